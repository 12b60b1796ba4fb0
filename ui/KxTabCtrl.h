// A strip of owner-drawn tabs hanging from the top edge, each with a text and
// an integer id. Leading tabs can be fixed; when the tabs do not fit, scroll
// buttons and a menu button that lists the scrollable tabs appear. A user's
// choice of a tab is sent to the parent as CKxNotifyEvent with code 0
// (KXTN_SELECTED), index = the tab's index, value = the tab's id.
// With the keys, the selected tab shows a focus mark; Left and Right choose
// the tab beside it, Home and End the first and the last. Ctrl+Page Up and
// Ctrl+Page Down choose the tab before and after (from the last to the first
// and back) also while another control of the strip's parent has the keys.
#pragma once

#include "ui/KxKeyFocus.h"
#include "ui/KxRect.h"

#include <wx/font.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <memory>
#include <vector>

enum class KxVisualStyle;

class IKxTabItem
{
public:
    virtual void SetText(const wxString& text) = 0;
    virtual wxString GetText() const = 0;
    virtual int GetId() const = 0;

protected:
    virtual ~IKxTabItem() = default;
};

struct KxTabColors
{
    wxColour line, normalTop, normalBottom, selectedDark, selectedLight, hotBottom, hotTop;
};
KxTabColors KxGetTabColors(KxVisualStyle style);

// The layout of the strip, computed from the tabs' text widths.
struct KxTabLayout
{
    bool overflow = false;
    unsigned maxScroll = 0;
    unsigned scrollOffset = 0;
    KxRc scrollLeft, scrollRight, menu;
};
// widths: each tab's text width in the bold font; selected: index or -1.
KxTabLayout KxComputeTabLayout(const std::vector<int>& widths, unsigned fixedCount, int width, int height,
                               bool ensureVisible, int selected, unsigned scrollOffset);
// The tabs' rectangles at paint time (empty for tabs not placed).
std::vector<KxRc> KxPlaceTabs(const std::vector<int>& widths, unsigned fixedCount, bool overflow, unsigned scrollOffset,
                              int width, int height);

// The overflow menu: the group of a tab text (0 digits, 1..9 letter groups,
// 255 other), a group's label, and the menu's shape.
int KxTabMenuGroup(const wxString& text);
wxString KxTabMenuGroupLabel(int group, bool english);
struct KxTabMenuEntry
{
    int group = -1; // -1: a plain tab entry
    std::vector<int> tabs; // tab indexes (one for a plain entry)
};
// texts of all tabs; answers the popup's entries in order.
std::vector<KxTabMenuEntry> KxBuildTabMenu(const std::vector<wxString>& texts, unsigned fixedCount);

// The tab `step` places from the selected one (count tabs, selected -1 for
// none): past an end it stays at the end, or with wrap goes on from the
// other end; -1 without tabs.
int KxTabStep(int count, int selected, int step, bool wrap);

class CKxTabCtrl : public wxWindow
{
public:
    class CItem
    {
    public:
        explicit CItem(int kind) : m_kind(kind) {}
        virtual ~CItem() = default;
        int GetKind() const { return m_kind; }
        KxRc m_rect;

    private:
        int m_kind;
    };
    class CButton : public CItem
    {
    public:
        using CItem::CItem;
    };
    class CTab : public CItem, public IKxTabItem
    {
    public:
        CTab(const wxString& text, int id) : CItem(0), m_text(text), m_id(id) {}
        void SetText(const wxString& text) override
        {
            m_text = text;
            m_width = -1;
        }
        wxString GetText() const override { return m_text; }
        int GetId() const override { return m_id; }
        int m_width = -1;

    private:
        wxString m_text;
        int m_id;
    };

    CKxTabCtrl();
    ~CKxTabCtrl() override;

    bool Create(long style, const wxRect& rect, wxWindow* parent, int id);
    void SetTabFont(const wxFont* font, bool repaint);
    IKxTabItem* AddTab(const wxString& text, int id);
    void RemoveAllTabs();
    void SetFixedTabCount(unsigned count);
    bool SelectTab(unsigned index, bool ensureVisible);
    IKxTabItem* FindTab(int id) const;
    int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
    int GetSelectedIndex() const;
    int IndexOf(const IKxTabItem* tab) const;
    void LoadColors();

    // State for tests and the gallery.
    unsigned GetFixedCount() const { return m_fixed; }
    unsigned GetScrollOffset() const { return m_scroll; }
    unsigned GetMaxScroll() const { return m_maxScroll; }
    bool IsOverflow() const { return m_overflow; }
    const KxRc& GetTabRect(unsigned index) const { return m_tabs[index]->m_rect; }
    const KxRc& GetButtonRect(int kind) const { return m_buttons[kind - 1]->m_rect; }
    CItem* GetHotItem() const { return m_hot; }
    int GetTimerId() const { return m_timerId; }
    // Runs the layout and the placement as a paint does.
    void LayoutNow();
    // Builds the overflow menu (ids 32768 + tab index).
    wxMenu* BuildMenu() const;
    // Whether the selected tab shows the focus mark (the strip has the keys,
    // and they did not come with a click).
    bool IsFocusShown() const { return m_keys.IsShown() && m_selected; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnParentCharHook(wxKeyEvent& event);
    void OnFocus(wxFocusEvent& event);
    // Chooses the tab as a click does.
    void SelectByKey(int index);
    void DoSelect(CTab* tab, bool notify, bool ensureVisible);
    void RunLayout();
    void Place();
    CItem* HitTest(const wxPoint& point) const;
    void ClearHot();
    void StartTimer(int id, int milliseconds);
    void KillTimer();
    bool IsButtonEnabled(int kind) const;
    void DrawTab(wxDC& dc, CTab* tab);
    void DrawButton(wxDC& dc, CButton* button);

    wxFont m_normalFont;
    wxFont m_boldFont;
    KxTabColors m_colors;
    unsigned m_fixed = 0;
    std::vector<std::unique_ptr<CTab>> m_tabs;
    std::unique_ptr<CButton> m_buttons[3];
    CTab* m_selected = nullptr;
    CItem* m_hot = nullptr;
    bool m_ensureVisible = false;
    bool m_layoutDirty = true;
    bool m_overflow = false;
    unsigned m_scroll = 0;
    unsigned m_maxScroll = 0;
    int m_timerId = 0;
    long m_lastStep = 0;
    wxTimer m_timer;
    wxWindow* m_hookedParent = nullptr;
    CKxKeyFocus m_keys{*this};
};
