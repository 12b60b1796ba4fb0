/*
 * Shows the flight log as a list and feeds the same figures to menus, exports and the printed
 * logbook. OnUpdate builds pictures, columns, carried totals, rows and sums in that order, with
 * m_logList doing the arithmetic and the document's log data holding the rows. Totals may still be
 * unread at that point: UpdateSums then starts a reader whose answer runs TotalsRead, which
 * computes again and repaints. Commands are decided in UpdateCommand, and RunCommand asks it again
 * for GPS data, Google Earth and charts. A print brackets its parameters with
 * BeginReportParameters and EndReportParameters, which may swap the totals for a while.
 */
#include "views/ViewLog.h"

#include "views/report/Report.h"
#include <wx/filename.h>

#include "core/db/KxDb.h"
#include "core/desktop/KxFileTypeProgram.h"
#include "core/text/TextChoice.h"
#include "core/text/Translator.h"
#include "model/AppAccess.h"
#include "model/DbFilter.h"
#include "model/LogTotalsReader.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "ui/KxInputs.h"
#include "ui/KxListCtrl.h"
#include "ui/UiIds.h"
#include "ui/UiServices.h"
#include "views/ChartFrame.h"
#include "views/EditorHost.h"
#include "views/ViewHost.h"
#include "views/ViewIds.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/weakref.h>

// The timer belongs to this window and is told apart by its id; it fires once per start, when
// TotalsRead has found the document busy.
CViewLog::CViewLog(wxWindow* parent) : CQuillavenView(parent), m_logList(QvApp::GetDocument()), m_totalsRetry(this)
{
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { TotalsRead(); }, m_totalsRetry.GetId());
    // The desktop's program for the flights' Google Earth files is looked up
    // beside the start, so that the first context menu finds it known.
    CKxFileTypeProgram::LookUp(".kml");
}

// m_rowImages owns the pictures and the list holds a bare pointer to them. Members are destroyed
// before the base class, so the list has to let go here first.
CViewLog::~CViewLog() { GetList()->SetImageList(nullptr, wxIMAGE_LIST_SMALL); }

namespace {
// The row pictures, 16 x 14: blank (314), altitude samples (315) and GPS
// positions (316).
wxBitmap DrawRowImage(int id)
{
    wxBitmap bitmap(16, 14, 32);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    if (id == IDI_ROW_ALTITUDES)
    {
        // A climb, a cruise and a descent.
        dc.SetPen(wxPen(wxColour(40, 110, 40), 2));
        // Heights grow downwards on the bitmap: the line rises from 12 to 4, stays there and falls
        // back to 12.
        const wxPoint profile[] = {{1, 12}, {5, 4}, {10, 4}, {14, 12}};
        dc.DrawLines(4, profile);
    }
    else if (id == IDI_ROW_GPS)
    {
        // A position mark in a circle.
        dc.SetPen(wxPen(wxColour(0, 70, 160), 1));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawCircle(8, 7, 5);
        dc.SetBrush(wxBrush(wxColour(0, 70, 160)));
        dc.DrawCircle(8, 7, 2);
    }
    // The bitmap has to leave the drawing context before a mask is set on it, since a selected
    // bitmap must not be changed.
    dc.SelectObject(wxNullBitmap);
    // White becomes transparent, so the selection colour shows through. The blank picture is
    // thereby wholly invisible, and white cannot be used as a drawing colour.
    bitmap.SetMask(new wxMask(bitmap, *wxWHITE));
    return bitmap;
}
} // namespace

void CViewLog::CreateRowImages()
{
    // The order of adding fixes the indexes GetItemImage answers: blank is 0, the first active
    // kind 1, the second 2. With both switches on, GPS is 2; with GPS alone it is 1.
    const CSettings* settings = Document()->GetSettings();
    const std::pair<bool, bool> wanted{settings->IsOskarActive(), settings->IsGpsDataActive()};
    // The picture of an index depends on the switches: a list made for
    // other switches would show altitude samples for GPS positions.
    if (m_rowImages && wanted == m_rowImagesFor)
        return;
    // The list lets go of the old pictures before they are destroyed, or it would draw from freed
    // memory.
    GetList()->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
    m_rowImages.reset();
    // Noted even when no pictures are made. Without a picture list the early return above does not
    // apply, so switching a kind on later builds one.
    m_rowImagesFor = wanted;
    if (!(wanted.first || wanted.second))
        return;
    m_rowImages = std::make_unique<wxImageList>(16, 14, true, 2);
    m_rowImages->Add(DrawRowImage(IDI_ROW_BLANK));
    if (settings->IsOskarActive())
        m_rowImages->Add(DrawRowImage(IDI_ROW_ALTITUDES));
    if (settings->IsGpsDataActive())
        m_rowImages->Add(DrawRowImage(IDI_ROW_GPS));
    GetList()->SetImageList(m_rowImages.get(), wxIMAGE_LIST_SMALL);
}

