// A workbook of one sheet written to its file row by row as the rows come,
// in order: the writer keeps no copy of the cells, so a long list goes into
// the file without being built in memory first.
#pragma once

#include <memory>
#include <vector>

#include "exchange/SpreadsheetMemory.h"

class ISheetStream
{
public:
    virtual ~ISheetStream() = default;
    virtual int GetMaxRows() const = 0;
    virtual int GetMaxColumns() const = 0;
    // The file to write (complete only after Finish), its sheet's name, the
    // looks the cells name by number (looks[0] the plain one), and each
    // column's own look: a column's empty cells of that look are left to
    // the column. False with the reason in GetLastError.
    virtual bool Start(const CString& path, const CString& sheetName, const std::vector<CSheetStyle>& looks,
                       const std::vector<int>& columnLooks) = 0;
    // The next row: count values, each with the look of that number.
    virtual bool AddRow(const CSheetValue* values, const int* looks, size_t count) = 0;
    // The column widths in characters (0 = the default); writes the rest of
    // the file. What was not finished leaves only a partial file at path.
    virtual bool Finish(const std::vector<double>& widths) = 0;
    virtual CString GetLastError() const = 0;
};

// The writer of an .xlsx or .ods file; null for any other kind.
std::unique_ptr<ISheetStream> CreateSheetStream(int kind);
std::unique_ptr<ISheetStream> CreateExcelSheetStream();
std::unique_ptr<ISheetStream> CreateOdsSheetStream();
