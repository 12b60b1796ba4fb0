// What a pilot waits for in the real window: the built program started on
// generated logbooks of 0, 20,000 and 100,000 flights (its own home and
// configuration folders), driven from outside with real key presses
// (xdotool), each step timed from the key press until the program is idle
// again: its CPU time, read from /proc, stops growing for half a second, and
// the figure is the moment of its last growth. Then the CPU it uses while
// nothing happens and its memory. Run under
// xvfb-run -s "-screen 0 1280x1024x24" with xdotool, xwd and openbox
// installed; openbox is started when no window manager runs.
//
// The steps: start to the settled first screen (the splash included, so
// read the growth beside the empty logbook), each navigation folder by its
// key, the flight-log editor opened on the selected entry (F6 puts the focus
// on the list, Enter opens it) and closed (Escape). Picking a year and sorting by a column are clicks on places that
// only the window knows; they are timed in the log_view workload on the same
// view in a window, from the call until the event loop is idle.
// Right after start, the print preview of the flight log (a click on the
// command bar's button) until its first page shows on the screen and until
// the program is idle again, closed with its own Close button; the PDF of the
// flight log (its button, a name typed into the file dialog) until the file
// is written and the program idle; and the memory once both are closed,
// beside the figure after start. CPU time is given beside the wall time.
// QV_BENCH_PROGRAM names another build of the program to measure (a figure
// before a change); QV_BENCH_WINDOW_RUNS the runs per logbook (3);
// QV_BENCH_WINDOW_UP_TO the largest logbook to take (100000).
#include "bench/Bench.h"

#include "core/KxDb.h"
#include "model/AppAccess.h"
#include "model/QuillavenDoc.h"
#include "model/Settings.h"
#include "support/Capture.h"

#include <wx/string.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The process's CPU time so far in nanoseconds (all its threads).
long long CpuNs(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    long long ns = -1;
    in >> ns;
    return ns;
}

// Seconds from start until the program's last burst of work before it
// stayed quiet for quietSeconds; -1 when it did not settle within the limit.
// cpuSeconds: the program's CPU time from start to that burst.
// A moment counts as work when the program used at least 12 % of a core over
// the 50 ms before it: short wake-ups (a blinking text cursor, the
// toolkit's own timers) are no work a pilot waits for.
double WaitIdle(pid_t pid, Clock::time_point start, double quietSeconds = 0.5, double limit = 90,
                const std::function<bool()>& ready = {}, double* cpuSeconds = nullptr)
{
    bool isReady = !ready;
    Clock::time_point lastAsked = start;
    struct Sample
    {
        Clock::time_point at;
        long long cpu;
    };
    std::vector<Sample> samples{{Clock::now(), CpuNs(pid)}};
    size_t window = 0;
    Clock::time_point lastActive = start;
    long long cpuAtActive = samples.front().cpu;
    while (Since(start) < limit)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const Sample now{Clock::now(), CpuNs(pid)};
        if (now.cpu < 0)
            return -1;
        samples.push_back(now);
        while (window + 1 < samples.size() && now.at - samples[window + 1].at >= std::chrono::milliseconds(50))
            ++window;
        const Sample& before = samples[window];
        const double span = std::chrono::duration<double>(now.at - before.at).count();
        if (span > 0 && (now.cpu - before.cpu) / 1e9 >= 0.12 * std::max(span, 0.05))
        {
            lastActive = now.at;
            cpuAtActive = now.cpu;
        }
        if (!isReady && now.at - lastAsked >= std::chrono::milliseconds(50))
        {
            lastAsked = now.at;
            isReady = ready();
        }
        if (!isReady)
            continue;
        if (std::chrono::duration<double>(now.at - lastActive).count() >= quietSeconds &&
            lastActive > start)
        {
            if (cpuSeconds)
                *cpuSeconds = (cpuAtActive - samples.front().cpu) / 1e9;
            return std::chrono::duration<double>(lastActive - start).count();
        }
        if (std::chrono::duration<double>(now.at - lastActive).count() >= quietSeconds + 2.0)
            return 0; // nothing to wait for
    }
    return -1;
}

// The program's share of one core over seconds of nothing happening.
double IdleCpu(pid_t pid, double seconds)
{
    const long long before = CpuNs(pid);
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const long long after = CpuNs(pid);
    return (after - before) / 1e9 / Since(start) * 100.0;
}

