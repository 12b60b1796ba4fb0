#include "ui/KxListCtrl.h"

#include "core/xml/KxXMLFile.h"

#include "ui/KxEvents.h"
#include "ui/KxHeaderCtrl.h"
#include "ui/KxTheme.h"
#include "ui/KxToolTips.h"
#include "ui/UiIds.h"
#include "ui/UiServices.h"

#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/renderer.h>
#include <wx/sizer.h>
#include <wx/tooltip.h>

#include <gtk/gtk.h>

namespace {
// GTK's overlay scroll bars fade in and out on top of the rows, and every
// frame of that animation repaints every visible cell (each one asked of the
// owner and measured). Scroll bars beside the rows repaint none of them.
void UseScrollBarsBesideTheRows(wxWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (widget && GTK_IS_SCROLLED_WINDOW(widget))
        gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(widget), FALSE);
}
} // namespace

std::vector<KxSumCell> KxBuildSumCells(const std::vector<KxSumColumn>& columns)
{
    std::vector<KxSumCell> cells;
    cells.push_back({HDF_OWNERDRAW | HDF_STRING, wxString()});
    int run = 0;
    bool captionPending = true;
    for (const KxSumColumn& c : columns)
    {
        if (c.marker <= 0)
        {
            run += c.width;
            continue;
        }
        if (run > 0)
        {
            if (captionPending)
            {
                cells.push_back({HDF_OWNERDRAW | HDF_STRING, "Summe"});
                captionPending = false;
            }
            else
                cells.push_back({HDF_OWNERDRAW, wxString()});
            run = 0;
        }
        cells.push_back({c.marker | HDF_OWNERDRAW | HDF_STRING, wxString()});
    }
    cells.push_back({cells.back().format, wxString()});
    return cells;
}

std::vector<int> KxSumCellWidths(const std::vector<KxSumColumn>& columns, int listWidth, int hidden)
{
    std::vector<int> widths{0};
    auto take = [&hidden](int w) {
        if (hidden < w)
        {
            w -= hidden;
            hidden = 0;
        }
        else
        {
            hidden -= w;
            w = 0;
        }
        return w;
    };
    int run = 0;
    for (const KxSumColumn& c : columns)
    {
        if (c.marker <= 0)
        {
            run += c.width;
            continue;
        }
        if (run > 0)
        {
            widths.push_back(take(run));
            run = 0;
        }
        widths.push_back(take(c.width));
    }
    int sum = 0;
    for (int w : widths)
        sum += w;
    widths.push_back(std::max(0, listWidth - sum));
    return widths;
}

int KxSumCellIndex(const std::vector<KxSumColumn>& columns, int k)
{
    if (k == 0)
        return 1;
    int cell = 1;
    int count = 0;
    int run = 0;
    for (const KxSumColumn& c : columns)
    {
        if (c.marker <= 0)
        {
            run += c.width;
            continue;
        }
        if (run > 0)
        {
            ++cell;
            run = 0;
        }
        if (++count == k)
            return cell;
        ++cell;
    }
    return -1;
}

int KxSidewaysStop(const std::vector<int>& widths, int hidden, int shown, int direction, bool page)
{
    std::vector<int> starts;
    int end = 0;
    for (int width : widths)
    {
        if (width > 0)
            starts.push_back(end);
        end += std::max(width, 0);
    }
    int stop = -1;
    if (!page && direction > 0)
    {
        for (int start : starts)
            if (start > hidden && stop < 0)
                stop = start;
        if (stop < 0)
            stop = end;
    }
    else if (!page)
    {
        for (int start : starts)
            if (start < hidden)
                stop = start;
    }
    else if (direction > 0)
    {
        for (int start : starts)
            if (start > hidden && start <= hidden + shown)
                stop = start;
        if (stop < 0)
            stop = hidden + shown;
    }
    else
    {
        for (int start : starts)
            if (start < hidden && start >= hidden - shown && stop < 0)
                stop = start;
        if (stop < 0)
            stop = hidden - shown;
    }
    return std::max(std::min(stop, end), 0);
}

