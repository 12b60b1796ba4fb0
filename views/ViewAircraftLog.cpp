/*
 * Lists the log rows of one aircraft at a time, with a tab for each active aircraft that keeps a
 * log. The data object behind Logs() holds the state the methods share: the aircraft, the year,
 * the filter and the order. A tab click goes through OnTabNotify and SelectAircraft to
 * RefreshList, which works out the carried totals before it sets the row count and the sums that
 * build on them. New and changed entries end in ShowStored, which decides whether the list must be
 * built again. The report functions reuse the same carried totals and row numbers.
 */
#include "views/ViewAircraftLog.h"
#include "views/report/Report.h"

#include "core/db/KxDb.h"
#include "core/text/KxFormat.h"
#include "core/text/Translator.h"
#include "model/DbFilter.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "ui/KxEvents.h"
#include "ui/KxInputs.h"
#include "ui/KxListCtrl.h"
#include "ui/KxTabCtrl.h"
#include "ui/UiIds.h"
#include "ui/UiServices.h"
#include "views/EditorHost.h"
#include "views/ViewIds.h"

#include <wx/filename.h>
#include <wx/sizer.h>

namespace {
constexpr int IDC_AIRCRAFT_LOG_TABS = 1829;
constexpr int ID_NEW_REMARK = 32815;
} // namespace

CViewAircraftLog::CViewAircraftLog(wxWindow* parent) : CQvTableView(parent, {5102, 5130, 5131})
{
    m_tabs = new CKxTabCtrl();
    m_tabs->Create(0, wxRect(0, 0, 300, 22), this, IDC_AIRCRAFT_LOG_TABS);
    m_tabs->SetMinSize(wxSize(-1, 22));
    GetSizer()->Add(m_tabs, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 3);
    Bind(wxEVT_KX_NOTIFY, &CViewAircraftLog::OnTabNotify, this);
    // While the view is hidden, aircraft may start or stop keeping a log, so the tabs are checked
    // whenever it is shown. Skip lets other handlers see the event too.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown() && IsDatabaseOpen() && TabsOutdated())
            OnUpdate();
    });
}

// Compares the number of aircraft that should have a tab with the number of tabs: three such
// aircraft and two tabs mean outdated. A failed read answers false, so merely showing the view
// raises no message.
bool CViewAircraftLog::TabsOutdated()
{
    try
    {
        CKxDbCommand cmd(Document()->GetConnection());
        CKxDbRecordset* rs = cmd.ExecuteWithResultSql("SELECT COUNT(*) FROM Aircraft WHERE IsActive=1 AND HasLog=1");
        long count = 0;
        if (rs->HasRecord())
            rs->FillValueLong(0, count, 0);
        return count != m_tabs->GetTabCount();
    }
    catch (const CString&)
    {
        return false;
    }
}

CAircraftLogData* CViewAircraftLog::Logs() const { return Document()->GetAircraftLogData(); }

CDbDataFiltered* CViewAircraftLog::GetData() const { return Logs(); }

CDbFilterData* CViewAircraftLog::GetFilterData() const { return Document()->GetAircraftLogFilterData(); }

bool CViewAircraftLog::HasEditor() const { return static_cast<bool>(QvEditors().aircraftLog); }

std::vector<int> CViewAircraftLog::ContextMenuItems() const
{
    return {ID_ENTRY_NEW, ID_NEW_REMARK, ID_ENTRY_EDIT, ID_ENTRY_DELETE};
}

wxString CViewAircraftLog::GetTitle() const { return CTranslator::GetPlainText(5132); }

int CViewAircraftLog::GetYear() const { return Logs()->GetYear(); }

// Gives for example "ABC, 2023" for the aircraft ABC with one year chosen, and "ABC" alone when
// the year is 0 or negative, which stands for all years.
CString CViewAircraftLog::GetDescription()
{
    CString text;
    if (CAircraft* aircraft = Document()->GetAircraftData()->GetById(Logs()->GetAircraftId()))
        text = aircraft->GetTailNumber();
    if (Logs()->GetYear() > 0)
        text << ", " << Logs()->GetYear();
    return text;
}

