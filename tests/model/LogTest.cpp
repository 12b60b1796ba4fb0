/*
 * Tests flight-log entries from their values to their rows: cost computation and clean-up of
 * values without a database, then storing, updating, deleting, numbering, overlap, listing and
 * export in a real logbook. Storing an entry also writes its passengers, cost and aircraft-log
 * row, and the tests check rows by SQL beside the objects in memory. Several make a dependent
 * write fail and expect that nothing of the store remains in either place. Where a value must come
 * from the database, Clear comes first, because a cached entry would answer otherwise; ids are
 * taken before it.
 */
#include "LogFixture.h"

#include "core/text/KxFormat.h"
#include "core/text/Translator.h"
#include "model/Cost.h"
#include "model/LogFilter.h"

#include <climits>
#include <memory>

namespace {
// Keeps the order of the collection, so a comparison with the result also checks the sorting.
std::string Ids(CDbDataBase* data)
{
    std::string ids;
    for (long id : data->GetIds())
        ids += (ids.empty() ? "" : ",") + std::to_string(id);
    return ids;
}
} // namespace

TEST(LogCost, ComputeCostCases)
{
    struct Case
    {
        // The counter is in hundredths of an hour, flight and total are in minutes, prices in
        // hundredths of the currency unit. The type picks the time that is charged: 1 counter, 2
        // flight, 3 total. Counter 150 is 90 minutes; at 12000 an hour that is 18000, and with the
        // flight price of 500 it is 18500. With a discount beyond 60 minutes, the first hour costs
        // 12000 and the other 30 minutes at 6000 cost 3000, in all 15000.
        int type, counter, flight, total, perHour, perFlight, discountFrom, discountPerHour, expected;
    } cases[] = {
        {1, 150, 0, 0, 12000, 500, 0, 0, 18500}, // counter, 1.5 h
        {1, 150, 0, 0, 12000, 0, 60, 6000, 15000}, // counter with discount beyond 60 min
        {1, 0, 0, 0, 12000, 2500, 0, 0, 0}, // no counter difference: not even the flight price
        {1, -20, 0, 0, 12000, 2500, 0, 0, 0}, // negative difference
        {2, 0, 45, 0, 10000, 0, 0, 0, 7500}, // flight time
        {2, 0, 7, 0, 10001, 0, 0, 0, 1166}, // truncated
        {2, 0, 0, 0, 9000, 2500, 0, 0, 2500}, // price per flight only
        {2, 0, 60, 0, 9000, 0, 60, 6000, 9000}, // discount starts beyond DiscountFrom
        {2, 0, 61, 0, 9000, 0, 60, 6000, 9100},
        {3, 0, 45, 90, 6000, 0, 0, 0, 9000}, // total time, not flight time
        {0, 150, 45, 90, 6000, 500, 0, 0, 0}, // no cost
        {7, 150, 45, 90, 6000, 500, 0, 0, 0}, // unknown type
        {2, 0, 6000, 0, 1000000, 0, 0, 0, 100000000}, // product beyond 32 bits
        {2, 0, INT_MAX, 0, INT_MAX, INT_MAX, 0, 0, INT_MAX}, // saturates, never wraps negative
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CLog::ComputeCost(c.type, c.counter, c.flight, c.total, c.perHour, c.perFlight,
                                                c.discountFrom, c.discountPerHour))
            << "type " << c.type << " counter " << c.counter << " flight " << c.flight;
}

TEST(LogCost, HundredthsAndHobbsModes)
{
    int minutes = -1;
    // 25 hundredths of an hour are exactly 15 minutes. 33 would be 19.8 minutes, which is no whole
    // number, so the call answers false and leaves the output untouched.
    EXPECT_TRUE(CLog::HundredthsToMinutes(25, &minutes));
    EXPECT_EQ(15, minutes);
    minutes = -1;
    EXPECT_FALSE(CLog::HundredthsToMinutes(33, &minutes));
    EXPECT_EQ(-1, minutes);

    struct Case
    {
        bool counter;
        // A preferred mode in minutes holds only if the readings are whole minutes. 1333 is 13
        // hours and 33 hundredths, so mode 3 falls back to 1, and with 133 mode 4 falls back to 2.
        // Modes 1 and 2 are kept as asked.
        int from, to, preferred, expected;
    } cases[] = {
        {true, 1225, 1300, 3, 3}, {true, 1225, 1333, 3, 1}, {true, 1225, 1300, 1, 1},  {true, 0, 150, 4, 4},
        {true, 0, 150, 2, 2},     {true, 0, 133, 4, 2},     {false, 1225, 1300, 4, 4},
    };
    for (const Case& c : cases)
    {
        LogValues v;
        v.counter = c.counter;
        v.hobbsFrom = c.from;
        v.hobbsTo = c.to;
        CLog log;
        v.ApplyTo(log);
        EXPECT_EQ(c.expected, log.GetHobbsMode(c.preferred)) << c.from << ".." << c.to << " pref " << c.preferred;
    }
}

