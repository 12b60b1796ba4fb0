// The single-instance hand-over: one instance per user. The first start
// holds the instance lock and listens on a local socket in the runtime
// folder; a second start sends its command line there ("raise", or "open"
// with a logbook) and ends once the first has answered.
#include "app/InstanceHandOver.h"

#include "app/EndRequest.h"
#include "app/MainFrm.h"
#include "app/ShellServices.h"
#include "app/StartUp.h"
// The start hands its document over whole (StartUp.h).
#include "model/QuillavenDoc.h"
#include "ui/KxToolkitWindows.h"

#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/snglinst.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {
const char* const kInstanceName = "073E1C52_C09B_42D0_A81E_D2B5729B7C61";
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
        if (CEndRequest::Requested() || (wakeFd >= 0 && (fds[1].revents & POLLIN)))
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
    return !CEndRequest::Requested() && !(wake.revents & POLLIN);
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

bool CQuillavenStart::HandOverToRunningInstance(bool& silent, long& silentInstance)
{
    {
        wxLogNull quiet; // a stale lock removed is no news for the pilot
        const wxString lockName = wxString(kInstanceName) + "-" + wxGetUserId();
        const wxString lockFile = RuntimeFolder() + "/" + lockName;
        m_checker = std::make_unique<wxSingleInstanceChecker>();
        if (m_checker->Create(lockName, RuntimeFolder()) && m_checker->IsAnotherRunning())
        {
            const wxString message = m_logbook.empty() ? wxString("raise\n") : "open " + m_logbook + "\n";
            // An instance listens from its first moments on: one that does
            // not listen yet is given a few seconds to come up. One that
            // takes the message but does not answer within them is said.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            for (;;)
            {
                const QvHandOverResult result = QvSendToRunningInstance(message, until, m_end.WakeFd());
                if (result == QvHandOverResult::Answered)
                    return false;
                if (result == QvHandOverResult::Ended || CEndRequest::Requested())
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
                if (!PauseUnlessEnded(std::chrono::milliseconds(100), m_end.WakeFd()))
                    return false;
            }
        }
    }
    return true;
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
        return;
    }
    // Answered from here on, in whatever loop runs: also while the start
    // shows a notice before its window (settings that cannot be read or
    // written), a second start hears that this instance is well.
    m_listenHandler = std::make_unique<CFdWatch>([this]() { AcceptOtherInstances(); });
    m_listenSource.reset(wxEventLoopBase::AddSourceForFD(m_listenFd, m_listenHandler.get(), wxEVENT_SOURCE_INPUT));
}

void CQuillavenStart::WindowStands()
{
    // A signal that came while the window was being built.
    m_end.Step();
}

void CQuillavenStart::StopWatching()
{
    if (m_handOverTimer)
        m_handOverTimer->Stop();
    m_listenSource.reset();
}

void CQuillavenStart::AcceptOtherInstances()
{
    if (m_listenFd < 0)
        return;
    for (;;)
    {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            break;
        // An instance asked to end answers no more: the second start waits
        // until it has gone and then starts itself.
        if (CEndRequest::Requested())
        {
            ::close(fd);
            continue;
        }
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
        // Before the main window stands, the start's notice comes to the
        // front, and a logbook handed over is opened by the start in place
        // of the last one, as if named on its own command line.
        if (m_frame)
            m_frame->BringToFront();
        else if (GtkWidget* notice = KxInnermostModalToolkitWindow())
            KxPresentToolkitWindow(notice);
        const wxString message = wxString::FromUTF8(text.c_str());
        if (message.StartsWith("open "))
        {
            const wxString path = message.Mid(5).BeforeLast('\n');
            if (path.empty())
                continue;
            if (!m_frame && m_logbook.empty())
                m_logbook = path;
            else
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
    return wxIsBusy() || !CEndRequest::BetweenTwoEvents(m_frame);
}

void CQuillavenStart::OpenHandedOver()
{
    if (m_handedOver.empty() || !m_frame || CEndRequest::Requested())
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
