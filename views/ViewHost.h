#pragma once
// What the main window and the list views know of each other. The main window
// (app/) holds views only through IQvView; the views reach the main window only
// through IQvMainWindow, which the program sets at start-up. The registry maps
// a navigation folder (32891-32898) to a factory of its view and holds the
// dialogs that folders above the views fill in (settings, wizards, filters).
#include "platform/Types.h"

#include <functional>
#include <map>
#include <wx/string.h>

class wxWindow;
class wxFrame;
class CDbFilterEntry;
class CDbFilterData;

// Enabled state, check mark and text a view gives a command in its update rule.
struct CQvCommandState
{
    bool enabled = false;
    bool checked = false;
    wxString text; // empty: keep the command's own text
};

class IQvView
{
public:
    virtual ~IQvView() = default;
    virtual wxWindow* GetWindow() = 0;
    virtual wxString GetTitle() const = 0;
    // The list is read again at the next activation.
    virtual void MarkOutdated() = 0;
    // Reads the list at once (the framework's OnUpdate without sender or hint).
    virtual void OnUpdate() = 0;
    virtual void RefreshKeepSelection() = 0;
    virtual void SetFilter(CDbFilterEntry* filter) = 0;
    // Views with years (flight log, aircraft log, costs); -1 means all years.
    virtual bool HasYears() const { return false; }
    virtual int GetYear() const { return -1; }
    virtual void SetYear(int /*year*/) {}
    // Views with tabs (events and notes): shows the tab at the next refresh.
    virtual void SelectTab(int /*tab*/) {}
    virtual long GetEntryCount() const = 0;
    // mode 0 print, 1 preview, 2 PDF into pdfPath; false with errorText on
    // failure, false with an empty errorText when a PDF export was cancelled.
    virtual bool DoPrint(int mode, wxString& errorText, bool lastPageOnly, const wxString& pdfPath) = 0;
    virtual bool IsPrinting() const = 0;
    virtual int GetOrientation() const = 0;
    virtual void SetOrientation(int orientation) = 0;
    // Command routing: the main window asks the active view first. A view that
    // handles the id fills the state and answers true.
    virtual bool UpdateCommand(int id, CQvCommandState& state) = 0;
    virtual bool RunCommand(int id) = 0;
};

class IQvMainWindow
{
public:
    virtual ~IQvMainWindow() = default;
    virtual bool IsYearListed(int year) = 0;
    virtual void RefreshYearList() = 0;
    // Runs a frame modally (nested event loop, main window disabled meanwhile).
    virtual void RunModalFrame(wxFrame* frame) = 0;
    // Opens a help page of res/help/<language> at an anchor.
    virtual void ShowHelp(const wxString& file, const wxString& anchor) = 0;
    // The view of a folder (32891-32898), or null when none is registered.
    virtual IQvView* GetView(int folderId) = 0;
    // The active list view, or null.
    virtual IQvView* GetActiveView() const { return nullptr; }
};

void QvSetMainWindow(IQvMainWindow* mainWindow);
IQvMainWindow* QvGetMainWindow(); // null before the main window exists (and in tests)

// The folder of the open logbook, where the file choosers of imports start;
// empty without one.
CString LogbookFolder();

using QvViewFactory = std::function<IQvView*(wxWindow* parent)>;

// Entries filled by one call per folder from the program's start.
struct CQvRegistry
{
    std::map<int, QvViewFactory> views; // folder id -> view
    std::function<int(wxWindow* parent, int mode)> settingsSheet; // answer wxID_OK / wxID_CANCEL
    std::function<int(wxWindow* parent, bool usbDrive)> welcomeWizard;
    std::map<int, std::function<bool(wxWindow* parent, int folderId)>> filterDialogs;
    std::function<bool(wxWindow* parent, int folderId)> filterSaveDialog;
    std::function<void(wxWindow* parent, int source)> importWizard;
    // The flight-timer wizard: device 0 MacScan, 1 Oskar.
    std::function<void(wxWindow* parent, int device)> flightTimerWizard;
    std::function<void(wxWindow* parent)> gpsLoggerWizard;

    // The filter dialog of a folder (32891-32897) on the entry it edits: it
    // shows the entry's values and writes the user's choice into it; true on
    // OK (the entry then holds at least one criterion).
    std::map<int, std::function<bool(wxWindow* parent, CDbFilterEntry* filter, bool isNew)>> filterEditors;
    // Stores the working filter of the list under a name the user gives; on
    // OK the working filter is gone and *working points to the stored copy.
    std::function<bool(wxWindow* parent, CDbFilterData* filters, CDbFilterEntry** working)> filterSave;
    // The first-start wizard with the installed edition's choice: ok false
    // ends the program; newDatabase picks File New (else File Open). Once
    // ended answers true the wizard does not come up, or ends as Cancel.
    struct WelcomeResult
    {
        bool ok = false;
        bool newDatabase = true;
    };
    std::function<WelcomeResult(wxWindow* parent, bool usbDrive, const std::function<bool()>& ended)> welcomeWizardRun;
};

CQvRegistry& QvRegistry();

// wx refuses menu item ids from 32767 on: such commands travel in menus as
// the command id less 10000 and are mapped back when chosen.
constexpr int QvMenuIdOffset = 10000;
constexpr int QvToMenuId(int commandId) { return commandId >= 32767 ? commandId - QvMenuIdOffset : commandId; }
constexpr int QvFromMenuId(int menuId)
{
    return menuId >= 32767 - QvMenuIdOffset && menuId < 32767 + 2000 - QvMenuIdOffset ? menuId + QvMenuIdOffset
                                                                                      : menuId;
}