wxColour KxGetStripeColor(KxVisualStyle style)
{
    switch (style)
    {
    case KxVisualStyle::Windows7:
    case KxVisualStyle::Vista:
    case KxVisualStyle::XpOther: return wxColour(224, 241, 255);
    case KxVisualStyle::XpZune: return wxColour(234, 234, 234);
    case KxVisualStyle::XpMetallic: return wxColour(225, 226, 236);
    case KxVisualStyle::XpHomeStead: return wxColour(234, 240, 207);
    case KxVisualStyle::Classic: break;
    }
    return KxSysColor(COLOR_GRADIENTINACTIVECAPTION);
}

// ---------------------------------------------------------------------------

CKxListCtrl::CColumnList::CColumnList() = default;
CKxListCtrl::CColumnList::~CColumnList() = default;
CKxListCtrl::CColumnList::CColumnList(CColumnList&&) noexcept = default;
CKxListCtrl::CColumnList& CKxListCtrl::CColumnList::operator=(CColumnList&&) noexcept = default;

void CKxListCtrl::CColumnList::Add(int id, const wxString& title, int format, int type, int width, int sum)
{
    auto column = std::make_unique<CColumn>();
    column->id = id;
    column->title = title;
    column->format = format;
    column->type = type;
    column->width = width;
    column->sum = sum;
    m_columns.push_back(std::move(column));
}

CKxListCtrl::CKxListCtrl() { LoadColors(); }

CKxListCtrl::CKxListCtrl(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
{
    LoadColors();
    Create(parent, id, pos, size);
}

CKxListCtrl::~CKxListCtrl() = default;

bool CKxListCtrl::Create(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
{
    if (!wxListCtrl::Create(parent, id, pos, size, wxLC_REPORT | wxLC_VIRTUAL | wxLC_NO_HEADER | wxBORDER_THEME))
        return false;
    Init();
    return true;
}

void CKxListCtrl::Init()
{
    // The rows are drawn by the list's one child window.
    m_main = GetChildren().empty() ? static_cast<wxWindow*>(this) : GetChildren().front();
    UseScrollBarsBesideTheRows(this);
    KxHideToolTipsOnMenusAndDialogs();
    if (m_main != this)
        UseScrollBarsBesideTheRows(m_main);
    // The list's own header is replaced by ours, placed above the rows in
    // the list's layout.
    m_header = new CKxHeaderCtrl;
    m_header->Create(this, 0);
    m_header->SetFont(GetFont());
    const int h = wxRendererNative::Get().GetHeaderButtonHeight(this);
    m_header->SetMinSize(wxSize(-1, h));
    if (wxSizer* sizer = GetSizer())
        sizer->Prepend(m_header, 0, wxEXPAND);
    Bind(wxEVT_KX_NOTIFY, &CKxListCtrl::OnHeaderNotify, this);
    Bind(wxEVT_MENU, &CKxListCtrl::OnColumnMenu, this, KX_CMD_COLUMN_MENU, KX_CMD_COLUMN_MENU + 1023);
    Bind(wxEVT_SIZE, &CKxListCtrl::OnSize, this);
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& e) {
        LoadColors();
        Refresh();
        e.Skip();
    });
    wxWindow* main = m_main;
    main->Bind(wxEVT_PAINT, &CKxListCtrl::OnMainPaint, this);
    main->Bind(wxEVT_KEY_DOWN, &CKxListCtrl::OnMainKey, this);
    // A sideways turn of the wheel moves the rows by a column, as Left and
    // Right do: the list's own step of one pixel would take dozens of turns.
    main->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
        if (e.GetWheelAxis() != wxMOUSE_WHEEL_HORIZONTAL || e.GetWheelRotation() == 0)
        {
            e.Skip();
            return;
        }
        ScrollSideways(e.GetWheelRotation() > 0 ? +1 : -1, false);
    });
    main->Bind(wxEVT_MOTION, &CKxListCtrl::OnMainMotion, this);
    Layout();
}

void CKxListCtrl::SetFocus()
{
    if (m_main && m_main != this)
        m_main->SetFocus();
    else
        wxListCtrl::SetFocus();
}

void CKxListCtrl::LoadColors() { m_stripe = KxGetStripeColor(KxGetVisualStyle()); }

int CKxListCtrl::GetColumnId(int index) const
{
    return index >= 0 && index < static_cast<int>(m_ids.size()) ? m_ids[index] : -1;
}

BYTE CKxListCtrl::GetColumnType(int index) const
{
    return index >= 0 && index < static_cast<int>(m_types.size()) ? m_types[index] : 0;
}

