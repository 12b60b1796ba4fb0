#include "core/db/KxDb.h"

#include "core/db/KxDbFailure.h"
#include "core/db/KxDbLocks.h"
#include "core/db/KxDbOpen.h"

#include "core/text/KxFold.h"
#include "core/db/KxDbAlter.h"
#include "core/text/KxFormat.h"
#include "core/db/KxJetSql.h"
#include "bridge/KxUtf8.h"
#include "platform/Seams.h"

#include <sqlite3.h>
#include <wx/wxcrt.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <list>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const wchar_t* const kNotString = L"CKxDbRecordset::FillValue() - Datentyp ist kein CString";
const wchar_t* const kNotChar = L"CKxDbRecordset::FillValue() - Datentyp ist kein TCHAR";
const wchar_t* const kNotInteger = L"CKxDbRecordset::FillValue() - Datentyp ist kein Integer";
const wchar_t* const kNotBoolean = L"CKxDbRecordset::FillValue() - Datentyp ist kein Boolean";
const wchar_t* const kNotDateTime = L"CKxDbRecordset::FillValue() - Datentyp ist kein DateTime";
const wchar_t* const kNotDouble = L"CKxDbRecordset::FillValue() - Datentyp ist kein Double";

// A kind the getters do not know (a BLOB): an array of bytes.
constexpr unsigned short kVtByteArray = 0x2011;

const char* SqlStateOf(int code)
{
    switch (code & 0xFF)
    {
    case SQLITE_ERROR: return "42000";
    case SQLITE_CONSTRAINT: return "23000";
    case SQLITE_CANTOPEN: return "08001";
    case SQLITE_NOTADB: return "08004";
    case SQLITE_CORRUPT: return "08004";
    case SQLITE_READONLY: return "25006";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "HYT00";
    case SQLITE_MISMATCH: return "22005";
    case SQLITE_TOOBIG: return "22001";
    default: return "HY000";
    }
}

wxString Utf8(const char* text) { return text ? wxString::FromUTF8(text) : wxString(); }

// A statement in UTF-8, its literals written as bound texts are stored.
std::string StatementUtf8(const wxString& jetSql)
{
    return KxUtf8::Encode(std::wstring_view(jetSql.wc_str(), jetSql.length()), KxUtf8::kKeep);
}

// The undo pages of a savepoint nested in a transaction stay in memory up to
// this size before SQLite moves them to a temporary file. Its default, 64 KiB,
// is less than a large store may touch, and once moved, every later store of
// the transaction wrote its pages to that file. SQLite keeps the memory in
// blocks of this size and writes a block to the file at once, which its Unix
// file layer does only below 128 KiB. What a commit writes is not affected:
// these pages only undo a savepoint.
constexpr int kUndoPagesInMemory = 120 * 1024;

// Settings of the library that must precede its first use: made once, before
// main (a refused setting leaves SQLite's default).
bool ConfigureLibrary()
{
    static const bool configured = sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, kUndoPagesInMemory) == SQLITE_OK;
    KxDbKeepLocksOwn();
    return configured;
}
const bool g_libraryConfigured = ConfigureLibrary();

// 'YYYY-MM-DD HH:MM:SS' (or 'YYYY-MM-DD') as an automation date.
bool ParseIsoDate(const char* s, size_t n, double& date)
{
    auto digits = [s](size_t at, size_t count, int& out) {
        out = 0;
        for (size_t i = 0; i < count; ++i)
        {
            const char c = s[at + i];
            if (c < '0' || c > '9')
                return false;
            out = out * 10 + (c - '0');
        }
        return true;
    };
    int y, mo, d, h = 0, mi = 0, se = 0;
    if (n != 19 && n != 10)
        return false;
    if (!digits(0, 4, y) || s[4] != '-' || !digits(5, 2, mo) || s[7] != '-' || !digits(8, 2, d))
        return false;
    if (n == 19 &&
        (s[10] != ' ' || !digits(11, 2, h) || s[13] != ':' || !digits(14, 2, mi) || s[16] != ':' || !digits(17, 2, se)))
        return false;
    if (h > 23 || mi > 59 || se > 59 || y < 100 || !KxIsValidDate(y, mo, d))
        return false;
    const int64_t days = KxDaysFromCivil(y, mo, d);
    if (days < 0)
    {
        // Before 30 Dec 1899 the automation date keeps the time as a
        // positive fraction behind a negative day count.
        COleDateTime dt(y, mo, d, h, mi, se);
        if (dt.GetStatus() != COleDateTime::valid)
            return false;
        date = dt.m_dt;
        return true;
    }
    date = static_cast<double>(days) + (h * 3600 + mi * 60 + se) / 86400.0;
    return true;
}

// Jet rounds the operands of \ and MOD to whole numbers (half to even).
bool JetOperand(sqlite3_value* v, int64_t& out)
{
    switch (sqlite3_value_numeric_type(v))
    {
    case SQLITE_INTEGER: out = sqlite3_value_int64(v); return true;
    case SQLITE_FLOAT:
    {
        const double d = std::nearbyint(sqlite3_value_double(v));
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
            return false;
        out = static_cast<int64_t>(d);
        return true;
    }
    default: return false;
    }
}

void JetIntegerOp(sqlite3_context* ctx, int, sqlite3_value** argv, bool mod)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
    {
        sqlite3_result_null(ctx);
        return;
    }
    int64_t a;
    int64_t b;
    if (!JetOperand(argv[0], a) || !JetOperand(argv[1], b))
    {
        sqlite3_result_error(ctx, "Data type mismatch in criteria expression.", -1);
        return;
    }
    if (b == 0)
    {
        sqlite3_result_error(ctx, "Division by zero", -1);
        return;
    }
    if (b == -1)
    {
        sqlite3_result_int64(ctx, mod ? 0 : -a);
        return;
    }
    sqlite3_result_int64(ctx, mod ? a % b : a / b);
}

void IntDivFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) { JetIntegerOp(ctx, argc, argv, false); }
void ModFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) { JetIntegerOp(ctx, argc, argv, true); }

// YEAR, MONTH, DAY of a stored date (ISO text) or an automation date number.
void DatePartFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int part = static_cast<int>(reinterpret_cast<intptr_t>(sqlite3_user_data(ctx)));
    int y = 0;
    int m = 0;
    int d = 0;
    switch (sqlite3_value_type(argv[0]))
    {
    case SQLITE_NULL: sqlite3_result_null(ctx); return;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
    {
        COleDateTime dt(sqlite3_value_double(argv[0]));
        if (!dt.IsValid() || dt.GetYear() < 0)
        {
            sqlite3_result_null(ctx);
            return;
        }
        y = dt.GetYear();
        m = dt.GetMonth();
        d = dt.GetDay();
        break;
    }
    default:
    {
        const char* s = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        const int n = sqlite3_value_bytes(argv[0]);
        double date;
        if (!s || n < 10 || !ParseIsoDate(s, n >= 19 ? 19 : 10, date))
        {
            sqlite3_result_null(ctx);
            return;
        }
        y = (s[0] - '0') * 1000 + (s[1] - '0') * 100 + (s[2] - '0') * 10 + (s[3] - '0');
        m = (s[5] - '0') * 10 + (s[6] - '0');
        d = (s[8] - '0') * 10 + (s[9] - '0');
        break;
    }
    }
    sqlite3_result_int(ctx, part == 0 ? y : part == 1 ? m : d);
}

