#include "app/EventLoopPoster.h"
#include "app/StartUp.h"

#include "airfields/AirfieldWebInfo.h"
#include "airfields/Countrys.h"
#include "app/AppIds.h"
#include "app/AutoBackup.h"
#include "app/MainFrm.h"
#include "app/QuillavenApp.h"
#include "model/QuillavenDoc.h"
#include "model/LogTotals.h"
#include "app/XmlExport.h"
#include "app/ShellServices.h"
#include "app/Update.h"
#include "core/AppLog.h"
#include "core/KxConfig.h"
#include "core/KxRecentFileList.h"
#include "core/KxSecretStore.h"
#include "core/TextChoice.h"
#include "core/Translator.h"
#include "devices/DlgGpsLogger.h"
#include "exchange/DlgImport.h"
#include "model/AppAccess.h"
#include "platform/KxU3.h"
#include "platform/KxUsb.h"
#include "platform/ProgramFolder.h"
#include "platform/Seams.h"
#include "ui/KxMessageBox.h"
#include "ui/KxSplash.h"
#include "ui/KxToolkitWindows.h"
#include "ui/UiServices.h"
#include "editors/CostEditors.h"
#include "editors/DlgLog.h"
#include "views/CostViews.h"
#include "editors/TableEditors.h"
#include "views/EditorHost.h"
#include "views/TableViews.h"
#include "views/ViewLog.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/snglinst.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <atomic>
#include <chrono>
#include <wx/dialog.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <iterator>
#include <algorithm>
#include <vector>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <fstream>
#include <sys/socket.h>
#include <sys/un.h>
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

const char* const kInstanceName = "073E1C52_C09B_42D0_A81E_D2B5729B7C61";
std::atomic<bool> g_terminate{false};
// Stays set once an end was asked for: the start-up goes no further.
std::atomic<bool> g_endRequested{false};
// The write end of the pipe that wakes the main loop when a signal came; -1
// before the handlers are installed.
std::atomic<int> g_wakeFd{-1};

