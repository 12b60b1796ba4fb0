/*
 * Runs downloads, the connection check, the proxy settings and the time and size limits against an
 * HTTP server on the loopback address. Each test first registers its routes on the server, then
 * lets a connection or a single file object ask for them, and compares the result, the error text,
 * the target folder and the requests the server noted. Progress objects carry Cancel into a
 * running request through IsRunning and take the retry question in place of a message box. The
 * program language and the credentials handler outlive a test, so a test that sets one puts it
 * back at its end.
 */
#include "core/internet/KxInternet.h"
#include "core/config/KxConfig.h"
#include "core/text/Translator.h"
#include "core/base/KxProgress.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
// A progress window stand-in: records positions and questions, and can
// cancel the task after a number of positions.
class TestProgress : public IKxProgress
{
public:
    void SetText(const CString&) override {}
    void SetStatus(const CString&, int) override {}
    void SetRange(int, int, bool) override {}
    // The position is recorded before the count is checked, so the one that cancels is kept too:
    // with cancelAfter 1 the first call stores one entry and clears running, and the next
    // IsRunning gives false.
    void SetPos(int percent) override
    {
        positions.push_back(percent);
        if (cancelAfter > 0 && int(positions.size()) >= cancelAfter)
            running = false;
    }
    bool IsRunning() override { return running; }
    // Returns the preset answer at once, so a test never waits for a user; the count of questions
    // shows afterwards whether one was asked.
    int MessageBox(const CString& text, UINT style, UINT) override
    {
        questions.push_back(text);
        styles.push_back(style);
        return answer;
    }

    std::vector<int> positions;
    std::vector<wxString> questions;
    std::vector<UINT> styles;
    bool running = true;
    // 0 means the number of positions never cancels.
    int cancelAfter = 0;
    // Cancel by default, so a question a test did not expect leads to no second attempt.
    int answer = IDCANCEL;
};

// Opened as binary so that bytes compare as they are on disk. A file that cannot be opened reads
// as an empty string, which then fails the comparison with the expected content.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Directory iteration has no fixed order, so the names are sorted before they are compared with a
// list. Subfolders are listed but not entered.
std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The letters a to z over and over, so Bytes(28) ends in "zab". Content that depends on the
// position shows a lost or swapped block that a single repeated letter would hide, and plain ASCII
// decodes to one character per byte.
std::string Bytes(size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = char('a' + i % 26);
    return s;
}

// GoogleTest builds a new fixture for each test, so routes and noted requests start out empty and
// a test can count requests from zero.
class InternetTest : public ::testing::Test
{
protected:
    // Environment names are case-sensitive here, hence both spellings. The variables are removed
    // for the whole process and are not put back.
    void SetUp() override
    {
        // Requests go to the test's own server only, never through a proxy.
        for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(v);
    }
    wxString Url(const std::string& path) const { return wxString::FromUTF8(server.Url(path).c_str()); }

    LoopbackHttpServer server;
};
} // namespace

TEST_F(InternetTest, TextDownloadSendsUncachedGetAndDecodesAnsi)
{
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows: "\xDFe" would be read as one escape. Byte 80 is the euro sign in Windows-1252 but a
    // control character in Latin-1, so the check below tells the two apart.
    server.Route("/text", HttpResponse::Text(200, "OK",
                                             "Gr\xFC\xDF"
                                             "e \x80 " +
                                                 Bytes(300)));
    CKxInternetConnection connection(nullptr, "Quillaven", Url("/check"), true);
    TestProgress progress;
    CString text = "old";
    ASSERT_TRUE(connection.DownloadText(Url("/text"), text, &progress));
    EXPECT_EQ(text, wxString(L"Gr\u00fc\u00dfe \u20ac ") + wxString(Bytes(300)));
    // Must stop the test when it fails: an empty list would pass as sorted, and back() on it is
    // undefined.
    ASSERT_FALSE(progress.positions.empty());
    EXPECT_TRUE(std::is_sorted(progress.positions.begin(), progress.positions.end()));
    EXPECT_EQ(progress.positions.back(), 100);

    const auto requests = server.Requests();
    // Exactly one request: the download did not ask the check address first.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    // Downloads send this fixed name, while the connection check sends the name given to the
    // constructor, as the test of Connect expects.
    EXPECT_EQ(requests[0].Header("user-agent"), "Internet");
    EXPECT_EQ(requests[0].Header("pragma"), "no-cache");
    EXPECT_EQ(requests[0].Header("cache-control"), "no-cache");
}

