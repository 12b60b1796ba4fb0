// Spreadsheet documents, the export class, and the written .xlsx and .ods
// files read back by independent readers (openpyxl, odfpy).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <csignal>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>

#include "core/text/Translator.h"
#include "exchange/ListExport.h"
#include "exchange/SpreadsheetExport.h"
#include "ui/KxProgressDlg.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include "support/Capture.h"
#include "support/TempDir.h"

namespace {

// The reader script runs in a scratch directory of its own, made for this call and separate from
// the one holding the document under test. The document's path reaches the script as sys.argv[1],
// which is where each script here looks for it.
std::string RunPython(const std::string& script, const std::string& file)
{
    TempDir dir;
    return RunPythonReader(dir.Path(), script, file);
}

// Prints the sheet's name and size, then one line per cell: coordinate, Python type, repr of the
// value, number format, horizontal alignment, bold and comment. Cells with neither a value nor a
// comment are skipped. Because %r is used for the value, texts come out in quotes, so a text
// '00123' cannot be mistaken for a number.
const char* const kXlsxReader = R"(import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    print("sheet|%s|%d|%d" % (ws.title, ws.max_row, ws.max_column))
    for row in ws.iter_rows():
        for c in row:
            if c.value is None and c.comment is None:
                continue
            print("%s|%s|%r|%s|%s|%s|%s" % (c.coordinate, type(c.value).__name__, c.value, c.number_format,
                  c.alignment.horizontal, bool(c.font.b), c.comment.text if c.comment else ""))
)";

// Rows and columns are counted from 0 here, so "1,2" is what a spreadsheet shows as C2. Cells
// without a value type are skipped but still counted, which keeps the column numbers of later
// cells right. str(cell) gathers all text inside the cell element, a comment's text included.
const char* const kOdsReader = R"(import sys
from odf.opendocument import load
from odf.table import Table, TableRow, TableCell
doc = load(sys.argv[1])
for st in doc.automaticstyles.childNodes:
    print("style|%s|%s|%s" % (st.qname[1], st.getAttribute("name"),
          "".join(ch.qname[1] + ("" if ch.qname[1] != "hours" else "") + "," for ch in st.childNodes)))
    if st.qname[1] == "time-style":
        print("truncate|%s" % st.getAttribute("truncateonoverflow"))
for t in doc.spreadsheet.getElementsByType(Table):
    print("sheet|%s" % t.getAttribute("name"))
    for r, row in enumerate(t.getElementsByType(TableRow)):
        for c, cell in enumerate(row.getElementsByType(TableCell)):
            vt = cell.getAttribute("valuetype")
            if vt is None:
                continue
            print("%d,%d|%s|%s|%s|%s|%s" % (r, c, vt, cell.getAttribute("value"), cell.getAttribute("datevalue"),
                  cell.getAttribute("timevalue"), str(cell)))
)";

// The separators and the date pattern are set by hand, so that parsing in these tests does not
// depend on the locale of the machine they run on.
CSheetLocale English()
{
    CSheetLocale l;
    l.decimal = '.';
    l.thousands = ",";
    l.datePattern = "MM/dd/yyyy";
    return l;
}

// The mirror image of English(): "1.234,50" reads as 1234.5 here, and the day comes before the
// month.
CSheetLocale German()
{
    CSheetLocale l;
    l.decimal = ',';
    l.thousands = ".";
    l.datePattern = "dd.MM.yyyy";
    return l;
}

// A sheet of every kind of value, written by the export class as the list export does.
std::string WriteSample(int kind, const std::string& folder, CString* error = nullptr)
{
    // The file name is fixed per kind. OdsReadBack relies on it when it opens "/out.ods" in the
    // same folder a second time to look at the raw bytes.
    const std::string path = folder + (kind == SPREADSHEET_XLSX ? "/out.xlsx" : "/out.ods");
    CSpreadsheetExport exporter(kind);
    // The name holds ':' and '/' on purpose: the export drops both, and the read-back tests look
    // for "Costs AB".
    EXPECT_TRUE(exporter.OpenSheet("Costs: A/B", false, CString(), false));
    const CSheetLocale de = German();
    // One type per column, matched by position with the texts below and with the headings.
    const std::vector<int> types = {SHEET_TYPE_TEXT, SHEET_TYPE_INT32, SHEET_TYPE_MONEY, SHEET_TYPE_DATE,
                                    SHEET_TYPE_DURATION};
    // The first row parses as its column types throughout. The second has a text of 300
    // characters, a word in the date column that must stay text, and decimal hours in the duration
    // column.
    const std::vector<std::vector<CString>> texts = {
        {"00123", "-12", "1.234,50", "25.12.2023", "125:30"},
        {CString('x', 300), "7", "0,5", "kein Datum", "1,5"},
    };
    // Row 0 of this table is the heading row, so data row n of the texts lands at index n + 1.
    CSheetRows rows;
    rows.push_back({});
    for (const char* heading : {"Name", "Count", "Money", "Date", "Time"})
        rows.back().push_back(CSheetValue::MakeText(heading));
    for (const auto& line : texts)
    {
        rows.push_back({});
        for (size_t c = 0; c < line.size(); ++c)
        {
            CSheetValue value;
            // Parsing uses the German locale, so "1.234,50" becomes 1234.5 and "125:30" a duration
            // rather than text.
            CSpreadsheetExport::ParseCellValue(value, line[c], types[c], de);
            rows.back().push_back(value);
        }
    }
    // Headings plus two lines make three rows, so last is 2. The exporter counts from 0, and
    // GetRangeName(1, 1, 1, 2) therefore names B2:B3.
    const int last = int(rows.size()) - 1;
    // The number formats start at row 1 and leave the headings alone; the read-back expects
    // "General" for A1 and B1.
    exporter.SetNumberFormat(exporter.GetRangeName(1, 1, 1, last), "0", false);
    exporter.SetNumberFormat(exporter.GetRangeName(2, 1, 2, last), "#,##0.00", false);
    exporter.SetNumberFormat(exporter.GetRangeName(3, 1, 3, last), "dd.mm.yyyy", false);
    exporter.SetNumberFormat(exporter.GetRangeName(4, 1, 4, last), "[h]:mm", false);
    // Unlike the number formats, the alignments start at row 0, so the headings line up with their
    // columns. This range covers two columns, B and C, in one call.
    exporter.SetHorizontalAlignment(exporter.GetRangeName(1, 0, 2, last), SHEET_ALIGN_RIGHT, false);
    exporter.SetHorizontalAlignment(exporter.GetRangeName(4, 0, 4, last), SHEET_ALIGN_CENTRE, false);
    const CString range = exporter.GetRangeName(0, 0, 4, last);
    // The formats and alignments collected above are applied before the values are set.
    // XlsxEmptyCellsKeepTheirLook does it the other way round, so both orders are exercised.
    EXPECT_TRUE(exporter.ApplyNumberFormats());
    EXPECT_TRUE(exporter.ApplyAlignments());
    EXPECT_TRUE(exporter.SetValues(range, rows));
    EXPECT_TRUE(exporter.AutoFitColumns(range));
    // The document is borrowed from the exporter and is not released here, whereas the sheet from
    // GetSheet is released below once the font and the comment are set.
    ISpreadsheetDocument* document = exporter.GetDocument();
    ISpreadsheet* sheet = document->GetSheet(1);
    int bold = SHEET_FONT_BOLD;
    EXPECT_TRUE(sheet->SetFontStyle("A1:E1", bold));
    // The comment holds '&', '<' and '>', characters that XML reserves, so the read-back shows
    // whether they were escaped in the comment as well as in cells.
    EXPECT_TRUE(sheet->AddComment("A2", "Note & <more>"));
    sheet->Release();
    // Close with true and a path is the step that writes the file; until then the sheet exists
    // only in the document.
    const bool closed = document->Close(true, wxString::FromUTF8(path));
    if (error)
        *error = document->GetLastError();
    EXPECT_TRUE(closed) << document->GetLastError();
    return path;
}

} // namespace

