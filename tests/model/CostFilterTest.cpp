/*
 * Checks that a cost filter picks the same costs in its two forms, the SQL condition from GetWhere
 * and the in-memory test Matches. The ranges for selections 1 to 4 are worked out from the current
 * date, so the tests that use them first pin the clock with SetToday, and TearDown clears it
 * again. Selected runs both forms over the stored costs and returns two id lists that can be
 * compared as text. The last test follows a filter through saving, updating, reloading, cloning
 * and resetting.
 */
#include "CostFixture.h"

#include "platform/Seams.h"

#include <algorithm>

class CostFilterTest : public CostFixture
{
protected:
    // The clock functions are set through a free function and would outlive the fixture object, so
    // a pinned date must be cleared here or it would reach later tests.
    void TearDown() override
    {
        KxSetClock({}, {});
        CostFixture::TearDown();
    }

    // Both clock functions return the same captured copy, so time stands still until the next
    // call.
    void SetToday(const COleDateTime& now)
    {
        KxSetClock([now] { return now; }, [now] { return now; });
    }

    static std::string Text(const COleDateTime& d) { return d.FormatIso().utf8_string(); }

    // Ids of all costs the filter's condition selects, and of those its
    // in-memory test passes.
    std::pair<std::string, std::string> Selected(CCostFilter& filter)
    {
        // The ids must come back in ascending order, because the other list is built that way and
        // both are compared as text.
        const std::string bySql = IdsWhere("Cost", filter.GetWhere());
        CCostData all(doc.get());
        std::string byMatch;
        // Walks the ids upwards from 1; ids without a row yield null and are skipped.
        for (long id = 1; id <= Count("SELECT MAX(Id) FROM Cost"); ++id)
            if (CCost* cost = all.GetById(id); cost && filter.Matches(cost))
                byMatch += (byMatch.empty() ? "" : ",") + std::to_string(id);
        return {bySql, byMatch};
    }
};

TEST_F(CostFilterTest, RelativeRangesFollowTheCalendar)
{
    // Selection 1 is the current month, 2 the previous month, 3 the current year and 4 the
    // previous year. The rows cover the turn of the year (January 2024 with selection 2 gives
    // December 2023) and the length of February, 29 days in 2024 and 28 in 2023.
    const struct
    {
        COleDateTime today;
        int select;
        const char* from;
        const char* to;
    } cases[] = {
        {Day(2024, 1, 15, 13, 5, 0), 2, "2023-12-01 00:00:00", "2023-12-31 23:59:59"},
        {Day(2024, 1, 15), 1, "2024-01-01 00:00:00", "2024-01-31 23:59:59"},
        {Day(2024, 2, 3), 1, "2024-02-01 00:00:00", "2024-02-29 23:59:59"},
        {Day(2023, 2, 28), 1, "2023-02-01 00:00:00", "2023-02-28 23:59:59"},
        {Day(2024, 12, 31, 23, 59, 59), 1, "2024-12-01 00:00:00", "2024-12-31 23:59:59"},
        {Day(2024, 3, 10), 2, "2024-02-01 00:00:00", "2024-02-29 23:59:59"},
        {Day(2024, 3, 10), 3, "2024-01-01 00:00:00", "2024-12-31 23:59:59"},
        {Day(2024, 3, 10), 4, "2023-01-01 00:00:00", "2023-12-31 23:59:59"},
    };
    for (const auto& c : cases)
    {
        SetToday(c.today);
        CCostFilter f;
        // The dates from 2000 are decoys: a relative selection must ignore them, or the expected
        // ranges below would not come out.
        f.SetValues(c.select, Day(2000, 1, 1), Day(2000, 1, 2), -1);
        COleDateTime from, to;
        bool hasTo = false;
        ASSERT_TRUE(f.GetDateRange(from, to, hasTo));
        EXPECT_TRUE(hasTo);
        EXPECT_EQ(Text(from), c.from) << Text(c.today) << " " << c.select;
        EXPECT_EQ(Text(to), c.to) << Text(c.today) << " " << c.select;
    }

    SetToday(Day(2024, 1, 15));
    CCostFilter f;
    f.SetValues(2, COleDateTime(), COleDateTime(), -1);
    // The date literals are written month first, so 12/01/2023 is the first of December.
    EXPECT_EQ(f.GetWhere(), "CostDate>=#12/01/2023 00:00:00# AND CostDate<=#12/31/2023 23:59:59#");
}

