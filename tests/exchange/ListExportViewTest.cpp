// The list export of the exchange folder on the flight-log view in a window
// (under Xvfb): the file the toolbar's export writes and hands to the
// desktop, and the spreadsheet's cells against the list's own, read back
// with openpyxl.
#include "views/LogViewFixture.h"

#include "exchange/ListExport.h"
#include "exchange/Spreadsheet.h"
#include "exchange/SpreadsheetExport.h"
#include "exchange/SpreadsheetMemory.h"
#include "model/LogTotalsReader.h"
#include "ui/KxDialog.h"
#include "ui/KxListCtrl.h"
#include "ui/KxProgressDlg.h"
#include "ui/UiServices.h"
#include "ui/UiTestSupport.h"
#include "views/ViewLog.h"
#include "support/Capture.h"
#include "support/SheetCells.h"
#include "support/WindowGuard.h"

#include <wx/app.h>
#include <wx/frame.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

class ListExportViewTest : public LogViewFixture
{
protected:
    void SetUp() override
    {
        LogViewFixture::SetUp();
        UseConfigMap();
        view = ShowMonthlyFlights(frame);
    }
    void TearDown() override
    {
        UiSetConfigAccess(UiConfigAccess());
        // Deleted now: its list must not outlive the logbook the fixture
        // closes below.
        delete frame;
        wxTheApp->ProcessPendingEvents();
        LogViewFixture::TearDown();
    }

    CKxListCtrl* List() { return view->GetList(); }

    wxFrame* frame = nullptr;
    CViewLog* view = nullptr;
};

// The toolbar's export: the save dialog's choice, the list's own cells in the
// file (typed), then the file handed to the desktop.
TEST_F(ListExportViewTest, ExportsTheListToAFileOpenedByTheDesktop)
{
    const std::string folder = dir.Path();
    std::vector<CString> asked, opened;
    KxSetBrowseHandler([&](int mode, const CString& key, CString& path) {
        EXPECT_EQ(mode, KX_BROWSE_SAVE);
        asked.push_back(key + "|" + path);
        path = wxString::FromUTF8(folder) + "/log." + (key == "XLSX-Export" ? "xlsx" : "ods");
        return true;
    });
    SetDesktopOpener([&](const CString& path) {
        opened.push_back(path);
        return false;
    });
    std::vector<wxString> boxes;
    KxSetMessageBoxHandler([&](const wxString& text, const wxString&, long, unsigned) {
        boxes.push_back(text);
        return IDOK;
    });
    ExportListToSpreadsheet(frame, *view, SPREADSHEET_XLSX, wxString::FromUTF8(folder));
    ExportListToSpreadsheet(frame, *view, SPREADSHEET_ODS, wxString::FromUTF8(folder));
    KxSetBrowseHandler({});
    SetDesktopOpener({});
    KxSetMessageBoxHandler({});
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], "XLSX-Export|" + view->GetTitle() + ".xlsx");
    ASSERT_EQ(opened.size(), 2u);
    // The desktop could not open it: the message says where the file is.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].Find(opened[0]), wxNOT_FOUND);

    const CListSnapshot list = SnapshotList(*view);
    ASSERT_EQ(size_t(list.GetRowCount()), size_t(List()->GetItemCount()));
    ASSERT_FALSE(list.headings.empty());
    const std::string script =
        "import sys, openpyxl\n"
        "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
        "print(ws.max_row, ws.max_column)\n"
        "print(sorted(set(type(c.value).__name__ for r in ws.iter_rows(min_row=2) for c in r)))\n";
    const std::string out = RunPythonReader(folder, script, folder + "/log.xlsx");
    EXPECT_EQ(out.substr(0, out.find('\n')),
              std::to_string(size_t(list.GetRowCount()) + 1) + " " + std::to_string(list.headings.size()))
        << out;
    // Dates and times reach the sheet as dates and durations, not texts.
    EXPECT_NE(out.find("'datetime'"), std::string::npos) << out;
    EXPECT_NE(out.find("'timedelta'"), std::string::npos) << out;
    EXPECT_TRUE(wxFileExists(wxString::FromUTF8(folder) + "/log.ods"));
}