// Checks the naming of cells in both directions, then the difference between the document's
// counting, from 1, and the exporter's, from 0.
TEST(SpreadsheetTest, CellNames)
{
    struct Case
    {
        int column, row;
        const char* name;
    };
    // Column letters count in base 26 without a zero digit: 52 is 1 * 26 + 26, hence AZ, 702 is 26
    // * 26 + 26, hence ZZ, and 703 is the first to need three letters. A column or row of 0 leaves
    // its part out, which gives "C" for a whole column, "7" for a whole row and "" for neither.
    const Case cases[] = {{1, 1, "A1"},    {26, 5, "Z5"},    {27, 1, "AA1"}, {52, 2, "AZ2"}, {53, 2, "BA2"},
                          {702, 3, "ZZ3"}, {703, 1, "AAA1"}, {3, 0, "C"},    {0, 7, "7"},    {0, 0, ""}};
    ISpreadsheetDocument* document = NewSpreadsheetDocument(SPREADSHEET_XLSX, true);
    ISpreadsheet* sheet = document->AddSheet("S");
    for (const Case& c : cases)
    {
        EXPECT_EQ(sheet->GetCellName(c.column, c.row), c.name);
        // Starting from -1, a result that ParseCellName leaves unset cannot pass for a right one.
        int column = -1, row = -1;
        // The way back is tried only for names with both parts; "C", "7" and "" do not name a
        // single cell.
        if (c.column > 0 && c.row > 0)
        {
            EXPECT_TRUE(ParseCellName(c.name, column, row));
            EXPECT_EQ(column, c.column);
            EXPECT_EQ(row, c.row);
        }
    }
    sheet->Release();
    document->Release();

    // With no sheet open the exporter has no names to give. A cell name is empty, and a range is
    // just the colon between two empty names.
    CSpreadsheetExport none(SPREADSHEET_XLSX);
    EXPECT_EQ(none.GetCellName(0, 0), "");
    EXPECT_EQ(none.GetRangeName(1, 1, 3, 9), ":");
    CSpreadsheetExport held(SPREADSHEET_ODS);
    ASSERT_TRUE(held.OpenSheet("x", false, CString(), false));
    // The exporter counts columns and rows from 0 and adds one to each: (1, 1) is B2 and (3, 9) is
    // D10.
    EXPECT_EQ(held.GetRangeName(1, 1, 3, 9), "B2:D10");
}

TEST(SpreadsheetTest, FactoryAndLimits)
{
    // The refusal message is searched for the words "at most" further down, so the language has to
    // be English for this test.
    CTranslator::SetLanguage(CTranslator::English);
    // The numbers 0 and 3 stand for no kind of document. The factory, the availability check and
    // the convenience function must each refuse them instead of falling back to a known kind.
    for (int kind : {0, 3})
    {
        EXPECT_EQ(CreateSpreadsheetDocument(kind), nullptr);
        EXPECT_FALSE(IsSpreadsheetAvailable(kind));
        EXPECT_EQ(NewSpreadsheetDocument(kind, true), nullptr);
    }
    struct Case
    {
        int kind, rows, columns;
    };
    // The row limit is the same for both kinds, 1048576 or 2 to the power of 20, but the column
    // limit differs: 16384 for .xlsx and 1024 for .ods.
    for (const Case& c : {Case{SPREADSHEET_XLSX, 1048576, 16384}, Case{SPREADSHEET_ODS, 1048576, 1024}})
    {
        EXPECT_TRUE(IsSpreadsheetAvailable(c.kind));
        // The path cannot be opened, yet a document object comes back. It can still tell its kind
        // and limits, must refuse new sheets, and has to be released like any other.
        ISpreadsheetDocument* document = OpenSpreadsheetDocument(c.kind, "/nowhere/x", true);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->AddSheet("S"), nullptr) << "Open answers false, so nothing can be added";
        EXPECT_EQ(document->GetKind(), c.kind);
        EXPECT_EQ(document->GetMaxRows(), c.rows);
        EXPECT_EQ(document->GetMaxColumns(), c.columns);
        document->Release();

        CSpreadsheetExport exporter(c.kind);
        ASSERT_TRUE(exporter.OpenSheet("S", false, CString(), false));
        // One column too many: refused before anything is written, with the reason.
        CSheetRows wide(1, std::vector<CSheetValue>(c.columns + 1));
        // Columns 0 to c.columns make one more than allowed; for .ods that is 0 to 1024, or 1025
        // columns. The table has the same width, so the limit is the only thing wrong with the
        // call.
        EXPECT_FALSE(exporter.SetValues(exporter.GetRangeName(0, 0, c.columns, 0), wide));
        EXPECT_NE(exporter.GetLastError().Find("at most"), wxNOT_FOUND);
        CSheetValue value;
        // A range past the last row is refused by the sheet itself.
        ISpreadsheet* sheet = exporter.GetDocument()->GetSheet("S");
        // The document's rows count from 1, so c.rows is the last valid one and c.rows + 1 the
        // first past the end.
        EXPECT_FALSE(sheet->SetValue(sheet->GetCellName(1, c.rows + 1), CSheetValue::MakeText("x")));
        // The refusals must leave the sheet usable: a valid cell written afterwards is accepted
        // and reads back.
        EXPECT_TRUE(sheet->SetValue("B3", CSheetValue::MakeText("x")));
        CString text;
        EXPECT_TRUE(sheet->GetText("B3", text));
        EXPECT_EQ(text, "x");
        sheet->Release();
    }
}

// Sheet names are made valid by the exporter before the sheet is created, with rules that differ
// by kind. Looking the sheet up by the expected name shows what it was really called.
TEST(SpreadsheetTest, SheetNames)
{
    struct Case
    {
        int kind;
        CString name;
        CString expected;
    };
    // Forty characters are more than the 31 an .xlsx sheet name may have. The .xlsx case expects
    // the first 31, the .ods case all forty.
    const CString forty(L'n', 40);
    // Forbidden characters are dropped, not replaced: "Costs: A/B" keeps its space and becomes
    // "Costs AB". In the last case the wildcards, the backslash, the apostrophe and the brackets
    // all go. An empty name becomes "temp".
    const Case cases[] = {{SPREADSHEET_XLSX, "Costs: A/B", "Costs AB"},
                          {SPREADSHEET_ODS, "", "temp"},
                          {SPREADSHEET_XLSX, forty, forty.Left(31)},
                          {SPREADSHEET_ODS, forty, forty},
                          {SPREADSHEET_XLSX, "a*b?c\\d'e[f]", "abcdef"}};
    for (const Case& c : cases)
    {
        CSpreadsheetExport exporter(c.kind);
        ASSERT_TRUE(exporter.OpenSheet(c.name, false, CString(), false)) << c.name;
        ISpreadsheet* sheet = exporter.GetDocument()->GetSheet(c.expected);
        EXPECT_NE(sheet, nullptr) << c.name;
        if (sheet)
            sheet->Release();
    }
}

