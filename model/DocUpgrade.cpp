// The schema upgrade of older logbooks: 36 numbered steps, each turning a
// file of version N-1 into version N, all of them in one transaction.
#include "model/QuillavenDoc.h"

#include "airfields/Airfields.h"
#include "airfields/Coordinate.h"
#include "airfields/Countrys.h"
#include "core/config/AppConfig.h"
#include "core/base/AppLog.h"
#include "core/config/KxConfig.h"
#include "core/db/KxDbFiles.h"
#include "core/text/KxFold.h"
#include "core/text/TextChoice.h"
#include "core/text/Translator.h"
#include "model/ModelStringIds.h"
#include "model/AppAccess.h"
#include "model/LogTotalsReader.h"
#include <wx/tokenzr.h>
#include "platform/Seams.h"

#include <wx/filefn.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

namespace {
// Names already looked up or created while pilot names are migrated, folded
// as the column's collation compares them.
std::map<wxString, long> g_migratedNames;

// The statements of the pilot-name migration, prepared once for all flights.
struct PilotStatements
{
    // The statements keep the placeholders in the order in which MigratePersonName and
    // MigratePilotNames bind them, counted from 1; changing a column list here means changing the
    // bind calls there.
    explicit PilotStatements(CKxDbConnection* connection)
        : find(connection, "SELECT Id FROM Person WHERE Name=?"),
          insert(connection, "INSERT INTO Person(Name,IsCrew,IsInstructor,IsStudent,IsPassenger) VALUES(?,?,0,0,?)"),
          last(connection, "SELECT MAX(Id) FROM Person"),
          pax(connection, "INSERT INTO LogPax(LogId,Pos,PersonId) VALUES(?,?,?)"),
          log(connection, "UPDATE Log SET PilotId=?,CoPilotId=?,PaxCount=? WHERE Id=?")
    {
    }
    // insert leaves IsInstructor and IsStudent at 0, since the old texts say nothing about either;
    // last fetches the id of the row that insert has just made.
    CKxDbPreparedCommand find, insert, last, pax, log;
};
// Borrowed pointer to the set that lives on the stack of MigratePilotNames. It is null outside
// that loop, and MigratePersonName then prepares a set of its own for the one call.
PilotStatements* g_pilotStatements = nullptr;

// Goes quiet when there is no application log, so the steps may call it without a check.
void LogInfo(const wxString& message)
{
    if (g_pAppLog)
        g_pAppLog->WriteText(CAppLog::LevelInfo, "QuillavenDoc", __LINE__, "CQuillavenDoc::UpgradeDatabase", message);
}

// Runs the statements of the steps on one command; the first failure stops
// everything after it.
class Steps
{
public:
    // The single command is bound to the document's connection, so every statement of the steps
    // falls into the transaction that UpgradeDatabase has begun there.
    explicit Steps(CQuillavenDoc& doc) : m_doc(doc), m_connection(doc.GetConnection()), m_command(m_connection) {}

    // Sticky: once false, Exec and Run do nothing more, so a step can list its statements without
    // checking each result. UpgradeDatabase reads it after every step and also clears it when the
    // key check fails.
    bool ok = true;
    // Configuration changes wait for the commit.
    std::vector<std::function<void()>> afterCommit;
    // The flights' distances wait for the airfields' positions.
    bool distancesMissing = false;

    CQuillavenDoc& Doc() { return m_doc; }
    CKxDbConnection* Connection() { return m_connection; }

    // The returned value is the state of the whole upgrade so far and not just of this statement;
    // after an earlier failure it is false without the SQL having run.
    bool Exec(const CString& sql)
    {
        if (ok)
            ok = m_command.ExecuteSql(sql);
        return ok;
    }
    // For work that needs C++ code between the statements. It obeys the same rule as Exec: after a
    // failure the action is not called.
    bool Run(const std::function<bool()>& action)
    {
        if (ok)
            ok = action();
        return ok;
    }
    // Names the table for the column and key helpers below. It stays in force until the next call,
    // so a step has to set it again after working on another table.
    void Table(const char* table) { m_table = table; }
    void Add(const char* column, const char* type)
    {
        Exec("ALTER TABLE " + m_table + " ADD COLUMN " + column + " " + type);
    }
    // Turns an existing column into a required one. The rows must be filled before, which is why
    // the steps place an UPDATE between Add and Require.
    void Require(const char* column, const char* type)
    {
        Exec("ALTER TABLE " + m_table + " ALTER COLUMN " + column + " " + type + " NOT NULL");
    }
    // Changes the type and states no NOT NULL; the steps use it for comment columns, which may be
    // empty.
    void Retype(const char* column, const char* type)
    {
        Exec("ALTER TABLE " + m_table + " ALTER COLUMN " + column + " " + type);
    }
    // Three statements, because a column cannot be required while the existing rows have no value
    // for it: add it as optional, fill every row, then require it. The value is put into the SQL
    // as it stands, so a text would need its own quotes.
    void AddValue(const char* column, const char* type, const char* value)
    {
        Add(column, type);
        Exec("UPDATE " + m_table + " SET " + column + "=" + value);
        Require(column, type);
    }
    // Does the same as AddValue for several columns but fills them with a single UPDATE, so the
    // rows are rewritten once and not once per column.
    void AddTogether(std::initializer_list<const char*> columns, const char* type, const char* value)
    {
        CString set;
        for (const char* column : columns)
        {
            Add(column, type);
            // Builds the assignment list: for the columns A and B with the value 0 it becomes
            // "A=0,B=0", the comma coming before each entry but the first.
            set += (set.empty() ? "" : ",") + CString(column) + "=" + value;
        }
        Exec("UPDATE " + m_table + " SET " + set);
        for (const char* column : columns)
            Require(column, type);
    }
    void Drop(const char* column) { Exec("ALTER TABLE " + m_table + " DROP COLUMN " + column); }
    // Always refers to the column Id of the other table. The constraint name matters: DropKey
    // needs it when a later step rebuilds the column.
    void Key(const char* name, const char* column, const char* references)
    {
        Exec("ALTER TABLE " + m_table + " ADD CONSTRAINT " + name + " FOREIGN KEY(" + column + ") REFERENCES " +
             references + "(Id)");
    }
    // Has to come before Drop for a column that a key uses, and before the table the key points to
    // is dropped.
    void DropKey(const char* name) { Exec("ALTER TABLE " + m_table + " DROP CONSTRAINT " + name); }

