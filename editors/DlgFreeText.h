// The small editors of one free text (a note, an aircraft log remark): an
// optional row above the text, the text area, OK and Cancel. OK stores
// through the editor and closes only when that succeeds; Cancel stores
// nothing.
#pragma once

#include "platform/Types.h"

#include <wx/dialog.h>

class wxSizer;
class wxTextCtrl;

class CDlgFreeText : public wxDialog
{
public:
    // Checks and stores; false (the dialog stays open) when that fails.
    virtual bool Store() = 0;
    wxTextCtrl* GetTextCtrl() const { return m_text; }

protected:
    // The text area holds text, sized for columns x rows characters.
    CDlgFreeText(wxWindow* parent, int id, const CString& title, int icon, int textId, const CString& text,
                 int columns, int rows);

    // Lays the dialog out, with the row above the text (none when null).
    void LayOut(wxSizer* above);

    // The text as it is stored (carriable in XML, trimmed) into text; false,
    // with the pilot told and the text focused, when it is empty.
    bool TakeText(CString& text) const;

    // Tells the pilot the entry was not stored (changing: an existing one)
    // and gives the keys to focus.
    static void StoreFailed(bool changing, wxWindow* focus);

private:
    wxTextCtrl* m_text = nullptr;
};
