/*
 * Gives callers the folders, the country table and the print setup as free functions, passing the
 * work on to CQuillavenApp, the shared table and the shared printer settings.
 */
#include "app/ShellServices.h"

#include "views/ReportPrinting.h"

#include "airfields/Countrys.h"
#include "app/QuillavenApp.h"
#include "core/text/Translator.h"
#include "model/AppAccess.h"
#include "platform/Seams.h"

#include <wx/cmndata.h>
#include <wx/filename.h>
#include <wx/printdlg.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <atomic>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Null when no application object exists or it is of another class; the folder functions then
// treat the edition as neither portable nor U3.
const CQuillavenApp* App() { return dynamic_cast<const CQuillavenApp*>(wxApp::GetInstance()); }
} // namespace

wxString GetDatabaseFolder()
{
    const CQuillavenApp* app = App();
    return CQuillavenApp::DatabaseFolderOf(app && app->IsPortable(), app && app->IsU3Edition(), false);
}

wxString GetTempFolder()
{
    const CQuillavenApp* app = App();
    return CQuillavenApp::TempFolderOf(app && app->IsU3Edition()) + "/";
}

void RefillCountries()
{
    if (CCountrys* countrys = QvApp::GetCountrys())
        countrys->Fill(CTranslator::GetLanguage());
}

int RunPrintSetup(wxWindow* parent, int orientation)
{
    // The program's one set of printer settings: paper and printer chosen
    // here are those of the next print.
    wxPrintData& printData = QvPrintData();
    // Any value but 2 means portrait.
    printData.SetOrientation(orientation == 2 ? wxLANDSCAPE : wxPORTRAIT);
    wxPageSetupDialogData setup(printData);
    wxPageSetupDialog dialog(parent, &setup);
    if (dialog.ShowModal() != wxID_OK)
        return 0;
    // The dialog worked on its own copy, so the choice must be copied back to count for later
    // prints.
    printData = dialog.GetPageSetupDialogData().GetPrintData();
    return printData.GetOrientation() == wxLANDSCAPE ? 2 : 1;
}
