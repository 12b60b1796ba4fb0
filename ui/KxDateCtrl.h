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

#include <vector>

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
    // allowEmpty) shows message 5503 led by the field's name (nameId, the
    // number of its label's text), gets the focus with its text selected
    // and answers false.
    bool CheckDate(unsigned nameId, bool allowEmpty = false);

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

// The date field's drop-down calendar, drawn by the program so that it
// speaks the program's language whatever the desktop's is: month and day
// names from the program's texts, weeks from Monday (in the English program
// on an American desktop from Sunday). It shows one month with the chosen
// day marked; the arrows move that day (Left and Right by a day, Up and Down
// by a week), Page Up and Page Down by a month, Home and End to the month's
// first and last day, and the arrows beside the title turn the month. A day
// clicked, or Return in the field, takes the day chosen; until then the
// field stays as it was.
class CKxDateCalendar : public wxWindow, public wxComboPopup
{
public:
    bool Create(wxWindow* parent) override;
    wxWindow* GetControl() override { return this; }
    void SetStringValue(const wxString&) override {}
    wxString GetStringValue() const override;
    void OnPopup() override;
    wxSize GetAdjustedSize(int minWidth, int prefHeight, int maxHeight) override;

    // The day shown chosen.
    wxDateTime GetDate() const { return m_date; }
    // The title: month name and year of the month shown.
    wxString GetTitle() const;
    // The day names over the columns, from the first day of the week.
    std::vector<wxString> GetColumnNames() const;
    // Takes the day shown chosen into the field and closes.
    void Take();
    // Moves the chosen day by the key (without modifiers); false for a key
    // that moves nothing.
    bool MoveByKey(const wxKeyEvent& e);

protected:
    wxSize DoGetBestSize() const override;

private:
    struct Metrics
    {
        wxSize cell;
        int header = 0;
        int left = 0;
    };
    Metrics Measure() const;
    wxRect DayRect(const Metrics& m, int day) const;
    wxRect PreviousArrow(const Metrics& m) const;
    wxRect NextArrow(const Metrics& m) const;
    void Choose(const wxDateTime& date);
    void OnPaint(wxPaintEvent& event);
    void OnClick(wxMouseEvent& event);

    wxDateTime m_date;
};
