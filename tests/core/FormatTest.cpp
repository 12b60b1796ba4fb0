/*
 * Checks the text helpers that turn numbers, dates, times, minute counts and coordinates into text
 * and back. Most tests walk a table of cases and compare whole strings, so a wrong separator, sign
 * or padding shows directly. Where the result depends on the locale, a LocaleScope is set up
 * before the helper is called, because the helpers take separators and date pattern from the
 * locale in force unless the caller passes them. Scopes nest, and when an inner one ends the outer
 * locale counts again. The helpers for files and ISO texts are checked for the opposite: their
 * output must not follow the user's locale.
 */
#include "LocaleScope.h"
#include "core/text/KxFormat.h"
#include "support/EnvScope.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {
// Decodes explicitly as UTF-8, so that the degree sign written as two bytes arrives as one
// character whatever encoding the runtime assumes for narrow strings.
wxString U(const char* utf8) { return wxString::FromUTF8(utf8); }

COleDateTime Date(int y, int m, int d, int h = 0, int min = 0, int s = 0) { return COleDateTime(y, m, d, h, min, s); }

// German in everything but the short date pattern, so a failing case points at the handling of the
// pattern and not at another locale value.
KxLocale WithShortDate(const char* pattern)
{
    KxLocale loc = KxLocaleForId(kGerman);
    loc.shortDate = pattern;
    return loc;
}
} // namespace

TEST(LocaleValues, SeparatorsAndPatternPerLocale)
{
    struct Case
    {
        int lcid;
        wchar_t dec;
        // A string and not a character like the decimal separator, because a locale may have no
        // grouping at all.
        const char* thousand;
        const char* shortDate;
    } cases[] = {
        {kGerman, L',', ".", "dd.MM.yyyy"},
        {kEnglishUS, L'.', ",", "M/d/yyyy"},
        {kEnglishUK, L'.', ",", "dd/MM/yyyy"},
        {kFrench, L',', " ", "dd/MM/yyyy"}, // the no-break space becomes a blank
    };
    for (const Case& c : cases)
    {
        // Built and destroyed within each pass, so every case starts from the same surroundings
        // and no locale leaks into the next one.
        LocaleScope scope(c.lcid);
        SCOPED_TRACE(LocaleName(c.lcid));
        EXPECT_EQ(GetDecimalSeparator(), c.dec);
        EXPECT_EQ(GetThousandSeparator(), c.thousand);
        EXPECT_EQ(GetShortDatePattern(), c.shortDate);
    }
}

// A year group of one or two letters is widened to four and the quotes around literal characters
// go, while day and month groups keep their width: "d/M/y" becomes "d/M/yyyy". An empty pattern
// stays empty here, with no default put in its place.
TEST(LocaleValues, ShortDatePatternGetsFourDigitYearWithoutQuotes)
{
    const struct
    {
        const char* locale;
        const char* expected;
    } cases[] = {
        {"dd.MM.yy", "dd.MM.yyyy"},
        {"M/d/yyyy", "M/d/yyyy"},
        {"d/M/y", "d/M/yyyy"},
        {"dd'.'MM'.'yy", "dd.MM.yyyy"},
        {"", ""}, // not readable
    };
    for (const auto& c : cases)
    {
        LocaleScope scope(WithShortDate(c.locale));
        EXPECT_EQ(GetShortDatePattern(), c.expected) << c.locale;
    }
}

