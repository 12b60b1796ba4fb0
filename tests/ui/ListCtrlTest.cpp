#include "support/OwnDisplay.h"
#include "UiTestSupport.h"
#include "ui/KxEvents.h"
#include "ui/KxHeaderCtrl.h"
#include "ui/KxListCtrl.h"
#include "ui/KxTheme.h"
#include "ui/UiIds.h"
#include "ui/UiServices.h"

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

TEST(SumRow, CellsFollowTheSummedColumns)
{
    // Caption over the leading run, a plain merged cell over the next run.
    auto cells = KxBuildSumCells({{100, 0}, {50, 0}, {60, 1}, {70, 0}, {80, 2}, {90, 0}});
    ASSERT_EQ(6u, cells.size());
    EXPECT_EQ("Summe", cells[1].text);
    EXPECT_EQ(HDF_RIGHT | HDF_OWNERDRAW | HDF_STRING, cells[2].format);
    EXPECT_EQ(HDF_OWNERDRAW, cells[3].format);
    EXPECT_EQ(HDF_CENTER | HDF_OWNERDRAW | HDF_STRING, cells[4].format);
    EXPECT_EQ(cells[4].format, cells[5].format); // the filler takes the format before it

    // First column summed: no merged cell, no caption; neighbours: no cell between.
    cells = KxBuildSumCells({{100, 1}, {50, 1}, {60, 0}});
    ASSERT_EQ(4u, cells.size());
    for (const KxSumCell& c : cells)
        EXPECT_NE("Summe", c.text);
}

TEST(SumRow, WidthsLoseTheScrolledDistanceCellByCell)
{
    const std::vector<KxSumColumn> cols{{100, 0}, {50, 1}, {80, 0}, {60, 1}};
    EXPECT_EQ((std::vector<int>{0, 100, 50, 80, 60, 110}), KxSumCellWidths(cols, 400, 0));
    EXPECT_EQ((std::vector<int>{0, 0, 30, 80, 60, 230}), KxSumCellWidths(cols, 400, 120));
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0, 400}), KxSumCellWidths(cols, 400, 1000));
    EXPECT_EQ((std::vector<int>{0, 100, 50, 80, 60, 0}), KxSumCellWidths(cols, 200, 0));
    EXPECT_EQ(1, KxSumCellIndex(cols, 0));
    EXPECT_EQ(2, KxSumCellIndex(cols, 1));
    EXPECT_EQ(4, KxSumCellIndex(cols, 2));
    EXPECT_EQ(-1, KxSumCellIndex(cols, 3));
    EXPECT_EQ(1, KxSumCellIndex({{50, 1}, {60, 1}}, 1));
    EXPECT_EQ(2, KxSumCellIndex({{50, 1}, {60, 1}}, 2));
}

// Where Left and Right (by a column) and Ctrl+Left and Ctrl+Right (by a
// page) stop: always at a column's start, never a few pixels short of it or
// past it, so no sliver of a column stands at the left edge.
TEST(SidewaysScroll, StopsAtAColumnsStart)
{
    // Starts 0, 37, 100, 181, 300 (a hidden column at 181), end 420.
    const std::vector<int> widths{37, 63, 81, 0, 119, 120};
    const struct
    {
        int hidden, shown, direction;
        bool page;
        int stop;
    } cases[] = {
        {0, 200, +1, false, 37},
        {37, 200, +1, false, 100},
        {100, 200, +1, false, 181},
        {181, 200, +1, false, 300},
        {300, 200, +1, false, 420}, // past the last start: the end
        {40, 200, +1, false, 100}, // from between two starts
        {300, 200, -1, false, 181},
        {181, 200, -1, false, 100},
        {37, 200, -1, false, 0},
        {220, 200, -1, false, 181}, // the cut column's own start
        {0, 0, -1, false, 0},
        // A page rightwards: the column cut at the right edge comes first.
        {0, 200, +1, true, 181}, // 181..300 is cut at 200
        {0, 181, +1, true, 181}, // the edge falls on a start: that column
        {181, 200, +1, true, 300},
        {300, 200, +1, true, 420},
        // A page leftwards: the first start at most a page back.
        {300, 200, -1, true, 100},
        {181, 200, -1, true, 0},
        {100, 200, -1, true, 0},
        // A column wider than the page is passed by a page.
        {0, 30, +1, true, 30},
        {181, 50, -1, true, 131},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.stop, KxSidewaysStop(widths, c.hidden, c.shown, c.direction, c.page))
            << "from " << c.hidden << " shown " << c.shown << (c.direction > 0 ? " right" : " left")
            << (c.page ? " by a page" : "");
}

