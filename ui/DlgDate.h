// Dialog 326: asks for one date (the day of the sunrise and sunset times).
#pragma once

#include "platform/OleDateTime.h"

#include <wx/dialog.h>

class CKxDateCtrl;

class CDlgDate : public wxDialog
{
public:
    CDlgDate(wxWindow* parent, const COleDateTime& date);

    // The date; after OK the one chosen, otherwise the one given.
    const COleDateTime& GetDate() const { return m_date; }
    // The picker's date taken (what OK does); false when it has none.
    bool TakeDate();
    CKxDateCtrl* GetPicker() const { return m_picker; }
    // The picker's display format: the user's short-date pattern with a
    // four-digit year.
    static wxString DisplayFormat();

private:
    COleDateTime m_date;
    CKxDateCtrl* m_picker = nullptr;
};
