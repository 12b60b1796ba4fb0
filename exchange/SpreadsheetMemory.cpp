/*
 * Keeps a workbook in memory and carries out edits addressed by names such as "B2:D9". A cell edit
 * turns the 1-based name into numbers, checks them against the document's limits, grows the rows
 * and only then changes cells, so a refused range leaves the data untouched. Cells hold indexes
 * into their sheet's tables of looks and texts. The sheet objects handed out are thin wrappers
 * that refer to the document and its data, so they must not be used once the document is released
 * or New has cleared the sheets. Close with save is what hands the workbook to the derived
 * document's Write.
 */
#include "exchange/SpreadsheetMemory.h"

#include <wx/utils.h>

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "exchange/ExcelDocument.h"
#include "ui/DesktopOpen.h"
#include "exchange/OpenOfficeDocument.h"
#include "exchange/SheetStream.h"
#include "core/xml/KxXMLFile.h"
#include "bridge/KxUtf8.h"
#include "core/text/TextChoice.h"
#include "exchange/ExchangeIds.h"
#include "core/text/Translator.h"

namespace {
// Built on first use, so a call during another file's static initialisation already finds it. The
// returned reference serves both reading and replacing the opener.
std::function<bool(const CString&)>& Opener()
{
    static std::function<bool(const CString&)> opener;
    return opener;
}
} // namespace

// While no opener is set, the desktop's own one is used; setting an empty function brings that
// back.
bool OpenWithDesktopProgram(const CString& path)
{
    return Opener() ? Opener()(path) : QvOpenWithDesktop(path);
}

void SetDesktopOpener(std::function<bool(const CString&)> opener) { Opener() = std::move(opener); }

CString ISpreadsheet::GetCellName(int column, int row) const
{
    CString letters;
    // Column letters have no zero digit, hence the step down by one in each round. Column 28: d =
    // 27 gives 'B' and leaves 1, then d = 0 gives 'A' and leaves 0, so "AB".
    while (column > 0)
    {
        const int d = column - 1;
        letters.insert(0, 1, wchar_t('A' + d % 26));
        column = d / 26;
    }
    // A column or row of 0 is left out, which yields names like "C" or "12".
    if (row > 0)
        letters << row;
    return letters;
}

// Reads capital letters, then digits: "AB12" gives column 1 * 26 + 2 = 28 and row 12. Either half
// may be missing and is then 0, so a caller that needs a full cell must check both.
bool ParseCellName(const CString& cell, int& column, int& row)
{
    column = 0;
    row = 0;
    size_t i = 0;
    for (; i < cell.length() && cell[i] >= 'A' && cell[i] <= 'Z'; ++i)
    {
        column = column * 26 + int(cell[i] - 'A' + 1);
        // Stopping here keeps the next multiplication by 26 within an int; the row limit below
        // does the same for its factor of 10.
        if (column > 1000000)
            return false;
    }
    for (; i < cell.length() && cell[i] >= '0' && cell[i] <= '9'; ++i)
    {
        row = row * 10 + int(cell[i] - '0');
        if (row > 100000000)
            return false;
    }
    // Anything left over, as in "B2x" or "b2", makes the name invalid, and so does an empty one.
    return i == cell.length() && (column > 0 || row > 0);
}

// A single cell "B2" becomes a range from B2 to B2. On failure the output numbers may already be
// partly overwritten.
bool ParseRangeName(const CString& range, int& column1, int& row1, int& column2, int& row2)
{
    const int colon = range.Find(':');
    if (colon < 0)
    {
        if (!ParseCellName(range, column1, row1) || column1 <= 0 || row1 <= 0)
            return false;
        column2 = column1;
        row2 = row1;
        return true;
    }
    if (!ParseCellName(range.Left(colon), column1, row1) || !ParseCellName(range.Mid(colon + 1), column2, row2))
        return false;
    // Whole columns such as "A:C" fail because their rows are 0, and reversed corners such as
    // "B4:B2" are refused, not swapped. Callers can therefore loop from the first corner to the
    // second.
    return column1 > 0 && row1 > 0 && column1 <= column2 && row1 <= row2;
}