namespace {
// The flight list whose last row is taken only once the file's writer has
// written rows of its own (the export's progress past its start): an export
// that takes every row before its writer starts, or whose writer waits for
// every row, never gets there, and the last row gives up on it (at once when
// no progress runs, else after a minute).
class LastRowWaitsForTheWriter : public CViewLog
{
public:
    using CViewLog::CViewLog;
    void GetRowValues(int row, int columns, std::vector<QvCellValue>& cells) override
    {
        if (row == GetList()->GetItemCount() - 1 && writerAtLastRow < 0)
        {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            for (;;)
            {
                const CKxProgressDlg* progress = CKxProgressDlg::Current();
                writerAtLastRow = progress ? progress->GetPos() : 0;
                if (!progress || writerAtLastRow > startPos || std::chrono::steady_clock::now() >= limit)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        CViewLog::GetRowValues(row, columns, cells);
    }
    // Where the writer stands before its first row, and where it stood when
    // the last row was first taken.
    static constexpr int startPos = 5;
    int writerAtLastRow = -1;
};
} // namespace

// A list of more rows than the main thread hands over at a time, and more
// than the export keeps at once (the room of the rows written takes the
// rows still to come), exported as the toolbar's command does it: the file
// is written while the rows are still being taken (the writer has written
// rows before the last one is taken), and holds every cell of every row in
// order (read back with openpyxl). A writer that fails at once leaves the
// taking of the rows no room to wait for: the export ends with its message.
TEST_F(ListExportViewTest, AListOfManyRowsIsWrittenWholeWhileItsRowsAreStillBeingTaken)
{
    for (int n = 0; n < 2600; ++n)
    {
        LogValues v = Flight(n % 12 + 1, n % 28 + 1);
        v.flightTime = 5 + n % 300;
        v.aircraftId = n % 3 ? sep : glider;
        v.comment = wxString::Format("Flug %d", n);
        Store(v);
    }
    auto* window = new wxFrame(nullptr, wxID_ANY, "slow", wxDefaultPosition, wxSize(900, 500));
    const WindowGuard guard{window};
    auto* slow = new LastRowWaitsForTheWriter(window);
    window->Show();
    slow->InitialUpdate();
    wxTheApp->ProcessPendingEvents();
    const std::string folder = dir.Path();
    const CString path = wxString::FromUTF8(folder + "/many.xlsx");
    KxSetBrowseHandler([&](int, const CString&, CString& chosen) {
        chosen = path;
        return true;
    });
    std::vector<CString> opened;
    SetDesktopOpener([&](const CString& file) {
        opened.push_back(file);
        return true;
    });
    std::vector<wxString> boxes;
    KxSetMessageBoxHandler([&](const wxString& text, const wxString&, long, unsigned) {
        boxes.push_back(text);
        return IDOK;
    });
    ExportListToSpreadsheet(window, *slow, SPREADSHEET_XLSX, wxString::FromUTF8(folder));
    KxSetBrowseHandler({});
    SetDesktopOpener({});
    KxSetMessageBoxHandler({});
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], path);
    // Its first rows in the file before the list's last was taken: the
    // writer's progress past its start (at least its first 255 rows).
    EXPECT_GT(slow->writerAtLastRow, LastRowWaitsForTheWriter::startPos);

    const CListSnapshot list = SnapshotList(*slow);
    ASSERT_EQ(list.GetRowCount(), 2604);
    const std::string expected = SheetLinesOf(list);
    EXPECT_NE(expected.find(" s Flug 2599\n"), std::string::npos);
    EXPECT_EQ(RunPythonReader(folder, kXlsxCells, folder + "/many.xlsx"), expected);

    // Into a folder that is not there: no file, the message, and the
    // export returns.
    const CString missing = wxString::FromUTF8(folder + "/missing/many.xlsx");
    KxSetBrowseHandler([&](int, const CString&, CString& chosen) {
        chosen = missing;
        return true;
    });
    KxSetMessageBoxHandler([&](const wxString& text, const wxString&, long, unsigned) {
        boxes.push_back(text);
        return IDOK;
    });
    ExportListToSpreadsheet(window, *slow, SPREADSHEET_XLSX, wxString::FromUTF8(folder));
    KxSetBrowseHandler({});
    KxSetMessageBoxHandler({});
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_FALSE(wxFileExists(missing));
}

