/*
 * Draws and runs a strip of tabs that hang from its top edge, with two scroll buttons and a menu
 * button when the tabs do not fit. Free functions do the arithmetic: they place tabs, find the
 * scroll offset, group the menu and step by key, and need no window. Changes to tabs, size or
 * offset only mark the layout dirty; the next paint measures, computes and places, and the mouse
 * code works on the rectangles of that last paint. Clicks, keys and menu picks meet in DoSelect,
 * which tells the parent when the user made the choice. Calls from the program select without
 * telling it.
 */
#include "ui/KxTabCtrl.h"

#include "ui/KxHeaderCtrl.h"

#include "core/text/Translator.h"

#include "ui/KxEvents.h"
#include "ui/KxTheme.h"
#include "ui/UiIds.h"
#include "ui/UiServices.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <map>

namespace {
long NowMs()
{
    using namespace std::chrono;
    // The steady clock keeps the pauses between scroll steps right when the system time is
    // changed; only differences of this value mean anything.
    return static_cast<long>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
} // namespace

KxTabColors KxGetTabColors(KxVisualStyle style)
{
    // The strip shares the header's line, normal and hot colours; only the
    // selected tab has colours of its own.
    const KxHeaderColors h = KxGetHeaderColors(style);
    KxTabColors c;
    c.line = h.line;
    c.normalTop = h.normalTop;
    c.normalBottom = h.normalBottom;
    c.hotBottom = h.hotBottom;
    c.hotTop = h.hotTop;
    // These two stay in force for a style that neither branch below names.
    c.selectedDark = wxColour(239, 150, 21);
    c.selectedLight = wxColour(251, 230, 148);
    if (style == KxVisualStyle::Vista)
    {
        c.selectedDark = wxColour(236, 154, 26);
        c.selectedLight = wxColour(253, 222, 140);
    }
    else if (style == KxVisualStyle::Classic)
    {
        c.selectedDark = KxSysColor(COLOR_ACTIVECAPTION);
        c.selectedLight = KxSysColor(COLOR_GRADIENTACTIVECAPTION);
    }
    return c;
}

namespace {
// Whether the tab is placed whole with the strip scrolled by offset.
bool ShowsWhole(const std::vector<int>& widths, unsigned fixedCount, unsigned offset, int W, int H, size_t tab)
{
    // Placed as overflowing, because the question only comes up while the buttons take their room.
    // A tab cut at the limit is narrower than its text plus 8 and does not count as whole.
    const std::vector<KxRc> rects = KxPlaceTabs(widths, fixedCount, true, offset, W, H);
    return !rects[tab].IsEmpty() && rects[tab].Width() >= widths[tab] + 8;
}
} // namespace

// Works out overflow, the scroll range and the button places from the text widths alone. Example
// without fixed tabs: five texts of 72 in a strip of 300 by 20 need 80 + 4 * 81 = 404, so they
// overflow. The tabs then run from 22 to 258. At offset 2 the last tab would end at 264 and is
// cut; at offset 3 it ends at 183, so maxScroll is 3.
KxTabLayout KxComputeTabLayout(const std::vector<int>& widths, unsigned fixedCount, int W, int H, bool ensureVisible,
                               int selected, unsigned scrollOffset)
{
    KxTabLayout out;
    const size_t n = widths.size();
    int total = 0;
    int fixedWidth = 0;
    for (size_t i = 0; i < n; ++i)
    {
        // Text plus 8 pixels of margin, and one pixel between neighbours. This must agree with
        // KxPlaceTabs, or overflow is decided for other widths than those drawn.
        const int w = widths[i] + 8 + (i > 0 ? 1 : 0);
        total += w;
        if (i < fixedCount)
            fixedWidth += w;
    }
    out.overflow = total > W;
    // The offset counts the scrollable tabs hidden at the strip's start.
    const unsigned scrollable = n > fixedCount ? static_cast<unsigned>(n - fixedCount) : 0;
    if (out.overflow)
    {
        // The smallest offset that shows the last tab whole, measured by
        // placing the tabs as they are drawn (the fixed tabs and the
        // scroll-left button after them take their room first).
        out.maxScroll = scrollable > 0 ? scrollable - 1 : 0;
        // The search leaves scrollable - 1 standing when no smaller offset works: then the last
        // tab has the strip to itself, cut or not.
        for (unsigned offset = 0; offset < out.maxScroll; ++offset)
            if (ShowsWhole(widths, fixedCount, offset, W, H, n - 1))
            {
                out.maxScroll = offset;
                break;
            }
        out.scrollOffset = std::min(scrollOffset, out.maxScroll);
        // The scroll-left button follows the fixed tabs at a distance of 6, or stands at the
        // strip's start when there are none. KxPlaceTabs leaves the same room, so the two have to
        // change together.
        if (fixedCount > 0)
            out.scrollLeft = KxRc(fixedWidth + 6, 0, fixedWidth + 6 + H, H);
        else
            out.scrollLeft = KxRc(0, 0, H, H);
        // The two right-hand buttons overlap by one pixel and so share one border line.
        out.scrollRight = KxRc(W - 2 * H, 0, W - H + 1, H);
        out.menu = KxRc(W - H, 0, W + 1, H);
    }
    if (ensureVisible && selected >= 0 && static_cast<size_t>(selected) < n && out.maxScroll > 0)
    {
        // One tab shows before the selected one where the room allows; the
        // selected one always shows whole where it can.
        unsigned before = 0;
        // Fixed tabs are not counted, as they do not scroll. With a fixed tab selected the search
        // therefore starts at offset 0. In the example above, selecting tab 2 gives before = 2,
        // less one is 1, and at offset 1 tab 2 lies whole from 103 to 183.
        for (int i = 0; i < selected; ++i)
            if (static_cast<unsigned>(i) >= fixedCount)
                ++before;
        if (before > 0)
            --before;
        unsigned offset = std::min(before, out.maxScroll);
        // A wide tab in front can push the selected one over the limit; each further step hides
        // one more tab before it, up to maxScroll.
        while (offset < out.maxScroll && !ShowsWhole(widths, fixedCount, offset, W, H, static_cast<size_t>(selected)))
            ++offset;
        out.scrollOffset = offset;
    }
    return out;
}

// Gives one rectangle per tab, in the order of the widths. Tabs that are scrolled away or find no
// room keep an empty one, which drawing and clicking take as "not shown". The scroll offset is
// used as given, so the caller keeps it within range.
std::vector<KxRc> KxPlaceTabs(const std::vector<int>& widths, unsigned fixedCount, bool overflow, unsigned scrollOffset,
                              int W, int H)
{
    std::vector<KxRc> rects(widths.size());
    const bool fixedTabs = fixedCount > 0;
    // Two pixels are left after the scroll-left button; the limit below keeps the same two before
    // the scroll-right button.
    int x = overflow && !fixedTabs ? H + 2 : 0;
    int limit = W;
    if (overflow)
    {
        limit = W - 2 * H - 2;
        if (fixedTabs)
            limit -= 6;
    }
    for (size_t i = 0; i < widths.size(); ++i)
    {
        bool placed;
        if (overflow && fixedTabs)
        {
            // Fixed tabs show at any offset; the offset skips only the tabs right after them.
            placed = i < fixedCount || i >= fixedCount + scrollOffset;
            // The first scrolled tab jumps over the button: with H = 20 and fixed tabs 100 wide in
            // total, x is 101, the button covers 106 to 126, and the tab starts at 128.
            if (i == fixedCount + scrollOffset)
                x += H + 7;
        }
        else
            placed = i >= scrollOffset;
        if (!placed)
            continue;
        int r = x + widths[i] + 8;
        if (r > limit)
            r = limit;
        rects[i] = KxRc(x, 0, r, H - 1);
        // With 31 pixels or less left after this tab no further one is begun, so no unreadable
        // stub appears. The rest stay empty.
        if (r + 31 >= limit)
            break;
        x = r + 1;
    }
    return rects;
}

// Sorts a text by its first character: digits give 0, letters 1 to 9 in threes, anything else and
// an empty text 255. For example "Übersicht" counts as U, and 20 / 3 + 1 = 7, the group "S - U".
// The numbers also set the order of the submenus.
int KxTabMenuGroup(const wxString& text)
{
    if (text.empty())
        return 255;
    unsigned c = text[0].GetValue();
    if (c >= 'a' && c <= 'z')
        c = c - 'a' + 'A';
    // Umlauts count as their base letters.
    if (c == 0xC4 || c == 0xE4)
        c = 'A';
    else if (c == 0xD6 || c == 0xF6)
        c = 'O';
    else if (c == 0xDC || c == 0xFC)
        c = 'U';
    if (c >= 'A' && c <= 'Z')
        return static_cast<int>(c - 'A') / 3 + 1;
    if (c >= '0' && c <= '9')
        return 0;
    return 255;
}

wxString KxTabMenuGroupLabel(int group, bool english)
{
    if (group == 0)
        return "0 - 9";
    if (group >= 1 && group <= 9)
    {
        const char first = static_cast<char>('A' + (group - 1) * 3);
        // Group 9 begins at Y and would end beyond the alphabet, so it is cut to "Y - Z".
        const char last = std::min<char>(static_cast<char>(first + 2), 'Z');
        return wxString::Format("%c - %c", first, last);
    }
    return CTranslator::GetString(english ? CTranslator::English : CTranslator::German, IDS_TAB_GROUP_OTHER);
}

// Lists the tabs behind the menu button, without the fixed ones. Group -1 marks a plain entry
// holding exactly one tab index; other entries become submenus. Indexes count from the first tab
// of the strip, fixed ones included, so that a menu pick leads straight back to its tab.
std::vector<KxTabMenuEntry> KxBuildTabMenu(const std::vector<wxString>& texts, unsigned fixedCount)
{
    std::vector<KxTabMenuEntry> entries;
    const size_t n = texts.size();
    const size_t scrollable = n > fixedCount ? n - fixedCount : 0;
    // Only a long list is split: 25 tabs with 5 fixed leave 20 and stay flat, one more is grouped.
    // Tabs without text get no entry in a grouped menu.
    if (scrollable > 20)
    {
        std::map<int, std::vector<int>> groups;
        for (size_t i = fixedCount; i < n; ++i)
            if (!texts[i].empty())
                groups[KxTabMenuGroup(texts[i])].push_back(static_cast<int>(i));
        // Fewer than three groups would hide the tabs in submenus without shortening the search
        // much, so the flat list below is used.
        if (groups.size() >= 3)
        {
            for (auto& [group, tabs] : groups)
                entries.push_back({group, tabs});
            return entries;
        }
    }
    for (size_t i = fixedCount; i < n; ++i)
        entries.push_back({-1, {static_cast<int>(i)}});
    return entries;
}

// Gives the index a key leads to, or -1 without tabs, which SelectByKey ignores. With nothing
// selected, a step forward enters at the first tab and a step back at the last.
int KxTabStep(int count, int selected, int step, bool wrap)
{
    if (count <= 0)
        return -1;
    if (selected < 0 || selected >= count)
        return step > 0 ? 0 : count - 1;
    const int next = selected + step;
    // The remainder of a negative number is negative in C++, hence the added count: from tab 0 of
    // 5 back by one, -1 % 5 is -1, plus 5 is 4, the last tab.
    if (wrap)
        return ((next % count) + count) % count;
    return std::clamp(next, 0, count - 1);
}

// ---------------------------------------------------------------------------

CKxTabCtrl::CKxTabCtrl() : m_timer(this)
{
    SetTabFont(nullptr, false);
    LoadColors();
    // Kind 1 scrolls left, 2 scrolls right, 3 opens the menu; each sits at index kind - 1. Kind 0
    // is left for the tabs.
    for (int kind = 1; kind <= 3; ++kind)
        m_buttons[kind - 1] = std::make_unique<CButton>(kind);
}

CKxTabCtrl::~CKxTabCtrl()
{
    // The parent's handler points at this object, so it has to go before the object does;
    // otherwise the next key pressed in the parent would call into freed memory.
    if (m_hookedParent)
        m_hookedParent->Unbind(wxEVT_CHAR_HOOK, &CKxTabCtrl::OnParentCharHook, this);
    KillTimer();
    if (m_hot && HasCapture())
        ReleaseMouse();
}

bool CKxTabCtrl::Create(long style, const wxRect& rect, wxWindow* parent, int id)
{
    if (!wxWindow::Create(parent, id, rect.GetPosition(), rect.GetSize(), style | wxFULL_REPAINT_ON_RESIZE))
        return false;
    // The buffered paint DC in OnPaint needs this style; it also keeps the background from being
    // erased before each paint, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CKxTabCtrl::OnPaint, this);
    Bind(wxEVT_SIZE, &CKxTabCtrl::OnSize, this);
    Bind(wxEVT_MOTION, &CKxTabCtrl::OnMouseMove, this);
    Bind(wxEVT_LEFT_DOWN, &CKxTabCtrl::OnLeftDown, this);
    // The second press of a quick pair arrives as a double click. Without this line every other
    // fast click on a scroll button would be lost.
    Bind(wxEVT_LEFT_DCLICK, &CKxTabCtrl::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CKxTabCtrl::OnLeftUp, this);
    Bind(wxEVT_TIMER, &CKxTabCtrl::OnTimer, this);
    // Menu ids are this base plus the tab index, so the range covers indexes 0 to 1000.
    Bind(wxEVT_MENU, &CKxTabCtrl::OnMenu, this, KX_TAB_MENU_WXID, KX_TAB_MENU_WXID + 1000);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CKxTabCtrl::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &CKxTabCtrl::OnKeyDown, this);
    Bind(wxEVT_SET_FOCUS, &CKxTabCtrl::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CKxTabCtrl::OnFocus, this);
    // The keys that switch tabs reach the parent from whichever of its
    // controls has them, before that control hears of them.
    m_hookedParent = parent;
    parent->Bind(wxEVT_CHAR_HOOK, &CKxTabCtrl::OnParentCharHook, this);
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
        if (m_hot && !HasCapture())
            ClearHot();
        e.Skip();
    });
    // The classic style takes its colours from the system, so they are fetched again when those
    // change.
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& e) {
        LoadColors();
        Refresh();
        e.Skip();
    });
    return true;
}