void CViewAircraftLog::RebuildTabs()
{
    // Cleared before the check for an open database, so closing one leaves no tabs behind.
    m_tabs->RemoveAllTabs();
    if (!IsDatabaseOpen())
        return;
    CKxDbCommand cmd(Document()->GetConnection());
    CKxDbRecordset* rs = cmd.ExecuteWithResultSql(
        "SELECT Aircraft.Id,Aircraft.TailNumber FROM Aircraft WHERE IsActive=1 AND HasLog=1 ORDER BY TailNumber");
    for (; rs->HasRecord(); rs->MoveNext())
    {
        long id = -1;
        CString tail;
        rs->FillValueLong(0, id, -1);
        rs->FillValueString(1, tail);
        // With no aircraft chosen yet, the first one by tail number is taken. Because this happens
        // before the comparison below, its tab is selected in the same pass. The main window's
        // list of years is renewed because the aircraft has changed.
        if (Logs()->GetAircraftId() < 0)
        {
            Logs()->SetAircraft(id);
            if (IQvMainWindow* main = QvGetMainWindow())
                main->RefreshYearList();
        }
        // The aircraft id travels as the tab's value and comes back in OnTabNotify.
        m_tabs->AddTab(tail, static_cast<int>(id));
        // The tab just added is the last one, so its index is the count less one.
        if (id == Logs()->GetAircraftId())
            m_tabs->SelectTab(static_cast<unsigned>(m_tabs->GetTabCount() - 1), true);
    }
}

// Brings tabs, columns, rows and sums up to date, in that order, because RebuildTabs may choose
// the aircraft that the rest depends on. Callers pass false when the set of tabs has not changed.
// The base update runs after a failure as well.
void CViewAircraftLog::RefreshList(bool rebuildTabs)
{
    CKxListCtrl* list = GetList();
    try
    {
        if (rebuildTabs)
            RebuildTabs();
        // The user's date pattern, read once per refresh (not per cell).
        m_datePattern = GetShortDatePattern();
        // Taken before SetColumns, as the list has columns afterwards in any case. The sum header
        // and the sort mark are set up only the first time.
        const bool hadColumns = list->GetColumnCount() > 0;
        // The order here is the order on screen, so id 13 comes first and id 10 last. GetCellText
        // and OrderOf go by the ids, which must therefore stay as they are when columns are moved.
        const std::vector<QvColumnSpec> specs = {
            {13, 6118, "XXXX", 1, 3},    {0, 6016, "99.99.9999", 0, 7},
            {1, 6117, "XXXXXXXXXXXXXX"}, {2, 6181, "999", 1, 2},
            {3, 6188, "999", 1, 2},      {4, 6129, "WWWW"},
            {5, 6130, "WWWW"},           {6, 6133, "99:99", 2, 64},
            {7, 6134, "99:99", 2, 64},   {8, 6109, "99:99", 2, 64, 2},
            {9, 6139, "999", 2, 2, 2},   {11, 6366, "9999:99", 2, 64, 2},
            {12, 6367, "9999", 2, 2, 2}, {10, 6102, "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"},
        };
        CKxListCtrl::CColumnList columns;
        for (const QvColumnSpec& c : specs)
            columns.Add(c.id, CTranslator::GetText(c.title), c.align, c.type, list->GetTextExtent(c.sample).x + 20,
                        c.sum);
        list->SetColumns(columns);
        if (hadColumns)
            list->UpdateSumHeader();
        else
        {
            list->ShowSumHeader(true);
            MarkSortedColumn();
        }
        // Must come before the rows and UpdateSums, since the row numbers and the sums both add
        // these figures.
        ComputeCarriedTotals();
        // Of 1200 rows, numbers 700 to 1199 are loaded ahead; of 300 rows, all of them.
        const int count = IsDatabaseOpen() ? Logs()->GetCount() : 0;
        // The list opens at its end: its last rows are read in one go.
        if (count > 0)
            Logs()->LoadRows(std::max(0, count - 500), count - 1);
        list->SetItemCount(count);
        // Without a selection the last row is chosen, unlike SetCountKeepSelection in the base
        // class, which takes row 0.
        if (GetSelectedRow() < 0 && count > 0)
            list->SelectItem(count - 1);
        list->FitLastColumn();
        UpdateSums();
        list->Refresh(false);
    }
    catch (const CString& text)
    {
        ReportFailure(text);
    }
    CQuillavenView::OnUpdate();
}

