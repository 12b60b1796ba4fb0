// The note editor: one free text of table Comment.
#pragma once

#include "platform/Types.h"

#include <wx/dialog.h>

class CNote;
class CQuillavenDoc;
class wxTextCtrl;

class CDlgNote : public wxDialog
{
public:
    // edit 0 new, 1 change *note; on wxID_OK *note is the stored note.
    CDlgNote(wxWindow* parent, int edit, CQuillavenDoc* document, CNote** note);

    // Checks and stores; false (the dialog stays open) when that fails.
    bool Store();
    wxTextCtrl* GetTextCtrl() const { return m_text; }

private:
    int m_edit;
    CQuillavenDoc* m_document;
    CNote** m_note;
    wxTextCtrl* m_text = nullptr;
};
