/*
 * Keeps the rows of one table as an ordered list of ids and a cache of records loaded on demand,
 * and keeps both in step with the database. ReadList fills the ids, GetById and LoadEntries fill
 * the cache, and Add, Update and Delete write first and change the list only after the write
 * succeeded. Sort keys held beside the ids let a stored record find its new place without reading
 * the whole list again, so each insertion or removal in the list must be repeated in the keys.
 * Changes are announced through Publish. The cache owns its records, so pointers handed out end
 * with Clear, Requery, Unload or Delete.
 */
#include "model/DbBase.h"

#include "core/db/KxDb.h"
#include "core/base/KxProgress.h"
#include "core/xml/KxXMLFile.h"
#include "model/DbFilter.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"

#include <algorithm>
#include <cstdio>
#include <memory>

// Hooks around the storing of a record; the flag is true from Add and false from Update. Returning
// false makes the caller roll the whole store back.
bool CDbEntryBase::PreSave(CKxDbConnection*, bool) { return true; }
bool CDbEntryBase::PostSave(CKxDbConnection*, bool) { return true; }

CDbDataBase::CDbDataBase(CQuillavenDoc* owner, const std::string& table, const CString& defaultOrderBy)
    : m_owner(owner),
      m_table(table),
      m_defaultOrderBy(defaultOrderBy),
      m_orderBy(defaultOrderBy),
      m_maxIdSql("SELECT MAX(Id) FROM " + wxString::FromUTF8(table))
{
}

CDbDataBase::~CDbDataBase() { FreeAll(); }

CKxDbConnection* CDbDataBase::GetConnection() const { return m_owner->GetConnection(); }

CKxDbPreparedCommand& CDbDataBase::KeptCommand(std::unique_ptr<CKxDbPreparedCommand>& slot, const CString& sql)
{
    return KeptCommand(slot, GetConnection(), sql);
}

// The prepared command stays in the slot while connection and text are the same and is replaced
// otherwise. A reference from an earlier call is dead after a replacement.
CKxDbPreparedCommand& CDbDataBase::KeptCommand(std::unique_ptr<CKxDbPreparedCommand>& slot, CKxDbConnection* connection,
                                               const CString& sql)
{
    if (!slot || slot->GetConnection() != connection || slot->GetCommandText() != sql)
        slot = std::make_unique<CKxDbPreparedCommand>(connection, sql);
    return *slot;
}

namespace {
// Whether the text is exactly this plain ASCII text (false for any other
// byte, which the caller then converts).
bool IsAsciiText(const CString& text, const char* ascii)
{
    size_t i = 0;
    for (const wxUniChar ch : text)
    {
        const auto c = static_cast<unsigned char>(ascii[i++]);
        // A zero here means the plain text ended first. Returning at once keeps the index from
        // running past its end.
        if (c == 0 || c >= 0x80 || ch != wxUniChar(c))
            return false;
    }
    // The plain text must end here too, or a mere beginning of it would count as equal.
    return ascii[i] == 0;
}
} // namespace

CKxDbPreparedCommand& CDbDataBase::KeptCommand(std::unique_ptr<CKxDbPreparedCommand>& slot, CKxDbConnection* connection,
                                               const char* sql)
{
    // On a hit the text is compared in place, so repeated calls do not convert it to a wxString.
    if (slot && slot->GetConnection() == connection && IsAsciiText(slot->GetCommandText(), sql))
        return *slot;
    return KeptCommand(slot, connection, wxString::FromUTF8(sql));
}

// Table and column become part of the SQL text and must be plain identifiers; only the value is
// bound. Gives -1 when no row matches, and with several matches whichever row the database returns
// first.
long CDbDataBase::FindIdByColumn(const char* column, const CString& value)
{
    CKxDbPreparedCommand& cmd = KeptCommand(
        m_findCommands[column], wxString::Format("SELECT Id FROM %s WHERE %s=?", wxString::FromUTF8(m_table), column));
    cmd.BindString(1, value, false);
    CKxDbRecordset* rs = cmd.ExecuteWithResult();
    long id = -1;
    if (rs->HasRecord())
        rs->FillValueLong(0, id, -1);
    return id;
}

