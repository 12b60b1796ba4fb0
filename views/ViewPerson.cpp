/*
 * Lists the persons of the document with their roles and comment, and provides the commands to
 * create, edit and delete them. Row numbers from the list are turned into records by PersonAt, on
 * which cell texts, colours, editing and deleting depend. New and edited persons both go through
 * RunEditor, while deleting is allowed only after IsPersonUsed has found no reference in the
 * database. Columns are known by fixed ids, because their positions shift with the airline
 * setting.
 */
#include "views/ViewPerson.h"

#include "core/db/KxDb.h"
#include "core/text/Translator.h"
#include "model/AppAccess.h"
#include "model/Person.h"
#include "model/QuillavenDoc.h"
#include "model/Settings.h"
#include "platform/Seams.h"
#include "ui/KxHeaderCtrl.h"
#include "ui/KxInputs.h"
#include "ui/KxListCtrl.h"
#include "ui/UiIds.h"
#include "ui/UiServices.h"
#include "views/EditorHost.h"
#include "views/ViewIds.h"
#include "views/report/Report.h"

#include <wx/menu.h>

CViewPerson::CViewPerson(wxWindow* parent) : CQuillavenView(parent) {}

CQuillavenDoc* CViewPerson::Document() const { return QvApp::GetDocument(); }

CPersonData* CViewPerson::Persons() const { return Document()->GetPersonData(); }

CDbDataFiltered* CViewPerson::GetData() const { return Persons(); }

CDbFilterData* CViewPerson::GetFilterData() const { return Document()->GetPersonFilterData(); }

CPerson* CViewPerson::PersonAt(int row) const
{
    // Null covers any row outside the collection, including a negative one, so callers must test
    // the result.
    return row >= 0 && row < Persons()->GetCount() ? Persons()->GetAt(row) : nullptr;
}

wxString CViewPerson::GetTitle() const { return CTranslator::GetPlainText(IDS_PERSON_TITLE); }

void CViewPerson::OnUpdate()
{
    CKxListCtrl* list = GetList();
    try
    {
        // Taken before SetColumns, so only the first build places the sort arrow and later updates
        // do not reset it.
        const bool hadColumns = list->GetColumnCount() > 0;
        const int roleWidth = list->GetTextExtent("Nein").x + 20;
        CKxListCtrl::CColumnList columns;
        columns.Add(0, CTranslator::GetText(IDS_NAME), 0, 8, list->GetTextExtent(CString(14, 'X')).x + 20, -1);
        columns.Add(1, CTranslator::GetText(IDS_CREW), 2, 8, roleWidth, -1);
        columns.Add(2, CTranslator::GetText(IDS_INSTRUCTOR), 2, 8, roleWidth, -1);
        columns.Add(3, CTranslator::GetText(IDS_STUDENT), 2, 8, roleWidth, -1);
        columns.Add(4, CTranslator::GetText(IDS_PASSENGER), 2, 8, roleWidth, -1);
        // Without the airline setting this column is missing and the note moves from position 6 to
        // position 5. Its id remains 6, so cell texts and sorting still find it.
        if (Document()->GetSettings()->IsAirline())
            columns.Add(5, CTranslator::GetText(IDS_CABIN_CREW), 2, 8, roleWidth, -1);
        columns.Add(6, CTranslator::GetText(IDS_NOTE), 0, 8, list->GetTextExtent(CString(35, 'X')).x + 20, -1);
        list->SetColumns(columns);
        if (!hadColumns)
            list->GetHeader()->SetSortArrow(0, true);
        ShowRowCount(false);
        list->Refresh(false);
    }
    catch (const CString& text)
    {
        ReportFailure(text);
    }
    // Runs after a reported failure as well, because it stands behind the try block.
    CQuillavenView::OnUpdate();
}

CString CViewPerson::GetCellText(int row, int column)
{
    const CPerson* person = PersonAt(row);
    if (!person)
        return CString();
    switch (GetList()->GetColumnId(column))
    {
    case 0: return person->GetName();
    // A role the person does not have leaves the cell empty instead of showing a no.
    case 1: return person->IsCrew() ? CTranslator::GetText(IDS_YES) : CString();
    case 2: return person->IsInstructor() ? CTranslator::GetText(IDS_YES) : CString();
    case 3: return person->IsStudent() ? CTranslator::GetText(IDS_YES) : CString();
    case 4: return person->IsPassenger() ? CTranslator::GetText(IDS_YES) : CString();
    case 5: return person->IsCabinCrew() ? CTranslator::GetText(IDS_YES) : CString();
    case 6: return person->GetComment();
    default: return CString();
    }
}

bool CViewPerson::GetRowColor(int row, wxColour& colour)
{
    const CPerson* person = PersonAt(row);
    // Only inactive persons get a colour of their own, a grey; false leaves the row's colour
    // alone.
    if (!person || person->GetIsActive())
        return false;
    colour = wxColour(128, 128, 128);
    return true;
}

bool CViewPerson::GetReportParameter(const wxString& name, QvReport::Value& value)
{
    // The name is compared without regard to case, and any other name goes to the base class. The
    // report receives the setting as the number 1 or 0.
    if (name.CmpNoCase("IsAirline") != 0)
        return CQuillavenView::GetReportParameter(name, value);
    value = QvReport::Value::Num(Document()->GetSettings()->IsAirline() ? 1 : 0);
    return true;
}

