#include "support/SmallDisk.h"

#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace {
bool WriteText(const char* file, const std::string& text)
{
    std::ofstream out(file);
    out << text;
    return static_cast<bool>(out.flush());
}
} // namespace

namespace {
const char* const kFreshAnswer = "QV_SMALL_DISK_ANSWER";
const char* const kFreshCall = "QV_SMALL_DISK_CALL";
// The folder of the run that started a run of its own: that run's test
// makes a temporary folder of its own, and its answer names that folder.
const char* const kCallerFolder = "QV_DISK_CALLER_FOLDER";

// An answer of a run of its own as the run that started it sees it: each
// mention of the run's folder names the starting run's folder instead, so
// that a message naming a file there reads the same on every road.
std::string AsCallerSees(std::string answer, const std::string& folder)
{
    const char* caller = std::getenv(kCallerFolder);
    if (!caller || folder.empty())
        return answer;
    const std::string to = caller;
    for (size_t at = answer.find(folder); at != std::string::npos; at = answer.find(folder, at + to.size()))
        answer.replace(at, folder.size(), to);
    return answer;
}

// The running test's name ("Suite.Test"), empty outside a test.
std::string RunningTest()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? std::string(info->test_suite_name()) + "." + info->name() : std::string();
}

// Runs the running test again in a program of its own with the given
// environment added; true when it passed.
bool RunTestAgain(const std::vector<std::pair<std::string, std::string>>& env, std::string& failure)
{
    const std::string filter = "--gtest_filter=" + RunningTest();
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
    {
        failure = "the test program's path is unknown";
        return false;
    }
    self[length] = '\0';
    const pid_t child = ::fork();
    if (child == 0)
    {
        for (const auto& [name, value] : env)
            ::setenv(name.c_str(), value.c_str(), 1);
        ::execl(self, self, filter.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = -1;
    if (child > 0)
        ::waitpid(child, &status, 0);
    if (child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    failure = "the test's run in a program of its own failed (status " + std::to_string(status) + ")";
    return false;
}

// A file for an inner run's answer, empty when none could be made.
std::string AnswerFile()
{
    char answer[] = "/tmp/qv-disk-answer-XXXXXX";
    const int fd = ::mkstemp(answer);
    if (fd < 0)
        return std::string();
    ::close(fd);
    return answer;
}

std::string ReadAnswer(const std::string& answer)
{
    std::ifstream in(answer, std::ios::binary);
    std::ostringstream result;
    result << in.rdbuf();
    ::unlink(answer.c_str());
    return result.str();
}
} // namespace

namespace {
std::string InChild(const std::string& folder, size_t bytes, const std::function<std::string()>& work)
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
    if (::waitpid(child, &status, 0) != child)
        status = -1;
    // The child always ends with status 0 by itself: any other end (a
    // crash of the work, an abort of the toolkit) is a failure of the test,
    // never a machine without a small disk.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        const std::string how = status == -1         ? std::string("an unknown end")
                                : WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                                      : "status " + std::to_string(WEXITSTATUS(status));
        ADD_FAILURE() << "the small disk's child ended with " << how << "; " << result;
        return "the small disk's child failed: it ended with " + how + "; " + result;
    }
    return result;
}

// Counts the calls of one function per test, from 0 in each test: a run of
// the test in a program of its own answers the same call.
class CallsInTest
{
public:
    int Next()
    {
        const std::string test = RunningTest();
        if (test != m_test)
        {
            m_test = test;
            m_calls = 0;
        }
        return m_calls++;
    }

private:
    std::string m_test;
    int m_calls = 0;
};
} // namespace