// Makes the first column wide enough for the largest running number, and does nothing when the
// list is empty or column id 0 does not stand first. It relies on the item count, the totals and
// the row pictures being up to date.
void CViewLog::FitNumberColumn()
{
    CKxListCtrl* list = GetList();
    const int count = Logs()->GetCount();
    if (count == 0 || list->GetColumnCount() == 0 || list->GetColumnId(0) != 0)
        return;
    // Following the rows, the last row has the largest number; otherwise no
    // number shown exceeds the next one to be given, nor the offset plus the
    // count of all flights.
    int64_t largest = m_logList.GetRunningNumber(-1L, count - 1);
    if (!m_logList.NumbersFollowRows())
    {
        // Counts the whole table, not the rows shown: with an offset of 100 and 250 flights
        // stored, room is made for 350 even if a filter leaves ten rows.
        CKxDbCommand cmd(Document()->GetConnection(), "SELECT COUNT(*) FROM Log");
        CKxDbRecordset* rs = cmd.ExecuteWithResult();
        long all = 0;
        if (rs->HasRecord())
            rs->FillValueLong(0, all, 0);
        largest = std::max<int64_t>(largest, Document()->GetSettings()->GetOffsetFlightNumber() + int64_t{all});
    }
    // The 20 pixels of margin are the same that OnUpdate gives each column's sample text.
    int width = list->GetTextExtent(wxString::Format("%lld", static_cast<long long>(largest))).x + 20;
    // The row picture stands in the first column, left of the number.
    if (wxImageList* images = list->GetImageList(wxIMAGE_LIST_SMALL); images && images->GetImageCount() > 0)
    {
        int w = 0, h = 0;
        images->GetSize(0, w, h);
        // For a picture 16 pixels wide this adds 21, so the column takes the number's width plus
        // 41 in all.
        width += w + 5;
    }
    list->WidenColumnTo(0, width);
}

// The index into the pictures of CreateRowImages. One sample or position is not enough for a
// picture, and positions win over samples: with both switches on, a flight with 50 samples and 2
// positions answers 2, with 1 position it answers 1.
int CViewLog::GetItemImage(int row)
{
    const CSettings* settings = Document()->GetSettings();
    const bool oskar = settings->IsOskarActive();
    const bool gps = settings->IsGpsDataActive();
    if (!m_rowImages || !IsDatabaseOpen() || !(oskar || gps) || row < 0 || row >= Logs()->GetCount())
        return 0;
    CLog* entry = Logs()->GetAt(row);
    if (!entry)
        return 0;
    int image = 0;
    if (oskar && entry->GetAltitudesCount() >= 2)
        image = 1;
    if (gps && entry->GetGpsDataCount() >= 2)
        image = oskar ? 2 : 1;
    return image;
}

CQuillavenDoc* CViewLog::Document() const { return QvApp::GetDocument(); }

CLogData* CViewLog::Logs() const { return Document()->GetLogData(); }

CDbDataFiltered* CViewLog::GetData() const { return Logs(); }

CDbFilterData* CViewLog::GetFilterData() const { return Document()->GetLogFilterData(); }

wxString CViewLog::GetTitle() const { return CTranslator::GetPlainText(IDS_QUILLAVEN); }

int CViewLog::GetYear() const { return Logs()->GetYear(); }

// Year and filter mark, joined by a comma only when both are there. All years (-1) adds no number,
// so an unfiltered list of all years has an empty description.
CString CViewLog::GetDescription()
{
    CString text;
    if (Logs()->GetYear() > 0)
        text << Logs()->GetYear();
    if (Logs()->GetFilter())
    {
        if (!text.empty())
            text << ", ";
        text << CTranslator::GetText(IDS_FILTERED);
    }
    return text;
}

