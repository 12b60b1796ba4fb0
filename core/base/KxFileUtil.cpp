/*
 * Replaces files by way of a temporary beside the target, reads whole files, words system errors
 * for the user and clears away partial files that ended processes left. A write runs Create, Write
 * as often as needed, then Commit; the descriptor and the temporary's name carry the state between
 * them, and Abandon releases whichever is still held. Create also sweeps older leftovers of the
 * same target. The sweeps go by the shape of a file's name, then by whether the process named in
 * it runs or a process is seen to hold the file open, and they unlink regular files only.
 */
#include "core/base/KxFileUtil.h"

#include "core/StringIds.h"
#include "core/text/TextChoice.h"

#include <wx/log.h>

#include <dirent.h>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <csignal>
#include <sys/statvfs.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

std::string KxFsPath(const CString& path) { return std::string(path.utf8_str()); }

bool KxFileExists(const CString& path)
{
    // stat follows links, so a link to a regular file counts as a file; a folder or device does
    // not.
    struct stat st;
    return !path.empty() && ::stat(KxFsPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {
std::string RandomSuffix()
{
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937 gen(std::random_device{}() ^ static_cast<unsigned>(::getpid()));
    // sizeof counts the closing zero as well: 63 bytes for 62 characters, so the last index to
    // pick is 61.
    std::uniform_int_distribution<int> pick(0, sizeof(kChars) - 2);
    std::string s;
    // KxRemoveLeftoverTemporaries recognises these names by exactly eight letters or digits;
    // change both places together.
    for (int i = 0; i < 8; ++i)
        s += kChars[pick(gen)];
    return s;
}

// "a/b.txt" gives "a" and "b.txt" gives ".". "/b.txt" needs its own case, as the part before its
// slash is empty.
std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// A rename is recorded in the folder, so the folder too must be flushed for it to outlast a power
// cut. Failures are ignored: the new file is already in place by then.
void SyncFolder(const std::string& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}
} // namespace

CKxSafeFileWriter::~CKxSafeFileWriter() { Abandon(); }

bool CKxSafeFileWriter::SetError(int error)
{
    // The first error stays, so a later failing step does not hide the cause. Create clears it for
    // the next write. The constant false lets callers return the result directly.
    if (m_errorText.empty())
    {
        m_errorText = wxString::FromUTF8(std::strerror(error));
        m_errorNumber = error;
    }
    return false;
}

bool CKxSafeFileWriter::Create(const CString& target, const CString& temporary)
{
    // A writer may be used again: the temporary of an unfinished write has to go before m_temp is
    // overwritten, or its name would be lost.
    Abandon();
    m_errorText.clear();
    m_errorNumber = 0;
    m_target = KxFsPath(target);
    if (m_target.empty())
        return SetError(ENOENT);
    KxRemoveLeftoverTemporaries(m_target);
    if (!temporary.empty())
    {
        // A name of the caller's: what an earlier write left under it goes,
        // and O_EXCL still never follows a link put there since.
        const std::string temp = KxFsPath(temporary);
        if (::unlink(temp.c_str()) != 0 && errno != ENOENT)
            return SetError(errno);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
            return SetError(errno);
        // Both are set only once the file exists, so Abandon does not unlink a file that this
        // writer failed to create.
        m_fd = fd;
        m_temp = temp;
        KeepModeOfTarget();
        return true;
    }
    // O_EXCL on a fresh random name: never follows or reuses a file someone
    // else put there. Mode 0666 lets the user's umask decide, as for any
    // newly created file.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        // Built from the target's full path, so both lie in the same folder and Commit's rename
        // stays within one file system.
        std::string temp = m_target + "." + RandomSuffix() + ".tmp";
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            m_fd = fd;
            m_temp = temp;
            KeepModeOfTarget();
            return true;
        }
        // Only a name already taken is worth another draw; any other error would come back for
        // each name.
        if (errno != EEXIST)
            return SetError(errno);
    }
    return SetError(EEXIST);
}

