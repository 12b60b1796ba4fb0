/*
 * Checks how costs are stored, listed, exported and deleted together with their persons, against
 * the fixture's database. Costs are added through AddCost, and the outcome is read either from the
 * records held by the collection Costs() or from the rows themselves, with plain SQL through
 * Value, Count and PersonRows. Where a cached record could hide what was really written, a second
 * CCostData on the same document reads the rows again. The list test compares the ids shown with
 * ids chosen by C++ conditions instead of SQL. Reading the list anew frees earlier records, so ids
 * are copied out before such a step.
 */
#include "CostFixture.h"

#include "core/text/KxFormat.h"
#include "core/text/Translator.h"
#include "model/Airfield.h"
#include "model/Settings.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <functional>

class CostTest : public CostFixture
{
protected:
    // Every cost id of the table, in id order, that passes the test.
    std::string IdsPassing(const std::function<bool(CCost*)>& test)
    {
        // A separate collection, so that walking the table neither fills the cache nor changes the
        // list of Costs(), which is what is being checked.
        CCostData all(doc.get());
        std::vector<long> ids;
        for (long id = 1; id <= Count("SELECT MAX(Id) FROM Cost"); ++id)
            if (CCost* cost = all.GetById(id); cost && test(cost))
                ids.push_back(id);
        std::sort(ids.begin(), ids.end());
        std::string out;
        for (long id : ids)
            out += (out.empty() ? "" : ",") + std::to_string(id);
        return out;
    }

    std::string ListIds()
    {
        std::vector<long> ids(Costs().GetIds());
        std::sort(ids.begin(), ids.end());
        std::string out;
        for (long id : ids)
            out += (out.empty() ? "" : ",") + std::to_string(id);
        return out;
    }

    // Exports the list of Costs() to a file and returns what follows the XML declaration; a list
    // without rows to export gives an empty text.
    std::string ExportAll(bool changedOnly)
    {
        const std::string file = dir.File("costs.xml");
        {
            CKxXMLFile xml(1, false, CKxXMLFile::FormatCompact | CKxXMLFile::FormatOmitEmpty);
            EXPECT_TRUE(xml.Open(wxString::FromUTF8(file)));
            int counter = 0;
            Costs().ExportXml(doc.get(), &xml, nullptr, changedOnly, 10, &counter);
            EXPECT_TRUE(xml.Close());
        }
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return bytes.substr(bytes.find("?>") + 2);
    }
};

// A list's rows in bulk: the costs and their person lists are read with a
// few queries, and are what was stored (the rows removed afterwards do not
// change what was read).
TEST_F(CostTest, RowsLoadInBulkWithTheirPersons)
{
    const long a = persons[0], b = persons[1], c = persons[2];
    std::vector<std::vector<long>> lists;
    for (int i = 0; i < 700; ++i) // more than one bulk query
    {
        // The types alternate by i % 3. Of 700 costs 234 are payments, 233 shared and 233 pilot
        // expenses, so the default list, which leaves out pilot expenses, holds 467 rows.
        const int type = i % 3 == 0 ? CCost::TypePayment : i % 3 == 1 ? CCost::TypeShared : CCost::TypePilotExpense;
        // The shared list is deliberately not in the order of the persons array, so a bulk read
        // that lost the stored order would be noticed.
        std::vector<long> who = type == CCost::TypeShared         ? std::vector<long>{c, a, b}
                                : type == CCost::TypePilotExpense ? std::vector<long>{i % 2 ? a : b}
                                                                  : std::vector<long>{};
        // The value carries the index: i = 250 is stored as -350 and read back as -100 - (-350) =
        // 250. Days stop at 28, so each month accepts them.
        ASSERT_NE(AddCost(Day(2024, 1 + i % 12, 1 + i % 28), type, who, -100 - i), nullptr);
        lists.push_back(who);
    }
    CCostData fresh(doc.get());
    fresh.Requery();
    ASSERT_GT(fresh.GetCount(), 400); // the kinds the default list shows
    fresh.LoadRows(0, fresh.GetCount() - 1);
    // From here on a late read would show up: no person rows are left, and a value of 0 would give
    // i = -100 and fail the range check.
    Exec("DELETE FROM CostPerson");
    Exec("UPDATE Cost SET CostValue=0");
    for (int row = 0; row < fresh.GetCount(); ++row)
    {
        CCost* cost = fresh.GetAt(row);
        const int i = -100 - cost->GetValue();
        ASSERT_GE(i, 0);
        ASSERT_LT(i, 700);
        const std::vector<long>* stored = cost->GetPersons();
        if (lists[static_cast<size_t>(i)].empty())
            EXPECT_TRUE(!stored || stored->empty()) << i;
        else
            EXPECT_TRUE(stored && *stored == lists[static_cast<size_t>(i)]) << i;
    }
}

