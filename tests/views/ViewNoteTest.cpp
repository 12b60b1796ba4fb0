// The events and notes list in a window (under Xvfb) on a real logbook:
// reminder colours on a fixed day, the tab that a new record brings up,
// and the delete question of a long note.
#include "LogViewFixture.h"

#include "core/text/Translator.h"
#include "model/Event.h"
#include "model/Note.h"
#include "ui/KxListCtrl.h"
#include "ui/KxTabCtrl.h"
#include "ui/UiIds.h"
#include "views/EditorHost.h"
#include "views/ViewIds.h"
#include "views/ViewNote.h"

#include <wx/app.h>
#include <wx/frame.h>

class ViewNoteTest : public LogViewFixture
{
protected:
    void SetUp() override
    {
        LogViewFixture::SetUp();
        // Set before the view exists, because the expected reminder states hold for 10 June 2024.
        SetNow(COleDateTime(2024, 6, 10, 15, 30, 0), COleDateTime(2024, 6, 10, 13, 30, 0));
        AddEvent("Medical", "2024-06-10", 1, 7); // due today
        AddEvent("Licence", "2024-06-20", 1, 14); // reminding since 6 June
        AddEvent("Checkflug", "2024-06-11", 1, 1); // reminding from today on
        AddEvent("Later", "2024-09-01", 1, 14);
        AddEvent("Quiet", "2024-06-01", 0, 0); // past, but no reminder
        doc->GetEventData()->Requery();
        frame = new wxFrame(nullptr, wxID_ANY, "notes", wxDefaultPosition, wxSize(900, 500));
        view = new CViewNote(frame);
        frame->Show();
        view->InitialUpdate();
        wxTheApp->ProcessPendingEvents();
    }
    void TearDown() override
    {
        QvEditors() = CQvEditors();
        // Destroy only schedules a top-level window for deletion; ProcessPendingEvents carries it
        // out, so frame and view are gone before the base class tears down.
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
        LogViewFixture::TearDown();
    }
    void AddEvent(const char* text, const char* date, int notify, int days)
    {
        Exec(wxString::Format("INSERT INTO Event(IsChanged,Event,EventDate,Notify,NotifyDaysBefore) "
                              "VALUES(1,'%s','%s',%d,%d)",
                              text, date, notify, days));
    }
    // The index in the event data serves as the list row, so callers need not know the sort order.
    int RowOfEvent(const char* text)
    {
        CDbEventData* events = doc->GetEventData();
        return events->IndexOf(events->GetById(events->FindIdByText(text)));
    }

    wxFrame* frame = nullptr;
    CViewNote* view = nullptr;
};

TEST_F(ViewNoteTest, ReminderColoursOnWholeDays)
{
    const struct
    {
        const char* event;
        // 0 is no colour, 1 due (red), 2 inside the reminder period (blue). Checkflug: 11 June
        // less 1 day is 10 June, so 2. Later: 1 September less 14 days is 18 August, so still 0.
        int state;
    } cases[] = {{"Medical", 1}, {"Licence", 2}, {"Checkflug", 2}, {"Later", 0}, {"Quiet", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.event);
        const int row = RowOfEvent(c.event);
        ASSERT_GE(row, 0);
        wxColour colour;
        EXPECT_EQ(view->GetRowColor(row, colour), c.state != 0);
        if (c.state != 0)
        {
            EXPECT_EQ(colour, c.state == 1 ? wxColour(255, 0, 0) : wxColour(102, 146, 207));
        }
    }
    // The column shows the day the reminder starts: 20 June less 14 days.
    EXPECT_EQ(view->GetCellText(RowOfEvent("Licence"), 2), CTranslator::GetText(IDS_FROM) + " 06.06.2024");
    EXPECT_EQ(view->GetCellText(RowOfEvent("Quiet"), 2), "");
}

TEST_F(ViewNoteTest, NewRecordShowsItsTabAndSelectsIt)
{
    // Editors that store a record as the real ones do.
    QvEditors().note = [](wxWindow*, int, CQuillavenDoc* document, CNote** note) {
        bool written = false;
        // The result tells the view whether a record was stored, as a dialog's OK or Cancel would.
        return document->GetNoteData()->AddOrUpdate(note, &written, "Rundflug am Sonntag") ? wxID_OK : wxID_CANCEL;
    };
    QvEditors().event = [](wxWindow*, int, CQuillavenDoc* document, CDbEvent** event) {
        bool written = false;
        return document->GetEventData()->AddOrUpdate(event, &written, "Neu", COleDateTime(2024, 7, 1, 0, 0, 0), false,
                                                     0)
                   ? wxID_OK
                   : wxID_CANCEL;
    };
    ASSERT_EQ(view->GetCurrentTab(), 0);
    view->RunCommand(ID_ENTRY_NEW); // from the events tab: a note
    EXPECT_EQ(view->GetCurrentTab(), 1);
    EXPECT_EQ(view->GetTabs()->GetSelectedIndex(), 1);
    EXPECT_EQ(view->GetList()->GetItemCount(), 1);
    // Reading the text of the selected row proves the selection without relying on a row number.
    EXPECT_EQ(view->GetCellText(view->GetSelectedRow(), 0), "Rundflug am Sonntag");

    view->RunCommand(ID_NOTE_NEW_EVENT); // from the notes tab: an event
    EXPECT_EQ(view->GetCurrentTab(), 0);
    // Five events from SetUp plus the new one.
    EXPECT_EQ(view->GetList()->GetItemCount(), 6);
    EXPECT_EQ(view->GetCellText(view->GetSelectedRow(), 0), "Neu");
    EXPECT_EQ(view->GetLayout(), "Event");
}

TEST_F(ViewNoteTest, LongNoteIsCutInTheDeleteQuestion)
{
    EXPECT_EQ(QvShortNote("Kurz"), "Kurz");
    // 40 characters, a blank at position 30.
    EXPECT_EQ(QvShortNote("Flugzeug nach Wartung abholen  und tanken"), "Flugzeug nach Wartung abholen...");
    Exec("INSERT INTO Comment(IsChanged,Comment) VALUES(1,'Flugzeug nach Wartung abholen  und tanken')");
    // The note was inserted by SQL, so the data is requeried before the tab switch fills the list
    // from it.
    doc->GetNoteData()->Requery();
    view->TabChanged(1);
    ASSERT_EQ(view->GetList()->GetItemCount(), 1);
    EXPECT_EQ(view->GetLayout(), "Note");
    view->GetList()->SelectItem(0);
    // The reply must be in place before OnDeleteEntry, which asks its question during the call.
    answers = {IDYES};
    view->OnDeleteEntry();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].Contains("'Flugzeug nach Wartung abholen...'")) << asked[0];
    // The note must be gone from the table as well as from the list.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Comment"), 0);
    EXPECT_EQ(view->GetList()->GetItemCount(), 0);
}
