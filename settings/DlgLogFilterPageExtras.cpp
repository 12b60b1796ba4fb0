/*
 * Builds the page's rows and moves their values between the controls and the public fields.
 * OnInitDialog creates every row first, then hides those the logbook's settings do not call for,
 * and fills the controls through DoDataExchange(false). DoDataExchange(true) reads the controls
 * back into the fields. Validate looks at the fields, not at the controls, so it needs a save
 * exchange before it.
 */
#include "settings/DlgLogFilterPageExtras.h"

#include "core/text/Translator.h"
#include "model/Log.h"
#include "model/QuillavenDoc.h"
#include "settings/PageControls.h"
#include "settings/SettingsCommon.h"
#include "settings/SettingsIds.h"
#include "ui/KxDialog.h"
#include "ui/KxEdit.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

using namespace QvSet;

CDlgLogFilterPageExtras::CDlgLogFilterPageExtras(CQuillavenDoc* doc)
    : CKxPropertyPage(IDD_LOGFILTER_EXTRAS, false),
      Document(doc),
      m_from(doc, IDC_LF_AIRFIELD_FROM, IDC_LF_AIRFIELD_FROM_CODE),
      m_to(doc, IDC_LF_AIRFIELD_TO, IDC_LF_AIRFIELD_TO_CODE)
{
}

bool CDlgLogFilterPageExtras::ShowsApproaches() const { return Document->GetSettings()->HasRatingIfr(); }

bool CDlgLogFilterPageExtras::ShowsPassengerCount() const { return Document->GetSettings()->IsCommercial(); }

// A filter that already holds a launch type keeps the row visible without a glider rating, so that
// the criterion can be seen and changed. With TakeOffType 2 the row shows in any logbook; with -1
// the rating alone decides.
bool CDlgLogFilterPageExtras::ShowsTakeOffType() const
{
    return Document->GetSettings()->HasRatingGlider() || TakeOffType >= 0;
}

// Gives a text number, not the text, because Validate passes the same number to CheckText. An
// airline logbook gets 6216, another commercial one 6250, the rest 6182.
unsigned CDlgLogFilterPageExtras::PassengerLabelText() const
{
    const CSettings* settings = Document->GetSettings();
    return settings->IsCommercial() ? (settings->IsAirline() ? 6216 : 6250) : 6182;
}

