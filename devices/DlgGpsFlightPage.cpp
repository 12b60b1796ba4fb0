/*
 * Lists the wizard's flights in a grid and turns the ticked ones into log entries. OnSetActive
 * rebuilds the rows whenever the page is shown, and a row number is also the flight's index in the
 * wizard's list, which the other methods rely on. Ticks and picked block times go both into the
 * grid or the flight and into m_choices, from which the next rebuild restores them. StoreFlights
 * closes an open edit first, then walks the ticked rows and unticks what it has stored.
 */
#include "devices/DlgGpsFlightPage.h"

#include "core/text/Translator.h"
#include "devices/DeviceIds.h"
#include "devices/GpsFlightStore.h"
#include "model/AppAccess.h"
#include "model/Log.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "views/EditorHost.h"

#include <wx/grid.h>
#include <wx/sizer.h>

namespace {
// Seconds are dropped. The drop-down entries and the lookup in OnCellChanged both use this text,
// so the format may only change here, for both at once.
CString Hm(const COleDateTime& t) { return wxString::Format("%02i:%02i", t.GetHour(), t.GetMinute()); }

const wxColour Grey(128, 128, 128), Red(255, 0, 0), Blue(0, 0, 255);
} // namespace

CDlgGpsFlightPageFlights::CDlgGpsFlightPageFlights(IDlgGpsFlight* wizard)
    : CKxPropertyPage(IDD_GPSFLIGHT_FLIGHTS, false),
      m_wizard(wizard)
{
}

// Builds an empty grid; the rows, headers and column attributes come with OnSetActive. The other
// methods use the column numbers as literals, so a new or moved column has to be followed through
// all of them.
bool CDlgGpsFlightPageFlights::OnInitDialog()
{
    CKxPropertyPage::OnInitDialog();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_grid = new wxGrid(this, IDC_GPSFLIGHT_LIST);
    m_grid->CreateGrid(0, 9);
    m_grid->HideRowLabels();
    m_grid->DisableDragColSize();
    m_grid->DisableDragRowSize();
    m_grid->SetSelectionMode(wxGrid::wxGridSelectRows);
    sizer->Add(m_grid, 1, wxEXPAND | wxALL, 4);
    SetSizer(sizer);
    m_grid->Bind(wxEVT_GRID_CELL_CHANGED, [this](wxGridEvent& e) {
        OnCellChanged(e.GetRow(), e.GetCol());
        e.Skip();
    });
    // A click on the check box column ticks at once.
    m_grid->Bind(wxEVT_GRID_CELL_LEFT_CLICK, [this](wxGridEvent& e) {
        // Column 0 is read-only for the grid's editors, so this click is what toggles the tick.
        // Returning without Skip keeps the grid from also handling the click as a cell selection.
        if (e.GetCol() == 0)
        {
            SetTicked(e.GetRow(), !IsTicked(e.GetRow()));
            return;
        }
        e.Skip();
    });
    return true;
}

// Null for a row outside the list, which the callers use as their check. The list keeps ownership,
// so the pointer is good only while the flight stays in it.
CDeviceImportFlight* CDlgGpsFlightPageFlights::GetFlight(int row) const
{
    auto& flights = m_wizard->GetFlights();
    return row >= 0 && row < static_cast<int>(flights.size()) ? flights[static_cast<size_t>(row)].get() : nullptr;
}

// Without a document nothing counts as overlapping, so a flight with no recorded choice then
// starts ticked.
bool CDlgGpsFlightPageFlights::Overlaps(const CDeviceImportFlight& flight) const
{
    CQuillavenDoc* document = QvApp::GetDocument();
    return document && document->GetLogData()->HasOverlappingFlight(
                           nullptr, true, true, flight.GetOffBlockTime(), flight.GetTakeOffTime(),
                           flight.GetFlightMinutes(), flight.GetOffBlockTime(), flight.GetBlockMinutes(), -1, -1);
}

// The cell text itself is the tick: "1" for ticked, empty for not, the values that the grid's bool
// renderer draws.
bool CDlgGpsFlightPageFlights::IsTicked(int row) const { return m_grid->GetCellValue(row, 0) == "1"; }

// The times are compared as exact doubles. Two flights that agree in all three values share one
// choice.
CDlgGpsFlightPageFlights::FlightKey CDlgGpsFlightPageFlights::KeyOf(const CDeviceImportFlight& flight)
{
    return {flight.GetDate(), flight.GetTakeOffTime(), flight.GetLandingTime()};
}

// The row must have a flight, as the result of GetFlight is used unchecked. A new choice copies
// the tick shown, because its default is ticked: a flight that started unticked for an overlap and
// then gets another off-block time would otherwise come back ticked at the next showing.
CDlgGpsFlightPageFlights::Choice& CDlgGpsFlightPageFlights::ChoiceOf(int row)
{
    const auto [it, added] = m_choices.try_emplace(KeyOf(*GetFlight(row)));
    if (added)
        it->second.ticked = IsTicked(row);
    return it->second;
}

