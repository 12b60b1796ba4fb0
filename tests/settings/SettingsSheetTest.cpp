// The settings sheet without windows: what OnFinish stores as a function of
// the page values, the page checks, and every value read back after a
// restart of the configuration store and the logbook.
#include "settings/DlgSettings.h"
#include "settings/DlgSettingsPageBackup.h"
#include "settings/DlgSettingsPageDatabase.h"
#include "settings/DlgSettingsPageFormat.h"
#include "settings/DlgSettingsPageLog.h"
#include "settings/DlgSettingsPageMedical.h"
#include "settings/DlgSettingsPageOffset.h"
#include "settings/DlgSettingsPageOwner.h"
#include "settings/DlgSettingsPageUpdate.h"
#include "settings/DlgSettingsPageView.h"
#include "settings/SettingsCommon.h"
#include "SettingsFixture.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <fstream>
#include <functional>
#include <utility>
#include <vector>

namespace {
// Sets the fields of the settings pages directly, calls StoreValues or a page's Validate, and
// reads the outcome back by SQL from the logbook and by key from the configuration store. The last
// constructor argument of the sheet picks its mode: 2 changes an existing logbook, 1 is the
// assistant on a logbook without a settings row, 0 the assistant that creates the file. Pages read
// their values while the sheet is constructed, so data has to be in place, and reloaded into the
// document, before that. Seed provides the data that switching a function off deletes, and the
// page checks run as tables of cases through RunChecks.
class SettingsSheetTest : public SettingsFixture
{
protected:
    // A type, an aircraft with an aircraft log, persons, one flight with a
    // cost and GPS positions, a saved cost filter.
    void Seed()
    {
        // The rows are inserted so that the later ones can refer to id 1 of the earlier: the
        // aircraft to this type, the flight to aircraft, pilot and cost.
        Exec("INSERT INTO Type(Name,IsChanged,IsActive,Category,Class,Engine,Weight,Crew,Operation) "
             "VALUES('C172',0,1,0,0,0,0,0,0)");
        // CostInputType, HasLog and Imei all start with a value other than the one expected after
        // their function is switched off, so the reset can be seen.
        Exec("INSERT INTO Aircraft(TailNumber,IsChanged,IsActive,TypeId,CostInputType,CostPerHour,CostPerFlight,"
             "HasLog,Imei) VALUES('D-EAAA',0,1,1,2,15000,0,1,'123456789012345')");
        // One name with a comma, one with a semicolon and one with neither, ids 1 to 3: the
        // separator test needs all three kinds.
        for (const char* name : {"Anna, Berta", "Carl;Dora", "Emil"})
            Exec(wxString::Format("INSERT INTO Person(Name,IsChanged,IsActive,Flags) VALUES('%s',0,1,1)", name));
        Exec("INSERT INTO Cost(IsChanged,CostType,CostDate,CostValue,Comment) VALUES(0,4,#01/01/2024#,-5000,'x')");
        // The flight refers to cost 1 and counts one GPS position. Both must be undone in this row
        // when the cost and position rows go, while the flight itself stays.
        Exec("INSERT INTO Log(IsChanged,Flags,AircraftId,PilotId,PaxCount,FlightAs,IsPilotFlying,Distance,"
             "TakeOffTime,FlightDuration,FlightTime,OffBlockTime,BlockDuration,Landings,TakeOffType,IsOver100km,"
             "FlightTimeIfr,FlightTimeIfrAct,FlightTimeIfrSim,FlightTimeNight,LandingsNight,CostInputType,CostId,"
             "ApproachesIls,ApproachesLoc,ApproachesVor,ApproachesNdb,ApproachesGps,ApproachesPar,AirtowType,"
             "GpsDataCount) VALUES(0,0,1,1,0,0,1,0,#01/01/2024 10:00:00#,60,60,#01/01/2024 09:55:00#,70,1,0,0,0,"
             "0,0,0,0,2,1,0,0,0,0,0,0,0,1)");
        Exec("INSERT INTO LogGpsData(LogId,Pos,PosTime,Latitude,Longitude) VALUES(1,1,#01/01/2024 10:00:00#,50,8)");
        Exec("INSERT INTO AircraftLog(IsChanged,Flags,AircraftId,PilotId,TakeOffTime,FlightTime,Landings,"
             "CrewCount,PaxCount) VALUES(0,0,1,1,#01/01/2024 10:00:00#,60,1,1,0)");
        Exec("INSERT INTO CostFilter(Name,DateSelect) VALUES('Mine',1)");
        // The functions must be stored as on. A sheet built afterwards starts with them on, and
        // only then does switching them off on the page mean a change that deletes data.
        Exec("UPDATE Settings SET IsCostActive=1,IsGpsDataActive=1,ActiveModules=3");
        // The UPDATE went past the settings in memory, which is where the sheet gets them from.
        doc->GetSettings()->Load(Connection());
    }
};

TEST_F(SettingsSheetTest, FinishStoresEveryValueAndARestartReadsThemBack)
{
    OpenLogbook();
    CTranslator::SetLanguage(CTranslator::English); // stored at once
    {
        // Lives in a block of its own, so the sheet is destroyed before the document it points to
        // is replaced below.
        CDlgSettings sheet(nullptr, doc.get(), 2);
        CDlgSettingsPageOwner* owner = sheet.GetOwnerPage();
        owner->Name = "Hanna Reitsch";
        owner->LicenceType = 2;
        owner->LicenceNumber = "D.FCL.123";
        owner->Regulation = 1;
        owner->RatingNight = owner->RatingIfr = owner->RatingGlider = owner->RatingTow = 1;
        CDlgSettingsPageLog* log = sheet.GetLogPage();
        log->PresetDate = 1;
        log->PresetNote = 1;
        // Both kinds of time must be on for the two time offsets below to be stored; with one kind
        // alone they become 0.
        log->HasTakeOffAndLandingTime = log->HasBlockTime = 1;
        log->StudentSoloPic = 0;
        log->SimulatorFlightTime = 0;
        log->PresetType = 1;
        log->TimeOffsetStart = 7;
        log->TimeOffsetLanding = 4;
        log->HobbsInputType = 3;
        log->FlightNoType = 2;
        log->SumWithOffsets = false;
        CDlgSettingsPageView* view = sheet.GetViewPage();
        view->Cost = view->FlightTimer = view->Oskar = view->GpsLogger = view->GpsData = true;
        view->AircraftLog = view->GpsTracking = true;
        view->Splash = true;
        view->SplashPath = "/pictures/me.png";
        CDlgSettingsPageFormat* format = sheet.GetFormatPage();
        format->CurrencySymbol = "CHF";
        format->FlightTimeInput = 0;
        format->ShowAirfieldsAs = 2;
        format->CoordinateFormat = 1;
        format->PersonSeparator = 1;
        // Layout 4 is the user's own and the one that keeps LogLayoutPath. With another layout the
        // path would not be read back.
        format->LogLayout = 4;
        format->LogLayoutPath = "/layouts/own.rpt";
        format->AircraftLogLayout = 2;
        format->AircraftLogLayoutPath = "/layouts/ac.rpt";
        // A different number in each field, 100, 101 and so on, shows two fields exchanged between
        // storing and loading, which equal values would hide.
        for (int i = 0; i < CDlgSettingsPageOffset::FieldCount; ++i)
            sheet.GetOffsetPage()->Values[i] = 100 + i;
        sheet.GetBackupPage()->Automatic = true;
        sheet.GetBackupPage()->Folder = "/backups";
        sheet.GetBackupPage()->FileNameType = 2;
        sheet.GetUpdatePage()->Automatic = true;
        sheet.GetUpdatePage()->Interval = 3;
        sheet.GetUpdatePage()->Unit = 1;
        view->OnAppLog(true); // written at once, not by Finish
        ASSERT_TRUE(sheet.StoreValues());
    }
    // Storing changes the row that OpenLogbook saved and adds no second one.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Settings"), 1);
    // The program ends: logbook and configuration closed, then a new run.
    QvCloseDatabase(doc.get(), true); // saves the configuration store
    // The program is cut off from the store before the store is destroyed, and after the close
    // above has saved it.
    QvConnectConfig(nullptr);
    config.reset();
    // A fresh document holds nothing from the first run, so what the second sheet shows can only
    // come from the files. The application's pointer is set again at once, because the assignment
    // destroys the old document.
    doc = std::make_unique<CQuillavenDoc>();
    QvApp::SetDocument(doc.get());
    // A new process starts German and reads the stored language.
    CTranslator::SetLanguage(CTranslator::German);
    config = std::make_unique<CKxConfig>();
    config->Init(CKxConfig::ModeFile, 4, false, wxString::FromUTF8(dir.File("Quillaven.config")));
    QvConnectConfig(config.get());
    CTranslator::LoadLanguage();
    EXPECT_EQ(CTranslator::GetLanguage(), CTranslator::English);
    ASSERT_TRUE(QvOpenDatabase(doc.get(), path));
    // Detaches the translator from the store once the language has been read.
    CTranslator::SetConfigAccess(nullptr, nullptr);

    CDlgSettings sheet(nullptr, doc.get(), 2);
    const CDlgSettingsPageOwner* owner = sheet.GetOwnerPage();
    EXPECT_EQ(owner->Name, "Hanna Reitsch");
    EXPECT_EQ(owner->LicenceType, 2);
    EXPECT_EQ(owner->LicenceNumber, "D.FCL.123");
    EXPECT_EQ(owner->Regulation, 1);
    // Four ratings stored as 0 or 1 add up to 4 only if each of them came back as 1.
    EXPECT_EQ(owner->RatingNight + owner->RatingIfr + owner->RatingGlider + owner->RatingTow, 4);
    const CDlgSettingsPageLog* log = sheet.GetLogPage();
    EXPECT_EQ(log->PresetDate, 1);
    EXPECT_EQ(log->PresetNote, 1);
    EXPECT_EQ(log->HasTakeOffAndLandingTime + log->HasBlockTime, 2);
    EXPECT_EQ(log->StudentSoloPic + log->SimulatorFlightTime, 0);
    EXPECT_EQ(log->PresetType, 1);
    EXPECT_EQ(log->TimeOffsetStart, 7);
    EXPECT_EQ(log->TimeOffsetLanding, 4);
    EXPECT_EQ(log->HobbsInputType, 3);
    EXPECT_EQ(log->FlightNoType, 2);
    EXPECT_FALSE(log->SumWithOffsets);
    const CDlgSettingsPageView* view = sheet.GetViewPage();
    EXPECT_TRUE(view->Cost && view->FlightTimer && view->Oskar && view->GpsLogger && view->GpsData &&
                view->AircraftLog && view->GpsTracking);
    EXPECT_TRUE(view->Splash);
    // Was never part of StoreValues: OnAppLog wrote it, and the restart has to find it too.
    EXPECT_TRUE(view->AppLog);
    EXPECT_EQ(view->SplashPath, "/pictures/me.png");
    const CDlgSettingsPageFormat* format = sheet.GetFormatPage();
    EXPECT_EQ(format->CurrencySymbol, "CHF");
    EXPECT_EQ(format->ShowAirfieldsAs, 2);
    EXPECT_EQ(format->CoordinateFormat, 1);
    EXPECT_EQ(format->PersonSeparator, 1);
    EXPECT_EQ(format->LogLayout, 4);
    EXPECT_EQ(format->LogLayoutPath, "/layouts/own.rpt");
    EXPECT_EQ(format->AircraftLogLayout, 2);
    EXPECT_EQ(format->AircraftLogLayoutPath, "/layouts/ac.rpt");
    for (int i = 0; i < CDlgSettingsPageOffset::FieldCount; ++i)
        EXPECT_EQ(sheet.GetOffsetPage()->Values[i], 100 + i) << "offset " << i;
    EXPECT_TRUE(sheet.GetBackupPage()->Automatic);
    EXPECT_EQ(sheet.GetBackupPage()->Folder, "/backups");
    EXPECT_EQ(sheet.GetBackupPage()->FileNameType, 2);
    EXPECT_TRUE(sheet.GetUpdatePage()->Automatic);
    EXPECT_EQ(sheet.GetUpdatePage()->Interval, 3);
    EXPECT_EQ(sheet.GetUpdatePage()->Unit, 1);
    // Read by its key, past the sheet, to show that the switch for GPS tracking is in the
    // configuration store.
    EXPECT_TRUE(config->GetBool("Dialogs\\Settings", "IsGpsTrackingSystemActive", false));
}

TEST_F(SettingsSheetTest, SwitchingFunctionsOffDeletesTheirDataAndKeepsTheRest)
{
    OpenLogbook();
    Seed();
    // Built after Seed, so its pages start with every one of the four functions on.
    CDlgSettings sheet(nullptr, doc.get(), 2);
    CDlgSettingsPageView* view = sheet.GetViewPage();
    view->Cost = false;
    view->GpsData = false;
    view->AircraftLog = false;
    view->GpsTracking = false;
    ASSERT_TRUE(sheet.StoreValues());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Cost"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CostFilter"), 0);
    // The flight stays but lets go of the deleted cost: its input type returns to 0 and its CostId
    // to NULL, so no reference to a missing row remains.
    EXPECT_EQ(Value("SELECT CostInputType FROM Log"), "0");
    EXPECT_EQ(Value("SELECT CostId FROM Log"), "<null>");
    EXPECT_EQ(Value("SELECT CostInputType FROM Aircraft"), "0");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM LogGpsData"), 0);
    // NULL, not 0, once the positions are gone.
    EXPECT_EQ(Value("SELECT GpsDataCount FROM Log"), "<null>");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AircraftLog"), 0);
    EXPECT_EQ(Value("SELECT HasLog FROM Aircraft"), "0");
    // The IMEI belongs to GPS tracking and is cleared with it, whereas HasLog above follows the
    // aircraft log.
    EXPECT_EQ(Value("SELECT Imei FROM Aircraft"), "<null>");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Log"), 1);
    // Seed stored 3. With aircraft log and GPS tracking both off, nothing of it is left.
    EXPECT_EQ(Value("SELECT ActiveModules FROM Settings"), "0");
    // StoreValues deletes without asking. The question belongs to the page's handlers such as
    // OnCost, and setting the fields directly goes round them.
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(SettingsSheetTest, LeavingFunctionsOnOrOffDeletesNothing)
{
    OpenLogbook();
    Seed();
    CDlgSettings sheet(nullptr, doc.get(), 2);
    // Stores the pages as they were loaded. Deletion depends on a change from on to off, so with
    // all functions still on the rows stay.
    ASSERT_TRUE(sheet.StoreValues());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Cost"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM LogGpsData"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AircraftLog"), 1);
}

