/*
 * Provides the shared frame for dialogs that edit one text: the constructor makes the text area,
 * LayOut places it with the buttons, and the derived class's Store can use TakeText and
 * StoreFailed.
 */
#include "editors/DlgFreeText.h"

#include "core/text/Translator.h"
#include "core/xml/KxXMLFile.h"
#include "platform/Seams.h"
#include "ui/KxDialog.h"
#include "ui/KxResources.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

CDlgFreeText::CDlgFreeText(wxWindow* parent, int id, const CString& title, int icon, int textId, const CString& text,
                           int columns, int rows)
    : wxDialog(parent, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    KxSetSmallIcon(this, icon);
    m_text = new wxTextCtrl(this, textId, text, wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    m_text->SetMinSize(KxTextAreaSize(m_text, columns, rows));
    // Store is pure virtual, so it is called from a lambda when OK is pressed, by which time the
    // derived object is complete.
    KxCloseOnOkWhen(this, [this] { return Store(); });
}

void CDlgFreeText::LayOut(wxSizer* above)
{
    auto* outer = new wxBoxSizer(wxVERTICAL);
    if (above)
        outer->Add(above, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    // Only the text area has a stretch factor, so it takes all the extra height when the dialog is
    // enlarged.
    outer->Add(m_text, 1, wxALL | wxEXPAND, 10);
    auto* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(new wxButton(this, wxID_OK, "&OK"));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, CTranslator::GetText(6000)));
    buttons->Realize();
    outer->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_RIGHT, 10);
    SetSizerAndFit(outer);
}

bool CDlgFreeText::TakeText(CString& text) const
{
    text = KxXmlCarriable(m_text->GetValue());
    // Both ends are trimmed before the test, so a text of blanks alone is refused as empty.
    text.Trim(true).Trim(false);
    if (!text.empty())
        return true;
    KxMessageBox(CTranslator::GetText(5612), MB_OK | MB_ICONWARNING);
    m_text->SetFocus();
    return false;
}

void CDlgFreeText::StoreFailed(bool changing, wxWindow* focus)
{
    KxMessageBox(CTranslator::GetText(changing ? 5548 : 5547), MB_OK | MB_ICONWARNING);
    focus->SetFocus();
}
