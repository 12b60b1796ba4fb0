// Why a store into the logbook file failed, told to the user beside the
// editor's own "could not be saved": the disk full, the file or its disk
// read-only, the file locked by another program.
#pragma once

#include "platform/Types.h"

class CKxDbConnection;

// Notes a failed SQLite call of the calling thread (the database layer does
// this for every error it records): a failure the file or its disk caused
// is kept until taken, whatever runs after it.
void KxDbNoteFailure(int code, int systemError);

// Forgets the failure noted for the calling thread; a store that is to be
// explained calls this first.
void KxDbForgetFileFailure();

// The reason of the calling thread's last failure that the file or its disk
// caused, in the program's language (the texts of the file writers); empty
// when none was noted since KxDbForgetFileFailure. Taking it forgets it.
CString KxDbFileFailureText(CKxDbConnection* connection);

// The same reason for a logbook file that did not open (no connection holds
// it): empty also when the file and its disk name no cause the pilot can act
// on (the disk full, no write access, a write-protected disk, the file
// locked), so that the caller keeps its own account.
CString KxDbFileFailureCause(const wxString& path);
