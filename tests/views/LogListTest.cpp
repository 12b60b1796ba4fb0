// The flight-log list without a window: columns by settings and types, cell
// texts, sort orders, the running number, carried totals and the sum row,
// on a real logbook file.
#include "LogViewFixture.h"

#include "core/db/KxDb.h"
#include "core/text/Translator.h"
#include "model/LogFilter.h"
#include "model/LogTotals.h"
#include "ui/UiTestSupport.h"
#include "views/QuillavenView.h"

#include <sqlite3.h>

#include <array>
#include <chrono>
#include <climits>
#include <functional>
#include <map>

namespace {
CLogFilter* AircraftFilter(long aircraftId)
{
    auto* filter = new CLogFilter();
    filter->SetValues(0, 0, 0, COleDateTime(), COleDateTime(), -1, -1, -1, -1, aircraftId, -1, -1, -1, -1, -1, -1, -1,
                      -1, 0, 999, CString(), -1, -1, -1);
    return filter;
}
} // namespace

class LogListTest : public LogViewFixture
{
protected:
    // The order the list query itself gives (its joins and the condition),
    // compared by the collation.
    std::vector<long> Queried(const CString& orderBy, const CString& where = CString())
    {
        std::vector<long> ids;
        CKxDbCommand cmd(Connection(), "SELECT Log.Id FROM Log INNER JOIN (Aircraft INNER JOIN Type ON "
                                       "Aircraft.TypeId=Type.Id) ON Log.AircraftId=Aircraft.Id " +
                                           (where.empty() ? CString() : "WHERE " + where) + " ORDER BY " + orderBy);
        for (CKxDbRecordset* rs = cmd.ExecuteWithResult(); rs->HasRecord(); rs->MoveNext())
        {
            long id = 0;
            rs->FillValueLong(0, id, 0);
            ids.push_back(id);
        }
        return ids;
    }
};

TEST_F(LogListTest, ColumnsFollowSettingsAndTypesAndTheSumRowKeepsInStep)
{
    struct Case
    {
        const char* settings;
        const char* extraTypes; // SQL of further types, or ""
        const char* ids;
    } cases[] = {
        // Defaults: block times on; a single-engine land type and a glider.
        {"HasBlockTime=1", "", "0,1,2,3,52,4,5,8,9,10,39,40,41,11,12,13,14,15,16,19,26,28,29,31,32,33,51,30,6,21"},
        {"HasBlockTime=0", "", "0,1,2,3,52,4,5,8,9,10,39,40,41,12,13,16,19,26,28,29,31,32,33,51,30,6,21"},
        {"HasBlockTime=0,HasRatingIfr=1,HasRatingNight=1", "",
         "0,1,2,3,52,4,5,8,9,10,39,40,41,12,13,16,17,22,23,18,19,20,26,28,29,31,32,33,51,30,45,46,47,48,49,50,6,21"},
        // An airline pilot under FAR: PICus, cabin crew and pax; a seaplane
        // and a simulator type add their columns.
        {"HasBlockTime=0,HasRatingIfr=0,HasRatingNight=0,LicenceType=2,LogType=1",
         "INSERT INTO Type(Name,IsChanged,IsActive,Category,Class,Engine,Weight,Crew,Operation) "
         "VALUES('Sea',1,1,1,1,0,0,0,0),('Sim',1,1,8,2,3,0,0,5)",
         "0,1,2,3,52,4,5,8,9,10,39,40,41,12,13,16,19,26,44,28,43,29,31,32,35,33,51,30,6,36,7,21"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.settings);
        Configure(c.settings);
        if (*c.extraTypes)
            Exec(c.extraTypes);
        CLogList list(doc.get());
        list.ReadTypePresence();
        const auto columns = list.BuildColumns();
        EXPECT_EQ(Ids(columns), c.ids);
        size_t summed = 0;
        for (const auto& column : columns)
            summed += column.sum >= 0 ? 1 : 0;
        EXPECT_EQ(list.ComputeSumTexts(columns).size(), summed + 1);
    }
    // Without glider types and rating there are no launch columns.
    Exec("DELETE FROM Aircraft WHERE TypeId=" + wxString::Format("%ld", gliderType));
    Exec("DELETE FROM Type WHERE Category=4");
    CLogList list(doc.get());
    list.ReadTypePresence();
    EXPECT_EQ(Ids(list.BuildColumns()).find("39"), std::string::npos);
    EXPECT_TRUE(list.HasType(CLogList::SingleEngineLand));
    EXPECT_FALSE(list.HasType(CLogList::Glider));
}

