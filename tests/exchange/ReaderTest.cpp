// The item readers and the master-data store steps on small hand-made
// files: what each rule makes of an item, read back from the logbook.
#include "ExchangeFixture.h"

#include "airfields/Countrys.h"

namespace {
std::string File(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><quillaven version=\"2.0\" creator=\"Hand\" uuid=\"r-1\" "
           "mod=\"2024-05-01T08:00:00Z\">" +
           body + "</quillaven>";
}

std::string Item(int id, const std::string& attributes, const std::string& children,
                 const std::string& aircraft = "D-EABC", const std::string& type = "C172")
{
    // A flight time within every item's times, as the editors require one.
    const std::string flightTime = children.find("<flighttime") == std::string::npos ? "<flighttime>30</flighttime>" : "";
    return "<item id=\"" + std::to_string(id) + "\" date=\"2024-05-01\"" + attributes + "><aircraft>" + aircraft +
           "</aircraft><type>" + type + "</type><pic>Anna Pilot</pic>" + children + flightTime + "</item>";
}

const char* const kRoute = "<from name=\"Frankfurt\"/><to name=\"Muenchen\"/>";
} // namespace

TEST_F(ExchangeFixture, FlightLogReaderRules)
{
    Configure("IsCostActive=0");
    // A name of the column's 50 characters is stored whole (a longer one is
    // refused: cut short it could be another airfield's).
    const std::string fifty(50, 'W');
    const std::string body =
        "<log>" + Item(1, " takeoff=\"23:30\" landing=\"00:15\" off=\"23:20\"", kRoute) + // over midnight; off alone
        Item(2, " takeoff=\"08:00\" landing=\"09:00\"",
             "<from name=\"" + fifty +
                 "\"/><to name=\"Muenchen\"/><sic>Eve; Second</sic>"
                 "<cost type=\"2\" name=\"Anna Pilot\" hourly=\"100\"/>") + // costs off: ignored
        Item(3, " sum=\"1\"", "<flighttime>600</flighttime><approaches ils=\"3\"/>") + // summary: approaches kept
        Item(4, " takeoff=\"10:00\" landing=\"10:30\"", kRoute, "D-EABC", "Other Type") + // keeps its type
        Item(5, " takeoff=\"11:00\" landing=\"11:30\"", kRoute, "D-KMGL", "Falke") + // new motor glider
        Item(6, " takeoff=\"12:00\" landing=\"12:30\"", kRoute, "D-1234", "ASK21") + // glider: winch
        "</log><aircraftlog><item id=\"7\" date=\"2024-05-02\"><aircraft>D-NEWL</aircraft><type>C172</type>"
        "<pic>Anna Pilot</pic><from name=\"Frankfurt\"/><to name=\"Muenchen\"/><flighttime>30</flighttime>"
        "<crew>1</crew></item></aircraftlog>";
    Exec("UPDATE Type SET Category=5 WHERE Name='ASK21'");
    Exec("INSERT INTO Type(Name,IsChanged,IsActive,Category,Class,Engine,Weight,Crew,Operation) "
         "VALUES('Falke',1,1,5,0,0,0,0,0)");
    Exec("UPDATE Type SET Category=4 WHERE Name='ASK21'");
    doc->GetTypeData()->FreeAll();
    CImportOptions options = AllKinds();
    CString error;
    ASSERT_TRUE(Import(doc.get(), File(body), false, options, error)) << error;

    EXPECT_EQ("45", Value("SELECT FlightDuration FROM Log WHERE ForeignId=1"));
    // "off" alone gives no block times: the block duration is the flight time.
    EXPECT_EQ("1", Value("SELECT Flags FROM Log WHERE ForeignId=1")); // times only, no block flag
    EXPECT_EQ("30", Value("SELECT BlockDuration FROM Log WHERE ForeignId=1"));
    EXPECT_EQ(CString(50, 'W'), Value("SELECT a.Name FROM Log l, Airfield a WHERE l.AirfieldFromId=a.Id AND "
                                      "l.ForeignId=2"));
    EXPECT_EQ("Eve, Second", Value("SELECT p.Name FROM Log l, Person p WHERE l.CoPilotId=p.Id AND l.ForeignId=2"));
    EXPECT_EQ("0", Value("SELECT CostInputType FROM Log WHERE ForeignId=2"));
    EXPECT_EQ("<null>", Value("SELECT AirfieldFromId FROM Log WHERE ForeignId=3"));
    EXPECT_EQ("3", Value("SELECT ApproachesIls FROM Log WHERE ForeignId=3"));
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM Type WHERE Name='Other Type'"));
    EXPECT_EQ("2", Value("SELECT TakeOffType FROM Log WHERE ForeignId=5"));
    EXPECT_EQ("0", Value("SELECT TakeOffType FROM Log WHERE ForeignId=6"));
    EXPECT_EQ("0", Value("SELECT HasLog FROM Aircraft WHERE TailNumber='D-KMGL'"));
    // An aircraft first met in an aircraft-log item keeps an aircraft log.
    EXPECT_EQ("1", Value("SELECT HasLog FROM Aircraft WHERE TailNumber='D-NEWL'"));
    EXPECT_EQ(1, options.Counts[KindAircraftLog].New);
    EXPECT_EQ(2, options.Counts[KindAircraft].New);
}

