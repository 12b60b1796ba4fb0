// The report list of every list view: a virtual wxListCtrl whose rows the
// owner (the list's parent, the view) fills. On top of the plain list:
// columns with a logical id and a type code, widths remembered in the
// configuration per view and column id, an owner-drawn header with a sort
// arrow and a column chooser on right-click, an optional sum row under the
// list whose cells follow the summed columns and the horizontal scroll,
// striped rows, row colours and cell tips asked of the owner, and Enter,
// Insert and Delete turned into the owner's edit, new and delete commands.
//
// Owner notifications (CKxNotifyEvent to the parent):
//   KXLN_GETDISPINFO  index = row, value = column; the owner sets the text;
//                     with flag set (only while the list has small images)
//                     the owner answers the row's image index instead
//   KXLN_SORT         index = column, flag = ascending; answer 1 when sorted
//   KXLN_CANSORT      index = column; answer 0 when the owner does not sort
//                     by it (unanswered: 1)
//   KXLN_ROWCOLOR     index = row, colour = text colour; answer 1 with a colour
//   KXLN_GETTOOLTIP   index = row, value = column, item = tool id; owner sets text
// Commands (wxEVT_MENU, sent): ID_ENTRY_EDIT, ID_ENTRY_NEW, ID_ENTRY_DELETE.
#pragma once

#include "platform/Types.h"

#include <wx/listctrl.h>

#include <memory>
#include <string>
#include <vector>

// The list asks its owner whether it sorts by a column (with the other
// list notifications of UiIds.h).
constexpr int KXLN_CANSORT = 32821;

class CKxHeaderCtrl;
class CKxSumHeaderCtrl;
enum class KxVisualStyle;

// What the sum row's arithmetic needs of one list column.
struct KxSumColumn
{
    int width = 0;
    int marker = 0; // 0 none, 1 total right-aligned, 2 centred
};
struct KxSumCell
{
    int format = 0;
    wxString text;
};
// The cells of the sum row: the lead cell, merged runs and summed columns,
// and the filler.
std::vector<KxSumCell> KxBuildSumCells(const std::vector<KxSumColumn>& columns);
// The cell widths for a list of that width scrolled by hidden pixels.
std::vector<int> KxSumCellWidths(const std::vector<KxSumColumn>& columns, int listWidth, int hidden);
// The cell of the k-th summed column (k >= 1), or of the caption (k = 0); -1
// when there is no such summed column.
int KxSumCellIndex(const std::vector<KxSumColumn>& columns, int k);
// Where the rows scrolled sideways by keys stop, as the width hidden at the
// left, for columns of these widths (0 hidden), hidden pixels hidden now and
// shown pixels of rows in sight. By a column (page false): the next shown
// column's start in that direction; rightwards past the last start, the
// rows' end. By a page: rightwards the start of the column cut at the right
// edge, leftwards the first start at most a page back, so no part of a
// column is passed over unseen; a column wider than the page is passed by
// a page. Never less than 0 nor past the rows' end.
int KxSidewaysStop(const std::vector<int>& widths, int hidden, int shown, int direction, bool page);
// The stripe colour of the visual style.
wxColour KxGetStripeColor(KxVisualStyle style);

class CKxListCtrl : public wxListCtrl
{
public:
    class CColumn
    {
    public:
        int id = 0;
        wxString title;
        int format = 0; // 0 left, 1 right, 2 centre
        int type = 0;
        int width = 0;
        int sum = -1;
    };

    class CColumnList
    {
    public:
        CColumnList();
        ~CColumnList();
        CColumnList(CColumnList&&) noexcept;
        CColumnList& operator=(CColumnList&&) noexcept;
        void Add(int id, const wxString& title, int format, int type, int width, int sum);
        size_t GetCount() const { return m_columns.size(); }
        const CColumn& GetAt(size_t index) const { return *m_columns[index]; }

    private:
        std::vector<std::unique_ptr<CColumn>> m_columns;
    };

