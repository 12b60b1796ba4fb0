#include "exchange/ListExport.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include "core/base/KxFileUtil.h"
#include "core/text/TextChoice.h"
#include "exchange/ExchangeIds.h"
#include "exchange/SheetStream.h"
#include "core/text/KxFormat.h"
#include "platform/MemoryGiveBack.h"
#include "platform/Seams.h"
#include "core/base/KxProgress.h"
#include "ui/KxDialog.h"
#include "ui/KxListCtrl.h"
#include "ui/KxHeaderCtrl.h"
#include "ui/KxProgressDlg.h"
#include "model/DbBase.h"
#include "views/CellValue.h"
#include "views/QuillavenView.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace {

// The user's locale read once for the whole snapshot: the cell texts would
// read it anew for every number and date, and so cost more than the cells.
class LocaleFreeze
{
public:
    LocaleFreeze() : m_previous(KxGetLocaleProvider())
    {
        const KxLocale fixed = KxGetLocale();
        KxSetLocaleProvider([fixed]() { return fixed; });
    }
    ~LocaleFreeze() { KxSetLocaleProvider(m_previous); }
    LocaleFreeze(const LocaleFreeze&) = delete;
    LocaleFreeze& operator=(const LocaleFreeze&) = delete;

private:
    KxLocaleProvider m_previous;
};

// The characters of a text where the text keeps them.
std::wstring_view ViewOf(const CString& text)
{
    static_assert(std::is_same_v<wxStringCharType, wchar_t>, "a text keeps wide characters");
    return std::wstring_view(text.wx_str(), text.length());
}

} // namespace

bool IsTextColumn(int type)
{
    return type != SHEET_TYPE_INT16 && type != SHEET_TYPE_INT32 && type != SHEET_TYPE_MONEY &&
           type != SHEET_TYPE_DATE && type != SHEET_TYPE_DURATION;
}

CSheetValue SheetValueOf(const QvCellValue& value, int type, const CSheetLocale& locale)
{
    if (value.IsBlank())
        return CSheetValue();
    switch (value.kind)
    {
    case QvCellValue::Text:
        if (IsTextColumn(type))
            return CSheetValue::MakeText(value.text);
        break;
    case QvCellValue::Integer:
        if (type == SHEET_TYPE_INT16 || type == SHEET_TYPE_INT32)
            return CSheetValue::MakeNumber(CSheetValue::Integer, value.number);
        if (type == SHEET_TYPE_MONEY)
            return CSheetValue::MakeNumber(CSheetValue::Number, value.number);
        break;
    case QvCellValue::Minutes:
        if (type == SHEET_TYPE_DURATION)
            return CSheetValue::MakeNumber(CSheetValue::Duration, value.number / 1440.0);
        break;
    case QvCellValue::Date:
        if (type == SHEET_TYPE_DATE)
        {
            // The day the list shows, at midnight (the moment split once).
            SYSTEMTIME parts;
            if (value.moment.GetAsSystemTime(parts))
            {
                const COleDateTime day(parts.wYear, parts.wMonth, parts.wDay, 0, 0, 0);
                if (day.IsValid())
                    return CSheetValue::MakeNumber(CSheetValue::Date, double(day));
            }
        }
        break;
    case QvCellValue::TimeOfDay:
        if (type == SHEET_TYPE_DATE || type == SHEET_TYPE_DURATION)
        {
            SYSTEMTIME parts;
            const bool split = value.moment.GetAsSystemTime(parts);
            const int hour = split ? parts.wHour : -1, minute = split ? parts.wMinute : -1;
            return CSheetValue::MakeNumber(CSheetValue::Duration, (hour * 60 + minute) / 1440.0);
        }
        break;
    }
    // Any other pairing: the text, read as the column's type says.
    CSheetValue parsed;
    CSpreadsheetExport::ParseCellValue(parsed, QvCellText(value), type, locale);
    return parsed;
}

CSheetValue CListSnapshot::GetValue(int row, int column) const
{
    CSheetValue value = GetSharedValue(row, column);
    if (value.shared)
    {
        value.text = *value.shared;
        value.shared = nullptr;
    }
    return value;
}

