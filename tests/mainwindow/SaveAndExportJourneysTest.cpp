// Journeys through the save dialog and the command bar's exports: typed
// paths and names, the question before replacing a file, and the exported
// spreadsheets and PDF read back by independent readers.
#include "mainwindow/EndToEndFixture.h"

#include "exchange/ListExport.h"
#include "exchange/Spreadsheet.h"
#include "support/EnvScope.h"
#include "support/SheetCells.h"
#include "support/WindowGuard.h"
#include "ui/KxListCtrl.h"
#include "views/ViewLog.h"
#include "views/report/Report.h"

#include <wx/app.h>
#include <wx/frame.h>

namespace {
// The same lines (SheetLine) read from an .ods by odfpy.
const char* const kOdsCells = R"(import sys, re, datetime
from odf.opendocument import load
from odf.table import Table, TableRow
from odf.text import P
from odf import teletype
sys.stdout.reconfigure(encoding='utf-8')
TABLE = 'urn:oasis:names:tc:opendocument:xmlns:table:1.0'
OFFICE = 'urn:oasis:names:tc:opendocument:xmlns:office:1.0'
def days(value):
    if value.startswith('P'):
        m = re.fullmatch(r'(-?)P(?:(\d+)D)?T?(?:(\d+)H)?(?:(\d+)M)?(?:([\d.]+)S)?', value)
        d = int(m[2] or 0) + (int(m[3] or 0) * 3600 + int(m[4] or 0) * 60 + float(m[5] or 0)) / 86400
        return -d if m[1] else d
    moment = datetime.datetime.fromisoformat(value)
    return (moment - datetime.datetime(1899, 12, 30)).total_seconds() / 86400
def cell_text(cell):
    kind = cell.attributes.get((OFFICE, 'value-type'))
    if kind in ('float', 'percentage', 'currency'):
        return 'n %.6f' % float(cell.attributes[(OFFICE, 'value')])
    if kind == 'date':
        return 'n %.6f' % days(cell.attributes[(OFFICE, 'date-value')])
    if kind == 'time':
        return 'n %.6f' % days(cell.attributes[(OFFICE, 'time-value')])
    text = '\n'.join(teletype.extractText(p) for p in cell.getElementsByType(P))
    if kind is None and not text:
        return None
    return 's ' + text.replace('\\', '\\\\').replace('\n', '\\n') if text else None
table = load(sys.argv[1]).spreadsheet.getElementsByType(Table)[0]
r = 0
for row in table.getElementsByType(TableRow):
    cells, c = [], 0
    for cell in row.childNodes:
        if cell.qname[1] not in ('table-cell', 'covered-table-cell'):
            continue
        repeat = int(cell.attributes.get((TABLE, 'number-columns-repeated')) or 1)
        text = cell_text(cell)
        for _ in range(repeat if text else 0):
            cells.append((c + 1 + _, text))
        c += repeat
    repeat = int(row.attributes.get((TABLE, 'number-rows-repeated')) or 1)
    for _ in range(repeat if cells else 0):
        for column, text in cells:
            print(r + 1 + _, column, text)
    r += repeat
)";
} // namespace

