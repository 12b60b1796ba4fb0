/*
 * Keeps the sort key of each row of a loaded list in memory, so that the place of a new or changed
 * row is found by binary search instead of running the whole query again. Load reads the keys and
 * checks them against the list's ids. Find then reads one row's key into pending and answers its
 * place, and Insert or Replace moves that pending key into the list. The comparison here has to
 * agree with SQLite's own order. Where that cannot be assured, Load refuses, and a position out of
 * range discards the keys, after which Find answers -2 until the next Load.
 */
#include "core/db/KxDbOrder.h"

#include "core/db/KxDb.h"
#include "core/text/KxFold.h"
#include "core/db/KxJetSql.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstring>

namespace {
// The collations CompareText can reproduce. A column with another one makes CollationOf fail and
// with it Load, since a search by a different order would give wrong places.
enum class Collation : uint8_t
{
    Binary,
    NoCase,
    NoCaseU,
    RTrim
};

// One value of a key, as SQLite stores it.
struct Value
{
    // The type says which of the other members counts: i for an integer, r for a float, bytes for
    // a text or blob, none for NULL.
    int type = SQLITE_NULL;
    int64_t i = 0;
    double r = 0;
    std::string bytes; // text or blob
};

using Key = std::vector<Value>;

bool CollationOf(const char* name, Collation& out)
{
    // A missing name means SQLite's default, BINARY. Names are compared without case, as SQLite
    // does.
    if (!name || sqlite3_stricmp(name, "BINARY") == 0)
        out = Collation::Binary;
    else if (sqlite3_stricmp(name, "NOCASE") == 0)
        out = Collation::NoCase;
    else if (sqlite3_stricmp(name, kKxNoCaseCollation) == 0)
        out = Collation::NoCaseU;
    else if (sqlite3_stricmp(name, "RTRIM") == 0)
        out = Collation::RTrim;
    else
        return false;
    return true;
}

int Sign(int64_t v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

int CompareBytes(std::string_view a, std::string_view b)
{
    // memcmp compares unsigned bytes, and when one text begins with the other the shorter comes
    // first: "ab" before "abc".
    const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return Sign(static_cast<int64_t>(a.size()) - static_cast<int64_t>(b.size()));
}

int CompareText(const std::string& a, const std::string& b, Collation collation)
{
    switch (collation)
    {
    case Collation::NoCaseU: return Sign(KxCompareNoCaseUtf8(a, b));
    case Collation::NoCase:
    {
        const size_t n = std::min(a.size(), b.size());
        // This folds ASCII letters only, as the built-in NOCASE does; other letters are told apart
        // by KxCompareNoCaseUtf8 under NoCaseU.
        const int c = sqlite3_strnicmp(a.data(), b.data(), static_cast<int>(n));
        if (c != 0)
            return c < 0 ? -1 : 1;
        return Sign(static_cast<int64_t>(a.size()) - static_cast<int64_t>(b.size()));
    }
    case Collation::RTrim:
    {
        std::string_view x(a);
        std::string_view y(b);
        // Only spaces are cut, not tabs, as in SQLite's RTRIM: "ab  " equals "ab".
        while (!x.empty() && x.back() == ' ')
            x.remove_suffix(1);
        while (!y.empty() && y.back() == ' ')
            y.remove_suffix(1);
        return CompareBytes(x, y);
    }
    default: return CompareBytes(a, b);
    }
}

// SQLite's order of two values: NULL, numbers, texts, blobs.
int CompareValues(const Value& a, const Value& b, Collation collation)
{
    // Integers and floats share rank 1, so 2 and 2.5 are compared by value and not by type.
    const auto rank = [](int type) {
        return type == SQLITE_NULL ? 0 : type == SQLITE_TEXT ? 2 : type == SQLITE_BLOB ? 3 : 1;
    };
    const int ra = rank(a.type);
    const int rb = rank(b.type);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    switch (ra)
    {
    case 0: return 0;
    case 1:
        if (a.type == SQLITE_INTEGER && b.type == SQLITE_INTEGER)
            return a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
        else
        {
            // A double has 53 bits for the digits and would round 9007199254740993 to ...992.
            // Where long double has 64, a mixed comparison stays exact.
            const long double x = a.type == SQLITE_INTEGER ? static_cast<long double>(a.i) : a.r;
            const long double y = b.type == SQLITE_INTEGER ? static_cast<long double>(b.i) : b.r;
            return x < y ? -1 : x > y ? 1 : 0;
        }
    case 2: return CompareText(a.bytes, b.bytes, collation);
    default: return CompareBytes(a.bytes, b.bytes);
    }
}

void ReadValue(sqlite3_stmt* stmt, int column, Value& v)
{
    v.type = sqlite3_column_type(stmt, column);
    switch (v.type)
    {
    case SQLITE_INTEGER: v.i = sqlite3_column_int64(stmt, column); break;
    case SQLITE_FLOAT: v.r = sqlite3_column_double(stmt, column); break;
    case SQLITE_TEXT:
    case SQLITE_BLOB:
    {
        // The pointer is asked for before the length, so that the length is that of the form just
        // fetched. The bytes are copied because SQLite's memory ends with the next step or reset.
        // An empty blob comes back as a null pointer and is stored as no bytes.
        const void* p = v.type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(stmt, column))
                                              : sqlite3_column_blob(stmt, column);
        const int n = sqlite3_column_bytes(stmt, column);
        v.bytes.assign(p ? static_cast<const char*>(p) : "", p ? static_cast<size_t>(n) : 0);
        break;
    }
    default: break;
    }
}

bool IsBlank(wxUniChar c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The terms of an ORDER BY text, split at commas outside parentheses,
// quotes and brackets.
std::vector<wxString> SplitTerms(const wxString& orderBy)
{
    std::vector<wxString> terms;
    wxString term;
    int depth = 0;
    wxUniChar quote = 0;
    for (wxUniChar c : orderBy)
    {
        // A doubled quote closes and at once reopens the quoted part, so it needs no case of its
        // own. "Max(a, b), [x,y] DESC" gives two terms.
        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
        }
        else if (c == '\'' || c == '"')
            quote = c;
        else if (c == '[')
            quote = ']';
        else if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (c == ',' && depth == 0)
        {
            terms.push_back(term);
            term.clear();
            continue;
        }
        term += c;
    }
    // The last term has no comma after it and is added here, even when empty. The result therefore
    // has at least one term, which EndsWithId relies on.
    terms.push_back(term);
    for (wxString& t : terms)
        t.Trim(true).Trim(false);
    return terms;
}

// Takes a trailing ASC or DESC off a term.
bool TakeDirection(wxString& term)
{
    const wxString upper = term.Upper();
    for (const char* word : {"DESC", "ASC"})
    {
        const size_t n = std::strlen(word);
        // The blank before the word is required, so a column named "XDESC" keeps its name. "Date
        // DESC" becomes "Date" and answers true; ASC is cut off too but answers false, like no
        // direction at all.
        if (upper.length() > n && upper.EndsWith(word) && IsBlank(upper[upper.length() - n - 1]))
        {
            term.RemoveLast(n);
            term.Trim(true);
            return word[0] == 'D';
        }
    }
    return false;
}

bool IsWordChar(wxUniChar c)
{
    // Everything beyond ASCII counts as part of a word, so a keyword next to an accented letter is
    // not taken for a word of its own.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}

bool HasWord(const wxString& term, const char* word)
{
    // The term is put in capitals, so the word passed in must be in capitals too. Only whole words
    // count: "NULLSTATE" does not contain "NULLS".
    const wxString upper = term.Upper();
    const size_t n = std::strlen(word);
    for (size_t pos = upper.find(word); pos != wxString::npos; pos = upper.find(word, pos + 1))
    {
        const bool before = pos == 0 || !IsWordChar(upper[pos - 1]);
        const bool after = pos + n >= upper.length() || !IsWordChar(upper[pos + n]);
        if (before && after)
            return true;
    }
    return false;
}
} // namespace

struct CKxDbOrderKeys::Impl
{
    // One entry per ORDER BY term in both vectors, at the same index as the term's value in a key.
    std::vector<bool> descending;
    std::vector<Collation> collations;
    // The keys stay where they were stored; the list's order holds their
    // slots, so that a row put in the middle moves a few small numbers, not
    // keys. Slots of erased keys are used again.
    std::vector<Key> pool;
    std::vector<uint32_t> freeSlots;
    CKxBlockVector<uint32_t> order;
    // The key Find read last. Insert and Replace move it out, so each of them needs a Find of its
    // own before it.
    Key pending;
    // The one-row query of Find, prepared once.
    CString keySql;
    KxDbConnectionRef session;
    sqlite3_stmt* stmt = nullptr;
    // The opening of the session the statement belongs to: a close finalizes
    // every statement of its connection, so one of an earlier opening is
    // only forgotten.
    uint64_t serial = 0;

