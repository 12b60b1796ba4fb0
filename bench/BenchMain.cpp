// Runs the registered workloads (all, or those named on the command line)
// in a private temporary folder that is removed afterwards.
#include "app/EventLoopPoster.h"
#include "bench/Bench.h"
#include "platform/MemoryGiveBack.h"
#include "platform/Seams.h"

#include <wx/init.h>
#include <wx/string.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

std::vector<QvBench>& QvBenchRegistry()
{
    // Registrars in other files run during static initialisation, in no set order between files. A
    // local static is built on first use, so the list exists whichever registrar comes first.
    static std::vector<QvBench> registry;
    return registry;
}

int main(int argc, char** argv)
{
    wxInitializer init(argc, argv);
    QvKeepHeapTop();
    KxSetMainThreadPoster(KxAppEventLoopPoster());
    std::string base = std::filesystem::temp_directory_path().string() + "/qvbench-XXXXXX";
    // mkdtemp replaces the X's in place, so base names the real folder from here on.
    if (!mkdtemp(base.data()))
    {
        std::perror("mkdtemp");
        return 1;
    }
    int ran = 0;
    for (const QvBench& bench : QvBenchRegistry())
    {
        bool wanted = argc < 2;
        for (int i = 1; i < argc; ++i)
            wanted = wanted || std::strcmp(argv[i], bench.name) == 0;
        if (!wanted)
            continue;
        std::printf("== %s\n", bench.name);
        const std::string folder = base + "/" + bench.name;
        std::filesystem::create_directory(folder);
        // A workload that stops by throwing a wxString still counts as run, and the next one
        // follows.
        try
        {
            bench.run(folder);
        }
        catch (const wxString& text)
        {
            std::printf("  stopped: %s\n", static_cast<const char*>(text.utf8_str()));
        }
        std::fflush(stdout);
        ++ran;
    }
    // With an error code remove_all reports a failure instead of throwing, so leftovers do not
    // change the exit status.
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
    if (ran == 0)
    {
        std::fprintf(stderr, "no benchmark of that name; known:");
        for (const QvBench& bench : QvBenchRegistry())
            std::fprintf(stderr, " %s", bench.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    return 0;
}
