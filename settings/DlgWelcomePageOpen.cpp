/*
 * Asks whether to create a new logbook or open an existing one and keeps the answer in
 * NewDatabase, which CDlgWelcome::IsNewDatabase passes on. The controls are made with empty texts;
 * UpdateTexts fills them at set-up and again whenever the wizard's language changes.
 */
#include "settings/DlgWelcomePageOpen.h"

#include "core/text/Translator.h"
#include "settings/PageControls.h"
#include "settings/SettingsCommon.h"
#include "settings/SettingsIds.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

using namespace QvSet;

CDlgWelcomePageOpen::CDlgWelcomePageOpen() : CKxPropertyPage(IDD_WELCOME_OPEN, false) {}

bool CDlgWelcomePageOpen::OnInitDialog()
{
    CKxPropertyPage::OnInitDialog();
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(QvUi::Label(this, IDC_WEL_TEXT1, CString()), 0, wxALL, 12);
    top->Add(QvUi::Label(this, IDC_WEL_TEXT2, CString()), 0, wxLEFT | wxRIGHT | wxBOTTOM, 12);
    top->Add(QvUi::Radio(this, IDC_WEL_NEW, CString(), true), 0, wxLEFT | wxBOTTOM, 20);
    top->Add(QvUi::Radio(this, IDC_WEL_OPEN, CString(), false), 0, wxLEFT | wxBOTTOM, 20);
    SetSizer(top);
    QvUi::SetChecked(this, NewDatabase ? IDC_WEL_NEW : IDC_WEL_OPEN, true);
    // Both buttons share one handler that reads the state of the New button, so NewDatabase is
    // right whichever of them was clicked.
    for (int id : {IDC_WEL_NEW, IDC_WEL_OPEN})
        FindWindow(id)->Bind(wxEVT_RADIOBUTTON,
                             [this](wxCommandEvent&) { NewDatabase = QvUi::IsChecked(this, IDC_WEL_NEW); });
    UpdateTexts();
    return true;
}

void CDlgWelcomePageOpen::UpdateTexts()
{
    // The header texts come before the test for controls, since the language can change on the
    // first page while this one has no controls yet.
    SetHeaderTexts(CTranslator::GetText(IDS_SET_DATABASE), CTranslator::GetText(IDS_SET_PLEASE_SPECIFY_DATABASE));
    if (GetSheet() && GetSheet()->IsShown())
        GetSheet()->Refresh();
    if (!FindWindow(IDC_WEL_TEXT1))
        return;
    QvUi::SetText(this, IDC_WEL_TEXT1, T(4972));
    QvUi::SetText(this, IDC_WEL_TEXT2, T(4973));
    if (auto* text = dynamic_cast<wxStaticText*>(FindWindow(IDC_WEL_TEXT2)))
        text->Wrap(420);
    QvUi::SetText(this, IDC_WEL_NEW, T(4974));
    QvUi::SetText(this, IDC_WEL_OPEN, T(4975));
    Layout();
}
