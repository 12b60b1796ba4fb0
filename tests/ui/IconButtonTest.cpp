/*
 * Checks the places and drawing of an icon button and a text label, and how they answer mouse and
 * keys. The first tests call the layout functions with fixed rectangles and need no window. The
 * later ones put real widgets in a frame, let them draw into a bitmap and look for the pixels of a
 * pure red icon, or send them events directly; the last test uses real keys on a display of its
 * own. The picture folder, the theme and the handler for opened addresses are shared by the whole
 * process, so small scope objects set them and put them back in their destructors.
 */
#include "support/OwnDisplay.h"
#include "UiTestSupport.h"
#include "support/TempDir.h"
#include "ui/KxEvents.h"
#include "ui/KxIconButton.h"
#include "ui/KxResources.h"
#include "ui/UiIds.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/image.h>

#include <future>
#include <string>
#include <vector>

TEST(IconButtonLayout, ThemeStatePressedWins)
{
    struct Case
    {
        bool pressed, focused, hot;
        int state;
    };
    // The rows fix the order of precedence: pressed beats everything, hot beats focused, and focus
    // alone gives the defaulted look.
    const Case cases[] = {
        {false, false, false, PBS_NORMAL}, {false, true, false, PBS_DEFAULTED}, {false, false, true, PBS_HOT},
        {false, true, true, PBS_HOT},      {true, true, true, PBS_PRESSED},     {true, false, false, PBS_PRESSED},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.state, KxIconButtonThemeState(c.pressed, c.focused, c.hot)) << c.pressed << c.focused << c.hot;
}

TEST(IconButtonLayout, IconAndCaptionPlaces)
{
    // The four numbers are edges, not a size: left, top, right, bottom. The text rectangle below
    // starts at 18 and still ends at 75.
    const KxRc item(0, 0, 75, 23);
    // Alone: centred; with a caption: 6 from the left, centred vertically.
    EXPECT_EQ(wxPoint(31, 5), KxIconButtonIconOrigin(item, 12, 12, false));
    // The height leaves 23 - 12 = 11 spare pixels. The icon alone gets 5 of them above it, the
    // icon beside a caption 6, so the two cases round differently.
    EXPECT_EQ(wxPoint(6, 6), KxIconButtonIconOrigin(item, 12, 12, true));
    // The text starts at 6 + 12 = 18, right after the icon; without an icon it gets the whole
    // item.
    EXPECT_EQ(KxRc(18, 0, 75, 23), KxIconButtonThemedTextRect(item, 12, true));
    EXPECT_EQ(item, KxIconButtonThemedTextRect(item, 12, false));
    // Classic caption: centred, or centred in the space right of the icon.
    EXPECT_EQ(wxPoint(37 - 20, 11 - 6), KxIconButtonCaptionOrigin(item, 12, false, 40, 13));
    // Right of the icon 75 - 12 = 63 pixels are left, half of which is 31; minus half the text
    // (20) and plus the icon's width gives x = 23. The icon's margin of 6 does not count here.
    EXPECT_EQ(wxPoint(31 - 20 + 12, 5), KxIconButtonCaptionOrigin(item, 12, true, 40, 13));
    // Halving rounds toward zero, also below zero.
    EXPECT_EQ(wxPoint(5 - 50, 5 - 10), KxIconButtonCaptionOrigin(KxRc(0, 0, 11, 11), 0, false, 101, 21));

    int underlined = 0;
    EXPECT_EQ("Browse", KxStripMnemonic("&Browse", underlined));
    EXPECT_EQ(0, underlined);
    // The position counts in the stripped text: the "a" is character 5 of "Save as".
    EXPECT_EQ("Save as", KxStripMnemonic("Save &as", underlined));
    EXPECT_EQ(5, underlined);
    // A trailing ampersand is dropped but marks nothing. The variable still holds 5 from the call
    // before, so the -1 shows that the function writes it even when there is no mnemonic.
    EXPECT_EQ("Save", KxStripMnemonic("Save&", underlined));
    EXPECT_EQ(-1, underlined);
    EXPECT_EQ("Plain", KxStripMnemonic("Plain", underlined));
    EXPECT_EQ(-1, underlined);
}

