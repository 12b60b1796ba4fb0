// The base of the filter dialogs of the aircraft, type, airfield, person
// and cost lists: one page of drop-down lists, OK and Cancel. The criteria
// live in plain members that the constructor loads from the filter; OK
// takes them from the controls, Apply writes them into the filter and the
// dialog closes only when the filter then restricts anything.
#pragma once

#include "platform/Types.h"

#include <wx/dialog.h>

class CQuillavenDoc;
class CDbFilterEntry;
class wxFlexGridSizer;

class CListFilterDialog : public wxDialog
{
public:
    CListFilterDialog(int templateId, wxWindow* parent, CQuillavenDoc* doc, CDbFilterEntry* filter, bool isNew);

    int DoModal();
    bool BuildWindow();
    // The OK step on the members: false when a check failed (message shown)
    // or the filter restricts nothing (message 5647).
    bool Apply();

protected:
    // Adds the dialog's rows to the grid.
    virtual void CreateControls(wxFlexGridSizer* grid) = 0;
    virtual void DoDataExchange(bool save) = 0;
    // Checks and writes the criteria into the filter; false stays open.
    virtual bool StoreCriteria() = 0;
    void OnOk(wxCommandEvent& event);

    int m_templateId;
    wxWindow* m_parent;
    CQuillavenDoc* m_document;
    CDbFilterEntry* m_filter;
    bool m_isNew;
};
