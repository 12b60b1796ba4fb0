/*
 * Keeps an entry's instrument and night part and computes the night part from date, times and
 * airfields. A change in the shared entry reaches UpdateNightTime, which acts only if the snapshot
 * from CurrentNightBasis differs from the last one. It records the result, and ShowsComputedNight
 * later compares the page with that record to tell a computed night part from one the pilot has
 * changed. The IFR switch lives in the shared entry, the other values here; controls exist only
 * after OnInitDialog, and until then the values alone are kept.
 */
#include "editors/DlgLogPageFlight.h"

#include "core/aviation/KxSun.h"
#include "core/text/Translator.h"
#include "editors/DlgLog.h"
#include "editors/EditorIds.h"
#include "editors/LogEntryStore.h"
#include "model/EntryRules.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "ui/KxEdit.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CDlgLogPageFlight::CDlgLogPageFlight() : CKxPropertyPage(IDD_LOG_FLIGHT, false) {}

CDlgLog* CDlgLogPageFlight::Sheet() const { return static_cast<CDlgLog*>(GetSheet()); }

CLogEntryState& CDlgLogPageFlight::Entry() const { return Sheet()->Entry(); }

void CDlgLogPageFlight::ListenToEntry()
{
    Entry().Listen([this](const QvLogChange& change) {
        switch (change.field)
        {
        case QvLogField::IfrTime: SetIfrTime(change.value); break;
        case QvLogField::Date:
        case QvLogField::Airfields:
        case QvLogField::NightBasis:
        case QvLogField::Landings: UpdateNightTime(false); break;
        // While an entry is being opened the aircraft is merely filled in, so the night part must
        // not be taken back as if the pilot had chosen a simulator.
        case QvLogField::Aircraft:
            if (!change.opening)
                OnAircraftChanged();
            break;
        default: break;
        }
    });
}

// Clears the record of a computed night part, so the values handed in count as given and a change
// to a simulator leaves them alone.
void CDlgLogPageFlight::SetValues(bool ifr, int ifrTime, int ifrAct, int ifrSim, bool night, int nightTime,
                                  int nightLandings)
{
    Entry().ifr = ifr;
    m_ifrTime.SetMinutes(ifrTime);
    m_ifrAct.SetMinutes(ifrAct);
    m_ifrSim.SetMinutes(ifrSim);
    m_night = night;
    m_nightTime.SetMinutes(nightTime);
    m_nightLandings = nightLandings;
    m_computedNight = ComputedNight();
}

bool CDlgLogPageFlight::AreFieldsDecimal() const
{
    return m_ifrTime.IsDecimal() && m_ifrAct.IsDecimal() && m_ifrSim.IsDecimal() && m_nightTime.IsDecimal();
}

// Keeps the two partial times within the total: with 80 and 20 minutes entered, a new total of 60
// gives 60 and 20. A larger total does not raise them again. Entries without IFR are left at what
// they hold.
void CDlgLogPageFlight::SetIfrTime(int minutes)
{
    if (!Entry().ifr)
        return;
    m_ifrTime.SetMinutes(minutes);
    if (m_ifrAct.GetMinutes() > minutes)
        m_ifrAct.SetMinutes(minutes);
    if (m_ifrSim.GetMinutes() > minutes)
        m_ifrSim.SetMinutes(minutes);
    for (CKxTimeCtrl* ctrl : {&m_ifrTime, &m_ifrAct, &m_ifrSim})
        if (ctrl->HasWindow())
            ctrl->UpdateText();
}

