#include "ModelFixture.h"

#include "airfields/Airfields.h"
#include "airfields/Countrys.h"
#include "core/text/KxFormat.h"
#include "model/Airfield.h"
#include "model/ImportFlight.h"

#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <vector>

namespace {
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file << bytes;
}

// A small reference database: Frankfurt and Munich with their IATA pairs,
// Zurich without a pair, and a pair (VIE) without an airfield.
const char* const kIata = "FRAEDDF\nMUCEDDM\nVIELOWW\n";
const char* const kXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<airfields version=\"1.0\">\n"
                         "<item name=\"Frankfurt Main\" icao=\"EDDF\" lat=\"50.0333\" lon=\"8.5706\"/>\n"
                         "<item name=\"M&#xFC;nchen\" icao=\"EDDM\" lat=\"48.3538\" lon=\"11.7861\"/>\n"
                         "<item name=\"Z&#xFC;rich\" icao=\"LSZH\" lat=\"47.4647\" lon=\"8.5492\"/>\n"
                         "</airfields>\n";
} // namespace

class AirfieldTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        WriteFile(dir.File("Iata.dat"), kIata);
        WriteFile(dir.File("Airfields.xml"), kXml);
        ASSERT_TRUE(reference.Load(wxString::FromUTF8(dir.Path())));
        countrys.Fill(1);
        QvApp::SetAirfields(&reference);
        QvApp::SetCountrys(&countrys);
    }

    void TearDown() override
    {
        QvApp::SetAirfields(nullptr);
        QvApp::SetCountrys(nullptr);
        ModelFixture::TearDown();
    }

    CAirfieldData& Data() { return *doc->GetAirfieldData(); }

    CAirfield* Add(const CString& name, const CString& icao, const CString& iata, const CString& country = "DE",
                   double lat = 0, double lon = 0, bool active = true, const CString& comment = "")
    {
        CDbEntryBase* entry = nullptr;
        bool written = false;
        EXPECT_TRUE(Data().AddOrUpdate(&entry, &written, name, active, icao, iata, country, lat, lon, comment)) << name;
        EXPECT_TRUE(written);
        return static_cast<CAirfield*>(entry);
    }

    // The stored row as "name|icao|iata|country|lat|lon" (UTF-8, the
    // coordinates with six decimals).
    std::string Row(long id)
    {
        CString out;
        for (const char* col : {"Name", "IcaoCode", "IataCode", "Country"})
            out << Value(wxString::Format("SELECT %s FROM Airfield WHERE Id=%ld", col, id)) << "|";
        out << Coordinate(id, "Latitude") << "|" << Coordinate(id, "Longitude");
        return out.utf8_string();
    }

    CString Coordinate(long id, const char* col)
    {
        CKxDbCommand cmd(Connection(), wxString::Format("SELECT %s FROM Airfield WHERE Id=%ld", col, id));
        CKxDbRecordset* rs = cmd.ExecuteWithResult();
        if (rs->GetValue(0).vt == VT_NULL)
            return "<null>";
        double value = 0;
        rs->FillValueDouble(0, value);
        return wxString::Format("%.6f", value);
    }

    CAirfields reference;
    CCountrys countrys;
};

