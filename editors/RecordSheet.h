// The sheet of the record editors with an "Active" box of their own at the
// left of the button row (aircraft, airfield, type): a wizard for a new
// record, a tabbed sheet for a change.
#pragma once

#include "ui/KxPropertySheet.h"

class wxCheckBox;
class wxChoice;
class wxSizer;
class wxWindow;

class CQvRecordSheet : public CKxPropertySheet
{
public:
    // iconId: the wizard's header icon (new records only).
    CQvRecordSheet(const wxString& caption, wxWindow* parent, bool isNew, int iconId);

    // Builds the window with the "Active" box (2008) holding the value.
    bool BuildSheet();
    int Run();
    bool IsNew() const { return m_isNew; }
    wxCheckBox* GetActiveBox() const { return m_activeBox; }
    bool IsActiveChecked() const;

protected:
    // The value the "Active" box starts with.
    bool m_activeValue = true;
    // Adds controls of the derived sheet to the button row (after Build).
    virtual void AddButtons() {}
    wxSizer* ButtonRow() const;

private:
    bool m_isNew;
    wxCheckBox* m_activeBox = nullptr;
};

// A drop-down list filled with texts of the text table (or given texts)
// with the index selected.
wxChoice* QvMakeChoice(wxWindow* parent, int id, const std::vector<CString>& texts, int selection);
// A label and a control in a two-column grid.
void QvAddRow(wxWindow* parent, wxSizer* grid, int labelId, const CString& label, wxWindow* control);

class wxDateTime;
class COleDateTime;
// Dates between the data model and the date pickers (an invalid date
// shows today).
wxDateTime QvToWxDate(const COleDateTime& date);
COleDateTime QvFromWxDate(const wxDateTime& date);