// Gathers what the night part depends on into one comparable value. The airfields' coordinates are
// included besides their ids, so a corrected position of the same airfield also leads to a new
// computation. A missing airfield leaves the fields of its side as NightBasis sets them up.
CDlgLogPageFlight::NightBasis CDlgLogPageFlight::CurrentNightBasis() const
{
    const CLogEntryState& entry = Entry();
    const CLogTimes& t = entry.timing;
    const int logType = entry.GetDocument()->GetSettings()->GetLogType();
    const int flightField = t.flightTime.valid ? t.flightTime.minutes : 0;
    const int blockField = t.blockTime.valid ? t.blockTime.minutes : 0;
    NightBasis b;
    // Block time is the basis only if it is both entered and covered by block times, and if log
    // type 0 is set, no flight times are recorded, or the flight time is 0 in the field and by the
    // clock. With another log type, a flight time of 60 beside a block time of 75 thus makes the
    // 60 minutes count.
    b.blockBasis = t.block && blockField > 0 && t.GetBlockDuration() > 0 &&
                   (logType == 0 || !t.times || (flightField == 0 && t.GetFlightDuration() == 0));
    b.field = b.blockBasis ? blockField : flightField;
    b.duration = b.blockBasis ? t.GetBlockDuration() : t.GetFlightDuration();
    b.start = b.blockBasis ? t.offBlock.minutes : t.takeOff.minutes;
    if (const CAirfield* from = entry.from)
    {
        b.from = from->GetId();
        b.fromLat = from->GetLatitude();
        b.fromLon = from->GetLongitude();
    }
    if (const CAirfield* to = entry.to)
    {
        b.to = to->GetId();
        b.toLat = to->GetLatitude();
        b.toLon = to->GetLongitude();
    }
    b.date = static_cast<double>(entry.date.GetDatePart());
    b.landings = entry.landings;
    return b;
}

// Marks the present basis as dealt with, so that announcing it again computes nothing and the
// stored night part stays. Date, times, airfields and landings must be in the entry before the
// call; filling them afterwards would look like a change.
void CDlgLogPageFlight::KeepNightAsStored()
{
    m_nightBasis = CurrentNightBasis();
    m_nightBasisKnown = true;
}

namespace {
// The type category of flight simulators and training devices.
constexpr int QvSimulatorCategory = 8;
} // namespace

// An entry without an aircraft, or with one whose type is not found, counts as no simulator.
bool CDlgLogPageFlight::IsSimulatorEntry() const
{
    const CAircraft* aircraft = Entry().GetAircraft();
    const CType* type = aircraft ? Entry().GetDocument()->GetTypeData()->GetById(aircraft->GetTypeId()) : nullptr;
    return type && type->GetCategory() == QvSimulatorCategory;
}

// With force the night part is computed even on an unchanged basis, and the night box stays ticked
// if the result is 0 minutes. Without it, an unchanged basis returns early.
void CDlgLogPageFlight::UpdateNightTime(bool force)
{
    if (!Sheet())
        return;
    const NightBasis b = CurrentNightBasis();
    // Announced without a change of its basis (a field committed again
    // when the entry is checked): what the pilot typed since stays.
    if (!force && m_nightBasisKnown && b == m_nightBasis)
        return;
    m_nightBasis = b;
    m_nightBasisKnown = true;
    const CLogEntryState& entry = Entry();
    const CAirfield* from = entry.from;
    const CAirfield* to = entry.to;
    // Time in a flight simulator is no night flight time: an entry of the
    // simulator category keeps the night part the pilot gives it.
    const bool simulator = IsSimulatorEntry();
    // Needs both positions, an entered time and a duration by the clock. If one is missing, the
    // night minutes stay and only the night landings are adjusted.
    if (!simulator && from && to && from->HasPosition() && to->HasPosition() && b.field > 0 && b.duration > 0)
    {
        const COleDateTime date = entry.date.GetDatePart();
        // The start is in minutes since midnight: 1410 becomes 23:30. Adding the duration as a
        // time span carries over midnight, so 90 minutes later is 01:00 on the next day.
        const COleDateTime start(date.GetYear(), date.GetMonth(), date.GetDay(), b.start / 60, b.start % 60, 0);
        const COleDateTime end = start + COleDateTimeSpan(0, 0, b.duration, 0);
        bool landingAtNight = false;
        const int minutes = ::GetNightTime(from->GetLatitude(), from->GetLongitude(), start, to->GetLatitude(),
                                           to->GetLongitude(), end, b.field, landingAtNight);
        // Computed again over a computed night part, the landings before
        // the first computation are the ones to go back to.
        const int landingsBefore = ShowsComputedNight() ? m_computedNight.landingsBefore : m_nightLandings;
        // The values are overwritten only now, after ShowsComputedNight has compared the old ones.
        // Landings go all or none: with the arrival at night every landing of the entry counts as
        // a night landing, otherwise 0.
        m_night = minutes != 0 || landingAtNight || force;
        m_nightTime.SetMinutes(minutes);
        m_nightLandings = landingAtNight ? entry.landings : 0;
        m_computedNight = {true, m_night, m_nightTime.GetMinutes(), m_nightLandings, landingsBefore};
    }
    else
    {
        // Asked before the landings change, since the comparison may use them. The record then
        // takes the new number, or the page's own adjustment would pass for a change by the pilot.
        const bool computed = ShowsComputedNight();
        m_nightLandings = m_night ? entry.landings : 0;
        if (computed)
            m_computedNight.landings = m_nightLandings;
    }
    ShowNight();
}