TEST_F(AirfieldTest, StoresAndReadsBack)
{
    CAirfield* a = Add("Egelsbach", "EDFE", "", "DE", 49.9608333333, 8.6438888888, false, "Line 1\r\nLine 2");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Row(a->GetId()), "Egelsbach|EDFE|<null>|DE|49.960833|8.643889");

    // Airfields without codes: NULL codes, and any number of them.
    CAirfield* b = Add("Wiese 1", "", "", "", 0, 0);
    CAirfield* c = Add("Wiese 2", "", "", "", 0, 12.5);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Row(b->GetId()), "Wiese 1|<null>|<null>||<null>|<null>");
    EXPECT_EQ(Row(c->GetId()), "Wiese 2|<null>|<null>||<null>|12.500000");
    EXPECT_FALSE(b->HasPosition());
    EXPECT_TRUE(c->HasPosition());

    // Read back through a fresh collection.
    CAirfieldData fresh(doc.get());
    CAirfield* r = fresh.GetById(a->GetId());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetName(), "Egelsbach");
    EXPECT_FALSE(r->GetIsActive());
    EXPECT_EQ(r->GetIcaoCode(), "EDFE");
    EXPECT_EQ(r->GetIataCode(), "");
    EXPECT_DOUBLE_EQ(r->GetLatitude(), 49.960833);
    EXPECT_EQ(r->GetComment(), "Line 1\r\nLine 2");
    CAirfield* rb = fresh.GetById(b->GetId());
    EXPECT_EQ(rb->GetLatitude(), 0.0);
    EXPECT_EQ(rb->GetCountry(), "");

    // The list order is Country,Name.
    fresh.Requery();
    ASSERT_EQ(fresh.GetCount(), 3);
    EXPECT_EQ(fresh.GetAt(0)->GetName(), "Wiese 1");
    EXPECT_EQ(fresh.GetAt(2)->GetName(), "Egelsbach");
}

TEST_F(AirfieldTest, CodesAndNames)
{
    CAirfield both;
    both.SetValues("Frankfurt", true, "EDDF", "FRA", "DE", 0, 0, "");
    CAirfield icao;
    icao.SetValues("Egelsbach", true, "EDFE", "", "DE", 0, 0, "");
    CAirfield iata;
    iata.SetValues("Somewhere", true, "", "XYZ", "DE", 0, 0, "");
    CAirfield none;
    none.SetValues("Wiese", true, "", "", "DE", 0, 0, "");
    const struct
    {
        CAirfield* a;
        const char* mode0;
        const char* mode1;
        const char* mode2;
        const char* display0; // GetDisplayCode(0), the same for setting 2
        const char* display1;
        const char* codeAndName;
    } cases[] = {
        {&both, "EDDF", "FRA", "Frankfurt", "EDDF", "FRA", "EDDF (Frankfurt)"},
        {&icao, "EDFE", "EDFE", "Egelsbach", "EDFE", "EDFE", "EDFE (Egelsbach)"},
        {&iata, "XYZ", "XYZ", "Somewhere", "XYZ", "XYZ", "XYZ (Somewhere)"},
        {&none, "Wiese", "Wiese", "Wiese", "", "", "Wiese"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.a->GetCodeOrName(0), c.mode0);
        EXPECT_EQ(c.a->GetCodeOrName(1), c.mode1);
        EXPECT_EQ(c.a->GetCodeOrName(2), c.mode2);
        EXPECT_EQ(c.a->GetCodeOrName(7), c.mode2);
        EXPECT_EQ(c.a->GetDisplayCode(0), c.display0);
        EXPECT_EQ(c.a->GetDisplayCode(1), c.display1);
        EXPECT_EQ(c.a->GetDisplayCode(2), c.display0);
        EXPECT_EQ(c.a->GetCodeAndName(), c.codeAndName);
    }
}

TEST_F(AirfieldTest, ExchangeItem)
{
    const struct
    {
        bool active;
        double lat;
        double lon;
        const char* comment;
        std::string xml;
    } cases[] = {
        {true, 50.0333, 8.5706, "Runway 07/25",
         "<item country=\"DE\" name=\"Frankfurt &amp; Main\" icao=\"EDDF\" iata=\"FRA\">"
         "<pos lat=\"50.0333\" lon=\"8.5706\"/><note>Runway 07/25</note></item>"},
        {false, 0, 0, "",
         "<item country=\"DE\" name=\"Frankfurt &amp; Main\" icao=\"EDDF\" iata=\"FRA\">"
         "<active>0</active></item>"},
        // A latitude of zero with a longitude: the "lat" value is empty and left out.
        {true, 0, -0.5, "A\r\nB",
         "<item country=\"DE\" name=\"Frankfurt &amp; Main\" icao=\"EDDF\" iata=\"FRA\">"
         "<pos lon=\"-0.5\"/><note>A&#x0D;&#x0A;B</note></item>"},
    };
    for (const auto& c : cases)
    {
        CAirfield a;
        a.SetValues("Frankfurt & Main", c.active, "EDDF", "FRA", "DE", c.lat, c.lon, c.comment);
        EXPECT_EQ(ExportItem(a), c.xml) << c.comment;
    }
    CAirfield bare;
    bare.SetValues(wxString::FromUTF8("M\xC3\xBC"
                                      "nchen"),
                   true, "", "", "", 0, 0, "");
    EXPECT_EQ(ExportItem(bare), "<item name=\"M\xFCnchen\"></item>");
}