TEST(HeaderDrawing, SortArrowAndTextPlaces)
{
    const KxRc item(100, 0, 200, 20); // a quarter of the height: 5
    auto down = KxSortArrowLines(item, true, false);
    ASSERT_EQ(5u, down.size());
    EXPECT_EQ(11, down[0].y); // 2n + 1 with n = 5, widening upwards
    EXPECT_EQ(7, down[4].y);
    EXPECT_EQ(191, down[0].x0);
    EXPECT_EQ(187, down[4].x0);
    auto up = KxSortArrowLines(item, false, true);
    EXPECT_EQ(7, up[0].y); // y0 + n + 1 with y0 = 1 when pressed
    EXPECT_EQ(192, up[0].x0);
    EXPECT_EQ(KxRc(105, 0, 185, 20), KxHeaderTextRect(item, true, false));
    EXPECT_EQ(KxRc(106, 2, 196, 20), KxHeaderTextRect(item, false, true));
    // An item no wider than 2m gets no text.
    const KxRc narrow = KxHeaderTextRect(KxRc(0, 0, 10, 20), false, false);
    EXPECT_GE(narrow.left, narrow.right);
    EXPECT_EQ(wxColour(102, 146, 207), KxGetHeaderColors(KxVisualStyle::Windows7).line);
    EXPECT_EQ(wxColour(224, 241, 255), KxGetStripeColor(KxVisualStyle::Vista));
}

namespace {
struct ListFixture : ::testing::Test
{
    std::map<std::string, int> store;
    std::map<int, wxString> texts; // a column's text in every row
    std::vector<int> commands;
    int sortAnswer = 1;
    std::vector<int> unsorted; // columns the owner does not sort by
    std::vector<std::pair<int, bool>> sorts;
    // Last, so that it goes first: the events still pending when it is
    // destroyed reach handlers that read the members above.
    TestFrame frame{wxSize(500, 300)};
    CKxListCtrl* list = nullptr;

    ListFixture()
    {
        UiConfigAccess access;
        access.getInt = [this](const std::string& s, const std::string& k, int d) {
            auto it = store.find(s + "|" + k);
            return it == store.end() ? d : it->second;
        };
        access.setInt = [this](const std::string& s, const std::string& k, int v) { store[s + "|" + k] = v; };
        UiSetConfigAccess(access);
        frame->Bind(wxEVT_KX_NOTIFY, [this](CKxNotifyEvent& e) {
            if (e.GetCode() == KXLN_GETDISPINFO)
                e.SetText(texts.count(e.GetValue()) ? texts[e.GetValue()]
                                                    : wxString::Format("r%d c%d", e.GetIndex(), e.GetValue()));
            else if (e.GetCode() == KXLN_CANSORT)
                e.SetResult(std::count(unsorted.begin(), unsorted.end(), e.GetIndex()) ? 0 : 1);
            else if (e.GetCode() == KXLN_SORT)
            {
                sorts.emplace_back(e.GetIndex(), e.GetFlag());
                e.SetResult(sortAnswer);
            }
        });
        frame->Bind(wxEVT_MENU, [this](wxCommandEvent& e) { commands.push_back(e.GetId()); });
        list = new CKxListCtrl(frame.frame, 100, wxPoint(0, 0), wxSize(400, 250));
        list->SetConfigSection("Views\\Test");
    }
    ~ListFixture() { UiSetConfigAccess(UiConfigAccess()); }
    // The first heading's divider dragged sideways with the real mouse, in
    // steps of 10 pixels.
    static void DragFirstDivider(CKxHeaderCtrl* header, int distance)
    {
        const wxPoint divider = header->ClientToScreen(wxPoint(header->GetItemRect(0).right - 1, 5));
        const int step = distance < 0 ? -10 : 10;
        wxUIActionSimulator sim;
        sim.MouseMove(divider);
        Pump(50);
        sim.MouseDown();
        Pump(50);
        for (int dx = step; std::abs(dx) <= std::abs(distance); dx += step)
        {
            sim.MouseMove(divider + wxPoint(dx, 0));
            Pump(30);
        }
        sim.MouseUp();
    }
    static CKxListCtrl::CColumnList Columns(int n, int sumAt = -1)
    {
        CKxListCtrl::CColumnList cols;
        for (int i = 0; i < n; ++i)
            cols.Add(i, wxString::Format("Column %d", i), 0, 8, 60, i == sumAt ? 1 : -1);
        return cols;
    }
};
} // namespace

