// The date field: the user's short-date pattern, typed dates read along it,
// and a date that cannot be read kept as typed and refused with a message.

#include "support/Capture.h"
#include "support/EnvScope.h"
#include "support/OwnDisplay.h"
#include "support/TempDir.h"
#include "UiTestSupport.h"
#include "core/text/Translator.h"
#include "platform/LocaleInfo.h"
#include "platform/Seams.h"
#include "ui/KxDateCtrl.h"
#include "ui/UiServices.h"

#include <gtest/gtest.h>

#include <wx/dateevt.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

#include <locale.h>
#include <unistd.h>

#include <gtk/gtk.h>
// Last: Xlib's macros clash with names in other headers.
#include <gdk/gdkx.h>

namespace {
struct LocaleScope
{
    KxLocaleProvider previous = KxGetLocaleProvider();
    explicit LocaleScope(const KxLocale& locale)
    {
        KxSetLocaleProvider([locale] { return locale; });
    }
    ~LocaleScope() { KxSetLocaleProvider(previous); }
};

KxLocale WithPattern(const char* pattern)
{
    KxLocale locale = KxLocaleForId(1031);
    locale.shortDate = pattern;
    return locale;
}

struct MessageRecorder
{
    std::vector<wxString> texts;
    MessageRecorder()
    {
        KxSetMessageBoxHandler([this](const wxString& text, const wxString&, long, unsigned) {
            texts.push_back(text);
            return IDOK;
        });
    }
    ~MessageRecorder() { KxSetMessageBoxHandler({}); }
};

wxString Iso(const wxDateTime& date) { return date.IsValid() ? date.FormatISODate() : wxString("invalid"); }

// The column (0 to 6) of the calendar's day drawn in the selection's colour,
// as the screen shows it; -1 when none is.
int MarkedColumn(wxWindow* calendar)
{
    wxWindow* popup = wxGetTopLevelParent(calendar);
    GdkWindow* surface = popup && popup->GetHandle() ? gtk_widget_get_window(popup->GetHandle()) : nullptr;
    if (!surface || !GDK_IS_X11_WINDOW(surface))
        return -1;
    const Picture shot = ReadXwd(Capture("timeout 10 xwd -silent -id " +
                                         std::to_string(GDK_WINDOW_XID(surface)) + " 2>/dev/null"));
    const wxRect inside(calendar->GetScreenPosition() - popup->GetScreenPosition(), calendar->GetClientSize());
    const wxColour marked = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    const unsigned colour = (unsigned(marked.Red()) << 16) | (unsigned(marked.Green()) << 8) | marked.Blue();
    long sum = 0, count = 0;
    for (int y = inside.y; y < inside.GetBottom(); ++y)
        for (int x = inside.x; x < inside.GetRight(); ++x)
            if (shot.At(x, y) == colour)
            {
                sum += x - inside.x;
                ++count;
            }
    return count == 0 || inside.width < 7 ? -1 : static_cast<int>(sum / count * 7 / inside.width);
}
} // namespace

TEST(DateField, PatternIsTheListsShortDateWithFourDigitYear)
{
    {
        LocaleScope de(KxLocaleForId(1031));
        EXPECT_EQ("dd.MM.yyyy", KxDateFieldPattern());
        EXPECT_EQ("13.12.2026", KxDateFieldText(wxDateTime(13, wxDateTime::Dec, 2026), KxDateFieldPattern()));
    }
    {
        LocaleScope us(KxLocaleForId(1033));
        EXPECT_EQ("12/13/2026", KxDateFieldText(wxDateTime(13, wxDateTime::Dec, 2026), KxDateFieldPattern()));
    }
    {
        // A desktop pattern with a two-digit year still shows four digits.
        LocaleScope twoDigits(WithPattern("dd.MM.yy"));
        EXPECT_EQ("05.01.2027", KxDateFieldText(wxDateTime(5, wxDateTime::Jan, 2027), KxDateFieldPattern()));
    }
    {
        LocaleScope none(WithPattern(""));
        EXPECT_EQ("dd.MM.yyyy", KxDateFieldPattern());
    }
}

