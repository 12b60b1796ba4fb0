// The services under the owner-drawn controls: Windows version answers, the
// theme manager (drawing of themed parts through the desktop's native
// renderer), the visual style class that picks every control's colour set,
// the off-screen drawing context and the drawing helpers.
#pragma once

#include "platform/Types.h"
#include "ui/KxRect.h"

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/string.h>

#include <memory>

class wxDC;
class wxImage;
class wxMemoryDC;
class wxWindow;

// System colour numbers, as the colour tables name them.
enum : int
{
    COLOR_SCROLLBAR = 0,
    COLOR_BACKGROUND = 1,
    COLOR_ACTIVECAPTION = 2,
    COLOR_INACTIVECAPTION = 3,
    COLOR_MENU = 4,
    COLOR_WINDOW = 5,
    COLOR_WINDOWFRAME = 6,
    COLOR_MENUTEXT = 7,
    COLOR_WINDOWTEXT = 8,
    COLOR_CAPTIONTEXT = 9,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
    COLOR_GRADIENTACTIVECAPTION = 27,
    COLOR_GRADIENTINACTIVECAPTION = 28,
};

// The desktop's colour for a system colour number.
wxColour KxSysColor(int index);

// Text drawing flags of the controls' drawing rules.
enum : unsigned
{
    DT_TOP = 0x0,
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_EXPANDTABS = 0x40,
    DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
    DT_END_ELLIPSIS = 0x8000,
};

constexpr int GRADIENT_FILL_RECT_H = 0;
constexpr int GRADIENT_FILL_RECT_V = 1;

// Answers "is the system this Windows version or later". The program runs on
// Linux, where the newest look is wanted: it answers as Windows 10 unless a
// test sets another version.
class CWindowsVersion
{
public:
    static CWindowsVersion& GetInstance();

    // Major version in the high byte, minor in the low byte (0x0601 = 6.1).
    bool IsVersionOrGreater(WORD version) const;
    bool IsWindows2000() const { return IsWindows2000OrGreater() && !IsWindowsXPOrGreater(); }
    bool IsWindows2000OrGreater() const { return IsVersionOrGreater(0x0500); }
    bool IsWindowsXPOrGreater() const { return IsVersionOrGreater(0x0501); }
    bool IsWindowsVistaOrGreater() const { return IsVersionOrGreater(0x0600); }
    bool IsWindows7OrGreater() const { return IsVersionOrGreater(0x0601); }
    bool IsWindows8OrGreater() const { return IsVersionOrGreater(0x0602); }
    bool IsWindows8Point1OrGreater() const { return IsVersionOrGreater(0x0603); }
    bool IsWindows10OrGreater() const { return IsVersionOrGreater(0x0A00); }

    // The version answered from now on (tests of the older colour sets).
    void SetReportedVersion(int major, int minor);

private:
    int m_major = 10;
    int m_minor = 0;
};

// Theme data opened for one class of parts ("header", "button", ...).
struct KxThemeData;
using HTHEME = KxThemeData*;

// Theme parts and states the controls draw.
constexpr int HP_HEADERITEM = 1;
constexpr int HIS_NORMAL = 1;
constexpr int HIS_HOT = 2;
constexpr int HIS_PRESSED = 3;
constexpr int BP_PUSHBUTTON = 1;
constexpr int PBS_NORMAL = 1;
constexpr int PBS_HOT = 2;
constexpr int PBS_PRESSED = 3;
constexpr int PBS_DISABLED = 4;
constexpr int PBS_DEFAULTED = 5;

// Draws themed parts through the desktop's native renderer. While it is not
// loaded every operation answers "no theme" and the controls use their
// classic drawing.
class CKxThemeManager
{
public:
    static CKxThemeManager& GetInstance();

    bool Load();
    void Unload();
    bool IsLoaded() const { return m_loaded; }

