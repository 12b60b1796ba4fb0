#include "core/db/KxDb.h"

#include "core/db/KxDbFailure.h"
#include "core/db/KxDbShared.h"

#include "core/db/KxDbAlter.h"
#include "core/db/KxJetSql.h"
#include "bridge/KxUtf8.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <list>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <sys/stat.h>
#include <unistd.h>

using namespace KxDbShared;

namespace {
// A statement in UTF-8, its literals written as bound texts are stored.
std::string StatementUtf8(const wxString& jetSql)
{
    return KxUtf8::Encode(std::wstring_view(jetSql.wc_str(), jetSql.length()), KxUtf8::kKeep);
}

// The first bytes of the open database file, read through SQLite's own
// handle of it. A second descriptor of the file would not do: closing any
// descriptor of a file drops all of the process's POSIX locks on it, and
// with them the locks SQLite holds for every other connection.
bool ReadHeader(sqlite3* db, char* buffer, size_t size, size_t& got)
{
    got = 0;
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return false;
    sqlite3_int64 length = 0;
    if (file->pMethods->xFileSize(file, &length) != SQLITE_OK)
        return false;
    const int want = static_cast<int>(std::min<sqlite3_int64>(static_cast<sqlite3_int64>(size), length));
    if (want > 0 && file->pMethods->xRead(file, buffer, want, 0) != SQLITE_OK)
        return false;
    got = static_cast<size_t>(want);
    return true;
}

// "file:" with the absolute path, every byte but letters, digits and
// "/-._~" escaped, and "immutable=1": read without locks or side files.
std::string UntouchedUri(const std::string& path)
{
    std::string absolute = path;
    if (absolute.empty() || absolute[0] != '/')
    {
        char here[4096];
        if (::getcwd(here, sizeof here))
            absolute = std::string(here) + "/" + absolute;
    }
    std::string uri = "file://";
    static const char hex[] = "0123456789ABCDEF";
    for (unsigned char c : absolute)
    {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            (c && std::strchr("/-._~", c)))
            uri += static_cast<char>(c);
        else
        {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?immutable=1";
}

bool OnlyBlanks(const char* p, const char* end)
{
    for (; p < end && *p; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n' && *p != ';')
            return false;
    return true;
}
} // namespace

thread_local bool KxDbShared::t_openUntouched = false;

// ---------------------------------------------------------------- session

// The translations of the statements run lately, most recent first. Bulk
// work repeats a few texts many times; a text is translated once.
struct KxDbSession::TranslationCache
{
    static constexpr size_t kEntries = 64;
    // Longer texts (INSERTs with their values) hardly ever repeat.
    static constexpr size_t kLongestText = 2048;
    using Entry = std::pair<std::string, std::string>;
    std::mutex mutex;
    std::list<Entry> entries;
    std::unordered_map<std::string_view, std::list<Entry>::iterator> index;
};

KxDbSession::KxDbSession() : m_translations(std::make_unique<TranslationCache>()) {}

KxDbSession::~KxDbSession() { Close(); }

bool KxDbSession::Translate(const std::string& jet, std::string& sql, std::string& problem)
{
    TranslationCache& cache = *m_translations;
    const bool cached = jet.size() <= TranslationCache::kLongestText;
    if (cached)
    {
        std::lock_guard<std::mutex> lock(cache.mutex);
        auto it = cache.index.find(jet);
        if (it != cache.index.end())
        {
            cache.entries.splice(cache.entries.begin(), cache.entries, it->second);
            sql = it->second->second;
            return true;
        }
    }
    if (!KxTranslateJetSql(jet, sql, problem))
        return false;
    if (cached)
    {
        std::lock_guard<std::mutex> lock(cache.mutex);
        if (cache.index.find(jet) == cache.index.end())
        {
            cache.entries.emplace_front(jet, sql);
            cache.index.emplace(cache.entries.front().first, cache.entries.begin());
            if (cache.entries.size() > TranslationCache::kEntries)
            {
                cache.index.erase(cache.entries.back().first);
                cache.entries.pop_back();
            }
        }
    }
    return true;
}

void KxDbSession::Close()
{
    if (m_db)
    {
        // A statement still prepared would keep the file open past the close
        // (and its journal unfolded): the file is closed for real, so that it
        // can be copied and its side files are gone.
        {
            DbLock lock(m_db);
            m_kept.clear();
            m_savepointDepth = 0;
            while (sqlite3_stmt* stmt = sqlite3_next_stmt(m_db, nullptr))
                sqlite3_finalize(stmt);
        }
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        m_serial = 0;
    }
}

std::vector<KxDbError> KxDbSession::Errors() const
{
    std::lock_guard<std::mutex> lock(m_errorsLock);
    auto it = m_errors.find(std::this_thread::get_id());
    return it == m_errors.end() ? std::vector<KxDbError>() : it->second;
}

void KxDbSession::ClearErrors()
{
    std::lock_guard<std::mutex> lock(m_errorsLock);
    m_errors.erase(std::this_thread::get_id());
}

void KxDbSession::AddError(int code, const wxString& description, const wxString& source)
{
    KxDbError error = MakeError(code, description, source);
    KxDbNoteFailure(code, 0);
    std::lock_guard<std::mutex> lock(m_errorsLock);
    m_errors[std::this_thread::get_id()].push_back(std::move(error));
}

void KxDbSession::AddHandleError(int code)
{
    // The caller holds the handle's mutex (DbLock), so the message is that
    // of its own call, not of another thread's in between.
    const int extended = m_db ? sqlite3_extended_errcode(m_db) : code;
    wxString message = m_db ? Utf8(sqlite3_errmsg(m_db)) : Utf8(sqlite3_errstr(code));
    const int systemError = m_db ? sqlite3_system_errno(m_db) : 0;
    const int recorded = (extended & 0xFF) == (code & 0xFF) ? extended : code;
    AddError(recorded, message);
    if (systemError != 0)
        KxDbNoteFailure(recorded, systemError);
}

namespace {
// True when the journal mode the pragma answers is the write-ahead journal.
bool JournalIsWal(sqlite3* db, const char* pragma)
{
    bool wal = false;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, pragma, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
    {
        const char* mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        wal = mode && sqlite3_stricmp(mode, "wal") == 0;
    }
    sqlite3_finalize(stmt);
    return wal;
}
} // namespace

bool KxDbSession::Open(const wxString& path, bool readOnly)
{
    const bool untouched = t_openUntouched;
    readOnly = readOnly || untouched;
    Close();
    ConfigureLibrary();
    m_path = path;
    if (path.empty())
    {
        AddError(SQLITE_CANTOPEN, "The connection string names no database file (Data Source=).", "Quillaven");
        return false;
    }
    const wxScopedCharBuffer file = path.utf8_str();
    struct stat st
    {
    };
    if (::stat(file, &st) != 0)
    {
        AddError(SQLITE_CANTOPEN, "The file does not exist: " + path, "Quillaven");
        return false;
    }
    if (!S_ISREG(st.st_mode))
    {
        AddError(SQLITE_CANTOPEN, "This is not a file: " + path, "Quillaven");
        return false;
    }
    if (st.st_size == 0)
    {
        AddError(SQLITE_NOTADB, "The file is empty; it holds no database: " + path, "Quillaven");
        return false;
    }
    // A worker can run statements while the main thread repaints inside a
    // modal loop: SQLite serializes the calls on the connection. Which thread
    // may read the document's collections meanwhile is the document's busy
    // state's business.
    int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_FULLMUTEX;
    std::string name(file.data());
    // A write-ahead journal left beside the file is read with it (its side
    // files are there already). Without one, the file alone holds the data
    // and is read as unchangeable: SQLite would otherwise make a journal and
    // an index beside a file in that mode, even on a read-only open.
    struct stat journal
    {
    };
    if (untouched && (::stat((name + "-wal").c_str(), &journal) != 0 || journal.st_size == 0))
    {
        name = UntouchedUri(name);
        flags |= SQLITE_OPEN_URI;
    }
    int rc = sqlite3_open_v2(name.c_str(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK)
    {
        AddHandleError(rc);
        Close();
        return false;
    }
    char header[32] = {};
    size_t got = 0;
    if (!ReadHeader(m_db, header, sizeof header, got))
    {
        AddError(SQLITE_CANTOPEN, "The file cannot be read: " + path, "Quillaven");
        Close();
        return false;
    }
    if (got >= 19 &&
        (std::memcmp(header + 4, "Standard Jet DB", 15) == 0 || std::memcmp(header + 4, "Standard ACE DB", 15) == 0))
    {
        AddError(SQLITE_NOTADB,
                 "The file is a Microsoft Access (Jet) database. This program keeps its logbooks in another "
                 "format and cannot open it: " +
                     path,
                 "Quillaven");
        Close();
        return false;
    }
    if (got < 16 || std::memcmp(header, "SQLite format 3", 16) != 0)
    {
        AddError(SQLITE_NOTADB, "The file is not a logbook database (file is not a database): " + path, "Quillaven");
        Close();
        return false;
    }
    if (!readOnly && ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(file, W_OK) != 0))
    {
        AddError(SQLITE_READONLY, "The file is read-only: " + path, "Quillaven");
        Close();
        return false;
    }
    static std::atomic<uint64_t> openings{0};
    m_serial = ++openings;
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, 5000);
    KxDbRegisterFunctions(m_db);
    // The first read checks the whole header and the schema.
    if (!RunNative("SELECT count(*) FROM sqlite_master"))
    {
        Close();
        return false;
    }
    if (readOnly)
    {
        // A reading connection keeps the journal it finds.
        m_wal = JournalIsWal(m_db, "PRAGMA journal_mode");
        return true;
    }
    if (sqlite3_db_readonly(m_db, "main") == 1)
    {
        AddError(SQLITE_READONLY, "The file is read-only: " + path, "Quillaven");
        Close();
        return false;
    }
    if (!RunNative("PRAGMA foreign_keys=ON"))
    {
        Close();
        return false;
    }
    // The write-ahead journal where the file system allows it, else the
    // default journal stays.
    m_wal = JournalIsWal(m_db, "PRAGMA journal_mode=WAL");
    if (m_wal)
        sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    return true;
}

bool KxDbSession::RunNative(const char* sql)
{
    if (!m_db)
    {
        const KxDbError error = NotOpenError();
        AddError(static_cast<int>(error.number), error.description, error.source);
        return false;
    }
    DbLock lock(m_db);
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK)
    {
        const int extended = sqlite3_extended_errcode(m_db);
        AddError((extended & 0xFF) == (rc & 0xFF) ? extended : rc, Utf8(message ? message : sqlite3_errstr(rc)));
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool KxDbSession::RunKept(const std::string& sql)
{
    if (!m_db)
    {
        const KxDbError error = NotOpenError();
        AddError(static_cast<int>(error.number), error.description, error.source);
        return false;
    }
    DbLock lock(m_db);
    sqlite3_stmt*& stmt = m_kept[sql];
    if (!stmt && sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
    {
        AddHandleError(sqlite3_errcode(m_db));
        sqlite3_finalize(stmt);
        m_kept.erase(sql);
        return false;
    }
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
    {
        const int extended = sqlite3_extended_errcode(m_db);
        const wxString message = Utf8(sqlite3_errmsg(m_db));
        sqlite3_reset(stmt);
        AddError((extended & 0xFF) == (rc & 0xFF) ? extended : rc, message);
        return false;
    }
    sqlite3_reset(stmt);
    return true;
}

namespace {
bool DeclaresDate(const char* decl)
{
    return decl && (sqlite3_strlike("%DATE%", decl, 0) == 0 || sqlite3_strlike("%TIME%", decl, 0) == 0);
}
} // namespace

// A column reads as a date when its declared type is one; a computed column
// only when it takes a date column's value unchanged (MAX(TakeOffTime)), never
// because its text looks like a date.
std::vector<bool> KxDbSession::DateColumns(sqlite3_stmt* stmt)
{
    const char* text = sqlite3_sql(stmt);
    const std::string sql = text ? std::string(text) : std::string();
    const int columns = sqlite3_column_count(stmt);
    std::vector<bool> dates(static_cast<size_t>(columns), false);
    std::vector<std::string> origins;
    bool originsRead = false;
    for (int c = 0; c < columns; ++c)
    {
        const char* decl = sqlite3_column_decltype(stmt, c);
        if (!decl)
        {
            if (!originsRead)
            {
                origins = KxSelectColumnOrigins(sql);
                originsRead = true;
            }
            if (origins.size() != static_cast<size_t>(columns) || origins[c].empty())
                continue;
            sqlite3_stmt* probe = nullptr;
            if (sqlite3_prepare_v2(m_db, origins[c].c_str(), -1, &probe, nullptr) == SQLITE_OK && probe &&
                sqlite3_column_count(probe) == 1)
                decl = sqlite3_column_decltype(probe, 0);
            if (DeclaresDate(decl))
                dates[static_cast<size_t>(c)] = true;
            sqlite3_finalize(probe);
        }
        else if (DeclaresDate(decl))
            dates[static_cast<size_t>(c)] = true;
    }
    return dates;
}

bool KxDbSession::Run(const wxString& jetSql, CKxDbRecordset* into)
{
    // One statement runs whole before another thread's: the connection's
    // mutex (recursive) is held from prepare to finalize.
    std::optional<DbLock> lock;
    if (m_db)
    {
        lock.emplace(m_db);
        // Table changes SQLite has no statement for are emulated.
        const std::string utf8 = StatementUtf8(jetSql);
        std::string problem;
        switch (KxDbRunAlter(m_db, std::string_view(utf8.data(), utf8.length()), problem))
        {
        case KxDbAlterResult::Done: return true;
        case KxDbAlterResult::Failed: AddError(SQLITE_ERROR, Utf8(problem.c_str()), "Quillaven"); return false;
        case KxDbAlterResult::NotAlter: break;
        }
    }
    sqlite3_stmt* stmt = nullptr;
    if (!Prepare(jetSql, &stmt))
        return false;
    const bool ok = Step(stmt, into);
    sqlite3_finalize(stmt);
    return ok;
}

bool KxDbSession::Prepare(const wxString& jetSql, sqlite3_stmt** stmt)
{
    *stmt = nullptr;
    if (!m_db)
    {
        const KxDbError error = NotOpenError();
        AddError(static_cast<int>(error.number), error.description, error.source);
        return false;
    }
    // The translation cache and the error text are the connection's: held
    // under its mutex.
    DbLock lock(m_db);
    const std::string utf8 = StatementUtf8(jetSql);
    std::string sql;
    std::string problem;
    if (!Translate(std::string(utf8.data(), utf8.length()), sql, problem))
    {
        AddError(SQLITE_ERROR, Utf8(problem.c_str()), "Quillaven");
        return false;
    }
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, sql.c_str(), static_cast<int>(sql.size() + 1), stmt, &tail);
    if (rc != SQLITE_OK)
    {
        AddHandleError(rc);
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
        return false;
    }
    if (!*stmt)
    {
        AddError(SQLITE_ERROR, "The statement is empty.", "Quillaven");
        return false;
    }
    // One statement per command: text after it is refused, not run.
    if (tail && !OnlyBlanks(tail, sql.c_str() + sql.size()))
    {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
        AddError(SQLITE_ERROR, "Only one statement can be run at a time.", "Quillaven");
        return false;
    }
    return true;
}

bool KxDbSession::Step(sqlite3_stmt* stmt, CKxDbRecordset* into)
{
    // The error text read after a failed step must be this step's.
    DbLock lock(m_db);
    int rc;
    // A recordset run again by its prepared command keeps its column kinds.
    if (into && into->m_kinds.empty())
    {
        into->m_kinds = CKxDbRecordset::KindsOf(DateColumns(stmt));
        into->m_columns = static_cast<int>(into->m_kinds.size());
    }
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
    {
        if (!into)
            continue;
        CKxDbRecordset::Cell* row = into->AddRow();
        for (int c = 0; c < into->m_columns; ++c)
        {
            CKxDbRecordset::Cell& cell = row[c];
            const char* text = nullptr;
            CKxDbRecordset::MakeCell(sqlite3_column_value(stmt, c), into->m_kinds[c], cell, text);
            if (cell.vt == VT_BSTR)
            {
                cell.offset = into->m_text.size();
                into->m_text.append(text, cell.length);
            }
        }
    }
    if (rc != SQLITE_DONE)
    {
        AddHandleError(rc);
        return false;
    }
    return true;
}
