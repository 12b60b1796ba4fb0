// Database access: one connection to a logbook file, commands that run one
// SQL statement on it, recordsets with typed getters, and the builders of SQL
// literals. The engine is SQLite; callers write the Jet SQL the program has
// always composed, which KxJetSql translates statement by statement.
#pragma once

#include "platform/OleDateTime.h"
#include "platform/Types.h"
#include "platform/Variant.h"

#include <wx/string.h>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;
class CKxDbRecordset;

// One entry of a connection's error list, with the fields the error report
// shows. Filled from SQLite's result code and message.
struct KxDbError
{
    long number = 0; // SQLite's extended result code
    wxString description; // SQLite's message (or ours, for checks made before SQLite)
    wxString source;
    wxString helpFile;
    long helpContext = 0;
    long nativeError = 0; // SQLite's primary result code
    wxString sqlState;
};

// The open database behind a CKxDbConnection: the SQLite handle and the
// errors of the last failed operation.
class KxDbSession
{
public:
    KxDbSession();
    ~KxDbSession();
    KxDbSession(const KxDbSession&) = delete;
    KxDbSession& operator=(const KxDbSession&) = delete;

    // Opens an existing database file; false with the reason in Errors().
    // Read-only opens serve prints: no statement on them can write.
    bool Open(const wxString& path, bool readOnly = false);
    void Close();

    sqlite3* Handle() const { return m_db; }
    // A number of this opening of the file, unique in the process; 0 while
    // closed. A statement prepared under one number is finalized by Close.
    uint64_t Serial() const { return m_serial; }
    const wxString& Path() const { return m_path; }
    // True when the write-ahead journal is in use (else the default journal).
    bool IsWal() const { return m_wal; }

    // The errors of the calling thread's last failed operation: a worker's
    // failure never shows up in, or is cleared by, the main thread's report.
    std::vector<KxDbError> Errors() const;
    void ClearErrors();
    // Adds an error of the given SQLite result code with this text.
    void AddError(int code, const wxString& description, const wxString& source = wxString());
    // Adds the handle's last error (code and message).
    void AddHandleError(int code);

    // Translates and runs one statement; with a recordset its rows are read
    // into it. False with the reason in Errors().
    bool Run(const wxString& jetSql, CKxDbRecordset* into);
    // Runs SQLite SQL as it is (no translation, no rows); false with the
    // reason in Errors().
    bool RunNative(const char* sql);
    // The same for one of a few statements that repeat without end (the
    // savepoints' own): prepared once and kept while the file is open.
    bool RunKept(const std::string& sql);
    // The nesting depth of the savepoints open on this connection, which
    // names them (a name per depth keeps their statements few).
    int& SavepointDepth() { return m_savepointDepth; }

    // Translates and prepares one statement (the translation of a text seen
    // lately comes from a small cache); false with the reason in Errors().
    bool Prepare(const wxString& jetSql, sqlite3_stmt** stmt);
    // Steps a prepared statement to its end, reading its rows into the
    // recordset when there is one; false with the reason in Errors(). The
    // statement is left to its owner (reset or finalized).
    bool Step(sqlite3_stmt* stmt, CKxDbRecordset* into);

private:
    friend class CKxDbRowReader;
    // Per column of the statement: whether its values read as dates.
    std::vector<bool> DateColumns(sqlite3_stmt* stmt);
    // Jet text (UTF-8) to SQLite text, for statements that repeat.
    bool Translate(const std::string& jet, std::string& sql, std::string& problem);

    sqlite3* m_db = nullptr;
    uint64_t m_serial = 0;
    wxString m_path;
    bool m_wal = false;
    mutable std::mutex m_errorsLock;
    std::unordered_map<std::thread::id, std::vector<KxDbError>> m_errors;
    struct TranslationCache;
    std::unique_ptr<TranslationCache> m_translations;
    std::unordered_map<std::string, sqlite3_stmt*> m_kept;
    int m_savepointDepth = 0;
};

// A reference to the connection object: empty while the connection is closed.
using KxDbConnectionRef = std::shared_ptr<KxDbSession>;

