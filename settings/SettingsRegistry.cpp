// The settings sheet, the welcome wizards and the filter dialogs as the main
// window's registry reaches them.
#include "model/AppAccess.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "settings/DlgSettings.h"
#include "settings/SettingsHost.h"
#include "views/ViewHost.h"

#include <wx/window.h>

void QvRegisterSettingsDialogs(const CQvSettingsHost& host)
{
    QvSettingsHost() = host;
    CQvRegistry& registry = QvRegistry();
    registry.settingsSheet = [](wxWindow* parent, int mode) {
        CQuillavenDoc* doc = QvApp::GetDocument();
        if (!doc)
            return static_cast<int>(wxID_CANCEL);
        CDlgSettings sheet(parent, doc, mode);
        return sheet.DoModal() == IDOK ? static_cast<int>(wxID_OK) : static_cast<int>(wxID_CANCEL);
    };
}