// CompactRanges turns a semicolon-separated list of cells and ranges into as few rectangles as
// these cases allow, joining downwards first and then sideways.
TEST(SpreadsheetTest, CompactRanges)
{
    struct Case
    {
        const char* cells;
        std::vector<CString> ranges;
    };
    // Cells that follow each other in a column join, and a lone cell is still written as a range,
    // "B7:B7". Neighbouring columns join only if they span the same rows, so B2:B40 and C3:C40
    // stay apart. Z and AA count as neighbours although the letters grow in number. Empty parts,
    // as in "A1;;A2", are skipped.
    const Case cases[] = {
        {"B2;B3;B4;B7", {"B2:B4", "B7:B7"}},
        {"B2:B40;C2:C40;D2:D40", {"B2:D40"}},
        {"B2:B40;B41:B60", {"B2:B60"}},
        {"B2:B40;C3:C40", {"B2:B40", "C3:C40"}},
        {"Z2:Z9;AA2:AA9", {"Z2:AA9"}},
        {"", {}},
        {"A1;;A2", {"A1:A2"}},
    };
    for (const Case& c : cases)
    {
        std::vector<CString> out;
        CompactRanges(out, c.cells);
        EXPECT_EQ(out, c.ranges) << c.cells;
    }
}

// The column type and the locale together decide what a text becomes. The first table holds texts
// that parse, the second those that must come back unchanged as text.
TEST(SpreadsheetTest, ParseCellValue)
{
    struct Case
    {
        const char* text;
        int type;
        bool german;
        CSheetValue::Type kind;
        double number;
    };
    // Dates are counted in days and durations as fractions of a day, so a time of day fits after
    // the decimal point. One day later would be 45286.0.
    const double christmas = 45285.0; // 25 December 2023
    // The same digits mean different numbers by locale: "1.5" is 1.5 in English, while in "1.234"
    // the German dot groups thousands. A trailing minus makes the value negative. A clock text in
    // a date column becomes a duration: "07:45" is 7 * 60 + 45 = 465 minutes out of 1440. A
    // duration without a colon is read as decimal hours, so "1,5" is 1.5 / 24 of a day.
    const Case cases[] = {
        {"1.234,5", SHEET_TYPE_MONEY, true, CSheetValue::Number, 1234.5},
        {"1,234.5", SHEET_TYPE_MONEY, false, CSheetValue::Number, 1234.5},
        {"1.5", SHEET_TYPE_MONEY, false, CSheetValue::Number, 1.5}, // not 15
        {"12,50-", SHEET_TYPE_MONEY, true, CSheetValue::Number, -12.5},
        {"-12", SHEET_TYPE_INT32, true, CSheetValue::Integer, -12},
        {"1.234", SHEET_TYPE_INT16, true, CSheetValue::Integer, 1234},
        {"25.12.2023", SHEET_TYPE_DATE, true, CSheetValue::Date, christmas},
        {"12/25/2023", SHEET_TYPE_DATE, false, CSheetValue::Date, christmas},
        {"07:45", SHEET_TYPE_DATE, true, CSheetValue::Duration, 465.0 / 1440},
        {"125:30", SHEET_TYPE_DATE, true, CSheetValue::Duration, 7530.0 / 1440},
        {"125:30", SHEET_TYPE_DURATION, false, CSheetValue::Duration, 7530.0 / 1440},
        {"1,5", SHEET_TYPE_DURATION, true, CSheetValue::Duration, 1.5 / 24},
        {"1.5", SHEET_TYPE_DURATION, false, CSheetValue::Duration, 1.5 / 24},
        {"", SHEET_TYPE_DATE, true, CSheetValue::Empty, 0},
    };
    for (const Case& c : cases)
    {
        CSheetValue value;
        CSpreadsheetExport::ParseCellValue(value, c.text, c.type, c.german ? German() : English());
        EXPECT_EQ(value.type, c.kind) << c.text;
        // The tolerance is in days for dates and durations; 1e-9 of a day is less than a
        // thousandth of a second, far finer than the minutes the texts carry.
        EXPECT_NEAR(value.number, c.number, 1e-9) << c.text;
    }
    // What does not read as its type keeps its text.
    for (const Case& c : {Case{"kein Datum", SHEET_TYPE_DATE, true, CSheetValue::Text, 0},
                          Case{"31.02.2023", SHEET_TYPE_DATE, true, CSheetValue::Text, 0},
                          Case{"n/a", SHEET_TYPE_MONEY, true, CSheetValue::Text, 0},
                          Case{"12:75", SHEET_TYPE_DURATION, true, CSheetValue::Text, 0},
                          Case{"00123", SHEET_TYPE_TEXT, true, CSheetValue::Text, 0}})
    {
        // Each of these fails for a reason of its own: a word, a day February does not have, no
        // digits, minutes above 59. "00123" sits in a text column and must keep its leading zeros,
        // which a number would lose.
        CSheetValue value;
        CSpreadsheetExport::ParseCellValue(value, c.text, c.type, German());
        EXPECT_EQ(value.type, CSheetValue::Text) << c.text;
        EXPECT_EQ(value.text, c.text);
    }
}

