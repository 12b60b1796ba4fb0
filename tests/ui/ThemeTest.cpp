/*
 * Checks how a visual style is chosen from version and theme facts, and what the drawing helpers
 * leave in a bitmap. The version object and the theme manager are shared by the tests, so a
 * version or load state set in one is still there in the next. The pixel tests draw through a
 * memory DC, take the bitmap out of it and read colours back from an image.
 */
#include "ui/KxTheme.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

TEST(VisualStyle, ClassifiesByVersionThemeAndNames)
{
    struct Case
    {
        bool win7, vista, xp, themed, read;
        const char* file;
        const char* scheme;
        KxVisualStyle expected;
    };
    // The Zune row expects the file name to win over the scheme, despite its folder and capitals.
    // "metal" counts as metallic but "MetallicBlue" does not, so a longer name that merely starts
    // with "Metallic" must not match.
    const Case cases[] = {
        {true, true, true, false, false, "", "", KxVisualStyle::Windows7}, // styles off still Windows 7
        {false, true, true, false, false, "", "", KxVisualStyle::Vista},
        {false, false, true, false, true, "", "Metallic", KxVisualStyle::Classic},
        {false, false, false, true, true, "", "", KxVisualStyle::Classic},
        {false, false, true, true, true, "C:\\Windows\\Themes\\ZUNE.MSSTYLES", "Metallic", KxVisualStyle::XpZune},
        {false, false, true, true, true, "luna.msstyles", "metal", KxVisualStyle::XpMetallic},
        {false, false, true, true, true, "luna.msstyles", "", KxVisualStyle::XpMetallic},
        {false, false, true, true, true, "luna.msstyles", "MetallicBlue", KxVisualStyle::XpOther},
        {false, false, true, true, true, "luna.msstyles", "homestead", KxVisualStyle::XpHomeStead},
        {false, false, true, true, true, "luna.msstyles", "NormalColor", KxVisualStyle::XpOther},
        {false, false, true, true, false, "", "", KxVisualStyle::XpOther},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, KxClassifyVisualStyle(c.win7, c.vista, c.xp, c.themed, c.read, c.file, c.scheme))
            << c.file << " / " << c.scheme;
}

TEST(VisualStyle, LinuxAnswersAsNewestWindows)
{
    // Sets no version itself, so it needs the reported version to be 10.0 still.
    const CWindowsVersion& v = CWindowsVersion::GetInstance();
    EXPECT_TRUE(v.IsVersionOrGreater(0x0501));
    EXPECT_TRUE(v.IsWindows10OrGreater());
    EXPECT_FALSE(v.IsWindows2000());
    EXPECT_EQ(KxVisualStyle::Windows7, KxGetVisualStyle());
}

TEST(WindowsVersion, ComparesMajorThenMinor)
{
    CWindowsVersion& v = CWindowsVersion::GetInstance();
    // Major goes in the high byte and minor in the low one: 5.1 compares as 5 * 256 + 1 = 0x0501.
    v.SetReportedVersion(5, 1);
    EXPECT_TRUE(v.IsVersionOrGreater(0x0501));
    EXPECT_TRUE(v.IsWindowsXPOrGreater());
    EXPECT_FALSE(v.IsWindows2000());
    EXPECT_FALSE(v.IsWindowsVistaOrGreater());
    v.SetReportedVersion(5, 0);
    EXPECT_TRUE(v.IsWindows2000());
    // At 5.1 the style depends on the manager: loaded gives a themed style, unloaded gives
    // Classic.
    CKxThemeManager::GetInstance().Load();
    v.SetReportedVersion(5, 1);
    EXPECT_NE(KxVisualStyle::Classic, KxGetVisualStyle());
    CKxThemeManager::GetInstance().Unload();
    EXPECT_EQ(KxVisualStyle::Classic, KxGetVisualStyle());
    // Put back for the tests that read the shared version without setting it.
    v.SetReportedVersion(10, 0);
}

