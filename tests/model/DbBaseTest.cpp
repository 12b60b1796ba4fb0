// The collection base's list keeping and its all-or-nothing stores, shown on
// the person list (ordered by name).
#include "ModelFixture.h"

#include "model/Person.h"

namespace
{
CPerson* NewPerson(const char* name)
{
    auto* p = new CPerson;
    p->SetValues(wxString::FromUTF8(name), true, true, false, false, false, false, "");
    return p;
}

std::string Names(CPersonData& data)
{
    std::string out;
    for (int i = 0; i < data.GetCount(); ++i)
    {
        if (!out.empty())
            out += ",";
        out += static_cast<CPerson*>(data.GetAt(i))->GetName().utf8_string();
    }
    return out;
}
} // namespace

class DbBaseTest : public ModelFixture
{
protected:
    CPersonData& Persons() { return *doc->GetPersonData(); }
};

TEST_F(DbBaseTest, AddKeepsTheListInQueryOrderAndCachesUnlistedRows)
{
    CPersonData& data = Persons();
    data.Requery();
    for (const char* name : {"Miller", "Adams", "Zorn", "Baker"})
        ASSERT_TRUE(data.Add(NewPerson(name)));
    EXPECT_EQ(Names(data), "Adams,Baker,Miller,Zorn");

    data.SetWhere("Name LIKE 'M%'", true);
    EXPECT_EQ(Names(data), "Miller");
    CPerson* hidden = NewPerson("Carter");
    ASSERT_TRUE(data.Add(hidden));
    EXPECT_EQ(Names(data), "Miller");
    EXPECT_EQ(data.FindCached(hidden->GetId()), hidden);
}

TEST_F(DbBaseTest, UpdateMovesTheIdAndFollowsTheCondition)
{
    CPersonData& data = Persons();
    data.Requery();
    for (const char* name : {"Adams", "Baker", "Miller"})
        ASSERT_TRUE(data.Add(NewPerson(name)));
    auto* adams = static_cast<CPerson*>(data.GetAt(0));
    adams->SetValues("Young", true, true, false, false, false, false, "");
    ASSERT_TRUE(data.Update(adams));
    EXPECT_EQ(Names(data), "Baker,Miller,Young");

    data.SetWhere("Name < 'N'", true);
    EXPECT_EQ(Names(data), "Baker,Miller");
    auto* baker = static_cast<CPerson*>(data.GetAt(0));
    baker->SetValues("Walker", true, true, false, false, false, false, "");
    ASSERT_TRUE(data.Update(baker));
    EXPECT_EQ(Names(data), "Miller"); // no longer passes
}

TEST_F(DbBaseTest, FailedUpdateRestoresTheStoredValuesSoARetryWrites)
{
    CPersonData& data = Persons();
    data.Requery();
    ASSERT_TRUE(data.Add(NewPerson("Adams")));
    ASSERT_TRUE(data.Add(NewPerson("Baker")));
    auto* baker = static_cast<CPerson*>(data.GetAt(1));
    // The unique index on the name refuses a second "adams" (letter case ignored).
    baker->SetValues("ADAMS", true, true, false, false, false, false, "");
    EXPECT_FALSE(data.Update(baker));
    EXPECT_EQ(baker->GetName(), "Baker");
    EXPECT_EQ(Value(wxString::Format("SELECT Name FROM Person WHERE Id=%ld", baker->GetId())), "Baker");
    EXPECT_EQ(Names(data), "Adams,Baker");
}

TEST_F(DbBaseTest, FailedDeleteKeepsTheRecordAndItsPlace)
{
    CPersonData& data = Persons();
    data.Requery();
    ASSERT_TRUE(data.Add(NewPerson("Adams")));
    ASSERT_TRUE(data.Add(NewPerson("Baker")));
    Exec("CREATE TRIGGER KeepPersons BEFORE DELETE ON Person BEGIN SELECT RAISE(ABORT, 'kept'); END");
    CDbEntryBase* adams = data.GetAt(0);
    EXPECT_FALSE(data.Delete(adams));
    EXPECT_EQ(Names(data), "Adams,Baker");
    EXPECT_EQ(data.FindCached(adams->GetId()), adams);
    EXPECT_FALSE(boxes.texts.empty()); // the database's report was shown

    Exec("DROP TRIGGER KeepPersons");
    EXPECT_TRUE(data.Delete(adams));
    EXPECT_EQ(Names(data), "Baker");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Person"), 1);
}

TEST_F(DbBaseTest, FailedAddLeavesNothingAndKeepsTheRecordNew)
{
    CPersonData& data = Persons();
    data.Requery();
    ASSERT_TRUE(data.Add(NewPerson("Adams")));
    std::unique_ptr<CPerson> twin(NewPerson("adams"));
    EXPECT_FALSE(data.Add(twin.get()));
    EXPECT_EQ(twin->GetId(), -1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Person"), 1);
    EXPECT_EQ(Names(data), "Adams");
}
