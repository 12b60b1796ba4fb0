/*
 * Reads a query row by row straight from the SQLite statement, without keeping the result. A
 * reader made from a connection throws when something fails; one made by Reading reports a failed
 * preparation as a reason text. Advance or Next moves to a row, after which the values are read
 * either raw from the statement or through the FillValue getters. These share one decoded copy of
 * the current row, made at the first getter call after a step. The session's serial, noted at
 * preparation, tells whether the statement still exists.
 */
#include "core/db/KxDb.h"

#include "core/db/KxDbShared.h"

#include <sqlite3.h>

using namespace KxDbShared;

// The decoded row and what is known of the columns. It lies behind a pointer so that the const
// getters can fill it on demand.
struct CKxDbRowReader::Cells
{
    // Per column whether it reads as a date, found once.
    std::vector<CKxDbRecordset::ColumnKind> kinds;
    bool kindsRead = false;
    // The current row: a cell per column and where each text starts (left
    // where SQLite holds it, valid until the next step).
    std::vector<CKxDbRecordset::Cell> row;
    // Null for a cell that is not a text.
    std::vector<const char*> texts;
    // Cleared by Advance before each step, set by Decoded.
    bool decoded = false;

    const CKxDbRecordset::Cell& At(int column, const char*& text) const
    {
        // The row has no cells until Decoded has sized it, so the getters call Decoded first.
        if (column < 0 || static_cast<size_t>(column) >= row.size())
            throw wxString::Format("CKxDbRecordset::GetValue() - column %d does not exist", column);
        text = texts[static_cast<size_t>(column)];
        return row[static_cast<size_t>(column)];
    }
};

// m_keep holds the session while the reader lives, and m_session is taken from it, so m_keep has
// to be declared before m_session in the class.
CKxDbRowReader::CKxDbRowReader(CKxDbConnection* connection, const CString& sql)
    : m_keep(connection ? connection->GetConnection() : nullptr),
      m_session(m_keep.get()),
      m_sql(sql),
      m_cells(std::make_unique<Cells>())
{
    if (!m_session)
        throw L"KxDbCommand::ExecuteWithResult() - Ungültiges Statement\n\n" + m_sql + "\n\n" +
            ReportOf({NotOpenError()});
    m_session->ClearErrors();
    if (!m_session->Prepare(m_sql, &m_stmt))
        Fail();
    // Marks the statement as one of this opening of the session. With another serial the statement
    // is gone and must be neither stepped nor finalized.
    m_serial = m_session->Serial();
}

// Prepares nothing and only borrows the session, which must outlive the reader: the destructor
// asks it for its serial.
CKxDbRowReader::CKxDbRowReader(KxDbSession& session, const CString& sql)
    : m_session(&session),
      m_sql(sql),
      m_cells(std::make_unique<Cells>())
{
}

namespace {
wxString ErrorTexts(const KxDbSession& session)
{
    wxString text;
    // The line break goes before every text but the first, so none is left at the end.
    for (const KxDbError& e : session.Errors())
        text += (text.empty() ? "" : "\n") + e.description;
    return text;
}
} // namespace

// Answers null and sets the reason when the statement cannot be prepared; otherwise the reason is
// left as it was. The reader stands before the first row.
std::unique_ptr<CKxDbRowReader> CKxDbRowReader::Reading(KxDbSession& session, const wxString& jetSql, wxString& reason)
{
    std::unique_ptr<CKxDbRowReader> reader(new CKxDbRowReader(session, jetSql));
    session.ClearErrors();
    if (!session.Prepare(jetSql, &reader->m_stmt))
    {
        reason = ErrorTexts(session);
        return nullptr;
    }
    reader->m_serial = session.Serial();
    return reader;
}

// SQLite judges the prepared statement, so this can be asked before the first step. Without a
// statement the answer is false.
bool CKxDbRowReader::OnlyReads() const { return m_stmt && sqlite3_stmt_readonly(m_stmt); }

CKxDbRowReader::~CKxDbRowReader()
{
    // A statement of a session closed since was finalized by the close.
    if (m_stmt && m_session->Serial() == m_serial)
        sqlite3_finalize(m_stmt);
}

// Sets the reason only for Failed. Callers stop at Done: SQLite resets a finished statement by
// itself, and one more step would run the query from the start.
CKxDbRowReader::Step CKxDbRowReader::Advance(wxString& reason)
{
    if (!m_stmt || m_session->Serial() != m_serial)
    {
        reason = NotOpenError().description;
        return Step::Failed;
    }
    // The step invalidates the texts the cells point to, so the row is given up before it,
    // whatever the result.
    m_cells->decoded = false;
    // The error text read after a failed step must be this step's.
    DbLock lock(m_session->Handle());
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return Step::Row;
    if (rc == SQLITE_DONE)
        return Step::Done;
    // Errors left from earlier calls would otherwise be joined into this reason.
    m_session->ClearErrors();
    m_session->AddHandleError(rc);
    reason = ErrorTexts(*m_session);
    return Step::Failed;
}

// Advance for callers that expect an exception: false means the end of the rows, as a failure
// leaves through Fail.
bool CKxDbRowReader::Next()
{
    wxString reason;
    const Step step = Advance(reason);
    if (step == Step::Failed)
        Fail();
    return step == Step::Row;
}

