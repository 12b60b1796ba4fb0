// The whole import of an exchange document from outside into a fresh
// logbook, by the road the import wizard takes (every kind of item stored in
// one transaction); afterwards the logbook must still be whole and keep its
// references, and hold no value a pilot would see wrong: positions on the
// globe, distances that agree with the stored positions, times within a day,
// no negative counts. The fresh logbook is made once and copied for each
// input.
#include "FuzzSupport.h"

#include "airfields/Coordinate.h"
#include "core/KxDb.h"
#include "exchange/ImportInfo.h"
#include "model/AppAccess.h"
#include "model/QuillavenDoc.h"
#include "model/Settings.h"

#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <vector>

namespace {
bool Open(CQuillavenDoc& doc, const std::string& file)
{
    CString error;
    if (!doc.GetConnection()->Open(CQuillavenDoc::ConnectionStringOf(wxString::FromUTF8(file)), error))
        return false;
    QvApp::SetDocument(&doc);
    doc.GetSettings()->Load(doc.GetConnection());
    return true;
}

const std::string& Blank()
{
    static const std::string file = [] {
        const std::string path = fuzz::TempFolder() + "/Blank.mdb";
        if (!CQuillavenDoc::CreateDatabase(wxString::FromUTF8(path)))
            std::abort();
        CQuillavenDoc doc;
        if (!Open(doc, path) || !doc.GetSettings()->Save(doc.GetConnection()))
            std::abort();
        doc.GetConnection()->Close();
        QvApp::SetDocument(nullptr);
        return path;
    }();
    return file;
}

// What SQLite says of a check that lists nothing when all is well.
std::string Answer(const std::string& file, const char* sql)
{
    sqlite3* db = nullptr;
    std::string text;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    {
        // The logbook's own collation and functions.
        KxDbRegisterFunctions(db);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK)
            while (sqlite3_step(stmt) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                    if (const unsigned char* t = sqlite3_column_text(stmt, c))
                        text += reinterpret_cast<const char*>(t) + std::string(" ");
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return text;
}

// The copy again when a signal (the fuzzer's alarm) broke it off.
void CopyRetrying(const std::string& from, const std::string& to)
{
    for (;;)
    {
        std::error_code error;
        if (std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error))
            return;
        if (error.value() != EINTR)
            std::abort();
    }
}

// Rows of a query, each as its columns' numbers (NULL as NaN).
std::vector<std::vector<double>> Rows(const std::string& file, const char* sql)
{
    std::vector<std::vector<double>> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    {
        KxDbRegisterFunctions(db);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            std::abort();
        while (sqlite3_step(stmt) == SQLITE_ROW)
        {
            std::vector<double> row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                row.push_back(sqlite3_column_type(stmt, c) == SQLITE_NULL ? std::nan("")
                                                                          : sqlite3_column_double(stmt, c));
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

// The values a pilot would see wrong.
void CheckValues(const std::string& file)
{
    // Positions on the globe.
    if (!Answer(file, "SELECT Id FROM Airfield WHERE NOT (Latitude BETWEEN -90 AND 90) OR "
                      "NOT (Longitude BETWEEN -180 AND 180)")
             .empty())
        std::abort();
    // Distances as the stored positions give them (none without both).
    for (const auto& r : Rows(file, "SELECT Log.Distance, a.Latitude, a.Longitude, b.Latitude, b.Longitude, "
                                    "Log.AirfieldFromId=Log.AirfieldToId FROM Log "
                                    "LEFT JOIN Airfield a ON a.Id=Log.AirfieldFromId "
                                    "LEFT JOIN Airfield b ON b.Id=Log.AirfieldToId"))
    {
        const auto has = [](double lat, double lon) {
            return !std::isnan(lat) && !std::isnan(lon) && (std::fabs(lat) >= 1e-8 || std::fabs(lon) >= 1e-8);
        };
        const bool positions = has(r[1], r[2]) && has(r[3], r[4]) && r[5] == 0;
        const double expected = positions ? std::trunc(GetDistance(r[1], r[2], r[3], r[4])) : 0;
        if (r[0] < 0 || std::fabs(r[0] - expected) > 1)
            std::abort();
    }
    // Times within a day and counts that are not negative.
    if (!Answer(file, "SELECT Id FROM Log WHERE FlightDuration NOT BETWEEN 0 AND 1439 OR "
                      "BlockDuration NOT BETWEEN 0 AND 1439 OR FlightTime < 0 OR "
                      "((Flags & 64) = 0 AND FlightTime > 1439) OR FlightTimeNight < 0 OR FlightTimeIfr < 0 OR "
                      "FlightTimeIfrAct < 0 OR FlightTimeIfrSim < 0 OR Landings < 0 OR LandingsNight < 0 OR "
                      "LandingsNight > Landings OR PaxCount < 0 OR Pax < 0 OR ApproachesIls < 0 OR "
                      "ApproachesLoc < 0 OR ApproachesVor < 0 OR ApproachesNdb < 0 OR ApproachesGps < 0 OR "
                      "ApproachesPar < 0 OR HobbsFrom < 0 OR HobbsTo < 0")
             .empty())
        std::abort();
    if (!Answer(file, "SELECT Id FROM AircraftLog WHERE FlightTime NOT BETWEEN 0 AND 1439 OR Landings < 0 OR "
                      "CrewCount < 0 OR PaxCount < 0")
             .empty())
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Setup();
    (void)Blank();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file = fuzz::TempFolder() + "/Logbook.mdb";
    for (const char* side : {"", "-wal", "-shm"})
        std::filesystem::remove(file + side);
    CopyRetrying(Blank(), file);
    {
        CQuillavenDoc doc;
        if (!Open(doc, file))
            std::abort();
        CImportOptions options(true, true, true, true, true, true, true, true, true, 0);
        CString error;
        (void)QvImportExchange(&doc, std::string(reinterpret_cast<const char*>(data), size), false, &options, nullptr,
                               error);
        doc.GetConnection()->Close();
        QvApp::SetDocument(nullptr);
    }
    if (Answer(file, "PRAGMA integrity_check") != "ok " || !Answer(file, "PRAGMA foreign_key_check").empty())
        std::abort();
    CheckValues(file);
    return 0;
}