// Works out what came before the first listed row: the rows of earlier years plus the starting
// figures stored with the aircraft. With 40 flights in earlier years and a starting number of 100
// the carried count is 140. Under a filter, or without an aircraft, everything stays 0, because a
// selection of rows has no running total to continue.
void CViewAircraftLog::ComputeCarriedTotals()
{
    m_carriedCount = m_carriedFlightTime = m_carriedLandings = 0;
    CAircraftLogData* logs = Logs();
    if (!IsDatabaseOpen() || logs->GetAircraftId() < 0 || logs->GetFilter())
        return;
    if (logs->GetYear() > 0)
    {
        // Remarks (flag 8) do not count; an integer test of the flag bit.
        CKxDbCommand cmd(Document()->GetConnection());
        // The backslash is integer division, which moves the flag bit to the lowest place. Flags
        // 12 gives 1, and 1 MOD 2 is 1, so the row is a remark and left out; flags 16 gives 2, and
        // 2 MOD 2 is 0, so the row counts.
        CKxDbRecordset* rs = cmd.ExecuteWithResultSql(
            wxString::Format("SELECT COUNT(*),SUM(FlightTime),SUM(Landings) FROM AircraftLog WHERE AircraftId=%ld AND "
                             "YEAR(TakeOffTime)<%d AND ((Flags\\8) MOD 2)<>1",
                             logs->GetAircraftId(), logs->GetYear()));
        // SUM over no rows yields NULL, hence the default of 0 for each value.
        long count = 0, flightTime = 0, landings = 0;
        if (rs->HasRecord())
        {
            rs->FillValueLong(0, count, 0);
            rs->FillValueLong(1, flightTime, 0);
            rs->FillValueLong(2, landings, 0);
        }
        m_carriedCount = count;
        m_carriedFlightTime = flightTime;
        m_carriedLandings = landings;
    }
    // Added for a single year and for all years alike, since the starting figures lie before the
    // first row in both cases.
    if (CAircraft* aircraft = Document()->GetAircraftData()->GetById(logs->GetAircraftId()))
    {
        m_carriedCount += aircraft->GetOffsetFlightNumber();
        m_carriedFlightTime += aircraft->GetOffsetFlightTime();
        m_carriedLandings += aircraft->GetOffsetLandings();
    }
}

// Lets the database add up the listed rows, so rows that were never loaded are included, and then
// adds the carried totals. With 600 minutes listed and 3000 carried, 3600 are shown. Relies on
// ComputeCarriedTotals having run for the current aircraft, year and filter.
void CViewAircraftLog::UpdateSums()
{
    CAircraftLogData* logs = Logs();
    // 64 bits end to end: each row may hold up to 2^31-1 minutes or landings.
    int64_t flightTime = 0, landings = 0;
    CAircraft* aircraft = nullptr;
    if (IsDatabaseOpen() && logs->GetAircraftId() >= 0)
    {
        aircraft = Document()->GetAircraftData()->GetById(logs->GetAircraftId());
        // The sums use the same condition as the list itself. An empty condition is left out
        // together with its keyword, as a bare WHERE would be a syntax error.
        CString sql = "SELECT SUM(FlightTime),SUM(Landings) FROM AircraftLog";
        if (!logs->GetWhere().empty())
            sql << " WHERE " << logs->GetWhere();
        CKxDbCommand cmd(Document()->GetConnection());
        CKxDbRecordset* rs = cmd.ExecuteWithResultSql(sql);
        long listedTime = 0, listedLandings = 0;
        if (rs->HasRecord())
        {
            rs->FillValueLong(0, listedTime, 0);
            rs->FillValueLong(1, listedLandings, 0);
        }
        flightTime = listedTime + m_carriedFlightTime;
        landings = listedLandings + m_carriedLandings;
    }
    CString caption = CTranslator::GetText(IDS_TOTAL);
    if (logs->GetCount() > 0)
        caption << wxString::Format(" (%d)", logs->GetCount());
    if (logs->GetFilter())
        caption << " " << CTranslator::GetText(IDS_FILTERED);
    // The position in m_sums is the index of the sum cell: caption, flight time, landings. Without
    // an aircraft the time is not shown as a decimal.
    m_sums = {caption,
              FormatMinutes(flightTime, aircraft && aircraft->HasDecimalFlightTimeInput(), true),
              IntToText(landings)};
    for (size_t i = 0; i < m_sums.size(); ++i)
        GetList()->SetSumText(static_cast<int>(i), m_sums[i]);
}