TEST_F(LogListTest, CellTexts)
{
    const long simType = AddType("FNPT", 8);
    const long sim = AddAircraft("SIM-1", simType);
    Configure("HasBlockTime=0,HasTakeOffAndLandingTime=0,IsSimulatorFlightTime=0,IsStudentSoloPIC=1");
    struct Case
    {
        const char* what;
        std::function<void(LogValues&)> set;
        int column;
        const char* text;
    } cases[] = {
        {"date", [](LogValues&) {}, 1, "01.06.2024"},
        {"tail number", [](LogValues&) {}, 2, "D-EABC"},
        {"type", [](LogValues&) {}, 3, "C172"},
        {"pilot", [](LogValues&) {}, 4, "Anna Pilot"},
        {"no co-pilot", [](LogValues&) {}, 5, ""},
        {"flight time", [](LogValues& v) { v.flightTime = 90; }, 16, "01:30"},
        {"landings 0 shows 0", [](LogValues& v) { v.landings = 0; }, 19, "0"},
        {"night landings 0 are empty", [](LogValues&) {}, 20, ""},
        {"local flight has no distance", [this](LogValues& v) { v.fromId = v.toId = fra; }, 10, ""},
        {"departure code",
         [this](LogValues& v) {
             v.fromId = fra;
             v.toId = muc;
         },
         8, "EDDF"},
        {"distance",
         [this](LogValues& v) {
             v.fromId = fra;
             v.toId = muc;
         },
         10, "161"},
        {"cross-country",
         [this](LogValues& v) {
             v.fromId = fra;
             v.toId = muc;
         },
         29, "01:00"},
        {"sum entry: no airfield",
         [this](LogValues& v) {
             v.summary = true;
             v.fromId = fra;
             v.toId = muc;
         },
         8, ""},
        {"sum entry: no distance",
         [this](LogValues& v) {
             v.summary = true;
             v.fromId = fra;
             v.toId = muc;
         },
         10, ""},
        {"single engine land", [](LogValues&) {}, 26, "01:00"},
        {"PIC", [](LogValues&) {}, 31, "01:00"},
        {"solo student is PIC", [](LogValues& v) { v.flightAs = 2; }, 31, "01:00"},
        {"solo student is student", [](LogValues& v) { v.flightAs = 2; }, 51, "01:00"},
        {"solo", [](LogValues& v) { v.flightAs = 2; }, 30, "01:00"},
        {"dual student is no PIC",
         [](LogValues& v) {
             v.flightAs = 2;
             v.isPilotFlying = false;
         },
         31, ""},
        {"aerotow launch",
         [this](LogValues& v) {
             v.aircraftId = glider;
             v.takeOffType = 1;
             v.landings = 3;
         },
         40, "3"},
        {"no winch launch",
         [this](LogValues& v) {
             v.aircraftId = glider;
             v.takeOffType = 1;
         },
         39, ""},
        {"simulator: no flight time", [sim](LogValues& v) { v.aircraftId = sim; }, 16, ""},
        {"simulator column", [sim](LogValues& v) { v.aircraftId = sim; }, 43, "01:00"},
        {"simulator: no PIC", [sim](LogValues& v) { v.aircraftId = sim; }, 31, ""},
        {"passengers",
         [this](LogValues& v) {
             v.passengers = {carl, dora};
         },
         6, "Carl Guest; Dora Guest"},
        {"unknown column", [](LogValues&) {}, 99, ""},
    };
    CLogList list(doc.get());
    int day = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogValues v = Flight(6, 1);
        v.date = COleDateTime(2024, 6, 1, 0, 0, 0);
        c.set(v);
        v.comment = wxString::Format("%d", day++);
        CLog* entry = Store(v);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(list.GetCellText(entry, 0, c.column), wxString::FromUTF8(c.text));
    }
    EXPECT_EQ(list.GetCellText(doc->GetLogData()->GetCount(), 0), "");
}

TEST_F(LogListTest, DecimalTimesNeedTheSettingAndTheEntrysFlag)
{
    Configure("HasBlockTime=0,HasTakeOffAndLandingTime=0,FlightTimeInputType=1");
    CLogList list(doc.get());
    const struct
    {
        int minutes;
        bool decimal;
        const char* text;
    } cases[] = {{90, true, "1,5"}, {95, true, "01:35"}, {90, false, "01:30"}};
    for (const auto& c : cases)
    {
        LogValues v = Flight();
        v.flightTime = c.minutes;
        v.decimal = c.decimal;
        v.comment = wxString::Format("%d%d", c.minutes, c.decimal);
        EXPECT_EQ(list.GetCellText(Store(v), 0, 16), c.text) << c.minutes << " " << c.decimal;
    }
}

TEST_F(LogListTest, SortOrders)
{
    const struct
    {
        int column;
        bool ascending;
        const char* orderBy; // null: does not sort
    } cases[] = {
        {0, true, "Log.OffBlockTime,Log.TakeOffTime,Log.Id"},
        {1, false, "Log.OffBlockTime DESC,Log.TakeOffTime DESC,Log.Id DESC"},
        {2, false, "Aircraft.TailNumber DESC,Log.OffBlockTime ASC,Log.TakeOffTime ASC,Log.Id ASC"},
        {16, true, "Log.FlightTime,Log.OffBlockTime,Log.TakeOffTime,Log.Id"},
        {50, true, "Log.ApproachesPar,Log.OffBlockTime,Log.TakeOffTime,Log.Id"},
        {4, true, nullptr},
        {52, true, nullptr},
    };
    for (const auto& c : cases)
    {
        CString orderBy = "unchanged";
        EXPECT_EQ(CLogList::GetSortOrder(c.column, c.ascending, orderBy), c.orderBy != nullptr) << c.column;
        EXPECT_EQ(orderBy, c.orderBy ? CString(c.orderBy) : CString("unchanged")) << c.column;
    }
    // Every sort order runs on the logbook, with the joins it needs.
    Store(Flight());
    CLogData* logs = doc->GetLogData();
    for (int column : {2, 3, 10, 15, 16, 17, 18, 19, 20, 21, 22, 23, 45})
    {
        CString orderBy;
        ASSERT_TRUE(CLogList::GetSortOrder(column, false, orderBy));
        logs->SetOrderBy(orderBy);
        EXPECT_EQ(logs->GetCount(), 1) << column;
    }
}

