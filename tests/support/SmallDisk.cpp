#include "support/SmallDisk.h"

#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

namespace {
bool WriteText(const char* file, const std::string& text)
{
    std::ofstream out(file);
    out << text;
    return static_cast<bool>(out.flush());
}
} // namespace

std::string OnSmallDisk(const std::string& folder, size_t bytes, const std::function<std::string()>& work)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "no small disk: no pipe";
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    const pid_t child = ::fork();
    if (child < 0)
        return "no small disk: no child";
    if (child == 0)
    {
        ::close(fds[0]);
        std::string result;
        if (::unshare(CLONE_NEWNS) != 0 &&
            (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !WriteText("/proc/self/setgroups", "deny") ||
             !WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
             !WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")))
            result = "no small disk: no namespace of its own";
        else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                 ::mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + std::to_string(bytes)).c_str()) != 0)
            result = "no small disk: tmpfs not mounted";
        else
            result = work();
        for (size_t done = 0; done < result.size();)
        {
            const ssize_t n = ::write(fds[1], result.data() + done, result.size() - done);
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string result;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        return "no small disk: the child ended with signal " + std::to_string(WTERMSIG(status)) + "; " + result;
    return result;
}

bool FillDisk(const std::string& folder)
{
    const int fd = ::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return errno == ENOSPC;
    static const char block[4096] = {};
    bool full = false;
    for (;;)
    {
        if (::write(fd, block, sizeof block) < 0)
        {
            full = errno == ENOSPC;
            break;
        }
    }
    // Fill the last partial block too.
    while (::write(fd, block, 1) == 1)
        ;
    ::close(fd);
    return full;
}
