// Airfield details from the web: synthetic pages built from each reader's
// markers (hits and misses), the name and note of the result record, and the
// look-up through a country's sources against a loopback server.
#include "airfields/AirfieldWebInfo.h"
#include "airfields/Countrys.h"
#include "core/internet/KxInternet.h"
#include "core/base/KxProgress.h"
#include "core/text/Translator.h"
#include "platform/Seams.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>

namespace {
// The literals hold umlauts in UTF-8; converting them explicitly keeps the result independent of
// the machine's locale.
wxString U(const char* text) { return wxString::FromUTF8(text); }

// One page for one reader. The fields after read are compared only when read is true, so rows that
// must fail leave them at zero and empty.
struct PageCase
{
    const char* what;
    int source;
    const char* icao;
    const char* page;
    bool read;
    double lat, lon;
    const char* name;
    const char* runways;
    const char* communications;
    const char* fuel;
};

// Rows are also used by position: the look-up test serves kPages[4], the Egelsbach page of source
// 4, so a row inserted before it would break that test. Positions are in decimal degrees; for that
// row 49 57 39 N is 49 + 57/60 + 39/3600 = 49.96083.
const PageCase kPages[] = {
    {"source 1: name, position, runways, frequencies, fuel", 1, "EDDF",
     "<html><body><h3>Frankfurt Main EDDF</h3><table><tr><th>General Info</th></tr>"
     "<tr><td>Latitude</td><td>50.033333<br>N 50 02</td></tr><tr><td>Longitude</td><td>8.570556<br>E</td></tr></table>"
     "<table><tr><th>Runways</th></tr><tr><td><a href=\"x\">07C/25C</a></td><td>Length<br>4000 "
     "m</td><td>ASP</td></tr></table>"
     "<table><tr><th>Communications</th></tr><tr><td>TWR<br>x</td><td>119.9<br>118.7</td></tr></table>"
     "<table><tr><th>Supplies/Equipment</th></tr><tr><td>Fuel</td><td>Jet A-1<br>100LL</td></tr></table></body></html>",
     true, 50.033333, 8.570556, "Frankfurt Main EDDF", "07C/25C, 4000 m, ASP", "TWR: 119.9, 118.7", "Jet A-1, 100LL"},
    {"source 1: a position outside General Info is not read", 1, "EDDF",
     "<html><body><h3>X "
     "EDDF</h3><table><tr><th>Other</th></tr><tr><td>Latitude</td><td>50.0</td></tr></table></body></html>",
     false, 0, 0, "", "", "", ""},
    {"source 2: KJFK needs JFK, name after the code cell", 2, "KJFK",
     "<html><body><table><tr><td>KJFK</td><td>John F Kennedy Intl<br>New York</td></tr></table>"
     "<h3>Location</h3><table><tr><td>Lat/Long:</td><td>a<br>b<br>40.6398/-73.7789<br>c</td></tr></table>"
     "<h3>Runway Information</h3><h4>Runway 4L/22R</h4><table><tr><td>Dimensions:</td><td>12079 x 200 ft / 3682 x 61 "
     "m<br>x</td></tr>"
     "<tr><td>Surface:</td><td>asphalt</td></tr></table>"
     "<h3>Airport Communications</h3><table><tr><td>TWR:</td><td>119.1</td></tr></table>"
     "<h3>Airport Services</h3><table><tr><td>Fuel available:</td><td>100LL, Jet A</td></tr></table></body></html>",
     true, 40.6398, -73.7789, "John F Kennedy Intl", "4L/22R, 3682 x 61 m, asphalt", "TWR: 119.1", "100LL, Jet A"},
    {"source 2: fewer than three marks give no position", 2, "EDDF",
     "<html><body><h3>Location</h3><table><tr><td>Lat/Long:</td><td>a<br>50.0/8.5</td></tr></table> EDDF</body></html>",
     false, 0, 0, "", "", "", ""},
    {"source 4: blanks become degree, minute and second marks", 4, "EDFE",
     "<html><body><form><fieldset><legend>Egelsbach&#151 EDFE</legend><table>"
     "<tr><td>Lat.:</td><td>49 57 39 N</td></tr><tr><td>Long.:</td><td>008 38 29 E</td></tr>"
     "<tr><td>RWYs:</td><td>09/27 670 m</td><td>asphalt</td></tr><tr><td>FRQ:</td><td>129.675</td></tr>"
     "</table></fieldset></form></body></html>",
     true, 49 + 57 / 60.0 + 39 / 3600.0, 8 + 38 / 60.0 + 29 / 3600.0, "Egelsbach", "09/27 670 m\r\nasphalt", "129.675",
     ""},
    {"source 5: heading, GPS column, runway and fuel cells", 5, "LOWW",
     "<html><body><h1>Flugplatz Wien-Schwechat LOWW</h1><table>"
     "<tr><td>GPS Position</td><td>Pisteninfo</td><td>Frequenz</td><td>Treibstoff</td></tr>"
     "<tr><td>N 48 06 37<br> E 016 34 11</td><td>11/29; 3500 m,<br>16/34</td><td>TWR 119.4</td><td>Jet A1<br> "
     "<br>AVGAS</td></tr>"
     "</table></body></html>",
     true, 48 + 6 / 60.0 + 37 / 3600.0, 16 + 34 / 60.0 + 11 / 3600.0, "Wien-Schwechat", "11/29 3500 m\r\n16/34",
     "TWR 119.4", "Jet A1"},
    {"source 6: a cell with two degree signs splits before the longitude", 6, "EDDF",
     "<html><body><h2>Airport Frankfurt Main EDDF</h2><table><tr><td>50&#17602'N 008&#17634'E</td></tr>"
     "<tr><th>Rwy</th></tr><tr><td>07C/25C</td><td>13123</td><td>ASP</td></tr></table>"
     "<table><tr><td>Fuel<br>Jet A</td></tr></table>",
     true, 50 + 2 / 60.0, 8 + 34 / 60.0, "Frankfurt Main EDDF", "07C/25C, 13123, ASP", "", "Fuel\r\nJet A"},
    {"source 6: one degree sign fails the page", 6, "EDDF",
     "<html><body><h2>Airport X EDDF</h2><table><tr><td>50&#17602'N</td></tr></table></body></html>", false, 0, 0, "",
     "", "", ""},
    {"a page without the code fails", 6, "EDDF", "<html><body><h2>Airport X</h2></body></html>", false, 0, 0, "", "",
     "", ""},
    {"a page without a body fails", 5, "LOWW", "<html>LOWW</html>", false, 0, 0, "", "", "", ""},
};
} // namespace