void CViewLog::OnUpdate()
{
    CKxListCtrl* list = GetList();
    // Everything below reads through m_logList, so it gets the current document before the first
    // read.
    m_logList.SetDocument(Document());
    try
    {
        m_logList.ReadTypePresence();
        // Has to come before FitNumberColumn, which adds the picture's width to the first column.
        CreateRowImages();
        // Kept as a member because UpdateSums computes one text per column from it and sets them
        // by position; the list's columns must therefore be made from this same sequence.
        m_columns = m_logList.BuildColumns();
        // Asked before SetColumns, after which the list has columns in either case. The first fill
        // shows the sum header and marks the sorted column, later ones just update the header.
        const bool hadColumns = list->GetColumnCount() > 0;
        CKxListCtrl::CColumnList columns;
        for (const QvLogColumn& column : m_columns)
            columns.Add(column.id, column.title, column.align, column.type, list->GetTextExtent(column.sample).x + 20,
                        column.sum);
        list->SetColumns(columns);
        if (hadColumns)
            list->UpdateSumHeader();
        else
        {
            list->ShowSumHeader(true);
            MarkSortedColumn();
        }
        // Carried totals may not be read yet. The flag tells TotalsRead to compute them again;
        // meanwhile the list is shown without waiting.
        bool carriedWaiting = false;
        m_logList.ComputeCarriedTotals(Document()->GetSettings()->GetQuillavenViewSumType() == 0, &carriedWaiting);
        m_carriedWaited = carriedWaiting;
        const int count = Logs()->GetCount();
        list->SetItemCount(count);
        // A selection that exists is left alone. Without one, 200 rows load 140 to 199 and 25 rows
        // load 0 to 24, and the last row is selected.
        if (GetSelectedRow() < 0 && count > 0)
        {
            // The list opens at its end: load the last screen in one go.
            Logs()->LoadRows(std::max(0, count - 60), count - 1);
            list->SelectItem(count - 1);
        }
        FitNumberColumn();
        list->FitLastColumn();
        UpdateSums();
        list->Refresh(false);
    }
    catch (const CString& text)
    {
        // A failed read is reported here, and the base class update below still runs.
        ReportFailure(text);
    }
    CQuillavenView::OnUpdate();
}

void CViewLog::UpdateSums()
{
    // Each request takes a new number, and the answer to an older one is dropped when it comes
    // back with a number that no longer matches.
    const unsigned asked = ++m_sumsAsked;
    bool waiting = false;
    const std::vector<CString> texts = m_logList.ComputeSumTexts(m_columns, &waiting);
    m_sumsWaiting = waiting;
    // The texts are set even while totals are awaited, so the row shows what is known so far.
    for (size_t i = 0; i < texts.size(); ++i)
        GetList()->SetSumText(static_cast<int>(i), texts[i]);
    // Every figure of the row shows whole, also the sums of a big logbook.
    GetList()->WidenColumnsToSums();
    if (!waiting)
        return;
    // Asked again once the totals are read: kept then, unless the file was
    // written meanwhile (read again). A later request makes this one void.
    wxWeakRef<CViewLog> self(this);
    // The answer leads through TotalsRead back into this method, which starts the reader again if
    // a write has made the totals stale. The cycle ends with the first pass that has nothing to
    // wait for.
    QvLogTotalsReader::Start(Document()->GetConnection(), m_logList.YearTotalsSql(), [self, asked] {
        if (self && self->m_sumsAsked == asked)
            self->TotalsRead();
    });
}

// Runs on the reader's answer and on the retry timer. Carried totals come first, since running
// numbers rest on them, then the sum row.
void CViewLog::TotalsRead()
{
    // While a worker works through the document the list reads nothing: the
    // row is brought up to date a little later.
    CQuillavenDoc* doc = Document();
    if (!doc)
        return;
    if (doc->IsBusy())
    {
        // A timer already running is not started again, so several answers during one busy spell
        // lead to a single retry. After 250 ms the busy state is checked anew.
        if (!m_totalsRetry.IsRunning())
            m_totalsRetry.StartOnce(250);
        return;
    }
    try
    {
        // The carried totals, and with them the running numbers, come from
        // the totals read (or wait again after a write meanwhile).
        if (m_carriedWaited)
        {
            bool waiting = false;
            m_logList.ComputeCarriedTotals(Document()->GetSettings()->GetQuillavenViewSumType() == 0, &waiting);
            m_carriedWaited = waiting;
            // The numbers may have grown by the carried flights, so the column is measured again
            // before the rows are repainted.
            FitNumberColumn();
            GetList()->Refresh(false);
        }
        UpdateSums();
    }
    catch (const CString& text)
    {
        ReportFailure(text);
    }
}

// Computes pending carried totals for callers that cannot come back later. It leaves
// m_carriedWaited as it is, so a pending TotalsRead still widens the column and repaints the list.
void CViewLog::SettleCarriedTotals()
{
    if (m_logList.CarriedWaiting())
        m_logList.ComputeCarriedTotals(Document()->GetSettings()->GetQuillavenViewSumType() == 0);
}

void CViewLog::SetYear(int year)
{
    // When ChangeYear answers false, the list is not read again.
    if (!ChangeYear(Logs(), year))
        return;
    OnUpdate();
}

CString CViewLog::GetCellText(int row, int column)
{
    // The list asks by position, m_logList by column id. Positions shift with the columns
    // BuildColumns chooses, so they must not be used as ids.
    return m_logList.GetCellText(row, GetList()->GetColumnId(column));
}

