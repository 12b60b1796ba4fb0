/*
 * Manages the session behind a connection: finds the database path in a connection string, opens
 * and closes the session, and reads transaction state and change counters from its SQLite handle.
 * Open closes the old session first and keeps the new one only once it is open, so a failed Open
 * leaves the connection closed. KxDbQuoteValue writes values in the form GetDataSource reads back.
 * The two state queries accept a null or closed connection and then answer false or an unset mark.
 */
#include "core/db/KxDb.h"

#include "core/db/KxDbOpen.h"
#include "core/db/KxDbShared.h"

#include <sqlite3.h>
#include <wx/wxcrt.h>

using namespace KxDbShared;

CKxDbConnection::~CKxDbConnection() { Close(); }

// Returns the value of the first "data source" key in any case, or an empty string when there is
// none. In Provider=x;Data Source="a;b.db" the key is found at 11, the character before it is a
// semicolon and the one at 22 is the equals sign, so the quoted part gives a;b.db.
wxString CKxDbConnection::GetDataSource(const wxString& connectionString)
{
    // Used only to find the key; the value is cut from the original string, so a path keeps its
    // case.
    const wxString lower = connectionString.Lower();
    size_t pos = 0;
    while ((pos = lower.find("data source", pos)) != wxString::npos)
    {
        // Only at the start of a key.
        size_t before = pos;
        while (before > 0 && (lower[before - 1] == ' ' || lower[before - 1] == '\t'))
            --before;
        size_t after = pos + 11;
        while (after < lower.length() && (lower[after] == ' ' || lower[after] == '\t'))
            ++after;
        // Rejects a match that is only the tail of a longer key, such as "my data source=", or
        // that no equals sign follows.
        if ((before == 0 || lower[before - 1] == ';') && after < lower.length() && lower[after] == '=')
        {
            size_t start = after + 1;
            while (start < connectionString.length() &&
                   (connectionString[start] == ' ' || connectionString[start] == '\t'))
                ++start;
            if (start < connectionString.length() &&
                (connectionString[start] == '"' || connectionString[start] == '\''))
            {
                // Up to the closing quote; a doubled quote stands for one.
                const wxUniChar quote = connectionString[start];
                wxString value;
                for (size_t i = start + 1; i < connectionString.length(); ++i)
                {
                    // A doubled quote adds one quote, and i++ with the loop's own step passes
                    // both. Without a closing quote the value runs to the end of the string.
                    if (connectionString[i] != quote)
                        value += connectionString[i];
                    else if (i + 1 < connectionString.length() && connectionString[i + 1] == quote)
                        value += connectionString[i++];
                    else
                        break;
                }
                return value;
            }
            // An unquoted value ends at the next semicolon or at the end of the string, and loses
            // its outer blanks; only quotes preserve them.
            const size_t end = connectionString.find(';', start);
            wxString value = connectionString.substr(start, end == wxString::npos ? wxString::npos : end - start);
            value.Trim(true);
            return value;
        }
        // Steps past the rejected match; otherwise find would return the same position forever.
        pos += 11;
    }
    return wxString();
}

// Quotes a value only where GetDataSource would misread it bare, or where it is empty: a"b becomes
// "a""b". The empty test comes first because value[0] and Last() need at least one character.
wxString KxDbQuoteValue(const wxString& value)
{
    const bool plain = !value.empty() && value.find_first_of(";\"'") == wxString::npos && !wxIsspace(value[0]) &&
                       !wxIsspace(value.Last());
    if (plain)
        return value;
    wxString quoted = value;
    quoted.Replace("\"", "\"\"");
    return "\"" + quoted + "\"";
}

bool CKxDbConnection::Open(const CString& connectionString, CString& errorText)
{
    errorText.clear();
    Close();
    auto session = std::make_shared<KxDbSession>();
    if (!session->Open(GetDataSource(connectionString)))
    {
        // The errors are read from the local session, since m_session is still empty at this
        // point.
        CKxDbHelper::DescribeException(nullptr, session, errorText);
        return false;
    }
    m_session = std::move(session);
    return true;
}

bool KxDbOpenUntouched(CKxDbConnection& connection, const CString& connectionString, CString& errorText)
{
    t_openUntouched = true;
    const bool open = connection.Open(connectionString, errorText);
    t_openUntouched = false;
    return open;
}

bool CKxDbConnection::OpenDsn(const CString& dsn, const CString& user, const CString& password, CString& errorText)
{
    return Open(wxString::Format("DSN=%s;UID=%s;PWD=%s;", dsn, user, password), errorText);
}

// Closes the session explicitly before letting go of it, because others may still hold a shared
// reference that would keep it alive. A second call does nothing.
void CKxDbConnection::Close()
{
    if (m_session)
    {
        m_session->Close();
        m_session.reset();
    }
}

bool KxDbInTransaction(CKxDbConnection* connection)
{
    const KxDbConnectionRef session = connection ? connection->GetConnection() : KxDbConnectionRef();
    sqlite3* db = session ? session->Handle() : nullptr;
    // SQLite turns autocommit off from BEGIN until COMMIT or ROLLBACK.
    return db && !sqlite3_get_autocommit(db);
}

// Combines two counters: data_version moves when another connection commits, total_changes when
// this one changes rows. Both have meaning only within one SQLite connection, so the session's
// serial goes with them. Inside a transaction the mark stays unset.
KxDbChangeMark KxDbCurrentMark(CKxDbConnection* connection)
{
    KxDbChangeMark mark;
    const KxDbConnectionRef session = connection ? connection->GetConnection() : KxDbConnectionRef();
    sqlite3* db = session ? session->Handle() : nullptr;
    if (!db || !sqlite3_get_autocommit(db))
        return mark;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
    {
        mark.serial = session->Serial();
        mark.dataVersion = sqlite3_column_int64(stmt, 0);
        mark.changes = sqlite3_total_changes64(db);
    }
    // Also reached when preparing failed; finalizing a null statement is a no-op.
    sqlite3_finalize(stmt);
    return mark;
}
