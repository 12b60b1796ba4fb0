/*
 * Runs aircraft log rows through the model and compares what it computes with what the database
 * holds. Rows mostly go in through Add(), which calls AddOrUpdate() on the document's
 * CAircraftLogData, and are then checked by SQL, by their getters or as exported items. A row's
 * totals depend on the other rows of its aircraft: a store brings them up to date, while a change
 * made by SetValues() alone is followed by InvalidateTotals() before they are read. The list holds
 * an aircraft plus either a year or a filter, so the tests set that selection before they read ids
 * or counts.
 */
#include "LogFixture.h"

#include "core/text/KxFormat.h"
#include "model/AircraftLogFilter.h"

#include <climits>
#include <functional>

namespace {
// Stands for a missing value in two roles: the take-off time of a row without clock times, and an
// unset limit in a filter's date range.
const COleDateTime kNoTime;

COleDateTime Day(int month, int day) { return COleDateTime(2024, month, day, 0, 0, 0); }
// 30 December 1899 is day zero of OLE dates, so the value carries a time of day and no date of its
// own.
COleDateTime Time(int h, int m) { return COleDateTime(1899, 12, 30, h, m, 0); }
} // namespace

// The row is filled by SetValues() alone and never stored, so this covers the rules for flags and
// take-off time without the database.
TEST(AircraftLogValues, FlagsFollowTheSwitches)
{
    struct Case
    {
        // With both times and decimal set, the flag for times alone is expected. Decimal also
        // depends on the minutes: a tenth of an hour is 6 minutes, so 90 (15 tenths) keeps the
        // flag and 95 (5 minutes left over) loses it.
        bool comment, times, decimal;
        int minutes;
        int flags;
    } cases[] = {
        {false, true, true, 90, CAircraftLog::FlagTimes}, // times win over decimal
        {false, false, true, 90, CAircraftLog::FlagDecimal},
        {false, false, true, 95, 0}, // not a tenth of an hour
        {true, false, false, 0, CAircraftLog::FlagComment},
    };
    for (const Case& c : cases)
    {
        CAircraftLog row;
        // The date is given with a stray 17:45:12 and the time as 14:35 in each case, so that both
        // can be seen to be dropped where they do not apply.
        row.SetValues(c.comment, c.times, c.decimal, -1, COleDateTime(2024, 6, 1, 17, 45, 12), 1, -1, -1, -1,
                      Time(14, 35), c.minutes, 1, 1, 0, "");
        EXPECT_EQ(c.flags, row.GetFlags()) << c.minutes;
        // With times the day is joined to the separate time, giving 14:35:00; without them the
        // take-off is midnight of the day and 14:35 is ignored. Lists and totals sort by this
        // value, so rows without times come first on their day.
        EXPECT_EQ(c.times ? COleDateTime(2024, 6, 1, 14, 35, 0) : COleDateTime(2024, 6, 1, 0, 0, 0),
                  row.GetTakeOffTime());
    }
}

class AircraftLogTest : public LogFixture
{
protected:
    // Stores a new row and returns its object. An id of -1 means no reference, except for the
    // aircraft, where a negative id selects sep. The checks are EXPECT because gtest's ASSERT
    // macros cannot be used in a function that returns a value; a failed add may therefore return
    // null.
    CAircraftLog* Add(bool comment, bool times, bool decimal, const COleDateTime& date, const COleDateTime& time,
                      int minutes, int landings, long pilot = -1, long from = -1, long to = -1,
                      const CString& remark = CString(), long aircraft = -1)
    {
        // A null entry asks AddOrUpdate() for a new row; passing an existing one updates that row
        // instead.
        CDbEntryBase* entry = nullptr;
        bool written = false;
        EXPECT_TRUE(doc->GetAircraftLogData()->AddOrUpdate(&entry, &written, comment, times, decimal, -1, date,
                                                           aircraft < 0 ? sep : aircraft, pilot, from, to, time,
                                                           minutes, landings, comment ? 0 : 1, 0, remark));
        EXPECT_TRUE(written);
        return static_cast<CAircraftLog*>(entry);
    }
};

