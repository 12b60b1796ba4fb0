// Zip archives on libzip.
//
// Writing: libzip keeps all changes in memory and writes the archive on
// zip_close under a temporary name in the archive's folder, then renames it
// over the path, so an interrupted backup never leaves a broken archive.
//
// Unpacking: every entry name is checked before anything is written; files
// are created relative to an open handle of the target folder without
// following symbolic links, written under a temporary name and renamed
// (refusing to replace an existing file) only when complete and verified.
#include "bridge/KxZipper.h"
#include "bridge/BridgeText.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace QuillavenBridge {

namespace {

// A call that breaks the class's rules: told on the diagnostic output in
// debug builds, then the call goes on as documented.
void BridgeAssert(const char* what)
{
#ifndef NDEBUG
    std::fprintf(stderr, "QuillavenBridge: %s\n", what);
#else
    (void)what;
#endif
}

std::string ZipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// "Flights.mdb" at the given time -> "Flights_2024_03_07_18_05_09.mdb".
std::string StampedName(const std::string& name, time_t when, int counter)
{
    std::string stem = name, ext;
    const size_t dot = name.rfind('.');
    const size_t slash = name.rfind('/');
    if (dot != std::string::npos && dot > 0 && (slash == std::string::npos || dot > slash + 1))
    {
        stem = name.substr(0, dot);
        ext = name.substr(dot);
    }
    struct tm local
    {
    };
    localtime_r(&when, &local);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "_%04d_%02d_%02d_%02d_%02d_%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    std::string result = stem + stamp;
    if (counter > 1)
        result += "_" + std::to_string(counter);
    return result + ext;
}

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor() { Reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        if (this != &other)
        {
            Reset();
            m_fd = other.m_fd;
            other.m_fd = -1;
        }
        return *this;
    }
    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    void Reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

class ArchiveReader
{
public:
    explicit ArchiveReader(zip_t* za) : m_za(za) {}
    ~ArchiveReader()
    {
        if (m_za)
            zip_discard(m_za);
    }
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;
    zip_t* Get() const { return m_za; }

private:
    zip_t* m_za;
};

struct PlannedEntry
{
    zip_uint64_t index = 0;
    std::vector<std::string> folders; // sub-folders below the target, in order
    std::string fileName; // empty for a folder entry
    bool hasTime = false;
    time_t mtime = 0;
    zip_uint64_t size = 0; // declared size of the unpacked file
};

// Splits an entry name into its steps and refuses every name that could lead
// outside the target folder. "\" counts as a separator as well: archives made
// on Windows use it, and a literal "..\" must not survive as a step.
bool PlanEntry(zip_t* za, zip_uint64_t index, PlannedEntry& plan)
{
    const char* raw = zip_get_name(za, index, ZIP_FL_ENC_GUESS);
    if (!raw || !*raw)
        return false;
    const std::string name = raw;
    if (name[0] == '/' || name[0] == '\\')
        return false; // absolute name

    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0)
        return false;
    if (opsys == ZIP_OPSYS_UNIX)
    {
        const mode_t mode = static_cast<mode_t>((attributes >> 16) & 0xFFFF);
        const mode_t type = mode & S_IFMT;
        // Only plain files and folders are unpacked: a symbolic link (or a
        // device or pipe) is refused.
        if (type != 0 && type != S_IFREG && type != S_IFDIR)
            return false;
    }

    std::vector<std::string> steps;
    std::string step;
    for (size_t i = 0; i <= name.size(); ++i)
    {
        if (i == name.size() || name[i] == '/' || name[i] == '\\')
        {
            if (step == "..")
                return false;
            if (!step.empty() && step != ".")
                steps.push_back(step);
            step.clear();
        }
        else
        {
            step += name[i];
        }
    }
    const bool isFolder = name.back() == '/' || name.back() == '\\';
    if (!isFolder && steps.empty())
        return false;

    plan.index = index;
    if (isFolder)
    {
        plan.folders = steps;
    }
    else
    {
        plan.fileName = steps.back();
        steps.pop_back();
        plan.folders = steps;
    }

    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, index, 0, &st) != 0)
        return false;
    plan.hasTime = (st.valid & ZIP_STAT_MTIME) != 0;
    plan.mtime = st.mtime;
    // The declared size limits what is written and is checked against the
    // free space; an entry without one is refused.
    if (!isFolder && !(st.valid & ZIP_STAT_SIZE))
        return false;
    plan.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    return true;
}

