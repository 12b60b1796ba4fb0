#include "app/MainFrm.h"

#include "airfields/Airfields.h"
#include "app/AppIds.h"
#include "app/EndRequest.h"
#include "app/Programs.h"
#include "app/QuillavenApp.h"
#include "core/config/KxConfig.h"
#include "core/config/KxRecentFileList.h"
#include "core/config/KxUserStore.h"
#include "core/text/TextChoice.h"
#include "core/text/Translator.h"
#include "model/AppAccess.h"
#include "model/LogTotalsReader.h"
#include "model/QuillavenDoc.h"
#include "ui/KxEvents.h"
#include "ui/KxHelp.h"
#include "platform/Seams.h"
#include "ui/KxMessageBox.h"
#include "ui/KxOutlookCtrl.h"
#include "ui/KxResources.h"
#include "ui/KxToolBar.h"
#include "ui/KxToolkitWindows.h"
#include "ui/UiIds.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <algorithm>
#include <vector>

#include <gtk/gtk.h>

CQvDocumentLife& QvDocumentLife()
{
    static CQvDocumentLife life;
    return life;
}

namespace {
struct FolderDef
{
    int id;
    int text;
    int icon;
};
const FolderDef kFolders[] = {
    {ID_VIEW_LOG, 5034, 231},      {ID_VIEW_AIRCRAFT_LOG, 5132, 322}, {ID_VIEW_COST, 5012, 234},
    {ID_VIEW_AIRCRAFT, 5029, 230}, {ID_VIEW_TYPE, 5008, 232},         {ID_VIEW_AIRFIELD, 5009, 229},
    {ID_VIEW_PERSON, 5013, 241},   {ID_VIEW_NOTE, 5063, 270},
};

struct ButtonDef
{
    int command;
    int text; // plain text number, 0: fixed caption
    const char* caption;
    int picture;
};
const ButtonDef kButtons[] = {
    {ID_FILE_NEW, 4465, nullptr, 130},
    {ID_FILE_OPEN, 4464, nullptr, 133},
    {ID_PRINT, 4469, nullptr, 139},
    {ID_FILE_PRINT_PREVIEW, 4470, nullptr, 142},
    {ID_PDF_EXPORT, 0, "PDF-Export", 145},
    {ID_EXCEL, 0, "Excel", 148},
    {ID_OPENOFFICE, 0, "OpenOffice", 151},
    {ID_MACSCAN, 0, "MacScan", 154},
    {ID_OSKAR, 0, "Oskar", 157},
    {ID_GPX_IMPORT, 0, "GPX-Import", 160},
    {ID_GPS_TRACKING, 0, "GPS Tracking", 163},
    {ID_SETTINGS, 4480, nullptr, 166},
    {ID_HELP_CONTENTS, 4523, nullptr, 172},
};
} // namespace

CMainFrame::CMainFrame(CKxConfig* config, CQuillavenDoc* document, bool hFlag)
    : m_config(config),
      m_document(document),
      m_hFlag(hFlag),
      m_airfields(std::make_unique<CAirfields>())
{
}

namespace {
// The running program, whose end leaves freeing its memory to the system.
CQuillavenApp* EndingApp()
{
    auto* app = dynamic_cast<CQuillavenApp*>(wxApp::GetInstance());
    return app && app->EndsWithoutFreeing() ? app : nullptr;
}
} // namespace

CMainFrame::~CMainFrame()
{
    if (QvGetMainWindow() == this)
        QvSetMainWindow(nullptr);
    if (QvApp::GetAirfields() == m_airfields.get())
        QvApp::SetAirfields(nullptr);
    // Some 17,000 airfields freed one by one would only delay the end.
    CQuillavenApp* app = EndingApp();
    if (app)
        app->KeepUntilEnd(std::move(m_airfields));
    // The program's end writes the held keys with the whole configuration.
    if (m_holdsStoreWrites && !app)
        CKxUserStore::ReleaseWrites();
}

CAirfields& CMainFrame::GetAirfields() { return *m_airfields; }

bool CMainFrame::IsDatabaseOpen() const { return m_document && m_document->GetConnection()->IsOpen(); }

