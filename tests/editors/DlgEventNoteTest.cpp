// The event and note editors driven through their controls on a real
// logbook, with a fixed clock and message boxes answered by a script.
#include "views/LogViewFixture.h"

#include "core/text/Translator.h"
#include "editors/DlgEvent.h"
#include "editors/DlgNote.h"
#include "editors/EditorIds.h"
#include "model/Event.h"
#include "model/Note.h"
#include "ui/KxDateCtrl.h"
#include "ui/UiTestSupport.h"
#include "ui/UiIds.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/textctrl.h>

// Sets values in the controls of the event sheet and the note dialog, triggers Finish or Store
// directly, and then checks the return code, the messages collected in asked and the rows read
// back by SQL. Each editor gets the address of a pointer: for a new record (mode 0) it starts null
// and is set once the record is stored, and for a change (mode 1) it names the existing record.
// The event sheet's controls are reached through its page, so a test calls Prepare or Build before
// it touches them.
class DlgEventNoteTest : public LogViewFixture
{
protected:
    void SetUp() override
    {
        LogViewFixture::SetUp();
        // Both times fall on 10 June 2024, so the default event date expected below is the same
        // whichever of the two an editor reads.
        SetNow(COleDateTime(2024, 6, 10, 9, 0, 0), COleDateTime(2024, 6, 10, 7, 0, 0));
    }
    template <class T>
    static T* Control(CDlgEvent& sheet, int id)
    {
        // The cast is unchecked: T must match the control that carries the id, and an unknown id
        // gives null.
        return static_cast<T*>(sheet.GetEventPage()->FindWindow(id));
    }
    static void Click(wxCheckBox* box, bool value)
    {
        // SetValue on a check box sends no event, so the handlers that a user's click would reach
        // are called by hand, with the new state in the event's int.
        box->SetValue(value);
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetEventObject(box);
        event.SetInt(value);
        box->GetEventHandler()->ProcessEvent(event);
    }
};

TEST_F(DlgEventNoteTest, NewEventWithReminderIsStored)
{
    CDbEvent* event = nullptr;
    CDlgEvent sheet(nullptr, 0, doc.get(), &event);
    ASSERT_TRUE(sheet.Prepare());
    EXPECT_TRUE(sheet.IsWizardMode());
    EXPECT_EQ(sheet.GetButton(ID_WIZFINISH)->GetLabel(), "OK");
    CDlgEventPageEvent* page = sheet.GetEventPage();
    EXPECT_EQ(page->date, COleDateTime(2024, 6, 10, 0, 0, 0));
    EXPECT_EQ(page->GetInfoText(), QvReminderInfo(CTranslator::GetLanguage() == 1, false, page->date, 0));
    EXPECT_FALSE(Control<wxTextCtrl>(sheet, IDC_EVENT_DAYS)->IsEnabled());

    // ChangeValue sends no text event, unlike SetValue, which the days field below needs so that
    // the info line follows.
    Control<wxTextCtrl>(sheet, IDC_EVENT_TEXT)->ChangeValue("Medical");
    Click(Control<wxCheckBox>(sheet, IDC_EVENT_NOTIFY), true);
    Control<wxTextCtrl>(sheet, IDC_EVENT_DAYS)->SetValue("14"); // EN_CHANGE updates the line
    EXPECT_EQ(page->GetInfoText(), QvReminderInfo(CTranslator::GetLanguage() == 1, true, page->date, 14));
    sheet.HandleCommand(ID_WIZFINISH);
    EXPECT_EQ(sheet.GetReturnCode(), IDOK);
    ASSERT_NE(event, nullptr);
    // Count returns the number the query selects, here the stored days and not a count of rows.
    EXPECT_EQ(Count("SELECT NotifyDaysBefore FROM Event WHERE Event='Medical' AND Notify<>0"), 14);
}

