#include "app/QuillavenApp.h"

#include "views/ReportPrinting.h"

#include "airfields/Airfields.h"

#include "app/StartUp.h"

#include "model/QuillavenDoc.h"
#include "core/config/AppConfig.h"
#include "core/config/KxConfig.h"
#include "core/config/KxUserStore.h"
#include "core/desktop/KxSessionBus.h"
#include "core/text/Translator.h"
#include "model/AppAccess.h"
#include "platform/KxU3.h"
#include "platform/MemoryGiveBack.h"
#include "platform/ProgramFolder.h"
#include "platform/Seams.h"
#include "settings/ConfigConnection.h"
#include "ui/UiServices.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/printdlg.h>
#include <wx/stdpaths.h>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace {
wxString UserCacheFolder()
{
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    // The XDG rules ignore a relative path.
    if (xdg && xdg[0] == '/')
        return wxString::FromUTF8(xdg);
    const char* home = std::getenv("HOME");
    return wxString::FromUTF8(home && *home ? home : ".") + "/.cache";
}

wxString EnsureFolder(const wxString& folder, const wxString& parent)
{
    wxLogNull quiet; // a folder that cannot be made is answered, not reported
    if (wxDirExists(folder))
        return folder;
    if (!wxDirExists(parent))
        wxFileName::Mkdir(parent, 0700, wxPATH_MKDIR_FULL);
    if (::mkdir(folder.utf8_str(), 0700) == 0 || wxDirExists(folder))
        return folder;
    return parent;
}
} // namespace

CQuillavenApp::CQuillavenApp()
{
    // Before the toolkit starts and before any thread runs.
    KxSettleSessionBus();
    QvApp::SetCountrys(&m_countrys);
}

CQuillavenApp::~CQuillavenApp()
{
    if (QvApp::GetCountrys() == &m_countrys)
        QvApp::SetCountrys(nullptr);
}

// The start-up sequence; a refused start (another instance took over)
// ends with its status and without a window.
bool CQuillavenApp::OnInit()
{
    QvKeepHeapTop();
    RegisterDialogs();
    m_start = std::make_unique<CQuillavenStart>();
    m_start->InstallSignalHandlers();
    int exitCode = 0;
    if (!m_start->InitInstance(*this, argc, argv, exitCode))
    {
        m_ended = true;
        m_exitCode = exitCode;
    }
    return true;
}

int CQuillavenApp::OnRun()
{
    if (m_ended)
        return m_exitCode;
    m_exitCode = wxApp::OnRun();
    return m_exitCode;
}

int CQuillavenApp::OnExit()
{
    if (m_start)
        m_start->ExitInstance();
    // The settings file is written and let go while the toolkit stands.
    CKxUserStore::Close();
    if (m_start)
    {
        // All the program keeps is on disk now: the logbook closed, its
        // backup written, the configuration saved, the log closed. Freeing
        // what the toolkit and the libraries hold one block at a time would
        // keep the pilot waiting for nothing: the process ends here, once the
        // instance lock and socket are gone and every buffer is written. A
        // start that ended early (a signal, another instance that took the
        // call) ends the same way.
        m_keptDocument = m_start->TakeDocument();
        m_start.reset();
        std::fflush(nullptr);
        std::_Exit(m_exitCode);
    }
    return wxApp::OnExit();
}

void CQuillavenApp::KeepUntilEnd(std::unique_ptr<CAirfields> airfields) { m_keptAirfields = std::move(airfields); }

void CQuillavenApp::SetEdition(bool portable, bool u3)
{
    m_portable = portable;
    m_u3 = u3;
    SetPortableEdition(portable);
}

CQuillavenDoc* CQuillavenApp::GetDocument() const { return QvApp::GetDocument(); }

void CQuillavenApp::RefillCountries() { m_countrys.Fill(); }

wxString CQuillavenApp::TempFolderOf(bool u3Edition)
{
    if (u3Edition)
    {
        const wxString host = GetU3HostExecPath(false);
        return EnsureFolder(host + "/temp", host);
    }
    const wxString cache = UserCacheFolder();
    return EnsureFolder(cache + "/" + wxString(CKxConfig::GetCompany()), cache);
}

wxString CQuillavenApp::DatabaseFolderOf(bool portable, bool u3Edition, bool withBackslash)
{
    wxString folder;
    if (u3Edition)
        folder = GetU3DeviceDocumentPath(true) + CTranslator::GetText(6099);
    else if (portable)
    {
        wxFileName data = wxFileName::DirName(GetProgramFolder(true) + "../Data/");
        data.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
        folder = data.GetPath();
    }
    else
    {
        if (g_pConfig)
            folder = g_pConfig->GetString("RecentDirectories", "Database");
        if (folder.empty())
        {
            folder = wxStandardPaths::Get().GetUserDir(wxStandardPaths::Dir_Documents);
            const wxString product = folder + "/" + CTranslator::GetText(6099);
            if (wxDirExists(product))
                folder = product;
        }
    }
    while (folder.length() > 1 && folder.EndsWith("/"))
        folder.RemoveLast();
    if (withBackslash)
        folder += "/";
    return folder;
}

wxPrintData& CQuillavenApp::GetPrintData() { return QvPrintData(); }

void CQuillavenApp::SetPrinterOrientation(int orientation)
{
    QvPrintData().SetOrientation(orientation == wxLANDSCAPE ? wxLANDSCAPE : wxPORTRAIT);
}

int CQuillavenApp::GetPrinterOrientation() const
{
    return QvPrintData().GetOrientation() == wxLANDSCAPE ? wxLANDSCAPE : wxPORTRAIT;
}

int CQuillavenApp::DoPrintSetup(wxWindow* parent)
{
    wxPageSetupDialogData data(QvPrintData());
    wxPageSetupDialog dialog(parent ? parent : GetTopWindow(), &data);
    if (dialog.ShowModal() != wxID_OK)
        return IDCANCEL;
    QvPrintData() = dialog.GetPageSetupDialogData().GetPrintData();
    return IDOK;
}

void CQuillavenApp::ConnectConfig(CKxConfig* config) { QvConnectConfig(config); }