TEST(LabelLayout, FormatFromStyleAndText)
{
    struct Case
    {
        long style;
        const char* text;
        unsigned format;
    };
    // SS_NOTIFY leaves the format alone and a tab in the text adds DT_EXPANDTABS. SS_CENTERIMAGE
    // centres vertically only while the text is one line; with a line break in it the plain
    // wrapped format comes back.
    const Case cases[] = {
        {SS_LEFT, "a", DT_WORDBREAK},
        {SS_CENTER, "a", DT_CENTER | DT_WORDBREAK},
        {SS_RIGHT | SS_NOTIFY, "a", DT_RIGHT | DT_WORDBREAK},
        {SS_LEFTNOWORDWRAP, "a", DT_LEFT},
        {SS_LEFT, "a\tb", DT_WORDBREAK | DT_EXPANDTABS},
        {SS_CENTERIMAGE, "a", DT_WORDBREAK | DT_VCENTER | DT_SINGLELINE},
        {SS_CENTERIMAGE, "a\r\nb", DT_WORDBREAK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.format, KxLabelTextFormat(c.style, c.text)) << c.style << " " << c.text;

    // The icon sits 6 from the left and (40 - 32) / 2 = 4 from the top. The text begins after a
    // second gap of 6: 6 + 32 + 6 = 44.
    KxLabelLayout layout = KxLayoutLabel(KxRc(0, 0, 200, 40), 32, 32, true, false);
    EXPECT_EQ(wxPoint(6, 4), layout.icon);
    EXPECT_EQ(KxRc(44, 0, 200, 40), layout.text);
    // With the last flag set the icon is centred across the label too: (200 - 32) / 2 = 84.
    layout = KxLayoutLabel(KxRc(0, 0, 200, 40), 32, 32, true, true);
    EXPECT_EQ(wxPoint(84, 4), layout.icon);
    // With the fourth argument false no room is kept for an icon, although a size of 32 x 32 is
    // passed.
    layout = KxLayoutLabel(KxRc(0, 0, 200, 40), 32, 32, false, false);
    EXPECT_EQ(KxRc(0, 0, 200, 40), layout.text);
}

// ---- Real windows ------------------------------------------------------------------------

namespace {
// The number is also the file name of the picture that RedIconFolder writes, 9001.png; the two
// must stay the same.
constexpr int kRedIcon = 9001;

// A picture folder of the test's own with a pure red icon.
struct RedIconFolder
{
    TempDir dir;
    RedIconFolder()
    {
        // wxImage can write a PNG only once the handler for that type is registered, so this comes
        // before SaveFile.
        KxEnsureImageHandlers();
        wxMkdir(dir.File("pictures"));
        wxImage red(16, 16);
        red.SetRGB(wxRect(0, 0, 16, 16), 255, 0, 0);
        red.SaveFile(dir.File("pictures/9001.png"), wxBITMAP_TYPE_PNG);
        KxSetResourceFolder(dir.Path());
    }
    // The body runs before the member dir is destroyed, so the program has let go of the folder's
    // path by then.
    ~RedIconFolder() { KxSetResourceFolder(wxString()); }
};

// The limits leave room for small colour shifts from drawing. A grey pixel can never pass, as its
// three channels are equal and cannot be above 200 and below 60 at once; the tests of disabled
// widgets rely on this.
bool IsRed(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) > 200 && image.GetGreen(x, y) < 60 && image.GetBlue(x, y) < 60;
}

int CountRed(const wxImage& image)
{
    int n = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            n += IsRed(image, x, y) ? 1 : 0;
    return n;
}

// Calls DrawItem with the state given as arguments, so a pressed, focused or disabled look can be
// drawn without bringing the button into that state.
wxImage RenderButton(CIconButton* button, bool pressed, bool focused, bool disabled)
{
    const wxSize size = button->GetClientSize();
    wxBitmap bitmap(size);
    wxMemoryDC dc(bitmap);
    button->DrawItem(dc, KxRc(0, 0, size.x, size.y), pressed, focused, disabled);
    // The bitmap must be released from the DC before its pixels are read.
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

// Unlike RenderButton it takes no state: the label draws itself as its setters and Enable or
// Disable have left it.
wxImage RenderLabel(CLabel* label)
{
    const wxSize size = label->GetClientSize();
    wxBitmap bitmap(size);
    wxMemoryDC dc(bitmap);
    label->Render(dc);
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

// The bounding box of the red pixels.
wxRect RedBox(const wxImage& image)
{
    // The edges start inverted, so the first red pixel sets all four; r stays -1 when there is
    // none, and the result is then an empty rectangle.
    int l = image.GetWidth(), t = image.GetHeight(), r = -1, b = -1;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (IsRed(image, x, y))
            {
                l = std::min(l, x);
                t = std::min(t, y);
                r = std::max(r, x);
                b = std::max(b, y);
            }
    // Both edges are inside the box, hence the + 1: red from x = 14 to 25 is 12 wide.
    return r < 0 ? wxRect() : wxRect(l, t, r - l + 1, b - t + 1);
}

// Switches the theme on or off for a scope and returns to the earlier state at its end, so the
// tests after it see the theme as it was.
struct ThemeScope
{
    // Initialised before the constructor's body runs, so it holds the state from before the
    // switch.
    bool was = CKxThemeManager::GetInstance().IsLoaded();
    explicit ThemeScope(bool on)
    {
        if (on)
            CKxThemeManager::GetInstance().Load();
        else
            CKxThemeManager::GetInstance().Unload();
    }
    ~ThemeScope()
    {
        if (was)
            CKxThemeManager::GetInstance().Load();
        else
            CKxThemeManager::GetInstance().Unload();
    }
};
} // namespace

TEST(IconButton, IconPlacementAndGreyedWhenDisabled)
{
    RedIconFolder pictures;
    TestFrame frame;
    for (bool themed : {true, false})
    {
        SCOPED_TRACE(themed ? "themed" : "classic");
        ThemeScope theme(themed);
        auto* alone = new CIconButton(frame.frame, 1100, "", wxDefaultPosition, wxSize(40, 30));
        alone->SetIcon(kRedIcon).SetIconSize(12, 12);
        EXPECT_EQ(themed, alone->IsThemed());
        // Centred in 40 x 30: (40 - 12) / 2 = 14 and (30 - 12) / 2 = 9.
        EXPECT_EQ(wxRect(14, 9, 12, 12), RedBox(RenderButton(alone, false, false, false)));
        // Pressed in the classic look moves the icon by one pixel.
        EXPECT_EQ(themed ? wxRect(14, 9, 12, 12) : wxRect(15, 10, 12, 12),
                  RedBox(RenderButton(alone, true, false, false)));
        EXPECT_EQ(0, CountRed(RenderButton(alone, false, false, true))); // grey, not red

        auto* browse = new CIconButton(frame.frame, 1101, "&Browse", wxDefaultPosition, wxSize(90, 24));
        browse->SetIcon(kRedIcon).SetIconSize(12, 12);
        // Drawn focused, the icon keeps its place: 6 from the left and (24 - 12) / 2 = 6 from the
        // top, the same in both looks.
        EXPECT_EQ(wxRect(6, 6, 12, 12), RedBox(RenderButton(browse, false, true, false)));

        // A stored size of 0 draws the icon at 32 x 32.
        auto* big = new CIconButton(frame.frame, 1102, "", wxDefaultPosition, wxSize(50, 50));
        big->SetIcon(kRedIcon).SetIconSize(0, 0);
        EXPECT_EQ(wxSize(32, 32), RedBox(RenderButton(big, false, false, false)).GetSize());

        // An id without a picture draws no icon and does not fail.
        auto* missing = new CIconButton(frame.frame, 1103, "x", wxDefaultPosition, wxSize(50, 24));
        missing->SetIcon(4242).SetIconSize(12, 12);
        EXPECT_EQ(0, CountRed(RenderButton(missing, false, false, false)));
    }
}

TEST(IconButton, ClickHotTrackingAndKeys)
{
    ThemeScope theme(true);
    TestFrame frame;
    auto* button = new CIconButton(frame.frame, 1110, "Go", wxPoint(10, 10), wxSize(80, 24));
    std::vector<int> clicks;
    // Button events are command events and travel up to the parent, so the frame hears the click.
    frame->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) { clicks.push_back(e.GetId()); });

    SendMouse(button, wxEVT_MOTION, 5, 5);
    EXPECT_TRUE(button->IsHot());
    SendMouse(button, wxEVT_LEFT_DOWN, 5, 5, true);
    EXPECT_TRUE(button->IsPressed());
    SendMouse(button, wxEVT_LEFT_UP, 5, 5);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_FALSE(button->IsHot()); // released: the themed button drops its hot look
    EXPECT_EQ(std::vector<int>{1110}, clicks);

    // Pressed inside, released outside: no click.
    SendMouse(button, wxEVT_LEFT_DOWN, 5, 5, true);
    // x = 200 lies outside the 80 pixel wide button: dragging out with the mouse button held
    // already ends the pressed look, before the release.
    SendMouse(button, wxEVT_MOTION, 200, 5, true);
    EXPECT_FALSE(button->IsPressed());
    SendMouse(button, wxEVT_LEFT_UP, 200, 5);
    EXPECT_EQ(1u, clicks.size());
    SendMouse(button, wxEVT_MOTION, 5, 5);
    SendMouse(button, wxEVT_LEAVE_WINDOW, 200, 5);
    EXPECT_FALSE(button->IsHot());

    // Return clicks on the key going down; no key release is sent.
    SendKeyDown(button, WXK_RETURN);
    EXPECT_EQ(2u, clicks.size());
    Pump();
}

