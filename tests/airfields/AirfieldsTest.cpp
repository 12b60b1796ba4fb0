#include "airfields/Airfields.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <random>

namespace {
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file << bytes;
}

const char* const kIata = "FRAEDDF\n"
                          "MUCEDDM\r\n" // CRLF reads like LF
                          "FRAEDDK\n" // known IATA code: dropped whole
                          "CGNEDDF\n" // known ICAO code: dropped whole
                          "HAMEDDHX\n" // 8 characters
                          "STREDDS \n" // trailing blank
                          "\n"
                          "# comment\n"
                          "lhreglL\n" // lower case is kept as read
                          "VIEEDDV"; // no line break at the end

std::string Xml(const std::string& items, const std::string& version = "1.0")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<airfields version=\"" + version + "\">\n" + items +
           "</airfields>\n";
}

const char* const kItems = "  <item name=\"Frankfurt\" icao=\"EDDF\" lat=\"50.0333\" lon=\"8.5706\"/>\n"
                           "  <item name=\"M&#xFC;nchen\" icao=\"EDDM\" lat=\"48.3538\" lon=\"11.7861\"/>\n"
                           "  <item name=\"Frankfurt again\" icao=\"EDDF\" lat=\"1\" lon=\"1\"/>\n"
                           "  <item name=\"Short code\" icao=\"ABC\" lat=\"-33.5\" lon=\"-70.5\"/>\n"
                           "  <item name=\"No code\" lat=\"47.5\" lon=\"-122.25\"/>\n";

class AirfieldsTest : public ::testing::Test
{
protected:
    bool Load(const std::string& iata, const std::string& xml)
    {
        if (!iata.empty())
            WriteFile(dir.File("Iata.dat"), iata);
        if (!xml.empty())
            WriteFile(dir.File("Airfields.xml"), xml);
        return airfields.Load(dir.Path());
    }

    TempDir dir;
    CAirfields airfields;
};
} // namespace