// Enter in the export's save dialog: a path typed into another folder than
// the one the dialog shows saves there, and a file that is there already is
// replaced only after the toolkit's question has been answered.
TEST_F(EndToEnd, TheSaveDialogTakesATypedPathIntoAnotherFolderAndAsksBeforeReplacingAFile)
{
    for (int day = 1; day <= 3; ++day)
        Store(Flight(5, day));
    StartWithSpreadsheetPrograms();
    const std::string main = desktop->WaitWindow("Vantelbo - Logbook");
    ASSERT_FALSE(main.empty());
    // Open, Print, Preview, PDF, Excel, OpenOffice, Settings, Help.
    std::vector<int> bar;
    ASSERT_TRUE(WaitFor([&] { return (bar = desktop->ToolButtons(main)).size() == 8; })) << bar.size();
    const std::string elsewhere = desktop->Home() + "/elsewhere";
    ASSERT_EQ(0, ::mkdir(elsewhere.c_str(), 0700));
    const std::string file = elsewhere + "/flights.xlsx";
    ASSERT_TRUE(SaveThroughDialog(main, bar[4], "^Exportiere nach Excel", file)) << "not saved in the typed folder";
    struct stat first
    {
    };
    ASSERT_EQ(0, ::stat(file.c_str(), &first));

    // Again to the same file: the dialog asks first, and the file stays as
    // it was while the question is open.
    const std::string dialog = TypeIntoSaveDialog(main, bar[4], "^Exportiere nach Excel", file);
    ASSERT_FALSE(dialog.empty());
    // The export's progress window bears the dialog's title; the question
    // bears another.
    const auto shown = [&](const std::string& window) {
        const std::vector<std::string> windows = desktop->Windows("^Exportiere nach Excel");
        return std::find(windows.begin(), windows.end(), window) != windows.end();
    };
    const auto asking = [&] {
        const std::string active = desktop->Active();
        return active != dialog && active != main && !active.empty() &&
                       desktop->Name(active).rfind("Exportiere nach", 0) != 0
                   ? active
                   : std::string();
    };
    std::string question;
    WaitFor(
        [&] {
            if (!(question = asking()).empty())
                return true;
            if (desktop->Active() == dialog)
                desktop->Run("xdotool key --clearmodifiers Return");
            return WaitFor([&] { return !(question = asking()).empty() || !shown(dialog); }, 2);
        },
        60);
    ASSERT_FALSE(question.empty()) << "no question before replacing the file";
    struct stat during
    {
    };
    ASSERT_EQ(0, ::stat(file.c_str(), &during));
    EXPECT_EQ(first.st_ino, during.st_ino) << "replaced before the answer";
    EXPECT_TRUE(shown(dialog)) << "the dialog went before the answer";
    // Its default answer replaces the file: written anew under a temporary
    // name and renamed over it.
    desktop->Keys(question, "Return");
    EXPECT_TRUE(WaitFor([&] {
        struct stat now
        {
        };
        return ::stat(file.c_str(), &now) == 0 && now.st_ino != first.st_ino &&
               desktop->Windows("^Exportiere nach Excel").empty();
    }));
    EXPECT_EQ(ReadText(desktop->Home() + "/opened"), file + "\n" + file + "\n");
    EXPECT_EQ(0, Terminate());
}

// A name typed into the export's save dialog without its kind's extension
// is saved with it. Where the final name is there already, the program asks
// about that file once the dialog has closed: "Nein" leaves the file as it
// was (the dialog comes again, Escape ends the export), "Ja" replaces it.
// Where only the typed name is there, nothing asks, the final name is
// written and the file of the typed name stays as it was. Both files are
// read back by readers of their own (the bytes, openpyxl).
class EndToEndSaveName : public EndToEnd
{
protected:
    void SetUp() override
    {
        EndToEnd::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(Capture("/usr/bin/python3 -c 'import openpyxl; print(1)' 2>&1"), "1\n")
            << "needs /usr/bin/python3 with openpyxl (scripts/setup.sh)";
        for (int day = 1; day <= 3; ++day)
            Store(Flight(5, day));
        folder = desktop->Home() + "/elsewhere";
        ASSERT_EQ(0, ::mkdir(folder.c_str(), 0700));
        StartWithSpreadsheetPrograms();
        main = desktop->WaitWindow("Vantelbo - Logbook");
        ASSERT_FALSE(main.empty());
        // Open, Print, Preview, PDF, Excel, OpenOffice, Settings, Help.
        ASSERT_TRUE(WaitFor([&] { return (bar = desktop->ToolButtons(main)).size() == 8; })) << bar.size();
    }

