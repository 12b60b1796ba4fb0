// The main window's commands: update rules, keys, drop-down menus and the
// sequences behind them.
#include "app/AppIds.h"
#include "app/DlgAbout.h"
#include "app/MainFrm.h"
#include "app/Programs.h"
#include "app/ShellServices.h"
#include "app/Update.h"
#include "exchange/ListExport.h"
#include "views/QuillavenView.h"
#include "core/config/KxConfig.h"
#include "core/config/KxRecentFileList.h"
#include "core/text/TextChoice.h"
#include "core/text/Translator.h"
#include "model/AppAccess.h"
#include "model/QuillavenDoc.h"
#include "ui/KxDialog.h"
#include "ui/KxEvents.h"
#include "ui/KxHelp.h"
#include "platform/Seams.h"
#include "ui/KxMessageBox.h"
#include "ui/KxOutlookCtrl.h"
#include "ui/KxToolBar.h"
#include "ui/KxToolkitWindows.h"
#include "ui/UiIds.h"

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/menu.h>
#include <wx/weakref.h>

namespace {
struct Accelerator
{
    int key;
    bool ctrl, shift, alt;
    int command;
};
// Accelerator table 128 without the clipboard and undo keys, which belong
// to the text controls.
const Accelerator kAccelerators[] = {
    {'B', true, false, false, ID_VIEW_AIRCRAFT_LOG}, {'D', true, false, false, ID_FILE_PRINT},
    {'F', true, false, false, ID_VIEW_LOG},          {'K', true, false, false, ID_VIEW_COST},
    {'L', true, false, false, ID_VIEW_AIRCRAFT},     {'M', true, false, false, ID_VIEW_TYPE},
    {'N', true, false, false, ID_ENTRY_NEW_MAIN},    {'O', true, false, false, ID_FILE_OPEN},
    {'P', true, false, false, ID_VIEW_PERSON},       {'R', true, false, false, ID_FILE_RESTORE},
    {'T', true, false, false, ID_VIEW_NOTE},         {'U', true, false, false, ID_VIEW_AIRFIELD},
    {WXK_F6, false, false, false, ID_NEXT_PANE},     {WXK_F6, false, true, false, ID_PREV_PANE},
};

bool IsFolderCommand(int id) { return id >= ID_VIEW_LOG && id <= ID_VIEW_NOTE; }
bool IsProgramCommand(int id) { return id >= ID_PROGRAM_FIRST && id <= ID_PROGRAM_LAST; }
bool IsViewCommand(int id)
{
    return id == ID_ENTRY_NEW_COMMENT || id == ID_ENTRY_NEW_MAIN || id == ID_ENTRY_NEW_CREDIT ||
           id == ID_ENTRY_NEW_EVENT || id == ID_ENTRY_NEW_SUM || id == ID_ENTRY_EDIT || id == ID_ENTRY_DELETE;
}
bool English() { return CTranslator::GetLanguage() == CTranslator::English; }
} // namespace

int CMainFrame::AcceleratorCommand(int keyCode, bool ctrl, bool shift, bool alt)
{
    if (keyCode >= 'a' && keyCode <= 'z')
        keyCode -= 'a' - 'A';
    for (const Accelerator& a : kAccelerators)
        if (a.key == keyCode && a.ctrl == ctrl && a.shift == shift && a.alt == alt)
            return a.command;
    return 0;
}

wxString CMainFrame::ShortcutText(int command)
{
    for (const Accelerator& a : kAccelerators)
    {
        if (a.command != command || a.key == WXK_F6)
            continue;
        wxString text;
        if (a.ctrl)
            text += QvTextGermanUnlessEnglish(IDS_APP_KEY_CTRL);
        if (a.shift)
            text += QvTextGermanUnlessEnglish(IDS_APP_KEY_SHIFT);
        text += wxString(static_cast<wxChar>(a.key));
        return text;
    }
    return wxString();
}