void CViewAircraftLog::SetYear(int year)
{
    // If ChangeYear answers false, the list is left exactly as it is.
    if (!ChangeYear(Logs(), year))
        return;
    RefreshList(true);
}

void CViewAircraftLog::SelectAircraft(long aircraftId)
{
    try
    {
        Logs()->SetAircraft(aircraftId);
        // The year list has to be renewed for the new aircraft before it can be asked about the
        // year. A chosen year that the new aircraft does not have is replaced by -1, all years;
        // otherwise the list could come up empty.
        IQvMainWindow* main = QvGetMainWindow();
        if (main)
            main->RefreshYearList();
        if (Logs()->GetYear() > 0 && main && !main->IsYearListed(Logs()->GetYear()))
            Logs()->SetYear(-1);
    }
    catch (const CString& text)
    {
        ReportFailure(text);
        return;
    }
    // The old row number means nothing among the other aircraft's rows. With the selection gone,
    // RefreshList picks the last row.
    Deselect();
    // The set of aircraft is the same, so the tabs are not rebuilt.
    RefreshList(false);
}

void CViewAircraftLog::OnTabNotify(CKxNotifyEvent& event)
{
    // Notices from other controls, and other notices of the tabs, are passed on to the next
    // handler.
    if (event.GetId() != IDC_AIRCRAFT_LOG_TABS || event.GetCode() != KXTN_SELECTED)
    {
        event.Skip();
        return;
    }
    SelectAircraft(event.GetValue());
    event.SetResult(0);
}

CString CViewAircraftLog::GetCellText(int row, int column)
{
    CAircraftLogData* logs = Logs();
    if (row < 0 || row >= logs->GetCount())
        return CString();
    CAircraftLog* entry = logs->GetAt(row);
    if (!entry)
        return CString();
    const int id = GetList()->GetColumnId(column);
    // A remark has only a date, a comment and a number to show; its other cells stay empty.
    if (entry->IsComment() && id != 0 && id != 10 && id != 13)
        return CString();
    CQuillavenDoc* doc = Document();
    // A negative id means that no airfield is set, so no lookup is made. An airfield that is not
    // found gives an empty cell as well.
    const auto airfield = [doc](long airfieldId) {
        CAirfield* a = airfieldId >= 0 ? doc->GetAirfieldData()->GetById(airfieldId) : nullptr;
        return a ? a->GetCodeOrName(doc->GetSettings()->GetShowAirfieldsAs()) : CString();
    };
    CAircraft* rowAircraft = doc->GetAircraftData()->GetById(entry->GetAircraftId());
    switch (id)
    {
    case 0: return FormatDate(entry->GetTakeOffDate(), m_datePattern);
    case 1:
    {
        CPerson* pilot = entry->GetPilotId() >= 0 ? doc->GetPersonData()->GetById(entry->GetPilotId()) : nullptr;
        return pilot ? pilot->GetName() : CString();
    }
    case 2: return IntToText(entry->GetCrewCount());
    case 3: return IntToText(entry->GetPaxCount());
    case 4: return airfield(entry->GetAirfieldFromId());
    case 5: return airfield(entry->GetAirfieldToId());
    case 6: return entry->HasTimes() ? FormatTime(entry->GetTakeOffTime()) : CString();
    case 7: return entry->HasTimes() ? FormatTime(entry->GetLandingTime()) : CString();
    case 8:
    {
        // The time is shown as a decimal only when both the entry and the listed aircraft say so.
        // If the aircraft is not found, the entry alone decides.
        CAircraft* listed = doc->GetAircraftData()->GetById(logs->GetAircraftId());
        return FormatMinutes(entry->GetFlightTime(),
                             entry->IsDecimal() && (!listed || listed->HasDecimalFlightTimeInput()), true);
    }
    case 9: return IntToText(entry->GetLandings(), true);
    case 10: return entry->GetComment();
    // The running total of the rows is raised by the aircraft's starting figure: 6000 minutes at
    // the start and a total of 90 so far show as 6090 minutes. Landings work the same way in the
    // next case.
    case 11:
        return FormatMinutes((rowAircraft ? rowAircraft->GetOffsetFlightTime() : 0) + entry->GetFlightTimeTotal(),
                             rowAircraft && rowAircraft->HasDecimalFlightTimeInput() && entry->IsDecimal(), true);
    case 12: return IntToText((rowAircraft ? rowAircraft->GetOffsetLandings() : 0) + entry->GetLandingsTotal(), true);
    case 13: return NumberText(row);
    default: return CString();
    }
}