CSheetValue CListSnapshot::GetSharedValue(int row, int column) const
{
    const Cell& cell = m_store.blocks[size_t(row / kBlockRows)]
                                     [size_t(row % kBlockRows) * headings.size() + size_t(column)];
    if (cell.type == CSheetValue::Text)
        return CSheetValue::MakeSharedText(*cell.text);
    CSheetValue value;
    value.type = cell.type;
    value.number = cell.number;
    return value;
}

void CListSnapshot::AnnounceRows(int rows, bool readOnce)
{
    const int announced = std::max(rows, 0) + m_rows;
    // Room for the blocks' places: the list of blocks does not move while
    // another thread reads the rows.
    m_store.blocks.reserve(size_t((announced + kBlockRows - 1) / kBlockRows));
    m_feed.value = std::make_unique<RowFeed>();
    m_feed.value->announced = announced;
    m_feed.value->ready = m_rows;
    m_feed.value->readOnce = readOnce;
}

int CListSnapshot::CompleteRows() const
{
    return headings.empty() ? m_rows : std::min(m_rows, int(m_cells / headings.size()));
}

void CListSnapshot::StartBlock(size_t block)
{
    std::vector<Cell> room;
    if (RowFeed* feed = m_feed.value.get(); feed && feed->readOnce)
    {
        // The rows taken so far may be read while the reader makes room.
        PublishRows();
        std::unique_lock<std::mutex> lock(feed->mutex);
        feed->changed.wait(lock, [&] { return block - feed->released < kBlocksAhead || feed->readerGone; });
        // The reader is done with these blocks: their room takes the new
        // rows (memory already in use, not fresh pages).
        if (m_spare < feed->released)
            room = std::move(m_store.blocks[m_spare++]);
    }
    room.clear();
    room.reserve(size_t(kBlockRows) * headings.size());
    if (m_store.blocks.size() <= block)
        m_store.blocks.resize(block + 1);
    m_store.blocks[block] = std::move(room);
}

void CListSnapshot::ReleaseBlocksBefore(size_t block) const
{
    RowFeed& feed = *m_feed.value;
    {
        const std::lock_guard<std::mutex> lock(feed.mutex);
        feed.released = std::max(feed.released, block);
    }
    feed.changed.notify_all();
}

void CListSnapshot::StopReading() const
{
    if (!m_feed.value)
        return;
    {
        const std::lock_guard<std::mutex> lock(m_feed.value->mutex);
        m_feed.value->readerGone = true;
    }
    m_feed.value->changed.notify_all();
}

bool CListSnapshot::WantsRows() const
{
    if (!m_feed.value || !m_feed.value->readOnce)
        return true;
    const std::lock_guard<std::mutex> lock(m_feed.value->mutex);
    return !m_feed.value->readerGone;
}

void CListSnapshot::PublishRows()
{
    if (!m_feed.value)
        return;
    {
        const std::lock_guard<std::mutex> lock(m_feed.value->mutex);
        m_feed.value->ready = CompleteRows();
    }
    m_feed.value->changed.notify_all();
}

void CListSnapshot::EndRows()
{
    if (!m_feed.value)
        return;
    {
        const std::lock_guard<std::mutex> lock(m_feed.value->mutex);
        m_feed.value->ready = CompleteRows();
        m_feed.value->announced = CompleteRows();
        m_feed.value->ended = true;
    }
    m_feed.value->changed.notify_all();
}

bool CListSnapshot::WaitForRow(int row) const
{
    if (!m_feed.value)
        return row < m_rows;
    RowFeed& feed = *m_feed.value;
    if (row < feed.ready.load(std::memory_order_acquire))
        return true;
    std::unique_lock<std::mutex> lock(feed.mutex);
    feed.changed.wait(lock, [&] { return row < feed.ready || feed.ended; });
    return row < feed.ready;
}

void CListSnapshot::WaitForEnd() const
{
    if (!m_feed.value)
        return;
    std::unique_lock<std::mutex> lock(m_feed.value->mutex);
    m_feed.value->changed.wait(lock, [&] { return m_feed.value->ended; });
}