TEST_F(ListFixture, StoredWidthsWinAndHiddenColumnsComeBackWithTheirTitleWidth)
{
    store["Views\\Test|Column 2"] = 10; // smaller than the minimum width, set by the pilot
    store["Views\\Test|Column 2 Chosen"] = 1;
    store["Views\\Test|Column 3"] = 0;
    list->SetColumns(Columns(4));
    EXPECT_EQ(10, list->GetColumnWidth(1));
    EXPECT_FALSE(list->IsColumnVisible(2));
    EXPECT_FALSE(list->IsColumnVisible(9));
    EXPECT_EQ(3, list->GetColumnId(3));
    EXPECT_EQ(8, list->GetColumnType(3));

    std::unique_ptr<wxMenu> menu(list->BuildColumnMenu());
    EXPECT_EQ(nullptr, menu->FindItem(KX_CMD_COLUMN_MENU + 0)); // the first column cannot be hidden
    EXPECT_FALSE(menu->IsChecked(KX_CMD_COLUMN_MENU + 2));

    wxCommandEvent hide(wxEVT_MENU, KX_CMD_COLUMN_MENU + 1);
    list->GetEventHandler()->ProcessEvent(hide);
    EXPECT_EQ(0, store["Views\\Test|Column 2"]);
    wxCommandEvent show(wxEVT_MENU, KX_CMD_COLUMN_MENU + 2);
    list->GetEventHandler()->ProcessEvent(show);
    EXPECT_EQ(list->GetTextExtent("Column 2").x + list->TitlePadding(), list->GetColumnWidth(2));
}

TEST_F(ListFixture, DefaultWidthsLeaveRoomForTheHeadingAndItsSortArrow)
{
    CKxListCtrl::CColumnList cols;
    cols.Add(0, "Takeoff time", 0, 8, 20, -1);
    cols.Add(1, "Block time", 1, 5, 400, -1);
    cols.Add(2, "Note", 0, 8, 43, -1);
    list->SetColumns(cols);
    const int header = list->GetHeader()->GetSize().y;
    EXPECT_GE(list->TitlePadding(), header);
    EXPECT_GE(list->GetColumnWidth(0), list->GetTextExtent("Takeoff time").x + header);
    EXPECT_EQ(400, list->GetColumnWidth(1)); // a wider default stays
    EXPECT_GE(list->GetColumnWidth(2), list->GetTextExtent("Note").x + header);
}

TEST_F(ListFixture, HeaderClicksAskTheOwnerToSort)
{
    list->SetColumns(Columns(3));
    CKxHeaderCtrl* header = list->GetHeader();
    auto click = [&](int column) {
        const KxRc r = header->GetItemRect(column);
        SendMouse(header, wxEVT_LEFT_DOWN, r.left + 10, 5, true);
        SendMouse(header, wxEVT_LEFT_UP, r.left + 10, 5);
    };
    click(1);
    click(1);
    click(0);
    ASSERT_EQ(3u, sorts.size());
    EXPECT_EQ(std::make_pair(1, true), sorts[0]);
    EXPECT_EQ(std::make_pair(1, false), sorts[1]);
    EXPECT_EQ(std::make_pair(0, true), sorts[2]);
    EXPECT_EQ(0, header->GetSortColumn());
    sortAnswer = 0;
    click(2);
    EXPECT_EQ(0, header->GetSortColumn()); // not sorted: the arrow stays
}