TEST(DateField, TypedTextsReadAlongTheLocalesPattern)
{
    struct Case
    {
        KxLocale locale;
        const char* typed;
        const char* expected; // ISO date, or "invalid"
    };
    const KxLocale de = KxLocaleForId(1031);
    const KxLocale us = KxLocaleForId(1033);
    const KxLocale uk = KxLocaleForId(2057);
    const KxLocale iso = WithPattern("yyyy-MM-dd");
    const Case cases[] = {
        {de, "05.12.2026", "2026-12-05"},
        {de, "5.12.2026", "2026-12-05"},
        {de, " 05.12.2026 ", "2026-12-05"},
        {de, "5.12.26", "2026-12-05"},
        {de, "1.1.99", "1999-01-01"},
        {de, "29.02.2024", "2024-02-29"},
        {de, "29.02.2025", "invalid"},
        {de, "31.04.2026", "invalid"},
        {de, "12/13/2026", "invalid"}, // month 13
        {de, "05-12-2026", "2026-12-05"},
        {de, "05.12.", "invalid"},
        {de, "05.12", "invalid"},
        {de, "05..12.2026", "2026-12-05"},
        {de, ".05.12.2026", "invalid"},
        {de, "05.12.2026.", "invalid"},
        {de, "05.12.2026 10", "invalid"},
        {de, "5.12.202", "invalid"},
        {de, "5.12.20266", "invalid"},
        {de, "0.12.2026", "invalid"},
        {de, "05.00.2026", "invalid"},
        {de, "5a.12.2026", "invalid"},
        {de, "", "invalid"},
        {us, "12/13/2026", "2026-12-13"},
        {us, "12/5/2026", "2026-12-05"},
        {us, "05.12.2026", "2026-05-12"}, // read in the user's order
        {us, "13/12/2026", "invalid"},
        {uk, "13/12/2026", "2026-12-13"},
        {uk, "12/13/2026", "invalid"},
        {iso, "2026-12-05", "2026-12-05"},
        {iso, "05.12.2026", "invalid"},
    };
    for (const Case& c : cases)
    {
        LocaleScope scope(c.locale);
        SCOPED_TRACE(std::string(c.locale.shortDate.utf8_str()) + " '" + c.typed + "'");
        wxDateTime date(1, wxDateTime::Jan, 2000);
        const bool read = KxReadTypedDate(c.typed, KxDateFieldPattern(), date);
        EXPECT_EQ(c.expected, read ? Iso(date) : wxString("invalid"));
        if (!read)
        {
            EXPECT_EQ("2000-01-01", Iso(date)) << "changed on failure";
        }
    }
}

struct DateFieldFixture : ::testing::Test
{
    TestFrame frame;
};

TEST_F(DateFieldFixture, ShowsAndKeepsWhatWasTyped)
{
    LocaleScope de(KxLocaleForId(1031));
    auto* field = new CKxDateCtrl(frame.frame, 1100, wxDateTime(13, wxDateTime::Dec, 2026));
    EXPECT_EQ("13.12.2026", field->GetValue());
    std::vector<wxDateTime> announced;
    field->Bind(wxEVT_DATE_CHANGED, [&](wxDateEvent& e) { announced.push_back(e.GetDate()); });

    // A short form is shown in the pattern when the user leaves the field.
    field->ChangeValue("5.12.26");
    field->CommitText();
    EXPECT_EQ("05.12.2026", field->GetValue());
    ASSERT_EQ(1u, announced.size());
    EXPECT_EQ("2026-12-05", Iso(announced[0]));

    // Nothing new: no event.
    field->CommitText();
    EXPECT_EQ(1u, announced.size());

    // A date that cannot be read stays as typed and is refused with a message.
    MessageRecorder messages;
    field->ChangeValue("31.02.2026");
    field->CommitText();
    EXPECT_EQ("31.02.2026", field->GetValue());
    EXPECT_FALSE(field->GetDate().IsValid());
    // The message names the field by its label's text, with a capital
    // first letter where the label has none ("ab").
    EXPECT_FALSE(field->CheckDate(6031));
    ASSERT_EQ(1u, messages.texts.size());
    EXPECT_EQ("Ab: Bitte geben Sie ein Datum ein.", messages.texts[0]);
    EXPECT_EQ(1u, announced.size());

    // Empty: refused unless the field may be empty.
    field->ChangeValue("");
    EXPECT_TRUE(field->CheckDate(6016, true));
    EXPECT_FALSE(field->CheckDate(6016, false));
    EXPECT_EQ(2u, messages.texts.size());
}

