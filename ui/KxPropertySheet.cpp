#include "ui/KxPropertySheet.h"

#include "core/text/FieldName.h"
#include "core/text/TextChoice.h"

#include "platform/Seams.h"
#include "ui/KxBitmap.h"
#include "ui/KxEvents.h"
#include "ui/KxIconButton.h"
#include "ui/KxMessageBox.h"
#include "ui/KxResources.h"
#include "ui/KxTheme.h"
#include "ui/KxToolkitWindows.h"
#include "ui/UiIds.h"
#include "ui/UiServices.h"

#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/textctrl.h>

#include <gtk/gtk.h>

namespace {
#ifdef __WXGTK__
// wxGTK's own step that sets a window's GTK focus chain from its children.
struct FocusChainAccess : wxWindow
{
    static void Realize(wxWindow* window) { (window->*(&FocusChainAccess::RealizeTabOrder))(); }
};
#endif

// GTK hands the keyboard focus on along a chain that wxGTK sets for each
// window from its children only when the program is next idle, and a hidden
// page without controls is left out of its book's chain then. A page given
// its controls later gets its chains (and its book's) at once, so a Tab
// typed on it before the next idle time already reaches its next field.
void RealizeFocusChains(wxWindow* window, bool inside)
{
#ifdef __WXGTK__
    FocusChainAccess::Realize(window);
    if (inside)
        for (wxWindow* child : window->GetChildren())
            if (!child->IsTopLevel() && !child->GetChildren().empty())
                RealizeFocusChains(child, true);
#else
    (void)window;
    (void)inside;
#endif
}

// The width the tab strip needs to show every tab without scroll arrows.
// GTK tells it for a strip that does not scroll; the strip scrolls again
// afterwards, in case the pilot makes the window narrower.
int AllTabsWidth(wxNotebook* book)
{
    GtkWidget* widget = book->GetHandle();
    if (widget && GTK_IS_NOTEBOOK(widget))
    {
        GtkNotebook* strip = GTK_NOTEBOOK(widget);
        const gboolean scrollable = gtk_notebook_get_scrollable(strip);
        gtk_notebook_set_scrollable(strip, FALSE);
        int minimum = 0;
        int natural = 0;
        gtk_widget_get_preferred_width(widget, &minimum, &natural);
        gtk_notebook_set_scrollable(strip, scrollable);
        return minimum;
    }
    // A strip not made yet: each caption with a tab's margins.
    int width = 0;
    for (size_t i = 0; i < book->GetPageCount(); ++i)
        width += book->GetTextExtent(book->GetPageText(i)).x + book->FromDIP(28);
    return width;
}

// Whether the pilot fills the window in: a link only opens something, and a
// read-only field only shows a value.
bool IsFilledIn(wxWindow* window)
{
    if (const auto* label = dynamic_cast<CLabel*>(window))
        return label->GetLinkKind() == CLabel::LinkNone;
    if (const auto* text = dynamic_cast<wxTextCtrl*>(window))
        return text->IsEditable();
    return true;
}

// The first window below parent, in tab order, that takes the keyboard
// focus (with filledIn, only one the pilot fills in); null when none does.
wxWindow* FirstFocusable(wxWindow* parent, bool filledIn)
{
    for (wxWindow* child : parent->GetChildren())
    {
        if (child->IsTopLevel() || !child->IsShown() || !child->IsEnabled())
            continue;
        if (wxWindow* inner = FirstFocusable(child, filledIn))
            return inner;
        if (child->AcceptsFocus() && (!filledIn || IsFilledIn(child)))
            return child;
    }
    return nullptr;
}

bool Usable(wxWindow* window) { return window && window->IsShown() && window->IsEnabled(); }

// The room a window has on the display it comes up on (that of its parent,
// else the first): the display's work area, without the panels of the
// desktop, less what a window manager's frame takes around the window.
wxSize RoomOnDisplay(wxWindow* parent)
{
    const int index = parent ? wxDisplay::GetFromWindow(parent) : wxNOT_FOUND;
    const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    // A title bar and borders as the common window managers draw them.
    const wxSize frame(16, 40);
    return wxSize(std::max(320, area.width - frame.x), std::max(240, area.height - frame.y));
}

// Gives the page's first input the keyboard focus (the first the pilot
// fills in, else the first link or read-only field), unless the focus is
// already inside the page. A page without an input (a message, a picture)
// gives it to the sheet's default button, else to Cancel, unless a usable
// button of the sheet has it.
void FocusFirstField(CKxPropertyPage* page)
{
    if (!page)
        return;
    wxWindow* const focus = KxFocusIn(page);
    for (wxWindow* w = focus; w; w = w->GetParent())
        if (w == page)
            return;
    wxWindow* first = FirstFocusable(page, true);
    if (!first)
        first = FirstFocusable(page, false);
    if (first)
    {
        first->SetFocus();
        return;
    }
    CKxPropertySheet* sheet = page->GetSheet();
    if (!sheet || (dynamic_cast<wxButton*>(focus) && focus->GetParent() == sheet && Usable(focus)))
        return;
    for (wxWindow* button : {sheet->GetDefaultItem(), static_cast<wxWindow*>(sheet->GetButton(KX_ID_CANCEL))})
        if (Usable(button))
        {
            button->SetFocus();
            return;
        }
}

void FocusControl(wxWindow* control)
{
    if (control)
        control->SetFocus();
}
} // namespace

