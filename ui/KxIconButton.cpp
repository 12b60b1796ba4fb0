/*
 * Puts two controls on the screen: a push button and a static label, both able to carry an icon.
 * Placement and text format are worked out by free functions that need no window; the paint code
 * calls them and then draws. The button turns mouse and keyboard input into a few flags (hot,
 * pressed, tracking, space held), paints from them and sends wxEVT_BUTTON. The label's setters
 * store a value and repaint, and its clicks either notify the parent or open an address through
 * KxOpenAddress. Both controls can be built in one step or by the default constructor followed by
 * Create, with Init running first in either case.
 */
#include "ui/KxIconButton.h"

#include "ui/KxEvents.h"
#include "ui/KxResources.h"
#include "ui/UiIds.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <cmath>

namespace {
constexpr int kFlashTimerId = 1;
// Length of one phase: text that flashes is hidden for 500 ms and shown for 500 ms, so a full
// cycle takes a second.
constexpr int kFlashMilliseconds = 500;

// Shared by all labels of the process. While it is empty, addresses go to the default browser.
std::function<bool(const wxString&)> g_openHandler;

int SystemIconSize() { return 32; }
} // namespace

// ---- Icon button placement ------------------------------------------------------

int KxIconButtonThemeState(bool pressed, bool focused, bool hot)
{
    // The later tests override the earlier ones, so the order is the priority: pressed beats hot,
    // hot beats focused. A button that has the focus and lies under the mouse gets PBS_HOT, not
    // PBS_DEFAULTED.
    if (pressed)
        return PBS_PRESSED;
    int state = PBS_NORMAL;
    if (focused)
        state = PBS_DEFAULTED;
    if (hot)
        state = PBS_HOT;
    return state;
}

// Measures from right and bottom rather than from the width, so the item must start at 0, 0, as
// OnPaint passes it. Without a caption the icon is centred; with one it stands 6 pixels from the
// left edge, and an odd remainder rounds down: height 41 and icon height 32 give y = (41 - 32 + 1)
// / 2 = 5, against 4 in the centred case.
wxPoint KxIconButtonIconOrigin(const KxRc& item, int iconWidth, int iconHeight, bool hasCaption)
{
    if (!hasCaption)
        return wxPoint((item.right - iconWidth) / 2, (item.bottom - iconHeight) / 2);
    return wxPoint(6, (item.Height() - iconHeight + 1) / 2);
}

// The text area starts where the icon drawn at x = 6 ends: with a 32 pixel icon in an item from 0
// to 100 it runs from 38 to 100.
KxRc KxIconButtonThemedTextRect(const KxRc& item, int iconWidth, bool hasIcon)
{
    KxRc text = item;
    if (hasIcon)
        text.left += iconWidth + 6;
    return text;
}

// Used by the classic drawing only. Beside an icon the caption is centred between x = iconWidth
// and the right edge: right = 100, iconWidth = 32 and cx = 20 give 34 - 10 + 32 = 56, so the text
// covers 56 to 76. Like the icon origin it expects an item that starts at 0, 0.
wxPoint KxIconButtonCaptionOrigin(const KxRc& item, int iconWidth, bool hasIcon, int cx, int cy)
{
    const int x = hasIcon ? (item.right - iconWidth) / 2 - cx / 2 + iconWidth : item.right / 2 - cx / 2;
    return wxPoint(x, item.bottom / 2 - cy / 2);
}

// Removes the first ampersand and reports the index of the letter that followed it, counted in the
// stripped text: "Save &As" becomes "Save As" with underlined = 5. Without an ampersand the
// caption comes back unchanged with -1.
wxString KxStripMnemonic(const wxString& caption, int& underlined)
{
    underlined = -1;
    const size_t amp = caption.find('&');
    if (amp == wxString::npos)
        return caption;
    wxString stripped = caption;
    stripped.erase(amp, 1);
    // An ampersand at the very end has no letter after it, so underlined stays -1 and is always a
    // valid index otherwise.
    if (amp < stripped.length())
        underlined = static_cast<int>(amp);
    return stripped;
}

// ---- Icon button -------------------------------------------------------------------

CIconButton::CIconButton() { Init(); }

CIconButton::CIconButton(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                         const wxSize& size, long style)
{
    // Init has to come first, because Create looks at m_theme to decide whether to open the theme
    // again for the window.
    Init();
    Create(parent, id, caption, pos, size, style);
}

void CIconButton::Init()
{
    m_iconWidth = SystemIconSize();
    m_iconHeight = SystemIconSize();
    m_textColour = KxSysColor(COLOR_BTNTEXT);
    // There is no window yet, so the theme is opened without one. A null result is allowed and
    // makes DrawItem take the classic path.
    m_theme = CKxThemeManager::GetInstance().OpenThemeData(nullptr, "button");
}