// The controls go before the stored values where they exist. Landings that are no number count as
// changed by the pilot. Night box, minutes and landings must all match the record; typing the
// computed value again still counts as computed.
bool CDlgLogPageFlight::ShowsComputedNight() const
{
    if (!m_computedNight.known)
        return false;
    bool night = m_night;
    int landings = m_nightLandings;
    // What the pilot changed on the page and the page has not taken yet.
    if (m_nightBox)
        night = m_nightBox->GetValue();
    if (m_nightLandingsCtrl)
    {
        long typed = 0;
        if (!m_nightLandingsCtrl->GetValue().Strip(wxString::both).ToLong(&typed))
            return false;
        landings = static_cast<int>(typed);
    }
    return m_nightTime.IsValid() && night == m_computedNight.night &&
           m_nightTime.GetMinutes() == m_computedNight.minutes && landings == m_computedNight.landings;
}

// Acts only on a change to a simulator while the computed night part is untouched. The landings
// return to the number held before the first computation: 1 entered and then 3 computed goes back
// to 1. Clearing the record keeps a later change from undoing it twice.
void CDlgLogPageFlight::OnAircraftChanged()
{
    if (!IsSimulatorEntry() || !ShowsComputedNight())
        return;
    m_night = false;
    m_nightTime.SetMinutes(0);
    m_nightLandings = m_computedNight.landingsBefore;
    m_computedNight = ComputedNight();
    ShowNight();
}

// Setting the box and the landings from code sends no click or text event in wxWidgets, so
// OnNightClicked is not set off by this.
void CDlgLogPageFlight::ShowNight()
{
    if (!m_nightBox)
        return;
    m_nightBox->SetValue(m_night);
    m_nightTime.UpdateText();
    m_nightLandingsCtrl->ChangeValue(wxString::Format("%d", m_nightLandings));
    EnableNightControls();
}

bool CDlgLogPageFlight::OnInitDialog()
{
    const CSettings* settings = Sheet()->GetDocument()->GetSettings();
    auto* grid = new wxFlexGridSizer(2, 4, 6);
    m_ifrBox = new wxCheckBox(this, IDC_LOG_IFR, CTranslator::GetText(6176));
    grid->Add(m_ifrBox);
    grid->AddSpacer(0);
    const auto row = [&](int labelId, int textId, CKxTimeCtrl& ctrl, int id) {
        grid->Add(new wxStaticText(this, labelId, CTranslator::GetText(textId)), 0, wxALIGN_CENTER_VERTICAL);
        ctrl.SetDecimal(settings->IsFlightTimeDecimal());
        grid->Add(ctrl.Create(this, id));
    };
    row(1297, 6140, m_ifrTime, IDC_LOG_IFR_TIME);
    row(1298, 6269, m_ifrAct, IDC_LOG_IFR_ACT);
    row(1299, 6270, m_ifrSim, IDC_LOG_IFR_SIM);
    m_nightBox = new wxCheckBox(this, IDC_LOG_NIGHT, CTranslator::GetText(6177));
    grid->Add(m_nightBox);
    grid->AddSpacer(0);
    row(1289, 6141, m_nightTime, IDC_LOG_NIGHT_TIME);
    grid->Add(new wxStaticText(this, 1329, CTranslator::GetText(6131)), 0, wxALIGN_CENTER_VERTICAL);
    m_nightLandingsCtrl = new wxTextCtrl(this, IDC_LOG_NIGHT_LANDINGS);
    KxDigitsOnly(m_nightLandingsCtrl);
    grid->Add(m_nightLandingsCtrl);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(grid, 0, wxALL, 10);
    SetSizer(outer);
    // Without IFR the IFR group is hidden (the sizer closes the gap).
    if (!Sheet()->ShowsIfr())
        for (int id : {IDC_LOG_IFR, 1297, IDC_LOG_IFR_TIME, 1298, IDC_LOG_IFR_ACT, 1299, IDC_LOG_IFR_SIM})
            FindWindow(id)->Hide();
    m_ifrBox->Bind(wxEVT_CHECKBOX, &CDlgLogPageFlight::OnIfrClicked, this);
    m_nightBox->Bind(wxEVT_CHECKBOX, &CDlgLogPageFlight::OnNightClicked, this);
    DoDataExchange(false);
    return true;
}