// Text headings order as the logbook's collation compares: case ignored,
// umlauts and accents beside their base letter (after it when all else is
// equal), NULL first; equal texts keep date, time and id order, also in
// descending order; the type's name sorts alike. The list's order is the
// list query's own, and a flight stored into the sorted list takes the
// place a fresh reading gives it.
TEST_F(LogListTest, TextHeadingsSortWithUmlautsAndEqualKeysInAStableOrder)
{
    std::map<std::string, long> aircraft = {{"D-EABC", sep}, {"D-1234", glider}};
    for (const char* tail : {"D-EÄBC", "d-eazz", "D-EAB", "D-ÉCHO"})
    {
        Exec("INSERT INTO Aircraft(TailNumber,IsChanged,IsActive,TypeId,CostInputType,CostPerHour,CostPerFlight,HasLog) "
             "VALUES('" + wxString::FromUTF8(tail) + wxString::Format("',1,1,%ld,0,0,0,0)", sepType));
        aircraft[tail] = LastId("Aircraft");
    }
    // Types whose names are equal but for an umlaut, and one type of two
    // aircraft.
    std::map<std::string, long> types;
    for (const char* type : {"Käfer", "ka8", "Kafer"})
    {
        Exec("INSERT INTO Type(Name,IsChanged,IsActive,Category,Class,Engine,Weight,Crew,Operation) VALUES('" +
             wxString::FromUTF8(type) + "',1,1,4,0,0,0,0,0)");
        types[type] = LastId("Type");
    }
    for (const auto& [tail, type] : std::map<std::string, const char*>{
             {"D-EÄBC", "Käfer"}, {"d-eazz", "ka8"}, {"D-EAB", "ka8"}, {"D-ÉCHO", "Kafer"}})
        Exec("UPDATE Aircraft SET TypeId=" + wxString::Format("%ld WHERE Id=%ld", types.at(type), aircraft.at(tail)));
    std::map<long, std::string> names;
    const auto add = [&](const char* name, const char* tail, int month, int day, const char* comment) {
        LogValues v = Flight(month, day);
        v.aircraftId = aircraft.at(tail);
        v.comment = wxString::FromUTF8(comment);
        names[Store(v)->GetId()] = name;
    };
    add("a", "D-EABC", 3, 1, "platzrunde");
    add("b", "D-ÉCHO", 1, 1, "Übung");
    add("c", "D-EABC", 1, 1, "Platzrunde");
    add("d", "D-EÄBC", 2, 1, "Ubung");
    add("e", "D-EABC", 1, 1, "PLATZRUNDE");
    add("f", "d-eazz", 5, 1, "Zander");
    add("g", "D-EAB", 4, 1, "");
    add("h", "D-1234", 6, 1, "Ärger");
    add("i", "D-EÄBC", 1, 15, "arzt");
    CLogData* logs = doc->GetLogData();
    const auto shown = [&] {
        std::string order;
        for (long id : logs->GetIds())
            order += names.count(id) ? names[id] : "?";
        return order;
    };
    const struct
    {
        int column;
        bool ascending;
        const char* order;
    } cases[] = {
        {2, true,
         "hgcea"
         "idfb"},
        {2, false,
         "bfid"
         "ceag"
         "h"},
        {21, true,
         "g"
         "hi"
         "cea"
         "db"
         "f"},
        {21, false,
         "f"
         "bd"
         "cea"
         "ih"
         "g"},
        {3, true,
         "h"
         "cea"
         "gf"
         "b"
         "id"},
        {3, false,
         "id"
         "b"
         "gf"
         "cea"
         "h"},
    };
    for (const auto& c : cases)
    {
        CString orderBy;
        ASSERT_TRUE(CLogList::GetSortOrder(c.column, c.ascending, orderBy));
        logs->SetOrderBy(orderBy);
        EXPECT_EQ(shown(), c.order) << c.column << (c.ascending ? " ascending" : " descending");
        EXPECT_EQ(logs->GetIds(), Queried(orderBy)) << c.column;
        // A flight stored now lands where a fresh reading puts it.
        LogValues v = Flight(2, 1);
        v.aircraftId = aircraft.at("D-EÄBC");
        v.comment = wxString::FromUTF8("ÜBUNG");
        const long id = Store(v)->GetId();
        const std::vector<long> kept = logs->GetIds();
        logs->Requery();
        EXPECT_EQ(logs->GetIds(), kept) << c.column;
        EXPECT_EQ(logs->GetIds(), Queried(orderBy)) << c.column;
        ASSERT_TRUE(logs->Delete(logs->GetById(id)));
    }
    // Under a condition on the flights or on the aircraft's type the order
    // is the query's too.
    for (const CString& where : {CString("Log.Landings=1 AND Log.Comment<>''"),
                                 wxString::Format("Aircraft.TypeId<>%ld", sepType)})
        for (int column : {2, 3})
            for (bool ascending : {true, false})
            {
                CString orderBy;
                ASSERT_TRUE(CLogList::GetSortOrder(column, ascending, orderBy));
                logs->SetWhereAndOrderBy(where, orderBy);
                EXPECT_EQ(logs->GetIds(), Queried(orderBy, where)) << where << " " << column;
                EXPECT_FALSE(logs->GetIds().empty());
            }
    logs->SetWhereAndOrderBy(CString(), logs->GetDefaultOrderBy());
}

