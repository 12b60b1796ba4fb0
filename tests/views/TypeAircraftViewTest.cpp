// The type and aircraft lists in windows (under Xvfb) on a real logbook:
// cells, grey rows, sorting by stored numbers, reference checks, the delete
// question, and the aircraft-log maintenance after a changed aircraft.
#include "TableViewFixture.h"

#include "core/text/Translator.h"
#include "ui/KxListCtrl.h"
#include "ui/UiIds.h"
#include "views/EditorHost.h"
#include "views/ViewAircraft.h"
#include "views/ViewType.h"

#include <wx/frame.h>

// Shows the type and aircraft lists in real frames and checks their cells, colours, sorting and
// delete rules, then runs QvSyncAircraftLog directly and counts the AircraftLog rows it leaves.
// Tests change tables by SQL, which the document's loaded data does not notice, so they requery
// before reading the changed rows through it. ViewWindow finds columns by id, because the set of
// shown columns depends on the settings in force when the view is built.
template <class View>
class ViewWindow
{
public:
    ViewWindow()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "view", wxDefaultPosition, wxSize(900, 500));
        view = new View(frame);
        frame->Show();
        view->InitialUpdate();
    }
    // The view is a child of the frame and is deleted with it, so it must not be deleted here as
    // well.
    ~ViewWindow() { frame->Destroy(); }
    // Turns a column id into its present position, or -1 if the list has no such column. The two
    // differ: the crew column has id 7 but stands at position 5.
    int Column(int id) const
    {
        for (int i = 0; i < view->GetList()->GetColumnCount(); ++i)
            if (view->GetList()->GetColumnId(i) == id)
                return i;
        return -1;
    }
    // Expects the column to be shown; for a missing one the position handed on is -1.
    CString Cell(int row, int id) { return view->GetCellText(row, Column(id)); }

    wxFrame* frame;
    View* view;
};

class TypeAircraftViewTest : public TableViewFixture
{
protected:
    void TearDown() override
    {
        // The editor hooks are shared by the whole process, so they go back to empty before the
        // next test.
        QvEditors() = CQvEditors();
        TableViewFixture::TearDown();
    }
};

TEST_F(TypeAircraftViewTest, TypeCellsGreyRowsAndSortingByStoredNumbers)
{
    // IsActive=0 is what turns the row grey later, and Category=9 puts it last when sorting by
    // category number.
    Exec("INSERT INTO Type(Name,IsChanged,IsActive,Category,Class,Engine,Weight,Crew,Operation) "
         "VALUES('Cavalon',1,0,9,0,0,0,1,6)");
    doc->GetTypeData()->Requery();
    ViewWindow<CViewType> w;
    CTypeData* types = doc->GetTypeData();
    ASSERT_EQ(w.view->GetList()->GetItemCount(), 3);
    // The crew column stands between weight and operation.
    EXPECT_EQ(w.Column(7), 5);
    // The row is found through the id, because its position depends on the current sort order.
    const int row = types->IndexOf(types->GetById(LastId("Type")));
    EXPECT_EQ(w.Cell(row, 1), CTranslator::GetText(6368));
    EXPECT_EQ(w.Cell(row, 7), CTranslator::GetText(6363));
    wxColour colour;
    EXPECT_TRUE(w.view->GetRowColor(row, colour));
    EXPECT_EQ(colour, wxColour(128, 128, 128));
    // An active type keeps the default colour, and a row past the end (99 of 3) is refused instead
    // of being read.
    EXPECT_FALSE(w.view->GetRowColor(types->IndexOf(types->GetById(sepType)), colour));
    EXPECT_FALSE(w.view->GetRowColor(99, colour));
    // By category number: Airplane (0), Glider (4), Gyroplane (9).
    EXPECT_EQ(w.view->SortRequest(w.Column(1), true), 1);
    // The name breaks ties within a category. By name alone ASK21 would come first; the numbers 0,
    // 4 and 9 put C172 ahead of it.
    EXPECT_EQ(types->GetOrderBy(), "Category,Name");
    EXPECT_EQ(w.Cell(0, 0) + "," + w.Cell(1, 0) + "," + w.Cell(2, 0), "C172,ASK21,Cavalon");
    EXPECT_EQ(w.view->SortRequest(w.Column(7), false), 1);
    EXPECT_EQ(types->GetOrderBy(), "Crew DESC,Name ASC");
}

