// A generated logbook of eight years (20,000 flights, 1,000 airfields, 50
// aircraft, 300 persons) and the workloads that grow with it: listing a year
// and the whole flight log, numbering every entry, recomputing every
// distance and exporting every table into the exchange file.
// QV_BENCH_LOGBOOK_EXPORT_ONLY takes the export alone (to profile it);
// QV_BENCH_LOGBOOK_KEEP_EXPORT names a file the last export is copied to (to
// compare the files of two builds).
#include "bench/Bench.h"

#include "core/db/KxDb.h"
#include "core/xml/KxXMLFile.h"
#include "model/AppAccess.h"
#include "model/QuillavenDoc.h"
#include "settings/SettingsCommon.h"

#include <wx/filefn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <random>
#include <vector>
#include <string>

namespace {
// Builds a logbook from pseudo-random rows and times the work that grows with it.
// QvBenchGenerateLogbook writes the rows by SQL, and RunLogBench then lists, numbers, measures
// distances and exports, reopening the connection before each list and export run. What it reads
// goes into a printed checksum. AddFlights goes another way: it starts from the master data alone
// and adds flights through the model, at several sizes whose ratios show the growth. Generated
// rows name each other by ids that count on tables numbering from 1.
constexpr int kAirfields = 1000;
constexpr int kAircraft = 50;
constexpr int kPersons = 300;
constexpr int kFlights = 20000;
// With kYears the flights run from 2017 to 2024, and 2024 is the year that the year list selects.
constexpr int kFirstYear = 2017;
constexpr int kYears = 8;

// A failing statement is printed and the caller goes on, so one bad row doesn't end the
// generation.
void Run(CKxDbCommand& cmd, const CString& sql)
{
    if (!cmd.ExecuteSql(sql))
        std::printf("  failed: %s\n", sql.utf8_str().data());
}

} // namespace

