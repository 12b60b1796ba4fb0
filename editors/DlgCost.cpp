/*
 * Edits one cost or income entry of the logbook: date, amount, type, pilot and note. The
 * constructor settles the direction, start date and pilot, builds the controls and fills the lists
 * from those members, and OK then runs Store, which reads the controls back. Store checks the
 * fields, adds an unknown pilot as a person where the type needs one, and writes the entry within
 * one CQvFinishStore. The amount is shown without its sign, which m_credit alone decides. For new
 * entries a date other than today is remembered in the UI configuration and offered again for the
 * rest of that day.
 */
#include "editors/DlgCost.h"

#include "core/db/KxDb.h"
#include "core/xml/KxXMLFile.h"
#include "core/text/Translator.h"
#include "editors/EditorDates.h"
#include "editors/EditorIds.h"
#include "editors/FinishStore.h"
#include "model/Cost.h"
#include "model/EntryRules.h"
#include "model/Person.h"
#include "model/QuillavenDoc.h"
#include "model/Settings.h"
#include "platform/Seams.h"
#include "ui/KxDialog.h"
#include "ui/KxEdit.h"
#include "ui/KxResources.h"
#include "ui/UiServices.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
const char* const kSection = "Dialogs\\Cost";

// Dates kept as "yyyymmdd"; empty for none.
COleDateTime ReadDate(const char* key)
{
    // A missing key, a text of another length or a part that is no number all end as the default
    // date, which IsSet rejects. "20240305" is read as 2024, 3 and 5.
    const CString text = UiConfigGetString(kSection, key, CString());
    long y = 0, m = 0, d = 0;
    if (text.length() == 8 && text.Left(4).ToLong(&y) && text.Mid(4, 2).ToLong(&m) && text.Right(2).ToLong(&d))
        return COleDateTime(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d), 0, 0, 0);
    return COleDateTime();
}

// A null date writes an empty text, which ReadDate takes as none. The zero padding matters: 5
// March 2024 must become "20240305", since ReadDate accepts eight characters only.
void WriteDate(const char* key, const COleDateTime* date)
{
    UiConfigSetString(kSection, key,
                      date ? wxString::Format("%04d%02d%02d", date->GetYear(), date->GetMonth(), date->GetDay())
                           : CString());
}

// The status alone is not enough: a default COleDateTime is valid and stands at 30 December 1899,
// so the year test is what tells "no date" from a real one.
bool IsSet(const COleDateTime& date) { return date.GetStatus() == COleDateTime::valid && date.GetYear() > 1899; }

bool SameDay(const COleDateTime& a, const COleDateTime& b)
{
    return a.GetYear() == b.GetYear() && a.GetMonth() == b.GetMonth() && a.GetDay() == b.GetDay();
}
} // namespace

// The remembered date counts only on the day it was stored. With 3 May remembered on 10 May, a
// dialog opened on 10 May starts at 3 May, one opened on 11 May at 11 May.
COleDateTime QvCostStartDate(const COleDateTime& today, const COleDateTime& rememberedToday,
                             const COleDateTime& rememberedDate)
{
    if (IsSet(rememberedToday) && IsSet(rememberedDate) && SameDay(rememberedToday, today))
        return rememberedDate;
    return today;
}

