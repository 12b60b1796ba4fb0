// The person list in a window (under Xvfb) on a real logbook: the role
// columns by licence, grey inactive rows, the reference checks before a
// delete, and a delete the logbook refuses.
#include "LogViewFixture.h"

#include "core/text/Translator.h"
#include "ui/KxHeaderCtrl.h"
#include "ui/KxListCtrl.h"
#include "ui/UiIds.h"
#include "views/ViewIds.h"
#include "views/ViewPerson.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <memory>
#include <string>

// Each test opens the person list in its own frame over the fixture's persons, among them anna,
// carl and dora. The tests change the database by SQL, reload the document data where the view
// reads from it, and then query the view or run its delete handler. Rows are found through RowOf
// by person id, while columns are identified by ids that stay fixed when their positions shift.
// TearDown destroys the window before the base class cleans up.
class ViewPersonTest : public LogViewFixture
{
protected:
    void SetUp() override
    {
        LogViewFixture::SetUp();
        doc->GetPersonData()->Requery();
        frame = new wxFrame(nullptr, wxID_ANY, "persons", wxDefaultPosition, wxSize(900, 500));
        view = new CViewPerson(frame);
        frame->Show();
        view->InitialUpdate();
        wxTheApp->ProcessPendingEvents();
    }
    void TearDown() override
    {
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
        LogViewFixture::TearDown();
    }
    // Looks the row up afresh on each call, since a requery or a delete can move persons to other
    // rows.
    int RowOf(long id)
    {
        CPersonData* persons = doc->GetPersonData();
        return persons->IndexOf(persons->GetById(id));
    }

    wxFrame* frame = nullptr;
    CViewPerson* view = nullptr;
};

// The list sorts by name and note alone: the role columns are neither in
// the sort menu nor do their headings take a click; the name is checked.
TEST_F(ViewPersonTest, OnlyTheNameAndTheNoteAreOfferedToSortBy)
{
    CKxListCtrl* list = view->GetList();
    // The caller owns the menu that was built, so the unique_ptr deletes it.
    std::unique_ptr<wxMenu> menu(list->BuildSortMenu());
    std::string offered; // column ids, the checked one starred
    // A menu item's id is KX_CMD_SORT_MENU plus the column's position, which GetColumnId turns
    // into the column id. With six columns, position 5 gives id 6.
    for (const wxMenuItem* item : menu->GetMenuItems())
        offered +=
            std::to_string(list->GetColumnId(item->GetId() - KX_CMD_SORT_MENU)) + (item->IsChecked() ? "* " : " ");
    EXPECT_EQ("0* 6 ", offered);
    for (int i = 0; i < list->GetColumnCount(); ++i)
        EXPECT_EQ(list->GetColumnId(i) == 0 || list->GetColumnId(i) == 6, list->GetHeader()->GetItem(i).sorts)
            << "column " << list->GetColumnId(i);
}

TEST_F(ViewPersonTest, CabinCrewColumnOnlyWithAirlineLicenceAndInactiveRowsGrey)
{
    CKxListCtrl* list = view->GetList();
    ASSERT_EQ(list->GetColumnCount(), 6);
    // Without the airline licence id 5 is left out, so id 6 stands at position 5.
    EXPECT_EQ(list->GetColumnId(5), 6);
    Exec("UPDATE Settings SET LicenceType=2");
    // The order matters: the settings are reloaded from the changed table first, and only then
    // does OnUpdate rebuild the columns from them.
    doc->GetSettings()->Load(Connection());
    view->OnUpdate();
    ASSERT_EQ(list->GetColumnCount(), 7);
    EXPECT_EQ(list->GetColumnId(5), 5);

    // Flags 9 is 1 + 8, two bits, and two of the role columns checked below say yes: 1 and 4.
    Exec(wxString::Format("UPDATE Person SET IsActive=0,Flags=9 WHERE Id=%ld", carl));
    doc->GetPersonData()->Requery();
    const int row = RowOf(carl);
    wxColour colour;
    ASSERT_TRUE(view->GetRowColor(row, colour));
    EXPECT_EQ(colour, wxColour(128, 128, 128));
    EXPECT_FALSE(view->GetRowColor(RowOf(anna), colour));
    EXPECT_EQ(view->GetCellText(row, 1), CTranslator::GetText(IDS_YES)); // crew
    EXPECT_EQ(view->GetCellText(row, 2), "");
    EXPECT_EQ(view->GetCellText(row, 4), CTranslator::GetText(IDS_YES)); // passenger
}

