/*
 * Checks person records, their cached list and the person filter against a real database. Each
 * list test first calls Requery so that list and table agree, then changes data through
 * AddOrUpdate, Delete or raw SQL and compares the cached objects with what the table holds. The
 * export test runs on persons that belong to no list and varies the settings through SetLicence.
 * The filter tests share a table holding each combination of roles and compare the SQL condition
 * with the in-memory test.
 */
#include "ModelFixture.h"

#include "model/Person.h"

namespace {
// The licence and the separator are the two values that vary between calls. The others get the
// same fixed values each time, so a second call replaces the settings completely.
void SetLicence(CSettings& s, int licence, wchar_t separator = L';')
{
    s.SetValues(0, 0, false, true, true, 0, 0, 0, 0, true, true, false, 0, 0, false, false, false, false, false, false,
                0, "", 0, "", "EUR", 0, 0, 0, separator, "", licence, "", false, false, false, false);
}

// Bits 1, 2, 4, 8, 16 of n give the roles.
CPerson* AddPerson(CPersonData& data, const CString& name, bool active, int roles, const CString& comment = "")
{
    // A null person asks AddOrUpdate for a new record, and the pointer is filled in by the call.
    CPerson* person = nullptr;
    bool written = false;
    // The masked bits turn into bool arguments in the order crew, instructor, student, passenger,
    // cabin crew: roles 9 (1 + 8) passes true for crew and passenger and false for the rest.
    EXPECT_TRUE(data.AddOrUpdate(&person, &written, name, active, roles & 1, roles & 2, roles & 4, roles & 8,
                                 roles & 16, comment));
    EXPECT_TRUE(written);
    return person;
}
} // namespace

class PersonTest : public ModelFixture
{
protected:
    CPersonData& Data() { return *doc->GetPersonData(); }
};

TEST_F(PersonTest, AddReadBackAndListInNameOrder)
{
    Data().Requery();
    CPerson* b = AddPerson(Data(), "Bravo", true, 1 | 8, "It's a note");
    CPerson* a = AddPerson(Data(), "alpha", false, 2 | 16);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(Data().GetCount(), 2);
    // The person added last comes first, so the list sorts as it grows and ignores letter case: by
    // character code "B" (66) would come before "a" (97).
    EXPECT_EQ(Data().GetAt(0), a);
    EXPECT_EQ(Data().GetAt(1), b);
    // Crew is 1 and passenger is 8, which the table stores as the sum 9.
    EXPECT_EQ(Value(wxString::Format("SELECT Flags FROM Person WHERE Id=%ld", b->GetId())), "9");

    // The id is kept because the person is looked up afresh after Requery, without relying on the
    // earlier pointers.
    const long id = b->GetId();
    Data().Requery();
    CPerson* loaded = Data().GetById(id);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetName(), "Bravo");
    // The apostrophe has to survive quoting in the SQL statement.
    EXPECT_EQ(loaded->GetComment(), "It's a note");
    EXPECT_TRUE(loaded->GetIsActive());
    // A newly added person is stored as changed, and the mark comes back from the table.
    EXPECT_TRUE(loaded->GetIsChanged());
    EXPECT_TRUE(loaded->IsCrew());
    EXPECT_TRUE(loaded->IsPassenger());
    EXPECT_FALSE(loaded->IsInstructor() || loaded->IsStudent() || loaded->IsCabinCrew());
    EXPECT_EQ(Data().GetById(12345), nullptr);
}

TEST_F(PersonTest, NullCommentReadsEmptyAndStaysNull)
{
    // Raw SQL puts a real NULL in place, with IsChanged 0 so that a later write becomes visible.
    Exec("INSERT INTO Person(Name,IsChanged,IsActive,Flags,Comment) VALUES('Nulls',0,1,0,NULL)");
    Data().Requery();
    CPerson* p = Data().GetAt(0);
    EXPECT_EQ(p->GetComment(), "");
    EXPECT_FALSE(p->GetIsChanged());
    // Stored again, an empty comment stays NULL.
    bool written = false;
    // Crew goes from false to true here. With identical values nothing would be written and the
    // stored comment would prove nothing.
    ASSERT_TRUE(Data().AddOrUpdate(&p, &written, "Nulls", true, true, false, false, false, false, ""));
    EXPECT_TRUE(written);
    EXPECT_EQ(Value("SELECT Comment FROM Person"), "<null>");
    EXPECT_EQ(Value("SELECT IsChanged FROM Person"), "1");
}

