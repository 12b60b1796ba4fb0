/*
 * Draws the side bar: a caption, the selected folder's groups and commands, and a stack of folder
 * buttons below. One routine, Render, both places and paints; with drawing off it just fills in
 * the items' rectangles, which hit testing, the key handling and command updates then read. An
 * item whose rectangle is empty is not on the screen. Mouse and key handlers end in the same few
 * steps: select a folder, post a command, or notify the parent window, whose answer can refuse a
 * change of folder. The lit items and the keys' item are plain pointers into the tree that the
 * folders own.
 */
#include "ui/KxOutlookCtrl.h"

#include "ui/KxEvents.h"
#include "ui/KxResources.h"
#include "ui/KxTheme.h"
#include "ui/KxToolTips.h"
#include "ui/UiIds.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/renderer.h>
#include <wx/utils.h>

#include <chrono>
#include <thread>

// Starts from the highlight colours shared by the styles, then each case sets its own group and
// button gradients. Vista and Classic also replace some of the highlight colours, so those cases
// must stay after the defaults.
KxOutlookColors KxGetOutlookColors(KxVisualStyle style)
{
    KxOutlookColors c;
    c.text = KxSysColor(COLOR_WINDOWTEXT);
    c.border = (style == KxVisualStyle::Windows7 || style == KxVisualStyle::Vista) ? wxColour(102, 146, 207)
                                                                                   : KxSysColor(COLOR_HIGHLIGHT);
    c.selectedBottom = wxColour(239, 150, 21);
    c.selectedTop = wxColour(251, 230, 148);
    c.hotBottom = wxColour(247, 192, 91);
    c.hotTop = wxColour(255, 255, 220);
    // The arguments come bottom colour first, then top, for the group and then for the button;
    // swapped pairs would turn the gradients upside down.
    auto set = [&c](wxColour gb, wxColour gt, wxColour bb, wxColour bt) {
        c.groupBottom = gb;
        c.groupTop = gt;
        c.buttonBottom = bb;
        c.buttonTop = bt;
    };
    switch (style)
    {
    case KxVisualStyle::Windows7: set({152, 180, 208}, {185, 209, 234}, {126, 166, 225}, {203, 225, 252}); break;
    case KxVisualStyle::Vista:
        set({201, 225, 255}, {223, 240, 255}, {179, 210, 255}, {223, 240, 255});
        c.selectedBottom = wxColour(236, 154, 26);
        c.selectedTop = wxColour(253, 222, 140);
        break;
    case KxVisualStyle::XpZune: set({101, 101, 101}, {178, 178, 178}, {81, 81, 81}, {198, 198, 198}); break;
    case KxVisualStyle::XpMetallic: set({187, 187, 207}, {225, 226, 236}, {150, 148, 178}, {225, 226, 236}); break;
    case KxVisualStyle::XpHomeStead: set({206, 216, 173}, {234, 240, 207}, {178, 193, 140}, {234, 240, 207}); break;
    case KxVisualStyle::XpOther: set({158, 190, 245}, {195, 218, 249}, {126, 166, 225}, {203, 225, 252}); break;
    case KxVisualStyle::Classic:
        set(KxSysColor(COLOR_INACTIVECAPTION), KxSysColor(COLOR_GRADIENTINACTIVECAPTION),
            KxSysColor(COLOR_INACTIVECAPTION), KxSysColor(COLOR_GRADIENTINACTIVECAPTION));
        c.selectedBottom = c.hotBottom = KxSysColor(COLOR_ACTIVECAPTION);
        c.selectedTop = c.hotTop = KxSysColor(COLOR_GRADIENTACTIVECAPTION);
        break;
    }
    return c;
}

// Takes the smaller of the columns that fit the width and the columns the rows need, at 17 pixels
// a row. With 10 children, a width of 300, a height of 100 and a widest text of 80, a column is 98
// wide, so 3 fit; 170 pixels of rows need 2, and the answer is 2. The answer is at least 1, also
// for no children or no height.
int KxOutlookColumns(int childCount, int width, int height, int widestText)
{
    if (height <= 0 || childCount <= 0)
        return 1;
    const int w = widestText + 18;
    int columns = w > 0 ? width / w : 1;
    if (columns < 1)
        columns = 1;
    // Rounds up, so that a partly filled last column is counted: 170 over 100 gives 2, not 1.
    const int needed = (17 * childCount + height - 1) / height;
    return std::min(columns, needed);
}

// Group headings and separators (commands with number 0) are passed over by the keys, and so is
// whatever is disabled or did not fit in the bar.
bool KxOutlookReachable(const KxOutlookStop& stop)
{
    if (!stop.placed || !stop.enabled)
        return false;
    return stop.kind == CKxOutlookCtrl::KindFolder || (stop.kind == CKxOutlookCtrl::KindCommand && stop.command != 0);
}

// Looks from the stop next to "from" in steps of "direction", which must be +1 or -1, and does not
// wrap round: past either end the answer is -1.
int KxNextOutlookStop(const std::vector<KxOutlookStop>& stops, int from, int direction)
{
    const int count = static_cast<int>(stops.size());
    // A start outside the list means "before the first" going forward and "after the last" going
    // back. So -1 with +1 finds the first reachable stop, and -1 with -1 the last; the Home and
    // End keys rely on this.
    if (from < 0 || from >= count)
        from = direction > 0 ? -1 : count;
    for (int at = from + direction; at >= 0 && at < count; at += direction)
        if (KxOutlookReachable(stops[static_cast<size_t>(at)]))
            return at;
    return -1;
}

namespace {
wxString WithoutAmpersands(const wxString& text)
{
    wxString out = text;
    out.Replace("&", "");
    return out;
}
} // namespace

// ---------------------------------------------------------------------------
// Items

CKxOutlookCtrl::CItem::CItem(const wxString& text, int kind, int command, int id, int iconId)
    : m_text(text),
      m_kind(kind),
      m_command(command),
      m_id(id)
{
    // Folder pictures are 24 pixels square, the others 11, to match the room the drawing code
    // leaves for them. An icon number of 0 means no picture.
    if (iconId != 0)
        m_icon = kind == KindFolder ? KxLoadIcon(iconId, 24, 24) : KxLoadIcon(iconId, 11, 11);
}

CKxOutlookCtrl::CItem::~CItem() = default;