bool CViewAircraftLog::SortOrder(int columnId, bool ascending, CString& orderBy) const
{
    return OrderOf(columnId, ascending, orderBy);
}

bool CViewAircraftLog::OrderOf(int id, bool ascending, CString& orderBy)
{
    // The id as last key gives rows with the same take-off time a fixed order, so they cannot
    // change places between two queries. Sorted by comment in descending order, rows with equal
    // comments still run forward in time. All other columns are refused.
    if (id == 0 || id == 13)
        orderBy =
            ascending ? "AircraftLog.TakeOffTime,AircraftLog.Id" : "AircraftLog.TakeOffTime DESC,AircraftLog.Id DESC";
    else if (id == 10)
        orderBy = ascending ? "AircraftLog.Comment,AircraftLog.TakeOffTime,AircraftLog.Id"
                            : "AircraftLog.Comment DESC,AircraftLog.TakeOffTime ASC,AircraftLog.Id ASC";
    else
        return false;
    return true;
}

bool CViewAircraftLog::UpdateCommand(int id, CQvCommandState& state)
{
    if (id == ID_NEW_REMARK)
    {
        // The remark command is settled here without asking the base class. It needs an aircraft,
        // since each row belongs to one.
        state.enabled = IsDatabaseOpen() && HasEditor() && Logs()->GetAircraftId() >= 0;
        state.text = CTranslator::GetText(5103);
        return true;
    }
    if (!CQvTableView::UpdateCommand(id, state))
        return false;
    // Only narrows the answer of the base class: New stays off if it was already off there.
    if (id == ID_ENTRY_NEW)
        state.enabled = state.enabled && Logs()->GetAircraftId() >= 0;
    return true;
}

bool CViewAircraftLog::RunCommand(int id)
{
    if (id == ID_NEW_REMARK)
    {
        // Checks the same conditions as UpdateCommand and beeps when one is not met. The focus
        // returns to the list in either case.
        if (!IsDatabaseOpen() || !HasEditor() || Logs()->GetAircraftId() < 0)
            KxBeep(KX_BEEP_ERROR);
        else
            NewItem(GetSelectedRow(), true);
        GetList()->SetFocus();
        return true;
    }
    return CQvTableView::RunCommand(id);
}

CDbEntryBase* CViewAircraftLog::NewEntry(int row)
{
    // Answers null even after success, because NewItem has already updated the list and the
    // selection through ShowStored. EditEntry does the same.
    NewItem(row, false);
    return nullptr;
}

void CViewAircraftLog::NewItem(int row, bool remark)
{
    CAircraftLogData* logs = Logs();
    if (!QvEditors().aircraftLog || logs->GetAircraftId() < 0)
    {
        KxBeep(KX_BEEP_ERROR);
        return;
    }
    // The row given serves as a template for a new flight. A remark, or a row outside the list,
    // starts without one.
    CAircraftLog* templateEntry = !remark && row >= 0 && row < logs->GetCount() ? logs->GetAt(row) : nullptr;
    CAircraftLog* entry = nullptr;
    if (QvEditors().aircraftLog(this, Document(), logs->GetAircraftId(), &entry, templateEntry, remark) != wxID_OK ||
        !entry)
        return;
    ShowStored(entry, true, row);
}