// Drops the condition as well as the records, but keeps the chosen order.
void CDbDataBase::Clear()
{
    FreeAll();
    m_where.clear();
}

void CDbDataBase::FreeAll()
{
    // The keys run parallel to m_ids and cannot outlive it.
    ForgetOrderKeys();
    m_ids.clear();
    m_listMark = KxDbChangeMark();
    for (auto& entry : m_cache)
        delete entry.second;
    m_cache.clear();
}

CString CDbDataBase::GetFromClause() const
{
    CString from = wxString::FromUTF8(m_table);
    CString join = GetJoin();
    if (!join.empty())
        from << " " << join;
    return from;
}

CString CDbDataBase::ListOrder(bool wholeTable) const
{
    CString order = wholeTable ? m_defaultOrderBy : m_orderBy;
    // The id as last term gives rows with equal sort values a fixed order; without it a place
    // found by one query need not hold in the next. An order "Name" on table Cost becomes
    // "Name,Cost.Id".
    if (!CKxDbOrderKeys::EndsWithId(order, m_table))
        order << "," << wxString::FromUTF8(m_table) << ".Id";
    return order;
}

CString CDbDataBase::BuildListQuery(bool wholeTable) const
{
    // The id carries its table name because a joined table may have an Id column too.
    CString sql = "SELECT " + wxString::FromUTF8(m_table) + ".Id FROM " + GetFromClause();
    if (!wholeTable && !m_where.empty())
        sql << " WHERE " << m_where;
    sql << " ORDER BY " << CKxDbOrderKeys::WithSortKeys(GetConnection(), ListOrder(wholeTable));
    return sql;
}

// Reads the sort keys of the current list when a store first needs them. Add and Update call it
// before writing, because the keys are matched to m_ids, which does not know the new state yet.
void CDbDataBase::PrepareOrderKeys()
{
    if (m_orderKeys.IsLoaded() || m_orderKeysRead)
        return;
    // Set before the attempt, so an order that yields no keys is not tried again at each store.
    // ForgetOrderKeys allows the next attempt.
    m_orderKeysRead = true;
    const CString order = ListOrder(false);
    CString terms;
    if (!CKxDbOrderKeys::SelectList(order, terms))
        return;
    CString sql = "SELECT " + wxString::FromUTF8(m_table) + ".Id" + terms + " FROM " + GetFromClause();
    if (!m_where.empty())
        sql << " WHERE " << m_where;
    sql << " ORDER BY " << order;
    m_orderKeys.Load(GetConnection(), sql, m_ids);
}

// Makes the query that reads the sort values of one row, and keeps it until order or condition
// changes. The text is empty when the order cannot be expressed as keys.
const CString& CDbDataBase::PlaceQuery()
{
    if (m_placeQuery.made && m_placeQuery.order == m_orderBy && m_placeQuery.where == m_where)
        return m_placeQuery.sql;
    m_placeQuery = PlaceQueryText();
    m_placeQuery.order = m_orderBy;
    m_placeQuery.where = m_where;
    // Set even when no query results, so that an empty text is remembered as an answer too.
    m_placeQuery.made = true;
    CString terms;
    if (CKxDbOrderKeys::SelectList(ListOrder(false), terms))
    {
        const wxString table = wxString::FromUTF8(m_table);
        m_placeQuery.sql = "SELECT " + table + ".Id" + terms + " FROM " + GetFromClause() + " WHERE " + table + ".Id=?";
        // The brackets hold the condition together: with "a OR b" the Id test would otherwise bind
        // to a alone, and rows of other ids would come back.
        if (!m_where.empty())
            m_placeQuery.sql << " AND (" << m_where << ")";
    }
    return m_placeQuery.sql;
}