// The aircraft of every flight read beside the window (after the start):
// taken on the window's thread, a sort by tail number lists them as the
// query does, without a read of its own; a flight given another aircraft by
// another connection while they are read lands where that aircraft sorts.
TEST_F(LogListTest, AircraftReadBesideTheWindowSortAsTheQueryAndFollowAWriteMeanwhile)
{
    std::vector<long> ids;
    for (int day = 1; day <= 6; ++day)
    {
        LogValues v = Flight(7 - day, day);
        v.aircraftId = day % 2 ? sep : glider;
        ids.push_back(Store(v)->GetId());
    }
    CLogData* logs = doc->GetLogData();
    const auto readBeside = [&](const std::function<void()>& meanwhile) {
        logs->PrepareSortByNameBeside();
        EXPECT_TRUE(CLogData::IsPreparingSortByName());
        meanwhile();
        return PumpUntil([] { return !CLogData::IsPreparingSortByName(); }, 60000);
    };
    CString byTail;
    ASSERT_TRUE(CLogList::GetSortOrder(2, true, byTail));
    ASSERT_TRUE(readBeside([] {}));
    EXPECT_TRUE(logs->IsSortByNamePrepared());
    logs->SetOrderBy(byTail);
    EXPECT_EQ(logs->GetIds(), Queried(byTail));
    EXPECT_EQ(logs->GetIds().size(), ids.size());
    logs->SetOrderBy(logs->GetDefaultOrderBy());

    // A write of the window's connection makes what was read void; the read
    // then started meets a write of another connection (a device transfer).
    Exec("UPDATE Aircraft SET TailNumber=TailNumber");
    EXPECT_FALSE(logs->IsSortByNamePrepared());
    ASSERT_TRUE(readBeside([&] {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(path.utf8_str(), &other), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(
                      other, wxString::Format("UPDATE Log SET AircraftId=%ld WHERE Id=%ld", glider, ids[0]).utf8_str(),
                      nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(other);
    }));
    // Read from a state of the file that is gone: not kept.
    EXPECT_FALSE(logs->IsSortByNamePrepared());
    logs->SetOrderBy(byTail);
    const std::vector<long> shown = logs->GetIds();
    EXPECT_EQ(shown, Queried(byTail));
    // D-1234 before D-EABC: the flight moved to the glider's flights.
    EXPECT_LT(std::find(shown.begin(), shown.end(), ids[0]) - shown.begin(), 4);
    logs->SetOrderBy(logs->GetDefaultOrderBy());
}

TEST_F(LogListTest, RunningNumberFromRowOnlyInDefaultOrderWithoutFilter)
{
    Configure("OffsetFlightNumber=100,QuillavenViewSumType=1");
    for (int month : {1, 2, 3})
    {
        LogValues v = Flight(month);
        v.date = COleDateTime(2023, month, 1, 0, 0, 0);
        Store(v);
    }
    Store(Flight(5));
    Store(Flight(7));
    CLogData* logs = doc->GetLogData();
    CLogList list(doc.get());
    list.ComputeCarriedTotals(false);
    EXPECT_EQ(list.GetCellText(0, 0), "101");
    EXPECT_EQ(list.GetCellText(4, 0), "105");

    // A year continues the numbers of the earlier years (also with sum type 1).
    logs->SetYear(2024);
    list.ComputeCarriedTotals(false);
    EXPECT_EQ(list.GetTotal(0), 3);
    EXPECT_EQ(list.GetCellText(0, 0), "104");

    // Another order: the entries' own numbers.
    CString orderBy;
    CLogList::GetSortOrder(1, false, orderBy);
    logs->SetOrderBy(orderBy);
    EXPECT_EQ(list.GetCellText(0, 0), "105");
    EXPECT_EQ(list.GetCellText(1, 0), "104");

    // Number type 1: a sum entry counts its landings.
    logs->SetOrderBy(logs->GetDefaultOrderBy());
    logs->SetYear(-1);
    Configure("FlightNoType=1");
    LogValues sum = Flight(1);
    sum.date = COleDateTime(2022, 1, 1, 0, 0, 0);
    sum.summary = true;
    sum.landings = 5;
    Store(sum);
    logs->ResetNumbers();
    logs->InvalidateNumbers();
    list.ComputeCarriedTotals(true);
    EXPECT_EQ(list.GetCellText(0, 0), "101");
    EXPECT_EQ(list.GetCellText(1, 0), "106");
}

// Flights of up to 2^31-1 minutes each (as an import stores them): the
// carried totals and the sum row hold the whole sums.
TEST_F(LogListTest, CarriedTotalsAndSumsBeyondAnIntAreWhole)
{
    Configure("HasBlockTime=0,HasTakeOffAndLandingTime=0,OffsetFlightTime=600,LogType=1");
    for (int i = 0; i < 2; ++i)
    {
        LogValues big = Flight(1 + i);
        big.date = COleDateTime(2023, 3, 1 + i, 0, 0, 0);
        big.flightTime = INT_MAX;
        Store(big);
    }
    LogValues normal = Flight(3);
    normal.flightTime = 90;
    Store(normal);
    CLogData* logs = doc->GetLogData();
    CLogList list(doc.get());
    list.ReadTypePresence();
    const auto columns = list.BuildColumns();
    const auto flightCell = [&] {
        const auto texts = list.ComputeSumTexts(columns);
        size_t k = 1;
        for (const auto& c : columns)
        {
            if (c.sum < 0)
                continue;
            if (c.id == 16)
                return texts[k];
            ++k;
        }
        return CString("<none>");
    };
    const int64_t big = INT_MAX;
    const struct
    {
        const char* what;
        int year;
        bool full;
        int64_t carried;
        const char* sum;
    } cases[] = {
        {"all years", -1, true, 600, "71582799:44"}, // 600 + 2 * (2^31-1) + 90
        {"year with both earlier", normal.date.GetYear(), true, 600 + 2 * big, "71582799:44"},
        {"the big flights' year alone", 2023, false, 0, "71582788:14"},
    };
    for (const auto& c : cases)
    {
        logs->SetYear(c.year);
        list.ComputeCarriedTotals(c.full);
        EXPECT_EQ(list.GetTotal(6), c.carried) << c.what;
        EXPECT_EQ(flightCell(), c.sum) << c.what;
    }
}

TEST_F(LogListTest, CarriedTotalsAndSumsBySumTypeYearAndFilter)
{
    Configure("HasBlockTime=0,HasTakeOffAndLandingTime=0,OffsetFlightTime=600,OffsetLandings=10,LogType=1");
    LogValues early = Flight(3);
    early.date = COleDateTime(2023, 3, 1, 0, 0, 0);
    Store(early);
    LogValues a = Flight(5);
    a.flightTime = 90;
    a.landings = 2;
    Store(a);
    LogValues b = Flight(6);
    b.aircraftId = glider;
    b.flightTime = 30;
    Store(b);

    CLogData* logs = doc->GetLogData();
    CLogList list(doc.get());
    list.ReadTypePresence();
    const auto columns = list.BuildColumns();
    const auto cell = [&](int id) {
        const auto texts = list.ComputeSumTexts(columns);
        size_t k = 1;
        for (const auto& c : columns)
        {
            if (c.sum < 0)
                continue;
            if (c.id == id)
                return texts[k];
            ++k;
        }
        return CString("<none>");
    };
    const CString total = CTranslator::GetText(6024);
    struct Case
    {
        const char* what;
        int year;
        bool full;
        bool filter;
        const char* caption;
        const char* flight;
        const char* landings;
        const char* glider;
    } cases[] = {
        {"all years, type 0", -1, true, false, " (3)", "13:00", "14", "00:30"},
        {"all years, type 1", -1, false, false, " (3)", "13:00", "14", "00:30"},
        {"2024 with earlier flights", 2024, true, false, " (2)", "13:00", "14", "00:30"},
        {"2024 alone", 2024, false, false, " (2)", "02:00", "3", "00:30"},
        {"filtered: no offsets", -1, true, true, " (2)", "02:30", "3", ""},
    };
    std::unique_ptr<CLogFilter> filter(AircraftFilter(sep));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        logs->SetFilter(c.filter ? filter.get() : nullptr);
        logs->SetYear(c.year);
        list.ComputeCarriedTotals(c.full);
        CString caption = total + c.caption;
        if (c.filter)
            caption << " " << CTranslator::GetText(6165);
        EXPECT_EQ(list.ComputeSumTexts(columns)[0], caption);
        EXPECT_EQ(cell(16), c.flight);
        EXPECT_EQ(cell(19), c.landings);
        EXPECT_EQ(cell(28), c.glider);
    }
    logs->SetFilter(nullptr);
    logs->SetYear(2024);
    list.ComputeCarriedTotals(true);
    // Totals without an offset column hold the earlier flights alone.
    EXPECT_EQ(list.GetTotal(6), 660);
    EXPECT_EQ(list.GetTotal(19), 0);
    EXPECT_EQ(list.GetTotal(13), 60);

    // An empty logbook: the caption without a count.
    Exec("DELETE FROM Log");
    logs->SetYear(-1);
    logs->Requery();
    list.ComputeCarriedTotals(true);
    EXPECT_EQ(list.ComputeSumTexts(columns)[0], total);
    EXPECT_EQ(cell(16), "10:00");
}

