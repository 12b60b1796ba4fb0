/*
 * Creates real logbook files and checks that their structure matches the tables of expected
 * columns, foreign keys and unique columns below. SchemaTest opens a new logbook per test and
 * queries it through the database layer: Rows turns results into strings, and Run reports whether
 * a statement was accepted. The remaining tests exercise creation and version reading on paths of
 * their own, including failures, locales and files that are no logbooks. Clock and locale are
 * process-wide hooks, so tests that replace them must restore them at the end.
 */
#include "model/QuillavenDoc.h"
#include "core/db/KxDbFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
struct Column
{
    const char* name;
    const char* type; // as SQLite reports the declared type
    bool notNull;
};

struct TableColumns
{
    const char* table;
    std::vector<Column> columns;
};

// One expected single-column foreign key. The key it refers to is the Id of the other table, which
// is why no target column is listed.
struct ForeignKey
{
    const char* table;
    const char* constraint;
    const char* column;
    const char* references;
    // True means that deleting the referenced row deletes the rows pointing to it. False means
    // that such a deletion is refused while rows still point there.
    bool cascade;
};

struct UniqueColumn
{
    const char* table;
    const char* column;
    bool admitsNull;
};

// The schema at version 36: every table with its columns in order.
const TableColumns kSchema[] = {
    {"Versions", {{"Id", "INTEGER", true}, {"Version", "INTEGER", true}, {"ValidFrom", "DATETIME", true}}},
    {"Settings",
     {{"Id", "INTEGER", true},
      {"UUId", "TEXT(36)", true},
      {"ForeignUUId", "TEXT(36)", false},
      {"LastSync", "DATETIME", false},
      {"LogType", "BYTE", true},
      {"PresetDate", "BYTE", true},
      {"PresetNote", "BYTE", true},
      {"HasTakeOffAndLandingTime", "BYTE", true},
      {"HasBlockTime", "BYTE", true},
      {"PresetType", "BYTE", true},
      {"TimeOffsetStart", "BYTE", true},
      {"TimeOffsetLanding", "BYTE", true},
      {"HobbsInputType", "BYTE", true},
      {"IsStudentSoloPIC", "BYTE", true},
      {"IsSimulatorFlightTime", "BYTE", true},
      {"IsCostActive", "BYTE", true},
      {"QuillavenViewSumType", "BYTE", true},
      {"FlightNoType", "BYTE", true},
      {"IsFlightTimerActive", "BYTE", true},
      {"IsOskarActive", "BYTE", true},
      {"IsGpsLoggerActive", "BYTE", true},
      {"IsGpsDataActive", "BYTE", true},
      {"ActiveModules", "INTEGER", true},
      {"LogLayoutType", "BYTE", true},
      {"LogUserLayout", "TEXT", false},
      {"AircraftLogLayoutType", "BYTE", true},
      {"AircraftLogUserLayout", "TEXT", false},
      {"CurrencySymbol", "TEXT(3)", true},
      {"FlightTimeInputType", "BYTE", true},
      {"ShowAirfieldsAs", "BYTE", true},
      {"CoordinateFormat", "BYTE", true},
      {"PersonSeparator", "TEXT(1)", true},
      {"Name", "TEXT(30)", false},
      {"LicenceType", "BYTE", true},
      {"LicenceNumber", "TEXT(20)", false},
      {"HasRatingNight", "BYTE", true},
      {"HasRatingIfr", "BYTE", true},
      {"HasRatingGlider", "BYTE", true},
      {"HasRatingAirtow", "BYTE", true},
      {"OffsetFlightNumber", "INTEGER", true},
      {"OffsetWinchLaunchs", "INTEGER", true},
      {"OffsetAerotows", "INTEGER", true},
      {"OffsetSelfLaunchs", "INTEGER", true},
      {"OffsetBlockTime", "INTEGER", true},
      {"OffsetFlightTime", "INTEGER", true},
      {"OffsetFlightTimeIfr", "INTEGER", true},
      {"OffsetFlightTimeIfrAct", "INTEGER", true},
      {"OffsetFlightTimeIfrSim", "INTEGER", true},
      {"OffsetFlightTimeNight", "INTEGER", true},
      {"OffsetLandings", "INTEGER", true},
      {"OffsetLandingsNight", "INTEGER", true},
      {"OffsetSingleEngineLand", "INTEGER", true},
      {"OffsetMultiEngineLand", "INTEGER", true},
      {"OffsetSingleEngineSea", "INTEGER", true},
      {"OffsetMultiEngineSea", "INTEGER", true},
      {"OffsetUltralight", "INTEGER", true},
      {"OffsetMotorGlider", "INTEGER", true},
      {"OffsetGlider", "INTEGER", true},
      {"OffsetJet", "INTEGER", true},
      {"OffsetSimulator", "INTEGER", true},
      {"OffsetCrossCountry", "INTEGER", true},
      {"OffsetDualRcv", "INTEGER", true},
      {"OffsetSolo", "INTEGER", true},
      {"OffsetPIC", "INTEGER", true},
      {"OffsetSIC", "INTEGER", true},
      {"OffsetInstructor", "INTEGER", true},
      {"OffsetDual", "INTEGER", true}}},
    {"Airfield",
     {{"Id", "INTEGER", true},
      {"Name", "TEXT(50)", true},
      {"IsChanged", "BYTE", true},
      {"IsActive", "BYTE", true},
      {"IcaoCode", "TEXT(4)", false},
      {"IataCode", "TEXT(3)", false},
      {"Country", "TEXT(2)", true},
      {"Latitude", "DOUBLE", false},
      {"Longitude", "DOUBLE", false},
      {"Comment", "TEXT", false}}},
    {"Type",
     {{"Id", "INTEGER", true},
      {"Name", "TEXT(20)", true},
      {"IsChanged", "BYTE", true},
      {"IsActive", "BYTE", true},
      {"Category", "BYTE", true},
      {"Class", "BYTE", true},
      {"Engine", "BYTE", true},
      {"Weight", "BYTE", true},
      {"Crew", "BYTE", true},
      {"Operation", "BYTE", true},
      {"Comment", "TEXT", false}}},
    {"Aircraft",
     {{"Id", "INTEGER", true},
      {"TailNumber", "TEXT(8)", true},
      {"IsChanged", "BYTE", true},
      {"LastSync", "DATETIME", false},
      {"IsActive", "BYTE", true},
      {"TypeId", "INTEGER", true},
      {"CostInputType", "BYTE", true},
      {"CostPerHour", "INTEGER", true},
      {"CostPerFlight", "INTEGER", true},
      {"DiscountFrom", "INTEGER", false},
      {"DiscountCostPerHour", "INTEGER", false},
      {"DiscountGroup", "TEXT(20)", false},
      {"HasLog", "BYTE", true},
      {"FlightTimeInputType", "BYTE", false},
      {"Imei", "TEXT(15)", false},
      {"AutoLogDate", "DATETIME", false},
      {"OffsetFlightNumber", "INTEGER", false},
      {"OffsetFlightTime", "INTEGER", false},
      {"OffsetLandings", "INTEGER", false},
      {"Comment", "TEXT", false}}},
    {"Person",
     {{"Id", "INTEGER", true},
      {"Name", "TEXT(100)", true},
      {"IsChanged", "BYTE", true},
      {"IsActive", "BYTE", true},
      {"Flags", "BYTE", true},
      {"Comment", "TEXT", false}}},
    {"Cost",
     {{"Id", "INTEGER", true},
      {"ForeignId", "INTEGER", false},
      {"IsChanged", "BYTE", true},
      {"CostType", "BYTE", true},
      {"CostDate", "DATETIME", true},
      {"CostValue", "INTEGER", true},
      {"Comment", "TEXT", false}}},
    {"CostPerson", {{"CostId", "INTEGER", true}, {"Pos", "BYTE", true}, {"PersonId", "INTEGER", true}}},
    {"Log",
     {{"Id", "INTEGER", true},
      {"ForeignId", "INTEGER", false},
      {"IsChanged", "BYTE", true},
      {"Flags", "BYTE", true},
      {"AircraftId", "INTEGER", true},
      {"PilotId", "INTEGER", true},
      {"CoPilotId", "INTEGER", false},
      {"PaxCount", "BYTE", true},
      {"FlightAs", "BYTE", true},
      {"IsPilotFlying", "BYTE", true},
      {"AirfieldFromId", "INTEGER", false},
      {"AirfieldToId", "INTEGER", false},
      {"Distance", "INTEGER", true},
      {"TakeOffTime", "DATETIME", true},
      {"FlightDuration", "INTEGER", true},
      {"FlightTime", "INTEGER", true},
      {"OffBlockTime", "DATETIME", true},
      {"BlockDuration", "INTEGER", true},
      {"Landings", "BYTE", true},
      {"TakeOffType", "BYTE", true},
      {"IsOver100km", "BYTE", true},
      {"FlightTimeIfr", "INTEGER", true},
      {"FlightTimeIfrAct", "INTEGER", true},
      {"FlightTimeIfrSim", "INTEGER", true},
      {"FlightTimeNight", "INTEGER", true},
      {"LandingsNight", "BYTE", true},
      {"HobbsFrom", "INTEGER", false},
      {"HobbsTo", "INTEGER", false},
      {"CostInputType", "BYTE", true},
      {"CostPerHour", "INTEGER", false},
      {"CostPerFlight", "INTEGER", false},
      {"DiscountFrom", "INTEGER", false},
      {"DiscountCostPerHour", "INTEGER", false},
      {"CostId", "INTEGER", false},
      {"ApproachesIls", "BYTE", true},
      {"ApproachesLoc", "BYTE", true},
      {"ApproachesVor", "BYTE", true},
      {"ApproachesNdb", "BYTE", true},
      {"ApproachesGps", "BYTE", true},
      {"ApproachesPar", "BYTE", true},
      {"OldApproach", "TEXT(50)", false},
      {"OldRunway", "TEXT(5)", false},
      {"Pax", "INTEGER", false},
      {"AirtowType", "BYTE", true},
      {"AltitudesCount", "INTEGER", false},
      {"GpsDataCount", "INTEGER", false},
      {"Comment", "TEXT", false}}},
    {"LogPax", {{"LogId", "INTEGER", true}, {"Pos", "BYTE", true}, {"PersonId", "INTEGER", true}}},
    {"LogAltitudes", {{"LogId", "INTEGER", true}, {"Pos", "INTEGER", true}, {"Altitude", "INTEGER", false}}},
    {"LogGpsData",
     {{"LogId", "INTEGER", true},
      {"Pos", "INTEGER", true},
      {"PosTime", "DATETIME", true},
      {"Latitude", "DOUBLE", true},
      {"Longitude", "DOUBLE", true},
      {"Speed", "INTEGER", false},
      {"Altitude", "INTEGER", false}}},
    {"AircraftLog",
     {{"Id", "INTEGER", true},
      {"ForeignId", "INTEGER", false},
      {"IsChanged", "BYTE", true},
      {"Flags", "BYTE", true},
      {"LogId", "INTEGER", false},
      {"AircraftId", "INTEGER", true},
      {"PilotId", "INTEGER", false},
      {"AirfieldFromId", "INTEGER", false},
      {"AirfieldToId", "INTEGER", false},
      {"TakeOffTime", "DATETIME", true},
      {"FlightTime", "INTEGER", true},
      {"Landings", "INTEGER", true},
      {"CrewCount", "BYTE", true},
      {"PaxCount", "BYTE", true},
      {"Comment", "TEXT", false}}},
    {"AirfieldFilter",
     {{"Id", "INTEGER", true},
      {"Name", "TEXT(100)", true},
      {"ActiveSelect", "BYTE", true},
      {"Country", "TEXT(2)", false}}},
    {"TypeFilter",
     {{"Id", "INTEGER", true},
      {"Name", "TEXT(100)", true},
      {"ActiveSelect", "BYTE", true},
      {"Category", "SMALLINT", true},
      {"Class", "SMALLINT", true},
      {"Engine", "SMALLINT", true},
      {"Weight", "SMALLINT", true},
      {"Operation", "SMALLINT", true}}},
    {"AircraftFilter",
     {{"Id", "INTEGER", true},
      {"Name", "TEXT(100)", true},
      {"ActiveSelect", "BYTE", true},
      {"TypeId", "INTEGER", false},
      {"Category", "SMALLINT", true},
      {"Class", "SMALLINT", true},
      {"Engine", "SMALLINT", true},
      {"Weight", "SMALLINT", true},
      {"Operation", "SMALLINT", true}}},
    {"PersonFilter",
     {{"Id", "INTEGER", true},
      {"Name", "TEXT(100)", true},
      {"ActiveSelect", "BYTE", true},
      {"Crew", "SMALLINT", true},
      {"Instructor", "SMALLINT", true},
      {"Student", "SMALLINT", true},
      {"Passenger", "SMALLINT", true},
      {"CabinCrew", "SMALLINT", true}}},
    {"CostFilter",
     {{"Id", "INTEGER", true},
      {"Name", "TEXT(100)", true},
      {"DateSelect", "BYTE", true},
      {"DateFrom", "DATETIME", false},
      {"DateTo", "DATETIME", false},
      {"AircraftId", "INTEGER", false}}},
    {"LogFilter",
     {{"Id", "INTEGER", true},
      {"Name", "TEXT(100)", true},
      {"DateSelect", "BYTE", true},
      {"DateSelectCount", "INTEGER", false},
      {"DateSelectCountUnit", "BYTE", false},
      {"DateFrom", "DATETIME", false},
      {"DateTo", "DATETIME", false},
      {"TypeOfFlight", "SMALLINT", true},
      {"FlightAs", "SMALLINT", true},
      {"PilotFlying", "SMALLINT", true},
      {"CrewId", "INTEGER", false},
      {"AircraftId", "INTEGER", false},
      {"TypeId", "INTEGER", false},
      {"Category", "SMALLINT", true},
      {"Class", "SMALLINT", true},
      {"Engine", "SMALLINT", true},
      {"Weight", "SMALLINT", true},
      {"Operation", "SMALLINT", true},
      {"Approaches", "SMALLINT", true},
      {"PassengerId", "INTEGER", false},
      {"PaxFrom", "SMALLINT", true},
      {"PaxTo", "SMALLINT", true},
      {"Comment", "TEXT(255)", false},
      {"AirfieldFromId", "INTEGER", false},
      {"AirfieldToId", "INTEGER", false},
      {"TakeOffType", "BYTE", false}}},
    {"AircraftLogFilter",
     {{"Id", "INTEGER", true},
      {"Name", "TEXT(100)", true},
      {"DateSelect", "BYTE", true},
      {"DateFrom", "DATETIME", false},
      {"DateTo", "DATETIME", false},
      {"PilotId", "INTEGER", false},
      {"Comment", "TEXT(255)", false},
      {"AirfieldFromId", "INTEGER", false},
      {"AirfieldToId", "INTEGER", false}}},
    {"Event",
     {{"Id", "INTEGER", true},
      {"ForeignId", "INTEGER", false},
      {"IsChanged", "BYTE", true},
      {"Event", "TEXT(100)", true},
      {"EventDate", "DATETIME", true},
      {"Notify", "BYTE", true},
      {"NotifyDaysBefore", "BYTE", false}}},
    {"Comment",
     {{"Id", "INTEGER", true},
      {"ForeignId", "INTEGER", false},
      {"IsChanged", "BYTE", true},
      {"Comment", "TEXT", false}}},
};
// Five keys cascade: those from CostPerson to its cost, and from LogPax, LogAltitudes, LogGpsData
// and AircraftLog to their log entry. The others protect shared data such as persons, aircraft and
// airfields from being deleted while in use. The order of the entries is free, because they are
// looked up by table and column.
const ForeignKey kForeignKeys[] = {
    {"Aircraft", "FKAircraftTypeId", "TypeId", "Type", false},
    {"CostPerson", "FKCostPersonCostId", "CostId", "Cost", true},
    {"CostPerson", "FKCostPersonPersonId", "PersonId", "Person", false},
    {"Log", "FKLogAircraftId", "AircraftId", "Aircraft", false},
    {"Log", "FKLogPilotId", "PilotId", "Person", false},
    {"Log", "FKLogCoPilotId", "CoPilotId", "Person", false},
    {"Log", "FKLogAirfieldFromId", "AirfieldFromId", "Airfield", false},
    {"Log", "FKLogAirfieldToId", "AirfieldToId", "Airfield", false},
    {"Log", "FKLogCostId", "CostId", "Cost", false},
    {"LogPax", "FKLogPaxLogId", "LogId", "Log", true},
    {"LogPax", "FKLogPaxPersonId", "PersonId", "Person", false},
    {"LogAltitudes", "FKLogAltitudesLogId", "LogId", "Log", true},
    {"LogGpsData", "FKLogGpsDataLogId", "LogId", "Log", true},
    {"AircraftLog", "FKAircraftLogLogId", "LogId", "Log", true},
    {"AircraftLog", "FKAircraftLogAircraftId", "AircraftId", "Aircraft", false},
    {"AircraftLog", "FKAircraftLogPilotId", "PilotId", "Person", false},
    {"AircraftLog", "FKAircraftLogAirfieldFromId", "AirfieldFromId", "Airfield", false},
    {"AircraftLog", "FKAircraftLogAirfieldToId", "AirfieldToId", "Airfield", false},
};
// Columns that are unique on their own. The indexes of LogAltitudes and LogGpsData span two
// columns and are checked separately.
const UniqueColumn kUniqueColumns[] = {
    {"Airfield", "Name", false},          {"Airfield", "IcaoCode", true},
    {"Airfield", "IataCode", true},       {"Type", "Name", false},
    {"Aircraft", "TailNumber", false},    {"Person", "Name", false},
    {"AirfieldFilter", "Name", false},    {"TypeFilter", "Name", false},
    {"AircraftFilter", "Name", false},    {"PersonFilter", "Name", false},
    {"CostFilter", "Name", false},        {"LogFilter", "Name", false},
    {"AircraftLogFilter", "Name", false}, {"Event", "Event", false},
};

