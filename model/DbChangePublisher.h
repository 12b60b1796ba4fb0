// Change notices of the document's tables: which table and row changed and
// how. Every list, tab strip, column set, year list and navigation entry
// subscribes and follows the notices, so that no editor, wizard or command
// needs to know which windows show what it changed.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

enum class DbTable
{
    Log,
    AircraftLog,
    Cost,
    Aircraft,
    Type,
    Airfield,
    Person,
    Event,
    Note,
    Settings, // the settings row: module switches, display choices
};

// The table of a collection's database table name; false for a name that
// is none of them.
bool DbTableOf(const std::string& name, DbTable& table);

enum class DbChangeKind
{
    Added,
    Changed,
    Deleted,
    Reread, // the collection read its list anew; id is -1
    Rewritten, // rows were written in bulk (an import, a worker); id is -1
};

struct DbChange
{
    DbTable table = DbTable::Log;
    long id = -1;
    DbChangeKind kind = DbChangeKind::Reread;

    // Whether the table's rows changed (not only the collection's list).
    bool IsWrite() const { return kind != DbChangeKind::Reread; }
    bool operator==(const DbChange& other) const = default;
};

// A set of tables a subscriber listens to.
class DbTables
{
public:
    DbTables() = default;
    DbTables(std::initializer_list<DbTable> tables)
    {
        for (DbTable t : tables)
            m_bits |= Bit(t);
    }
    static DbTables All()
    {
        DbTables all;
        all.m_bits = ~std::uint32_t(0);
        return all;
    }
    bool Has(DbTable table) const { return (m_bits & Bit(table)) != 0; }

private:
    static std::uint32_t Bit(DbTable t) { return std::uint32_t(1) << static_cast<int>(t); }
    std::uint32_t m_bits = 0;
};

class CDbChangePublisher;

// A subscription: it ends when the handle is destroyed or reset, also when
// the publisher is gone first. Move-only; main thread only.
class CDbSubscription
{
public:
    CDbSubscription() = default;
    ~CDbSubscription() { Reset(); }
    CDbSubscription(CDbSubscription&& other) noexcept;
    CDbSubscription& operator=(CDbSubscription&& other) noexcept;
    CDbSubscription(const CDbSubscription&) = delete;
    CDbSubscription& operator=(const CDbSubscription&) = delete;

    void Reset();
    // Whether the subscriber is still told (false once reset, moved from, or
    // the publisher is gone).
    bool IsActive() const;

private:
    friend class CDbChangePublisher;
    struct Shared;
    CDbSubscription(std::weak_ptr<Shared> shared, int token) : m_shared(std::move(shared)), m_token(token) {}

    std::weak_ptr<Shared> m_shared;
    int m_token = 0;
};

class CDbChangePublisher
{
public:
    using Subscriber = std::function<void(const DbChange&)>;

    CDbChangePublisher();
    ~CDbChangePublisher();
    CDbChangePublisher(const CDbChangePublisher&) = delete;
    CDbChangePublisher& operator=(const CDbChangePublisher&) = delete;

    // Main thread only. The subscriber hears the notices of the given tables
    // until the handle ends; one that ends while a notice is told hears no
    // further one.
    [[nodiscard]] CDbSubscription Subscribe(DbTables tables, Subscriber subscriber);

    // Tells the subscribers of the table on the main thread. While held or
    // in a batch, or when called from a worker, the notice is kept instead:
    // each table that changed meanwhile is told once (as rewritten when a row
    // was written, else as re-read) when the last hold or batch ends, or,
    // from a worker, soon after on the main thread.
    void Publish(DbTable table, long id, DbChangeKind kind);

    // Holds the notices while a worker writes (main thread only); the
    // document counts as busy meanwhile.
    void Hold();
    void Release();
    bool IsHeld() const;

private:
    friend class CDbChangeBatch;
    // A run of stores on the main thread: notices kept, lists still read.
    void BeginBatch();
    void EndBatch();
    void TellKeptWhenFree();

    std::shared_ptr<CDbSubscription::Shared> m_shared;
};

// Around a run of stores on the main thread (the flights of a device
// transfer): the lists keep showing what they hold, and each table the run
// changed is told once at its end, not once per row.
class CDbChangeBatch
{
public:
    explicit CDbChangeBatch(CDbChangePublisher& publisher) : m_publisher(publisher) { m_publisher.BeginBatch(); }
    ~CDbChangeBatch() { m_publisher.EndBatch(); }
    CDbChangeBatch(const CDbChangeBatch&) = delete;
    CDbChangeBatch& operator=(const CDbChangeBatch&) = delete;

private:
    CDbChangePublisher& m_publisher;
};