// The totals of a year or filter switched on and off again are not read
// anew while the file holds the same rows; every write, through the model,
// by a statement or by another connection to the file, is seen at once.
TEST_F(LogListTest, SumsFollowEveryWriteWhenAYearIsSwitchedOnAndOff)
{
    Configure("HasBlockTime=0,HasTakeOffAndLandingTime=0,LogType=1");
    LogValues early = Flight(3);
    early.date = COleDateTime(2023, 3, 1, 0, 0, 0);
    early.flightTime = 30;
    Store(early);
    Store(Flight(5));

    CLogData* logs = doc->GetLogData();
    CLogList list(doc.get());
    list.ReadTypePresence();
    const auto columns = list.BuildColumns();
    size_t flightCell = 1;
    for (const auto& c : columns)
    {
        if (c.id == 16)
            break;
        flightCell += c.sum >= 0 ? 1 : 0;
    }
    // The caption (with the count), the flight-time sum, and the carried
    // flight time before 2024.
    const auto shown = [&](int year) {
        logs->SetYear(year);
        list.ComputeCarriedTotals(true);
        const auto texts = list.ComputeSumTexts(columns);
        return texts[0] + " | " + texts[flightCell] + wxString::Format(" | %lld", static_cast<long long>(list.GetTotal(6)));
    };
    const CString total = CTranslator::GetText(6024);
    EXPECT_EQ(shown(-1), total + " (2) | 01:30 | 0");
    EXPECT_EQ(shown(2024), total + " (1) | 01:30 | 30");
    EXPECT_EQ(shown(-1), total + " (2) | 01:30 | 0");

    LogValues more = Flight(7);
    more.flightTime = 45;
    Store(more);
    EXPECT_EQ(shown(2024), total + " (2) | 02:15 | 30");
    EXPECT_EQ(shown(-1), total + " (3) | 02:15 | 0");

    Exec("UPDATE Log SET FlightTime=90 WHERE YEAR(TakeOffTime)=2023");
    EXPECT_EQ(shown(2024), total + " (2) | 03:15 | 90");
    EXPECT_EQ(shown(-1), total + " (3) | 03:15 | 0");

    // Another program's connection to the same file.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.utf8_str().data(), &other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, "UPDATE Log SET FlightTime=FlightTime+60", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(shown(2024), total + " (2) | 06:15 | 150");
    EXPECT_EQ(shown(-1), total + " (3) | 06:15 | 0");
}