namespace {
// A label in a frame with both of its ways out recorded: codes takes the notifications it sends to
// its parent, opened the addresses it asks to have opened. No real browser or mail program is
// started.
struct LabelFixture : ::testing::Test
{
    TestFrame frame;
    std::vector<int> codes;
    std::vector<wxString> opened;
    // Declared after frame because members are initialised in order and the label needs its
    // parent.
    CLabel* label = new CLabel(frame.frame, 1572, "www.example.org", wxPoint(0, 0), wxSize(120, 30));

    LabelFixture()
    {
        frame->Bind(wxEVT_KX_NOTIFY, [this](CKxNotifyEvent& e) {
            if (e.GetId() == 1572)
                codes.push_back(e.GetCode());
        });
        KxSetOpenAddressHandler([this](const wxString& a) {
            opened.push_back(a);
            return true;
        });
    }
    // The handler captures this fixture, so it must be gone before the fixture is.
    ~LabelFixture() override { KxSetOpenAddressHandler({}); }
    void Click(wxEventType type) { SendMouse(label, type, 3, 3, type == wxEVT_LEFT_DOWN); }
};
} // namespace

TEST_F(LabelFixture, BackgroundSolidOrGradient)
{
    const wxColour red(255, 0, 0);
    const wxColour blue(0, 0, 255);
    // Without text, no letter can cover the points whose colours are compared.
    label->SetText("");
    label->SetBkColor(red, blue, CLabel::BackHorizontal);
    // A gradient leaves no brush. The flashing test depends on this difference, since text can
    // hide only in a background that has one.
    EXPECT_FALSE(label->HasBackgroundBrush());
    wxImage image = RenderLabel(label);
    EXPECT_GT(image.GetRed(1, 15), 200);
    EXPECT_GT(image.GetBlue(118, 15), 200);
    EXPECT_EQ(image.GetRed(60, 1), image.GetRed(60, 28)); // no change downwards

    label->SetBkColor(red, blue, CLabel::BackVertical);
    image = RenderLabel(label);
    EXPECT_GT(image.GetRed(60, 0), 200);
    EXPECT_GT(image.GetBlue(60, 29), 200);
    EXPECT_EQ(image.GetBlue(1, 10), image.GetBlue(118, 10));

    // With BackSolid the second colour is ignored: opposite corners are the same green.
    label->SetBkColor(wxColour(0, 128, 0), blue, CLabel::BackSolid);
    EXPECT_TRUE(label->HasBackgroundBrush());
    image = RenderLabel(label);
    EXPECT_EQ(128, image.GetGreen(1, 1));
    EXPECT_EQ(128, image.GetGreen(118, 28));
}