bool CMainFrame::HasEntries() const
{
    IQvView* view = GetActiveView();
    return view && IsDatabaseOpen() && view->GetEntryCount() >= 1;
}

bool CMainFrame::IsBackupAvailable() const
{
    CString backup, database;
    return CQuillavenDoc::ReadBackupRecord(backup, database) && wxFileExists(backup);
}

CQvCommandRule CMainFrame::GetCommandRule(int id, int folderId)
{
    CQvCommandRule rule;
    // The view answers for its own commands first.
    IQvView* asked = folderId ? GetView(folderId) : GetActiveView();
    if (IQvView* view = m_makingLogbook ? nullptr : asked)
    {
        CQvCommandState state;
        if (view->UpdateCommand(id, state))
        {
            rule.enabled = state.enabled;
            rule.checked = state.checked;
            rule.text = state.text;
            return rule;
        }
    }
    const bool open = IsDatabaseOpen() && !m_makingLogbook;
    const CQvRegistry& reg = QvRegistry();
    const CQvDocumentLife& life = QvDocumentLife();
    auto* settings = m_document->GetSettings();
    switch (id)
    {
    case ID_FILE_NEW: rule.enabled = static_cast<bool>(reg.settingsSheet); break;
    case ID_FILE_OPEN: rule.enabled = static_cast<bool>(life.openDatabase); break;
    case ID_FILE_CLOSE: rule.enabled = open; break;
    case ID_FILE_RESTORE: rule.enabled = open && IsBackupAvailable() && life.openDatabase; break;
    case ID_XML_IMPORT: rule.enabled = open && reg.importWizard; break;
    case ID_XML_EXPORT: rule.enabled = open && life.exportLogbook; break;
    case ID_PRINT:
    case ID_FILE_PRINT_PREVIEW:
    case ID_PDF_EXPORT: rule.enabled = HasEntries(); break;
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_SETUP: break; // also without a logbook: see Print and RunFrameCommand
    case ID_LAST_PAGE_ONLY:
        rule.checked = m_config->GetBool("Views\\Log", "IsLastPage", false);
        rule.text = CTranslator::GetText(4521);
        break;
    case ID_MACSCAN: rule.enabled = open && settings->IsFlightTimerActive() && reg.flightTimerWizard; break;
    case ID_OSKAR: rule.enabled = open && settings->IsOskarActive() && reg.flightTimerWizard; break;
    case ID_GPX_IMPORT: rule.enabled = open && settings->IsGpsLoggerActive() && reg.gpsLoggerWizard; break;
    case ID_GPS_TRACKING:
        rule.enabled = open && settings->IsModuleActive(CQuillavenDoc::ModuleGpsTracking) && reg.importWizard;
        break;
    case ID_SETTINGS: rule.enabled = open && reg.settingsSheet; break;
    case ID_EXCEL:
    case ID_OPENOFFICE:
        // A list with entries can be written to a spreadsheet file, as it can be printed.
        rule.enabled = HasEntries();
        break;
    case ID_LANGUAGE_ENGLISH: rule.checked = English(); break;
    case ID_LANGUAGE_GERMAN: rule.checked = !English(); break;
    case ID_PROGRAMS:
    case ID_HELP_CONTENTS:
    case ID_FIRST_STEPS:
    case ID_CHECK_UPDATE:
    case ID_APP_ABOUT:
    case ID_APP_EXIT:
    case ID_NEXT_PANE:
    case ID_PREV_PANE: break;
    default:
        if (id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST)
        {
            const CRecentFileList* list = m_config->GetRecentFileList();
            const int index = id - ID_FILE_MRU_FIRST;
            rule.enabled = life.openDatabase && list && index < list->GetSize() && !(*list)[index].empty();
        }
        else if (IsFolderCommand(id))
        {
            IKxOutlookItem* folder = m_navigation ? m_navigation->FindFolder(id) : nullptr;
            rule.enabled = open && folder && folder->IsVisible();
            rule.radio = m_activeFolder == id;
        }
        else if (IsProgramCommand(id))
        {
            CProgram program;
            program.Load(*m_config, id - ID_PROGRAM_FIRST + 1);
            rule.enabled = !program.File.empty() && wxFileExists(ExpandProgramPath(program.File));
        }
        else if (id == ID_FILTER_WORKING || (id >= ID_FILTER_SAVED_FIRST && id <= ID_FILTER_SAVED_LAST) ||
                 (id >= ID_YEAR_FIRST && id <= ID_YEAR_LAST))
            return GetNavigationRule(id);
        else
            rule.enabled = false; // nobody handles it (a view's command without a view)
        break;
    }
    return rule;
}