// Gives each row a fresh record, so that no value read from one page can satisfy the next row. The
// country table is null, as the readers are called directly here.
TEST(AirfieldPages, ReadersByTheirMarkers)
{
    for (const PageCase& c : kPages)
    {
        CAirfieldWebInfo info(nullptr, c.icao);
        EXPECT_EQ(c.read, ReadAirfieldPage(c.source, U(c.page), info)) << c.what;
        // What a failed read leaves in the record is not part of the test.
        if (!c.read)
            continue;
        // A tolerance of 1e-5 degrees is about one metre of latitude, enough to absorb the
        // rounding of the minute and second sums.
        EXPECT_NEAR(c.lat, info.Latitude, 1e-5) << c.what;
        EXPECT_NEAR(c.lon, info.Longitude, 1e-5) << c.what;
        EXPECT_EQ(U(c.name), info.Name) << c.what;
        EXPECT_EQ(U(c.runways), info.Runways) << c.what;
        EXPECT_EQ(U(c.communications), info.Communications) << c.what;
        EXPECT_EQ(U(c.fuel), info.Fuel) << c.what;
    }
}

TEST(AirfieldPages, AddressesAndIds)
{
    // Source 2 gets KJFK without its K, but EDDF unshortened.
    EXPECT_TRUE(AirfieldPageUrl(2, "KJFK").EndsWith("/airport/JFK"));
    EXPECT_TRUE(AirfieldPageUrl(2, "EDDF").EndsWith("/airport/EDDF"));
    const CString aviator = AirfieldPageUrl(5, "LOWW");
    // Source 5 puts a 1 before the code and wants lower case; the comparison with Lower() below
    // covers the whole address, not just the code.
    EXPECT_TRUE(aviator.EndsWith("/airport/1loww.htm"));
    EXPECT_EQ(aviator, aviator.Lower());
    // The opposite of source 5: a code given in lower case is raised to upper case.
    EXPECT_TRUE(AirfieldPageUrl(6, "eddf").EndsWith("/icao/EDDF.html"));
    // The code is percent-encoded; only digits make a source-1 id.
    EXPECT_TRUE(AirfieldPageUrl(4, "A&B=").EndsWith("eicao=A%26B%3D"));
    // Source 1 has no address made from the code. Its id is taken from the link around the code in
    // the country's list, here 1234.
    EXPECT_TRUE(
        FindWorldaerodataAirfieldUrl("<a href=\"wad.cgi?id=1234\">EDDF</a>", "EDDF").EndsWith("/wad.cgi?id=1234"));
    // Three ways to get no address: an id with something other than digits after it, a link
    // without an id, and a list that names EDDX but not EDDF.
    EXPECT_EQ("", FindWorldaerodataAirfieldUrl("<a href=\"wad.cgi?id=12&x=../\">EDDF</a>", "EDDF"));
    EXPECT_EQ("", FindWorldaerodataAirfieldUrl("<a href=\"x\">EDDF</a>", "EDDF"));
    EXPECT_EQ("", FindWorldaerodataAirfieldUrl("?id=1\" EDDX", "EDDF"));
}