// A column the owner does not sort by is not offered: its heading asks
// nothing when clicked, and the sort menu leaves it out; the menu checks
// the column sorted by.
TEST_F(ListFixture, OnlyColumnsTheOwnerSortsByAreOffered)
{
    unsorted = {1, 3};
    list->SetColumns(Columns(4));
    CKxHeaderCtrl* header = list->GetHeader();
    header->SetSortArrow(2, true);
    const KxRc r = header->GetItemRect(1);
    SendMouse(header, wxEVT_LEFT_DOWN, r.left + 10, 5, true);
    SendMouse(header, wxEVT_LEFT_UP, r.left + 10, 5);
    list->RequestSort(3);
    EXPECT_TRUE(sorts.empty());
    EXPECT_EQ(2, header->GetSortColumn());
    std::unique_ptr<wxMenu> menu(list->BuildSortMenu());
    std::vector<wxString> offered;
    for (const wxMenuItem* item : menu->GetMenuItems())
        offered.push_back(item->GetItemLabelText() + (item->IsChecked() ? " (checked)" : ""));
    EXPECT_EQ((std::vector<wxString>{"Column 0", "Column 2 (checked)"}), offered);
}

TEST_F(ListFixture, KeysBecomeOwnerCommands)
{
    list->SetColumns(Columns(2));
    list->SetItemCount(5);
    SendKeyDown(list->GetRowWindow(), WXK_RETURN);
    SendKeyDown(list->GetRowWindow(), WXK_INSERT);
    SendKeyDown(list->GetRowWindow(), WXK_DELETE);
    EXPECT_EQ((std::vector<int>{ID_ENTRY_EDIT, ID_ENTRY_NEW, ID_ENTRY_DELETE}), commands);
    EXPECT_FALSE(list->HandleKey('A'));
    EXPECT_EQ("r3 c1", list->GetItemText(3, 1));
}

TEST_F(ListFixture, SumRowFollowsColumnResizeAndScroll)
{
    list->SetColumns(Columns(8, 2));
    list->SetItemCount(50);
    list->ShowSumHeader(false);
    EXPECT_EQ(nullptr, list->GetSumHeader());
    list->ShowSumHeader(true);
    CKxSumHeaderCtrl* sum = list->GetSumHeader();
    ASSERT_NE(nullptr, sum);
    list->ShowSumHeader(true);
    EXPECT_EQ(sum, list->GetSumHeader());
    ASSERT_EQ(4, sum->GetItemCount()); // lead, caption, summed column, filler
    EXPECT_EQ("Summe", sum->GetItem(1).text);
    list->SetSumText(0, "Total");
    list->SetSumText(1, "12:30");
    list->SetSumText(2, "ignored");
    EXPECT_EQ("Total", sum->GetItem(1).text);
    EXPECT_EQ("12:30", sum->GetItem(2).text);
    const int first = sum->GetItem(1).width;

    // Dragging the first divider 30 pixels to the right widens the caption cell.
    CKxHeaderCtrl* header = list->GetHeader();
    const int x = header->GetItemRect(0).right;
    SendMouse(header, wxEVT_LEFT_DOWN, x, 5, true);
    SendMouse(header, wxEVT_MOTION, x + 30, 5, true);
    SendMouse(header, wxEVT_LEFT_UP, x + 30, 5);
    EXPECT_EQ(first + 30, sum->GetItem(1).width);
    EXPECT_EQ(list->GetColumnWidth(0), store["Views\\Test|Column 1"]);

    // Scrolled to the right, the cells keep their widths and move with the
    // headings by the hidden distance.
    Pump(50);
    list->Scroll(4, 0);
    Pump(50);

    const int hidden = list->GetHiddenWidth();
    ASSERT_GT(hidden, 0);
    list->ResizeSumHeader();
    EXPECT_EQ(first + 30, sum->GetItem(1).width);
    EXPECT_EQ(hidden, sum->GetOffset());
    EXPECT_EQ(hidden, header->GetOffset());

    // A smaller column set scrolls fully to the left first.
    list->SetColumns(Columns(3, 2));
    Pump();
    EXPECT_EQ(0, list->GetHiddenWidth());
}