// Reads the sample back with openpyxl and compares whole lines. "125:30" must arrive as 5 days and
// 19800 seconds, since 125.5 hours are 5 * 24 hours plus 5.5 hours, and "1,5" as 5400 seconds.
TEST(SpreadsheetTest, XlsxReadBack)
{
    TempDir dir;
    // The directory object must live until the reader has finished, because the file lies inside
    // it.
    const std::string out = RunPython(kXlsxReader, WriteSample(SPREADSHEET_XLSX, dir.Path()));
    const std::string longText(300, 'x');
    for (const std::string& line : {
             // Three rows and five columns: the headings and both data rows. Each line is matched
             // with its line end, so the last field, the comment, has to match fully too. D3 shows
             // that a text in the date column keeps the column's date format.
             std::string("sheet|Costs AB|3|5"),
             std::string("A1|str|'Name'|General|None|True|"),
             std::string("B1|str|'Count'|General|right|True|"),
             std::string("A2|str|'00123'|General|None|False|Note & <more>"),
             std::string("B2|int|-12|0|right|False|"),
             std::string("C2|float|1234.5|#,##0.00|right|False|"),
             std::string("D2|datetime|datetime.datetime(2023, 12, 25, 0, 0)|dd.mm.yyyy|None|False|"),
             std::string("A3|str|'" + longText + "'|General|None|False|"),
             std::string("D3|str|'kein Datum'|dd.mm.yyyy|None|False|"),
         })
        EXPECT_NE(out.find(line + "\n"), std::string::npos) << line << "\n" << out;
    // The duration above 24 hours stays 125:30, not a time of day; decimal hours read as hours.
    for (const char* line : {"E2|timedelta|datetime.timedelta(days=5, seconds=19800)|[h]:mm|center|False|",
                             "E3|timedelta|datetime.timedelta(seconds=5400)|[h]:mm|center|False|"})
        EXPECT_NE(out.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << out;
}

// Empty cells carry their column's look through the column's own format;
// an empty cell without that look keeps the plain one.
TEST(SpreadsheetTest, XlsxEmptyCellsKeepTheirLook)
{
    // Column B gets three kinds of cells here: B2 with a number, B3 and B4 empty but inside the
    // formatted range, and B5 empty and outside it.
    TempDir dir;
    const std::string path = dir.Path() + "/empty.xlsx";
    CSpreadsheetExport exporter(SPREADSHEET_XLSX);
    ASSERT_TRUE(exporter.OpenSheet("Log", false, CString(), false));
    // Every cell starts out as a default CSheetValue, which is an empty one. Only the cells
    // assigned below get content, so column B stays empty from row index 2 on.
    CSheetRows rows(5, std::vector<CSheetValue>(2));
    rows[0] = {CSheetValue::MakeText("Name"), CSheetValue::MakeText("Landings")};
    rows[1] = {CSheetValue::MakeText("a"), CSheetValue::MakeNumber(CSheetValue::Integer, 3)};
    rows[2][0] = CSheetValue::MakeText("b");
    rows[3][0] = CSheetValue::MakeText("c");
    rows[4][0] = CSheetValue::MakeText("d");
    // Rows 1 to 3 counted from 0 are B2:B4. Neither the heading B1 nor the empty B5 is part of the
    // look, and the alignment below covers the same cells.
    exporter.SetNumberFormat(exporter.GetRangeName(1, 1, 1, 3), "0", false);
    exporter.SetHorizontalAlignment(exporter.GetRangeName(1, 1, 1, 3), SHEET_ALIGN_RIGHT, false);
    ASSERT_TRUE(exporter.SetValues(exporter.GetRangeName(0, 0, 1, 4), rows));
    ASSERT_TRUE(exporter.ApplyNumberFormats());
    ASSERT_TRUE(exporter.ApplyAlignments());
    ISpreadsheetDocument* document = exporter.GetDocument();
    ASSERT_TRUE(document->Close(true, wxString::FromUTF8(path))) << document->GetLastError();
    // The script asks for the look of column B itself as well as that of two cells, since the
    // empty cells of the range are meant to take theirs from the column.
    const std::string out = RunPython(R"(import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
col = ws.column_dimensions["B"]
print("column|%s|%s" % (col.number_format, col.alignment.horizontal))
for ref in ("B2", "B5"):
    c = ws[ref]
    print("%s|%r|%s|%s" % (ref, c.value, c.number_format, c.alignment.horizontal))
print("rows|%d|B5 own cell %s" % (ws.max_row, (5, 2) in ws._cells))
)",
                                      path);
    // The format "0" and the right alignment are expected on the column and on B2, while B5 must
    // read as General with no alignment in spite of its column.
    for (const char* line : {"column|0|right", "B2|3|0|right", "B5|None|General|None", "rows|5|B5 own cell True"})
        EXPECT_NE(out.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << out;
}

// Reads the sample back with odfpy, where values sit in typed attributes instead of cell text. The
// duration "125:30" must be PT125H30M00S, and "truncate|false" keeps its display from starting
// again at 24 hours.
TEST(SpreadsheetTest, OdsReadBack)
{
    TempDir dir;
    const std::string out = RunPython(kOdsReader, WriteSample(SPREADSHEET_ODS, dir.Path()));
    const std::string longText(300, 'x');
    // Positions count from 0. A comment is stored inside its cell, so the text of A2 reads as the
    // note directly followed by "00123". The date and time cells carry only their attribute and no
    // text, which leaves the last field empty.
    for (const std::string& line : {
             std::string("sheet|Costs AB"),
             std::string("0,0|string|None|None|None|Name"),
             std::string("1,0|string|None|None|None|Note & <more>00123"),
             std::string("1,1|float|-12|None|None|-12"),
             std::string("1,2|float|1234.5|None|None|1234.5"),
             std::string("1,3|date|None|2023-12-25T00:00:00|None|"),
             std::string("1,4|time|None|None|PT125H30M00S|"),
             std::string("2,0|string|None|None|None|" + longText),
             std::string("2,3|string|None|None|None|kein Datum"),
             std::string("2,4|time|None|None|PT1H30M00S|"),
             std::string("truncate|false"),
         })
        EXPECT_NE(out.find(line + "\n"), std::string::npos) << line << "\n" << out;
    EXPECT_NE(out.find("|date-style|"), std::string::npos) << out;
    // The format dd.mm.yyyy is stored as a sequence of elements: day, literal text, month, literal
    // text, year. The literals are the dots.
    EXPECT_NE(out.find("day,text,month,text,year,"), std::string::npos) << out;
    EXPECT_NE(out.find("|number-style|"), std::string::npos) << out;
    // mimetype stored first and uncompressed.
    std::ifstream file(dir.Path() + "/out.ods", std::ios::binary);
    // A zip entry begins with a fixed header of 30 bytes, then the entry's name, then its data.
    // The 8 letters of "mimetype" take bytes 30 to 37, so the content starts at 38 when no extra
    // field comes between.
    std::string head(80, '\0');
    file.read(head.data(), 80);
    EXPECT_EQ(head.substr(30, 8), "mimetype");
    // Compares the first 38 of the type's 46 characters, bytes 38 to 75, which lie within the 80
    // bytes read. They are legible here only if the entry is stored without compression.
    EXPECT_EQ(head.substr(38, 46 - 8), std::string("application/vnd.oasis.opendocument.spreadsheet").substr(0, 38));
}

// Close must answer false and leave a reason in GetLastError, both when the file cannot be created
// and when writing to it fails.
TEST(SpreadsheetTest, FailedWriteReportsThePath)
{
    for (int kind : {SPREADSHEET_XLSX, SPREADSHEET_ODS})
    {
        ISpreadsheetDocument* document = NewSpreadsheetDocument(kind, true);
        ISpreadsheet* sheet = document->AddSheet("S");
        sheet->SetValue("A1", CSheetValue::MakeText("x"));
        sheet->Release();
        // The folder does not exist, so the file cannot even be created. The sheet is released
        // first, and the document after its error has been read.
        EXPECT_FALSE(document->Close(true, "/nonexistent-folder/out.file"));
        EXPECT_FALSE(document->GetLastError().empty());
        document->Release();
    }
    // A disk that is full (the kernel's device that always is): the reason
    // in the program's language, not the zip writer's code.
    ISpreadsheetDocument* document = NewSpreadsheetDocument(SPREADSHEET_XLSX, true);
    ISpreadsheet* sheet = document->AddSheet("S");
    sheet->SetValue("A1", CSheetValue::MakeText("x"));
    sheet->Release();
    // The language is shared by the whole program. It is remembered here and put back below so
    // that later tests do not run in German.
    const int language = CTranslator::GetLanguage();
    CTranslator::SetLanguage(CTranslator::German);
    // This device can be opened for writing, but each write to it fails for lack of space. The
    // failure thus comes from writing, unlike the missing folder above.
    EXPECT_FALSE(document->Close(true, "/dev/full"));
    EXPECT_EQ(document->GetLastError(), wxString::FromUTF8("Auf dem Datenträger ist kein Platz mehr frei."));
    CTranslator::SetLanguage(language);
    document->Release();
}

// Locale date patterns become cell formats in lower case, with the order and the separators kept.
TEST(SpreadsheetTest, FormatBuilders)
{
    struct Case
    {
        const char* pattern;
        const char* format;
    };
    // One-letter days and months are widened to two digits, so "d.M.yyyy" gives the same format as
    // "dd.MM.yyyy". An empty pattern falls back to dd.mm.yyyy.
    for (const Case& c : {Case{"dd.MM.yyyy", "dd.mm.yyyy"}, Case{"MM/dd/yyyy", "mm/dd/yyyy"},
                          Case{"d.M.yyyy", "dd.mm.yyyy"}, Case{"yyyy-MM-dd", "yyyy-mm-dd"}, Case{"", "dd.mm.yyyy"}})
        EXPECT_EQ(BuildDateFormat(c.pattern), c.format) << c.pattern;
    EXPECT_EQ(BuildMoneyFormat(), "#,##0.00");
    // The brackets make the hours count on past 24; a plain h:mm would show 125:30 as a time of
    // day.
    EXPECT_EQ(BuildDurationFormat(), "[h]:mm");
}

namespace {

// Builds a list with the given number of identical rows, so the size of an export is steered by
// the row count alone. With 0 rows it still has its title, headings and column types. The slash in
// the title is one of the characters a sheet name loses.
CListSnapshot SampleList(int rows)
{
    CListSnapshot list;
    list.title = "Flights 2023/24";
    list.locale = German();
    list.headings = {"Date", "Aircraft", "Block", "Cost"};
    list.types = {SHEET_TYPE_DATE, SHEET_TYPE_TEXT, SHEET_TYPE_DURATION, SHEET_TYPE_MONEY};
    // The cells are given as German text. AddTextRow reads them by the column types set above, so
    // the types and the locale have to be in place before the first row.
    for (int r = 0; r < rows; ++r)
        list.AddTextRow({"01.02.2023", "D-EABC", "1:30", "12,50"});
    return list;
}

// Counts the files directly in the folder, hidden ones too, so that a temporary file with a
// leading dot does not go unnoticed. Without wxDIR_DIRS the search does not go into subfolders.
int FilesIn(const std::string& folder)
{
    wxArrayString files;
    return int(wxDir::GetAllFiles(wxString::FromUTF8(folder), &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN));
}

} // namespace

// A snapshot keeps a column's repeated texts once: every cell still reads
// its own text, also in a copy that goes on after the original is gone.
TEST(SpreadsheetTest, ListSnapshotKeepsEachCellsTextThroughRepeatsAndCopies)
{
    // The second column has "D-EABC" three times and "Müller" once in between, so repeats are both
    // adjacent and apart. The third row also has two empty texts.
    const std::vector<std::vector<CString>> rows = {
        {"01.02.2023", "D-EABC", "1:30", "12,50"}, {"02.02.2023", "D-EABC", "0:45", "3,00"},
        {"03.02.2023", wxString::FromUTF8("Müller"), "", ""}, {"04.02.2023", "D-EABC", "2:00", "1,00"}};
    // The copy is created outside the block and so outlives both the original and the list moved
    // from it.
    auto copy = std::make_unique<CListSnapshot>();
    {
        CListSnapshot list = SampleList(0);
        for (const auto& row : rows)
            list.AddTextRow(row);
        *copy = list;
        // The copy grows on after the original is gone.
        CListSnapshot moved = std::move(list);
        // Growing the moved list adds its fifth row after the copy was taken. The copy must not
        // see it: its own fifth row, added below, holds "Müller".
        moved.AddTextRow({"05.02.2023", "D-EABC", "", ""});
        EXPECT_EQ(moved.GetValue(4, 1).text, "D-EABC");
    }
    // Both texts added here already occur in the copy. If the copy looked up its repeated texts in
    // the original, these calls would reach into an object that no longer exists.
    copy->AddTextRow({"05.02.2023", wxString::FromUTF8("Müller"), "", ""});
    copy->AddTextRow({"06.02.2023", "D-EABC", "", ""});
    // Four rows copied and two added. The row that went into the moved list must not be counted.
    ASSERT_EQ(copy->GetRowCount(), 6);
    const char* const aircraft[] = {"D-EABC", "D-EABC", "Müller", "D-EABC", "Müller", "D-EABC"};
    for (int r = 0; r < 6; ++r)
    {
        const CSheetValue cell = copy->GetValue(r, 1);
        EXPECT_EQ(cell.type, CSheetValue::Text) << r;
        EXPECT_EQ(cell.text, wxString::FromUTF8(aircraft[r])) << r;
    }
    EXPECT_EQ(copy->GetValue(1, 2).type, CSheetValue::Duration);
    // "0:45" is 45 of the 1440 minutes of a day, or 0.03125. The duration column thus comes
    // through the copy with its values intact as well.
    EXPECT_NEAR(copy->GetValue(1, 2).number, 45.0 / 1440.0, 1e-12);
    EXPECT_EQ(copy->GetValue(2, 2).type, CSheetValue::Empty);
}

// Takes three outcomes for each kind, success, cancelling and failure, and checks after the first
// two that the folder holds exactly one file.
TEST(SpreadsheetTest, ListExportWritesCompleteFilesOnly)
{
    for (int kind : {SPREADSHEET_XLSX, SPREADSHEET_ODS})
    {
        TempDir dir;
        const CString path = wxString::FromUTF8(dir.Path()) + (kind == SPREADSHEET_XLSX ? "/list.xlsx" : "/list.ods");
        CString error;
        bool cancelled = false;
        ASSERT_TRUE(WriteListSpreadsheet(kind, SampleList(3), path, nullptr, error, cancelled)) << error;
        EXPECT_EQ(FilesIn(dir.Path()), 1) << "no temporary file is left";
        // The size of the good file is the yardstick for the cancelled export that follows.
        const size_t written = wxFileName::GetSize(path).GetValue();

        // Cancelled: no file is written, the older one stays as it was.
        CKxProgressDlg progress(nullptr, nullptr, "Export", true);
        // Cancelling happens before the export starts, so the result does not depend on timing.
        progress.Cancel();
        // The second list has 500 rows against 3 in the file already there. If the export replaced
        // that file, its size would give it away.
        EXPECT_FALSE(WriteListSpreadsheet(kind, SampleList(500), path, &progress, error, cancelled));
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(wxFileName::GetSize(path).GetValue(), written);
        EXPECT_EQ(FilesIn(dir.Path()), 1);

        // A folder that does not exist: the reason comes back.
        EXPECT_FALSE(
            WriteListSpreadsheet(kind, SampleList(1), "/nonexistent-folder/list.ods", nullptr, error, cancelled));
        // The variable still holds true from the cancelled export, so the call itself must have
        // set it to false. Callers can thus tell a failure from the user's own cancelling.
        EXPECT_FALSE(cancelled);
        EXPECT_FALSE(error.empty());
    }
    // The empty list gives the heading row alone.
    TempDir dir;
    const CString path = wxString::FromUTF8(dir.Path()) + "/empty.xlsx";
    CString error;
    bool cancelled = false;
    ASSERT_TRUE(WriteListSpreadsheet(SPREADSHEET_XLSX, SampleList(0), path, nullptr, error, cancelled)) << error;
    const std::string out = RunPython(kXlsxReader, std::string(path.utf8_str()));
    // One row and four columns: only the headings. The title "Flights 2023/24" has lost its slash
    // on the way to the sheet name.
    EXPECT_NE(out.find("sheet|Flights 202324|1|4\n"), std::string::npos) << out;
}

// Exports one list with a line break and an overlong text under a known umask, and checks the
// texts and the permissions of the finished file.
TEST(SpreadsheetTest, ListExportKeepsLineBreaksCutsLongTextsAndTakesTheUmask)
{
    CListSnapshot list;
    list.title = "Cost";
    list.locale = German();
    list.headings = {"Note"};
    list.types = {SHEET_TYPE_TEXT};
    list.AddTextRow({"Gutschrift\nzweite Zeile"});
    // 40000 characters are more than the 32767 an .xlsx cell can hold.
    list.AddTextRow({CString('y', 40000)});
    // The umask belongs to the whole process. 027 takes writing from the group and everything from
    // others, and the former value is restored at the end.
    const mode_t before = umask(027);
    for (int kind : {SPREADSHEET_XLSX, SPREADSHEET_ODS})
    {
        TempDir dir;
        const CString path = wxString::FromUTF8(dir.Path()) + (kind == SPREADSHEET_XLSX ? "/c.xlsx" : "/c.ods");
        CString error;
        bool cancelled = false;
        // A text longer than a cell holds does not stop the export.
        ASSERT_TRUE(WriteListSpreadsheet(kind, list, path, nullptr, error, cancelled)) << error;
        struct stat st
        {
        };
        ASSERT_EQ(stat(path.fn_str(), &st), 0);
        // A new file normally asks for 0666, and 0666 without the bits of 027 is 0640. A file left
        // with the 0600 usual for temporary files would fail here.
        EXPECT_EQ(st.st_mode & 0777, 0640u) << kind;
        const std::string file(path.utf8_str());
        if (kind == SPREADSHEET_XLSX)
        {
            // The cut text must be exactly 32767 characters long, 32766 times 'y' and an ellipsis,
            // so the reader can see that something is missing.
            const std::string out = RunPython(R"(import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print("first|%r" % ws["A2"].value)
v = ws["A3"].value
print("long|%d|%s" % (len(v), v[-1] == "\u2026" and set(v[:-1]) == {"y"}))
)",
                                              file);
            EXPECT_NE(out.find("first|'Gutschrift\\nzweite Zeile'\n"), std::string::npos) << out;
            EXPECT_NE(out.find("long|32767|True\n"), std::string::npos) << out;
        }
        else
        {
            // The script first collects the names of the styles that wrap text and then checks
            // that the cell with the line break uses one of them. teletype.extractText turns the
            // line break element back into a newline.
            const std::string out = RunPython(R"(import sys
from odf.opendocument import load
from odf.table import TableCell
from odf import teletype
doc = load(sys.argv[1])
wraps = set()
for st in doc.automaticstyles.childNodes:
    for ch in st.childNodes:
        if ch.qname[1] == "table-cell-properties" and ch.getAttribute("wrapoption") == "wrap":
            wraps.add(st.getAttribute("name"))
for cell in doc.spreadsheet.getElementsByType(TableCell):
    text = teletype.extractText(cell)
    if text.startswith("Gutschrift"):
        print("cell|%r|%s" % (text, cell.getAttribute("stylename") in wraps))
)",
                                              file);
            EXPECT_NE(out.find("cell|'Gutschrift\\nzweite Zeile'|True\n"), std::string::npos) << out;
        }
    }
    umask(before);
}

