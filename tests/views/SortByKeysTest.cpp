// Sorting the flight log by the keys alone: the list's context menu (the
// context-menu key) offers the shown columns to sort by, and a column chosen
// there sorts as a click on its heading does, the second time the other way
// round. Pressed on the keyboard (xdotool) on a display of the test's own.
#include "LogViewFixture.h"

#include "support/OwnDisplay.h"
#include "ui/KxHeaderCtrl.h"
#include "ui/KxListCtrl.h"
#include "ui/UiTestSupport.h"

#include <wx/menu.h>

#include <chrono>
#include <future>
#include <string>

class SortByKeys : public LogViewFixture
{
protected:
    void SetUp() override
    {
        LogViewFixture::SetUp();
        UseConfigMap();
        view = ShowMonthlyFlights(frame);
    }
    void TearDown() override
    {
        UiSetConfigAccess(UiConfigAccess());
        delete frame;
        wxTheApp->ProcessPendingEvents();
        LogViewFixture::TearDown();
    }

    wxFrame* frame = nullptr;
    CViewLog* view = nullptr;
};

TEST_F(SortByKeys, TheContextMenuSortsByAColumnAsAClickOnItsHeading)
{
    if (RanOnOwnDisplay(std::string(), true))
        return;
    frame->SetTitle("flight log");
    frame->Raise();
    CKxListCtrl* list = view->GetList();
    int time = -1, before = 0;
    for (int i = 0; i < list->GetColumnCount(); ++i)
        if (list->GetColumnId(i) == 16)
            time = i;
    ASSERT_GE(time, 0) << "no flight-time column";
    for (int i = 0; i < time; ++i)
        before += list->IsColumnVisible(i) && list->ColumnSorts(i) ? 1 : 0;
    // The menu's last entry is "Sortieren nach"; Right opens its columns
    // (those the list sorts by) with the first one lit.
    std::string inMenu = "Up Right";
    for (int i = 0; i < before; ++i)
        inMenu += " Down";
    inMenu += " Return";
    std::future<std::string> menuKeys;
    bool menuOpened = false;
    view->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& e) {
        if (!menuOpened)
            menuKeys = PressKeysWhenActive("flight log", inMenu);
        menuOpened = true;
        e.Skip();
    });
    const auto times = [&] {
        std::string shown;
        for (int row = 0; row < list->GetItemCount(); ++row)
            shown += view->GetCellText(row, time).ToStdString() + " ";
        return shown;
    };
    const struct
    {
        bool ascending;
        const char* times;
    } rounds[] = {{true, "00:30 01:00 01:30 02:00 "}, {false, "02:00 01:30 01:00 00:30 "}};
    for (const auto& round : rounds)
    {
        SCOPED_TRACE(round.times);
        list->GetRowWindow()->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return list->GetRowWindow()->HasFocus(); }, 10000));
        menuOpened = false;
        menuKeys = std::future<std::string>();
        std::future<std::string> menuKey = PressKeysWhenActive("flight log", "Menu");
        ASSERT_TRUE(PumpUntil(
            [&] {
                return menuOpened && menuKeys.valid() &&
                       menuKeys.wait_for(std::chrono::seconds(0)) == std::future_status::ready &&
                       list->GetHeader()->GetSortColumn() == time &&
                       list->GetHeader()->IsAscending() == round.ascending;
            },
            90000))
            << "sorted by column " << list->GetHeader()->GetSortColumn() << ", menu " << menuOpened;
        EXPECT_EQ(round.times, times());
    }
}
