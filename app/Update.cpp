/*
 * Looks up a description of the newest program version on a server, compares it with the running
 * version and, if the user agrees, downloads the new one into a fresh private folder; the program
 * is not replaced. CheckAutomatic decides from stored dates whether a check is due and enters Run,
 * which fills a CTaskData, has the progress dialog carry out UpdateTask and afterwards turns the
 * outcome into settings and message boxes. The task and Run share nothing but that structure: the
 * task leaves its results and error text in it, and Run reads them once the dialog has returned.
 */
#include "app/Update.h"

#include "app/AppIds.h"
#include "app/DlgAbout.h"
#include "app/MainFrm.h"
#include "app/ShellServices.h"
#include "bridge/KxZipper.h"
#include "core/config/KxConfig.h"
#include "core/internet/KxDigest.h"
#include "core/internet/KxInternet.h"
#include "core/base/KxProgress.h"
#include "core/internet/KxUpdateInfo.h"
#include "core/base/KxVersionInfo.h"
#include "core/StringIds.h"
#include "core/text/Translator.h"
#include "model/AppAccess.h"
#include "platform/Seams.h"
#include "model/QuillavenDoc.h"
#include "ui/KxMessageBox.h"
#include "ui/KxProgressDlg.h"
#include "ui/KxToolkitWindows.h"
#include "ui/DesktopOpen.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {
// The check's windows have closed: the window they stood over is brought to
// the front with the keys, and the main window's list takes them, also where
// no window manager hands them on (the X server gives them to no window).
void GiveKeysBack(wxWindow* parent)
{
    // The parent may be null or a child window; the window to raise is the top-level one that
    // holds it. A hidden one is left alone, so a check never brings it up.
    wxWindow* top = parent ? wxGetTopLevelParent(parent) : nullptr;
    if (!top || !top->IsShown())
        return;
    KxPresentToolkitWindow(top->GetHandle());
    if (auto* frame = dynamic_cast<CMainFrame*>(top))
        frame->FocusActiveView();
}

bool CheckSha1(const CString& path, const CString& expected)
{
    // The file goes through the hash in pieces of 64 KB, so its size does not matter for memory. A
    // file that cannot be opened counts as a mismatch.
    wxFFile file(path, "rb");
    if (!file.IsOpened())
        return false;
    SHA1 sha;
    char buffer[65536];
    size_t n;
    while ((n = file.Read(buffer, sizeof buffer)) > 0)
        sha.Input(buffer, static_cast<unsigned>(n));
    uint32_t digest[5];
    if (!sha.Result(digest))
        return false;
    // Five words of eight digits give the 40 hex digits of a SHA-1. The padding matters: a word
    // 0x1f must become 0000001f, else the digits after it would shift.
    CString hex;
    for (uint32_t w : digest)
        hex += wxString::Format("%08x", w);
    // Blanks around the expected value and the case of its digits make no difference.
    return hex.CmpNoCase(expected.Strip(wxString::both)) == 0;
}

// A fresh private folder for one download (mode 0700).
CString MakeRunFolder(const CString& base)
{
    // The base is joined without a separator, so it has to end with a slash. mkdtemp writes the
    // final name over the six X in place, hence the writable copy. The answer is empty on failure,
    // else it ends with a slash so that file names can be appended directly.
    CString templ = base + "update-XXXXXX";
    std::string buffer(templ.utf8_str());
    if (!::mkdtemp(buffer.data()))
        return CString();
    return wxString::FromUTF8(buffer.c_str()) + "/";
}

// Removes the run's private folder with all it holds unless the run kept
// its download. Symbolic links in it are removed, never followed.
class CRunFolder
{
public:
    explicit CRunFolder(const CString& folder) : m_folder(folder) {}
    ~CRunFolder()
    {
        if (m_keep || m_folder.empty())
            return;
        // The overload with an error code is used because an exception must not leave a
        // destructor; a folder that cannot be removed simply stays.
        std::error_code error;
        std::filesystem::remove_all(std::filesystem::path(m_folder.fn_str().data()), error);
    }
    // A copy would remove the same folder a second time, possibly while the other object meant to
    // keep it.
    CRunFolder(const CRunFolder&) = delete;
    CRunFolder& operator=(const CRunFolder&) = delete;
    void Keep() { m_keep = true; }

private:
    CString m_folder;
    bool m_keep = false;
};

