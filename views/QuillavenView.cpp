#include "views/QuillavenView.h"

#include "core/xml/KxXMLFile.h"
#include "core/text/Translator.h"
#include "model/AppAccess.h"
#include "model/DbBase.h"
#include "model/DbFilter.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "ui/KxEvents.h"
#include "ui/KxHeaderCtrl.h"
#include "ui/KxInputs.h"
#include "ui/KxListCtrl.h"
#include "ui/UiIds.h"
#include "ui/UiServices.h"
#include "views/ViewIds.h"

#include <wx/dcclient.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>

CString QvJoinCellLines(const CString& text)
{
    // A line ends in CR LF (imported texts), LF (typed in the program) or a
    // lone CR.
    CString result = text;
    result.Replace("\r\n", "\n");
    result.Replace("\r", "\n");
    while (result.Replace("\n\n", "\n") > 0)
    {
    }
    result.Replace("\n", ", ");
    return result;
}

int QvRowAfterRemoval(int row, int count)
{
    if (row > 0 && row >= count)
        --row;
    return row < count ? row : -1;
}

CQuillavenView::CQuillavenView(wxWindow* parent) : wxPanel(parent, wxID_ANY)
{
    m_list = new CKxListCtrl(this, IDC_VIEW_LIST);
    m_list->SetSingleStyle(wxLC_SINGLE_SEL, true);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Room for the frame around the list.
    sizer->Add(m_list, 1, wxEXPAND | wxALL, 3);
    SetSizer(sizer);
    Bind(wxEVT_PAINT, &CQuillavenView::OnPaint, this);
    Bind(wxEVT_KX_NOTIFY, &CQuillavenView::OnNotify, this);
    Bind(wxEVT_MENU, &CQuillavenView::OnCommand, this);
    Bind(wxEVT_SHOW, &CQuillavenView::OnShow, this);
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CQuillavenView::OnItemActivated, this);
    // The menu opens when the right button is let go, as the desktop's lists
    // do: opened on the press, it met the release of the same click and
    // often closed at once (always when the press had selected another row).
    m_list->GetRowWindow()->Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& event) {
        // The press has selected the row under the pointer already.
        PopupAt(ScreenToClient(m_list->GetRowWindow()->ClientToScreen(event.GetPosition())));
    });
    m_list->GetRowWindow()->Bind(wxEVT_KEY_DOWN, &CQuillavenView::OnListKey, this);
    // The desktop turns the context-menu key into a context-menu request
    // without a place; a right click's request (with one) is left to the
    // release above.
    m_list->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        if (event.GetPosition() == wxDefaultPosition)
            ShowContextMenuAtSelection();
        else
            event.Skip();
    });
}

CQuillavenView::~CQuillavenView() = default;

void CQuillavenView::SetFocus() { m_list->SetFocus(); }

DbTables CQuillavenView::GetWatchedTables() const
{
    DbTable own;
    if (GetData() && DbTableOf(GetData()->GetTableName(), own))
        return {own, DbTable::Settings};
    return {DbTable::Settings};
}

void CQuillavenView::OnChange(const DbChange&)
{
    m_upToDate = false;
    if (m_followPending || !m_initialised || !IsShownOnScreen())
        return;
    // Queued: the step that changed the table ends first (an editor's flow,
    // the rest of a store), and its notices are read in one go.
    m_followPending = true;
    CallAfter(&CQuillavenView::FollowChanges);
}

void CQuillavenView::FollowChanges()
{
    m_followPending = false;
    CQuillavenDoc* doc = QvApp::GetDocument();
    // A busy document tells its changes again when the worker is done.
    if (m_upToDate || !IsShownOnScreen() || !doc || doc->IsBusy())
        return;
    RefreshKeepSelection();
}

bool CQuillavenView::IsDatabaseOpen() const
{
    CQuillavenDoc* doc = QvApp::GetDocument();
    return doc && doc->GetConnection()->IsOpen();
}

