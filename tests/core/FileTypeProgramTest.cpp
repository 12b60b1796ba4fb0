// The desktop's program for a file type as a window's menu asks it: looked up
// through GIO on a thread of its own, once, and again after the desktop's
// association changed, without a program run for it. Each look-up reads the
// program's desktop file, which the kernel reports (inotify) to the test.
#include "core/desktop/KxFileTypeProgram.h"
#include "support/EnvScope.h"
#include "support/OwnProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
bool WaitFor(const std::function<bool()>& check, int seconds = 60)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until && !check())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return check();
}

// The openings of the files in a folder, by name, since the watch began.
class Openings
{
public:
    explicit Openings(const std::string& folder) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        m_ok = m_fd >= 0 && ::inotify_add_watch(m_fd, folder.c_str(), IN_OPEN) >= 0;
    }
    ~Openings()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool Ok() const { return m_ok; }
    int Of(const std::string& name)
    {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = ::read(m_fd, buffer, sizeof buffer)) > 0;)
            for (char* at = buffer; at < buffer + got;)
            {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0)
                    ++m_counts[event->name];
                at += sizeof(inotify_event) + event->len;
            }
        return m_counts[name];
    }

private:
    int m_fd;
    bool m_ok = false;
    std::map<std::string, int> m_counts;
};
} // namespace

TEST(FileTypeProgram, IsLookedUpBesideTheAskerOnceAndAgainAfterTheAssociationChanged)
{
    // The desktop's files are read from the folders the test names.
    if (RanInOwnProcess())
        return;
    TempDir dir;
    for (const char* sub : {"bin", "config", "data/applications", "data/mime"})
        std::filesystem::create_directories(dir.File(sub));
    // The type of its own, so that no other answer is reused.
    std::ofstream(dir.File("data/mime/globs2")) << "50:application/x-qvtest-track:*.qvtrack\n";
    std::ofstream(dir.File("data/applications/one.desktop")) << "[Desktop Entry]\nType=Application\nName=One\nExec=one %f\n";
    std::ofstream(dir.File("data/applications/two.desktop")) << "[Desktop Entry]\nType=Application\nName=Two\nExec=two %f\n";
    std::ofstream(dir.File("config/mimeapps.list")) << "[Default Applications]\napplication/x-qvtest-track=one.desktop\n";
    // The programs are installed (a desktop file of a missing program names none).
    for (const char* program : {"bin/one", "bin/two"})
    {
        std::ofstream(dir.File(program)) << "#!/bin/sh\n";
        ::chmod(dir.File(program).c_str(), 0700);
    }
    // The desktop's xdg-mime notes a question, should one be put to it.
    const std::string calls = dir.File("calls");
    std::ofstream(dir.File("bin/xdg-mime")) << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" << calls << "'\necho one.desktop\n";
    ::chmod(dir.File("bin/xdg-mime").c_str(), 0700);
    const char* path = std::getenv("PATH");
    EnvScope pathScope("PATH", dir.File("bin") + ":" + (path ? path : "/usr/bin:/bin"));
    EnvScope config("XDG_CONFIG_HOME", dir.File("config")), data("XDG_DATA_HOME", dir.File("data")),
        desktop("XDG_CURRENT_DESKTOP", "");
    Openings opened(dir.File("data/applications"));
    ASSERT_TRUE(opened.Ok());

    // The first asking waits for the first look-up; the askings after it
    // take its answer.
    CKxFileTypeProgram::LookUp(".qvtrack");
    EXPECT_EQ("one %f", CKxFileTypeProgram::GetCommand(".QVTRACK"));
    const int firstLookUp = opened.Of("one.desktop");
    EXPECT_GE(firstLookUp, 1);
    for (int asking = 0; asking < 20; ++asking)
        EXPECT_EQ("one %f", CKxFileTypeProgram::GetCommand(".qvtrack"));

    // The association changes: the askers get the other program once the
    // desktop's files tell so. Look-ups run one after another, so the new
    // answer comes after any look-up asked for before it.
    std::ofstream(dir.File("config/mimeapps.list"))
        << "[Default Applications]\napplication/x-qvtest-track=two.desktop;one.desktop\n";
    EXPECT_TRUE(WaitFor([] { return CKxFileTypeProgram::GetCommand(".qvtrack") == "two %f"; }));
    EXPECT_GE(opened.Of("two.desktop"), 1);
    EXPECT_EQ(firstLookUp, opened.Of("one.desktop")) << "looked up again without a change";
    EXPECT_FALSE(std::filesystem::exists(calls)) << "a program was run for the question";
}
