/*
 * Builds the update page, where the user sets whether and how often to check for updates, and
 * keeps the date of the next check in step with interval and unit. ReadDates takes the dates from
 * the configuration; it needs Automatic, Interval and Unit to be set already, and has to run
 * before OnInitDialog, which shows the last check just once. After that each change of interval or
 * unit goes through UpdateNextCheck, which replaces a date picked by hand. Validate judges the
 * members, so they must be current when it runs.
 */
#include "settings/DlgSettingsPageUpdate.h"

#include "core/config/KxConfig.h"
#include "core/text/KxFormat.h"
#include "core/text/Translator.h"
#include "platform/Seams.h"
#include "settings/PageControls.h"
#include "settings/SettingsCommon.h"
#include "settings/SettingsHost.h"
#include "settings/SettingsIds.h"
#include "ui/KxEdit.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dateevt.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

using namespace QvSet;

namespace {
const char* const kSection = "Internet Update";

// The status alone is not enough: a date with the value zero also counts as not set.
bool IsSet(const COleDateTime& date) { return date.GetStatus() == COleDateTime::valid && date.m_dt != 0.0; }
} // namespace

// The current time gives NextCheck a usable value until ReadDates has run.
CDlgSettingsPageUpdate::CDlgSettingsPageUpdate() : CKxPropertyPage(IDD_SETTINGS_UPDATE, false), NextCheck(KxNowLocal())
{
}

void CDlgSettingsPageUpdate::ReadDates()
{
    CKxConfig* config = QvConfig();
    LastCheck = config ? config->GetDate(kSection, "LastCheck") : COleDateTime();
    HasLastCheck = IsSet(LastCheck);
    const COleDateTime stored = config ? config->GetDate(kSection, "NextCheck") : COleDateTime();
    // A stored date is used only while automatic checking is on; otherwise the date is worked out
    // from the last check.
    if (Automatic && IsSet(stored))
    {
        const COleDateTime today = TodayUtc();
        // A date that has passed moves up to today: with 10 March stored and 15 March today the
        // page shows 15 March, while 20 March would stay. Otherwise Validate would refuse a date
        // the user never touched.
        NextCheck = stored < today ? today : stored;
    }
    else
        NextCheck = CalcNextCheckDate(LastCheck, Interval, Unit);
}

bool CDlgSettingsPageUpdate::OnInitDialog()
{
    CKxPropertyPage::OnInitDialog();
    auto* group = new wxStaticBoxSizer(new wxStaticBox(this, 1895, T(5203)), wxVERTICAL);
    wxWindow* box = group->GetStaticBox();
    group->Add(QvUi::Check(box, IDC_SET_UPDATE_AUTO, T(5204)), 0, wxALL, 3);
    auto* grid = new wxFlexGridSizer(3, wxSize(4, 4));
    // A text with its spin button: a typed number is taken as it stands and
    // checked on Finish; the button steps within 0-99.
    auto* intervalRow = new wxBoxSizer(wxHORIZONTAL);
    auto* interval = QvUi::Edit(box, IDC_SET_UPDATE_INTERVAL, 3);
    KxDigitsOnly(interval);
    auto* spin = new wxSpinButton(box, 1889, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
    // The arrows can reach 0, though Validate accepts only 1 to 99 while automatic checking is on.
    spin->SetRange(0, 99);
    // The field is the one stop for Tab, not the arrows beside it.
    spin->SetCanFocus(false);
    intervalRow->Add(interval, 1, wxEXPAND);
    intervalRow->Add(spin, 0, wxEXPAND);
    grid->Add(QvUi::Label(box, 1887, T(6338)), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    grid->Add(intervalRow, 0, wxALL, 3);
    grid->Add(QvUi::Choice(box, IDC_SET_UPDATE_UNIT,
                           {CTranslator::GetText(IDS_SET_DAY), CTranslator::GetText(IDS_SET_WEEK),
                            CTranslator::GetText(IDS_SET_MONTH)}),
              0, wxALL, 3);
    QvUi::Row(grid, QvUi::Label(box, 1891, T(5205)), QvUi::Edit(box, IDC_SET_UPDATE_LAST, 0, wxTE_READONLY));
    QvUi::Row(grid, QvUi::Label(box, 1893, T(5206)), QvUi::DatePicker(box, IDC_SET_UPDATE_NEXT));
    group->Add(grid, 0, wxALL, 3);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(group, 0, wxEXPAND | wxALL, 7);
    SetSizer(top);

    if (HasLastCheck)
        QvUi::SetText(this, IDC_SET_UPDATE_LAST, FormatDate(LastCheck, CString()));
    FindWindow(IDC_SET_UPDATE_AUTO)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        Automatic = QvUi::IsChecked(this, IDC_SET_UPDATE_AUTO);
        EnableUpdateControls();
    });
    spin->Bind(wxEVT_SPIN, [this, interval](wxSpinEvent& event) {
        const int position = event.GetPosition();
        if (position >= 0 && position <= 99)
        {
            Interval = position;
            // ChangeValue sends no text event, so the handler below does not run, and Interval and
            // the next date have to be updated here.
            interval->ChangeValue(wxString::Format("%d", position));
            UpdateNextCheck();
        }
    });
    interval->Bind(wxEVT_TEXT, [this, interval, spin](wxCommandEvent&) {
        // Filling the field during set-up must not count as typing, or the recalculated date would
        // replace the stored one before the user sees it.
        if (!Initialised)
            return;
        // An empty field reads as 0. A number such as 250 is kept in Interval for Validate to
        // refuse, but the spin button stays where it was because it lies outside its range.
        Interval = wxAtoi(interval->GetValue());
        if (Interval >= 0 && Interval <= 99)
            spin->SetValue(Interval);
        UpdateNextCheck();
    });
    FindWindow(IDC_SET_UPDATE_UNIT)->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        Unit = QvUi::GetSelection(this, IDC_SET_UPDATE_UNIT);
        UpdateNextCheck();
    });
    FindWindow(IDC_SET_UPDATE_NEXT)->Bind(wxEVT_DATE_CHANGED, [this](wxDateEvent&) {
        NextCheck = QvUi::GetDate(this, IDC_SET_UPDATE_NEXT);
    });
    DoDataExchange(false);
    EnableUpdateControls();
    // Set only after the first fill, so that the text handler starts with the user's own input.
    Initialised = true;
    return true;
}