TEST_F(InternetTest, AnswerWithoutLengthStillDownloadsWithProgress)
{
    for (auto framing : {HttpResponse::Framing::Close, HttpResponse::Framing::Chunked})
    {
        HttpResponse r = HttpResponse::Text(200, "OK", Bytes(5000));
        r.framing = framing;
        // 5000 bytes make seven blocks of 700 and a last one of 100.
        r.blockSize = 700;
        server.Route("/nolength", r);
        TestProgress progress;
        CKxInternetFile file(Url("/nolength"), &progress, 0);
        ASSERT_TRUE(file.Download(nullptr, KX_HTTP_GET)) << file.GetErrorText();
        EXPECT_EQ(file.GetText(), wxString(Bytes(5000)));
        // Without a total there is no share to work out, so the only position is the closing 100.
        EXPECT_EQ(progress.positions, std::vector<int>{100});
    }
}

TEST_F(InternetTest, FailedRequestsGiveStepOrStatusAndLeaveTextUntouched)
{
    server.Route("/secret", HttpResponse::Text(401, "Unauthorized", "no"));
    HttpResponse broken = HttpResponse::Text(200, "OK", Bytes(100));
    broken.declaredLength = 1000; // the connection closes early
    server.Route("/broken", broken);
    // Built with false, the server has an address but does not listen until Listen is called, so
    // connecting to it fails.
    LoopbackHttpServer refusing(false);

    // The reasons in plain words of the program language, never the
    // library's English text.
    struct Case
    {
        wxString url;
        wxString expected; // whole text, or its beginning when it ends in '*'
    } cases[] = {
        {Url("/missing"), "404 - Not Found (" + Url("/missing") + ")"},
        {Url("/secret"), "401 - Unauthorized (" + Url("/secret") + ")"},
        {Url("/broken"),
         wxString(
             L"InternetReadFile: Die Verbindung zu 127.0.0.1 brach ab, bevor die Antwort vollst\u00e4ndig war. *")},
        {wxString::FromUTF8(refusing.Url("/x").c_str()),
         "HttpSendRequest: Der Server 127.0.0.1 ist nicht erreichbar. *"},
        {"ftp://127.0.0.1/file",
         "InternetCrackUrl: Die Adresse ist keine Webadresse, die das Programm verwenden darf *"},
        {"no address", "InternetCrackUrl: *"},
    };
    // A connection of its own for each case, so that no error text can be left over from the case
    // before.
    for (const auto& c : cases)
    {
        CKxInternetConnection connection(nullptr, "Quillaven", Url("/check"), true);
        CString text = "untouched";
        EXPECT_FALSE(connection.DownloadText(c.url, text, nullptr)) << c.url;
        EXPECT_EQ(text, "untouched");
        const wxString& error = connection.GetErrorText();
        // The star stands for a part that may vary: from "InternetCrackUrl: *" only
        // "InternetCrackUrl: " is compared as the beginning. Such texts must also end in a closing
        // bracket and a line break, while the status texts are compared whole and have no line
        // break.
        if (c.expected.EndsWith("*"))
        {
            EXPECT_TRUE(error.StartsWith(c.expected.BeforeLast('*'))) << error;
            EXPECT_TRUE(error.EndsWith(")\n")) << error;
        }
        else
            EXPECT_EQ(error, c.expected);
    }
}

