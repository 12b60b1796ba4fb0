// The aircraft-log editors: the sheet of a flight entry (General, Times,
// Note) and the dialog of a dated remark. An entry made from a flight-log
// entry changes only its note.
#pragma once

#include "editors/DlgFreeText.h"
#include "editors/LogCompletion.h"
#include "platform/OleDateTime.h"
#include "ui/KxInputs.h"
#include "ui/KxPropertySheet.h"

#include <wx/dialog.h>

class CQuillavenDoc;
class CAircraft;
class CAircraftLog;
class CAirfield;
class CDlgAircraftLog;
class wxComboBox;
class CKxDateCtrl;
class CKxSpinField;
class wxStaticText;
class wxTextCtrl;

// The values to edit sit in public members, apart from the controls. The control pointers start as
// null, so code that can run before the controls are created has to test them first; Field()
// simply passes such a null on.
class CDlgAircraftLogPageGeneral : public CKxPropertyPage
{
public:
    CDlgAircraftLogPageGeneral();
    bool OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    bool Validate() override;
    CDlgAircraftLog* Sheet() const;

    COleDateTime date;
    CString pilot;
    int crew = 1;
    int pax = 0;
    CString fromText, toText;
    // Text and record are kept side by side. A text can therefore be present while its airfield
    // pointer is still null, which is where both pointers start.
    CAirfield* from = nullptr;
    CAirfield* to = nullptr;

    // Completion of a typed airfield name; resolution when the field is left.
    void CompleteAirfield(bool departure);
    void ResolveAirfield(bool departure, bool always);
    void EditAirfield(bool departure);

private:
    void ShowCode(bool departure);
    wxTextCtrl* Field(bool departure) const { return departure ? m_from : m_to; }
    CKxDateCtrl* m_date = nullptr;
    wxComboBox* m_pilot = nullptr;
    CKxSpinField* m_crew = nullptr;
    CKxSpinField* m_pax = nullptr;
    wxTextCtrl* m_from = nullptr;
    wxTextCtrl* m_to = nullptr;
    wxStaticText* m_fromCode = nullptr;
    wxStaticText* m_toCode = nullptr;
    bool m_complete = true;
    CString m_textOnFocus[2];
};

class CDlgAircraftLogPageTimes : public CKxPropertyPage
{
public:
    CDlgAircraftLogPageTimes();
    bool OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    bool Validate() override;
    CDlgAircraftLog* Sheet() const;

    bool times = false;
    // Held by value, so these three inputs exist as soon as the page object does and end with it.
    // The landings field below is a plain pointer that starts as null.
    CKxTimeCtrl takeOff{23}, landing{23}, flightTime{23};
    int landings = 1;

    // Landing minus take-off, over midnight UTC too; 0 without both times.
    int ComputeFlightMinutes() const;
    void OnTakeOffChanged(bool modified, int oldMinutes);
    void OnLandingChanged(bool modified);

private:
    CKxSpinField* m_landings = nullptr;
};

class CDlgAircraftLogPageNote : public CKxPropertyPage
{
public:
    CDlgAircraftLogPageNote();
    bool OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    bool Validate() override;
    CString note;
    // Gives out the page's own list by reference, not a copy, so a caller may use it only while
    // the page exists and sees later changes to it.
    const CRemarkLines& GetKnownLines() const { return m_lines; }

private:
    void OnText(wxCommandEvent& event);
    wxTextCtrl* m_note = nullptr;
    CRemarkLines m_lines;
    CString m_previous;
    bool m_complete = true;
};

class CDlgAircraftLog : public CKxPropertySheet
{
public:
    CDlgAircraftLog(wxWindow* parent, CQuillavenDoc* document, long aircraftId, CAircraftLog** entry,
                    CAircraftLog* templateEntry);

    void OnFinish() override;
    CQuillavenDoc* GetDocument() const { return m_document; }
    // Reads through the caller's variable at each call, so a pointer stored there later is seen at
    // once. That variable must outlive the sheet, and m_entry itself must not be null, as it is
    // not tested here.
    CAircraftLog* GetEntry() const { return *m_entry; }
    bool IsLinked() const;
    CAircraft* GetAircraft() const;
    CDlgAircraftLogPageGeneral* GetGeneralPage() const { return m_general; }
    CDlgAircraftLogPageTimes* GetTimesPage() const { return m_times; }
    CDlgAircraftLogPageNote* GetNotePage() const { return m_note; }
    // The new-airfield question (with the airfield editor).
    CAirfield* AskNewAirfield(wxWindow* parent, const CString& text);

private:
    void Fail(int page, int control, const CString& text);

    CQuillavenDoc* m_document;
    long m_aircraftId;
    CAircraftLog** m_entry;
    // Unlike the control pointers of the pages, these three have no default value. The constructor
    // has to set them before one of the getters above is used.
    CDlgAircraftLogPageGeneral* m_general;
    CDlgAircraftLogPageTimes* m_times;
    CDlgAircraftLogPageNote* m_note;
};

class CDlgAircraftLogComment : public CDlgFreeText
{
public:
    CDlgAircraftLogComment(wxWindow* parent, CQuillavenDoc* document, long aircraftId, CAircraftLog** entry);
    bool Store() override;
    CKxDateCtrl* GetDateCtrl() const { return m_date; }

private:
    CQuillavenDoc* m_document;
    long m_aircraftId;
    // The address of a pointer, as in the sheet above: it lets the dialog hand an entry back to
    // its caller, whose variable has to live as long as the dialog.
    CAircraftLog** m_entry;
    CKxDateCtrl* m_date = nullptr;
};