TEST_F(LabelFixture, FlashingTextHidesInTheBackgroundOrTurnsBlack)
{
    label->SetTextColor(wxColour(0, 0, 255));
    label->FlashText(true);
    EXPECT_TRUE(label->IsFlashTimerRunning());
    EXPECT_EQ(CLabel::FlashTextMode, label->GetFlashMode());
    EXPECT_EQ(wxColour(0, 0, 0), label->GetPaintTextColour()); // no background brush: black

    // A tick made by hand and passed straight to the label flips the phase once, without waiting
    // for the real timer.
    wxTimer tick(label, 1);
    wxTimerEvent event(tick);
    label->GetEventHandler()->ProcessEvent(event);
    EXPECT_TRUE(label->GetFlashPhase());
    EXPECT_EQ(wxColour(0, 0, 255), label->GetPaintTextColour());

    label->SetBkColor(wxColour(0, 128, 0));
    label->FlashText(true); // restarted: phase off again
    EXPECT_EQ(wxColour(0, 128, 0), label->GetPaintTextColour());
    label->FlashText(false);
    EXPECT_FALSE(label->IsFlashTimerRunning());
    EXPECT_EQ(wxColour(0, 0, 255), label->GetPaintTextColour());

    // Background flashing runs the timer but changes nothing painted.
    label->FlashBackground(true);
    EXPECT_EQ(CLabel::FlashBackgroundMode, label->GetFlashMode());
    EXPECT_EQ(wxColour(0, 0, 255), label->GetPaintTextColour());
    label->FlashBackground(false);
    EXPECT_FALSE(label->IsFlashTimerRunning());
}

