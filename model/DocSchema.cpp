/*
 * Creates new logbook files and tells which schema version an existing file holds. The statements
 * of the current schema stand in one ordered list; CreateDatabase runs it on a temporary file
 * beside the target and puts that file in place once the whole list has succeeded, so a failure
 * before that leaves the target path alone. While the list runs, the locale is held to German or
 * English. For an existing file, the probe opens it untouched and asks its table Versions for the
 * highest number, which ReadSchemaVersion turns into yes or no. The upgrade shares the version
 * writer, the connection string and the index list.
 */
#include "model/QuillavenDoc.h"

#include "core/db/KxDbFiles.h"
#include "core/db/KxDbOpen.h"
#include "model/DocProbe.h"
#include "platform/ProgramFolder.h"
#include "platform/Seams.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The schema at version 36, table by table in the order of creation. Jet SQL:
// the database layer translates the types for SQLite.
// Versions
const char* const kCreateVersions =
    "CREATE TABLE Versions(Id AUTOINCREMENT PRIMARY KEY NOT NULL,Version INTEGER NOT NULL,"
    "ValidFrom DATETIME NOT NULL)";
// Settings
const char* const kCreateSettings =
    "CREATE TABLE Settings(Id AUTOINCREMENT PRIMARY KEY NOT NULL,UUId TEXT(36) WITH COMPRESSION NOT NULL,"
    "ForeignUUId TEXT(36) WITH COMPRESSION,LastSync DATETIME,LogType BYTE NOT NULL,"
    "PresetDate BYTE NOT NULL,PresetNote BYTE NOT NULL,HasTakeOffAndLandingTime BYTE NOT NULL,"
    "HasBlockTime BYTE NOT NULL,PresetType BYTE NOT NULL,TimeOffsetStart BYTE NOT NULL,"
    "TimeOffsetLanding BYTE NOT NULL,HobbsInputType BYTE NOT NULL,IsStudentSoloPIC BYTE NOT NULL,"
    "IsSimulatorFlightTime BYTE NOT NULL,IsCostActive BYTE NOT NULL,QuillavenViewSumType BYTE NOT NULL,"
    "FlightNoType BYTE NOT NULL,IsFlightTimerActive BYTE NOT NULL,IsOskarActive BYTE NOT NULL,"
    "IsGpsLoggerActive BYTE NOT NULL,IsGpsDataActive BYTE NOT NULL,ActiveModules INTEGER NOT NULL,"
    "LogLayoutType BYTE NOT NULL,LogUserLayout MEMO WITH COMPRESSION,AircraftLogLayoutType BYTE NOT NULL,"
    "AircraftLogUserLayout MEMO WITH COMPRESSION,CurrencySymbol TEXT(3) NOT NULL,"
    "FlightTimeInputType BYTE NOT NULL,ShowAirfieldsAs BYTE NOT NULL,CoordinateFormat BYTE NOT NULL,"
    "PersonSeparator TEXT(1) NOT NULL,Name TEXT(30) WITH COMPRESSION,LicenceType BYTE NOT NULL,"
    "LicenceNumber TEXT(20) WITH COMPRESSION,HasRatingNight BYTE NOT NULL,HasRatingIfr BYTE NOT NULL,"
    "HasRatingGlider BYTE NOT NULL,HasRatingAirtow BYTE NOT NULL,OffsetFlightNumber INTEGER NOT NULL,"
    "OffsetWinchLaunchs INTEGER NOT NULL,OffsetAerotows INTEGER NOT NULL,"
    "OffsetSelfLaunchs INTEGER NOT NULL,OffsetBlockTime INTEGER NOT NULL,"
    "OffsetFlightTime INTEGER NOT NULL,OffsetFlightTimeIfr INTEGER NOT NULL,"
    "OffsetFlightTimeIfrAct INTEGER NOT NULL,OffsetFlightTimeIfrSim INTEGER NOT NULL,"
    "OffsetFlightTimeNight INTEGER NOT NULL,OffsetLandings INTEGER NOT NULL,"
    "OffsetLandingsNight INTEGER NOT NULL,OffsetSingleEngineLand INTEGER NOT NULL,"
    "OffsetMultiEngineLand INTEGER NOT NULL,OffsetSingleEngineSea INTEGER NOT NULL,"
    "OffsetMultiEngineSea INTEGER NOT NULL,OffsetUltralight INTEGER NOT NULL,"
    "OffsetMotorGlider INTEGER NOT NULL,OffsetGlider INTEGER NOT NULL,OffsetJet INTEGER NOT NULL,"
    "OffsetSimulator INTEGER NOT NULL,OffsetCrossCountry INTEGER NOT NULL,OffsetDualRcv INTEGER NOT NULL,"
    "OffsetSolo INTEGER NOT NULL,OffsetPIC INTEGER NOT NULL,OffsetSIC INTEGER NOT NULL,"
    "OffsetInstructor INTEGER NOT NULL,OffsetDual INTEGER NOT NULL)";
