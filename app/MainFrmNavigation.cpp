// The items of the navigation folders: new-entry commands, the filter group
// with the working and the saved filters, and the year group.
#include "app/AppIds.h"
#include "app/MainFrm.h"
#include "core/db/KxDb.h"
#include "core/text/Translator.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "ui/KxEvents.h"
#include "ui/KxMessageBox.h"
#include "ui/KxOutlookCtrl.h"
#include "ui/UiIds.h"
#include "ui/UiServices.h"

#include <wx/app.h>
#include <wx/thread.h>

#include <list>

namespace {
// One command row of a navigation folder: the folder it belongs to, the translation number of its
// label and the command id it sends. The same command id serves several folders, so
// ID_ENTRY_NEW_MAIN alone doesn't tell what is to be created; the folder does.
struct NewEntryItem
{
    int folder;
    int text;
    int command;
};
// RebuildFolder walks this table from top to bottom, so the rows of one folder appear in the order
// they have here.
const NewEntryItem kNewEntries[] = {
    {ID_VIEW_LOG, 5043, ID_ENTRY_NEW_MAIN},          {ID_VIEW_LOG, 4515, ID_ENTRY_NEW_SUM},
    {ID_VIEW_AIRCRAFT_LOG, 5102, ID_ENTRY_NEW_MAIN}, {ID_VIEW_AIRCRAFT_LOG, 5103, ID_ENTRY_NEW_COMMENT},
    {ID_VIEW_COST, 5054, ID_ENTRY_NEW_CREDIT},       {ID_VIEW_COST, 5055, ID_ENTRY_NEW_MAIN},
    {ID_VIEW_AIRCRAFT, 5030, ID_ENTRY_NEW_MAIN},     {ID_VIEW_TYPE, 5036, ID_ENTRY_NEW_MAIN},
    {ID_VIEW_AIRFIELD, 5040, ID_ENTRY_NEW_MAIN},     {ID_VIEW_PERSON, 5049, ID_ENTRY_NEW_MAIN},
    {ID_VIEW_NOTE, 5075, ID_ENTRY_NEW_EVENT},        {ID_VIEW_NOTE, 5035, ID_ENTRY_NEW_MAIN},
};

bool HasYearGroup(int folder)
{
    return folder == ID_VIEW_LOG || folder == ID_VIEW_AIRCRAFT_LOG || folder == ID_VIEW_COST;
}
// Whether the years a folder lists come from the table.
bool YearsComeFrom(int folder, DbTable table)
{
    return (folder == ID_VIEW_LOG && table == DbTable::Log) ||
           (folder == ID_VIEW_AIRCRAFT_LOG && table == DbTable::AircraftLog) ||
           (folder == ID_VIEW_COST && table == DbTable::Cost);
}
// Relies on the folder ids from ID_VIEW_LOG to ID_VIEW_PERSON forming one unbroken range. An id
// placed between them gets a filter group and also needs a case in GetFilterContext, or its group
// stays without saved filters.
bool HasFilterGroup(int folder) { return folder >= ID_VIEW_LOG && folder <= ID_VIEW_PERSON; }
} // namespace

void CMainFrame::FitNavigationWidth()
{
    if (!m_navigation)
        return;
    // The labels of all folders are passed, not just those of the selected one, so the width
    // doesn't depend on which folder is open.
    for (const NewEntryItem& item : kNewEntries)
        m_navigation->FitCommandText(CTranslator::GetText(item.text));
}

// Fills a folder from scratch: its new-entry commands first, then the filter group, then the year
// group. The two builders check for themselves whether the folder has such a group, so this works
// for any folder id the bar knows.
void CMainFrame::RebuildFolder(int folderId)
{
    IKxOutlookItem* folder = m_navigation ? m_navigation->FindFolder(folderId) : nullptr;
    if (!folder)
        return;
    folder->RemoveAll();
    for (const NewEntryItem& item : kNewEntries)
        if (item.folder == folderId)
            folder->AddCommand(CTranslator::GetText(item.text), item.command, -1);
    BuildFilterGroup(folder);
    BuildYearGroup(folder);
}