TEST_F(PersonTest, AddOrUpdateWritesOnlyChanges)
{
    Data().Requery();
    CPerson* p = AddPerson(Data(), "Meier", true, 1, "x");
    // The mark is cleared in the table and in the cached record, so a needless write would show up
    // in either place.
    Exec("UPDATE Person SET IsChanged=0");
    p->SetIsChanged(false);

    // Starting from true shows that the call itself resets the result when there is nothing to
    // write.
    bool written = true;
    EXPECT_TRUE(Data().AddOrUpdate(&p, &written, "Meier", true, true, false, false, false, false, "x"));
    EXPECT_FALSE(written);
    EXPECT_FALSE(p->GetIsChanged());
    EXPECT_EQ(Value("SELECT IsChanged FROM Person"), "0");

    // A name differing only in letter case is a change.
    EXPECT_TRUE(Data().AddOrUpdate(&p, &written, "MEIER", true, true, false, false, false, false, "x"));
    EXPECT_TRUE(written);
    EXPECT_EQ(Value("SELECT Name FROM Person"), "MEIER");
    EXPECT_EQ(Value("SELECT IsChanged FROM Person"), "1");

    // A role is a change too.
    EXPECT_TRUE(Data().AddOrUpdate(&p, &written, "MEIER", true, true, false, false, false, true, "x"));
    EXPECT_TRUE(written);
    // Crew 1 plus cabin crew 16 gives 17.
    EXPECT_EQ(Value("SELECT Flags FROM Person"), "17");
}

// Name checks ignore letter case for all letters, as the unique index does.
TEST_F(PersonTest, NameChecksIgnoreCaseForAllLetters)
{
    Data().Requery();
    CPerson* p = AddPerson(Data(), wxString::FromUTF8("\xC3\x96zt\xC3\xBCrk O'Neill"), true, 0);
    CPerson* q = AddPerson(Data(), "Other", true, 0);
    const long id = p->GetId();
    // The two spellings differ in plain ASCII letters and in the UTF-8 encoded ones, so a
    // comparison that folds ASCII alone would miss the match.
    EXPECT_EQ(Data().FindIdByName(wxString::FromUTF8("\xC3\xB6ZT\xC3\x9CRK o'neill")), id);
    // The start of a name is no match, and neither is an empty name. Both give -1.
    EXPECT_EQ(Data().FindIdByName("Oztu"), -1);
    EXPECT_EQ(Data().FindIdByName(""), -1);
    // The person passed in is left out of the search: p may keep its own name, while for q, or
    // with no person given, the same name counts as used.
    EXPECT_FALSE(Data().IsNameUsed(wxString::FromUTF8("\xC3\xB6zt\xC3\xBCrk o'neill"), p));
    EXPECT_TRUE(Data().IsNameUsed(wxString::FromUTF8("\xC3\xB6zt\xC3\xBCrk o'neill"), q));
    EXPECT_TRUE(Data().IsNameUsed(wxString::FromUTF8("\xC3\xB6zt\xC3\xBCrk o'neill"), nullptr));
    EXPECT_FALSE(Data().IsNameUsed("nobody", nullptr));
}