// The list export of a logbook just opened, nothing of it held in memory:
// the export reads the flights and their passengers in bulk, a chunk of rows
// at a time. Every flight carries passengers, so those at each chunk's edges
// do, and one entered last for an earlier day stands among flights of far
// smaller ids; each row of the file (read back with openpyxl) holds its own
// flight's passengers.
TEST_F(ListExportViewTest, AListOfALogbookJustOpenedHoldsThePassengersOfEveryFlight)
{
    const int flights = 1300; // more rows than two chunks of the export's reads
    std::map<std::string, std::string> passengers;
    const auto store = [&](int n, const COleDateTime& date) {
        LogValues v = Flight();
        v.date = date;
        v.comment = wxString::Format("Flug %d", n);
        v.passengers = n % 2 ? std::vector<long>{dora} : std::vector<long>{carl, dora};
        passengers[std::string(v.comment.utf8_str())] = n % 2 ? "Dora Guest" : "Carl Guest; Dora Guest";
        Store(v);
    };
    for (int n = 0; n < flights; ++n)
        store(n, COleDateTime(2025, 1, 1, 0, 0, 0) + COleDateTimeSpan(n / 4, 0, 0, 0));
    // Entered last, dated among the flights of the middle chunk.
    store(flights, COleDateTime(2025, 1, 1, 0, 0, 0) + COleDateTimeSpan(flights / 8, 0, 0, 0));

    // The logbook closed and opened again from its file.
    delete frame;
    frame = nullptr;
    view = nullptr;
    wxTheApp->ProcessPendingEvents();
    QvLogTotalsReader::Stop();
    QvApp::SetDocument(nullptr);
    doc = std::make_unique<CQuillavenDoc>();
    QvApp::SetDocument(doc.get());
    ASSERT_TRUE(doc->OpenDatabase(path, false)) << (asked.empty() ? wxString() : asked.back());
    frame = new wxFrame(nullptr, wxID_ANY, "opened", wxDefaultPosition, wxSize(900, 500));
    view = new CViewLog(frame);
    frame->Show();
    view->InitialUpdate();
    wxTheApp->ProcessPendingEvents();
    ASSERT_EQ(List()->GetItemCount(), flights + 5);

    const std::string folder = dir.Path();
    const CString file = wxString::FromUTF8(folder + "/opened.xlsx");
    KxSetBrowseHandler([&](int, const CString&, CString& chosen) {
        chosen = file;
        return true;
    });
    SetDesktopOpener([](const CString&) { return true; });
    ExportListToSpreadsheet(frame, *view, SPREADSHEET_XLSX, wxString::FromUTF8(folder));
    KxSetBrowseHandler({});
    SetDesktopOpener({});
    EXPECT_TRUE(asked.empty()) << asked.front();
    // Each row's texts, one line a row.
    const std::string rows = RunPythonReader(folder,
                                             "import sys, openpyxl\n"
                                             "sys.stdout.reconfigure(encoding='utf-8')\n"
                                             "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                                             "for row in ws.iter_rows(min_row=2, values_only=True):\n"
                                             "    print('|' + '|'.join(v for v in row if isinstance(v, str)) + '|')\n",
                                             folder + "/opened.xlsx");
    size_t checked = 0;
    std::istringstream lines(rows);
    for (std::string line; std::getline(lines, line);)
    {
        const size_t at = line.find("|Flug ");
        if (at == std::string::npos)
            continue;
        const std::string comment = line.substr(at + 1, line.find('|', at + 1) - at - 1);
        ASSERT_EQ(passengers.count(comment), 1u) << line;
        EXPECT_NE(line.find("|" + passengers[comment] + "|"), std::string::npos) << line;
        ++checked;
    }
    EXPECT_EQ(checked, passengers.size()) << rows.substr(0, 2000);
}

