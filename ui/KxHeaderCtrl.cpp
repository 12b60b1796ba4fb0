/*
 * Draws a row of column cells and, in the column header, turns mouse input into resizing, sorting
 * clicks and notifications. The base class keeps the items and the scroll offset; cell rectangles
 * are worked out from these for each paint and hit test, so no positions are stored that could go
 * stale. Its paint handler calls the derived class's DrawItem for each visible cell. In the column
 * header a press starts either a divider drag or a column press, and the mouse is captured until
 * the release. The parent hears of the outcome through synchronous notifications.
 */
#include "ui/KxHeaderCtrl.h"

#include "ui/KxEvents.h"
#include "ui/KxTheme.h"

#include <wx/dcbuffer.h>
#include <wx/renderer.h>

KxHeaderColors KxGetHeaderColors(KxVisualStyle style)
{
    KxHeaderColors c;
    // Defaults for the line and the lit column come first; a style below replaces them only where
    // it differs, so its case must always set the two normal colours.
    c.line = KxSysColor(COLOR_HIGHLIGHT);
    c.hotBottom = wxColour(247, 192, 91);
    c.hotTop = wxColour(255, 255, 220);
    switch (style)
    {
    case KxVisualStyle::Windows7:
        c.line = wxColour(102, 146, 207);
        c.normalBottom = wxColour(126, 166, 225);
        c.normalTop = wxColour(203, 225, 252);
        break;
    case KxVisualStyle::Vista:
        c.line = wxColour(102, 146, 207);
        c.normalBottom = wxColour(179, 210, 255);
        c.normalTop = wxColour(223, 240, 255);
        break;
    case KxVisualStyle::XpZune:
        c.normalBottom = wxColour(81, 81, 81);
        c.normalTop = wxColour(198, 198, 198);
        break;
    case KxVisualStyle::XpMetallic:
        c.normalBottom = wxColour(150, 148, 178);
        c.normalTop = wxColour(225, 226, 236);
        break;
    case KxVisualStyle::XpHomeStead:
        c.normalBottom = wxColour(178, 193, 140);
        c.normalTop = wxColour(234, 240, 207);
        break;
    case KxVisualStyle::XpOther:
        c.normalBottom = wxColour(126, 166, 225);
        c.normalTop = wxColour(203, 225, 252);
        break;
    case KxVisualStyle::Classic:
        c.normalBottom = KxSysColor(COLOR_INACTIVECAPTION);
        c.normalTop = KxSysColor(COLOR_GRADIENTINACTIVECAPTION);
        c.hotBottom = KxSysColor(COLOR_ACTIVECAPTION);
        c.hotTop = KxSysColor(COLOR_GRADIENTACTIVECAPTION);
        break;
    }
    return c;
}

// Builds the arrow from five horizontal lines, each one pixel wider on both sides than the last.
// Ascending stacks them upwards from the tip, so the arrow points down; descending stacks them
// downwards, so it points up. For a cell 20 high, m and n are 5: the ascending tip is at y 11 and
// its widest line at y 7, the descending ones at 6 and 10. The y values count from 0, not from
// item.top, which suits the rectangles of GetItemRect.
std::vector<KxArrowLine> KxSortArrowLines(const KxRc& item, bool ascending, bool pressed)
{
    const int m = item.Height() / 4;
    // Rounds an even quarter up to an odd number: height 16 gives m 4 and n 5.
    const int n = (m % 2 == 1) ? m : m + 1;
    int x0 = item.right - 2 * m + 1;
    int y0 = 0;
    if (pressed)
    {
        ++x0;
        ++y0;
    }
    std::vector<KxArrowLine> lines;
    for (int i = 0; i <= 4; ++i)
    {
        const int y = ascending ? y0 + 2 * n + 1 - i : y0 + n + 1 + i;
        lines.push_back({y, x0 - i, x0 + i});
    }
    return lines;
}

// Keeps the text clear of the sort arrow. In a sorted cell from 0 to 100 and 20 high, m is 5 and
// the text runs from 5 to 85, while the arrow's widest line starts at 87. A narrow cell can give a
// right edge left of the left one, so callers must compare the two before drawing.
KxRc KxHeaderTextRect(const KxRc& item, bool sorted, bool pressed)
{
    KxRc r = item;
    if (pressed)
    {
        r.left += 1;
        // The bottom stays put, so moving the top by 2 shifts vertically centred text by 1, the
        // same step the pressed arrow takes.
        r.top += 2;
        r.right += 1;
    }
    const int m = item.Height() / 4;
    if (sorted)
        r.right -= 2 * m;
    r.left += m;
    r.right -= m;
    return r;
}

// ---------------------------------------------------------------------------