// Airfield
const char* const kCreateAirfield =
    "CREATE TABLE Airfield(Id AUTOINCREMENT PRIMARY KEY NOT NULL,"
    "Name TEXT(50) WITH COMPRESSION UNIQUE NOT NULL,IsChanged BYTE NOT NULL,IsActive BYTE NOT NULL,"
    "IcaoCode TEXT(4) WITH COMPRESSION UNIQUE,IataCode TEXT(3) WITH COMPRESSION UNIQUE,"
    "Country TEXT(2) NOT NULL,Latitude DOUBLE,Longitude DOUBLE,Comment MEMO WITH COMPRESSION)";
// Type
const char* const kCreateType =
    "CREATE TABLE Type(Id AUTOINCREMENT PRIMARY KEY NOT NULL,"
    "Name TEXT(20) WITH COMPRESSION UNIQUE NOT NULL,IsChanged BYTE NOT NULL,IsActive BYTE NOT NULL,"
    "Category BYTE NOT NULL,Class BYTE NOT NULL,Engine BYTE NOT NULL,Weight BYTE NOT NULL,"
    "Crew BYTE NOT NULL,Operation BYTE NOT NULL,Comment MEMO WITH COMPRESSION)";
// Aircraft
const char* const kCreateAircraft =
    "CREATE TABLE Aircraft(Id AUTOINCREMENT PRIMARY KEY NOT NULL,"
    "TailNumber TEXT(8) WITH COMPRESSION UNIQUE NOT NULL,IsChanged BYTE NOT NULL,LastSync DATETIME,"
    "IsActive BYTE NOT NULL,TypeId INTEGER NOT NULL,CostInputType BYTE NOT NULL,"
    "CostPerHour INTEGER NOT NULL,CostPerFlight INTEGER NOT NULL,DiscountFrom INTEGER,"
    "DiscountCostPerHour INTEGER,DiscountGroup TEXT(20) WITH COMPRESSION,HasLog BYTE NOT NULL,"
    "FlightTimeInputType BYTE,Imei TEXT(15) WITH COMPRESSION,AutoLogDate DATETIME,"
    "OffsetFlightNumber INTEGER,OffsetFlightTime INTEGER,OffsetLandings INTEGER,"
    "Comment MEMO WITH COMPRESSION,CONSTRAINT FKAircraftTypeId FOREIGN KEY(TypeId) REFERENCES Type(Id))";
// Person
const char* const kCreatePerson =
    "CREATE TABLE Person(Id AUTOINCREMENT PRIMARY KEY NOT NULL,"
    "Name TEXT(100) WITH COMPRESSION UNIQUE NOT NULL,IsChanged BYTE NOT NULL,IsActive BYTE NOT NULL,"
    "Flags BYTE NOT NULL,Comment MEMO WITH COMPRESSION)";
// Cost
const char* const kCreateCost =
    "CREATE TABLE Cost(Id AUTOINCREMENT PRIMARY KEY NOT NULL,ForeignId INTEGER,IsChanged BYTE NOT NULL,"
    "CostType BYTE NOT NULL,CostDate DATETIME NOT NULL,CostValue INTEGER NOT NULL,"
    "Comment MEMO WITH COMPRESSION)";
// CostPerson
const char* const kCreateCostPerson =
    "CREATE TABLE CostPerson(CostId INTEGER NOT NULL,Pos BYTE NOT NULL,PersonId INTEGER NOT NULL,"
    "CONSTRAINT FKCostPersonCostId FOREIGN KEY(CostId) REFERENCES Cost(Id) ON DELETE CASCADE,"
    "CONSTRAINT FKCostPersonPersonId FOREIGN KEY(PersonId) REFERENCES Person(Id))";