// Finds the position a stored record now has in the list, or -1 when the list does not contain it.
// skip is the record's old position, which Update passes because the record is still in the keys,
// and -1 for a new record.
int CDbDataBase::FindPlace(long id, int skip)
{
    if (m_orderKeys.IsLoaded())
    {
        // An order the keys do not follow has no query here.
        const CString& sql = PlaceQuery();
        if (!sql.empty())
        {
            const int pos = m_orderKeys.Find(GetConnection(), sql, id, skip);
            // Anything below -1 means the keys gave no answer, and the list query decides instead.
            if (pos >= -1)
                return pos;
        }
    }
    // Without keys the list query says it; the list then changes without
    // them, so they are dropped.
    m_orderKeys.Reset();
    // m_orderKeysRead stays set, so later stores also take this slower way until the list is read
    // again.
    return IndexOfIdInQuery(id, false);
}

void CDbDataBase::ForgetOrderKeys()
{
    m_orderKeys.Reset();
    m_orderKeysRead = false;
    m_placeQuery = PlaceQueryText();
}

// Unlike ReadList this also deletes the loaded records, so pointers to them must not be kept
// across the call.
void CDbDataBase::Requery()
{
    FreeAll();
    ReadList();
}

void CDbDataBase::ReadList()
{
    ForgetOrderKeys();
    m_ids.clear();
    m_listMark = KxDbChangeMark();
    CKxDbConnection* connection = GetConnection();
    // With a closed connection the list stays empty and no change is published.
    if (!connection->IsOpen())
        return;
    // Taken before the first read, so a write during the reading shows as a difference afterwards.
    const KxDbChangeMark before = KxDbCurrentMark(connection);
    std::vector<long> ordered;
    // A derived class may supply the ids in order itself; the list query runs only when it does
    // not.
    if (ReadOrderedIds(ordered))
    {
        for (long id : ordered)
            m_ids.push_back(id);
    }
    else
    {
        CKxDbCommand cmd(connection, BuildListQuery(false));
        CKxDbRecordset* rs = cmd.ExecuteWithResult();
        while (rs->HasRecord())
        {
            long id = 0;
            rs->FillValueLong(0, id, 0);
            m_ids.push_back(id);
            rs->MoveNext();
        }
    }
    // The reads hold one state of the file only when nothing was written
    // while they ran.
    if (KxDbCurrentMark(connection) == before)
        m_listMark = before;
    // The id -1 stands for the list as a whole, not for a row.
    Publish(-1, DbChangeKind::Reread);
}

bool CDbDataBase::IsListAsRead() const
{
    return m_listMark.IsKnown() && KxDbCurrentMark(GetConnection()) == m_listMark;
}

CDbEntryBase* CDbDataBase::GetAt(int row) { return GetById(m_ids.at(static_cast<size_t>(row))); }

CDbEntryBase* CDbDataBase::GetById(long id)
{
    // A missing row gives null and is not remembered, so the next call asks the database again.
    auto it = m_cache.find(id);
    if (it != m_cache.end())
        return it->second;
    try
    {
        CDbEntryBase* record = LoadEntry(id);
        if (record)
            m_cache[id] = record;
        return record;
    }
    catch (const CString& text)
    {
        KxMessageBox(text, MB_OK);
        // The user has seen the text by now, but the caller must still learn that there is no
        // record.
        throw;
    }
}

