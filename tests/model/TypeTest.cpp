/*
 * Tests how aircraft types are classified from a registration, described in text, stored, exported
 * as XML and filtered. The classification and text tests need no database. The others use the
 * document's CTypeData, loaded with Requery, and compare the cached objects with the raw rows or
 * with a second collection. The filter tests evaluate each CTypeFilter twice, as an SQL condition
 * and in memory, and expect the same ids in the same order.
 */
#include "ModelFixture.h"

#include "core/text/Translator.h"
#include "model/Type.h"
#include "model/TypeFilter.h"

#include <array>

namespace {
using Codes = std::array<int, 6>; // category, class, engine, weight, crew, operation

// The codes are both input and output of ClassifyRegistration. Taking them by value lets the call
// change a copy, so the table entry passed in stays intact and the result can be compared with it.
Codes Classify(const char* registration, Codes codes)
{
    CType::ClassifyRegistration(wxString::FromUTF8(registration), codes[0], codes[1], codes[2], codes[3], codes[4],
                                codes[5]);
    return codes;
}

// The language is shared by the whole program, so it is put back at the end of the scope, even
// when a test stops early.
class LanguageScope
{
public:
    // The old language is read in the initializer, before the body changes it.
    explicit LanguageScope(int language) : m_old(CTranslator::GetLanguage()) { CTranslator::SetLanguage(language); }
    ~LanguageScope() { CTranslator::SetLanguage(m_old); }

private:
    int m_old;
};

// Spelling non-ASCII letters as UTF-8 bytes keeps the tests independent of the encoding of the
// source.
wxString W(const char* utf8) { return wxString::FromUTF8(utf8); }
} // namespace

