/*
 * Tests how aircraft and saved aircraft filters travel between memory, the database and the
 * exchange format. Most aircraft tests fill a Values, pass it through Add or Store to the
 * document's collection, then read the result twice: from the object and from the raw row by SQL.
 * The filter tests build on the same fixture with more types and aircraft, and check that a
 * filter's SQL condition and its in-memory match pick the same records. Set-up runs base first,
 * because each level inserts rows that rely on the one below, and the collection is requeried
 * after rows were written by plain SQL.
 */
#include "ModelFixture.h"

#include "core/text/Translator.h"
#include "model/Aircraft.h"
#include "model/AircraftFilter.h"
#include "model/Type.h"

#include <functional>

namespace {
// The values of one aircraft as the editor hands them over.
struct Values
{
    CString tailNumber = "D-EABC";
    bool isActive = true;
    // Any negative value makes Store use the C172 row made in SetUp, so a test names a type only
    // when the type matters.
    int typeId = -1;
    int costInputType = 0;
    int costPerHour = 0;
    int costPerFlight = 0;
    // 0 means no discount: the rate and the group below are then stored as NULL even if they are
    // set.
    int discountFrom = 0;
    int discountCostPerHour = 0;
    CString discountGroup = {};
    // Switches all log settings below, down to the offsets; while it is false their columns are
    // NULL. The comment does not depend on it.
    bool hasLog = false;
    int flightTimeInputType = 0;
    CString imei = {};
    bool hasAutoLogDate = false;
    COleDateTime autoLogDate = COleDateTime::Null();
    int offsetFlightNumber = 0;
    int offsetFlightTime = 0;
    int offsetLandings = 0;
    CString comment = {};
};

// Decodes UTF-8 bytes given as escapes, so the expected characters do not depend on the encoding
// in which this source is compiled.
wxString W(const char* utf8) { return wxString::FromUTF8(utf8); }
} // namespace

// Fixture with one type and no aircraft. Tests compare the collection's objects with the table's
// rows, so a value that is right in only one of the two still fails.
class AircraftTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        // Has to come first: Exec and Data() below work on what the base fixture provides.
        ModelFixture::SetUp();
        Exec("INSERT INTO Type(Name,IsChanged,IsActive,Category,Class,Engine,Weight,Crew,Operation) "
             "VALUES('C172',1,1,0,0,0,0,0,6)");
        // Count returns the single number of any query, here the Id the database gave the new row.
        cessna = Count("SELECT Id FROM Type WHERE Name='C172'");
        Data().Requery();
    }

    CAircraftData& Data() { return *doc->GetAircraftData(); }

    // Passes v to AddOrUpdate. With *entry null a record is added and *entry receives it;
    // otherwise the record it points to is updated. The result tells success, while *written tells
    // whether a row was really written: storing unchanged values gives true with *written false,
    // and a refused row gives false for both.
    bool Store(CDbEntryBase** entry, bool* written, const Values& v)
    {
        // Many neighbouring arguments are plain ints, so the compiler would not notice two that
        // are swapped. A type id of 9999 goes through as it is; only negative ones are replaced.
        return Data().AddOrUpdate(entry, written, v.tailNumber, v.isActive, v.typeId < 0 ? int(cessna) : v.typeId,
                                  v.costInputType, v.costPerHour, v.costPerFlight, v.discountFrom,
                                  v.discountCostPerHour, v.discountGroup, v.hasLog, v.flightTimeInputType, v.imei,
                                  v.hasAutoLogDate, v.autoLogDate, v.offsetFlightNumber, v.offsetFlightTime,
                                  v.offsetLandings, v.comment);
    }

    // Adds a record and expects it to be written. The checks are EXPECT because the fatal ASSERT
    // macros cannot be used in a function that returns a value; after a failure the returned
    // pointer may therefore be null.
    CAircraft* Add(const Values& v)
    {
        CDbEntryBase* entry = nullptr;
        bool written = false;
        EXPECT_TRUE(Store(&entry, &written, v)) << v.tailNumber;
        EXPECT_TRUE(written);
        return static_cast<CAircraft*>(entry);
    }

    // One column of the aircraft's row as text.
    CString Column(const CAircraft* a, const char* column)
    {
        // The column name goes into the SQL unchanged. Value gives NULL as "<null>", which keeps
        // it apart from an empty text.
        return Value(wxString::Format("SELECT %s FROM Aircraft WHERE Id=%ld", column, a->GetId()));
    }

    // Id of the C172 row; -1 until SetUp has read it.
    long cessna = -1;
};