// The snapshot takes the cells' values instead of their texts: every cell
// must come out as reading the list's text back would make it, and the
// written file must hold those values (read back with openpyxl).
TEST_F(ListExportViewTest, TheSpreadsheetHoldsTheValuesTheListShows)
{
    LogValues timed = Flight(5, 17);
    timed.times = true;
    timed.block = true;
    timed.takeOff = COleDateTime(1899, 12, 30, 23, 5, 0);
    timed.offBlock = COleDateTime(1899, 12, 30, 22, 55, 0);
    timed.flightDuration = timed.flightTime = 95;
    timed.blockDuration = 125;
    timed.landings = 0;
    timed.ifr = true;
    timed.ifrTime = 30;
    timed.comment = "Überführung ÄÖÜ ß\nzweite Zeile";
    Store(timed);
    LogValues sum = Flight(1, 1);
    sum.summary = true;
    sum.flightTime = 6000;
    sum.landings = 250;
    Store(sum);
    // A helicopter with a crew and passengers; a glider launched by winch:
    // the cells a row takes from its aircraft and type.
    LogValues rotary = Flight(6, 3);
    rotary.aircraftId = AddAircraft("D-HROT", AddType("R44", 2));
    rotary.coPilotId = bert;
    rotary.passengers = {carl, dora};
    rotary.fromId = fra;
    rotary.toId = muc;
    Store(rotary);
    LogValues launched = Flight(7, 4);
    launched.aircraftId = glider;
    launched.passengers = {dora};
    launched.landings = 3;
    Store(launched);
    doc->GetTypeData()->Requery();
    doc->GetAircraftData()->Requery();
    view->OnUpdate();
    const std::string folder = dir.Path();
    const CString path = wxString::FromUTF8(folder) + "/values.xlsx";
    const CListSnapshot list = SnapshotList(*view);
    ASSERT_EQ(list.GetRowCount(), List()->GetItemCount());
    // The cell as the list's text read back: "kind value" per cell.
    std::string expected;
    for (int r = 0; r < list.GetRowCount(); ++r)
        for (int c = 0; c < int(list.headings.size()); ++c)
        {
            CSheetValue parsed;
            CSpreadsheetExport::ParseCellValue(parsed, view->GetCellText(r, c), list.types[c], list.locale);
            if (parsed.type == CSheetValue::Text && parsed.text.empty())
                parsed = CSheetValue();
            const CSheetValue taken = list.GetValue(r, c);
            EXPECT_EQ(taken.type, parsed.type) << r << "," << c << " " << view->GetCellText(r, c);
            EXPECT_NEAR(taken.number, parsed.number, 1e-9) << r << "," << c;
            EXPECT_EQ(taken.text, parsed.text) << r << "," << c;
            char line[200];
            if (parsed.type == CSheetValue::Empty)
                continue;
            if (parsed.type == CSheetValue::Text)
                expected += std::to_string(r + 2) + " " + std::to_string(c + 1) + " s " +
                            std::string(parsed.text.utf8_str()) + "\n";
            else
            {
                std::snprintf(line, sizeof line, "%d %d n %.6f\n", r + 2, c + 1, parsed.number);
                expected += line;
            }
        }
    CString error;
    bool cancelled = false;
    ASSERT_TRUE(WriteListSpreadsheet(SPREADSHEET_XLSX, list, path, nullptr, error, cancelled)) << error;
    const std::string script = "import sys, datetime, openpyxl\n"
                               "from openpyxl.utils.datetime import to_excel\n"
                               "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                               "for row in ws.iter_rows(min_row=2):\n"
                               "    for c in row:\n"
                               "        v = c.value\n"
                               "        if v is None: continue\n"
                               "        if isinstance(v, str): print(c.row, c.column, 's', v); continue\n"
                               "        if isinstance(v, datetime.timedelta): v = v.total_seconds() / 86400\n"
                               "        elif isinstance(v, datetime.time): v = (v.hour * 60 + v.minute) / 1440\n"
                               "        elif isinstance(v, datetime.datetime): v = to_excel(v)\n"
                               "        print(c.row, c.column, 'n', '%.6f' % v)\n";
    EXPECT_EQ(RunPythonReader(folder, script, folder + "/values.xlsx"), expected);
    // Both texts and numbers were compared.
    EXPECT_NE(expected.find(" s "), std::string::npos) << expected;
    EXPECT_NE(expected.find(" n "), std::string::npos) << expected;
    EXPECT_NE(expected.find(" s D-HROT\n"), std::string::npos) << expected;
    EXPECT_NE(expected.find(" s Carl Guest; Dora Guest\n"), std::string::npos) << expected;

    // A text column is as wide as its longest line (the heading's too),
    // measured on the texts the sheet refers to.
    std::string widths, fitting;
    for (int c = 0; c < int(list.headings.size()); ++c)
    {
        if (!IsTextColumn(list.types[c]))
            continue;
        int longest = SheetTextWidth(list.headings[c]);
        for (int r = 0; r < list.GetRowCount(); ++r)
            if (list.GetValue(r, c).type == CSheetValue::Text)
                longest = std::max(longest, SheetTextWidth(list.GetValue(r, c).text));
        const double width = std::min(80.0, std::max(4.0, longest * 1.1 + 2.0));
        widths += std::to_string(c + 1) + ":" + std::to_string(width) + ",";
        fitting += std::to_string(c + 1) + " ok\n";
    }
    const std::string read =
        RunPythonReader(folder,
                        "import sys, openpyxl\n"
                        "from openpyxl.utils import get_column_letter\n"
                        "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                        "for c, w in sorted({" +
                            widths +
                            "}.items()):\n"
                            "    got = ws.column_dimensions[get_column_letter(c)].width\n"
                            "    print(c, 'ok' if abs(got - w) < 1 else 'width %s, not %s' % (got, w))\n",
                        folder + "/values.xlsx");
    EXPECT_EQ(read, fitting);
}

// A remark of an older logbook holding what no text may hold (U+FFFE,
// U+FFFF, a surrogate half alone, stored as the bytes an older tool wrote)
// goes into both spreadsheets with a blank in its place and the rest as it
// is, and the list draws it so; strict readers (openpyxl, Python's expat on
// the sheet's content.xml, xmllint) read the files.
TEST_F(ListExportViewTest, TextsNoDocumentMayHoldAreWrittenAndDrawnAsBlanks)
{
    LogValues odd = Flight(5, 17);
    // U+1F600 held as two encoded halves (as a converter from UTF-16 writes
    // it) is one character and stays.
    odd.comment = CString("Alpha") + wxUniChar(0xFFFE) + "Bravo" + wxUniChar(0xFFFF) + "Charlie" + wxUniChar(0xD800) +
                  "Delta" + wxUniChar(0xD83D) + wxUniChar(0xDE00) + "Echo";
    Store(odd);
    // The logbook holds the bytes themselves.
    const CString stored = Value("SELECT hex(Comment) FROM Log WHERE Comment LIKE 'Alpha%'");
    ASSERT_EQ(stored, "416C706861EFBFBE427261766FEFBFBF436861726C6965EDA08044656C7461EDA0BDEDB8804563686F");
    view->OnUpdate();
    const std::string shown = "Alpha Bravo Charlie Delta\xF0\x9F\x98\x80"
                              "Echo";

    // The list's cell as it is drawn, and its drawing: no text the toolkit
    // refuses (GLib says so on the standard error).
    int row = -1, column = -1;
    for (int r = 0; r < List()->GetItemCount() && row < 0; ++r)
        for (int c = 0; c < List()->GetColumnCount(); ++c)
            if (view->GetCellText(r, c).StartsWith("Alpha"))
                row = r, column = c;
    ASSERT_GE(row, 0);
    EXPECT_EQ(std::string(List()->GetItemText(row, column).utf8_str()), shown);
    {
        const std::string errors = dir.File("stderr.txt");
        std::fflush(stderr);
        const int saved = ::dup(2);
        const int file = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(file, 0);
        ::dup2(file, 2);
        ::close(file);
        // Drawn: the row window's paint ran (the list's own drawing after it).
        bool painted = false;
        const auto paint = [&](wxPaintEvent& event) {
            painted = true;
            event.Skip();
        };
        List()->GetRowWindow()->Bind(wxEVT_PAINT, paint);
        List()->EnsureVisible(row);
        List()->GetRowWindow()->Refresh();
        const bool drawn = PumpUntil([&] { return painted; }, 60000);
        List()->GetRowWindow()->Unbind(wxEVT_PAINT, paint);
        EXPECT_TRUE(drawn);
        std::fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);
        std::ifstream in(errors);
        const std::string said((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(said.find("Invalid UTF-8"), std::string::npos) << said;
    }

    const std::string folder = dir.Path();
    const CListSnapshot list = SnapshotList(*view);
    CString error;
    bool cancelled = false;
    ASSERT_TRUE(WriteListSpreadsheet(SPREADSHEET_XLSX, list, wxString::FromUTF8(folder) + "/odd.xlsx", nullptr, error,
                                     cancelled))
        << error;
    ASSERT_TRUE(
        WriteListSpreadsheet(SPREADSHEET_ODS, list, wxString::FromUTF8(folder) + "/odd.ods", nullptr, error, cancelled))
        << error;
    const std::string xlsx = RunPythonReader(folder,
                                             "import sys, openpyxl\n"
                                             "sys.stdout.reconfigure(encoding='utf-8')\n"
                                             "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                                             "for row in ws.iter_rows():\n"
                                             "    for c in row:\n"
                                             "        if isinstance(c.value, str) and c.value.startswith('Alpha'):\n"
                                             "            print(c.value)\n",
                                             folder + "/odd.xlsx");
    EXPECT_EQ(xlsx, shown + "\n");
    const std::string ods = RunPythonReader(folder,
                                            "import sys, zipfile, xml.etree.ElementTree as ET\n"
                                            "sys.stdout.reconfigure(encoding='utf-8')\n"
                                            "content = zipfile.ZipFile(sys.argv[1]).read('content.xml')\n"
                                            "open(sys.argv[1] + '.content.xml', 'wb').write(content)\n"
                                            "for p in ET.fromstring(content).iter("
                                            "'{urn:oasis:names:tc:opendocument:xmlns:text:1.0}p'):\n"
                                            "    text = ''.join(p.itertext())\n"
                                            "    if text.startswith('Alpha'):\n"
                                            "        print(text)\n",
                                            folder + "/odd.ods");
    EXPECT_EQ(ods, shown + "\n");
    EXPECT_EQ(Capture("xmllint --noout '" + folder + "/odd.ods.content.xml' 2>&1 && echo well-formed"),
              "well-formed\n");
}