TEST(TypeRegistration, PresetsByPrefixAndLetter)
{
    // Two starting points whose codes differ from most presets, so that a field that was written
    // can be told from one that was left alone.
    const Codes mixed{0, 0, 3, 2, 1, 4};
    const Codes seven{7, 1, 1, 3, 1, 5};
    // The old codes matter, because some presets keep a fitting value. D-E sets engine 3 to 0 but
    // keeps 1. D-A turns operation 5 into 0 but keeps 2, while D-C sets 6 in both of its rows.
    // OE-9 keeps categories 4, 5 and 7 and turns 0 into 6. HB with four digits changes only the
    // category, where needed, and the crew.
    struct Case
    {
        const char* registration;
        Codes before;
        // Equal to the codes before when the registration is not recognised. D-1234 becomes
        // category 4, but a fifth digit, a letter among the digits, lower case, an unlisted letter
        // or a bare prefix leaves all six codes untouched.
        Codes after;
    } cases[] = {
        // Germany: the third character.
        {"D-EABC", mixed, {0, 0, 0, 0, 0, 6}},
        {"D-EABC", {0, 0, 1, 2, 1, 4}, {0, 0, 1, 0, 0, 6}}, // turboprop kept
        {"D-ABCD", {0, 0, 0, 0, 0, 5}, {0, 1, 2, 4, 1, 0}},
        {"D-ABCD", {0, 0, 0, 0, 0, 2}, {0, 1, 2, 4, 1, 2}},
        {"D-BXYZ", {3, 0, 0, 0, 0, 6}, {0, 1, 2, 3, 1, 0}},
        {"D-BXYZ", {3, 0, 1, 0, 0, 1}, {0, 1, 1, 3, 1, 1}},
        {"D-CXYZ", {3, 0, 0, 0, 0, 6}, {0, 1, 2, 2, 1, 6}},
        {"D-CXYZ", {3, 0, 0, 0, 0, 4}, {0, 1, 2, 2, 1, 6}},
        {"D-FXYZ", seven, {0, 0, 1, 1, 0, 6}},
        {"D-GXYZ", mixed, {0, 1, 0, 0, 0, 6}},
        {"D-HXYZ", seven, {2, 0, 1, 0, 0, 6}},
        {"D-IXYZ", mixed, {0, 1, 0, 1, 0, 6}},
        {"D-KABC", seven, {5, 0, 0, 0, 0, 6}},
        {"D-MABC", seven, {6, 0, 0, 0, 0, 6}},
        {"D-1234", seven, {4, 2, 3, 0, 0, 6}},
        {"D-12345", seven, seven},
        {"D-123A", seven, seven},
        {"D-LAB", seven, seven},
        {"D-NAB", seven, seven},
        {"D-OAB", seven, seven},
        {"D-ZAB", seven, seven},
        {"d-eabc", seven, seven},
        {"D-eabc", seven, seven},
        {"D-", seven, seven},
        {"D", seven, seven},
        {"", seven, seven},
        // Austria: the fourth character.
        {"OE-9123", {0, 1, 1, 1, 1, 1}, {6, 0, 0, 0, 0, 6}},
        {"OE-9123", {4, 0, 0, 0, 0, 0}, {4, 2, 3, 0, 0, 6}},
        {"OE-9123", {5, 1, 1, 1, 1, 1}, {5, 0, 0, 0, 0, 6}},
        {"OE-9123", {7, 1, 1, 1, 1, 1}, {7, 0, 0, 0, 0, 6}},
        {"OE-91234", seven, seven},
        {"OE-KAB", seven, {0, 0, 1, 0, 0, 6}},
        {"OE-DAB", mixed, {0, 0, 0, 0, 0, 6}},
        {"OE-EAB", mixed, {0, 0, 0, 1, 0, 6}},
        {"OE-FAB", mixed, {0, 1, 0, 1, 0, 6}},
        {"OE-FAB", {0, 0, 0, 0, 1, 1}, {0, 1, 0, 0, 0, 6}},
        {"OE-GAB", mixed, {0, 1, 2, 2, 1, 6}},
        {"OE-HAB", mixed, {0, 1, 2, 3, 1, 0}},
        {"OE-IAB", mixed, {0, 1, 2, 4, 1, 6}},
        {"OE-LAB", {0, 0, 0, 0, 0, 1}, {0, 1, 2, 4, 1, 1}},
        {"OE-WAB", {0, 1, 1, 4, 1, 2}, {1, 1, 1, 0, 0, 6}},
        {"OE-WAB", mixed, {1, 0, 0, 0, 0, 6}},
        {"OE-XAB", seven, {2, 0, 1, 0, 0, 6}},
        {"OE-BAB", seven, seven},
        {"OE-ZAB", seven, seven},
        {"OE-QAB", seven, seven},
        {"OE-", seven, seven},
        {"oe-kab", seven, seven},
        // Switzerland: the fourth character.
        {"HB-1234", {0, 1, 1, 2, 1, 3}, {4, 1, 1, 2, 0, 3}},
        {"HB-1234", {5, 1, 1, 2, 1, 3}, {5, 1, 1, 2, 0, 3}},
        {"HB-CAB", mixed, {0, 0, 0, 0, 0, 6}},
        {"HB-PAB", seven, {0, 0, 1, 0, 0, 6}},
        {"HB-LAB", seven, {0, 1, 1, 0, 0, 6}},
        {"HB-LAB", mixed, {0, 0, 0, 0, 0, 6}},
        {"HB-IAB", mixed, {0, 1, 2, 4, 1, 0}},
        {"HB-ZAB", mixed, {2, 0, 0, 0, 0, 6}},
        {"HB-XAB", seven, {2, 0, 1, 0, 0, 6}},
        {"HB-RAB", seven, seven},
        {"HB-BAB", seven, seven},
        {"HB-12345", seven, seven},
        {"HB-", seven, seven},
        // Another country, or a prefix not at the start.
        {"N12345", seven, seven},
        {"XD-EAB", seven, seven},
    };
    // Some registrations appear more than once with different codes before, so the codes printed
    // on failure are needed to find the row.
    for (const Case& c : cases)
        EXPECT_EQ(Classify(c.registration, c.before), c.after) << c.registration;
}

