/*
 * Shows the aircraft as a list and keeps the aircraft-log rows matched to what the user changes
 * there. The view turns settings into columns, and column ids, not positions, connect OnUpdate,
 * OrderOf and GetCellText. When an aircraft is edited, EditEntry takes a QvAircraftLogState before
 * the editor runs and another after it, and QvSyncAircraftLog turns the difference into database
 * changes. Adding or deleting an aircraft can also change which aircraft the aircraft-log data
 * object is set to.
 */
#include "views/ViewAircraft.h"
#include "views/report/Report.h"

#include "core/db/KxDb.h"
#include "core/text/KxFormat.h"
#include "core/text/TextChoice.h"
#include "core/text/Translator.h"
#include "model/ModelStringIds.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "ui/KxListCtrl.h"
#include "views/EditorHost.h"
#include "views/ViewIds.h"

#include <wx/app.h>

namespace {
constexpr int kModuleAircraftLog = 1;
constexpr int kModuleGpsTracking = 2;

// The amount is a whole number with two implied decimals: 12550 stands for 125 and a half units of
// the currency.
CString Amount(int hundredths, const CString& currency) { return FormatFixedPoint(hundredths, 2) + " " + currency; }

// Answers the first column of the first row, or -1 when the query yields no row. The callers read
// -1 as "no id" or "no count".
long FirstLong(CQuillavenDoc* doc, const CString& sql)
{
    CKxDbCommand cmd(doc->GetConnection());
    CKxDbRecordset* rs = cmd.ExecuteWithResultSql(sql);
    long value = -1;
    if (rs->HasRecord())
        rs->FillValueLong(0, value, -1);
    return value;
}
} // namespace

bool QvHasHSwitch()
{
    // Without an application object there is no command line to search. The search starts at 1
    // because argument 0 is the program itself, and case is ignored, so "/H" counts too.
    if (!wxTheApp)
        return false;
    for (int i = 1; i < wxTheApp->argc; ++i)
        if (wxTheApp->argv[i].CmpNoCase("/h") == 0)
            return true;
    return false;
}

QvAircraftLogState QvAircraftLogState::Of(const CAircraft& aircraft)
{
    QvAircraftLogState state;
    state.active = aircraft.GetIsActive();
    state.hasLog = aircraft.GetHasLog();
    state.autoLog = aircraft.HasAutoLogDate();
    // Only the day is kept, so two start times on the same day compare as equal and cause no
    // change of rows. Without a start date the field stays null and must not be compared, which is
    // why QvSyncAircraftLog looks at autoLog first.
    if (state.autoLog)
        state.autoLogDate = aircraft.GetAutoLogDate().GetDatePart();
    return state;
}

long QvFirstLogAircraft(CQuillavenDoc* document)
{
    // The -1 for "none" can go straight into SetAircraft, as the callers do; the code here treats
    // a negative aircraft id as no aircraft.
    return FirstLong(document, "SELECT Id FROM Aircraft WHERE IsActive=1 AND HasLog=1 ORDER BY TailNumber");
}

long QvAircraftLogRows(CQuillavenDoc* document, long aircraftId)
{
    // Turns the -1 of FirstLong into 0, so callers never see a negative count.
    return std::max(
        0L, FirstLong(document, wxString::Format("SELECT COUNT(*) FROM AircraftLog WHERE AircraftId=%ld", aircraftId)));
}