bool CMainFrame::LoadFrame()
{
    // The stored placement counts only when it lies on a connected display.
    wxPoint pos = wxDefaultPosition;
    wxSize size(1000, 700);
    const int x = m_config->GetInt("Settings", "x", -1), y = m_config->GetInt("Settings", "y", -1);
    const int cx = m_config->GetInt("Settings", "cx", -1), cy = m_config->GetInt("Settings", "cy", -1);
    if (x >= 0 && y >= 0 && cx > 0 && cy > 0)
    {
        const int display = wxDisplay::GetFromPoint(wxPoint(x, y));
        if (display != wxNOT_FOUND)
        {
            const wxRect screen = wxDisplay(static_cast<unsigned>(display)).GetGeometry();
            if (screen.Contains(wxRect(x, y, cx, cy)))
            {
                pos = m_storedPlace = wxPoint(x, y);
                size = wxSize(cx, cy);
            }
        }
    }
    SetName("BQXQuillavenClass");
    if (!wxFrame::Create(nullptr, wxID_ANY, CTranslator::GetText(6099), pos, size, wxDEFAULT_FRAME_STYLE,
                         "BQXQuillavenClass"))
        return false;
    // The window's class (WM_CLASS), set before the window is realised. GTK 3
    // marks the call as outdated, yet keeps it.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_window_set_wmclass(GTK_WINDOW(GetHandle()), "quillaven", "BQXQuillavenClass");
    G_GNUC_END_IGNORE_DEPRECATIONS
    {
        wxIcon icon;
        icon.CopyFromBitmap(KxLoadIcon(m_hFlag ? IDR_MAINFRAME_H : IDR_MAINFRAME, 48, 48));
        SetIcon(icon);
    }

    // OnCreate: reference airfields, views, bars.
    m_airfields->Load();
    QvApp::SetAirfields(m_airfields.get());
    QvSetMainWindow(this);
    m_emptyPane = new wxPanel(this, wxID_ANY);
    for (const FolderDef& f : kFolders)
    {
        auto it = QvRegistry().views.find(f.id);
        if (it == QvRegistry().views.end() || !it->second)
            continue;
        IQvView* view = it->second(this);
        if (view && view->GetWindow())
        {
            view->GetWindow()->Hide();
            m_views[f.id] = view;
        }
    }
    CreateBars();
    SetTitle(GetCaption());
    if (m_document)
        m_subscription =
            m_document->GetChanges().Subscribe({DbTable::Log, DbTable::AircraftLog, DbTable::Cost, DbTable::Settings},
                                               [this](const DbChange& change) { OnDocumentChange(change); });

    Bind(wxEVT_MENU, &CMainFrame::OnCommandEvent, this);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateUI, this);
    Bind(wxEVT_KX_NOTIFY, &CMainFrame::OnNotify, this);
    Bind(wxEVT_CHAR_HOOK, &CMainFrame::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    Bind(wxEVT_SIZE, &CMainFrame::OnSize, this);
    // A click on the frame's own surface, where no control stands (one given
    // to a list that a folder switch replaced before the click was handled),
    // leaves the keys with the active view. Taken here, not passed on: the
    // toolkit would move them to a child of the frame that does nothing with
    // the keys that follow.
    const auto keysStay = [this](wxMouseEvent&) { FocusActiveView(); };
    Bind(wxEVT_LEFT_DOWN, keysStay);
    Bind(wxEVT_RIGHT_DOWN, keysStay);
    Bind(wxEVT_MIDDLE_DOWN, keysStay);
    SwitchView();
    LayoutChildren();
    return true;
}

void CMainFrame::KeepStoredPlace()
{
    if (m_storedPlace == wxDefaultPosition || IsMaximized() || !GetHandle())
        return;
    int x = 0, y = 0;
    gtk_window_get_position(GTK_WINDOW(GetHandle()), &x, &y);
    if (wxPoint(x, y) != m_storedPlace)
        gtk_window_move(GTK_WINDOW(GetHandle()), m_storedPlace.x, m_storedPlace.y);
}