TEST_F(AircraftLogTest, RowsAreStoredAndReadBackWithTheirNulls)
{
    CAircraftLog* line = Add(true, false, false, Day(6, 1), Day(6, 1), 0, 0, -1, -1, -1, "Oil change");
    ASSERT_NE(nullptr, line);
    const CString where = wxString::Format(" FROM AircraftLog WHERE Id=%ld", line->GetId());
    // A remark without times or decimal stores the comment flag alone.
    EXPECT_EQ("8", Value("SELECT Flags" + where));
    // In memory a missing reference is -1, but the column must hold NULL, as no row has the id -1.
    EXPECT_EQ("<null>", Value("SELECT PilotId" + where));
    EXPECT_EQ("<null>", Value("SELECT AirfieldFromId" + where));
    EXPECT_EQ("<null>", Value("SELECT ForeignId" + where));
    EXPECT_EQ("<null>", Value("SELECT LogId" + where));

    const long id = line->GetId();
    // Emptying the cache makes GetById() build the row from the database, so the checks below test
    // reading and not the object that was just written. The id is taken beforehand, and the old
    // pointer is not used again.
    doc->GetAircraftLogData()->Clear();
    CAircraftLog* read = doc->GetAircraftLogData()->GetById(id);
    ASSERT_NE(nullptr, read);
    EXPECT_TRUE(read->IsComment());
    EXPECT_EQ(-1, read->GetPilotId());
    EXPECT_EQ(-1, read->GetLogId());
    EXPECT_EQ("Oil change", read->GetComment());
    // Writing the row back unchanged shows that the -1 made from NULL on reading turns into NULL
    // again.
    ASSERT_TRUE(doc->GetAircraftLogData()->Update(read));
    EXPECT_EQ("<null>", Value("SELECT PilotId" + where));
}

TEST_F(AircraftLogTest, AddOrUpdateWritesOnlyChanges)
{
    CAircraftLog* row = Add(false, true, false, Day(6, 1), Time(10, 0), 60, 1, anna, fra, muc, "x");
    CDbEntryBase* entry = row;
    // Starts as true so that the false expected after the first call proves that the call sets it.
    bool written = true;
    CAircraftLogData* data = doc->GetAircraftLogData();
    // The same values as in Add(), with the existing entry passed in: the call succeeds but
    // reports that nothing was written.
    EXPECT_TRUE(data->AddOrUpdate(&entry, &written, false, true, false, -1, Day(6, 1), sep, anna, fra, muc, Time(10, 0),
                                  60, 1, 1, 0, "x"));
    EXPECT_FALSE(written);
    // Linking the row to a flight-log entry is a change.
    const long logId = Store(Flight())->GetId();
    EXPECT_TRUE(data->AddOrUpdate(&entry, &written, false, true, false, logId, Day(6, 1), sep, anna, fra, muc,
                                  Time(10, 0), 60, 1, 1, 0, "x"));
    EXPECT_TRUE(written);
    EXPECT_EQ(logId, row->GetLogId());
    // Five minutes of take-off time are the one difference from the call before, and they count as
    // a change.
    EXPECT_TRUE(data->AddOrUpdate(&entry, &written, false, true, false, logId, Day(6, 1), sep, anna, fra, muc,
                                  Time(10, 5), 60, 1, 1, 0, "x"));
    EXPECT_TRUE(written);
    EXPECT_EQ(COleDateTime(2024, 6, 1, 10, 5, 0), row->GetTakeOffTime());

    // A failed add leaves nothing behind.
    entry = nullptr;
    // The aircraft id 9999 makes this add fail. As written is still true from the update above,
    // the check below also shows that a failure resets it.
    EXPECT_FALSE(data->AddOrUpdate(&entry, &written, false, false, false, -1, Day(6, 2), 9999, -1, -1, -1, kNoTime, 30,
                                   1, 1, 0, ""));
    EXPECT_FALSE(written);
    EXPECT_EQ(nullptr, entry);
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM AircraftLog"));
}

