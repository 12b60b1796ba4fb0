// The GPS tracking service client against an HTTP server on 127.0.0.1 and a
// secret store of the test's own.
#include "ExchangeFixture.h"

#include "core/config/KxConfig.h"
#include "core/internet/KxDigest.h"
#include "core/internet/KxInternet.h"
#include "core/secrets/KxSecretStore.h"
#include "exchange/GpsTracking.h"
#include "support/LoopbackHttpServer.h"

#include <atomic>
#include <chrono>

namespace {
// Keeps secrets in a map in memory, so the settings test can count the entries left behind as well
// as look them up.
class FakeSecretStore : public IKxSecretStore
{
public:
    bool IsAvailable() override { return available; }
    bool Store(const wxString& name, const wxString& secret) override
    {
        // Storing again under the same name replaces the secret, so the size of the map counts
        // names and not calls.
        secrets[name] = secret;
        return available;
    }
    bool Lookup(const wxString& name, wxString& secret) override
    {
        auto it = secrets.find(name);
        // A name that was not stored leaves the caller's string untouched; only the return value
        // tells that nothing was found.
        if (it == secrets.end())
            return false;
        secret = it->second;
        return true;
    }
    bool Remove(const wxString& name) override
    {
        // Erasing a name that is absent does nothing, so removing twice also reports success.
        secrets.erase(name);
        return true;
    }
    bool available = true;
    std::map<wxString, wxString> secrets;
};

// One complete flight as a log item. The tests put it into a section themselves, and one of them
// replaces the pilot's name by searching for it here, so that text has to stay in step.
const char* const kFlight =
    "<item id=\"1\" date=\"2024-05-01\" takeoff=\"10:00\" landing=\"11:00\"><aircraft>D-EABC</aircraft>"
    "<type>C172</type><pic>Anna Pilot</pic><from name=\"Frankfurt\"/><to name=\"Muenchen\"/>"
    "<flighttime>60</flighttime><landings>1</landings></item>";

std::string DataFile(const std::string& body, const std::string& version = "2.0",
                     const std::string& declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
{
    // The fixed mod time, 2024-05-02 12:00 UTC, is what the client later stores as its last
    // synchronisation, so a change here changes the expected number in the first test.
    return declaration + "<quillaven version=\"" + version +
           "\" creator=\"GPS Sledilnik\" uuid=\"sled-1\" mod=\"2024-05-02T12:00:00Z\">" + body + "</quillaven>";
}

std::string Reply(const std::string& transfer, const std::string& version = "1.0")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sledilnik version=\"" + version + "\">" + transfer +
           "</sledilnik>";
}
} // namespace

class GpsTrackingFixture : public ExchangeFixture
{
protected:
    // The path the client requests for user "Anna P&x" and "password".
    static std::string RequestPath(const std::string& lastModified)
    {
        // The path has to equal the client's request character by character: the blank in the user
        // name becomes %20 and the ampersand %26, which would otherwise start a new parameter. The
        // p value is what PasswordLoginHash gives for "password".
        return "/quillaven.php?u=Anna%20P%26x&p=*2470C0C06DEE42FD1618BB99005ADCA2EC9D1E19&last_modified=" +
               lastModified;
    }

    // Runs the client once against the given server and leaves the texts in run. The connection
    // lives only until this returns, so callers may read the results afterwards but must not start
    // run again themselves.
    bool RunService(LoopbackHttpServer& server, int mode = 0, long aircraftId = -1, int servicePort = 0,
                    IKxProgress* progress = nullptr)
    {
        CKxInternetConnection connection(nullptr, "Quillaven", wxString::FromUTF8(server.Url("/check")), false);
        // A fresh object keeps the texts of an earlier run out of the next one, as several tests
        // run the service more than once. The options are not reset here.
        run = CGpsTrackingRun();
        run.Document = doc.get();
        run.Connection = &connection;
        run.Options = &options;
        // Port 0 stands for the server's own port. Another port separates the service from the
        // check address, so that the check can succeed while the service itself cannot be reached.
        run.Domain =
            wxString::FromUTF8("http://127.0.0.1:" + std::to_string(servicePort ? servicePort : server.Port()));
        run.User = "Anna P&x";
        run.Password = "password";
        run.ImportMode = mode;
        run.AircraftId = aircraftId;
        run.Progress = progress;
        return run.Run();
    }