TEST_F(InternetTest, FileDownloadReplacesTargetOnlyWhenComplete)
{
    TempDir dir;
    const std::string target = dir.File("setup.tar.gz");
    // The temporary stream is closed at the end of this statement, so the old content is on disk
    // before the first download starts.
    std::ofstream(target) << "old version";

    server.Route("/setup", HttpResponse::Text(200, "OK", Bytes(10000)));
    HttpResponse broken = HttpResponse::Text(200, "OK", Bytes(3000));
    // The header promises 10000 bytes and 3000 follow, so the failure comes after part of the file
    // has already arrived.
    broken.declaredLength = 10000;
    server.Route("/broken", broken);

    CKxInternetConnection connection(nullptr, "Quillaven", Url("/check"), true);
    // Failures keep the old file and leave no partial file behind.
    EXPECT_FALSE(connection.DownloadFile(Url("/broken"), target, nullptr));
    EXPECT_FALSE(connection.DownloadFile(Url("/missing"), target, nullptr));
    EXPECT_EQ(ReadFile(target), "old version");
    // Listing the whole folder also finds a partial file under some other name, which looking at
    // the target alone would miss.
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"setup.tar.gz"});

    TestProgress progress;
    ASSERT_TRUE(connection.DownloadFile(Url("/setup"), target, &progress)) << connection.GetErrorText();
    EXPECT_EQ(ReadFile(target), Bytes(10000));
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"setup.tar.gz"});
    EXPECT_EQ(progress.positions.back(), 100);
}

TEST_F(InternetTest, CancelStopsAndLeavesNothing)
{
    // 200 blocks with a pause of 20 ms take about four seconds, so a cancel at the first position
    // falls well inside the transfer.
    HttpResponse slow = HttpResponse::Text(200, "OK", Bytes(64 * 200));
    slow.blockSize = 64;
    slow.pause = std::chrono::milliseconds(20);
    server.Route("/slow", slow);
    TempDir dir;

    // Cancelled after the first block has arrived.
    TestProgress progress;
    progress.cancelAfter = 1;
    CKxInternetFile file(Url("/slow"), wxString(dir.File("driver.zip")), &progress, 0);
    EXPECT_FALSE(file.Download(nullptr, KX_HTTP_GET));
    // A cancel returns false like a failure, and the empty error text is what tells the two apart.
    EXPECT_TRUE(file.GetErrorText().empty());
    // No position is reported after the one that cancelled.
    EXPECT_EQ(progress.positions.size(), 1u);
    EXPECT_TRUE(FolderEntries(dir.Path()).empty());

    TestProgress textProgress;
    // The same with the answer kept in memory: the part received so far must not be handed out as
    // the text.
    textProgress.cancelAfter = 1;
    CKxInternetFile partial(Url("/slow"), &textProgress, 0);
    EXPECT_FALSE(partial.Download(nullptr, KX_HTTP_GET));
    EXPECT_TRUE(partial.GetText().empty());

    // Cancelled before anything arrived.
    TestProgress cancelled;
    // IsRunning gives false from the very first call, so the download ends without any position
    // having been counted.
    cancelled.running = false;
    CKxInternetFile text(Url("/slow"), &cancelled, 0);
    EXPECT_FALSE(text.Download(nullptr, KX_HTTP_GET));
    EXPECT_TRUE(text.GetText().empty());
    EXPECT_TRUE(text.GetErrorText().empty());
}

TEST_F(InternetTest, UnwritableTargetFailsBeforeAnythingIsSent)
{
    TempDir dir;
    // The parent folders do not exist, so no file can be created at this path.
    const wxString target = wxString(dir.File("missing/folder/file.zip"));
    server.Route("/setup", HttpResponse::Text(200, "OK", "data"));
    CKxInternetConnection connection(nullptr, "Quillaven", Url("/check"), true);
    EXPECT_FALSE(connection.DownloadFile(Url("/setup"), target, nullptr));
    EXPECT_TRUE(
        connection.GetErrorText().StartsWith("Es trat ein Fehler beim Schreiben der Datei '" + target + "' auf ("))
        << connection.GetErrorText();
    // No request was noted, which shows that the target is tried before the server is asked.
    EXPECT_TRUE(server.Requests().empty());

    // The same message in the program language of the moment.
    CTranslator::SetLanguage(1);
    EXPECT_FALSE(connection.DownloadFile(Url("/setup"), target, nullptr));
    // The language is back at 0 before the text is looked at. The English message below therefore
    // has to be built during the download, not when it is read.
    CTranslator::SetLanguage(0);
    EXPECT_TRUE(connection.GetErrorText().StartsWith("An error occurred while writing the file '" + target + "' ("))
        << connection.GetErrorText();
}