void CKxTabCtrl::LoadColors() { m_colors = KxGetTabColors(KxGetVisualStyle()); }

// A null or invalid font gives the default one. Every measured width belongs to the old font and
// is set to -1, which makes RunLayout measure it again.
void CKxTabCtrl::SetTabFont(const wxFont* font, bool repaint)
{
    m_normalFont = font && font->IsOk() ? *font : KxLogFont(-11, 400, "Microsoft Sans Serif");
    m_boldFont = m_normalFont;
    m_boldFont.SetNumericWeight(700);
    for (auto& t : m_tabs)
        t->m_width = -1;
    m_layoutDirty = true;
    if (repaint && GetHandle())
        Refresh();
}

// The strip owns the tab; the pointer returned stays valid while further tabs are added and ends
// with RemoveAllTabs. The first tab added becomes the selected one without a notification.
IKxTabItem* CKxTabCtrl::AddTab(const wxString& text, int id)
{
    m_tabs.push_back(std::make_unique<CTab>(text, id));
    m_layoutDirty = true;
    CTab* tab = m_tabs.back().get();
    if (!m_selected)
        DoSelect(tab, false, true);
    return tab;
}

void CKxTabCtrl::RemoveAllTabs()
{
    // The selected and the lit item are plain pointers into the tabs and are dropped before the
    // tabs are freed.
    m_selected = nullptr;
    if (m_hot)
    {
        m_hot = nullptr;
        if (HasCapture())
            ReleaseMouse();
    }
    if (!m_tabs.empty())
    {
        m_tabs.clear();
        // The fixed count goes with the tabs and has to be set again after refilling.
        m_fixed = 0;
        m_scroll = 0;
        m_maxScroll = 0;
        m_layoutDirty = true;
        if (GetHandle())
            Refresh();
    }
}

