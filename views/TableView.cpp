/*
 * Common ground of the list views that show a database table: command texts, the context menu,
 * column setup and deleting with a question. A derived view passes its text numbers to the
 * constructor and supplies its rows through GetData. ApplyColumns sets the columns first and then
 * the row count through SetCountKeepSelection. AskAndDelete goes through the same data object and
 * afterwards corrects the list's count and selection itself.
 */
#include "views/TableView.h"

#include "core/db/KxDb.h"
#include "core/text/Translator.h"
#include "model/AppAccess.h"
#include "model/DbBase.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "ui/KxHeaderCtrl.h"
#include "ui/KxListCtrl.h"
#include "ui/UiIds.h"

#include <wx/menu.h>

constexpr int IDS_DELETE_FAILED = 5545;

CString QvReplace1(int textId, const CString& value)
{
    CString text = CTranslator::GetText(textId);
    text.Replace("%1", value);
    return text;
}

CQuillavenDoc* CQvTableView::Document() { return QvApp::GetDocument(); }

bool CQvTableView::UpdateCommand(int id, CQvCommandState& state)
{
    if (!CQuillavenView::UpdateCommand(id, state))
        return false;
    // Without an editor New and Edit are greyed. Delete keeps the state the base class gave it,
    // since it needs no editor.
    if ((id == ID_ENTRY_NEW || id == ID_ENTRY_EDIT) && !HasEditor())
        state.enabled = false;
    if (id == ID_ENTRY_NEW)
        state.text = CTranslator::GetText(m_texts.newText);
    else if (id == ID_ENTRY_EDIT)
        state.text = CTranslator::GetText(m_texts.editText);
    else if (id == ID_ENTRY_DELETE)
        state.text = CTranslator::GetText(m_texts.deleteText);
    return true;
}

bool CQvTableView::GetContextMenu(wxMenu& menu)
{
    for (int id : ContextMenuItems())
    {
        if (id == 0)
        {
            menu.AppendSeparator();
            continue;
        }
        // UpdateCommand is virtual, so an item that only a derived view knows gets its text and
        // state here too.
        CQvCommandState state;
        UpdateCommand(id, state);
        menu.Append(QvToMenuId(id), state.text)->Enable(state.enabled);
    }
    return true;
}

void CQvTableView::ApplyColumns(const std::vector<QvColumnSpec>& specs)
{
    CKxListCtrl* list = GetList();
    // Read before SetColumns: afterwards the list has columns in any case, and each refresh would
    // put the arrow back on the first column.
    const bool hadColumns = list->GetColumnCount() > 0;
    CKxListCtrl::CColumnList columns;
    for (const QvColumnSpec& c : specs)
    {
        // Title 0: the sample is the title; no sample: as wide as the title.
        const CString title = c.title ? CTranslator::GetText(c.title) : wxString::FromUTF8(c.sample);
        const int width =
            *c.sample ? list->GetTextExtent(wxString::FromUTF8(c.sample)).x + 20 : list->GetTextExtent(title).x + 12;
        columns.Add(c.id, title, c.align, c.type, width, c.sum);
    }
    list->SetColumns(columns);
    if (!hadColumns && list->GetHeader())
        list->GetHeader()->SetSortArrow(0, true);
    SetCountKeepSelection();
    list->FitLastColumn();
    list->Refresh(false);
}

void CQvTableView::SetCountKeepSelection()
{
    CKxListCtrl* list = GetList();
    // GetData is not touched while no database is open; the list is then simply empty.
    const int count = IsDatabaseOpen() ? GetData()->GetCount() : 0;
    list->SetItemCount(count);
    if (GetSelectedRow() < 0 && count > 0)
        list->SelectItem(0);
}

bool CQvTableView::Exists(const CString& test)
{
    // The test goes into the SQL as it stands. Versions only supplies the rows on which the WHERE
    // is tried, so it must hold at least one.
    CKxDbCommand cmd(Document()->GetConnection());
    return cmd.ExecuteWithResultSql("SELECT 1 FROM Versions WHERE EXISTS(" + test + ")")->HasRecord();
}

bool CQvTableView::AskAndDelete(int row, const CString& question)
{
    CDbDataBase* data = GetData();
    CDbEntryBase* record = data->GetAt(row);
    if (!record)
        return false;
    if (KxMessageBox(question, MB_YESNO | MB_ICONQUESTION, 0, CTranslator::GetPlainText(m_texts.deleteText)) != IDYES)
        return false;
    if (!data->Delete(record))
    {
        // The row stays: say so and show what the logbook holds.
        KxMessageBox(CTranslator::GetText(IDS_DELETE_FAILED), MB_OK | MB_ICONERROR);
        RefreshKeepSelection();
        return false;
    }
    // Worked out from the removed row and the count after the removal; a negative result means
    // there is nothing left to select.
    const int next = QvRowAfterRemoval(row, data->GetCount());
    GetList()->SetItemCount(data->GetCount());
    if (next >= 0)
        GetList()->SelectItem(next);
    GetList()->Refresh(false);
    return true;
}