bool CMainFrame::ExecuteCommand(int id)
{
    if (!GetCommandRule(id).enabled)
        return false;
    // F6 and Shift+F6 move the keys on purpose; every other command that
    // opened a window (or a drop-down menu) gives them back when it is done.
    if (id == ID_NEXT_PANE || id == ID_PREV_PANE)
        return RunCommand(id);
    const wxWeakRef<wxWindow> before(KxFocusIn(this));
    const bool done = RunCommand(id);
    if (done)
        GiveKeysBack(before);
    return done;
}

bool CMainFrame::RunCommand(int id)
{
    if (id == ID_EXCEL || id == ID_OPENOFFICE)
        return RunFrameCommand(id);
    if (IQvView* view = GetActiveView())
    {
        CQvCommandState state;
        if (view->UpdateCommand(id, state))
            return view->RunCommand(id);
    }
    if (IsViewCommand(id))
        return false;
    return RunFrameCommand(id);
}

bool CMainFrame::HoldsKeys(wxWindow* window) const
{
    if (!window || !window->IsShownOnScreen() || !window->IsEnabled())
        return false;
    IQvView* view = GetActiveView();
    for (wxWindow* w = window; w && w != this; w = w->GetParent())
        if (w == m_navigation || (view && w == view->GetWindow()))
            return true;
    return false;
}

void CMainFrame::GiveKeysBack(wxWindow* before)
{
    // Not while the window goes or while a frame run over it keeps them.
    if (IsBeingDeleted() || !IsShown() || !IsEnabled() || m_modalFrame)
        return;
    // The keys the window will have when it is active again: where the list
    // or the navigation bar holds them, they stay; on the command bar (whose
    // button or menu ran the command) or with no control, they go back to
    // where they were before, or else to the active list.
    if (HoldsKeys(KxFocusIn(this)))
        return;
    if (HoldsKeys(before))
        before->SetFocus();
    else
        FocusActiveView();
    // Where no window manager hands the keys on, the server gave those of
    // the window that closed to none of the program's: the main window asks
    // for them itself, unless a window the command left open has them.
    // Asked once the closed windows are gone.
    CallAfter([this] {
        for (wxWindow* top : wxTopLevelWindows)
            if (top != this && top->IsShown() && !top->IsBeingDeleted() &&
                !wxTheApp->IsScheduledForDestruction(top))
                return;
        if (!IsBeingDeleted() && IsShown() && IsEnabled() && !m_modalFrame)
            KxPresentToolkitWindow(GetHandle());
    });
}