// Gives values that contradict their flags and checks what is dropped. Callers may therefore pass
// leftovers of hidden inputs, such as IFR minutes with IFR switched off.
TEST(LogValuesTest, SetValuesKeepsItsInvariants)
{
    LogValues v;
    v.times = true;
    // Only hour and minute count: the date comes from v.date and the 27 seconds are cut.
    v.takeOff = COleDateTime(2000, 1, 1, 14, 35, 27);
    v.flightDuration = 50;
    v.flightTime = 45;
    v.block = false;
    v.ifr = false;
    v.ifrTime = 30;
    v.approaches[0] = 2;
    v.night = false;
    v.nightTime = 20;
    v.counter = true;
    // A counter without an end reading is no counter: the flags below hold FlagTimes alone
    // although counter is true.
    v.hobbsTo = 0;
    v.costInputType = 0;
    v.perHour = 100;
    v.costPersonId = 5;
    // The entry is not commercial, so this number is dropped. PaxCount is something else: it
    // counts the two named passengers.
    v.pax = 3;
    v.passengers = {7, 8};
    CLog log;
    v.ApplyTo(log);
    EXPECT_EQ(CLog::FlagTimes, log.GetFlags());
    EXPECT_EQ(COleDateTime(2024, 6, 1, 14, 35, 0), log.GetTakeOffTime());
    EXPECT_EQ(COleDateTime(2024, 6, 1, 0, 0, 0), log.GetOffBlockTime());
    // Without block times the block duration is the flight time 45, neither the flight duration 50
    // nor the 80 passed in. The landing time below uses the duration instead: 14:35 and 50 minutes
    // give 15:25.
    EXPECT_EQ(45, log.GetBlockDuration());
    EXPECT_EQ(50, log.GetFlightDuration());
    EXPECT_EQ(0, log.GetFlightTimeIfr());
    EXPECT_EQ(0, log.GetApproaches(0));
    // There are six kinds of approaches, 0 to 5; an index beyond them answers 0.
    EXPECT_EQ(0, log.GetApproaches(6));
    EXPECT_EQ(0, log.GetFlightTimeNight());
    EXPECT_EQ(0, log.GetCostPerHour());
    EXPECT_EQ(-1, log.GetCostPersonId());
    EXPECT_EQ(0, log.GetPax());
    EXPECT_EQ(2, log.GetPaxCount());
    EXPECT_EQ(COleDateTime(2024, 6, 1, 15, 25, 0), log.GetLandingTime());
    EXPECT_EQ("", CLog::GetFlightAsName(7));
}

class LogStoreTest : public LogFixture
{
};

TEST_F(LogStoreTest, RowIsWrittenAndReadBackWithItsNulls)
{
    LogValues v = Flight();
    // Both kinds of quotes have to survive the way into SQL and back.
    v.comment = "Pilot's \"first\" solo";
    v.pax = 4; // not commercial: stored as NULL
    CLog* entry = Store(v);
    ASSERT_NE(nullptr, entry);
    const CString id = wxString::Format("%ld", entry->GetId());
    EXPECT_EQ("<null>", Value("SELECT Pax FROM Log WHERE Id=" + id));
    EXPECT_EQ("<null>", Value("SELECT ForeignId FROM Log WHERE Id=" + id));
    EXPECT_EQ("<null>", Value("SELECT CostPerHour FROM Log WHERE Id=" + id));
    EXPECT_EQ("<null>", Value("SELECT HobbsFrom FROM Log WHERE Id=" + id));
    EXPECT_EQ("<null>", Value("SELECT CostId FROM Log WHERE Id=" + id));
    EXPECT_EQ("<null>", Value("SELECT AirfieldFromId FROM Log WHERE Id=" + id));

    const long entryId = entry->GetId();
    // Empties the cache, so that GetById has to read the row. NULL must come back as -1 for ids
    // and as 0 for the passenger number.
    doc->GetLogData()->Clear();
    CLog* read = doc->GetLogData()->GetById(entryId);
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(v.comment, read->GetComment());
    EXPECT_EQ(0, read->GetPax());
    EXPECT_EQ(-1, read->GetForeignId());
    EXPECT_EQ(-1, read->GetAirfieldFromId());
    EXPECT_EQ(-1, read->GetCostId());
    // The default take-off of 10:00 was not stored, because the entry has no times.
    EXPECT_EQ(COleDateTime(2024, 6, 1, 0, 0, 0), read->GetTakeOffTime());

    // Stored again unchanged, the NULLs stay NULLs.
    EXPECT_TRUE(doc->GetLogData()->Update(read));
    EXPECT_EQ("<null>", Value("SELECT ForeignId FROM Log WHERE Id=" + id));
    EXPECT_EQ("<null>", Value("SELECT AirfieldToId FROM Log WHERE Id=" + id));

    // An empty comment is an empty text, not NULL.
    v.comment.clear();
    CLog* second = Store(v);
    EXPECT_EQ("", Value(wxString::Format("SELECT Comment FROM Log WHERE Id=%ld", second->GetId())));
}