QvCellValue CViewLog::GetCellValue(int row, int column)
{
    return m_logList.GetCellValue(row, GetList()->GetColumnId(column));
}

void CViewLog::GetRowValues(int row, int columns, std::vector<QvCellValue>& cells)
{
    // What is handed on (an export) has its running numbers.
    SettleCarriedTotals();
    // A negative count is taken as zero; converted to size_t, -1 would ask for an enormous vector.
    std::vector<int> ids(size_t(std::max(columns, 0)));
    for (int c = 0; c < columns; ++c)
        ids[size_t(c)] = GetList()->GetColumnId(c);
    m_logList.GetRowValues(row, ids, cells);
}

bool CViewLog::SortOrder(int columnId, bool ascending, CString& orderBy) const
{
    return CLogList::GetSortOrder(columnId, ascending, orderBy);
}

bool CViewLog::GetContextMenu(wxMenu& menu)
{
    // Each item takes its enabled state from UpdateCommand, so menu and command follow one rule.
    // An empty text means the command's own text from that state.
    const auto add = [this, &menu](int id, const wxString& text) {
        CQvCommandState state;
        UpdateCommand(id, state);
        // Ids from 32767 on travel reduced by 10000: the GPS delete command 32796 is appended as
        // 22796.
        menu.Append(QvToMenuId(id), text.empty() ? state.text : text)->Enable(state.enabled);
    };
    for (int id : {ID_ENTRY_NEW, ID_LOG_NEW_SUM_ENTRY, ID_ENTRY_EDIT, ID_ENTRY_DELETE})
        add(id, wxString());
    if (!IsDatabaseOpen())
        return true;
    // The flight data of the selected entry decide the items offered.
    const int row = GetSelectedRow();
    // No selection leaves the entry null, and both flags below become false: neither chart is
    // offered then.
    const CLog* entry = row >= 0 ? Logs()->GetAt(row) : nullptr;
    const bool altitudes = entry && entry->GetAltitudesCount() > 1;
    const bool fixes = entry && entry->GetGpsDataCount() > 1;
    if (fixes)
    {
        menu.AppendSeparator();
        add(ID_LOG_GPS_DELETE, CTranslator::GetText(4529));
        add(ID_LOG_GPS_EXPORT, CTranslator::GetText(4524));
    }
    else if (Document()->GetSettings()->IsGpsDataActive())
    {
        menu.AppendSeparator();
        add(ID_LOG_GPS_IMPORT, CTranslator::GetText(4528));
    }
    // The Google Earth item is added for any selection and merely disabled when it cannot run, so
    // this separator has an item below it.
    menu.AppendSeparator();
    // Both charts side by side tell their source; one alone has the plain text.
    const bool both = altitudes && fixes;
    if (altitudes)
        add(ID_LOG_ALTITUDE_CHART, both ? wxString() : CTranslator::GetText(IDS_HEIGHT_CHART));
    if (fixes)
        add(ID_LOG_GPS_ALTITUDE_CHART, both ? wxString() : CTranslator::GetText(IDS_HEIGHT_CHART));
    add(ID_LOG_GOOGLE_EARTH, CTranslator::GetText(IDS_GOOGLE_EARTH));
    return true;
}

namespace {
wxString ChartCommandText(int id)
{
    const wxString chart = CTranslator::GetPlainText(IDS_HEIGHT_CHART);
    if (id == ID_LOG_ALTITUDE_CHART)
        return chart + " " + QvChosenText(IDS_VIEW_CHART_ALTITUDE_SAMPLES);
    return chart + " " + QvChosenText(IDS_VIEW_CHART_GPS_DATA);
}
} // namespace

