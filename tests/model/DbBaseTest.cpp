// The collection base's list keeping and its all-or-nothing stores, shown on
// the person list (ordered by name).
#include "ModelFixture.h"

#include "core/base/KxProgress.h"
#include "model/Person.h"

#include <list>
#include <random>

namespace {
// Returns a new record with Id -1 that belongs to the caller until a successful Add hands it to
// the collection; after a failed Add the caller still has to free it.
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
    // Carter does not pass the condition: the row is stored and the record cached under its id,
    // but the list does not show it. FindCached gives back the very object that was added.
    CPerson* hidden = NewPerson("Carter");
    ASSERT_TRUE(data.Add(hidden));
    EXPECT_EQ(Names(data), "Miller");
    EXPECT_EQ(data.FindCached(hidden->GetId()), hidden);
}

// The place of a new row follows the list's order and condition as they are
// now, also after they changed between stores, and on a second list of the
// same table with other ones.
TEST_F(DbBaseTest, AddFollowsAChangedOrderAndCondition)
{
    CPersonData& data = Persons();
    data.Requery();
    for (const char* name : {"Miller", "Adams"})
        ASSERT_TRUE(data.Add(NewPerson(name)));
    // The test does not call Requery after this: Baker has to go between Miller and Adams by the
    // new descending order.
    data.SetOrderBy("Person.Name DESC");
    ASSERT_TRUE(data.Add(NewPerson("Baker")));
    EXPECT_EQ(Names(data), "Miller,Baker,Adams");
    data.SetWhere("Name NOT LIKE 'M%'", true);
    ASSERT_TRUE(data.Add(NewPerson("Zorn")));
    ASSERT_TRUE(data.Add(NewPerson("Meyer")));
    EXPECT_EQ(Names(data), "Zorn,Baker,Adams");

    CPersonData other(doc.get());
    other.Requery();
    ASSERT_TRUE(other.Add(NewPerson("Carter")));
    EXPECT_EQ(Names(other), "Adams,Baker,Carter,Meyer,Miller,Zorn");
    // Lifting the condition brings back Miller and Meyer and also shows Carter, which the other
    // list stored. The descending order chosen earlier is still in force.
    data.SetWhere("", true);
    ASSERT_TRUE(data.Add(NewPerson("Young")));
    EXPECT_EQ(Names(data), "Zorn,Young,Miller,Meyer,Carter,Baker,Adams");
}

TEST_F(DbBaseTest, UpdateMovesTheIdAndFollowsTheCondition)
{
    CPersonData& data = Persons();
    data.Requery();
    for (const char* name : {"Adams", "Baker", "Miller"})
        ASSERT_TRUE(data.Add(NewPerson(name)));
    auto* adams = static_cast<CPerson*>(data.GetAt(0));
    // The name decides the place in the list, so Update has to move the id from first to last.
    adams->SetValues("Young", true, true, false, false, false, false, "");
    ASSERT_TRUE(data.Update(adams));
    EXPECT_EQ(Names(data), "Baker,Miller,Young");

    data.SetWhere("Name < 'N'", true);
    EXPECT_EQ(Names(data), "Baker,Miller");
    // Walker sorts after N, so the row stays in the table but its id leaves the list.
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
    // The record was already changed before Update failed. Had it kept ADAMS, the cache would
    // disagree with the table, and a later store of the same name could look like no change.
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
    // A trigger that raises ABORT makes SQLite refuse each DELETE on the table, which gives a
    // database failure on demand.
    Exec("CREATE TRIGGER KeepPersons BEFORE DELETE ON Person BEGIN SELECT RAISE(ABORT, 'kept'); END");
    CDbEntryBase* adams = data.GetAt(0);
    EXPECT_FALSE(data.Delete(adams));
    EXPECT_EQ(Names(data), "Adams,Baker");
    EXPECT_EQ(data.FindCached(adams->GetId()), adams);
    EXPECT_FALSE(boxes.texts.empty()); // the database's report was shown

    Exec("DROP TRIGGER KeepPersons");
    // The same pointer is used again: the failed Delete neither freed the record nor took it out
    // of the cache.
    EXPECT_TRUE(data.Delete(adams));
    EXPECT_EQ(Names(data), "Baker");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Person"), 1);
}