// Log
const char* const kCreateLog =
    "CREATE TABLE Log(Id AUTOINCREMENT PRIMARY KEY NOT NULL,ForeignId INTEGER,IsChanged BYTE NOT NULL,"
    "Flags BYTE NOT NULL,AircraftId INTEGER NOT NULL,PilotId INTEGER NOT NULL,CoPilotId INTEGER,"
    "PaxCount BYTE NOT NULL,FlightAs BYTE NOT NULL,IsPilotFlying BYTE NOT NULL,AirfieldFromId INTEGER,"
    "AirfieldToId INTEGER,Distance INTEGER NOT NULL,TakeOffTime DATETIME NOT NULL,"
    "FlightDuration INTEGER NOT NULL,FlightTime INTEGER NOT NULL,OffBlockTime DATETIME NOT NULL,"
    "BlockDuration INTEGER NOT NULL,Landings BYTE NOT NULL,TakeOffType BYTE NOT NULL,"
    "IsOver100km BYTE NOT NULL,FlightTimeIfr INTEGER NOT NULL,FlightTimeIfrAct INTEGER NOT NULL,"
    "FlightTimeIfrSim INTEGER NOT NULL,FlightTimeNight INTEGER NOT NULL,LandingsNight BYTE NOT NULL,"
    "HobbsFrom INTEGER,HobbsTo INTEGER,CostInputType BYTE NOT NULL,CostPerHour INTEGER,"
    "CostPerFlight INTEGER,DiscountFrom INTEGER,DiscountCostPerHour INTEGER,CostId INTEGER,"
    "ApproachesIls BYTE NOT NULL,ApproachesLoc BYTE NOT NULL,ApproachesVor BYTE NOT NULL,"
    "ApproachesNdb BYTE NOT NULL,ApproachesGps BYTE NOT NULL,ApproachesPar BYTE NOT NULL,"
    "OldApproach TEXT(50) WITH COMPRESSION,OldRunway TEXT(5) WITH COMPRESSION,Pax INTEGER,"
    "AirtowType BYTE NOT NULL,AltitudesCount INTEGER,GpsDataCount INTEGER,Comment MEMO WITH COMPRESSION,"
    "CONSTRAINT FKLogAircraftId FOREIGN KEY(AircraftId) REFERENCES Aircraft(Id),"
    "CONSTRAINT FKLogPilotId FOREIGN KEY(PilotId) REFERENCES Person(Id),"
    "CONSTRAINT FKLogCoPilotId FOREIGN KEY(CoPilotId) REFERENCES Person(Id),"
    "CONSTRAINT FKLogAirfieldFromId FOREIGN KEY(AirfieldFromId) REFERENCES Airfield(Id),"
    "CONSTRAINT FKLogAirfieldToId FOREIGN KEY(AirfieldToId) REFERENCES Airfield(Id),"
    "CONSTRAINT FKLogCostId FOREIGN KEY(CostId) REFERENCES Cost(Id))";
// LogPax
const char* const kCreateLogPax =
    "CREATE TABLE LogPax(LogId INTEGER NOT NULL,Pos BYTE NOT NULL,PersonId INTEGER NOT NULL,"
    "CONSTRAINT FKLogPaxLogId FOREIGN KEY(LogId) REFERENCES Log(Id) ON DELETE CASCADE,"
    "CONSTRAINT FKLogPaxPersonId FOREIGN KEY(PersonId) REFERENCES Person(Id))";
// LogAltitudes
const char* const kCreateLogAltitudes =
    "CREATE TABLE LogAltitudes(LogId INTEGER NOT NULL,Pos INTEGER NOT NULL,Altitude INTEGER,"
    "CONSTRAINT FKLogAltitudesLogId FOREIGN KEY(LogId) REFERENCES Log(Id) ON DELETE CASCADE)";
// LogGpsData
const char* const kCreateLogGpsData =
    "CREATE TABLE LogGpsData(LogId INTEGER NOT NULL,Pos INTEGER NOT NULL,PosTime DATETIME NOT NULL,"
    "Latitude DOUBLE NOT NULL,Longitude DOUBLE NOT NULL,Speed INTEGER,Altitude INTEGER,"
    "CONSTRAINT FKLogGpsDataLogId FOREIGN KEY(LogId) REFERENCES Log(Id) ON DELETE CASCADE)";
