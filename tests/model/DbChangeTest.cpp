// Change notices of the collections, the document's busy state while a
// worker writes, and the record access a list's repaint uses.
#include "ModelFixture.h"

#include "model/Person.h"

#include <thread>

namespace {
CPerson* NewPerson(const char* name)
{
    auto* p = new CPerson;
    p->SetValues(wxString::FromUTF8(name), true, true, false, false, false, false, "");
    return p;
}

class DbChangeTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        subscription = doc->GetChanges().Subscribe(DbTables::All(), [this](const DbChange& c) { heard.push_back(c); });
    }
    void TearDown() override
    {
        subscription.Reset();
        ModelFixture::TearDown();
    }
    CPersonData& Persons() { return *doc->GetPersonData(); }

    std::vector<DbChange> heard;
    CDbSubscription subscription;
};
} // namespace

TEST_F(DbChangeTest, AddUpdateDeleteAndRequeryAreTold)
{
    CPersonData& data = Persons();
    data.Requery();
    CPerson* p = NewPerson("Adams");
    ASSERT_TRUE(data.Add(p));
    const long id = p->GetId();
    p->SetValues("Baker", true, true, false, false, false, false, "");
    ASSERT_TRUE(data.Update(p));
    ASSERT_TRUE(data.Delete(p));
    const std::vector<DbChange> expected = {{DbTable::Person, -1, DbChangeKind::Reread},
                                            {DbTable::Person, id, DbChangeKind::Added},
                                            {DbTable::Person, id, DbChangeKind::Changed},
                                            {DbTable::Person, id, DbChangeKind::Deleted}};
    EXPECT_EQ(heard, expected);

    // Failed stores tell nothing: what the views show stays right.
    heard.clear();
    Exec("CREATE TRIGGER NoPersons BEFORE INSERT ON Person BEGIN SELECT RAISE(ABORT, 'refused'); END");
    std::unique_ptr<CPerson> refused(NewPerson("Clark"));
    EXPECT_FALSE(data.Add(refused.get()));
    EXPECT_TRUE(heard.empty());

    // A subscriber that has left hears nothing more, also when it leaves
    // while a notice is told.
    CDbSubscription second;
    int secondHeard = 0;
    second = doc->GetChanges().Subscribe(DbTables::All(), [&](const DbChange&) {
        ++secondHeard;
        second.Reset();
    });
    data.Requery();
    data.Requery();
    EXPECT_EQ(secondHeard, 1);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(DbChangeTest, ASubscriptionEndsWithItsHolder)
{
    CPersonData& data = Persons();
    int types = 0, persons = 0;
    {
        // Only the tables asked for are told.
        CDbSubscription typesOnly = doc->GetChanges().Subscribe({DbTable::Type}, [&](const DbChange&) { ++types; });
        CDbSubscription moved = doc->GetChanges().Subscribe({DbTable::Person}, [&](const DbChange&) { ++persons; });
        // A moved handle carries the subscription; the one moved from ends nothing.
        CDbSubscription holder(std::move(moved));
        EXPECT_FALSE(moved.IsActive());
        EXPECT_TRUE(holder.IsActive());
        moved.Reset();
        data.Requery();
        EXPECT_EQ(persons, 1);
        EXPECT_EQ(types, 0);
        // Assigning over a handle ends what it held.
        typesOnly = std::move(holder);
        data.Requery();
        EXPECT_EQ(persons, 2);
    }
    data.Requery();
    EXPECT_EQ(persons, 2);
    EXPECT_EQ(heard.size(), 3u);

    // A handle that outlives its publisher ends without touching it.
    auto publisher = std::make_unique<CDbChangePublisher>();
    CDbSubscription orphan = publisher->Subscribe(DbTables::All(), [&](const DbChange&) { ++persons; });
    EXPECT_TRUE(orphan.IsActive());
    publisher.reset();
    EXPECT_FALSE(orphan.IsActive());
    orphan.Reset();
}

TEST_F(DbChangeTest, ABatchTellsEachTableOnceAtItsEnd)
{
    CPersonData& data = Persons();
    data.Requery();
    heard.clear();
    {
        CDbChangeBatch batch(doc->GetChanges());
        for (const char* name : {"Adams", "Baker", "Clark"})
            ASSERT_TRUE(data.Add(NewPerson(name)));
        data.Requery();
        // The lists keep reading meanwhile.
        EXPECT_FALSE(doc->IsBusy());
        ASSERT_NE(data.GetAtForDisplay(0), nullptr);
        EXPECT_TRUE(heard.empty());
    }
    const std::vector<DbChange> expected = {{DbTable::Person, -1, DbChangeKind::Rewritten}};
    EXPECT_EQ(heard, expected);
    // Only a re-read in a batch is told as one.
    heard.clear();
    {
        CDbChangeBatch batch(doc->GetChanges());
        data.Requery();
    }
    EXPECT_EQ(heard, (std::vector<DbChange>{{DbTable::Person, -1, DbChangeKind::Reread}}));
}

TEST_F(DbChangeTest, WorkerWritesWhileTheDocumentIsBusy)
{
    CPersonData& data = Persons();
    data.Requery();
    ASSERT_TRUE(data.Add(NewPerson("Adams")));
    const long adams = data.GetAt(0)->GetId();
    heard.clear();
    {
        CQuillavenDoc::CBusyScope busy(doc.get());
        EXPECT_TRUE(doc->IsBusy());
        // A list's repaint reads nothing while the worker writes.
        EXPECT_EQ(data.GetAtForDisplay(0), nullptr);
        bool stored = true;
        std::thread worker([&] {
            CKxDbSavepoint savepoint(doc->GetConnection());
            for (int i = 0; i < 200; ++i)
                stored = stored && data.Add(NewPerson(("Worker " + std::to_string(i)).c_str()));
            stored = stored && savepoint.Release();
        });
        // The main thread keeps reading the database meanwhile; the
        // serialized connection keeps both apart.
        for (int i = 0; i < 200; ++i)
            EXPECT_EQ(Value(wxString::Format("SELECT Name FROM Person WHERE Id=%ld", adams)), "Adams");
        worker.join();
        EXPECT_TRUE(stored);
        EXPECT_TRUE(heard.empty()); // told when the busy state ends
    }
    EXPECT_FALSE(doc->IsBusy());
    const std::vector<DbChange> expected = {{DbTable::Person, -1, DbChangeKind::Rewritten}};
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(data.GetCount(), 201);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Person"), 201);
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(DbChangeTest, RepaintAccessNeverThrowsAndReportsEachRowOnce)
{
    CPersonData& data = Persons();
    data.Requery();
    ASSERT_TRUE(data.Add(NewPerson("Adams")));
    ASSERT_TRUE(data.Add(NewPerson("Baker")));
    const long adams = data.GetAt(0)->GetId();
    const long baker = data.GetAt(1)->GetId();
    data.Requery(); // nothing cached
    // One row is gone behind the list's back, the other cannot be read
    // (its SELECT names a column the table no longer has).
    Exec(wxString::Format("DELETE FROM Person WHERE Id=%ld", adams));
    for (int repaint = 0; repaint < 3; ++repaint)
        EXPECT_EQ(data.GetAtForDisplay(0), nullptr);
    ASSERT_NE(data.GetAtForDisplay(1), nullptr); // read and cached
    data.FreeAll();
    data.Requery();
    ASSERT_EQ(data.GetCount(), 1);
    Exec("ALTER TABLE Person RENAME COLUMN Comment TO Remark");
    for (int repaint = 0; repaint < 3; ++repaint)
    {
        EXPECT_EQ(data.GetAtForDisplay(0), nullptr);
        EXPECT_EQ(data.GetAtForDisplay(1), nullptr); // beyond the list
        EXPECT_EQ(data.GetForDisplay(adams), nullptr);
    }
    const std::vector<CString> problems = data.TakeDisplayProblems();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].Find("no longer exists"), wxNOT_FOUND);
    EXPECT_NE(problems[1].Find("no such column: Comment"), wxNOT_FOUND) << problems[1];
    EXPECT_TRUE(data.TakeDisplayProblems().empty());
    EXPECT_TRUE(boxes.texts.empty()); // nothing shown from inside a repaint
    Exec("ALTER TABLE Person RENAME COLUMN Remark TO Comment");
    // A readable row is read and cached as GetById would.
    Exec(wxString::Format("UPDATE Person SET Flags=0 WHERE Id=%ld", baker));
    ASSERT_NE(data.GetForDisplay(baker), nullptr);
    EXPECT_EQ(data.FindCached(baker), data.GetForDisplay(baker));
}
