// The aircraft-log editors in windows (under Xvfb) on a real logbook: an
// entry whose fields are set page by page and stored at Finish, a landing
// after midnight, the overlap check, a linked entry that changes only its
// note, and the remark dialog.
#include "views/TableViewFixture.h"

#include "core/text/Translator.h"
#include "editors/DlgAircraftLog.h"
#include "ui/KxDateCtrl.h"
#include "ui/UiIds.h"

#include <wx/combobox.h>
#include <wx/textctrl.h>

// Runs the aircraft-log dialogs against a real logbook, typing into controls by window id and
// sending the commands a user would trigger. Results are checked in three places: the dialog's
// return code, the messages collected in asked, and the stored rows read back with SQL. A record
// pointer passed by address decides the mode: null starts a new entry and receives the record once
// it is stored, a set one opens that entry. Rows changed directly with SQL need a Requery of their
// table's data before a dialog is built.
class AircraftLogEditorTest : public TableViewFixture
{
protected:
    // The base set-up runs first because the lines after it use the open document and the aircraft
    // id. The clock is fixed so that an entry with no typed date lands on 10 June 2024.
    void SetUp() override
    {
        TableViewFixture::SetUp();
        SetNow(COleDateTime(2024, 6, 10, 12, 0, 0), COleDateTime(2024, 6, 10, 10, 0, 0));
        Configure("ActiveModules=1");
        // Input type 0 gives the Times page its take-off and landing rows; type 1 leaves them out
        // and asks for flight minutes alone.
        Exec(wxString::Format("UPDATE Aircraft SET HasLog=1,FlightTimeInputType=0 WHERE Id=%ld", sep));
        // The UPDATE goes past the document's cached aircraft, so without this the dialog would
        // still see the old settings.
        doc->GetAircraftData()->Requery();
    }
};

TEST_F(AircraftLogEditorTest, NewEntryOverMidnightSetPageByPageIsStoredAtFinish)
{
    CAircraftLog* entry = nullptr;
    {
        // The last argument is the template entry; null means the fields start without one.
        CDlgAircraftLog sheet(nullptr, doc.get(), sep, &entry, nullptr);
        ASSERT_TRUE(sheet.Build());
        EXPECT_TRUE(sheet.IsWizardMode());
        CKxPropertyPage* general = sheet.GetPage(0);
        TypeInto(general->FindWindow(1280), "Anna Pilot");
        TypeInto(general->FindWindow(1282), "Frank"); // completes to Frankfurt
        EXPECT_EQ(static_cast<wxTextCtrl*>(general->FindWindow(1282))->GetValue(), "Frankfurt");
        TypeInto(general->FindWindow(1283), "EDDM");
        sheet.HandleCommand(ID_WIZNEXT);
        CKxPropertyPage* times = sheet.GetPage(1);
        TypeInto(times->FindWindow(1318), "23:10");
        // Lets pending events run after each typed time, so the page has taken in the take-off
        // before the landing is entered.
        Pump();
        TypeInto(times->FindWindow(1319), "00:40");
        Pump();
        // A landing earlier than the take-off is taken as the next day: 23:10 to 24:00 is 50
        // minutes and 00:00 to 00:40 another 40.
        EXPECT_EQ(sheet.GetTimesPage()->flightTime.GetMinutes(), 90);
        sheet.HandleCommand(ID_WIZFINISH);
        ASSERT_EQ(sheet.GetReturnCode(), IDOK) << (asked.empty() ? wxString() : asked.back());
    }
    ASSERT_NE(entry, nullptr);
    // Reads the row itself, not the cached record. Crew and landings were never typed, so both
    // values of 1 are the dialog's defaults.
    EXPECT_EQ(
        Value(wxString::Format("SELECT FlightTime || ',' || Flags || ',' || AirfieldFromId || ',' || "
                               "AirfieldToId || ',' || CrewCount || ',' || Landings FROM AircraftLog WHERE Id=%ld",
                               entry->GetId())),
        wxString::Format("90,1,%ld,%ld,1,1", fra, muc));
    // The take-off keeps the date of the fixed clock; only the landing falls on the following day.
    EXPECT_EQ(entry->GetTakeOffTime(), COleDateTime(2024, 6, 10, 23, 10, 0));

    // A second timed entry overlapping the first is refused.
    CAircraftLog* second = nullptr;
    CDlgAircraftLog sheet(nullptr, doc.get(), sep, &second, entry);
    ASSERT_TRUE(sheet.Build());
    // The template's arrival is the departure; the arrival is left open.
    EXPECT_EQ(sheet.GetGeneralPage()->from, doc->GetAirfieldData()->GetById(muc));
    EXPECT_EQ(sheet.GetGeneralPage()->to, nullptr);
    TypeInto(sheet.GetPage(0)->FindWindow(1283), "Frankfurt");
    TypeInto(sheet.GetPage(1)->FindWindow(1318), "23:30");
    Pump();
    TypeInto(sheet.GetPage(1)->FindWindow(1319), "23:50");
    Pump();
    // Emptied just before Finish, so that the last message can only come from this attempt.
    asked.clear();
    // 23:30 to 23:50 lies wholly inside the stored flight from 23:10 to 00:40.
    sheet.HandleCommand(ID_WIZFINISH);
    EXPECT_NE(sheet.GetReturnCode(), IDOK);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), CTranslator::GetText(5615));
    // The refusal also brings up the Times page, where the overlap can be corrected, although that
    // page was never opened through Next.
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
}

