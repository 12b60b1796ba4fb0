// Real keys (xdotool, under a window manager on a display of the test's own)
// on sheets and plain dialogs: what Return, Escape, Alt with a letter and the
// page keys do depends on the control that has the keys.
#include "UiTestSupport.h"
#include "support/Capture.h"
#include "support/OwnDisplay.h"
#include "ui/KxDateCtrl.h"
#include "ui/KxDialog.h"
#include "ui/KxEdit.h"
#include "ui/KxPropertySheet.h"
#include "ui/KxResources.h"
#include "ui/KxToolkitWindows.h"
#include "ui/UiIds.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {
// A page with a one-line field, a note of several lines, a link of the
// toolkit and a date field; the page may disable Next while its field is
// empty.
class KeysPage : public CKxPropertyPage
{
public:
    explicit KeysPage(bool nextNeedsText = false) : CKxPropertyPage(0, false), nextNeedsText(nextNeedsText) {}
    bool OnInitDialog() override
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        name = new wxTextCtrl(this, 2001, "");
        note = new wxTextCtrl(this, 2002, "", wxDefaultPosition, wxSize(200, 60), wxTE_MULTILINE);
        link = new wxHyperlinkCtrl(this, 2003, "Help", "Device.htm");
        date = new CKxDateCtrl(this, 2004, wxDateTime(13, wxDateTime::Dec, 2026));
        for (wxWindow* w : std::initializer_list<wxWindow*>{name, note, link, date})
            sizer->Add(w, 0, wxALL, 4);
        SetSizer(sizer);
        link->Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent& e) { opened.push_back(e.GetURL()); });
        name->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { FollowName(); });
        return true;
    }
    bool OnSetActive() override
    {
        CKxPropertyPage::OnSetActive();
        FollowName();
        return true;
    }
    void FollowName()
    {
        if (nextNeedsText && name)
            GetSheet()->EnableButtons(KX_WIZBTN_NEXT, !name->GetValue().empty());
    }
    bool nextNeedsText;
    wxTextCtrl* name = nullptr;
    wxTextCtrl* note = nullptr;
    wxHyperlinkCtrl* link = nullptr;
    CKxDateCtrl* date = nullptr;
    std::vector<wxString> opened;
};

class KeysSheet : public CKxPropertySheet
{
public:
    KeysSheet(const wxString& title, bool wizard, int pages, bool firstNextNeedsText = false)
        : CKxPropertySheet(title, nullptr)
    {
        if (wizard)
            SetBackground(IDB_WIZARD_HEADER, 0, 0, 0);
        for (int i = 0; i < pages; ++i)
        {
            auto* page = new KeysPage(i == 0 && firstNextNeedsText);
            list.push_back(page);
            AddPage(page, wxString::Format("Page %d", i), "Subtitle");
        }
    }
    void OnFinish() override { ++finished; }
    int finished = 0;
    std::vector<KeysPage*> list;
};

struct SheetKeys : ::testing::Test
{
    SheetKeys() { KxSetResourceFolder(QV_SOURCE_DIR "/res"); }
    ~SheetKeys() override { KxSetResourceFolder(wxString()); }

    // Shows the window and waits until the window manager has given it the
    // keys and the control has them.
    static void ShowWithKeysOn(wxTopLevelWindow& window, wxWindow* control)
    {
        window.Show();
        window.Raise();
        control->SetFocus();
        const std::string title = window.GetTitle().ToStdString();
        ASSERT_TRUE(PumpUntil(
            [&] {
                return Capture("timeout 10 xdotool getactivewindow getwindowname 2>/dev/null") == title + "\n" &&
                       KxFocusIn(&window) == control;
            },
            60000))
            << "the window never had the keys";
    }

    // Presses the keys on the window and waits until the last of them, a
    // press of lastKey, has been handled.
    static void Press(wxTopLevelWindow& window, const std::string& keys, int lastKey)
    {
        KeysHandled handled(lastKey);
        std::future<std::string> pressed = PressKeysWhenActive(window.GetTitle().ToStdString(), keys);
        EXPECT_TRUE(PumpUntil([&] { return handled.Count() >= 1; }, 90000)) << keys << " never reached the window";
        EXPECT_FALSE(pressed.get().empty()) << "the window was never active for " << keys;
    }
};
} // namespace