// Every summed column's cell and the caption's run stand exactly under their
// headings and the rows' cells, as seen on the screen: after a divider is
// dragged with the real mouse and while the list is scrolled sideways.
TEST_F(ListFixture, SumCellsStandUnderTheirHeadingsOnTheScreen)
{
    if (RanOnOwnDisplay("ListFixture.SumCellsStandUnderTheirHeadingsOnTheScreen"))
        return;
    CKxListCtrl::CColumnList cols;
    for (int i = 0; i < 8; ++i)
        cols.Add(i, wxString::Format("Column %d", i), i == 2 ? 1 : 0, 8, 60, i == 2 ? 1 : i == 5 ? 2 : -1);
    list->SetColumns(cols);
    list->SetItemCount(50);
    list->ShowSumHeader(true);
    CKxSumHeaderCtrl* sum = list->GetSumHeader();
    CKxHeaderCtrl* header = list->GetHeader();
    ASSERT_NE(nullptr, sum);
    frame->Raise();
    Pump(100);

    // Screen edges of the heading, the first row's cell and the sum cell of
    // the summed columns 2 and 5, and of the caption's run over columns 0-1.
    const auto misplaced = [&]() -> std::string {
        const int headerX = header->GetScreenPosition().x;
        const int sumX = sum->GetScreenPosition().x;
        const int rowsX = list->GetRowWindow()->GetScreenPosition().x;
        std::string faults;
        const auto check = [&](const char* what, int expected, int actual) {
            if (expected != actual)
                faults += wxString::Format("%s: %d != %d; ", what, expected, actual).ToStdString();
        };
        for (const auto& [column, cell] : {std::pair{2, 2}, std::pair{5, 4}})
        {
            const KxRc heading = header->GetItemRect(column);
            const KxRc total = sum->GetItemRect(cell);
            wxRect row;
            list->GetSubItemRect(0, column, row);
            if (heading.right <= 0)
                continue; // scrolled out of sight
            check("right of sum cell", headerX + heading.right, sumX + total.right);
            check("right of row cell", headerX + heading.right, rowsX + row.GetRight() + 1);
            if (heading.left >= 0)
            {
                check("left of sum cell", headerX + heading.left, sumX + total.left);
                check("left of row cell", headerX + heading.left, rowsX + row.GetLeft());
            }
        }
        if (header->GetItemRect(1).right > 0)
            check("caption's right", headerX + header->GetItemRect(1).right, sumX + sum->GetItemRect(1).right);
        return faults;
    };
    EXPECT_TRUE(PumpUntil([&] { return misplaced().empty(); }, 30000)) << misplaced();

    // The first divider dragged 40 pixels to the right with the mouse.
    const int before = list->GetColumnWidth(0);
    DragFirstDivider(header, 40);
    EXPECT_TRUE(PumpUntil([&] { return list->GetColumnWidth(0) == before + 40; }, 30000))
        << list->GetColumnWidth(0) << " after " << before;
    EXPECT_TRUE(PumpUntil([&] { return misplaced().empty(); }, 30000)) << misplaced();

    // Scrolled sideways: part of the caption's run, then all of it and part
    // of the first summed column, out of sight.
    int ppuX = 0, ppuY = 0;
    list->GetScrollPixelsPerUnit(&ppuX, &ppuY);
    ASSERT_GT(ppuX, 0);
    for (const int dx : {70, 170})
    {
        list->Scroll(dx / ppuX, 0);
        EXPECT_TRUE(PumpUntil([&] { return list->GetHiddenWidth() > 0 && misplaced().empty(); }, 30000))
            << dx << ": " << list->GetHiddenWidth() << " " << misplaced();
    }
}