std::string OnSmallDisk(const std::string& folder, size_t bytes, const std::function<std::string()>& work)
{
    // The child shares the test program's connection to the display. A
    // child of a later test finds that connection as an earlier test's child
    // left it, and Xlib ends it: a disk of a later test is made in a run of
    // that test in a program of its own, whose checks run there too.
    // Calls are counted per test, so that the run of its own answers the
    // same call.
    static std::string childTest;
    static CallsInTest calls;
    const std::string test = RunningTest();
    const int call = calls.Next();
    if (!childTest.empty() && childTest != test)
    {
        const std::string answer = AnswerFile();
        if (answer.empty())
            return "no small disk: no file for the answer";
        std::string failure;
        const bool passed = RunTestAgain(
            {{kFreshAnswer, answer}, {kFreshCall, std::to_string(call)}, {kCallerFolder, folder}}, failure);
        const std::string result = ReadAnswer(answer);
        // A run that failed without an answer (it crashed) is a failure,
        // not a machine without a small disk.
        if (!passed && (result.empty() || result.rfind("no small disk", 0) != 0))
            ADD_FAILURE() << failure;
        if (result.empty())
            return passed ? "no small disk: no answer from the test's own run"
                          : "the test's own run for a small disk failed without an answer";
        return result;
    }
    childTest = test;
    std::string result = InChild(folder, bytes, work);
    const char* answer = std::getenv(kFreshAnswer);
    const char* wanted = std::getenv(kFreshCall);
    if (answer && wanted && std::atoi(wanted) == call)
        std::ofstream(answer, std::ios::binary) << AsCallerSees(result, folder);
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

namespace {
const char* const kInner = "QV_FAULT_INNER_ANSWER";

std::string FaultLibrary() { return QV_FAULTS_LIBRARY; }

std::string Preloaded()
{
    const char* before = std::getenv("LD_PRELOAD");
    return before && *before ? FaultLibrary() + ":" + before : FaultLibrary();
}

// The running test again in a program of its own with the fault library
// preloaded; answer is a file the inner run may write its answer to.
// True when the inner run passed.
bool RunAgainPreloaded(const std::string& answer, std::string& failure)
{
    return RunTestAgain({{"LD_PRELOAD", Preloaded()}, {kInner, answer}}, failure);
}

// Whether this process runs with the fault library preloaded.
bool InnerRun() { return std::getenv(kInner) != nullptr; }
} // namespace

std::string FaultLibraryEnv(const std::string& faults) { return "LD_PRELOAD='" + Preloaded() + "' " + faults; }

bool RanWithFaultLibrary()
{
    if (InnerRun())
        return false;
    std::string failure;
    EXPECT_TRUE(RunAgainPreloaded("/dev/null", failure)) << failure;
    return true;
}

namespace {
const char* const kInnerCall = "QV_FAULT_INNER_CALL";
} // namespace

std::string OnBrokenDisk(const std::string& folder, size_t bytes, DiskFault fault,
                         const std::function<std::string(const std::function<bool()>& breakDisk)>& work)
{
    static CallsInTest calls;
    const int call = calls.Next();
    if (InnerRun())
    {
        const auto breakDisk = [&] {
            ::setenv("QV_FAULT_FOLDER", folder.c_str(), 1);
            ::setenv("QV_FAULT_ERRNO", fault == DiskFault::Full ? "ENOSPC" : "EROFS", 1);
            return true;
        };
        const std::string result = work(breakDisk);
        ::unsetenv("QV_FAULT_FOLDER");
        ::unsetenv("QV_FAULT_ERRNO");
        const char* wanted = std::getenv(kInnerCall);
        if (!wanted || std::atoi(wanted) == call)
            std::ofstream(std::getenv(kInner), std::ios::binary) << AsCallerSees(result, folder);
        return result;
    }
    bool namespaced = false;
    std::string result;
    const char* without = std::getenv("QV_FAULT_WITHOUT_NAMESPACES");
    if (!without || std::strcmp(without, "1") != 0)
    {
        result = OnSmallDisk(folder, bytes, [&] {
            return work([&] {
                return fault == DiskFault::Full
                           ? FillDisk(folder)
                           : ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
            });
        });
        namespaced = result.rfind("no small disk", 0) != 0;
        if (!namespaced)
            std::printf("%s; the disk breaks by the fault library alone\n", result.c_str());
        // A run of the test in a program of its own for its small disk
        // (see OnSmallDisk) leaves the fault library's way to the test's
        // first run.
        if (namespaced && std::getenv(kFreshAnswer))
            return result;
    }
    // The fault library's way runs in every run, beside the namespace's:
    // the test again in a program of its own, its checks there too.
    const std::string answer = AnswerFile();
    if (answer.empty())
        return "no broken disk: no file for the answer";
    std::string failure;
    const bool passed = RunTestAgain(
        {{"LD_PRELOAD", Preloaded()}, {kInner, answer}, {kInnerCall, std::to_string(call)}, {kCallerFolder, folder}},
        failure);
    const std::string library = ReadAnswer(answer);
    if (!passed)
        ADD_FAILURE() << failure << ", its disk broken by the fault library";
    if (namespaced)
        return result;
    return library.empty() ? "no broken disk: no answer from the run with the fault library" : library;
}

bool MendDisk(const std::string& folder, DiskFault fault)
{
    if (InnerRun())
    {
        ::unsetenv("QV_FAULT_FOLDER");
        ::unsetenv("QV_FAULT_ERRNO");
        return true;
    }
    return fault == DiskFault::Full ? ::unlink((folder + "/filler").c_str()) == 0
                                    : ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT, nullptr) == 0;
}
