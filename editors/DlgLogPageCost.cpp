/*
 * Works out what a flight-log entry costs and who pays. The cost basis and the switch for
 * recording costs live in the entry the pages share; the prices, the discount and the name charged
 * are held here. A change of date, aircraft or basis runs one chain: UpdateParameters computes the
 * aircraft's proposal, Recompute or OnTypeChanged copies the part that applies into the fields,
 * and ShowValues refreshes the controls, the total and the information line. The controls exist
 * only once OnInitDialog has run, so the methods that can be called earlier test for them and
 * otherwise change just the values.
 */
#include "editors/DlgLogPageCost.h"

#include "core/db/KxDb.h"
#include "core/text/KxFormat.h"
#include "core/text/Translator.h"
#include "editors/DlgLog.h"
#include "editors/EditorIds.h"
#include "model/EntryRules.h"
#include "model/ModelStringIds.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "ui/KxDialog.h"
#include "ui/KxEdit.h"

#include <set>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CDlgLogPageCost::CDlgLogPageCost() : CKxPropertyPage(IDD_LOG_COST, false) {}

// The cast is unchecked, so the page may only be put into a CDlgLog. Entry() goes through this
// pointer and therefore needs the page to be in its sheet already.
CDlgLog* CDlgLogPageCost::Sheet() const { return static_cast<CDlgLog*>(GetSheet()); }

CLogEntryState& CDlgLogPageCost::Entry() const { return Sheet()->Entry(); }

void CDlgLogPageCost::ListenToEntry()
{
    // The basis decides which changes matter: 1 counts the counter, 2 the flight time, 3 the block
    // time. With basis 2, a new block time leaves the costs alone. The listener keeps the bare
    // page pointer, so it must not be called once the page is gone.
    Entry().Listen([this](const QvLogChange& change) {
        switch (change.field)
        {
        // A new crew replaces the name charged even when one is already there, unlike a change of
        // aircraft or basis, which fills only an empty name.
        case QvLogField::Crew:
            if (IsActive())
                PresetChargeTo(false);
            break;
        case QvLogField::Date: Recompute(false); break;
        case QvLogField::Aircraft: Recompute(true); break;
        case QvLogField::FlightTime:
            if (GetCostInputType() == 2)
                Recompute(false);
            break;
        case QvLogField::BlockTime:
            if (GetCostInputType() == 3)
                Recompute(false);
            break;
        case QvLogField::Counter:
            if (GetCostInputType() == 1)
                UpdateTotal();
            break;
        default: break;
        }
    });
}

// Takes over given values without proposing anything: neither the aircraft's prices nor the crew's
// names are consulted. Controls that already exist show the new values only after ShowValues.
void CDlgLogPageCost::SetValues(bool active, int costInputType, const CString& chargeTo, int perHour, int perFlight,
                                int discountFrom, int discountPrice)
{
    Entry().costActive = active;
    Entry().costInputType = costInputType;
    m_chargeTo = chargeTo;
    m_perHour.SetValue(perHour);
    m_perFlight.SetValue(perFlight);
    m_discountFrom.SetMinutes(discountFrom);
    m_discountPrice.SetValue(discountPrice);
}

bool CDlgLogPageCost::HasCounterType() const { return Entry().counterMode != 0; }

bool CDlgLogPageCost::HasBlockType() const { return Entry().timing.block; }

// The entry's method, not its costInputType field, is asked throughout: it can answer 0 while the
// field still holds a basis that the entry cannot count.
int CDlgLogPageCost::GetCostInputType() const { return Entry().GetCostInputType(); }

// Without counter readings the list has no line for basis 1, so flight time (2) stands at index 1
// and block time (3) at index 2. Type and index must therefore be converted, here and in
// OnTypeChanged, and not used for one another.
int CDlgLogPageCost::GetListIndex() const { return QvCostListIndex(GetCostInputType(), HasCounterType()); }

// Reads the computed parameters, not the aircraft, so it answers 0 until UpdateParameters has run
// for the entry's aircraft.
int CDlgLogPageCost::GetUncountedAircraftType() const
{
    const CCostParameters* p = m_parameters.get();
    if (!Entry().costActive || !p || p->GetCostInputType() == 0 ||
        QvOfferedCostType(p->GetCostInputType(), HasCounterType(), HasBlockType()) != 0)
        return 0;
    return p->GetCostInputType();
}

void CDlgLogPageCost::SetCostInputType(int type)
{
    Entry().costInputType = type;
    if (m_typeList)
        m_typeList->SetSelection(GetListIndex());
}