// X LIKE pattern [ESCAPE e]: SQLite calls like(pattern, X [, e]).
void LikeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
    {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
        {
            sqlite3_result_null(ctx);
            return;
        }
    }
    const char* pattern = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int patternBytes = sqlite3_value_bytes(argv[0]);
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    const int textBytes = sqlite3_value_bytes(argv[1]);
    char32_t escape = 0;
    if (argc == 3)
    {
        const wxString e = Utf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[2])));
        if (e.length() != 1)
        {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = static_cast<char32_t>(e[0].GetValue());
    }
    if (!pattern || !text)
    {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx,
                       KxLikeUtf8(std::string_view(pattern, patternBytes), std::string_view(text, textBytes), escape));
}

int NoCaseCollation(void*, int n1, const void* s1, int n2, const void* s2)
{
    return KxCompareNoCaseUtf8(std::string_view(static_cast<const char*>(s1), n1),
                               std::string_view(static_cast<const char*>(s2), n2));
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

// Set by KxDbOpenUntouched for the one opening it asks for.
thread_local bool t_openUntouched = false;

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

CString ReportOf(const std::vector<KxDbError>& errors)
{
    CString text = "*** ADO ERROR CONDITION ***\n";
    for (const KxDbError& e : errors)
    {
        text += wxString::Format("\tNumber %lx\n", static_cast<unsigned long>(e.number));
        text += "\t\tDescription = " + e.description + "\n";
        text += "\t\tSource      = " + e.source + "\n";
        text += "\t\tHelpFile    = " + e.helpFile + "\n";
        text += wxString::Format("\t\tHelpContext = %ld\n", e.helpContext);
        text += wxString::Format("\t\tNativeError = %ld\n", e.nativeError);
        text += "\t\tSQLState    = " + e.sqlState + "\n";
    }
    return text;
}

// Failures of this thread are reported by the caller while a quiet scope
// lives (CKxDbQuietScope).
thread_local int t_quiet = 0;

void ShowReport(const CString& text)
{
    if (t_quiet == 0)
        KxMessageBox(text, MB_OK);
}

KxDbError MakeError(int code, const wxString& description, const wxString& source)
{
    KxDbError e;
    e.number = code;
    e.description = description;
    e.source = source.empty() ? wxString("SQLite") : source;
    e.nativeError = code & 0xFF;
    e.sqlState = SqlStateOf(code);
    return e;
}

// Reads a stored text under the policy it was written with: every code
// point kept as it stands, so that a text read and stored back is the same
// bytes. A byte sequence that is no character (a text another program put
// into the file) reads as U+FFFD and the rest of the text stays.
wxString TextOf(const char* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80)
        {
            std::wstring wide;
            wide.reserve(n);
            KxUtf8::Decode(std::string_view(p, n), KxUtf8::kKeep,
                           [&](char32_t c) { wide += static_cast<wchar_t>(c); });
            return wxString(wide);
        }
    return KxAsciiText(p, n);
}

// Holds a serialized connection's mutex for a scope.
class DbLock
{
public:
    explicit DbLock(sqlite3* db) : m_mutex(sqlite3_db_mutex(db)) { sqlite3_mutex_enter(m_mutex); }
    ~DbLock() { sqlite3_mutex_leave(m_mutex); }
    DbLock(const DbLock&) = delete;
    DbLock& operator=(const DbLock&) = delete;

private:
    sqlite3_mutex* m_mutex;
};

KxDbError NotOpenError() { return MakeError(SQLITE_MISUSE, "The database connection is not open.", "Quillaven"); }

bool OnlyBlanks(const char* p, const char* end)
{
    for (; p < end && *p; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n' && *p != ';')
            return false;
    return true;
}

int64_t CheckedTruncate(double d) { return static_cast<int64_t>(d); }

// Nudged and truncated: +-0.000001 toward the larger magnitude, then cut.
bool NudgeToInteger(double value, double low, double high, int64_t& out)
{
    if (!std::isfinite(value))
        return false;
    if (value > 0)
        value += 0.000001;
    else if (value < 0)
        value -= 0.000001;
    value = std::trunc(value);
    // The largest 64-bit integer reads as 2^63, which passes "> high" when
    // high is that same integer rounded; it does not fit.
    if (value < low || value > high || value >= 0x1p63)
        return false;
    out = CheckedTruncate(value);
    return true;
}
} // namespace