bool KxCheckText(wxWindow* control, CString& text, int maxLength, bool allowEmpty, const CString& missing,
                 unsigned nameId)
{
    return KxCheckText(control, text, maxLength, allowEmpty, missing, QvFieldName(nameId));
}

bool KxCheckText(wxWindow* control, CString& text, int maxLength, bool allowEmpty, const CString& missing,
                 const CString& name)
{
    text.Trim(true).Trim(false);
    if (text.empty())
    {
        if (allowEmpty)
            return true;
        FocusControl(control);
        wxString message;
        if (missing.empty())
            message = QvNamedMessage(name, QvChosenText(IDS_FIELD_EMPTY));
        else
            message = wxString::Format(QvChosenText(IDS_PLEASE_ENTER), missing);
        KxMessageBox(message, MB_OK);
        return false;
    }
    if (static_cast<int>(text.length()) > maxLength)
    {
        FocusControl(control);
        KxMessageBox(QvNamedMessage(name, wxString::Format(UiGetText(IDS_TOO_MANY_CHARS), maxLength)), MB_OK);
        return false;
    }
    return true;
}

bool KxCheckRange(wxWindow* control, int value, int minimum, int maximum, unsigned nameId)
{
    return KxCheckRange(control, value, minimum, maximum, QvFieldName(nameId));
}

bool KxCheckRange(wxWindow* control, int value, int minimum, int maximum, const CString& name)
{
    if (value >= minimum && value <= maximum)
        return true;
    FocusControl(control);
    KxMessageBox(QvNamedMessage(name, wxString::Format(UiGetText(IDS_ENTER_INTEGER_RANGE), minimum, maximum)), MB_OK);
    return false;
}

KxWizardButtons KxWizardButtonState(int pageCount, int index, int firstFinishPage)
{
    KxWizardButtons b;
    b.showBackNext = pageCount > 1;
    b.backEnabled = index > 0;
    b.nextEnabled = index < pageCount - 1;
    b.finishEnabled = index >= firstFinishPage;
    return b;
}

KxWizardHeaderLayout KxLayoutWizardHeader(const KxRc& header)
{
    KxWizardHeaderLayout l;
    l.title = wxPoint(header.left + 22, header.top + 10);
    l.subtitle = wxPoint(header.left + 43, header.top + 25);
    const int m = (header.Height() - 32) / 2;
    l.icon = wxPoint(header.right - m - 32, header.top + m);
    return l;
}

KxRc KxMirrorHelpButton(int clientWidth, const KxRc& cancel, int helpWidth)
{
    const int left = clientWidth - cancel.right;
    return KxRc(left, cancel.top, left + helpWidth, cancel.bottom);
}

// ---------------------------------------------------------------------------
// Pages

CKxPropertyPage::CKxPropertyPage(int templateId, bool validateOnNext)
    : m_templateId(templateId),
      m_validateOnNext(validateOnNext)
{
}

CKxPropertyPage::~CKxPropertyPage() = default;

bool CKxPropertyPage::Create(wxWindow* parent, wxWindowID id)
{
    if (!wxPanel::Create(parent, id))
        return false;
    // A panel without a child that takes the keys would take them itself,
    // an empty stop for Tab.
    m_container.DisableSelfFocus();
    return true;
}

void CKxPropertyPage::BuildControls()
{
    if (m_controlsBuilt)
        return;
    m_controlsBuilt = true;
    OnInitDialog();
}

void CKxPropertyPage::SetHeaderTexts(const wxString& title, const wxString& subtitle)
{
    m_headerTitle = title;
    m_headerSubtitle = subtitle;
}

