/*
 * Lays out, paints and runs a row of command buttons whose rectangles are worked out afresh at
 * every paint. OnPaint asks the parent for the enabled states, then LayoutButtons measures the
 * captions and lets KxLayoutToolBar, which needs no window, compute the places that drawing, hit
 * testing and the key handlers share. An empty rectangle marks a button that is not on the bar,
 * hidden or cut off alike. The pointer's state (m_hot, m_pressed) and the keys' state (m_focus)
 * are kept apart, as bare pointers to buttons owned by m_buttons. Both routes end in the same
 * command or drop-down notification to the parent.
 */
#include "ui/KxToolBar.h"

#include "ui/KxBitmap.h"
#include "ui/KxEvents.h"
#include "ui/KxTheme.h"
#include "ui/KxToolTips.h"
#include "ui/UiIds.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/imaglist.h>
#include <wx/utils.h>

KxToolBarColors KxGetToolBarColors(KxVisualStyle style)
{
    // Text, pressed and hot colours set before the switch hold unless a case replaces them. The
    // line and background colours have no such default, so a new style needs a case that sets all
    // three.
    KxToolBarColors c;
    c.text = KxSysColor(COLOR_BTNTEXT);
    const wxColour pressedTop(239, 150, 21), pressedBottom(251, 230, 148);
    const wxColour hotTop(255, 255, 220), hotBottom(247, 192, 91);
    c.pressedTop = pressedTop;
    c.pressedBottom = pressedBottom;
    c.hotTop = hotTop;
    c.hotBottom = hotBottom;
    switch (style)
    {
    case KxVisualStyle::Windows7:
        c.line = wxColour(126, 166, 225);
        c.backTop = wxColour(152, 180, 208);
        c.backBottom = wxColour(185, 209, 234);
        break;
    case KxVisualStyle::Vista:
        c.line = wxColour(179, 210, 255);
        c.backTop = wxColour(201, 225, 255);
        c.backBottom = wxColour(223, 240, 255);
        c.pressedTop = wxColour(236, 154, 26);
        c.pressedBottom = wxColour(253, 222, 140);
        break;
    case KxVisualStyle::XpZune:
        c.line = wxColour(178, 193, 140);
        c.backTop = wxColour(41, 41, 41);
        c.backBottom = wxColour(41, 41, 41);
        c.text = wxColour(255, 255, 255);
        break;
    case KxVisualStyle::XpMetallic:
        c.line = wxColour(150, 148, 178);
        c.backTop = wxColour(187, 187, 207);
        c.backBottom = wxColour(225, 226, 236);
        break;
    case KxVisualStyle::XpHomeStead:
        c.line = wxColour(178, 193, 140);
        c.backTop = wxColour(206, 216, 173);
        c.backBottom = wxColour(234, 240, 207);
        break;
    case KxVisualStyle::XpOther:
        c.line = wxColour(126, 166, 225);
        c.backTop = wxColour(158, 190, 245);
        c.backBottom = wxColour(195, 218, 249);
        break;
    case KxVisualStyle::Classic:
        c.line = KxSysColor(COLOR_INACTIVECAPTION);
        c.backTop = KxSysColor(COLOR_INACTIVECAPTION);
        c.backBottom = KxSysColor(COLOR_GRADIENTINACTIVECAPTION);
        c.pressedTop = KxSysColor(COLOR_ACTIVECAPTION);
        c.pressedBottom = KxSysColor(COLOR_GRADIENTACTIVECAPTION);
        c.hotTop = KxSysColor(COLOR_GRADIENTACTIVECAPTION);
        c.hotBottom = KxSysColor(COLOR_ACTIVECAPTION);
        break;
    }
    return c;
}

// The result is the layout step, with room for the drop-down part included. A 60-pixel caption
// gives 60 + 12 = 72, or 85 with a drop-down part; one of 38 pixels or less, or none (-1), stays
// at the minimum of 50.
int KxToolButtonWidth(const KxToolLayoutItem& item)
{
    if (item.separator)
        return 4;
    int width = 50;
    if (item.captionWidth >= 0 && item.captionWidth + 12 > width)
        width = item.captionWidth + 12;
    if (item.dropDown)
        width += 13;
    return width;
}

