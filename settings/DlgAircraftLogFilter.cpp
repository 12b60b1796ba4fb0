/*
 * Edits the criteria of an aircraft-log filter on a sheet with one page. The sheet's constructor
 * turns the filter's ids into names and leaves them in the page's public fields. The page copies
 * those fields into its controls when it is initialised, and DoDataExchange(true) copies them
 * back. Finishing turns the names into ids again and writes everything to the filter. The fields
 * must therefore be filled before the page is initialised, and read back from the controls before
 * StoreCriteria uses them.
 */
#include "settings/DlgAircraftLogFilter.h"

#include "core/db/KxDb.h"
#include "model/AircraftLogFilter.h"
#include "model/LogCommon.h"
#include "model/EntryRules.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "settings/PageControls.h"
#include "settings/SettingsCommon.h"
#include "settings/SettingsIds.h"
#include "ui/KxEdit.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

using namespace QvSet;

namespace {
} // namespace

// No controls exist yet at this point. They are made in OnInitDialog, which gives the sheet time
// to fill the public fields first.
CDlgAircraftLogFilterPageFlight::CDlgAircraftLogFilterPageFlight(CQuillavenDoc* doc)
    : CKxPropertyPage(IDD_AIRCRAFTLOGFILTER_FLIGHT, false),
      Document(doc),
      m_dates({1809, IDC_ALF_DATEFROM, IDC_ALF_TIMEFROM, 1812, IDC_ALF_DATETO, IDC_ALF_TIMETO}),
      m_from(doc, IDC_ALF_AIRFIELD_FROM, IDC_ALF_AIRFIELD_FROM_CODE),
      m_to(doc, IDC_ALF_AIRFIELD_TO, IDC_ALF_AIRFIELD_TO_CODE)
{
}

// Creates the controls first and loads them afterwards, because DoDataExchange does nothing until
// the date choice can be found by its id.
bool CDlgAircraftLogFilterPageFlight::OnInitDialog()
{
    CKxPropertyPage::OnInitDialog();
    // SQL's MIN over an empty table is NULL, so an empty log has no earliest take-off. The query
    // runs once here, and UpdateDates reuses the result at each change of the date choice.
    EarliestTakeOff = QueryDate(Document->GetConnection(), "SELECT MIN(TakeOffTime) FROM AircraftLog");
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* select = QvUi::Choice(this, IDC_ALF_DATESELECT);
    // Each row carries its DateSelect code as data because the codes skip 1: the second row is
    // code 2, not 1. Code that reads the choice must use SelectedData, not the row number.
    QvUi::AppendData(select, 0, T(6148));
    QvUi::AppendData(select, 2, T(6246));
    QvUi::AppendData(select, 3, T(6247));
    QvUi::AppendData(select, 4, T(6299));
    row->Add(QvUi::Label(this, 1807, T(6018)), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    row->Add(select, 1, wxALL, 3);
    top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 7);
    auto* dates = new wxBoxSizer(wxVERTICAL);
    m_dates.Create(this, dates);
    top->Add(dates, 0, wxLEFT | wxRIGHT, 7);
    auto* grid = new wxFlexGridSizer(3, wxSize(4, 4));
    grid->AddGrowableCol(1);
    auto* pilot = QvUi::Combo(this, IDC_ALF_PILOT, CrewList(Document));
    pilot->SetMaxLength(255);
    QvUi::Row(grid, QvUi::Label(this, 1823, T(6117)), pilot);
    // The query leaves out null and empty comments, which would otherwise add blank suggestions.
    auto* comment =
        QvUi::Combo(this, IDC_ALF_COMMENT,
                    BuildCommentList(Document->GetConnection(),
                                     "SELECT Comment FROM AircraftLog WHERE Comment IS NOT NULL AND Comment<>''"),
                    true);
    comment->SetMaxLength(255);
    QvUi::Row(grid, QvUi::Label(this, 1815, T(6102)), comment);
    m_from.Create(this);
    m_to.Create(this);
    QvUi::Row(grid, QvUi::Label(this, 1817, T(6129)), m_from.GetEdit(), m_from.GetLabel());
    QvUi::Row(grid, QvUi::Label(this, 1820, T(6130)), m_to.GetEdit(), m_to.GetLabel());
    top->Add(grid, 0, wxEXPAND | wxALL, 7);
    SetSizer(top);
    // Setting a wxChoice from code sends no wxEVT_CHOICE, so loading the page does not run this
    // handler. That is why the date steps are called directly below.
    select->Bind(wxEVT_CHOICE, [this, select](wxCommandEvent&) { OnDateSelectChanged(QvUi::SelectedData(select, 0)); });
    DoDataExchange(false);
    UpdateDates();
    m_dates.Update(DateSelect);
    // DoDataExchange(false) shows the dates but not the times, so the times need this call of
    // their own.
    m_dates.ShowTimes(TimeFrom, TimeTo);
    // Resolving comes last because both airfield fields get their text in DoDataExchange.
    m_from.Resolve();
    m_to.Resolve();
    return true;
}

