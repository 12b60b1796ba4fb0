/*
 * Answers which Windows look the controls should imitate and does the drawing beneath them. Two
 * process-wide singletons hold the state: the reported Windows version, and the theme manager's
 * loaded flag, which starts off and makes opening or drawing a theme fail until Load is called.
 * KxGetVisualStyle combines both into one style class. Themed parts go from OpenThemeData through
 * the draw calls to CloseThemeData, while unthemed drawing uses the free helpers, often on the
 * surface of a CKxMemDC. The helpers leave their pen and brush selected in the context, so callers
 * must set their own before drawing on.
 */
#include "ui/KxTheme.h"

#include "core/xml/KxXMLFile.h"

#include <wx/control.h>
#include <wx/dcmemory.h>
#include <wx/dcprint.h>
#include <wx/fontenum.h>
#include <wx/image.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/window.h>

#include <cstdlib>
#include <vector>

// The COLOR_ numbers equal wxWidgets' own wxSystemColour values (15 is the button face in both),
// so a plain cast is enough. Numbers outside the range give black instead of reaching the toolkit.
wxColour KxSysColor(int index)
{
    if (index < 0 || index >= wxSYS_COLOUR_MAX)
        return *wxBLACK;
    return wxSystemSettings::GetColour(static_cast<wxSystemColour>(index));
}

// ---------------------------------------------------------------------------
// CWindowsVersion

CWindowsVersion& CWindowsVersion::GetInstance()
{
    static CWindowsVersion instance;
    return instance;
}

// The minor number counts only when the majors are equal. With 6.0 reported, 0x0501 passes because
// 6 > 5, but 0x0601 fails because 0 < 1; with 10.0 reported, 0x0603 passes on the major alone.
bool CWindowsVersion::IsVersionOrGreater(WORD version) const
{
    const int major = version >> 8;
    const int minor = version & 0xFF;
    return m_major > major || (m_major == major && m_minor >= minor);
}

// Changes the one shared instance, so every later version question in the process, and with it
// KxGetVisualStyle, follows the new numbers until they are set again.
void CWindowsVersion::SetReportedVersion(int major, int minor)
{
    m_major = major;
    m_minor = minor;
}

// ---------------------------------------------------------------------------
// CKxThemeManager

struct KxThemeData
{
    wxString className;
    wxWindow* window = nullptr;
};

CKxThemeManager& CKxThemeManager::GetInstance()
{
    static CKxThemeManager instance;
    return instance;
}

bool CKxThemeManager::Load()
{
    // The native renderer is part of the toolkit, so it is always there.
    m_loaded = true;
    return true;
}

void CKxThemeManager::Unload() { m_loaded = false; }

HTHEME CKxThemeManager::GetWindowTheme(wxWindow*)
{
    // Themes are not attached to windows here.
    return nullptr;
}

// Stores nothing: the names are ignored, and the result only says whether a theme could apply to
// the window.
bool CKxThemeManager::SetWindowTheme(wxWindow* window, const wxString&, const wxString&)
{
    return m_loaded && window != nullptr;
}

// The class list is searched ignoring case for a part of the text, and "header" wins if both words
// occur. Each successful call allocates a new handle that the caller owns and must give back once
// to CloseThemeData.
HTHEME CKxThemeManager::OpenThemeData(wxWindow* window, const wxString& classList)
{
    if (!m_loaded)
        return nullptr;
    // The classes the native renderer can draw.
    const wxString lower = classList.Lower();
    if (!lower.Contains("header") && !lower.Contains("button"))
        return nullptr;
    auto* data = new KxThemeData;
    data->className = lower.Contains("header") ? "header" : "button";
    data->window = window;
    return data;
}

// Ends the handle's life, so it must not be drawn with afterwards. Null is accepted, since
// deleting null does nothing.
bool CKxThemeManager::CloseThemeData(HTHEME theme)
{
    delete theme;
    return true;
}

// Imitates a transparent control by filling with the parent's plain background colour; anything
// else the parent paints is not reproduced. Without a rectangle the window's whole client area is
// filled.
bool CKxThemeManager::DrawThemeParentBackground(wxWindow* window, wxDC& dc, const wxRect* rect)
{
    if (!m_loaded || !window || !window->GetParent())
        return false;
    const wxRect r = rect ? *rect : wxRect(window->GetClientSize());
    dc.SetBrush(wxBrush(window->GetParent()->GetBackgroundColour()));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(r);
    return true;
}