std::vector<KxRc> KxLayoutToolBar(const KxRc& client, const std::vector<KxToolLayoutItem>& items)
{
    // One entry per item, in the same order, because LayoutButtons pairs the results with its
    // buttons by index. Items that get no place keep their default rectangle.
    std::vector<KxRc> rects(items.size());
    int x = client.left;
    if (x >= client.right - 50)
        return rects;
    x += 2;
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (!items[i].visible)
            continue;
        const int width = KxToolButtonWidth(items[i]);
        // The left edge starts one pixel in, so the rectangle is one pixel narrower than the
        // computed width. In a client area 200 wide, plain 50-pixel buttons land at 3 to 52, 55 to
        // 104 and 107 to 156; x is then 158, past the limit of 150, and a fourth gets no place.
        rects[i] = KxRc(x + 1, client.top + 3, x + width, client.bottom - 3);
        x += width + 2;
        // Only the start of the next button is tested, not its end: with more than 50 pixels left
        // a button is placed whatever its width. Nothing after the cut is placed, even a narrow
        // separator.
        if (x >= client.right - 50)
            break;
    }
    return rects;
}

// ---------------------------------------------------------------------------
// Buttons

void CKxToolBar::CCommandUI::Enable(int on) { m_button->Enable(on == 1); }

// A new button starts visible and enabled (m_flags is 3). Command 0 makes it a separator, and a
// negative image index means that it takes no picture from the image lists.
CKxToolBar::CButton::CButton(int commandId, const wxString& text, int image)
    : m_command(commandId),
      m_text(text),
      m_image(image)
{
}

// Defined here because the header only forward declares CKxGdiPlusBitmapResource, and the
// unique_ptr members need the complete type to delete it.
CKxToolBar::CButton::~CButton() = default;

void CKxToolBar::CButton::DropBitmaps()
{
    for (auto& b : m_bitmaps)
        b.reset();
}

// The icon replaces the loaded bitmaps but leaves m_image alone, so a button built with an index
// of 0 or more draws from the image lists again once its icon is cleared.
void CKxToolBar::CButton::SetIcon(const wxBitmap& icon)
{
    DropBitmaps();
    m_icon = wxBitmap();
    if (icon.IsOk())
    {
        wxImage image = icon.ConvertToImage();
        // DrawButton centres the picture with a fixed half width of 12 and reserves 24 rows for
        // it, so any other size has to be scaled here.
        if (image.GetWidth() != 24 || image.GetHeight() != 24)
            image.Rescale(24, 24, wxIMAGE_QUALITY_HIGH);
        m_icon = wxBitmap(image);
    }
}

void CKxToolBar::CButton::SetBitmaps(int normalId, int hotId, int disabledId)
{
    // DrawButton prefers the icon to everything else, so an old icon would hide the new bitmaps.
    // An image index of 0 or more also goes before them; they show only on a button built with a
    // negative index.
    m_icon = wxBitmap();
    DropBitmaps();
    // A picture that does not load stays as an empty holder that draws nothing.
    m_bitmaps[0] = std::make_unique<CKxGdiPlusBitmapResource>();
    m_bitmaps[0]->Load(normalId);
    // An id of 0 or less leaves the slot null, and DrawButton then falls back to the normal
    // bitmap. A slot that is filled is used as it is, without that fallback.
    if (hotId > 0)
    {
        m_bitmaps[1] = std::make_unique<CKxGdiPlusBitmapResource>();
        m_bitmaps[1]->Load(hotId);
    }
    if (disabledId > 0)
    {
        m_bitmaps[2] = std::make_unique<CKxGdiPlusBitmapResource>();
        m_bitmaps[2]->Load(disabledId);
    }
}

CKxGdiPlusBitmapResource* CKxToolBar::CButton::GetBitmap(int kind) const
{
    if (kind < 0 || kind > 2)
        return nullptr;
    return m_bitmaps[kind].get();
}

// ---------------------------------------------------------------------------
// The bar

CKxToolBar::CKxToolBar() : m_font(KxLogFont(-11, 400, "Microsoft Sans Serif")) {}

CKxToolBar::~CKxToolBar()
{
    // The capture is taken only in OnLeftDown, together with m_hot. wxWidgets does not allow a
    // window to be destroyed while it still holds the mouse.
    if (m_hot && HasCapture())
        ReleaseMouse();
}