TEST_F(TypeAircraftViewTest, ATypeInUseCannotBeDeletedAndTheQuestionDecides)
{
    doc->GetTypeData()->Requery();
    ViewWindow<CViewType> w;
    CTypeData* types = doc->GetTypeData();
    // The row number stays good through the test's first part, as removing an aircraft does not
    // reorder the types.
    const int used = types->IndexOf(types->GetById(sepType));
    EXPECT_FALSE(w.view->CanDeleteEntry(used));
    // The type was blocked by this one aircraft. The check finds it gone without a requery of the
    // aircraft data.
    Exec(wxString::Format("DELETE FROM Aircraft WHERE Id=%ld", sep));
    EXPECT_TRUE(w.view->CanDeleteEntry(used));
    // OnDeleteEntry takes no row and works on the selected one.
    w.view->GetList()->SelectItem(used);
    // The scripted reply stands in for the user, and the question text lands in asked. With No the
    // row has to survive.
    answers = {IDNO};
    w.view->OnDeleteEntry();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], QvReplace1(5549, "C172"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Type WHERE Name='C172'"), 1);
    answers = {IDYES};
    w.view->OnDeleteEntry();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Type WHERE Name='C172'"), 0);
    // Two types were listed; the one left becomes the selected row, so the list does not end up
    // without a selection.
    EXPECT_EQ(w.view->GetList()->GetItemCount(), 1);
    EXPECT_EQ(w.view->GetSelectedRow(), 0);
}

TEST_F(TypeAircraftViewTest, AircraftCellsByTheSwitchedOnFeatures)
{
    // Costs on and modules off: the cost column (id 2) is shown and the aircraft-log column (id 4)
    // is not.
    Configure("IsCostActive=1,ActiveModules=0,CurrencySymbol='EUR'");
    Exec(wxString::Format("UPDATE Aircraft SET CostInputType=2,CostPerHour=12000,CostPerFlight=1000,DiscountFrom=600,"
                          "DiscountCostPerHour=10000,DiscountGroup='Club',IsActive=0 WHERE Id=%ld",
                          sep));
    // A price is stored, but with CostInputType=0 the cell must show the plain text 6111 and leave
    // the 5000 out.
    Exec(wxString::Format("UPDATE Aircraft SET CostInputType=0,CostPerHour=5000 WHERE Id=%ld", glider));
    doc->GetAircraftData()->Requery();
    {
        ViewWindow<CViewAircraft> w;
        CAircraftData* aircraft = doc->GetAircraftData();
        EXPECT_EQ(w.Column(4), -1); // no aircraft-log column while the feature is off
        const int row = aircraft->IndexOf(aircraft->GetById(sep));
        // Money is stored in hundredths and the discount limit in minutes: 12000 gives 120,00,
        // 1000 gives 10,00, 600 gives 10:00 h and 10000 gives 100,00.
        EXPECT_EQ(w.Cell(row, 2), CTranslator::GetText(6109) + ", 120,00 EUR/h, 10,00 EUR/" +
                                      CTranslator::GetText(6115) + ", " + CTranslator::GetText(6295) +
                                      " 10:00 h:100,00 EUR/h (Club)");
        EXPECT_EQ(w.Cell(aircraft->IndexOf(aircraft->GetById(glider)), 2), CTranslator::GetText(6111));
        EXPECT_EQ(w.Cell(row, 1), "C172");
        wxColour colour;
        // Grey because the update above also set IsActive=0.
        EXPECT_TRUE(w.view->GetRowColor(row, colour));
        bool hasCost = false;
        EXPECT_TRUE(w.view->GetReportParameter("hascost", hasCost));
        EXPECT_TRUE(hasCost);
    }
    // The features are swapped after the first window's scope has ended; the second view is built
    // under the new settings and so gets the other column.
    Configure("IsCostActive=0,ActiveModules=3");
    // The date is given month first: 03/01/2024 is 1 March, shown as 01.03.2024.
    KeepAircraftLog(sep, "03/01/2024");
    Exec(wxString::Format("UPDATE Aircraft SET HasLog=1,Imei='123456789012345' WHERE Id=%ld", glider));
    doc->GetAircraftData()->Requery();
    ViewWindow<CViewAircraft> w;
    CAircraftData* aircraft = doc->GetAircraftData();
    EXPECT_EQ(w.Column(2), -1);
    EXPECT_EQ(w.Cell(aircraft->IndexOf(aircraft->GetById(sep)), 4),
              wxString::FromUTF8("Automatisch führen ab 01.03.2024"));
    // The glider has a log and an Imei but was given no start date, so the cell names the tracking
    // system.
    EXPECT_EQ(w.Cell(aircraft->IndexOf(aircraft->GetById(glider)), 4), "GPS Tracking System (123456789012345)");
}