bool CDlgLogFilterPageExtras::OnInitDialog()
{
    CKxPropertyPage::OnInitDialog();
    auto* grid = new wxFlexGridSizer(3, wxSize(4, 4));
    grid->AddGrowableCol(1);

    // Each entry carries its own data value, so Approaches does not depend on list positions: the
    // first entry has position 0 but data -1, and "ILS" has position 1 but data 0.
    auto* approaches = QvUi::Choice(this, IDC_LF_APPROACH);
    QvUi::AppendData(approaches, -1, T(6148));
    const char* const kinds[] = {"ILS", "LOC", "VOR", "NDB", "GPS", "PAR"};
    for (int i = 0; i < 6; ++i)
        QvUi::AppendData(approaches, i, kinds[i]);
    // The data goes on after the six kinds, which hold 0 to 5.
    QvUi::AppendData(approaches, 6, CTranslator::GetText(IDS_SET_NO_PRECISION_APPROACH));
    QvUi::AppendData(approaches, 7, CTranslator::GetText(IDS_SET_WITH_APPROACH));
    QvUi::AppendData(approaches, 8, CTranslator::GetText(IDS_SET_WITHOUT_APPROACH));
    QvUi::Row(grid, QvUi::Label(this, 1530, T(6217)), approaches);

    auto* passenger = QvUi::Combo(this, IDC_LF_PASSENGER, PassengerList(Document));
    passenger->SetMaxLength(255);
    QvUi::Row(grid, QvUi::Label(this, 1532, T(PassengerLabelText())), passenger);

    // The limits 0 and 999 are also the defaults of PaxFrom and PaxTo, so an untouched page covers
    // the whole range.
    auto* pax = new wxBoxSizer(wxHORIZONTAL);
    pax->Add(KxFitText(
        new wxSpinCtrl(this, IDC_LF_PAXFROM, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 999, 0),
        "0000"));
    pax->Add(QvUi::Label(this, 1537, "-"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
    pax->Add(KxFitText(
        new wxSpinCtrl(this, IDC_LF_PAXTO, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 999, 999),
        "0000"));
    grid->Add(QvUi::Label(this, 1534, T(6189)), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    grid->Add(pax, 0, wxALL, 3);
    // The grid has three columns. The spacer fills the third cell, or the comment row's label
    // would slip up into this row.
    grid->AddSpacer(0);

    auto* comment = QvUi::Combo(this, IDC_LF_COMMENT, LogCommentList(Document), true);
    comment->SetMaxLength(255);
    QvUi::Row(grid, QvUi::Label(this, 1527, T(6102)), comment);
    // Create has to come before the rows below, which put the inputs' edit and label into the
    // grid.
    m_from.Create(this);
    m_to.Create(this);
    QvUi::Row(grid, QvUi::Label(this, 1538, T(6129)), m_from.GetEdit(), m_from.GetLabel());
    QvUi::Row(grid, QvUi::Label(this, 1539, T(6130)), m_to.GetEdit(), m_to.GetLabel());

    auto* launch = QvUi::Choice(this, IDC_LF_TAKEOFFTYPE);
    QvUi::AppendData(launch, -1, T(6148));
    for (int i = 0; i < 3; ++i)
        QvUi::AppendData(launch, i, CLog::GetTakeOffTypeName(i));
    QvUi::Row(grid, QvUi::Label(this, 1898, T(6323)), launch);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 0, wxEXPAND | wxALL, 7);
    SetSizer(top);

    // Rows that do not apply are hidden; the sizer closes the gaps.
    QvUi::Show(this, {1530, IDC_LF_APPROACH}, ShowsApproaches());
    // The dash 1537 goes with its two fields; otherwise it would stay behind alone.
    QvUi::Show(this, {1534, IDC_LF_PAXFROM, 1537, IDC_LF_PAXTO}, ShowsPassengerCount());
    // Decided once, from the TakeOffType the page opens with. Choosing another entry later does
    // not hide the row.
    QvUi::Show(this, {1898, IDC_LF_TAKEOFFTYPE}, ShowsTakeOffType());
    // The two lists update their fields at once; the other controls are read only by
    // DoDataExchange(true).
    approaches->Bind(wxEVT_CHOICE,
                     [this, approaches](wxCommandEvent&) { Approaches = QvUi::SelectedData(approaches); });
    launch->Bind(wxEVT_CHOICE, [this, launch](wxCommandEvent&) { TakeOffType = QvUi::SelectedData(launch); });
    // The airfield texts must be in the inputs before Resolve runs, and Layout comes last, when
    // the hidden rows are settled.
    DoDataExchange(false);
    m_from.Resolve();
    m_to.Resolve();
    Layout();
    return true;
}

bool CDlgLogFilterPageExtras::DoDataExchange(bool save)
{
    // Without the approach list the page is not built yet: the fields keep their values and the
    // exchange still succeeds.
    auto* approaches = dynamic_cast<wxChoice*>(FindWindow(IDC_LF_APPROACH));
    if (!approaches)
        return true;
    auto* from = static_cast<wxSpinCtrl*>(FindWindow(IDC_LF_PAXFROM));
    auto* to = static_cast<wxSpinCtrl*>(FindWindow(IDC_LF_PAXTO));
    if (save)
    {
        Approaches = QvUi::SelectedData(approaches);
        TakeOffType = QvUi::SelectedData(static_cast<wxChoice*>(FindWindow(IDC_LF_TAKEOFFTYPE)));
        PassengerText = QvUi::GetText(this, IDC_LF_PASSENGER);
        // The typed text is read instead of the spin value, so that a number outside 0 to 999 can
        // reach CheckRange. The variable starts at 0 because ToLong leaves it alone on failure: an
        // empty field counts as 0.
        long value = 0;
        from->GetTextValue().ToLong(&value);
        PaxFrom = static_cast<int>(value);
        value = 0;
        to->GetTextValue().ToLong(&value);
        PaxTo = static_cast<int>(value);
        Comment = QvUi::GetText(this, IDC_LF_COMMENT);
        AirfieldFrom = m_from.GetText();
        AirfieldTo = m_to.GetText();
    }
    else
    {
        QvUi::SelectData(approaches, Approaches);
        QvUi::SelectData(static_cast<wxChoice*>(FindWindow(IDC_LF_TAKEOFFTYPE)), TakeOffType);
        QvUi::SetText(this, IDC_LF_PASSENGER, PassengerText);
        from->SetValue(PaxFrom);
        to->SetValue(PaxTo);
        QvUi::SetText(this, IDC_LF_COMMENT, Comment);
        m_from.SetText(AirfieldFrom);
        m_to.SetText(AirfieldTo);
    }
    return true;
}

// Stops at the first field that fails, in the order passenger, passenger counts, comment,
// airfields.
bool CDlgLogFilterPageExtras::Validate()
{
    // The limit of 255 is the same one OnInitDialog sets on the combo box; the two have to change
    // together.
    if (!CheckText(IDC_LF_PASSENGER, PassengerText, 255, true, CString(), PassengerLabelText()))
        return false;
    if (!CheckRange(IDC_LF_PAXFROM, PaxFrom, 0, 999, 6189) || !CheckRange(IDC_LF_PAXTO, PaxTo, 0, 999, 6189))
        return false;
    if (!CheckText(IDC_LF_COMMENT, Comment, 255, true, CString(), 6102))
        return false;
    return CheckText(IDC_LF_AIRFIELD_FROM, AirfieldFrom, 50, true, CString(), 6129) &&
           CheckText(IDC_LF_AIRFIELD_TO, AirfieldTo, 50, true, CString(), 6130);
}