void CDlgSettingsPageUpdate::EnableUpdateControls()
{
    QvUi::Enable(this, {1887, IDC_SET_UPDATE_INTERVAL, 1889, IDC_SET_UPDATE_UNIT}, Automatic);
    // The next date can be edited only when a last check is on record.
    QvUi::Enable(this, {1893, IDC_SET_UPDATE_NEXT}, Automatic && HasLastCheck);
}

void CDlgSettingsPageUpdate::UpdateNextCheck()
{
    CKxConfig* config = QvConfig();
    // The last check is read from the configuration again rather than from the LastCheck member.
    // Without a configuration the calculation starts from an empty date.
    NextCheck = CalcNextCheckDate(config ? config->GetDate(kSection, "LastCheck") : COleDateTime(), Interval, Unit);
    QvUi::SetDate(this, IDC_SET_UPDATE_NEXT, NextCheck);
}

bool CDlgSettingsPageUpdate::DoDataExchange(bool save)
{
    if (!FindWindow(IDC_SET_UPDATE_AUTO))
        return true;
    if (save)
    {
        Automatic = QvUi::IsChecked(this, IDC_SET_UPDATE_AUTO);
        Interval = wxAtoi(QvUi::GetText(this, IDC_SET_UPDATE_INTERVAL));
        Unit = QvUi::GetSelection(this, IDC_SET_UPDATE_UNIT);
        NextCheck = QvUi::GetDate(this, IDC_SET_UPDATE_NEXT);
    }
    else
    {
        QvUi::SetChecked(this, IDC_SET_UPDATE_AUTO, Automatic);
        QvUi::SetText(this, IDC_SET_UPDATE_INTERVAL, wxString::Format("%d", Interval));
        // The spin button gets only values within its range; any other interval appears in the
        // text alone.
        if (auto* spin = dynamic_cast<wxSpinButton*>(FindWindow(1889)); spin && Interval >= 0 && Interval <= 99)
            spin->SetValue(Interval);
        QvUi::SetSelection(this, IDC_SET_UPDATE_UNIT, Unit);
        QvUi::SetDate(this, IDC_SET_UPDATE_NEXT, NextCheck);
    }
    return true;
}

bool CDlgSettingsPageUpdate::Validate()
{
    // With automatic checking off nothing is tested, so an interval of 0 does not keep the user on
    // the page.
    if (!Automatic)
        return true;
    if (!QvUi::CheckDate(this, IDC_SET_UPDATE_NEXT, 5206, true))
        return false;
    if (Interval < 1 || Interval > 99)
    {
        QvUi::Focus(this, IDC_SET_UPDATE_INTERVAL);
        KxMessageBox(CTranslator::GetText(IDS_SET_PLEASE_ENTER_INTERVAL_BETWEEN_1), MB_OK);
        return false;
    }
    const COleDateTime today = TodayUtc();
    // The time of day is cut off before comparing, so 9 May 14:30 counts as 9 May 00:00. A
    // NextCheck without valid status skips this test.
    if (NextCheck.GetStatus() == COleDateTime::valid &&
        COleDateTime(NextCheck.GetYear(), NextCheck.GetMonth(), NextCheck.GetDay(), 0, 0, 0) < today)
    {
        QvUi::Focus(this, IDC_SET_UPDATE_NEXT);
        KxMessageBox(CTranslator::GetText(IDS_SET_PLEASE_ENTER_DATE_IN_FUTURE), MB_OK);
        return false;
    }
    return true;
}