// Texts of one, two, three and four UTF-8 bytes a character, and XML's own
// characters, come back from both files as they were written.
TEST(SpreadsheetTest, TextsOfEveryWidthComeBackFromBothFiles)
{
    // Each text adds a wider class of characters, from ASCII to symbols of four UTF-8 bytes. Those
    // lie outside the 16-bit range and need two units in UTF-16.
    const std::vector<CString> texts = {
        "plain", wxString::FromUTF8("Grüße aus Zürich"), wxString::FromUTF8("Flug ✈ über € 5"),
        wxString::FromUTF8("Notiz 😀 𝄞 Ende"), "a < b & \"c\" > d"};
    CListSnapshot list;
    list.title = "Texts";
    list.locale = German();
    list.headings = {"Note"};
    list.types = {SHEET_TYPE_TEXT};
    for (const CString& text : texts)
        list.AddTextRow({text});
    // The heading is an ordinary cell of the first row, so it comes back ahead of the texts.
    std::string expected = "Note\n";
    for (const CString& text : texts)
        expected += std::string(text.utf8_str()) + "\n";
    for (int kind : {SPREADSHEET_XLSX, SPREADSHEET_ODS})
    {
        TempDir dir;
        const CString path = wxString::FromUTF8(dir.Path()) + (kind == SPREADSHEET_XLSX ? "/t.xlsx" : "/t.ods");
        CString error;
        bool cancelled = false;
        ASSERT_TRUE(WriteListSpreadsheet(kind, list, path, nullptr, error, cancelled)) << error;
        // Both scripts write encoded bytes to the raw output, so the comparison does not depend on
        // the encoding Python picks for its standard output.
        const std::string out =
            kind == SPREADSHEET_XLSX
                ? RunPython("import sys, openpyxl\n"
                            "for row in openpyxl.load_workbook(sys.argv[1]).worksheets[0].iter_rows():\n"
                            "    sys.stdout.buffer.write((row[0].value + '\\n').encode('utf-8'))\n",
                            std::string(path.utf8_str()))
                : RunPython("import sys\n"
                            "from odf.opendocument import load\n"
                            "from odf.table import TableCell\n"
                            "from odf import teletype\n"
                            "for cell in load(sys.argv[1]).spreadsheet.getElementsByType(TableCell):\n"
                            "    sys.stdout.buffer.write((teletype.extractText(cell) + '\\n').encode('utf-8'))\n",
                            std::string(path.utf8_str()));
        EXPECT_EQ(out, expected) << kind;
    }
}

