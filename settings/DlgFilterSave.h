// Stores the working filter of a list under a name the user gives.
#pragma once

#include "platform/Types.h"

#include <wx/dialog.h>

class CQuillavenDoc;
class CDbFilterData;
class CDbFilterEntry;

class CDlgFilterSave : public wxDialog
{
public:
    CDlgFilterSave(wxWindow* parent, CQuillavenDoc* doc, CDbFilterData* filters, CDbFilterEntry** working);

    int DoModal();
    bool BuildWindow();
    // The OK step: trims the name, refuses an empty or taken one (letter
    // case ignored), stores a named copy and removes the working filter.
    bool SaveAs(const CString& name);

private:
    void OnOk(wxCommandEvent& event);

    wxWindow* m_parent;
    CQuillavenDoc* m_document;
    CDbFilterData* m_filters;
    CDbFilterEntry** m_working;
};
