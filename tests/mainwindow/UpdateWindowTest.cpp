// The update command in its real progress window, on a display of its own
// with a window manager: while the update server stalls, the window stands
// with its text and its Cancel button, has the keys, and a real Esc ends the
// check at once, without a message and without counting as done.
#include "app/Update.h"
#include "core/config/KxConfig.h"
#include "core/internet/KxInternet.h"
#include "support/LoopbackHttpServer.h"
#include "support/OwnDisplay.h"
#include "support/TempDir.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include <atomic>
#include <chrono>
#include <string>

namespace {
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

TEST(UpdateWindow, ARealEscOnTheProgressWindowEndsAStalledCheck)
{
    if (RanOnOwnDisplay(std::string(), true))
        return;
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

    // Once the task waits on the server and the window manager has given
    // the window the keys, Esc is pressed on the keyboard of the display.
    std::future<std::string> esc;
    Clock::time_point pressedAt{};
    bool cancelButton = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxDialog* window = ProgressWindow();
        if (!window || !waiting || esc.valid())
            return;
        auto* cancel = dynamic_cast<wxButton*>(window->FindWindow(wxID_CANCEL));
        cancelButton = cancel && cancel->IsShownOnScreen();
        pressedAt = Clock::now();
        esc = PressKeysWhenActive("Software-Update", "Escape");
    });
    timer.Start(50);
    const int result = CKxUpdate::Run(frame.frame, config, false, connection);
    const Clock::time_point ended = Clock::now();
    timer.Stop();

    ASSERT_TRUE(esc.valid()) << "the task never waited with its window up";
    // Its size as the window manager has it: the drawing and the button.
    const std::string geometry = esc.get();
    ASSERT_FALSE(geometry.empty()) << "the progress window never had the keys";
    int width = 0, height = 0;
    GeometrySize(geometry, width, height);
    EXPECT_GE(width, 400) << geometry;
    EXPECT_GE(height, 200) << geometry;
    EXPECT_TRUE(cancelButton) << "no Cancel button shows";
    EXPECT_EQ(1, result);
    // From the moment the window stood (the key follows once it is active).
    EXPECT_LT(ended - pressedAt, std::chrono::seconds(5));
    EXPECT_TRUE(boxes.texts.empty());
    // A cancelled check is not a completed one: it runs again next time.
    EXPECT_TRUE(config.GetString("Internet Update", "LastCheck", CString()).empty());
}
