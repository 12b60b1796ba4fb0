// Which keys the writes of a connection touched, for results kept over
// many reads that are brought up to date by the parts a write changed.
// Temporary triggers (they live with the connection, never in the file)
// note a key for every row stored, changed or deleted in the watched
// tables, with a number that grows with every noted write. A write that is
// rolled back takes its note with it.
#pragma once

#include "core/db/KxDb.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// One watched table. key is one SQL value, the key a written row touches,
// with "{row}" standing for the row (OLD or NEW); from is the rest of the
// FROM clause the key is selected with (after the number's own table,
// e.g. ",Log WHERE Log.Id={row}.LogId"), empty for the row alone. A row
// stored notes the new row's key, a row deleted the old one's, a row changed
// both; a change of only the quiet columns notes nothing.
struct KxDbWatch
{
    std::string table;
    std::string key;
    std::string from;
    bool onInsert = true;
};

// Where a connection stands: the opening of its file, the commits of other
// connections, the schema of the file, and (without the triggers) its own
// changes. Two equal states with equal numbers of noted writes mean
// nothing was written in between.
struct KxDbTrackState
{
    uint64_t serial = 0;
    int64_t dataVersion = 0;
    int64_t schemaVersion = 0;
    int64_t changes = 0;
    // Counts the times the triggers were put in place: writes made while
    // they were missing lie in no note.
    uint64_t generation = 0;
    bool tracked = false;
    bool IsKnown() const { return serial != 0; }
    bool operator==(const KxDbTrackState& o) const
    {
        return serial == o.serial && dataVersion == o.dataVersion && schemaVersion == o.schemaVersion &&
               changes == o.changes && generation == o.generation && tracked == o.tracked;
    }
    bool operator!=(const KxDbTrackState& o) const { return !(*this == o); }
};

class CKxDbChangeTracker
{
public:
    // name: the prefix of the temporary tables and triggers. quietColumns:
    // the columns whose change alone touches nothing (marks of the export).
    CKxDbChangeTracker(std::string name, std::vector<KxDbWatch> watches, std::vector<std::string> quietColumns);
    CKxDbChangeTracker(const CKxDbChangeTracker&) = delete;
    CKxDbChangeTracker& operator=(const CKxDbChangeTracker&) = delete;

    // The connection's state with the triggers in place (tracked false when
    // it cannot have them, a read-only one), and the number of its last
    // noted write in seq (0 without tracking, -1 when it cannot be read).
    // Unknown (serial 0) while closed or inside a transaction, where what is
    // read may still be rolled back.
    KxDbTrackState Now(CKxDbConnection* connection, int64_t& seq);
    // The keys noted after the write numbered seq; false when they cannot
    // be read.
    bool TouchedSince(CKxDbConnection* connection, int64_t seq, std::vector<int64_t>& keys);

    // One integer a statement gives (SQLite SQL, no rows read into memory),
    // or fallback.
    static int64_t ReadInteger(CKxDbConnection* connection, const char* sql, int64_t fallback);

private:
    std::string TrackingSql(KxDbSession& session) const;
    bool Track(KxDbSession& session, KxDbTrackState& state);

    std::string m_name;
    std::vector<KxDbWatch> m_watches;
    std::vector<std::string> m_quiet;
    int m_triggers = 0;
    std::mutex m_lock;
    // Per opening of a file: the schema version its triggers were made for
    // and the generation they were made in.
    std::map<uint64_t, std::pair<int64_t, uint64_t>> m_tracking;
    uint64_t m_generations = 0;
};
