// Database layer against raw SQLite on the same work: 20,000 flight-log rows
// inserted one statement at a time as a record writes them (autocommitted),
// then in one savepoint through a prepared command against raw prepared and
// bound inserts; then read back from a freshly opened connection, against a
// raw prepared statement read with typed getters. Figures are medians.
#include "bench/Bench.h"

#include "model/QuillavenDoc.h"
#include "core/db/KxDb.h"
#include "core/db/KxJetSql.h"

#include <sqlite3.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Has to stay a multiple of 1,000: the autocommitted part walks the rows in blocks of 1,000 and
// indexes translated[i] and jet[i] up to the end of each block without another bounds check.
constexpr int kRows = 20000;
constexpr int kRuns = 5;

// Names in the order of LogRow::ints, kInsertLog and kSelectLog. A column moved in one place has
// to move in all of them, along with the fixed positions of the two dates: 12 and 15 here, 13 and
// 16 in the select, which puts Id first.
const char* const kLogColumnList =
    "ForeignId,IsChanged,Flags,AircraftId,PilotId,CoPilotId,PaxCount,FlightAs,IsPilotFlying,"
    "AirfieldFromId,AirfieldToId,Distance,TakeOffTime,FlightDuration,FlightTime,OffBlockTime,BlockDuration,Landings,"
    "TakeOffType,IsOver100km,FlightTimeIfr,FlightTimeIfrAct,FlightTimeIfrSim,FlightTimeNight,LandingsNight,HobbsFrom,"
    "HobbsTo,CostInputType,CostPerHour,CostPerFlight,DiscountFrom,DiscountCostPerHour,CostId,ApproachesIls,"
    "ApproachesLoc,ApproachesVor,ApproachesNdb,ApproachesGps,ApproachesPar,Pax,AirtowType,AltitudesCount,GpsDataCount,"
    "Comment";
// Counts the columns without Id. The same number is the one-based parameter of Comment in the
// inserts and, since Id takes position 0, the zero-based position of Comment in kSelectLog.
constexpr int kLogColumnCount = 44;

// Meant for Fill, which treats %s and %d alike and takes ready SQL texts for both. The 44
// placeholders have to match the 44 values LogInsert collects, in the same order.
const char* const kInsertLog =
    "INSERT INTO Log (ForeignId,IsChanged,Flags,AircraftId,PilotId,CoPilotId,PaxCount,FlightAs,IsPilotFlying,"
    "AirfieldFromId,AirfieldToId,Distance,TakeOffTime,FlightDuration,FlightTime,OffBlockTime,BlockDuration,Landings,"
    "TakeOffType,IsOver100km,FlightTimeIfr,FlightTimeIfrAct,FlightTimeIfrSim,FlightTimeNight,LandingsNight,HobbsFrom,"
    "HobbsTo,CostInputType,CostPerHour,CostPerFlight,DiscountFrom,DiscountCostPerHour,CostId,ApproachesIls,"
    "ApproachesLoc,ApproachesVor,ApproachesNdb,ApproachesGps,ApproachesPar,Pax,AirtowType,AltitudesCount,GpsDataCount,"
    "Comment) VALUES(%s,%d,%d,%d,%d,%s,%d,%d,%d,%s,%s,%d,%s,%d,%d,%s,%d,%d,%d,%d,%d,%d,%d,%d,%d,%s,%s,%d,%s,%s,%s,%s,"
    "%s,%d,%d,%d,%d,%d,%d,%s,%d,%s,%s,%s)";

// Written in the Jet dialect as the layer receives it; the raw side runs it through
// KxTranslateJetSql first, so both sides read the same columns.
const char* const kSelectLog =
    "SELECT Id,ForeignId,IsChanged,Flags,AircraftId,PilotId,CoPilotId,PaxCount,FlightAs,IsPilotFlying,AirfieldFromId,"
    "AirfieldToId,Distance,TakeOffTime,FlightDuration,FlightTime,OffBlockTime,BlockDuration,Landings,TakeOffType,"
    "IsOver100km,FlightTimeIfr,FlightTimeIfrAct,FlightTimeIfrSim,FlightTimeNight,LandingsNight,HobbsFrom,HobbsTo,"
    "CostInputType,CostPerHour,CostPerFlight,DiscountFrom,DiscountCostPerHour,CostId,ApproachesIls,ApproachesLoc,"
    "ApproachesVor,ApproachesNdb,ApproachesGps,ApproachesPar,Pax,AirtowType,AltitudesCount,GpsDataCount,Comment FROM "
    "Log";