TEST_F(LogStoreTest, FlightCostRowFollowsTheEntry)
{
    LogValues v = Flight();
    v.fromId = fra;
    v.toId = muc;
    // Type 2 charges the flight time. The default 60 minutes at 12000 an hour and the flight price
    // of 500 make 12500.
    v.costInputType = 2;
    v.costPersonId = anna;
    v.perHour = 12000;
    v.perFlight = 500;
    CLog* entry = Store(v);
    ASSERT_NE(nullptr, entry);
    const long costId = entry->GetCostId();
    ASSERT_GE(costId, 0);
    const CString cost = wxString::Format("%ld", costId);
    EXPECT_EQ("4", Value("SELECT CostType FROM Cost WHERE Id=" + cost));
    EXPECT_EQ("12500", Value("SELECT CostValue FROM Cost WHERE Id=" + cost));
    EXPECT_EQ("Frankfurt-Muenchen", Value("SELECT Comment FROM Cost WHERE Id=" + cost));
    EXPECT_EQ(wxString::Format("%ld", anna), Value("SELECT PersonId FROM CostPerson WHERE CostId=" + cost));
    EXPECT_EQ(161, entry->GetDistance());

    // Read back, the bearer of the cost comes from the cost row.
    const long entryId = entry->GetId();
    doc->GetLogData()->Clear();
    entry = doc->GetLogData()->GetById(entryId);
    EXPECT_EQ(anna, entry->GetCostPersonId());

    // A changed price rewrites the same row.
    bool written = false;
    v.perHour = 6000;
    ASSERT_TRUE(v.AddOrUpdate(doc->GetLogData(), &entry, &written));
    EXPECT_TRUE(written);
    EXPECT_EQ(costId, entry->GetCostId());
    EXPECT_EQ("6500", Value("SELECT CostValue FROM Cost WHERE Id=" + cost));

    // No cost any more: the Log row lets go of it and the row is removed.
    v.costInputType = 0;
    ASSERT_TRUE(v.AddOrUpdate(doc->GetLogData(), &entry, &written));
    EXPECT_EQ(-1, entry->GetCostId());
    EXPECT_EQ("<null>", Value(wxString::Format("SELECT CostId FROM Log WHERE Id=%ld", entry->GetId())));
    EXPECT_EQ("<null>", Value(wxString::Format("SELECT CostPerHour FROM Log WHERE Id=%ld", entry->GetId())));
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM Cost"));
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM CostPerson"));

    // Summary entries and entries without both airfields name the flight only.
    v = Flight();
    // Both airfields are set, and still the summary gets no route text and no distance. No bearer
    // is given, so no CostPerson row is written.
    v.summary = true;
    v.fromId = fra;
    v.toId = muc;
    v.costInputType = 2;
    v.perHour = 6000;
    CLog* summary = Store(v);
    EXPECT_EQ("Flug", Value(wxString::Format("SELECT Comment FROM Cost WHERE Id=%ld", summary->GetCostId())));
    EXPECT_EQ(0, summary->GetDistance());
    EXPECT_EQ(0, Count(wxString::Format("SELECT COUNT(*) FROM CostPerson WHERE CostId=%ld", summary->GetCostId())));

    // A cost beyond what the cost row holds (10 h at 20,000,000.00 an hour)
    // is refused, never stored cut to the row's range.
    const long logs = Count("SELECT COUNT(*) FROM Log");
    const long costs = Count("SELECT COUNT(*) FROM Cost");
    v = Flight(7, 1);
    // ComputeCost stops at INT_MAX instead of overflowing, which would look like a valid amount
    // here. The true cost of 20,000,000,000 hundredths is about nine times that, so the store has
    // to notice and refuse.
    v.flightTime = 600;
    v.costInputType = 2;
    v.perHour = 2000000000;
    CLog* dear = nullptr;
    EXPECT_FALSE(v.AddOrUpdate(doc->GetLogData(), &dear, &written));
    EXPECT_EQ(logs, Count("SELECT COUNT(*) FROM Log"));
    EXPECT_EQ(costs, Count("SELECT COUNT(*) FROM Cost"));
}

TEST_F(LogStoreTest, SideEffectsOfAStoreAreTold)
{
    // Declared before the subscription, whose function refers to it: locals are destroyed in
    // reverse order, so the list outlives the subscription.
    std::vector<DbChange> heard;
    CDbSubscription subscription =
        doc->GetChanges().Subscribe(DbTables::All(), [&](const DbChange& c) { heard.push_back(c); });
    LogValues v = Flight();
    v.costInputType = 2;
    v.perHour = 6000;
    CLog* entry = Store(v);
    ASSERT_NE(nullptr, entry);
    const long costId = entry->GetCostId();
    const long logId = entry->GetId();
    // The cost is told first. Its row has to exist before the log row, which holds its id.
    std::vector<DbChange> expected = {{DbTable::Cost, costId, DbChangeKind::Added},
                                      {DbTable::Log, logId, DbChangeKind::Added}};
    EXPECT_EQ(heard, expected);

    // No cost any more: PostSave deletes the cost row.
    heard.clear();
    bool written = false;
    v.costInputType = 0;
    ASSERT_TRUE(v.AddOrUpdate(doc->GetLogData(), &entry, &written));
    expected = {{DbTable::Cost, costId, DbChangeKind::Deleted}, {DbTable::Log, logId, DbChangeKind::Changed}};
    EXPECT_EQ(heard, expected);

    // A store that fails after its cost row was added reads the costs anew.
    heard.clear();
    LogValues bad = Flight();
    bad.costInputType = 2;
    bad.perHour = 6000;
    // No person has this id, so the store fails at the passengers.
    bad.passengers = {9999};
    CLog* none = nullptr;
    EXPECT_FALSE(bad.AddOrUpdate(doc->GetLogData(), &none, &written));
    ASSERT_FALSE(heard.empty());
    // Id -1 with Reread speaks of the whole table and not of one row: listeners that noted the
    // added cost must read again, since that row is gone. Nothing may be told about Log, because
    // no entry was stored.
    EXPECT_EQ(heard.back(), (DbChange{DbTable::Cost, -1, DbChangeKind::Reread}));
    for (const DbChange& c : heard)
        EXPECT_NE(c.table, DbTable::Log);
}

TEST_F(LogStoreTest, FailedNewEntryLeavesNothingBehind)
{
    // The aircraft log needs both the aircraft's own log and ActiveModules=1. With them a store
    // touches a further table that has to be undone as well.
    KeepAircraftLog(sep, "1/1/2024");
    Configure("ActiveModules=1");
    doc->GetCostData()->Requery();
    // Counted after Requery, so that a cost left in the list by an undone store would show as a
    // difference.
    const int costsListed = doc->GetCostData()->GetCount();

    struct Case
    {
        const char* what;
        long passenger;
        long costPerson;
    } cases[] = {
        {"passenger who does not exist", 9999, -1},
        {"cost bearer who does not exist", -1, 9999},
    };
    for (const Case& c : cases)
    {
        LogValues v = Flight();
        v.costInputType = 2;
        v.perHour = 6000;
        v.costPersonId = c.costPerson;
        // carl exists, so in the first case a valid passenger stands before the bad one and must
        // not be left in LogPax.
        v.passengers = {carl};
        if (c.passenger >= 0)
            v.passengers.push_back(c.passenger);
        CLog* entry = nullptr;
        // Starts as true to prove that a failing call sets it to false.
        bool written = true;
        EXPECT_FALSE(v.AddOrUpdate(doc->GetLogData(), &entry, &written)) << c.what;
        EXPECT_FALSE(written) << c.what;
        EXPECT_EQ(nullptr, entry) << c.what;
        EXPECT_EQ(0, Count("SELECT COUNT(*) FROM Log")) << c.what;
        EXPECT_EQ(0, Count("SELECT COUNT(*) FROM LogPax")) << c.what;
        EXPECT_EQ(0, Count("SELECT COUNT(*) FROM Cost")) << c.what;
        EXPECT_EQ(0, Count("SELECT COUNT(*) FROM CostPerson")) << c.what;
        EXPECT_EQ(0, Count("SELECT COUNT(*) FROM AircraftLog")) << c.what;
        EXPECT_EQ(0, doc->GetLogData()->GetCount()) << c.what;
        // No cost record of the undone store is left in memory.
        EXPECT_EQ(costsListed, doc->GetCostData()->GetCount()) << c.what;
        EXPECT_TRUE(doc->GetCostData()->GetCache().empty()) << c.what;
    }
    EXPECT_FALSE(boxes.texts.empty()); // the database layer told the user
}