void CMainFrame::CreateBars()
{
    m_toolbar = new CKxToolBar();
    m_toolbar->Create(this, IDC_MAIN_TOOLBAR, true);
    const bool open = IsDatabaseOpen();
    for (const ButtonDef& b : kButtons)
    {
        const wxString caption = b.text ? CTranslator::GetPlainText(b.text) : wxString(b.caption);
        IKxToolBarButton* button = m_toolbar->AddButton(b.command, caption, -1);
        button->SetBitmaps(b.picture, b.picture + 1, b.picture + 2);
        if (b.command == ID_PRINT || b.command == ID_SETTINGS || b.command == ID_HELP_CONTENTS)
            button->SetDropDown(true);
        if (b.command != ID_FILE_NEW && b.command != ID_FILE_OPEN && b.command != ID_HELP_CONTENTS)
            button->SetVisible(open);
    }
    AddProgramButtons();
    UpdateToolbar();
    m_toolbar->Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
        CKxToolBar::CButton* button = m_toolbar->HitTest(e.GetPosition());
        // No tip while a button is held: the click opens a menu or dialog.
        const wxString tip = button && !button->IsSeparator() && !e.ButtonIsDown(wxMOUSE_BTN_ANY)
                                 ? ToolTipText(button->GetId())
                                 : wxString();
        if (tip.empty())
            m_toolbar->UnsetToolTip();
        else if (m_toolbar->GetToolTipText() != tip)
            m_toolbar->SetToolTip(tip);
        e.Skip();
    });

    m_navigation = new CKxOutlookCtrl();
    m_navigation->Create(this, IDC_MAIN_NAVIGATION, 180, true);
    FitNavigationWidth();
    Bind(wxEVT_KX_NOTIFY, &CMainFrame::OnNavigationEscape, this, IDC_MAIN_NAVIGATION);
    for (const FolderDef& f : kFolders)
    {
        const int icon = (f.id == ID_VIEW_AIRCRAFT && m_hFlag) ? IDR_MAINFRAME_H : f.icon;
        IKxOutlookItem* folder = m_navigation->AddFolder(CTranslator::GetText(f.text), icon, f.id);
        folder->Enable(open);
    }
    UpdateNavigationBar();
    if (IKxOutlookItem* selected = m_navigation->GetSelectedFolder())
        RebuildFolder(selected->GetId());
}

void CMainFrame::AddProgramButtons()
{
    IKxToolBarButton* separator = m_toolbar->AddSeparator();
    separator->SetVisible(false);
    bool any = false;
    for (int i = 1; i <= 4; ++i)
    {
        CProgram program;
        program.Load(*m_config, i);
        IKxToolBarButton* button = m_toolbar->AddButton(ID_PROGRAM_FIRST + i - 1, program.Name, -1);
        const bool set = !program.File.empty();
        button->SetVisible(set);
        if (set)
        {
            button->SetIcon(ProgramIcon(program.File));
            any = true;
        }
    }
    separator->SetVisible(any);
}

void CMainFrame::UpdateProgramButtons()
{
    bool any = false;
    for (int i = 1; i <= 4; ++i)
    {
        CProgram program;
        program.Load(*m_config, i);
        IKxToolBarButton* button = m_toolbar->FindButton(ID_PROGRAM_FIRST + i - 1);
        if (!button)
            continue;
        const bool set = !program.File.empty();
        button->SetVisible(set);
        if (set)
        {
            button->SetText(program.Name);
            button->SetIcon(ProgramIcon(program.File));
            any = true;
        }
    }
    if (IKxToolBarButton* separator = m_toolbar->FindButton(0))
        separator->SetVisible(any);
    m_toolbar->Refresh();
}

bool CMainFrame::HasRecentFiles() const
{
    const CRecentFileList* list = m_config->GetRecentFileList();
    if (!list)
        return false;
    for (int i = 0; i < list->GetSize(); ++i)
        if (!(*list)[i].empty())
            return true;
    return false;
}

bool CMainFrame::IsFirstStartLook() const { return !IsDatabaseOpen() && !HasRecentFiles(); }

