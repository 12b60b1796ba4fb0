// The person selection of the Note page: moves persons between a list of
// candidates and the list of the flight's persons, and creates new ones
// through the person editor. OK writes the chosen names, joined by the
// person separator and a blank, into the caller's text.
#pragma once

#include "platform/Types.h"

#include <wx/dialog.h>

class CQuillavenDoc;
class wxListBox;
class wxListCtrl;

class CDlgSelectPerson : public wxDialog
{
public:
    CDlgSelectPerson(wxWindow* parent, CQuillavenDoc* document, CString* persons, bool commercial, bool airline);

    void Add();
    void Remove();
    void NewPerson();
    // The chosen names as the persons text.
    CString GetChosenText() const;
    wxListCtrl* GetCandidates() const { return m_candidates; }
    wxListBox* GetChosen() const { return m_chosen; }

private:
    void FillLists();
    void UpdateButtons();
    void Append(const CString& name);

    CQuillavenDoc* m_document;
    CString* m_persons;
    bool m_commercial;
    bool m_airline;
    wxListCtrl* m_candidates = nullptr;
    wxListBox* m_chosen = nullptr;
};
