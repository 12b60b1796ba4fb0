/*
 * Applies Jet ALTER TABLE statements to a SQLite database by editing the stored CREATE TABLE text.
 * KxDbRunAlter matches the statement against five patterns, switches foreign key enforcement off
 * if it was on, and hands the captured groups to Run. Four of the forms give Rebuild a lambda that
 * edits the list of column and constraint items; Rebuild then makes a new table, copies the rows
 * and swaps it in. The fifth, a new UNIQUE column, uses SQLite's own ADD COLUMN plus an index. The
 * Db helper carries the connection and the caller's error string through all of this, and a
 * savepoint undoes a change that fails halfway.
 */
#include "core/db/KxDbAlter.h"

#include "core/db/KxJetSql.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <regex>
#include <vector>

namespace {
std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Trailing semicolons go with the blanks, so "a ; " gives "a"; a leading semicolon stays.
std::string Trim(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a])))
        ++a;
    while (b > a && (std::isspace(static_cast<unsigned char>(s[b - 1])) || s[b - 1] == ';'))
        --b;
    return s.substr(a, b - a);
}

// Blanks collapsed and upper case: two definitions compare equal when they
// say the same.
std::string Normal(const std::string& s)
{
    std::string out;
    for (char c : s)
    {
        if (std::isspace(static_cast<unsigned char>(c)))
        {
            // Leading blanks are skipped because out is still empty; one trailing blank can
            // remain, which Trim removes. "Name  Text(50) " becomes "NAME TEXT(50)".
            if (!out.empty() && out.back() != ' ')
                out += ' ';
        }
        else
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return Trim(out);
}

std::string Unquote(const std::string& name)
{
    if (name.size() >= 2 &&
        ((name.front() == '"' && name.back() == '"') || (name.front() == '[' && name.back() == ']') ||
         (name.front() == '`' && name.back() == '`')))
        return name.substr(1, name.size() - 2);
    return name;
}

// Yields the column name or the leading keyword of an item, without its quotes. A bare word ends
// at the first character that is no letter, digit or underscore, so "CHECK(x>0)" gives "CHECK"; an
// unterminated quote takes the rest of the item.
std::string FirstWord(const std::string& item)
{
    size_t a = 0;
    while (a < item.size() && std::isspace(static_cast<unsigned char>(item[a])))
        ++a;
    size_t b = a;
    if (b < item.size() && (item[b] == '"' || item[b] == '[' || item[b] == '`'))
    {
        const char close = item[b] == '[' ? ']' : item[b];
        b = item.find(close, b + 1);
        b = b == std::string::npos ? item.size() : b + 1;
    }
    else
        while (b < item.size() && (std::isalnum(static_cast<unsigned char>(item[b])) || item[b] == '_'))
            ++b;
    return Unquote(item.substr(a, b - a));
}

bool IsConstraint(const std::string& item)
{
    const std::string w = Upper(FirstWord(item));
    return w == "CONSTRAINT" || w == "PRIMARY" || w == "FOREIGN" || w == "UNIQUE" || w == "CHECK";
}

// The name of a "CONSTRAINT N ..." item, else empty.
std::string ConstraintName(const std::string& item)
{
    if (Upper(FirstWord(item)) != "CONSTRAINT")
        return std::string();
    std::string rest = Trim(item);
    // 10 is the length of "CONSTRAINT". From "CONSTRAINT FK1 FOREIGN KEY (A)" the rest starts at
    // "FK1", which FirstWord returns.
    rest = Trim(rest.substr(10));
    return FirstWord(rest);
}

// Finds whole words without regard to case: "City" is not found in "CityCode". A hit inside a
// longer word does not end the search, so "CityCode, City" still matches at its second place.
bool HasWord(const std::string& text, const std::string& word)
{
    const std::string u = Upper(text), w = Upper(word);
    for (size_t at = u.find(w); at != std::string::npos; at = u.find(w, at + 1))
    {
        const bool before = at == 0 || !(std::isalnum(static_cast<unsigned char>(u[at - 1])) || u[at - 1] == '_');
        const size_t end = at + w.size();
        const bool after = end >= u.size() || !(std::isalnum(static_cast<unsigned char>(u[end])) || u[end] == '_');
        if (before && after)
            return true;
    }
    return false;
}

// The items between the outer parentheses of a CREATE TABLE, split at the
// commas of the top level.
bool SplitTable(const std::string& sql, std::vector<std::string>& items)
{
    const size_t open = sql.find('(');
    const size_t close = sql.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;
    // Commas count as separators at depth 0 and outside quotes: "Id INTEGER, Price DECIMAL(10,2)"
    // gives two items, as the comma in (10,2) is at depth 1. A doubled quote inside a literal
    // closes and reopens it, which leaves the state right.
    int depth = 0;
    char quote = 0;
    std::string current;
    for (size_t i = open + 1; i < close; ++i)
    {
        const char c = sql[i];
        if (quote)
        {
            if (c == quote)
                quote = 0;
        }
        else if (c == '\'' || c == '"')
            quote = c;
        else if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (c == ',' && depth == 0)
        {
            items.push_back(Trim(current));
            current.clear();
            continue;
        }
        current += c;
    }
    if (!Trim(current).empty())
        items.push_back(Trim(current));
    return true;
}

// Holds the connection without owning it and writes failures straight into the caller's error
// string. Success does not clear that string, so it means something only after a call has returned
// false.
class Db
{
public:
    Db(sqlite3* db, std::string& error) : m_db(db), m_error(error) {}

    bool Exec(const std::string& sql)
    {
        char* message = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK)
            return true;
        m_error = message ? message : sqlite3_errmsg(m_db);
        sqlite3_free(message);
        return false;
    }

    // Rows of text columns.
    bool Query(const std::string& sql, std::vector<std::vector<std::string>>& rows, const std::string& bind = {})
    {
        rows.clear();
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        {
            m_error = sqlite3_errmsg(m_db);
            return false;
        }
        // With an empty bind, a ?1 in the statement stays NULL and an equality test on it matches
        // no row.
        if (!bind.empty())
            sqlite3_bind_text(stmt, 1, bind.c_str(), -1, SQLITE_TRANSIENT);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            {
                const unsigned char* text = sqlite3_column_text(stmt, c);
                // NULL comes back as an empty string, so a query that must tell them apart has to
                // do so in its SQL, as the index query in Rebuild does.
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
        {
            m_error = sqlite3_errmsg(m_db);
            return false;
        }
        return true;
    }

    std::string& Error() { return m_error; }

private:
    sqlite3* m_db;
    std::string& m_error;
};

std::string Quote(const std::string& name) { return "\"" + name + "\""; }

using Transform = std::function<bool(std::vector<std::string>& items, std::string& error)>;

// Rebuilds the table with the items the transform leaves; the rows of the
// columns that remain are copied.
bool Rebuild(Db& db, const std::string& tableName, const Transform& transform, const std::string& droppedColumn,
             bool checkKeys)
{
    std::vector<std::vector<std::string>> rows;
    if (!db.Query("SELECT name,sql FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE", rows, tableName))
        return false;
    if (rows.empty())
    {
        db.Error() = "no such table: " + tableName;
        return false;
    }
    // From here on the spelling stored in the schema is used, because the lookups below compare
    // names with a plain =, which is case-sensitive.
    const std::string table = rows[0][0];
    std::vector<std::string> oldItems;
    if (!SplitTable(rows[0][1], oldItems))
    {
        db.Error() = "the definition of " + table + " cannot be read";
        return false;
    }
    // The transform edits a copy and runs before the first write, so when it refuses by returning
    // false nothing has to be undone.
    std::vector<std::string> items = oldItems;
    if (!transform(items, db.Error()))
        return false;
    // A transform that leaves the items alone counts as success and spares the copying of the
    // rows.
    if (items == oldItems)
        return true;

    // The copy covers columns found in both the old and the new definition. With Id, Name, City
    // and City dropped, the list is "Id","Name"; it is used on both sides of the INSERT ...
    // SELECT, so values are paired by name and not by position.
    std::vector<std::string> oldColumns;
    for (const std::string& item : oldItems)
        if (!IsConstraint(item))
            oldColumns.push_back(Upper(FirstWord(item)));
    std::string columns;
    for (const std::string& item : items)
    {
        if (IsConstraint(item))
            continue;
        const std::string name = FirstWord(item);
        if (std::find(oldColumns.begin(), oldColumns.end(), Upper(name)) == oldColumns.end())
            continue;
        columns += (columns.empty() ? "" : ",") + Quote(name);
    }

    // These definitions must be read now, since DROP TABLE removes the table's indexes and
    // triggers from the schema. Indexes that SQLite made itself for UNIQUE or PRIMARY KEY have no
    // SQL text; the new CREATE TABLE makes them again.
    std::vector<std::vector<std::string>> indexes, triggers, views, sequence;
    if (!db.Query("SELECT sql FROM sqlite_master WHERE type='index' AND tbl_name=?1 AND sql IS NOT NULL", indexes,
                  table) ||
        !db.Query("SELECT sql FROM sqlite_master WHERE type='trigger' AND tbl_name=?1", triggers, table) ||
        !db.Query("SELECT name,sql FROM sqlite_master WHERE type='view'", views))
        return false;
    // sqlite_sequence exists only once an AUTOINCREMENT table has been created; selecting from it
    // before that would fail.
    std::vector<std::vector<std::string>> hasSequence;
    if (!db.Query("SELECT 1 FROM sqlite_master WHERE type='table' AND name='sqlite_sequence'", hasSequence))
        return false;
    if (!hasSequence.empty() && !db.Query("SELECT seq FROM sqlite_sequence WHERE name=?1", sequence, table))
        return false;

    const std::string temp = table + "__kxnew";
    std::string body;
    for (const std::string& item : items)
        body += (body.empty() ? "" : ",") + item;
    std::string error;
    // A savepoint works both inside a transaction of the caller and outside one, where BEGIN would
    // fail in the first case.
    bool ok = db.Exec("SAVEPOINT kx_alter");
    if (!ok)
        return false;
    // Views go first because the rename below makes SQLite check the schema, and a view that names
    // the table just dropped would make it fail. They are created again once the table has its
    // name back.
    for (const auto& view : views)
        if (ok)
            ok = db.Exec("DROP VIEW " + Quote(view[0]));
    if (ok)
        ok = db.Exec("CREATE TABLE " + Quote(temp) + "(" + body + ")");
    // This is also where existing rows meet the new definition: a row that breaks a new UNIQUE,
    // CHECK or NOT NULL rule stops the rebuild here.
    if (ok && !columns.empty())
        ok = db.Exec("INSERT INTO " + Quote(temp) + "(" + columns + ") SELECT " + columns + " FROM " + Quote(table));
    // The old table must be gone before the rename, as its name has to be free; its index names
    // are freed by the same step.
    if (ok)
        ok = db.Exec("DROP TABLE " + Quote(table));
    if (ok)
        ok = db.Exec("ALTER TABLE " + Quote(temp) + " RENAME TO " + Quote(table));
    // An index that mentions the dropped column is left out, even if it covers other columns too.
    // The search starts at the first parenthesis so that names do not count: dropping City keeps
    // "CREATE INDEX City ON T(Zip)".
    for (const auto& index : indexes)
        if (ok && (droppedColumn.empty() ||
                   !HasWord(index[0].substr(index[0].find('(') == std::string::npos ? 0 : index[0].find('(')),
                            droppedColumn)))
            ok = db.Exec(index[0]);
    for (const auto& trigger : triggers)
        if (ok)
            ok = db.Exec(trigger[0]);
    for (const auto& view : views)
        if (ok)
            ok = db.Exec(view[1]);
    // The copy sets the counter to the highest id still present. If the old counter was 40 and the
    // last row left is 37, MAX brings it back to 40, so the ids of deleted rows are not handed out
    // again.
    if (ok && !sequence.empty())
        ok = db.Exec("UPDATE sqlite_sequence SET seq=MAX(seq," + sequence[0][0] + ") WHERE name='" + table + "'");
    if (ok && checkKeys)
    {
        std::vector<std::vector<std::string>> violations;
        ok = db.Query("PRAGMA foreign_key_check(" + Quote(table) + ")", violations);
        if (ok && !violations.empty())
        {
            db.Error() = "the data of " + table + " violates the key";
            ok = false;
        }
    }
    if (ok)
        return db.Exec("RELEASE kx_alter");
    // The first error is kept aside, because a failure in the two statements below would overwrite
    // it.
    error = db.Error();
    db.Exec("ROLLBACK TO kx_alter");
    // ROLLBACK TO undoes the changes but leaves the savepoint open; RELEASE takes it off the
    // stack.
    db.Exec("RELEASE kx_alter");
    db.Error() = error;
    return false;
}

// The translated definition of a column ("C <type> ..."), as ALTER TABLE
// ... ADD would create it.
bool TranslateColumn(const std::string& table, const std::string& definition, std::string& out, std::string& error)
{
    // The column is wrapped in a whole statement for the translator, and the part after ADD COLUMN
    // is cut out of the result again.
    const std::string prefix = "ALTER TABLE " + table + " ADD COLUMN ";
    std::string sql;
    if (!KxTranslateJetSql(prefix + definition, sql, error))
        return false;
    const size_t at = Upper(sql).find(" ADD COLUMN ");
    if (at == std::string::npos)
    {
        error = "the column definition cannot be read";
        return false;
    }
    // 12 is the length of " ADD COLUMN " with both blanks. The position found in the upper-case
    // copy fits sql, since Upper keeps the length.
    out = Trim(sql.substr(at + 12));
    return true;
}

// form is the index into the patterns of KxDbRunAlter, so the cases must stay in that order. m[1]
// is the table and m[2] the column or constraint; m[3], the remaining text, exists for forms 0, 1
// and 4.
KxDbAlterResult Run(Db& db, const std::smatch& m, int form)
{
    const std::string table = m[1];
    switch (form)
    {
    case 0: // ALTER COLUMN
    {
        const std::string column = Unquote(m[2]);
        std::string definition;
        if (!TranslateColumn(table, column + " " + std::string(m[3]), definition, db.Error()))
            return KxDbAlterResult::Failed;
        const bool ok = Rebuild(
            db, table,
            [&](std::vector<std::string>& items, std::string& error) {
                for (std::string& item : items)
                {
                    if (IsConstraint(item) || Upper(FirstWord(item)) != Upper(column))
                        continue;
                    std::string replaced = definition;
                    // The column keeps its unique index and its key.
                    if (HasWord(item, "UNIQUE") && !HasWord(replaced, "UNIQUE"))
                        replaced += " UNIQUE";
                    // Refusing here comes before Rebuild's savepoint, so the table is untouched.
                    if (HasWord(item, "PRIMARY"))
                    {
                        error = "the key column cannot be changed";
                        return false;
                    }
                    // If only blanks or case differ, the item keeps its old text, and Rebuild then
                    // finds nothing to do.
                    if (Normal(replaced) != Normal(item))
                        item = replaced;
                    return true;
                }
                error = "no such column: " + column;
                return false;
            },
            std::string(), false);
        return ok ? KxDbAlterResult::Done : KxDbAlterResult::Failed;
    }
    case 1: // ADD CONSTRAINT
    {
        const std::string item = "CONSTRAINT " + std::string(m[2]) + " " + Trim(m[3]);
        const bool ok = Rebuild(
            db, table,
            [&](std::vector<std::string>& items, std::string& error) {
                // Plain columns and unnamed constraints yield an empty name, which cannot equal
                // m[2], as the pattern requires at least one character.
                for (const std::string& existing : items)
                    if (Upper(ConstraintName(existing)) == Upper(std::string(m[2])))
                    {
                        error = "the constraint " + std::string(m[2]) + " exists already";
                        return false;
                    }
                items.push_back(item);
                return true;
            },
            std::string(), true);
        return ok ? KxDbAlterResult::Done : KxDbAlterResult::Failed;
    }
    case 2: // DROP CONSTRAINT
    {
        // Only items that start with CONSTRAINT can match; a constraint written inside a column's
        // own item is not looked at.
        const std::string name = Upper(Unquote(m[2]));
        const bool ok = Rebuild(
            db, table,
            [&](std::vector<std::string>& items, std::string& error) {
                const auto before = items.size();
                items.erase(std::remove_if(items.begin(), items.end(),
                                           [&](const std::string& i) { return Upper(ConstraintName(i)) == name; }),
                            items.end());
                if (items.size() == before)
                    error = "no such constraint: " + std::string(m[2]);
                return items.size() != before;
            },
            std::string(), false);
        return ok ? KxDbAlterResult::Done : KxDbAlterResult::Failed;
    }
    case 3: // DROP COLUMN
    {
        const std::string column = Unquote(m[2]);
        const bool ok = Rebuild(
            db, table,
            [&](std::vector<std::string>& items, std::string& error) {
                for (auto it = items.begin(); it != items.end(); ++it)
                    if (!IsConstraint(*it) && Upper(FirstWord(*it)) == Upper(column))
                    {
                        // The erase invalidates the iterator, so the lambda must return without
                        // going on with the loop.
                        items.erase(it);
                        // Table constraints on the column go with it.
                        items.erase(
                            std::remove_if(items.begin(), items.end(),
                                           [&](const std::string& i) { return IsConstraint(i) && HasWord(i, column); }),
                            items.end());
                        return true;
                    }
                error = "no such column: " + column;
                return false;
            },
            column, false);
        return ok ? KxDbAlterResult::Done : KxDbAlterResult::Failed;
    }
    default: // ADD ... UNIQUE
    {
        const std::string column = Unquote(m[2]);
        std::string rest = m[3];
        static const std::regex unique(R"(\bUNIQUE\b)", std::regex::icase);
        // SQLite's ADD COLUMN rejects a UNIQUE column, so the word is taken out and an index does
        // its work: "TEXT(10) UNIQUE" leaves "TEXT(10) ".
        rest = std::regex_replace(rest, unique, "");
        std::string definition;
        if (!TranslateColumn(table, column + " " + rest, definition, db.Error()))
            return KxDbAlterResult::Failed;
        bool ok = db.Exec("SAVEPOINT kx_alter");
        // Existing rows get NULL, which a unique index allows many times. With a default value,
        // two or more rows would collide; the index then fails and the new column is rolled back
        // with it.
        if (ok)
            ok = db.Exec("ALTER TABLE " + Quote(table) + " ADD COLUMN " + definition) &&
                 db.Exec("CREATE UNIQUE INDEX " + Quote("UX" + table + column) + " ON " + Quote(table) + "(" +
                         Quote(column) + ")");
        if (ok)
            return db.Exec("RELEASE kx_alter") ? KxDbAlterResult::Done : KxDbAlterResult::Failed;
        const std::string error = db.Error();
        db.Exec("ROLLBACK TO kx_alter");
        db.Exec("RELEASE kx_alter");
        db.Error() = error;
        return KxDbAlterResult::Failed;
    }
    }
}
} // namespace