bool CViewLog::UpdateCommand(int id, CQvCommandState& state)
{
    switch (id)
    {
    case ID_ENTRY_NEW:
    case ID_LOG_NEW_SUM_ENTRY:
        // The editor is a function filled in from outside; while it is unset, the command stays
        // disabled instead of calling an empty function.
        state.enabled = IsDatabaseOpen() && static_cast<bool>(QvEditors().logEntry);
        state.text = CTranslator::GetText(id == ID_ENTRY_NEW ? IDS_ENTRY_NEW : IDS_LOG_NEW_SUM_ENTRY);
        return true;
    case ID_ENTRY_EDIT:
        // The base class decides first and fills the text; the result is then narrowed by the
        // presence of the editor.
        CQuillavenView::UpdateCommand(id, state);
        state.enabled = state.enabled && static_cast<bool>(QvEditors().logEntry);
        return true;
    case ID_LOG_GPS_DELETE:
    case ID_LOG_GPS_EXPORT:
    case ID_LOG_GPS_IMPORT:
    {
        const int row = GetSelectedRow();
        // The entry stays null without an open database, a selection or the GPS editor, and all
        // three commands are then disabled.
        const CLog* entry = IsDatabaseOpen() && row >= 0 && QvEditors().gpsData ? Logs()->GetAt(row) : nullptr;
        const bool fixes = entry && entry->GetGpsDataCount() > 0;
        // Delete needs positions and is open to summary entries too. For the others the comparison
        // does both cases: export needs positions (true == true), import needs none (false ==
        // false), and a summary entry gets neither. An id of -1 rules out all three.
        state.enabled = entry && entry->GetId() != -1 &&
                        (id == ID_LOG_GPS_DELETE ? fixes : !entry->IsSummary() && (id == ID_LOG_GPS_EXPORT) == fixes);
        return true;
    }
    case ID_LOG_GOOGLE_EARTH:
        state.enabled = QvEditors().gpsData && QvEditors().tempFolder && CanShowGoogleEarth();
        return true;
    case ID_LOG_ALTITUDE_CHART:
    case ID_LOG_GPS_ALTITUDE_CHART:
        // The chart runs as a modal frame of the main window, so without one there is nothing to
        // run it.
        state.enabled = QvGetMainWindow() && CanShowAltitudeChart(id == ID_LOG_ALTITUDE_CHART ? 0 : 1);
        // A text the caller has already set is kept.
        if (state.text.empty())
            state.text = ChartCommandText(id);
        return true;
    default: return CQuillavenView::UpdateCommand(id, state);
    }
}

bool CViewLog::RunCommand(int id)
{
    if (id == ID_LOG_NEW_SUM_ENTRY)
    {
        if (!IsDatabaseOpen() || !QvEditors().logEntry)
            KxBeep(KX_BEEP_ERROR);
        else
            NewLogEntry(GetSelectedRow(), true);
        GetList()->SetFocus();
        return true;
    }
    if (id == ID_LOG_GPS_DELETE || id == ID_LOG_GPS_EXPORT || id == ID_LOG_GPS_IMPORT || id == ID_LOG_GOOGLE_EARTH)
    {
        // Asked again here, because a command need not come from a menu that has just been
        // updated. An enabled state also guarantees a selected entry, which the GetAt below
        // depends on.
        CQvCommandState state;
        UpdateCommand(id, state);
        // The list is read again only when the editor answers true.
        if (state.enabled && QvEditors().gpsData(this, id, QvApp::GetDocument(), Logs()->GetAt(GetSelectedRow())))
            RefreshKeepSelection();
        return true;
    }
    if (id == ID_LOG_ALTITUDE_CHART || id == ID_LOG_GPS_ALTITUDE_CHART)
    {
        CQvCommandState state;
        UpdateCommand(id, state);
        if (!state.enabled)
            KxBeep(KX_BEEP_ERROR);
        else
            ShowAltitudeChart(id == ID_LOG_ALTITUDE_CHART ? 0 : 1);
        return true;
    }
    return CQuillavenView::RunCommand(id);
}

// Mode 0 charts the altitude samples, mode 1 the GPS positions, as in CanShowAltitudeChart.
void CViewLog::ShowAltitudeChart(int mode)
{
    IQvMainWindow* main = QvGetMainWindow();
    const int row = GetSelectedRow();
    const CLog* entry = IsDatabaseOpen() && row >= 0 ? Logs()->GetAt(row) : nullptr;
    if (!main || !entry)
        return;
    auto* frame = new CChartFrame(Document()->GetConnection(), entry, mode);
    if (!frame->CreateWindow(wxGetTopLevelParent(this)))
    {
        // A wx frame is given up through Destroy, not delete, because events for it may still be
        // pending.
        frame->Destroy();
        KxMessageBox(QvTextGermanUnlessEnglish(IDS_VIEW_CHART_COULD_NOT_BE_LOADED), MB_OK | MB_ICONERROR);
        return;
    }
    // Returns after the chart is closed; the focus then goes back to the list so that the keyboard
    // works there again.
    main->RunModalFrame(frame);
    GetList()->SetFocus();
}

CDbEntryBase* CViewLog::NewEntry(int row)
{
    NewLogEntry(row, false);
    // Null, since NewLogEntry has already shown and selected the stored entry. EditEntry answers
    // null for the same reason.
    return nullptr;
}

void CViewLog::NewLogEntry(int row, bool summary)
{
    if (!QvEditors().logEntry)
    {
        KxBeep(KX_BEEP_ERROR);
        return;
    }
    // The selected flight serves as a template for the new one; with no selection the editor gets
    // null.
    CLog* templateEntry = row >= 0 ? Logs()->GetAt(row) : nullptr;
    CLog* entry = nullptr;
    // The editor's second argument is 0 for a flight, 1 for a summary entry and 2 for editing. It
    // hands the stored entry back through the pointer, which is tested as well as the answer.
    if (QvEditors().logEntry(this, summary ? 1 : 0, Document(), &entry, templateEntry, nullptr) != wxID_OK || !entry)
        return;
    ShowStoredEntry(entry, true, row);
}