// The item returned stays owned by this one. It is held through its own pointer, so it keeps its
// address when more children are added.
IKxOutlookItem* CKxOutlookCtrl::CItem::AddItem(const wxString& text, int id)
{
    m_children.push_back(std::make_unique<CItem>(text, KindGroup, -1, id, 0));
    return m_children.back().get();
}

IKxOutlookItem* CKxOutlookCtrl::CItem::AddCommand(const wxString& text, int commandId, int id)
{
    // A negative id makes the command number serve as the id as well, so FindById can find the
    // command by it.
    m_children.push_back(
        std::make_unique<CItem>(WithoutAmpersands(text), KindCommand, commandId, id < 0 ? commandId : id, 0));
    return m_children.back().get();
}

IKxOutlookItem* CKxOutlookCtrl::CItem::AddSeparator(int id)
{
    // A separator is a command with number 0. That one value makes it a thin line in DrawCommand,
    // keeps it out of the command updates and makes it unreachable for keys and clicks.
    m_children.push_back(std::make_unique<CItem>(wxString(), KindCommand, 0, id < 0 ? 0 : id, 0));
    return m_children.back().get();
}

void CKxOutlookCtrl::CItem::AddMenuButton(const wxString& text, int commandId, int iconId, int hotIconId)
{
    m_children.push_back(std::make_unique<CMenuButton>(text, commandId, iconId, hotIconId));
}

IKxOutlookItem* CKxOutlookCtrl::CItem::GetAt(unsigned index) const
{
    return index < m_children.size() ? m_children[index].get() : nullptr;
}

// Searches depth first and answers the first match. Ids of 0 or less count as "no id", so a
// separator added without one is not found.
IKxOutlookItem* CKxOutlookCtrl::CItem::FindById(int id)
{
    if (id <= 0)
        return nullptr;
    for (auto& child : m_children)
    {
        if (child->GetId() == id)
            return child.get();
        if (IKxOutlookItem* found = child->FindById(id))
            return found;
    }
    return nullptr;
}

// Answers the direct owner of the item, or null when it is not below this one. The mouse code uses
// it to get from a menu button to its command row.
IKxOutlookItem* CKxOutlookCtrl::CItem::FindParent(IKxOutlookItem* item)
{
    for (auto& child : m_children)
        if (child.get() == item)
            return this;
    for (auto& child : m_children)
        if (IKxOutlookItem* found = child->FindParent(item))
            return found;
    return nullptr;
}

// Takes this item and everything below it off the screen as far as hit testing and the keys are
// concerned; the next layout gives rectangles back to those that fit.
void CKxOutlookCtrl::CItem::ClearRects()
{
    m_rect.SetEmpty();
    for (auto& child : m_children)
        child->ClearRects();
}

CKxOutlookCtrl::CMenuButton::CMenuButton(const wxString& text, int command, int iconId, int hotIconId)
    : CItem(text, KindMenuButton, command, command, iconId)
{
    if (hotIconId != 0)
        m_hotIcon = KxLoadIcon(hotIconId, 11, 11);
}

// Strips the menu accelerator marks as AddCommand does, since a text from an update handler is
// often the menu's own.
void CKxOutlookCtrl::CCommandUI::SetText(const wxString& text) { m_item->SetText(WithoutAmpersands(text)); }

// ---------------------------------------------------------------------------
// The bar

CKxOutlookCtrl::CKxOutlookCtrl()
{
    const wxFont stock = KxDefaultGuiFont();
    m_commandFont = stock;
    m_commandFont.SetNumericWeight(400);
    // Copied from the command font, so that the lit text differs by its underline and not by its
    // size or weight.
    m_hotCommandFont = m_commandFont;
    m_hotCommandFont.SetUnderlined(true);
    m_folderFont = KxLogFont(-13, 700);
    m_groupFont = KxLogFont(-11, 600);
    m_titleFont = KxLogFont(-17, CWindowsVersion::GetInstance().IsWindowsVistaOrGreater() ? 600 : 700,
                            CWindowsVersion::GetInstance().IsWindowsVistaOrGreater() ? wxString() : "Verdana Ref");
    LoadColors();
}

CKxOutlookCtrl::~CKxOutlookCtrl()
{
    if (!m_hot.empty())
    {
        m_hot.clear();
        if (HasCapture())
            ReleaseMouse();
    }
}

bool CKxOutlookCtrl::Create(wxWindow* parent, int id, int width, bool visible)
{
    // Hiding comes before the window is created, so that it is created hidden and does not flash
    // up first.
    if (!visible)
        Hide();
    if (!wxWindow::Create(parent, id, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE))
        return false;
    m_width = width;
    // wxAutoBufferedPaintDC in OnPaint requires this style; it also stops the background from
    // being erased separately.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    KxHideToolTipsOnMenusAndDialogs();
    SetMinSize(wxSize(m_width, -1));
    Bind(wxEVT_PAINT, &CKxOutlookCtrl::OnPaint, this);
    Bind(wxEVT_SIZE, &CKxOutlookCtrl::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CKxOutlookCtrl::OnLeftDown, this);
    // The second press of a quick pair arrives as a double click in place of a button-down event.
    // Without this line it would be lost.
    Bind(wxEVT_LEFT_DCLICK, &CKxOutlookCtrl::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CKxOutlookCtrl::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CKxOutlookCtrl::OnMouseMove, this);
    Bind(wxEVT_SET_CURSOR, &CKxOutlookCtrl::OnSetCursor, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CKxOutlookCtrl::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &CKxOutlookCtrl::OnKeyDown, this);
    Bind(wxEVT_SET_FOCUS, &CKxOutlookCtrl::OnSetFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CKxOutlookCtrl::OnKillFocus, this);
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
        // During a drag of the grip the pointer may leave the bar while the bar holds the capture;
        // the lit items are left alone then.
        if (!HasCapture())
            ClearHot();
        e.Skip();
    });
    return true;
}

void CKxOutlookCtrl::FitCommandText(const wxString& text)
{
    // A command's text starts 18 pixels into its row, which lies one pixel
    // inside the content; the content ends 4 pixels before the bar's edge
    // (the grip) and its border takes one more. A little room stays after
    // the text.
    int width = 0;
    GetTextExtent(WithoutAmpersands(text), &width, nullptr, nullptr, nullptr, &m_commandFont);
    // Adds up to 31 pixels besides the text, so a text of 200 pixels needs a bar of 231.
    const int needed = 1 + 1 + 18 + width + 6 + 1 + 4;
    // The bar only grows here. Called for one command after another, it ends up wide enough for
    // the widest.
    if (needed <= m_width)
        return;
    m_width = needed;
    SetMinSize(wxSize(m_width, -1));
}

