/*
 * Checks the OLE date type, the Windows-1252 conversion and the default answers of message boxes
 * against fixed values. A date is stored as one double, whole days from 30 December 1899 plus the
 * time of day as a fraction. The tests go from parts to that number and back, then through invalid
 * input, spans, comparison and text. The tests share no objects, but the locale provider set for
 * the format test outlives the call that sets it, so that test clears it at its end.
 */
#include "platform/Ansi.h"
#include "platform/OleDateTime.h"
#include "platform/Seams.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(OleDateTime, ZeroDateIsThirtiethOfDecember1899)
{
    COleDateTime zero(0.0);
    EXPECT_EQ(zero.GetYear(), 1899);
    EXPECT_EQ(zero.GetMonth(), 12);
    EXPECT_EQ(zero.GetDay(), 30);
    EXPECT_EQ(zero.GetHour(), 0);
    COleDateTime t;
    EXPECT_EQ(t.SetTime(6, 30, 0), 0);
    // A time alone lies on day zero, so the number is just the fraction: 6.5 hours / 24 =
    // 0.2708333.
    EXPECT_DOUBLE_EQ(t.m_dt, 0.2708333333333333);
}

TEST(OleDateTime, KnownSerialNumbers)
{
    // Before day zero the fraction still counts forward from midnight though the number is
    // negative: 29 December 1899, 06:00 is day -1 with 0.25, stored as -1.25 and not as -0.75.
    struct Case
    {
        int y, mo, d, h, mi, s;
        double serial;
    } cases[] = {
        {1900, 1, 1, 0, 0, 0, 2.0},      {2000, 1, 1, 0, 0, 0, 36526.0}, {2024, 3, 5, 12, 0, 0, 45356.5},
        {1899, 12, 29, 6, 0, 0, -1.25}, // before the epoch: negative day, positive time
        {1800, 1, 1, 0, 0, 0, -36522.0},
    };
    for (const Case& c : cases)
    {
        COleDateTime d(c.y, c.mo, c.d, c.h, c.mi, c.s);
        ASSERT_EQ(d.GetStatus(), COleDateTime::valid);
        EXPECT_DOUBLE_EQ(d.m_dt, c.serial) << c.y << "-" << c.mo << "-" << c.d;
        COleDateTime back(c.serial);
        EXPECT_EQ(back.GetYear(), c.y);
        EXPECT_EQ(back.GetMonth(), c.mo);
        EXPECT_EQ(back.GetDay(), c.d);
        EXPECT_EQ(back.GetHour(), c.h);
    }
}

TEST(OleDateTime, SerialNumbersBeyondTheCalendarHaveNoParts)
{
    // 2958465 is 31 December 9999, so the first number is one day too late; -657435 is one day
    // before 1 January 100. Huge values, infinities and NaN must be turned away as well, and the
    // conversion to Unix seconds only has to return for them.
    const double cases[] = {2958466.0, -657435.0, 1e300, -1e300, -9.3e13, HUGE_VAL, -HUGE_VAL, NAN};
    for (double serial : cases)
    {
        const COleDateTime d(serial);
        SYSTEMTIME st;
        EXPECT_FALSE(d.GetAsSystemTime(st)) << serial;
        EXPECT_EQ(d.GetYear(), -1) << serial;
        (void)d.GetAsUnixSeconds();
    }
    EXPECT_EQ(COleDateTime(2958465.99999).GetYear(), 9999);
}

TEST(OleDateTime, ImpossiblePartsGiveInvalid)
{
    // One part is out of range in each row, among them the years 99 and 10000 on either side of
    // the accepted range 100 to 9999.
    const int cases[][6] = {{2023, 2, 29, 0, 0, 0}, {2024, 13, 1, 0, 0, 0}, {2024, 1, 0, 0, 0, 0},
                            {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0}, {2024, 1, 1, 0, 0, 60},
                            {99, 1, 1, 0, 0, 0},    {10000, 1, 1, 0, 0, 0}};
    for (const auto& c : cases)
    {
        COleDateTime d(c[0], c[1], c[2], c[3], c[4], c[5]);
        EXPECT_EQ(d.GetStatus(), COleDateTime::invalid) << c[0] << "-" << c[1] << "-" << c[2];
        EXPECT_EQ(d.GetYear(), -1);
    }
    EXPECT_EQ(COleDateTime(2024, 2, 29, 0, 0, 0).GetStatus(), COleDateTime::valid);
}

