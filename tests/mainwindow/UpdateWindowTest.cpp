// The update command in its real progress window: while the update server
// stalls, the pilot presses Esc on the window and the check ends at once,
// without a message and without counting as done.
#include "app/Update.h"
#include "core/KxConfig.h"
#include "core/KxInternet.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempDir.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include <atomic>
#include <chrono>

namespace
{
using Clock = std::chrono::steady_clock;

// The progress window of the running task: a shown modal dialog.
wxDialog* ProgressWindow()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsShown() && d->IsModal())
            return d;
    return nullptr;
}
} // namespace

TEST(UpdateWindow, EscOnTheProgressWindowEndsAStalledCheck)
{
    LoopbackHttpServer server;
    server.Route("/check", HttpResponse::Text(200, "OK", "ok"));
    std::atomic<bool> waiting{false};
    server.Route("/UpdateInfoQuillaven.xml", [&waiting](const HttpRequest&) {
        waiting = true;
        HttpResponse r = HttpResponse::Text(200, "OK", "never sent");
        r.stall = std::chrono::seconds(50);
        return r;
    });
    TempDir dir;
    CKxConfig config;
    config.Init(CKxConfig::ModeFile, 0, false, wxString::FromUTF8(dir.File("q.config")));
    config.SetString("Internet Update", "Server", wxString::FromUTF8(server.Url("/")));
    CKxInternetConnection connection(nullptr, "Quillaven", wxString::FromUTF8(server.Url("/check")), false);
    MessageBoxRecorder boxes(IDOK);
    TestFrame frame;

    // Once the task waits on the server and its window is up with the
    // focus, Esc is pressed on it. (A key sent through the X server did not
    // reach the window on the test display; the key event goes to the
    // window's own handler, the one a real key reaches.)
    Clock::time_point pressedAt{};
    const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(20);
    bool focused = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxDialog* window = ProgressWindow();
        if (!window || !waiting || pressedAt != Clock::time_point{})
            return;
        focused = wxWindow::FindFocus() == window;
        if (!focused && Clock::now() < giveUp)
            return;
        pressedAt = Clock::now();
        wxKeyEvent esc(wxEVT_CHAR_HOOK);
        esc.m_keyCode = WXK_ESCAPE;
        esc.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(esc);
    });
    timer.Start(50);
    const int result = CKxUpdate::Run(frame.frame, config, false, connection);
    const Clock::time_point ended = Clock::now();
    timer.Stop();

    EXPECT_TRUE(focused) << "the progress window never had the focus";
    EXPECT_EQ(1, result);
    ASSERT_NE(pressedAt, Clock::time_point{});
    EXPECT_LT(ended - pressedAt, std::chrono::seconds(5));
    EXPECT_TRUE(boxes.texts.empty());
    // A cancelled check is not a completed one: it runs again next time.
    EXPECT_TRUE(config.GetString("Internet Update", "LastCheck", CString()).empty());
}