// While set, every request of the connection ends by the deadline.
class CDeadlineScope
{
public:
    CDeadlineScope(CKxInternetConnection& connection, bool active) : m_connection(connection)
    {
        // One fixed moment covers connecting and the description together: with a limit of 30 s
        // and 20 s spent on connecting, 10 s remain for the text.
        if (active)
            m_connection.SetDeadline(KxSteadyClock::now() + m_connection.GetTextTimeLimit());
    }
    ~CDeadlineScope() { End(); }
    CDeadlineScope(const CDeadlineScope&) = delete;
    CDeadlineScope& operator=(const CDeadlineScope&) = delete;
    // The zero time point takes the deadline off. Calling it twice does no harm, which the task
    // relies on: it ends the scope early and the destructor runs it again.
    void End() { m_connection.SetDeadline(KxSteadyClock::time_point{}); }

private:
    CKxInternetConnection& m_connection;
};

bool TaskEntry(IKxProgressDlg* progress)
{
    auto* data = static_cast<CKxUpdate::CTaskData*>(progress->GetData());
    return CKxUpdate::UpdateTask(progress, *data);
}
} // namespace

// A missing and an empty setting both give the default. The slash is added because the
// description's name is appended directly: "updates" becomes "updates/".
CString CKxUpdate::ServerAddress(const CKxConfig& config)
{
    CString server = config.GetString("Internet Update", "Server", kUpdateServerDefault);
    if (server.empty())
        server = kUpdateServerDefault;
    if (!server.EndsWith("/"))
        server += "/";
    return server;
}