// Registers the program's SQL functions and the case-insensitive collation on
// a handle (done for every connection; exposed for tools and tests).
void KxDbRegisterFunctions(sqlite3* db);

class CKxDbConnection
{
public:
    CKxDbConnection() = default;
    virtual ~CKxDbConnection();
    CKxDbConnection(const CKxDbConnection&) = delete;
    CKxDbConnection& operator=(const CKxDbConnection&) = delete;

    // Opens the file named by "Data Source=" in the connection string. On
    // failure errorText holds the error report and the connection is closed.
    bool Open(const CString& connectionString, CString& errorText);
    bool OpenDsn(const CString& dsn, const CString& user, const CString& password, CString& errorText);
    bool IsOpen() const { return m_session != nullptr; }
    void Close();
    KxDbConnectionRef GetConnection() const { return m_session; }

    // The value of "Data Source=" in a connection string (empty when none).
    static wxString GetDataSource(const wxString& connectionString);

private:
    KxDbConnectionRef m_session;
};

class CKxDbCommand
{
public:
    CKxDbCommand(CKxDbConnection* connection, const CString& sql = CString());
    virtual ~CKxDbCommand();
    CKxDbCommand(const CKxDbCommand&) = delete;
    CKxDbCommand& operator=(const CKxDbCommand&) = delete;

    void SetCommandText(const CString& sql) { m_sql = sql; }
    const CString& GetCommandText() const { return m_sql; }

    // Runs the statement; on failure the error report has been shown in a
    // message box and the answer is false.
    bool Execute();
    bool ExecuteSql(const CString& sql);
    // Runs the statement and reads all its rows; the recordset belongs to the
    // command and lives until its next ExecuteWithResult or its end. Throws
    // the failure text as a CString.
    CKxDbRecordset* ExecuteWithResult();
    CKxDbRecordset* ExecuteWithResultSql(const CString& sql);

    static bool ExecuteDirect(CKxDbConnection* connection, const CString& sql);

private:
    CKxDbConnection* m_connection;
    CString m_sql;
    std::unique_ptr<CKxDbRecordset> m_result;
};

// The rows of one statement read straight from SQLite, for reads of many
// rows that need no recordset in between. Each value of the current row is
// read in its stored kind; the statement itself stays inside the layer. A
// statement that cannot be prepared or stepped throws the report
// ExecuteWithResult throws.
class CKxDbRowReader
{
public:
    // The kind of a value in the current row.
    enum class Kind
    {
        Null,
        Integer,
        Number,
        Text
    };
    // How a step ended.
    enum class Step
    {
        Row,
        Done,
        Failed
    };

    CKxDbRowReader(CKxDbConnection* connection, const CString& sql);
    ~CKxDbRowReader();
    CKxDbRowReader(const CKxDbRowReader&) = delete;
    CKxDbRowReader& operator=(const CKxDbRowReader&) = delete;

    // A reader on a session the caller keeps open while the reader lives (a
    // print's own). Null with the reason (the session's messages) when the
    // statement cannot be prepared; it never throws.
    static std::unique_ptr<CKxDbRowReader> Reading(KxDbSession& session, const wxString& jetSql, wxString& reason);
    // True when running the statement cannot change the file.
    bool OnlyReads() const;

    // Steps to the next row; false at the end.
    bool Next();
    // The same without throwing: a failure gives the reason.
    Step Advance(wxString& reason);

    int ColumnCount() const;
    // The column's name as the statement gives it (UTF-8).
    std::string ColumnName(int column) const;
    Kind KindOf(int column) const;
    bool IsNull(int column) const { return KindOf(column) == Kind::Null; }
    // The value as an integer (a number is cut, a text read as SQLite reads
    // it, NULL is 0).
    int64_t Integer(int column) const;
    // The value as a number (NULL is 0).
    double Number(int column) const;
    // The value as UTF-8 text (NULL is empty); valid until the next step.
    std::string_view Text(int column) const;