TEST_F(DateFieldFixture, RealKeysInGermanAndEnglish)
{
    if (RanOnOwnDisplay())
        return;
    struct Case
    {
        int lcid;
        const char* typed;
        const char* shown;
        const char* expected;
    };
    const Case cases[] = {
        {1031, "05.12.2026", "05.12.2026", "2026-12-05"},
        {1031, "5.1.27", "05.01.2027", "2027-01-05"},
        {1033, "12/5/2026", "12/5/2026", "2026-12-05"},
        {2057, "05/12/2026", "05/12/2026", "2026-12-05"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        LocaleScope scope(KxLocaleForId(c.lcid));
        auto* field = new CKxDateCtrl(frame.frame, 1101, wxDateTime(13, wxDateTime::Dec, 2026));
        field->SetSize(wxRect(wxPoint(0, 0), field->GetBestSize()));
        wxDateTime announced;
        field->Bind(wxEVT_DATE_CHANGED, [&](wxDateEvent& e) { announced = e.GetDate(); });
        field->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return field->GetTextCtrl()->HasFocus(); }, 30000));
        field->GetTextCtrl()->SelectAll();
        wxUIActionSimulator sim;
        sim.Text(c.typed);
        ASSERT_TRUE(PumpUntil([&] { return field->GetValue() == c.typed; }, 30000)) << field->GetValue();
        // Enter reads the text as leaving the field does.
        sim.Char(WXK_RETURN);
        PumpUntil([&] { return field->GetValue() == c.shown && announced.IsValid(); }, 30000);
        EXPECT_EQ(c.shown, field->GetValue());
        EXPECT_EQ(c.expected, Iso(field->GetDate()));
        EXPECT_EQ(c.expected, Iso(announced));
        field->Destroy();
        Pump();
    }
}