TEST_F(LogStoreTest, RefusedAircraftLogRowFailsTheStore)
{
    KeepAircraftLog(sep, "1/1/2024");
    Configure("ActiveModules=1");
    // The trigger makes the last dependent write fail where all values are valid, so the entry and
    // its cost must be undone for a reason that lies in the database alone.
    Exec("CREATE TRIGGER RefuseRow BEFORE INSERT ON AircraftLog BEGIN SELECT RAISE(ABORT,'refused'); END");
    LogValues v = Flight();
    v.costInputType = 2;
    v.perHour = 6000;
    CLog* entry = nullptr;
    bool written = true;
    EXPECT_FALSE(v.AddOrUpdate(doc->GetLogData(), &entry, &written));
    EXPECT_FALSE(written);
    EXPECT_EQ(nullptr, entry);
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM Log"));
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM Cost"));
    EXPECT_TRUE(doc->GetAircraftLogData()->GetCache().empty());

    // Without the aircraft log the same flight is stored.
    Configure("ActiveModules=0");
    EXPECT_TRUE(v.AddOrUpdate(doc->GetLogData(), &entry, &written));
    EXPECT_TRUE(written);
}

TEST_F(LogStoreTest, FailedUpdateKeepsTheStoredEntry)
{
    LogValues v = Flight();
    v.costInputType = 2;
    v.perHour = 6000;
    v.passengers = {carl};
    CLog* entry = Store(v);
    ASSERT_NE(nullptr, entry);
    const long id = entry->GetId();
    const long costId = entry->GetCostId();

    v.flightTime = 120;
    v.comment = "changed";
    // The first passenger is valid and the second is not, so the old passenger list must be
    // restored and not just left half replaced.
    v.passengers = {dora, 9999};
    bool written = true;
    EXPECT_FALSE(v.AddOrUpdate(doc->GetLogData(), &entry, &written));
    EXPECT_FALSE(written);
    // The database and the cached entry are as before.
    EXPECT_EQ("60", Value(wxString::Format("SELECT FlightTime FROM Log WHERE Id=%ld", id)));
    EXPECT_EQ("6000", Value(wxString::Format("SELECT CostValue FROM Cost WHERE Id=%ld", costId)));
    EXPECT_EQ(wxString::Format("%ld", carl),
              Value(wxString::Format("SELECT PersonId FROM LogPax WHERE LogId=%ld", id)));
    // The caller's pointer stays usable after the failure and shows the old values, so an editor
    // can go on with it.
    EXPECT_EQ(60, entry->GetFlightTime());
    EXPECT_EQ("", entry->GetComment());
    EXPECT_TRUE(entry->HasSamePassengers({carl}));
    EXPECT_EQ(costId, entry->GetCostId());
    auto* cost = doc->GetCostData()->GetById(costId);
    ASSERT_NE(nullptr, cost);
    // The new flight time of 120 minutes would have made 12000. The cost object must not keep that
    // amount when its row still has 6000.
    EXPECT_EQ(6000, cost->GetValue());
}

TEST_F(LogStoreTest, StoreWithoutLoadedPassengersKeepsThem)
{
    LogValues v = Flight();
    v.passengers = {carl, dora};
    CLog* entry = Store(v);
    const long id = entry->GetId();

    // After Clear the entry is read without asking for its passengers. Update must tell "not
    // loaded" from "empty": taking the first for the second would delete both rows of LogPax.
    doc->GetLogData()->Clear();
    entry = doc->GetLogData()->GetById(id);
    entry->SetDistance(12);
    ASSERT_TRUE(doc->GetLogData()->Update(entry));
    EXPECT_EQ(2, Count(wxString::Format("SELECT COUNT(*) FROM LogPax WHERE LogId=%ld", id)));
    EXPECT_TRUE(entry->HasSamePassengers({carl, dora}));
    EXPECT_TRUE(entry->IsPassenger(dora));
    EXPECT_FALSE(entry->IsPassenger(anna));
    EXPECT_EQ("Carl Guest; Dora Guest", entry->GetPassengerNames(doc.get()));

    // Setting an empty list removes them.
    v.passengers.clear();
    bool written = false;
    ASSERT_TRUE(v.AddOrUpdate(doc->GetLogData(), &entry, &written));
    EXPECT_TRUE(written);
    EXPECT_EQ(0, Count(wxString::Format("SELECT COUNT(*) FROM LogPax WHERE LogId=%ld", id)));
}

