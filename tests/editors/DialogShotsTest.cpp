// The editors' windows, every page, in German and English: every text
// broken into lines shows whole. With QV_SHOT_DIR naming a folder, pictures
// of them for looking at by eye (cut labels, empty buttons, blank headers):
//   QV_SHOT_DIR=/tmp/shots xvfb-run -a build/bin/editors_tests --gtest_filter='DialogShots*'
#include "views/TableViewFixture.h"

#include "core/config/KxConfig.h"
#include "core/text/Translator.h"
#include "editors/DlgAircraft.h"
#include "editors/DlgAircraftLog.h"
#include "editors/DlgAirfield.h"
#include "editors/DlgCost.h"
#include "editors/DlgEvent.h"
#include "editors/DlgLog.h"
#include "editors/DlgNote.h"
#include "editors/DlgPerson.h"
#include "editors/DlgSelectPerson.h"
#include "editors/DlgType.h"
#include "platform/LocaleInfo.h"
#include "platform/Seams.h"
#include "ui/DlgDate.h"
#include "ui/Shots.h"
#include "views/DlgAirfieldWebUpdate.h"

// The single test prepares a few special records, then walks through the two languages and opens
// one window after another on the same logbook. Windows with several pages are built first and
// handed to ShootPages, plain dialogs go straight to ShootDialog, and both get a name that ends in
// the language. Language and locale provider are global, so they are set before a window is
// created and put back after the loop. Nothing is confirmed in any window; they are opened just to
// be looked at.
class DialogShots : public TableViewFixture
{
protected:
    // Needed by the two web update dialogs, which take their settings object as an argument.
    CKxConfig config;
};

