// Small file and path helpers of the core library.
#pragma once

#include "platform/Types.h"

#include <string>
#include <vector>

// The file system's form of a path (UTF-8 bytes).
std::string KxFsPath(const CString& path);
bool KxFileExists(const CString& path);
// The value of an environment variable, empty when it is not set.
std::string KxEnv(const char* name);
// The user's home folder ($HOME), "/" when it is not set.
std::string KxHomeFolder();
// The whole content of a file. False when it could not be read, with the
// system's error in error (ENOENT when there is no such file; EISDIR when a
// folder stands at the path).
bool KxReadWholeFile(const std::string& fsPath, std::string& bytes, int& error);
// Why a file cannot be read, in the program's language: no permission, a
// folder in its place, an error of the disk; else that it could not be read,
// with the system's words for the error.
CString KxReadFailureText(int systemError);
// Moves a settings file that could not be read aside, unchanged, to the
// first free name of "<file>.unreadable", "<file>.unreadable-2", ...: the
// name it got, or empty when it could not be moved.
CString KxKeepAsUnreadable(const CString& file);

// Writes a file's new contents under a temporary name beside it; Commit
// flushes them to disk and puts them in place with one rename. A writer
// destroyed without Commit removes its temporary file and leaves the
// target as it was.
class CKxSafeFileWriter
{
public:
    CKxSafeFileWriter() = default;
    ~CKxSafeFileWriter();
    CKxSafeFileWriter(const CKxSafeFileWriter&) = delete;
    CKxSafeFileWriter& operator=(const CKxSafeFileWriter&) = delete;

    // Creates the temporary file. False (with errno's text in GetErrorText)
    // when the folder does not allow it. A temporary name may be given (in
    // the target's folder); a file left under it earlier is replaced.
    bool Create(const CString& target, const CString& temporary = CString());
    bool IsOpen() const { return m_fd >= 0; }
    // Writes all bytes; false on a failed write.
    bool Write(const char* data, size_t size);
    // Flushes, closes and renames onto the target. When backupPath is not
    // empty and the target exists, the previous target is kept under that
    // name first (an older backup is replaced). False when anything failed;
    // the target then keeps its previous contents.
    bool Commit(const CString& backupPath = CString());
    // Removes the temporary file; the target is untouched.
    void Abandon();
    const CString& GetErrorText() const { return m_errorText; }
    // The system's error number of the first failure, 0 when none.
    int GetErrorNumber() const { return m_errorNumber; }

private:
    bool SetError(int error);
    void KeepModeOfTarget();

    int m_fd = -1;
    std::string m_temp;
    std::string m_target;
    CString m_errorText;
    int m_errorNumber = 0;
};

// Removes what a write of the target that was ended midway (the program
// killed) left beside it: regular files that no process has open, named as
// the safe writer names its temporary files ("<target>.<8 letters or
// digits>.tmp") or as the database layer names the copy of a logbook under
// way ("<target>.tmp<6 letters or digits>"). Nothing else is touched.
void KxRemoveLeftoverTemporaries(const std::string& target);

// Whether a write failed for want of space: the system's error says so
// (ENOSPC, EDQUOT), or the file system of the folder has next to nothing left.
bool KxIsDiskFull(int systemError, const CString& folder);
// Why a write into the folder failed, in the program's language: the disk
// full, no write access, a write-protected disk, a file too large or locked;
// else that it could not be written, with the system's words for the error.
CString KxWriteFailureText(int systemError, const CString& folder);

// The start of the temporary name of a spreadsheet export in a folder for
// this process: "<folder>/.quillaven-export-<pid>-".
CString KxExportTemporaryPrefix(const CString& folder);
// Removes the hidden partial files that exports killed midway left in the
// folder: ".quillaven-export-<pid>-..." and ".<name>.pdf.<pid>.part" of a
// process that no longer runs (an older name without a process id: when no
// process has it open). Answers the names removed.
std::vector<CString> KxRemoveAbandonedExports(const CString& folder);
