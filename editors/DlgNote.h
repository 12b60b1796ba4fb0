// The note editor: one free text of table Comment.
#pragma once

#include "editors/DlgFreeText.h"

class CNote;
class CQuillavenDoc;

class CDlgNote : public CDlgFreeText
{
public:
    // edit 0 new, 1 change *note; on wxID_OK *note is the stored note.
    CDlgNote(wxWindow* parent, int edit, CQuillavenDoc* document, CNote** note);

    bool Store() override;

private:
    int m_edit;
    CQuillavenDoc* m_document;
    CNote** m_note;
};