bool CKxPropertyPage::CheckText(int controlId, CString& text, int maxLength, bool allowEmpty, const CString& missing,
                                unsigned nameId)
{
    return KxCheckText(FindWindow(controlId), text, maxLength, allowEmpty, missing, nameId);
}

bool CKxPropertyPage::CheckText(int controlId, CString& text, int maxLength, bool allowEmpty, const CString& missing,
                                const CString& name)
{
    return KxCheckText(FindWindow(controlId), text, maxLength, allowEmpty, missing, name);
}

bool CKxPropertyPage::CheckRange(int controlId, int value, int minimum, int maximum, unsigned nameId)
{
    return KxCheckRange(FindWindow(controlId), value, minimum, maximum, nameId);
}

void CKxPropertyPage::MoveControlX(int id, int dx)
{
    if (wxWindow* w = FindWindow(id))
        w->Move(w->GetPosition() + wxPoint(dx, 0));
}

void CKxPropertyPage::MoveControlY(int id, int dy)
{
    if (wxWindow* w = FindWindow(id))
        w->Move(w->GetPosition() + wxPoint(0, dy));
}

void CKxPropertyPage::MoveControlTo(int id, int x, int y)
{
    if (wxWindow* w = FindWindow(id))
        w->Move(x, y);
}

void CKxPropertyPage::AlignControl(int id, int referenceId, bool alignX, bool alignY)
{
    wxWindow* w = FindWindow(id);
    wxWindow* ref = FindWindow(referenceId);
    if (!w || !ref)
        return;
    wxPoint p = w->GetPosition();
    if (alignX)
        p.x = ref->GetPosition().x;
    if (alignY)
        p.y = ref->GetPosition().y;
    w->Move(p);
}

void CKxPropertyPage::MoveControlRelative(int id, int fromId, int toId, bool x, bool y)
{
    wxWindow* w = FindWindow(id);
    wxWindow* from = FindWindow(fromId);
    wxWindow* to = FindWindow(toId);
    if (!w || !from || !to)
        return;
    const wxPoint d = to->GetPosition() - from->GetPosition();
    w->Move(w->GetPosition() + wxPoint(x ? d.x : 0, y ? d.y : 0));
}

int CKxPropertyPage::GetDistanceX(int a, int b) const
{
    wxWindow* wa = FindWindow(a);
    wxWindow* wb = FindWindow(b);
    return wa && wb ? wb->GetPosition().x - wa->GetPosition().x : 0;
}

int CKxPropertyPage::GetDistanceY(int a, int b) const
{
    wxWindow* wa = FindWindow(a);
    wxWindow* wb = FindWindow(b);
    return wa && wb ? wb->GetPosition().y - wa->GetPosition().y : 0;
}

int CKxPropertyPage::GetHeightDifference(int a, int b) const
{
    wxWindow* wa = FindWindow(a);
    wxWindow* wb = FindWindow(b);
    return wa && wb ? wb->GetSize().y - wa->GetSize().y : 0;
}

bool CKxPropertyPage::DoDataExchange(bool) { return true; }

bool CKxPropertyPage::OnInitDialog() { return true; }

bool CKxPropertyPage::OnSetActive()
{
    if (m_sheet && m_sheet->IsWizardMode())
    {
        for (int i = 0; i < m_sheet->GetPageCount(); ++i)
            if (m_sheet->GetPage(i) == this)
                m_sheet->ApplyWizardButtons(i);
    }
    return true;
}

bool CKxPropertyPage::OnKillActive()
{
    // The control that had the focus finishes its input first (parsing and
    // reformatting), then the page's data are taken.
    wxWindow* focus = KxFocusIn(this);
    if (focus && m_sheet && IsDescendant(focus))
    {
        if (wxWindow* cancel = m_sheet->GetButton(KX_ID_CANCEL))
            cancel->SetFocus();
        if (wxWindow::FindFocus() == focus)
        {
            // The desktop did not move the focus (no active window): the
            // control is told it lost the focus all the same.
            wxFocusEvent lost(wxEVT_KILL_FOCUS, focus->GetId());
            lost.SetEventObject(focus);
            focus->GetEventHandler()->ProcessEvent(lost);
        }
    }
    return UpdateData(true);
}

bool CKxPropertyPage::Validate() { return true; }

// ---------------------------------------------------------------------------
// Header band of the wizard presentation