// Converts through UTF-8 explicitly, so the result does not depend on the current locale.
wxString W(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

// A new logbook in a temporary folder, opened through the database layer.
class SchemaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock must be fixed before the database is created, because creation stamps the
        // version row with the current time and a test compares that stamp to the second.
        KxSetClock([] { return COleDateTime(2024, 3, 5, 7, 8, 9); }, {});
        path = dir.File("Logbook.mdb");
        ASSERT_TRUE(CQuillavenDoc::CreateDatabase(W(path)));
        CString error;
        // The error text from opening is added to the failure message. ASSERT stops the test here,
        // since nothing after it makes sense without an open connection.
        ASSERT_TRUE(db.Open(CQuillavenDoc::ConnectionStringOf(W(path)), error)) << error;
    }
    // The clock outlives the fixture, so without this the fixed time would carry over into later
    // tests.
    void TearDown() override { KxSetClock({}, {}); }

    // Runs a query and returns its rows as strings, so that numbers, texts and dates can be
    // compared with literals. The values are copied out before the command goes out of scope. The
    // tests rely on NULL coming back as an empty string, as for a column without a default.
    std::vector<std::vector<wxString>> Rows(const wxString& sql)
    {
        CKxDbCommand command(&db, sql);
        CKxDbRecordset* rs = command.ExecuteWithResult();
        std::vector<std::vector<wxString>> rows;
        // The record set already stands on its first row after execution, so the loop tests before
        // it moves. An empty result gives no rows.
        for (; rs->HasRecord(); rs->MoveNext())
        {
            rows.emplace_back();
            for (int c = 0; c < rs->GetColumnCount(); ++c)
            {
                CString value;
                const COleVariant v = rs->GetValue(c);
                // Dates are formatted in ISO form, for example 2024-03-05 07:08:09, so that the
                // expected texts hold under different regional settings.
                if (v.vt == VT_DATE)
                    value = COleDateTime(v.date).FormatIso();
                else
                    rs->FillValueString(c, value);
                rows.back().push_back(value);
            }
        }
        return rows;
    }

    // Returns false when the statement is refused, which is how the tests observe constraints. The
    // text is taken as UTF-8, which the names with umlauts need.
    bool Run(const char* sql)
    {
        CKxDbCommand command(&db, wxString::FromUTF8(sql));
        return command.Execute();
    }

    // Members are destroyed in reverse order, so the connection goes before the temporary folder.
    // With dir declared after db, the folder would be removed while the database file in it is
    // still open.
    TempDir dir;
    std::string path;
    CKxDbConnection db;
    MessageBoxRecorder boxes;
};