// A pilot typed by a name the logbook does not know yet: Finish refused for
// an overlap, then Cancel, leaves no person in the file or in the person
// list; the same entry without the overlap stores its pilot once.
TEST_F(AircraftLogEditorTest, ARefusedThenCancelledEntryLeavesNoNewPilot)
{
    // Occupies 10:00 to 11:00 for this aircraft, so the first attempt at 10:30 collides and the
    // second at 12:00 does not.
    Exec(wxString::Format("INSERT INTO AircraftLog(IsChanged,AircraftId,Flags,TakeOffTime,FlightTime,Landings,"
                          "CrewCount,PaxCount,PilotId,AirfieldFromId,AirfieldToId) "
                          "VALUES(1,%ld,1,#2024-06-10 10:00:00#,60,1,1,0,%ld,%ld,%ld)",
                          sep, anna, fra, muc));
    doc->GetAircraftLogData()->Requery();
    // Counts in the person list held in memory, since a person could be left there even when the
    // table has no such row.
    const auto cached = [&] {
        int found = 0;
        for (const auto& [id, record] : doc->GetPersonData()->GetCache())
            found += static_cast<const CPerson*>(record)->GetName() == "Nora Neu" ? 1 : 0;
        return found;
    };
    // Goes through both pages as a user would and ends with Finish. The caller judges the outcome
    // from the return code and asked.
    const auto enter = [&](CDlgAircraftLog& sheet, const char* takeOff, const char* landing) {
        CKxPropertyPage* general = sheet.GetPage(0);
        TypeInto(general->FindWindow(1280), "Nora Neu");
        TypeInto(general->FindWindow(1282), "EDDF");
        TypeInto(general->FindWindow(1283), "EDDM");
        sheet.HandleCommand(ID_WIZNEXT);
        TypeInto(sheet.GetPage(1)->FindWindow(1318), takeOff);
        Pump();
        TypeInto(sheet.GetPage(1)->FindWindow(1319), landing);
        Pump();
        asked.clear();
        sheet.HandleCommand(ID_WIZFINISH);
    };
    {
        CAircraftLog* entry = nullptr;
        CDlgAircraftLog sheet(nullptr, doc.get(), sep, &entry, nullptr);
        ASSERT_TRUE(sheet.Build());
        enter(sheet, "10:30", "11:00");
        EXPECT_NE(sheet.GetReturnCode(), IDOK);
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.back(), CTranslator::GetText(5615));
        // Cancel comes after the refused Finish on purpose: by then the unknown pilot name has
        // been through the checks once. The entry pointer must still be null.
        sheet.HandleCommand(KX_ID_CANCEL);
        EXPECT_EQ(entry, nullptr);
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Person WHERE Name='Nora Neu'"), 0);
    EXPECT_EQ(cached(), 0);
    // Only the row inserted at the start is left, so the refused entry was not written either.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AircraftLog"), 1);

    CAircraftLog* entry = nullptr;
    CDlgAircraftLog sheet(nullptr, doc.get(), sep, &entry, nullptr);
    ASSERT_TRUE(sheet.Build());
    enter(sheet, "12:00", "12:30");
    ASSERT_EQ(sheet.GetReturnCode(), IDOK) << (asked.empty() ? wxString() : asked.back());
    // Exactly one row, although the name was already entered in the cancelled attempt, and it
    // carries the flag value 1.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Person WHERE Name='Nora Neu' AND Flags=1"), 1);
    EXPECT_EQ(cached(), 1);
}