CDbEntryBase* CViewLog::EditEntry(int row)
{
    CLog* entry = Logs()->GetAt(row);
    if (!entry || !QvEditors().logEntry)
        return nullptr;
    if (QvEditors().logEntry(this, 2, Document(), &entry, nullptr, nullptr) != wxID_OK || !entry)
        return nullptr;
    ShowStoredEntry(entry, false, row);
    return nullptr;
}

// Brings a stored entry into view, lifting the filter or changing the year if they would hide it.
// Answers false when the user keeps a filter the entry does not match. The pointer is the caller's
// own and may be replaced, or become null, when the list is read again.
bool CViewLog::ShowStoredEntry(CLog*& entry, bool isNew, int oldRow)
{
    CLogData* logs = Logs();
    // Taken before filter and year can change; comparing it afterwards tells whether the list has
    // to be read again.
    const CString where = logs->GetWhere();
    const long id = entry->GetId();
    if (CDbFilterEntry* filter = logs->GetFilter(); filter && !filter->Matches(entry))
    {
        if (KxMessageBox(CTranslator::GetText(IDS_FILTER_OFF_QUESTION), MB_YESNO | MB_ICONQUESTION, 0,
                         CTranslator::GetText(IDS_FILTER_OFF_CAPTION)) != IDYES)
        {
            // An edited entry may have been on show and no longer belongs there, so the list is
            // read again. A new one was never in it.
            if (!isNew)
                OnUpdate();
            GetList()->SetFocus();
            return false;
        }
        logs->SetFilter(nullptr);
    }
    // With the list on 2023 and a flight dated 2024, the list moves to 2024. On all years (-1) it
    // stays.
    const int entryYear = entry->GetFlightDate().GetYear();
    if (logs->GetYear() != -1 && entryYear != logs->GetYear())
        logs->SetYear(entryYear);
    if (logs->GetWhere() != where)
    {
        // Without a selection OnUpdate settles on the last row instead of an old row number that
        // means another flight in the new list. The entry is then looked up by its id, as the old
        // pointer may not survive the read.
        Deselect();
        OnUpdate();
        entry = logs->GetById(id);
    }
    else
    {
        // The query is unchanged, so the rows in memory still hold and just the count and the sums
        // follow.
        if (isNew)
            GetList()->SetItemCount(logs->GetCount());
        UpdateSums();
    }
    const int row = entry ? logs->IndexOf(entry) : -1;
    if (row >= 0)
        GetList()->SelectItem(row);
    else
        Deselect();
    // A changed date can move a flight to another row, which shifts the rows between; an edit that
    // stays in place needs no full repaint.
    if (isNew || row != oldRow)
        GetList()->Refresh(false);
    return true;
}

void CViewLog::DeleteEntry(int row)
{
    CLogData* logs = Logs();
    CLog* entry = logs->GetAt(row);
    if (!entry)
        return;
    CString question = CTranslator::GetText(IDS_LOG_DELETE_QUESTION);
    question.Replace("%1", entry->GetDescription());
    if (KxMessageBox(question, MB_YESNO | MB_ICONQUESTION, 0, CTranslator::GetPlainText(IDS_ENTRY_DELETE)) != IDYES)
        return;
    if (!logs->Delete(entry))
    {
        // The entry stays (the store was rolled back): say so and show what
        // the logbook holds.
        KxMessageBox(CTranslator::GetText(IDS_DELETE_FAILED), MB_OK | MB_ICONERROR);
        RefreshKeepSelection();
        return;
    }
    // Worked out from the count after the deletion; a negative answer means that no row is left to
    // select.
    const int next = QvRowAfterRemoval(row, logs->GetCount());
    // The count shrinks before the selection moves, so the list does not select against the old
    // number of rows.
    GetList()->SetItemCount(logs->GetCount());
    if (next >= 0)
        GetList()->SelectItem(next);
    UpdateSums();
    GetList()->Refresh(false);
}

