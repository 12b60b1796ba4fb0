#include "ui/KxHelp.h"

#include "core/text/TextChoice.h"
#include "ui/DesktopOpen.h"
#include "ui/UiIds.h"

#include "platform/ProgramFolder.h"
#include "platform/Seams.h"
#include "ui/UiServices.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <string>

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
// The openers in the order they were started (on the main thread, as every
// report of theirs). A box that says the help could not be opened speaks
// for every opener started until it has closed: presses while an opener is
// on its way or while the box shows bring no second box, however many
// openers fail then.
unsigned g_openersStarted = 0;
unsigned g_openersAnswered = 0;
bool g_boxShown = false;

void ReportNoBrowser(const wxString& path, unsigned opener)
{
    if (g_boxShown || opener <= g_openersAnswered)
        return;
    g_boxShown = true;
    g_openersAnswered = g_openersStarted;
    KxMessageBox(QvChosenText(IDS_HELP_NOT_OPENED) + "\n" + path, MB_OK | MB_ICONEXCLAMATION);
    g_openersAnswered = g_openersStarted;
    g_boxShown = false;
}
} // namespace

bool KxShowHelp(const wxString& file, const wxString& anchor)
{
    const wxString path = KxHelpPagePath(file);
    if (path.empty())
        return false;
    wxString url = wxFileName::FileNameToURL(wxFileName(path));
    if (!anchor.empty())
        url += "#" + anchor;
    // The desktop's opener runs on its own and may end before this returns
    // (it hands the page to a browser that runs already): what it reports
    // holds a copy of the page's name and its number, nothing else of ours.
    // When it ends without having found a program for the page, the pilot
    // is told where the page is.
    const std::string page(path.utf8_str());
    const unsigned opener = ++g_openersStarted;
    const bool started = QvStartDesktopOpener(url, [page, opener](bool handedOver) {
        if (!handedOver)
            KxPostToMainThread([page, opener] { ReportNoBrowser(wxString::FromUTF8(page), opener); });
    });
    if (!started)
        ReportNoBrowser(path, opener);
    return started;
}