TEST_F(LogStoreTest, AircraftLogRowFollowsTheEntry)
{
    // The log starts on 1 June, so the flight of 31 May gets no row and the one of 2 June does.
    KeepAircraftLog(sep, "6/1/2024");
    Configure("ActiveModules=1");
    LogValues v = Flight(5, 31); // before the aircraft's log starts
    CLog* early = Store(v);
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM AircraftLog"));

    v = Flight(6, 2);
    v.times = true;
    v.coPilotId = bert;
    v.passengers = {carl};
    v.fromId = fra;
    v.toId = muc;
    CLog* entry = Store(v);
    const CString link = wxString::Format("FROM AircraftLog WHERE LogId=%ld", entry->GetId());
    EXPECT_EQ(1, Count("SELECT COUNT(*) " + link));
    // Pilot and copilot make a crew of 2, and the one named passenger makes the passenger count.
    EXPECT_EQ("2", Value("SELECT CrewCount " + link));
    EXPECT_EQ("1", Value("SELECT PaxCount " + link));
    EXPECT_EQ("1", Value("SELECT Flags " + link));
    CAircraftLog* row = entry->FindAircraftLog();
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(COleDateTime(2024, 6, 2, 10, 0, 0), row->GetTakeOffTime());
    EXPECT_EQ(anna, row->GetPilotId());

    // The row's own remark survives an update of the flight; a second
    // store does not make a second row.
    Exec("UPDATE AircraftLog SET Comment='oil checked' WHERE LogId=" + wxString::Format("%ld", entry->GetId()));
    // The remark was written by SQL. A cached row would still have the old comment and could write
    // it back over the new one.
    doc->GetAircraftLogData()->Clear();
    v.flightTime = 75;
    bool written = false;
    ASSERT_TRUE(v.AddOrUpdate(doc->GetLogData(), &entry, &written));
    EXPECT_EQ(1, Count("SELECT COUNT(*) " + link));
    EXPECT_EQ("75", Value("SELECT FlightTime " + link));
    EXPECT_EQ("oil checked", Value("SELECT Comment " + link));
    ASSERT_TRUE(entry->UpdateAircraftLog(true));
    EXPECT_EQ(1, Count("SELECT COUNT(*) " + link));

    // Moved before the log's start, the entry loses its row.
    v.date = COleDateTime(2024, 5, 1, 0, 0, 0);
    ASSERT_TRUE(v.AddOrUpdate(doc->GetLogData(), &entry, &written));
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM AircraftLog"));
    EXPECT_NE(nullptr, early);
}

TEST_F(LogStoreTest, DeleteRemovesDependentRowsOrNothing)
{
    KeepAircraftLog(sep, "1/1/2024");
    Configure("ActiveModules=1");
    LogValues v = Flight();
    v.costInputType = 2;
    v.perHour = 6000;
    v.costPersonId = anna;
    v.passengers = {carl, dora};
    // Two equal entries, so that the checks can show that a delete takes the rows of one and
    // leaves the other's.
    const long keepId = Store(v)->GetId();
    const long entryId = Store(v)->GetId();
    doc->GetLogData()->Requery();
    ASSERT_EQ(2, doc->GetLogData()->GetCount());
    CLog* entry = doc->GetLogData()->GetById(entryId);
    CLog* keep = doc->GetLogData()->GetById(keepId);
    const long id = entry->GetId();
    const long costId = entry->GetCostId();

    // A cost row that cannot be removed keeps everything in place.
    Exec(wxString::Format("CREATE TRIGGER KeepCost BEFORE DELETE ON Cost WHEN OLD.Id=%ld "
                          "BEGIN SELECT RAISE(ABORT,'kept'); END",
                          costId));
    EXPECT_FALSE(doc->GetLogData()->Delete(entry));
    EXPECT_EQ(1, Count(wxString::Format("SELECT COUNT(*) FROM Log WHERE Id=%ld", id)));
    EXPECT_EQ(1, Count(wxString::Format("SELECT COUNT(*) FROM AircraftLog WHERE LogId=%ld", id)));
    EXPECT_EQ(2, Count(wxString::Format("SELECT COUNT(*) FROM LogPax WHERE LogId=%ld", id)));
    EXPECT_EQ(1, Count(wxString::Format("SELECT COUNT(*) FROM Cost WHERE Id=%ld", costId)));
    EXPECT_EQ(2, doc->GetLogData()->GetCount());
    // The same object must still be in the cache, because callers hold pointers to it.
    EXPECT_EQ(entry, doc->GetLogData()->FindCached(id));

    Exec("DROP TRIGGER KeepCost");
    EXPECT_TRUE(doc->GetLogData()->Delete(entry));
    EXPECT_EQ(0, Count(wxString::Format("SELECT COUNT(*) FROM Log WHERE Id=%ld", id)));
    EXPECT_EQ(0, Count(wxString::Format("SELECT COUNT(*) FROM AircraftLog WHERE LogId=%ld", id)));
    EXPECT_EQ(0, Count(wxString::Format("SELECT COUNT(*) FROM LogPax WHERE LogId=%ld", id)));
    EXPECT_EQ(0, Count(wxString::Format("SELECT COUNT(*) FROM Cost WHERE Id=%ld", costId)));
    EXPECT_EQ(1, doc->GetLogData()->GetCount());
    EXPECT_EQ(nullptr, doc->GetLogData()->FindCached(id));
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM Log"));
    EXPECT_NE(nullptr, keep);
}

