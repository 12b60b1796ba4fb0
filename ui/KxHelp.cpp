#include "ui/KxHelp.h"

#include "core/text/TextChoice.h"
#include "ui/UiIds.h"

#include "platform/ProgramFolder.h"
#include "platform/Seams.h"
#include "ui/UiServices.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/app.h>
#include <wx/process.h>
#include <wx/utils.h>

#ifndef QV_RES_SOURCE_DIR
#define QV_RES_SOURCE_DIR ""
#endif

wxString KxHelpPagePath(const wxString& file)
{
    const wxString page = file.empty() ? wxString("index.htm") : file;
    // A page name is a plain file name.
    if (page.Contains("/") || page.Contains(".."))
        return wxString();
    const wxString language = UiGetLanguage() == 0 ? "de" : "en";
    const wxString program = GetProgramFolder(true);
    const wxString candidates[] = {program + "help/" + language + "/" + page,
                                   program + "../share/quillaven/help/" + language + "/" + page,
                                   wxString(QV_RES_SOURCE_DIR) + "/help/" + language + "/" + page};
    for (const wxString& c : candidates)
        if (wxFileExists(c))
            return wxFileName(c).GetAbsolutePath();
    return wxString();
}

namespace {
void ReportNoBrowser(const wxString& path)
{
    KxMessageBox(QvChosenText(IDS_HELP_NOT_OPENED) + "\n" + path, MB_OK | MB_ICONEXCLAMATION);
}

// The desktop's opener runs on its own; when it ends without having found a
// program for the page, the pilot is told where the page is.
class CHelpOpener : public wxProcess
{
public:
    explicit CHelpOpener(const wxString& path) : m_path(path) { Redirect(); }
    void OnTerminate(int, int status) override
    {
        if (status != 0 && wxTheApp)
            wxTheApp->CallAfter([path = m_path] { ReportNoBrowser(path); });
        delete this;
    }

private:
    wxString m_path;
};
} // namespace

bool KxShowHelp(const wxString& file, const wxString& anchor)
{
    const wxString path = KxHelpPagePath(file);
    if (path.empty())
        return false;
    wxString url = wxFileName::FileNameToURL(wxFileName(path));
    if (!anchor.empty())
        url += "#" + anchor;
    auto* opener = new CHelpOpener(path);
    const std::string address(url.utf8_str());
    const char* const argv[] = {"xdg-open", address.c_str(), nullptr};
    if (wxExecute(argv, wxEXEC_ASYNC, opener) > 0)
    {
        // The opener asks nothing of us: it reads no input.
        opener->CloseOutput();
        return true;
    }
    delete opener;
    ReportNoBrowser(path);
    return false;
}