TEST_F(SettingsSheetTest, AFailedDeletionKeepsEverythingAndReportsIt)
{
    OpenLogbook();
    Seed();
    // Makes the deletion of GPS positions fail in the middle of a store. A row trigger fires only
    // where a row is deleted, so it needs the position that Seed inserted.
    Exec("CREATE TRIGGER NoGpsDelete BEFORE DELETE ON LogGpsData BEGIN SELECT RAISE(ABORT,'refused'); END");
    CDlgSettings sheet(nullptr, doc.get(), 2);
    // A harmless change on another page, to show that it is undone together with the deletions.
    sheet.GetOwnerPage()->Name = "Changed";
    sheet.GetViewPage()->Cost = false;
    sheet.GetViewPage()->GpsData = false;
    EXPECT_FALSE(sheet.StoreValues());
    // Nothing of the store remains, in the file or in memory.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Cost"), 1);
    // Deleting costs and cost filters meets no obstacle of its own. The rows are still there
    // because the store is one unit: it succeeds as a whole or leaves all as it was.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CostFilter"), 1);
    EXPECT_EQ(Value("SELECT IsCostActive FROM Settings"), "1");
    EXPECT_NE(Value("SELECT Name FROM Settings"), "Changed");
    // The document's settings must match the file again. Left at the new values, the program would
    // work with costs off while the logbook has them on.
    EXPECT_TRUE(doc->GetSettings()->IsCostActive());
    EXPECT_NE(doc->GetSettings()->GetName(), "Changed");
    // Stops the test on an empty list, since back() below needs at least one entry.
    ASSERT_FALSE(boxes.texts.empty());
    EXPECT_EQ(boxes.texts.back(), "The settings could not be saved.");
}

