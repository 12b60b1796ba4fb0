/*
 * Builds a version 0 logbook for every test, upgrades it through CQuillavenDoc and checks the
 * schema, the rows, the configuration and the messages that result. A full upgrade goes through
 * OpenDatabase with its question answered, while a partial one calls UpgradeDatabase directly, so
 * that a test can stop at a version, add rows and carry on. Schemas are compared by reading both
 * files with plain SQLite and bringing their definitions into one form. Expected values depend on
 * the ids that the rows get from their insertion order.
 */
#include "AppFixture.h"

#include "airfields/Airfields.h"
#include "core/db/KxDbFiles.h"
#include "platform/Seams.h"

#include <sqlite3.h>
#include <wx/filefn.h>

#include <map>
#include <regex>
#include <set>

namespace {
// A logbook as the oldest program left it: the tables and columns the first
// step expects, an empty version table, and rows that every data migration
// touches.
const char* const kVersion0[] = {
    "CREATE TABLE Versions(Id AUTOINCREMENT PRIMARY KEY NOT NULL,Version INTEGER NOT NULL,ValidFrom DATETIME NOT NULL)",
    "CREATE TABLE Settings(Id AUTOINCREMENT PRIMARY KEY NOT NULL,HasTakeOffAndLandingTime BYTE NOT NULL,"
    "HasBlockTime BYTE NOT NULL,HobbsInputType BYTE NOT NULL,IsCostActive BYTE NOT NULL,FlightTimeInputType BYTE NOT "
    "NULL,Name TEXT(30) WITH COMPRESSION,LicenceType BYTE NOT NULL,LicenceNumber TEXT(10) WITH COMPRESSION,"
    "BlockTimeOffset BYTE NOT NULL,NextMedical DATETIME,NotifyNextMedial BYTE,NotifyDaysBeforeNextMedical BYTE)",
    "CREATE TABLE Airfield(Id AUTOINCREMENT PRIMARY KEY NOT NULL,Name TEXT(50) WITH COMPRESSION UNIQUE,"
    "IcaoCode TEXT(4) WITH COMPRESSION UNIQUE,LatDegree INTEGER,LatMinute INTEGER,LatDecimal INTEGER,LonDegree INTEGER,"
    "LonMinute INTEGER,LonDecimal INTEGER,Comment TEXT(255) WITH COMPRESSION)",
    "CREATE TABLE Type(Id AUTOINCREMENT PRIMARY KEY NOT NULL,Name TEXT(20) WITH COMPRESSION UNIQUE NOT NULL,"
    "Category BYTE NOT NULL,Class BYTE NOT NULL,Engine BYTE NOT NULL,Weight BYTE NOT NULL,Operation BYTE NOT NULL)",
    "CREATE TABLE Aircraft(Id AUTOINCREMENT PRIMARY KEY NOT NULL,TailNumber TEXT(8) WITH COMPRESSION UNIQUE NOT NULL,"
    "TypeId INTEGER NOT NULL,CostInputType BYTE NOT NULL,CostPerHour INTEGER NOT NULL,CostPerFlight INTEGER NOT NULL)",
    "CREATE TABLE Log(Id AUTOINCREMENT PRIMARY KEY NOT NULL,Flags BYTE NOT NULL,AircraftId INTEGER NOT NULL,"
    "Pilot TEXT(100) WITH COMPRESSION,CoPilot TEXT(255) WITH COMPRESSION,FlightAs BYTE NOT NULL,IsPilotFlying BYTE NOT "
    "NULL,AirfieldFromId INTEGER NOT NULL,AirfieldToId INTEGER NOT NULL,TakeOffTime DATETIME NOT NULL,FlightDuration "
    "INTEGER,FlightTime INTEGER,OffBlockTime DATETIME NOT NULL,BlockDuration INTEGER,Landings BYTE NOT NULL,"
    "IsOver100km BYTE NOT NULL,FlightTimeIfr INTEGER,FlightTimeNight INTEGER,LandingsNight BYTE NOT NULL,"
    "Comment TEXT(255) WITH COMPRESSION)",
    "INSERT INTO Settings(HasTakeOffAndLandingTime,HasBlockTime,HobbsInputType,IsCostActive,FlightTimeInputType,Name,"
    "LicenceType,LicenceNumber,BlockTimeOffset,NextMedical,NotifyNextMedial,NotifyDaysBeforeNextMedical) "
    "VALUES(1,1,0,1,0,'Pilot',1,'D-123',5,#05/01/2025#,NULL,30)",
    // 48 30 500 is 48.508333; a negative minute gives a southern latitude.
    "INSERT INTO Airfield(Name,IcaoCode,LatDegree,LatMinute,LatDecimal,LonDegree,LonMinute,LonDecimal,Comment) "
    "VALUES('Egelsbach','EDFE',48,30,500,8,38,0,'')",
    "INSERT INTO Airfield(Name,IcaoCode,LatDegree,LatMinute,LatDecimal,LonDegree,LonMinute,LonDecimal,Comment) "
    "VALUES('Kapstadt','FACT',33,-58,0,18,36,0,'south')",
    "INSERT INTO Airfield(Name,IcaoCode,LatDegree,LatMinute,LatDecimal,LonDegree,LonMinute,LonDecimal,Comment) "
    "VALUES('Wiese',NULL,0,0,0,0,0,0,NULL)",
    "INSERT INTO Type(Name,Category,Class,Engine,Weight,Operation) VALUES('C172',0,0,0,0,0)",
    "INSERT INTO Type(Name,Category,Class,Engine,Weight,Operation) VALUES('ASK21',5,0,0,0,0)",
    "INSERT INTO Type(Name,Category,Class,Engine,Weight,Operation) VALUES('B737',0,0,2,0,0)",
    "INSERT INTO Aircraft(TailNumber,TypeId,CostInputType,CostPerHour,CostPerFlight) VALUES('D-EABC',1,0,10000,0)",
    "INSERT INTO Aircraft(TailNumber,TypeId,CostInputType,CostPerHour,CostPerFlight) VALUES('D-KABC',2,0,0,0)",
    // Flight 1: co-pilot and passengers with gaps; flight 2: three passengers;
    // flight 3: without pilot name, the self-launching glider.
    "INSERT INTO Log(Flags,AircraftId,Pilot,CoPilot,FlightAs,IsPilotFlying,AirfieldFromId,AirfieldToId,TakeOffTime,"
    "FlightDuration,FlightTime,OffBlockTime,BlockDuration,Landings,IsOver100km,FlightTimeIfr,FlightTimeNight,"
    "LandingsNight,Comment) VALUES(0,1,'Me','Anna;Bert;;Carl ',1,1,1,2,#06/01/2003 10:00:00#,60,60,"
    "#06/01/2003 09:50:00#,75,1,0,0,0,0,'first')",
    "INSERT INTO Log(Flags,AircraftId,Pilot,CoPilot,FlightAs,IsPilotFlying,AirfieldFromId,AirfieldToId,TakeOffTime,"
    "FlightDuration,FlightTime,OffBlockTime,BlockDuration,Landings,IsOver100km,FlightTimeIfr,FlightTimeNight,"
    "LandingsNight,Comment) VALUES(0,1,'me','Anna;Bert;;Carl ',0,1,2,1,#06/02/2003 10:00:00#,60,60,"
    "#06/02/2003 09:50:00#,75,1,0,0,0,0,NULL)",
    "INSERT INTO Log(Flags,AircraftId,Pilot,CoPilot,FlightAs,IsPilotFlying,AirfieldFromId,AirfieldToId,TakeOffTime,"
    "FlightDuration,FlightTime,OffBlockTime,BlockDuration,Landings,IsOver100km,FlightTimeIfr,FlightTimeNight,"
    "LandingsNight,Comment) VALUES(0,2,NULL,NULL,0,1,3,3,#06/03/2003 10:00:00#,30,30,#06/03/2003 "
    "09:50:00#,35,1,0,0,0,0,"
    "NULL)",
};

struct ColumnInfo
{
    std::string definition;
    bool operator==(const ColumnInfo&) const = default;
};

// What a schema is made of, read through SQLite itself, so that an upgraded
// file and a new one compare whatever the order of their columns.
struct Schema
{
    std::map<std::string, std::map<std::string, std::string>> columns; // table -> column -> definition
    std::set<std::string> keys; // table:from->table.to on delete
    std::set<std::string> indexes; // table:unique(columns)
    std::map<std::string, std::string> views;
};

// Runs one query and returns every value as text, with NULL as "<null>" to keep it apart from an
// empty string. A statement that does not compile gives no rows, so a caller cannot tell a wrong
// query from an empty result.
std::vector<std::vector<std::string>> Rows(sqlite3* db, const std::string& sql)
{
    std::vector<std::vector<std::string>> rows;
    sqlite3_stmt* stmt = nullptr;
    // SQLite leaves the statement null when preparing fails, so this early return has nothing to
    // finalize.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        return rows;
    while (sqlite3_step(stmt) == SQLITE_ROW)
    {
        std::vector<std::string> row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
        {
            // The pointer is valid only until the next step or finalize, so the text is copied
            // into the row at once.
            const unsigned char* t = sqlite3_column_text(stmt, c);
            row.emplace_back(t ? reinterpret_cast<const char*>(t) : "<null>");
        }
        rows.push_back(row);
    }
    sqlite3_finalize(stmt);
    return rows;
}

// A column definition without the parts that say the same in other words:
// blanks, letter case, a bare NULL, UNIQUE (compared through the indexes).
std::string Normal(std::string text)
{
    // Upper case comes first because the patterns below match capitals only. The cast to unsigned
    // char is needed since toupper is undefined for negative values, which UTF-8 bytes can be
    // where char is signed.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A NULL goes only if the word before it does not end in T, which protects NOT NULL: "INTEGER
    // NULL" becomes "INTEGER", and "INTEGER NOT NULL" stays. DEFAULT NULL survives by the same
    // rule.
    text = std::regex_replace(text, std::regex(R"((^|[^T]) NULL\b)"), "$1");
    text = std::regex_replace(text, std::regex(R"(\bUNIQUE\b)"), "");
    // Must follow the removals, which leave double blanks behind: "TEXT UNIQUE NOT NULL" has
    // become "TEXT  NOT NULL". The next line relies on this too, as it strips just one blank from
    // each end.
    text = std::regex_replace(text, std::regex(R"(\s+)"), " ");
    text = std::regex_replace(text, std::regex(R"(^ | $|")"), "");
    return text;
}

Schema ReadSchema(const std::string& path)
{
    Schema schema;
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    // Names starting with "sqlite" are SQLite's own tables, such as sqlite_sequence, and are no
    // part of the logbook's schema.
    for (const auto& table :
         Rows(db, "SELECT name,sql FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%'"))
    {
        const std::string& name = table[0];
        const std::string& sql = table[1];
        // Items of the definition at the top level.
        std::vector<std::string> items;
        std::string current;
        int depth = 0;
        // Walks the text between the outermost parentheses, so depth 0 means directly inside the
        // table definition. Only commas there separate items: "Id INTEGER,Name TEXT(30),PRIMARY
        // KEY(Id,Name)" gives three items, since the comma in the key's column list is met at
        // depth 1.
        for (size_t i = sql.find('(') + 1; i < sql.rfind(')'); ++i)
        {
            if (sql[i] == '(')
                ++depth;
            if (sql[i] == ')')
                --depth;
            if (sql[i] == ',' && depth == 0)
            {
                items.push_back(current);
                current.clear();
            }
            else
                current += sql[i];
        }
        // No comma follows the last item, so it is still waiting in current.
        items.push_back(current);
        for (const std::string& item : items)
        {
            const std::string n = Normal(item);
            const std::string first = n.substr(0, n.find(' '));
            if (first == "CONSTRAINT" || first == "PRIMARY" || first == "FOREIGN" || first == "CHECK")
                continue;
            // The column name is cut from the original item and keeps its letter case, while the
            // definition is normalized: " Name TEXT(30) UNIQUE" is stored under "Name" as "NAME
            // TEXT(30)".
            const std::string column = item.substr(item.find_first_not_of(' '));
            schema.columns[name][column.substr(0, column.find(' '))] = n;
        }
        // Each key becomes one string of the form "Log:AircraftId->Aircraft.Id NO ACTION". A key
        // declared without a parent column has "<null>" in that place.
        for (const auto& key :
             Rows(db, "SELECT \"from\",\"table\",\"to\",on_delete FROM pragma_foreign_key_list('" + name + "')"))
            schema.keys.insert(name + ":" + key[0] + "->" + key[1] + "." + key[2] + " " + key[3]);
        // Index names are left out, as SQLite numbers the automatic ones in the order it makes
        // them. A UNIQUE column also has an automatic index, so it appears here as
        // "Airfield:1(Name,)"; this is why Normal can drop the word.
        for (const auto& index : Rows(db, "SELECT name,\"unique\" FROM pragma_index_list('" + name + "')"))
        {
            std::string columns;
            // The order by seqno matters, because an index over two columns is a different one
            // when they are swapped.
            for (const auto& c : Rows(db, "SELECT name FROM pragma_index_info('" + index[0] + "') ORDER BY seqno"))
                columns += c[0] + ",";
            schema.indexes.insert(name + ":" + index[1] + "(" + columns + ")");
        }
    }
    for (const auto& view : Rows(db, "SELECT name,sql FROM sqlite_master WHERE type='view'"))
        schema.views[view[0]] = Normal(view[1]);
    sqlite3_close(db);
    return schema;
}

// SQLite expects file names in UTF-8, whatever the current locale is.
std::string Narrow(const wxString& s) { return std::string(s.utf8_str()); }
} // namespace

// Adds the version 0 file "Old.mdb" to what AppFixture provides. The fixture's own logbook at path
// is the new one that upgraded files are measured against.
class UpgradeTest : public AppFixture
{
protected:
    void SetUp() override
    {
        // Has to run first, since the base fixture sets up the folder in which the old file is
        // made.
        AppFixture::SetUp();
        old = wxString::FromUTF8(dir.File("Old.mdb"));
        wxString error;
        ASSERT_TRUE(KxDbCreateFile(old, error)) << error;
        ExecOn(old, {});
        CKxDbConnection connection;
        CString openError;
        ASSERT_TRUE(connection.Open(CQuillavenDoc::ConnectionStringOf(old), openError));
        // Statements run in array order: tables before their rows, and rows in the order that
        // gives them the ids 1, 2, 3 used as references by later rows. They contain dates such as
        // #06/01/2003#, which SQLite does not parse, so they go through CKxDbCommand and not
        // through sqlite3 directly. A failure here keeps the test body from running.
        for (const char* sql : kVersion0)
            ASSERT_TRUE(CKxDbCommand::ExecuteDirect(&connection, sql)) << sql;
    }

