// Change notices of the document's collections: which table and row changed
// and how. Views subscribe and refresh themselves, so that an editor or the
// main window never needs to know which views exist.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

enum class DbChangeKind
{
    Added,
    Changed,
    Deleted,
    Reread, // the collection read its list anew; id is -1
};

struct DbChange
{
    std::string table;
    long id = -1;
    DbChangeKind kind = DbChangeKind::Reread;

    bool operator==(const DbChange& other) const = default;
};

class CDbChangePublisher
{
public:
    using Subscriber = std::function<void(const DbChange&)>;

    CDbChangePublisher() = default;
    CDbChangePublisher(const CDbChangePublisher&) = delete;
    CDbChangePublisher& operator=(const CDbChangePublisher&) = delete;

    // Main thread only. The token ends the subscription; a subscriber that
    // unsubscribes while a notice is told hears no further one.
    int Subscribe(Subscriber subscriber);
    void Unsubscribe(int token);

    // Tells every subscriber on the main thread. While held, or when called
    // from a worker, the notice is kept instead, and each table that changed
    // meanwhile is told once as re-read when the main thread publishes again
    // or the last hold ends.
    void Publish(const std::string& table, long id, DbChangeKind kind);

    // Holds the notices while a worker writes (main thread only).
    void Hold();
    void Release();
    bool IsHeld() const;

private:
    // Tells the kept tables as re-read (main thread, not held).
    void TellKept();
    void Tell(const DbChange& change);

    struct Entry
    {
        int token;
        Subscriber subscriber;
    };
    std::vector<Entry> m_subscribers;
    int m_nextToken = 1;

    mutable std::mutex m_keptLock; // guards the two below, which workers reach
    int m_holds = 0;
    std::vector<std::string> m_keptTables;
};
