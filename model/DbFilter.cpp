/*
 * Keeps the saved filters of one table in memory by id and in step with their rows. LoadWith fills
 * the map from a query, Save and Delete change table and map together, and the lookups read the
 * map alone. The map owns its filters, so a pointer handed out is valid only until its entry is
 * replaced, deleted or freed.
 */
#include "model/DbFilter.h"

#include "core/db/KxDb.h"
#include "core/text/KxFold.h"

#include <memory>

void CDbFilterEntry::Reset()
{
    Id = -1;
    Name.clear();
}

void CDbFilterEntry::WriteXml(CQuillavenDoc*, CKxXMLFile*)
{
    // Saved filters are not part of the exchange file.
}

// The logbook of the filter's collection comes first; m_logbook serves when there is none.
CQuillavenDoc* CDbFilterEntry::GetLogbook() const
{
    CQuillavenDoc* attached = GetDocument();
    return attached ? attached : m_logbook;
}

// Changes where itself and returns a copy: an empty where with a=1 becomes a=1, and adding b=2
// gives a=1 AND b=2. A condition with OR must bring its own parentheses, as AND binds tighter.
CString CDbFilterEntry::AppendAnd(CString& where, const CString& condition)
{
    if (!where.empty())
        where << " AND ";
    where << condition;
    return where;
}

CDbFilterData::CDbFilterData(CKxDbConnection* connection, const std::string& table)
    : m_connection(connection),
      m_table(table)
{
}

CDbFilterData::~CDbFilterData() { FreeAll(); }

void CDbFilterData::FreeAll()
{
    for (auto& entry : m_filters)
        delete entry.second;
    m_filters.clear();
}

void CDbFilterData::LoadWith(const CString& select)
{
    FreeAll();
    CKxDbCommand cmd(m_connection, select);
    CKxDbRecordset* rs = cmd.ExecuteWithResult();
    while (rs->HasRecord())
    {
        std::unique_ptr<CDbFilterEntry> filter(CreateFilter());
        filter->Read(rs);
        const long id = filter->GetId();
        // A later row with the same id replaces the earlier one; for a new id the lookup makes a
        // null entry, and deleting null does nothing.
        delete m_filters[id];
        m_filters[id] = filter.release();
        rs->MoveNext();
    }
}

// On success the map owns the filter; on false the caller still does; on an exception it is
// deleted and the caller's pointer set to null.
bool CDbFilterData::Save(CDbFilterEntry** filter)
{
    CDbFilterEntry* f = *filter;
    bool ok = false;
    try
    {
        if (f->GetName().empty())
        {
            // A filter without a name is accepted only with id -1 and enters the map without a row
            // being written.
            ok = f->GetId() == -1;
        }
        else
        {
            ok = f->PreSave(m_connection, true) && f->Save(m_connection);
            if (ok)
            {
                CKxDbCommand cmd(m_connection, "SELECT MAX(Id) FROM " + wxString::FromUTF8(m_table));
                CKxDbRecordset* rs = cmd.ExecuteWithResult();
                ok = rs->HasRecord();
                if (ok)
                {
                    long id = 0;
                    rs->FillValueLong(0, id, 0);
                    f->SetId(id);
                    f->PostSave(m_connection, true);
                }
            }
        }
    }
    catch (...)
    {
        delete f;
        *filter = nullptr;
        throw;
    }
    if (!ok)
        return false;
    auto it = m_filters.find(f->GetId());
    if (it != m_filters.end())
    {
        delete it->second;
        it->second = f;
    }
    else
    {
        m_filters[f->GetId()] = f;
    }
    return true;
}

bool CDbFilterData::Delete(CDbFilterEntry** filter)
{
    auto it = m_filters.find((*filter)->GetId());
    if (it == m_filters.end())
        return false;
    // Entries with a negative id have no row, so they only leave the map.
    if (it->first >= 0)
    {
        // A failed DELETE (the database layer has shown why) keeps the filter
        // in the list, as the table still holds it.
        CKxDbCommand cmd(m_connection, CString());
        if (!cmd.ExecuteSql(wxString::Format("DELETE FROM %s WHERE Id=%ld", wxString::FromUTF8(m_table), it->first)))
            return false;
    }
    delete it->second;
    m_filters.erase(it);
    *filter = nullptr;
    return true;
}

CDbFilterEntry* CDbFilterData::GetById(long id) const
{
    auto it = m_filters.find(id);
    return it == m_filters.end() ? nullptr : it->second;
}

CDbFilterEntry* CDbFilterData::FindByName(const CString& name) const
{
    for (const auto& entry : m_filters)
        if (KxEqualsNoCase(entry.second->GetName(), name))
            return entry.second;
    return nullptr;
}

int CDbFilterData::GetCount(bool withUnnamed) const
{
    int n = 0;
    for (const auto& entry : m_filters)
        if (withUnnamed || entry.first >= 0)
            ++n;
    return n;
}

void CDbFilterData::FillSortedList(std::list<CDbFilterEntry*>& list, bool withUnnamed) const
{
    list.clear();
    for (const auto& entry : m_filters)
    {
        if (entry.first < 0 && !withUnnamed)
            continue;
        auto pos = list.begin();
        // Stepping past equal names keeps them in map order: B, A and a second A end as A, second
        // A, B. Cmp respects case, unlike FindByName.
        while (pos != list.end() && (*pos)->GetName().Cmp(entry.second->GetName()) <= 0)
            ++pos;
        list.insert(pos, entry.second);
    }
}