TEST_F(SettingsSheetTest, ANewSeparatorRewritesOnlyTheNamesThatHoldIt)
{
    OpenLogbook();
    Seed();
    const struct
    {
        // 1 makes the comma the separator between persons, 0 the semicolon. A name must not
        // contain the current separator, so storing exchanges it for the other one.
        int separator;
        const char* first;
        const char* second;
    } cases[] = {
        {1, "Anna; Berta", "Carl;Dora"}, // ";" to ",": a "," in a name becomes ";"
        {0, "Anna, Berta", "Carl,Dora"}, // and back: a ";" becomes ","
    };
    // The second case starts from what the first left. "Anna, Berta" becomes "Anna; Berta" and
    // then "Anna, Berta" again, while "Carl;Dora" is left alone at first and ends as "Carl,Dora".
    for (const auto& c : cases)
    {
        // A new sheet for each round loads the separator stored by the round before, which is the
        // one the new choice is compared with.
        CDlgSettings sheet(nullptr, doc.get(), 2);
        sheet.GetFormatPage()->PersonSeparator = c.separator;
        ASSERT_TRUE(sheet.StoreValues());
        EXPECT_EQ(Value("SELECT Name FROM Person WHERE Id=1"), wxString::FromUTF8(c.first));
        EXPECT_EQ(Value("SELECT Name FROM Person WHERE Id=2"), wxString::FromUTF8(c.second));
        EXPECT_EQ(Value("SELECT Name FROM Person WHERE Id=3"), "Emil");
    }
}