int CKxListCtrl::GetSumMarker(int index) const
{
    return index >= 0 && index < static_cast<int>(m_sums.size()) ? m_sums[index] : 0;
}

bool CKxListCtrl::IsColumnVisible(int index) const
{
    if (index < 0 || index >= GetColumnCount())
        return false;
    return GetColumnWidth(index) >= 1;
}

void CKxListCtrl::SelectItem(int row)
{
    SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_selectedHint = row;
    EnsureVisible(row);
}

long CKxListCtrl::GetSelectedRow() const
{
    // The count answers at once (a single selection is the current row).
    if (GetSelectedItemCount() == 0)
        return -1;
    if (HasFlag(wxLC_SINGLE_SEL) && m_selectedHint >= 0 && m_selectedHint < GetItemCount() &&
        GetItemState(m_selectedHint, wxLIST_STATE_SELECTED) != 0)
        return m_selectedHint;
    // The selection moved since: found once by walking, then known.
    m_selectedHint = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return m_selectedHint;
}

int CKxListCtrl::TitleWidth(int index) const
{
    wxListItem item;
    item.SetMask(wxLIST_MASK_TEXT);
    GetColumn(index, item);
    return GetTextExtent(item.GetText()).x;
}

int CKxListCtrl::TitlePadding() const
{
    // The heading keeps a quarter of its height free on either side and two
    // quarters for the sort arrow (KxHeaderTextRect); its font may be wider.
    const int height = m_header ? m_header->GetSize().y : 0;
    return std::max(FromDIP(32), height + FromDIP(8));
}

int CKxListCtrl::GetInitialWidth(const CColumn& column) const
{
    const int heading = GetTextExtent(column.title).x + TitlePadding();
    const int w = std::max(heading, column.width);
    if (m_section.empty())
        return w;
    const int stored = UiConfigGetInt(m_section, WidthKey(column.id), w);
    // A width the pilot chose stays, hidden or narrow; any other stored
    // width (fitted, or kept from a shorter title in the other language)
    // leaves the heading readable.
    if (stored <= 0 || IsSizedByPilot(column.id))
        return stored;
    return std::max(stored, heading);
}

std::string CKxListCtrl::WidthKey(int id) { return wxString::Format("Column %d", id + 1).ToStdString(); }

bool CKxListCtrl::IsSizedByPilot(int id) const
{
    return !m_section.empty() && UiConfigGetInt(m_section, WidthKey(id) + " Chosen", 0) == 1;
}

void CKxListCtrl::MarkSizedByPilot(int index)
{
    if (!m_section.empty() && index >= 0 && index < GetColumnCount())
        UiConfigSetInt(m_section, WidthKey(GetColumnId(index)) + " Chosen", 1);
}

void CKxListCtrl::InsertColumnAt(int index, const CColumn& column)
{
    const int width = GetInitialWidth(column);
    if (index == 0)
    {
        m_ids.clear();
        m_types.clear();
        m_sums.clear();
    }
    m_ids.push_back(column.id);
    m_types.push_back(static_cast<BYTE>(column.type));
    m_sums.push_back(column.sum > 0 ? column.sum : 0);
    const wxListColumnFormat format = column.format == 1   ? wxLIST_FORMAT_RIGHT
                                      : column.format == 2 ? wxLIST_FORMAT_CENTRE
                                                           : wxLIST_FORMAT_LEFT;
    InsertColumn(index, column.title, format, width);
    SetColumnWidth(index, width);
}

void CKxListCtrl::UpdateColumnAt(int index, const CColumn& column)
{
    if (m_ids[index] == column.id)
    {
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT);
        GetColumn(index, item);
        if (item.GetText() != column.title)
        {
            item.SetText(column.title);
            item.SetMask(wxLIST_MASK_TEXT);
            SetColumn(index, item);
            // A longer title (another language) widens a column the pilot
            // did not size himself until its heading is readable.
            const int heading = TitleWidth(index) + TitlePadding();
            if (IsColumnVisible(index) && GetColumnWidth(index) < heading && !IsSizedByPilot(column.id))
                SetColumnWidth(index, heading);
        }
        return;
    }
    m_ids[index] = column.id;
    m_types[index] = static_cast<BYTE>(column.type);
    m_sums[index] = column.sum >= 1 ? column.sum : 0;
    wxListItem item;
    item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_FORMAT | wxLIST_MASK_WIDTH);
    item.SetText(column.title);
    item.SetAlign(column.format == 1   ? wxLIST_FORMAT_RIGHT
                  : column.format == 2 ? wxLIST_FORMAT_CENTRE
                                       : wxLIST_FORMAT_LEFT);
    item.SetWidth(GetInitialWidth(column));
    SetColumn(index, item);
    SetColumnWidth(index, item.GetWidth());
}