bool CMainFrame::RunFrameCommand(int id)
{
    switch (id)
    {
    case ID_FILE_NEW: OnFileNew(); return true;
    case ID_FILE_OPEN: OnFileOpen(); return true;
    case ID_FILE_CLOSE: OnFileClose(); return true;
    case ID_FILE_RESTORE: OnFileRestore(); return true;
    case ID_PRINT:
    case ID_FILE_PRINT: Print(0); return true;
    case ID_FILE_PRINT_PREVIEW: Print(1); return true;
    case ID_PDF_EXPORT: Print(2); return true;
    case ID_EXCEL:
    case ID_OPENOFFICE:
        if (auto* view = dynamic_cast<CQuillavenView*>(GetActiveView()))
            ExportListToSpreadsheet(this, *view, id == ID_EXCEL ? SPREADSHEET_XLSX : SPREADSHEET_ODS,
                                    GetDatabaseFolder());
        return true;
    case ID_LAST_PAGE_ONLY:
        m_config->SetBool("Views\\Log", "IsLastPage", !m_config->GetBool("Views\\Log", "IsLastPage", false));
        return true;
    case ID_FILE_PRINT_SETUP:
    {
        // Also without a logbook: the program's printer and paper are set,
        // and the list shown (when there is one) keeps its own orientation.
        IQvView* view = GetActiveView();
        const int orientation = RunPrintSetup(this, view ? view->GetOrientation() : 1);
        if (orientation > 0 && view)
            view->SetOrientation(orientation);
        return true;
    }
    case ID_MACSCAN:
    case ID_OSKAR:
    case ID_GPX_IMPORT:
        if (id == ID_GPX_IMPORT)
            QvRegistry().gpsLoggerWizard(this);
        else
            QvRegistry().flightTimerWizard(this, id == ID_OSKAR ? 1 : 0);
        return true;
    case ID_GPS_TRACKING: QvRegistry().importWizard(this, 1); return true;
    case ID_XML_IMPORT: QvRegistry().importWizard(this, 0); return true;
    case ID_XML_EXPORT: OnXmlExport(); return true;
    case ID_PROGRAMS: OnPrograms(); return true;
    case ID_SETTINGS: OnSettings(); return true;
    case ID_HELP_CONTENTS: KxShowHelp(wxString(), wxString()); return true;
    case ID_FIRST_STEPS: KxShowHelp("FirstSteps.htm", wxString()); return true;
    case ID_CHECK_UPDATE: CKxUpdate::Run(this, *m_config, false); return true;
    case ID_APP_ABOUT:
    {
        CDlgAbout about(this);
        about.ShowModal();
        return true;
    }
    case ID_APP_EXIT: Close(); return true;
    case ID_LANGUAGE_ENGLISH:
    case ID_LANGUAGE_GERMAN: OnLanguage(id); return true;
    case ID_NEXT_PANE:
    case ID_PREV_PANE: MoveToPane(id == ID_NEXT_PANE ? 1 : -1); return true;
    default:
        if (id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST)
        {
            OnOpenRecentFile(id);
            return true;
        }
        if (IsFolderCommand(id))
            return SelectFolder(id);
        if (IsProgramCommand(id))
        {
            OnRunProgram(id);
            return true;
        }
        if (id == ID_FILTER_WORKING)
        {
            OnFilter();
            return true;
        }
        if (id >= ID_FILTER_SAVED_FIRST && id <= ID_FILTER_SAVED_LAST)
        {
            OnSavedFilter(id);
            return true;
        }
        if (id >= ID_YEAR_FIRST && id <= ID_YEAR_LAST)
        {
            OnYear(id);
            return true;
        }
        return false;
    }
}

void CMainFrame::OnCommandEvent(wxCommandEvent& event)
{
    int id = event.GetId();
    if (id >= kPopupMenuBase && id < kPopupMenuBase + static_cast<int>(m_popupCommands.size()))
        id = m_popupCommands[static_cast<size_t>(id - kPopupMenuBase)];
    if (id < kFirstCommandId || !ExecuteCommand(id))
        event.Skip();
}