TEST_F(CostFilterTest, ConditionTexts)
{
    CCostFilter f;
    EXPECT_FALSE(f.IsActive());
    EXPECT_EQ(f.GetWhere(), "");

    SetToday(Day(2024, 6, 1));
    f.SetValues(3, COleDateTime(), COleDateTime(), 12);
    EXPECT_TRUE(f.IsActive());
    // A cost is tied to an aircraft only through the log row that refers to it, hence the subquery
    // on Log.
    EXPECT_EQ(f.GetWhere(), "CostDate>=#01/01/2024 00:00:00# AND CostDate<=#12/31/2024 23:59:59# AND "
                            "EXISTS(SELECT 1 FROM Log WHERE Log.CostId=Cost.Id AND Log.AircraftId=12)");

    // The times of day are dropped; the range ends at the end of its last day.
    f.SetValues(5, Day(2024, 3, 5, 17, 30, 0), Day(2024, 3, 5, 8, 0, 0), -1);
    // The end is stored as midnight too; 23:59:59 appears only in the condition. So 17:30 to 08:00
    // on one day still covers that whole day instead of being an empty range.
    EXPECT_EQ(Text(f.GetDateFrom()), "2024-03-05 00:00:00");
    EXPECT_EQ(Text(f.GetDateTo()), "2024-03-05 00:00:00");
    EXPECT_EQ(f.GetWhere(), "CostDate>=#03/05/2024 00:00:00# AND CostDate<=#03/05/2024 23:59:59#");

    // Selection 6 is open-ended: the end date passed in is discarded and the condition has no
    // upper bound.
    f.SetValues(6, Day(2024, 3, 5, 17, 30, 0), Day(2030, 1, 1), -1);
    EXPECT_TRUE(f.GetDateTo().IsNull());
    EXPECT_EQ(f.GetWhere(), "CostDate>=#03/05/2024 00:00:00#");

    // Relative selections keep no dates of their own, since the range is derived from the clock on
    // each use.
    f.SetValues(1, Day(2024, 3, 5), Day(2024, 3, 6), -1);
    EXPECT_TRUE(f.GetDateFrom().IsNull());
    EXPECT_TRUE(f.GetDateTo().IsNull());

    // Selection 0 drops the dates, but the aircraft alone still makes the filter active.
    f.SetValues(0, Day(2024, 3, 5), Day(2024, 3, 6), 3);
    EXPECT_TRUE(f.IsActive());
    EXPECT_EQ(f.GetWhere(), "EXISTS(SELECT 1 FROM Log WHERE Log.CostId=Cost.Id AND Log.AircraftId=3)");
    f.SetValues(9, COleDateTime(), COleDateTime(), -1); // out of range: no criterion
    // An active filter can therefore have an empty condition; callers must not take IsActive as
    // proof of a WHERE text.
    EXPECT_TRUE(f.IsActive());
    EXPECT_EQ(f.GetWhere(), "");
}

TEST_F(CostFilterTest, ConditionAndMatchAgree)
{
    // Puts March 2024 in the current month, so February, 2024 and 2023 are the other relative
    // ranges.
    SetToday(Day(2024, 3, 15, 12, 0, 0));
    // Costs around the edges of every range, flight costs of both aircraft
    // and a flight cost no entry refers to.
    const COleDateTime dates[] = {
        Day(2023, 1, 1), Day(2023, 12, 31, 23, 59, 59), Day(2024, 1, 1), Day(2024, 2, 29, 23, 59, 59),
        Day(2024, 3, 1), Day(2024, 3, 31, 23, 59, 59),  Day(2024, 4, 1), Day(2025, 1, 1)};
    // The expected lists rely on insertion order: these eight payments get ids 1 to 8, the three
    // flight costs below 9 to 11.
    for (const COleDateTime& d : dates)
        ASSERT_NE(AddCost(d, CCost::TypePayment, {}, 100), nullptr);
    CCost* flightA = AddCost(Day(2024, 3, 2), CCost::TypeFlight, {persons[0]}, 500);
    CCost* flightB = AddCost(Day(2024, 3, 3), CCost::TypeFlight, {persons[0]}, 500);
    // Id 11 has no log row, so it shows up in the date-only cases but never in one with an
    // aircraft.
    CCost* orphan = AddCost(Day(2024, 3, 4), CCost::TypeFlight, {persons[0]}, 500);
    ASSERT_TRUE(flightA && flightB && orphan);
    AddFlight(aircraft[0], flightA->GetId());
    AddFlight(aircraft[1], flightB->GetId());

    const struct
    {
        int select;
        COleDateTime from;
        COleDateTime to;
        // An index into the fixture's aircraft list, turned into the real id when the filter is
        // filled.
        long aircraftIndex; // -1 none
        const char* ids;
    } cases[] = {
        {0, COleDateTime(), COleDateTime(), -1, "1,2,3,4,5,6,7,8,9,10,11"},
        {1, COleDateTime(), COleDateTime(), -1, "5,6,9,10,11"},
        {2, COleDateTime(), COleDateTime(), -1, "4"},
        {3, COleDateTime(), COleDateTime(), -1, "3,4,5,6,7,9,10,11"},
        {4, COleDateTime(), COleDateTime(), -1, "1,2"},
        {5, Day(2024, 2, 29), Day(2024, 3, 1), -1, "4,5"},
        {5, Day(2024, 3, 31), Day(2024, 3, 31), -1, "6"},
        {6, Day(2024, 4, 1), COleDateTime(), -1, "7,8"},
        {0, COleDateTime(), COleDateTime(), 0, "9"},
        {0, COleDateTime(), COleDateTime(), 1, "10"},
        {1, COleDateTime(), COleDateTime(), 1, "10"},
        {4, COleDateTime(), COleDateTime(), 0, ""},
    };
    for (const auto& c : cases)
    {
        CCostFilter f;
        f.SetValues(c.select, c.from, c.to, c.aircraftIndex < 0 ? -1 : aircraft[c.aircraftIndex]);
        // In the case from 29 February to 1 March, cost 4 at 23:59:59 on the first day and cost 5
        // at midnight on the last are both in, while cost 3 on 1 January is out.
        const auto [bySql, byMatch] = Selected(f);
        EXPECT_EQ(bySql, c.ids) << c.select << " " << c.aircraftIndex << ": " << f.GetWhere().utf8_string();
        EXPECT_EQ(byMatch, c.ids) << c.select << " " << c.aircraftIndex;
    }
    // An aircraft nobody flies: nothing, in both.
    CCostFilter none;
    none.SetValues(0, COleDateTime(), COleDateTime(), 999);
    EXPECT_EQ(Selected(none), std::make_pair(std::string(), std::string()));
}

