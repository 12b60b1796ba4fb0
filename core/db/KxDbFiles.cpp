#include "core/db/KxDbFiles.h"

#include "core/StringIds.h"
#include "core/base/KxFileUtil.h"
#include "core/text/TextChoice.h"
#include "core/text/TextFill.h"

#include <sqlite3.h>
#include <wx/log.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string Native(const wxString& path) { return std::string(path.utf8_str()); }

bool Exists(const std::string& path)
{
    struct stat st
    {
    };
    return ::stat(path.c_str(), &st) == 0;
}

long long SizeOf(const std::string& path)
{
    struct stat st
    {
    };
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// Why a file operation failed: the program's words in its language naming
// the file, the system's words for the error after them.
wxString SystemError(unsigned textId, const std::string& file, int err)
{
    return FillIn(QvChosenText(textId),
                  {wxString::FromUTF8(file.c_str()), wxSysErrorMsgStr(static_cast<unsigned long>(err))});
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The file a path names: a symbolic link is followed to its target (also a
// target that does not exist yet), so that replacing the file replaces the
// target and the link stays a link.
std::string ResolveLinks(const std::string& path)
{
    std::string current = path;
    for (int depth = 0; depth < 40; ++depth)
    {
        struct stat st
        {
        };
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<size_t>(n) >= target.size())
            return current;
        target.resize(static_cast<size_t>(n));
        if (target[0] != '/')
            target = FolderOf(current) + "/" + target;
        current = target;
    }
    return current;
}

void SyncFolder(const std::string& path)
{
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes the changes still held in a "-wal" beside the file into the file.
// systemError, when given, tells why it failed as an errno value: EBUSY
// while another program has the file, ENOSPC for a full disk.
bool FoldInJournal(const std::string& named, wxString& errorText, int* systemError = nullptr)
{
    // The journal lies beside the file a link leads to.
    const std::string path = ResolveLinks(named);
    if (SizeOf(path + "-wal") <= 0 && !Exists(path + "-journal"))
        return true;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK)
    {
        sqlite3_busy_timeout(db, 5000);
        // Reading the schema replays a hot journal; the checkpoint empties the WAL.
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
    if (rc != SQLITE_OK)
    {
        errorText = wxString::FromUTF8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        if (systemError)
        {
            const int primary = rc & 0xFF;
            *systemError = primary == SQLITE_BUSY || primary == SQLITE_LOCKED     ? EBUSY
                           : primary == SQLITE_FULL                               ? ENOSPC
                           : db && sqlite3_system_errno(db) != 0                  ? sqlite3_system_errno(db)
                           : primary == SQLITE_READONLY || primary == SQLITE_PERM ? EACCES
                                                                                  : EIO;
        }
    }
    sqlite3_close_v2(db);
    return rc == SQLITE_OK;
}

enum class CopyInKernel
{
    Done,
    NotDone, // nothing to rely on was copied: the plain way goes on from the start
    Failed // a write failed (errno says why)
};

// Copies the whole of a regular file (st its status) from in to out inside
// the kernel (copy_file_range).
CopyInKernel CopyWithinKernel(int in, int out, const struct stat& st)
{
    if (!S_ISREG(st.st_mode))
        return CopyInKernel::NotDone;
    long long copied = 0;
    for (;;)
    {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
        if (n == 0)
            break;
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            // A full disk or a failing device is the copy's failure; any
            // other refusal (another file system, no support) leaves the
            // plain copy to do it.
            if (errno == ENOSPC || errno == EDQUOT || errno == EIO || errno == EFBIG)
                return CopyInKernel::Failed;
            return CopyInKernel::NotDone;
        }
        copied += n;
    }
    // A file that changed its length meanwhile, or a file system that
    // answers the end too early, is copied the plain way.
    struct stat now
    {
    };
    if (::fstat(in, &now) != 0 || now.st_size != st.st_size || copied != static_cast<long long>(st.st_size))
        return CopyInKernel::NotDone;
    return CopyInKernel::Done;
}

// Copies the bytes of one file to a new temporary file beside target;
// answers its name, or empty after a failure.
std::string CopyToTemporary(const std::string& from, const std::string& target, wxString& errorText)
{
    const int in = ::open(from.c_str(), O_RDONLY);
    if (in < 0)
    {
        errorText = SystemError(IDS_DB_FILE_NOT_READ, from, errno);
        return std::string();
    }
    std::string temp = target + ".tmpXXXXXX";
    const int out = ::mkstemp(temp.data());
    if (out < 0)
    {
        errorText = SystemError(IDS_DB_NOTHING_MADE_BESIDE, target, errno);
        ::close(in);
        return std::string();
    }
    // The copy keeps the permissions of the original.
    struct stat st
    {
    };
    if (::fstat(in, &st) == 0)
        ::fchmod(out, st.st_mode & 07777);
    bool ok = true;
    // The kernel copies the bytes itself where it can (no trip through this
    // program's memory; on a file system that shares blocks, none at all).
    // Where it cannot, or the copy's length is not the file's, the copy
    // starts again the plain way.
    const CopyInKernel inKernel = CopyWithinKernel(in, out, st);
    if (inKernel == CopyInKernel::Failed)
    {
        errorText = SystemError(IDS_DB_FILE_NOT_WRITTEN, temp, errno);
        ok = false;
    }
    else if (inKernel == CopyInKernel::NotDone &&
             (::lseek(in, 0, SEEK_SET) != 0 || ::lseek(out, 0, SEEK_SET) != 0 || ::ftruncate(out, 0) != 0))
    {
        errorText = SystemError(IDS_DB_FILE_NOT_WRITTEN, temp, errno);
        ok = false;
    }
    char buffer[1 << 16];
    for (; ok && inKernel == CopyInKernel::NotDone;)
    {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            errorText = SystemError(IDS_DB_FILE_NOT_READ, from, errno);
            ok = false;
            break;
        }
        for (ssize_t done = 0; done < n;)
        {
            const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0)
            {
                if (errno == EINTR)
                    continue;
                errorText = SystemError(IDS_DB_FILE_NOT_WRITTEN, temp, errno);
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok)
            break;
    }
    if (ok && ::fsync(out) != 0)
    {
        errorText = SystemError(IDS_DB_FILE_NOT_WRITTEN, temp, errno);
        ok = false;
    }
    ::close(in);
    if (::close(out) != 0 && ok)
    {
        errorText = SystemError(IDS_DB_FILE_NOT_WRITTEN, temp, errno);
        ok = false;
    }
    if (!ok)
    {
        ::unlink(temp.c_str());
        return std::string();
    }
    return temp;
}

void RemoveSideFiles(const std::string& path)
{
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        ::unlink((path + suffix).c_str());
}

bool PutInPlace(const std::string& temp, const std::string& to, wxString& errorText)
{
    RemoveSideFiles(to);
    if (::rename(temp.c_str(), to.c_str()) != 0)
    {
        errorText = SystemError(IDS_DB_FILE_NOT_REPLACED, to, errno);
        return false;
    }
    SyncFolder(to);
    return true;
}
} // namespace

