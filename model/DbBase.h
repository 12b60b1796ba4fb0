// Bases of every record and every collection of the logbook: a record reads
// itself from a query row, stores itself by SQL and writes itself into the
// exchange file; a collection keeps the ordered ids of one table as a list
// shows them and a cache of the records loaded so far.
#pragma once

#include "core/base/KxBlockVector.h"
#include "core/db/KxDb.h"
#include "core/db/KxDbOrder.h"
#include "platform/Types.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CKxDbConnection;
class CKxDbPreparedCommand;
class CKxDbRecordset;
class CKxXMLFile;
class CQuillavenDoc;
class CDbDataBase;
class CDbFilterEntry;
class IKxProgress;
enum class DbChangeKind;

class CDbEntryBase
{
public:
    CDbEntryBase() = default;
    virtual ~CDbEntryBase() = default;

    virtual void Reset() { Id = -1; }
    virtual void Read(CKxDbRecordset* recordset) = 0;
    virtual bool PreSave(CKxDbConnection* connection, bool isNew);
    virtual bool Save(CKxDbConnection* connection) = 0;
    virtual bool PostSave(CKxDbConnection* connection, bool isNew);
    virtual void WriteXml(CQuillavenDoc* document, CKxXMLFile* xml) = 0;
    // The entry as its list shows it, for a message that names it.
    virtual CString GetListName(CQuillavenDoc* document) const
    {
        (void)document;
        return CString();
    }
    // Called by Add and Update after a failed store has been rolled back, so
    // that a record whose PreSave or PostSave changed other collections
    // (dependent rows stored through them) can bring their memory back in
    // step with the database.
    virtual void StoreRolledBack(bool isNew) { (void)isNew; }

    long GetId() const { return Id; }
    void SetId(long id) { Id = id; }
    void ResetId() { Id = -1; }
    // The collection that read or stores the record, set by it; what the
    // record needs of its logbook it reaches there. Null for a record of
    // none (a filter applied to no list).
    CDbDataBase* GetCollection() const { return m_collection; }
    void SetCollection(CDbDataBase* collection) { m_collection = collection; }
    // The logbook of the record's collection, or null.
    CQuillavenDoc* GetDocument() const;

protected:
    // Takes the text of from into to and leaves from empty: a long text
    // (a note) is not copied; the program's strings have no move, so the
    // text is swapped in.
    static void TakeText(CString& to, CString& from)
    {
        to.swap(from);
        from.clear();
    }

    long Id = -1;
    CDbDataBase* m_collection = nullptr;
};

class CDbDataBase
{
public:
    using Cache = std::unordered_map<long, CDbEntryBase*>;

    CDbDataBase(CQuillavenDoc* owner, const std::string& table, const CString& defaultOrderBy);
    virtual ~CDbDataBase();
    CDbDataBase(const CDbDataBase&) = delete;
    CDbDataBase& operator=(const CDbDataBase&) = delete;

    virtual void Clear();
    virtual bool Delete(CDbEntryBase* record);
    virtual CString GetJoin() const { return CString(); }
    virtual std::string GetXmlElementName() const { return m_table; }
    virtual int CountRows(bool changedOnly);
    virtual void ExportXml(CQuillavenDoc* document, CKxXMLFile* xml, IKxProgress* progress, bool changedOnly, int total,
                           int* counter);
    virtual CDbEntryBase* LoadEntry(long id) = 0;
    // The columns the record's Read takes, in its order, and a new empty
    // record: collections that give both load through LoadEntryById and in
    // bulk through LoadEntries. Empty and null by default.
    virtual CString GetEntryColumns() const { return CString(); }
    virtual CDbEntryBase* NewEntry() const { return nullptr; }
    // Reads for freshly read records what they keep of other tables (the
    // persons of costs), for all of them with one query.
    virtual void CompleteEntries(const std::vector<CDbEntryBase*>& entries) { (void)entries; }
    // Loads the records of the list's rows first to last that are not
    // cached yet, a few hundred per query (a list that shows those rows). A
    // record that cannot be read is left to GetAt, which reports it.
    virtual void LoadRows(int first, int last);
    // The ids of the list (condition and order) when the collection puts
    // them in order faster than the list query does; false leaves it to
    // the query. Throws as the query does.
    virtual bool ReadOrderedIds(std::vector<long>& ids)
    {
        (void)ids;
        return false;
    }
    // A condition on the table's own columns that limits which rows belong
    // to the exchange file (the cost collection leaves out flight costs);
    // empty for all rows.
    virtual CString GetExportCondition() const { return CString(); }

