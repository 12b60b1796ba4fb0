/*
 * Checks that a CLogFilter selects the right flight-log entries, through the SQL condition of the
 * list as well as through its test in memory, and that a saved filter comes back with its
 * criteria. The fixture stores seven entries and keeps their ids in storage order; expected
 * selections are positions in that order, such as "1,3". A table row fills a Criteria, which is
 * applied to a new filter, and BySql and ByMatches must then give the same string. Relative
 * periods depend on today, so ClockScope holds the clock meanwhile. Settings changed for one row
 * stay in force for the rows after it.
 */
#include "LogFixture.h"

#include "model/LogFilter.h"
#include "platform/Seams.h"

#include <functional>
#include <memory>

namespace {
// The criteria of a flight-log filter as the filter sheet passes them; the
// defaults restrict nothing.
struct Criteria
{
    // dateSelect decides which date values count: 0 none, 1 the last count units, 2 a range of
    // days, 3 an open period from dateFrom on, 4 a range with times of day. The unit is 0 for days
    // and 1 for months.
    int dateSelect = 0, count = 0, unit = 0;
    COleDateTime dateFrom, dateTo;
    // -1 leaves a criterion out. 0 cannot serve for that because it is a real choice: flightAs 0
    // selects PIC and typeOfFlight 0 cross-country flights.
    int typeOfFlight = -1, flightAs = -1, pilotFlying = -1;
    long crewId = -1, aircraftId = -1, typeId = -1;
    int category = -1, cls = -1, engine = -1, weight = -1, operation = -1, approaches = -1;
    long passengerId = -1;
    // The full range 0 to 999 means no restriction. Moving one end is enough to make the criterion
    // count, as the case with paxTo 3 shows, provided the settings have LicenceType=1.
    int paxFrom = 0, paxTo = 999;
    CString comment;
    long airfieldFromId = -1, airfieldToId = -1;
    int takeOffType = -1;

    void ApplyTo(CLogFilter& f) const
    {
        // The arguments go by position and many share a type, so two swapped ones would still
        // compile and a case would silently test another criterion.
        f.SetValues(dateSelect, count, unit, dateFrom, dateTo, typeOfFlight, flightAs, pilotFlying, crewId, aircraftId,
                    typeId, category, cls, engine, weight, operation, approaches, passengerId, paxFrom, paxTo, comment,
                    airfieldFromId, airfieldToId, takeOffType);
    }
};

// Holds the clock at one moment for the life of the object. Scopes do not nest: the destructor
// sets null functions and does not bring back those of an outer scope.
class ClockScope
{
public:
    explicit ClockScope(const COleDateTime& now)
    {
        // Both functions return the same moment. They capture a copy, because the parameter is a
        // reference whose object may be gone when the clock is read later.
        KxSetClock([now] { return now; }, [now] { return now; });
    }
    ~ClockScope() { KxSetClock(nullptr, nullptr); }
};
} // namespace