void CMainFrame::OnUpdateUI(wxUpdateUIEvent& event)
{
    // Only commands: the windows' own update passes (the frame, its bars
    // and views ask with their window ids) are not ours to answer.
    if (event.GetId() < kFirstCommandId)
    {
        event.Skip();
        return;
    }
    // The navigation bar asks for the items of the folder it shows, which it
    // draws before that folder's view is shown (the logbook's folder while
    // File > New logbook closes the logbook from the cost list): the
    // folder's own view answers them, not the view still shown.
    IKxOutlookItem* folder = event.GetEventObject() == m_navigation ? m_navigation->GetSelectedFolder() : nullptr;
    const CQvCommandRule rule = GetCommandRule(event.GetId(), folder ? folder->GetId() : 0);
    event.Enable(rule.enabled);
    const int id = event.GetId();
    if (rule.checked || rule.radio)
        event.Check(true);
    else if (id == ID_FILTER_WORKING || (id >= ID_FILTER_SAVED_FIRST && id <= ID_FILTER_SAVED_LAST) ||
             (id >= ID_YEAR_FIRST && id <= ID_YEAR_LAST))
        event.Check(false); // a filter or year switched off loses its mark
    if (!rule.text.empty())
        event.SetText(rule.text);
}

void CMainFrame::OnCharHook(wxKeyEvent& event)
{
    const int command = AcceleratorCommand(event.GetKeyCode(), event.ControlDown(), event.ShiftDown(), event.AltDown());
    if (command == 0 || !IsActive())
    {
        event.Skip();
        return;
    }
    ExecuteCommand(command);
}

void CMainFrame::OnNotify(CKxNotifyEvent& event)
{
    if (event.GetId() == IDC_MAIN_TOOLBAR && event.GetCode() == TBN_DROPDOWN)
    {
        ShowDropDown(event.GetIndex());
        return;
    }
    if (event.GetId() == IDC_MAIN_TOOLBAR && event.GetCode() == KXTBN_ESCAPE)
    {
        // Escape in the command bar: the keys go back to the active list,
        // or to the navigation bar while no list takes them.
        FocusActiveView();
        event.SetResult(1);
        return;
    }
    if (event.GetId() != IDC_MAIN_NAVIGATION)
    {
        event.Skip();
        return;
    }
    auto* item = static_cast<IKxOutlookItem*>(event.GetItem());
    switch (event.GetCode())
    {
    case KXON_FOLDER_CHANGING:
        if (item && item->GetId() == ID_VIEW_AIRCRAFT_LOG && IsDatabaseOpen() && !HasAircraftWithLog())
        {
            KxMessageBox(QvTextGermanUnlessEnglish(IDS_APP_SPECIFY_AIRCRAFT_WITH_LOG), MB_OK | MB_ICONINFORMATION, 0,
                         CTranslator::GetText(5132));
            event.SetResult(-1);
            return;
        }
        if (item)
            RebuildFolder(item->GetId());
        event.SetResult(0);
        break;
    case KXON_FOLDER_CHANGED: SwitchView(); break;
    case KXON_ITEM_HOT: OnNavigationHover(item); break;
    case KXON_MENUBUTTON_CLICK: OnNavigationMenuButton(item); break;
    default: event.Skip(); break;
    }
}