bool CViewPerson::SortOrder(int columnId, bool ascending, CString& orderBy) const
{
    return OrderOf(columnId, ascending, orderBy);
}

bool CViewPerson::OrderOf(int id, bool ascending, CString& orderBy)
{
    // Only name and comment can be sorted by. Persons with equal comments stay in ascending order
    // of name in both directions; a role column returns false and leaves orderBy unchanged.
    switch (id)
    {
    case 0: orderBy = ascending ? "Name" : "Name DESC"; return true;
    case 6: orderBy = ascending ? "Comment,Name" : "Comment DESC,Name ASC"; return true;
    default: return false;
    }
}

bool CViewPerson::GetContextMenu(wxMenu& menu)
{
    AppendCommands(menu, {ID_ENTRY_NEW, ID_ENTRY_EDIT, ID_ENTRY_DELETE});
    return true;
}

bool CViewPerson::UpdateCommand(int id, CQvCommandState& state)
{
    // The base decides first whether the command is known and enabled. The cases below replace the
    // caption and can only restrict the state further, where a missing editor disables new and
    // edit but not delete.
    if (!CQuillavenView::UpdateCommand(id, state))
        return false;
    const bool editor = static_cast<bool>(QvEditors().person);
    switch (id)
    {
    case ID_ENTRY_NEW:
        state.text = CTranslator::GetText(IDS_PERSON_NEW);
        state.enabled = state.enabled && editor;
        break;
    case ID_ENTRY_EDIT:
        state.text = CTranslator::GetText(IDS_PERSON_EDIT);
        state.enabled = state.enabled && editor;
        break;
    case ID_ENTRY_DELETE: state.text = CTranslator::GetText(IDS_PERSON_DELETE); break;
    default: break;
    }
    return true;
}

CDbEntryBase* CViewPerson::RunEditor(int edit, CPerson* person)
{
    // NewEntry passes 0 with a null person, EditEntry passes 1 with the selected one. The editor
    // gets the address of the parameter, so the result is the pointer it left there, or null when
    // the dialog was not confirmed.
    if (!QvEditors().person)
    {
        KxBeep(KX_BEEP_ERROR);
        return nullptr;
    }
    if (QvEditors().person(this, edit, Document(), &person) != wxID_OK)
        return nullptr;
    return person;
}

CDbEntryBase* CViewPerson::NewEntry(int) { return RunEditor(0, nullptr); }

CDbEntryBase* CViewPerson::EditEntry(int row)
{
    CPerson* person = PersonAt(row);
    return person ? RunEditor(1, person) : nullptr;
}

bool CViewPerson::IsPersonUsed(CQuillavenDoc* document, long personId)
{
    // The aircraft log refers to its pilot as well: without that test the
    // database would refuse the delete.
    const char* tests[] = {
        "SELECT PersonId FROM LogPax WHERE PersonId=%ld",
        "SELECT PersonId FROM CostPerson WHERE PersonId=%ld",
        "SELECT Id FROM Log WHERE PilotId=%ld OR CoPilotId=%ld",
        "SELECT Id FROM AircraftLog WHERE PilotId=%ld",
    };
    // One hit is enough, so the first test that finds a row ends the search. A new table that
    // refers to persons needs its own entry in the list above.
    for (const char* test : tests)
    {
        CKxDbCommand cmd(document->GetConnection());
        // The id is passed twice for the test on pilot and copilot; the tests with one placeholder
        // use only the first.
        const CString row = wxString::Format(test, personId, personId);
        // For id 7 the third test becomes SELECT 1 FROM Versions WHERE EXISTS(SELECT Id FROM Log
        // WHERE PilotId=7 OR CoPilotId=7). It yields one row for each row of Versions when a match
        // exists, so Versions must not be empty.
        CKxDbRecordset* rs = cmd.ExecuteWithResultSql("SELECT 1 FROM Versions WHERE EXISTS(" + row + ")");
        if (rs && rs->HasRecord())
            return true;
    }
    return false;
}

bool CViewPerson::CanDeleteEntry(int row)
{
    // The database is tested before the row is looked up. A null person then gives false without
    // running the queries.
    const CPerson* person = IsDatabaseOpen() ? PersonAt(row) : nullptr;
    return person && !IsPersonUsed(Document(), person->GetId());
}

void CViewPerson::DeleteEntry(int row)
{
    // Whether the person is still referred to is not tested here; that is the answer of
    // CanDeleteEntry.
    CPerson* person = PersonAt(row);
    if (!person)
        return;
    CString question = CTranslator::GetText(IDS_PERSON_DELETE_QUESTION);
    question.Replace("%1", person->GetName());
    if (KxMessageBox(question, MB_YESNO | MB_ICONQUESTION, 0, CTranslator::GetPlainText(IDS_PERSON_DELETE)) != IDYES)
        return;
    // The person must not be used after Delete, so the name was put into the question beforehand.
    FinishDelete(Persons()->Delete(person), row);
}

void RegisterPersonView()
{
    // Registers a factory under the folder's id; the view is made when the factory is called, as a
    // child of the given window.
    QvRegistry().views[ID_FOLDER_PERSON] = [](wxWindow* parent) -> IQvView* {
        auto* view = new CViewPerson(parent);
        // Made hidden: the main window shows one view at a time, and each
        // reads its list when it is first shown.
        view->Hide();
        view->InitialUpdate();
        return view;
    };
}
