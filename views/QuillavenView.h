// The base of the list views: a panel around the toolkit's owner-data list
// with a thin coloured frame. The derived view answers the rows, cells,
// sorting, editors and menus; the base runs the new, edit and delete
// commands, the sort request, the tooltips of cut-off cells, the context
// menu and the re-reads that keep the selected record selected.
#pragma once

#include "model/DbBase.h"
#include "model/DbChangePublisher.h"
#include "platform/Types.h"
#include "views/CellValue.h"
#include "views/ViewHost.h"

#include <wx/panel.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace QvReport {
struct Value;
struct Context;
class Document;
} // namespace QvReport

class CKxListCtrl;
class CQuillavenDoc;
class CKxNotifyEvent;
class CDbDataBase;
class CDbDataFiltered;
class CDbEntryBase;
class CDbFilterData;
class wxMenu;

// A cell's text for one list line: empty lines dropped, the remaining line
// breaks ("\r\n") joined by ", ".
CString QvJoinCellLines(const CString& text);
// The row selected after the row was removed from a list of that many rows
// (the count after the removal).
int QvRowAfterRemoval(int row, int count);

class CQuillavenView : public wxPanel, public IQvView
{
public:
    CQuillavenView(wxWindow* parent);
    ~CQuillavenView() override;

    // IQvView.
    wxWindow* GetWindow() override { return this; }
    // The view's keys are its list's.
    void SetFocus() override;
    wxString GetTitle() const override = 0;
    void MarkOutdated() override { m_upToDate = false; }
    void OnUpdate() override;
    void RefreshKeepSelection() override;
    void SetFilter(CDbFilterEntry* filter) override;
    long GetEntryCount() const override;
    bool DoPrint(int mode, wxString& errorText, bool lastPageOnly, const wxString& pdfPath) override;
    bool IsPrinting() const override { return m_printing; }
    int GetOrientation() const override { return m_orientation; }
    void SetOrientation(int orientation) override;
    bool UpdateCommand(int id, CQvCommandState& state) override;
    bool RunCommand(int id) override;

    // The first initial update: column widths section, grid lines,
    // orientation; then the list is read.
    void InitialUpdate();
    bool IsUpToDate() const { return m_upToDate; }
    CKxListCtrl* GetList() const { return m_list; }
    int GetSelectedRow() const;

    // The view's own operations.
    // Sorts the rows by the column (display index); false for a column the
    // view does not sort by.
    bool SortByColumn(int column, bool ascending);
    // The order of the rows sorted by a column (by its id); false for a
    // column the view does not sort by. The list offers only the columns
    // that have one.
    virtual bool SortOrder(int columnId, bool ascending, CString& orderBy) const;
    // Marks the column the rows are sorted by now with the sort arrow (none
    // when no column's order is the rows'): a list shows from the start
    // which column sorts it.
    void MarkSortedColumn();
    // Whether another order moves nothing but the rows (no sum or running
    // figure of the view follows the order): the rows are then shown again
    // without the view's whole update.
    virtual bool OrderMovesOnlyRows() const { return false; }
    // Fills the context menu; false when there is none.
    virtual bool GetContextMenu(wxMenu& menu) = 0;
    virtual CDbEntryBase* NewEntry(int row) = 0;
    virtual CDbEntryBase* EditEntry(int row) = 0;
    virtual bool CanDeleteEntry(int row) = 0;
    virtual void DeleteEntry(int row) = 0;
    virtual CString GetCellText(int row, int column) = 0;
    // The cell as a value; a list whose cells are only texts answers the text.
    virtual QvCellValue GetCellValue(int row, int column) { return QvCellValue::MakeText(GetCellText(row, column)); }
    // The first columns cells of a row as values, as GetCellValue gives
    // them; a list reads what its cells share once per row.
    virtual void GetRowValues(int row, int columns, std::vector<QvCellValue>& cells)
    {
        cells.resize(size_t(std::max(columns, 0)));
        for (int c = 0; c < columns; ++c)
            cells[size_t(c)] = GetCellValue(row, c);
    }
    virtual CDbDataBase* GetData() const = 0;
    // The rows with a saved filter, or null for lists without one.
    CDbDataFiltered* GetFilteredData() const;
    virtual CDbFilterData* GetFilterData() const { return nullptr; }
    virtual std::string GetViewName() const = 0;
    virtual CString GetDescription() = 0;
    virtual bool GetRowColor(int row, wxColour& colour);
    virtual int GetItemImage(int row);
    virtual CString GetLayout() const;
    // A report parameter by name (any letter case); false for names the
    // view does not know. A view answers its own names and passes the rest on.
    virtual bool GetReportParameter(const wxString& name, QvReport::Value& value);
    // Around the parameter requests of one print (a view computes what its
    // parameters share once, and restores its state afterwards).
    virtual void BeginReportParameters() {}
    virtual void EndReportParameters() {}
    // A term "{name}" of a layout's query: the SQL of a value the list
    // computes (so that the print sums what the list sums); false for
    // names the view does not know.
    virtual bool GetReportQueryTerm(const std::string& name, std::string& sql) const;
    // The condition of the rows the list carries before its first row
    // (earlier years); empty when it carries none.
    virtual CString GetReportCarryCondition() const { return CString(); }
    // The view's own functions for the layout's expressions (numbers and
    // amounts as the list shows them).
    virtual void AddReportFunctions(QvReport::Context&) {}
    // The page model of the view's report (steps up to the query); false
    // with the message. orientation gets the orientation of the layout taken.
    // atOnce: every page is made before the program takes its next input (a
    // print or a PDF), so the rows are read page by page on any journal.
    bool BuildReport(QvReport::Document& document, int& orientation, wxString& errorText, bool atOnce = false);