void OnTerminateSignal(int)
{
    g_terminate = true;
    g_endRequested = true;
    QvSetEndingOnSignal();
    const int saved = errno;
    const int fd = g_wakeFd;
    if (fd >= 0)
    {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    errno = saved;
}

// Calls a function whenever a descriptor can be read, in whatever event loop
// runs (the main one, a dialog's, the toolkit's own print dialog's).
class CFdWatch : public wxEventLoopSourceHandler
{
public:
    explicit CFdWatch(std::function<void()> onRead) : m_onRead(std::move(onRead)) {}
    void OnReadWaiting() override { m_onRead(); }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

private:
    std::function<void()> m_onRead;
};

wxString RuntimeFolder()
{
    wxString dir;
    if (wxGetEnv("XDG_RUNTIME_DIR", &dir) && !dir.empty())
        return dir;
    return GetTempFolder();
}

bool FillAddress(sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const std::string path(QvInstanceSocketPath().fn_str());
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    return true;
}

// The process the instance lock names; 0 when none is named.
long LockOwner(const wxString& lockFile)
{
    std::ifstream in(lockFile.fn_str());
    long pid = 0;
    return in >> pid ? pid : 0;
}

std::string ProcessName(const std::string& process)
{
    std::ifstream in("/proc/" + process + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

// True when the process runs and is this program: not gone, not a zombie
// left by a kill that nobody reaped yet, not another program that got the
// number since.
bool IsLiveInstance(long pid)
{
    if (pid <= 0 || pid == static_cast<long>(::getpid()))
        return false;
    const std::string process = std::to_string(pid);
    std::ifstream in("/proc/" + process + "/stat");
    std::string stat;
    std::getline(in, stat);
    const size_t end = stat.rfind(')');
    if (end == std::string::npos || end + 2 >= stat.size())
        return false;
    const char state = stat[end + 2];
    return state != 'Z' && state != 'X' && ProcessName(process) == ProcessName("self");
}

bool IsSwitch(const wxString& arg) { return arg.CmpNoCase("/h") == 0; }

// The desktop toolkit's own modal dialogs (the print dialog) run a loop that
// wx does not know of: they are answered Cancel. True when one was open.
bool CancelToolkitDialogs()
{
    using GetFlag = int (*)(void*);
    using DialogType = unsigned long (*)();
    using IsA = int (*)(void*, unsigned long);
    using Respond = void (*)(void*, int);
    static const auto visible = KxToolkitFunction<GetFlag>("gtk_widget_get_visible");
    static const auto modal = KxToolkitFunction<GetFlag>("gtk_window_get_modal");
    static const auto dialogType = KxToolkitFunction<DialogType>("gtk_dialog_get_type");
    static const auto isA = KxToolkitFunction<IsA>("g_type_check_instance_is_a");
    static const auto respond = KxToolkitFunction<Respond>("gtk_dialog_response");
    if (!visible || !modal || !dialogType || !isA || !respond)
        return false;
    const int responseCancel = -6;
    std::vector<void*> dialogs;
    for (void* window : KxToolkitTopLevels())
        if (isA(window, dialogType()) && visible(window) && modal(window))
            dialogs.push_back(window);
    for (void* dialog : dialogs)
        respond(dialog, responseCancel);
    return !dialogs.empty();
}

// The modal dialogs in the order their loops were entered. Only the
// innermost modal loop can be left: a dialog ended from a loop nested in its
// own (a message box over a wizard) is hidden, but its loop runs on and
// keeps the main window disabled.
class CModalDialogs : public wxModalDialogHook
{
public:
    wxDialog* Innermost() const { return m_open.empty() ? nullptr : m_open.back(); }

protected:
    int Enter(wxDialog* dialog) override
    {
        m_open.push_back(dialog);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        const auto last = std::find(m_open.rbegin(), m_open.rend(), dialog);
        if (last != m_open.rend())
            m_open.erase(std::next(last).base());
    }

private:
    std::vector<wxDialog*> m_open;
};

CModalDialogs& ModalDialogs()
{
    static CModalDialogs dialogs;
    return dialogs;
}
} // namespace

wxString QvInstanceSocketPath() { return RuntimeFolder() + "/quillaven-" + kInstanceName + ".sock"; }

namespace {
// Waits until the descriptor is ready for the events or the time is up;
// false when the time is up or the wake descriptor (a signal came) can be
// read first (ended is then set).
bool WaitReady(int fd, short events, std::chrono::steady_clock::time_point until, int wakeFd, bool& ended)
{
    for (;;)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        pollfd fds[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
        const int n = ::poll(fds, wakeFd >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(left, 100)));
        if (g_endRequested || (wakeFd >= 0 && (fds[1].revents & POLLIN)))
        {
            ended = true;
            return false;
        }
        if (n > 0 && fds[0].revents != 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
    }
}
} // namespace

bool PauseUnlessEnded(std::chrono::milliseconds pause, int wakeFd)
{
    pollfd wake{wakeFd, POLLIN, 0};
    ::poll(&wake, wakeFd >= 0 ? 1 : 0, static_cast<int>(pause.count()));
    return !g_endRequested && !(wake.revents & POLLIN);
}

QvHandOverResult QvSendToRunningInstance(const wxString& message, std::chrono::steady_clock::time_point until,
                                         int wakeFd)
{
    sockaddr_un address;
    if (!FillAddress(address))
        return QvHandOverResult::NoListener;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return QvHandOverResult::NoListener;
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    bool ended = false;
    const auto outcome = [&ended](QvHandOverResult result) { return ended ? QvHandOverResult::Ended : result; };
    // A full queue of waiting connections is an instance that takes none:
    // tried again until the time is up.
    while (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    {
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EINPROGRESS)
            return QvHandOverResult::NoListener;
        if (errno == EINPROGRESS)
        {
            int error = 0;
            socklen_t size = sizeof error;
            if (!WaitReady(fd, POLLOUT, until, wakeFd, ended))
                return outcome(QvHandOverResult::NoAnswer);
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
                return QvHandOverResult::NoListener;
            break;
        }
        ended = !PauseUnlessEnded(std::chrono::milliseconds(50), wakeFd);
        if (ended || std::chrono::steady_clock::now() >= until)
            return outcome(QvHandOverResult::NoAnswer);
    }
    // The message, then the end of it; the instance answers once it has
    // read it. A connection the system only queued is no hand-over.
    const std::string text(message.utf8_str());
    size_t sent = 0;
    while (sent < text.size())
    {
        const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n > 0)
            sent += static_cast<size_t>(n);
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            return QvHandOverResult::NoListener;
        else if (n < 0 && errno == EAGAIN && !WaitReady(fd, POLLOUT, until, wakeFd, ended))
            return outcome(QvHandOverResult::NoAnswer);
    }
    ::shutdown(fd, SHUT_WR);
    std::string answer;
    while (answer.find('\n') == std::string::npos)
    {
        if (!WaitReady(fd, POLLIN, until, wakeFd, ended))
            return outcome(QvHandOverResult::NoAnswer);
        char buffer[16];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0)
            answer.append(buffer, static_cast<size_t>(n));
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            return QvHandOverResult::NoListener; // closed unanswered: the instance is ending
    }
    return answer == "ok\n" ? QvHandOverResult::Answered : QvHandOverResult::NoListener;
}