TEST_F(InternetTest, RedirectIsFollowed)
{
    HttpResponse moved = HttpResponse::Text(302, "Found", "moved");
    // The location is a path only and has to be completed with the address of the first request.
    // The body "moved" of the redirect must not end up in the text.
    moved.headers.push_back({"Location", "/final"});
    server.Route("/old", moved);
    server.Route("/final", HttpResponse::Text(200, "OK", "final text"));
    CKxInternetConnection connection(nullptr, "Quillaven", Url("/check"), true);
    CString text;
    ASSERT_TRUE(connection.DownloadText(Url("/old"), text, nullptr)) << connection.GetErrorText();
    EXPECT_EQ(text, "final text");
}

TEST_F(InternetTest, RemoteFileSizeIsTheContentLength)
{
    server.Route("/sized", HttpResponse::Text(200, "OK", Bytes(1234)));
    HttpResponse unsized = HttpResponse::Text(200, "OK", "abc");
    // The end of this answer is marked by closing the connection, so it carries no length. The
    // size query then fails although the status is 200.
    unsized.framing = HttpResponse::Framing::Close;
    server.Route("/unsized", unsized);
    CKxInternetConnection connection(nullptr, "Quillaven", Url("/check"), true);
    int size = 0;
    ASSERT_TRUE(connection.GetRemoteFileSize(Url("/sized"), &size)) << connection.GetErrorText();
    EXPECT_EQ(size, 1234);
    EXPECT_FALSE(connection.GetRemoteFileSize(Url("/unsized"), &size));
    EXPECT_TRUE(connection.GetErrorText().StartsWith("HttpQueryInfo: ")) << connection.GetErrorText();
}

TEST_F(InternetTest, ConnectAsksTheCheckAddressAndDisconnectAsksNothing)
{
    server.Route("/check", HttpResponse::Text(200, "OK", Bytes(100000)));
    MessageBoxRecorder boxes(IDCANCEL);
    CKxInternetConnection connection(nullptr, "Quillaven", Url("/check"), true);
    EXPECT_FALSE(connection.IsConnected());
    // 0 means connected. The tests below expect 1 when the check fails or is cancelled without a
    // second attempt, and 2 when the attempt after Retry fails as well.
    ASSERT_EQ(connection.Connect(nullptr), 0);
    EXPECT_TRUE(connection.IsConnected());
    EXPECT_FALSE(connection.IsModemConnection());
    connection.Disconnect(nullptr);
    EXPECT_FALSE(connection.IsConnected());
    EXPECT_TRUE(boxes.texts.empty());

    // Read after Disconnect, so the single request, the one from Connect, shows that Disconnect
    // sends nothing.
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Header("user-agent"), "Quillaven");
    EXPECT_EQ(requests[0].Header("pragma"), "no-cache");
}

TEST_F(InternetTest, RetryQuestionIsAskedAtMostOnce)
{
    const wxString question =
        L"Es besteht keine Verbindung zum Internet. Bitte pr\u00fcfen Sie die Netzwerkverbindung des Computers.\n"
        L"Bet\u00e4tigen Sie im Anschluss die Schaltfl\u00e4che 'Wiederholen'.";
    // Shared by the three blocks below, whose order matters: the first two need it unreachable,
    // and the third makes it listen for good.
    LoopbackHttpServer late(false);
    late.Route("/check", HttpResponse::Text(200, "OK", "up"));
    const wxString check = wxString::FromUTF8(late.Url("/check").c_str());

    { // Cancel: 1, one question with the connection's box.
        MessageBoxRecorder boxes(IDCANCEL);
        CKxInternetConnection connection(nullptr, "Quillaven", check, true);
        EXPECT_EQ(connection.Connect(nullptr), 1);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], question);
        // Only the button and icon bits are compared, since the style that reaches the box may
        // carry further flags. The style passed to a progress object is compared whole in the next
        // block.
        EXPECT_EQ(boxes.styles[0] & (MB_TYPEMASK | MB_ICONMASK), MB_RETRYCANCEL | MB_ICONINFORMATION);
        EXPECT_FALSE(connection.IsConnected());
    }
    { // Retry while still unreachable: the second attempt's 2 is final.
        TestProgress progress;
        progress.answer = IDRETRY;
        MessageBoxRecorder boxes(IDCANCEL);
        CKxInternetConnection connection(nullptr, "Quillaven", check, true);
        // With a progress object the question goes to its MessageBox and the connection's own box
        // stays unused. After Retry and a second failure it is not asked again, hence one
        // question.
        EXPECT_EQ(connection.Connect(&progress), 2);
        EXPECT_EQ(progress.questions, std::vector<wxString>{question});
        EXPECT_EQ(progress.styles[0], UINT(MB_RETRYCANCEL | MB_ICONINFORMATION));
        EXPECT_TRUE(boxes.texts.empty());
    }
    { // The user brings the connection up, then presses Retry.
        struct ListenOnQuestion : TestProgress
        {
            LoopbackHttpServer* server = nullptr;
            int MessageBox(const CString& text, UINT style, UINT help) override
            {
                // Listening has to start before Retry is returned, because the second attempt
                // follows the answer.
                server->Listen();
                return TestProgress::MessageBox(text, style, help);
            }
        } user;
        user.server = &late;
        user.answer = IDRETRY;
        CKxInternetConnection connection(nullptr, "Quillaven", check, true);
        EXPECT_EQ(connection.Connect(&user), 0);
        EXPECT_EQ(user.questions.size(), 1u);
        EXPECT_TRUE(connection.IsConnected());
    }
}

