// The sort keys of an ordered list query, held in memory beside its ids, so
// that the place of one more row is found by a binary search instead of
// running the whole query again. The comparison is SQLite's own for ORDER BY:
// NULL first, numbers before texts, texts by their column's collation, DESC
// reversed. Only ORDER BY terms that are plain columns are followed in
// memory; for any other order the keys are not used and the caller runs its
// query as before.
#pragma once

#include "core/base/KxBlockVector.h"
#include "platform/Types.h"

#include <memory>
#include <string>
#include <vector>

class CKxDbConnection;

class CKxDbOrderKeys
{
public:
    CKxDbOrderKeys();
    ~CKxDbOrderKeys();
    CKxDbOrderKeys(const CKxDbOrderKeys&) = delete;
    CKxDbOrderKeys& operator=(const CKxDbOrderKeys&) = delete;

    // The ORDER BY terms of a text ("a, b DESC") as a SELECT list (", a, b");
    // false when a term has a collation, a NULLS clause or is empty.
    static bool SelectList(const CString& orderBy, CString& list);
    // The order with every term that is a plain column of the logbook's
    // case-folding collation sorted by that column's sort key instead
    // (KX_SORTKEY, a text of byte order): the same order, without a call of
    // the collation for every comparison of the sort. Other terms stay.
    static CString WithSortKeys(CKxDbConnection* connection, const CString& orderBy);
    // True when the last term of the order is the id column (table.Id or Id).
    static bool EndsWithId(const CString& orderBy, const std::string& table);

    // Reads the keys: sql is the list query with the SELECT list's terms
    // after the id. The keys are kept only when the query yields exactly
    // these ids in this order and every term is a plain column of a known
    // collation; false otherwise (nothing thrown, nothing shown).
    bool Load(CKxDbConnection* connection, const CString& sql, const CKxBlockVector<long>& ids);
    bool IsLoaded() const { return m_loaded; }
    void Reset();

    // The place of a row among the kept keys (the key at skip, the row's own
    // old place, left out; -1 for none): keySql is the list query for one
    // row, its id bound to the one "?". Answers -1 when the query yields no
    // row (it fails the condition), -2 when the keys cannot answer (not
    // loaded, a failing query). The key read stays pending for Insert.
    int Find(CKxDbConnection* connection, const CString& keySql, long id, int skip);
    // Puts the pending key at a place; Replace puts it in place of one.
    void Insert(int pos);
    void Replace(int pos);
    void Erase(int pos);
    size_t GetCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
    bool m_loaded = false;
};
