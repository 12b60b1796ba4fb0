#include "app/ShellServices.h"

#include "views/ReportPrinting.h"

#include "airfields/Countrys.h"
#include "core/Translator.h"
#include "model/AppAccess.h"

#include <wx/cmndata.h>
#include <wx/filename.h>
#include <wx/printdlg.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <atomic>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::atomic<bool> g_portable{false};
}

bool IsPortableEdition() { return g_portable; }
void SetPortableEdition(bool portable) { g_portable = portable; }

wxString GetDatabaseFolder() { return wxStandardPaths::Get().GetDocumentsDir(); }

wxString GetTempFolder()
{
    // Per user and private: $XDG_RUNTIME_DIR when set, else the cache folder.
    wxString base;
    if (!wxGetEnv("XDG_RUNTIME_DIR", &base) || base.empty())
    {
        wxString home;
        if (!wxGetEnv("XDG_CACHE_HOME", &home) || home.empty())
            home = wxGetHomeDir() + "/.cache";
        base = home;
    }
    const wxString folder = base + "/Quillaven";
    wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
    ::chmod(folder.fn_str(), 0700);
    return folder + "/";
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
    printData.SetOrientation(orientation == 2 ? wxLANDSCAPE : wxPORTRAIT);
    wxPageSetupDialogData setup(printData);
    wxPageSetupDialog dialog(parent, &setup);
    if (dialog.ShowModal() != wxID_OK)
        return 0;
    printData = dialog.GetPageSetupDialogData().GetPrintData();
    return printData.GetOrientation() == wxLANDSCAPE ? 2 : 1;
}