TEST_F(AircraftLogEditorTest, ChecksOfTheGeneralAndTimesPages)
{
    // Each message is led by its field's label.
    const wxString range4 = "Crew: " + wxString::Format(CTranslator::GetText(5506), 1, 4);
    // The logbook's passenger column holds 0 to 255.
    const wxString range255 = "Passagiere: " + wxString::Format(CTranslator::GetText(5506), 0, 255);
    const wxString badTime = ": " + CTranslator::GetText(5569);
    const wxString badFlightTime = wxString::FromUTF8("Die Flugzeit ist nicht gültig.");
    // Apart from the rows with times or flight minutes, no case enters a flight time. Those
    // expecting a pilot, crew, passenger or date message therefore also fix the order of checks:
    // these come before the one for the missing flight time.
    const struct
    {
        const char *pilot, *from, *crew, *pax, *date;
        wxString expected;
        // Typed on the Times page; an aircraft with take-off and landing
        // times where a take-off is given, else flight minutes alone.
        const char *takeOff = nullptr, *landing = nullptr, *flightTime = nullptr;
    } cases[] = {
        {"Bert; Copilot", "EDDF", "1", "0", "", CTranslator::GetText(5592)},
        {"Anna Pilot", "EDDF", "1", "0", "", CTranslator::GetText(5572)}, // no flight time
        // Typed values beyond the arrows' range are refused, not clamped.
        {"Anna Pilot", "EDDF", "7", "0", "", range4},
        {"Anna Pilot", "EDDF", "0", "0", "", range4},
        {"Anna Pilot", "EDDF", "", "0", "", range4},
        {"Anna Pilot", "EDDF", "2", "1500", "", range255},
        {"Anna Pilot", "EDDF", "2", "300", "", range255},
        // A date that cannot be read is refused, and stays as typed.
        {"Anna Pilot", "EDDF", "1", "0", "31.02.2024", "Datum: " + CTranslator::GetText(5503)},
        {"Anna Pilot", "EDDF", "1", "0", "gestern", "Datum: " + CTranslator::GetText(5503)},
        // A time that cannot be read is named by its own field.
        {"Anna Pilot", "EDDF", "1", "0", "", "Startzeit" + badTime, "10:7x", "11:00"},
        {"Anna Pilot", "EDDF", "1", "0", "", "Landezeit" + badTime, "10:00", "11:7x"},
        {"Anna Pilot", "EDDF", "1", "0", "", badFlightTime, nullptr, nullptr, "1:7x"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.crew) + "/" + c.pax + "/" + c.date + "/" + c.expected.ToStdString(wxConvUTF8));
        // The input type follows the case: 0 if a take-off is given, otherwise 1. It is set before
        // the dialog is built because the rows of the Times page depend on it.
        Exec(wxString::Format("UPDATE Aircraft SET FlightTimeInputType=%d WHERE Id=%ld", c.takeOff ? 0 : 1, sep));
        doc->GetAircraftData()->Requery();
        CAircraftLog* entry = nullptr;
        CDlgAircraftLog sheet(nullptr, doc.get(), sep, &entry, nullptr);
        ASSERT_TRUE(sheet.Build());
        CKxPropertyPage* times = sheet.GetPage(1);
        EXPECT_EQ(times->FindWindow(1318) != nullptr, c.takeOff != nullptr); // time rows
        if (c.takeOff)
        {
            TypeInto(times->FindWindow(1318), c.takeOff);
            TypeInto(times->FindWindow(1319), c.landing);
        }
        if (c.flightTime)
            TypeInto(times->FindWindow(1284), c.flightTime);
        CKxPropertyPage* general = sheet.GetPage(0);
        TypeInto(general->FindWindow(1280), c.pilot);
        TypeInto(general->FindWindow(1282), c.from);
        // Departure and arrival get the same airfield, so neither field is empty and neither can
        // cause the refusal.
        TypeInto(general->FindWindow(1283), c.from);
        TypeInto(general->FindWindow(1825), c.crew);
        TypeInto(general->FindWindow(1826), c.pax);
        auto* date = static_cast<CKxDateCtrl*>(general->FindWindow(1266));
        // An empty date in the table means the field keeps its preset value, not that it is
        // cleared.
        if (*c.date)
            date->ChangeValue(c.date);
        asked.clear();
        sheet.HandleCommand(ID_WIZFINISH);
        EXPECT_NE(sheet.GetReturnCode(), IDOK);
        ASSERT_FALSE(asked.empty());
        CString expected = c.expected;
        // The message text has a placeholder for the offending character, which here is the
        // semicolon between the two pilot names. Texts without the placeholder pass through
        // unchanged.
        expected.Replace("%1", ";");
        EXPECT_EQ(asked.back(), expected);
        // The typed values are still there.
        EXPECT_EQ(c.crew, static_cast<wxTextCtrl*>(general->FindWindow(1825))->GetValue());
        EXPECT_EQ(c.pax, static_cast<wxTextCtrl*>(general->FindWindow(1826))->GetValue());
        if (*c.date)
        {
            EXPECT_EQ(c.date, date->GetValue());
        }
    }
}