TEST(AirfieldWebInfo, NameAndNote)
{
    CAirfieldWebInfo info(nullptr, "EDDF");
    info.Name = "FRANKFURT-MAIN INTL";
    // The letter after a hyphen starts a new word and keeps its capital.
    EXPECT_EQ("Frankfurt-Main Intl", info.GetFormattedName(50));
    // 49 letters, two blanks and a B make 52 characters, so a limit of 50 falls among the blanks.
    // The expected result is the 49 letters alone, with no blank left at the end.
    info.Name = CString('A', 49) + "  B";
    EXPECT_EQ(CString(1, 'A') + CString('a', 48), info.GetFormattedName(50));
    // Lowering must also work beyond ASCII: Ü becomes ü.
    info.Name = U("MÜNCHEN");
    EXPECT_EQ(U("München"), info.GetFormattedName(50));

    // The language is shared by the whole program and decides the words in the note. It is set
    // back to German below, because other tests compare German messages; EXPECT lets the test run
    // on after a failure, so that line is still reached.
    CTranslator::SetLanguage(CTranslator::English);
    info.SourceHost = "www.example.org";
    info.Runways = "07/25";
    // A note with a single section carries no heading, just the text, an empty line and the
    // source.
    EXPECT_EQ("07/25\r\n\r\nSource: www.example.org", info.BuildNote(true, false, false));
    info.Runways.clear();
    info.Fuel = "Jet A";
    // All three sections are asked for, but only the fuel has text. Empty ones do not count, so
    // there is still no heading.
    EXPECT_EQ("Jet A\r\n\r\nSource: www.example.org", info.BuildNote(true, true, true));
    info.Runways = "07/25";
    // With two filled sections each gets its heading; the empty communications leave no trace.
    EXPECT_EQ("Runways\r\n07/25\r\n\r\nFuel\r\nJet A\r\n\r\nSource: www.example.org", info.BuildNote(true, true, true));
    // Without a chosen section the source line is dropped too, although SourceHost is set.
    EXPECT_EQ("", info.BuildNote(false, false, false));
    CTranslator::SetLanguage(CTranslator::German);
    // A new code empties the name that belonged to the old airfield, while the host stays.
    info.SetIcao("LOWW");
    EXPECT_TRUE(info.Name.empty());
    EXPECT_FALSE(info.HasPosition());
    EXPECT_EQ("www.example.org", info.SourceHost);
}

