// The main window: the command bar at the top, the navigation bar at the left
// and the view of the selected folder in the rest. It keeps bars and folders
// in step with the document (logbook open or not, module switches), switches
// views, stores its placement and routes the program's top-level commands.
// Every command passes its update rule before it runs, from the bars, the
// pop-up menus and the keyboard alike.
#pragma once

#include "model/DbChangePublisher.h"
#include "views/ViewHost.h"

#include <wx/frame.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CAirfields;
class CKxConfig;
class CKxOutlookCtrl;
class CKxToolBar;
class CQuillavenDoc;
class CDbDataFiltered;
class CDbFilterData;
class CDbFilterEntry;
class IKxOutlookItem;
class CKxNotifyEvent;
class wxPanel;

// What the frame calls of the logbook file's life (open, close, automatic
// backup, logbook export). The application fills these at start-up; a
// command that needs an empty one stays disabled.
struct CQvDocumentLife
{
    // The document's open sequence (with its own messages); true when open.
    std::function<bool(const wxString& path)> openDatabase;
    // Closes the logbook; saveConfig writes the configuration as well. At
    // the program's end (programEnds) what was read from it is not freed.
    std::function<void(bool saveConfig, bool programEnds)> closeDatabase;
    // The automatic backup of the closed logbook at path.
    std::function<void(const wxString& path)> checkAutomaticBackup;
    // The logbook export into the chosen file, with its questions and messages.
    std::function<void(wxWindow* parent, const wxString& file)> exportLogbook;
};
CQvDocumentLife& QvDocumentLife();

// A command's state as its update rule gives it.
struct CQvCommandRule
{
    bool enabled = true;
    bool checked = false;
    bool radio = false;
    wxString text; // empty: the command keeps its text
};

class CMainFrame : public wxFrame, public IQvMainWindow
{
public:
    // The configuration store and the document live longer than the frame.
    CMainFrame(CKxConfig* config, CQuillavenDoc* document, bool hFlag);
    ~CMainFrame() override;
    // The frame places its bars and the active list itself (no sizer): a
    // child that asks for a new layout (the navigation bar dragged wider or
    // narrower) gets this placing.
    bool Layout() override
    {
        LayoutChildren();
        return true;
    }

    // Creates the window at its stored place (LoadFrame) with bars and views.
    bool LoadFrame();
    // Puts the window, once it is on the screen, at its stored place: a
    // window manager may pass over the place a window asks for before it is
    // mapped (openbox places every window anew), not over a move asked of a
    // mapped one. Nothing when no place was stored or the window is
    // maximised.
    void KeepStoredPlace();

    // IQvMainWindow
    bool IsYearListed(int year) override;
    void RefreshYearList() override;
    void RunModalFrame(wxFrame* frame) override;
    // The frame RunModalFrame runs now, or none.
    wxFrame* GetModalFrame() const { return m_modalFrame; }
    // While the start runs over the window, a close asked of the window (the
    // window manager's close under the start picture) is held: the start
    // asks nothing more and ends, and the window closes once it has.
    void SetStartRunning(bool running);
    bool CloseAskedDuringStart() const { return m_closeAskedDuringStart; }
    // The start goes no further: the program was asked to end, or the
    // window to close, while it ran.
    bool StartAskedToEnd() const;
    void ShowHelp(const wxString& file, const wxString& anchor) override;
    IQvView* GetView(int folderId) override;

    CAirfields& GetAirfields();
    wxString GetCaption() const;
    bool OpenDatabase(const wxString& path, std::function<void()>* closeSplash = nullptr);
    // Puts the program language's texts on the caption, toolbar, navigation
    // bar, views and country table (after the language changed elsewhere).
    void ApplyLanguage();
    void UpdateToolbar();
    void UpdateNavigationBar();
    void EnableActiveView();
    // The active view's list takes the keys; without a logbook (the list
    // disabled) the navigation bar does, so that the window's keys work.
    void FocusActiveView();
    // F6 and Shift+F6: the keys go to the next pane of the window (direction
    // 1) or to the one before (-1), round: the parts of the active view (its
    // list, a tab bar below it), the command bar, the navigation bar, as Tab
    // goes through them.
    void MoveToPane(int direction);
    void RefreshAllViews();
    void SwitchView();
    void SelectFirstFolder();
    void RebuildFolder(int folderId);
    // Widens the navigation bar for the longest new-entry command of any
    // folder, so that none is cut in either language.
    void FitNavigationWidth();