// The desktop's pattern is read once and kept, but a change of the locale
// variables, an installed locale or an explicit renewal shows at once in the
// pattern and in the dates formatted with it.
TEST(LocaleValues, DesktopPatternFollowsLocaleChanges)
{
    // Stands before the provider is cleared, so that the clearing happens inside this scope and
    // ends with it.
    LocaleScope outer(kGerman);
    KxSetLocaleProvider(nullptr); // the desktop's locale, as the running program has it
    const COleDateTime date = Date(2024, 3, 5);
    {
        // LC_ALL outranks LANG and the single LC_ variables, so the settings of the machine
        // running the test do not matter.
        EnvScope all("LC_ALL", "C");
        EXPECT_EQ(GetShortDatePattern(), "MM/dd/yyyy");
        EXPECT_EQ(FormatDate(date, CString()), "03/05/2024");
        EXPECT_EQ(GetShortDatePattern(), "MM/dd/yyyy"); // the kept value
        {
            // A locale the system does not have: the built-in German defaults.
            EnvScope unknown("LC_ALL", "xx_NOWHERE.UTF-8");
            EXPECT_EQ(GetShortDatePattern(), "dd.MM.yyyy");
            EXPECT_EQ(FormatDate(date, CString()), "05.03.2024");
        }
        // The variable is back at "C", so the German pattern kept a moment ago must have been
        // dropped again.
        EXPECT_EQ(FormatDate(date, CString()), "03/05/2024");
        {
            // An installed locale wins over the environment: LC_ALL still says "C", yet the day
            // comes first.
            LocaleScope english(kEnglishUK);
            EXPECT_EQ(FormatDate(date, CString()), "05/03/2024");
        }
        EXPECT_EQ(GetShortDatePattern(), "MM/dd/yyyy");
        // With nothing changed outside, a forced new reading has to give the same pattern as the
        // kept one.
        KxRenewDesktopLocale();
        EXPECT_EQ(GetShortDatePattern(), "MM/dd/yyyy");
        EXPECT_EQ(KxGetLocale().lcid, 1033);
    }
}

// A decimal separator that is not exactly one character, here "" and then "<>", is replaced by a
// point. An empty thousands separator is a valid choice and means no grouping, so it is not
// replaced.
TEST(LocaleValues, FallbacksWhenTheLocaleGivesOddValues)
{
    KxLocale loc = KxLocaleForId(kGerman);
    loc.decimalSep = "";
    loc.thousandSep = wxString::FromUTF8("\xE2\x80\xAF"); // narrow no-break space
    LocaleScope scope(loc);
    EXPECT_EQ(GetDecimalSeparator(), L'.');
    EXPECT_EQ(GetThousandSeparator(), " ");

    loc.decimalSep = "<>";
    loc.thousandSep = "";
    // Nested in the first scope, which is still alive; the innermost one counts.
    LocaleScope scope2(loc);
    EXPECT_EQ(GetDecimalSeparator(), L'.');
    // Shows both rules at once: no grouping from the empty separator, and the point in place of
    // "<>".
    EXPECT_EQ(FormatNumber(1234567.5, 1), "1234567.5");
}

// The rows around 999, 1000 and 1000000 guard the grouping: a separator belongs between groups of
// three digits and must not lead the number. The sign is taken from the value before rounding,
// which is why -0.001 with two decimals still shows a minus.
TEST(FormatNumber, Table)
{
    const struct
    {
        int lcid;
        double value;
        int decimals;
        // Puts the minus after the last digit, so -1234.5 becomes "1.234,5-".
        bool minusBehind;
        const char* expected;
    } cases[] = {
        {kGerman, 1234567.891, 2, false, "1.234.567,89"},
        {kGerman, -5, 2, false, "-5,00"},
        {kGerman, 999, 0, false, "999"},
        {kGerman, 1000, 0, false, "1.000"},
        {kGerman, 100, 0, false, "100"},
        {kGerman, 1000000, 0, false, "1.000.000"},
        {kGerman, 1000, 2, false, "1.000,00"},
        {kGerman, -0.001, 2, false, "-0,00"}, // sign kept
        {kGerman, -0.0, 2, false, "0,00"}, // negative zero is not negative
        {kGerman, -1234.5, 1, true, "1.234,5-"},
        {kGerman, 123456, 0, false, "123.456"},
        {kEnglishUS, 1234567.891, 2, false, "1,234,567.89"},
        {kEnglishUS, -1234.5, 1, false, "-1,234.5"},
        {kEnglishUK, 0.125, 2, false, "0.12"}, // the runtime's rounding
        {kFrench, 1234567.891, 2, false, "1 234 567,89"},
    };
    for (const auto& c : cases)
    {
        LocaleScope scope(c.lcid);
        EXPECT_EQ(FormatNumber(c.value, c.decimals, c.minusBehind), c.expected) << LocaleName(c.lcid) << " " << c.value;
    }
}