// Mode 0 is a new income, 1 a new expense, 2 a change of *cost, whose own direction is then kept.
// The type doubles as the position in the type list; a new entry starts at 0 when a person is
// given, else at 1.
CDlgCost::CDlgCost(wxWindow* parent, int mode, CQuillavenDoc* document, CCost** cost, long personId)
    : wxDialog(parent, IDD_COST, wxString()),
      m_mode(mode),
      m_document(document),
      m_cost(cost),
      m_personId(personId),
      m_type(personId >= 0 ? 0 : 1)
{
    KxSetSmallIcon(this, 234);
    CCost* existing = mode == 2 && cost ? *cost : nullptr;
    m_credit = mode == 0 || (existing && existing->IsIncome());
    const COleDateTime today = KxNowLocal().GetDatePart();
    int amount = 0;
    if (existing)
    {
        m_date = existing->GetDate();
        m_type = existing->GetType();
        if (m_type == CCost::TypePilotExpense || m_type == CCost::TypeClaim)
            m_pilot = PersonName(existing->GetFirstPersonId());
        // Expenses are held as negative values: a stored -1250 is shown as 1250, and Store puts
        // the sign back.
        amount = m_credit ? existing->GetValue() : -existing->GetValue();
        m_note = existing->GetComment();
    }
    else
    {
        m_date = QvCostStartDate(today, ReadDate("Today"), ReadDate("Date"));
        if (personId >= 0 && (m_type == CCost::TypePilotExpense || m_type == CCost::TypeClaim))
            m_pilot = PersonName(personId);
    }
    int title = 0;
    if (m_credit)
        title = mode == 2 ? 5056 : 5054;
    else
        title = mode == 1 ? 5055 : 5057;
    SetTitle(CTranslator::GetPlainText(title));

    auto* grid = new wxFlexGridSizer(3, 6, 8);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, 1393, CTranslator::GetText(6016)), 0, wxALIGN_CENTER_VERTICAL);
    m_dateCtrl = new CKxDateCtrl(this, IDC_COST_DATE, QvToPickerDate(m_date));
    grid->Add(m_dateCtrl);
    // The grid has three columns, and only the amount row uses the third; the empty spacer keeps
    // the following label in the first column.
    grid->AddSpacer(0);
    grid->Add(new wxStaticText(this, 1395, CTranslator::GetText(6025)), 0, wxALIGN_CENTER_VERTICAL);
    m_amountCtrl = m_amount.Create(this, IDC_COST_AMOUNT);
    m_amountCtrl->SetWindowStyleFlag(m_amountCtrl->GetWindowStyleFlag() | wxTE_RIGHT);
    m_amount.SetValue(amount);
    grid->Add(m_amountCtrl);
    grid->Add(new wxStaticText(this, IDC_COST_CURRENCY, document->GetSettings()->GetCurrencySymbol()), 0,
              wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticText(this, 1501, CTranslator::GetText(6233)), 0, wxALIGN_CENTER_VERTICAL);
    m_typeList = new wxChoice(this, IDC_COST_TYPE);
    grid->Add(m_typeList, 1, wxEXPAND);
    grid->AddSpacer(0);
    grid->Add(new wxStaticText(this, IDC_COST_PILOT_LABEL, CTranslator::GetText(6117)), 0, wxALIGN_CENTER_VERTICAL);
    m_pilotCtrl = new CKxComboBox(true);
    m_pilotCtrl->Create(this, IDC_COST_PILOT);
    KxFitText(m_pilotCtrl, wxString('n', 24)); // the same width whatever names the logbook holds
    grid->Add(m_pilotCtrl, 1, wxEXPAND);
    grid->AddSpacer(0);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(grid, 0, wxALL | wxEXPAND, 10);
    m_noteCtrl = new wxTextCtrl(this, IDC_COST_NOTE, m_note, wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    m_noteCtrl->SetMinSize(KxTextAreaSize(m_noteCtrl, 40, 4));
    outer->Add(m_noteCtrl, 1, wxLEFT | wxRIGHT | wxEXPAND, 10);
    auto* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(new wxButton(this, wxID_OK, "&OK"));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, CTranslator::GetText(6000)));
    buttons->Realize();
    outer->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 10);
    SetSizerAndFit(outer);

    // Needs m_type and both list controls in place. The pilot's name is set after the filling, and
    // a name that is not among the listed persons can still be shown.
    FillLists();
    m_pilotCtrl->SetValue(m_pilot);
    EnablePilot();
    m_amount.UpdateText();
    m_typeList->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnTypeChanged(); });
    KxCloseOnOkWhen(this, [this] { return Store(); });
}

// Empty for a negative id and for an id that no person has.
CString CDlgCost::PersonName(long id) const
{
    const CPerson* person = id >= 0 ? m_document->GetPersonData()->GetById(id) : nullptr;
    return person ? person->GetName() : CString();
}

void CDlgCost::FillLists()
{
    const int credit[] = {6238, 6239, 6240, 6241};
    const int debit[] = {6234, 6235, 6236, 6237};
    // The fourth type is offered only when the entry already has it, so it can be kept on a change
    // but not chosen for a new cost.
    const int count = m_type == CCost::TypeShared ? 4 : 3;
    for (int type = 0; type < count; ++type)
        m_typeList->Append(CTranslator::GetText(m_credit ? credit[type] : debit[type]));
    m_typeList->SetSelection(m_type >= 0 && m_type < count ? m_type : wxNOT_FOUND);
    CKxDbCommand cmd(m_document->GetConnection());
    // Lists active persons whose lowest flag bit is set: the backslash is integer division, here
    // by 1, so Flags 5 gives 5 MOD 2 = 1 and is listed, while 4 gives 0 and is not.
    CKxDbRecordset* rs = cmd.ExecuteWithResultSql(
        wxString::Format("SELECT Person.Name FROM Person WHERE IsActive=1 AND (Flags\\%d) MOD 2=1 ORDER BY Name", 1));
    for (; rs && rs->HasRecord(); rs->MoveNext())
    {
        CString name;
        rs->FillValueString(0, name);
        if (m_pilotCtrl->FindString(name, false) == wxNOT_FOUND)
            m_pilotCtrl->Append(name);
    }
}

int CDlgCost::SelectedType() const { return m_typeList->GetSelection(); }

void CDlgCost::EnablePilot()
{
    const bool pilot = m_type == CCost::TypePilotExpense || m_type == CCost::TypeClaim;
    FindWindow(IDC_COST_PILOT_LABEL)->Enable(pilot);
    m_pilotCtrl->Enable(pilot);
}