class CKxSheetHeader : public wxPanel
{
public:
    CKxSheetHeader(CKxPropertySheet* sheet, int height) : wxPanel(sheet, wxID_ANY), m_sheet(sheet)
    {
        // A picture only: Tab goes past it from the last button to the
        // page's first field, and a click leaves the focus where it is.
        SetCanFocus(false);
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        SetMinSize(wxSize(-1, height));
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxAutoBufferedPaintDC dc(this);
            const wxSize size = GetClientSize();
            dc.SetBackground(wxBrush(GetBackgroundColour()));
            dc.Clear();
            m_sheet->PaintHeader(dc, KxRc(0, 0, size.x, size.y));
        });
    }

    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }

private:
    CKxPropertySheet* m_sheet;
};

// ---------------------------------------------------------------------------
// Sheet

CKxPropertySheet::CKxPropertySheet(int captionId, wxWindow* parent, int selectPage)
    : m_caption(UiGetText(captionId)),
      m_parent(parent),
      m_selectPage(selectPage)
{
}

CKxPropertySheet::CKxPropertySheet(const wxString& caption, wxWindow* parent, int selectPage)
    : m_caption(caption),
      m_parent(parent),
      m_selectPage(selectPage)
{
}

CKxPropertySheet::~CKxPropertySheet() = default;

void CKxPropertySheet::AddPage(CKxPropertyPage* page, const wxString& title, const wxString& subtitle)
{
    page->SetSheet(this);
    if (m_wizard)
        page->SetHeaderTexts(title, subtitle);
    else if (!title.empty())
        page->SetCaption(title);
    ++m_firstFinishPage;
    m_pages.push_back(page);
    if (m_built)
    {
        page->Create(m_book, wxID_ANY);
        page->BuildControls();
        m_book->AddPage(page, page->GetCaption());
    }
    else
        m_pending.emplace_back(page);
}

bool CKxPropertySheet::SetBackground(int bitmapId, int iconId, int pictureId, int mode)
{
    m_mode = mode;
    auto background = std::make_unique<CDIBitmap>();
    if (!background->LoadFromResource(bitmapId))
        return false;
    m_background = std::move(background);
    m_wizard = true;
    if (iconId != 0)
        m_icon = KxLoadIcon(iconId, 32, 32);
    if (pictureId != 0)
    {
        m_picture = std::make_unique<CKxGdiPlusBitmapResource>();
        m_picture->Load(pictureId);
    }
    return true;
}

CKxPropertyPage* CKxPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[index] : nullptr;
}

wxButton* CKxPropertySheet::GetButton(int id) const
{
    if (!m_built)
        return nullptr;
    return dynamic_cast<wxButton*>(FindWindow(id));
}

