// The command that makes an empty logbook: its words are options or a path,
// and an option never becomes a file of its name.
#include "support/Capture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

TEST(CreateLogbookTool, SaysItsUsageForOptionsAndMakesALogbookOnlyOfAPath)
{
    const struct
    {
        const char* args;
        int status;
        const char* made; // the file the command makes, or none
        bool usageOnOutput;
    } cases[] = {
        {"--help", 0, nullptr, true},
        {"-h", 0, nullptr, true},
        {"--version", 2, nullptr, false},
        {"", 2, nullptr, false},
        {"a.mdb b.mdb", 2, nullptr, false},
        {"Logbook.mdb", 0, "Logbook.mdb", false},
        {"-- -dash.mdb", 0, "-dash.mdb", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.args);
        TempDir dir;
        const std::string out = dir.File("out.txt");
        const int raw = std::system(("cd '" + dir.Path() + "' && '" QV_CREATE_LOGBOOK "' " + c.args + " >'" + out +
                                     "' 2>/dev/null")
                                        .c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), c.status);
        EXPECT_EQ(Capture("cat '" + out + "'").find("usage: quillaven_create_logbook") != std::string::npos,
                  c.usageOnOutput);
        // Nothing in the folder but the output and the logbook asked for,
        // which the database's own reader opens.
        const std::string listed = Capture("cd '" + dir.Path() + "' && ls -A");
        EXPECT_EQ(listed, std::string(c.made ? std::string(c.made) + "\n" : std::string()) + "out.txt\n");
        if (c.made)
        {
            EXPECT_NE(Capture("sqlite3 '" + dir.File(c.made) + "' 'SELECT COUNT(*) FROM Settings'"), "");
        }
    }
}
