// Journeys through the program's wizards (settings assistant, first start,
// new aircraft) and its language: the welcome wizard's choice and the
// toolkit's own dialogs.
#include "mainwindow/EndToEndFixture.h"

#include <set>

TEST_F(EndToEnd, ALogbookWithoutSettingsNamedOnTheCommandLineGetsTheSettingsAssistant)
{
    Configure();
    const std::string bare = dir.File("Bare.mdb");
    ASSERT_TRUE(CQuillavenDoc::CreateDatabase(wxString::FromUTF8(bare)));
    Start("'" + bare + "'");
    EXPECT_FALSE(desktop->WaitWindow("^Einstellungen$").empty());
    // SIGTERM ends the program also with the assistant open.
    EXPECT_EQ(0, Terminate());
}

// The header band of a wizard's page in a picture of the wizard: each page
// has its own title there, and nothing in it blinks (a caret in a field of
// the page would). Empty while the band is not drawn yet (one colour).
static std::vector<unsigned> WizardHeader(const Picture& shot)
{
    std::vector<unsigned> band;
    if (shot.width < 200 || shot.height < 100)
        return band;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < shot.width; ++x)
            band.push_back(shot.At(x, y));
    return std::set<unsigned>(band.begin(), band.end()).size() > 2 ? band : std::vector<unsigned>();
}

// The keys to the wizard, then a wait until it shows another page's header.
static bool TurnsThePage(const Desktop& desktop, const std::string& wizard, const std::string& keys)
{
    std::vector<unsigned> before;
    if (!WaitFor([&] { return !(before = WizardHeader(desktop.Shot(wizard))).empty(); }))
        return false;
    desktop.Keys(wizard, keys);
    return WaitFor(
        [&] {
            const std::vector<unsigned> now = WizardHeader(desktop.Shot(wizard));
            return !now.empty() && now != before;
        },
        60);
}

// The settings assistant walked by keys as a pilot does: the owner's name
// typed on the Owner page (the first page, or the one after the Database
// page of a new logbook, whose file name is typed first), then Return on
// every page, Finish on the last. Each step waits for the next page's header.
static bool WalkSettingsAssistant(const Desktop& desktop, const std::string& sheet, const std::string& fileName,
                                  const std::string& owner)
{
    const auto turned = [&](const std::string& keys) { return TurnsThePage(desktop, sheet, keys); };
    if (!fileName.empty())
    {
        desktop.Keys(sheet, "ctrl+a");
        desktop.Run("xdotool type --delay 40 '" + fileName + "'");
        if (!turned("Return"))
            return false;
    }
    desktop.Run("xdotool type --delay 40 '" + owner + "'");
    // Owner, Log, View, Format, Offsets, Medical, Backup: Next; Update: Finish.
    for (int page = 0; page < 7; ++page)
        if (!turned("Return"))
            return false;
    desktop.Keys(sheet, "Return");
    return desktop.WaitGone("^(Neues Vantelbo|Einstellungen|New logbook|Settings)$");
}

// A logbook that holds an event "Medical" already (here spelt "MEDICAL", as
// an import may bring it) gets its settings from the assistant: Finish
// stores the Settings row, shows no message, and the reminder is that one
// event, kept with its own date and reminder.
TEST_F(EndToEnd, TheSettingsAssistantOnALogbookWithAMedicalEventStoresItsSettings)
{
    Configure();
    // The fixture's logbook without its Settings row (written through the
    // program's own connection: the column's collation is its own).
    const std::string bare = path.ToStdString();
    Exec("DELETE FROM Settings");
    Exec("INSERT INTO Event(IsChanged,Event,EventDate,Notify,NotifyDaysBefore) "
         "VALUES(1,'MEDICAL',#2031-03-15#,1,30)");
    Start("'" + bare + "'");
    const std::string sheet = desktop->WaitWindow("^Einstellungen$");
    ASSERT_FALSE(sheet.empty()) << "no settings assistant";
    ASSERT_TRUE(WalkSettingsAssistant(*desktop, sheet, "", "Erika Flieger"))
        << desktop->Describe(pid, dir.File("screen"));
    EXPECT_FALSE(desktop->WaitWindow("^Vantelbo - Logbook").empty()) << desktop->Describe(pid, dir.File("screen"));
    EXPECT_TRUE(desktop->Windows("^(Vantelbo|Quillaven)$").empty()) << "a message";
    EXPECT_EQ(0, Terminate());
    const auto read = [&](const std::string& sql) {
        return Trim(desktop->Run("sqlite3 -separator '|' '" + bare + "' \"" + sql + "\""));
    };
    EXPECT_EQ(read("SELECT COUNT(*), Name FROM Settings"), "1|Erika Flieger");
    EXPECT_EQ(read("SELECT Event, substr(EventDate,1,10), Notify, NotifyDaysBefore FROM Event"),
              "MEDICAL|2031-03-15|1|30");
}

