// The aircraft-log list in a window (under Xvfb) on a real logbook: tabs per
// active aircraft with a log, carried values and numbers by year, the sum
// row, remark rows, linked rows, and the year and tab changes.
#include "TableViewFixture.h"

#include "core/text/Translator.h"
#include "ui/KxEvents.h"
#include "ui/KxListCtrl.h"
#include "ui/KxTabCtrl.h"
#include "ui/UiIds.h"
#include "views/EditorHost.h"
#include "views/ViewAircraftLog.h"
#include "views/ViewIds.h"

#include <wx/frame.h>
#include <wx/menu.h>

#include <climits>
#include <vector>

class AircraftLogViewTest : public TableViewFixture
{
protected:
    void SetUp() override
    {
        TableViewFixture::SetUp();
        Configure("ActiveModules=1");
        Exec(wxString::Format("UPDATE Aircraft SET HasLog=1,FlightTimeInputType=1,OffsetFlightNumber=120,"
                              "OffsetFlightTime=6000,OffsetLandings=300 WHERE Id=%ld",
                              sep));
        Exec(wxString::Format("UPDATE Aircraft SET HasLog=1 WHERE Id=%ld", glider));
        AddAircraft("D-EOLD", sepType); // no log: no tab
        doc->GetAircraftData()->Requery();
        Row("2022-05-01", 60, 2, false);
        Row("2022-06-01", 0, 0, true); // a remark of an earlier year: no number
        Row("2023-03-01", 30, 1, false);
        Row("2023-04-01", 45, 3, false);
        Row("2023-05-01", 0, 0, true);
        frame = new wxFrame(nullptr, wxID_ANY, "log", wxDefaultPosition, wxSize(900, 500));
        view = new CViewAircraftLog(frame);
        frame->Show();
        view->InitialUpdate();
    }
    void TearDown() override
    {
        QvEditors() = CQvEditors();
        frame->Destroy();
        TableViewFixture::TearDown();
    }
    void Row(const char* date, int minutes, int landings, bool remark)
    {
        Exec(wxString::Format("INSERT INTO AircraftLog(IsChanged,Flags,AircraftId,TakeOffTime,FlightTime,Landings,"
                              "CrewCount,PaxCount,Comment) VALUES(1,%d,%ld,'%s',%d,%d,1,0,'%s')",
                              remark ? 8 : 0, sep, date, minutes, landings, remark ? "Oil changed" : ""));
    }
    int Column(int id)
    {
        for (int i = 0; i < view->GetList()->GetColumnCount(); ++i)
            if (view->GetList()->GetColumnId(i) == id)
                return i;
        return -1;
    }
    CString Cell(int row, int id) { return view->GetCellText(row, Column(id)); }

    wxFrame* frame = nullptr;
    CViewAircraftLog* view = nullptr;
};

TEST_F(AircraftLogViewTest, TabsPerActiveAircraftWithALogAndTheFirstListed)
{
    ASSERT_EQ(view->GetTabs()->GetTabCount(), 2);
    EXPECT_EQ(doc->GetAircraftLogData()->GetAircraftId(), glider); // D-1234 before D-EABC
    EXPECT_EQ(view->GetList()->GetItemCount(), 0);
    // A click on the second tab lists its aircraft.
    CKxNotifyEvent event(KXTN_SELECTED, 1829, view->GetTabs());
    event.SetIndex(1);
    event.SetValue(static_cast<int>(sep));
    KxSendNotify(view, event);
    EXPECT_EQ(doc->GetAircraftLogData()->GetAircraftId(), sep);
    EXPECT_EQ(view->GetList()->GetItemCount(), 5);
    EXPECT_EQ(view->GetDescription(), "D-EABC");
    // An aircraft given a log elsewhere gets its tab when the list is shown again.
    Exec("UPDATE Aircraft SET HasLog=1 WHERE TailNumber='D-EOLD'");
    view->Hide();
    view->Show();
    EXPECT_EQ(view->GetTabs()->GetTabCount(), 3);
}

TEST_F(AircraftLogViewTest, NumbersCarriedValuesAndSumsByYear)
{
    view->SelectAircraft(sep);
    // All years: numbers from the brought-forward 120, totals with the offsets.
    EXPECT_EQ(Cell(0, 13), "121");
    EXPECT_EQ(Cell(4, 13), "125");
    EXPECT_EQ(Cell(3, 11), "102:15"); // 6000 + 60 + 30 + 45 minutes
    EXPECT_EQ(Cell(3, 12), "306");
    EXPECT_EQ(view->GetSumTexts()[0], CTranslator::GetText(IDS_TOTAL) + " (5)");
    EXPECT_EQ(view->GetSumTexts()[1], "102:15");
    EXPECT_EQ(view->GetSumTexts()[2], "306");
    // A remark shows date, note and number only.
    EXPECT_EQ(Cell(1, 9), "");
    EXPECT_EQ(Cell(1, 10), "Oil changed");

    view->SetYear(2023);
    EXPECT_EQ(ints["Views\\AircraftLog/Year"], 2023);
    ASSERT_EQ(view->GetList()->GetItemCount(), 3);
    // One flight of 2022 before (its remark does not count).
    EXPECT_EQ(view->GetCarriedCount(), 121);
    EXPECT_EQ(view->GetCarriedFlightTime(), 6060);
    EXPECT_EQ(view->GetCarriedLandings(), 302);
    EXPECT_EQ(Cell(0, 13), "122");
    EXPECT_EQ(view->GetSumTexts()[1], "102:15");
    EXPECT_EQ(view->GetSumTexts()[2], "306");
    CString text;
    bool flag = false, isFlag = false;
    ASSERT_TRUE(view->GetReportParameter("offsetflightnumber", text, flag, isFlag));
    EXPECT_EQ(text, "121");
    ASSERT_TRUE(view->GetReportParameter("HasTakeOffAndLandingTime", text, flag, isFlag));
    EXPECT_TRUE(isFlag);
    EXPECT_FALSE(flag);
    EXPECT_FALSE(view->GetReportParameter("Unknown", text, flag, isFlag));

    // After a sort by header into another order the number column is empty;
    // the date ascending is the list's own order again, with its numbers.
    EXPECT_EQ(view->SortRequest(Column(0), false), 1);
    EXPECT_EQ(Cell(0, 13), "");
    EXPECT_EQ(view->SortRequest(Column(0), true), 1);
    EXPECT_EQ(Cell(0, 13), "122");
}

