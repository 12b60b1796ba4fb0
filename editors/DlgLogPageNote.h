// Page Note of the flight-log editor: approach counters of an IFR flight,
// the persons on board (names completed while typed, or picked in the
// person selection), the passenger count, the airtow and the remark, whose
// current line is completed from earlier remarks.
#pragma once

#include "editors/LogCompletion.h"
#include "ui/KxPropertySheet.h"

class CDlgLog;
class CType;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

class CDlgLogPageNote : public CKxPropertyPage
{
public:
    CDlgLogPageNote();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool DoDataExchange(bool save) override;
    bool Validate() override;

    CDlgLog* Sheet() const;

    // The values (the sheet fills and reads them).
    int airtow = 0;
    int approaches[6] = {0, 0, 0, 0, 0, 0};
    CString persons;
    int pax = 0;
    CString remark;

    // Follows the entry's aircraft.
    void ListenToEntry();
    // An aircraft that cannot tow resets the airtow to none.
    void ResetAirtowFor(const CType* type);
    void BrowsePersons();

private:
    void OnPersonsText(wxCommandEvent& event);
    void OnRemarkText(wxCommandEvent& event);
    void CompletePersons();
    void CompleteRemark();
    void OnKey(wxKeyEvent& event);
    // The remarks of the logbook are read when the page is first shown, not
    // when the editor opens: most entries are stored without visiting it.
    void LoadRemarkLines();

    bool m_completion = true;
    bool m_remarkLinesLoaded = false;
    CRemarkLines m_remarkLines;
    CString m_remarkBefore;
    wxTextCtrl* m_approachCtrls[6] = {};
    wxTextCtrl* m_personsCtrl = nullptr;
    wxTextCtrl* m_paxCtrl = nullptr;
    wxChoice* m_airtowCtrl = nullptr;
    wxTextCtrl* m_remarkCtrl = nullptr;
    wxStaticText* m_personsLabel = nullptr;
    // The text its label shows, which names the persons in a message.
    unsigned m_personsLabelText = 6189;
};