CIconButton::~CIconButton()
{
    // Closes whichever handle is current: the one from Init, or the one Create put in its place.
    if (m_theme)
        CKxThemeManager::GetInstance().CloseThemeData(m_theme);
}

bool CIconButton::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                         const wxSize& size, long style)
{
    // wxWANTS_CHARS lets Return reach OnKeyDown; in a dialog it would otherwise be used up by the
    // keyboard navigation.
    if (!wxControl::Create(parent, id, pos, size, style | wxBORDER_NONE | wxWANTS_CHARS))
        return false;
    SetLabel(caption);
    // Needed for wxAutoBufferedPaintDC in OnPaint: the paint handler covers the whole area, and no
    // separate background erase takes place.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (m_theme)
    {
        // The theme data belongs to this window from now on.
        CKxThemeManager::GetInstance().CloseThemeData(m_theme);
        m_theme = CKxThemeManager::GetInstance().OpenThemeData(this, "button");
    }
    Bind(wxEVT_PAINT, &CIconButton::OnPaint, this);
    Bind(wxEVT_MOTION, &CIconButton::OnMouseMove, this);
    Bind(wxEVT_LEAVE_WINDOW, &CIconButton::OnLeave, this);
    Bind(wxEVT_LEFT_DOWN, &CIconButton::OnLeftDown, this);
    // wxWidgets reports the second press of a quick pair as a double-click instead of another
    // left-down. Handled as a press, it keeps fast clicking from losing every second click.
    Bind(wxEVT_LEFT_DCLICK, &CIconButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CIconButton::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CIconButton::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &CIconButton::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &CIconButton::OnKeyUp, this);
    Bind(wxEVT_SET_FOCUS, &CIconButton::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CIconButton::OnFocus, this);
    // Comes after SetLabel, since the best size is measured from the caption.
    if (size == wxDefaultSize)
        SetInitialSize(size);
    return true;
}

CIconButton& CIconButton::SetIcon(int iconId)
{
    m_iconId = iconId;
    // wxWidgets caches the best size, so without this a sizer would go on using the size measured
    // for the former icon.
    InvalidateBestSize();
    return *this;
}

void CIconButton::SetIconSize(int width, int height)
{
    m_iconWidth = width;
    m_iconHeight = height;
    InvalidateBestSize();
}

// Adds 16 pixels around a caption, 6 beside an icon and 10 to the height. A caption 50 wide and 15
// high with a 32 pixel icon gives 50 + 16 + 38 = 104 by 42, as long as the font's line is no
// higher than the icon. The width never falls below 24.
wxSize CIconButton::DoGetBestClientSize() const
{
    wxClientDC dc(const_cast<CIconButton*>(this));
    dc.SetFont(GetFont());
    int underlined = 0;
    const wxSize text = dc.GetTextExtent(KxStripMnemonic(GetLabel(), underlined));
    const int iconW = m_iconId ? IconWidth() : 0;
    const int iconH = m_iconId ? IconHeight() : 0;
    const int width = (text.x ? text.x + 16 : 8) + (iconW ? iconW + 6 : 0);
    // As high as a line of its font, also without a caption.
    const int height = std::max({text.y, dc.GetCharHeight(), iconH}) + 10;
    // A button with only a picture is at least square.
    return wxSize(std::max({width, 24, text.x ? 0 : height}), height);
}

// The bitmap is fetched by id at each call, in the current icon size, so a change of id or size
// needs no cached picture to be dropped.
void CIconButton::DrawIcon(wxDC& dc, const wxPoint& at, bool disabled)
{
    if (!m_iconId)
        return;
    const wxBitmap icon = KxLoadIcon(m_iconId, IconWidth(), IconHeight());
    if (!icon.IsOk())
        return; // an id without a picture draws no icon
    if (disabled)
        DrawIconGrayed(dc, KxRc(at.x, at.y, at.x + IconWidth(), at.y + IconHeight()), icon);
    else
        dc.DrawBitmap(icon, at.x, at.y, true);
}

void CIconButton::DrawItem(wxDC& dc, const KxRc& item, bool pressed, bool focused, bool disabled)
{
    // Both paths rely on this font: the classic one measures the caption with the same dc before
    // placing it.
    dc.SetFont(GetFont());
    if (m_theme)
        DrawThemed(dc, item, pressed, focused, disabled);
    else
        DrawClassic(dc, item, pressed, focused, disabled);
}