    // The save dialog of the Excel button with the path typed; Return
    // pressed until the dialog has gone or a question is up. The question's
    // window, empty when none came; `dialog` the dialog's.
    std::string SaveAsking(const std::string& typed, std::string& dialog)
    {
        dialog = TypeIntoSaveDialog(main, bar[4], kTitle, typed);
        if (dialog.empty())
            return std::string();
        std::string question;
        WaitFor(
            [&] {
                if (!(question = Asking(dialog)).empty() || !Shown(dialog))
                    return true;
                if (desktop->Active() == dialog)
                    desktop->Run("xdotool key --clearmodifiers Return");
                return WaitFor([&] { return !(question = Asking(dialog)).empty() || !Shown(dialog); }, 2);
            },
            60);
        // A question comes after the dialog has gone, where it comes.
        if (question.empty() && !Shown(dialog))
            WaitFor([&] { return !(question = Asking(dialog)).empty() || Written(); }, 30);
        return question;
    }

    // The window asking: the program's question (its name), or the
    // toolkit's over the open dialog (it bears none). Windows the export
    // shows for a moment without a name are no question.
    std::string Asking(const std::string& dialog) const
    {
        const std::string active = desktop->Active();
        if (active.empty() || active == dialog || active == main)
            return std::string();
        const std::string name = desktop->Name(active);
        return name == "Vantelbo" || (name.rfind("Exportiere nach", 0) != 0 && Shown(dialog)) ? active : std::string();
    }

    bool Shown(const std::string& window) const
    {
        const std::vector<std::string> windows = desktop->Windows(kTitle);
        return std::find(windows.begin(), windows.end(), window) != windows.end();
    }

    // The final file is a spreadsheet its reader takes, with at least the
    // three flights' rows under the heading.
    bool Written() const
    {
        return Capture("/usr/bin/python3 -c 'import openpyxl, sys; "
                       "print(openpyxl.load_workbook(sys.argv[1]).active.max_row >= 4)' '" +
                       finalName + "' 2>/dev/null") == "True\n";
    }

    static constexpr const char* kTitle = "^Exportiere nach Excel";
    std::string folder, main;
    std::vector<int> bar;
    std::string finalName;
};

TEST_F(EndToEndSaveName, ATypedNameWithoutItsExtensionAsksAboutTheFinalFileBeforeReplacingIt)
{
    const std::string typed = folder + "/flights";
    finalName = typed + ".xlsx";
    const std::string older = "the pilot's older file\n";
    std::ofstream(finalName) << older;

    // "Nein": the file stays, the dialog comes again with the final name,
    // and Escape there ends the export.
    std::string dialog;
    std::string question = SaveAsking(typed, dialog);
    ASSERT_FALSE(question.empty()) << "no question before replacing " << finalName;
    EXPECT_EQ(desktop->Name(question), "Vantelbo") << "not the program's question";
    EXPECT_FALSE(Shown(dialog)) << "asked over the dialog, about the typed name";
    EXPECT_TRUE(ReadText(finalName) == older) << "replaced before the answer";
    desktop->Keys(question, "alt+n");
    const std::string again = desktop->WaitWindow(kTitle);
    ASSERT_FALSE(again.empty()) << "the dialog did not come again";
    desktop->Keys(again, "Escape");
    ASSERT_TRUE(desktop->WaitGone(kTitle));
    EXPECT_TRUE(ReadText(finalName) == older) << "replaced after \"Nein\"";
    EXPECT_FALSE(Exists(typed)) << "saved under the typed name";
    EXPECT_EQ(ReadText(desktop->Home() + "/opened"), "");

    // "Ja": the final file is replaced by the export.
    question = SaveAsking(typed, dialog);
    ASSERT_FALSE(question.empty()) << "no question the second time";
    desktop->Keys(question, "alt+j");
    EXPECT_TRUE(WaitFor([&] { return Written() && desktop->Windows(kTitle).empty(); })) << "not replaced after \"Ja\"";
    EXPECT_FALSE(Exists(typed)) << "saved under the typed name";
    EXPECT_EQ(ReadText(desktop->Home() + "/opened"), finalName + "\n");
    EXPECT_EQ(0, Terminate());
}

