// The events and notes list: a tab strip under the list switches between
// the dated events (due ones red, those inside their reminder period blue)
// and the free-text notes.
#pragma once

#include "platform/OleDateTime.h"
#include "views/QuillavenView.h"

class CKxTabCtrl;
class CKxNotifyEvent;
class CDbEvent;
class CNote;
class CQuillavenDoc;

// Reminder colour of an event on a day: 0 none, 1 due (red), 2 inside the
// reminder period (blue). Compared on whole days.
int QvEventReminderState(const CDbEvent& event, const COleDateTime& today);
// A note cut for a question: at most 30 characters, trailing blanks
// removed and "..." appended when it was longer.
CString QvShortNote(const CString& text);

class CViewNote : public CQuillavenView
{
public:
    explicit CViewNote(wxWindow* parent);

    // IQvView.
    wxString GetTitle() const override;
    void OnUpdate() override;
    bool UpdateCommand(int id, CQvCommandState& state) override;
    bool RunCommand(int id) override;
    void SelectTab(int tab) override;

    // CQuillavenView.
    bool SortOrder(int columnId, bool ascending, CString& orderBy) const override;
    // The order of the rows sorted by a column (by its id) on the events'
    // tab or the notes' tab; false for a column the list does not sort by.
    static bool OrderOf(bool eventTab, int columnId, bool ascending, CString& orderBy);
    bool GetContextMenu(wxMenu& menu) override;
    CDbEntryBase* NewEntry(int row) override;
    CDbEntryBase* EditEntry(int row) override;
    bool CanDeleteEntry(int) override { return true; }
    void DeleteEntry(int row) override;
    CString GetCellText(int row, int column) override;
    CDbDataBase* GetData() const override;
    std::string GetViewName() const override { return "Note"; }
    CString GetDescription() override { return CString(); }
    bool GetRowColor(int row, wxColour& colour) override;
    CString GetLayout() const override { return IsEventTab() ? "Event" : "Note"; }

    int GetCurrentTab() const { return m_tab; }
    CKxTabCtrl* GetTabs() const { return m_tabs; }
    // A new event (true) or note; afterwards the list shows its tab.
    void NewItem(bool event);
    // The strip's choice of a tab.
    void TabChanged(int index);

protected:
    DbTables GetWatchedTables() const override { return {DbTable::Event, DbTable::Note, DbTable::Settings}; }

private:
    bool IsEventTab() const;
    CQuillavenDoc* Document() const;
    CDbEvent* EventAt(int row) const;
    CNote* NoteAt(int row) const;
    void OnTabNotify(CKxNotifyEvent& event);
    // The list's count follows its collection (after an editor stored a row).
    void Recount();
    void Rebuild(bool tabs);

    CKxTabCtrl* m_tabs = nullptr;
    int m_tab = 0;
};
void RegisterNoteView();