// Saving the value makes the grid send its cell-changed event, so OnCellChanged has put the pick
// into the flight before the caller goes on. The null check covers the time before OnInitDialog.
void CDlgGpsFlightPageFlights::CommitEdit()
{
    if (m_grid && m_grid->IsCellEditControlEnabled())
    {
        m_grid->SaveEditControlValue();
        m_grid->DisableCellEditControl();
    }
}

// The order matters: ChoiceOf needs a valid row, hence the check first, and UpdateColours reads
// the tick back from the cell, so the cell must be set before it.
void CDlgGpsFlightPageFlights::SetTicked(int row, bool ticked)
{
    if (!GetFlight(row))
        return;
    ChoiceOf(row).ticked = ticked;
    m_grid->SetCellValue(row, 0, ticked ? "1" : "");
    UpdateColours(row);
    m_grid->ForceRefresh();
}

// Grey for an unticked row comes first, then red for a ticked flight that overlaps, then blue for
// a block time with more than one candidate. The log is searched only for ticked rows, and column
// 0 is left out because it shows a check box.
void CDlgGpsFlightPageFlights::UpdateColours(int row)
{
    const CDeviceImportFlight* flight = GetFlight(row);
    if (!flight)
        return;
    const bool ticked = IsTicked(row);
    const bool overlaps = ticked && Overlaps(*flight);
    for (int column = 1; column < m_grid->GetNumberCols(); ++column)
    {
        wxColour colour = !ticked ? Grey : overlaps ? Red : m_grid->GetDefaultCellTextColour();
        // Candidate list 0 holds off-block times for column 2, list 1 on-block times for column 5.
        if (ticked && !overlaps && (column == 2 || column == 5))
        {
            const auto* candidates = flight->GetTimeCandidates(column == 2 ? 0 : 1);
            if (candidates && candidates->size() > 1)
                colour = Blue;
        }
        m_grid->SetCellTextColour(row, column, colour);
    }
}

bool CDlgGpsFlightPageFlights::OnSetActive()
{
    CQuillavenDoc* document = QvApp::GetDocument();
    // An open edit belongs to a row, so it is taken before the rows are deleted.
    CommitEdit();
    m_grid->Hide();
    if (m_grid->GetNumberRows() > 0)
        m_grid->DeleteRows(0, m_grid->GetNumberRows());
    // Columns: chosen, date, off-block, takeoff, landing, on-block, takeoff
    // field, landing field, landings; the short ones read alike in German
    // and English.
    const CString headers[] = {CString(),
                               CTranslator::GetText(IDS_DEV_DATE),
                               "Off",
                               "Start",
                               "Ldg.",
                               "On",
                               CTranslator::GetText(IDS_DEV_TAKEOFF_FIELD),
                               CTranslator::GetText(IDS_DEV_LANDING_FIELD),
                               "Ldgs."};
    for (int column = 0; column < 9; ++column)
    {
        m_grid->SetColLabelValue(column, headers[column]);
        auto* attr = new wxGridCellAttr;
        if (column == 0)
        {
            attr->SetRenderer(new wxGridCellBoolRenderer);
            attr->SetReadOnly(true);
        }
        else if (column != 2 && column != 5)
            attr->SetReadOnly(true);
        attr->SetAlignment(column == 1 || column == 6 || column == 7 ? wxALIGN_LEFT : wxALIGN_CENTRE, wxALIGN_CENTRE);
        // The grid takes over the attribute together with its renderer, so nothing is deleted
        // here.
        m_grid->SetColAttr(column, attr);
    }
    auto& flights = m_wizard->GetFlights();
    m_grid->AppendRows(static_cast<int>(flights.size()));
    for (int row = 0; row < static_cast<int>(flights.size()); ++row)
    {
        CDeviceImportFlight& f = *flights[static_cast<size_t>(row)];
        // A flight read again takes the block times the pilot picked, when
        // its track still offers them.
        const auto chosen = m_choices.find(KeyOf(f));
        if (chosen != m_choices.end())
            for (int list : {0, 1})
            {
                const bool picked = list == 0 ? chosen->second.offPicked : chosen->second.onPicked;
                const COleDateTime& time = list == 0 ? chosen->second.offBlock : chosen->second.onBlock;
                const auto* candidates = f.GetTimeCandidates(list);
                if (!picked || !candidates)
                    continue;
                // The full time is compared, not the hour and minute shown. Without a match the
                // flight keeps the block time it came with, and the break leaves only this search,
                // so the on-block time still gets its turn.
                for (const CGpsPos* p : *candidates)
                    if (p->GetTime() == time)
                    {
                        if (list == 0)
                            f.SetOffBlockTime(time);
                        else
                            f.SetOnBlockTime(time);
                        break;
                    }
            }
        m_grid->SetCellValue(row, 1, f.GetDate().Format(VAR_DATEVALUEONLY));
        m_grid->SetCellValue(row, 2, Hm(f.GetOffBlockTime()));
        m_grid->SetCellValue(row, 3, Hm(f.GetTakeOffTime()));
        m_grid->SetCellValue(row, 4, Hm(f.GetLandingTime()));
        m_grid->SetCellValue(row, 5, Hm(f.GetOnBlockTime()));
        // The airfield texts are looked up with the document; without one both cells stay empty.
        if (document)
        {
            m_grid->SetCellValue(row, 6, f.GetDepartureAirfield().GetDisplayText(document));
            m_grid->SetCellValue(row, 7, f.GetArrivalAirfield().GetDisplayText(document));
        }
        m_grid->SetCellValue(row, 8, wxString::Format("%d", f.GetLandings()));
        // The other block times the track offers, in a drop-down list.
        for (int column : {2, 5})
        {
            const auto* candidates = f.GetTimeCandidates(column == 2 ? 0 : 1);
            // With a single candidate or none there is nothing to pick, so the cell is locked
            // although its column is editable.
            if (candidates && candidates->size() > 1)
            {
                wxArrayString choices;
                for (const CGpsPos* p : *candidates)
                    choices.Add(Hm(p->GetTime()));
                m_grid->SetCellEditor(row, column, new wxGridCellChoiceEditor(choices));
            }
            else
                m_grid->SetReadOnly(row, column, true);
        }
        // Unless the pilot chose, a flight that overlaps an entry starts unticked.
        const bool ticked = chosen != m_choices.end() ? chosen->second.ticked : !Overlaps(f);
        // Written directly rather than through SetTicked, which would record a choice: a tick the
        // pilot has not touched is worked out afresh from the log at the next showing.
        m_grid->SetCellValue(row, 0, ticked ? "1" : "");
        UpdateColours(row);
    }
    m_grid->AutoSizeColumns(false);
    m_grid->Show();
    Layout();
    return CKxPropertyPage::OnSetActive();
}