// Fills the logbook with plain statements in one store: the workloads
// measure reading and exporting, not this. Without flights only what they
// refer to is written.
void QvBenchGenerateLogbook(CQuillavenDoc& doc, bool flights, int count)
{
    // The fixed seed repeats the same sequence in each run. A pick added or removed anywhere
    // changes the values drawn after it, and with them the logbook that the figures are compared
    // on.
    std::mt19937 random(20240601);
    // Gives 0 to n - 1, so 1 + pick(n) is an id from 1 to n. n must be above 0.
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // One savepoint around the statements spares SQLite a commit for each of them.
    CKxDbSavepoint savepoint(doc.GetConnection());
    CKxDbCommand cmd(doc.GetConnection());

    // This changes the settings in the file. The callers load them afterwards to bring the
    // document's copy up to date.
    Run(cmd, "UPDATE Settings SET ActiveModules=1,IsCostActive=1,FlightNoType=1,OffsetFlightNumber=250");
    for (int i = 0; i < kAirfields; ++i)
    {
        // Most airfields in central Europe with a position; some without.
        const bool position = i % 25 != 0;
        // An i divisible by 25 has no position, 40 of the 1,000. An i divisible by 3 gets a code
        // of three letters, the lowest digit in base 26 first: 27 gives BBA. FromCDouble writes a
        // point in any locale, where a decimal comma would split the value in two within the SQL.
        Run(cmd,
            wxString::Format("INSERT INTO Airfield(Name,IsChanged,IsActive,IcaoCode,IataCode,Country,Latitude,"
                             "Longitude,Comment) VALUES('Airfield %04d',1,1,'E%03d',%s,'DE',%s,%s,NULL)",
                             i, i,
                             i % 3 ? CString("NULL")
                                   : wxString::Format("'%c%c%c'", 'A' + i % 26, 'A' + (i / 26) % 26, 'A' + i / 676),
                             position ? wxString::FromCDouble(45.0 + pick(1000) / 100.0) : CString("NULL"),
                             position ? wxString::FromCDouble(5.0 + pick(1200) / 100.0) : CString("NULL")));
    }
    const int types = 10;
    for (int i = 0; i < types; ++i)
        Run(cmd, wxString::Format("INSERT INTO Type(Name,IsChanged,IsActive,Category,Class,Engine,Weight,Crew,"
                                  "Operation,Comment) VALUES('Type %02d',1,1,%d,0,0,0,0,6,NULL)",
                                  i, i < 2 ? 4 : 0));
    for (int i = 0; i < kAircraft; ++i)
    {
        // These are ids 1 to 5. The flight loop below tests aircraft <= 5 to write the aircraft's
        // own log, so the two limits have to change together.
        const bool log = i < 5;
        Run(cmd, wxString::Format("INSERT INTO Aircraft(TailNumber,IsChanged,IsActive,TypeId,CostInputType,"
                                  "CostPerHour,CostPerFlight,HasLog,FlightTimeInputType,AutoLogDate) "
                                  "VALUES('D-E%03d',1,1,%d,2,15000,0,%d,%s,%s)",
                                  i, 1 + i % types, log ? 1 : 0, log ? CString("0") : CString("NULL"),
                                  log ? CString("#1/1/2017#") : CString("NULL")));
    }
    // Flags run from 0 to 31, so each combination of the five low bits occurs. Flights take pilots
    // from ids 1 to 20 and co-pilots from 21 to 50.
    for (int i = 0; i < kPersons; ++i)
        Run(cmd, wxString::Format("INSERT INTO Person(Name,IsChanged,IsActive,Flags,Comment) "
                                  "VALUES('Person %03d',1,1,%d,NULL)",
                                  i, i % 32));

    for (int i = 0; flights && i < count; ++i)
    {
        // Year and day come from the same fraction of the whole span, so they agree and dates
        // don't go backwards as i grows. Flight 10,000 of 20,000 gives 2017 + 4 = 2021 and day
        // 1,460 % 365 = 0, the first of January. The int product i * 365 * kYears below fits up to
        // about 735,000 flights.
        const int year = kFirstYear + i * kYears / count;
        const int dayOfYear = (i * 365 * kYears / count) % 365;
        const COleDateTime day = COleDateTime(year, 1, 1, 0, 0, 0) + COleDateTimeSpan(dayOfYear, 0, 0, 0);
        const int aircraft = 1 + pick(kAircraft);
        const int pilot = 1 + pick(20);
        const int from = 1 + pick(kAirfields);
        // About one flight in four lands where it took off.
        const int to = pick(4) == 0 ? from : 1 + pick(kAirfields);
        const int minutes = 20 + pick(200);
        const bool times = pick(2) == 0;
        // Between 7:00 and 16:59. It is drawn and stored for flights without times too; there the
        // flags and the off-block value, which is the bare day, differ.
        const COleDateTime takeOff = day + COleDateTimeSpan(0, 7 + pick(10), pick(60), 0);
        const COleDateTime offBlock = times ? takeOff - COleDateTimeSpan(0, 0, 10, 0) : day;
        // The two low bits go with the times. Bit 64, set for about one flight in 50, brings 3 to
        // 12 landings instead of 1 or 2 and keeps the flight out of the aircraft's own log below.
        const int flags = (times ? 3 : 0) | (pick(50) == 0 ? 64 : 0);
        const int landings = flags & 64 ? 3 + pick(10) : 1 + pick(2);
        const bool cost = pick(3) == 0;
        long costId = -1;
        if (cost)
        {
            // 250 a minute is the 15,000 an hour stored with the aircraft and the flight, so 60
            // minutes cost -15000. Airfield names count from 0 and ids from 1, hence the - 1 in
            // the comment.
            Run(cmd, wxString::Format("INSERT INTO Cost(ForeignId,IsChanged,CostType,CostDate,CostValue,Comment) "
                                      "VALUES(NULL,1,4,%s,%d,'Airfield %04d-Airfield %04d')",
                                      CKxDbHelper::Format(day, false), -minutes * 250, from - 1, to - 1));
            // The highest id is that of the cost just inserted, as nothing else writes here.
            // CostPerson and the flight both refer to it.
            CKxDbCommand last(doc.GetConnection(), "SELECT MAX(Id) FROM Cost");
            CKxDbRecordset* rs = last.ExecuteWithResult();
            rs->FillValueLong(0, costId, -1);
            Run(cmd, wxString::Format("INSERT INTO CostPerson(CostId,Pos,PersonId) VALUES(%ld,1,%d)", costId, pilot));
        }
        const int pax = pick(5) == 0 ? 1 + pick(3) : 0;
        // Names, values and arguments match by position alone, so a new column needs its place in
        // all three. The block time is 20 minutes longer than the flight, of which 10 lie before
        // take-off when the times are set.
        Run(cmd,
            wxString::Format(
                "INSERT INTO Log (ForeignId,IsChanged,Flags,AircraftId,PilotId,CoPilotId,PaxCount,FlightAs,"
                "IsPilotFlying,AirfieldFromId,AirfieldToId,Distance,TakeOffTime,FlightDuration,FlightTime,"
                "OffBlockTime,BlockDuration,Landings,TakeOffType,IsOver100km,FlightTimeIfr,FlightTimeIfrAct,"
                "FlightTimeIfrSim,FlightTimeNight,LandingsNight,HobbsFrom,HobbsTo,CostInputType,CostPerHour,"
                "CostPerFlight,DiscountFrom,DiscountCostPerHour,CostId,ApproachesIls,ApproachesLoc,"
                "ApproachesVor,ApproachesNdb,ApproachesGps,ApproachesPar,Pax,AirtowType,AltitudesCount,"
                "GpsDataCount,Comment) VALUES(NULL,1,%d,%d,%d,%s,%d,0,1,%d,%d,0,%s,%d,%d,%s,%d,%d,0,0,0,0,0,%d,"
                "0,NULL,NULL,%d,%s,NULL,NULL,NULL,%s,0,0,0,0,0,0,NULL,0,NULL,NULL,'%s')",
                flags, aircraft, pilot, pick(4) == 0 ? wxString::Format("%d", 21 + pick(30)) : CString("NULL"), pax,
                from, to, CKxDbHelper::Format(takeOff, false), minutes, minutes, CKxDbHelper::Format(offBlock, false),
                minutes + 20, landings, pick(10) == 0 ? 30 : 0, cost ? 2 : 0, cost ? CString("15000") : CString("NULL"),
                cost ? wxString::Format("%ld", costId) : CString("NULL"),
                pick(3) == 0 ? "Schulung" : "Rundflug mit Gaesten"));
        // Holds as long as the Log table was empty at the start and its ids rise by one with each
        // flight.
        const long logId = i + 1;
        // Passengers come from ids 21 to 299, so the pilot isn't among them. The same person may
        // be drawn twice for one flight, in different positions.
        for (int p = 0; p < pax; ++p)
            Run(cmd, wxString::Format("INSERT INTO LogPax(LogId,Pos,PersonId) VALUES(%ld,%d,%d)", logId, p + 1,
                                      21 + pick(kPersons - 21)));
        // The row repeats the flight's values and points back to it by LogId. Without times it
        // carries the bare day in place of the take-off time.
        if (aircraft <= 5 && !(flags & 64))
            Run(cmd, wxString::Format("INSERT INTO AircraftLog(ForeignId,IsChanged,Flags,LogId,AircraftId,PilotId,"
                                      "AirfieldFromId,AirfieldToId,TakeOffTime,FlightTime,Landings,CrewCount,"
                                      "PaxCount,Comment) VALUES(NULL,1,%d,%ld,%d,%d,%d,%d,%s,%d,%d,1,%d,'')",
                                      times ? 1 : 0, logId, aircraft, pilot, from, to,
                                      CKxDbHelper::Format(times ? takeOff : day, false), minutes, landings, pax));
    }
    // Costs that belong to no flight, with types 0 to 3 where a flight's cost has 4. The signs
    // alternate: -1000, then 1001. Days stop at 28, so each month has them.
    for (int i = 0; flights && i < 2000; ++i)
        Run(cmd, wxString::Format(
                     "INSERT INTO Cost(ForeignId,IsChanged,CostType,CostDate,CostValue,Comment) "
                     "VALUES(NULL,1,%d,%s,%d,'Beitrag %d')",
                     i % 4,
                     CKxDbHelper::Format(COleDateTime(kFirstYear + i % kYears, 1 + i % 12, 1 + i % 28, 0, 0, 0), false),
                     (i % 2 ? 1 : -1) * (1000 + i), i));
    savepoint.Release();
}

