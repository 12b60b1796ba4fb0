// The command bar at the top of the main window and of the chart and preview
// frames: buttons with a 24 x 24 picture above a one-line caption, optionally
// split into a body and a 13-pixel drop-down part. A click on a body posts the
// button's command (wxEVT_MENU) to the parent; a click on a drop-down part
// sends TBN_DROPDOWN (CKxNotifyEvent, index = command id, text = caption).
// Enabled states come from the parent's update-UI handlers.
// With the keys, one usable button is the focused one and shows a focus
// mark: Left/Right/Home/End move it, Return and Space press it as a click
// on its body does, Down, F4 and Alt+Down open its drop-down part as a click
// there does, and Escape asks the parent to give the keys back to its main
// control (KXTBN_ESCAPE; the parent answers 1 when it did).
#pragma once

#include "ui/KxKeyFocus.h"
#include "ui/KxRect.h"

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/window.h>

#include <memory>
#include <vector>

class wxImageList;
class wxUpdateUIEvent;
class CKxGdiPlusBitmapResource;
enum class KxVisualStyle;

class IKxToolBarButton
{
public:
    virtual void SetText(const wxString& text) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetDropDown(bool dropDown) = 0;
    // A 24 x 24 copy of the icon is kept; an invalid icon removes every picture.
    virtual void SetIcon(const wxBitmap& icon) = 0;
    virtual void SetBitmaps(int normalId, int hotId, int disabledId) = 0;
    virtual wxString GetText() const = 0;
    virtual bool IsVisible() const = 0;
    virtual bool IsDropDown() const = 0;
    virtual const KxRc* GetRect() const = 0;
    virtual ~IKxToolBarButton() = default;
};

// The bar's colours.
struct KxToolBarColors
{
    wxColour text, line, backTop, backBottom, pressedTop, pressedBottom, hotTop, hotBottom;
};
KxToolBarColors KxGetToolBarColors(KxVisualStyle style);

// What the layout needs of one button.
struct KxToolLayoutItem
{
    bool visible = true;
    bool separator = false;
    bool dropDown = false;
    int captionWidth = -1; // -1: empty caption
};
// Width of a button by the layout rule.
int KxToolButtonWidth(const KxToolLayoutItem& item);
// Rectangles of the buttons in a client rectangle; empty for the ones that
// are hidden or do not fit.
std::vector<KxRc> KxLayoutToolBar(const KxRc& client, const std::vector<KxToolLayoutItem>& items);

class CKxToolBar : public wxWindow
{
public:
    class CButton;

    // Maps a parent's update-UI answer onto one button.
    class CCommandUI
    {
    public:
        explicit CCommandUI(CButton* button) : m_button(button) {}
        virtual ~CCommandUI() = default;
        // Enabled only for exactly 1; any other value disables.
        virtual void Enable(int on);
        virtual void SetCheck(int) {}
        virtual void SetRadio(int) {}
        virtual void SetText(const wxString&) {}

    private:
        CButton* m_button;
    };

    class CButton : public IKxToolBarButton
    {
    public:
        CButton(int commandId, const wxString& text, int image);
        ~CButton() override;

        void SetText(const wxString& text) override { m_text = text; }
        void SetVisible(bool visible) override { SetFlag(1, visible); }
        void SetDropDown(bool dropDown) override { SetFlag(4, dropDown); }
        void SetIcon(const wxBitmap& icon) override;
        void SetBitmaps(int normalId, int hotId, int disabledId) override;
        wxString GetText() const override { return m_text; }
        bool IsVisible() const override { return (m_flags & 1) != 0; }
        bool IsDropDown() const override { return (m_flags & 4) != 0; }
        const KxRc* GetRect() const override { return &m_rect; }

        void Enable(bool enable) { SetFlag(2, enable); }
        bool IsEnabled() const { return (m_flags & 2) != 0; }
        bool IsSeparator() const { return m_command == 0; }
        int GetId() const { return m_command; }
        int GetImage() const { return m_image; }
        const wxBitmap& GetIcon() const { return m_icon; }
        // Kind 0 normal, 1 hot, 2 disabled; null otherwise or when not set.
        CKxGdiPlusBitmapResource* GetBitmap(int kind) const;
        int GetFlags() const { return m_flags; }
        void SetRect(const KxRc& rect) { m_rect = rect; }
        void ClearRect() { m_rect.SetEmpty(); }

    private:
        void SetFlag(int bit, bool on) { m_flags = on ? (m_flags | bit) : (m_flags & ~bit); }
        void DropBitmaps();

        int m_command;
        wxString m_text;
        int m_image;
        wxBitmap m_icon;
        std::unique_ptr<CKxGdiPlusBitmapResource> m_bitmaps[3];
        int m_flags = 3;
        KxRc m_rect;
    };

    CKxToolBar();
    ~CKxToolBar() override;

    bool Create(wxWindow* parent, int id, bool visible);
    IKxToolBarButton* AddButton(int commandId, const wxString& text, int image);
    IKxToolBarButton* AddSeparator();
    IKxToolBarButton* FindButton(int commandId) const;
    // Kind 0 normal, 1 hot, 2 disabled; the bar keeps a copy.
    void SetImageList(int kind, const wxImageList* list);
    wxColour GetBackgroundEndColor() const { return m_colors.backBottom; }
    wxSize CalcFixedLayout(bool stretch, bool horizontal) const;
    void LoadColors();
    const KxToolBarColors& GetColors() const { return m_colors; }

    // Runs the parent's update-UI handlers for the shown buttons and repaints
    // the ones whose state changed.
    void UpdateWindowUI(long flags = wxUPDATE_UI_NONE) override;
    // Empties every button's rectangle and places the visible ones (run at
    // every paint).
    void LayoutButtons();

    CButton* GetHotButton() const { return m_hot; }
    CButton* GetPressedButton() const { return m_pressed; }
    size_t GetButtonCount() const { return m_buttons.size(); }
    CButton* GetButton(size_t index) const { return m_buttons[index].get(); }
    CButton* HitTest(const wxPoint& point) const;
    // The button the keys act on while the bar has them, or null.
    CButton* GetFocusButton() const { return m_focus; }
    // Whether the focused button shows its mark (the bar has the keys, and
    // they did not come with a click).
    bool IsFocusShown() const { return m_keys.IsShown() && Focusable(m_focus); }

protected:
    wxSize DoGetBestSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    // The next button in that direction (+1 right, -1 left) from `from`
    // that the keys can reach; with `from` null the first or last one.
    CButton* NextFocusable(CButton* from, int direction) const;
    void SetFocusButton(CButton* button);
    void PressFocused();
    void OpenDropDown(CButton* button);
    void OnLeave(wxMouseEvent& event);
    void RunUpdateUI(CButton* button);
    void ResetHot();
    void SetHot(CButton* button);
    void DrawButton(wxDC& dc, CButton* button);
    bool Usable(const CButton* button) const { return button && !button->IsSeparator() && button->IsEnabled(); }
    // Usable and laid out on the bar (shown, and not cut off at its end).
    bool Focusable(const CButton* button) const
    {
        return Usable(button) && button->IsVisible() && !button->GetRect()->IsEmpty();
    }

    std::vector<std::unique_ptr<CButton>> m_buttons;
    std::unique_ptr<wxImageList> m_images[3];
    wxFont m_font;
    KxToolBarColors m_colors;
    CButton* m_hot = nullptr;
    CButton* m_pressed = nullptr;
    CButton* m_focus = nullptr;
    CKxKeyFocus m_keys{*this};
};