bool CKxHeaderBase::Create(wxWindow* parent, int id, long style)
{
    if (!wxWindow::Create(parent, id, wxDefaultPosition, wxDefaultSize,
                          style | wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE))
        return false;
    // wxAutoBufferedPaintDC needs this style, which leaves the whole background to the paint
    // handler.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Worked by the mouse only: Tab goes past the header from the control
    // before the list to its rows, where the keys do something.
    SetCanFocus(false);
    Bind(wxEVT_PAINT, &CKxHeaderBase::OnPaint, this);
    return true;
}

wxSize CKxHeaderBase::DoGetBestSize() const
{
    // The width is nominal; the height is what the native renderer gives a header button. That
    // call takes a non-const window, hence the cast.
    return wxSize(100, wxRendererNative::Get().GetHeaderButtonHeight(const_cast<CKxHeaderBase*>(this)));
}

void CKxHeaderBase::InsertItem(int index, const KxHeaderItem& item)
{
    // An index out of range appends the item, whereas the other item methods ignore such an index.
    if (index < 0 || index > GetItemCount())
        index = GetItemCount();
    m_items.insert(m_items.begin() + index, item);
    Refresh();
}

void CKxHeaderBase::DeleteItem(int index)
{
    if (index < 0 || index >= GetItemCount())
        return;
    m_items.erase(m_items.begin() + index);
    Refresh();
}

void CKxHeaderBase::DeleteAllItems()
{
    m_items.clear();
    Refresh();
}

void CKxHeaderBase::SetItem(int index, const KxHeaderItem& item)
{
    if (index < 0 || index >= GetItemCount())
        return;
    m_items[index] = item;
    Refresh();
}

void CKxHeaderBase::SetItemWidth(int index, int width)
{
    if (index < 0 || index >= GetItemCount())
        return;
    m_items[index].width = width < 0 ? 0 : width;
    Refresh();
}

void CKxHeaderBase::SetItemText(int index, const wxString& text)
{
    if (index < 0 || index >= GetItemCount())
        return;
    m_items[index].text = text;
    Refresh();
}

// Adds up the widths before the item, shifted left by the scroll offset. With widths 50, 80 and 60
// and offset 30, item 1 spans 20 to 100 and item 2 spans 100 to 160. The left edge may be
// negative.
KxRc CKxHeaderBase::GetItemRect(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return KxRc();
    int x = -m_offset;
    for (int i = 0; i < index; ++i)
        x += m_items[i].width;
    return KxRc(x, 0, x + m_items[index].width, GetClientSize().y);
}

void CKxHeaderBase::SetOffset(int offset)
{
    if (offset == m_offset)
        return;
    m_offset = offset;
    Refresh();
}

void CKxHeaderBase::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC paint(this);
    CKxMemDC mem(&paint);
    wxDC& dc = mem.DC();
    const wxSize size = GetClientSize();
    KxFillSolidRect(dc, KxRc(0, 0, size.x, size.y), KxSysColor(COLOR_BTNFACE));
    dc.SetFont(GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    for (int i = 0; i < GetItemCount(); ++i)
    {
        const KxRc r = GetItemRect(i);
        // Skips cells scrolled out on either side and those of width 0.
        if (r.right <= 0 || r.left >= size.x || r.IsEmpty())
            continue;
        DrawItem(dc, i, r, ItemState(i));
    }
}

// ---------------------------------------------------------------------------
// Column header

CKxHeaderCtrl::CKxHeaderCtrl() { LoadColors(); }

bool CKxHeaderCtrl::Create(wxWindow* parent, int id)
{
    if (!CKxHeaderBase::Create(parent, id))
        return false;
    Bind(wxEVT_MOTION, &CKxHeaderCtrl::OnMouseMove, this);
    Bind(wxEVT_LEFT_DOWN, &CKxHeaderCtrl::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CKxHeaderCtrl::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CKxHeaderCtrl::OnLeftDClick, this);
    Bind(wxEVT_RIGHT_UP, &CKxHeaderCtrl::OnRightUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CKxHeaderCtrl::OnCaptureLost, this);
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
        // During a drag or press the pointer may leave the header while its capture lasts, so the
        // state is left alone then.
        if (m_hot && !HasCapture())
        {
            m_hot = false;
            Refresh();
        }
        e.Skip();
    });
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& e) {
        // The colours are cached in m_colors, so a repaint alone would still use the old ones.
        LoadColors();
        Refresh();
        e.Skip();
    });
    return true;
}

void CKxHeaderCtrl::LoadColors() { m_colors = KxGetHeaderColors(KxGetVisualStyle()); }

void CKxHeaderCtrl::SetSortArrow(int column, bool ascending)
{
    m_sortColumn = column;
    m_ascending = ascending;
    Refresh();
}

