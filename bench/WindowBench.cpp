// What a pilot waits for in the real window: the built program started on
// generated logbooks of 0, 20,000 and 100,000 flights (each aircraft with a
// log given 8,500 rows of it; its own home and
// configuration folders), driven from outside with real key presses
// (xdotool), each step timed from the key press until the program is idle
// again: its CPU time, read from /proc, stops growing for half a second, and
// the figure is the moment of its last growth. Its CPU time holds that of
// every process it started (a program it runs and waits for), but for the
// exports: there it is the program's own, as the desktop's opener of the
// written file runs beside it, no wait of the pilot (its CPU is printed
// apart). Then the CPU
// it uses while nothing happens and its memory. Run under xvfb-run with
// xdotool installed.
//
// The steps: start to the settled first screen with the splash gone, ending
// no earlier than the X server has mapped the main window (the
// splash's own 2.5 s included, so read the growth beside the empty logbook;
// beside it the part after the splash went, and the CPU of the window's own
// thread, which work moved to other threads leaves), each navigation folder by its
// key, the flight-log editor opened on the selected entry (F6 puts the focus
// on the list, Enter opens it) and closed (Escape), and for a new entry
// (Ctrl+N, also on the empty logbook) and closed. Then clicks found in a
// picture of the window: two column headings (sort), the newest year on and
// off, the saved filter on and off; the .xlsx and .ods exports through the
// command bar and the save dialog (a stand-in program opens the file), the
// memory after them, and the close with the automatic backup (SIGTERM, as
// the desktop closes a window), timed until the process has ended. Right
// after start, before those: the print preview of the whole flight log (its
// command-bar button) until its first page shows on the screen and until the
// program is idle again, closed with its own Close button; the PDF of the
// flight log (its button, a name typed into the file dialog) until the file
// is written and the program idle; the memory once both are closed; then the
// first clicks after that big job: the flight-log editor opened (F6, Enter)
// and, after the PDF once more, the aircraft log's folder as the first folder
// step (its second visit is a later step). Every
// figure with the program's CPU time beside it (all its threads). The
// context menu is timed from its key (pressed by an xdotool already
// running) until the X server maps the menu. Baselines in the same run:
// libxlsxwriter alone writing the list's cells (made ready beforehand), and
// a plain zip of the logbook file at the backup's compression level.
// QV_BENCH_PROGRAM names another build of the program to measure (a figure
// before a change); QV_BENCH_WINDOW_RUNS the runs per logbook (3);
// QV_BENCH_WINDOW_UP_TO the largest logbook to take (100000);
// QV_BENCH_WINDOW_ONLY a part of the names of the figures to take (as the
// table names them, e.g. "xlsx" or "aircraft log|PDF"; the first clicks
// with and without a print before them: "aircraft log|folder flight
// log|editor|PDF" and the same without "|PDF"), the others left out;
// QV_BENCH_WINDOW_LOGBOOKS a folder that keeps the generated logbooks for
// the next run (each run works on a copy). Starts openbox when the display
// has no window manager.
//
// Beside the start's settled screen: the moments the X server mapped the
// main window and the splash went, each from the fork that starts the
// program, and the first sort by tail number right after the start (before
// any folder or menu). Then the start alone under each window manager of
// QV_BENCH_WINDOW_MANAGERS ("openbox xfwm4" unless set; only where the
// bench started the display's manager itself), on the empty logbook and the
// largest: the same moments, and the processes the start created (one more
// start under strace, untimed, its process creations counted until the
// first screen settled).
#include "bench/Bench.h"
#include "bench/MapWatch.h"

#include "bridge/KxZipper.h"
#include "core/db/KxDb.h"
#include "model/AppAccess.h"
#include "model/QuillavenDoc.h"
#include "model/Settings.h"
#include "support/Capture.h"
#include "exchange/ListExport.h"
#include "views/ViewLog.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <zip.h>

#include <wx/string.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <atomic>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