TEST_F(ViewPersonTest, PersonInUseCannotBeDeleted)
{
    const long log = Store(Flight(3))->GetId();
    Exec("INSERT INTO Cost(IsChanged,CostType,CostDate,CostValue) VALUES(1,2,'2024-01-01',100)");
    const long cost = LastId("Cost");
    const struct
    {
        const char* what;
        // Each use makes dora referenced from one place and undo removes exactly that, so the
        // cases do not mix. The aircraft-log row is inserted without a LogId, which is how its
        // undo finds it and spares rows tied to a flight.
        wxString use, undo;
    } uses[] = {
        {"passenger", wxString::Format("INSERT INTO LogPax(LogId,Pos,PersonId) VALUES(%ld,0,%ld)", log, dora),
         "DELETE FROM LogPax"},
        {"cost party", wxString::Format("INSERT INTO CostPerson(CostId,Pos,PersonId) VALUES(%ld,0,%ld)", cost, dora),
         "DELETE FROM CostPerson"},
        {"pilot", wxString::Format("UPDATE Log SET PilotId=%ld WHERE Id=%ld", dora, log),
         wxString::Format("UPDATE Log SET PilotId=%ld WHERE Id=%ld", anna, log)},
        {"co-pilot", wxString::Format("UPDATE Log SET CoPilotId=%ld WHERE Id=%ld", dora, log),
         wxString::Format("UPDATE Log SET CoPilotId=NULL WHERE Id=%ld", log)},
        {"aircraft-log pilot",
         wxString::Format("INSERT INTO AircraftLog(IsChanged,Flags,AircraftId,PilotId,TakeOffTime,FlightTime,Landings,"
                          "CrewCount,PaxCount) VALUES(1,0,%ld,%ld,'2024-01-01',60,1,1,0)",
                          sep, dora),
         "DELETE FROM AircraftLog WHERE LogId IS NULL"},
    };
    for (const auto& use : uses)
    {
        SCOPED_TRACE(use.what);
        Exec(use.use);
        // Nothing is requeried after the SQL, so the check has to see the current tables and not
        // only loaded data.
        EXPECT_FALSE(view->CanDeleteEntry(RowOf(dora)));
        Exec(use.undo);
        // Being deletable again shows that this one use caused the refusal.
        EXPECT_TRUE(view->CanDeleteEntry(RowOf(dora)));
    }
    // Unused: asked by name and deleted; the row below moves up.
    ASSERT_TRUE(view->CanDeleteEntry(RowOf(dora)));
    // Kept from before the delete, as dora has no row afterwards.
    const int row = RowOf(dora);
    view->GetList()->SelectItem(row);
    answers = {IDYES};
    view->OnDeleteEntry();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].Contains("'Dora Guest'"));
    EXPECT_EQ(Count(wxString::Format("SELECT COUNT(*) FROM Person WHERE Id=%ld", dora)), 0);
    EXPECT_EQ(view->GetList()->GetItemCount(), doc->GetPersonData()->GetCount());
    // The selection stays at the same position, or moves to the new last row if dora was last: row
    // 3 of four persons becomes min(3, 2) = 2.
    EXPECT_EQ(view->GetSelectedRow(), std::min(row, doc->GetPersonData()->GetCount() - 1));
}

TEST_F(ViewPersonTest, RefusedDeleteIsReportedAndTheRowStays)
{
    // The trigger makes SQLite abort the DELETE itself, so the failure comes after the reference
    // checks have passed and the question was answered with yes.
    Exec("CREATE TRIGGER KeepPersons BEFORE DELETE ON Person BEGIN SELECT RAISE(ABORT,'kept'); END");
    view->GetList()->SelectItem(RowOf(dora));
    answers = {IDYES};
    view->OnDeleteEntry();
    // At least the question and then the failure message; the message must be the last.
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked.back(), CTranslator::GetText(IDS_DELETE_FAILED));
    // All four persons are still listed, and dora stays selected.
    EXPECT_EQ(view->GetList()->GetItemCount(), 4);
    EXPECT_EQ(view->GetSelectedRow(), RowOf(dora));
}