// A new person whose name clashes with a stored one (letter case aside) is
// refused: nothing stays behind, in the database or in the list.
TEST_F(PersonTest, FailedAddLeavesNothing)
{
    Data().Requery();
    AddPerson(Data(), wxString::FromUTF8("\xC3\x84rger"), true, 1);
    CPerson* p = nullptr;
    // Both results must be set by the refused call: written starts as true, and p would be
    // non-null if a half-made record were handed out.
    bool written = true;
    EXPECT_FALSE(Data().AddOrUpdate(&p, &written, wxString::FromUTF8("\xC3\xA4RGER"), true, false, false, false, false,
                                    false, ""));
    EXPECT_FALSE(written);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(Data().GetCount(), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Person"), 1);
    // The refusal is reported to the user, and the fixture records the message.
    EXPECT_FALSE(boxes.texts.empty());
}

// A failed update leaves the cached record as stored, so a retry writes.
TEST_F(PersonTest, FailedUpdateRestoresTheRecord)
{
    Data().Requery();
    AddPerson(Data(), "Taken", true, 0);
    CPerson* p = AddPerson(Data(), "Mine", true, 2, "c");
    bool written = true;
    // Besides the clashing name, the call changes the active flag, the roles and the comment, so
    // the record has several fields to put back.
    EXPECT_FALSE(Data().AddOrUpdate(&p, &written, "TAKEN", false, true, false, false, false, false, "new"));
    EXPECT_FALSE(written);
    EXPECT_EQ(p->GetName(), "Mine");
    EXPECT_TRUE(p->IsInstructor());
    EXPECT_EQ(p->GetComment(), "c");
    EXPECT_EQ(Value(wxString::Format("SELECT Name FROM Person WHERE Id=%ld", p->GetId())), "Mine");

    // The same record object is used again with a free name, which shows that it is still usable
    // after the failure.
    EXPECT_TRUE(Data().AddOrUpdate(&p, &written, "Mine 2", false, true, false, false, false, false, "new"));
    EXPECT_TRUE(written);
    EXPECT_EQ(Value(wxString::Format("SELECT Name FROM Person WHERE Id=%ld", p->GetId())), "Mine 2");
}

TEST_F(PersonTest, DeleteRemovesRowAndListEntry)
{
    Data().Requery();
    CPerson* p = AddPerson(Data(), "Gone", true, 0);
    AddPerson(Data(), "Stays", true, 0);
    EXPECT_TRUE(Data().Delete(p));
    EXPECT_EQ(Data().GetCount(), 1);
    // The one remaining person is counted in the list and in the table, so neither may lag behind
    // the other.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Person"), 1);
}

TEST_F(PersonTest, ExchangeItems)
{
    CSettings& settings = *doc->GetSettings();
    CPerson p;
    p.SetValues("A;B", true, false, false, false, false, false, "");
    SetLicence(settings, 0, L',');
    // A semicolon inside the name is written as the configured separator. The replacement happens
    // in the output, and the person keeps "A;B".
    EXPECT_EQ(ExportItem(p), "<item name=\"A,B\"></item>");
    EXPECT_EQ(p.GetName(), "A;B");
    SetLicence(settings, 0, L';');
    EXPECT_EQ(ExportItem(p), "<item name=\"A;B\"></item>");

    CPerson all;
    all.SetValues(wxString::FromUTF8("M\xC3\xBCller & \"Co\""), false, true, true, true, true, true, "Note <1>");
    const std::string roles = "<active>0</active><crew>1</crew><instructor>1</instructor><student>1</student>"
                              "<passenger>1</passenger>";
    // The name goes in as UTF-8, where the accented letter takes two bytes, and comes out with one
    // byte for it, so the export uses a single-byte encoding. Ampersands and quotes are escaped
    // for the attribute.
    const std::string head = "<item name=\"M\xFCller &amp; &quot;Co&quot;\">";
    const std::string tail = "<note>Note &lt;1&gt;</note></item>";
    // The cabin crew element is expected under all four licence values, unlike the filter
    // condition, which drops cabin crew under licence 1.
    const struct
    {
        int licence;
        bool cabin;
    } cases[] = {{0, true}, {1, true}, {2, true}, {3, true}};
    for (const auto& c : cases)
    {
        SetLicence(settings, c.licence);
        EXPECT_EQ(ExportItem(all), head + roles + (c.cabin ? "<cabin>1</cabin>" : "") + tail) << c.licence;
    }
}

// ---------------------------------------------------------------------------
// Filter

class PersonFilterTest : public PersonTest
{
protected:
    void SetUp() override
    {
        // The base class must set up the document first, since the inserts and Requery need it.
        PersonTest::SetUp();
        // Every combination of the five roles, active and inactive.
        for (int active = 0; active < 2; ++active)
            for (int roles = 0; roles < 32; ++roles)
                Exec(wxString::Format("INSERT INTO Person(Name,IsChanged,IsActive,Flags) VALUES('P%d-%d',1,%d,%d)",
                                      active, roles, active, roles));
        // The 64 rows (2 times 32) went in through raw SQL, past the cached list, so it has to be
        // read again before GetById can find them.
        Data().Requery();
    }

    // Ids the filter's SQL condition selects, and ids its in-memory test
    // accepts.
    std::pair<std::string, std::string> Both(CPersonFilter& filter)
    {
        const std::string sql = IdsWhere("Person", filter.GetWhere());
        std::string memory;
        const auto& all = IdsWhere("Person", "");
        size_t start = 0;
        // Splits the comma-separated ids: for "3,14" the first pass reads 3 and moves start to 2,
        // the second finds no comma, reads 14 and sets start to 5, past the end.
        while (start < all.size())
        {
            size_t end = all.find(',', start);
            if (end == std::string::npos)
                end = all.size();
            const long id = std::stol(all.substr(start, end - start));
            // Ids are joined in the order of the unfiltered query, so the two strings can be
            // compared directly as long as both queries return the same order.
            if (filter.Matches(Data().GetById(id)))
                memory += (memory.empty() ? "" : ",") + std::to_string(id);
            start = end + 1;
        }
        return {sql, memory};
    }
};

TEST_F(PersonFilterTest, ConditionAndMatchAgree)
{
    // The first number selects by activity: 0 for everyone, 1 for active, 2 for inactive. The
    // others stand for the five roles, where 0 requires the role, 1 excludes it and -1 ignores it.
    // One row holds values such as 3 and 7 outside these, which both tests must treat alike.
    const int cases[][6] = {
        {0, -1, -1, -1, -1, -1}, {1, -1, -1, -1, -1, -1}, {2, -1, -1, -1, -1, -1}, {1, 0, -1, -1, -1, -1},
        {0, 1, 0, -1, -1, -1},   {2, -1, -1, 0, 1, -1},   {0, 0, 0, 0, 0, 0},      {0, 1, 1, 1, 1, 1},
        {0, -1, -1, -1, -1, 0},  {0, -1, -1, -1, -1, 1},  {3, 2, -1, 7, -1, 5},    {1, 0, 1, 0, 1, 0},
    };
    for (int licence : {1, 2})
    {
        SetLicence(*doc->GetSettings(), licence);
        for (const auto& c : cases)
        {
            CPersonFilter filter;
            filter.SetValues(c[0], c[1], c[2], c[3], c[4], c[5]);
            const auto [sql, memory] = Both(filter);
            EXPECT_EQ(sql, memory) << "licence " << licence << ": " << filter.GetWhere();
        }
    }
}

TEST_F(PersonFilterTest, ConditionTexts)
{
    // A filter of the logbook's person list: its licence decides.
    CPersonFilter filter;
    filter.SetCollection(&Data());
    SetLicence(*doc->GetSettings(), 1);
    EXPECT_EQ(filter.GetWhere(), "");
    EXPECT_FALSE(filter.IsActive());

    filter.SetValues(0, -1, -1, -1, -1, 0);
    EXPECT_EQ(filter.GetWhere(), "");
    EXPECT_FALSE(filter.IsActive());
    // The first person in name order is P0-0, who has no role, yet is accepted: under licence 1
    // the cabin crew choice is ignored in memory as well.
    EXPECT_TRUE(filter.Matches(Data().GetAt(0)));
    SetLicence(*doc->GetSettings(), 2);
    // The filter was not set again, so the condition is built from the current licence on request.
    // The backslash is integer division: for Flags 17, 17\16 is 1 and the person matches, for 9 it
    // is 0.
    EXPECT_EQ(filter.GetWhere(), "(Flags\\16) MOD 2=1");
    EXPECT_TRUE(filter.IsActive());

    filter.SetValues(1, 0, -1, -1, -1, -1);
    EXPECT_EQ(filter.GetWhere(), "IsActive=1 AND (Flags\\1) MOD 2=1");
    EXPECT_TRUE(filter.IsActive());
    filter.SetValues(2, -1, 1, -1, 0, -1);
    EXPECT_EQ(filter.GetWhere(), "IsActive=0 AND (Flags\\2) MOD 2<>1 AND (Flags\\8) MOD 2=1");
    // The condition must also run as SQL and find someone, such as P0-8, an inactive passenger who
    // is no instructor.
    EXPECT_EQ(Both(filter).first.size() > 0, true);
}

TEST_F(PersonFilterTest, CopyCloneEqualsAndSavedList)
{
    CPersonFilter a;
    a.SetValues(1, 0, -1, 1, -1, 0);
    a.SetName("Crew only");
    // Clone hands over a new object that the caller has to delete.
    std::unique_ptr<CDbFilterEntry> clone(a.Clone());
    auto* b = static_cast<CPersonFilter*>(clone.get());
    EXPECT_TRUE(a == *b);
    EXPECT_EQ(b->GetName(), "Crew only");
    b->SetName("Other");
    EXPECT_TRUE(a.Equals(b)); // the name is not compared
    b->SetValues(1, 0, -1, 1, -1, 1);
    EXPECT_TRUE(a != *b);

    CPersonFilterData& list = *doc->GetPersonFilterData();
    list.Load();
    CDbFilterEntry* saved = list.CreateFilter();
    saved->CopyFrom(&a);
    ASSERT_TRUE(list.Save(&saved));
    // The id is read after Save, through the pointer that Save was given the address of.
    const long id = saved->GetId();
    EXPECT_GE(id, 0);
    EXPECT_EQ(Value(wxString::Format("SELECT CabinCrew FROM PersonFilter WHERE Id=%ld", id)), "0");
    // The "ignore" value -1 is stored as it is, so the column must take negative numbers.
    EXPECT_EQ(Value(wxString::Format("SELECT Passenger FROM PersonFilter WHERE Id=%ld", id)), "-1");

    // A second list on the same connection shows what reached the table rather than what the first
    // list has cached.
    CPersonFilterData reread(Connection());
    reread.Load();
    EXPECT_EQ(reread.GetCount(false), 1);
    // The stored name is "Crew only", so the lookup ignores letter case.
    auto* found = static_cast<CPersonFilter*>(reread.FindByName("CREW ONLY"));
    ASSERT_TRUE(found);
    EXPECT_TRUE(*found == a);
    EXPECT_EQ(found->GetStudent(), 1);
    EXPECT_EQ(found->GetActiveSelect(), 1);
}