// A field of /proc/<pid>/status in kB.
long StatusKb(pid_t pid, const char* field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.compare(0, key.size(), key) == 0)
            return std::atol(line.c_str() + key.size());
    return -1;
}

double LoadAverage()
{
    double one = -1;
    std::ifstream("/proc/loadavg") >> one;
    return one;
}

bool MakeLogbook(const std::string& path, int flights)
{
    const CString file = wxString::FromUTF8(path);
    if (!CQuillavenDoc::CreateDatabase(file))
        return false;
    CQuillavenDoc doc;
    CString error;
    if (!doc.GetConnection()->Open(CQuillavenDoc::ConnectionStringOf(file), error))
        return false;
    QvApp::SetDocument(&doc);
    doc.GetSettings()->Save(doc.GetConnection());
    QvBenchGenerateLogbook(doc, flights > 0, flights);
    QvApp::SetDocument(nullptr);
    return true;
}

struct Step
{
    const char* name;
    const char* keys; // xdotool key names
};

// The folders by their keys, the flight log last, then its editor.
const Step kSteps[] = {
    {"folder aircraft log (Ctrl+B)", "ctrl+b"}, {"folder costs (Ctrl+K)", "ctrl+k"},
    {"folder aircraft (Ctrl+L)", "ctrl+l"},     {"folder types (Ctrl+M)", "ctrl+m"},
    {"folder persons (Ctrl+P)", "ctrl+p"},      {"folder notes (Ctrl+T)", "ctrl+t"},
    {"folder airfields (Ctrl+U)", "ctrl+u"},    {"folder flight log (Ctrl+F)", "ctrl+f"},
    {"flight-log editor open (F6, Enter)", "F6 Return"}, {"flight-log editor closed (Escape)", "Escape"},
};
constexpr size_t kStepCount = sizeof kSteps / sizeof kSteps[0];

struct Figures
{
    double start = -1;
    double steps[kStepCount] = {};
    double idle = -1;
    long rssKb = -1;
    long anonKb = -1;
    // Wall and CPU seconds; -1 when the step did not come through.
    double previewFirst = -1, previewFirstCpu = -1, previewAll = -1, previewAllCpu = -1, pdf = -1, pdfCpu = -1;
    long rssAfterKb = -1, anonAfterKb = -1;
};

// A tool on the display; none may hang the benchmark.
std::string Xdo(const std::string& command)
{
    return Capture("timeout 30 " + command + " 2>/dev/null");
}

std::string FirstWindow(const std::string& name)
{
    std::string id = Xdo("xdotool search --onlyvisible --name '" + name + "' | head -n 1");
    while (!id.empty() && id.back() == '\n')
        id.pop_back();
    return id;
}

Picture Shoot(const std::string& window)
{
    return ReadXwd(Xdo("xwd -silent -id " + window));
}