TEST_F(AircraftTest, NullColumnsFollowLogAndDiscount)
{
    // Without an aircraft log every log setting is NULL, whatever was passed;
    // without a discount so are its rate and group.
    Values off;
    off.tailNumber = "D-EOFF";
    off.flightTimeInputType = 2;
    off.imei = "123456789012345";
    off.hasAutoLogDate = true;
    off.autoLogDate = COleDateTime(2024, 3, 5, 0, 0, 0);
    off.offsetFlightNumber = 7;
    // DiscountFrom stays 0, so this rate and the group are dropped although both are passed.
    off.discountCostPerHour = 800;
    off.discountGroup = "Club";
    CAircraft* a = Add(off);
    for (const char* column :
         {"FlightTimeInputType", "Imei", "AutoLogDate", "OffsetFlightNumber", "OffsetFlightTime", "OffsetLandings",
          "DiscountFrom", "DiscountCostPerHour", "DiscountGroup", "Comment", "LastSync"})
        EXPECT_EQ(Column(a, column), "<null>") << column;
    // The object is cleared along with the row: 2 and 7 were passed, yet both read 0 without a
    // requery.
    EXPECT_EQ(a->GetFlightTimeInputType(), 0);
    EXPECT_EQ(a->GetOffsetFlightNumber(), 0);
    EXPECT_FALSE(a->HasAutoLogDate());

    // With a log, offsets of 0 are written as 0 and an empty IMEI as NULL; a
    // discount without a group writes NULL for the group only.
    Values on;
    on.tailNumber = "D-EON";
    on.hasLog = true;
    on.flightTimeInputType = 0;
    // Any threshold above 0, here 90, turns the discount on, so the rate of 850 is kept this time.
    on.discountFrom = 90;
    on.discountCostPerHour = 850;
    CAircraft* b = Add(on);
    EXPECT_EQ(Column(b, "FlightTimeInputType"), "0");
    EXPECT_EQ(Column(b, "OffsetFlightNumber"), "0");
    EXPECT_EQ(Column(b, "OffsetFlightTime"), "0");
    EXPECT_EQ(Column(b, "OffsetLandings"), "0");
    EXPECT_EQ(Column(b, "Imei"), "<null>");
    EXPECT_EQ(Column(b, "AutoLogDate"), "<null>");
    EXPECT_EQ(Column(b, "DiscountFrom"), "90");
    EXPECT_EQ(Column(b, "DiscountCostPerHour"), "850");
    EXPECT_EQ(Column(b, "DiscountGroup"), "<null>");

    // An empty tail number is stored as '' (the column admits no NULL).
    Values empty;
    empty.tailNumber = "";
    CAircraft* c = Add(empty);
    EXPECT_EQ(Column(c, "TailNumber"), "");
    // A NULL would not satisfy the comparison with '', so a count of 1 proves that an empty text
    // was stored.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Aircraft WHERE TailNumber=''"), 1);
}

// Writes a record with every value set and reads it through a second collection, so the values
// must come from the table and not from the object that was stored.
TEST_F(AircraftTest, ValuesComeBackFromAFreshCollection)
{
    Values v;
    v.tailNumber = "D-KXYZ";
    v.isActive = false;
    v.costInputType = CAircraft::CostBlockTime;
    // Amounts are whole numbers in hundredths: 12345 is 123.45 an hour.
    v.costPerHour = 12345;
    v.costPerFlight = 500;
    v.discountFrom = 600;
    v.discountCostPerHour = 9900;
    // The apostrophe would end an SQL text literal early if it were not escaped on writing; the
    // comment below repeats this together with a line break and a non-ASCII letter.
    v.discountGroup = "Verein's";
    v.hasLog = true;
    v.flightTimeInputType = 2;
    v.imei = "359876543210987";
    v.hasAutoLogDate = true;
    v.autoLogDate = COleDateTime(2024, 3, 5, 14, 30, 0);
    v.offsetFlightNumber = 1200;
    v.offsetFlightTime = 54321;
    v.offsetLandings = 3000;
    v.comment = W("Z\xC3\xBCrich\r\nit's");
    CAircraft* stored = Add(v);
    // The automatic-log date keeps its date only.
    EXPECT_EQ(stored->GetAutoLogDate(), COleDateTime(2024, 3, 5, 0, 0, 0));
    const COleDateTime sync(2024, 6, 1, 9, 15, 30);
    // AddOrUpdate has no argument for the sync time, so it is set on the object and needs a save
    // of its own. Unlike the automatic-log date it keeps its time of day.
    stored->SetLastSync(&sync);
    ASSERT_TRUE(stored->Save(Connection()));

    CAircraftData other(doc.get());
    other.Requery();
    ASSERT_EQ(other.GetCount(), 1);
    const CAircraft* a = other.GetAt(0);
    EXPECT_EQ(a->GetTailNumber(), "D-KXYZ");
    EXPECT_FALSE(a->GetIsActive());
    EXPECT_TRUE(a->GetIsChanged());
    EXPECT_EQ(a->GetTypeId(), cessna);
    // The plain 3 pins the number stored for CostBlockTime; renumbering the constant would change
    // the meaning of existing rows.
    EXPECT_EQ(a->GetCostInputType(), 3);
    EXPECT_EQ(a->GetCostPerHour(), 12345);
    EXPECT_EQ(a->GetCostPerFlight(), 500);
    EXPECT_TRUE(a->HasDiscount());
    EXPECT_EQ(a->GetDiscountFrom(), 600);
    EXPECT_EQ(a->GetDiscountCostPerHour(), 9900);
    EXPECT_EQ(a->GetDiscountGroup(), "Verein's");
    EXPECT_TRUE(a->GetHasLog());
    // Input type 2 is decimal entry, which excludes entry by take-off and landing times.
    EXPECT_TRUE(a->HasDecimalFlightTimeInput());
    EXPECT_FALSE(a->HasTakeOffLandingInput());
    EXPECT_EQ(a->GetImei(), "359876543210987");
    EXPECT_TRUE(a->HasAutoLogDate());
    EXPECT_EQ(a->GetAutoLogDate(), COleDateTime(2024, 3, 5, 0, 0, 0));
    EXPECT_EQ(a->GetLastSync(), sync);
    EXPECT_EQ(a->GetOffsetFlightNumber(), 1200);
    EXPECT_EQ(a->GetOffsetFlightTime(), 54321);
    EXPECT_EQ(a->GetOffsetLandings(), 3000);
    EXPECT_EQ(a->GetComment(), W("Z\xC3\xBCrich\r\nit's"));

    // NULL columns read back as empty texts, null dates and 0.
    Values plain;
    // Sorts before D-KXYZ, so after the requery this record is at index 0.
    plain.tailNumber = "D-EAAA";
    Add(plain);
    other.Requery();
    const CAircraft* p = other.GetAt(0);
    EXPECT_EQ(p->GetTailNumber(), "D-EAAA");
    EXPECT_EQ(p->GetComment(), "");
    EXPECT_EQ(p->GetDiscountGroup(), "");
    EXPECT_TRUE(p->GetLastSync().IsNull());
    EXPECT_TRUE(p->GetAutoLogDate().IsNull());
    EXPECT_EQ(p->GetOffsetLandings(), 0);
}

