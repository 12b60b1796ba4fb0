// The frame the window manager (openbox, on a display of the test's own)
// draws round the sheets. A wizard keeps the size its pages give it: the
// window manager offers no resizing for it and draws no resize handle below
// its button row, and the wizard still grows when a page needs more room. A
// sheet of tabs stays resizable.
#include "UiTestSupport.h"
#include "support/Capture.h"
#include "support/OwnDisplay.h"
#include "ui/KxPropertySheet.h"
#include "ui/KxResources.h"
#include "ui/UiIds.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {
// A field's caption and, `height` pixels below it, the page's last line.
class SpacedPage : public CKxPropertyPage
{
public:
    explicit SpacedPage(int height) : CKxPropertyPage(0, false), m_height(height) {}
    bool OnInitDialog() override
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(this, wxID_ANY, "Aircraft"), 0, wxALL, 7);
        sizer->AddSpacer(m_height);
        last = new wxStaticText(this, wxID_ANY, "Last line");
        sizer->Add(last, 0, wxALL, 7);
        SetSizer(sizer);
        return true;
    }
    wxStaticText* last = nullptr;

private:
    int m_height;
};

// A short first page and a tall second one, which gets its controls only
// when it is first shown: the window has to grow then.
class FrameSheet : public CKxPropertySheet
{
public:
    FrameSheet(const wxString& title, bool wizard) : CKxPropertySheet(title, nullptr)
    {
        if (wizard)
            loaded = SetBackground(IDB_WIZARD_HEADER, 0, 0, 0);
        SetBuildPagesWhenShown(true);
        AddPage(new SpacedPage(20), "Short", "One field");
        tall = new SpacedPage(420);
        AddPage(tall, "Tall", "A long page");
    }
    void OnFinish() override {}
    bool loaded = false;
    SpacedPage* tall = nullptr;
};

int NumberAfter(const std::string& text, const std::string& label)
{
    const size_t at = text.find(label);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + label.size());
}

// A window as the window manager placed it: its inside on the screen and
// the widths of the frame round it (left, right, top, bottom).
struct Placed
{
    wxRect inside;
    int left = -1, right = -1, top = -1, bottom = -1;
    bool viewable = false;
    std::string actions;
};

Placed PlacedWindow(const std::string& id)
{
    Placed p;
    const std::string info = Capture("timeout 10 xwininfo -id " + id + " 2>/dev/null");
    p.inside = wxRect(NumberAfter(info, "Absolute upper-left X:"), NumberAfter(info, "Absolute upper-left Y:"),
                      NumberAfter(info, "Width:"), NumberAfter(info, "Height:"));
    p.viewable = info.find("IsViewable") != std::string::npos;
    const std::string extents = Capture("timeout 10 xprop -id " + id + " _NET_FRAME_EXTENTS 2>/dev/null");
    if (const size_t at = extents.find("= "); at != std::string::npos)
        std::sscanf(extents.c_str() + at + 2, "%d, %d, %d, %d", &p.left, &p.right, &p.top, &p.bottom);
    p.actions = Capture("timeout 10 xprop -id " + id + " _NET_WM_ALLOWED_ACTIONS 2>/dev/null");
    return p;
}

// The window of that title once the window manager has framed and shown it.
std::string FramedWindow(const std::string& title)
{
    std::string id;
    const bool framed = PumpUntil(
        [&] {
            const std::vector<std::string> found = SearchWindows("", "--onlyvisible --name '^" + title + "$'");
            id = found.empty() ? std::string() : found.back();
            if (id.empty())
                return false;
            const Placed p = PlacedWindow(id);
            return p.viewable && p.bottom >= 0;
        },
        60000);
    return framed && WindowManagerCaughtUp(Capture) ? id : std::string();
}

// What the screen shows in the rectangle once it has stopped changing (the
// window manager and the window have drawn what they draw).
Picture SettledShot(const wxRect& area)
{
    const auto cut = [&area] {
        const Picture screen = ReadXwd(Capture("timeout 10 xwd -silent -root 2>/dev/null"));
        Picture part;
        part.width = area.width;
        part.height = area.height;
        for (int y = area.y; y < area.y + area.height; ++y)
            for (int x = area.x; x < area.x + area.width; ++x)
                part.pixels.push_back(screen.At(x, y));
        return part;
    };
    Picture before = cut();
    Picture now;
    PumpUntil(
        [&] {
            Pump(50);
            now = cut();
            const bool same = now.pixels == before.pixels;
            before = now;
            return same;
        },
        30000);
    return now;
}