// Opens (creating when needed) the sub-folder of parent without following a
// symbolic link: a link planted in the target folder cannot redirect writes.
FileDescriptor OpenSubFolder(int parent, const std::string& name)
{
    if (::mkdirat(parent, name.c_str(), 0777) != 0 && errno != EEXIST)
        return FileDescriptor();
    return FileDescriptor(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Moves the finished temporary file to its name, never replacing a file.
bool RenameNoReplace(int dir, const std::string& from, const std::string& to)
{
    if (::renameat2(dir, from.c_str(), dir, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the no-replace rename: check, then rename.
    struct stat st;
    if (::fstatat(dir, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT)
        return false;
    return ::renameat(dir, from.c_str(), dir, to.c_str()) == 0;
}

bool ExtractFile(zip_t* za, const PlannedEntry& plan, int dir)
{
    struct stat existing;
    if (::fstatat(dir, plan.fileName.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT)
        return false; // the file exists already (or cannot be checked)

    static unsigned counter = 0;
    std::string temp;
    FileDescriptor out;
    for (int attempt = 0; attempt < 100 && !out.IsOpen(); ++attempt)
    {
        temp = ".qv-unzip-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".tmp";
        out = FileDescriptor(::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!out.IsOpen() && errno != EEXIST)
            return false;
    }
    if (!out.IsOpen())
        return false;

    bool ok = false;
    if (zip_file_t* in = zip_fopen_index(za, plan.index, 0))
    {
        std::vector<char> buffer(1 << 16);
        zip_uint64_t total = 0;
        ok = true;
        for (;;)
        {
            // zip_fread checks the CRC at the end of the data and fails on a mismatch.
            const zip_int64_t got = zip_fread(in, buffer.data(), buffer.size());
            if (got < 0)
            {
                ok = false;
                break;
            }
            if (got == 0)
                break;
            // More data than the entry declares (a zip bomb): stop before
            // writing past the declared size.
            if (static_cast<zip_uint64_t>(got) > plan.size - total)
            {
                ok = false;
                break;
            }
            if (!WriteAll(out.Get(), buffer.data(), static_cast<size_t>(got)))
            {
                ok = false;
                break;
            }
            total += static_cast<zip_uint64_t>(got);
        }
        if (zip_fclose(in) != 0)
            ok = false;
        if (total != plan.size)
            ok = false;
    }
    if (ok && ::fsync(out.Get()) != 0)
        ok = false;
    if (ok && plan.hasTime)
    {
        const struct timespec times[2] = {{plan.mtime, 0}, {plan.mtime, 0}};
        ::futimens(out.Get(), times);
    }
    out.Reset();
    if (ok)
        ok = RenameNoReplace(dir, temp, plan.fileName);
    if (!ok)
        ::unlinkat(dir, temp.c_str(), 0);
    return ok;
}

// Bytes an unprivileged user may still write where the folder is (or would
// be created: the nearest folder above it that exists); 0 when unknown.
zip_uint64_t FreeSpace(const std::string& folder)
{
    std::filesystem::path at = std::filesystem::absolute(folder);
    std::error_code ec;
    while (!std::filesystem::exists(at, ec) && at.has_relative_path())
        at = at.parent_path();
    struct statvfs vfs;
    if (::statvfs(at.c_str(), &vfs) != 0)
        return 0;
    const zip_uint64_t blocks = vfs.f_bavail, size = vfs.f_frsize;
    return size && blocks > UINT64_MAX / size ? UINT64_MAX : blocks * size;
}

bool Extract(const std::string& archive, const std::string& folder)
{
    if (archive.empty() || folder.empty())
        return false;
    int error = 0;
    ArchiveReader reader(zip_open(archive.c_str(), ZIP_RDONLY, &error));
    zip_t* za = reader.Get();
    if (!za)
        return false;

    const zip_int64_t count = zip_get_num_entries(za, 0);
    if (count < 0)
        return false;
    std::vector<PlannedEntry> plans(static_cast<size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i)
        if (!PlanEntry(za, static_cast<zip_uint64_t>(i), plans[static_cast<size_t>(i)]))
            return false; // an unsafe or unreadable entry: nothing is written

    // Everything the archive declares must fit the free space of the target.
    zip_uint64_t total = 0;
    for (const PlannedEntry& plan : plans)
    {
        if (plan.size > UINT64_MAX - total)
            return false;
        total += plan.size;
    }
    if (total > FreeSpace(folder))
        return false;

    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    FileDescriptor root(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root.IsOpen())
        return false;

    for (const PlannedEntry& plan : plans)
    {
        FileDescriptor sub;
        int dir = root.Get();
        for (const std::string& step : plan.folders)
        {
            sub = OpenSubFolder(dir, step);
            if (!sub.IsOpen())
                return false;
            dir = sub.Get();
        }
        if (!plan.fileName.empty() && !ExtractFile(za, plan, dir))
            return false;
    }
    return true;
}

// A file's bytes deflated as one raw deflate stream, made in pieces on
// several threads: every piece but the last ends on a byte boundary (a sync
// flush) and is deflated with the 32 KiB before it as its dictionary, so the
// pieces joined read as one stream made in one go. Each thread takes the next
// piece not yet taken and reads it (with the 32 KiB before it) itself, so the
// reading and deflating of the whole file run side by side with no round
// waiting for its slowest piece. The CRC is taken from the same bytes, piece by
// piece, and combined.
struct DeflatedPiece
{
    // Allocated without filling: only the pages deflate writes are touched.
    std::unique_ptr<unsigned char[]> data;
    size_t size = 0;
    size_t rawSize = 0;
    uLong crc = 0;
    bool ok = false;
};

struct DeflatedFile
{
    std::vector<DeflatedPiece> pieces;
    zip_uint64_t size = 0;
    zip_uint64_t compressedSize = 0;
    uLong crc = 0;
    time_t mtime = 0;
};

// Reads exactly size bytes at offset; false on an error or an early end.
bool ReadAt(int fd, unsigned char* to, size_t size, off_t offset)
{
    while (size > 0)
    {
        const ssize_t got = ::pread(fd, to, size, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        to += got;
        size -= static_cast<size_t>(got);
        offset += got;
    }
    return true;
}

// Small enough that a logbook of a few megabytes keeps every thread busy;
// each piece costs a few bytes of flush marker.
constexpr size_t kPieceSize = 256 * 1024;
constexpr size_t kWindow = 32 * 1024;

// Deflates piece number index of the file with the thread's own stream
// (reset here) and input buffer of kWindow + kPieceSize bytes.
void DeflatePieceOf(int fd, zip_uint64_t fileSize, size_t index, z_stream& zs, std::vector<unsigned char>& input,
                    DeflatedPiece& piece)
{
    const zip_uint64_t offset = static_cast<zip_uint64_t>(index) * kPieceSize;
    const size_t dictionarySize = index == 0 ? 0 : kWindow;
    const size_t size = static_cast<size_t>(std::min<zip_uint64_t>(kPieceSize, fileSize - offset));
    const bool last = offset + size == fileSize;
    if (!ReadAt(fd, input.data(), dictionarySize + size, static_cast<off_t>(offset - dictionarySize)))
        return;
    const unsigned char* data = input.data() + dictionarySize;
    piece.rawSize = size;
    piece.crc = crc32(0, data, static_cast<uInt>(size));
    if (deflateReset(&zs) != Z_OK)
        return;
    bool ok = dictionarySize == 0 || deflateSetDictionary(&zs, input.data(), static_cast<uInt>(dictionarySize)) == Z_OK;
    // The bound holds the whole piece with its flush marker; the loop grows
    // the buffer should it not.
    size_t capacity = deflateBound(&zs, size) + 64;
    piece.data.reset(new unsigned char[capacity]);
    zs.next_in = const_cast<unsigned char*>(data);
    zs.avail_in = static_cast<uInt>(size);
    while (ok)
    {
        zs.next_out = piece.data.get() + zs.total_out;
        zs.avail_out = static_cast<uInt>(capacity - zs.total_out);
        const int rc = deflate(&zs, last ? Z_FINISH : Z_SYNC_FLUSH);
        if (last ? rc == Z_STREAM_END : (rc == Z_OK && zs.avail_in == 0 && zs.avail_out > 0))
            break;
        if (rc != Z_OK && rc != Z_BUF_ERROR)
        {
            ok = false;
            break;
        }
        std::unique_ptr<unsigned char[]> larger(new unsigned char[capacity * 2]);
        std::copy(piece.data.get(), piece.data.get() + zs.total_out, larger.get());
        piece.data = std::move(larger);
        capacity *= 2;
    }
    piece.size = zs.total_out;
    piece.ok = ok;
}

bool DeflateWholeFile(int fd, int level, DeflatedFile& result)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    result.size = static_cast<zip_uint64_t>(st.st_size);
    result.mtime = st.st_mtime;
    const size_t count = std::max<size_t>(1, static_cast<size_t>((result.size + kPieceSize - 1) / kPieceSize));
    result.pieces.resize(count);
    const size_t threads = std::min<size_t>(count, std::max<size_t>(1, std::min<size_t>(4, std::thread::hardware_concurrency())));
    std::atomic<size_t> next{0};
    const auto work = [&] {
        z_stream zs{};
        if (deflateInit2(&zs, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return;
        try
        {
            std::vector<unsigned char> input(kWindow + kPieceSize);
            for (size_t i = next++; i < count; i = next++)
                DeflatePieceOf(fd, result.size, i, zs, input, result.pieces[i]);
        }
        catch (const std::bad_alloc&)
        {
            // The pieces left undone stay marked as failed.
        }
        deflateEnd(&zs);
    };
    std::vector<std::thread> workers;
    for (size_t i = 1; i < threads; ++i)
    {
        // Without a further thread the pieces are deflated by those there are.
        try
        {
            workers.emplace_back(work);
        }
        catch (const std::system_error&)
        {
            break;
        }
    }
    work();
    for (std::thread& worker : workers)
        worker.join();
    for (const DeflatedPiece& piece : result.pieces)
    {
        if (!piece.ok)
            return false;
        result.crc = crc32_combine(result.crc, piece.crc, static_cast<z_off_t>(piece.rawSize));
        result.compressedSize += piece.size;
    }
    // The file grew while it was read: what was read is no whole copy.
    return ::fstat(fd, &st) == 0 && static_cast<zip_uint64_t>(st.st_size) == result.size;
}

// The deflated file as a source the archive copies as it stands: it says
// it is deflated already, with its sizes and CRC, so nothing is deflated again.
struct DeflatedSource
{
    DeflatedFile file;
    size_t piece = 0;
    size_t at = 0;
    zip_error_t error;
};

zip_int64_t DeflatedSourceCall(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* source = static_cast<DeflatedSource*>(state);
    switch (command)
    {
    case ZIP_SOURCE_OPEN:
        source->piece = 0;
        source->at = 0;
        return 0;
    case ZIP_SOURCE_READ:
    {
        auto* to = static_cast<unsigned char*>(data);
        zip_uint64_t done = 0;
        while (done < length && source->piece < source->file.pieces.size())
        {
            const DeflatedPiece& piece = source->file.pieces[source->piece];
            const size_t n = static_cast<size_t>(std::min<zip_uint64_t>(length - done, piece.size - source->at));
            std::copy(piece.data.get() + source->at, piece.data.get() + source->at + n, to + done);
            done += n;
            source->at += n;
            if (source->at == piece.size)
            {
                ++source->piece;
                source->at = 0;
            }
        }
        return static_cast<zip_int64_t>(done);
    }
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_STAT:
    {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = source->file.size;
        st->comp_size = source->file.compressedSize;
        st->comp_method = ZIP_CM_DEFLATE;
        st->encryption_method = ZIP_EM_NONE;
        st->crc = static_cast<zip_uint32_t>(source->file.crc);
        st->mtime = source->file.mtime;
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD |
                    ZIP_STAT_CRC | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&source->error, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&source->error);
        delete source;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default: zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

// The file at path, deflated now, as a source for the archive; null when
// it cannot be read.
zip_source_t* DeflatedSourceOf(zip_t* za, const std::string& path, int level)
{
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.IsOpen())
        return nullptr;
    auto source = std::make_unique<DeflatedSource>();
    zip_error_init(&source->error);
    if (!DeflateWholeFile(fd.Get(), level, source->file))
    {
        zip_error_fini(&source->error);
        return nullptr;
    }
    zip_source_t* made = zip_source_function(za, DeflatedSourceCall, source.get());
    if (!made)
    {
        zip_error_fini(&source->error);
        return nullptr;
    }
    // The source frees its state when the archive is done with it.
    source.release();
    return made;
}

} // namespace

struct CKxZipper::Impl
{
    zip_t* archive = nullptr;
    std::string path;
};

CKxZipper::CKxZipper() : m_impl(new Impl) {}

CKxZipper::~CKxZipper()
{
    if (m_impl->archive)
        CloseZip();
    delete m_impl;
}

bool CKxZipper::OpenZip(const std::wstring& path)
{
    if (m_impl->archive)
    {
        BridgeAssert("OpenZip: an archive is already open");
        return false;
    }
    const std::string file = Text::WideToUtf8(path);
    if (file.empty())
        throw std::invalid_argument("No zip file name given");

    // libzip writes nothing before zip_close; check now what would make that
    // fail, so the caller hears of it here as with any failure to open.
    const std::string folder = FolderOf(file);
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw std::runtime_error("The folder of the zip file does not exist: " + folder);
    if (::access(folder.c_str(), W_OK) != 0)
        throw std::runtime_error("Access to the folder of the zip file is denied: " + folder);
    if (::stat(file.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || ::access(file.c_str(), R_OK | W_OK) != 0))
        throw std::runtime_error("Access to the zip file is denied: " + file);

    int error = 0;
    zip_t* za = zip_open(file.c_str(), ZIP_CREATE, &error);
    if (!za)
        throw std::runtime_error("The zip file " + file + " cannot be opened: " + ZipErrorText(error));
    m_impl->archive = za;
    m_impl->path = file;
    return true;
}

bool CKxZipper::AddFileToZip(const std::wstring& file)
{
    zip_t* za = m_impl->archive;
    if (!za)
    {
        BridgeAssert("AddFileToZip: no archive is open");
        return false;
    }
    try
    {
        const std::string path = Text::WideToUtf8(file);
        const size_t slash = path.rfind('/');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        if (name.empty())
            return false;

        // The file is read and deflated now; the archive takes its deflated
        // bytes as they stand when it is written.
        struct stat st;
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return false;
        zip_source_t* source = DeflatedSourceOf(za, path, kCompressionLevel);
        if (!source)
            return false;
        // Added under a name of its own first, so that a failure below leaves
        // the archive as it was.
        std::string placeholder;
        for (int n = 0; placeholder.empty() || zip_name_locate(za, placeholder.c_str(), 0) >= 0; ++n)
            placeholder = ".qv-adding-" + std::to_string(n);
        const zip_int64_t added = zip_file_add(za, placeholder.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (added < 0)
        {
            zip_source_free(source);
            return false;
        }
        const zip_uint64_t index = static_cast<zip_uint64_t>(added);

        // Older entries of the same name keep their data under a stamped name:
        // an archive with two entries of one name cannot be unpacked whole.
        std::vector<zip_uint64_t> renamed;
        bool ok = true;
        const zip_int64_t count = zip_get_num_entries(za, 0);
        for (zip_int64_t i = 0; ok && i < count; ++i)
        {
            const zip_uint64_t other = static_cast<zip_uint64_t>(i);
            const char* otherName = other == index ? nullptr : zip_get_name(za, other, 0);
            if (!otherName || name != otherName)
                continue;
            zip_stat_t ost;
            zip_stat_init(&ost);
            const time_t when = zip_stat_index(za, other, 0, &ost) == 0 && (ost.valid & ZIP_STAT_MTIME) ? ost.mtime : 0;
            std::string newName;
            for (int counter = 1; newName.empty() || zip_name_locate(za, newName.c_str(), 0) >= 0; ++counter)
                newName = StampedName(name, when, counter);
            if (zip_file_rename(za, other, newName.c_str(), ZIP_FL_ENC_UTF_8) != 0)
                ok = false;
            else
                renamed.push_back(other);
        }
        if (ok)
            ok = zip_file_rename(za, index, name.c_str(), ZIP_FL_ENC_UTF_8) == 0;
        if (ok)
            ok = zip_set_file_compression(za, index, ZIP_CM_DEFLATE, kCompressionLevel) == 0;
        if (ok)
            ok = zip_file_set_mtime(za, index, st.st_mtime, 0) == 0;
        if (!ok)
        {
            zip_delete(za, index);
            for (zip_uint64_t other : renamed)
                zip_unchange(za, other);
            return false;
        }
        return true;
    }
    catch (...)
    {
        return false;
    }
}

bool CKxZipper::CloseZip()
{
    zip_t* za = m_impl->archive;
    if (!za)
    {
        BridgeAssert("CloseZip: no archive is open");
        return true;
    }
    m_impl->archive = nullptr;
    m_impl->path.clear();
    if (zip_close(za) == 0)
        return true;
    // Nothing was renamed over the path: the old archive (if any) is intact.
    zip_discard(za);
    return false;
}

bool CKxZipper::UnZip(const std::wstring& archive, const std::wstring& folder)
{
    try
    {
        return Extract(Text::WideToUtf8(archive), Text::WideToUtf8(folder));
    }
    catch (...)
    {
        return false;
    }
}

} // namespace QuillavenBridge
