/*
 * Checks how a document answers for its optional modules and what deleting a module's data leaves
 * behind. A closed document takes its switches from a configuration callback shared by all
 * documents, an open one from its settings object. Whether a module has data depends on the
 * Aircraft rows, so the helpers write these rows directly in SQL, and the tests read the tables
 * again after the delete. Module 1 covers the aircraft logs and module 2 the tracking data; the
 * other numbers tried here find or change nothing.
 */
#include "ModelFixture.h"

#include "core/config/KxConfig.h"
#include "model/QuillavenDoc.h"

class DocumentTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        // The aircraft rows refer to a type, so one has to exist first. Its id is kept as text
        // because it is only spliced into SQL.
        Exec("INSERT INTO Type(Name,IsChanged,IsActive,Category,Class,Engine,Weight,Crew,Operation) "
             "VALUES('C172',1,1,0,0,0,0,0,0)");
        m_typeId = Value("SELECT MAX(Id) FROM Type");
    }

    void AddAircraft(const char* tail, bool hasLog, const char* imei)
    {
        // hasLog decides whether the log columns (input type, start date and the three offsets)
        // hold values or NULL; imei does the same for Imei and LastSync. The two are independent,
        // so a test can build an aircraft with a tracking number but no log, or the other way
        // round.
        Exec(wxString::Format("INSERT INTO Aircraft(TailNumber,IsChanged,IsActive,TypeId,CostInputType,CostPerHour,"
                              "CostPerFlight,HasLog,FlightTimeInputType,Imei,LastSync,AutoLogDate,"
                              "OffsetFlightNumber,OffsetFlightTime,OffsetLandings) "
                              "VALUES('%s',1,1,%s,0,0,0,%d,%s,%s,%s,%s,%s,%s,%s)",
                              tail, m_typeId, hasLog ? 1 : 0, hasLog ? "1" : "NULL",
                              imei ? CKxDbHelper::FormatString(imei, false) : CString("NULL"),
                              imei ? "#05/01/2024 10:00:00#" : "NULL", hasLog ? "#01/01/2024 00:00:00#" : "NULL",
                              hasLog ? "10" : "NULL", hasLog ? "600" : "NULL", hasLog ? "12" : "NULL"));
    }

    void AddAircraftLog()
    {
        // Needs a stored aircraft: the log row goes to the one with the lowest id, so the order of
        // the AddAircraft calls decides whose log it is.
        Exec("INSERT INTO AircraftLog(IsChanged,Flags,AircraftId,TakeOffTime,FlightTime,Landings,CrewCount,PaxCount) "
             "VALUES(1,0," +
             Value("SELECT MIN(Id) FROM Aircraft") + ",#05/01/2024 10:00:00#,60,1,1,0)");
        Exec("INSERT INTO AircraftLogFilter(Name,DateSelect) VALUES('Mine',0)");
    }

    CString m_typeId;
};