    // The check address, and a first request whose answer sends the client
    // on to the data file "/data.xml".
    static void RouteFirstRequest(LoopbackHttpServer& server)
    {
        server.Route("/check", HttpResponse::Text(200, "OK", "ok"));
        // A last_modified of 0 is what a logbook without a stored synchronisation asks with. The
        // text of the transfer element is the address the client fetches next.
        server.Route(RequestPath("0"), HttpResponse::Text(200, "OK",
                                                          Reply("<transfer error=\"0\" format=\"xml\">" +
                                                                server.Url("/data.xml") + "</transfer>")));
    }

    CGpsTrackingRun run;
    CImportOptions options;
};

TEST_F(GpsTrackingFixture, FetchesTheFlightsAndAsksFromTheLastSynchronisationOn)
{
    LoopbackHttpServer server;
    RouteFirstRequest(server);
    // UTF-8 without a declaration, a name outside Latin-1.
    std::string flight = kFlight;
    // The 10 is the length of "Anna Pilot". The bytes are UTF-8: C5 8C for Ō and E2 82 AC for €. A
    // hex escape takes in all hex digits that follow it, so a letter from a to f directly after
    // one would need a split literal.
    flight.replace(flight.find("Anna Pilot"), 10, "\xC5\x8Ctake \xE2\x82\xAC");
    server.Route("/data.xml", HttpResponse::Text(200, "OK", DataFile("<log>" + flight + "</log>", "2.0", "")));
    ASSERT_TRUE(RunService(server)) << run.ErrorText << run.InfoText;
    EXPECT_EQ(1, options.Counts[KindLog].New);
    EXPECT_EQ(1, Count(wxString(L"SELECT COUNT(*) FROM Person WHERE Name='Ōtake €'")));
    // Reading the settings again from the database shows that the time was stored and not merely
    // held in memory.
    doc->GetSettings()->Load(Connection());
    // The mod time of DataFile in Unix seconds: 1714608000 for midnight of 2024-05-02 plus 43200
    // for twelve hours.
    EXPECT_EQ(1714651200, doc->GetSettings()->GetLastSync().GetAsUnixSeconds());

    // The next request names the time of the data file.
    server.Route(RequestPath("1714651200"), HttpResponse::Text(200, "OK", Reply("<transfer error=\"5\"/>")));
    // Error 5 is served only under the path with the new time, so its text proves that the client
    // asked from there. A request with 0 would still find the first route and its flight.
    EXPECT_FALSE(RunService(server));
    EXPECT_EQ("User does not exist.", run.ErrorText);
}

TEST_F(GpsTrackingFixture, CancelEndsTheDownloadOfAStalledDataFileAtOnce)
{
    LoopbackHttpServer server;
    RouteFirstRequest(server);
    // Written by the server's handler and read by the client's progress, which may run on
    // different threads.
    std::atomic<bool> asked{false};
    server.Route("/data.xml", [&asked](const HttpRequest&) {
        asked = true;
        HttpResponse r = HttpResponse::Text(200, "OK", DataFile("<log>" + std::string(kFlight) + "</log>"));
        // The stall is far longer than the 10 seconds allowed below, so the test passes only if
        // the cancel interrupts the wait for data.
        r.stall = std::chrono::seconds(50);
        return r;
    });
    // The pilot cancels once the data file has been asked for.
    class CancelOnData : public IKxProgress
    {
    public:
        explicit CancelOnData(const std::atomic<bool>& asked) : m_asked(asked) {}
        void SetText(const CString&) override {}
        void SetStatus(const CString&, int) override {}
        void SetPos(int) override {}
        void SetRange(int, int, bool) override {}
        // True until the data file is requested, so the check and the first request go through and
        // the cancel falls into the download.
        bool IsRunning() override { return !m_asked; }
        int MessageBox(const CString&, UINT, UINT) override { return IDCANCEL; }

    private:
        const std::atomic<bool>& m_asked;
    } progress(asked);
    // The logbook may already hold flights from the fixture, so the count is compared with the one
    // before and not with zero.
    const long flights = Count("SELECT COUNT(*) FROM Log");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(RunService(server, 0, -1, 0, &progress));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    // Rules out a run that failed earlier, which would also be quick and import nothing.
    EXPECT_TRUE(asked);
    // A cancel is no failure to report, and nothing was imported.
    EXPECT_TRUE(run.ErrorText.empty()) << run.ErrorText;
    EXPECT_EQ(flights, Count("SELECT COUNT(*) FROM Log"));
}