void CIconButton::DrawThemed(wxDC& dc, const KxRc& item, bool pressed, bool focused, bool disabled)
{
    CKxThemeManager& themes = CKxThemeManager::GetInstance();
    themes.DrawThemeBackground(m_theme, dc, BP_PUSHBUTTON, KxIconButtonThemeState(pressed, focused, m_hot), item,
                               nullptr);
    const wxString caption = GetLabel();
    const bool hasIcon = m_iconId != 0;
    if (!caption.empty())
        themes.DrawThemeText(m_theme, dc, BP_PUSHBUTTON, disabled ? PBS_DISABLED : PBS_NORMAL, caption, -1,
                             DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0,
                             KxIconButtonThemedTextRect(item, IconWidth(), hasIcon));
    // Drawn after background and caption, so the icon stays on top of them.
    if (hasIcon)
        DrawIcon(dc, KxIconButtonIconOrigin(item, IconWidth(), IconHeight(), !caption.empty()), disabled);
    if (focused)
        wxRendererNative::Get().DrawFocusRect(this, dc, item.Deflated(3, 3).ToWx());
}

void CIconButton::DrawClassic(wxDC& dc, const KxRc& item, bool pressed, bool focused, bool disabled)
{
    KxFillSolidRect(dc, item, KxSysColor(COLOR_BTNFACE));
    // The push-button frame: raised, or flat dark when pushed.
    const int l = item.left;
    // r and b below are the last column and row inside the item, because right and bottom lie one
    // past it: an item 100 wide has r = 99.
    const int t = item.top;
    const int r = item.right - 1;
    const int b = item.bottom - 1;
    if (pressed)
    {
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(KxSysColor(COLOR_BTNSHADOW)));
        dc.DrawRectangle(item.Deflated(1, 1).ToWx());
    }
    else
    {
        KxLine(dc, KxSysColor(COLOR_BTNHIGHLIGHT), l, b, l, t);
        KxLine(dc, KxSysColor(COLOR_BTNHIGHLIGHT), l, t, r, t);
        KxLine(dc, KxSysColor(COLOR_3DDKSHADOW), r, t, r, b + 1);
        KxLine(dc, KxSysColor(COLOR_3DDKSHADOW), l, b, r + 1, b);
        KxLine(dc, KxSysColor(COLOR_BTNSHADOW), r - 1, t + 1, r - 1, b);
        KxLine(dc, KxSysColor(COLOR_BTNSHADOW), l + 1, b - 1, r, b - 1);
    }

    const bool hasIcon = m_iconId != 0;
    int underlined = -1;
    const wxString caption = KxStripMnemonic(GetLabel(), underlined);
    wxPoint textAt;
    wxPoint iconAt = KxIconButtonIconOrigin(item, IconWidth(), IconHeight(), !caption.empty());
    wxSize extent;
    if (!caption.empty())
    {
        extent = dc.GetTextExtent(caption);
        textAt = KxIconButtonCaptionOrigin(item, IconWidth(), hasIcon, extent.x, extent.y);
    }
    // Text and icon move together by one pixel, which makes the button look pushed in. The
    // mnemonic line further down uses the moved textAt and follows along.
    if (pressed)
    {
        textAt += wxPoint(1, 1);
        iconAt += wxPoint(1, 1);
    }
    dc.SetBackgroundMode(wxTRANSPARENT);
    if (!caption.empty())
    {
        if (disabled)
        {
            // Disabled text: embossed in the highlight and shadow colours.
            dc.SetTextForeground(KxSysColor(COLOR_BTNHIGHLIGHT));
            // The light copy lies one pixel down and right and is drawn first, so that the dark
            // text covers it and only an edge remains visible.
            dc.DrawText(caption, textAt.x + 1, textAt.y + 1);
            dc.SetTextForeground(KxSysColor(COLOR_BTNSHADOW));
            dc.DrawText(caption, textAt.x, textAt.y);
        }
        else
        {
            dc.SetTextForeground(m_textColour);
            dc.DrawText(caption, textAt.x, textAt.y);
        }
    }
    if (hasIcon)
        DrawIcon(dc, iconAt, disabled);
    if (focused)
    {
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(KxSysColor(COLOR_3DDKSHADOW)));
        // This frame takes the outermost pixels and covers the raised edges drawn earlier. The
        // pressed edges come after it and in turn replace it while the button is held down.
        dc.DrawRectangle(item.ToWx());
        wxRendererNative::Get().DrawFocusRect(this, dc, item.Deflated(4, 4).ToWx());
    }
    if (pressed)
    {
        KxLine(dc, KxSysColor(COLOR_3DDKSHADOW), l, b, l, t);
        KxLine(dc, KxSysColor(COLOR_3DDKSHADOW), l, t, r, t);
        KxLine(dc, KxSysColor(COLOR_BTNHIGHLIGHT), r, t, r, b);
        KxLine(dc, KxSysColor(COLOR_BTNHIGHLIGHT), r, b, l, b);
    }
    // The line is drawn by hand from measured widths: for "Save As" with index 5 it starts after
    // the width of "Save " and is as long as the "A". An index of 0 or more implies a caption that
    // is not empty, so extent and textAt have been set by then.
    if (underlined >= 0 && !disabled)
    {
        const int x0 = textAt.x + dc.GetTextExtent(caption.Left(static_cast<size_t>(underlined))).x;
        const int x1 = x0 + dc.GetTextExtent(caption.Mid(static_cast<size_t>(underlined), 1)).x;
        KxLine(dc, m_textColour, x0, textAt.y + extent.y, x1, textAt.y + extent.y);
    }
}

