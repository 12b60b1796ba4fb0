// The in-memory workbook behind both spreadsheet file kinds: sheets of
// cells with value, number format, alignment, font style and comment.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "exchange/Spreadsheet.h"

// The look of a cell: number format, alignment and font style. A sheet
// keeps each look once; its cells name it by number.
struct CSheetStyle
{
    CString format;
    int alignment = 0;
    int font = 0;

    bool operator==(const CSheetStyle& other) const
    {
        return alignment == other.alignment && font == other.font && format == other.format;
    }
};

// One cell, small (a large sheet holds hundreds of thousands): its text is
// kept by the sheet.
struct CSheetCell
{
    CSheetValue::Type type = CSheetValue::Empty;
    // Index into the sheet's styles; 0 is the plain look.
    int style = 0;
    double number = 0.0;
    // Index into the sheet's texts (its shared ones when shared); -1 before
    // the cell first held a text.
    int text = -1;
    bool shared = false;
};

struct CSheetData
{
    CString name;
    // rows[r][c], 0-based, grown as cells are written.
    std::vector<std::vector<CSheetCell>> rows;
    // Column widths in characters, set by AutoFitColumns; 0 = default.
    std::vector<double> widths;
    int columnCount = 0;
    // The looks the cells use; styles[0] is the plain one.
    std::vector<CSheetStyle> styles{CSheetStyle()};
    // The cells' texts (a deque: growing moves none of them).
    std::deque<CString> texts;
    // Texts the writer of the values keeps until the document is closed.
    std::vector<const CString*> sharedTexts;
    // Comments by row and column (0-based); few cells have one.
    std::map<std::pair<int, int>, CString> comments;

    CSheetCell& At(int row, int column);
    const CSheetCell* Find(int row, int column) const;
    // Makes room for rows 0..lastRow, each of rows firstRow..lastRow with
    // columns 0..lastColumn, in one step per row.
    void Grow(int firstRow, int lastRow, int lastColumn);
    const CSheetStyle& StyleOf(const CSheetCell& cell) const { return styles[size_t(cell.style)]; }
    // The number of this look, added when the sheet does not have it yet.
    int StyleIndex(const CSheetStyle& style);
    const CString* CommentAt(int row, int column) const;
    void Assign(CSheetCell& cell, const CSheetValue& value);
    CSheetValue ValueOf(const CSheetCell& cell) const;
    const CString& TextOf(const CSheetCell& cell) const
    {
        return cell.shared ? *sharedTexts[size_t(cell.text)] : texts[size_t(cell.text)];
    }
};

class CMemorySheet;

class CMemoryDocument : public ISpreadsheetDocument
{
public:
    CMemoryDocument(int kind, int maxRows, int maxColumns);
    virtual ~CMemoryDocument() = default;

    bool IsAvailable() override { return true; }
    bool New(bool hidden) override;
    bool Open(const CString& path, bool hidden) override;
    int GetKind() override { return m_kind; }
    int GetMaxRows() override { return m_maxRows; }
    int GetMaxColumns() override { return m_maxColumns; }
    void Release() override { delete this; }
    ISpreadsheet* GetSheet(const CString& name) override;
    ISpreadsheet* GetSheet(int index) override;
    void ProbeDocument() override {}
    bool IsDocumentOpen() override { return m_open; }
    bool Close(bool save, const CString& path) override;
    ISpreadsheet* AddSheet(const CString& name) override;
    bool Calculate() override { return m_open; }
    bool IsReady() override { return true; }
    void SetVisible(bool visible) override;
    CString GetLastError() override { return m_error; }

    const std::vector<std::unique_ptr<CSheetData>>& GetSheets() const { return m_sheets; }
    void SetError(const CString& error) { m_error = error; }
    // Whether a sheet may carry this name in this kind of file.
    virtual bool IsValidSheetName(const CString& name) const;

protected:
    // Writes the workbook to the file at path; false with m_error set.
    virtual bool Write(const CString& path) = 0;

    int m_kind;
    int m_maxRows;
    int m_maxColumns;
    bool m_open = false;
    CString m_error;
    CString m_savedPath;
    std::vector<std::unique_ptr<CSheetData>> m_sheets;
};

class CMemorySheet : public ISpreadsheet
{
public:
    CMemorySheet(CMemoryDocument& document, CSheetData& data) : m_document(document), m_data(data) {}
    virtual ~CMemorySheet() = default;

    void Release() override { delete this; }
    bool SetName(const CString& name) override;
    bool GetText(const CString& cell, CString& text) override;
    bool GetValue(const CString& cell, CSheetValue& value) override;
    bool SetValue(const CString& cell, const CSheetValue& value) override;
    bool SetValues(const CString& range, const CSheetRows& block) override;
    bool SetNumberFormat(const CString& range, const CString& format) override;
    bool AutoFitColumns(const CString& range) override;
    bool SetHorizontalAlignment(const CString& range, int alignment) override;
    bool AddComment(const CString& cell, const CString& comment) override;
    bool SetFontStyle(const CString& range, int& style) override;

private:
    // Checks the range against the limits; false with the document's error set.
    bool Range(const CString& range, int& c1, int& r1, int& c2, int& r2);
    template <class F>
    bool ForRange(const CString& range, F apply);
    // Gives the range's cells the look that change makes of their own.
    template <class F>
    bool RestyleRange(const CString& range, F change);

    CMemoryDocument& m_document;
    CSheetData& m_data;
};

// Characters a column needs to show a cell's value in its number format.
int SheetCellWidth(const CSheetValue& value, const CString& format);
// Characters of the longest line of a text.
int SheetTextWidth(const CString& text);
// Appends the text to out in UTF-8, without a copy of its own on the way;
// a character an XML document cannot carry (KxIsXmlChar) becomes a blank.
void AppendSheetUtf8(const CString& text, std::string& out);