    HTHEME GetWindowTheme(wxWindow* window);
    bool SetWindowTheme(wxWindow* window, const wxString& subAppName, const wxString& subIdList);
    // Null when not loaded or the class has no theme data here.
    HTHEME OpenThemeData(wxWindow* window, const wxString& classList);
    bool CloseThemeData(HTHEME theme);
    bool DrawThemeParentBackground(wxWindow* window, wxDC& dc, const wxRect* rect);
    bool DrawThemeBackground(HTHEME theme, wxDC& dc, int part, int state, const KxRc& rect, const KxRc* clip);
    bool DrawThemeText(HTHEME theme, wxDC& dc, int part, int state, const wxString& text, int length, unsigned flags,
                       unsigned flags2, const KxRc& rect);
    bool GetThemeColor(HTHEME theme, int part, int state, int property, wxColour& colour);
    bool IsAppThemed();
    bool GetCurrentThemeName(wxString& styleFile, wxString& colorScheme, wxString& sizeName);

private:
    bool m_loaded = false;
};

// Major version of the common-controls library: the native toolkit counts as 6.
int KxGetComCtlMajorVersion();

// The visual style class every owner-drawn control picks its colours by.
enum class KxVisualStyle
{
    Windows7,
    Vista,
    XpZune,
    XpMetallic,
    XpHomeStead,
    XpOther,
    Classic,
};

// The rule, from its inputs. namesRead: the theme's names could be read.
KxVisualStyle KxClassifyVisualStyle(bool win7, bool vista, bool xp, bool themed, bool namesRead,
                                    const wxString& styleFile, const wxString& colorScheme);
// True when scheme, compared ignoring case over its own length, matches name
// (a leading part of the name, or an empty scheme, matches).
bool KxSchemeMatches(const wxString& scheme, const wxString& name);
// The class of the running system.
KxVisualStyle KxGetVisualStyle();

// Off-screen drawing over a target context: callers draw in the target's
// coordinates into DC(); the destructor copies the picture to the target.
// A printer context is drawn into directly.
class CKxMemDC
{
public:
    explicit CKxMemDC(wxDC* target);
    ~CKxMemDC();
    CKxMemDC(const CKxMemDC&) = delete;
    CKxMemDC& operator=(const CKxMemDC&) = delete;

    wxDC& DC();
    bool IsOffScreen() const { return m_offScreen; }
    const wxRect& GetRect() const { return m_rect; }

private:
    wxDC* m_target;
    wxBitmap m_bitmap;
    std::unique_ptr<wxMemoryDC> m_mem;
    wxRect m_rect;
    bool m_offScreen = false;
};

// Two-colour gradient: mode GRADIENT_FILL_RECT_V from the first colour at
// the top to the second at the bottom, GRADIENT_FILL_RECT_H left to right.
void GradientFillRect(wxDC& dc, const KxRc& rect, const wxColour& first, const wxColour& second, int mode);
// Style 1 vertical gradient, 2 horizontal gradient, otherwise solid first colour.
void FillRectStyled(wxDC& dc, const KxRc& rect, const wxColour& first, const wxColour& second, int style);
// The icon scaled to w x h over magenta, every pixel grey with alpha 127,
// pure magenta fully transparent.
wxImage KxMakeGrayedImage(const wxImage& icon, int width, int height);
// Draws the icon scaled to the rectangle, grey and half transparent.
void DrawIconGrayed(wxDC& dc, const KxRc& rect, const wxBitmap& icon);

// Small drawing helpers with the Windows drawing rules.
void KxFillSolidRect(wxDC& dc, const KxRc& rect, const wxColour& colour);
// A 1-pixel line, end point excluded.
void KxLine(wxDC& dc, const wxColour& colour, int x0, int y0, int x1, int y1);
void KxSetPixel(wxDC& dc, int x, int y, const wxColour& colour);
// Text in a rectangle by DT_ flags; with DT_CALCRECT only measures (the
// rectangle's right and bottom are set) and draws nothing.
void KxDrawText(wxDC& dc, const wxString& text, KxRc& rect, unsigned flags);
void KxDrawText(wxDC& dc, const wxString& text, const KxRc& rect, unsigned flags);

// A font from a logical description: height below 0 is the character height
// in pixels, 0 the default size; weight 400 normal, 600 semi-bold, 700 bold.
// A face the desktop does not have is replaced by the default GUI font's.
wxFont KxLogFont(int height, int weight, const wxString& face = wxString(), bool italic = false,
                 bool underline = false);
// The default GUI font (the stock DEFAULT_GUI_FONT).
wxFont KxDefaultGuiFont();

// Whether menus and folder changes animate (the desktop's menu animation
// switch); on unless switched off.
bool KxIsMenuAnimationOn();
void KxSetMenuAnimation(bool on);