// To be called after the tabs are added: a count above the present number gives 0, so asking for 2
// on an empty strip fixes none.
void CKxTabCtrl::SetFixedTabCount(unsigned count) { m_fixed = count > m_tabs.size() ? 0 : count; }

bool CKxTabCtrl::SelectTab(unsigned index, bool ensureVisible)
{
    if (index >= m_tabs.size())
        return false;
    DoSelect(m_tabs[index].get(), false, ensureVisible);
    return true;
}

IKxTabItem* CKxTabCtrl::FindTab(int id) const
{
    if (id < 0)
        return nullptr;
    for (const auto& t : m_tabs)
        if (t->GetId() == id)
            return t.get();
    return nullptr;
}

int CKxTabCtrl::GetSelectedIndex() const { return m_selected ? IndexOf(m_selected) : -1; }

int CKxTabCtrl::IndexOf(const IKxTabItem* tab) const
{
    for (size_t i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i].get() == tab)
            return static_cast<int>(i);
    return -1;
}

// Each change of selection ends up here. It may be called before the window exists; then only the
// state changes. Selecting the selected tab again can still scroll it into view but sends no
// notification.
void CKxTabCtrl::DoSelect(CTab* tab, bool notify, bool ensureVisible)
{
    // A layout that is dirty anyway, or a tab that is hidden or cut, also brings the tab into
    // view. A tab that already shows whole stays where it is, so the strip does not move under the
    // pointer.
    if (ensureVisible || m_layoutDirty ||
        (m_maxScroll > 0 && (tab->m_rect.IsEmpty() || tab->m_rect.Width() < tab->m_width + 8)))
    {
        m_ensureVisible = true;
        m_layoutDirty = true;
        if (tab == m_selected && GetHandle())
            Refresh();
    }
    if (tab == m_selected)
        return;
    m_selected = tab;
    if (m_hot)
    {
        m_hot = nullptr;
        if (GetHandle() && HasCapture())
            ReleaseMouse();
    }
    if (GetHandle())
        Refresh();
    if (notify)
    {
        // Sent last, so that a parent asking for the selected index in its handler already gets
        // the new one.
        CKxNotifyEvent event(KXTN_SELECTED, GetId(), this);
        event.SetIndex(IndexOf(tab));
        event.SetValue(tab->GetId());
        KxSendNotify(GetParent(), event);
    }
}