TEST_F(AirfieldTest, NameAndCodeChecksIgnoreLetterCase)
{
    CAirfield* a = Add(wxString::FromUTF8("\xC3\x84rgerfeld"), "EDXY", "AXY");
    ASSERT_NE(a, nullptr);
    const long id = a->GetId();
    EXPECT_EQ(Data().FindIdByName(wxString::FromUTF8("\xC3\xA4RGERFELD")), id);
    EXPECT_EQ(Data().FindIdByName("Other"), -1);
    EXPECT_EQ(Data().FindIdByIcaoCode("edxy"), id);
    EXPECT_EQ(Data().FindIdByIataCode("axy"), id);
    EXPECT_EQ(Data().FindIdByIcaoCode(""), -1);

    EXPECT_TRUE(Data().IsNameUsed(wxString::FromUTF8("\xC3\x84RGERFELD"), nullptr));
    EXPECT_FALSE(Data().IsNameUsed(wxString::FromUTF8("\xC3\x84rgerfeld"), a));
    EXPECT_TRUE(Data().IsIcaoCodeUsed("EdXy", nullptr));
    EXPECT_FALSE(Data().IsIcaoCodeUsed("EDXY", a));
    EXPECT_TRUE(Data().IsIataCodeUsed("aXy", nullptr));
    EXPECT_FALSE(Data().IsIcaoCodeUsed("", nullptr));
    EXPECT_FALSE(Data().IsIataCodeUsed("", nullptr));

    // The database agrees: a name that differs only in case is refused.
    CDbEntryBase* entry = nullptr;
    bool written = true;
    EXPECT_FALSE(
        Data().AddOrUpdate(&entry, &written, wxString::FromUTF8("\xC3\xA4rgerFELD"), true, "", "", "DE", 0, 0, ""));
    EXPECT_EQ(entry, nullptr);
    EXPECT_FALSE(written);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Airfield"), 1);
}

TEST_F(AirfieldTest, AddOrUpdateWritesOnlyChanges)
{
    CAirfield* a = Add("Egelsbach", "EDFE", "", "DE", 49.9608333, 8.6438888, true, "c");
    ASSERT_NE(a, nullptr);
    CDbEntryBase* entry = a;
    bool written = true;
    // A coordinate that differs only beyond its shown precision is unchanged.
    EXPECT_TRUE(
        Data().AddOrUpdate(&entry, &written, "Egelsbach", true, "EDFE", "", "DE", 49.96083331, 8.64388881, "c"));
    EXPECT_FALSE(written);
    EXPECT_EQ(Coordinate(a->GetId(), "Latitude"), "49.960833");

    Exec("UPDATE Airfield SET IsChanged=0");
    EXPECT_TRUE(Data().AddOrUpdate(&entry, &written, "Egelsbach", true, "EDFE", "", "DE", 49.9608333, 8.6438888,
                                   "new comment"));
    EXPECT_TRUE(written);
    EXPECT_EQ(entry, a);
    EXPECT_EQ(Value("SELECT Comment FROM Airfield"), "new comment");
    EXPECT_EQ(Value("SELECT IsChanged FROM Airfield"), "1");

    // A refused update leaves the cached record as stored.
    Add("Frankfurt", "EDDF", "FRA");
    EXPECT_FALSE(Data().AddOrUpdate(&entry, &written, "Egelsbach", true, "eddf", "", "DE", 1, 1, "x"));
    EXPECT_FALSE(written);
    EXPECT_EQ(a->GetIcaoCode(), "EDFE");
    EXPECT_EQ(a->GetComment(), "new comment");
    EXPECT_DOUBLE_EQ(a->GetLatitude(), 49.960833);
}

