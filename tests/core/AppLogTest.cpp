/*
 * Checks the program log by writing lines and comparing the exact bytes that come out, "\r\n"
 * endings included. The tests of fields, levels, text and threads build a CAppLog of their own,
 * attach string streams with AddStream and read those back. The two tests of the log file go
 * through StartAppLog, which sets the global g_pAppLog, and call StopAppLog before they read the
 * disk, so that no log is left on for the next test.
 */
#include "core/base/AppLog.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/string.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
// A file that cannot be opened gives an empty string, so it shows up as a failed comparison in the
// caller.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

TEST(AppLog, FieldsFollowTheFlagsInLineOrder)
{
    struct Case
    {
        int flags;
        std::string pattern; // the line without its ending
    };
    const Case cases[] = {
        {0, "msg 7"},
        {CAppLog::FlagTime, R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d msg 7)"},
        {CAppLog::FlagLevel | CAppLog::FlagName, "Quillaven ERR msg 7"},
        {0x7F, R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d \d+ Quillaven ERR Cls::Fn Src\.cpp 42 msg 7)"},
        {CAppLog::FlagLine | CAppLog::FlagFile | CAppLog::FlagFunction, "Cls::Fn Src.cpp 42 msg 7"},
    };
    for (const Case& c : cases)
    {
        CAppLog log("Quillaven", c.flags);
        // On the heap because the log owns it (the "true" below); its text must be read while the
        // log still lives.
        auto* out = new std::ostringstream;
        log.AddStream(out, true, 0);
        log.Write(CAppLog::LevelError, "Src.cpp", 42, "Cls::Fn", "msg %d", 7);
        EXPECT_TRUE(std::regex_match(out->str(), std::regex(c.pattern + "\r\n"))) << c.flags << ": " << out->str();
    }
}

TEST(AppLog, MinimumLevelPerStreamAndLevelNames)
{
    CAppLog log("L", CAppLog::FlagLevel);
    std::ostringstream all, errorsOnly;
    log.AddStream(&all, false, CAppLog::LevelInfo);
    log.AddStream(&errorsOnly, false, CAppLog::LevelError);
    // Level 2, for example, gives "WRN x" in the first stream and nothing in the second, which
    // starts at errors.
    for (int level = 0; level <= 3; ++level)
        log.WriteText(level, "", 0, "", "x");
    EXPECT_EQ(all.str(), "INF x\r\nDBG x\r\nWRN x\r\nERR x\r\n");
    EXPECT_EQ(errorsOnly.str(), "ERR x\r\n");
    log.Clear(); // streams not owned: nothing deleted
    log.WriteText(3, "", 0, "", "y");
    EXPECT_EQ(all.str(), "INF x\r\nDBG x\r\nWRN x\r\nERR x\r\n");
}

TEST(AppLog, EightBitTextWithoutLimit)
{
    CAppLog log("L", 0);
    std::ostringstream out;
    log.AddStream(&out, false, 0);
    // Latin-1 letters stay single bytes; a euro sign, a CJK letter and a
    // character beyond U+FFFF become "?", and the rest of the line follows.
    log.WriteText(0, "", 0, "", wxString::FromUTF8("\xC3\xA4\xC3\xBF \xE2\x82\xAC\xE4\xB8\xAD\xF0\x9F\x98\x80 end"));
    // The last three characters take 3 + 3 + 4 bytes in UTF-8 but give three "?": one for a
    // character, not for a byte.
    EXPECT_EQ(out.str(), std::string("\xE4\xFF ??? end\r\n"));
    out.str("");
    // The "|" after the 2000 letters shows that the text behind a long argument is not cut off
    // either.
    const wxString longText(wxUniChar('a'), 2000);
    log.Write(0, "", 0, "", "%s|", longText);
    std::string expected(2000, 'a');
    expected += "|\r\n";
    EXPECT_EQ(out.str(), expected);
    // A "%" in text written as it is stays.
    out.str("");
    log.WriteText(0, "", 0, "", "BackupPath: /x/100%d.zip");
    EXPECT_EQ(out.str(), "BackupPath: /x/100%d.zip\r\n");
}

TEST(AppLog, FileGrowsAcrossRunsAndIsPrivate)
{
    TempDir dir;
    const wxString folder = wxString::FromUTF8(dir.Path());
    for (int run = 0; run < 2; ++run)
    {
        StartAppLog(folder);
        ASSERT_NE(g_pAppLog, nullptr);
        CAppLog* first = g_pAppLog;
        StartAppLog(folder); // already on: the same log
        EXPECT_EQ(g_pAppLog, first);
        g_pAppLog->Write(0, "Quillaven", 1, "CQuillavenApp::InitInstance", "Program started");
        StopAppLog();
        EXPECT_EQ(g_pAppLog, nullptr);
        StopAppLog(); // nothing to stop
    }
    const std::string text = ReadBytes(dir.File("Quillaven.log"));
    // The match covers the whole file, so exactly two lines must be there: the second run appends,
    // and the repeated start adds nothing.
    EXPECT_TRUE(std::regex_match(text, std::regex(R"((\d\d/\d\d/\d\d \d\d:\d\d:\d\d Program started\r\n){2})")))
        << text;
    struct stat st
    {
    };
    ASSERT_EQ(::stat(dir.File("Quillaven.log").c_str(), &st), 0);
    // The mask drops the file type bits; 0600 lets the owner alone read and write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(AppLog, NeverWritesThroughASymlink)
{
    TempDir dir;
    const std::string target = dir.File("elsewhere.txt");
    {
        std::ofstream(target) << "keep";
    }
    ASSERT_EQ(::symlink(target.c_str(), dir.File("Quillaven.log").c_str()), 0);
    StartAppLog(wxString::FromUTF8(dir.Path()));
    ASSERT_NE(g_pAppLog, nullptr); // on, but without a file
    g_pAppLog->WriteText(0, "", 0, "", "secret");
    StopAppLog();
    // Unchanged text rules out emptying the target on opening as well as appending to it.
    EXPECT_EQ(ReadBytes(target), "keep");
}

TEST(AppLog, LinesOfSeveralThreadsStayWhole)
{
    CAppLog log("L", 0);
    std::ostringstream out;
    log.AddStream(&out, false, 0);
    std::vector<std::thread> threads;
    // The number goes in by value, as the loop changes it while the threads run.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&log, t] {
            for (int i = 0; i < 500; ++i)
                log.Write(0, "", 0, "", "thread %d line %d", t, i);
        });
    // The stream may be read only after all writers have ended.
    for (std::thread& th : threads)
        th.join();
    std::istringstream lines(out.str());
    std::string line;
    int count = 0;
    while (std::getline(lines, line))
    {
        // getline takes away the "\n" alone, so the "\r" is still part of the line.
        EXPECT_TRUE(std::regex_match(line, std::regex(R"(thread \d line \d+\r)"))) << line;
        ++count;
    }
    // 4 threads with 500 lines each; two lines run together would lower the count.
    EXPECT_EQ(count, 2000);
}
