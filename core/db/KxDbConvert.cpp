/*
 * Converts a COleVariant into the C++ type the caller wants, choosing by the variant's type tag. A
 * tag that a converter does not list throws a CString naming the wanted type, and the caller's
 * variable then keeps its old value. Nulls differ by target: text is cleared, integers take the
 * caller's nullValue, dates become the null date, doubles become 0, while characters and booleans
 * throw. ToInt and ToLong share ToIntegral, which passes floating values through NudgeToInteger.
 */
#include "core/db/KxDb.h"

#include "core/db/KxDbShared.h"
#include "platform/Seams.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {
const wchar_t* const kNotString = L"CKxDbRecordset::FillValue() - Datentyp ist kein CString";
const wchar_t* const kNotChar = L"CKxDbRecordset::FillValue() - Datentyp ist kein TCHAR";
const wchar_t* const kNotInteger = L"CKxDbRecordset::FillValue() - Datentyp ist kein Integer";
const wchar_t* const kNotBoolean = L"CKxDbRecordset::FillValue() - Datentyp ist kein Boolean";
const wchar_t* const kNotDateTime = L"CKxDbRecordset::FillValue() - Datentyp ist kein DateTime";
const wchar_t* const kNotDouble = L"CKxDbRecordset::FillValue() - Datentyp ist kein Double";

// Casting a double outside the 64-bit range is undefined, so the caller has to check the range
// first, as NudgeToInteger does.
int64_t CheckedTruncate(double d) { return static_cast<int64_t>(d); }

// Nudged and truncated: +-0.000001 toward the larger magnitude, then cut.
bool NudgeToInteger(double value, double low, double high, int64_t& out)
{
    // NaN must go here: it compares false with both limits and would pass the range test below.
    if (!std::isfinite(value))
        return false;
    // Makes up for binary rounding: 0.29 * 100 is stored slightly below 29 and would be cut to 28,
    // but with the nudge gives 29. A real fraction is still cut, so 2.5 gives 2.
    if (value > 0)
        value += 0.000001;
    else if (value < 0)
        value -= 0.000001;
    // Cut before the range test, so 2147483647.5 still fits an int as 2147483647.
    value = std::trunc(value);
    // The largest 64-bit integer reads as 2^63, which passes "> high" when
    // high is that same integer rounded; it does not fit.
    if (value < low || value > high || value >= 0x1p63)
        return false;
    out = CheckedTruncate(value);
    return true;
}
} // namespace

namespace KxDbConvert {
void ToString(const COleVariant& v, CString& value)
{
    char buffer[64];
    switch (v.vt)
    {
    case VT_EMPTY:
    case VT_NULL: value.clear(); return;
    case VT_I2:
        std::snprintf(buffer, sizeof buffer, "%hd", v.iVal);
        value = buffer;
        return;
    case VT_I4:
        std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(v.lVal));
        value = buffer;
        return;
    // Floating values come out in exponent form with six decimals: 1234.5 reads 1.234500e+03.
    case VT_R4:
        std::snprintf(buffer, sizeof buffer, "%e", static_cast<double>(v.fltVal));
        value = buffer;
        return;
    case VT_R8:
        std::snprintf(buffer, sizeof buffer, "%e", v.dblVal);
        value = buffer;
        return;
    // The amount is an integer count of ten-thousandths: -12500 splits into 1 and 2500, and with
    // the sign and the trimmed zeros reads -1.25 where the separator is a point.
    case VT_CY:
    {
        // The amount in the user's number format: up to four decimals,
        // without trailing zeros.
        const int64_t scaled = v.llVal;
        // Negated as unsigned, because the smallest 64-bit value has no positive signed
        // counterpart.
        const uint64_t magnitude = scaled < 0 ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
        // The sign is printed apart from the number; otherwise -5000 would lose it, as its whole
        // part is 0.
        std::snprintf(buffer, sizeof buffer, "%s%llu", scaled < 0 ? "-" : "",
                      static_cast<unsigned long long>(magnitude / 10000));
        CString text = buffer;
        unsigned fraction = static_cast<unsigned>(magnitude % 10000);
        if (fraction)
        {
            // Padded to four digits so that leading zeros count: 500 becomes 0500, then 05 after
            // trimming.
            std::snprintf(buffer, sizeof buffer, "%04u", fraction);
            std::string digits = buffer;
            while (!digits.empty() && digits.back() == '0')
                digits.pop_back();
            text += KxGetLocale().decimalSep + wxString(digits);
        }
        value = text;
        return;
    }
    case VT_DATE: value = COleDateTime(v.date).Format("%m %d %y"); return;
    case VT_BSTR: value = v.strVal; return;
    default: throw CString(kNotString);
    }
}

// Accepts only a string of exactly one character; an empty one throws like a longer one.
void ToChar(const COleVariant& v, wchar_t& value)
{
    if (v.vt != VT_BSTR || v.strVal.length() != 1)
        throw CString(kNotChar);
    value = static_cast<wchar_t>(v.strVal[0].GetValue());
}

namespace {
// Accepts null, both integer tags and both floating tags. VT_EMPTY throws here, although ToString
// takes it as empty text.
template <typename T>
void ToIntegral(const COleVariant& v, T& value, T nullValue)
{
    int64_t out = 0;
    switch (v.vt)
    {
    case VT_NULL: value = nullValue; return;
    case VT_I2: value = v.iVal; return;
    case VT_I4: value = static_cast<T>(v.lVal); return;
    case VT_R4:
    case VT_R8:
    {
        const double d = v.vt == VT_R4 ? static_cast<double>(v.fltVal) : v.dblVal;
        if (!NudgeToInteger(d, static_cast<double>(std::numeric_limits<T>::min()),
                            static_cast<double>(std::numeric_limits<T>::max()), out))
            throw CString(kNotInteger);
        value = static_cast<T>(out);
        return;
    }
    default: throw CString(kNotInteger);
    }
}
} // namespace

void ToInt(const COleVariant& v, int& value, int nullValue) { ToIntegral<int>(v, value, nullValue); }
void ToLong(const COleVariant& v, long& value, long nullValue) { ToIntegral<long>(v, value, nullValue); }

// Only 1 is true; 0, 2 and -1 all give false.
void ToBool(const COleVariant& v, bool& value)
{
    switch (v.vt)
    {
    case VT_I2: value = v.iVal == 1; return;
    case VT_I4: value = v.lVal == 1; return;
    default: throw CString(kNotBoolean);
    }
}

void ToDateTime(const COleVariant& v, COleDateTime& value)
{
    switch (v.vt)
    {
    case VT_NULL: value = COleDateTime::Null(); return;
    case VT_DATE: value = COleDateTime(v.date); return;
    default: throw CString(kNotDateTime);
    }
}

void ToDouble(const COleVariant& v, double& value)
{
    switch (v.vt)
    {
    // A null cannot be told from a stored zero afterwards. Integer variants are not widened but
    // throw.
    case VT_NULL: value = 0.0; return;
    case VT_R4: value = v.fltVal; return;
    case VT_R8: value = v.dblVal; return;
    default: throw CString(kNotDouble);
    }
}
} // namespace KxDbConvert