TEST_F(SchemaTest, HasEveryTableAndColumnInOrder)
{
    // Ordering by rowid gives the order of creation, which must follow kSchema. SQLite's own
    // tables, such as sqlite_sequence, which AUTOINCREMENT brings along, are filtered out by name.
    const auto objects = Rows("SELECT type, name FROM sqlite_master WHERE type IN ('table','view') AND name NOT LIKE "
                              "'sqlite%' ORDER BY rowid");
    // One more than the tables, for the view. ASSERT is needed because the loop below indexes
    // objects up to this size.
    ASSERT_EQ(objects.size(), std::size(kSchema) + 1);
    for (size_t i = 0; i < std::size(kSchema); ++i)
    {
        const TableColumns& t = kSchema[i];
        EXPECT_EQ(objects[i][0], "table");
        EXPECT_EQ(objects[i][1], t.table);
        // Each row holds the position, name, type, NOT NULL mark, default and primary key
        // position, in columns 0 to 5.
        const auto info = Rows(wxString("PRAGMA table_info(") + t.table + ")");
        // A differing count ends the test, because the loop would otherwise read past the end of
        // the expected columns.
        ASSERT_EQ(info.size(), t.columns.size()) << t.table;
        for (size_t c = 0; c < info.size(); ++c)
        {
            const Column& expected = t.columns[c];
            EXPECT_EQ(info[c][1], expected.name) << t.table;
            EXPECT_EQ(info[c][2], expected.type) << t.table << "." << expected.name;
            EXPECT_EQ(info[c][3], expected.notNull ? "1" : "0") << t.table << "." << expected.name;
            // No column has a default, so an INSERT must name each NOT NULL column. The long
            // statements further down do so for this reason.
            EXPECT_EQ(info[c][4], "") << t.table << "." << expected.name << " has a default";
            // Just the column called Id may be part of a primary key. CostPerson, LogPax,
            // LogAltitudes and LogGpsData have no Id and therefore no declared primary key.
            const bool isId = wxString(expected.name) == "Id";
            EXPECT_EQ(info[c][5], isId ? "1" : "0") << t.table << "." << expected.name;
        }
        const wxString sql = Rows(wxString("SELECT sql FROM sqlite_master WHERE name='") + t.table + "'")[0][0];
        EXPECT_EQ(sql.Contains("Id INTEGER PRIMARY KEY AUTOINCREMENT"), t.columns[0].name == std::string("Id"))
            << t.table;
    }
    // The view was created last, after the tables it reads.
    EXPECT_EQ(objects.back()[0], "view");
    EXPECT_EQ(objects.back()[1], "V_Log");
}