void CKxHeaderCtrl::DrawItem(wxDC& dc, int index, const KxRc& rect, unsigned state)
{
    CKxThemeManager& themes = CKxThemeManager::GetInstance();
    HTHEME theme = themes.OpenThemeData(this, "header");
    KxRc r = rect;
    if (theme)
    {
        if (state & ODS_SELECTED)
            themes.DrawThemeBackground(theme, dc, HP_HEADERITEM, HIS_PRESSED, r, nullptr);
        else
        {
            const bool hot = m_hot && index == m_hotItem;
            // Starts one pixel in, because the previous column drew its divider at its own right
            // edge, which is this cell's left. Cells are painted from left to right, so a
            // full-width fill would cover that line.
            const KxRc g(r.left + 1, r.top, r.right, r.bottom);
            GradientFillRect(dc, g, hot ? m_colors.hotTop : m_colors.normalTop,
                             hot ? m_colors.hotBottom : m_colors.normalBottom, GRADIENT_FILL_RECT_V);
            KxLine(dc, m_colors.line, r.right, r.top + 1, r.right, r.bottom - 2);
            KxLine(dc, m_colors.line, r.left + 1, r.bottom - 1, r.right, r.bottom - 1);
        }
    }
    else
        KxFillSolidRect(dc, r, KxSysColor(COLOR_BTNFACE));

    const KxHeaderItem& item = m_items[index];
    unsigned flags = DT_END_ELLIPSIS | DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE | DT_VCENTER;
    if (item.format & HDF_CENTER)
        flags |= DT_CENTER;
    else if (item.format & HDF_RIGHT)
        flags |= DT_RIGHT;
    const bool pressed = state == ODS_SELECTED;
    const bool sorted = index == m_sortColumn;
    const KxRc textRect = KxHeaderTextRect(rect, sorted, pressed);
    if (textRect.left < textRect.right)
    {
        dc.SetTextForeground(KxSysColor(COLOR_BTNTEXT));
        if (theme)
            themes.DrawThemeText(theme, dc, 1, 1, item.text, -1, flags, 0, textRect);
        else
            KxDrawText(dc, item.text, textRect, flags);
    }
    if (sorted)
        for (const KxArrowLine& line : KxSortArrowLines(rect, m_ascending, pressed))
            KxLine(dc, *wxBLACK, line.x0, line.y, line.x1, line.y);
    themes.CloseThemeData(theme);
}

// Leaves out two pixels at each side of a cell, next to the dividers.
int CKxHeaderCtrl::HitItem(const wxPoint& point) const
{
    for (int i = 0; i < GetItemCount(); ++i)
    {
        const KxRc r = GetItemRect(i);
        if (KxRc(r.left + 2, r.top, r.right - 2, r.bottom).Contains(point))
            return i;
    }
    return -1;
}

// Finds the column whose right edge lies within 3 pixels of the point. The search runs from the
// right so that a column shrunk to width 0 can be widened again: with widths 50, 0 and 60, two
// dividers share x 50, and the later column, index 1, wins.
int CKxHeaderCtrl::HitDivider(const wxPoint& point) const
{
    for (int i = GetItemCount() - 1; i >= 0; --i)
    {
        const KxRc r = GetItemRect(i);
        if (point.x >= r.right - 3 && point.x <= r.right + 3 && point.y >= 0 && point.y < GetClientSize().y)
            return i;
    }
    return -1;
}

long CKxHeaderCtrl::Notify(int code, int index, int width)
{
    CKxNotifyEvent event(code, GetId(), this);
    event.SetIndex(index);
    event.SetValue(width);
    return KxSendNotify(GetParent(), event);
}

void CKxHeaderCtrl::ClearHotOnClick()
{
    if (m_hot)
    {
        m_hot = false;
        Refresh();
    }
}

void CKxHeaderCtrl::OnMouseMove(wxMouseEvent& event)
{
    if (m_tracking >= 0)
    {
        // Measures from the press, not from the previous move, so clamping loses nothing when the
        // pointer comes back. A column 80 wide pressed at x 200 becomes 50 at x 170 and 0 at x
        // 100.
        const int width = std::max(0, m_trackStartWidth + event.GetX() - m_trackStartX);
        SetItemWidth(m_tracking, width);
        Notify(HDN_TRACKW, m_tracking, width);
        return;
    }
    SetCursor(HitDivider(event.GetPosition()) >= 0 ? wxCursor(wxCURSOR_SIZEWE) : wxNullCursor);
    if (!event.LeftIsDown())
    {
        const int item = HitItem(event.GetPosition());
        const bool hot = item >= 0 && m_items[item].sorts;
        if (hot != m_hot || (hot && item != m_hotItem))
        {
            m_hot = hot;
            if (hot)
                m_hotItem = item;
            if (!hot && HasCapture())
                ReleaseMouse();
            // No capture of the pointer for the lit column: while a window
            // holds it, the main window hears no key; leaving the header
            // puts the column out.
            Refresh();
        }
    }
    event.Skip();
}

