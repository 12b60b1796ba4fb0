#include "core/db/KxDb.h"

#include "core/db/KxDbShared.h"
#include "bridge/KxUtf8.h"

#include <sqlite3.h>

using namespace KxDbShared;

CKxDbPreparedCommand::CKxDbPreparedCommand(CKxDbConnection* connection, const CString& sql)
    : m_connection(connection),
      m_sql(sql)
{
}

CKxDbPreparedCommand::~CKxDbPreparedCommand()
{
    m_result.reset();
    // A statement of a connection closed since was finalized by the close.
    if (m_stmt && m_session && m_session->Serial() == m_serial)
        sqlite3_finalize(m_stmt);
}

bool CKxDbPreparedCommand::Ready()
{
    if (m_stmt)
    {
        // A statement of a connection closed since is of no use any more
        // (and was finalized by the close).
        if (m_session && m_session->Serial() == m_serial)
            return true;
        m_stmt = nullptr;
    }
    m_session = m_connection ? m_connection->GetConnection() : nullptr;
    if (!m_session || !m_session->Handle())
    {
        if (m_failure.empty())
            m_failure.push_back(NotOpenError());
        return false;
    }
    m_session->ClearErrors();
    if (!m_session->Prepare(m_sql, &m_stmt))
    {
        if (m_failure.empty())
            m_failure = m_session->Errors();
        return false;
    }
    m_serial = m_session->Serial();
    return true;
}

void CKxDbPreparedCommand::Check(int rc)
{
    if (rc == SQLITE_OK || !m_failure.empty())
        return;
    if (rc == SQLITE_RANGE)
        m_failure.push_back(MakeError(rc, "The statement has no value mark of this number.", "Quillaven"));
    else
        m_failure.push_back(MakeError(rc, Utf8(sqlite3_errstr(rc)), wxString()));
}

void CKxDbPreparedCommand::BindNull(int index)
{
    if (Ready())
        Check(sqlite3_bind_null(m_stmt, index));
}

void CKxDbPreparedCommand::BindInt(int index, int value, int nullValue) { BindLong(index, value, nullValue); }

void CKxDbPreparedCommand::BindLong(int index, long value, long nullValue)
{
    if (!Ready())
        return;
    Check(value == nullValue ? sqlite3_bind_null(m_stmt, index) : sqlite3_bind_int64(m_stmt, index, value));
}

void CKxDbPreparedCommand::BindLong(int index, long value)
{
    if (Ready())
        Check(sqlite3_bind_int64(m_stmt, index, value));
}

void CKxDbPreparedCommand::BindBool(int index, bool value)
{
    if (Ready())
        Check(sqlite3_bind_int(m_stmt, index, value ? 1 : 0));
}

void CKxDbPreparedCommand::BindDouble(int index, double value)
{
    if (Ready())
        Check(sqlite3_bind_double(m_stmt, index, value));
}

namespace {
// Texts from this length on are converted into a buffer of their own that
// SQLite takes over, instead of the command's scratch buffer that SQLite
// copies: a long text (a note of many megabytes) is held once in UTF-8, not
// twice, and the scratch buffer does not keep its size afterwards.
constexpr size_t kOwnBufferFrom = 64 * 1024;

// The length of the text in UTF-8 as the logbook stores it, from position
// from on (what lies before is ASCII).
size_t Utf8Length(const wchar_t* wide, size_t n, size_t from)
{
    return from + KxUtf8::EncodedLength(wide + from, n - from, KxUtf8::kKeep);
}

// The characters from position i on as UTF-8 at out (room measured by
// Utf8Length).
void PutUtf8(const wchar_t* wide, size_t n, size_t i, char* out) { KxUtf8::Put(wide + i, n - i, KxUtf8::kKeep, out); }
} // namespace