// AircraftLog
const char* const kCreateAircraftLog =
    "CREATE TABLE AircraftLog(Id AUTOINCREMENT PRIMARY KEY NOT NULL,ForeignId INTEGER,"
    "IsChanged BYTE NOT NULL,Flags BYTE NOT NULL,LogId INTEGER,AircraftId INTEGER NOT NULL,"
    "PilotId INTEGER,AirfieldFromId INTEGER,AirfieldToId INTEGER,TakeOffTime DATETIME NOT NULL,"
    "FlightTime INTEGER NOT NULL,Landings INTEGER NOT NULL,CrewCount BYTE NOT NULL,"
    "PaxCount BYTE NOT NULL,Comment MEMO WITH COMPRESSION,"
    "CONSTRAINT FKAircraftLogLogId FOREIGN KEY(LogId) REFERENCES Log(Id) ON DELETE CASCADE,"
    "CONSTRAINT FKAircraftLogAircraftId FOREIGN KEY(AircraftId) REFERENCES Aircraft(Id),"
    "CONSTRAINT FKAircraftLogPilotId FOREIGN KEY(PilotId) REFERENCES Person(Id),"
    "CONSTRAINT FKAircraftLogAirfieldFromId FOREIGN KEY(AirfieldFromId) REFERENCES Airfield(Id),"
    "CONSTRAINT FKAircraftLogAirfieldToId FOREIGN KEY(AirfieldToId) REFERENCES Airfield(Id))";
// AirfieldFilter
const char* const kCreateAirfieldFilter =
    "CREATE TABLE AirfieldFilter(Id AUTOINCREMENT PRIMARY KEY NOT NULL,"
    "Name TEXT(100) WITH COMPRESSION UNIQUE NOT NULL,ActiveSelect BYTE NOT NULL,Country TEXT(2))";
// TypeFilter
const char* const kCreateTypeFilter = "CREATE TABLE TypeFilter(Id AUTOINCREMENT PRIMARY KEY NOT NULL,"
                                      "Name TEXT(100) WITH COMPRESSION UNIQUE NOT NULL,ActiveSelect BYTE NOT NULL,"
                                      "Category SMALLINT NOT NULL,Class SMALLINT NOT NULL,Engine SMALLINT NOT NULL,"
                                      "Weight SMALLINT NOT NULL,Operation SMALLINT NOT NULL)";
// AircraftFilter
const char* const kCreateAircraftFilter =
    "CREATE TABLE AircraftFilter(Id AUTOINCREMENT PRIMARY KEY NOT NULL,"
    "Name TEXT(100) WITH COMPRESSION UNIQUE NOT NULL,ActiveSelect BYTE NOT NULL,TypeId INTEGER,"
    "Category SMALLINT NOT NULL,Class SMALLINT NOT NULL,Engine SMALLINT NOT NULL,"
    "Weight SMALLINT NOT NULL,Operation SMALLINT NOT NULL)";
// PersonFilter
const char* const kCreatePersonFilter =
    "CREATE TABLE PersonFilter(Id AUTOINCREMENT PRIMARY KEY NOT NULL,"
    "Name TEXT(100) WITH COMPRESSION UNIQUE NOT NULL,ActiveSelect BYTE NOT NULL,Crew SMALLINT NOT NULL,"
    "Instructor SMALLINT NOT NULL,Student SMALLINT NOT NULL,Passenger SMALLINT NOT NULL,"
    "CabinCrew SMALLINT NOT NULL)";
// CostFilter
const char* const kCreateCostFilter =
    "CREATE TABLE CostFilter(Id AUTOINCREMENT PRIMARY KEY NOT NULL,"
    "Name TEXT(100) WITH COMPRESSION UNIQUE NOT NULL,DateSelect BYTE NOT NULL,DateFrom DATETIME,"
    "DateTo DATETIME,AircraftId INTEGER)";