TEST_F(TypeAircraftViewTest, ReferenceChecksOfAnAircraftWithTheFeatureOnAndOff)
{
    Exec(wxString::Format("DELETE FROM Aircraft WHERE Id=%ld", glider));
    const long spare = AddAircraft("D-EXYZ", sepType);
    // This row belongs to no flight, so the spare aircraft is held by the aircraft log alone.
    Exec(wxString::Format("INSERT INTO AircraftLog(IsChanged,Flags,AircraftId,TakeOffTime,FlightTime,Landings,"
                          "CrewCount,PaxCount) VALUES(1,8,%ld,#01/02/2024#,0,0,1,0)",
                          spare));
    doc->GetAircraftData()->Requery();
    Store(Flight()); // sep has a flight
    // Both aircraft must be refused with the module on and off, so the check may not depend on the
    // feature switch.
    for (const char* modules : {"ActiveModules=1", "ActiveModules=0"})
    {
        Configure(modules);
        ViewWindow<CViewAircraft> w;
        CAircraftData* aircraft = doc->GetAircraftData();
        // A flight, or a row of the aircraft log (the logbook keeps those
        // rows while the feature is off and refuses the delete).
        EXPECT_FALSE(w.view->CanDeleteEntry(aircraft->IndexOf(aircraft->GetById(sep)))) << modules;
        EXPECT_FALSE(w.view->CanDeleteEntry(aircraft->IndexOf(aircraft->GetById(spare)))) << modules;
    }
    // The spare aircraft has no flights, so it becomes deletable once its log row is gone. The
    // module is still off from the last round.
    Exec("DELETE FROM AircraftLog");
    ViewWindow<CViewAircraft> w;
    EXPECT_TRUE(w.view->CanDeleteEntry(doc->GetAircraftData()->IndexOf(doc->GetAircraftData()->GetById(spare))));
}

// The cases form a chain: each starts from the AircraftLog rows its predecessor left, so they
// cannot be reordered or run singly. With flights in months 2, 4, 6 and 8, a start in May links 6
// and 8; March adds 4; July keeps 8 linked and leaves 4 and 6 as unlinked rows; without a start
// date the three rows stay but lose their link; without a log they are deleted.
TEST_F(TypeAircraftViewTest, AircraftLogFollowsAChangedAircraft)
{
    Configure("ActiveModules=1");
    for (int month : {2, 4, 6, 8})
        Store(Flight(month));
    const auto rows = [this](const char* where) {
        return Count(wxString::Format("SELECT COUNT(*) FROM AircraftLog WHERE AircraftId=%ld%s", sep, where));
    };
    QvAircraftLogState off;
    off.active = true;
    QvAircraftLogState from = off;
    from.hasLog = from.autoLog = true;
    const struct
    {
        const char* what;
        const char* before; // start date before, "" none, "-" no log
        const char* after;
        long linked, unlinked;
    } cases[] = {
        {"switched on", "", "2024-05-01", 2, 0},
        {"moved earlier", "2024-05-01", "2024-03-01", 3, 0},
        {"moved later", "2024-03-01", "2024-07-01", 1, 2},
        {"automatic off", "2024-07-01", "", 0, 3},
        {"log off", "", "-", 0, 0},
    };
    for (const auto& c : cases)
    {
        // Builds a state from the table's text: "-" is no log, "" a log without automatic entries,
        // a date a log kept from that day. atoi stops at the hyphen, so offsets 0, 5 and 8 of
        // "2024-05-01" give 2024, 5 and 1.
        const auto state = [&](const char* date) {
            QvAircraftLogState s = off;
            s.hasLog = std::string(date) != "-";
            s.autoLog = *date && s.hasLog;
            if (s.autoLog)
                s.autoLogDate = COleDateTime(atoi(date), atoi(date + 5), atoi(date + 8), 0, 0, 0);
            return s;
        };
        const QvAircraftLogState after = state(c.after);
        // The aircraft's new state is stored before the sync runs; the old one is known just from
        // the before argument.
        Exec(wxString::Format("UPDATE Aircraft SET HasLog=%d,AutoLogDate=%s WHERE Id=%ld", after.hasLog ? 1 : 0,
                              after.autoLog ? CKxDbHelper::Format(after.autoLogDate, false) : CString("NULL"), sep));
        doc->GetAircraftData()->Requery();
        bool listedChanged = false;
        EXPECT_TRUE(QvSyncAircraftLog(doc.get(), sep, state(c.before), after, listedChanged)) << c.what;
        EXPECT_EQ(rows(" AND LogId IS NOT NULL"), c.linked) << c.what;
        EXPECT_EQ(rows(" AND LogId IS NULL"), c.unlinked) << c.what;
    }
}

