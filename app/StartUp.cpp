#include "app/StartUp.h"

#include "airfields/AirfieldWebInfo.h"
#include "airfields/Countrys.h"
#include "app/AppIds.h"
#include "app/AutoBackup.h"
#include "app/EndRequest.h"
#include "app/EventLoopPoster.h"
#include "app/InstanceHandOver.h"
#include "app/MainFrm.h"
#include "app/QuillavenApp.h"
#include "app/ShellServices.h"
#include "app/StartQuestionKeys.h"
#include "app/Update.h"
#include "app/XmlExport.h"
#include "core/base/AppLog.h"
#include "core/config/KxConfig.h"
#include "core/config/KxRecentFileList.h"
#include "core/secrets/KxSecretStore.h"
#include "core/text/TextChoice.h"
#include "core/text/Translator.h"
#include "devices/DlgGpsLogger.h"
#include "editors/CostEditors.h"
#include "editors/DlgLog.h"
#include "editors/TableEditors.h"
#include "exchange/DlgImport.h"
#include "model/AppAccess.h"
#include "model/LogTotals.h"
#include "model/QuillavenDoc.h"
#include "platform/KxU3.h"
#include "platform/KxUsb.h"
#include "platform/ProgramFolder.h"
#include "platform/Seams.h"
#include "ui/KxMessageBox.h"
#include "ui/KxSplash.h"
#include "ui/KxTheme.h"
#include "ui/KxToolkitWindows.h"
#include "ui/UiServices.h"
#include "views/CostViews.h"
#include "views/EditorHost.h"
#include "views/TableViews.h"
#include "views/ViewLog.h"

#include <wx/app.h>
// The instance lock, the hand-over's timer and the socket's watch, which
// the start owns and lets go of.
#include <wx/evtloopsrc.h>
#include <wx/snglinst.h>
#include <wx/timer.h>

#include <wx/filefn.h>
#include <wx/filename.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

// Draws at once what a window that went away (the start picture) uncovered
// of the window: the server's exposures are fetched after a round trip and
// the parts they name are drawn now, not when the event loop next runs.
void DrawUncoveredNow(wxWindow& window)
{
    KxFlushToolkitDisplay(true);
    KxYieldWindowEvents();
    window.Update();
}
// A main window that the window manager has not put on the screen within
// the start's limit is a fault of the start (the pilot looked at the start
// picture all that time): it is said on the terminal and in the log.
void ReportUnmappedMainWindow(int limitMs)
{
    const wxString text = wxString::Format(
        "Quillaven: the main window was not on the screen %d ms after it was shown; the start went on without it",
        limitMs);
    std::fprintf(stderr, "%s\n", static_cast<const char*>(text.utf8_str()));
    if (g_pAppLog)
        g_pAppLog->WriteText(CAppLog::LevelWarning, __FILE__, __LINE__, "CQuillavenStart::InitInstance", text);
}

bool IsSwitch(const wxString& arg) { return arg.CmpNoCase("/h") == 0; }

} // namespace

CQuillavenStart::CQuillavenStart() = default;

CQuillavenStart::~CQuillavenStart()
{
    StopWatching();
    if (m_listenFd >= 0)
    {
        ::close(m_listenFd);
        ::unlink(QvInstanceSocketPath().fn_str());
    }
}

void CQuillavenStart::InstallSignalHandlers() { m_end.Install(); }

