// The fixture of a journey through the running program: the fixture's
// logbook, a display of the journey's own with openbox, private home and
// XDG folders, and the commands run in that environment.
#pragma once

#include "model/LogFixture.h"
#include "support/Capture.h"
#include "support/OwnDisplay.h"
#include "mainwindow/JourneySupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

class ProgramJourney : public LogFixture
{
protected:
    // The display, its window manager and the program's private folders;
    // tools are the programs the journey needs besides.
    void SetUpJourney(std::initializer_list<const char*> tools)
    {
        for (const char* tool : tools)
            ASSERT_TRUE(journey::Have(tool)) << "needs " << tool << " (scripts/setup.sh)";
        LogFixture::SetUp();
        if (HasFatalFailure())
            return;
        home = dir.Path();
        for (const char* sub : {"/config", "/config/Quillaven", "/data", "/cache", "/run"})
            ::mkdir((home + sub).c_str(), 0700);
        const std::string number = StartOwnXvfb(server);
        ASSERT_FALSE(number.empty()) << "no display";
        env = "env -u WAYLAND_DISPLAY DISPLAY=':" + number + "' HOME='" + home + "' XDG_CONFIG_HOME='" + home +
              "/config' XDG_DATA_HOME='" + home + "/data' XDG_CACHE_HOME='" + home + "/cache' XDG_RUNTIME_DIR='" +
              home + "/run' NO_AT_BRIDGE=1 GTK_A11Y=none GSETTINGS_BACKEND=memory LANG=C.UTF-8 ";
        ASSERT_TRUE(StartWindowManager(
            ":" + number, [this] { return Spawn("openbox --sm-disable"); }, manager))
            << "no window manager";
    }

    void TearDown() override
    {
        for (pid_t* p : {&program, &manager, &server})
            if (*p > 0)
            {
                ::kill(*p, p == &program ? SIGKILL : SIGTERM);
                ::waitpid(*p, nullptr, 0);
                *p = -1;
            }
        LogFixture::TearDown();
    }

    pid_t Spawn(const std::string& command) const
    {
        const pid_t pid = ::fork();
        if (pid == 0)
        {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::execl("/bin/sh", "sh", "-c", ("exec " + env + command).c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return pid;
    }

    std::string Run(const std::string& command) const
    {
        return Capture(env + "timeout 30 " + command + " 2>/dev/null");
    }

    std::string home, env;
    pid_t server = -1, manager = -1, program = -1;
};