// The drop-down calendar by real keys: opened by Alt+Down or F4, the arrows
// move the chosen day (Left and Right a day, Up and Down a week), Page Up and
// Page Down the month (to its last day where it is shorter), Home and End to
// the month's ends; Return takes the day into the field, Escape closes the
// calendar and leaves the field as it was; no key leaves the years 1000 to
// 9999. It speaks the program's language, German or English month and day
// names; its weeks start as the desktop's do (Sunday on an American one,
// Monday on a British one), but always on Monday in the German program.
// Each day stands under its weekday's name.
TEST_F(DateFieldFixture, CalendarByKeysInTheProgramsLanguage)
{
    EnvScope all("LC_ALL", "en_US.UTF-8"), lang("LANG", "en_US.UTF-8");
    if (RanOnOwnDisplay())
        return;
    struct Case
    {
        int language;
        int lcid; // of the desktop
        int open; // the key that opens the calendar (with Alt for WXK_DOWN)
        std::vector<int> keys;
        const char* title;     // of the calendar after the keys
        const char* firstDay;  // over the first column
        const char* shown;     // in the field after the last key
        const char* desktop = "en_US.UTF-8";
        wxDateTime start = wxDateTime(13, wxDateTime::Dec, 2026);
    };
    const int german = CTranslator::German, english = CTranslator::English;
    const wxDateTime inYear1000(15, wxDateTime::Jan, 1000), inYear9999(15, wxDateTime::Dec, 9999);
    const Case cases[] = {
        {german, 1031, WXK_DOWN, {WXK_RIGHT, WXK_RIGHT, WXK_DOWN, WXK_PAGEDOWN, WXK_RETURN}, "Januar 2027", "Mo",
         "22.01.2027"},
        {german, 1031, WXK_F4, {WXK_LEFT, WXK_UP, WXK_PAGEUP, WXK_RETURN}, "November 2026", "Mo", "05.11.2026"},
        {german, 1031, WXK_DOWN, {WXK_END, WXK_RETURN}, "Dezember 2026", "Mo", "31.12.2026"},
        {german, 1031, WXK_F4, {WXK_HOME, WXK_RETURN}, "Dezember 2026", "Mo", "01.12.2026"},
        {german, 1031, WXK_F4, {WXK_HOME, WXK_PAGEDOWN, WXK_PAGEDOWN, WXK_ESCAPE}, "Februar 2027", "Mo",
         "13.12.2026"},
        // From the month's last days: the same day, or the last of a
        // shorter month.
        {german, 1031, WXK_F4, {WXK_END, WXK_PAGEDOWN, WXK_RETURN}, "Januar 2027", "Mo", "31.01.2027"},
        {german, 1031, WXK_F4, {WXK_END, WXK_PAGEDOWN, WXK_PAGEDOWN, WXK_RETURN}, "Februar 2027", "Mo", "28.02.2027"},
        {german, 1031, WXK_F4, {WXK_END, WXK_LEFT, WXK_PAGEUP, WXK_RETURN}, "November 2026", "Mo", "30.11.2026"},
        {german, 1031, WXK_F4, {WXK_END, WXK_LEFT, WXK_LEFT, WXK_PAGEDOWN, WXK_RETURN}, "Januar 2027", "Mo",
         "29.01.2027"},
        // The German program on an American desktop: American dates, weeks
        // from Monday.
        {german, 1033, WXK_F4, {WXK_END, WXK_RETURN}, "Dezember 2026", "Mo", "12/31/2026"},
        {english, 1033, WXK_DOWN, {WXK_PAGEDOWN, WXK_LEFT, WXK_RETURN}, "January 2027", "Su", "1/12/2027"},
        {english, 2057, WXK_F4, {WXK_HOME, WXK_RETURN}, "December 2026", "Mo", "01/12/2026", "en_GB.UTF-8"},
        // The first and last years a field takes.
        {german, 1031, WXK_F4, {WXK_PAGEUP, WXK_RETURN}, "Januar 1000", "Mo", "15.01.1000", "en_US.UTF-8",
         inYear1000},
        {german, 1031, WXK_F4, {WXK_UP, WXK_UP, WXK_UP, WXK_RETURN}, "Januar 1000", "Mo", "01.01.1000",
         "en_US.UTF-8", inYear1000},
        {german, 1031, WXK_F4, {WXK_PAGEDOWN, WXK_RETURN}, "Dezember 9999", "Mo", "15.12.9999", "en_US.UTF-8",
         inYear9999},
    };
    // The weekdays' names from Sunday, by the program's language.
    const auto weekdays = [&](int language) {
        return language == german ? std::vector<wxString>{"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"}
                                  : std::vector<wxString>{"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.title) + " " + c.shown + " on " + c.desktop);
        const int before = CTranslator::GetLanguage();
        CTranslator::SetLanguage(c.language);
        EnvScope desktopAll("LC_ALL", c.desktop), desktopLang("LANG", c.desktop);
        LocaleScope scope(KxLocaleForId(c.lcid));
        auto* field = new CKxDateCtrl(frame.frame, 1102, c.start);
        field->SetSize(wxRect(wxPoint(10, 10), field->GetBestSize()));
        const wxString original = field->GetValue();
        int announced = 0;
        field->Bind(wxEVT_DATE_CHANGED, [&](wxDateEvent&) { ++announced; });
        field->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return field->GetTextCtrl()->HasFocus(); }, 30000));
        auto* calendar = dynamic_cast<CKxDateCalendar*>(field->GetPopupControl());
        ASSERT_NE(nullptr, calendar);
        wxUIActionSimulator sim;
        sim.Char(c.open, c.open == WXK_DOWN ? wxMOD_ALT : wxMOD_NONE);
        ASSERT_TRUE(PumpUntil([&] { return field->IsPopupShown(); }, 30000)) << "the calendar did not open";
        for (size_t i = 0; i < c.keys.size(); ++i)
        {
            const int key = c.keys[i];
            if (key == WXK_RETURN || key == WXK_ESCAPE)
            {
                // Before the last key: the calendar shows what the keys chose.
                EXPECT_EQ(c.title, calendar->GetTitle());
                const std::vector<wxString> columns = calendar->GetColumnNames();
                ASSERT_EQ(7u, columns.size());
                EXPECT_EQ(c.firstDay, columns[0]);
                // The chosen day, drawn marked, under its weekday's name.
                const wxString weekday = weekdays(c.language)[calendar->GetDate().GetWeekDay()];
                int column = -1;
                EXPECT_TRUE(PumpUntil(
                    [&] {
                        column = MarkedColumn(calendar);
                        return column >= 0 && columns[static_cast<size_t>(column)] == weekday;
                    },
                    30000))
                    << "the chosen day (a " << weekday << ") stands under "
                    << (column >= 0 ? columns[static_cast<size_t>(column)] : wxString("no name"));
            }
            // Each key moving the day is handled before the next is
            // pressed; the last one closes the calendar.
            KeysHandled handled(key);
            sim.Char(key);
            if (i + 1 < c.keys.size())
            {
                ASSERT_TRUE(PumpUntil([&] { return handled.Count() == 1; }, 30000)) << "key " << key;
            }
        }
        ASSERT_TRUE(PumpUntil([&] { return !field->IsPopupShown(); }, 30000)) << "the calendar stays open";
        EXPECT_EQ(c.shown, field->GetValue());
        EXPECT_EQ(field->GetValue() == original ? 0 : 1, announced);
        field->Destroy();
        Pump();
        CTranslator::SetLanguage(before);
    }
}

