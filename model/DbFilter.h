// Bases of the saved filters: one filter produces the SQL condition of its
// criteria and applies the same test to a record in memory; a filter list
// holds the saved filters of one family and the one unnamed working filter.
#pragma once

#include "model/DbBase.h"

#include <list>
#include <map>

class CDbFilterEntry : public CDbEntryBase
{
public:
    // Every family's reset calls this first.
    void Reset() override = 0;
    void WriteXml(CQuillavenDoc* document, CKxXMLFile* xml) override;
    virtual CDbFilterEntry* Clone() = 0;
    virtual CDbFilterEntry* CopyFrom(const CDbFilterEntry* other) = 0;
    virtual bool Equals(const CDbFilterEntry* other) const = 0;
    virtual CString GetWhere() = 0;
    virtual bool Matches(CDbEntryBase* record) = 0;
    virtual bool IsActive() const = 0;

    void SetName(const CString& name) { Name = name; }
    const CString& GetName() const { return Name; }
    static CString AppendAnd(CString& where, const CString& condition);

    // The logbook whose settings decide which criteria count: that of the
    // list the filter is applied to, else the one it is made or edited for
    // (a new filter belongs to no list yet). Null when neither is known.
    CQuillavenDoc* GetLogbook() const;
    void SetLogbook(CQuillavenDoc* logbook) { m_logbook = logbook; }

protected:
    CString Name;

private:
    CQuillavenDoc* m_logbook = nullptr;
};

class CDbFilterData
{
public:
    CDbFilterData(CKxDbConnection* connection, const std::string& table);
    virtual ~CDbFilterData();
    CDbFilterData(const CDbFilterData&) = delete;
    CDbFilterData& operator=(const CDbFilterData&) = delete;

    virtual CDbFilterEntry* CreateFilter() = 0;
    virtual void Load() = 0;

    void FreeAll();
    bool Save(CDbFilterEntry** filter);
    // Removes the filter from the list and its row from the table; false (the
    // filter kept) when the list does not hold it or the DELETE failed.
    bool Delete(CDbFilterEntry** filter);
    CDbFilterEntry* GetById(long id) const;
    CDbFilterEntry* FindByName(const CString& name) const;
    int GetCount(bool withUnnamed) const;
    void FillSortedList(std::list<CDbFilterEntry*>& list, bool withUnnamed) const;
    const std::string& GetTableName() const { return m_table; }
    CKxDbConnection* GetConnection() const { return m_connection; }

protected:
    // Load for families: runs the SELECT and reads each row into a new filter.
    void LoadWith(const CString& select);

    CKxDbConnection* m_connection;
    std::string m_table;
    std::map<long, CDbFilterEntry*> m_filters;
};