TEST(TypeTexts, CodesInBothLanguages)
{
    {
        // Kept in its own block so that the German scope has ended when the English one begins.
        LanguageScope german(CTranslator::German);
        EXPECT_EQ(CType::CategoryText(0), "Flugzeug Land");
        EXPECT_EQ(CType::CategoryText(9), "Tragschrauber");
        EXPECT_EQ(CType::ClassText(2), "Nicht vorhanden");
        EXPECT_EQ(CType::EngineText(3), "Nicht vorhanden");
        EXPECT_EQ(CType::WeightText(1), "2 bis 5,7 t");
        EXPECT_EQ(CType::OperationText(4), W("Milit\xC3\xA4rtransport"));
    }
    LanguageScope english(CTranslator::English);
    EXPECT_EQ(CType::CategoryText(8), "Simulator");
    EXPECT_EQ(CType::OperationText(5), "Simulator");
    EXPECT_EQ(CType::EngineText(2), "Jet");
    EXPECT_EQ(CType::WeightText(0), "< 2 t");
    EXPECT_EQ(CType::WeightText(4), "> 20 t");
    EXPECT_EQ(CType::CrewText(1), "Multi pilot");
    EXPECT_EQ(CType::OperationText(6), "Private");
    // Category 9 is the last with a text. The column can hold larger codes, so an unknown one must
    // give an empty text and not read past the table.
    for (int outside : {-1, 10, 12, 255})
        EXPECT_EQ(CType::CategoryText(outside), "") << outside;
    // From here each code is one above the last that has a text: crew 1 is "Multi pilot", crew 2
    // is empty.
    EXPECT_EQ(CType::ClassText(3), "");
    EXPECT_EQ(CType::EngineText(4), "");
    EXPECT_EQ(CType::WeightText(5), "");
    EXPECT_EQ(CType::CrewText(2), "");
    EXPECT_EQ(CType::OperationText(7), "");
    EXPECT_TRUE(CType::IsGliderCategory(4));
    EXPECT_TRUE(CType::IsGliderCategory(5));
    EXPECT_FALSE(CType::IsGliderCategory(6));
}

class TypeTest : public ModelFixture
{
protected:
    // The document's own collection, so objects and filters set through one call are seen by the
    // next.
    CTypeData& Data() { return *doc->GetTypeData(); }

    // Adds a type that must be accepted and returns the object AddOrUpdate hands back. The result
    // can be null after a failure.
    CType* Add(const CString& name, bool active, Codes c, const CString& comment = "")
    {
        // A null pointer asks AddOrUpdate for a new type; a pointer to an existing one makes it an
        // update.
        CType* type = nullptr;
        bool written = false;
        // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns
        // nothing.
        EXPECT_TRUE(Data().AddOrUpdate(&type, &written, name, active, c[0], c[1], c[2], c[3], c[4], c[5], comment))
            << name;
        EXPECT_TRUE(written);
        return type;
    }
};

TEST_F(TypeTest, StoreReadBackAndListInNameOrder)
{
    Data().Requery();
    // Added in reverse name order, so that the ids alone would give the wrong sequence and the new
    // type has to be sorted in.
    CType* b = Add("C172", true, {0, 0, 0, 0, 0, 6});
    CType* a = Add("A320", false, {0, 1, 2, 4, 1, 0}, "line 1\r\nit's");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(Data().GetIds(), (std::vector<long>{a->GetId(), b->GetId()}));
    // Crew and operation are stored in their own columns (crew first in the table).
    EXPECT_EQ(Value(wxString::Format("SELECT Crew FROM Type WHERE Id=%ld", a->GetId())), "1");
    EXPECT_EQ(Value(wxString::Format("SELECT Operation FROM Type WHERE Id=%ld", a->GetId())), "0");
    // An empty comment is stored as NULL and read back as an empty text.
    EXPECT_EQ(Value(wxString::Format("SELECT Comment FROM Type WHERE Id=%ld", b->GetId())), "<null>");

    // A fresh collection reads the same values back.
    CTypeData other(doc.get());
    other.Requery();
    ASSERT_EQ(other.GetCount(), 2);
    CType* r = other.GetAt(0);
    EXPECT_EQ(r->GetName(), "A320");
    EXPECT_FALSE(r->GetIsActive());
    // A newly added row carries the changed flag.
    EXPECT_TRUE(r->GetIsChanged());
    EXPECT_EQ((Codes{r->GetCategory(), r->GetClass(), r->GetEngine(), r->GetWeight(), r->GetCrew(), r->GetOperation()}),
              (Codes{0, 1, 2, 4, 1, 0}));
    EXPECT_EQ(r->GetComment(), "line 1\r\nit's");
    EXPECT_EQ(other.GetAt(1)->GetComment(), "");
    EXPECT_EQ(other.GetById(9999), nullptr);

    // A code outside the table is kept as it is; one the column cannot hold
    // is refused and nothing is left behind.
    CType* odd = Add("Odd", true, {12, 0, 0, 0, 0, 6});
    other.Requery();
    EXPECT_EQ(other.GetById(odd->GetId())->GetCategory(), 12);
    EXPECT_EQ(odd->GetCategoryText(), "");
    CType* bad = nullptr;
    // Starts as true, so the false afterwards shows that the failed call really set it.
    bool written = true;
    EXPECT_FALSE(Data().AddOrUpdate(&bad, &written, "Bad", true, 300, 0, 0, 0, 0, 6, ""));
    EXPECT_EQ(bad, nullptr);
    EXPECT_FALSE(written);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Type"), 3);
}