int CListSnapshot::TextIndex(const CString& text, size_t column)
{
    // A column's distinct texts are few, or else many; past this many it
    // stops looking them up.
    constexpr size_t manyTexts = 4096;
    if (m_known.value.size() <= column)
        m_known.value.resize(column + 1);
    if (m_lastText.value.size() <= column)
        m_lastText.value.resize(column + 1, -1);
    // The row before mostly showed the same (the same aircraft, pilot or
    // airfield on a day's flights): compared first, without a look-up.
    int& last = m_lastText.value[column];
    if (last >= 0 && ViewOf(m_store.texts[size_t(last)]) == ViewOf(text))
        return last;
    auto& known = m_known.value[column];
    const bool looked = known.size() < manyTexts;
    if (looked)
    {
        const auto found = known.find(ViewOf(text));
        if (found != known.end())
            return last = found->second;
    }
    // Copied only the first time it is seen.
    const int index = int(m_store.texts.size());
    m_store.texts.push_back(text);
    if (looked)
        known.emplace(ViewOf(m_store.texts.back()), index);
    return last = index;
}

void CListSnapshot::Add(const CSheetValue& value, size_t column)
{
    Cell cell;
    cell.type = value.type;
    if (value.type == CSheetValue::Text)
    {
        cell.index = TextIndex(value.GetText(), column);
        cell.text = &m_store.texts[size_t(cell.index)];
    }
    else
        cell.number = value.number;
    const size_t perBlock = size_t(kBlockRows) * headings.size();
    const size_t block = m_cells / perBlock;
    if (m_cells % perBlock == 0)
        StartBlock(block);
    m_store.blocks[block].push_back(cell);
    ++m_cells;
}

void CListSnapshot::AddCell(const QvCellValue& value)
{
    if (m_rows == 0)
        StartRow();
    const size_t column = m_cells - size_t(m_rows - 1) * headings.size();
    // A row has as many cells as headings: the room made for the rows is
    // never outgrown while another thread reads them.
    if (column >= headings.size())
        return;
    const int type = column < types.size() ? types[column] : 0;
    if (value.kind == QvCellValue::Text && !value.text.empty() && IsTextColumn(type))
        // The list's own text, taken without a copy on the way.
        Add(CSheetValue::MakeSharedText(value.text), column);
    else
        Add(SheetValueOf(value, type, locale), column);
}

void CListSnapshot::AddTextRow(const std::vector<CString>& texts)
{
    StartRow();
    for (size_t c = 0; c < headings.size(); ++c)
        AddCell(QvCellValue::MakeText(c < texts.size() ? texts[c] : CString()));
}

void StartListSnapshot(CQuillavenView& view, CListSnapshot& snapshot, bool readOnce)
{
    snapshot.title = view.GetTitle();
    snapshot.locale = CSheetLocale::Current();
    CKxListCtrl* list = view.GetList();
    if (!list)
    {
        snapshot.AnnounceRows(0, readOnce);
        return;
    }
    const int columns = list->GetHeader() ? list->GetHeader()->GetItemCount() : list->GetColumnCount();
    for (int c = 0; c < columns; ++c)
    {
        snapshot.headings.push_back(list->GetHeader() ? list->GetHeader()->GetItem(c).text.Left(255) : CString());
        snapshot.types.push_back(list->GetColumnType(c));
    }
    CDbDataBase* data = view.GetData();
    snapshot.AnnounceRows(data ? std::min(list->GetItemCount(), data->GetCount()) : list->GetItemCount(), readOnce);
}

void TakeListRows(CQuillavenView& view, CListSnapshot& snapshot)
{
    // Whatever happens, the reader on the other side hears that no more
    // rows come.
    struct Ending
    {
        CListSnapshot& snapshot;
        ~Ending() { snapshot.EndRows(); }
    } ending{snapshot};
    const LocaleFreeze freeze;
    const int columns = int(snapshot.headings.size());
    const int rows = snapshot.GetRowCount();
    CDbDataBase* data = view.GetData();
    constexpr int chunk = 500;
    // The records a chunk of rows needed beyond those already loaded: let go
    // once its cells are taken, so that the export leaves no copy of the
    // whole list behind.
    std::vector<long> loadedHere;
    std::vector<QvCellValue> cells;
    for (int r = 0; r < rows; ++r)
    {
        if (r % chunk == 0)
        {
            // A reader that has gone reads no more rows.
            if (!snapshot.WantsRows())
                break;
            snapshot.PublishRows();
            // The records in bulk, a chunk at a time, instead of one by one.
            if (data)
            {
                data->Unload(loadedHere);
                loadedHere.clear();
                const int last = std::min(rows, r + chunk) - 1;
                for (int k = r; k <= last; ++k)
                    if (!data->FindCached(data->GetIdAt(k)))
                        loadedHere.push_back(data->GetIdAt(k));
                data->LoadRows(r, last);
            }
        }
        view.GetRowValues(r, columns, cells);
        cells.resize(size_t(columns));
        snapshot.StartRow();
        for (const QvCellValue& cell : cells)
            snapshot.AddCell(cell);
    }
    if (data)
        data->Unload(loadedHere);
}