void ClickAt(const std::string& window, int x, int y)
{
    Xdo("xdotool mousemove --sync --window " + window + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

std::vector<int> BarButtons(const std::string& window)
{
    Xdo("xdotool mousemove 1279 1023"); // no button lit by the pointer
    return ToolBarButtons(Shoot(window));
}

// A page on the canvas below the command bar: white paper with ink on it.
bool ShowsPage(const Picture& shot)
{
    long white = 0, ink = 0;
    for (int y = 80; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
        {
            const unsigned p = shot.At(x, y);
            white += p == 0xFFFFFF;
            ink += (p >> 16) < 90 && ((p >> 8) & 0xFF) < 90 && (p & 0xFF) < 90;
        }
    return white > 20000 && ink > 300;
}

bool Exists(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

// The flight log's print preview and PDF from the main window's command bar
// (File, Print, Preview, PDF export, ...), with the memory once both closed.
void PrintSteps(pid_t pid, const std::string& main, const std::string& pdf, Figures& f)
{
    std::vector<int> bar;
    for (int i = 0; i < 100 && (bar = BarButtons(main)).size() < 4; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (bar.size() < 4)
        return;
    auto t = Clock::now();
    long long cpu = CpuNs(pid);
    ClickAt(main, bar[2], 16);
    std::string preview;
    while (Since(t) < (preview.empty() ? 60 : 300))
    {
        if (preview.empty())
            preview = FirstWindow("Druckvorschau|Preview");
        if (!preview.empty() && ShowsPage(Shoot(preview)))
        {
            f.previewFirst = Since(t);
            f.previewFirstCpu = (CpuNs(pid) - cpu) / 1e9;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (f.previewFirst < 0)
        return;
    f.previewAll = WaitIdle(pid, t, 0.5, 600, {}, &f.previewAllCpu);
    const std::vector<int> own = BarButtons(preview);
    if (own.empty())
        return;
    ClickAt(preview, own[0], 16); // Close
    for (int i = 0; i < 600 && !FirstWindow("Druckvorschau|Preview").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    WaitIdle(pid, Clock::now());

    ::unlink(pdf.c_str());
    ClickAt(main, bar[3], 16);
    std::string dialog;
    for (int i = 0; i < 600 && (dialog = FirstWindow("^Exportieren$|^Export$")).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (dialog.empty())
        return;
    Xdo("xdotool windowactivate --sync " + dialog);
    Xdo("xdotool key --clearmodifiers ctrl+a");
    std::string name = pdf.substr(pdf.rfind('/') + 1);
    name = name.substr(0, name.size() - 4);
    Xdo("xdotool type --delay 30 '" + name + "'");
    // The dialog takes Return once it has looked at the typed name: the
    // figure runs from the press that closed it.
    for (int tries = 0; tries < 30 && !FirstWindow("^Exportieren$|^Export$").empty(); ++tries)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        t = Clock::now();
        Xdo("xdotool key --clearmodifiers Return");
        for (int i = 0; i < 50 && !FirstWindow("^Exportieren$|^Export$").empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    f.pdf = WaitIdle(pid, t, 0.5, 600, [&] { return Exists(pdf); }, &f.pdfCpu);
    if (!Exists(pdf))
        f.pdf = f.pdfCpu = -1;
    WaitIdle(pid, Clock::now());
    f.rssAfterKb = StatusKb(pid, "VmRSS");
    f.anonAfterKb = StatusKb(pid, "RssAnon");
}

// One run of the program on the logbook: the figures, or false when it did
// not come up.
bool RunProgram(const std::string& program, const std::string& home, const std::string& logbook,
                const std::string& title, bool hasFlights, Figures& figures)
{
    const std::string env = "HOME='" + home + "' XDG_CONFIG_HOME='" + home + "/config' XDG_DATA_HOME='" + home +
                            "/data' XDG_RUNTIME_DIR='" + home + "/run' ";
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0)
    {
        ::execl("/bin/sh", "sh", "-c",
                ("exec env " + env + "'" + program + "' '" + logbook + "' >/dev/null 2>&1").c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string window;
    // The main window with the logbook's name in its caption, then idle.
    figures.start = WaitIdle(pid, start, 0.5, 90, [&] {
        window = Capture("xdotool search --name '" + title + "' 2>/dev/null | head -n 1");
        return !window.empty();
    });
    while (!window.empty() && window.back() == '\n')
        window.pop_back();
    const bool ok = !window.empty() && figures.start >= 0;
    if (ok)
    {
        std::system(("xdotool windowactivate " + window + " >/dev/null 2>&1; xdotool windowfocus " + window + " >/dev/null 2>&1").c_str());
        WaitIdle(pid, Clock::now(), 0.3);
        figures.idle = IdleCpu(pid, 5.0);
        figures.rssKb = StatusKb(pid, "VmRSS");
        figures.anonKb = StatusKb(pid, "RssAnon");
        // The flight log shows after start. An empty list has nothing to
        // preview or print (the commands are off).
        if (hasFlights)
            PrintSteps(pid, FirstWindow(title), logbook.substr(0, logbook.size() - 4) + "-" +
                                                    std::to_string(::getpid()) + ".pdf",
                       figures);
        for (size_t i = 0; i < kStepCount; ++i)
        {
            const auto t = Clock::now();
            std::system((std::string("xdotool key --clearmodifiers ") + kSteps[i].keys + " >/dev/null 2>&1").c_str());
            figures.steps[i] = WaitIdle(pid, t);
        }
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (::waitpid(pid, &status, WNOHANG) == 0)
    {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    return ok;
}

// The bare window's resident and anonymous memory in kB once it is idle.
bool BareWindow(const std::string& program, long& rssKb, long& anonKb)
{
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0)
    {
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string window;
    while (window.empty() && Since(start) < 30)
    {
        window = Capture("xdotool search --name '^Bare window$' 2>/dev/null | head -n 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const bool ok = !window.empty() && WaitIdle(pid, start) >= 0;
    rssKb = StatusKb(pid, "VmRSS");
    anonKb = StatusKb(pid, "RssAnon");
    ::kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 50 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (::waitpid(pid, &status, WNOHANG) == 0)
    {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    return ok;
}

void Row(const char* what, const std::vector<std::vector<double>>& runs, size_t size, double scale, const char* unit)
{
    std::printf("  %-36s", what);
    double empty = 0;
    for (size_t s = 0; s < size; ++s)
    {
        const double median = QvMedian(runs[s]) * scale;
        if (runs[s].empty())
            std::printf(" %9s %s%s", "-", unit, s == 0 ? "" : "           ");
        else if (s == 0)
        {
            empty = median;
            std::printf(" %9.1f %s", median, unit);
        }
        else
            std::printf(" %9.1f %s (+%7.1f)", median, unit, median - empty);
    }
    std::printf("\n");
}
} // namespace

QV_BENCH(window)
{
    if (!std::getenv("DISPLAY") || std::system("command -v xdotool >/dev/null 2>&1") != 0)
    {
        std::printf("  needs a display (xvfb-run) and xdotool\n");
        return;
    }
    char self[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string program = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
    program = program.substr(0, program.rfind('/') + 1) + "quillaven";
    // Another build of the program (a figure before a change) by its path.
    if (const char* other = std::getenv("QV_BENCH_PROGRAM"))
        program = other;
    if (::access(program.c_str(), X_OK) != 0)
    {
        std::printf("  the program %s is not built\n", program.c_str());
        return;
    }
    // File dialogs and the preview's activation need a window manager.
    struct Child
    {
        pid_t pid = -1;
        ~Child()
        {
            if (pid > 0)
            {
                ::kill(pid, SIGTERM);
                ::waitpid(pid, nullptr, 0);
            }
        }
    } windowManager;
    if (Xdo("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") == std::string::npos &&
        std::system("command -v openbox >/dev/null 2>&1") == 0 && (windowManager.pid = ::fork()) == 0)
    {
        ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    for (int i = 0; windowManager.pid > 0 && i < 100 &&
                    Xdo("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") == std::string::npos;
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int sizes[] = {0, 20000, 100000};
    // QV_BENCH_WINDOW_UP_TO leaves out the larger logbooks (a quicker figure).
    const int upTo = std::getenv("QV_BENCH_WINDOW_UP_TO") ? std::atoi(std::getenv("QV_BENCH_WINDOW_UP_TO")) : sizes[2];
    const size_t kSizes = static_cast<size_t>(std::count_if(std::begin(sizes), std::end(sizes), [&](int size) { return size <= upTo; }));
    const int runs = std::getenv("QV_BENCH_WINDOW_RUNS") ? std::atoi(std::getenv("QV_BENCH_WINDOW_RUNS")) : 3;
    std::vector<std::vector<double>> start(kSizes), idle(kSizes), rss(kSizes), anon(kSizes);
    std::vector<std::vector<double>> previewFirst(kSizes), previewFirstCpu(kSizes), previewAll(kSizes),
        previewAllCpu(kSizes), pdf(kSizes), pdfCpu(kSizes), rssAfter(kSizes), rssGrowth(kSizes);
    std::vector<std::vector<std::vector<double>>> steps(kStepCount, std::vector<std::vector<double>>(kSizes));
    std::vector<double> loads;
    for (size_t s = 0; s < kSizes; ++s)
    {
        const std::string name = "Bench" + std::to_string(sizes[s]);
        const std::string logbook = workFolder + "/" + name + ".mdb";
        QvTimer made;
        if (!MakeLogbook(logbook, sizes[s]))
        {
            std::printf("  cannot make the logbook of %d flights\n", sizes[s]);
            return;
        }
        std::printf("  logbook of %d flights made in %.1f s\n", sizes[s], made.Seconds());
        for (int run = 0; run < runs; ++run)
        {
            // A returning user with no update check, fresh for every run.
            const std::string home = workFolder + "/home-" + std::to_string(sizes[s]) + "-" + std::to_string(run);
            for (const std::string& folder : {home, home + "/config", home + "/config/Quillaven", home + "/run", home + "/data"})
                ::mkdir(folder.c_str(), 0700);
            std::ofstream(home + "/config/Quillaven/Quillaven.conf")
                << "[Software/Belquix/Quillaven/Internet Update]\nIsAutoStart=0\n"
                << "[Software/Belquix/Quillaven/Settings]\nIsFirst=0\n"
                << "[Software/Belquix/Quillaven/Views/Log]\nYear=-1\n"; // the whole flight log
            loads.push_back(LoadAverage());
            Figures f;
            if (!RunProgram(program, home, logbook, "Vantelbo - " + name, sizes[s] > 0, f))
            {
                std::printf("  the program did not settle on %d flights\n", sizes[s]);
                continue;
            }
            start[s].push_back(f.start);
            idle[s].push_back(f.idle);
            rss[s].push_back(static_cast<double>(f.rssKb));
            anon[s].push_back(static_cast<double>(f.anonKb));
            for (size_t i = 0; i < kStepCount; ++i)
                steps[i][s].push_back(f.steps[i]);
            const auto keep = [s](std::vector<std::vector<double>>& into, double value) {
                if (value >= 0)
                    into[s].push_back(value);
            };
            keep(previewFirst, f.previewFirst);
            keep(previewFirstCpu, f.previewFirstCpu);
            keep(previewAll, f.previewAll);
            keep(previewAllCpu, f.previewAllCpu);
            keep(pdf, f.pdf);
            keep(pdfCpu, f.pdfCpu);
            if (f.rssAfterKb >= 0)
            {
                keep(rssAfter, static_cast<double>(f.rssAfterKb));
                keep(rssGrowth, static_cast<double>(f.rssAfterKb - f.rssKb));
            }
            if (sizes[s] > 0 && (f.previewFirst < 0 || f.pdf < 0))
                std::printf("  run %d on %d flights: the preview or the PDF did not come through\n", run + 1, sizes[s]);
        }
    }
    std::printf("  medians of %d runs; load average (1 min) %.2f-%.2f\n", runs,
                loads.empty() ? 0.0 : *std::min_element(loads.begin(), loads.end()),
                loads.empty() ? 0.0 : *std::max_element(loads.begin(), loads.end()));
    std::printf("  %-36s %12s %27s %27s\n", "from the action until idle", "0 flights", "20,000 (+ beyond empty)",
                "100,000 (+ beyond empty)");
    Row("start to settled first screen", start, kSizes, 1000.0, "ms");
    for (size_t i = 0; i < kStepCount; ++i)
        Row(kSteps[i].name, steps[i], kSizes, 1000.0, "ms");
    Row("preview of the flight log: 1st page", previewFirst, kSizes, 1000.0, "ms");
    Row("  CPU", previewFirstCpu, kSizes, 1000.0, "ms");
    Row("preview: all pages built (idle)", previewAll, kSizes, 1000.0, "ms");
    Row("  CPU", previewAllCpu, kSizes, 1000.0, "ms");
    Row("PDF of the flight log (idle)", pdf, kSizes, 1000.0, "ms");
    Row("  CPU", pdfCpu, kSizes, 1000.0, "ms");
    Row("CPU with nothing happening", idle, kSizes, 1.0, "% ");
    Row("resident memory", rss, kSizes, 1.0 / 1024.0, "MiB");
    Row("  of it the program's own (anon)", anon, kSizes, 1.0 / 1024.0, "MiB");
    Row("resident after preview and PDF closed", rssAfter, kSizes, 1.0 / 1024.0, "MiB");
    Row("  beyond the figure after start", rssGrowth, kSizes, 1.0 / 1024.0, "MiB");
    long bareRss = -1, bareAnon = -1;
    const std::string bare = std::string(self, static_cast<size_t>(std::max<ssize_t>(n, 0)))
                                 .substr(0, std::string(self).rfind('/') + 1) +
                             "quillaven_bare_window";
    if (::access(bare.c_str(), X_OK) == 0 && BareWindow(bare, bareRss, bareAnon))
    {
        std::printf("  a bare wxWidgets window with a virtual list of 20,000 rows: %.1f MiB resident, %.1f MiB anon\n",
                    bareRss / 1024.0, bareAnon / 1024.0);
        if (kSizes > 1 && !rss[1].empty())
            std::printf("  the program's own share with 20,000 flights: %.1f MiB resident beyond the bare window "
                        "(target < 30 MiB)\n",
                        (QvMedian(rss[1]) - static_cast<double>(bareRss)) / 1024.0);
    }
    std::printf("  targets: preview's first page < 1 s at every size, PDF < 3 s at 20,000 and linear, memory after\n"
                "  preview and PDF closed < 50 MiB beyond the figure after start\n");
    std::printf("  targets on 20,000 beyond empty: start < 500 ms, folder or year < 200 ms, editor < 200 ms;\n"
                "  100,000 at most five times the growth of 20,000; idle CPU not measurable\n");
}
