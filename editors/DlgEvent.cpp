/*
 * Lets the user enter or change one event on a single page and stores it when the sheet finishes.
 * The sheet copies an existing event, or just today's date, into the page's plain fields before
 * the controls exist. OnInitDialog builds the controls from those fields, and DoDataExchange(true)
 * reads them back. In between, the handlers keep the days field, its arrows and the information
 * line in step. Validate checks what was read, and OnFinish hands the fields to the document's
 * event data.
 */
#include "editors/DlgEvent.h"

#include "core/text/KxFormat.h"
#include "core/xml/KxXMLFile.h"
#include "core/text/Translator.h"
#include "editors/EditorDates.h"
#include "editors/EditorIds.h"
#include "model/EntryRules.h"
#include "model/Event.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "ui/KxDialog.h"
#include "ui/KxEdit.h"
#include "ui/KxResources.h"
#include "ui/UiIds.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dateevt.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
constexpr int IDB_EVENT_HEADER = 350;
constexpr int IDI_EVENT = 270;
} // namespace

// The text comes in the language asked for, not the one currently set. With a reminder, whole days
// are taken off the date: 10 March with daysBefore 3 gives 7 March, and 0 gives the event's own
// date.
CString QvReminderInfo(bool english, bool notify, const COleDateTime& date, int daysBefore)
{
    const int language = english ? CTranslator::English : CTranslator::German;
    if (!notify)
        return CTranslator::GetString(language, IDS_EDIT_NO_REMINDER);
    const COleDateTime from = date - COleDateTimeSpan(static_cast<long>(daysBefore), 0, 0, 0);
    return CTranslator::GetString(language, IDS_EDIT_REMINDING_FROM) + " " + FormatDate(from);
}

CDlgEventPageEvent::CDlgEventPageEvent() : CKxPropertyPage(IDD_EVENT, false) {}

// Creates the controls with the values the sheet put into the fields. Each grid row has a label or
// check box, a control and an empty third cell; only the middle column grows. The handlers are
// bound after the controls have their first values, and m_initialising holds back the days and
// date handlers until the page is complete.
bool CDlgEventPageEvent::OnInitDialog()
{
    CKxPropertyPage::OnInitDialog();
    auto* grid = new wxFlexGridSizer(3, 6, 8);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, 1914, CTranslator::GetText(6344)), 0, wxALIGN_CENTER_VERTICAL);
    m_textCtrl = new wxTextCtrl(this, IDC_EVENT_TEXT, text);
    grid->Add(m_textCtrl, 1, wxEXPAND);
    grid->AddSpacer(0);
    grid->Add(new wxStaticText(this, 1912, CTranslator::GetText(6016)), 0, wxALIGN_CENTER_VERTICAL);
    m_dateCtrl = new CKxDateCtrl(this, IDC_EVENT_DATE, QvToPickerDate(date));
    grid->Add(m_dateCtrl);
    grid->AddSpacer(0);
    m_reminderCtrl = new wxCheckBox(this, IDC_EVENT_NOTIFY, CTranslator::GetText(6036));
    m_reminderCtrl->SetValue(reminder);
    grid->Add(m_reminderCtrl, 0, wxALIGN_CENTER_VERTICAL);
    auto* days = new wxBoxSizer(wxHORIZONTAL);
    m_daysCtrl = new wxTextCtrl(this, IDC_EVENT_DAYS, wxString::Format("%d", daysBefore), wxDefaultPosition,
                                wxDefaultSize, wxTE_RIGHT);
    KxDigitsOnly(m_daysCtrl);
    // Three digits allow up to 999; the real limit is QvMaxDaysBefore, which Validate checks. The
    // width is measured from four zeros, one digit more than can be typed.
    m_daysCtrl->SetMaxLength(3);
    m_daysCtrl->SetInitialSize(m_daysCtrl->GetSizeFromTextSize(m_daysCtrl->GetTextExtent("0000").x));
    // The field's digits at the height of the buttons beside it, which
    // stand taller than the field.
    days->Add(m_daysCtrl, 0, wxALIGN_CENTER_VERTICAL);
    m_spin = new wxSpinButton(this, IDC_EVENT_DAYS_SPIN, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    m_spin->SetRange(0, QvMaxDaysBefore);
    m_spin->SetValue(std::clamp(daysBefore, 0, 255));
    // The field is the one stop for Tab; a click on the arrows gives it the
    // keys back.
    m_spin->SetCanFocus(false);
    days->Add(m_spin, 0, wxALIGN_CENTER_VERTICAL);
    days->Add(new wxStaticText(this, IDC_EVENT_DAYS_LABEL, CTranslator::GetText(6207)), 0,
              wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    grid->Add(days);
    grid->AddSpacer(0);
    wxStaticBoxSizer* info = KxInfoGroup(this, 1717, 1718, IDC_EVENT_INFO, 45, 2, m_info);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(grid, 0, wxALL | wxEXPAND, 10);
    // The group keeps the same room below it as the fields above it, clear
    // of the line above the buttons.
    outer->Add(info, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 10);
    SetSizer(outer);

    m_reminderCtrl->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnReminderClicked(); });
    m_daysCtrl->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnDaysChanged(); });
    // SetValue sends a text event, so a click on the arrows also runs OnDaysChanged, which updates
    // daysBefore and the information line. With ChangeValue both would keep the old number.
    m_spin->Bind(wxEVT_SPIN, [this](wxSpinEvent& event) {
        m_daysCtrl->SetValue(wxString::Format("%d", event.GetPosition()));
        m_daysCtrl->SetFocus();
        m_daysCtrl->SelectAll();
    });
    m_dateCtrl->Bind(wxEVT_DATE_CHANGED, [this](wxDateEvent&) { OnDateChanged(); });
    // EnableDays finds its controls by id and UpdateReminderInfo writes to m_info, so both must
    // wait until these exist.
    EnableDays();
    UpdateReminderInfo();
    m_initialising = false;
    return true;
}

