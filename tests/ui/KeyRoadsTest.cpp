// Roads by keys through the toolkit's controls, pressed on the keyboard
// (xdotool) on a display of the test's own with a window manager: the rows
// of a list wider than its window scrolled sideways, the navigation bar's
// Space and Shift+F10, and the page keys of a list beside a tab strip.
#include "support/OwnDisplay.h"
#include "UiTestSupport.h"
#include "ui/KxEvents.h"
#include "ui/KxHeaderCtrl.h"
#include "ui/KxListCtrl.h"
#include "ui/KxOutlookCtrl.h"
#include "ui/KxTabCtrl.h"
#include "ui/UiIds.h"
#include "ui/UiServices.h"

#include <gtest/gtest.h>
#include <wx/menu.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

namespace {
// Presses the keys once the window of that name is active and pumps until
// the last key's releases have been handled.
bool PressAndWait(const std::string& window, const std::string& keys, int lastKey, int releases = 1)
{
    KeysHandled handled(lastKey);
    std::future<std::string> pressed = PressKeysWhenActive(window, keys);
    return PumpUntil([&] {
        return pressed.wait_for(std::chrono::seconds(0)) == std::future_status::ready && handled.Count() >= releases;
    });
}
} // namespace

// Ten columns of 100 pixels in a list 400 pixels wide, the last one summed:
// Right brings the next column's start right to the left edge (no sliver of
// the column before it stays in sight), one column a key,
// until the last column and its sum are wholly in sight; Left goes back
// column by column; Ctrl+Right and Ctrl+Left scroll a page, skipping no
// column. The headings and the sum row follow every step.
TEST(KeyRoads, LeftAndRightScrollAWideListSideways)
{
    if (RanOnOwnDisplay("KeyRoads.LeftAndRightScrollAWideListSideways", true))
        return;
    TestFrame frame(wxSize(420, 300));
    frame->SetTitle("Wide list");
    auto* list = new CKxListCtrl(frame.frame, 100, wxPoint(0, 0), wxSize(400, 250));
    CKxListCtrl::CColumnList columns;
    for (int i = 0; i < 10; ++i)
        columns.Add(i, wxString::Format("Column %d", i), 0, 8, 100, i == 9 ? 1 : -1);
    list->SetColumns(columns);
    for (int i = 0; i < 10; ++i)
        list->SetColumnWidth(i, 100);
    list->SetItemCount(30);
    list->ShowSumHeader(true);
    list->UpdateSumHeader();
    list->GetRowWindow()->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return list->GetRowWindow()->HasFocus(); }));
    ASSERT_EQ(0, list->GetHiddenWidth());
    // The scroll step and the shown width are set once the list has been
    // laid out at its size, which on a loaded machine may come late.
    int step = 0, unused = 0;
    ASSERT_TRUE(PumpUntil([&] {
        list->GetScrollPixelsPerUnit(&step, &unused);
        return step > 0 && list->GetRowWindow()->GetClientSize().x > 300;
    }));
    const int shown = list->GetRowWindow()->GetClientSize().x;
    ASSERT_LT(shown, 1000);
    // Scrolled to its end, the list shows the last column's right edge.
    const auto atEnd = [&] { return 1000 - list->GetHiddenWidth() <= shown; };
    // The column whose start stands right at the left edge, no sliver of
    // the one before it in sight; -1 for none.
    const auto atEdge = [&] {
        for (int i = 0; i < 10; ++i)
            if (100 * i == list->GetHiddenWidth())
                return i;
        return -1;
    };
    const auto follow = [&] {
        EXPECT_EQ(list->GetHiddenWidth(), list->GetHeader()->GetOffset());
        EXPECT_EQ(list->GetHiddenWidth(), list->GetSumHeader()->GetOffset());
    };

    const struct
    {
        const char* keys;
        int lastKey, releases;
        int column; // at the left edge afterwards
    } steps[] = {
        {"Right", WXK_RIGHT, 1, 1},
        {"Right Right", WXK_RIGHT, 2, 3},
        {"Left", WXK_LEFT, 1, 2},
        {"Left Left Left", WXK_LEFT, 3, 0},
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.keys);
        ASSERT_TRUE(PressAndWait("Wide list", s.keys, s.lastKey, s.releases));
        EXPECT_EQ(s.column, atEdge()) << list->GetHiddenWidth();
        follow();
    }
    // Right until the end: every key moves, and the last column (and its
    // sum) comes wholly into sight.
    for (int i = 0; i < 10 && !atEnd(); ++i)
    {
        const int before = list->GetHiddenWidth();
        ASSERT_TRUE(PressAndWait("Wide list", "Right", WXK_RIGHT));
        EXPECT_GT(list->GetHiddenWidth(), before);
        follow();
    }
    EXPECT_TRUE(atEnd()) << list->GetHiddenWidth();
    const int end = list->GetHiddenWidth();
    ASSERT_TRUE(PressAndWait("Wide list", "Right", WXK_RIGHT));
    EXPECT_EQ(end, list->GetHiddenWidth());

    // A page at a time: back to the start, then rightwards, no column skipped.
    for (int i = 0; i < 10 && list->GetHiddenWidth() > 0; ++i)
    {
        const int before = list->GetHiddenWidth();
        ASSERT_TRUE(PressAndWait("Wide list", "ctrl+Left", WXK_LEFT));
        EXPECT_LT(list->GetHiddenWidth(), before);
        EXPECT_GE(list->GetHiddenWidth(), before - shown);
        follow();
    }
    EXPECT_EQ(0, list->GetHiddenWidth());
    // Rightwards the column cut at the right edge comes to the left edge.
    ASSERT_TRUE(PressAndWait("Wide list", "ctrl+Right", WXK_RIGHT));
    EXPECT_EQ(shown / 100, atEdge()) << list->GetHiddenWidth() << " of " << shown;
    follow();
}