// Choosing 4 starts from the whole of today in UTC, replacing the dates and times held before. The
// other codes leave the times alone.
void CDlgAircraftLogFilterPageFlight::OnDateSelectChanged(int dateSelect)
{
    DateSelect = dateSelect;
    if (dateSelect == 4)
    {
        DateFrom = DateTo = TodayUtc();
        TimeFrom = 0;
        // Minutes since midnight: 23 * 60 + 59 = 1439, so the default range runs from 00:00 to
        // 23:59.
        TimeTo = 1439;
        m_dates.ShowDates(DateFrom, DateTo);
        m_dates.ShowTimes(TimeFrom, TimeTo);
    }
    UpdateDates();
    m_dates.Update(DateSelect);
    // The times' row makes the sheet taller rather than squeezing a row away.
    if (CKxPropertySheet* sheet = GetSheet())
        sheet->GrowToFit();
}

// Needs DateSelect and EarliestTakeOff to be set already. It shows dates only; both callers follow
// it with m_dates.Update.
void CDlgAircraftLogFilterPageFlight::UpdateDates()
{
    QvFilterDatesFor(DateSelect, 0, 0, EarliestTakeOff, DateFrom, DateTo);
    m_dates.ShowDates(DateFrom, DateTo);
}

bool CDlgAircraftLogFilterPageFlight::DoDataExchange(bool save)
{
    // Without the choice the controls have not been built. The fields then keep what the sheet put
    // there, and the exchange still counts as successful.
    auto* select = dynamic_cast<wxChoice*>(FindWindow(IDC_ALF_DATESELECT));
    if (!select)
        return true;
    if (save)
    {
        DateSelect = QvUi::SelectedData(select, 0);
        DateFrom = m_dates.GetFrom();
        DateTo = m_dates.GetTo();
        // A negative minute count marks a time that Validate refuses when DateSelect is 4.
        TimeFrom = m_dates.GetFromMinutes();
        TimeTo = m_dates.GetToMinutes();
        PilotText = QvUi::GetText(this, IDC_ALF_PILOT);
        Comment = QvUi::GetText(this, IDC_ALF_COMMENT);
        AirfieldFrom = m_from.GetText();
        AirfieldTo = m_to.GetText();
    }
    else
    {
        QvUi::SelectData(select, DateSelect);
        m_dates.ShowDates(DateFrom, DateTo);
        QvUi::SetText(this, IDC_ALF_PILOT, PilotText);
        QvUi::SetText(this, IDC_ALF_COMMENT, Comment);
        m_from.SetText(AirfieldFrom);
        m_to.SetText(AirfieldTo);
    }
    return true;
}