TEST(AirfieldLookUp, TriesTheSourcesInOrderAgainstTheServer)
{
    LoopbackHttpServer server;
    // This is the address given to the connection below for its check. Requests for it are left
    // out when the pages asked for are listed.
    server.Route("/check", HttpResponse::Text(200, "OK", "ok"));
    // Source 1 does not know the airfield; source 4 does.
    server.Route("/w/countries/Germany.php", HttpResponse::Text(200, "OK", "<html>nothing here</html>"));
    // The route includes the query, so only a request for EDFE gets this page.
    server.Route("/e/info/landeinfo-ergebnis.php?eicao=EDFE", HttpResponse::Text(200, "OK", kPages[4].page));
    // The bases belong to no object, so every test that looks something up sets its own. Sources
    // 2, 5 and 6 point to /none, where nothing is routed; a request to them would show up in the
    // list of paths.
    for (int source : {1, 2, 4, 5, 6})
        SetAirfieldSourceBase(source, wxString::FromUTF8(server.Url(source == 1   ? "/w"
                                                                    : source == 4 ? "/e"
                                                                                  : "/none")));
    CKxInternetConnection connection(nullptr, "Quillaven", wxString::FromUTF8(server.Url("/check")), false);
    CCountrys countrys;
    countrys.Fill(1);
    const CCountry* germany = countrys.FindByIcao("EDFE");
    // Must be an ASSERT, as the pointer is dereferenced below.
    ASSERT_NE(nullptr, germany);
    CAirfieldWebInfo info(&countrys, "EDFE");
    ASSERT_TRUE(LookUpAirfield(*germany, connection, info));
    EXPECT_EQ("Egelsbach", info.Name);
    // Compares addresses: the record points to the entry inside countrys, which therefore has to
    // outlive it.
    EXPECT_EQ(germany, info.Country);
    // The host alone, without port or path, as it later appears in the note's source line.
    EXPECT_EQ("127.0.0.1", info.SourceHost);
    std::vector<std::string> paths;
    for (const HttpRequest& r : server.Requests())
        if (r.path != "/check")
            paths.push_back(r.path);
    // Comparing the full list checks the order and the end: source 1 is asked first, then source
    // 4, and nothing more once a position is found.
    EXPECT_EQ((std::vector<std::string>{"/w/countries/Germany.php", "/e/info/landeinfo-ergebnis.php?eicao=EDFE"}),
              paths);

    // A source that answers with an error leaves its text and the look-up fails.
    CAirfieldWebInfo missing(&countrys, "EDXX");
    // The list does not name EDXX and no other page is routed for it, so no source can answer.
    EXPECT_FALSE(LookUpAirfield(*germany, connection, missing));
    EXPECT_FALSE(missing.ErrorText.empty());
}

namespace {
using Clock = std::chrono::steady_clock;
// Slack for a slow machine, yet far below the waits that the servers in these tests impose, so a
// look-up that sat one out would fail.
constexpr auto kPromptly = std::chrono::seconds(5);

// Cancel pressed from the window's thread while a fetch waits.
class CancelProgress : public IKxProgress
{
public:
    void SetText(const CString&) override {}
    void SetStatus(const CString&, int) override {}
    void SetRange(int, int, bool) override {}
    void SetPos(int) override {}
    // This is how the look-up learns of the cancel: it sees false once Press has run.
    bool IsRunning() override { return running; }
    // Answers at once, so that no question can hold up a test.
    int MessageBox(const CString&, UINT, UINT) override { return IDCANCEL; }
    // Called by the server's handler while the test's own thread waits in the look-up. The time is
    // stored before the atomic flag is cleared, so whoever sees running as false also sees a valid
    // pressedAt; swapping the two lines would lose that.
    void Press()
    {
        pressedAt = Clock::now();
        running = false;
    }
    std::atomic<bool> running{true};
    Clock::time_point pressedAt{};
};

// A country whose airfields all five sources know, each at its own path
// of the test's server.
struct SourcesFixture : ::testing::Test
{
    // Has to stay above connection, whose initialiser calls server.Url: members are built in the
    // order they are declared.
    LoopbackHttpServer server;
    CKxInternetConnection connection{nullptr, "Quillaven", wxString::FromUTF8(server.Url("/check")), false};
    // The last argument lists the sources in the order they are asked, separated by semicolons.
    // For source 1 the part after the @ names the country's page, Germany.php. Number 3 is listed
    // too, but the tests expect no request and no error line for it.
    CCountry country{"DE", "Germany", "ED", "1@Germany;2;3;4;5;6"};
    std::vector<std::string> paths;

