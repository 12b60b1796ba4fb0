/*
 * Edits the times, the landings and the counter readings of a flight entry. Times and landings
 * live in the shared entry and the controls mirror them, while the readings live in this page's
 * inputs and only their difference and validity are copied to the entry. Leaving a changed time
 * field copies the fields to the entry, has CLogTimes complete the others and writes the result
 * back; the table m_fields drives these copies. The counter mode chooses the inputs and must be
 * set before OnInitDialog builds them. When saving, DoDataExchange(true) has to run before
 * Validate, which judges the entry's times and landings.
 */
#include "editors/DlgLogPageTimes.h"

#include "core/text/Translator.h"
#include "editors/DlgLog.h"
#include "editors/EditorIds.h"
#include "model/EntryRules.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "ui/KxEvents.h"
#include "ui/KxEdit.h"

#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Ties each time in the entry to its control and id. OnInitDialog hands out pointers to the
// elements, so the vector must not grow or be rebuilt after that.
CDlgLogPageTimes::CDlgLogPageTimes() : CKxPropertyPage(IDD_LOG_TIMES, false)
{
    m_fields = {{IDC_LOG_OFFBLOCK, &CLogTimes::offBlock, &m_offBlockCtrl},
                {IDC_LOG_TAKEOFF, &CLogTimes::takeOff, &m_takeOffCtrl},
                {IDC_LOG_LANDING, &CLogTimes::landing, &m_landingCtrl},
                {IDC_LOG_ONBLOCK, &CLogTimes::onBlock, &m_onBlockCtrl},
                {IDC_LOG_FLIGHTTIME, &CLogTimes::flightTime, &m_flightTimeCtrl},
                {IDC_LOG_BLOCKTIME, &CLogTimes::blockTime, &m_blockTimeCtrl}};
}

CDlgLog* CDlgLogPageTimes::Sheet() const { return static_cast<CDlgLog*>(GetSheet()); }

CLogEntryState& CDlgLogPageTimes::Entry() const { return Sheet()->Entry(); }

// Existing entries keep their readings when the aircraft changes, and so does a new one while the
// change is marked as opening.
void CDlgLogPageTimes::ListenToEntry()
{
    Entry().Listen([this](const QvLogChange& change) {
        // A new entry's counter starts where the aircraft's last one ended.
        if (change.field == QvLogField::Aircraft && !change.opening && Sheet()->IsNew())
            Sheet()->PresetCounterStart(change.value);
    });
}

// The entry holds copies, so this has to follow a change of an input, and has to come before
// QvLogField::Counter is announced.
void CDlgLogPageTimes::PublishCounters()
{
    Entry().counterDifference = GetCounterDifference();
    Entry().countersValid = AreCountersValid();
}

// The unit depends on the mode: one and a half hours is 90 (minutes) in mode 3 but 150
// (hundredths) in mode 1. SetCounterStart publishes while the old end reading is still in place;
// the second PublishCounters brings the entry in line with both. Listeners are not told by this
// method itself.
void CDlgLogPageTimes::SetCounter(int from, int to)
{
    SetCounterStart(from);
    if (Entry().counterMode >= 3)
        m_counterToHm.SetMinutes(to);
    else
        m_counterTo.SetValue(to);
    PublishCounters();
}

void CDlgLogPageTimes::SetCounterStart(int from)
{
    if (Entry().counterMode >= 3)
        m_counterFromHm.SetMinutes(from);
    else
        m_counterFrom.SetValue(from);
    PublishCounters();
}

// Only the end reading decides, because modes 2 and 4 show no start field. An end of 0 counts as
// no reading, and mode 0 has none.
bool CDlgLogPageTimes::HasCounter() const
{
    if (Entry().counterMode == 1 || Entry().counterMode == 2)
        return m_counterTo.GetValue() > 0;
    if (Entry().counterMode == 3 || Entry().counterMode == 4)
        return m_counterToHm.GetMinutes() > 0;
    return false;
}