TEST_F(InternetTest, CheckAddressAskingForCredentials)
{
    // Answers by the header of each request, so the same address refuses first and accepts once
    // the right credentials arrive.
    server.Route("/check", [](const HttpRequest& request) {
        // "pilot:secret"
        if (request.Header("authorization") == "Basic cGlsb3Q6c2VjcmV0")
            return HttpResponse::Text(200, "OK", "welcome");
        HttpResponse r = HttpResponse::Text(401, "Unauthorized", "who are you");
        // This header turns the 401 into a request for Basic credentials; the credentials handler
        // is tried on the strength of it.
        r.headers.push_back({"WWW-Authenticate", "Basic realm=\"check\""});
        return r;
    });
    TestProgress progress; // answers Cancel to the retry question

    int asked = 0;
    // The handler refers to the local counter and stays set beyond this statement, so it has to be
    // replaced before the test ends. The first call gives a wrong password, the server refuses
    // again, and the second call gives the right one: asked ends at 2 and Connect returns 0.
    KxSetCredentialsHandler([&](const wxString&, bool proxy, wxString& user, wxString& password) {
        ++asked;
        EXPECT_FALSE(proxy);
        user = "pilot";
        password = asked == 1 ? "wrong" : "secret";
        return KxCredentialsAnswer::Retry;
    });
    CKxInternetConnection connection(nullptr, "Quillaven", Url("/check"), true);
    EXPECT_EQ(connection.Connect(&progress), 0);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(progress.questions.empty());

    KxSetCredentialsHandler([](const wxString&, bool, wxString&, wxString&) { return KxCredentialsAnswer::Cancelled; });
    CKxInternetConnection cancelled(nullptr, "Quillaven", Url("/check"), true);
    // Cancelling the credentials also returns 1, but the user has already decided, so no retry
    // question follows.
    EXPECT_EQ(cancelled.Connect(&progress), 1);
    EXPECT_TRUE(progress.questions.empty());

    // Nobody to ask: the check fails, and the retry question follows.
    KxSetCredentialsHandler({});
    CKxInternetConnection unanswered(nullptr, "Quillaven", Url("/check"), true);
    // The same 1 as after the cancelled credentials; only the count of questions tells the two
    // ways apart.
    EXPECT_EQ(unanswered.Connect(&progress), 1);
    EXPECT_EQ(progress.questions.size(), 1u);
}

TEST(InternetProxyTest, TextIsBuiltOnlyWhileSet)
{
    CKxInternetProxy none;
    EXPECT_FALSE(none.IsSet());
    EXPECT_EQ(none.GetProxyString(), nullptr);

    CKxInternetProxy proxy(L"proxy.local", 3128, L"user", L"pw");
    ASSERT_TRUE(proxy.IsSet());
    EXPECT_STREQ(proxy.GetProxyString(), L"proxy.local:3128");
    CKxInternetProxy copy(proxy);
    EXPECT_STREQ(copy.GetProxyString(), L"proxy.local:3128");
    EXPECT_STREQ(copy.GetUserName(), L"user");
    // Emptying the copy must leave the source alone: the assignment that follows takes the values
    // from it again.
    copy.Reset();
    EXPECT_EQ(copy.GetProxyString(), nullptr);
    copy = proxy;
    EXPECT_STREQ(copy.GetPassword(), L"pw");

    // A proxy needs both a host name and a port other than 0; either one missing counts as not
    // set.
    EXPECT_FALSE(CKxInternetProxy(L"", 3128, nullptr, nullptr).IsSet());
    EXPECT_FALSE(CKxInternetProxy(L"proxy.local", 0, nullptr, nullptr).IsSet());
}

