#include "model/LogTotalsReader.h"

#include "core/db/KxDb.h"
#include "model/Log.h"
#include "model/LogTotals.h"
#include "model/WorkerThread.h"
#include "platform/Seams.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {
// The flights summed by one statement: between two statements the worker
// looks whether it is to give up.
std::atomic<size_t> g_flightsPerPart{4096};

struct Job
{
    // Used only while its session is open with the same serial (a closed
    // connection closes its session).
    CKxDbConnection* connection = nullptr;
    std::weak_ptr<KxDbSession> session;
    uint64_t serial = 0;
    CString select;
    CLogTotals::Stand stand;
    // The lists waiting for the read, in the order they asked.
    std::vector<std::function<void()>> done;
    // Set by the worker at its end.
    std::atomic<bool> ended{false};
    // Written by the worker before it posts its end.
    bool read = false;
    CLogTotals::TotalsByYear years;
    // Declared last: stopped first when the job goes, before what it
    // writes to.
    QvWorkerThread worker;
};

// The read under way; touched on the main thread only.
std::shared_ptr<Job> g_current;
// The opening of a file whose read failed: its totals are read on the
// window's thread again, which reports what fails.
uint64_t g_failedSerial = 0;

// Sums the rows of one statement into years.
bool AddRows(KxDbSession& session, const wxString& sql, CLogTotals::TotalsByYear& years)
{
    wxString reason;
    std::unique_ptr<CKxDbRowReader> reader = CKxDbRowReader::Reading(session, sql, reason);
    if (!reader)
        return false;
    const int columns = reader->ColumnCount();
    for (;;)
    {
        const CKxDbRowReader::Step step = reader->Advance(reason);
        if (step == CKxDbRowReader::Step::Failed)
            return false;
        if (step == CKxDbRowReader::Step::Done)
            return true;
        // The year term is never NULL.
        CLogTotals::Totals& totals = years[reader->Integer(0)];
        totals.resize(static_cast<size_t>(std::max(columns - 1, 0)), 0);
        for (int k = 1; k < columns; ++k)
            totals[static_cast<size_t>(k - 1)] += reader->Integer(k);
    }
}

// The worker: the totals of every flight, a part of the flights at a time
// (by id), all in one read transaction.
void Read(Job& job, const wxString& path, const wxString& select)
{
    KxDbSession session;
    if (!session.Open(path, true) || !session.RunNative("BEGIN"))
        return;
    std::vector<int64_t> ids;
    {
        wxString reason;
        std::unique_ptr<CKxDbRowReader> reader = CKxDbRowReader::Reading(session, "SELECT Id FROM Log ORDER BY Id", reason);
        if (!reader)
            return;
        CKxDbRowReader::Step step;
        while ((step = reader->Advance(reason)) == CKxDbRowReader::Step::Row)
            ids.push_back(reader->Integer(0));
        if (step != CKxDbRowReader::Step::Done)
            return;
    }
    CLogTotals::TotalsByYear years;
    const size_t part = std::max<size_t>(g_flightsPerPart, 1);
    for (size_t first = 0; first < ids.size(); first += part)
    {
        if (job.worker.GivenUp())
            return;
        const size_t last = std::min(first + part, ids.size()) - 1;
        const wxString sql = select + wxString::Format(" WHERE Log.Id>=%lld AND Log.Id<=%lld GROUP BY 1",
                                                           static_cast<long long>(ids[first]),
                                                           static_cast<long long>(ids[last]));
        if (!AddRows(session, sql, years))
            return;
    }
    session.RunNative("COMMIT");
    job.years = std::move(years);
    job.read = true;
}

// The end of a read, on the main thread.
void Finish(const std::shared_ptr<Job>& job)
{
    if (g_current != job)
        return; // given up or replaced
    g_current.reset();
    job->worker.Stop();
    const KxDbConnectionRef session = job->session.lock();
    if (!session || session->Serial() != job->serial)
        return; // the file was closed meanwhile
    if (!job->read)
        g_failedSerial = job->serial;
    else
        CLogTotals::Kept().Keep(job->connection, job->stand, job->select, CString(), std::move(job->years));
    for (const std::function<void()>& done : std::vector<std::function<void()>>(std::move(job->done)))
        if (done)
            done();
}
} // namespace

bool QvLogTotalsReader::CanReadBeside(CKxDbConnection* connection)
{
    const KxDbConnectionRef session = connection ? connection->GetConnection() : nullptr;
    return session && session->IsWal() && session->Serial() != g_failedSerial && !KxDbInTransaction(connection);
}

void QvLogTotalsReader::Start(CKxDbConnection* connection, const CString& select, std::function<void()> done)
{
    const KxDbConnectionRef session = connection ? connection->GetConnection() : nullptr;
    if (!session)
        return;
    const CLogTotals::Stand stand = CLogTotals::StandOf(connection);
    if (g_current && g_current->connection == connection && g_current->serial == session->Serial() &&
        g_current->select == select && g_current->stand.stamp == stand.stamp && g_current->stand.seq == stand.seq)
    {
        g_current->done.push_back(std::move(done));
        return;
    }
    Stop();
    auto job = std::make_shared<Job>();
    job->connection = connection;
    job->session = session;
    job->serial = session->Serial();
    job->select = select;
    job->stand = stand;
    job->done.push_back(std::move(done));
    g_current = job;
    // The worker's own copies: the strings are never shared between threads.
    const wxString path = wxString(session->Path().wc_str());
    const wxString text = wxString(select.wc_str());
    // The worker holds the job only as long as it runs; its end is told on
    // the main thread, which holds the job from then on.
    Job* const worker = job.get();
    job->worker.Start([worker, path, text, weak = std::weak_ptr<Job>(job)] {
        Read(*worker, path, text);
        KxPostToMainThread([weak] {
            if (const std::shared_ptr<Job> ended = weak.lock())
                Finish(ended);
        });
        // Once its end is on its way to the main thread.
        worker->ended = true;
    });
}

void QvLogTotalsReader::Stop()
{
    CLogData::StopPreparingSortByName();
    const std::shared_ptr<Job> job = std::move(g_current);
    g_current.reset();
    if (!job)
        return;
    job->worker.Stop();
}

bool QvLogTotalsReader::IsReading() { return g_current != nullptr; }

bool QvLogTotalsReader::HasRead() { return g_current && g_current->ended; }

size_t QvLogTotalsReader::SetFlightsPerPart(size_t flights) { return g_flightsPerPart.exchange(flights); }