// The sort key of a text (KxSortKeyUtf8): sorted as bytes, it orders as the
// collation. NULL, numbers and blobs stay themselves, so they keep their
// places before and after the texts.
void SortKeyFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT)
    {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int bytes = sqlite3_value_bytes(argv[0]);
    thread_local std::string key;
    KxSortKeyUtf8(std::string_view(text ? text : "", text ? static_cast<size_t>(bytes) : 0), key);
    sqlite3_result_text(ctx, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// ---------------------------------------------------------------- functions

void KxDbRegisterFunctions(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "YEAR", 1, flags, reinterpret_cast<void*>(intptr_t{0}), DatePartFunction, nullptr,
                            nullptr);
    sqlite3_create_function(db, "MONTH", 1, flags, reinterpret_cast<void*>(intptr_t{1}), DatePartFunction, nullptr,
                            nullptr);
    sqlite3_create_function(db, "DAY", 1, flags, reinterpret_cast<void*>(intptr_t{2}), DatePartFunction, nullptr,
                            nullptr);
    sqlite3_create_function(db, "JET_IDIV", 2, flags, nullptr, IntDivFunction, nullptr, nullptr);
    sqlite3_create_function(db, "JET_MOD", 2, flags, nullptr, ModFunction, nullptr, nullptr);
    sqlite3_create_function(db, "like", 2, flags, nullptr, LikeFunction, nullptr, nullptr);
    sqlite3_create_function(db, "like", 3, flags, nullptr, LikeFunction, nullptr, nullptr);
    sqlite3_create_function(db, "KX_SORTKEY", 1, flags, nullptr, SortKeyFunction, nullptr, nullptr);
    sqlite3_create_collation_v2(db, kKxNoCaseCollation, SQLITE_UTF8, nullptr, NoCaseCollation, nullptr);
}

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

std::vector<CKxDbRecordset::ColumnKind> CKxDbRecordset::KindsOf(const std::vector<bool>& dates)
{
    std::vector<ColumnKind> kinds;
    kinds.reserve(dates.size());
    for (const bool date : dates)
        kinds.push_back(date ? ColumnKind::Date : ColumnKind::Plain);
    return kinds;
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

// ---------------------------------------------------------------- connection

CKxDbConnection::~CKxDbConnection() { Close(); }

wxString CKxDbConnection::GetDataSource(const wxString& connectionString)
{
    const wxString lower = connectionString.Lower();
    size_t pos = 0;
    while ((pos = lower.find("data source", pos)) != wxString::npos)
    {
        // Only at the start of a key.
        size_t before = pos;
        while (before > 0 && (lower[before - 1] == ' ' || lower[before - 1] == '\t'))
            --before;
        size_t after = pos + 11;
        while (after < lower.length() && (lower[after] == ' ' || lower[after] == '\t'))
            ++after;
        if ((before == 0 || lower[before - 1] == ';') && after < lower.length() && lower[after] == '=')
        {
            size_t start = after + 1;
            while (start < connectionString.length() &&
                   (connectionString[start] == ' ' || connectionString[start] == '\t'))
                ++start;
            if (start < connectionString.length() &&
                (connectionString[start] == '"' || connectionString[start] == '\''))
            {
                // Up to the closing quote; a doubled quote stands for one.
                const wxUniChar quote = connectionString[start];
                wxString value;
                for (size_t i = start + 1; i < connectionString.length(); ++i)
                {
                    if (connectionString[i] != quote)
                        value += connectionString[i];
                    else if (i + 1 < connectionString.length() && connectionString[i + 1] == quote)
                        value += connectionString[i++];
                    else
                        break;
                }
                return value;
            }
            const size_t end = connectionString.find(';', start);
            wxString value = connectionString.substr(start, end == wxString::npos ? wxString::npos : end - start);
            value.Trim(true);
            return value;
        }
        pos += 11;
    }
    return wxString();
}

wxString KxDbQuoteValue(const wxString& value)
{
    const bool plain = !value.empty() && value.find_first_of(";\"'") == wxString::npos && !wxIsspace(value[0]) &&
                       !wxIsspace(value.Last());
    if (plain)
        return value;
    wxString quoted = value;
    quoted.Replace("\"", "\"\"");
    return "\"" + quoted + "\"";
}

bool CKxDbConnection::Open(const CString& connectionString, CString& errorText)
{
    errorText.clear();
    Close();
    auto session = std::make_shared<KxDbSession>();
    if (!session->Open(GetDataSource(connectionString)))
    {
        CKxDbHelper::DescribeException(nullptr, session, errorText);
        return false;
    }
    m_session = std::move(session);
    return true;
}

bool KxDbOpenUntouched(CKxDbConnection& connection, const CString& connectionString, CString& errorText)
{
    t_openUntouched = true;
    const bool open = connection.Open(connectionString, errorText);
    t_openUntouched = false;
    return open;
}

bool CKxDbConnection::OpenDsn(const CString& dsn, const CString& user, const CString& password, CString& errorText)
{
    return Open(wxString::Format("DSN=%s;UID=%s;PWD=%s;", dsn, user, password), errorText);
}

void CKxDbConnection::Close()
{
    if (m_session)
    {
        m_session->Close();
        m_session.reset();
    }
}

// ---------------------------------------------------------------- command

CKxDbCommand::CKxDbCommand(CKxDbConnection* connection, const CString& sql) : m_connection(connection), m_sql(sql) {}

CKxDbCommand::~CKxDbCommand() = default;

bool CKxDbCommand::Execute()
{
    KxDbConnectionRef session = m_connection ? m_connection->GetConnection() : nullptr;
    if (!session)
    {
        ShowReport(ReportOf({NotOpenError()}));
        return false;
    }
    session->ClearErrors();
    if (!session->Run(m_sql, nullptr))
    {
        CKxDbHelper::ShowException(nullptr, session);
        return false;
    }
    return true;
}

bool CKxDbCommand::ExecuteSql(const CString& sql)
{
    SetCommandText(sql);
    return Execute();
}

CKxDbRecordset* CKxDbCommand::ExecuteWithResult()
{
    m_result.reset();
    KxDbConnectionRef session = m_connection ? m_connection->GetConnection() : nullptr;
    CString failure = L"KxDbCommand::ExecuteWithResult() - Ungültiges Statement\n\n";
    if (!session)
        throw failure + m_sql + "\n\n" + ReportOf({NotOpenError()});
    session->ClearErrors();
    std::unique_ptr<CKxDbRecordset> result(new CKxDbRecordset);
    if (!session->Run(m_sql, result.get()))
    {
        failure += m_sql + "\n\n";
        CKxDbHelper::DescribeException(nullptr, session, failure);
        throw failure;
    }
    m_result = std::move(result);
    return m_result.get();
}

CKxDbRecordset* CKxDbCommand::ExecuteWithResultSql(const CString& sql)
{
    SetCommandText(sql);
    return ExecuteWithResult();
}

bool CKxDbCommand::ExecuteDirect(CKxDbConnection* connection, const CString& sql)
{
    CKxDbCommand command(connection, sql);
    return command.Execute();
}

struct CKxDbRowReader::Cells
{
    // Per column whether it reads as a date, found once.
    std::vector<CKxDbRecordset::ColumnKind> kinds;
    bool kindsRead = false;
    // The current row: a cell per column and where each text starts (left
    // where SQLite holds it, valid until the next step).
    std::vector<CKxDbRecordset::Cell> row;
    std::vector<const char*> texts;
    bool decoded = false;

    const CKxDbRecordset::Cell& At(int column, const char*& text) const
    {
        if (column < 0 || static_cast<size_t>(column) >= row.size())
            throw wxString::Format("CKxDbRecordset::GetValue() - column %d does not exist", column);
        text = texts[static_cast<size_t>(column)];
        return row[static_cast<size_t>(column)];
    }
};

CKxDbRowReader::CKxDbRowReader(CKxDbConnection* connection, const CString& sql)
    : m_keep(connection ? connection->GetConnection() : nullptr),
      m_session(m_keep.get()),
      m_sql(sql),
      m_cells(std::make_unique<Cells>())
{
    if (!m_session)
        throw L"KxDbCommand::ExecuteWithResult() - Ungültiges Statement\n\n" + m_sql + "\n\n" +
            ReportOf({NotOpenError()});
    m_session->ClearErrors();
    if (!m_session->Prepare(m_sql, &m_stmt))
        Fail();
    m_serial = m_session->Serial();
}

CKxDbRowReader::CKxDbRowReader(KxDbSession& session, const CString& sql)
    : m_session(&session),
      m_sql(sql),
      m_cells(std::make_unique<Cells>())
{
}

namespace {
wxString ErrorTexts(const KxDbSession& session)
{
    wxString text;
    for (const KxDbError& e : session.Errors())
        text += (text.empty() ? "" : "\n") + e.description;
    return text;
}
} // namespace

std::unique_ptr<CKxDbRowReader> CKxDbRowReader::Reading(KxDbSession& session, const wxString& jetSql, wxString& reason)
{
    std::unique_ptr<CKxDbRowReader> reader(new CKxDbRowReader(session, jetSql));
    session.ClearErrors();
    if (!session.Prepare(jetSql, &reader->m_stmt))
    {
        reason = ErrorTexts(session);
        return nullptr;
    }
    reader->m_serial = session.Serial();
    return reader;
}

bool CKxDbRowReader::OnlyReads() const { return m_stmt && sqlite3_stmt_readonly(m_stmt); }

CKxDbRowReader::~CKxDbRowReader()
{
    // A statement of a session closed since was finalized by the close.
    if (m_stmt && m_session->Serial() == m_serial)
        sqlite3_finalize(m_stmt);
}

CKxDbRowReader::Step CKxDbRowReader::Advance(wxString& reason)
{
    if (!m_stmt || m_session->Serial() != m_serial)
    {
        reason = NotOpenError().description;
        return Step::Failed;
    }
    m_cells->decoded = false;
    // The error text read after a failed step must be this step's.
    DbLock lock(m_session->Handle());
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return Step::Row;
    if (rc == SQLITE_DONE)
        return Step::Done;
    m_session->ClearErrors();
    m_session->AddHandleError(rc);
    reason = ErrorTexts(*m_session);
    return Step::Failed;
}

bool CKxDbRowReader::Next()
{
    wxString reason;
    const Step step = Advance(reason);
    if (step == Step::Failed)
        Fail();
    return step == Step::Row;
}

int CKxDbRowReader::ColumnCount() const { return sqlite3_column_count(m_stmt); }

std::string CKxDbRowReader::ColumnName(int column) const
{
    const char* name = sqlite3_column_name(m_stmt, column);
    return name ? std::string(name) : std::string();
}

CKxDbRowReader::Kind CKxDbRowReader::KindOf(int column) const
{
    switch (sqlite3_column_type(m_stmt, column))
    {
    case SQLITE_NULL: return Kind::Null;
    case SQLITE_INTEGER: return Kind::Integer;
    case SQLITE_FLOAT: return Kind::Number;
    default: return Kind::Text;
    }
}

int64_t CKxDbRowReader::Integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

double CKxDbRowReader::Number(int column) const { return sqlite3_column_double(m_stmt, column); }

std::string_view CKxDbRowReader::Text(int column) const
{
    // The text first, then its length in bytes (as SQLite asks).
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    const int bytes = sqlite3_column_bytes(m_stmt, column);
    return text ? std::string_view(text, static_cast<size_t>(bytes)) : std::string_view();
}

const CKxDbRowReader::Cells& CKxDbRowReader::Decoded() const
{
    Cells& cells = *m_cells;
    if (cells.decoded)
        return cells;
    // A statement of a session closed since was finalized by the close.
    if (!m_stmt || m_session->Serial() != m_serial)
        throw CString(NotOpenError().description);
    if (!cells.kindsRead)
    {
        cells.kinds = CKxDbRecordset::KindsOf(m_session->DateColumns(m_stmt));
        cells.kindsRead = true;
        cells.row.resize(cells.kinds.size());
        cells.texts.resize(cells.kinds.size());
    }
    // The row's values are read as one: each read of a value holds the
    // connection again, which is cheap while it is held already.
    DbLock lock(m_session->Handle());
    for (size_t c = 0; c < cells.kinds.size(); ++c)
    {
        cells.texts[c] = nullptr;
        CKxDbRecordset::MakeCell(sqlite3_column_value(m_stmt, static_cast<int>(c)), cells.kinds[c], cells.row[c],
                                 cells.texts[c]);
    }
    cells.decoded = true;
    return cells;
}

// Each value is the cell a recordset would hold (its text left in place),
// converted by the recordset's own conversion.
void CKxDbRowReader::FillValueString(int column, CString& value) const
{
    const char* text = nullptr;
    const CKxDbRecordset::Cell& cell = Decoded().At(column, text);
    CKxDbRecordset::ToString(cell, text, value);
}

void CKxDbRowReader::FillValueInt(int column, int& value, int nullValue) const
{
    const char* text = nullptr;
    const CKxDbRecordset::Cell& cell = Decoded().At(column, text);
    CKxDbRecordset::ToInt(cell, text, value, nullValue);
}

void CKxDbRowReader::FillValueLong(int column, long& value, long nullValue) const
{
    const char* text = nullptr;
    const CKxDbRecordset::Cell& cell = Decoded().At(column, text);
    CKxDbRecordset::ToLong(cell, text, value, nullValue);
}

void CKxDbRowReader::FillValueBool(int column, bool& value) const
{
    const char* text = nullptr;
    const CKxDbRecordset::Cell& cell = Decoded().At(column, text);
    CKxDbRecordset::ToBool(cell, text, value);
}

void CKxDbRowReader::FillValueDateTime(int column, COleDateTime& value) const
{
    const char* text = nullptr;
    const CKxDbRecordset::Cell& cell = Decoded().At(column, text);
    CKxDbRecordset::ToDateTime(cell, text, value);
}

void CKxDbRowReader::FillValueDouble(int column, double& value) const
{
    const char* text = nullptr;
    const CKxDbRecordset::Cell& cell = Decoded().At(column, text);
    CKxDbRecordset::ToDouble(cell, text, value);
}

void CKxDbRowReader::Fail()
{
    CString failure = L"KxDbCommand::ExecuteWithResult() - Ungültiges Statement\n\n" + m_sql + "\n\n";
    CKxDbHelper::DescribeException(nullptr, m_keep, failure);
    throw failure;
}

CKxDbTempInMemory::CKxDbTempInMemory(CKxDbConnection* connection)
    : m_session(connection ? connection->GetConnection() : nullptr)
{
    sqlite3* db = m_session ? m_session->Handle() : nullptr;
    if (!db || !sqlite3_get_autocommit(db))
    {
        m_session.reset();
        return;
    }
    DbLock lock(db);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA temp_store", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        m_previous = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    if (m_previous < 0 || m_previous == 2 ||
        sqlite3_exec(db, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr) != SQLITE_OK)
        m_session.reset();
}

CKxDbTempInMemory::~CKxDbTempInMemory()
{
    sqlite3* db = m_session ? m_session->Handle() : nullptr;
    if (db && sqlite3_get_autocommit(db))
        sqlite3_exec(db, ("PRAGMA temp_store=" + std::to_string(m_previous)).c_str(), nullptr, nullptr, nullptr);
}

bool KxDbInTransaction(CKxDbConnection* connection)
{
    const KxDbConnectionRef session = connection ? connection->GetConnection() : KxDbConnectionRef();
    sqlite3* db = session ? session->Handle() : nullptr;
    return db && !sqlite3_get_autocommit(db);
}

KxDbChangeMark KxDbCurrentMark(CKxDbConnection* connection)
{
    KxDbChangeMark mark;
    const KxDbConnectionRef session = connection ? connection->GetConnection() : KxDbConnectionRef();
    sqlite3* db = session ? session->Handle() : nullptr;
    if (!db || !sqlite3_get_autocommit(db))
        return mark;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
    {
        mark.serial = session->Serial();
        mark.dataVersion = sqlite3_column_int64(stmt, 0);
        mark.changes = sqlite3_total_changes64(db);
    }
    sqlite3_finalize(stmt);
    return mark;
}

std::vector<CString> KxQueryTexts(CKxDbConnection* connection, const CString& sql)
{
    CKxDbCommand cmd(connection, sql);
    CKxDbRecordset* rs = cmd.ExecuteWithResult();
    std::vector<CString> texts;
    texts.reserve(rs->GetRecordCount());
    for (; rs->HasRecord(); rs->MoveNext())
    {
        CString text;
        rs->FillValueString(0, text);
        texts.push_back(text);
    }
    return texts;
}

// ---------------------------------------------------------------- prepared command

CKxDbPreparedCommand::CKxDbPreparedCommand(CKxDbConnection* connection, const CString& sql)
    : m_connection(connection),
      m_sql(sql)
{
}

CKxDbPreparedCommand::~CKxDbPreparedCommand()
{
    m_result.reset();
    // A statement of a connection closed since was finalized by the close.
    if (m_stmt && m_session && m_session->Serial() == m_serial)
        sqlite3_finalize(m_stmt);
}

bool CKxDbPreparedCommand::Ready()
{
    if (m_stmt)
    {
        // A statement of a connection closed since is of no use any more
        // (and was finalized by the close).
        if (m_session && m_session->Serial() == m_serial)
            return true;
        m_stmt = nullptr;
    }
    m_session = m_connection ? m_connection->GetConnection() : nullptr;
    if (!m_session || !m_session->Handle())
    {
        if (m_failure.empty())
            m_failure.push_back(NotOpenError());
        return false;
    }
    m_session->ClearErrors();
    if (!m_session->Prepare(m_sql, &m_stmt))
    {
        if (m_failure.empty())
            m_failure = m_session->Errors();
        return false;
    }
    m_serial = m_session->Serial();
    return true;
}

void CKxDbPreparedCommand::Check(int rc)
{
    if (rc == SQLITE_OK || !m_failure.empty())
        return;
    if (rc == SQLITE_RANGE)
        m_failure.push_back(MakeError(rc, "The statement has no value mark of this number.", "Quillaven"));
    else
        m_failure.push_back(MakeError(rc, Utf8(sqlite3_errstr(rc)), wxString()));
}

void CKxDbPreparedCommand::BindNull(int index)
{
    if (Ready())
        Check(sqlite3_bind_null(m_stmt, index));
}

void CKxDbPreparedCommand::BindInt(int index, int value, int nullValue) { BindLong(index, value, nullValue); }

void CKxDbPreparedCommand::BindLong(int index, long value, long nullValue)
{
    if (!Ready())
        return;
    Check(value == nullValue ? sqlite3_bind_null(m_stmt, index) : sqlite3_bind_int64(m_stmt, index, value));
}

void CKxDbPreparedCommand::BindLong(int index, long value)
{
    if (Ready())
        Check(sqlite3_bind_int64(m_stmt, index, value));
}

void CKxDbPreparedCommand::BindBool(int index, bool value)
{
    if (Ready())
        Check(sqlite3_bind_int(m_stmt, index, value ? 1 : 0));
}

void CKxDbPreparedCommand::BindDouble(int index, double value)
{
    if (Ready())
        Check(sqlite3_bind_double(m_stmt, index, value));
}

namespace {
// Texts from this length on are converted into a buffer of their own that
// SQLite takes over, instead of the command's scratch buffer that SQLite
// copies: a long text (a note of many megabytes) is held once in UTF-8, not
// twice, and the scratch buffer does not keep its size afterwards.
constexpr size_t kOwnBufferFrom = 64 * 1024;

// The length of the text in UTF-8 as the logbook stores it, from position
// from on (what lies before is ASCII).
size_t Utf8Length(const wchar_t* wide, size_t n, size_t from)
{
    return from + KxUtf8::EncodedLength(wide + from, n - from, KxUtf8::kKeep);
}

// The characters from position i on as UTF-8 at out (room measured by
// Utf8Length).
void PutUtf8(const wchar_t* wide, size_t n, size_t i, char* out) { KxUtf8::Put(wide + i, n - i, KxUtf8::kKeep, out); }
} // namespace

void CKxDbPreparedCommand::BindString(int index, const CString& text, bool nullIfEmpty)
{
    if (!Ready())
        return;
    if (text.empty() && nullIfEmpty)
    {
        Check(sqlite3_bind_null(m_stmt, index));
        return;
    }
    const size_t n = text.length();
    const wchar_t* wide = text.wc_str();
    if (n >= kOwnBufferFrom)
    {
        // Measured first, converted into a buffer SQLite frees when the
        // value is bound again or the statement ends (also when the bind
        // fails).
        const size_t length = Utf8Length(wide, n, 0);
        char* own = static_cast<char*>(sqlite3_malloc64(length + 1));
        if (!own)
        {
            Check(SQLITE_NOMEM);
            return;
        }
        PutUtf8(wide, n, 0, own);
        own[length] = '\0';
        Check(sqlite3_bind_text64(m_stmt, index, own, length, sqlite3_free, SQLITE_UTF8));
        return;
    }
    // Plain ASCII (most texts) needs no conversion.
    m_scratch.resize(n);
    size_t i = 0;
    for (; i < n && static_cast<unsigned long>(wide[i]) < 0x80; ++i)
        m_scratch[i] = static_cast<char>(wide[i]);
    // The rest in UTF-8 in the same buffer, measured first.
    const size_t length = Utf8Length(wide, n, i);
    m_scratch.resize(length);
    PutUtf8(wide, n, i, m_scratch.data() + i);
    Check(sqlite3_bind_text(m_stmt, index, m_scratch.data(), static_cast<int>(length), SQLITE_TRANSIENT));
}

void CKxDbPreparedCommand::ClearBindings()
{
    if (m_stmt && m_session && m_session->Serial() == m_serial)
        sqlite3_clear_bindings(m_stmt);
}

void CKxDbPreparedCommand::BindDate(int index, const COleDateTime& value, bool nullAllowed)
{
    if (value.GetStatus() != COleDateTime::valid)
    {
        if (!nullAllowed)
            throw CString("CKxDbHelper::Format() - NULL is not allowed");
        BindNull(index);
        return;
    }
    if (!Ready())
        return;
    // The text the literal's reader gives for this value (it takes years
    // from 100 on), so that a bound date and a literal are stored alike.
    SYSTEMTIME st{};
    value.GetAsSystemTime(st);
    const int year = st.wYear;
    if (year < 100 || year > 9999)
    {
        if (m_failure.empty())
            m_failure.push_back(
                MakeError(SQLITE_MISMATCH, wxString::Format("The date cannot be stored: year %d", year), "Quillaven"));
        return;
    }
    char iso[19];
    const auto put = [&iso](int at, int number, int digits) {
        for (int i = digits - 1; i >= 0; --i, number /= 10)
            iso[at + i] = static_cast<char>('0' + number % 10);
    };
    put(0, year, 4);
    iso[4] = '-';
    put(5, st.wMonth, 2);
    iso[7] = '-';
    put(8, st.wDay, 2);
    iso[10] = ' ';
    put(11, st.wHour, 2);
    iso[13] = ':';
    put(14, st.wMinute, 2);
    iso[16] = ':';
    put(17, st.wSecond, 2);
    Check(sqlite3_bind_text(m_stmt, index, iso, sizeof iso, SQLITE_TRANSIENT));
}

bool CKxDbPreparedCommand::Run(CKxDbRecordset* into)
{
    if (!Ready() || !m_failure.empty())
    {
        if (m_session)
        {
            m_session->ClearErrors();
            for (const KxDbError& e : m_failure)
                m_session->AddError(static_cast<int>(e.number), e.description, e.source);
        }
        return false;
    }
    m_session->ClearErrors();
    const bool ok = m_session->Step(m_stmt, into);
    sqlite3_reset(m_stmt);
    return ok;
}

bool CKxDbPreparedCommand::Execute()
{
    m_result.reset();
    const bool ok = Run(nullptr);
    if (!ok)
    {
        if (m_session)
            CKxDbHelper::ShowException(nullptr, m_session);
        else
            ShowReport(ReportOf(m_failure));
    }
    // A failed preparation or binding is reported once; the next run tries
    // with what is bound then.
    m_failure.clear();
    return ok;
}

CKxDbRecordset* CKxDbPreparedCommand::ExecuteWithResult()
{
    // The recordset of the last run takes the new rows: its memory and its
    // column kinds serve again.
    std::unique_ptr<CKxDbRecordset> result = std::move(m_result);
    if (result && m_stmt && result->m_columns == sqlite3_column_count(m_stmt))
        result->Rewind();
    else
        result.reset(new CKxDbRecordset);
    if (!Run(result.get()))
    {
        CString failure = L"KxDbCommand::ExecuteWithResult() - Ungültiges Statement\n\n";
        failure += m_sql + "\n\n";
        if (m_session)
            CKxDbHelper::DescribeException(nullptr, m_session, failure);
        else
            failure += ReportOf(m_failure);
        m_failure.clear();
        throw failure;
    }
    m_result = std::move(result);
    return m_result.get();
}

// ---------------------------------------------------------------- recordset

namespace {
// Blocks of result memory. Fresh memory costs a page fault per page on first
// touch, so the blocks of finished results are kept (up to 16 MB) and reused.
constexpr size_t kBlockBytes = 64 * 1024;
constexpr size_t kPoolBlocks = 256;
std::mutex g_poolMutex;
// Cleared when the pool is freed at exit; a result freed later (by another
// static object) returns its blocks straight to the heap.
std::atomic<bool> g_poolOpen{true};

// Frees the pooled blocks at exit, so no block outlives the process unowned.
struct BlockPool
{
    std::vector<void*> blocks;
    ~BlockPool()
    {
        std::lock_guard<std::mutex> lock(g_poolMutex);
        g_poolOpen = false;
        for (void* block : blocks)
            ::operator delete(block);
        blocks.clear();
    }
} g_pool;

void* TakeBlock()
{
    if (g_poolOpen)
    {
        std::lock_guard<std::mutex> lock(g_poolMutex);
        if (g_poolOpen && !g_pool.blocks.empty())
        {
            void* block = g_pool.blocks.back();
            g_pool.blocks.pop_back();
            return block;
        }
    }
    return ::operator new(kBlockBytes);
}

void GiveBlock(void* block)
{
    if (g_poolOpen)
    {
        std::lock_guard<std::mutex> lock(g_poolMutex);
        if (g_poolOpen && g_pool.blocks.size() < kPoolBlocks)
        {
            g_pool.blocks.push_back(block);
            return;
        }
    }
    ::operator delete(block);
}
} // namespace

CKxDbRecordset::~CKxDbRecordset()
{
    const bool pooled = static_cast<size_t>(m_columns) * sizeof(Cell) <= kBlockBytes;
    for (Cell* block : m_blocks)
    {
        if (pooled)
            GiveBlock(block);
        else
            ::operator delete(block);
    }
}

void CKxDbRecordset::Rewind()
{
    m_rows = 0;
    m_row = 0;
    m_text.clear();
}

void CKxDbRecordset::MoveNext()
{
    if (m_row < m_rows)
        ++m_row;
}

CKxDbRecordset::Cell* CKxDbRecordset::AddRow()
{
    const size_t columns = static_cast<size_t>(m_columns);
    if (m_rows == 0)
        m_rowsPerBlock = std::max<size_t>(1, kBlockBytes / (sizeof(Cell) * (columns ? columns : 1)));
    const size_t inBlock = m_rows % m_rowsPerBlock;
    if (inBlock == 0 && m_rows / m_rowsPerBlock >= m_blocks.size())
    {
        if (columns * sizeof(Cell) > kBlockBytes)
            m_blocks.push_back(static_cast<Cell*>(::operator new(columns * sizeof(Cell))));
        else
            m_blocks.push_back(static_cast<Cell*>(TakeBlock()));
    }
    ++m_rows;
    return m_blocks[(m_rows - 1) / m_rowsPerBlock] + inBlock * columns;
}

const CKxDbRecordset::Cell& CKxDbRecordset::At(int column) const
{
    if (m_row >= m_rows)
        throw CString("CKxDbRecordset::GetValue() - no current record");
    if (column < 0 || column >= m_columns)
        throw wxString::Format("CKxDbRecordset::GetValue() - column %d does not exist", column);
    return m_blocks[m_row / m_rowsPerBlock]
                   [(m_row % m_rowsPerBlock) * static_cast<size_t>(m_columns) + static_cast<size_t>(column)];
}

void CKxDbRecordset::MakeCell(sqlite3_value* value, ColumnKind kind, Cell& cell, const char*& text)
{
    switch (sqlite3_value_type(value))
    {
    case SQLITE_NULL: cell.vt = VT_NULL; break;
    case SQLITE_INTEGER:
    {
        const sqlite3_int64 v = sqlite3_value_int64(value);
        if (kind == ColumnKind::Date)
        {
            cell.vt = VT_DATE;
            cell.r8 = static_cast<double>(v);
        }
        else if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
        {
            cell.vt = VT_I4;
            cell.i4 = static_cast<int32_t>(v);
        }
        else
        {
            cell.vt = VT_R8;
            cell.r8 = static_cast<double>(v);
        }
        break;
    }
    case SQLITE_FLOAT:
        cell.vt = kind == ColumnKind::Date ? VT_DATE : VT_R8;
        cell.r8 = sqlite3_value_double(value);
        break;
    case SQLITE_TEXT:
    {
        const char* s = reinterpret_cast<const char*>(sqlite3_value_text(value));
        const int n = sqlite3_value_bytes(value);
        double date;
        if (kind == ColumnKind::Date && (n == 19 || n == 10) && ParseIsoDate(s, static_cast<size_t>(n), date))
        {
            cell.vt = VT_DATE;
            cell.r8 = date;
        }
        else
        {
            cell.vt = VT_BSTR;
            cell.offset = 0;
            cell.length = static_cast<uint32_t>(n);
            text = s;
        }
        break;
    }
    default: cell.vt = kVtByteArray; break;
    }
}

COleVariant CKxDbRecordset::ValueOf(const Cell& cell, const char* base)
{
    switch (cell.vt)
    {
    case VT_NULL: return COleVariant::MakeNull();
    case VT_I4: return COleVariant::MakeI4(cell.i4);
    case VT_R8: return COleVariant::MakeR8(cell.r8);
    case VT_DATE: return COleVariant::MakeDate(cell.r8);
    case VT_BSTR: return COleVariant::MakeText(TextOf(base + cell.offset, cell.length));
    default:
    {
        COleVariant v;
        v.vt = cell.vt;
        return v;
    }
    }
}

// The getters read the common kinds straight from the cell (no variant in
// between); every other kind takes the general conversion.
void CKxDbRecordset::ToString(const Cell& cell, const char* base, CString& value)
{
    if (cell.vt == VT_BSTR)
        value = TextOf(base + cell.offset, cell.length);
    else if (cell.vt == VT_NULL)
        value.clear();
    else
        KxDbConvert::ToString(ValueOf(cell, base), value);
}

void CKxDbRecordset::ToInt(const Cell& cell, const char* base, int& value, int nullValue)
{
    if (cell.vt == VT_I4)
        value = cell.i4;
    else if (cell.vt == VT_NULL)
        value = nullValue;
    else
        KxDbConvert::ToInt(ValueOf(cell, base), value, nullValue);
}

void CKxDbRecordset::ToLong(const Cell& cell, const char* base, long& value, long nullValue)
{
    if (cell.vt == VT_I4)
        value = cell.i4;
    else if (cell.vt == VT_NULL)
        value = nullValue;
    else
        KxDbConvert::ToLong(ValueOf(cell, base), value, nullValue);
}

void CKxDbRecordset::ToBool(const Cell& cell, const char* base, bool& value)
{
    if (cell.vt == VT_I4)
        value = cell.i4 == 1;
    else
        KxDbConvert::ToBool(ValueOf(cell, base), value);
}

void CKxDbRecordset::ToDateTime(const Cell& cell, const char* base, COleDateTime& value)
{
    if (cell.vt == VT_DATE)
        value = COleDateTime(cell.r8);
    else
        KxDbConvert::ToDateTime(ValueOf(cell, base), value);
}

void CKxDbRecordset::ToDouble(const Cell& cell, const char* base, double& value)
{
    if (cell.vt == VT_R8)
        value = cell.r8;
    else
        KxDbConvert::ToDouble(ValueOf(cell, base), value);
}

COleVariant CKxDbRecordset::GetValue(int column) const { return ValueOf(At(column), m_text.data()); }

void CKxDbRecordset::FillValueString(int column, CString& value) const { ToString(At(column), m_text.data(), value); }

void CKxDbRecordset::FillValueChar(int column, wchar_t& value) const { KxDbConvert::ToChar(GetValue(column), value); }

void CKxDbRecordset::FillValueInt(int column, int& value, int nullValue) const
{
    ToInt(At(column), m_text.data(), value, nullValue);
}

void CKxDbRecordset::FillValueLong(int column, long& value, long nullValue) const
{
    ToLong(At(column), m_text.data(), value, nullValue);
}

void CKxDbRecordset::FillValueBool(int column, bool& value) const { ToBool(At(column), m_text.data(), value); }

void CKxDbRecordset::FillValueDateTime(int column, COleDateTime& value) const
{
    ToDateTime(At(column), m_text.data(), value);
}

void CKxDbRecordset::FillValueDouble(int column, double& value) const { ToDouble(At(column), m_text.data(), value); }

// ---------------------------------------------------------------- conversions

namespace KxDbConvert {
void ToString(const COleVariant& v, CString& value)
{
    char buffer[64];
    switch (v.vt)
    {
    case VT_EMPTY:
    case VT_NULL: value.clear(); return;
    case VT_I2:
        std::snprintf(buffer, sizeof buffer, "%hd", v.iVal);
        value = buffer;
        return;
    case VT_I4:
        std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(v.lVal));
        value = buffer;
        return;
    case VT_R4:
        std::snprintf(buffer, sizeof buffer, "%e", static_cast<double>(v.fltVal));
        value = buffer;
        return;
    case VT_R8:
        std::snprintf(buffer, sizeof buffer, "%e", v.dblVal);
        value = buffer;
        return;
    case VT_CY:
    {
        // The amount in the user's number format: up to four decimals,
        // without trailing zeros.
        const int64_t scaled = v.llVal;
        const uint64_t magnitude = scaled < 0 ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
        std::snprintf(buffer, sizeof buffer, "%s%llu", scaled < 0 ? "-" : "",
                      static_cast<unsigned long long>(magnitude / 10000));
        CString text = buffer;
        unsigned fraction = static_cast<unsigned>(magnitude % 10000);
        if (fraction)
        {
            std::snprintf(buffer, sizeof buffer, "%04u", fraction);
            std::string digits = buffer;
            while (!digits.empty() && digits.back() == '0')
                digits.pop_back();
            text += KxGetLocale().decimalSep + wxString(digits);
        }
        value = text;
        return;
    }
    case VT_DATE: value = COleDateTime(v.date).Format("%m %d %y"); return;
    case VT_BSTR: value = v.strVal; return;
    default: throw CString(kNotString);
    }
}

void ToChar(const COleVariant& v, wchar_t& value)
{
    if (v.vt != VT_BSTR || v.strVal.length() != 1)
        throw CString(kNotChar);
    value = static_cast<wchar_t>(v.strVal[0].GetValue());
}

namespace {
template <typename T>
void ToIntegral(const COleVariant& v, T& value, T nullValue)
{
    int64_t out = 0;
    switch (v.vt)
    {
    case VT_NULL: value = nullValue; return;
    case VT_I2: value = v.iVal; return;
    case VT_I4: value = static_cast<T>(v.lVal); return;
    case VT_R4:
    case VT_R8:
    {
        const double d = v.vt == VT_R4 ? static_cast<double>(v.fltVal) : v.dblVal;
        if (!NudgeToInteger(d, static_cast<double>(std::numeric_limits<T>::min()),
                            static_cast<double>(std::numeric_limits<T>::max()), out))
            throw CString(kNotInteger);
        value = static_cast<T>(out);
        return;
    }
    default: throw CString(kNotInteger);
    }
}
} // namespace

void ToInt(const COleVariant& v, int& value, int nullValue) { ToIntegral<int>(v, value, nullValue); }
void ToLong(const COleVariant& v, long& value, long nullValue) { ToIntegral<long>(v, value, nullValue); }

void ToBool(const COleVariant& v, bool& value)
{
    switch (v.vt)
    {
    case VT_I2: value = v.iVal == 1; return;
    case VT_I4: value = v.lVal == 1; return;
    default: throw CString(kNotBoolean);
    }
}

void ToDateTime(const COleVariant& v, COleDateTime& value)
{
    switch (v.vt)
    {
    case VT_NULL: value = COleDateTime::Null(); return;
    case VT_DATE: value = COleDateTime(v.date); return;
    default: throw CString(kNotDateTime);
    }
}

void ToDouble(const COleVariant& v, double& value)
{
    switch (v.vt)
    {
    case VT_NULL: value = 0.0; return;
    case VT_R4: value = v.fltVal; return;
    case VT_R8: value = v.dblVal; return;
    default: throw CString(kNotDouble);
    }
}
} // namespace KxDbConvert