bool CKxPropertySheet::Build()
{
    if (m_built)
        return true;
    // A wizard is not resizable: it has the size its pages need, and
    // GrowToFit makes it larger when a page needs more room. A window manager
    // draws a resize handle below the button row of a resizable window. A
    // sheet of tabs stays resizable.
    const long style = m_wizard ? wxDEFAULT_DIALOG_STYLE : wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER;
    if (!wxDialog::Create(m_parent, wxID_ANY, m_caption, wxDefaultPosition, wxDefaultSize, style))
        return false;
    m_built = true;
    auto* top = new wxBoxSizer(wxVERTICAL);
    if (m_wizard)
    {
        m_header = new CKxSheetHeader(this, m_background ? std::abs(m_background->GetHeight()) : 59);
        top->Add(m_header, 0, wxEXPAND);
        top->Add(new wxStaticLine(this, ID_WIZDIVIDER), 0, wxEXPAND);
        m_book = new wxSimplebook(this, wxID_ANY);
    }
    else
        m_book = new wxNotebook(this, wxID_ANY);
    top->Add(m_book, 1, wxEXPAND | wxALL, m_wizard ? 0 : 7);

    const int firstShown = m_selectPage >= 0 && m_selectPage < GetPageCount() ? m_selectPage : 0;
    for (auto& page : m_pending)
    {
        CKxPropertyPage* p = page.release();
        p->Create(m_book, wxID_ANY);
        if (!m_buildWhenShown || p == m_pages[firstShown])
            p->BuildControls();
        m_book->AddPage(p, p->GetCaption());
    }
    m_pending.clear();
    const wxSize room = RoomOnDisplay(m_parent);
    if (auto* notebook = dynamic_cast<wxNotebook*>(m_book))
    {
        // Every tab shows when the display has room for them all; on a small
        // screen the tab row scrolls instead, and the sheet stays on it.
        const int pagesWidth = notebook->GetBestSize().x;
        const int tabsWidth = std::min(AllTabsWidth(notebook), room.x - 2 * 7);
        notebook->SetMinSize(wxSize(std::max(pagesWidth, tabsWidth), -1));
    }
    if (m_header)
    {
        // The header is wide enough for every page's title and subtitle
        // beside the icon, so no text runs under the icon or off the edge.
        wxFont bold = GetFont();
        bold.SetNumericWeight(700);
        const int height = m_header->GetMinSize().y;
        const KxWizardHeaderLayout layout = KxLayoutWizardHeader(KxRc(0, 0, 0, std::max(height, 40)));
        const int iconRoom = -layout.icon.x + 8;
        int needed = 0;
        for (size_t i = 0; i < m_book->GetPageCount(); ++i)
        {
            const auto* page = static_cast<CKxPropertyPage*>(m_book->GetPage(i));
            int titleWidth = 0;
            GetTextExtent(page->GetHeaderTitle(), &titleWidth, nullptr, nullptr, nullptr, &bold);
            needed = std::max(needed, layout.title.x + titleWidth);
            needed = std::max(needed, layout.subtitle.x + GetTextExtent(page->GetHeaderSubtitle()).x);
        }
        // On a small screen a long title is cut at the icon rather than
        // making the sheet wider than the display.
        m_header->SetMinSize(wxSize(std::min(needed + iconRoom, room.x), height));
    }

    if (m_wizard)
        top->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* help = new wxButton(this, KX_ID_HELP, QvChosenText(IDS_HELP_BUTTON));
    buttons->Add(help, 0, wxALL, 7);
    help->Show(m_showHelp);
    buttons->AddStretchSpacer();
    // The desktop's order: Cancel first, the button that goes on last.
    buttons->Add(new wxButton(this, KX_ID_CANCEL, QvChosenText(IDS_CANCEL)), 0, wxTOP | wxBOTTOM | wxRIGHT, 7);
    if (m_wizard)
    {
        buttons->Add(new wxButton(this, ID_WIZBACK, QvChosenText(IDS_BACK_BUTTON)), 0, wxTOP | wxBOTTOM, 7);
        buttons->Add(new wxButton(this, ID_WIZNEXT, QvChosenText(IDS_NEXT_BUTTON)), 0, wxTOP | wxBOTTOM, 7);
        buttons->Add(new wxButton(this, ID_WIZFINISH, QvChosenText(IDS_FINISH)), 0, wxALL, 7);
    }
    else
        buttons->Add(new wxButton(this, KX_ID_OK, "OK"), 0, wxALL, 7);
    top->Add(buttons, 0, wxEXPAND);
    SetSizerAndFit(top);
    SetEscapeId(KX_ID_CANCEL);
    SetAffirmativeId(wxID_NONE);

    Bind(wxEVT_BUTTON, &CKxPropertySheet::OnButton, this);
    Bind(wxEVT_CHAR_HOOK, &CKxPropertySheet::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &CKxPropertySheet::OnClose, this);
    m_book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGING, &CKxPropertySheet::OnPageChangingEvent, this);
    m_book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, &CKxPropertySheet::OnPageChangedEvent, this);

    if (!m_pages.empty())
    {
        const int first = firstShown;
        m_changing = true;
        m_book->ChangeSelection(first);
        m_changing = false;
        m_active = first;
        m_pages[first]->OnSetActive();
        CorrectDefaultButton();
        FocusFirstField(GetActivePage());
    }
    // The toolkit may give the focus to a button when the window comes up.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        if (event.IsShown())
            CallAfter([this]() { FocusFirstField(GetActivePage()); });
        event.Skip();
    });
    CentreOnParent();
    // A sheet the start opens (the settings assistant of a logbook without
    // settings) comes up while the window manager may still be placing the
    // main window: it is put in front and keeps the keys.
    KxBringToFrontWhenShown(*this);
    return true;
}

int CKxPropertySheet::DoModal()
{
    if (!Build())
        return IDCANCEL;
    return ShowModal();
}

void CKxPropertySheet::EndDialog(int code)
{
    SetReturnCode(code);
    if (IsModal())
        EndModal(code);
    else
        Hide();
}

template <class Apply>
bool CKxPropertySheet::ForWizardButtons(int mask, Apply apply)
{
    // Bits 1, 2 and 4 name Back, Next and Finish; the answer tells whether
    // the last button named exists.
    bool exists = false;
    const int ids[] = {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH};
    for (int bit = 0; bit < 3; ++bit)
    {
        if (!(mask & (1 << bit)))
            continue;
        wxButton* b = GetButton(ids[bit]);
        exists = b != nullptr;
        if (b)
            apply(b);
    }
    return exists;
}

