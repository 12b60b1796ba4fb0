/*
 * Records through temporary triggers which keys a connection's writes touch, and later tells which
 * were touched after a given write. Asking for the current state also puts the triggers in place
 * when they are missing or belong to another schema, so a caller takes the state and its write
 * number first and asks for the touched keys with that number later. A one-row table holds the
 * running number and a second table the latest number of each key. A map guarded by a mutex
 * remembers for which openings the triggers were made.
 */
#include "core/db/KxDbTracking.h"

#include <sqlite3.h>

#include <algorithm>

namespace {
sqlite3* HandleOf(CKxDbConnection* connection, uint64_t& serial)
{
    const KxDbConnectionRef session = connection ? connection->GetConnection() : KxDbConnectionRef();
    serial = session ? session->Serial() : 0;
    return session ? session->Handle() : nullptr;
}

// The fallback stands when the statement cannot be prepared, fails or gives no row; a NULL value
// reads as 0 instead. Finalizing the null statement of a failed prepare does nothing.
int64_t ReadInteger(sqlite3* db, const char* sql, int64_t fallback)
{
    sqlite3_stmt* stmt = nullptr;
    int64_t value = fallback;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return value;
}

// The columns of a table but those left out, as "a","b","c"; empty when
// the table does not exist.
std::string WatchedColumns(sqlite3* db, const std::string& table, const std::vector<std::string>& quiet)
{
    std::string columns;
    sqlite3_stmt* stmt = nullptr;
    // The prefix main. keeps a temporary table of the same name from answering. A missing table
    // gives no rows rather than an error.
    if (sqlite3_prepare_v2(db, ("PRAGMA main.table_info(\"" + table + "\")").c_str(), -1, &stmt, nullptr) !=
        SQLITE_OK)
        return columns;
    while (sqlite3_step(stmt) == SQLITE_ROW)
    {
        const char* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        // Names compare without regard to case: columns Id, Text and Mark with "mark" quiet give
        // "Id","Text".
        if (!name || std::any_of(quiet.begin(), quiet.end(),
                                 [name](const std::string& q) { return sqlite3_stricmp(name, q.c_str()) == 0; }))
            continue;
        columns += (columns.empty() ? "\"" : ",\"") + std::string(name) + "\"";
    }
    sqlite3_finalize(stmt);
    return columns;
}

std::string Replace(std::string text, const std::string& row)
{
    // The search goes on behind the inserted text, so with NEW "{row}.A={row}.B" becomes
    // "NEW.A=NEW.B".
    for (size_t at = text.find("{row}"); at != std::string::npos; at = text.find("{row}", at + row.size()))
        text.replace(at, 5, row);
    return text;
}
} // namespace

CKxDbChangeTracker::CKxDbChangeTracker(std::string name, std::vector<KxDbWatch> watches,
                                       std::vector<std::string> quietColumns)
    : m_name(std::move(name)),
      m_watches(std::move(watches)),
      m_quiet(std::move(quietColumns))
{
    // Must equal the number of triggers TrackingSql creates, since Track compares it with those
    // found: one watch with inserts and one without make 5, numbered 0 to 4.
    for (const KxDbWatch& watch : m_watches)
        m_triggers += watch.onInsert ? 3 : 2;
}

int64_t CKxDbChangeTracker::ReadInteger(CKxDbConnection* connection, const char* sql, int64_t fallback)
{
    uint64_t serial = 0;
    sqlite3* db = HandleOf(connection, serial);
    return db ? ::ReadInteger(db, sql, fallback) : fallback;
}

std::string CKxDbChangeTracker::TrackingSql(KxDbSession& session) const
{
    const std::string seq = m_name + "_seq";
    const std::string keys = m_name + "_keys";
    std::string sql = "CREATE TEMP TABLE IF NOT EXISTS " + seq + "(n INTEGER NOT NULL);INSERT INTO " + seq +
                      " SELECT 0 WHERE NOT EXISTS(SELECT 1 FROM " + seq + ");CREATE TEMP TABLE IF NOT EXISTS " +
                      keys + "(Key INTEGER PRIMARY KEY,Seq INTEGER NOT NULL);";
    for (int i = 0; i < m_triggers; ++i)
        sql += "DROP TRIGGER IF EXISTS temp." + m_name + "_" + std::to_string(i) + ";";
    const std::string next = " BEGIN UPDATE " + seq + " SET n=n+1;";
    int number = 0;
    for (const KxDbWatch& watch : m_watches)
    {
        const std::string columns = WatchedColumns(session.Handle(), watch.table, m_quiet);
        // A missing table, or one with only quiet columns, makes the whole script empty, and Track
        // then reports no tracking at all.
        if (columns.empty())
            return std::string();
        // The key is the primary key of its table, so a repeated write replaces the older note and
        // only the latest number stays. It reads n after the trigger has raised it.
        const auto note = [&](const char* row) {
            return "INSERT OR REPLACE INTO " + keys + " SELECT " + Replace(watch.key, row) + ",n FROM " + seq +
                   Replace(watch.from, row) + ";";
        };
        const auto trigger = [&](const std::string& when) {
            return "CREATE TEMP TRIGGER " + m_name + "_" + std::to_string(number++) + " AFTER " + when +
                   " ON main.\"" + watch.table + "\"" + next;
        };
        if (watch.onInsert)
            sql += trigger("INSERT") + note("NEW") + "END;";
        // Both notes are needed when a change moves a row from one key to another, as each key's
        // result is then out of date.
        sql += trigger("UPDATE OF " + columns) + note("OLD") + note("NEW") + "END;";
        sql += trigger("DELETE") + note("OLD") + "END;";
    }
    return sql;
}