TEST_F(LabelFixture, LinksOpenOrNotify)
{
    // The first flag makes the label a link, the second makes it notify its parent instead of
    // opening the address.
    label->SetLink(true, false);
    EXPECT_TRUE(label->GetStaticStyle() & SS_NOTIFY);
    // No URL is set yet, so the label's own text is opened. The press alone is enough; no release
    // follows.
    Click(wxEVT_LEFT_DOWN);
    label->SetLinkUrl("https://example.org/start");
    Click(wxEVT_LEFT_DOWN);
    label->SetMailLink(true, false);
    Click(wxEVT_LEFT_DOWN); // the mail address is always the label's text
    EXPECT_EQ((std::vector<wxString>{"www.example.org", "https://example.org/start", "mailto:www.example.org"}),
              opened);
    EXPECT_TRUE(codes.empty());

    label->SetLink(true, true);
    Click(wxEVT_LEFT_DOWN);
    Click(wxEVT_RIGHT_DOWN);
    EXPECT_EQ(3u, opened.size()); // notify: nothing opened
    EXPECT_EQ((std::vector<int>{KXLBN_CLICK, KXLBN_RCLICK}), codes);

    // Once it is no link, the left click is silent and SS_NOTIFY is gone.
    label->SetLink(false, false);
    EXPECT_FALSE(label->GetStaticStyle() & SS_NOTIFY);
    Click(wxEVT_LEFT_DOWN);
    Click(wxEVT_RIGHT_DOWN); // every right click is told
    EXPECT_EQ(3u, opened.size());
    EXPECT_EQ((std::vector<int>{KXLBN_CLICK, KXLBN_RCLICK, KXLBN_RCLICK}), codes);
}

TEST_F(LabelFixture, IconTextAndRotation)
{
    RedIconFolder pictures;
    label->SetBkColor(wxColour(255, 255, 255));
    label->SetIcon(kRedIcon).SetIconSize(16, 16);
    // 6 from the left beside the text, and (30 - 16) / 2 = 7 from the top.
    EXPECT_EQ(wxRect(6, 7, 16, 16), RedBox(RenderLabel(label)));
    label->SetText("");
    // With no text left the icon moves to the middle: (120 - 16) / 2 = 52.
    EXPECT_EQ(wxRect(52, 7, 16, 16), RedBox(RenderLabel(label)));
    label->Disable();
    EXPECT_EQ(0, CountRed(RenderLabel(label)));
    label->Enable();

    // Rotated: no icon and no 3D copy.
    label->SetText("Rotated");
    label->SetText3D(true, true);
    label->SetText3DColor(wxColour(255, 0, 0));
    // The icon alone has 16 x 16 = 256 red pixels, so a higher count means that the copy of the
    // text was drawn in red as well.
    EXPECT_GT(CountRed(RenderLabel(label)), 16 * 16); // icon and red 3D copy
    label->SetRotationAngle(90, true);
    EXPECT_EQ(0, CountRed(RenderLabel(label)));
    EXPECT_TRUE(label->IsRotated());

    // Setters chain, and a label without a window ignores SetText.
    label->SetFontBold(true).SetFontUnderline(true).SetFontName(wxString('x', 40));
    ASSERT_TRUE(label->GetLabelFont().IsOk()); // an unknown face keeps the font
    // Weight and underline were set before the unknown face name and must survive it.
    EXPECT_EQ(700, label->GetLabelFont().GetNumericWeight());
    EXPECT_TRUE(label->GetLabelFont().GetUnderlined());
    label->SetFontName("Sans").SetFontItalic(true).SetFontSize(14);
    EXPECT_EQ(14, label->GetLabelFont().GetPointSize());
    EXPECT_EQ(wxFONTSTYLE_ITALIC, label->GetLabelFont().GetStyle());
    CLabel unattached;
    unattached.SetText("never shown").SetTextColor(*wxRED);
    EXPECT_EQ("", unattached.GetLabel());
}