bool CKxPropertySheet::ShowButtons(int mask, bool show)
{
    const bool exists = ForWizardButtons(mask, [show](wxButton* b) { b->Show(show); });
    if (m_built)
        Layout();
    // Return goes on with a button that shows.
    CorrectDefaultButton();
    return exists;
}

bool CKxPropertySheet::EnableButtons(int mask, bool enable)
{
    const bool exists = ForWizardButtons(mask, [enable](wxButton* b) { b->Enable(enable); });
    // A page that enables Next once a field is filled in has Return press it.
    CorrectDefaultButton();
    return exists;
}

void CKxPropertySheet::ApplyWizardButtons(int index)
{
    const KxWizardButtons b = KxWizardButtonState(GetPageCount(), index, m_firstFinishPage);
    ShowButtons(KX_WIZBTN_BACK | KX_WIZBTN_NEXT, b.showBackNext);
    EnableButtons(KX_WIZBTN_BACK, b.backEnabled);
    EnableButtons(KX_WIZBTN_NEXT, b.nextEnabled);
    EnableButtons(KX_WIZBTN_FINISH, b.finishEnabled);
}

bool CKxPropertySheet::IsFinishAllowed() const { return m_active >= m_firstFinishPage; }

bool CKxPropertySheet::IsLastPage() const { return m_active == GetPageCount() - 1; }

bool CKxPropertySheet::OnPageChanging(int, int) { return true; }

bool CKxPropertySheet::CanCancel() { return true; }

bool CKxPropertySheet::SetActivePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return false;
    if (index == m_active)
        return true;
    if (m_active >= 0 && !m_pages[m_active]->OnKillActive())
        return false;
    EnsurePageBuilt(index);
    m_changing = true;
    m_book->ChangeSelection(index);
    m_changing = false;
    m_active = index;
    m_pages[index]->OnSetActive();
    CorrectDefaultButton();
    ShowHeaderOf(index);
    FocusFirstField(GetActivePage());
    return true;
}

void CKxPropertySheet::ShowHeaderOf(int index)
{
    if (!m_header)
        return;
    // A page without header band hides it.
    const bool show = !m_pages[index]->IsHeaderHidden();
    if (m_header->IsShown() != show)
    {
        m_header->Show(show);
        if (wxWindow* divider = FindWindow(ID_WIZDIVIDER))
            divider->Show(show);
        Layout();
    }
    m_header->Refresh();
}

bool CKxPropertySheet::ValidateAll()
{
    const int remembered = m_active;
    for (int i = 0; i < GetPageCount(); ++i)
    {
        // The page is shown with its header before it is checked, so its
        // message and focus are where the user sees them.
        SelectForCheck(i);
        if (!m_pages[i]->UpdateData(true) || !m_pages[i]->Validate())
        {
            // The refused page stays shown as if the user had gone there;
            // Finish stays available, the user only mends the field.
            if (m_wizard)
                EnableButtons(KX_WIZBTN_FINISH, true);
            CorrectDefaultButton();
            return false;
        }
    }
    if (remembered >= 0 && remembered != m_active)
        SelectForCheck(remembered);
    return true;
}

void CKxPropertySheet::EnsurePageBuilt(int index)
{
    CKxPropertyPage* page = GetPage(index);
    if (!page || page->IsBuilt())
        return;
    page->BuildControls();
    RealizeFocusChains(page, true);
    RealizeFocusChains(m_book, false);
    // The page has its size already; its controls are placed in it now.
    page->Layout();
    GrowToFit();
}

void CKxPropertySheet::GrowToFit()
{
    if (!m_book)
        return;
    // A page that showed or hid a row keeps its old best size otherwise.
    for (size_t i = 0; i < m_book->GetPageCount(); ++i)
        m_book->GetPage(i)->InvalidateBestSize();
    m_book->InvalidateBestSize();
    const wxSize need = m_book->GetBestSize();
    const wxSize have = m_book->GetSize();
    const wxSize grow(std::max(0, need.x - have.x), std::max(0, need.y - have.y));
    if (grow.x > 0 || grow.y > 0)
    {
        if (GetMinSize().IsFullySpecified())
            SetMinSize(GetMinSize() + grow);
        SetSize(GetSize() + grow);
        Layout();
    }
}

void CKxPropertySheet::SelectForCheck(int index)
{
    EnsurePageBuilt(index);
    m_changing = true;
    m_book->ChangeSelection(index);
    m_changing = false;
    m_active = index;
    m_pages[index]->OnSetActive();
    ShowHeaderOf(index);
}