namespace {
// The native renderer needs a window to draw for. The one given at opening comes first, then the
// context's own, then the application's top window; the result can still be null. The theme itself
// must not be null.
wxWindow* RenderWindow(HTHEME theme, wxDC& dc)
{
    if (theme->window)
        return theme->window;
    if (dc.GetWindow())
        return dc.GetWindow();
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}
} // namespace

bool CKxThemeManager::DrawThemeBackground(HTHEME theme, wxDC& dc, int, int state, const KxRc& rect, const KxRc* clip)
{
    if (!m_loaded || !theme)
        return false;
    wxWindow* win = RenderWindow(theme, dc);
    if (!win)
        return false;
    // Held by pointer because clipping is optional, yet must last until the drawing below is done;
    // leaving the method removes it.
    std::unique_ptr<wxDCClipper> clipper;
    if (clip)
        clipper = std::make_unique<wxDCClipper>(dc, clip->ToWx());
    wxRendererNative& renderer = wxRendererNative::Get();
    // Header and button states share the same numbers (2 is hot in both, 4 is disabled only for a
    // button), so the class has to be settled before the state is read.
    if (theme->className == "header")
    {
        int flags = 0;
        if (state == HIS_PRESSED)
            flags |= wxCONTROL_PRESSED;
        else if (state == HIS_HOT)
            flags |= wxCONTROL_CURRENT;
        renderer.DrawHeaderButton(win, dc, rect.ToWx(), flags);
        return true;
    }
    int flags = 0;
    switch (state)
    {
    case PBS_HOT: flags = wxCONTROL_CURRENT; break;
    case PBS_PRESSED: flags = wxCONTROL_PRESSED | wxCONTROL_CURRENT; break;
    case PBS_DISABLED: flags = wxCONTROL_DISABLED; break;
    case PBS_DEFAULTED: flags = wxCONTROL_ISDEFAULT; break;
    default: break;
    }
    renderer.DrawPushButton(win, dc, rect.ToWx(), flags);
    return true;
}

bool CKxThemeManager::DrawThemeText(HTHEME theme, wxDC& dc, int, int state, const wxString& text, int length,
                                    unsigned flags, unsigned, const KxRc& rect)
{
    if (!m_loaded || !theme)
        return false;
    // A negative length means the whole text. A length beyond the end also gives the whole text,
    // as Left stops there.
    const wxString shown = length < 0 ? text : text.Left(static_cast<size_t>(length));
    const wxColour old = dc.GetTextForeground();
    // Only buttons grey their text; for a header, state 4 has no such meaning.
    const bool disabled = theme->className == "button" && state == PBS_DISABLED;
    dc.SetTextForeground(disabled ? KxSysColor(COLOR_GRAYTEXT) : KxSysColor(COLOR_BTNTEXT));
    KxDrawText(dc, shown, rect, flags);
    dc.SetTextForeground(old);
    return true;
}

// Every part, state and property gets the button text colour. On failure the caller's colour is
// left untouched.
bool CKxThemeManager::GetThemeColor(HTHEME theme, int, int, int, wxColour& colour)
{
    if (!m_loaded || !theme)
        return false;
    colour = KxSysColor(COLOR_BTNTEXT);
    return true;
}

bool CKxThemeManager::IsAppThemed() { return m_loaded; }

// The strings are emptied first, so a failed call never leaves old names behind. The fixed scheme
// "NormalColor" matches neither "Metallic" nor "HomeStead", so on an XP version these names
// normally classify as XpOther.
bool CKxThemeManager::GetCurrentThemeName(wxString& styleFile, wxString& colorScheme, wxString& sizeName)
{
    styleFile.clear();
    colorScheme.clear();
    sizeName.clear();
    if (!m_loaded)
        return false;
    wxString theme;
    if (!wxGetEnv("GTK_THEME", &theme) || theme.empty())
        theme = "Adwaita";
    styleFile = theme;
    colorScheme = "NormalColor";
    sizeName = "NormalSize";
    return true;
}

int KxGetComCtlMajorVersion() { return 6; }

// ---------------------------------------------------------------------------
// Visual style class

bool KxSchemeMatches(const wxString& scheme, const wxString& name)
{
    if (scheme.length() > name.length())
        return false;
    return scheme.CmpNoCase(name.Left(scheme.length())) == 0;
}