CQuillavenStart::CQuillavenStart() = default;

CQuillavenStart::~CQuillavenStart()
{
    StopWatching();
    if (m_wakeRead >= 0)
    {
        g_wakeFd = -1;
        ::close(m_wakeRead);
        ::close(m_wakeWrite);
    }
    if (m_listenFd >= 0)
    {
        ::close(m_listenFd);
        ::unlink(QvInstanceSocketPath().fn_str());
    }
}

void CQuillavenStart::InstallSignalHandlers()
{
    // The handler only writes a byte into a pipe that the event loop watches:
    // nothing runs while no signal comes.
    int fds[2];
    if (m_wakeRead < 0 && ::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0)
    {
        m_wakeRead = fds[0];
        m_wakeWrite = fds[1];
        g_wakeFd = m_wakeWrite;
    }
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnTerminateSignal;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    // The dialogs a signal may have to end, innermost first.
    ModalDialogs().Register();
    // The pipe is watched from here on, in whatever loop runs: a box the
    // start shows before the main window (the notice of an unreadable
    // settings file) ends as well as one over the window.
    m_terminateTimer = std::make_unique<wxTimer>();
    m_terminateTimer->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { TerminateStep(); });
    if (m_wakeRead >= 0 && !m_wakeSource)
    {
        m_wakeHandler = std::make_unique<CFdWatch>([this]() {
            char buffer[64];
            while (::read(m_wakeRead, buffer, sizeof buffer) > 0)
            {
            }
            TerminateStep();
        });
        m_wakeSource.reset(wxEventLoopBase::AddSourceForFD(m_wakeRead, m_wakeHandler.get(), wxEVENT_SOURCE_INPUT));
    }
}

void CQuillavenStart::ListenForOtherInstances()
{
    sockaddr_un address;
    if (!FillAddress(address))
        return;
    ::unlink(address.sun_path); // left by an instance that did not end cleanly
    m_listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listenFd < 0)
        return;
    const mode_t mask = ::umask(0077); // only this user may speak to us
    const bool bound = ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::umask(mask);
    if (!bound || ::listen(m_listenFd, 4) != 0)
    {
        ::close(m_listenFd);
        m_listenFd = -1;
    }
}

void CQuillavenStart::StartWatching()
{
    if (m_listenFd >= 0)
    {
        m_listenHandler = std::make_unique<CFdWatch>([this]() { AcceptOtherInstances(); });
        m_listenSource.reset(wxEventLoopBase::AddSourceForFD(m_listenFd, m_listenHandler.get(), wxEVENT_SOURCE_INPUT));
    }
    // A signal that came while the window was being built.
    if (g_terminate)
        TerminateStep();
}

void CQuillavenStart::StopWatching()
{
    if (m_terminateTimer)
        m_terminateTimer->Stop();
    if (m_handOverTimer)
        m_handOverTimer->Stop();
    m_wakeSource.reset();
    m_listenSource.reset();
}