TEST_F(SchemaTest, HoldsOneVersionRowAndNothingElse)
{
    const auto versions = Rows("SELECT Id, Version, ValidFrom FROM Versions");
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0][1], "36");
    // This is the fixed time from SetUp, so the stamp comes from the replaceable clock and not
    // from the system directly.
    EXPECT_EQ(versions[0][2], "2024-03-05 07:08:09");
    // Starts at 1 because entry 0 is Versions, the one table that has a row in a new logbook.
    for (size_t i = 1; i < std::size(kSchema); ++i)
        EXPECT_EQ(Rows(wxString("SELECT COUNT(*) FROM ") + kSchema[i].table)[0][0], "0") << kSchema[i].table;
    int version = 0;
    // The version is read by path while db still has the same file open, so the read must cope
    // with a second connection.
    EXPECT_TRUE(CQuillavenDoc::ReadSchemaVersion(W(path), version));
    EXPECT_EQ(version, 36);
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(SchemaTest, HasTheNamedForeignKeys)
{
    // Sums the keys found in the database, to be compared with the length of the expected list at
    // the end.
    size_t found = 0;
    for (const TableColumns& t : kSchema)
    {
        const wxString sql = Rows(wxString("SELECT sql FROM sqlite_master WHERE name='") + t.table + "'")[0][0];
        const auto keys = Rows(wxString("PRAGMA foreign_key_list(") + t.table + ")");
        size_t expectedHere = 0;
        for (const ForeignKey& fk : kForeignKeys)
        {
            // Both sides are compared as text: the wxString on the left keeps this from being a
            // comparison of two pointers.
            if (wxString(fk.table) != t.table)
                continue;
            ++expectedHere;
            const wxString text = wxString::Format("CONSTRAINT %s FOREIGN KEY(%s) REFERENCES %s(Id)%s", fk.constraint,
                                                   fk.column, fk.references, fk.cascade ? " ON DELETE CASCADE" : "");
            // For the first key of CostPerson the text is CONSTRAINT FKCostPersonCostId FOREIGN
            // KEY(CostId) REFERENCES Cost(Id) ON DELETE CASCADE. For a key without cascade the
            // search would also succeed if the clause followed in the statement, so the on_delete
            // value checked below decides that case.
            EXPECT_TRUE(sql.Contains(text)) << text;
            bool listed = false;
            for (const auto& k : keys)
            {
                // id, seq, table, from, to, on_update, on_delete, match
                if (k[3] == fk.column)
                {
                    listed = true;
                    EXPECT_EQ(k[2], fk.references);
                    EXPECT_EQ(k[4], "Id");
                    EXPECT_EQ(k[6], fk.cascade ? "CASCADE" : "NO ACTION") << fk.constraint;
                }
            }
            EXPECT_TRUE(listed) << fk.constraint;
        }
        // Equal counts rule out keys in the database that the list does not name.
        EXPECT_EQ(keys.size(), expectedHere) << t.table;
        found += keys.size();
    }
    // An entry whose table name matches nothing in kSchema would be skipped in each round of the
    // loop. The comparison of the totals catches it.
    EXPECT_EQ(found, std::size(kForeignKeys));
    EXPECT_EQ(std::size(kForeignKeys), 18u);
}