// The newest system is tested first, as a Windows 7 answer also implies Vista and XP. Themes
// matter only below Vista: an unthemed Windows 7 is still Windows7, while an unthemed XP is
// Classic.
KxVisualStyle KxClassifyVisualStyle(bool win7, bool vista, bool xp, bool themed, bool namesRead,
                                    const wxString& styleFile, const wxString& colorScheme)
{
    if (win7)
        return KxVisualStyle::Windows7;
    if (vista)
        return KxVisualStyle::Vista;
    if (!xp || !themed)
        return KxVisualStyle::Classic;
    wxString file = styleFile;
    // Keeps only the file name. In "C:\Themes\Zune.msstyles" the last separator is at 9, so the
    // name starts at 10; without a separator the whole text is compared.
    const int sep = file.find_last_of("\\/");
    if (sep != wxNOT_FOUND)
        file = file.Mid(static_cast<size_t>(sep) + 1);
    if (file.CmpNoCase("Zune.msstyles") == 0)
        return KxVisualStyle::XpZune;
    // An empty scheme matches any name, so without the namesRead test a failed read would be
    // classified as XpMetallic.
    if (namesRead && KxSchemeMatches(colorScheme, "Metallic"))
        return KxVisualStyle::XpMetallic;
    if (namesRead && KxSchemeMatches(colorScheme, "HomeStead"))
        return KxVisualStyle::XpHomeStead;
    return KxVisualStyle::XpOther;
}

KxVisualStyle KxGetVisualStyle()
{
    const CWindowsVersion& version = CWindowsVersion::GetInstance();
    CKxThemeManager& themes = CKxThemeManager::GetInstance();
    const bool xp = version.IsWindowsXPOrGreater();
    const bool themed = xp && themes.IsAppThemed();
    wxString file, scheme, size;
    bool read = false;
    // The names can only change the answer for a themed XP, so they are not read for later
    // versions.
    if (!version.IsWindowsVistaOrGreater() && themed)
        read = themes.GetCurrentThemeName(file, scheme, size);
    return KxClassifyVisualStyle(version.IsWindows7OrGreater(), version.IsWindowsVistaOrGreater(), xp, themed, read,
                                 file, scheme);
}

// ---------------------------------------------------------------------------
// CKxMemDC

CKxMemDC::CKxMemDC(wxDC* target) : m_target(target)
{
    if (dynamic_cast<wxPrinterDC*>(target))
        return;
    // The whole drawing surface: the target's own clipping (the update
    // region of a paint) limits what the final copy changes.
    const wxSize size = target->GetSize();
    const wxRect clip(0, 0, size.x, size.y);
    m_rect = clip;
    if (m_rect.width <= 0 || m_rect.height <= 0)
        return;
    // The new bitmap does not receive the target's present picture. Callers must paint all of the
    // area that will be copied back, or undefined pixels replace what was there.
    m_bitmap.Create(m_rect.width, m_rect.height);
    m_mem = std::make_unique<wxMemoryDC>(m_bitmap);
    m_mem->SetDeviceOrigin(-m_rect.x, -m_rect.y);
    // Gives text measured off screen the same size as on the target. Of the drawing attributes
    // only the font is carried over, not colours, pen or brush.
    m_mem->SetFont(target->GetFont());
    m_offScreen = true;
}

// The target is used here for the last time, so it must outlive this object. The bitmap is
// deselected after the copy, before the members are destroyed.
CKxMemDC::~CKxMemDC()
{
    if (!m_offScreen)
        return;
    m_target->Blit(m_rect.x, m_rect.y, m_rect.width, m_rect.height, m_mem.get(), m_rect.x, m_rect.y);
    m_mem->SelectObject(wxNullBitmap);
}

wxDC& CKxMemDC::DC() { return m_offScreen ? static_cast<wxDC&>(*m_mem) : *m_target; }

// ---------------------------------------------------------------------------
// Drawing helpers

void GradientFillRect(wxDC& dc, const KxRc& rect, const wxColour& first, const wxColour& second, int mode)
{
    if (rect.IsEmpty())
        return;
    // Any mode other than GRADIENT_FILL_RECT_V runs left to right.
    dc.GradientFillLinear(rect.ToWx(), first, second, mode == GRADIENT_FILL_RECT_V ? wxSOUTH : wxEAST);
}

void FillRectStyled(wxDC& dc, const KxRc& rect, const wxColour& first, const wxColour& second, int style)
{
    if (style == 1)
        GradientFillRect(dc, rect, first, second, GRADIENT_FILL_RECT_V);
    else if (style == 2)
        GradientFillRect(dc, rect, first, second, GRADIENT_FILL_RECT_H);
    else
        KxFillSolidRect(dc, rect, first);
}