// An update with equal values must not touch the row, and each single difference must write it and
// set IsChanged.
TEST_F(AircraftTest, AddOrUpdateWritesOnlyChanges)
{
    Values v;
    v.hasLog = true;
    v.flightTimeInputType = 1;
    v.imei = "123";
    v.hasAutoLogDate = true;
    v.autoLogDate = COleDateTime(2024, 1, 1, 0, 0, 0);
    v.comment = "x";
    CDbEntryBase* entry = Add(v);
    // Clears the flag directly in the table, so a later 1 can only come from a write made by
    // Store.
    Exec("UPDATE Aircraft SET IsChanged=0");
    // Starts as the opposite of what is expected, so the check fails if AddOrUpdate leaves it
    // unset.
    bool written = true;
    EXPECT_TRUE(Store(&entry, &written, v));
    EXPECT_FALSE(written);
    EXPECT_EQ(Value("SELECT IsChanged FROM Aircraft"), "0");

    // The tail number's letter case is a change of its own.
    v.tailNumber = "D-Eabc";
    EXPECT_TRUE(Store(&entry, &written, v));
    EXPECT_TRUE(written);
    EXPECT_EQ(Value("SELECT TailNumber FROM Aircraft"), "D-Eabc");
    EXPECT_EQ(Value("SELECT IsChanged FROM Aircraft"), "1");

    // Each further value on its own counts as a change too.
    auto changes = std::vector<std::function<void(Values&)>>{
        [](Values& x) { x.isActive = false; },
        [](Values& x) { x.costInputType = 2; },
        [](Values& x) { x.costPerHour = 1; },
        [](Values& x) { x.costPerFlight = 1; },
        [](Values& x) { x.discountFrom = 60; },
        [](Values& x) { x.discountCostPerHour = 5; },
        [](Values& x) { x.discountGroup = "g"; },
        [](Values& x) { x.flightTimeInputType = 2; },
        [](Values& x) { x.imei = "124"; },
        [](Values& x) { x.autoLogDate = COleDateTime(2024, 1, 2, 0, 0, 0); },
        [](Values& x) { x.offsetFlightNumber = 1; },
        [](Values& x) { x.offsetFlightTime = 1; },
        [](Values& x) { x.offsetLandings = 1; },
        [](Values& x) { x.comment = "X"; },
        [](Values& x) { x.hasAutoLogDate = false; },
    };
    // The changes build on each other, so their order counts. DiscountFrom becomes 60 before the
    // rate and group, which would otherwise be NULL both before and after; the automatic-log date
    // is changed before it is switched off at the end. n is the index of the change and appears in
    // a failure message.
    int n = 0;
    for (auto& change : changes)
    {
        // v keeps the earlier changes, so compared with the stored record only this one value
        // differs.
        change(v);
        Exec("UPDATE Aircraft SET IsChanged=0");
        written = false;
        EXPECT_TRUE(Store(&entry, &written, v)) << n;
        EXPECT_TRUE(written) << n;
        EXPECT_EQ(Value("SELECT IsChanged FROM Aircraft"), "1") << n;
        ++n;
    }
}