void CMainFrame::UpdateToolbar()
{
    if (!m_toolbar)
        return;
    bool changed = false;
    const bool open = IsDatabaseOpen();
    const bool first = IsFirstStartLook();
    auto setVisible = [&](int id, bool visible) {
        IKxToolBarButton* b = m_toolbar->FindButton(id);
        if (b && b->IsVisible() != visible)
        {
            b->SetVisible(visible);
            changed = true;
        }
    };
    setVisible(ID_FILE_NEW, first);
    if (IKxToolBarButton* b = m_toolbar->FindButton(ID_FILE_OPEN))
    {
        const wxString caption = CTranslator::GetPlainText(first ? 4466 : 4464);
        if (b->IsDropDown() == first || b->GetText() != caption)
        {
            b->SetText(caption);
            b->SetDropDown(!first);
            changed = true;
        }
    }
    for (int id : {ID_PRINT, ID_FILE_PRINT_PREVIEW, ID_PDF_EXPORT, ID_SETTINGS})
        setVisible(id, open);
    // A kind of spreadsheet shows when the desktop has a program for its files.
    setVisible(ID_EXCEL, open && HasDefaultProgramFor("xlsx"));
    setVisible(ID_OPENOFFICE, open && HasDefaultProgramFor("ods"));
    setVisible(ID_MACSCAN, open && m_document->IsFlightTimerActive());
    setVisible(ID_OSKAR, open && m_document->IsOskarActive());
    setVisible(ID_GPX_IMPORT, open && m_document->IsGpsLoggerActive());
    setVisible(ID_GPS_TRACKING, open && m_document->IsGpsTrackingSystemActive());
    if (changed)
    {
        m_toolbar->Refresh();
        LayoutChildren();
    }
}

void CMainFrame::UpdateNavigationBar()
{
    if (!m_navigation)
        return;
    bool changed = false;
    const bool open = IsDatabaseOpen();
    for (const FolderDef& f : kFolders)
    {
        IKxOutlookItem* folder = m_navigation->FindFolder(f.id);
        if (!folder)
            continue;
        if (folder->IsEnabled() != open)
        {
            folder->Enable(open);
            changed = true;
        }
        bool visible = folder->IsVisible();
        if (f.id == ID_VIEW_AIRCRAFT_LOG)
            visible = m_document->IsAircraftLogActive();
        else if (f.id == ID_VIEW_COST)
            visible = m_document->IsCostActive();
        if (folder->IsVisible() != visible)
        {
            folder->SetVisible(visible);
            changed = true;
        }
    }
    if (changed)
        m_navigation->Refresh();
}

IQvView* CMainFrame::GetView(int folderId)
{
    auto it = m_views.find(folderId);
    return it == m_views.end() ? nullptr : it->second;
}

IQvView* CMainFrame::GetActiveView() const
{
    auto it = m_views.find(m_activeFolder);
    return it == m_views.end() ? nullptr : it->second;
}

void CMainFrame::EnableActiveView()
{
    if (IQvView* view = GetActiveView())
        view->GetWindow()->Enable(IsDatabaseOpen());
}

void CMainFrame::RefreshAllViews()
{
    for (auto& [id, view] : m_views)
    {
        view->MarkOutdated();
        if (id == m_activeFolder)
            view->OnUpdate();
    }
}

void CMainFrame::SwitchView()
{
    IKxOutlookItem* folder = m_navigation ? m_navigation->GetSelectedFolder() : nullptr;
    if (!folder)
        return;
    const int id = folder->GetId();
    if (id == m_activeFolder)
        return;
    // The keyboard stays with the views: a focus inside the view that is
    // hidden would otherwise be lost, and with it every key of the window.
    wxWindow* focus = wxWindow::FindFocus();
    bool focusInView = !focus || !focus->IsShownOnScreen();
    if (IQvView* old = GetActiveView())
    {
        for (wxWindow* w = focus; w && !focusInView; w = w->GetParent())
            focusInView = w == old->GetWindow();
        old->GetWindow()->Hide();
    }
    m_activeFolder = id;
    if (IQvView* view = GetActiveView())
    {
        m_emptyPane->Hide();
        // Being shown is the view's activation: it re-reads when it is
        // outdated (or its list no longer matches its rows), not on every
        // switch.
        view->GetWindow()->Show();
    }
    else
        m_emptyPane->Show();
    LayoutChildren();
    EnableActiveView();
    if (focusInView)
    {
        if (IQvView* view = GetActiveView(); view && view->GetWindow()->IsEnabled())
            view->GetWindow()->SetFocus();
        else
            SetFocus();
    }
}

bool CMainFrame::SelectFolder(int folderId)
{
    if (!m_navigation)
        return false;
    IKxOutlookItem* folder = m_navigation->FindFolder(folderId);
    if (!folder || !folder->IsVisible())
        return false;
    if (m_navigation->GetSelectedFolder() != folder)
        m_navigation->SelectFolder(folderId);
    SwitchView();
    return m_navigation->GetSelectedFolder() == folder;
}