// LogFilter
const char* const kCreateLogFilter =
    "CREATE TABLE LogFilter(Id AUTOINCREMENT PRIMARY KEY NOT NULL,"
    "Name TEXT(100) WITH COMPRESSION UNIQUE NOT NULL,DateSelect BYTE NOT NULL,DateSelectCount INTEGER,"
    "DateSelectCountUnit BYTE,DateFrom DATETIME,DateTo DATETIME,TypeOfFlight SMALLINT NOT NULL,"
    "FlightAs SMALLINT NOT NULL,PilotFlying SMALLINT NOT NULL,CrewId INTEGER,AircraftId INTEGER,"
    "TypeId INTEGER,Category SMALLINT NOT NULL,Class SMALLINT NOT NULL,Engine SMALLINT NOT NULL,"
    "Weight SMALLINT NOT NULL,Operation SMALLINT NOT NULL,Approaches SMALLINT NOT NULL,"
    "PassengerId INTEGER,PaxFrom SMALLINT NOT NULL,PaxTo SMALLINT NOT NULL,"
    "Comment TEXT(255) WITH COMPRESSION,AirfieldFromId INTEGER,AirfieldToId INTEGER,TakeOffType BYTE)";
// AircraftLogFilter
const char* const kCreateAircraftLogFilter =
    "CREATE TABLE AircraftLogFilter(Id AUTOINCREMENT PRIMARY KEY NOT NULL,"
    "Name TEXT(100) WITH COMPRESSION UNIQUE NOT NULL,DateSelect BYTE NOT NULL,DateFrom DATETIME,"
    "DateTo DATETIME,PilotId INTEGER,Comment TEXT(255) WITH COMPRESSION,AirfieldFromId INTEGER,"
    "AirfieldToId INTEGER)";
// Event
const char* const kCreateEvent =
    "CREATE TABLE Event(Id AUTOINCREMENT PRIMARY KEY NOT NULL,ForeignId INTEGER,IsChanged BYTE NOT NULL,"
    "Event TEXT(100) WITH COMPRESSION UNIQUE NOT NULL,EventDate DATETIME NOT NULL,Notify BYTE NOT NULL,"
    "NotifyDaysBefore BYTE)";
// Comment
const char* const kCreateComment = "CREATE TABLE Comment(Id AUTOINCREMENT PRIMARY KEY NOT NULL,ForeignId INTEGER,"
                                   "IsChanged BYTE NOT NULL,Comment MEMO WITH COMPRESSION)";

// LogId leads the index, so it also finds the altitudes of one flight and returns them in Pos
// order. Being unique, it refuses a second row for the same flight and position.
const char* const kIndexLogAltitudesPos = "CREATE UNIQUE INDEX IXLogAltitudesPos ON LogAltitudes (LogId,Pos)";
// The Jet engine indexes every foreign-key column by itself; SQLite does not.
// The dependent rows that are read and removed with their owner row (the
// passengers and the aircraft-log row of a flight, the persons of a cost)
// get that index here, so that reading one entry does not scan the table.
const char* const kIndexCostPersonCostId = "CREATE INDEX IXCostPersonCostId ON CostPerson (CostId)";
// Deleting a flight cascades into this table, and SQLite then has to find the rows by LogId;
// without the index each deleted flight would cost a scan of all passenger rows.
const char* const kIndexLogPaxLogId = "CREATE INDEX IXLogPaxLogId ON LogPax (LogId)";
// LogId may be null in this table, because an aircraft-log entry can stand without a flight; the
// index serves the entries that belong to one.
const char* const kIndexAircraftLogLogId = "CREATE INDEX IXAircraftLogLogId ON AircraftLog (LogId)";
// The aircraft-log list and its running totals read one aircraft's rows in
// take-off order.
const char* const kIndexAircraftLogAircraft =
    "CREATE INDEX IXAircraftLogAircraftId ON AircraftLog (AircraftId,TakeOffTime)";
// The flight log's own order (off-block, take-off, id): its list, numbering
// and carried totals read every flight in it without sorting the table.
const char* const kIndexLogOffBlock = "CREATE INDEX IXLogOffBlockTime ON Log (OffBlockTime,TakeOffTime)";
// Built like the index on LogAltitudes: the points of one flight are found by LogId and read by
// Pos, and no position occurs twice in a flight. Step 21 of the upgrade creates it under the same
// name, so it is left out of ReadIndexes.
const char* const kIndexLogGpsDataPos = "CREATE UNIQUE INDEX IXLogGpsDataPos ON LogGpsData (LogId,Pos)";
// Step 19 of the upgrade creates the view with the same text, so new and upgraded files both offer
// it. A change to one has to be matched by a further upgrade step for the files that already
// exist.
const char* const kCreateViewLog = "CREATE VIEW V_Log (Id,Comment255) AS SELECT Log.Id,LEFT(Log.Comment,255) FROM Log";

