// The whole import of an exchange document from outside into a fresh
// logbook, by the road the import wizard takes (every kind of item stored in
// one transaction); afterwards the logbook must still be whole and keep its
// references, and hold each value as the file gave it or not at all: every
// stored flight-log and aircraft-log value equals the file's (read here
// apart from the import), an import that stops names its reason, and no
// column holds a value outside its range or list; positions lie on the
// globe and distances agree with the stored positions. The fresh logbook is
// made once and copied for each input.
#include "FuzzSupport.h"

#include "airfields/Coordinate.h"
#include "core/KxDb.h"
#include "exchange/ImportInfo.h"
#include "core/KxXMLParser.h"
#include "model/AppAccess.h"
#include "model/EntryRules.h"
#include "model/Log.h"
#include "model/QuillavenDoc.h"
#include "model/Settings.h"
#include "model/Type.h"

#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {
// A finding: what is wrong, then the stop the fuzzer records.
[[noreturn]] void Finding(const std::string& what)
{
    std::fprintf(stderr, "finding: %s\n", what.c_str());
    std::abort();
}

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

// The oracle's own reading of the file: for each flight-log and aircraft-log
// item with an id, the numbers it gives, by the column they go to. Only a
// plain document is judged (sections under the root, items in them, each
// value element once and directly in its item); a value that does not read
// whole as a number is left out, as is everything of a file without ids.
class FileValues : public IKxXMLParserObserver
{
public:
    struct Item
    {
        bool judged = true;
        bool commercialEntry = false;
        std::map<std::string, long long> values;
        std::set<std::string> elements;
    };
    // By kind ("log", "aircraftlog") and id; ids given twice are not judged.
    std::map<std::string, std::map<int, Item>> items;
    std::set<std::pair<std::string, int>> twice;

    bool OnStartElement(CKxXMLParser* parser, const std::string& name) override
    {
        m_path.push_back(name);
        const size_t depth = m_path.size();
        if (depth == 1 && name == "quillaven")
        {
            CString creator;
            m_ids = parser->GetAttribute("creator", creator) && creator != "GPS Sledilnik";
        }
        if (depth == 3 && m_ids && m_path[0] == "quillaven" && name == "item" &&
            (m_path[1] == "log" || m_path[1] == "aircraftlog"))
        {
            m_item = nullptr;
            long long id = 0;
            std::string raw;
            if (!parser->GetAttributeRaw("id", raw) || !Number(raw, id) || id > INT_MAX)
                return true;
            const std::string kind = m_path[1];
            if (items[kind].count(static_cast<int>(id)))
            {
                twice.insert({kind, static_cast<int>(id)});
                return true;
            }
            m_item = &items[kind][static_cast<int>(id)];
            bool commercial = false, summary = false, remark = false;
            if ((parser->HasAttribute("commercial") && !parser->GetAttributeBool("commercial", commercial)) ||
                (parser->HasAttribute("sum") && !parser->GetAttributeBool("sum", summary)) ||
                (parser->HasAttribute("comment") && !parser->GetAttributeBool("comment", remark)))
                m_item->judged = false;
            // A remark line keeps no counts.
            if (remark)
                m_item->judged = false;
            m_item->commercialEntry = commercial && !summary;
            return true;
        }
        if (!m_item || depth < 4)
            return true;
        if (depth > 4 || !m_item->elements.insert(name).second || name == "approach")
        {
            m_item->judged = false;
            return true;
        }
        const auto attribute = [&](const char* attr, const char* column) {
            std::string raw;
            long long value = 0;
            if (parser->GetAttributeRaw(attr, raw) && Number(raw, value))
                m_item->values[column] = value;
        };
        if (m_path[1] == "log" && name == "flighttime")
        {
            attribute("ifr", "FlightTimeIfr");
            attribute("ifract", "FlightTimeIfrAct");
            attribute("ifrsim", "FlightTimeIfrSim");
            attribute("night", "FlightTimeNight");
        }
        else if (m_path[1] == "log" && name == "landings")
            attribute("night", "LandingsNight");
        else if (m_path[1] == "log" && name == "hobbs")
        {
            // Readings count only with a final one.
            std::string raw;
            long long to = 0;
            if (parser->GetAttributeRaw("to", raw) && Number(raw, to) && to > 0)
            {
                attribute("from", "HobbsFrom");
                attribute("to", "HobbsTo");
            }
        }
        else if (m_path[1] == "log" && name == "approaches" && m_item->commercialEntry)
        {
            attribute("ils", "ApproachesIls");
            attribute("loc", "ApproachesLoc");
            attribute("vor", "ApproachesVor");
            attribute("ndb", "ApproachesNdb");
            attribute("gps", "ApproachesGps");
            attribute("par", "ApproachesPar");
        }
        return true;
    }