// A server that sends too much: a text answer above the cap is refused when
// its length says so and stopped when it has none; a file likewise. Nothing
// of it is kept, and the error text says why.
TEST_F(InternetTest, AnswersAboveTheCapAreRefusedAndNothingIsKept)
{
    // One byte above the cap, the smallest answer that has to be refused.
    const std::string tooMuch = Bytes(static_cast<size_t>(KX_MAX_TEXT_BYTES) + 1);
    HttpResponse declared = HttpResponse::Text(200, "OK", tooMuch);
    // The three answers carry the same bytes and differ only in how their end is marked, so the
    // cap is tried with a known length, with closing and with chunks.
    HttpResponse endless = declared;
    endless.framing = HttpResponse::Framing::Close;
    HttpResponse chunked = declared;
    chunked.framing = HttpResponse::Framing::Chunked;
    server.Route("/declared", declared);
    server.Route("/endless", endless);
    server.Route("/chunked", chunked);
    for (const char* path : {"/declared", "/endless", "/chunked"})
    {
        CKxInternetConnection connection(nullptr, "Quillaven", Url("/check"), true);
        CString text = "old";
        EXPECT_FALSE(connection.DownloadText(Url(path), text, nullptr)) << path;
        EXPECT_EQ(text, "old");
        // The same sentence for all three, whether the length gave the answer away or the count of
        // received bytes did.
        EXPECT_EQ(connection.GetErrorText(),
                  wxString(L"Die Antwort von '") + Url(path) +
                      wxString(L"' ist gr\u00f6\u00dfer als 4 MB und wurde nicht \u00fcbernommen."))
            << path;
    }

    // Exactly at the cap is still taken; one byte more is not.
    server.Route("/small", HttpResponse::Text(200, "OK", Bytes(1000)));
    HttpResponse small = HttpResponse::Text(200, "OK", Bytes(1001));
    small.framing = HttpResponse::Framing::Close;
    server.Route("/over", small);
    CKxInternetFile atCap(Url("/small"), nullptr, 0);
    atCap.SetMaxLength(1000);
    EXPECT_TRUE(atCap.Download(nullptr, KX_HTTP_GET)) << atCap.GetErrorText();
    EXPECT_EQ(atCap.GetText(), wxString(Bytes(1000)));

    // Files: the old file stays and no part of the new one is left.
    TempDir dir;
    const std::string target = dir.File("setup.tar.gz");
    std::ofstream(target) << "old version";
    CTranslator::SetLanguage(1);
    for (const char* path : {"/declared", "/endless", "/over"})
    {
        CKxInternetFile file(Url(path), wxString(target), nullptr, 0);
        // Far below the default, so "/over" with its 1001 bytes is refused by a single byte. The
        // cap then appears in the message as bytes instead of MB.
        file.SetMaxLength(1000);
        EXPECT_FALSE(file.Download(nullptr, KX_HTTP_GET)) << path;
        EXPECT_EQ(file.GetErrorText(),
                  "The answer of '" + Url(path) + "' is larger than 1000 Bytes and was not taken.");
        EXPECT_EQ(ReadFile(target), "old version");
        EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"setup.tar.gz"}) << path;
    }
    CTranslator::SetLanguage(0);
    // Nothing is downloaded here: an object with a target file starts with the cap for files.
    EXPECT_EQ(CKxInternetFile(Url("/x"), wxString(target), nullptr, 0).GetMaxLength(), KX_MAX_FILE_BYTES);
}