void CQuillavenView::InitialUpdate()
{
    const std::string section = "Views\\" + GetViewName();
    if (!m_initialised)
    {
        m_list->SetConfigSection(section);
        // A style change clears the list's columns: before they are made.
        const bool grid = UiConfigGetInt("Settings", "HasGridLines", 1) != 0;
        m_list->SetSingleStyle(wxLC_HRULES | wxLC_VRULES, grid);
        if (CQuillavenDoc* doc = QvApp::GetDocument())
            m_subscription = doc->GetChanges().Subscribe(DbTables::All(), [this](const DbChange& change) {
                if (GetWatchedTables().Has(change.table))
                    OnChange(change);
            });
    }
    // The main window makes every view hidden at its start and shows one:
    // a hidden view reads its list when it is first shown.
    if (m_initialised || IsShown())
        OnUpdate();
    else
        m_upToDate = false;
    if (!m_initialised)
    {
        m_initialised = true;
        m_orientation = UiConfigGetInt(section, "Orientation", 1);
    }
}

void CQuillavenView::OnUpdate() { m_upToDate = true; }

void CQuillavenView::OnShow(wxShowEvent& event)
{
    event.Skip();
    // A list whose count no longer matches its data (changed while hidden)
    // is read again, as is one marked outdated.
    if (event.IsShown() && m_initialised && m_list->GetItemCount() != GetData()->GetCount())
        m_upToDate = false;
    if (event.IsShown() && m_initialised && !m_upToDate)
        OnUpdate();
}

void CQuillavenView::ReportDisplayProblems()
{
    // Rows a repaint could not read are shown once, after the paint.
    CQuillavenDoc* doc = QvApp::GetDocument();
    if (!doc)
        return;
    for (const CString& text : doc->TakeDisplayProblems())
        CallAfter([text] { KxMessageBox(text, MB_OK | MB_ICONERROR); });
}

void CQuillavenView::ReportFailure(const CString& text)
{
    m_list->SetItemCount(0);
    m_list->Refresh();
    KxMessageBox(text, MB_OK | MB_ICONERROR);
}

void CQuillavenView::StoreYear(int year) { UiConfigSetInt("Views\\" + GetViewName(), "Year", year); }

long CQuillavenView::GetEntryCount() const { return GetData()->GetCount(); }

void CQuillavenView::SetOrientation(int orientation)
{
    m_orientation = orientation;
    UiConfigSetInt("Views\\" + GetViewName(), "Orientation", orientation);
}

int CQuillavenView::GetSelectedRow() const { return static_cast<int>(m_list->GetSelectedRow()); }

long CQuillavenView::SelectedId()
{
    const int row = GetSelectedRow();
    // A list not yet told of its data's change (a refresh queued while the
    // logbook was re-read or closed) may select a row the data no longer has.
    if (row < 0 || row >= GetData()->GetCount())
        return -1;
    CDbEntryBase* record = GetData()->GetAt(row);
    return record ? record->GetId() : -1;
}

CDbDataFiltered* CQuillavenView::GetFilteredData() const { return dynamic_cast<CDbDataFiltered*>(GetData()); }

bool CQuillavenView::FinishDelete(bool deleted, int row)
{
    if (!deleted)
    {
        // The record stays (the store was rolled back): say so and show
        // what the logbook holds.
        KxMessageBox(CTranslator::GetText(IDS_DELETE_FAILED), MB_OK | MB_ICONERROR);
        RefreshKeepSelection();
        return false;
    }
    const int count = GetData()->GetCount();
    const int next = QvRowAfterRemoval(row, count);
    m_list->SetItemCount(count);
    if (next >= 0)
        m_list->SelectItem(next);
    m_list->Refresh(false);
    return true;
}