CDbEntryBase* CViewAircraftLog::EditEntry(int row)
{
    CAircraftLog* entry = Logs()->GetAt(row);
    if (!entry || !QvEditors().aircraftLog)
        return nullptr;
    // The kind comes from the entry itself, so a remark is opened as a remark.
    if (QvEditors().aircraftLog(this, Document(), Logs()->GetAircraftId(), &entry, nullptr, entry->IsComment()) !=
            wxID_OK ||
        !entry)
        return nullptr;
    ShowStored(entry, false, row);
    return nullptr;
}

// Makes a stored entry visible, loosening the filter or changing the year if needed, and selects
// it. The list is rebuilt only if its condition really changed.
void CViewAircraftLog::ShowStored(CAircraftLog* entry, bool isNew, int oldRow)
{
    CAircraftLogData* logs = Logs();
    // Condition and id are noted first: the condition to detect a change further down, the id
    // because the entry is looked up again after the list has been rebuilt.
    const CString where = logs->GetWhere();
    const long id = entry->GetId();
    // Only a new entry raises the question. Answering No keeps the filter and leaves the list as
    // it is, although the entry is stored.
    if (CDbFilterEntry* filter = logs->GetFilter(); isNew && filter && !filter->Matches(entry))
    {
        if (KxMessageBox(CTranslator::GetText(IDS_FILTER_OFF_QUESTION), MB_YESNO | MB_ICONQUESTION, 0,
                         CTranslator::GetText(IDS_FILTER_OFF_CAPTION)) != IDYES)
        {
            GetList()->SetFocus();
            return;
        }
        logs->SetFilter(nullptr);
    }
    // With 2023 on show, an entry dated 2 January 2024 switches the list to 2024. When all years
    // are shown, nothing needs to change.
    const int entryYear = entry->GetTakeOffDate().GetYear();
    if (logs->GetYear() > 0 && entryYear != logs->GetYear())
        logs->SetYear(entryYear);
    // The running totals after the stored row have changed.
    logs->InvalidateTotals();
    if (logs->GetWhere() != where)
    {
        Deselect();
        RefreshList(false);
        entry = logs->GetById(id);
    }
    else
    {
        // The same condition still applies, so the new count and sums are enough.
        GetList()->SetItemCount(logs->GetCount());
        UpdateSums();
    }
    // An entry that is not among the listed rows gives -1, and the selection is cleared.
    const int row = entry ? logs->IndexOf(entry) : -1;
    if (row >= 0)
        GetList()->SelectItem(row);
    else
        Deselect();
    if (isNew || row != oldRow)
        GetList()->Refresh(false);
}

bool CViewAircraftLog::CanDeleteEntry(int row)
{
    CAircraftLog* entry = row >= 0 && row < Logs()->GetCount() ? Logs()->GetAt(row) : nullptr;
    // A row with a log entry cannot be deleted from this list; DeleteEntry applies the same test
    // again.
    return entry && !entry->HasLogEntry();
}

// Takes the same steps as AskAndDelete in the base class and also renews the sums, which include
// the deleted row until then.
void CViewAircraftLog::DeleteEntry(int row)
{
    CAircraftLog* entry = Logs()->GetAt(row);
    if (!entry || entry->HasLogEntry())
        return;
    CString question = CTranslator::GetText(5646);
    question.Replace("%1", entry->GetDateText());
    if (KxMessageBox(question, MB_YESNO | MB_ICONQUESTION, 0, CTranslator::GetPlainText(5101)) != IDYES)
        return;
    CAircraftLogData* logs = Logs();
    if (!logs->Delete(entry))
    {
        KxMessageBox(CTranslator::GetText(5545), MB_OK | MB_ICONERROR);
        // Reads the rows again, so the list shows what the database still holds.
        RefreshKeepSelection();
        return;
    }
    const int next = QvRowAfterRemoval(row, logs->GetCount());
    GetList()->SetItemCount(logs->GetCount());
    if (next >= 0)
        GetList()->SelectItem(next);
    UpdateSums();
    GetList()->Refresh(false);
}

// Answers either a layout name or a file path; QvChooseLayoutFile accepts both. A filtered list
// has its own layout. Otherwise the file from the settings is used if it exists, and the built-in
// name if the path is empty or the file is gone.
CString CViewAircraftLog::GetLayout() const
{
    if (Logs()->GetFilter())
        return "AircraftLog";
    const CString path = Document()->GetSettings()->GetAircraftLogReportPath();
    return !path.empty() && wxFileName::FileExists(path) ? path : CString("AircraftLogJAR");
}

