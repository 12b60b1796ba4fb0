// Page General of the flight-log editor: date, aircraft, pilot and
// co-pilot, function, airfields, take-off type and the cross-country flag.
// It looks aircraft and airfields up while the pilot types, completes
// airfield names, and announces its changes through the shared entry.
#pragma once

#include "editors/LogEntryState.h"
#include "ui/KxPropertySheet.h"

class CDlgLog;
class CAircraft;
class CAirfield;
class CKxEdit;
class wxCheckBox;
class wxChoice;
class CKxComboBox;
class CKxDateCtrl;
class wxStaticText;

// The values are the General part of the sheet's entry.
class CDlgLogPageGeneral : public CKxPropertyPage
{
public:
    CDlgLogPageGeneral();

    bool OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    // A date that cannot be read is refused; the other fields are checked
    // by the sheet's Finish.
    bool Validate() override;

    CDlgLog* Sheet() const;
    CLogEntryState& Entry() const;

    const COleDateTime& GetDate() const { return Entry().date; }
    const CAirfield* GetDeparture() const { return Entry().from; }
    const CAirfield* GetArrival() const { return Entry().to; }

    // Typing in an airfield field: completes the name from the airfields.
    void CompleteAirfield(bool departure);
    // Leaving an airfield field: looks the text up (known reference
    // airfields are created) and shows the airfield; ask offers to create
    // one that is not known.
    void CommitAirfield(bool departure, bool ask = true);
    void CommitTailNumber();
    void OnAirfieldsChanged();
    void UpdateCrossCountry();
    void UpdatePilotFlying();
    void ShowAirfield(bool departure);

private:
    CKxComboBox* NewListBox(int id, const CString& value);
    void FillLists();
    void UpdateTakeOffTypeRow();
    void OnFunctionChanged();
    void OnAirfieldKey(wxKeyEvent& event);
    void BrowseAirfield(bool departure);

    bool m_initialising = true;
    bool m_completionAllowed = false;
    // Each airfield field's text when it got the focus (departure, arrival):
    // the focus events and the deferred commits of the two fields may come
    // in any order.
    CString m_textAtFocus[2];
    CKxDateCtrl* m_dateCtrl = nullptr;
    CKxComboBox* m_tailCtrl = nullptr;
    wxStaticText* m_typeName = nullptr;
    CKxComboBox* m_pilotCtrl = nullptr;
    CKxComboBox* m_coPilotCtrl = nullptr;
    wxChoice* m_functionCtrl = nullptr;
    wxCheckBox* m_pilotFlyingCtrl = nullptr;
    CKxEdit* m_fromCtrl = nullptr;
    CKxEdit* m_toCtrl = nullptr;
    wxStaticText* m_fromCode = nullptr;
    wxStaticText* m_toCode = nullptr;
    wxChoice* m_takeOffTypeCtrl = nullptr;
    wxCheckBox* m_over100Ctrl = nullptr;
};