TEST_F(SettingsSheetTest, LayoutsAreStoredOnlyWhereTheyApply)
{
    OpenLogbook();
    const struct
    {
        int logLayout;
        bool module;
        bool relative;
        CString logPath, acPath;
        // The page asks for layout 2 in every case; 0 is expected where the aircraft log is off.
        int expectAcLayout;
    } cases[] = {
        {2, true, false, "", "/l/ac.rpt", 2}, // a layout other than 4 keeps no own path
        {4, false, false, "/l/own.rpt", "", 0}, // module off: no aircraft-log layout
        {4, true, true, "./layouts/own.rpt", "./layouts/ac.rpt", 2}, // portable: relative to the program
    };
    for (const auto& c : cases)
    {
        // Init is called again to change its third argument, which decides whether paths are
        // stored relative to the program.
        config->Init(CKxConfig::ModeFile, 4, c.relative, wxString::FromUTF8(dir.File("Quillaven.config")));
        // The program lies in bin, so the file bin/layouts/own.rpt becomes "./layouts/own.rpt" in
        // the relative case.
        QvSettingsHost().programPath = [this] { return wxString::FromUTF8(dir.File("bin/quillaven")); };
        CDlgSettings sheet(nullptr, doc.get(), 2);
        CDlgSettingsPageFormat* format = sheet.GetFormatPage();
        format->LogLayout = c.logLayout;
        format->LogLayoutPath = wxString::FromUTF8(dir.File("bin/layouts/own.rpt"));
        format->AircraftLogLayout = 2;
        format->AircraftLogLayoutPath = wxString::FromUTF8(dir.File("bin/layouts/ac.rpt"));
        sheet.GetViewPage()->AircraftLog = c.module;
        ASSERT_TRUE(sheet.StoreValues());
        const CString log = Value("SELECT LogUserLayout FROM Settings");
        const CString ac = Value("SELECT AircraftLogUserLayout FROM Settings");
        if (c.relative)
        {
            EXPECT_EQ(log, c.logPath);
            EXPECT_EQ(ac, c.acPath);
        }
        else
        {
            // Absolute paths depend on the temporary folder. The paths in the table then only tell
            // whether one is to be stored, and NULL and empty text both count as none.
            EXPECT_EQ(log == "<null>" || log.empty(), c.logPath.empty()) << log;
            EXPECT_EQ(ac == "<null>" || ac.empty(), c.acPath.empty()) << ac;
        }
        EXPECT_EQ(Count("SELECT AircraftLogLayoutType FROM Settings"), c.expectAcLayout);
    }
}

TEST_F(SettingsSheetTest, TimeDifferencesNeedBothTimeKinds)
{
    OpenLogbook();
    CDlgSettings sheet(nullptr, doc.get(), 2);
    sheet.GetLogPage()->HasTakeOffAndLandingTime = 1;
    sheet.GetLogPage()->HasBlockTime = 0;
    // Stays on the page as 12 but is stored as 0, because a difference between block and takeoff
    // time has no meaning with one of the two missing.
    sheet.GetLogPage()->TimeOffsetStart = 12;
    ASSERT_TRUE(sheet.StoreValues());
    EXPECT_EQ(Value("SELECT TimeOffsetStart FROM Settings"), "0");
}

// The Update page shows the day the update check itself computes: a day the
// target month lacks gives the first of the month after.
TEST(UpdatePageNextCheck, MonthsFollowTheUpdateChecksRule)
{
    // One unit of kind 2 is one month. 31 January would lead to 31 February, which does not exist,
    // so the result is 1 March and not the last day of February.
    const COleDateTime next = QvSet::CalcNextCheckDate(COleDateTime(2039, 1, 31, 0, 0, 0), 1, 2);
    EXPECT_EQ(next.FormatIso(), COleDateTime(2039, 3, 1, 0, 0, 0).FormatIso());
    // Two units of kind 1 are two weeks: 15 March plus 14 days is 29 March.
    EXPECT_EQ(QvSet::CalcNextCheckDate(COleDateTime(2039, 3, 15, 0, 0, 0), 2, 1).FormatIso(),
              COleDateTime(2039, 3, 29, 0, 0, 0).FormatIso());
}

TEST_F(SettingsSheetTest, NextCheckIsTheZeroDateWhenItIsWhatTheIntervalGives)
{
    OpenLogbook();
    const COleDateTime today = QvSet::TodayUtc();
    // The interval counts from the last check, so setting it to today makes today plus 10 days the
    // date that the interval itself gives.
    config->SetDate("Internet Update", "LastCheck", today);
    {
        CDlgSettings sheet(nullptr, doc.get(), 2);
        sheet.GetUpdatePage()->Interval = 10;
        sheet.GetUpdatePage()->Unit = 0;
        sheet.GetUpdatePage()->NextCheck = today + COleDateTimeSpan(10, 0, 0, 0);
        ASSERT_TRUE(sheet.StoreValues());
        // The page's date equals the computed one and is stored as no date, so a date in the store
        // means one chosen by the user.
        EXPECT_EQ(config->GetDate("Internet Update", "NextCheck").GetStatus(), COleDateTime::null);
    }
    {
        CDlgSettings sheet(nullptr, doc.get(), 2);
        sheet.GetUpdatePage()->Interval = 10;
        sheet.GetUpdatePage()->Unit = 0;
        sheet.GetUpdatePage()->NextCheck = today + COleDateTimeSpan(3, 0, 0, 0);
        ASSERT_TRUE(sheet.StoreValues());
        // Three days ahead differs from the ten of the interval, so the chosen date itself is
        // stored.
        EXPECT_EQ(config->GetDate("Internet Update", "NextCheck").m_dt, (today + COleDateTimeSpan(3, 0, 0, 0)).m_dt);
    }
    {
        CDlgSettings sheet(nullptr, doc.get(), 2);
        sheet.GetUpdatePage()->Automatic = false;
        sheet.GetBackupPage()->Automatic = false;
        sheet.GetViewPage()->Splash = false;
        ASSERT_TRUE(sheet.StoreValues());
        // The defaults -7 and "none" are values the pages do not store. Getting them back proves
        // that the keys are absent, not just set to something else, although the blocks above had
        // stored an interval.
        EXPECT_EQ(config->GetInt("Internet Update", "Interval", -7), -7);
        EXPECT_EQ(config->GetInt("Internet Update", "Unit", -7), -7);
        EXPECT_EQ(config->GetInt("Backup", "FilenameType", -7), -7);
        EXPECT_EQ(config->GetString("Dialogs\\Settings", "Splash", "none"), "none");
        EXPECT_EQ(config->GetDate("Internet Update", "NextCheck").GetStatus(), COleDateTime::null);
    }
}