    // Opens the old file, answering Yes to the upgrade question.
    bool OpenOld(const wxString& file, int lastVersion = CQuillavenDoc::SchemaVersion)
    {
        // Only the full upgrade takes the way through OpenDatabase, and only it refreshes texts. A
        // smaller lastVersion always starts from 0, so the file must still be at version 0 then;
        // one that has been partly upgraded needs UpgradeBetween.
        if (lastVersion == CQuillavenDoc::SchemaVersion)
        {
            MessageBoxRecorder boxes(IDYES);
            const bool ok = doc->OpenDatabase(file, true);
            // The recorder ends with this block, so its messages are copied for the test to look
            // at afterwards.
            texts = boxes.texts;
            return ok;
        }
        return UpgradeBetween(file, 0, lastVersion);
    }

    // Upgrades the file from one version to another without the question.
    bool UpgradeBetween(const wxString& file, int from, int to)
    {
        CString error;
        if (!doc->GetConnection()->Open(CQuillavenDoc::ConnectionStringOf(file), error))
            return false;
        // The starting version is passed on as given and not read from the file here, so from has
        // to match the version the file is really at.
        const bool ok = doc->UpgradeDatabase(from, to);
        // Closes after a failed upgrade as well, so that the next statement or upgrade on this
        // file finds the document's connection free.
        doc->GetConnection()->Close();
        return ok;
    }