void CKxListCtrl::SetColumns(const CColumnList& columns)
{
    Freeze();
    const int count = static_cast<int>(columns.GetCount());
    m_lastDefaultWidth = count > 0 ? columns.GetAt(count - 1).width : 0;
    if (GetColumnCount() == 0)
    {
        for (int i = 0; i < count; ++i)
            InsertColumnAt(i, columns.GetAt(i));
    }
    else if (GetColumnCount() == count)
    {
        for (int i = 0; i < count; ++i)
            UpdateColumnAt(i, columns.GetAt(i));
    }
    else
    {
        ScrollList(-32768, 0);
        while (GetColumnCount() > count)
        {
            DeleteColumn(GetColumnCount() - 1);
            m_ids.pop_back();
            m_types.pop_back();
            m_sums.pop_back();
        }
        for (int i = 0; i < count; ++i)
        {
            if (i < GetColumnCount())
                UpdateColumnAt(i, columns.GetAt(i));
            else
                InsertColumnAt(i, columns.GetAt(i));
        }
    }
    SyncHeader();
    Thaw();
}

void CKxListCtrl::SyncHeader()
{
    if (!m_header)
        return;
    std::vector<KxHeaderItem> items;
    for (int i = 0; i < GetColumnCount(); ++i)
    {
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_FORMAT);
        GetColumn(i, column);
        KxHeaderItem item;
        item.width = GetColumnWidth(i);
        item.text = column.GetText();
        const int align = column.GetAlign() == wxLIST_FORMAT_RIGHT    ? HDF_RIGHT
                          : column.GetAlign() == wxLIST_FORMAT_CENTRE ? HDF_CENTER
                                                                      : HDF_LEFT;
        item.format = align | HDF_OWNERDRAW | HDF_STRING;
        item.data = GetSumMarker(i);
        item.sorts = ColumnSorts(i);
        items.push_back(item);
    }
    m_header->DeleteAllItems();
    for (const KxHeaderItem& item : items)
        m_header->AppendItem(item);
    m_header->SetOffset(GetHiddenWidth());
}

void CKxListCtrl::SaveColumnWidths()
{
    if (m_section.empty())
        return;
    for (int i = 0; i < GetColumnCount(); ++i)
        UiConfigSetInt(m_section, WidthKey(GetColumnId(i)), GetColumnWidth(i));
}

int CKxListCtrl::GetHiddenWidth() const
{
    int ppuX = 0, ppuY = 0;
    GetScrollPixelsPerUnit(&ppuX, &ppuY);
    return GetViewStart().x * ppuX;
}

int CKxListCtrl::ContentWidth(int index) const
{
    int widest = 0;
    const long top = GetTopItem();
    const long end = std::min<long>(GetItemCount(), top + GetCountPerPage() + 1);
    for (long row = top; row < end; ++row)
        widest = std::max(widest, GetTextExtent(OnGetItemText(row, index)).x);
    return widest + 12;
}

void CKxListCtrl::WidenCutTextColumns()
{
    // The room left of the list once the last column has its heading's
    // width goes first to text columns whose shown rows are cut, shared in
    // proportion to what each lacks; the pilot's own widths stay.
    const int count = GetColumnCount();
    const int last = count - 1;
    int used = TitleWidth(last) + TitlePadding();
    for (int i = 0; i < last; ++i)
        used += GetColumnWidth(i);
    const int room = GetClientSize().x - used;
    if (room <= 0 || GetItemCount() == 0)
        return;
    std::vector<std::pair<int, int>> lacking; // column, pixels it lacks
    int lacked = 0;
    for (int i = 0; i < last; ++i)
    {
        if (GetColumnType(i) != 8 || !IsColumnVisible(i) || IsSizedByPilot(GetColumnId(i)))
            continue;
        const int lack = ContentWidth(i) - GetColumnWidth(i);
        if (lack > 0)
        {
            lacking.emplace_back(i, lack);
            lacked += lack;
        }
    }
    if (GetColumnType(last) == 8 && !IsSizedByPilot(GetColumnId(last)))
        lacked += std::max(0, ContentWidth(last) - (TitleWidth(last) + TitlePadding()));
    if (lacking.empty())
        return;
    for (const auto& [column, lack] : lacking)
    {
        const int grow = lacked <= room ? lack : static_cast<int>(static_cast<long long>(lack) * room / lacked);
        if (grow > 0)
            SetColumnWidth(column, GetColumnWidth(column) + grow);
    }
}

