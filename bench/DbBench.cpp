// Database layer against raw SQLite on the same work: 20,000 flight-log rows
// inserted one statement at a time (no enclosing transaction), as a record
// writes them, then read back.
#include "bench/Bench.h"

#include "app/QuillavenDoc.h"
#include "core/KxDb.h"
#include "core/KxJetSql.h"

#include <sqlite3.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int kRows = 20000;

const char* const kInsertLog =
    "INSERT INTO Log (ForeignId,IsChanged,Flags,AircraftId,PilotId,CoPilotId,PaxCount,FlightAs,IsPilotFlying,"
    "AirfieldFromId,AirfieldToId,Distance,TakeOffTime,FlightDuration,FlightTime,OffBlockTime,BlockDuration,Landings,"
    "TakeOffType,IsOver100km,FlightTimeIfr,FlightTimeIfrAct,FlightTimeIfrSim,FlightTimeNight,LandingsNight,HobbsFrom,"
    "HobbsTo,CostInputType,CostPerHour,CostPerFlight,DiscountFrom,DiscountCostPerHour,CostId,ApproachesIls,"
    "ApproachesLoc,ApproachesVor,ApproachesNdb,ApproachesGps,ApproachesPar,Pax,AirtowType,AltitudesCount,GpsDataCount,"
    "Comment) VALUES(%s,%d,%d,%d,%d,%s,%d,%d,%d,%s,%s,%d,%s,%d,%d,%s,%d,%d,%d,%d,%d,%d,%d,%d,%d,%s,%s,%d,%s,%s,%s,%s,"
    "%s,%d,%d,%d,%d,%d,%d,%s,%d,%s,%s,%s)";

const char* const kSelectLog =
    "SELECT Id,ForeignId,IsChanged,Flags,AircraftId,PilotId,CoPilotId,PaxCount,FlightAs,IsPilotFlying,AirfieldFromId,"
    "AirfieldToId,Distance,TakeOffTime,FlightDuration,FlightTime,OffBlockTime,BlockDuration,Landings,TakeOffType,"
    "IsOver100km,FlightTimeIfr,FlightTimeIfrAct,FlightTimeIfrSim,FlightTimeNight,LandingsNight,HobbsFrom,HobbsTo,"
    "CostInputType,CostPerHour,CostPerFlight,DiscountFrom,DiscountCostPerHour,CostId,ApproachesIls,ApproachesLoc,"
    "ApproachesVor,ApproachesNdb,ApproachesGps,ApproachesPar,Pax,AirtowType,AltitudesCount,GpsDataCount,Comment FROM Log";