void CIconButton::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    DrawItem(dc, KxRc(0, 0, size.x, size.y), m_pressed, HasFocus(), !IsEnabled());
}

// The handlers run inside ProcessWindowEvent, before this returns. The callers therefore reset
// their pressed state first and touch no member afterwards.
void CIconButton::Click()
{
    wxCommandEvent event(wxEVT_BUTTON, GetId());
    event.SetEventObject(this);
    ProcessWindowEvent(event);
}

void CIconButton::OnMouseMove(wxMouseEvent& event)
{
    const bool inside = wxRect(GetClientSize()).Contains(event.GetPosition());
    if (inside != m_hot)
    {
        m_hot = inside;
        // Only the themed look has a hot state; the classic drawing ignores m_hot, so repainting
        // it would change nothing.
        if (m_theme)
            Refresh();
    }
    // While the button is held, the pressed look follows the mouse: it pops up when the pointer is
    // dragged off and goes down again when it returns. The capture taken in OnLeftDown keeps the
    // motion events coming from outside the window.
    if (m_tracking && inside != m_pressed)
    {
        m_pressed = inside;
        Refresh();
    }
    event.Skip();
}

void CIconButton::OnLeave(wxMouseEvent& event)
{
    // During tracking the captured motion events keep m_hot up to date, so leaving the window is
    // ignored here.
    if (m_hot && !m_tracking)
    {
        m_hot = false;
        if (m_theme)
            Refresh();
    }
    event.Skip();
}

void CIconButton::OnLeftDown(wxMouseEvent&)
{
    if (!IsEnabled())
        return;
    SetFocus();
    m_tracking = true;
    m_pressed = true;
    // Without the capture a release outside the window would not arrive and the button would stay
    // in its tracking state. The test avoids capturing twice, which wxWidgets does not allow.
    if (!HasCapture())
        CaptureMouse();
    Refresh();
}

void CIconButton::OnLeftUp(wxMouseEvent& event)
{
    if (HasCapture())
        ReleaseMouse();
    // Evaluated before m_tracking is cleared. A click needs a press that began on this button and
    // a release inside it; pressing, dragging off and letting go does nothing.
    const bool click = m_tracking && wxRect(GetClientSize()).Contains(event.GetPosition());
    m_tracking = false;
    m_pressed = false;
    if (m_theme)
        m_hot = false; // the themed button drops its hot look on release
    Refresh();
    // Stays last: the handler may open a dialog, and by then the capture is released and the flags
    // are reset.
    if (click)
        Click();
}

// wxWidgets requires a window that captures the mouse to handle this event. The press is dropped
// without a click.
void CIconButton::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    m_tracking = false;
    m_pressed = false;
    Refresh();
}

void CIconButton::OnKeyDown(wxKeyEvent& event)
{
    switch (event.GetKeyCode())
    {
    case WXK_SPACE:
        // A held key repeats its key-down event; only the first one changes the state and
        // repaints.
        if (!m_spaceDown)
        {
            m_spaceDown = true;
            m_pressed = true;
            Refresh();
        }
        return;
    case WXK_RETURN:
    // Return acts as the key goes down, whereas space clicks on release in OnKeyUp.
    case WXK_NUMPAD_ENTER: Click(); return;
    default: event.Skip();
    }
}

void CIconButton::OnKeyUp(wxKeyEvent& event)
{
    // m_spaceDown makes sure the key went down here: a space pressed in another control and
    // released after the focus moved to this button does not click.
    if (event.GetKeyCode() == WXK_SPACE && m_spaceDown)
    {
        m_spaceDown = false;
        m_pressed = false;
        Refresh();
        Click();
        return;
    }
    event.Skip();
}

void CIconButton::OnFocus(wxFocusEvent& event)
{
    // Losing the focus with space held cancels the press, as the key-up may go to another window.
    if (event.GetEventType() == wxEVT_KILL_FOCUS && m_spaceDown)
    {
        m_spaceDown = false;
        m_pressed = false;
    }
    Refresh();
    event.Skip();
}

// ---- Label placement ----------------------------------------------------------