    // The value converted exactly as the recordset's getter of the same name
    // converts it (a date column's value read as a date), throwing its
    // messages; the rows need no recordset in between.
    void FillValueString(int column, CString& value) const;
    void FillValueInt(int column, int& value, int nullValue) const;
    void FillValueLong(int column, long& value, long nullValue) const;
    void FillValueBool(int column, bool& value) const;
    void FillValueDateTime(int column, COleDateTime& value) const;
    void FillValueDouble(int column, double& value) const;

private:
    CKxDbRowReader(KxDbSession& session, const CString& sql);
    [[noreturn]] void Fail();
    // The current row's values as recordset cells, made at the first
    // conversion after a step: the whole row at once, under one hold of the
    // connection. Throws when the statement's session was closed since.
    struct Cells;
    const Cells& Decoded() const;

    KxDbConnectionRef m_keep;
    KxDbSession* m_session = nullptr;
    CString m_sql;
    sqlite3_stmt* m_stmt = nullptr;
    // The opening of the session m_stmt was prepared on (KxDbSession::Serial).
    uint64_t m_serial = 0;
    std::unique_ptr<Cells> m_cells;
};

// While it lives, the undo pages the savepoints of a transaction keep, and
// other temporary data, are held in memory instead of a temporary file
// (PRAGMA temp_store). Made while no transaction is open, for a transaction
// whose savepoints drop their pages item by item; inside a transaction
// opened by someone else the pages would add up until its end, so the
// setting is left alone there. The previous setting returns at its end.
class CKxDbTempInMemory
{
public:
    explicit CKxDbTempInMemory(CKxDbConnection* connection);
    ~CKxDbTempInMemory();
    CKxDbTempInMemory(const CKxDbTempInMemory&) = delete;
    CKxDbTempInMemory& operator=(const CKxDbTempInMemory&) = delete;

private:
    KxDbConnectionRef m_session;
    int m_previous = -1;
};

// True when a transaction is open on the connection (false when closed).
bool KxDbInTransaction(CKxDbConnection* connection);

// What a connection saw of its file: the opening, the commits of other
// connections (PRAGMA data_version) and the rows its own statements changed.
// Two equal marks mean nothing was written in between. Unknown (serial 0)
// while closed or inside a transaction, where what is read may still be
// rolled back.
struct KxDbChangeMark
{
    uint64_t serial = 0;
    int64_t dataVersion = -1;
    int64_t changes = -1;
    bool IsKnown() const { return serial != 0; }
    bool operator==(const KxDbChangeMark& o) const
    {
        return serial == o.serial && dataVersion == o.dataVersion && changes == o.changes;
    }
    bool operator!=(const KxDbChangeMark& o) const { return !(*this == o); }
};
KxDbChangeMark KxDbCurrentMark(CKxDbConnection* connection);

// The first column of every row of a query as text, in query order. Throws
// as CKxDbCommand::ExecuteWithResult does.
std::vector<CString> KxQueryTexts(CKxDbConnection* connection, const CString& sql);

// A statement translated and prepared once and run many times, with values
// bound to its "?" marks (numbered from 1, left to right) in their own kinds:
// no literal is built, translated or parsed per row. For work on many rows
// (loads, imports, upgrades, transfers), inside one savepoint.
class CKxDbPreparedCommand
{
public:
    CKxDbPreparedCommand(CKxDbConnection* connection, const CString& sql);
    ~CKxDbPreparedCommand();
    CKxDbPreparedCommand(const CKxDbPreparedCommand&) = delete;
    CKxDbPreparedCommand& operator=(const CKxDbPreparedCommand&) = delete;

    const CString& GetCommandText() const { return m_sql; }
    CKxDbConnection* GetConnection() const { return m_connection; }

    // A bound value stays until it is bound again (or ClearBindings). The
    // null rules are those of the literal builders of CKxDbHelper. A long
    // text is converted once into a buffer the statement keeps, never copied
    // again.
    void BindNull(int index);
    void BindInt(int index, int value, int nullValue);
    void BindLong(int index, long value, long nullValue);
    // A number that is never NULL.
    void BindLong(int index, long value);
    void BindBool(int index, bool value);
    void BindDouble(int index, double value);
    void BindString(int index, const CString& text, bool nullIfEmpty);
    // The same date text a literal of CKxDbHelper::Format gives; throws
    // "CKxDbHelper::Format() - NULL is not allowed" as Format does.
    void BindDate(int index, const COleDateTime& value, bool nullAllowed);