TEST_F(LogStoreTest, NumberingModes)
{
    // Default order: an ordinary entry, a summary of 5 landings, an ordinary one.
    LogValues a = Flight(6, 1);
    a.landings = 2;
    LogValues s = Flight(6, 2);
    s.summary = true;
    s.landings = 5;
    LogValues b = Flight(6, 3);
    b.landings = 1;
    // Stored out of order: numbers follow the flights' order, not the ids.
    const long idB = Store(b)->GetId();
    const long idS = Store(s)->GetId();
    const long idA = Store(a)->GetId();

    struct Case
    {
        // A number is the offset, plus what the entries before it count, plus 1. By flights the
        // summary counts 5, so the last entry is 100 + 1 + 5 + 1 = 107. By landings it is 100 + 2
        // + 5 + 1 = 108, and the summary itself 100 + 2 + 1 = 103.
        int type;
        int a, s, b;
    } cases[] = {
        {0, 101, 102, 103}, // every entry
        {1, 101, 102, 107}, // every flight, a summary counting its landings
        {2, 101, 103, 108}, // every landing
        {9, 101, 102, 103}, // anything else numbers entries
    };
    for (const Case& c : cases)
    {
        Configure(wxString::Format("FlightNoType=%d,OffsetFlightNumber=100", c.type));
        // Fetches the entries anew, so that no number worked out under the previous settings is
        // compared.
        doc->GetLogData()->Clear();
        doc->GetLogData()->Requery();
        CLogData* data = doc->GetLogData();
        EXPECT_EQ(c.a, data->GetById(idA)->GetNumber()) << "type " << c.type;
        EXPECT_EQ(c.s, data->GetById(idS)->GetNumber()) << "type " << c.type;
        EXPECT_EQ(c.b, data->GetById(idB)->GetNumber()) << "type " << c.type;
    }

    // A flight added before the others moves their numbers.
    Configure("FlightNoType=1,OffsetFlightNumber=0");
    doc->GetLogData()->Clear();
    doc->GetLogData()->Requery();
    EXPECT_EQ(7, doc->GetLogData()->GetById(idB)->GetNumber());
    // The flight of 1 May comes before the others by date, so the last number grows from 7 to 8
    // without a Requery, and GetAt(0) below is this flight.
    Store(Flight(5, 1));
    EXPECT_EQ(8, doc->GetLogData()->GetById(idB)->GetNumber());
    // Removing it moves them back.
    CLog* first = doc->GetLogData()->GetAt(0);
    ASSERT_TRUE(doc->GetLogData()->Delete(first));
    EXPECT_EQ(7, doc->GetLogData()->GetById(idB)->GetNumber());
    // An entry not stored yet counts every flight before it.
    CLog fresh;
    // The entry finds the flights before it through its collection. The stored ones count 1 + 5 +
    // 1 = 7, so the new one is number 8.
    fresh.SetCollection(doc->GetLogData());
    Flight(7, 1).ApplyTo(fresh);
    EXPECT_EQ(8, fresh.GetNumber());
}