// The values of row i: dates at 12 and 15, the comment last, every other
// column an integer (-1 for NULL).
struct LogRow
{
    // The entries at 12, 15 and 43 are zero fillers that keep the index equal to the column
    // number; the binding and formatting loops take takeOff, offBlock and comment for those
    // columns.
    long ints[kLogColumnCount];
    COleDateTime takeOff;
    COleDateTime offBlock;
    wxString comment;
};

// Depends on i alone, so the literal, prepared and raw inserts all store the same data. Row 5, for
// example, takes off on 2000-01-02 at 10:05, is off block at 09:55, flies 35 minutes with a block
// time of 50, and has co-pilot 2.
LogRow RowOf(int i)
{
    LogRow r;
    // Four flights a day, at 8, 10, 12 and 14 hours plus i % 60 minutes: i = 7 gives day 1 after 1
    // January 2000, at 14:07.
    const COleDateTime day = COleDateTime(2000, 1, 1, 0, 0, 0) + COleDateTimeSpan(i / 4, 8 + (i % 4) * 2, i % 60, 0);
    r.takeOff = day;
    r.offBlock = day - COleDateTimeSpan(0, 0, 10, 0);
    const int minutes = 30 + i % 90;
    // Every third row has an empty comment, which BindRaw stores as NULL. The apostrophe in the
    // others means that the literal form needs its quote escaped, while a bound value does not.
    r.comment = i % 3 ? wxString::Format("Flight %d: it's a nice day, crosswind 10 kt", i) : wxString();
    // The ids 1 and 2 for aircraft, pilots and airfields refer to the rows that kPrerequisites
    // inserts into a new logbook, so the two lists belong together.
    const long values[kLogColumnCount] = {-1,
                                          1,
                                          i % 4,
                                          1,
                                          1,
                                          i % 2 ? 2 : -1,
                                          0,
                                          0,
                                          1,
                                          1,
                                          2,
                                          24,
                                          0,
                                          minutes,
                                          minutes,
                                          0,
                                          minutes + 15,
                                          1,
                                          0,
                                          0,
                                          0,
                                          0,
                                          0,
                                          0,
                                          0,
                                          -1,
                                          -1,
                                          0,
                                          15000,
                                          -1,
                                          -1,
                                          -1,
                                          -1,
                                          0,
                                          0,
                                          0,
                                          0,
                                          0,
                                          0,
                                          -1,
                                          0,
                                          -1,
                                          -1,
                                          0};
    std::copy(std::begin(values), std::end(values), r.ints);
    return r;
}

// Fills the "%s" and "%d" of a format from a list of ready texts (the
// statement has more placeholders than one formatting call takes).
wxString Fill(const char* format, const std::vector<wxString>& values)
{
    // A single pass over the format only: inserted texts go straight to the output and are not
    // scanned, so a percent sign in a value does no harm. "(%s,%d)" with the texts NULL and 1
    // becomes "(NULL,1)". Once the values run out, remaining placeholders are copied as they
    // stand.
    wxString out;
    size_t next = 0;
    for (const char* p = format; *p; ++p)
    {
        if (p[0] == '%' && (p[1] == 's' || p[1] == 'd') && next < values.size())
        {
            out += values[next++];
            ++p;
        }
        else
            out += *p;
    }
    return out;
}

// The statement a flight-log entry writes for row i, with literals.
wxString LogInsert(int i)
{
    const LogRow r = RowOf(i);
    std::vector<wxString> values;
    for (int c = 0; c < kLogColumnCount - 1; ++c)
    {
        if (c == 12)
            values.push_back(CKxDbHelper::Format(r.takeOff, false));
        else if (c == 15)
            values.push_back(CKxDbHelper::Format(r.offBlock, false));
        else
            values.push_back(CKxDbHelper::FormatLong(r.ints[c], -1));
    }
    // Pushed last because the loop stops one column short; this makes up the 44th value.
    values.push_back(CKxDbHelper::FormatString(r.comment, true));
    return Fill(kInsertLog, values);
}