// The statements in their order; a null entry records the schema version.
const char* const kSchemaSteps[] = {
    kCreateVersions,
    nullptr,
    kCreateSettings,
    kCreateAirfield,
    kCreateType,
    kCreateAircraft,
    kCreatePerson,
    kCreateCost,
    kCreateCostPerson,
    kIndexCostPersonCostId,
    kCreateLog,
    kIndexLogOffBlock,
    kCreateLogPax,
    kIndexLogPaxLogId,
    kCreateLogAltitudes,
    kIndexLogAltitudesPos,
    kCreateLogGpsData,
    kIndexLogGpsDataPos,
    kCreateAircraftLog,
    kIndexAircraftLogLogId,
    kIndexAircraftLogAircraft,
    kCreateAirfieldFilter,
    kCreateTypeFilter,
    kCreateAircraftFilter,
    kCreatePersonFilter,
    kCreateCostFilter,
    kCreateLogFilter,
    kCreateAircraftLogFilter,
    kCreateEvent,
    kCreateComment,
    kCreateViewLog,
};
// Catches an entry lost or doubled while editing: 22 tables, 7 indexes, the view and the one null
// entry make 31. The order matters as well: Versions must come before the null entry that writes
// into it, and a table stands after the tables its foreign keys name.
static_assert(sizeof kSchemaSteps / sizeof kSchemaSteps[0] == 31);

// A fixed locale, independent of the user's settings, that SchemaLocale installs for any user
// whose language is neither German nor English.
KxLocale EnglishUnitedStates()
{
    KxLocale l;
    l.shortDate = "M/d/yyyy";
    l.longDate = "dddd, MMMM d, yyyy";
    l.timeFormat = "h:mm:ss tt";
    l.decimalSep = ".";
    l.thousandSep = ",";
    l.currencySymbol = "$";
    l.currencyDigits = 2;
    // 1033 is 0x409, whose low byte 9 is the primary language English; SchemaLocale tests that
    // byte, so with this locale installed it sees English and would not switch again.
    l.lcid = 1033;
    return l;
}

// While the schema is written the locale is German or English: any other
// user locale is replaced by English (United States) and put back after.
class SchemaLocale
{
public:
    // Switches at construction and restores in the destructor, so the object must live exactly as
    // long as the schema is being written.
    SchemaLocale()
    {
        // The low byte of a Windows locale id names the language without its region: 1031 (0x407)
        // and 2055 (0x807) both give 7, German, while 1036 (0x40C) gives 12, French, and is
        // replaced.
        const int primary = KxGetLocale().lcid & 0xFF;
        if (primary != 7 && primary != 9)
        {
            // The old provider has to be fetched before the new one is set, otherwise the
            // destructor would put the replacement back.
            m_saved = KxGetLocaleProvider();
            KxSetLocaleProvider([] { return EnglishUnitedStates(); });
            m_switched = true;
        }
    }
    // Runs on every way out of the scope, an exception included, so the user's locale also returns
    // when a statement fails hard.
    ~SchemaLocale()
    {
        if (m_switched)
            KxSetLocaleProvider(m_saved);
    }
    // A copy would restore the saved provider a second time, possibly while the first object still
    // needs the replacement.
    SchemaLocale(const SchemaLocale&) = delete;
    SchemaLocale& operator=(const SchemaLocale&) = delete;

private:
    // Filled only when the locale was switched; m_switched tells the destructor whether it holds
    // something to put back.
    KxLocaleProvider m_saved;
    bool m_switched = false;
};