CListSnapshot SnapshotList(CQuillavenView& view)
{
    CListSnapshot snapshot;
    StartListSnapshot(view, snapshot);
    TakeListRows(view, snapshot);
    return snapshot;
}

CString BuildMoneyFormat() { return "#,##0.00"; }

CString BuildDateFormat(const CString& shortDatePattern)
{
    // Day, month and year in the pattern's order and with its separator.
    CString result;
    wxUniChar last = 0;
    for (wxUniChar ch : shortDatePattern)
    {
        const wxUniChar lower = wxTolower(ch);
        if (lower == 'd' || lower == 'm' || lower == 'y')
        {
            if (lower == last)
                continue;
            result += lower == 'd' ? "dd" : lower == 'm' ? "mm" : "yyyy";
            last = lower;
        }
        else
        {
            result += ch;
            last = 0;
        }
    }
    return result.empty() ? CString("dd.mm.yyyy") : result;
}

CString BuildDurationFormat() { return "[h]:mm"; }

namespace {

bool SetupColumn(int type, const CListSnapshot& snapshot, CString& format, int& alignment)
{
    switch (type)
    {
    case SHEET_TYPE_INT16:
    case SHEET_TYPE_INT32:
        format = "0";
        alignment = SHEET_ALIGN_RIGHT;
        return true;
    case SHEET_TYPE_MONEY:
        format = BuildMoneyFormat();
        alignment = SHEET_ALIGN_RIGHT;
        return true;
    case SHEET_TYPE_DATE:
        format = BuildDateFormat(snapshot.locale.datePattern);
        alignment = SHEET_ALIGN_LEFT;
        return true;
    case SHEET_TYPE_DURATION:
        format = BuildDurationFormat();
        alignment = SHEET_ALIGN_CENTRE;
        return true;
    default: return false;
    }
}

} // namespace

namespace {

// The process's file-creation mask, read without changing it (the kernel
// reports it); where it cannot be read, set and put back at once.
mode_t CurrentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

} // namespace