    // Asks SQLite's own catalogue. It uses a command of its own and does not look at ok, so it
    // answers even after a failed statement.
    bool HasTable(const char* table)
    {
        CKxDbCommand query(m_connection,
                           CString("SELECT 1 FROM sqlite_master WHERE type='table' AND name='") + table + "'");
        return query.ExecuteWithResult()->HasRecord();
    }

private:
    CQuillavenDoc& m_doc;
    CKxDbConnection* m_connection;
    // Declared after m_connection, because members are initialised in the order of declaration and
    // this one is built from it.
    CKxDbCommand m_command;
    CString m_table;
};

// The steps spell out their tables themselves instead of using the current schema's texts. A step
// must produce the table of its own version, which later steps then change: CostFilter, for
// example, starts without AircraftId in step 17 and gets it in step 18.
CString AirfieldFilterTable()
{
    return "CREATE TABLE AirfieldFilter(Id AUTOINCREMENT PRIMARY KEY NOT NULL,"
           "Name TEXT(100) WITH COMPRESSION UNIQUE NOT NULL,ActiveSelect BYTE NOT NULL,Country TEXT(2))";
}

// Route texts of the flight costs (as CQuillavenDoc::UpdateCostComments
// gives them), with SQL that the schema of steps 16 to 24 knows.
bool RecomputeCostComments(CKxDbConnection* connection)
{
    // The left joins keep flights whose departure or destination is empty. Flights with a null
    // CostId drop out without a condition of their own, because a comparison with null is not true
    // in SQL.
    CKxDbCommand query(connection,
                       "SELECT Log.CostId,f.Name,t.Name,Log.Comment FROM (Log LEFT JOIN Airfield f ON "
                       "f.Id=Log.AirfieldFromId) LEFT JOIN Airfield t ON t.Id=Log.AirfieldToId WHERE Log.CostId<>-1");
    CKxDbRecordset* rs = query.ExecuteWithResult();
    // A second command, so that the updates do not disturb the recordset that is still being read
    // from the first.
    CKxDbCommand write(connection);
    const CString flight = CTranslator::GetText(6115); // "Flug" / "Flight"
    for (; rs->HasRecord(); rs->MoveNext())
    {
        long costId = 0;
        CString from, to, comment;
        rs->FillValueLong(0, costId, 0);
        // Tested on the raw values, since an airfield that is missing must not lead to a route
        // with one end, such as "Bonn-".
        const bool both = rs->GetValue(1).vt != VT_NULL && rs->GetValue(2).vt != VT_NULL;
        rs->FillValueString(1, from);
        rs->FillValueString(2, to);
        rs->FillValueString(3, comment);
        // With both airfields known the text is, for example, "Bonn-Kiel"; otherwise it is the
        // translated word for a flight.
        const CString route = both ? from + "-" + to : flight;
        if (comment == route)
            continue;
        // The names go through FormatString because an airfield name may contain a quote
        // character.
        if (!write.ExecuteSql("UPDATE Cost SET Comment=" + CKxDbHelper::FormatString(route, false) +
                              wxString::Format(" WHERE Id=%ld", costId)))
            return false;
    }
    return true;
}

// Stored distances of every flight (as CQuillavenDoc::UpdateLogDistances
// gives them) from the positions of step 18.
bool RecomputeDistances(CKxDbConnection* connection)
{
    CKxDbCommand query(connection,
                       "SELECT Log.Id,Log.Distance,f.Latitude,f.Longitude,t.Latitude,t.Longitude FROM (Log LEFT JOIN "
                       "Airfield f ON f.Id=Log.AirfieldFromId) LEFT JOIN Airfield t ON t.Id=Log.AirfieldToId");
    // One prepared statement serves all flights; it is apart from the query, whose recordset stays
    // open during the loop.
    CKxDbRecordset* rs = query.ExecuteWithResult();
    CKxDbPreparedCommand write(connection, "UPDATE Log SET Distance=? WHERE Id=?");
    bool ok = true;
    for (; rs->HasRecord(); rs->MoveNext())
    {
        long id = 0, stored = 0;
        rs->FillValueLong(0, id, 0);
        rs->FillValueLong(1, stored, 0);
        // Start at 0 so that a flight without an airfield, or an airfield without coordinates,
        // looks like the position 0/0, which counts as none below.
        double lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
        rs->FillValueDouble(2, lat1);
        rs->FillValueDouble(3, lon1);
        rs->FillValueDouble(4, lat2);
        rs->FillValueDouble(5, lon2);
        // Both parts have to be practically zero for a position to be missing: latitude 0 with
        // longitude 9.5 is a valid place on the equator. The limit of 1e-8 degrees is about a
        // millimetre on the ground.
        const auto hasPosition = [](double lat, double lon) {
            return std::fabs(lat) >= 1e-8 || std::fabs(lon) >= 1e-8;
        };
        // Stays 0 unless both ends have a position. The cast cuts off the fraction, so 12.9 is
        // stored as 12.
        long distance = 0;
        if (hasPosition(lat1, lon1) && hasPosition(lat2, lon2))
            distance = static_cast<long>(GetDistance(lat1, lon1, lat2, lon2));
        // Flights whose stored value is already right are not written. A flight with a stored
        // distance but without two positions is set back to 0.
        if (distance != stored)
        {
            write.BindLong(1, distance, -1);
            write.BindLong(2, id, -1);
            ok = write.Execute();
        }
    }
    return ok;
}

// The degrees of an old position: the sign of any negative part, then the
// magnitudes added.
CString DegreesOf(const char* degree, const char* minute, const char* decimal)
{
    // The sign may sit on any of the three parts, because zero degrees cannot carry one: 0, -30, 0
    // gives -0.5. The last part counts thousandths of a minute, hence 60000: -7, 30, 300 gives -(7
    // + 0.5 + 0.005) = -7.505. The divisors are written with a decimal point to avoid integer
    // division.
    return wxString::Format("IIF(%s<0 OR %s<0 OR %s<0,-1,1)*(ABS(%s)+ABS(%s)/60.0+ABS(%s)/60000.0)", degree, minute,
                            decimal, degree, minute, decimal);
}

// One step: the statements that turn a file of the version before into its version.
using UpgradeStep = void (*)(Steps& s);

// Version 1: the version table where the file has none; every airfield has a name.
void UpgradeTo1(Steps& s)
{
    // UpgradeDatabase records version 1 in this table right after the step, so it has to exist by
    // then. A file that already has it keeps its rows.
    if (!s.HasTable("Versions"))
        s.Exec("CREATE TABLE Versions(Id AUTOINCREMENT PRIMARY KEY NOT NULL,Version INTEGER NOT NULL,"
               "ValidFrom DATETIME NOT NULL)");
    s.Exec("ALTER TABLE Airfield ALTER COLUMN Name TEXT(50) WITH COMPRESSION NOT NULL");
}

// Version 2: the distance of each flight (computed once the airfields have positions, version 18).
void UpgradeTo2(Steps& s)
{
    s.Table("Log");
    // The 0 is a placeholder that satisfies the required column until step 18 can compute the real
    // distance.
    s.AddValue("Distance", "INTEGER", "0");
    // Kept only for the current run. A file that comes in at version 2 or later does not set it,
    // and step 18 then leaves its stored distances alone.
    s.distancesMissing = true;
}

// Version 3: the flights' Hobbs meter readings and costs, and the table of costs.
void UpgradeTo3(Steps& s)
{
    s.Table("Log");
    s.Add("HobbsFrom", "INTEGER");
    s.Add("HobbsTo", "INTEGER");
    s.AddValue("CostInputType", "BYTE", "0");
    s.Add("CostPerHour", "INTEGER");
    s.Add("CostPerFlight", "INTEGER");
    // Here -1 stands for a flight without a cost; step 5 turns it into null, as a foreign key to
    // Cost would not accept it.
    s.AddValue("CostId", "INTEGER", "-1");
    s.Exec("CREATE TABLE Cost(Id AUTOINCREMENT PRIMARY KEY NOT NULL,Flags BYTE NOT NULL,CostDate DATETIME NOT "
           "NULL,CostValue INTEGER NOT NULL,Comment TEXT(255) WITH COMPRESSION)");
}

// Version 4: the settings' date format.
void UpgradeTo4(Steps& s)
{
    s.Table("Settings");
    s.AddValue("DateFormat", "BYTE", "0");
}

// Version 5: people of their own: the flights' pilot and co-pilot texts become persons, their
// passengers a list per flight; a flight without cost links to none; the keys
// between the tables.
void UpgradeTo5(Steps& s)
{
    s.Table("Settings");
    s.Add("PersonSeparator", "TEXT(1)");
    // The semicolon is also the character at which MigratePilotNames splits the old co-pilot text.
    s.Exec("UPDATE Settings SET PersonSeparator=';'");
    s.Require("PersonSeparator", "TEXT(1)");
    s.Exec("CREATE TABLE Person(Id AUTOINCREMENT PRIMARY KEY NOT NULL,Name TEXT(100) WITH COMPRESSION UNIQUE "
           "NOT NULL,IsCrew BYTE NOT NULL,IsInstructor BYTE NOT NULL,IsStudent BYTE NOT NULL,IsPassenger BYTE "
           "NOT NULL,Comment TEXT(255) WITH COMPRESSION)");
    s.Table("Log");
    s.Add("PilotId", "INTEGER");
    s.Add("CoPilotId", "INTEGER");
    // MigratePilotNames overwrites this 0 with the number of passengers it finds in each flight.
    s.AddValue("PaxCount", "BYTE", "0");
    s.Exec("CREATE TABLE LogPax(LogId INTEGER NOT NULL,Pos BYTE NOT NULL,PersonId INTEGER NOT NULL,"
           "CONSTRAINT FKLogPaxLogId FOREIGN KEY(LogId) REFERENCES Log(Id) ON DELETE CASCADE)");
    // Has a fixed place: Person, LogPax and the new Log columns must exist before it, and the old
    // texts Pilot and CoPilot are dropped after it.
    s.Run([&s] { return s.Doc().MigratePilotNames(); });
    // Possible only now, since PilotId was empty until the migration wrote it.
    s.Require("PilotId", "INTEGER");
    s.Drop("Pilot");
    s.Drop("CoPilot");
    // CostId was made a required column in step 3 and has to accept null from now on. The values
    // therefore move to a second column, CostId is dropped and added again as optional, and the
    // values move back.
    s.Add("CostId2", "INTEGER NULL");
    // Rows with -1 are skipped and keep the null of the fresh column, so -1 becomes null without a
    // statement of its own.
    s.Exec("UPDATE Log SET CostId2=CostId WHERE CostId<>-1");
    s.Drop("CostId");
    s.Add("CostId", "INTEGER NULL");
    s.Exec("UPDATE Log SET CostId=CostId2");
    s.Drop("CostId2");
    // The keys come last, when the columns hold ids of existing rows or null. Their names are used
    // again by steps 6 and 15.
    s.Table("Aircraft");
    s.Key("FKAircraftTypeId", "TypeId", "Type");
    s.Table("Log");
    s.Key("FKLogAircraftId", "AircraftId", "Aircraft");
    s.Key("FKLogPilotId", "PilotId", "Person");
    s.Key("FKLogCoPilotId", "CoPilotId", "Person");
    s.Key("FKLogAirfieldFromId", "AirfieldFromId", "Airfield");
    s.Key("FKLogAirfieldToId", "AirfieldToId", "Airfield");
    s.Key("FKLogCostId", "CostId", "Cost");
}

// Version 6: airfields with a country, found by the ICAO code's prefix.
void UpgradeTo6(Steps& s)
{
    s.Table("Settings");
    s.AddValue("ShowAirfieldsAs", "BYTE", "0");
    s.Table("Log");
    // These two keys point to Airfield, which is dropped and created again below; they are put
    // back at the end of the step.
    s.DropKey("FKLogAirfieldFromId");
    s.DropKey("FKLogAirfieldToId");
    // Holds the rows while Airfield is rebuilt with the required column Country. Its Id is a plain
    // number, so the ids are copied as they are.
    s.Exec("CREATE TABLE Airfield2(Id INTEGER NOT NULL,Name TEXT(50) WITH COMPRESSION UNIQUE NOT NULL,"
           "IcaoCode TEXT(4) WITH COMPRESSION UNIQUE,LatDegree INTEGER NOT NULL,LatMinute INTEGER NOT NULL,"
           "LatDecimal INTEGER NOT NULL,LonDegree INTEGER NOT NULL,LonMinute INTEGER NOT NULL,LonDecimal "
           "INTEGER NOT NULL,Comment TEXT(255) WITH COMPRESSION)");
    s.Exec("INSERT INTO Airfield2(Id,Name,IcaoCode,LatDegree,LatMinute,LatDecimal,LonDegree,LonMinute,LonDecimal,"
           "Comment)SELECT Id,Name,IcaoCode,LatDegree,LatMinute,LatDecimal,LonDegree,LonMinute,LonDecimal,"
           "Comment FROM Airfield");
    s.Exec("DROP TABLE Airfield");
    s.Exec("CREATE TABLE Airfield(Id AUTOINCREMENT PRIMARY KEY NOT NULL,Name TEXT(50) WITH COMPRESSION UNIQUE "
           "NOT NULL,IcaoCode TEXT(4) WITH COMPRESSION UNIQUE,Country TEXT(2) NOT NULL,LatDegree INTEGER NOT "
           "NULL,LatMinute INTEGER NOT NULL,LatDecimal INTEGER NOT NULL,LonDegree INTEGER NOT NULL,LonMinute "
           "INTEGER NOT NULL,LonDecimal INTEGER NOT NULL,Comment TEXT(255) WITH COMPRESSION)");
    // Reads Airfield2 and writes the new Airfield, so it has to run while both tables exist.
    s.Run([&s] { return s.Doc().MigrateAirfieldCountries(); });
    s.Exec("DROP TABLE Airfield2");
    s.Table("Log");
    // The flights were not touched; the keys fit because MigrateAirfieldCountries writes each
    // airfield with its old id.
    s.Key("FKLogAirfieldFromId", "AirfieldFromId", "Airfield");
    s.Key("FKLogAirfieldToId", "AirfieldToId", "Airfield");
}

// Version 7: the currency symbol, the euro for the files before.
void UpgradeTo7(Steps& s)
{
    s.Table("Settings");
    s.Add("CurrencySymbol", "TEXT(3)");
    // The three escaped bytes are the euro sign in UTF-8; FromUTF8 decodes them the same way
    // whatever the encoding of the current locale.
    s.Exec(wxString::FromUTF8("UPDATE Settings SET CurrencySymbol='\xE2\x82\xAC'"));
    s.Require("CurrencySymbol", "TEXT(3)");
}

// Version 8: a flight's approach, runway and passengers; a person's roles as flags.
void UpgradeTo8(Steps& s)
{
    s.Table("Log");
    s.Add("Approach", "TEXT(50) WITH COMPRESSION");
    s.Add("Runway", "TEXT(5) WITH COMPRESSION");
    s.Add("Pax", "INTEGER");
    s.Table("Person");
    s.Add("Flags", "BYTE");
    // Packs four columns of 0 or 1 into one number, a bit for each role: a person who is crew and
    // student gets 1 + 4 = 5, a mere passenger gets 8.
    s.Exec("UPDATE Person SET Flags=IsCrew+2*IsInstructor+4*IsStudent+8*IsPassenger");
    s.Require("Flags", "BYTE");
    for (const char* column : {"IsCrew", "IsInstructor", "IsStudent", "IsPassenger"})
        s.Drop(column);
}

// Version 9: cost types, and who paid for each flight's cost.
void UpgradeTo9(Steps& s)
{
    // Step 5 created LogPax with a key to Log alone; this adds the one to Person.
    s.Table("LogPax");
    s.Key("FKLogPaxPersonId", "PersonId", "Person");
    s.Table("Cost");
    s.Add("CostType", "BYTE");
    // CostType takes over the old Flags unchanged, apart from 2, which the next statement
    // renumbers to 4. Step 16 relies on that 4 to find the costs of flights.
    s.Exec("UPDATE Cost SET CostType=Flags");
    s.Exec("UPDATE Cost SET CostType=4 WHERE CostType=2");
    s.Require("CostType", "BYTE");
    s.Drop("Flags");
    s.Exec("CREATE TABLE CostPerson(CostId INTEGER NOT NULL,Pos BYTE NOT NULL,PersonId INTEGER NOT NULL,"
           "CONSTRAINT FKCostPersonCostId FOREIGN KEY(CostId) REFERENCES Cost(Id) ON DELETE CASCADE,"
           "CONSTRAINT FKCostPersonPersonId FOREIGN KEY(PersonId) REFERENCES Person(Id))");
    // A flight the co-pilot paid without a co-pilot has no payer.
    s.Exec("INSERT INTO CostPerson(CostId,Pos,PersonId) SELECT Cost.Id,1,Log.CoPilotId FROM Cost INNER JOIN "
           "Log ON Cost.Id=Log.CostId WHERE Log.FlightAs=1 AND Log.CoPilotId IS NOT NULL");
    // The counterpart of the statement above: FlightAs decides between the co-pilot's id and the
    // pilot's, so a flight enters through one of the two at most. Pos is 1 because there is a
    // single payer.
    s.Exec("INSERT INTO CostPerson(CostId,Pos,PersonId) SELECT Cost.Id,1,Log.PilotId FROM Cost INNER JOIN Log "
           "ON Cost.Id=Log.CostId WHERE Log.FlightAs<>1");
}

// Version 10: the kind of the cost view.
void UpgradeTo10(Steps& s)
{
    s.Table("Settings");
    s.AddValue("CostViewType", "BYTE", "0");
}

// Version 11: the totals carried over from before the logbook (the first offsets).
void UpgradeTo11(Steps& s)
{
    s.Table("Settings");
    // All seven start at 0, meaning nothing carried over, so the totals of an older logbook do not
    // change.
    s.AddTogether({"OffsetFlightNumber", "OffsetBlockTime", "OffsetFlightTime", "OffsetFlightTimeIfr",
                   "OffsetFlightTimeNight", "OffsetLandings", "OffsetLandingsNight"},
                  "INTEGER", "0");
}

// Version 12: saved flight filters.
void UpgradeTo12(Steps& s)
{
    // The table as version 12 knew it. Later steps change it: step 22 adds the day counts, step 24
    // the take-off type, and step 28 replaces the text Approach by a number.
    s.Exec("CREATE TABLE LogFilter(Id AUTOINCREMENT PRIMARY KEY NOT NULL,Name TEXT(100) WITH COMPRESSION UNIQUE "
           "NOT NULL,DateSelect BYTE NOT NULL,DateFrom DATETIME,DateTo DATETIME,TypeOfFlight SMALLINT NOT NULL,"
           "FlightAs SMALLINT NOT NULL,PilotFlying SMALLINT NOT NULL,CrewId INTEGER,AircraftId INTEGER,TypeId "
           "INTEGER,Category SMALLINT NOT NULL,Class SMALLINT NOT NULL,Engine SMALLINT NOT NULL,Weight SMALLINT "
           "NOT NULL,Operation SMALLINT NOT NULL,Approach TEXT(50) WITH COMPRESSION,PassengerId INTEGER,PaxFrom "
           "SMALLINT NOT NULL,PaxTo SMALLINT NOT NULL,Comment TEXT(255) WITH COMPRESSION,AirfieldFromId "
           "INTEGER,AirfieldToId INTEGER)");
}

// Version 13: the kind of sums the flight list shows.
void UpgradeTo13(Steps& s)
{
    s.Table("Settings");
    s.AddValue("QuillavenViewSumType", "BYTE", "0");
}

// Version 14: the date format setting goes.
void UpgradeTo14(Steps& s)
{
    s.Table("Settings");
    s.Drop("DateFormat");
}

// Version 15: the flights' airfields may be empty; the file's own id and the ids of the
// exchange for costs and flights; the flight times are required.
void UpgradeTo15(Steps& s)
{
    s.Table("Log");
    // The keys must go before their columns can be dropped.
    s.DropKey("FKLogAirfieldFromId");
    s.DropKey("FKLogAirfieldToId");
    // One helper column serves both airfields in turn. Each column is saved to it, dropped, added
    // again as optional and filled back.
    s.Add("TmpAirfieldId", "INTEGER NULL");
    s.Exec("UPDATE Log SET TmpAirfieldId=AirfieldFromId");
    s.Drop("AirfieldFromId");
    s.Add("AirfieldFromId", "INTEGER NULL");
    s.Exec("UPDATE Log SET AirfieldFromId=TmpAirfieldId");
    // Has no WHERE, so it overwrites every value left from the departure airfield, nulls included.
    s.Exec("UPDATE Log SET TmpAirfieldId=AirfieldToId");
    s.Drop("AirfieldToId");
    s.Add("AirfieldToId", "INTEGER NULL");
    s.Exec("UPDATE Log SET AirfieldToId=TmpAirfieldId");
    s.Drop("TmpAirfieldId");
    s.Key("FKLogAirfieldFromId", "AirfieldFromId", "Airfield");
    s.Key("FKLogAirfieldToId", "AirfieldToId", "Airfield");
    s.Table("Settings");
    s.Add("UUId", "TEXT(36) WITH COMPRESSION");
    // The id is made here, at the moment of the upgrade, and is put through FormatString to get
    // its quotes.
    s.Exec("UPDATE Settings SET UUId=" + CKxDbHelper::FormatString(CSettings::NewUuid(), false));
    s.Require("UUId", "TEXT(36) WITH COMPRESSION");
    s.Add("ForeignUUId", "TEXT(36) WITH COMPRESSION");
    s.Table("Cost");
    s.Add("ForeignId", "INTEGER");
    s.Table("Log");
    s.Add("ForeignId", "INTEGER");
    // These columns exist since before this step; only the NOT NULL is new.
    for (const char* column : {"FlightDuration", "FlightTime", "BlockDuration", "FlightTimeIfr", "FlightTimeNight"})
        s.Require(column, "INTEGER");
}

// Version 16: flight costs without their flight go; notes; entries can be made inactive;
// long comments; filters of airfields, types, aircraft and persons; the cost
// texts name the flights' routes.
void UpgradeTo16(Steps& s)
{
    // Runs at the start of the step, so the route texts at its end are written for costs that
    // still have a flight. Costs of other types are not touched.
    s.Exec("DELETE FROM Cost WHERE Cost.CostType=4 AND NOT EXISTS(SELECT 1 FROM Log WHERE Log.CostId=Cost.Id)");
    s.Exec("CREATE TABLE Comment(Id AUTOINCREMENT PRIMARY KEY NOT NULL,ForeignId INTEGER,Subject TEXT(100) WITH "
           "COMPRESSION UNIQUE NOT NULL,Comment MEMO WITH COMPRESSION)");
    s.Table("Airfield");
    // Existing entries become active, so nothing disappears from the lists after the upgrade.
    s.AddValue("IsActive", "BYTE", "1");
    s.Retype("Comment", "MEMO WITH COMPRESSION");
    s.Table("Aircraft");
    s.AddValue("IsActive", "BYTE", "1");
    s.Table("Type");
    s.Add("IsActive", "BYTE");
    s.Exec("UPDATE Type SET IsActive=1");
    s.Table("Aircraft");
    s.Add("Comment", "MEMO WITH COMPRESSION");
    s.Table("Type");
    s.Require("IsActive", "BYTE");
    s.Add("Comment", "MEMO WITH COMPRESSION");
    s.Table("Person");
    s.Retype("Comment", "MEMO WITH COMPRESSION");
    s.AddValue("IsActive", "BYTE", "1");
    s.Table("Log");
    s.Retype("Comment", "MEMO WITH COMPRESSION");
    s.Table("Cost");
    s.Retype("Comment", "MEMO WITH COMPRESSION");
    s.Exec(AirfieldFilterTable());
    s.Exec("CREATE TABLE TypeFilter(Id AUTOINCREMENT PRIMARY KEY NOT NULL,Name TEXT(100) WITH COMPRESSION "
           "UNIQUE NOT NULL,ActiveSelect BYTE NOT NULL,Category SMALLINT NOT NULL,Class SMALLINT NOT NULL,"
           "Engine SMALLINT NOT NULL,Weight SMALLINT NOT NULL,Operation SMALLINT NOT NULL)");
    s.Exec("CREATE TABLE AircraftFilter(Id AUTOINCREMENT PRIMARY KEY NOT NULL,Name TEXT(100) WITH COMPRESSION "
           "UNIQUE NOT NULL,ActiveSelect BYTE NOT NULL,TypeId INTEGER,Category SMALLINT NOT NULL,Class "
           "SMALLINT NOT NULL,Engine SMALLINT NOT NULL,Weight SMALLINT NOT NULL,Operation SMALLINT NOT NULL)");
    s.Exec("CREATE TABLE PersonFilter(Id AUTOINCREMENT PRIMARY KEY NOT NULL,Name TEXT(100) WITH COMPRESSION "
           "UNIQUE NOT NULL,ActiveSelect BYTE NOT NULL,Crew SMALLINT NOT NULL,Instructor SMALLINT NOT NULL,"
           "Student SMALLINT NOT NULL,Passenger SMALLINT NOT NULL,CabinCrew SMALLINT NOT NULL)");
    s.Table("Settings");
    s.AddValue("PresetType", "BYTE", "0");
    // Placed after the retyping of Cost.Comment. Run keeps it from starting when one of the
    // statements before has failed.
    s.Run([&s] { return RecomputeCostComments(s.Connection()); });
}

// Version 17: the kind of logbook, more offsets, the IFR time as flown and simulated, the
// count of approaches, and cost filters.
void UpgradeTo17(Steps& s)
{
    s.Table("Settings");
    s.Add("LogType", "BYTE");
    s.Add("PresetDate", "BYTE");
    const char* offsets[] = {"OffsetFlightTimeIfrAct",
                             "OffsetFlightTimeIfrSim",
                             "OffsetApproachCount",
                             "OffsetSingleEngineLand",
                             "OffsetMultiEngineLand",
                             "OffsetGlider",
                             "OffsetCrossCountry",
                             "OffsetSolo",
                             "OffsetPIC",
                             "OffsetSIC",
                             "OffsetInstructor"};
    // The assignments are collected during the loop and sent as one UPDATE, which fills thirteen
    // columns in a single pass over the row.
    CString set = "LogType=0,PresetDate=0";
    for (const char* column : offsets)
    {
        s.Add(column, "INTEGER");
        set += CString(",") + column + "=0";
    }
    s.Exec("UPDATE Settings SET " + set);
    s.Require("LogType", "BYTE");
    // A second loop, because the columns can be required only after the common UPDATE has filled
    // them.
    for (const char* column : offsets)
        s.Require(column, "INTEGER");
    s.Table("Log");
    s.Add("FlightTimeIfrAct", "INTEGER");
    s.Add("FlightTimeIfrSim", "INTEGER");
    s.Add("ApproachCount", "BYTE");
    s.Exec("UPDATE Log SET FlightTimeIfrAct=0,FlightTimeIfrSim=0,ApproachCount=0");
    s.Require("FlightTimeIfrAct", "INTEGER");
    s.Require("FlightTimeIfrSim", "INTEGER");
    s.Require("ApproachCount", "BYTE");
    s.Exec("CREATE TABLE CostFilter(Id AUTOINCREMENT PRIMARY KEY NOT NULL,Name TEXT(100) WITH COMPRESSION "
           "UNIQUE NOT NULL,DateSelect BYTE NOT NULL,DateFrom DATETIME,DateTo DATETIME)");
}

// Version 18: the print layout, positions in degrees, night and IFR ratings, the changes the
// exchange has to send, discounts; the distances of version 2 are computed.
void UpgradeTo18(Steps& s)
{
    s.Table("Settings");
    s.Add("LogLayoutType", "BYTE");
    s.Add("LogUserLayout", "MEMO WITH COMPRESSION");
    s.Add("CoordinateFormat", "BYTE");
    s.Add("HasRatingNight", "BYTE");
    s.Add("HasRatingIfr", "BYTE");
    s.Add("Ratings", "MEMO WITH COMPRESSION");
    // The layout used to be kept in the configuration. Without a configuration the text is empty,
    // and the file gets a standard layout.
    const CString layout = g_pConfig ? g_pConfig->GetString("Views\\Log", "Layout") : CString();
    if (layout.empty() || !wxFileExists(layout))
    {
        // First 0 for everyone, then 1 for the logs with LogType 1; the order matters, since the
        // first statement has no condition.
        s.Exec("UPDATE Settings SET LogLayoutType=0");
        s.Exec("UPDATE Settings SET LogLayoutType=1 WHERE LogType=1");
    }
    else
    {
        s.Exec("UPDATE Settings SET LogLayoutType=4");
        // Stores the path of the layout file and not its content; type 4 goes together with this
        // text.
        s.Exec("UPDATE Settings SET LogUserLayout=" + CKxDbHelper::FormatString(layout, false));
    }
    s.Exec("UPDATE Settings SET CoordinateFormat=0,HasRatingNight=0,HasRatingIfr=0");
    // Both ratings start at 0 and are raised to 1 for every LicenceType other than 0.
    s.Exec("UPDATE Settings SET HasRatingNight=1,HasRatingIfr=1 WHERE LicenceType<>0");
    s.Require("CoordinateFormat", "BYTE");
    s.Require("HasRatingNight", "BYTE");
    s.Require("HasRatingIfr", "BYTE");
    s.Table("Airfield");
    s.Add("Latitude", "DOUBLE");
    s.Add("Longitude", "DOUBLE");
    // An airfield lacking one of the three parts keeps a null latitude instead of a position
    // computed from incomplete numbers.
    s.Exec("UPDATE Airfield SET Latitude=" + DegreesOf("LatDegree", "LatMinute", "LatDecimal") +
           " WHERE LatDegree IS NOT NULL AND LatMinute IS NOT NULL AND LatDecimal IS NOT NULL");
    s.Exec("UPDATE Airfield SET Longitude=" + DegreesOf("LonDegree", "LonMinute", "LonDecimal") +
           " WHERE LonDegree IS NOT NULL AND LonMinute IS NOT NULL AND LonDecimal IS NOT NULL");
    // Only after both UPDATE statements above, which still read these columns.
    for (const char* column : {"LatDegree", "LatMinute", "LatDecimal", "LonDegree", "LonMinute", "LonDecimal"})
        s.Drop(column);
    // Marks all existing rows as changed, so the first exchange after the upgrade takes them all
    // for new. The loop also moves the current table, hence the fresh Table calls below.
    for (const char* table : {"Airfield", "Type", "Aircraft", "Person", "Cost", "Log", "Comment"})
    {
        s.Table(table);
        s.Add("IsChanged", "BYTE");
        s.Exec(CString("UPDATE ") + table + " SET IsChanged=1;");
    }
    s.Table("CostFilter");
    s.Add("AircraftId", "INTEGER");
    s.Table("Aircraft");
    s.Add("DiscountFrom", "INTEGER");
    s.Add("DiscountCostPerHour", "INTEGER");
    s.Add("DiscountGroup", "TEXT(20) WITH COMPRESSION");
    s.Table("Log");
    s.Add("DiscountFrom", "INTEGER");
    s.Add("DiscountCostPerHour", "INTEGER");
    // Has to follow the conversion to Latitude and Longitude above, from which the distances are
    // computed.
    if (s.distancesMissing)
        s.Run([&s] { return RecomputeDistances(s.Connection()); });
}

// Version 19: the view of the flights' comments cut to 255 characters.
void UpgradeTo19(Steps& s)
{
    // LEFT cuts the long text to 255 characters, so a comment of 300 characters appears here with
    // its first 255 and stays whole in Log.
    s.Exec("CREATE VIEW V_Log (Id,Comment255) AS SELECT Log.Id,LEFT(Log.Comment,255) FROM Log");
}

// Version 20: the preset of the note.
void UpgradeTo20(Steps& s)
{
    s.Table("Settings");
    s.AddValue("PresetNote", "BYTE", "0");
}

// Version 21: GPS data of a flight and its switch; the dual offset.
void UpgradeTo21(Steps& s)
{
    s.Table("Settings");
    s.AddValue("IsGpsDataActive", "BYTE", "0");
    s.AddValue("OffsetDual", "INTEGER", "0");
    s.Table("Log");
    s.Add("GpsDataCount", "INTEGER");
    s.Exec("CREATE TABLE LogGpsData(LogId INTEGER NOT NULL,Pos INTEGER NOT NULL,PosTime DATETIME NOT NULL,"
           "Latitude DOUBLE NOT NULL,Longitude DOUBLE NOT NULL,Speed INTEGER,Altitude INTEGER,CONSTRAINT "
           "FKLogGpsDataLogId FOREIGN KEY(LogId) REFERENCES Log(Id) ON DELETE CASCADE)");
    // Unique over flight and position, which gives the points of a flight a definite order and
    // makes finding them by LogId fast.
    s.Exec("CREATE UNIQUE INDEX IXLogGpsDataPos ON LogGpsData (LogId,Pos)");
}

// Version 22: the flight timer's switch (from the configuration), the flight number's kind,
// the aircraft logs and their filters, the take-off type, the glider rating,
// more offsets, and filters over the last days.
void UpgradeTo22(Steps& s)
{
    s.Table("Settings");
    s.Drop("CostViewType");
    s.Add("IsFlightTimerActive", "BYTE");
    // Any device number from 1 up counts as a timer in use; a missing entry or a missing
    // configuration reads as 0, and the timer stays off.
    const bool timer = g_pConfig && g_pConfig->GetInt("FlightTimer", "Device", 0) >= 1;
    // The lambda holds its own copy of timer, because it runs after this function has returned. If
    // the upgrade is rolled back, it never runs and the configuration still fits the old file.
    s.afterCommit.push_back([timer] {
        if (g_pConfig)
            g_pConfig->SetBool("Dialogs\\Settings", "IsFlightTimerActive", timer);
    });
    s.Exec(wxString::Format("UPDATE Settings SET IsFlightTimerActive=%d", timer ? 1 : 0));
    s.Require("IsFlightTimerActive", "BYTE");
    s.AddValue("FlightNoType", "BYTE", "0");
    // Lives only until step 27, which moves its value into ActiveModules.
    s.AddValue("IsAircraftLogActive", "BYTE", "0");
    s.Exec("CREATE TABLE AircraftLog(Id AUTOINCREMENT PRIMARY KEY NOT NULL,ForeignId INTEGER,IsChanged BYTE NOT "
           "NULL,Flags BYTE NOT NULL,LogId INTEGER,AircraftId INTEGER NOT NULL,PilotId INTEGER NOT NULL,"
           "AirfieldFromId INTEGER NOT NULL,AirfieldToId INTEGER NOT NULL,TakeOffTime DATETIME NOT NULL,"
           "FlightTime INTEGER NOT NULL,Landings INTEGER NOT NULL,CrewCount BYTE NOT NULL,PaxCount BYTE NOT "
           "NULL,Comment MEMO WITH COMPRESSION,"
           "CONSTRAINT FKAircraftLogLogId FOREIGN KEY(LogId) REFERENCES Log(Id) ON DELETE CASCADE,"
           "CONSTRAINT FKAircraftLogAircraftId FOREIGN KEY(AircraftId) REFERENCES Aircraft(Id),"
           "CONSTRAINT FKAircraftLogPilotId FOREIGN KEY(PilotId) REFERENCES Person(Id),"
           "CONSTRAINT FKAircraftLogAirfieldFromId FOREIGN KEY(AirfieldFromId) REFERENCES Airfield(Id),"
           "CONSTRAINT FKAircraftLogAirfieldToId FOREIGN KEY(AirfieldToId) REFERENCES Airfield(Id))");
    s.Exec("CREATE TABLE AircraftLogFilter(Id AUTOINCREMENT PRIMARY KEY NOT NULL,Name TEXT(100) WITH "
           "COMPRESSION UNIQUE NOT NULL,DateSelect BYTE NOT NULL,DateFrom DATETIME,DateTo DATETIME,PilotId "
           "INTEGER NOT NULL,Comment TEXT(255) WITH COMPRESSION,AirfieldFromId INTEGER,AirfieldToId INTEGER)");
    s.Table("Aircraft");
    s.AddValue("HasLog", "BYTE", "0");
    s.Add("FlightTimeInputType", "BYTE");
    s.Add("AutoLogDate", "DATETIME");
    s.Add("OffsetFlightNumber", "INTEGER");
    s.Add("OffsetFlightTime", "INTEGER");
    s.Add("OffsetLandings", "INTEGER");
    s.Table("Log");
    s.AddValue("TakeOffType", "BYTE", "0");
    s.Table("Settings");
    s.Add("HasRatingGlider", "BYTE");
    s.Exec("UPDATE Settings SET HasRatingGlider=0");
    // Set to 1 as soon as the logbook holds one type of category 4, otherwise the 0 of the line
    // above remains.
    s.Exec("UPDATE Settings SET HasRatingGlider=1 WHERE EXISTS(SELECT 1 FROM Type WHERE Category=4)");
    s.Require("HasRatingGlider", "BYTE");
    s.AddTogether({"OffsetWinchLaunchs", "OffsetAerotows", "OffsetSelfLaunchs", "OffsetUltralight", "OffsetMotorGlider",
                   "OffsetSingleEngineSea", "OffsetMultiEngineSea", "OffsetSimulator"},
                  "INTEGER", "0");
    s.Table("LogFilter");
    s.Add("DateSelectCount", "INTEGER");
    s.Add("DateSelectCountUnit", "BYTE");
    // Filters with DateSelect 1 had no count of their own before this step; they get 90 with unit
    // 0. The others keep null in both columns.
    s.Exec("UPDATE LogFilter SET DateSelectCount=90,DateSelectCountUnit=0 WHERE DateSelect=1");
}

// Version 23: an aircraft log filter's pilot may be empty.
void UpgradeTo23(Steps& s)
{
    s.Table("AircraftLogFilter");
    // Step 22 made PilotId required, so it is replaced through a helper column, as step 15 does
    // for the airfields. No key has to be dropped, because this column never had one.
    s.Add("PilotIdTemp", "INTEGER");
    s.Exec("UPDATE AircraftLogFilter SET PilotIdTemp=PilotId WHERE PilotId IS NOT NULL");
    s.Drop("PilotId");
    s.Add("PilotId", "INTEGER");
    s.Exec("UPDATE AircraftLogFilter SET PilotId=PilotIdTemp WHERE PilotIdTemp IS NOT NULL");
    s.Drop("PilotIdTemp");
}

// Version 24: the flight filters' take-off type.
void UpgradeTo24(Steps& s)
{
    // The filters' take-off type starts as "any" (NULL): a BYTE holds no -1.
    s.Table("LogFilter");
    s.Add("TakeOffType", "BYTE");
}

// Version 25: IATA codes of the airfields (from the reference data), events (the medical
// date is the first), separate time offsets for take-off and landing, and notes
// without subjects (the ratings text becomes one).
void UpgradeTo25(Steps& s)
{
    // 255 is what a -1 becomes in a one-byte column; step 24 explains that null means "any", and
    // this brings older filters to the same value.
    s.Exec("UPDATE LogFilter SET TakeOffType=NULL WHERE TakeOffType=255");
    s.Exec("UPDATE Settings SET ShowAirfieldsAs=2 WHERE ShowAirfieldsAs=1");
    s.Table("Airfield");
    s.Add("IataCode", "TEXT(3) WITH COMPRESSION UNIQUE");
    // Without the reference data the step still succeeds and leaves the codes empty; the upgrade
    // does not depend on it.
    s.Run([&s] {
        const CAirfields* reference = QvApp::GetAirfields();
        if (!reference)
            return true;
        CKxDbCommand query(s.Connection(), "SELECT Id,IcaoCode FROM Airfield WHERE IcaoCode IS NOT NULL");
        CKxDbRecordset* rs = query.ExecuteWithResult();
        // Used for the check and for the update, while the list of airfields stays open on the
        // query's own command.
        CKxDbCommand write(s.Connection());
        for (; rs->HasRecord(); rs->MoveNext())
        {
            long id = 0;
            CString icao;
            rs->FillValueLong(0, id, 0);
            rs->FillValueString(1, icao);
            // The code is changed to upper case for the lookup only; the airfield keeps its
            // spelling.
            const CString iata = reference->GetIataFromIcao(icao.Upper());
            if (iata.empty())
                continue;
            // A code another airfield holds stays with it.
            if (write
                    .ExecuteWithResultSql("SELECT 1 FROM Airfield WHERE IataCode=" +
                                          CKxDbHelper::FormatString(iata, false))
                    ->HasRecord())
            {
                // IataCode is unique, so writing the code a second time would make the statement
                // fail and with it the whole upgrade. The first airfield by the order of the query
                // wins.
                LogInfo("IATA code " + iata + " of " + icao + " is taken already");
                continue;
            }
            if (!write.ExecuteSql("UPDATE Airfield SET IataCode=" + CKxDbHelper::FormatString(iata, false) +
                                  wxString::Format(" WHERE Id=%ld", id)))
                return false;
        }
        return true;
    });
    s.Exec("CREATE TABLE Event(Id AUTOINCREMENT PRIMARY KEY NOT NULL,ForeignId INTEGER,IsChanged BYTE NOT NULL,"
           "Event TEXT(100) WITH COMPRESSION UNIQUE NOT NULL,EventDate DATETIME NOT NULL,Notify BYTE NOT NULL,"
           "NotifyDaysBefore BYTE)");
    // Only a date makes an event; no reminder flag counts as none.
    s.Exec("INSERT INTO Event(IsChanged,Event,EventDate,Notify,NotifyDaysBefore) SELECT 1,'Medical',NextMedical,"
           "IIF(NotifyNextMedial IS NULL,0,NotifyNextMedial),NotifyDaysBeforeNextMedical FROM Settings WHERE "
           "NextMedical IS NOT NULL");
    s.Table("Settings");
    // The medical columns may go only after the event above has been made from them.
    s.Drop("NextMedical");
    s.Drop("NotifyNextMedial");
    s.Drop("NotifyDaysBeforeNextMedical");
    s.Add("TimeOffsetStart", "BYTE");
    s.Add("TimeOffsetLanding", "BYTE");
    // One offset served for both ends before, so both new columns start with its value and the
    // computed times stay the same.
    s.Exec("UPDATE Settings SET TimeOffsetStart=BlockTimeOffset,TimeOffsetLanding=BlockTimeOffset");
    s.Require("TimeOffsetStart", "BYTE");
    s.Require("TimeOffsetLanding", "BYTE");
    s.Drop("BlockTimeOffset");
    // A note with text keeps both parts: the subject "Radio" and the text "expires soon" become
    // "Radio - expires soon".
    s.Exec("UPDATE Comment SET Comment=Subject & ' - ' & Comment WHERE Comment IS NOT NULL AND Comment<>''");
    // Takes the notes without text. It cannot hit a row changed by the statement before, since
    // those now contain at least the " - ".
    s.Exec("UPDATE Comment SET Comment=Subject WHERE Comment IS NULL OR Comment=''");
    // The column Subject is required and unique, so it is removed by rebuilding the table. The
    // rows wait in Comment2 with their ids.
    s.Exec("CREATE TABLE Comment2(Id INTEGER NOT NULL,ForeignId INTEGER,IsChanged BYTE NOT NULL,Comment MEMO "
           "WITH COMPRESSION)");
    s.Exec("INSERT INTO Comment2(Id,ForeignId,IsChanged,Comment)SELECT Id,ForeignId,IsChanged,Comment FROM "
           "Comment");
    s.Exec("DROP TABLE Comment");
    s.Exec("CREATE TABLE Comment(Id AUTOINCREMENT PRIMARY KEY NOT NULL,ForeignId INTEGER,IsChanged BYTE NOT "
           "NULL,Comment MEMO WITH COMPRESSION)");
    // Writes the old ids explicitly, so a note stays the same row for anything that refers to it
    // by Id.
    s.Exec("INSERT INTO Comment(Id,ForeignId,IsChanged,Comment)SELECT Id,ForeignId,IsChanged,Comment FROM "
           "Comment2");
    s.Exec("DROP TABLE Comment2");
    // Possible only after the rebuild, because a note made from the ratings has no subject, and
    // before Ratings is dropped below.
    s.Exec("INSERT INTO Comment(IsChanged,Comment) SELECT 1,Ratings FROM Settings WHERE Ratings IS NOT NULL AND "
           "Ratings<>''");
    s.Table("Settings");
    s.Drop("Ratings");
}

// Version 26: the GPS logger's switch.
void UpgradeTo26(Steps& s)
{
    s.Table("Settings");
    s.AddValue("IsGpsLoggerActive", "BYTE", "0");
}

// Version 27: the active modules in one number; an aircraft's tracking device (IMEI).
void UpgradeTo27(Steps& s)
{
    s.Table("Settings");
    s.Add("ActiveModules", "INTEGER");
    // The old switch of the aircraft log becomes the number itself: 1 when it was on, 0 when it
    // was off.
    s.Exec("UPDATE Settings SET ActiveModules=IsAircraftLogActive");
    s.Require("ActiveModules", "INTEGER");
    s.Drop("IsAircraftLogActive");
    s.Table("Aircraft");
    s.Add("Imei", "TEXT(15) WITH COMPRESSION");
}

// Version 28: approaches counted by kind, the old approach and runway kept in the comment,
// the flight filters' approaches, airtows.
void UpgradeTo28(Steps& s)
{
    s.Table("Settings");
    s.Drop("OffsetApproachCount");
    s.Table("Log");
    const char* approaches[] = {"ApproachesIls", "ApproachesLoc", "ApproachesVor",
                                "ApproachesNdb", "ApproachesGps", "ApproachesPar"};
    for (const char* column : approaches)
        s.Add(column, "BYTE");
    // The old count did not know the kind, so all approaches are booked as ILS: a count of 3
    // becomes 3 in ApproachesIls and 0 in the other five.
    s.Exec("UPDATE Log SET ApproachesIls=ApproachCount,ApproachesLoc=0,ApproachesVor=0,ApproachesNdb=0,"
           "ApproachesGps=0,ApproachesPar=0");
    for (const char* column : approaches)
        s.Require(column, "BYTE");
    s.Drop("ApproachCount");
    // The runway is put in front first and the approach in front of that by the next statement.
    // Runway "25", approach "ILS" and comment "gusty" give "ILS 25 gusty"; an empty comment just
    // becomes the text, without a blank at its end.
    s.Exec("UPDATE Log SET Comment=IIF(Comment IS NULL,Runway,Runway & ' ' & Comment) WHERE Runway IS NOT NULL");
    s.Exec("UPDATE Log SET Comment=IIF(Comment IS NULL,Approach,Approach & ' ' & Comment) WHERE Approach IS NOT "
           "NULL");
    // The two texts are kept unjoined as well, in columns whose names mark them as old.
    s.Add("OldApproach", "TEXT(50) WITH COMPRESSION");
    s.Add("OldRunway", "TEXT(5) WITH COMPRESSION");
    s.Exec("UPDATE Log SET OldApproach=Approach,OldRunway=Runway WHERE Approach IS NOT NULL OR Runway IS NOT "
           "NULL");
    s.Drop("Approach");
    s.Drop("Runway");
    s.Table("LogFilter");
    s.Add("Approaches", "SMALLINT");
    // A filter that named any approach text gets 7, one without gets -1; the text itself is not
    // kept.
    s.Exec("UPDATE LogFilter SET Approaches=IIF(Approach IS NOT NULL,7,-1)");
    s.Require("Approaches", "SMALLINT");
    s.Drop("Approach");
    s.Table("Settings");
    s.AddValue("HasRatingAirtow", "BYTE", "0");
    s.Table("Log");
    s.AddValue("AirtowType", "BYTE", "0");
    // Deferred like the change of step 22, so that a rolled back upgrade leaves the entry in the
    // configuration.
    s.afterCommit.push_back([] {
        if (g_pConfig)
            g_pConfig->DeleteValue("FlightTimer", "Port");
    });
}

// Version 29: flights of self-launching gliders take off by themselves; the student's solo as PIC.
void UpgradeTo29(Steps& s)
{
    // An UPDATE with FROM: the joined tables choose the flights by the category of their
    // aircraft's type, and only Log is written.
    s.Exec("UPDATE Log SET TakeOffType=2 FROM Aircraft INNER JOIN Type ON Aircraft.TypeId=Type.Id WHERE "
           "Log.AircraftId=Aircraft.Id AND Type.Category=5");
    s.Table("Settings");
    s.AddValue("IsStudentSoloPIC", "BYTE", "0");
}

// Version 30: aircraft log entries of flights without a co-pilot count one crew member.
void UpgradeTo30(Steps& s)
{
    // Corrects the entries that belong to a flight and count exactly 2. Entries made by hand have
    // no LogId and keep their number.
    s.Exec("UPDATE AircraftLog SET CrewCount=1 FROM Log WHERE AircraftLog.LogId=Log.Id AND "
           "AircraftLog.CrewCount=2 AND AircraftLog.LogId IS NOT NULL AND Log.CoPilotId IS NULL");
}

// Version 31: the last synchronisation; a type's crew.
void UpgradeTo31(Steps& s)
{
    s.Table("Settings");
    s.Add("LastSync", "DATETIME");
    s.Table("Aircraft");
    s.Add("LastSync", "DATETIME");
    s.Table("Type");
    s.Add("Crew", "BYTE");
    // Gives 1 to the types with category 0 and engine 2 and 0 to all others. The name TYPE is the
    // table Type, as SQL does not distinguish case in table names.
    s.Exec("UPDATE TYPE SET Crew=IIF(Category=0 AND Engine=2,1,0)");
    s.Require("Crew", "BYTE");
}

// Version 32: licence numbers of up to 20 characters.
void UpgradeTo32(Steps& s)
{
    s.Table("Settings");
    // The helper needs no more than the old length, since it carries just the existing values. A
    // column added again comes last in the table, so code must address the columns of Settings by
    // name: their order differs from that in a new file.
    s.Add("LicenceNumberTemp", "TEXT(10) WITH COMPRESSION");
    s.Exec("UPDATE Settings SET LicenceNumberTemp=LicenceNumber");
    s.Drop("LicenceNumber");
    s.Add("LicenceNumber", "TEXT(20) WITH COMPRESSION");
    s.Exec("UPDATE Settings SET LicenceNumber=LicenceNumberTemp");
    s.Drop("LicenceNumberTemp");
}

// Version 33: the jet offset.
void UpgradeTo33(Steps& s)
{
    s.Table("Settings");
    s.AddValue("OffsetJet", "INTEGER", "0");
}

// Version 34: the dual received offset, from the solo offset.
void UpgradeTo34(Steps& s)
{
    s.Table("Settings");
    s.Add("OffsetDualRcv", "INTEGER");
    // Copied, not moved: the solo offset keeps its value beside the new column.
    s.Exec("UPDATE Settings SET OffsetDualRcv=OffsetSolo");
    s.Require("OffsetDualRcv", "INTEGER");
}

// Version 35: the aircraft log's layout; its entries take the flight's block time where the
// aircraft counts block times; its pilot and airfields may be empty.
void UpgradeTo35(Steps& s)
{
    s.Table("Settings");
    // Step 18 filled this column but left it optional; the requirement is made up for here.
    s.Require("LogLayoutType", "BYTE");
    s.AddValue("AircraftLogLayoutType", "BYTE", "0");
    s.Add("AircraftLogUserLayout", "MEMO WITH COMPRESSION");
    // Flags divided by 2^0 and taken MOD 2 tests the lowest bit: an entry with Flags 3 has it and
    // is skipped, one with 0 is changed and gets the bit. Entries without a flight are not
    // reached, because LogId must match.
    s.Exec("UPDATE AircraftLog SET Flags=1, TakeOffTime=Log.OffBlockTime FROM Log INNER JOIN Aircraft ON "
           "Log.AircraftId=Aircraft.Id WHERE AircraftLog.LogId=Log.Id AND Aircraft.FlightTimeInputType=0 AND "
           "(((AircraftLog.Flags/(2^0)) MOD 2) <> 1) AND Log.OffBlockTime IS NOT NULL");
    s.Table("AircraftLog");
    s.Add("TmpId", "INTEGER");
    // The way of step 15 for three columns in turn. TmpId is filled without a condition each time,
    // so nothing of the column before survives in it; the key goes before the column and returns
    // after the values.
    for (const auto& [column, key, references] :
         {std::tuple{"PilotId", "FKAircraftLogPilotId", "Person"},
          std::tuple{"AirfieldFromId", "FKAircraftLogAirfieldFromId", "Airfield"},
          std::tuple{"AirfieldToId", "FKAircraftLogAirfieldToId", "Airfield"}})
    {
        s.Exec(CString("UPDATE AircraftLog SET TmpId=") + column);
        s.DropKey(key);
        s.Drop(column);
        s.Add(column, "INTEGER");
        s.Exec(CString("UPDATE AircraftLog SET ") + column + "=TmpId");
        s.Key(key, column, references);
    }
    s.Drop("TmpId");
}

// Version 36: the altitudes of a flight, the simulator's time switch, and the indexes.
void UpgradeTo36(Steps& s)
{
    s.Table("Settings");
    s.AddValue("IsOskarActive", "BYTE", "0");
    s.Table("Log");
    s.Add("AltitudesCount", "INTEGER");
    s.Exec("CREATE TABLE LogAltitudes(LogId INTEGER NOT NULL,Pos INTEGER NOT NULL,Altitude INTEGER,CONSTRAINT "
           "FKLogAltitudesLogId FOREIGN KEY(LogId) REFERENCES Log(Id) ON DELETE CASCADE)");
    s.Exec("CREATE UNIQUE INDEX IXLogAltitudesPos ON LogAltitudes (LogId,Pos)");
    s.Table("Settings");
    // The value 1 is the exception among the added switches.
    s.AddValue("IsSimulatorFlightTime", "BYTE", "1");
    // The texts are shared with the schema of a new file, so every table and column they name must
    // exist at version 36. They come after the rebuild in step 35, which drops and adds columns of
    // AircraftLog.
    for (const char* index : CQuillavenDoc::ReadIndexes())
        s.Exec(index);
}

// The steps in order: kUpgradeSteps[N - 1] makes version N.
constexpr UpgradeStep kUpgradeSteps[] = {UpgradeTo1,  UpgradeTo2,  UpgradeTo3,  UpgradeTo4,  UpgradeTo5,  UpgradeTo6,
                                         UpgradeTo7,  UpgradeTo8,  UpgradeTo9,  UpgradeTo10, UpgradeTo11, UpgradeTo12,
                                         UpgradeTo13, UpgradeTo14, UpgradeTo15, UpgradeTo16, UpgradeTo17, UpgradeTo18,
                                         UpgradeTo19, UpgradeTo20, UpgradeTo21, UpgradeTo22, UpgradeTo23, UpgradeTo24,
                                         UpgradeTo25, UpgradeTo26, UpgradeTo27, UpgradeTo28, UpgradeTo29, UpgradeTo30,
                                         UpgradeTo31, UpgradeTo32, UpgradeTo33, UpgradeTo34, UpgradeTo35, UpgradeTo36};
// Breaks the build when SchemaVersion is raised without a new step, or the other way round. The
// order inside the array is not checked.
static_assert(std::size(kUpgradeSteps) == CQuillavenDoc::SchemaVersion, "a step for every version");
} // namespace