// Return on a focused link opens its address, as a click does, and presses
// no OK or Finish: in a sheet of tabs, on a wizard's last page and in a
// plain dialog whose default button is OK.
TEST_F(SheetKeys, ReturnOnALinkOpensItAndLeavesTheWindowOpen)
{
    if (RanOnOwnDisplay(std::string(), true))
        return;
    for (const bool wizard : {false, true})
    {
        SCOPED_TRACE(wizard ? "wizard" : "tabs");
        KeysSheet sheet(wizard ? "link in a wizard" : "link in tabs", wizard, 1);
        ASSERT_TRUE(sheet.Build());
        KeysPage* page = sheet.list[0];
        ShowWithKeysOn(sheet, page->link);
        Press(sheet, "Return", WXK_RETURN);
        EXPECT_EQ(page->opened, std::vector<wxString>{"Device.htm"});
        EXPECT_EQ(sheet.finished, 0);
        EXPECT_TRUE(sheet.IsShown());
        sheet.Hide();
    }
    CKxDialog dialog(0, nullptr, "link in a dialog");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* link = new wxHyperlinkCtrl(&dialog, 2003, "Help", "Device.htm");
    sizer->Add(link, 0, wxALL, 4);
    auto* ok = new wxButton(&dialog, wxID_OK, "OK");
    ok->SetDefault();
    sizer->Add(ok, 0, wxALL, 4);
    dialog.SetSizerAndFit(sizer);
    std::vector<wxString> opened;
    int pressed = 0;
    link->Bind(wxEVT_HYPERLINK, [&](wxHyperlinkEvent& e) { opened.push_back(e.GetURL()); });
    ok->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++pressed; });
    ShowWithKeysOn(dialog, link);
    Press(dialog, "Return", WXK_RETURN);
    EXPECT_EQ(opened, std::vector<wxString>{"Device.htm"});
    EXPECT_EQ(pressed, 0);
    dialog.Hide();
}

// Return in a field of a sheet of tabs whose OK is disabled presses nothing.
TEST_F(SheetKeys, ReturnOnADisabledOkDoesNothing)
{
    if (RanOnOwnDisplay(std::string(), true))
        return;
    KeysSheet sheet("disabled ok", false, 1);
    ASSERT_TRUE(sheet.Build());
    sheet.GetButton(KX_ID_OK)->Disable();
    ShowWithKeysOn(sheet, sheet.list[0]->name);
    Press(sheet, "Return", WXK_RETURN);
    EXPECT_EQ(sheet.finished, 0);
    EXPECT_TRUE(sheet.IsShown());
    // Enabled again, Return presses it.
    sheet.GetButton(KX_ID_OK)->Enable();
    Press(sheet, "Return", WXK_RETURN);
    EXPECT_EQ(sheet.finished, 1);
}

// A wizard page that comes up with Next disabled and enables it once its
// field is filled in: Return then goes on to the next page.
TEST_F(SheetKeys, ReturnPressesNextEnabledAfterThePageCameUp)
{
    if (RanOnOwnDisplay(std::string(), true))
        return;
    KeysSheet sheet("next enabled later", true, 3, true);
    ASSERT_TRUE(sheet.Build());
    ASSERT_FALSE(sheet.GetButton(ID_WIZNEXT)->IsEnabled());
    ShowWithKeysOn(sheet, sheet.list[0]->name);
    Press(sheet, "Return", WXK_RETURN);
    EXPECT_EQ(sheet.GetActiveIndex(), 0) << "Return went on without a name";
    Press(sheet, "a Return", WXK_RETURN);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_EQ(sheet.finished, 0);
}

// Ctrl+Page Down and Ctrl+Tab turn to the next page of a sheet of tabs,
// Ctrl+Page Up and Ctrl+Shift+Tab to the one before, round at the ends,
// from a one-line field and from a note of several lines alike; the note
// keeps its text.
TEST_F(SheetKeys, PageKeysTurnThePagesFromEveryField)
{
    if (RanOnOwnDisplay(std::string(), true))
        return;
    const struct
    {
        const char* keys;
        int key;
        bool fromNote;
        int expected;
    } cases[] = {
        {"ctrl+Next", WXK_PAGEDOWN, true, 1}, {"ctrl+Prior", WXK_PAGEUP, true, 2},
        {"ctrl+Tab", WXK_TAB, true, 1},       {"ctrl+shift+Tab", WXK_TAB, true, 2},
        {"ctrl+Next", WXK_PAGEDOWN, false, 1}, {"ctrl+Tab", WXK_TAB, false, 1},
    };
    KeysSheet sheet("page keys", false, 3);
    ASSERT_TRUE(sheet.Build());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.keys) + (c.fromNote ? " in the note" : " in the field"));
        sheet.SetActivePage(0);
        KeysPage* page = sheet.list[0];
        page->note->ChangeValue("Line");
        ShowWithKeysOn(sheet, c.fromNote ? static_cast<wxWindow*>(page->note) : page->name);
        Press(sheet, c.keys, c.key);
        EXPECT_EQ(sheet.GetActiveIndex(), c.expected);
        EXPECT_EQ(page->note->GetValue(), "Line");
    }
}

