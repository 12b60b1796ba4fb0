// The navigation bar at the left edge of the main window: a caption with the
// selected folder's name, folder buttons stacked at the bottom and, above
// them, the selected folder's groups, command items, separators and (on a
// command item under the mouse) small menu buttons. It tells its owner
// through CKxNotifyEvent: 32780 a folder is about to be selected (a negative
// result vetoes), 32781 it was selected, 32782 the mouse came onto a command
// item, 32783 a menu button was clicked (item = the IKxOutlookItem). A click
// on a command item posts its command (wxEVT_MENU) to the main window.
// With the keys, one item is the focused one and shows a focus mark: Up,
// Down, Home and End move it over the selected folder's command items and
// the folder buttons, Return and Space run it as a click does (a command
// item posts its command, a folder button opens its folder), the context
// menu key and Shift+F10 open a menu of the item's menu buttons (choosing
// one sends 32783 as its click does), and Escape asks the owner to give the
// keys back to its main control (KXON_ESCAPE; the owner answers 1).
#pragma once

#include "ui/KxKeyFocus.h"
#include "ui/KxRect.h"

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/window.h>

#include <functional>
#include <memory>
#include <vector>

enum class KxVisualStyle;

// Escape pressed while the bar has the keys (beside the codes in UiIds.h):
// the owner gives them back to its main control and answers 1.
constexpr int KXON_ESCAPE = 32784;

class IKxOutlookItem
{
public:
    virtual void SetText(const wxString& text) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void Enable(bool enable) = 0;
    virtual const wxString& GetText() const = 0;
    virtual int GetId() const = 0;
    virtual bool IsVisible() const = 0;
    virtual bool IsEnabled() const = 0;
    virtual void RemoveAll() = 0;
    virtual IKxOutlookItem* AddItem(const wxString& text, int id) = 0;
    virtual IKxOutlookItem* AddCommand(const wxString& text, int commandId, int id) = 0;
    virtual IKxOutlookItem* AddSeparator(int id) = 0;
    virtual void AddMenuButton(const wxString& text, int commandId, int iconId, int hotIconId) = 0;
    virtual int GetCount() const = 0;
    virtual IKxOutlookItem* GetAt(unsigned index) const = 0;
    virtual IKxOutlookItem* FindById(int id) = 0;
    virtual IKxOutlookItem* FindParent(IKxOutlookItem* item) = 0;

protected:
    virtual ~IKxOutlookItem() = default;
};

struct KxOutlookColors
{
    wxColour text, border;
    wxColour groupBottom, groupTop, buttonBottom, buttonTop, selectedBottom, selectedTop, hotBottom, hotTop;
};
KxOutlookColors KxGetOutlookColors(KxVisualStyle style);

// How many columns a group's plain commands spread over when the height is
// short: as many as fit by the widest text + 18, no more than needed.
int KxOutlookColumns(int childCount, int width, int height, int widestText);

// One place of the bar in its order from the top: a command item (or a
// separator, command 0), a group heading or a folder button; placed when the
// layout gave it a rectangle.
struct KxOutlookStop
{
    int kind = 0; // CKxOutlookCtrl::Kind
    int command = 0;
    bool enabled = true;
    bool placed = true;
};
// Whether the keys can rest on the place: a placed, enabled command item or
// folder button (no heading, separator or menu button).
bool KxOutlookReachable(const KxOutlookStop& stop);
// The next place the keys reach from `from` in that direction (+1 down, -1
// up); from outside the list the first (+1) or the last (-1) one; -1 when
// there is none.
int KxNextOutlookStop(const std::vector<KxOutlookStop>& stops, int from, int direction);

class CKxOutlookCtrl : public wxWindow
{
public:
    enum Kind
    {
        KindFolder = 0,
        KindGroup = 1,
        KindCommand = 2,
        KindMenuButton = 3,
    };

    class CItem : public IKxOutlookItem
    {
    public:
        CItem(const wxString& text, int kind, int command, int id, int iconId);
        ~CItem() override;

        void SetText(const wxString& text) override { m_text = text; }
        void SetVisible(bool visible) override { SetFlag(1, visible); }
        void Enable(bool enable) override { SetFlag(2, enable); }
        const wxString& GetText() const override { return m_text; }
        int GetId() const override { return m_id; }
        bool IsVisible() const override { return (m_flags & 1) != 0; }
        bool IsEnabled() const override { return (m_flags & 2) != 0; }
        void RemoveAll() override { m_children.clear(); }
        IKxOutlookItem* AddItem(const wxString& text, int id) override;
        IKxOutlookItem* AddCommand(const wxString& text, int commandId, int id) override;
        IKxOutlookItem* AddSeparator(int id) override;
        void AddMenuButton(const wxString& text, int commandId, int iconId, int hotIconId) override;
        int GetCount() const override { return static_cast<int>(m_children.size()); }
        IKxOutlookItem* GetAt(unsigned index) const override;
        IKxOutlookItem* FindById(int id) override;
        IKxOutlookItem* FindParent(IKxOutlookItem* item) override;

        void SetChecked(bool on) { SetFlag(4, on); }
        void SetRadio(bool on) { SetFlag(8, on); }
        bool IsChecked() const { return (m_flags & 4) != 0; }
        bool IsRadio() const { return (m_flags & 8) != 0; }
        void SetRect(const KxRc& rect) { m_rect = rect; }
        const KxRc& GetRect() const { return m_rect; }
        int GetKind() const { return m_kind; }
        int GetCommand() const { return m_command; }
        const wxBitmap& GetImage() const { return m_icon; }
        const std::vector<std::unique_ptr<CItem>>& GetChildren() const { return m_children; }
        // Empties the rectangle of the item and of all its descendants.
        void ClearRects();
        int GetFlags() const { return m_flags; }