// NotAlter means that nothing was run and the caller still has the statement to deal with; a plain
// ADD COLUMN without UNIQUE ends this way too. After Failed, error holds the reason.
KxDbAlterResult KxDbRunAlter(sqlite3* db, std::string_view jetSql, std::string& error)
{
    // Most statements are no ALTER TABLE: a look at the first word decides.
    size_t p = 0;
    while (p < jetSql.size() && std::isspace(static_cast<unsigned char>(jetSql[p])))
        ++p;
    if (jetSql.size() - p < 5 || Upper(std::string(jetSql.substr(p, 5))) != "ALTER")
        return KxDbAlterResult::NotAlter;

    // The order matters: "ADD CONSTRAINT N UNIQUE (A)" would also fit the last pattern, as a
    // column called CONSTRAINT, so the constraint form has to be tried before it.
    static const std::regex forms[] = {
        std::regex(R"(^\s*ALTER\s+TABLE\s+(\w+)\s+ALTER\s+COLUMN\s+(\w+)\s+([\s\S]+?)\s*;?\s*$)", std::regex::icase),
        std::regex(R"(^\s*ALTER\s+TABLE\s+(\w+)\s+ADD\s+CONSTRAINT\s+(\w+)\s+([\s\S]+?)\s*;?\s*$)", std::regex::icase),
        std::regex(R"(^\s*ALTER\s+TABLE\s+(\w+)\s+DROP\s+CONSTRAINT\s+(\w+)\s*;?\s*$)", std::regex::icase),
        std::regex(R"(^\s*ALTER\s+TABLE\s+(\w+)\s+DROP\s+(?:COLUMN\s+)?(\w+)\s*;?\s*$)", std::regex::icase),
        std::regex(R"(^\s*ALTER\s+TABLE\s+(\w+)\s+ADD\s+(?:COLUMN\s+)?(\w+)\s+([\s\S]*\bUNIQUE\b[\s\S]*?)\s*;?\s*$)",
                   std::regex::icase),
    };
    // The matches in m point into this string, so it must live until Run has returned.
    const std::string text(jetSql);
    std::smatch m;
    int form = -1;
    for (int i = 0; i < 5 && form < 0; ++i)
        if (std::regex_match(text, m, forms[i]))
            form = i;
    if (form < 0)
        return KxDbAlterResult::NotAlter;

    Db run(db, error);
    std::vector<std::vector<std::string>> keys;
    if (!run.Query("PRAGMA foreign_keys", keys))
        return KxDbAlterResult::Failed;
    const bool keysOn = !keys.empty() && keys[0][0] == "1";
    // SQLite ignores a change of foreign_keys inside a transaction. Enforcement would stay on, and
    // DROP TABLE would then delete the rows first, setting off the actions or errors of tables
    // that refer to them.
    if (keysOn && !sqlite3_get_autocommit(db))
    {
        error = "The table cannot be changed inside a transaction while foreign keys are checked.";
        return KxDbAlterResult::Failed;
    }
    if (keysOn)
        run.Exec("PRAGMA foreign_keys=OFF");
    const KxDbAlterResult result = Run(run, m, form);
    // Enforcement comes back after a failure as well, and the error from Run is saved so that this
    // statement cannot replace it.
    if (keysOn)
    {
        std::string keep = error;
        run.Exec("PRAGMA foreign_keys=ON");
        error = keep;
    }
    return result;
}