// Persons are stored only for the kinds of cost that have them, and in the order given. A payment
// drops whatever persons it is handed.
TEST_F(CostTest, PersonRowsFollowTheKindOfCost)
{
    const long a = persons[0], b = persons[1], c = persons[2];
    CCost* pilot = AddCost(Day(2024, 3, 1), CCost::TypePilotExpense, {b}, -5000, "Fuel");
    CCost* payment = AddCost(Day(2024, 3, 2), CCost::TypePayment, {a, b}, 10000);
    CCost* sharedNone = AddCost(Day(2024, 3, 3), CCost::TypeShared, {}, -300);
    CCost* shared = AddCost(Day(2024, 3, 4), CCost::TypeShared, {c, a, b}, -900);
    ASSERT_TRUE(pilot && payment && sharedNone && shared);
    EXPECT_EQ(PersonRows(pilot->GetId()), std::to_string(b));
    EXPECT_EQ(PersonRows(payment->GetId()), "");
    EXPECT_EQ(PersonRows(sharedNone->GetId()), "");
    EXPECT_EQ(PersonRows(shared->GetId()), std::to_string(c) + "," + std::to_string(a) + "," + std::to_string(b));
    EXPECT_EQ(Value(wxString::Format("SELECT ForeignId FROM Cost WHERE Id=%ld", pilot->GetId())), "<null>");
    // Building one number from the parts avoids depending on a date format: 2024*10000 + 3*100 + 1
    // = 20240301.
    EXPECT_EQ(Value(wxString::Format("SELECT YEAR(CostDate)*10000+MONTH(CostDate)*100+DAY(CostDate) FROM Cost "
                                     "WHERE Id=%ld",
                                     pilot->GetId())),
              "20240301");

    // Read back through a fresh collection.
    CCostData fresh(doc.get());
    CCost* r = fresh.GetById(shared->GetId());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetFirstPersonId(), c);
    EXPECT_TRUE(r->HasSamePersons({c, a, b}));
    EXPECT_FALSE(r->HasSamePersons({a, b, c}));
    EXPECT_EQ(r->GetForeignId(), -1);
    EXPECT_EQ(r->GetValue(), -900);
    EXPECT_EQ(fresh.GetById(sharedNone->GetId())->GetFirstPersonId(), -1);
    EXPECT_TRUE(fresh.GetById(payment->GetId())->HasSamePersons({}));
    EXPECT_EQ(fresh.GetById(payment->GetId())->GetPersons(), nullptr);

    // From type 0 to type 1: the person rows go.
    CDbEntryBase* entry = pilot;
    bool written = false;
    ASSERT_TRUE(Costs().AddOrUpdate(&entry, &written, Day(2024, 3, 1), CCost::TypePayment, {b}, -5000, "Fuel"));
    EXPECT_TRUE(written);
    EXPECT_EQ(PersonRows(pilot->GetId()), "");

    // ForeignId survives a store; NULL stays NULL.
    shared->SetForeignId(77);
    ASSERT_TRUE(Costs().Update(shared));
    EXPECT_EQ(Value(wxString::Format("SELECT ForeignId FROM Cost WHERE Id=%ld", shared->GetId())), "77");
}