void CMainFrame::SelectFirstFolder()
{
    if (!m_navigation || !m_navigation->GetSelectedFolder())
        return;
    if (m_navigation->GetSelectedFolder()->GetId() == ID_VIEW_LOG)
    {
        RebuildFolder(ID_VIEW_LOG);
        m_navigation->Refresh();
    }
    else
        m_navigation->SelectFolder(ID_VIEW_LOG);
    SwitchView();
}

void CMainFrame::LayoutChildren()
{
    if (!m_toolbar || !m_navigation)
        return;
    const wxSize client = GetClientSize();
    const int barHeight = m_toolbar->CalcFixedLayout(true, true).y;
    m_toolbar->SetSize(0, 0, client.x, barHeight);
    const int navWidth = m_navigation->GetBarWidth();
    m_navigation->SetSize(0, barHeight, navWidth, std::max(0, client.y - barHeight));
    const wxRect pane(navWidth, barHeight, std::max(0, client.x - navWidth), std::max(0, client.y - barHeight));
    if (IQvView* view = GetActiveView())
        view->GetWindow()->SetSize(pane);
    else if (m_emptyPane)
        m_emptyPane->SetSize(pane);
}

void CMainFrame::OnSize(wxSizeEvent& event)
{
    LayoutChildren();
    event.Skip();
}

wxString CMainFrame::ToolTipText(int command)
{
    if (command <= 0)
        return wxString();
    const wxString text = CTranslator::GetText(static_cast<unsigned>(command));
    const int lineFeed = text.Find('\n');
    return lineFeed == wxNOT_FOUND ? wxString() : text.Mid(static_cast<size_t>(lineFeed) + 1);
}

wxString CMainFrame::GetCaption() const
{
    wxString caption = CTranslator::GetText(6099) + " - ";
    if (IsDatabaseOpen())
        caption += wxFileName(m_document->GetDatabasePath()).GetName();
    else
        caption += QvTextGermanUnlessEnglish(IDS_APP_NO_DATABASE);
    return caption;
}

bool CMainFrame::OpenDatabase(const wxString& path, std::function<void()>* closeSplash)
{
    if (!QvDocumentLife().openDatabase)
        return false;
    bool opened = false;
    {
        wxBusyCursor wait;
        opened = QvDocumentLife().openDatabase(path);
        if (opened && m_config->GetRecentFileList())
        {
            m_config->GetRecentFileList()->Add(m_document->GetDatabasePath());
            m_config->Save();
        }
        SetTitle(GetCaption());
        if (IQvView* notes = GetView(ID_VIEW_NOTE))
            notes->SelectTab(0);
        RefreshAllViews();
        SelectFirstFolder();
        UpdateToolbar();
        UpdateNavigationBar();
        EnableActiveView();
        // Closing the logbook disabled the list and so took the keys from
        // the window; the list of the logbook now open takes them back (also
        // when a message over the window holds them for now: they come back
        // to the list when it closes).
        FocusActiveView();
    }
    if (opened && !m_closeAskedDuringStart && m_document->GetEventData()->HasDueReminder())
    {
        // The caller's function stays as it is: closing a closed splash does nothing.
        if (closeSplash && *closeSplash)
            (*closeSplash)();
        // The picture's rest of time may have brought a close of the window.
        if (!m_closeAskedDuringStart &&
            KxMessageBox(CTranslator::GetText(5660), MB_YESNO | MB_ICONINFORMATION, 0, CTranslator::GetText(6342)) ==
            IDYES)
            SelectFolder(ID_VIEW_NOTE);
    }
    return opened;
}

