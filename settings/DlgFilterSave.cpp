/*
 * Asks for a name and keeps the working filter under it. The OK button passes the typed text to
 * SaveAs, which stores a renamed copy and then swaps the caller's working pointer to it. The
 * dialog closes only when that succeeds; after a refusal the user can correct the name.
 */
#include "settings/DlgFilterSave.h"

#include "model/DbFilter.h"
#include "platform/Seams.h"
#include "settings/PageControls.h"
#include "settings/SettingsCommon.h"
#include "settings/SettingsIds.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

using namespace QvSet;

CDlgFilterSave::CDlgFilterSave(wxWindow* parent, CQuillavenDoc* doc, CDbFilterData* filters, CDbFilterEntry** working)
    : m_parent(parent),
      m_document(doc),
      m_filters(filters),
      m_working(working)
{
}

bool CDlgFilterSave::BuildWindow()
{
    // A second call finds the window already made and does not build it again.
    if (GetHandle())
        return true;
    if (!Create(m_parent, wxID_ANY, P(4505)))
        return false;
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(QvUi::Label(this, IDC_FS_LABEL, T(5023)), 0, wxALL, 10);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(QvUi::Label(this, wxID_ANY, "Name"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    row->Add(QvUi::Edit(this, IDC_FS_NAME), 1, wxALL, 4);
    top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, "OK");
    // Enter in the name field saves.
    ok->SetDefault();
    auto* cancel = new wxButton(this, wxID_CANCEL, T(6000));
    // Tab goes through the buttons in the order they stand, Cancel then OK.
    ok->MoveAfterInTabOrder(cancel);
    buttons->Add(cancel, 0, wxALL, 5);
    buttons->Add(ok, 0, wxALL, 5);
    top->Add(buttons, 0, wxEXPAND);
    SetSizerAndFit(top);
    Bind(wxEVT_BUTTON, &CDlgFilterSave::OnOk, this, wxID_OK);
    CentreOnParent();
    return true;
}

int CDlgFilterSave::DoModal()
{
    // A window that cannot be created is answered like Cancel.
    if (!BuildWindow())
        return IDCANCEL;
    return ShowModal() == wxID_OK ? IDOK : IDCANCEL;
}

bool CDlgFilterSave::SaveAs(const CString& typed)
{
    CString name = typed;
    name.Trim(true).Trim(false);
    if (name.empty())
    {
        QvUi::Focus(this, IDC_FS_NAME);
        KxMessageBox(T(5596), MB_OK);
        return false;
    }
    if (m_filters->FindByName(name))
    {
        QvUi::Focus(this, IDC_FS_NAME);
        KxMessageBox(T(5598), MB_OK);
        return false;
    }
    // Working on a clone leaves the working filter untouched if saving fails. The id is reset so
    // that the copy does not carry that of the original.
    CDbFilterEntry* copy = (*m_working)->Clone();
    copy->ResetId();
    copy->SetName(name);
    // Save gets the address of this second pointer and can change it, while copy still holds the
    // clone for the clean-up below.
    CDbFilterEntry* stored = copy;
    bool saved = false;
    try
    {
        saved = m_filters->Save(&stored);
    }
    catch (...)
    {
        copy = nullptr; // the list has freed it
    }
    if (!saved)
    {
        // After an exception copy is null and the delete does nothing; after a plain false the
        // clone is still ours to free.
        delete copy;
        QvUi::Focus(this, IDC_FS_NAME);
        KxMessageBox(T(5547), MB_OK);
        return false;
    }
    // The old filter goes only once the copy is stored. The caller's pointer is then set to the
    // stored entry, so it does not stay on the deleted one.
    m_filters->Delete(m_working);
    *m_working = stored;
    return true;
}

void CDlgFilterSave::OnOk(wxCommandEvent&)
{
    if (SaveAs(QvUi::GetText(this, IDC_FS_NAME)))
        EndModal(wxID_OK);
}