void CKxTabCtrl::RunLayout()
{
    {
        wxClientDC dc(this);
        // Measured in bold, the wider of the two: a tab turns bold when lit or selected, and its
        // width must not change with that.
        dc.SetFont(m_boldFont);
        for (auto& t : m_tabs)
            if (t->m_width < 0)
                t->m_width = dc.GetTextExtent(t->GetText()).x;
    }
    std::vector<int> widths;
    for (auto& t : m_tabs)
    {
        widths.push_back(t->m_width);
        t->m_rect.SetEmpty();
    }
    const wxSize size = GetClientSize();
    const KxTabLayout layout =
        KxComputeTabLayout(widths, m_fixed, size.x, size.y, m_ensureVisible, GetSelectedIndex(), m_scroll);
    m_overflow = layout.overflow;
    m_maxScroll = layout.maxScroll;
    // The offset comes back limited to the new range. When all tabs fit it returns to 0, so a
    // strip made wide and narrow again does not keep an old one.
    m_scroll = layout.overflow ? layout.scrollOffset : 0;
    m_buttons[0]->m_rect = layout.scrollLeft;
    m_buttons[1]->m_rect = layout.scrollRight;
    m_buttons[2]->m_rect = layout.menu;
    m_ensureVisible = false;
    m_layoutDirty = false;
}

