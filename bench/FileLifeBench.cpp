// The logbook file's life on 20,000 flights: opening with a backup copy,
// the upgrade from version 0 and from version 27 (beside a plain file copy
// and one rebuild of the flight table), and the XML export in full and of
// 100 changed flights.
#include "model/QuillavenDoc.h"
#include "app/XmlExport.h"
#include "bench/Bench.h"
#include "core/db/KxDbFiles.h"
#include "core/base/KxProgress.h"
#include "model/AppAccess.h"
#include "platform/Seams.h"
#include "ui/KxProgressDlg.h"

#include <cstdio>
#include <random>

namespace {
// The data formulas below spread this number evenly over eight years, 2,500 flights to each.
constexpr int kFlights = 20000;

// The oldest schema the upgrade starts from.
const char* const kVersion0[] = {
    "CREATE TABLE Versions(Id AUTOINCREMENT PRIMARY KEY NOT NULL,Version INTEGER NOT NULL,ValidFrom DATETIME NOT NULL)",
    "CREATE TABLE Settings(Id AUTOINCREMENT PRIMARY KEY NOT NULL,HasTakeOffAndLandingTime BYTE NOT NULL,"
    "HasBlockTime BYTE NOT NULL,HobbsInputType BYTE NOT NULL,IsCostActive BYTE NOT NULL,FlightTimeInputType BYTE NOT "
    "NULL,Name TEXT(30),LicenceType BYTE NOT NULL,LicenceNumber TEXT(10),BlockTimeOffset BYTE NOT NULL,"
    "NextMedical DATETIME,NotifyNextMedial BYTE,NotifyDaysBeforeNextMedical BYTE)",
    "CREATE TABLE Airfield(Id AUTOINCREMENT PRIMARY KEY NOT NULL,Name TEXT(50) UNIQUE,IcaoCode TEXT(4) UNIQUE,"
    "LatDegree INTEGER,LatMinute INTEGER,LatDecimal INTEGER,LonDegree INTEGER,LonMinute INTEGER,LonDecimal INTEGER,"
    "Comment TEXT(255))",
    "CREATE TABLE Type(Id AUTOINCREMENT PRIMARY KEY NOT NULL,Name TEXT(20) UNIQUE NOT NULL,Category BYTE NOT NULL,"
    "Class BYTE NOT NULL,Engine BYTE NOT NULL,Weight BYTE NOT NULL,Operation BYTE NOT NULL)",
    "CREATE TABLE Aircraft(Id AUTOINCREMENT PRIMARY KEY NOT NULL,TailNumber TEXT(8) UNIQUE NOT NULL,TypeId INTEGER NOT "
    "NULL,CostInputType BYTE NOT NULL,CostPerHour INTEGER NOT NULL,CostPerFlight INTEGER NOT NULL)",
    "CREATE TABLE Log(Id AUTOINCREMENT PRIMARY KEY NOT NULL,Flags BYTE NOT NULL,AircraftId INTEGER NOT NULL,"
    "Pilot TEXT(100),CoPilot TEXT(255),FlightAs BYTE NOT NULL,IsPilotFlying BYTE NOT NULL,AirfieldFromId INTEGER NOT "
    "NULL,AirfieldToId INTEGER NOT NULL,TakeOffTime DATETIME NOT NULL,FlightDuration INTEGER,FlightTime INTEGER,"
    "OffBlockTime DATETIME NOT NULL,BlockDuration INTEGER,Landings BYTE NOT NULL,IsOver100km BYTE NOT NULL,"
    "FlightTimeIfr INTEGER,FlightTimeNight INTEGER,LandingsNight BYTE NOT NULL,Comment TEXT(255))",
    "INSERT INTO Settings(HasTakeOffAndLandingTime,HasBlockTime,HobbsInputType,IsCostActive,FlightTimeInputType,Name,"
    "LicenceType,LicenceNumber,BlockTimeOffset) VALUES(1,1,0,1,0,'Pilot',1,'D-123',5)",
};

// Takes seconds and prints milliseconds, so 0.4321 appears as 432.1 ms. The target is only printed
// beside the figure, not compared with it.
void Report(const char* what, double seconds, const char* target = nullptr)
{
    std::printf("  %-58s %8.1f ms%s%s\n", what, seconds * 1000.0, target ? "   target " : "", target ? target : "");
}

// Builds a logbook in the old schema and fills it with 300 airfields, 10 types, 50 aircraft and
// the flights. The Versions table stays empty, so the starting version has to be passed to
// Upgrade. The connection ends with the function, leaving a file that can be copied.
bool MakeVersion0(const wxString& path)
{
    wxString error;
    if (!KxDbCreateFile(path, error))
        return false;
    CKxDbConnection connection;
    CString openError;
    if (!connection.Open(CQuillavenDoc::ConnectionStringOf(path), openError))
        return false;
    // Puts the schema and all rows into one transaction; otherwise each of the more than 20,000
    // statements would commit on its own.
    CKxDbSavepoint savepoint(&connection);
    CKxDbCommand cmd(&connection);
    for (const char* sql : kVersion0)
        if (!cmd.ExecuteSql(sql))
            return false;
    // The fixed seed makes repeated runs of one build work on the same data, so their times can be
    // compared.
    std::mt19937 random(20240601);
    // Gives 0 to n - 1; the callers add 1 where they need an id, as in 1 + pick(300) for an
    // airfield.
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Name and IcaoCode are UNIQUE, so both are made from i. 'E%03d' fills the four characters of
    // IcaoCode exactly.
    for (int i = 0; i < 300; ++i)
        cmd.ExecuteSql(wxString::Format("INSERT INTO Airfield(Name,IcaoCode,LatDegree,LatMinute,LatDecimal,LonDegree,"
                                        "LonMinute,LonDecimal,Comment) VALUES('Airfield %04d','E%03d',%d,%d,%d,%d,%d,"
                                        "%d,'')",
                                        i, i, 45 + pick(10), pick(60), pick(1000), 5 + pick(12), pick(60), pick(1000)));
    for (int i = 0; i < 10; ++i)
        cmd.ExecuteSql(wxString::Format("INSERT INTO Type(Name,Category,Class,Engine,Weight,Operation) "
                                        "VALUES('Type %02d',%d,0,0,0,0)",
                                        i, i < 2 ? 5 : 0));
    for (int i = 0; i < 50; ++i)
        cmd.ExecuteSql(
            wxString::Format("INSERT INTO Aircraft(TailNumber,TypeId,CostInputType,CostPerHour,CostPerFlight) "
                             "VALUES('D-E%03d',%d,0,15000,0)",
                             i, 1 + i % 10));
    for (int i = 0; i < kFlights; ++i)
    {
        // The year and the day within it both follow from i: flight 3,000 falls in 2001, with 438
        // % 365 = 73 days added to 1 January, which is 15 March. The hour lies between 8 and 17.
        const COleDateTime takeOff = COleDateTime(2000 + i * 8 / kFlights, 1, 1, 8, 0, 0) +
                                     COleDateTimeSpan((i * 365 * 8 / kFlights) % 365, pick(10), pick(60), 0);
        // Gives the migrations varied text: about a third name a person, and about a fifth add two
        // guests after semicolons. The two draws are independent, so a text can be empty or begin
        // with a semicolon, such as ";Guest 012;Guest 250".
        CString coPilot;
        if (pick(3) == 0)
            coPilot = wxString::Format("Person %03d", pick(300));
        if (pick(5) == 0)
            coPilot += wxString::Format(";Guest %03d;Guest %03d", pick(300), pick(300));
        const int minutes = 20 + pick(200);
        cmd.ExecuteSql(wxString::Format(
            "INSERT INTO Log(Flags,AircraftId,Pilot,CoPilot,FlightAs,IsPilotFlying,AirfieldFromId,AirfieldToId,"
            "TakeOffTime,FlightDuration,FlightTime,OffBlockTime,BlockDuration,Landings,IsOver100km,FlightTimeIfr,"
            "FlightTimeNight,LandingsNight,Comment) VALUES(0,%d,'Pilot %02d',%s,%d,1,%d,%d,%s,%d,%d,%s,%d,1,0,0,0,0,"
            "'Rundflug')",
            1 + pick(50), pick(20), CKxDbHelper::FormatString(coPilot, true), pick(2), 1 + pick(300), 1 + pick(300),
            CKxDbHelper::Format(takeOff, false), minutes, minutes, CKxDbHelper::Format(takeOff, false), minutes + 15));
    }
    return savepoint.Release();
}

// Opens the file and upgrades it from the version it has up to lastVersion.
double Upgrade(CQuillavenDoc& doc, const wxString& path, int from, int lastVersion)
{
    // The version to start from is the caller's word and is not read from the file. The document's
    // own connection is opened and closed around the upgrade, and neither step is in the measured
    // time.
    CString error;
    doc.GetConnection()->Open(CQuillavenDoc::ConnectionStringOf(path), error);
    QvTimer timer;
    const bool ok = doc.UpgradeDatabase(from, lastVersion);
    const double seconds = timer.Seconds();
    doc.GetConnection()->Close();
    if (!ok)
        std::printf("  upgrade from %d FAILED\n", from);
    return seconds;
}

bool Export(bool changedOnly, const wxString& path)
{
    // The task is called directly on this thread; the progress object serves to hand it the
    // parameters. It holds a pointer to params, which therefore has to be declared first and
    // outlive it.
    XmlExportParams params;
    params.Path = path;
    params.ChangedOnly = changedOnly;
    CKxProgressDlg progress(ExportXmlTask, &params, "Export", false);
    return ExportXmlTask(&progress);
}
} // namespace