    ~Impl() { Drop(); }

    void Drop()
    {
        if (stmt && session && session->Serial() == serial)
            sqlite3_finalize(stmt);
        stmt = nullptr;
    }

    const Key& At(size_t pos) const { return pool[order[pos]]; }

    // Keeps the key in a slot of the pool and answers the slot.
    uint32_t Keep(Key key)
    {
        if (!freeSlots.empty())
        {
            const uint32_t slot = freeSlots.back();
            freeSlots.pop_back();
            pool[slot] = std::move(key);
            return slot;
        }
        pool.push_back(std::move(key));
        return static_cast<uint32_t>(pool.size() - 1);
    }

    void Clear()
    {
        pool.clear();
        freeSlots.clear();
        order.clear();
        pending.clear();
    }

    int Compare(const Key& a, const Key& b) const
    {
        for (size_t c = 0; c < a.size() && c < b.size(); ++c)
        {
            const int r = CompareValues(a[c], b[c], collations[c]);
            // The sign is turned for the whole comparison, NULLs included: they come first in an
            // ascending term and last in a descending one, as in SQLite.
            if (r != 0)
                return descending[c] ? -r : r;
        }
        return 0;
    }
};

CKxDbOrderKeys::CKxDbOrderKeys() : m(std::make_unique<Impl>()) {}

CKxDbOrderKeys::~CKxDbOrderKeys() = default;

bool CKxDbOrderKeys::SelectList(const CString& orderBy, CString& list)
{
    // Builds what follows the id in the select list: "Date DESC, Number" becomes ", Date, Number".
    // COLLATE and NULLS are refused because the keys are compared by the column's declared
    // collation and the default place of NULL. After false the list may be partly filled.
    list.clear();
    for (wxString term : SplitTerms(orderBy))
    {
        TakeDirection(term);
        if (term.empty() || HasWord(term, "COLLATE") || HasWord(term, "NULLS"))
            return false;
        list << ", " << term;
    }
    return true;
}

// Wraps the terms whose column uses the layer's own collation, so that SQLite sorts ready-made
// keys as bytes instead of calling the collation for each comparison. "T.Name DESC, T.Id" becomes
// "KX_SORTKEY(T.Name) DESC,T.Id" when Name is such a column. If no term qualifies, the text comes
// back exactly as given.
CString CKxDbOrderKeys::WithSortKeys(CKxDbConnection* connection, const CString& orderBy)
{
    KxDbConnectionRef session = connection ? connection->GetConnection() : nullptr;
    if (!session || !session->Handle())
        return orderBy;
    CString result;
    bool changed = false;
    for (wxString term : SplitTerms(orderBy))
    {
        const bool descending = TakeDirection(term);
        const size_t dot = term.find('.');
        const wxString table = dot == wxString::npos ? wxString() : term.Left(dot);
        const wxString column = dot == wxString::npos ? term : term.Mid(dot + 1);
        const char* collation = nullptr;
        Collation kind = Collation::Binary;
        // Only a bare table.column can be looked up in the schema. An expression, a bracketed name
        // or a column without its table keeps its term unchanged.
        const bool plain = !table.empty() && !column.empty() &&
                           (table + column).find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") ==
                               wxString::npos;
        if (plain &&
            sqlite3_table_column_metadata(session->Handle(), nullptr, table.utf8_str(), column.utf8_str(), nullptr,
                                          &collation, nullptr, nullptr, nullptr) == SQLITE_OK &&
            CollationOf(collation, kind) && kind == Collation::NoCaseU)
        {
            term = "KX_SORTKEY(" + term + ")";
            changed = true;
        }
        // TakeDirection has cut the direction off, so DESC is put back outside the wrapped term;
        // ASC is the default and is left out.
        result << (result.empty() ? "" : ",") << term << (descending ? " DESC" : "");
    }
    return changed ? result : orderBy;
}

bool CKxDbOrderKeys::EndsWithId(const CString& orderBy, const std::string& table)
{
    std::vector<wxString> terms = SplitTerms(orderBy);
    wxString last = terms.back();
    // The direction does not matter here, so "Date, Id DESC" counts as ending with the id.
    TakeDirection(last);
    return last.CmpNoCase("Id") == 0 || last.CmpNoCase(wxString::FromUTF8(table) + ".Id") == 0;
}

void CKxDbOrderKeys::Reset()
{
    m_loaded = false;
    m->Clear();
    m->descending.clear();
    m->collations.clear();
    // Drop must run before the session is let go: it asks the session whether the statement is
    // still there to be finalized.
    m->Drop();
    m->session.reset();
    m->keySql.clear();
}

// The query must select the id first and then the ORDER BY terms in their order, and ids must be
// the list as it was loaded by the same order. False leaves no keys behind.
bool CKxDbOrderKeys::Load(CKxDbConnection* connection, const CString& sql, const CKxBlockVector<long>& ids)
{
    Reset();
    KxDbConnectionRef session = connection ? connection->GetConnection() : nullptr;
    if (!session || !session->Handle())
        return false;
    // The directions come from the ORDER BY of the query itself.
    const size_t orderAt = sql.Upper().rfind(" ORDER BY ");
    if (orderAt == wxString::npos)
        return false;
    // The offset is the length of " ORDER BY ", and the last occurrence is taken so that one in a
    // subquery is passed over. Only the directions are read here, so a term wrapped in KX_SORTKEY
    // still counts as one.
    for (wxString term : SplitTerms(sql.Mid(orderAt + 10)))
        m->descending.push_back(TakeDirection(term));

    sqlite3_stmt* stmt = nullptr;
    if (!session->Prepare(sql, &stmt))
    {
        // The keys are optional for the caller, so a failed attempt must not leave its errors for
        // a later report.
        session->ClearErrors();
        return false;
    }
    const int columns = sqlite3_column_count(stmt);
    // With two terms there must be three columns, the id and two values; otherwise directions and
    // values would not pair up.
    bool usable = columns == static_cast<int>(m->descending.size()) + 1;
    // Every term must be a plain column: its collation is then known.
    for (int c = 1; usable && c < columns; ++c)
    {
        const char* table = sqlite3_column_table_name(stmt, c);
        const char* column = sqlite3_column_origin_name(stmt, c);
        const char* database = sqlite3_column_database_name(stmt, c);
        const char* collation = nullptr;
        Collation kind = Collation::Binary;
        // An expression has no table or origin column, so it ends the attempt here.
        usable = table && column &&
                 sqlite3_table_column_metadata(session->Handle(), database, table, column, nullptr, &collation, nullptr,
                                               nullptr, nullptr) == SQLITE_OK &&
                 CollationOf(collation, kind);
        m->collations.push_back(kind);
    }
    size_t row = 0;
    int rc = SQLITE_DONE;
    if (usable)
    {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        {
            // The rows must match the list one by one. If a row was added, removed or moved since
            // the list was read, the keys would belong to other positions.
            if (row >= ids.size() || sqlite3_column_int64(stmt, 0) != ids[row])
            {
                usable = false;
                break;
            }
            Key key(static_cast<size_t>(columns - 1));
            for (int c = 1; c < columns; ++c)
                ReadValue(stmt, c, key[static_cast<size_t>(c - 1)]);
            m->order.push_back(m->Keep(std::move(key)));
            ++row;
        }
    }
    sqlite3_finalize(stmt);
    // Also catches a query that ended with an error and one with fewer rows than the list.
    if (!usable || rc != SQLITE_DONE || row != ids.size())
    {
        Reset();
        return false;
    }
    m_loaded = true;
    return true;
}

// Answers the place for the row, -1 when the query has no such row, and -2 when the keys cannot
// tell. skip is the row's present position, or negative for a row not yet in the list. The answer
// counts without that place, so it fits an Insert made after the Erase of the old position.
int CKxDbOrderKeys::Find(CKxDbConnection* connection, const CString& keySql, long id, int skip)
{
    if (!m_loaded)
        return -2;
    KxDbConnectionRef session = connection ? connection->GetConnection() : nullptr;
    if (!session || !session->Handle())
        return -2;
    // The statement is used again as long as the text, the connection and its opening are the
    // same, which saves a prepare per changed row.
    if (!m->stmt || m->keySql != keySql || m->session != session || m->serial != session->Serial())
    {
        m->Drop();
        if (!session->Prepare(keySql, &m->stmt))
        {
            session->ClearErrors();
            return -2;
        }
        m->keySql = keySql;
        m->session = session;
        m->serial = session->Serial();
    }
    sqlite3_stmt* stmt = m->stmt;
    const int columns = sqlite3_column_count(stmt);
    if (columns != static_cast<int>(m->collations.size()) + 1)
        return -2;
    // The id must be the first parameter of the query, and its columns must be laid out as in
    // Load.
    sqlite3_bind_int64(stmt, 1, id);
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW)
    {
        // Needed on this path too: a statement not reset would refuse the next bind, and it could
        // keep a read lock on the database.
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE ? -1 : -2;
    }
    m->pending.assign(static_cast<size_t>(columns - 1), Value());
    for (int c = 1; c < columns; ++c)
        ReadValue(stmt, c, m->pending[static_cast<size_t>(c - 1)]);
    sqlite3_reset(stmt);

