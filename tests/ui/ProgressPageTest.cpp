#include "UiTestSupport.h"
#include "support/TempDir.h"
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

#include <atomic>

namespace
{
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
    }
    CKxPropertyPageProgress* page;
    int status = -1;
    bool onMain = false;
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

    wizard.status = -1;
    wizard.page->Start(Succeeds, &wizard);
    ASSERT_TRUE(PumpUntil([&] { return wizard.status >= 0; }));
    EXPECT_EQ(0, wizard.status);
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