// Finds or creates the person with this name and returns the id through personId. It looks in the
// names of this run first, then in the table, and inserts at last. A passenger also gets a row in
// LogPax for the flight; for crew the caller writes the id into Log, and logId and pos are not
// used.
bool CQuillavenDoc::MigratePersonName(long logId, int pos, const CString& name, long* personId, bool asCrew)
{
    std::unique_ptr<PilotStatements> own;
    // own keeps the private set alive until the function returns; it stays empty when the shared
    // set exists.
    if (!g_pilotStatements)
        own = std::make_unique<PilotStatements>(&m_connection);
    PilotStatements& statements = g_pilotStatements ? *g_pilotStatements : *own;
    // Folded, because the name column compares without regard to case: two spellings that differ
    // only in case must lead to one person, or the unique name would refuse the second insert.
    const wxString key = KxFoldCase(name);
    const auto known = g_migratedNames.find(key);
    *personId = known != g_migratedNames.end() ? known->second : -1;
    if (*personId == -1)
    {
        statements.find.BindString(1, name, false);
        CKxDbRecordset* found = statements.find.ExecuteWithResult();
        if (found->HasRecord())
            found->FillValueLong(0, *personId, -1);
    }
    if (*personId == -1)
    {
        statements.insert.BindString(1, name, false);
        // The two flags are opposites: crew gives IsCrew 1 and IsPassenger 0, a passenger the
        // reverse.
        statements.insert.BindInt(2, asCrew ? 1 : 0, -1);
        statements.insert.BindInt(3, asCrew ? 0 : 1, -1);
        if (!statements.insert.Execute())
            return false;
        // The newest id is the highest one, as the table numbers its rows upwards and the upgrade
        // holds the write lock.
        CKxDbRecordset* last = statements.last.ExecuteWithResult();
        if (last->HasRecord())
            last->FillValueLong(0, *personId, -1);
    }
    // Remembered for names found in the table too, so each further flight with this name needs no
    // query.
    g_migratedNames[key] = *personId;
    if (asCrew)
        return true;
    statements.pax.BindLong(1, logId, -1);
    // pos counts the names of the text from 1, the stored position is one lower.
    statements.pax.BindInt(2, pos - 1, -1);
    statements.pax.BindLong(3, *personId, -1);
    return statements.pax.Execute();
}