// The very first logbook of a first start takes the currency of the
// pilot's locale, as every later one does: one first start for each locale.
struct FirstStartLocale
{
    const char* locale;
    const char* symbol;
};

class EndToEndFirstStart : public EndToEnd, public ::testing::WithParamInterface<FirstStartLocale>
{
};

TEST_P(EndToEndFirstStart, TheFirstLogbookOfAFirstStartTakesTheLocalesCurrency)
{
    const FirstStartLocale& c = GetParam();
    doc->GetConnection()->Close();
    // A first start: nothing configured but no update check.
    std::ofstream(desktop->Home() + "/config/Quillaven/Quillaven.conf")
        << "[Software/Belquix/Quillaven/Internet Update]\nIsAutoStart=0\n";
    const std::string name = std::string("First_") + std::string(c.locale).substr(0, 5);
    pid = desktop->Spawn(std::string("LANG=") + c.locale + " LC_ALL=" + c.locale + " '" + Program() + "'");
    ASSERT_GT(pid, 0);
    const std::string wizard = desktop->WaitWindow("Vantelbo/Quillaven");
    ASSERT_FALSE(wizard.empty()) << "no welcome wizard";
    // Next past the language; "Create new database" is chosen: Finish.
    ASSERT_TRUE(TurnsThePage(*desktop, wizard, "Return")) << "Next did not turn";
    desktop->Keys(wizard, "Return");
    const std::string sheet = desktop->WaitWindow("^Neues Vantelbo$");
    ASSERT_FALSE(sheet.empty()) << desktop->Describe(pid, dir.File("screen"));
    ASSERT_TRUE(WalkSettingsAssistant(*desktop, sheet, name, "Erika Flieger"))
        << desktop->Describe(pid, dir.File("screen"));
    EXPECT_FALSE(desktop->WaitWindow("^Vantelbo - " + name).empty()) << desktop->Describe(pid, dir.File("screen"));
    EXPECT_EQ(0, Terminate());
    const std::string file = Trim(desktop->Run("find '" + desktop->Home() + "' -name '" + name + ".mdb'"));
    ASSERT_FALSE(file.empty()) << "no logbook " << name;
    EXPECT_EQ(Trim(desktop->Run("sqlite3 '" + file + "' 'SELECT CurrencySymbol FROM Settings'")), c.symbol);
}

INSTANTIATE_TEST_SUITE_P(Locales, EndToEndFirstStart,
                         ::testing::Values(FirstStartLocale{"en_US.UTF-8", "$"},
                                           FirstStartLocale{"en_GB.UTF-8", "\xC2\xA3"},
                                           FirstStartLocale{"de_DE.UTF-8", "\xE2\x82\xAC"}),
                         [](const ::testing::TestParamInfo<FirstStartLocale>& info) {
                             return std::string(info.param.locale).substr(0, 2) +
                                    std::string(info.param.locale).substr(3, 2);
                         });

