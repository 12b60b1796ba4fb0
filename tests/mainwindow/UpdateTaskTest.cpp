// The update task against a loopback server: a current version, a newer one
// downloaded (checked, unpacked into a fresh private folder and kept, never
// run), and descriptions that are refused.
#include "app/Update.h"
#include "bridge/KxZipper.h"
#include "core/KxDigest.h"
#include "core/KxInternet.h"
#include "core/KxProgress.h"
#include "platform/Seams.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <fstream>
#include <sys/stat.h>

namespace
{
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
    int answer = IDYES;
};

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

std::string Description(const std::string& version, const std::string& url, const std::string& sha1,
                        const std::string& exec = "setup.bin")
{
    return "<UpdateInfo><Version>" + version + "</Version><setup><file name=\"Setup\" url=\"" + url + "\" sha1=\"" +
           sha1 + "\"/><exec name=\"" + exec + "\"/></setup><usb><file name=\"USB\" url=\"" + url +
           "\"/><exec name=\"" + exec + "\"/></usb></UpdateInfo>";
}

struct UpdateFixture : ::testing::Test
{
    LoopbackHttpServer server;
    TempDir dir;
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
    void Describe(const std::string& text) { server.Route("/UpdateInfoQuillaven.xml", HttpResponse::Text(200, "OK", text)); }
};
} // namespace

TEST_F(UpdateFixture, CurrentVersionIsReportedForAManualCheckOnly)
{
    Describe(Description("1.0", server.Url("/d/setup.bin"), ""));
    ASSERT_TRUE(CKxUpdate::UpdateTask(&progress, data));
    EXPECT_TRUE(data.current);
    EXPECT_TRUE(progress.questions.empty());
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
    EXPECT_EQ(0700u, st.st_mode & 0777u);   // a fresh private folder per run

    // Declined: nothing downloaded, the check still completes.
    AnswerProgress no;
    no.answer = IDNO;
    CKxUpdate::CTaskData again = data;
    again.downloadedFile.clear();
    ASSERT_TRUE(CKxUpdate::UpdateTask(&no, again));
    EXPECT_TRUE(again.downloadedFile.empty());
}

TEST_F(UpdateFixture, ZipIsUnpackedIntoItsOwnFolder)
{
    const std::string inner = dir.File("setup.bin");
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
    const Case cases[] = {
        {"not a description", "<html>", "The update information is invalid."},
        {"a path as program name", Description("3", server.Url("/d/setup.bin"), "", "../evil"), "The update information is invalid."},
        {"an address without a file name", Description("3", server.Url("/d/"), ""), "The update information is invalid."},
        {"a wrong checksum", Description("3", server.Url("/d/setup.bin"), "00"), "The downloaded file is damaged (wrong checksum)."},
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
