/*
 * Writes a file's new content to a temporary file in the target's folder and puts it in place by a
 * rename, so that readers of the target don't meet half-written content. Create opens the
 * temporary file, Write may then be called repeatedly, and Commit syncs, closes and renames it.
 * The descriptor and the temporary name are the state they share; Abandon clears both, so that
 * Create can start afresh.
 */
#include "core/KxFileUtil.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

std::string KxFsPath(const CString& path)
{
    return std::string(path.utf8_str());
}

bool KxFileExists(const CString& path)
{
    struct stat st;
    // stat follows symbolic links, so a link to a regular file counts; a folder does not.
    return !path.empty() && ::stat(KxFsPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace
{
std::string RandomSuffix()
{
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937 gen(std::random_device{}() ^ static_cast<unsigned>(::getpid()));
    // sizeof counts the terminating zero: 63 bytes for 62 characters, so the last index is 61.
    std::uniform_int_distribution<int> pick(0, sizeof(kChars) - 2);
    std::string s;
    for (int i = 0; i < 8; ++i)
        s += kChars[pick(gen)];
    return s;
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// Makes the rename itself last through a power loss; a failure is ignored because the new file is
// already in place.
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

CKxSafeFileWriter::~CKxSafeFileWriter()
{
    Abandon();
}

// Keeps the first error until the next Create, so later failures don't hide the cause; returns
// false so that callers can return its result.
bool CKxSafeFileWriter::SetError(int error)
{
    if (m_errorText.empty())
        m_errorText = wxString::FromUTF8(std::strerror(error));
    return false;
}

bool CKxSafeFileWriter::Create(const CString& target)
{
    Abandon();
    m_errorText.clear();
    m_target = KxFsPath(target);
    if (m_target.empty())
        return SetError(ENOENT);
    // O_EXCL on a fresh random name: never follows or reuses a file someone
    // else put there. Mode 0666 lets the user's umask decide, as for any
    // newly created file.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        std::string temp = m_target + "." + RandomSuffix() + ".tmp";
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            m_fd = fd;
            m_temp = temp;
            // A file that replaces another keeps its permissions (a private
            // configuration stays private).
            struct stat st;
            if (::stat(m_target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
                (void)::fchmod(m_fd, st.st_mode & 07777);
            return true;
        }
        // Only a name already taken is worth another try.
        if (errno != EEXIST)
            return SetError(errno);
    }
    return SetError(EEXIST);
}

bool CKxSafeFileWriter::Write(const char* data, size_t size)
{
    if (m_fd < 0)
        return SetError(EBADF);
    while (size > 0)
    {
        ssize_t n = ::write(m_fd, data, size);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return SetError(errno);
        }
        // write may take fewer bytes than asked: when 4 of 10 are taken, the loop goes on with the
        // other 6.
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool CKxSafeFileWriter::Commit(const CString& backupPath)
{
    if (m_fd < 0)
        return SetError(EBADF);
    bool ok = true;
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        ok = SetError(errno);
    if (::close(m_fd) != 0 && ok)
        ok = SetError(errno);
    // Cleared even when close failed, so that Abandon doesn't close the same number again.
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
        if (::stat(m_target.c_str(), &st) == 0)
        {
            // link fails when the name exists, so an older backup goes first; having none is fine.
            if (::unlink(backup.c_str()) != 0 && errno != ENOENT)
            {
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
    // The temporary name is gone after the rename; clearing it leaves Abandon nothing to unlink.
    m_temp.clear();
    SyncFolder(FolderOf(m_target));
    return true;
}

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