    // The flows of the commands (public for the tests that drive them).
    void OnNewEntry();
    void OnEditEntry();
    void OnDeleteEntry();
    // The sort request of a column: 1 when sorted.
    int SortRequest(int column, bool ascending);
    // The tooltip of a cell, empty when the cell shows its whole text.
    CString GetToolTipText(int row, int column);
    // Opens the context menu at the selected row (or the list's centre).
    void ShowContextMenuAtSelection();

protected:
    // The tables whose notices make the list stale: by default its own
    // table and the settings.
    virtual DbTables GetWatchedTables() const;
    // A notice of a watched table: the list is outdated; a shown list is
    // read again once the notices of the current step are told.
    virtual void OnChange(const DbChange& change);
    // Whether the list is outdated by a notice and not read since.
    bool IsFollowPending() const { return m_followPending; }
    // Whether the document's database is open.
    bool IsDatabaseOpen() const;
    // Shows a database failure that reached a handler, once, and empties the list.
    void ReportFailure(const CString& text);
    // Stores the year as the view's "Year".
    void StoreYear(int year);
    // Shows, after the paint, each row that a repaint could not read.
    void ReportDisplayProblems();
    // Re-reads and selects the record that was selected before, when it
    // is still listed.
    void ReselectAfter(long id);
    long SelectedId();
    void Deselect();
    // A year chosen for the collection (-1 all): stored under the view's
    // section and set, the selection cleared. False when it is the year shown
    // or the list cannot be read (reported); the caller then reads nothing.
    template <class Data>
    bool ChangeYear(Data* data, int year)
    {
        if (year == data->GetYear())
            return false;
        StoreYear(year);
        try
        {
            data->SetYear(year);
        }
        catch (const CString& text)
        {
            ReportFailure(text);
            return false;
        }
        Deselect();
        return true;
    }
    // After a delete: the list recounted, the row (or the one above, at the
    // end) selected; a refused delete is reported and the list re-read.
    bool FinishDelete(bool deleted, int row);
    // After the columns are set: the list's count from its rows, the first
    // (or last) row selected when none is, the last column fitted.
    void ShowRowCount(bool selectLast);
    // Appends the commands with the texts and states of their update rules.
    void AppendCommands(wxMenu& menu, std::initializer_list<int> ids);

private:
    void OnPaint(wxPaintEvent& event);
    void OnNotify(CKxNotifyEvent& event);
    void OnCommand(wxCommandEvent& event);
    void OnItemActivated(class wxListEvent& event);
    void OnListKey(wxKeyEvent& event);
    void OnShow(wxShowEvent& event);
    void PopupAt(const wxPoint& position);
    // Reads a shown list that a notice made stale (queued after the notice).
    void FollowChanges();

    CKxListCtrl* m_list = nullptr;
    bool m_initialised = false;
    bool m_upToDate = false;
    // The document's change notices: a shown list is read again at once, a
    // hidden one when it is shown.
    CDbSubscription m_subscription;
    bool m_followPending = false;
    bool m_printing = false;
    int m_orientation = 1;
    CString m_toolTipText;
};
