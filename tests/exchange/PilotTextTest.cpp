// Texts a pilot typed, through the exchange folder's writers and readers:
// the spreadsheets (read back by openpyxl and odfpy), the names the import
// gives a route, and the persons' comments through an export and an import.
#include "ExchangeFixture.h"
#include "exchange/ImportInfo.h"
#include "exchange/ListExport.h"
#include "exchange/Spreadsheet.h"
#include "support/Capture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {
// The first column of every row of the first sheet, one line each, with
// each character outside printable ASCII written as <hex>.
const char* const kXlsxFirstColumn = R"(import sys, openpyxl
def show(text):
    return ''.join(c if ' ' <= c < '\x7f' else '<%x>' % ord(c) for c in text)
for row in openpyxl.load_workbook(sys.argv[1]).worksheets[0].iter_rows():
    print(show(row[0].value or ''))
)";

const char* const kOdsFirstColumn = R"(import sys
from odf.opendocument import load
from odf.table import TableRow, TableCell
from odf import teletype
def show(text):
    return ''.join(c if ' ' <= c < '\x7f' else '<%x>' % ord(c) for c in text)
for row in load(sys.argv[1]).spreadsheet.getElementsByType(TableRow):
    print(show(teletype.extractText(row.getElementsByType(TableCell)[0])))
)";

std::string FirstColumn(int kind, const std::string& file)
{
    TempDir dir;
    return RunPythonReader(dir.Path(), kind == SPREADSHEET_XLSX ? kXlsxFirstColumn : kOdsFirstColumn, file);
}
} // namespace

// A remark holding control characters (pasted from another program) is
// written into both spreadsheets with a blank in place of each, as is what
// else no XML document holds; a character held as two surrogate halves is
// that one character.
TEST(PilotText, ControlCharactersOfARemarkAreBlanksInBothSpreadsheets)
{
    struct Case
    {
        std::wstring remark;
        const char* shown;
    };
    const Case cases[] = {
        {L"Tanken\x01"
         L"EDDF",
         "Tanken EDDF"},
        {L"a\x08"
         L"b\x0B"
         L"c\x0C"
         L"d\x1B"
         L"e\x1F"
         L"f",
         "a b c d e f"},
        {std::wstring(L"x") + wchar_t(0xD800) + L"y" + wchar_t(0xFFFE) + L"z" + wchar_t(0xFFFF), "x y z "},
        {std::wstring(L"Note ") + wchar_t(0xD834) + wchar_t(0xDD1E) + L" end", "Note <1d11e> end"},
        {L"\x01", " "},
    };
    CListSnapshot list;
    list.title = "Flights";
    list.headings = {"Remarks"};
    list.types = {SHEET_TYPE_TEXT};
    std::string expected = "Remarks\n";
    for (const Case& c : cases)
    {
        list.AddTextRow({wxString(c.remark)});
        expected += std::string(c.shown) + "\n";
    }
    for (int kind : {SPREADSHEET_XLSX, SPREADSHEET_ODS})
    {
        TempDir dir;
        const std::string path = dir.File(kind == SPREADSHEET_XLSX ? "Flights.xlsx" : "Flights.ods");
        CString error;
        bool cancelled = false;
        ASSERT_TRUE(WriteListSpreadsheet(kind, list, wxString::FromUTF8(path), nullptr, error, cancelled)) << error;
        EXPECT_EQ(FirstColumn(kind, path), expected) << (kind == SPREADSHEET_XLSX ? "xlsx" : "ods");
    }
}

// The import names an entry's route by each airfield's name, else its ICAO
// code, else its IATA code.
TEST(PilotText, ARouteIsNamedByNameThenIcaoThenIata)
{
    struct Case
    {
        const wchar_t *fromName, *fromIcao, *fromIata, *toName, *toIcao, *toIata;
        const wchar_t* route;
    };
    const Case cases[] = {
        {L"Frankfurt", L"EDDF", L"FRA", L"Muenchen", L"EDDM", L"MUC", L"Frankfurt \u2013 Muenchen"},
        {L"", L"EDDF", L"FRA", L"", L"EDDM", L"MUC", L"EDDF \u2013 EDDM"},
        {L"", L"", L"FRA", L"", L"EDDM", L"", L"FRA \u2013 EDDM"},
        {L"Wiese", L"", L"", L"", L"", L"MUC", L"Wiese \u2013 MUC"},
        {L"", L"", L"", L"", L"", L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QvImportRouteName(c.fromName, c.fromIcao, c.fromIata, c.toName, c.toIcao, c.toIata).utf8_string(),
                  wxString(c.route).utf8_string());
}

// Every person's comment, the first's and the last's among them, comes into
// a new logbook through the logbook's export and the import, as SQLite
// reads it in both files.
TEST_F(ExchangeFixture, TheImportKeepsEveryPersonsComment)
{
    // As the editors store them: no person separator inside a name.
    Exec("UPDATE Person SET Name='Bert Copilot' WHERE Name='Bert; Copilot'");
    const long last = AddPerson("Erik Last");
    const std::map<long, std::wstring> comments = {
        {anna, L"Anna's first comment"},      {bert, L"Two lines,\nthe second \u00d6take \U0001D11E"},
        {carl, std::wstring(3000, L'c')},     {dora, L" blanks at both ends "},
        {last, L"The last person's comment"},
    };
    for (const auto& [id, comment] : comments)
        Exec("UPDATE Person SET Comment=" + CKxDbHelper::FormatString(wxString(comment), false) +
             wxString::Format(" WHERE Id=%ld", id));
    doc->GetPersonData()->Requery();
    doc->GetPersonData()->FreeAll();
    const std::string exported = dir.File("Persons.xml");
    ExportTo(doc.get(), exported);
    auto target = NewLogbook("Imported.mdb");
    CImportOptions options = AllKinds();
    CString error;
    ASSERT_TRUE(Import(target.get(), exported, true, options, error)) << error;
    const std::string source(path.utf8_str()), imported = dir.File("Imported.mdb");
    for (const auto& [id, comment] : comments)
    {
        const std::string name = StoredText(source, "SELECT Name FROM Person WHERE Id=" + std::to_string(id));
        const std::string stored = StoredText(source, "SELECT Comment FROM Person WHERE Id=" + std::to_string(id));
        EXPECT_EQ(stored, std::string(wxString(comment).utf8_str())) << name;
        EXPECT_EQ(StoredText(imported, "SELECT Comment FROM Person WHERE Name='" + name + "'"), stored) << name;
    }
}