// Escape on the open calendar of a date field closes the calendar alone:
// the sheet stays open with the typed date.
TEST_F(SheetKeys, EscapeOnTheOpenCalendarClosesOnlyTheCalendar)
{
    if (RanOnOwnDisplay(std::string(), true))
        return;
    KeysSheet sheet("calendar", false, 1);
    ASSERT_TRUE(sheet.Build());
    CKxDateCtrl* date = sheet.list[0]->date;
    int cancelled = 0;
    sheet.GetButton(KX_ID_CANCEL)->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) {
        ++cancelled;
        e.Skip();
    });
    ShowWithKeysOn(sheet, date->GetTextCtrl());
    date->GetTextCtrl()->SelectAll();
    Press(sheet, "1 2 3 alt+Down", WXK_DOWN);
    ASSERT_TRUE(PumpUntil([&] { return date->IsPopupShown(); }, 30000)) << "Alt+Down opened no calendar";
    Press(sheet, "Escape", WXK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return !date->IsPopupShown(); }, 30000)) << "the calendar stayed open";
    EXPECT_TRUE(sheet.IsShown());
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(date->GetValue(), "123");
    // Return on the open calendar takes its day and presses no OK.
    Press(sheet, "alt+Down", WXK_DOWN);
    ASSERT_TRUE(PumpUntil([&] { return date->IsPopupShown(); }, 30000)) << "Alt+Down opened no calendar";
    Press(sheet, "Return", WXK_RETURN);
    EXPECT_TRUE(PumpUntil([&] { return !date->IsPopupShown(); }, 30000)) << "the calendar stayed open";
    EXPECT_TRUE(sheet.IsShown());
    EXPECT_EQ(sheet.finished, 0);
    EXPECT_TRUE(date->GetDate().IsValid()) << date->GetValue();
    // A second Escape, with the calendar closed, cancels the sheet.
    std::future<std::string> pressed = PressKeysWhenActive("calendar", "Escape");
    EXPECT_TRUE(PumpUntil([&] { return !sheet.IsShown(); }, 90000));
    EXPECT_FALSE(pressed.get().empty());
}

// Alt and a letter that a check box shows as well as a button moves the
// keys between the two, as the toolkit does, and presses neither.
TEST_F(SheetKeys, AltWithALetterTwoControlsShowPressesNothing)
{
    if (RanOnOwnDisplay(std::string(), true))
        return;
    CKxDialog dialog(0, nullptr, "shared letter");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* name = new wxTextCtrl(&dialog, wxID_ANY, "");
    auto* night = new wxCheckBox(&dialog, wxID_ANY, "&Nachts");
    auto* add = new wxButton(&dialog, wxID_ANY, "&Neu");
    for (wxWindow* w : std::initializer_list<wxWindow*>{name, night, add})
        sizer->Add(w, 0, wxALL, 4);
    sizer->Add(new wxButton(&dialog, wxID_OK, "OK"), 0, wxALL, 4);
    dialog.SetSizerAndFit(sizer);
    int pressed = 0;
    add->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++pressed; });
    ShowWithKeysOn(dialog, name);
    Press(dialog, "alt+n", 'N');
    EXPECT_EQ(pressed, 0);
    EXPECT_FALSE(night->GetValue());
    EXPECT_TRUE(KxFocusIn(&dialog) == night || KxFocusIn(&dialog) == add) << "the keys stayed in the field";
    Press(dialog, "alt+n", 'N');
    EXPECT_EQ(pressed, 0);
    EXPECT_FALSE(night->GetValue());
    dialog.Hide();
}

// Alt and a button's letter typed right behind letters that a list box
// completes presses the button once the completion has run: the button
// finds the completed name.
TEST_F(SheetKeys, AltWithALetterPressesAfterTheCompletionTypedBefore)
{
    if (RanOnOwnDisplay(std::string(), true))
        return;
    CKxDialog dialog(0, nullptr, "completion then alt");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* airfield = new CKxComboBox(true);
    airfield->Create(&dialog, wxID_ANY);
    airfield->AppendTexts({"Egelsbach"});
    auto* save = new wxButton(&dialog, wxID_ANY, "&Save");
    sizer->Add(airfield, 0, wxALL, 4);
    sizer->Add(save, 0, wxALL, 4);
    dialog.SetSizerAndFit(sizer);
    std::vector<wxString> atPress;
    save->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { atPress.push_back(airfield->GetValue()); });
    ShowWithKeysOn(dialog, KxFocusIn(airfield) ? KxFocusIn(airfield) : airfield);
    // The program is busy while the keys come, so they all wait for it at
    // once, as keys typed ahead of a slow machine do.
    std::thread typing([] { Capture("timeout 30 xdotool key --clearmodifiers e g e alt+s 2>/dev/null"); });
    typing.join();
    ASSERT_TRUE(PumpUntil([&] { return !atPress.empty(); }, 60000)) << "Alt+S pressed nothing";
    EXPECT_EQ(atPress[0].Lower(), "egelsbach");
    dialog.Hide();
}
