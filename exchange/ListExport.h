// Export of a list view into an .xlsx or .ods file: a snapshot of the list
// on the main thread, the file written on the progress window's worker
// under a temporary name and renamed when complete, then opened with the
// desktop's program for it.
#pragma once

#include "exchange/SpreadsheetExport.h"

#include <deque>
#include <string_view>
#include <unordered_map>

class CQuillavenView;
class IKxProgress;
class wxWindow;

struct QvCellValue;

// Everything the file needs of the list, taken while nothing repaints: the
// cells as the typed values the file takes, small (a long list has millions).
struct CListSnapshot
{
    CString title;
    std::vector<CString> headings;
    std::vector<int> types;
    CSheetLocale locale;

    int GetRowCount() const { return m_rows; }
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

    // Room for this many rows of cells, taken in one step.
    void Reserve(int rows);

private:
    struct Cell
    {
        CSheetValue::Type type = CSheetValue::Empty;
        // Index into m_texts for a text.
        int text = -1;
        double number = 0.0;
    };
    struct TextHash
    {
        size_t operator()(std::wstring_view text) const { return std::hash<std::wstring_view>()(text); }
    };
    void Add(const CSheetValue& value, size_t column);
    // The index of the text in m_texts, kept there if new to its column.
    int TextIndex(const CString& text, size_t column);

    std::vector<Cell> m_cells;
    // Each distinct text of a column once (a deque: growing moves none, so
    // the views into them below stay valid).
    std::deque<CString> m_texts;
    // Per column: the texts kept so far, by content. A list repeats its tail
    // numbers, types, names and airfields on row after row. A copy of the
    // snapshot starts without them: they point into this one's texts.
    struct KnownTexts
    {
        std::vector<std::unordered_map<std::wstring_view, int, TextHash>> columns;
        KnownTexts() = default;
        KnownTexts(const KnownTexts&) {}
        KnownTexts(KnownTexts&&) = default;
        KnownTexts& operator=(const KnownTexts&)
        {
            columns.clear();
            return *this;
        }
        KnownTexts& operator=(KnownTexts&&) = default;
    };
    KnownTexts m_known;
    int m_rows = 0;
};

// Whether a list text in a column of this type stays a text in the file.
bool IsTextColumn(int type);

// The value a cell of a column of this type takes in the file: the same as
// reading the cell's text back (CSpreadsheetExport::ParseCellValue), without
// formatting and parsing the numbers.
CSheetValue SheetValueOf(const QvCellValue& value, int type, const CSheetLocale& locale);

CListSnapshot SnapshotList(CQuillavenView& view);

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