bool CQuillavenStart::InitInstance(CQuillavenApp& app, int argc, wxChar** argv, int& exitCode)
{
    exitCode = 0;
    // What the pilot types while the start runs answers none of its
    // questions.
    const CStartQuestionKeys startQuestionKeys;
    ReadCommandLine(argc, argv);
    bool silent = false;
    long silentInstance = 0;
    if (!HandOverToRunningInstance(silent, silentInstance))
        return false;
    if (!silent)
        ListenForOtherInstances();
    OpenSettings(app);
    if (silent)
    {
        // Another instance runs but cannot be reached: said, not left
        // silent, and the start failed. A signal closes the message at once
        // and ends the program as every signal does, with status 0.
        KxMessageBox(wxString::Format(QvTextGermanUnlessEnglish(IDS_APP_ALREADY_RUNNING_NO_ANSWER), silentInstance),
                     MB_OK | MB_ICONERROR, 0, CTranslator::GetText(6099));
        exitCode = CEndRequest::Requested() ? 0 : 1;
        return false;
    }
    app.GetCountrys().Fill(CTranslator::GetLanguage());
    SetPortableEdition(app.IsPortable());
    // A settings file that could not be read was kept: said once, before
    // the start picture, with where it lies.
    if (const CString notice = m_config->TakeUnreadableNotice(); !notice.empty() && !CEndRequest::Requested())
        KxMessageBox(notice, MB_OK | MB_ICONWARNING, 0, CTranslator::GetText(6099));
    // SIGTERM or SIGINT so far (the notice ends with it): the start ends
    // here, before anything is shown or opened.
    if (CEndRequest::Requested())
        return false;

    ShowStartPicture();
    struct ForgetCloser
    {
        ~ForgetCloser() { CKxSplashThread::SetCloser(nullptr); }
    } forgetCloser;
    RegisterWindows();
    // No main window once the program was asked to end.
    if (CEndRequest::Requested())
    {
        m_uncover();
        return false;
    }
    // The themed drawing of the list headers and icon buttons, before the
    // first window that uses it.
    CKxThemeManager::GetInstance().Load();
    if (!MakeMainWindow(app))
    {
        exitCode = 1;
        return false;
    }
    WindowStands();

    // The steps over the main window, in their order. Once the program was
    // asked to end, or the window to close, the start goes no further: the
    // main loop then closes the window at once.
    for (const auto step : {&CQuillavenStart::RunFirstStart, &CQuillavenStart::OpenCommandLineLogbook,
                            &CQuillavenStart::OfferRestore, &CQuillavenStart::OpenRecentLogbook})
    {
        if (m_frame->StartAskedToEnd())
            break;
        if (!(this->*step)())
            return false;
    }
    m_closeSplash();
    m_frame->SetStartRunning(false);
    // The active view's list has the keys at once, also where a window over
    // the main window took them meanwhile.
    m_frame->FocusActiveView();

    // The automatic update check, once the window's event loop runs.
    m_frame->CallAfter([frame = m_frame, config = m_config.get()]() {
        if (!frame->StartAskedToEnd())
            CKxUpdate::CheckAutomatic(frame, *config);
    });
    return true;
}

void CQuillavenStart::ReadCommandLine(int argc, wxChar** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        const wxString arg(argv[i]);
        if (IsSwitch(arg))
            m_hFlag = true;
        else if (m_logbook.empty())
            m_logbook = wxFileName(arg).GetAbsolutePath();
    }
}

void CQuillavenStart::OpenSettings(CQuillavenApp& app)
{
    // The edition: the smart drive's variables, else a program on a USB drive.
    const bool u3 = IsU3DeviceAvailable();
    app.SetEdition(u3 || IsUsbDrive(GetProgramFolder(false)), u3);

    // The configuration (a file beside the program on a removable drive),
    // language and texts.
    m_config = std::make_unique<CKxConfig>();
    if (app.IsPortable())
        m_config->Init(CKxConfig::ModeFile, 9, true,
                       (u3 ? GetU3AppDataPath(true) : GetProgramFolder(true)) + "Quillaven.config");
    else
    {
        CKxConfig::SetRegistryKey("Belquix");
        m_config->Init(CKxConfig::ModeRegistry, 9, false);
    }
    CKxConfig* config = m_config.get();
    CQuillavenApp::ConnectConfig(config);
    // Settings read from the settings' backup file are those of the save
    // before the last one, made while a logbook was open: the record of the
    // copy taken at its opening is there whether or not the program ended
    // cleanly, so it is no sign of a crash. It is dropped, and no restore is
    // offered for it.
    if (config->IsReadFromBackup())
        CQuillavenDoc::ForgetBackupRecord();
    CTranslator::LoadLanguage();
    // The application log, so that a start that fails leaves a trace.
    if (config->GetBool("Dialogs\\Settings", "HasAppLog", false))
    {
        StartAppLog(GetTempFolder());
        if (g_pAppLog)
            g_pAppLog->WriteText(CAppLog::LevelInfo, __FILE__, __LINE__, "CQuillavenApp::InitInstance",
                                 "Program started");
    }
    KxInstallMessageBoxHandler();
    KxSetMainThreadPoster(KxAppEventLoopPoster());
    wxTheApp->SetAppDisplayName(CTranslator::GetText(6099));
}