void CKxTabCtrl::Place()
{
    std::vector<int> widths;
    for (auto& t : m_tabs)
        widths.push_back(t->m_width);
    const wxSize size = GetClientSize();
    const std::vector<KxRc> rects = KxPlaceTabs(widths, m_fixed, m_overflow, m_scroll, size.x, size.y);
    for (size_t i = 0; i < m_tabs.size(); ++i)
        m_tabs[i]->m_rect = rects[i];
}

// RunLayout has to come first: Place reads the widths, the overflow and the offset it leaves
// behind.
void CKxTabCtrl::LayoutNow()
{
    if (m_layoutDirty)
        RunLayout();
    Place();
}

bool CKxTabCtrl::IsButtonEnabled(int kind) const
{
    switch (kind)
    {
    case 1: return m_scroll > 0;
    case 2: return m_scroll < m_maxScroll;
    case 3: return m_tabs.size() > m_fixed;
    default: return false;
    }
}

void CKxTabCtrl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC paint(this);
    LayoutNow();
    CKxMemDC mem(&paint);
    wxDC& dc = mem.DC();
    const wxSize size = GetClientSize();
    KxFillSolidRect(dc, KxRc(0, 0, size.x, size.y), KxSysColor(COLOR_BTNFACE));
    if (m_overflow)
        for (auto& b : m_buttons)
            DrawButton(dc, b.get());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    for (auto& t : m_tabs)
        DrawTab(dc, t.get());
}