// The integer carries its decimals in its last digits: 12345 with 2 decimals is 123,45, and -150
// is -1,50. INT_MIN is in the table because its positive counterpart does not fit an int, so the
// digits cannot be had by simply negating the value.
TEST(FormatFixedPoint, Table)
{
    const struct
    {
        int lcid;
        int value;
        int decimals;
        const char* expected;
    } cases[] = {
        {kGerman, -150, 2, "-1,50"},
        {kGerman, 12345, 2, "123,45"},
        {kEnglishUS, 12345, 2, "123.45"},
        {kEnglishUK, 15, 1, "1.5"},
        {kFrench, 123456789, 2, "1 234 567,89"},
        {kGerman, 7, 0, "7"},
        {kGerman, INT_MIN, 2, "-21.474.836,48"},
    };
    for (const auto& c : cases)
    {
        LocaleScope scope(c.lcid);
        EXPECT_EQ(FormatFixedPoint(c.value, c.decimals, false), c.expected) << LocaleName(c.lcid) << " " << c.value;
    }
}

// The separators are dropped and the remaining digits read as one integer, so "12,50" gives 1250.
// The number of decimals is not reported; the caller has to know it. Leading blanks are skipped,
// reading stops at the first foreign character ("12x5" gives 12), text without a number gives 0,
// and values beyond an int are held at INT_MAX or INT_MIN.
TEST(ParseFixedPoint, RemovesSeparatorsWithoutScaling)
{
    const struct
    {
        int lcid;
        const char* text;
        int expected;
    } cases[] = {
        {kGerman, "12,50", 1250},      {kGerman, "1.234,56", 123456},     {kEnglishUS, "1,234.56", 123456},
        {kFrench, "1 234,50", 123450}, {kEnglishUK, "  -7.00", -700},     {kGerman, "abc", 0},
        {kGerman, "12x5", 12},         {kGerman, "99999999999", INT_MAX}, {kGerman, "-99999999999", INT_MIN},
    };
    for (const auto& c : cases)
    {
        LocaleScope scope(c.lcid);
        EXPECT_EQ(ParseFixedPoint(c.text), c.expected) << LocaleName(c.lcid) << " " << c.text;
    }
    LocaleScope german(kGerman);
    // Separators passed by the caller take the place of the German ones in force.
    EXPECT_EQ(ParseFixedPoint("1'234.50", L'.', "'"), 123450);
}

// Zero becomes an empty text unless the caller asks for it, so an empty result stands for 0 and
// not for an error.
TEST(IntToText, ZeroOnlyWhenShown)
{
    LocaleScope scope(kGerman);
    EXPECT_EQ(IntToText(0, false), "");
    EXPECT_EQ(IntToText(0, true), "0");
    EXPECT_EQ(IntToText(-7, false), "-7");
    EXPECT_EQ(IntToText(1234567, true), "1234567"); // no grouping in files
    EXPECT_EQ(IntToText(INT_MIN, false), "-2147483648");
    // Sums of stored counts go beyond an int and are written whole.
    EXPECT_EQ(IntToText(int64_t{2} * INT_MAX, false), "4294967294");
    // The smallest value has no positive counterpart in 64 bits, so code that negates first and
    // then writes digits would fail here.
    EXPECT_EQ(IntToText(INT64_MIN, false), "-9223372036854775808");
    EXPECT_EQ(IntToText(INT64_MAX, false), "9223372036854775807");
}

