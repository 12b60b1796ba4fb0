// Journeys with unusual logbook files: opened through a link, named with a
// semicolon, foreign or read-only.
#include "mainwindow/EndToEndFixture.h"

#include <filesystem>

// The logbook opened through a symbolic link, the program killed after an
// entry was saved, then started again: Yes to the restore offer puts the
// copy made at opening back into the file the link leads to, the link stays
// a link, and the logbook as the killed run left it is kept beside the link.
TEST_F(EndToEnd, ALogbookOpenedThroughALinkIsRestoredIntoTheLinksTargetAfterAKill)
{
    doc->GetConnection()->Close();
    const std::string target = dir.File("data/Flights.mdb");
    ::mkdir(dir.File("data").c_str(), 0700);
    ASSERT_EQ(std::rename(path.utf8_str(), target.c_str()), 0);
    const std::string link = dir.File("Flights.mdb");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    Configure();
    Start("'" + link + "'");
    ASSERT_FALSE(desktop->WaitWindow("Vantelbo - Flights$").empty()) << desktop->Names();
    const std::string count = "sqlite3 '" + target + "' 'SELECT COUNT(*) FROM Cost WHERE CostValue=4242;'";
    ASSERT_EQ(desktop->Run("sqlite3 '" + link +
                           "' \"INSERT INTO Cost(IsChanged,CostType,CostDate,CostValue) "
                           "VALUES(1,1,'2024-01-01 00:00:00',4242)\" && " +
                           count),
              "1\n");
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;

    Start();
    // The offer (Yes is the default), then the message of the restore.
    for (const char* box : {"offer", "restored"})
    {
        const std::string id = desktop->WaitWindow("^Vantelbo$");
        ASSERT_FALSE(id.empty()) << box;
        desktop->Keys(id, "Return");
        ASSERT_TRUE(WaitFor([&] {
            const std::vector<std::string> open = desktop->Windows("^Vantelbo$");
            return std::find(open.begin(), open.end(), id) == open.end();
        })) << box;
    }
    EXPECT_FALSE(desktop->WaitWindow("Vantelbo - Flights$").empty());
    EXPECT_EQ(0, Terminate());

    struct stat st
    {
    };
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
    char named[4096] = {};
    ASSERT_GT(::readlink(link.c_str(), named, sizeof named - 1), 0);
    EXPECT_EQ(std::string(named), target);
    EXPECT_EQ(desktop->Run(count), "0\n") << "the link's target was not restored";
    const std::string kept =
        Trim(desktop->Run("ls '" + dir.Path() + "' | grep -E '^Flights_[0-9]{4}(_[0-9]{2}){5}\\.mdb$'"));
    ASSERT_FALSE(kept.empty()) << desktop->Run("ls -la '" + dir.Path() + "'");
    EXPECT_EQ(desktop->Run("sqlite3 '" + dir.File(kept) + "' 'SELECT COUNT(*) FROM Cost WHERE CostValue=4242;'"),
              "1\n");
    EXPECT_EQ(Trim(desktop->Run("ls '" + dir.File("data") + "'")), "Flights.mdb");
}

// A logbook whose path holds ";" opens like any other; a database of another
// program offered to the running program is refused without a byte of it,
// or a file beside it, changed.
TEST_F(EndToEnd, ALogbookWithASemicolonOpensAndAForeignDatabaseStaysAsItWas)
{
    doc->GetConnection()->Close();
    const std::string odd = dir.File("Flug;buch Data Source=x.mdb");
    ASSERT_TRUE(std::filesystem::copy_file(path.ToStdString(), odd));
    Configure();
    Start("'" + odd + "'");
    const std::string main = desktop->WaitWindow("Vantelbo - Flug;buch Data Source=x$");
    ASSERT_FALSE(main.empty());
    EXPECT_TRUE(desktop->Windows("^Vantelbo$|^Datenbank").empty()) << "a message while opening";

    ::mkdir(dir.File("other").c_str(), 0700);
    const std::string foreign = dir.File("other/Contacts.db");
    ASSERT_EQ(desktop->Run("sqlite3 '" + foreign +
                           "' 'CREATE TABLE Contact(Name TEXT); "
                           "INSERT INTO Contact VALUES(1);' && echo made"),
              "made\n");
    const std::string listing = "ls -a '" + dir.File("other") + "'";
    const std::string filesBefore = desktop->Run(listing);
    const std::string shaBefore = desktop->Run("sha256sum '" + foreign + "'");
    // A second start hands the file to the running program.
    EXPECT_EQ(0, std::system((desktop->Env() + "'" + Program() + "' '" + foreign + "' >/dev/null 2>&1").c_str()));
    const std::string refusal = desktop->WaitWindow("^Datenbank öffnen$");
    ASSERT_FALSE(refusal.empty()) << "no refusal";
    desktop->Keys(refusal, "Return");
    EXPECT_TRUE(desktop->WaitGone("^Datenbank öffnen$"));
    EXPECT_EQ(desktop->Run("sha256sum '" + foreign + "'"), shaBefore);
    EXPECT_EQ(desktop->Run(listing), filesBefore);
    EXPECT_EQ(0, Terminate());
    // The logbook was the one opened, not a file cut at the ";".
    EXPECT_NE(std::string::npos, Config().find("Flug;buch Data Source=x.mdb")) << Config();
    EXPECT_FALSE(std::filesystem::exists(dir.File("Flug")));
}

// A read-only logbook named on the command line that is also the last one
// opened: the pilot is told once that it cannot be written, not twice.
TEST_F(EndToEnd, AReadOnlyLogbookIsReportedOnce)
{
    doc->GetConnection()->Close();
    ASSERT_EQ(::chmod(path.utf8_str(), 0444), 0);
    Configure();
    Start("'" + path.ToStdString() + "'");
    const std::string first = desktop->WaitWindow("^(Vantelbo|Quillaven)$");
    ASSERT_FALSE(first.empty()) << "no message" << desktop->Names();
    desktop->Keys(first, "Return");
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<std::string> open = desktop->Windows("^(Vantelbo|Quillaven)$");
        return std::find(open.begin(), open.end(), first) == open.end();
    }));
    // The start goes on to its window without a second message.
    EXPECT_FALSE(desktop->WaitWindow("Vantelbo - Keine Datenbank").empty());
    EXPECT_FALSE(WaitFor([&] { return !desktop->Windows("^(Vantelbo|Quillaven)$").empty(); }, 5)) << "a second message";
    EXPECT_EQ(0, Terminate());
    ::chmod(path.utf8_str(), 0644);
}