TEST_F(ExchangeFixture, MasterDataRulesAndTheirRewrites)
{
    Configure("IsCostActive=1");
    CCountrys countrys;
    countrys.Fill();
    QvApp::SetCountrys(&countrys);
    struct Forget
    {
        ~Forget() { QvApp::SetCountrys(nullptr); }
    } forget;
    Exec(
        wxString::Format("UPDATE Aircraft SET HasLog=1,Imei='4711',CostInputType=2,CostPerHour=100 WHERE Id=%ld", sep));
    Exec("UPDATE Type SET Operation=6 WHERE Name='C172'");
    // A flight with costs that uses Munich, for the route text of its cost.
    LogValues flight = Flight(6, 1);
    flight.fromId = fra;
    flight.toId = muc;
    flight.costInputType = 2;
    flight.costPersonId = anna;
    flight.perHour = 100;
    Store(flight);
    doc->GetAircraftData()->FreeAll();
    doc->GetTypeData()->FreeAll();
    const std::string body =
        "<aircrafts><item name=\"D-EABC\"><type>C172</type><cost type=\"2\" hourly=\"150\"/></item></aircrafts>"
        "<types><item name=\"C172\"/><item name=\"DR400\"><engine>2</engine></item>"
        "<item name=\"Twin\"><engine>2</engine><crew>0</crew></item></types>"
        "<airfields><item name=\"Munich\" icao=\"EDDM\"><pos lat=\"48.3538\" lon=\"11.7861\"/></item>"
        "<item name=\"Frankfurt\" icao=\"EDDF\" iata=\"FRA\" country=\"DE\"><pos lat=\"50.0333001\" "
        "lon=\"8.5706\"/></item><item name=\"Salzburg\" icao=\"LOWS\"/></airfields>"
        "<persons><item name=\"Anna Pilot\"><crew>1</crew></item></persons>"
        "<costs><item id=\"1\" type=\"3\" date=\"2024-05-01\"><pilots><name>Anna Pilot</name><name>Anna "
        "Pilot</name></pilots><value>-500</value></item></costs>";
    CImportOptions options = AllKinds();
    CString error;
    ASSERT_TRUE(Import(doc.get(), File(body), false, options, error)) << error;

    // The aircraft takes the file's costs and keeps its log, Imei and type.
    EXPECT_EQ("150", Value(wxString::Format("SELECT CostPerHour FROM Aircraft WHERE Id=%ld", sep)));
    EXPECT_EQ("4711", Value(wxString::Format("SELECT Imei FROM Aircraft WHERE Id=%ld", sep)));
    EXPECT_EQ("1", Value(wxString::Format("SELECT HasLog FROM Aircraft WHERE Id=%ld", sep)));
    EXPECT_EQ(1, options.Counts[KindAircraft].Changed);
    // A type item without "operation" means 0: the stored 6 is rewritten.
    EXPECT_EQ("0", Value("SELECT Operation FROM Type WHERE Name='C172'"));
    EXPECT_EQ("1", Value("SELECT Crew FROM Type WHERE Name='DR400'"));
    EXPECT_EQ("0", Value("SELECT Crew FROM Type WHERE Name='Twin'"));
    // Munich found by its code takes the file's name, and so does the route
    // text of the flight's cost; Frankfurt's position is the same to six decimals.
    EXPECT_EQ("Munich", Value(wxString::Format("SELECT Name FROM Airfield WHERE Id=%ld", muc)));
    EXPECT_EQ("Frankfurt-Munich", Value("SELECT Comment FROM Cost WHERE CostType=4"));
    EXPECT_EQ(1, options.Counts[KindAirfield].Changed);
    // The country of a new airfield comes from its ICAO prefix.
    EXPECT_EQ("AT", Value("SELECT Country FROM Airfield WHERE Name='Salzburg'"));
    // One person twice bears the cost twice.
    EXPECT_EQ(2, Count("SELECT COUNT(*) FROM CostPerson p, Cost c WHERE p.CostId=c.Id AND c.CostType=3"));

    // A note stored twice without ForeignId makes the import stop.
    Exec("INSERT INTO Comment(ForeignId,IsChanged,Comment) VALUES(NULL,1,'Twice')");
    Exec("INSERT INTO Comment(ForeignId,IsChanged,Comment) VALUES(NULL,1,'Twice')");
    CImportOptions notes = AllKinds();
    EXPECT_FALSE(Import(doc.get(), File("<notes><item id=\"3\">Twice</item></notes>"), false, notes, error));
    EXPECT_NE(wxNOT_FOUND, error.Find("more than one")) << error;
}
