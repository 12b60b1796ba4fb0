// Spreadsheet documents and sheets written to files: .xlsx (kind 1) and
// .ods (kind 2). The workbook lives in memory until Close writes it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Types.h"

// Kinds of spreadsheet file.
constexpr int SPREADSHEET_XLSX = 1;
constexpr int SPREADSHEET_ODS = 2;

// Horizontal alignment: 1 left, 2 right, 3 centred, any other left.
constexpr int SHEET_ALIGN_LEFT = 1;
constexpr int SHEET_ALIGN_RIGHT = 2;
constexpr int SHEET_ALIGN_CENTRE = 3;

// Font style: 1 regular, 2 italic, 3 bold, 4 bold italic, any other regular.
constexpr int SHEET_FONT_REGULAR = 1;
constexpr int SHEET_FONT_ITALIC = 2;
constexpr int SHEET_FONT_BOLD = 3;
constexpr int SHEET_FONT_BOLD_ITALIC = 4;

// One cell value. Dates and durations count days since 30 December 1899.
struct CSheetValue
{
    enum Type
    {
        Empty,
        Integer,
        Number,
        Date,
        Duration,
        Text
    };
    Type type = Empty;
    double number = 0.0;
    CString text;
    // A text kept by the caller in place of text: a sheet refers to it
    // instead of a copy, so it must stay until the document is closed.
    const CString* shared = nullptr;

    const CString& GetText() const { return shared ? *shared : text; }

    static CSheetValue MakeText(const CString& t)
    {
        CSheetValue v;
        v.type = Text;
        v.text = t;
        return v;
    }
    static CSheetValue MakeSharedText(const CString& t)
    {
        CSheetValue v;
        v.type = Text;
        v.shared = &t;
        return v;
    }
    static CSheetValue MakeNumber(Type type, double n)
    {
        CSheetValue v;
        v.type = type;
        v.number = n;
        return v;
    }
};

// A block of values, rows first.
using CSheetRows = std::vector<std::vector<CSheetValue>>;

class ISpreadsheet
{
public:
    virtual void Release() = 0;
    virtual bool SetName(const CString& name) = 0;
    // A1 reference of a cell; a part whose argument is 0 or less is left out.
    CString GetCellName(int column, int row) const;
    virtual bool GetText(const CString& cell, CString& text) = 0;
    virtual bool GetValue(const CString& cell, CSheetValue& value) = 0;
    virtual bool SetValue(const CString& cell, const CSheetValue& value) = 0;
    // The block must match the range's size.
    virtual bool SetValues(const CString& range, const CSheetRows& block) = 0;
    virtual bool SetNumberFormat(const CString& range, const CString& format) = 0;
    virtual bool AutoFitColumns(const CString& range) = 0;
    virtual bool SetHorizontalAlignment(const CString& range, int alignment) = 0;
    virtual bool AddComment(const CString& cell, const CString& comment) = 0;
    virtual bool SetFontStyle(const CString& range, int& style) = 0;

protected:
    ~ISpreadsheet() = default;
};

class ISpreadsheetDocument
{
public:
    virtual bool IsAvailable() = 0;
    virtual bool New(bool hidden) = 0;
    virtual bool Open(const CString& path, bool hidden) = 0;
    virtual int GetKind() = 0;
    virtual CString GetVersion() = 0;
    virtual int GetMaxRows() = 0;
    virtual int GetMaxColumns() = 0;
    virtual void Release() = 0;
    virtual ISpreadsheet* GetSheet(const CString& name) = 0;
    virtual ISpreadsheet* GetSheet(int index) = 0;
    virtual void ProbeDocument() = 0;
    virtual bool IsDocumentOpen() = 0;
    // Writes the workbook to path when save is true.
    virtual bool Close(bool save, const CString& path) = 0;
    virtual ISpreadsheet* AddSheet(const CString& name) = 0;
    virtual bool Calculate() = 0;
    virtual bool IsReady() = 0;
    // Opens the written file with the desktop's program for it.
    virtual void SetVisible(bool visible) = 0;
    // Why the last operation failed, in the program's language.
    virtual CString GetLastError() = 0;

protected:
    ~ISpreadsheetDocument() = default;
};

ISpreadsheetDocument* CreateSpreadsheetDocument(int kind);
bool IsSpreadsheetAvailable(int kind);
ISpreadsheetDocument* NewSpreadsheetDocument(int kind, bool hidden);
ISpreadsheetDocument* OpenSpreadsheetDocument(int kind, const CString& path, bool hidden);

// Opens a written file with the desktop's program for it; false when none
// could be started. Tests answer in its place through the opener.
bool OpenWithDesktopProgram(const CString& path);
void SetDesktopOpener(std::function<bool(const CString&)> opener);

// "B7" -> column 2, row 7; "C" -> column 3, row 0. False for anything else.
bool ParseCellName(const CString& cell, int& column, int& row);
// "B2:D40" or a single cell; columns and rows 1-based, first <= last.
bool ParseRangeName(const CString& range, int& column1, int& row1, int& column2, int& row2);