void CQuillavenStart::ShowStartPicture()
{
    auto* splash = new CKxSplashThread();
    int pictureId = 0;
    const wxString picture = KxChooseSplashPicture(m_config->GetString("Dialogs\\Settings", "Splash", ""),
                                                   CTranslator::GetLanguage() == CTranslator::English, pictureId);
    const bool pictureSet = picture.empty() ? splash->SetPictureResource(pictureId) : splash->SetPictureFile(picture);
    if (!pictureSet || !splash->Resume())
        delete splash;
    KxPreloadToolkitPictureReader();
    // The start's work runs while it shows; closing it waits for the rest of
    // the 2.5 s, which reads ahead what the first filter of a big flight log
    // needs (a part at a time, never past the 2.5 s: what is left is read by
    // the first filter). Closing it a second time, or after a message box
    // closed it, does nothing.
    m_splashUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
    m_splashDrawn = false;
    // The picture goes over a main window that is on the screen and drawn,
    // and what it covered is drawn at once. A message box that the start
    // shows meanwhile (a logbook that does not open) closes it this way too.
    m_uncover = [this]() {
        // The main window, mapped beneath the picture, is drawn with what
        // the start put into it while the picture still covers it: the pilot
        // sees it ready when the picture goes. What the start shows next (a
        // question, a wizard) comes over a main window the window manager
        // has on the screen and the program has drawn: centred where it
        // stays, never over an empty frame.
        if (m_frame && m_frame->IsShown() && !m_splashDrawn && !CEndRequest::Requested())
            m_splashDrawn = KxWaitUntilDrawn(*m_frame, 10000) || true;
        if (CKxSplashThread* active = CKxSplashThread::GetActive())
        {
            // Whatever is still waiting to be drawn, all of it, with what
            // the window manager changed meanwhile (a maximised size it gave
            // after the first drawing).
            if (m_frame && m_frame->IsShown())
                DrawUncoveredNow(*m_frame);
            active->CloseSplash();
            // The server keeps no copy of what the picture covered: that
            // part is drawn again at once, not when the start has ended.
            if (m_frame && m_frame->IsShown())
                DrawUncoveredNow(*m_frame);
        }
    };
    CKxSplashThread::SetCloser(m_uncover);
    m_closeSplash = [this]() {
        bool readAhead = !m_document;
        while (CKxSplashThread::GetActive() && std::chrono::steady_clock::now() < m_splashUntil &&
               !CEndRequest::Requested())
        {
            CKxSplashThread::GetActive()->KeepPainted();
            if (!readAhead)
            {
                try
                {
                    readAhead = QvReadLogAhead(
                        m_document->GetLogData(),
                        std::min(m_splashUntil, std::chrono::steady_clock::now() + std::chrono::milliseconds(20)));
                }
                catch (const CString&)
                {
                    // Left to the first filter, which reports what fails.
                    readAhead = true;
                }
            }
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        m_uncover();
        // What the splash's time left of the read-ahead, the aircraft of
        // every flight a first sort by a name needs, is read beside the
        // window (nothing when it is kept already).
        if (m_document)
            m_document->GetLogData()->PrepareSortByNameBeside();
    };
}

void CQuillavenStart::RegisterWindows()
{
    CKxConfig* config = m_config.get();
    // The airfield sources' addresses, when the configuration names others.
    for (int source : {1, 2, 4, 5, 6})
    {
        const CString base = config->GetString("Internet\\Airfield Sources", "Source" + std::to_string(source), "");
        if (!base.empty())
            SetAirfieldSourceBase(source, base);
    }

    // The views, dialogs and wizards of the folders above the main window.
    RegisterLogViews();
    RegisterTableViews();
    RegisterLogEditors();
    RegisterCostViews();
    RegisterCostEditors();
    RegisterTableEditors();
    // The import wizard; the tracking service's password lives in the
    // desktop's secret store.
    static CKxLibSecretStore secrets;
    QvRegisterExchange(config, &secrets);
    // The GPS logger wizard.
    QvRegisterDevices(config);
    QvEditors().tempFolder = [] { return GetTempFolder(); };
}

bool CQuillavenStart::MakeMainWindow(CQuillavenApp& app)
{
    m_document = std::make_unique<CQuillavenDoc>();
    QvApp::SetDocument(m_document.get());
    // The frame reaches the logbook file's life through these.
    CQuillavenDoc* doc = m_document.get();
    QvDocumentLife().openDatabase = [doc](const wxString& path) { return doc->OpenDatabase(path, true); };
    QvDocumentLife().closeDatabase = [doc](bool saveConfig, bool programEnds) {
        doc->CloseDatabase(saveConfig, !programEnds);
    };
    QvDocumentLife().checkAutomaticBackup = [](const wxString& path) { CheckAutomaticBackup(path); };
    QvDocumentLife().exportLogbook = [](wxWindow* parent, const wxString& file) { RunXmlExport(parent, file); };
    m_frame = new CMainFrame(m_config.get(), m_document.get(), m_hFlag);
    // Whatever is asked of the window after it went (a signal's next step)
    // finds none, and a second start that calls from then on is not taken:
    // the instance is ending (its call would wake the loop again and again).
    m_frame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == m_frame)
        {
            m_frame = nullptr;
            m_end.SetWindow(nullptr);
            m_listenSource.reset();
        }
        event.Skip();
    });
    m_end.SetWindow(m_frame);
    app.SetMainFrame(m_frame);
    if (!m_frame->LoadFrame())
    {
        m_closeSplash();
        return false;
    }
    // A close asked of the window from here on waits until the start has
    // ended (InitInstance).
    m_frame->SetStartRunning(true);
    wxTheApp->SetTopWindow(m_frame);
    m_frame->SetTitle(m_frame->GetCaption());
    if (m_config->GetBool("Settings", "Maximized", true))
        m_frame->Maximize();
    m_frame->Show();
    // Every window of the start belongs above the main window and is centred
    // on it: the window manager has it on the screen, maximised or at its
    // place, before the first one is shown. A window manager also puts the
    // main window over a wizard that was shown before it mapped the window.
    // The toolkit maps a frame only once the manager told the sizes of its
    // frame (or a second passed without its answer), an answer that comes as
    // an event: the start runs before the main loop, so the events are
    // handled here. The window is mapped now, beneath the start picture, and
    // the start's work that follows is drawn there before the picture goes.
    constexpr int kMapLimitMs = 10000;
    const bool onScreen = KxWaitForWorker(
        [this] {
            if (CKxSplashThread* active = CKxSplashThread::GetActive())
                active->KeepPainted();
            return CEndRequest::Requested() || KxToolkitWindowOnScreen(m_frame->GetHandle());
        },
        kMapLimitMs);
    if (!onScreen && !CEndRequest::Requested())
        ReportUnmappedMainWindow(kMapLimitMs);
    if (onScreen)
        m_frame->KeepStoredPlace();
    // Without a window manager the main window was mapped over the picture:
    // the picture goes in front again, and the main window takes the keys.
    if (CKxSplashThread* active = CKxSplashThread::GetActive())
        active->KeepInFront(m_frame);
    KxYieldWindowEvents();
    return true;
}

