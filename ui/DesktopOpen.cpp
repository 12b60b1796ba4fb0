#include "ui/DesktopOpen.h"

#include <wx/utils.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

bool QvOpenWithDesktop(const wxString& pathOrAddress)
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
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return wxLaunchDefaultApplication(pathOrAddress);
    // The opener ends soon; it is reaped beside the window.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
        {
        }
    }).detach();
    return true;
}