// Fills an aircraft's own log up to the given number of rows. What is there counts, and when there
// are enough already nothing is added.
void QvBenchGrowAircraftLog(CQuillavenDoc& doc, long aircraftId, int rows)
{
    CKxDbSavepoint savepoint(doc.GetConnection());
    CKxDbCommand cmd(doc.GetConnection());
    CKxDbCommand count(doc.GetConnection(), wxString::Format("SELECT COUNT(*) FROM AircraftLog WHERE AircraftId=%ld",
                                                             aircraftId));
    long have = 0;
    count.ExecuteWithResult()->FillValueLong(0, have, 0);
    std::mt19937 random(20240602);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Starting at the present count also starts the dates there: with 400 of 1,000 rows present,
    // the first new one falls in 2017 + 3 = 2020. With rows at 0 the loop isn't entered, so
    // nothing is divided by 0.
    for (long i = have; i < rows; ++i)
    {
        // The rows of the aircraft's own entry, spread over the years.
        const int year = kFirstYear + static_cast<int>(i * kYears / rows);
        const COleDateTime day = COleDateTime(year, 1, 1, 0, 0, 0) +
                                 COleDateTimeSpan(static_cast<int>((i * 365 * kYears / rows) % 365), 0, 0, 0);
        const bool times = pick(2) == 0;
        const COleDateTime takeOff = times ? day + COleDateTimeSpan(0, 7 + pick(10), pick(60), 0) : day;
        // LogId is NULL because these rows come from no flight, unlike those the generator writes.
        Run(cmd, wxString::Format("INSERT INTO AircraftLog(ForeignId,IsChanged,Flags,LogId,AircraftId,PilotId,"
                                  "AirfieldFromId,AirfieldToId,TakeOffTime,FlightTime,Landings,CrewCount,"
                                  "PaxCount,Comment) VALUES(NULL,1,%d,NULL,%ld,%d,%d,%d,%s,%d,%d,1,%d,'')",
                                  times ? 1 : 0, aircraftId, 1 + pick(20), 1 + pick(kAirfields), 1 + pick(kAirfields),
                                  CKxDbHelper::Format(takeOff, false), 20 + pick(200), 1 + pick(2), pick(3)));
    }
    savepoint.Release();
}