// LastSync makes sense only while the aircraft has both a log and an IMEI. Losing either one must
// clear it, in the row and in the object.
TEST_F(AircraftTest, SwitchingLogOrImeiOffClearsLastSync)
{
    const COleDateTime sync(2024, 6, 1, 9, 0, 0);
    Values v;
    v.hasLog = true;
    v.imei = "123";
    auto* a = Add(v);
    a->SetLastSync(&sync);
    // The setter changes only the object; Update brings the sync time into the row.
    ASSERT_TRUE(Data().Update(a));
    EXPECT_NE(Value("SELECT LastSync FROM Aircraft"), "<null>");

    // Another change with log and IMEI kept leaves LastSync alone.
    CDbEntryBase* entry = a;
    bool written = false;
    v.comment = "kept";
    ASSERT_TRUE(Store(&entry, &written, v));
    EXPECT_NE(Value("SELECT LastSync FROM Aircraft"), "<null>");

    // The log stays on, so the empty IMEI alone has to clear LastSync.
    v.imei = "";
    ASSERT_TRUE(Store(&entry, &written, v));
    EXPECT_EQ(Value("SELECT LastSync FROM Aircraft"), "<null>");

    // The step before wiped the sync time and the IMEI, and both must be back in the row before
    // switching off the log can show anything.
    v.imei = "123";
    ASSERT_TRUE(Store(&entry, &written, v));
    a->SetLastSync(&sync);
    ASSERT_TRUE(Data().Update(a));
    // v.imei is still "123" here; the IMEI column becomes NULL only because the log is off.
    v.hasLog = false;
    ASSERT_TRUE(Store(&entry, &written, v));
    EXPECT_TRUE(written);
    EXPECT_EQ(Value("SELECT LastSync FROM Aircraft"), "<null>");
    EXPECT_EQ(Value("SELECT Imei FROM Aircraft"), "<null>");
    EXPECT_EQ(Value("SELECT HasLog FROM Aircraft"), "0");
    EXPECT_TRUE(a->GetLastSync().IsNull());
}