unsigned KxLabelTextFormat(long staticStyle, const wxString& text)
{
    unsigned format;
    // The type is a number under a mask, not a set of single bits, so it is compared as a whole.
    // Types without a case of their own wrap at the left, since DT_LEFT is zero.
    switch (staticStyle & SS_TYPEMASK)
    {
    case SS_CENTER: format = DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format = DT_RIGHT | DT_WORDBREAK; break;
    case SS_LEFTNOWORDWRAP: format = DT_LEFT; break;
    default: format = DT_WORDBREAK; break;
    }
    if (text.find('\t') != wxString::npos)
        format |= DT_EXPANDTABS;
    // Vertical centring works only for a single line, so a text holding a "\r\n" pair keeps its
    // normal layout at the top.
    if ((staticStyle & SS_CENTERIMAGE) && text.find("\r\n") == wxString::npos)
        format |= DT_VCENTER | DT_SINGLELINE;
    return format;
}

// With an icon the text begins after 6 pixels, the icon and another 6: for a 32 pixel icon at x =
// 6 the text starts at 44. The icon is centred only when there is no text, and that needs a client
// rectangle starting at 0, 0. Without an icon layout.icon is not set and must not be used.
KxLabelLayout KxLayoutLabel(const KxRc& client, int iconWidth, int iconHeight, bool hasIcon, bool textEmpty)
{
    KxLabelLayout layout;
    layout.text = client;
    if (!hasIcon)
        return layout;
    layout.text.left += iconWidth + 12;
    if (textEmpty)
        layout.icon = wxPoint((client.right - iconWidth) / 2, (client.bottom - iconHeight) / 2);
    else
        layout.icon = wxPoint(6, (client.Height() - iconHeight + 1) / 2);
    return layout;
}

bool KxOpenAddress(const wxString& address)
{
    // An installed handler replaces the browser altogether, and its result is returned as it is.
    if (g_openHandler)
        return g_openHandler(address);
    return wxLaunchDefaultBrowser(address);
}

void KxSetOpenAddressHandler(std::function<bool(const wxString& address)> handler)
{
    // An empty function brings the default browser back.
    g_openHandler = std::move(handler);
}

// ---- Label --------------------------------------------------------------------------

CLabel::CLabel() { Init(); }

CLabel::CLabel(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos, const wxSize& size,
               long staticStyle)
{
    Init();
    Create(parent, id, text, pos, size, staticStyle);
}

// Runs before the window exists, so it sets only plain values and leaves font and timer owner to
// Create.
void CLabel::Init()
{
    m_iconWidth = SystemIconSize();
    m_iconHeight = SystemIconSize();
    m_textColour = KxSysColor(COLOR_WINDOWTEXT);
    m_3dColour = wxColour(255, 255, 255);
    m_faceColour = KxSysColor(COLOR_BTNFACE);
    m_backColour = wxColour(0, 0, 0);
    m_backColour2 = wxColour(0, 0, 0);
}

CLabel::~CLabel() { m_timer.Stop(); }

bool CLabel::Create(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos, const wxSize& size,
                    long staticStyle)
{
    if (!wxControl::Create(parent, id, pos, size, wxBORDER_NONE))
        return false;
    // The SS_ bits are not passed to wxWidgets, which would read them as its own window styles.
    // They are kept here and consulted when the text format is chosen.
    m_staticStyle = staticStyle;
    wxControl::SetLabel(text);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The label draws with the window's font, or the system font.
    m_font = GetFont().IsOk() ? GetFont() : wxSystemSettings::GetFont(wxSYS_SYSTEM_FONT);
    m_timer.SetOwner(this, kFlashTimerId);
    Bind(wxEVT_PAINT, &CLabel::OnPaint, this);
    // Does nothing on purpose: Render fills the whole client area, and erasing it first would only
    // flicker.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_TIMER, &CLabel::OnTimer, this);
    Bind(wxEVT_LEFT_DOWN, &CLabel::OnLeftDown, this);
    Bind(wxEVT_RIGHT_DOWN, &CLabel::OnRightDown, this);
    // The label's own keys come before the dialog's, whose Return would
    // press its default button.
    Bind(wxEVT_CHAR_HOOK, &CLabel::OnCharHook, this);
    // The focus mark is painted at the next paint. No synchronous update:
    // the focus leaves the label also while its window is being destroyed,
    // when drawing would touch what is already gone.
    const auto markFocus = [this](wxFocusEvent& e) {
        // Skipped before the early return, so the focus event always continues to the default
        // handling.
        e.Skip();
        const wxWindow* top = wxGetTopLevelParent(this);
        if (!GetHandle() || IsBeingDeleted() || (top && top->IsBeingDeleted()))
            return;
        Refresh();
        if (wxWindow* parent = GetParent())
            parent->RefreshRect(GetRect());
    };
    Bind(wxEVT_SET_FOCUS, markFocus);
    Bind(wxEVT_KILL_FOCUS, markFocus);
    Bind(wxEVT_SYS_COLOUR_CHANGED, &CLabel::OnSysColourChanged, this);
    // Has to follow the text and m_font, because the best size is measured from both.
    if (size == wxDefaultSize)
        SetInitialSize(size);
    return true;
}

