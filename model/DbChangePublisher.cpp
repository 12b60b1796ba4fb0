#include "model/DbChangePublisher.h"

#include <wx/debug.h>
#include <wx/thread.h>

#include <algorithm>

int CDbChangePublisher::Subscribe(Subscriber subscriber)
{
    wxASSERT_MSG(wxIsMainThread(), "views subscribe on the main thread");
    const int token = m_nextToken++;
    m_subscribers.push_back({token, std::move(subscriber)});
    return token;
}

void CDbChangePublisher::Unsubscribe(int token)
{
    wxASSERT_MSG(wxIsMainThread(), "views unsubscribe on the main thread");
    std::erase_if(m_subscribers, [token](const Entry& e) { return e.token == token; });
}

void CDbChangePublisher::Publish(const std::string& table, long id, DbChangeKind kind)
{
    {
        std::lock_guard<std::mutex> lock(m_keptLock);
        if (m_holds > 0 || !wxIsMainThread())
        {
            if (std::find(m_keptTables.begin(), m_keptTables.end(), table) == m_keptTables.end())
                m_keptTables.push_back(table);
            return;
        }
    }
    TellKept();
    Tell({table, id, kind});
}

void CDbChangePublisher::Hold()
{
    wxASSERT_MSG(wxIsMainThread(), "the document is made busy on the main thread");
    std::lock_guard<std::mutex> lock(m_keptLock);
    ++m_holds;
}

void CDbChangePublisher::Release()
{
    wxASSERT_MSG(wxIsMainThread(), "the document's busy state ends on the main thread");
    {
        std::lock_guard<std::mutex> lock(m_keptLock);
        if (m_holds == 0 || --m_holds > 0)
            return;
    }
    TellKept();
}

bool CDbChangePublisher::IsHeld() const
{
    std::lock_guard<std::mutex> lock(m_keptLock);
    return m_holds > 0;
}

void CDbChangePublisher::TellKept()
{
    std::vector<std::string> tables;
    {
        std::lock_guard<std::mutex> lock(m_keptLock);
        tables.swap(m_keptTables);
    }
    for (const std::string& table : tables)
        Tell({table, -1, DbChangeKind::Reread});
}

void CDbChangePublisher::Tell(const DbChange& change)
{
    // A subscriber may subscribe or unsubscribe others while it is told.
    std::vector<int> tokens;
    tokens.reserve(m_subscribers.size());
    for (const Entry& e : m_subscribers)
        tokens.push_back(e.token);
    for (int token : tokens)
    {
        auto it = std::find_if(m_subscribers.begin(), m_subscribers.end(),
                               [token](const Entry& e) { return e.token == token; });
        if (it == m_subscribers.end())
            continue;
        Subscriber subscriber = it->subscriber; // survives its own unsubscription
        subscriber(change);
    }
}
