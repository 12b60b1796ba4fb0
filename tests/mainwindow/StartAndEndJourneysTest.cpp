// Journeys through the start and the end of the real program: the first start
// and its wizards' file choosers, a damaged or unreadable settings file, the
// questions of the start, the start-up picture, the end with the automatic
// backup and signals meanwhile.
#include "mainwindow/EndToEndFixture.h"

#include "ui/KxResources.h"

#include <wx/image.h>

#include <cmath>
#include <cstring>
#include <filesystem>

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>

namespace {
// The close that a window manager sends a window for Alt+F4 or its title
// bar's close button (WM_DELETE_WINDOW), put straight into the window's
// queue on the server: once this has returned, the program finds it among
// its next events, also while it is held.
bool SendClose(const std::string& display, const std::string& window)
{
    ::Display* x = XOpenDisplay(display.c_str());
    if (!x)
        return false;
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = std::stoul(window);
    close.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(x, close.xclient.window, False, NoEventMask, &close) != 0;
    XSync(x, False);
    XCloseDisplay(x);
    return sent;
}
} // namespace
// Xlib's Bool would stand for gtest's below.
#undef Bool

TEST_F(EndToEnd, FirstStartShowsTheWelcomeWizardInFrontAndItsCancelEndsTheProgram)
{
    std::ofstream(desktop->Home() + "/config/Quillaven/Quillaven.conf")
        << "[Software/Belquix/Quillaven/Internet Update]\nIsAutoStart=0\n";
    Start();
    const std::string wizard = desktop->WaitWindow("Vantelbo/Quillaven");
    ASSERT_FALSE(wizard.empty());
    // In front of the maximised main window, and it has the keyboard.
    EXPECT_TRUE(WaitFor([&] { return desktop->Active() == wizard; }, 60)) << desktop->Active();
    const std::string stacking = desktop->Run("xprop -root _NET_CLIENT_LIST_STACKING");
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%lx", std::stoul(wizard));
    EXPECT_NE(std::string::npos, stacking.rfind(hex)) << stacking;
    EXPECT_EQ(stacking.size(), stacking.rfind(hex) + std::string(hex).size() + 1) << stacking;

    desktop->Keys(wizard, "Escape");
    EXPECT_EQ(0, WaitExit(pid));
    pid = -1;
    // The wizard runs again at the next start.
    EXPECT_EQ(std::string::npos, Config().find("IsFirst=0")) << Config();
}

// The removable-drive edition's first start: the welcome wizard's file
// choosers (copy a logbook, open one) opened by the keys that pick their
// choice, a logbook's path typed into each. When a chooser closes, the
// wizard is again the window in front with the keys, not the main window.
TEST_F(EndToEnd, TheDriveWizardStaysInFrontAfterEachOfItsFileChoosers)
{
    const std::string home = desktop->Home();
    const std::string logbook = home + "/Documents/Home.mdb";
    ASSERT_TRUE(CQuillavenDoc::CreateDatabase(wxString::FromUTF8(logbook)));
    for (const char* sub : {"/u3app", "/u3docs"})
        ::mkdir((home + sub).c_str(), 0700);
    doc->GetConnection()->Close();
    pid = desktop->Spawn("U3_IS_DEVICE_AVAILABLE=1 U3_APP_DATA_PATH='" + home + "/u3app' U3_DEVICE_DOCUMENT_PATH='" +
                         home + "/u3docs' '" + Program() + "'");
    ASSERT_GT(pid, 0);
    const std::string wizard = desktop->WaitWindow("Vantelbo/Quillaven");
    ASSERT_FALSE(wizard.empty());
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%lx", std::stoul(wizard));
    const auto inFront = [&] {
        const std::string stacking = Trim(desktop->Run("xprop -root _NET_CLIENT_LIST_STACKING"));
        return desktop->Active() == wizard && stacking.size() >= std::strlen(hex) &&
               stacking.compare(stacking.size() - std::strlen(hex), std::strlen(hex), hex) == 0;
    };
    // The database page, whose first choice has the keys.
    const Picture language = desktop->Shot(wizard);
    desktop->Keys(wizard, "Return");
    ASSERT_TRUE(WaitFor([&] { return desktop->Shot(wizard).pixels != language.pixels; }, 60)) << "no page turn";
    for (const char* choice : {"copy", "open"})
    {
        // The arrow key picks the next choice, which opens its chooser.
        desktop->Keys(wizard, "Down");
        const std::string chooser = desktop->WaitWindow("Vantelbo öffnen");
        ASSERT_FALSE(chooser.empty()) << choice << ": " << desktop->Describe(pid, dir.File("shot"));
        desktop->Keys(chooser, "ctrl+l");
        desktop->Run("xdotool type --delay 30 '" + logbook + "'");
        const auto open = [&] {
            const std::vector<std::string> shown = desktop->Windows("Vantelbo öffnen");
            return std::find(shown.begin(), shown.end(), chooser) != shown.end();
        };
        // A Return the chooser let pass while it completed the name is pressed again.
        EXPECT_TRUE(WaitFor(
            [&] {
                if (desktop->Active() == chooser)
                    desktop->Run("xdotool key --clearmodifiers Return");
                return WaitFor([&] { return !open(); }, 2);
            },
            60))
            << choice;
        EXPECT_TRUE(WaitFor(inFront, 20)) << choice << ": " << desktop->Describe(pid, dir.File("shot"));
    }
    // The wizard still takes the keys: Escape cancels it and ends the start.
    desktop->Run("xdotool key --clearmodifiers Escape");
    EXPECT_EQ(0, WaitExit(pid));
    pid = -1;
}