TEST_F(DocumentTest, ClosedDocumentAnswersFromConfiguration)
{
    // Never opened, and no callback is installed yet, so each switch falls back to off.
    CQuillavenDoc closed;
    EXPECT_FALSE(closed.GetConnection()->IsOpen());
    EXPECT_EQ(closed.GetDatabasePath(), "");
    EXPECT_FALSE(closed.IsAircraftLogActive());
    EXPECT_FALSE(closed.IsCostActive());
    EXPECT_FALSE(closed.IsFlightTimerActive());
    EXPECT_FALSE(closed.IsOskarActive());
    EXPECT_FALSE(closed.IsGpsLoggerActive());
    EXPECT_FALSE(closed.IsGpsTrackingSystemActive());
    EXPECT_FALSE(closed.HasModuleData(1));

    // With the store installed, each switch reads its own key.
    std::vector<std::string> asked;
    // Says yes to two of the six keys and records each request. A switch that read another one's
    // key would show in the recorded list even where its result happened to be right.
    CQuillavenDoc::SetConfigAccess([&asked](const CString& section, const CString& key, bool defaultValue) {
        asked.push_back((section + "/" + key).ToStdString());
        EXPECT_FALSE(defaultValue);
        return key == "IsCostActive" || key == "IsGpsTrackingSystemActive";
    });
    EXPECT_FALSE(closed.IsAircraftLogActive());
    EXPECT_TRUE(closed.IsCostActive());
    EXPECT_FALSE(closed.IsFlightTimerActive());
    EXPECT_FALSE(closed.IsOskarActive());
    EXPECT_FALSE(closed.IsGpsLoggerActive());
    EXPECT_TRUE(closed.IsGpsTrackingSystemActive());
    // One request per call, in call order. The callback would answer true for IsCostActive, so the
    // false that the open document gives below can only come from its settings.
    EXPECT_EQ(asked, (std::vector<std::string>{
                         "Dialogs\\Settings/IsAircraftLogActive", "Dialogs\\Settings/IsCostActive",
                         "Dialogs\\Settings/IsFlightTimerActive", "Dialogs\\Settings/IsOskarActive",
                         "Dialogs\\Settings/IsGpsLoggerActive", "Dialogs\\Settings/IsGpsTrackingSystemActive"}));
    // An open logbook answers from its settings, not from the store.
    EXPECT_FALSE(doc->IsCostActive());
    // The callback refers to the local list and is shared by all documents, so it has to go before
    // this test ends.
    CQuillavenDoc::SetConfigAccess({});
    closed.DeleteModuleData(1, true); // nothing to do, nothing fails
    EXPECT_FALSE(closed.GetInternetConnection().IsModemConnection());
    EXPECT_EQ(closed.GetPersonData()->GetCount(), 0);
    closed.GetPersonData()->Requery(); // no logbook: stays empty
    EXPECT_EQ(closed.GetPersonData()->GetCount(), 0);
}

// The way the application installs its store: a file-mode store that holds
// one switch.
TEST_F(DocumentTest, ClosedDocumentReadsTheConfigurationStore)
{
    CKxConfig config;
    config.Init(2, 0, false, wxString::FromUTF8(dir.File("Quillaven.config")));
    config.SetBool("Dialogs\\Settings", "IsOskarActive", true);
    // A key that was never set comes back as the default handed in, which is why the GPS logger
    // reads as off below.
    CQuillavenDoc::SetConfigAccess([&config](const CString& section, const CString& key, bool defaultValue) {
        return config.GetBool(section.ToStdString(), key.ToStdString(), defaultValue);
    });
    CQuillavenDoc closed;
    EXPECT_TRUE(closed.IsOskarActive());
    EXPECT_FALSE(closed.IsGpsLoggerActive());
    CQuillavenDoc::SetConfigAccess({});
    // The same document now answers differently: the switch is looked up at each call and not
    // remembered.
    EXPECT_FALSE(closed.IsOskarActive());
}

TEST_F(DocumentTest, OpenDocumentAnswersFromSettings)
{
    CSettings& s = *doc->GetSettings();
    // The values are set but not saved, so the answers below come from the object in memory and
    // not from the Settings row.
    s.SetValues(0, 0, false, true, true, 0, 0, 0, 0, true, true, true, 0, 0, false, true, true, false, true, false, 0,
                "", 0, "", "EUR", 0, 0, 0, L';', "", 0, "", false, false, false, false);
    EXPECT_TRUE(doc->IsAircraftLogActive());
    EXPECT_FALSE(doc->IsGpsTrackingSystemActive());
    EXPECT_TRUE(doc->IsCostActive());
    EXPECT_FALSE(doc->IsFlightTimerActive());
    EXPECT_TRUE(doc->IsOskarActive());
    EXPECT_TRUE(doc->IsGpsLoggerActive());
}

TEST_F(DocumentTest, HasModuleData)
{
    EXPECT_FALSE(doc->HasModuleData(1));
    EXPECT_FALSE(doc->HasModuleData(2));
    // IMEI numbers only for aircraft without a log: no tracking data.
    AddAircraft("D-EAAA", false, "123456789012345");
    EXPECT_FALSE(doc->HasModuleData(1));
    EXPECT_FALSE(doc->HasModuleData(2));
    // An aircraft that keeps a log, without any log rows yet.
    AddAircraft("D-EBBB", true, nullptr);
    EXPECT_TRUE(doc->HasModuleData(1));
    EXPECT_FALSE(doc->HasModuleData(2));
    // Here the log and the number meet in one aircraft. Before, D-EAAA had only the number and
    // D-EBBB only the log, and the two did not add up to tracking data.
    AddAircraft("D-ECCC", true, "999");
    EXPECT_TRUE(doc->HasModuleData(2));
    EXPECT_FALSE(doc->HasModuleData(3));
    EXPECT_FALSE(doc->HasModuleData(0));
}