    bool OnEndElement(CKxXMLParser* parser, const std::string& name) override
    {
        if (m_item && m_path.size() == 4)
        {
            static const std::map<std::string, std::map<std::string, std::string>> texts = {
                {"log",
                 {{"flighttime", "FlightTime"},
                  {"landings", "Landings"},
                  {"as", "FlightAs"},
                  {"airtow", "AirtowType"},
                  {"takeofftype", "TakeOffType"},
                  {"passengers", "Pax"}}},
                {"aircraftlog",
                 {{"flighttime", "FlightTime"}, {"landings", "Landings"}, {"crew", "CrewCount"}, {"pax", "PaxCount"}}},
            };
            const auto& columns = texts.at(m_path[1]);
            const auto column = columns.find(name);
            CString text;
            parser->GetText(text);
            long long value = 0;
            if (column != columns.end() && (name != "passengers" || m_item->commercialEntry) &&
                Number(std::string(text.utf8_str()), value))
                m_item->values[column->second] = value;
        }
        if (m_path.size() == 3 && name == "item")
            m_item = nullptr;
        if (!m_path.empty())
            m_path.pop_back();
        return true;
    }

private:
    // Blanks, then digits to the end (nothing is 0), within 32 bits.
    static bool Number(const std::string& raw, long long& value)
    {
        size_t i = raw.find_first_not_of(' ');
        value = 0;
        if (i == std::string::npos)
            return true;
        if (i == raw.size())
            return false;
        for (; i < raw.size(); ++i)
        {
            if (raw[i] < '0' || raw[i] > '9')
                return false;
            value = value * 10 + (raw[i] - '0');
            if (value > INT_MAX)
                return false;
        }
        return true;
    }

    std::vector<std::string> m_path;
    Item* m_item = nullptr;
    bool m_ids = false;
};

// Every stored row of an item the file gives plainly holds the file's values;
// after an import that reports success, every such flight is stored.
void CheckStoredAsGiven(const std::string& file, const std::string& input, bool imported)
{
    FileValues given;
    CKxXMLParser parser(&given);
    if (!parser.ParseBytes(input))
        return;
    for (const auto& [kind, items] : given.items)
    {
        const std::string table = kind == "log" ? "Log" : "AircraftLog";
        std::set<int> stored;
        for (const auto& [id, item] : items)
        {
            if (!item.judged || given.twice.count({kind, id}))
                continue;
            for (const auto& [column, value] : item.values)
            {
                const auto rows = Rows(
                    file, ("SELECT " + column + " FROM " + table + " WHERE ForeignId=" + std::to_string(id)).c_str());
                if (rows.empty())
                    continue;
                stored.insert(id);
                if (rows.size() != 1 || rows[0][0] != static_cast<double>(value))
                    Finding(kind + " " + std::to_string(id) + ": " + column + " is " +
                            (rows.size() == 1 ? std::to_string(rows[0][0]) : "in more than one row") +
                            ", the file gives " + std::to_string(value));
            }
            // The aircraft log skips items of aircraft that keep no log.
            if (imported && kind == "log" && !stored.count(id) &&
                Rows(file, ("SELECT Id FROM Log WHERE ForeignId=" + std::to_string(id)).c_str()).empty())
                Finding("log " + std::to_string(id) + ": not stored by an import that reports success");
        }
    }
}

