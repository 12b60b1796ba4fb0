/*
 * Checks the coordinate class in both directions: numbers formatted through a pattern, and typed
 * text read freely or letter by letter along a pattern. Kind 2 is a latitude, 3 a longitude, 1
 * undetermined, and 0 is what refused text leaves behind. The tables pass the decimal separator
 * themselves; the last test lets it come from the locale, which LocaleScope has to set before a
 * coordinate is built.
 */
#include "LocaleScope.h"
#include "core/aviation/KxLatLon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
// The patterns hold the degree sign as UTF-8 bytes, so they are converted explicitly and do not
// depend on the locale's encoding.
wxString U(const char* utf8) { return wxString::FromUTF8(utf8); }
// This is 53° 37' 49": 0.6302778 * 60 = 37.816668 minutes, and 0.816668 * 60 = 49.00008 seconds.
constexpr double kSample = 53.6302778;
} // namespace

TEST(LatLonFormat, PatternTable)
{
    const struct
    {
        int kind;
        double value;
        // A literal must be split where a hex digit follows the degree sign, since \xB037 would be
        // read as a single escape.
        const char* pattern;
        wchar_t sep;
        const char* expected;
    } cases[] = {
        {2, kSample, "%H%D\xC2\xB0 %.3m'", L'.', "N53\xC2\xB0 37.817'"},
        {2, kSample, "%H%D\xC2\xB0%M'%S\"", L'.',
         "N53\xC2\xB0"
         "37'49\""},
        {2, kSample, "%H%.6d\xC2\xB0", L'.', "N53.630278\xC2\xB0"},
        {2, kSample, "", L'.', "N53 37.816669"},
        {2, kSample, "%H%D\xC2\xB0 %.3m'", L',', "N53\xC2\xB0 37,817'"},
        {2, kSample, "%h%.6d", L',', "N53,630278"},
        {3, -8.5, "%H%D\xC2\xB0 %.3m'", L'.', "W8\xC2\xB0 30.000'"},
        {2, -8.5, "%H%D", L'.', "S8"},
        {1, 8.5, "%H%D", L'.', "E8"}, // undetermined kinds use E and W
        {3, -8.5, "%C|%c|%.1c", L'.', "-8|-8.500000|-8.5"},
        {2, 95, "%H%D", L'.', "N95"}, // the format check uses the longitude limit
        {2, 10, "100%% %D", L'.', "100% 10"},
        {2, 10, "%x", L'.', "%x"},
        {2, 10, "%03D|%-4D|%+.2d", L'.', "010|10  |+10.00"},
        {2, 10, "%D%", L'.', "10"}, // an unfinished conversion gives nothing
        // What lies between "%" and the letter must be flags, width and precision;
        // anything else leaves the "%" as a character.
        {2, 10, "%n%D", L'.', "%n10"},
        {2, 10, "%x %D", L'.', "%x 10"},
        {2, 10, "%lD", L'.', "%lD"},
        {2, 10, "%*D", L'.', "%*D"},
        {2, 10, "%999999999d", L'.', "%999999999d"},
        {2, 10, "%.99d", L'.', "%.99d"},
    };
    for (const auto& c : cases)
    {
        CKxLatLon value(c.kind, c.value, U(c.pattern), c.sep);
        EXPECT_EQ(value.GetText(), U(c.expected)) << c.pattern;
        EXPECT_FALSE(value.IsInvalid()) << c.pattern;
    }
}

TEST(LatLonFormat, SecondsMayShowSixtyWithoutCarry)
{
    // These are 59.6 seconds: they round up to 60 while degrees and minutes have already been cut
    // to 0.
    const double value = 59.6 / 3600;
    CKxLatLon c(2, value, "%D %M %S", L'.');
    EXPECT_EQ(c.GetText(), "0 0 60");
}

TEST(LatLonFormat, OutOfRangeMakesInvalid)
{
    // The limit itself is refused, and so is a value only 5e-9 below it. NaN needs its own row
    // because every ordered comparison with it is false, so a plain "greater than 180" would let
    // it pass.
    for (double bad : {185.0, -180.0, 179.999999995, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()})
    {
        CKxLatLon c(3, bad, "%.6d", L'.');
        EXPECT_TRUE(c.IsInvalid()) << bad;
        EXPECT_EQ(c.GetText(), "");
        EXPECT_EQ(c.GetValue(), 0);
    }
    // An invalid coordinate is not formatted again: its text stays.
    CKxLatLon c(3, 185.0, "%.6d", L'.');
    c.SetValue(10);
    EXPECT_TRUE(c.IsInvalid());
    EXPECT_EQ(c.GetText(), "");
    // Giving pattern and kind along with the value makes the coordinate valid again, which the
    // plain SetValue above does not.
    c.SetValue(10, "%D", 3);
    EXPECT_EQ(c.GetText(), "10");
}

