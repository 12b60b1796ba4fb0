/*
 * Measures how far a piece of work raises peak resident memory by running it in a forked child. A
 * process's peak never falls, so earlier, larger work in the parent would hide the growth. The
 * child sends its figure back through a pipe.
 */
#include "bench/Bench.h"

#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
long long PeakBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<long long>(usage.ru_maxrss) * 1024; // kilobytes on Linux
}
} // namespace

long long QvPeakGrowth(bool (*work)(void* context), void* context)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    // Unflushed text would be copied into the child and could appear twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child < 0)
    {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return -1;
    }
    if (child == 0)
    {
        close(pipeEnds[0]);
        const long long before = PeakBytes();
        const long long growth = work(context) ? PeakBytes() - before : -1;
        const ssize_t written = write(pipeEnds[1], &growth, sizeof growth);
        _exit(written == static_cast<ssize_t>(sizeof growth) ? 0 : 1);
    }
    // With this end still open, the read below would never see end-of-file if the child died
    // before writing.
    close(pipeEnds[1]);
    long long growth = -1;
    if (read(pipeEnds[0], &growth, sizeof growth) != static_cast<ssize_t>(sizeof growth))
        growth = -1;
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? growth : -1;
}