// Without force, parameters that exist are kept even if the entry has changed since; a caller
// reacting to a change must pass true. Without an aircraft they are dropped, so the other methods
// have to expect a null pointer.
void CDlgLogPageCost::UpdateParameters(bool force)
{
    const CLogEntryState& state = Entry();
    CAircraft* aircraft = state.GetAircraft();
    if (!aircraft)
    {
        m_parameters.reset();
        return;
    }
    if (m_parameters && !force)
        return;
    if (!m_parameters)
        m_parameters = std::make_unique<CCostParameters>();
    const CLogTimes& t = state.timing;
    CLog* entry = Sheet()->GetEntry();
    // A new entry has no id yet and passes -1. Durations of times the entry does not record go in
    // as 0, and a negative flight time is raised to 0.
    m_parameters->Compute(state.GetDocument()->GetConnection(), aircraft, entry ? entry->GetId() : -1, state.date,
                          state.counterDifference, t.takeOff.minutes, t.times ? t.GetFlightDuration() : 0,
                          t.offBlock.minutes, t.block ? t.GetBlockDuration() : 0,
                          std::max(0, state.GetFlightTimeMinutes()));
}

// The name charged is the co-pilot's when flightAs is 1, otherwise the pilot's. The emptiness test
// looks at the stored name, not at the control.
void CDlgLogPageCost::PresetChargeTo(bool onlyIfEmpty)
{
    if (onlyIfEmpty && !m_chargeTo.empty())
        return;
    const CLogEntryState& state = Entry();
    m_chargeTo = state.flightAs == 1 ? state.coPilot : state.pilot;
    if (m_chargeToCtrl)
        m_chargeToCtrl->SetValue(m_chargeTo);
}

// With fromAircraft the basis and all prices are replaced by the aircraft's, so prices typed by
// hand are lost; this serves a new aircraft and the recalculation link. Without it the basis and
// the price per flight stay, and only what the discount affects is renewed. Does nothing while
// costs are not recorded.
void CDlgLogPageCost::Recompute(bool fromAircraft)
{
    if (!Entry().costActive)
        return;
    UpdateParameters(true);
    if (fromAircraft)
    {
        const CCostParameters* p = m_parameters.get();
        // The aircraft's basis is stored even if the entry cannot count it; the check of
        // GetCostInputType below then sees 0 and clears the charge.
        Entry().costInputType = p ? p->GetCostInputType() : 0;
        m_perHour.SetValue(p ? p->GetCostPerHour() : 0);
        m_perFlight.SetValue(p ? p->GetCostPerFlight() : 0);
        m_discountFrom.SetMinutes(p ? p->GetDiscountFrom() : 0);
        m_discountPrice.SetValue(p ? p->GetDiscountCostPerHour() : 0);
        if (GetCostInputType() == 0)
        {
            // None, also for a basis the entry cannot count: nothing is
            // charged, and the greyed fields hold nothing.
            m_chargeTo.clear();
            // The prices copied above belong to a basis that is not counted here, so they are
            // taken out again. An aircraft whose own basis is 0 keeps the values it supplied.
            if (p && p->GetCostInputType() != 0)
            {
                m_perHour.SetValue(0);
                m_perFlight.SetValue(0);
                m_discountFrom.SetMinutes(0);
                m_discountPrice.SetValue(0);
            }
        }
        else
            PresetChargeTo(true);
    }
    else
    {
        CAircraft* aircraft = Entry().GetAircraft();
        // The discount can change the price per hour with the date or the time flown, so that
        // price is renewed together with the threshold. This holds only while the entry uses the
        // aircraft's own basis; on another basis the discount is zeroed and the price per hour
        // stays as it is.
        if (m_parameters && aircraft && aircraft->HasDiscount() && GetCostInputType() == aircraft->GetCostInputType())
        {
            m_perHour.SetValue(m_parameters->GetCostPerHour());
            m_discountFrom.SetMinutes(m_parameters->GetDiscountFrom());
            m_discountPrice.SetValue(m_parameters->GetDiscountCostPerHour());
        }
        else
        {
            m_discountFrom.SetMinutes(0);
            m_discountPrice.SetValue(0);
        }
    }
    ShowValues();
}

// Gives 0 both when nothing is charged and when a counter reading or one of the price fields
// cannot be read, so 0 is no proof that the entry is free. Amounts are whole hundredths: 1250 is
// shown with two decimals, as twelve and a half.
int CDlgLogPageCost::GetTotalCost() const
{
    const CLogEntryState& state = Entry();
    if (!state.countersValid || !m_perHour.IsValid() || !m_perFlight.IsValid() || !m_discountFrom.IsValid() ||
        !m_discountPrice.IsValid())
        return 0;
    return CLog::ComputeCost(GetCostInputType(), state.counterDifference, std::max(0, state.GetFlightTimeMinutes()),
                             state.timing.GetBlockDuration(), m_perHour.GetValue(), m_perFlight.GetValue(),
                             m_discountFrom.GetMinutes(), m_discountPrice.GetValue());
}