bool CKxToolBar::Create(wxWindow* parent, int id, bool visible)
{
    // Hiding before wxWindow::Create makes the window start hidden instead of flashing up first.
    if (!visible)
        Hide();
    if (!wxWindow::Create(parent, id, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE))
        return false;
    // wxAutoBufferedPaintDC in OnPaint requires this style. It also stops the background from
    // being erased before each paint, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    KxHideToolTipsOnMenusAndDialogs();
    SetFont(m_font);
    LoadColors();
    Bind(wxEVT_PAINT, &CKxToolBar::OnPaint, this);
    Bind(wxEVT_MOTION, &CKxToolBar::OnMouseMove, this);
    Bind(wxEVT_LEFT_DOWN, &CKxToolBar::OnLeftDown, this);
    // On Windows the second press of a quick pair arrives as a double click in place of a button
    // down, so without this binding every other fast click would be lost.
    Bind(wxEVT_LEFT_DCLICK, &CKxToolBar::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CKxToolBar::OnLeftUp, this);
    // The pointer entering over a button lights it as a move does.
    Bind(wxEVT_ENTER_WINDOW, &CKxToolBar::OnMouseMove, this);
    Bind(wxEVT_LEAVE_WINDOW, &CKxToolBar::OnLeave, this);
    // wxWidgets requires a window that captures the mouse to handle the loss of the capture.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CKxToolBar::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &CKxToolBar::OnKeyDown, this);
    Bind(wxEVT_SET_FOCUS, &CKxToolBar::OnSetFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CKxToolBar::OnKillFocus, this);
    // OnPaint loads the colours too, but loading them here keeps GetColors and
    // GetBackgroundEndColor right for callers that ask before the next paint.
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& e) {
        LoadColors();
        Refresh();
        e.Skip();
    });
    SetMinSize(wxSize(-1, 50));
    return true;
}

wxSize CKxToolBar::CalcFixedLayout(bool, bool) const { return wxSize(32768, 50); }

wxSize CKxToolBar::DoGetBestSize() const { return wxSize(200, 50); }

void CKxToolBar::LoadColors() { m_colors = KxGetToolBarColors(KxGetVisualStyle()); }

IKxToolBarButton* CKxToolBar::AddButton(int commandId, const wxString& text, int image)
{
    // Each button is allocated on its own, so the returned pointer, and m_hot, m_pressed and
    // m_focus, stay valid when the vector grows. The new button has an empty rectangle, and so
    // cannot be hit, until the next layout.
    m_buttons.push_back(std::make_unique<CButton>(commandId, text, image));
    return m_buttons.back().get();
}

IKxToolBarButton* CKxToolBar::AddSeparator() { return AddButton(0, wxString(), -1); }

// The first match wins when ids repeat. As separators carry id 0, asking for 0 finds the first
// separator, or null if there is none.
IKxToolBarButton* CKxToolBar::FindButton(int commandId) const
{
    for (const auto& b : m_buttons)
        if (b->GetId() == commandId)
            return b.get();
    return nullptr;
}

void CKxToolBar::SetImageList(int kind, const wxImageList* list)
{
    if (kind < 0 || kind > 2)
        return;
    // The old list goes first, so passing null or an empty list is the way to clear a kind.
    m_images[kind].reset();
    if (!list || list->GetImageCount() <= 0)
        return;
    int w = 0, h = 0;
    list->GetSize(0, w, h);
    auto copy = std::make_unique<wxImageList>(w, h, true, list->GetImageCount());
    // Copied in order, since the buttons refer to their pictures by index.
    for (int i = 0; i < list->GetImageCount(); ++i)
        copy->Add(list->GetBitmap(i));
    m_images[kind] = std::move(copy);
}

void CKxToolBar::RunUpdateUI(CButton* button)
{
    wxWindow* parent = GetParent();
    if (!parent)
        return;
    wxUpdateUIEvent event(button->GetId());
    event.SetEventObject(this);
    parent->GetEventHandler()->ProcessEvent(event);
    // The button changes only if a handler called Enable on the event. When nobody answers, it
    // keeps its last state.
    if (event.GetSetEnabled())
    {
        CCommandUI ui(button);
        ui.Enable(event.GetEnabled() ? 1 : 0);
    }
}

void CKxToolBar::UpdateWindowUI(long flags)
{
    wxWindow::UpdateWindowUI(flags);
    for (const auto& b : m_buttons)
    {
        if (b->IsSeparator() || b->GetId() <= 0 || b->GetRect()->IsEmpty())
            continue;
        // The flags hold visible (1), enabled (2) and drop-down (4), so the comparison also
        // notices a handler that altered the button itself. Disabling a plain visible button takes
        // them from 3 to 1 and repaints it.
        const int before = b->GetFlags();
        RunUpdateUI(b.get());
        if (b->GetFlags() != before)
            RefreshRect(b->GetRect()->ToWx(), true);
    }
}