    void SetUp() override
    {
        // A prefix of its own for each source, /s1 to /s6, makes every recorded path tell which
        // source was asked.
        for (int source : {1, 2, 4, 5, 6})
            SetAirfieldSourceBase(source, wxString::FromUTF8(server.Url("/s" + std::to_string(source))));
        // Must agree with what AirfieldPageUrl builds for EDFE, such as lower case with a leading
        // 1 for source 5. For source 1 only the country's list is here; a test that lets the list
        // name the airfield has to route the page behind it as well.
        paths = {"/s1/countries/Germany.php", "/s2/airport/EDFE", "/s4/info/landeinfo-ergebnis.php?eicao=EDFE",
                 "/s5/airport/1edfe.htm", "/s6/icao/EDFE.html"};
    }
    void RouteAll(const HttpHandler& handler)
    {
        for (const std::string& path : paths)
            server.Route(path, handler);
    }
    // Counts since the server started and is not reset, so a test with several passes compares it
    // with a count taken before.
    size_t PageRequests() const
    {
        size_t n = 0;
        for (const HttpRequest& r : server.Requests())
            n += r.path != "/check";
        return n;
    }
};
} // namespace

TEST_F(SourcesFixture, CancelEndsTheLookUpWhileSourcesStallOrTrickle)
{
    // First the server sends nothing for a long time, then it sends a body in tiny pieces. The
    // cancel has to get through in both kinds of waiting.
    for (const bool stall : {true, false})
    {
        // New for each pass, because running stays false once Press was called.
        CancelProgress progress;
        HttpResponse answer =
            HttpResponse::Text(200, "OK", "<html><body>EDFE " + std::string(400, 'x') + "</body></html>");
        if (stall)
            answer.stall = std::chrono::seconds(50);
        else
        {
            // The body is 17 + 400 + 14 = 431 bytes, which makes 216 blocks of two bytes. With
            // half a second between them the page would take over 100 seconds, so finishing in
            // time proves that the fetch was broken off.
            answer.blockSize = 2;
            answer.pause = std::chrono::milliseconds(500);
        }
        const size_t before = PageRequests();
        // Cancel is pressed when the first request arrives, so a fetch is certain to be under way.
        // The handler refers to progress, which lives for this pass only; the next pass routes all
        // paths anew before it looks anything up.
        RouteAll([&progress, answer](const HttpRequest&) {
            progress.Press();
            return answer;
        });
        CAirfieldWebInfo info(nullptr, "EDFE");
        EXPECT_FALSE(LookUpAirfield(country, connection, info, &progress));
        // Measured from the press and not from the start of the look-up, so setting up the
        // connection does not count.
        EXPECT_LT(Clock::now() - progress.pressedAt, kPromptly) << (stall ? "stalling" : "trickling");
        EXPECT_EQ(before + 1, PageRequests()) << "no further source is asked after Cancel";
    }
}

TEST_F(SourcesFixture, EachFetchEndsAtTheTimeLimitAndTheReasonsAreKept)
{
    // One second each, so that five stalling sources can be waited out within the test.
    connection.SetTimeLimits(std::chrono::seconds(1), std::chrono::seconds(1));
    HttpResponse stall = HttpResponse::Text(200, "OK", "");
    stall.stall = std::chrono::seconds(50);
    RouteAll([stall](const HttpRequest&) { return stall; });
    // The country page names the airfield, so all five sources are asked.
    HttpResponse list = stall;
    // The list itself answers without delay. Source 1 then follows id 77 to a page that stalls, so
    // its time limit is met on the second request.
    list.stall = {};
    list.body = "<a href=\"wad.cgi?id=77\">EDFE</a>";
    // Routed after RouteAll, so that this answer takes the place of the stalling one.
    server.Route("/s1/countries/Germany.php", list);
    server.Route("/s1/wad.cgi?id=77", stall);
    CAirfieldWebInfo info(nullptr, "EDFE");
    const auto started = Clock::now();
    EXPECT_FALSE(LookUpAirfield(country, connection, info, nullptr));
    // Five sources of one second each plus the slack make 10 seconds, while a single stall sat out
    // to its end would take 50.
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(5) + kPromptly);
    // One line for each source, each saying what happened.
    const wxArrayString lines = wxSplit(info.ErrorText, '\n');
    // Sources are separated by line breaks in ErrorText. Five lines show that a later failure is
    // added and does not overwrite the earlier ones.
    ASSERT_EQ(5u, lines.size()) << info.ErrorText;
    for (const wxString& line : lines)
        EXPECT_TRUE(
            line.StartsWith("127.0.0.1: HttpSendRequest: Der Server 127.0.0.1 hat nicht innerhalb einer Sekunde"))
            << line;
}