double Between(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

// The X server's word on windows coming and going, for the whole workload.
QvMapWatch* g_mapWatch = nullptr;

// One xdotool kept running that presses keys as its lines come: a key is
// pressed at once, without a process started first.
class KeyPresser
{
public:
    KeyPresser() : m_pipe(::popen("exec xdotool - >/dev/null 2>&1", "w")) {}
    ~KeyPresser()
    {
        if (m_pipe)
            ::pclose(m_pipe);
    }
    KeyPresser(const KeyPresser&) = delete;
    KeyPresser& operator=(const KeyPresser&) = delete;
    bool Ok() const { return m_pipe != nullptr; }
    void Keys(const std::string& keys)
    {
        std::fprintf(m_pipe, "key --clearmodifiers %s\n", keys.c_str());
        std::fflush(m_pipe);
    }

private:
    FILE* m_pipe;
};
KeyPresser* g_keys = nullptr;

// The text of a file of /proc; empty when it cannot be read (a process that
// ended while it was read fails the read itself).
std::string ProcText(const std::string& path)
{
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    return text;
}

// Fields of /proc/<pid>/stat after the name, from field 3 (the state) on;
// empty once the process is gone.
std::vector<std::string> StatFields(pid_t pid)
{
    const std::string stat = ProcText("/proc/" + std::to_string(pid) + "/stat");
    const size_t end = stat.rfind(')');
    std::vector<std::string> fields;
    if (end == std::string::npos)
        return fields;
    std::istringstream words(stat.substr(end + 1));
    for (std::string word; words >> word;)
        fields.push_back(word);
    return fields;
}

// The clock ticks of a stat field (1-based as proc(5) numbers them).
long long StatTicks(const std::vector<std::string>& fields, int field)
{
    const size_t at = static_cast<size_t>(field - 3);
    return at < fields.size() ? std::atoll(fields[at].c_str()) : 0;
}

// The CPU nanoseconds of every process the program started: those it has
// waited for (cutime, cstime: their own waited children included) and those
// still running (their own time and, the same way, their descendants'), so
// that a program it runs and waits for (a desktop look-up) counts as its
// work.
long long DescendantsCpuNs(pid_t pid, int depth = 0)
{
    const std::vector<std::string> own = StatFields(pid);
    if (own.empty())
        return 0;
    long long ticks = StatTicks(own, 16) + StatTicks(own, 17);
    long long ns = 0;
    if (depth < 8)
    {
        const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
        if (DIR* dir = ::opendir(tasks.c_str()))
        {
            while (const dirent* entry = ::readdir(dir))
            {
                if (entry->d_name[0] == '.')
                    continue;
                std::istringstream children(ProcText(tasks + "/" + entry->d_name + "/children"));
                for (pid_t child = 0; children >> child;)
                {
                    const std::vector<std::string> fields = StatFields(child);
                    ticks += StatTicks(fields, 14) + StatTicks(fields, 15);
                    ns += DescendantsCpuNs(child, depth + 1);
                }
            }
            ::closedir(dir);
        }
    }
    return ns + ticks * 1000000000LL / ::sysconf(_SC_CLK_TCK);
}

// Which CPU a figure counts: the program's and every process it started,
// or the program's own threads alone.
enum class Count
{
    All,
    Own
};

// The CPU nanoseconds of every process the program started so far
// (DescendantsCpuNs, never less than seen before).
long long StartedCpuNs(pid_t pid)
{
    static std::mutex mutex;
    const std::lock_guard<std::mutex> lock(mutex);
    static std::map<pid_t, long long> started;
    long long& children = started[pid];
    children = std::max(children, DescendantsCpuNs(pid));
    return children;
}

// The process's CPU time so far in nanoseconds, all its threads (each
// thread's figure as last seen, so that a worker that has ended still
// counts) and, unless only its own is asked for, every process it started
// (StartedCpuNs); -1 once the process is gone.
long long CpuNs(pid_t pid, Count count = Count::All)
{
    long long total = 0;
    {
        // Also read by the save steps' watcher beside the wait for idle.
        static std::mutex mutex;
        const std::lock_guard<std::mutex> lock(mutex);
        static std::map<std::pair<pid_t, long>, long long> seen;
        const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
        DIR* dir = ::opendir(tasks.c_str());
        if (!dir)
            return -1;
        while (const dirent* entry = ::readdir(dir))
        {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
            long long ns = -1;
            if (in >> ns)
            {
                long long& known = seen[{pid, std::atol(entry->d_name)}];
                known = std::max(known, ns);
            }
        }
        ::closedir(dir);
        for (auto it = seen.lower_bound({pid, 0}); it != seen.end() && it->first.first == pid; ++it)
            total += it->second;
    }
    return count == Count::Own ? total : total + StartedCpuNs(pid);
}

// The CPU seconds the process's main thread (the window's thread) has
// used so far; -1 once the process is gone.
double MainThreadCpu(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/schedstat");
    long long ns = -1;
    return in >> ns ? ns / 1e9 : -1;
}

// Seconds from start until the program's last burst of work before it
// stayed quiet for quietSeconds; -1 when it did not settle within the limit.
// A moment counts as work when the program used at least 12 % of a core over
// the 50 ms before it: short wake-ups (a blinking text cursor, the
// toolkit's own timers) are no work a pilot waits for.
double WaitIdle(pid_t pid, Clock::time_point start, double quietSeconds = 0.5, double limit = 90,
                const std::function<bool()>& ready = {}, double* cpuSeconds = nullptr, long long cpuAtStart = -1,
                Count count = Count::All)
{
    bool isReady = !ready;
    // The CPU the program used from the start until its last burst.
    const long long firstCpu = cpuAtStart >= 0 ? cpuAtStart : CpuNs(pid, count);
    long long lastActiveCpu = firstCpu;
    const auto reportCpu = [&] {
        if (cpuSeconds)
            *cpuSeconds = (lastActiveCpu - firstCpu) / 1e9;
    };
    Clock::time_point lastAsked = start;
    struct Sample
    {
        Clock::time_point at;
        long long cpu;
    };
    std::vector<Sample> samples{{Clock::now(), CpuNs(pid, count)}};
    size_t window = 0;
    Clock::time_point lastActive = start;
    // Work done while the action itself ran (a click's work often ends
    // before xdotool has returned) counts as a burst when it holds as much
    // CPU as one: the figure is then real, not 0.
    if (cpuAtStart >= 0 && samples[0].cpu - firstCpu >= static_cast<long long>(0.12 * 0.05 * 1e9))
    {
        lastActive = samples[0].at;
        lastActiveCpu = samples[0].cpu;
    }
    while (Since(start) < limit)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const Sample now{Clock::now(), CpuNs(pid, count)};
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
            lastActiveCpu = now.cpu;
        }
        if (!isReady && now.at - lastAsked >= std::chrono::milliseconds(50))
        {
            lastAsked = now.at;
            isReady = ready();
        }
        if (!isReady)
            continue;
        if (std::chrono::duration<double>(now.at - lastActive).count() >= quietSeconds && lastActive > start)
        {
            reportCpu();
            return std::chrono::duration<double>(lastActive - start).count();
        }
        if (std::chrono::duration<double>(now.at - lastActive).count() >= quietSeconds + 2.0)
        {
            reportCpu();
            return 0; // nothing to wait for
        }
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

// The process's page faults so far, minor and major, all its threads
// (minflt and majflt of /proc/<pid>/stat); -1 once it is gone.
long PageFaults(pid_t pid)
{
    const std::string stat = ProcText("/proc/" + std::to_string(pid) + "/stat");
    const size_t end = stat.rfind(')');
    if (end == std::string::npos)
        return -1;
    // After the name: the state is field 3; minflt is 10, majflt 12.
    std::istringstream fields(stat.substr(end + 1));
    std::string field;
    long faults = 0;
    for (int i = 3; i <= 12 && fields >> field; ++i)
        if (i == 10 || i == 12)
            faults += std::atol(field.c_str());
    return faults;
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

// Every aircraft with a log gets a big one: 8,500 rows (an aircraft flown
// by a club for decades), what the aircraft-log folder shows first.
void GrowAircraftLogs(CQuillavenDoc& doc)
{
    std::vector<long> aircraft;
    {
        CKxDbCommand cmd(doc.GetConnection());
        for (CKxDbRecordset* rs = cmd.ExecuteWithResultSql("SELECT Id FROM Aircraft WHERE HasLog<>0 ORDER BY Id");
             rs->HasRecord(); rs->MoveNext())
        {
            long id = -1;
            rs->FillValueLong(0, id, -1);
            aircraft.push_back(id);
        }
    }
    for (long id : aircraft)
        QvBenchGrowAircraftLog(doc, id, 8500);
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
    if (flights > 0)
        GrowAircraftLogs(doc);
    // A saved filter of the flight log: the cross-country flights.
    if (!CKxDbCommand::ExecuteDirect(doc.GetConnection(),
                                     "INSERT INTO LogFilter(Name,DateSelect,TypeOfFlight,FlightAs,PilotFlying,Category,"
                                     "Class,Engine,Weight,Operation,Approaches,PaxFrom,PaxTo) "
                                     "VALUES('Strecke',0,0,-1,-1,-1,-1,-1,-1,-1,-1,0,999)"))
        return false;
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
    {"folder aircraft log (Ctrl+B)", "ctrl+b"},      {"folder costs (Ctrl+K)", "ctrl+k"},
    {"folder aircraft (Ctrl+L)", "ctrl+l"},          {"folder types (Ctrl+M)", "ctrl+m"},
    {"folder persons (Ctrl+P)", "ctrl+p"},           {"folder notes (Ctrl+T)", "ctrl+t"},
    {"folder airfields (Ctrl+U)", "ctrl+u"},         {"folder aircraft log again (Ctrl+B)", "ctrl+b"},
    {"folder flight log (Ctrl+F)", "ctrl+f"},        {"flight-log editor open (F6, Enter)", "F6 Return"},
    {"flight-log editor closed (Escape)", "Escape"}, {"new-entry editor open (Ctrl+N)", "ctrl+n"},
    {"new-entry editor closed (Escape)", "Escape"},
};
constexpr size_t kStepCount = sizeof kSteps / sizeof kSteps[0];
const char* const kEditorAfterPrint = "flight-log editor open after PDF";

// Where the window shows what the bench clicks, found in a picture of it.
struct Point
{
    int x = -1, y = -1;
};
struct Places
{
    Point tailHeading, dateHeading, newestYear, savedFilter;
};

bool Greyish(unsigned p)
{
    const int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
    return std::max({r, g, b}) - std::min({r, g, b}) < 12 && r > 200;
}

// The grey of a list's heading row; white is the highlight line inside the
// navigation's borders.
bool HeadingGrey(unsigned p) { return Greyish(p) && p != 0xFFFFFF; }

bool Dark(unsigned p) { return (p >> 16 & 255) + (p >> 8 & 255) + (p & 255) < 450; }

// The runs of x where any of the rows y0..y1 has a dark (text) pixel, from
// x0 to x1; runs closer than 7 pixels are one.
std::vector<std::pair<int, int>> TextRuns(const Picture& shot, int x0, int x1, int y0, int y1)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = x0; x < x1; ++x)
    {
        bool dark = false;
        for (int y = y0; y <= y1 && !dark; ++y)
            dark = Dark(shot.At(x, y));
        if (!dark)
            continue;
        if (!runs.empty() && x - runs.back().second <= 6)
            runs.back().second = x;
        else
            runs.emplace_back(x, x);
    }
    return runs;
}