TEST_F(CostTest, StoreIsAllOrNothing)
{
    const long a = persons[0];
    const long missing = 9999; // no such person: the foreign key refuses it
    // The valid person comes first, so the refusal may come after some rows were already written;
    // the counts of 0 show that nothing of them stayed.
    EXPECT_EQ(AddCost(Day(2024, 1, 1), CCost::TypeShared, {a, missing}, -100), nullptr);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Cost"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CostPerson"), 0);
    EXPECT_FALSE(boxes.texts.empty());

    CCost* cost = AddCost(Day(2024, 1, 1), CCost::TypeShared, {a}, -100, "old");
    ASSERT_NE(cost, nullptr);
    CDbEntryBase* entry = cost;
    // Starts as true, so the false expected below must come from the call.
    bool written = true;
    EXPECT_FALSE(Costs().AddOrUpdate(&entry, &written, Day(2024, 2, 2), CCost::TypeShared, {missing, a}, -200, "new"));
    EXPECT_FALSE(written);
    // Row and person rows as before, and the cached record too.
    EXPECT_EQ(Value("SELECT Comment FROM Cost"), "old");
    EXPECT_EQ(PersonRows(cost->GetId()), std::to_string(a));
    EXPECT_EQ(cost->GetComment(), "old");
    EXPECT_EQ(cost->GetValue(), -100);
    EXPECT_TRUE(cost->HasSamePersons({a}));
    // A retry with good values really writes.
    EXPECT_TRUE(
        Costs().AddOrUpdate(&entry, &written, Day(2024, 2, 2), CCost::TypeShared, {persons[1], a}, -200, "new"));
    EXPECT_TRUE(written);
    EXPECT_EQ(PersonRows(cost->GetId()), std::to_string(persons[1]) + "," + std::to_string(a));

    // A null date cannot be stored and writes nothing.
    CCost bad;
    // Saved directly and not through the collection, so the error arrives as a thrown CString. The
    // one row counted is the earlier cost.
    bad.SetValues(COleDateTime::Null(), CCost::TypeShared, {a}, 1, "");
    EXPECT_THROW(bad.Save(Connection()), CString);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Cost"), 1);
}

// Saving a record whose persons were never read must leave its person rows alone; a list not
// loaded is not the same as an empty one.
TEST_F(CostTest, ResavingWithoutLoadedPersonsKeepsThem)
{
    CCost* cost = AddCost(Day(2024, 1, 1), CCost::TypeShared, {persons[0], persons[2]}, -100);
    ASSERT_NE(cost, nullptr);
    // A record read from its row alone, without its person list.
    CCost bare;
    CKxDbCommand cmd(Connection(), "SELECT Id,ForeignId,IsChanged,CostDate,CostType,CostValue,Comment FROM Cost");
    bare.Read(cmd.ExecuteWithResult());
    bare.SetComment("renamed");
    ASSERT_TRUE(bare.Save(Connection()));
    EXPECT_EQ(Value("SELECT Comment FROM Cost"), "renamed");
    EXPECT_EQ(PersonRows(cost->GetId()), std::to_string(persons[0]) + "," + std::to_string(persons[2]));
}

// AddOrUpdate compares the new values with the record and skips the store when nothing differs. It
// returns true either way; written tells the two cases apart.
TEST_F(CostTest, AddOrUpdateWritesOnlyChanges)
{
    CCost* cost = AddCost(Day(2024, 5, 1), CCost::TypeClaim, {persons[1]}, 2500, "Claim");
    ASSERT_NE(cost, nullptr);
    // Cleared without the collection knowing: a store sets the flag to 1 again, so a flag still at
    // 0 proves that no row was written.
    Exec("UPDATE Cost SET IsChanged=0");
    CDbEntryBase* entry = cost;
    bool written = true;
    EXPECT_TRUE(Costs().AddOrUpdate(&entry, &written, Day(2024, 5, 1), CCost::TypeClaim, {persons[1]}, 2500, "Claim"));
    EXPECT_FALSE(written);
    EXPECT_EQ(Value("SELECT IsChanged FROM Cost"), "0");
    EXPECT_TRUE(Costs().AddOrUpdate(&entry, &written, Day(2024, 5, 1), CCost::TypeClaim, {persons[1]}, 2500, "claim"));
    EXPECT_TRUE(written);
    EXPECT_EQ(Value("SELECT Comment FROM Cost"), "claim");
    EXPECT_EQ(Value("SELECT IsChanged FROM Cost"), "1");
}

