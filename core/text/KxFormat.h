// Text of numbers, money, dates, times, durations and coordinates, and back.
//
// Two kinds of text come out of here:
// - texts for files (IntToText, DoubleToText, FormatIsoUtc, FormatIsoDateTime,
//   FormatTime, FormatMonthYear, FormatDate with an explicit pattern): fixed
//   patterns, always "." as decimal point;
// - texts for display and input (FormatNumber, FormatFixedPoint, FormatMinutes
//   in decimal form, FormatDate with an empty pattern, the coordinate texts):
//   they follow the user's locale, read anew at every call through the locale
//   seam.
// The process locale is never changed; fixed-point conversions always write
// "." and the readers always read ".".
#pragma once

#include "platform/OleDateTime.h"
#include "platform/Types.h"

// A text of ASCII bytes, widened as they are (no conversion through the C
// library: the hot paths of loads and exports make many short texts).
CString KxAsciiText(const char* text, size_t length);

// Index of the first character at or after start that is (not) one of set;
// -1 when there is none.
int FindFirstOf(const CString& text, const CString& set, int start = 0);
int FindFirstNotOf(const CString& text, const CString& set, int start = 0);

// The user's short-date pattern with a four-digit year and without quotes;
// empty when the locale gives none.
CString GetShortDatePattern();
// The user's decimal separator; "." unless the locale's is one character.
wchar_t GetDecimalSeparator();
// The user's thousands separator (no-break spaces become blanks); may be empty.
CString GetThousandSeparator();

// value with the given decimals, the user's separators and grouping by three.
CString FormatNumber(double value, int decimals, bool minusBehind = false);
// value counted in units of 10^-decimals (money: hundredths).
CString FormatFixedPoint(int value, int decimals, bool minusBehind = false);
// Removes the separators and reads the rest as an integer: "12,50" gives 1250.
int ParseFixedPoint(const CString& text);
int ParseFixedPoint(const CString& text, wchar_t decimalSep, const CString& thousandSep);

// "%d"; empty for 0 unless showZero. 64 bits wide, so that sums of
// stored counts are written whole.
CString IntToText(int64_t value, bool showZero = false);
// "%0.14f" with trailing zeros cut to one decimal ("2.0", "47.5"); empty
// unless |value| > 1e-8 or showZero.
CString DoubleToText(double value, bool showZero = false);
// Digits with at most one "." (and one "-" when allowMinus); the value is
// written only on success.
bool TextToDouble(const CString& text, double* value, bool allowMinus);

// Pattern letters d, dd, M, MM, yyyy; an empty pattern is the user's short
// date. A date that is not valid gives an empty text.
CString FormatDate(const COleDateTime& date, const CString& pattern = CString());
// Reads day, month and year along the pattern's separators. On failure the
// date becomes null; an impossible date comes back invalid with true.
bool ParseDate(const CString& text, COleDateTime& date, const CString& pattern);

// "yyyy-MM-ddThh:mm:ssZ", with ".mmm" before the Z when there are milliseconds.
CString FormatIsoUtc(const SYSTEMTIME& stamp);
bool ParseIsoUtc(const CString& text, SYSTEMTIME& stamp);
CString FormatIsoDateTime(const COleDateTime& value);
bool ParseIsoDateTime(const CString& text, COleDateTime& value);

// "MM/yyyy" and "hh:mm"; empty for a value that is not valid.
CString FormatMonthYear(const COleDateTime& date);
CString FormatTime(const COleDateTime& time);
// "h:mm" as a time of day on the zero date; hours above 23 run into the next
// days. Without ":" the result is invalid.
COleDateTime ParseTime(const CString& text);
// "hhmm" or "hh:mm" at the given date; an empty text gives the date unchanged.
COleDateTime ParseTimeOnDate(const CString& text, const COleDateTime& date);

// Minutes as "hh:mm", or as decimal hours ("1,5") when allowed and the
// minutes are whole tenths of an hour. 64 bits wide, so that sums of
// stored minutes are written whole.
CString FormatMinutes(int64_t minutes, bool allowDecimal = false, bool showZero = false);
// "h:mm" or decimal hours; a number without separator counts tenths.
int ParseMinutes(const CString& text);
int ParseMinutes(const CString& text, wchar_t decimalSep);

// kind 2 latitude, 3 longitude; value in signed degrees. An empty pattern is
// the default coordinate pattern. decimalSep 0 means the user's; texts for
// files and web addresses pass '.'.
CString FormatCoordinate(int kind, double value, const CString& pattern, wchar_t decimalSep = 0);
bool ParseCoordinate(const CString& text, int kind, double* value, wchar_t decimalSep = 0);