// The caller owns the result and gives it back through Release; an unknown kind yields null.
ISpreadsheetDocument* CreateSpreadsheetDocument(int kind)
{
    if (kind == SPREADSHEET_XLSX)
        return new CExcelDocument;
    if (kind == SPREADSHEET_ODS)
        return new COpenOfficeDocument;
    return nullptr;
}

std::unique_ptr<ISheetStream> CreateSheetStream(int kind)
{
    if (kind == SPREADSHEET_XLSX)
        return CreateExcelSheetStream();
    if (kind == SPREADSHEET_ODS)
        return CreateOdsSheetStream();
    return nullptr;
}

bool IsSpreadsheetAvailable(int kind)
{
    // The document is created just to be asked and is released again before returning.
    ISpreadsheetDocument* document = CreateSpreadsheetDocument(kind);
    if (!document)
        return false;
    const bool available = document->IsAvailable();
    document->Release();
    return available;
}

ISpreadsheetDocument* NewSpreadsheetDocument(int kind, bool hidden)
{
    ISpreadsheetDocument* document = CreateSpreadsheetDocument(kind);
    // The result of New is not passed on: the caller gets the document either way and asks it for
    // its state.
    if (document)
        document->New(hidden);
    return document;
}

ISpreadsheetDocument* OpenSpreadsheetDocument(int kind, const CString& path, bool hidden)
{
    ISpreadsheetDocument* document = CreateSpreadsheetDocument(kind);
    // As with New, a failed Open still returns the document, which can then be asked for the
    // error.
    if (document)
        document->Open(path, hidden);
    return document;
}

// Creates the cell if needed. The reference holds only until the rows or this row grow again.
CSheetCell& CSheetData::At(int row, int column)
{
    if (int(rows.size()) <= row)
        rows.resize(row + 1);
    auto& cells = rows[row];
    if (int(cells.size()) <= column)
        cells.resize(column + 1);
    columnCount = std::max(columnCount, column + 1);
    return cells[column];
}

void CSheetData::Grow(int firstRow, int lastRow, int lastColumn)
{
    if (int(rows.size()) <= lastRow)
        rows.resize(lastRow + 1);
    // Rows before firstRow exist afterwards but may be shorter, so row lengths differ within a
    // sheet. Existing cells are never cut off.
    for (int r = firstRow; r <= lastRow; ++r)
        if (int(rows[r].size()) <= lastColumn)
            rows[r].resize(lastColumn + 1);
    columnCount = std::max(columnCount, lastColumn + 1);
}

// Looks without growing: null means the cell was never created, which can happen inside
// columnCount because rows differ in length.
const CSheetCell* CSheetData::Find(int row, int column) const
{
    if (row < 0 || row >= int(rows.size()) || column < 0 || column >= int(rows[row].size()))
        return nullptr;
    return &rows[row][column];
}

// Looks are only appended, never removed or reordered, so an index stored in a cell stays valid
// and 0 stays the plain look.
int CSheetData::StyleIndex(const CSheetStyle& style)
{
    for (size_t i = 0; i < styles.size(); ++i)
        if (styles[i] == style)
            return int(i);
    styles.push_back(style);
    return int(styles.size() - 1);
}

void CSheetData::Assign(CSheetCell& cell, const CSheetValue& value)
{
    cell.type = value.type;
    cell.number = value.number;
    // The text index is left in place for a number or date, so a later text can reuse the cell's
    // slot. TextOf therefore makes sense only while the type is Text.
    if (value.type != CSheetValue::Text)
        return;
    if (value.shared)
    {
        // Referred to, not copied.
        cell.shared = true;
        cell.text = int(sharedTexts.size());
        sharedTexts.push_back(value.shared);
        return;
    }
    // A cell that held a text of its own before takes the new one in its place.
    if (cell.text >= 0 && !cell.shared)
    {
        texts[size_t(cell.text)] = value.text;
        return;
    }
    // Reached by a cell's first own text or after a shared one. The flag must be cleared because
    // the index now counts in texts, not in sharedTexts.
    cell.shared = false;
    cell.text = int(texts.size());
    texts.push_back(value.text);
}