TEST_F(SchemaTest, UniqueIndexesIgnoreLetterCase)
{
    // The rows hold the sequence number, index name and unique mark. LogAltitudes has exactly one
    // index.
    const auto pos = Rows("PRAGMA index_list(LogAltitudes)");
    ASSERT_EQ(pos.size(), 1u);
    EXPECT_EQ(pos[0][1], "IXLogAltitudesPos");
    EXPECT_EQ(pos[0][2], "1");
    // Two columns, the second being Pos: a position may occur once per log entry but again in
    // another entry.
    EXPECT_EQ(Rows("PRAGMA index_info(IXLogGpsDataPos)").size(), 2u);
    EXPECT_EQ(Rows("PRAGMA index_info(IXLogGpsDataPos)")[1][2], "Pos");

    // The name columns of the tables that the editors fill.
    ASSERT_TRUE(Run("INSERT INTO Person(Name,IsChanged,IsActive,Flags) VALUES('Müller',0,1,0)"));
    // SQLite's built-in NOCASE folds ASCII letters alone and would accept this row. The refusal
    // shows that the index uses a comparison that also folds umlauts.
    EXPECT_FALSE(Run("INSERT INTO Person(Name,IsChanged,IsActive,Flags) VALUES('MÜLLER',0,1,0)"));
    ASSERT_TRUE(Run("INSERT INTO Airfield(Name,IsChanged,IsActive,IcaoCode,IataCode,Country) "
                    "VALUES('Frankfurt',0,1,'EDDF',NULL,'DE')"));
    // This row and the next one both leave the two codes NULL. A unique index treats NULLs as
    // distinct, so airfields without codes do not clash.
    ASSERT_TRUE(Run("INSERT INTO Airfield(Name,IsChanged,IsActive,IcaoCode,IataCode,Country) "
                    "VALUES('Egelsbach',0,1,NULL,NULL,'DE')"));
    ASSERT_TRUE(Run(
        "INSERT INTO Airfield(Name,IsChanged,IsActive,IcaoCode,IataCode,Country) VALUES('Mainz',0,1,NULL,NULL,'DE')"));
    // The name is new and the other code is NULL, which leaves the ICAO code in lower case as the
    // one possible clash.
    EXPECT_FALSE(Run("INSERT INTO Airfield(Name,IsChanged,IsActive,IcaoCode,IataCode,Country) "
                     "VALUES('Other',0,1,'eddf',NULL,'DE')"));
    // Here the codes are NULL, so the name alone causes the refusal.
    EXPECT_FALSE(Run("INSERT INTO Airfield(Name,IsChanged,IsActive,IcaoCode,IataCode,Country) "
                     "VALUES('FRANKFURT',0,1,NULL,NULL,'DE')"));
    // Five characters for a TEXT(4) column. SQLite by itself ignores declared lengths, so the
    // limit has to be enforced in addition to the type name.
    EXPECT_FALSE(Run("INSERT INTO Airfield(Name,IsChanged,IsActive,IcaoCode,IataCode,Country) "
                     "VALUES('Long',0,1,'EDDFX',NULL,'DE')"));
    // 256 is one above the largest BYTE value, 255. Plain SQLite would store it.
    EXPECT_FALSE(Run(
        "INSERT INTO Airfield(Name,IsChanged,IsActive,IcaoCode,IataCode,Country) VALUES('Byte',0,256,NULL,NULL,'DE')"));
    // SQLite does not know date literals between # signs, so the database layer has to translate
    // them. The second row has another date, which leaves the event name as the clash.
    ASSERT_TRUE(Run("INSERT INTO Event(IsChanged,Event,EventDate,Notify) VALUES(0,'Medical',#1/1/2025#,1)"));
    EXPECT_FALSE(Run("INSERT INTO Event(IsChanged,Event,EventDate,Notify) VALUES(0,'MEDICAL',#1/1/2026#,1)"));

    // Every unique column has an index of its own that refuses duplicates.
    for (const UniqueColumn& u : kUniqueColumns)
    {
        bool indexed = false;
        for (const auto& index : Rows(wxString("PRAGMA index_list(") + u.table + ")"))
        {
            const auto cols = Rows("PRAGMA index_info(\"" + index[1] + "\")");
            // The index must be unique and cover just this column. A unique index over the column
            // and a second one would still let duplicates of the column through.
            if (index[2] == "1" && cols.size() == 1 && cols[0][2] == u.column)
                indexed = true;
        }
        EXPECT_TRUE(indexed) << u.table << "." << u.column;
    }
}