// Payment and shared costs carry no pilot, so the name is dropped. Between the other two types a
// typed name survives; an empty one is filled with the caller's person or, if none was given, the
// first in the list.
void CDlgCost::OnTypeChanged()
{
    m_type = SelectedType();
    m_pilot = m_pilotCtrl->GetValue();
    if (m_type == CCost::TypePayment || m_type == CCost::TypeShared)
        m_pilot.clear();
    else if (m_pilot.empty())
    {
        if (m_personId >= 0)
            m_pilot = PersonName(m_personId);
        else if (m_pilotCtrl->GetCount() > 0)
            m_pilot = m_pilotCtrl->GetString(0);
    }
    m_pilotCtrl->SetValue(m_pilot);
    EnablePilot();
}

// Returns true only once everything is committed; each failure shows a message, puts the focus on
// a field and returns false.
bool CDlgCost::Store()
{
    const auto fail = [](wxWindow* focus, const CString& text) {
        KxMessageBox(text, MB_OK);
        focus->SetFocus();
        return false;
    };
    if (!m_dateCtrl->CheckDate(6016))
        return false;
    m_date = QvFromPickerDate(m_dateCtrl->GetDate());
    m_type = SelectedType();
    // The cut to 255 characters comes before the trimming, so leading blanks count towards it.
    m_pilot = KxXmlCarriable(m_pilotCtrl->GetValue().Left(255));
    m_pilot.Trim(true).Trim(false);
    m_note = KxXmlCarriable(m_noteCtrl->GetValue());
    // Led by the field's name, as every message about one field.
    if (!m_amount.IsValid())
        return fail(m_amountCtrl, QvNamedText(6025, 5603));
    // Zero and negative amounts are refused, because the sign comes from m_credit and not from the
    // input.
    if (m_amount.GetValue() <= 0)
        return fail(m_amountCtrl, QvNamedText(6025, 5502));
    // The pilot and the cost are stored together or not at all.
    const int notStored = m_mode == 2 ? 5548 : 5547;
    CQvFinishStore store(m_document);
    if (!store.IsActive())
        return fail(m_dateCtrl, store.FailureText(notStored));
    std::vector<long> persons;
    if (m_type == CCost::TypePilotExpense || m_type == CCost::TypeClaim)
    {
        if (m_pilot.empty())
            return fail(m_pilotCtrl, CTranslator::GetText(5563));
        CPersonData* personData = m_document->GetPersonData();
        long id = personData->FindIdByName(m_pilot);
        if (id < 0)
        {
            // A name with the separator could never be typed into a list
            // of persons again.
            const wchar_t separator = m_document->GetSettings()->GetPersonSeparator();
            // Tested only for names not found, so an existing person whose name holds the
            // separator can still be used.
            if (m_pilot.Find(separator) != wxNOT_FOUND)
            {
                CString text = CTranslator::GetText(5592);
                text.Replace("%1", CString(separator));
                return fail(m_pilotCtrl, text);
            }
            CPerson* person = nullptr;
            bool written = false;
            if (!personData->AddOrUpdate(&person, &written, m_pilot, true, true, false, false, false, false,
                                         CString()) ||
                !person)
                return fail(m_pilotCtrl, store.FailureText(5547));
            // Reported before the cost is written, so that the store knows of the new person if
            // the cost then fails.
            store.Added(personData, person);
            id = person->GetId();
        }
        persons.push_back(id);
    }
    const int value = m_credit ? m_amount.GetValue() : -m_amount.GetValue();
    bool written = false;
    // Works on a copy of the pointer, so the caller's *m_cost stays as it was until the commit has
    // succeeded. A null *m_cost means a new entry, but m_cost itself must not be null here.
    CDbEntryBase* entry = *m_cost;
    store.Updating(*m_cost);
    const bool ok = m_document->GetCostData()->AddOrUpdate(&entry, &written, m_date, m_type, persons, value, m_note);
    if (ok && !*m_cost)
        store.Added(m_document->GetCostData(), entry);
    // Commit is not tried when the write failed; either failure undoes the store and leaves the
    // dialog's input in place.
    if (!ok || !store.Commit())
    {
        store.Undo();
        return fail(m_dateCtrl, store.FailureText(notStored));
    }
    *m_cost = static_cast<CCost*>(entry);
    // A change of an existing entry leaves the remembered date alone. A new one dated today clears
    // it, so the next new entry starts at today again.
    if (m_mode != 2)
    {
        const COleDateTime today = KxNowLocal().GetDatePart();
        if (!SameDay(m_date, today))
        {
            WriteDate("Today", &today);
            WriteDate("Date", &m_date);
        }
        else
        {
            WriteDate("Today", nullptr);
            WriteDate("Date", nullptr);
        }
    }
    return true;
}