// A shared text comes back as the value's own text, so the result does not depend on the sheet's
// tables.
CSheetValue CSheetData::ValueOf(const CSheetCell& cell) const
{
    CSheetValue value;
    value.type = cell.type;
    value.number = cell.number;
    if (cell.type == CSheetValue::Text)
        value.text = TextOf(cell);
    return value;
}

const CString* CSheetData::CommentAt(int row, int column) const
{
    // Spares the search in the common case of a sheet without comments. An empty comment counts as
    // none.
    if (comments.empty())
        return nullptr;
    auto found = comments.find({row, column});
    return found == comments.end() || found->second.empty() ? nullptr : &found->second;
}

CMemoryDocument::CMemoryDocument(int kind, int maxRows, int maxColumns)
    : m_kind(kind),
      m_maxRows(maxRows),
      m_maxColumns(maxColumns)
{
}

// Drops all sheets and opens the workbook for AddSheet, which refuses to work before this.
bool CMemoryDocument::New(bool)
{
    m_sheets.clear();
    m_open = true;
    return true;
}

// Reading existing files is not supported here: it always fails and leaves the sheets as they are.
bool CMemoryDocument::Open(const CString& path, bool)
{
    m_error = wxString::Format(
        QvTextGermanUnlessEnglish(IDS_XCH_SHEET_FILE_CANNOT_BE_OPENED), path);
    return false;
}

// Compares names exactly, case included. Each call makes a new wrapper that the caller must
// release; releasing it does not remove the sheet.
ISpreadsheet* CMemoryDocument::GetSheet(const CString& name)
{
    for (auto& sheet : m_sheets)
        if (sheet->name == name)
            return new CMemorySheet(*this, *sheet);
    return nullptr;
}

ISpreadsheet* CMemoryDocument::GetSheet(int index)
{
    // Sheets count from 1, so index 1 is m_sheets[0].
    if (index < 1 || index > int(m_sheets.size()))
        return nullptr;
    return new CMemorySheet(*this, *m_sheets[index - 1]);
}

bool CMemoryDocument::IsValidSheetName(const CString& name) const
{
    if (name.empty())
        return false;
    // Names that differ only in case clash: with "Log" present, "LOG" is refused.
    for (auto& sheet : m_sheets)
        if (sheet->name.CmpNoCase(name) == 0)
            return false;
    return true;
}

ISpreadsheet* CMemoryDocument::AddSheet(const CString& name)
{
    if (!m_open || !IsValidSheetName(name))
        return nullptr;
    // Each sheet's data has its own allocation, so wrappers handed out earlier keep valid
    // references when the vector grows.
    m_sheets.push_back(std::make_unique<CSheetData>());
    m_sheets.back()->name = name;
    return new CMemorySheet(*this, *m_sheets.back());
}

bool CMemoryDocument::Close(bool save, const CString& path)
{
    if (!m_open)
        return false;
    if (save)
    {
        if (!Write(path))
            return false;
        // Remembered only after a successful write, since SetVisible opens this path.
        m_savedPath = path;
    }
    return true;
}

// There is no window to show; the saved file is opened instead. Before a successful save the call
// does nothing.
void CMemoryDocument::SetVisible(bool visible)
{
    if (visible && !m_savedPath.empty())
        OpenWithDesktopProgram(m_savedPath);
}

bool CMemorySheet::SetName(const CString& name)
{
    // The unchanged name is let through first, as the check would find this very sheet and report
    // a duplicate.
    if (name != m_data.name && !m_document.IsValidSheetName(name))
        return false;
    m_data.name = name;
    return true;
}

bool CMemorySheet::Range(const CString& range, int& c1, int& r1, int& c2, int& r2)
{
    if (!ParseRangeName(range, c1, r1, c2, r2))
    {
        m_document.SetError(
            wxString::Format(QvTextGermanUnlessEnglish(IDS_XCH_SHEET_CELL_RANGE_NOT_VALID), range));
        return false;
    }
    // Testing the far corner is enough, because ParseRangeName guarantees it is not before the
    // first one.
    if (r2 > m_document.GetMaxRows() || c2 > m_document.GetMaxColumns())
    {
        m_document.SetError(
            wxString::Format(QvTextGermanUnlessEnglish(IDS_XCH_SHEET_TABLE_TOO_LARGE),
                             r2, c2, m_document.GetMaxRows(), m_document.GetMaxColumns()));
        return false;
    }
    return true;
}

