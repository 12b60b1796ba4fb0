// The update task against a loopback server: a current version, a newer one
// downloaded (checked, unpacked into a fresh private folder and kept, never
// run), and descriptions that are refused.
#include "app/Update.h"
#include "bridge/KxZipper.h"
#include "core/internet/KxDigest.h"
#include "core/internet/KxInternet.h"
#include "core/base/KxProgress.h"
#include "core/text/Translator.h"
#include "platform/Seams.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {
// Stands in for the window that normally shows the task's progress. Display calls are dropped,
// questions are recorded and answered from a preset value, and IsRunning stays true, so a task
// given this class never sees a cancel.
class AnswerProgress : public IKxProgress
{
public:
    void SetText(const CString&) override {}
    void SetStatus(const CString&, int) override {}
    void SetRange(int, int, bool) override {}
    void SetPos(int) override {}
    bool IsRunning() override { return true; }
    int MessageBox(const CString& text, UINT, UINT) override
    {
        questions.push_back(text);
        return answer;
    }
    std::vector<CString> questions;
    // Yes by default, so a newer version goes straight on to the download; a test that wants the
    // offer declined sets IDNO before it runs the task.
    int answer = IDYES;
};

// The digest comes as five 32-bit words, each printed as eight digits: 40 characters plus the
// terminating zero fill the 41 bytes. The padding matters, since a word of 0x1a must give
// "0000001a" to keep the length.
std::string Sha1Hex(const std::string& bytes)
{
    SHA1 sha;
    sha.Input(bytes.data(), static_cast<unsigned>(bytes.size()));
    uint32_t d[5];
    sha.Result(d);
    char out[41];
    std::snprintf(out, sizeof out, "%08x%08x%08x%08x%08x", d[0], d[1], d[2], d[3], d[4]);
    return out;
}

// Builds the XML by plain joining with no escaping, so the arguments must not hold quotes,
// ampersands or angle brackets. Both entries get the same address, but only the setup entry
// carries a checksum; the tests pass an empty one where the download is to go through unchecked.
// For an archive, exec names the file inside it.
std::string Description(const std::string& version, const std::string& url, const std::string& sha1,
                        const std::string& exec = "setup.bin")
{
    return "<UpdateInfo><Version>" + version + "</Version><setup><file name=\"Setup\" url=\"" + url + "\" sha1=\"" +
           sha1 + "\"/><exec name=\"" + exec + "\"/></setup><usb><file name=\"USB\" url=\"" + url +
           "\"/><exec name=\"" + exec + "\"/></usb></UpdateInfo>";
}

// GoogleTest builds a new fixture for each test, so routes, folder and task data start afresh.
// Within one test they are shared, which is why the loops run the task on a copy of data: results
// of one case would otherwise show up in the next. The copies still point to the one connection.
struct UpdateFixture : ::testing::Test
{
    LoopbackHttpServer server;
    TempDir dir;
    // Must stay declared after server, because members are initialised in order of declaration and
    // this initialiser already asks the server for its address.
    CKxInternetConnection connection{nullptr, "Quillaven", wxString::FromUTF8(server.Url("/check")), false};
    AnswerProgress progress;
    CKxUpdate::CTaskData data;

    void SetUp() override
    {
        server.Route("/check", HttpResponse::Text(200, "OK", "ok"));
        data.server = wxString::FromUTF8(server.Url("/"));
        data.programVersion = "1.0.0.0";
        data.tempFolder = wxString::FromUTF8(dir.Path() + "/");
        data.connection = &connection;
        data.language = 1;
    }
    // Called again in the loops to put the next case's description at the same address.
    void Describe(const std::string& text)
    {
        server.Route("/UpdateInfoQuillaven.xml", HttpResponse::Text(200, "OK", text));
    }
    // The run folders ("update-XXXXXX") left in the temporary folder.
    std::vector<std::string> RunFolders() const
    {
        std::vector<std::string> names;
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test: "update-Ab12cd" counts, "my-update-1" does not.
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            if (entry.path().filename().string().rfind("update-", 0) == 0)
                names.push_back(entry.path().filename().string());
        return names;
    }
};

