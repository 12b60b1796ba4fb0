// Runs the running test again in a program of its own, for what a library
// reads once per process (GIO takes the XDG folders from the environment
// when it is first asked).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Answers true in the outer run, after the inner run's result is checked
// (the caller then returns); false in the inner run, which does the work.
inline bool RanInOwnProcess()
{
    if (std::getenv("QV_OWN_PROCESS"))
        return false;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter =
        "--gtest_filter=" + std::string(info->test_suite_name()) + "." + std::string(info->name());
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
    {
        ADD_FAILURE() << "the test program's path is unknown";
        return true;
    }
    self[length] = '\0';
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::setenv("QV_OWN_PROCESS", "1", 1);
        ::execl(self, self, filter.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = -1;
    if (child > 0)
        ::waitpid(child, &status, 0);
    EXPECT_TRUE(child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << info->name() << " failed in its own program (status " << status << ")";
    return true;
}