// Variant of GetById for painting: it shows no message and lets no exception out of the load, but
// collects the text for TakeDisplayProblems.
CDbEntryBase* CDbDataBase::GetForDisplay(long id) noexcept
{
    // Tested before the cache is touched, since a worker may be changing it.
    if (m_owner && m_owner->IsBusy())
        return nullptr;
    auto it = m_cache.find(id);
    if (it != m_cache.end())
        return it->second;
    CString problem;
    try
    {
        if (CDbEntryBase* record = LoadEntry(id))
        {
            m_cache[id] = record;
            return record;
        }
        problem = wxString::Format("The row %ld of the table %s no longer exists.", id, wxString::FromUTF8(m_table));
    }
    catch (const CString& text)
    {
        problem = text;
    }
    catch (...)
    {
        problem = wxString::Format("The row %ld of the table %s cannot be read.", id, wxString::FromUTF8(m_table));
    }
    try
    {
        // insert reports true only for an id not seen before, so a row painted many times adds its
        // problem once.
        if (m_displayFailed.insert(id).second)
            m_displayProblems.push_back(problem);
    }
    catch (...)
    {
        // Out of memory: the cell stays empty unreported.
    }
    return nullptr;
}

CDbEntryBase* CDbDataBase::GetAtForDisplay(int row) noexcept
{
    // Not even the list is read while a worker may change it.
    if ((m_owner && m_owner->IsBusy()) || row < 0 || row >= GetCount())
        return nullptr;
    return GetForDisplay(m_ids[static_cast<size_t>(row)]);
}

std::vector<CString> CDbDataBase::TakeDisplayProblems()
{
    std::vector<CString> problems;
    // The swap empties the member, so each text is handed out once. The ids already reported stay
    // in m_displayFailed.
    problems.swap(m_displayProblems);
    return problems;
}

CDbEntryBase* CDbDataBase::FindCached(long id) const
{
    auto it = m_cache.find(id);
    return it == m_cache.end() ? nullptr : it->second;
}

// Deletes the loaded records but leaves their ids in the list, so the next access reads them anew.
// Ids that are not loaded are skipped.
void CDbDataBase::Unload(const std::vector<long>& ids)
{
    for (long id : ids)
    {
        auto it = m_cache.find(id);
        if (it == m_cache.end())
            continue;
        delete it->second;
        m_cache.erase(it);
    }
}

int CDbDataBase::IndexOf(const CDbEntryBase* record) const
{
    // Looks for the id, not the pointer, so a separate copy of a record finds the same row.
    const size_t pos = m_ids.find(record->GetId());
    return pos == m_ids.npos ? -1 : static_cast<int>(pos);
}

// Runs the list query and counts rows up to the id, so the cost grows with the position. The first
// row is 0.
int CDbDataBase::IndexOfIdInQuery(long id, bool wholeTable)
{
    CKxDbCommand cmd(GetConnection(), BuildListQuery(wholeTable));
    CKxDbRecordset* rs = cmd.ExecuteWithResult();
    int pos = 0;
    while (rs->HasRecord())
    {
        long value = 0;
        rs->FillValueLong(0, value, 0);
        if (value == id)
            return pos;
        ++pos;
        rs->MoveNext();
    }
    return -1;
}

// Stores a new record and puts it into cache and list. On success the collection owns the record;
// after false or an exception it still belongs to the caller.
bool CDbDataBase::Add(CDbEntryBase* record)
{
    record->SetCollection(this);
    CKxDbConnection* connection = GetConnection();
    // Must precede the write, while the database still agrees with m_ids.
    if (!m_deferListOrder)
        PrepareOrderKeys();
    // The record, the read-back of its id and its dependent rows are one store:
    // when any of it fails, nothing of it stays.
    CKxDbSavepoint savepoint(connection);
    if (!savepoint.IsActive())
        return false;
    try
    {
        if (!record->PreSave(connection, true) || !record->Save(connection))
        {
            savepoint.Rollback();
            record->ResetId();
            record->StoreRolledBack(true);
            return false;
        }
        // The new id is read back as the highest in the table, so this has to follow Save
        // directly, inside the same savepoint.
        CKxDbPreparedCommand& cmd = KeptCommand(m_maxIdCommand, connection, m_maxIdSql);
        CKxDbRecordset* rs = cmd.ExecuteWithResult();
        if (!rs->HasRecord())
        {
            savepoint.Rollback();
            record->ResetId();
            record->StoreRolledBack(true);
            return false;
        }
        long id = 0;
        rs->FillValueLong(0, id, 0);
        record->SetId(id);
        // PostSave comes after SetId because dependent rows need the new id to refer to.
        if (!record->PostSave(connection, true) || !savepoint.Release())
        {
            savepoint.Rollback();
            record->ResetId();
            record->StoreRolledBack(true);
            return false;
        }
    }
    catch (...)
    {
        savepoint.Rollback();
        record->ResetId();
        record->StoreRolledBack(true);
        throw;
    }

    // With the order deferred the record is cached but its id does not enter m_ids; it appears in
    // the list only after the next ReadList.
    if (m_deferListOrder)
    {
        m_cache[record->GetId()] = record;
        Publish(record->GetId(), DbChangeKind::Added);
        return true;
    }
    const int p = FindPlace(record->GetId(), -1);
    const int count = GetCount();
    // -1 means the new row does not meet the current condition: it is stored and cached but not
    // listed.
    if (p >= 0 && p <= count)
    {
        m_ids.insert(static_cast<size_t>(p), record->GetId());
        m_orderKeys.Insert(p);
    }
    m_cache[record->GetId()] = record;
    Publish(record->GetId(), DbChangeKind::Added);
    return true;
}