TEST_F(TypeAircraftViewTest, ADeactivatedListedAircraftHandsTheListOn)
{
    Configure("ActiveModules=1");
    KeepAircraftLog(sep, "01/01/2024");
    KeepAircraftLog(glider, "01/01/2024");
    CAircraftLogData* logs = doc->GetAircraftLogData();
    // Makes sep the aircraft whose log is listed, which is the condition for the list to move on
    // when sep is deactivated.
    logs->SetAircraft(sep);
    QvAircraftLogState before;
    before.active = before.hasLog = before.autoLog = true;
    before.autoLogDate = COleDateTime(2024, 1, 1, 0, 0, 0);
    QvAircraftLogState after = before;
    // Only the active flag differs, so log and start date cannot be what causes the change.
    after.active = false;
    Exec(wxString::Format("UPDATE Aircraft SET IsActive=0 WHERE Id=%ld", sep));
    bool listedChanged = false;
    EXPECT_TRUE(QvSyncAircraftLog(doc.get(), sep, before, after, listedChanged));
    EXPECT_TRUE(listedChanged);
    // The glider also keeps a log and is still active, so it takes over the list.
    EXPECT_EQ(logs->GetAircraftId(), glider);
    Exec(wxString::Format("UPDATE Aircraft SET IsActive=0 WHERE Id=%ld", glider));
    EXPECT_TRUE(QvSyncAircraftLog(doc.get(), glider, before, after, listedChanged));
    // With both aircraft inactive there is no successor, and the list holds -1.
    EXPECT_EQ(logs->GetAircraftId(), -1);
}

TEST_F(TypeAircraftViewTest, AFailedMaintenanceLeavesNothingHalfDone)
{
    Configure("ActiveModules=1");
    KeepAircraftLog(sep, "01/01/2024");
    Store(Flight(3));
    Store(Flight(5));
    // A trigger refuses the unlinking: the deletes before it stay undone too.
    Exec("CREATE TRIGGER NoUnlink BEFORE UPDATE OF LogId ON AircraftLog BEGIN SELECT RAISE(ABORT,'refused'); END");
    QvAircraftLogState before;
    before.active = before.hasLog = before.autoLog = true;
    before.autoLogDate = COleDateTime(2024, 1, 1, 0, 0, 0);
    QvAircraftLogState after = before;
    // Moving the start from January to April concerns the March flight, whose row would have to be
    // unlinked; the May row may stay as it is.
    after.autoLogDate = COleDateTime(2024, 4, 1, 0, 0, 0);
    bool listedChanged = false;
    // Emptied first, so that a message found afterwards can only come from this call.
    asked.clear();
    EXPECT_FALSE(QvSyncAircraftLog(doc.get(), sep, before, after, listedChanged));
    EXPECT_FALSE(asked.empty()); // the failure was shown
    // Both rows are still linked; a completed change would leave one. RAISE(ABORT) reverts just
    // the refused statement, so steps before it come back only through a rollback of the whole
    // transaction.
    EXPECT_EQ(
        Count(wxString::Format("SELECT COUNT(*) FROM AircraftLog WHERE AircraftId=%ld AND LogId IS NOT NULL", sep)), 2);
}