// Maps a folder to its data and its filter collection. Both pointers are set to null first, so a
// false result never leaves old values behind; true only says that the folder has filters, and the
// pointers are whatever the document returns.
bool CMainFrame::GetFilterContext(int folderId, CDbDataFiltered*& data, CDbFilterData*& filters)
{
    data = nullptr;
    filters = nullptr;
    switch (folderId)
    {
    case ID_VIEW_LOG:
        data = m_document->GetLogData();
        filters = m_document->GetLogFilterData();
        break;
    case ID_VIEW_AIRCRAFT_LOG:
        data = m_document->GetAircraftLogData();
        filters = m_document->GetAircraftLogFilterData();
        break;
    case ID_VIEW_COST:
        data = m_document->GetCostData();
        filters = m_document->GetCostFilterData();
        break;
    case ID_VIEW_AIRCRAFT:
        data = m_document->GetAircraftData();
        filters = m_document->GetAircraftFilterData();
        break;
    case ID_VIEW_TYPE:
        data = m_document->GetTypeData();
        filters = m_document->GetTypeFilterData();
        break;
    case ID_VIEW_AIRFIELD:
        data = m_document->GetAirfieldData();
        filters = m_document->GetAirfieldFilterData();
        break;
    case ID_VIEW_PERSON:
        data = m_document->GetPersonData();
        filters = m_document->GetPersonFilterData();
        break;
    default: return false;
    }
    return true;
}

void CMainFrame::BuildFilterGroup(IKxOutlookItem* folder)
{
    if (!folder || !HasFilterGroup(folder->GetId()))
        return;
    // When called alone, after a save or a delete, the existing group is emptied and refilled,
    // which keeps its place in the folder. Only a folder without the group gets a new one.
    IKxOutlookItem* group = folder->FindById(ID_FILTER_GROUP);
    if (group)
        group->RemoveAll();
    else
        group = folder->AddItem("Filter", ID_FILTER_GROUP);
    // Added before the database check, so the working filter's command is there even while no
    // database is open.
    group->AddCommand(CTranslator::GetText(4481), ID_FILTER_WORKING, -1);
    if (!IsDatabaseOpen())
        return;
    CDbDataFiltered* data = nullptr;
    CDbFilterData* filters = nullptr;
    if (!GetFilterContext(folder->GetId(), data, filters) || !data || !filters)
        return;
    std::list<CDbFilterEntry*> sorted;
    filters->FillSortedList(sorted, false);
    int k = 0;
    for (CDbFilterEntry* filter : sorted)
    {
        // The command ids are counted up from ID_FILTER_SAVED_FIRST, so the limit keeps them
        // inside the block meant for saved filters.
        if (k >= MAX_SAVED_FILTERS)
            break;
        // The id is only a position: the third filter in the sorted list gets
        // ID_FILTER_SAVED_FIRST + 2 and may get another after the next rebuild. The handlers
        // therefore look the filter up by the item's text, not by its id.
        IKxOutlookItem* item = group->AddCommand(filter->GetName(), ID_FILTER_SAVED_FIRST + k, -1);
        // Each saved filter carries buttons with the same two ids; OnNavigationMenuButton finds
        // out which filter is meant from the button's parent.
        item->AddMenuButton(CTranslator::GetText(5135), ID_FILTER_EDIT, IDI_FILTER_EDIT, IDI_FILTER_EDIT);
        item->AddMenuButton(CTranslator::GetText(5060), ID_FILTER_DELETE, IDI_FILTER_DELETE, IDI_FILTER_DELETE);
        ++k;
    }
}