bool CKxPropertySheet::HandleCommand(int id)
{
    switch (id)
    {
    case KX_ID_OK:
    case ID_WIZFINISH:
        if (ValidateAll())
            OnFinish();
        return true;
    case KX_ID_CANCEL:
        if (CanCancel())
            EndDialog(IDCANCEL);
        return true;
    case ID_WIZBACK:
    case ID_WIZNEXT:
    {
        CKxPropertyPage* page = GetActivePage();
        if (!page)
            return true;
        if (id == ID_WIZNEXT && page->IsValidateOnNext() && !(page->UpdateData(true) && page->Validate()))
            return true;
        const int target = m_active + (id == ID_WIZNEXT ? 1 : -1);
        if (!OnPageChanging(m_active, target))
            return true;
        SetActivePage(target);
        return true;
    }
    default: return false;
    }
}

void CKxPropertySheet::OnButton(wxCommandEvent& event)
{
    if (!HandleCommand(event.GetId()))
        event.Skip();
}

bool CKxPropertySheet::HandleEnterKey(wxWindow* focus, bool ctrl, bool shift)
{
    if (ctrl || shift)
        return false;
    if (auto* text = dynamic_cast<wxTextCtrl*>(focus); text && text->IsMultiLine() && IsDescendant(text))
        return false; // the multi-line edit gets its line break
    // An open cell editor of a list takes its Enter: it accepts the cell.
    for (wxWindow* w = focus; w && w != this; w = w->GetParent())
        if (auto* grid = dynamic_cast<wxGrid*>(w); grid && grid->IsCellEditControlEnabled())
            return false;
    // A focused button is pressed itself (Cancel, Back, a page's "..."), as
    // its focus ring shows; a button drawn by the program presses itself.
    if (focus && focus != this && IsDescendant(focus) && focus->IsEnabled())
    {
        if (auto* button = dynamic_cast<wxButton*>(focus))
        {
            KxPressButton(*button);
            return true;
        }
        if (dynamic_cast<CIconButton*>(focus))
            return false;
        // A link opens its address, as its dotted frame shows.
        if (KxActivateLink(focus))
            return true;
    }
    // Return presses only a button the pilot could click: a page that has
    // disabled Finish or OK (nothing chosen yet) keeps it from Return too.
    const auto pressable = [this](int id) {
        const wxButton* button = GetButton(id);
        return !button || (button->IsShown() && button->IsEnabled());
    };
    if (m_wizard)
    {
        if (IsFinishAllowed() && IsLastPage() && pressable(ID_WIZFINISH))
            return HandleCommand(ID_WIZFINISH);
        // Otherwise the default button is pressed (normally Next; "Close"
        // where the sheet shows no other), none while there is none.
        wxWindow* def = GetDefaultItem();
        if (def && def->IsShown() && def->IsEnabled())
            return HandleCommand(def->GetId());
        return true;
    }
    return pressable(KX_ID_OK) ? HandleCommand(KX_ID_OK) : true;
}

void CKxPropertySheet::OnCharHook(wxKeyEvent& event)
{
    // The pages queue work for after a key (a completion, a field taken when
    // it loses the focus, a recomputation); the toolkit runs it only when no
    // input waits. Keys typed faster than the program handles them would
    // otherwise reach the next field or page before that work, which then
    // overwrites what they typed. It runs now, before this key, as it does
    // between the keys of a pilot typing at an ordinary pace.
    if (wxTheApp)
        wxTheApp->ProcessPendingEvents();
    const int key = event.GetKeyCode();
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) &&
        HandleEnterKey(KxFocusIn(this), event.ControlDown(), event.ShiftDown()))
        return;
    if (const int step = KxPageStepOfKey(key, event.GetModifiers()); step != 0 && !m_wizard)
    {
        TurnPage(step);
        return;
    }
    event.Skip();
}

int KxPageStepOfKey(int key, int modifiers)
{
    const bool pageDown = key == WXK_PAGEDOWN || key == WXK_NUMPAD_PAGEDOWN;
    const bool pageUp = key == WXK_PAGEUP || key == WXK_NUMPAD_PAGEUP;
    const bool tab = key == WXK_TAB || key == WXK_NUMPAD_TAB;
    if (modifiers == wxMOD_CONTROL && (pageDown || tab))
        return 1;
    if ((modifiers == wxMOD_CONTROL && pageUp) || (modifiers == (wxMOD_CONTROL | wxMOD_SHIFT) && tab))
        return -1;
    return 0;
}

