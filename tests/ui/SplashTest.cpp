#include "UiTestSupport.h"
#include "support/TempDir.h"
#include "ui/KxResources.h"
#include "ui/KxSplash.h"
#include "ui/UiIds.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <fstream>

TEST(SplashChoice, ConfiguredFileOrTheBuiltInPictureOfTheLanguage)
{
    TempDir dir;
    int id = 0;
    EXPECT_TRUE(KxChooseSplashPicture("", true, id).empty());
    EXPECT_EQ(IDR_SPLASH_ENGLISH, id);
    EXPECT_TRUE(KxChooseSplashPicture(dir.File("missing.png"), false, id).empty());
    EXPECT_EQ(IDR_SPLASH_GERMAN, id);
    std::ofstream(dir.File("broken.png")) << "not a picture";
    EXPECT_TRUE(KxChooseSplashPicture(dir.File("broken.png"), false, id).empty());
    KxEnsureImageHandlers();
    wxImage(50, 30).SaveFile(dir.File("mine.png"), wxBITMAP_TYPE_PNG);
    EXPECT_EQ(dir.File("mine.png"), KxChooseSplashPicture(dir.File("mine.png"), false, id));
}

TEST(Splash, StaysUntilClosedByTheStartUp)
{
    TempDir dir;
    KxEnsureImageHandlers();
    wxImage(120, 80).SaveFile(dir.File("s.png"), wxBITMAP_TYPE_PNG);
    auto* splash = new CKxSplashThread;
    ASSERT_TRUE(splash->SetPictureFile(dir.File("s.png")));
    ASSERT_TRUE(splash->Resume());
    CKxSplash* window = splash->GetSplash();
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(wxSize(120, 80), window->GetClientSize());
    EXPECT_FALSE(window->Close(false)); // Alt+F4 and the task list
    SendMouse(window->GetSplashWindow(), wxEVT_LEFT_DOWN, 5, 5, true);
    Pump();
    EXPECT_TRUE(window->IsShown());
    splash->CloseSplash();
    Pump();
    bool found = false;
    for (wxWindow* w : wxTopLevelWindows)
        found |= w == window;
    EXPECT_FALSE(found);
}

TEST(Splash, ClosingWithoutAPictureDoesNotWait)
{
    auto* splash = new CKxSplashThread;
    EXPECT_FALSE(splash->SetPictureResource(999999));
    EXPECT_FALSE(splash->Resume());
    splash->CloseSplash();
}