// A new empty file with a name of its own beside the target; empty when
// none could be made.
wxString MakeTemporaryBeside(const wxString& folder, const wxString& name)
{
    // A random start keeps two processes that create the same logbook from trying the same
    // sequence of names.
    std::random_device seed;
    std::mt19937 gen(seed());
    // A taken name leads to another random one; after 100 taken names the search gives up and the
    // caller gets an empty string.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        // The leading dot hides the file in normal directory listings while it is being built. For
        // the name "log.db" a candidate looks like ".log.db.new-0012ab34", in the folder of the
        // target.
        const wxString candidate = wxString::Format("%s/.%s.new-%08x", folder, name, static_cast<unsigned>(gen()));
        // O_EXCL together with O_CREAT makes the check and the creation one step: the call fails
        // when the name exists, so a file that belongs to someone else is never opened or
        // overwritten. The mode 0666 is still reduced by the process umask.
        const int fd = ::open(candidate.utf8_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            ::close(fd);
            // The empty file stays on disk to reserve the name; from here on the caller owns it
            // and has to replace or delete it.
            return candidate;
        }
        // Only a taken name is worth another try. A missing folder or a lack of write permission
        // would fail the same way for each further name.
        if (errno != EEXIST)
            break;
    }
    return wxString();
}
} // namespace

// Indexes that step 36 of the upgrade adds to older files. New files get the same ones from
// kSchemaSteps, so an index added here belongs there too, and files already at version 36 would
// need a step of their own.
std::vector<const char*> CQuillavenDoc::ReadIndexes()
{
    // The two unique indexes on LogAltitudes and LogGpsData are absent on purpose of this list:
    // steps 36 and 21 create them next to their tables, and a second CREATE INDEX with the same
    // name would fail.
    return {kIndexCostPersonCostId, kIndexLogPaxLogId, kIndexAircraftLogLogId, kIndexAircraftLogAircraft,
            kIndexLogOffBlock};
}

// Used by the probe and by the upgrade when it opens the file again, so both reach a logbook in
// the same way.
CString CQuillavenDoc::ConnectionStringOf(const CString& path)
{
    // The path is quoted because a semicolon separates the parts of a connection string and may
    // also occur in a file name.
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + KxDbQuoteValue(path) + ";Jet OLEDB:Engine Type=5;";
}

// Adds a row and leaves the older ones, so Versions becomes a history: a new file starts with the
// single row 36, a file upgraded from 34 gains the rows 35 and 36. The probe therefore asks for
// the maximum.
bool CQuillavenDoc::WriteSchemaVersion(CKxDbConnection* connection, int version)
{
    // ValidFrom is the local time at which this file reached the version, not a date that belongs
    // to the version itself.
    const CString sql = wxString::Format("INSERT INTO Versions(Version,ValidFrom) VALUES(%d,%s)", version,
                                         CKxDbHelper::Format(KxNowLocal(), false));
    CKxDbCommand command(connection, sql);
    return command.Execute();
}

// Runs the list until the first failure and opens no transaction, so a failure leaves a half-built
// file; CreateDatabase can accept that because it works on a temporary file and deletes it.
bool CQuillavenDoc::CreateTables(CKxDbConnection* connection)
{
    bool ok = false;
    for (const char* step : kSchemaSteps)
    {
        // The null entry stands right after the table Versions, so the number is recorded before
        // the other tables exist. That is harmless only as long as an unfinished file never
        // reaches its final name.
        if (step)
        {
            CKxDbCommand command(connection, step);
            ok = command.Execute();
        }
        else
            ok = WriteSchemaVersion(connection, SchemaVersion);
        if (!ok)
            break;
    }
    return ok;
}