namespace {
using Clock = std::chrono::steady_clock;

// The user's Cancel, pressed from another thread (the window's) while the
// request waits: the server's handler presses it once the request is in.
class CancelProgress : public IKxProgress
{
public:
    void SetText(const CString&) override {}
    void SetStatus(const CString&, int) override {}
    void SetRange(int, int, bool) override {}
    void SetPos(int) override {}
    bool IsRunning() override { return running; }
    int MessageBox(const CString& text, UINT, UINT) override
    {
        ++questions;
        (void)text;
        return IDCANCEL;
    }
    // The time is stored before the flag is cleared. The flag is atomic, so a thread that sees it
    // false also sees the time, which is itself a plain member.
    void Press()
    {
        pressedAt = Clock::now();
        running = false;
    }
    std::atomic<bool> running{true};
    std::atomic<int> questions{0};
    // Stays at the zero time point until Press is called, which lets a test check that the request
    // reached the server.
    Clock::time_point pressedAt{};
};

// The server answers nothing at all, or two bytes every half second of a
// long answer: without limits either would hold the client for minutes.
HttpResponse Stalling()
{
    // Ten times kPromptly, so a client that waited for the answer would clearly miss the bound.
    HttpResponse r = HttpResponse::Text(200, "OK", "never sent");
    r.stall = std::chrono::seconds(50);
    return r;
}

HttpResponse Trickling()
{
    // 400 bytes in pairs make 200 blocks, about 100 seconds in all. Data keeps coming every half
    // second, so a limit on silence alone would not end this one.
    HttpResponse r = HttpResponse::Text(200, "OK", Bytes(400));
    r.blockSize = 2;
    r.pause = std::chrono::milliseconds(500);
    return r;
}

// Generous for a loaded machine, far below what a hang would take.
constexpr auto kPromptly = std::chrono::seconds(5);
} // namespace

TEST_F(InternetTest, CancelEndsAStalledOrTricklingRequestPromptly)
{
    TempDir dir;
    for (const bool stall : {true, false})
        for (const bool toFile : {false, true})
        {
            const std::string what = std::string(stall ? "stalling" : "trickling") + (toFile ? " file" : " text");
            CancelProgress progress;
            const HttpResponse answer = stall ? Stalling() : Trickling();
            // Refers to the progress of this round, so each round registers its own handler before
            // it sends its request. The answer is captured by value.
            server.Route("/slow", [&progress, answer](const HttpRequest&) {
                progress.Press();
                return answer;
            });
            CKxInternetConnection connection(nullptr, "Quillaven", Url("/check"), true);
            CString text = "untouched";
            const std::string target = dir.File("setup.bin");
            const bool ok = toFile ? connection.DownloadFile(Url("/slow"), wxString(target), &progress)
                                   : connection.DownloadText(Url("/slow"), text, &progress);
            // Taken right after the call, so that the checks below do not count towards the time.
            const auto ended = Clock::now();
            EXPECT_FALSE(ok) << what;
            // Without a press the measurement below would have no starting point.
            ASSERT_NE(progress.pressedAt, Clock::time_point{}) << what;
            EXPECT_LT(ended - progress.pressedAt, kPromptly) << what;
            EXPECT_EQ(text, "untouched") << what;
            EXPECT_TRUE(FolderEntries(dir.Path()).empty()) << what;
        }
}

TEST_F(InternetTest, SlowServersEndAtTheTimeLimitWithAPlainReason)
{
    server.Route("/stall", Stalling());
    server.Route("/trickle", Trickling());
    TempDir dir;
    // The step named in the text shows how far the request got: sending it for the server that
    // stays silent, reading the answer for the one that trickles. Each is tried as text and as
    // file, once in either language.
    struct Case
    {
        const char* path;
        bool toFile;
        int language;
        const wchar_t* expected;
    } cases[] = {
        {"/stall", false, 0,
         L"HttpSendRequest: Der Server 127.0.0.1 hat nicht innerhalb von 2 Sekunden vollst\u00e4ndig geantwortet. "
         L"(28)\n"},
        {"/trickle", false, 1,
         L"InternetReadFile: The server 127.0.0.1 did not answer completely within 2 seconds. (28)\n"},
        {"/stall", true, 1,
         L"HttpSendRequest: The server 127.0.0.1 did not answer completely within 2 seconds. (28)\n"},
        {"/trickle", true, 0,
         L"InternetReadFile: Der Server 127.0.0.1 hat nicht innerhalb von 2 Sekunden vollst\u00e4ndig geantwortet. "
         L"(28)\n"},
    };
    for (const Case& c : cases)
    {
        CTranslator::SetLanguage(c.language);
        CKxInternetConnection connection(nullptr, "Quillaven", Url("/check"), true);
        // One limit for texts and one for files. The 1.5 seconds appear as 2 in the expected
        // messages, so the fraction is not simply cut off.
        connection.SetTimeLimits(std::chrono::milliseconds(1500), std::chrono::milliseconds(1500));
        CString text = "untouched";
        const auto started = Clock::now();
        const bool ok = c.toFile ? connection.DownloadFile(Url(c.path), wxString(dir.File("setup.bin")), nullptr)
                                 : connection.DownloadText(Url(c.path), text, nullptr);
        // At most 6.5 seconds in all, against 50 for the stalling and about 100 for the trickling
        // answer.
        EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(1500) + kPromptly) << c.path;
        EXPECT_FALSE(ok) << c.path;
        EXPECT_EQ(connection.GetErrorText(), wxString(c.expected)) << c.path;
        EXPECT_EQ(text, "untouched");
        EXPECT_TRUE(FolderEntries(dir.Path()).empty()) << c.path;
    }
    // Only EXPECT checks stand in the loop, so this line is reached even when a case fails; an
    // ASSERT would return early and leave the language to the tests that follow.
    CTranslator::SetLanguage(0);
}