bool CKxListCtrl::FitLastColumn()
{
    const int count = GetColumnCount();
    if (count == 0 || !IsColumnVisible(count - 1))
        return false;
    WidenCutTextColumns();
    int others = 0;
    for (int i = 0; i < count - 1; ++i)
        others += GetColumnWidth(i);
    int least = TitleWidth(count - 1) + TitlePadding();
    if (!IsSizedByPilot(GetColumnId(count - 1)))
        least = std::max(least, m_lastDefaultWidth);
    const int width = std::max(least, GetClientSize().x - others);
    if (width != GetColumnWidth(count - 1))
        SetColumnWidth(count - 1, width);
    SyncHeader();
    ResizeSumHeader();
    SaveColumnWidths();
    return true;
}

void CKxListCtrl::WidenColumnTo(int index, int width)
{
    if (index < 0 || index >= GetColumnCount() || !IsColumnVisible(index) || IsSizedByPilot(GetColumnId(index)) ||
        GetColumnWidth(index) >= width)
        return;
    SetColumnWidth(index, width);
    SyncHeader();
    ResizeSumHeader();
}

bool CKxListCtrl::WidenColumnsToSums()
{
    if (!m_sumRow)
        return false;
    // The sum row draws a cell's text inside a margin of a quarter of the
    // row's height on either side.
    const int height = std::max(m_sumRow->GetClientSize().y, m_sumFrame ? m_sumFrame->GetMinSize().y : 0);
    const int margins = 2 * (height / 4) + 2;
    bool widened = false;
    int summed = 0;
    for (int i = 0; i < GetColumnCount(); ++i)
    {
        if (GetSumMarker(i) <= 0)
            continue;
        const int cell = KxSumCellIndex(SumColumns(), ++summed);
        if (cell < 0 || cell >= m_sumRow->GetItemCount() || !IsColumnVisible(i) || IsSizedByPilot(GetColumnId(i)))
            continue;
        const wxString text = m_sumRow->GetItem(cell).text;
        const int needed = text.empty() ? 0 : m_sumRow->GetTextExtent(text).x + margins;
        if (GetColumnWidth(i) < needed)
        {
            SetColumnWidth(i, needed);
            widened = true;
        }
    }
    if (widened && !FitLastColumn())
    {
        SyncHeader();
        ResizeSumHeader();
    }
    return widened;
}

void CKxListCtrl::AutoSizeColumn(int index)
{
    int width = ContentWidth(index);
    if (width < TitleWidth(index) + TitlePadding())
        width = TitleWidth(index) + TitlePadding();
    SetColumnWidth(index, width);
}

std::vector<KxSumColumn> CKxListCtrl::SumColumns() const
{
    std::vector<KxSumColumn> columns;
    for (int i = 0; i < GetColumnCount(); ++i)
        columns.push_back({GetColumnWidth(i), GetSumMarker(i)});
    return columns;
}

void CKxListCtrl::ShowSumHeader(bool show)
{
    if (!show || m_sumRow)
        return;
    CreateSumHeader();
    UpdateSumHeader();
}

void CKxListCtrl::CreateSumHeader()
{
    const int h = m_header ? m_header->GetMinSize().y : wxRendererNative::Get().GetHeaderButtonHeight(this);
    // (wx takes no window id above 32766, so the frame gets any id.)
    m_sumFrame = new wxWindow(this, wxID_ANY);
    // A frame around the sum row, no stop for Tab.
    m_sumFrame->SetCanFocus(false);
    m_sumFrame->SetMinSize(wxSize(-1, h));
    m_sumRow = new CKxSumHeaderCtrl;
    m_sumRow->Create(m_sumFrame, 0);
    wxFont bold = GetFont();
    bold.SetNumericWeight(700);
    m_sumRow->SetFont(bold);
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(m_sumRow, 1, wxEXPAND | wxALL, 1);
    m_sumFrame->SetSizer(frameSizer);
    if (wxSizer* sizer = GetSizer())
        sizer->Add(m_sumFrame, 0, wxEXPAND);
    Layout();
    m_sumFrame->Layout();
}