namespace {
void Report(const char* what, double seconds, const char* target = nullptr)
{
    std::printf("  %-58s %8.1f ms%s%s\n", what, seconds * 1000.0, target ? "   target " : "", target ? target : "");
}

constexpr int kRuns = 5;

// The order is that of the sections in the exported file. ExportEveryTable also matches its
// timings to the tables by index, so each call has to give the same order. The document owns the
// tables.
std::vector<CDbDataBase*> Tables(CQuillavenDoc& doc)
{
    return {doc.GetAirfieldData(),    doc.GetTypeData(), doc.GetAircraftData(),
            doc.GetPersonData(),      doc.GetLogData(),  doc.GetNoteData(),
            doc.GetAircraftLogData(), doc.GetCostData(), doc.GetEventData()};
}

// Closes the logbook and opens it again: the figures start from a fresh
// connection, as a pilot opening the logbook does.
bool Reopen(CQuillavenDoc& doc, const CString& path)
{
    // The tables are emptied while the connection is still open, so entries read in one run don't
    // serve the next.
    for (CDbDataBase* table : Tables(doc))
        table->Clear();
    doc.GetConnection()->Close();
    CString error;
    return doc.GetConnection()->Open(CQuillavenDoc::ConnectionStringOf(path), error);
}

// The clock adds up the time of the process's threads, so work on several at once can exceed the
// wall time.
double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Every table into the exchange file as the export task writes it (the
// task's format: characters XML cannot hold checked in every value), each
// run on a freshly opened connection: the medians of the wall time and of
// the process's CPU time, and of each section's wall time.
void ExportEveryTable(CQuillavenDoc& doc, const CString& path, const std::string& workFolder)
{
    std::vector<double> exports, exportsCpu;
    // One list of times for each table, in the order of Tables.
    std::vector<std::vector<double>> sections(Tables(doc).size());
    int total = 0;
    int counter = 0;
    bool ok = true;
    for (int run = 0; run < kRuns; ++run)
    {
        if (!Reopen(doc, path))
            return;
        const std::vector<CDbDataBase*> tables = Tables(doc);
        const double cpu = ProcessCpuSeconds();
        QvTimer timer;
        total = 0;
        // Counting is part of the timed export, since the total is handed to each table's
        // ExportXml.
        for (CDbDataBase* table : tables)
            total += table->CountRows(false);
        CKxXMLFile xml(1, false,
                       CKxXMLFile::FormatCompact | CKxXMLFile::FormatOmitEmpty | CKxXMLFile::FormatXmlCharsOnly);
        xml.Open(wxString::FromUTF8(workFolder) + "/Export.xml");
        // A constant date instead of the current time keeps the moment of the run out of the
        // header, which helps when two kept files are compared.
        xml.StartElementWithFourAttrs("quillaven", "version", "2.0", "uuid", doc.GetSettings()->GetUUId(), "program",
                                      "Quillaven", "date", "2024-06-01T00:00:00Z");
        counter = 0;
        for (size_t i = 0; i < tables.size(); ++i)
        {
            QvTimer section;
            // The counter goes in by pointer and runs on over the tables, so at the end it can be
            // printed beside the total counted before.
            tables[i]->ExportXml(&doc, &xml, nullptr, false, total, &counter);
            sections[i].push_back(section.Seconds());
        }
        // Close stands first so that it runs even after an earlier run has failed. One failure
        // keeps ok false for the rest.
        ok = xml.Close() && ok;
        exports.push_back(timer.Seconds());
        exportsCpu.push_back(ProcessCpuSeconds() - cpu);
    }
    const std::vector<CDbDataBase*> tables = Tables(doc);
    for (size_t i = 0; i < tables.size(); ++i)
        std::printf("    section %-12s %8.1f ms\n", tables[i]->GetXmlElementName().c_str(),
                    QvMedian(sections[i]) * 1000.0);
    std::printf("  export: %d rows counted, %d written, %s\n", total, counter, ok ? "file complete" : "FAILED");
    Report("XML export of every table (open connection)", QvMedian(exports), "< 200 ms");
    Report("  its CPU time (the file's flush to disk not in it)", QvMedian(exportsCpu));
    if (const char* keep = std::getenv("QV_BENCH_LOGBOOK_KEEP_EXPORT"))
        wxCopyFile(wxString::FromUTF8(workFolder) + "/Export.xml", wxString::FromUTF8(keep));
}

// Touches each listed entry through GetAt. After LoadRows the entries are already there; without
// it, this loop loads them one by one, which a later measurement uses.
long SumEntries(CLogData& logs)
{
    long sum = 0;
    for (int row = 0; row < logs.GetCount(); ++row)
    {
        CLog* entry = logs.GetAt(row);
        sum += entry->GetFlightTime() + entry->GetTotalTime() + entry->GetLandings();
    }
    return sum;
}

// Kept apart from SumEntries so that working out the numbers can be timed without the loading.
long NumberEntries(CLogData& logs)
{
    long sum = 0;
    for (int row = 0; row < logs.GetCount(); ++row)
        sum += logs.GetAt(row)->GetNumber();
    return sum;
}
} // namespace

// Creates Logbook.mdb in the work folder and fills it. The document stays the caller's. On success
// it is left as the application's document, and the caller has to take it out again before
// destroying it.
bool QvBenchOpenLogbook(const std::string& workFolder, CQuillavenDoc& doc, int flights)
{
    const CString path = wxString::FromUTF8(workFolder) + "/Logbook.mdb";
    if (!CQuillavenDoc::CreateDatabase(path))
    {
        std::printf("  cannot create the logbook\n");
        return false;
    }
    CString error;
    if (!doc.GetConnection()->Open(CQuillavenDoc::ConnectionStringOf(path), error))
    {
        std::printf("  cannot open the logbook\n");
        return false;
    }
    QvApp::SetDocument(&doc);
    doc.GetSettings()->Save(doc.GetConnection());
    QvBenchGenerateLogbook(doc, true, flights);
    // Comes after the generator, which changes the settings by SQL.
    doc.GetSettings()->Load(doc.GetConnection());
    return true;
}

void RunLogBench(const std::string& workFolder)
{
    const CString path = wxString::FromUTF8(workFolder) + "/Logbook.mdb";
    CString error;
    CQuillavenDoc doc;
    {
        QvTimer timer;
        if (!QvBenchOpenLogbook(workFolder, doc))
            return;
        Report("generate 20,000 flights (plain statements, one store)", timer.Seconds());
    }
    CLogData& logs = *doc.GetLogData();
    std::printf("  medians of %d runs, each on a freshly opened connection\n", kRuns);
    // The variable only has to exist; its value isn't read.
    if (std::getenv("QV_BENCH_LOGBOOK_EXPORT_ONLY"))
    {
        ExportEveryTable(doc, path, workFolder);
        QvApp::SetDocument(nullptr);
        return;
    }
    long check = 0;

    // One year, as the log view opens it.
    std::vector<double> yearIds, yearLoads, yearNumbers;
    for (int run = 0; run < kRuns; ++run)
    {
        if (!Reopen(doc, path))
            return;
        // Three clocks split the work: finding the ids, loading the entries and numbering them.
        // Numbering comes last, so it doesn't pay for the loading.
        QvTimer timer;
        logs.SetYear(2024);
        yearIds.push_back(timer.Seconds());
        QvTimer load;
        // The last row is included, hence the - 1.
        logs.LoadRows(0, logs.GetCount() - 1);
        check += SumEntries(logs);
        yearLoads.push_back(load.Seconds());
        QvTimer numbers;
        check += NumberEntries(logs);
        yearNumbers.push_back(numbers.Seconds());
    }
    std::printf("  year 2024: %d entries\n", logs.GetCount());
    Report("year list: ids", QvMedian(yearIds));
    Report("year list: load every entry (rows in bulk)", QvMedian(yearLoads));
    Report("year list: number every entry", QvMedian(yearNumbers));

    // The whole flight log: open, list and load; then number and sum.
    std::vector<double> opens, numbersAndSums, oneByOne;
    for (int run = 0; run < kRuns; ++run)
    {
        // These are the steps of Reopen written out, because here opening the connection belongs
        // to the measured time.
        for (CDbDataBase* table : Tables(doc))
            table->Clear();
        doc.GetConnection()->Close();
        QvTimer open;
        if (!doc.GetConnection()->Open(CQuillavenDoc::ConnectionStringOf(path), error))
            return;
        logs.Requery();
        logs.LoadRows(0, logs.GetCount() - 1);
        opens.push_back(open.Seconds());
        QvTimer numbers;
        check += NumberEntries(logs) + SumEntries(logs);
        numbersAndSums.push_back(numbers.Seconds());
    }
    std::printf("  whole log: %d entries\n", logs.GetCount());
    Report("open + list + load 20,000 flights (rows in bulk)", QvMedian(opens), "< 300 ms");
    Report("number and sum 20,000 flights", QvMedian(numbersAndSums), "< 100 ms");
    for (int run = 0; run < 3; ++run)
    {
        if (!Reopen(doc, path))
            return;
        logs.Requery();
        // Started after Requery, so listing the ids isn't in this figure, only fetching the
        // entries and summing them.
        QvTimer timer;
        check += SumEntries(logs);
        oneByOne.push_back(timer.Seconds());
    }
    Report("load 20,000 flights one by one (no bulk; median of 3)", QvMedian(oneByOne));

    // Every pick list of the flight-log filter sheet, as it opens.
    {
        QvTimer timer;
        const QvSet::LogFilterLists lists = QvSet::BuildLogFilterLists(&doc);
        const double seconds = timer.Seconds();
        std::printf("  filter lists: %zu aircraft, %zu types, %zu crew, %zu passengers, %zu comment lines\n",
                    lists.aircraft.size(), lists.types.size(), lists.crew.size(), lists.passengers.size(),
                    lists.comments.size());
        Report("flight-log filter sheet: every pick list", seconds, "< 200 ms");
    }
    // Every distance, from scratch.
    {
        // The distances are set to 0 by SQL past the model, so the entries it holds, with their
        // old values, are dropped first.
        logs.Clear();
        CKxDbCommand::ExecuteDirect(doc.GetConnection(), "UPDATE Log SET Distance=0");
        QvTimer timer;
        const bool ok = doc.UpdateLogDistances(-1);
        Report(ok ? "distances of all entries" : "distances of all entries (FAILED)", timer.Seconds());
        QvTimer unchanged;
        // The call before has just stored the distances, so this one shows what computing and
        // comparing cost alone.
        doc.UpdateLogDistances(-1);
        Report("distances of all entries, nothing to write", unchanged.Seconds());
    }
    // Every table into the exchange file, as the export task writes it.
    ExportEveryTable(doc, path, workFolder);
    // Printing the sum gives the reading loops a visible result, and a changed value between two
    // builds shows that they read different data.
    std::printf("  (checksum %ld)\n", check);
    QvApp::SetDocument(nullptr);
}

QV_BENCH(logbook) { RunLogBench(workFolder); }

namespace {
double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// count new flights through the editor's store (AddOrUpdate), one after the
// other in one savepoint, into a logbook that has no flights yet and whose
// list is shown; dates in random order, so most land inside the list. The
// wall time; the CPU time in cpu.
double AddFlights(const std::string& workFolder, int count, double& cpu)
{
    // Set first, so that an early return leaves 0 here as well as in the result.
    cpu = 0;
    // The count is part of the name, as in Entries2000.mdb, so the sizes run one after the other
    // don't meet in one file.
    const CString path = wxString::FromUTF8(workFolder) + wxString::Format("/Entries%d.mdb", count);
    if (!CQuillavenDoc::CreateDatabase(path))
        return 0;
    CQuillavenDoc doc;
    CString error;
    if (!doc.GetConnection()->Open(CQuillavenDoc::ConnectionStringOf(path), error))
        return 0;
    QvApp::SetDocument(&doc);
    doc.GetSettings()->Save(doc.GetConnection());
    // Writes the airfields, types, aircraft and persons that the new flights refer to, but no
    // flights.
    QvBenchGenerateLogbook(doc, false);
    doc.GetSettings()->Load(doc.GetConnection());
    CLogData& logs = *doc.GetLogData();
    // The list is read while still empty, so each added flight has to find its place in it.
    logs.Requery();
    // Seeding with the count gives each size its own sequence, the same in each run.
    std::mt19937 random(count);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // The clocks start after the master data is written, and stop after the savepoint is released.
    const double cpuStart = CpuSeconds();
    QvTimer timer;
    {
        CKxDbSavepoint savepoint(doc.GetConnection());
        for (int i = 0; i < count; ++i)
        {
            const COleDateTime day =
                COleDateTime(kFirstYear + pick(kYears), 1, 1, 0, 0, 0) + COleDateTimeSpan(pick(365), 0, 0, 0);
            const COleDateTime takeOff = day + COleDateTimeSpan(0, 7 + pick(10), pick(60), 0);
            const int minutes = 20 + pick(200);
            const bool cost = pick(3) == 0;
            std::vector<long> pax;
            // About one flight in five gets a single passenger; the others pass an empty list.
            if (pick(5) == 0)
                pax.push_back(21 + pick(kPersons - 21));
            CLog* entry = nullptr;
            bool written = false;
            // The ids are drawn from the ranges the generator filled: aircraft 1 to 50, pilots 1
            // to 20 and airfields 1 to 1,000.
            if (!logs.AddOrUpdate(&entry, &written, false, false, false, true, false, false, false, day,
                                  1 + pick(kAircraft), 1 + pick(20), -1, pax, 0, true, 1 + pick(kAirfields),
                                  1 + pick(kAirfields), takeOff, minutes, minutes, day, 0, 1 + pick(2), 0, false, false,
                                  0, 0, 0, false, 0, 0, 0, 0, cost ? 2 : 0, cost ? 1 + pick(20) : -1, 15000, 0, 0, 0, 0,
                                  0, 0, 0, 0, 0, 0, 0, "Rundflug"))
            {
                std::printf("  AddOrUpdate failed at flight %d\n", i);
                return 0;
            }
        }
        savepoint.Release();
    }
    const double seconds = timer.Seconds();
    cpu = CpuSeconds() - cpuStart;
    // The list started empty, so it has to hold just the added flights. Any other count means that
    // adding and listing disagree.
    if (logs.GetCount() != count)
        std::printf("  the list holds %d entries, not %d\n", logs.GetCount(), count);
    QvApp::SetDocument(nullptr);
    return seconds;
}
} // namespace

// Adds flights at growing sizes and compares the times. The ratio limits are the growth in flights
// plus a fifth: 8 times as many may take 9.6 times as long, 10 times as many 12, and 4 times as
// many 4.8.
QV_BENCH(entries)
{
    double smallCpu = 0;
    double eightTimesCpu = 0;
    const double small = AddFlights(workFolder, 2000, smallCpu);
    const double eightTimes = AddFlights(workFolder, 16000, eightTimesCpu);
    const auto printSmall = [&] {
        std::printf("  %-58s %8.1f ms\n", "2,000 new flights through AddOrUpdate, one savepoint", small * 1000.0);
        std::printf("  %-58s %8.1f ms\n", "16,000 new flights through AddOrUpdate, one savepoint", eightTimes * 1000.0);
    };
    // At 16,000 flights the limit of 0.05 ms for each comes to 800 ms for the whole run.
    const auto printRatios = [&] {
        std::printf("  %-58s %8.3f ms   target <= 0.05 ms\n", "per add, 16,000 flights", eightTimes * 1000.0 / 16000);
        std::printf("  %-58s %8.1f      target <= 9.6 (linear)\n", "time for 16,000 / time for 2,000",
                    eightTimes / small);
        // The same in CPU time, steadier on a shared machine.
        std::printf("  %-58s %8.1f ms\n", "CPU, 2,000 new flights", smallCpu * 1000.0);
        std::printf("  %-58s %8.1f ms\n", "CPU, 16,000 new flights", eightTimesCpu * 1000.0);
        std::printf("  %-58s %8.3f ms   target <= 0.05 ms\n", "CPU per add, 16,000 flights",
                    eightTimesCpu * 1000.0 / 16000);
        std::printf("  %-58s %8.1f      target <= 9.6 (linear)\n", "CPU for 16,000 / CPU for 2,000",
                    eightTimesCpu / smallCpu);
    };
    // QV_BENCH_ENTRIES_QUICK leaves out the two larger logbooks.
    if (std::getenv("QV_BENCH_ENTRIES_QUICK"))
    {
        printSmall();
        printRatios();
        return;
    }
    // The larger pair, 20,000 and 80,000, shows whether the cost of an add still holds steady in a
    // long list.
    double largeCpu = 0;
    double largerCpu = 0;
    const double large = AddFlights(workFolder, kFlights, largeCpu);
    const double larger = AddFlights(workFolder, 4 * kFlights, largerCpu);
    printSmall();
    std::printf("  %-58s %8.1f ms   target < 4000 ms\n", "20,000 new flights through AddOrUpdate, one savepoint",
                large * 1000.0);
    std::printf("  %-58s %8.1f ms\n", "80,000 new flights through AddOrUpdate, one savepoint", larger * 1000.0);
    printRatios();
    std::printf("  %-58s %8.1f      target <= 12 (linear)\n", "time for 20,000 / time for 2,000", large / small);
    std::printf("  %-58s %8.1f      target <= 4.8 (linear)\n", "time for 80,000 / time for 20,000", larger / large);
    std::printf("  %-58s %8.1f      target <= 4.8 (linear)\n", "CPU for 80,000 / CPU for 20,000", largerCpu / largeCpu);
}
