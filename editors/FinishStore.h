// An editor's store on Finish with what it creates on the way (a person
// typed by name, the crew flag of a person): one savepoint over all of it.
// Unless Commit succeeds, the file keeps nothing of it and the collections
// forget what was added and take back what was changed, so a refused,
// failed or cancelled editor leaves no record behind.
#pragma once

#include "core/db/KxDb.h"
#include "platform/Types.h"

#include <functional>
#include <utility>
#include <vector>

class CDbDataBase;
class CDbEntryBase;
class CQuillavenDoc;

class CQvFinishStore
{
public:
    explicit CQvFinishStore(CQuillavenDoc* document);
    ~CQvFinishStore();
    CQvFinishStore(const CQvFinishStore&) = delete;
    CQvFinishStore& operator=(const CQvFinishStore&) = delete;

    bool IsActive() const { return m_savepoint.IsActive(); }
    // A record added through its collection inside the store.
    void Added(CDbDataBase* collection, CDbEntryBase* record);
    // A record about to be updated inside the store: what it holds now is
    // what it gets back when the store is undone.
    template <class T>
    void Updating(T* record)
    {
        if (record)
            m_restores.push_back([record, kept = *record]() {
                record->StoreRolledBack(false);
                *record = kept;
            });
    }
    // Keeps everything; false (and all taken back) when the file refuses.
    bool Commit();
    // Takes everything back now.
    void Undo();
    // The editor's "could not be saved" text, with the reason when the file
    // or its disk caused the failure (disk full, read-only, locked).
    CString FailureText(int textId) const;

private:
    CQuillavenDoc* m_document;
    CKxDbSavepoint m_savepoint;
    std::vector<std::pair<CDbDataBase*, CDbEntryBase*>> m_added;
    std::vector<std::function<void()>> m_restores;
    bool m_done = false;
};
