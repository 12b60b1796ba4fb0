#include "support/OwnDisplay.h"
#include "UiTestSupport.h"
#include "ui/KxEvents.h"
#include "ui/KxTheme.h"
#include "ui/KxToolBar.h"
#include "ui/KxToolTips.h"
#include "ui/UiIds.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <vector>

TEST(ToolBarLayout, ButtonWidthsFollowCaptionAndDropDown)
{
    EXPECT_EQ(50, KxToolButtonWidth({true, false, false, 38}));
    EXPECT_EQ(57, KxToolButtonWidth({true, false, false, 45}));
    EXPECT_EQ(70, KxToolButtonWidth({true, false, true, 45}));
    EXPECT_EQ(50, KxToolButtonWidth({true, false, false, -1}));
    EXPECT_EQ(4, KxToolButtonWidth({true, true, false, -1}));
}

TEST(ToolBarLayout, PlacesButtonsUntilTheRightMarginIsReached)
{
    const KxToolLayoutItem plain{true, false, false, -1};
    const KxToolLayoutItem sep{true, true, false, -1};
    const KxToolLayoutItem hidden{false, false, false, -1};

    auto r = KxLayoutToolBar(KxRc(0, 0, 500, 50), {plain, plain});
    EXPECT_EQ(KxRc(3, 3, 52, 47), r[0]);
    EXPECT_EQ(52, r[1].left - r[0].left);
    r = KxLayoutToolBar(KxRc(0, 0, 500, 50), {plain, sep, hidden, plain});
    EXPECT_EQ(58, r[3].left - r[0].left);
    EXPECT_TRUE(r[2].IsEmpty());

    // 50 pixels or less: nothing; slightly wider: the first button, cut off.
    r = KxLayoutToolBar(KxRc(0, 0, 50, 50), {plain});
    EXPECT_TRUE(r[0].IsEmpty());
    r = KxLayoutToolBar(KxRc(0, 0, 60, 50), {plain, plain});
    EXPECT_FALSE(r[0].IsEmpty());
    EXPECT_TRUE(r[1].IsEmpty());
}

TEST(ToolBarColors, NewestStyleAndClassic)
{
    const KxToolBarColors w7 = KxGetToolBarColors(KxVisualStyle::Windows7);
    EXPECT_EQ(wxColour(126, 166, 225), w7.line);
    EXPECT_EQ(wxColour(152, 180, 208), w7.backTop);
    EXPECT_EQ(wxColour(247, 192, 91), w7.hotBottom);
    EXPECT_EQ(*wxWHITE, KxGetToolBarColors(KxVisualStyle::XpZune).text);
    EXPECT_EQ(KxSysColor(COLOR_ACTIVECAPTION), KxGetToolBarColors(KxVisualStyle::Classic).hotBottom);
}

namespace {
struct ToolBarFixture : ::testing::Test
{
    TestFrame frame;
    CKxToolBar* bar = new CKxToolBar;
    std::vector<int> commands;
    std::vector<int> dropDowns;
    int escapes = 0;
    wxWindow* keysBack = nullptr; // takes the keys on Escape in the bar

    ToolBarFixture()
    {
        bar->Create(frame.frame, IDC_TOOLBAR, true);
        bar->SetSize(0, 0, 600, 50);
        frame->Bind(wxEVT_MENU, [this](wxCommandEvent& e) { commands.push_back(e.GetId()); });
        frame->Bind(wxEVT_KX_NOTIFY, [this](CKxNotifyEvent& e) {
            if (e.GetCode() == TBN_DROPDOWN)
                dropDowns.push_back(e.GetIndex());
            if (e.GetCode() == KXTBN_ESCAPE)
            {
                ++escapes;
                if (keysBack)
                {
                    keysBack->SetFocus();
                    e.SetResult(1);
                }
            }
        });
    }
    // A click, after a move onto the button or (a pointer already resting
    // there, a touch) without one.
    void Click(int x, int y, bool move = true)
    {
        if (move)
            SendMouse(bar, wxEVT_MOTION, x, y);
        SendMouse(bar, wxEVT_LEFT_DOWN, x, y, true);
        SendMouse(bar, wxEVT_LEFT_UP, x, y);
        Pump();
    }
};
} // namespace