TEST_F(SchemaTest, ForeignKeysCascadeOrRefuse)
{
    // In a new logbook the first row of a table gets Id 1. The statements below rely on this: type
    // 1, aircraft 1, person 1 as pilot, person 2 as passenger and log entry 1.
    ASSERT_TRUE(Run("INSERT INTO Type(Name,IsChanged,IsActive,Category,Class,Engine,Weight,Crew,Operation) "
                    "VALUES('C172',0,1,0,0,0,0,0,0)"));
    ASSERT_TRUE(
        Run("INSERT INTO Aircraft(TailNumber,IsChanged,IsActive,TypeId,CostInputType,CostPerHour,CostPerFlight,HasLog) "
            "VALUES('D-EABC',0,1,1,0,0,0,0)"));
    ASSERT_TRUE(Run("INSERT INTO Person(Name,IsChanged,IsActive,Flags) VALUES('Pilot',0,1,1)"));
    ASSERT_TRUE(Run("INSERT INTO Person(Name,IsChanged,IsActive,Flags) VALUES('Pax',0,1,8)"));
    // The placeholder stands for the comment. The entry refers to aircraft 1 and pilot 1. The
    // co-pilot and the airfields are NULL, and a NULL reference is not checked against the other
    // table. The date literals put the month first.
    const char* log =
        "INSERT INTO Log(ForeignId,IsChanged,Flags,AircraftId,PilotId,CoPilotId,PaxCount,FlightAs,IsPilotFlying,"
        "AirfieldFromId,AirfieldToId,Distance,TakeOffTime,FlightDuration,FlightTime,OffBlockTime,BlockDuration,"
        "Landings,"
        "TakeOffType,IsOver100km,FlightTimeIfr,FlightTimeIfrAct,FlightTimeIfrSim,FlightTimeNight,LandingsNight,"
        "CostInputType,ApproachesIls,ApproachesLoc,ApproachesVor,ApproachesNdb,ApproachesGps,ApproachesPar,AirtowType,"
        "Comment) VALUES(NULL,1,0,1,1,NULL,1,0,1,NULL,NULL,0,#03/05/2024 07:08:00#,60,60,#03/05/2024 07:00:00#,70,1,"
        "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,'%s')";
    // Longer than the 255 characters the view returns, and free of quotes, so it can go into the
    // statement without escaping.
    const std::string longComment(300, 'x');
    // The temporary UTF-8 buffer lives until the end of the full expression, long enough for Run
    // to use the pointer.
    ASSERT_TRUE(Run(wxString::Format(log, longComment).utf8_str()));
    ASSERT_TRUE(Run("INSERT INTO LogPax(LogId,Pos,PersonId) VALUES(1,0,2)"));
    ASSERT_TRUE(Run("INSERT INTO LogAltitudes(LogId,Pos,Altitude) VALUES(1,0,1500)"));
    // The altitude differs, but entry 1 already has position 0, and the unique index covers
    // exactly this pair.
    EXPECT_FALSE(Run("INSERT INTO LogAltitudes(LogId,Pos,Altitude) VALUES(1,0,1600)"));
    ASSERT_TRUE(
        Run("INSERT INTO LogGpsData(LogId,Pos,PosTime,Latitude,Longitude) VALUES(1,0,#03/05/2024 07:09:00#,50.1,8.6)"));
    // PilotId and the airfields are left out and become NULL, so entry 1 and aircraft 1 are the
    // references of this row.
    ASSERT_TRUE(Run(
        "INSERT INTO AircraftLog(IsChanged,Flags,LogId,AircraftId,TakeOffTime,FlightTime,Landings,CrewCount,PaxCount) "
        "VALUES(0,0,1,1,#03/05/2024 07:08:00#,60,1,1,1)"));
    // SQLite checks foreign keys just on connections where the check is switched on, so this
    // refusal also shows that it is on for db. Without it the deletions below would succeed and
    // leave orphans.
    EXPECT_FALSE(Run("INSERT INTO LogPax(LogId,Pos,PersonId) VALUES(2,0,2)")); // no such entry

    // V_Log: one row per entry with the first 255 characters of its comment.
    const auto view = Rows("SELECT Id, Comment255 FROM V_Log");
    // The rows in LogPax, LogAltitudes and LogGpsData do not multiply the entry in the view.
    ASSERT_EQ(view.size(), 1u);
    EXPECT_EQ(view[0][1], wxString(255, 'x'));

    // Referenced rows are refused deletion ...
    EXPECT_FALSE(Run("DELETE FROM Person WHERE Id=2"));
    // The log entry and the aircraft log row both point to this aircraft.
    EXPECT_FALSE(Run("DELETE FROM Aircraft WHERE Id=1"));
    // The type is held by the aircraft, which could not be deleted either.
    EXPECT_FALSE(Run("DELETE FROM Type WHERE Id=1"));
    // ... and deleting the entry takes its dependent rows along.
    ASSERT_TRUE(Run("DELETE FROM Log WHERE Id=1"));
    // The view is counted too, since it must be empty once its entry is gone.
    for (const char* table : {"LogPax", "LogAltitudes", "LogGpsData", "AircraftLog", "V_Log"})
        EXPECT_EQ(Rows(wxString("SELECT COUNT(*) FROM ") + table)[0][0], "0") << table;
    // The same statement was refused above. Person 2 was held by the passenger row alone, and that
    // row went with the log entry.
    EXPECT_TRUE(Run("DELETE FROM Person WHERE Id=2"));

    ASSERT_TRUE(Run("INSERT INTO Cost(IsChanged,CostType,CostDate,CostValue) VALUES(0,1,#1/1/2024#,-500)"));
    ASSERT_TRUE(Run("INSERT INTO CostPerson(CostId,Pos,PersonId) VALUES(1,0,1)"));
    // The log entry is gone, so the cost share is what still holds person 1.
    EXPECT_FALSE(Run("DELETE FROM Person WHERE Id=1"));
    // Deleting the cost takes its person rows along, although deleting the person was refused: the
    // cascade runs from one of the two parents.
    ASSERT_TRUE(Run("DELETE FROM Cost WHERE Id=1"));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM CostPerson")[0][0], "0");
}

