/*
 * Edits one free text and hands it to the document's note data; the base class holds the text
 * control, and Store returns true once the text is written.
 */
#include "editors/DlgNote.h"

#include "core/text/Translator.h"
#include "editors/EditorIds.h"
#include "model/Note.h"
#include "model/QuillavenDoc.h"

CDlgNote::CDlgNote(wxWindow* parent, int edit, CQuillavenDoc* document, CNote** note)
    : CDlgFreeText(parent, IDD_NOTE, CTranslator::GetPlainText(edit == 1 ? 5061 : 5035), 270, IDC_NOTE_TEXT,
                   edit == 1 && note && *note ? (*note)->GetComment() : CString(), 50, 8),
      m_edit(edit),
      m_document(document),
      m_note(note)
{
    LayOut(nullptr);
}

bool CDlgNote::Store()
{
    CString text;
    // A text that TakeText refuses ends here, before the note data is touched.
    if (!TakeText(text))
        return false;
    bool written = false;
    if (!m_document->GetNoteData()->AddOrUpdate(m_note, &written, text))
    {
        StoreFailed(m_edit == 1, GetTextCtrl());
        return false;
    }
    return true;
}