bool CQuillavenStart::RunFirstStart()
{
    if (!m_config->GetBool("Settings", "IsFirst", true))
        return true;
    if (!QvRegistry().welcomeWizardRun)
    {
        // Without the wizards: the default logbook, made when missing, goes
        // first among the recent files so that it is opened below.
        const wxString folder = GetUserDataFolder();
        wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
        const wxString path = folder + "/Quillaven.mdb";
        if (!wxFileExists(path))
            CQuillavenDoc::CreateDatabase(path);
        if (wxFileExists(path) && m_config->GetRecentFileList())
        {
            m_config->GetRecentFileList()->Add(path);
            m_config->Save();
        }
        m_frame->UpdateToolbar();
        return true;
    }
    // The picture's rest of time, and closing it, handle the window's
    // events: a close of the window (or a signal) that came meanwhile ends
    // the start here, before the wizard, as it does any time later while
    // the wizard is up.
    m_closeSplash();
    const auto startEnds = [this] { return m_frame->StartAskedToEnd(); };
    if (startEnds())
        return true;
    const CQvRegistry::WelcomeResult welcome = QvRegistry().welcomeWizardRun(m_frame, IsPortableEdition(), startEnds);
    if (!welcome.ok)
    {
        m_frame->Destroy();
        m_frame = nullptr;
        m_end.SetWindow(nullptr);
        return false;
    }
    m_config->SetBool("Settings", "IsFirst", false);
    // The wizard's language from here on, without a restart.
    m_frame->ApplyLanguage();
    m_frame->RefreshAllViews();
    m_frame->UpdateToolbar();
    m_frame->UpdateNavigationBar();
    // The installed edition goes on with the choice: a new logbook or an
    // existing one.
    if (!IsPortableEdition() && !startEnds())
        m_frame->ExecuteCommand(welcome.newDatabase ? ID_FILE_NEW : ID_FILE_OPEN);
    return true;
}