// SetValues derives the flag from the type the record had before the call, not from the new type:
// false if it already was a flight cost, true otherwise.
TEST_F(CostTest, ChangedFlag)
{
    CCost c;
    EXPECT_TRUE(c.GetIsChanged());
    c.SetIsChanged(false);
    c.SetValues(Day(2024, 1, 1), CCost::TypeFlight, {persons[0]}, 100, ""); // first set of a new flight cost
    EXPECT_TRUE(c.GetIsChanged());
    c.SetValues(Day(2024, 1, 1), CCost::TypeFlight, {persons[0]}, 200, ""); // already a flight cost
    EXPECT_FALSE(c.GetIsChanged());
    // The type changes from flight to claim, but the old type still decides, so the flag stays
    // false. Only the next call finds a claim and sets it.
    c.SetValues(Day(2024, 1, 1), CCost::TypeClaim, {persons[0]}, 200, "");
    EXPECT_FALSE(c.GetIsChanged());
    c.SetValues(Day(2024, 1, 1), CCost::TypeClaim, {persons[0]}, 200, "");
    EXPECT_TRUE(c.GetIsChanged());
    EXPECT_TRUE(c.IsIncome());
    EXPECT_FALSE(c.IsFlightCost());
}

// The shape of an item depends on its persons: one gives a name element, several a pilots element
// with one name each, and none leaves both out. An empty note is left out too.
TEST_F(CostTest, ExchangeItems)
{
    CPersonData& people = *doc->GetPersonData();
    CPerson* semi = people.GetById(persons[2]);
    bool written = false;
    ASSERT_TRUE(people.AddOrUpdate(&semi, &written, "Carl;Jr", true, true, false, false, false, false, ""));

    CCost* one = AddCost(Day(2024, 7, 9), CCost::TypePilotExpense, {persons[0]}, -1234, "Fuel & oil");
    CCost* several = AddCost(Day(2024, 7, 10), CCost::TypeShared, {persons[1], persons[2]}, 600, "");
    CCost* none = AddCost(Day(2024, 7, 11), CCost::TypePayment, {}, 0, "Bank\r\nfee");
    ASSERT_TRUE(one && several && none);
    const std::string id1 = std::to_string(one->GetId());
    const std::string id2 = std::to_string(several->GetId());
    const std::string id3 = std::to_string(none->GetId());
    EXPECT_EQ(ExportItem(*one), "<item id=\"" + id1 +
                                    "\" type=\"0\" date=\"2024-07-09\"><value>-1234</value>"
                                    "<name>Anna</name><note>Fuel &amp; oil</note></item>");
    EXPECT_EQ(ExportItem(*several), "<item id=\"" + id2 +
                                        "\" type=\"3\" date=\"2024-07-10\"><value>600</value>"
                                        "<pilots><name>Bert</name><name>Carl;Jr</name></pilots></item>");
    // CR and LF are written as character references, since an XML parser turns a literal CR LF
    // into a single LF. A value of 0 is still written.
    EXPECT_EQ(ExportItem(*none), "<item id=\"" + id3 +
                                     "\" type=\"1\" date=\"2024-07-11\"><value>0</value>"
                                     "<note>Bank&#x0D;&#x0A;fee</note></item>");

    // With "," as person separator a ";" in a name is written as ",".
    CSettings& settings = *doc->GetSettings();
    settings.SetValues(0, 0, false, true, true, 0, 0, 0, 0, true, true, false, 0, 0, false, false, false, false, false,
                       false, 0, "", 0, "", "EUR", 0, 0, 0, L',', "", 0, "", false, false, false, false);
    EXPECT_EQ(ExportItem(*several), "<item id=\"" + id2 +
                                        "\" type=\"3\" date=\"2024-07-10\"><value>600</value>"
                                        "<pilots><name>Bert</name><name>Carl,Jr</name></pilots></item>");

    // A record whose person list was never loaded loads it for the export.
    CCostData fresh(doc.get());
    CCost bare;
    CKxDbCommand cmd(Connection(), wxString::Format("SELECT Id,ForeignId,IsChanged,CostDate,CostType,CostValue,"
                                                    "Comment FROM Cost WHERE Id=%ld",
                                                    one->GetId()));
    bare.Read(cmd.ExecuteWithResult());
    EXPECT_EQ(ExportItem(bare), ExportItem(*one));
}