// The navigation bar's focused item: Space runs it as Return does, and
// Shift+F10 opens the menu of its menu buttons as the context-menu key does.
TEST(KeyRoads, SpaceRunsTheNavigationItemAndShiftF10OpensItsMenu)
{
    if (RanOnOwnDisplay("KeyRoads.SpaceRunsTheNavigationItemAndShiftF10OpensItsMenu", true))
        return;
    TestFrame frame(wxSize(300, 500));
    frame->SetTitle("Nav keys");
    auto* bar = new CKxOutlookCtrl;
    bar->SetAnimate(false);
    std::vector<int> commands, menuButtons;
    std::future<std::string> menuKeys;
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent& e) { commands.push_back(e.GetId()); });
    frame->Bind(wxEVT_KX_NOTIFY, [&](CKxNotifyEvent& e) {
        if (e.GetCode() == KXON_MENUBUTTON_CLICK)
            menuButtons.push_back(static_cast<IKxOutlookItem*>(e.GetItem())->GetId());
    });
    bar->Create(frame.frame, IDC_NAVIGATION_BAR, 180, true);
    bar->SetSize(0, 0, 180, 400);
    // The menu, once it is up, takes Down and Return: its first entry.
    bar->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& e) {
        if (!menuKeys.valid())
            menuKeys = PressKeysWhenActive("Nav keys", "Down Return");
        e.Skip();
    });
    IKxOutlookItem* folder = bar->AddFolder("Logbook", 0, 1);
    IKxOutlookItem* group = folder->AddItem("Entries", 10);
    group->AddCommand("New", 501, -1)->AddMenuButton("Options", 601, 0, 0);
    group->AddCommand("Other", 502, -1);
    bar->LayoutNow();
    bar->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return bar->HasFocus(); }));

    ASSERT_TRUE(PressAndWait("Nav keys", "space", WXK_SPACE));
    EXPECT_EQ(std::vector<int>{501}, commands);
    ASSERT_TRUE(PressAndWait("Nav keys", "Down space", WXK_SPACE));
    EXPECT_EQ((std::vector<int>{501, 502}), commands);
    // The release of F10 goes to the menu, which has the keys then.
    std::future<std::string> keys = PressKeysWhenActive("Nav keys", "Up shift+F10");
    ASSERT_TRUE(PumpUntil([&] {
        return menuKeys.valid() && menuKeys.wait_for(std::chrono::seconds(0)) == std::future_status::ready &&
               !menuButtons.empty();
    })) << "Shift+F10 opened no menu";
    EXPECT_EQ(std::vector<int>{601}, menuButtons);
    EXPECT_EQ((std::vector<int>{501, 502}), commands);
}