TEST_F(EndToEndSaveName, ATypedNameThatIsThereWithoutItsExtensionIsSavedWithItAndNotAskedAbout)
{
    const std::string typed = folder + "/flights";
    finalName = typed + ".xlsx";
    const std::string other = "another program's file of the typed name\n";
    std::ofstream(typed) << other;

    std::string dialog;
    const std::string question = SaveAsking(typed, dialog);
    EXPECT_TRUE(question.empty()) << "asked about " << desktop->Name(question);
    if (!question.empty())
        desktop->Keys(question, "Escape");
    EXPECT_TRUE(WaitFor([&] { return Written() && desktop->Windows(kTitle).empty(); })) << "no " << finalName;
    EXPECT_EQ(ReadText(typed), other) << "the typed name's file changed";
    EXPECT_EQ(ReadText(desktop->Home() + "/opened"), finalName + "\n");
    EXPECT_EQ(0, Terminate());
}

// The command bar's Excel, OpenOffice and PDF buttons, each through its save
// dialog by real clicks and keys: what the files hold, read back by readers
// of their own (openpyxl, odfpy, pdftotext), is the list as the program
// shows it, cell for cell, taken from the same logbook by the list's own
// code. The flights are those a writer gets wrong: names and remarks with
// umlauts and XML's special characters, a line break and a double space, a
// crew with passengers, a time past midnight, a sum of more than 24 hours,
// two years; and enough flights for two printed pages. One export a journey,
// so that each has its own time on a loaded machine.
class EndToEndExports : public EndToEnd
{
protected:
    void SetUp() override
    {
        EndToEnd::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* tool : {"pdftotext", "pdfinfo"})
            ASSERT_TRUE(Have(tool)) << "needs " << tool << " (scripts/setup.sh)";
        ASSERT_EQ(Capture("/usr/bin/python3 -c 'import openpyxl, odf.opendocument; print(1)' 2>&1"), "1\n")
            << "needs /usr/bin/python3 with openpyxl and odfpy (scripts/setup.sh)";