// Goes through all flights, resolves their names to persons and writes the two ids and the
// passenger count back. Step 5 calls it while the old texts and the new columns exist side by
// side.
bool CQuillavenDoc::MigratePilotNames()
{
    // Ids from an earlier run could belong to another file or to a transaction that was rolled
    // back.
    g_migratedNames.clear();
    CKxDbCommand query(&m_connection, "SELECT Id,Pilot,CoPilot,FlightAs FROM Log ORDER BY Id");
    CKxDbRecordset* rs = query.ExecuteWithResult();
    PilotStatements statements(&m_connection);
    g_pilotStatements = &statements;
    bool ok = true;
    for (; ok && rs->HasRecord(); rs->MoveNext())
    {
        long id = 0;
        CString pilot, coPilot;
        int flightAs = 0;
        rs->FillValueLong(0, id, 0);
        rs->FillValueString(1, pilot);
        rs->FillValueString(2, coPilot);
        rs->FillValueInt(3, flightAs, 0);
        long pilotId = -1, coPilotId = -1;
        int paxCount = 0;
        int counter = 1;
        // The pilot is crew in each case; the position 0 is not stored anywhere.
        ok = MigratePersonName(id, 0, pilot, &pilotId, true);
        if (ok && !coPilot.empty())
        {
            // This mode passes over empty parts, so "A;;B" gives two names. A part made of blanks
            // still arrives, is stripped to nothing and is skipped below without being counted.
            wxStringTokenizer parts(coPilot, ";", wxTOKEN_STRTOK);
            while (ok && parts.HasMoreTokens())
            {
                const CString name = parts.GetNextToken().Strip(wxString::both);
                if (name.empty())
                    continue;
                // Only the first name can be the co-pilot, and only with a FlightAs other than 0.
                // For "A;B;C" and FlightAs 1, A becomes co-pilot and B and C are two passengers;
                // with FlightAs 0 all three are passengers.
                const bool asCrew = flightAs != 0 && counter == 1;
                long personId = -1;
                ok = MigratePersonName(id, counter, name, &personId, asCrew);
                if (ok && asCrew)
                    coPilotId = personId;
                else if (ok)
                    ++paxCount;
                ++counter;
            }
        }
        if (ok)
        {
            // The bind order follows the UPDATE: pilot, co-pilot, count, then the id of the
            // flight. coPilotId is still -1 when the flight has none.
            statements.log.BindLong(1, pilotId, -1);
            statements.log.BindLong(2, coPilotId, -1);
            statements.log.BindInt(3, paxCount, -1);
            statements.log.BindLong(4, id, -1);
            ok = statements.log.Execute();
        }
    }
    // Must happen before statements goes out of scope, otherwise the pointer would outlive what it
    // points to.
    g_pilotStatements = nullptr;
    g_migratedNames.clear();
    return ok;
}