    CKxListCtrl();
    CKxListCtrl(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~CKxListCtrl() override;
    bool Create(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    void SetConfigSection(const std::string& section) { m_section = section; }
    void SetColumns(const CColumnList& columns);
    int GetColumnId(int index) const;
    BYTE GetColumnType(int index) const;
    bool IsColumnVisible(int index) const;
    void SelectItem(int row);
    // The selected row (the first one), -1 with none. The update rules ask
    // for it on every idle pass: with a single selection the row found last
    // is checked instead of walking the rows.
    long GetSelectedRow() const;
    CKxHeaderCtrl* GetHeader() const { return m_header; }
    void ShowSumHeader(bool show);
    void UpdateSumHeader();
    void SetSumText(int index, const wxString& text);
    void LoadColors();

    // For tests and the gallery.
    CKxSumHeaderCtrl* GetSumHeader() const { return m_sumRow; }
    wxColour GetStripeColor() const { return m_stripe; }
    int GetSumMarker(int index) const;
    // The horizontal scroll distance in pixels.
    int GetHiddenWidth() const;
    // Re-fits the last column and stores the widths, as after a size change;
    // false (nothing changed) without columns or with the last one hidden.
    bool FitLastColumn();
    // Widens a shown column to at least that width (its heading and sum
    // cell with it), unless the pilot sized it himself.
    void WidenColumnTo(int index, int width);
    // Widens every summed column the pilot did not size himself until the
    // text of its sum cell shows whole (the sums of a big logbook are wider
    // than a column's default); false when none had to be widened.
    bool WidenColumnsToSums();
    void SaveColumnWidths();
    void ResizeSumHeader();
    // The column chooser's menu (ids 4875 + display index).
    wxMenu* BuildColumnMenu() const;
    // The sort menu: one item per shown column the owner sorts by (ids
    // KX_CMD_SORT_MENU + display index), the sorted column checked.
    wxMenu* BuildSortMenu() const;
    // Whether the owner sorts by the column (asked by KXLN_CANSORT).
    bool ColumnSorts(int index) const;
    // Asks the owner to sort by the column as a click on its heading does:
    // a second time the other way round; the arrow follows when it sorted.
    void RequestSort(int index);
    // Scrolls the rows sideways by keys: direction -1 left, +1 right; by a
    // column (the next column's start comes to the left edge) or by a page
    // (the rows' width). False when nothing moved.
    bool ScrollSideways(int direction, bool page);
    // Sends the key to the list as the user's key press would.
    bool HandleKey(int keyCode);
    // The window that draws the rows.
    wxWindow* GetRowWindow() const { return m_main; }
    // Gives the keys to the rows' window, also where the toolkit took them
    // from it without a word (a window disabled meanwhile, a view hidden at
    // the start): the list's own focus step passes over a list it believes
    // to have them already.
    void SetFocus() override;
    // The rows scroll sideways by single pixels (the generic list steps by
    // several), so that a column's start can stand at the left edge.
    void SetScrollbars(int pixelsPerUnitX, int pixelsPerUnitY, int noUnitsX, int noUnitsY, int xPos = 0, int yPos = 0,
                       bool noRefresh = false) override;

protected:
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemImage(long item) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;

public:
    // Room a heading needs beside its text (margins and sort arrow): no
    // column is narrower by default than its heading with this room.
    int TitlePadding() const;

private:
    void Init();
    int GetInitialWidth(const CColumn& column) const;
    void InsertColumnAt(int index, const CColumn& column);
    void UpdateColumnAt(int index, const CColumn& column);
    void SyncHeader();
    // Creates the sum frame and the sum row under the rows (once).
    void CreateSumHeader();
    std::vector<KxSumColumn> SumColumns() const;
    void AutoSizeColumn(int index);
    // The width the shown rows' texts of a column need.
    int ContentWidth(int index) const;
    void WidenCutTextColumns();
    static std::string WidthKey(int id);
    // Widths the pilot set (dragged, fitted by a double click, hidden or
    // shown) are marked in the configuration and never changed for him.
    bool IsSizedByPilot(int id) const;
    void MarkSizedByPilot(int index);
    int TitleWidth(int index) const;
    void OnHeaderNotify(class CKxNotifyEvent& event);
    void OnColumnMenu(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMainPaint(wxPaintEvent& event);
    void OnMainKey(wxKeyEvent& event);
    void OnMainMotion(wxMouseEvent& event);

    wxWindow* m_main = nullptr;
    CKxHeaderCtrl* m_header = nullptr;
    wxWindow* m_sumFrame = nullptr;
    CKxSumHeaderCtrl* m_sumRow = nullptr;
    std::string m_section;
    std::vector<int> m_ids;
    std::vector<BYTE> m_types;
    std::vector<int> m_sums;
    wxColour m_stripe = *wxWHITE;
    mutable wxItemAttr m_attr;
    int m_lastHidden = 0;
    // The width the owner gave the last column: fitted to the room left, it
    // never gets narrower (its sample text shows), unless the pilot sized it.
    int m_lastDefaultWidth = 0;
    long m_tipTool = -1;
    mutable long m_selectedHint = -1;
};