// Stores a changed record and moves it to its new place. Exceptions end in false here, whereas Add
// passes them on.
bool CDbDataBase::Update(CDbEntryBase* record)
{
    record->SetCollection(this);
    try
    {
        // The old place is looked up before the write and later tells whether the row moved,
        // entered or left the list.
        const int oldPos = m_deferListOrder ? -1 : IndexOf(record);
        CKxDbConnection* connection = GetConnection();
        if (!m_deferListOrder)
            PrepareOrderKeys();
        {
            CKxDbSavepoint savepoint(connection);
            if (!savepoint.IsActive())
                return false;
            bool ok = false;
            try
            {
                ok = record->PreSave(connection, false) && record->Save(connection) &&
                     record->PostSave(connection, false) && savepoint.Release();
            }
            catch (...)
            {
                // An exception is turned into a plain failure so that both kinds share the
                // rollback below.
                ok = false;
            }
            if (!ok)
            {
                savepoint.Rollback();
                record->StoreRolledBack(false);
                // Comes after the rollback, so that the row read back is the old one; the rejected
                // edits in the record are overwritten.
                RestoreEntry(record);
                return false;
            }
        }
        if (m_deferListOrder)
        {
            Publish(record->GetId(), DbChangeKind::Changed);
            return true;
        }
        const int newPos = FindPlace(record->GetId(), oldPos);
        const long id = record->GetId();
        if (oldPos >= 0 && newPos >= 0)
        {
            if (oldPos != newPos)
            {
                // newPos counts in the finished list, so the id is removed first. Moving a to the
                // end of a, b, c gives newPos 2: after the removal b, c remain, and inserting at 2
                // gives b, c, a.
                m_ids.erase(static_cast<size_t>(oldPos));
                m_ids.insert(static_cast<size_t>(newPos), id);
                m_orderKeys.Erase(oldPos);
                m_orderKeys.Insert(newPos);
            }
            else
                m_orderKeys.Replace(oldPos);
        }
        else if (!m_where.empty() && oldPos == -1 && newPos >= 0)
        {
            // The change made the record meet the condition, so it enters the list. The position
            // is limited to the current length.
            const int pos = std::min(newPos, GetCount());
            m_ids.insert(static_cast<size_t>(pos), id);
            m_orderKeys.Insert(pos);
        }
        else if (!m_where.empty() && oldPos >= 0 && newPos == -1)
        {
            // The record no longer meets the condition and leaves the list, but it stays loaded.
            m_ids.erase(static_cast<size_t>(oldPos));
            m_orderKeys.Erase(oldPos);
        }
        Publish(id, DbChangeKind::Changed);
        return true;
    }
    catch (...)
    {
        return false;
    }
}