// Rows of 2^31-1 minutes and landings each (as an import stores them): the
// sum row, the running totals, the carried values and the printed report's
// offsets hold the whole sums; the normal rows keep their texts.
TEST_F(AircraftLogViewTest, SumsBeyondAnIntAreWhole)
{
    Row("2021-01-01", INT_MAX, INT_MAX, false);
    Row("2021-02-01", INT_MAX, INT_MAX, false);
    doc->GetAircraftLogData()->Requery();
    view->SelectAircraft(sep);
    view->SetYear(-1);
    ASSERT_EQ(view->GetList()->GetItemCount(), 7);
    // 6000 offset + 2 * (2^31-1) + 60 + 30 + 45 minutes; 300 + 2 * (2^31-1) + 6 landings.
    const struct
    {
        const char* what;
        CString text;
        const char* expected;
    } cases[] = {
        {"first big row's flight time", Cell(0, 8), "35791394:07"},
        {"running time after the first big row", Cell(0, 11), "35791494:07"},
        {"running time after the second big row", Cell(1, 11), "71582888:14"},
        {"running landings after the second big row", Cell(1, 12), "4294967594"},
        {"running time at the last flight", Cell(5, 11), "71582890:29"},
        {"running landings at the last flight", Cell(5, 12), "4294967600"},
        {"sum row: flight time", view->GetSumTexts()[1], "71582890:29"},
        {"sum row: landings", view->GetSumTexts()[2], "4294967600"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, c.expected) << c.what;

    // 2023 carries both big rows and the flight of 2022.
    view->SetYear(2023);
    EXPECT_EQ(view->GetCarriedFlightTime(), 6060 + int64_t{2} * INT_MAX);
    EXPECT_EQ(view->GetCarriedLandings(), 302 + int64_t{2} * INT_MAX);
    EXPECT_EQ(Cell(0, 11), "71582889:44");
    EXPECT_EQ(view->GetSumTexts()[1], "71582890:29");
    EXPECT_EQ(view->GetSumTexts()[2], "4294967600");
    CString text;
    bool flag = false, isFlag = false;
    ASSERT_TRUE(view->GetReportParameter("OffsetFlightTime", text, flag, isFlag));
    EXPECT_EQ(text, "4294973354");
    ASSERT_TRUE(view->GetReportParameter("OffsetLandings", text, flag, isFlag));
    EXPECT_EQ(text, "4294967596");
}

TEST_F(AircraftLogViewTest, LinkedRowsStayAndOthersAreDeletedAfterTheQuestion)
{
    view->SelectAircraft(sep);
    CLog* flight = Store(Flight());
    Exec(wxString::Format("UPDATE AircraftLog SET LogId=%ld WHERE TakeOffTime='2022-05-01'", flight->GetId()));
    doc->GetAircraftLogData()->Requery();
    view->OnUpdate();
    EXPECT_FALSE(view->CanDeleteEntry(0));
    view->GetList()->SelectItem(0);
    view->OnDeleteEntry();
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(asked.empty());
    view->GetList()->SelectItem(4);
    answers = {IDYES};
    view->OnDeleteEntry();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AircraftLog"), 4);
    EXPECT_EQ(view->GetSelectedRow(), 3);
    EXPECT_EQ(view->GetSumTexts()[0], CTranslator::GetText(IDS_TOTAL) + " (4)");
}

TEST_F(AircraftLogViewTest, ANewEntryOfAnotherYearMovesTheList)
{
    view->SelectAircraft(sep);
    view->SetYear(2022);
    QvEditors().aircraftLog = [this](wxWindow*, CQuillavenDoc*, long aircraftId, CAircraftLog** entry, CAircraftLog*,
                                     bool comment) {
        bool written = false;
        CDbEntryBase* stored = nullptr;
        const COleDateTime date(2023, 7, 1, 0, 0, 0);
        doc->GetAircraftLogData()->AddOrUpdate(&stored, &written, comment, false, false, -1, date, aircraftId, -1, -1,
                                               -1, date, 0, 0, 0, 0, "Annual");
        *entry = static_cast<CAircraftLog*>(stored);
        return wxID_OK;
    };
    view->RunCommand(32815);
    EXPECT_EQ(doc->GetAircraftLogData()->GetYear(), 2023);
    const int row = view->GetSelectedRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(Cell(row, 10), "Annual");
}

// The context menu: new entry, new remark, change, delete, with the German
// texts of the commands.
TEST_F(AircraftLogViewTest, ContextMenuOffersTheRemarkSecond)
{
    wxMenu menu;
    ASSERT_TRUE(view->GetContextMenu(menu));
    std::vector<wxString> labels;
    for (const wxMenuItem* item : menu.GetMenuItems())
        labels.push_back(item->GetItemLabelText());
    const std::vector<wxString> expected = {"Neuer Eintrag...", "Neue Bemerkung...",
                                            wxString::FromUTF8("Eintrag \xC3\xA4ndern..."),
                                            wxString::FromUTF8("Eintrag l\xC3\xB6schen")};
    EXPECT_EQ(labels, expected);
}
