#include "UiTestSupport.h"
#include "support/OwnDisplay.h"
#include "support/TempDir.h"
#include "ui/KxProgressDlg.h"
#include "ui/KxTheme.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/thread.h>

#include <atomic>
#include <future>
#include <string>

TEST(ProgressArithmetic, RangesAndPlacement)
{
    EXPECT_EQ(75, KxMapProgress(50, 50, 100));
    EXPECT_EQ(0, KxMapProgress(0, 0, 100));
    EXPECT_EQ(25, KxMapProgress(100, 0, 25));
    const wxRect screen(0, 0, 1280, 1024);
    const wxRect big(100, 100, 600, 400);
    const wxRect small(100, 100, 300, 150);
    EXPECT_EQ(wxPoint(200, 200), KxProgressWindowPos(&big, screen));
    EXPECT_EQ(wxPoint(440, 412), KxProgressWindowPos(&small, screen));
    EXPECT_EQ(wxPoint(440, 412), KxProgressWindowPos(nullptr, screen));
    wxColour a, b;
    KxGetProgressColors(KxVisualStyle::Windows7, a, b);
    EXPECT_EQ(wxColour(126, 166, 225), a);
    EXPECT_EQ(wxColour(203, 225, 252), b);
}

TEST(ProgressState, RepaintsOnlyOnChange)
{
    CKxProgressDlg p(nullptr, nullptr, "Title", true);
    p.SetRange(50, 100, true);
    p.SetPos(50);
    EXPECT_EQ(75, p.GetPos());
    const int before = p.GetRepaintCount();
    p.SetStatus("Reading", 50);
    EXPECT_EQ(before + 1, p.GetRepaintCount());
    p.SetStatus("Reading", 51); // maps to 75 again
    EXPECT_EQ(before + 1, p.GetRepaintCount());
    p.SetText("Reading");
    EXPECT_EQ(before + 1, p.GetRepaintCount());
    CKxProgressDlg fixed(nullptr, nullptr, "Title", false);
    fixed.Cancel();
    EXPECT_TRUE(fixed.IsRunning());
}

namespace {
std::atomic<bool> g_waitForCancel{false};

bool ReportingTask(IKxProgressDlg* p)
{
    auto* log = static_cast<std::vector<int>*>(p->GetData());
    for (int i = 0; i <= 100; i += 10)
    {
        p->SetStatus(wxString::Format("Step %d", i), i);
        log->push_back(i);
    }
    return true;
}

bool FailingTask(IKxProgressDlg*) { return false; }

// Ignores IsRunning for a while and returns true whatever happened.
bool StubbornTask(IKxProgressDlg* p)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (p->IsRunning() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return true;
}

// What the Esc task waits on: the window's handling of the key, or the
// test's word to stop.
struct EscWatch
{
    KeysHandled esc{WXK_ESCAPE};
    std::atomic<bool> stop{false};
};

// Runs until the window has had and handled a real Esc (or the test says
// stop), and answers whether the task may still run.
bool WaitsForEscTask(IKxProgressDlg* p)
{
    auto* watch = static_cast<EscWatch*>(p->GetData());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (watch->esc.Count() == 0 && !watch->stop && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return p->IsRunning();
}

bool AskingTask(IKxProgressDlg* p)
{
    auto* onMain = static_cast<bool*>(p->GetData());
    *onMain = false;
    const int answer = p->MessageBox("Retry?", MB_RETRYCANCEL, 0);
    return answer == IDRETRY;
}

} // namespace

TEST(ProgressWindow, RunsTheTaskOnAWorkerAndAnswersItsResult)
{
    std::vector<int> log;
    EXPECT_EQ(0, CKxProgressDlg::Run(nullptr, ReportingTask, &log, "Export", true));
    EXPECT_EQ(11u, log.size());
    EXPECT_EQ(2, CKxProgressDlg::Run(nullptr, FailingTask, nullptr, "Export", false));
}

namespace {
struct Stepping
{
    int drawings = -1;
    double seconds = 0;
};

// Moves its progress a point at a time, a little work apart, for two
// seconds or more, and notes how often the progress had the window drawn
// meanwhile.
bool SteppingTask(IKxProgressDlg* p)
{
    auto* seen = static_cast<Stepping*>(p->GetData());
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= 100; ++i)
    {
        p->SetPos(i);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    seen->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (auto* own = dynamic_cast<CKxProgressDlg*>(p))
        seen->drawings = own->GetDrawCount();
    return true;
}
} // namespace

// A task that moves in small steps does not keep the window's thread
// drawing: its progress is drawn at most about five times a second (and
// the first time), however long the steps took on a busy machine. The task
// runs long enough that the rate, not the first drawings, decides.
TEST(ProgressWindow, DrawsItsProgressAtMostAFewTimesASecond)
{
    Stepping seen;
    EXPECT_EQ(0, CKxProgressDlg::Run(nullptr, SteppingTask, &seen, "Export", true));
    ASSERT_GE(seen.drawings, 0);
    EXPECT_LE(seen.drawings, 3 + static_cast<int>(seen.seconds * 5.5))
        << seen.drawings << " drawings in " << seen.seconds << " s";
}

// Esc is a real key, pressed once the window manager has given the window
// the keys.
TEST(ProgressWindow, CancelledTaskAnswersOneEvenWhenItReturnsTrue)
{
    if (RanOnOwnDisplay(std::string(), true))
        return;
    std::future<std::string> esc = PressKeysWhenActive("Update", "Escape");
    EXPECT_EQ(1, CKxProgressDlg::Run(nullptr, StubbornTask, nullptr, "Update", true));
    EXPECT_FALSE(esc.get().empty()) << "the window never had the keys";
}

TEST(ProgressWindow, NotCancellableIgnoresEscape)
{
    if (RanOnOwnDisplay(std::string(), true))
        return;
    EscWatch watch;
    std::future<std::string> esc = std::async(std::launch::async, [&watch] {
        const std::string geometry = PressKeysWhenActive("Update", "Escape").get();
        if (geometry.empty())
            watch.stop = true; // no key comes: the task need not wait
        return geometry;
    });
    EXPECT_EQ(0, CKxProgressDlg::Run(nullptr, WaitsForEscTask, &watch, "Update", false));
    EXPECT_FALSE(esc.get().empty()) << "the window never had the keys";
    EXPECT_EQ(1, watch.esc.Count()) << "the window did not handle Esc";
}

TEST(ProgressWindow, MessageBoxOfTheTaskIsShownOnTheMainThread)
{
    bool threadSeen = true;
    bool recordedOnMain = false;
    KxSetMessageBoxHandler([&](const wxString&, const wxString&, long, unsigned) {
        recordedOnMain = wxIsMainThread();
        return IDRETRY;
    });
    EXPECT_EQ(0, CKxProgressDlg::Run(nullptr, AskingTask, &threadSeen, "Update", true));
    EXPECT_TRUE(recordedOnMain);
    KxSetMessageBoxHandler({});
}
