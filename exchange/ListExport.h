// Export of a list view into an .xlsx or .ods file: a snapshot of the list
// on the main thread, the file written on the progress window's worker
// under a temporary name and renamed when complete, then opened with the
// desktop's program for it.
#pragma once

#include "exchange/SpreadsheetExport.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

class CQuillavenView;
class IKxProgress;
class wxWindow;

struct QvCellValue;

// A member that a copy of its owner starts anew instead of copying.
template <class T>
struct NotCopied
{
    T value;
    NotCopied() = default;
    NotCopied(const NotCopied&) {}
    NotCopied(NotCopied&&) = default;
    NotCopied& operator=(const NotCopied&)
    {
        value = T();
        return *this;
    }
    NotCopied& operator=(NotCopied&&) = default;
};

// Everything the file needs of the list, taken while nothing repaints: the
// cells as the typed values the file takes, small (a long list has millions).
// The rows may be read on another thread while they are taken: announced
// first, they become readable a chunk at a time (WaitForRow).
struct CListSnapshot
{
    CString title;
    std::vector<CString> headings;
    std::vector<int> types;
    CSheetLocale locale;

    // The rows taken, or all announced ones while they are being taken.
    int GetRowCount() const { return m_feed.value ? m_feed.value->announced.load() : m_rows; }
    // The value of a cell (0-based) as the file takes it.
    CSheetValue GetValue(int row, int column) const;
    // The same, its text referring to the snapshot's own (no copy): valid
    // while the snapshot lives.
    CSheetValue GetSharedValue(int row, int column) const;
    // A new row, then its cells column by column, as many as headings.
    void StartRow() { ++m_rows; }
    void AddCell(const QvCellValue& value);
    // Appends a row of cell texts, read back as the columns' types say.
    void AddTextRow(const std::vector<CString>& texts);

    // This many rows will come (the headings are set): until EndRows a row
    // is read only once WaitForRow says so. A snapshot read once, in order,
    // by one reader (the export's writer) keeps only the rows not yet read:
    // the reader lets go of the rows it has written (ReleaseRowsBefore),
    // their room takes the next rows, and the rows are taken no faster
    // than the reader reads them.
    void AnnounceRows(int rows, bool readOnce = false);
    // The rows added so far may be read (from any thread).
    void PublishRows();
    // No more rows come; when fewer came than announced, the count is that
    // of those that came.
    void EndRows();
    // Waits until the row may be read: false when it will not come.
    bool WaitForRow(int row) const;
    // Waits until no more rows come.
    void WaitForEnd() const;
    // The reader of a snapshot read once is done with the rows before this
    // one (from the reader's thread; nothing for a snapshot kept whole).
    void ReleaseRowsBefore(int row) const
    {
        if (m_feed.value && m_feed.value->readOnce && row % kBlockRows == 0)
            ReleaseBlocksBefore(size_t(row / kBlockRows));
    }
    // The reader reads no more rows: a snapshot read once takes no more.
    void StopReading() const;
    // Whether rows taken now are still read.
    bool WantsRows() const;

private:
    struct Cell
    {
        CSheetValue::Type type = CSheetValue::Empty;
        // Index into m_store.texts for a text.
        int index = -1;
        union
        {
            double number = 0.0;
            // The text itself, read without the texts' own index (which
            // may grow while another thread reads the cells).
            const CString* text;
        };
    };
    struct TextHash
    {
        size_t operator()(std::wstring_view text) const { return std::hash<std::wstring_view>()(text); }
    };
    // The cells are kept in blocks of this many rows.
    static constexpr int kBlockRows = 512;
    // Blocks of a snapshot read once that hold rows not yet read: the rows
    // are taken no further ahead of the reader than this.
    static constexpr size_t kBlocksAhead = 4;
    void Add(const CSheetValue& value, size_t column);
    // The room for the block of rows that starts at this cell.
    void StartBlock(size_t block);
    void ReleaseBlocksBefore(size_t block) const;
    // The rows whose cells are all there.
    int CompleteRows() const;
    // The index of the text in m_store.texts, kept there if new to its column.
    int TextIndex(const CString& text, size_t column);