void CKxToolBar::LayoutButtons()
{
    std::vector<KxToolLayoutItem> items;
    items.reserve(m_buttons.size());
    // Used only for measuring; it must have the same font as OnPaint, or the widths would not fit
    // the drawn captions.
    wxClientDC dc(this);
    dc.SetFont(m_font);
    for (const auto& b : m_buttons)
    {
        b->ClearRect();
        KxToolLayoutItem item;
        item.visible = b->IsVisible();
        item.separator = b->IsSeparator();
        item.dropDown = b->IsDropDown();
        item.captionWidth = b->GetText().empty() ? -1 : dc.GetTextExtent(b->GetText()).x;
        items.push_back(item);
    }
    const wxSize size = GetClientSize();
    const std::vector<KxRc> rects = KxLayoutToolBar(KxRc(0, 0, size.x, size.y), items);
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->SetRect(rects[i]);
}

void CKxToolBar::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC paint(this);
    for (const auto& b : m_buttons)
    {
        // States are fetched before the layout and the drawing, because a handler may also change
        // a button's caption or visibility. RunUpdateUI itself asks for no repaint, so calling it
        // from here does not start an endless run of paints.
        b->ClearRect();
        if (b->GetId() > 0)
            RunUpdateUI(b.get());
    }
    LoadColors();
    CKxMemDC mem(&paint);
    wxDC& dc = mem.DC();
    const wxSize size = GetClientSize();
    GradientFillRect(dc, KxRc(0, 0, size.x, size.y), m_colors.backTop, m_colors.backBottom, GRADIENT_FILL_RECT_V);
    LayoutButtons();
    // A focused button hidden, disabled or cut off since hands the keys to
    // the first one that can take them.
    if (m_keys.HasKeys() && !Focusable(m_focus))
        m_focus = NextFocusable(nullptr, +1);
    dc.SetFont(m_font);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    for (const auto& b : m_buttons)
        if (!b->GetRect()->IsEmpty())
            DrawButton(dc, b.get());
}