// The totals are kept per year and, after a write, summed again only for
// the years it touched. After each kind of write the carried totals, a
// year's sums, all years' sums and a filter's sums equal what a second
// opening of the file reads afresh, and the carried totals equal plain SQL.
TEST_F(LogListTest, KeptYearTotalsEqualAFreshReadAfterEveryKindOfWrite)
{
    // Each flight's terms are kept at every size of logbook here.
    struct KeepTermsAlways
    {
        int64_t before = CLogList::SetKeepTermsFrom(0);
        ~KeepTermsAlways() { CLogList::SetKeepTermsFrom(before); }
    } keepTerms;
    Configure("HasBlockTime=0,HasTakeOffAndLandingTime=0,LogType=1");
    std::map<int, CLog*> byYear;
    for (int year = 2021; year <= 2024; ++year)
        for (int month = 2; month <= 10; month += 4)
        {
            LogValues v = Flight(month);
            v.date = COleDateTime(year, month, 1, 0, 0, 0);
            v.flightTime = 10 * month + year % 7;
            v.landings = month % 3 + 1;
            v.aircraftId = month == 6 ? glider : sep;
            byYear[year] = Store(v);
        }
    CLogData* logs = doc->GetLogData();
    CLogList list(doc.get());
    list.ReadTypePresence();
    const auto columns = list.BuildColumns();
    std::unique_ptr<CLogFilter> filter(AircraftFilter(sep));
    std::unique_ptr<CLogFilter> otherFilter(AircraftFilter(sep));
    // What a list shows: the sum row and the 37 carried totals.
    const auto shown = [&](CLogList& l, CLogData* data, CLogFilter* f, int year) {
        data->SetFilter(f);
        data->SetYear(year);
        l.ComputeCarriedTotals(true);
        std::vector<CString> texts = l.ComputeSumTexts(columns);
        for (int t : l.GetTotals())
            texts.push_back(wxString::Format("%d", t));
        return texts;
    };
    const auto plain = [&](const char* sql, int year) {
        return Count(wxString::Format(sql, year));
    };
    const auto check = [&](const char* after) {
        SCOPED_TRACE(after);
        // The filtered list, just read, sums the terms of its flights kept
        // since the check before, brought up to this write. A write that
        // changes no flight then leaves the list behind the file, so the
        // same sums are read from the file itself.
        shown(list, logs, filter.get(), -1);
        EXPECT_TRUE(logs->IsListAsRead());
        const std::vector<CString> fromTerms = list.ComputeSumTexts(columns);
        Exec("UPDATE Versions SET Version=Version");
        EXPECT_FALSE(logs->IsListAsRead());
        EXPECT_EQ(list.ComputeSumTexts(columns), fromTerms);
        // This list first, while its kept totals stand; then a second
        // opening of the file, which keeps nothing yet.
        const int years[] = {-1, 2021, 2022, 2024, 2025};
        std::vector<std::vector<CString>> ours;
        for (int year : years)
        {
            ours.push_back(shown(list, logs, nullptr, year));
            if (year < 0)
                continue;
            SCOPED_TRACE(year);
            EXPECT_EQ(list.GetTotal(0), plain("SELECT COUNT(*) FROM Log WHERE substr(TakeOffTime,1,4)<'%d'", year));
            EXPECT_EQ(list.GetTotal(6),
                      plain("SELECT IFNULL(SUM(FlightTime),0) FROM Log WHERE substr(TakeOffTime,1,4)<'%d'", year));
            EXPECT_EQ(list.GetTotal(11),
                      plain("SELECT IFNULL(SUM(Landings),0) FROM Log WHERE substr(TakeOffTime,1,4)<'%d'", year));
            EXPECT_EQ(list.GetTotal(23),
                      plain("SELECT IFNULL(SUM(FlightTime),0) FROM Log WHERE substr(TakeOffTime,1,4)<'%d' AND "
                            "AircraftId IN (SELECT Aircraft.Id FROM Aircraft INNER JOIN Type ON "
                            "Aircraft.TypeId=Type.Id WHERE Type.Category=4)",
                            year));
        }
        ours.push_back(shown(list, logs, filter.get(), -1));
        logs->SetFilter(nullptr);

        CQuillavenDoc other;
        CString error;
        ASSERT_TRUE(other.GetConnection()->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";", error));
        other.GetSettings()->Load(other.GetConnection());
        other.GetLogData()->Requery();
        CLogList fresh(&other);
        fresh.ReadTypePresence();
        for (size_t k = 0; k < std::size(years); ++k)
            EXPECT_EQ(ours[k], shown(fresh, other.GetLogData(), nullptr, years[k])) << years[k];
        EXPECT_EQ(ours.back(), shown(fresh, other.GetLogData(), otherFilter.get(), -1));
        other.GetLogData()->SetFilter(nullptr);
        // The terms kept are this list's again, for the next write.
        shown(list, logs, filter.get(), -1);
        logs->SetFilter(nullptr);
    };
    // The list as the opening shows it, all flights, first.
    shown(list, logs, nullptr, -1);
    check("the first read");

    LogValues added = Flight(8);
    added.date = COleDateTime(2023, 8, 1, 0, 0, 0);
    added.flightTime = 77;
    Store(added);
    check("a flight added");

    // The 2022 flight moves to 2024.
    CLog* moved = byYear[2022];
    LogValues change = Flight(10);
    change.date = COleDateTime(2024, 12, 31, 0, 0, 0);
    change.flightTime = 33;
    change.landings = 5;
    bool written = false;
    ASSERT_TRUE(change.AddOrUpdate(logs, &moved, &written));
    ASSERT_TRUE(written);
    check("a flight moved to another year");

    ASSERT_TRUE(logs->Delete(byYear[2021]));
    check("a flight deleted");

    // A bulk store as the import makes it: one transaction, the list read
    // at its end; a year read meanwhile is not kept.
    {
        CKxDbSavepoint transaction(Connection());
        ASSERT_TRUE(transaction.IsActive());
        logs->DeferListOrder(true);
        for (int year : {2021, 2025})
        {
            LogValues v = Flight(4);
            v.date = COleDateTime(year, 4, 1, 0, 0, 0);
            v.aircraftId = glider;
            v.flightTime = 41;
            Store(v);
        }
        shown(list, logs, nullptr, 2025);
        EXPECT_TRUE(transaction.Release());
        logs->DeferListOrder(false);
        logs->Requery();
    }
    check("a bulk store");

    // A store rolled back leaves no trace in the totals.
    {
        CKxDbSavepoint transaction(Connection());
        logs->DeferListOrder(true);
        LogValues v = Flight(5);
        v.date = COleDateTime(2022, 5, 1, 0, 0, 0);
        v.flightTime = 500;
        Store(v);
        shown(list, logs, nullptr, 2024);
        transaction.Rollback();
        logs->DeferListOrder(false);
        logs->Requery();
    }
    check("a store rolled back");

    // A type that changes its category changes the totals of every year.
    Exec(wxString::Format("UPDATE Type SET Category=0 WHERE Id=%ld", gliderType));
    check("a type changed");

    Exec("DELETE FROM Log WHERE substr(TakeOffTime,1,4)='2024'");
    logs->Requery();
    check("a year's flights deleted by a statement");
}

