// The navigation bar at the left edge of the main window: a caption with the
// selected folder's name, folder buttons stacked at the bottom and, above
// them, the selected folder's groups, command items, separators and (on a
// command item under the mouse) small menu buttons. It tells its owner
// through CKxNotifyEvent: 32780 a folder is about to be selected (a negative
// result vetoes), 32781 it was selected, 32782 the mouse came onto a command
// item, 32783 a menu button was clicked (item = the IKxOutlookItem). A click
// on a command item posts its command (wxEVT_MENU) to the main window.
#pragma once

#include "ui/KxRect.h"

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/window.h>

#include <functional>
#include <memory>
#include <vector>

enum class KxVisualStyle;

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
    const KxRc& GetContentRect() const { return m_content; }
    const std::vector<CItem*>& GetHotItems() const { return m_hot; }
    CItem* HitTest(const wxPoint& point) const;
    bool IsDragging() const { return m_dragging; }
    // Lays out the bar as a paint does, without drawing.
    void LayoutNow();
    void UpdateWindowUI(long flags = wxUPDATE_UI_NONE) override;
    void LoadColors();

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
};