void CKxHeaderCtrl::OnLeftDown(wxMouseEvent& event)
{
    ClearHotOnClick();
    // The divider is tested first because its zone overlaps the edges of the cells beside it.
    const int divider = HitDivider(event.GetPosition());
    if (divider >= 0)
    {
        m_tracking = divider;
        m_trackStartX = event.GetX();
        m_trackStartWidth = m_items[divider].width;
    }
    else
    {
        m_pressed = HitItem(event.GetPosition());
        // Columns that don't sort take no press, so the release sends no click for them.
        if (m_pressed >= 0 && !m_items[m_pressed].sorts)
            m_pressed = -1;
        Refresh();
    }
    // The capture brings the moves and the release here even when the pointer is outside the
    // header.
    if (!HasCapture())
        CaptureMouse();
}

void CKxHeaderCtrl::OnLeftUp(wxMouseEvent& event)
{
    ClearHotOnClick();
    if (HasCapture())
        ReleaseMouse();
    if (m_tracking >= 0)
    {
        const int index = m_tracking;
        // The drag is over before the owner is told, so a handler that runs inside Notify finds no
        // drag in progress. The last width was already applied by the mouse move.
        m_tracking = -1;
        Notify(HDN_ENDTRACKW, index, m_items[index].width);
        return;
    }
    const int pressed = m_pressed;
    m_pressed = -1;
    Refresh();
    // A click counts only when press and release hit the same column; releasing elsewhere cancels
    // it.
    if (pressed >= 0 && pressed == HitItem(event.GetPosition()))
        Notify(HDN_ITEMCLICKW, pressed, m_items[pressed].width);
}

void CKxHeaderCtrl::OnLeftDClick(wxMouseEvent& event)
{
    const int divider = HitDivider(event.GetPosition());
    if (divider >= 0)
        Notify(HDN_DIVIDERDBLCLICKW, divider, m_items[divider].width);
    else
        OnLeftDown(event);
}

void CKxHeaderCtrl::OnRightUp(wxMouseEvent& event)
{
    ClearHotOnClick();
    if (HasCapture())
        ReleaseMouse();
    // The index is -1 when the pointer is not over a cell.
    Notify(KX_NM_RCLICK, HitItem(event.GetPosition()), 0);
}

// wxWidgets requires a window that captures the mouse to handle this event. A drag cut short keeps
// its last width and sends no HDN_ENDTRACKW.
void CKxHeaderCtrl::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    m_hot = false;
    m_pressed = -1;
    m_tracking = -1;
    Refresh();
}

// ---------------------------------------------------------------------------
// Sum row

bool CKxSumHeaderCtrl::Create(wxWindow* parent, int id)
{
    if (!CKxHeaderBase::Create(parent, id))
        return false;
    // Cells can be neither clicked, dragged nor resized, and no resize cursor
    // shows over their dividers.
    auto swallow = [](wxMouseEvent&) {};
    Bind(wxEVT_LEFT_DOWN, swallow);
    Bind(wxEVT_LEFT_DCLICK, swallow);
    Bind(wxEVT_SET_CURSOR, [](wxSetCursorEvent&) {});
    return true;
}

void CKxSumHeaderCtrl::DrawItem(wxDC& dc, int index, const KxRc& rect, unsigned)
{
    CKxThemeManager& themes = CKxThemeManager::GetInstance();
    HTHEME theme = themes.OpenThemeData(this, "header");
    KxRc r = rect;
    if (theme)
        KxFillSolidRect(dc, KxRc(r.left + 1, r.top, r.right, r.bottom), *wxWHITE);
    else
        KxFillSolidRect(dc, r, KxSysColor(COLOR_BTNFACE));
    const KxHeaderItem& item = m_items[index];
    unsigned flags = DT_END_ELLIPSIS | DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE | DT_VCENTER;
    if (item.format & HDF_CENTER)
        flags |= DT_CENTER;
    else if (item.format & HDF_RIGHT)
        flags |= DT_RIGHT;
    // The same quarter-height margin as KxHeaderTextRect uses, so sums line up with the text of an
    // unsorted heading of equal height.
    const int m = rect.Height() / 4;
    r.left += m;
    r.right -= m;
    if (r.left < r.right)
    {
        dc.SetTextForeground(KxSysColor(COLOR_BTNTEXT));
        if (theme)
            themes.DrawThemeText(theme, dc, 1, 1, item.text, -1, flags, 0, r);
        else
            KxDrawText(dc, item.text, r, flags);
    }
    themes.CloseThemeData(theme);
}