bool CViewLog::CanShowAltitudeChart(int source)
{
    const int row = GetSelectedRow();
    CLog* entry = IsDatabaseOpen() && row >= 0 ? Logs()->GetAt(row) : nullptr;
    // The counts at hand settle most cases without a query: a chart needs at least two points.
    if (!entry || (source == 0 ? entry->GetAltitudesCount() : entry->GetGpsDataCount()) <= 1)
        return false;
    CKxDbCommand cmd(Document()->GetConnection());
    // Versions merely carries the EXISTS test, which can stop at the first hit. A flight whose
    // stored altitudes are all 0 has no record here and offers no chart.
    CKxDbRecordset* rs = cmd.ExecuteWithResultSql(
        wxString::Format("SELECT 1 FROM Versions WHERE EXISTS(SELECT 1 FROM %s WHERE LogId=%ld AND Altitude<>0)",
                         source == 0 ? "LogAltitudes" : "LogGpsData", entry->GetId()));
    return rs->HasRecord();
}

bool CViewLog::CanShowGoogleEarth()
{
    if (!IsDatabaseOpen())
        return false;
    const int row = GetSelectedRow();
    CLog* entry = row >= 0 ? Logs()->GetAt(row) : nullptr;
    // The program is known from a look-up on a worker thread: the menu that
    // asks waits for no other program.
    if (!entry || CKxFileTypeProgram::GetCommand(".kml").empty())
        return false;
    // Two positions make a track, and this is asked before the summary test, so a summary entry
    // with positions qualifies. Otherwise the two airfields have to be known and have a position.
    if (entry->GetGpsDataCount() >= 2)
        return true;
    if (entry->IsSummary())
        return false;
    CAirfield* from = Document()->GetAirfieldData()->GetById(entry->GetAirfieldFromId());
    CAirfield* to = Document()->GetAirfieldData()->GetById(entry->GetAirfieldToId());
    return from && to && from->HasPosition() && to->HasPosition();
}

// Stores a factory and creates no view yet; registering again replaces the earlier factory.
void RegisterLogViews()
{
    QvRegistry().views[ID_FOLDER_LOG] = [](wxWindow* parent) -> IQvView* {
        auto* view = new CViewLog(parent);
        // Made hidden: the main window shows one view at a time, and each
        // reads its list when it is first shown.
        view->Hide();
        view->InitialUpdate();
        return view;
    };
}

CString CViewLog::GetLayout() const
{
    const CString name = wxString::FromUTF8(GetViewName());
    // A filtered list is printed with the plain layout, even if the user has chosen a layout file.
    if (Logs()->GetFilter())
        return name;
    const CSettings* settings = Document()->GetSettings();
    const CString path = settings->GetLogReportPath();
    // A chosen file that no longer exists is passed over silently, and the log type decides: 0
    // adds "JAR", 1 adds "FAR", other values keep the plain name.
    if (!path.empty() && wxFileName::FileExists(path))
        return path;
    const int type = settings->GetLogType();
    return type == 0 ? name + "JAR" : type == 1 ? name + "FAR" : name;
}

void CViewLog::BeginReportParameters()
{
    // The printed logbook carries the earlier flights and the offsets also
    // when the list shows one year: the full totals, once per print.
    const CSettings* settings = Document()->GetSettings();
    // Pending totals are computed before they are saved, or EndReportParameters would put
    // unfinished ones back.
    SettleCarriedTotals();
    m_savedTotals = m_logList.GetTotals();
    // Full totals are swapped in when the list is unfiltered, does not carry them itself (sum type
    // other than 0) and prints with a layout other than the plain one. In the other cases the
    // list's own totals serve.
    m_reportTotals = !Logs()->GetFilter() && settings->GetQuillavenViewSumType() != 0 &&
                     GetLayout() != wxString::FromUTF8(GetViewName());
    if (m_reportTotals)
        m_logList.ComputeCarriedTotals(true);
}

void CViewLog::EndReportParameters()
{
    // Nothing is put back unless totals were swapped, and the cleared flag makes a second call
    // harmless.
    if (m_reportTotals)
        m_logList.SetTotals(m_savedTotals);
    m_reportTotals = false;
}

bool CViewLog::GetReportQueryTerm(const std::string& name, std::string& sql) const
{
    return m_logList.QueryTerm(name, sql);
}

CString CViewLog::GetReportCarryCondition() const
{
    // The rows before the selected year, whenever the print's totals carry
    // them (the list's own rule: full totals, no filter).
    CLogData* logs = Logs();
    // A filtered list carries nothing over, and with all years on show there are no earlier rows.
    if (logs->GetFilter() || logs->GetYear() <= 0)
        return CString();
    // The counterpart of the rule in BeginReportParameters; if the two differed, the rows carried
    // would not match the totals printed. For 2024 the condition below reads
    // YEAR(TakeOffTime)<2024.
    if (Document()->GetSettings()->GetQuillavenViewSumType() != 0 && GetLayout() == wxString::FromUTF8(GetViewName()))
        return CString();
    return wxString::Format("YEAR(TakeOffTime)<%d", logs->GetYear());
}