// Moves all four values at once, from the controls when save is true and into them otherwise.
bool CDlgEventPageEvent::DoDataExchange(bool save)
{
    // Before OnInitDialog there are no controls, and the fields keep what the sheet put there.
    if (!m_textCtrl)
        return true;
    if (save)
    {
        text = KxXmlCarriable(m_textCtrl->GetValue());
        // A date that cannot be read keeps the last one; Validate refuses it.
        if (m_dateCtrl->GetDate().IsValid())
            date = QvFromPickerDate(m_dateCtrl->GetDate());
        reminder = m_reminderCtrl->GetValue();
        long days = 0;
        // An empty field becomes -1, not 0, so that the range check in Validate refuses it instead
        // of storing a reminder on the day itself.
        daysBefore = m_daysCtrl->GetValue().ToLong(&days) ? static_cast<int>(days) : -1;
    }
    else
    {
        // ChangeValue sends no text event, so filling the controls does not run OnDaysChanged
        // halfway through.
        m_textCtrl->ChangeValue(text);
        m_dateCtrl->SetDate(QvToPickerDate(date));
        m_reminderCtrl->SetValue(reminder);
        m_daysCtrl->ChangeValue(wxString::Format("%d", daysBefore));
    }
    return true;
}

void CDlgEventPageEvent::EnableDays()
{
    for (int id : {IDC_EVENT_DAYS_LABEL, IDC_EVENT_DAYS, IDC_EVENT_DAYS_SPIN})
        FindWindow(id)->Enable(reminder);
}

// Switching the reminder off also resets the days to 0, so ticking the box again starts from 0 and
// not from the earlier number. ChangeValue sends no event, which is why the arrows are set here by
// hand.
void CDlgEventPageEvent::OnReminderClicked()
{
    reminder = m_reminderCtrl->GetValue();
    if (!reminder)
    {
        daysBefore = 0;
        m_daysCtrl->ChangeValue("0");
        m_spin->SetValue(0);
    }
    EnableDays();
    UpdateReminderInfo();
}

// Runs for typing and for the arrows alike. An unreadable number counts as 0 here, so the
// information line still shows a date while the field is empty. A number above the range moves the
// arrows only to their maximum, but daysBefore keeps it for Validate to refuse.
void CDlgEventPageEvent::OnDaysChanged()
{
    if (m_initialising)
        return;
    long days = 0;
    daysBefore = m_daysCtrl->GetValue().ToLong(&days) ? static_cast<int>(days) : 0;
    // The arrows count on from the typed number.
    m_spin->SetValue(std::clamp(daysBefore, m_spin->GetMin(), m_spin->GetMax()));
    UpdateReminderInfo();
}