// The first case that applies wins: no proposal, a basis that cannot be counted, values that
// differ from the proposal, then the minutes left to the discount. The reminder thus appears only
// while the fields match the aircraft's.
CString CDlgLogPageCost::GetInfoText() const
{
    const CCostParameters* p = m_parameters.get();
    if (!p || p->GetCostInputType() == 0)
        return CString();
    // The aircraft's basis is one this logbook does not record: say why the
    // flight is charged nothing until another basis is chosen.
    if (const int uncounted = GetUncountedAircraftType(); uncounted != 0 && GetCostInputType() == 0)
    {
        CString text = CTranslator::GetText(IDS_COST_BASIS_NOT_RECORDED);
        text.Replace("%1", CAircraft::CostInputTypeText(uncounted));
        return text;
    }
    // Each field is tested for validity before its value is read, and one that cannot be read
    // counts as differing, which also offers the recalculation.
    const bool differs = GetCostInputType() != p->GetCostInputType() || !m_perHour.IsValid() ||
                         m_perHour.GetValue() != p->GetCostPerHour() || !m_perFlight.IsValid() ||
                         m_perFlight.GetValue() != p->GetCostPerFlight() || !m_discountFrom.IsValid() ||
                         m_discountFrom.GetMinutes() != p->GetDiscountFrom() || !m_discountPrice.IsValid() ||
                         m_discountPrice.GetValue() != p->GetDiscountCostPerHour();
    if (differs)
        return CTranslator::GetText(5108);
    if (p->GetMinutesToDiscount() > 0)
    {
        CString text = CTranslator::GetText(5109);
        text.Replace("%1", FormatMinutes(p->GetMinutesToDiscount(),
                                         Sheet()->GetDocument()->GetSettings()->IsFlightTimeDecimal(), true));
        return text;
    }
    return CString();
}

void CDlgLogPageCost::UpdateTotal()
{
    if (!m_totalCtrl)
        return;
    const CString info = GetInfoText();
    KxSetInfoText(m_info, info);
    for (int id : {1717, 1718, IDC_LOG_COST_INFO})
        if (wxWindow* w = FindWindow(id))
            w->Show(!info.empty());
    // The link is shown by comparing the whole text, so GetInfoText must return text 5108
    // unaltered; filling a placeholder into it would hide the link.
    m_recalc->Show(info == CTranslator::GetText(5108));
    m_totalCtrl->ChangeValue(FormatFixedPoint(GetTotalCost(), 2));
    Layout();
}

// The type list is created first in OnInitDialog and serves as the sign that the page is built;
// the other controls are then used without a test.
void CDlgLogPageCost::ShowValues()
{
    if (!m_typeList)
        return;
    m_typeList->SetSelection(GetListIndex());
    m_chargeToCtrl->SetValue(m_chargeTo);
    for (CKxTextInput* input :
         std::initializer_list<CKxTextInput*>{&m_perHour, &m_perFlight, &m_discountFrom, &m_discountPrice})
        input->UpdateText();
    UpdateTotal();
    EnableControls();
}

void CDlgLogPageCost::EnableControls()
{
    const bool on = GetCostInputType() != 0;
    for (int id : {IDC_LOG_CHARGE_TO, IDC_LOG_COST_PER_HOUR, IDC_LOG_COST_PER_FLIGHT, IDC_LOG_DISCOUNT_FROM,
                   IDC_LOG_DISCOUNT_PRICE})
        if (wxWindow* w = FindWindow(id))
            w->Enable(on);
    // The discount rows only when there is a discount.
    const bool discount = !(m_discountFrom.IsValid() && m_discountFrom.GetMinutes() <= 0 && m_discountPrice.IsValid() &&
                            m_discountPrice.GetValue() <= 0);
    for (int id = 1711; id <= 1716; ++id)
        if (wxWindow* w = FindWindow(id))
            w->Show(discount);
    Layout();
}