        Exec("UPDATE Settings SET HasBlockTime=1,HasRatingIfr=1,HasRatingNight=1");
        // Texts beyond ASCII are taken as UTF-8 whatever this process's locale.
        const auto utf8 = [](const char* text) { return wxString::FromUTF8(text); };
        Exec("INSERT INTO Person(Name,IsChanged,IsActive,Flags) VALUES('" + utf8("Jürgen Müller & <Söhne>") +
             "',1,1,0)");
        const long jurgen = LastId("Person");
        LogValues crew = Flight(12, 30);
        crew.date = COleDateTime(2023, 12, 30, 0, 0, 0);
        crew.pilotId = jurgen;
        crew.coPilotId = bert;
        crew.passengers = {carl, dora};
        crew.fromId = fra;
        crew.toId = muc;
        crew.times = true;
        crew.block = true;
        crew.offBlock = COleDateTime(1899, 12, 30, 22, 55, 0);
        crew.takeOff = COleDateTime(1899, 12, 30, 23, 5, 0);
        crew.flightDuration = crew.flightTime = 95;
        crew.blockDuration = 115;
        crew.night = true;
        crew.nightTime = 95;
        crew.nightLandings = 1;
        crew.comment = utf8("Tank & Öl <voll> \"frisch\" 'geprüft'");
        Store(crew);
        LogValues sum = Flight(1, 1);
        sum.summary = true;
        sum.flightTime = 6000;
        sum.landings = 250;
        sum.comment = utf8("Übertrag");
        Store(sum);
        LogValues gliding = Flight(6, 3);
        gliding.aircraftId = glider;
        gliding.passengers = {dora};
        gliding.landings = 3;
        gliding.comment = utf8("Überführung ÄÖÜ ß\nzweite Zeile");
        Store(gliding);
        LogValues ifr = Flight(6, 4);
        ifr.ifr = true;
        ifr.ifrTime = 30;
        ifr.toId = nowhere;
        ifr.comment = "]]> &amp; <![CDATA[ Platzrunde  2x";
        Store(ifr);
        // Enough plain flights for a second printed page.
        for (int day = 1; day <= 22; ++day)
            Store(Flight(5, day));
    }

    void TearDown() override
    {
        guard.reset();
        logbook.reset();
        language.reset();
        EndToEnd::TearDown();
    }

    // The command bar's button (its place from the left: Open, Print,
    // Preview, PDF, Excel, OpenOffice, Settings, Help) saves the file through
    // its save dialog; true once the program has ended after it without a
    // message.
    bool ExportThroughTheCommandBar(size_t button, const std::string& title, const std::string& file)
    {
        StartWithSpreadsheetPrograms();
        const std::string main = desktop->WaitWindow("Vantelbo - Logbook");
        EXPECT_FALSE(main.empty());
        std::vector<int> bar;
        EXPECT_TRUE(WaitFor([&] { return (bar = desktop->ToolButtons(main)).size() == 8; })) << bar.size();
        if (main.empty() || bar.size() != 8)
            return false;
        const std::string launches = desktop->Home() + "/bus-launches";
        const std::string launchedAtStart = ReadText(launches);
        const bool saved = SaveThroughDialog(main, bar[button], title, file);
        EXPECT_TRUE(saved) << "no file " << file;
        // The export's windows (progress, dialog) have gone.
        EXPECT_TRUE(WaitFor([&] { return desktop->Windows(title).empty(); }));
        // The bus was looked for while the program was small: the save
        // dialog, the print and the desktop's settings fork nothing of the
        // running program to look again.
        EXPECT_EQ(ReadText(launches), launchedAtStart) << "a bus launcher started from the running program";
        EXPECT_TRUE(desktop->Windows("^Vantelbo$").empty()) << "a message after the export";
        EXPECT_EQ(0, Terminate());
        return saved;
    }

    // The same logbook in this process, with the list the program shows:
    // under the program's locale, all years, the columns as configured.
    CViewLog* ShowTheList()
    {
        language = std::make_unique<EnvScope>("LANG", "C.UTF-8");
        KxRenewDesktopLocale();
        logbook = std::make_unique<CQuillavenDoc>();
        QvApp::SetDocument(logbook.get());
        if (!logbook->OpenDatabase(path, false))
            return nullptr;
        auto* frame = new wxFrame(nullptr, wxID_ANY, "log", wxDefaultPosition, wxSize(1200, 600));
        guard = std::make_unique<WindowGuard>(frame);
        auto* view = new CViewLog(frame);
        frame->Show();
        view->InitialUpdate();
        wxTheApp->ProcessPendingEvents();
        return view;
    }

    // A spreadsheet's cells read by the reader against the list's own.
    void ExpectTheListCellForCell(const char* reader, const std::string& file)
    {
        CViewLog* view = ShowTheList();
        ASSERT_NE(view, nullptr) << "the logbook does not open";
        const CListSnapshot list = SnapshotList(*view);
        EXPECT_EQ(list.GetRowCount(), 26);
        const std::string expected = SheetLinesOf(list);
        // The texts that catch a writer out are among them.
        for (const char* text :
             {"s Jürgen Müller & <Söhne>", "s Bert; Copilot", "Carl Guest; Dora Guest",
              "s Überführung ÄÖÜ ß\\nzweite Zeile", "s ]]> &amp; <![CDATA[ Platzrunde  2x", " n 4.166667\n"})
            EXPECT_NE(expected.find(text), std::string::npos) << text << "\n" << expected;
        EXPECT_EQ(RunPythonReader(dir.Path(), reader, file), expected);
    }

    std::unique_ptr<EnvScope> language;
    std::unique_ptr<CQuillavenDoc> logbook;
    std::unique_ptr<WindowGuard> guard;
};