std::vector<CMainFrame::MenuItem> CMainFrame::BuildDropDownMenu(int buttonId)
{
    std::vector<MenuItem> items;
    auto add = [&](int text, int command) {
        MenuItem item;
        item.text = CTranslator::GetText(text).BeforeFirst('\t');
        const wxString shortcut = ShortcutText(command);
        if (!shortcut.empty())
            item.text += "\t" + shortcut;
        item.command = command;
        const CQvCommandRule rule = GetCommandRule(command);
        item.grayed = !rule.enabled;
        item.checked = rule.checked;
        items.push_back(item);
    };
    auto separator = [&]() { items.push_back(MenuItem()); };
    switch (buttonId)
    {
    case ID_FILE_OPEN:
    {
        add(4465, ID_FILE_NEW);
        add(4466, ID_FILE_OPEN);
        if (IsDatabaseOpen())
        {
            add(4467, ID_FILE_CLOSE);
            separator();
            add(4468, ID_FILE_RESTORE);
            separator();
            add(4491, ID_XML_IMPORT);
            add(4492, ID_XML_EXPORT);
        }
        const CRecentFileList* list = m_config->GetRecentFileList();
        if (HasRecentFiles())
        {
            separator();
            for (int i = 0; i < list->GetSize() && i <= ID_FILE_MRU_LAST - ID_FILE_MRU_FIRST; ++i)
            {
                if ((*list)[i].empty())
                    continue;
                MenuItem item;
                item.text = wxString::Format("&%d %s", i + 1, list->GetDisplayName(i));
                item.command = ID_FILE_MRU_FIRST + i;
                item.grayed = !GetCommandRule(item.command).enabled;
                items.push_back(item);
            }
        }
        break;
    }
    case ID_PRINT:
        add(4469, ID_FILE_PRINT);
        add(4471, ID_FILE_PRINT_SETUP);
        if (m_activeFolder == ID_VIEW_LOG || m_activeFolder == ID_VIEW_AIRCRAFT_LOG)
        {
            separator();
            add(4521, ID_LAST_PAGE_ONLY);
        }
        break;
    case ID_SETTINGS:
        add(4480, ID_SETTINGS);
        separator();
        add(6034, ID_LANGUAGE_ENGLISH);
        add(6035, ID_LANGUAGE_GERMAN);
        separator();
        add(4482, ID_PROGRAMS);
        break;
    case ID_HELP_CONTENTS:
        add(4497, ID_HELP_CONTENTS);
        add(4498, ID_FIRST_STEPS);
        separator();
        add(4517, ID_CHECK_UPDATE);
        separator();
        add(4488, ID_APP_ABOUT);
        break;
    default: break;
    }
    return items;
}

void CMainFrame::ShowDropDown(int buttonId)
{
    const std::vector<MenuItem> items = BuildDropDownMenu(buttonId);
    if (items.empty())
        return;
    wxMenu menu;
    m_popupCommands.clear();
    for (const MenuItem& item : items)
    {
        if (item.command == 0)
        {
            menu.AppendSeparator();
            continue;
        }
        const int menuId = kPopupMenuBase + static_cast<int>(m_popupCommands.size());
        m_popupCommands.push_back(item.command);
        // The shortcut is shown as text only; the keys are the frame's.
        wxMenuItem* entry = menu.Append(
            menuId,
            item.text.BeforeFirst('\t') + (item.text.Contains("\t") ? "    " + item.text.AfterFirst('\t') : wxString()),
            wxEmptyString, item.checked ? wxITEM_CHECK : wxITEM_NORMAL);
        if (item.checked)
            entry->Check(true);
        entry->Enable(!item.grayed);
    }
    wxPoint at(0, m_toolbar->GetSize().y);
    if (IKxToolBarButton* button = m_toolbar->FindButton(buttonId))
        at = wxPoint(button->GetRect()->left, button->GetRect()->bottom);
    menu.Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Skip(false); });
    const int chosen = m_toolbar->GetPopupMenuSelectionFromUser(menu, at);
    if (chosen >= kPopupMenuBase && chosen < kPopupMenuBase + static_cast<int>(m_popupCommands.size()))
        ExecuteCommand(m_popupCommands[static_cast<size_t>(chosen - kPopupMenuBase)]);
    m_popupCommands.clear();
}

// Sequences.

void CMainFrame::OnFileNew()
{
    wxString previous;
    if (IsDatabaseOpen())
    {
        previous = m_document->GetDatabasePath();
        OnFileClose();
    }
    OnSettings();
    if (!previous.empty() && !IsDatabaseOpen())
        OpenDatabase(previous);
}

void CMainFrame::OnFileOpen()
{
    CString file;
    if (!BrowseForPath(0, "Database", file, CTranslator::GetPlainText(4466), CTranslator::GetText(6099), "mdb",
                       GetDatabaseFolder(), !IsPortableEdition()))
        return;
    if (OpenDatabase(file) && m_document->GetSettings()->GetId() == -1 && QvRegistry().settingsSheet)
        OnSettings();
}

