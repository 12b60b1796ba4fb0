// The cost editor: date, amount, cost type, pilot and note of one cost.
// The user types a positive amount; a credit is stored as it stands, a
// debit negated. A pilot typed by a new name is created as active crew.
#pragma once

#include "platform/OleDateTime.h"
#include "ui/KxInputs.h"

#include <wx/dialog.h>

class CCost;
class CKxComboBox;
class CQuillavenDoc;
class wxChoice;
class CKxDateCtrl;
class wxTextCtrl;

// The date a new cost starts with: today, or the remembered date when it
// was remembered today.
COleDateTime QvCostStartDate(const COleDateTime& today, const COleDateTime& rememberedToday,
                             const COleDateTime& rememberedDate);

class CDlgCost : public wxDialog
{
public:
    // mode 0 new credit, 1 new debit, 2 change *cost; personId is the
    // pilot of the list's tab, -1 for none.
    CDlgCost(wxWindow* parent, int mode, CQuillavenDoc* document, CCost** cost, long personId);

    // Checks and stores; false (the dialog stays open) when that fails.
    bool Store();
    // The type list's choice changed.
    void OnTypeChanged();

    bool IsCredit() const { return m_credit; }
    wxChoice* GetTypeList() const { return m_typeList; }
    CKxComboBox* GetPilotCtrl() const { return m_pilotCtrl; }
    wxTextCtrl* GetAmountCtrl() const { return m_amountCtrl; }
    wxTextCtrl* GetNoteCtrl() const { return m_noteCtrl; }
    CKxDateCtrl* GetDateCtrl() const { return m_dateCtrl; }

private:
    void FillLists();
    void EnablePilot();
    int SelectedType() const;
    CString PersonName(long id) const;

    int m_mode;
    bool m_credit;
    CQuillavenDoc* m_document;
    CCost** m_cost;
    long m_personId;
    COleDateTime m_date;
    int m_type;
    CString m_pilot;
    CString m_note;
    CKxNumCtrl m_amount{2};
    CKxDateCtrl* m_dateCtrl = nullptr;
    wxTextCtrl* m_amountCtrl = nullptr;
    wxChoice* m_typeList = nullptr;
    CKxComboBox* m_pilotCtrl = nullptr;
    wxTextCtrl* m_noteCtrl = nullptr;
};