TEST(LatLonParse, FreeFormTable)
{
    const struct
    {
        const char* text;
        int kindBefore;
        wchar_t sep;
        // Kind 0 marks refused text, and its value is then 0. Minutes and seconds may reach 60 but
        // not pass it: 8 + 59/60 + 60/3600 = 9 is accepted, 61 minutes are not.
        int kindAfter;
        double value;
    } cases[] = {
        {"N 53\xC2\xB0 37.817'", 1, L'.', 2, 53.6302833},
        {"47 30 15 S", 1, L'.', 2, -47.5041667},
        {"-8.5", 3, L'.', 3, -8.5},
        {"  -8.5", 1, L'.', 1, -8.5},
        {"W 8 30", 2, L'.', 3, -8.5}, // the letter decides the kind
        {"N 90 0", 1, L'.', 0, 0}, // a latitude of exactly 90
        {"N 89.99999999", 1, L'.', 2, 89.99999999},
        {"90", 1, L'.', 1, 90}, // no letter: the longitude limit
        {"E 8 60", 1, L'.', 3, 9.0}, // minutes of 60 carry into the degrees
        {"E 8 59 60", 1, L'.', 3, 9.0},
        {"E 8 61", 1, L'.', 0, 0},
        {"E 180", 1, L'.', 0, 0},
        {"n 53 30", 1, L'.', 1, 53.5}, // lower case is no hemisphere
        {"N 53 37.817", 1, L',', 0, 0}, // "." splits the minutes: seconds 817
        {"N 53 37,817", 1, L',', 2, 53.6302833},
        {"N 1 2 3 4", 1, L'.', 2, 1 + 2 / 60.0 + 3 / 3600.0}, // a fourth number is ignored
        {"N", 1, L'.', 2, 0},
        {"N 999999999999999999999999999999", 1, L'.', 0, 0},
    };
    for (const auto& c : cases)
    {
        CKxLatLon value(U(c.text), c.kindBefore, c.sep);
        EXPECT_EQ(value.GetKind(), c.kindAfter) << c.text;
        EXPECT_NEAR(value.GetValue(), c.value, 1e-7) << c.text;
    }
}

TEST(LatLonParse, EmptyTextIsZeroAndNotInvalid)
{
    CKxLatLon c(2, 10.0, "%D", L'.');
    // Empty text replaces the 10 by 0 but keeps the kind, unlike refused text, which loses it.
    c.SetText("");
    EXPECT_FALSE(c.IsInvalid());
    EXPECT_EQ(c.GetValue(), 0);
    EXPECT_EQ(c.GetKind(), 2);
}

// Each pattern letter names the role of the character at its place. For N5337817 along HDDMMmmm,
// DD takes 53, MM takes 37 and mmm takes 817 as thousandths, giving 53 + 37.817/60.
TEST(LatLonParse, AlongPattern)
{
    const struct
    {
        const char* text;
        const char* pattern;
        int kindAfter;
        double value;
    } cases[] = {
        {"S47 30.250", "HDD MM.mmm", 2, -(47 + 30.25 / 60)},
        {"N5337817", "HDDMMmmm", 2, 53 + 37.817 / 60},
        {"E008 30 00", "HDDD MM SS", 3, 8.5},
        {"X008 30 00", "HDDD MM SS", 1, 8.5}, // not a hemisphere letter: +1, kind stays
        {"N53 3", "HDD MM SS", 2, 53.05}, // the shorter length counts
        {"N5x 30", "HDD MM", 2, 5.5}, // a non-digit where a digit belongs is skipped
        {"N90 00", "HDD MM", 0, 0},
    };
    for (const auto& c : cases)
    {
        CKxLatLon value(c.text, c.pattern, 1, L'.');
        EXPECT_EQ(value.GetKind(), c.kindAfter) << c.text;
        EXPECT_NEAR(value.GetValue(), c.value, 1e-7) << c.text;
    }
}

TEST(LatLon, ConstructorsAndAccessors)
{
    LocaleScope scope(kGerman);
    CKxLatLon parts("N", "53", U("37,817"), "");
    EXPECT_EQ(parts.GetText(), U("N53 37,817"));
    EXPECT_TRUE(parts.IsLatitude());
    EXPECT_NEAR(parts.GetValue(), 53.6302833, 1e-7);

    CKxLatLon letter(L'W', 8, 30, 0, "%H%D %M");
    EXPECT_TRUE(letter.IsLongitude());
    EXPECT_DOUBLE_EQ(letter.GetValue(), -8.5);
    EXPECT_EQ(letter.GetText(), "W8 30");

    CKxLatLon c(2, kSample, "");
    EXPECT_EQ(c.GetDecimalSeparator(), L','); // the user's
    EXPECT_EQ(c.GetText(), "N53 37,816669");
    EXPECT_EQ(c.GetHemisphere(), L'N');
    EXPECT_EQ(c.GetDegrees(), 53);
    EXPECT_EQ(c.GetMinutes(), 37);
    EXPECT_EQ(c.GetSeconds(), 49);
    EXPECT_NEAR(c.GetExactMinutes(), 37.8166686, 1e-6);

    CKxLatLon copy = c;
    EXPECT_EQ(copy.GetText(), c.GetText());
    // The copy is cleared first so that formatting c below shows the two share no state.
    copy.Reset();
    EXPECT_EQ(copy.GetKind(), 1);
    EXPECT_EQ(copy.GetText(), "");
    EXPECT_EQ(c.FormatText(U("%H%.6d\xC2\xB0")), U("N53,630278\xC2\xB0"));

    // Formatting and reading back agree in every locale.
    for (int lcid : {kGerman, kEnglishUS, kEnglishUK, kFrench})
    {
        // The inner scope puts the German provider back at the end of each pass.
        LocaleScope inner(lcid);
        // The fraction 0.456789 is 27' 24.4404", shown as 24.44". The lost 0.0004" is about 1.1e-7
        // degrees, well within the tolerance of 1e-6.
        CKxLatLon out(3, -123.456789, U("%H%D\xC2\xB0 %M' %.2s\""));
        CKxLatLon in(out.GetText(), 1);
        EXPECT_EQ(in.GetKind(), 3) << LocaleName(lcid);
        EXPECT_NEAR(in.GetValue(), -123.456789, 1e-6) << LocaleName(lcid);
    }
}
