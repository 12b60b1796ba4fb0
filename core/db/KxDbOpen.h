// How a database file is named in a connection text and opened for a look
// before it is known to be ours.
#pragma once

#include "platform/Types.h"

class CKxDbConnection;

// A value as it stands after "Key=" in a connection text: as it is, or in
// double quotes (inner ones doubled) when it holds ";" or a quote or begins
// or ends with white space, so that "Data Source=" reads any path back whole.
wxString KxDbQuoteValue(const wxString& value);

// Opens the file named by the connection text read-only without changing
// it: no byte of it is written and no file is made beside it (no journal,
// no lock file). What a write-ahead journal left beside it holds is read
// with it. False with the error report, as CKxDbConnection::Open.
bool KxDbOpenUntouched(CKxDbConnection& connection, const CString& connectionString, CString& errorText);
