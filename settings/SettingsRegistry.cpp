// The settings sheet, the welcome wizards and the filter dialogs as the main
// window's registry reaches them.
#include "model/AppAccess.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "settings/DlgAircraftFilter.h"
#include "settings/DlgAircraftLogFilter.h"
#include "settings/DlgAirfieldFilter.h"
#include "settings/DlgCostFilter.h"
#include "settings/DlgFilterSave.h"
#include "settings/DlgLogFilter.h"
#include "settings/DlgPersonFilter.h"
#include "settings/DlgSettings.h"
#include "settings/DlgTypeFilter.h"
#include "settings/DlgWelcome.h"
#include "settings/DlgWelcomeUSB.h"
#include "settings/SettingsHost.h"
#include "settings/SettingsIds.h"
#include "views/ViewHost.h"

#include <wx/window.h>

namespace {
// Makes the callback for one folder's filter editor. The document is fetched when the callback
// runs, so registering needs none yet. A null filter, or one of a class other than Filter, makes
// the cast yield null, and the callback returns false without opening a dialog.
template <class Dialog, class Filter>
std::function<bool(wxWindow*, CDbFilterEntry*, bool)> Editor()
{
    return [](wxWindow* parent, CDbFilterEntry* filter, bool isNew) {
        CQuillavenDoc* doc = QvApp::GetDocument();
        auto* typed = dynamic_cast<Filter*>(filter);
        if (!doc || !typed)
            return false;
        Dialog dialog(parent, doc, typed, isNew);
        return dialog.DoModal() == IDOK;
    };
}

// Runs one of the two wizards modally and reports its outcome. The ended function goes to the
// wizard before DoModal; it may be empty, as welcomeWizard passes it.
CQvRegistry::WelcomeResult RunWelcome(wxWindow* parent, bool usbDrive, const std::function<bool()>& ended)
{
    CQvRegistry::WelcomeResult result;
    if (usbDrive)
    {
        CDlgWelcomeUSB wizard(parent);
        wizard.EndWhen(ended);
        result.ok = wizard.DoModal() == IDOK;
        // Fixed for the USB wizard, whichever choice the user made in it.
        result.newDatabase = false;
    }
    else
    {
        CDlgWelcome wizard(parent);
        wizard.EndWhen(ended);
        result.ok = wizard.DoModal() == IDOK;
        result.newDatabase = wizard.IsNewDatabase();
    }
    return result;
}
} // namespace

void QvRegisterSettingsDialogs(const CQvSettingsHost& host)
{
    // Assigns the whole struct, so a second call also replaces entries that the new host leaves
    // empty.
    QvSettingsHost() = host;
    CQvRegistry& registry = QvRegistry();
    // Callers get wxID_OK or wxID_CANCEL instead of IDOK; having no document counts as a cancel.
    registry.settingsSheet = [](wxWindow* parent, int mode) {
        CQuillavenDoc* doc = QvApp::GetDocument();
        if (!doc)
            return static_cast<int>(wxID_CANCEL);
        CDlgSettings sheet(parent, doc, mode);
        return sheet.DoModal() == IDOK ? static_cast<int>(wxID_OK) : static_cast<int>(wxID_CANCEL);
    };
    registry.welcomeWizardRun = &RunWelcome;
    // Short form of the entry above: it keeps only ok and drops newDatabase.
    registry.welcomeWizard = [](wxWindow* parent, bool usbDrive) {
        return RunWelcome(parent, usbDrive, {}).ok ? static_cast<int>(wxID_OK) : static_cast<int>(wxID_CANCEL);
    };
    // The key must match the filter class that the folder hands over. With a wrong pair the cast
    // in Editor fails and the editor just returns false.
    registry.filterEditors[ID_FOLDER_LOG] = Editor<CDlgLogFilter, CLogFilter>();
    registry.filterEditors[ID_FOLDER_AIRCRAFTLOG] = Editor<CDlgAircraftLogFilter, CAircraftLogFilter>();
    registry.filterEditors[ID_FOLDER_COST] = Editor<CDlgCostFilter, CCostFilter>();
    registry.filterEditors[ID_FOLDER_AIRCRAFT] = Editor<CDlgAircraftFilter, CAircraftFilter>();
    registry.filterEditors[ID_FOLDER_TYPE] = Editor<CDlgTypeFilter, CTypeFilter>();
    registry.filterEditors[ID_FOLDER_AIRFIELD] = Editor<CDlgAirfieldFilter, CAirfieldFilter>();
    registry.filterEditors[ID_FOLDER_PERSON] = Editor<CDlgPersonFilter, CPersonFilter>();
    registry.filterSave = [](wxWindow* parent, CDbFilterData* filters, CDbFilterEntry** working) {
        CQuillavenDoc* doc = QvApp::GetDocument();
        // Both levels of working are tested, because the dialog receives the address of the
        // caller's pointer.
        if (!doc || !filters || !working || !*working)
            return false;
        CDlgFilterSave dialog(parent, doc, filters, working);
        return dialog.DoModal() == IDOK;
    };
}
