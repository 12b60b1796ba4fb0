// What the files of the database layer share among themselves: the error
// entries and reports, the lock of a connection, the reading of stored dates.
// Nothing outside core/db includes it.
#pragma once

#include "core/db/KxDb.h"
#include "core/db/KxDbLocks.h"

#include <sqlite3.h>

#include <cstddef>
#include <vector>

namespace KxDbShared {
// A text SQLite gives in UTF-8 (none reads as empty).
inline wxString Utf8(const char* text) { return text ? wxString::FromUTF8(text) : wxString(); }

// The undo pages of a savepoint nested in a transaction stay in memory up to
// this size before SQLite moves them to a temporary file. Its default, 64 KiB,
// is less than a large store may touch, and once moved, every later store of
// the transaction wrote its pages to that file. SQLite keeps the memory in
// blocks of this size and writes a block to the file at once, which its Unix
// file layer does only below 128 KiB. What a commit writes is not affected:
// these pages only undo a savepoint.
constexpr int kUndoPagesInMemory = 120 * 1024;

// Settings of the library that must precede its first use: made once, before
// main (a refused setting leaves SQLite's default). Every file of the layer
// asks for it as it starts, so it precedes SQLite's first use whichever part
// of the layer a program links.
inline bool ConfigureLibrary()
{
    static const bool configured = sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, kUndoPagesInMemory) == SQLITE_OK;
    KxDbKeepLocksOwn();
    return configured;
}
const bool g_libraryConfigured = ConfigureLibrary();

// 'YYYY-MM-DD HH:MM:SS' (or 'YYYY-MM-DD') as an automation date.
bool ParseIsoDate(const char* s, size_t n, double& date);

// Holds a serialized connection's mutex for a scope.
class DbLock
{
public:
    explicit DbLock(sqlite3* db) : m_mutex(sqlite3_db_mutex(db)) { sqlite3_mutex_enter(m_mutex); }
    ~DbLock() { sqlite3_mutex_leave(m_mutex); }
    DbLock(const DbLock&) = delete;
    DbLock& operator=(const DbLock&) = delete;

private:
    sqlite3_mutex* m_mutex;
};

// The report of an error list, as the message box and the thrown texts show it.
CString ReportOf(const std::vector<KxDbError>& errors);
// Shows the report unless a quiet scope lives on this thread (CKxDbQuietScope).
void ShowReport(const CString& text);
KxDbError MakeError(int code, const wxString& description, const wxString& source);
KxDbError NotOpenError();

// Set by KxDbOpenUntouched for the one opening it asks for.
extern thread_local bool t_openUntouched;
} // namespace KxDbShared