    // The cells, row after row in blocks of kBlockRows rows (the reader of
    // a snapshot read once finds a released block empty), and each distinct
    // text of a column once (a deque: growing moves none, so the cells and
    // views into them stay valid). A copy's cells point into its own texts.
    struct CellStore
    {
        std::vector<std::vector<Cell>> blocks;
        std::deque<CString> texts;
        CellStore() = default;
        CellStore(const CellStore& other) : blocks(other.blocks), texts(other.texts) { Rebind(); }
        CellStore(CellStore&&) = default;
        CellStore& operator=(const CellStore& other)
        {
            blocks = other.blocks;
            texts = other.texts;
            Rebind();
            return *this;
        }
        CellStore& operator=(CellStore&&) = default;
        void Rebind()
        {
            for (std::vector<Cell>& block : blocks)
                for (Cell& cell : block)
                    if (cell.type == CSheetValue::Text)
                        cell.text = &texts[size_t(cell.index)];
        }
    };
    CellStore m_store;
    // Per column: the texts kept so far, by content. A list repeats its tail
    // numbers, types, names and airfields on row after row. A copy of the
    // snapshot starts without them: they point into this one's texts.
    NotCopied<std::vector<std::unordered_map<std::wstring_view, int, TextHash>>> m_known;
    // Per column: the index of its last text (-1 before its first).
    NotCopied<std::vector<int>> m_lastText;
    // The rows being taken while another thread reads them. A copy holds
    // the rows taken so far, as a finished snapshot.
    struct RowFeed
    {
        std::atomic<int> announced{0};
        std::atomic<int> ready{0};
        bool ended = false;
        // Read once: the blocks before this one the reader is done with
        // (their room is taken for the next rows), and whether the reader
        // has gone.
        bool readOnce = false;
        size_t released = 0;
        bool readerGone = false;
        mutable std::mutex mutex;
        mutable std::condition_variable changed;
    };
    NotCopied<std::unique_ptr<RowFeed>> m_feed;
    int m_rows = 0;
    // The cells added so far.
    size_t m_cells = 0;
    // The first released block whose room was not taken again yet.
    size_t m_spare = 0;
};

// Whether a list text in a column of this type stays a text in the file.
bool IsTextColumn(int type);

// The value a cell of a column of this type takes in the file: the same as
// reading the cell's text back (CSpreadsheetExport::ParseCellValue), without
// formatting and parsing the numbers.
CSheetValue SheetValueOf(const QvCellValue& value, int type, const CSheetLocale& locale);

CListSnapshot SnapshotList(CQuillavenView& view);
// The same in two steps: the title, headings, column types and locale, with
// the rows announced; then the rows, on the main thread, readable a chunk at
// a time while they are taken (a snapshot read once keeps only the rows its
// reader has not yet read).
void StartListSnapshot(CQuillavenView& view, CListSnapshot& snapshot, bool readOnce = false);
void TakeListRows(CQuillavenView& view, CListSnapshot& snapshot);

// The number formats in the file formats' own notation.
CString BuildMoneyFormat();
// The order of the short-date pattern: "dd.mm.yyyy", "mm/dd/yyyy".
CString BuildDateFormat(const CString& shortDatePattern);
CString BuildDurationFormat();

// Writes the snapshot to path (through a temporary file in its folder). An
// older file at path stays when writing fails or is cancelled. False with
// the reason in error; cancelled is set when the progress stopped running.
bool WriteListSpreadsheet(int kind, const CListSnapshot& snapshot, const CString& path, IKxProgress* progress,
                          CString& error, bool& cancelled);

// The whole export of the view as the main window's commands start it.
void ExportListToSpreadsheet(wxWindow* parent, CQuillavenView& view, int kind, const CString& defaultFolder);