// Fills the "%s" and "%d" of a format from a list of ready texts (the
// statement has more placeholders than one formatting call takes).
wxString Fill(const char* format, const std::vector<wxString>& values)
{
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

wxString Int(int value)
{
    return wxString::Format("%d", value);
}

// The statement a flight-log entry writes for row i.
wxString LogInsert(int i)
{
    const COleDateTime day = COleDateTime(2000, 1, 1, 0, 0, 0) + COleDateTimeSpan(i / 4, 8 + (i % 4) * 2, i % 60, 0);
    const COleDateTime offBlock = day - COleDateTimeSpan(0, 0, 10, 0);
    const int minutes = 30 + i % 90;
    const wxString comment = i % 3 ? wxString::Format("Flight %d: it's a nice day, crosswind 10 kt", i) : wxString();
    const wxString null = CKxDbHelper::FormatInt(-1, -1);
    return Fill(kInsertLog,
                {null, Int(1), Int(i % 4), Int(1), Int(1), CKxDbHelper::FormatInt(i % 2 ? 2 : -1, -1), Int(0), Int(0),
                 Int(1), CKxDbHelper::FormatInt(1, -1), CKxDbHelper::FormatInt(2, -1), Int(24),
                 CKxDbHelper::Format(day, false), Int(minutes), Int(minutes), CKxDbHelper::Format(offBlock, false),
                 Int(minutes + 15), Int(1), Int(0), Int(0), Int(0), Int(0), Int(0), Int(0), Int(0), null, null, Int(0),
                 CKxDbHelper::FormatInt(15000, -1), null, null, null, null, Int(0), Int(0), Int(0), Int(0), Int(0),
                 Int(0), null, Int(0), null, null, CKxDbHelper::FormatString(comment, true)});
}

const char* const kPrerequisites[] = {
    "INSERT INTO Type(Name,IsChanged,IsActive,Category,Class,Engine,Weight,Crew,Operation) VALUES('C172',0,1,0,0,0,0,0,0)",
    "INSERT INTO Aircraft(TailNumber,IsChanged,IsActive,TypeId,CostInputType,CostPerHour,CostPerFlight,HasLog) "
    "VALUES('D-EABC',0,1,1,0,15000,0,0)",
    "INSERT INTO Person(Name,IsChanged,IsActive,Flags) VALUES('Pilot',0,1,1)",
    "INSERT INTO Person(Name,IsChanged,IsActive,Flags) VALUES('Copilot',0,1,2)",
    "INSERT INTO Airfield(Name,IsChanged,IsActive,IcaoCode,Country) VALUES('Frankfurt',0,1,'EDDF','DE')",
    "INSERT INTO Airfield(Name,IsChanged,IsActive,IcaoCode,Country) VALUES('Egelsbach',0,1,'EDFE','DE')",
};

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

sqlite3* OpenRaw(const std::string& path)
{
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    KxDbRegisterFunctions(raw); // the schema's collation
    sqlite3_exec(raw, "PRAGMA foreign_keys=ON; PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
                 nullptr);
    return raw;
}

void Report(const char* what, double layer, double raw)
{
    std::printf("%-44s layer %8.3f s  raw %8.3f s  ratio %5.2f  %s\n", what, layer, raw, layer / raw,
                layer <= 2 * raw ? "(target <= 2x met)" : "(target <= 2x MISSED)");
}
} // namespace