// On a big logbook each flight's terms are read ahead in parts (the start's
// splash gives the time); a write between two parts has the reading start
// over. The sums of a filter from them equal the database's own sums, on
// rows that are awkward for the parts and the years: flights on the edges
// of a year, at one take-off time, of every kind the terms tell apart.
TEST_F(LogListTest, FilterSumsFromTermsReadAheadInPartsEqualTheDatabasesSums)
{
    struct KeepTermsAlways
    {
        int64_t before = CLogList::SetKeepTermsFrom(0);
        ~KeepTermsAlways() { CLogList::SetKeepTermsFrom(before); }
    } keepTerms;
    Configure("HasBlockTime=1,HasTakeOffAndLandingTime=0,HasRatingIfr=1,HasRatingNight=1,LogType=0");
    const long simulator = AddAircraft("SIM-1", AddType("FNPT", 8));
    std::vector<long> ids;
    for (int i = 0; i < 400; ++i)
    {
        LogValues v = Flight(1 + i % 12);
        // Every fifth flight at the turn of a year, some at one moment.
        v.date = i % 5 == 0 ? COleDateTime(2020 + i % 4, 12, 31, 0, 0, 0) : COleDateTime(2020 + i % 5, 1 + i % 12, 1, 0, 0, 0);
        v.aircraftId = i % 7 == 0 ? simulator : i % 3 == 0 ? glider : sep;
        v.flightAs = i % 7;
        v.isPilotFlying = i % 2 == 0;
        v.takeOffType = i % 3;
        v.block = true;
        v.flightTime = 1 + (i * 37) % 600;
        v.blockDuration = v.flightTime + i % 20;
        v.landings = i % 9;
        v.ifr = i % 4 == 0;
        v.ifrTime = v.ifr ? v.flightTime / 2 : 0;
        v.night = i % 6 == 0;
        v.nightTime = v.night ? v.flightTime / 3 : 0;
        v.nightLandings = v.night ? 1 : 0;
        v.distance = (i * 13) % 900;
        v.summary = i == 150;
        ids.push_back(Store(v)->GetId());
    }
    CLogData* logs = doc->GetLogData();
    CLogList list(doc.get());
    list.ReadTypePresence();
    const auto columns = list.BuildColumns();
    logs->SetYear(-1);
    logs->SetFilter(nullptr);
    list.ComputeCarriedTotals(true);
    // The first sums decide to keep the terms and read none of them.
    list.ComputeSumTexts(columns);
    ASSERT_TRUE(CLogTotals::Kept().KeepsTerms(Connection()));
    int parts = 0;
    while (!QvReadLogAhead(logs, std::chrono::steady_clock::now()))
    {
        // A flight already read changes while the reading is half done.
        if (++parts == 2)
            Exec(wxString::Format("UPDATE Log SET FlightTime=FlightTime+100,Landings=Landings+3 WHERE Id=%ld", ids[1]));
        ASSERT_LT(parts, 1000);
    }
    EXPECT_GT(parts, 3);

    std::unique_ptr<CLogFilter> filter(AircraftFilter(sep));
    // The sum row as one text.
    const auto filtered = [&](CQuillavenDoc& d, CLogList& l, CLogFilter* f) {
        d.GetLogData()->SetFilter(f);
        l.ComputeCarriedTotals(true);
        CString row;
        for (const CString& text : l.ComputeSumTexts(columns))
            row << text << " | ";
        return row;
    };
    const CString fromTerms = filtered(*doc, list, filter.get());
    // The sums came from the terms read ahead.
    std::array<bool, CLogList::TotalCount> shown{};
    for (const QvLogColumn& c : columns)
        if (c.sum >= 0 && c.total >= 0)
            shown[static_cast<size_t>(c.total)] = true;
    std::vector<int> totals;
    std::vector<int64_t> sums;
    EXPECT_TRUE(logs->IsListAsRead());
    EXPECT_TRUE(CLogTotals::Kept().SumListed(Connection(), list.FlightTermsSql(shown, totals), logs->GetIds(), sums));

    // The database's sums: a second opening of the file that keeps no
    // terms.
    CLogList::SetKeepTermsFrom(1000000);
    CQuillavenDoc other;
    CString error;
    ASSERT_TRUE(other.GetConnection()->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";", error));
    other.GetSettings()->Load(other.GetConnection());
    other.GetLogData()->Requery();
    CLogList fresh(&other);
    fresh.ReadTypePresence();
    std::unique_ptr<CLogFilter> otherFilter(AircraftFilter(sep));
    EXPECT_EQ(fromTerms, filtered(other, fresh, otherFilter.get()));
    EXPECT_FALSE(CLogTotals::Kept().KeepsTerms(other.GetConnection()));
    other.GetLogData()->SetFilter(nullptr);
    logs->SetFilter(nullptr);
}