// A column's values outside its range or its list.
void CheckRanges(const std::string& file)
{
    const auto between = [](const char* column, int low, int high) {
        return std::string(column) + " NOT BETWEEN " + std::to_string(low) + " AND " + std::to_string(high);
    };
    // Take-off to landing and off- to on-block lie within a day where the
    // times are given (flags 1 and 2); without them they repeat the flight
    // time.
    std::string outside = "SELECT Id FROM Log WHERE ((Flags & 1) <> 0 AND " + between("FlightDuration", 0, 1439) +
                          ") OR ((Flags & 2) <> 0 AND " + between("BlockDuration", 0, 1439) + ")";
    for (const char* column : {"FlightDuration", "BlockDuration", "FlightTime", "FlightTimeNight", "FlightTimeIfr",
                               "FlightTimeIfrAct", "FlightTimeIfrSim"})
        outside += " OR " + between(column, 0, QvMaxSummaryMinutes);
    for (const char* column : {"Landings", "LandingsNight"})
        outside += " OR " + between(column, 0, QvMaxLandings);
    for (const char* column :
         {"ApproachesIls", "ApproachesLoc", "ApproachesVor", "ApproachesNdb", "ApproachesGps", "ApproachesPar"})
        outside += " OR " + between(column, 0, QvMaxApproaches);
    outside += " OR " + between("PaxCount", 0, QvMaxListedPax) + " OR " + between("Pax", 0, QvMaxPax);
    for (const char* column :
         {"HobbsFrom", "HobbsTo", "CostPerHour", "CostPerFlight", "DiscountFrom", "DiscountCostPerHour"})
        outside += std::string(" OR ") + column + " < 0";
    if (const std::string ids = Answer(file, outside.c_str()); !ids.empty())
        Finding("flight-log rows with a value outside its range: " + ids);
    // A remark line (flag 8) keeps no crew.
    const std::string aircraftLog =
        "SELECT Id FROM AircraftLog WHERE " + between("FlightTime", 0, QvMaxSummaryMinutes) + " OR " +
        between("Landings", 0, QvMaxAircraftLogLandings) + " OR " + between("PaxCount", 0, QvMaxAircraftLogPax) +
        " OR ((Flags & 8) = 0 AND " + between("CrewCount", QvMinCrew, QvMaxCrew) + ")";
    if (const std::string ids = Answer(file, aircraftLog.c_str()); !ids.empty())
        Finding("aircraft-log rows with a value outside its range: " + ids);
    if (!Answer(file, "SELECT Id FROM Cost WHERE CostType NOT BETWEEN 0 AND 4").empty())
        Finding("a cost of no kind");
    // Lists: each value has its entry.
    const auto listed = [&](const char* sql, const std::function<CString(int)>& entry) {
        for (const auto& r : Rows(file, sql))
            if (std::isnan(r[0]) || entry(static_cast<int>(r[0])).empty())
                Finding(std::string("a value not in its list: ") + sql);
    };
    listed("SELECT DISTINCT FlightAs FROM Log", CLog::GetFlightAsName);
    listed("SELECT DISTINCT TakeOffType FROM Log", CLog::GetTakeOffTypeName);
    listed("SELECT DISTINCT AirtowType FROM Log", CLog::GetAirtowTypeName);
    listed("SELECT DISTINCT Category FROM Type", CType::CategoryText);
    listed("SELECT DISTINCT Class FROM Type", CType::ClassText);
    listed("SELECT DISTINCT Engine FROM Type", CType::EngineText);
    listed("SELECT DISTINCT Weight FROM Type", CType::WeightText);
    listed("SELECT DISTINCT Crew FROM Type", CType::CrewText);
    listed("SELECT DISTINCT Operation FROM Type", CType::OperationText);
}

// Positions on the globe, and distances as the stored positions give them.
void CheckPositions(const std::string& file)
{
    if (!Answer(file, "SELECT Id FROM Airfield WHERE NOT (Latitude BETWEEN -90 AND 90) OR "
                      "NOT (Longitude BETWEEN -180 AND 180)")
             .empty())
        Finding("a position off the globe");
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
            Finding("a distance of " + std::to_string(r[0]) + " where the positions give " + std::to_string(expected));
    }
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
    const std::string input(reinterpret_cast<const char*>(data), size);
    bool imported = false;
    {
        CQuillavenDoc doc;
        if (!Open(doc, file))
            std::abort();
        CImportOptions options(true, true, true, true, true, true, true, true, true, 0);
        CString error;
        imported = QvImportExchange(&doc, input, false, &options, nullptr, error);
        // A stop names its reason.
        if (!imported && error.empty())
            Finding("an import stopped without a reason");
        doc.GetConnection()->Close();
        QvApp::SetDocument(nullptr);
    }
    if (Answer(file, "PRAGMA integrity_check") != "ok " || !Answer(file, "PRAGMA foreign_key_check").empty())
        Finding("the logbook is not whole or loses a reference");
    CheckStoredAsGiven(file, input, imported);
    CheckRanges(file);
    CheckPositions(file);
    return 0;
}