void CDbDataBase::RestoreEntry(CDbEntryBase* record)
{
    // A record without an id was never stored, so there is nothing to read back.
    if (record->GetId() < 0)
        return;
    try
    {
        // LoadEntry is used rather than GetById, which would return the cached and possibly edited
        // object itself. Copying the values across keeps pointers to the record valid.
        std::unique_ptr<CDbEntryBase> stored(LoadEntry(record->GetId()));
        if (stored)
            AssignEntry(record, stored.get());
    }
    catch (...)
    {
        // The row cannot be read back; the record keeps what it has.
    }
}

void CDbDataBase::Forget(CDbEntryBase* record)
{
    // The id is copied first because record is usually the cached object deleted below, and
    // Publish still needs it.
    const long id = record->GetId();
    const int pos = IndexOf(record);
    if (pos >= 0)
    {
        m_ids.erase(static_cast<size_t>(pos));
        m_orderKeys.Erase(pos);
    }
    auto it = m_cache.find(id);
    if (it != m_cache.end())
    {
        CDbEntryBase* cached = it->second;
        m_cache.erase(it);
        delete cached;
    }
    Publish(id, DbChangeKind::Deleted);
}

void CDbDataBase::Publish(long id, DbChangeKind kind)
{
    // Tables unknown to DbTableOf publish nothing.
    DbTable table;
    if (m_owner && DbTableOf(m_table, table))
        m_owner->GetChanges().Publish(table, id, kind);
}

bool CDbDataBase::Delete(CDbEntryBase* record)
{
    try
    {
        // A failed DELETE keeps the record and its place: the list shows what
        // the database holds.
        if (!CKxDbCommand::ExecuteDirect(
                GetConnection(),
                wxString::Format("DELETE FROM %s WHERE Id=%ld", wxString::FromUTF8(m_table), record->GetId())))
            return false;
        // If the record was the cached one, the caller's pointer is dead from here on.
        Forget(record);
        return true;
    }
    catch (...)
    {
        return false;
    }
}

void CDbDataBase::SetWhere(const CString& where, bool requery)
{
    // The same text causes no read even when requery is true; Requery or ReadList forces one.
    if (where == m_where)
        return;
    m_where = where;
    // Keys read under the old condition no longer describe the list.
    ForgetOrderKeys();
    // Without a requery the list still shows the rows of the old condition until the next
    // ReadList.
    if (requery)
        ReadList();
}

// Another condition or order changes which rows the list shows and where,
// not what a loaded record holds: the records stay loaded.
void CDbDataBase::SetOrderBy(const CString& orderBy)
{
    if (orderBy == m_orderBy)
        return;
    m_orderBy = orderBy;
    ReadList();
}

// Sets both with a single read, where two separate calls could read the list twice.
void CDbDataBase::SetWhereAndOrderBy(const CString& where, const CString& orderBy)
{
    if (where == m_where && orderBy == m_orderBy)
        return;
    m_where = where;
    m_orderBy = orderBy;
    ReadList();
}

CString CDbDataBase::BuildExportQuery(const CString& what, bool changedOnly) const
{
    // The condition of the list, m_where, plays no part: an export does not depend on the filter
    // shown.
    CString where = GetExportCondition();
    if (changedOnly)
        CDbFilterEntry::AppendAnd(where, "IsChanged=1");
    CString sql = "SELECT " + what + " FROM " + wxString::FromUTF8(m_table);
    if (!where.empty())
        sql << " WHERE " << where;
    return sql;
}

// Uses the same query builder as ExportXml, so the total matches the rows exported as long as
// nothing is written in between.
int CDbDataBase::CountRows(bool changedOnly)
{
    CKxDbCommand cmd(GetConnection(), BuildExportQuery("COUNT(*)", changedOnly));
    CKxDbRecordset* rs = cmd.ExecuteWithResult();
    long count = 0;
    if (rs->HasRecord())
        rs->FillValueLong(0, count, 0);
    return static_cast<int>(count);
}