wxSize CKxOutlookCtrl::CalcFixedLayout(bool, bool) const { return wxSize(m_width, 32767); }

wxSize CKxOutlookCtrl::DoGetBestSize() const { return wxSize(m_width, 300); }

void CKxOutlookCtrl::LoadColors() { m_colors = KxGetOutlookColors(KxGetVisualStyle()); }

// Hands back the owner's answer. SelectFolderItem reads a negative answer to KXON_FOLDER_CHANGING
// as a refusal; the other callers ignore it.
long CKxOutlookCtrl::Notify(int code, CItem* item)
{
    CKxNotifyEvent event(code, GetId(), this);
    event.SetItem(static_cast<IKxOutlookItem*>(item));
    return KxSendNotify(GetParent(), event);
}

IKxOutlookItem* CKxOutlookCtrl::AddFolder(const wxString& text, int iconId, int folderId)
{
    m_folders.push_back(std::make_unique<CFolder>(text, iconId, folderId));
    CItem* folder = m_folders.back().get();
    // The first folder becomes the selected one, without the slide. The owner is asked as usual;
    // if it refuses, nothing is selected and the next folder added is tried.
    if (!m_selected)
    {
        const bool animate = m_animate;
        m_animate = false;
        SelectFolderItem(folder);
        m_animate = animate;
    }
    return folder;
}

IKxOutlookItem* CKxOutlookCtrl::FindFolder(int id) const
{
    if (id <= 0)
        return nullptr;
    for (const auto& f : m_folders)
        if (f->GetId() == id)
            return f.get();
    return nullptr;
}

// Answers whether the folder is the selected one afterwards, so an unknown id or a refusal by the
// owner gives false. A folder already selected gives true without any notification.
bool CKxOutlookCtrl::SelectFolder(int id)
{
    if (id <= 0)
        return false;
    if (!m_selected || m_selected->GetId() != id)
        if (auto* folder = static_cast<CItem*>(FindFolder(id)))
            SelectFolderItem(folder);
    return m_selected && m_selected->GetId() == id;
}

// Asks the owner first, while the old folder is still selected, then switches, plays the slide and
// reports the change last. A handler of KXON_FOLDER_CHANGED therefore runs after the animation,
// with the new folder in place.
void CKxOutlookCtrl::SelectFolderItem(CItem* folder)
{
    if (folder == m_selected)
        return;
    // On a refusal the selection stays, but the lit state is dropped and the bar repainted.
    if (Notify(KXON_FOLDER_CHANGING, folder) < 0)
    {
        if (!m_hot.empty())
        {
            m_hot.clear();
            if (HasCapture())
                ReleaseMouse();
        }
        Refresh();
        return;
    }
    m_selected = folder;
    // The lit items may belong to the folder just left. The whole bar is repainted below, so they
    // need no repaint of their own.
    if (!m_hot.empty())
    {
        m_hot.clear();
        if (HasCapture())
            ReleaseMouse();
    }
    if (m_animate && KxIsMenuAnimationOn() && IsShownOnScreen())
        SlideIn();
    Refresh();
    Notify(KXON_FOLDER_CHANGED, folder);
}

// Paints the new folder into a bitmap once, then shows it rising in steps by letting OnPaint copy
// it at m_slideY. It blocks the main thread until it is done.
void CKxOutlookCtrl::SlideIn()
{
    const wxSize size = GetClientSize();
    if (size.x < 5 || size.y <= 0)
        return;
    m_slide = wxBitmap(size.x, size.y);
    {
        // The inner scope ends the memory DC, since a bitmap still selected into one must not be
        // used by another, as OnPaint will.
        wxMemoryDC dc(m_slide);
        Render(dc, true);
    }
    // Read after Render, which has just set m_content for the new folder.
    const int h = m_content.bottom;
    // About 16 pictures, 15 milliseconds apart: a bottom at 400 gives steps of 25, from 375 down
    // to 0. Below 16 pixels the division gives 0, which would never end the loop, so 10 is used.
    int step = h / 16;
    if (step < 1)
        step = 10;
    for (int y = h - step; y >= 0; y -= step)
    {
        m_slideY = y;
        Refresh(false);
        // Paints at once; with Refresh alone the pictures would wait for the event loop, which
        // does not run during the slide.
        Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    // A negative place switches OnPaint back to normal drawing. The caller's Refresh then shows
    // the finished bar, also when the steps did not end exactly at 0.
    m_slideY = -1;
    m_slide = wxBitmap();
}

// Visits commands with a positive number at any depth, each before its own children. Groups,
// separators and menu buttons are not visited themselves, but their children are still searched.
void CKxOutlookCtrl::ForEachCommand(CItem* item, const std::function<void(CItem*)>& visit)
{
    for (auto& child : item->GetChildren())
    {
        if (child->GetKind() == KindCommand && child->GetCommand() > 0)
            visit(child.get());
        ForEachCommand(child.get(), visit);
    }
}

// Asks the parent's handlers about the command as a wx menu or toolbar would, and copies over only
// what a handler has set. A command nobody answers for keeps its state. The bar must have a parent
// here; the callers check it.
void CKxOutlookCtrl::RunUpdateUI(CItem* item)
{
    wxUpdateUIEvent event(item->GetCommand());
    event.SetEventObject(this);
    GetParent()->GetEventHandler()->ProcessEvent(event);
    CCommandUI ui(item);
    if (event.GetSetEnabled())
        ui.Enable(event.GetEnabled() ? 1 : 0);
    if (event.GetSetChecked())
        ui.SetCheck(event.GetChecked() ? 1 : 0);
    if (event.GetSetText())
        ui.SetText(event.GetText());
}

void CKxOutlookCtrl::UpdateWindowUI(long flags)
{
    wxWindow::UpdateWindowUI(flags);
    if (!m_selected || !GetParent())
        return;
    ForEachCommand(m_selected, [this](CItem* item) {
        // Commands that are not on the screen are skipped; Render asks for their state before it
        // places them.
        if (item->GetRect().IsEmpty())
            return;
        // Comparing the flags keeps these frequent calls from repainting rows whose state has not
        // changed.
        const int before = item->GetFlags();
        RunUpdateUI(item);
        if (item->GetFlags() != before)
            RefreshItem(item);
    });
}

// Brings the rectangles up to date without waiting for a paint. The scratch bitmap gives the text
// measuring a device to work on and is at least 1 by 1, as an empty bitmap is not valid.
void CKxOutlookCtrl::LayoutNow()
{
    wxBitmap scratch(std::max(1, GetClientSize().x), std::max(1, GetClientSize().y));
    wxMemoryDC dc(scratch);
    Render(dc, false);
}

void CKxOutlookCtrl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC paint(this);
    if (m_slideY >= 0 && m_slide.IsOk())
    {
        // Sliding in: the new picture rises from the bottom of the content.
        const int h = m_content.bottom;
        wxMemoryDC src(m_slide);
        // The copy ends at the content's bottom, so the sliding picture does not run over the
        // folder buttons below it.
        paint.Blit(0, m_slideY, m_slide.GetWidth(), h - m_slideY, &src, 0, 0);
        return;
    }
    CKxMemDC mem(&paint);
    Render(mem.DC(), true);
}