void CQuillavenView::ShowRowCount(bool selectLast)
{
    const int count = GetData()->GetCount();
    m_list->SetItemCount(count);
    if (GetSelectedRow() < 0 && count > 0)
        m_list->SelectItem(selectLast ? count - 1 : 0);
    m_list->FitLastColumn();
}

void CQuillavenView::AppendCommands(wxMenu& menu, std::initializer_list<int> ids)
{
    for (int id : ids)
    {
        CQvCommandState state;
        UpdateCommand(id, state);
        menu.Append(QvToMenuId(id), state.text)->Enable(state.enabled);
    }
}

void CQuillavenView::Deselect()
{
    const int row = GetSelectedRow();
    if (row >= 0)
        m_list->SetItemState(row, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

void CQuillavenView::ReselectAfter(long id)
{
    Deselect();
    OnUpdate();
    if (id == -1)
        return;
    CDbDataBase* data = GetData();
    CDbEntryBase* record = data->GetById(id);
    const int row = record ? data->IndexOf(record) : -1;
    if (row >= 0)
        m_list->SelectItem(row);
}

void CQuillavenView::RefreshKeepSelection()
{
    try
    {
        ReselectAfter(SelectedId());
    }
    catch (const CString& text)
    {
        ReportFailure(text);
    }
}

void CQuillavenView::SetFilter(CDbFilterEntry* filter)
{
    try
    {
        const long id = SelectedId();
        CDbDataFiltered* data = GetFilteredData();
        if (!data)
            return;
        const CString before = data->GetWhere();
        data->SetFilter(filter);
        if (data->GetWhere() != before)
            ReselectAfter(id);
    }
    catch (const CString& text)
    {
        ReportFailure(text);
    }
}

int CQuillavenView::SortRequest(int column, bool ascending)
{
    try
    {
        const long id = SelectedId();
        CDbDataBase* data = GetData();
        const CString before = data->GetOrderBy();
        // The list's own re-read tells the view of a change; a list that only
        // moved its rows is as up to date as before it.
        const bool upToDate = m_upToDate;
        if (!SortByColumn(column, ascending))
            return 0;
        if (data->GetOrderBy() == before)
            return 1;
        if (!OrderMovesOnlyRows() || m_list->GetItemCount() != data->GetCount())
        {
            ReselectAfter(id);
            return 1;
        }
        Deselect();
        CDbEntryBase* record = id == -1 ? nullptr : data->GetById(id);
        const int row = record ? data->IndexOf(record) : -1;
        if (row >= 0)
            m_list->SelectItem(row);
        m_list->Refresh(false);
        m_upToDate = upToDate;
        return 1;
    }
    catch (const CString& text)
    {
        ReportFailure(text);
        return 0;
    }
}

bool CQuillavenView::SortByColumn(int column, bool ascending)
{
    CString orderBy;
    CDbDataBase* data = GetData();
    if (!data || !SortOrder(m_list->GetColumnId(column), ascending, orderBy))
        return false;
    data->SetOrderBy(orderBy);
    return true;
}

bool CQuillavenView::SortOrder(int, bool, CString&) const { return false; }

void CQuillavenView::MarkSortedColumn()
{
    CDbDataBase* data = GetData();
    if (!data || !m_list->GetHeader())
        return;
    for (int i = 0; i < m_list->GetColumnCount(); ++i)
        for (const bool ascending : {true, false})
        {
            CString orderBy;
            if (SortOrder(m_list->GetColumnId(i), ascending, orderBy) && orderBy == data->GetOrderBy())
            {
                m_list->GetHeader()->SetSortArrow(i, ascending);
                return;
            }
        }
}

bool CQuillavenView::GetRowColor(int, wxColour&) { return false; }

int CQuillavenView::GetItemImage(int) { return 0; }

CString CQuillavenView::GetLayout() const
{
    const CString name = wxString::FromUTF8(GetViewName());
    return UiConfigGetString("Views\\" + GetViewName(), "Layout", name);
}

CString CQuillavenView::GetToolTipText(int row, int column)
{
    // Measured as the list draws it: a blank for what no text may hold.
    const CString text = KxXmlCarriable(GetCellText(row, column));
    if (text.empty())
        return text;
    if (text.find_first_of("\r\n") == CString::npos)
    {
        wxClientDC dc(m_list->GetRowWindow());
        dc.SetFont(m_list->GetFont());
        // A cell that shows its whole text needs no tip (a little room for
        // the cell's margins).
        if (dc.GetTextExtent(text).x + 8 <= m_list->GetColumnWidth(column))
            return CString();
    }
    m_toolTipText = text;
    return m_toolTipText;
}

void CQuillavenView::OnNotify(CKxNotifyEvent& event)
{
    if (event.GetId() != IDC_VIEW_LIST)
    {
        event.Skip();
        return;
    }
    // While a worker works through the document the list reads nothing:
    // cells stay empty and a sort waits; the re-read notices follow. Nor
    // does it read once the logbook is closed: at the program's end the
    // window may still be painted (or its columns fitted) after the close,
    // and a read of the closed file would bring up a box in the paint.
    const int code = event.GetCode();
    CQuillavenDoc* doc = QvApp::GetDocument();
    if ((!IsDatabaseOpen() || doc->IsBusy()) &&
        (code == KXLN_GETDISPINFO || code == KXLN_SORT || code == KXLN_ROWCOLOR || code == KXLN_GETTOOLTIP))
        return;
    try
    {
        switch (event.GetCode())
        {
        case KXLN_GETDISPINFO:
            if (event.GetFlag())
                event.SetResult(GetItemImage(event.GetIndex()));
            else if (m_list->IsColumnVisible(event.GetValue()))
                event.SetText(QvJoinCellLines(GetCellText(event.GetIndex(), event.GetValue())));
            ReportDisplayProblems();
            break;
        case KXLN_SORT: event.SetResult(SortRequest(event.GetIndex(), event.GetFlag())); break;
        case KXLN_CANSORT:
        {
            CString orderBy;
            event.SetResult(SortOrder(m_list->GetColumnId(event.GetIndex()), true, orderBy) ? 1 : 0);
            break;
        }
        case KXLN_ROWCOLOR:
        {
            wxColour colour = event.GetColour();
            if (GetRowColor(event.GetIndex(), colour))
            {
                event.SetColour(colour);
                event.SetResult(1);
            }
            break;
        }
        case KXLN_GETTOOLTIP: event.SetText(GetToolTipText(event.GetIndex(), event.GetValue())); break;
        default: event.Skip(); break;
        }
    }
    catch (const CString& text)
    {
        // Called while painting: show the failure after the paint.
        CallAfter([this, text] { ReportFailure(text); });
    }
}

void CQuillavenView::OnCommand(wxCommandEvent& event)
{
    // The context menu's sort items sort as a click on the heading does.
    const int column = event.GetId() - KX_CMD_SORT_MENU;
    if (column >= 0 && column < m_list->GetColumnCount())
    {
        m_list->RequestSort(column);
        return;
    }
    if (!RunCommand(QvFromMenuId(event.GetId())))
        event.Skip();
}

bool CQuillavenView::UpdateCommand(int id, CQvCommandState& state)
{
    const int row = GetSelectedRow();
    switch (id)
    {
    case ID_ENTRY_NEW:
        state.enabled = IsDatabaseOpen();
        state.text = CTranslator::GetText(IDS_ENTRY_NEW);
        return true;
    case ID_ENTRY_EDIT:
        state.enabled = row >= 0;
        state.text = CTranslator::GetText(IDS_ENTRY_EDIT);
        return true;
    case ID_ENTRY_DELETE:
        state.enabled = row >= 0 && CanDeleteEntry(row);
        state.text = CTranslator::GetText(IDS_ENTRY_DELETE);
        return true;
    default: return false;
    }
}

bool CQuillavenView::RunCommand(int id)
{
    switch (id)
    {
    case ID_ENTRY_NEW: OnNewEntry(); return true;
    case ID_ENTRY_EDIT: OnEditEntry(); return true;
    case ID_ENTRY_DELETE: OnDeleteEntry(); return true;
    default: return false;
    }
}

void CQuillavenView::OnNewEntry()
{
    try
    {
        if (!IsDatabaseOpen())
            KxBeep(KX_BEEP_ERROR);
        else
        {
            const int selected = GetSelectedRow();
            if (CDbEntryBase* record = NewEntry(selected))
            {
                CDbDataBase* data = GetData();
                m_list->SetItemCount(data->GetCount());
                int row = data->IndexOf(record);
                if (row < 0)
                    row = selected;
                if (row >= 0)
                    m_list->SelectItem(row);
            }
        }
    }
    catch (const CString& text)
    {
        ReportFailure(text);
    }
    m_list->SetFocus();
}

void CQuillavenView::OnEditEntry()
{
    try
    {
        const int row = GetSelectedRow();
        if (row < 0)
            KxBeep(KX_BEEP_ERROR);
        else if (CDbEntryBase* record = EditEntry(row))
        {
            CDbDataBase* data = GetData();
            CDbFilterEntry* filter = GetFilteredData() ? GetFilteredData()->GetFilter() : nullptr;
            if (GetFilterData() && filter && !filter->Matches(record))
            {
                m_list->SetItemCount(data->GetCount());
                const int next = QvRowAfterRemoval(row, data->GetCount());
                if (next >= 0)
                    m_list->SelectItem(next);
            }
            else
            {
                const int next = data->IndexOf(record);
                if (next >= 0)
                    m_list->SelectItem(next);
                if (next != row)
                    m_list->Refresh(false);
            }
        }
    }
    catch (const CString& text)
    {
        ReportFailure(text);
    }
    m_list->SetFocus();
}

void CQuillavenView::OnDeleteEntry()
{
    try
    {
        const int row = GetSelectedRow();
        if (row < 0 || !CanDeleteEntry(row))
            KxBeep(KX_BEEP_ERROR);
        else
            DeleteEntry(row);
    }
    catch (const CString& text)
    {
        ReportFailure(text);
    }
    m_list->SetFocus();
}

void CQuillavenView::OnItemActivated(wxListEvent&) { OnEditEntry(); }

void CQuillavenView::PopupAt(const wxPoint& position)
{
    wxMenu menu;
    if (!GetContextMenu(menu))
        return;
    // Sorting, which a click on a heading offers, by the keys too: the
    // columns shown, the sorted one checked.
    if (m_list->GetColumnCount() > 0)
    {
        menu.AppendSeparator();
        menu.AppendSubMenu(m_list->BuildSortMenu(), CTranslator::GetText(IDS_VIEW_SORT_BY));
    }
    PopupMenu(&menu, position);
}

void CQuillavenView::ShowContextMenuAtSelection()
{
    wxPoint at;
    const int row = GetSelectedRow();
    wxRect rect;
    if (row >= 0 && m_list->GetItemRect(row, rect))
        at = wxPoint(rect.x + rect.width / 2, rect.y);
    else
    {
        const wxSize size = m_list->GetClientSize();
        at = wxPoint(size.x / 2, size.y / 2);
    }
    PopupAt(ScreenToClient(m_list->GetRowWindow()->ClientToScreen(at)));
}

void CQuillavenView::OnListKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_WINDOWS_MENU || (event.GetKeyCode() == WXK_F10 && event.ShiftDown()))
    {
        ShowContextMenuAtSelection();
        return;
    }
    event.Skip();
}

void CQuillavenView::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxRect rect = m_list->GetRect().Inflate(2);
    dc.SetPen(wxPen(wxColour(102, 146, 207), 1));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(rect);
}