// The window below the command bar (48 pixels): the navigation bar on the
// left, its folder's title band level with the list's heading row (a grey
// band); in the navigation the groups "Filter" and "Jahre" are bands of
// colour, their items rows of 17 pixels below them.
bool FindPlaces(const Picture& shot, Places& places)
{
    if (shot.width < 800 || shot.height < 400)
        return false;
    const int probe = 62;
    // The heading row starts where a run of its grey at least 20 pixels wide
    // begins.
    int navRight = -1;
    for (int x = 1; x + 20 < shot.width / 2 && navRight < 0; ++x)
    {
        bool run = !HeadingGrey(shot.At(x - 1, probe));
        for (int i = 0; i < 20 && run; ++i)
            run = HeadingGrey(shot.At(x + i, probe));
        if (run)
            navRight = x;
    }
    if (navRight < 0)
        return false;
    int top = probe, bottom = probe;
    while (top > 40 && HeadingGrey(shot.At(navRight + 3, top - 1)))
        --top;
    while (bottom < 120 && HeadingGrey(shot.At(navRight + 3, bottom + 1)))
        ++bottom;
    const auto headings = TextRuns(shot, navRight, shot.width, top + 2, bottom - 2);
    // Nr., Datum, Kennz.
    if (headings.size() < 3)
        return false;
    places.dateHeading = {(headings[1].first + headings[1].second) / 2, (top + bottom) / 2};
    places.tailHeading = {(headings[2].first + headings[2].second) / 2, (top + bottom) / 2};
    // The bands of the navigation below the folder's title.
    std::vector<std::pair<int, int>> bands;
    for (int y = bottom + 2; y < shot.height - 1; ++y)
    {
        const bool band = shot.At(3, y) != 0xFFFFFF;
        if (band && (bands.empty() || bands.back().second != y - 1))
            bands.emplace_back(y, y);
        else if (band)
            bands.back().second = y;
    }
    // Lines of a pixel or two between them are borders, not bands.
    bands.erase(std::remove_if(bands.begin(), bands.end(), [](const auto& b) { return b.second - b.first < 5; }),
                bands.end());
    if (bands.size() < 2)
        return false;
    // An item is clicked on its text: the middle of its row's first run of
    // text in the navigation.
    const auto item = [&](int y) {
        const auto runs = TextRuns(shot, 2, navRight - 2, y - 5, y + 5);
        return runs.empty() ? Point{navRight / 3, y} : Point{(runs[0].first + runs[0].second) / 2, y};
    };
    places.savedFilter = item(bands[0].second + 1 + 17 + 8);
    places.newestYear = item(bands[1].second + 1 + 8);
    return true;
}

// A measured action: its wall time until the program is idle again and the
// CPU the program used meanwhile (all threads), both in seconds.
struct Timing
{
    double wall = -1;
    double cpu = -1;
    // The page faults (minor and major) meanwhile; -1 when not counted.
    long faults = -1;
    // For a step through a save dialog: the CPU from its Return until the
    // dialog was seen gone, and until the file was seen written (each seen
    // by polling: up to about 50 ms late, so the first holds a little of
    // the work after the dialog, the second a little of the work after the
    // file); -1 when not seen.
    double cpuDialogGone = -1;
    double cpuWritten = -1;
    // For a figure of the program's own CPU: that of the processes it
    // started meanwhile (the desktop's opener of a written file), seen until
    // the program was idle; -1 when counted in cpu.
    double startedCpu = -1;
};

// What is done in the flight log after the folders, in this order.
enum Action
{
    SortByTail,
    SortByDate,
    YearOn,
    YearOff,
    FilterOn,
    FilterOff,
    ExportXlsx,
    ExportOds,
    CloseWithBackup,
    kActionCount
};
const char* const kActionNames[kActionCount] = {
    "sort: tail-number heading",   "sort: date heading",       "year: the newest year on",
    "year: off again (all years)", "saved filter on",          "saved filter off",
    "export .xlsx (whole list)",   "export .ods (whole list)", "close with backup (SIGTERM)",
};

struct Figures
{
    Timing start;
    // The part of the start after the splash went.
    Timing afterSplash;
    // The CPU seconds of the window's own thread over the start (the
    // start's CPU figure holds every thread's).
    double startWindowCpu = -1;
    // From the start to the X server's map of the main window and to the
    // splash gone (seconds; -1 when not seen).
    double mappedAt = -1, splashGoneAt = -1;
    // The first sort by tail number right after the start.
    Timing firstSort;
    Timing steps[kStepCount];
    Timing actions[kActionCount];
    double idle = -1;
    long rssKb = -1;
    long anonKb = -1;
    // After both exports, their files written and handed to the desktop.
    long exportedRssKb = -1;
    long exportedAnonKb = -1;
    // The flight log's print preview (its first page on the screen, all its
    // pages built) and its PDF, and the memory once both are closed.
    Timing previewFirst, previewAll, pdf;
    // The flight-log editor opened right after both.
    Timing editorAfterPrint;
    // The flight log's context menu, opened a few times.
    std::vector<Timing> menus;
    long printedRssKb = -1;
    long printedAnonKb = -1;
};

// Whether the figure of this name is taken (QV_BENCH_WINDOW_ONLY).
bool Wanted(const char* name)
{
    const char* only = std::getenv("QV_BENCH_WINDOW_ONLY");
    if (!only || !*only)
        return true;
    std::istringstream parts(only);
    std::string part;
    while (std::getline(parts, part, '|'))
        if (!part.empty() && std::strstr(name, part.c_str()))
            return true;
    return false;
}

// A tool run on the display; none may hang the bench.
std::string Tool(const std::string& command) { return Capture("timeout 30 " + command + " 2>/dev/null"); }

std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

Picture Shot(const std::string& window) { return ReadXwd(Tool("xwd -silent -id " + window)); }

// Runs the action (a click or keys) and times it until the program is idle.
Timing Measure(pid_t pid, const std::function<void()>& act, const std::function<bool()>& ready = {},
               Count count = Count::All)
{
    Timing t;
    const long faults = PageFaults(pid);
    const long long started = StartedCpuNs(pid);
    const long long cpu = CpuNs(pid, count);
    const auto start = Clock::now();
    act();
    double used = -1;
    t.wall = WaitIdle(pid, start, 0.5, 120, ready, &used, cpu, count);
    t.cpu = used;
    if (count == Count::Own)
        t.startedCpu = (StartedCpuNs(pid) - started) / 1e9;
    // The faults until idle and the quiet half second after it: a quiet
    // program takes next to none.
    const long after = PageFaults(pid);
    if (faults >= 0 && after >= 0)
        t.faults = after - faults;
    return t;
}