bool WriteListSpreadsheet(int kind, const CListSnapshot& snapshot, const CString& path, IKxProgress* progress,
                          CString& error, bool& cancelled)
{
    cancelled = false;
    auto running = [&]() { return !progress || progress->IsRunning(); };
    auto setText = [&](const CString& text) {
        if (progress)
            progress->SetText(text);
    };
    auto setPos = [&](int percent) {
        if (progress)
            progress->SetPos(percent);
    };
    // Whatever ends the writing, the rows are no longer read.
    struct Reading
    {
        const CListSnapshot& snapshot;
        ~Reading() { snapshot.StopReading(); }
    } reading{snapshot};
    const int columns = int(snapshot.headings.size());
    const int rows = snapshot.GetRowCount() + 1;
    const CString sheetName = CSpreadsheetExport::SheetName(snapshot.title, kind);
    std::unique_ptr<ISheetStream> sheet = CreateSheetStream(kind);
    if (!sheet)
    {
        error = wxString::Format(QvTextGermanUnlessEnglish(IDS_XCH_SHEET_NOT_ADDED), sheetName);
        return false;
    }
    if (rows > sheet->GetMaxRows() || columns > sheet->GetMaxColumns())
    {
        error = wxString::Format(QvTextGermanUnlessEnglish(IDS_XCH_LIST_TOO_LARGE), rows, columns,
                                 sheet->GetMaxRows(), sheet->GetMaxColumns());
        return false;
    }
    setPos(5);
    setText(QvTextGermanUnlessEnglish(IDS_XCH_FORMATTING));
    // The looks of the cells: the heading row's bold, every other row's in
    // its column's number format, both in its column's alignment.
    std::vector<CSheetStyle> looks{CSheetStyle()};
    auto lookOf = [&looks](const CSheetStyle& look) {
        const auto found = std::find(looks.begin(), looks.end(), look);
        if (found != looks.end())
            return int(found - looks.begin());
        looks.push_back(look);
        return int(looks.size() - 1);
    };
    std::vector<int> headingLooks(size_t(columns), 0), rowLooks(size_t(columns), 0);
    std::vector<CString> formats(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c)
    {
        int alignment = 0;
        SetupColumn(snapshot.types[c], snapshot, formats[size_t(c)], alignment);
        headingLooks[size_t(c)] = lookOf(CSheetStyle{CString(), alignment, SHEET_FONT_BOLD});
        rowLooks[size_t(c)] = lookOf(CSheetStyle{formats[size_t(c)], alignment, 0});
    }

    // The file is written under a temporary name in the target folder as
    // the rows come, and renamed only when complete.
    const wxFileName target(path);
    // What exports killed midway left in this folder goes first.
    KxRemoveAbandonedExports(target.GetPath());
    const CString temporary = wxFileName::CreateTempFileName(KxExportTemporaryPrefix(target.GetPath()));
    if (temporary.empty())
    {
        error = wxString::Format(QvTextGermanUnlessEnglish(IDS_XCH_FOLDER_NOT_WRITABLE), target.GetPath());
        return false;
    }
    // Whatever stops the export before the rename, the partial file goes.
    struct PartialFile
    {
        const CString& name;
        bool kept = false;
        ~PartialFile()
        {
            if (!kept)
                wxRemoveFile(name);
        }
    } partial{temporary};
    if (!sheet->Start(temporary, sheetName, looks, rowLooks))
    {
        error = sheet->GetLastError();
        return false;
    }
    setText(QvTextGermanUnlessEnglish(IDS_XCH_EXPORTING));
    // Each column as wide as its widest cell; a column's texts repeat from
    // row to row and are measured once while they do.
    std::vector<int> widest(size_t(columns), 0);
    std::vector<const CString*> lastText(size_t(columns), nullptr);
    std::vector<int> lastWidth(size_t(columns), 0);
    std::vector<CSheetValue> values(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c)
    {
        values[size_t(c)] = CSheetValue::MakeSharedText(snapshot.headings[size_t(c)]);
        widest[size_t(c)] = SheetTextWidth(snapshot.headings[size_t(c)]);
    }
    if (columns > 0 && !sheet->AddRow(values.data(), headingLooks.data(), size_t(columns)))
    {
        error = sheet->GetLastError();
        return false;
    }
    for (int r = 1; r < rows; ++r)
    {
        if (!running())
        {
            cancelled = true;
            return false;
        }
        if (r % 256 == 0)
            setPos((r + 1) * 90 / rows + 5);
        // Rows still being taken on the main thread are waited for; they
        // fail to come only when taking them failed there.
        if (!snapshot.WaitForRow(r - 1))
            return false;
        if (columns == 0)
            continue;
        // The texts stay the snapshot's: the writer takes them from there.
        for (int c = 0; c < columns; ++c)
        {
            CSheetValue& value = values[size_t(c)];
            value = snapshot.GetSharedValue(r - 1, c);
            int width;
            if (value.type == CSheetValue::Text)
            {
                if (value.shared != lastText[size_t(c)])
                {
                    lastText[size_t(c)] = value.shared;
                    lastWidth[size_t(c)] = SheetTextWidth(value.GetText());
                }
                width = lastWidth[size_t(c)];
            }
            else
                width = SheetCellWidth(value, formats[size_t(c)]);
            widest[size_t(c)] = std::max(widest[size_t(c)], width);
        }
        if (!sheet->AddRow(values.data(), rowLooks.data(), size_t(columns)))
        {
            error = sheet->GetLastError();
            return false;
        }
        // The rows written make room for the rows still being taken.
        snapshot.ReleaseRowsBefore(r);
    }
    setText(QvTextGermanUnlessEnglish(IDS_XCH_FORMATTING));
    if (!running())
    {
        cancelled = true;
        return false;
    }
    setPos(95);
    // Bold texts need a little more; very long texts stop at a readable width.
    std::vector<double> widths(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c)
        widths[size_t(c)] = std::min(80.0, std::max(4.0, widest[size_t(c)] * 1.1 + 2.0));
    if (!sheet->Finish(widths))
    {
        error = sheet->GetLastError();
        return false;
    }
    if (!running())
    {
        cancelled = true;
        return false;
    }
    // The temporary name was made private; the file gets the mode of any
    // new file of the user's (the umask), as a program saving it would.
    ::chmod(temporary.fn_str(), 0666 & ~CurrentUmask());
    if (!wxRenameFile(temporary, path, true))
    {
        error = QvTextGermanUnlessEnglish(IDS_XCH_FINISHED_FILE_NOT_RENAMED);
        return false;
    }
    partial.kept = true;
    setPos(100);
    return true;
}