// A link worked by real keys in a dialog whose default button waits for
// Return: Tab reaches the link, which the screen then shows framed; Space
// and Return act as its click, and Return does not press the default
// button.
TEST(LabelKeys, SpaceAndReturnOnAFocusedLinkActAsItsClick)
{
    if (RanOnOwnDisplay("LabelKeys.SpaceAndReturnOnAFocusedLinkActAsItsClick", true))
        return;
    auto* dialog = new wxDialog(nullptr, wxID_ANY, "Link keys", wxDefaultPosition, wxSize(300, 200));
    // Created before the link, so that one Tab from this button moves on to the link.
    auto* ok = new wxButton(dialog, wxID_OK, "OK", wxPoint(10, 120));
    auto* link = new CLabel(dialog, 1572, "(keine Adresse)", wxPoint(10, 40), wxSize(120, 20));
    link->SetTextColor(wxColour(0, 0, 255)).SetLink(true, true);
    ok->SetDefault();
    int clicks = 0, pressed = 0;
    dialog->Bind(wxEVT_KX_NOTIFY, [&](CKxNotifyEvent& e) { clicks += e.GetCode() == KXLBN_CLICK; });
    // The handler does not skip the event, so the dialog's own handling of OK does not run and the
    // dialog stays open for the checks.
    dialog->Bind(
        wxEVT_BUTTON, [&](wxCommandEvent&) { ++pressed; }, wxID_OK);
    // The link's blue points on its top and bottom rows as the screen shows
    // them: its focus frame (the text stays inside).
    const auto framePoints = [link] {
        const wxSize size = link->GetClientSize();
        wxBitmap bitmap(size);
        {
            // The inner block destroys the memory DC, which frees the bitmap before it is
            // converted.
            wxMemoryDC mem(bitmap);
            wxClientDC screen(link);
            mem.Blit(0, 0, size.x, size.y, &screen, 0, 0);
        }
        const wxImage image = bitmap.ConvertToImage();
        int points = 0;
        for (int y : {0, size.y - 1})
            for (int x = 0; x < size.x; ++x)
                points += image.GetBlue(x, y) > 200 && image.GetRed(x, y) < 80 && image.GetGreen(x, y) < 80;
        return points;
    };
    dialog->Show();
    ok->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return ok->HasFocus(); }));
    EXPECT_EQ(0, framePoints());
    // The clicks are running totals over the steps: Tab adds none, Space makes it 1, Return 2.
    const struct
    {
        const char* key;
        int code, clicks;
    } steps[] = {{"Tab", WXK_TAB, 0}, {"space", WXK_SPACE, 1}, {"Return", WXK_RETURN, 2}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.key);
        // Made before the key is sent, so that the key cannot be missed.
        KeysHandled handled(step.code);
        std::future<std::string> keys = PressKeysWhenActive("Link keys", step.key);
        // The end of the key command does not mean that the window has handled the key, so both
        // are waited for.
        ASSERT_TRUE(PumpUntil([&] {
            return keys.wait_for(std::chrono::seconds(0)) == std::future_status::ready && handled.Count() >= 1;
        }));
        EXPECT_TRUE(link->HasFocus());
        // Painting may come after the key was handled, hence the waiting. Over 40 of the 240
        // points in the two rows, each 120 wide, are enough, so the frame need not be a solid
        // line.
        EXPECT_TRUE(PumpUntil([&] { return framePoints() > 40; })) << framePoints();
        EXPECT_EQ(step.clicks, clicks);
        EXPECT_EQ(0, pressed) << "Return reached the default button";
    }
    // Destroy only schedules the deletion of a top-level window; Pump lets the event loop carry it
    // out.
    dialog->Destroy();
    Pump();
}
