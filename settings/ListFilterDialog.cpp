/*
 * Runs a one-page filter dialog whose rows, data exchange and checks come from a derived class.
 * DoModal builds the window and fills the controls from the members; OK runs the other way, from
 * controls to members to filter, and closes only when the checks pass and the filter restricts
 * something.
 */
#include "settings/ListFilterDialog.h"

#include "model/DbFilter.h"
#include "platform/Seams.h"
#include "settings/FilterSheet.h"
#include "settings/SettingsCommon.h"
#include "ui/KxResources.h"

#include <wx/button.h>
#include <wx/sizer.h>

using namespace QvSet;

CListFilterDialog::CListFilterDialog(int templateId, wxWindow* parent, CQuillavenDoc* doc, CDbFilterEntry* filter,
                                     bool isNew)
    : m_templateId(templateId),
      m_parent(parent),
      m_document(doc),
      m_filter(filter),
      m_isNew(isNew)
{
    // A new filter belongs to no list yet: the logbook's settings decide
    // which of its criteria count.
    filter->SetLogbook(doc);
}

// An existing window is kept, so calling this before DoModal does not build the controls twice.
// The virtual calls sit here and not in the constructor, where the derived class does not exist
// yet.
bool CListFilterDialog::BuildWindow()
{
    if (GetHandle())
        return true;
    if (!Create(m_parent, wxID_ANY, CFilterSheet::Caption(m_filter, m_isNew)))
        return false;
    auto* grid = new wxFlexGridSizer(2, wxSize(6, 4));
    grid->AddGrowableCol(1);
    CreateControls(grid);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_CANCEL, T(6000)), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALL, 5);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 10);
    top->Add(buttons, 0, wxEXPAND);
    SetSizerAndFit(top);
    Bind(wxEVT_BUTTON, &CListFilterDialog::OnOk, this, wxID_OK);
    DoDataExchange(false);
    CentreOnParent();
    return true;
}

int CListFilterDialog::DoModal()
{
    if (!BuildWindow())
        return IDCANCEL;
    return ShowModal() == wxID_OK ? IDOK : IDCANCEL;
}

bool CListFilterDialog::Apply()
{
    // IsActive judges what StoreCriteria has just written, so this order matters.
    if (!StoreCriteria())
        return false;
    if (m_filter->IsActive())
        return true;
    KxMessageBox(T(5647), MB_OK);
    return false;
}

void CListFilterDialog::OnOk(wxCommandEvent&)
{
    DoDataExchange(true);
    if (Apply())
        EndModal(wxID_OK);
}