    protected:
        void SetFlag(int bit, bool on) { m_flags = on ? (m_flags | bit) : (m_flags & ~bit); }

        wxString m_text;
        int m_kind;
        int m_command;
        int m_id;
        wxBitmap m_icon;
        int m_flags = 3;
        std::vector<std::unique_ptr<CItem>> m_children;
        KxRc m_rect;
    };

    class CFolder : public CItem
    {
    public:
        CFolder(const wxString& text, int iconId, int id) : CItem(text, KindFolder, -1, id, iconId) {}
    };

    class CMenuButton : public CItem
    {
    public:
        CMenuButton(const wxString& text, int command, int iconId, int hotIconId);
        const wxBitmap& GetHotImage() const { return m_hotIcon; }

    private:
        wxBitmap m_hotIcon;
    };

    // Maps an update-UI answer onto one command item.
    class CCommandUI
    {
    public:
        explicit CCommandUI(CItem* item) : m_item(item) {}
        void Enable(int on) { m_item->Enable(on == 1); }
        void SetCheck(int check) { m_item->SetChecked(check > 0); }
        void SetRadio(int on) { m_item->SetRadio(on == 1); }
        void SetText(const wxString& text);

    private:
        CItem* m_item;
    };

    CKxOutlookCtrl();
    ~CKxOutlookCtrl() override;

    bool Create(wxWindow* parent, int id, int width, bool visible);
    IKxOutlookItem* AddFolder(const wxString& text, int iconId, int folderId);
    IKxOutlookItem* GetSelectedFolder() const { return m_selected; }
    IKxOutlookItem* FindFolder(int id) const;
    bool SelectFolder(int id);
    wxSize CalcFixedLayout(bool stretch, bool horizontal) const;

    void SetAnimate(bool animate) { m_animate = animate; }
    int GetBarWidth() const { return m_width; }
    // Makes the bar wide enough to show a command of that text whole, from
    // its mark to the bar's right border; never narrower.
    void FitCommandText(const wxString& text);
    const KxRc& GetContentRect() const { return m_content; }
    const std::vector<CItem*>& GetHotItems() const { return m_hot; }
    CItem* HitTest(const wxPoint& point) const;
    bool IsDragging() const { return m_dragging; }
    // Lays out the bar as a paint does, without drawing.
    void LayoutNow();
    void UpdateWindowUI(long flags = wxUPDATE_UI_NONE) override;
    void LoadColors();
    // Whether the focused item shows its mark (the bar has the keys, and
    // they did not come with a click).
    bool IsFocusShown() const { return m_keys.IsShown() && m_focus; }
    // Puts the item the keys act on onto an item of the shown folder (after
    // the owner rebuilt the group the keys were in), laid out at once so that
    // the keys find it; the mark shows as it did.
    void SetKeysItem(IKxOutlookItem* item);

protected:
    wxSize DoGetBestSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnSetCursor(wxSetCursorEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    // The places of the bar as the next paint lays them out, top down, with
    // their items.
    std::vector<KxOutlookStop> CollectStops(std::vector<CItem*>& items);
    void CollectChildren(CItem* item, std::vector<KxOutlookStop>& stops, std::vector<CItem*>& items);
    void SetFocusItem(CItem* item);
    void RunItem(CItem* item);
    void OpenItemMenu(CItem* item);

    void Render(wxDC& dc, bool draw);
    bool PlaceItems(wxDC& dc, bool draw, CItem* item, int depth, KxRc& r);
    void DrawCaption(wxDC& dc, bool draw, KxRc& r);
    void DrawFolderButtons(wxDC& dc, bool draw, KxRc& r);
    void DrawFolder(wxDC& dc, CItem* folder);
    void DrawGroup(wxDC& dc, CItem* group);
    void DrawCommand(wxDC& dc, bool draw, CItem* command);
    void DrawMenuButton(wxDC& dc, CMenuButton* button);
    CItem* HitTestChildren(CItem* item, const wxPoint& point) const;
    void SelectFolderItem(CItem* folder);
    void SlideIn();
    void ClearHot();
    void AddHot(CItem* item);
    bool IsHot(const CItem* item) const;
    void RefreshItem(const CItem* item);
    void RunUpdateUI(CItem* item);
    void ForEachCommand(CItem* item, const std::function<void(CItem*)>& visit);
    long Notify(int code, CItem* item);

    int m_width = 200;
    bool m_animate = true;
    bool m_dragging = false;
    int m_dragOffset = 0;
    KxRc m_grip;
    wxFont m_titleFont, m_folderFont, m_groupFont, m_commandFont, m_hotCommandFont;
    KxOutlookColors m_colors;
    std::vector<std::unique_ptr<CFolder>> m_folders;
    CItem* m_selected = nullptr;
    std::vector<CItem*> m_hot;
    KxRc m_content;
    wxBitmap m_slide;
    int m_slideY = -1;
    // The item the keys act on; only compared with the items laid out, as
    // a rebuilt folder deletes the items it had.
    CItem* m_focus = nullptr;
    CKxKeyFocus m_keys{*this};
};