void CKxTabCtrl::DrawTab(wxDC& dc, CTab* tab)
{
    const KxRc r = tab->m_rect;
    if (r.IsEmpty())
        return;
    const bool selected = tab == m_selected;
    const bool hot = tab == m_hot;
    const KxRc fill(r.left + 1, r.top, r.right - 1, r.bottom);
    // A selected tab under the pointer swaps its two colours. It is bold already, so this is what
    // shows it as lit.
    if (selected && hot)
        GradientFillRect(dc, fill, m_colors.selectedDark, m_colors.selectedLight, GRADIENT_FILL_RECT_V);
    else if (selected)
        GradientFillRect(dc, fill, m_colors.selectedLight, m_colors.selectedDark, GRADIENT_FILL_RECT_V);
    else if (hot)
        GradientFillRect(dc, fill, m_colors.hotTop, m_colors.hotBottom, GRADIENT_FILL_RECT_V);
    else
        GradientFillRect(dc, fill, m_colors.normalTop, m_colors.normalBottom, GRADIENT_FILL_RECT_V);
    dc.SetPen(wxPen(m_colors.line, 1));
    // The outline is open at the top and cuts both lower corners. For a tab from (0, 0) to (80,
    // 19) it runs down to (0, 17), over (1, 18) and (78, 18) to (79, 17) and up again.
    const wxPoint outline[] = {{r.left, r.top},
                               {r.left, r.bottom - 2},
                               {r.left + 1, r.bottom - 1},
                               {r.right - 2, r.bottom - 1},
                               {r.right - 1, r.bottom - 2},
                               {r.right - 1, r.top - 1}};
    dc.DrawLines(6, outline);
    KxSetPixel(dc, r.left, r.bottom - 1, m_colors.normalBottom);
    KxSetPixel(dc, r.right - 1, r.bottom - 1, m_colors.normalBottom);
    dc.SetFont(hot || selected ? m_boldFont : m_normalFont);
    dc.SetTextForeground(*wxBLACK);
    KxDrawText(dc, tab->GetText(), KxRc(r.left + 4, r.top + 3, r.right - 4, r.bottom),
               DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    if (selected && IsFocusShown())
        CKxKeyFocus::Draw(dc, KxRc(r.left + 3, r.top + 2, r.right - 3, r.bottom - 3), *wxBLACK);
}

void CKxTabCtrl::DrawButton(wxDC& dc, CButton* button)
{
    const KxRc r = button->m_rect;
    if (r.IsEmpty())
        return;
    const int kind = button->GetKind();
    const bool enabled = IsButtonEnabled(kind);
    // Filled whole in the line colour first; what the fills below leave uncovered remains as the
    // border.
    KxFillSolidRect(dc, r, m_colors.line);
    KxLine(dc, *wxWHITE, r.left + 1, r.bottom - 2, r.left + 1, r.top);
    KxLine(dc, *wxWHITE, r.left + 1, r.top, r.right - 1, r.top);
    const KxRc inner(r.left + 2, r.top + 1, r.right - 1, r.bottom - 1);
    if (button == m_hot && enabled)
        GradientFillRect(dc, inner, m_colors.hotTop, m_colors.hotBottom, GRADIENT_FILL_RECT_V);
    else
        GradientFillRect(dc, inner, m_colors.normalTop, m_colors.normalBottom, GRADIENT_FILL_RECT_V);
    const wxColour arrow = enabled ? *wxBLACK : KxSysColor(COLOR_GRAYTEXT);
    // Centres the five strokes of the arrow. At a strip height of 20 the inner part is 18 high and
    // d is 6. The strokes grow with i, away from the tip: left for kind 1, right for kind 2, down
    // for kind 3.
    const int d = (inner.Height() - 5) / 2;
    for (int i = 0; i <= 4; ++i)
    {
        if (kind == 1)
        {
            const int x = inner.left + d + i - 1;
            KxLine(dc, arrow, x, inner.top + d - i + 3, x, inner.top + d + i + 3);
        }
        else if (kind == 2)
        {
            const int x = inner.right - d - i - 1;
            KxLine(dc, arrow, x, inner.top + d - i + 3, x, inner.top + d + i + 3);
        }
        else
        {
            const int y = inner.top + d - i + 5;
            KxLine(dc, arrow, inner.left + d - i + 3, y, inner.left + d + i + 3, y);
        }
    }
}

// The buttons are asked first, and the first match wins on the pixel column that two of them
// share. Blank strip gives null.
CKxTabCtrl::CItem* CKxTabCtrl::HitTest(const wxPoint& point) const
{
    for (const auto& b : m_buttons)
        if (b->m_rect.Contains(point))
            return b.get();
    for (const auto& t : m_tabs)
        if (t->m_rect.Contains(point))
            return t.get();
    return nullptr;
}

// One timer serves three jobs, told apart by the id: 1 and 2 repeat a held scroll button, 3 brings
// the selected tab back into view. Starting one ends another; id 0 means none runs.
void CKxTabCtrl::StartTimer(int id, int milliseconds)
{
    KillTimer();
    m_timerId = id;
    m_timer.Start(milliseconds);
}

void CKxTabCtrl::KillTimer()
{
    if (m_timerId != 0)
        m_timer.Stop();
    m_timerId = 0;
}

void CKxTabCtrl::ClearHot()
{
    if (!m_hot)
        return;
    // The rectangle is taken before the pointer is dropped, to repaint just the item that goes
    // out.
    const KxRc r = m_hot->m_rect;
    m_hot = nullptr;
    RefreshRect(r.ToWx(), false);
    if (HasCapture())
        ReleaseMouse();
}

void CKxTabCtrl::OnMouseMove(wxMouseEvent& event)
{
    CItem* item = HitTest(event.GetPosition());
    if (!item)
    {
        KillTimer();
        // Once the selected tab is scrolled out of sight, five seconds without a move over the
        // blank strip bring it back; each move there starts the wait anew.
        if (m_selected && m_maxScroll > 0 && m_selected->m_rect.IsEmpty())
            StartTimer(3, 5000);
        ClearHot();
        return;
    }
    // A held scroll button repeats only while the pointer stays on that same button. Moving to any
    // other item stops it.
    const bool keep = (m_timerId == 1 && item->GetKind() == 1) || (m_timerId == 2 && item->GetKind() == 2);
    if (!keep)
        KillTimer();
    if (item == m_hot)
        return;
    ClearHot();
    // No capture of the pointer for the lit tab: while a window holds it,
    // the main window hears no key; leaving the bar puts the tab out.
    m_hot = item;
    RefreshRect(item->m_rect.ToWx(), false);
}

void CKxTabCtrl::OnLeftDown(wxMouseEvent& event)
{
    // The toolkit gives the strip the keys after this press when it lacks
    // them; they come with the click then and show no mark until a key.
    m_keys.Pressed();
    if (m_keys.IsShown())
    {
        m_keys.HideMark();
        Refresh(false);
    }
    CItem* item = HitTest(event.GetPosition());
    if (!item)
        return;
    const int kind = item->GetKind();
    if (kind == 0)
    {
        CTab* tab = static_cast<CTab*>(item);
        const int index = IndexOf(tab);
        if (static_cast<unsigned>(index) >= m_fixed)
        {
            // A click on a tab at the edge of the shown ones, with a hidden neighbour, moves the
            // strip. DoSelect finds the layout dirty and asks for the tab to be visible, so the
            // final offset comes from KxComputeTabLayout, which shows one tab before the selected
            // one where it can.
            if (m_scroll > 0 && index > 0 && m_tabs[index - 1]->m_rect.IsEmpty())
            {
                --m_scroll;
                m_layoutDirty = true;
            }
            if (m_scroll < m_maxScroll && index + 1 < GetTabCount() && m_tabs[index + 1]->m_rect.IsEmpty())
            {
                ++m_scroll;
                m_layoutDirty = true;
            }
        }
        DoSelect(tab, true, false);
        return;
    }
    if (kind == 1 && m_scroll > 0)
    {
        --m_scroll;
        m_layoutDirty = true;
        Refresh();
        m_lastStep = NowMs();
        // The first step is made at the press itself; OnTimer makes the following ones while the
        // button is held.
        StartTimer(1, 100);
    }
    else if (kind == 2 && m_scroll < m_maxScroll)
    {
        ++m_scroll;
        m_layoutDirty = true;
        Refresh();
        m_lastStep = NowMs();
        StartTimer(2, 100);
    }
    else if (kind == 3 && m_tabs.size() > m_fixed)
    {
        ClearHot();
        Refresh(false);
        // PopupMenu does not take ownership, so the menu is freed here once it has closed.
        std::unique_ptr<wxMenu> menu(BuildMenu());
        const KxRc r = item->m_rect;
        // Right-aligned and above: the menu opens to the lower-left corner's left.
        PopupMenu(menu.get(), r.left - 1, r.bottom);
    }
}

// The caller owns the menu returned; the submenus belong to it. The selected tab carries the check
// mark.
wxMenu* CKxTabCtrl::BuildMenu() const
{
    std::vector<wxString> texts;
    for (const auto& t : m_tabs)
        texts.push_back(t->GetText());
    auto* menu = new wxMenu;
    const bool english = UiGetLanguage() != 0;
    auto addTab = [this](wxMenu* m, int index) {
        wxMenuItem* item = m->AppendCheckItem(KX_TAB_MENU_WXID + index, m_tabs[index]->GetText());
        item->Check(m_tabs[index].get() == m_selected);
    };
    for (const KxTabMenuEntry& entry : KxBuildTabMenu(texts, m_fixed))
    {
        if (entry.group < 0)
        {
            addTab(menu, entry.tabs.front());
            continue;
        }
        auto* sub = new wxMenu;
        for (int index : entry.tabs)
            addTab(sub, index);
        menu->AppendSubMenu(sub, KxTabMenuGroupLabel(entry.group, english));
    }
    return menu;
}

void CKxTabCtrl::OnLeftUp(wxMouseEvent&) { KillTimer(); }

void CKxTabCtrl::OnTimer(wxTimerEvent&)
{
    if (m_timerId == 1 || m_timerId == 2)
    {
        // The timer ticks every 100 ms but a step needs 250 since the last one: the ticks at 100
        // and 200 pass, the one at 300 scrolls.
        if (NowMs() - m_lastStep < 250)
            return;
        if (m_timerId == 1 && m_scroll > 0)
            --m_scroll;
        else if (m_timerId == 2 && m_scroll < m_maxScroll)
            ++m_scroll;
        else
        {
            // The end of the range is reached, and holding the button longer has no effect.
            KillTimer();
            return;
        }
        m_layoutDirty = true;
        Refresh();
        m_lastStep = NowMs();
    }
    else if (m_timerId == 3)
    {
        m_ensureVisible = true;
        m_layoutDirty = true;
        Refresh();
        KillTimer();
    }
}

void CKxTabCtrl::OnMenu(wxCommandEvent& event)
{
    const int index = event.GetId() - KX_TAB_MENU_WXID;
    if (index >= 0 && index < GetTabCount())
        DoSelect(m_tabs[index].get(), true, true);
}

void CKxTabCtrl::OnSize(wxSizeEvent& event)
{
    if (event.GetSize().x > 0 && event.GetSize().y > 0)
    {
        // A new size may hide the selected tab, so it is brought back into view. An empty size is
        // passed over, as nothing could be placed in it.
        m_ensureVisible = true;
        m_layoutDirty = true;
    }
    event.Skip();
}

void CKxTabCtrl::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The capture is gone already, so the lit item is dropped without releasing the mouse as
    // ClearHot would.
    m_hot = nullptr;
    Refresh(false);
}