bool CQuillavenStart::OpenCommandLineLogbook()
{
    // A logbook named on the command line goes through the open sequence;
    // a bad one is reported and the start goes on.
    if (m_logbook.empty())
        return true;
    if (!wxFileExists(m_logbook))
        KxMessageBox(QvTextGermanUnlessEnglish(IDS_APP_FILE_DOES_NOT_EXIST) + "\n" + m_logbook, MB_OK | MB_ICONERROR, 0,
                     CTranslator::GetText(6099));
    // A logbook without its settings gets them first, as File Open does.
    else if (!m_frame->OpenDatabase(m_logbook, &m_closeSplash))
        m_refused.push_back(m_logbook);
    else if (m_document->GetSettings()->GetId() == -1 && QvRegistry().settingsSheet)
    {
        m_closeSplash();
        m_frame->ExecuteCommand(ID_SETTINGS);
    }
    return true;
}

bool CQuillavenStart::OfferRestore()
{
    // Only where no logbook is open yet, after an unclean end.
    CString backup, database;
    if (m_frame->IsDatabaseOpen() || !QvDocumentLife().openDatabase ||
        !CQuillavenDoc::ReadBackupRecord(backup, database) || !wxFileExists(backup))
        return true;
    m_closeSplash();
    // A close of the window asked while the picture had its time left.
    if (m_frame->CloseAskedDuringStart())
        return true;
    // A box ended by a signal answers No.
    if (KxMessageBox(CTranslator::GetText(5607), MB_YESNO | MB_ICONQUESTION, 0, CTranslator::GetText(6099)) != IDYES)
        return true;
    // A copy that cannot be put back is reported, and the logbook is opened
    // as it is.
    CString errorText, kept;
    const bool restored = CQuillavenDoc::RestoreBackup(backup, database, errorText, kept);
    if (!restored)
        KxMessageBox(errorText, MB_OK | MB_ICONERROR, 0, CTranslator::GetText(6099));
    if (!m_frame->OpenDatabase(database))
        m_refused.push_back(database);
    else if (restored)
        KxMessageBox(CQuillavenDoc::RestoredText(kept), MB_OK | MB_ICONINFORMATION, 0, CTranslator::GetText(6099));
    return true;
}

bool CQuillavenStart::OpenRecentLogbook()
{
    // A logbook the start tried to open and reported is not tried again.
    if (m_frame->IsDatabaseOpen() || !m_config->GetRecentFileList())
        return true;
    const wxString recent = (*m_config->GetRecentFileList())[0];
    if (!recent.empty() && wxFileExists(recent) &&
        std::find(m_refused.begin(), m_refused.end(), recent) == m_refused.end())
        m_frame->OpenDatabase(recent, &m_closeSplash);
    return true;
}

int CQuillavenStart::ExitInstance()
{
    // The end asked for by a signal is watched until the settings are
    // saved: a box of that save is ended as well.
    StopWatching();
    QvDocumentLife() = CQvDocumentLife();
    QvApp::SetDocument(nullptr);
    if (m_config)
    {
        // The main window has gone: a save that fails now is told on
        // standard error and in the log. A logbook closed cleanly is never
        // taken for a crash at the next start because the settings file
        // kept the record of its copy.
        m_config->SetNoWindowLeft();
        if (!m_config->Save())
            CQuillavenDoc::NoteCleanClose();
        CQuillavenApp::ConnectConfig(nullptr);
        m_config.reset();
        if (g_pAppLog)
            g_pAppLog->WriteText(CAppLog::LevelInfo, __FILE__, __LINE__, "CQuillavenApp::ExitInstance",
                                 "ExitInstance: Config saved");
    }
    if (g_pAppLog)
        g_pAppLog->WriteText(CAppLog::LevelInfo, __FILE__, __LINE__, "CQuillavenApp::ExitInstance",
                             "Program terminated");
    StopAppLog();
    m_end.Stop();
    return 0;
}