// The removable-drive edition's settings file, edited by hand so that no
// XML reader reads it: the start says so in a box, which Return closes, and
// goes on; the file is kept as it was beside the new one, and the next start
// says nothing.
TEST_F(EndToEnd, AnUnreadableSettingsFileIsKeptAndSaidOnceAtTheStart)
{
    const std::string home = desktop->Home();
    for (const char* sub : {"/u3app", "/u3docs"})
        ::mkdir((home + sub).c_str(), 0700);
    const std::string settings = home + "/u3app/Quillaven.config";
    const std::string unreadable = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<configuration>\r\n<Settings>\r\n"
                                   "<setting name=\"Language\" value=\"0\"/>\r\n</Setings>\r\n</configuration>\r\n";
    std::ofstream(settings, std::ios::binary) << unreadable;
    doc->GetConnection()->Close();
    const std::string start = "U3_IS_DEVICE_AVAILABLE=1 U3_APP_DATA_PATH='" + home +
                              "/u3app' U3_DEVICE_DOCUMENT_PATH='" + home + "/u3docs' '" + Program() + "'";
    pid = desktop->Spawn(start);
    ASSERT_GT(pid, 0);
    const std::string box = desktop->WaitWindow("^Vantelbo$");
    ASSERT_FALSE(box.empty()) << desktop->Describe(pid, dir.File("shot"));
    std::ifstream kept(settings + ".unreadable", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), unreadable);
    desktop->Keys(box, "Return");
    // The start goes on to the drive edition's first-start wizard.
    std::string wizard = desktop->WaitWindow("Vantelbo/Quillaven");
    ASSERT_FALSE(wizard.empty()) << desktop->Describe(pid, dir.File("shot"));
    desktop->Keys(wizard, "Escape");
    EXPECT_EQ(0, WaitExit(pid));

    pid = desktop->Spawn(start);
    ASSERT_GT(pid, 0);
    wizard = desktop->WaitWindow("Vantelbo/Quillaven");
    ASSERT_FALSE(wizard.empty()) << desktop->Describe(pid, dir.File("shot"));
    EXPECT_TRUE(desktop->Windows("^Vantelbo$").empty()) << "said again";
    desktop->Keys(wizard, "Escape");
    EXPECT_EQ(0, WaitExit(pid));
    pid = -1;
}