// The period begins at midnight, whatever the time of the clock. A month step that lands on a day
// the month lacks moves on to the first of the next month: 31 March less one month would be 31
// February and gives 1 March. Count 0 and the unknown unit 7 both give today.
TEST(LogFilterDates, RelativeStartDate)
{
    struct Case
    {
        COleDateTime today;
        int count, unit;
        COleDateTime expected;
    } cases[] = {
        {COleDateTime(2024, 5, 31, 8, 0, 0), 3, 1, COleDateTime(2024, 3, 1, 0, 0, 0)}, // no 31 February
        {COleDateTime(2024, 5, 15, 8, 0, 0), 3, 1, COleDateTime(2024, 2, 15, 0, 0, 0)},
        {COleDateTime(2024, 1, 15, 8, 0, 0), 2, 1, COleDateTime(2023, 11, 15, 0, 0, 0)},
        {COleDateTime(2024, 1, 15, 8, 0, 0), 14, 1, COleDateTime(2022, 11, 15, 0, 0, 0)},
        {COleDateTime(2024, 3, 31, 8, 0, 0), 1, 1, COleDateTime(2024, 3, 1, 0, 0, 0)},
        {COleDateTime(2023, 3, 5, 8, 0, 0), 10, 0, COleDateTime(2023, 2, 23, 0, 0, 0)},
        {COleDateTime(2024, 3, 5, 8, 0, 0), 10, 0, COleDateTime(2024, 2, 24, 0, 0, 0)}, // leap year
        {COleDateTime(2024, 3, 5, 8, 0, 0), 0, 1, COleDateTime(2024, 3, 5, 0, 0, 0)},
        {COleDateTime(2024, 3, 5, 8, 0, 0), 4, 7, COleDateTime(2024, 3, 5, 0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        // Set anew for each case and taken away at the end of the round, before the next case sets
        // its own date.
        ClockScope clock(c.today);
        EXPECT_EQ(c.expected, CLogFilter::GetRelativeStartDate(c.count, c.unit))
            << c.today.FormatIso() << " " << c.count << "/" << c.unit;
    }
}

class LogFilterTest : public LogFixture
{
protected:
    void SetUp() override
    {
        LogFixture::SetUp();
        // A failed ASSERT in the base only leaves the base's SetUp, so the failure has to be asked
        // for here; otherwise the entries would be stored in a logbook that was not set up.
        if (HasFatalFailure())
            return;
        // 30 December 1899 is day zero of COleDateTime, so such a value carries a time of day
        // only; the date of the entry is added when its values are set.
        const auto at = [](int h, int m) { return COleDateTime(1899, 12, 30, h, m, 0); };
        LogValues v;

        // The percent sign in the comment is also a wildcard of SQL's LIKE. The case "50%" must
        // find this entry and not e3 with "50 Prozent", which it would if the sign were passed on
        // as a wildcard.
        v = Flight(6, 1); // e0
        v.fromId = fra;
        v.toId = muc;
        v.comment = "Rundflug 50% Rabatt";
        Add(v);

        // The underscore in the comment stands for any one character in LIKE. Searching "k_g" must
        // find this entry alone, although "Funk gut" of e5 has a k, one character and a g.
        v = Flight(6, 2); // e1: local glider flight of Bert
        v.aircraftId = glider;
        v.pilotId = bert;
        v.fromId = fra;
        v.toId = fra;
        v.takeOffType = 1;
        v.comment = "Thermik_gut";
        Add(v);

        v = Flight(6, 3); // e2: no airfields, IFR and night
        v.ifr = true;
        v.ifrTime = 40;
        v.approaches[0] = 1;
        v.night = true;
        v.nightTime = 30;
        v.comment = "Wind's up";
        Add(v);

        v = Flight(6, 4); // e3: commercial, student flying, with crew and passenger
        v.commercial = true;
        v.pax = 5;
        v.coPilotId = bert;
        v.passengers = {carl};
        v.flightAs = 2;
        v.fromId = fra;
        v.toId = muc;
        v.comment = "50 Prozent";
        Add(v);

        v = Flight(6, 5); // e4: block 09:50 and take-off 10:05, instructor not flying
        v.times = true;
        v.block = true;
        v.offBlock = at(9, 50);
        v.takeOff = at(10, 5);
        v.flightAs = 4;
        v.isPilotFlying = false;
        v.ifr = true;
        v.ifrTime = 20;
        v.approaches[2] = 2;
        v.fromId = fra;
        v.toId = muc;
        Add(v);

        // Same day as e4 but without times, so periods with times of day can select it by its date
        // only. Its destination has no position and so gives no distance: it counts as
        // cross-country but not as over 100 km.
        v = Flight(6, 5); // e5: no times, student not flying
        v.flightAs = 2;
        v.isPilotFlying = false;
        v.fromId = muc;
        v.toId = nowhere;
        v.comment = "RABATT, Funk gut";
        Add(v);

        v = Flight(12, 31); // e6: summary of the year before
        // Flight() makes dates of 2024 only, so the date is replaced. The entry is the oldest but
        // has the last index, since indexes follow the order of storing and not the date.
        v.date = COleDateTime(2023, 12, 31, 0, 0, 0);
        v.summary = true;
        v.landings = 12;
        Add(v);
    }

    // Must be called in the order e0 to e6: an entry put in between would shift the positions in
    // the expected strings of the table.
    void Add(const LogValues& v) { ids.push_back(Store(v)->GetId()); }

    // The entries (by index) the filter selects, as "0,3": first by the SQL
    // condition of the list, then by the in-memory test.
    std::string BySql(CLogFilter& filter)
    {
        // Sets the filter on the document's shared collection and collects the ids it then lists.
        // The filter belongs to the caller and ends with the caller's loop round, so the
        // collection has to let go of it before returning.
        CLogData* data = doc->GetLogData();
        data->SetFilter(&filter);
        std::string result = Indexes([&](long id) {
            for (long listed : data->GetIds())
                if (listed == id)
                    return true;
            return false;
        });
        data->SetFilter(nullptr);
        return result;
    }
    std::string ByMatches(CLogFilter& filter)
    {
        return Indexes([&](long id) { return filter.Matches(doc->GetLogData()->GetById(id)); });
    }
    std::string Indexes(const std::function<bool(long)>& selected)
    {
        // Walks the stored ids and not the list, so the result does not depend on how the list is
        // sorted. Entries e1 and e3 give "1,3", no entry gives an empty string.
        std::string result;
        for (size_t i = 0; i < ids.size(); ++i)
            if (selected(ids[i]))
                result += (result.empty() ? "" : ",") + std::to_string(i);
        return result;
    }

    std::vector<long> ids;
};

TEST_F(LogFilterTest, SqlConditionAndMatchesSelectTheSameEntries)
{
    // With 4 June as today, the last 2 days begin on 2 June at midnight. The period has no upper
    // end, so the entries of 5 June are selected too.
    ClockScope clock(COleDateTime(2024, 6, 4, 15, 0, 0));
    struct Case
    {
        const char* what;
        // A change stays in the settings row for the later cases, so a case whose result depends
        // on a setting must name it itself, as those with HasRatingIfr and LicenceType do.
        const char* settings; // assignments to the settings row, or ""
        std::function<void(Criteria&)> set;
        const char* expected;
        // A criterion can be set and still not count, such as an approach with HasRatingIfr=0. The
        // filter then selects everything and must say that it is not active; the selection alone
        // would not tell this from a filter that happens to match all.
        bool active;
    } cases[] = {
        {"nothing", "", [](Criteria&) {}, "0,1,2,3,4,5,6", false},
        {"last 2 days", "",
         [](Criteria& c) {
             c.dateSelect = 1;
             c.count = 2;
         },
         "1,2,3,4,5", true},
        {"1 to 3 June", "",
         [](Criteria& c) {
             c.dateSelect = 2;
             // The 15:00 must not count in this mode: e0 has no times and stands at midnight of 1
             // June, yet it is expected.
             c.dateFrom = COleDateTime(2024, 6, 1, 15, 0, 0);
             c.dateTo = COleDateTime(2024, 6, 3, 0, 0, 0);
         },
         "0,1,2", true},
        {"from 4 June", "",
         [](Criteria& c) {
             c.dateSelect = 3;
             c.dateFrom = COleDateTime(2024, 6, 4, 0, 0, 0);
         },
         "3,4,5", true},
        // e4 is taken by its take-off time (10:05) although its off-block
        // time (09:50) lies before the period; e5 has no times.
        {"5 June 10:00 to 12:00", "",
         [](Criteria& c) {
             c.dateSelect = 4;
             c.dateFrom = COleDateTime(2024, 6, 5, 10, 0, 0);
             c.dateTo = COleDateTime(2024, 6, 5, 12, 0, 0);
         },
         "4,5", true},
        {"5 June 09:00 to 09:55", "",
         [](Criteria& c) {
             // The reverse of the case before: now the off-block time 09:50 lies in the period and
             // the take-off at 10:05 after it. Either time is enough for e4.
             c.dateSelect = 4;
             c.dateFrom = COleDateTime(2024, 6, 5, 9, 0, 0);
             c.dateTo = COleDateTime(2024, 6, 5, 9, 55, 0);
         },
         "4,5", true},
        {"cross-country", "", [](Criteria& c) { c.typeOfFlight = 0; }, "0,3,4,5", true},
        {"over 100 km", "", [](Criteria& c) { c.typeOfFlight = 1; }, "0,3,4", true},
        {"local", "", [](Criteria& c) { c.typeOfFlight = 2; }, "1", true},
        {"IFR", "", [](Criteria& c) { c.typeOfFlight = 3; }, "2,4", true},
        {"night", "", [](Criteria& c) { c.typeOfFlight = 4; }, "2", true},
        {"PIC", "IsStudentSoloPIC=0", [](Criteria& c) { c.flightAs = 0; }, "0,1,2,4,6", true},
        {"PIC with student solo", "IsStudentSoloPIC=1", [](Criteria& c) { c.flightAs = 0; }, "0,1,2,3,4,6", true},
        {"PIC, not flying", "IsStudentSoloPIC=0",
         [](Criteria& c) {
             // pilotFlying 2 asks for entries with the pilot not flying, 1 for those flying. It
             // refines flightAs and has no effect alone, as the case "not flying alone" shows. e4
             // has flightAs 4 and still counts as PIC here.
             c.flightAs = 0;
             c.pilotFlying = 2;
         },
         "4", true},
        {"student, flying", "",
         [](Criteria& c) {
             c.flightAs = 2;
             c.pilotFlying = 1;
         },
         "3", true},
        {"not flying alone", "", [](Criteria& c) { c.pilotFlying = 2; }, "0,1,2,3,4,5,6", false},
        {"crew Bert", "", [&](Criteria& c) { c.crewId = bert; }, "1,3", true},
        {"the glider", "", [&](Criteria& c) { c.aircraftId = glider; }, "1", true},
        {"glider type", "", [&](Criteria& c) { c.typeId = gliderType; }, "1", true},
        {"category 0", "", [](Criteria& c) { c.category = 0; }, "0,2,3,4,5,6", true},
        {"class 0, engine 0", "",
         [](Criteria& c) {
             // Both types of the fixture are stored with class 0 and engine 0, so this filter is
             // active although it selects every entry.
             c.cls = 0;
             c.engine = 0;
         },
         "0,1,2,3,4,5,6", true},
        {"ILS with rating", "HasRatingIfr=1", [](Criteria& c) { c.approaches = 0; }, "2", true},
        {"ILS without rating", "HasRatingIfr=0", [](Criteria& c) { c.approaches = 0; }, "0,1,2,3,4,5,6", false},
        {"non-precision", "HasRatingIfr=1", [](Criteria& c) { c.approaches = 6; }, "4", true},
        {"any approach", "HasRatingIfr=1", [](Criteria& c) { c.approaches = 7; }, "2,4", true},
        {"no approach", "HasRatingIfr=1", [](Criteria& c) { c.approaches = 8; }, "0,1,3,5,6", true},
        {"passenger Carl", "", [&](Criteria& c) { c.passengerId = carl; }, "3", true},
        {"3 to 10 passengers", "LicenceType=1",
         [](Criteria& c) {
             c.paxFrom = 3;
             c.paxTo = 10;
         },
         "3", true},
        // Only commercial entries store a passenger count.
        {"0 to 3 passengers", "LicenceType=1", [](Criteria& c) { c.paxTo = 3; }, "", true},
        {"passengers, private licence", "LicenceType=0",
         [](Criteria& c) {
             c.paxFrom = 3;
             c.paxTo = 10;
         },
         "0,1,2,3,4,5,6", false},
        {"comment 50%", "", [](Criteria& c) { c.comment = "50%"; }, "0", true},
        {"comment k_g", "", [](Criteria& c) { c.comment = "k_g"; }, "1", true},
        {"comment rabatt", "", [](Criteria& c) { c.comment = "rabatt"; }, "0,5", true},
        {"comment with quote", "", [](Criteria& c) { c.comment = "wind's"; }, "2", true},
        {"comment with brackets", "", [](Criteria& c) { c.comment = "[a]"; }, "", true},
        {"from Frankfurt", "", [&](Criteria& c) { c.airfieldFromId = fra; }, "0,1,3,4", true},
        {"to Frankfurt", "", [&](Criteria& c) { c.airfieldToId = fra; }, "1", true},
        {"aerotow", "", [](Criteria& c) { c.takeOffType = 1; }, "1", true},
        {"winch, only gliders", "", [](Criteria& c) { c.takeOffType = 0; }, "", true},
        {"from 4 June, crew Bert", "",
         [&](Criteria& c) {
             // Criteria are joined by AND: the date drops e1, the crew member drops e4 and e5, and
             // e3 remains.
             c.dateSelect = 3;
             c.dateFrom = COleDateTime(2024, 6, 4, 0, 0, 0);
             c.crewId = bert;
         },
         "3", true},
    };
    for (const Case& c : cases)
    {
        // An empty text is skipped, since an UPDATE without assignments is not valid SQL.
        if (*c.settings)
            Configure(c.settings);
        Criteria criteria;
        c.set(criteria);
        // A filter of the logbook's flight list: its settings decide.
        CLogFilter filter;
        filter.SetCollection(doc->GetLogData());
        criteria.ApplyTo(filter);
        EXPECT_EQ(c.active, filter.IsActive()) << c.what;
        EXPECT_EQ(c.expected, BySql(filter)) << c.what << ": " << filter.GetWhere();
        EXPECT_EQ(c.expected, ByMatches(filter)) << c.what;
    }
}

TEST_F(LogFilterTest, SavedFiltersKeepTheirCriteria)
{
    CLogFilterData* filters = doc->GetLogFilterData();
    CDbFilterEntry* saved = filters->CreateFilter();
    auto* filter = static_cast<CLogFilter*>(saved);
    // Mode 3 uses dateFrom only, so the count 7, the unit 1 and the end date are surplus and must
    // be stored as NULL. The time 13:30 is surplus too: the date is read back at midnight.
    filter->SetValues(3, 7, 1, COleDateTime(2024, 6, 4, 13, 30, 0), COleDateTime(2024, 6, 9, 0, 0, 0), 1, 0, 2, bert,
                      sep, sepType, 0, 1, 2, 3, 4, 5, carl, 1, 20, "it's", fra, muc, -1);
    filter->SetName("Sommer");
    ASSERT_TRUE(filters->Save(&saved));
    const CString where = wxString::Format("Id=%ld", saved->GetId());
    EXPECT_EQ("<null>", Value("SELECT DateSelectCount FROM LogFilter WHERE " + where));
    EXPECT_EQ("<null>", Value("SELECT DateSelectCountUnit FROM LogFilter WHERE " + where));
    EXPECT_EQ("<null>", Value("SELECT DateTo FROM LogFilter WHERE " + where));
    EXPECT_EQ("<null>", Value("SELECT TakeOffType FROM LogFilter WHERE " + where));
    EXPECT_EQ("it's", Value("SELECT Comment FROM LogFilter WHERE " + where));

    const long id = saved->GetId();
    // Copied before Load, so that the comparison does not depend on what Load does to the objects
    // the collection held.
    const CLogFilter original(*filter);
    filters->Load();
    auto* read = static_cast<CLogFilter*>(filters->GetById(id));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ("Sommer", read->GetName());
    EXPECT_TRUE(read->Equals(&original)) << read->GetWhere();
    EXPECT_EQ(COleDateTime(2024, 6, 4, 0, 0, 0), read->GetDateFrom());
    EXPECT_TRUE(read->GetDateTo().IsNull());
    EXPECT_EQ(-1, read->GetTakeOffType());
    // A NULL count is read as 0, while a NULL take-off type is read as -1, because 0 would be a
    // choice there.
    EXPECT_EQ(0, read->GetDateSelectCount());

    // Changed in place and stored again.
    std::unique_ptr<CDbFilterEntry> copy(read->Clone());
    // Changes to the clone must leave the loaded filter as it is until CopyFrom. Mode 1 now needs
    // the count, so that column is filled and DateFrom becomes NULL.
    static_cast<CLogFilter*>(copy.get())
        ->SetValues(1, 3, 0, COleDateTime(), COleDateTime(), -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 999,
                    "", -1, -1, 2);
    EXPECT_FALSE(copy->Equals(read));
    read->CopyFrom(copy.get());
    ASSERT_TRUE(read->Save(Connection()));
    EXPECT_EQ("3", Value("SELECT DateSelectCount FROM LogFilter WHERE " + where));
    EXPECT_EQ("2", Value("SELECT TakeOffType FROM LogFilter WHERE " + where));
    // An empty comment is stored as NULL in this table, unlike in Log, where it stays an empty
    // text.
    EXPECT_EQ("<null>", Value("SELECT Comment FROM LogFilter WHERE " + where));
    EXPECT_EQ("<null>", Value("SELECT DateFrom FROM LogFilter WHERE " + where));
}