TEST_F(ToolBarFixture, BodyClickPostsCommandAndDropDownPartNotifies)
{
    IKxToolBarButton* open = bar->AddButton(100, "Open", -1);
    IKxToolBarButton* print = bar->AddButton(101, "Print", -1);
    print->SetDropDown(true);
    bar->LayoutButtons();
    const KxRc r0 = *open->GetRect();
    const KxRc r1 = *print->GetRect();
    Click(r0.left + 5, 20);
    Click(r1.left + 5, 20);
    Click(r1.right - 3, 20);
    Click(r0.left + 5, 20, false);
    Click(r1.right - 3, 20, false);
    EXPECT_EQ((std::vector<int>{100, 101, 100}), commands);
    EXPECT_EQ((std::vector<int>{101, 101}), dropDowns);
    EXPECT_EQ(nullptr, bar->GetHotButton());
}

TEST_F(ToolBarFixture, ReleaseOverAnotherButtonSendsNothing)
{
    IKxToolBarButton* a = bar->AddButton(100, "A", -1);
    IKxToolBarButton* b = bar->AddButton(101, "B", -1);
    bar->LayoutButtons();
    SendMouse(bar, wxEVT_MOTION, a->GetRect()->left + 5, 20);
    SendMouse(bar, wxEVT_LEFT_DOWN, a->GetRect()->left + 5, 20, true);
    EXPECT_EQ(bar->GetHotButton(), bar->GetPressedButton());
    SendMouse(bar, wxEVT_MOTION, b->GetRect()->left + 5, 20, true);
    SendMouse(bar, wxEVT_LEFT_UP, b->GetRect()->left + 5, 20);
    Pump();
    EXPECT_TRUE(commands.empty());
}

TEST_F(ToolBarFixture, DisabledAndUnplacedButtonsIgnoreTheMouse)
{
    bar->SetSize(0, 0, 120, 50);
    auto* a = static_cast<CKxToolBar::CButton*>(bar->AddButton(100, "A", -1));
    bar->AddButton(101, "B", -1);
    auto* c = static_cast<CKxToolBar::CButton*>(bar->AddButton(102, "C", -1));
    bar->LayoutButtons();
    EXPECT_TRUE(c->GetRect()->IsEmpty());
    a->Enable(false);
    Click(a->GetRect()->left + 5, 20);
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(nullptr, bar->GetHotButton());
}

TEST_F(ToolBarFixture, FindsButtonsAndSeparators)
{
    bar->AddButton(100, "A", -1);
    IKxToolBarButton* sep = bar->AddSeparator();
    bar->AddSeparator();
    EXPECT_EQ(sep, bar->FindButton(0));
    EXPECT_EQ(nullptr, bar->FindButton(999));
}

TEST_F(ToolBarFixture, UpdateHandlersSetTheEnabledState)
{
    auto* a = static_cast<CKxToolBar::CButton*>(bar->AddButton(100, "A", -1));
    auto* b = static_cast<CKxToolBar::CButton*>(bar->AddButton(101, "B", -1));
    frame->Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(false); }, 100);
    bar->LayoutButtons();
    bar->UpdateWindowUI();
    EXPECT_FALSE(a->IsEnabled());
    EXPECT_TRUE(b->IsEnabled()); // no handler: unchanged
    CKxToolBar::CCommandUI ui(b);
    ui.Enable(2);
    EXPECT_FALSE(b->IsEnabled());
    ui.Enable(1);
    EXPECT_TRUE(b->IsEnabled());
}

TEST_F(ToolBarFixture, PicturesReplaceEachOther)
{
    auto* a = static_cast<CKxToolBar::CButton*>(bar->AddButton(100, "A", -1));
    a->SetBitmaps(136, 0, 138);
    EXPECT_NE(nullptr, a->GetBitmap(0));
    EXPECT_EQ(nullptr, a->GetBitmap(1));
    EXPECT_NE(nullptr, a->GetBitmap(2));
    a->SetIcon(wxBitmap(16, 16));
    EXPECT_EQ(nullptr, a->GetBitmap(0));
    EXPECT_EQ(24, a->GetIcon().GetWidth());
    a->SetIcon(wxBitmap());
    EXPECT_FALSE(a->GetIcon().IsOk());
    EXPECT_EQ(nullptr, a->GetBitmap(0));
    EXPECT_EQ(wxSize(32768, 50), bar->CalcFixedLayout(false, true));
}