TEST_F(SettingsSheetTest, OnlyANewRowGetsTheMedicalEvent)
{
    // Without a settings row, as the assistant of mode 1 finds a logbook.
    OpenLogbook(false);
    for (int round = 0; round < 2; ++round)
    {
        // The first round runs the assistant and stores the row; the second opens the normal sheet
        // on that row with the same medical values.
        CDlgSettings sheet(nullptr, doc.get(), round == 0 ? 1 : 2);
        sheet.GetMedicalPage()->NextExamination = COleDateTime(2030, 5, 17, 0, 0, 0);
        sheet.GetMedicalPage()->Reminder = true;
        sheet.GetMedicalPage()->DaysBefore = 30;
        ASSERT_TRUE(sheet.StoreValues());
    }
    // The second store had the same medical values on its page and must not add another event.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Event"), 1);
    EXPECT_EQ(Value("SELECT Event FROM Event"), "Medical");
    EXPECT_EQ(Value("SELECT NotifyDaysBefore FROM Event"), "30");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Settings"), 1);
}

// The assistant on a logbook that holds the pilot's medical already, spelt
// with blanks around it or in another letter case as an import or an older
// logbook may have it: the page shows that event, and storing changes it
// (its spelling kept) instead of adding a second "Medical".
TEST_F(SettingsSheetTest, TheAssistantFindsTheMedicalEventWhateverItsBlanksAndLetterCase)
{
    OpenLogbook(false);
    for (const char* spelling : {"Medical", "Medical ", " medical", "MEDICAL  "})
    {
        SCOPED_TRACE(std::string("\"") + spelling + "\"");
        // Each spelling starts from an empty table. An event left from the round before would be
        // found in place of the new one.
        Exec("DELETE FROM Event");
        Exec("DELETE FROM Settings");
        // The row was deleted by SQL, but the document still remembers its id. Set to -1, the
        // settings count as not stored yet, and the assistant can save them as a new row.
        doc->GetSettings()->SetId(-1);
        Exec(wxString::Format("INSERT INTO Event(IsChanged,Event,EventDate,Notify,NotifyDaysBefore) "
                              "VALUES(1,'%s',#2027-03-01#,1,14)",
                              spelling));
        CDlgSettings sheet(nullptr, doc.get(), 1);
        EXPECT_EQ(sheet.GetMedicalPage()->NextExamination, COleDateTime(2027, 3, 1, 0, 0, 0));
        EXPECT_EQ(sheet.GetMedicalPage()->DaysBefore, 14);
        // Differs from the 14 inserted above, so the 30 read below proves that the event found was
        // changed.
        sheet.GetMedicalPage()->DaysBefore = 30;
        ASSERT_TRUE(sheet.StoreValues());
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Event"), 1);
        // Compares the text with its blanks and capitals. The search ignores them, but storing
        // must not tidy them up.
        EXPECT_EQ(Value("SELECT Event FROM Event"), CString(spelling));
        EXPECT_EQ(Value("SELECT NotifyDaysBefore FROM Event"), "30");
    }
}

TEST_F(SettingsSheetTest, TheAssistantCreatesTheLogbookAndCancelRemovesIt)
{
    CDlgSettings sheet(nullptr, doc.get(), 0);
    sheet.GetDatabasePage()->FileName = "Flights";
    // The test does not create this folder, so making it is part of creating the logbook.
    sheet.GetDatabasePage()->Folder = wxString::FromUTF8(dir.File("new"));
    // Leaving the first page is the step that creates the file and opens it in the document; the
    // pages after it work on an open logbook.
    ASSERT_TRUE(sheet.OnPageChanging(0, 1));
    const CString created = wxString::FromUTF8(dir.File("new/Flights.mdb"));
    EXPECT_TRUE(wxFileExists(created));
    EXPECT_TRUE(doc->GetConnection()->IsOpen());
    EXPECT_FALSE(sheet.OnPageChanging(1, 0)); // the logbook exists: no way back

    // An existing file is never overwritten.
    CDlgSettings second(nullptr, doc.get(), 0);
    // This name has its extension already and must lead to the same path as "Flights" did, not to
    // Flights.mdb.mdb, or the existing file would go unnoticed.
    second.GetDatabasePage()->FileName = "Flights.mdb";
    second.GetDatabasePage()->Folder = wxString::FromUTF8(dir.File("new"));
    EXPECT_FALSE(second.OnPageChanging(0, 1));
    ASSERT_FALSE(boxes.texts.empty());
    EXPECT_TRUE(boxes.texts.back().StartsWith("The file \"")) << boxes.texts.back();

    // Cancel on a later page closes and deletes the new logbook.
    EXPECT_TRUE(sheet.CanCancel());
    EXPECT_FALSE(doc->GetConnection()->IsOpen());
    EXPECT_FALSE(wxFileExists(created));
    // SQLite may keep a write-ahead log beside the database, and it has to go with the file.
    EXPECT_FALSE(wxFileExists(created + "-wal"));
}

TEST_F(SettingsSheetTest, SwitchesWithDataAskBeforeTheyGoOff)
{
    OpenLogbook();
    CDlgSettings empty(nullptr, doc.get(), 2);
    empty.GetViewPage()->OnCost(false); // no cost rows: no question
    EXPECT_TRUE(boxes.texts.empty());
    Seed();
    // A second sheet, because the first was built before Seed stored the functions as on.
    CDlgSettings sheet(nullptr, doc.get(), 2);
    CDlgSettingsPageView* view = sheet.GetViewPage();
    boxes.answer = IDCANCEL;
    view->OnCost(false);
    // Cancel puts the switch back on, although the handler was called with false.
    EXPECT_TRUE(view->Cost);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], QvSet::T(5641));
    boxes.answer = IDOK;
    view->OnAircraftLog(false);
    EXPECT_FALSE(view->AircraftLog);
    // A data test that cannot run counts as data present: the question comes.
    Exec("ALTER TABLE LogGpsData RENAME TO Hidden");
    // The table has been renamed, so the test for positions fails, and Cancel must still find a
    // question to answer. Taking the failure for "no data" would switch GPS data off unasked.
    boxes.answer = IDCANCEL;
    view->OnGpsData(false);
    EXPECT_TRUE(view->GpsData);
    EXPECT_EQ(boxes.texts.back(), QvSet::T(5642));
}