// Lookup, the check for duplicates and the unique index must agree that case does not matter. If
// they differed, a number could pass the check and then be refused on writing.
TEST_F(AircraftTest, TailNumberChecksIgnoreCase)
{
    Values v;
    auto* own = Add(v);
    v.tailNumber = W("HB-\xC3\x84XY"); // HB-ÄXY
    auto* other = Add(v);
    EXPECT_EQ(Data().FindIdByTailNumber("d-eabc"), own->GetId());
    // Ä and ä must match as well, so folding only the letters A to Z would not be enough.
    EXPECT_EQ(Data().FindIdByTailNumber(W("hb-\xC3\xA4xy")), other->GetId());
    EXPECT_EQ(Data().FindIdByTailNumber("D-EABD"), -1);
    // An apostrophe in the text searched for gives "not found" and does not break the query.
    EXPECT_EQ(Data().FindIdByTailNumber("D-'X"), -1);
    // The second argument is the record being edited, whose own number does not count as used. A
    // null pointer leaves no record out, as for a new aircraft.
    EXPECT_FALSE(Data().IsTailNumberUsed("D-EABC", own));
    EXPECT_TRUE(Data().IsTailNumberUsed("d-EaBc", other));
    EXPECT_TRUE(Data().IsTailNumberUsed("D-EABC", nullptr));
    EXPECT_FALSE(Data().IsTailNumberUsed("D-EXXX", nullptr));

    // The unique index refuses a tail number in another case; an unknown type
    // is refused by the foreign key. Neither leaves a row or an object.
    for (const Values& bad : {Values{.tailNumber = "d-eabc"}, Values{.tailNumber = "D-ENEW", .typeId = 9999}})
    {
        // entry starts null, so Store tries to add; written starts true to show that a failure
        // sets it to false.
        CDbEntryBase* entry = nullptr;
        bool written = true;
        EXPECT_FALSE(Store(&entry, &written, bad)) << bad.tailNumber;
        EXPECT_EQ(entry, nullptr);
        EXPECT_FALSE(written);
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Aircraft"), 2);
    // The two good records are still the only ones, in the table above and in the collection here.
    EXPECT_EQ(Data().GetCount(), 2);
}

// A refused update must leave the object as it was before the call, otherwise the list would show
// values that the table does not hold.
TEST_F(AircraftTest, FailedUpdateRestoresTheStoredValues)
{
    Values v;
    v.comment = "first";
    auto* a = Add(v);
    v.tailNumber = "D-EXYZ";
    Add(v);
    CDbEntryBase* entry = a;
    bool written = true;
    // The second aircraft already has this number, so the unique index refuses the row. The
    // comment and the cost would be valid alone, but must be taken back with it.
    v.tailNumber = "D-EXYZ";
    v.comment = "second";
    v.costPerHour = 999;
    EXPECT_FALSE(Store(&entry, &written, v));
    EXPECT_FALSE(written);
    EXPECT_EQ(a->GetTailNumber(), "D-EABC");
    EXPECT_EQ(a->GetComment(), "first");
    EXPECT_EQ(a->GetCostPerHour(), 0);
    // The order is also that of the old number: D-EABC stays before D-EXYZ.
    EXPECT_EQ(Data().IndexOf(a), 0);
}

// Compares the exported text of whole items, including which parts are left out when they hold
// their default.
TEST_F(AircraftTest, ExchangeItems)
{
    // Inactive, cost from flight time at 9.50 an hour, no amount per flight,
    // no discount.
    Values v;
    v.isActive = false;
    v.costInputType = CAircraft::CostFlightTime;
    v.costPerHour = 950;
    v.comment = W("Halle 2 & <\xC3\xB6>");
    v.hasLog = true; // log settings are never exported
    v.imei = "123";
    auto* a = Add(v);
    // The active element appears only for an inactive aircraft, and the flight amount is left out
    // because it is 0. Markup characters in the note are escaped, and ö is written as the single
    // byte F6.
    EXPECT_EQ(ExportItem(*a), "<item name=\"D-EABC\"><active>0</active><type>C172</type>"
                              "<cost type=\"2\" hourly=\"950\"/><note>Halle 2 &amp; &lt;\xF6&gt;</note></item>");

    // Active, with a discount: "from" and "group" follow, "hourly" is always written.
    Values d;
    d.tailNumber = "D-KDIS";
    d.costInputType = CAircraft::CostOperatingTime;
    d.costPerFlight = 1500;
    d.discountFrom = 600;
    // A rate of 0 is still a discount, because DiscountFrom alone decides whether there is one.
    d.discountCostPerHour = 0;
    d.discountGroup = "Club";
    auto* b = Add(d);
    EXPECT_EQ(ExportItem(*b), "<item name=\"D-KDIS\"><type>C172</type>"
                              "<cost type=\"1\" hourly=\"0\" flight=\"1500\"/>"
                              "<discount hourly=\"0\" from=\"600\" group=\"Club\"/></item>");

    // Without a cost type neither cost nor discount is written.
    Values none;
    none.tailNumber = "D-ENON";
    // DiscountFrom is set here, so it is the cost type 0 that keeps the discount out.
    none.discountFrom = 60;
    none.discountCostPerHour = 100;
    auto* c = Add(none);
    EXPECT_EQ(ExportItem(*c), "<item name=\"D-ENON\"><type>C172</type></item>");
}

TEST_F(AircraftTest, TextsAndPresets)
{
    // The language is global to the process; it is remembered here and set back below so that
    // other tests do not depend on this one.
    const int old = CTranslator::GetLanguage();
    CTranslator::SetLanguage(CTranslator::English);
    EXPECT_EQ(CAircraft::CostInputTypeText(0), "None");
    EXPECT_EQ(CAircraft::CostInputTypeText(1), "Operating time");
    EXPECT_EQ(CAircraft::CostInputTypeText(2), "Flight time");
    EXPECT_EQ(CAircraft::CostInputTypeText(3), "Block time");
    // One past the last cost type gives an empty text, not an error.
    EXPECT_EQ(CAircraft::CostInputTypeText(4), "");
    EXPECT_EQ(CAircraft::FlightTimeInputTypeText(0), "Takeoff and landing time");
    EXPECT_EQ(CAircraft::FlightTimeInputTypeText(1), "h:min");
    EXPECT_EQ(CAircraft::FlightTimeInputTypeText(2), "Decimal");
    CTranslator::SetLanguage(CTranslator::German);
    // The same call now answers in German, so the text is looked up on each call and not kept from
    // the first one.
    EXPECT_EQ(CAircraft::CostInputTypeText(1), "Betriebsdauer");
    CAircraft a;
    EXPECT_EQ(a.GetCostInputTypeText(), "Keine");
    CTranslator::SetLanguage(old);

    // The settings know h:min (0) and decimal (1); the aircraft log's list
    // has take-off and landing times first.
    EXPECT_EQ(CAircraft::PresetFlightTimeInputType(0), CAircraft::FlightTimeHoursMinutes);
    EXPECT_EQ(CAircraft::PresetFlightTimeInputType(1), CAircraft::FlightTimeDecimal);

    // A new aircraft.
    EXPECT_EQ(a.GetId(), -1);
    EXPECT_TRUE(a.GetIsActive());
    EXPECT_TRUE(a.GetIsChanged());
    EXPECT_EQ(a.GetTypeId(), -1);
    EXPECT_TRUE(a.GetLastSync().IsNull());
    EXPECT_FALSE(a.HasAutoLogDate());
}

// The join with Type is added only when the condition or the order names a column of Type;
// otherwise the query stays on Aircraft alone.
TEST_F(AircraftTest, JoinFollowsConditionAndOrder)
{
    EXPECT_EQ(Data().GetJoin(), "");
    // TypeId is a column of Aircraft itself, so it needs no join although its name begins with
    // Type.
    Data().SetWhere("TypeId=1", true);
    EXPECT_EQ(Data().GetJoin(), "");
    Data().SetWhere("Type.Category=3", true);
    EXPECT_EQ(Data().GetJoin(), "INNER JOIN Type ON Aircraft.TypeId=Type.Id");
    // With the condition emptied, only the order is left to ask for the join.
    Data().SetWhere("", true);
    Data().SetOrderBy("Type.Name,TailNumber");
    EXPECT_EQ(Data().GetJoin(), "INNER JOIN Type ON Aircraft.TypeId=Type.Id");

    // The list sorted by a type column.
    Exec("INSERT INTO Type(Name,IsChanged,IsActive,Category,Class,Engine,Weight,Crew,Operation) "
         "VALUES('A320',1,1,0,1,2,4,1,0)");
    const int airbus = Count("SELECT Id FROM Type WHERE Name='A320'");
    Values v;
    // The numbers run against the type names: D-AAAA is a C172 and D-ZZZZ an A320. Sorting by tail
    // number would put the first one in front, sorting by type name puts the second there.
    v.tailNumber = "D-AAAA";
    auto* first = Add(v);
    v.tailNumber = "D-ZZZZ";
    v.typeId = airbus;
    auto* second = Add(v);
    EXPECT_EQ(Data().GetIds(), (std::vector<long>{second->GetId(), first->GetId()}));
}

// ---------------------------------------------------------------------------
// Aircraft filter

class AircraftFilterTest : public AircraftTest
{
protected:
    // Adds types Y0 to Y4 and aircraft named X-, then the type's digit, then 1 for active or 0 for
    // inactive: X-20 is the inactive aircraft of Y2. The C172 of the base fixture has no aircraft.
    void SetUp() override
    {
        AircraftTest::SetUp();
        // Types of several classifications, one of them inactive (its
        // IsActive must not be taken for the aircraft's), and two aircraft of
        // each type, one active and one not.
        const int types[][6] = {
            {0, 0, 0, 0, 0, 6}, {0, 1, 2, 4, 1, 0}, {3, 0, 1, 0, 0, 6}, {4, 2, 3, 0, 0, 6}, {3, 1, 1, 1, 0, 2},
        };
        int n = 0;
        for (const auto& t : types)
        {
            // Each row of types gives category, class, engine, weight, crew and operation in that
            // order; Y2 is the inactive type.
            Exec(wxString::Format("INSERT INTO Type(Name,IsChanged,IsActive,Category,Class,Engine,Weight,Crew,"
                                  "Operation) VALUES('Y%d',1,%d,%d,%d,%d,%d,%d,%d)",
                                  n, n == 2 ? 0 : 1, t[0], t[1], t[2], t[3], t[4], t[5]));
            const long typeId = Count(wxString::Format("SELECT Id FROM Type WHERE Name='Y%d'", n));
            // Appended in the order of creation, so typeIds[2] is the Id of Y2.
            typeIds.push_back(typeId);
            for (int active = 0; active < 2; ++active)
                Exec(wxString::Format("INSERT INTO Aircraft(TailNumber,IsChanged,IsActive,TypeId,CostInputType,"
                                      "CostPerHour,CostPerFlight,HasLog) VALUES('X-%d%d',1,%d,%ld,0,0,0,0)",
                                      n, active, active, typeId));
            ++n;
        }
        // The rows went in by plain SQL, past the collection, which has to read them now.
        Data().Requery();
    }

    // The list the collection shows under the filter (with its join), and
    // the aircraft the in-memory test accepts, in the list's order.
    std::pair<std::vector<long>, std::vector<long>> Both(CAircraftFilter& filter)
    {
        // Removes any filter left from an earlier call; otherwise the in-memory test would see
        // only a part of the ten aircraft.
        Data().SetFilter(nullptr);
        std::vector<long> memory;
        for (long id : std::vector<long>(Data().GetIds()))
            if (filter.Matches(Data().GetById(id)))
                memory.push_back(id);
        Data().SetFilter(&filter);
        // Both lists are in the collection's order, so comparing them checks the sequence as well
        // as the members.
        return {Data().GetIds(), memory};
    }

    std::vector<long> typeIds;
};

TEST_F(AircraftFilterTest, ConditionTexts)
{
    CAircraftFilter filter;
    EXPECT_EQ(filter.GetWhere(), "");
    EXPECT_FALSE(filter.IsActive());
    // The arguments are the active selection (0 both, 1 active, 2 inactive), type id, category,
    // class, engine, weight and operation. -1 means no condition, while 0 is a real value of a
    // classification.
    filter.SetValues(2, -1, 3, -1, -1, -1, -1);
    EXPECT_EQ(filter.GetWhere(), "Aircraft.IsActive=0 AND Type.Category=3");
    EXPECT_TRUE(filter.IsActive());
    filter.SetValues(1, 17, 0, 1, 2, 3, 4);
    // IsActive carries its table name because Type has a column of the same name, which would be
    // ambiguous in the join.
    EXPECT_EQ(filter.GetWhere(), "Aircraft.IsActive=1 AND TypeId=17 AND Type.Category=0 AND Type.Class=1 AND "
                                 "Type.Engine=2 AND Type.Weight=3 AND Type.Operation=4");
    filter.SetValues(0, 5, -1, -1, -1, -1, -1);
    EXPECT_EQ(filter.GetWhere(), "TypeId=5");
    EXPECT_TRUE(filter.IsActive());

    // The inactive aircraft of category 3, through the joined list.
    filter.SetValues(2, -1, 3, -1, -1, -1, -1);
    Data().SetFilter(&filter);
    EXPECT_EQ(Data().GetJoin(), "INNER JOIN Type ON Aircraft.TypeId=Type.Id");
    // Y2 and Y4 have category 3. Y2 is itself inactive, but only the aircraft's own flag counts.
    ASSERT_EQ(Data().GetCount(), 2);
    EXPECT_EQ(Data().GetAt(0)->GetTailNumber(), "X-20");
    EXPECT_EQ(Data().GetAt(1)->GetTailNumber(), "X-40");
}

// Runs each filter as SQL and in memory and demands the same list, so a condition added to only
// one of the two shows up here.
TEST_F(AircraftFilterTest, ConditionAndMatchAgree)
{
    const int t1 = int(typeIds[1]);
    const int t2 = int(typeIds[2]);
    // Besides single conditions there are full matches of Y1 and Y3, a contradiction (Y1 has
    // category 0, not 3), an unknown type id, an unused category and an active selection of 3,
    // outside the usual 0 to 2.
    const int cases[][7] = {
        {0, -1, -1, -1, -1, -1, -1},   {1, -1, -1, -1, -1, -1, -1}, {2, -1, -1, -1, -1, -1, -1},
        {0, t1, -1, -1, -1, -1, -1},   {2, t2, -1, -1, -1, -1, -1}, {1, -1, 3, -1, -1, -1, -1},
        {2, -1, 3, -1, -1, -1, -1},    {0, -1, -1, 1, -1, -1, -1},  {0, -1, -1, -1, 1, -1, -1},
        {0, -1, -1, -1, -1, 0, -1},    {0, -1, -1, -1, -1, -1, 6},  {0, -1, -1, -1, -1, -1, 0},
        {0, t1, 0, 1, 2, 4, 0},        {0, t1, 3, -1, -1, -1, -1},  {3, -1, 4, 2, 3, 0, 6},
        {0, 9999, -1, -1, -1, -1, -1}, {1, -1, 7, -1, -1, -1, -1},
    };
    for (const auto& c : cases)
    {
        CAircraftFilter filter;
        filter.SetValues(c[0], c[1], c[2], c[3], c[4], c[5], c[6]);
        const auto [sql, memory] = Both(filter);
        EXPECT_EQ(sql, memory) << filter.GetWhere();
    }
}

// An aircraft whose type cannot be found still matches by active state and type id, as both are
// its own values. Any classification condition needs the type record and so fails.
TEST_F(AircraftFilterTest, MissingTypeFailsOnlyClassification)
{
    CAircraft orphan;
    orphan.SetValues("D-EORF", true, 9999, 0, 0, 0, 0, 0, "", false, 0, "", false, COleDateTime::Null(), 0, 0, 0, "");
    CAircraftFilter filter;
    filter.SetValues(1, 9999, -1, -1, -1, -1, -1);
    EXPECT_TRUE(filter.Matches(&orphan));
    filter.SetValues(1, 9999, 0, -1, -1, -1, -1);
    EXPECT_FALSE(filter.Matches(&orphan));
    filter.SetValues(0, -1, -1, -1, -1, -1, 6);
    EXPECT_FALSE(filter.Matches(&orphan));
    // No classification is asked for here; the orphan fails because it is active and only inactive
    // aircraft are wanted.
    filter.SetValues(2, -1, -1, -1, -1, -1, -1);
    EXPECT_FALSE(filter.Matches(&orphan));
}

TEST_F(AircraftFilterTest, SavedFiltersRoundTrip)
{
    CAircraftFilterData& list = *doc->GetAircraftFilterData();
    auto* any = static_cast<CAircraftFilter*>(list.CreateFilter());
    any->SetName("Gliders");
    any->SetValues(0, -1, 4, -1, -1, -1, -1);
    // Save takes the address of a base-class pointer, and the address of a CAircraftFilter pointer
    // does not convert to that, hence the extra variable.
    CDbFilterEntry* entry = any;
    ASSERT_TRUE(list.Save(&entry));
    auto* typed = static_cast<CAircraftFilter*>(list.CreateFilter());
    typed->SetName("Airbus");
    typed->SetValues(1, int(typeIds[1]), -1, -1, -1, -1, -1);
    entry = typed;
    ASSERT_TRUE(list.Save(&entry));

    // TypeId -1 is stored as NULL; the classification's -1 as -1.
    EXPECT_EQ(Value(wxString::Format("SELECT TypeId FROM AircraftFilter WHERE Id=%ld", any->GetId())), "<null>");
    EXPECT_EQ(Value(wxString::Format("SELECT Class FROM AircraftFilter WHERE Id=%ld", any->GetId())), "-1");

    // Changed in place and stored by its own save.
    typed->SetValues(2, int(typeIds[1]), -1, -1, -1, 0, -1);
    ASSERT_TRUE(typed->Save(Connection()));

    // A second list read from the table, so the checks below see what was stored and not the
    // objects of the first list.
    CAircraftFilterData other(Connection());
    other.Load();
    EXPECT_EQ(other.GetCount(false), 2);
    // The filter was saved as "Gliders"; the search by name ignores case.
    auto* g = static_cast<CAircraftFilter*>(other.FindByName("gliders"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetTypeId(), -1);
    EXPECT_EQ(g->GetClass(), -1);
    EXPECT_TRUE(*g == *any);
    auto* t = static_cast<CAircraftFilter*>(other.GetById(typed->GetId()));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetActiveSelect(), 2);
    EXPECT_EQ(t->GetTypeId(), typeIds[1]);
    EXPECT_EQ(t->GetWeight(), 0);
    EXPECT_TRUE(*t == *typed);

    // Two filters that differ only in name are equal; copies take id and name.
    CAircraftFilter same;
    same.SetValues(0, -1, 4, -1, -1, -1, -1);
    same.SetName("Other name");
    EXPECT_TRUE(same == *g);
    EXPECT_TRUE(same != *t);
    // The caller owns the clone, so a smart pointer takes it.
    std::unique_ptr<CDbFilterEntry> clone(t->Clone());
    EXPECT_EQ(clone->GetId(), t->GetId());
    EXPECT_EQ(clone->GetName(), "Airbus");
    EXPECT_TRUE(clone->Equals(t));
    // Drops the conditions, after which the filter counts as not active and gives no SQL.
    clone->Reset();
    EXPECT_FALSE(clone->IsActive());
    EXPECT_EQ(clone->GetWhere(), "");

    // The unnamed working filter stays out of the table.
    auto* unnamed = static_cast<CAircraftFilter*>(list.CreateFilter());
    unnamed->SetValues(1, -1, -1, -1, -1, -1, -1);
    entry = unnamed;
    // Saving succeeds without writing a row: the list then counts three filters with the unnamed
    // one, the table two.
    ASSERT_TRUE(list.Save(&entry));
    EXPECT_EQ(list.GetCount(true), 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AircraftFilter"), 2);
}

TEST_F(AircraftTest, ReferencedRowsAreNotDeleted)
{
    // The foreign keys refuse to delete a type that an aircraft uses and an
    // aircraft that an aircraft-log row names; the records keep their places.
    Values v;
    v.hasLog = true;
    auto* a = Add(v);
    CTypeData& types = *doc->GetTypeData();
    types.Requery();
    CType* type = types.GetById(cessna);
    ASSERT_NE(type, nullptr);
    EXPECT_FALSE(types.Delete(type));
    EXPECT_EQ(types.GetCount(), 1);
    // The same object is still cached after the refused delete, so pointers held elsewhere stay
    // usable.
    EXPECT_EQ(types.FindCached(cessna), type);

    Exec(wxString::Format("INSERT INTO AircraftLog(IsChanged,Flags,AircraftId,TakeOffTime,FlightTime,Landings,"
                          "CrewCount,PaxCount) VALUES(1,0,%ld,#03/05/2024 10:00:00#,60,1,1,0)",
                          a->GetId()));
    EXPECT_FALSE(Data().Delete(a));
    EXPECT_EQ(Data().IndexOf(a), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Aircraft"), 1);

    // The references go in order: without the log row the aircraft can be deleted, and without the
    // aircraft the type can.
    Exec("DELETE FROM AircraftLog");
    // Taken before the delete, since a must not be used afterwards.
    const long id = a->GetId();
    EXPECT_TRUE(Data().Delete(a));
    EXPECT_EQ(Data().GetCount(), 0);
    EXPECT_EQ(Data().FindCached(id), nullptr);
    EXPECT_TRUE(types.Delete(type));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Type"), 0);
}