using Clock = std::chrono::steady_clock;
// Generous for a loaded machine, far below what a hang would take.
constexpr auto kPromptly = std::chrono::seconds(5);

// Cancel pressed from the window's thread while the task waits on the
// server; the server's handler presses it once the request is in.
class CancelProgress : public AnswerProgress
{
public:
    bool IsRunning() override { return running; }
    void Press()
    {
        // The time is stored before the atomic flag is cleared, so a thread that sees running as
        // false also sees the finished time stamp.
        pressedAt = Clock::now();
        running = false;
    }
    std::atomic<bool> running{true};
    Clock::time_point pressedAt{};
};

// Fifty seconds is ten times kPromptly, so a task that sat the stall out would clearly miss the
// limit.
HttpResponse Stalling()
{
    HttpResponse r = HttpResponse::Text(200, "OK", "never sent");
    r.stall = std::chrono::seconds(50);
    return r;
}

// Data keeps coming, so a limit on silence alone would not end the wait. A body of 400 bytes makes
// 200 blocks, about 100 seconds at half a second each.
HttpResponse Trickling(const std::string& body)
{
    HttpResponse r = HttpResponse::Text(200, "OK", body);
    r.blockSize = 2;
    r.pause = std::chrono::milliseconds(500);
    return r;
}
} // namespace

TEST_F(UpdateFixture, CurrentVersionIsReportedForAManualCheckOnly)
{
    Describe(Description("1.0", server.Url("/d/setup.bin"), ""));
    ASSERT_TRUE(CKxUpdate::UpdateTask(&progress, data));
    EXPECT_TRUE(data.current);
    EXPECT_TRUE(progress.questions.empty());
    // The first run set this flag in the same data, so it is cleared to show that the automatic
    // run leaves it alone.
    data.current = false;
    data.automatic = true;
    ASSERT_TRUE(CKxUpdate::UpdateTask(&progress, data));
    EXPECT_FALSE(data.current);
}

TEST_F(UpdateFixture, NewerVersionIsDownloadedCheckedAndKept)
{
    const std::string payload = "new version";
    server.Route("/d/setup.bin", HttpResponse::Text(200, "OK", payload));
    Describe(Description("1.0.1", server.Url("/d/setup.bin"), Sha1Hex(payload)));
    ASSERT_TRUE(CKxUpdate::UpdateTask(&progress, data)) << data.errorText;
    ASSERT_EQ(1u, progress.questions.size());
    EXPECT_NE(wxNOT_FOUND, progress.questions[0].Find("1.0.1"));
    ASSERT_TRUE(wxFileExists(data.downloadedFile));
    EXPECT_TRUE(data.downloadedFile.EndsWith("/setup.bin"));
    struct stat st;
    ASSERT_EQ(0, ::stat(data.downloadedFolder.fn_str(), &st));
    // The mask drops the file type bits that st_mode also holds and leaves the permissions.
    EXPECT_EQ(0700u, st.st_mode & 0777u); // a fresh private folder per run

    // Declined: nothing downloaded, the check still completes.
    AnswerProgress no;
    no.answer = IDNO;
    CKxUpdate::CTaskData again = data;
    // The copy still carries the path from the first run, which would make the check below fail
    // without any download.
    again.downloadedFile.clear();
    ASSERT_TRUE(CKxUpdate::UpdateTask(&no, again));
    EXPECT_TRUE(again.downloadedFile.empty());
}