TEST_F(EndToEnd, TheNewAircraftWizardTakesTypedTextInItsFirstFieldOnEveryPage)
{
    Configure();
    Start();
    const std::string main = desktop->WaitWindow("Vantelbo - Logbook");
    ASSERT_FALSE(main.empty());
    desktop->Keys(main, "ctrl+l");
    desktop->Keys(main, "ctrl+n");
    const std::string wizard = desktop->WaitWindow("Neues Flugzeug");
    ASSERT_FALSE(wizard.empty()) << "no wizard";
    // No click: the tail number is the first field, the type the next one.
    desktop->Keys(wizard, "End");
    desktop->Run("xdotool type --delay 30 D-EXYZ");
    desktop->Run("xdotool key --clearmodifiers Tab");
    desktop->Run("xdotool type --delay 30 C172");
    // Next: the note page's text takes what is typed next.
    const std::vector<unsigned> firstPage = desktop->Shot(wizard).pixels;
    desktop->Run("xdotool key --clearmodifiers Return");
    ASSERT_TRUE(WaitFor([&] { return desktop->Shot(wizard).pixels != firstPage; }, 60)) << "Next did not turn";
    desktop->Run("xdotool type --delay 30 'Hangar 3'");
    // Finish, the wizard's last button.
    const Picture shot = desktop->Shot(wizard);
    desktop->Click(wizard, shot.width - 55, shot.height - 25);
    EXPECT_TRUE(desktop->WaitGone("Neues Flugzeug")) << "the wizard stays";
    EXPECT_EQ(0, Terminate());
    CString error;
    ASSERT_TRUE(doc->GetConnection()->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";", error));
    EXPECT_EQ(1, Count(wxString::Format("SELECT COUNT(*) FROM Aircraft WHERE TailNumber='D-EXYZ' AND TypeId=%ld "
                                        "AND Comment='Hangar 3'",
                                        sepType)));
}

// What a pilot sees of the main window's language: the command bar, the
// navigation bar with its folders and groups, and the tip of the bar's first
// button.
struct LanguageLook
{
    std::vector<unsigned> bar, navigation, tip;
    bool operator==(const LanguageLook& other) const
    {
        return bar == other.bar && navigation == other.navigation && tip == other.tip;
    }
};

TEST_F(EndToEnd, EnglishChosenInTheWelcomeWizardIsTheWindowsLanguageWithoutARestart)
{
    std::ofstream(desktop->Home() + "/config/Quillaven/Quillaven.conf")
        << "[Software/Belquix/Quillaven/Internet Update]\nIsAutoStart=0\n";
    Start();
    const std::string wizard = desktop->WaitWindow("Vantelbo/Quillaven");
    ASSERT_FALSE(wizard.empty());
    ASSERT_TRUE(WaitFor([&] { return desktop->Active() == wizard; }, 60));
    // "English" on the first page, Next; "Open existing database" on the
    // second, Finish. Each step waits for the wizard to show the last one.
    const auto settled = [&] {
        std::vector<unsigned> last, now;
        WaitFor([&] {
            now = desktop->Shot(wizard).pixels;
            const bool same = !now.empty() && now == last;
            last = now;
            return same;
        });
        return now;
    };
    const auto step = [&](const std::function<void()>& input) {
        const std::vector<unsigned> before = settled();
        input();
        return WaitFor([&] { return desktop->Shot(wizard).pixels != before; }, 30);
    };
    ASSERT_TRUE(step([&] { desktop->Click(wizard, 60, 188); })) << "English not chosen";
    ASSERT_TRUE(step([&] { desktop->Keys(wizard, "alt+n"); })) << "Next did not turn the page";
    ASSERT_TRUE(step([&] { desktop->Click(wizard, 80, 200); })) << "Open existing database not chosen";
    settled();
    // Finish, the last button of the row at the wizard's bottom.
    desktop->Click(wizard, 463, desktop->Shot(wizard).height - 25);
    // The file chooser speaks English too; the logbook's path typed into it.
    const std::string chooser = desktop->WaitWindow("^Open logbook");
    ASSERT_FALSE(chooser.empty()) << "no English file chooser";
    desktop->Keys(chooser, "ctrl+l");
    desktop->Run("xdotool type --delay 30 '" + path.ToStdString() + "'");
    desktop->Run("xdotool key --clearmodifiers Return");
    std::string main = desktop->WaitWindow("^Quillaven - Logbook$");
    ASSERT_FALSE(main.empty()) << "the caption is not English";

    // The window's look once it has settled, and the tip shown over the
    // command bar's first button.
    const auto look = [&](const std::string& window) {
        LanguageLook seen;
        // The main window comes beneath the start picture: the look is
        // taken once the picture is gone, the main window alone.
        const auto others = [&] {
            for (const std::string& id : desktop->WindowsOf(pid))
                if (id != window)
                    return true;
            return false;
        };
        if (!WaitFor([&] { return !others(); }, 60))
            return seen;
        const auto regions = [&] {
            desktop->Run("xdotool mousemove 1279 1023");
            const Picture shot = desktop->Shot(window);
            LanguageLook parts;
            if (shot.width < 600 || shot.height < 600)
                return parts;
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < shot.width; ++x)
                    parts.bar.push_back(shot.At(x, y));
            for (int y = 48; y < shot.height; ++y)
                for (int x = 0; x < 170; ++x)
                    parts.navigation.push_back(shot.At(x, y));
            return parts;
        };
        LanguageLook last;
        WaitFor([&] {
            LanguageLook now = regions();
            const bool settled = !now.bar.empty() && now == last;
            last = std::move(now);
            return settled;
        });
        seen = last;
        const std::vector<int> buttons = desktop->ToolButtons(window);
        if (buttons.empty())
            return seen;
        std::string tip;
        WaitFor(
            [&] {
                desktop->MoveTo(window, buttons[0], 16);
                desktop->Run("xdotool mousemove_relative --sync 1 0");
                return WaitFor(
                    [&] {
                        for (const std::string& id : desktop->WindowsOf(pid))
                            if (id != window)
                                tip = id;
                        return !tip.empty();
                    },
                    5);
            },
            60);
        if (!tip.empty())
            seen.tip = desktop->Shot(tip).pixels;
        return seen;
    };
    const LanguageLook chosen = look(main);
    ASSERT_FALSE(chosen.tip.empty()) << "no tip over the command bar";
    EXPECT_EQ(0, Terminate());

    // A start in English from the outset looks the same.
    Start();
    main = desktop->WaitWindow("^Quillaven - Logbook$");
    ASSERT_FALSE(main.empty());
    const LanguageLook restarted = look(main);
    EXPECT_TRUE(chosen.bar == restarted.bar) << "the command bar differs from a start in English";
    EXPECT_TRUE(chosen.navigation == restarted.navigation) << "the navigation bar differs from a start in English";
    EXPECT_TRUE(chosen.tip == restarted.tip) << "the tip differs from a start in English";
    EXPECT_EQ(0, Terminate());
}