void CDlgEventPageEvent::OnDateChanged()
{
    if (m_initialising)
        return;
    // Reads every field, not just the date.
    DoDataExchange(true);
    // Without a reminder the line does not depend on the date.
    if (reminder)
        UpdateReminderInfo();
}

void CDlgEventPageEvent::UpdateReminderInfo()
{
    KxSetInfoText(m_info, QvReminderInfo(CTranslator::GetLanguage() == 1, reminder, date, daysBefore));
}

CString CDlgEventPageEvent::GetInfoText() const { return m_info ? m_info->GetLabel() : CString(); }

// Stops at the first failure. The date is checked before the exchange because DoDataExchange
// silently keeps the last good date when the picker holds none.
bool CDlgEventPageEvent::Validate()
{
    if (!m_dateCtrl->CheckDate(6016))
        return false;
    DoDataExchange(true);
    if (!CheckText(IDC_EVENT_TEXT, text, 100, false, CTranslator::GetText(6344), 6344))
        return false;
    // The days matter only with a reminder; otherwise OnFinish stores 0 whatever the field holds.
    if (reminder && !CheckRange(IDC_EVENT_DAYS, daysBefore, 0, QvMaxDaysBefore, 6207))
        return false;
    // The event being changed is passed along with the text; it is null for a new one. Without a
    // document this check is skipped.
    if (document && document->GetEventData()->IsTextUsed(text, changed))
    {
        KxMessageBox(CTranslator::GetText(5659), MB_OK | MB_ICONWARNING);
        m_textCtrl->SetFocus();
        return false;
    }
    return true;
}

// The page's fields must be filled here, because OnInitDialog takes the controls' first values
// from them. If edit is 1 but there is no event to read, the page starts like a new one, with
// today's local date without a time.
CDlgEvent::CDlgEvent(wxWindow* parent, int edit, CQuillavenDoc* document, CDbEvent** event)
    : CKxPropertySheet(CTranslator::GetPlainText(edit == 1 ? 5076 : 5075), parent),
      m_edit(edit),
      m_document(document),
      m_event(event),
      m_page(new CDlgEventPageEvent())
{
    SetBackground(IDB_EVENT_HEADER, IDI_EVENT, 0, 0);
    KxSetSmallIcon(this, IDI_EVENT);
    AddPage(m_page, CTranslator::GetPlainText(edit == 1 ? 5076 : 5075), CTranslator::GetText(5158));
    SetFirstFinishPage(0);
    const CDbEvent* existing = edit == 1 && event ? *event : nullptr;
    if (existing)
    {
        m_page->text = existing->GetEvent();
        m_page->date = existing->GetDate();
        m_page->reminder = existing->GetNotify();
        m_page->daysBefore = existing->GetNotifyDaysBefore();
        m_page->changed = existing;
    }
    else
        m_page->date = KxNowLocal().GetDatePart();
    m_page->document = document;
}

bool CDlgEvent::Prepare()
{
    // The buttons are looked up only after Build has succeeded, and one that is not found is
    // skipped.
    if (!Build())
        return false;
    const std::pair<int, int> texts[] = {{ID_WIZBACK, 6161}, {ID_WIZNEXT, 6162}, {KX_ID_CANCEL, 6000}};
    for (const auto& [id, text] : texts)
        if (wxButton* button = GetButton(id))
            button->SetLabel(CTranslator::GetText(text));
    if (wxButton* finish = GetButton(ID_WIZFINISH))
        finish->SetLabel("OK");
    return true;
}

// Closes the sheet only when the event was stored. Otherwise the sheet stays open with the input
// intact, says whether adding or changing failed, and puts the focus back on the text.
void CDlgEvent::OnFinish()
{
    bool written = false;
    if (m_document->GetEventData()->AddOrUpdate(m_event, &written, m_page->text, m_page->date, m_page->reminder,
                                                m_page->reminder ? m_page->daysBefore : 0))
    {
        EndDialog(IDOK);
        return;
    }
    SetActivePage(0);
    KxMessageBox(CTranslator::GetText(m_edit == 1 ? 5548 : 5547), MB_OK | MB_ICONWARNING);
    m_page->FindWindow(IDC_EVENT_TEXT)->SetFocus();
}
