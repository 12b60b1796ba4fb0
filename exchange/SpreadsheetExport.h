// Writes one table into a new sheet of a spreadsheet document: number
// formats and alignments collected per cell and applied over as few ranges
// as possible, all values in one block, list texts turned into typed values.
#pragma once

#include <map>

#include "exchange/Spreadsheet.h"

// Column data types of the lists.
constexpr int SHEET_TYPE_INT16 = 2;
constexpr int SHEET_TYPE_INT32 = 3;
constexpr int SHEET_TYPE_MONEY = 5;
constexpr int SHEET_TYPE_DATE = 7;
constexpr int SHEET_TYPE_TEXT = 8;
constexpr int SHEET_TYPE_DURATION = 64;

// The separators and date pattern the list texts were formatted with.
struct CSheetLocale
{
    wchar_t decimal = '.';
    CString thousands;
    CString datePattern;
    // The user's settings, read now.
    static CSheetLocale Current();
};

class CSpreadsheetExport
{
public:
    explicit CSpreadsheetExport(int kind) : m_kind(kind) {}
    ~CSpreadsheetExport() { Reset(false); }
    CSpreadsheetExport(const CSpreadsheetExport&) = delete;
    CSpreadsheetExport& operator=(const CSpreadsheetExport&) = delete;

    void Reset(bool keepDocument);
    bool OpenSheet(const CString& name, bool visible, const CString& path, bool keepDocument);
    void SetVisible(bool visible);
    ISpreadsheetDocument* GetDocument() const { return m_document; }
    // The sheet's name after the corrections of OpenSheet.
    static CString SheetName(const CString& name, int kind);

    // 0-based column and row.
    CString GetCellName(int column, int row) const;
    CString GetRangeName(int column1, int row1, int column2, int row2) const;

    bool SetValue(const CString& cell, const CString& text);
    // Checks the block against the document's limits first.
    bool SetValues(const CString& range, const CSheetRows& rows);
    bool SetNumberFormat(const CString& cells, const CString& format, bool immediate);
    bool ApplyNumberFormats();
    bool SetHorizontalAlignment(const CString& cells, int alignment, bool immediate);
    bool ApplyAlignments();
    bool AutoFitColumns(const CString& range);
    // Why the last operation failed.
    CString GetLastError() const;

    // The list text as a typed value for the column's data type; a text
    // that does not read as that type stays text.
    static void ParseCellValue(CSheetValue& out, const CString& text, int dataType, const CSheetLocale& locale);

private:
    int m_kind;
    ISpreadsheetDocument* m_document = nullptr;
    ISpreadsheet* m_sheet = nullptr;
    std::map<CString, CString> m_formats;
    std::map<int, CString> m_alignments;
    CString m_error;
};

// Cell list "B2;B3;B4;B7" -> ranges "B2:B4", "B7:B7", adjoining ranges merged.
void CompactRanges(std::vector<CString>& out, const CString& cells);