// Needs m_fd open. fchmod is not cut by the umask, so the old mode arrives whole; 07777 drops the
// file type bits. Without an earlier target the mode given at creation stays.
void CKxSafeFileWriter::KeepModeOfTarget()
{
    // A file that replaces another keeps its permissions (a private
    // configuration stays private).
    struct stat st;
    if (::stat(m_target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        (void)::fchmod(m_fd, st.st_mode & 07777);
}

bool CKxSafeFileWriter::Write(const char* data, size_t size)
{
    if (m_fd < 0)
        return SetError(EBADF);
    // write may take fewer bytes than offered: of 10,000 with 4,096 taken, the next round offers
    // the remaining 5,904. Size 0 succeeds without a call.
    while (size > 0)
    {
        ssize_t n = ::write(m_fd, data, size);
        if (n < 0)
        {
            // A signal came before any byte was taken; data and size have not moved, so the same
            // bytes are offered again.
            if (errno == EINTR)
                continue;
            return SetError(errno);
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The flush comes before the rename, so that the target's name is not given to contents still
// waiting in memory. Each failure after the first check drops the temporary, and the writer then
// needs a new Create.
bool CKxSafeFileWriter::Commit(const CString& backupPath)
{
    if (m_fd < 0)
        return SetError(EBADF);
    bool ok = true;
    // fsync answers EINVAL or EROFS for files that do not support syncing; that is no failure of
    // the write.
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        ok = SetError(errno);
    // close runs whatever fsync said, and can itself report a write that failed late, as on
    // network file systems.
    if (::close(m_fd) != 0 && ok)
        ok = SetError(errno);
    // Cleared even when close failed: Linux has released the number by then, and a second close in
    // Abandon could hit a descriptor opened since.
    m_fd = -1;
    if (!ok)
    {
        Abandon();
        return false;
    }

    if (!backupPath.empty())
    {
        std::string backup = KxFsPath(backupPath);
        struct stat st;
        // With no target yet there is nothing to keep, and an older backup stays as it is.
        if (::stat(m_target.c_str(), &st) == 0)
        {
            // link refuses a name that exists, so the older backup has to go first.
            if (::unlink(backup.c_str()) != 0 && errno != ENOENT)
            {
                // errno is taken before Abandon, whose own system calls may change it.
                SetError(errno);
                Abandon();
                return false;
            }
            // A hard link keeps the target in place until the new file
            // replaces it; file systems without links (FAT on removable
            // drives) get a rename instead.
            if (::link(m_target.c_str(), backup.c_str()) != 0 && ::rename(m_target.c_str(), backup.c_str()) != 0)
            {
                SetError(errno);
                Abandon();
                return false;
            }
        }
    }

    if (::rename(m_temp.c_str(), m_target.c_str()) != 0)
    {
        SetError(errno);
        Abandon();
        return false;
    }
    // The temporary's name is free again. Kept here, it would make the destructor unlink whatever
    // had since been created under it.
    m_temp.clear();
    SyncFolder(FolderOf(m_target));
    return true;
}

// Does nothing when neither a descriptor nor a name is held, as after a successful Commit, so
// Create, the failure paths and the destructor can all call it.
void CKxSafeFileWriter::Abandon()
{
    if (m_fd >= 0)
    {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.empty())
    {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
}

bool KxIsDiskFull(int systemError, const CString& folder)
{
    if (systemError == ENOSPC || systemError == EDQUOT)
        return true;
    // Less than 64 KiB left: what failed could not have been written.
    struct statvfs fs
    {
    };
    // f_bavail counts the blocks an ordinary user may still take, in units of f_frsize: 15 blocks
    // of 4,096 bytes are 61,440 and count as full, 16 do not. The cast makes the product at least
    // 64 bits wide. When statvfs itself fails, the answer is false.
    return ::statvfs(KxFsPath(folder.empty() ? CString(".") : folder).c_str(), &fs) == 0 &&
           static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize < 64 * 1024;
}

// An empty file is a success with no bytes. A folder can be opened for reading, so its EISDIR
// comes from read rather than from open.
bool KxReadWholeFile(const std::string& fsPath, std::string& bytes, int& error)
{
    bytes.clear();
    error = 0;
    const int fd = ::open(fsPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        error = errno;
        return false;
    }
    char buffer[65536];
    // Reads until read answers 0 instead of asking for the size first, so a file that grows
    // meanwhile or reports no size is still read to its end.
    for (;;)
    {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            // Saved before close, which may change errno.
            error = errno;
            ::close(fd);
            // Callers get the whole content or none, not the part read before the error.
            bytes.clear();
            return false;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

namespace {
// A cause the program has no words of its own for: its general text in the
// program's language, with the system's words for the error after it.
CString WithSystemWords(unsigned id, int systemError)
{
    CString text = QvChosenText(id);
    // The system's words come in the locale's own encoding.
    text.Replace("%1", wxSysErrorMsgStr(static_cast<unsigned long>(systemError)));
    return text;
}
} // namespace

CString KxReadFailureText(int systemError)
{
    if (systemError == EACCES || systemError == EPERM)
        return QvChosenText(IDS_READ_NO_PERMISSION);
    if (systemError == EISDIR)
        return QvChosenText(IDS_FOLDER_IN_PLACE_OF_FILE);
    if (systemError == EIO)
        return QvChosenText(IDS_READ_DISK_ERROR);
    return WithSystemWords(IDS_FILE_NOT_READ_BECAUSE, systemError);
}

CString KxKeepAsUnreadable(const CString& file)
{
    for (int n = 1; n < 100; ++n)
    {
        // n = 1 gives ".unreadable", n = 2 ".unreadable-2", up to "-99". When all are taken the
        // file stays where it is.
        const CString kept = file + ".unreadable" + (n > 1 ? wxString::Format("-%d", n) : wxString());
        if (KxFileExists(kept))
            continue;
        // The first free name decides: if this rename fails, no further name is tried.
        return ::rename(KxFsPath(file).c_str(), KxFsPath(kept).c_str()) == 0 ? kept : CString();
    }
    return CString();
}

CString KxWriteFailureText(int systemError, const CString& folder)
{
    // Asked first, so a nearly full folder is reported as such whatever the error number, even 0.
    if (KxIsDiskFull(systemError, folder))
        return QvChosenText(IDS_DISK_FULL);
    if (systemError == EACCES || systemError == EPERM)
        return QvChosenText(IDS_NO_WRITE_ACCESS);
    if (systemError == EROFS)
        return QvChosenText(IDS_DISK_WRITE_PROTECTED);
    if (systemError == EFBIG)
        return QvChosenText(IDS_FILE_TOO_LARGE);
    if (systemError == EBUSY)
        return QvChosenText(IDS_FILE_LOCKED);
    // Without an error number there are no system words to add.
    if (systemError == 0)
        return QvChosenText(IDS_FILE_NOT_WRITTEN);
    return WithSystemWords(IDS_FILE_NOT_WRITTEN_BECAUSE, systemError);
}

// The process id lets KxRemoveAbandonedExports tell later whether the writer still runs; the
// closing "-" is where PidIn stops reading.
CString KxExportTemporaryPrefix(const CString& folder)
{
    return wxString::Format("%s/.quillaven-export-%d-", folder.empty() ? CString(".") : folder,
                            static_cast<int>(::getpid()));
}

namespace {
// Signal 0 sends nothing and only checks. EPERM means that the process exists under another user.
// Zero and negative ids would address process groups, hence the test before the call. An id taken
// over by a new process counts as running, which keeps the file.
bool ProcessRuns(long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

// The process id a name holds from position at on up to the character
// stop; -1 when there are no digits there.
long PidIn(const std::string& name, size_t at, char stop)
{
    const size_t end = name.find(stop, at);
    // The first character that is no digit must be the stop itself. At most nine digits are
    // accepted, which keeps stol within range: "4711-x" read from 0 to "-" gives 4711, "47a-x"
    // gives -1.
    if (end == std::string::npos || end == at || end - at > 9 || name.find_first_not_of("0123456789", at) != end)
        return -1;
    return std::stol(name.substr(at, end - at));
}

// Whether any process of ours has the file open (its descriptors in /proc).
bool OpenByAnyProcess(const std::string& path)
{
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return true; // cannot tell: keep it
    bool open = false;
    while (dirent* p = ::readdir(proc))
    {
        // Process folders are the entries that begin with a digit. Once a match is found, the
        // remaining entries are passed over.
        if (open || p->d_name[0] < '0' || p->d_name[0] > '9')
            continue;
        const std::string fds = std::string("/proc/") + p->d_name + "/fd";
        if (DIR* dir = ::opendir(fds.c_str()))
        {
            while (dirent* f = ::readdir(dir))
            {
                char target[4096];
                const ssize_t n = ::readlink((fds + "/" + f->d_name).c_str(), target, sizeof target - 1);
                // readlink adds no closing zero, so the length n bounds the comparison. The links
                // hold resolved absolute paths; path must have that form to match.
                if (n > 0 && path.compare(0, std::string::npos, target, static_cast<size_t>(n)) == 0)
                {
                    open = true;
                    break;
                }
            }
            ::closedir(dir);
        }
    }
    ::closedir(proc);
    return open;
}
} // namespace

std::vector<CString> KxRemoveAbandonedExports(const CString& folder)
{
    std::vector<CString> removed;
    const std::string dirPath = KxFsPath(folder.empty() ? CString(".") : folder);
    char resolved[PATH_MAX];
    // OpenByAnyProcess compares with resolved paths, so a folder reached through a link has to be
    // resolved first.
    const std::string canonical = ::realpath(dirPath.c_str(), resolved) ? std::string(resolved) : dirPath;
    DIR* dir = ::opendir(dirPath.c_str());
    if (!dir)
        return removed;
    static const std::string sheet = ".quillaven-export";
    static const std::string pdf = ".pdf.";
    // Collected first and unlinked after closedir, so the folder does not change while it is being
    // read.
    std::vector<std::string> abandoned;
    while (dirent* entry = ::readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name.compare(0, sheet.size(), sheet) == 0)
        {
            const long pid =
                name.size() > sheet.size() && name[sheet.size()] == '-' ? PidIn(name, sheet.size() + 1, '-') : -1;
            // Without a readable process id the slower search through open descriptors decides.
            if (pid > 0 ? !ProcessRuns(pid) : !OpenByAnyProcess(canonical + "/" + name))
                abandoned.push_back(name);
        }
        else if (name.size() > 1 && name[0] == '.' && name.size() > 5 && name.compare(name.size() - 5, 5, ".part") == 0)
        {
            // ".<name>.pdf.<pid>.part"
            const std::string stem = name.substr(0, name.size() - 5);
            // ".log.pdf.4711.part" leaves the stem ".log.pdf.4711": the last dot is at 8, ".pdf."
            // is found at 4, and the digits start at 9.
            const size_t dot = stem.rfind('.');
            if (dot == std::string::npos || dot < pdf.size() ||
                stem.compare(dot - pdf.size() + 1, pdf.size(), pdf) != 0)
                continue;
            // The appended "/" gives PidIn a stop that cannot occur in a file name.
            const long pid = PidIn(stem + "/", dot + 1, '/');
            if (pid > 0 && !ProcessRuns(pid))
                abandoned.push_back(name);
        }
    }
    ::closedir(dir);
    for (const std::string& name : abandoned)
    {
        struct stat st
        {
        };
        // lstat looks at the entry itself, so a link with such a name is left alone. Only names
        // really unlinked are reported.
        if (::lstat((dirPath + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::unlink((dirPath + "/" + name).c_str()) == 0)
            removed.push_back(wxString::FromUTF8(name.c_str()));
    }
    return removed;
}

namespace {
// Whether a name is the target's name followed by the given number of
// letters or digits between lead and tail.
bool NamedAfter(const std::string& file, const std::string& name, const char* lead, size_t letters, const char* tail)
{
    const size_t leadSize = std::strlen(lead), tailSize = std::strlen(tail);
    // The length is compared first: it fixes where each part lies and keeps the offsets below
    // inside the string. "book.db" with ".tmp" and 6 letters must be 17 characters long.
    if (file.size() != name.size() + leadSize + letters + tailSize || file.compare(0, name.size(), name) != 0 ||
        file.compare(name.size(), leadSize, lead) != 0 || file.compare(file.size() - tailSize, tailSize, tail) != 0)
        return false;
    for (size_t i = name.size() + leadSize; i < name.size() + leadSize + letters; ++i)
        if (std::isalnum(static_cast<unsigned char>(file[i])) == 0)
            return false;
    return true;
}
} // namespace

void KxRemoveLeftoverTemporaries(const std::string& target)
{
    const size_t slash = target.rfind('/');
    const std::string folder = FolderOf(target);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // A target ending in "/" names no file.
    if (name.empty())
        return;
    // The folder as /proc names the files processes hold open.
    char canonical[PATH_MAX];
    if (!::realpath(folder.c_str(), canonical))
        return;
    DIR* dir = ::opendir(canonical);
    if (!dir)
        return;
    std::vector<std::string> leftovers;
    while (dirent* entry = ::readdir(dir))
    {
        // In the root folder canonical is "/" alone, so canonical[1] is the closing zero and no
        // second slash is added.
        const std::string file = entry->d_name;
        // The safe writer's "<name>.<8 characters>.tmp", the database
        // copy's "<name>.tmp<6 characters>".
        if (NamedAfter(file, name, ".", 8, ".tmp") || NamedAfter(file, name, ".tmp", 6, ""))
            leftovers.push_back(std::string(canonical) + (canonical[1] ? "/" : "") + file);
    }
    ::closedir(dir);
    for (const std::string& path : leftovers)
    {
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !OpenByAnyProcess(path))
            ::unlink(path.c_str());
    }
}

std::string KxEnv(const char* name)
{
    const char* v = std::getenv(name);
    // A std::string must not be built from the null that getenv returns for an unset variable.
    return v ? std::string(v) : std::string();
}

std::string KxHomeFolder()
{
    std::string home = KxEnv("HOME");
    return home.empty() ? std::string("/") : home;
}