// Trailing zeros go, but one digit stays behind the point, so 2 becomes "2.0". Amounts up to and
// including 1e-8, of either sign, count as zero and follow showZero; 1.1e-8 is just above and is
// written with nine decimals.
TEST(DoubleToText, PointAndTrimmedZerosInEveryLocale)
{
    const struct
    {
        double value;
        bool showZero;
        const char* expected;
    } cases[] = {
        {47.5, false, "47.5"},
        {2, false, "2.0"},
        {-0.25, false, "-0.25"},
        {0, true, "0.0"},
        {0, false, ""},
        {0.000000005, false, ""},
        {1e-8, false, ""},
        {-1e-8, false, ""},
        {1.1e-8, false, "0.000000011"},
        {10, false, "10.0"},
        {53.6302778, false, "53.6302778"},
        {-8.5, false, "-8.5"},
    };
    // German and French use a decimal comma, so a helper that looked at the locale would fail in
    // two of the three passes.
    for (int lcid : {kGerman, kEnglishUS, kFrench})
    {
        LocaleScope scope(lcid);
        for (const auto& c : cases)
            EXPECT_EQ(DoubleToText(c.value, c.showZero), c.expected) << LocaleName(lcid) << " " << c.value;
    }
}

// The whole text must be digits with at most one point, and a single leading minus if allowMinus
// is set. Blanks, exponents and commas are refused rather than skipped, while ".5" and leading
// zeros as in "007" pass.
TEST(TextToDouble, AcceptsOnlyPlainDecimals)
{
    LocaleScope scope(kGerman); // "," is the user's separator; files still use "."
    const struct
    {
        const char* text;
        bool allowMinus;
        bool ok;
        double value;
    } cases[] = {
        {"12.5", false, true, 12.5}, {"-3", true, true, -3},   {"-3", false, false, 0},  {"1.2.3", false, false, 0},
        {"1e5", false, false, 0},    {"", false, false, 0},    {"1,5", false, false, 0}, {"--1", true, false, 0},
        {" 1", false, false, 0},     {".5", false, true, 0.5}, {"007", false, true, 7},
    };
    for (const auto& c : cases)
    {
        // No row expects 99, so a write to the target on failure would be noticed.
        double value = 99;
        EXPECT_EQ(TextToDouble(c.text, &value, c.allowMinus), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(value, c.ok ? c.value : 99) << c.text; // untouched on failure
    }
}

// An explicit pattern is used as it stands, whatever the locale; a missing or empty one means the
// short date pattern of the locale.
TEST(FormatDate, PatternsAndLocaleShortDate)
{
    const COleDateTime d = Date(2024, 3, 5);
    EXPECT_EQ(FormatDate(d, "yyyy-MM-dd"), "2024-03-05");
    EXPECT_EQ(FormatDate(d, "yyyy.MM.dd"), "2024.03.05");
    EXPECT_EQ(FormatDate(d, "yyyy_MM_dd"), "2024_03_05");
    EXPECT_EQ(FormatDate(d, "d.M.yyyy"), "5.3.2024");
    EXPECT_EQ(FormatDate(d, "dd.yy"), "05.yy"); // "yy" alone is not a known letter group
    // A single "d" or "M" leaves out the leading zero but does not cut a two-digit value.
    EXPECT_EQ(FormatDate(Date(2024, 11, 25), "d.M.yyyy"), "25.11.2024");

    const struct
    {
        int lcid;
        const char* expected;
    } cases[] = {
        {kGerman, "05.03.2024"}, {kEnglishUS, "3/5/2024"}, {kEnglishUK, "05/03/2024"}, {kFrench, "05/03/2024"}};
    for (const auto& c : cases)
    {
        LocaleScope scope(c.lcid);
        EXPECT_EQ(FormatDate(d), c.expected) << LocaleName(c.lcid);
    }
    // The locale's two-digit year is widened before formatting, so 2024 is not shortened to 24.
    LocaleScope twoDigitYear(WithShortDate("dd.MM.yy"));
    EXPECT_EQ(FormatDate(d, ""), "05.03.2024");
    // Dates without a value, null or invalid, give an empty text and no placeholder.
    EXPECT_EQ(FormatDate(COleDateTime::Null(), "yyyy-MM-dd"), "");
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(FormatDate(invalid, "yyyy-MM-dd"), "");
}

// The result and the status answer different questions. False with a null date means the text did
// not have the three parts, as with "5.3"; true with an invalid date means the parts were there
// but make no date, as with "30.02.2024". A caller that looks at the result alone would accept 30
// February.
TEST(ParseDate, Table)
{
    const struct
    {
        const char* text;
        // Sets the order of the parts, not the width of day and month: "5.3.2024" is accepted for
        // "dd.MM.yyyy". The year does need its four digits.
        const char* pattern;
        bool ok;
        COleDateTime::DateTimeStatus status;
        int y, m, d;
    } cases[] = {
        {"05.03.2024", "dd.MM.yyyy", true, COleDateTime::valid, 2024, 3, 5},
        {"2024-03-05", "yyyy-MM-dd", true, COleDateTime::valid, 2024, 3, 5},
        {"3/5/2024", "M/d/yyyy", true, COleDateTime::valid, 2024, 3, 5},
        {"5.3.2024", "dd.MM.yyyy", true, COleDateTime::valid, 2024, 3, 5},
        {"5.3", "d.M.yyyy", false, COleDateTime::null, 0, 0, 0},
        {"", "dd.MM.yyyy", false, COleDateTime::null, 0, 0, 0},
        {"30.02.2024", "dd.MM.yyyy", true, COleDateTime::invalid, 0, 0, 0},
        {"05.03.24", "dd.MM.yyyy", true, COleDateTime::invalid, 0, 0, 0}, // two-digit year
    };
    for (const auto& c : cases)
    {
        // Starts as a valid date, so the rows expecting null prove that a failed parse overwrites
        // the target and does not leave the old date standing.
        COleDateTime date = Date(2000, 1, 1);
        EXPECT_EQ(ParseDate(c.text, date, c.pattern), c.ok) << c.text;
        EXPECT_EQ(date.GetStatus(), c.status) << c.text;
        if (c.status == COleDateTime::valid)
        {
            EXPECT_EQ(FormatDate(date, "yyyy-MM-dd"), FormatDate(Date(c.y, c.m, c.d), "yyyy-MM-dd")) << c.text;
        }
    }
}

// ParseIsoUtc works in two stages. A text of the wrong shape is refused before the target is
// touched; a text of the right shape fills the fields first and is then refused if the date or
// time does not exist. After a false result the target may therefore hold impossible values.
TEST(IsoTexts, FormatAndParse)
{
    SYSTEMTIME st;
    st.wYear = 2024;
    st.wMonth = 3;
    st.wDay = 5;
    st.wHour = 7;
    st.wMinute = 5;
    st.wSecond = 9;
    EXPECT_EQ(FormatIsoUtc(st), "2024-03-05T07:05:09Z");
    // The fraction appears only when it is not zero, and then with three digits: 7 becomes ".007".
    st.wMilliseconds = 7;
    EXPECT_EQ(FormatIsoUtc(st), "2024-03-05T07:05:09.007Z");

    SYSTEMTIME out;
    ASSERT_TRUE(ParseIsoUtc("2024-03-05T07:05:09Z", out));
    EXPECT_EQ(out.wYear, 2024);
    EXPECT_EQ(out.wSecond, 9);
    EXPECT_EQ(out.wMilliseconds, 0);
    // Lower-case "t" and "z" are accepted too.
    ASSERT_TRUE(ParseIsoUtc("2024-03-05t07:05:09.120z", out));
    EXPECT_EQ(out.wMilliseconds, 120);

    // Passes the character checks, so the fields are set, but the date does not exist.
    EXPECT_FALSE(ParseIsoUtc("2024-02-30T00:00:00Z", out));
    EXPECT_EQ(out.wDay, 30);
    // Errors of shape: a blank for the "T", no "Z", two fraction digits, a comma, the letter O in
    // place of a zero, and no text at all.
    for (const char* bad : {"2024-03-05 07:05:09Z", "2024-03-05T07:05:09", "2024-03-05T07:05:09.12Z",
                            "2024-03-05T07:05:09,120Z", "2O24-03-05T07:05:09Z", ""})
    {
        SYSTEMTIME untouched;
        untouched.wYear = 1999;
        EXPECT_FALSE(ParseIsoUtc(bad, untouched)) << bad;
        EXPECT_EQ(untouched.wYear, 1999) << bad;
    }
    // Right shape but out of range. Hour 24 and second 60 are refused as well, so neither midnight
    // as the day's end nor a leap second gets through.
    for (const char* outOfRange : {"0099-01-01T00:00:00Z", "2024-13-01T00:00:00Z", "2024-01-01T24:00:00Z",
                                   "2024-01-01T00:60:00Z", "2024-01-01T00:00:60Z", "2024-00-01T00:00:00Z"})
        EXPECT_FALSE(ParseIsoUtc(outOfRange, out)) << outOfRange;

    // The clock time is written unchanged with a "Z" behind it; no time zone conversion takes
    // place.
    EXPECT_EQ(FormatIsoDateTime(Date(2024, 3, 5, 7, 5, 9)), "2024-03-05T07:05:09Z");
    EXPECT_EQ(FormatIsoDateTime(COleDateTime::Null()), "");
    COleDateTime value = Date(2000, 1, 1);
    EXPECT_FALSE(ParseIsoDateTime("2024-02-30T00:00:00Z", value));
    // Unlike ParseIsoUtc with its fields, this helper keeps the old value when the date does not
    // exist.
    EXPECT_EQ(value, Date(2000, 1, 1));
    EXPECT_TRUE(ParseIsoDateTime("2024-03-05T07:05:09.500Z", value));
    // The half second of the text is dropped, not rounded up.
    EXPECT_EQ(value, Date(2024, 3, 5, 7, 5, 9));
}

TEST(TimeTexts, FormatAndParse)
{
    EXPECT_EQ(FormatMonthYear(Date(2024, 3, 5)), "03/2024");
    EXPECT_EQ(FormatTime(Date(2024, 3, 5, 7, 5, 0)), "07:05");
    EXPECT_EQ(FormatTime(COleDateTime::Null()), "");

    EXPECT_EQ(ParseTime("7").GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(ParseTime("23:75").GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(ParseTime("-1:00").GetStatus(), COleDateTime::invalid);
    // Times are counted from 30 December 1899, day zero of COleDateTime. Hours beyond 23 run on
    // into the following days, so 24:00 is midnight of the 31st and 25:30 is 1:30 on that day.
    // Minutes beyond 59 are refused and not carried over.
    EXPECT_EQ(ParseTime("24:00"), Date(1899, 12, 31));
    EXPECT_EQ(ParseTime("25:30"), Date(1899, 12, 31, 1, 30, 0));
    const COleDateTime t = ParseTime("07:05");
    EXPECT_TRUE(t.IsValid());
    EXPECT_EQ(t, Date(1899, 12, 30, 7, 5, 0));
    EXPECT_EQ(ParseTime("2147483647:00").GetStatus(), COleDateTime::invalid); // beyond the calendar

    const COleDateTime day = Date(2024, 3, 5);
    EXPECT_EQ(ParseTimeOnDate("", day), day);
    // Without a colon the last two digits are the minutes. An empty text is no error and gives the
    // day itself.
    EXPECT_EQ(ParseTimeOnDate("0730", day), Date(2024, 3, 5, 7, 30, 0));
    EXPECT_EQ(ParseTimeOnDate("07:30", day), Date(2024, 3, 5, 7, 30, 0));
    EXPECT_FALSE(ParseTimeOnDate("0790", day).IsValid());
}

// The decimal form is used only if the minutes are whole tenths of an hour, that is, divisible by
// 6: 90 is 15 tenths and becomes "1,5", but 95 is not divisible and falls back to "01:35", so no
// minute is lost. Hours have at least two digits in the colon form and grow as needed. INT64_MIN
// needs care, as its amount is one more than INT64_MAX.
TEST(FormatMinutes, Table)
{
    const struct
    {
        int lcid;
        int64_t minutes;
        bool decimal;
        // Matters for 0 alone: without it the text is empty, with it "0,0" or "00:00" in the
        // chosen form.
        bool showZero;
        const char* expected;
    } cases[] = {
        {kGerman, 90, true, false, "1,5"},
        {kEnglishUS, 90, true, false, "1.5"},
        {kGerman, 120, true, false, "2,0"},
        {kFrench, 6, true, false, "0,1"},
        {kGerman, 95, true, false, "01:35"},
        {kEnglishUK, 600, false, false, "10:00"},
        {kGerman, 6000, false, false, "100:00"},
        {kEnglishUS, 0, true, true, "0.0"},
        {kGerman, 0, false, true, "00:00"},
        {kGerman, 0, true, false, ""},
        {kEnglishUS, -90, true, false, "-1.5"},
        {kGerman, -95, false, false, "-01:35"},
        {kGerman, INT_MIN, false, false, "-35791394:08"},
        // Sums of stored minutes beyond an int: written whole.
        {kGerman, int64_t{2} * INT_MAX, false, false, "71582788:14"},
        {kGerman, int64_t{2} * INT_MAX, true, false, "71582788:14"}, // not whole tenths
        {kGerman, int64_t{71582789} * 60, true, false, "71582789,0"},
        {kEnglishUS, -int64_t{2} * INT_MAX, false, false, "-71582788:14"},
        {kGerman, INT64_MAX, false, false, "153722867280912930:07"},
        {kGerman, INT64_MIN, false, false, "-153722867280912930:08"},
    };
    for (const auto& c : cases)
    {
        LocaleScope scope(c.lcid);
        EXPECT_EQ(FormatMinutes(c.minutes, c.decimal, c.showZero), c.expected)
            << LocaleName(c.lcid) << " " << c.minutes;
    }
}

// A colon means hours and minutes; otherwise the digits count tenths of an hour, 6 minutes each.
// "1,5" is 15 tenths, so 90, and a bare "2" is two tenths, so 12 minutes and not two hours. A
// leading minus covers the minutes too, giving -90 for "-1:30", whereas "1:-30" takes 30 from 60.
// Too large values are held at INT_MAX.
TEST(ParseMinutes, Table)
{
    const struct
    {
        int lcid;
        const char* text;
        int expected;
    } cases[] = {
        {kGerman, "1:30", 90},   {kGerman, "1,5", 90},
        {kGerman, "2,0", 120},   {kGerman, "2", 12},
        {kGerman, "0,3", 18},    {kGerman, "1:5", 65},
        {kEnglishUS, "1.5", 90}, {kEnglishUK, "10:00", 600},
        {kFrench, "0,1", 6},     {kGerman, "", 0},
        {kGerman, "-1:30", -90}, {kEnglishUS, "-1.5", -90},
        {kGerman, "1:-30", 30},  {kGerman, "99999999999:00", INT_MAX},
    };
    for (const auto& c : cases)
    {
        LocaleScope scope(c.lcid);
        EXPECT_EQ(ParseMinutes(c.text), c.expected) << LocaleName(c.lcid) << " " << c.text;
    }
    LocaleScope scope(kEnglishUS);
    EXPECT_EQ(ParseMinutes("1,5", L','), 90);
}

TEST(ParseMinutes, ReadsBackWhatFormatMinutesWrites)
{
    for (int lcid : {kGerman, kEnglishUS, kEnglishUK, kFrench})
    {
        LocaleScope scope(lcid);
        // Mixes whole tenths (6, 60, 90, 600) with values such as 59, 95 and 6001 that take the
        // colon form even when decimal is asked for; both have to read back exactly.
        for (int minutes : {0, 6, 59, 60, 90, 95, 600, 6001, -90, -95})
        {
            for (bool decimal : {false, true})
                EXPECT_EQ(ParseMinutes(FormatMinutes(minutes, decimal, true)), minutes)
                    << LocaleName(lcid) << " " << minutes << " " << decimal;
        }
    }
}

// The first argument picks the axis: 2 writes N or S, 3 writes E or W. In the pattern %H is that
// letter, %D the whole degrees, %m the minutes and %d the decimal degrees, with the number of
// decimals in front. For 53.6302778 the minutes are 0.6302778 * 60, rounded to 37,817.
TEST(Coordinates, FormatAndParseThroughTheHelpers)
{
    {
        LocaleScope scope(kGerman);
        EXPECT_EQ(FormatCoordinate(2, 53.6302778, U("%H%D\xC2\xB0 %.3m'")), U("N53\xC2\xB0 37,817'"));
        EXPECT_EQ(FormatCoordinate(3, -8.5, U("%H%D\xC2\xB0 %.3m'")), U("W8\xC2\xB0 30,000'"));
        // Files and web addresses ask for the point.
        EXPECT_EQ(FormatCoordinate(2, 53.6302778, "%.6d", L'.'), "53.630278");
        // 185 is refused with an empty text, while 95 in the next check is written although no
        // latitude goes that far; the check is not a strict latitude limit.
        EXPECT_EQ(FormatCoordinate(2, 185, "%.6d"), "");
        EXPECT_EQ(FormatCoordinate(2, 95, "%H%D"), "N95");
        EXPECT_EQ(FormatCoordinate(2, 53.6302778, ""), "N53 37,816669");

        double value = 7;
        EXPECT_TRUE(ParseCoordinate("N 53 37,817", 2, &value));
        EXPECT_NEAR(value, 53.6302833, 1e-7);
        value = 7;
        EXPECT_FALSE(ParseCoordinate("N 53 37.817", 2, &value)); // "." splits the minutes
        // A refused text leaves the target as it was.
        EXPECT_EQ(value, 7);
        // With the point named as separator the same text is read as 53 degrees and 37.817
        // minutes, and 37.817 / 60 is 0.6302833.
        EXPECT_TRUE(ParseCoordinate("N 53 37.817", 2, &value, L'.'));
        EXPECT_NEAR(value, 53.6302833, 1e-7);
        EXPECT_FALSE(ParseCoordinate("", 2, &value));
        // A signed decimal number without a letter is accepted as well.
        EXPECT_TRUE(ParseCoordinate("-8,5", 3, &value));
        EXPECT_DOUBLE_EQ(value, -8.5);
    }
    {
        LocaleScope scope(kEnglishUS);
        EXPECT_EQ(FormatCoordinate(2, 53.6302778, U("%H%D\xC2\xB0 %.3m'")), U("N53\xC2\xB0 37.817'"));
        EXPECT_EQ(FormatCoordinate(2, 53.6302778, "%.6d", L'.'), "53.630278");
        double value = 0;
        // Degrees, minutes and seconds, with the letter behind: 47 + 30/60 + 15/3600 is
        // 47.5041667, and S makes it negative.
        EXPECT_TRUE(ParseCoordinate("47 30 15 S", 2, &value));
        EXPECT_NEAR(value, -47.5041667, 1e-7);
    }
}