TEST_F(TypeTest, AddOrUpdateWritesOnlyChanges)
{
    Data().Requery();
    CType* t = Add("C172", true, {0, 0, 0, 0, 0, 6}, "note");
    // Cleared directly in the table, so the flag works as a witness: any later write would set it
    // to 1 again.
    Exec("UPDATE Type SET IsChanged=0");
    bool written = true;
    // Success and writing are reported separately: the call returns true although equal values
    // leave nothing to write.
    EXPECT_TRUE(Data().AddOrUpdate(&t, &written, "C172", true, 0, 0, 0, 0, 0, 6, "note"));
    EXPECT_FALSE(written);
    EXPECT_EQ(Value("SELECT IsChanged FROM Type"), "0"); // nothing was written

    // Each value on its own counts as a change; the name's letter case too.
    struct Change
    {
        const char* name;
        bool active;
        Codes codes;
        const char* comment;
    } changes[] = {
        {"c172", true, {0, 0, 0, 0, 0, 6}, "note"},  {"c172", false, {0, 0, 0, 0, 0, 6}, "note"},
        {"c172", false, {1, 0, 0, 0, 0, 6}, "note"}, {"c172", false, {1, 1, 0, 0, 0, 6}, "note"},
        {"c172", false, {1, 1, 1, 0, 0, 6}, "note"}, {"c172", false, {1, 1, 1, 1, 0, 6}, "note"},
        {"c172", false, {1, 1, 1, 1, 1, 6}, "note"}, {"c172", false, {1, 1, 1, 1, 1, 2}, "note"},
        {"c172", false, {1, 1, 1, 1, 1, 2}, "Note"},
    };
    for (const Change& c : changes)
    {
        // Reset in every round, otherwise the flag from the previous write would hide a missing
        // one.
        Exec("UPDATE Type SET IsChanged=0");
        written = false;
        EXPECT_TRUE(Data().AddOrUpdate(&t, &written, c.name, c.active, c.codes[0], c.codes[1], c.codes[2], c.codes[3],
                                       c.codes[4], c.codes[5], c.comment));
        EXPECT_TRUE(written) << c.name << " " << c.comment;
        EXPECT_EQ(Value("SELECT IsChanged FROM Type"), "1");
    }
    // Renaming C172 to c172 does not collide with the unique index, because it is the same row.
    EXPECT_EQ(Value("SELECT Name FROM Type"), "c172");
    EXPECT_EQ(Value("SELECT Operation FROM Type"), "2");
    EXPECT_EQ(Value("SELECT Comment FROM Type"), "Note");
}

TEST_F(TypeTest, NameChecksIgnoreCaseForAllLetters)
{
    Data().Requery();
    CType* t = Add(W("\xC3\x84rger-\xC3\x9F"), true, {0, 0, 0, 0, 0, 6}); // Ärger-ß
    CType* other = Add("ASK 21", true, {4, 2, 3, 0, 0, 6});
    // The first letter is stored as a capital umlaut and searched as a small one, so the
    // comparison has to fold more than ASCII letters.
    EXPECT_EQ(Data().FindIdByName(W("\xC3\xA4RGER-\xC3\x9F")), t->GetId());
    EXPECT_EQ(Data().FindIdByName("ask 21"), other->GetId());
    EXPECT_EQ(Data().FindIdByName("ASK 13"), -1);
    // An apostrophe must not break the search; the name is simply not found.
    EXPECT_EQ(Data().FindIdByName("it's"), -1);
    // The second argument names the type to leave out. A type may keep its own name, so this is
    // false for the owner but true for another type, and true for null, which leaves nobody out.
    EXPECT_FALSE(Data().IsNameUsed("ask 21", other));
    EXPECT_TRUE(Data().IsNameUsed("ask 21", t));
    EXPECT_TRUE(Data().IsNameUsed("ask 21", nullptr));
    EXPECT_FALSE(Data().IsNameUsed("ASK 13", nullptr));

    // The unique index refuses the same name in another case: the add fails
    // and leaves no row and no object behind.
    CType* dup = nullptr;
    bool written = true;
    EXPECT_FALSE(Data().AddOrUpdate(&dup, &written, W("\xC3\xA4rger-\xC3\x9F"), true, 0, 0, 0, 0, 0, 6, ""));
    EXPECT_EQ(dup, nullptr);
    EXPECT_FALSE(written);
    // Checked in the table and in the collection, since the refused type must be missing from
    // both.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Type"), 2);
    EXPECT_EQ(Data().GetCount(), 2);
    EXPECT_FALSE(boxes.texts.empty()); // the database's refusal was shown
}