    // Reads the list anew and forgets the loaded records.
    void Requery();
    // Reads the list's ids anew (condition and order), keeping the loaded
    // records.
    void ReadList();
    int GetCount() const { return static_cast<int>(m_ids.size()); }
    CDbEntryBase* GetAt(int row);
    CDbEntryBase* GetEntryAt(int row) { return GetAt(row); }
    CDbEntryBase* GetById(long id);
    CDbEntryBase* GetEntryById(long id) { return GetById(id); }
    // Record access for a list's repaint: never throws and shows no box.
    // Null while the document is busy (a worker writes), for a row that no
    // longer exists and for one that cannot be read: the list shows an empty
    // cell, and each such row is reported once through TakeDisplayProblems.
    CDbEntryBase* GetForDisplay(long id) noexcept;
    CDbEntryBase* GetAtForDisplay(int row) noexcept;
    // The reports of failed display reads since the last call, for the view
    // to show once it has painted.
    std::vector<CString> TakeDisplayProblems();
    CDbEntryBase* FindCached(long id) const;
    // The id of a row of the list.
    long GetIdAt(int row) const { return m_ids.at(static_cast<size_t>(row)); }
    // Forgets the loaded records of these ids: a bulk reader that loaded
    // them only for itself gives their memory back.
    void Unload(const std::vector<long>& ids);
    int IndexOf(const CDbEntryBase* record) const;
    int IndexOfIdInQuery(long id, bool wholeTable);
    bool Add(CDbEntryBase* record);
    bool Update(CDbEntryBase* record);
    void FreeAll();
    // A bulk store (an import): while deferred, Add and Update keep their
    // records in the cache but leave the list and its order alone; the
    // caller calls Requery when the store ends.
    void DeferListOrder(bool defer) { m_deferListOrder = defer; }
    bool IsListOrderDeferred() const { return m_deferListOrder; }
    void SetWhere(const CString& where, bool requery);
    void SetOrderBy(const CString& orderBy);
    void SetWhereAndOrderBy(const CString& where, const CString& orderBy);
    const CString& GetWhere() const { return m_where; }
    const CString& GetOrderBy() const { return m_orderBy; }
    const CString& GetDefaultOrderBy() const { return m_defaultOrderBy; }
    const std::string& GetTableName() const { return m_table; }
    CString GetFromClause() const;
    Cache& GetCache() { return m_cache; }
    std::vector<long> GetIds() const { return m_ids.to_vector(); }
    // True when the list holds what its query read and nothing was written
    // to the file since: its ids are then exactly the rows that pass WHERE.
    bool IsListAsRead() const;
    CQuillavenDoc* GetOwner() const { return m_owner; }
    CKxDbConnection* GetConnection() const;
    // Loads the records of these ids that are not cached yet into the
    // cache, a few hundred per query; nothing without GetEntryColumns.
    void LoadEntries(const std::vector<long>& ids);
    // The condition on Id of a bulk read of these ids (sorted in place):
    // a range when they lie close together (a scan of the range reads
    // them), else a list. A range can take in other rows: ask WantsId.
    static CString IdCondition(std::vector<long>& ids, const char* column = "Id");
    static bool WantsId(const std::vector<long>& sortedIds, long id);
    // Ids per bulk query.
    static constexpr size_t kBulkChunk = 500;

protected:
    // LoadEntry from GetEntryColumns, NewEntry and CompleteEntries.
    CDbEntryBase* LoadEntryById(long id);
    // A statement of this collection prepared once and kept in the slot for
    // the records stored or read one after another (a new record's id, a
    // record by its id); made anew for another connection.
    CKxDbPreparedCommand& KeptCommand(std::unique_ptr<CKxDbPreparedCommand>& slot, const CString& sql);
    CKxDbPreparedCommand& KeptCommand(std::unique_ptr<CKxDbPreparedCommand>& slot, CKxDbConnection* connection,
                                      const CString& sql);
    // The same for a text in UTF-8 (a literal): a kept statement of that
    // text is found without converting the text first.
    CKxDbPreparedCommand& KeptCommand(std::unique_ptr<CKxDbPreparedCommand>& slot, CKxDbConnection* connection,
                                      const char* sql);
    // The id of the first row whose text column equals the value (compared
    // by the column's own collation), -1 when none. One statement per column
    // is kept prepared: an import looks up a name for every item it reads.
    long FindIdByColumn(const char* column, const CString& value);
    // The order of the list: ORDER BY (or the default), with the id last
    // so that equal keys keep one order.
    CString ListOrder(bool wholeTable) const;
    // Reads the sort keys of the listed rows, when the order allows it and
    // they are not held yet; done before a store changes the rows.
    void PrepareOrderKeys();
    // The place of a stored row in the list (its own old place, skip, left
    // out), or -1 when it does not pass WHERE: from the sort keys in memory,
    // else by running the list query. The row's key waits in the keys for
    // their Insert or Replace.
    int FindPlace(long id, int skip);
    // The list query for one row by its id, reading the sort keys; empty
    // for an order the keys do not follow. Made once for the list's order
    // and condition (and the join they need).
    const CString& PlaceQuery();
    // "SELECT <what> FROM <table>" with the export condition and, when
    // changedOnly, "IsChanged=1".
    CString BuildExportQuery(const CString& what, bool changedOnly) const;
    // The list query; wholeTable leaves out WHERE and uses the default order.
    CString BuildListQuery(bool wholeTable) const;
    // After a failed update the cached record gets its stored values back,
    // so that what the user changed is not taken for stored. The base reads
    // the row anew and hands both objects to AssignEntry.
    void RestoreEntry(CDbEntryBase* record);
    // Copies a freshly loaded record into the cached one; collections
    // implement it with their record's assignment (see AssignAs).
    virtual void AssignEntry(CDbEntryBase* target, const CDbEntryBase* source) = 0;
    template <class T>
    static void AssignAs(CDbEntryBase* target, const CDbEntryBase* source)
    {
        *static_cast<T*>(target) = *static_cast<const T*>(source);
    }
    // Removes the id from the list and the record from the cache (deleting
    // it), after its row was deleted; tells the document's subscribers.
    void Forget(CDbEntryBase* record);
    // Tells the document's subscribers that a row of this table changed.
    void Publish(long id, DbChangeKind kind);