void CDbDataBase::ExportXml(CQuillavenDoc* document, CKxXMLFile* xml, IKxProgress* progress, bool changedOnly,
                            int total, int* counter)
{
    // The ids are collected completely first, so the query is finished before the records are
    // loaded.
    std::vector<long> ids;
    {
        CKxDbCommand cmd(document->GetConnection(),
                         BuildExportQuery("Id", changedOnly) + " ORDER BY " + m_defaultOrderBy);
        for (CKxDbRecordset* rs = cmd.ExecuteWithResult(); rs->HasRecord(); rs->MoveNext())
        {
            long id = 0;
            rs->FillValueLong(0, id, 0);
            ids.push_back(id);
        }
    }
    // A table without rows to export gets no element at all.
    if (ids.empty())
        return;
    // The records in bulk first; GetById then finds them cached.
    LoadEntries(ids);
    xml->StartElement(GetXmlElementName());
    // A cancelled export leaves the loop only, so the element is still closed below.
    for (size_t i = 0; i < ids.size() && (!progress || progress->IsRunning()); ++i)
    {
        ++*counter;
        // counter runs on across calls, and total is the sum it is measured against: 30 of 120
        // gives 25. A total of 0 takes the first branch, so it is never a divisor, and the 64-bit
        // product cannot overflow an int.
        if (progress)
            progress->SetPos(total < *counter ? 100 : static_cast<int>(static_cast<int64_t>(*counter) * 100 / total));
        if (CDbEntryBase* record = GetById(ids[i]))
        {
            const size_t replaced = xml->GetReplacements().size();
            record->WriteXml(document, xml);
            // Named only when a value of it was written changed.
            if (xml->GetReplacements().size() > replaced)
                xml->NameReplaced(replaced, record->GetListName(document));
        }
    }
    xml->EndElement();
}

CString CDbDataBase::IdCondition(std::vector<long>& ids, const char* column)
{
    // Sorts the caller's vector in place, which LoadEntries relies on for the binary search in
    // WantsId.
    std::sort(ids.begin(), ids.end());
    if (ids.empty())
        return wxString::Format("%s IS NULL", column);
    // A range is used when the ids lie close together: 10, 11, 13 span 3, less than 6, and give
    // BETWEEN 10 AND 13. That also brings 12, so callers must drop rows they did not ask for. 10,
    // 20, 30 span 20 and become an IN list.
    if (static_cast<unsigned long>(ids.back() - ids.front()) < 2 * ids.size())
        return wxString::Format("%s BETWEEN %ld AND %ld", column, ids.front(), ids.back());
    std::string list = std::string(column) + " IN (";
    // Room for a comma, a sign, the 19 digits of a 64-bit long and the closing zero.
    char buffer[24];
    for (size_t i = 0; i < ids.size(); ++i)
    {
        const int n = std::snprintf(buffer, sizeof buffer, i ? ",%ld" : "%ld", ids[i]);
        list.append(buffer, static_cast<size_t>(n));
    }
    list += ')';
    return wxString::FromAscii(list.data(), list.size());
}

bool CDbDataBase::WantsId(const std::vector<long>& sortedIds, long id)
{
    return std::binary_search(sortedIds.begin(), sortedIds.end(), id);
}