// The Info group at the page's foot keeps room below it: its frame does not
// touch the line above the buttons, in either language.
TEST_F(DlgEventNoteTest, TheInfoGroupStandsClearOfTheLineAboveTheButtons)
{
    for (int language : {CTranslator::German, CTranslator::English})
    {
        CTranslator::SetLanguage(language);
        CDbEvent* event = nullptr;
        CDlgEvent sheet(nullptr, 0, doc.get(), &event);
        ASSERT_TRUE(sheet.Build());
        sheet.Show();
        wxWindow* group = sheet.GetEventPage()->FindWindow(1717);
        ASSERT_TRUE(dynamic_cast<wxStaticBox*>(group));
        ASSERT_TRUE(PumpUntil([&] { return group->IsShownOnScreen(); }));
        // Where the sizers put them, in the sheet's own coordinates.
        int groupBottom = group->GetSize().y;
        // Each position is relative to the parent, so the offsets are summed up to the sheet. A
        // group 100 high at y 200 on a page at y 40 ends at 340.
        for (wxWindow* window = group; window != &sheet; window = window->GetParent())
            groupBottom += window->GetPosition().y;
        wxStaticLine* line = nullptr;
        for (wxWindow* child : sheet.GetChildren())
            if (auto* found = dynamic_cast<wxStaticLine*>(child); found && found->IsShown() &&
                found->GetPosition().y > groupBottom - group->GetSize().y)
                line = found;
        ASSERT_TRUE(line) << "no line above the buttons";
        EXPECT_GE(line->GetPosition().y - groupBottom, 6) << language;
        sheet.Hide();
    }
    // The language is shared by the whole program, and other tests here expect German texts such
    // as "Ereignis: ".
    CTranslator::SetLanguage(CTranslator::German);
}

TEST_F(DlgEventNoteTest, ReminderInfoTexts)
{
    const COleDateTime june10(2024, 6, 10, 0, 0, 0);
    EXPECT_EQ(QvReminderInfo(true, false, june10, 14), "No reminder");
    EXPECT_EQ(QvReminderInfo(false, false, june10, 14), "Keine Erinnerung");
    // Ten days back from 10 June is 31 May, and four more make 27 May. The 30 days below reach 11
    // May in the same way.
    EXPECT_EQ(QvReminderInfo(false, true, june10, 14), "Erinnerung ab 27.05.2024");
    EXPECT_EQ(QvReminderInfo(true, true, june10, 30), "Reminding from 11.05.2024");
}

TEST_F(DlgEventNoteTest, EventChecksKeepTheSheetOpen)
{
    Exec("INSERT INTO Event(IsChanged,Event,EventDate,Notify,NotifyDaysBefore) VALUES(1,'Medical','2024-07-01',0,0)");
    // The row was inserted past the document, so its event data must be read again before the
    // duplicate check can find it.
    doc->GetEventData()->Requery();
    const struct
    {
        const char* what;
        wxString text;
        bool reminder;
        const char* days;
        int message;
        const char* name; // the field's label leading the message, if any
    } cases[] = {
        {"too long", wxString('x', 101), false, "0", 5507, "Ereignis: "},
        {"days out of range", "Check", true, "256", 5506, "Tage: "},
        {"text used", "medical", false, "0", 5659, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        asked.clear();
        CDbEvent* event = nullptr;
        CDlgEvent sheet(nullptr, 0, doc.get(), &event);
        ASSERT_TRUE(sheet.Build());
        Control<wxTextCtrl>(sheet, IDC_EVENT_TEXT)->ChangeValue(c.text);
        Click(Control<wxCheckBox>(sheet, IDC_EVENT_NOTIFY), c.reminder);
        Control<wxTextCtrl>(sheet, IDC_EVENT_DAYS)->ChangeValue(c.days);
        sheet.HandleCommand(ID_WIZFINISH);
        EXPECT_EQ(event, nullptr);
        ASSERT_EQ(asked.size(), 1u);
        CString expected = CTranslator::GetText(c.message);
        expected.Replace("%d", c.message == 5507 ? "100" : "0");
        // Only the field's label and the first word of the message are compared, so the limits
        // named later in the text are not checked here.
        EXPECT_TRUE(asked[0].StartsWith(c.name + expected.BeforeFirst(' '))) << asked[0];
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Event"), 1);
    // Its own text is allowed when the event is changed.
    CDbEvent* medical = doc->GetEventData()->GetById(doc->GetEventData()->FindIdByText("Medical"));
    // In mode 1 the duplicate check has to leave out the record being edited, or an unchanged
    // event could not be confirmed.
    CDlgEvent sheet(nullptr, 1, doc.get(), &medical);
    ASSERT_TRUE(sheet.Build());
    sheet.HandleCommand(ID_WIZFINISH);
    EXPECT_EQ(sheet.GetReturnCode(), IDOK);
}

TEST_F(DlgEventNoteTest, NoteIsTrimmedAndNeverEmpty)
{
    CNote* note = nullptr;
    CDlgNote dialog(nullptr, 0, doc.get(), &note);
    dialog.GetTextCtrl()->ChangeValue("  \r\n \n ");
    EXPECT_FALSE(dialog.Store());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], CTranslator::GetText(5612));
    // Blanks and line breaks are trimmed at both ends only; the break between the two words is
    // part of the stored note.
    dialog.GetTextCtrl()->ChangeValue("  Tanken\nnicht vergessen \n");
    ASSERT_TRUE(dialog.Store());
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Comment WHERE Comment='Tanken\nnicht vergessen'"), 1);

    // Unchanged text: OK without writing.
    Exec("UPDATE Comment SET IsChanged=0");
    CDlgNote again(nullptr, 1, doc.get(), &note);
    EXPECT_TRUE(again.Store());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Comment WHERE IsChanged=0"), 1);
}