TEST_F(AirfieldTest, FindOrCreateFindsStoredRows)
{
    CAirfield* fra = Add("Frankfurt", "EDDF", "");
    CAirfield* zz = Add("Wiese", "", "ZZZ");
    ASSERT_NE(fra, nullptr);
    bool created = true;
    const struct
    {
        const char* name;
        const char* icao;
        const char* iata;
        CAirfield* expected;
    } cases[] = {
        {"frankfurt", "", "", fra}, // by name, letter case ignored
        {"", "eddf", "", fra}, // lower-case ICAO code
        {"", "", "fra", fra}, // the reference pairs FRA with EDDF
        {"x", "EDDX", "FRA", fra}, // the ICAO code misses, the IATA pair finds
        {"wiese", "", "", zz},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Data().FindOrCreate(c.name, c.icao, c.iata, "DE", 0, 0, true, &created), c.expected) << c.name;
        EXPECT_FALSE(created);
    }
    // The IATA column itself is never searched: ZZZ has no reference pair.
    EXPECT_EQ(Data().FindOrCreate("nothing", "", "ZZZ", "DE", 0, 0, true, &created), nullptr);
}

TEST_F(AirfieldTest, FindOrCreateFromReference)
{
    bool created = false;
    // Only an IATA code: the row is made from the reference airfield.
    CAirfield* muc = Data().FindOrCreate("typed", "", "muc", "XX", 1, 2, true, &created);
    ASSERT_NE(muc, nullptr);
    EXPECT_TRUE(created);
    EXPECT_EQ(Row(muc->GetId()), "M\xC3\xBCnchen|EDDM|MUC|DE|48.353800|11.786100");
    EXPECT_EQ(Data().FindOrCreate("", "", "MUC", "", 0, 0, true, &created), muc);
    EXPECT_FALSE(created);

    // The reference name belongs to another row: the caller's name is taken;
    // the reference IATA code belongs to another row: none is stored.
    Add("Frankfurt Main", "", "");
    Add("Elsewhere", "", "FRA");
    CAirfield* fra = Data().FindOrCreate("Frankfurt (typed)", "EDDF", "", "", 0, 0, true, &created);
    ASSERT_NE(fra, nullptr);
    EXPECT_TRUE(created);
    EXPECT_EQ(Row(fra->GetId()), "Frankfurt (typed)|EDDF|<null>|DE|50.033300|8.570600");

    // A reference airfield without an IATA pair; the country from the ICAO prefix.
    CAirfield* zrh = Data().FindOrCreate("Kloten", "lszh", "", "DE", 0, 0, true, &created);
    ASSERT_NE(zrh, nullptr);
    EXPECT_EQ(Row(zrh->GetId()), "Z\xC3\xBCrich|LSZH|<null>|CH|47.464700|8.549200");
}

