#include "UiTestSupport.h"
#include "support/Capture.h"
#include "support/OwnDisplay.h"
#include "support/TempDir.h"
#include "ui/KxResources.h"
#include "ui/KxSplash.h"
#include "ui/UiIds.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <thread>

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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

namespace {
// How far a picture of the screen is from the picture file: the share of
// pixels within a small distance of the file's (JPEG decoders and visuals
// may round), and the largest difference of the mean of a colour channel.
void Compare(const Picture& shot, const wxImage& picture, double& sameShare, int& meanDifference)
{
    sameShare = 0;
    meanDifference = 255;
    if (shot.width != picture.GetWidth() || shot.height != picture.GetHeight())
        return;
    const unsigned char* rgb = picture.GetData();
    long long same = 0, sums[2][3] = {};
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x, rgb += 3)
        {
            const unsigned p = shot.At(x, y);
            const int seen[3] = {static_cast<int>(p >> 16 & 255), static_cast<int>(p >> 8 & 255),
                                 static_cast<int>(p & 255)};
            bool near = true;
            for (int c = 0; c < 3; ++c)
            {
                near = near && std::abs(seen[c] - rgb[c]) <= 24;
                sums[0][c] += seen[c];
                sums[1][c] += rgb[c];
            }
            same += near;
        }
    const long long count = static_cast<long long>(shot.width) * shot.height;
    sameShare = static_cast<double>(same) / count;
    meanDifference = 0;
    for (int c = 0; c < 3; ++c)
        meanDifference = std::max(meanDifference, static_cast<int>(std::llabs(sums[0][c] - sums[1][c]) / count));
}
} // namespace

namespace {
// Watches the display from a connection of its own for the first map of a
// window of a given size. At that moment it holds the server, so that no
// other client's request can draw first, and reads the window's pixels.
class FirstMapWatch
{
public:
    FirstMapWatch(int width, int height) : m_width(width), m_height(height)
    {
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            return;
        XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
        // Watching starts before the window is made, not with the thread.
        XSync(m_display, False);
        m_thread = std::thread([this] { Watch(); });
    }
    ~FirstMapWatch()
    {
        if (m_thread.joinable())
            m_thread.join();
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool Started() const { return m_display != nullptr; }
    // Waits for the watch to end: the first frame, or nothing within 30 s.
    Picture FirstFrame()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_frame;
    }

private:
    void Watch()
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < until)
        {
            if (!XPending(m_display))
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            XEvent event;
            XNextEvent(m_display, &event);
            // A window manager puts the window into a frame of its own.
            if (event.type == CreateNotify)
                XSelectInput(m_display, event.xcreatewindow.window, SubstructureNotifyMask);
            if (event.type != MapNotify)
                continue;
            XGrabServer(m_display);
            XWindowAttributes attributes;
            const ::Window window = event.xmap.window;
            if (XGetWindowAttributes(m_display, window, &attributes) && attributes.width == m_width &&
                attributes.height == m_height && attributes.map_state == IsViewable)
            {
                if (XImage* image = XGetImage(m_display, window, 0, 0, static_cast<unsigned>(m_width),
                                              static_cast<unsigned>(m_height), AllPlanes, ZPixmap))
                {
                    m_frame.width = m_width;
                    m_frame.height = m_height;
                    for (int y = 0; y < m_height; ++y)
                        for (int x = 0; x < m_width; ++x)
                            m_frame.pixels.push_back(static_cast<unsigned>(XGetPixel(image, x, y)));
                    XDestroyImage(image);
                }
                XUngrabServer(m_display);
                XSync(m_display, False);
                return;
            }
            XUngrabServer(m_display);
        }
    }
    const int m_width, m_height;
    Display* m_display = nullptr;
    std::thread m_thread;
    Picture m_frame;
};
} // namespace

// The start-up keeps the only user-interface thread busy while the picture
// shows: the X server shows the picture from the first moment the window is
// mapped on, without this thread drawing anything. Read back from the server
// at the first map, and again by xwd while the thread is busy.
TEST(Splash, TheServerShowsThePictureWhileTheThreadIsBusy)
{
    if (RanOnOwnDisplay(std::string(), true))
        return;
    KxEnsureImageHandlers();
    wxImage picture;
    ASSERT_TRUE(picture.LoadFile(QV_SOURCE_DIR "/res/pictures/244.jpg")) << "the English start-up picture";
    FirstMapWatch watch(picture.GetWidth(), picture.GetHeight());
    ASSERT_TRUE(watch.Started()) << "no second connection to the display";
    auto* splash = new CKxSplashThread;
    ASSERT_TRUE(splash->SetPictureResource(IDR_SPLASH_ENGLISH));
    ASSERT_TRUE(splash->Resume());
    // From here on no event of this program is handled until the check ends.
    double sameShare = 0;
    int meanDifference = 255;
    const Picture first = watch.FirstFrame();
    ASSERT_EQ(picture.GetWidth(), first.width) << "the picture's window was not mapped";
    Compare(first, picture, sameShare, meanDifference);
    EXPECT_GT(sameShare, 0.95) << "the first frame";
    EXPECT_LE(meanDifference, 4) << "the first frame";
    const std::string self = std::to_string(::getpid());
    std::string seen;
    sameShare = 0;
    meanDifference = 255;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until && !(sameShare > 0.95 && meanDifference <= 4))
    {
        for (const std::string& id : SearchWindows(std::string(), "--onlyvisible --pid " + self))
        {
            const Picture shot = ReadXwd(Capture("timeout 10 xwd -silent -id " + id + " 2>/dev/null"));
            if (shot.width != picture.GetWidth())
                continue;
            Compare(shot, picture, sameShare, meanDifference);
            seen = "window " + id + " " + std::to_string(shot.width) + "x" + std::to_string(shot.height);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_GT(sameShare, 0.95) << seen;
    EXPECT_LE(meanDifference, 4) << seen;
    splash->CloseSplash();
    Pump();
}