// A control character in a note (pasted from elsewhere) is stored as a
// blank, as the exchange file can carry it; a note of nothing else is empty.
TEST_F(DlgEventNoteTest, NoteStoresABlankForAControlCharacter)
{
    CNote* note = nullptr;
    CDlgNote dialog(nullptr, 0, doc.get(), &note);
    // Each of the three characters turns into a blank and the blanks are trimmed away, so the note
    // is refused with the same message as an empty one.
    dialog.GetTextCtrl()->ChangeValue(L"\x01\x1f\x0b");
    EXPECT_FALSE(dialog.Store());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], CTranslator::GetText(5612));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Comment"), 0);
    // A hex escape runs on to the first character that is no hex digit. The letters n and v end
    // these two; a letter from a to f would become part of the code.
    dialog.GetTextCtrl()->ChangeValue(L"Tanken\x01nicht\x1bvergessen");
    // What the field holds: the test's text reached it whole.
    ASSERT_EQ(dialog.GetTextCtrl()->GetValue(), L"Tanken\x01nicht\x1bvergessen");
    ASSERT_TRUE(dialog.Store());
    EXPECT_EQ(Value("SELECT Comment FROM Comment"), "Tanken nicht vergessen");
}

// The arrows count on from a typed number of days, and a date typed in the
// user's pattern is taken.
TEST_F(DlgEventNoteTest, DaysArrowsFollowTheTypedNumberAndTheTypedDateIsTaken)
{
    CDbEvent* event = nullptr;
    CDlgEvent sheet(nullptr, 0, doc.get(), &event);
    ASSERT_TRUE(sheet.Prepare());
    Click(Control<wxCheckBox>(sheet, IDC_EVENT_NOTIFY), true);
    // SetValue sends the text event through which the spin button takes over the 30; without that,
    // the arrows would count from an older value.
    Control<wxTextCtrl>(sheet, IDC_EVENT_DAYS)->SetValue("30");
    auto* spin = Control<wxSpinButton>(sheet, IDC_EVENT_DAYS_SPIN);
    EXPECT_EQ(spin->GetValue(), 30);
    // One step up, as a click on the arrow sends it.
    spin->SetValue(31);
    wxSpinEvent up(wxEVT_SPIN, IDC_EVENT_DAYS_SPIN);
    up.SetEventObject(spin);
    up.SetPosition(31);
    spin->GetEventHandler()->ProcessEvent(up);
    EXPECT_EQ(Control<wxTextCtrl>(sheet, IDC_EVENT_DAYS)->GetValue(), "31");

    auto* date = Control<CKxDateCtrl>(sheet, IDC_EVENT_DATE);
    // The text is built with the field's own pattern, so the test does not depend on the date
    // format in use. Finish has to read the typed text, as ChangeValue announces nothing.
    date->ChangeValue(KxDateFieldText(wxDateTime(5, wxDateTime::Dec, 2024), KxDateFieldPattern()));
    Control<wxTextCtrl>(sheet, IDC_EVENT_TEXT)->ChangeValue("Medical");
    sheet.HandleCommand(ID_WIZFINISH);
    ASSERT_EQ(sheet.GetReturnCode(), IDOK);
    ASSERT_NE(event, nullptr);
    // Joining both columns checks them in one query: the date is stored with midnight as its time,
    // and the days are those set by the arrow, not the typed 30.
    EXPECT_EQ(Value("SELECT EventDate || ',' || NotifyDaysBefore FROM Event WHERE Event='Medical'"),
              "2024-12-05 00:00:00,31");
}