template <class F>
bool CMemorySheet::ForRange(const CString& range, F apply)
{
    int c1, r1, c2, r2;
    if (!Range(range, c1, r1, c2, r2))
        return false;
    // Each row grows once to the range's width, not cell by cell.
    m_data.Grow(r1 - 1, r2 - 1, c2 - 1);
    // Names are 1-based and the vectors 0-based: "B2:C3" visits indexes 1 and 2 of rows[1] and
    // rows[2]. The apply function must not grow the rows, or the references held here would break.
    for (int r = r1; r <= r2; ++r)
    {
        auto& cells = m_data.rows[r - 1];
        for (int c = c1; c <= c2; ++c)
            apply(cells[c - 1]);
    }
    return true;
}

template <class F>
bool CMemorySheet::RestyleRange(const CString& range, F change)
{
    // Neighbouring cells mostly share their look: the new look of the last
    // one is taken again without a search.
    int lastOld = -1, lastNew = 0;
    return ForRange(range, [&](CSheetCell& cell) {
        if (cell.style != lastOld)
        {
            lastOld = cell.style;
            // Changed as a copy, because other cells may share the stored look and StyleIndex may
            // move the vector. Making three plain cells bold turns look 0 into, say, 1 once, and
            // the other two cells take 1 directly.
            CSheetStyle style = m_data.styles[size_t(cell.style)];
            change(style);
            lastNew = m_data.StyleIndex(style);
        }
        cell.style = lastNew;
    });
}

bool CMemorySheet::GetText(const CString& cell, CString& text)
{
    CSheetValue value;
    if (!GetValue(cell, value))
        return false;
    // Dates and durations come out as their plain number with a decimal point; the cell's number
    // format is not applied.
    text = value.type == CSheetValue::Text    ? value.text
           : value.type == CSheetValue::Empty ? CString()
                                              : CString::FromCDouble(value.number);
    return true;
}

bool CMemorySheet::GetValue(const CString& cell, CSheetValue& value)
{
    int c1, r1, c2, r2;
    if (!Range(cell, c1, r1, c2, r2))
        return false;
    const CSheetCell* found = m_data.Find(r1 - 1, c1 - 1);
    // A cell never written reads as empty and is not created. For a larger range only the top left
    // cell is read.
    value = found ? m_data.ValueOf(*found) : CSheetValue();
    return true;
}

bool CMemorySheet::SetValue(const CString& cell, const CSheetValue& value)
{
    return ForRange(cell, [&](CSheetCell& c) { m_data.Assign(c, value); });
}

bool CMemorySheet::SetValues(const CString& range, const CSheetRows& block)
{
    int c1, r1, c2, r2;
    if (!Range(range, c1, r1, c2, r2))
        return false;
    if (int(block.size()) != r2 - r1 + 1)
    {
        m_document.SetError(QvTextGermanUnlessEnglish(IDS_XCH_SHEET_BLOCK_DOES_NOT_MATCH));
        return false;
    }
    // Every row's width is checked before the first write, so a block that does not fit changes
    // nothing. "B2:D3" needs two rows of three values.
    for (const auto& row : block)
        if (int(row.size()) != c2 - c1 + 1)
        {
            m_document.SetError(QvTextGermanUnlessEnglish(IDS_XCH_SHEET_BLOCK_DOES_NOT_MATCH));
            return false;
        }
    m_data.Grow(r1 - 1, r2 - 1, c2 - 1);
    for (int r = r1; r <= r2; ++r)
    {
        auto& cells = m_data.rows[r - 1];
        const auto& values = block[r - r1];
        for (int c = c1; c <= c2; ++c)
            m_data.Assign(cells[c - 1], values[c - c1]);
    }
    return true;
}

bool CMemorySheet::SetNumberFormat(const CString& range, const CString& format)
{
    return RestyleRange(range, [&](CSheetStyle& style) { style.format = format; });
}

