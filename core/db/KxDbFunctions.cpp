/*
 * Gives SQLite the functions and the collation that SQL written for Jet expects: date parts,
 * whole-number division and remainder, a LIKE of its own, and a byte-comparable sort key for
 * texts. SQLite calls each function once per evaluated row with its arguments as sqlite3_value and
 * takes the answer through the context, so errors are set there and not thrown.
 * KxDbRegisterFunctions ties them to one connection. It has to run on each connection before a
 * statement there names them or touches a column declared with the collation.
 */
#include "core/db/KxDb.h"

#include "core/db/KxDbShared.h"
#include "core/db/KxJetSql.h"
#include "core/text/KxFold.h"

#include <sqlite3.h>

#include <cmath>
#include <string>
#include <string_view>

using namespace KxDbShared;

namespace {
// Jet rounds the operands of \ and MOD to whole numbers (half to even).
bool JetOperand(sqlite3_value* v, int64_t& out)
{
    // The numeric type also turns a text that looks like a number into one, so '7' counts as 7,
    // while 'abc' stays a text and ends in the default branch as a type mismatch.
    switch (sqlite3_value_numeric_type(v))
    {
    case SQLITE_INTEGER: out = sqlite3_value_int64(v); return true;
    case SQLITE_FLOAT:
    {
        const double d = std::nearbyint(sqlite3_value_double(v));
        // The bound lies just under 2^63 (about 9.223e18), because casting a double beyond the
        // range of int64_t is undefined.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
            return false;
        out = static_cast<int64_t>(d);
        return true;
    }
    default: return false;
    }
}

void JetIntegerOp(sqlite3_context* ctx, int, sqlite3_value** argv, bool mod)
{
    // NULL is tested before the operands are converted, since JetOperand would refuse it and turn
    // an unknown value into an error.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
    {
        sqlite3_result_null(ctx);
        return;
    }
    int64_t a;
    int64_t b;
    if (!JetOperand(argv[0], a) || !JetOperand(argv[1], b))
    {
        sqlite3_result_error(ctx, "Data type mismatch in criteria expression.", -1);
        return;
    }
    if (b == 0)
    {
        sqlite3_result_error(ctx, "Division by zero", -1);
        return;
    }
    if (b == -1)
    {
        sqlite3_result_int64(ctx, mod ? 0 : -a);
        return;
    }
    sqlite3_result_int64(ctx, mod ? a % b : a / b);
}

void IntDivFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) { JetIntegerOp(ctx, argc, argv, false); }
void ModFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) { JetIntegerOp(ctx, argc, argv, true); }

// YEAR, MONTH, DAY of a stored date (ISO text) or an automation date number.
void DatePartFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // The part wanted travels in the user data pointer itself, as a number and not an address: 0
    // year, 1 month, 2 day, as set in KxDbRegisterFunctions.
    const int part = static_cast<int>(reinterpret_cast<intptr_t>(sqlite3_user_data(ctx)));
    int y = 0;
    int m = 0;
    int d = 0;
    switch (sqlite3_value_type(argv[0]))
    {
    case SQLITE_NULL: sqlite3_result_null(ctx); return;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
    {
        COleDateTime dt(sqlite3_value_double(argv[0]));
        if (!dt.IsValid() || dt.GetYear() < 0)
        {
            sqlite3_result_null(ctx);
            return;
        }
        y = dt.GetYear();
        m = dt.GetMonth();
        d = dt.GetDay();
        break;
    }
    default:
    {
        const char* s = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        const int n = sqlite3_value_bytes(argv[0]);
        double date;
        // A text of 19 bytes or more is checked as date and time, a shorter one by its first 10
        // bytes only. What does not parse gives NULL, so one odd value does not stop the whole
        // query.
        if (!s || n < 10 || !ParseIsoDate(s, n >= 19 ? 19 : 10, date))
        {
            sqlite3_result_null(ctx);
            return;
        }
        // The digits can be read from fixed places because ParseIsoDate has accepted them:
        // "2024-03-15" gives 2000 + 0 + 20 + 4, then 3, then 15.
        y = (s[0] - '0') * 1000 + (s[1] - '0') * 100 + (s[2] - '0') * 10 + (s[3] - '0');
        m = (s[5] - '0') * 10 + (s[6] - '0');
        d = (s[8] - '0') * 10 + (s[9] - '0');
        break;
    }
    }
    sqlite3_result_int(ctx, part == 0 ? y : part == 1 ? m : d);
}