// A tip on the screen is taken away when a menu pops up or a dialog opens
// (the menu of a drop-down button, a dialog a button opens), so it never
// stays on top of either.
TEST_F(ToolBarFixture, TipLeavesTheScreenWhenAMenuOrDialogOpens)
{
    if (RanOnOwnDisplay("ToolBarFixture.TipLeavesTheScreenWhenAMenuOrDialogOpens"))
        return;
    IKxToolBarButton* print = bar->AddButton(101, "Print", -1);
    print->SetDropDown(true);
    bar->LayoutButtons();
    bar->SetToolTip("Prints the list");
    frame->Raise();
    Pump(100);
    wxUIActionSimulator sim;
    const auto showTip = [&] {
        // The mouse comes onto the button from outside the bar and rests
        // there until its tip shows. A pointer that came while the toolkit
        // still took the bar's pointer events for a menu is brought again,
        // each time left to rest longer, for at most a minute in all.
        const wxPoint at = bar->ClientToScreen(wxPoint(print->GetRect()->left + 8, 20));
        const wxPoint outside = bar->ClientToScreen(wxPoint(print->GetRect()->left + 8, bar->GetSize().y + 40));
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (int rest = 2000; std::chrono::steady_clock::now() < end; rest *= 2)
        {
            sim.MouseMove(outside);
            Pump(30);
            sim.MouseMove(at);
            if (PumpUntil([] { return KxToolTipShown(); }, rest))
                return true;
        }
        return false;
    };

    ASSERT_TRUE(showTip());
    bool tipOverMenu = true;
    wxMenu menu;
    menu.Append(1, "Page");
    // Looked at once the menu is on the screen, then the menu is closed.
    wxTimer look;
    look.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        tipOverMenu = KxToolTipShown();
        sim.Char(WXK_ESCAPE);
    });
    frame->CallAfter([&] {
        look.StartOnce(300);
        bar->PopupMenu(&menu);
    });
    EXPECT_TRUE(PumpUntil([&] { return !look.IsRunning() && !tipOverMenu; }, 10000));

    ASSERT_TRUE(showTip());
    bool tipOverDialog = true;
    wxDialog dialog(frame.frame, wxID_ANY, "Settings");
    wxTimer close;
    close.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        tipOverDialog = KxToolTipShown();
        dialog.EndModal(wxID_CANCEL);
    });
    frame->CallAfter([&] {
        close.StartOnce(300);
        dialog.ShowModal();
    });
    EXPECT_TRUE(PumpUntil([&] { return !close.IsRunning() && !dialog.IsShown() && !tipOverDialog; }, 10000));
}