// Magenta serves as the key for "nothing here": pixels still pure magenta after blending become
// transparent. Masked pixels and those with alpha 0 end that way, as does real magenta in the
// icon, and an invalid icon gives a wholly transparent image.
wxImage KxMakeGrayedImage(const wxImage& icon, int width, int height)
{
    wxImage out(width, height);
    out.InitAlpha();
    if (width <= 0 || height <= 0)
        return out;
    wxImage scaled = icon.IsOk() ? icon.Scale(width, height, wxIMAGE_QUALITY_NORMAL) : wxImage();
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // The icon drawn over magenta.
            int r = 255, g = 0, b = 255;
            if (scaled.IsOk())
            {
                const int a = scaled.HasAlpha() ? scaled.GetAlpha(x, y) : 255;
                const bool masked = scaled.HasMask() && scaled.GetRed(x, y) == scaled.GetMaskRed() &&
                                    scaled.GetGreen(x, y) == scaled.GetMaskGreen() &&
                                    scaled.GetBlue(x, y) == scaled.GetMaskBlue();
                if (!masked)
                {
                    // Ordinary alpha blending over the magenta. A black pixel with alpha 128 gives
                    // red (0 * 128 + 255 * 127) / 255 = 127, green 0 and blue 127, so soft edges
                    // keep a tint that enters the grey.
                    r = (scaled.GetRed(x, y) * a + r * (255 - a)) / 255;
                    g = (scaled.GetGreen(x, y) * a + g * (255 - a)) / 255;
                    b = (scaled.GetBlue(x, y) * a + b * (255 - a)) / 255;
                }
            }
            if (r == 255 && g == 0 && b == 255)
            {
                out.SetRGB(x, y, 0, 0, 0);
                out.SetAlpha(x, y, 0);
                continue;
            }
            // Integer brightness; the weights add up to 255 and the shift divides by 256, so the
            // result always fits a byte. White gives 65025 >> 8 = 254, and the tinted 127, 0, 127
            // gives 13335 >> 8 = 52.
            const unsigned char grey = static_cast<unsigned char>((77 * r + 150 * g + 28 * b) >> 8);
            out.SetRGB(x, y, grey, grey, grey);
            // Blended with a constant alpha of 127.
            out.SetAlpha(x, y, 127);
        }
    }
    return out;
}

void DrawIconGrayed(wxDC& dc, const KxRc& rect, const wxBitmap& icon)
{
    if (rect.IsEmpty() || !icon.IsOk())
        return;
    wxImage grey = KxMakeGrayedImage(icon.ConvertToImage(), rect.Width(), rect.Height());
    dc.DrawBitmap(wxBitmap(grey), rect.left, rect.top, true);
}

void KxFillSolidRect(wxDC& dc, const KxRc& rect, const wxColour& colour)
{
    if (rect.IsEmpty())
        return;
    // With a visible pen the rectangle would get an outline in another colour; the transparent one
    // leaves the brush to fill the full area.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(rect.ToWx());
}

void KxLine(wxDC& dc, const wxColour& colour, int x0, int y0, int x1, int y1)
{
    dc.SetPen(wxPen(colour, 1));
    dc.DrawLine(x0, y0, x1, y1);
}

void KxSetPixel(wxDC& dc, int x, int y, const wxColour& colour)
{
    dc.SetPen(wxPen(colour, 1));
    dc.DrawPoint(x, y);
}

namespace {
// Turns the text into what is really drawn, so measuring and drawing agree. Unless DT_NOPREFIX is
// set, "&File" becomes "File" and "A && B" becomes "A & B"; no underline is drawn for the marked
// letter.
wxString PrepareText(const wxString& text, unsigned flags)
{
    wxString out;
    out.reserve(text.length());
    for (size_t i = 0; i < text.length(); ++i)
    {
        wxUniChar c = text[i];
        if (c == '&' && !(flags & DT_NOPREFIX))
        {
            if (i + 1 < text.length() && text[i + 1] == '&')
            {
                out += '&';
                ++i;
            }
            continue;
        }
        if (c == '\t' && (flags & DT_EXPANDTABS))
        {
            out += "        ";
            continue;
        }
        // A single line takes a line feed as one blank and drops the carriage return, so "a\r\nb"
        // becomes "a b" and not "a  b".
        if ((flags & DT_SINGLELINE) && (c == '\r' || c == '\n'))
        {
            if (c == '\n')
                out += ' ';
            continue;
        }
        out += c;
    }
    return out;
}

// Splits at line feeds, then with wordBreak fills each line with as many words as fit. A width of
// 0 or less turns wrapping off.
std::vector<wxString> BreakLines(wxDC& dc, const wxString& text, int width, bool wordBreak)
{
    std::vector<wxString> lines;
    wxString normalized = text;
    normalized.Replace("\r\n", "\n");
    // The '\0' argument switches off wxSplit's escape character; otherwise a backslash before a
    // separator, as in a path, would prevent the split.
    for (const wxString& para : wxSplit(normalized, '\n', '\0'))
    {
        if (!wordBreak || width <= 0)
        {
            lines.push_back(para);
            continue;
        }
        wxString line;
        for (const wxString& word : wxSplit(para, ' ', '\0'))
        {
            const wxString candidate = line.empty() ? word : line + " " + word;
            // The test for an empty line lets a word wider than the rectangle stand whole on its
            // own line, as words are never cut.
            if (!line.empty() && dc.GetTextExtent(candidate).x > width)
            {
                lines.push_back(line);
                line = word;
            }
            else
                line = candidate;
        }
        lines.push_back(line);
    }
    // Guarantees at least one line, so empty text still measures one line high.
    if (lines.empty())
        lines.emplace_back();
    return lines;
}
} // namespace