// Lists the years that have rows for the folder, newest first, one command per year. The label is
// the plain number, which GetNavigationRule, OnYear and IsYearListed read back with wxAtoi.
void CMainFrame::BuildYearGroup(IKxOutlookItem* folder)
{
    if (!folder || !HasYearGroup(folder->GetId()))
        return;
    IKxOutlookItem* group = folder->FindById(ID_YEAR_GROUP);
    if (group)
        group->RemoveAll();
    else
        group = folder->AddItem(CTranslator::GetText(6032), ID_YEAR_GROUP);
    // The old years are already gone at this point, so a closed database leaves an empty group
    // rather than outdated years.
    if (!IsDatabaseOpen())
        return;
    CString sql;
    switch (folder->GetId())
    {
    case ID_VIEW_LOG:
        sql = "SELECT YEAR(TakeOffTime) FROM Log GROUP BY YEAR(TakeOffTime) ORDER BY YEAR(TakeOffTime) DESC";
        break;
    case ID_VIEW_AIRCRAFT_LOG:
        sql.Printf("SELECT YEAR(TakeOffTime) FROM AircraftLog WHERE AircraftId=%ld GROUP BY YEAR(TakeOffTime) ORDER BY "
                   "YEAR(TakeOffTime) DESC",
                   m_document->GetAircraftLogData()->GetAircraftId());
        break;
    // Only the cost folder gets here, since HasYearGroup admits just three folders. A further
    // folder admitted there needs its own case, or it would list the years of the costs.
    default:
    {
        const CCostData* costs = m_document->GetCostData();
        CString types;
        // The years follow the mode of the cost list: mode 0 counts cost types 1, 2 and 3, mode 1
        // counts 1, 0 and 4, and any other mode counts 2, 3, 0 and 4, limited to costs linked to
        // the chosen person.
        switch (costs->GetMode())
        {
        case 0: types.Printf("CostType IN (%d,%d,%d)", 1, 2, 3); break;
        case 1: types.Printf("CostType IN (%d,%d,%d)", 1, 0, 4); break;
        default:
            types.Printf("CostType IN (%d,%d,%d,%d) AND EXISTS(SELECT 1 FROM CostPerson WHERE "
                         "CostPerson.CostId=Cost.Id AND CostPerson.PersonId=%ld)",
                         2, 3, 0, 4, costs->GetPersonId());
            break;
        }
        sql =
            "SELECT YEAR(CostDate) FROM Cost WHERE " + types + " GROUP BY YEAR(CostDate) ORDER BY YEAR(CostDate) DESC";
        break;
    }
    }
    try
    {
        CKxDbCommand command(m_document->GetConnection(), sql);
        CKxDbRecordset* rs = command.ExecuteWithResult();
        // Stops after MAX_YEARS so that the ids stay in their block. As the query sorts in
        // descending order, it is the oldest years that drop out.
        for (int k = 0; rs && k < MAX_YEARS && rs->HasRecord(); ++k, rs->MoveNext())
        {
            long year = 0;
            rs->FillValueLong(0, year, 0);
            group->AddCommand(wxString::Format("%ld", year), ID_YEAR_FIRST + k, -1);
        }
    }
    catch (const CString& error)
    {
        // Years added before the error stay in the group.
        KxMessageBox(error, MB_OK | MB_ICONERROR, 0, CTranslator::GetText(6099));
    }
}

void CMainFrame::RefreshYearList()
{
    // The import asks from its worker thread: the bar belongs to the main thread.
    if (!wxThread::IsMain())
    {
        // Queues the same call for the main thread's event loop and returns at once, so the worker
        // doesn't wait for the list to be rebuilt.
        CallAfter([this]() { RefreshYearList(); });
        return;
    }
    if (!m_navigation)
        return;
    // Only the selected folder is rebuilt. BuildYearGroup itself ignores a null folder and one
    // without years.
    BuildYearGroup(m_navigation->GetSelectedFolder());
    m_navigation->Refresh();
}

void CMainFrame::OnDocumentChange(const DbChange& change)
{
    if (change.table == DbTable::Settings)
    {
        // Module switches show and hide buttons and folders.
        UpdateToolbar();
        UpdateNavigationBar();
        return;
    }
    // Rows written (not a list read anew for another year or filter) may
    // bring or take a year; the rebuild waits for the rest of the step.
    IKxOutlookItem* folder = m_navigation ? m_navigation->GetSelectedFolder() : nullptr;
    // m_yearsPending merges a burst of changes: if a step writes 50 log rows, the first queues a
    // rebuild and the other 49 return here.
    if (!change.IsWrite() || m_yearsPending || !folder || !YearsComeFrom(folder->GetId(), change.table))
        return;
    m_yearsPending = true;
    CallAfter([this]() {
        // Cleared before the rebuild, so a write reported from then on can queue another one.
        m_yearsPending = false;
        RefreshYearList();
    });
}

// Looks at the items shown in the selected folder, not at the database, so a year cut off by
// MAX_YEARS counts as not listed.
bool CMainFrame::IsYearListed(int year)
{
    IKxOutlookItem* folder = m_navigation ? m_navigation->GetSelectedFolder() : nullptr;
    IKxOutlookItem* group = folder ? folder->FindById(ID_YEAR_GROUP) : nullptr;
    if (!group)
        return false;
    for (int i = 0; i < group->GetCount(); ++i)
        if (wxAtoi(group->GetAt(static_cast<unsigned>(i))->GetText()) == year)
            return true;
    return false;
}