// Turns the text picked in the drop-down back into a track time and stores it in the flight and in
// the choice. Edits outside the two block columns are ignored.
void CDlgGpsFlightPageFlights::OnCellChanged(int row, int column)
{
    CDeviceImportFlight* flight = GetFlight(row);
    if (!flight || (column != 2 && column != 5))
        return;
    const auto* candidates = flight->GetTimeCandidates(column == 2 ? 0 : 1);
    if (!candidates)
        return;
    const wxString chosen = m_grid->GetCellValue(row, column);
    // The first candidate whose hour and minute read like the cell is taken, with its full time.
    for (const CGpsPos* p : *candidates)
        if (Hm(p->GetTime()) == chosen)
        {
            Choice& choice = ChoiceOf(row);
            if (column == 2)
            {
                flight->SetOffBlockTime(p->GetTime());
                choice.offPicked = true;
                choice.offBlock = p->GetTime();
            }
            else
            {
                flight->SetOnBlockTime(p->GetTime());
                choice.onPicked = true;
                choice.onBlock = p->GetTime();
            }
            break;
        }
}

// Returns true when the ticked flights went through, or when there were no flights. With three
// ticked and the second editor cancelled, the first is stored and unticked, the other two stay
// ticked and the result is false; the next Finish carries on with the second.
bool CDlgGpsFlightPageFlights::StoreFlights()
{
    CQuillavenDoc* document = QvApp::GetDocument();
    auto& flights = m_wizard->GetFlights();
    if (!document || !QvEditors().logEntry)
        return false;
    // Must come before the loop, because the off-block time picked last is used for the template
    // and the new entry.
    CommitEdit();
    // The lists and the year list follow the stored flights once, at the end.
    CDbChangeBatch batch(document->GetChanges());
    bool result = true;
    bool anyTicked = false;
    for (int row = 0; row < static_cast<int>(flights.size()) && result; ++row)
    {
        if (!IsTicked(row))
            continue;
        anyTicked = true;
        CDeviceImportFlight* flight = flights[static_cast<size_t>(row)].get();
        // A negative number means that no template entry was found; the editor then gets a null
        // template.
        const long templateId = GpsFlightStore::FindTemplateEntryId(document, flight->GetOffBlockTime());
        CLog* templateEntry =
            templateId >= 0 ? static_cast<CLog*>(document->GetLogData()->GetById(templateId)) : nullptr;
        CLog* entry = nullptr;
        // The editor hands the stored entry back through the pointer, which is used only after OK.
        // Any other result ends the loop with this flight still ticked.
        result = QvEditors().logEntry(GetParent(), 0, document, &entry, templateEntry, flight) == wxID_OK;
        if (!result)
            break;
        // The entry is stored: a failed store of its rows is reported and
        // rolled back, and the flight is not offered again.
        if (!GpsFlightStore::StoreFlightData(document, entry, *flight, m_wizard->IsGpsDataWanted()))
            KxMessageBox(CTranslator::GetText(IDS_DEV_ALTITUDE_AND_GPS_DATA_OF), MB_OK | MB_ICONERROR);
        // This also records the untick in m_choices, so the flight stays unticked when the page is
        // rebuilt or the same track is read again.
        SetTicked(row, false);
    }
    m_grid->SetFocus();
    if (anyTicked || flights.empty())
        return result;
    KxMessageBox(CTranslator::GetText(IDS_DEV_PLEASE_SELECT_ONE_OR_MORE), MB_OK | MB_ICONINFORMATION);
    return false;
}
