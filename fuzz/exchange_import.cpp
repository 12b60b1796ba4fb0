// The whole import of an exchange document from outside into a fresh
// logbook, by the road the import wizard takes (every kind of item stored in
// one transaction); afterwards the logbook must still be whole and keep its
// references, and hold each value as the file gave it or not at all: every
// stored value of an item (numbers, dates and times, texts, flags) equals
// the file's (read here apart from the import), an import that stops names
// its reason, and no column holds a value outside its range or list;
// positions lie on the globe and distances agree with the stored positions.
// The fresh logbook (costs on) is made once and copied for each input.
#include "FuzzSupport.h"

#include "airfields/Coordinate.h"
#include "core/db/KxDb.h"
#include "exchange/ImportInfo.h"
#include "model/AppAccess.h"
#include "model/EntryRules.h"
#include "model/Airfield.h"
#include "model/Log.h"
#include "model/QuillavenDoc.h"
#include "model/Settings.h"
#include "model/Type.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <cctype>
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
        // With costs, so that the flights' and aircraft's prices are read.
        CKxDbCommand::ExecuteDirect(doc.GetConnection(), "UPDATE Settings SET IsCostActive=1");
        doc.GetConnection()->Close();
        QvApp::SetDocument(nullptr);
        return path;
    }();
    return file;
}

