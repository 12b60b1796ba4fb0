// The base of every multi-page dialog: record editors (tabbed, OK and
// Cancel) and wizards (a header band painted by the sheet, Back, Next and
// Finish driven by the toolkit). Derived sheets add pages (heap objects the
// sheet takes over), override the sheet's virtual operations and implement
// OnFinish, which ends the dialog itself (EndDialog). Derived pages create
// their controls in OnInitDialog, exchange their data in DoDataExchange and
// check them in Validate; a check tells the user itself (message box, focus
// on the control) and answers false.
#pragma once

#include "platform/Types.h"
#include "ui/KxRect.h"

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/bookctrl.h>
#include <wx/panel.h>

#include <memory>
#include <vector>

class wxBookCtrlBase;
class wxButton;
class CDIBitmap;
class CKxGdiPlusBitmapResource;
class CKxPropertySheet;

// The shared required-field and range checks of pages and dialogs. Both
// focus the control and show the message when the value is not acceptable.
// The text check trims the text in place; an empty text where one is
// required asks for `missing` ("Please enter %s.", e.g. "a name"), a text
// longer than maxLength gets the length message led by the field's name:
// the number of its label's text, or the name itself where the label is
// not a text of the table.
bool KxCheckText(wxWindow* control, CString& text, int maxLength, bool allowEmpty, const CString& missing,
                 unsigned nameId);
bool KxCheckText(wxWindow* control, CString& text, int maxLength, bool allowEmpty, const CString& missing,
                 const CString& name);
// The range message is led by the field's name: the number of its label's
// text (as QvFieldName reduces it), or the name itself where the label is
// not a text of the table.
bool KxCheckRange(wxWindow* control, int value, int minimum, int maximum, unsigned nameId);
bool KxCheckRange(wxWindow* control, int value, int minimum, int maximum, const CString& name);

// Which wizard buttons show and which are enabled on a page.
struct KxWizardButtons
{
    bool showBackNext = false;
    bool backEnabled = false;
    bool nextEnabled = false;
    bool finishEnabled = false;
};
KxWizardButtons KxWizardButtonState(int pageCount, int index, int firstFinishPage);
// The wizard header's pieces: title and subtitle origins and the icon's.
struct KxWizardHeaderLayout
{
    wxPoint title, subtitle, icon;
};
KxWizardHeaderLayout KxLayoutWizardHeader(const KxRc& header);
// The Help button mirrored to Cancel: its left edge as far from the client's
// left edge as Cancel's right edge from the right one.
KxRc KxMirrorHelpButton(int clientWidth, const KxRc& cancel, int helpWidth);
// The pages a key turns in a tabbed sheet, from whichever control has the
// keys (a note of several lines too): Ctrl+Page Down and Ctrl+Tab the next
// (1), Ctrl+Page Up and Ctrl+Shift+Tab the one before (-1); 0 for any other.
int KxPageStepOfKey(int key, int modifiers);

class CKxPropertyPage : public wxPanel
{
public:
    CKxPropertyPage(int templateId, bool validateOnNext);
    ~CKxPropertyPage() override;

    // The page's window, in the sheet's book. The page's body never takes
    // the keys itself: a page without a field leaves them to the sheet's
    // buttons.
    bool Create(wxWindow* parent, wxWindowID id);
    void SetSheet(CKxPropertySheet* sheet) { m_sheet = sheet; }
    CKxPropertySheet* GetSheet() const { return m_sheet; }
    void SetHeaderTexts(const wxString& title, const wxString& subtitle);
    const wxString& GetHeaderTitle() const { return m_headerTitle; }
    const wxString& GetHeaderSubtitle() const { return m_headerSubtitle; }
    int GetTemplateId() const { return m_templateId; }
    // The page's controls exist (OnInitDialog has run).
    bool IsBuilt() const { return m_controlsBuilt; }
    // Runs OnInitDialog once.
    void BuildControls();
    bool IsValidateOnNext() const { return m_validateOnNext; }
    // The tab caption in editor mode.
    void SetCaption(const wxString& caption) { m_caption = caption; }
    const wxString& GetCaption() const { return m_caption; }
    // A page without the wizard header band.
    void SetHideHeader(bool hide) { m_hideHeader = hide; }
    bool IsHeaderHidden() const { return m_hideHeader; }

    bool CheckText(int controlId, CString& text, int maxLength, bool allowEmpty, const CString& missing,
                   unsigned nameId);
    bool CheckText(int controlId, CString& text, int maxLength, bool allowEmpty, const CString& missing,
                   const CString& name);
    bool CheckRange(int controlId, int value, int minimum, int maximum, unsigned nameId);

    void MoveControlX(int id, int dx);
    void MoveControlY(int id, int dy);
    void MoveControlTo(int id, int x, int y);
    void AlignControl(int id, int referenceId, bool alignX, bool alignY);
    void MoveControlRelative(int id, int fromId, int toId, bool x, bool y);
    int GetDistanceX(int a, int b) const;
    int GetDistanceY(int a, int b) const;
    int GetHeightDifference(int a, int b) const;