TEST_F(TypeTest, FailedUpdateRestoresTheStoredValues)
{
    Data().Requery();
    CType* a = Add("A", true, {0, 0, 0, 0, 0, 6});
    // Exists only to be in the way: the rename to "b" below hits the unique index.
    Add("B", true, {0, 0, 0, 0, 0, 6});
    bool written = true;
    // Changes the active flag, category and comment along with the name, so that the restore has
    // to cover more than the value that caused the refusal.
    EXPECT_FALSE(Data().AddOrUpdate(&a, &written, "b", false, 2, 0, 0, 0, 0, 6, "x"));
    EXPECT_FALSE(written);
    // The cached record shows what is stored, so a retry really writes.
    EXPECT_EQ(a->GetName(), "A");
    EXPECT_TRUE(a->GetIsActive());
    EXPECT_EQ(a->GetCategory(), 0);
    // The same values under a free name. C sorts behind B, so the type that was first in the list
    // must now be the last.
    EXPECT_TRUE(Data().AddOrUpdate(&a, &written, "C", false, 2, 0, 0, 0, 0, 6, "x"));
    EXPECT_TRUE(written);
    EXPECT_EQ(Data().GetIds().back(), a->GetId()); // moved to its new place
}

TEST_F(TypeTest, ExchangeItems)
{
    Data().Requery();
    // A single-engine piston airplane below 2 t, single pilot, private, active,
    // without comment: only its operation is written.
    CType* plain = Add("C172", true, {0, 0, 0, 0, 0, 6});
    EXPECT_EQ(ExportItem(*plain), "<item name=\"C172\"><operation>6</operation></item>");

    // Operation is 0 here and is the one code left out, whereas the 6 above was written. The
    // active flag works the other way round: it appears when it is 0.
    CType* full = Add(W("Tr\xC3\xA4ger & <Co>"), false, {2, 1, 2, 3, 1, 0}, W("n\xC3\xB6te\r\n\xE2\x82\xAC"));
    // The output uses one byte per character: the umlauts become E4 and F6, while the euro sign
    // does not fit and is written as a numeric reference. The line break is written as references
    // too, since an XML reader would otherwise turn CR LF into a single LF.
    EXPECT_EQ(ExportItem(*full), "<item name=\"Tr\xE4ger &amp; &lt;Co&gt;\"><active>0</active><category>2</category>"
                                 "<class>1</class><engine>2</engine><weight>3</weight><crew>1</crew>"
                                 "<note>n\xF6te&#x0D;&#x0A;&#x20AC;</note></item>");

    // The section: every type in name order, or nothing at all without rows.
    const std::string file = dir.File("types.xml");
    {
        CKxXMLFile xml(1, false, CKxXMLFile::FormatCompact | CKxXMLFile::FormatOmitEmpty);
        ASSERT_TRUE(xml.Open(wxString::FromUTF8(file)));
        int counter = 0;
        // Exports both types and raises the counter to 2.
        Data().ExportXml(doc.get(), &xml, nullptr, false, Data().CountRows(false), &counter);
        Exec("UPDATE Type SET IsChanged=0");
        // With all changed flags cleared and a count of 0, this call must leave no trace: no empty
        // types element in the file, and the counter stays at 2.
        Data().ExportXml(doc.get(), &xml, nullptr, true, 0, &counter);
        // The file must be closed before it is read back, or buffered text could be missing.
        ASSERT_TRUE(xml.Close());
        EXPECT_EQ(counter, 2);
    }
    // Binary mode keeps the bytes exactly as written.
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The comparison starts behind the XML declaration.
    EXPECT_EQ(bytes.substr(bytes.find("?>") + 2),
              "<types><item name=\"C172\"><operation>6</operation></item><item name=\"Tr\xE4ger &amp; &lt;Co&gt;\">"
              "<active>0</active><category>2</category><class>1</class><engine>2</engine><weight>3</weight>"
              "<crew>1</crew><note>n\xF6te&#x0D;&#x0A;&#x20AC;</note></item></types>");
}