std::string Marks()
{
    // Builds the parameter list with a comma before each mark but the first; three columns would
    // give "?,?,?".
    std::string marks;
    for (int c = 0; c < kLogColumnCount; ++c)
        marks += c ? ",?" : "?";
    return marks;
}

// Row i through the layer's prepared command.
void BindLayer(CKxDbPreparedCommand& cmd, const LogRow& r)
{
    // SQL parameters count from 1 and the columns here from 0, hence c + 1. The loop leaves out
    // the last column, the comment, which is bound below it.
    for (int c = 0; c < kLogColumnCount - 1; ++c)
    {
        if (c == 12)
            cmd.BindDate(c + 1, r.takeOff, false);
        else if (c == 15)
            cmd.BindDate(c + 1, r.offBlock, false);
        else
            cmd.BindLong(c + 1, r.ints[c], -1);
    }
    cmd.BindString(kLogColumnCount, r.comment, true);
}

// Row i as raw SQLite takes it: the same values, already in SQLite's form.
void BindRaw(sqlite3_stmt* stmt, const LogRow& r, const std::string& takeOff, const std::string& offBlock,
             const std::string& comment)
{
    // Binds every parameter on each call, NULLs included, because sqlite3_reset keeps the old
    // bindings and a skipped one would carry over the value of the previous row.
    for (int c = 0; c < kLogColumnCount - 1; ++c)
    {
        if (c == 12)
            sqlite3_bind_text(stmt, c + 1, takeOff.data(), static_cast<int>(takeOff.size()), SQLITE_STATIC);
        else if (c == 15)
            sqlite3_bind_text(stmt, c + 1, offBlock.data(), static_cast<int>(offBlock.size()), SQLITE_STATIC);
        else if (r.ints[c] == -1)
            sqlite3_bind_null(stmt, c + 1);
        else
            sqlite3_bind_int64(stmt, c + 1, r.ints[c]);
    }
    if (comment.empty())
        sqlite3_bind_null(stmt, kLogColumnCount);
    else
        sqlite3_bind_text(stmt, kLogColumnCount, comment.data(), static_cast<int>(comment.size()), SQLITE_STATIC);
}

std::string Iso(const COleDateTime& d)
{
    // The result has 19 characters for four-digit years, such as "2000-01-02 10:05:00", which is
    // the length RawRead expects before it parses a date.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", d.GetYear(), d.GetMonth(), d.GetDay(),
                  d.GetHour(), d.GetMinute(), d.GetSecond());
    return buffer;
}

// Order matters: the aircraft names type 1, so the type goes in first, and the flights then refer
// to these rows by the ids 1 and 2.
const char* const kPrerequisites[] = {
    "INSERT INTO Type(Name,IsChanged,IsActive,Category,Class,Engine,Weight,Crew,Operation) "
    "VALUES('C172',0,1,0,0,0,0,0,0)",
    "INSERT INTO Aircraft(TailNumber,IsChanged,IsActive,TypeId,CostInputType,CostPerHour,CostPerFlight,HasLog) "
    "VALUES('D-EABC',0,1,1,0,15000,0,0)",
    "INSERT INTO Person(Name,IsChanged,IsActive,Flags) VALUES('Pilot',0,1,1)",
    "INSERT INTO Person(Name,IsChanged,IsActive,Flags) VALUES('Copilot',0,1,2)",
    "INSERT INTO Airfield(Name,IsChanged,IsActive,IcaoCode,Country) VALUES('Frankfurt',0,1,'EDDF','DE')",
    "INSERT INTO Airfield(Name,IsChanged,IsActive,IcaoCode,Country) VALUES('Egelsbach',0,1,'EDFE','DE')",
};

// Creates the file and leaves db open on it when it succeeds. Both the layer's and the raw side's
// file are made here, so they start with the same schema and the same master data.
bool NewLogbook(const std::string& path, CKxDbConnection& db)
{
    const wxString file = wxString::FromUTF8(path.c_str());
    CString error;
    if (!CQuillavenDoc::CreateDatabase(file) || !db.Open(CQuillavenDoc::ConnectionStringOf(file), error))
    {
        std::fprintf(stderr, "cannot create %s\n%s", path.c_str(), static_cast<const char*>(error.utf8_str()));
        return false;
    }
    for (const char* sql : kPrerequisites)
        if (!CKxDbCommand::ExecuteDirect(&db, sql))
            return false;
    return true;
}