TEST_F(GpsTrackingFixture, RepliesThatEndWithoutImport)
{
    // Prepares the aircraft for the last run of this test, whose request carries the Imei; the
    // blank in it is there to be encoded.
    Exec(wxString::Format("UPDATE Aircraft SET HasLog=1,Imei='35 12' WHERE Id=%ld", sep));
    // The row was changed by SQL, so aircraft data already loaded is dropped to have the new
    // values read.
    doc->GetAircraftData()->FreeAll();
    struct Case
    {
        const char* what;
        int requestStatus;
        std::string reply;
        int dataStatus;
        std::string data;
        const char* error; // part of the error text; "" none
        const char* info;
    };
    // The port is known only once a server exists, and each case starts its own, so the address is
    // a placeholder that the loop fills in.
    const std::string ok = "<transfer error=\"0\" format=\"xml\">%DATA%</transfer>";
    const Case cases[] = {
        {"error 1", 200, Reply("<transfer error=\"1\"/>"), 200, "", "Authentication data missing.", ""},
        {"error 2", 200, Reply("<transfer error=\"2\"/>"), 200, "", "The password is not correct.", ""},
        {"error 3", 200, Reply("<transfer error=\"3\"/>"), 200, "", "IMEI missing.", ""},
        {"error 4", 200, Reply("<transfer error=\"4\"/>"), 200, "", "The IMEI does not exist.", ""},
        {"error 7", 200, Reply("<transfer error=\"7\"/>"), 200, "", "Unknown error: 7", ""},
        {"version 1.1", 200, Reply(ok, "1.1"), 200, "", "does not answer correctly", ""},
        {"error -1", 200, Reply("<transfer error=\"-1\"/>"), 200, "", "does not answer correctly", ""},
        {"error x", 200, Reply("<transfer error=\"x\"/>"), 200, "", "does not answer correctly", ""},
        {"no format", 200, Reply("<transfer error=\"0\">x</transfer>"), 200, "", "does not answer correctly", ""},
        {"malformed", 200, "<sledilnik version=\"1.0\"><transfer", 200, "", "does not answer correctly", ""},
        {"no url", 200, Reply("<transfer error=\"0\" format=\"xml\"></transfer>"), 200, "", "is invalid", ""},
        {"404 on the request", 404, "", 200, "", "404", ""},
        {"500 on the request", 500, "", 200, "", "500", ""},
        {"404 on the data", 200, Reply(ok), 404, "", "could not be downloaded", ""},
        {"500 on the data", 200, Reply(ok), 500, "", "could not be downloaded", ""},
        {"data of version 1.0", 200, Reply(ok), 200, DataFile(kFlight, "1.0"), "version of the XML file", ""},
        {"only aircraft-log items in mode 0", 200, Reply(ok), 200,
         DataFile("<aircraftlog><item id=\"1\" date=\"2024-05-01\"/></aircraftlog>"), "", "The are no new flights."},
        {"an import that stops", 200, Reply(ok), 200,
         DataFile(std::string("<log>") + kFlight + "<item date=\"2024-05-02\"/></log>"), "Tail number is missing.", ""},
    };
    for (const Case& c : cases)
    {
        // With a new server per case, no route of an earlier case can answer a later one.
        LoopbackHttpServer server;
        server.Route("/check", HttpResponse::Text(200, "OK", "ok"));
        std::string reply = c.reply;
        if (reply.find("%DATA%") != std::string::npos)
            reply.replace(reply.find("%DATA%"), 6, server.Url("/data.xml"));
        // The path with 0 fits all cases only because none of them stores a synchronisation time,
        // which the last check in the loop confirms.
        server.Route(RequestPath("0"), HttpResponse::Text(c.requestStatus, "Status", reply));
        server.Route("/data.xml", HttpResponse::Text(c.dataStatus, "Status", c.data));
        EXPECT_FALSE(RunService(server)) << c.what;
        // An empty expected text is found at position 0, so this check passes whatever the error
        // is; the case without an error therefore needs the separate check for emptiness below.
        EXPECT_NE(wxNOT_FOUND, run.ErrorText.Find(c.error)) << c.what << ": " << run.ErrorText;
        EXPECT_EQ(wxString(c.info), run.InfoText) << c.what;
        if (!*c.error)
        {
            EXPECT_TRUE(run.ErrorText.empty()) << c.what;
        }
        // A time stored after a failed or empty run would make the next request skip flights that
        // were never imported. This includes the import that stops at its second item after a
        // complete first one.
        EXPECT_EQ("<null>", Value("SELECT LastSync FROM Settings")) << c.what;
    }

    // A service that refuses the connection: the client's text.
    LoopbackHttpServer closed(false);
    // Answers only the check address, so the failure comes from the refused service port and not
    // from the check.
    LoopbackHttpServer checked;
    checked.Route("/check", HttpResponse::Text(200, "OK", "ok"));
    EXPECT_FALSE(RunService(checked, 0, -1, closed.Port()));
    EXPECT_FALSE(run.ErrorText.empty());

    // The aircraft log of one aircraft: its Imei percent-encoded.
    LoopbackHttpServer server;
    server.Route("/check", HttpResponse::Text(200, "OK", "ok"));
    // Mode 1 asks a different page and adds the imei: "35 12" becomes 35%2012, that is 35, %20 and
    // 12.
    server.Route(
        "/rostavel.php?u=Anna%20P%26x&p=*2470C0C06DEE42FD1618BB99005ADCA2EC9D1E19&imei=35%2012&"
        "last_modified=0",
        HttpResponse::Text(200, "OK",
                           Reply("<transfer error=\"0\" format=\"xml\">" + server.Url("/log.xml") + "</transfer>")));
    server.Route("/log.xml", HttpResponse::Text(200, "OK", DataFile(std::string("<log>") + kFlight + "</log>")));
    // The data file holds a flight but no aircraft-log item, so mode 1 finds nothing new, the
    // counterpart of the mode 0 case in the table.
    EXPECT_FALSE(RunService(server, 1, sep));
    EXPECT_EQ("The are no new flights.", run.InfoText);
}

