// The open logbook keeps its locks and its journal while a file dialog of the
// program shows its folder: another SQLite client that opens and closes the
// logbook then leaves the journal alone, and a change stored afterwards
// survives a kill.
#include "mainwindow/EndToEndFixture.h"

#include <poll.h>
#include <sys/inotify.h>

// The dialog of "Export GPS data" opens in the logbook's folder, and the
// toolkit opens and closes each file there to guess its type. The sqlite3
// program reads the logbook and quits; "Delete GPS data", Yes; the program is
// killed: the fixes stay deleted.
TEST_F(EndToEnd, AChangeAfterAFileDialogInTheLogbooksFolderAndAnOutsideReadSurvivesAKill)
{
    ASSERT_TRUE(Have("sqlite3")) << "needs sqlite3 (scripts/setup.sh)";
    // A name whose type the toolkit cannot tell by its ending: it reads the
    // file to guess it.
    StoreFlightWithFixes();
    doc->GetConnection()->Close();
    const std::string logbook = dir.File("Pilot.qvb");
    ASSERT_EQ(::rename(path.ToStdString().c_str(), logbook.c_str()), 0);
    path = wxString::FromUTF8(logbook.c_str());
    Configure();
    Start();
    const std::string main = MainWindowAfterThePicture("Vantelbo - Pilot");
    ASSERT_FALSE(main.empty());
    const int rowY = SelectedRowY(main);
    ASSERT_GT(rowY, 0) << "no selected row";
    const std::string folder = logbook.substr(0, logbook.rfind('/'));
    const std::string name = logbook.substr(logbook.rfind('/') + 1);
    const auto sqlite3 = [&](const std::string& sql) { return Capture("sqlite3 '" + logbook + "' \"" + sql + "\""); };
    const std::string fixes = "SELECT count(*) FROM LogGpsData;";
    ASSERT_EQ(sqlite3(fixes), "3\n");

    // Each close of the logbook by a reader (the toolkit's, never the
    // program's own connection, which keeps the file open).
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    const std::unique_ptr<const int, void (*)(const int*)> closeWatch(&watch, [](const int* fd) { ::close(*fd); });
    ASSERT_GE(::inotify_add_watch(watch, folder.c_str(), IN_CLOSE_NOWRITE), 0);
    const auto closedByAReader = [&] {
        alignas(inotify_event) char buffer[4096];
        pollfd ready{watch, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0)
            return false;
        const ssize_t n = ::read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; at < n;)
        {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && name == event->name)
                return true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
        return false;
    };

    // The flight's menu, then "GPS-Daten exportieren" above the chart and
    // "Google Earth".
    desktop->Click(main, desktop->Shot(main).width - 40, rowY, 3);
    ASSERT_FALSE(desktop->WaitPopup(pid, {main}).empty()) << "no context menu";
    desktop->Run("xdotool key Up Up Up Return");
    const std::string dialog = desktop->WaitWindow("^Exportieren$");
    ASSERT_FALSE(dialog.empty()) << "no file dialog";
    ASSERT_TRUE(WaitFor(closedByAReader, 90)) << "the dialog did not look into the logbook";
    desktop->Keys(dialog, "Escape");
    ASSERT_TRUE(desktop->WaitGone("^Exportieren$", 60)) << "the file dialog stays";

    // Another client reads the logbook and quits.
    ASSERT_EQ(sqlite3(fixes), "3\n");
    EXPECT_TRUE(std::ifstream(logbook + "-wal").good()) << "the journal of the open logbook was deleted";

    // "GPS-Daten löschen" above "exportieren"; the question, Yes.
    const std::vector<std::string> known = desktop->WindowsOf(pid);
    desktop->Click(main, desktop->Shot(main).width - 40, rowY, 3);
    ASSERT_FALSE(desktop->WaitPopup(pid, known).empty()) << "no context menu";
    desktop->Run("xdotool key Up Up Up Up Return");
    const std::string question = desktop->WaitWindow("^GPS-Daten löschen$");
    ASSERT_FALSE(question.empty()) << "no question";
    desktop->Keys(question, "Return");
    ASSERT_TRUE(desktop->WaitGone("^GPS-Daten löschen$", 60)) << "the question stays";
    // Stored: an outside reader sees it.
    EXPECT_TRUE(WaitFor([&] { return sqlite3(fixes) == "0\n"; }, 60)) << "the deletion is not in the logbook";

    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
    EXPECT_EQ(sqlite3(fixes + " SELECT count(*) FROM Log WHERE GpsDataCount > 0;"), "0\n0\n");
}