TEST_F(SourcesFixture, NothingFoundSaysWhyForEachSource)
{
    // Each source fails at a different stage. The list lacks the code; source 2 has the code but
    // no position; source 4 lacks the code; source 5 has the code but no body; source 6 has no
    // route at all.
    server.Route("/s1/countries/Germany.php", HttpResponse::Text(200, "OK", "<html>no airfields</html>"));
    server.Route("/s2/airport/EDFE", HttpResponse::Text(200, "OK", "<html><body>EDFE</body></html>"));
    server.Route("/s4/info/landeinfo-ergebnis.php?eicao=EDFE", HttpResponse::Text(200, "OK", "<html>elsewhere</html>"));
    server.Route("/s5/airport/1edfe.htm", HttpResponse::Text(200, "OK", "<html>EDFE, no body</html>"));
    // Source 6: not found (404).
    CTranslator::SetLanguage(CTranslator::English);
    CAirfieldWebInfo info(nullptr, "EDFE");
    EXPECT_FALSE(LookUpAirfield(country, connection, info, nullptr));
    // Back to German only after the look-up, since the reasons are worded while it runs. The
    // message for the country without sources below is expected in German.
    CTranslator::SetLanguage(CTranslator::German);
    // The lines follow the order of the country's source list. Only the HTTP error adds the full
    // address of the page.
    EXPECT_EQ("127.0.0.1: the country's list does not name the airfield EDFE.\n"
              "127.0.0.1: the page gives no position for EDFE.\n"
              "127.0.0.1: the page does not mention the airfield EDFE.\n"
              "127.0.0.1: the page does not have the expected layout.\n"
              "127.0.0.1: 404 - Not Found (" +
                  wxString::FromUTF8(server.Url("/s6/icao/EDFE.html")) + ")",
              info.ErrorText);

    CAirfieldWebInfo none(nullptr, "EDFE");
    // An empty source list gives one message about the country in place of a line for each source.
    EXPECT_FALSE(LookUpAirfield(CCountry("XX", "Nowhere", "ED", ""), connection, none, nullptr));
    EXPECT_EQ(U("F\u00fcr Nowhere ist keine Quelle im Internet bekannt."), none.ErrorText);
    // Still the five requests of the first look-up, one for each source: the country without
    // sources caused none.
    EXPECT_TRUE(PageRequests() == 5u);
}

// A "</body>" inside a script or a comment does not end the page: the
// airfield after it is found.
TEST(AirfieldPages, ScriptsAndCommentsDoNotEndThePage)
{
    // Everything the reader needs stands behind the false end tag in each page below, so a page
    // cut off there would lose name and position and the read would fail.
    const std::string data =
        "<h3>Frankfurt Main EDDF</h3><table><tr><th>General Info</th></tr>"
        "<tr><td>Latitude</td><td>50.033333</td></tr><tr><td>Longitude</td><td>8.570556</td></tr></table>";
    // The first page also has a false start tag in a script of its head. The second uses
    // upper-case tags and a bare < inside the script, which must not be taken for a tag. The third
    // hides the end tag in a comment.
    const std::string pages[] = {
        "<html><head><script>var a = '<body>';</script></head><body><script type=\"text/javascript\">"
        "document.write(\"</body>\");</script>" +
            data + "</body></html>",
        "<html><BODY><SCRIPT>if (a < b) x = '</BODY>';</SCRIPT>" + data + "</BODY></html>",
        "<html><body><!-- old layout </body> --><p>" + data + "</body></html>",
    };
    for (const std::string& page : pages)
    {
        CAirfieldWebInfo info(nullptr, "EDDF");
        CString why;
        // The optional last argument receives the reason for a failure; here it only serves the
        // test's output.
        EXPECT_TRUE(ReadAirfieldPage(1, U(page.c_str()), info, &why)) << page << "\n" << why;
        EXPECT_NEAR(50.033333, info.Latitude, 1e-5) << page;
    }
    // A script that never ends takes the rest of the page with it.
    CString open = U("<body>EDDF<script>var x = 1; </body>");
    // Works on the string in place. With no closing tag, everything from <script> on goes,
    // including the real </body>, which leaves just the text before it.
    RemoveScriptsAndComments(open);
    EXPECT_EQ("<body>EDDF", open);
}