void CKxListCtrl::UpdateSumHeader()
{
    if (!m_sumRow)
        return;
    m_sumRow->DeleteAllItems();
    for (const KxSumCell& cell : KxBuildSumCells(SumColumns()))
    {
        KxHeaderItem item;
        item.format = cell.format;
        item.text = cell.text;
        m_sumRow->AppendItem(item);
    }
    ResizeSumHeader();
}

void CKxListCtrl::ResizeSumHeader()
{
    if (!m_sumRow)
        return;
    // The cells start where the columns start: the sum row sits inside its
    // frame, so its left edge lies right of the heading's by the frame's
    // border, and that distance is taken off the first cells.
    int shift = 0;
    if (m_header)
        shift = m_sumRow->GetScreenPosition().x - m_header->GetScreenPosition().x;
    // Scrolled sideways, the cells move with their columns and keep their
    // widths, cut by the row's edge as the headings and the rows are: a cell
    // narrowed to its visible part would fit its figure into that part and
    // show it shortened ("00...") under a column that shows more of it. The
    // filler reaches the row's right edge.
    const int hidden = GetHiddenWidth();
    const std::vector<int> widths = KxSumCellWidths(SumColumns(), GetSize().x + hidden, shift);
    for (size_t i = 0; i < widths.size() && static_cast<int>(i) < m_sumRow->GetItemCount(); ++i)
        m_sumRow->SetItemWidth(static_cast<int>(i), widths[i]);
    m_sumRow->SetOffset(hidden);
    m_sumRow->Refresh();
}

void CKxListCtrl::SetSumText(int index, const wxString& text)
{
    if (!m_sumRow)
        return;
    const int cell = KxSumCellIndex(SumColumns(), index);
    if (cell < 0 || cell >= m_sumRow->GetItemCount())
        return;
    m_sumRow->SetItemText(cell, text);
}

wxString CKxListCtrl::OnGetItemText(long item, long column) const
{
    auto* self = const_cast<CKxListCtrl*>(this);
    CKxNotifyEvent event(KXLN_GETDISPINFO, GetId(), self);
    event.SetIndex(static_cast<int>(item));
    event.SetValue(static_cast<int>(column));
    KxSendNotify(self->GetParent(), event);
    // A text of an older logbook may hold what no text may (a surrogate half
    // alone, U+FFFE): drawn as a blank, as the XML writer writes one.
    return KxXmlCarriable(event.GetText());
}

int CKxListCtrl::OnGetItemImage(long item) const
{
    if (!GetImageList(wxIMAGE_LIST_SMALL))
        return -1;
    auto* self = const_cast<CKxListCtrl*>(this);
    CKxNotifyEvent event(KXLN_GETDISPINFO, GetId(), self);
    event.SetIndex(static_cast<int>(item));
    event.SetValue(-1);
    event.SetFlag(true);
    return static_cast<int>(KxSendNotify(self->GetParent(), event));
}

wxItemAttr* CKxListCtrl::OnGetItemAttr(long item) const
{
    const wxColour background = GetBackgroundColour();
    if (background == m_stripe && m_stripe == *wxWHITE)
        return nullptr;
    auto* self = const_cast<CKxListCtrl*>(this);
    m_attr = wxItemAttr();
    CKxNotifyEvent event(KXLN_ROWCOLOR, GetId(), self);
    event.SetIndex(static_cast<int>(item));
    event.SetColour(GetTextColour().IsOk() ? GetTextColour() : KxSysColor(COLOR_WINDOWTEXT));
    if (KxSendNotify(self->GetParent(), event) == 1)
        m_attr.SetTextColour(event.GetColour());
    if (background != m_stripe)
        m_attr.SetBackgroundColour(item % 2 == 1 ? m_stripe : background);
    return &m_attr;
}

bool CKxListCtrl::HandleKey(int keyCode)
{
    int command = 0;
    switch (keyCode)
    {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: command = ID_ENTRY_EDIT; break;
    case WXK_INSERT:
    case WXK_NUMPAD_INSERT: command = ID_ENTRY_NEW; break;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE: command = ID_ENTRY_DELETE; break;
    default: return false;
    }
    KxSendCommand(GetParent(), command, this);
    return true;
}