    // As CKxDbCommand::Execute: a failure is shown and answers false.
    bool Execute();
    // As CKxDbCommand::ExecuteWithResult: the rows belong to the command until
    // its next run; a failure throws the statement and the report.
    CKxDbRecordset* ExecuteWithResult();
    // Every mark NULL again: a command kept for many runs, whose values are
    // all bound anew before each, holds no long text it was last run with.
    void ClearBindings();

private:
    // Prepares on first use; false when the statement cannot be prepared.
    bool Ready();
    void Check(int rc);
    bool Run(CKxDbRecordset* into);

    CKxDbConnection* m_connection;
    CString m_sql;
    KxDbConnectionRef m_session;
    sqlite3_stmt* m_stmt = nullptr;
    // The opening of the session m_stmt was prepared on (KxDbSession::Serial).
    uint64_t m_serial = 0;
    std::string m_scratch;
    // The first failure of preparing or binding, reported by the next run.
    std::vector<KxDbError> m_failure;
    std::unique_ptr<CKxDbRecordset> m_result;
};

class CKxDbRecordset
{
public:
    virtual ~CKxDbRecordset();
    CKxDbRecordset(const CKxDbRecordset&) = delete;
    CKxDbRecordset& operator=(const CKxDbRecordset&) = delete;

    bool HasRecord() const { return m_row < m_rows; }
    void MoveNext();
    // The value of a column (0-based position in the SELECT list) of the
    // current row. Throws a CString without a current row or column.
    COleVariant GetValue(int column) const;
    int GetColumnCount() const { return m_columns; }
    size_t GetRecordCount() const { return m_rows; }

    // Getters: throw their CString message when the value's kind does not
    // fit; the argument is then left unchanged.
    void FillValueString(int column, CString& value) const;
    void FillValueChar(int column, wchar_t& value) const;
    void FillValueInt(int column, int& value, int nullValue) const;
    void FillValueLong(int column, long& value, long nullValue) const;
    void FillValueBool(int column, bool& value) const;
    void FillValueDateTime(int column, COleDateTime& value) const;
    void FillValueDouble(int column, double& value) const;

    void FillValue(int column, CString& value) const { FillValueString(column, value); }
    void FillValue(int column, wchar_t& value) const { FillValueChar(column, value); }
    void FillValue(int column, int& value, int nullValue) const { FillValueInt(column, value, nullValue); }
    void FillValue(int column, long& value, long nullValue) const { FillValueLong(column, value, nullValue); }
    void FillValue(int column, bool& value) const { FillValueBool(column, value); }
    void FillValue(int column, COleDateTime& value) const { FillValueDateTime(column, value); }
    void FillValue(int column, double& value) const { FillValueDouble(column, value); }

private:
    friend class KxDbSession;
    friend class CKxDbCommand;
    friend class CKxDbPreparedCommand;
    friend class CKxDbRowReader;
    CKxDbRecordset() = default;

    // Plain: kind from the stored value; Date: a DATETIME column, or a
    // computed column that takes one's value (MAX(date)).
    enum class ColumnKind : uint8_t
    {
        Plain,
        Date
    };
    // One value; every field that its kind uses is written when the row is read.
    struct Cell
    {
        uint16_t vt;
        uint32_t length;
        union
        {
            int32_t i4;
            double r8;
            uint64_t offset;
        };
    };
    const Cell& At(int column) const;
    // One stored value as a cell of a column of this kind. A text's bytes
    // stay where SQLite holds them: text points at them, cell.length counts
    // them, cell.offset is 0.
    static void MakeCell(sqlite3_value* value, ColumnKind kind, Cell& cell, const char*& text);
    // The kind of each column, from whether it reads as a date.
    static std::vector<ColumnKind> KindsOf(const std::vector<bool>& dates);
    // The conversions of the getters on a cell whose text (if it is one)
    // starts at base + cell.offset.
    static COleVariant ValueOf(const Cell& cell, const char* base);
    static void ToString(const Cell& cell, const char* base, CString& value);
    static void ToInt(const Cell& cell, const char* base, int& value, int nullValue);
    static void ToLong(const Cell& cell, const char* base, long& value, long nullValue);
    static void ToBool(const Cell& cell, const char* base, bool& value);
    static void ToDateTime(const Cell& cell, const char* base, COleDateTime& value);
    static void ToDouble(const Cell& cell, const char* base, double& value);
    // Empties the rows for a new run of the same statement (blocks and
    // column kinds are kept).
    void Rewind();
    // A new row's cells (appended at the end).
    Cell* AddRow();