TEST(ThemeManager, AnswersNoThemeWhileNotLoaded)
{
    CKxThemeManager& tm = CKxThemeManager::GetInstance();
    // An earlier test may have left the manager loaded.
    tm.Unload();
    EXPECT_EQ(nullptr, tm.OpenThemeData(nullptr, "header"));
    EXPECT_TRUE(tm.CloseThemeData(nullptr));
    EXPECT_FALSE(tm.IsAppThemed());
    wxString a, b, c;
    EXPECT_FALSE(tm.GetCurrentThemeName(a, b, c));
    ASSERT_TRUE(tm.Load());
    HTHEME theme = tm.OpenThemeData(nullptr, "header");
    EXPECT_NE(nullptr, theme);
    EXPECT_TRUE(tm.CloseThemeData(theme));
    // Even when loaded, a class without a theme gives null.
    EXPECT_EQ(nullptr, tm.OpenThemeData(nullptr, "progress"));
}

TEST(Drawing, GradientRunsFromFirstColourInTheGivenDirection)
{
    wxBitmap bmp(40, 40);
    wxMemoryDC dc(bmp);
    GradientFillRect(dc, KxRc(0, 0, 40, 40), wxColour(255, 0, 0), wxColour(0, 0, 255), GRADIENT_FILL_RECT_V);
    // The bitmap must leave the DC before its pixels are read.
    dc.SelectObject(wxNullBitmap);
    wxImage img = bmp.ConvertToImage();
    // Limits rather than exact values, as the edge rows may already be slightly blended: one of 40
    // rows is a step of about 6.
    EXPECT_GT(img.GetRed(20, 0), 200);
    EXPECT_GT(img.GetBlue(20, 39), 200);
    wxMemoryDC dc2(bmp);
    FillRectStyled(dc2, KxRc(0, 0, 40, 40), wxColour(0, 255, 0), wxColour(0, 0, 0), 2);
    dc2.SelectObject(wxNullBitmap);
    img = bmp.ConvertToImage();
    EXPECT_GT(img.GetGreen(0, 20), 200);
    EXPECT_LT(img.GetGreen(39, 20), 50);
}

TEST(Drawing, GrayedIconMakesMagentaTransparentAndTheRestGrey)
{
    wxImage icon(2, 1);
    icon.SetRGB(0, 0, 255, 0, 255);
    icon.SetRGB(1, 0, 100, 200, 50);
    const wxImage out = KxMakeGrayedImage(icon, 2, 1);
    EXPECT_EQ(0, out.GetAlpha(0, 0));
    EXPECT_EQ(127, out.GetAlpha(1, 0));
    // The weights add up to 255 and the shift divides by 256: 39100 >> 8 = 152.
    const int g = (77 * 100 + 150 * 200 + 28 * 50) >> 8;
    EXPECT_EQ(g, out.GetRed(1, 0));
    EXPECT_EQ(g, out.GetBlue(1, 0));
}

TEST(Drawing, MemDcCopiesToTheTargetAtTheEnd)
{
    wxBitmap bmp(20, 20);
    wxMemoryDC target(bmp);
    target.SetBackground(*wxWHITE_BRUSH);
    target.Clear();
    {
        // The copy happens when this object is destroyed, so its scope must close while the target
        // still holds the bitmap.
        CKxMemDC mem(&target);
        EXPECT_TRUE(mem.IsOffScreen());
        KxFillSolidRect(mem.DC(), KxRc(0, 0, 10, 20), *wxBLACK);
    }
    target.SelectObject(wxNullBitmap);
    const wxImage img = bmp.ConvertToImage();
    // White here would mean that the black fill never reached the target.
    EXPECT_EQ(0, img.GetRed(5, 5));
}

TEST(Drawing, TextMeasuresWithCalcRect)
{
    wxBitmap bmp(10, 10);
    wxMemoryDC dc(bmp);
    dc.SetFont(*wxNORMAL_FONT);
    KxRc r(0, 0, 0, 0);
    // Starts from an empty rectangle, so the width can come from the measured text alone.
    KxDrawText(dc, "Hello", r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(dc.GetTextExtent("Hello").x, r.Width());
    KxRc p(0, 0, 0, 0);
    KxDrawText(dc, "&Hello", p, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.Width(), p.Width()); // the prefix sign takes no room
}