// Every kind of cell, on two sheets, comes back from the .ods as it was
// set: texts with XML's characters, characters of every UTF-8 width, runs of
// spaces, tabs and line breaks; numbers of every size; dates with and
// without a time; durations past a day and below zero; empty cells between
// filled ones, empty rows and a comment.
TEST(SpreadsheetTest, OdsGivesBackEveryKindOfCellOnEverySheet)
{
    // Works on the document directly, without the exporter. The sheet name may therefore hold '&',
    // '<' and '>' and must be escaped like any text.
    TempDir dir;
    const std::string path = dir.Path() + "/every.ods";
    ISpreadsheetDocument* document = NewSpreadsheetDocument(SPREADSHEET_ODS, true);
    ISpreadsheet* first = document->AddSheet(wxString::FromUTF8("Flüge & <Kosten>"));
    ASSERT_TRUE(first);
    const char* const texts[] = {"a < b & \"c\" > d", "Grüße", "✈ über €", "😀 𝄞", "two  spaces   three",
                                 "tab\there",       "line\nbreak"};
    for (int c = 0; c < 7; ++c)
        ASSERT_TRUE(first->SetValue(first->GetCellName(c + 1, 1), CSheetValue::MakeText(wxString::FromUTF8(texts[c]))));
    // The numbers probe how values are written: 15 significant digits survive, 0.1 + 0.2 comes out
    // as 0.3 and not 0.30000000000000004, and very small or large values take an exponent, 1e-07
    // and 2.5e+20.
    const std::pair<CSheetValue::Type, double> numbers[] = {
        {CSheetValue::Integer, 42},          {CSheetValue::Number, -0.5},   {CSheetValue::Number, 1234567.891},
        {CSheetValue::Number, 1e-7},         {CSheetValue::Integer, 123456789012345.0},
        {CSheetValue::Number, 0.1 + 0.2},    {CSheetValue::Number, 2.5e20}};
    for (int c = 0; c < 7; ++c)
        ASSERT_TRUE(first->SetValue(first->GetCellName(c + 1, 2),
                                    CSheetValue::MakeNumber(numbers[c].first, numbers[c].second)));
    // 45291 is 31 December 2023, six days after the 45285 used for Christmas above. The fraction
    // .75 in C3 adds 18 hours.
    ASSERT_TRUE(first->SetValue("A3", CSheetValue::MakeNumber(CSheetValue::Date, 45291.0)));
    ASSERT_TRUE(first->SetValue("B3", CSheetValue::MakeNumber(CSheetValue::Date, 45291.0)));
    ASSERT_TRUE(first->SetValue("C3", CSheetValue::MakeNumber(CSheetValue::Date, 45291.75)));
    // One and a half days must be written as 36 hours, PT36H00M00S, and the negative quarter day
    // below as -PT6H00M00S with the sign in front.
    ASSERT_TRUE(first->SetValue("D3", CSheetValue::MakeNumber(CSheetValue::Duration, 1.5)));
    ASSERT_TRUE(first->SetValue("E3", CSheetValue::MakeNumber(CSheetValue::Duration, -0.25)));
    // F3 is skipped on purpose. It must be written as an empty cell, or this text would slide one
    // column to the left.
    ASSERT_TRUE(first->SetValue("G3", CSheetValue::MakeText("after an empty cell")));
    // Row 4 gets nothing at all and must still be present in the file, with A5 as an empty cell
    // before this text.
    ASSERT_TRUE(first->SetValue("B5", CSheetValue::MakeText("after an empty row")));
    // Spaces a reader would fold or drop if they stood as they are.
    const char* const spaced[] = {" leading", "trailing ", "  both  ", "a \n b", "\t x \t", " "};
    for (int c = 0; c < 6; ++c)
        ASSERT_TRUE(first->SetValue(first->GetCellName(c + 1, 6), CSheetValue::MakeText(spaced[c])));
    // A2 already holds the number 42. The comment joins it without changing the value, and the
    // reader sees both texts run together as "Note & <more>42".
    ASSERT_TRUE(first->AddComment("A2", "Note & <more>"));
    first->Release();
    ISpreadsheet* second = document->AddSheet("Zwei");
    ASSERT_TRUE(second);
    // The only cell of the second sheet is C2, so a whole row and two cells before it have to be
    // filled in as empty ones.
    ASSERT_TRUE(second->SetValue("C2", CSheetValue::MakeText("second sheet")));
    second->Release();
    ASSERT_TRUE(document->Close(true, wxString::FromUTF8(path))) << document->GetLastError();
    document->Release();

    // Unlike kOdsReader, this script also prints cells without a value type. Gaps thus show up in
    // the output and can be compared like any other cell.
    const std::string out = RunPython(R"(import sys
from odf.opendocument import load
from odf.table import Table, TableRow, TableCell
from odf import teletype
doc = load(sys.argv[1])
for t in doc.spreadsheet.getElementsByType(Table):
    sys.stdout.buffer.write(("sheet|%s\n" % t.getAttribute("name")).encode("utf-8"))
    for r, row in enumerate(t.getElementsByType(TableRow)):
        for c, cell in enumerate(row.getElementsByType(TableCell)):
            line = "%d,%d|%s|%s|%s|%s|%r\n" % (r, c, cell.getAttribute("valuetype"), cell.getAttribute("value"),
                   cell.getAttribute("datevalue"), cell.getAttribute("timevalue"), teletype.extractText(cell))
            sys.stdout.buffer.write(line.encode("utf-8"))
)",
                                      path);
    // The comparison is exact, so an extra or missing cell fails as well. An empty row is expected
    // as a row with a single empty cell. The escapes \n and \t stand as two characters each in
    // this raw string, just as Python's repr prints them.
    const std::string expected = R"(sheet|Flüge & <Kosten>