// ---------------------------------------------------------------------------
// Type filter

class TypeFilterTest : public TypeTest
{
protected:
    // The base class comes first, because the inserts need its database.
    void SetUp() override
    {
        TypeTest::SetUp();
        // Types across the codes the filter tests, active and inactive.
        int n = 0;
        // Gives 2*3*2*2 = 24 rows, T00 to T23, inactive ones first. Class and engine follow from
        // n: T07 has category 4, weight 1, operation 6, class 7%3=1 and engine 7%4=3. Two digits
        // in the name keep name order equal to insertion order.
        for (int active = 0; active < 2; ++active)
            for (int category : {0, 4, 5})
                for (int weight : {0, 1})
                    for (int operation : {0, 6})
                    {
                        Exec(wxString::Format("INSERT INTO Type(Name,IsChanged,IsActive,Category,Class,Engine,Weight,"
                                              "Crew,Operation) VALUES('T%02d',1,%d,%d,%d,%d,%d,0,%d)",
                                              n, active, category, n % 3, n % 4, weight, operation));
                        ++n;
                    }
        // The rows were inserted past the collection, so it has to read them now.
        Data().Requery();
    }

    // The list the collection shows under the filter, and the rows the
    // in-memory test accepts, both in the list's order.
    std::pair<std::vector<long>, std::vector<long>> Both(CTypeFilter& filter)
    {
        // Any earlier filter is removed first; otherwise the in-memory test would see only the
        // rows that filter let through.
        Data().SetFilter(nullptr);
        std::vector<long> all = Data().GetIds();
        std::vector<long> memory;
        for (long id : all)
            if (filter.Matches(Data().GetById(id)))
                memory.push_back(id);
        // From here the list comes from the database condition, ready to be compared with the ids
        // collected in memory.
        Data().SetFilter(&filter);
        return {Data().GetIds(), memory};
    }
};

TEST_F(TypeFilterTest, ConditionTexts)
{
    CTypeFilter filter;
    EXPECT_EQ(filter.GetWhere(), "");
    EXPECT_FALSE(filter.IsActive());
    // The first value selects by activity: 1 is active, 2 is inactive, and 0 sets no condition.
    // For the codes -1 is the wildcard, so 2 becomes IsActive=0 and the weight 0 is a real
    // condition.
    filter.SetValues(2, 4, -1, -1, 0, -1);
    EXPECT_EQ(filter.GetWhere(), "IsActive=0 AND Category=4 AND Weight=0");
    EXPECT_TRUE(filter.IsActive());
    filter.SetValues(0, -1, -1, -1, -1, 0);
    EXPECT_EQ(filter.GetWhere(), "Operation=0"); // CS-25, not the wildcard
    filter.SetValues(1, 1, 2, 3, 4, 5);
    EXPECT_EQ(filter.GetWhere(), "IsActive=1 AND Category=1 AND Class=2 AND Engine=3 AND Weight=4 AND Operation=5");
    // A selection outside 0 to 2 counts as no condition.
    filter.SetValues(3, -1, -1, -1, -1, -1);
    EXPECT_EQ(filter.GetWhere(), "");
}