// ---------------------------------------------------------------- helper

CString CKxDbHelper::FormatString(const CString& text, bool nullIfEmpty)
{
    if (text.empty() && nullIfEmpty)
        return "NULL";
    CString out;
    out.reserve(text.length() + 2);
    out += '\'';
    for (wxUniChar c : text)
    {
        if (c == '\'')
            out += '\'';
        out += c;
    }
    out += '\'';
    return out;
}

CString CKxDbHelper::Format(const COleDateTime& value, bool nullAllowed)
{
    if (value.GetStatus() != COleDateTime::valid)
    {
        if (nullAllowed)
            return "NULL";
        throw CString("CKxDbHelper::Format() - NULL is not allowed");
    }
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "#%02d/%02d/%04d %02d:%02d:%02d#", value.GetMonth(), value.GetDay(),
                  value.GetYear(), value.GetHour(), value.GetMinute(), value.GetSecond());
    return buffer;
}

CString CKxDbHelper::FormatInt(int value, int nullValue) { return FormatLong(value, nullValue); }

CString CKxDbHelper::FormatLong(long value, long nullValue)
{
    if (value == nullValue)
        return "NULL";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%ld", value);
    return buffer;
}

CString CKxDbHelper::FormatDouble(double value, int nullValue)
{
    if (std::fabs(std::fabs(value) - std::fabs(static_cast<double>(nullValue))) < 1e-8)
        return "NULL";
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return buffer;
}