// A total covers the aircraft's rows up to and including the row itself, by take-off and then by
// id. The two flights of 1 June tie at midnight, so the first has 30 + 45 = 75 minutes and the
// second 75 + 20 = 95. The remark adds nothing but carries the 95 on.
TEST_F(AircraftLogTest, RunningTotalsFollowTheListOrder)
{
    Add(false, false, false, Day(5, 30), kNoTime, 30, 1);
    CAircraftLog* first = Add(false, false, false, Day(6, 1), kNoTime, 45, 2);
    CAircraftLog* second = Add(false, false, false, Day(6, 1), kNoTime, 20, 1);
    CAircraftLog* remark = Add(true, false, false, Day(6, 2), Day(6, 2), 0, 0);
    Add(false, false, false, Day(6, 1), kNoTime, 100, 9, -1, -1, -1, "", glider); // other aircraft
    EXPECT_EQ(75, first->GetFlightTimeTotal());
    EXPECT_EQ(3, first->GetLandingsTotal());
    EXPECT_EQ(95, second->GetFlightTimeTotal());
    EXPECT_EQ(4, second->GetLandingsTotal());
    EXPECT_EQ(95, remark->GetFlightTimeTotal());

    // An earlier flight changes the totals after it.
    Add(false, false, false, Day(5, 1), kNoTime, 10, 1);
    // Add() is enough to refresh objects already handed out: 75 + 10 = 85, and 95 + 10 = 105 for
    // the remark.
    EXPECT_EQ(85, first->GetFlightTimeTotal());
    EXPECT_EQ(105, remark->GetFlightTimeTotal());
}

// Totals from one pass over an aircraft's rows equal the sums of the rows
// before each one (ties on the take-off time by id), also after stores that
// move rows; a row changed in memory but not stored counts from its own time.
TEST_F(AircraftLogTest, RunningTotalsOfManyRowsMatchTheSumsBeforeEachRow)
{
    std::vector<CAircraftLog*> rows;
    // The pattern repeats after 30 rows, so rows i and i + 30 share aircraft and take-off and are
    // ordered by id alone: rows 1 and 31 are both on 3 February at midnight. Odd rows have no
    // times, so their 9:00 is dropped. Every fifth row belongs to the glider.
    for (int i = 0; i < 60; ++i)
        rows.push_back(Add(false, i % 2 == 0, false, Day(1 + i % 3, 1 + (i * 7) % 5), Time(8 + i % 2, 0), 10 + i,
                           1 + i % 4, -1, -1, -1, "", i % 5 == 0 ? glider : sep));
    // The slow but plain reference: it adds up all rows of the same aircraft that come before this
    // one. The <= on the id lets the row count itself.
    const auto expected = [&](const CAircraftLog* row) {
        int sum = 0;
        for (const CAircraftLog* other : rows)
            if (other->GetAircraftId() == row->GetAircraftId() &&
                (other->GetTakeOffTime() < row->GetTakeOffTime() ||
                 (other->GetTakeOffTime() == row->GetTakeOffTime() && other->GetId() <= row->GetId())))
                sum += other->GetFlightTime();
        return sum;
    };
    // ASSERT_EQ leaves just this lambda, so a failed stage reports its first wrong row and the
    // later stages still run.
    const auto check = [&](const char* when) {
        for (CAircraftLog* row : rows)
            ASSERT_EQ(expected(row), row->GetFlightTimeTotal()) << when << ", row " << row->GetId();
    };
    check("first");
    // A row moves to the front of its aircraft's log.
    CDbEntryBase* moved = rows[10];
    bool written = false;
    ASSERT_TRUE(doc->GetAircraftLogData()->AddOrUpdate(&moved, &written, false, false, false, -1, Day(1, 1), sep, -1,
                                                       -1, -1, kNoTime, 500, 1, 1, 0, ""));
    ASSERT_TRUE(written);
    check("after a store");

    // Writes in the middle of the aircraft's log: a row added, one changed
    // in its times alone, one deleted; each row's totals follow at once.
    rows.push_back(Add(false, true, false, Day(2, 3), Time(8, 30), 77, 2));
    check("after a row added in the middle");
    // The flight time goes from 41 to 333 minutes while the take-off stays, so the order holds and
    // just the sums from this row on grow.
    CDbEntryBase* changed = rows[31];
    ASSERT_TRUE(doc->GetAircraftLogData()->AddOrUpdate(&changed, &written, false, rows[31]->HasTimes(), false, -1,
                                                       rows[31]->GetTakeOffDate(), rows[31]->GetAircraftId(), -1, -1,
                                                       -1, rows[31]->GetTakeOffTime(), 333, 1, 1, 0, ""));
    ASSERT_TRUE(written);
    check("after a row's flight time changed");
    CAircraftLog* gone = rows[25];
    // Taken out of rows before the delete, so that expected() and check() do not touch the row
    // afterwards. Later indexes shift by one; rows[20], used below, stays where it is.
    rows.erase(rows.begin() + 25);
    ASSERT_TRUE(doc->GetAircraftLogData()->Delete(gone));
    check("after a row deleted in the middle");

    // Changed in memory only: the stored rows before its new time.
    CAircraftLog* edited = rows[20];
    // Read before the edit: row 20 is still a glider row of 1 March here, with a total of 335
    // minutes.
    const int64_t storedTotal = edited->GetFlightTimeTotal();
    edited->SetValues(false, false, false, -1, Day(1, 1), sep, -1, -1, -1, kNoTime, 5, 1, 1, 0, "");
    doc->GetAircraftLogData()->InvalidateTotals();
    // The edited row now ties with the moved row at midnight of 1 January and has the higher id,
    // so it gets 500 + 5. Its stored version belongs to the glider and does not count.
    EXPECT_EQ(505, edited->GetFlightTimeTotal()); // the moved row of 1 January and itself
    EXPECT_NE(storedTotal, 505);
}