// The dialogs GTK draws itself follow the program's language, also after a
// switch while the program runs, though the desktop's locale is English:
// the print dialog is "Drucken" in German and "Print" in English.
TEST_F(EndToEnd, GtksOwnDialogsSpeakTheProgramsLanguageAndFollowASwitch)
{
    Store(Flight(3, 1));
    Configure();
    Start();
    const std::string main = desktop->WaitWindow("Vantelbo - Logbook");
    ASSERT_FALSE(main.empty());
    std::vector<int> bar;
    ASSERT_TRUE(WaitFor([&] { return (bar = desktop->ToolButtons(main)).size() >= 6; }));
    const auto printDialog = [&] {
        WaitFor([&] { return (bar = desktop->ToolButtons(main)).size() >= 6; });
        desktop->Click(main, bar[1], 16);
        std::string dialog;
        WaitFor([&] {
            for (const char* name : {"^Drucken$", "^Print$"})
                if (const std::vector<std::string> ids = desktop->Windows(name); !ids.empty())
                    dialog = ids.front();
            return !dialog.empty();
        });
        const std::string name = dialog.empty() ? std::string() : desktop->Name(dialog);
        if (!dialog.empty())
        {
            desktop->Keys(dialog, "Escape");
            WaitFor([&] { return desktop->Windows("^Drucken$|^Print$").empty(); });
        }
        return name;
    };
    EXPECT_EQ(printDialog(), "Drucken") << desktop->Names();

    // Settings' drop-down part (the arrow at the button's right end), then
    // "Englisch", the menu's second entry.
    const Picture shot = desktop->Shot(main);
    int arrow = -1;
    for (int x = bar[5] - 16; x > bar[4] && arrow < 0; --x)
        for (int y = 18; y < 32 && arrow < 0; ++y)
            if (shot.At(x, y) != shot.At(1, y))
                arrow = x - 3;
    ASSERT_GT(arrow, 0) << "no drop-down arrow";
    desktop->Click(main, arrow, 24);
    ASSERT_FALSE(desktop->WaitPopup(pid, {main}).empty()) << "no settings menu";
    desktop->Run("xdotool key Down Down Return");
    ASSERT_FALSE(desktop->WaitWindow("^Quillaven - Logbook$").empty()) << "the language did not switch";
    EXPECT_EQ(printDialog(), "Print");
    EXPECT_EQ(0, Terminate());
}