CString CKxDbHelper::FormatIntCondition(int value, int nullValue)
{
    if (value == nullValue)
        return " IS NULL";
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "=%d", value);
    return buffer;
}

void CKxDbHelper::AppendAdoErrors(const KxDbConnectionRef& connection, CString& text)
{
    if (!connection)
        return;
    try
    {
        text += ReportOf(connection->Errors());
    }
    catch (const std::exception&)
    {
        text += "*** UNABLE TO LOG ADO ERROR *** (MFC Exception was raised while logging exception)\n";
    }
    catch (...)
    {
        text += "*** UNABLE TO LOG ADO ERROR *** (Unknown Exception was raised while logging exception)\n";
    }
}

void CKxDbHelper::DescribeException(const std::exception*, const KxDbConnectionRef& connection, CString& text)
{
    try
    {
        AppendAdoErrors(connection, text);
    }
    catch (...)
    {
        text += "*** UNABLE TO LOG ADO ERROR *** (Unknown Exception was raised while logging exception)\n";
    }
}

void CKxDbHelper::DescribeUnknownException(const KxDbConnectionRef& connection, CString& text)
{
    try
    {
        AppendAdoErrors(connection, text);
    }
    catch (...)
    {
        text += "*** Unhandled Exception in Exception Handler ***\n";
    }
}