void CMainFrame::OnOpenRecentFile(int id)
{
    CRecentFileList* list = m_config->GetRecentFileList();
    if (!list)
        return;
    const int index = id - ID_FILE_MRU_FIRST;
    if (index >= list->GetSize())
        return;
    if (!OpenDatabase((*list)[index]))
    {
        list->Remove(index);
        UpdateToolbar();
    }
}

void CMainFrame::OnFileClose()
{
    CloseLogbook(true);
    SetTitle(GetCaption());
    RefreshAllViews();
    SelectFirstFolder();
    UpdateToolbar();
    UpdateNavigationBar();
    EnableActiveView();
    // The disabled list has lost the keys.
    FocusActiveView();
}

void CMainFrame::OnFileRestore()
{
    CString backup, database;
    if (!CQuillavenDoc::ReadBackupRecord(backup, database) || !wxFileExists(backup))
        return;
    if (KxMessageBox(CTranslator::GetText(5605), MB_YESNO | MB_ICONQUESTION, 0, CTranslator::GetText(5604)) != IDYES)
        return;
    OnFileClose();
    // The copy goes back to the logbook it was made from; a copy that
    // cannot be put back is reported and the logbook opened as it is.
    CString errorText, kept;
    if (!CQuillavenDoc::RestoreBackup(backup, database, errorText, kept))
    {
        KxMessageBox(errorText, MB_OK | MB_ICONERROR, 0, CTranslator::GetText(5604));
        OpenDatabase(database);
        return;
    }
    if (OpenDatabase(database))
        KxMessageBox(CQuillavenDoc::RestoredText(kept), MB_OK | MB_ICONINFORMATION, 0, CTranslator::GetText(5604));
}

void CMainFrame::Print(int mode)
{
    // Printing is offered also without a logbook: there is nothing to print then.
    if (!IsDatabaseOpen())
    {
        KxMessageBox(QvChosenText(IDS_APP_NOTHING_TO_PRINT), MB_OK | MB_ICONINFORMATION, 0, CTranslator::GetText(6099));
        return;
    }
    IQvView* view = GetActiveView();
    if (!view)
        return;
    const bool lastPageOnly =
        mode == 0 && m_activeFolder == ID_VIEW_LOG && m_config->GetBool("Views\\Log", "IsLastPage", false);
    wxString pdf;
    if (mode == 2)
    {
        if (!BrowseForPath(1, "PDF-Export", pdf, CTranslator::GetPlainText(4492), "PDF - Portable Document Format",
                           "pdf", GetDatabaseFolder(), true))
            return;
    }
    wxString error;
    // A PDF export cancelled (or ended by the program's end) says nothing:
    // the file that was there is kept.
    if (!view->DoPrint(mode, error, lastPageOnly, pdf) && !error.empty())
        KxMessageBox(error, MB_OK | MB_ICONERROR, 0, CTranslator::GetText(6099));
}

void CMainFrame::OnXmlExport()
{
    CString file;
    if (!BrowseForPath(1, "XML-Export", file, CTranslator::GetPlainText(4492), CTranslator::GetText(6214), "xml",
                       GetDatabaseFolder(), true))
        return;
    QvDocumentLife().exportLogbook(this, file);
}

void CMainFrame::OnPrograms()
{
    auto summary = [this]() {
        wxString text;
        for (int i = 1; i <= 4; ++i)
        {
            CProgram program;
            program.Load(*m_config, i);
            if (i > 1)
                text += ";";
            text += program.Name + ":" + program.File;
        }
        return text;
    };
    const wxString before = summary();
    CDlgPrograms dialog(this, *m_config);
    if (dialog.ShowModal() != wxID_OK)
        return;
    if (summary() != before)
    {
        UpdateProgramButtons();
        LayoutChildren();
    }
}

