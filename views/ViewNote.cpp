/*
 * Shows one of two record collections in a single list, and m_tab decides which: 0 stands for the
 * events, any other value for the notes. The collection, row lookup, columns, cell texts, sort
 * order and command captions are all derived from it. A choice in the tab strip arrives as a
 * notification and ends in TabChanged, which stores the new index before it rebuilds the columns.
 * Records are created and edited by the functions held in QvEditors(), which may be unset and are
 * tested before each call.
 */
#include "views/ViewNote.h"

#include "core/text/KxFormat.h"
#include "core/text/TextFill.h"
#include "core/text/Translator.h"
#include "model/AppAccess.h"
#include "model/Event.h"
#include "model/Note.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "ui/KxEvents.h"
#include "ui/KxHeaderCtrl.h"
#include "ui/KxInputs.h"
#include "ui/KxListCtrl.h"
#include "ui/KxTabCtrl.h"
#include "ui/UiIds.h"
#include "ui/UiServices.h"
#include "views/EditorHost.h"
#include "views/ViewIds.h"

#include <wx/menu.h>
#include <wx/sizer.h>

int QvEventReminderState(const CDbEvent& event, const COleDateTime& today)
{
    // An event without notification stays uncoloured even when its date has passed.
    if (!event.GetNotify())
        return 0;
    const COleDateTime day = today.GetDatePart();
    // The due test comes first, because a due event has normally passed its reminder date too.
    // With the event on 10 May and the reminder on 3 May, 2 May gives 0, 3 to 9 May give 2, and 10
    // May and later give 1.
    if (event.GetDate().GetDatePart() <= day)
        return 1;
    if (event.GetReminderDate().GetDatePart() <= day)
        return 2;
    return 0;
}

CString QvShortNote(const CString& text)
{
    // Exactly 30 characters pass unchanged; 31 are cut, so the result has at most 33 characters
    // with the dots.
    if (text.length() <= 30)
        return text;
    CString cut = text.Left(30);
    cut.Trim(true);
    return cut + "...";
}

CViewNote::CViewNote(wxWindow* parent) : CQuillavenView(parent)
{
    // The strip is created as a child window of the view and so is destroyed with it. The base
    // constructor must already have set the sizer that takes the strip.
    m_tabs = new CKxTabCtrl();
    m_tabs->Create(0, wxRect(0, 0, 400, 22), this, IDC_VIEW_TABS);
    m_tabs->SetMinSize(wxSize(-1, 22));
    GetSizer()->Add(m_tabs, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 3);
    Bind(wxEVT_KX_NOTIFY, &CViewNote::OnTabNotify, this, IDC_VIEW_TABS);
}

CQuillavenDoc* CViewNote::Document() const { return QvApp::GetDocument(); }

bool CViewNote::IsEventTab() const { return m_tab == 0; }

CDbDataBase* CViewNote::GetData() const
{
    // Recount, NewItem and DeleteEntry work on whatever this returns, so m_tab must be right
    // before they ask.
    if (IsEventTab())
        return Document()->GetEventData();
    return Document()->GetNoteData();
}

CDbEvent* CViewNote::EventAt(int row) const
{
    // Null means either a row out of range or the other tab. Callers rely on this: they try
    // EventAt first, then NoteAt, and at most one of them finds a record.
    CDbEventData* events = Document()->GetEventData();
    return IsEventTab() && row >= 0 && row < events->GetCount() ? events->GetAt(row) : nullptr;
}

CNote* CViewNote::NoteAt(int row) const
{
    CNoteData* notes = Document()->GetNoteData();
    return !IsEventTab() && row >= 0 && row < notes->GetCount() ? notes->GetAt(row) : nullptr;
}

wxString CViewNote::GetTitle() const { return CTranslator::GetText(IsEventTab() ? IDS_EVENTS : IDS_NOTES); }

void CViewNote::OnUpdate() { Rebuild(true); }

void CViewNote::Rebuild(bool tabs)
{
    CKxListCtrl* list = GetList();
    if (tabs)
    {
        // The order of adding fixes the indexes, events 0 and notes 1, which m_tab uses. Refilling
        // the strip also renews its captions from the translator.
        m_tabs->RemoveAllTabs();
        m_tabs->AddTab(CTranslator::GetText(IDS_EVENTS), -1);
        m_tabs->AddTab(CTranslator::GetText(IDS_NOTES), -1);
        m_tabs->SelectTab(m_tab, true);
    }
    try
    {
        // Read before SetColumns, so that the sort arrow is put on the first column only at the
        // first build and later rebuilds do not reset it.
        const bool hadColumns = list->GetColumnCount() > 0;
        const auto width = [list](int letters) { return list->GetTextExtent(CString(letters, 'X')).x + 20; };
        CKxListCtrl::CColumnList columns;
        if (m_tab == 0)
        {
            // The first argument is the column id by which GetCellText and OrderOf tell columns
            // apart. The ids differ between the tabs: 2 to 4 for events, 1 for notes.
            columns.Add(2, CTranslator::GetText(IDS_EVENT), 0, 8, width(20), -1);
            columns.Add(3, CTranslator::GetText(IDS_DATE), 0, 7, list->GetTextExtent("99.99.9999").x + 20, -1);
            columns.Add(4, CTranslator::GetText(IDS_REMINDER), 0, 8, width(35), -1);
        }
        else
            columns.Add(1, CTranslator::GetText(IDS_NOTE), 0, 8, width(61), -1);
        list->SetColumns(columns);
        if (!hadColumns)
            list->GetHeader()->SetSortArrow(0, true);
        ShowRowCount(false);
        list->Refresh(false);
    }
    catch (const CString& text)
    {
        ReportFailure(text);
    }
    // Stands outside the try block, so the base update runs even after a reported failure.
    CQuillavenView::OnUpdate();
}