void CKxDbHelper::ShowException(const std::exception* e, const KxDbConnectionRef& connection)
{
    CString text;
    DescribeException(e, connection, text);
    ShowReport(text);
}

void CKxDbHelper::ShowUnknownException(const KxDbConnectionRef& connection)
{
    CString text;
    DescribeUnknownException(connection, text);
    ShowReport(text);
}

CKxDbQuietScope::CKxDbQuietScope() { ++t_quiet; }

CKxDbQuietScope::~CKxDbQuietScope() { --t_quiet; }

// ---------------------------------------------------------------- savepoint

CKxDbSavepoint::CKxDbSavepoint(CKxDbConnection* connection)
{
    m_session = connection ? connection->GetConnection() : nullptr;
    if (!m_session)
        return;
    m_session->ClearErrors();
    // Outside any transaction the savepoint opens one with BEGIN, which
    // SQLite treats as the same: the savepoints nested in it then keep their
    // undo pages only while they are open, where an outermost SAVEPOINT
    // would make them pile up until its end (a bulk store of thousands of
    // items wrote them all to a temporary file).
    if (m_session->Handle() && sqlite3_get_autocommit(m_session->Handle()))
    {
        m_transaction = m_session->RunKept("BEGIN");
        if (m_transaction)
        {
            m_active = true;
            return;
        }
        // Another thread began one in the meantime: a savepoint joins it.
        m_session->ClearErrors();
    }
    // Savepoints nest strictly, so the depth names each one uniquely among
    // those open, and their statements are prepared once per depth.
    m_depth = m_session->SavepointDepth()++;
    m_name = "kx_savepoint_" + std::to_string(m_depth);
    m_active = m_session->RunKept("SAVEPOINT " + m_name);
    if (!m_active)
    {
        m_session->SavepointDepth() = m_depth;
        CKxDbHelper::ShowException(nullptr, m_session);
    }
}

CKxDbSavepoint::~CKxDbSavepoint()
{
    if (m_active)
        Rollback();
}

bool CKxDbSavepoint::Release()
{
    if (!m_active)
        return false;
    m_session->ClearErrors();
    if (!m_session->RunKept(m_transaction ? std::string("COMMIT") : "RELEASE " + m_name))
    {
        CString report;
        CKxDbHelper::DescribeException(nullptr, m_session, report);
        Rollback();
        ShowReport(report);
        return false;
    }
    m_active = false;
    if (!m_transaction)
        m_session->SavepointDepth() = m_depth;
    return true;
}

void CKxDbSavepoint::Rollback()
{
    if (!m_active)
        return;
    if (m_transaction)
    {
        // A failed COMMIT may have ended the transaction already.
        if (!sqlite3_get_autocommit(m_session->Handle()))
            m_session->RunKept("ROLLBACK");
    }
    else
    {
        m_session->RunKept("ROLLBACK TO " + m_name);
        m_session->RunKept("RELEASE " + m_name);
        m_session->SavepointDepth() = m_depth;
    }
    m_active = false;
}