TEST(GpsTrackingSettings, DomainPasswordHashAndSecretStore)
{
    // A bare host gets https, while an explicit http is kept. Outer blanks are trimmed and the
    // scheme is put in lower case, but the host keeps its spelling. A path, query, user, other
    // scheme, inner blank, or an empty or non-numeric port is refused.
    const struct
    {
        const char* domain;
        const char* base; // "" refused
    } domains[] = {
        {"tracking.example.org", "https://tracking.example.org"},
        {"tracking.example.org:8443", "https://tracking.example.org:8443"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {" HTTPS://Host.example ", "https://Host.example"},
        {"", ""},
        {"host/path", ""},
        {"host?x=1", ""},
        {"user@host", ""},
        {"ftp://host", ""},
        {"host:", ""},
        {"host:80x", ""},
        {"two words", ""},
    };
    for (const auto& d : domains)
    {
        CString base;
        EXPECT_EQ(*d.base != 0, QvTrackingBaseUrl(d.domain, base)) << d.domain;
        // For a refused address only the return value counts; what base then holds is not checked.
        if (*d.base)
        {
            EXPECT_EQ(wxString(d.base), base) << d.domain;
        }
    }
    EXPECT_EQ("*2470C0C06DEE42FD1618BB99005ADCA2EC9D1E19", PasswordLoginHash("password"));
    // With a letter outside ASCII the hash depends on the encoding of the password's bytes, so
    // this value pins that encoding down.
    EXPECT_EQ("*EBF8DA0EDB5762BBBAB5D2F412298746827774B9", PasswordLoginHash(wxString(L"Müller1")));

    TempDir dir;
    const CString file = wxString::FromUTF8(dir.File("Quillaven.config"));
    FakeSecretStore store;
    CKxConfig config;
    config.Init(CKxConfig::ModeFile, 0, false, file);
    // An old scrambled password is moved into the secret store once.
    config.SetString("GPS Tracking System", "Password", ScrambleText("geheim", PasswordKey));
    CGpsTrackingSettings settings;
    settings.Load(config, store, 0);
    EXPECT_EQ("geheim", settings.Password);
    // Loading alone has already emptied the entry in the configuration, without a call of Save.
    EXPECT_EQ("", config.GetString("GPS Tracking System", "Password", ""));
    EXPECT_EQ(1u, store.secrets.size());

    settings.User = "anna";
    settings.Password = "neu";
    settings.Save(config, store, 0);
    EXPECT_EQ("anna", config.GetString("GPS Tracking System", "User", ""));
    EXPECT_EQ("", config.GetString("GPS Tracking System", "Password", ""));
    // A new object has no password of its own, so "neu" can only come from what Save left behind.
    CGpsTrackingSettings again;
    again.Load(config, store, 0);
    EXPECT_EQ("neu", again.Password);
    // "Credentials" off forgets both.
    again.Credentials = false;
    again.Save(config, store, 0);
    CGpsTrackingSettings third;
    third.Load(config, store, 0);
    // The switch itself is stored too: a later Load finds it off, with user and password empty and
    // the secret gone from the store.
    EXPECT_FALSE(third.Credentials);
    EXPECT_EQ("", third.User);
    EXPECT_EQ("", third.Password);
    EXPECT_TRUE(store.secrets.empty());
}