// ---------------------------------------------------------------------------
// Keys

void CKxTabCtrl::SelectByKey(int index)
{
    // The mark appears only when the strip itself has the keys; switching from another control of
    // the parent changes the tab without it.
    if (m_keys.HasKeys())
        m_keys.ShowMark();
    if (index < 0 || index >= GetTabCount())
        return;
    if (m_tabs[static_cast<size_t>(index)].get() == m_selected)
    {
        // Left on the first tab, for instance, changes nothing, but the mark may just have been
        // turned on and needs a paint.
        Refresh(false);
        return;
    }
    DoSelect(m_tabs[static_cast<size_t>(index)].get(), true, true);
}

void CKxTabCtrl::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // Keys with a modifier are passed on, so shortcuts and the parent's own tab switching still
    // work.
    if (event.GetModifiers() != wxMOD_NONE)
    {
        event.Skip();
        return;
    }
    const int count = GetTabCount();
    const int selected = GetSelectedIndex();
    if (key == WXK_LEFT || key == WXK_NUMPAD_LEFT)
        SelectByKey(KxTabStep(count, selected, -1, false));
    else if (key == WXK_RIGHT || key == WXK_NUMPAD_RIGHT)
        SelectByKey(KxTabStep(count, selected, +1, false));
    else if (key == WXK_HOME || key == WXK_NUMPAD_HOME)
        SelectByKey(count > 0 ? 0 : -1);
    else if (key == WXK_END || key == WXK_NUMPAD_END)
        SelectByKey(count - 1);
    else
        event.Skip();
}

// Ctrl+Page Up and Ctrl+Page Down switch tabs from any control in the parent and go round at the
// ends, unlike the arrow keys. Not skipping the event keeps the key from the control that has the
// focus. A hidden strip, or one with fewer than two tabs, lets it through.
void CKxTabCtrl::OnParentCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const bool up = key == WXK_PAGEUP || key == WXK_NUMPAD_PAGEUP;
    const bool down = key == WXK_PAGEDOWN || key == WXK_NUMPAD_PAGEDOWN;
    if (event.GetModifiers() != wxMOD_CONTROL || (!up && !down) || !IsShown() || GetTabCount() < 2)
    {
        event.Skip();
        return;
    }
    SelectByKey(KxTabStep(GetTabCount(), GetSelectedIndex(), up ? -1 : +1, true));
}

// Handles both gaining and losing the focus, repainting so that the mark DrawTab draws follows it.
// The event is skipped because the toolkit's own focus handling has to run as well.
void CKxTabCtrl::OnFocus(wxFocusEvent& event)
{
    m_keys.Track(event);
    Refresh(false);
    event.Skip();
}
