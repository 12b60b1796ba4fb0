// The cells of a spreadsheet as text lines, to compare what the program
// wrote, read back by an independent reader, with what it was to write.
#pragma once

#include "exchange/ListExport.h"
#include "exchange/Spreadsheet.h"

#include <cstdio>
#include <string>

// A cell of a sheet as one line, "row column kind value" (1-based): "s" and
// the text (backslashes and line breaks escaped) for a text, "n" and the
// number to six places for any number (a date as days since 30 Dec 1899, a
// duration as days). Empty cells have no line.
inline std::string SheetLine(int row, int column, const CSheetValue& value)
{
    if (value.type == CSheetValue::Empty || (value.type == CSheetValue::Text && value.text.empty()))
        return std::string();
    std::string line = std::to_string(row) + " " + std::to_string(column);
    if (value.type != CSheetValue::Text)
    {
        char number[64];
        std::snprintf(number, sizeof number, " n %.6f\n", value.number);
        return line + number;
    }
    line += " s ";
    for (char c : std::string(value.text.utf8_str()))
        line += c == '\\' ? std::string("\\\\") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return line + "\n";
}

// The same lines read from an .xlsx by openpyxl.
inline const char* const kXlsxCells = R"(import sys, datetime, openpyxl
from openpyxl.utils.datetime import to_excel
sys.stdout.reconfigure(encoding='utf-8')
def line(r, c, v):
    if v is None or v == '':
        return
    if isinstance(v, str):
        print(r, c, 's', v.replace('\\', '\\\\').replace('\n', '\\n'))
        return
    if isinstance(v, datetime.timedelta):
        v = v.total_seconds() / 86400
    elif isinstance(v, datetime.datetime) or isinstance(v, datetime.date):
        v = to_excel(v)
    elif isinstance(v, datetime.time):
        v = (v.hour * 3600 + v.minute * 60 + v.second) / 86400
    print(r, c, 'n', '%.6f' % v)
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
for row in ws.iter_rows():
    for cell in row:
        line(cell.row, cell.column, cell.value)
)";

// The lines of a list's snapshot as its file holds them: the headings in the
// first row, then every cell of every row.
inline std::string SheetLinesOf(const CListSnapshot& list)
{
    std::string lines;
    for (size_t c = 0; c < list.headings.size(); ++c)
        lines += SheetLine(1, int(c) + 1, CSheetValue::MakeText(list.headings[c]));
    for (int r = 0; r < list.GetRowCount(); ++r)
        for (size_t c = 0; c < list.headings.size(); ++c)
            lines += SheetLine(r + 2, int(c) + 1, list.GetValue(r, int(c)));
    return lines;
}