// Compares the two states and collects the needed work in three steps: delete or unlink rows by
// SQL, find the flights that need rows, then let each flight make its own row. Both states must be
// of the same aircraft, and "before" must have been taken before the editor changed it. When
// nothing relevant differs, no statement runs and listedChanged stays false.
bool QvSyncAircraftLog(CQuillavenDoc* document, long id, const QvAircraftLogState& before,
                       const QvAircraftLogState& after, bool& listedChanged)
{
    listedChanged = false;
    CAircraftLogData* logs = document->GetAircraftLogData();
    CKxDbConnection* connection = document->GetConnection();
    const bool listed = logs->GetAircraftId() == id;
    bool requery = false;
    bool ok = true;
    {
        // The block ends the savepoint before the list is read again, so Requery meets rows that
        // are either all changed or all restored.
        CKxDbSavepoint savepoint(connection);
        ok = savepoint.IsActive();
        // After a first failure the later statements are skipped, because ok stays false. The
        // re-read is requested even then.
        const auto exec = [&](const CString& sql) {
            if (ok)
                ok = CKxDbCommand(connection).ExecuteSql(sql);
            requery = true;
        };
        // The aircraft keeps no log any more, so all its rows go, whether or not they are linked
        // to a flight.
        if (before.hasLog && !after.hasLog)
            exec(wxString::Format("DELETE FROM AircraftLog WHERE AircraftId=%ld", id));
        // Only the automatic mode ended: the rows stay and merely lose their link to the flights.
        if (before.autoLog && !after.autoLog && after.hasLog)
            exec(wxString::Format("UPDATE AircraftLog SET LogId=NULL WHERE AircraftId=%ld", id));
        CString addSql;
        if (after.autoLog)
        {
            // Example: moving the start from 1 May back to 1 March selects the flights from 1
            // March up to, but not including, 1 May; later flights are left alone. Moving it from
            // 1 March on to 1 May unlinks the rows before 1 May and deletes none. With the mode
            // newly switched on, each flight from the start date on is selected, and with an
            // unchanged date nothing happens.
            const CString newDate = CKxDbHelper::Format(after.autoLogDate, false);
            if (!before.autoLog)
                addSql = wxString::Format("SELECT Id FROM Log WHERE AircraftId=%ld AND TakeOffTime>=%s", id, newDate);
            else if (before.autoLogDate > after.autoLogDate)
                addSql =
                    wxString::Format("SELECT Id FROM Log WHERE AircraftId=%ld AND TakeOffTime<%s AND TakeOffTime>=%s",
                                     id, CKxDbHelper::Format(before.autoLogDate, false), newDate);
            else if (before.autoLogDate < after.autoLogDate)
                exec(wxString::Format("UPDATE AircraftLog SET LogId=NULL WHERE AircraftId=%ld AND TakeOffTime<%s", id,
                                      newDate));
        }
        if (ok && !addSql.empty())
        {
            // The flight ids are gathered first, so the query and its command are finished before
            // UpdateAircraftLog starts writing.
            std::vector<long> flights;
            try
            {
                CKxDbCommand cmd(connection);
                for (CKxDbRecordset* rs = cmd.ExecuteWithResultSql(addSql); rs->HasRecord(); rs->MoveNext())
                {
                    long flight = -1;
                    rs->FillValueLong(0, flight, -1);
                    flights.push_back(flight);
                }
            }
            catch (const CString& text)
            {
                // Handled here instead of passed on, so that the rollback and the re-read below
                // still take place.
                KxMessageBox(text, MB_OK | MB_ICONERROR);
                ok = false;
            }
            // The loop stops at the first flight that fails. An id for which no flight object is
            // found is passed over and does not count as a failure.
            for (size_t i = 0; ok && i < flights.size(); ++i)
                if (CLog* flight = document->GetLogData()->GetById(flights[i]))
                    ok = flight->UpdateAircraftLog(true);
            requery = true;
        }
        // A Release that fails counts as a failure of the whole change, just like a failed
        // statement.
        if (ok)
            ok = savepoint.Release();
        else
            savepoint.Rollback();
    }
    // Covers a savepoint that never became active: no statement ran then, but the list is still
    // brought back to what the database holds.
    if (!ok)
        requery = true;
    if (requery)
    {
        // The totals are dropped whichever aircraft is listed. The rows are read again only if
        // they belong to this aircraft or something failed.
        logs->InvalidateTotals();
        if (listed || !ok)
            logs->Requery();
        listedChanged = true;
    }
    const bool wasListable = before.active && before.hasLog;
    const bool isListable = after.active && after.hasLog;
    // The aircraft joins or leaves the tabs. A newcomer is put on show only when no aircraft is
    // shown yet, so the user's choice is not disturbed. If the shown aircraft leaves, the first
    // remaining one by tail number takes its place, or none.
    if (wasListable != isListable)
    {
        listedChanged = true;
        if (isListable && logs->GetAircraftId() < 0)
            logs->SetAircraft(id);
        else if (!isListable && logs->GetAircraftId() == id)
            logs->SetAircraft(QvFirstLogAircraft(document));
    }
    return ok;
}

CViewAircraft::CViewAircraft(wxWindow* parent) : CQvTableView(parent, {5030, 5032, 5033}) {}

CAircraftData* CViewAircraft::Aircraft() const { return Document()->GetAircraftData(); }

CDbDataFiltered* CViewAircraft::GetData() const { return Aircraft(); }

CDbFilterData* CViewAircraft::GetFilterData() const { return Document()->GetAircraftFilterData(); }