TEST_F(EndToEndExports, TheCommandBarsExcelExportHoldsTheListCellForCell)
{
    const std::string xlsx = desktop->Home() + "/Documents/flights.xlsx";
    ASSERT_TRUE(ExportThroughTheCommandBar(4, "^Exportiere nach Excel", xlsx));
    // Handed to the desktop as it was saved.
    EXPECT_EQ(ReadText(desktop->Home() + "/opened"), xlsx + "\n");
    ExpectTheListCellForCell(kXlsxCells, xlsx);
}

TEST_F(EndToEndExports, TheCommandBarsOpenOfficeExportHoldsTheListCellForCell)
{
    const std::string ods = desktop->Home() + "/Documents/flights.ods";
    ASSERT_TRUE(ExportThroughTheCommandBar(5, "^Exportiere nach OpenOffice", ods));
    EXPECT_EQ(ReadText(desktop->Home() + "/opened"), ods + "\n");
    ExpectTheListCellForCell(kOdsCells, ods);
}

TEST_F(EndToEndExports, TheCommandBarsPdfHoldsTheListsDatesRegistrationsAndRemarksOnThePagesThePrintCounts)
{
    const std::string pdf = desktop->Home() + "/Documents/flights.pdf";
    ASSERT_TRUE(ExportThroughTheCommandBar(3, "^Exportieren$", pdf));
    // The PDF is complete once its reader takes it.
    EXPECT_TRUE(
        WaitFor([&] { return Capture("pdfinfo '" + pdf + "' 2>/dev/null").find("Pages:") != std::string::npos; }));
    // Not handed to the desktop.
    EXPECT_EQ(ReadText(desktop->Home() + "/opened"), "");
    CViewLog* view = ShowTheList();
    ASSERT_NE(view, nullptr) << "the logbook does not open";
    const CListSnapshot list = SnapshotList(*view);
    ASSERT_EQ(list.GetRowCount(), 26);

    // Every flight's date and registration (the spaces as the text reader
    // sets them), its remark as far as its cell shows it (its words in
    // their order, on one or two lines, "…" where the cell ends), and the
    // pages the print counts.
    const std::string text = Capture("pdftotext -layout '" + pdf + "' - 2>/dev/null");
    const auto squeezed = [](const std::string& s) {
        std::string out;
        for (char c : s)
            if ((c != ' ' && c != '\n') || (!out.empty() && out.back() != ' '))
                out += c == '\n' ? ' ' : c;
        return out;
    };
    const std::string printed = squeezed(text);
    int checked = 0;
    for (int r = 0; r < list.GetRowCount(); ++r)
        for (int c = 0; c < int(list.headings.size()); ++c)
        {
            const int id = view->GetList()->GetColumnId(c);
            if (id != 1 && id != 2 && id != 21)
                continue;
            std::istringstream lines(std::string(view->GetCellText(r, c).utf8_str()));
            for (std::string line; std::getline(lines, line);)
                if (!line.empty() && id != 21)
                {
                    ++checked;
                    EXPECT_NE(printed.find(squeezed(line)), std::string::npos) << "row " << r << ": " << line;
                }
                else if (!line.empty())
                {
                    ++checked;
                    std::istringstream words(line);
                    std::string word;
                    words >> word;
                    size_t at = printed.find(word);
                    EXPECT_NE(at, std::string::npos) << "row " << r << ": " << line;
                    while (at != std::string::npos && words >> word)
                    {
                        const size_t next = printed.find(word, at);
                        if (next == std::string::npos)
                        {
                            EXPECT_NE(printed.find("…", at), std::string::npos) << "row " << r << ": " << line;
                        }
                        at = next;
                    }
                }
        }
    EXPECT_GE(checked, 10);
    QvReport::Document report;
    int orientation = 0;
    wxString error;
    ASSERT_TRUE(view->BuildReport(report, orientation, error, true)) << error;
    const std::string info = Capture("pdfinfo '" + pdf + "' 2>/dev/null");
    const size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    EXPECT_GE(report.PageCount(), 2);
    EXPECT_EQ(std::atoi(info.c_str() + pages + 6), report.PageCount()) << info;
}