QV_BENCH(database)
{
    std::vector<wxString> jet;
    std::vector<std::string> translated;
    jet.reserve(kRows);
    translated.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
    {
        jet.push_back(LogInsert(i));
        std::string sql;
        std::string error;
        const wxScopedCharBuffer utf8 = jet.back().utf8_str();
        if (!KxTranslateJetSql(std::string_view(utf8.data(), utf8.length()), sql, error))
        {
            std::fprintf(stderr, "translation failed: %s\n", error.c_str());
            return;
        }
        translated.push_back(std::move(sql));
    }
    std::printf("%d flight-log rows, one autocommitted INSERT each (%zu bytes of Jet SQL per row)\n", kRows,
                jet[1].length());

    // Inserts: the layer (translate, prepare, step, finalize; error report
    // on failure) against sqlite3_exec of the translated text.
    CKxDbConnection db;
    if (!NewLogbook(workFolder + "/Layer.mdb", db))
        return;
    {
        CKxDbConnection rawSetup;
        if (!NewLogbook(workFolder + "/Raw.mdb", rawSetup))
            return;
    }
    sqlite3* raw = OpenRaw(workFolder + "/Raw.mdb");

    // Raw and layer take turns in blocks of 1,000 rows, so that a change in
    // the machine's load falls on both alike.
    double rawInsert = 0;
    double layerInsert = 0;
    for (int block = 0; block < kRows; block += 1000)
    {
        QvTimer rawTimer;
        for (int i = block; i < block + 1000; ++i)
        {
            if (sqlite3_exec(raw, translated[i].c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            {
                std::fprintf(stderr, "raw insert failed: %s\n", sqlite3_errmsg(raw));
                return;
            }
        }
        rawInsert += rawTimer.Seconds();
        QvTimer layerTimer;
        for (int i = block; i < block + 1000; ++i)
        {
            CKxDbCommand command(&db, jet[i]);
            if (!command.Execute())
                return;
        }
        layerInsert += layerTimer.Seconds();
    }
    Report("insert 20,000 Log rows (Execute)", layerInsert, rawInsert);
    std::printf("  per row: layer %.1f us, raw %.1f us\n", layerInsert / kRows * 1e6, rawInsert / kRows * 1e6);

    // Reading all rows: ExecuteWithResult and the getters of every column,
    // against sqlite3_exec with a callback that looks at every value.
    std::string select;
    std::string error;
    KxTranslateJetSql(kSelectLog, select, error);
    // Raw and layer take turns; the best of seven runs of each counts.
    size_t rawBytes = 0;
    long check = 0;
    double rawRead = 1e9;
    double layerRead = 1e9;
    double layerExecute = 1e9;
    for (int run = 0; run < 7; ++run)
    {
        QvTimer rawReadTimer;
        sqlite3_exec(
            raw, select.c_str(),
            [](void* bytes, int columns, char** values, char**) {
                for (int c = 0; c < columns; ++c)
                    if (values[c])
                        *static_cast<size_t*>(bytes) += std::strlen(values[c]);
                return 0;
            },
            &rawBytes, nullptr);
        rawRead = std::min(rawRead, rawReadTimer.Seconds());

        QvTimer layerReadTimer;
        CKxDbCommand command(&db, kSelectLog);
        CKxDbRecordset* rs = command.ExecuteWithResult();
        layerExecute = std::min(layerExecute, layerReadTimer.Seconds());
        int value = 0;
        COleDateTime when;
        CString text;
        for (; rs->HasRecord(); rs->MoveNext())
        {
            for (int c = 0; c < 44; ++c)
            {
                if (c == 13 || c == 16)
                    rs->FillValueDateTime(c, when);
                else
                {
                    rs->FillValueInt(c, value, -1);
                    check += value;
                }
            }
            rs->FillValueString(44, text);
            check += static_cast<long>(text.length());
        }
        layerRead = std::min(layerRead, layerReadTimer.Seconds());
    }
    Report("read 20,000 Log rows, 45 columns (one query)", layerRead, rawRead);
    std::printf("  (of which ExecuteWithResult %.3f s, getters %.3f s; best of 7)\n", layerExecute, layerRead - layerExecute);

    // Reading row by row as a collection loads its records by id.
    const std::string byIdJet = std::string(kSelectLog) + " WHERE id=%d";
    double rawById = 0;
    double layerById = 0;
    char buffer[64];
    auto countBytes = [](void* bytes, int columns, char** values, char**) {
        for (int c = 0; c < columns; ++c)
            if (values[c])
                *static_cast<size_t*>(bytes) += std::strlen(values[c]);
        return 0;
    };
    for (int block = 1; block <= kRows; block += 1000)
    {
        QvTimer rawTimer;
        for (int id = block; id < block + 1000; ++id)
        {
            std::snprintf(buffer, sizeof buffer, " WHERE id=%d", id);
            const std::string sql = select + buffer;
            sqlite3_exec(raw, sql.c_str(), countBytes, &rawBytes, nullptr);
        }
        rawById += rawTimer.Seconds();
        QvTimer layerTimer;
        for (int id = block; id < block + 1000; ++id)
        {
            CKxDbCommand command(&db, wxString::Format(byIdJet.c_str(), id));
            CKxDbRecordset* rs = command.ExecuteWithResult();
            int value = 0;
            COleDateTime when;
            CString text;
            for (int c = 0; c < 44; ++c)
            {
                if (c == 13 || c == 16)
                    rs->FillValueDateTime(c, when);
                else
                    rs->FillValueInt(c, value, -1);
            }
            rs->FillValueString(44, text);
            check += value;
        }
        layerById += layerTimer.Seconds();
    }
    Report("read 20,000 Log rows one query each (by id)", layerById, rawById);
    std::printf("  (checksums %ld / %zu)\n", check, rawBytes);
    sqlite3_close(raw);
}
