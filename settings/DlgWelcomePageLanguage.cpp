/*
 * Offers German and English as two radio buttons and switches the program language as soon as one
 * is clicked. The page renews its own text first and then has the welcome sheet around it renew
 * the button texts and those of its other page.
 */
#include "settings/DlgWelcomePageLanguage.h"

#include "core/text/Translator.h"
#include "settings/DlgWelcome.h"
#include "settings/PageControls.h"
#include "settings/SettingsCommon.h"
#include "settings/SettingsIds.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

using namespace QvSet;

CDlgWelcomePageLanguage::CDlgWelcomePageLanguage() : CKxPropertyPage(IDD_WELCOME_LANGUAGE, false) {}

bool CDlgWelcomePageLanguage::OnInitDialog()
{
    CKxPropertyPage::OnInitDialog();
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* text = QvUi::Label(this, IDC_WEL_LANGUAGE_TEXT, T(4971));
    text->Wrap(420);
    top->Add(text, 0, wxALL, 12);
    top->Add(QvUi::Radio(this, IDC_WEL_GERMAN, "Deutsch", true), 0, wxLEFT | wxBOTTOM, 20);
    top->Add(QvUi::Radio(this, IDC_WEL_ENGLISH, "English", false), 0, wxLEFT, 20);
    SetSizer(top);
    // Any language other than English checks the German button.
    QvUi::SetChecked(this, CTranslator::GetLanguage() == CTranslator::English ? IDC_WEL_ENGLISH : IDC_WEL_GERMAN, true);
    FindWindow(IDC_WEL_GERMAN)->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnLanguageClicked(0); });
    FindWindow(IDC_WEL_ENGLISH)->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnLanguageClicked(1); });
    return true;
}

void CDlgWelcomePageLanguage::OnLanguageClicked(int language)
{
    CTranslator::SetLanguage(language);
    if (auto* text = dynamic_cast<wxStaticText*>(FindWindow(IDC_WEL_LANGUAGE_TEXT)))
    {
        // Wrap puts line breaks into the label, so the new text is set whole and wrapped again.
        text->SetLabel(T(4971));
        text->Wrap(420);
    }
    // This has to follow SetLanguage, because the sheet fetches its texts in the language then
    // current.
    if (auto* sheet = dynamic_cast<CWelcomeSheet*>(GetSheet()))
        sheet->UpdateTexts();
    Layout();
}