void KxDrawText(wxDC& dc, const wxString& text, KxRc& rect, unsigned flags)
{
    // What no text may hold (a surrogate half alone, U+FFFE) is drawn as a
    // blank, as the XML writer writes one.
    const wxString prepared = PrepareText(KxXmlCarriable(text), flags);
    // One height serves every line, whatever its letters, so that rows stay evenly spaced.
    const int lineHeight = dc.GetTextExtent("Ag").y;
    const bool single = (flags & DT_SINGLELINE) != 0;
    std::vector<wxString> lines =
        single ? std::vector<wxString>{prepared} : BreakLines(dc, prepared, rect.Width(), (flags & DT_WORDBREAK) != 0);
    if (flags & DT_CALCRECT)
    {
        int widest = 0;
        for (const wxString& line : lines)
            widest = std::max(widest, dc.GetTextExtent(line).x);
        // With word breaking the width is an input that decided the breaks, so only the bottom
        // changes. Three lines of height 15 put it at top + 45.
        if (single || !(flags & DT_WORDBREAK))
            rect.right = rect.left + widest;
        rect.bottom = rect.top + lineHeight * static_cast<int>(lines.size());
        return;
    }
    std::unique_ptr<wxDCClipper> clipper;
    // An empty rectangle does not clip, so text given only a position still shows.
    if (!(flags & DT_NOCLIP) && !rect.IsEmpty())
        clipper = std::make_unique<wxDCClipper>(dc, rect.ToWx());
    int y = rect.top;
    // Vertical placement applies to single lines only; others start at the top. A height of 30
    // with a line height of 14 starts 8 below the top, and a line taller than the rectangle starts
    // above it.
    if (single && (flags & DT_VCENTER))
        y = rect.top + (rect.Height() - lineHeight) / 2;
    else if (single && (flags & DT_BOTTOM))
        y = rect.bottom - lineHeight;
    for (wxString line : lines)
    {
        // Shortened before measuring, so centring and right alignment use the width really drawn.
        if (flags & DT_END_ELLIPSIS)
            line = wxControl::Ellipsize(line, dc, wxELLIPSIZE_END, std::max(0, rect.Width()));
        const int w = dc.GetTextExtent(line).x;
        int x = rect.left;
        if (flags & DT_CENTER)
            x = rect.left + (rect.Width() - w) / 2;
        else if (flags & DT_RIGHT)
            x = rect.right - w;
        dc.DrawText(line, x, y);
        y += lineHeight;
    }
}

// Works on a copy, so the caller's rectangle never changes and a DT_CALCRECT result is lost;
// measuring needs the other overload.
void KxDrawText(wxDC& dc, const wxString& text, const KxRc& rect, unsigned flags)
{
    KxRc copy = rect;
    KxDrawText(dc, text, copy, flags);
}

wxFont KxDefaultGuiFont() { return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT); }

wxFont KxLogFont(int height, int weight, const wxString& face, bool italic, bool underline)
{
    wxFont font = KxDefaultGuiFont();
    if (!face.empty() && wxFontEnumerator::IsValidFacename(face))
        font.SetFaceName(face);
    // The sign is dropped, so -12 and 12 both ask for 12 pixels. The width of 0 leaves the letter
    // width to the toolkit.
    if (height != 0)
        font.SetPixelSize(wxSize(0, std::abs(height)));
    font.SetNumericWeight(weight <= 0 ? 400 : weight);
    font.SetStyle(italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
    font.SetUnderlined(underline);
    return font;
}

namespace {
// One switch for the whole process, kept in memory only, so each run starts with animation on.
bool g_menuAnimation = true;
}

bool KxIsMenuAnimationOn() { return g_menuAnimation; }

void KxSetMenuAnimation(bool on) { g_menuAnimation = on; }