void ClickAt(const std::string& window, int x, int y)
{
    Tool("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

bool WaitFor(const std::function<bool()>& check, double seconds)
{
    const auto start = Clock::now();
    while (Since(start) < seconds)
    {
        if (check())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return check();
}

// The window of this name that came up, or empty.
std::string WaitWindow(const std::string& name, double seconds = 30)
{
    std::string found;
    WaitFor(
        [&] {
            found = Trimmed(Tool("xdotool search --onlyvisible --name '" + name + "' | head -n 1"));
            return !found.empty();
        },
        seconds);
    return found;
}

// Through the command bar's button at x and its save dialog (named by the
// pattern, awaited as long as given): the dialog gets the file's path, and
// the time runs from its Return until the file is written (as written()
// tells) and the program idle. The dialog takes Return once it has looked at
// the typed name: Return is pressed again until the file comes.
Timing SaveThroughDialog(pid_t pid, const std::string& window, int x, const std::string& dialogName,
                         double dialogSeconds, const std::string& file, const std::function<bool()>& written,
                         Count count = Count::All)
{
    Timing t;
    ::unlink(file.c_str());
    Tool("xdotool mousemove 1279 1023");
    ClickAt(window, x, 16);
    const std::string dialog = WaitWindow(dialogName, dialogSeconds);
    if (dialog.empty())
        return t;
    Tool("xdotool windowactivate --sync " + dialog);
    Tool("xdotool key --clearmodifiers ctrl+a");
    Tool("xdotool type --delay 5 '" + file + "'");
    for (int attempt = 0; attempt < 20 && t.wall < 0; ++attempt)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (Trimmed(Tool("xdotool getactivewindow")) != dialog)
            Tool("xdotool windowactivate --sync " + dialog);
        // Beside the wait for idle, a watcher stamps the CPU when the dialog
        // is seen gone and when the file is seen written.
        const long long cpuAtReturn = CpuNs(pid, count);
        std::atomic<long long> cpuGone{-1}, cpuWritten{-1};
        std::atomic<bool> stop{false};
        std::thread watcher([&] {
            while (!stop && cpuWritten < 0)
            {
                if (cpuGone < 0 &&
                    Trimmed(Tool("xdotool search --onlyvisible --name '" + dialogName + "'")).empty())
                    cpuGone = CpuNs(pid, count);
                if (written())
                    cpuWritten = CpuNs(pid, count);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        Timing tried = Measure(
            pid, [] { Tool("xdotool key --clearmodifiers Return"); },
            [&] {
                return written() || Trimmed(Tool("xdotool search --onlyvisible --name '" + dialogName + "'")).empty();
            },
            count);
        stop = true;
        watcher.join();
        if (cpuAtReturn >= 0 && cpuGone >= 0)
            tried.cpuDialogGone = (cpuGone - cpuAtReturn) / 1e9;
        if (cpuAtReturn >= 0 && cpuWritten >= 0)
            tried.cpuWritten = (cpuWritten - cpuAtReturn) / 1e9;
        if (written())
            t = tried;
    }
    return t;
}

// Exports the list through the toolbar button at x, timed from the save
// dialog's Return until the file is there and the program idle: the
// pilot's wait, the program's own work. The desktop's opener the program
// hands the file to afterwards runs beside it and is counted apart.
Timing ExportThroughDialog(pid_t pid, const std::string& window, int x, const std::string& file)
{
    return SaveThroughDialog(
        pid, window, x, "^Exportiere nach|^Export to", 30, file,
        [&] {
            struct stat st;
            return ::stat(file.c_str(), &st) == 0;
        },
        Count::Own);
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
    struct stat st
    {
    };
    return ::stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

// The command bar's button centres in a picture of the window, none lit.
std::vector<int> BarButtons(const std::string& window)
{
    Tool("xdotool mousemove 1279 1023");
    return ToolButtonCentres(Shot(window));
}

// The flight log's PDF through the command bar's button at x and the file
// dialog, timed from its Return until the file is written and the program
// idle.
Timing PdfThroughDialog(pid_t pid, const std::string& window, int x, const std::string& pdf)
{
    return SaveThroughDialog(pid, window, x, "^Exportieren$|^Export$", 60, pdf, [&] { return Exists(pdf); });
}

// The flight log's print preview and PDF through the main window's command
// bar (Open, Print, Preview, PDF, ...), with the memory once both are closed.
void PrintSteps(pid_t pid, const std::string& window, const std::string& pdf, Figures& f)
{
    std::vector<int> bar;
    WaitFor([&] { return (bar = BarButtons(window)).size() >= 8; }, 10);
    if (bar.size() < 8)
        return;
    const char* const previewName = "^Druckvorschau|^Print Preview|^Preview";
    {
        const long long cpu = CpuNs(pid);
        const auto start = Clock::now();
        ClickAt(window, bar[2], 16);
        std::string preview;
        while (Since(start) < 120)
        {
            if (preview.empty())
                preview =
                    Trimmed(Tool("xdotool search --onlyvisible --name '" + std::string(previewName) + "' | head -n 1"));
            if (!preview.empty() && ShowsPage(Shot(preview)))
            {
                f.previewFirst.wall = Since(start);
                f.previewFirst.cpu = (CpuNs(pid) - cpu) / 1e9;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (f.previewFirst.wall < 0)
            return;
        f.previewAll.wall = WaitIdle(pid, start, 0.5, 600, {}, &f.previewAll.cpu, cpu);
        const std::vector<int> own = BarButtons(preview);
        if (own.empty())
            return;
        ClickAt(preview, own[0], 16); // Close
        WaitFor(
            [&] {
                return Trimmed(Tool("xdotool search --onlyvisible --name '" + std::string(previewName) + "'")).empty();
            },
            60);
        WaitIdle(pid, Clock::now(), 0.3);
    }
    f.pdf = PdfThroughDialog(pid, window, bar[3], pdf);
    WaitIdle(pid, Clock::now(), 1.0);
    f.printedRssKb = StatusKb(pid, "VmRSS");
    f.printedAnonKb = StatusKb(pid, "RssAnon");
    // The first clicks after the big job: the flight-log editor on the
    // selected entry; then, after the PDF once more, the aircraft log (the
    // first of the folder steps).
    if (f.pdf.wall >= 0 && Wanted(kEditorAfterPrint))
    {
        f.editorAfterPrint = Measure(pid, [] { Tool("xdotool key --clearmodifiers F6 Return"); });
        Measure(pid, [] { Tool("xdotool key --clearmodifiers Escape"); });
        if (PdfThroughDialog(pid, window, bar[3], pdf).wall < 0)
            std::printf("  the second PDF did not come through\n");
        WaitIdle(pid, Clock::now(), 1.0);
    }
}

// The program's splash on the screen: a visible window of its own that is
// a splash screen to the window manager; its id, or empty.
std::string ShownSplash(pid_t pid)
{
    std::istringstream ids(Tool("xdotool search --onlyvisible --pid " + std::to_string(pid)));
    std::string id;
    while (ids >> id)
        if (Tool("xprop -id " + id + " _NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_SPLASH") != std::string::npos)
            return id;
    return std::string();
}

// The start: from the program's start until its main window (the
// logbook's name in its caption) is on the screen, its splash gone and the
// program quiet; the moments the window was mapped and the splash went are
// the X server's. What it did after the splash went in afterSplash (the
// splash alone stays 2.5 s, work that spills past it is what the pilot
// waits for). The main window, or empty.
std::string MeasureStart(pid_t pid, const std::string& title, Clock::time_point start, Figures& figures)
{
    std::string window, splash;
    long long cpuAtSplashGone = -1;
    const auto moment = [](const std::string& id, bool mapped) {
        if (id.empty() || !g_mapWatch)
            return Clock::time_point{};
        const unsigned long x = std::stoul(id);
        return mapped ? g_mapWatch->MappedAt(x) : g_mapWatch->GoneAt(x);
    };
    figures.start.wall = WaitIdle(
        pid, start, 0.5, 90,
        [&] {
            // The window is found as soon as it exists, and watched from
            // then on until it is mapped.
            if (window.empty())
            {
                window = Trimmed(Capture("xdotool search --name '" + title + "' 2>/dev/null | head -n 1"));
                if (!window.empty() && g_mapWatch)
                    g_mapWatch->Watch(std::stoul(window));
            }
            const std::string shown = ShownSplash(pid);
            if (!shown.empty() && shown != splash)
            {
                splash = shown;
                if (g_mapWatch)
                    g_mapWatch->Watch(std::stoul(splash));
            }
            // A splash never seen (it may have come and gone between two
            // looks) counts as gone once the window is up.
            if (window.empty() || !shown.empty() || moment(window, true) == Clock::time_point{})
                return false;
            cpuAtSplashGone = CpuNs(pid);
            return true;
        },
        &figures.start.cpu, 0);
    figures.startWindowCpu = MainThreadCpu(pid);
    if (figures.start.wall >= 0)
    {
        // The wait ends no earlier than the window is on the screen with the
        // splash gone.
        const Clock::time_point mapped = moment(window, true);
        const Clock::time_point gone = splash.empty() ? Clock::time_point{} : moment(splash, false);
        if (mapped != Clock::time_point{})
            figures.mappedAt = Between(start, mapped);
        if (gone != Clock::time_point{})
            figures.splashGoneAt = Between(start, gone);
        figures.start.wall = std::max({figures.start.wall, Between(start, mapped),
                                       gone == Clock::time_point{} ? 0.0 : Between(start, gone)});
        if (cpuAtSplashGone >= 0)
        {
            const double goneAt = gone == Clock::time_point{} ? Between(start, mapped) : Between(start, gone);
            figures.afterSplash.wall = std::max(0.0, figures.start.wall - goneAt);
            figures.afterSplash.cpu = std::max(0.0, figures.start.cpu - cpuAtSplashGone / 1e9);
        }
    }
    if (splash.empty())
        std::printf("  no splash seen in this start\n");
    return window;
}

// The flight log's context menu opened by the Menu key on a row the pilot
// clicked in the middle of the list: the time from the key until the X
// server maps the menu (a program waited for meanwhile costs the program no
// CPU, so no idle wait would see it) and the CPU the program used until
// then. Escape closes it again.
Timing FlightLogMenu(pid_t pid, const std::string& window)
{
    Timing t;
    const Picture shot = Shot(window);
    if (shot.width < 600 || !g_mapWatch || !g_mapWatch->Ok() || !g_keys || !g_keys->Ok())
        return t;
    ClickAt(window, shot.width - 300, shot.height / 2);
    WaitIdle(pid, Clock::now(), 0.3);
    const auto windows = [pid] { return Tool("xdotool search --onlyvisible --pid " + std::to_string(pid)); };
    const std::string before = windows();
    const long long cpu = CpuNs(pid);
    const auto start = Clock::now();
    g_keys->Keys("Menu");
    const Clock::time_point shown = g_mapWatch->FirstTopMapAfter(start, 30);
    const long long cpuShown = CpuNs(pid);
    if (shown == Clock::time_point{})
        return t;
    t.wall = Between(start, shown);
    t.cpu = (cpuShown - cpu) / 1e9;
    g_keys->Keys("Escape");
    WaitFor([&] { return windows() == before; }, 10);
    WaitIdle(pid, Clock::now(), 0.3);
    return t;
}

// One run of the program on the logbook: the figures, or false when it did
// not come up. The export files go into folder.
bool RunProgram(const std::string& program, const std::string& home, const std::string& logbook,
                const std::string& title, const std::string& folder, bool hasFlights, Figures& figures)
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
    // The main window with the logbook's name in its caption, the splash
    // gone, then idle.
    const std::string window = MeasureStart(pid, title, start, figures);
    const bool ok = !window.empty() && figures.start.wall >= 0;
    bool closed = false;
    if (ok)
    {
        std::system(("xdotool windowactivate " + window + " >/dev/null 2>&1; xdotool windowfocus " + window +
                     " >/dev/null 2>&1")
                        .c_str());
        WaitIdle(pid, Clock::now(), 0.3);
        // The first sort by tail number, right after the start: the aircraft
        // of every flight are read beside the window after the splash, and
        // the sort finds them read or waits for them. The order by date is
        // put back by its heading, as the later sorts leave it.
        if (hasFlights && Wanted("first sort"))
        {
            Tool("xdotool mousemove 1279 1023");
            WaitIdle(pid, Clock::now(), 0.3);
            Places first;
            if (FindPlaces(Shot(window), first))
            {
                figures.firstSort = Measure(pid, [&] { ClickAt(window, first.tailHeading.x, first.tailHeading.y); });
                Measure(pid, [&] { ClickAt(window, first.dateHeading.x, first.dateHeading.y); });
            }
        }
        figures.idle = IdleCpu(pid, 5.0);
        figures.rssKb = StatusKb(pid, "VmRSS");
        figures.anonKb = StatusKb(pid, "RssAnon");
        // The whole flight log shows after start. An empty list has nothing
        // to preview or print (the commands are off).
        if (hasFlights && (Wanted("preview") || Wanted("PDF")))
            PrintSteps(pid, window, folder + "/Logbook.pdf", figures);
        for (size_t i = 0; i < kStepCount; ++i)
            if (Wanted(kSteps[i].name))
                figures.steps[i] = Measure(pid, [&] {
                    std::system(
                        (std::string("xdotool key --clearmodifiers ") + kSteps[i].keys + " >/dev/null 2>&1").c_str());
                });
        if (Wanted("context menu"))
            for (int opening = 0; opening < 3; ++opening)
                figures.menus.push_back(FlightLogMenu(pid, window));
        Tool("xdotool mousemove 1279 1023");
        WaitIdle(pid, Clock::now(), 0.3);
        const Picture shot = Shot(window);
        Places places;
        if (FindPlaces(shot, places) && (Wanted("sort") || Wanted("year") || Wanted("filter")))
        {
            const auto click = [&](int x, int y) { return [&, x, y] { ClickAt(window, x, y); }; };
            figures.actions[SortByTail] = Measure(pid, click(places.tailHeading.x, places.tailHeading.y));
            figures.actions[SortByDate] = Measure(pid, click(places.dateHeading.x, places.dateHeading.y));
            figures.actions[YearOn] = Measure(pid, click(places.newestYear.x, places.newestYear.y));
            figures.actions[YearOff] = Measure(pid, click(places.newestYear.x, places.newestYear.y));
            figures.actions[FilterOn] = Measure(pid, click(places.savedFilter.x, places.savedFilter.y));
            figures.actions[FilterOff] = Measure(pid, click(places.savedFilter.x, places.savedFilter.y));
        }
        const std::vector<int> buttons = ToolButtonCentres(shot);
        // Open, Print, Preview, PDF, Excel, OpenOffice, Settings, Help.
        if (buttons.size() >= 8)
        {
            if (Wanted(kActionNames[ExportXlsx]))
                figures.actions[ExportXlsx] = ExportThroughDialog(pid, window, buttons[4], folder + "/export.xlsx");
            if (Wanted(kActionNames[ExportOds]))
                figures.actions[ExportOds] = ExportThroughDialog(pid, window, buttons[5], folder + "/export.ods");
            WaitIdle(pid, Clock::now(), 1.0);
            figures.exportedRssKb = StatusKb(pid, "VmRSS");
            figures.exportedAnonKb = StatusKb(pid, "RssAnon");
        }
        // The close: SIGTERM closes the window as its close button does,
        // with the automatic backup; timed until the process has ended.
        // Its CPU so far holds the programs it started (wait4 below counts
        // those it waited for in its own).
        const long long cpu = CpuNs(pid);
        const auto closing = Clock::now();
        ::kill(pid, SIGTERM);
        int status = 0;
        rusage usage{};
        pid_t ended = 0;
        while (Since(closing) < 120 && (ended = ::wait4(pid, &status, WNOHANG, &usage)) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        closed = ended == pid;
        if (closed)
        {
            figures.actions[CloseWithBackup].wall = Since(closing);
            const double total = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                                 usage.ru_stime.tv_usec / 1e6;
            figures.actions[CloseWithBackup].cpu = std::max(0.0, total - cpu / 1e9);
        }
    }
    if (!closed)
    {
        ::kill(pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 100 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (::waitpid(pid, &status, WNOHANG) == 0)
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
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
        window = Capture("xdotool search --onlyvisible --name '^Bare window$' 2>/dev/null | head -n 1");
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

// A row of medians: wall time, and with cpu the CPU time beside it.
void TimingRow(const char* what, const std::vector<std::vector<Timing>>& runs, size_t size)
{
    std::printf("  %-38s", what);
    for (size_t s = 0; s < size; ++s)
    {
        std::vector<double> wall, cpu;
        for (const Timing& t : runs[s])
            if (t.wall >= 0)
            {
                wall.push_back(t.wall);
                cpu.push_back(t.cpu);
            }
        // A step the program did no work for (nothing to open on an empty
        // logbook, no year to click) has no figure; it is not "0 ms".
        const bool worked = std::any_of(wall.begin(), wall.end(), [](double w) { return w > 0; });
        if (wall.empty())
            std::printf(" %25s", "-");
        else if (!worked)
            std::printf(" %25s", "no work done");
        else
            std::printf(" %9.0f ms (CPU %6.0f ms)", QvMedian(wall) * 1000.0, QvMedian(cpu) * 1000.0);
    }
    std::printf("\n");
}

// The page faults beside a row of timings (medians), where they were counted.
void FaultRow(const std::vector<std::vector<Timing>>& runs, size_t size)
{
    std::printf("  %-38s", "  page faults meanwhile");
    for (size_t s = 0; s < size; ++s)
    {
        std::vector<double> faults;
        for (const Timing& t : runs[s])
            if (t.wall >= 0 && t.faults >= 0)
                faults.push_back(static_cast<double>(t.faults));
        if (faults.empty())
            std::printf(" %25s", "-");
        else
            std::printf(" %25.0f", QvMedian(faults));
    }
    std::printf("\n");
}

void Row(const char* what, const std::vector<std::vector<double>>& runs, size_t size, double scale, const char* unit)
{
    std::printf("  %-38s", what);
    for (size_t s = 0; s < size; ++s)
        if (runs[s].empty())
            std::printf(" %12s %-12s", "-", "");
        else
            std::printf(" %12.1f %-12s", QvMedian(runs[s]) * scale, unit);
    std::printf("\n");
}

// The seconds a plain zip of the file takes with the library the backup
// uses, at the backup's compression level.
double PlainZip(const std::string& file, const std::string& archive)
{
    ::unlink(archive.c_str());
    QvTimer timer;
    int error = 0;
    zip_t* za = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za)
        return -1;
    zip_source_t* source = zip_source_file(za, file.c_str(), 0, 0);
    const zip_int64_t index = source ? zip_file_add(za, "logbook.mdb", source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0 ||
        zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                 QuillavenBridge::CKxZipper::kCompressionLevel) != 0 ||
        zip_close(za) != 0)
    {
        zip_discard(za);
        return -1;
    }
    return timer.Seconds();
}

// The libxlsxwriter baseline of the export: the flight list of the logbook
// taken in a window of the bench's own, then its cells written directly;
// the median CPU seconds of runs writes.
double DirectXlsxOfLogbook(const std::string& logbook, const std::string& folder, int runs)
{
    CQuillavenDoc doc;
    CString error;
    if (!doc.GetConnection()->Open(CQuillavenDoc::ConnectionStringOf(wxString::FromUTF8(logbook)), error))
        return -1;
    QvApp::SetDocument(&doc);
    doc.GetSettings()->Load(doc.GetConnection());
    doc.GetLogData()->SetYear(-1);
    doc.GetLogData()->Requery();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "baseline", wxDefaultPosition, wxSize(1400, 900));
    frame->Show();
    auto* view = new CViewLog(frame);
    view->InitialUpdate();
    std::vector<double> seconds;
    {
        const CListSnapshot list = SnapshotList(*view);
        for (int run = 0; run < runs; ++run)
            seconds.push_back(QvBenchDirectXlsx(list, folder + "/direct.xlsx"));
    }
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    QvApp::SetDocument(nullptr);
    return QvMedian(seconds);
}

// The exports against the library writing the same cells in the export's
// mode (constant_memory), CPU beside CPU: the program's process during the
// export (medians), the library's own in the bench.
void ExportBaselineRow(int flights, double baselineCpu, const std::vector<Timing>& xlsx,
                       const std::vector<Timing>& ods)
{
    const auto cpu = [](const std::vector<Timing>& runs) {
        std::vector<double> seconds;
        for (const Timing& t : runs)
            if (t.wall >= 0)
                seconds.push_back(t.cpu);
        return QvMedian(seconds);
    };
    const double x = cpu(xlsx), o = cpu(ods);
    std::printf("  %7d flights: libxlsxwriter directly (constant_memory) CPU %7.0f ms, export .xlsx / it %5.2f CPU "
                "(target <= 1.5), .ods / .xlsx %5.2f CPU (target <= 1.5)\n",
                flights, baselineCpu * 1000.0, baselineCpu > 0 ? x / baselineCpu : 0.0, x > 0 ? o / x : 0.0);
    // The opener of the written file is the desktop's work, not in the
    // figures above: its CPU apart.
    std::vector<double> opener;
    for (const Timing& t : xlsx)
        if (t.wall >= 0 && t.startedCpu >= 0)
            opener.push_back(t.startedCpu);
    if (!opener.empty())
        std::printf("  %7d flights: .xlsx: the program's own CPU %5.0f ms; the desktop's opener of the file started "
                    "after it %5.0f ms CPU (not counted)\n",
                    flights, x * 1000.0, QvMedian(opener) * 1000.0);
    // The same CPU split where the window shows it: the save dialog's own
    // close (its Return until it is gone), the export step (the dialog gone
    // until the file is renamed into place: the rows taken, the file
    // written), and what follows the file (the progress window's close,
    // the hand-over to the desktop, the memory given back) until idle.
    std::vector<double> dialog, step, after;
    for (const Timing& t : xlsx)
        if (t.wall >= 0 && t.cpuDialogGone >= 0 && t.cpuWritten >= t.cpuDialogGone)
        {
            dialog.push_back(t.cpuDialogGone);
            step.push_back(t.cpuWritten - t.cpuDialogGone);
            after.push_back(t.cpu - t.cpuWritten);
        }
    if (!step.empty() && baselineCpu > 0)
        std::printf("  %7d flights: .xlsx split: save dialog closing %5.0f ms CPU, dialog gone to file renamed %5.0f ms "
                    "CPU (/ libxlsxwriter %5.2f), after the file until idle %5.0f ms CPU\n",
                    flights, QvMedian(dialog) * 1000.0, QvMedian(step) * 1000.0, QvMedian(step) / baselineCpu,
                    QvMedian(after) * 1000.0);
}

// A returning user's home with no update check, fresh for every run, with
// the automatic backup on and a program for spreadsheets.
void PrepareHome(const std::string& home)
{
    for (const std::string& folder : {home, home + "/config", home + "/config/Quillaven", home + "/run", home + "/data",
                                      home + "/data/applications", home + "/backup", home + "/export"})
        ::mkdir(folder.c_str(), 0700);
    std::ofstream(home + "/config/Quillaven/Quillaven.conf")
        << "[Software/Belquix/Quillaven/Internet Update]\nIsAutoStart=0\n"
        << "[Software/Belquix/Quillaven/Settings]\nIsFirst=0\n"
        << "[Software/Belquix/Quillaven/Views/Log]\nYear=-1\n" // the whole flight log
        << "[Software/Belquix/Quillaven/Backup]\nIsAutomatic=1\nDirectory=" << home << "/backup\nFilenameType=0\n";
    std::ofstream(home + "/data/applications/qvbench-sheets.desktop")
        << "[Desktop Entry]\nType=Application\nName=Sheets\nExec=true %f\n"
        << "MimeType=application/vnd.openxmlformats-officedocument.spreadsheetml.sheet;"
        << "application/vnd.oasis.opendocument.spreadsheet;\n";
    std::ofstream(home + "/config/mimeapps.list")
        << "[Default Applications]\n"
        << "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet=qvbench-sheets.desktop\n"
        << "application/vnd.oasis.opendocument.spreadsheet=qvbench-sheets.desktop\n";
}

// The window manager's word on the root window: the id of its check
// window, empty when none announced itself.
std::string ManagerCheck()
{
    const std::string answer = Capture("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null");
    const size_t at = answer.find("window id # ");
    return at == std::string::npos ? std::string() : Trimmed(answer.substr(at + 12));
}

// Ends a window manager the bench started, with whatever it started.
void EndManager(pid_t manager)
{
    if (manager <= 0)
        return;
    ::kill(-manager, SIGTERM);
    ::waitpid(manager, nullptr, 0);
    WaitFor([&] { return ::kill(-manager, 0) != 0; }, 10);
    ::kill(-manager, SIGKILL);
}

// Starts the window manager of that name (xfwm4 in a D-Bus session of its
// own, as it wants one) in a process group of its own and waits until it
// has announced itself; its process, or -1.
pid_t StartManager(const std::string& name)
{
    const std::string tool = name == "xfwm4" ? "dbus-run-session" : name;
    if (std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) != 0)
        return -1;
    // The word of a manager that ended may stay on the root window, and a
    // new one may get the same window id: it is removed first.
    Tool("xprop -root -remove _NET_SUPPORTING_WM_CHECK");
    const std::string command =
        name == "xfwm4"     ? "exec dbus-run-session -- xfwm4 --compositor=off --sm-client-disable >/dev/null 2>&1"
        : name == "openbox" ? "exec openbox --sm-disable >/dev/null 2>&1"
                            : "exec " + name + " >/dev/null 2>&1";
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::setpgid(0, 0);
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (pid < 0)
        return -1;
    ::setpgid(pid, pid);
    if (!WaitFor([] { return !ManagerCheck().empty(); }, 30))
    {
        EndManager(pid);
        return -1;
    }
    return pid;
}

// The processes a traced run created (fork, vfork, or clone without
// CLONE_THREAD: threads are no processes) up to the moment given (seconds
// since the epoch), from strace's lines "PID SECONDS.MICROS call(...".
int ProcessesUntil(const std::string& trace, double until)
{
    std::istringstream lines(trace);
    int created = 0;
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream fields(line);
        long pid = 0;
        double at = 0;
        std::string call;
        if (!(fields >> pid >> at) || at > until)
            continue;
        std::getline(fields >> std::ws, call);
        const bool cloning = call.rfind("clone(", 0) == 0 || call.rfind("clone3(", 0) == 0;
        const bool forking = call.rfind("fork(", 0) == 0 || call.rfind("vfork(", 0) == 0;
        if (forking || (cloning && call.find("CLONE_THREAD") == std::string::npos))
            ++created;
    }
    return created;
}

// Ends a started program as the desktop does (SIGTERM), killed when it
// lingers; waits for the process (the program, or its tracer).
void EndStarted(pid_t program, pid_t waited)
{
    ::kill(program, SIGTERM);
    int status = 0;
    const auto asked = Clock::now();
    while (Since(asked) < 60 && ::waitpid(waited, &status, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (::waitpid(waited, &status, WNOHANG) == 0)
    {
        ::kill(program, SIGKILL);
        ::kill(waited, SIGKILL);
        ::waitpid(waited, &status, 0);
    }
}

// Starts on the logbook under the window manager running now, each in a
// fresh home, until the first screen is settled, then closed: the moments
// of the main window's map, of the splash gone and of the settled screen
// (from the fork that starts the program), and the CPU meanwhile. Then one
// start under strace, untimed, for the processes the start created.
void StartsUnderManager(const std::string& manager, const std::string& program, const std::string& workFolder,
                        const std::string& logbook, const std::string& title, int flights, int runs)
{
    std::vector<double> mapped, gone, settled, cpu;
    for (int run = 0; run < runs; ++run)
    {
        const std::string home =
            workFolder + "/start-" + manager + "-" + std::to_string(flights) + "-" + std::to_string(run);
        PrepareHome(home);
        const std::string env = "HOME='" + home + "' XDG_CONFIG_HOME='" + home + "/config' XDG_DATA_HOME='" + home +
                                "/data' XDG_RUNTIME_DIR='" + home + "/run' ";
        const auto start = Clock::now();
        const pid_t pid = ::fork();
        if (pid == 0)
        {
            ::execl("/bin/sh", "sh", "-c",
                    ("exec env " + env + "'" + program + "' '" + logbook + "' >/dev/null 2>&1").c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (pid < 0)
            continue;
        Figures f;
        const std::string window = MeasureStart(pid, title, start, f);
        if (!window.empty() && f.start.wall >= 0)
        {
            if (f.mappedAt >= 0)
                mapped.push_back(f.mappedAt);
            if (f.splashGoneAt >= 0)
                gone.push_back(f.splashGoneAt);
            settled.push_back(f.start.wall);
            cpu.push_back(f.start.cpu);
        }
        EndStarted(pid, pid);
    }
    int processes = -1;
    if (std::system("command -v strace >/dev/null 2>&1") == 0)
    {
        const std::string home = workFolder + "/start-" + manager + "-" + std::to_string(flights) + "-traced";
        PrepareHome(home);
        const std::string env = "HOME='" + home + "' XDG_CONFIG_HOME='" + home + "/config' XDG_DATA_HOME='" + home +
                                "/data' XDG_RUNTIME_DIR='" + home + "/run' ";
        const std::string trace = home + "/trace";
        const pid_t tracer = ::fork();
        if (tracer == 0)
        {
            ::execl("/bin/sh", "sh", "-c",
                    ("exec env " + env + "strace -f -qq -ttt -e trace=process -o '" + trace + "' '" + program + "' '" +
                     logbook + "' >/dev/null 2>&1")
                        .c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        pid_t traced = -1;
        WaitFor(
            [&] {
                const std::string child =
                    ProcText("/proc/" + std::to_string(tracer) + "/task/" + std::to_string(tracer) + "/children");
                if (child.empty() || child[0] < '0' || child[0] > '9')
                    return false;
                traced = std::stoi(child);
                return true;
            },
            30);
        if (traced > 0)
        {
            Figures f;
            const std::string window = MeasureStart(traced, title, Clock::now(), f);
            const double settledAt =
                std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
            EndStarted(traced, tracer);
            if (!window.empty())
                processes = ProcessesUntil(ProcText(trace), settledAt);
        }
        else
            EndStarted(tracer, tracer);
    }
    const auto ms = [](const std::vector<double>& seconds) {
        return seconds.empty() ? std::string("      -") : std::to_string(static_cast<int>(QvMedian(seconds) * 1000.0));
    };
    std::printf("  %-8s %7d flights: main window mapped %6s ms, splash gone %6s ms, settled %6s ms (CPU %6s ms); "
                "processes the start created: %s\n",
                manager.c_str(), flights, ms(mapped).c_str(), ms(gone).c_str(), ms(settled).c_str(), ms(cpu).c_str(),
                processes < 0 ? "-" : std::to_string(processes).c_str());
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
    // A window manager for the dialogs' focus when the display has none:
    // openbox, which the starts under other managers replace for a while.
    const bool ownManager = ManagerCheck().empty();
    pid_t windowManager = ownManager ? StartManager("openbox") : -1;
    QvMapWatch mapWatch;
    g_mapWatch = &mapWatch;
    KeyPresser keys;
    g_keys = &keys;
    struct Forget
    {
        ~Forget()
        {
            g_mapWatch = nullptr;
            g_keys = nullptr;
        }
    } forget;
    const int sizes[] = {0, 20000, 100000};
    // QV_BENCH_WINDOW_UP_TO leaves out the larger logbooks (a quicker figure).
    const int upTo = std::getenv("QV_BENCH_WINDOW_UP_TO") ? std::atoi(std::getenv("QV_BENCH_WINDOW_UP_TO")) : sizes[2];
    const size_t kSizes =
        static_cast<size_t>(std::count_if(std::begin(sizes), std::end(sizes), [&](int size) { return size <= upTo; }));
    const int runs = std::getenv("QV_BENCH_WINDOW_RUNS") ? std::atoi(std::getenv("QV_BENCH_WINDOW_RUNS")) : 3;
    std::vector<std::vector<double>> idle(kSizes), rss(kSizes), anon(kSizes), exportedRss(kSizes), exportedAnon(kSizes),
        printedRss(kSizes), printedAnon(kSizes);
    std::vector<std::vector<Timing>> previewFirst(kSizes), previewAll(kSizes), pdf(kSizes), editorAfterPrint(kSizes);
    std::vector<std::vector<Timing>> start(kSizes), afterSplash(kSizes);
    std::vector<std::vector<double>> startWindowCpu(kSizes), mappedAt(kSizes), splashGoneAt(kSizes);
    std::vector<std::vector<Timing>> firstSort(kSizes);
    std::vector<std::vector<Timing>> menus(kSizes);
    std::vector<std::vector<std::vector<Timing>>> steps(kStepCount, std::vector<std::vector<Timing>>(kSizes));
    std::vector<std::vector<std::vector<Timing>>> actions(kActionCount, std::vector<std::vector<Timing>>(kSizes));
    std::vector<double> directXlsx(kSizes, -1), plainZip(kSizes, -1);
    std::vector<double> loads;
    for (size_t s = 0; s < kSizes; ++s)
    {
        const std::string name = "Bench" + std::to_string(sizes[s]);
        const std::string logbook = workFolder + "/" + name + ".mdb";
        QvTimer made;
        const char* kept = std::getenv("QV_BENCH_WINDOW_LOGBOOKS");
        const std::string keptLogbook = kept ? std::string(kept) + "/" + name + ".mdb" : std::string();
        if (kept && Exists(keptLogbook))
            std::filesystem::copy_file(keptLogbook, logbook, std::filesystem::copy_options::overwrite_existing);
        else
        {
            if (!MakeLogbook(logbook, sizes[s]))
            {
                std::printf("  cannot make the logbook of %d flights\n", sizes[s]);
                return;
            }
            if (kept)
                std::filesystem::copy_file(logbook, keptLogbook, std::filesystem::copy_options::overwrite_existing);
        }
        std::printf("  logbook of %d flights made in %.1f s\n", sizes[s], made.Seconds());
        directXlsx[s] = DirectXlsxOfLogbook(logbook, workFolder, runs);
        {
            std::vector<double> zips;
            for (int run = 0; run < runs; ++run)
                zips.push_back(PlainZip(logbook, workFolder + "/plain.zip"));
            plainZip[s] = QvMedian(zips);
        }
        for (int run = 0; run < runs; ++run)
        {
            // A returning user with no update check, fresh for every run,
            // with the automatic backup on and a program for spreadsheets.
            const std::string home = workFolder + "/home-" + std::to_string(sizes[s]) + "-" + std::to_string(run);
            PrepareHome(home);
            loads.push_back(LoadAverage());
            Figures f;
            if (!RunProgram(program, home, logbook, "Vantelbo - " + name, home + "/export", sizes[s] > 0, f))
            {
                std::printf("  the program did not settle on %d flights\n", sizes[s]);
                continue;
            }
            start[s].push_back(f.start);
            afterSplash[s].push_back(f.afterSplash);
            if (f.mappedAt >= 0)
                mappedAt[s].push_back(f.mappedAt);
            if (f.splashGoneAt >= 0)
                splashGoneAt[s].push_back(f.splashGoneAt);
            firstSort[s].push_back(f.firstSort);
            if (f.startWindowCpu >= 0)
                startWindowCpu[s].push_back(f.startWindowCpu);
            idle[s].push_back(f.idle);
            rss[s].push_back(static_cast<double>(f.rssKb));
            anon[s].push_back(static_cast<double>(f.anonKb));
            exportedRss[s].push_back(static_cast<double>(f.exportedRssKb));
            exportedAnon[s].push_back(static_cast<double>(f.exportedAnonKb));
            previewFirst[s].push_back(f.previewFirst);
            previewAll[s].push_back(f.previewAll);
            pdf[s].push_back(f.pdf);
            editorAfterPrint[s].push_back(f.editorAfterPrint);
            menus[s].insert(menus[s].end(), f.menus.begin(), f.menus.end());
            if (f.printedRssKb >= 0)
            {
                printedRss[s].push_back(static_cast<double>(f.printedRssKb));
                printedAnon[s].push_back(static_cast<double>(f.printedAnonKb));
            }
            if (sizes[s] > 0 && (Wanted("preview") || Wanted("PDF")) && (f.previewFirst.wall < 0 || f.pdf.wall < 0))
                std::printf("  run %d on %d flights: the preview or the PDF did not come through\n", run + 1, sizes[s]);
            for (size_t i = 0; i < kStepCount; ++i)
                steps[i][s].push_back(f.steps[i]);
            for (size_t i = 0; i < kActionCount; ++i)
                actions[i][s].push_back(f.actions[i]);
        }
    }
    std::printf("  medians of %d runs; load average (1 min) %.2f-%.2f\n", runs,
                loads.empty() ? 0.0 : *std::min_element(loads.begin(), loads.end()),
                loads.empty() ? 0.0 : *std::max_element(loads.begin(), loads.end()));
    std::printf("  %-38s %25s %25s %25s\n", "from the action until idle", "0 flights", "20,000", "100,000");
    TimingRow("start to settled first screen", start, kSizes);
    Row("  main window mapped (from the start)", mappedAt, kSizes, 1000.0, "ms");
    Row("  splash gone (from the start)", splashGoneAt, kSizes, 1000.0, "ms");
    TimingRow("first sort by tail number after start", firstSort, kSizes);
    TimingRow("  of it after the splash went", afterSplash, kSizes);
    Row("  CPU of the window's thread in it", startWindowCpu, kSizes, 1000.0, "ms");
    for (size_t i = 0; i < kStepCount; ++i)
    {
        TimingRow(kSteps[i].name, steps[i], kSizes);
        // The aircraft log read and the editor made: what the heap gives
        // back after a big job shows here first.
        if (std::strstr(kSteps[i].name, "aircraft log") || std::strstr(kSteps[i].name, "editor open"))
            FaultRow(steps[i], kSizes);
    }
    TimingRow("preview of the flight log: 1st page", previewFirst, kSizes);
    TimingRow("preview: all pages built (idle)", previewAll, kSizes);
    TimingRow("PDF of the flight log", pdf, kSizes);
    TimingRow("flight-log context menu (Menu key)", menus, kSizes);
    TimingRow(kEditorAfterPrint, editorAfterPrint, kSizes);
    FaultRow(editorAfterPrint, kSizes);
    for (size_t i = 0; i < kActionCount; ++i)
        TimingRow(kActionNames[i], actions[i], kSizes);
    Row("CPU with nothing happening", idle, kSizes, 1.0, "%");
    Row("resident memory after start", rss, kSizes, 1.0 / 1024.0, "MiB");
    Row("  of it the program's own (anon)", anon, kSizes, 1.0 / 1024.0, "MiB");
    Row("resident after preview and PDF closed", printedRss, kSizes, 1.0 / 1024.0, "MiB");
    Row("  of it the program's own (anon)", printedAnon, kSizes, 1.0 / 1024.0, "MiB");
    Row("resident memory after both exports", exportedRss, kSizes, 1.0 / 1024.0, "MiB");
    Row("  of it the program's own (anon)", exportedAnon, kSizes, 1.0 / 1024.0, "MiB");
    std::printf("  baselines measured in this run:\n");
    for (size_t s = 0; s < kSizes; ++s)
    {
        const auto wall = [&](Action action) {
            std::vector<double> seconds;
            for (const Timing& t : actions[action][s])
                if (t.wall >= 0)
                    seconds.push_back(t.wall);
            return QvMedian(seconds);
        };
        const double c = wall(CloseWithBackup);
        ExportBaselineRow(sizes[s], directXlsx[s], actions[ExportXlsx][s], actions[ExportOds][s]);
        std::printf("  %7d flights: plain zip of the logbook %7.0f ms, close with backup / it %5.2f (target <= 1.5)\n",
                    sizes[s], plainZip[s] * 1000.0, plainZip[s] > 0 ? c / plainZip[s] : 0.0);
    }
    long bareRss = -1, bareAnon = -1;
    const std::string bare =
        std::string(self, static_cast<size_t>(std::max<ssize_t>(n, 0))).substr(0, std::string(self).rfind('/') + 1) +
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
    std::printf("  targets: start quiet within 500 ms of the splash going at every size; sort, year, filter < 200 ms at\n"
                "  100,000; editor < 150 ms; preview's first page < 1 s at every size; PDF < 3 s at 20,000 and\n"
                "  linear; memory after preview, PDF and the exports < 50 MiB above the figure after start\n");
    // The start alone under each window manager (QV_BENCH_WINDOW_MANAGERS,
    // "openbox xfwm4" unless set), on the empty logbook and the largest.
    if (Wanted("start under"))
    {
        std::printf("  the start under window managers, medians of %d runs (from the fork that starts the program):\n",
                    runs);
        const char* named = std::getenv("QV_BENCH_WINDOW_MANAGERS");
        std::istringstream managers(named ? named : "openbox xfwm4");
        for (std::string manager; managers >> manager;)
        {
            if (!ownManager)
            {
                std::printf("  the display has a window manager of its own: the starts under %s are left out\n",
                            manager.c_str());
                continue;
            }
            EndManager(windowManager);
            windowManager = StartManager(manager);
            if (windowManager <= 0)
            {
                std::printf("  %s did not come up: its starts are left out\n", manager.c_str());
                continue;
            }
            for (const size_t s : {size_t{0}, kSizes - 1})
            {
                const std::string name = "Bench" + std::to_string(sizes[s]);
                StartsUnderManager(manager, program, workFolder, workFolder + "/" + name + ".mdb", "Vantelbo - " + name,
                                   sizes[s], runs);
                if (kSizes == 1)
                    break;
            }
        }
    }
    EndManager(windowManager);
}