// The result is in hundredths of an hour in both modes. In mode 3, 90 minutes give 90 * 100 / 60 =
// 150 and 50 minutes give 83, as the division drops the rest.
int CDlgLogPageTimes::GetCounterFrom() const
{
    if (Entry().counterMode == 1)
        return m_counterFrom.GetValue();
    if (Entry().counterMode == 3)
        return m_counterFromHm.GetMinutes() * 100 / 60;
    return 0;
}

int CDlgLogPageTimes::GetCounterTo() const
{
    if (Entry().counterMode == 1 || Entry().counterMode == 2)
        return m_counterTo.GetValue();
    if (Entry().counterMode == 3 || Entry().counterMode == 4)
        return m_counterToHm.GetMinutes() * 100 / 60;
    return 0;
}

// Subtracts before converting, so that rounding happens once: from 0:10 to 0:50 is 40 minutes,
// hence 66, whereas the converted readings 16 and 83 lie 67 apart. The result is negative when the
// end is below the start.
int CDlgLogPageTimes::GetCounterDifference() const
{
    if (Entry().counterMode == 1 || Entry().counterMode == 2)
        return m_counterTo.GetValue() - m_counterFrom.GetValue();
    if (Entry().counterMode == 3 || Entry().counterMode == 4)
        return (m_counterToHm.GetMinutes() - m_counterFromHm.GetMinutes()) * 100 / 60;
    return 0;
}

// Asks all four inputs whatever the mode, unlike Validate, which tests those the mode shows.
bool CDlgLogPageTimes::AreCountersValid() const
{
    return m_counterFrom.IsValid() && m_counterTo.IsValid() && m_counterFromHm.IsValid() && m_counterToHm.IsValid();
}

// A time that is not valid is not passed on, so its control keeps the minutes it had.
void CDlgLogPageTimes::SyncToControls()
{
    for (Field& f : m_fields)
    {
        const QvTime& value = Entry().timing.*(f.value);
        if (value.valid)
            f.ctrl->SetMinutes(value.minutes);
        if (f.ctrl->HasWindow())
            f.ctrl->UpdateText();
    }
}