TEST_F(UpdateFixture, ZipIsUnpackedIntoItsOwnFolder)
{
    const std::string inner = dir.File("setup.bin");
    // The temporary stream is closed at the end of this statement, so the content is on disk
    // before the zipper reads it.
    std::ofstream(inner) << "payload";
    const std::string zip = dir.File("pack.zip");
    {
        QuillavenBridge::CKxZipper zipper;
        ASSERT_TRUE(zipper.OpenZip(wxString::FromUTF8(zip).ToStdWstring()));
        ASSERT_TRUE(zipper.AddFileToZip(wxString::FromUTF8(inner).ToStdWstring()));
        ASSERT_TRUE(zipper.CloseZip());
    }
    std::ifstream in(zip, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    server.Route("/d/Pack.zip", HttpResponse::Text(200, "OK", bytes));
    Describe(Description("2.0", server.Url("/d/Pack.zip"), ""));
    // Two runs: the second does not collide with what the first unpacked.
    for (int run = 0; run < 2; ++run)
    {
        CKxUpdate::CTaskData d = data;
        ASSERT_TRUE(CKxUpdate::UpdateTask(&progress, d)) << d.errorText;
        // The name is appended without a separator, so downloadedFolder has to end in a slash.
        EXPECT_TRUE(wxFileExists(d.downloadedFolder + "setup.bin"));
    }
}

TEST_F(UpdateFixture, RefusedDescriptionsAndDownloads)
{
    struct Case
    {
        const char* what;
        std::string description;
        const char* error;
    };
    server.Route("/d/setup.bin", HttpResponse::Text(200, "OK", "bytes"));
    // Version 3 is newer than the running one, so no case can pass as merely up to date. The
    // checksum "00" can never equal a digest of 40 digits.
    const Case cases[] = {
        {"not a description", "<html>", "The update information is invalid."},
        {"a path as program name", Description("3", server.Url("/d/setup.bin"), "", "../evil"),
         "The update information is invalid."},
        {"an address without a file name", Description("3", server.Url("/d/"), ""),
         "The update information is invalid."},
        {"a wrong checksum", Description("3", server.Url("/d/setup.bin"), "00"),
         "The downloaded file is damaged (wrong checksum)."},
    };
    for (const Case& c : cases)
    {
        Describe(c.description);
        CKxUpdate::CTaskData d = data;
        EXPECT_FALSE(CKxUpdate::UpdateTask(&progress, d)) << c.what;
        EXPECT_EQ(c.error, d.errorText) << c.what;
        EXPECT_TRUE(d.downloadedFile.empty()) << c.what;
    }
}

TEST_F(UpdateFixture, CancelEndsTheTaskWhileTheServerStallsOrTrickles)
{
    struct Case
    {
        const char* what;
        const char* path; // where the server keeps us waiting
        HttpResponse answer;
    };
    const Case cases[] = {
        {"stalling description", "/UpdateInfoQuillaven.xml", Stalling()},
        {"trickling description", "/UpdateInfoQuillaven.xml", Trickling(std::string(400, 'x'))},
        {"stalling setup", "/d/setup.bin", Stalling()},
        {"trickling setup", "/d/setup.bin", Trickling(std::string(400, 'x'))},
    };
    for (const Case& c : cases)
    {
        Describe(Description("9.0", server.Url("/d/setup.bin"), ""));
        CancelProgress progress;
        const HttpResponse answer = c.answer;
        // Set after Describe on purpose: in the description cases this handler takes the place of
        // the answer just routed, while in the setup cases the description is served normally and
        // the wait begins at the download.
        server.Route(c.path, [&progress, answer](const HttpRequest&) {
            progress.Press();
            return answer;
        });
        CKxUpdate::CTaskData d = data;
        CKxUpdate::UpdateTask(&progress, d);
        const auto ended = Clock::now();
        // Without a press the time stamp would still be the clock's zero point, and the duration
        // below would mean nothing.
        ASSERT_NE(progress.pressedAt, Clock::time_point{}) << c.what;
        EXPECT_LT(ended - progress.pressedAt, kPromptly) << c.what;
        EXPECT_TRUE(d.downloadedFile.empty()) << c.what;
        EXPECT_TRUE(RunFolders().empty()) << c.what; // nothing of the run is left
    }
}

TEST_F(UpdateFixture, FailedDownloadsLeaveNoRunFolder)
{
    HttpResponse cutOff = HttpResponse::Text(200, "OK", "part of it");
    // The body has 10 bytes but 1000 are announced, so the connection ends with 990 still
    // expected.
    cutOff.declaredLength = 1000;
    server.Route("/d/cut.bin", cutOff);
    server.Route("/d/setup.bin", HttpResponse::Text(200, "OK", "bytes"));
    // Not an archive at all: refused by the unpacking.
    server.Route("/d/broken.zip", HttpResponse::Text(200, "OK", "PK\x03\x04 this is no archive"));
    struct Case
    {
        const char* what;
        std::string description;
        const char* error; // the beginning of the error text
    };
    const Case cases[] = {
        {"a wrong checksum", Description("3", server.Url("/d/setup.bin"), "00"), "The downloaded file is damaged"},
        {"a refused archive", Description("3", server.Url("/d/broken.zip"), ""), "The ZIP archive could not be"},
        {"a cut-off download", Description("3", server.Url("/d/cut.bin"), ""), "InternetReadFile: The connection"},
        {"a missing setup", Description("3", server.Url("/d/missing.bin"), ""), "404 - Not Found"},
    };
    // Some of these messages follow the translator's global language rather than data.language, so
    // it is switched to match the English beginnings above.
    CTranslator::SetLanguage(1);
    for (const Case& c : cases)
    {
        Describe(c.description);
        CKxUpdate::CTaskData d = data;
        EXPECT_FALSE(CKxUpdate::UpdateTask(&progress, d)) << c.what;
        EXPECT_TRUE(d.errorText.StartsWith(c.error)) << c.what << ": " << d.errorText;
        EXPECT_TRUE(RunFolders().empty()) << c.what;
    }
    // Put back for the tests that follow, one of which expects German text. The loop uses only
    // EXPECT, so a failed case still gets here.
    CTranslator::SetLanguage(0);
}

TEST_F(UpdateFixture, AutomaticCheckEndsAtTheTimeLimitWhenTheServerStalls)
{
    // Nobody cancels in this test, so the limit has to end the wait. The bound below comes to 2 +
    // 5 = 7 seconds, well under the 50 of the stall.
    connection.SetTimeLimits(std::chrono::seconds(2), std::chrono::seconds(2));
    server.Route("/UpdateInfoQuillaven.xml", Stalling());
    data.automatic = true;
    const auto started = Clock::now();
    EXPECT_FALSE(CKxUpdate::UpdateTask(&progress, data));
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(2) + kPromptly);
    EXPECT_NE(wxNOT_FOUND, data.errorText.Find("2 Sekunden")) << data.errorText;
    EXPECT_TRUE(progress.questions.empty());
}

TEST_F(UpdateFixture, TheQuestionOffersTheDownloadNotAnInstallation)
{
    server.Route("/d/setup.bin", HttpResponse::Text(200, "OK", "x"));
    Describe(Description("5.0", server.Url("/d/setup.bin"), ""));
    for (int language : {0, 1})
    {
        AnswerProgress no;
        no.answer = IDNO;
        CKxUpdate::CTaskData d = data;
        d.language = language;
        ASSERT_TRUE(CKxUpdate::UpdateTask(&no, d));
        ASSERT_EQ(1u, no.questions.size());
        // Lower case lets one search find the word at the start of a sentence too, and "install"
        // also covers German forms such as "Installation" and "installieren".
        const CString question = no.questions[0].Lower();
        EXPECT_EQ(wxNOT_FOUND, question.Find("install")) << question;
        EXPECT_NE(wxNOT_FOUND, question.Find(language ? "download" : "herunterladen")) << question;
    }
}