// Entries are spans that include their start but not their end, so two that merely touch do not
// overlap. Spans may run over midnight, so the days before and after matter too.
TEST_F(AircraftLogTest, TimeOverlaps)
{
    CAircraftLog* stored = Add(false, true, false, Day(6, 1), Time(10, 0), 60, 1);
    // As a span from midnight this would last until 10:00 and clash with the case at 0:30 on 1
    // June, which expects no overlap.
    Add(false, false, true, Day(6, 1), kNoTime, 600, 1); // decimal entries are never considered
    Add(true, false, false, Day(6, 1), Day(6, 1), 0, 0); // nor comment lines
    // Ends at 1:00 on 6 June: a flight at 0:30 that day overlaps it, one at 1:00 does not.
    Add(false, true, false, Day(6, 5), Time(23, 0), 120, 1); // into 6 June
    // Runs from 0:10 to 0:40. A flight from 23:50 the evening before reaches 0:20 with 30 minutes
    // and overlaps; with 20 minutes it ends exactly at 0:10 and does not.
    Add(false, true, false, Day(6, 8), Time(0, 10), 30, 1);
    struct Case
    {
        const char* what;
        bool comment, times;
        COleDateTime date, time;
        int minutes;
        bool expected;
    } cases[] = {
        {"touching", false, true, Day(6, 1), Time(11, 0), 30, false},
        {"one minute inside", false, true, Day(6, 1), Time(10, 59), 30, true},
        {"next day", false, true, Day(6, 2), Time(10, 30), 30, false},
        {"no times", false, false, Day(6, 1), Time(10, 30), 30, false},
        {"comment line", true, true, Day(6, 1), Time(10, 30), 30, false},
        {"before midnight of another day", false, true, Day(6, 1), Time(0, 30), 30, false},
        {"inside the entry of the evening before", false, true, Day(6, 6), Time(0, 30), 10, true},
        {"after the entry of the evening before", false, true, Day(6, 6), Time(1, 0), 10, false},
        {"over midnight into the next morning's entry", false, true, Day(6, 7), Time(23, 50), 30, true},
        {"ending at the next morning's entry", false, true, Day(6, 7), Time(23, 50), 20, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, doc->GetAircraftLogData()->HasTimeOverlap(nullptr, sep, c.date, c.comment, c.times,
                                                                        c.time, c.minutes))
            << c.what;
    // Passing the stored row leaves it out of the search, so an entry being edited does not clash
    // with itself.
    EXPECT_FALSE(doc->GetAircraftLogData()->HasTimeOverlap(stored, sep, Day(6, 1), false, true, Time(10, 30), 30));
    EXPECT_FALSE(doc->GetAircraftLogData()->HasTimeOverlap(nullptr, glider, Day(6, 1), false, true, Time(10, 30), 30));
}

TEST_F(AircraftLogTest, ListOfAnAircraftYearAndFilter)
{
    CAircraftLogData* data = doc->GetAircraftLogData();
    // Until an aircraft is chosen the condition asks for the id -1, which keeps the list empty
    // whatever the table holds.
    EXPECT_EQ("AircraftLog.AircraftId=-1", data->GetWhere());
    Add(false, false, false, Day(6, 1), kNoTime, 30, 1);
    Add(false, false, false, COleDateTime(2023, 6, 1, 0, 0, 0), kNoTime, 30, 1);
    data->Requery();
    EXPECT_EQ(0, data->GetCount());
    data->SetYearAndAircraft(2024, sep);
    EXPECT_EQ(wxString::Format("YEAR(AircraftLog.TakeOffTime)=2024 AND AircraftLog.AircraftId=%ld", sep),
              data->GetWhere());
    EXPECT_EQ(1, data->GetCount());

    CAircraftLogFilter filter;
    filter.SetValues(3, COleDateTime(2023, 1, 1, 0, 0, 0), kNoTime, -1, "", -1, -1);
    // A filter takes the place of the year but not of the aircraft, so the rows of 2023 and 2024
    // are both listed.
    data->SetFilter(&filter);
    EXPECT_EQ(-1, data->GetYear());
    EXPECT_EQ(2, data->GetCount());
    // Clearing the year leaves the filter in place, whereas setting a real year, as below, drops
    // it.
    data->SetYear(-1);
    // The list hands back the very object it was given, so a filter must live as long as it is
    // set.
    EXPECT_EQ(&filter, data->GetFilter());
    data->SetYear(2023);
    EXPECT_EQ(nullptr, data->GetFilter());
    EXPECT_EQ(1, data->GetCount());
    data->Clear();
    EXPECT_EQ(-1, data->GetAircraftId());
    EXPECT_EQ("AircraftLog.AircraftId=-1", data->GetWhere());
}

// A filter is applied in two ways, as an SQL condition for the list and by Matches() on a row in
// memory. Both must pick the same rows for each case.
TEST_F(AircraftLogTest, FilterSqlAndMatchesAgree)
{
    std::vector<long> ids;
    const auto keep = [&](CAircraftLog* row) { ids.push_back(row->GetId()); };
    keep(Add(false, true, false, Day(6, 1), Time(9, 30), 20, 1, anna, fra, muc, "Motor OK")); // 0
    keep(Add(false, true, false, Day(6, 1), Time(10, 0), 20, 1, bert, muc, fra, "50% Sprit")); // 1
    keep(Add(false, false, false, Day(6, 1), kNoTime, 20, 1, anna, fra, fra, "Wind's")); // 2
    keep(Add(true, false, false, Day(6, 3), Day(6, 3), 0, 0, -1, -1, -1, "a_b")); // 3
    keep(Add(false, false, false, Day(6, 4), kNoTime, 20, 1, bert, -1, -1, "50 Liter")); // 4

    CAircraftLogData* data = doc->GetAircraftLogData();
    data->SetAircraft(sep);
    // Names the chosen rows by their position in ids, as in "0,2", so that the order in which the
    // list returns them does not matter.
    const auto indexes = [&](const std::function<bool(long)>& selected) {
        std::string result;
        for (size_t i = 0; i < ids.size(); ++i)
            if (selected(ids[i]))
                result += (result.empty() ? "" : ",") + std::to_string(i);
        return result;
    };
    struct Case
    {
        const char* what;
        // Selection 2 compares whole days: its start of 15:00 still lets in the morning flights of
        // 1 June. Selection 4 compares clock times, yet row 2, which has none, matches by its day.
        // The unknown 7 limits nothing but still counts as active.
        int select;
        COleDateTime from, to;
        long pilot;
        // Remarks are searched as plain text without regard to case: "50%" finds "50% Sprit" but
        // not "50 Liter", so the percent sign is no wildcard, and the quote in "d's" must not end
        // the SQL string.
        const char* comment;
        long fromId, toId;
        const char* expected;
        bool active;
    } cases[] = {
        {"nothing", 0, kNoTime, kNoTime, -1, "", -1, -1, "0,1,2,3,4", false},
        {"1 to 3 June", 2, COleDateTime(2024, 6, 1, 15, 0, 0), Day(6, 3), -1, "", -1, -1, "0,1,2,3", true},
        {"from 3 June", 3, Day(6, 3), kNoTime, -1, "", -1, -1, "3,4", true},
        {"1 June 10:00 to 12:00", 4, COleDateTime(2024, 6, 1, 10, 0, 0), COleDateTime(2024, 6, 1, 12, 0, 0), -1, "", -1,
         -1, "1,2", true},
        {"unknown selection", 7, kNoTime, kNoTime, -1, "", -1, -1, "0,1,2,3,4", true},
        {"pilot Bert", 0, kNoTime, kNoTime, bert, "", -1, -1, "1,4", true},
        {"remark motor", 0, kNoTime, kNoTime, -1, "MOTOR", -1, -1, "0", true},
        {"remark 50%", 0, kNoTime, kNoTime, -1, "50%", -1, -1, "1", true},
        {"remark a_b", 0, kNoTime, kNoTime, -1, "a_b", -1, -1, "3", true},
        {"remark with quote", 0, kNoTime, kNoTime, -1, "d's", -1, -1, "2", true},
        {"from Frankfurt", 0, kNoTime, kNoTime, -1, "", fra, -1, "0,2", true},
        {"to Frankfurt", 0, kNoTime, kNoTime, -1, "", -1, fra, "1,2", true},
    };
    for (const Case& c : cases)
    {
        CAircraftLogFilter filter;
        filter.SetValues(c.select, c.from, c.to, c.pilot, wxString::FromUTF8(c.comment), c.fromId, c.toId);
        EXPECT_EQ(c.active, filter.IsActive()) << c.what;
        data->SetFilter(&filter);
        const std::vector<long> listed = data->GetIds();
        EXPECT_EQ(c.expected,
                  indexes([&](long id) { return std::find(listed.begin(), listed.end(), id) != listed.end(); }))
            << c.what << ": " << filter.GetWhere();
        EXPECT_EQ(c.expected, indexes([&](long id) { return filter.Matches(data->GetById(id)); })) << c.what;
        // The filter is local to this pass of the loop, so the list must let go of it before it is
        // destroyed.
        data->SetFilter(nullptr);
    }
}

TEST_F(AircraftLogTest, SavedFilters)
{
    CAircraftLogFilterData* filters = doc->GetAircraftLogFilterData();
    CDbFilterEntry* entry = filters->CreateFilter();
    auto* filter = static_cast<CAircraftLogFilter*>(entry);
    filter->SetValues(2, COleDateTime(2024, 6, 1, 15, 0, 0), COleDateTime(2024, 6, 3, 8, 0, 0), anna, "it's", fra, -1);
    filter->SetName("Juni");
    // The 15:00 given as the start is cut to midnight, since selection 2 works by days.
    EXPECT_EQ(COleDateTime(2024, 6, 1, 0, 0, 0), filter->GetDateFrom());
    ASSERT_TRUE(filters->Save(&entry));
    const long id = entry->GetId();
    EXPECT_EQ("<null>", Value(wxString::Format("SELECT AirfieldToId FROM AircraftLogFilter WHERE Id=%ld", id)));
    // A copy of the values, so that the comparison after Load() does not depend on the old object.
    const CAircraftLogFilter original(*filter);
    filters->Load();
    auto* read = static_cast<CAircraftLogFilter*>(filters->GetById(id));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(original, *read);
    EXPECT_EQ("Juni", read->GetName());

    // Selection 3 keeps no end date.
    read->SetValues(3, COleDateTime(2024, 6, 1, 15, 0, 0), COleDateTime(2024, 6, 3, 8, 0, 0), -1, "", -1, -1);
    ASSERT_TRUE(read->Save(Connection()));
    EXPECT_EQ("<null>", Value(wxString::Format("SELECT DateTo FROM AircraftLogFilter WHERE Id=%ld", id)));
    // An empty remark is stored as NULL too, not as an empty string.
    EXPECT_EQ("<null>", Value(wxString::Format("SELECT Comment FROM AircraftLogFilter WHERE Id=%ld", id)));
    CAircraftLogFilter other;
    other.CopyFrom(read);
    other.SetName("Anders");
    // The names differ, "Anders" and "Juni", so Equals() compares the conditions and not the name.
    EXPECT_TRUE(other.Equals(read));
}

TEST_F(AircraftLogTest, ExchangeItems)
{
    Configure("PersonSeparator=','");
    // The landing time is not stored but worked out: 9:30 plus 75 minutes gives 10:45. The
    // airfield nowhere shows that codes it lacks are left out, and the remark that & is escaped.
    CAircraftLog* flight = Add(false, true, false, Day(6, 1), Time(9, 30), 75, 2, bert, fra, nowhere, "A&B");
    EXPECT_EQ(wxString::Format("<item id=\"%ld\" date=\"2024-06-01\" takeoff=\"09:30\" landing=\"10:45\">"
                               "<aircraft>D-EABC</aircraft><type>C172</type><pic>Bert, Copilot</pic><crew>1</crew>"
                               "<from name=\"Frankfurt\" icao=\"EDDF\" iata=\"FRA\"/><to name=\"Wiese\"/>"
                               "<flighttime>75</flighttime><landings>2</landings><note>A&amp;B</note></item>",
                               flight->GetId())
                  .utf8_string(),
              ExportItem(*flight));
    // Without times neither take-off nor landing is written, and the missing pilot, airfields and
    // remark leave no empty elements.
    CAircraftLog* decimal = Add(false, false, true, Day(6, 2), kNoTime, 90, 1);
    EXPECT_EQ(wxString::Format("<item id=\"%ld\" decimal=\"1\" date=\"2024-06-02\"><aircraft>D-EABC</aircraft>"
                               "<type>C172</type><crew>1</crew><flighttime>90</flighttime><landings>1</landings>"
                               "</item>",
                               decimal->GetId())
                  .utf8_string(),
              ExportItem(*decimal));
    // A remark is marked as one, so that an import keeps it a remark.
    CAircraftLog* line = Add(true, false, false, Day(6, 3), Day(6, 3), 0, 0, -1, -1, -1, "Oil");
    EXPECT_EQ(wxString::Format(
                  "<item id=\"%ld\" comment=\"1\" date=\"2024-06-03\"><aircraft>D-EABC</aircraft><type>C172</type>"
                  "<note>Oil</note></item>",
                  line->GetId())
                  .utf8_string(),
              ExportItem(*line));
    // A pilot or an airfield whose row is not found writes no element.
    CAircraftLog orphan;
    // The row was never stored, which is why its id is written as -1.
    orphan.SetValues(false, false, false, -1, Day(6, 4), sep, 999999, 999998, 999997, kNoTime, 30, 1, 1, 0, "");
    EXPECT_EQ("<item id=\"-1\" date=\"2024-06-04\"><aircraft>D-EABC</aircraft><type>C172</type><crew>1</crew>"
              "<flighttime>30</flighttime><landings>1</landings></item>",
              ExportItem(orphan));
}

// A row may hold up to 2^31-1 minutes and landings (as an import stores
// them): the running totals past two such rows are the whole sums, both from
// the one ordered pass and for a row changed in memory (asked of the file).
TEST_F(AircraftLogTest, RunningTotalsBeyondAnIntAreWhole)
{
    // Held in 64 bits so that sums such as 2 * big in the expected values do not overflow
    // themselves.
    const int64_t big = INT_MAX;
    CAircraftLog* first = Add(false, false, false, Day(5, 30), kNoTime, 30, 1);
    CAircraftLog* huge1 = Add(false, false, false, Day(6, 1), kNoTime, INT_MAX, INT_MAX);
    CAircraftLog* huge2 = Add(false, false, false, Day(6, 2), kNoTime, INT_MAX, INT_MAX);
    CAircraftLog* after = Add(false, false, false, Day(6, 3), kNoTime, 45, 2);
    CAircraftLog* remark = Add(true, false, false, Day(6, 4), Day(6, 4), 0, 0);
    ASSERT_TRUE(first && huge1 && huge2 && after && remark);
    const struct
    {
        const char* what;
        CAircraftLog* row;
        int64_t minutes;
        int64_t landings;
    } cases[] = {
        {"a normal row before", first, 30, 1},
        {"the first big row", huge1, 30 + big, 1 + big},
        {"the second big row", huge2, 30 + 2 * big, 1 + 2 * big},
        {"a normal row after", after, 75 + 2 * big, 3 + 2 * big},
        {"a remark after", remark, 75 + 2 * big, 3 + 2 * big},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.row->GetFlightTimeTotal(), c.minutes) << c.what;
        EXPECT_EQ(c.row->GetLandingsTotal(), c.landings) << c.what;
    }
    // The total is 4294967324 minutes, that is 71582788 hours and 44 minutes. Cut to 32 bits it
    // would be 28 minutes.
    EXPECT_EQ(FormatMinutes(huge2->GetFlightTimeTotal(), false, true), "71582788:44");

    // A row moved in memory past both big rows counts them from the file:
    // the stored rows before its new day (its own stored self among them)
    // and itself.
    first->SetValues(false, false, false, -1, Day(6, 5), sep, -1, -1, -1, kNoTime, 30, 1, 1, 0, "");
    doc->GetAircraftLogData()->InvalidateTotals();
    // 30 for its stored self of 30 May, 45 for the normal row and 30 for the edited row make 105,
    // next to the two big rows; the landings are 1 + 2 + 1 = 4 in the same way.
    EXPECT_EQ(first->GetFlightTimeTotal(), 105 + 2 * big);
    EXPECT_EQ(first->GetLandingsTotal(), 4 + 2 * big);
}
