// The person editor: name, functions (crew, instructor, student, passenger,
// cabin crew), active flag and remark of one row of table Person.
#pragma once

#include "platform/Types.h"

#include <wx/dialog.h>

class CQuillavenDoc;
class CPerson;
class wxCheckBox;
class wxTextCtrl;

class CDlgPerson : public wxDialog
{
public:
    // edit 0 new, 1 change *person; the presets give a new person its role.
    CDlgPerson(wxWindow* parent, int edit, CQuillavenDoc* document, CPerson** person, const CString& name,
               bool passenger, bool cabinCrew);

    // Checks and stores; false (the dialog stays open) when a check fails.
    bool Store();

    wxTextCtrl* GetNameCtrl() const { return m_nameCtrl; }
    wxCheckBox* GetCheck(int id) const;

private:
    void OnOk(wxCommandEvent& event);

    int m_edit;
    CQuillavenDoc* m_document;
    CPerson** m_person;
    bool m_cabinCrewShown;
    wxTextCtrl* m_nameCtrl = nullptr;
    wxTextCtrl* m_remarkCtrl = nullptr;
};