int CKxDbRowReader::ColumnCount() const { return sqlite3_column_count(m_stmt); }

std::string CKxDbRowReader::ColumnName(int column) const
{
    const char* name = sqlite3_column_name(m_stmt, column);
    // SQLite answers null for a column that does not exist or when memory runs out; both give an
    // empty name.
    return name ? std::string(name) : std::string();
}

// To be asked before the value is read: a conversion by Integer, Number or Text can change what
// SQLite reports as the type. A BLOB counts as Text.
CKxDbRowReader::Kind CKxDbRowReader::KindOf(int column) const
{
    switch (sqlite3_column_type(m_stmt, column))
    {
    case SQLITE_NULL: return Kind::Null;
    case SQLITE_INTEGER: return Kind::Integer;
    case SQLITE_FLOAT: return Kind::Number;
    default: return Kind::Text;
    }
}

// SQLite converts other kinds, and NULL reads as 0; only KindOf tells a stored 0 from NULL. The
// same holds for Number.
int64_t CKxDbRowReader::Integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

double CKxDbRowReader::Number(int column) const { return sqlite3_column_double(m_stmt, column); }

// The view points into SQLite's memory and ends with the next step, so a caller that needs the
// text longer must copy it. NULL gives an empty view.
std::string_view CKxDbRowReader::Text(int column) const
{
    // The text first, then its length in bytes (as SQLite asks).
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    const int bytes = sqlite3_column_bytes(m_stmt, column);
    return text ? std::string_view(text, static_cast<size_t>(bytes)) : std::string_view();
}

// Decodes all columns at the first getter call for a row; further calls for that row return the
// same cells. The reader must stand on a row.
const CKxDbRowReader::Cells& CKxDbRowReader::Decoded() const
{
    Cells& cells = *m_cells;
    if (cells.decoded)
        return cells;
    // A statement of a session closed since was finalized by the close.
    if (!m_stmt || m_session->Serial() != m_serial)
        throw CString(NotOpenError().description);
    if (!cells.kindsRead)
    {
        // The kinds belong to the statement, not to the row, so they are found once and serve all
        // rows.
        cells.kinds = CKxDbRecordset::KindsOf(m_session->DateColumns(m_stmt));
        cells.kindsRead = true;
        cells.row.resize(cells.kinds.size());
        cells.texts.resize(cells.kinds.size());
    }
    // The row's values are read as one: each read of a value holds the
    // connection again, which is cheap while it is held already.
    DbLock lock(m_session->Handle());
    for (size_t c = 0; c < cells.kinds.size(); ++c)
    {
        // MakeCell sets the pointer for texts only; without this, a number would keep the pointer
        // of an earlier row's text.
        cells.texts[c] = nullptr;
        CKxDbRecordset::MakeCell(sqlite3_column_value(m_stmt, static_cast<int>(c)), cells.kinds[c], cells.row[c],
                                 cells.texts[c]);
    }
    // Set last, so that a row whose decoding was broken off by an exception is decoded again at
    // the next call.
    cells.decoded = true;
    return cells;
}

// Each value is the cell a recordset would hold (its text left in place),
// converted by the recordset's own conversion.
void CKxDbRowReader::FillValueString(int column, CString& value) const
{
    const char* text = nullptr;
    const CKxDbRecordset::Cell& cell = Decoded().At(column, text);
    // The cell's offset is 0, so the text's own start takes the place of the recordset's
    // m_text.data().
    CKxDbRecordset::ToString(cell, text, value);
}

void CKxDbRowReader::FillValueInt(int column, int& value, int nullValue) const
{
    const char* text = nullptr;
    const CKxDbRecordset::Cell& cell = Decoded().At(column, text);
    CKxDbRecordset::ToInt(cell, text, value, nullValue);
}

void CKxDbRowReader::FillValueLong(int column, long& value, long nullValue) const
{
    const char* text = nullptr;
    const CKxDbRecordset::Cell& cell = Decoded().At(column, text);
    CKxDbRecordset::ToLong(cell, text, value, nullValue);
}

void CKxDbRowReader::FillValueBool(int column, bool& value) const
{
    const char* text = nullptr;
    const CKxDbRecordset::Cell& cell = Decoded().At(column, text);
    CKxDbRecordset::ToBool(cell, text, value);
}

void CKxDbRowReader::FillValueDateTime(int column, COleDateTime& value) const
{
    const char* text = nullptr;
    const CKxDbRecordset::Cell& cell = Decoded().At(column, text);
    CKxDbRecordset::ToDateTime(cell, text, value);
}

void CKxDbRowReader::FillValueDouble(int column, double& value) const
{
    const char* text = nullptr;
    const CKxDbRecordset::Cell& cell = Decoded().At(column, text);
    CKxDbRecordset::ToDouble(cell, text, value);
}

// Does not return: the constructor and Next rely on the throw to end them. What is thrown is the
// message text itself, with the statement in it.
void CKxDbRowReader::Fail()
{
    CString failure = L"KxDbCommand::ExecuteWithResult() - Ungültiges Statement\n\n" + m_sql + "\n\n";
    CKxDbHelper::DescribeException(nullptr, m_keep, failure);
    throw failure;
}