// The bar worked by real keys (xdotool) on a display of its own. The arrows,
// Home and End pass over the separator, the disabled and the hidden button
// and the one cut off at the bar's end, and stop at the ends; Return and
// Space post the focused button's command; Down, F4 and Alt+Down open the
// drop-down of a drop-down button only; Escape asks the owner for the keys.
// Tab leaves the bar and takes its mark along, Shift+Tab brings both back;
// a click moves the focus to the clicked button without a mark, also after a
// dialog that closes, and the next key shows it there.
TEST_F(ToolBarFixture, KeysMoveFocusPressAndOpenTheUsableButtons)
{
    if (RanOnOwnDisplay("ToolBarFixture.KeysMoveFocusPressAndOpenTheUsableButtons", true))
        return;
    frame->SetTitle("Bar keys");
    bar->SetSize(0, 0, 300, 50);
    auto* list = new wxTextCtrl(frame.frame, wxID_ANY, "", wxPoint(0, 60), wxSize(200, 30));
    keysBack = list;
    // A, separator, B disabled, C hidden, D with a drop-down, E, F, and G
    // cut off at the end of the 300-pixel bar.
    bar->AddButton(100, "A", -1);
    bar->AddSeparator();
    static_cast<CKxToolBar::CButton*>(bar->AddButton(101, "B", -1))->Enable(false);
    bar->AddButton(102, "C", -1)->SetVisible(false);
    bar->AddButton(103, "D", -1)->SetDropDown(true);
    bar->AddButton(104, "E", -1);
    bar->AddButton(105, "F", -1);
    IKxToolBarButton* g = bar->AddButton(106, "G", -1);
    bar->LayoutButtons();
    ASSERT_TRUE(g->GetRect()->IsEmpty());
    bar->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return bar->IsFocusShown(); }));
    const auto focused = [&] { return bar->GetFocusButton() ? bar->GetFocusButton()->GetId() : 0; };
    EXPECT_EQ(100, focused());

    const struct
    {
        const char* keys;
        int lastKey; // the key whose releases end the step
        int releases;
        int focus; // 0: the bar has lost the keys
        std::vector<int> commands, dropDowns;
        int escapes;
    } steps[] = {
        {"Right", WXK_RIGHT, 1, 103, {}, {}, 0},
        {"Down", WXK_DOWN, 1, 103, {}, {103}, 0},
        {"Left", WXK_LEFT, 1, 100, {}, {103}, 0},
        {"Left Down alt+Down", WXK_DOWN, 2, 100, {}, {103}, 0},
        {"F4", WXK_F4, 1, 100, {}, {103}, 0},
        {"Return", WXK_RETURN, 1, 100, {100}, {103}, 0},
        {"End Right", WXK_RIGHT, 1, 105, {100}, {103}, 0},
        {"space", WXK_SPACE, 1, 105, {100, 105}, {103}, 0},
        {"Home Right F4 alt+Down", WXK_DOWN, 1, 103, {100, 105}, {103, 103, 103}, 0},
        {"Tab", WXK_TAB, 1, 0, {100, 105}, {103, 103, 103}, 0},
        {"shift+Tab", WXK_TAB, 1, 103, {100, 105}, {103, 103, 103}, 0},
        {"Escape", WXK_ESCAPE, 1, 0, {100, 105}, {103, 103, 103}, 1},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.keys);
        KeysHandled handled(step.lastKey);
        std::future<std::string> keys = PressKeysWhenActive("Bar keys", step.keys);
        ASSERT_TRUE(PumpUntil([&] {
            return keys.wait_for(std::chrono::seconds(0)) == std::future_status::ready &&
                   handled.Count() >= step.releases;
        }));
        if (step.focus == 0)
        {
            EXPECT_FALSE(bar->HasFocus());
            EXPECT_FALSE(bar->IsFocusShown());
        }
        else
        {
            EXPECT_EQ(step.focus, focused());
            EXPECT_TRUE(bar->IsFocusShown());
        }
        EXPECT_EQ(step.commands, commands);
        EXPECT_EQ(step.dropDowns, dropDowns);
        EXPECT_EQ(step.escapes, escapes);
    }
    EXPECT_TRUE(list->HasFocus()) << "Escape left the keys with the bar";

    // Keys that come with a click show no mark; the next key shows it on the
    // clicked button's neighbour.
    commands.clear();
    wxUIActionSimulator mouse;
    const KxRc e = *bar->FindButton(104)->GetRect();
    mouse.MouseMove(bar->ClientToScreen(wxPoint(e.left + 10, 20)));
    mouse.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return commands == std::vector<int>{104} && bar->HasFocus(); }));
    EXPECT_EQ(104, focused());
    EXPECT_FALSE(bar->IsFocusShown());
    // A dialog the click opened, closed by its keys: the keys come back to
    // the bar still without a mark.
    {
        wxDialog dialog(frame.frame, wxID_ANY, "Bar dialog");
        new wxButton(&dialog, wxID_CANCEL, "Cancel");
        std::future<std::string> escape = PressKeysWhenActive("Bar dialog", "Escape");
        dialog.ShowModal();
        EXPECT_FALSE(escape.get().empty());
    }
    ASSERT_TRUE(PumpUntil([&] { return bar->HasFocus(); }));
    EXPECT_FALSE(bar->IsFocusShown());
    KeysHandled right(WXK_RIGHT);
    std::future<std::string> keys = PressKeysWhenActive("Bar keys", "Right");
    ASSERT_TRUE(PumpUntil([&] { return right.Count() >= 1; }));
    EXPECT_EQ(105, focused());
    EXPECT_TRUE(bar->IsFocusShown());
    // The focused button disabled: the mark goes to the first usable one.
    static_cast<CKxToolBar::CButton*>(bar->FindButton(105))->Enable(false);
    bar->Refresh();
    EXPECT_TRUE(PumpUntil([&] { return focused() == 100 && bar->IsFocusShown(); }));
}
