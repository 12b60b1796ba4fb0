// Two owner-drawn replacements for standard dialog controls:
// - CIconButton, a push button with an icon from the program's pictures
//   beside its caption (or alone, centred), drawn through the theme manager
//   when it is loaded and in the classic look otherwise;
// - CLabel, a static text with its own colours, font, solid or gradient
//   background, 3D text, rotation, flashing, an icon and link behaviour
//   (open a web or mail address, or notify the parent).
// The placement rules are plain functions, tested without a display.
#pragma once

#include "platform/Types.h"
#include "ui/KxRect.h"
#include "ui/KxTheme.h"

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/control.h>
#include <wx/cursor.h>
#include <wx/font.h>
#include <wx/timer.h>

#include <functional>

// ---- Icon button placement ------------------------------------------------------

// The themed background state: pressed wins; otherwise normal, defaulted
// when focused, hot when the mouse is inside.
int KxIconButtonThemeState(bool pressed, bool focused, bool hot);
// Where the icon goes: centred without a caption, else 6 pixels from the left
// and centred vertically.
wxPoint KxIconButtonIconOrigin(const KxRc& item, int iconWidth, int iconHeight, bool hasCaption);
// The themed caption's rectangle: right of the icon (icon width + 6) when
// there is one.
KxRc KxIconButtonThemedTextRect(const KxRc& item, int iconWidth, bool hasIcon);
// The classic caption's origin for a caption of extent cx x cy.
wxPoint KxIconButtonCaptionOrigin(const KxRc& item, int iconWidth, bool hasIcon, int cx, int cy);
// The caption without its first "&" and the position of the character that
// followed it (-1 when there was none).
wxString KxStripMnemonic(const wxString& caption, int& underlined);

class CIconButton : public wxControl
{
public:
    CIconButton();
    CIconButton(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);
    ~CIconButton() override;
    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

    // Neither repaints; they take effect at the next paint.
    CIconButton& SetIcon(int iconId);
    void SetIconSize(int width, int height);
    int GetIconId() const { return m_iconId; }
    wxSize GetIconSize() const { return wxSize(m_iconWidth, m_iconHeight); }
    bool IsHot() const { return m_hot; }
    bool IsPressed() const { return m_pressed; }
    bool IsThemed() const { return m_theme != nullptr; }
    void SetTextColour(const wxColour& colour) { m_textColour = colour; }

    // Draws the button in the given state into the context (the paint
    // handler passes the live state).
    void DrawItem(wxDC& dc, const KxRc& item, bool pressed, bool focused, bool disabled);

    bool AcceptsFocus() const override { return IsEnabled() && IsShown(); }

protected:
    wxSize DoGetBestClientSize() const override;

private:
    void Init();
    // Icon size used for drawing: a stored 0 counts as 32.
    int IconWidth() const { return m_iconWidth ? m_iconWidth : 32; }
    int IconHeight() const { return m_iconHeight ? m_iconHeight : 32; }
    void DrawThemed(wxDC& dc, const KxRc& item, bool pressed, bool focused, bool disabled);
    void DrawClassic(wxDC& dc, const KxRc& item, bool pressed, bool focused, bool disabled);
    void DrawIcon(wxDC& dc, const wxPoint& at, bool disabled);
    void Click();
    void OnPaint(wxPaintEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnFocus(wxFocusEvent& event);

    int m_iconWidth;
    int m_iconHeight;
    int m_iconId = 0;
    wxColour m_textColour;
    HTHEME m_theme = nullptr;
    bool m_hot = false;
    bool m_pressed = false; // drawn pressed
    bool m_tracking = false; // left button went down on the button
    bool m_spaceDown = false;
};

// ---- Label --------------------------------------------------------------------------

// Static styles of a label, with the numbers the dialog templates use.
constexpr long SS_LEFT = 0x0;
constexpr long SS_CENTER = 0x1;
constexpr long SS_RIGHT = 0x2;
constexpr long SS_LEFTNOWORDWRAP = 0xC;
constexpr long SS_TYPEMASK = 0x1F;
constexpr long SS_NOTIFY = 0x100;
constexpr long SS_CENTERIMAGE = 0x200;

// The text format of a label's style and text.
unsigned KxLabelTextFormat(long staticStyle, const wxString& text);
// The icon's origin in the label and the text rectangle beside it.
struct KxLabelLayout
{
    wxPoint icon;
    KxRc text;
};
KxLabelLayout KxLayoutLabel(const KxRc& client, int iconWidth, int iconHeight, bool hasIcon, bool textEmpty);

// Opens a web or "mailto:" address with the desktop's default program.
// Tests install a handler that records the address instead.
bool KxOpenAddress(const wxString& address);
void KxSetOpenAddressHandler(std::function<bool(const wxString& address)> handler);

class CLabel : public wxControl
{
public:
    enum LinkKind
    {
        LinkNone = 0,
        LinkWeb = 1,
        LinkMail = 2
    };
    enum FlashMode
    {
        FlashNone = 0,
        FlashTextMode = 1,
        FlashBackgroundMode = 2
    };
    enum BackgroundMode
    {
        BackSolid = 0,
        BackHorizontal = 1,
        BackVertical = 2
    };