    CQuillavenDoc* m_owner;
    std::string m_table;
    CString m_defaultOrderBy;
    CString m_where;
    CString m_orderBy;
    CKxBlockVector<long> m_ids;
    Cache m_cache;
    // The sort keys of m_ids, place by place, while they are held; read at
    // most once per list (a list that no longer matches its query keeps
    // finding places by the query).
    CKxDbOrderKeys m_orderKeys;
    bool m_deferListOrder = false;
    bool m_orderKeysRead = false;
    // The file as the list's query read it (unknown once the list changed
    // without it).
    KxDbChangeMark m_listMark;

private:
    // Drops the sort keys and what was made for them; read again when next
    // needed.
    void ForgetOrderKeys();

    struct PlaceQueryText
    {
        CString order;
        CString where;
        CString sql;
        bool made = false;
    };
    PlaceQueryText m_placeQuery;
    // "SELECT MAX(Id)" of the table: a new record's id.
    CString m_maxIdSql;
    std::unique_ptr<CKxDbPreparedCommand> m_maxIdCommand;
    std::unique_ptr<CKxDbPreparedCommand> m_byIdCommand;
    std::unordered_map<std::string, std::unique_ptr<CKxDbPreparedCommand>> m_findCommands;
    // The record-by-id statement is running (a record's Read that asks for
    // another record of the same table takes a statement of its own).
    bool m_byIdRunning = false;
    std::unordered_set<long> m_displayFailed;
    std::vector<CString> m_displayProblems;
};

inline CQuillavenDoc* CDbEntryBase::GetDocument() const { return m_collection ? m_collection->GetOwner() : nullptr; }

class CDbDataFiltered : public CDbDataBase
{
public:
    using CDbDataBase::CDbDataBase;

    void Clear() override;
    virtual CString BuildWhere();
    virtual void SetFilter(CDbFilterEntry* filter);
    CDbFilterEntry* GetFilter() const { return m_filter; }

protected:
    CDbFilterEntry* m_filter = nullptr;
};
