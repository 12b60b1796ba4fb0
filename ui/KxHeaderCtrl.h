// Owner-drawn header windows. CKxHeaderCtrl is the column header of every
// CKxListCtrl: it draws its items in the colours of the visual style, tracks
// the item under the mouse and draws a sort arrow on one column; clicks,
// divider drags, divider double-clicks and right-clicks go to its parent as
// CKxNotifyEvent (HDN_* codes, index = item, value = width).
// CKxSumHeaderCtrl is the sum row under a list: flat cells that cannot be
// clicked or resized.
#pragma once

#include "ui/KxRect.h"

#include <wx/window.h>

#include <vector>

enum class KxVisualStyle;

// Header item format bits.
constexpr int HDF_LEFT = 0x0000;
constexpr int HDF_RIGHT = 0x0001;
constexpr int HDF_CENTER = 0x0002;
constexpr int HDF_JUSTIFYMASK = 0x0003;
constexpr int HDF_STRING = 0x4000;
constexpr int HDF_OWNERDRAW = 0x8000;

// Header notifications to the parent.
constexpr int HDN_ITEMCLICKW = -322;
constexpr int HDN_DIVIDERDBLCLICKW = -325;
constexpr int HDN_TRACKW = -328;
constexpr int HDN_ENDTRACKW = -327;
constexpr int KX_NM_RCLICK = -5;

// Item state while drawing.
constexpr unsigned ODS_SELECTED = 0x0001;

struct KxHeaderColors
{
    wxColour line, normalBottom, normalTop, hotBottom, hotTop;
};
KxHeaderColors KxGetHeaderColors(KxVisualStyle style);

// Where the sort arrow's five lines go: for i = 0..4 a line from (x0 - i, y)
// to (x0 + i, y), end excluded.
struct KxArrowLine
{
    int y, x0, x1;
};
std::vector<KxArrowLine> KxSortArrowLines(const KxRc& item, bool ascending, bool pressed);
// The text rectangle of an item (quarter-height margins, room for the arrow).
KxRc KxHeaderTextRect(const KxRc& item, bool sorted, bool pressed);

struct KxHeaderItem
{
    int width = 0;
    wxString text;
    int format = HDF_OWNERDRAW | HDF_STRING;
    long data = 0;
    // A heading whose column does not sort is no button: it lights up and
    // presses for no click.
    bool sorts = true;
};

// Items side by side from the left, shifted by the horizontal offset.
class CKxHeaderBase : public wxWindow
{
public:
    bool Create(wxWindow* parent, int id, long style = 0);

    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    void InsertItem(int index, const KxHeaderItem& item);
    void AppendItem(const KxHeaderItem& item) { InsertItem(GetItemCount(), item); }
    void DeleteItem(int index);
    void DeleteAllItems();
    const KxHeaderItem& GetItem(int index) const { return m_items[index]; }
    void SetItem(int index, const KxHeaderItem& item);
    void SetItemWidth(int index, int width);
    void SetItemText(int index, const wxString& text);
    // Client rectangle of an item (empty beyond the last).
    KxRc GetItemRect(int index) const;
    void SetOffset(int offset);
    int GetOffset() const { return m_offset; }
    wxFont GetHeaderFont() const { return GetFont(); }
    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }

protected:
    virtual void DrawItem(wxDC& dc, int index, const KxRc& rect, unsigned state) = 0;
    virtual unsigned ItemState(int) const { return 0; }
    void OnPaint(wxPaintEvent& event);
    wxSize DoGetBestSize() const override;

    std::vector<KxHeaderItem> m_items;
    int m_offset = 0;
};

class CKxHeaderCtrl : public CKxHeaderBase
{
public:
    CKxHeaderCtrl();
    bool Create(wxWindow* parent, int id);

    void SetSortArrow(int column, bool ascending);
    int GetSortColumn() const { return m_sortColumn; }
    bool IsAscending() const { return m_ascending; }
    void LoadColors();
    const KxHeaderColors& GetColors() const { return m_colors; }
    bool IsHot() const { return m_hot; }
    int GetHotItem() const { return m_hotItem; }
    // The item under a point (narrowed by 2 pixels on each side), or -1.
    int HitItem(const wxPoint& point) const;
    // The item whose right divider lies under a point, or -1.
    int HitDivider(const wxPoint& point) const;

protected:
    void DrawItem(wxDC& dc, int index, const KxRc& rect, unsigned state) override;
    unsigned ItemState(int index) const override { return index == m_pressed ? ODS_SELECTED : 0; }

private:
    void OnMouseMove(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void ClearHotOnClick();
    long Notify(int code, int index, int width);

    int m_sortColumn = -1;
    bool m_ascending = true;
    bool m_hot = false;
    int m_hotItem = 0;
    KxHeaderColors m_colors;
    int m_pressed = -1;
    int m_tracking = -1;
    int m_trackStartX = 0;
    int m_trackStartWidth = 0;
};

class CKxSumHeaderCtrl : public CKxHeaderBase
{
public:
    bool Create(wxWindow* parent, int id);

protected:
    void DrawItem(wxDC& dc, int index, const KxRc& rect, unsigned state) override;
};