void CQuillavenStart::TerminateStep()
{
    if (!g_terminate)
        return;
    // Each step may need the loops to run before the next one can be taken:
    // the timer takes the following steps until the process ends, so that a
    // box that comes up late (at idle time, or from the window's close) is
    // ended as well.
    if (m_terminateTimer && !m_terminateTimer->IsRunning())
        m_terminateTimer->Start(100);
    // A modal dialog or message box runs a loop of its own: it is cancelled
    // first (the innermost one; the one below it at a later step, once its
    // own loop runs again), a frame run modally is closed next, and the
    // window closes once the main loop runs again with nothing else open.
    if (CancelToolkitDialogs())
        return;
    if (wxDialog* dialog = ModalDialogs().Innermost())
    {
        // A dialog that is ending already, or whose loop has not started
        // yet, is left to a later step. While the window closes, only boxes
        // are ended: the close's own work runs to its end.
        if (dialog->IsModal() && (!m_inClose || dynamic_cast<wxMessageDialogBase*>(dialog)))
            dialog->EndModal(wxID_CANCEL);
        return;
    }
    if (!m_frame || m_closeAsked)
        return;
    // Not from inside a step of the start or of a command that waits while
    // the loop runs for it (a yield): the window closes between two events.
    wxEventLoopBase* active = wxEventLoopBase::GetActive();
    if (!active || !active->IsMain() || active->IsYielding())
        return;
    if (wxFrame* modal = m_frame->GetModalFrame())
    {
        modal->Close(true);
        return;
    }
    // The window is deleted when the loop next runs idle, and only an
    // event wakes the loop.
    m_closeAsked = true;
    m_inClose = true;
    m_frame->Close(true);
    m_inClose = false;
    wxWakeUpIdle();
}

void CQuillavenStart::AcceptOtherInstances()
{
    if (m_listenFd < 0 || !m_frame)
        return;
    for (;;)
    {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            break;
        // One short message; the sender writes it at once and closes.
        std::string text;
        char buffer[4096];
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (text.size() < 65536 && std::chrono::steady_clock::now() < until)
        {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0)
                text.append(buffer, static_cast<size_t>(n));
            else if (n == 0)
                break;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The answer tells the second start that its message arrived. A
        // start that gave up waiting (this program was stopped meanwhile)
        // has told its user so: its message is not acted on.
        const bool answered = ::send(fd, "ok\n", 3, MSG_NOSIGNAL | MSG_DONTWAIT) == 3;
        ::close(fd);
        if (!answered)
            continue;
        m_frame->BringToFront();
        const wxString message = wxString::FromUTF8(text.c_str());
        if (message.StartsWith("open "))
        {
            const wxString path = message.Mid(5).BeforeLast('\n');
            if (!path.empty())
                m_handedOver = path;
        }
    }
    // This runs in whatever loop is active, also inside an open editor's:
    // the logbook is switched only where nothing holds its records.
    OpenHandedOver();
}

bool CQuillavenStart::IsModalWindowOpen() const
{
    // Before the main loop runs, the start-up itself is still at work.
    if (!wxTheApp->IsMainLoopRunning() || wxIsBusy())
        return true;
    wxEventLoopBase* active = wxEventLoopBase::GetActive();
    if (!active || !active->IsMain() || active->IsYielding() || m_frame->GetModalFrame())
        return true;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
            return true;
    // The toolkit's own dialogs (message boxes, the print dialog) and open
    // menus hold a grab while they are up.
    using CurrentGrab = void* (*)();
    static const auto grab = KxToolkitFunction<CurrentGrab>("gtk_grab_get_current");
    return grab && grab();
}

void CQuillavenStart::OpenHandedOver()
{
    if (m_handedOver.empty() || !m_frame || g_terminate)
        return;
    if (IsModalWindowOpen())
    {
        // Looked at again a moment later until the modal window has gone.
        if (!m_handOverTimer)
        {
            m_handOverTimer = std::make_unique<wxTimer>();
            m_handOverTimer->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OpenHandedOver(); });
            m_frame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
                if (event.GetEventObject() == m_frame)
                {
                    m_handOverTimer->Stop();
                    m_handedOver.clear();
                }
                event.Skip();
            });
        }
        m_handOverTimer->StartOnce(200);
        return;
    }
    const wxString path = m_handedOver;
    m_handedOver.clear();
    m_frame->OpenDatabase(path);
}

