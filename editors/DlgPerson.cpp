/*
 * Builds the person form in code, checks the entry and writes it to the document's person data.
 * The constructor fills the controls from the existing person, or from the caller's presets for a
 * new one. After that the controls alone hold the entry, and Store reads them back when OK is
 * pressed. The dialog closes with wxID_OK when Store succeeds; after a failed check it stays open
 * for correction.
 */
#include "editors/DlgPerson.h"

#include "core/xml/KxXMLFile.h"
#include "core/text/Translator.h"
#include "editors/EditorIds.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "ui/KxResources.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CDlgPerson::CDlgPerson(wxWindow* parent, int edit, CQuillavenDoc* document, CPerson** person, const CString& name,
                       bool passenger, bool cabinCrew)
    : wxDialog(parent, IDD_PERSON, CTranslator::GetPlainText(edit == 1 ? 5050 : 5049)),
      m_edit(edit),
      m_document(document),
      m_person(person)
{
    KxSetSmallIcon(this, 241);
    // Stays null for a new person, and each control below then falls back to its preset.
    CPerson* existing = edit == 1 && person ? *person : nullptr;
    // An existing cabin crew member gets the box even outside airline mode. A hidden box therefore
    // means that the flag was not set, and Store can write false for it without losing anything.
    m_cabinCrewShown = document->GetSettings()->IsAirline() || (existing && existing->IsCabinCrew());
    auto* outer = new wxBoxSizer(wxVERTICAL);
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(new wxStaticText(this, 1457, CTranslator::GetText(6101)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    m_nameCtrl = new wxTextCtrl(this, IDC_PERSON_NAME, existing ? existing->GetName() : name);
    m_nameCtrl->SetMaxLength(100);
    nameRow->Add(m_nameCtrl, 1);
    outer->Add(nameRow, 0, wxALL | wxEXPAND, 10);
    auto* functions = new wxStaticBoxSizer(wxVERTICAL, this, CTranslator::GetText(6183));
    // One row per function box: control id, text number and initial state. The crew, instructor
    // and student boxes have no preset, so they start unticked for a new person.
    const struct
    {
        int id;
        int text;
        bool value;
    } boxes[] = {
        {IDC_PERSON_CREW, 6181, existing && existing->IsCrew()},
        {IDC_PERSON_INSTRUCTOR, 6124, existing && existing->IsInstructor()},
        {IDC_PERSON_STUDENT, 6122, existing && existing->IsStudent()},
        {IDC_PERSON_PASSENGER, 6182, existing ? existing->IsPassenger() : passenger},
        {IDC_PERSON_CABIN_CREW, 6216, existing ? existing->IsCabinCrew() : (m_cabinCrewShown && cabinCrew)},
    };
    for (const auto& b : boxes)
    {
        auto* box = new wxCheckBox(functions->GetStaticBox(), b.id, CTranslator::GetText(b.text));
        box->SetValue(b.value);
        functions->Add(box, 0, wxALL, 3);
    }
    outer->Add(functions, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);
    auto* active = new wxCheckBox(this, IDC_PERSON_ACTIVE, CTranslator::GetText(6169));
    active->SetValue(existing ? existing->GetIsActive() : true);
    outer->Add(active, 0, wxALL, 10);
    m_remarkCtrl = new wxTextCtrl(this, IDC_PERSON_REMARK, existing ? existing->GetComment() : CString(),
                                  wxDefaultPosition, wxSize(-1, 60), wxTE_MULTILINE);
    outer->Add(m_remarkCtrl, 1, wxLEFT | wxRIGHT | wxEXPAND, 10);
    auto* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(new wxButton(this, wxID_OK, "OK"));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, CTranslator::GetText(6000)));
    buttons->Realize();
    outer->Add(buttons, 0, wxALL | wxEXPAND, 10);
    SetSizerAndFit(outer);
    // The box is created in either case and merely hidden, so GetCheck finds it in Store. Layout
    // then closes the gap it leaves.
    if (!m_cabinCrewShown)
    {
        FindWindow(IDC_PERSON_CABIN_CREW)->Hide();
        Layout();
    }
    Bind(wxEVT_BUTTON, &CDlgPerson::OnOk, this, wxID_OK);
}

// The cast is unchecked: id must be that of one of the check boxes made in the constructor.
wxCheckBox* CDlgPerson::GetCheck(int id) const { return static_cast<wxCheckBox*>(FindWindow(id)); }

// Runs the checks in order: empty name, separator in the name, name already used. The first that
// fails shows its message and nothing is written.
bool CDlgPerson::Store()
{
    CString name = KxXmlCarriable(m_nameCtrl->GetValue());
    // Trimming both ends comes before the empty check, so a name of blanks counts as empty.
    name.Trim(true).Trim(false);
    const auto fail = [this](const CString& text) {
        KxMessageBox(text, MB_OK | MB_ICONWARNING);
        m_nameCtrl->SetFocus();
        return false;
    };
    if (name.empty())
        return fail(CTranslator::GetText(IDS_NAME_EMPTY));
    // CDlgSelectPerson splits a persons text at this separator. With a comma as separator,
    // "Miller, Ann" would come back as two persons, so such a name is refused.
    const CString separator(m_document->GetSettings()->GetPersonSeparator());
    if (name.Contains(separator))
    {
        CString text = CTranslator::GetText(IDS_NAME_SEPARATOR);
        text.Replace("%1", separator);
        return fail(text);
    }
    CPersonData* persons = m_document->GetPersonData();
    CPerson* existing = m_edit == 1 ? *m_person : nullptr;
    if (persons->IsNameUsed(name, existing))
        return fail(CTranslator::GetText(IDS_PERSON_EXISTS));
    bool written = false;
    // On success m_person, the caller's pointer, gives access to the stored person;
    // CDlgSelectPerson::NewPerson reads the name and functions through it.
    if (!persons->AddOrUpdate(m_person, &written, name, GetCheck(IDC_PERSON_ACTIVE)->GetValue(),
                              GetCheck(IDC_PERSON_CREW)->GetValue(), GetCheck(IDC_PERSON_INSTRUCTOR)->GetValue(),
                              GetCheck(IDC_PERSON_STUDENT)->GetValue(), GetCheck(IDC_PERSON_PASSENGER)->GetValue(),
                              m_cabinCrewShown && GetCheck(IDC_PERSON_CABIN_CREW)->GetValue(),
                              KxXmlCarriable(m_remarkCtrl->GetValue())))
        return fail(CTranslator::GetText(m_edit == 1 ? IDS_ITEM_NOT_CHANGED : IDS_ITEM_NOT_SAVED));
    return true;
}

// The event is not skipped, so the default OK handling of wxDialog does not run and cannot close
// the dialog after a failed Store.
void CDlgPerson::OnOk(wxCommandEvent&)
{
    if (Store())
        EndModal(wxID_OK);
}