void CViewNote::Recount()
{
    // Used when the tab stays the same and the columns can remain. With an unchanged count nothing
    // is touched; otherwise the first row is selected if there was no selection.
    const int count = GetData()->GetCount();
    if (GetList()->GetItemCount() != count)
    {
        GetList()->SetItemCount(count);
        if (GetSelectedRow() < 0 && count > 0)
            GetList()->SelectItem(0);
        GetList()->Refresh(false);
    }
}

void CViewNote::SelectTab(int tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    m_tabs->SelectTab(tab, true);
}

void CViewNote::TabChanged(int index)
{
    // Choosing the current tab again does nothing. On a real change the selection is dropped
    // first, since its row number would point at an unrelated record of the other collection.
    const int previous = m_tab;
    m_tab = index;
    if (m_tab != previous)
    {
        Deselect();
        Rebuild(false);
    }
}

void CViewNote::OnTabNotify(CKxNotifyEvent& event)
{
    if (event.GetCode() == KXTN_SELECTED)
        TabChanged(event.GetIndex());
    event.SetResult(0);
}

CString CViewNote::GetCellText(int row, int column)
{
    // Positions start at 0 on both tabs, so the id is needed: position 0 is id 2 among the events
    // but id 1 among the notes.
    const int id = GetList()->GetColumnId(column);
    if (const CDbEvent* event = EventAt(row))
    {
        switch (id)
        {
        case 2: return event->GetEvent();
        case 3: return FormatDate(event->GetDate());
        case 4:
            return event->GetNotify() ? CTranslator::GetText(IDS_FROM) + " " + FormatDate(event->GetReminderDate())
                                      : CString();
        default: return CString();
        }
    }
    if (const CNote* note = NoteAt(row))
        return id == 1 ? note->GetComment() : CString();
    return CString();
}

bool CViewNote::GetRowColor(int row, wxColour& colour)
{
    // EventAt gives null on the notes' tab, so notes are never coloured here.
    const CDbEvent* event = EventAt(row);
    if (!event)
        return false;
    switch (QvEventReminderState(*event, KxNowLocal()))
    {
    case 1: colour = wxColour(255, 0, 0); return true;
    case 2: colour = wxColour(102, 146, 207); return true;
    default: return false;
    }
}

bool CViewNote::SortOrder(int columnId, bool ascending, CString& orderBy) const
{
    return OrderOf(IsEventTab(), columnId, ascending, orderBy);
}

bool CViewNote::OrderOf(bool eventTab, int id, bool ascending, CString& orderBy)
{
    // Events of one date stay in ascending order of their text even when the dates run backwards.
    // The reminder column, id 4, is refused and leaves orderBy untouched.
    if (eventTab)
    {
        if (id == 2)
            orderBy = ascending ? "Event" : "Event DESC";
        else if (id == 3)
            orderBy = ascending ? "EventDate,Event" : "EventDate DESC, Event ASC";
        else
            return false;
        return true;
    }
    if (id != 1)
        return false;
    // Id settles the order of notes with equal text.
    orderBy = ascending ? "Comment,Id" : "Comment DESC,Id ASC";
    return true;
}

bool CViewNote::GetContextMenu(wxMenu& menu)
{
    AppendCommands(menu, {IsEventTab() ? ID_NOTE_NEW_EVENT : ID_ENTRY_NEW, ID_ENTRY_EDIT, ID_ENTRY_DELETE});
    return true;
}