TEST_F(ListFixture, SumRowFollowsEverySizeChange)
{
    list->SetColumns(Columns(3, 1));
    list->ShowSumHeader(true);
    CKxSumHeaderCtrl* sum = list->GetSumHeader();
    ASSERT_NE(nullptr, sum);
    // With the last column hidden, nothing is fitted, but the filler cell
    // still takes the list's new width.
    wxCommandEvent hide(wxEVT_MENU, KX_CMD_COLUMN_MENU + 2);
    list->GetEventHandler()->ProcessEvent(hide);
    ASSERT_FALSE(list->IsColumnVisible(2));
    const int last = sum->GetItemCount() - 1;
    const int middle = list->GetColumnWidth(1);
    for (const int width : {450, 300})
    {
        list->SetSize(wxSize(width, 250));
        // The filler reaches the list's right edge.
        EXPECT_TRUE(PumpUntil([&] { return sum->GetItemRect(last).right == list->GetSize().x; }, 30000)) << width;
        EXPECT_EQ(middle, list->GetColumnWidth(1)); // no column is fitted
    }
}

TEST_F(ListFixture, SwitchingColumnSetsKeepsEachIdsOwnWidth)
{
    list->SetColumns(Columns(3));
    wxCommandEvent hide(wxEVT_MENU, KX_CMD_COLUMN_MENU + 1);
    list->GetEventHandler()->ProcessEvent(hide);
    ASSERT_EQ(0, store["Views\\Test|Column 2"]);

    // Same count, another id in the middle: that column takes id 7's width.
    store["Views\\Test|Column 8"] = 77;
    CKxListCtrl::CColumnList other;
    other.Add(0, "Renamed", 0, 8, 60, -1);
    other.Add(7, "Seven", 1, 5, 60, 1);
    other.Add(2, "Column 2", 0, 8, 60, -1);
    list->SetColumns(other);
    EXPECT_EQ(7, list->GetColumnId(1));
    EXPECT_EQ(5, list->GetColumnType(1));
    EXPECT_EQ(77, list->GetColumnWidth(1));
    EXPECT_EQ(1, list->GetSumMarker(1));
    wxListItem first;
    first.SetMask(wxLIST_MASK_TEXT);
    list->GetColumn(0, first);
    EXPECT_EQ("Renamed", first.GetText()); // same id: only the title changes

    // Back to the first set: id 1 comes up hidden again, as stored.
    list->SetColumns(Columns(3));
    EXPECT_FALSE(list->IsColumnVisible(1));
    EXPECT_EQ(0, list->GetSumMarker(1));
}

// Every heading is readable unless the pilot sized its column himself: a
// stored width too narrow for the title (fitted, or kept from the shorter
// title of the other language) and a title that grows with a switch of
// language widen the column.
TEST_F(ListFixture, HeadingsStayReadableUnlessThePilotSizedTheColumn)
{
    const auto heading = [&](const wxString& title) { return list->GetTextExtent(title).x + list->TitlePadding(); };
    const auto titles = [](const wxString& event, const wxString& date, const wxString& note) {
        CKxListCtrl::CColumnList cols;
        cols.Add(0, event, 0, 8, 20, -1);
        cols.Add(1, date, 0, 7, 20, -1);
        cols.Add(2, note, 0, 8, 20, -1);
        return cols;
    };
    store["Views\\Test|Column 1"] = heading("Event");
    store["Views\\Test|Column 2"] = heading("Date");
    store["Views\\Test|Column 2 Chosen"] = 1;
    list->SetColumns(titles("Ereignis", "Datum", "Notiz"));
    EXPECT_EQ(heading("Ereignis"), list->GetColumnWidth(0));
    EXPECT_EQ(heading("Date"), list->GetColumnWidth(1)); // the pilot's width stays
    list->SetColumns(titles("Event", "Date", "Winch launchs"));
    EXPECT_EQ(heading("Ereignis"), list->GetColumnWidth(0)); // wide enough already
    list->FitLastColumn();
    EXPECT_GE(list->GetColumnWidth(2), heading("Winch launchs"));
    list->SetColumns(titles("Ereignisse des Piloten", "Datum der Erinnerung", "Notiz"));
    EXPECT_EQ(heading("Ereignisse des Piloten"), list->GetColumnWidth(0));
    EXPECT_EQ(heading("Date"), list->GetColumnWidth(1));
}