bool CDlgLogPageTimes::OnInitDialog()
{
    const CSettings* settings = Sheet()->GetDocument()->GetSettings();
    const bool summary = Sheet()->IsSummary();
    // The totals of a summary may exceed the 23 hours the inputs are built with; the times of day
    // keep that limit.
    if (summary)
    {
        m_flightTimeCtrl.SetMaxHours(999);
        m_blockTimeCtrl.SetMaxHours(999);
    }
    m_flightTimeCtrl.SetDecimal(settings->IsFlightTimeDecimal());
    auto* grid = new wxFlexGridSizer(3, 4, 6);
    // A row is created even if it is hidden, so all controls in m_fields have a window. The ids
    // are set after the call, and Fail finds the controls by them.
    const auto row = [&](int labelId, int textId, const CString& unit, CKxTextInput* input, bool show) {
        auto* label = new wxStaticText(this, labelId, CTranslator::GetText(textId));
        wxTextCtrl* ctrl = input->Create(this, textId == 0 ? wxID_ANY : wxID_ANY);
        auto* after = new wxStaticText(this, wxID_ANY, unit);
        grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(ctrl, 0);
        grid->Add(after, 0, wxALIGN_CENTER_VERTICAL);
        label->Show(show);
        ctrl->Show(show);
        after->Show(show);
        return ctrl;
    };
    const bool times = Entry().timing.times;
    const bool block = Entry().timing.block;
    wxTextCtrl* c;
    c = row(1320, 6135, "UTC", &m_offBlockCtrl, block);
    c->SetId(IDC_LOG_OFFBLOCK);
    c = row(1317, 6133, "UTC", &m_takeOffCtrl, times);
    c->SetId(IDC_LOG_TAKEOFF);
    c = row(1316, 6134, "UTC", &m_landingCtrl, times);
    c->SetId(IDC_LOG_LANDING);
    c = row(1321, 6136, "UTC", &m_onBlockCtrl, block);
    c->SetId(IDC_LOG_ONBLOCK);
    c = row(1304, 6109, settings->GetFlightTimeInputType() == 1 ? CString() : CString("h:min"), &m_flightTimeCtrl,
            true);
    c->SetId(IDC_LOG_FLIGHTTIME);
    c = row(1322, 6110, "h:min", &m_blockTimeCtrl, block);
    c->SetId(IDC_LOG_BLOCKTIME);
    // Block time is for display only, and OnTimeLeft has no completion for it.
    c->Enable(false);
    grid->Add(new wxStaticText(this, 1314, CTranslator::GetText(6131)), 0, wxALIGN_CENTER_VERTICAL);
    m_landingsCtrl = new wxTextCtrl(this, IDC_LOG_LANDINGS, wxString::Format("%d", Entry().landings));
    KxDigitsOnly(m_landingsCtrl);
    grid->Add(m_landingsCtrl);
    grid->AddSpacer(0);
    // Counter readings by the counter mode.
    const int mode = Entry().counterMode;
    auto* counterLabel = new wxStaticText(this, 1399, CTranslator::GetText(mode == 2 || mode == 4 ? 6202 : 6171));
    auto* counters = new wxBoxSizer(wxHORIZONTAL);
    // From mode 3 on the h:min pair gets the windows, below that the decimal pair, also in mode 0,
    // where it is hidden. Modes 2 and 4 show the end reading alone.
    wxTextCtrl* from = mode >= 3 ? m_counterFromHm.Create(this, IDC_LOG_COUNTER_FROM_HM)
                                 : m_counterFrom.Create(this, IDC_LOG_COUNTER_FROM);
    wxTextCtrl* to =
        mode >= 3 ? m_counterToHm.Create(this, IDC_LOG_COUNTER_TO_HM) : m_counterTo.Create(this, IDC_LOG_COUNTER_TO);
    auto* dash = new wxStaticText(this, 1410, "-");
    counters->Add(from);
    counters->Add(dash, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
    counters->Add(to);
    grid->Add(counterLabel, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(counters);
    grid->AddSpacer(0);
    counterLabel->Show(mode != 0);
    from->Show(mode == 1 || mode == 3);
    dash->Show(mode == 1 || mode == 3);
    to->Show(mode != 0);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(grid, 0, wxALL, 10);
    SetSizer(outer);
    SyncToControls();
    // The handler keeps the address of the element in m_fields, not a copy of it.
    for (Field& f : m_fields)
        f.ctrl->SetLeftHandler([this, field = &f](bool modified, int old) { OnTimeLeft(*field, modified, old); });
    m_landingsCtrl->Bind(wxEVT_KILL_FOCUS, &CDlgLogPageTimes::OnLandingsKillFocus, this);
    for (wxTextCtrl* counter : {from, to})
        counter->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
            event.Skip();
            // Deferred until the text event has been dealt with, so the inputs are read in their
            // new state. Publishing comes first, because listeners take the difference from the
            // entry.
            CallAfter([this] {
                PublishCounters();
                Entry().Changed(QvLogField::Counter);
            });
        });
    // Receives the command that OnSetActive posts.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_takeOffCtrl.GetCtrl()->SetFocus(); }, ID_LOG_FOCUS_TAKEOFF);
    return true;
}

bool CDlgLogPageTimes::OnSetActive()
{
    // Posted instead of set directly, so that the focus moves after the page has finished becoming
    // active.
    if (Entry().timing.times && Entry().timing.block && Entry().timing.presetType == 1 && m_takeOffCtrl.HasWindow())
        KxPostCommand(this, ID_LOG_FOCUS_TAKEOFF, this);
    return CKxPropertyPage::OnSetActive();
}

