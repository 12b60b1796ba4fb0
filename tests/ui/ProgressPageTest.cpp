#include "support/OwnDisplay.h"
#include "UiTestSupport.h"
#include "support/TempDir.h"
#include "ui/KxMessageBox.h"
#include "ui/KxPropertyPageProgress.h"
#include "ui/KxResources.h"
#include "ui/UiIds.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/image.h>
#include <wx/stattext.h>
#include <wx/thread.h>
#include <wx/uiaction.h>

#include <atomic>

namespace {
class Wizard : public CKxPropertySheet, public IKxProgressObserver
{
public:
    Wizard() : CKxPropertySheet(wxString("Import"), nullptr)
    {
        SetBackground(IDB_WIZARD_HEADER, 0, 0, 0);
        AddPage(new CKxPropertyPage(0, false), "Start", "");
        page = new CKxPropertyPageProgress(true);
        AddPage(page, "Reading", "");
    }
    void OnFinish() override {}
    void OnProgressDone(int s) override
    {
        status = s;
        onMain = wxIsMainThread();
        resultInsideStop = insideStop;
        // A wizard may start its next step from here.
        if (next)
            restarted = page->Start(std::exchange(next, nullptr), this);
    }
    CKxPropertyPageProgress* page;
    int status = -1;
    bool onMain = false;
    bool insideStop = false;
    bool resultInsideStop = false;
    CKxPropertyPageProgress::Task next = nullptr;
    bool restarted = false;
};

std::atomic<bool> g_release{false};

bool WaitsForStopThenSucceeds(CKxPropertyPageProgress* page, IKxProgressObserver*)
{
    page->SetStatus("Working", 50);
    while (page->IsRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return true;
}

bool Fails(CKxPropertyPageProgress*, IKxProgressObserver*) { return false; }

std::atomic<bool> g_taskEnded{false};
std::atomic<int> g_answer{0};

// Once asked to stop, the task asks the user something before it ends.
bool AsksWhenStopped(CKxPropertyPageProgress* page, IKxProgressObserver*)
{
    while (page->IsRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    g_answer = page->MessageBox("Import abbrechen?", MB_YESNO, 0);
    g_taskEnded = true;
    return true;
}

bool Succeeds(CKxPropertyPageProgress* page, IKxProgressObserver*)
{
    page->SetRange(0, 50, true);
    page->SetPos(100);
    return true;
}

struct PageFixture : ::testing::Test
{
    TempDir dir;
    PageFixture()
    {
        KxEnsureImageHandlers();
        wxFileName::Mkdir(dir.File("pictures"));
        wxImage(20, 59).SaveFile(dir.File("pictures/350.bmp"), wxBITMAP_TYPE_BMP);
        KxSetResourceFolder(dir.Path());
    }
    ~PageFixture() override { KxSetResourceFolder(wxString()); }
};
} // namespace

TEST_F(PageFixture, StoppedTaskReportsCancelledOnTheMainThread)
{
    Wizard wizard;
    wizard.Build();
    wizard.SetActivePage(1);
    for (int id : {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH})
        EXPECT_FALSE(wizard.GetButton(id)->IsEnabled());
    ASSERT_TRUE(wizard.page->Start(WaitsForStopThenSucceeds, &wizard));
    EXPECT_FALSE(wizard.page->Start(Fails, &wizard)); // one run at a time
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    wizard.page->Stop();
    ASSERT_TRUE(PumpUntil([&] { return wizard.status >= 0; }));
    EXPECT_EQ(1, wizard.status);
    EXPECT_TRUE(wizard.onMain);
    EXPECT_FALSE(wizard.page->IsBusy());
}

TEST_F(PageFixture, FailureAndSuccessAndReactivation)
{
    Wizard wizard;
    wizard.Build();
    wizard.SetActivePage(1);
    wizard.page->Start(Fails, &wizard);
    ASSERT_TRUE(PumpUntil([&] { return wizard.status >= 0; }));
    EXPECT_EQ(2, wizard.status);

    // The run is forgotten before the wizard hears of it: the next one
    // starts from the wizard's result handler.
    wizard.status = -1;
    wizard.next = Succeeds;
    wizard.page->Start(Fails, &wizard);
    ASSERT_TRUE(PumpUntil([&] { return wizard.status == 0; }));
    EXPECT_TRUE(wizard.restarted);
    EXPECT_EQ(50, wizard.page->GetBar()->GetValue()); // 100 % of the range 0 .. 50

    wizard.SetActivePage(0);
    wizard.SetActivePage(1);
    EXPECT_EQ("Initialisierung...", wizard.page->GetStatusControl()->GetLabel());
    EXPECT_EQ(0, wizard.page->GetBar()->GetValue());
    EXPECT_FALSE(wizard.GetButton(ID_WIZNEXT)->IsEnabled());
}

TEST_F(PageFixture, PageThatIsNotStoppableIgnoresStop)
{
    CKxPropertyPageProgress page(false);
    page.Stop();
    EXPECT_TRUE(page.IsRunning());
}

TEST_F(PageFixture, StopShowsTheTasksBoxButLeavesKeysAndTheResultForLater)
{
    if (RanOnOwnDisplay())
        return;
    MessageBoxRecorder boxes(IDYES);
    g_taskEnded = false;
    Wizard wizard;
    wizard.Build();
    wizard.Show();
    wizard.SetActivePage(1);
    int keys = 0, keysInsideStop = 0;
    wizard.Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& e) {
        ++keys;
        keysInsideStop += wizard.insideStop;
        e.Skip();
    });
    wxWindow* cancel = wizard.GetButton(KX_ID_CANCEL);
    cancel->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return cancel->HasFocus(); }, 30000));

    // An active event loop, as in the running program, and a key press
    // waiting in the windowing system's queue, held back by a yield for
    // window events only.
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    ASSERT_TRUE(wizard.page->Start(AsksWhenStopped, &wizard));
    wxUIActionSimulator().Char('x');
    bool held = false;
    for (int i = 0; i < 600 && !held; ++i)
    {
        loop.YieldFor(wxEVT_CATEGORY_UI);
        held = loop.Pending();
        if (!held)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(held);
    ASSERT_EQ(0, keys);

    wizard.insideStop = true;
    wizard.page->Stop();
    wizard.insideStop = false;
    // The box the stopped task asked for was shown inside the wait, so the
    // task has ended; the key and the result were left for afterwards.
    EXPECT_TRUE(g_taskEnded);
    EXPECT_EQ(1u, boxes.texts.size());
    EXPECT_EQ(IDYES, g_answer);
    EXPECT_EQ(0, keysInsideStop);
    EXPECT_EQ(-1, wizard.status);

    ASSERT_TRUE(PumpUntil([&] { return wizard.status >= 0 && keys > 0; }));
    EXPECT_EQ(1, wizard.status);
    EXPECT_FALSE(wizard.resultInsideStop);
    wizard.Hide();
}

TEST_F(PageFixture, DestroyedPageWaitsForItsTaskAndStillShowsItsBox)
{
    MessageBoxRecorder boxes(IDNO);
    g_taskEnded = false;
    {
        // Not stoppable, no wizard: the page's end alone tells the task to
        // finish, and it asks a box on its way out.
        CKxPropertyPageProgress page(false);
        ASSERT_TRUE(page.Start(AsksWhenStopped, nullptr));
    }
    EXPECT_TRUE(g_taskEnded);
    EXPECT_EQ(1u, boxes.texts.size());
    EXPECT_EQ(IDNO, g_answer);
}