    // The first place whose key sorts after the row's, counted without the
    // place skipped.
    const size_t size = m->order.size();
    // With five rows and skip 2 there are four places, and at(2) reads position 3.
    const size_t count = size - (skip >= 0 && static_cast<size_t>(skip) < size ? 1 : 0);
    const auto at = [&](size_t i) -> const Key& {
        return m->At(skip >= 0 && i >= static_cast<size_t>(skip) ? i + 1 : i);
    };
    // A row that sorts after every other (a flight of today in a list by
    // date) needs no search.
    if (count == 0 || m->Compare(at(count - 1), m->pending) < 0)
        return static_cast<int>(count);
    // Places before low sort before the row, places from high on do not. Equal keys count as not
    // before, so the row lands ahead of its equals: among 10, 20, 20, 30 a new 20 tries places 2,
    // 1 and 0 and gets 1.
    size_t low = 0;
    size_t high = count;
    while (low < high)
    {
        const size_t mid = low + (high - low) / 2;
        if (m->Compare(at(mid), m->pending) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return static_cast<int>(low);
}

void CKxDbOrderKeys::Insert(int pos)
{
    // A position equal to the size appends. Beyond that, keys and list no longer agree, so all
    // keys are dropped instead of answering wrong places later.
    if (m_loaded && pos >= 0 && static_cast<size_t>(pos) <= m->order.size())
        m->order.insert(static_cast<size_t>(pos), m->Keep(std::move(m->pending)));
    else
        Reset();
}

void CKxDbOrderKeys::Replace(int pos)
{
    // For a row that changed but kept its place: the slot stays and only the key in it is new.
    if (m_loaded && pos >= 0 && static_cast<size_t>(pos) < m->order.size())
        m->pool[m->order[static_cast<size_t>(pos)]] = std::move(m->pending);
    else
        Reset();
}

void CKxDbOrderKeys::Erase(int pos)
{
    if (m_loaded && pos >= 0 && static_cast<size_t>(pos) < m->order.size())
    {
        const uint32_t slot = m->order[static_cast<size_t>(pos)];
        m->order.erase(static_cast<size_t>(pos));
        // Assigning an empty key frees the old texts now, as the pool itself does not shrink
        // before the next Clear.
        m->pool[slot] = Key();
        m->freeSlots.push_back(slot);
    }
    else
        Reset();
}

// Taken from the order and not from the pool, which still counts the slots of erased keys.
size_t CKxDbOrderKeys::GetCount() const { return m->order.size(); }