// The caller owns the handle and has to close it. WAL mode is stored in the file, but foreign_keys
// and synchronous hold only for this connection and so are set on each opening.
sqlite3* OpenRaw(const std::string& path)
{
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    KxDbRegisterFunctions(raw); // the schema's collation
    sqlite3_exec(raw, "PRAGMA foreign_keys=ON; PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
                 nullptr);
    return raw;
}

// Times are in seconds. The target is met when the layer takes at most factor times the raw time:
// 0.14 s against 0.10 s prints a ratio of 1.40 and meets a factor of 1.5.
void Report(const char* what, double layer, double raw, double factor)
{
    std::printf("%-48s layer %8.3f s  raw %8.3f s  ratio %5.2f  (target <= %.1fx %s)\n", what, layer, raw, layer / raw,
                factor, layer <= factor * raw ? "met" : "MISSED");
}

// Returns false in every case so that a caller can report and leave in one statement; in
// RawPrepared, which returns a double, that false turns into 0.
bool Fail(sqlite3* raw, const char* what)
{
    std::fprintf(stderr, "raw %s failed: %s\n", what, sqlite3_errmsg(raw));
    return false;
}

// 20,000 inserts in one savepoint, timed with the release; the rows are
// deleted again (untimed) so every run starts from the same table.
double LayerPrepared(CKxDbConnection& db, const std::vector<LogRow>& rows)
{
    // The inner block ends the lives of the command and the savepoint before the time is taken, so
    // their destruction is part of the figure, as is preparing the statement.
    QvTimer timer;
    {
        CKxDbSavepoint savepoint(&db);
        CKxDbPreparedCommand insert(&db, wxString("INSERT INTO Log (") + kLogColumnList + ") VALUES(" + Marks() + ")");
        for (const LogRow& r : rows)
        {
            BindLayer(insert, r);
            if (!insert.Execute())
                return 0;
        }
        savepoint.Release();
    }
    const double seconds = timer.Seconds();
    CKxDbCommand::ExecuteDirect(&db, "DELETE FROM Log");
    return seconds;
}

// Same work as LayerPrepared, but each row arrives as its own SQL text with the values written
// into it. The difference between the two figures shows what reusing one prepared statement saves.
double LayerLiterals(CKxDbConnection& db, const std::vector<wxString>& jet)
{
    QvTimer timer;
    {
        CKxDbSavepoint savepoint(&db);
        CKxDbCommand command(&db);
        for (const wxString& sql : jet)
            if (!command.ExecuteSql(sql))
                return 0;
        savepoint.Release();
    }
    const double seconds = timer.Seconds();
    CKxDbCommand::ExecuteDirect(&db, "DELETE FROM Log");
    return seconds;
}