    CLabel();
    CLabel(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos = wxDefaultPosition,
           const wxSize& size = wxDefaultSize, long staticStyle = SS_LEFT);
    ~CLabel() override;
    bool Create(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long staticStyle = SS_LEFT);

    // Every setter returns the label, so calls can be chained.
    virtual CLabel& SetBkColor(const wxColour& colour, const wxColour& colour2 = wxColour(), int mode = BackSolid);
    virtual CLabel& SetTextColor(const wxColour& colour);
    virtual CLabel& SetText(const wxString& text);
    virtual CLabel& SetFontBold(bool bold);
    virtual CLabel& SetFontName(const wxString& face, wxFontEncoding charset = wxFONTENCODING_DEFAULT);
    virtual CLabel& SetFontUnderline(bool underline);
    virtual CLabel& SetFontItalic(bool italic);
    virtual CLabel& SetFontSize(int points);
    virtual CLabel& SetSunken(bool sunken);
    virtual CLabel& SetBorder(bool border);
    virtual CLabel& SetTransparent(bool transparent);
    virtual CLabel& FlashText(bool on);
    virtual CLabel& FlashBackground(bool on);
    virtual CLabel& SetLink(bool link, bool notify);
    virtual CLabel& SetLinkCursor(const wxCursor& cursor);
    virtual CLabel& SetText3D(bool on, bool downRight = false);
    virtual CLabel& SetRotationAngle(int degrees, bool rotate);
    virtual CLabel& SetText3DColor(const wxColour& colour);
    virtual CLabel& SetLogFont(const wxFont& font);
    virtual CLabel& SetMailLink(bool link, bool notify);
    virtual CLabel& SetLinkUrl(const wxString& address);
    CLabel& SetIcon(int iconId);
    CLabel& SetIconSize(int width, int height);

    // State, for owners and tests.
    long GetStaticStyle() const { return m_staticStyle; }
    int GetLinkKind() const { return m_linkKind; }
    bool IsNotify() const { return m_notify; }
    bool IsTransparentLabel() const { return m_transparent; }
    bool HasBackgroundBrush() const { return m_hasBackBrush; }
    int GetFlashMode() const { return m_flashMode; }
    bool IsFlashTimerRunning() const { return m_timerRunning; }
    bool GetFlashPhase() const { return m_flashPhase; }
    bool IsSunken() const { return m_sunken; }
    bool HasBorderFrame() const { return m_border; }
    const wxFont& GetLabelFont() const { return m_font; }
    int GetRotationAngle() const { return m_angle; }
    bool IsRotated() const { return m_rotate; }
    const wxString& GetLinkUrl() const { return m_linkUrl; }
    // The text colour painting uses now (the flash hides the text).
    wxColour GetPaintTextColour() const;

    // Paints the label into the context at the client origin.
    void Render(wxDC& dc);
    // A focused link shows a mark, and Space and Return act as its click.
    bool IsLink() const { return m_linkKind != LinkNone || m_notify; }

protected:
    wxSize DoGetBestClientSize() const override;

private:
    void Init();
    void Redraw();
    void CreateLabelFont();
    void SetStaticStyleBit(long bit, bool on);
    void StartFlash(int mode);
    void OnPaint(wxPaintEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnCharHook(wxKeyEvent& event);
    // What a click on the label does.
    void Click();
    void OnSysColourChanged(wxSysColourChangedEvent& event);
    void Notify(int code);

    int m_iconId = 0;
    int m_iconWidth;
    int m_iconHeight;
    wxColour m_textColour;
    wxColour m_3dColour;
    wxColour m_faceColour;
    bool m_hasBackBrush = false;
    wxFont m_font;
    bool m_flashPhase = false;
    bool m_timerRunning = false;
    int m_linkKind = LinkNone;
    bool m_transparent = false;
    bool m_text3D = false;
    bool m_notify = false;
    bool m_rotate = false;
    int m_flashMode = FlashNone;
    wxCursor m_linkCursor;
    bool m_3dDownRight = false;
    int m_backMode = BackSolid;
    wxColour m_backColour2;
    wxColour m_backColour;
    wxString m_linkUrl;
    int m_angle = 0;
    long m_staticStyle = SS_LEFT;
    bool m_sunken = false;
    bool m_border = false;
    wxTimer m_timer;
};