void CDbDataBase::LoadEntries(const std::vector<long>& ids)
{
    const CString columns = GetEntryColumns();
    // Without a column list there is no bulk read, and GetById loads the records one at a time.
    if (columns.empty())
        return;
    std::vector<long> wanted;
    for (long id : ids)
        if (!FindCached(id))
            wanted.push_back(id);
    try
    {
        for (size_t from = 0; from < wanted.size(); from += kBulkChunk)
        {
            const size_t to = std::min(wanted.size(), from + kBulkChunk);
            std::vector<long> chunk(wanted.begin() + static_cast<ptrdiff_t>(from),
                                    wanted.begin() + static_cast<ptrdiff_t>(to));
            const CString condition = IdCondition(chunk);
            std::vector<std::unique_ptr<CDbEntryBase>> read;
            {
                // The inner block ends this command before CompleteEntries runs.
                CKxDbCommand cmd(GetConnection(),
                                 "SELECT " + columns + " FROM " + wxString::FromUTF8(m_table) + " WHERE " + condition);
                for (CKxDbRecordset* rs = cmd.ExecuteWithResult(); rs->HasRecord(); rs->MoveNext())
                {
                    std::unique_ptr<CDbEntryBase> record(NewEntry());
                    record->SetCollection(this);
                    record->Read(rs);
                    if (WantsId(chunk, record->GetId()) && !FindCached(record->GetId()))
                        read.push_back(std::move(record));
                }
            }
            std::vector<CDbEntryBase*> fresh;
            for (const auto& record : read)
                fresh.push_back(record.get());
            // Works on plain pointers while read still owns the records, so an exception here
            // frees them.
            CompleteEntries(fresh);
            for (auto& record : read)
                if (!m_cache.count(record->GetId()))
                {
                    const long id = record->GetId();
                    m_cache[id] = record.release();
                }
        }
    }
    catch (const CString&)
    {
        // A row that cannot be read stays unloaded; GetById reports it.
    }
}

void CDbDataBase::LoadRows(int first, int last)
{
    // The bounds are cut to the list: with 10 rows, -3 to 20 becomes 0 to 9. The slice below
    // excludes its end, hence the added 1.
    first = std::max(first, 0);
    last = std::min(last, GetCount() - 1);
    if (first > last)
        return;
    LoadEntries(m_ids.slice(static_cast<size_t>(first), static_cast<size_t>(last) + 1));
}

CDbEntryBase* CDbDataBase::LoadEntryById(long id)
{
    const CString sql = "SELECT " + GetEntryColumns() + " FROM " + wxString::FromUTF8(m_table) + " WHERE Id=?";
    std::unique_ptr<CKxDbPreparedCommand> own;
    CKxDbPreparedCommand* cmd = nullptr;
    // Loading a record can lead back here for another one. The kept command is then still in use
    // by the outer call, so the inner call prepares its own.
    if (m_byIdRunning)
    {
        own = std::make_unique<CKxDbPreparedCommand>(GetConnection(), sql);
        cmd = own.get();
    }
    else
        cmd = &KeptCommand(m_byIdCommand, sql);
    struct Running
    {
        bool& flag;
        bool before;
        // Puts back the earlier value rather than false, so an inner call leaves the flag set for
        // the outer one, also after an exception.
        ~Running() { flag = before; }
    } running{m_byIdRunning, m_byIdRunning};
    m_byIdRunning = true;
    cmd->BindLong(1, id, -1);
    CKxDbRecordset* rs = cmd->ExecuteWithResult();
    if (!rs->HasRecord())
        return nullptr;
    std::unique_ptr<CDbEntryBase> record(NewEntry());
    record->SetCollection(this);
    record->Read(rs);
    CompleteEntries({record.get()});
    // Ownership passes to the caller, which puts the record into the cache or, in RestoreEntry,
    // frees it after copying.
    return record.release();
}

void CDbDataFiltered::Clear()
{
    CDbDataBase::Clear();
    // The filter is only let go, not deleted: the collection does not own it.
    m_filter = nullptr;
}

CString CDbDataFiltered::BuildWhere() { return m_filter ? m_filter->GetWhere() : CString(); }

void CDbDataFiltered::SetFilter(CDbFilterEntry* filter)
{
    // Null is allowed and means no filter, which leads to an empty condition and the whole list.
    if (filter)
        filter->SetCollection(this);
    m_filter = filter;
    // The condition is made now and kept as text. Changing the filter object later has no effect
    // on the list until SetFilter is called again, and an unchanged text causes no read.
    SetWhere(BuildWhere(), true);
}