double RawPrepared(sqlite3* raw, const std::vector<LogRow>& rows)
{
    // The texts are made before the timer starts, so the raw figure holds no formatting of dates
    // or UTF-8 conversion. They also have to outlive the loop, since BindRaw hands SQLite bare
    // pointers to them.
    std::vector<std::string> takeOff;
    std::vector<std::string> offBlock;
    std::vector<std::string> comments;
    for (const LogRow& r : rows)
    {
        takeOff.push_back(Iso(r.takeOff));
        offBlock.push_back(Iso(r.offBlock));
        comments.push_back(std::string(r.comment.utf8_str()));
    }
    const std::string sql = std::string("INSERT INTO Log (") + kLogColumnList + ") VALUES(" + Marks() + ")";
    QvTimer timer;
    // Outside a transaction a savepoint opens one, and releasing the outermost savepoint commits
    // it. The commit therefore falls inside the timed part, as with the layer's savepoint.
    sqlite3_exec(raw, "SAVEPOINT raw", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(raw, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        return Fail(raw, "prepare");
    for (size_t i = 0; i < rows.size(); ++i)
    {
        BindRaw(stmt, rows[i], takeOff[i], offBlock[i], comments[i]);
        if (sqlite3_step(stmt) != SQLITE_DONE)
            return Fail(raw, "insert");
        // Needed before the next row: SQLite refuses to bind to a statement that has been stepped
        // and not reset.
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(raw, "RELEASE raw", nullptr, nullptr, nullptr);
    const double seconds = timer.Seconds();
    sqlite3_exec(raw, "DELETE FROM Log", nullptr, nullptr, nullptr);
    return seconds;
}

// Every row and column, from a connection opened for this read.
double LayerRead(const std::string& path, long& check)
{
    // Started before the connection is opened, so opening the file and preparing the select count
    // as well, just as in RawRead.
    QvTimer timer;
    CKxDbConnection db;
    CString error;
    if (!db.Open(CQuillavenDoc::ConnectionStringOf(wxString::FromUTF8(path.c_str())), error))
        return 0;
    CKxDbCommand command(&db, kSelectLog);
    CKxDbRecordset* rs = command.ExecuteWithResult();
    int value = 0;
    COleDateTime when;
    CString text;
    for (; rs->HasRecord(); rs->MoveNext())
    {
        for (int c = 0; c < kLogColumnCount; ++c)
        {
            if (c == 13 || c == 16)
                rs->FillValueDateTime(c, when);
            else
            {
                // Position 0 is Id, so the loop covers Id and the 43 columns before Comment. The
                // sum goes to the caller, which prints it in the end, so the values read are used.
                rs->FillValueInt(c, value, -1);
                check += value;
            }
        }
        rs->FillValueString(kLogColumnCount, text);
        check += static_cast<long>(text.length());
    }
    return timer.Seconds();
}

// The raw anchor: a prepared statement read with typed getters, dates
// converted from their text, texts made into strings.
double RawRead(const std::string& path, long& check)
{
    QvTimer timer;
    sqlite3* raw = nullptr;
    // The layer's own open flags: a serialized connection.
    sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    KxDbRegisterFunctions(raw);
    std::string select;
    std::string error;
    KxTranslateJetSql(kSelectLog, select, error);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(raw, select.c_str(), -1, &stmt, nullptr);
    // The connection's lock held for the whole read, as the layer holds it:
    // taken per column call instead, it would slow the anchor and flatter
    // the layer.
    sqlite3_mutex_enter(sqlite3_db_mutex(raw));
    while (sqlite3_step(stmt) == SQLITE_ROW)
    {
        for (int c = 0; c < kLogColumnCount; ++c)
        {
            if (c == 13 || c == 16)
            {
                // Text first, length second: sqlite3_column_text may convert the value, and only
                // then does sqlite3_column_bytes give the length of that text. A NULL, or a text
                // not of the 19-character form, is passed over.
                const char* s = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                if (s && sqlite3_column_bytes(stmt, c) == 19)
                {
                    // Reads a fixed-width number from the text and expects digits there: in
                    // "2000-01-02 10:05:00", n(0, 4) is 2000, n(5, 2) is 1 and n(11, 2) is 10.
                    const auto n = [s](int at, int digits) {
                        int v = 0;
                        for (int i = 0; i < digits; ++i)
                            v = v * 10 + (s[at + i] - '0');
                        return v;
                    };
                    // Days since 1 March of year 0, and the time of day.
                    const int y = n(0, 4) - (n(5, 2) <= 2 ? 1 : 0);
                    const int m = n(5, 2);
                    // The month term counts from March as 0, so January is 10 and (153 * 10 + 2) /
                    // 5 gives the 306 days before it. For 2000-01-02 the sum is 729635 + 499 - 19
                    // + 4 + 306 + 2 - 1 = 730426.
                    const long days =
                        365L * y + y / 4 - y / 100 + y / 400 + (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + n(8, 2) - 1;
                    // Whole days plus the fraction of the day: 10:05:00 is 36,300 seconds, or
                    // about 0.42.
                    const double date =
                        static_cast<double>(days) + (n(11, 2) * 3600 + n(14, 2) * 60 + n(17, 2)) / 86400.0;
                    check += date > 0 ? 1 : 0;
                }
            }
            else
                check += sqlite3_column_type(stmt, c) == SQLITE_NULL ? -1 : sqlite3_column_int(stmt, c);
        }
        // A NULL comment comes back as a null pointer with length 0, and is turned into an empty
        // string below.
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, kLogColumnCount));
        const int bytes = sqlite3_column_bytes(stmt, kLogColumnCount);
        check += static_cast<long>(wxString::FromUTF8(text ? text : "", static_cast<size_t>(bytes)).length());
    }
    // Has to be left before sqlite3_close, which destroys the connection and its mutex. The step
    // and column calls could take the mutex again in between because it is recursive.
    sqlite3_mutex_leave(sqlite3_db_mutex(raw));
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
    return timer.Seconds();
}
} // namespace

QV_BENCH(database)
{
    // All rows and texts are built before any timer runs. jet holds the statements for the layer,
    // translated the same statements for sqlite3_exec, and rows the values for binding; index i
    // means the same flight in all three.
    std::vector<wxString> jet;
    std::vector<std::string> translated;
    std::vector<LogRow> rows;
    jet.reserve(kRows);
    translated.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
    {
        rows.push_back(RowOf(i));
        jet.push_back(LogInsert(i));
        std::string sql;
        std::string error;
        // Keeps the converted bytes alive while the string_view points into them; a temporary
        // would be gone before the translation ran.
        const wxScopedCharBuffer utf8 = jet.back().utf8_str();
        if (!KxTranslateJetSql(std::string_view(utf8.data(), utf8.length()), sql, error))
        {
            std::fprintf(stderr, "translation failed: %s\n", error.c_str());
            return;
        }
        translated.push_back(std::move(sql));
    }
    // Row 1 is the sample because row 0 has no comment.
    std::printf("%d flight-log rows (%zu bytes of Jet SQL per row); medians of %d runs\n", kRows, jet[1].length(),
                kRuns);

    const std::string layerPath = workFolder + "/Layer.mdb";
    const std::string rawPath = workFolder + "/Raw.mdb";
    CKxDbConnection db;
    if (!NewLogbook(layerPath, db))
        return;
    {
        // Needed only to create and fill the raw file; the block ends its life before OpenRaw
        // opens the same file.
        CKxDbConnection rawSetup;
        if (!NewLogbook(rawPath, rawSetup))
            return;
    }
    sqlite3* raw = OpenRaw(rawPath);

    // Bulk inserts in one savepoint: raw and layer take turns, so that a
    // change in the machine's load falls on both alike.
    std::vector<double> rawRuns, preparedRuns, literalRuns;
    for (int run = 0; run < kRuns; ++run)
    {
        rawRuns.push_back(RawPrepared(raw, rows));
        preparedRuns.push_back(LayerPrepared(db, rows));
        literalRuns.push_back(LayerLiterals(db, jet));
    }
    const double rawInsert = QvMedian(rawRuns);
    Report("20,000 inserts, one savepoint, prepared command", QvMedian(preparedRuns), rawInsert, 1.5);
    std::printf("  rows/s: layer prepared %.0f, layer literals %.0f, raw prepared and bound %.0f\n",
                kRows / QvMedian(preparedRuns), kRows / QvMedian(literalRuns), kRows / rawInsert);

    // One autocommitted statement per row, as single stores write them:
    // the layer (translate, prepare, step, finalize) against sqlite3_exec of
    // the translated text, in blocks of 1,000 rows taking turns.
    double rawSingle = 0;
    double layerSingle = 0;
    // The rows of this part stay in both tables, unlike those of the bulk runs, and are what all
    // the reads below work on.
    for (int block = 0; block < kRows; block += 1000)
    {
        QvTimer rawTimer;
        for (int i = block; i < block + 1000; ++i)
            if (sqlite3_exec(raw, translated[i].c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            {
                Fail(raw, "insert");
                return;
            }
        rawSingle += rawTimer.Seconds();
        QvTimer layerTimer;
        for (int i = block; i < block + 1000; ++i)
        {
            CKxDbCommand command(&db, jet[i]);
            if (!command.Execute())
                return;
        }
        layerSingle += layerTimer.Seconds();
    }
    Report("20,000 inserts, autocommitted (Execute)", layerSingle, rawSingle, 1.5);
    // Both handles are closed here so that the reads open the files anew.
    sqlite3_close(raw);
    db.Close();

    // Reading all rows from a fresh connection: the layer's recordset and
    // getters against a prepared typed raw read.
    long check = 0;
    std::vector<double> rawReads, layerReads;
    for (int run = 0; run < kRuns; ++run)
    {
        rawReads.push_back(RawRead(rawPath, check));
        layerReads.push_back(LayerRead(layerPath, check));
    }
    // 45 columns are the 44 inserted ones and Id.
    Report("open + read 20,000 Log rows, 45 columns", QvMedian(layerReads), QvMedian(rawReads), 1.5);

    // Row by row, as a collection loads single records by id: a command per
    // row, and one prepared command with the id bound.
    CString openError;
    if (!db.Open(CQuillavenDoc::ConnectionStringOf(wxString::FromUTF8(layerPath.c_str())), openError))
        return;
    raw = OpenRaw(rawPath);
    std::string select;
    std::string error;
    KxTranslateJetSql(std::string(kSelectLog) + " WHERE Id=?", select, error);
    sqlite3_stmt* byId = nullptr;
    sqlite3_prepare_v2(raw, select.c_str(), -1, &byId, nullptr);
    // Expects a recordset that stands on a record and reads it without moving on. Only the last
    // integer read, column 43, goes into the checksum.
    const auto readLayer = [&](CKxDbRecordset* rs) {
        int value = 0;
        COleDateTime when;
        CString text;
        for (int c = 0; c < kLogColumnCount; ++c)
        {
            if (c == 13 || c == 16)
                rs->FillValueDateTime(c, when);
            else
                rs->FillValueInt(c, value, -1);
        }
        rs->FillValueString(kLogColumnCount, text);
        check += value;
    };
    // Ids are read from the table instead of being counted from 1, because the bulk runs have
    // already inserted and deleted rows. Each file gets its own list.
    const auto idsOf = [](CKxDbConnection& connection) {
        std::vector<long> ids;
        CKxDbCommand command(&connection, "SELECT Id FROM Log");
        for (CKxDbRecordset* rs = command.ExecuteWithResult(); rs->HasRecord(); rs->MoveNext())
        {
            long id = 0;
            rs->FillValueLong(0, id, 0);
            ids.push_back(id);
        }
        return ids;
    };
    const std::vector<long> layerIds = idsOf(db);
    std::vector<long> rawIds;
    {
        CKxDbConnection rawConnection;
        if (!rawConnection.Open(CQuillavenDoc::ConnectionStringOf(wxString::FromUTF8(rawPath.c_str())), openError))
            return;
        rawIds = idsOf(rawConnection);
    }
    // The statement was prepared above, so this time holds only binding, stepping, reading and
    // resetting.
    QvTimer rawTimer;
    for (long id : rawIds)
    {
        sqlite3_bind_int64(byId, 1, id);
        // Runs until SQLite reports no further row. The inclusive bound covers Id through Comment;
        // texts go through sqlite3_column_int too, which reads their leading digits, so a date
        // adds its year.
        while (sqlite3_step(byId) == SQLITE_ROW)
            for (int c = 0; c <= kLogColumnCount; ++c)
                check += sqlite3_column_int(byId, c);
        sqlite3_reset(byId);
    }
    const double rawById = rawTimer.Seconds();
    QvTimer commandTimer;
    for (long id : layerIds)
    {
        // The id is part of the text, so each row brings a new statement, and the command's
        // construction and destruction are timed with the read.
        CKxDbCommand command(&db, wxString::Format("%s WHERE Id=%ld", kSelectLog, id));
        readLayer(command.ExecuteWithResult());
    }
    const double commandById = commandTimer.Seconds();
    QvTimer preparedTimer;
    // Constructed after the timer starts, so its cost is included once and spread over all the
    // reads.
    CKxDbPreparedCommand prepared(&db, wxString(kSelectLog) + " WHERE Id=?");
    for (long id : layerIds)
    {
        prepared.BindLong(1, id, -1);
        CKxDbRecordset* rs = prepared.ExecuteWithResult();
        if (rs->HasRecord())
            readLayer(rs);
    }
    const double preparedById = preparedTimer.Seconds();
    Report("20,000 reads by id, prepared command", preparedById, rawById, 1.5);
    std::printf("%-48s layer %8.3f s  (a text per row: translated and prepared each time)\n",
                "20,000 reads by id, one command each", commandById);
    std::printf("  (checksum %ld)\n", check);
    // Before the close, since sqlite3_close refuses to close a connection that still has an open
    // statement.
    sqlite3_finalize(byId);
    sqlite3_close(raw);
}