bool CDlgLogPageFlight::OnSetActive()
{
    // An entry that already has a night part shows it even without the night rating in the
    // settings.
    const bool show = Sheet()->GetDocument()->GetSettings()->HasRatingNight() || m_night;
    for (int id : {IDC_LOG_NIGHT, 1289, IDC_LOG_NIGHT_TIME, 1329, IDC_LOG_NIGHT_LANDINGS})
        if (wxWindow* w = FindWindow(id))
            w->Show(show);
    Layout();
    return CKxPropertyPage::OnSetActive();
}

// Saving takes the two boxes and the night landings; the minutes stay in their inputs. The
// landings must be a number from 0 to 9999, so an empty field is refused. The boxes have already
// been taken over when that happens.
bool CDlgLogPageFlight::DoDataExchange(bool save)
{
    if (!m_ifrBox)
        return true;
    if (save)
    {
        Entry().ifr = m_ifrBox->GetValue();
        m_night = m_nightBox->GetValue();
        long landings = 0;
        if (!m_nightLandingsCtrl->GetValue().Strip(wxString::both).ToLong(&landings) || landings < 0 || landings > 9999)
        {
            // Named "Night Ldgs.", apart from the Times page's "Landings".
            KxCheckRange(m_nightLandingsCtrl, static_cast<int>(landings), 0, 9999, 6142);
            return false;
        }
        m_nightLandings = static_cast<int>(landings);
    }
    else
    {
        m_ifrBox->SetValue(Entry().ifr);
        for (CKxTimeCtrl* ctrl : {&m_ifrTime, &m_ifrAct, &m_ifrSim, &m_nightTime})
            ctrl->UpdateText();
        ShowNight();
        EnableIfrControls();
    }
    return true;
}

void CDlgLogPageFlight::EnableIfrControls()
{
    for (int id : {1297, 1298, 1299, IDC_LOG_IFR_TIME, IDC_LOG_IFR_ACT, IDC_LOG_IFR_SIM})
        if (wxWindow* w = FindWindow(id))
            w->Enable(Entry().ifr);
}

void CDlgLogPageFlight::EnableNightControls()
{
    for (int id : {1289, IDC_LOG_NIGHT_TIME, 1329, IDC_LOG_NIGHT_LANDINGS})
        if (wxWindow* w = FindWindow(id))
            w->Enable(m_night);
}

// Ticking proposes the whole flight time as IFR time and leaves the two partial times as they are.
// Unticking sets all three to 0, so no minutes remain behind the greyed fields.
void CDlgLogPageFlight::OnIfrClicked(wxCommandEvent&)
{
    Entry().ifr = m_ifrBox->GetValue();
    if (Entry().ifr)
        m_ifrTime.SetMinutes(std::max(0, Entry().GetFlightTimeMinutes()));
    else
        for (CKxTimeCtrl* ctrl : {&m_ifrTime, &m_ifrAct, &m_ifrSim})
            ctrl->SetMinutes(0);
    for (CKxTimeCtrl* ctrl : {&m_ifrTime, &m_ifrAct, &m_ifrSim})
        ctrl->UpdateText();
    EnableIfrControls();
}

