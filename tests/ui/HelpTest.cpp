// Help pages handed to the desktop's opener (xdg-open), here a stand-in put
// first on PATH. The desktop's opener hands the page to a browser that runs
// already and ends at once: it may be gone before the program has finished
// starting it.
#include "support/TempDir.h"
#include "ui/KxHelp.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t Lines(const std::string& text)
{
    size_t n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

// The folder first on PATH (or alone on it) while it lives.
class PathFirst
{
public:
    PathFirst(const std::string& folder, bool keepTheRest)
    {
        const char* old = std::getenv("PATH");
        m_old = old ? old : "/usr/bin:/bin";
        ::setenv("PATH", (keepTheRest ? folder + ":" + m_old : folder).c_str(), 1);
    }
    ~PathFirst() { ::setenv("PATH", m_old.c_str(), 1); }
    PathFirst(const PathFirst&) = delete;
    PathFirst& operator=(const PathFirst&) = delete;

private:
    std::string m_old;
};
} // namespace

// Many pages in a row, each to an opener that ends at once: every one is
// started and the program goes on; only an opener that found no program
// for the page (its status not 0) brings the message naming the page's file,
// once for each page.
TEST(Help, AnOpenerThatEndsAtOnceOpensEveryPageAndOnlyAFailureIsReported)
{
    const struct
    {
        const char* what;
        const char* opener; // a program, a script's text, or none at all
        bool script;
        int openings;
        bool fails;
    } cases[] = {
        {"no opener", nullptr, false, 300, true},
        {"an opener that ends at once", "/bin/true", false, 300, false},
        {"an opener that finds no program", "/bin/false", false, 30, true},
        {"an opener that records the page", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$0.log\"\n", true, 30, false},
    };
    const std::string page(KxHelpPagePath(wxString()).utf8_str());
    ASSERT_FALSE(page.empty()) << "no help page in the source tree";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string opener = dir.File("xdg-open");
        if (c.script)
        {
            std::ofstream(opener) << c.opener;
            ASSERT_EQ(0, ::chmod(opener.c_str(), 0700));
        }
        else if (c.opener)
        {
            ASSERT_EQ(0, ::symlink(c.opener, opener.c_str()));
        }
        // Without an opener, the folder is all there is on PATH.
        PathFirst path(dir.Path(), c.opener != nullptr);
        MessageBoxRecorder boxes;
        for (int i = 0; i < c.openings; ++i)
        {
            const bool started = KxShowHelp(wxString(), wxString());
            if (c.opener)
            {
                ASSERT_TRUE(started) << "opening " << i;
            }
            Pump();
        }
        // Without an opener every press fails at once and is said at once;
        // openers that fail after a moment share one box among those that
        // were under way when it came.
        const size_t least = c.opener ? 1u : static_cast<size_t>(c.openings);
        if (c.fails)
        {
            EXPECT_TRUE(PumpUntil([&] { return boxes.texts.size() >= least; })) << boxes.texts.size() << " messages";
            for (const wxString& text : boxes.texts)
                EXPECT_NE(std::string(text.utf8_str()).find(page), std::string::npos) << text;
        }
        if (c.script)
        {
            const std::string log = opener + ".log";
            EXPECT_TRUE(PumpUntil([&] { return Lines(ReadAll(log)) >= static_cast<size_t>(c.openings); }))
                << ReadAll(log);
            EXPECT_NE(ReadAll(log).find("file://"), std::string::npos) << ReadAll(log);
            EXPECT_NE(ReadAll(log).find("/index.htm\n"), std::string::npos) << ReadAll(log);
        }
        // Every opener has ended and was reaped: a message it brought is
        // on its way by now.
        EXPECT_TRUE(PumpUntil([] { return ChildProcessCount() == 0; })) << "an opener was left unreaped";
        Pump(100);
        if (!c.fails)
            EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
        else
        {
            EXPECT_GE(boxes.texts.size(), least);
            EXPECT_LE(boxes.texts.size(), static_cast<size_t>(c.openings));
        }
    }
}