// A folder without a registered editor gives false, which EditFilter treats the same way as a
// dialog that was not confirmed.
bool CMainFrame::RunFilterDialog(int folderId, CDbFilterEntry* filter, bool isNew)
{
    auto it = QvRegistry().filterEditors.find(folderId);
    if (it == QvRegistry().filterEditors.end() || !it->second)
        return false;
    return it->second(this, filter, isNew);
}

bool CMainFrame::HasAircraftWithLog()
{
    try
    {
        // Versions only supplies a row to select from: the condition doesn't refer to it, so a
        // result comes back exactly when an active aircraft with a log exists, provided Versions
        // isn't empty.
        CKxDbCommand command(
            m_document->GetConnection(),
            "SELECT 1 FROM Versions WHERE EXISTS(SELECT 1 FROM Aircraft WHERE IsActive=1 AND HasLog=1)");
        CKxDbRecordset* rs = command.ExecuteWithResult();
        return rs && rs->HasRecord();
    }
    catch (const CString&)
    {
        // A failed query counts as no such aircraft and shows no message.
        return false;
    }
}

// Edits the given filter, or creates one when filter is null and hands it back through the
// reference. True means there is something new to apply; callers then pass filter to the view.
bool CMainFrame::EditFilter(int folderId, CDbDataFiltered* data, CDbFilterData* filters, CDbFilterEntry*& filter)
{
    if (filter)
    {
        // The dialog works on a clone, so cancelling leaves the real filter untouched. Confirming
        // without a change also returns false, which spares the caller from applying the filter
        // again.
        std::unique_ptr<CDbFilterEntry> copy(filter->Clone());
        if (!RunFilterDialog(folderId, copy.get(), false) || copy->Equals(filter))
            return false;
        // A negative id marks a filter that isn't stored, such as the working filter with -1, so
        // the change is kept in memory without a write.
        if (filter->GetId() < 0)
        {
            filter->CopyFrom(copy.get());
            return true;
        }
        // A stored filter: the row is written first; a refused write keeps
        // the filter as it was and says so.
        std::unique_ptr<CDbFilterEntry> before(filter->Clone());
        // Save works on the filter object itself, so it must hold the new values beforehand; the
        // clone in before allows them to be taken back if the write fails.
        filter->CopyFrom(copy.get());
        if (filter->Save(m_document->GetConnection()))
            return true;
        filter->CopyFrom(before.get());
        KxMessageBox(CTranslator::GetText(5547), MB_OK | MB_ICONERROR, 0, CTranslator::GetText(6099));
        return false;
    }
    std::unique_ptr<CDbFilterEntry> created;
    // A new filter starts from the one now applied. Its id and name are cleared so that it counts
    // as a separate entry and not as the filter it was copied from.
    if (data->GetFilter())
    {
        created.reset(data->GetFilter()->Clone());
        created->ResetId();
        created->SetName("");
    }
    else
        created.reset(filters->CreateFilter());
    if (!created || !RunFilterDialog(folderId, created.get(), true))
        return false;
    // Until Save succeeds, created owns the object and deletes it on failure. After release() it
    // no longer does, and the caller receives the pointer that Save left in raw.
    CDbFilterEntry* raw = created.get();
    if (!filters->Save(&raw))
        return false;
    created.release();
    filter = raw;
    return true;
}

