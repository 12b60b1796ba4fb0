// A date field: the date as text in the user's short-date pattern with a
// four-digit year (the pattern the lists show), typed or picked from a
// drop-down calendar.
//
// A typed text is read when the user leaves the field or presses Enter and
// shown again in the pattern; a text that cannot be read stays as typed, so
// nothing is dropped, and the dialog's check refuses it with a message.
// A change of the date sends wxEVT_DATE_CHANGED (a wxDateEvent).
#pragma once

#include "platform/Types.h"

#include <wx/combo.h>
#include <wx/datetime.h>

// The pattern of date fields: the user's short-date pattern with a
// four-digit year, "dd.MM.yyyy" when the desktop gives none.
CString KxDateFieldPattern();

// Reads a typed date along the pattern's order of day, month and year: three
// groups of digits with separators between them (the pattern's, ".", "/",
// "-" or blanks), a year of four digits or of two (00-29 in this century,
// 30-99 in the last) and a day the month has. Blanks around are ignored.
// The date changes only on success.
bool KxReadTypedDate(const CString& text, const CString& pattern, wxDateTime& date);

// The text of a date in the pattern; empty for an invalid date.
CString KxDateFieldText(const wxDateTime& date, const CString& pattern);

class CKxDateCtrl : public wxComboCtrl
{
public:
    CKxDateCtrl(wxWindow* parent, wxWindowID id, const wxDateTime& date = wxDefaultDateTime);

    // The date the field shows; invalid when it is empty or cannot be read.
    wxDateTime GetDate() const;
    // Shows the date; an invalid date empties the field. Sends no event.
    void SetDate(const wxDateTime& date);
    // Whether the text is a date (or empty, when allowEmpty).
    bool IsDateReadable(bool allowEmpty = false) const;
    // The dialog's check: a field that cannot be read (or is empty, unless
    // allowEmpty) shows message 5503, gets the focus with its text selected
    // and answers false.
    bool CheckDate(bool allowEmpty = false);

    // Reads the typed text as the user leaving the field does: a readable
    // text is shown in the pattern and a changed date announced.
    void CommitText();

protected:
    wxSize DoGetBestSize() const override;

private:
    void Announce();
    // Presses the enabled default button of the field's window, if any.
    void PressDefaultButton();

    wxDateTime m_announced;
    bool m_defaultPending = false;
};
