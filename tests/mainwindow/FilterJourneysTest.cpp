// New filters in the running program: the built `quillaven` on a display of
// the test's own (Xvfb) with a window manager (openbox), the navigation bar's
// "Neuer Filter..." reached and the filter chosen by real keys (xdotool).
#include "mainwindow/JourneySupport.h"
#include "mainwindow/ProgramJourney.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using journey::WaitFor;
} // namespace

class FilterJourney : public ProgramJourney
{
protected:
    void SetUp() override { SetUpJourney({"Xvfb", "openbox", "xdotool", "xwd"}); }

    // The main window once the start picture over it is gone (keys given
    // before would meet the picture).
    std::string Start()
    {
        const std::string main = StartOnLogbook();
        if (main.empty() || !WaitFor([&] { return journey::StartPictureOf(env, program).empty(); }, 60))
            return std::string();
        return main;
    }

    // The window drawn anew after the keys, and then at rest.
    void KeysAndRest(const std::string& window, const std::string& keys)
    {
        Picture shown = Shot(window);
        KeysTo(window, keys);
        WaitFor([&] { return Shot(window).pixels != shown.pixels; }, 30);
        WaitFor(
            [&] {
                const Picture before = Shot(window);
                shown = Shot(window);
                return before.pixels == shown.pixels;
            },
            30);
    }

    // The navigation bar's "Neuer Filter...", below the folder's new-entry
    // commands (downs of them), opened by Return; the filter's window.
    std::string OpenNewFilter(const std::string& main, const std::string& downs)
    {
        KeysTo(main, "shift+Tab " + downs + " Return");
        return WaitWindow("^Neuer Filter", 60);
    }

    // Whether the filter window closed with its filter taken: gone, and no
    // message box ("Bitte wählen Sie mindestens eine Einschränkung aus.").
    ::testing::AssertionResult Taken(const std::string& filter)
    {
        const auto box = [&] { return !Windows("^Vantelbo$").empty(); };
        WaitFor([&] { return !Visible(filter) || box(); }, 60);
        if (box())
            return ::testing::AssertionFailure() << "a message box came up: the filter was refused";
        if (Visible(filter))
            return ::testing::AssertionFailure() << "the filter's window stays";
        return ::testing::AssertionSuccess();
    }
};

// An airline pilot's person filter with "Nur Kabinenpersonal" alone: the
// new filter belongs to no list yet, and still counts the role.
TEST_F(FilterJourney, CabinCrewAloneIsAFilterInAnAirlineLogbook)
{
    Configure("LicenceType=2");
    Exec(wxString::Format("UPDATE Person SET Flags=16 WHERE Id=%ld", dora));
    const std::string main = Start();
    ASSERT_FALSE(main.empty()) << "no main window";
    KeysAndRest(main, "ctrl+p");
    // The persons' folder has one new-entry command.
    const std::string filter = OpenNewFilter(main, "Down");
    ASSERT_FALSE(filter.empty()) << "no new filter";
    // Active, crew, instructor, student, passenger, then cabin crew; its
    // second entry, OK by Return.
    KeysTo(filter, "Tab Tab Tab Tab Tab Down Return");
    EXPECT_TRUE(Taken(filter));
}

// An instrument-rated pilot's flight filter with an approach type alone:
// "Neuer Filter...", Next to the Extras page, "ILS", Finish.
TEST_F(FilterJourney, AnApproachTypeAloneFinishesANewFlightFilter)
{
    Configure("HasRatingIfr=1");
    Store(Flight());
    const std::string main = Start();
    ASSERT_FALSE(main.empty()) << "no main window";
    // The flight log's folder has two new-entry commands.
    const std::string sheet = OpenNewFilter(main, "Down Down");
    ASSERT_FALSE(sheet.empty()) << "no new filter";
    // Alt+W is Next; the approach list is the Extras page's first field.
    KeysAndRest(sheet, "alt+w alt+w alt+w");
    KeysTo(sheet, "Down Return");
    EXPECT_TRUE(Taken(sheet));
}