// GetDescription joins date, comment and amount; the sign of the amount is dropped, and each line
// break in the comment becomes a comma and a space.
TEST_F(CostTest, DescriptionAndRouteText)
{
    CCost c;
    const COleDateTime date = Day(2024, 2, 29);
    c.SetValues(date, CCost::TypePilotExpense, {}, -1234, "Line 1\r\nLine 2");
    EXPECT_EQ(c.GetDescription(), FormatDate(date) + ", Line 1, Line 2 (" + FormatFixedPoint(1234, 2) + ")");
    c.SetValues(date, CCost::TypePilotExpense, {}, 5, "");
    EXPECT_EQ(c.GetDescription(), FormatDate(date) + " (" + FormatFixedPoint(5, 2) + ")");
    // INT_MIN, -2147483648, has no positive counterpart in an int, so the expected amount is given
    // as the double 21474836.48. A bare LF separates lines just like CR LF.
    c.SetValues(date, CCost::TypePilotExpense, {}, INT_MIN, "a\nb");
    EXPECT_EQ(c.GetDescription(), FormatDate(date) + ", a, b (" + FormatNumber(21474836.48, 2) + ")");

    CAirfield from;
    from.SetValues("Egelsbach", true, "EDFE", "", "DE", 0, 0, "");
    CAirfield to;
    to.SetValues("Frankfurt Main", true, "EDDF", "", "DE", 0, 0, "");
    EXPECT_EQ(CCost::BuildFlightComment(&from, &to), "Egelsbach-Frankfurt Main");
    // If either airfield is missing, the whole route is replaced by one translated text, even
    // though the other name is known.
    EXPECT_EQ(CCost::BuildFlightComment(&from, nullptr), CTranslator::GetText(6115));
    EXPECT_EQ(CCost::BuildFlightComment(nullptr, &to), CTranslator::GetText(6115));
    // Without this check the two comparisons above would also pass if the text were missing and
    // both sides empty.
    EXPECT_FALSE(CTranslator::GetText(6115).empty());
}

// Flight costs are outside the default list, so neither CountRows nor the export may include them,
// and a list with no other cost writes no section at all.
TEST_F(CostTest, FlightCostsAreNeitherCountedNorExported)
{
    CCost* flight = AddCost(Day(2024, 1, 2), CCost::TypeFlight, {persons[0]}, 9000, "A-B");
    ASSERT_NE(flight, nullptr);
    AddFlight(aircraft[0], flight->GetId());
    EXPECT_EQ(Costs().CountRows(false), 0);
    EXPECT_EQ(ExportAll(false), "");

    CCost* later = AddCost(Day(2024, 3, 1), CCost::TypePayment, {}, 100);
    // Stored last but dated first, so its place at the head of the export shows that the order
    // follows the date and not the id.
    CCost* earlier = AddCost(Day(2023, 3, 1), CCost::TypePayment, {}, 200);
    ASSERT_TRUE(later && earlier);
    Exec(wxString::Format("UPDATE Cost SET IsChanged=0 WHERE Id=%ld", later->GetId()));
    EXPECT_EQ(Costs().CountRows(false), 2);
    EXPECT_EQ(Costs().CountRows(true), 1);
    const std::string all = ExportAll(false);
    EXPECT_EQ(all.rfind("<costs><item id=\"" + std::to_string(earlier->GetId()) + "\"", 0), 0u) << all;
    EXPECT_NE(all.find("<item id=\"" + std::to_string(later->GetId()) + "\""), std::string::npos);
    EXPECT_EQ(all.find("type=\"4\""), std::string::npos);
    const std::string changed = ExportAll(true);
    EXPECT_EQ(changed.find("id=\"" + std::to_string(later->GetId()) + "\""), std::string::npos);
}