bool CQuillavenStart::InitInstance(CQuillavenApp& app, int argc, wxChar** argv, int& exitCode)
{
    exitCode = 0;
    wxString logbook;
    bool hFlag = false;
    for (int i = 1; i < argc; ++i)
    {
        const wxString arg(argv[i]);
        if (IsSwitch(arg))
            hFlag = true;
        else if (logbook.empty())
            logbook = wxFileName(arg).GetAbsolutePath();
    }

    // 1. One instance per user: a second start hands over and ends.
    bool silent = false;
    long silentInstance = 0;
    {
        wxLogNull quiet; // a stale lock removed is no news for the pilot
        const wxString lockName = wxString(kInstanceName) + "-" + wxGetUserId();
        const wxString lockFile = RuntimeFolder() + "/" + lockName;
        m_checker = std::make_unique<wxSingleInstanceChecker>();
        if (m_checker->Create(lockName, RuntimeFolder()) && m_checker->IsAnotherRunning())
        {
            const wxString message = logbook.empty() ? wxString("raise\n") : "open " + logbook + "\n";
            // An instance listens from its first moments on: one that does
            // not listen yet is given a few seconds to come up. One that
            // takes the message but does not answer within them is said.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            for (;;)
            {
                const QvHandOverResult result = QvSendToRunningInstance(message, until, m_wakeRead);
                if (result == QvHandOverResult::Answered)
                    return false;
                if (result == QvHandOverResult::Ended || g_endRequested)
                    return false; // SIGTERM or SIGINT while waiting
                const long owner = LockOwner(lockFile);
                if (result == QvHandOverResult::NoListener && !IsLiveInstance(owner))
                {
                    // Left by an instance that was killed: the start goes on.
                    m_checker.reset();
                    if (LockOwner(lockFile) == owner)
                        ::unlink(lockFile.fn_str());
                    m_checker = std::make_unique<wxSingleInstanceChecker>();
                    if (m_checker->Create(lockName, RuntimeFolder()) && m_checker->IsAnotherRunning())
                        continue;
                    break;
                }
                if (result == QvHandOverResult::NoAnswer || std::chrono::steady_clock::now() >= until)
                {
                    silent = true;
                    silentInstance = owner;
                    break;
                }
                if (!PauseUnlessEnded(std::chrono::milliseconds(100), m_wakeRead))
                    return false;
            }
        }
    }
    if (!silent)
        ListenForOtherInstances();

    // 4. Edition: the smart drive's variables, else a program on a USB drive.
    const bool u3 = IsU3DeviceAvailable();
    app.SetEdition(u3 || IsUsbDrive(GetProgramFolder(false)), u3);

    // 3., 5.-8. Configuration (a file beside the program on a removable
    // drive), language, texts, countries.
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
    // 7. The application log, so that a start that fails leaves a trace.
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
    if (silent)
    {
        // Another instance runs but cannot be reached: said, not left
        // silent. SIGTERM or SIGINT closes the message at once.
        KxMessageBox(wxString::Format(QvTextGermanUnlessEnglish(IDS_APP_ALREADY_RUNNING_NO_ANSWER), silentInstance),
                     MB_OK | MB_ICONERROR, 0, CTranslator::GetText(6099));
        exitCode = 1;
        return false;
    }
    app.GetCountrys().Fill(CTranslator::GetLanguage());
    SetPortableEdition(app.IsPortable());
    // A settings file that could not be read was kept: said once, before
    // the start picture, with where it lies.
    if (const CString notice = config->TakeUnreadableNotice(); !notice.empty() && !g_endRequested)
        KxMessageBox(notice, MB_OK | MB_ICONWARNING, 0, CTranslator::GetText(6099));
    // SIGTERM or SIGINT so far (the notice ends with it): the start ends
    // here, before anything is shown or opened.
    if (g_endRequested)
        return false;

    // 10. Splash, at least 2500 ms, kept painted.
    auto* splash = new CKxSplashThread();
    int pictureId = 0;
    const wxString picture = KxChooseSplashPicture(config->GetString("Dialogs\\Settings", "Splash", ""),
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
    const auto shownUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
    bool drawn = false;
    // The picture goes over a main window that is on the screen and drawn,
    // and what it covered is drawn at once. A message box that the start
    // shows meanwhile (a logbook that does not open) closes it this way too.
    const std::function<void()> uncover = [this, &drawn]() {
        // The main window, mapped beneath the picture, is drawn with what
        // the start put into it while the picture still covers it: the pilot
        // sees it ready when the picture goes. What the start shows next (a
        // question, a wizard) comes over a main window the window manager
        // has on the screen and the program has drawn: centred where it
        // stays, never over an empty frame.
        if (m_frame && m_frame->IsShown() && !drawn && !g_endRequested)
            drawn = KxWaitUntilDrawn(*m_frame, 10000) || true;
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
    CKxSplashThread::SetCloser(uncover);
    struct ForgetCloser
    {
        ~ForgetCloser() { CKxSplashThread::SetCloser(nullptr); }
    } forgetCloser;
    std::function<void()> closeSplash = [this, shownUntil, &uncover]() {
        bool readAhead = !m_document;
        while (CKxSplashThread::GetActive() && std::chrono::steady_clock::now() < shownUntil && !g_endRequested)
        {
            CKxSplashThread::GetActive()->KeepPainted();
            if (!readAhead)
            {
                try
                {
                    readAhead = QvReadLogAhead(
                        m_document->GetLogData(),
                        std::min(shownUntil, std::chrono::steady_clock::now() + std::chrono::milliseconds(20)));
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
        uncover();
        // What the splash's time left of the read-ahead, the aircraft of
        // every flight a first sort by a name needs, is read beside the
        // window (nothing when it is kept already).
        if (m_document)
            m_document->GetLogData()->PrepareSortByNameBeside();
    };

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

    // 15.-18. Document and main window; none once the program was asked
    // to end.
    if (g_endRequested)
    {
        uncover();
        return false;
    }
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
    m_frame = new CMainFrame(config, m_document.get(), hFlag);
    // Whatever is asked of the window after it went (a signal's next step)
    // finds none.
    m_frame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == m_frame)
            m_frame = nullptr;
        event.Skip();
    });
    app.SetMainFrame(m_frame);
    if (!m_frame->LoadFrame())
    {
        closeSplash();
        exitCode = 1;
        return false;
    }
    wxTheApp->SetTopWindow(m_frame);
    m_frame->SetTitle(m_frame->GetCaption());
    if (config->GetBool("Settings", "Maximized", true))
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
            return g_endRequested || KxToolkitWindowOnScreen(m_frame->GetHandle());
        },
        kMapLimitMs);
    if (!onScreen && !g_endRequested)
        ReportUnmappedMainWindow(kMapLimitMs);
    // Without a window manager the main window was mapped over the picture:
    // the picture goes in front again, and the main window takes the keys.
    if (CKxSplashThread* active = CKxSplashThread::GetActive())
        active->KeepInFront(m_frame);
    KxYieldWindowEvents();

    // From here on a second start is answered, also while the first-start
    // wizard or an open dialog runs.
    StartWatching();

    // 19. First start.
    if (config->GetBool("Settings", "IsFirst", true) && !g_endRequested)
    {
        if (QvRegistry().welcomeWizardRun)
        {
            closeSplash();
            const CQvRegistry::WelcomeResult welcome = QvRegistry().welcomeWizardRun(m_frame, IsPortableEdition());
            if (!welcome.ok)
            {
                m_frame->Destroy();
                m_frame = nullptr;
                return false;
            }
            config->SetBool("Settings", "IsFirst", false);
            // The wizard's language from here on, without a restart.
            m_frame->ApplyLanguage();
            m_frame->RefreshAllViews();
            m_frame->UpdateToolbar();
            m_frame->UpdateNavigationBar();
            // The installed edition goes on with the choice: a new logbook or an existing one.
            if (!IsPortableEdition() && !g_endRequested)
                m_frame->ExecuteCommand(welcome.newDatabase ? ID_FILE_NEW : ID_FILE_OPEN);
        }
        else
        {
            // Without the wizards: the default logbook, made when missing,
            // goes first among the recent files so that it is opened below.
            const wxString folder = GetUserDataFolder();
            wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
            const wxString path = folder + "/Quillaven.mdb";
            if (!wxFileExists(path))
                CQuillavenDoc::CreateDatabase(path);
            if (wxFileExists(path) && config->GetRecentFileList())
            {
                config->GetRecentFileList()->Add(path);
                config->Save();
            }
            m_frame->UpdateToolbar();
        }
    }

    // A logbook the start tried to open and reported is not tried again.
    std::vector<wxString> refused;
    // A logbook named on the command line goes through the open sequence;
    // a bad one is reported and the start goes on. Each step from here on
    // is left out once the program was asked to end: the main loop then
    // closes the window at once.
    if (!logbook.empty() && !g_endRequested)
    {
        if (!wxFileExists(logbook))
            KxMessageBox(QvTextGermanUnlessEnglish(IDS_APP_FILE_DOES_NOT_EXIST) + "\n" + logbook, MB_OK | MB_ICONERROR,
                         0, CTranslator::GetText(6099));
        // A logbook without its settings gets them first, as File Open does.
        else if (!m_frame->OpenDatabase(logbook, &closeSplash))
            refused.push_back(logbook);
        else if (m_document->GetSettings()->GetId() == -1 && QvRegistry().settingsSheet)
        {
            closeSplash();
            m_frame->ExecuteCommand(ID_SETTINGS);
        }
    }

    // 20. Restore offer after an unclean end.
    if (!m_frame->IsDatabaseOpen() && QvDocumentLife().openDatabase && !g_endRequested)
    {
        CString backup, database;
        if (CQuillavenDoc::ReadBackupRecord(backup, database) && wxFileExists(backup))
        {
            closeSplash();
            if (KxMessageBox(CTranslator::GetText(5607), MB_YESNO | MB_ICONQUESTION, 0, CTranslator::GetText(6099)) ==
                    IDYES &&
                !g_endRequested)
            {
                // A copy that cannot be put back is reported, and the
                // logbook is opened as it is.
                CString errorText, kept;
                const bool restored = CQuillavenDoc::RestoreBackup(backup, database, errorText, kept);
                if (!restored)
                    KxMessageBox(errorText, MB_OK | MB_ICONERROR, 0, CTranslator::GetText(6099));
                if (!m_frame->OpenDatabase(database))
                    refused.push_back(database);
                else if (restored)
                    KxMessageBox(CQuillavenDoc::RestoredText(kept), MB_OK | MB_ICONINFORMATION, 0,
                                 CTranslator::GetText(6099));
            }
        }
    }

    // 21. The most recent logbook.
    if (!m_frame->IsDatabaseOpen() && config->GetRecentFileList() && !g_endRequested)
    {
        const wxString recent = (*config->GetRecentFileList())[0];
        if (!recent.empty() && wxFileExists(recent) &&
            std::find(refused.begin(), refused.end(), recent) == refused.end())
            m_frame->OpenDatabase(recent, &closeSplash);
    }
    if (closeSplash)
        closeSplash();
    // The active view's list has the keys at once, also where a window over
    // the main window took them meanwhile.
    m_frame->FocusActiveView();

    // 23. Automatic update check, once the window's event loop runs.
    m_frame->CallAfter([frame = m_frame, config]() {
        if (!g_endRequested)
            CKxUpdate::CheckAutomatic(frame, *config);
    });
    return true;
}

int CQuillavenStart::ExitInstance()
{
    StopWatching();
    QvDocumentLife() = CQvDocumentLife();
    QvApp::SetDocument(nullptr);
    if (m_config)
    {
        m_config->Save();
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
    return 0;
}