// Builds the rows in three columns, the third filled by an empty spacer. ShowValues comes last
// because it uses the total, the information text and the link, which all have to exist by then.
bool CDlgLogPageCost::OnInitDialog()
{
    const CString currency = Sheet()->GetDocument()->GetSettings()->GetCurrencySymbol();
    auto* grid = new wxFlexGridSizer(3, 4, 6);
    m_typeList = new wxChoice(this, IDC_LOG_COST_TYPE);
    // The list offers only bases the entry can count, in ascending order of type; the conversion
    // between type and index relies on that order. Where costs are not recorded it stays empty.
    if (Entry().costActive)
    {
        m_typeList->Append(CAircraft::CostInputTypeText(0));
        if (HasCounterType())
            m_typeList->Append(CAircraft::CostInputTypeText(1));
        m_typeList->Append(CAircraft::CostInputTypeText(2));
        if (HasBlockType())
            m_typeList->Append(CAircraft::CostInputTypeText(3));
    }
    grid->Add(new wxStaticText(this, 1400, CTranslator::GetText(6294)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_typeList);
    grid->AddSpacer(0);
    // Completes from the crew's names as the pilot types, as every person field.
    m_chargeToCtrl = new CKxComboBox(true);
    m_chargeToCtrl->Create(this, IDC_LOG_CHARGE_TO);
    KxFitText(m_chargeToCtrl, wxString('n', 24));
    grid->Add(new wxStaticText(this, 1412, CTranslator::GetText(6232)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_chargeToCtrl);
    grid->AddSpacer(0);
    const auto row = [&](int labelId, int textId, CKxTextInput& input, int id, const CString& unit) {
        grid->Add(new wxStaticText(this, labelId, CTranslator::GetText(textId)), 0, wxALIGN_CENTER_VERTICAL);
        wxTextCtrl* ctrl = input.Create(this, id);
        // The unit stands right after its field, however wide the column
        // is for the lists in it.
        auto* field = new wxBoxSizer(wxHORIZONTAL);
        field->Add(ctrl, 0, wxALIGN_CENTER_VERTICAL);
        field->Add(new wxStaticText(this, id + 1, unit), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
        grid->Add(field);
        grid->AddSpacer(0);
        // Skip lets the input's own handling of the event go on, and CallAfter puts the total off
        // until the event is done. Only the page pointer is captured, as the locals of
        // OnInitDialog are gone when the handler runs.
        ctrl->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
            event.Skip();
            CallAfter([this] { UpdateTotal(); });
        });
    };
    row(1402, 6113, m_perHour, IDC_LOG_COST_PER_HOUR, currency + "/h");
    row(1405, 6114, m_perFlight, IDC_LOG_COST_PER_FLIGHT, currency + "/" + CTranslator::GetText(IDS_UNIT_FLIGHT));
    row(1711, 6297, m_discountFrom, IDC_LOG_DISCOUNT_FROM, "h:min");
    row(1714, 6298, m_discountPrice, IDC_LOG_DISCOUNT_PRICE, currency + "/h");
    grid->Add(new wxStaticText(this, 1408, CTranslator::GetText(6178)), 0, wxALIGN_CENTER_VERTICAL);
    m_totalCtrl = new wxTextCtrl(this, IDC_LOG_COST_TOTAL, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    auto* total = new wxBoxSizer(wxHORIZONTAL);
    total->Add(m_totalCtrl, 0, wxALIGN_CENTER_VERTICAL);
    total->Add(new wxStaticText(this, 1409, currency), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    grid->Add(total);
    grid->AddSpacer(0);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(grid, 0, wxALL, 10);
    outer->Add(KxInfoGroup(this, 1717, 1718, IDC_LOG_COST_INFO, 45, 2, m_info), 0, wxLEFT | wxRIGHT | wxEXPAND, 10);
    m_recalc = new wxStaticText(this, IDC_LOG_COST_RECALC, CTranslator::GetText(5110));
    m_recalc->SetForegroundColour(wxColour(0, 0, 255));
    wxFont font = m_recalc->GetFont();
    font.SetUnderlined(true);
    m_recalc->SetFont(font);
    m_recalc->SetCursor(wxCursor(wxCURSOR_HAND));
    m_recalc->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { Recompute(true); });
    outer->Add(m_recalc, 0, wxALL, 10);
    SetSizer(outer);
    m_typeList->Bind(wxEVT_CHOICE, &CDlgLogPageCost::OnTypeChanged, this);
    ShowValues();
    return true;
}

// The flag is set before the query, so the persons are read once per page even when none is found.
void CDlgLogPageCost::FillChargeToList()
{
    if (m_chargeToFilled || !m_chargeToCtrl)
        return;
    m_chargeToFilled = true;
    // Each name once, letter case ignored, in the order read.
    std::vector<CString> names;
    std::set<CString> seen;
    // The integer division by 1 and MOD 2 test the lowest bit of Flags: 5 gives 1 and is listed, 4
    // gives 0 and is not. Of names differing only in letter case the first one read is kept.
    for (const CString& name : KxQueryTexts(Sheet()->GetDocument()->GetConnection(),
                                            "SELECT Person.Name FROM Person WHERE IsActive=1 AND (Flags\\1) MOD 2=1 "
                                            "ORDER BY Name"))
        if (seen.insert(name.Lower()).second)
            names.push_back(name);
    // Filling the list leaves the typed text as it is.
    const CString text = m_chargeToCtrl->GetValue();
    m_chargeToCtrl->AppendTexts(names);
    m_chargeToCtrl->ChangeValue(text);
}

// The parameters come before the total, because the information line is derived from them. Those
// already computed are kept; for an entry just opened this can be their first computation.
bool CDlgLogPageCost::OnSetActive()
{
    FillChargeToList();
    UpdateParameters(false);
    UpdateTotal();
    return CKxPropertyPage::OnSetActive();
}

void CDlgLogPageCost::OnTypeChanged(wxCommandEvent&)
{
    // The choice goes into the shared entry first, since GetCostInputType and the calls below read
    // it from there.
    Entry().costInputType = QvCostTypeAt(m_typeList->GetSelection(), HasCounterType());
    if (GetCostInputType() != 0)
    {
        PresetChargeTo(true);
        CAircraft* aircraft = Entry().GetAircraft();
        // The aircraft's prices, also where its own basis is one this
        // logbook does not record and the pilot chose another.
        UpdateParameters(false);
        // An aircraft priced by counter (1) in an entry without counter readings still lends its
        // prices when the pilot picks flight time (2): the bases differ, but the uncounted type is
        // 1. If the aircraft's basis can be counted and another one is chosen, the fields keep
        // what they hold.
        if (aircraft && (aircraft->GetCostInputType() == GetCostInputType() || GetUncountedAircraftType() != 0))
        {
            if (m_parameters)
            {
                m_perHour.SetValue(m_parameters->GetCostPerHour());
                m_perFlight.SetValue(m_parameters->GetCostPerFlight());
                m_discountFrom.SetMinutes(m_parameters->GetDiscountFrom());
                m_discountPrice.SetValue(m_parameters->GetDiscountCostPerHour());
            }
        }
    }
    else
    {
        m_chargeTo.clear();
        m_perHour.SetValue(0);
        m_perFlight.SetValue(0);
        m_discountFrom.SetMinutes(0);
        m_discountPrice.SetValue(0);
    }
    ShowValues();
}

// Only the name charged is fetched on saving, as the basis is stored when chosen and the inputs
// hold the prices. A page never built returns true and keeps the values it was given. A name of
// 255 characters passes; a longer one is left to KxCheckText.
bool CDlgLogPageCost::DoDataExchange(bool save)
{
    if (!m_typeList)
        return true;
    if (save)
    {
        m_chargeTo = m_chargeToCtrl->GetValue();
        if (m_chargeTo.length() > 255)
            return KxCheckText(m_chargeToCtrl, m_chargeTo, 255, true, CString(), 6232);
    }
    else
        ShowValues();
    return true;
}

// Returns false so that a check can report, set the focus and refuse in one statement.
bool CDlgLogPageCost::Fail(int control, const CString& text)
{
    KxMessageBox(text, MB_OK | MB_ICONWARNING);
    if (wxWindow* window = FindWindow(control))
        window->SetFocus();
    return false;
}

bool CDlgLogPageCost::Validate()
{
    // Only what cannot be read: a missing charge-to name is the entry's
    // check, asked in the order of the fields (see CLogEntryStore).
    m_chargeTo.Trim(true).Trim(false);
    // With nothing charged the price fields are greyed, so their contents must not keep the pilot
    // from storing. Otherwise the first unreadable field, in the order of the rows, ends the
    // check.
    if (GetCostInputType() == 0)
        return true;
    if (!m_perHour.IsValid())
        return Fail(IDC_LOG_COST_PER_HOUR, QvNamedText(6113, IDS_VALUE_INVALID));
    if (!m_perFlight.IsValid())
        return Fail(IDC_LOG_COST_PER_FLIGHT, QvNamedText(6114, IDS_VALUE_INVALID));
    if (!m_discountFrom.IsValid())
        return Fail(IDC_LOG_DISCOUNT_FROM, QvNamedText(6297, IDS_VALUE_INVALID));
    if (!m_discountPrice.IsValid())
        return Fail(IDC_LOG_DISCOUNT_PRICE, QvNamedText(6298, IDS_VALUE_INVALID));
    return true;
}