void CDlgLogPageTimes::OnTimeLeft(Field& field, bool modified, int old)
{
    // The completion runs at once, before the next field takes the keys: it
    // then selects the completed text, and keys that already wait replace
    // it instead of being overwritten by it.
    if (!modified || !field.ctrl->IsValid() || IsBeingDeleted())
        return;
    // All fields are copied, not just the one left, because the completion works on the entry's
    // times. One that cannot be read is marked invalid there but keeps its last minutes.
    for (Field& f : m_fields)
    {
        QvTime& value = Entry().timing.*(f.value);
        value.valid = f.ctrl->IsValid();
        if (value.valid)
            value.minutes = f.ctrl->GetMinutes();
    }
    // Take-off, landing and off-block also hand over the value they had before the change; the
    // other two complete from the current times alone.
    switch (field.id)
    {
    case IDC_LOG_TAKEOFF: Entry().timing.TakeOffChanged(old); break;
    case IDC_LOG_LANDING: Entry().timing.LandingChanged(old); break;
    case IDC_LOG_OFFBLOCK: Entry().timing.OffBlockChanged(old); break;
    case IDC_LOG_ONBLOCK: Entry().timing.OnBlockChanged(); break;
    case IDC_LOG_FLIGHTTIME: Entry().timing.FlightTimeChanged(); break;
    default: break;
    }
    SyncToControls();
}

// Text that is not a number is left for DoDataExchange to refuse, and the range is checked there
// too. The count is stored before it is announced, so listeners read the new one, and leaving the
// field unchanged announces nothing.
void CDlgLogPageTimes::OnLandingsKillFocus(wxFocusEvent& event)
{
    event.Skip();
    long landings = 0;
    if (m_landingsCtrl->GetValue().Strip(wxString::both).ToLong(&landings) && landings != Entry().landings)
    {
        Entry().landings = static_cast<int>(landings);
        Entry().Changed(QvLogField::Landings);
    }
}

// Without controls there is nothing to copy and the entry stays as it is. The times are stored
// before the landings are checked, so they are in the entry even when this returns false.
bool CDlgLogPageTimes::DoDataExchange(bool save)
{
    if (!m_landingsCtrl)
        return true;
    if (save)
    {
        for (Field& f : m_fields)
        {
            QvTime& value = Entry().timing.*(f.value);
            value.valid = f.ctrl->IsValid();
            if (value.valid)
                value.minutes = f.ctrl->GetMinutes();
        }
        long landings = 0;
        if (!m_landingsCtrl->GetValue().Strip(wxString::both).ToLong(&landings) || landings < 0 ||
            landings > QvMaxLandings)
        {
            // The number passed is chosen to lie outside the range, so that KxCheckRange refuses
            // it: "-3" is passed as -1, and text such as "x" as QvMaxLandings + 1, although no
            // number was read.
            KxCheckRange(m_landingsCtrl, landings < 0 ? -1 : QvMaxLandings + 1, 0, QvMaxLandings, 6131);
            return false;
        }
        Entry().landings = static_cast<int>(landings);
    }
    else
    {
        SyncToControls();
        m_landingsCtrl->ChangeValue(wxString::Format("%d", Entry().landings));
    }
    return true;
}

// The result is false in any case, so Validate can return the call directly. The focus is set
// after the message has been closed.
bool CDlgLogPageTimes::Fail(int control, const CString& text)
{
    KxMessageBox(text, MB_OK | MB_ICONWARNING);
    if (wxWindow* window = FindWindow(control))
        window->SetFocus();
    return false;
}