bool CViewNote::UpdateCommand(int id, CQvCommandState& state)
{
    const bool event = IsEventTab();
    switch (id)
    {
    case ID_NOTE_NEW_EVENT:
    case ID_ENTRY_NEW:
        // Both commands for new records work from either tab, so each is tested against its own
        // editor and not against the current tab.
        state.enabled = IsDatabaseOpen() && (id == ID_ENTRY_NEW ? static_cast<bool>(QvEditors().note)
                                                                : static_cast<bool>(QvEditors().event));
        state.text = CTranslator::GetText(id == ID_ENTRY_NEW ? IDS_NOTE_NEW : IDS_EVENT_NEW);
        return true;
    case ID_ENTRY_EDIT:
        CQuillavenView::UpdateCommand(id, state);
        // The base has set the state just before; the editor test can only narrow it.
        state.enabled =
            state.enabled && (event ? static_cast<bool>(QvEditors().event) : static_cast<bool>(QvEditors().note));
        state.text = CTranslator::GetText(event ? IDS_EVENT_EDIT : IDS_NOTE_EDIT);
        return true;
    case ID_ENTRY_DELETE:
        CQuillavenView::UpdateCommand(id, state);
        state.text = CTranslator::GetText(event ? IDS_EVENT_DELETE : IDS_NOTE_DELETE);
        return true;
    default: return CQuillavenView::UpdateCommand(id, state);
    }
}

bool CViewNote::RunCommand(int id)
{
    if (id != ID_NOTE_NEW_EVENT)
        return CQuillavenView::RunCommand(id);
    // Without an open database or an event editor the command only beeps, but it still counts as
    // handled and the list gets the focus back.
    if (!IsDatabaseOpen() || !QvEditors().event)
        KxBeep(KX_BEEP_ERROR);
    else
    {
        try
        {
            NewItem(true);
        }
        catch (const CString& text)
        {
            ReportFailure(text);
        }
    }
    GetList()->SetFocus();
    return true;
}

CDbEntryBase* CViewNote::NewEntry(int)
{
    // Null is returned even when a note was stored, as NewItem has already brought the list up to
    // date and selected the row.
    NewItem(false);
    return nullptr;
}

void CViewNote::NewItem(bool event)
{
    // Mode 0 asks the editor for a new record, handed back through the pointer. If the user
    // cancels or no record comes back, the method leaves before m_tab or the list changes.
    CDbEntryBase* stored = nullptr;
    if (event)
    {
        CDbEvent* record = nullptr;
        if (!QvEditors().event || QvEditors().event(this, 0, Document(), &record) != wxID_OK || !record)
            return;
        stored = record;
        m_tab = 0;
    }
    else
    {
        CNote* record = nullptr;
        if (!QvEditors().note || QvEditors().note(this, 0, Document(), &record) != wxID_OK || !record)
            return;
        stored = record;
        m_tab = 1;
    }
    // Compares with the strip, because m_tab already holds the new record's tab. Creating an event
    // from the notes' tab takes this branch; creating one from the events' tab needs only the
    // recount.
    if (m_tabs->GetSelectedIndex() != m_tab)
    {
        m_tabs->SelectTab(m_tab, true);
        Deselect();
        Rebuild(false);
    }
    else
        Recount();
    // The new record shown at once: GTK need not activate the main window
    // again after the editor.
    const int row = GetData()->IndexOf(stored);
    // A negative index means the collection does not hold the record, and the selection then stays
    // as it is.
    if (row >= 0)
        GetList()->SelectItem(row);
}

CDbEntryBase* CViewNote::EditEntry(int row)
{
    if (CDbEvent* event = EventAt(row))
    {
        // Mode 1 edits an existing record. The editor receives the pointer's address, so the value
        // returned is the one it left there.
        if (QvEditors().event && QvEditors().event(this, 1, Document(), &event) == wxID_OK)
            return event;
    }
    else if (CNote* note = NoteAt(row))
    {
        if (QvEditors().note && QvEditors().note(this, 1, Document(), &note) == wxID_OK)
            return note;
    }
    return nullptr;
}

void CViewNote::DeleteEntry(int row)
{
    CString question;
    CString caption;
    CDbEntryBase* record = nullptr;
    if (CDbEvent* event = EventAt(row))
    {
        question =
            FillIn(CTranslator::GetText(IDS_EVENT_DELETE_QUESTION), {event->GetEvent(), FormatDate(event->GetDate())});
        caption = CTranslator::GetPlainText(IDS_EVENT_DELETE);
        record = event;
    }
    else if (CNote* note = NoteAt(row))
    {
        question = CTranslator::GetText(IDS_NOTE_DELETE_QUESTION);
        question.Replace("%1", QvShortNote(note->GetComment()));
        caption = CTranslator::GetPlainText(IDS_NOTE_DELETE);
        record = note;
    }
    // Without a record the question is not shown at all, since the first condition already ends
    // the method.
    if (!record || KxMessageBox(question, MB_YESNO | MB_ICONQUESTION, 0, caption) != IDYES)
        return;
    // GetData returns the collection the record came from, because both follow m_tab.
    FinishDelete(GetData()->Delete(record), row);
}

void RegisterNoteView()
{
    // Stores a factory only; no view exists until it is called with a parent window.
    QvRegistry().views[ID_FOLDER_NOTE] = [](wxWindow* parent) -> IQvView* {
        auto* view = new CViewNote(parent);
        // Made hidden: the main window shows one view at a time, and each
        // reads its list when it is first shown.
        view->Hide();
        view->InitialUpdate();
        return view;
    };
}
