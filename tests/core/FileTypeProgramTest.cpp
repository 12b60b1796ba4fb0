// The desktop's program for a file type as a window's menu asks it: looked up
// by xdg-mime on a worker thread, once, and again after the desktop's
// association changed. The desktop's xdg-mime here is a script that notes
// each question and answers only once a gate file is there.
#include "core/KxRegistryEx.h"
#include "support/EnvScope.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {
std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int Lines(const std::string& path)
{
    std::istringstream in(ReadText(path));
    int count = 0;
    for (std::string line; std::getline(in, line);)
        ++count;
    return count;
}

bool WaitFor(const std::function<bool()>& check, int seconds = 60)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until && !check())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return check();
}
} // namespace

TEST(FileTypeProgram, IsLookedUpBesideTheAskerOnceAndAgainAfterTheAssociationChanged)
{
    TempDir dir;
    for (const char* sub : {"bin", "config", "data/applications", "data/mime"})
        std::filesystem::create_directories(dir.File(sub));
    // The type of its own, so that no other test's answer is reused.
    std::ofstream(dir.File("data/mime/globs2")) << "50:application/x-qvtest-track:*.qvtrack\n";
    std::ofstream(dir.File("data/applications/one.desktop")) << "[Desktop Entry]\nType=Application\nExec=one %f\n";
    std::ofstream(dir.File("data/applications/two.desktop")) << "[Desktop Entry]\nType=Application\nExec=two %f\n";
    std::ofstream(dir.File("config/mimeapps.list")) << "[Default Applications]\napplication/x-qvtest-track=one.desktop\n";
    std::ofstream(dir.File("answer")) << "one.desktop\n";
    const std::string calls = dir.File("calls"), gate = dir.File("gate");
    std::ofstream(dir.File("bin/xdg-mime")) << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" << calls << "'\n"
                                            << "while [ ! -e '" << gate << "' ]; do sleep 0.02; done\n"
                                            << "cat '" << dir.File("answer") << "'\n";
    ::chmod(dir.File("bin/xdg-mime").c_str(), 0700);
    std::ofstream(gate) << "open";
    const char* path = std::getenv("PATH");
    EnvScope pathScope("PATH", dir.File("bin") + ":" + (path ? path : "/usr/bin:/bin"));
    EnvScope config("XDG_CONFIG_HOME", dir.File("config")), data("XDG_DATA_HOME", dir.File("data")),
        desktop("XDG_CURRENT_DESKTOP", "");

    // The first asking waits for the first look-up.
    CKxFileTypeProgram::LookUp(".qvtrack");
    EXPECT_EQ("one %f", CKxFileTypeProgram::GetCommand(".QVTRACK"));
    EXPECT_EQ("one %f", CKxFileTypeProgram::GetCommand(".qvtrack"));
    EXPECT_EQ(1, Lines(calls)) << ReadText(calls);
    EXPECT_NE(std::string::npos, ReadText(calls).find("query default application/x-qvtest-track"));

    // The association changes while xdg-mime cannot answer: the asker gets
    // the answer known so far at once, the look-up runs beside it.
    std::filesystem::remove(gate);
    std::ofstream(dir.File("answer")) << "two.desktop\n";
    std::ofstream(dir.File("config/mimeapps.list"))
        << "[Default Applications]\napplication/x-qvtest-track=two.desktop;one.desktop\n";
    EXPECT_EQ("one %f", CKxFileTypeProgram::GetCommand(".qvtrack"));
    EXPECT_TRUE(WaitFor([&] { return Lines(calls) == 2; })) << ReadText(calls);
    EXPECT_EQ("one %f", CKxFileTypeProgram::GetCommand(".qvtrack"));
    std::ofstream(gate) << "open";
    EXPECT_TRUE(WaitFor([] { return CKxFileTypeProgram::GetCommand(".qvtrack") == "two %f"; }));
    EXPECT_EQ(2, Lines(calls)) << ReadText(calls);
}
