#include "core/db/KxDbFailure.h"

#include "core/db/KxDb.h"
#include "core/base/KxFileUtil.h"

#include <sqlite3.h>

#include <cerrno>
#include <unistd.h>
#include <wx/filename.h>

namespace {
struct FileFailure
{
    int code = 0; // SQLite's result code, 0 for none
    int systemError = 0; // the system's error number SQLite named, 0 for none
};
thread_local FileFailure t_failure;

bool IsFileCondition(int code)
{
    switch (code & 0xFF)
    {
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PERM:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN: return true;
    default: return false;
    }
}
} // namespace

void KxDbNoteFailure(int code, int systemError)
{
    if (!IsFileCondition(code))
        return;
    // A failure is noted once by its code and again with the system's
    // error number; a failure of another kind replaces it.
    if (t_failure.code != code)
        t_failure = FileFailure{code, 0};
    if (systemError != 0)
        t_failure.systemError = systemError;
}

void KxDbForgetFileFailure() { t_failure = FileFailure(); }

namespace {
// The system's error behind the failure noted (taken and forgotten), 0 for
// one that has no text of ours.
int TakeSystemError(const wxString& path, int& code)
{
    const FileFailure failure = t_failure;
    t_failure = FileFailure();
    code = failure.code;
    if (failure.code == 0)
        return 0;
    int systemError = failure.systemError;
    switch (failure.code & 0xFF)
    {
    case SQLITE_FULL: systemError = ENOSPC; break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: systemError = EBUSY; break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        // The file itself tells a read-only disk from missing write access.
        if (!path.empty() && ::access(path.fn_str(), W_OK) != 0)
            systemError = errno;
        else if (systemError == 0)
            systemError = EACCES;
        break;
    default: break;
    }
    // Other system errors have no text of ours: the file was not written.
    switch (systemError)
    {
    case ENOSPC:
    case EDQUOT:
    case EROFS:
    case EACCES:
    case EPERM:
    case EBUSY:
    case EFBIG: return systemError;
    default: return 0;
    }
}

wxString FolderOf(const wxString& path) { return path.empty() ? wxString() : wxFileName(path).GetPath(); }
} // namespace

CString KxDbFileFailureText(CKxDbConnection* connection)
{
    KxDbConnectionRef session = connection ? connection->GetConnection() : nullptr;
    const wxString path = session ? session->Path() : wxString();
    int code = 0;
    const int systemError = TakeSystemError(path, code);
    if (code == 0)
        return CString();
    return KxWriteFailureText(systemError, FolderOf(path));
}

CString KxDbFileFailureCause(const wxString& path)
{
    int code = 0;
    const int systemError = TakeSystemError(path, code);
    if (code == 0 || (systemError == 0 && !KxIsDiskFull(0, FolderOf(path))))
        return CString();
    return KxWriteFailureText(systemError, FolderOf(path));
}
