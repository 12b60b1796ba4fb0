// The update description and the schedule of the automatic check.
#include "core/internet/KxUpdateInfo.h"

#include <gtest/gtest.h>

namespace {
COleDateTime Day(int y, int m, int d) { return COleDateTime(y, m, d, 0, 0, 0); }
} // namespace

TEST(UpdateSchedule, NextCheckDate)
{
    struct Case
    {
        COleDateTime base;
        int interval, unit;
        COleDateTime today, expected;
    };
    const COleDateTime early = Day(2020, 1, 1);
    const Case cases[] = {
        {Day(2023, 1, 31), 1, 2, early, Day(2023, 3, 1)}, // 31 February does not exist
        {Day(2024, 1, 31), 1, 2, early, Day(2024, 3, 1)}, // nor in a leap year
        {Day(2023, 3, 31), 1, 2, early, Day(2023, 5, 1)},
        {Day(2023, 1, 29), 1, 2, early, Day(2023, 3, 1)},
        {Day(2024, 1, 29), 1, 2, early, Day(2024, 2, 29)},
        {Day(2023, 11, 15), 3, 2, early, Day(2024, 2, 15)}, // carried into the next year
        {Day(2023, 5, 1), 2, 1, early, Day(2023, 5, 15)},
        {Day(2023, 5, 1), 3, 0, early, Day(2023, 5, 4)},
        {Day(2023, 5, 1), 1, 7, early, Day(2023, 5, 1)}, // unknown unit
        {Day(1990, 5, 1), 1, 2, Day(2023, 6, 7), Day(2023, 6, 7)}, // long ago: today
        {COleDateTime::Null(), 1, 2, Day(2023, 6, 7), Day(2023, 6, 7)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected.FormatIso(), CalcNextCheckDate(c.base, c.interval, c.unit, c.today).FormatIso())
            << c.base.FormatIso() << " " << c.interval << " " << c.unit;
}

TEST(UpdateDescription, VersionsCompared)
{
    struct Case
    {
        const char* described;
        const char* program;
        int expected;
    };
    const Case cases[] = {{"1.7.2", "1.7.2.0", 0}, {"1.10", "1.9", 1}, {"1.9", "1.10", -1}, {"2", "1.99.99", 1},
                          {"1.x.3", "1.0.3", 0},   {".5", "0.5", -1},  {"", "0.0.0", 0},    {"1.0.1", "1.0", 1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CompareVersions(c.described, c.program)) << c.described << " " << c.program;
}

TEST(UpdateDescription, ParsedBlocksAndValidity)
{
    const char* const valid =
        "<UpdateInfo><Version>1.2.3</Version><other><Version>9</Version></other>"
        "<setup><file name=\"Setup\" url=\"https://x/d/Setup.zip\" sha1=\"ab\"/><exec name=\"setup.exe\" "
        "param=\"/L=&lt;LANGUAGE&gt;\"/></setup>"
        "<usb><file name=\"USB\" url=\"https://x/d/Usb.exe\"/><exec name=\"usb.exe\"/></usb></UpdateInfo>";
    CKxUpdateInfo info;
    ASSERT_TRUE(info.Parse(valid));
    EXPECT_TRUE(info.IsValid());
    EXPECT_EQ("Setup", info.GetDownloadInfo(0)->GetName());
    EXPECT_EQ("ab", info.GetDownloadInfo(0)->GetChecksum());
    EXPECT_EQ("/L=<LANGUAGE>", info.GetDownloadInfo(0)->GetExecParam());
    EXPECT_EQ("usb.exe", info.GetDownloadInfo(1)->GetExecName());
    EXPECT_EQ(nullptr, info.GetDownloadInfo(2));

    // A usb block without exec is invalid for both editions; a file without url stops the parse.
    CKxUpdateInfo noExec;
    ASSERT_TRUE(noExec.Parse("<U><Version>1</Version><setup><file name=\"a\" url=\"u/a\"/><exec name=\"a\"/></setup>"
                             "<usb><file name=\"b\" url=\"u/b\"/></usb></U>"));
    EXPECT_FALSE(noExec.IsValid());
    CKxUpdateInfo noUrl;
    EXPECT_FALSE(noUrl.Parse("<U><setup><file name=\"a\"/></setup></U>"));
}

TEST(UpdateDescription, OnlyPlainFileNames)
{
    EXPECT_EQ("Setup.zip", PlainFileNameOfUrl("https://x/d/Setup.zip?x=1"));
    EXPECT_TRUE(PlainFileNameOfUrl("https://x/d/").empty());
    EXPECT_TRUE(PlainFileNameOfUrl("https://x/..").empty());
    EXPECT_FALSE(IsPlainFileName("../setup.exe"));
    EXPECT_FALSE(IsPlainFileName("a\\b"));
    EXPECT_FALSE(IsPlainFileName(""));
    EXPECT_TRUE(IsPlainFileName("setup.exe"));
}