    // Exchanges the data of the controls (save: controls to members);
    // false when a value could not be taken.
    virtual bool DoDataExchange(bool save);
    bool UpdateData(bool save) { return DoDataExchange(save); }
    // Creates the page's controls; runs once, when the sheet is built or,
    // with SetBuildPagesWhenShown, when the page is first shown.
    virtual bool OnInitDialog();
    virtual bool OnSetActive();
    virtual bool OnKillActive();
    bool Validate() override;

private:
    CKxPropertySheet* m_sheet = nullptr;
    int m_templateId;
    bool m_validateOnNext;
    bool m_hideHeader = false;
    bool m_controlsBuilt = false;
    wxString m_headerTitle;
    wxString m_headerSubtitle;
    wxString m_caption;
};

class CKxPropertySheet : public wxDialog
{
public:
    CKxPropertySheet(int captionId, wxWindow* parent, int selectPage = 0);
    CKxPropertySheet(const wxString& caption, wxWindow* parent, int selectPage = 0);
    ~CKxPropertySheet() override;

    // Takes over the page.
    void AddPage(CKxPropertyPage* page, const wxString& title = wxString(), const wxString& subtitle = wxString());
    void SetFirstFinishPage(int index) { m_firstFinishPage = index; }
    int GetFirstFinishPage() const { return m_firstFinishPage; }
    void SetShowHelpButton(bool show) { m_showHelp = show; }
    bool IsHelpShown() const { return m_showHelp; }
    // Only the first page shown gets its controls when the window is built;
    // each other page gets them when it is first shown or checked, so the
    // window opens sooner. Set before Build.
    void SetBuildPagesWhenShown(bool when) { m_buildWhenShown = when; }
    // Loads the header bitmap (and icon and picture) and switches to the
    // wizard presentation; false, changing nothing else, when the bitmap
    // does not load. Mode 1 stretches the bitmap, any other value tiles it.
    bool SetBackground(int bitmapId, int iconId, int pictureId, int mode);
    bool ShowButtons(int mask, bool show);
    bool EnableButtons(int mask, bool enable);
    bool IsFinishAllowed() const;
    bool ValidateAll();
    bool IsWizardMode() const { return m_wizard; }

    virtual bool IsLastPage() const;
    virtual bool OnPageChanging(int from, int to);
    virtual bool CanCancel();
    virtual void OnFinish() = 0;

    // Builds the window and its pages (once) and runs it modally; answers
    // the code OnFinish gave to EndDialog, or IDCANCEL.
    int DoModal();
    // Builds the window and its pages without showing it.
    bool Build();
    void EndDialog(int code);

    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CKxPropertyPage* GetPage(int index) const;
    int GetActiveIndex() const { return m_active; }
    CKxPropertyPage* GetActivePage() const { return GetPage(m_active); }
    // Makes the page active (the current one deactivated first); false when
    // the current page refuses to be left.
    bool SetActivePage(int index);
    wxButton* GetButton(int id) const;
    wxBookCtrlBase* GetBook() const { return m_book; }
    // The wizard's header band; null in the tabbed form.
    wxWindow* GetHeaderWindow() const { return m_header; }

    // A button of the sheet was pressed (OK 1, Cancel 2, Back, Next,
    // Finish); true when handled.
    bool HandleCommand(int id);
    // Enter without Ctrl and Shift with the focus on that window; true when
    // consumed.
    bool HandleEnterKey(wxWindow* focus, bool ctrl, bool shift);
    // Makes Finish or Next the default button when the default one cannot be.
    void CorrectDefaultButton();
    // Applies the page's wizard button states (the page activation does it).
    void ApplyWizardButtons(int index);
    // Goes to the page that many pages on, round from the last to the
    // first, as a click on its tab does.
    void TurnPage(int step);
    // The header band of the page: shown or hidden, drawn anew.
    void ShowHeaderOf(int index);
    // Grows the window when a page needs more room than it has (a longer
    // text shown while the window is open).
    void GrowToFit();

private:
    // Shows the page and its header and activates it, without leaving the
    // current page first (checks walk the pages so).
    void SelectForCheck(int index);
    // Gives a page not built yet its controls, puts them into the keyboard
    // focus order at once and grows the window when they need more room.
    void EnsurePageBuilt(int index);
    // Applies `apply` to each existing wizard button named by the mask.
    template <class Apply>
    bool ForWizardButtons(int mask, Apply apply);
    void OnButton(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnPageChangingEvent(wxBookCtrlEvent& event);
    void OnPageChangedEvent(wxBookCtrlEvent& event);
    void PaintHeader(wxDC& dc, const KxRc& header);
    void ShowHelp();

    wxString m_caption;
    wxWindow* m_parent;
    int m_selectPage;
    int m_firstFinishPage = -1;
    bool m_showHelp = false;
    bool m_wizard = false;
    int m_mode = 1;
    std::unique_ptr<CDIBitmap> m_background;
    wxBitmap m_icon;
    std::unique_ptr<CKxGdiPlusBitmapResource> m_picture;
    std::vector<CKxPropertyPage*> m_pages;
    std::vector<std::unique_ptr<CKxPropertyPage>> m_pending;
    bool m_built = false;
    bool m_buildWhenShown = false;
    wxBookCtrlBase* m_book = nullptr;
    wxWindow* m_header = nullptr;
    int m_active = -1;
    bool m_changing = false;
    friend class CKxSheetHeader;
};
