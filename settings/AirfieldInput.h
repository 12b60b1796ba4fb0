// An airfield input of the filter pages: completes a typed name to the
// first matching airfield while the user types forward, resolves a name,
// ICAO or IATA code when the input loses the focus, and shows the
// airfield's code in a label beside it.
#pragma once

#include "platform/Types.h"

class CQuillavenDoc;
class CKxEdit;
class wxStaticText;
class wxWindow;
class wxKeyEvent;
class wxCommandEvent;
class wxFocusEvent;

class CAirfieldInput
{
public:
    CAirfieldInput(CQuillavenDoc* document, int editId, int labelId);

    // Creates the edit (cue text "Name, ICAO, IATA", at most 50 characters)
    // and the code label.
    void Create(wxWindow* parent);
    CKxEdit* GetEdit() const { return m_edit; }
    wxStaticText* GetLabel() const { return m_label; }

    CString GetText() const;
    void SetText(const CString& text);
    // Completion on a text update; resolution when the focus leaves.
    void Complete();
    void Resolve();

    bool IsTyping() const { return m_typing; }

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnText(wxCommandEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void SetTextQuietly(const CString& text);

    CQuillavenDoc* m_document;
    int m_editId;
    int m_labelId;
    CKxEdit* m_edit = nullptr;
    wxStaticText* m_label = nullptr;
    bool m_typing = true;
    bool m_atEnd = true;
    CString m_atFocus;
};
