/*
 * Turns SQLite failures into reports laid out like those of ADO, and C++ values into literals for
 * SQL text. An error code becomes a KxDbError in MakeError, the connection's list of them becomes
 * text in ReportOf, and ShowReport puts that in a message box unless a quiet scope lives on the
 * thread. The formatting helpers share one convention: a chosen value of the caller's stands for
 * NULL and is written as the bare word.
 */
#include "core/db/KxDb.h"

#include "core/db/KxDbShared.h"
#include "platform/Seams.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>

using namespace KxDbShared;

namespace {
const char* SqlStateOf(int code)
{
    // The low byte is the primary code, and extended codes add detail above it: a unique
    // violation, 2067 or 0x813, becomes 0x13 = 19, SQLITE_CONSTRAINT, and so "23000".
    switch (code & 0xFF)
    {
    case SQLITE_ERROR: return "42000";
    case SQLITE_CONSTRAINT: return "23000";
    case SQLITE_CANTOPEN: return "08001";
    case SQLITE_NOTADB: return "08004";
    case SQLITE_CORRUPT: return "08004";
    case SQLITE_READONLY: return "25006";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "HYT00";
    case SQLITE_MISMATCH: return "22005";
    case SQLITE_TOOBIG: return "22001";
    default: return "HY000";
    }
}

// Failures of this thread are reported by the caller while a quiet scope
// lives (CKxDbQuietScope).
thread_local int t_quiet = 0;
} // namespace

CString KxDbShared::ReportOf(const std::vector<KxDbError>& errors)
{
    CString text = "*** ADO ERROR CONDITION ***\n";
    for (const KxDbError& e : errors)
    {
        // The number is printed in hexadecimal and the native error below in decimal, so a unique
        // violation shows as 813 and 19.
        text += wxString::Format("\tNumber %lx\n", static_cast<unsigned long>(e.number));
        text += "\t\tDescription = " + e.description + "\n";
        text += "\t\tSource      = " + e.source + "\n";
        text += "\t\tHelpFile    = " + e.helpFile + "\n";
        text += wxString::Format("\t\tHelpContext = %ld\n", e.helpContext);
        text += wxString::Format("\t\tNativeError = %ld\n", e.nativeError);
        text += "\t\tSQLState    = " + e.sqlState + "\n";
    }
    return text;
}

void KxDbShared::ShowReport(const CString& text)
{
    // The counter belongs to the thread, so a quiet scope on one thread does not silence the
    // reports of another.
    if (t_quiet == 0)
        KxMessageBox(text, MB_OK);
}

KxDbError KxDbShared::MakeError(int code, const wxString& description, const wxString& source)
{
    KxDbError e;
    // The full extended code is kept here, while nativeError holds the primary one, so a caller
    // can test either.
    e.number = code;
    e.description = description;
    e.source = source.empty() ? wxString("SQLite") : source;
    e.nativeError = code & 0xFF;
    e.sqlState = SqlStateOf(code);
    return e;
}

KxDbError KxDbShared::NotOpenError()
{
    return MakeError(SQLITE_MISUSE, "The database connection is not open.", "Quillaven");
}

CString CKxDbHelper::FormatString(const CString& text, bool nullIfEmpty)
{
    // The bare word is returned before the quoting starts; in quotes it would be a text of four
    // letters. Without nullIfEmpty an empty text becomes ''.
    if (text.empty() && nullIfEmpty)
        return "NULL";
    CString out;
    out.reserve(text.length() + 2);
    out += '\'';
    for (wxUniChar c : text)
    {
        // A quote inside the text is doubled, or it would end the literal early: O'Hare becomes
        // 'O''Hare'.
        if (c == '\'')
            out += '\'';
        out += c;
    }
    out += '\'';
    return out;
}

CString CKxDbHelper::Format(const COleDateTime& value, bool nullAllowed)
{
    if (value.GetStatus() != COleDateTime::valid)
    {
        if (nullAllowed)
            return "NULL";
        // What is thrown is a CString by value, which a handler for std::exception does not catch.
        throw CString("CKxDbHelper::Format() - NULL is not allowed");
    }
    char buffer[48];
    // A Jet date literal has the month first whatever the user's locale: 15 March 2024, 08:05
    // becomes #03/15/2024 08:05:00#.
    std::snprintf(buffer, sizeof buffer, "#%02d/%02d/%04d %02d:%02d:%02d#", value.GetMonth(), value.GetDay(),
                  value.GetYear(), value.GetHour(), value.GetMinute(), value.GetSecond());
    return buffer;
}

CString CKxDbHelper::FormatInt(int value, int nullValue) { return FormatLong(value, nullValue); }

CString CKxDbHelper::FormatLong(long value, long nullValue)
{
    if (value == nullValue)
        return "NULL";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%ld", value);
    return buffer;
}

CString CKxDbHelper::FormatDouble(double value, int nullValue)
{
    if (std::fabs(std::fabs(value) - std::fabs(static_cast<double>(nullValue))) < 1e-8)
        return "NULL";
    // Room for the largest double: %f writes it with 309 digits before the point and six after.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return buffer;
}

CString CKxDbHelper::FormatIntCondition(int value, int nullValue)
{
    // The operator is part of the answer because in SQL "= NULL" is not true for any row. Put
    // straight after a column name, the result reads "Id IS NULL" or "Id=5".
    if (value == nullValue)
        return " IS NULL";
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "=%d", value);
    return buffer;
}

void CKxDbHelper::AppendAdoErrors(const KxDbConnectionRef& connection, CString& text)
{
    // Without a connection there is no error list, and the text stays as it was.
    if (!connection)
        return;
    try
    {
        text += ReportOf(connection->Errors());
    }
    catch (const std::exception&)
    {
        text += "*** UNABLE TO LOG ADO ERROR *** (MFC Exception was raised while logging exception)\n";
    }
    catch (...)
    {
        text += "*** UNABLE TO LOG ADO ERROR *** (Unknown Exception was raised while logging exception)\n";
    }
}

void CKxDbHelper::DescribeException(const std::exception*, const KxDbConnectionRef& connection, CString& text)
{
    // The exception itself is not looked at: the report comes from the errors the connection has
    // collected, so they must not be cleared before this runs.
    try
    {
        AppendAdoErrors(connection, text);
    }
    catch (...)
    {
        text += "*** UNABLE TO LOG ADO ERROR *** (Unknown Exception was raised while logging exception)\n";
    }
}

void CKxDbHelper::DescribeUnknownException(const KxDbConnectionRef& connection, CString& text)
{
    try
    {
        AppendAdoErrors(connection, text);
    }
    catch (...)
    {
        text += "*** Unhandled Exception in Exception Handler ***\n";
    }
}

void CKxDbHelper::ShowException(const std::exception* e, const KxDbConnectionRef& connection)
{
    CString text;
    DescribeException(e, connection, text);
    ShowReport(text);
}

void CKxDbHelper::ShowUnknownException(const KxDbConnectionRef& connection)
{
    CString text;
    DescribeUnknownException(connection, text);
    ShowReport(text);
}

// Counting instead of setting a flag lets scopes nest: reports come back when the outermost one
// ends. A scope must end on the thread it began on, as the counter is that thread's.
CKxDbQuietScope::CKxDbQuietScope() { ++t_quiet; }

CKxDbQuietScope::~CKxDbQuietScope() { --t_quiet; }