0,0|string|None|None|None|'a < b & "c" > d'
0,1|string|None|None|None|'Grüße'
0,2|string|None|None|None|'✈ über €'
0,3|string|None|None|None|'😀 𝄞'
0,4|string|None|None|None|'two  spaces   three'
0,5|string|None|None|None|'tab\there'
0,6|string|None|None|None|'line\nbreak'
1,0|float|42|None|None|'Note & <more>42'
1,1|float|-0.5|None|None|'-0.5'
1,2|float|1234567.891|None|None|'1234567.891'
1,3|float|1e-07|None|None|'1e-07'
1,4|float|123456789012345|None|None|'123456789012345'
1,5|float|0.3|None|None|'0.3'
1,6|float|2.5e+20|None|None|'2.5e+20'
2,0|date|None|2023-12-31T00:00:00|None|''
2,1|date|None|2023-12-31T00:00:00|None|''
2,2|date|None|2023-12-31T18:00:00|None|''
2,3|time|None|None|PT36H00M00S|''
2,4|time|None|None|-PT6H00M00S|''
2,5|None|None|None|None|''
2,6|string|None|None|None|'after an empty cell'
3,0|None|None|None|None|''
4,0|None|None|None|None|''
4,1|string|None|None|None|'after an empty row'
5,0|string|None|None|None|' leading'
5,1|string|None|None|None|'trailing '
5,2|string|None|None|None|'  both  '
5,3|string|None|None|None|'a \n b'
5,4|string|None|None|None|'\t x \t'
5,5|string|None|None|None|' '
sheet|Zwei
0,0|None|None|None|None|''
1,0|None|None|None|None|''
1,1|None|None|None|None|''
1,2|string|None|None|None|'second sheet'
)";
    EXPECT_EQ(out, expected);
    // Only single spaces between characters stand as they are: a reader folds
    // runs of them and drops them at a paragraph's start and end.
    const std::string spaces = RunPython(R"py(import sys, zipfile, re
content = zipfile.ZipFile(sys.argv[1]).read("content.xml").decode("utf-8")
print(len(re.findall(r"(<text:p>|<text:line-break/>|<text:tab/>) |  | (</text:p>|<text:line-break/>|<text:tab/>)",
                     content)))
)py",
                                         path);
    // The pattern finds a space right after a paragraph's start, a line break or a tab, two spaces
    // in a row, and a space right before a paragraph's end, a line break or a tab. None may occur
    // as a plain character in the content.
    EXPECT_EQ(spaces, "0\n");
}

