/*
 * Tests the outlook bar at two levels: plain calls to the functions that count columns and pick
 * the next key stop, and a real control inside a test frame. The frame's handlers record what the
 * bar reports, notifications in one list and menu commands in another, and the tests compare these
 * lists with the state of the items after simulated mouse input. Rectangles come from the layout,
 * so a test adds its items and calls LayoutNow before it reads a rectangle or aims the mouse at
 * one.
 */
#include "UiTestSupport.h"
#include "ui/KxEvents.h"
#include "ui/KxOutlookCtrl.h"
#include "ui/KxTheme.h"
#include "ui/UiIds.h"

#include <gtest/gtest.h>

// Height says how many columns are needed, width how many fit, and the smaller number wins. In the
// last case 170 pixels of commands at a height of 30 would need six columns, but the width of 60
// allows one.
TEST(OutlookLayout, ColumnsForShortGroups)
{
    // Ten commands need 170 pixels; 100 pixels high need two columns.
    EXPECT_EQ(2, KxOutlookColumns(10, 180, 100, 40));
    // Room for three by width, but two are enough.
    EXPECT_EQ(2, KxOutlookColumns(10, 200, 100, 30));
    // Narrow: one column even when more would be needed.
    EXPECT_EQ(1, KxOutlookColumns(10, 60, 30, 50));
    EXPECT_EQ(wxColour(102, 146, 207), KxGetOutlookColors(KxVisualStyle::Windows7).border);
    EXPECT_EQ(wxColour(239, 150, 21), KxGetOutlookColors(KxVisualStyle::Windows7).selectedBottom);
}