// Lists the entry names in a folder, files and subfolders alike, without descending. The names are
// sorted because directory_iterator gives no particular order, and the callers compare whole
// lists.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Creation has to work as one step: either a complete new logbook stands at the path, or what was
// there stays untouched. The folder listing after each stage shows that no helper file is left
// over.
TEST(CreateDatabase, ReplacesOnlyWhenComplete)
{
    TempDir dir;
    MessageBoxRecorder boxes;
    const std::string path = dir.File("Old.mdb");
    {
        // An existing logbook with a row, and stale side files.
        ASSERT_TRUE(CQuillavenDoc::CreateDatabase(W(path)));
        // The connection lives in this inner block, so it is closed before the file is read by
        // path and replaced.
        CKxDbConnection db;
        CString error;
        ASSERT_TRUE(db.Open(CQuillavenDoc::ConnectionStringOf(W(path)), error));
        // Version 37 marks the old logbook. A new one carries 36, so the number tells the two
        // apart.
        ASSERT_TRUE(CQuillavenDoc::WriteSchemaVersion(&db, 37));
    }
    int version = 0;
    EXPECT_TRUE(CQuillavenDoc::ReadSchemaVersion(W(path), version));
    EXPECT_EQ(version, 37);
    // Each stream is a temporary that is closed at the end of its statement. SQLite looks for a
    // write-ahead log under these names, so remains of the old database must not end up beside the
    // new one.
    std::ofstream(path + "-wal") << "stale";
    std::ofstream(path + "-shm") << "stale";

    // Creating over it replaces it with a new logbook.
    ASSERT_TRUE(CQuillavenDoc::CreateDatabase(W(path)));
    EXPECT_TRUE(CQuillavenDoc::ReadSchemaVersion(W(path), version));
    EXPECT_EQ(version, 36);
    // Comparing the full listing shows that both side files were removed and that no temporary
    // file remains.
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"Old.mdb"});

    // A failure leaves what is at the path and no half-made file.
    const std::string folderPath = dir.File("Folder.mdb");
    std::filesystem::create_directory(folderPath);
    // The file makes the folder non-empty, so it cannot simply be replaced by or removed for a
    // database of the same name.
    std::ofstream(folderPath + "/inside.txt") << "keep";
    EXPECT_FALSE(CQuillavenDoc::CreateDatabase(W(folderPath)));
    EXPECT_TRUE(std::filesystem::exists(folderPath + "/inside.txt"));
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"Folder.mdb", "Old.mdb"}));

    // One missing folder level is created; two are not.
    EXPECT_TRUE(CQuillavenDoc::CreateDatabase(W(dir.File("New/Log.mdb"))));
    EXPECT_FALSE(CQuillavenDoc::CreateDatabase(W(dir.File("A/B/Log.mdb"))));
    // The refused call must not leave the inner folder behind.
    EXPECT_FALSE(std::filesystem::exists(dir.File("A/B")));
    // CreateDatabase reports failure through its result and shows no message itself, even in the
    // two refused cases.
    EXPECT_TRUE(boxes.texts.empty());
}