// Measures with m_font and reserves the same icon width plus 12 pixels that KxLayoutLabel takes
// off the text area.
wxSize CLabel::DoGetBestClientSize() const
{
    wxClientDC dc(const_cast<CLabel*>(this));
    dc.SetFont(m_font);
    wxSize size = dc.GetMultiLineTextExtent(GetLabel());
    if (m_iconId)
    {
        size.x += m_iconWidth + 12;
        size.y = std::max(size.y, m_iconHeight);
    }
    return size;
}

// Repaints at once through Update instead of waiting for the next paint event. The handle test
// lets setters that end here be called before Create; they then only store their value.
void CLabel::Redraw()
{
    if (!GetHandle())
        return;
    Refresh();
    Update();
    // A transparent label shows what its parent paints behind it.
    if (wxWindow* parent = GetParent())
    {
        parent->RefreshRect(GetRect());
        parent->Update();
    }
}

// Hands m_font to the window after each change, so that the window's font and the one used by
// Render stay the same.
void CLabel::CreateLabelFont()
{
    SetFont(m_font);
    Redraw();
}

void CLabel::SetStaticStyleBit(long bit, bool on)
{
    if (on)
        m_staticStyle |= bit;
    else
        m_staticStyle &= ~bit;
}

CLabel& CLabel::SetIcon(int iconId)
{
    m_iconId = iconId;
    Redraw();
    return *this;
}

CLabel& CLabel::SetIconSize(int width, int height)
{
    m_iconWidth = width;
    m_iconHeight = height;
    Redraw();
    return *this;
}

CLabel& CLabel::SetBkColor(const wxColour& colour, const wxColour& colour2, int mode)
{
    m_backColour = colour;
    m_backColour2 = colour2;
    m_backMode = mode;
    // Marks a colour chosen by the caller. Until it is set, a solid background uses the system's
    // button face colour, and the hidden phase of flashing text uses black.
    m_hasBackBrush = mode == BackSolid;
    Redraw();
    return *this;
}

CLabel& CLabel::SetTextColor(const wxColour& colour)
{
    m_textColour = colour;
    Redraw();
    return *this;
}

CLabel& CLabel::SetText(const wxString& text)
{
    // Unlike the other setters this one stores nothing before Create: the text is ignored.
    if (!GetHandle())
        return *this;
    wxControl::SetLabel(text);
    Redraw();
    return *this;
}

CLabel& CLabel::SetFontBold(bool bold)
{
    m_font.SetNumericWeight(bold ? 700 : 400);
    CreateLabelFont();
    return *this;
}

CLabel& CLabel::SetFontName(const wxString& face, wxFontEncoding charset)
{
    // A face the desktop does not have leaves the font as it was, as the
    // system's font mapper would fall back to a face it has.
    wxFont font = m_font;
    // Tried on a copy, because wxFont becomes invalid when SetFaceName fails. At most 31
    // characters of the name are used.
    if (font.SetFaceName(face.Left(31)) && font.IsOk())
        m_font = font;
    if (charset != wxFONTENCODING_DEFAULT)
        m_font.SetEncoding(charset);
    CreateLabelFont();
    return *this;
}

CLabel& CLabel::SetFontUnderline(bool underline)
{
    m_font.SetUnderlined(underline);
    CreateLabelFont();
    return *this;
}