void CKxPropertySheet::TurnPage(int step)
{
    const int count = GetPageCount();
    if (count < 2 || m_active < 0)
        return;
    // Keys on the row of tabs stay there; from a field they go to the
    // first field of the page turned to.
    const bool onTabs = KxFocusIn(this) == m_book;
    // From the last page on to the first, as the tabs go round.
    if (SetActivePage(((m_active + step) % count + count) % count) && onTabs)
        m_book->SetFocus();
}

void CKxPropertySheet::CorrectDefaultButton()
{
    if (!m_wizard || !m_built)
        return;
    // The button Return goes on with follows the buttons' states: Finish on
    // the last page and Next on any other, the other of the two while that
    // one cannot be pressed, none while neither can. A sheet that shows
    // none of its wizard buttons (the end of an import) is left by Cancel,
    // its "Close".
    wxButton* finish = GetButton(ID_WIZFINISH);
    wxButton* next = GetButton(ID_WIZNEXT);
    wxButton* const order[] = {IsLastPage() ? finish : next, IsLastPage() ? next : finish};
    wxButton* wanted = nullptr;
    for (wxButton* button : order)
        if (!wanted && Usable(button))
            wanted = button;
    if (!wanted)
    {
        bool anyShown = false;
        for (int id : {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH})
            if (wxButton* button = GetButton(id); button && button->IsShown())
                anyShown = true;
        wxButton* cancel = GetButton(KX_ID_CANCEL);
        if (!anyShown && Usable(cancel))
            wanted = cancel;
    }
    if (!wanted)
    {
        SetDefaultItem(nullptr);
        return;
    }
    if (GetDefaultItem() != wanted)
        wanted->SetDefault();
    // Keys left on a button that cannot be pressed any more, or left on
    // none when their button was hidden, go to the default one.
    wxWindow* focus = KxFocusIn(this);
    const bool lost = focus ? focus != wanted && dynamic_cast<wxButton*>(focus) && focus->GetParent() == this &&
                                  !Usable(focus)
                            : IsShown();
    if (lost)
        wanted->SetFocus();
}

void CKxPropertySheet::OnClose(wxCloseEvent& event)
{
    if (CanCancel() || !event.CanVeto())
        EndDialog(IDCANCEL);
    else
        event.Veto();
}

void CKxPropertySheet::OnPageChangingEvent(wxBookCtrlEvent& event)
{
    if (m_changing || event.GetEventObject() != m_book)
        return;
    if (m_active >= 0 && !m_pages[m_active]->OnKillActive())
        event.Veto();
    else
        EnsurePageBuilt(event.GetSelection());
}

void CKxPropertySheet::OnPageChangedEvent(wxBookCtrlEvent& event)
{
    if (m_changing || event.GetEventObject() != m_book)
        return;
    m_active = event.GetSelection();
    if (CKxPropertyPage* page = GetActivePage())
        page->OnSetActive();
    FocusFirstField(GetActivePage());
}

void CKxPropertySheet::PaintHeader(wxDC& dc, const KxRc& header)
{
    CKxPropertyPage* page = GetActivePage();
    if (!m_background || !page || page->IsHeaderHidden())
        return;
    const int bw = m_background->GetWidth();
    const int bh = std::abs(m_background->GetHeight());
    if (m_mode == 1)
        m_background->Stretch(dc, header.left, header.top, header.Width(), header.Height());
    else if (bw > 0 && bh > 0)
        for (int y = header.top; y < header.bottom; y += bh)
            for (int x = header.left; x < header.right; x += bw)
                m_background->DrawAt(dc, x, y);
    const KxWizardHeaderLayout layout = KxLayoutWizardHeader(header);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(KxSysColor(COLOR_WINDOWTEXT));
    if (!page->GetHeaderTitle().empty())
    {
        wxFont bold = GetFont();
        bold.SetNumericWeight(700);
        dc.SetFont(bold);
        KxDrawText(dc, page->GetHeaderTitle(), KxRc(layout.title.x, layout.title.y, header.right, header.bottom),
                   DT_LEFT | DT_TOP | DT_NOPREFIX);
    }
    if (!page->GetHeaderSubtitle().empty())
    {
        dc.SetFont(GetFont());
        KxDrawText(dc, page->GetHeaderSubtitle(),
                   KxRc(layout.subtitle.x, layout.subtitle.y, header.right, header.bottom),
                   DT_LEFT | DT_TOP | DT_NOPREFIX);
    }
    if (m_icon.IsOk())
        dc.DrawBitmap(m_icon, layout.icon.x, layout.icon.y, true);
    if (m_picture)
        m_picture->Draw(dc, layout.icon.x, layout.icon.y);
}