// Answers false for a failure and true for everything else, a cancel included, so a caller must
// look into data to learn what happened. After a failed request IsRunning tells the two apart: if
// it is false the user cancelled, and no error text is set.
bool CKxUpdate::UpdateTask(IKxProgress* progress, CTaskData& data)
{
    const int lang = data.language;
    progress->SetStatus(CTranslator::GetString(lang, IDS_CONNECTING_TO_INTERNET), 0);
    if (!progress->IsRunning())
        return true;
    // The automatic check at start holds its window no longer than one
    // request's time limit until it has something to ask.
    CDeadlineScope deadline(*data.connection, data.automatic);
    if (!data.connection->IsConnected())
    {
        // A connection that failed without a word from it (no network at
        // all) is told through the task's error.
        if (const int connected = data.connection->Connect(progress); connected != 0)
        {
            // With any other failure code the error text stays empty, and Run then shows no error
            // box.
            if (connected == 2)
                data.errorText = data.connection->GetErrorText();
            return false;
        }
    }
    progress->SetStatus(CTranslator::GetString(lang, IDS_APP_CHECKING_FOR_UPDATE), 50);
    // The description is fetched with the progress, so that Cancel ends a
    // server that keeps us waiting.
    CString text;
    if (!data.connection->DownloadText(data.server + kUpdateDescriptionName, text, progress))
    {
        if (!progress->IsRunning())
            return true;
        data.errorText = data.connection->GetErrorText();
        return false;
    }
    // Must come before the question: the user's thinking time and the long file download would
    // otherwise run into the deadline.
    deadline.End();
    CKxUpdateInfo info;
    if (!info.Parse(text) || !info.IsValid())
    {
        data.errorText = CTranslator::GetString(lang, IDS_APP_UPDATE_INFORMATION_IS_INVALID);
        return false;
    }
    if (CompareVersions(info.GetVersion(), data.programVersion) <= 0)
    {
        // An automatic check stays quiet when there is nothing newer; a check the user asked for
        // gets an answer unless it was cancelled.
        data.current = !data.automatic && progress->IsRunning();
        return true;
    }
    if (!progress->IsRunning())
        return true;
    data.newer = true;
    CString question = CTranslator::GetString(lang, 5618);
    question.Replace("%1", info.GetVersion());
    if (progress->MessageBox(question, MB_YESNO | MB_ICONINFORMATION, 0) != IDYES)
        return true;
    const CKxUpdateDownloadInfo* block = info.GetDownloadInfo(data.portable ? 1 : 0);
    // The name taken from the address becomes part of a local path, so it is settled before a
    // folder is made.
    const CString fileName = PlainFileNameOfUrl(block->GetUrl());
    if (fileName.empty() || !IsPlainFileName(block->GetExecName()))
    {
        data.errorText = CTranslator::GetString(lang, IDS_APP_UPDATE_INFORMATION_IS_INVALID);
        return false;
    }
    progress->SetStatus("Download " + block->GetName() + "...", 0);
    const CString folder = MakeRunFolder(data.tempFolder);
    if (folder.empty())
    {
        data.errorText = CTranslator::GetString(lang, IDS_APP_FOLDER_FOR_DOWNLOAD_COULD_NOT);
        return false;
    }
    // A failed or cancelled run leaves nothing of it behind.
    CRunFolder runFolder(folder);
    const CString target = folder + fileName;
    if (!data.connection->DownloadFile(block->GetUrl(), target, progress))
    {
        if (!progress->IsRunning())
            return true;
        data.errorText = data.connection->GetErrorText();
        return false;
    }
    if (!progress->IsRunning())
        return true;
    if (!block->GetChecksum().empty() && !CheckSha1(target, block->GetChecksum()))
    {
        data.errorText = CTranslator::GetString(lang, IDS_APP_DOWNLOADED_FILE_IS_DAMAGED_WRONG);
        return false;
    }
    // For a plain file the folder itself is shown to the user; for update-a1B2c3/new.zip it is
    // update-a1B2c3/unpacked/, with the archive left beside it.
    CString kept = folder;
    if (fileName.Lower().EndsWith(".zip"))
    {
        const CString unpacked = folder + "unpacked/";
        if (!wxFileName::Mkdir(unpacked, 0700) ||
            !QuillavenBridge::CKxZipper::UnZip(target.ToStdWstring(), unpacked.ToStdWstring()))
        {
            data.errorText = CTranslator::GetString(lang, IDS_APP_ZIP_ARCHIVE_COULD_NOT_BE);
            return false;
        }
        kept = unpacked;
    }
    if (!progress->IsRunning())
        return true;
    // Set after the last step that can fail or be cancelled, since Run takes a filled
    // downloadedFile as a finished download. Any return before Keep removes the folder.
    data.downloadedFolder = kept;
    data.downloadedFile = target;
    runFolder.Keep();
    return true;
}

// The connection belongs to the document; without a document the check is dropped without a
// message.
void CKxUpdate::Run(wxWindow* parent, CKxConfig& config, bool automatic)
{
    CQuillavenDoc* doc = QvApp::GetDocument();
    if (!doc)
        return;
    Run(parent, config, automatic, doc->GetInternetConnection());
}