// Paints from back to front: highlight and frame, arrow, picture, caption, focus mark. The picture
// comes from the icon if there is one, else from the image lists, else from the loaded bitmaps. It
// expects a button that the layout has placed.
void CKxToolBar::DrawButton(wxDC& dc, CButton* button)
{
    const KxRc r = *button->GetRect();
    if (button->IsSeparator())
    {
        // A dark line with a white one beside it, one pixel right and one lower, gives an etched
        // look. A separator laid out from 3 to 6 has them at 4 and 5.
        KxLine(dc, m_colors.line, r.left + 1, r.top + 4, r.left + 1, r.bottom - 6);
        KxLine(dc, *wxWHITE, r.left + 1, r.bottom - 6, r.left + 1, r.bottom - 5);
        KxLine(dc, *wxWHITE, r.right - 1, r.top + 5, r.right - 1, r.bottom - 5);
        return;
    }
    KxRc a = r;
    if (button->IsDropDown())
        a.right -= 13;
    // Centres the 24-pixel picture on the body, not on the whole button. A plain button from 3 to
    // 52 gives 3 + 24 - 12 = 15, and so does one from 3 to 65 with a drop-down part, whose body
    // also ends at 52.
    const int cx = a.left + a.Width() / 2 - 12;
    const bool enabled = button->IsEnabled();
    const bool hot = button == m_hot;
    auto drawImage = [&](wxImageList* list) {
        // An index past the end of the list draws nothing, as does a missing list.
        if (list && list->GetImageCount() > button->GetImage())
            list->Draw(button->GetImage(), dc, cx, 6, wxIMAGELIST_DRAW_TRANSPARENT);
    };
    auto drawBitmap = [&](CKxGdiPlusBitmapResource* bmp) {
        if (bmp)
            bmp->Draw(dc, cx, 6);
    };
    if (enabled)
    {
        if (hot)
        {
            const KxRc inner = r.Deflated(1, 1);
            // The pressed look appears only within the hot branch; OnLeftDown sets both pointers
            // and ResetHot clears both.
            if (button == m_pressed)
                GradientFillRect(dc, inner, m_colors.pressedTop, m_colors.pressedBottom, GRADIENT_FILL_RECT_V);
            else
                GradientFillRect(dc, inner, m_colors.hotTop, m_colors.hotBottom, GRADIENT_FILL_RECT_V);
            dc.SetPen(wxPen(m_colors.line, 1));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.DrawRectangle(r.ToWx());
            if (button->IsDropDown())
                KxLine(dc, m_colors.line, r.right - 14, r.top + 1, r.right - 14, r.bottom - 1);
        }
        if (button->IsDropDown())
        {
            // The hot gradient does not follow the bar's text colour, which is white for XpZune,
            // so a lit arrow is black.
            const wxColour arrow = hot ? *wxBLACK : m_colors.text;
            // Three shrinking lines form a triangle pointing down. For a button from 3 to 47 high
            // with its right edge at 65, m is 28: the lines lie at y 25, 26 and 27, centred on x
            // 58 and reaching 3, 2 and 1 pixels to each side.
            const int m = r.top + r.Height() / 2 - 2 + 5;
            for (int i = 3; i >= 1; --i)
                KxLine(dc, arrow, r.right - 7 - i, m - 3 + (3 - i), r.right - 7 + i, m - 3 + (3 - i));
        }
        if (!button->GetIcon().IsOk())
        {
            if (button->GetImage() >= 0)
            {
                if (hot && m_images[1])
                    drawImage(m_images[1].get());
                else
                    drawImage(m_images[0].get());
            }
            else if (button->GetBitmap(0))
            {
                if (hot && button->GetBitmap(1))
                    drawBitmap(button->GetBitmap(1));
                else
                    drawBitmap(button->GetBitmap(0));
            }
        }
    }
    else if (!button->GetIcon().IsOk())
    {
        // Without a disabled picture the normal one is drawn unchanged, and only the caption turns
        // grey. An icon is greyed further down instead.
        if (button->GetImage() >= 0)
            drawImage(m_images[2] ? m_images[2].get() : m_images[0].get());
        else if (button->GetBitmap(0))
            drawBitmap(button->GetBitmap(2) ? button->GetBitmap(2) : button->GetBitmap(0));
    }
    if (button->GetIcon().IsOk())
    {
        if (enabled)
            dc.DrawBitmap(button->GetIcon(), cx, 6, true);
        else
            DrawIconGrayed(dc, KxRc(cx, 6, cx + 24, 30), button->GetIcon());
    }
    if (!button->GetText().empty())
    {
        dc.SetTextForeground(hot && enabled ? KxSysColor(COLOR_BTNTEXT)
                             : enabled      ? m_colors.text
                                            : KxSysColor(COLOR_GRAYTEXT));
        // The caption takes the bottom 15 rows of the body. On a bar 50 high these are 32 to 47,
        // just below the picture, which ends at 30.
        KxDrawText(dc, button->GetText(), KxRc(a.left, a.bottom - 15, a.right, a.bottom),
                   DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    if (button == m_focus && IsFocusShown())
    {
        // The button the keys act on: framed like a lit one, with the mark
        // inside the frame.
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        // A hot button already has this frame from the highlight step. The mark shows only on a
        // usable button, so testing hot is enough here.
        if (!hot)
        {
            dc.SetPen(wxPen(m_colors.line, 1));
            dc.DrawRectangle(r.ToWx());
        }
        CKxKeyFocus::Draw(dc, r.Deflated(2, 2), m_colors.text);
    }
}

// Works on the rectangles of the last layout. Separators and disabled buttons are returned as
// well, so callers check the result with Usable, which also accepts null.
CKxToolBar::CButton* CKxToolBar::HitTest(const wxPoint& point) const
{
    for (const auto& b : m_buttons)
        if (b->GetRect()->Contains(point))
            return b.get();
    return nullptr;
}

// Ends the highlight and any press together and gives back the capture. A press dragged off its
// button is cancelled this way: m_pressed is null from then on, and coming back lights the button
// without pressing it again.
void CKxToolBar::ResetHot()
{
    if (!m_hot)
        return;
    CButton* old = m_hot;
    m_hot = nullptr;
    m_pressed = nullptr;
    // The button's column is drawn again over the background.
    const KxRc r = *old->GetRect();
    RefreshRect(wxRect(r.left, 0, r.Width(), GetClientSize().y), false);
    if (HasCapture())
        ReleaseMouse();
}

// The button must not be null. Callers run ResetHot first, since this repaints only the new button
// and would leave the old one drawn as lit.
void CKxToolBar::SetHot(CButton* button)
{
    // Lit without taking the pointer: the bar hears the pointer leave, and
    // a grab while it merely passes over the bar would take the next click
    // meant for another window (a right click in the list just after). The
    // pointer is taken only while a button is held.
    m_hot = button;
    RefreshRect(button->GetRect()->ToWx(), false);
}

void CKxToolBar::OnMouseMove(wxMouseEvent& event)
{
    CButton* hit = HitTest(event.GetPosition());
    if (Usable(hit))
    {
        if (hit != m_hot)
        {
            ResetHot();
            SetHot(hit);
        }
    }
    else if (m_hot)
        ResetHot();
    event.Skip();
}

void CKxToolBar::OnLeave(wxMouseEvent& event)
{
    // Leaving clears the lit button, except while one is held (the bar has
    // the pointer then, and a move outside clears it).
    if (m_hot && !HasCapture())
        ResetHot();
    event.Skip();
}

void CKxToolBar::OnLeftDown(wxMouseEvent& event)
{
    // A click opens a menu or a dialog: the button's tip must not stay on
    // top of it (the owner sets it again when the mouse moves).
    UnsetToolTip();
    CButton* hit = HitTest(event.GetPosition());
    // The toolkit gives the bar the keys after this press when it lacks
    // them; they come with the click then and show no mark.
    m_keys.Pressed();
    // A press counts on any usable button, also one that no move lit
    // first: the pointer may rest on it when the window above closes, or
    // arrive without moving (a touch, a jump of the pointer), and then the
    // button only ever sees it enter.
    if (Usable(hit))
    {
        // Keys that come with a click show no mark; the next key shows it
        // on the clicked button.
        if (m_keys.IsMarkOn() && m_focus)
            RefreshRect(m_focus->GetRect()->ToWx(), false);
        m_keys.HideMark();
        m_focus = hit;
        // Must come before the assignments below: it clears m_hot and m_pressed and would wipe out
        // the new press.
        ResetHot();
        m_hot = hit;
        m_pressed = hit;
        if (!HasCapture())
            CaptureMouse();
        RefreshRect(hit->GetRect()->ToWx(), false);
    }
    event.Skip();
}

void CKxToolBar::OnLeftUp(wxMouseEvent& event)
{
    m_keys.Released();
    CButton* hit = HitTest(event.GetPosition());
    // A click counts only if it ends on the button where it began. m_pressed is null if the press
    // started elsewhere or was dragged off.
    if (Usable(hit) && hit == m_pressed)
    {
        UnsetToolTip();
        const KxRc r = *hit->GetRect();
        // The same 13 pixels that KxToolButtonWidth adds and DrawButton cuts from the body; the
        // three must change together.
        const KxRc dropPart(r.right - 13, r.top, r.right, r.bottom);
        if (hit->IsDropDown() && dropPart.Contains(event.GetPosition()))
        {
            // Highlight and capture are dropped before the parent is told, so a menu it opens in
            // answer does not start while the bar still holds the mouse.
            ResetHot();
            OpenDropDown(hit);
        }
        else
            KxPostCommand(GetParent(), hit->GetId(), this);
    }
    ResetHot();
    event.Skip();
}

void CKxToolBar::OpenDropDown(CButton* button)
{
    CKxNotifyEvent notify(TBN_DROPDOWN, GetId(), this);
    notify.SetIndex(button->GetId());
    notify.SetText(button->GetText());
    notify.SetValue(static_cast<int>(button->GetText().length()));
    KxSendNotify(GetParent(), notify);
}

// ---------------------------------------------------------------------------
// Keys

CKxToolBar::CButton* CKxToolBar::NextFocusable(CButton* from, int direction) const
{
    const int count = static_cast<int>(m_buttons.size());
    // Starts one place outside the row, so that the first step lands on the first or the last
    // button. A `from` that is not in the list is treated like null.
    int at = direction > 0 ? -1 : count;
    for (int i = 0; from && i < count; ++i)
        if (m_buttons[static_cast<size_t>(i)].get() == from)
            at = i;
    // Steps over separators and over disabled, hidden or cut-off buttons, and does not wrap:
    // moving right from index 1 past a separator at 2 gives 3, and from the last usable button
    // gives null.
    for (at += direction; at >= 0 && at < count; at += direction)
        if (Focusable(m_buttons[static_cast<size_t>(at)].get()))
            return m_buttons[static_cast<size_t>(at)].get();
    return nullptr;
}

// Repaints both the old and the new button, since the mark moves between them. Null is accepted
// and leaves no button focused.
void CKxToolBar::SetFocusButton(CButton* button)
{
    if (m_focus && !m_focus->GetRect()->IsEmpty())
        RefreshRect(m_focus->GetRect()->ToWx(), false);
    m_focus = button;
    m_keys.ShowMark();
    if (m_focus)
        RefreshRect(m_focus->GetRect()->ToWx(), false);
}

void CKxToolBar::PressFocused()
{
    UnsetToolTip();
    // m_focus must be set: OnKeyDown calls this only after passing a non-null button to
    // SetFocusButton. A button with a drop-down part posts its command here too.
    KxPostCommand(GetParent(), m_focus->GetId(), this);
}

void CKxToolBar::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const int modifiers = event.GetModifiers();
    // The buttons' places and states as the next paint shows them: a
    // button disabled or hidden since is passed over.
    for (const auto& b : m_buttons)
        if (b->GetId() > 0)
            RunUpdateUI(b.get());
    LayoutButtons();
    // If the remembered button can no longer take the keys, the first one that can stands in for
    // it. This is null only when no button can.
    CButton* focus = Focusable(m_focus) ? m_focus : NextFocusable(nullptr, +1);
    const bool plain = modifiers == wxMOD_NONE;
    bool handled = true;
    if (plain && (key == WXK_LEFT || key == WXK_NUMPAD_LEFT || key == WXK_RIGHT || key == WXK_NUMPAD_RIGHT))
    {
        const int direction = key == WXK_LEFT || key == WXK_NUMPAD_LEFT ? -1 : +1;
        CButton* next = NextFocusable(focus, direction);
        // At either end there is no next button, so the focus stays put, but the call still brings
        // up the mark.
        SetFocusButton(next ? next : focus);
    }
    else if (plain && (key == WXK_HOME || key == WXK_NUMPAD_HOME))
        SetFocusButton(NextFocusable(nullptr, +1));
    else if (plain && (key == WXK_END || key == WXK_NUMPAD_END))
        SetFocusButton(NextFocusable(nullptr, -1));
    else if (plain && (key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_SPACE))
    {
        SetFocusButton(focus);
        if (focus)
            PressFocused();
    }
    else if (((plain || modifiers == wxMOD_ALT) && (key == WXK_DOWN || key == WXK_NUMPAD_DOWN)) ||
             (plain && key == WXK_F4))
    {
        SetFocusButton(focus);
        // On a button without a drop-down part the key only shows the mark, yet it still counts as
        // handled.
        if (focus && focus->IsDropDown())
        {
            UnsetToolTip();
            OpenDropDown(focus);
        }
    }
    else if (plain && key == WXK_ESCAPE)
    {
        // If the parent does not take the keys back, Escape is passed on like any key the bar does
        // not use.
        handled = m_keys.HandBack(KXTBN_ESCAPE);
    }
    else
        handled = false;
    if (!handled)
        event.Skip();
}

void CKxToolBar::OnSetFocus(wxFocusEvent& event)
{
    m_keys.Track(event);
    // The keys can arrive before the first paint, when every rectangle is still empty and no
    // button would count as focusable.
    LayoutButtons();
    if (!Focusable(m_focus))
        m_focus = NextFocusable(nullptr, +1);
    if (m_focus)
        RefreshRect(m_focus->GetRect()->ToWx(), false);
    event.Skip();
}

void CKxToolBar::OnKillFocus(wxFocusEvent& event)
{
    m_keys.Track(event);
    // Repaints to remove the mark but keeps m_focus, so the same button has the keys when they
    // return, if it is still usable.
    if (m_focus && !m_focus->GetRect()->IsEmpty())
        RefreshRect(m_focus->GetRect()->ToWx(), false);
    event.Skip();
}

void CKxToolBar::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // Clears the state directly instead of through ResetHot, which may call ReleaseMouse: the
    // capture is already gone. The event is not skipped, as wxWidgets expects it to be handled.
    m_hot = nullptr;
    m_pressed = nullptr;
    Refresh(false);
}