QV_BENCH(filelife)
{
    // Lets the bench run unattended: yes/no questions get a yes, other messages are printed and
    // confirmed. The mask strips icon and default-button bits, so MB_YESNO with a question icon is
    // still recognized.
    KxSetMessageBoxHandler([](const wxString& text, const wxString&, long style, unsigned) {
        if ((style & MB_TYPEMASK) == MB_YESNO)
            return IDYES;
        std::printf("  message: %s\n", static_cast<const char*>(text.utf8_str()));
        return IDOK;
    });
    const wxString folder = wxString::FromUTF8(workFolder);
    const wxString v0 = folder + "/Version0.mdb";
    if (!MakeVersion0(v0))
    {
        std::printf("  the version-0 logbook could not be made\n");
        return;
    }
    CQuillavenDoc doc;
    // Makes this document the one that code going through QvApp finds. As doc is a local variable,
    // the pointer is cleared again at the end.
    QvApp::SetDocument(&doc);
    wxString error;

    const wxString v27 = folder + "/Version27.mdb";
    // Copied while the first file is still at version 0, because that file is upgraded itself
    // further down. The upgrade to 27 that follows is preparation and its time is dropped.
    KxDbCopyClosedFile(v0, v27, error);
    Upgrade(doc, v27, 0, 27);

    const wxString copy = folder + "/Copy.mdb";
    QvTimer copyTimer;
    KxDbCopyClosedFile(v27, copy, error);
    Report("plain copy of the version-27 file", copyTimer.Seconds());
    {
        // Works on the copy so that the version-27 file stays as it is for the upgrade measured
        // next. The rebuild time is a yardstick for that upgrade.
        CKxDbConnection connection;
        CString openError;
        connection.Open(CQuillavenDoc::ConnectionStringOf(copy), openError);
        QvTimer rebuild;
        CKxDbCommand::ExecuteDirect(&connection, "ALTER TABLE Log ALTER COLUMN Comment TEXT(255) NOT NULL");
        Report("one rebuild of Log (20,000 rows)", rebuild.Seconds());
    }
    Report("upgrade from version 27 (steps 28-36)", Upgrade(doc, v27, 27, 36), "< 2000 ms");
    Report("upgrade from version 0 (all steps and migrations)", Upgrade(doc, v0, 0, 36), "< 5000 ms");

    QvTimer open;
    // Uses the file that the line above brought to version 36, and leaves it open for both
    // exports.
    const bool opened = doc.OpenDatabase(v0, true);
    Report("OpenDatabase with backup copy", open.Seconds(), "< 500 ms");
    if (!opened)
        return;
    QvTimer full;
    const bool exported = Export(false, folder + "/Full.xml");
    Report(exported ? "ExportXmlTask, full export" : "ExportXmlTask, full export FAILED", full.Seconds(), "< 1000 ms");
    // Marks the flights for the second export only after the full one has run, and outside both
    // timers.
    CKxDbCommand::ExecuteDirect(doc.GetConnection(), "UPDATE Log SET IsChanged=1 WHERE Id<=100");
    QvTimer changed;
    const bool changedExported = Export(true, folder + "/Changed.xml");
    Report(changedExported ? "ExportXmlTask, 100 changed flights" : "ExportXmlTask, changed FAILED", changed.Seconds(),
           "< 200 ms");
    // Closed while the document is still registered; after that the pointer and the message
    // handler are taken back.
    doc.CloseDatabase(false);
    QvApp::SetDocument(nullptr);
    KxSetMessageBoxHandler(nullptr);
}
