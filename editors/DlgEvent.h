// The event editor: a one-page sheet in the wizard look with the event's
// text, date and optional reminder some days before the date.
#pragma once

#include "platform/OleDateTime.h"
#include "ui/KxPropertySheet.h"

class CDbEvent;
class CQuillavenDoc;
class wxCheckBox;
class CKxDateCtrl;
class wxSpinButton;
class wxStaticText;
class wxTextCtrl;

// The information line of the page: "No reminder", or "Reminding from "
// and the first day of the reminder, in the program's language.
CString QvReminderInfo(bool english, bool notify, const COleDateTime& date, int daysBefore);

class CDlgEventPageEvent : public CKxPropertyPage
{
public:
    CDlgEventPageEvent();

    bool OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    bool Validate() override;

    void OnReminderClicked();
    void OnDaysChanged();
    void OnDateChanged();
    void UpdateReminderInfo();
    CString GetInfoText() const;

    CString text;
    COleDateTime date;
    bool reminder = false;
    int daysBefore = 0;
    const CDbEvent* changed = nullptr; // the event being changed, or null
    CQuillavenDoc* document = nullptr;

private:
    void EnableDays();

    bool m_initialising = true;
    wxTextCtrl* m_textCtrl = nullptr;
    CKxDateCtrl* m_dateCtrl = nullptr;
    wxCheckBox* m_reminderCtrl = nullptr;
    wxTextCtrl* m_daysCtrl = nullptr;
    wxSpinButton* m_spin = nullptr;
    wxStaticText* m_info = nullptr;
};

class CDlgEvent : public CKxPropertySheet
{
public:
    // edit 0 new, 1 change *event; on IDOK *event is the stored event.
    CDlgEvent(wxWindow* parent, int edit, CQuillavenDoc* document, CDbEvent** event);

    void OnFinish() override;
    // Builds the sheet and names its buttons: Finish reads "OK".
    bool Prepare();
    CDlgEventPageEvent* GetEventPage() const { return m_page; }

private:
    int m_edit;
    CQuillavenDoc* m_document;
    CDbEvent** m_event;
    CDlgEventPageEvent* m_page;
};