// The logbook as the checks read it: opened once per input, read-only.
sqlite3* g_checked = nullptr;
sqlite3* Checked(const std::string& file)
{
    if (!g_checked && sqlite3_open_v2(file.c_str(), &g_checked, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        KxDbRegisterFunctions(g_checked); // the logbook's own collation and functions
    return g_checked;
}
void CloseChecked()
{
    sqlite3_close(g_checked);
    g_checked = nullptr;
}

// What SQLite says of a check that lists nothing when all is well.
std::string Answer(const std::string& file, const char* sql)
{
    std::string text;
    if (sqlite3* db = Checked(file))
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK)
            while (sqlite3_step(stmt) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                    if (const unsigned char* t = sqlite3_column_text(stmt, c))
                        text += reinterpret_cast<const char*>(t) + std::string(" ");
        sqlite3_finalize(stmt);
    }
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
    if (sqlite3* db = Checked(file))
    {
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
    return rows;
}

// A stored value as the oracle reads it: NULL, a number or a text.
struct Stored
{
    bool null = true;
    double number = 0;
    std::string text;
};

// The stored values of the columns named, of the rows a key gives (a
// ForeignId, or a name the column's collation compares).
std::vector<std::vector<Stored>> Select(const std::string& file, const std::string& sql, const std::string& key)
{
    std::vector<std::vector<Stored>> rows;
    if (sqlite3* db = Checked(file))
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            Finding("the oracle's query does not prepare: " + sql);
        sqlite3_bind_text(stmt, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(stmt) == SQLITE_ROW)
        {
            std::vector<Stored> row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            {
                Stored value;
                value.null = sqlite3_column_type(stmt, c) == SQLITE_NULL;
                value.number = sqlite3_column_double(stmt, c);
                if (const unsigned char* t = sqlite3_column_text(stmt, c))
                    value.text = reinterpret_cast<const char*>(t);
                row.push_back(std::move(value));
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(stmt);
    }
    return rows;
}

// The oracle's own reading of the file, apart from the import: for each
// item, the values it gives plainly, by the column they go to. Entries
// (flight log, aircraft log, costs, events, notes) are known by their id,
// master data (types, aircraft, airfields, persons) by its name. Only a
// plain document is judged (sections under the root, items in them, each
// value element once and directly in its item); a value that does not read
// whole in its plain form (digits, "yyyy-MM-dd", "hh:mm", "0" or "1") is
// left out, as are the entries of a file without ids.
//
// The file is read by libxml2, a reader of XML of its own, not by the
// program's parser that the import uses: what the import stores is compared
// with what XML means. Names (the keys of master data) and codes are taken
// without blanks at their ends, as the import takes them; every other text
// whole.
using Attributes = std::map<std::string, std::string>;

// A flag as the file may give it.
bool YesOrNo(const std::string& text, bool& value)
{
    if (text == "1" || text == "true" || text == "wahr")
        value = true;
    else if (text == "0" || text == "false" || text == "falsch")
        value = false;
    else
        return false;
    return true;
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

class FileValues
{
public:
    struct Want
    {
        bool isText = false;
        double number = 0;
        std::string text;
    };
    struct Item
    {
        std::string section;
        std::string key; // the id of an entry, the name of master data
        bool judged = true;
        std::map<std::string, Want> values;
        std::set<std::string> elements;
        // Values that count only together, settled at the item's end.
        std::map<std::string, std::string> raw;
    };
    std::vector<Item> items;

    static bool IsEntry(const std::string& section)
    {
        return section == "log" || section == "aircraftlog" || section == "costs" || section == "events" ||
               section == "notes";
    }

    void OnStartElement(const Attributes& parser, const std::string& name)
    {
        m_path.push_back(name);
        const size_t depth = m_path.size();
        if (depth == 1 && name == "quillaven")
        {
            const auto creator = parser.find("creator");
            m_ids = creator != parser.end() && Trimmed(creator->second) != "GPS Sledilnik";
        }
        if (depth == 3 && m_path[0] == "quillaven" && name == "item")
            StartItem(parser);
        else if (m_item && depth == 4)
            StartValue(parser, name);
        // Passengers and cost bearers stand in lists of their own.
        else if (m_item && depth > 4 && !(depth == 5 && (name == "person" || name == "name")))
            m_item->judged = false;
    }

    void OnEndElement(const std::string& name, const std::string& text)
    {
        if (m_item && m_path.size() == 4)
            EndValue(name, text);
        if (m_item && m_path.size() == 3 && name == "item")
        {
            EndItem(text);
            m_item = nullptr;
        }
        if (!m_path.empty())
            m_path.pop_back();
    }

    // Blanks, then digits to the end (nothing is 0), within 32 bits; a
    // leading "-" where signed.
    static bool Number(const std::string& raw, long long& value, bool isSigned = false)
    {
        size_t i = raw.find_first_not_of(' ');
        value = 0;
        if (i == std::string::npos)
            return true;
        const bool negative = isSigned && raw[i] == '-';
        if (negative && ++i == raw.size())
            return false;
        for (; i < raw.size(); ++i)
        {
            if (raw[i] < '0' || raw[i] > '9')
                return false;
            value = value * 10 + (raw[i] - '0');
            if (value > INT_MAX)
                return false;
        }
        if (negative)
            value = -value;
        return true;
    }

private:
    static bool Digits(const std::string& text, size_t from, size_t count)
    {
        for (size_t i = from; i < from + count; ++i)
            if (i >= text.size() || text[i] < '0' || text[i] > '9')
                return false;
        return true;
    }
    static bool Date(const std::string& text)
    {
        return text.size() == 10 && Digits(text, 0, 4) && text[4] == '-' && Digits(text, 5, 2) && text[7] == '-' &&
               Digits(text, 8, 2);
    }
    // Minutes of the day of "hh:mm", or -1.
    static int Time(const std::string& text)
    {
        if (text.size() != 5 || !Digits(text, 0, 2) || text[2] != ':' || !Digits(text, 3, 2))
            return -1;
        const int hour = std::stoi(text.substr(0, 2)), minute = std::stoi(text.substr(3, 2));
        return hour < 24 && minute < 60 ? hour * 60 + minute : -1;
    }
    static bool Flag(const std::string& text, bool& value)
    {
        value = text == "1";
        return text == "0" || text == "1";
    }

    void Number(const std::string& column, const std::string& raw, bool isSigned = false)
    {
        long long value = 0;
        if (Number(raw, value, isSigned))
            m_item->values[column] = Want{false, static_cast<double>(value), {}};
    }
    void Flag(const std::string& column, const std::string& raw)
    {
        bool value = false;
        if (Flag(raw, value))
            m_item->values[column] = Want{false, value ? 1.0 : 0.0, {}};
    }
    void Text(const std::string& column, const std::string& text) { m_item->values[column] = Want{true, 0, text}; }
    std::string Attribute(const Attributes& parser, const char* name)
    {
        const auto value = parser.find(name);
        if (value == parser.end())
            return std::string();
        m_item->raw[std::string("has ") + name] = "1";
        return value->second;
    }

    void StartItem(const Attributes& parser)
    {
        m_item = nullptr;
        const std::string section = m_path[1];
        static const std::set<std::string> sections = {"log",   "aircraftlog", "costs",     "events", "notes",
                                                       "types", "aircrafts",   "airfields", "persons"};
        if (!sections.count(section))
            return;
        Item item;
        item.section = section;
        if (IsEntry(section))
        {
            const auto raw = parser.find("id");
            long long id = 0;
            if (!m_ids || raw == parser.end() || raw->second.empty() || !Number(raw->second, id))
                return;
            item.key = std::to_string(id);
        }
        else
        {
            const auto name = parser.find("name");
            item.key = name == parser.end() ? std::string() : Trimmed(name->second);
            // A name holding a person separator is stored with the other one.
            if (item.key.empty() || (section == "persons" && item.key.find_first_of(";,") != std::string::npos))
                return;
        }
        items.push_back(std::move(item));
        m_item = &items.back();
        for (const char* attribute :
             {"date", "takeoff", "landing", "off", "on", "commercial", "airline", "sum", "comment", "notify"})
            m_item->raw[attribute] = Attribute(parser, attribute);
        if (section == "costs")
            Number("CostType", Attribute(parser, "type"));
        else if (section == "events")
        {
            Text("Event", Attribute(parser, "event"));
            m_item->raw["days"] = Attribute(parser, "notifyDaysBefore");
        }
        else if (section == "airfields")
            for (const auto& [attribute, column] : {std::pair<const char*, const char*>{"icao", "IcaoCode"},
                                                    {"iata", "IataCode"},
                                                    {"country", "Country"}})
            {
                // The import fills an empty country from the ICAO code.
                const std::string value = Trimmed(Attribute(parser, attribute));
                if (!value.empty())
                    Text(column, value);
            }
    }

    void StartValue(const Attributes& parser, const std::string& name)
    {
        if (!m_item->elements.insert(name).second && name != "person" && name != "name")
        {
            m_item->judged = false;
            return;
        }
        const std::string& section = m_item->section;
        const auto raw = [&](const char* attribute, const std::string& as) {
            m_item->raw[as] = Attribute(parser, attribute);
        };
        if (section == "log" && name == "flighttime")
        {
            Number("FlightTimeIfr", Attribute(parser, "ifr"));
            Number("FlightTimeIfrAct", Attribute(parser, "ifract"));
            Number("FlightTimeIfrSim", Attribute(parser, "ifrsim"));
            Number("FlightTimeNight", Attribute(parser, "night"));
        }
        else if (section == "log" && name == "landings")
            Number("LandingsNight", Attribute(parser, "night"));
        else if (section == "log" && name == "hobbs")
        {
            raw("from", "hobbs from");
            raw("to", "hobbs to");
        }
        else if (section == "log" && name == "approaches")
        {
            const char* const columns[6][2] = {{"ils", "ApproachesIls"}, {"loc", "ApproachesLoc"},
                                               {"vor", "ApproachesVor"}, {"ndb", "ApproachesNdb"},
                                               {"gps", "ApproachesGps"}, {"par", "ApproachesPar"}};
            for (const auto& column : columns)
                Number(column[1], Attribute(parser, column[0]));
        }
        else if ((section == "log" || section == "aircrafts") && (name == "cost" || name == "discount"))
        {
            raw("type", name + " type");
            raw("hourly", name + " hourly");
            raw("flight", name + " flight");
            raw("from", name + " from");
            raw("group", name + " group");
        }
        else if (section == "airfields" && name == "pos")
        {
            raw("lat", "lat");
            raw("lon", "lon");
        }
    }

    void EndValue(const std::string& name, const std::string& text)
    {
        static const std::map<std::string, std::map<std::string, std::string>> numbers = {
            {"log",
             {{"flighttime", "FlightTime"},
              {"landings", "Landings"},
              {"as", "FlightAs"},
              {"airtow", "AirtowType"},
              {"takeofftype", "TakeOffType"}}},
            {"aircraftlog",
             {{"flighttime", "FlightTime"}, {"landings", "Landings"}, {"crew", "CrewCount"}, {"pax", "PaxCount"}}},
            {"types",
             {{"category", "Category"},
              {"class", "Class"},
              {"engine", "Engine"},
              {"weight", "Weight"},
              {"crew", "Crew"},
              {"operation", "Operation"}}},
        };
        const std::string& section = m_item->section;
        if (const auto kind = numbers.find(section); kind != numbers.end())
            if (const auto column = kind->second.find(name); column != kind->second.end())
                Number(column->second, text);
        if (name == "note")
            m_item->raw["note"] = text;
        else if (name == "active" && section != "log" && section != "aircraftlog")
            Flag("IsActive", text);
        else if (section == "log" && name == "passengers")
            m_item->raw["passengers"] = text;
        else if (section == "log" && name == "extended")
            Flag("IsOver100km", text);
        else if (section == "log" && name == "pilotflying")
            Flag("IsPilotFlying", text);
        else if (section == "costs" && name == "value")
            Number("CostValue", text, true);
        else if (section == "persons")
            m_item->raw["role " + name] = text;
    }

    void EndItem(const std::string& text)
    {
        std::map<std::string, std::string>& raw = m_item->raw;
        const std::string& section = m_item->section;
        bool commercial = false, airline = false, summary = false, remark = false;
        if (!raw["commercial"].empty() && !YesOrNo(raw["commercial"], commercial))
            m_item->judged = false;
        if (!raw["airline"].empty() && !YesOrNo(raw["airline"], airline))
            m_item->judged = false;
        if (!raw["sum"].empty() && !YesOrNo(raw["sum"], summary))
            m_item->judged = false;
        if (!raw["comment"].empty() && !YesOrNo(raw["comment"], remark))
            m_item->judged = false;
        const std::string date = raw["date"];
        // A pair of times given whole: the first on the date, the minutes
        // between them (none when the two are equal, the times still there);
        // the pair not given is the date alone.
        const auto times = [&](const char* first, const char* second, const char* timeColumn,
                               const char* durationColumn, int flag) {
            if (!Date(date))
                return;
            const bool given = !raw[std::string("has ") + first].empty() && !raw[std::string("has ") + second].empty();
            const int start = given ? Time(raw[first]) : 0, end = given ? Time(raw[second]) : 0;
            if (start < 0 || end < 0)
                return;
            const int minutes = ((end - start) % 1440 + 1440) % 1440;
            char at[32];
            std::snprintf(at, sizeof at, "%s %02d:%02d:00", date.c_str(), start / 60, start % 60);
            Text(timeColumn, at);
            if (given && durationColumn)
                Number(durationColumn, std::to_string(minutes));
            if (flag)
                m_item->values[std::string("Flags & ") + std::to_string(flag)] =
                    Want{false, given ? static_cast<double>(flag) : 0.0, {}};
        };
        if (section == "log")
        {
            times("takeoff", "landing", "TakeOffTime", "FlightDuration", 1);
            times("off", "on", "OffBlockTime", "BlockDuration", 2);
            // Only a commercial entry keeps a passenger count.
            if (commercial || airline)
                Number("Pax", raw["passengers"]);
            // The approach and runway of a commercial entry lead its note, and
            // the approach's count is one of ILS.
            if (!(commercial && !summary && (m_item->elements.count("approach") || m_item->elements.count("runway"))))
                Text("Comment", raw["note"]);
            if (commercial && !summary && m_item->elements.count("approach"))
                m_item->values.erase("ApproachesIls");
            // A meter reading is there when the file gives one, whatever its values.
            if (m_item->elements.count("hobbs"))
            {
                Number("HobbsFrom", raw["hobbs from"]);
                Number("HobbsTo", raw["hobbs to"]);
            }
            long long type = 0;
            if (!m_item->elements.count("cost"))
                Number("CostInputType", "0");
            else if (Number(raw["cost type"], type) && type != 0)
            {
                Number("CostInputType", raw["cost type"]);
                Number("CostPerHour", raw["cost hourly"]);
                Number("CostPerFlight", raw["cost flight"]);
                Number("DiscountCostPerHour", raw["discount hourly"]);
                Number("DiscountFrom", raw["discount from"]);
            }
        }
        else if (section == "aircraftlog")
        {
            if (!remark)
                times("takeoff", "landing", "TakeOffTime", nullptr, 1);
            else if (Date(date))
            {
                // A remark keeps the date, the aircraft and the text.
                m_item->values.clear();
                Text("TakeOffTime", date + " 00:00:00");
            }
            Text("Comment", raw["note"]);
        }
        else if (section == "costs")
        {
            if (Date(date))
                Text("CostDate", date + " 00:00:00");
            Text("Comment", raw["note"]);
        }
        else if (section == "events")
        {
            bool notify = false;
            if (!raw["notify"].empty() && !YesOrNo(raw["notify"], notify))
                m_item->judged = false;
            Number("Notify", notify ? "1" : "0");
            if (notify)
                Number("NotifyDaysBefore", raw["days"]);
            if (Date(text) && m_item->elements.empty())
                Text("EventDate", text + " 00:00:00");
        }
        else if (section == "notes")
        {
            if (m_item->elements.empty())
                Text("Comment", text);
        }
        else if (section == "airfields")
        {
            // As the columns keep it: six decimals; no position is 0.
            const auto coordinate = [&](const char* attribute, const char* column) {
                const std::string& value = raw[attribute];
                if (!m_item->elements.count("pos"))
                    m_item->values[column] = Want{false, 0, {}};
                else if (!value.empty() && value.find_first_not_of("-.0123456789") == std::string::npos &&
                         value.find('-', 1) == std::string::npos)
                    m_item->values[column] = Want{false, CAirfield::StoredCoordinate(std::atof(value.c_str())), {}};
            };
            coordinate("lat", "Latitude");
            coordinate("lon", "Longitude");
            Text("Comment", raw["note"]);
        }
        else if (section == "types" || section == "aircrafts")
            Text("Comment", raw["note"]);
        else if (section == "persons")
        {
            const char* const roles[5] = {"crew", "instructor", "student", "passenger", "cabin"};
            int flags = 0;
            bool whole = true;
            for (int i = 0; i < 5; ++i)
            {
                const std::string& value = raw[std::string("role ") + roles[i]];
                bool on = false;
                if (value.empty() ? m_item->elements.count(roles[i]) != 0 : !Flag(value, on))
                    whole = false;
                flags |= on ? 1 << i : 0;
            }
            if (whole)
                Number("Flags", std::to_string(flags));
            Text("Comment", raw["note"]);
        }
        if (section == "aircrafts")
        {
            long long type = 0;
            if (m_item->elements.count("cost") && Number(raw["cost type"], type) && type != 0)
            {
                Number("CostInputType", raw["cost type"]);
                Number("CostPerHour", raw["cost hourly"]);
                Number("CostPerFlight", raw["cost flight"]);
            }
        }
    }

    std::vector<std::string> m_path;
    Item* m_item = nullptr;
    bool m_ids = false;
};

// libxml2's events handed to the oracle's reading: an element's attributes
// at its start, the character data directly inside it at its end.
struct SaxReading
{
    FileValues* values;
    std::vector<std::string> texts;
};

std::string Utf8(const xmlChar* text, size_t length)
{
    return std::string(reinterpret_cast<const char*>(text), length);
}

void SaxStart(void* context, const xmlChar* name, const xmlChar*, const xmlChar*, int, const xmlChar**, int count, int,
              const xmlChar** attributes)
{
    auto* reading = static_cast<SaxReading*>(context);
    Attributes given;
    // Five pointers each: local name, prefix, URI, value, end of value.
    for (int i = 0; i < count; ++i)
    {
        const xmlChar* const* a = attributes + 5 * i;
        given[reinterpret_cast<const char*>(a[0])] = Utf8(a[3], static_cast<size_t>(a[4] - a[3]));
    }
    reading->texts.emplace_back();
    reading->values->OnStartElement(given, reinterpret_cast<const char*>(name));
}

void SaxEnd(void* context, const xmlChar* name, const xmlChar*, const xmlChar*)
{
    auto* reading = static_cast<SaxReading*>(context);
    std::string text;
    if (!reading->texts.empty())
    {
        text = std::move(reading->texts.back());
        reading->texts.pop_back();
    }
    reading->values->OnEndElement(reinterpret_cast<const char*>(name), text);
}

void SaxCharacters(void* context, const xmlChar* text, int length)
{
    auto* reading = static_cast<SaxReading*>(context);
    if (!reading->texts.empty())
        reading->texts.back() += Utf8(text, static_cast<size_t>(length));
}

void SaxSilent(void*, const char*, ...) {}

// The encodings the program reads; a document in another is not judged.
bool ReadsEncoding(const std::string& input)
{
    if (input.compare(0, 5, "<?xml") != 0)
        return true;
    const std::string declaration = input.substr(0, input.find("?>"));
    const size_t at = declaration.find("encoding");
    if (at == std::string::npos)
        return true;
    const size_t open = declaration.find_first_of("\"'", at);
    if (open == std::string::npos)
        return false;
    const size_t close = declaration.find(declaration[open], open + 1);
    if (close == std::string::npos)
        return false;
    std::string name = declaration.substr(open + 1, close - open - 1);
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name == "UTF-8" || name == "ISO-8859-1";
}

// True when libxml2 reads the document as well-formed XML; the values went
// to given as it read.
bool ReadWithLibxml2(const std::string& input, FileValues& given)
{
    if (!ReadsEncoding(input) || input.size() > static_cast<size_t>(INT_MAX))
        return false;
    xmlParserCtxtPtr context = xmlCreateMemoryParserCtxt(input.data(), static_cast<int>(input.size()));
    if (!context)
        return false;
    // The predefined entities and character references resolved in the
    // values; no other entity is known, nothing is fetched.
    xmlCtxtUseOptions(context, XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = SaxStart;
    sax.endElementNs = SaxEnd;
    sax.characters = SaxCharacters;
    sax.ignorableWhitespace = SaxCharacters;
    sax.cdataBlock = SaxCharacters;
    sax.error = SaxSilent;
    sax.warning = SaxSilent;
    sax.fatalError = SaxSilent;
    *context->sax = sax;
    SaxReading reading{&given, {}};
    context->userData = &reading;
    xmlParseDocument(context);
    const bool wellFormed = context->wellFormed != 0;
    if (context->myDoc)
        xmlFreeDoc(context->myDoc);
    xmlFreeParserCtxt(context);
    return wellFormed;
}

// Where the row of an item stands, and the name of its key column.
struct ItemTable
{
    const char* table;
    const char* key;
};
ItemTable TableOf(const std::string& section)
{
    static const std::map<std::string, ItemTable> tables = {
        {"log", {"Log", "ForeignId"}},
        {"aircraftlog", {"AircraftLog", "ForeignId"}},
        {"costs", {"Cost", "ForeignId"}},
        {"events", {"Event", "ForeignId"}},
        {"notes", {"Comment", "ForeignId"}},
        {"types", {"Type", "Name"}},
        {"aircrafts", {"Aircraft", "TailNumber"}},
        {"airfields", {"Airfield", "Name"}},
        {"persons", {"Person", "Name"}},
    };
    return tables.at(section);
}

// Every stored row of an item the file gives plainly holds the file's
// values; after an import that reports success, every flight, cost and note
// is stored.
void CheckStoredAsGiven(const std::string& file, const std::string& input, bool imported)
{
    FileValues given;
    if (!ReadWithLibxml2(input, given))
        return;
    // Items that share a row (an id given twice, names equal but for their
    // letter case) are not judged, nor airfields that share a code (a later
    // one takes the row of the earlier and renames it). Master data is
    // judged only after a whole import: a row of its name may have been made
    // by an entry that names it, before the item was refused.
    std::map<std::string, int> owners;
    std::map<std::string, int> codes;
    std::vector<long long> rowIds(given.items.size(), -1);
    for (size_t i = 0; i < given.items.size(); ++i)
    {
        const FileValues::Item& item = given.items[i];
        const ItemTable t = TableOf(item.section);
        const auto rows = Select(file, std::string("SELECT Id FROM ") + t.table + " WHERE " + t.key + "=?", item.key);
        if (rows.size() == 1)
            rowIds[i] = static_cast<long long>(rows[0][0].number);
        ++owners[item.section + " " + std::to_string(rowIds[i])];
        if (const auto code = item.values.find("IcaoCode"); code != item.values.end())
            ++codes[wxString::FromUTF8(code->second.text).Upper().utf8_string()];
        if (imported && rows.empty() && (item.section == "log" || item.section == "costs" || item.section == "notes"))
            Finding(item.section + " " + item.key + ": not stored by an import that reports success");
    }
    for (size_t i = 0; i < given.items.size(); ++i)
    {
        const FileValues::Item& item = given.items[i];
        const auto code = item.values.find("IcaoCode");
        if (!item.judged || rowIds[i] < 0 || owners[item.section + " " + std::to_string(rowIds[i])] > 1 ||
            (!FileValues::IsEntry(item.section) && !imported) ||
            (code != item.values.end() && codes[wxString::FromUTF8(code->second.text).Upper().utf8_string()] > 1))
            continue;
        const ItemTable t = TableOf(item.section);
        for (const auto& [column, want] : item.values)
        {
            const auto rows =
                Select(file, "SELECT " + column + " FROM " + t.table + " WHERE Id=" + std::to_string(rowIds[i]),
                       std::string());
            const Stored& stored = rows.at(0).at(0);
            // The logbook keeps an empty text, and a 0 of many columns, as NULL.
            const bool equal = want.isText ? stored.text == want.text
                                           : (stored.null ? want.number == 0 : stored.number == want.number);
            if (!equal)
                Finding(item.section + " " + item.key + ": " + column + " is " +
                        (stored.null ? std::string("NULL") : stored.text) + ", the file gives " +
                        (want.isText ? "\"" + want.text + "\"" : std::to_string(want.number)));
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
    // The columns' ranges: 32-bit times and passengers, one-byte counts.
    for (const char* column : {"FlightDuration", "BlockDuration", "FlightTime", "FlightTimeNight", "FlightTimeIfr",
                               "FlightTimeIfrAct", "FlightTimeIfrSim", "Pax"})
        outside += " OR " + between(column, 0, INT_MAX);
    for (const char* column : {"Landings", "LandingsNight", "ApproachesIls", "ApproachesLoc", "ApproachesVor",
                               "ApproachesNdb", "ApproachesGps", "ApproachesPar"})
        outside += " OR " + between(column, 0, QvMaxByte);
    outside += " OR " + between("PaxCount", 0, QvMaxListedPax);
    for (const char* column :
         {"HobbsFrom", "HobbsTo", "CostPerHour", "CostPerFlight", "DiscountFrom", "DiscountCostPerHour"})
        outside += std::string(" OR ") + column + " < 0";
    if (const std::string ids = Answer(file, outside.c_str()); !ids.empty())
        Finding("flight-log rows with a value outside its range: " + ids);
    // A remark line (flag 8) keeps no crew.
    const std::string aircraftLog = "SELECT Id FROM AircraftLog WHERE " + between("FlightTime", 0, INT_MAX) + " OR " +
                                    between("Landings", 0, INT_MAX) + " OR " + between("PaxCount", 0, QvMaxByte) +
                                    " OR ((Flags & 8) = 0 AND " + between("CrewCount", 0, QvMaxByte) + ")";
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

namespace {
// The name of the file the replay hands over next; the fuzzer names none.
std::string g_inputName;

// A seed named "valid_...": a file of the format, well-formed XML, whose
// items the import stores; what the program refuses of it is a finding.
bool MustBeTaken()
{
    return g_inputName.compare(0, 6, "valid_") == 0;
}
} // namespace

// Called by the replay before each input with the file's name.
extern "C" void FuzzReplayInputName(const char* name)
{
    g_inputName = std::filesystem::path(name).filename().string();
}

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
        if (MustBeTaken())
        {
            FileValues given;
            if (!ReadWithLibxml2(input, given))
                Finding(g_inputName + ": libxml2 does not read the file as well-formed XML");
            if (!imported)
                Finding(g_inputName + ": a valid file refused: " + std::string(error.utf8_str()));
        }
        doc.GetConnection()->Close();
        QvApp::SetDocument(nullptr);
    }
    if (Answer(file, "PRAGMA integrity_check") != "ok " || !Answer(file, "PRAGMA foreign_key_check").empty())
        Finding("the logbook is not whole or loses a reference");
    CheckStoredAsGiven(file, input, imported);
    CheckRanges(file);
    CheckPositions(file);
    CloseChecked();
    g_inputName.clear();
    return 0;
}