TEST_F(CostTest, DeleteTakesPersonRowsOrNothing)
{
    CCost* shared = AddCost(Day(2024, 1, 2), CCost::TypeShared, {persons[0], persons[1]}, -100);
    CCost* flight = AddCost(Day(2024, 1, 3), CCost::TypeFlight, {persons[0]}, 9000, "A-B");
    ASSERT_TRUE(shared && flight);
    AddFlight(aircraft[0], flight->GetId());
    const long flightId = flight->GetId();
    const long sharedId = shared->GetId();
    Costs().SetMode(1, -1); // reads the list anew: earlier pointers are gone
    ASSERT_EQ(Costs().GetCount(), 1);
    flight = Costs().GetById(flightId);

    // Still referred to by its flight: refused, and kept in place.
    EXPECT_FALSE(Costs().Delete(flight));
    EXPECT_EQ(Costs().GetCount(), 1);
    EXPECT_EQ(Costs().GetAt(0), flight);
    EXPECT_EQ(PersonRows(flight->GetId()), std::to_string(persons[0]));

    const long id = sharedId;
    // The shared cost is not in the list of mode 1, which shows types 0, 1 and 4. GetById fetches
    // it by id, and Delete works on such an unlisted record too.
    EXPECT_TRUE(Costs().Delete(Costs().GetById(sharedId)));
    EXPECT_EQ(Count(wxString::Format("SELECT COUNT(*) FROM Cost WHERE Id=%ld", id)), 0);
    EXPECT_EQ(PersonRows(id), "");
}

// ---------------------------------------------------------------------------
// The list: year, type group, person and filter

TEST_F(CostTest, EveryListConditionIsValidAndSelectsWhatItSays)
{
    const long a = persons[0], b = persons[1];
    // One cost per year and type gives 10 rows. The month is 2 + type: type 0 falls in February,
    // type 4 in June.
    for (int year : {2021, 2022})
        for (int type = 0; type <= 4; ++type)
        {
            std::vector<long> who;
            if (type != CCost::TypePayment)
                who = {type == CCost::TypeShared ? b : a};
            CCost* c = AddCost(Day(year, 2 + type, 10), type, who, type % 2 ? 100 : -100);
            ASSERT_NE(c, nullptr);
            if (type == CCost::TypeFlight)
                AddFlight(year == 2021 ? aircraft[0] : aircraft[1], c->GetId());
        }
    ASSERT_EQ(Count("SELECT COUNT(*) FROM Cost"), 10);

    CCostFilter noCriterion;
    CCostFilter dates;
    // The range cuts through both years: types 1 to 4 of 2021 pass, and of 2022 types 0 and 1, six
    // costs in all.
    dates.SetValues(CCostFilter::DateRange, Day(2021, 3, 1), Day(2022, 3, 31), -1);
    CCostFilter byAircraft;
    byAircraft.SetValues(CCostFilter::DateNone, COleDateTime(), COleDateTime(), aircraft[0]);
    CCostFilter* filters[] = {nullptr, &noCriterion, &dates, &byAircraft};

    // States in C++ which types and persons a mode should show, independent of the SQL that the
    // list builds. A mode outside 0 to 2, such as 7 here, shows everything.
    auto inGroup = [](int mode, long person, CCost* c) {
        const int t = c->GetType();
        switch (mode)
        {
        case 0: return t == 1 || t == 2 || t == 3;
        case 1: return t == 1 || t == 0 || t == 4;
        case 2:
        {
            const std::vector<long>* p = c->GetPersons();
            return (t == 2 || t == 3 || t == 0 || t == 4) && p && std::find(p->begin(), p->end(), person) != p->end();
        }
        default: return true;
        }
    };

    for (int year : {-1, 2021})
        for (int mode : {0, 1, 2, 7})
            for (long person : {a, b, -1L})
                for (CCostFilter* filter : filters)
                {
                    // The person counts in mode 2 only, so the other modes run once, with -1. That
                    // leaves 2 years * 6 mode and person pairs * 4 filters = 48 lists.
                    if (mode != 2 && person != -1)
                        continue;
                    Costs().Clear();
                    Costs().SetMode(mode, person);
                    // The year has to be set before the filter, because setting a year drops the
                    // filter.
                    Costs().SetYear(year);
                    if (filter)
                        Costs().SetFilter(filter); // a filter shows all years
                    Costs().Requery();
                    const int shownYear = filter ? -1 : year;
                    const std::string expected = IdsPassing([&](CCost* c) {
                        return (shownYear < 0 || c->GetDate().GetYear() == shownYear) && inGroup(mode, person, c) &&
                               (!filter || filter->Matches(c));
                    });
                    SCOPED_TRACE(Costs().GetWhere().utf8_string());
                    EXPECT_EQ(ListIds(), expected) << year << " " << mode << " " << person;
                    // Running the condition in a second query shows that it selects the right rows
                    // by itself, not just as part of the list.
                    EXPECT_EQ(IdsWhere("Cost", Costs().GetWhere()), expected);
                }
    EXPECT_TRUE(boxes.texts.empty());
}