CLabel& CLabel::SetFontItalic(bool italic)
{
    m_font.SetStyle(italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
    CreateLabelFont();
    return *this;
}

CLabel& CLabel::SetFontSize(int points)
{
    m_font.SetPointSize(points);
    CreateLabelFont();
    return *this;
}

CLabel& CLabel::SetLogFont(const wxFont& font)
{
    if (font.IsOk())
        m_font = font;
    CreateLabelFont();
    return *this;
}

CLabel& CLabel::SetRotationAngle(int degrees, bool rotate)
{
    // The angle is in degrees, counted counter-clockwise as DrawRotatedText takes it. It does not
    // become part of the font; Render applies it, and only while m_rotate is set.
    m_angle = degrees;
    m_rotate = rotate;
    CreateLabelFont();
    return *this;
}

CLabel& CLabel::SetSunken(bool sunken)
{
    m_sunken = sunken;
    if (GetHandle())
        Refresh();
    return *this;
}

CLabel& CLabel::SetBorder(bool border)
{
    m_border = border;
    if (GetHandle())
        Refresh();
    return *this;
}

CLabel& CLabel::SetTransparent(bool transparent)
{
    m_transparent = transparent;
    Redraw();
    return *this;
}

// Both kinds of flashing share one timer, phase and mode, so starting one replaces the other. The
// phase starts as false, which means flashing text is hidden first and appears with the first
// tick.
void CLabel::StartFlash(int mode)
{
    m_flashPhase = false;
    m_timer.Start(kFlashMilliseconds);
    m_timerRunning = true;
    m_flashMode = mode;
}

CLabel& CLabel::FlashText(bool on)
{
    if (m_timerRunning)
    {
        m_timer.Stop();
        m_timerRunning = false;
    }
    if (on)
        StartFlash(FlashTextMode);
    else
        m_flashMode = FlashNone;
    return *this;
}

CLabel& CLabel::FlashBackground(bool on)
{
    if (m_timerRunning)
    {
        m_timer.Stop();
        m_timerRunning = false;
    }
    if (on)
        StartFlash(FlashBackgroundMode);
    return *this;
}

// Web and mail links share m_linkKind and m_notify, so the last call wins, and switching either
// kind off removes the other as well. With notify set, a click is reported to the parent and no
// address is opened.
CLabel& CLabel::SetLink(bool link, bool notify)
{
    m_linkKind = link ? LinkWeb : LinkNone;
    m_notify = notify;
    SetStaticStyleBit(SS_NOTIFY, link);
    return *this;
}

CLabel& CLabel::SetMailLink(bool link, bool notify)
{
    m_linkKind = link ? LinkMail : LinkNone;
    m_notify = notify;
    SetStaticStyleBit(SS_NOTIFY, link);
    return *this;
}

CLabel& CLabel::SetLinkCursor(const wxCursor& cursor)
{
    m_linkCursor = cursor;
    SetCursor(cursor);
    return *this;
}

CLabel& CLabel::SetLinkUrl(const wxString& address)
{
    m_linkUrl = address;
    return *this;
}

CLabel& CLabel::SetText3D(bool on, bool downRight)
{
    m_text3D = on;
    m_3dDownRight = downRight;
    Redraw();
    return *this;
}

CLabel& CLabel::SetText3DColor(const wxColour& colour)
{
    m_3dColour = colour;
    Redraw();
    return *this;
}

// In the hidden phase the text takes the colour of a solid background and so disappears into it.
// Without such a colour it turns black instead.
wxColour CLabel::GetPaintTextColour() const
{
    if (!m_flashPhase && m_flashMode == FlashTextMode)
        return m_hasBackBrush ? m_backColour : wxColour(0, 0, 0);
    return m_textColour;
}

void CLabel::Render(wxDC& dc)
{
    const wxSize size = GetClientSize();
    const KxRc client(0, 0, size.x, size.y);
    const wxString text = GetLabel();

    dc.SetBackgroundMode(wxTRANSPARENT);
    dc.SetFont(m_font);
    // Transparency takes precedence over the background mode. Among the opaque modes, whatever is
    // neither solid nor horizontal becomes a vertical gradient.
    if (m_transparent)
    {
        // No own background: what the parent shows behind the label.
        if (!CKxThemeManager::GetInstance().DrawThemeParentBackground(this, dc, nullptr) && GetParent())
            KxFillSolidRect(dc, client, GetParent()->GetBackgroundColour());
    }
    else if (m_backMode == BackSolid)
        KxFillSolidRect(dc, client, m_hasBackBrush ? m_backColour : m_faceColour);
    else
        GradientFillRect(dc, client, m_backColour, m_backColour2,
                         m_backMode == BackHorizontal ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V);

    dc.SetTextForeground(GetPaintTextColour());
    const unsigned format = KxLabelTextFormat(m_staticStyle, text);
    // The rotated branch draws the bare text: icon, 3D copy and text format have no effect in it.
    if (m_rotate)
    {
        // The text's baseline starts at the centre, turned by the angle.
        int w = 0;
        int h = 0;
        int descent = 0;
        dc.GetTextExtent(text, &w, &h, &descent);
        // DrawRotatedText places the text's top left corner, so the baseline's start is moved back
        // from the centre by the turned ascent. In a client of 100 by 40 with an ascent of 12,
        // angle 0 gives (50, 8) and angle 90 gives (38, 20).
        const double radians = m_angle * M_PI / 180.0;
        const int ascent = h - descent;
        const int x = client.Width() / 2 - static_cast<int>(std::lround(ascent * std::sin(radians)));
        const int y = client.Height() / 2 - static_cast<int>(std::lround(ascent * std::cos(radians)));
        dc.DrawRotatedText(text, x, y, m_angle);
    }
    else
    {
        const bool hasIcon = m_iconId != 0;
        // An icon size of zero stands for the system size of 32.
        const int iconW = m_iconWidth ? m_iconWidth : SystemIconSize();
        const int iconH = m_iconHeight ? m_iconHeight : SystemIconSize();
        const KxLabelLayout layout = KxLayoutLabel(client, iconW, iconH, hasIcon, text.empty());
        if (hasIcon)
        {
            const wxBitmap icon = KxLoadIcon(m_iconId, iconW, iconH);
            if (icon.IsOk())
            {
                if (!IsEnabled())
                    DrawIconGrayed(dc, KxRc(layout.icon.x, layout.icon.y, layout.icon.x + iconW, layout.icon.y + iconH),
                                   icon);
                else
                    dc.DrawBitmap(icon, layout.icon.x, layout.icon.y, true);
            }
        }
        KxDrawText(dc, text, layout.text, format);
        if (m_text3D)
        {
            dc.SetTextForeground(m_3dColour);
            const int d = m_3dDownRight ? 1 : -1;
            // The whole rectangle moves by one pixel and keeps its size, so the copy wraps and
            // aligns exactly like the first text: 44, 0, 100, 20 becomes 45, 1, 101, 21.
            KxRc moved = layout.text;
            moved.left += d;
            moved.right += d;
            moved.top += d;
            moved.bottom += d;
            KxDrawText(dc, text, moved, format);
        }
    }

    // The edges a dialog template gives a label, drawn by the label itself.
    if (m_border)
    {
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(KxSysColor(COLOR_WINDOWFRAME)));
        dc.DrawRectangle(client.ToWx());
    }
    // Dark lines at the top and left and light ones at the bottom and right give the sunken look.
    // They come after the border and cover it where both are switched on.
    if (m_sunken)
    {
        KxLine(dc, KxSysColor(COLOR_BTNSHADOW), 0, size.y - 1, 0, 0);
        KxLine(dc, KxSysColor(COLOR_BTNSHADOW), 0, 0, size.x, 0);
        KxLine(dc, KxSysColor(COLOR_BTNHIGHLIGHT), size.x - 1, 1, size.x - 1, size.y);
        KxLine(dc, KxSysColor(COLOR_BTNHIGHLIGHT), 1, size.y - 1, size.x, size.y - 1);
    }
    if (IsLink() && HasFocus())
    {
        // The focused link: a dotted frame in its text's colour.
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(m_textColour, 1, wxPENSTYLE_DOT));
        dc.DrawRectangle(client.ToWx());
    }
}