// Caption and folder buttons each cut their strip off r, and what is left is the content, so their
// order matters. In a client area of 200 by 400 with two visible folders, the caption leaves 0 to
// 196 across and 30 to 400 down, and the buttons bring the bottom to 341. With draw off the same
// path runs without painting, which keeps layout and picture in step.
void CKxOutlookCtrl::Render(wxDC& dc, bool draw)
{
    // Old rectangles go first: an item that finds no room in this pass must not keep a place that
    // could still be clicked.
    for (auto& f : m_folders)
        f->SetRect(KxRc());
    if (m_selected)
    {
        m_selected->ClearRects();
        // Done before placing, because a handler can change the state and text that the layout and
        // the column widths depend on.
        if (GetParent())
            ForEachCommand(m_selected, [this](CItem* item) { RunUpdateUI(item); });
    }
    // Read anew on each pass, so a change of theme or system colours shows with the next paint.
    LoadColors();
    const wxSize size = GetClientSize();
    KxRc r(0, 0, size.x, size.y);
    // At this width only the grip is left: it is painted, and no item gets a place.
    if (m_width <= 4)
    {
        if (draw)
            KxFillSolidRect(dc, r, KxSysColor(COLOR_BTNFACE));
        m_content = KxRc();
        return;
    }
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    DrawCaption(dc, draw, r);
    DrawFolderButtons(dc, draw, r);
    m_content = r;
    if (draw)
    {
        KxFillSolidRect(dc, r, m_colors.border);
        KxFillSolidRect(dc, KxRc(r.left + 1, r.top, r.right - 1, r.bottom), KxSysColor(COLOR_WINDOW));
    }
    if (m_selected)
        PlaceItems(dc, draw, m_selected, 0, r);
}