bool CMemorySheet::SetHorizontalAlignment(const CString& range, int alignment)
{
    // An unknown alignment falls back to left instead of failing.
    if (alignment < SHEET_ALIGN_LEFT || alignment > SHEET_ALIGN_CENTRE)
        alignment = SHEET_ALIGN_LEFT;
    return RestyleRange(range, [&](CSheetStyle& style) { style.alignment = alignment; });
}

bool CMemorySheet::SetFontStyle(const CString& range, int& style)
{
    // The style is passed by reference, so the caller sees the correction to regular.
    if (style < SHEET_FONT_REGULAR || style > SHEET_FONT_BOLD_ITALIC)
        style = SHEET_FONT_REGULAR;
    const int font = style;
    return RestyleRange(range, [&](CSheetStyle& look) { look.font = font; });
}

bool CMemorySheet::AddComment(const CString& cell, const CString& comment)
{
    int c1, r1, c2, r2;
    if (!Range(cell, c1, r1, c2, r2))
        return false;
    // The cells are created even without a value, so Find meets a cell that has only a comment.
    m_data.Grow(r1 - 1, r2 - 1, c2 - 1);
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            m_data.comments[{r - 1, c - 1}] = comment;
    return true;
}

int SheetTextWidth(const CString& text)
{
    // The longest line of the text.
    int longest = 0, current = 0;
    for (wxUniChar ch : text)
    {
        // A line break starts the count again: "ab\ncde" gives 3.
        current = ch == '\n' ? 0 : current + 1;
        longest = std::max(longest, current);
    }
    return longest;
}

void AppendSheetUtf8(const CString& text, std::string& out)
{
    // What an XML document cannot carry (a lone surrogate half, U+FFFE,
    // U+FFFF, a control character) is written as a blank, as the XML writer
    // does: a reader refuses a sheet that holds it. Two surrogate halves in
    // order are one character.
    KxUtf8::Append(out, text.wc_str(), text.length(), KxUtf8::kBlankForXml);
}

int SheetCellWidth(const CSheetValue& value, const CString& format)
{
    switch (value.type)
    {
    case CSheetValue::Empty: return 0;
    case CSheetValue::Text: return SheetTextWidth(value.GetText());
    case CSheetValue::Date: return 10;
    case CSheetValue::Duration: return 7;
    default:
    {
        // Digits, sign, grouping and two decimals, counted without formatting.
        double magnitude = std::fabs(value.number);
        int digits = 1;
        // The limit of 20 digits also ends the loop for an infinite value, which no division
        // brings below 10.
        while (magnitude >= 10.0 && digits < 20)
        {
            magnitude /= 10.0;
            ++digits;
        }
        // For the Number -1234.5: 4 digits, 1 for grouping, 1 for the sign and 3 for the decimals
        // make 9. A longer format text wins over that.
        const int width =
            digits + digits / 3 + (value.number < 0 ? 1 : 0) + (value.type == CSheetValue::Number ? 3 : 0);
        return std::max<int>(format.length(), width);
    }
    }
}

bool CMemorySheet::AutoFitColumns(const CString& range)
{
    int c1, r1, c2, r2;
    if (!Range(range, c1, r1, c2, r2))
        return false;
    // Only ever grows, so widths set earlier for other columns are kept.
    if (int(m_data.widths.size()) < c2)
        m_data.widths.resize(c2, 0.0);
    for (int c = c1; c <= c2; ++c)
    {
        // A longest text of 20 characters gives 20 * 1.1 + 2 = 24; an empty column comes to 2 and
        // is raised to 4.
        int width = 0;
        for (int r = r1; r <= r2; ++r)
            if (const CSheetCell* cell = m_data.Find(r - 1, c - 1))
            {
                CSheetValue value;
                value.type = cell->type;
                value.number = cell->number;
                // The text is measured where it is kept, not copied.
                width = std::max(width, cell->type == CSheetValue::Text
                                            ? SheetTextWidth(m_data.TextOf(*cell))
                                            : SheetCellWidth(value, m_data.StyleOf(*cell).format));
            }
        // Bold texts need a little more; very long texts stop at a readable width.
        m_data.widths[c - 1] = std::min(80.0, std::max(4.0, width * 1.1 + 2.0));
    }
    return true;
}