// Copies the airfields from Airfield2 into the rebuilt table and adds the country of each. It
// stops at the first row that cannot be written.
bool CQuillavenDoc::MigrateAirfieldCountries()
{
    CCountrys countrys;
    countrys.Fill();
    CKxDbCommand query(&m_connection, "SELECT Id,IcaoCode,Name,LatDegree,LatMinute,LatDecimal,LonDegree,LonMinute,"
                                      "LonDecimal,Comment FROM Airfield2 ORDER BY Id");
    CKxDbRecordset* rs = query.ExecuteWithResult();
    CKxDbCommand write(&m_connection);
    bool ok = true;
    for (; ok && rs->HasRecord(); rs->MoveNext())
    {
        long id = 0;
        CString icao, name, comment;
        // In the order of the columns: degree, minute and decimal of the latitude, then the same
        // of the longitude. The loop below reads them from the columns 3 to 8.
        int position[6] = {};
        rs->FillValueLong(0, id, 0);
        rs->FillValueString(1, icao);
        rs->FillValueString(2, name);
        for (int i = 0; i < 6; ++i)
            rs->FillValueInt(3 + i, position[i], 0);
        rs->FillValueString(9, comment);
        const CCountry* country = countrys.FindByIcao(icao);
        // An airfield whose code leads to no country gets Germany, because Country may not be
        // null.
        const CString code = country ? country->GetCode() : CString("DE");
        // Writes the id explicitly although the table could number itself; the flights refer to
        // these ids. The code is formatted with true and the other texts with false.
        ok = write.ExecuteSql(wxString::Format(
            "INSERT INTO Airfield (Id,Name,IcaoCode,Country,LatDegree,LatMinute,LatDecimal,LonDegree,LonMinute,"
            "LonDecimal,Comment) VALUES(%ld,%s,%s,%s,%d,%d,%d,%d,%d,%d,%s)",
            id, CKxDbHelper::FormatString(name, false), CKxDbHelper::FormatString(icao, true),
            CKxDbHelper::FormatString(code, false), position[0], position[1], position[2], position[3], position[4],
            position[5], CKxDbHelper::FormatString(comment, false)));
    }
    return ok;
}