void CKxOutlookCtrl::DrawCaption(wxDC& dc, bool draw, KxRc& r)
{
    // The caption ends 4 pixels before the right edge, where the grip lies over the full height of
    // the bar.
    KxRc c(r.left, r.top, r.right - 4, r.top + 30);
    r.top += 30;
    if (draw)
    {
        KxFillSolidRect(dc, c, m_colors.border);
        c = c.Deflated(1, 1);
        KxLine(dc, *wxWHITE, c.left, c.bottom - 1, c.left, c.top);
        KxLine(dc, *wxWHITE, c.left, c.top, c.right, c.top);
        GradientFillRect(dc, KxRc(c.left + 1, c.top + 1, c.right, c.bottom), m_colors.buttonTop, m_colors.buttonBottom,
                         GRADIENT_FILL_RECT_V);
        dc.SetFont(m_titleFont);
        dc.SetTextForeground(!m_selected || m_selected->IsEnabled() ? m_colors.text : KxSysColor(COLOR_GRAYTEXT));
        KxDrawText(dc, m_selected ? m_selected->GetText() : wxString("Navigation"),
                   KxRc(c.left + 8, c.top, c.right - 4, c.bottom), DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        KxFillSolidRect(dc, KxRc(r.right - 4, c.top - 1, r.right, r.bottom), KxSysColor(COLOR_BTNFACE));
    }
    // Cut off last, because the grip strip above is still measured from the full width. Everything
    // placed later stays clear of the grip.
    r.right -= 4;
}

void CKxOutlookCtrl::DrawFolderButtons(wxDC& dc, bool draw, KxRc& r)
{
    if (r.bottom - 30 < r.top)
        return;
    int y = r.bottom;
    // Goes from the last folder up from the bottom. When the height runs out, the folders at the
    // front of the list are the ones left without a button.
    for (size_t i = m_folders.size(); i-- > 0;)
    {
        CItem* folder = m_folders[i].get();
        if (!folder->IsVisible())
            continue;
        folder->SetRect(KxRc(r.left + 1, y - 29, r.right - 1, y - 1));
        if (draw)
        {
            KxFillSolidRect(dc, KxRc(r.left, y - 30, r.right, y), m_colors.border);
            DrawFolder(dc, folder);
        }
        // Each button has a 30 pixel frame but moves up by 29, so neighbours share one border
        // line. The last pixel taken off after the loop is the top line of the uppermost frame.
        y -= 29;
        r.bottom -= 29;
        if (r.bottom - 30 <= r.top)
            break;
    }
    r.bottom -= 1;
}

void CKxOutlookCtrl::DrawFolder(wxDC& dc, CItem* folder)
{
    const KxRc b = folder->GetRect();
    if (b.IsEmpty())
        return;
    KxLine(dc, *wxWHITE, b.left, b.bottom - 1, b.left, b.top);
    KxLine(dc, *wxWHITE, b.left, b.top, b.right, b.top);
    const KxRc fill(b.left + 1, b.top + 1, b.right, b.bottom);
    const bool hot = IsHot(folder);
    // A selected folder under the mouse shows its gradient reversed. A disabled folder looks like
    // a plain button even when it is selected.
    if (folder->IsEnabled() && folder == m_selected)
    {
        if (hot)
            GradientFillRect(dc, fill, m_colors.selectedBottom, m_colors.selectedTop, GRADIENT_FILL_RECT_V);
        else
            GradientFillRect(dc, fill, m_colors.selectedTop, m_colors.selectedBottom, GRADIENT_FILL_RECT_V);
    }
    else if (folder->IsEnabled() && hot)
        GradientFillRect(dc, fill, m_colors.hotTop, m_colors.hotBottom, GRADIENT_FILL_RECT_V);
    else
        GradientFillRect(dc, fill, m_colors.buttonTop, m_colors.buttonBottom, GRADIENT_FILL_RECT_V);
    if (folder->GetImage().IsOk() && b.left + 30 < b.right)
    {
        if (folder->IsEnabled())
            dc.DrawBitmap(folder->GetImage(), b.left + 8, b.top + 2, true);
        else
            DrawIconGrayed(dc, KxRc(b.left + 8, b.top + 2, b.left + 32, b.top + 26), folder->GetImage());
    }
    dc.SetFont(m_folderFont);
    dc.SetTextForeground(folder->IsEnabled() ? m_colors.text : KxSysColor(COLOR_GRAYTEXT));
    KxDrawText(dc, folder->GetText(), KxRc(b.left + 40, b.top, b.right, b.bottom),
               DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    if (folder == m_focus && IsFocusShown())
        CKxKeyFocus::Draw(dc, b.Deflated(2, 2), m_colors.text);
}

// Places the children downwards from r.top, which moves along as they are placed, and goes into
// each child's own children. False means the room has run out; it is passed up through the
// callers, so nothing after that point is placed.
bool CKxOutlookCtrl::PlaceItems(wxDC& dc, bool draw, CItem* item, int depth, KxRc& r)
{
    const auto& children = item->GetChildren();
    int columns = 1;
    // Several columns are tried only for a group that is too tall for the room left and holds
    // nothing but plain commands. Ten commands need 170 pixels, so 100 pixels of room lead here.
    if (item->GetKind() == KindGroup && r.Height() > 0 && r.Height() < 17 * static_cast<int>(children.size()))
    {
        bool plain = !children.empty();
        int widest = 0;
        dc.SetFont(m_commandFont);
        for (const auto& child : children)
        {
            if (child->GetKind() != KindCommand || child->GetCommand() == 0 || !child->GetChildren().empty())
            {
                plain = false;
                break;
            }
            widest = std::max(widest, dc.GetTextExtent(child->GetText()).x);
        }
        if (plain)
            columns = KxOutlookColumns(static_cast<int>(children.size()), r.Width(), r.Height(), widest);
    }
    const int top0 = r.top;
    int column = 0;
    bool first = true;
    for (const auto& childPtr : children)
    {
        CItem* child = childPtr.get();
        if (!child->IsVisible())
            continue;
        const bool isFirst = first;
        first = false;
        if (child->GetKind() == KindGroup)
        {
            if (r.bottom - 20 < r.top)
                return false;
            // A gap separates a heading from what stands above it; the very first item in the
            // folder needs none.
            if (depth > 0 || !isFirst)
                r.top += 7;
            // A group without a text is just a dividing line and takes 3 pixels instead of 20.
            if (child->GetText().empty())
            {
                child->SetRect(KxRc(r.left + 1, r.top + 1, r.right - 1, r.top + 2));
                r.top += 3;
            }
            else
            {
                child->SetRect(KxRc(r.left + 1, r.top, r.right - 1, r.top + 20));
                r.top += 20;
            }
            if (draw)
                DrawGroup(dc, child);
        }
        else if (child->GetKind() == KindCommand)
        {
            const int h = child->GetCommand() == 0 ? 12 : 17;
            if (r.bottom - h < r.top)
            {
                // A full column continues at the top of the next one, back at top0; with no column
                // left the placing ends.
                if (column >= columns - 1)
                    return false;
                ++column;
                r.top = top0;
            }
            // Multiplying before dividing spreads the rounding over the columns. In a content 200
            // wide, starting at 0, two columns begin at 1 and 100, each 99 wide.
            const int x0 = r.left + 1 + (r.Width() - 2) * column / columns;
            const int x1 = columns == 1 ? r.right - 1 : x0 + (r.Width() - 2) / columns;
            child->SetRect(KxRc(x0, r.top, x1, r.top + h));
            // Called with draw off as well, because it also places the menu buttons of a lit
            // command.
            DrawCommand(dc, draw, child);
            r.top += h;
        }
        else
            continue;
        if (!child->GetChildren().empty() && !PlaceItems(dc, draw, child, depth + 1, r))
            return false;
    }
    return true;
}

void CKxOutlookCtrl::DrawGroup(wxDC& dc, CItem* group)
{
    const KxRc h = group->GetRect();
    KxLine(dc, m_colors.border, h.left, h.top - 1, h.right, h.top - 1);
    if (group->GetText().empty())
        return;
    KxLine(dc, *wxWHITE, h.left, h.bottom - 1, h.left, h.top);
    KxLine(dc, *wxWHITE, h.left, h.top, h.right, h.top);
    KxLine(dc, m_colors.buttonBottom, h.left, h.bottom - 1, h.right, h.bottom - 1);
    GradientFillRect(dc, KxRc(h.left + 1, h.top + 1, h.right, h.bottom - 1), m_colors.groupTop, m_colors.groupBottom,
                     GRADIENT_FILL_RECT_V);
    dc.SetFont(m_groupFont);
    // Groups have no grey state of their own here; they follow the selected folder.
    dc.SetTextForeground(!m_selected || m_selected->IsEnabled() ? m_colors.text : KxSysColor(COLOR_GRAYTEXT));
    KxDrawText(dc, group->GetText(), KxRc(h.left + 8, h.top, h.right, h.bottom),
               DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

// Draws the row and, for a lit command, gives places to its menu buttons. Those exist on the
// screen only while their row is lit, so IsHot must already be true when a layout is meant to
// place them.
void CKxOutlookCtrl::DrawCommand(wxDC& dc, bool draw, CItem* command)
{
    const KxRc k = command->GetRect();
    const bool enabled = command->IsEnabled();
    const bool hot = IsHot(command);
    // The text is underlined only while the row alone is lit. With the mouse on one of its menu
    // buttons two items are lit and the underline goes.
    const bool alone = enabled && hot && m_hot.size() == 1;
    dc.SetFont(alone ? m_hotCommandFont : m_commandFont);
    if (command->GetCommand() == 0)
    {
        if (draw)
            KxLine(dc, wxColour(172, 168, 153), k.left + 3, k.top + k.Height() / 2, k.right - 3,
                   k.top + k.Height() / 2);
        return;
    }
    const KxRc t(k.left + 18, k.top, k.right, k.bottom);
    if (draw)
    {
        if (command->IsChecked())
        {
            // The theme's mark may be larger than the box it is centred in:
            // kept inside the row, which is all that a later repaint of the
            // row (the mark taken away) clears.
            wxDCClipper clip(dc, k.ToWx());
            wxRendererNative::Get().DrawCheckMark(this, dc, KxRc(k.left + 4, k.top + 2, k.left + 18, k.top + 16).ToWx(),
                                                  enabled ? 0 : int(wxCONTROL_DISABLED));
        }
        else if (command->IsRadio())
        {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(KxSysColor(COLOR_MENUTEXT)));
            dc.DrawCircle(k.left + 12, k.top + 8, 3);
        }
        // A checked or radio command keeps the normal text colour even when it is disabled.
        dc.SetTextForeground(enabled || command->IsChecked() || command->IsRadio() ? KxSysColor(COLOR_MENUTEXT)
                                                                                   : KxSysColor(COLOR_GRAYTEXT));
        KxDrawText(dc, command->GetText(), t, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        if (command == m_focus && IsFocusShown())
            CKxKeyFocus::Draw(dc, KxRc(k.left + 1, k.top, k.right - 1, k.bottom), m_colors.text);
    }
    if (!enabled || command->GetChildren().empty())
        return;
    const int textWidth = dc.GetTextExtent(command->GetText()).x;
    if (textWidth >= t.Width())
        return;
    if (!hot)
    {
        if (draw)
            KxFillSolidRect(dc, KxRc(t.left + textWidth, t.top, t.right, t.bottom), KxSysColor(COLOR_WINDOW));
        return;
    }
    // Buttons are 15 pixels wide and go from the right edge leftwards, the last child outermost,
    // as long as they stay clear of the text. In a row from 1 to 195 a text 100 wide ends at 119,
    // so places 180, 165, 150, 135 and 120 can be used. Children that get none have their
    // rectangles cleared.
    int x = t.right - 15;
    const auto& children = command->GetChildren();
    for (size_t i = children.size(); i-- > 0;)
    {
        CItem* child = children[i].get();
        if (child->GetKind() == KindMenuButton && child->IsVisible() && child->IsEnabled() && x >= t.left + textWidth)
        {
            child->SetRect(KxRc(x, t.top, x + 15, t.bottom));
            if (draw)
                DrawMenuButton(dc, static_cast<CMenuButton*>(child));
            x -= 15;
        }
        else
            child->ClearRects();
    }
}

void CKxOutlookCtrl::DrawMenuButton(wxDC& dc, CMenuButton* button)
{
    const KxRc m = button->GetRect();
    // A 15 pixel square; the 11 pixel picture sits 2 pixels in, which centres it.
    const KxRc s(m.left, m.top + 1, m.right, m.top + 16);
    const bool hot = IsHot(button);
    if (hot)
    {
        KxFillSolidRect(dc, s, m_colors.buttonBottom);
        if (button->GetHotImage().IsOk())
            KxFillSolidRect(dc, s.Deflated(1, 1), KxSysColor(COLOR_WINDOW));
        else
            GradientFillRect(dc, s.Deflated(1, 1), m_colors.hotTop, m_colors.hotBottom, GRADIENT_FILL_RECT_V);
    }
    const wxBitmap& icon = hot && button->GetHotImage().IsOk() ? button->GetHotImage() : button->GetImage();
    if (icon.IsOk())
        dc.DrawBitmap(icon, s.left + 2, s.top + 2, true);
}

CKxOutlookCtrl::CItem* CKxOutlookCtrl::HitTestChildren(CItem* item, const wxPoint& point) const
{
    for (const auto& child : item->GetChildren())
    {
        // Children are asked before the item itself, because a menu button lies inside its
        // command's row and would otherwise be hidden by it.
        if (CItem* hit = HitTestChildren(child.get(), point))
            return hit;
        if (child->GetRect().Contains(point))
            return child.get();
    }
    return nullptr;
}

CKxOutlookCtrl::CItem* CKxOutlookCtrl::HitTest(const wxPoint& point) const
{
    for (const auto& folder : m_folders)
    {
        if (folder->GetRect().Contains(point))
            return folder.get();
        // Only the selected folder's items are searched; those of other folders may still hold
        // rectangles from when they were last shown.
        if (folder.get() == m_selected)
            if (CItem* hit = HitTestChildren(folder.get(), point))
                return hit;
    }
    return nullptr;
}

bool CKxOutlookCtrl::IsHot(const CItem* item) const
{
    return std::find(m_hot.begin(), m_hot.end(), item) != m_hot.end();
}

void CKxOutlookCtrl::RefreshItem(const CItem* item)
{
    KxRc r = item->GetRect();
    // A menu button repaints its whole row, as lighting it also changes the underline of the
    // command's text.
    if (item->GetKind() == KindMenuButton && m_selected)
        if (auto* parent = static_cast<CItem*>(m_selected->FindParent(const_cast<CItem*>(item))))
            r = parent->GetRect();
    if (!r.IsEmpty())
        RefreshRect(r.ToWx(), false);
}

void CKxOutlookCtrl::AddHot(CItem* item)
{
    // No capture of the pointer for a lit item: while a window holds it, the
    // main window hears no key; leaving the bar puts the item out.
    m_hot.push_back(item);
    RefreshItem(item);
}

void CKxOutlookCtrl::ClearHot()
{
    if (m_hot.empty())
        return;
    std::vector<CItem*> former;
    // The list is emptied before the repaints and the release of the mouse, so whatever runs
    // meanwhile finds no lit item.
    former.swap(m_hot);
    for (auto it = former.rbegin(); it != former.rend(); ++it)
        RefreshItem(*it);
    if (HasCapture())
        ReleaseMouse();
    UnsetToolTip();
}

void CKxOutlookCtrl::OnMouseMove(wxMouseEvent& event)
{
    if (m_dragging)
    {
        const int x = event.GetX();
        // The pointer's x plus the offset taken at the press is the new width. Pressed at 197 in a
        // bar 200 wide the offset is 3, and moving to 247 makes the bar 250 wide.
        const KxRc grip(x + m_dragOffset - 5, m_grip.top, x + m_dragOffset, m_grip.bottom);
        // A purely vertical move leaves the grip where it is and so costs no new layout of the
        // parent.
        if (grip != m_grip)
        {
            // The bar follows the mouse while it is dragged.
            m_grip = grip;
            // The width stops at 4 pixels, which keeps the grip in reach to pull the bar open
            // again.
            m_width = std::max(4, x + m_dragOffset);
            SetMinSize(wxSize(m_width, -1));
            if (GetParent())
                GetParent()->Layout();
            Refresh();
        }
        return;
    }
    CItem* item = HitTest(event.GetPosition());
    if (!item)
    {
        ClearHot();
        event.Skip();
        return;
    }
    const bool already = IsHot(item);
    // An item already lit needs nothing, with one exception: moving from a menu button back to its
    // command must put the button out and leave the row lit alone.
    if (already && !(item->GetKind() == KindCommand && m_hot.size() > 1))
    {
        event.Skip();
        return;
    }
    switch (item->GetKind())
    {
    case KindFolder:
        ClearHot();
        AddHot(item);
        break;
    case KindCommand:
        ClearHot();
        if (item->IsEnabled() && item->GetCommand() != 0)
        {
            // The owner may replace the item's menu buttons here, but the item itself must
            // survive, as it is used right after. It is lit before LayoutNow, since only a lit row
            // gets its buttons placed.
            Notify(KXON_ITEM_HOT, item);
            AddHot(item);
            // The owner may have rebuilt the item's menu buttons.
            LayoutNow();
            RefreshItem(item);
        }
        break;
    case KindMenuButton:
    {
        auto* command = m_selected ? static_cast<CItem*>(m_selected->FindParent(item)) : nullptr;
        if (!command)
            break;
        // A menu button is lit together with its command, the command first. Coming from a
        // neighbouring button, the old pair is cleared and built up again.
        if (!(m_hot.size() == 1 && m_hot[0] == command))
        {
            ClearHot();
            AddHot(command);
        }
        AddHot(item);
        RefreshItem(command);
        if (!item->GetText().empty())
            SetToolTip(item->GetText());
        break;
    }
    default: ClearHot(); break;
    }
    event.Skip();
}

void CKxOutlookCtrl::OnLeftDown(wxMouseEvent& event)
{
    const wxPoint p = event.GetPosition();
    // The toolkit gives the bar the keys after this press when it lacks
    // them; they come with the click then and show no mark until a key.
    m_keys.Pressed();
    // A bar folded down to 4 pixels counts as grip all over, so a press anywhere on it starts a
    // drag.
    if (m_width > 4 && !m_grip.Contains(p))
    {
        CItem* item = HitTest(p);
        if (item && (item->GetKind() == KindFolder || item->GetKind() == KindCommand))
        {
            // Repaints to remove the mark drawn at the former item, as the mouse click hides it.
            if (m_focus && m_keys.IsMarkOn())
                Refresh(false);
            m_focus = item;
            m_keys.HideMark();
        }
        if (item && item->GetKind() == KindFolder)
            SelectFolderItem(item);
        else if (item && item->GetKind() == KindCommand && item->IsEnabled() && item->GetCommand() != 0)
            RunItem(item);
        else if (item && item->GetKind() == KindMenuButton && item->IsEnabled())
        {
            // The lit state and its tool tip go first, since the owner may open a menu in answer
            // to the click.
            ClearHot();
            Notify(KXON_MENUBUTTON_CLICK, item);
        }
        event.Skip();
        return;
    }
    // The distance from the pointer to the bar's edge, kept so that the edge does not jump to the
    // pointer when the drag begins.
    m_dragOffset = m_width - p.x;
    m_dragging = true;
    if (!HasCapture())
        CaptureMouse();
    // This path does not skip the event, so the toolkit's own handling of the press does not give
    // the focus.
    SetFocus();
}

void CKxOutlookCtrl::OnLeftUp(wxMouseEvent& event)
{
    if (m_dragging)
    {
        if (HasCapture())
            ReleaseMouse();
        m_width = std::max(4, event.GetX() + m_dragOffset);
        SetMinSize(wxSize(m_width, -1));
        SetSize(wxSize(m_width, GetSize().y));
        if (GetParent())
            GetParent()->Layout();
        m_dragging = false;
        Refresh();
    }
    event.Skip();
}

void CKxOutlookCtrl::OnSetCursor(wxSetCursorEvent& event)
{
    const wxPoint p(event.GetX(), event.GetY());
    // While dragging, the sizing cursor stays even when the pointer runs ahead of the grip.
    if (m_dragging || m_grip.Contains(p))
    {
        event.SetCursor(wxCursor(wxCURSOR_SIZEWE));
        return;
    }
    CItem* item = HitTest(p);
    if (item && (item->GetKind() == KindCommand || item->GetKind() == KindMenuButton) && item->IsEnabled() &&
        item->GetCommand() != 0)
    {
        event.SetCursor(wxCursor(wxCURSOR_HAND));
        return;
    }
    event.Skip();
}

void CKxOutlookCtrl::OnSize(wxSizeEvent& event)
{
    const wxSize size = event.GetSize();
    // The zone that takes the drag is 5 pixels wide, one more than the strip DrawCaption paints.
    m_grip = KxRc(GetClientSize().x - 5, 0, GetClientSize().x, GetClientSize().y);
    (void)size;
    Refresh();
    event.Skip();
}

// wxWidgets requires a window that captures the mouse to handle this event. The capture is already
// gone, so nothing is released; an unfinished drag ends at the width reached so far.
void CKxOutlookCtrl::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    m_hot.clear();
    m_dragging = false;
    Refresh();
}

// ---------------------------------------------------------------------------
// Keys

void CKxOutlookCtrl::RunItem(CItem* item)
{
    if (item->GetKind() == KindFolder)
    {
        SelectFolderItem(item);
        return;
    }
    // The command goes to the application's top window, or to the parent when there is none. Only
    // the low 16 bits of its number are sent.
    wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    KxPostCommand(main ? main : GetParent(), item->GetCommand() & 0xFFFF, this);
    ClearHot();
}

// Fills both lists in step, so an index into the stops is also the index of its item. Menu buttons
// are left out: the keys reach them through OpenItemMenu.
void CKxOutlookCtrl::CollectChildren(CItem* item, std::vector<KxOutlookStop>& stops, std::vector<CItem*>& items)
{
    for (const auto& child : item->GetChildren())
    {
        if (child->GetKind() == KindMenuButton)
            continue;
        stops.push_back({child->GetKind(), child->GetCommand(), child->IsEnabled(), !child->GetRect().IsEmpty()});
        items.push_back(child.get());
        CollectChildren(child.get(), stops, items);
    }
}

std::vector<KxOutlookStop> CKxOutlookCtrl::CollectStops(std::vector<CItem*>& items)
{
    // The places and states as the next paint shows them: an item disabled,
    // hidden or cut off at the bar's end since is passed over.
    LayoutNow();
    std::vector<KxOutlookStop> stops;
    items.clear();
    // The order is that of the screen from top to bottom, the items of the open folder and then
    // the folder buttons, and the arrow keys follow it.
    if (m_selected)
        CollectChildren(m_selected, stops, items);
    for (const auto& folder : m_folders)
    {
        stops.push_back({KindFolder, 0, folder->IsEnabled(), !folder->GetRect().IsEmpty()});
        items.push_back(folder.get());
    }
    return stops;
}

void CKxOutlookCtrl::SetFocusItem(CItem* item)
{
    // Refresh only asks for a later paint, so the new item and mark set below are what it shows.
    if (m_focus != item || !m_keys.IsMarkOn())
        Refresh(false);
    m_focus = item;
    m_keys.ShowMark();
}

// Sets where the keys start without showing the mark. The item must belong to this bar; null is
// allowed and makes the next key start at the first reachable stop.
void CKxOutlookCtrl::SetKeysItem(IKxOutlookItem* item)
{
    LayoutNow();
    m_focus = static_cast<CItem*>(item);
    Refresh(false);
}

// Offers a command's menu buttons as a popup menu for the keyboard and reports the chosen one to
// the owner as if it had been clicked. Nothing opens for a folder or for a command without usable
// buttons.
void CKxOutlookCtrl::OpenItemMenu(CItem* item)
{
    if (item->GetKind() != KindCommand)
        return;
    // The owner fills in the item's menu buttons as for the mouse coming
    // onto it.
    Notify(KXON_ITEM_HOT, item);
    // Collected after the notification, because the owner may have replaced the buttons in it.
    std::vector<CItem*> buttons;
    wxMenu menu;
    for (const auto& child : item->GetChildren())
        if (child->GetKind() == KindMenuButton && child->IsVisible() && child->IsEnabled())
        {
            // The menu numbers its entries itself, one after the other, so that the choice leads
            // back to the button by position and two buttons may carry the same command.
            menu.Append(wxID_HIGHEST + 1 + static_cast<int>(buttons.size()), child->GetText());
            buttons.push_back(child.get());
        }
    if (buttons.empty())
        return;
    const KxRc r = item->GetRect();
    const int chosen = GetPopupMenuSelectionFromUser(menu, wxPoint(r.left + 18, r.bottom));
    const int index = chosen - wxID_HIGHEST - 1;
    // A menu closed without a choice returns wxID_NONE, which is negative and gives a negative
    // index, so nothing is reported.
    if (index >= 0 && index < static_cast<int>(buttons.size()))
        Notify(KXON_MENUBUTTON_CLICK, buttons[static_cast<size_t>(index)]);
}

// Takes a fresh list of stops for each key, finds the current item in it and then acts. The
// rectangles and states are therefore current even if no paint has happened since the last change.
void CKxOutlookCtrl::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const int modifiers = event.GetModifiers();
    const bool plain = modifiers == wxMOD_NONE;
    std::vector<CItem*> items;
    const std::vector<KxOutlookStop> stops = CollectStops(items);
    int at = -1;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == m_focus && KxOutlookReachable(stops[i]))
            at = static_cast<int>(i);
    // The keys' item may have been disabled, hidden or left behind in another folder; the first
    // reachable stop takes its place.
    if (at < 0)
        at = KxNextOutlookStop(stops, -1, +1);
    CItem* focus = at >= 0 ? items[static_cast<size_t>(at)] : nullptr;
    bool handled = true;
    if (plain && (key == WXK_UP || key == WXK_NUMPAD_UP || key == WXK_DOWN || key == WXK_NUMPAD_DOWN))
    {
        const int next = KxNextOutlookStop(stops, at, key == WXK_UP || key == WXK_NUMPAD_UP ? -1 : +1);
        // At either end there is no next stop, and the mark stays on the current item.
        SetFocusItem(next >= 0 ? items[static_cast<size_t>(next)] : focus);
    }
    else if (plain && (key == WXK_HOME || key == WXK_NUMPAD_HOME || key == WXK_END || key == WXK_NUMPAD_END))
    {
        const int next = KxNextOutlookStop(stops, -1, key == WXK_HOME || key == WXK_NUMPAD_HOME ? +1 : -1);
        SetFocusItem(next >= 0 ? items[static_cast<size_t>(next)] : focus);
    }
    else if (plain && (key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_SPACE))
    {
        // The mark is shown before the item is run, so the user sees what the key acts on.
        SetFocusItem(focus);
        if (focus)
            RunItem(focus);
    }
    else if ((plain && key == WXK_MENU) || (modifiers == wxMOD_SHIFT && key == WXK_F10))
    {
        SetFocusItem(focus);
        if (focus)
            OpenItemMenu(focus);
    }
    else if (plain && key == WXK_ESCAPE)
    {
        handled = m_keys.HandBack(KXON_ESCAPE);
    }
    else
        handled = false;
    // Unused keys are passed on, so that other handlers still get them.
    if (!handled)
        event.Skip();
}

void CKxOutlookCtrl::OnSetFocus(wxFocusEvent& event)
{
    m_keys.Track(event);
    std::vector<CItem*> items;
    const std::vector<KxOutlookStop> stops = CollectStops(items);
    bool reachable = false;
    // The keys' item is kept when the focus returns, as long as it can still be reached; otherwise
    // the first reachable stop is chosen, or none in an empty bar.
    for (size_t i = 0; i < items.size(); ++i)
        reachable = reachable || (items[i] == m_focus && KxOutlookReachable(stops[i]));
    if (!reachable)
    {
        const int first = KxNextOutlookStop(stops, -1, +1);
        m_focus = first >= 0 ? items[static_cast<size_t>(first)] : nullptr;
    }
    Refresh(false);
    event.Skip();
}

void CKxOutlookCtrl::OnKillFocus(wxFocusEvent& event)
{
    m_keys.Track(event);
    // Takes the mark off the screen but leaves m_focus as it is, so OnSetFocus can resume there.
    Refresh(false);
    event.Skip();
}