// A list far larger than the pieces the content is written in comes back
// whole and in order: every cell of every row, read by Python's own zip
// and XML readers.
TEST(SpreadsheetTest, OdsOfALargeListHoldsEveryRowInOrder)
{
    CListSnapshot list;
    list.title = "Large";
    list.locale = German();
    list.headings = {"Date", "Note", "Block", "Cost"};
    list.types = {SHEET_TYPE_DATE, SHEET_TYPE_TEXT, SHEET_TYPE_DURATION, SHEET_TYPE_MONEY};
    constexpr int rows = 6000;
    // The expected output grows along with the list, row by row, so both come from the same loop
    // values.
    std::string expected = "Date|Note|Block|Cost\n";
    for (int r = 0; r < rows; ++r)
    {
        // Texts of changing width and characters of 1 to 4 bytes, so that
        // pieces end at every kind of place.
        const std::string note = "N" + std::to_string(r) + std::string(size_t(r % 97), r % 2 ? 'x' : ' ') +
                                 (r % 3 ? "ü€😀 &<" : "\"");
        // Days run from 1 to 28 and are therefore valid in March without further checks.
        const int day = 1 + r % 28;
        char date[16];
        snprintf(date, sizeof date, "%02d.03.2024", day);
        // For r = 125 the texts are "14.03.2024", "25:05" and "125,25", as the German locale of
        // the list expects them. Hours run up to 49, so many durations pass a day.
        list.AddTextRow({date, wxString::FromUTF8(note), wxString::Format("%d:%02d", r % 50, r % 60),
                         wxString::Format("%d,%02d", r, r % 100)});
        char line[64];
        snprintf(line, sizeof line, "2024-03-%02dT00:00:00|", day);
        expected += line + note;
        // The same row in the file's own notation: for r = 125 that is PT25H05M00S and 125.25.
        // Hours have no leading zero, minutes do, and %.15g drops trailing zeros of the cost.
        snprintf(line, sizeof line, "|PT%dH%02dM00S|%.15g\n", r % 50, r % 60, r + (r % 100) / 100.0);
        expected += line;
    }
    TempDir dir;
    const CString path = wxString::FromUTF8(dir.Path()) + "/large.ods";
    CString error;
    bool cancelled = false;
    ASSERT_TRUE(WriteListSpreadsheet(SPREADSHEET_ODS, list, path, nullptr, error, cancelled)) << error;
    // Runs of spaces are stored as an element with a count, so text() adds that many spaces back
    // before the text that follows. Without it the notes of even rows, which are padded with
    // spaces, would come back too short.
    const std::string out = RunPython(R"(import sys, zipfile
import xml.etree.ElementTree as ET
T = "{urn:oasis:names:tc:opendocument:xmlns:table:1.0}"
O = "{urn:oasis:names:tc:opendocument:xmlns:office:1.0}"
X = "{urn:oasis:names:tc:opendocument:xmlns:text:1.0}"
def text(p):
    s = p.text or ""
    for ch in p:
        if ch.tag == X + "s":
            s += " " * int(ch.get(X + "c", "1"))
        s += ch.tail or ""
    return s
root = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read("content.xml"))
for row in root.iter(T + "table-row"):
    cells = []
    for cell in row.findall(T + "table-cell"):
        kind = cell.get(O + "value-type")
        if kind == "date":
            cells.append(cell.get(O + "date-value"))
        elif kind == "time":
            cells.append(cell.get(O + "time-value"))
        elif kind == "float":
            cells.append(cell.get(O + "value"))
        else:
            cells.append("".join(text(p) for p in cell.findall(X + "p")))
    sys.stdout.buffer.write(("|".join(cells) + "\n").encode("utf-8"))
)",
                                      std::string(path.utf8_str()));
    EXPECT_EQ(out, expected);
}

// A write that fails part-way (stopped by the limit on a file's size, as a
// full disk stops it) leaves no partial file, keeps the older file of the
// same name whole, and says why in the program's language.
TEST(SpreadsheetTest, AWriteFailingPartWayKeepsTheOlderFileWhole)
{
    // Texts that shrink little, so that the file outgrows the limit.
    CListSnapshot list = SampleList(0);
    // A fixed seed gives the same notes in each run, so the size of the file does not vary between
    // runs.
    unsigned seed = 12345;
    for (int r = 0; r < 4000; ++r)
    {
        std::string note;
        for (int i = 0; i < 60; ++i)
        {
            // The multiplication is meant to run over; for unsigned numbers that wraps around in a
            // defined way.
            seed = seed * 1103515245u + 12345u;
            // Takes the upper bits of the seed and maps them to the 90 characters from '!' to 'z'.
            // A choice of 90 carries about 6.5 bits, so 4000 notes of 60 characters still need
            // roughly 195 KB when packed, well above the limit of 64 KB set below.
            note += char('!' + (seed >> 16) % 90);
        }
        list.AddTextRow({"01.02.2023", wxString::FromUTF8(note), "1:30", "12,50"});
    }
    const int language = CTranslator::GetLanguage();
    CTranslator::SetLanguage(CTranslator::German);
    for (int kind : {SPREADSHEET_XLSX, SPREADSHEET_ODS})
    {
        TempDir dir;
        const CString path = wxString::FromUTF8(dir.Path()) + (kind == SPREADSHEET_XLSX ? "/list.xlsx" : "/list.ods");
        CString error;
        bool cancelled = false;
        // This small export is the older file. It is written before the limit is set.
        ASSERT_TRUE(WriteListSpreadsheet(kind, SampleList(2), path, nullptr, error, cancelled)) << error;
        // Opens the file afresh on each call, so it shows what lies under the name at that moment,
        // even if the file was replaced.
        auto contents = [&]() {
            std::ifstream file(path.fn_str(), std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        };
        const std::string older = contents();
        // Without this check, two failed reads would compare as equal further down.
        ASSERT_FALSE(older.empty());

        rlimit limit{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
        const rlimit saved = limit;
        // Only the soft limit is lowered. The hard limit stays, which lets the process raise the
        // soft one again afterwards.
        limit.rlim_cur = 64 * 1024;
        // Going past the limit sends this signal, which by default ends the process. Ignored, it
        // lets the write fail with an error code that the export can report.
        const auto handler = signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        const bool written = WriteListSpreadsheet(kind, list, path, nullptr, error, cancelled);
        // The limit and the signal handler are put back before anything is checked, because the
        // limit holds for each file the process writes, including those of the next round.
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, handler);

        EXPECT_FALSE(written) << kind;
        EXPECT_FALSE(cancelled);
        // The .xlsx library writes through temporary files first and keeps
        // no reason for a write to them that failed.
        EXPECT_EQ(std::string(error.utf8_str()),
                  kind == SPREADSHEET_XLSX ? "Die Datei konnte nicht geschrieben werden."
                                           : "Die Datei wäre größer, als das System oder der Datenträger erlaubt.")
            << kind;
        // The comparison is wrapped in EXPECT_TRUE, so a mismatch does not print two binary files
        // into the test log.
        EXPECT_TRUE(contents() == older) << kind;
        // The one file left is the older one; the partial output must have been removed.
        EXPECT_EQ(FilesIn(dir.Path()), 1) << kind;
    }
    CTranslator::SetLanguage(language);
}