    // The schema equals a new logbook's but for the columns the upgrade
    // leaves nullable.
    void ExpectLikeNewLogbook(const std::string& upgraded)
    {
        Schema fresh = ReadSchema(Narrow(path));
        Schema result = ReadSchema(upgraded);
        // Replaces the expected definitions of the columns that may differ. The texts must be
        // written exactly as Normal would return them, in capitals and with single blanks, or they
        // would match nothing.
        for (const char* table : {"Airfield", "Type", "Aircraft", "Person", "Cost", "Log"})
            fresh.columns[table]["IsChanged"] = "ISCHANGED BYTE CHECK(ISCHANGED BETWEEN 0 AND 255)";
        fresh.columns["Settings"]["PresetDate"] = "PRESETDATE BYTE CHECK(PRESETDATE BETWEEN 0 AND 255)";
        // Looking up a column that the upgraded file lacks inserts an empty definition, which
        // differs from the expected one and is reported with table and column.
        for (const auto& [table, columns] : fresh.columns)
            for (const auto& [column, definition] : columns)
                EXPECT_EQ(result.columns[table][column], definition) << upgraded << " " << table << "." << column;
        // Finds what the loop above cannot: columns or whole tables that only the upgraded file
        // has. A table missing from the new logbook counts as 0 columns there.
        for (const auto& [table, columns] : result.columns)
            EXPECT_EQ(columns.size(), fresh.columns[table].size()) << upgraded << " " << table;
        EXPECT_EQ(result.keys, fresh.keys) << upgraded;
        EXPECT_EQ(result.indexes, fresh.indexes) << upgraded;
        EXPECT_EQ(result.views, fresh.views) << upgraded;
    }