void CKxListCtrl::OnMainKey(wxKeyEvent& event)
{
    // Left and Right, alone or with Ctrl, scroll the rows sideways: by a
    // column, with Ctrl by a page, so every column and its sum come into
    // sight without the mouse.
    const int key = event.GetKeyCode();
    const int modifiers = event.GetModifiers();
    const bool left = key == WXK_LEFT || key == WXK_NUMPAD_LEFT;
    const bool right = key == WXK_RIGHT || key == WXK_NUMPAD_RIGHT;
    if ((left || right) && (modifiers == wxMOD_NONE || modifiers == wxMOD_CONTROL))
    {
        ScrollSideways(left ? -1 : +1, modifiers == wxMOD_CONTROL);
        return;
    }
    // Enter, Insert and Delete become the owner's commands and never reach
    // the list itself.
    if (!HandleKey(key))
        event.Skip();
}

void CKxListCtrl::OnMainPaint(wxPaintEvent& event)
{
    const int hidden = GetHiddenWidth();
    if (m_header)
        m_header->SetOffset(hidden);
    if (hidden != m_lastHidden)
    {
        m_lastHidden = hidden;
        ResizeSumHeader();
    }
    else if (m_sumRow)
        m_sumRow->Refresh(false);
    event.Skip();
}

void CKxListCtrl::OnMainMotion(wxMouseEvent& event)
{
    event.Skip();
    int flags = 0;
    const long row = HitTest(event.GetPosition(), flags);
    // The list finds the row only; the column is the one whose span holds
    // the pointer, the rows scrolled sideways by the hidden width.
    long column = -1;
    const int x = event.GetPosition().x + GetHiddenWidth();
    for (int i = 0, left = 0; row >= 0 && i < GetColumnCount() && column < 0; ++i)
    {
        const int width = GetColumnWidth(i);
        if (x >= left && x < left + width)
            column = i;
        left += width;
    }
    long tool = -1;
    if (row >= 0 && column >= 0)
        tool = ((row << 10) | (column & 0x3FF)) + 1;
    if (tool == m_tipTool)
        return;
    m_tipTool = tool;
    wxWindow* main = m_main;
    if (tool < 0)
    {
        main->UnsetToolTip();
        return;
    }
    CKxNotifyEvent ask(KXLN_GETTOOLTIP, GetId(), this);
    ask.SetIndex(static_cast<int>(row));
    ask.SetValue(static_cast<int>(column));
    ask.SetItem(reinterpret_cast<void*>(tool));
    KxSendNotify(GetParent(), ask);
    if (ask.GetText().empty())
        main->UnsetToolTip();
    else
        main->SetToolTip(KxXmlCarriable(ask.GetText()));
}

void CKxListCtrl::OnSize(wxSizeEvent& event)
{
    event.Skip();
    // After the default handling: fit the last column, then the sum row; the
    // sum row follows every size change, also when no column is fitted.
    CallAfter([this] {
        if (!FitLastColumn())
            ResizeSumHeader();
    });
}

void CKxListCtrl::OnHeaderNotify(CKxNotifyEvent& event)
{
    if (event.GetEventObject() != m_header)
    {
        event.Skip();
        return;
    }
    const int index = event.GetIndex();
    const int last = GetColumnCount() - 1;
    switch (event.GetCode())
    {
    case HDN_ITEMCLICKW:
        if (index >= 0)
            RequestSort(index);
        break;
    case HDN_TRACKW:
        SetColumnWidth(index, event.GetValue());
        ResizeSumHeader();
        break;
    case HDN_ENDTRACKW:
        SetColumnWidth(index, event.GetValue());
        MarkSizedByPilot(index);
        if (index != last && IsColumnVisible(last))
            FitLastColumn();
        SyncHeader();
        ResizeSumHeader();
        SaveColumnWidths();
        break;
    case HDN_DIVIDERDBLCLICKW:
        AutoSizeColumn(index);
        MarkSizedByPilot(index);
        if (index != last && IsColumnVisible(last))
            FitLastColumn();
        SyncHeader();
        ResizeSumHeader();
        SaveColumnWidths();
        break;
    case KX_NM_RCLICK:
    {
        std::unique_ptr<wxMenu> menu(BuildColumnMenu());
        PopupMenu(menu.get());
        break;
    }
    default: event.Skip(); break;
    }
}