TEST(OleDateTime, SpansCarryAcrossMidnightAndDays)
{
    COleDateTime d(2024, 12, 31, 23, 30, 0);
    COleDateTime later = d + COleDateTimeSpan(0, 1, 0, 0);
    EXPECT_EQ(later, COleDateTime(2025, 1, 1, 0, 30, 0));
    COleDateTimeSpan diff = later - d;
    EXPECT_EQ(diff.GetTotalMinutes(), 60.0);
    // Parts above their range carry upwards: 61 minutes give 1 hour 1 minute, 25 + 1 hours give 1
    // day 2 hours, so 3 days, 2 hours, 1 minute.
    COleDateTimeSpan big(2, 25, 61, 0);
    EXPECT_EQ(big.GetDays(), 3);
    EXPECT_EQ(big.GetHours(), 2);
    EXPECT_EQ(big.GetMinutes(), 1);
    // Across the epoch, where the stored form is not linear.
    COleDateTime before(1899, 12, 29, 23, 0, 0);
    EXPECT_EQ(before + COleDateTimeSpan(0, 2, 0, 0), COleDateTime(1899, 12, 30, 1, 0, 0));
    // Subtracting the stored numbers would give 0.0417 - (-1.9583) = 2 days instead of 2 hours.
    EXPECT_EQ((COleDateTime(1899, 12, 30, 1, 0, 0) - before).GetTotalMinutes(), 120.0);
}

TEST(OleDateTime, ComparesToTheSecond)
{
    COleDateTime a(2024, 3, 5, 7, 8, 9);
    // A fifth of a second still counts as equal, a full second does not.
    COleDateTime b(a.m_dt + 0.2 / 86400.0);
    EXPECT_TRUE(a == b);
    COleDateTime c(a.m_dt + 1.0 / 86400.0);
    EXPECT_TRUE(a < c);
    EXPECT_FALSE(COleDateTime::Null() == a);
    EXPECT_TRUE(COleDateTime::Null() == COleDateTime::Null());
}

TEST(OleDateTime, Formats)
{
    KxSetLocaleProvider([] { return KxLocale{}; });
    COleDateTime d(2024, 3, 5, 7, 8, 9);
    EXPECT_EQ(d.Format("%d.%m.%Y %H:%M:%S"), "05.03.2024 07:08:09");
    EXPECT_EQ(d.Format("%m %d %y"), "03 05 24");
    EXPECT_EQ(d.Format("%#d.%#m."), "5.3.");
    EXPECT_EQ(d.FormatPicture("yyyy-MM-dd"), "2024-03-05");
    EXPECT_EQ(d.Format(VAR_DATEVALUEONLY), "05.03.2024");
    EXPECT_EQ(d.FormatIso(), "2024-03-05 07:08:09");
    EXPECT_EQ(COleDateTime::Null().Format("%Y"), "");
    COleDateTime parsed;
    ASSERT_TRUE(COleDateTime::ParseIso("1899-12-30 06:30:00", parsed));
    EXPECT_EQ(parsed.GetHour(), 6);
    EXPECT_FALSE(COleDateTime::ParseIso("2023-02-29 00:00:00", parsed));
    // Counted from Sunday as 1.
    EXPECT_EQ(d.GetDayOfWeek(), 3); // Tuesday
    KxSetLocaleProvider({});
}

TEST(Ansi, Windows1252RoundTrip)
{
    wxString text = wxString::FromUTF8("A\xC3\xA4\xE2\x82\xAC\xE2\x80\x9C\xC5\x93");
    std::string bytes = KxToAnsi(text);
    // The euro sign, the quote and the ligature lie in 0x80 to 0x9F, where Windows-1252 differs
    // from Latin-1.
    EXPECT_EQ(bytes, std::string("A\xE4\x80\x93\x9C"));
    EXPECT_EQ(KxFromAnsi(bytes), text);
    EXPECT_EQ(KxToAnsi(wxString::FromUTF8("\xE4\xB8\xAD")), "?"); // outside the code page
}

TEST(Seams, DefaultAnswerFollowsTheStyle)
{
    EXPECT_EQ(KxDefaultButton(MB_OK), IDOK);
    EXPECT_EQ(KxDefaultButton(MB_YESNO), IDYES);
    EXPECT_EQ(KxDefaultButton(MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(KxDefaultButton(MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
}