TEST(CreateDatabase, RunsTheSchemaUnderGermanOrEnglishLocale)
{
    // Pairs of the user's locale id and the one expected while the schema runs. 1031, 2057 and
    // 1033 stay as they are, while 1036 and 1049 are replaced by 1033. In Windows locale ids the
    // low ten bits give the language, so 2057 and 1033 share language 9 and differ in region.
    const struct
    {
        int user;
        int during;
    } cases[] = {{1036, 1033}, {1031, 1031}, {2057, 2057}, {1033, 1033}, {1049, 1033}};
    TempDir dir;
    for (const auto& c : cases)
    {
        KxLocale user;
        user.lcid = c.user;
        // The lambda copies user because the provider stays installed after this round of the
        // loop, when the variable no longer exists.
        KxSetLocaleProvider([user] { return user; });
        int seen = 0;
        // Creating the database asks the clock for the version stamp, so the clock serves as a
        // probe that notes the locale in force at that moment. It refers to seen by reference and
        // must be replaced or reset before it is called again after this round.
        KxSetClock(
            [&seen] {
                seen = KxGetLocale().lcid;
                return COleDateTime(2024, 1, 1, 0, 0, 0);
            },
            {});
        const std::string path = dir.File("L" + std::to_string(c.user) + ".mdb");
        EXPECT_TRUE(CQuillavenDoc::CreateDatabase(W(path)));
        // A seen value of 0 would mean that the clock was not asked during creation.
        EXPECT_EQ(seen, c.during) << c.user;
        // The switch is temporary: the user's locale must be back after the call.
        EXPECT_EQ(KxGetLocale().lcid, c.user) << c.user;
    }
    // Without the reset, later tests would call a clock that writes to a variable of a finished
    // loop round, and would see the last locale of the table.
    KxSetClock({}, {});
    KxSetLocaleProvider({});
}

TEST(ReadSchemaVersion, AnswersOnlyForLogbooks)
{
    TempDir dir;
    MessageBoxRecorder boxes;
    // Creates a database file and, if SQL is given, fills it. It returns the path so that it can
    // be used directly in the table of cases.
    auto make = [&](const std::string& name, const char* sql) {
        const std::string path = dir.File(name);
        wxString error;
        EXPECT_TRUE(KxDbCreateFile(W(path), error));
        if (sql)
        {
            // The SQL goes straight to SQLite, past the database layer, so the tables get exactly
            // the declared types. The handle is closed before the path is returned, so the file is
            // not held open when it is read.
            sqlite3* raw = nullptr;
            sqlite3_open(path.c_str(), &raw);
            EXPECT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
            sqlite3_close(raw);
        }
        return path;
    };
    std::ofstream(dir.File("Text.mdb")) << "no database";
    // An empty file counts as a valid empty database for SQLite, so opening it is not enough to
    // recognise a logbook.
    std::ofstream(dir.File("Empty.mdb"));
    // The files are made while this table is initialised, before the loop starts. A logbook needs
    // a Versions table holding a positive number. In the abc case the column has no declared type,
    // so the text is stored unchanged. With versions 12 and 20 the answer is 20, which is both the
    // highest and the last one.
    const struct
    {
        std::string path;
        bool answer;
        int version;
    } cases[] = {
        {dir.File("Missing.mdb"), false, 0},
        {dir.File("Text.mdb"), false, 0},
        {dir.File("Empty.mdb"), false, 0},
        {make("NoTables.mdb", nullptr), false, 0},
        {make("Other.mdb", "CREATE TABLE Other(A INTEGER)"), false, 0},
        {make("NoRows.mdb", "CREATE TABLE Versions(Id INTEGER PRIMARY KEY, Version INTEGER, ValidFrom TEXT)"), false,
         0},
        {make("Zero.mdb", "CREATE TABLE Versions(Id INTEGER PRIMARY KEY, Version INTEGER, ValidFrom TEXT);"
                          "INSERT INTO Versions(Version) VALUES(0)"),
         false, 0},
        {make("Text.mdb2", "CREATE TABLE Versions(Id INTEGER PRIMARY KEY, Version, ValidFrom TEXT);"
                           "INSERT INTO Versions(Version) VALUES('abc')"),
         false, 0},
        {make("Old.mdb", "CREATE TABLE Versions(Id INTEGER PRIMARY KEY, Version INTEGER, ValidFrom TEXT);"
                         "INSERT INTO Versions(Version) VALUES(12);INSERT INTO Versions(Version) VALUES(20)"),
         true, 20},
    };
    for (const auto& c : cases)
    {
        // Neither an expected version nor 0, so a call that fails without setting the value is
        // noticed.
        int version = -5;
        EXPECT_EQ(CQuillavenDoc::ReadSchemaVersion(W(c.path), version), c.answer) << c.path;
        EXPECT_EQ(version, c.version) << c.path;
        // Asked without a version variable, the function must give the same answer.
        EXPECT_EQ(CQuillavenDoc::ReadSchemaVersion(W(c.path)), c.answer) << c.path;
    }
    // Files that are no logbooks are an ordinary answer here, not an error shown to the user.
    EXPECT_TRUE(boxes.texts.empty());
}

TEST(QuillavenDoc, StartsClosed)
{
    CQuillavenDoc doc;
    // The connection object exists before a logbook is opened, so GetConnection can be used on a
    // new document and IsOpen tells the state.
    EXPECT_FALSE(doc.GetConnection()->IsOpen());
    EXPECT_EQ(doc.GetDatabasePath(), "");
}
} // namespace