bool CViewAircraft::HasEditor() const { return static_cast<bool>(QvEditors().aircraft); }

wxString CViewAircraft::GetTitle() const { return CTranslator::GetPlainText(5029); }

// The columns are built anew on each update because the cost and aircraft-log settings decide
// which exist. The base update runs after a failure as well.
void CViewAircraft::OnUpdate()
{
    try
    {
        const CSettings* settings = Document()->GetSettings();
        std::vector<QvColumnSpec> columns = {{0, 6107, "XXXXXXXXXX"}, {1, 6070, "XXXXXXXXXXXXXX"}};
        if (settings->IsCostActive())
            columns.push_back({2, 6112, "500,00 \xe2\x82\xac je Betriebsstunde + 50,00 \xe2\x82\xac je Flug"});
        if (settings->IsModuleActive(kModuleAircraftLog))
            columns.push_back({4, 6319, "Automatisch f\xc3\xbchren ab 99.99.9999"});
        columns.push_back({3, 6102, "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"});
        ApplyColumns(columns);
    }
    catch (const CString& text)
    {
        ReportFailure(text);
    }
    CQuillavenView::OnUpdate();
}

bool CViewAircraft::SortOrder(int columnId, bool ascending, CString& orderBy) const
{
    return OrderOf(columnId, ascending, orderBy);
}

bool CViewAircraft::OrderOf(int id, bool ascending, CString& orderBy)
{
    // Indexed by column id, then 0 for ascending and 1 for descending. TailNumber breaks ties and
    // stays ascending in both directions, except where it is the sort column itself. The names
    // prefixed with Type and Aircraft need both tables in the query that uses the order.
    static const char* const orders[5][2] = {
        {"TailNumber", "TailNumber DESC"},
        {"Type.Name,TailNumber", "Type.Name DESC,TailNumber ASC"},
        {"CostPerHour,CostPerFlight,TailNumber", "CostPerHour DESC,CostPerFlight DESC,TailNumber ASC"},
        {"Aircraft.Comment,TailNumber", "Aircraft.Comment DESC,TailNumber ASC"},
        {"HasLog,TailNumber", "HasLog DESC,TailNumber ASC"},
    };
    // Guards the array index; a new column id needs a new row in the table and a wider range here.
    if (id < 0 || id > 4)
        return false;
    orderBy = wxString::FromUTF8(orders[id][ascending ? 0 : 1]);
    return true;
}

CString CViewAircraft::GetCellText(int row, int column)
{
    if (row < 0 || row >= Aircraft()->GetCount())
        return CString();
    CAircraft* a = Aircraft()->GetAt(row);
    if (!a)
        return CString();
    const CSettings* settings = Document()->GetSettings();
    // Positions shift with the settings: with costs and aircraft log both off, position 2 is the
    // column with id 3. The switch therefore works on ids.
    switch (GetList()->GetColumnId(column))
    {
    case 0: return a->GetTailNumber();
    case 1:
    {
        CType* type = a->GetTypeId() >= 0 ? Document()->GetTypeData()->GetById(a->GetTypeId()) : nullptr;
        return type ? type->GetName() : CString();
    }
    case 2:
    {
        CString text = a->GetCostInputTypeText();
        // Input type 0 shows its text alone, without rates.
        if (a->GetCostInputType() == 0)
            return text;
        const CString currency = settings->GetCurrencySymbol();
        text << ", " << Amount(a->GetCostPerHour(), currency) << "/h";
        // A flight rate of 0 is left out, while the hourly rate is shown even when it is 0.
        if (a->GetCostPerFlight() > 0)
            text << ", " << Amount(a->GetCostPerFlight(), currency) << "/" << CTranslator::GetText(IDS_UNIT_FLIGHT);
        if (a->HasDiscount())
        {
            text << ", " << CTranslator::GetText(6295) << " "
                 << FormatMinutes(a->GetDiscountFrom(), settings->IsFlightTimeDecimal(), true)
                 << " h:" << Amount(a->GetDiscountCostPerHour(), currency) << "/h";
            if (!a->GetDiscountGroup().empty())
                text << " (" << a->GetDiscountGroup() << ")";
        }
        return text;
    }
    case 3: return a->GetComment();
    // The first match wins: an aircraft that has both a start date and an IMEI shows the date.
    case 4:
        if (!a->GetHasLog())
            return QvChosenText(IDS_VIEW_AIRCRAFT_LOG_NONE);
        if (a->HasAutoLogDate())
            return QvChosenText(IDS_VIEW_AIRCRAFT_LOG_AUTOMATIC_FROM) + " " + FormatDate(a->GetAutoLogDate());
        if (settings->IsModuleActive(kModuleGpsTracking) && !a->GetImei().empty())
            return CTranslator::GetText(6213) + " (" + a->GetImei() + ")";
        return QvChosenText(IDS_VIEW_AIRCRAFT_LOG_MANUAL);
    default: return CString();
    }
}