// The removable-drive edition's settings file cut short after a clean end:
// the start reads the save before, made while the logbook was open, whose
// record of the logbook's copy is no sign of a crash. No restore is offered,
// and an entry made since the copy stays in the logbook. The program killed
// with the logbook open still gets the offer at its next start.
TEST_F(EndToEnd, ACutSettingsFileOffersNoRestoreAndAKillStillDoes)
{
    ASSERT_TRUE(Have("sqlite3")) << "needs sqlite3 (scripts/setup.sh)";
    const std::string home = desktop->Home();
    for (const char* sub : {"/u3app", "/u3docs"})
        ::mkdir((home + sub).c_str(), 0700);
    const std::string settings = home + "/u3app/Quillaven.config";
    const std::string logbook = path.ToStdString();
    // A returning pilot whose last logbook is the fixture's.
    std::ofstream(settings, std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<configuration>\r\n<InternetUpdate>\r\n"
           "<setting name=\"IsAutoStart\" value=\"0\"/>\r\n</InternetUpdate>\r\n<RecentFileList>\r\n"
           "<setting name=\"File1\" value=\""
        << logbook
        << "\"/>\r\n</RecentFileList>\r\n<Settings>\r\n<setting name=\"IsFirst\" value=\"0\"/>\r\n</Settings>\r\n"
           "</configuration>\r\n";
    doc->GetConnection()->Close();
    const std::string start = "U3_IS_DEVICE_AVAILABLE=1 U3_APP_DATA_PATH='" + home +
                              "/u3app' U3_DEVICE_DOCUMENT_PATH='" + home + "/u3docs' '" + Program() + "'";
    pid = desktop->Spawn(start);
    ASSERT_GT(pid, 0);
    std::string window = desktop->WaitWindow("Vantelbo - Logbook");
    ASSERT_FALSE(window.empty()) << desktop->Describe(pid, dir.File("shot"));
    // The settings as saved while the program runs hold the record of the
    // copy; they stand as the kept earlier save, as after an end whose last
    // save the cut below spoils.
    const std::string whileRunning = ReadText(settings);
    CloseByAltF4(window);
    ASSERT_EQ(0, WaitExit(pid));
    pid = -1;
    std::ofstream(settings + ".bak", std::ios::binary | std::ios::trunc) << whileRunning;
    const std::string before = ReadText(settings + ".bak");
    const std::string record = "name=\"BackupFile\" value=\"";
    ASSERT_TRUE(before.find(record) != std::string::npos && before[before.find(record) + record.size()] != '"')
        << before;
    // An entry made since the copy, and the settings file cut in the middle.
    const std::string count = "sqlite3 '" + logbook + "' 'SELECT COUNT(*) FROM Cost WHERE CostValue=4242;'";
    ASSERT_EQ("", desktop->Run("sqlite3 '" + logbook +
                               "' \"INSERT INTO Cost(IsChanged,CostType,CostDate,CostValue) "
                               "VALUES(1,1,'2024-01-01 00:00:00',4242)\""));
    const std::string whole = ReadText(settings);
    std::ofstream(settings, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 2);

    // The start says the file is unreadable; Return closes that box. Any
    // question after it is answered by Return, its default, as a pilot in a
    // hurry would.
    pid = desktop->Spawn(start);
    ASSERT_GT(pid, 0);
    const std::string notice = desktop->WaitWindow("^Vantelbo$");
    ASSERT_FALSE(notice.empty()) << desktop->Describe(pid, dir.File("shot"));
    desktop->Keys(notice, "Return");
    int asked = 0;
    EXPECT_TRUE(WaitFor(
        [&] {
            for (const std::string& box : desktop->Windows("^Vantelbo$"))
                if (box != notice)
                {
                    ++asked;
                    desktop->Keys(box, "Return");
                    WaitFor([&] { return desktop->Windows("^Vantelbo$").empty(); }, 10);
                }
            return !desktop->Windows("Vantelbo - Logbook").empty() && desktop->Windows("^Vantelbo$").empty();
        },
        90))
        << desktop->Describe(pid, dir.File("shot"));
    EXPECT_EQ(0, asked) << "a restore was offered";
    EXPECT_EQ("1\n", desktop->Run(count));

    // Killed with the logbook open: the next start offers the copy.
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = desktop->Spawn(start);
    ASSERT_GT(pid, 0);
    const std::string question = desktop->WaitWindow("^Vantelbo$");
    ASSERT_FALSE(question.empty()) << "no restore offered after a kill; " << desktop->Describe(pid, dir.File("shot"));
    EXPECT_TRUE(desktop->Windows("Vantelbo - Logbook").empty()) << "the logbook was opened before the offer";
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
}

// SIGTERM ends the program at every stage of its start: while the notice of
// an unreadable settings file shows (the drive edition's XML file, the
// installed edition's damaged file), and right after the main window came
// up over such a notice. Each time the process ends with status 0 within
// the limit, the log says the program terminated, no instance lock or socket
// stays, and the logbook is whole and closed (no backup record left). The
// installed edition's damaged file is said in the program's own box, not in
// the toolkit's (in English, at every start), and a stored language number
// of no language gives the German caption.
TEST_F(EndToEnd, SigtermEndsTheStartAlsoWhileTheSettingsFileIsSaidUnreadable)
{
    const std::string home = desktop->Home();
    const auto instanceLeftovers = [&] {
        std::string left;
        for (const auto& entry : std::filesystem::directory_iterator(home + "/run"))
            if (entry.path().filename().string().find("073E1C52") != std::string::npos)
                left += entry.path().string() + " ";
        return left;
    };
    // A start on a loaded machine may take long: the first window gets a
    // longer limit than a step within the running program.
    const auto notice = [&] {
        const std::string box = desktop->WaitWindow("^Vantelbo$", 120);
        return box.empty() ? desktop->Describe(pid, dir.File("shot")) : std::string();
    };

    // The drive edition's settings file that no XML reader reads.
    for (const char* sub : {"/u3app", "/u3docs"})
        ::mkdir((home + sub).c_str(), 0700);
    std::ofstream(home + "/u3app/Quillaven.config", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<configuration>\r\n<Settings>\r\n</Setings>\r\n";
    doc->GetConnection()->Close();
    pid = desktop->Spawn("U3_IS_DEVICE_AVAILABLE=1 U3_APP_DATA_PATH='" + home + "/u3app' U3_DEVICE_DOCUMENT_PATH='" +
                         home + "/u3docs' '" + Program() + "'");
    ASSERT_GT(pid, 0);
    ASSERT_EQ("", notice());
    EXPECT_EQ(0, Terminate());
    EXPECT_EQ("", instanceLeftovers());

    // The installed edition's file with a line without "=" and the language
    // 2, whose texts would all be empty.
    const std::string logbook = path.ToStdString();
    const std::string log = home + "/cache/Belquix/Quillaven.log";
    const std::string damaged = "[Software/Belquix/Quillaven/Internet Update]\nIsAutoStart=0\n"
                                "[Software/Belquix/Quillaven/Settings]\nIsFirst=0\nLanguage=2\nMaximized 1\n"
                                "[Software/Belquix/Quillaven/Dialogs/Settings]\nHasAppLog=1\n"
                                "[Software/Belquix/Quillaven/Recent File List]\nFile1=" +
                                logbook + "\n";
    const std::string settings = home + "/config/Quillaven/Quillaven.conf";
    const auto ended = [&](const std::string& stage) {
        SCOPED_TRACE(stage);
        const std::string text = ReadText(log);
        const size_t last = text.rfind("Program terminated");
        EXPECT_TRUE(last != std::string::npos &&
                    text.find_first_not_of("\r\n", last + std::strlen("Program terminated")) == std::string::npos)
            << text;
        EXPECT_EQ("", instanceLeftovers());
        EXPECT_EQ(std::string::npos, Config().find("BackupFile=/")) << Config();
        // Read by SQLite itself; the logbook's own collation only orders names.
        EXPECT_EQ(
            "ok\n",
            Capture("python3 -c 'import sqlite3, sys; c = sqlite3.connect(sys.argv[1]); "
                    "c.create_collation(\"NOCASEU\", lambda a, b: (a.lower() > b.lower()) - (a.lower() < b.lower())); "
                    "print(c.execute(\"PRAGMA quick_check\").fetchone()[0])' '" +
                    logbook + "' 2>&1"));
    };
    for (const bool atTheWindow : {false, true})
    {
        SCOPED_TRACE(atTheWindow ? "at the main window" : "at the notice");
        std::ofstream(settings, std::ios::binary) << damaged;
        const std::string kept = settings + (atTheWindow ? ".unreadable-2" : ".unreadable");
        Start();
        ASSERT_EQ("", notice());
        EXPECT_EQ(ReadText(kept), damaged);
        EXPECT_EQ(std::string::npos, Config().find("Maximized 1")) << Config();
        if (atTheWindow)
        {
            desktop->Keys(desktop->WaitWindow("^Vantelbo$"), "Return");
            ASSERT_FALSE(desktop->WaitWindow("^Vantelbo - Logbook").empty())
                << desktop->Describe(pid, dir.File("shot"));
        }
        EXPECT_EQ(0, Terminate());
        ended(atTheWindow ? "at the main window" : "at the notice");
    }
}

// On a display without a window manager nobody hands the keys to a window
// but the programs themselves, and the X server, which gives the keys of a
// window that closes to the root window: they then go to whatever window is
// under the pointer. The window managers at hand (openbox, xfwm4) give them
// back to a closed dialog's owner of their own accord; here the program does.
class EndToEndUnmanaged : public EndToEnd
{
protected:
    bool Managed() const override { return false; }
};

// The drive wizard's file choosers, each opened by its key with the wizard
// holding the keys and closed by Return: the keys are the wizard's again,
// also with the pointer over the main window, and Escape cancels it.
TEST_F(EndToEndUnmanaged, TheDriveWizardHasTheKeysAgainAfterEachOfItsFileChoosers)
{
    const std::string home = desktop->Home();
    const std::string logbook = home + "/Documents/Home.mdb";
    ASSERT_TRUE(CQuillavenDoc::CreateDatabase(wxString::FromUTF8(logbook)));
    for (const char* sub : {"/u3app", "/u3docs"})
        ::mkdir((home + sub).c_str(), 0700);
    doc->GetConnection()->Close();
    pid = desktop->Spawn("U3_IS_DEVICE_AVAILABLE=1 U3_APP_DATA_PATH='" + home + "/u3app' U3_DEVICE_DOCUMENT_PATH='" +
                         home + "/u3docs' '" + Program() + "'");
    ASSERT_GT(pid, 0);
    const std::string wizard = desktop->WaitWindow("Vantelbo/Quillaven");
    ASSERT_FALSE(wizard.empty()) << HowItRuns();
    // The window with the keys as the X server says.
    const auto focus = [&] { return Trim(desktop->Run("xdotool getwindowfocus")); };
    // The keys given to a window as a click would.
    const auto give = [&](const std::string& window) {
        return WaitFor([&] {
            desktop->Run("xdotool windowfocus --sync " + window);
            return WaitFor([&] { return focus() == window; }, 2);
        });
    };
    // The pointer in the screen's corner, away from the wizard.
    desktop->Run("xdotool mousemove 1279 1023");
    ASSERT_TRUE(give(wizard)) << "the wizard took no keys";
    // The database page, whose first choice has the keys.
    const Picture language = desktop->Shot(wizard);
    desktop->Run("xdotool key --clearmodifiers Return");
    ASSERT_TRUE(WaitFor([&] { return desktop->Shot(wizard).pixels != language.pixels; }, 60)) << "no page turn";
    for (const char* choice : {"copy", "open"})
    {
        // The arrow key picks the next choice, which opens its chooser.
        ASSERT_EQ(wizard, focus()) << choice;
        desktop->Run("xdotool key --clearmodifiers Down");
        const std::string chooser = desktop->WaitWindow("Vantelbo öffnen");
        ASSERT_FALSE(chooser.empty()) << choice << ": " << desktop->Describe(pid, dir.File("shot"));
        ASSERT_TRUE(give(chooser)) << choice << ": the chooser took no keys";
        desktop->Run("xdotool key --clearmodifiers ctrl+l");
        desktop->Run("xdotool type --delay 30 '" + logbook + "'");
        const auto open = [&] {
            const std::vector<std::string> shown = desktop->Windows("Vantelbo öffnen");
            return std::find(shown.begin(), shown.end(), chooser) != shown.end();
        };
        // A Return the chooser let pass while it completed the name is pressed again.
        EXPECT_TRUE(WaitFor(
            [&] {
                if (focus() == chooser)
                    desktop->Run("xdotool key --clearmodifiers Return");
                return WaitFor([&] { return !open(); }, 2);
            },
            60))
            << choice;
        EXPECT_TRUE(WaitFor([&] { return focus() == wizard; }, 60))
            << choice << ": the keys are with " << focus() << "; " << desktop->Describe(pid, dir.File("shot"));
    }
    // The wizard takes the keys: Escape cancels it and ends the start.
    desktop->Run("xdotool key --clearmodifiers Escape");
    EXPECT_EQ(0, WaitExit(pid));
    pid = -1;
}

// A second start (the logbook was opened before) with a reminder due: the
// question about it comes over the main window, centred on it, and either
// answer goes on to the window. One start for each answer.
struct ReminderAnswer
{
    const char* keys;
    const char* answer;
};

static void PrintTo(const ReminderAnswer& a, std::ostream* out) { *out << a.keys; }

class EndToEndReminder : public EndToEnd, public ::testing::WithParamInterface<ReminderAnswer>
{
};

TEST_P(EndToEndReminder, SecondStartWithADueReminderGoesOnToTheWindow)
{
    AddDueEvent();
    const ReminderAnswer& a = GetParam();
    Configure();
    Start();
    const std::string question = desktop->WaitWindow("Termine");
    ASSERT_FALSE(question.empty()) << a.answer << ": " << desktop->Describe(pid, dir.Path() + "/kept");
    // Centred on the main window as the window manager shows it.
    const std::string under = desktop->WaitWindow("Vantelbo - Logbook");
    const auto middle = [&](const std::string& window, int& x, int& y) {
        int width = 0, height = 0;
        const std::string info = desktop->Run("xwininfo -id " + window);
        const size_t w = info.find("Width:"), h = info.find("Height:");
        return desktop->Place(window, x, y) && w != std::string::npos && h != std::string::npos &&
               std::sscanf(info.c_str() + w, "Width: %d", &width) == 1 &&
               std::sscanf(info.c_str() + h, "Height: %d", &height) == 1 && (x += width / 2, y += height / 2, true);
    };
    int qx = 0, qy = 0, mx = 0, my = 0;
    EXPECT_TRUE(WaitFor(
        [&] {
            return middle(question, qx, qy) && middle(under, mx, my) && std::abs(qx - mx) <= 30 &&
                   std::abs(qy - my) <= 30;
        },
        60))
        << a.answer << ": the question's middle " << qx << "," << qy << ", the main window's " << mx << "," << my;
    desktop->Keys(question, a.keys);
    EXPECT_TRUE(desktop->WaitGone("Termine")) << a.answer;
    const std::string main = desktop->WaitWindow("Vantelbo - Logbook");
    ASSERT_FALSE(main.empty()) << a.answer;
    // The window is there to work in: it takes the keys that open the
    // logbook's new-flight editor, and the program runs on after it closes.
    desktop->Keys(main, "ctrl+f");
    desktop->Keys(main, "ctrl+n");
    const std::string editor = desktop->WaitWindow("Neuer Eintrag");
    ASSERT_FALSE(editor.empty()) << a.answer << ": the window took no keys";
    desktop->Keys(editor, "Escape");
    EXPECT_TRUE(desktop->WaitGone("Neuer Eintrag")) << a.answer;
    EXPECT_TRUE(Running()) << a.answer;
    EXPECT_EQ(0, Terminate()) << a.answer;
    EXPECT_NE(std::string::npos, Config().find("Maximized=")) << Config();
}

INSTANTIATE_TEST_SUITE_P(WhateverTheAnswer, EndToEndReminder,
                         ::testing::Values(ReminderAnswer{"alt+j", "Ja"}, ReminderAnswer{"alt+n", "Nein"}),
                         [](const ::testing::TestParamInfo<ReminderAnswer>& info) { return info.param.answer; });

TEST_F(EndToEnd, SigtermEndsTheProgramWhileAQuestionIsOpen)
{
    AddDueEvent();
    Configure("[Software/Belquix/Quillaven/Dialogs/Settings]\nHasAppLog=1\n");
    Start();
    // The start-up picture is seen, and gone before the question comes.
    EXPECT_TRUE(WaitFor([&] { return !desktop->Splashes(pid).empty(); })) << "no start-up picture";
    ASSERT_FALSE(desktop->WaitWindow("Termine").empty());
    EXPECT_TRUE(desktop->Splashes(pid).empty()) << "the start-up picture is still there with the question";
    // The application log runs from the start.
    const std::string log = desktop->Home() + "/cache/Belquix/Quillaven.log";
    EXPECT_NE(std::string::npos, ReadText(log).find("Program started")) << ReadText(log);
    EXPECT_EQ(0, Terminate());
    // A clean end: no backup record of an unclean one is left.
    EXPECT_EQ(std::string::npos, Config().find("BackupFile=/")) << Config();
    EXPECT_NE(std::string::npos, ReadText(log).find("Program terminated")) << ReadText(log);
}

// The start-up picture shows its picture from the X server's first moment
// on, while the start works behind it: every picture taken of its window
// until it goes is the German picture.
TEST_F(EndToEnd, TheStartUpPictureShowsItsPictureAllTheWhile)
{
    KxEnsureImageHandlers();
    wxImage picture;
    ASSERT_TRUE(picture.LoadFile(QV_SOURCE_DIR "/res/pictures/199.jpg"));
    Configure();
    Start();
    int taken = 0;
    std::string wrong;
    const bool gone = WaitFor([&] {
        for (const std::string& id : desktop->Splashes(pid))
        {
            const Picture shot = desktop->Shot(id);
            if (shot.width != picture.GetWidth() || shot.height != picture.GetHeight())
                continue; // gone between the search and the picture
            ++taken;
            const unsigned char* rgb = picture.GetData();
            long long near = 0;
            for (int y = 0; y < shot.height; ++y)
                for (int x = 0; x < shot.width; ++x, rgb += 3)
                {
                    const unsigned p = shot.At(x, y);
                    near += std::abs(static_cast<int>(p >> 16 & 255) - rgb[0]) <= 24 &&
                            std::abs(static_cast<int>(p >> 8 & 255) - rgb[1]) <= 24 &&
                            std::abs(static_cast<int>(p & 255) - rgb[2]) <= 24;
                }
            if (near < static_cast<long long>(shot.width) * shot.height * 95 / 100)
                wrong += " picture " + std::to_string(taken) + ": " + std::to_string(near) + " pixels near";
        }
        return taken > 0 && !desktop->WaitWindow("Vantelbo - Logbook", 0).empty() && desktop->Splashes(pid).empty();
    }, 120); // the whole start, on a loaded machine too
    EXPECT_TRUE(gone) << "pictures taken: " << taken;
    EXPECT_GT(taken, 0);
    EXPECT_EQ("", wrong);
    EXPECT_EQ(0, Terminate());
}

// The program ends without freeing its memory piece by piece once the
// logbook is closed, its backup written and the configuration saved. Ended
// by SIGTERM and by the window manager's close (Alt+F4), what it leaves must
// be whole: the archive holds the logbook as it is on disk (Python's zipfile
// checks every CRC), the configuration has what the close wrote, the log its
// last line, and no instance lock or socket stays to hold up the next start.
TEST_F(EndToEnd, AnEndWithTheAutomaticBackupLeavesArchiveConfigurationAndLogWhole)
{
    ASSERT_TRUE(Have("python3")) << "needs python3 (scripts/setup.sh)";
    const std::string backup = desktop->Home() + "/backup";
    ::mkdir(backup.c_str(), 0700);
    Configure("[Software/Belquix/Quillaven/Backup]\nIsAutomatic=1\nDirectory=" + backup +
              "\nFilenameType=0\n[Software/Belquix/Quillaven/Dialogs/Settings]\nHasAppLog=1\n");
    const std::string logbook = path.ToStdString();
    const std::string archive = backup + "/Logbook.zip";
    const std::string log = desktop->Home() + "/cache/Belquix/Quillaven.log";
    const std::string check = dir.File("check.py");
    std::ofstream(check)
        << "import sys, zipfile, hashlib\n"
           "z = zipfile.ZipFile(sys.argv[1])\n"
           "print(z.testzip(), len(z.infolist()), hashlib.sha256(z.read('Logbook.mdb')).hexdigest())\n";
    for (const bool bySignal : {true, false})
    {
        SCOPED_TRACE(bySignal ? "SIGTERM" : "Alt+F4");
        Start();
        const std::string window = desktop->WaitWindow("Vantelbo - Logbook");
        ASSERT_FALSE(window.empty());
        if (bySignal)
            EXPECT_EQ(0, Terminate());
        else
        {
            CloseByAltF4(window);
            EXPECT_EQ(0, WaitExit(pid));
            pid = -1;
        }
        // One more entry each end, the newest the logbook byte for byte.
        const std::string sha = desktop->Run("sha256sum '" + logbook + "'").substr(0, 64);
        EXPECT_EQ(desktop->Run("python3 '" + check + "' '" + archive + "'"),
                  "None " + std::string(bySignal ? "1 " : "2 ") + sha + "\n");
        const std::string config = Config();
        for (const char* written : {"Maximized=", "IsCostActive=", "IsAircraftLogActive=", "File1="})
            EXPECT_NE(std::string::npos, config.find(written)) << written << "\n" << config;
        EXPECT_EQ(std::string::npos, config.find("BackupFile=/")) << config;
        const std::string text = ReadText(log);
        EXPECT_NE(std::string::npos, text.find("ZIP file closed")) << text;
        const size_t last = text.rfind("Program terminated");
        EXPECT_TRUE(last != std::string::npos &&
                    text.find_first_not_of("\r\n", last + std::strlen("Program terminated")) == std::string::npos)
            << text;
        for (const auto& entry : std::filesystem::directory_iterator(desktop->Home() + "/run"))
            EXPECT_EQ(std::string::npos, entry.path().filename().string().find("073E1C52")) << entry.path();
    }
}

// Alt+F4 while the start picture shows, given to the main window beneath it:
// the start asks nothing more (not the due reminder's question over an empty
// screen) and the program ends with status 0, its logbook closed cleanly.
TEST_F(EndToEnd, AltF4WhileTheStartPictureShowsEndsTheStartCleanly)
{
    AddDueEvent();
    // Held while the picture covers the main window: the window manager
    // takes Alt+F4 and puts the close into the program's queue meanwhile.
    const std::string main = StartHeldBeneathThePicture([this] { Configure(); });
    ASSERT_FALSE(main.empty()) << "no main window beneath the start picture: "
                               << desktop->Describe(pid, dir.File("shot"));
    desktop->Keys(main, "alt+F4");
    // The program goes on only once the window manager has turned Alt+F4
    // into the window's close; a busy manager reads its keys late.
    ASSERT_TRUE(WindowManagerCaughtUp([&](const std::string& command) { return desktop->Run(command); }))
        << "the window manager did not answer";
    ASSERT_EQ(0, ::kill(pid, SIGCONT));
    bool asked = false;
    int status = 0;
    const bool ended = WaitFor(
        [&] {
            asked = asked || !desktop->Windows("^Termine$").empty();
            return asked || ::waitpid(pid, &status, WNOHANG) == pid;
        },
        120);
    EXPECT_FALSE(asked) << "the start asked its question after the close";
    ASSERT_TRUE(ended) << "the program stays: " << desktop->Describe(pid, dir.File("shot"));
    if (!asked)
    {
        pid = -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << journey::HowItEnded(status);
        EXPECT_EQ(std::string::npos, Config().find("BackupFile=/")) << Config();
    }
}

// A first start asked to end while the start picture still shows, by the
// window's close or by SIGTERM: the start ends there with status 0. The
// welcome wizard never comes up, nothing is stored and no logbook is made:
// the wizard comes again at the next start. The program is held the moment
// its main window is seen beneath the picture and the close is put into its
// queue meanwhile, so that it surely comes before the picture goes (the
// start's last moments before the wizard), also on a busy machine.
TEST_F(EndToEnd, ACloseWhileTheFirstStartsPictureShowsEndsTheStartWithoutTheWizard)
{
    for (const bool bySignal : {false, true})
    {
        SCOPED_TRACE(bySignal ? "SIGTERM" : "the window's close");
        const std::string main = StartHeldBeneathThePicture([this] {
            std::filesystem::remove(desktop->Home() + "/data/Quillaven/Quillaven.mdb");
            std::ofstream(desktop->Home() + "/config/Quillaven/Quillaven.conf")
                << "[Software/Belquix/Quillaven/Internet Update]\nIsAutoStart=0\n";
        });
        ASSERT_FALSE(main.empty()) << "no main window beneath the start picture";
        if (bySignal)
            ASSERT_EQ(0, ::kill(pid, SIGTERM));
        else
            ASSERT_TRUE(SendClose(desktop->DisplayName(), main));
        ASSERT_EQ(0, ::kill(pid, SIGCONT));
        bool wizard = false;
        int status = 0;
        ASSERT_TRUE(WaitFor(
            [&] {
                wizard = wizard || !desktop->Windows("^Vantelbo/Quillaven$").empty();
                return wizard || ::waitpid(pid, &status, WNOHANG) == pid;
            },
            120))
            << "the program stays: " << desktop->Describe(pid, dir.File("shot"));
        ASSERT_FALSE(wizard) << "the welcome wizard came after the start was asked to end";
        pid = -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << journey::HowItEnded(status);
        EXPECT_EQ(std::string::npos, Config().find("IsFirst=0")) << Config();
        EXPECT_EQ(std::string::npos, Config().find("File1=/")) << Config();
        EXPECT_FALSE(std::filesystem::exists(desktop->Home() + "/data/Quillaven/Quillaven.mdb"));
    }
}

// A window of its own size (not maximised) opens at the place where it was
// left, and the next end stores that place: under a window manager and
// without one. A stored place off the screen is not taken: the window opens
// on the screen at its first size, and the end stores where it was.
class WindowPlace : public EndToEnd, public ::testing::WithParamInterface<bool>
{
protected:
    bool Managed() const override { return GetParam(); }
};

TEST_P(WindowPlace, TheMainWindowOpensWhereItWasLeft)
{
    const struct
    {
        int x, y; // stored
        bool onScreen;
    } places[] = {{200, 150, true}, {300, 90, true}, {5000, 150, false}};
    for (const auto& place : places)
    {
        SCOPED_TRACE(std::to_string(place.x) + "," + std::to_string(place.y));
        std::ofstream(desktop->Home() + "/config/Quillaven/Quillaven.conf")
            << "[Software/Belquix/Quillaven/Internet Update]\nIsAutoStart=0\n"
            << "[Software/Belquix/Quillaven/Settings]\nIsFirst=0\nMaximized=0\nx=" << place.x << "\ny=" << place.y
            << "\ncx=700\ncy=500\n"
            << "[Software/Belquix/Quillaven/Recent File List]\nFile1=" << path.ToStdString() << "\n";
        Start();
        const std::string main = MainWindowAfterThePicture("Vantelbo - Logbook", 120);
        ASSERT_FALSE(main.empty());
        // The window's inside lies at the place, beneath the window
        // manager's frame, if any.
        int x = -1, y = -1;
        ASSERT_TRUE(desktop->Place(main, x, y));
        if (place.onScreen)
        {
            EXPECT_TRUE(x >= place.x && x < place.x + 40 && y >= place.y && y < place.y + 80)
                << "the inside at " << x << "," << y;
        }
        else
            EXPECT_TRUE(x >= 0 && x + 700 <= 1280 && y >= 0) << "the inside at " << x << "," << y;
        EXPECT_EQ(0, Terminate());
        const std::string config = Config();
        const auto stored = [&](const char* key) {
            const size_t at = config.find(std::string("\n") + key + "=");
            return at == std::string::npos ? -1 : std::atoi(config.c_str() + at + std::strlen(key) + 2);
        };
        if (place.onScreen)
        {
            EXPECT_EQ(place.x, stored("x")) << config;
            EXPECT_EQ(place.y, stored("y")) << config;
        }
        else
            EXPECT_TRUE(stored("x") >= 0 && stored("x") <= x && stored("y") <= y) << config;
        // The size stored with a place off the screen was not taken either.
        EXPECT_EQ(place.onScreen ? 700 : 1000, stored("cx")) << config;
        EXPECT_EQ(place.onScreen ? 500 : 700, stored("cy")) << config;
    }
}

INSTANTIATE_TEST_SUITE_P(UnderAWindowManagerAndWithout, WindowPlace, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Openbox" : "NoWindowManager");
                         });

// Without a window manager the print preview, opened by the keys from the
// command bar, comes over the main window at its place and size and has the
// keys: Return (on its Close button, marked first), Escape and Alt+F4 each
// close it, and the main window is worked by the keys again.
TEST_F(EndToEndUnmanaged, ThePrintPreviewIsWorkedByTheKeys)
{
    for (int day = 1; day <= 3; ++day)
        Store(Flight(3, day));
    Configure();
    Start();
    const std::string main = MainWindowAfterThePicture("Vantelbo - Logbook", 120);
    ASSERT_FALSE(main.empty());
    // Its place and size on the screen, as xdotool says them.
    const auto geometry = [&](const std::string& window) {
        return desktop->Run("xdotool getwindowgeometry " + window + " | tail -n +2");
    };
    for (const char* keys : {"Return", "Escape", "alt+F4"})
    {
        SCOPED_TRACE(keys);
        // Tab from the list to the command bar, its first button, then
        // Open, Print, Preview.
        desktop->Keys(main, "Tab Home Right Right Return");
        const std::string preview = desktop->WaitWindow("Druckvorschau");
        ASSERT_FALSE(preview.empty()) << "no preview";
        EXPECT_EQ(geometry(main), geometry(preview));
        // The keys as they come, to the window that has them.
        desktop->Run("xdotool key --clearmodifiers " + std::string(keys));
        ASSERT_TRUE(desktop->WaitGone("Druckvorschau", 60)) << desktop->Describe(pid, dir.File("shot"));
    }
    EXPECT_TRUE(Running());
    EXPECT_EQ(0, Terminate());
}