void CMainFrame::OnSettings()
{
    if (!QvRegistry().settingsSheet)
        return;
    const bool wasOpen = IsDatabaseOpen();
    const bool assistant = !wasOpen || m_document->GetSettings()->GetId() < 0;
    const int mode = !wasOpen ? 0 : (m_document->GetSettings()->GetId() < 0 ? 1 : 2);
    const int flightNoType = m_document->GetSettings()->GetFlightNoType();
    m_makingLogbook = mode == 0;
    const int answer = QvRegistry().settingsSheet(this, mode);
    m_makingLogbook = false;
    if (answer == wxID_OK)
    {
        if (assistant && !wasOpen && IsDatabaseOpen())
        {
            if (m_config->GetRecentFileList())
                m_config->GetRecentFileList()->Add(m_document->GetDatabasePath());
            m_config->Save();
            SetTitle(GetCaption());
            SelectFirstFolder();
        }
        if (IQvView* notes = GetView(ID_VIEW_NOTE))
            notes->SelectTab(0);
        RefreshAllViews();
        UpdateToolbar();
        UpdateNavigationBar();
        if (wasOpen && flightNoType != m_document->GetSettings()->GetFlightNoType())
            m_document->GetLogData()->Requery();
        EnableActiveView();
        // A logbook the assistant made and opened: its list takes the keys.
        if (!wasOpen && IsDatabaseOpen())
            FocusActiveView();
    }
    if (assistant && IsDatabaseOpen() && m_document->GetSettings()->GetId() < 0)
        OnFileClose();
}

void CMainFrame::OnLanguage(int id)
{
    const int language = id == ID_LANGUAGE_ENGLISH ? CTranslator::English : CTranslator::German;
    if (language == CTranslator::GetLanguage())
        return;
    CTranslator::SetLanguage(language);
    ApplyLanguage();
}

void CMainFrame::ApplyLanguage()
{
    SetTitle(GetCaption());
    wxTheApp->SetAppDisplayName(CTranslator::GetText(6099));
    const std::pair<int, int> texts[] = {{ID_FILE_NEW, 4465},
                                         {ID_PRINT, 4469},
                                         {ID_FILE_PRINT_PREVIEW, 4470},
                                         {ID_SETTINGS, 4480},
                                         {ID_HELP_CONTENTS, 4523}};
    for (const auto& [command, text] : texts)
        if (IKxToolBarButton* b = m_toolbar->FindButton(command))
            b->SetText(CTranslator::GetPlainText(text));
    if (IKxToolBarButton* b = m_toolbar->FindButton(ID_FILE_OPEN))
        b->SetText(CTranslator::GetPlainText(IsFirstStartLook() ? 4466 : 4464));
    m_toolbar->Refresh();
    const std::pair<int, int> folders[] = {
        {ID_VIEW_LOG, 5034},  {ID_VIEW_AIRCRAFT_LOG, 5132}, {ID_VIEW_COST, 5012},   {ID_VIEW_AIRCRAFT, 5029},
        {ID_VIEW_TYPE, 5008}, {ID_VIEW_AIRFIELD, 5009},     {ID_VIEW_PERSON, 5013}, {ID_VIEW_NOTE, 5063}};
    for (const auto& [folder, text] : folders)
        if (IKxOutlookItem* item = m_navigation->FindFolder(folder))
            item->SetText(CTranslator::GetText(text));
    FitNavigationWidth();
    if (IKxOutlookItem* selected = m_navigation->GetSelectedFolder())
        RebuildFolder(selected->GetId());
    m_navigation->Refresh();
    if (QvApp::GetCountrys())
        RefillCountries();
    RefreshAllViews();
    LayoutChildren();
}

void CMainFrame::OnRunProgram(int id)
{
    CProgram program;
    program.Load(*m_config, id - ID_PROGRAM_FIRST + 1);
    if (!program.File.empty())
        RunProgram(this, program.File, program.Args, program.Dir, false);
}