    // Rows are kept in blocks of equal size, so that a large result grows
    // without moving what it holds already; blocks of finished results are
    // kept for the next ones.
    int m_columns = 0;
    size_t m_rows = 0;
    size_t m_row = 0;
    size_t m_rowsPerBlock = 1;
    std::vector<ColumnKind> m_kinds;
    std::vector<Cell*> m_blocks;
    std::string m_text; // UTF-8 of all text values
};

// The conversions of the getters, on a value of any kind (the recordset's
// getters use them on GetValue). They throw the getters' CString messages.
namespace KxDbConvert {
void ToString(const COleVariant& v, CString& value);
void ToChar(const COleVariant& v, wchar_t& value);
void ToInt(const COleVariant& v, int& value, int nullValue);
void ToLong(const COleVariant& v, long& value, long nullValue);
void ToBool(const COleVariant& v, bool& value);
void ToDateTime(const COleVariant& v, COleDateTime& value);
void ToDouble(const COleVariant& v, double& value);
} // namespace KxDbConvert

class CKxDbHelper
{
public:
    static CString FormatString(const CString& text, bool nullIfEmpty);
    static CString Format(const COleDateTime& value, bool nullAllowed);
    static CString FormatInt(int value, int nullValue);
    static CString FormatLong(long value, long nullValue);
    static CString FormatDouble(double value, int nullValue);
    static CString FormatIntCondition(int value, int nullValue);

    // The error report of the connection's error list ("*** ADO ERROR
    // CONDITION ***" and seven lines per error); nothing for an empty reference.
    static void AppendAdoErrors(const KxDbConnectionRef& connection, CString& text);
    // The report after a failure; e may be null (a failed SQLite call
    // carries no exception object).
    static void DescribeException(const std::exception* e, const KxDbConnectionRef& connection, CString& text);
    static void DescribeUnknownException(const KxDbConnectionRef& connection, CString& text);
    static void ShowException(const std::exception* e, const KxDbConnectionRef& connection);
    static void ShowUnknownException(const KxDbConnectionRef& connection);
};

// While one lives on a thread, the database layer shows no message box for
// a failure of that thread: the caller tells the user itself (a failure of
// the file or its disk stays noted for KxDbFileFailureText).
class CKxDbQuietScope
{
public:
    CKxDbQuietScope();
    ~CKxDbQuietScope();
    CKxDbQuietScope(const CKxDbQuietScope&) = delete;
    CKxDbQuietScope& operator=(const CKxDbQuietScope&) = delete;
};

// A savepoint: the statements run while it is active take effect together or
// not at all. Rolled back at its end unless Release succeeded. Savepoints
// nest: a store inside another store joins the outer one. A savepoint that
// cannot be opened or released is reported through the message-box seam.
class CKxDbSavepoint
{
public:
    explicit CKxDbSavepoint(CKxDbConnection* connection);
    ~CKxDbSavepoint();
    CKxDbSavepoint(const CKxDbSavepoint&) = delete;
    CKxDbSavepoint& operator=(const CKxDbSavepoint&) = delete;

    // Whether the savepoint is open (and neither released nor rolled back).
    bool IsActive() const { return m_active; }
    // Keeps the changes (permanent once no outer savepoint is open); false,
    // and rolled back, when that fails.
    bool Release();
    void Rollback();

private:
    KxDbConnectionRef m_session;
    std::string m_name;
    int m_depth = 0;
    bool m_active = false;
    // Opened with BEGIN (no transaction was open): ends with COMMIT or ROLLBACK.
    bool m_transaction = false;
};