// A list beside a tab strip, the list with the keys: plain Page Down and
// Page Up page the list and leave the tab as it is; with Ctrl they choose
// the next and the previous tab.
TEST(KeyRoads, PlainPageKeysPageTheListBesideATabStrip)
{
    if (RanOnOwnDisplay("KeyRoads.PlainPageKeysPageTheListBesideATabStrip", true))
        return;
    TestFrame frame(wxSize(420, 300));
    frame->SetTitle("Tabs and list");
    auto* tabs = new CKxTabCtrl;
    tabs->Create(0, wxRect(0, 0, 400, 20), frame.frame, IDC_TAB_STRIP);
    tabs->AddTab("Termine", -1);
    tabs->AddTab("Notizen", -1);
    tabs->SelectTab(0, true);
    auto* list = new CKxListCtrl(frame.frame, 100, wxPoint(0, 30), wxSize(400, 200));
    CKxListCtrl::CColumnList columns;
    columns.Add(0, "Text", 0, 8, 100, -1);
    list->SetColumns(columns);
    list->SetItemCount(200);
    list->SelectItem(0);
    list->GetRowWindow()->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return list->GetRowWindow()->HasFocus(); }));
    const struct
    {
        const char* keys;
        int lastKey;
        bool pagedDown; // the list's current row lies below the first
        int tab;
    } steps[] = {
        {"Next", WXK_PAGEDOWN, true, 0},
        {"Prior", WXK_PAGEUP, false, 0},
        {"Next", WXK_PAGEDOWN, true, 0},
        {"ctrl+Next", WXK_PAGEDOWN, true, 1},
        {"ctrl+Prior", WXK_PAGEUP, true, 0},
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.keys);
        ASSERT_TRUE(PressAndWait("Tabs and list", s.keys, s.lastKey));
        const long current = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
        EXPECT_EQ(s.pagedDown, current > 0) << current;
        EXPECT_EQ(s.tab, tabs->GetSelectedIndex());
        EXPECT_TRUE(list->GetRowWindow()->HasFocus());
    }
}

// The owner rebuilds the group the keys are in (a filter saved under a new
// name) and puts the keys onto the new item: Space runs that item, not the
// first of the bar.
TEST(KeyRoads, TheKeysStayOnTheItemTheOwnerNamesAfterARebuild)
{
    if (RanOnOwnDisplay("KeyRoads.TheKeysStayOnTheItemTheOwnerNamesAfterARebuild", true))
        return;
    TestFrame frame(wxSize(300, 500));
    frame->SetTitle("Nav rebuild");
    auto* bar = new CKxOutlookCtrl;
    bar->SetAnimate(false);
    std::vector<int> commands;
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent& e) { commands.push_back(e.GetId()); });
    bar->Create(frame.frame, IDC_NAVIGATION_BAR, 180, true);
    bar->SetSize(0, 0, 180, 400);
    IKxOutlookItem* folder = bar->AddFolder("Logbook", 0, 1);
    IKxOutlookItem* group = folder->AddItem("Filter", 10);
    group->AddCommand("Working", 501, -1);
    bar->LayoutNow();
    bar->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return bar->HasFocus(); }));
    // The keys on the bar's one item.
    ASSERT_TRUE(PressAndWait("Nav rebuild", "Down", WXK_DOWN));
    group->RemoveAll();
    group->AddCommand("Working", 501, -1);
    group->AddCommand("Gliders", 502, -1);
    IKxOutlookItem* saved = group->AddCommand("Saved", 503, -1);
    bar->SetKeysItem(saved);
    ASSERT_TRUE(PressAndWait("Nav rebuild", "space", WXK_SPACE));
    EXPECT_EQ(std::vector<int>{503}, commands);
}