CString CViewAircraftLog::NumberText(int row)
{
    CAircraftLogData* logs = Logs();
    // A row's position equals its running number only when all rows are there in the default
    // order, so otherwise the cell stays empty.
    if (logs->GetFilter() || logs->GetOrderBy() != logs->GetDefaultOrderBy())
        return CString();
    // Rows count from 0: with 140 carried, row 0 gets number 141.
    return IntToText(m_carriedCount + row + 1, true);
}

void CViewAircraftLog::AddReportFunctions(QvReport::Context& context)
{
    // Reports count rows from 1, hence the 1 taken off. The function keeps a pointer to this view,
    // so the context must not be used after the view is gone.
    context.functions["listnumber"] = [this](const std::vector<QvReport::Value>& args, QvReport::Value& out,
                                             std::string&) {
        if (args.size() != 1)
            return false;
        out = QvReport::Value::Str(std::string(NumberText(static_cast<int>(args[0].AsNumber()) - 1).utf8_str()));
        return true;
    };
}

bool CViewAircraftLog::GetReportParameter(const wxString& name, QvReport::Value& value)
{
    CString text;
    bool flag = false;
    bool isFlag = false;
    if (!GetReportParameter(CString(name), text, flag, isFlag))
        return CQuillavenView::GetReportParameter(name, value);
    long number = 0;
    if (isFlag)
        value = QvReport::Value::Num(flag ? 1 : 0);
    else if (name.CmpNoCase("TailNumber") != 0 && name.CmpNoCase("Type") != 0 && text.ToLong(&number))
        value = QvReport::Value::Num(number);
    else
        value = QvReport::Value::Str(std::string(text.utf8_str()));
    return true;
}

bool CViewAircraftLog::GetReportParameter(const CString& name, CString& text, bool& flag, bool& isFlag)
{
    CAircraftLogData* logs = Logs();
    // Without an open database or a chosen aircraft no name is answered here, and the caller turns
    // to the base class.
    CAircraft* aircraft = IsDatabaseOpen() ? Document()->GetAircraftData()->GetById(logs->GetAircraftId()) : nullptr;
    if (!aircraft)
        return false;
    // Worked out afresh so that the offsets fit the aircraft and year set at this moment.
    if (!logs->GetFilter())
        ComputeCarriedTotals();
    const int showAs = Document()->GetSettings()->GetShowAirfieldsAs();
    isFlag = false;
    if (name.CmpNoCase("TailNumber") == 0)
        text = aircraft->GetTailNumber();
    else if (name.CmpNoCase("Type") == 0)
    {
        CType* type = aircraft->GetTypeId() >= 0 ? Document()->GetTypeData()->GetById(aircraft->GetTypeId()) : nullptr;
        text = type ? type->GetName() : CString();
    }
    else if (name.CmpNoCase("ShowAirfieldsAs") == 0)
        text = wxString::Format("%d", showAs);
    else if (name.CmpNoCase("OffsetFlightNumber") == 0)
        text = wxString::Format("%lld", static_cast<long long>(m_carriedCount));
    else if (name.CmpNoCase("OffsetFlightTime") == 0)
        text = wxString::Format("%lld", static_cast<long long>(m_carriedFlightTime));
    else if (name.CmpNoCase("OffsetLandings") == 0)
        text = wxString::Format("%lld", static_cast<long long>(m_carriedLandings));
    else
    {
        // From here on the answer is in flag instead of text. An unknown name answers false, and
        // the caller then ignores both.
        isFlag = true;
        if (name.CmpNoCase("HasTakeOffAndLandingTime") == 0)
            flag = aircraft->HasTakeOffLandingInput();
        else if (name.CmpNoCase("ShowAirfieldsAsIcao") == 0)
            flag = showAs == 0;
        else if (name.CmpNoCase("IsFlightTimeDecimal") == 0)
            flag = aircraft->HasDecimalFlightTimeInput();
        else
            return false;
    }
    return true;
}