TEST_F(AirfieldTest, FindOrCreateUnknownAirfields)
{
    bool created = true;
    // Unknown and only known ones wanted: nothing is stored.
    EXPECT_EQ(Data().FindOrCreate("Acker", "EDQQ", "QQQ", "DE", 50, 9, true, &created), nullptr);
    EXPECT_FALSE(created);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Airfield"), 0);

    // Unknown, from an import: the caller's values.
    CAirfield* a = Data().FindOrCreate("Acker", "edqq", "qqq", "AT", 50.5, 9.25, false, &created);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(created);
    EXPECT_EQ(Row(a->GetId()), "Acker|EDQQ|QQQ|DE|50.500000|9.250000"); // ED is Germany

    // The reference pairs VIE with LOWW but knows no airfield LOWW.
    CAirfield* vie = Data().FindOrCreate("Wien", "", "VIE", "", 0, 0, false, &created);
    ASSERT_NE(vie, nullptr);
    EXPECT_EQ(Row(vie->GetId()), "Wien|LOWW|VIE|AT|<null>|<null>");

    // An IATA code that another row already has does not lose the airfield:
    // it is stored without that code.
    CAirfield* clash = Data().FindOrCreate("Feld", "", "QQQ", "DE", 0, 0, false, &created);
    ASSERT_NE(clash, nullptr);
    EXPECT_TRUE(created);
    EXPECT_EQ(Row(clash->GetId()), "Feld|<null>|<null>|DE|<null>|<null>");
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(AirfieldTest, FindOrCreateWithoutReferenceData)
{
    QvApp::SetAirfields(nullptr);
    QvApp::SetCountrys(nullptr);
    bool created = false;
    EXPECT_EQ(Data().FindOrCreate("X", "", "FRA", "DE", 0, 0, true, &created), nullptr);
    CAirfield* a = Data().FindOrCreate("X", "EDDF", "", "DE", 0, 0, false, &created);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Row(a->GetId()), "X|EDDF|<null>|DE|<null>|<null>");
}

// ---------------------------------------------------------------------------
// Filter

TEST_F(AirfieldTest, FilterConditionAndMatchAgree)
{
    Add("A", "", "", "DE", 0, 0, true);
    Add("B", "", "", "DE", 0, 0, false);
    Add("C", "", "", "AT", 0, 0, true);
    Add("D", "", "", "at", 0, 0, false);
    Add("E", "", "", "", 0, 0, true);
    const struct
    {
        int active;
        const char* country;
        const char* ids;
        bool isActive;
    } cases[] = {
        {0, "", "1,2,3,4,5", false}, {1, "", "1,3,5", true},       {2, "", "2,4", true},
        {0, "AT", "3,4", true},      {1, "at", "3", true},         {2, "DE", "2", true},
        {3, "", "1,2,3,4,5", true},  {-1, "", "1,2,3,4,5", false}, {0, "CH", "", true},
    };
    Data().Requery();
    for (const auto& c : cases)
    {
        CAirfieldFilter f;
        f.SetValues(c.active, c.country);
        EXPECT_EQ(f.IsActive(), c.isActive);
        EXPECT_EQ(IdsWhere("Airfield", f.GetWhere()), c.ids) << f.GetWhere();
        // The list is ordered by country and name; compare in id order.
        std::vector<long> ids;
        for (int i = 0; i < Data().GetCount(); ++i)
            if (f.Matches(Data().GetAt(i)))
                ids.push_back(Data().GetAt(i)->GetId());
        std::sort(ids.begin(), ids.end());
        std::string sorted;
        for (long id : ids)
            sorted += (sorted.empty() ? "" : ",") + std::to_string(id);
        EXPECT_EQ(sorted, c.ids) << c.active << " " << c.country;
    }

    CAirfieldFilter f;
    EXPECT_EQ(f.GetWhere(), "");
    f.SetValues(2, "DE");
    EXPECT_EQ(f.GetWhere(), "IsActive=0 AND Country='DE'");
    f.SetValues(0, "O'");
    EXPECT_EQ(f.GetWhere(), "Country='O'''");
}

