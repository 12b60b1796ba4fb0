#include "ui/DesktopOpen.h"

#include <wx/utils.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {
bool NamesUtf8(const char* locale)
{
    const std::string name = locale ? locale : "";
    return name.find("UTF-8") != std::string::npos || name.find("utf8") != std::string::npos ||
           name.find("UTF8") != std::string::npos || name.find("utf-8") != std::string::npos;
}

// The opener's environment: ours, but with characters read as UTF-8. The
// path handed over is UTF-8; without a UTF-8 locale (a session started with
// none set) the desktop's helpers refuse a name with letters beyond ASCII.
std::vector<std::string> OpenerEnvironment()
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    const char* all = std::getenv("LC_ALL");
    const char* ctype = std::getenv("LC_CTYPE");
    const char* lang = std::getenv("LANG");
    const char* effective = (all && *all) ? all : (ctype && *ctype) ? ctype : lang;
    if (NamesUtf8(effective))
        return env;
    std::vector<std::string> kept;
    for (std::string& e : env)
        if (e.rfind("LC_ALL=", 0) != 0 && e.rfind("LC_CTYPE=", 0) != 0)
            kept.push_back(std::move(e));
    kept.emplace_back("LC_CTYPE=C.UTF-8");
    return kept;
}
} // namespace

bool QvStartDesktopOpener(const wxString& pathOrAddress, std::function<void(bool handedOver)> ended)
{
    if (pathOrAddress.empty())
        return false;
    const wxScopedCharBuffer target = pathOrAddress.utf8_str();
    char program[] = "xdg-open";
    char* argv[] = {program, const_cast<char*>(target.data()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Nothing of the program's own files reaches the opener.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    std::vector<std::string> env = OpenerEnvironment();
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    // The opener ends soon; it is reaped beside the window. The thread owns
    // all it uses: the opener may have ended before this function returns.
    std::thread([pid, ended = std::move(ended)] {
        int status = 0;
        pid_t reaped = 0;
        while ((reaped = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR)
        {
        }
        if (ended)
            ended(reaped == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }).detach();
    return true;
}

bool QvOpenWithDesktop(const wxString& pathOrAddress)
{
    if (pathOrAddress.empty())
        return false;
    return QvStartDesktopOpener(pathOrAddress, {}) || wxLaunchDefaultApplication(pathOrAddress);
}