namespace {

struct ExportJob
{
    int kind;
    std::unique_ptr<CListSnapshot> snapshot;
    CString path;
    CString error;
    bool cancelled = false;
};

bool ExportTask(IKxProgressDlg* progress)
{
    auto* job = static_cast<ExportJob*>(progress->GetData());
    const bool written =
        WriteListSpreadsheet(job->kind, *job->snapshot, job->path, progress, job->error, job->cancelled);
    // Given back here, beside the work, once the main thread has stopped
    // adding rows: freeing a large list's cells would keep the window busy
    // after the file is written.
    job->snapshot->WaitForEnd();
    job->snapshot.reset();
    // What the cells and the workbook took goes back to the system, not
    // only to the program's heap, beside the window once it is closed.
    QvGiveMemoryBackSoon();
    return written;
}

} // namespace

void ExportListToSpreadsheet(wxWindow* parent, CQuillavenView& view, int kind, const CString& defaultFolder)
{
    const bool xlsx = kind == SPREADSHEET_XLSX;
    const CString extension = xlsx ? "xlsx" : "ods";
    CString path = view.GetTitle() + "." + extension;
    // Names of files may not hold a slash.
    path.Replace("/", "-");
    path.Replace("\\", "-");
    if (!BrowseForPath(KX_BROWSE_SAVE, xlsx ? "XLSX-Export" : "ODS-Export", path,
                       xlsx ? QvTextGermanUnlessEnglish(IDS_XCH_EXPORT_TO_EXCEL)
                            : QvTextGermanUnlessEnglish(IDS_XCH_EXPORT_TO_OPENOFFICE),
                       xlsx ? QvTextGermanUnlessEnglish(IDS_XCH_EXCEL_WORKBOOKS)
                            : QvTextGermanUnlessEnglish(IDS_XCH_OPENDOCUMENT_SHEETS),
                       extension, defaultFolder, true))
        return;
    ExportJob job{kind, std::make_unique<CListSnapshot>(), path, CString(), false};
    CListSnapshot* snapshot = job.snapshot.get();
    int outcome = 0;
    {
        // No give-back runs beside the export: the worker asks for one when
        // the file is written, and it starts once the window is closed.
        const QvMemoryGiveBackHold hold;
        // Read once by the writer: the rows are kept only until written.
        StartListSnapshot(view, *snapshot, true);
        // The rows are taken here on the main thread while the worker
        // already writes those taken before.
        outcome = CKxProgressDlg::Run(parent, ExportTask, &job,
                                      xlsx ? QvTextGermanUnlessEnglish(IDS_XCH_EXPORT_TO_EXCEL)
                                           : QvTextGermanUnlessEnglish(IDS_XCH_EXPORT_TO_OPENOFFICE),
                                      true, [&view, snapshot] { TakeListRows(view, *snapshot); });
    }
    if (outcome == 1 || job.cancelled)
        return;
    if (outcome != 0)
    {
        KxMessageBox(wxString::Format(QvTextGermanUnlessEnglish(IDS_XCH_FILE_NOT_WRITTEN), path, job.error),
                     MB_OK | MB_ICONSTOP);
        return;
    }
    if (!OpenWithDesktopProgram(path))
        KxMessageBox(wxString::Format(QvTextGermanUnlessEnglish(IDS_XCH_FILE_SAVED_AS), path),
                     MB_OK | MB_ICONINFORMATION);
}