TEST_F(DbBaseTest, FailedAddLeavesNothingAndKeepsTheRecordNew)
{
    CPersonData& data = Persons();
    data.Requery();
    ASSERT_TRUE(data.Add(NewPerson("Adams")));
    // Held by a unique_ptr because Add refuses it and so does not take it over. The name clashes
    // with Adams, as the unique index ignores letter case.
    std::unique_ptr<CPerson> twin(NewPerson("adams"));
    EXPECT_FALSE(data.Add(twin.get()));
    // An Id of -1 marks a record as new, so a later store would insert it and not try to update a
    // row that does not exist.
    EXPECT_EQ(twin->GetId(), -1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Person"), 1);
    EXPECT_EQ(Names(data), "Adams");
}

namespace {
// Records the percentages a section export reports.
class RecordingProgress : public IKxProgress
{
public:
    void SetText(const CString&) override {}
    void SetStatus(const CString&, int percent) override { positions.push_back(percent); }
    void SetPos(int percent) override { positions.push_back(percent); }
    void SetRange(int, int, bool) override {}
    bool IsRunning() override { return true; }
    int MessageBox(const CString&, UINT, UINT) override { return IDOK; }
    std::vector<int> positions;
};

// A person whose pre-save step refuses the store.
class RefusedPerson : public CPerson
{
public:
    bool PreSave(CKxDbConnection*, bool) override { return false; }
};
} // namespace

TEST_F(DbBaseTest, ListQueryCacheAndCounts)
{
    // A collection of a document without an open logbook stays empty.
    CQuillavenDoc closed;
    closed.GetPersonData()->Requery();
    EXPECT_EQ(closed.GetPersonData()->GetCount(), 0);

    CPersonData& data = Persons();
    data.Requery();
    std::unique_ptr<CPerson> refused(new RefusedPerson);
    refused->SetValues("Refused", true, false, false, false, false, false, "");
    EXPECT_FALSE(data.Add(refused.get()));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Person"), 0);

    for (const char* name : {"Adams", "Baker", "Bell"})
        ASSERT_TRUE(data.Add(NewPerson(name)));
    const long adams = data.GetAt(0)->GetId();
    // Changed directly in the table. CountRows asks the database and not the cached records, so it
    // finds just Bell still marked as changed.
    Exec("UPDATE Person SET IsChanged=0 WHERE Name<>'Bell'");
    EXPECT_EQ(data.CountRows(false), 3);
    EXPECT_EQ(data.CountRows(true), 1);

    // An id without a row: null, nothing cached.
    EXPECT_EQ(data.GetById(99999), nullptr);
    EXPECT_EQ(data.FindCached(99999), nullptr);

    data.SetWhere("Name LIKE 'B%'", true);
    data.SetOrderBy("Name DESC");
    EXPECT_EQ(Names(data), "Bell,Baker");
    // A second read of the list would free this record, so finding the same pointer afterwards
    // shows that none took place.
    CDbEntryBase* bell = data.GetAt(0);
    // The same texts again query nothing and keep the lent records.
    data.SetWhere("Name LIKE 'B%'", true);
    data.SetOrderBy("Name DESC");
    EXPECT_EQ(data.FindCached(bell->GetId()), bell);

    // The whole-table position ignores the condition and the chosen order.
    EXPECT_EQ(data.IndexOfIdInQuery(adams, false), -1);
    EXPECT_EQ(data.IndexOfIdInQuery(adams, true), 0);
    EXPECT_EQ(data.IndexOfIdInQuery(bell->GetId(), true), 2);
}

TEST_F(DbBaseTest, FailedLoadIsShownAndPassedOn)
{
    CPersonData& data = Persons();
    data.Requery();
    ASSERT_TRUE(data.Add(NewPerson("Adams")));
    const long id = data.GetAt(0)->GetId();
    data.Requery(); // nothing cached
    // The record's SELECT names a column the table no longer has.
    Exec("ALTER TABLE Person RENAME COLUMN Comment TO Remark");
    // A database failure is both shown and thrown, while an id without a row only gives null. This
    // lets a caller tell a missing record from a failed read.
    EXPECT_THROW(data.GetById(id), CString);
    EXPECT_FALSE(boxes.texts.empty());
    EXPECT_EQ(data.FindCached(id), nullptr);
}

TEST_F(DbBaseTest, ExportWritesSectionsOnlyForRowsAndCountsProgress)
{
    CPersonData& data = Persons();
    data.Requery();
    ASSERT_TRUE(data.Add(NewPerson("Adams")));
    // With the flags cleared, the first export below finds no changed row and must not even write
    // an empty persons element.
    Exec("UPDATE Person SET IsChanged=0");

    const std::string file = dir.File("export.xml");
    RecordingProgress progress;
    int counter = 0;
    {
        CKxXMLFile xml(1, false, CKxXMLFile::FormatCompact | CKxXMLFile::FormatOmitEmpty);
        ASSERT_TRUE(xml.Open(wxString::FromUTF8(file)));
        xml.StartElement("root");
        data.ExportXml(doc.get(), &xml, &progress, true, 0, &counter); // no changed row: no section
        EXPECT_EQ(counter, 0);
        data.ExportXml(doc.get(), &xml, &progress, false, 0, &counter); // total 0: 100 percent
        xml.EndElement();
        ASSERT_TRUE(xml.Close());
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("<root><persons><item name=\"Adams\"><crew>1</crew></item></persons></root>"),
              std::string::npos)
        << bytes;
    EXPECT_EQ(counter, 1);
    // A single report: the export without rows gives none, and the one row of the second gives
    // 100, since a total of 0 leaves nothing to divide by.
    EXPECT_EQ(progress.positions, std::vector<int>{100});
}

TEST_F(DbBaseTest, FilterListKeepsOneUnnamedFilterAndSortsByName)
{
    CString where;
    // AppendAnd changes the text passed to it and returns the same result; the AND is put in only
    // when there already is a condition.
    EXPECT_EQ(CDbFilterEntry::AppendAnd(where, "A=1"), "A=1");
    EXPECT_EQ(CDbFilterEntry::AppendAnd(where, "B=2"), "A=1 AND B=2");
    EXPECT_EQ(where, "A=1 AND B=2");

    CPersonFilterData& list = *doc->GetPersonFilterData();
    list.Load();
    CDbFilterEntry* first = list.CreateFilter();
    ASSERT_TRUE(list.Save(&first));
    CDbFilterEntry* second = list.CreateFilter();
    // The unnamed filter has id -1 and lives in memory only. Saving another one replaces it, so
    // the pointer first must not be used after this.
    ASSERT_TRUE(list.Save(&second));
    EXPECT_EQ(list.GetById(-1), second); // the older unnamed filter is gone
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PersonFilter"), 0);

    for (const char* name : {"Beta", "alpha", "Gamma"})
    {
        CDbFilterEntry* f = list.CreateFilter();
        f->SetName(name);
        ASSERT_TRUE(list.Save(&f));
        EXPECT_EQ(f->GetId(), Count("SELECT MAX(Id) FROM PersonFilter"));
        EXPECT_EQ(list.GetById(f->GetId()), f);
    }
    EXPECT_EQ(list.GetCount(false), 3);
    EXPECT_EQ(list.GetCount(true), 4);

    // The brackets make the empty name of the unnamed filter visible, as [].
    auto names = [&list](bool withUnnamed) {
        std::list<CDbFilterEntry*> sorted;
        list.FillSortedList(sorted, withUnnamed);
        std::string out;
        for (CDbFilterEntry* f : sorted)
            out += "[" + f->GetName().utf8_string() + "]";
        return out;
    };
    // By character code: capitals before small letters.
    EXPECT_EQ(names(false), "[Beta][Gamma][alpha]");
    EXPECT_EQ(names(true), "[][Beta][Gamma][alpha]");
    EXPECT_EQ(list.FindByName("GAMMA")->GetName(), "Gamma");

    // Deleting the unnamed filter writes nothing; a saved one loses its row.
    CDbFilterEntry* unnamed = list.GetById(-1);
    // Delete takes the address of the pointer and sets it to null on success; after a refusal the
    // pointer stays as it was and may be used again.
    EXPECT_TRUE(list.Delete(&unnamed));
    EXPECT_EQ(unnamed, nullptr);
    EXPECT_EQ(list.GetCount(true), 3);
    CDbFilterEntry* beta = list.FindByName("Beta");
    // A DELETE the database refuses keeps the filter in the list.
    Exec("CREATE TRIGGER KeepFilters BEFORE DELETE ON PersonFilter BEGIN SELECT RAISE(ABORT, 'kept'); END");
    EXPECT_FALSE(list.Delete(&beta));
    EXPECT_EQ(list.FindByName("Beta"), beta);
    EXPECT_FALSE(boxes.texts.empty());
    Exec("DROP TRIGGER KeepFilters");
    EXPECT_TRUE(list.Delete(&beta));
    EXPECT_EQ(beta, nullptr);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PersonFilter"), 2);
    EXPECT_EQ(list.FindByName("beta"), nullptr);
    // A filter the list does not hold is left alone.
    std::unique_ptr<CDbFilterEntry> stranger(list.CreateFilter());
    stranger->SetId(12345);
    CDbFilterEntry* p = stranger.get();
    EXPECT_FALSE(list.Delete(&p));
    EXPECT_EQ(p, stranger.get());
}

// Bulk loads read close ids as a range and far ones as a list, and cache
// only the ids asked for.
TEST_F(DbBaseTest, BulkLoadCachesExactlyTheIdsAskedFor)
{
    CPersonData& data = Persons();
    std::vector<long> ids;
    for (int i = 0; i < 12; ++i)
    {
        CPerson* p = NewPerson(wxString::Format("P%02d", i).utf8_str());
        ASSERT_TRUE(data.Add(p));
        ids.push_back(p->GetId());
    }
    // Three ids within a span of five are read as a range, two ids at the ends of a span of twelve
    // as a list. The ids are passed unsorted, and the condition has them in ascending order.
    std::vector<long> close = {ids[6], ids[2], ids[4]};
    std::vector<long> far = {ids[11], ids[0]};
    EXPECT_EQ(CDbDataBase::IdCondition(close), wxString::Format("Id BETWEEN %ld AND %ld", ids[2], ids[6]));
    EXPECT_EQ(CDbDataBase::IdCondition(far, "LogId"), wxString::Format("LogId IN (%ld,%ld)", ids[0], ids[11]));

    CPersonData fresh(doc.get());
    fresh.LoadEntries({ids[6], ids[2], ids[4]});
    fresh.LoadEntries({ids[11], ids[0]});
    for (size_t i = 0; i < ids.size(); ++i)
    {
        // The range from ids[2] to ids[6] also covers ids[3] and ids[5]. Those rows must not end
        // up in the cache.
        const bool asked = i == 0 || i == 2 || i == 4 || i == 6 || i == 11;
        CDbEntryBase* cached = fresh.FindCached(ids[i]);
        EXPECT_EQ(cached != nullptr, asked) << i;
        if (cached)
        {
            EXPECT_EQ(static_cast<CPerson*>(cached)->GetName(), wxString::Format("P%02d", static_cast<int>(i)));
        }
    }
}

// ---------------------------------------------------------------- places in the list

namespace {
// A row of a table of the test's own, with a value of every kind a list is
// ordered by.
class CSortRow : public CDbEntryBase
{
public:
    CString Text;
    long Number = -1; // -1 is NULL
    double Real = 0;
    COleDateTime When;
    long Owner = -1;

    // Reads by position, so the columns have to come in the order of the SELECT in
    // CSortRows::LoadEntry.
    void Read(CKxDbRecordset* rs) override
    {
        rs->FillValueLong(0, Id, 0);
        rs->FillValueString(1, Text);
        rs->FillValueLong(2, Number, -1);
        rs->FillValueDouble(3, Real);
        rs->FillValueDateTime(4, When);
        rs->FillValueLong(5, Owner, -1);
    }
    // An Id below 0 inserts, any other updates that row. Number and Owner go in as NULL when -1,
    // and FromCDouble writes a decimal point in each locale, which the SQL needs.
    bool Save(CKxDbConnection* connection) override
    {
        const CString values[] = {CKxDbHelper::FormatString(Text, true), CKxDbHelper::FormatLong(Number, -1),
                                  wxString::FromCDouble(Real), CKxDbHelper::Format(When, true),
                                  CKxDbHelper::FormatLong(Owner, -1)};
        const CString sql =
            Id < 0 ? wxString::Format("INSERT INTO SortRow(Txt,Num,Rea,Whe,OwnerId) VALUES(%s,%s,%s,%s,%s)", values[0],
                                      values[1], values[2], values[3], values[4])
                   : wxString::Format("UPDATE SortRow SET Txt=%s,Num=%s,Rea=%s,Whe=%s,OwnerId=%s WHERE Id=%ld",
                                      values[0], values[1], values[2], values[3], values[4], Id);
        return CKxDbCommand::ExecuteDirect(connection, sql);
    }
    void WriteXml(CQuillavenDoc*, CKxXMLFile*) override {}
};

// A list over SortRow whose order is chosen by the test. It supplies what the base cannot know:
// the join, how to load one record and how to copy one.
class CSortRows : public CDbDataBase
{
public:
    CSortRows(CQuillavenDoc* doc, const CString& order) : CDbDataBase(doc, "SortRow", order) {}
    // A LEFT JOIN keeps rows whose owner is NULL; an inner join would drop them from the list.
    CString GetJoin() const override { return "LEFT JOIN SortOwner ON SortRow.OwnerId=SortOwner.Id"; }
    CDbEntryBase* LoadEntry(long id) override
    {
        CKxDbCommand cmd(GetConnection(),
                         wxString::Format("SELECT Id,Txt,Num,Rea,Whe,OwnerId FROM SortRow WHERE Id=%ld", id));
        CKxDbRecordset* rs = cmd.ExecuteWithResult();
        if (!rs->HasRecord())
            return nullptr;
        auto row = std::make_unique<CSortRow>();
        row->Read(rs);
        return row.release();
    }
    // Tells whether the list holds its order keys in memory, which is how the test sees if places
    // are found without a query.
    bool KeysHeld() const { return m_orderKeys.IsLoaded(); }

protected:
    void AssignEntry(CDbEntryBase* target, const CDbEntryBase* source) override { AssignAs<CSortRow>(target, source); }
};
} // namespace

// Adds, changes and deletes in random order keep the list exactly as a fresh
// query orders it, for orders of every kind of value, with and without a
// condition; orders of plain columns are followed in memory.
TEST_F(DbBaseTest, StoresPlaceRowsAsTheListQueryOrdersThem)
{
    Exec("CREATE TABLE SortOwner(Id AUTOINCREMENT PRIMARY KEY NOT NULL, Name TEXT(20))");
    Exec("CREATE TABLE SortRow(Id AUTOINCREMENT PRIMARY KEY NOT NULL, Txt TEXT(20), Num INTEGER, Rea DOUBLE, "
         "Whe DATETIME, OwnerId INTEGER)");
    Exec("INSERT INTO SortOwner(Name) VALUES('zulu')");
    Exec("INSERT INTO SortOwner(Name) VALUES('Alpha')");
    Exec("INSERT INTO SortOwner(Name) VALUES(NULL)");
    // The texts differ in letter case, in an accented first letter and in digits, where 10 sorts
    // before 9 as text. The accented literal is split because the b and e that follow would be
    // read as part of the hex number.
    const char* texts[] = {"adams",
                           "Adams",
                           "ADAMS",
                           "\xC3\xBC"
                           "ber",
                           "Uber",
                           "zoe",
                           "",
                           "10",
                           "9",
                           "b"};
    const struct
    {
        const char* order;
        const char* where;
        // True for orders of plain columns, also joined ones. A COLLATE clause or a function call
        // in the order rules out keys in memory, but the places must be right all the same.
        bool inMemory;
    } cases[] = {
        {"Txt", "", true},
        {"Txt DESC,Num", "", true},
        {"Num,Rea DESC", "Num IS NULL OR Num>2", true},
        {"Whe DESC, Txt", "", true},
        {"SortOwner.Name,Whe", "Txt<>'zoe' OR Txt IS NULL", true},
        {"SortRow.Id DESC", "", true},
        {"Txt COLLATE BINARY", "", false},
        {"LENGTH(Txt),Num", "", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.order);
        Exec("DELETE FROM SortRow");
        CSortRows rows(doc.get(), c.order);
        rows.SetWhere(c.where, false);
        rows.Requery();
        // A fixed seed repeats the same steps in each run, so a failure can be reproduced.
        std::mt19937 random(7);
        const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        // Few distinct values and frequent NULLs give many ties, which lets the later sort columns
        // decide. Number is 0 to 5 or NULL, Real runs from -1 to 0.5 in halves, and Owner is NULL
        // or 1 to 3, the three owners stored above.
        const auto fill = [&](CSortRow* row) {
            row->Text = pick(8) == 0 ? CString() : wxString::FromUTF8(texts[pick(10)]);
            row->Number = pick(5) == 0 ? -1 : pick(6);
            row->Real = pick(4) * 0.5 - 1;
            row->When = pick(6) == 0 ? COleDateTime::Null() : COleDateTime(2024, 1 + pick(3), 1, pick(2), 0, 0);
            row->Owner = pick(4) == 0 ? -1 : 1 + pick(3);
        };
        for (int step = 0; step < 300; ++step)
        {
            // Below five rows it can only add, so there is always a row to pick. Otherwise five of
            // ten draws add, four change and one deletes, which makes the list grow.
            const int what = rows.GetCount() < 5 ? 0 : pick(10);
            if (what < 5)
            {
                auto row = std::make_unique<CSortRow>();
                fill(row.get());
                // Add takes the record over only when it succeeds; a failed ASSERT leaves the
                // function before release, and the unique_ptr frees the record.
                ASSERT_TRUE(rows.Add(row.get()));
                row.release();
            }
            else if (what < 9)
            {
                auto* row = static_cast<CSortRow*>(rows.GetAt(pick(rows.GetCount())));
                fill(row);
                ASSERT_TRUE(rows.Update(row));
            }
            else
                ASSERT_TRUE(rows.Delete(rows.GetAt(pick(rows.GetCount()))));
        }
        EXPECT_EQ(rows.KeysHeld(), c.inMemory);
        // Reads the final rows with one query, which gives the order that the list kept step by
        // step has to match.
        CSortRows fresh(doc.get(), c.order);
        fresh.SetWhere(c.where, false);
        fresh.Requery();
        EXPECT_GT(fresh.GetCount(), 10);
        EXPECT_EQ(rows.GetIds(), fresh.GetIds());
    }
}