// Periods that only touch do not overlap: 11:00 may follow a flight that ends at 11:00. Midnight
// is the hard part, since an entry has one date but its block time can begin on the day before or
// its flight end on the day after.
TEST_F(LogStoreTest, OverlappingFlights)
{
    // Stored: 10:00 to 11:00 by take-off and landing times on 1 June.
    LogValues stored = Flight();
    stored.times = true;
    Store(stored);
    // Stored: block 23:50 on 1 June for 40 minutes (a flight of the day
    // before, seen from 2 June).
    LogValues night = Flight(6, 2);
    night.times = true;
    night.block = true;
    // Off-block is later in the day than take-off at 00:10, so it belongs to the evening before
    // the entry's date. The block time runs until 00:30 on 2 June.
    night.offBlock = COleDateTime(1899, 12, 30, 23, 50, 0);
    night.takeOff = COleDateTime(1899, 12, 30, 0, 10, 0);
    night.blockDuration = 40;
    night.flightDuration = 15;
    night.aircraftId = glider;
    night.pilotId = bert;
    Store(night);

    // Stored: 23:00 on 5 June for two hours, into 6 June.
    LogValues late = Flight(6, 5);
    late.times = true;
    late.takeOff = COleDateTime(1899, 12, 30, 23, 0, 0);
    late.flightDuration = 120;
    Store(late);

    const COleDateTime june1(2024, 6, 1, 0, 0, 0);
    const COleDateTime june2(2024, 6, 2, 0, 0, 0);
    const COleDateTime june5(2024, 6, 5, 0, 0, 0);
    const COleDateTime june6(2024, 6, 6, 0, 0, 0);
    const auto at = [](int h, int m) { return COleDateTime(1899, 12, 30, h, m, 0); };
    struct Case
    {
        const char* what;
        // With block set, the block time is the period compared, otherwise take-off and duration.
        // With neither flag the entry has no period and meets nothing.
        bool times, block;
        COleDateTime date, takeOff;
        int duration;
        COleDateTime offBlock;
        int blockDuration;
        // One match is enough: the same pilot on another aircraft overlaps. -1 leaves that side
        // out, and with both at -1 any flight at that time counts.
        long aircraft, pilot;
        bool expected;
    } cases[] = {
        {"touching after", true, false, june1, at(11, 0), 30, at(0, 0), 0, sep, -1, false},
        {"one minute inside", true, false, june1, at(10, 59), 30, at(0, 0), 0, sep, -1, true},
        {"touching before", true, false, june1, at(9, 0), 60, at(0, 0), 0, sep, -1, false},
        {"inside by block time", false, true, june1, at(0, 0), 0, at(9, 30), 40, sep, -1, true},
        {"other aircraft", true, false, june1, at(10, 30), 30, at(0, 0), 0, glider, -1, false},
        {"same pilot, other aircraft", true, false, june1, at(10, 30), 30, at(0, 0), 0, glider, anna, true},
        {"any aircraft, any pilot", true, false, june1, at(10, 30), 30, at(0, 0), 0, -1, -1, true},
        {"next day", true, false, june2, at(10, 30), 30, at(0, 0), 0, sep, -1, false},
        {"no times", false, false, june1, at(10, 30), 30, at(0, 0), 0, sep, -1, false},
        // 23:55 on 1 June to 00:20 on 2 June meets the night flight of 2 June.
        {"off-block before midnight", true, true, june2, at(0, 5), 10, at(23, 55), 25, glider, -1, true},
        {"after the night flight", true, false, june2, at(0, 30), 10, at(0, 0), 0, glider, -1, false},
        // Over midnight both ways: a flight of the evening before reaches into
        // the day, and a late flight reaches into the next day's.
        {"inside the flight of the evening before", true, false, june6, at(0, 30), 10, at(0, 0), 0, sep, -1, true},
        {"after the flight of the evening before", true, false, june6, at(1, 0), 10, at(0, 0), 0, sep, -1, false},
        {"into the night flight of the next day", true, false, june1, at(23, 40), 15, at(0, 0), 0, glider, -1, true},
        {"off-block on the evening before", true, true, june6, at(1, 5), 10, at(23, 55), 80, sep, -1, true},
        {"late flight, other aircraft", true, false, june5, at(23, 30), 10, at(0, 0), 0, glider, -1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected,
                  doc->GetLogData()->HasOverlappingFlight(nullptr, c.times, c.block, c.date, c.takeOff, c.duration,
                                                          c.offBlock, c.blockDuration, c.aircraft, c.pilot))
            << c.what;

    // The entry being edited does not meet itself.
    CLog* own = doc->GetLogData()->GetAt(0);
    // The same period with no entry to leave out does overlap in the table above. Without the
    // exception, saving an unchanged flight would warn about itself.
    EXPECT_FALSE(
        doc->GetLogData()->HasOverlappingFlight(own, true, false, june1, at(10, 30), 30, at(0, 0), 0, sep, -1));
}

TEST(LogTexts, EveryLanguageButGermanIsEnglish)
{
    // The language is shared by the whole program, so it is put back at the end. The checks in
    // between are EXPECTs, which do not leave the function early.
    const int old = CTranslator::GetLanguage();
    const struct
    {
        int language;
        const char* winch;
        const char* airtow;
    } cases[] = {{0, "Windenstart", "Kein Schleppflug"},
                 {1, "Winch launch", "No airtow"},
                 {2, "Winch launch", "No airtow"},
                 {-1, "Winch launch", "No airtow"}};
    for (const auto& c : cases)
    {
        CTranslator::SetLanguage(c.language);
        EXPECT_EQ(CLog::GetTakeOffTypeName(0), c.winch) << c.language;
        EXPECT_EQ(CLog::GetAirtowTypeName(0), c.airtow) << c.language;
        EXPECT_EQ(CLog::GetAirtowTypeName(2), "Banner") << c.language;
    }
    CTranslator::SetLanguage(old);
}

TEST_F(LogStoreTest, AddOrUpdateWritesOnlyChanges)
{
    LogValues v = Flight();
    v.times = true;
    v.block = true;
    v.fromId = fra;
    v.toId = muc;
    v.passengers = {carl};
    CLog* entry = Store(v);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(161, entry->GetDistance());

    bool written = true;
    // The same values again: the call succeeds but reports that nothing was written.
    EXPECT_TRUE(v.AddOrUpdate(doc->GetLogData(), &entry, &written));
    EXPECT_FALSE(written);

    v.comment = "Notiz";
    EXPECT_TRUE(v.AddOrUpdate(doc->GetLogData(), &entry, &written));
    EXPECT_TRUE(written);

    // Equal airfields, a missing position or a summary store no distance.
    v.toId = fra;
    // The distance is worked out anew at each change, so the 161 of the first store must not
    // remain when the destination no longer allows one.
    EXPECT_TRUE(v.AddOrUpdate(doc->GetLogData(), &entry, &written));
    EXPECT_EQ(0, entry->GetDistance());
    v.toId = nowhere;
    EXPECT_TRUE(v.AddOrUpdate(doc->GetLogData(), &entry, &written));
    EXPECT_EQ(0, entry->GetDistance());
    v.toId = muc;
    v.summary = true;
    EXPECT_TRUE(v.AddOrUpdate(doc->GetLogData(), &entry, &written));
    EXPECT_EQ(0, entry->GetDistance());
}

TEST_F(LogStoreTest, YearFilterAndJoins)
{
    Store(Flight(6, 1));
    LogValues older = Flight();
    older.date = COleDateTime(2023, 3, 1, 0, 0, 0);
    older.aircraftId = glider;
    const long oldId = Store(older)->GetId();

    CLogData* data = doc->GetLogData();
    data->Requery();
    EXPECT_EQ(2, data->GetCount());
    data->SetYear(2023);
    // Year and filter exclude each other: setting a filter puts the year back to -1, and setting a
    // year removes the filter.
    EXPECT_EQ("YEAR(TakeOffTime)=2023", data->GetWhere());
    EXPECT_EQ(std::to_string(oldId), Ids(data));
    EXPECT_EQ("", data->GetJoin());

    CLogFilter filter;
    // Category 4 is that of the glider type. The category is a column of Type, which Log reaches
    // only through Aircraft, hence the nested join.
    filter.SetValues(0, 0, 0, COleDateTime(), COleDateTime(), -1, -1, -1, -1, -1, -1, 4, -1, -1, -1, -1, -1, -1, 0, 999,
                     "", -1, -1, -1);
    data->SetFilter(&filter);
    EXPECT_EQ(-1, data->GetYear());
    EXPECT_EQ("Type.Category=4", data->GetWhere());
    EXPECT_EQ("INNER JOIN (Aircraft INNER JOIN Type ON Aircraft.TypeId=Type.Id) ON Log.AircraftId=Aircraft.Id",
              data->GetJoin());
    EXPECT_EQ(std::to_string(oldId), Ids(data));

    data->SetYear(2024);
    EXPECT_EQ(nullptr, data->GetFilter());
    EXPECT_EQ("YEAR(TakeOffTime)=2024", data->GetWhere());
    // Sorting by tail number needs the aircraft but not its type, so the join is the shorter one.
    // A join is built for what condition and order use, and is empty if they use Log alone.
    data->SetOrderBy("Aircraft.TailNumber");
    EXPECT_EQ("INNER JOIN Aircraft ON Log.AircraftId=Aircraft.Id", data->GetJoin());
    EXPECT_EQ(1, data->GetCount());
    data->Clear();
    EXPECT_EQ(-1, data->GetYear());
}

TEST_F(LogStoreTest, ExchangeItems)
{
    // The separator of the settings is a comma here, and the export writes the semicolon in Bert's
    // name as a comma.
    Configure("PersonSeparator=','");
    LogValues v = Flight();
    v.times = true;
    v.block = true;
    v.decimal = true;
    v.commercial = true;
    v.pax = 3;
    v.coPilotId = bert;
    v.fromId = fra;
    v.toId = nowhere;
    v.ifr = true;
    v.ifrTime = 20;
    v.ifrSim = 20;
    v.approaches[0] = 2;
    v.night = true;
    v.nightTime = 15;
    v.nightLandings = 1;
    v.counter = true;
    v.hobbsFrom = 1225;
    v.hobbsTo = 1300;
    v.costInputType = 1;
    v.costPersonId = bert;
    v.perHour = 12000;
    v.discountFrom = 60;
    v.discountPerHour = 9000;
    v.isPilotFlying = false;
    v.flightAs = 1;
    v.passengers = {carl, dora};
    v.comment = "Gut <3";
    CLog* entry = Store(v);
    ASSERT_NE(nullptr, entry);
    // Elements and attributes without a value are left out: "Wiese" has no codes and so shows its
    // name only. The arrival on blocks is 09:50 plus 80 minutes, 11:10.
    EXPECT_EQ(wxString::Format(
                  "<item id=\"%ld\" decimal=\"1\" commercial=\"1\" date=\"2024-06-01\" off=\"09:50\" "
                  "takeoff=\"10:00\" landing=\"11:00\" on=\"11:10\"><aircraft>D-EABC</aircraft><type>C172</type>"
                  "<pic>Anna Pilot</pic><sic>Bert, Copilot</sic><as>1</as><pilotflying>0</pilotflying>"
                  "<from name=\"Frankfurt\" icao=\"EDDF\" iata=\"FRA\"/><to name=\"Wiese\"/>"
                  "<flighttime ifr=\"20\" ifrsim=\"20\" night=\"15\">60</flighttime>"
                  "<landings night=\"1\">1</landings><hobbs from=\"1225\" to=\"1300\"/>"
                  "<cost type=\"1\" name=\"Bert, Copilot\" hourly=\"12000\"/><discount hourly=\"9000\" from=\"60\"/>"
                  "<approaches ils=\"2\"/><passengers>3</passengers><note>Gut &lt;3</note>"
                  "<pax><person>Carl Guest</person><person>Dora Guest</person></pax></item>",
                  entry->GetId())
                  .utf8_string(),
              ExportItem(*entry));

    // A glider summary with one passenger: no route, the launch method, the
    // person directly inside the item.
    LogValues s = Flight();
    s.summary = true;
    s.commercial = true;
    s.aircraftId = glider;
    s.fromId = fra;
    s.toId = muc;
    s.landings = 5;
    s.takeOffType = 0;
    // Written as the element "extended". The route is left out of a summary's item although both
    // airfields are set.
    s.over100 = true;
    s.airtow = 1;
    s.passengers = {carl};
    CLog* summary = Store(s);
    EXPECT_EQ(wxString::Format("<item id=\"%ld\" sum=\"1\" commercial=\"1\" date=\"2024-06-01\">"
                               "<aircraft>D-1234</aircraft><type>ASK21</type><pic>Anna Pilot</pic>"
                               "<flighttime>60</flighttime><landings>5</landings><takeofftype>0</takeofftype>"
                               "<extended>1</extended><airtow>1</airtow><person>Carl Guest</person></item>",
                               summary->GetId())
                  .utf8_string(),
              ExportItem(*summary));

    // Descriptions use cached airfields only.
    EXPECT_EQ(FormatDate(COleDateTime(2024, 6, 1, 0, 0, 0), CString()), summary->GetDescription());
    Configure("ShowAirfieldsAs=1");
    // Called for its side effect: it puts the airfield into the cache, where the description looks
    // for it. ShowAirfieldsAs=1 then gives the IATA codes.
    doc->GetAirfieldData()->GetById(fra);
    doc->GetAirfieldData()->GetById(muc);
    EXPECT_EQ(FormatDate(COleDateTime(2024, 6, 1, 0, 0, 0), CString()) + ", FRA -> MUC", summary->GetDescription());
}

TEST_F(LogStoreTest, BulkLoadReadsWhatSingleLoadsRead)
{
    LogValues v = Flight();
    v.costInputType = 2;
    v.perHour = 6000;
    v.costPersonId = bert;
    v.passengers = {carl, dora};
    v.comment = "one";
    const long a = Store(v)->GetId();
    v = Flight(6, 2);
    v.passengers = {dora};
    const long b = Store(v)->GetId();
    const long c = Store(Flight(6, 3))->GetId();

    CLogData* data = doc->GetLogData();
    data->Clear();
    data->Requery();
    // The range reaches beyond the list at both ends and must be cut to the three rows there are.
    data->LoadRows(-5, 99);
    EXPECT_EQ(3u, data->GetCache().size());
    // FindCached does not load, so what it returns was put there by LoadRows.
    CLog* first = static_cast<CLog*>(data->FindCached(a));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(bert, first->GetCostPersonId());
    EXPECT_EQ("one", first->GetComment());
    EXPECT_TRUE(first->HasSamePassengers({carl, dora}));
    EXPECT_TRUE(static_cast<CLog*>(data->FindCached(b))->HasSamePassengers({dora}));
    // An entry without passengers must come out of the bulk load with an empty list, not with
    // those of its neighbours.
    EXPECT_TRUE(static_cast<CLog*>(data->FindCached(c))->HasSamePassengers({}));

    // The export loads in bulk and writes what each entry writes alone.
    const std::string items =
        ExportItem(*data->GetById(a)) + ExportItem(*data->GetById(b)) + ExportItem(*data->GetById(c));
    // Throws the single loads away, so that the export has to load the entries itself.
    data->Clear();
    const std::string file = dir.File("log.xml");
    {
        // The inner scope ends the writer before the file is read back; Close is checked there, as
        // an incomplete file would make the comparison pointless.
        CKxXMLFile xml(1, false, CKxXMLFile::FormatCompact | CKxXMLFile::FormatOmitEmpty);
        ASSERT_TRUE(xml.Open(wxString::FromUTF8(file)));
        int counter = 0;
        data->ExportXml(doc.get(), &xml, nullptr, false, 3, &counter);
        EXPECT_EQ(3, counter);
        ASSERT_TRUE(xml.Close());
    }
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Skips the XML declaration, which ends with "?>", and compares the rest byte for byte, the
    // order of the items included.
    EXPECT_EQ("<log>" + items + "</log>", bytes.substr(bytes.find("?>") + 2));
}