TEST_F(CostFilterTest, NullDatesCannotBecomeConditions)
{
    CCostFilter f;
    // SetValues accepts the null start date; the error comes only when the range is used, as a
    // thrown CString from both forms.
    f.SetValues(5, COleDateTime::Null(), Day(2024, 1, 1), -1);
    EXPECT_THROW(f.GetWhere(), CString);
    CCost cost;
    cost.SetValues(Day(2024, 1, 1), CCost::TypePayment, {}, 1, "");
    EXPECT_THROW(f.Matches(&cost), CString);
}

TEST_F(CostFilterTest, StoreLoadAndCompare)
{
    CCostFilterData& list = *doc->GetCostFilterData();
    auto* f = static_cast<CCostFilter*>(list.CreateFilter());
    f->SetName("March");
    f->SetValues(5, Day(2024, 3, 1), Day(2024, 3, 31), aircraft[1]);
    CDbFilterEntry* entry = f;
    ASSERT_TRUE(list.Save(&entry));
    const long id = f->GetId();
    // An unsaved filter has id -1, so zero or more shows that the row was stored.
    ASSERT_GE(id, 0);
    auto* g = static_cast<CCostFilter*>(list.CreateFilter());
    g->SetName("This year");
    g->SetValues(3, Day(2024, 3, 1), Day(2024, 3, 31), -1);
    CDbFilterEntry* second = g;
    ASSERT_TRUE(list.Save(&second));
    // No aircraft is -1 in memory but NULL in the table, and the dates passed with selection 3 are
    // not stored either.
    EXPECT_EQ(Value(wxString::Format("SELECT AircraftId FROM CostFilter WHERE Id=%ld", g->GetId())), "<null>");
    EXPECT_EQ(Value(wxString::Format("SELECT DateFrom FROM CostFilter WHERE Id=%ld", g->GetId())), "<null>");

    // A changed named filter rewrites its row.
    f->SetName("April");
    f->SetValues(6, Day(2024, 4, 1), COleDateTime(), -1);
    ASSERT_TRUE(f->Save(Connection()));
    CCostFilterData fresh(Connection());
    fresh.Load();
    // Still two rows: the second save went to the existing id instead of adding a filter.
    EXPECT_EQ(fresh.GetCount(false), 2);
    auto* r = static_cast<CCostFilter*>(fresh.GetById(id));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetName(), "April");
    EXPECT_EQ(r->GetDateSelect(), 6);
    EXPECT_EQ(Text(r->GetDateFrom()), "2024-04-01 00:00:00");
    EXPECT_TRUE(r->GetDateTo().IsNull());
    EXPECT_EQ(r->GetAircraftId(), -1);
    EXPECT_TRUE(*r == *f);
    // Lookup by name ignores letter case.
    auto* y = static_cast<CCostFilter*>(fresh.FindByName("THIS YEAR"));
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->GetDateSelect(), 3);

    // The caller owns the clone, which carries over the id and name as well as the criteria.
    std::unique_ptr<CDbFilterEntry> clone(r->Clone());
    auto* c = static_cast<CCostFilter*>(clone.get());
    EXPECT_EQ(c->GetId(), id);
    EXPECT_EQ(c->GetName(), "April");
    c->SetName("Other");
    EXPECT_TRUE(c->Equals(r)); // names are not compared
    c->SetValues(6, Day(2024, 4, 2), COleDateTime(), -1);
    EXPECT_FALSE(c->Equals(r));
    // Reset also clears the id, so the object no longer stands for the stored row. Its start date
    // is valid afterwards, not null.
    c->Reset();
    EXPECT_EQ(c->GetId(), -1);
    EXPECT_EQ(c->GetDateSelect(), 0);
    EXPECT_TRUE(c->GetDateFrom().IsValid());
    EXPECT_EQ(c->GetAircraftId(), -1);
    EXPECT_FALSE(c->IsActive());
}