// Tests the fields from top to bottom and stops at the first failure. Times and readings that the
// entry's settings hide are passed over, while the flight time is always required.
bool CDlgLogPageTimes::Validate()
{
    const CLogTimes& t = Entry().timing;
    // Named as the fields' labels name them.
    if (t.block && !t.offBlock.valid)
        return Fail(IDC_LOG_OFFBLOCK, QvNamedText(6135, IDS_TIME_INVALID));
    if (t.times && !t.takeOff.valid)
        return Fail(IDC_LOG_TAKEOFF, QvNamedText(6133, IDS_TIME_INVALID));
    if (t.times && !t.landing.valid)
        return Fail(IDC_LOG_LANDING, QvNamedText(6134, IDS_TIME_INVALID));
    if (t.block && !t.onBlock.valid)
        return Fail(IDC_LOG_ONBLOCK, QvNamedText(6136, IDS_TIME_INVALID));
    if (!t.flightTime.valid)
    {
        CString text = CTranslator::GetText(IDS_FIELD_INVALID);
        text.Replace("%1", CTranslator::GetText(6109));
        return Fail(IDC_LOG_FLIGHTTIME, text);
    }
    const int mode = Entry().counterMode;
    // Named as the counter's label names it.
    const CString badValue = QvNamedText(mode == 2 || mode == 4 ? 6202 : 6171, IDS_VALUE_INVALID);
    if (mode == 1 && !m_counterFrom.IsValid())
        return Fail(IDC_LOG_COUNTER_FROM, badValue);
    if (mode == 3 && !m_counterFromHm.IsValid())
        return Fail(IDC_LOG_COUNTER_FROM_HM, badValue);
    if ((mode == 1 || mode == 2) && !m_counterTo.IsValid())
        return Fail(IDC_LOG_COUNTER_TO, badValue);
    if ((mode == 3 || mode == 4) && !m_counterToHm.IsValid())
        return Fail(IDC_LOG_COUNTER_TO_HM, badValue);
    // The entry rules the import shares.
    QvLogRuleValues rule;
    rule.summary = Sheet()->IsSummary();
    rule.flightTime = t.flightTime.minutes;
    // Two times of 0:00 count as not entered, but 23:50 to 0:00 counts, as one of them is above 0.
    // Block times and counter readings follow the same pattern.
    rule.times = t.times && (t.takeOff.minutes > 0 || t.landing.minutes > 0);
    rule.flightDuration = t.GetFlightDuration();
    rule.block = t.block && (t.offBlock.minutes > 0 || t.onBlock.minutes > 0);
    rule.blockDuration = t.GetBlockDuration();
    // Modes 2 and 4 hand over no readings, as they have no start to compare with. Mode 3 passes
    // minutes here, not the hundredths GetCounterFrom and GetCounterTo return; both readings share
    // the unit, so they can be compared.
    if (mode == 1 && (m_counterFrom.GetValue() > 0 || m_counterTo.GetValue() > 0))
    {
        rule.counter = true;
        rule.counterFrom = m_counterFrom.GetValue();
        rule.counterTo = m_counterTo.GetValue();
    }
    else if (mode == 3 && (m_counterFromHm.GetMinutes() > 0 || m_counterToHm.GetMinutes() > 0))
    {
        rule.counter = true;
        rule.counterFrom = m_counterFromHm.GetMinutes();
        rule.counterTo = m_counterToHm.GetMinutes();
    }
    rule.landings = Entry().landings;
    // The failure names the field at fault, which decides where the focus goes. Whatever is
    // neither counter nor landings ends at the flight time, which is shown in all modes.
    if (const QvRuleFailure failure = QvCheckLogTimes(rule))
    {
        switch (failure.field)
        {
        case QvRuleField::Counter: return Fail(mode == 3 ? IDC_LOG_COUNTER_FROM_HM : IDC_LOG_COUNTER_FROM, failure.text);
        case QvRuleField::Landings: return Fail(IDC_LOG_LANDINGS, failure.text);
        default: return Fail(IDC_LOG_FLIGHTTIME, failure.text);
        }
    }
    return true;
}