bool CViewAircraft::GetRowColor(int row, wxColour& colour)
{
    if (row < 0 || row >= Aircraft()->GetCount())
        return false;
    // Active aircraft answer false and leave the colour untouched.
    CAircraft* a = Aircraft()->GetAt(row);
    if (!a || a->GetIsActive())
        return false;
    colour = wxColour(0x80, 0x80, 0x80);
    return true;
}

bool CViewAircraft::GetReportParameter(const CString& name, bool& value) const
{
    // False means that the name is not known here; the overload for reports then asks the base
    // class.
    if (name.CmpNoCase("HasCost") != 0)
        return false;
    value = Document()->GetSettings()->IsCostActive();
    return true;
}

bool CViewAircraft::GetReportParameter(const wxString& name, QvReport::Value& value)
{
    bool flag = false;
    if (GetReportParameter(CString(name), flag))
    {
        value = QvReport::Value::Num(flag ? 1 : 0);
        return true;
    }
    return CQuillavenView::GetReportParameter(name, value);
}

CDbEntryBase* CViewAircraft::NewEntry(int)
{
    CAircraft* aircraft = nullptr;
    if (!QvEditors().aircraft || QvEditors().aircraft(this, Document(), &aircraft, CString()) != wxID_OK || !aircraft)
        return nullptr;
    // The aircraft-log view follows the notices of the aircraft and its log.
    CAircraftLogData* logs = Document()->GetAircraftLogData();
    // A new aircraft goes into the aircraft-log list only if it belongs there and no other
    // aircraft is shown.
    if (Document()->GetSettings()->IsModuleActive(kModuleAircraftLog) && aircraft->GetIsActive() &&
        aircraft->GetHasLog() && logs->GetAircraftId() < 0)
        logs->SetAircraft(aircraft->GetId());
    return aircraft;
}

CDbEntryBase* CViewAircraft::EditEntry(int row)
{
    CAircraft* aircraft = Aircraft()->GetAt(row);
    if (!aircraft || !QvEditors().aircraft)
        return nullptr;
    // The editor gets a pointer to this very object, so the old state has to be copied out before
    // it runs.
    const QvAircraftLogState before = QvAircraftLogState::Of(*aircraft);
    if (QvEditors().aircraft(this, Document(), &aircraft, CString()) != wxID_OK || !aircraft)
        return nullptr;
    if (Document()->GetSettings()->IsModuleActive(kModuleAircraftLog))
    {
        bool listedChanged = false;
        QvSyncAircraftLog(Document(), aircraft->GetId(), before, QvAircraftLogState::Of(*aircraft), listedChanged);
    }
    return aircraft;
}

bool CViewAircraft::CanDeleteEntry(int row)
{
    CAircraft* a = row >= 0 && row < Aircraft()->GetCount() ? Aircraft()->GetAt(row) : nullptr;
    if (!a)
        return false;
    // The aircraft log is checked also while the feature is off: the
    // logbook refuses to delete an aircraft that still has rows there.
    return !Exists(wxString::Format("SELECT 1 FROM Log WHERE AircraftId=%ld", a->GetId())) &&
           !Exists(wxString::Format("SELECT 1 FROM AircraftLog WHERE AircraftId=%ld", a->GetId()));
}

void CViewAircraft::DeleteEntry(int row)
{
    CAircraft* a = Aircraft()->GetAt(row);
    if (!a)
        return;
    // Read while the record still exists; after AskAndDelete succeeds the pointer must not be
    // used.
    const long id = a->GetId();
    const bool listable = a->GetIsActive() && a->GetHasLog();
    if (!AskAndDelete(row, QvReplace1(5559, a->GetTailNumber())))
        return;
    // The deleted aircraft is already gone from the table, so QvFirstLogAircraft cannot choose it
    // again.
    if (Document()->GetSettings()->IsModuleActive(kModuleAircraftLog) && listable)
    {
        CAircraftLogData* logs = Document()->GetAircraftLogData();
        if (logs->GetAircraftId() == id)
            logs->SetAircraft(QvFirstLogAircraft(Document()));
    }
}