// The calendar's weeks start on the first day of the desktop locale's weeks
// in the English program, as the C library knows it for every locale, and
// on Monday in the German program. Locales the system has, and two compiled
// for the test where the system has their sources (Ireland: Monday, Canada:
// Sunday).
TEST(DateCalendar, WeeksStartOnTheDesktopLocalesFirstDay)
{
    const KxLocaleProvider previous = KxGetLocaleProvider();
    KxSetLocaleProvider({}); // the desktop's locale
    const int before = CTranslator::GetLanguage();
    TempDir compiled;
    const struct
    {
        int language;
        const char* locale;
        bool compiled; // for the test, from the system's sources
        const char* firstDay;
    } cases[] = {
        {CTranslator::English, "en_US.UTF-8", false, "Su"},
        {CTranslator::English, "en_GB.UTF-8", false, "Mo"},
        {CTranslator::English, "de_DE.UTF-8", false, "Mo"},
        {CTranslator::English, "en_IE.UTF-8", true, "Mo"},
        {CTranslator::English, "en_CA.UTF-8", true, "Su"},
        {CTranslator::German, "en_US.UTF-8", false, "Mo"},
        {CTranslator::German, "en_CA.UTF-8", true, "Mo"},
    };
    int checked = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.locale << " language " << c.language);
        const std::string name = std::string(c.locale).substr(0, std::string(c.locale).find('.'));
        if (c.compiled && ::access(compiled.File(c.locale).c_str(), F_OK) != 0)
            Capture("localedef -i " + name + " -f UTF-8 '" + compiled.File(c.locale) + "' 2>&1");
        EnvScope path("LOCPATH", c.compiled ? compiled.Path().c_str() : nullptr);
        EnvScope all("LC_ALL", c.locale);
        locale_t installed = newlocale(LC_TIME_MASK, c.locale, static_cast<locale_t>(nullptr));
        if (!installed)
            continue; // neither on the system nor compiled here
        freelocale(installed);
        ++checked;
        CTranslator::SetLanguage(c.language);
        CKxDateCalendar calendar;
        EXPECT_EQ(c.firstDay, calendar.GetColumnNames()[0]);
    }
    CTranslator::SetLanguage(before);
    KxSetLocaleProvider(previous);
    EXPECT_GT(checked, 0) << "no locale of the table on the system";
}