TEST_F(AirfieldsTest, CodePairsFromIataFile)
{
    ASSERT_TRUE(Load(kIata, Xml(kItems)));
    EXPECT_EQ(airfields.GetCodePairCount(), 4u);
    const struct
    {
        const char* iata;
        const char* icao; // expected, empty for unknown
    } cases[] = {
        {"FRA", "EDDF"}, {"fra", "EDDF"}, {"MUC", "EDDM"}, {"VIE", "EDDV"}, {"CGN", ""},
        {"HAM", ""},     {"STR", ""},     {"lhr", ""},     {"LHR", ""},     {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(airfields.GetIcaoFromIata(c.iata), c.icao) << c.iata;
    EXPECT_EQ(airfields.GetIataFromIcao("eddf"), "FRA");
    EXPECT_EQ(airfields.GetIataFromIcao("EDDK"), "");
    EXPECT_EQ(airfields.GetIataFromIcao("EGLL"), ""); // stored in lower case, never found
    // A pair need not have an airfield.
    EXPECT_EQ(airfields.FindByIcao(airfields.GetIcaoFromIata("VIE")), nullptr);
}

TEST_F(AirfieldsTest, AirfieldsFromXmlFile)
{
    ASSERT_TRUE(Load(kIata, Xml(kItems)));
    EXPECT_EQ(airfields.GetIcaoAirfieldCount(), 2u);
    EXPECT_EQ(airfields.GetOtherAirfieldCount(), 2u);

    const CAirfields::CAirfield* fra = airfields.FindByIcao("eddf");
    ASSERT_NE(fra, nullptr);
    EXPECT_EQ(fra->GetName(), "Frankfurt"); // the first item of a code wins
    EXPECT_EQ(fra->GetIcao(), "EDDF");
    EXPECT_DOUBLE_EQ(fra->GetLatitude(), 50.0333);
    EXPECT_DOUBLE_EQ(fra->GetLongitude(), 8.5706);
    EXPECT_TRUE(fra->IsValid());
    ASSERT_NE(airfields.FindByIcao("EDDM"), nullptr);
    EXPECT_EQ(airfields.FindByIcao("EDDM")->GetName(), wxString::FromUTF8("M\xC3\xBCnchen"));

    // The item with a 3-character code is only found by position.
    EXPECT_EQ(airfields.FindByIcao("ABC"), nullptr);
    EXPECT_EQ(airfields.FindByIcao(""), nullptr);
    const CAirfields::CAirfield* shortCode = airfields.FindNearest(-33.5, -70.5);
    ASSERT_NE(shortCode, nullptr);
    EXPECT_EQ(shortCode->GetName(), "Short code");
    EXPECT_EQ(shortCode->GetIcao(), "");
    ASSERT_NE(airfields.FindNearest(47.5, -122.25), nullptr);
    EXPECT_EQ(airfields.FindNearest(47.5, -122.25)->GetName(), "No code");
}

TEST_F(AirfieldsTest, BrokenFilesLoadWhatCameBefore)
{
    const struct
    {
        const char* what;
        std::string xml;
        size_t airfieldsBefore;
    } cases[] = {
        {"other version", Xml(kItems, "1.1"), 0},
        {"no version", "<airfields>" + std::string(kItems) + "</airfields>", 0},
        {"unknown element",
         Xml(std::string(kItems).append(
             "<runway name=\"x\"/>\n<item name=\"Late\" icao=\"EDDL\" lat=\"51\" lon=\"6\"/>\n")),
         4},
        {"element name case", Xml("<Item name=\"A\" icao=\"EDDA\" lat=\"1\" lon=\"1\"/>\n"), 0},
        {"item without name",
         Xml("<item name=\"A\" icao=\"EDDA\" lat=\"1\" lon=\"1\"/>\n<item name=\"\" icao=\"EDDB\" lat=\"1\" "
             "lon=\"1\"/>\n"),
         1},
        {"item without lat", Xml("<item name=\"A\" icao=\"EDDA\" lon=\"1\"/>\n"), 0},
        {"comma in number", Xml("<item name=\"A\" icao=\"EDDA\" lat=\"50,1\" lon=\"1\"/>\n"), 0},
        {"exponent without digits", Xml("<item name=\"A\" icao=\"EDDA\" lat=\"5e\" lon=\"1\"/>\n"), 0},
        {"unclosed root", "<airfields version=\"1.0\">\n<item name=\"A\" icao=\"EDDA\" lat=\"1\" lon=\"1\"/>\n", 1},
    };
    for (const auto& c : cases)
    {
        TempDir folder;
        WriteFile(folder.File("Iata.dat"), kIata);
        WriteFile(folder.File("Airfields.xml"), c.xml);
        CAirfields loaded;
        EXPECT_FALSE(loaded.Load(folder.Path())) << c.what;
        EXPECT_EQ(loaded.GetIcaoAirfieldCount() + loaded.GetOtherAirfieldCount(), c.airfieldsBefore) << c.what;
        EXPECT_EQ(loaded.GetIcaoFromIata("FRA"), "EDDF") << c.what; // the code pairs stay
    }
}

TEST_F(AirfieldsTest, NoUsableIataFileReadsNothing)
{
    // Missing, and present without a single 7-character line.
    for (const std::string& iata : {std::string(), std::string("FRAEDDFX\nFR EDDF \n")})
    {
        TempDir folder;
        if (!iata.empty())
            WriteFile(folder.File("Iata.dat"), iata);
        WriteFile(folder.File("Airfields.xml"), Xml(kItems));
        CAirfields loaded;
        EXPECT_FALSE(loaded.Load(folder.Path()));
        EXPECT_EQ(loaded.GetCodePairCount(), 0u);
        EXPECT_EQ(loaded.GetIcaoAirfieldCount() + loaded.GetOtherAirfieldCount(), 0u);
        EXPECT_EQ(loaded.FindByIcao("EDDF"), nullptr);
    }
    // Good code pairs but no XML file.
    WriteFile(dir.File("Iata.dat"), kIata);
    EXPECT_FALSE(airfields.Load(dir.Path()));
    EXPECT_EQ(airfields.GetIcaoFromIata("FRA"), "EDDF");
}

TEST_F(AirfieldsTest, NearestWithinTwoNauticalMiles)
{
    ASSERT_TRUE(Load("AAAAAAA\n", Xml("<item name=\"B\" icao=\"BBBB\" lat=\"50\" lon=\"8.03125\"/>\n"
                                      "<item name=\"A\" icao=\"AAAA\" lat=\"50\" lon=\"7.96875\"/>\n"
                                      "<item name=\"Far\" icao=\"CCCC\" lat=\"51\" lon=\"8\"/>\n"
                                      "<item name=\"Equator\" icao=\"DDDD\" lat=\"0\" lon=\"10\"/>\n"
                                      "<item name=\"Plain\" lat=\"45\" lon=\"9\"/>\n"
                                      "<item name=\"Coded\" icao=\"ZZZZ\" lat=\"45\" lon=\"9\"/>\n")));

    // Halfway between A and B: equal distances, the smaller ICAO code wins.
    const CAirfields::CAirfield* tie = airfields.FindNearest(50, 8);
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(tie->GetIcao(), "AAAA");
    // Nearer to B.
    ASSERT_NE(airfields.FindNearest(50, 8.02), nullptr);
    EXPECT_EQ(airfields.FindNearest(50, 8.02)->GetIcao(), "BBBB");
    // Same place, one with and one without a code: the coded one comes first.
    ASSERT_NE(airfields.FindNearest(45, 9), nullptr);
    EXPECT_EQ(airfields.FindNearest(45, 9)->GetName(), "Coded");

    // Zero latitude or longitude is no position.
    EXPECT_EQ(airfields.FindNearest(0, 10), nullptr);
    EXPECT_EQ(airfields.FindNearest(51, 0), nullptr);

    // The radius: 2 NM north of "Far" is in, 2.0001 NM is out.
    const double at2 = 51 + 2.0 / 60.0 - 1e-9; // 2 NM less a rounding margin
    ASSERT_LE(GetDistance(51, 8, at2, 8), 2.0);
    ASSERT_NE(airfields.FindNearest(at2, 8), nullptr);
    EXPECT_EQ(airfields.FindNearest(at2, 8)->GetIcao(), "CCCC");
    EXPECT_EQ(airfields.FindNearest(51 + 2.0001 / 60.0, 8), nullptr);
}

TEST(ShippedAirfieldsTest, ReferenceFilesLoad)
{
    CAirfields airfields;
    ASSERT_TRUE(airfields.Load(QV_SOURCE_DIR "/res"));
    EXPECT_GT(airfields.GetIcaoAirfieldCount(), 15000u);
    EXPECT_GT(airfields.GetCodePairCount(), 8000u);
    EXPECT_EQ(airfields.GetIcaoFromIata("FRA"), "EDDF");
    EXPECT_EQ(airfields.GetIataFromIcao("EGLL"), "LHR");
    const CAirfields::CAirfield* fra = airfields.FindByIcao("EDDF");
    ASSERT_NE(fra, nullptr);
    EXPECT_NEAR(fra->GetLatitude(), 50.03, 0.05);
    EXPECT_NEAR(fra->GetLongitude(), 8.57, 0.05);
    // Names are stored as UTF-8 and come back as the same letters.
    const CAirfields::CAirfield* bibr = airfields.FindByIcao("BIBR");
    ASSERT_NE(bibr, nullptr);
    EXPECT_EQ(bibr->GetName(), CString::FromUTF8("B\xC3\xBA\xC3\xB0"
                                                 "ardalur Airport"));
    const CAirfields::CAirfield* nearest = airfields.FindNearest(fra->GetLatitude() + 0.001, fra->GetLongitude());
    ASSERT_NE(nearest, nullptr);
    EXPECT_EQ(nearest->GetIcao(), "EDDF");

    // The build puts the files beside the programs, where Load() looks.
    CAirfields fromProgramFolder;
    EXPECT_TRUE(fromProgramFolder.Load());
    EXPECT_EQ(fromProgramFolder.GetIcaoAirfieldCount(), airfields.GetIcaoAirfieldCount());
}

// The grid answers as a search through every airfield does: the same
// airfield (ties to the first by code, then those without one in file
// order) or none, for 10,000 points near airfields and anywhere, poles,
// the date line and longitudes beyond it included.
TEST_F(AirfieldsTest, NearestFromTheGridEqualsTheFullSearch)
{
    struct Field
    {
        std::string name;
        std::string icao;
        double latitude;
        double longitude;
    };
    std::mt19937 random(42);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Positions on a 1/4096-degree raster: written and read back exactly.
    const auto raster = [](double degrees) { return std::round(degrees * 4096.0) / 4096.0; };
    const double centres[][2] = {{50, 8},       {89.99, 10}, {-89.99, -100}, {10, 179.99},
                                 {10, -179.99}, {-33, 151},  {75, 20},       {-85, -60}};
    std::vector<Field> fields;
    std::string items;
    for (int i = 0; i < 1200; ++i)
    {
        const bool clustered = i % 3 != 0;
        const auto& centre = centres[i % 8];
        double latitude = clustered ? centre[0] + (unit(random) - 0.5) * 0.4 : unit(random) * 180.0 - 90.0;
        double longitude = clustered ? centre[1] + (unit(random) - 0.5) * 0.4 : unit(random) * 360.0 - 180.0;
        latitude = raster(std::clamp(latitude, -90.0, 90.0));
        longitude = raster(longitude > 180.0 ? longitude - 360.0 : longitude < -180.0 ? longitude + 360.0 : longitude);
        if (i % 50 == 7 && !fields.empty()) // a twin of an earlier position
        {
            latitude = fields[fields.size() / 2].latitude;
            longitude = fields[fields.size() / 2].longitude;
        }
        char icao[8] = "";
        if (i % 4 != 0)
            std::snprintf(icao, sizeof icao, "%c%03d", 'A' + (i * 7) % 26, i % 1000);
        Field field{"F" + std::to_string(i), icao, latitude, longitude};
        char item[200];
        std::snprintf(item, sizeof item, "<item name=\"%s\"%s%s%s lat=\"%.12f\" lon=\"%.12f\"/>\n", field.name.c_str(),
                      *icao ? " icao=\"" : "", icao, *icao ? "\"" : "", latitude, longitude);
        items += item;
        fields.push_back(field);
    }
    ASSERT_TRUE(Load("FRAEDDF\n", Xml(items)));

    // The order of the full search: by code (the first of a code only),
    // then those without a code as read.
    std::map<std::string, const Field*> byCode;
    std::vector<const Field*> order;
    for (const Field& f : fields)
        if (!f.icao.empty())
            byCode.emplace(f.icao, &f);
    for (const auto& [code, f] : byCode)
        order.push_back(f);
    for (const Field& f : fields)
        if (f.icao.empty())
            order.push_back(&f);

    int found = 0;
    for (int i = 0; i < 10000; ++i)
    {
        double latitude;
        double longitude;
        if (i % 10 < 7)
        {
            const Field& near = *order[random() % order.size()];
            latitude = near.latitude + (unit(random) - 0.5) * 0.08;
            longitude = near.longitude + (unit(random) - 0.5) * 0.08;
        }
        else
        {
            latitude = unit(random) * 200.0 - 100.0;
            longitude = unit(random) * 400.0 - 200.0;
        }
        const Field* expected = nullptr;
        double best = -1;
        for (const Field* f : order)
        {
            const double d = GetDistance(f->latitude, f->longitude, latitude, longitude);
            if (d <= 2.0 && (best < 0 || d < best))
            {
                best = d;
                expected = f;
            }
        }
        const CAirfields::CAirfield* got = airfields.FindNearest(latitude, longitude);
        ASSERT_EQ(got ? got->GetName().utf8_string() : "none", expected ? expected->name : "none")
            << latitude << ", " << longitude;
        found += got ? 1 : 0;
    }
    EXPECT_GT(found, 5000);
}