void CKxDbPreparedCommand::BindString(int index, const CString& text, bool nullIfEmpty)
{
    if (!Ready())
        return;
    if (text.empty() && nullIfEmpty)
    {
        Check(sqlite3_bind_null(m_stmt, index));
        return;
    }
    const size_t n = text.length();
    const wchar_t* wide = text.wc_str();
    if (n >= kOwnBufferFrom)
    {
        // Measured first, converted into a buffer SQLite frees when the
        // value is bound again or the statement ends (also when the bind
        // fails).
        const size_t length = Utf8Length(wide, n, 0);
        char* own = static_cast<char*>(sqlite3_malloc64(length + 1));
        if (!own)
        {
            Check(SQLITE_NOMEM);
            return;
        }
        PutUtf8(wide, n, 0, own);
        own[length] = '\0';
        Check(sqlite3_bind_text64(m_stmt, index, own, length, sqlite3_free, SQLITE_UTF8));
        return;
    }
    // Plain ASCII (most texts) needs no conversion.
    m_scratch.resize(n);
    size_t i = 0;
    for (; i < n && static_cast<unsigned long>(wide[i]) < 0x80; ++i)
        m_scratch[i] = static_cast<char>(wide[i]);
    // The rest in UTF-8 in the same buffer, measured first.
    const size_t length = Utf8Length(wide, n, i);
    m_scratch.resize(length);
    PutUtf8(wide, n, i, m_scratch.data() + i);
    Check(sqlite3_bind_text(m_stmt, index, m_scratch.data(), static_cast<int>(length), SQLITE_TRANSIENT));
}

void CKxDbPreparedCommand::ClearBindings()
{
    if (m_stmt && m_session && m_session->Serial() == m_serial)
        sqlite3_clear_bindings(m_stmt);
}

void CKxDbPreparedCommand::BindDate(int index, const COleDateTime& value, bool nullAllowed)
{
    if (value.GetStatus() != COleDateTime::valid)
    {
        if (!nullAllowed)
            throw CString("CKxDbHelper::Format() - NULL is not allowed");
        BindNull(index);
        return;
    }
    if (!Ready())
        return;
    // The text the literal's reader gives for this value (it takes years
    // from 100 on), so that a bound date and a literal are stored alike.
    SYSTEMTIME st{};
    value.GetAsSystemTime(st);
    const int year = st.wYear;
    if (year < 100 || year > 9999)
    {
        if (m_failure.empty())
            m_failure.push_back(
                MakeError(SQLITE_MISMATCH, wxString::Format("The date cannot be stored: year %d", year), "Quillaven"));
        return;
    }
    char iso[19];
    const auto put = [&iso](int at, int number, int digits) {
        for (int i = digits - 1; i >= 0; --i, number /= 10)
            iso[at + i] = static_cast<char>('0' + number % 10);
    };
    put(0, year, 4);
    iso[4] = '-';
    put(5, st.wMonth, 2);
    iso[7] = '-';
    put(8, st.wDay, 2);
    iso[10] = ' ';
    put(11, st.wHour, 2);
    iso[13] = ':';
    put(14, st.wMinute, 2);
    iso[16] = ':';
    put(17, st.wSecond, 2);
    Check(sqlite3_bind_text(m_stmt, index, iso, sizeof iso, SQLITE_TRANSIENT));
}

bool CKxDbPreparedCommand::Run(CKxDbRecordset* into)
{
    if (!Ready() || !m_failure.empty())
    {
        if (m_session)
        {
            m_session->ClearErrors();
            for (const KxDbError& e : m_failure)
                m_session->AddError(static_cast<int>(e.number), e.description, e.source);
        }
        return false;
    }
    m_session->ClearErrors();
    const bool ok = m_session->Step(m_stmt, into);
    sqlite3_reset(m_stmt);
    return ok;
}

bool CKxDbPreparedCommand::Execute()
{
    m_result.reset();
    const bool ok = Run(nullptr);
    if (!ok)
    {
        if (m_session)
            CKxDbHelper::ShowException(nullptr, m_session);
        else
            ShowReport(ReportOf(m_failure));
    }
    // A failed preparation or binding is reported once; the next run tries
    // with what is bound then.
    m_failure.clear();
    return ok;
}

CKxDbRecordset* CKxDbPreparedCommand::ExecuteWithResult()
{
    // The recordset of the last run takes the new rows: its memory and its
    // column kinds serve again.
    std::unique_ptr<CKxDbRecordset> result = std::move(m_result);
    if (result && m_stmt && result->m_columns == sqlite3_column_count(m_stmt))
        result->Rewind();
    else
        result.reset(new CKxDbRecordset);
    if (!Run(result.get()))
    {
        CString failure = L"KxDbCommand::ExecuteWithResult() - Ungültiges Statement\n\n";
        failure += m_sql + "\n\n";
        if (m_session)
            CKxDbHelper::DescribeException(nullptr, m_session, failure);
        else
            failure += ReportOf(m_failure);
        m_failure.clear();
        throw failure;
    }
    m_result = std::move(result);
    return m_result.get();
}