TEST_F(LogListTest, SimulatorAndFunctionTimeFollowTheSettings)
{
    const long simType = AddType("FNPT", 8);
    const long sim = AddAircraft("SIM-1", simType);
    LogValues s = Flight();
    s.aircraftId = sim;
    s.block = true;
    s.flightTime = 50;
    s.blockDuration = 70;
    Store(s);
    LogValues p = Flight(7);
    p.block = true;
    p.flightTime = 60;
    p.blockDuration = 80;
    Store(p);
    CLogList list(doc.get());
    list.ReadTypePresence();
    const struct
    {
        const char* settings;
        int total;
        long value;
    } cases[] = {
        {"IsSimulatorFlightTime=1,LogType=0", 6, 110}, {"IsSimulatorFlightTime=0,LogType=0", 6, 60},
        {"IsSimulatorFlightTime=0,LogType=0", 25, 70}, // EASA: block time
        {"IsSimulatorFlightTime=0,LogType=1", 25, 50}, // FAR: flight time
        {"IsSimulatorFlightTime=0,LogType=0", 27, 80},
    };
    for (const auto& c : cases)
    {
        Configure(c.settings);
        CKxDbCommand cmd(Connection());
        CKxDbRecordset* rs = cmd.ExecuteWithResultSql("SELECT " + list.TotalExpression(c.total) +
                                                      " FROM Log INNER JOIN (Aircraft INNER JOIN Type ON "
                                                      "Aircraft.TypeId=Type.Id) ON Log.AircraftId=Aircraft.Id");
        long value = -1;
        rs->FillValueLong(0, value, 0);
        EXPECT_EQ(value, c.value) << c.settings << " total " << c.total;
    }
}

TEST(LogCellLines, EmptyLinesDropAndLinesJoin)
{
    const struct
    {
        const char* text;
        const char* shown;
    } cases[] = {
        {"one", "one"},
        {"one\r\ntwo", "one, two"},
        {"one\r\n\r\n\r\ntwo", "one, two"},
        {"one\r\n\r\n\r\n\r\ntwo\r\n", "one, two, "},
        {"", ""},
        // Typed in the program: lines end in LF alone.
        {"one\ntwo", "one, two"},
        {"one\n\n\ntwo", "one, two"},
        {"one\rtwo\r\n\nthree", "one, two, three"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QvJoinCellLines(c.text), c.shown) << c.text;
}

TEST(LogRowAfterRemoval, TheRowThatTookItsPlace)
{
    EXPECT_EQ(QvRowAfterRemoval(0, 3), 0);
    EXPECT_EQ(QvRowAfterRemoval(2, 3), 2);
    EXPECT_EQ(QvRowAfterRemoval(3, 3), 2); // the last row went
    EXPECT_EQ(QvRowAfterRemoval(0, 0), -1); // the list is empty
}