TEST_F(DialogShots, EveryEditorShowsItsWrappedTextsWholeInBothLanguages)
{
    // A flight on an aircraft whose cost basis the logbook does not record:
    // its cost page says why in its information box.
    Configure("HasBlockTime=1,HasTakeOffAndLandingTime=0,HobbsInputType=0,IsCostActive=1");
    Exec(wxString::Format("UPDATE Aircraft SET CostInputType=1,CostPerHour=18000,CostPerFlight=0 WHERE Id=%ld", sep));
    // The aircraft has to be read again before the flight is stored, so that the flight meets the
    // new cost basis.
    doc->GetAircraftData()->Requery();
    // Stored once and shown in both languages. The pointer itself is const, so each round works on
    // a copy of it.
    CLog* const uncounted = Store(Flight());
    // An event with its reminder on: its page says when it reminds.
    Exec("INSERT INTO Event(IsChanged,Event,EventDate,Notify,NotifyDaysBefore) VALUES(1,'Medical','2025-03-01',1,30)");
    // The event was inserted behind the document's back; without reading again, the search by text
    // further down would not find it.
    doc->GetEventData()->Requery();
    // The settings live in a file in the test's temporary folder, so the user's own are not
    // touched.
    config.Init(CKxConfig::ModeFile, 0, false, wxString::FromUTF8(dir.File("q.config")));
    const KxLocaleProvider previous = KxGetLocaleProvider();
    for (int language : {CTranslator::German, CTranslator::English})
    {
        // The language has to be set before the windows are built, so that they are created with
        // its texts.
        CTranslator::SetLanguage(language);
        // 1031 and 1033 are the Windows locale ids for German and US English. Texts and number or
        // date formats are switched separately, and both have to change for a window to look as it
        // does for a user.
        const int lcid = language == CTranslator::German ? 1031 : 1033;
        // The id is captured by value because the provider stays in use after this variable's
        // scope.
        KxSetLocaleProvider([lcid] { return KxLocaleForId(lcid); });
        // The tag keeps the German and English pictures of the same window from sharing a name.
        const wxString tag = language == CTranslator::German ? "de" : "en";
        {
            // A null entry together with mode 0 opens the window for a new record. The braces
            // close each window before the next one is made.
            CLog* entry = nullptr;
            CDlgLog sheet(nullptr, 0, doc.get(), &entry, nullptr, nullptr);
            ASSERT_TRUE(sheet.Build());
            ShootPages(sheet, "log-new-" + tag);
        }
        {
            // The window takes the address of the pointer and may write to it, so it gets a copy
            // and not the const original.
            CLog* entry = uncounted;
            CDlgLog sheet(nullptr, 2, doc.get(), &entry, nullptr, nullptr);
            ASSERT_TRUE(sheet.Build());
            ShootPages(sheet, "log-uncounted-basis-" + tag);
        }
        {
            CAircraftLog* entry = nullptr;
            CDlgAircraftLog sheet(nullptr, doc.get(), sep, &entry, nullptr);
            ASSERT_TRUE(sheet.Build());
            ShootPages(sheet, "aircraftlog-new-" + tag);
        }
        {
            CAircraftLog* entry = nullptr;
            // This one is a single dialog without pages, so it needs no Build call and goes to
            // ShootDialog.
            CDlgAircraftLogComment dialog(nullptr, doc.get(), sep, &entry);
            ShootDialog(dialog, "aircraftlog-remark-" + tag);
        }
        {
            CAirfield* airfield = nullptr;
            CDlgAirfield sheet(nullptr, 0, doc.get(), &airfield, "EDDF");
            ASSERT_TRUE(sheet.BuildSheet());
            ShootPages(sheet, "airfield-new-" + tag);
        }
        {
            CAircraft* aircraft = nullptr;
            CDlgAircraft sheet(nullptr, false, doc.get(), &aircraft, "D-EFGH");
            ASSERT_TRUE(sheet.BuildSheet());
            ShootPages(sheet, "aircraft-new-" + tag);
        }
        {
            // Its cost page notes the basis this logbook does not record.
            CAircraft* aircraft = doc->GetAircraftData()->GetById(sep);
            // Here the flag is true and the pointer names an existing aircraft, the opposite of
            // the new one above.
            CDlgAircraft sheet(nullptr, true, doc.get(), &aircraft, CString());
            ASSERT_TRUE(sheet.BuildSheet());
            ShootPages(sheet, "aircraft-uncounted-basis-" + tag);
        }
        {
            CType* type = nullptr;
            CDlgType sheet(nullptr, 0, doc.get(), &type, CString(), CString());
            ASSERT_TRUE(sheet.BuildSheet());
            ShootPages(sheet, "type-new-" + tag);
        }
        {
            CDbEvent* event = nullptr;
            CDlgEvent sheet(nullptr, 0, doc.get(), &event);
            ASSERT_TRUE(sheet.Build());
            ShootPages(sheet, "event-new-" + tag);
        }
        {
            // The insert gave back no id, so the event is found by its text.
            CDbEvent* event = doc->GetEventData()->GetById(doc->GetEventData()->FindIdByText("Medical"));
            CDlgEvent sheet(nullptr, 1, doc.get(), &event);
            ASSERT_TRUE(sheet.Build());
            ShootPages(sheet, "event-reminding-" + tag);
        }
        {
            CCost* cost = nullptr;
            CDlgCost dialog(nullptr, 0, doc.get(), &cost, -1);
            ShootDialog(dialog, "cost-new-" + tag);
        }
        {
            CPerson* person = nullptr;
            CDlgPerson dialog(nullptr, 0, doc.get(), &person, CString(), false, false);
            ShootDialog(dialog, "person-new-" + tag);
        }
        {
            CNote* note = nullptr;
            CDlgNote dialog(nullptr, 0, doc.get(), &note);
            ShootDialog(dialog, "note-new-" + tag);
        }
        {
            // The dialog works on a list of names held by the caller; one name is given so that
            // the list is not empty.
            CString persons = "Anna Pilot";
            CDlgSelectPerson dialog(nullptr, doc.get(), &persons, false, false);
            ShootDialog(dialog, "selectperson-" + tag);
        }
        {
            CDlgDate dialog(nullptr, COleDateTime(2024, 6, 1, 0, 0, 0));
            ShootDialog(dialog, "date-" + tag);
        }
        {
            CDlgAirfieldWebUpdate dialog(nullptr, config, true, true);
            ShootDialog(dialog, "airfield-update-" + tag);
        }
        {
            CDlgAirfieldsWebUpdate dialog(nullptr, config);
            ShootDialog(dialog, "airfields-update-" + tag);
        }
    }
    // The German texts are set again because other tests compare messages with German wording. The
    // locale provider returns to what it was before the loop.
    CTranslator::SetLanguage(CTranslator::German);
    KxSetLocaleProvider(previous);
}