TEST_F(DocumentTest, DeleteAircraftLogModule)
{
    // Added first so that it has the lowest id and AddAircraftLog gives it the log row.
    AddAircraft("D-EBBB", true, "999");
    AddAircraft("D-EAAA", false, "123");
    AddAircraftLog();
    doc->DeleteModuleData(1, true);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AircraftLog"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AircraftLogFilter"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Aircraft WHERE HasLog=1"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Aircraft WHERE FlightTimeInputType IS NOT NULL OR AutoLogDate IS NOT NULL "
                    "OR OffsetFlightNumber IS NOT NULL OR OffsetFlightTime IS NOT NULL OR OffsetLandings IS NOT NULL"),
              0);
    // Only aircraft that kept a log lose their tracking columns.
    EXPECT_EQ(Value("SELECT Imei FROM Aircraft WHERE TailNumber='D-EBBB'"), "<null>");
    EXPECT_EQ(Value("SELECT Imei FROM Aircraft WHERE TailNumber='D-EAAA'"), "123");
    EXPECT_FALSE(doc->HasModuleData(1));
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(DocumentTest, DeleteTrackingModule)
{
    CSettings& s = *doc->GetSettings();
    const COleDateTime sync(2024, 5, 1, 10, 0, 0);
    s.SetLastSync(&sync);
    // Saved as well as set: without a date in the row, the NULL found after the delete would prove
    // nothing.
    ASSERT_TRUE(s.Save(Connection()));
    AddAircraft("D-EAAA", false, "123");
    AddAircraft("D-EBBB", true, nullptr);

    doc->DeleteModuleData(2, false);
    // The loaded settings have to lose the date together with the row, or a later Save would write
    // it back.
    EXPECT_TRUE(s.GetLastSync().IsNull());
    EXPECT_EQ(Value("SELECT LastSync FROM Settings"), "<null>");
    // Unlike the delete of module 1, this one also clears D-EAAA, which keeps no log.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Aircraft WHERE Imei IS NOT NULL OR LastSync IS NOT NULL"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Aircraft WHERE HasLog=1"), 1);
}

TEST_F(DocumentTest, OtherModuleChangesNothing)
{
    CSettings& s = *doc->GetSettings();
    const COleDateTime sync(2024, 5, 1, 10, 0, 0);
    s.SetLastSync(&sync);
    ASSERT_TRUE(s.Save(Connection()));
    AddAircraft("D-EBBB", true, "999");
    AddAircraftLog();
    doc->DeleteModuleData(3, true);
    EXPECT_EQ(s.GetLastSync(), sync);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AircraftLog"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Aircraft WHERE Imei IS NOT NULL"), 1);
}

// When one statement of a module fails, none of the module's data is gone.
TEST_F(DocumentTest, FailedDeleteKeepsAllModuleData)
{
    AddAircraft("D-EBBB", true, "999");
    AddAircraftLog();
    // Refuses each update of an aircraft row. D-EBBB has both a log and a number, so the delete of
    // either module has to update it and fails there.
    ASSERT_TRUE(Connection()->GetConnection()->RunNative(
        "CREATE TRIGGER KeepAircraft BEFORE UPDATE ON Aircraft BEGIN SELECT RAISE(ABORT,'refused'); END"));
    doc->DeleteModuleData(1, true);
    EXPECT_FALSE(boxes.texts.empty());
    // The log and filter rows are still there, whichever statement ran before the refused one: a
    // module's delete counts as a whole or not at all.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AircraftLog"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AircraftLogFilter"), 1);
    EXPECT_TRUE(doc->HasModuleData(1));

    CSettings& s = *doc->GetSettings();
    const COleDateTime sync(2024, 5, 1, 10, 0, 0);
    s.SetLastSync(&sync);
    ASSERT_TRUE(s.Save(Connection()));
    doc->DeleteModuleData(2, true);
    // The object in memory must not run ahead of the database: as the row keeps its date, the
    // loaded settings keep theirs.
    EXPECT_EQ(s.GetLastSync(), sync);
    EXPECT_NE(Value("SELECT LastSync FROM Settings"), "<null>");
}