// Year, mode and filter act on each other: year and filter exclude one another, while a mode
// change keeps the year.
TEST_F(CostTest, YearModeAndFilterSwitches)
{
    CCost* c2021 = AddCost(Day(2021, 6, 1), CCost::TypePayment, {}, 100);
    CCost* c2022 = AddCost(Day(2022, 6, 1), CCost::TypePayment, {}, 100);
    CCost* claimA = AddCost(Day(2022, 6, 2), CCost::TypeClaim, {persons[0]}, 100);
    CCost* claimB = AddCost(Day(2022, 6, 3), CCost::TypeClaim, {persons[1]}, 100);
    ASSERT_TRUE(c2021 && c2022 && claimA && claimB);
    const long claimAId = claimA->GetId();
    const long claimBId = claimB->GetId();

    CCostData& list = Costs();
    list.Clear();
    EXPECT_EQ(list.GetYear(), -1);
    EXPECT_EQ(list.GetMode(), 0);
    EXPECT_EQ(list.GetWhere(), "CostType IN (1,2,3)");
    EXPECT_EQ(list.GetCount(), 0); // Clear does not read the list

    CCostFilter filter;
    // The list keeps the address of this local filter, so it must be taken out again before the
    // test ends.
    filter.SetValues(CCostFilter::DateThisYear, COleDateTime(), COleDateTime(), -1);
    list.SetFilter(&filter);
    EXPECT_EQ(list.GetFilter(), &filter);
    list.SetYear(2021); // a year drops the filter
    EXPECT_EQ(list.GetFilter(), nullptr);
    EXPECT_EQ(list.GetWhere(), "YEAR(CostDate)=2021 AND CostType IN (1,2,3)");
    EXPECT_EQ(list.GetCount(), 1);
    list.SetFilter(&filter); // a filter resets the year
    EXPECT_EQ(list.GetYear(), -1);
    list.SetFilter(nullptr);
    list.SetYear(2022);
    EXPECT_EQ(list.GetCount(), 3);

    list.SetMode(2, persons[0]);
    EXPECT_EQ(list.GetPersonId(), persons[0]);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0)->GetId(), claimAId);
    // The mode is the same and only the person differs; that alone must read the list anew.
    list.SetMode(2, persons[1]);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0)->GetId(), claimBId);
    list.SetMode(0, persons[1]);
    EXPECT_EQ(list.GetPersonId(), -1);
    EXPECT_EQ(list.GetWhere(), "YEAR(CostDate)=2022 AND CostType IN (1,2,3)");
    EXPECT_EQ(list.GetCount(), 3);
}
