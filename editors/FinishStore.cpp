#include "editors/FinishStore.h"

#include "core/db/KxDbFailure.h"
#include "core/text/Translator.h"
#include "model/DbBase.h"
#include "model/QuillavenDoc.h"

CQvFinishStore::CQvFinishStore(CQuillavenDoc* document)
    : m_document(document),
      m_savepoint((KxDbForgetFileFailure(), document->GetConnection()))
{
}

CQvFinishStore::~CQvFinishStore() { Undo(); }

void CQvFinishStore::Added(CDbDataBase* collection, CDbEntryBase* record)
{
    if (collection && record)
        m_added.emplace_back(collection, record);
}

bool CQvFinishStore::Commit()
{
    if (m_done)
        return false;
    if (!m_savepoint.Release())
    {
        Undo();
        return false;
    }
    m_done = true;
    return true;
}

void CQvFinishStore::Undo()
{
    if (m_done)
        return;
    m_done = true;
    if (m_savepoint.IsActive())
        m_savepoint.Rollback();
    // Newest first: a record added last may refer to one added before. Each
    // record first brings the collections its store touched back in step;
    // its row is gone with the rollback, so the delete only takes it out of
    // the collection's memory and list.
    for (auto it = m_added.rbegin(); it != m_added.rend(); ++it)
    {
        it->second->StoreRolledBack(true);
        it->first->Delete(it->second);
    }
    for (auto it = m_restores.rbegin(); it != m_restores.rend(); ++it)
        (*it)();
}

CString CQvFinishStore::FailureText(int textId) const
{
    CString text = CTranslator::GetText(textId);
    const CString reason = KxDbFileFailureText(m_document->GetConnection());
    if (!reason.empty())
        text += "\n\n" + reason;
    return text;
}