// Works out enabled, checked and label for a navigation command. Years are handled first, then the
// working filter; any other id is treated as a saved filter.
CQvCommandRule CMainFrame::GetNavigationRule(int id)
{
    CQvCommandRule rule;
    CDbDataFiltered* data = nullptr;
    CDbFilterData* filters = nullptr;
    const int folder = m_activeFolder;
    const bool open = IsDatabaseOpen() && !m_makingLogbook;
    const bool context = open && GetActiveView() && GetFilterContext(folder, data, filters);
    if (id >= ID_YEAR_FIRST && id <= ID_YEAR_LAST)
    {
        rule.enabled = open && GetActiveView() && GetActiveView()->HasYears();
        IKxOutlookItem* f = m_navigation->GetSelectedFolder();
        IKxOutlookItem* item = f ? f->FindById(id) : nullptr;
        const int year = item ? wxAtoi(item->GetText()) : 0;
        // Year 0 stands for an id with no item in the selected folder, so such a command is never
        // checked.
        rule.checked = rule.enabled && year != 0 && GetActiveView()->GetYear() == year;
        return rule;
    }
    rule.enabled = context && QvRegistry().filterEditors.count(folder) > 0;
    CDbFilterEntry* working = context ? filters->GetById(-1) : nullptr;
    CDbFilterEntry* applied = context ? data->GetFilter() : nullptr;
    if (id == ID_FILTER_WORKING)
    {
        // Without a working filter the command is still useful if the folder has an editor,
        // because OnFilter then creates one.
        rule.enabled = context && (working || QvRegistry().filterEditors.count(folder) > 0);
        rule.text = working ? wxString("Filter") : CTranslator::GetText(4481);
        rule.checked = working && applied && applied->GetId() == -1 && applied->IsActive();
        return rule;
    }
    rule.enabled = context;
    IKxOutlookItem* f = m_navigation->GetSelectedFolder();
    IKxOutlookItem* item = f ? f->FindById(id) : nullptr;
    // The id test keeps a working filter from ticking a saved entry that happens to have the same
    // name.
    rule.checked = applied && item && applied->GetId() >= 0 && applied->IsActive() &&
                   applied->GetName().CmpNoCase(item->GetText()) == 0;
    return rule;
}

// Switches the working filter on and off. If there is none yet, the dialog creates it and it is
// applied at once.
void CMainFrame::OnFilter()
{
    CDbDataFiltered* data = nullptr;
    CDbFilterData* filters = nullptr;
    IQvView* view = GetActiveView();
    if (!IsDatabaseOpen() || !view || !GetFilterContext(m_activeFolder, data, filters))
        return;
    if (CDbFilterEntry* working = filters->GetById(-1))
    {
        CDbFilterEntry* applied = data->GetFilter();
        // Null takes the filter off the view. A working filter that is set but not active is
        // applied instead of removed.
        view->SetFilter(applied && applied->GetId() == -1 && applied->IsActive() ? nullptr : working);
        return;
    }
    // The null pointer is what sends EditFilter down its path for creating a filter.
    CDbFilterEntry* created = nullptr;
    if (EditFilter(m_activeFolder, data, filters, created) && created)
        view->SetFilter(created);
}

void CMainFrame::OnSavedFilter(int id)
{
    CDbDataFiltered* data = nullptr;
    CDbFilterData* filters = nullptr;
    IQvView* view = GetActiveView();
    if (!IsDatabaseOpen() || !view || !GetFilterContext(m_activeFolder, data, filters))
        return;
    IKxOutlookItem* item = m_navigation->GetSelectedFolder()->FindById(id);
    if (!item)
        return;
    CDbFilterEntry* applied = data->GetFilter();
    // Choosing the saved filter that is already set takes it off again; choosing another one
    // replaces it.
    if (applied && applied->GetId() >= 0 && applied->GetName().CmpNoCase(item->GetText()) == 0)
    {
        view->SetFilter(nullptr);
        return;
    }
    if (CDbFilterEntry* filter = filters->FindByName(item->GetText()))
        view->SetFilter(filter);
}

void CMainFrame::OnYear(int id)
{
    IKxOutlookItem* folder = m_navigation ? m_navigation->GetSelectedFolder() : nullptr;
    if (!IsDatabaseOpen() || !folder)
        return;
    IKxOutlookItem* item = folder->FindById(id);
    const int year = item ? wxAtoi(item->GetText()) : 0;
    IQvView* view = GetView(folder->GetId());
    if (year == 0 || !view || !view->HasYears())
        return;
    // Choosing the year already shown passes -1 and so drops the choice: with 2023 shown, 2023
    // gives -1 and 2022 gives 2022.
    view->SetYear(year == view->GetYear() ? -1 : year);
}

// The working filter's buttons are made on hover because they depend on whether that filter exists
// at the moment, which can change without the group being rebuilt.
void CMainFrame::OnNavigationHover(IKxOutlookItem* item)
{
    if (!item || item->GetId() != ID_FILTER_WORKING)
        return;
    CDbDataFiltered* data = nullptr;
    CDbFilterData* filters = nullptr;
    const bool context = IsDatabaseOpen() && GetFilterContext(m_activeFolder, data, filters);
    // Clears the buttons of the previous hover first; otherwise they would pile up, or remain
    // after the working filter is gone.
    item->RemoveAll();
    if (!context || !filters->GetById(-1))
        return;
    // Saving is offered only while there is room, as BuildFilterGroup lists no more than
    // MAX_SAVED_FILTERS.
    if (filters->GetCount(false) < MAX_SAVED_FILTERS && QvRegistry().filterSave)
        item->AddMenuButton(CTranslator::GetText(5136), ID_FILTER_SAVE, IDI_FILTER_SAVE, IDI_FILTER_SAVE);
    if (QvRegistry().filterEditors.count(m_activeFolder))
        item->AddMenuButton(CTranslator::GetText(5135), ID_FILTER_EDIT, IDI_FILTER_EDIT, IDI_FILTER_EDIT);
    item->AddMenuButton(CTranslator::GetText(5060), ID_FILTER_DELETE, IDI_FILTER_DELETE, IDI_FILTER_DELETE);
}