// Brings the open file from version to lastVersion or leaves it as it was. First a copy of the
// file is secured, then all steps run in one transaction, the foreign keys are checked and the
// result is committed. Configuration changes follow only after the commit.
bool CQuillavenDoc::UpgradeDatabase(int version, int lastVersion)
{
    // A request beyond the newest known version is cut down to it. A file that is already there or
    // newer counts as done, without a backup.
    lastVersion = std::min(lastVersion, static_cast<int>(SchemaVersion));
    if (version >= lastVersion)
        return true;
    KxDbConnectionRef open = m_connection.GetConnection();
    if (!open)
        return false;
    // The upgrade starts only with a copy of the file as it was.
    const CString path = open->Path();
    // Gives up the reference before the connection is closed for the copy, since a held reference
    // could keep the file in use.
    open.reset();
    CString backupPath, databasePath;
    // A backup recorded for this very path and still on disk is taken as the copy, and no second
    // one is made.
    if (!ReadBackupRecord(backupPath, databasePath) || databasePath != path || !wxFileExists(backupPath))
    {
        backupPath = BackupPathOf(path);
        CString error;
        // Stopped before the connection closes, so that it does not read the file while the copy
        // is made.
        QvLogTotalsReader::Stop();
        m_connection.Close();
        const bool copied = KxDbCopyClosedFile(path, backupPath, error);
        CString openError;
        // Opened again even when the copy failed, so the document is not left without a
        // connection.
        const bool reopened = m_connection.Open(ConnectionStringOf(path), openError);
        if (!copied || !reopened)
        {
            KxMessageBox((copied ? openError : error), MB_OK | MB_ICONERROR, 0, CTranslator::GetText(5584));
            return false;
        }
        if (g_pConfig)
        {
            // Recorded and saved before the first step, so the record is on disk even if the
            // program ends during the upgrade.
            g_pConfig->SetString("General", "BackupFile", backupPath);
            g_pConfig->SetString("General", "BackupDatabase", path);
            g_pConfig->Save();
        }
    }

    // Fetched again, because the connection may have been closed and opened since the first
    // reference.
    KxDbConnectionRef session = m_connection.GetConnection();
    // Table rebuilds need the keys unchecked; the keys are checked as a
    // whole before the commit.
    if (!session || !session->RunNative("PRAGMA foreign_keys=OFF") || !session->RunNative("BEGIN IMMEDIATE"))
    {
        if (session)
            session->RunNative("PRAGMA foreign_keys=ON");
        return false;
    }

    Steps s(*this);
    // From version 33 to 36 the steps 34, 35 and 36 run. Each one is recorded in Versions right
    // after its statements and within the same transaction, so number and tables cannot drift
    // apart.
    for (int step = version + 1; s.ok && step <= lastVersion; ++step)
    {
        // Versions below the first have no step of their own.
        if (step >= 1)
            kUpgradeSteps[step - 1](s);
        if (s.ok)
            s.Run([this, step] { return WriteSchemaVersion(&m_connection, step); });
    }

    // The keys hold for the whole file before it is committed.
    if (s.ok)
    {
        CKxDbCommand check(&m_connection, "PRAGMA foreign_key_check");
        try
        {
            if (check.ExecuteWithResult()->HasRecord())
            {
                KxMessageBox(QvChosenText(IDS_DOC_DATA_VIOLATES_RELATION), MB_OK | MB_ICONERROR, 0,
                             CTranslator::GetText(5584));
                s.ok = false;
            }
        }
        catch (...)
        {
            s.ok = false;
        }
    }
    // A commit can fail too, for example on a full disk; it then counts like a failed step and is
    // rolled back.
    const bool committed = s.ok && session->RunNative("COMMIT");
    if (!committed)
        session->RunNative("ROLLBACK");
    session->RunNative("PRAGMA foreign_keys=ON");
    if (committed)
    {
        // In the order of the steps that added them, and saved once for all.
        for (const auto& action : s.afterCommit)
            action();
        if (g_pConfig && !s.afterCommit.empty())
            g_pConfig->Save();
    }
    return committed;
}