void CViewLog::AddReportFunctions(QvReport::Context& context)
{
    // The function keeps a pointer to this view, so the context must not be used after the view is
    // gone.
    context.functions["listnumber"] = [this](const std::vector<QvReport::Value>& args, QvReport::Value& out,
                                             std::string&) {
        // A wrong number of arguments fails the call. The report counts rows from 1 and the list
        // from 0, so row 1 asks for index 0.
        if (args.size() != 2)
            return false;
        const int number =
            m_logList.GetRunningNumber(static_cast<long>(args[0].AsNumber()), static_cast<int>(args[1].AsNumber()) - 1);
        out = QvReport::Value::Num(number);
        return true;
    };
}

bool CViewLog::GetReportParameter(const wxString& name, QvReport::Value& value)
{
    // Pairs a parameter with its index in the totals. The order of rows does not matter, as the
    // search goes by name: solo is 32 and stands before pilot in command with 27.
    struct Offset
    {
        const char* name;
        int total;
    };
    static const Offset kOffsets[] = {
        {"offsetwinchlaunchs", 2},
        {"offsetaerotows", 3},
        {"offsetselflaunchs", 4},
        {"offsetblocktime", 5},
        {"offsetflighttime", 6},
        {"offsetflighttimeifr", 7},
        {"offsetflighttimeifract", 8},
        {"offsetflighttimeifrsim", 9},
        {"offsetflighttimenight", 10},
        {"offsetlandings", 11},
        {"offsetlandingsnight", 12},
        {"offsetflighttimeseland", 13},
        {"offsetflighttimeselandturbo", 14},
        {"offsetflighttimeselandjet", 15},
        {"offsetflighttimemeland", 16},
        {"offsetflighttimesesea", 17},
        {"offsetflighttimemesea", 18},
        {"offsetflighttimeturbo", 19},
        {"offsetflighttimejet", 20},
        {"offsetflighttimeultralight", 21},
        {"offsetflighttimemotorglider", 22},
        {"offsetflighttimeglider", 23},
        {"offsetflighttimerotary", 24},
        {"offsetflighttimesimulator", 25},
        {"offsetflighttimecrosscountry", 26},
        {"offsetflighttimesolo", 32},
        {"offsetflighttimepic", 27},
        {"offsetflighttimesic", 28},
        {"offsetflighttimepicus", 29},
        {"offsetflighttimeinstructor", 30},
        {"offsetflighttimedualrcv", 31},
        {"offsetflighttimesinglepilot", 33},
        {"offsetflighttimemultipilot", 34},
        {"offsetflighttimepilotflying", 35},
        {"offsetflighttimepilotnotflying", 36},
    };
    // Outside a print the totals are computed for this one request.
    const bool single = !m_reportTotals;
    // Also true within a print that needed no swap; the pair then changes no totals. When this
    // call does swap them, it puts them back itself.
    if (single)
        BeginReportParameters();
    const CSettings* s = Document()->GetSettings();
    // Names are compared in lower case, so entries in the table above have to be written that way.
    const std::string n(name.Lower().utf8_str());
    // Conditions become numbers too: "showairfieldsasicao" gives 1 when the setting is 0, and
    // otherwise 0.
    auto number = [&value](int64_t v) { value = QvReport::Value::Num(static_cast<double>(v)); };
    bool known = true;
    if (n == "hastakeoffandlandingtime")
        number(s->HasTakeOffAndLandingTime());
    else if (n == "hasblocktime")
        number(s->HasBlockTime());
    else if (n == "logtype")
        number(s->GetLogType());
    else if (n == "showairfieldsas")
        number(s->GetShowAirfieldsAs());
    else if (n == "showairfieldsasicao")
        number(s->GetShowAirfieldsAs() == 0);
    else if (n == "isflighttimedecimal")
        number(s->IsFlightTimeDecimal());
    else if (n == "iscommercial")
        number(s->IsCommercial());
    else if (n == "isstudentsolopic")
        number(s->IsStudentSoloPIC());
    else if (n == "issimulatorflighttime")
        number(s->IsSimulatorFlightTime());
    else if (n == "flightnotype")
        number(s->GetFlightNoType());
    else if (n == "offsetflightnumber")
        number(s->GetOffsetFlightNumber() + m_logList.GetTotal(0));
    else
    {
        // Only after the settings' names is the table searched. A name found in neither goes to
        // the base class at the end.
        known = false;
        for (const Offset& offset : kOffsets)
            if (n == offset.name)
            {
                number(m_logList.GetTotal(offset.total));
                known = true;
                break;
            }
    }
    // The list's totals are restored before the base class is asked, so it works with the same
    // state as outside a print.
    if (single)
        EndReportParameters();
    return known || CQuillavenView::GetReportParameter(name, value);
}