TEST_F(InternetTest, ConnectCancelledWhileTheCheckAddressStallsAsksNothing)
{
    CancelProgress progress;
    const HttpResponse stall = Stalling();
    server.Route("/check", [&progress, stall](const HttpRequest&) {
        progress.Press();
        return stall;
    });
    CKxInternetConnection connection(nullptr, "Quillaven", Url("/check"), true);
    // An address that fails to answer would bring up the retry question, but here the user has
    // cancelled, so Connect returns 1 without asking.
    EXPECT_EQ(connection.Connect(&progress), 1);
    EXPECT_LT(Clock::now() - progress.pressedAt, kPromptly);
    EXPECT_EQ(progress.questions, 0);
    EXPECT_FALSE(connection.IsConnected());
}

TEST_F(InternetTest, ADeadlineThatHasPassedSendsNothing)
{
    server.Route("/text", HttpResponse::Text(200, "OK", "text"));
    CKxInternetConnection connection(nullptr, "Quillaven", Url("/check"), true);
    // Already over when the download starts. The error names the sending step although no request
    // leaves.
    connection.SetDeadline(Clock::now() - std::chrono::seconds(1));
    CString text;
    EXPECT_FALSE(connection.DownloadText(Url("/text"), text, nullptr));
    EXPECT_TRUE(connection.GetErrorText().StartsWith("HttpSendRequest: ")) << connection.GetErrorText();
    EXPECT_TRUE(server.Requests().empty());
    // Removed, the connection fetches again.
    connection.SetDeadline({});
    EXPECT_TRUE(connection.DownloadText(Url("/text"), text, nullptr)) << connection.GetErrorText();
    EXPECT_EQ(text, "text");
}

TEST(InternetTimeLimits, DefaultsAndConfiguredValues)
{
    TempDir dir;
    CKxConfig config;
    // The file lies in a new folder and holds no values yet, so the first two checks see the
    // defaults.
    config.Init(CKxConfig::ModeFile, 0, false, wxString::FromUTF8(dir.File("q.config")));
    EXPECT_EQ(KxTextTimeLimit(config), 60);
    EXPECT_EQ(KxFileTimeLimit(config), 900);
    config.SetInt("Internet", "TimeLimit", 20);
    config.SetInt("Internet", "FileTimeLimit", 0); // nonsense: the smallest limit
    EXPECT_EQ(KxTextTimeLimit(config), 20);
    EXPECT_EQ(KxFileTimeLimit(config), 1);
    config.SetInt("Internet", "TimeLimit", 1000000); // kept within a day
    EXPECT_EQ(KxTextTimeLimit(config), 86400);

    // The connection is not given the configuration, so it starts with the defaults and not with
    // the 86400 and 1 that the settings above lead to.
    CKxInternetConnection connection(nullptr, "Quillaven", "http://127.0.0.1/", true);
    EXPECT_EQ(connection.GetTextTimeLimit(), std::chrono::seconds(60));
    EXPECT_EQ(connection.GetFileTimeLimit(), std::chrono::seconds(900));
}