// Makes a complete logbook at path or returns false. The work goes through a temporary file:
// create it, open it, write the schema, close it, then replace the target; any failure on the way
// ends in the removal of the temporary file.
bool CQuillavenDoc::CreateDatabase(const CString& path)
{
    const wxFileName file(path);
    // A bare file name has no folder part; "." then keeps the temporary file in the current
    // directory, where the target will be.
    wxString folder = file.GetPath();
    if (folder.empty())
        folder = ".";
    if (!wxDirExists(folder))
        ::mkdir(folder.utf8_str(), 0777); // one level; a failure shows in the next step

    // The same folder means the same file system, which a plain rename requires; a file from the
    // system's temporary folder could lie on another one.
    const wxString temp = MakeTemporaryBeside(folder, file.GetFullName());
    if (temp.empty())
        return false;

    // Two ways lead to an empty database: the engine makes one, or the shipped template is copied.
    // If neither works, the opening below is skipped and the function ends with the cleanup.
    wxString fileError;
    bool created = KxDbCreateFile(temp, fileError);
    if (!created)
    {
        // The shipped empty database, when the engine could not make one.
        const wxString templateFile = GetProgramFolder(true) + "Quillaven.dat";
        created = wxFileExists(templateFile) && KxDbCopyClosedFile(templateFile, temp, fileError);
    }

    bool ok = false;
    if (created)
    {
        const CString source = KxDbQuoteValue(temp);
        // Tried in this order until one opens. The first is the string ConnectionStringOf would
        // build; a success with the second or third is reported to the user by name, a success
        // with the first is silent.
        const CString sources[] = {
            "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + source + ";Jet OLEDB:Engine Type=5;",
            "Microsoft.ACE.OLEDB.12.0;Data Source=" + source + ";Jet OLEDB:Engine Type=5;",
            "Microsoft Office 12.0 Access Database Engine OLE DB Provider;Data Source=" + source +
                ";Jet OLEDB:Engine Type=5;",
        };
        CKxDbConnection connection;
        CString errorText;
        bool open = false;
        for (int i = 0; i < 3 && !open; ++i)
        {
            // Each attempt gets the same errorText, so the message shown when all three fail comes
            // from the attempts as a whole and not from a fresh variable per source.
            open = connection.Open(sources[i], errorText);
            if (open && i == 1)
                KxMessageBox("Verbindung erfolgreich:\n\nMicrosoft.ACE.OLEDB.12.0", MB_OK);
            else if (open && i == 2)
                KxMessageBox("Verbindung erfolgreich:\n\nMicrosoft Office 12.0 Access Database Engine OLE DB Provider",
                             MB_OK);
        }
        if (!open && !errorText.empty())
            KxMessageBox(errorText, MB_OK);
        if (open)
        {
            {
                // The inner block ends the locale switch right after the last statement, before
                // the connection is closed and before any later message could appear.
                SchemaLocale locale;
                ok = CreateTables(&connection);
            }
            // Closed before the file is moved, so that the engine has finished with the temporary
            // file when it gets its final name.
            connection.Close();
        }
    }
    // The first and only step that changes the target path. An existing file there is still intact
    // up to this point.
    if (ok)
        ok = KxDbReplaceFile(temp, path, fileError);
    // Covers a failed creation, opening, schema and replacement alike, so no hidden temporary file
    // stays beside the target.
    if (!ok)
        KxDbDeleteFile(temp);
    return ok;
}

// Opens the file by the untouched way and then lets one query decide the kind: a result means
// Logbook, a thrown CString means there is no usable table Versions. errorText matters to the
// caller for Unreadable.
QvFileKind QvProbeLogbookFile(const CString& path, int& version, CString& errorText)
{
    // Set first, so the caller gets 0 and not an old value when the file cannot be opened.
    version = 0;
    CKxDbConnection connection;
    if (!KxDbOpenUntouched(connection, CQuillavenDoc::ConnectionStringOf(path), errorText))
        return QvFileKind::Unreadable;
    QvFileKind kind = QvFileKind::Logbook;
    try
    {
        // The command lives inside the try block and is gone before the connection is closed
        // below.
        CKxDbCommand command(&connection, "SELECT MAX(Version) FROM Versions");
        CKxDbRecordset* result = command.ExecuteWithResult();
        // MAX over an empty table still returns one row, holding null; the last argument turns
        // that null into 0. Such a file remains a Logbook, with version 0.
        if (result->HasRecord())
            result->FillValueInt(0, version, 0);
    }
    catch (const CString&)
    {
        version = 0;
        kind = QvFileKind::NotLogbook;
    }
    connection.Close();
    return kind;
}

// Stricter than the probe: an empty Versions table counts as Logbook there but gives false here,
// because version must be above 0. The caller can tell nothing about the reason from the result.
bool CQuillavenDoc::ReadSchemaVersion(const CString& path, int& version)
{
    CString errorText;
    return QvProbeLogbookFile(path, version, errorText) == QvFileKind::Logbook && version > 0;
}

// For callers that need only the yes or no; the number read is dropped.
bool CQuillavenDoc::ReadSchemaVersion(const CString& path)
{
    int version = 0;
    return ReadSchemaVersion(path, version);
}
