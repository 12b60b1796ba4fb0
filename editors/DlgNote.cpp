#include "editors/DlgNote.h"

#include "core/xml/KxXMLFile.h"
#include "core/text/Translator.h"
#include "editors/EditorIds.h"
#include "model/Note.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "ui/KxDialog.h"
#include "ui/KxResources.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

CDlgNote::CDlgNote(wxWindow* parent, int edit, CQuillavenDoc* document, CNote** note)
    : wxDialog(parent, IDD_NOTE, CTranslator::GetPlainText(edit == 1 ? 5061 : 5035), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_edit(edit),
      m_document(document),
      m_note(note)
{
    KxSetSmallIcon(this, 270);
    const CNote* existing = edit == 1 && note ? *note : nullptr;
    auto* outer = new wxBoxSizer(wxVERTICAL);
    m_text = new wxTextCtrl(this, IDC_NOTE_TEXT, existing ? existing->GetComment() : CString(), wxDefaultPosition,
                            wxDefaultSize, wxTE_MULTILINE);
    m_text->SetMinSize(KxTextAreaSize(m_text, 50, 8));
    outer->Add(m_text, 1, wxALL | wxEXPAND, 10);
    auto* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(new wxButton(this, wxID_OK, "&OK"));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, CTranslator::GetText(6000)));
    buttons->Realize();
    outer->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 10);
    SetSizerAndFit(outer);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            if (Store())
                EndModal(wxID_OK);
        },
        wxID_OK);
}

bool CDlgNote::Store()
{
    CString text = KxXmlCarriable(m_text->GetValue());
    text.Trim(true).Trim(false);
    if (text.empty())
    {
        KxMessageBox(CTranslator::GetText(5612), MB_OK | MB_ICONWARNING);
        m_text->SetFocus();
        return false;
    }
    bool written = false;
    if (!m_document->GetNoteData()->AddOrUpdate(m_note, &written, text))
    {
        KxMessageBox(CTranslator::GetText(m_edit == 1 ? 5548 : 5547), MB_OK | MB_ICONWARNING);
        m_text->SetFocus();
        return false;
    }
    return true;
}