    // Asks the logbook that the document has open, so it fits after a full OpenOld. Files upgraded
    // only part of the way are read with ValueOn and their name.
    CString Value(const CString& sql) { return ValueOn(doc->GetDatabasePath(), sql); }

    wxString old;
    // Messages of the last full upgrade, the question first. Partial upgrades leave it alone and
    // it may be empty, hence the check before back() in the assertions.
    std::vector<wxString> texts;
};

TEST_F(UpgradeTest, VersionZeroBecomesANewLogbookWithItsData)
{
    // Stored in the configuration, not in the logbook. After the upgrade the switch
    // IsFlightTimerActive must be on and Port must be gone, which shows as the default -1.
    config->SetInt("FlightTimer", "Device", 2);
    config->SetInt("FlightTimer", "Port", 3);
    ASSERT_TRUE(OpenOld(old)) << (texts.empty() ? wxString() : texts.back());
    ASSERT_EQ(texts.size(), 1u); // the question only
    // The version table starts empty, so a highest version of 36 together with 36 rows means that
    // the steps each recorded their own version.
    EXPECT_EQ(Value("SELECT MAX(Version) FROM Versions"), "36");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Versions"), "36");
    const std::string upgraded = Narrow(path.BeforeLast('/') + "/Old.mdb");
    // The document gives up the file before ReadSchema opens it on a connection of its own.
    doc->CloseDatabase(true);

    ExpectLikeNewLogbook(upgraded);

    // The configuration moved after the commit.
    EXPECT_TRUE(config->GetBool("Dialogs\\Settings", "IsFlightTimerActive", false));
    EXPECT_EQ(config->GetInt("FlightTimer", "Port", -1), -1);
}

TEST_F(UpgradeTest, DataMigrationsOfEveryStep)
{
    ASSERT_TRUE(OpenOld(old));
    // The name list 'Anna;Bert;;Carl ' shows the rules. Flight 1 has FlightAs 1, so Anna becomes
    // co-pilot and Bert and Carl are passengers 1 and 2; flight 2 has FlightAs 0, so all three are
    // passengers at 0, 1 and 2. The gap takes no position and the trailing blank is cut. Flight 3
    // has no pilot name and gets a person with an empty one, which makes five persons with Me,
    // Anna, Bert and Carl.
    const struct
    {
        // Every query gives a single value. Several rows are joined from a sorted subquery to fix
        // their order, and NULL is turned into a word where it matters, because joining text with
        // NULL gives NULL. Positions are compared as whole millionths of a degree: 33 degrees and
        // -58 minutes are -(33 + 58/60), or -33966667.
        const char* sql;
        const char* expected;
    } cases[] = {
        // Pilot names: one person for "Me" and "me", the co-pilot, passengers by position.
        {"SELECT COUNT(*) FROM Person", "5"},
        {"SELECT Name FROM Person WHERE Id=(SELECT PilotId FROM Log WHERE Id=3)", ""},
        {"SELECT PilotId=(SELECT PilotId FROM Log WHERE Id=2) FROM Log WHERE Id=1", "1"},
        {"SELECT Name||','||PaxCount FROM Log INNER JOIN Person ON Person.Id=Log.CoPilotId WHERE Log.Id=1", "Anna,2"},
        {"SELECT GROUP_CONCAT(Pos||Name) FROM (SELECT Pos,Name FROM LogPax INNER JOIN Person ON Person.Id=PersonId "
         "WHERE LogId=1 ORDER BY Pos)",
         "1Bert,2Carl"},
        {"SELECT GROUP_CONCAT(Pos||Name) FROM (SELECT Pos,Name FROM LogPax INNER JOIN Person ON Person.Id=PersonId "
         "WHERE LogId=2 ORDER BY Pos)",
         "0Anna,1Bert,2Carl"},
        {"SELECT IIF(CoPilotId IS NULL,'none','set')||PaxCount FROM Log WHERE Id=2", "none3"},
        {"SELECT Flags FROM Person WHERE Name='Anna'", "1"},
        {"SELECT Flags FROM Person WHERE Name='Carl'", "8"},
        // Airfields: country by ICAO prefix, "DE" without code; positions in degrees.
        {"SELECT GROUP_CONCAT(Country) FROM (SELECT Country FROM Airfield ORDER BY Id)", "DE,ZA,DE"},
        {"SELECT IIF(IcaoCode IS NULL,'null',IcaoCode) FROM Airfield WHERE Id=3", "null"},
        {"SELECT CAST(ROUND(Latitude*1000000) AS INTEGER) FROM Airfield WHERE Id=1", "48508333"},
        {"SELECT CAST(ROUND(Latitude*1000000) AS INTEGER) FROM Airfield WHERE Id=2", "-33966667"},
        {"SELECT Distance FROM Log WHERE Id=3", "0"},
        {"SELECT IIF(Distance>100,'far','near') FROM Log WHERE Id=1", "far"},
        // Costs: none were there; no flight gets -1.
        {"SELECT COUNT(*) FROM Log WHERE CostId IS NOT NULL", "0"},
        // Settings: medical date becomes the first event, offsets and switches set.
        {"SELECT Event||','||Notify||','||NotifyDaysBefore FROM Event", "Medical,0,30"},
        {"SELECT TimeOffsetStart||','||TimeOffsetLanding FROM Settings", "5,5"},
        {"SELECT IsFlightTimerActive||HasRatingGlider||HasRatingNight||IsSimulatorFlightTime FROM Settings", "0011"},
        {"SELECT LicenceNumber||','||CurrencySymbol||','||LENGTH(UUId) FROM Settings", "D-123,\xE2\x82\xAC,36"},
        {"SELECT LogLayoutType FROM Settings", "0"},
        // Types and flights of step 29 and 31.
        {"SELECT GROUP_CONCAT(Crew) FROM (SELECT Crew FROM Type ORDER BY Id)", "0,0,1"},
        {"SELECT GROUP_CONCAT(TakeOffType) FROM (SELECT TakeOffType FROM Log ORDER BY Id)", "0,0,2"},
        {"SELECT Comment FROM Log WHERE Id=1", "first"},
        {"SELECT COUNT(*) FROM Log WHERE IsChanged=1", "3"},
        // Every entry there was stays active.
        {"SELECT (SELECT MIN(IsActive) FROM Airfield)||(SELECT MIN(IsActive) FROM Aircraft)||(SELECT MIN(IsActive) "
         "FROM Type)||(SELECT MIN(IsActive) FROM Person)",
         "1111"},
    };
    // The query is added to the message because all cases fail at the same line. Expected texts
    // are UTF-8, as the currency sign is written in bytes.
    for (const auto& c : cases)
        EXPECT_EQ(Value(c.sql), wxString::FromUTF8(c.expected)) << c.sql;
}

TEST_F(UpgradeTest, FromLaterVersionsAndTheirOwnRows)
{
    // Versions 24 and 27 made by the upgrade itself, then rows only they hold.
    const wxString at24 = wxString::FromUTF8(dir.File("At24.mdb"));
    wxString copyError;
    // Works on a copy, which is made while no connection has the old file open.
    ASSERT_TRUE(KxDbCopyClosedFile(old, at24, copyError));
    ASSERT_TRUE(OpenOld(at24, 24));
    // Each row tests one merge. Subject and comment become "S - C", or just "T" where the comment
    // is NULL, and the ratings text is added as a third comment. Approach and runway go in front
    // of the flight's comment, so 'ILS', '27' and 'first' give "ILS 27 first", while 'VOR' with
    // two NULLs gives "VOR" without stray blanks. The aircraft log row refers to flight 2 and ends
    // up with that flight's off-block time, 09:50, instead of midnight.
    ExecOn(at24,
           {"INSERT INTO Comment(IsChanged,Subject,Comment) VALUES(1,'S','C')",
            "INSERT INTO Comment(IsChanged,Subject,Comment) VALUES(1,'T',NULL)",
            "INSERT INTO LogFilter(Name,DateSelect,TypeOfFlight,FlightAs,PilotFlying,Category,Class,Engine,Weight,"
            "Operation,Approach,PaxFrom,PaxTo) VALUES('F',1,0,0,0,0,0,0,0,0,'ILS',0,0)",
            "UPDATE Settings SET Ratings='IFR'", "UPDATE Log SET Approach='ILS',Runway='27' WHERE Id=1",
            "UPDATE Log SET Approach='VOR',Runway=NULL,Comment=NULL WHERE Id=2",
            "INSERT INTO AircraftLog(IsChanged,Flags,LogId,AircraftId,PilotId,AirfieldFromId,AirfieldToId,"
            "TakeOffTime,FlightTime,Landings,CrewCount,PaxCount) VALUES(1,0,2,1,1,1,2,#06/02/2003#,60,1,2,0)"});
    ExecOn(at24, {"UPDATE Aircraft SET FlightTimeInputType=0"});
    ASSERT_TRUE(OpenOld(at24)) << (texts.empty() ? wxString() : texts.back());
    const struct
    {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"SELECT GROUP_CONCAT(Comment,'|') FROM (SELECT Comment FROM Comment ORDER BY Id)", "S - C|T|IFR"},
        {"SELECT Id FROM Comment WHERE Comment='T'", "2"},
        {"SELECT Approaches||','||IIF(TakeOffType IS NULL,'null','set') FROM LogFilter", "7,null"},
        {"SELECT Comment||'/'||OldApproach||'/'||OldRunway FROM Log WHERE Id=1", "ILS 27 first/ILS/27"},
        {"SELECT Comment FROM Log WHERE Id=2", "VOR"},
        {"SELECT CrewCount||','||Flags||','||TakeOffTime FROM AircraftLog", "1,1,2003-06-02 09:50:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Value(c.sql), wxString::FromUTF8(c.expected)) << c.sql;
}

TEST_F(UpgradeTest, ValuesTheLaterStepsMoveOrDeriveAreKept)
{
    // Values the steps from 22 on carry into new columns, each set in the
    // version before its step and unlike the column's default.
    ASSERT_TRUE(OpenOld(old, 21));
    // ShowAirfieldsAs 1 must arrive as 2, OffsetSolo 5 as OffsetDualRcv 5, and ApproachCount 3 as
    // three ILS approaches and no LOC ones, which the query prints as "30". The type has category
    // 4, which none of the original types has, and HasRatingGlider is expected to be 1 here but 0
    // without it.
    ExecOn(old, {"INSERT INTO Type(Name,Category,Class,Engine,Weight,Operation,IsActive) VALUES('Duo',4,0,0,0,0,1)",
                 "INSERT INTO LogFilter(Name,DateSelect,TypeOfFlight,FlightAs,PilotFlying,Category,Class,Engine,"
                 "Weight,Operation,PaxFrom,PaxTo) VALUES('Recent',1,0,0,0,0,0,0,0,0,0,0)",
                 "UPDATE Settings SET ShowAirfieldsAs=1,OffsetSolo=5", "UPDATE Log SET ApproachCount=3 WHERE Id=1"});
    // The file is at version 21 now, so the start is given explicitly; OpenOld with a last version
    // would begin at 0 again.
    ASSERT_TRUE(UpgradeBetween(old, 21, 22));
    // This aircraft log row belongs to no flight, so its pilot 2 and airfields 2 and 3 cannot be
    // recovered from one and have to survive the steps themselves.
    ExecOn(old, {"INSERT INTO AircraftLogFilter(Name,DateSelect,PilotId) VALUES('Mine',0,1)",
                 "INSERT INTO AircraftLog(IsChanged,Flags,AircraftId,PilotId,AirfieldFromId,AirfieldToId,TakeOffTime,"
                 "FlightTime,Landings,CrewCount,PaxCount) VALUES(1,1,1,2,2,3,#06/04/2003#,60,1,1,0)",
                 "UPDATE Settings SET IsAircraftLogActive=1"});
    ASSERT_TRUE(UpgradeBetween(old, 22, 24));
    // The filter value 255 is expected to end as NULL.
    ExecOn(old, {"UPDATE LogFilter SET TakeOffType=255"});
    ASSERT_TRUE(OpenOld(old)) << (texts.empty() ? wxString() : texts.back());
    const struct
    {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"SELECT HasRatingGlider||','||ShowAirfieldsAs||','||ActiveModules||','||OffsetDualRcv FROM Settings",
         "1,2,1,5"},
        {"SELECT DateSelectCount||','||DateSelectCountUnit||','||IIF(TakeOffType IS NULL,'null',TakeOffType) FROM "
         "LogFilter",
         "90,0,null"},
        {"SELECT PilotId FROM AircraftLogFilter", "1"},
        {"SELECT PilotId||','||AirfieldFromId||','||AirfieldToId FROM AircraftLog", "2,2,3"},
        {"SELECT ApproachesIls||ApproachesLoc FROM Log WHERE Id=1", "30"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Value(c.sql), wxString::FromUTF8(c.expected)) << c.sql;
}

TEST_F(UpgradeTest, AFailureLeavesTheFileAsItWas)
{
    // Step 20 cannot record its version: everything before it is undone.
    ExecOn(old, {"CREATE TRIGGER Fail BEFORE INSERT ON Versions WHEN NEW.Version=20 BEGIN SELECT "
                 "RAISE(ABORT,'injected'); END"});
    // Kept as the exact text of the statement, without Normal, since an undone upgrade must not
    // leave even a reworded definition.
    const CString before = ValueOn(old, "SELECT sql FROM sqlite_master WHERE name='Log'");
    EXPECT_FALSE(OpenOld(old));
    ASSERT_FALSE(texts.empty());
    // The question comes first in the list, so the error is the last message.
    EXPECT_TRUE(texts.back().StartsWith("An error occurred while updating the database.")) << texts.back();
    EXPECT_FALSE(doc->GetConnection()->IsOpen());
    // The rows for the versions before 20 were already written when the trigger fired, so 0 shows
    // that all steps share one transaction.
    EXPECT_EQ(ValueOn(old, "SELECT COUNT(*) FROM Versions"), "0");
    EXPECT_EQ(ValueOn(old, "SELECT sql FROM sqlite_master WHERE name='Log'"), before);
    // The upgrade creates this table, so its absence shows that changes to the schema are undone
    // along with the rows.
    EXPECT_EQ(ValueOn(old, "SELECT COUNT(*) FROM sqlite_master WHERE name='Person'"), "0");
    EXPECT_EQ(config->GetString("General", "BackupFile"), "");
}

TEST_F(UpgradeTest, NothingToDoAtTheCurrentVersion)
{
    ASSERT_TRUE(doc->OpenDatabase(path, false));
    // Neither the current version nor a higher one such as 40 has a step to run, and both count as
    // success. The single row is what a new logbook starts with, unlike the 36 of an upgraded one.
    EXPECT_TRUE(doc->UpgradeDatabase(36));
    EXPECT_TRUE(doc->UpgradeDatabase(40));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Versions"), "1");
}

TEST_F(UpgradeTest, CostsPayersRouteTextsIataCodesAndTheLayout)
{
    ASSERT_TRUE(OpenOld(old, 8));
    // The costs get the ids 1 to 5, and setting CostId to the flight's own id ties 1, 2 and 3 to
    // the flights. Cost 4 stays without a flight and is dropped, while cost 5 with Flags 1 is kept
    // with its comment. Payers follow FlightAs: flight 1 has 1 and charges the co-pilot Anna,
    // flight 2 has 0 and charges Me, and flight 3 is set to 1 but has no co-pilot, so nobody pays.
    ExecOn(old, {"INSERT INTO Cost(Flags,CostDate,CostValue,Comment) VALUES(2,#06/01/2003#,100,'x')",
                 "INSERT INTO Cost(Flags,CostDate,CostValue,Comment) VALUES(2,#06/02/2003#,100,'x')",
                 "INSERT INTO Cost(Flags,CostDate,CostValue,Comment) VALUES(2,#06/03/2003#,100,'x')",
                 "INSERT INTO Cost(Flags,CostDate,CostValue,Comment) VALUES(2,#06/04/2003#,100,'orphan')",
                 "INSERT INTO Cost(Flags,CostDate,CostValue,Comment) VALUES(1,#06/05/2003#,100,'fuel')",
                 "UPDATE Log SET CostId=Id", "UPDATE Log SET FlightAs=1 WHERE Id=3"});
    // Reference codes: both airfields' ICAO codes give the same IATA code.
    TempDir reference;
    {
        // Each line is an IATA code followed directly by the ICAO code, so EDFE and FACT both lead
        // to EGL. Just the first airfield may keep it; the second stays NULL. The unnamed stream
        // closes at the end of the statement, so the file is complete before Load reads it.
        std::ofstream(reference.File("Iata.dat")) << "EGLEDFE\nEGLFACT\n";
    }
    {
        std::ofstream(reference.File("Airfields.xml")) << "<?xml version=\"1.0\"?><airfields version=\"1.0\"/>";
    }
    CAirfields airfields;
    airfields.Load(wxString::FromUTF8(reference.Path()));
    QvApp::SetAirfields(&airfields);
    const wxString layout = wxString::FromUTF8(reference.File("Mine.rpt"));
    {
        std::ofstream(std::string(layout.utf8_str())) << "layout";
    }
    // With a layout of the user's own in the configuration, the logbook must end with
    // LogLayoutType 4 and this path. Without one, DataMigrationsOfEveryStep expects 0.
    config->SetString("Views\\Log", "Layout", layout);

    const bool opened = OpenOld(old);
    // Taken back before any assertion can leave the test, because the application would otherwise
    // keep a pointer to a local object that is gone.
    QvApp::SetAirfields(nullptr);
    ASSERT_TRUE(opened) << (texts.empty() ? wxString() : texts.back());
    // The question and the notice about the layout, with no error after them.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_TRUE(texts[1].StartsWith("Your own layout")) << texts[1];
    const struct
    {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"SELECT Name FROM CostPerson INNER JOIN Person ON Person.Id=PersonId WHERE CostId=1", "Anna"},
        {"SELECT Name FROM CostPerson INNER JOIN Person ON Person.Id=PersonId WHERE CostId=2", "Me"},
        {"SELECT COUNT(*) FROM CostPerson WHERE CostId=3", "0"},
        {"SELECT GROUP_CONCAT(Id||':'||CostType||':'||Comment,'|') FROM (SELECT * FROM Cost ORDER BY Id)",
         "1:4:Egelsbach-Kapstadt|2:4:Kapstadt-Egelsbach|3:4:Wiese-Wiese|5:1:fuel"},
        {"SELECT GROUP_CONCAT(IIF(IataCode IS NULL,'-',IataCode)) FROM (SELECT IataCode FROM Airfield ORDER BY Id)",
         "EGL,-,-"},
        {"SELECT LogLayoutType||','||LogUserLayout FROM Settings", "4,"},
    };
    for (const auto& c : cases)
    {
        wxString expected = wxString::FromUTF8(c.expected);
        // The folder is known only at run time, so the table holds just the start of this value
        // and the path is added here.
        if (expected == "4,")
            expected += layout;
        EXPECT_EQ(Value(c.sql), expected) << c.sql;
    }
}

TEST_F(UpgradeTest, EveryStartingVersionEndsAtTheSameSchema)
{
    for (int version : {4, 8, 15, 17, 21, 27, 35})
    {
        // Every round takes its own copy, so the old file remains at version 0 for the next one.
        const wxString file = wxString::FromUTF8(dir.File("At" + std::to_string(version) + ".mdb"));
        wxString error;
        ASSERT_TRUE(KxDbCopyClosedFile(old, file, error)) << error;
        ASSERT_TRUE(OpenOld(file, version)) << version;
        // Makes sure that the first part really stopped at the chosen version; otherwise the
        // second part would not start where the test says it does.
        ASSERT_EQ(ValueOn(file, "SELECT MAX(Version) FROM Versions"), wxString::Format("%d", version));
        ASSERT_TRUE(OpenOld(file)) << version << ": " << (texts.empty() ? wxString() : texts.back());
        EXPECT_EQ(Value("SELECT COUNT(*) FROM Log"), "3") << version;
        // Has to come after the count, which needs the open logbook, and before the schema is read
        // and the next round opens another file.
        doc->CloseDatabase(true);
        ExpectLikeNewLogbook(Narrow(file));
    }
}