// The keys pass over group headings, separators, disabled items and items
// the layout cut off, reach command items and folder buttons, and stop at
// the ends; from outside the list they start at the first or the last.
TEST(OutlookKeys, TheKeysRestOnUsableCommandsAndFolderButtonsOnly)
{
    using K = CKxOutlookCtrl;
    // The fields are kind, id, enabled and shown. Id 0 makes a command a separator, but a folder
    // with id 0 is still a stop.
    const std::vector<KxOutlookStop> bar = {
        {K::KindCommand, 10, true, true}, // 0 a new-entry command
        {K::KindGroup, -1, true, true}, // 1 "Filter"
        {K::KindCommand, 20, true, true}, // 2 "Neuer Filter..."
        {K::KindCommand, 0, true, true}, // 3 a separator
        {K::KindCommand, 21, false, true}, // 4 disabled
        {K::KindGroup, -1, true, true}, // 5 "Jahre"
        {K::KindCommand, 30, true, false}, // 6 cut off at the bar's end
        {K::KindCommand, 31, true, true}, // 7 a year
        {K::KindFolder, 0, true, false}, // 8 a hidden folder
        {K::KindFolder, 0, true, true}, // 9 a folder button
        {K::KindFolder, 0, false, true}, // 10 a disabled folder
    };
    const struct
    {
        // From is an index into the bar; -1 and 11, the bar's size, stand outside it. From 2 to
        // the right, entries 3 to 6 are passed for four different reasons and 7 is the stop. A
        // start on an unusable entry works too: 4 to the left gives 2. With no stop left the
        // answer is -1.
        int from, direction, expected;
    } cases[] = {
        {-1, +1, 0}, {-1, -1, 9}, {11, -1, 9}, {0, +1, 2},  {2, +1, 7}, {7, +1, 9}, {9, +1, -1},
        {9, -1, 7},  {7, -1, 2},  {2, -1, 0},  {0, -1, -1}, {1, +1, 2}, {4, -1, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, KxNextOutlookStop(bar, c.from, c.direction)) << c.from << " " << c.direction;
    EXPECT_EQ(-1, KxNextOutlookStop({}, -1, +1));
    // A menu button is no stop, even enabled and shown.
    EXPECT_EQ(-1, KxNextOutlookStop({{K::KindGroup, -1, true, true}, {K::KindMenuButton, 5, true, true}}, -1, +1));
}

namespace {
struct NavFixture : ::testing::Test
{
    TestFrame frame{wxSize(300, 500)};
    CKxOutlookCtrl* bar = new CKxOutlookCtrl;
    std::vector<std::pair<int, IKxOutlookItem*>> notes;
    std::vector<int> commands;
    // Id of the folder whose selection the frame refuses; 0 refuses none.
    int veto = 0;

    // The handlers are bound before any folder is added, because adding the first one already
    // sends notifications.
    NavFixture()
    {
        bar->SetAnimate(false);
        frame->Bind(wxEVT_KX_NOTIFY, [this](CKxNotifyEvent& e) {
            notes.emplace_back(e.GetCode(), static_cast<IKxOutlookItem*>(e.GetItem()));
            // Only the question before the change can be refused, and -1 is the refusal.
            if (e.GetCode() == KXON_FOLDER_CHANGING && veto != 0 &&
                static_cast<IKxOutlookItem*>(e.GetItem())->GetId() == veto)
                e.SetResult(-1);
        });
        frame->Bind(wxEVT_MENU, [this](wxCommandEvent& e) { commands.push_back(e.GetId()); });
        bar->Create(frame.frame, IDC_NAVIGATION_BAR, 180, true);
        bar->SetSize(0, 0, 180, 400);
    }
    void Move(const KxRc& r, int dx = 20) { SendMouse(bar, wxEVT_MOTION, r.left + dx, r.top + r.Height() / 2); }
};
} // namespace

TEST_F(NavFixture, FirstFolderIsSelectedAndOwnerMayVeto)
{
    IKxOutlookItem* logs = bar->AddFolder("Logbook", 0, 1);
    bar->AddFolder("Aircraft", 0, 2);
    bar->AddFolder("Airfields", 0, 3);
    // Three folders but two notifications: only the first folder is selected on being added.
    ASSERT_EQ(2u, notes.size());
    EXPECT_EQ(KXON_FOLDER_CHANGING, notes[0].first);
    EXPECT_EQ(KXON_FOLDER_CHANGED, notes[1].first);
    EXPECT_EQ(logs, notes[1].second);
    EXPECT_EQ(logs, bar->GetSelectedFolder());

    notes.clear();
    // Selecting the current folder again succeeds without asking or telling the owner.
    EXPECT_TRUE(bar->SelectFolder(1));
    EXPECT_TRUE(notes.empty());
    EXPECT_FALSE(bar->SelectFolder(9));
    EXPECT_FALSE(bar->SelectFolder(0));
    veto = 3;
    EXPECT_FALSE(bar->SelectFolder(3));
    EXPECT_EQ(logs, bar->GetSelectedFolder());
    // The veto on folder 3 is still set and does not touch folder 2.
    EXPECT_TRUE(bar->SelectFolder(2));
    EXPECT_EQ(2, bar->GetSelectedFolder()->GetId());
}

TEST_F(NavFixture, ItemsFindTheirParentsAndLoseAmpersandsOnlyAsCommands)
{
    IKxOutlookItem* folder = bar->AddFolder("&Folder", 0, 1);
    IKxOutlookItem* group = folder->AddItem("&Group", 10);
    IKxOutlookItem* cmd = group->AddCommand("&New entry", 500, -1);
    IKxOutlookItem* sep = group->AddSeparator(-5);
    EXPECT_EQ("&Folder", folder->GetText());
    EXPECT_EQ("&Group", group->GetText());
    EXPECT_EQ("New entry", cmd->GetText());
    EXPECT_EQ(500, cmd->GetId());
    // The -5 does not become the separator's id. It stays 0, and a search for 0 finds nothing
    // although the separator is there.
    EXPECT_EQ(0, sep->GetId());
    EXPECT_EQ(cmd, folder->FindById(500));
    EXPECT_EQ(nullptr, folder->FindById(0));
    EXPECT_EQ(group, folder->FindParent(cmd));
    // A search for a parent looks below the folder only, so the folder itself has none there.
    EXPECT_EQ(nullptr, folder->FindParent(folder));
    EXPECT_EQ(2, group->GetCount());
    EXPECT_EQ(nullptr, group->GetAt(2));
}

TEST_F(NavFixture, LayoutStacksFolderButtonsAtTheBottom)
{
    bar->AddFolder("One", 0, 1);
    bar->AddFolder("Two", 0, 2);
    bar->LayoutNow();
    auto* one = static_cast<CKxOutlookCtrl::CItem*>(bar->FindFolder(1));
    auto* two = static_cast<CKxOutlookCtrl::CItem*>(bar->FindFolder(2));
    // Client 180 x 400: caption 30 high and a 4-pixel strip at the right.
    EXPECT_EQ(KxRc(1, 371, 175, 399), two->GetRect());
    // Each button is 28 high with one pixel between them: the lower starts at 371, so this one
    // ends at 370 and starts at 342, and the content ends at 341.
    EXPECT_EQ(KxRc(1, 342, 175, 370), one->GetRect());
    EXPECT_EQ(KxRc(0, 30, 176, 341), bar->GetContentRect());
}

TEST_F(NavFixture, HoverAndClickOnCommandsAndMenuButtons)
{
    IKxOutlookItem* folder = bar->AddFolder("Logbook", 0, 1);
    IKxOutlookItem* group = folder->AddItem("Entries", 10);
    auto* cmd = static_cast<CKxOutlookCtrl::CItem*>(group->AddCommand("New", 501, -1));
    cmd->AddMenuButton("Options", 601, 0, 0);
    auto* off = static_cast<CKxOutlookCtrl::CItem*>(group->AddCommand("Off", 502, -1));
    off->Enable(false);
    auto* sep = static_cast<CKxOutlookCtrl::CItem*>(group->AddSeparator(0));
    bar->LayoutNow();
    // Drops the notifications from selecting the first folder, so that the counts below start at
    // zero.
    notes.clear();

    Move(off->GetRect());
    Move(sep->GetRect());
    EXPECT_TRUE(bar->GetHotItems().empty());
    EXPECT_TRUE(notes.empty());

    Move(cmd->GetRect());
    ASSERT_EQ(1u, notes.size());
    EXPECT_EQ(KXON_ITEM_HOT, notes[0].first);
    ASSERT_EQ(1u, bar->GetHotItems().size());
    bar->LayoutNow();
    auto* button = static_cast<CKxOutlookCtrl::CItem*>(cmd->GetChildren()[0].get());
    ASSERT_FALSE(button->GetRect().IsEmpty());
    SendMouse(bar, wxEVT_MOTION, button->GetRect().left + 3, button->GetRect().top + 3);
    // The command stays hot together with its button, and moving onto the button sends no new
    // notification.
    EXPECT_EQ(2u, bar->GetHotItems().size());
    EXPECT_EQ(1u, notes.size());
    Move(cmd->GetRect());
    EXPECT_EQ(2u, notes.size()); // back on the text: told again

    SendMouse(bar, wxEVT_MOTION, button->GetRect().left + 3, button->GetRect().top + 3);
    SendMouse(bar, wxEVT_LEFT_DOWN, button->GetRect().left + 3, button->GetRect().top + 3, true);
    ASSERT_EQ(KXON_MENUBUTTON_CLICK, notes.back().first);
    EXPECT_EQ(folder->FindParent(notes.back().second), cmd);

    Move(cmd->GetRect());
    SendMouse(bar, wxEVT_LEFT_DOWN, cmd->GetRect().left + 20, cmd->GetRect().top + 5, true);
    SendMouse(bar, wxEVT_LEFT_DOWN, off->GetRect().left + 20, off->GetRect().top + 5, true);
    Pump();
    // The click on the disabled command adds nothing.
    EXPECT_EQ(std::vector<int>{501}, commands);
}

TEST_F(NavFixture, ShortGroupsSpreadOverColumns)
{
    // By the layout above, one folder button leaves the content 30 to 170, which is 140 pixels;
    // ten commands alone need 170, so twelve cannot stand in one column.
    bar->SetSize(0, 0, 180, 200);
    IKxOutlookItem* folder = bar->AddFolder("F", 0, 1);
    IKxOutlookItem* group = folder->AddItem("G", 10);
    std::vector<CKxOutlookCtrl::CItem*> cmds;
    for (int i = 0; i < 12; ++i)
        cmds.push_back(static_cast<CKxOutlookCtrl::CItem*>(group->AddCommand(wxString::Format("C%d", i), 700 + i, -1)));
    bar->LayoutNow();
    // An empty rectangle would mean that the last command was cut off.
    EXPECT_FALSE(cmds.back()->GetRect().IsEmpty());
    EXPECT_GT(cmds.back()->GetRect().left, cmds.front()->GetRect().left);
}

TEST_F(NavFixture, UpdateHandlersAndDragging)
{
    IKxOutlookItem* folder = bar->AddFolder("F", 0, 1);
    auto* cmd = static_cast<CKxOutlookCtrl::CItem*>(folder->AddItem("G", 10)->AddCommand("Print", 800, -1));
    // The bar asks for a command's state under the command's own id, so the handler must be bound
    // before the layout whose result is checked.
    frame->Bind(
        wxEVT_UPDATE_UI,
        [](wxUpdateUIEvent& e) {
            e.Enable(false);
            e.Check(true);
        },
        800);
    bar->LayoutNow();
    EXPECT_FALSE(cmd->IsEnabled());
    EXPECT_TRUE(cmd->IsChecked());

    // Drag the right edge far to the left: the bar keeps 4 pixels.
    SendMouse(bar, wxEVT_LEFT_DOWN, 178, 100, true);
    // 178 lies in the strip from 176 to 180, so the press starts a drag.
    EXPECT_TRUE(bar->IsDragging());
    SendMouse(bar, wxEVT_MOTION, -50, 100, true);
    SendMouse(bar, wxEVT_LEFT_UP, -50, 100);
    // The pointer's -50 is not taken as the width; the 4 pixels left are what the next press
    // grabs.
    EXPECT_EQ(4, bar->GetBarWidth());
    EXPECT_FALSE(bar->IsDragging());
    // A collapsed bar starts a drag wherever it is clicked.
    SendMouse(bar, wxEVT_LEFT_DOWN, 1, 200, true);
    EXPECT_TRUE(bar->IsDragging());
    SendMouse(bar, wxEVT_LEFT_UP, 150, 200);
}