    // The state of a command by its update rule: the view of the folder
    // given (0: the active view) is asked first.
    CQvCommandRule GetCommandRule(int id, int folderId = 0);
    // Runs the command when its rule enables it; false when it was dropped or
    // nobody handles it.
    bool ExecuteCommand(int id);
    // The command a key gives (accelerator table 128), or 0.
    static int AcceleratorCommand(int keyCode, bool ctrl, bool shift, bool alt);
    // A pop-up menu's items as (text, command, grayed, checked); separators
    // have the command 0.
    struct MenuItem
    {
        wxString text;
        int command = 0;
        bool grayed = false;
        bool checked = false;
    };
    std::vector<MenuItem> BuildDropDownMenu(int buttonId);
    // The shortcut shown after the tab: from the accelerator table in the
    // program language ("Strg+D" / "Ctrl+D").
    static wxString ShortcutText(int command);
    // A command's tool tip: its text after the first line feed; empty when
    // it has none.
    static wxString ToolTipText(int command);

    CKxToolBar* GetCommandBar() const { return m_toolbar; }
    CKxOutlookCtrl* GetNavigationBar() const { return m_navigation; }
    int GetActiveFolder() const { return m_activeFolder; }
    bool IsDatabaseOpen() const;
    // Single-instance hand-over: restore when minimised and raise.
    void BringToFront();
    // Folder changes asked by the bar (32780/32781): public for the tests,
    // which select folders the way a click does.
    bool SelectFolder(int folderId);
    // Close sequence; false when the window stays open (a print runs).
    bool CloseSequence();
    // Year group with a worker's request handed to the main thread.
    void BuildYearGroup(IKxOutlookItem* folder);
    void BuildFilterGroup(IKxOutlookItem* folder);
    bool GetFilterContext(int folderId, CDbDataFiltered*& data, CDbFilterData*& filters);
    bool EditFilter(int folderId, CDbDataFiltered* data, CDbFilterData* filters, CDbFilterEntry*& filter);
    void OnNavigationHover(IKxOutlookItem* item);
    void OnNavigationMenuButton(IKxOutlookItem* button);
    // Escape in the navigation bar: the keys go back to the active list.
    void OnNavigationEscape(CKxNotifyEvent& event);

private:
    void CreateBars();
    void AddProgramButtons();
    void UpdateProgramButtons();
    bool IsFirstStartLook() const;
    bool HasRecentFiles() const;
    void LayoutChildren();
    IQvView* GetActiveView() const;
    bool HasEntries() const;
    bool IsBackupAvailable() const;
    bool RunFilterDialog(int folderId, CDbFilterEntry* filter, bool isNew);
    CQvCommandRule GetNavigationRule(int id);
    bool HasAircraftWithLog();
    // Stores the module switches, closes the logbook and runs the automatic
    // backup; programEnds: the process ends after this close.
    void CloseLogbook(bool saveConfig, bool programEnds = false);
    // The document's notices: the bars follow the settings, the year list
    // the rows of its table.
    void OnDocumentChange(const DbChange& change);
    // Menu ids of the pop-up menus start here.
    static constexpr int kPopupMenuBase = 20000;
    // The program's commands have ids from here on; lower ids are windows'.
    static constexpr int kFirstCommandId = 32768;

    // Commands.
    bool RunCommand(int id);
    bool RunFrameCommand(int id);
    // Whether the window is (in) the active view or the navigation bar,
    // shown and enabled: the panes the keys belong to between commands.
    bool HoldsKeys(wxWindow* window) const;
    // After a command: keys left on the command bar or with no control go
    // back to the pane that had them before (before), or to the active list.
    void GiveKeysBack(wxWindow* before);
    void OnFileNew();
    void OnFileOpen();
    void OnOpenRecentFile(int id);
    void OnFileClose();
    void OnFileRestore();
    void Print(int mode);
    void OnXmlExport();
    void OnPrograms();
    void OnSettings();
    void OnLanguage(int id);
    void OnRunProgram(int id);
    void OnFilter();
    void OnSavedFilter(int id);
    void OnYear(int id);
    void ShowDropDown(int buttonId);

    // Events.
    void OnCommandEvent(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnNotify(CKxNotifyEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnSize(wxSizeEvent& event);

    CKxConfig* m_config;
    CQuillavenDoc* m_document;
    bool m_hFlag;
    std::unique_ptr<CAirfields> m_airfields;
    CKxToolBar* m_toolbar = nullptr;
    CKxOutlookCtrl* m_navigation = nullptr;
    wxPanel* m_emptyPane = nullptr;
    wxFrame* m_modalFrame = nullptr;
    std::map<int, IQvView*> m_views;
    int m_activeFolder = 0;
    // Menu ids of the open pop-up menu mapped to their commands (wx menu
    // ids stay below 32767).
    std::vector<int> m_popupCommands;
    CDbSubscription m_subscription;
    // A year list rebuild is queued.
    bool m_yearsPending = false;
    // The close holds the writes of the configuration file until the end.
    bool m_holdsStoreWrites = false;
    // The place the window was created at from the settings; none when the
    // settings held none that lies on a display.
    wxPoint m_storedPlace = wxDefaultPosition;
    bool m_startRunning = false;
    bool m_closeAskedDuringStart = false;
    // The new-logbook assistant runs: the logbook it opens on the way is not
    // the pilot's until the assistant is finished, and no command acts on it.
    bool m_makingLogbook = false;
};