TEST_F(AirfieldTest, FilterStoreAndCopy)
{
    CAirfieldFilterData& list = *doc->GetAirfieldFilterData();
    auto* f = static_cast<CAirfieldFilter*>(list.CreateFilter());
    f->SetName("Inactive in Austria");
    f->SetValues(2, "AT");
    CDbFilterEntry* entry = f;
    ASSERT_TRUE(list.Save(&entry));
    EXPECT_GE(f->GetId(), 0);
    auto* g = static_cast<CAirfieldFilter*>(list.CreateFilter());
    g->SetName("All");
    CDbFilterEntry* second = g;
    ASSERT_TRUE(list.Save(&second));
    EXPECT_EQ(Value(wxString::Format("SELECT Country FROM AirfieldFilter WHERE Id=%ld", g->GetId())), "<null>");

    // Update of a named filter rewrites its row.
    f->SetValues(1, "DE");
    ASSERT_TRUE(f->Save(Connection()));
    CAirfieldFilterData fresh(Connection());
    fresh.Load();
    EXPECT_EQ(fresh.GetCount(false), 2);
    auto* r = static_cast<CAirfieldFilter*>(fresh.FindByName("inactive IN austria"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetActiveSelect(), 1);
    EXPECT_EQ(r->GetCountry(), "DE");
    EXPECT_EQ(static_cast<CAirfieldFilter*>(fresh.FindByName("All"))->GetCountry(), "");

    std::unique_ptr<CDbFilterEntry> clone(r->Clone());
    auto* c = static_cast<CAirfieldFilter*>(clone.get());
    EXPECT_EQ(c->GetId(), r->GetId());
    EXPECT_EQ(c->GetName(), r->GetName());
    EXPECT_TRUE(*c == *r);
    c->SetName("other");
    EXPECT_TRUE(*c == *r); // names are not compared
    c->SetValues(1, "de");
    EXPECT_TRUE(*c != *r); // criteria are, with letter case
    c->Reset();
    EXPECT_EQ(c->GetId(), -1);
    EXPECT_EQ(c->GetName(), "");
    EXPECT_FALSE(c->IsActive());
}

TEST_F(AirfieldTest, ImportedAirfieldByIcaoCodeOnlyAndNewWithoutIata)
{
    // A stored airfield named like the imported code is not it.
    Add("EDDF", "EDXX", "");
    CAirfield* found = CGpsAirfield("EDDF", 0, 0).FindAirfield(doc.get(), true);
    ASSERT_NE(found, nullptr);
    // Made from the reference airfield, without the reference pair's IATA code.
    EXPECT_EQ(Row(found->GetId()), "Frankfurt Main|EDDF|<null>|DE|50.033300|8.570600");
    // Found again by its code, also by position alone.
    EXPECT_EQ(CGpsAirfield("EDDF", 0, 0).FindAirfield(doc.get(), true), found);
    EXPECT_EQ(CGpsAirfield("", 50.04, 8.57).FindAirfield(doc.get(), false), found);
}

// A remark another program stored with a byte that is no UTF-8 reads with
// U+FFFD in that place and the rest kept; stored back with another change,
// the remark's valid bytes stay as they were (read by SQLite itself).
TEST_F(AirfieldTest, RemarkWithAStrayByteIsKeptAndStoredBack)
{
    CAirfield* a = Add("Egelsbach", "EDFE", "");
    ASSERT_NE(a, nullptr);
    // "Gras " 0xE9 " M\xC3\xBChle" : a Latin-1 e acute in a UTF-8 remark.
    Exec(wxString::Format("UPDATE Airfield SET Comment=CAST(X'4772617320E9204DC3BC686C65' AS TEXT) WHERE Id=%ld",
                          a->GetId()));
    CAirfieldData fresh(doc.get());
    CAirfield* r = fresh.GetById(a->GetId());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetComment(), wxString::FromUTF8("Gras \xEF\xBF\xBD M\xC3\xBChle"));

    CDbEntryBase* entry = r;
    bool written = false;
    ASSERT_TRUE(fresh.AddOrUpdate(&entry, &written, "Egelsbach Flugplatz", true, "EDFE", "", "DE", 0, 0,
                                  r->GetComment()));
    EXPECT_TRUE(written);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.utf8_string().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT Name, CAST(Comment AS BLOB) FROM Airfield", -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "Egelsbach Flugplatz");
    const std::string stored(static_cast<const char*>(sqlite3_column_blob(stmt, 1)),
                             static_cast<size_t>(sqlite3_column_bytes(stmt, 1)));
    EXPECT_EQ(stored, "Gras \xEF\xBF\xBD M\xC3\xBChle");
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
}