void CDlgLogPageFlight::OnNightClicked(wxCommandEvent&)
{
    m_night = m_nightBox->GetValue();
    if (m_night)
    {
        // The whole flight time and all landings are set first as a fallback: if the night part
        // cannot be computed, a flight of 90 minutes keeps 90 night minutes. The forced update
        // must follow, as it replaces them with the computed values. The record it leaves is
        // cleared at the end, so a simulator chosen later does not take the night part away.
        m_nightTime.SetMinutes(std::max(0, Entry().GetFlightTimeMinutes()));
        m_nightLandings = Entry().landings;
        UpdateNightTime(true);
    }
    else
    {
        m_nightTime.SetMinutes(0);
        m_nightLandings = 0;
    }
    // The night part is the pilot's now.
    m_computedNight = ComputedNight();
    ShowNight();
}

bool CDlgLogPageFlight::Fail(int control, const CString& text)
{
    KxMessageBox(text, MB_OK | MB_ICONWARNING);
    if (wxWindow* window = FindWindow(control))
        window->SetFocus();
    return false;
}

// Readability comes first, because the shared rules work on the minutes of these fields. IFR times
// are tested only with IFR on, the night time only with night on. The night box and landings are
// the stored ones, so DoDataExchange(true) has to run before this check.
bool CDlgLogPageFlight::Validate()
{
    const auto withName = [](int textId, int nameId) {
        CString text = CTranslator::GetText(textId);
        text.Replace("%1", CTranslator::GetText(nameId));
        return text;
    };
    if (Entry().ifr && !m_ifrTime.IsValid())
        return Fail(IDC_LOG_IFR_TIME, withName(IDS_FIELD_INVALID, 6140));
    if (Entry().ifr && !m_ifrAct.IsValid())
        return Fail(IDC_LOG_IFR_ACT, withName(IDS_FIELD_INVALID, 6269));
    if (Entry().ifr && !m_ifrSim.IsValid())
        return Fail(IDC_LOG_IFR_SIM, withName(IDS_FIELD_INVALID, 6270));
    if (m_night && !m_nightTime.IsValid())
        return Fail(IDC_LOG_NIGHT_TIME, withName(IDS_FIELD_INVALID, 6141));
    // The entry rules the import shares.
    const CLogEntryState& entry = Entry();
    QvLogRuleValues rule;
    rule.logType = entry.GetDocument()->GetSettings()->GetLogType();
    rule.block = entry.timing.block;
    rule.blockDuration = entry.timing.GetBlockDuration();
    rule.flightTime = entry.GetFlightTimeMinutes();
    rule.landings = entry.landings;
    rule.ifr = entry.ifr;
    rule.ifrTime = m_ifrTime.GetMinutes();
    rule.ifrAct = m_ifrAct.GetMinutes();
    rule.ifrSim = m_ifrSim.GetMinutes();
    rule.night = m_night;
    rule.nightTime = m_nightTime.GetMinutes();
    rule.nightLandings = m_nightLandings;
    // The shared rules know fields, not controls, so each failure is matched to the control that
    // gets the focus. A field without a case of its own leads to the IFR time.
    if (const QvRuleFailure failure = QvCheckLogFlight(rule))
    {
        switch (failure.field)
        {
        case QvRuleField::IfrAct: return Fail(IDC_LOG_IFR_ACT, failure.text);
        case QvRuleField::IfrSim: return Fail(IDC_LOG_IFR_SIM, failure.text);
        case QvRuleField::Night: return Fail(IDC_LOG_NIGHT_TIME, failure.text);
        case QvRuleField::NightLandings: return Fail(IDC_LOG_NIGHT_LANDINGS, failure.text);
        default: return Fail(IDC_LOG_IFR_TIME, failure.text);
        }
    }
    return true;
}