bool KxDbCreateFile(const wxString& path, wxString& errorText)
{
    const std::string file = Native(path);
    const long long size = SizeOf(file);
    if (size > 0)
    {
        errorText = "The file exists already: " + path;
        return false;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK)
    {
        // A first write gives the file its header, so that it is recognised
        // as a database (an empty file is not).
        rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA user_version=1; PRAGMA user_version=0;", nullptr,
                          nullptr, nullptr);
    }
    if (rc != SQLITE_OK)
        errorText = wxString::FromUTF8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    if (sqlite3_close(db) != SQLITE_OK && rc == SQLITE_OK)
    {
        rc = SQLITE_ERROR;
        errorText = "The new file could not be closed: " + path;
    }
    if (rc != SQLITE_OK)
        KxDbDeleteFile(path);
    return rc == SQLITE_OK;
}

bool KxDbFoldInJournal(const wxString& path, wxString& errorText, int* systemError)
{
    errorText.clear();
    if (systemError)
        *systemError = 0;
    const std::string file = ResolveLinks(Native(path));
    if (!FoldInJournal(file, errorText, systemError))
        return false;
    // The checkpoint emptied the journal; what it held is in the file now.
    if (SizeOf(file + "-wal") > 0)
    {
        errorText = "The journal of the file could not be written into it: " + path;
        return false;
    }
    return true;
}

void KxDbRemoveSideFiles(const wxString& path) { RemoveSideFiles(Native(path)); }

bool KxDbDeleteFile(const wxString& path)
{
    const std::string file = Native(path);
    ::unlink(file.c_str());
    RemoveSideFiles(file);
    return !Exists(file) && !Exists(file + "-wal") && !Exists(file + "-shm") && !Exists(file + "-journal");
}

bool KxDbCopyClosedFile(const wxString& from, const wxString& to, wxString& errorText)
{
    errorText.clear();
    const std::string source = Native(from);
    const std::string target = ResolveLinks(Native(to));
    if (!Exists(source))
    {
        errorText = FillIn(QvChosenText(IDS_DB_FILE_MISSING), {from});
        return false;
    }
    if (!FoldInJournal(source, errorText))
        return false;
    // A copy to or from the file that was ended midway (the program killed
    // at an opening, a revert or a restore) left a file of the logbook's
    // size beside it: it goes now.
    KxRemoveLeftoverTemporaries(target);
    KxRemoveLeftoverTemporaries(ResolveLinks(source));
    const std::string temp = CopyToTemporary(source, target, errorText);
    if (temp.empty())
        return false;
    if (!PutInPlace(temp, target, errorText))
    {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool KxDbReplaceFile(const wxString& from, const wxString& to, wxString& errorText)
{
    errorText.clear();
    const std::string source = Native(from);
    const std::string target = ResolveLinks(Native(to));
    if (!Exists(source))
    {
        errorText = FillIn(QvChosenText(IDS_DB_FILE_MISSING), {from});
        return false;
    }
    if (!FoldInJournal(source, errorText))
        return false;
    RemoveSideFiles(target);
    if (::rename(source.c_str(), target.c_str()) == 0)
    {
        RemoveSideFiles(source);
        SyncFolder(target);
        return true;
    }
    if (errno != EXDEV)
    {
        errorText = SystemError(IDS_DB_FILE_NOT_REPLACED, target, errno);
        return false;
    }
    // Another file system: copy beside the target, then rename.
    if (!KxDbCopyClosedFile(from, wxString::FromUTF8(target.c_str()), errorText))
        return false;
    KxDbDeleteFile(from);
    return true;
}