void CLabel::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Render(dc);
}

void CLabel::OnTimer(wxTimerEvent&)
{
    // Only the phase flips here; GetPaintTextColour turns it into a colour during the repaint.
    m_flashPhase = !m_flashPhase;
    Redraw();
}

// The event lives on the stack and carries the label's id and the label itself, so the parent can
// tell its labels apart.
void CLabel::Notify(int code)
{
    CKxNotifyEvent event(code, GetId(), this);
    KxSendNotify(GetParent(), event);
}

void CLabel::Click()
{
    // Notification comes first and works even when the label is no link. A web link without an
    // address of its own opens its text; a mail link always uses the text and ignores m_linkUrl.
    if (m_notify)
        Notify(KXLBN_CLICK);
    else if (m_linkKind == LinkWeb)
        KxOpenAddress(m_linkUrl.empty() ? GetLabel() : m_linkUrl);
    else if (m_linkKind == LinkMail)
        KxOpenAddress("mailto:" + GetLabel());
}

void CLabel::OnLeftDown(wxMouseEvent& event)
{
    Click();
    event.Skip();
}

void CLabel::OnCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // Only a focused link reacts, and only to the bare keys; with Ctrl, Alt or Shift held the
    // event goes on to the dialog. A handled key is not skipped, so Return does not reach the
    // default button too.
    if (!IsLink() || !HasFocus() || event.GetModifiers() != wxMOD_NONE ||
        (key != WXK_SPACE && key != WXK_RETURN && key != WXK_NUMPAD_ENTER))
    {
        event.Skip();
        return;
    }
    Click();
}

void CLabel::OnRightDown(wxMouseEvent& event)
{
    // Sent for every label, regardless of m_notify, which governs left clicks and keys only.
    Notify(KXLBN_RCLICK);
    event.Skip();
}

void CLabel::OnSysColourChanged(wxSysColourChangedEvent& event)
{
    // Only the face colour is read again. Text and background colours keep what Init or a setter
    // gave them, so a caller's choice survives a change of the system colours.
    m_faceColour = KxSysColor(COLOR_BTNFACE);
    Redraw();
    event.Skip();
}