TEST_F(SettingsSheetTest, GpsDataFollowsTheGpsImports)
{
    OpenLogbook();
    CDlgSettings sheet(nullptr, doc.get(), 2);
    CDlgSettingsPageView* view = sheet.GetViewPage();
    // Switching on an import that delivers positions switches GPS data on with it.
    view->OnFlightTimer(true);
    EXPECT_TRUE(view->GpsData);
    view->OnGpsLogger(true);
    view->OnFlightTimer(false); // the GPX import still records positions
    EXPECT_TRUE(view->GpsData);
    view->OnGpsLogger(false); // neither import, no positions stored
    EXPECT_FALSE(view->GpsData);
    Seed(); // positions stored: GPS data stays, unasked
    // Set by hand, as the line for the GPX import above had left it off.
    view->GpsData = true;
    view->OnFlightTimer(true);
    view->OnFlightTimer(false);
    EXPECT_TRUE(view->GpsData);
    // The imports' handlers work without a question, whether they leave GPS data on or take it
    // off.
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(SettingsSheetTest, ApplicationLogActsAtOnce)
{
    OpenLogbook();
    CDlgSettings sheet(nullptr, doc.get(), 2);
    CDlgSettingsPageView* view = sheet.GetViewPage();
    const CString log = QvAppLogPath();
    view->OnAppLog(true);
    // True in the store before any StoreValues, so cancelling the sheet would not take it back.
    EXPECT_TRUE(config->GetBool("Dialogs\\Settings", "HasAppLog", false));
    boxes.answer = IDYES;
    // Deletes the file after a Yes. Logging is still on, so a new file is begun, and its first
    // line must be the activation notice.
    view->OnDeleteAppLog();
    EXPECT_EQ(boxes.texts.size(), 1u);
    std::ifstream in(std::string(log.utf8_str()));
    std::string first;
    std::getline(in, first);
    EXPECT_NE(first.find("Logging activated"), std::string::npos) << first;
    view->OnAppLog(false);
    // Switching off removes the key instead of storing false, which the default coming back shows.
    EXPECT_EQ(config->GetString("Dialogs\\Settings", "HasAppLog", "gone"), "gone");
    wxRemoveFile(log);
    view->OnDeleteAppLog(); // no file: nothing asked
    // Still the one box from the first deletion.
    EXPECT_EQ(boxes.texts.size(), 1u);
}

// ---- page checks -----------------------------------------------------------

struct CheckCase
{
    const char* what;
    // Runs after RunChecks has entered a valid owner and currency, so a case can overwrite these
    // too.
    std::function<void(CDlgSettings&)> set;
    // Calls Validate of the single page the case is about; the other pages are not checked.
    std::function<bool(CDlgSettings&)> validate;
    const char* message; // empty: valid
};

// Builds a new sheet for each case, fills in what the pages require, applies the case's values and
// validates. An empty message expects true and anything else false, together with a first box that
// begins with the message.
void RunChecks(SettingsFixture& fixture, CQuillavenDoc* doc, const std::vector<CheckCase>& cases)
{
    (void)fixture;
    for (const CheckCase& c : cases)
    {
        // A recorder for this case alone, so the texts of earlier cases cannot satisfy the
        // comparison below.
        MessageBoxRecorder boxes(IDCANCEL);
        CDlgSettings sheet(nullptr, doc, 2);
        // The name and the currency symbol are required. Filled here, they leave the case's own
        // value as the one reason for a refusal.
        sheet.GetOwnerPage()->Name = "Pilot";
        sheet.GetFormatPage()->CurrencySymbol = "EUR";
        c.set(sheet);
        const bool valid = c.validate(sheet);
        EXPECT_EQ(valid, *c.message == 0) << c.what;
        if (*c.message)
        {
            // Tests for an empty list before front(), and compares the beginning only, so a case
            // may leave out the rest of a long message.
            EXPECT_TRUE(!boxes.texts.empty() && boxes.texts.front().StartsWith(wxString::FromUTF8(c.message)))
                << c.what << ": " << (boxes.texts.empty() ? wxString("<none>") : boxes.texts.front());
        }
    }
}

TEST_F(SettingsSheetTest, PageChecks)
{
    OpenLogbook();
    auto owner = [](CDlgSettings& s) { return s.GetOwnerPage()->Validate(); };
    auto log = [](CDlgSettings& s) { return s.GetLogPage()->Validate(); };
    auto format = [](CDlgSettings& s) { return s.GetFormatPage()->Validate(); };
    auto view = [](CDlgSettings& s) { return s.GetViewPage()->Validate(); };
    auto database = [](CDlgSettings& s) { return s.GetDatabasePage()->Validate(); };
    auto backup = [](CDlgSettings& s) { return s.GetBackupPage()->Validate(); };
    auto update = [](CDlgSettings& s) { return s.GetUpdatePage()->Validate(); };
    auto medical = [](CDlgSettings& s) { return s.GetMedicalPage()->Validate(); };
    // Many cases come in pairs around a limit. A name of 31 characters is refused, while 30 with
    // blanks around them pass, because the blanks are cut off before counting. ".MDB" is refused
    // as empty, since nothing remains without the extension.
    std::vector<CheckCase> cases = {
        {"name empty", [](CDlgSettings& s) { s.GetOwnerPage()->Name = "   "; }, owner, "Please enter Owner."},
        {"name 31", [](CDlgSettings& s) { s.GetOwnerPage()->Name = CString('x', 31); }, owner,
         "Name: Please do not enter more than 30"},
        {"name 30 with blanks", [](CDlgSettings& s) { s.GetOwnerPage()->Name = "  " + CString('x', 30) + " "; }, owner,
         ""},
        {"licence 21", [](CDlgSettings& s) { s.GetOwnerPage()->LicenceNumber = CString('1', 21); }, owner,
         "License number: Please do not enter more than 20"},
        {"offset 61",
         [](CDlgSettings& s) {
             // Both kinds of time on, so the difference is in use and 61 exceeds the limit of 60.
             s.GetLogPage()->HasTakeOffAndLandingTime = s.GetLogPage()->HasBlockTime = 1;
             s.GetLogPage()->TimeOffsetStart = 61;
         },
         log, "Diff. Off-block-/Takeoff time: Please enter a value between 0 and 60."},
        {"offset 61, one kind",
         [](CDlgSettings& s) {
             s.GetLogPage()->HasTakeOffAndLandingTime = 1;
             // The same 61 passes here: with one kind of time the field is not in use, and storing
             // sets it to 0 anyway.
             s.GetLogPage()->HasBlockTime = 0;
             s.GetLogPage()->TimeOffsetStart = 61;
         },
         log, ""},
        {"currency 4", [](CDlgSettings& s) { s.GetFormatPage()->CurrencySymbol = "EURO"; }, format,
         "Currency symbol: Please do not enter more than 3"},
        {"currency empty", [](CDlgSettings& s) { s.GetFormatPage()->CurrencySymbol = " "; }, format,
         "Please enter a currency symbol."},
        {"own layout without file", [](CDlgSettings& s) { s.GetFormatPage()->LogLayout = 4; }, format,
         "Please enter a layout."},
        {"splash without file", [](CDlgSettings& s) { s.GetViewPage()->Splash = true; }, view,
         "Please enter an image file."},
        {"db name .mdb", [](CDlgSettings& s) { s.GetDatabasePage()->FileName = ".MDB"; }, database,
         "Please enter a file name."},
        {"db name colon", [](CDlgSettings& s) { s.GetDatabasePage()->FileName = "a:b"; }, database,
         "A file name must not contain one of the following characters:\n\t\\/:*?\"<>|"},
        {"db folder pipe",
         [](CDlgSettings& s) {
             // A valid file name is needed first, or the page would object to that and not to the
             // folder.
             s.GetDatabasePage()->FileName = "a";
             s.GetDatabasePage()->Folder = "/x|y";
         },
         database, "A directory must not contain one of the following characters:\n\t*?\"<>|"},
        {"db folder empty",
         [](CDlgSettings& s) {
             s.GetDatabasePage()->FileName = "a";
             s.GetDatabasePage()->Folder = "";
         },
         database, "Please enter a directory."},
        {"db fine",
         [](CDlgSettings& s) {
             s.GetDatabasePage()->FileName = "a";
             s.GetDatabasePage()->Folder = "/tmp/a";
         },
         database, ""},
        {"backup off, bad folder",
         [](CDlgSettings& s) {
             // Values of a function that is off are not checked, so "?" does not keep the user
             // from storing. The cases for update and medical follow the same rule.
             s.GetBackupPage()->Automatic = false;
             s.GetBackupPage()->Folder = "?";
         },
         backup, ""},
        {"backup on, empty folder",
         [](CDlgSettings& s) {
             s.GetBackupPage()->Automatic = true;
             s.GetBackupPage()->Folder = "";
         },
         backup, "Please enter a directory."},
        {"interval 0", [](CDlgSettings& s) { s.GetUpdatePage()->Interval = 0; }, update,
         "Please enter an interval between 1 and 99."},
        {"interval 100", [](CDlgSettings& s) { s.GetUpdatePage()->Interval = 100; }, update,
         "Please enter an interval between 1 and 99."},
        {"next check today", [](CDlgSettings& s) { s.GetUpdatePage()->NextCheck = QvSet::TodayUtc(); }, update, ""},
        {"next check yesterday",
         [](CDlgSettings& s) { s.GetUpdatePage()->NextCheck = QvSet::TodayUtc() - COleDateTimeSpan(1, 0, 0, 0); },
         update, "Please enter a date in the future"},
        {"update off",
         [](CDlgSettings& s) {
             s.GetUpdatePage()->Automatic = false;
             s.GetUpdatePage()->Interval = 0;
         },
         update, ""},
        {"medical 256", [](CDlgSettings& s) { s.GetMedicalPage()->DaysBefore = 256; }, medical,
         "Days: Please enter a value between 0 and 255."},
        {"medical off",
         [](CDlgSettings& s) {
             // 256 is one above the limit and is refused in the case before; without the reminder
             // it does not matter.
             s.GetMedicalPage()->Reminder = false;
             s.GetMedicalPage()->DaysBefore = 256;
         },
         medical, ""},
    };
    RunChecks(*this, doc.get(), cases);
}

TEST_F(SettingsSheetTest, OffsetRelations)
{
    OpenLogbook();
    using F = CDlgSettingsPageOffset;
    auto offsets = [](CDlgSettings& s) { return s.GetOffsetPage()->Validate(); };
    // The values are copied into the check: an initializer list's elements
    // live only as long as the call that made it.
    auto set = [](std::initializer_list<std::pair<F::Field, int>> list, int regulation = 0, int ratings = 0) {
        // Returns a setter that fits CheckCase. The values are applied when RunChecks calls it on
        // the new sheet, not when the table is built.
        return [values = std::vector<std::pair<F::Field, int>>(list), regulation, ratings](CDlgSettings& s) {
            // 0 stands for the EASA rules and 1 for FAR. Under EASA time at night is measured
            // against block time, so 30 minutes with a block time of 0 are refused, while FAR
            // accepts them.
            s.GetOwnerPage()->Regulation = regulation;
            // One number for three ratings. With 0, the groups for night, IFR and glider are in
            // use only through values the case enters.
            s.GetOwnerPage()->RatingNight = s.GetOwnerPage()->RatingIfr = s.GetOwnerPage()->RatingGlider = ratings;
            for (const auto& [field, value] : values)
                s.GetOffsetPage()->Values[field] = value;
        };
    };
    // Sums are checked as well as single values: 300 actual and 360 simulated IFR minutes each fit
    // into 600, but 660 do not; 5 winch launches, 4 aerotows and 2 self-launches make 11 for 10
    // landings. A block time of 0 means none recorded and skips the comparison with flight time,
    // so 61 against 0 passes where 61 against 60 fails.
    std::vector<CheckCase> cases = {
        {"all zero", set({}), offsets, ""},
        {"flight above block", set({{F::BlockTime, 60}, {F::FlightTime, 61}}), offsets,
         "The flight time must not be greater than block time."},
        {"block 0 skips", set({{F::BlockTime, 0}, {F::FlightTime, 61}}), offsets, ""},
        {"EASA night needs block", set({{F::FlightTime, 60}, {F::FlightTimeNight, 30}}), offsets,
         "The flight time at night must not be greater than the Block time."},
        {"FAR night without block", set({{F::FlightTime, 60}, {F::FlightTimeNight, 30}}, 1), offsets, ""},
        {"solo without student", set({{F::FlightTime, 900}, {F::Solo, 600}}), offsets,
         "The flight time on solo flights"},
        {"IMC plus SIM",
         set({{F::BlockTime, 900},
              {F::FlightTime, 900},
              {F::FlightTimeIfr, 600},
              {F::FlightTimeIfrAct, 300},
              {F::FlightTimeIfrSim, 360}}),
         offsets, "The sum of actual and simulated IFR flight time"},
        {"launches above landings",
         set({{F::Landings, 10}, {F::WinchLaunchs, 5}, {F::Aerotows, 4}, {F::SelfLaunchs, 2}}, 0, 1), offsets,
         "The sum of winch launches"},
        {"landings 100000", set({{F::Landings, 100000}}), offsets,
         "Landings: Please enter a value between 0 and 99999."},
        {"landings 99999", set({{F::Landings, 99999}}), offsets, ""},
        {"bad time", set({{F::Jet, -1}}), offsets, "The Jet is not valid."},
        {"hidden night not checked", set({{F::FlightTime, 10}, {F::LandingsNight, 0}, {F::FlightTimeNight, 0}}),
         offsets, ""},
        {"PICus shown by a stored value", set({{F::FlightTime, 10}, {F::Dual, 20}}), offsets,
         "The flight time as dual"},
    };
    RunChecks(*this, doc.get(), cases);
}

TEST_F(SettingsSheetTest, OffsetGroupsFollowRatingsRulesAndValues)
{
    OpenLogbook();
    CDlgSettings sheet(nullptr, doc.get(), 2);
    using F = CDlgSettingsPageOffset;
    CDlgSettingsPageOwner* owner = sheet.GetOwnerPage();
    // With ratings off and no values, every group is hidden, which is the starting point for the
    // changes below.
    owner->RatingNight = owner->RatingIfr = owner->RatingGlider = 0;
    owner->Regulation = 0;
    owner->LicenceType = 0;
    EXPECT_FALSE(sheet.UsesNight() || sheet.UsesIfr() || sheet.UsesGlider() || sheet.UsesPicUs());
    // One stored value is enough to show its group without the rating. Hiding it would leave a
    // number in the totals that the user could not see or change.
    sheet.GetOffsetPage()->Values[F::LandingsNight] = 1;
    sheet.GetOffsetPage()->Values[F::FlightTimeIfrSim] = 1;
    sheet.GetOffsetPage()->Values[F::Aerotows] = 1;
    EXPECT_TRUE(sheet.UsesNight() && sheet.UsesIfr() && sheet.UsesGlider());
    owner->LicenceType = 1;
    EXPECT_TRUE(sheet.UsesPicUs()); // EASA with CPL
    // Back to no commercial licence, so that FAR alone has to bring up PICus in the next check.
    owner->LicenceType = 0;
    owner->Regulation = 1;
    EXPECT_TRUE(sheet.UsesPicUs()); // FAR
    // With neither kind of time recorded, the format page's FlightTimeInput decides, and 1 makes
    // the flight time decimal.
    sheet.GetLogPage()->HasTakeOffAndLandingTime = sheet.GetLogPage()->HasBlockTime = 0;
    sheet.GetFormatPage()->FlightTimeInput = 1;
    EXPECT_TRUE(sheet.IsFlightTimeDecimal());
}

// ---- names of files ----------------------------------------------------------

TEST(SettingsFiles, DatabasePathAndBackupNames)
{
    // A slash is added only where the folder lacks one, and an extension .mdb in any letter case
    // is kept. Another ending such as ".b" is part of the name, so "a.b" becomes "a.b.mdb"; "db"
    // is shorter than the extension and must not upset the comparison.
    const struct
    {
        const char* folder;
        const char* name;
        const char* path;
    } paths[] = {
        {"/data", "Logbook", "/data/Logbook.mdb"},
        {"/data/", "Logbook", "/data/Logbook.mdb"},
        {"/data", "Logbook.MDB", "/data/Logbook.MDB"},
        {"/data", "db", "/data/db.mdb"},
        {"", "a.b", "a.b.mdb"},
    };
    for (const auto& p : paths)
        EXPECT_EQ(CDlgSettingsPageDatabase::GetDatabasePath(p.folder, p.name), p.path);

    // Hour, minute and second have one digit each, which shows that the backup's name pads them to
    // 09_05_03. Padded parts keep the names in order of time when sorted.
    const COleDateTime at(2024, 3, 14, 9, 5, 3);
    const struct
    {
        const char* db;
        const char* folder;
        // 0 gives the plain name, 1 adds the date, 2 date and time. An unknown value such as 7 is
        // treated like 0. Just the last extension is replaced, so a.b.mdb gives a.b.zip.
        int type;
        const char* zip;
    } backups[] = {
        {"/d/Logbook.mdb", "/b", 0, "/b/Logbook.zip"},
        {"/d/Logbook.mdb", "/b/", 1, "/b/Logbook_2024_03_14.zip"},
        {"/d/Logbook.mdb", "/b", 2, "/b/Logbook_2024_03_14_09_05_03.zip"},
        {"/d/a.b.mdb", "/b", 7, "/b/a.b.zip"},
        {"/d/Logbook.mdb", "", 0, "/Logbook.zip"},
    };
    for (const auto& b : backups)
        EXPECT_EQ(CDlgSettingsPageBackup::GetBackupFileName(b.db, b.folder, b.type, at), b.zip);
}

TEST_F(SettingsSheetTest, BackupSectionIsPerComputerOnARemovableDrive)
{
    EXPECT_EQ(CDlgSettingsPageBackup::GetConfigSection(), "Backup");
    // Takes the place of the host's test for a removable drive; the fixture's TearDown resets the
    // host.
    QvSettingsHost().isPortable = [] { return true; };
    // The machine name becomes part of the section, so each computer the drive is used on keeps
    // backup settings of its own.
    EXPECT_EQ(CDlgSettingsPageBackup::GetConfigSection(), "Backup\\Computers\\" + CKxConfig::GetMachineName());
}
} // namespace