TEST_F(TypeFilterTest, ConditionAndMatchAgree)
{
    // Includes cases at the edges: category 12 occurs in no row, so both lists must be empty, and
    // selection 3 sets no condition on activity. Class 2, engine 3, weight 1 and operation 6 leave
    // T11 and T23, since 11 and 23 both give 2 modulo 3 and 3 modulo 4.
    const int cases[][6] = {
        {0, -1, -1, -1, -1, -1}, {1, -1, -1, -1, -1, -1}, {2, -1, -1, -1, -1, -1}, {2, 4, -1, -1, 0, -1},
        {0, -1, -1, -1, -1, 0},  {0, -1, -1, -1, -1, 6},  {1, 5, 1, -1, -1, -1},   {0, -1, 0, 0, -1, -1},
        {0, -1, 2, 3, 1, 6},     {0, 12, -1, -1, -1, -1}, {3, 0, -1, -1, 1, -1},   {0, -1, -1, 2, -1, -1},
    };
    for (const auto& c : cases)
    {
        CTypeFilter filter;
        filter.SetValues(c[0], c[1], c[2], c[3], c[4], c[5]);
        const auto [sql, memory] = Both(filter);
        EXPECT_EQ(sql, memory) << filter.GetWhere();
    }
    // The glider case of the filter dialog: only inactive gliders below 2 t.
    CTypeFilter gliders;
    gliders.SetValues(2, 4, -1, -1, 0, -1);
    Data().SetFilter(&gliders);
    // T04 and T05, which differ only in operation among the filtered codes apart from class and
    // engine. The fixed count keeps the loop below from passing on an empty list.
    ASSERT_EQ(Data().GetCount(), 2);
    for (int row = 0; row < 2; ++row)
    {
        CType* t = Data().GetAt(row);
        EXPECT_FALSE(t->GetIsActive());
        EXPECT_EQ(t->GetCategory(), 4);
        EXPECT_EQ(t->GetWeight(), 0);
    }
}

TEST_F(TypeFilterTest, SavedFiltersRoundTrip)
{
    CTypeFilterData& list = *doc->GetTypeFilterData();
    auto* filter = static_cast<CTypeFilter*>(list.CreateFilter());
    filter->SetValues(2, -1, 0, -1, 3, -1);
    filter->SetName("It's mine");
    // Save takes the address of a base class pointer, and the address of a CTypeFilter pointer
    // does not convert to that, hence the extra variable.
    CDbFilterEntry* entry = filter;
    ASSERT_TRUE(list.Save(&entry));
    const long id = filter->GetId();
    EXPECT_GE(id, 0);
    // A wildcard is stored as -1, not as NULL.
    EXPECT_EQ(Value(wxString::Format("SELECT Category FROM TypeFilter WHERE Id=%ld", id)), "-1");

    // Changed in place and stored again by its own save.
    filter->SetValues(1, 5, 0, -1, 3, 0);
    ASSERT_TRUE(filter->Save(Connection()));

    // A separate list on the same connection, so what it finds comes from the table and not from
    // the objects above.
    CTypeFilterData other(Connection());
    other.Load();
    ASSERT_EQ(other.GetCount(false), 1);
    // The search ignores case, although the name is stored as it was typed.
    auto* read = static_cast<CTypeFilter*>(other.FindByName("IT'S MINE"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetId(), id);
    EXPECT_TRUE(*read == *filter);
    EXPECT_EQ(read->GetWhere(), "IsActive=1 AND Category=5 AND Class=0 AND Weight=3 AND Operation=0");

    // Equality ignores id and name; a copy takes both; a clone is a copy.
    CTypeFilter plain;
    plain.SetValues(1, 5, 0, -1, 3, 0);
    EXPECT_TRUE(plain == *read);
    // One different code, the operation, is enough to make two filters unequal.
    plain.SetValues(1, 5, 0, -1, 3, 1);
    EXPECT_TRUE(plain != *read);
    plain.CopyFrom(read);
    EXPECT_EQ(plain.GetId(), id);
    EXPECT_EQ(plain.GetName(), "It's mine");
    // Clone returns a new object that the caller must delete, here through the unique_ptr.
    std::unique_ptr<CDbFilterEntry> clone(read->Clone());
    EXPECT_EQ(clone->GetName(), "It's mine");
    EXPECT_TRUE(clone->Equals(read));
    // Reset clears the id and name as well as the conditions, so the object no longer refers to
    // the stored row.
    clone->Reset();
    EXPECT_FALSE(clone->IsActive());
    EXPECT_EQ(clone->GetId(), -1);
    EXPECT_EQ(clone->GetName(), "");

    // A second filter of the same name (any case) is refused by the database.
    auto* twin = static_cast<CTypeFilter*>(list.CreateFilter());
    twin->SetName("it's MINE");
    entry = twin;
    EXPECT_FALSE(list.Save(&entry));
    // The refused filter was not taken over by the list, so it is deleted here.
    delete twin;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TypeFilter"), 1);
}