void CMainFrame::RunModalFrame(wxFrame* frame)
{
    if (!frame)
        return;
    wxBusyCursor* wait = new wxBusyCursor();
    // Disabling the main window takes the keys from its control; that
    // control gets them back when the frame has closed.
    wxWindow* focus = wxWindow::FindFocus();
    wxWeakRef<wxWindow> focused(focus && wxGetTopLevelParent(focus) == this ? focus : nullptr);
    // The main window's place and size. Without a window manager nobody
    // maximises a window (the toolkit only notes it as maximised) nor hands
    // it the keys: the frame takes the main window's rectangle as it is and
    // asks for the keys itself once it is on the screen.
    const bool managed = KxManagerMaximises(GetHandle());
    frame->SetSize(GetRect());
    if (managed && IsMaximized())
        frame->Maximize();
    // Escape closes the frame as its Close button does, and so does Alt+F4,
    // which a window manager takes before the frame sees it.
    frame->Bind(wxEVT_CHAR_HOOK, [frame](wxKeyEvent& e) {
        const bool escape = e.GetKeyCode() == WXK_ESCAPE && e.GetModifiers() == wxMOD_NONE;
        const bool altF4 = e.GetKeyCode() == WXK_F4 && e.GetModifiers() == wxMOD_ALT;
        if (escape || altF4)
            frame->Close();
        else
            e.Skip();
    });
    bool open = true;
    wxFrame* const outer = m_modalFrame;
    m_modalFrame = frame;
    frame->Bind(wxEVT_DESTROY, [&open, frame](wxWindowDestroyEvent& e) {
        if (e.GetEventObject() == frame)
            open = false;
        e.Skip();
    });
    frame->Show();
    delete wait;
    Disable();
    if (!managed && KxWaitForWorker([&] { return !open || KxToolkitWindowOnScreen(frame->GetHandle()); }, 5000) &&
        open)
        KxFocusToolkitWindow(frame->GetHandle());
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    while (open && loop)
    {
        loop->Dispatch();
        while (loop->Pending() && open)
            loop->Dispatch();
        // The frame's toolbar posts its commands: this loop runs inside a
        // handler of the main loop, whose idle processing of posted events
        // does not run again until the handler returns.
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        if (wxTheApp->IsMainLoopRunning() && !wxTheApp->GetTopWindow())
            break;
    }
    m_modalFrame = outer;
    Enable();
    Raise();
    // Without a control that had them (a button of the command bar took the
    // click), the active view's list takes the keys, as after a folder switch.
    // Given once the loop has run: the window manager activates the main
    // window after the frame is gone, and the toolkit sets its focus then.
    // The command bar takes the keys with the click that opened the frame:
    // they go back only to the navigation bar or the active view.
    CallAfter([this, focused, managed] {
        // Without a window manager the server gave the frame's keys to none
        // of the program's windows.
        if (!managed)
            KxFocusToolkitWindow(GetHandle());
        bool keys = false;
        IQvView* view = GetActiveView();
        for (wxWindow* w = focused; w && !keys && w != this; w = w->GetParent())
            keys = w == m_navigation || (view && w == view->GetWindow());
        if (keys && focused->IsShownOnScreen() && focused->IsEnabled())
            focused->SetFocus();
        else
            FocusActiveView();
    });
}

void CMainFrame::FocusActiveView()
{
    if (IQvView* view = GetActiveView(); view && view->GetWindow()->IsEnabled())
        view->GetWindow()->SetFocus();
    else if (m_navigation)
        m_navigation->SetFocus();
}

void CMainFrame::MoveToPane(int direction)
{
    const auto takesKeys = [](wxWindow* w) {
        return w && w->IsShownOnScreen() && w->IsEnabled() && (w->AcceptsFocus() || w->AcceptsFocusRecursively());
    };
    std::vector<wxWindow*> panes;
    if (IQvView* view = GetActiveView(); view && view->GetWindow()->IsShown() && view->GetWindow()->IsEnabled())
        for (wxWindow* part : view->GetWindow()->GetChildren())
            if (takesKeys(part))
                panes.push_back(part);
    for (wxWindow* bar : {static_cast<wxWindow*>(m_toolbar), static_cast<wxWindow*>(m_navigation)})
        if (takesKeys(bar))
            panes.push_back(bar);
    if (panes.empty())
        return;
    // The pane that holds the keys now; from none, F6 goes to the first and
    // Shift+F6 to the last.
    const int count = static_cast<int>(panes.size());
    int current = -1;
    for (wxWindow* w = KxFocusIn(this); w && current < 0 && w != this; w = w->GetParent())
        for (int i = 0; i < count; ++i)
            if (panes[static_cast<size_t>(i)] == w)
                current = i;
    const int next = current < 0 ? (direction > 0 ? 0 : count - 1) : (current + direction + count) % count;
    panes[static_cast<size_t>(next)]->SetFocus();
}

void CMainFrame::ShowHelp(const wxString& file, const wxString& anchor) { KxShowHelp(file, anchor); }

