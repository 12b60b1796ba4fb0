// The in-memory workbook behind both spreadsheet file kinds: sheets of
// cells with value, number format, alignment, font style and comment.
#pragma once

#include <map>
#include <memory>
#include <utility>

#include "exchange/Spreadsheet.h"

struct CSheetCell
{
    CSheetValue value;
    CString format;
    int alignment = 0;
    int font = 0;
    CString comment;

    CSheetCell() = default;
    CSheetCell(const CSheetCell&) = default;
    CSheetCell& operator=(const CSheetCell&) = default;
    // A row that grows moves its cells: the texts are swapped, not copied.
    CSheetCell(CSheetCell&& other) noexcept { Swap(other); }
    CSheetCell& operator=(CSheetCell&& other) noexcept
    {
        Swap(other);
        return *this;
    }
    void Swap(CSheetCell& other) noexcept
    {
        std::swap(value.type, other.value.type);
        std::swap(value.number, other.value.number);
        value.text.swap(other.value.text);
        format.swap(other.format);
        std::swap(alignment, other.alignment);
        std::swap(font, other.font);
        comment.swap(other.comment);
    }
};

struct CSheetData
{
    CString name;
    // rows[r][c], 0-based, grown as cells are written.
    std::vector<std::vector<CSheetCell>> rows;
    // Column widths in characters, set by AutoFitColumns; 0 = default.
    std::vector<double> widths;
    int columnCount = 0;

    CSheetCell& At(int row, int column);
    const CSheetCell* Find(int row, int column) const;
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
    template <class F> bool ForRange(const CString& range, F apply);

    CMemoryDocument& m_document;
    CSheetData& m_data;
};

// Characters a column needs to show a cell's value.
int SheetCellWidth(const CSheetCell& cell);