int CKxUpdate::Run(wxWindow* parent, CKxConfig& config, bool automatic, CKxInternetConnection& connection)
{
    CTaskData data;
    data.automatic = automatic;
    data.portable = IsPortableEdition();
    data.language = CTranslator::GetLanguage();
    data.server = ServerAddress(config);
    CString version = CKxVersionInfo::GetInstance().GetFileVersion();
    version.Replace(" ", "");
    version.Replace(",", ".");
    data.programVersion = version;
    data.tempFolder = GetTempFolder();
    data.connection = &connection;
    data.config = &config;
    // Cancellable: every request of the task takes the progress, so Esc ends
    // even a server that stalls.
    const int result = CKxProgressDlg::Run(parent, &TaskEntry, &data, "Software-Update", true);
    const int lang = data.language;
    if (result == 0)
    {
        // The time of day is cut off, so a check at 15:30 is stored as midnight of that day.
        // Deleting NextCheck matters as well: CheckAutomatic prefers it to LastCheck, and a date
        // left from a failed check would go on deciding.
        COleDateTime today = COleDateTime::GetCurrentTime();
        config.SetDate("Internet Update", "LastCheck",
                       COleDateTime(today.GetYear(), today.GetMonth(), today.GetDay(), 0, 0, 0));
        config.DeleteValue("Internet Update", "NextCheck");
        if (data.current)
        {
            CString text;
            if (config.GetBool("Internet Update", "IsAutoStart", true))
            {
                text = CTranslator::GetText(5619);
                const COleDateTime next = CalcNextCheckDate(today, config.GetInt("Internet Update", "Interval", 1),
                                                            config.GetInt("Internet Update", "Unit", 2), today);
                text.Replace("%1", next.Format(VAR_DATEVALUEONLY));
            }
            else
                text = CTranslator::GetText(5654);
            KxMessageBox(text, MB_OK | MB_ICONINFORMATION, 0, CTranslator::GetText(6099));
        }
        if (!data.downloadedFile.empty())
        {
            // The new version is kept, never run: say where it is.
            CString text = CTranslator::GetString(lang, IDS_APP_NEW_VERSION_HAS_BEEN_DOWNLOADED) +
                           data.downloadedFolder + CTranslator::GetString(lang, IDS_APP_PLEASE_INSTALL_IT_YOURSELF_DO);
            // Yes opens the folder, No opens the web page, and Cancel does neither; the download
            // stays in all three cases.
            const int answer = KxMessageBox(text, MB_YESNOCANCEL | MB_ICONINFORMATION, 0, CTranslator::GetText(6099));
            if (answer == IDYES)
                QvOpenWithDesktop(data.downloadedFolder);
            else if (answer == IDNO)
                wxLaunchDefaultBrowser(CDlgAbout::WebAddress());
        }
    }
    else if (automatic)
    {
        // A check that did not complete comes again after the interval, not
        // at every start: an offline pilot is asked once per interval.
        const COleDateTime today = COleDateTime::GetCurrentTime();
        const COleDateTime day(today.GetYear(), today.GetMonth(), today.GetDay(), 0, 0, 0);
        // LastCheck keeps the date of the last completed check. A failed check started by the user
        // writes neither date.
        config.SetDate("Internet Update", "NextCheck",
                       CalcNextCheckDate(day, config.GetInt("Internet Update", "Interval", 1),
                                         config.GetInt("Internet Update", "Unit", 2), day));
    }
    if (result == 2 && !data.errorText.empty())
        KxMessageBox(CTranslator::GetString(lang, IDS_APP_ERROR_OCCURED_WHILE_UPDATING_PROGRAM) + "\n\n" +
                         data.errorText,
                     MB_OK | MB_ICONERROR, 0, CTranslator::GetText(6099));
    GiveKeysBack(parent);
    return result;
}

void CKxUpdate::CheckAutomatic(wxWindow* parent, CKxConfig& config)
{
    if (!config.GetBool("Internet Update", "IsAutoStart", true))
        return;
    // The defaults 1 and 2 are repeated in Run and have to agree with it, or the date told to the
    // user would differ from the one used here.
    const int interval = config.GetInt("Internet Update", "Interval", 1);
    const int unit = config.GetInt("Internet Update", "Unit", 2);
    const COleDateTime last = config.GetDate("Internet Update", "LastCheck");
    COleDateTime next = config.GetDate("Internet Update", "NextCheck");
    const COleDateTime today = COleDateTime::GetCurrentTime();
    // An invalid or zero date means that no failed check has set one, and the due date follows
    // from the last completed check.
    if (!next.IsValid() || static_cast<double>(next) == 0.0)
        next = CalcNextCheckDate(last, interval, unit, today);
    if (static_cast<double>(next) <= static_cast<double>(today))
        Run(parent, config, true);
}