void CMainFrame::BringToFront()
{
    if (IsIconized())
        Iconize(false);
    // With a modal window open (a question, a dialog, the preview run
    // modally) that window is raised and given the keys, and the main
    // window is stacked right under it. A window manager asked to raise or
    // activate the main window (xfwm4 takes a raise as an activation) would
    // give it the keys, if only for a moment.
    GtkWidget* modal = KxInnermostModalToolkitWindow();
    if (!modal && m_modalFrame && m_modalFrame->IsShown())
        modal = m_modalFrame->GetHandle();
    if (modal)
    {
        KxPresentToolkitWindow(modal);
        KxStackToolkitWindowBelow(GetHandle(), modal);
        return;
    }
    // The last active pop-up (an open dialog) comes up with its owner.
    wxWindow* top = this;
    for (wxWindow* child : GetChildren())
        if (child->IsTopLevel() && child->IsShown())
            top = child;
    top->Raise();
    Raise();
    if (top != this)
        top->Raise();
}

bool CMainFrame::CloseSequence()
{
    if (IQvView* view = GetActiveView(); view && view->IsPrinting())
    {
        KxMessageBox(QvTextGermanUnlessEnglish(IDS_APP_CANNOT_CLOSE_WHILE_PRINTING), MB_OK | MB_ICONINFORMATION, 0,
                     CTranslator::GetText(6099));
        return false;
    }
    CloseLogbook(false, EndingApp() != nullptr);
    m_config->SetBool("Settings", "Maximized", IsMaximized());
    if (!IsMaximized() && !IsIconized())
    {
        const wxRect r = GetRect();
        const int display = wxDisplay::GetFromPoint(r.GetTopLeft());
        if (r.x >= 0 && r.y >= 0 && display != wxNOT_FOUND &&
            wxDisplay(static_cast<unsigned>(display)).GetGeometry().Contains(r))
        {
            m_config->SetInt("Settings", "x", r.x);
            m_config->SetInt("Settings", "y", r.y);
            m_config->SetInt("Settings", "cx", r.width);
            m_config->SetInt("Settings", "cy", r.height);
        }
    }
    return true;
}

void CMainFrame::CloseLogbook(bool saveConfig, bool programEnds)
{
    if (!IsDatabaseOpen())
        return;
    // The module switches of the closed logbook stay for the closed state.
    m_config->SetBool("Dialogs\\Settings", "IsCostActive", m_document->IsCostActive());
    m_config->SetBool("Dialogs\\Settings", "IsFlightTimerActive", m_document->IsFlightTimerActive());
    m_config->SetBool("Dialogs\\Settings", "IsGpsLoggerActive", m_document->IsGpsLoggerActive());
    m_config->SetBool("Dialogs\\Settings", "IsAircraftLogActive", m_document->IsAircraftLogActive());
    m_config->SetBool("Dialogs\\Settings", "IsGpsTrackingSystemActive", m_document->IsGpsTrackingSystemActive());
    const wxString path = m_document->GetDatabasePath();
    if (QvDocumentLife().closeDatabase)
        QvDocumentLife().closeDatabase(saveConfig, programEnds);
    else
    {
        QvLogTotalsReader::Stop();
        m_document->GetConnection()->Close();
    }
    if (QvDocumentLife().checkAutomaticBackup)
        QvDocumentLife().checkAutomaticBackup(path);
}

void CMainFrame::SetStartRunning(bool running)
{
    m_startRunning = running;
    if (!running && m_closeAskedDuringStart)
        CallAfter([this] { Close(); });
}

bool CMainFrame::StartAskedToEnd() const
{
    return CEndRequest::Requested() || m_closeAskedDuringStart;
}

void CMainFrame::OnClose(wxCloseEvent& event)
{
    if (m_startRunning && event.CanVeto())
    {
        m_closeAskedDuringStart = true;
        event.Veto();
        return;
    }
    // The close sets a dozen keys of the configuration one after another:
    // the file is written once, with the rest of the configuration at the
    // program's end (or when the window goes or stays open).
    if (!m_holdsStoreWrites)
        CKxUserStore::HoldWrites();
    m_holdsStoreWrites = true;
    if (!CloseSequence() && event.CanVeto())
    {
        m_holdsStoreWrites = false;
        CKxUserStore::ReleaseWrites();
        event.Veto();
        return;
    }
    // The settings are written while the window still stands: a save that
    // fails (the settings folder became read-only) is told over it, never
    // in a box left alone after the window has gone.
    m_config->Save();
    Destroy();
}