bool CKxDbChangeTracker::Track(KxDbSession& session, KxDbTrackState& state)
{
    sqlite3* db = session.Handle();
    auto it = m_tracking.find(state.serial);
    // The prefix is compared by substr because LIKE would take the underscore for a wildcard.
    const std::string count = "SELECT COUNT(*) FROM sqlite_temp_master WHERE type='trigger' AND substr(name,1," +
                              std::to_string(m_name.size() + 1) + ")='" + m_name + "_'";
    if (it != m_tracking.end() && it->second.first == state.schemaVersion &&
        ::ReadInteger(db, count.c_str(), 0) == m_triggers)
    {
        state.generation = it->second.second;
        return true;
    }
    if (it != m_tracking.end())
        m_tracking.erase(it);
    // The triggers go in place for this opening and schema of the file
    // (anew after the tables changed: an upgrade may have made them anew).
    const std::string savepoint = m_name + "_tracking";
    // The savepoint makes the script apply as a whole or not at all. ROLLBACK TO leaves a
    // savepoint open, hence the RELEASE behind it on failure.
    if (sqlite3_exec(db, ("SAVEPOINT " + savepoint).c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    const std::string sql = TrackingSql(session);
    if (sql.empty() || sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    {
        sqlite3_exec(db, ("ROLLBACK TO " + savepoint + ";RELEASE " + savepoint).c_str(), nullptr, nullptr, nullptr);
        return false;
    }
    if (sqlite3_exec(db, ("RELEASE " + savepoint).c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    // Keeps at most 16 openings by dropping the lowest serial. An opening dropped here gets its
    // triggers anew, under a new generation, when it is next asked about.
    if (m_tracking.size() >= 16)
        m_tracking.erase(m_tracking.begin());
    state.generation = ++m_generations;
    m_tracking[state.serial] = {state.schemaVersion, state.generation};
    return true;
}

KxDbTrackState CKxDbChangeTracker::Now(CKxDbConnection* connection, int64_t& seq)
{
    KxDbTrackState state;
    seq = -1;
    const KxDbConnectionRef session = connection ? connection->GetConnection() : KxDbConnectionRef();
    sqlite3* db = session ? session->Handle() : nullptr;
    // Triggers made inside an open transaction would vanish with its rollback while m_tracking
    // still listed them.
    if (!db || session->Serial() == 0 || !sqlite3_get_autocommit(db))
        return state;
    // Guards m_tracking and m_generations, which Track reads and changes.
    std::lock_guard<std::mutex> guard(m_lock);
    state.serial = session->Serial();
    state.dataVersion = ::ReadInteger(db, "PRAGMA data_version", -1);
    // Read before Track, which compares this version with the remembered one and stores it.
    state.schemaVersion = ::ReadInteger(db, "PRAGMA main.schema_version", -1);
    state.tracked = Track(*session, state);
    // Without the record of writes, any write of the connection counts.
    state.changes = state.tracked ? 0 : sqlite3_total_changes64(db);
    seq = state.tracked ? ::ReadInteger(db, ("SELECT n FROM " + m_name + "_seq").c_str(), -1) : 0;
    return state;
}

// Appends to keys without clearing it. A key noted by writes 8 and 12 is held under 12 only, so it
// is found once for seq 10 and not for seq 12.
bool CKxDbChangeTracker::TouchedSince(CKxDbConnection* connection, int64_t seq, std::vector<int64_t>& keys)
{
    uint64_t serial = 0;
    sqlite3* db = HandleOf(connection, serial);
    if (!db)
        return false;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, ("SELECT Key FROM " + m_name + "_keys WHERE Seq>?").c_str(), -1, &stmt, nullptr) !=
        SQLITE_OK)
        return false;
    sqlite3_bind_int64(stmt, 1, seq);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        keys.push_back(sqlite3_column_int64(stmt, 0));
    sqlite3_finalize(stmt);
    // Any other end is an error in mid-reading; keys may then already hold a part of the answer.
    return rc == SQLITE_DONE;
}