wxMenu* CKxListCtrl::BuildColumnMenu() const
{
    auto* menu = new wxMenu;
    for (int n = 0; n < GetColumnCount(); ++n)
    {
        const bool visible = IsColumnVisible(n);
        // The first column can only be brought back, never hidden here.
        if (n == 0 && visible)
            continue;
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT);
        GetColumn(n, item);
        menu->AppendCheckItem(KX_CMD_COLUMN_MENU + n, item.GetText())->Check(visible);
    }
    return menu;
}

bool CKxListCtrl::ColumnSorts(int index) const
{
    // An owner that does not answer is asked on each sort request instead.
    CKxNotifyEvent ask(KXLN_CANSORT, GetId(), const_cast<CKxListCtrl*>(this));
    ask.SetIndex(index);
    ask.SetResult(1);
    return GetParent() && KxSendNotify(GetParent(), ask) == 1;
}

void CKxListCtrl::RequestSort(int index)
{
    if (index < 0 || index >= GetColumnCount() || !ColumnSorts(index))
        return;
    const bool ascending = index == m_header->GetSortColumn() ? !m_header->IsAscending() : true;
    CKxNotifyEvent sort(KXLN_SORT, GetId(), this);
    sort.SetIndex(index);
    sort.SetFlag(ascending);
    if (KxSendNotify(GetParent(), sort) == 1)
        m_header->SetSortArrow(index, ascending);
}

wxMenu* CKxListCtrl::BuildSortMenu() const
{
    auto* menu = new wxMenu;
    for (int n = 0; n < GetColumnCount(); ++n)
    {
        if (!IsColumnVisible(n) || !ColumnSorts(n))
            continue;
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT);
        GetColumn(n, item);
        menu->AppendCheckItem(KX_CMD_SORT_MENU + n, item.GetText())->Check(n == m_header->GetSortColumn());
    }
    return menu;
}

bool CKxListCtrl::ScrollSideways(int direction, bool page)
{
    int ppuX = 0, ppuY = 0;
    GetScrollPixelsPerUnit(&ppuX, &ppuY);
    if (ppuX <= 0)
        return false;
    const int hidden = GetHiddenWidth();
    std::vector<int> widths;
    for (int i = 0; i < GetColumnCount(); ++i)
        widths.push_back(GetColumnWidth(i));
    const int stop = KxSidewaysStop(widths, hidden, m_main->GetClientSize().x, direction, page);
    // In whole scroll steps (single pixels once the list has laid itself
    // out): rightwards rounded down, leftwards up, so no column is cut.
    Scroll(direction > 0 ? stop / ppuX : (stop + ppuX - 1) / ppuX, -1);
    const int moved = GetHiddenWidth();
    if (moved == hidden)
        return false;
    // The headings and the sum row follow at once, not only at the next
    // paint of the rows.
    if (m_header)
        m_header->SetOffset(moved);
    m_lastHidden = moved;
    ResizeSumHeader();
    return true;
}

void CKxListCtrl::SetScrollbars(int pixelsPerUnitX, int pixelsPerUnitY, int noUnitsX, int noUnitsY, int xPos, int yPos,
                                bool noRefresh)
{
    // The position comes in the steps set before; the rows' whole width in
    // pixels (the generic list rounds it down to its steps).
    int nowX = 0, nowY = 0;
    GetScrollPixelsPerUnit(&nowX, &nowY);
    int width = noUnitsX * std::max(pixelsPerUnitX, 1);
    if (InReportView())
    {
        int columns = 0;
        for (int i = 0; i < GetColumnCount(); ++i)
            columns += std::max(GetColumnWidth(i), 0);
        width = std::max(width, columns);
    }
    wxListCtrl::SetScrollbars(1, pixelsPerUnitY, width, noUnitsY, xPos * std::max(nowX, 1), yPos, noRefresh);
}

void CKxListCtrl::OnColumnMenu(wxCommandEvent& event)
{
    const int n = event.GetId() - KX_CMD_COLUMN_MENU;
    if (n < 0 || n >= GetColumnCount())
        return;
    if (IsColumnVisible(n))
        SetColumnWidth(n, 0);
    else
        SetColumnWidth(n, TitleWidth(n) + TitlePadding());
    MarkSizedByPilot(n);
    SyncHeader();
    ResizeSumHeader();
    SaveColumnWidths();
}
