/*
 * Turns row changes into notices for subscribers, told at once on the main thread or collected per
 * table while they cannot be told yet. Publish either calls Tell directly or lets Keep merge the
 * notice; the last Release or EndBatch, or a call posted to the main thread, then passes the
 * merged ones on through TellKept. Publisher, handles and posted calls meet in one Shared block,
 * whose subscriber list belongs to the main thread while a mutex guards its counters and kept
 * notices.
 */
#include "model/DbChangePublisher.h"

#include "platform/Seams.h"

#include <wx/debug.h>
#include <wx/thread.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

// The match is exact, case included, and a miss leaves table as it was, so the caller must look at
// the result first. Comment maps to DbTable::Note, the one entry whose two names differ.
bool DbTableOf(const std::string& name, DbTable& table)
{
    static const std::pair<const char*, DbTable> kNames[] = {
        {"Log", DbTable::Log},       {"AircraftLog", DbTable::AircraftLog},
        {"Cost", DbTable::Cost},     {"Aircraft", DbTable::Aircraft},
        {"Type", DbTable::Type},     {"Airfield", DbTable::Airfield},
        {"Person", DbTable::Person}, {"Event", DbTable::Event},
        {"Comment", DbTable::Note},  {"Settings", DbTable::Settings},
    };
    for (const auto& [text, value] : kNames)
        if (name == text)
        {
            table = value;
            return true;
        }
    return false;
}

// What the publisher and its subscription handles share: a handle outliving
// its publisher finds it gone, and a notice posted by a worker finds the
// publisher gone when the document was closed meanwhile.
struct CDbSubscription::Shared
{
    struct Entry
    {
        int token;
        DbTables tables;
        CDbChangePublisher::Subscriber subscriber;
    };
    struct Kept
    {
        DbTable table;
        bool written;
    };

    // Main thread only.
    std::vector<Entry> subscribers;
    // Starts at 1, as handles without a subscription carry token 0.
    int nextToken = 1;

    std::mutex lock; // guards the members below, which workers reach
    int holds = 0;
    int batches = 0;
    std::vector<Kept> kept;
    bool posted = false; // a worker's notices wait for the main thread

    // Holds one entry per table and lets a write win over a re-read: Reread and then Added for
    // Cost leave one Cost entry with written true, later told as Rewritten with id -1. The caller
    // must hold the lock.
    void Keep(DbTable table, DbChangeKind kind)
    {
        const bool written = kind != DbChangeKind::Reread;
        auto it = std::find_if(kept.begin(), kept.end(), [table](const Kept& k) { return k.table == table; });
        if (it == kept.end())
            kept.push_back({table, written});
        else
            it->written = it->written || written;
    }

    // Tells the kept tables (main thread, not held).
    void TellKept()
    {
        std::vector<Kept> tables;
        {
            // The notices are swapped out under the lock but told outside it: a subscriber may
            // publish again, and this mutex must not be locked twice by one thread.
            std::lock_guard<std::mutex> guard(lock);
            tables.swap(kept);
        }
        for (const Kept& k : tables)
            Tell({k.table, -1, k.written ? DbChangeKind::Rewritten : DbChangeKind::Reread});
    }

    void Tell(const DbChange& change)
    {
        // A subscriber may subscribe or end others (or itself) while it is told.
        std::vector<int> tokens;
        tokens.reserve(subscribers.size());
        for (const Entry& e : subscribers)
            if (e.tables.Has(change.table))
                tokens.push_back(e.token);
        for (int token : tokens)
        {
            // Looked up anew by token, as an earlier subscriber may have moved or erased entries.
            // One added during the round is not among the tokens and does not hear this change.
            auto it = std::find_if(subscribers.begin(), subscribers.end(),
                                   [token](const Entry& e) { return e.token == token; });
            if (it == subscribers.end())
                continue;
            CDbChangePublisher::Subscriber subscriber = it->subscriber; // survives its own end
            subscriber(change);
        }
    }
};

// The moved-from handle is left with an empty weak pointer and token 0, so its destructor ends
// nothing.
CDbSubscription::CDbSubscription(CDbSubscription&& other) noexcept
    : m_shared(std::move(other.m_shared)),
      m_token(std::exchange(other.m_token, 0))
{
}

CDbSubscription& CDbSubscription::operator=(CDbSubscription&& other) noexcept
{
    if (this != &other)
    {
        // The old subscription ends first; otherwise its entry would stay with no handle left to
        // end it.
        Reset();
        m_shared = std::move(other.m_shared);
        m_token = std::exchange(other.m_token, 0);
    }
    return *this;
}

