#include "core/KxDbFailure.h"

#include "core/KxDb.h"
#include "core/KxFileUtil.h"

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

CString KxDbFileFailureText(CKxDbConnection* connection)
{
    const FileFailure failure = t_failure;
    t_failure = FileFailure();
    if (failure.code == 0)
        return CString();
    KxDbConnectionRef session = connection ? connection->GetConnection() : nullptr;
    const wxString path = session ? session->Path() : wxString();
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
    case EFBIG: break;
    default: systemError = 0; break;
    }
    return KxWriteFailureText(systemError, path.empty() ? wxString() : wxFileName(path).GetPath());
}