// Escape moves the focus from the bar to the active view. Other codes, or a view that is missing
// or disabled, are skipped so that further handlers still get the event.
void CMainFrame::OnNavigationEscape(CKxNotifyEvent& event)
{
    IQvView* view = GetActiveView();
    if (event.GetCode() != KXON_ESCAPE || !view || !view->GetWindow()->IsEnabled())
    {
        event.Skip();
        return;
    }
    FocusActiveView();
    event.SetResult(1);
}

void CMainFrame::OnNavigationMenuButton(IKxOutlookItem* button)
{
    IKxOutlookItem* folder = m_navigation ? m_navigation->GetSelectedFolder() : nullptr;
    // The button ids are shared by all filters, so the item carrying the button decides which
    // filter is meant.
    IKxOutlookItem* carrier = (folder && button) ? folder->FindParent(button) : nullptr;
    CDbDataFiltered* data = nullptr;
    CDbFilterData* filters = nullptr;
    IQvView* view = GetActiveView();
    if (!carrier || !IsDatabaseOpen() || !GetFilterContext(folder->GetId(), data, filters))
        return;
    CDbFilterEntry* filter =
        carrier->GetId() == ID_FILTER_WORKING ? filters->GetById(-1) : filters->FindByName(carrier->GetText());
    switch (button->GetId())
    {
    case ID_FILTER_SAVE:
    {
        CDbFilterEntry* working = filters->GetById(-1);
        if (!working || !QvRegistry().filterSave)
            return;
        // Compared before saving, since filterSave receives the address of working and may make it
        // point to another entry.
        const bool applied = data->GetFilter() && data->GetFilter()->Equals(working);
        if (QvRegistry().filterSave(this, filters, &working))
        {
            if (applied && view && working)
                view->SetFilter(working);
            // This empties the group that carrier and button belong to, so neither may be used
            // from here on. The same holds for the rebuild after a delete.
            BuildFilterGroup(folder);
            // The keys stay on the filter just saved.
            IKxOutlookItem* group = working ? folder->FindById(ID_FILTER_GROUP) : nullptr;
            for (int i = 0; group && i < group->GetCount(); ++i)
                if (group->GetAt(static_cast<unsigned>(i))->GetText() == working->GetName())
                    m_navigation->SetKeysItem(group->GetAt(static_cast<unsigned>(i)));
            m_navigation->Refresh();
        }
        break;
    }
    case ID_FILTER_EDIT:
        // The test for null matters: EditFilter would take a null filter as a request to create a
        // new one.
        if (filter && EditFilter(folder->GetId(), data, filters, filter) && view)
            view->SetFilter(filter);
        break;
    case ID_FILTER_DELETE:
    {
        if (!filter)
            return;
        CString question = CTranslator::GetText(5599);
        // The name goes in with a leading space and quotes, so a filter called Night gives "
        // 'Night'", while a nameless one leaves no gap or empty quotes in the question.
        question.Replace("%1", filter->GetName().empty() ? wxString() : " '" + filter->GetName() + "'");
        if (KxMessageBox(question, MB_YESNO | MB_ICONQUESTION, 0, CTranslator::GetPlainText(5060)) != IDYES)
            return;
        // The view lets go of its filter before the entry is deleted, so it isn't left holding a
        // pointer to a removed object. If the delete then fails, the view stays unfiltered.
        if (view)
            view->SetFilter(nullptr);
        if (!filters->Delete(&filter))
            KxMessageBox(CTranslator::GetText(5547), MB_OK | MB_ICONERROR, 0, CTranslator::GetText(6099));
        BuildFilterGroup(folder);
        m_navigation->Refresh();
        break;
    }
    default: break;
    }
}
