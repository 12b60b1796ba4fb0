// The broken disks the tests run the program on: each call the program's
// code makes to change a file fails where a real full or write-protected
// disk fails it, with the same error, and works where the real disk lets it
// work (a full disk lets a file be overwritten in place). The same table runs
// on a small file system of its own where the kernel grants namespaces, and
// always through the fault library.
#include "support/SmallDisk.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {
struct Call
{
    const char* what;
    std::function<int()> call; // 0 when it worked, else its errno
    int expected;
};

// "what: error" per call, the error as the system names it.
std::string Outcomes(const std::vector<Call>& calls, bool expected)
{
    std::string lines;
    for (const Call& c : calls)
    {
        const int error = expected ? c.expected : c.call();
        lines += std::string(c.what) + ": " + (error ? std::strerror(error) : "works") + "\n";
    }
    return lines;
}

int ErrorOf(bool worked) { return worked ? 0 : errno; }

const std::string kBlock(4096, 'x');

// A file of two blocks.
bool MakeFile(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "w");
    return file && std::fwrite(kBlock.data(), 1, kBlock.size(), file) == kBlock.size() &&
           std::fwrite(kBlock.data(), 1, kBlock.size(), file) == kBlock.size() && std::fclose(file) == 0;
}
} // namespace

TEST(BrokenDiskTest, AFullDiskRefusesWhatGrowsAFileAndLetsItBeOverwrittenInPlace)
{
    TempDir dir;
    const std::string folder = dir.File("disk");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string kept = folder + "/kept";
    // Opened before the disk fills, as the program holds its files.
    int inPlace = -1, appending = -1, copyTo = -1, sendTo = -1, from = -1;
    FILE* printed = nullptr;
    FILE* held = nullptr;
    FILE* rewritten = nullptr;
    std::string temporary = folder + "/tmpXXXXXX";
    const std::vector<Call> calls = {
        {"pwrite in place", [&] { return ErrorOf(::pwrite(inPlace, kBlock.data(), kBlock.size(), 0) > 0); }, 0},
        {"fsync", [&] { return ErrorOf(::fsync(inPlace) == 0); }, 0},
        {"pwrite past the end", [&] { return ErrorOf(::pwrite(inPlace, kBlock.data(), kBlock.size(), 2 * 4096) > 0); },
         ENOSPC},
        {"write appending", [&] { return ErrorOf(::write(appending, kBlock.data(), kBlock.size()) > 0); }, ENOSPC},
        {"copy_file_range",
         [&] {
             off64_t start = 0;
             return ErrorOf(::copy_file_range(from, &start, copyTo, nullptr, 4096, 0) > 0);
         },
         ENOSPC},
        {"sendfile",
         [&] {
             off_t start = 0;
             return ErrorOf(::sendfile(sendTo, from, &start, 4096) > 0);
         },
         ENOSPC},
        // Buffered: the stream fails at the latest when its buffer reaches
        // the disk.
        {"fprintf and fclose",
         [&] {
             const bool printedAll = std::fprintf(printed, "%s", kBlock.c_str()) > 0;
             const int error = printedAll ? 0 : errno;
             const bool closed = std::fclose(printed) == 0;
             return error ? error : ErrorOf(closed);
         },
         ENOSPC},
        {"fclose of what the stream still holds", [&] { return ErrorOf(std::fclose(held) == 0); }, ENOSPC},
        {"fwrite in place and fclose",
         [&] {
             const bool all = std::fwrite(kBlock.data(), 1, 100, rewritten) == 100;
             const int error = all ? 0 : errno;
             const bool closed = std::fclose(rewritten) == 0;
             return error ? error : ErrorOf(closed);
         },
         0},
        {"mkstemp", [&] { return ErrorOf(::mkstemp(temporary.data()) >= 0); }, 0},
    };
    const auto onFullDisk = [&](const std::function<bool()>& breakDisk) -> std::string {
        if (!MakeFile(kept))
            return "no file";
        inPlace = ::open(kept.c_str(), O_RDWR);
        appending = ::open(kept.c_str(), O_WRONLY | O_APPEND);
        copyTo = ::open((folder + "/copy").c_str(), O_WRONLY | O_CREAT, 0600);
        sendTo = ::open((folder + "/sent").c_str(), O_WRONLY | O_CREAT, 0600);
        from = ::open(kept.c_str(), O_RDONLY);
        printed = std::fopen((folder + "/printed").c_str(), "w");
        held = std::fopen((folder + "/held").c_str(), "w");
        rewritten = std::fopen(kept.c_str(), "r+");
        if (inPlace < 0 || appending < 0 || copyTo < 0 || sendTo < 0 || from < 0 || !printed || !held || !rewritten ||
            std::fputs("in the buffer", held) < 0)
            return "not opened";
        if (!breakDisk())
            return "the disk did not fill";
        const std::string outcomes = Outcomes(calls, false);
        for (const int fd : {inPlace, appending, copyTo, sendTo, from})
            ::close(fd);
        return outcomes;
    };
    const std::string outcome = OnBrokenDisk(folder, 1 << 20, DiskFault::Full, onFullDisk);
    EXPECT_EQ(outcome, Outcomes(calls, true));
}

TEST(BrokenDiskTest, AWriteProtectedDiskRefusesEveryChange)
{
    TempDir dir;
    const std::string folder = dir.File("disk");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string kept = folder + "/kept";
    // Only a file open for reading: the kernel makes no disk read-only while
    // a file on it is open for writing.
    int read = -1;
    std::string temporary = folder + "/tmpXXXXXX";
    const std::vector<Call> calls = {
        {"open for writing", [&] { return ErrorOf(::open(kept.c_str(), O_WRONLY) >= 0); }, EROFS},
        {"fopen", [&] { return ErrorOf(std::fopen((folder + "/new").c_str(), "w") != nullptr); }, EROFS},
        {"mkstemp", [&] { return ErrorOf(::mkstemp(temporary.data()) >= 0); }, EROFS},
        {"remove", [&] { return ErrorOf(std::remove(kept.c_str()) == 0); }, EROFS},
        {"rename", [&] { return ErrorOf(std::rename(kept.c_str(), (folder + "/moved").c_str()) == 0); }, EROFS},
        {"fchmod", [&] { return ErrorOf(::fchmod(read, 0600) == 0); }, EROFS},
        {"utimensat", [&] { return ErrorOf(::utimensat(AT_FDCWD, kept.c_str(), nullptr, 0) == 0); }, EROFS},
        {"futimens", [&] { return ErrorOf(::futimens(read, nullptr) == 0); }, EROFS},
    };
    const auto onProtectedDisk = [&](const std::function<bool()>& breakDisk) -> std::string {
        if (!MakeFile(kept))
            return "no file";
        read = ::open(kept.c_str(), O_RDONLY);
        if (read < 0)
            return "not opened";
        if (!breakDisk())
            return std::string("not read-only: ") + std::strerror(errno);
        const std::string outcomes = Outcomes(calls, false);
        ::close(read);
        return outcomes;
    };
    const std::string outcome = OnBrokenDisk(folder, 1 << 20, DiskFault::WriteProtected, onProtectedDisk);
    EXPECT_EQ(outcome, Outcomes(calls, true));
}