void CDbSubscription::Reset()
{
    if (std::shared_ptr<Shared> shared = m_shared.lock())
    {
        wxASSERT_MSG(wxIsMainThread(), "subscriptions end on the main thread");
        const int token = m_token;
        std::erase_if(shared->subscribers, [token](const Shared::Entry& e) { return e.token == token; });
    }
    m_shared.reset();
    m_token = 0;
}

bool CDbSubscription::IsActive() const
{
    std::shared_ptr<Shared> shared = m_shared.lock();
    if (!shared)
        return false;
    const int token = m_token;
    return std::any_of(shared->subscribers.begin(), shared->subscribers.end(),
                       [token](const Shared::Entry& e) { return e.token == token; });
}

CDbChangePublisher::CDbChangePublisher() : m_shared(std::make_shared<CDbSubscription::Shared>()) {}

CDbChangePublisher::~CDbChangePublisher() = default;

CDbSubscription CDbChangePublisher::Subscribe(DbTables tables, Subscriber subscriber)
{
    wxASSERT_MSG(wxIsMainThread(), "windows subscribe on the main thread");
    const int token = m_shared->nextToken++;
    m_shared->subscribers.push_back({token, tables, std::move(subscriber)});
    return CDbSubscription(m_shared, token);
}

void CDbChangePublisher::Publish(DbTable table, long id, DbChangeKind kind)
{
    CDbSubscription::Shared& shared = *m_shared;
    const bool main = wxIsMainThread();
    bool post = false;
    {
        std::lock_guard<std::mutex> guard(shared.lock);
        if (shared.holds > 0 || shared.batches > 0 || !main)
        {
            shared.Keep(table, kind);
            // Held notices are told when the hold ends; a worker's without a
            // hold are posted to the main thread once.
            if (shared.holds > 0 || shared.batches > 0 || shared.posted)
                return;
            // Set under the same lock as the check above, so that of several worker notices in a
            // row only the first posts a call.
            post = shared.posted = true;
        }
    }
    if (post)
    {
        std::weak_ptr<CDbSubscription::Shared> weak = m_shared;
        const bool posted = KxPostToMainThread([weak] {
            std::shared_ptr<CDbSubscription::Shared> alive = weak.lock();
            if (!alive)
                return;
            {
                std::lock_guard<std::mutex> guard(alive->lock);
                // Cleared before telling, so that a worker's notice arriving meanwhile posts a new
                // call. If a hold or batch has begun since, the kept notices wait for its end.
                alive->posted = false;
                if (alive->holds > 0 || alive->batches > 0)
                    return;
            }
            alive->TellKept();
        });
        if (!posted)
        {
            // No event loop to post to: the next notice of the main thread
            // tells them.
            std::lock_guard<std::mutex> guard(shared.lock);
            shared.posted = false;
        }
        return;
    }
    // Whatever is still kept, such as after a failed post, goes out before the new notice, which
    // keeps its own row id and kind.
    shared.TellKept();
    shared.Tell({table, id, kind});
}

void CDbChangePublisher::Hold()
{
    wxASSERT_MSG(wxIsMainThread(), "the document is made busy on the main thread");
    std::lock_guard<std::mutex> guard(m_shared->lock);
    ++m_shared->holds;
}

void CDbChangePublisher::Release()
{
    wxASSERT_MSG(wxIsMainThread(), "the document's busy state ends on the main thread");
    {
        std::lock_guard<std::mutex> guard(m_shared->lock);
        // A Release without a Hold is ignored, else the count would drop below zero.
        if (m_shared->holds == 0)
            return;
        --m_shared->holds;
    }
    TellKeptWhenFree();
}

void CDbChangePublisher::BeginBatch()
{
    wxASSERT_MSG(wxIsMainThread(), "a batch of stores runs on the main thread");
    std::lock_guard<std::mutex> guard(m_shared->lock);
    ++m_shared->batches;
}

void CDbChangePublisher::EndBatch()
{
    {
        std::lock_guard<std::mutex> guard(m_shared->lock);
        if (m_shared->batches == 0)
            return;
        --m_shared->batches;
    }
    TellKeptWhenFree();
}

// Holds and batches may overlap: a batch that ends inside a hold tells nothing, and the Release
// that brings both counts to 0 does.
void CDbChangePublisher::TellKeptWhenFree()
{
    {
        std::lock_guard<std::mutex> guard(m_shared->lock);
        if (m_shared->holds > 0 || m_shared->batches > 0)
            return;
    }
    m_shared->TellKept();
}

// A batch alone does not count as held.
bool CDbChangePublisher::IsHeld() const
{
    std::lock_guard<std::mutex> guard(m_shared->lock);
    return m_shared->holds > 0;
}