// X LIKE pattern [ESCAPE e]: SQLite calls like(pattern, X [, e]).
void LikeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
    {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
        {
            sqlite3_result_null(ctx);
            return;
        }
    }
    const char* pattern = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int patternBytes = sqlite3_value_bytes(argv[0]);
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    const int textBytes = sqlite3_value_bytes(argv[1]);
    // Zero stands for no escape character and stays so in the form with two arguments.
    char32_t escape = 0;
    if (argc == 3)
    {
        const wxString e = Utf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[2])));
        // Counted in characters and not in bytes, so a single accented letter is accepted as the
        // escape.
        if (e.length() != 1)
        {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = static_cast<char32_t>(e[0].GetValue());
    }
    if (!pattern || !text)
    {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx,
                       KxLikeUtf8(std::string_view(pattern, patternBytes), std::string_view(text, textBytes), escape));
}

int NoCaseCollation(void*, int n1, const void* s1, int n2, const void* s2)
{
    // SQLite passes lengths and no closing zero, so the texts must go on as views with their
    // sizes.
    return KxCompareNoCaseUtf8(std::string_view(static_cast<const char*>(s1), n1),
                               std::string_view(static_cast<const char*>(s2), n2));
}
} // namespace

// The sort key of a text (KxSortKeyUtf8): sorted as bytes, it orders as the
// collation. NULL, numbers and blobs stay themselves, so they keep their
// places before and after the texts.
void SortKeyFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT)
    {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int bytes = sqlite3_value_bytes(argv[0]);
    // The buffer is kept per thread to save an allocation per row. The next call overwrites it,
    // which is why the result is handed over as SQLITE_TRANSIENT: SQLite then makes its own copy.
    thread_local std::string key;
    KxSortKeyUtf8(std::string_view(text ? text : "", text ? static_cast<size_t>(bytes) : 0), key);
    sqlite3_result_text(ctx, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

void KxDbRegisterFunctions(sqlite3* db)
{
    // Deterministic lets SQLite evaluate a call with constant arguments once per statement. It
    // holds only while a function's answer depends on nothing but its arguments.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "YEAR", 1, flags, reinterpret_cast<void*>(intptr_t{0}), DatePartFunction, nullptr,
                            nullptr);
    sqlite3_create_function(db, "MONTH", 1, flags, reinterpret_cast<void*>(intptr_t{1}), DatePartFunction, nullptr,
                            nullptr);
    sqlite3_create_function(db, "DAY", 1, flags, reinterpret_cast<void*>(intptr_t{2}), DatePartFunction, nullptr,
                            nullptr);
    sqlite3_create_function(db, "JET_IDIV", 2, flags, nullptr, IntDivFunction, nullptr, nullptr);
    sqlite3_create_function(db, "JET_MOD", 2, flags, nullptr, ModFunction, nullptr, nullptr);
    // Registering under the name "like" replaces the built-in operator. Each argument count is a
    // function of its own, so without the second call LIKE with ESCAPE would still run SQLite's
    // version.
    sqlite3_create_function(db, "like", 2, flags, nullptr, LikeFunction, nullptr, nullptr);
    sqlite3_create_function(db, "like", 3, flags, nullptr, LikeFunction, nullptr, nullptr);
    // CKxDbOrderKeys::WithSortKeys writes this name into ORDER BY texts, so the two must be
    // changed together.
    sqlite3_create_function(db, "KX_SORTKEY", 1, flags, nullptr, SortKeyFunction, nullptr, nullptr);
    sqlite3_create_collation_v2(db, kKxNoCaseCollation, SQLITE_UTF8, nullptr, NoCaseCollation, nullptr);
}