TEST_F(AircraftLogEditorTest, ALinkedEntryChangesOnlyItsNote)
{
    // Must come before the flight is stored: with the aircraft log kept from 1 January 2024,
    // storing the flight also creates the linked aircraft-log entry that is edited below.
    KeepAircraftLog(sep, "01/01/2024", 1);
    LogValues v = Flight();
    v.fromId = fra;
    v.toId = muc;
    Store(v);
    CAircraftLog* entry = doc->GetAircraftLogData()->GetById(LastId("AircraftLog"));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->HasLogEntry());
    CDlgAircraftLog sheet(nullptr, doc.get(), sep, &entry, nullptr);
    ASSERT_TRUE(sheet.Build());
    // A linked entry opens on its third page, the one with the note, because the fields that come
    // from the flight are locked.
    EXPECT_EQ(sheet.GetActiveIndex(), 2);
    EXPECT_FALSE(sheet.GetPage(0)->FindWindow(1282)->IsEnabled());
    static_cast<wxTextCtrl*>(sheet.GetPage(2)->FindWindow(1382))->ChangeValue("Checked  ");
    // An existing entry is closed with OK, where a new one ends with Finish.
    sheet.HandleCommand(KX_ID_OK);
    ASSERT_EQ(sheet.GetReturnCode(), IDOK) << (asked.empty() ? wxString() : asked.back());
    // Trailing blanks of the note are cut, while the flight time of 60 and the link to the flight
    // stay as they were.
    EXPECT_EQ(Value(wxString::Format(
                  "SELECT Comment || ',' || FlightTime || ',' || LogId FROM AircraftLog WHERE Id=%ld", entry->GetId())),
              wxString::Format("Checked,60,%ld", LastId("Log")));
}

TEST_F(AircraftLogEditorTest, ARemarkNeedsATextAndIsStoredAsACommentLine)
{
    CAircraftLog* entry = nullptr;
    CDlgAircraftLogComment dialog(nullptr, doc.get(), sep, &entry);
    dialog.GetTextCtrl()->SetValue("   ");
    // A text of blanks counts as empty: nothing is stored and exactly one message is shown.
    EXPECT_FALSE(dialog.Store());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], CTranslator::GetText(5612));
    dialog.GetTextCtrl()->SetValue(" 100-hour check ");
    ASSERT_TRUE(dialog.Store());
    ASSERT_NE(entry, nullptr);
    // IFNULL is needed because joining a NULL with || makes the whole result NULL. The -1 shows
    // that a remark has no pilot, and the flag value 8 sets it apart from a flight entry, which
    // has 1.
    EXPECT_EQ(Value(wxString::Format("SELECT Flags || ',' || Comment || ',' || IFNULL(PilotId,-1) FROM AircraftLog "
                                     "WHERE Id=%ld",
                                     entry->GetId())),
              "8,100-hour check,-1");
}
