// A plain timer and a registry of benchmark workloads. A workload is
// registered with QV_BENCH(name) { ... } in any bench/*.cpp and prints its
// own figures.
#pragma once

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

struct QvBench
{
    const char* name;
    void (*run)(const std::string& workFolder);
};

std::vector<QvBench>& QvBenchRegistry();

struct QvBenchRegistrar
{
    QvBenchRegistrar(const char* name, void (*run)(const std::string&)) { QvBenchRegistry().push_back({name, run}); }
};

#define QV_BENCH(name)                                                                                                 \
    static void name##_bench(const std::string& workFolder);                                                           \
    static QvBenchRegistrar name##_registrar(#name, name##_bench);                                                     \
    static void name##_bench(const std::string& workFolder)

class QvTimer
{
public:
    QvTimer() : m_start(std::chrono::steady_clock::now()) {}
    double Seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count(); }

private:
    std::chrono::steady_clock::time_point m_start;
};

// The median of several runs (a single best run flatters, a single run is
// noise on a busy machine).
inline double QvMedian(std::vector<double> runs)
{
    if (runs.empty())
        return 0.0;
    std::sort(runs.begin(), runs.end());
    const size_t n = runs.size();
    return n % 2 ? runs[n / 2] : (runs[n / 2 - 1] + runs[n / 2]) / 2;
}

// Workloads written as plain functions, registered in their own files.
void RunAirfieldsBench();
void RunXmlBench();
void RunPersonsBench();
// The generated logbook of 20,000 flights: lists, numbers, distances, export.
void RunLogBench(const std::string& workFolder);
// Fills an open, empty logbook with the generated eight years (20,000
// flights, or count, 1,000 airfields, 50 aircraft, 300 persons); without
// flights only what they refer to.
class CQuillavenDoc;
void QvBenchGenerateLogbook(CQuillavenDoc& doc, bool flights = true, int count = 20000);
// Adds rows of the aircraft's own (no flight-log entry) to its aircraft log
// until it holds rows, spread over the generated years.
void QvBenchGrowAircraftLog(CQuillavenDoc& doc, long aircraftId, int rows);
// Creates an empty logbook at path (UTF-8) with its settings row and opens it
// as the document the model reaches; null on failure.
std::unique_ptr<CQuillavenDoc> QvBenchNewLogbook(const std::string& path);
// Creates Logbook.mdb in the folder, opens it as the document the model
// reaches and fills it with the generated logbook; false (said) on failure.
bool QvBenchOpenLogbook(const std::string& workFolder, CQuillavenDoc& doc, int flights = 20000);
// Runs a Jet statement (UTF-8) raw on the connection's SQLite handle,
// translated beforehand, stepping through its rows; the seconds it took.
class CKxDbConnection;
double QvBenchRunRaw(CKxDbConnection* connection, const std::string& jet);
// The libxlsxwriter baseline of the spreadsheet export: the snapshot's
// cells written directly in the export's mode and looks; the seconds of
// CPU the library alone took (the cells made ready for it beforehand).
struct CListSnapshot;
double QvBenchDirectXlsx(const CListSnapshot& list, const std::string& path);
// The window's repaint done and the event loop run until nothing is pending:
// what the pilot waits for after a click.
class wxWindow;
void QvBenchUntilIdle(wxWindow* window);

// How far the peak resident memory rose while work ran, in bytes. The work
// runs in a child process of its own, so that each case starts from the same
// floor and a case before it leaves no high-water mark behind; -1 when the
// child could not run or failed (work answers false).
long long QvPeakGrowth(bool (*work)(void* context), void* context);