// Checks the date entries, then the text lengths, then the order of the dates and last the times,
// stopping at the first problem. The later tests read the fields, so DoDataExchange(true) has to
// come before.
bool CDlgAircraftLogFilterPageFlight::Validate()
{
    if (!QvUi::CheckDate(this, IDC_ALF_DATEFROM, m_dates.FromLabelText()) ||
        !QvUi::CheckDate(this, IDC_ALF_DATETO, CFilterDates::ToLabelText))
        return false;
    if (!CheckText(IDC_ALF_PILOT, PilotText, 255, true, CString(), 6117) ||
        !CheckText(IDC_ALF_COMMENT, Comment, 255, true, CString(), 6102) ||
        !CheckText(IDC_ALF_AIRFIELD_FROM, AirfieldFrom, 50, true, CString(), 6129) ||
        !CheckText(IDC_ALF_AIRFIELD_TO, AirfieldTo, 50, true, CString(), 6130))
        return false;
    // Both dates are rebuilt at midnight so that only the days count. A range from 12 March 10:00
    // to 12 March 00:00 passes as a single day, where a plain comparison would refuse it.
    if ((DateSelect == 2 || DateSelect == 4) && DateFrom.GetStatus() == COleDateTime::valid &&
        DateTo.GetStatus() == COleDateTime::valid &&
        COleDateTime(DateTo.GetYear(), DateTo.GetMonth(), DateTo.GetDay(), 0, 0, 0) <
            COleDateTime(DateFrom.GetYear(), DateFrom.GetMonth(), DateFrom.GetDay(), 0, 0, 0))
    {
        QvUi::Focus(this, IDC_ALF_DATETO);
        KxMessageBox(T(5600), MB_OK);
        return false;
    }
    if (DateSelect == 4 && (TimeFrom < 0 || TimeTo < 0))
    {
        // When both times are bad, the start is reported first.
        const bool from = TimeFrom < 0;
        QvUi::Focus(this, from ? IDC_ALF_TIMEFROM : IDC_ALF_TIMETO);
        KxMessageBox(QvNamedText(from ? CFilterDates::FromTimesLabelText : CFilterDates::ToLabelText, 5603), MB_OK);
        return false;
    }
    return true;
}

CDlgAircraftLogFilter::CDlgAircraftLogFilter(wxWindow* parent, CQuillavenDoc* doc, CAircraftLogFilter* filter,
                                             bool isNew)
    : CFilterSheet(parent, doc, filter, isNew),
      m_document(doc),
      m_filter(filter)
{
    m_page = new CDlgAircraftLogFilterPageFlight(doc);
    AddPage(m_page, T(6319), T(5020));
    SetFirstFinishPage(0);
    m_page->DateSelect = filter->GetDateSelect();
    m_page->DateFrom = filter->GetDateFrom();
    m_page->DateTo = filter->GetDateTo();
    // Only code 4 keeps a time of day inside the stored dates. It is split off as minutes, so
    // 13:45 becomes 825; with the other codes the times start at 0.
    m_page->TimeFrom = filter->GetDateSelect() == 4 ? MinutesOfDay(filter->GetDateFrom()) : 0;
    m_page->TimeTo = filter->GetDateSelect() == 4 ? MinutesOfDay(filter->GetDateTo()) : 0;
    m_page->PilotText = PersonName(doc, filter->GetPilotId());
    m_page->Comment = filter->GetComment();
    m_page->AirfieldFrom = AirfieldName(doc, filter->GetAirfieldFromId());
    m_page->AirfieldTo = AirfieldName(doc, filter->GetAirfieldToId());
}

bool CDlgAircraftLogFilter::StoreCriteria()
{
    const CDlgAircraftLogFilterPageFlight& p = *m_page;
    COleDateTime from = p.DateFrom;
    COleDateTime to = p.DateTo;
    if (p.DateSelect == 4)
    {
        // Puts the minutes back into the dates: 825 / 60 = 13 and 825 % 60 = 45 give 13:45.
        from = QvLog::AtTime(from, p.TimeFrom / 60, p.TimeFrom % 60);
        to = QvLog::AtTime(to, p.TimeTo / 60, p.TimeTo % 60);
    }
    m_filter->SetValues(p.DateSelect, from, to, PersonIdByName(m_document, p.PilotText, QvIsNoRestriction(p.PilotText)),
                        p.Comment, AirfieldIdByName(m_document, p.AirfieldFrom),
                        AirfieldIdByName(m_document, p.AirfieldTo));
    return m_filter->IsActive();
}

// The criteria must be in the filter before EndIfActive runs, so the result of StoreCriteria is
// not needed here.
void CDlgAircraftLogFilter::OnFinish()
{
    StoreCriteria();
    EndIfActive();
}