// Below the inside of the window (the button row) the frame is its border
// alone: the frame's bottom edge looks as its left edge does, from the
// window's inside out to the desktop, with no handle and no line of its own.
void ExpectBorderAloneBelow(const Placed& p)
{
    EXPECT_EQ(p.bottom, p.left) << "the frame is thicker below the button row than at its sides";
    ASSERT_GT(p.left, 0) << "the window manager drew no border";
    // Out to a few rows of the desktop beyond the frame.
    const int depth = p.left + 6;
    const wxRect area(p.inside.x - depth, p.inside.y, p.inside.width + depth, p.inside.height + depth);
    const Picture shot = SettledShot(area);
    const int middle = p.inside.height / 2;
    const int below = p.inside.height;
    std::string unlike;
    for (int row = 0; row < depth; ++row)
    {
        // The left edge, as far from the inside as this row is.
        const unsigned side = shot.At(depth - 1 - row, middle);
        int differing = 0;
        for (int x = depth; x < shot.width; ++x)
            differing += shot.At(x, below + row) != side;
        if (differing > 0)
            unlike += " " + std::to_string(row) + " (" + std::to_string(differing) + " pixels)";
    }
    EXPECT_TRUE(unlike.empty()) << "rows below the button row that the side of the frame does not show:" << unlike;
}
} // namespace

TEST(WizardFrame, BelowTheButtonRowTheWindowManagerDrawsItsBorderAlone)
{
    if (RanOnOwnDisplay(std::string(), true))
        return;
    KxSetResourceFolder(QV_SOURCE_DIR "/res");
    {
        FrameSheet wizard("Frame wizard", true);
        ASSERT_TRUE(wizard.loaded);
        ASSERT_TRUE(wizard.Build());
        wizard.Show();
        const std::string id = FramedWindow("Frame wizard");
        ASSERT_FALSE(id.empty()) << "the wizard was never framed";
        const Placed shortPage = PlacedWindow(id);
        // The window manager's own word: it offers no resizing.
        EXPECT_EQ(shortPage.actions.find("_NET_WM_ACTION_RESIZE"), std::string::npos) << shortPage.actions;
        ExpectBorderAloneBelow(shortPage);

        // The tall page makes the wizard grow on the screen, without a
        // border to drag: its last line and the buttons below it show.
        ASSERT_TRUE(wizard.SetActivePage(1));
        Placed tallPage;
        const bool grew = PumpUntil(
            [&] {
                tallPage = PlacedWindow(id);
                return tallPage.inside.height > shortPage.inside.height + 300 &&
                       tallPage.inside.height == wizard.GetClientSize().y;
            },
            60000);
        ASSERT_TRUE(grew) << "the wizard stayed " << tallPage.inside.height << " high (it was "
                          << shortPage.inside.height << ")";
        ASSERT_TRUE(WindowManagerCaughtUp(Capture));
        tallPage = PlacedWindow(id);
        const wxRect inside(wxPoint(0, 0), wxSize(tallPage.inside.width, tallPage.inside.height));
        const auto shown = [&](wxWindow* w) {
            return inside.Contains(wxRect(wizard.ScreenToClient(w->GetScreenPosition()), w->GetSize()));
        };
        EXPECT_TRUE(shown(wizard.tall->last)) << "the tall page's last line is cut off";
        EXPECT_TRUE(shown(wizard.GetButton(ID_WIZFINISH))) << "Finish is cut off";
        EXPECT_EQ(tallPage.actions.find("_NET_WM_ACTION_RESIZE"), std::string::npos) << tallPage.actions;
        ExpectBorderAloneBelow(tallPage);
        wizard.Hide();
    }
    {
        // A sheet of tabs (a record editor) stays resizable.
        FrameSheet tabs("Frame tabs", false);
        ASSERT_TRUE(tabs.Build());
        tabs.Show();
        const std::string id = FramedWindow("Frame tabs");
        ASSERT_FALSE(id.empty()) << "the sheet was never framed";
        const Placed p = PlacedWindow(id);
        EXPECT_NE(p.actions.find("_NET_WM_ACTION_RESIZE"), std::string::npos) << p.actions;
        tabs.Hide();
    }
    KxSetResourceFolder(wxString());
}