// The last column takes the room the others leave, but never less than the
// width its owner gave it (its sample text): a note beside wide columns is
// not cut to its heading. A width the pilot chose stays his.
TEST_F(ListFixture, TheLastColumnKeepsItsOwnWidthWhenTheOthersFillTheList)
{
    CKxListCtrl::CColumnList cols;
    cols.Add(0, "Event", 0, 8, 300, -1);
    cols.Add(1, "Date", 0, 7, 200, -1);
    cols.Add(2, "Note", 0, 8, 180, -1);
    list->SetColumns(cols);
    ASSERT_LT(list->GetClientSize().x, 500) << "the first two columns fill the list";
    list->FitLastColumn();
    EXPECT_EQ(180, list->GetColumnWidth(2));
    // Stored as fitted, the width is kept on the next start as well.
    list->SetColumns(cols);
    list->FitLastColumn();
    EXPECT_EQ(180, list->GetColumnWidth(2));
    store["Views\\Test|Column 3 Chosen"] = 1;
    list->FitLastColumn();
    EXPECT_EQ(list->GetTextExtent("Note").x + list->TitlePadding(), list->GetColumnWidth(2));
}

// With room left in the list, a text column whose rows are cut is widened
// to show them before the last column takes the rest; a width the pilot
// dragged with the mouse stays as he left it.
TEST_F(ListFixture, FreeRoomGoesToCutTextColumnsButNotOverThePilotsWidth)
{
    if (RanOnOwnDisplay("ListFixture.FreeRoomGoesToCutTextColumnsButNotOverThePilotsWidth"))
        return;
    texts[0] = "A reminder that is much longer than its column";
    texts[1] = "12.03.2024";
    texts[2] = "Short";
    CKxListCtrl::CColumnList cols;
    cols.Add(0, "Event", 0, 8, 60, -1);
    cols.Add(1, "Date", 0, 7, 40, -1);
    cols.Add(2, "Note", 0, 8, 60, -1);
    list->SetColumns(cols);
    list->SetItemCount(5);
    frame->Raise();
    Pump(100);
    const int need = list->GetTextExtent(texts[0]).x;
    ASSERT_LT(need + list->GetColumnWidth(1) + 80, list->GetClientSize().x) << "the list has room for the text";
    list->FitLastColumn();
    EXPECT_GE(list->GetColumnWidth(0), need);
    EXPECT_EQ(list->GetClientSize().x,
              list->GetColumnWidth(0) + list->GetColumnWidth(1) + list->GetColumnWidth(2)); // the rest to the last
    EXPECT_GE(list->GetColumnWidth(1), list->GetTextExtent("Date").x + list->TitlePadding());

    // The pilot drags the first divider 60 pixels to the left: the text is
    // cut again, as he chose, also when the list is fitted anew.
    CKxHeaderCtrl* header = list->GetHeader();
    const int before = list->GetColumnWidth(0);
    DragFirstDivider(header, -60);
    // Let go, the width is the pilot's.
    EXPECT_TRUE(PumpUntil([&] { return store["Views\\Test|Column 1 Chosen"] == 1; }, 30000));
    EXPECT_EQ(before - 60, list->GetColumnWidth(0));
    list->SetSize(list->GetSize() + wxSize(0, -20));
    Pump(100);
    list->FitLastColumn();
    EXPECT_EQ(before - 60, list->GetColumnWidth(0));
}
