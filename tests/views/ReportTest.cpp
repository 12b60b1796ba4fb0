// Printing: the query merge, layout failures, and PDFs of the flight log
// read back with pdftotext and pdfinfo.
#include "PrintFixture.h"
#include "support/EnvScope.h"
#include "support/OwnDisplay.h"
#include "support/SmallDisk.h"
#include "platform/ProgramFolder.h"
#include "ui/UiServices.h"
#include "ui/UiTestSupport.h"
#include "views/PrintPreviewFrame.h"
#include "views/ReportPrinting.h"
#include "views/ViewLog.h"
#include "views/report/Report.h"
#include "views/report/ReportExpr.h"

#include "core/db/KxDb.h"
#include "core/text/Translator.h"
#include "model/LogTotalsReader.h"
#include "model/QuillavenDoc.h"

#include <wx/app.h>
#include <wx/cmndata.h>
#include <wx/dcmemory.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>
#include <fcntl.h>
#include <functional>
#include <future>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {
int PdfPages(const wxString& path)
{
    const std::string info = Capture("pdfinfo '" + std::string(path.utf8_str()) + "' 2>/dev/null");
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

std::string PdfPageText(const wxString& path, int page)
{
    return Capture("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
                   std::string(path.utf8_str()) + "' - 2>/dev/null");
}

// The texts of a page, each followed by "|".
std::string PageLine(const QvReport::Document& document, int page)
{
    std::string line;
    for (const std::string& text : document.PageTexts(page))
        line += text + "|";
    return line;
}

// The dark pixels of a page drawn into a bitmap as a printout draws it.
int DarkPixels(const QvReport::Document& document, int page)
{
    wxBitmap bitmap(420, 297);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        QvDrawReportPage(dc, document, page, 420 / document.PageWidth());
    }
    const wxImage image = bitmap.ConvertToImage();
    int dark = 0;
    for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i)
        dark += image.GetData()[i * 3] < 128;
    return dark;
}

// The page model has the PDF's pages, and every number, time and page line
// of each of its pages stands on the same page of the PDF.
void ExpectPagesAsPrinted(const QvReport::Document& document, const wxString& pdf)
{
    ASSERT_EQ(PdfPages(pdf), document.PageCount());
    for (int page = 0; page < document.PageCount(); ++page)
    {
        const std::string printed = PdfPageText(pdf, page + 1);
        int compared = 0;
        for (const std::string& text : document.PageTexts(page))
            if (text.rfind("Seite ", 0) == 0 ||
                (!text.empty() && text.find_first_not_of("0123456789:.,") == std::string::npos))
            {
                ++compared;
                EXPECT_NE(printed.find(text), std::string::npos) << "page " << page + 1 << ": " << text << "\n"
                                                                 << printed;
            }
        EXPECT_GT(compared, 0) << "page " << page + 1;
    }
}
} // namespace

TEST(ReportQuery, MergesAtTopLevelKeywordsOnly)
{
    struct Case
    {
        const char* sql;
        const char* where;
        const char* order;
        const char* expected;
    };
    const char* def = "Log.TakeOffTime";
    const Case cases[] = {
        // The view's filter joins the layout's condition, its sort replaces the layout's.
        {"SELECT a FROM Log WHERE A ORDER BY B", "X", "C", "SELECT a FROM Log WHERE (A) AND (X)  ORDER BY C"},
        // No filter, default order, own ORDER BY: unchanged.
        {"SELECT a FROM Log WHERE A ORDER BY B", "", "Log.TakeOffTime", "SELECT a FROM Log WHERE A ORDER BY B"},
        // Own condition, no order: the view's order is appended.
        {"SELECT a FROM Log WHERE A", "X", "Log.TakeOffTime",
         "SELECT a FROM Log WHERE (A) AND (X)  ORDER BY Log.TakeOffTime"},
        {"SELECT a FROM Log", "X", "Log.TakeOffTime", "SELECT a FROM Log WHERE (X)  ORDER BY Log.TakeOffTime"},
        // WHERE in a sub-select, FROM in a literal, longer names.
        {"SELECT (SELECT Name FROM P WHERE P.Id=L.Id) AS N, 'FROM x' AS T, FromId FROM Log ORDER BY Log.Id", "X", def,
         "SELECT (SELECT Name FROM P WHERE P.Id=L.Id) AS N, 'FROM x' AS T, FromId FROM Log WHERE (X) ORDER BY Log.Id"},
        {"SELECT OrderByX, WhereY FROM Log", "", "C", "SELECT OrderByX, WhereY FROM Log ORDER BY C"},
    };
    for (const Case& c : cases)
    {
        QvReport::QueryParts parts;
        ASSERT_TRUE(QvReport::SplitQuery(c.sql, parts)) << c.sql;
        bool changed = false;
        EXPECT_EQ(QvReport::MergeQuery(parts, c.where, c.order, def, changed), c.expected) << c.sql;
    }
    QvReport::QueryParts parts;
    EXPECT_FALSE(QvReport::SplitQuery("SELECT 'FROM' AS x", parts));
}

// A date in a row is read as far as its parts stand: the stored form with
// or without its time, blanks and signs as a number takes them; fewer than
// three parts are no date.
TEST(ReportExpressions, DatesAreReadAsFarAsTheirPartsStand)
{
    struct NoNames : QvReport::Scope
    {
        bool Lookup(const std::string&, QvReport::Value&) const override { return false; }
    } scope;
    struct Case
    {
        const char* expr;
        double year;
    };
    const Case cases[] = {
        {"Year('2024-05-01 10:20:30')", 2024},
        {"Year('2024-05-01')", 2024},
        {"Year(' 2019-1-2')", 2019},
        {"Year('2019-01-02   7:05')", 2019},
        {"Year('2024-05')", 0},
        {"Year('2024/05/01')", 0},
        {"Year('x')", 0},
        {"Year('')", 0},
        {"Year(2024)", 0},
        {"Year('2024-13-40')", 0},
    };
    for (const Case& c : cases)
    {
        std::string error;
        const QvReport::ExprPtr expr = QvReport::ParseExpr(c.expr, error);
        ASSERT_TRUE(expr) << c.expr << ": " << error;
        QvReport::Value value;
        ASSERT_TRUE(expr->Eval(scope, value, error)) << c.expr << ": " << error;
        EXPECT_EQ(value.AsNumber(), c.year) << c.expr;
    }
}

// Every operator and built-in function gives its value, names included,
// whatever the case they are written in.
TEST(ReportExpressions, OperatorsAndFunctionsGiveTheirValues)
{
    struct Names : QvReport::Scope
    {
        bool Lookup(const std::string& name, QvReport::Value& value) const override
        {
            if (name == "two")
                return value = QvReport::Value::Num(2), true;
            if (name == "word")
                return value = QvReport::Value::Str("Wort"), true;
            if (name == "nothing")
                return value = QvReport::Value(), true;
            return false;
        }
    } scope;
    struct Case
    {
        const char* expr;
        const char* text; // the value as text; "null" for none
    };
    const Case cases[] = {
        {"1 + two * 3", "7"},       {"(1 + two) * 3", "9"},     {"7 - two - 1", "4"},
        {"-two", "-2"},             {"7 / two", "3.5"},         {"7 / 0", "null"},
        {"word & two", "Wort2"},    {"two = 2", "1"},           {"two <> 2", "0"},
        {"two < 3", "1"},           {"two > 3", "0"},           {"two <= 2", "1"},
        {"two >= 3", "0"},          {"'b' > 'a'", "1"},         {"word = 'Wort'", "1"},
        {"not two", "0"},           {"NOT 0", "1"},             {"two and 0", "0"},
        {"0 OR two", "1"},          {"0 or 0", "0"},            {"If(two = 2, 'ja', 'nein')", "ja"},
        {"IF(0, 'ja', 'nein')", "nein"}, {"If(0, 'ja')", "null"}, {"IsNull(nothing)", "1"},
        {"isnull(two)", "0"},       {"Lang('en', 'de')", "en"}, {"Airfield('EDDF', 'FRA', 'Frankfurt')", "EDDF"},
        {"Airfield('', 'FRA', 'Frankfurt')", "Frankfurt"},       {"Year('2024-05-01')", "2024"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        const QvReport::ExprPtr expr = QvReport::ParseExpr(c.expr, error);
        ASSERT_TRUE(expr) << c.expr << ": " << error;
        QvReport::Value value;
        ASSERT_TRUE(expr->Eval(scope, value, error)) << c.expr << ": " << error;
        EXPECT_EQ(value.kind == QvReport::Value::Null ? std::string("null") : value.AsText(), c.text) << c.expr;
    }
    // An unknown name or function says which.
    for (const char* bad : {"two + missing", "NoSuchFunction(1)"})
    {
        std::string error;
        const QvReport::ExprPtr expr = QvReport::ParseExpr(bad, error);
        ASSERT_TRUE(expr) << bad << ": " << error;
        QvReport::Value value;
        EXPECT_FALSE(expr->Eval(scope, value, error)) << bad;
        EXPECT_TRUE(error.find("missing") != std::string::npos || error.find("nosuchfunction") != std::string::npos)
            << bad << ": " << error;
    }
}

TEST(ReportLayoutChoice, FollowsTheFilesThatExist)
{
    const wxString folder = wxFileName::CreateTempFileName("qvlayouts");
    wxRemoveFile(folder);
    wxMkdir(folder);
    const wxString dir = folder + "/";
    auto touch = [&](const char* name) { wxFFile(dir + name, "w").Write("x"); };
    touch("OnlyLandscape.rpt");
    touch("OnlyLandscapeLandscape.rpt");
    wxRemoveFile(dir + "OnlyLandscape.rpt");
    touch("Both.rpt");
    touch("BothLandscape.rpt");
    touch("Own.rpt");
    struct Case
    {
        wxString layout;
        int viewOrientation;
        bool found;
        wxString path;
        int orientation;
    };
    const Case cases[] = {
        {"OnlyLandscape", 1, true, dir + "OnlyLandscapeLandscape.rpt", 2},
        {"Both", 1, true, dir + "Both.rpt", 1},
        {"Both", 2, true, dir + "BothLandscape.rpt", 2},
        {dir + "BothLandscape.rpt", 1, true, dir + "BothLandscape.rpt", 2},
        {dir + "Own.rpt", 2, true, dir + "Own.rpt", 1},
        {"Missing", 1, false, dir + "Missing.rpt", 0},
        {"/no/such/File.rpt", 2, false, dir + "/no/such/File.rptLandscape.rpt", 0},
    };
    for (const Case& c : cases)
    {
        wxString path, missing;
        int orientation = 0;
        const bool found = QvChooseLayoutFile(c.layout, c.viewOrientation, dir, path, orientation, missing);
        EXPECT_EQ(found, c.found) << c.layout;
        EXPECT_EQ(found ? path : missing, c.path) << c.layout;
        if (found)
        {
            EXPECT_EQ(orientation, c.orientation) << c.layout;
        }
    }
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
}

// The flight-log view with a layout named by the test (the fixture speaks German).
class CTestViewLog : public CViewLog
{
public:
    using CViewLog::CViewLog;
    CString GetLayout() const override { return layout.empty() ? CViewLog::GetLayout() : layout; }
    wxString layout;
};

class ReportTest : public PrintFixture
{
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        view = new CTestViewLog(frame);
        frame->Layout();
    }
    void StoreFlights(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            LogValues v = Flight(1 + i / 28, 1 + i % 28);
            v.flightTime = 60;
            v.comment = "flight " + std::to_string(i + 1);
            Store(v);
        }
        view->InitialUpdate();
    }
    // The first flight copied as many times, shown in the list.
    void CopyFirstFlightIntoView(int times)
    {
        CopyFirstFlight(times);
        view->InitialUpdate();
    }
    // A layout of a page for each flight, its comment on top: long work
    // with few flights.
    wxString PagePerFlightLayout()
    {
        return Layout("Page.rpt", R"xml(<report margin="10" fontsize="8">
<query><select>Log.Id,Log.Comment</select><from>Log</from><orderby>Log.Id</orderby></query>
<detail height="250"><field x="0" y="0" w="60" h="8" expr="Comment"/></detail>
</report>)xml");
    }
    // Thirty flights for the LogJAR layout on the default rollback journal,
    // where an open reader holds writers off. The journal is changed once
    // the list's sums are read: their reader's own connection is closed then.
    void ThirtyFlightsOnTheDefaultJournal()
    {
        StoreFlights(30);
        view->layout = "LogJAR";
        ASSERT_TRUE(PumpUntil([this] { return !view->SumsWaiting() && !QvLogTotalsReader::IsReading(); }, 60000));
        ASSERT_TRUE(doc->GetConnection()->GetConnection()->RunNative("PRAGMA journal_mode=DELETE"));
    }
    // A user layout in the output folder.
    wxString Layout(const char* name, const std::string& text)
    {
        const wxString path = out + "/" + name;
        wxFFile(path, "wb").Write(text.data(), text.size());
        return path;
    }
    CTestViewLog* view = nullptr;
};

TEST_F(ReportTest, LogbookPdfCarriesTotalsFromPageToPage)
{
    StoreFlights(30); // 24 rows a page: two pages
    view->layout = "LogJAR";
    const wxString pdf = out + "/log.pdf";
    wxString error;
    ASSERT_TRUE(view->DoPrint(2, error, false, pdf)) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_FALSE(view->IsPrinting());
    EXPECT_EQ(PdfPages(pdf), 2);
    const std::string first = PdfPageText(pdf, 1), second = PdfPageText(pdf, 2);
    EXPECT_NE(first.find("Flugbuch (EASA)"), std::string::npos);
    EXPECT_NE(first.find("flight 1"), std::string::npos);
    EXPECT_NE(second.find("flight 30"), std::string::npos);
    // Page 1: 24 flights of an hour; page 2 carries them and adds six.
    EXPECT_NE(first.find("Seite 1 von 2"), std::string::npos);
    EXPECT_NE(first.find("24:00"), std::string::npos);
    const size_t carried = second.find("Übertrag");
    ASSERT_NE(carried, std::string::npos);
    const std::string carriedLine = second.substr(carried, second.find('\n', carried) - carried);
    EXPECT_NE(carriedLine.find("24:00"), std::string::npos) << carriedLine;
    EXPECT_NE(second.find("30:00"), std::string::npos);
}

TEST_F(ReportTest, EveryShippedLayoutPrints)
{
    StoreFlights(3);
    const char* layouts[] = {"Log",
                             "LogLandscape",
                             "LogJARLandscape",
                             "LogFARLandscape",
                             "LogJAROldLandscape",
                             "LogFAROldLandscape",
                             "AircraftLog",
                             "AircraftLogJARLandscape",
                             "Aircraft",
                             "Airfield",
                             "Cost",
                             "Person",
                             "Type",
                             "Event",
                             "Note"};
    for (const char* name : layouts)
    {
        // The base's query merge only adds the flight log's condition and
        // order to the flight-log layouts; the others print their table.
        QvReport::Layout layout;
        wxString reason;
        ASSERT_TRUE(QvReport::LoadLayout(GetProgramFolder(true) + name + ".rpt", layout, reason))
            << name << " " << reason;
        KxDbSession session;
        ASSERT_TRUE(session.Open(doc->GetConnection()->GetConnection()->Path(), true));
        bool changed = false;
        std::string sql = QvReport::MergeQuery(layout.query, "", "", "", changed);
        // The flight log's terms; the other lists' functions answer nothing
        // here (their own tests print them through their views).
        std::string unknown;
        ASSERT_TRUE(QvReport::ExpandQueryTerms(
            sql, [this](const std::string& n, std::string& t) { return view->GetReportQueryTerm(n, t); }, unknown))
            << name << " " << unknown;
        QvReport::Rows rows;
        ASSERT_TRUE(QvReport::ReadRows(session, wxString::FromUTF8(sql), rows, reason)) << name << " " << reason;
        QvReport::Document document;
        QvReport::Context context;
        for (const char* function : {"listnumber", "costamount", "costaccount", "costbalance", "listcoordinate"})
            context.functions[function] = [](const std::vector<QvReport::Value>&, QvReport::Value& out, std::string&) {
                out = QvReport::Value();
                return true;
            };
        if (std::string(name).rfind("Log", 0) == 0)
            view->AddReportFunctions(context);
        for (const QvReport::Parameter& p : layout.parameters)
        {
            QvReport::Value v = p.value;
            view->GetReportParameter(wxString::FromUTF8(p.name), v);
            context.parameters[wxString::FromUTF8(p.name).Lower().utf8_string()] = v;
        }
        ASSERT_TRUE(document.Build(layout, rows, context, reason)) << name << " " << reason;
        const wxString pdf = out + "/" + name + ".pdf";
        ASSERT_TRUE(document.WritePdf(pdf, 0, document.PageCount() - 1, reason)) << name;
        EXPECT_GE(PdfPages(pdf), 1) << name;
    }
}

TEST_F(ReportTest, FailuresLeaveNoFileAndSayWhy)
{
    StoreFlights(2);
    const std::string good =
        "<report><query><select>Id</select><from>Log</from></query>"
        "<detail height=\"5\"><field x=\"0\" y=\"0\" w=\"20\" h=\"5\" expr=\"Id\"/></detail></report>";
    struct Case
    {
        const char* name;
        std::string content;
        const char* message;
    };
    const Case cases[] = {
        {"Binary.rpt", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1rest", 12), "konnte nicht geöffnet werden"},
        {"Broken.rpt", "<report><query>", "konnte nicht geöffnet werden"},
        {"Writing.rpt",
         "<report><query><select>Id</select><from>Log</from><where>1=1; DELETE FROM Log</where></query>"
         "<detail height=\"5\"/></report>",
         "kann nicht geladen werden"},
        {"Unknown.rpt",
         "<report><query><select>Id</select><from>Log</from></query><detail height=\"5\">"
         "<field x=\"0\" y=\"0\" w=\"9\" h=\"5\" expr=\"NoSuchName\"/></detail></report>",
         "nosuchname"},
        {"Term.rpt",
         "<report><query><select>{NoSuchTerm} AS x</select><from>Log</from></query>"
         "<detail height=\"5\"/></report>",
         "{NoSuchTerm}"},
        // A row a page, the second of which refers to nothing: the pages
        // laid out on demand still fail the whole print.
        {"Late.rpt",
         "<report><query><select>Id</select><from>Log</from></query><detail height=\"200\">"
         "<field x=\"0\" y=\"0\" w=\"9\" h=\"5\" expr=\"RowNumber &lt; 2 or NoSuchLate\"/></detail></report>",
         "nosuchlate"},
    };
    for (const Case& c : cases)
    {
        view->layout = Layout(c.name, c.content);
        const wxString pdf = out + "/" + c.name + ".pdf";
        wxString error;
        EXPECT_FALSE(view->DoPrint(2, error, false, pdf)) << c.name;
        EXPECT_NE(error.Lower().Find(wxString::FromUTF8(c.message).Lower()), wxNOT_FOUND) << c.name << ": " << error;
        EXPECT_FALSE(wxFileExists(pdf)) << c.name;
        EXPECT_FALSE(view->IsPrinting());
    }
    EXPECT_EQ(doc->GetLogData()->GetCount(), 2);
    // A page that fails while the PDF is being written leaves the file that
    // was there as it was, and nothing of the new one.
    {
        view->layout = Layout("Late.rpt", cases[5].content);
        const wxString kept = out + "/Kept.pdf";
        wxFFile(kept, "wb").Write("old");
        wxString error;
        EXPECT_FALSE(view->DoPrint(2, error, false, kept));
        EXPECT_NE(error.Find("nosuchlate"), wxNOT_FOUND) << error;
        wxString text;
        wxFFile(kept, "rb").ReadAll(&text);
        EXPECT_EQ(text, "old");
        for (const auto& entry : std::filesystem::directory_iterator(std::string(out.utf8_str())))
            EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
    }
    // A missing layout, and a PDF folder that does not exist.
    view->layout = "NoSuchLayout";
    wxString error;
    EXPECT_FALSE(view->DoPrint(2, error, false, out + "/x.pdf"));
    EXPECT_NE(error.Find("NoSuchLayout"), wxNOT_FOUND);
    view->layout = Layout("Good.rpt", good);
    error.clear();
    EXPECT_FALSE(view->DoPrint(2, error, false, out + "/missing/x.pdf"));
    EXPECT_NE(error.Find("missing/x.pdf"), wxNOT_FOUND) << error;
    EXPECT_FALSE(wxFileExists(out + "/missing/x.pdf"));
}

TEST_F(ReportTest, ParametersAnswerInAnyCaseAndRestoreTheTotals)
{
    StoreFlights(2);
    QvReport::Value v;
    ASSERT_TRUE(view->GetReportParameter("isenglish", v));
    ASSERT_TRUE(view->GetReportParameter("OFFSETFLIGHTTIME", v));
    EXPECT_EQ(v.kind, QvReport::Value::Number);
    ASSERT_TRUE(view->GetReportParameter("Copyright", v));
    EXPECT_FALSE(v.text.empty());
    EXPECT_FALSE(view->GetReportParameter("NoSuchParameter", v));
}

TEST_F(ReportTest, PreviewPagesAndZoomAndPrintoutIntoABitmap)
{
    StoreFlights(30);
    view->layout = "LogJAR";
    QvReport::Document document;
    int orientation = 0;
    wxString error;
    ASSERT_TRUE(view->BuildReport(document, orientation, error)) << error;
    EXPECT_EQ(orientation, 2);
    ASSERT_EQ(document.PageCount(), 2);

    bool open = false;
    auto* preview = new CPrintPreviewFrame(document, &open);
    ASSERT_TRUE(preview->CreateWindow(frame, "Preview - Log"));
    EXPECT_TRUE(open);
    EXPECT_EQ(preview->GetZoomIndex(), 4); // whole page without a stored zoom
    EXPECT_FALSE(preview->IsCommandEnabled(32836));
    EXPECT_TRUE(preview->IsCommandEnabled(32838));
    preview->RunCommand(32838);
    EXPECT_EQ(preview->GetCurrentPage(), 2);
    EXPECT_FALSE(preview->IsCommandEnabled(32839));
    EXPECT_TRUE(preview->IsCommandEnabled(32837));
    preview->RunCommand(33051);
    EXPECT_EQ(config["General/Zoom"], 1);
    preview->Show();
    wxTheApp->ProcessPendingEvents();
    preview->RunCommand(32840);
    EXPECT_FALSE(open);
    wxTheApp->ProcessIdle(); // the closed window goes before the document

    // The next preview opens at the zoom chosen last.
    bool open2 = false;
    auto* again = new CPrintPreviewFrame(document, &open2);
    EXPECT_EQ(again->GetZoomIndex(), 1);
    delete again;

    // A printout page drawn into a bitmap holds ink.
    EXPECT_GT(DarkPixels(document, 0), 500);
}

TEST_F(ReportTest, ThePreviewLaysOutItsPagesWhileShownAndShowsWhatThePdfPrints)
{
    StoreFlights(250); // 24 rows a page: eleven pages
    view->layout = "LogJAR";
    QvReport::Document document;
    int orientation = 0;
    wxString error;
    ASSERT_TRUE(view->BuildReport(document, orientation, error)) << error;
    ASSERT_EQ(document.PageCount(), 11);
    // The first page at once from its own rows, the others while the
    // preview shows.
    EXPECT_EQ(document.PagesLaidOut(), 1);
    EXPECT_EQ(document.RowsRead(), 24);
    bool open = false;
    auto* preview = new CPrintPreviewFrame(document, &open);
    ASSERT_TRUE(preview->CreateWindow(frame, "Preview - Log"));
    EXPECT_EQ(preview->GetPageCount(), 11);
    preview->Show();
    for (int i = 0; i < 100000 && document.PagesLaidOut() < document.PageCount(); ++i)
    {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
    EXPECT_EQ(document.PagesLaidOut(), 11);
    EXPECT_EQ(document.RowsRead(), 250);

    // The last page shown and the last page printed carry the list's total.
    const CString total = ListSumRow(view)[6];
    ASSERT_EQ(total, "250:00");
    const std::string shown = PageLine(document, 10);
    EXPECT_NE(shown.find("|250:00|"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Seite 11 von 11"), std::string::npos) << shown;
    const wxString pdf = out + "/log.pdf";
    ASSERT_TRUE(view->DoPrint(2, error, false, pdf)) << error;
    EXPECT_EQ(PdfPages(pdf), 11);
    const std::string printed = PdfPageText(pdf, 11);
    EXPECT_NE(printed.find(" 250:00"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Seite 11 von 11"), std::string::npos) << printed;
    // Page for page: the carried totals and page lines the preview shows.
    ExpectPagesAsPrinted(document, pdf);
    preview->RunCommand(32840);
    wxTheApp->ProcessIdle();

    // A print reads the logbook as it stood when it began: a flight written
    // while its preview shows reaches neither its pages nor its count.
    QvReport::Document again;
    ASSERT_TRUE(view->BuildReport(again, orientation, error)) << error;
    EXPECT_EQ(again.RowsRead(), 24);
    ASSERT_TRUE(doc->GetConnection()->GetConnection()->IsWal());
    LogValues late = Flight(12, 28); // after all others
    late.flightTime = 6000;
    late.comment = "written meanwhile";
    Store(late);
    ASSERT_TRUE(again.LayOut(10, error)) << error;
    EXPECT_EQ(again.PageCount(), 11);
    EXPECT_EQ(again.RowsRead(), 250);
    const std::string last = PageLine(again, 10);
    EXPECT_NE(last.find("|250:00|"), std::string::npos) << last;
    EXPECT_NE(last.find("Seite 11 von 11"), std::string::npos) << last;
    EXPECT_EQ(last.find("written meanwhile"), std::string::npos) << last;
}

TEST_F(ReportTest, APrintOnTheDefaultJournalReadsItsRowsAtOnceSoWritesGoOn)
{
    // On the default journal a reader holds writers off: such a print does
    // not keep its statement open while its preview shows.
    ASSERT_NO_FATAL_FAILURE(ThirtyFlightsOnTheDefaultJournal());
    QvReport::Document document;
    int orientation = 0;
    wxString error;
    ASSERT_TRUE(view->BuildReport(document, orientation, error)) << error;
    EXPECT_EQ(document.PagesLaidOut(), 1);
    EXPECT_EQ(document.RowsRead(), 30);
    LogValues late = Flight(12, 28);
    late.comment = "written meanwhile";
    Store(late);
    ASSERT_TRUE(document.LayOut(1, error)) << error;
    const std::string last = PageLine(document, 1);
    EXPECT_NE(last.find("|30:00|"), std::string::npos) << last;
    EXPECT_NE(last.find("Seite 2 von 2"), std::string::npos) << last;
    EXPECT_EQ(last.find("written meanwhile"), std::string::npos) << last;
}

// A PDF is made before the program takes its next input: on the default
// journal too it reads its rows a page at a time, and the logbook takes
// writes again as soon as it is written.
// A PDF lays out, writes and lets go of each page in turn; the file is the
// one that drawing each page of a whole document in turn makes, to the byte
// (its creation date aside), also with a right-to-left comment that Pango
// draws itself in the middle of the print.
TEST_F(ReportTest, APdfWrittenPageByPageIsTheOneItsPagesDrawnInTurnMake)
{
    StoreFlights(130); // six pages of 24 rows
    Exec(wxString::FromUTF8("UPDATE Log SET Comment='טיסה סביב השדה' WHERE Comment='flight 60'"));
    Exec(wxString::FromUTF8("UPDATE Log SET Comment='Rundflug mit Gästen' WHERE Comment='flight 61'"));
    view->InitialUpdate();
    view->layout = "LogJAR";
    const wxString pdf = out + "/written.pdf";
    wxString error;
    ASSERT_TRUE(view->DoPrint(2, error, false, pdf)) << error;

    QvReport::Document document;
    int orientation = 0;
    ASSERT_TRUE(view->BuildReport(document, orientation, error)) << error;
    ASSERT_EQ(document.PageCount(), 6);
    const wxString drawn = out + "/drawn.pdf";
    cairo_surface_t* surface =
        cairo_pdf_surface_create(drawn.utf8_str(), document.PageWidth(), document.PageHeight());
    cairo_t* cr = cairo_create(surface);
    for (int page = 0; page < document.PageCount(); ++page)
    {
        document.DrawPage(cr, page, 1);
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);

    const auto bytes = [](const wxString& path) {
        std::string data;
        wxFFile file(path, "rb");
        EXPECT_TRUE(file.IsOpened()) << path;
        if (file.IsOpened())
        {
            data.resize(static_cast<size_t>(file.Length()));
            file.Read(data.data(), data.size());
        }
        // The creation date is the only thing that may differ.
        const size_t date = data.find("/CreationDate (");
        if (date != std::string::npos)
            data.erase(date, data.find(')', date) - date);
        return data;
    };
    const std::string written = bytes(pdf);
    ASSERT_GT(written.size(), 10000u);
    EXPECT_TRUE(written == bytes(drawn)) << "the PDFs differ";
    const std::string text = Capture("pdftotext -layout '" + std::string(pdf.utf8_str()) + "' - 2>/dev/null");
    EXPECT_NE(text.find("flight 130"), std::string::npos);
    // (The remark takes two lines of its cell.)
    EXPECT_NE(text.find("Rundflug mit"), std::string::npos);
    EXPECT_NE(text.find("Gästen"), std::string::npos);
    EXPECT_NE(PdfPageText(pdf, 3).find("השדה"), std::string::npos) << PdfPageText(pdf, 3);
    EXPECT_NE(text.find("Seite 6 von 6"), std::string::npos);
}

TEST_F(ReportTest, APdfOnTheDefaultJournalReadsPageByPageAndWritesGoOnAfterIt)
{
    ASSERT_NO_FATAL_FAILURE(ThirtyFlightsOnTheDefaultJournal());
    {
        QvReport::Document document;
        int orientation = 0;
        wxString error;
        ASSERT_TRUE(view->BuildReport(document, orientation, error, true)) << error;
        EXPECT_EQ(document.PagesLaidOut(), 1);
        EXPECT_EQ(document.RowsRead(), 24);
    }
    const wxString pdf = out + "/Journal.pdf";
    wxString error;
    ASSERT_TRUE(view->DoPrint(2, error, false, pdf)) << error;
    ASSERT_EQ(PdfPages(pdf), 2);
    const std::string last = PdfPageText(pdf, 2);
    EXPECT_NE(last.find("30:00"), std::string::npos) << last;
    EXPECT_NE(last.find("Seite 2 von 2"), std::string::npos) << last;
    // It prints what a document that reads all rows first and keeps its
    // pages prints.
    {
        QvReport::Document whole;
        int orientation = 0;
        ASSERT_TRUE(view->BuildReport(whole, orientation, error)) << error;
        EXPECT_EQ(whole.RowsRead(), 30);
        const wxString wholePdf = out + "/Whole.pdf";
        ASSERT_TRUE(whole.WritePdf(wholePdf, 0, whole.PageCount() - 1, error)) << error;
        const auto text = [](const wxString& path) {
            return Capture("pdftotext -layout '" + std::string(path.utf8_str()) + "' - 2>/dev/null");
        };
        EXPECT_EQ(text(pdf), text(wholePdf));
        EXPECT_FALSE(text(pdf).empty());
    }
    LogValues late = Flight(12, 28);
    late.comment = "written after";
    Store(late);
    EXPECT_EQ(doc->GetLogData()->GetCount(), 31);
}

TEST_F(ReportTest, ThePreviewOfAShortOrEmptyLogbookShowsWhatThePdfPrints)
{
    view->layout = "LogJAR";
    // None, fewer than a page (24 rows), a full page, and one row more.
    int stored = 0;
    for (const int flights : {0, 5, 24, 25})
    {
        SCOPED_TRACE(flights);
        for (; stored < flights; ++stored)
        {
            LogValues v = Flight(1 + stored / 28, 1 + stored % 28);
            v.flightTime = 60;
            Store(v);
        }
        view->InitialUpdate();
        QvReport::Document document;
        int orientation = 0;
        wxString error;
        ASSERT_TRUE(view->BuildReport(document, orientation, error)) << error;
        bool open = false;
        auto* preview = new CPrintPreviewFrame(document, &open);
        ASSERT_TRUE(preview->CreateWindow(frame, "Preview - Log"));
        preview->Show();
        for (int i = 0; i < 100000 && document.PagesLaidOut() < document.PageCount(); ++i)
        {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
        }
        EXPECT_EQ(document.PagesLaidOut(), document.PageCount());
        EXPECT_EQ(document.RowsRead(), flights);
        const int pages = document.PageCount();
        EXPECT_EQ(preview->GetPageCount(), pages);
        EXPECT_EQ(pages, flights > 24 ? 2 : 1);
        const std::string shown = PageLine(document, pages - 1);
        const std::string pageLine = "Seite " + std::to_string(pages) + " von " + std::to_string(pages);
        EXPECT_NE(shown.find(pageLine), std::string::npos) << shown;
        // The page the preview draws holds ink.
        EXPECT_GT(DarkPixels(document, pages - 1), 500);
        const wxString pdf = out + wxString::Format("/short%d.pdf", flights);
        ASSERT_TRUE(view->DoPrint(2, error, false, pdf)) << error;
        ExpectPagesAsPrinted(document, pdf);
        preview->RunCommand(32840);
        wxTheApp->ProcessIdle();
    }
}

TEST_F(ReportTest, PreviewRunsModallyUntilClosed)
{
    StoreFlights(30);
    view->layout = "LogJAR";
    bool parentDisabledMeanwhile = false;
    int pageSeen = 0;
    // Once the preview shows: turn a page, then close it with its button.
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* preview = dynamic_cast<CPrintPreviewFrame*>(w); preview && preview->IsShown())
            {
                timer.Stop();
                parentDisabledMeanwhile = !frame->IsEnabled();
                EXPECT_TRUE(preview->GetTitle().EndsWith(view->GetTitle()));
                preview->RunCommand(32839);
                pageSeen = preview->GetCurrentPage();
                preview->RunCommand(32840);
                return;
            }
    });
    timer.Start(50);
    wxString error;
    EXPECT_TRUE(view->DoPrint(1, error, false, wxString())) << error;
    EXPECT_TRUE(parentDisabledMeanwhile);
    EXPECT_EQ(pageSeen, 2);
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_FALSE(view->IsPrinting());
}

TEST_F(ReportTest, PrintedLogbookCarriesEarlierYearsWhileTheListShowsOne)
{
    for (int year : {2023, 2023, 2024})
    {
        LogValues v = Flight();
        v.date = COleDateTime(year, 3, 1, 10, 0, 0);
        v.flightTime = 90;
        Store(v);
    }
    Configure("QuillavenViewSumType=1,LogType=0");
    view->InitialUpdate();
    view->SetYear(2024);
    // The list's carried totals, once read beside the window.
    ASSERT_TRUE(PumpUntil([&] { return !view->SumsWaiting() && !view->GetLogList().CarriedWaiting(); }, 60000));
    const auto before = view->GetLogList().GetTotals();
    EXPECT_NE(before, std::decay_t<decltype(before)>{}) << "the list carries no earlier year";
    view->layout = "LogJAR";
    QvReport::Value v;
    ASSERT_TRUE(view->GetReportParameter("OffsetFlightTime", v));
    EXPECT_EQ(v.AsNumber(), 180); // the two flights of 2023
    EXPECT_EQ(view->GetLogList().GetTotals(), before);

    // In a print the totals are computed once and the list's come back.
    QvReport::Document document;
    int orientation = 0;
    wxString error;
    ASSERT_TRUE(view->BuildReport(document, orientation, error)) << error;
    EXPECT_EQ(document.PageCount(), 1);
    EXPECT_EQ(view->GetLogList().GetTotals(), before);
}

TEST_F(ReportTest, FlightLogLayoutFollowsTheSettings)
{
    StoreFlights(1);
    const wxString folder = GetProgramFolder(true);
    struct Case
    {
        const char* settings;
        wxString layout;
    };
    const Case cases[] = {
        {"LogLayoutType=0,LogType=0", folder + "LogJARLandscape.rpt"},
        {"LogLayoutType=2,LogType=0", folder + "Log.rpt"},
        {"LogLayoutType=4,LogUserLayout='',LogType=0", "LogJAR"},
        {"LogLayoutType=4,LogUserLayout='',LogType=1", "LogFAR"},
        {"LogLayoutType=4,LogUserLayout='/no/such.rpt',LogType=1", "LogFAR"},
    };
    for (const Case& c : cases)
    {
        Configure(c.settings);
        EXPECT_EQ(view->GetLayout(), c.layout) << c.settings;
    }
}

namespace {
// The bounds of the ink of a PDF page in millimetres from the paper's edges
// (left, top, right, bottom), from the page rendered by pdftoppm.
struct Ink
{
    double left = -1, top = -1, right = -1, bottom = -1;
};

// The program's printer settings, put back at the end of a test.
struct KeepPrintData
{
    const wxPrintData data = QvPrintData();
    ~KeepPrintData() { QvPrintData() = data; }
};

// A PDF page rendered by pdftoppm in grey, one byte a pixel; empty when it
// could not be read.
std::vector<unsigned char> RenderedPage(const wxString& pdf, int page, int dpi, int& w, int& h)
{
    const std::string base = std::string(pdf.utf8_str()) + "-ink";
    Capture("pdftoppm -r " + std::to_string(dpi) + " -gray -singlefile -f " + std::to_string(page) + " -l " +
            std::to_string(page) + " '" + std::string(pdf.utf8_str()) + "' '" + base + "' 2>&1");
    std::vector<unsigned char> pixels;
    FILE* f = std::fopen((base + ".pgm").c_str(), "rb");
    if (!f)
        return pixels;
    int max = 0;
    if (std::fscanf(f, "P5 %d %d %d", &w, &h, &max) == 3 && w > 0 && h > 0)
    {
        std::fgetc(f);
        pixels.resize(static_cast<size_t>(w) * h);
        if (std::fread(pixels.data(), 1, pixels.size(), f) != pixels.size())
            pixels.clear();
    }
    std::fclose(f);
    return pixels;
}

Ink InkBounds(const wxString& pdf, int page)
{
    const int dpi = 144;
    int w = 0, h = 0;
    const std::vector<unsigned char> pixels = RenderedPage(pdf, page, dpi, w, h);
    Ink ink;
    if (pixels.empty())
        return ink;
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (pixels[static_cast<size_t>(y) * w + x] < 160)
            {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    const double mm = 25.4 / dpi;
    if (x1 >= 0)
        ink = {x0 * mm, y0 * mm, (w - 1 - x1) * mm, (h - 1 - y1) * mm};
    return ink;
}

// A word of a PDF page as pdftotext -bbox places it, in points.
struct PdfWord
{
    double x0, y0, x1, y1;
    std::string text;
};

std::vector<PdfWord> PdfWords(const wxString& pdf, int page)
{
    const std::string boxes = Capture("pdftotext -bbox -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                      " '" + std::string(pdf.utf8_str()) + "' - 2>/dev/null");
    std::vector<PdfWord> words;
    for (size_t at = boxes.find("<word "); at != std::string::npos; at = boxes.find("<word ", at + 1))
    {
        PdfWord word{};
        char text[128] = {};
        if (std::sscanf(boxes.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%127[^<]",
                        &word.x0, &word.y0, &word.x1, &word.y1, text) == 5)
        {
            word.text = text;
            words.push_back(word);
        }
    }
    return words;
}

} // namespace

TEST_F(ReportTest, PagesKeepTheLayoutsMarginsOnEveryPaperAndRoad)
{
    StoreFlights(30);
    const KeepPrintData keep;
    struct Case
    {
        const char* layout;
        wxPaperSize paper;
        bool wholeWidth; // the layout's frames span its whole width
    };
    const Case cases[] = {
        {"Log", wxPAPER_A4, false},
        {"LogJARLandscape", wxPAPER_A4, true},
        {"Log", wxPAPER_LETTER, false},
        {"LogJARLandscape", wxPAPER_LETTER, true},
    };
    for (const Case& c : cases)
    {
        const std::string what = std::string(c.layout) + (c.paper == wxPAPER_A4 ? " A4" : " Letter");
        QvPrintData().SetPaperId(c.paper);
        view->layout = c.layout;
        QvReport::Document document;
        int orientation = 0;
        wxString error;
        ASSERT_TRUE(view->BuildReport(document, orientation, error)) << what << ": " << error;
        const wxString pdf = out + "/export.pdf";
        ASSERT_TRUE(view->DoPrint(2, error, false, pdf)) << what << ": " << error;
        {
            const Ink ink = InkBounds(pdf, 1);
            const std::string& road = what;
            // The layout's 10 mm from the paper's left edge and its first
            // line below the top margin; the
            // frames end 10 mm before the right edge where they span the
            // page on its own paper, and no ink leaves the margins.
            EXPECT_NEAR(ink.left, 10, 0.6) << road;
            EXPECT_GE(ink.top, 9.4) << road; // the first line's text begins below its box's top
            EXPECT_LE(ink.top, 12) << road;
            EXPECT_GE(ink.right, 9.4) << road;
            EXPECT_GE(ink.bottom, 9.4) << road;
            if (c.wholeWidth && c.paper == wxPAPER_A4)
            {
                EXPECT_NEAR(ink.right, 10, 0.6) << road;
            }
        }
        // The paper of the printer settings, in the layout's orientation.
        const std::string size = Capture("pdfinfo '" + std::string(pdf.utf8_str()) + "' | grep 'Page size'");
        const bool landscape = document.PageWidth() > document.PageHeight();
        const char* expected = c.paper == wxPAPER_A4 ? (landscape ? "841.89 x 595.276" : "595.276 x 841.89")
                                                     : (landscape ? "792 x 612" : "612 x 792");
        EXPECT_NE(size.find(expected), std::string::npos) << what << ": " << size;
    }
}

// Layouts of one's own that once took the program down (found by fuzzing
// the layout reader) are refused with their reason in the program's
// language; numbers out of any sensible range print clamped.
TEST_F(ReportTest, HostileLayoutsAreRefusedOrClampedAndNeverTakeTheProgramDown)
{
    StoreFlights(2);
    const auto layout = [](const std::string& detailAttributes, const std::string& item) {
        return "<report><query><select>Id</select><from>Log</from></query><detail height=\"5\"" + detailAttributes +
               ">" + item + "</detail></report>";
    };
    const auto field = [](const std::string& expr) {
        return "<field x=\"0\" y=\"0\" w=\"60\" h=\"5\" expr=\"" + expr + "\"/>";
    };
    std::string chain = "1";
    for (int i = 0; i < 50000; ++i)
        chain += "+1";
    struct Case
    {
        const char* what;
        std::string content;
        const char* message;
    };
    const Case cases[] = {
        {"brackets", layout("", field(std::string(10000, '(') + "1" + std::string(10000, ')'))),
         "tiefer als 100 Ebenen"},
        {"minus", layout("", field(std::string(20000, '-') + "1")), "tiefer als 100 Ebenen"},
        {"not", layout("", field([] {
                           std::string s;
                           for (int i = 0; i < 20000; ++i)
                               s += "not ";
                           return s + "1";
                       }())),
         "tiefer als 100 Ebenen"},
        {"chain", layout("", field(chain)), "tiefer als 100 Ebenen"},
        {"call arguments", layout("", field([] {
                                      std::string s;
                                      for (int i = 0; i < 5000; ++i)
                                          s += "If(";
                                      return s + "1" + std::string(5000, ')');
                                  }())),
         "tiefer als 100 Ebenen"},
        {"rows", layout(" rows=\"2147483647\"", "<line x=\"0\" y=\"0\" w=\"10\" h=\"0\" always=\"1\"/>"),
         "Zeilen je Seite"},
        {"rows off the page", layout(" rows=\"100\"", ""), "Zeilen je Seite"},
        {"font size",
         "<report fontsize=\"99999999999\"><query><select>Id</select><from>Log</from></query>"
         "<detail height=\"5\"/></report>",
         "Schriftgröße"},
        {"item size", layout("", "<field x=\"0\" y=\"0\" w=\"99999999999\" h=\"5\" expr=\"Id\"/>"), "Lage oder Größe"},
        {"line width", layout("", "<line x=\"0\" y=\"0\" w=\"10\" h=\"0\" width=\"99999\"/>"), "Linienstärke"},
        {"margin",
         "<report margin=\"200\"><query><select>Id</select><from>Log</from></query>"
         "<detail height=\"5\"/></report>",
         "Rand"},
        // Every value given is read, or the layout is refused with its reason.
        {"negative margin",
         "<report margin=\"-10\"><query><select>Id</select><from>Log</from></query>"
         "<detail height=\"5\"/></report>",
         "Rand"},
        {"margin with an exponent",
         "<report margin=\"1e9\"><query><select>Id</select><from>Log</from></query>"
         "<detail height=\"5\"/></report>",
         "Rand"},
        {"number with a unit", layout("", "<field x=\"0\" y=\"0\" w=\"60mm\" h=\"5\" expr=\"Id\"/>"),
         "w=\"60mm\" von <field> im Layout kann nicht gelesen werden; erwartet wird eine Zahl"},
        {"rows not whole", layout(" rows=\"2.5\"", ""), "erwartet wird eine ganze Zahl"},
        {"flag", layout("", "<field x=\"0\" y=\"0\" w=\"60\" h=\"5\" bold=\"yes\" expr=\"Id\"/>"),
         "erwartet wird 1 oder 0"},
        {"alignment", layout("", "<field x=\"0\" y=\"0\" w=\"60\" h=\"5\" align=\"middle\" expr=\"Id\"/>"),
         "erwartet wird left, right, center"},
        {"orientation",
         "<report orientation=\"sideways\"><query><select>Id</select><from>Log</from></query>"
         "<detail height=\"5\"/></report>",
         "erwartet wird portrait, landscape"},
        {"number parameter",
         "<report><query><select>Id</select><from>Log</from></query><parameter name=\"P\" type=\"number\" "
         "default=\"ten\"/><detail height=\"5\"/></report>",
         "erwartet wird eine Zahl"},
        {"misspelt attribute", layout(" heigth=\"5\"", ""), "unbekanntes Attribut \"heigth\""},
        {"unknown element", layout("", "<image x=\"0\"/>"), "unbekanntes Element <image>"},
        {"no detail height",
         "<report><query><select>Id</select><from>Log</from></query><detail/></report>",
         "keinen Detailbereich mit einer Höhe"},
        {"unknown name", layout("", field("NoSuchName")), "unbekannter Name \"nosuchname\""},
        {"expression syntax", layout("", field("Id +")), "ein Ausdruck endet zu früh"},
        {"column the logbook lacks",
         "<report><query><select>NoSuchColumn</select><from>Log</from></query><detail height=\"5\"/></report>",
         "es gibt keine Spalte \"NoSuchColumn\""},
    };
    for (const Case& c : cases)
    {
        view->layout = Layout("Hostile.rpt", c.content);
        const wxString pdf = out + "/hostile.pdf";
        wxString error;
        EXPECT_FALSE(view->DoPrint(2, error, false, pdf)) << c.what;
        EXPECT_NE(error.Find(wxString::FromUTF8(c.message)), wxNOT_FOUND) << c.what << ": " << error;
        EXPECT_FALSE(wxFileExists(pdf)) << c.what;
    }
    wxString error;
    // Numbers with an exponent and blanks around them are read as written.
    QvReport::Layout read;
    ASSERT_TRUE(QvReport::LoadLayout(
        Layout("Exponent.rpt", "<report margin=\" 1.5e1 \" fontsize=\"+8\"><query><select>Id</select><from>Log</from>"
                               "</query><detail height=\"5E0\"/></report>"),
        read, error))
        << error;
    EXPECT_EQ(read.margin, 15);
    EXPECT_EQ(read.fontSize, 8);
    EXPECT_EQ(read.detail.height, 5);
    // Numbers far out of range go to the formatting functions clamped.
    const std::string huge = "99999999999999999999*99999999999999999999";
    const std::string infinite =
        huge + "*" + huge + "*" + huge + "*" + huge + "*" + huge + "*" + huge + "*" + huge + "*" + huge;
    std::string items;
    int y = 0;
    for (const std::string& expr : std::vector<std::string>{
             "FormatMinutes(" + huge + ")", "FormatMinutes(0-" + infinite + ")",
             "FormatFixedPoint(" + huge + ", " + huge + ")", "IntToText(0-" + huge + ")",
             "FormatTime('2024-01-02 10:00:00', " + huge + ")", "FormatCoordinate(" + huge + ", " + infinite + ")",
             "Airfield('A', 'B', 'C') &amp; ShowAirfieldsAs",
             // Sums of stored minutes and counts beyond an int are written whole.
             "FormatMinutes(2147483647 + 2147483647 + 30, 0, 1)", "IntToText(2147483647 + 2147483647)"})
        items += "<field x=\"0\" y=\"" + std::to_string(y++ * 5) + "\" w=\"150\" h=\"5\" expr=\"" + expr + "\"/>";
    view->layout = Layout("Clamped.rpt", "<report><query><select>Id</select><from>Log</from></query>"
                                         "<parameter name=\"ShowAirfieldsAs\" type=\"number\" "
                                         "default=\"99999999999999999999\"/><detail height=\"40\">" + items + "</detail></report>");
    ASSERT_TRUE(view->DoPrint(2, error, false, out + "/clamped.pdf")) << error;
    EXPECT_NE(PdfPageText(out + "/clamped.pdf", 1).find("16666666666666:40"), std::string::npos);
    EXPECT_NE(PdfPageText(out + "/clamped.pdf", 1).find("71582788:44"), std::string::npos);
    EXPECT_NE(PdfPageText(out + "/clamped.pdf", 1).find("4294967294"), std::string::npos);
}

// However long a text is, it draws inside its cell: 30,000 characters of
// words wrapped in a cell of 5 mm, one unbroken word of 100,000 characters
// wrapped down a tall cell (in the time of what the cell shows), and a font
// too big for its cell. Each page rendered by pdftoppm has ink inside the
// cells and none outside them.
TEST_F(ReportTest, ALongTextDrawsInsideItsCell)
{
    std::string words;
    while (words.size() < 30000)
        words += "Platzrunde ";
    StoreFlights(2);
    Exec("UPDATE Log SET Comment='" + std::string(100000, 'x') + "' WHERE Comment='flight 1'");
    Exec("UPDATE Log SET Comment='" + words + "' WHERE Comment='flight 2'");
    view->InitialUpdate();
    const KeepPrintData keep;
    QvPrintData().SetPaperId(wxPAPER_A4);
    struct Cell
    {
        double x, y, w, h;
    };
    // One row a page, each row at the top margin (10 mm).
    const Cell cells[] = {{0, 0, 40, 5}, {50, 0, 30, 200}, {90, 0, 40, 5}};
    view->layout = Layout("Long.rpt", R"xml(<report margin="10" fontsize="8">
<query><select>Log.Id,Log.Comment</select><from>Log</from><orderby>Log.Id</orderby></query>
<detail height="250"><field x="0" y="0" w="40" h="5" wrap="1" expr="Comment"/>
<field x="50" y="0" w="30" h="200" wrap="1" expr="Comment"/>
<field x="90" y="0" w="40" h="5" size="60" expr="'Gg' &amp; Comment"/></detail>
</report>)xml");
    const wxString pdf = out + "/long.pdf";
    wxString error;
    ASSERT_TRUE(view->DoPrint(2, error, false, pdf)) << error;
    ASSERT_EQ(PdfPages(pdf), 2);
    const int dpi = 72;
    const double mm = 25.4 / dpi, slack = 0.6;
    for (int page = 1; page <= 2; ++page)
    {
        int w = 0, h = 0;
        const std::vector<unsigned char> pixels = RenderedPage(pdf, page, dpi, w, h);
        ASSERT_FALSE(pixels.empty());
        int inside[3] = {0, 0, 0}, outside = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                if (pixels[static_cast<size_t>(y) * w + x] >= 128)
                    continue;
                const double px = x * mm - 10, py = y * mm - 10;
                int in = -1;
                for (int c = 0; c < 3 && in < 0; ++c)
                    if (px >= cells[c].x - slack && px <= cells[c].x + cells[c].w + slack && py >= cells[c].y - slack &&
                        py <= cells[c].y + cells[c].h + slack)
                        in = c;
                if (in >= 0)
                    ++inside[in];
                else
                    ++outside;
            }
        EXPECT_EQ(outside, 0) << "page " << page;
        for (int c = 0; c < 3; ++c)
            EXPECT_GT(inside[c], 0) << "page " << page << ", cell " << c;
    }
    // The tall cell shows the word over many lines and cuts it with "…".
    const std::string first = PdfPageText(pdf, 1);
    EXPECT_NE(first.find("xxxxxxxx\n"), std::string::npos);
    EXPECT_NE(first.find("…"), std::string::npos) << first.substr(0, 600) << "\n...\n" << first.substr(first.size() - 600);
    EXPECT_NE(PdfPageText(pdf, 2).find("Platzrunde"), std::string::npos);
}

// A text far too long for its cell shows its start and "…", and the PDF's
// text layer reads what shows, not the hidden rest: a text of 1.5 million
// characters (wider than Pango's measure reaches), and a right-to-left text
// that Pango draws itself, in a one-line and a wrapped cell.
TEST_F(ReportTest, AOneLineCellCutsAnyTextWithAnEllipsisAndHidesTheRestFromTheTextLayer)
{
    StoreFlights(2);
    Exec("UPDATE Log SET Comment='" + std::string(1500000, 'x') + " HIDDEN' WHERE Comment='flight 1'");
    std::string hebrew;
    for (int i = 0; i < 400; ++i)
        hebrew += "טיסה סביב השדה ";
    Exec(wxString::FromUTF8(("UPDATE Log SET Comment='" + hebrew + "' WHERE Comment='flight 2'").c_str()));
    view->InitialUpdate();
    const KeepPrintData keep;
    QvPrintData().SetPaperId(wxPAPER_A4);
    view->layout = Layout("OneLine.rpt", R"xml(<report margin="10" fontsize="8">
<query><select>Log.Id,Log.Comment</select><from>Log</from><orderby>Log.Id</orderby></query>
<detail height="250"><field x="0" y="0" w="40" h="5" expr="Comment"/>
<field x="0" y="20" w="40" h="8" wrap="1" expr="Comment"/></detail>
</report>)xml");
    const wxString pdf = out + "/oneline.pdf";
    wxString error;
    ASSERT_TRUE(view->DoPrint(2, error, false, pdf)) << error;
    ASSERT_EQ(PdfPages(pdf), 2);
    const auto count = [](const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
            ++n;
        return n;
    };
    // The one-line cell's text is the page's first line.
    const std::string latin = PdfPageText(pdf, 1);
    const std::string line = latin.substr(0, latin.find('\n'));
    EXPECT_NE(line.find("xxxx"), std::string::npos) << latin.substr(0, 300);
    EXPECT_NE(line.find("…"), std::string::npos) << latin.substr(0, 300);
    EXPECT_EQ(latin.find("HIDDEN"), std::string::npos);
    EXPECT_LT(count(latin, "x"), 400u);
    const std::string rtl = PdfPageText(pdf, 2);
    EXPECT_GT(count(rtl, "השדה"), 0u) << rtl.substr(0, 300);
    EXPECT_LT(count(rtl, "השדה"), 20u) << rtl.substr(0, 300);
}

// A pilot with tens of thousands of hours and landings: each total of a logbook page is
// drawn whole inside its cell (pdftotext -bbox), on every logbook layout,
// and no glyph of an ellipsis is in any font of the PDF.
TEST_F(ReportTest, TotalsAreDrawnWholeInsideTheirCells)
{
    StoreFlights(30);
    // On A4 the page is the design, so the cells stand where the layout says.
    const KeepPrintData keep;
    QvPrintData().SetPaperId(wxPAPER_A4);
    // 1,550 hours and 255 landings a flight: 46,500 hours in all.
    Exec("UPDATE Log SET FlightTime=93000,BlockDuration=93000,FlightTimeNight=93000,FlightTimeIfr=93000,"
         "Landings=255,LandingsNight=100");
    view->InitialUpdate();
    for (const char* name : {"LogJARLandscape", "LogFARLandscape", "LogJAROldLandscape", "LogFAROldLandscape"})
    {
        view->layout = name;
        const wxString pdf = out + "/" + name + ".pdf";
        wxString error;
        ASSERT_TRUE(view->DoPrint(2, error, false, pdf)) << name << ": " << error;
        QvReport::Layout layout;
        ASSERT_TRUE(QvReport::LoadLayout(GetProgramFolder(true) + name + ".rpt", layout, error)) << name;
        const double pt = 72 / 25.4;
        const double footerTop = (210 - layout.margin - layout.pageFooter.height) * pt;
        int totals = 0;
        for (const PdfWord& found : PdfWords(pdf, PdfPages(pdf)))
        {
            const double x0 = found.x0, x1 = found.x1;
            const char* word = found.text.c_str();
            if (found.y0 < footerTop || std::count_if(found.text.begin(), found.text.end(), ::isdigit) < 5)
                continue;
            // The footer's narrowest field under the word's middle.
            const QvReport::Item* cell = nullptr;
            for (const QvReport::Item& item : layout.pageFooter.items)
                if (item.kind == QvReport::Item::Field && (layout.margin + item.x) * pt <= (x0 + x1) / 2 &&
                    (x0 + x1) / 2 <= (layout.margin + item.x + item.w) * pt && (!cell || item.w < cell->w))
                    cell = &item;
            ASSERT_NE(cell, nullptr) << name << " " << word;
            EXPECT_GE(x0, (layout.margin + cell->x) * pt - 0.5) << name << " " << word;
            EXPECT_LE(x1, (layout.margin + cell->x + cell->w) * pt + 0.5) << name << " " << word;
            ++totals;
        }
        EXPECT_GE(totals, 3) << name;
        const std::string ellipses =
            Capture("python3 -c \"import re,sys,zlib\nn=0\nfor m in re.finditer(rb'stream\\r?\\n(.*?)endstream', "
                    "open(sys.argv[1],'rb').read(), re.S):\n"
                    "  try: t=zlib.decompress(m.group(1))\n  except Exception: continue\n  n+=t.count(b'<2026>') if "
                    "b'bfchar' in t or b'bfrange' in t else 0\n"
                    "print(n)\" '" +
                    std::string(pdf.utf8_str()) + "'");
        EXPECT_EQ(ellipses, "0\n") << name;
    }
}

// A glider has no engine: its time prints under the total time of the
// EASA logbook, never under SP SE or SP ME, whatever class its type keeps.
TEST_F(ReportTest, AGlidersTimeCountsInTheTotalButNotAsSinglePilotEngineTime)
{
    LogValues glide = Flight(1);
    glide.aircraftId = glider; // its type keeps the class "single engine"
    glide.flightTime = glide.blockDuration = glide.flightDuration = 135;
    Store(glide);
    LogValues power = Flight(2);
    power.flightTime = power.blockDuration = power.flightDuration = 60;
    Store(power);
    view->InitialUpdate();
    const KeepPrintData keep;
    QvPrintData().SetPaperId(wxPAPER_A4);
    view->layout = "LogJARLandscape";
    const wxString pdf = out + "/glider.pdf";
    wxString error;
    ASSERT_TRUE(view->DoPrint(2, error, false, pdf)) << error;
    QvReport::Layout layout;
    ASSERT_TRUE(QvReport::LoadLayout(GetProgramFolder(true) + "LogJARLandscape.rpt", layout, error)) << error;
    const double pt = 72 / 25.4;
    // Each column's span on the paper, from its heading.
    const auto column = [&](const char* heading) {
        for (const QvReport::Item& item : layout.columnHeader.items)
            if (item.kind == QvReport::Item::Text && item.en == heading)
                return std::make_pair((layout.margin + item.x) * pt, (layout.margin + item.x + item.w) * pt);
        ADD_FAILURE() << heading;
        return std::make_pair(0.0, 0.0);
    };
    const std::vector<PdfWord> words = PdfWords(pdf, 1);
    const auto row = [&](const std::string& tail) {
        for (const PdfWord& w : words)
            if (w.text == tail)
                return std::make_pair(w.y0, w.y1);
        ADD_FAILURE() << tail;
        return std::make_pair(0.0, 0.0);
    };
    const double footerTop = (210 - layout.margin - layout.pageFooter.height) * pt;
    // The words in a column: of a row (by its tail number) or of the footer.
    const auto cells = [&](const char* heading, const std::string& tail) {
        const auto [x0, x1] = column(heading);
        const auto [y0, y1] = tail.empty() ? std::make_pair(footerTop, 1e9) : row(tail);
        std::string found;
        for (const PdfWord& w : words)
            if ((w.x0 + w.x1) / 2 > x0 && (w.x0 + w.x1) / 2 < x1 && (w.y0 + w.y1) / 2 > y0 && (w.y0 + w.y1) / 2 < y1)
                found += w.text + " ";
        return found;
    };
    EXPECT_EQ(cells("SP SE", "D-1234"), "");
    EXPECT_EQ(cells("SP ME", "D-1234"), "");
    EXPECT_EQ(cells("Total time", "D-1234"), "02:15 ");
    EXPECT_EQ(cells("SP SE", "D-EABC"), "01:00 ");
    EXPECT_EQ(cells("Total time", "D-EABC"), "01:00 ");
    // The page's and the whole total: the single-engine hour alone under
    // SP SE, both flights under the total time.
    EXPECT_EQ(cells("SP SE", ""), "01:00 01:00 ");
    EXPECT_EQ(cells("SP ME", ""), "");
    EXPECT_EQ(cells("Total time", ""), "03:15 03:15 ");
}

// A page's texts are drawn from their shaped glyphs, gathered by font. The
// PDF read back with pdftotext keeps every text whole and in its cell:
// German numbers right-aligned, a long comment cut at its cell's end, a
// heading wrapped onto two lines and a right-aligned total. The preview's
// drawing of the page puts its ink where pdftoppm's rendering of the PDF does.
TEST_F(ReportTest, TextsStandInTheirCellsAlikeInThePdfAndThePreview)
{
    StoreFlights(5);
    Exec(wxString::FromUTF8(
        "UPDATE Log SET Comment='Platzrunden über Öhringen und zurück nach Hause' WHERE Comment='flight 2'"));
    view->InitialUpdate();
    const KeepPrintData keep;
    QvPrintData().SetPaperId(wxPAPER_A4);
    view->layout = Layout("Cells.rpt", R"xml(<report margin="10" fontsize="8">
<query><select>Log.Id,Log.Comment,Log.FlightTime</select><from>Log</from><orderby>Log.Id</orderby></query>
<sum name="time" expr="FlightTime"/>
<columnheader height="12"><text x="0" y="0" w="22" h="12" en="Flugzeit bei Tag und bei Nacht" de="Flugzeit bei Tag und bei Nacht" wrap="1" bold="1"/></columnheader>
<detail height="6"><field x="0" y="0" w="40" h="6" expr="FormatFixedPoint(Id * 123456789, 2)" align="right"/>
<field x="45" y="0" w="25" h="6" expr="Comment"/><box x="0" y="0" w="70" h="6"/></detail>
<pagefooter height="8"><field x="0" y="0" w="40" h="8" expr="FormatMinutes(page.time)" align="right" bold="1"/></pagefooter>
</report>)xml");
    const wxString pdf = out + "/cells.pdf";
    wxString error;
    ASSERT_TRUE(view->DoPrint(2, error, false, pdf)) << error;
    const double pt = 72 / 25.4;
    const std::vector<PdfWord> words = PdfWords(pdf, 1);
    const auto word = [&words](const std::string& text) {
        auto found = std::find_if(words.begin(), words.end(), [&text](const PdfWord& w) { return w.text == text; });
        return found == words.end() ? nullptr : &*found;
    };
    // Each number ends at its cell's right edge, in its own row.
    const char* numbers[] = {"1.234.567,89", "2.469.135,78", "3.703.703,67", "4.938.271,56", "6.172.839,45"};
    for (int row = 0; row < 5; ++row)
    {
        const PdfWord* number = word(numbers[row]);
        ASSERT_NE(number, nullptr) << numbers[row];
        EXPECT_NEAR(number->x1, 50 * pt, 1.5) << numbers[row];
        const double top = (22 + 6 * row) * pt;
        EXPECT_GT(number->y0, top) << numbers[row];
        EXPECT_LT(number->y1, top + 6 * pt) << numbers[row];
    }
    // The comment is cut with "…" inside its cell; the text layer reads
    // what shows, so the cut part is not in it.
    const PdfWord* comment = word("Platzrunden");
    ASSERT_NE(comment, nullptr);
    const auto cut = std::find_if(words.begin(), words.end(), [](const PdfWord& w) {
        return w.text.size() >= 3 && w.text.compare(w.text.size() - 3, 3, "…") == 0;
    });
    ASSERT_NE(cut, words.end());
    EXPECT_GE(comment->x0, 55 * pt - 0.5);
    EXPECT_NEAR(cut->y0, comment->y0, 0.5);
    EXPECT_LE(cut->x1, 80 * pt + 0.5);
    EXPECT_FALSE(std::any_of(words.begin(), words.end(),
                             [](const PdfWord& w) { return w.text.find("Hause") != std::string::npos; }));
    // The heading breaks inside its cell: its last word on a later line.
    const PdfWord* first = word("Flugzeit");
    const PdfWord* last = word("Nacht");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_GE(last->y0, first->y1 - 0.5);
    for (const PdfWord* w : {first, last})
    {
        EXPECT_GE(w->x0, 10 * pt - 0.5) << w->text;
        EXPECT_LE(w->x1, 32 * pt + 0.5) << w->text;
        EXPECT_LE(w->y1, 22 * pt + 0.5) << w->text;
    }
    // Five hours, bold, right-aligned in the footer.
    const PdfWord* total = word("05:00");
    ASSERT_NE(total, nullptr);
    EXPECT_NEAR(total->x1, 50 * pt, 1.5);
    EXPECT_GT(total->y0, (297 - 10 - 8) * pt);

    // The preview draws the page onto an image as on screen; its ink and
    // the PDF's, counted in cells of 8 pixels, stand in the same places.
    QvReport::Document document;
    int orientation = 0;
    ASSERT_TRUE(view->BuildReport(document, orientation, error)) << error;
    const int dpi = 144;
    int w = 0, h = 0;
    const std::vector<unsigned char> printed = RenderedPage(pdf, 1, dpi, w, h);
    ASSERT_FALSE(printed.empty());
    ASSERT_EQ(w, static_cast<int>(std::lround(document.PageWidth() * dpi / 72)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(surface);
    document.DrawPage(cr, 0, dpi / 72.0);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* shown = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int cell = 8;
    int inked = 0, apart = 0;
    for (int cy = 0; cy + cell <= h; cy += cell)
        for (int cx = 0; cx + cell <= w; cx += cell)
        {
            int pdfInk = 0, previewInk = 0;
            for (int y = cy; y < cy + cell; ++y)
                for (int x = cx; x < cx + cell; ++x)
                {
                    pdfInk += printed[static_cast<size_t>(y) * w + x] < 128;
                    // The green byte of a grey pixel.
                    previewInk += shown[static_cast<size_t>(y) * stride + x * 4 + 1] < 128;
                }
            inked += pdfInk > 0 || previewInk > 0;
            apart += std::abs(pdfInk - previewInk) > cell * cell / 4;
        }
    cairo_surface_destroy(surface);
    EXPECT_GT(inked, 300);
    EXPECT_LE(apart, inked / 50) << apart << " of " << inked << " inked cells differ";
}

// A PDF draws what is the same on every page once and shows it on each
// page, and a formatting call gives the row before's text again when its
// arguments come again. Each page of the written PDF, rendered by pdftoppm,
// is the page drawn whole without that shortcut (through a recording
// surface), also on the last page, where a text of the report's footer lies
// under a grey box of the page footer; and each row shows its own texts:
// the same minutes formatted as time and as decimal in turn in one column,
// as time in the next.
TEST_F(ReportTest, EveryPageAndRowOfAPdfShowsItsOwnTexts)
{
    StoreFlights(25);
    const KeepPrintData keep;
    QvPrintData().SetPaperId(wxPAPER_A4);
    // Ten rows of 10 mm a page from 20 mm down: the report's footer comes
    // right after the rows, where the page footer begins.
    view->layout = Layout("Own.rpt", R"xml(<report margin="10" fontsize="8">
<query><select>Log.Id,Log.FlightTime,Log.Id MOD 2 AS Odd</select><from>Log</from><orderby>Log.Id</orderby></query>
<pageheader height="10"><box x="0" y="0" w="60" h="8" fill="1"/><text x="1" y="0" w="30" h="8" en="Kopf" de="Kopf"/>
<field x="35" y="0" w="25" h="8" expr="'Seite ' &amp; PageNumber"/></pageheader>
<detail height="10" rows="10"><field x="0" y="0" w="20" h="8" expr="'R' &amp; Id"/>
<field x="25" y="0" w="20" h="8" expr="FormatMinutes(FlightTime, Odd)"/>
<field x="50" y="0" w="20" h="8" expr="FormatMinutes(FlightTime, 0)"/>
<line x="0" y="9" w="80" h="0" always="1"/></detail>
<reportfooter height="8"><field x="0" y="0" w="40" h="8" expr="'Verdeckt ' &amp; PageCount"/></reportfooter>
<pagefooter height="167"><text x="50" y="0" w="30" h="8" en="Fuss" de="Fuss"/><box x="0" y="0" w="40" h="8" fill="1"/></pagefooter>
</report>)xml");
    const wxString pdf = out + "/own.pdf";
    wxString error;
    ASSERT_TRUE(view->DoPrint(2, error, false, pdf)) << error;
    ASSERT_EQ(PdfPages(pdf), 3);

    // Each row by its number: odd rows in one format, even rows in the
    // other, the next column always as time.
    std::map<int, std::pair<std::string, std::string>> rows;
    for (int page = 1; page <= 3; ++page)
    {
        const std::string text = PdfPageText(pdf, page);
        EXPECT_NE(text.find("Kopf"), std::string::npos) << page;
        EXPECT_NE(text.find("Fuss"), std::string::npos) << page;
        EXPECT_NE(text.find("Seite " + std::to_string(page)), std::string::npos) << text;
        EXPECT_EQ(text.find("Verdeckt") != std::string::npos, page == 3) << text;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
        {
            int row = 0;
            char first[16] = {}, second[16] = {};
            if (std::sscanf(line.c_str(), " R%d %15s %15s", &row, first, second) == 3)
                rows[row] = {first, second};
        }
    }
    ASSERT_EQ(rows.size(), 25u);
    const std::string odd = rows[1].first, even = rows[2].first;
    EXPECT_EQ(even, "01:00");
    EXPECT_NE(odd, even);
    for (const auto& [row, texts] : rows)
    {
        EXPECT_EQ(texts.first, row % 2 ? odd : even) << "row " << row;
        EXPECT_EQ(texts.second, "01:00") << "row " << row;
    }
    // What is the same on every page is kept once.
    std::string bytes;
    {
        wxFFile file(pdf, "rb");
        ASSERT_TRUE(file.IsOpened());
        bytes.resize(static_cast<size_t>(file.Length()));
        file.Read(bytes.data(), bytes.size());
    }
    size_t forms = 0;
    for (size_t at = bytes.find("/Subtype /Form"); at != std::string::npos; at = bytes.find("/Subtype /Form", at + 1))
        ++forms;
    EXPECT_EQ(forms, 1u);

    // The pages drawn whole, each into a recording surface that a PDF page
    // then shows.
    QvReport::Document document;
    int orientation = 0;
    ASSERT_TRUE(view->BuildReport(document, orientation, error)) << error;
    ASSERT_EQ(document.PageCount(), 3);
    const wxString whole = out + "/whole.pdf";
    cairo_surface_t* surface = cairo_pdf_surface_create(whole.utf8_str(), document.PageWidth(), document.PageHeight());
    cairo_t* cr = cairo_create(surface);
    for (int page = 0; page < 3; ++page)
    {
        const cairo_rectangle_t paper{0, 0, document.PageWidth(), document.PageHeight()};
        cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &paper);
        cairo_t* drawn = cairo_create(recording);
        document.DrawPage(drawn, page, 1);
        cairo_destroy(drawn);
        cairo_set_source_surface(cr, recording, 0, 0);
        cairo_paint(cr);
        cairo_show_page(cr);
        cairo_surface_destroy(recording);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
    for (int page = 1; page <= 3; ++page)
    {
        int w = 0, h = 0, w2 = 0, h2 = 0;
        const std::vector<unsigned char> written = RenderedPage(pdf, page, 100, w, h);
        const std::vector<unsigned char> drawn = RenderedPage(whole, page, 100, w2, h2);
        ASSERT_FALSE(written.empty());
        ASSERT_EQ(written.size(), drawn.size());
        int dark = 0, apart = 0;
        for (size_t i = 0; i < written.size(); ++i)
        {
            dark += written[i] < 128;
            apart += std::abs(written[i] - drawn[i]) > 64;
        }
        EXPECT_GT(dark, 500) << "page " << page;
        EXPECT_EQ(apart, 0) << "page " << page;
    }
}

namespace {
std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
} // namespace

// A PDF export onto a disk with room for only part of the PDF (the fraction
// of the PDF's size in the table) says that the disk is full, and leaves the
// older PDF of that name as it was and nothing of the new one. The disk is
// nearly full by the fault library, in a run of the test of its own, and
// where the machine grants one, a small file system of its own filled up to
// that room. A PDF with room is written whole: pdfinfo (and qpdf where it is
// installed) reads it.
TEST_F(ReportTest, APdfWithoutRoomKeepsTheOlderFileAndSaysTheDiskIsFull)
{
    const bool libraryRunDone = RanWithFaultLibrary();
    StoreFlights(60);
    view->layout = "LogJAR";
    ASSERT_TRUE(PumpUntil([this] { return !view->SumsWaiting() && !QvLogTotalsReader::IsReading(); }, 60000));
    const wxString whole = out + "/whole.pdf";
    wxString error;
    ASSERT_TRUE(view->DoPrint(2, error, false, whole)) << error;
    EXPECT_EQ(PdfPages(whole), 3);
    if (!Capture("command -v qpdf").empty())
    {
        EXPECT_EQ(Capture("qpdf --check '" + std::string(whole.utf8_str()) + "' >/dev/null 2>&1 && echo ok"), "ok\n");
    }
    // The older PDF: a real one of that size.
    const std::string older = FileBytes(std::string(whole.utf8_str()));
    ASSERT_GT(older.size(), 16384u);
    const std::string folder = std::string(out.utf8_str()) + "/disk";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string target = folder + "/Flugbuch.pdf";
    // The export over the older PDF: what it answered, whether the older
    // PDF is still there, and how many other files it left.
    const auto exportOverOlder = [&] {
        wxString why;
        const bool written = view->DoPrint(2, why, false, wxString::FromUTF8(target));
        size_t others = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            others += entry.path().filename() != "Flugbuch.pdf" && entry.path().filename() != "filler";
        return std::string(written ? "written" : "refused") +
               (FileBytes(target) == older ? " older kept" : " older replaced") + " files left " +
               std::to_string(others) + "|" + why.utf8_string();
    };
    const double fractions[] = {0.75, 0.90, 0.97};
    // Room left for that part of the PDF.
    const auto room = [&](double fraction) {
        return static_cast<long long>(fraction * static_cast<double>(older.size()));
    };
    std::vector<std::string> answers;
    if (!libraryRunDone)
        for (const double fraction : fractions)
        {
            std::ofstream(target, std::ios::binary) << older;
            const EnvScope inFolder("QV_FAULT_FOLDER", folder), full("QV_FAULT_ERRNO", "ENOSPC"),
                nearlyFull("QV_FAULT_ROOM", std::to_string(room(fraction)));
            answers.push_back(exportOverOlder());
        }
    else
    {
        // Every fraction in one child: a child that talks to the display (the
        // export's progress window, where the export takes its time) leaves
        // the test program's connection to it out of step with the server,
        // and a second child made from that connection would end at its
        // first event.
        const char separator = '\x1e';
        const std::string all = OnSmallDisk(folder, older.size() * 4 + (1 << 20), [&] {
            std::string joined;
            for (const double fraction : fractions)
            {
                std::filesystem::remove(folder + "/filler");
                std::ofstream(target, std::ios::binary) << older;
                // Room left for that part of the PDF, in the file system's
                // blocks.
                struct statvfs fs
                {
                };
                if (::statvfs(folder.c_str(), &fs) != 0)
                    return std::string("no statvfs");
                long long fill = static_cast<long long>(fs.f_bavail) * static_cast<long long>(fs.f_frsize) -
                                 room(fraction);
                {
                    std::ofstream filler(folder + "/filler", std::ios::binary);
                    const std::string block(4096, 'x');
                    for (; fill > 0 && filler; fill -= 4096)
                        filler.write(block.data(), static_cast<std::streamsize>(std::min<long long>(fill, 4096)));
                }
                joined += exportOverOlder() + separator;
            }
            return joined;
        });
        if (all.rfind("no small disk", 0) == 0)
        {
            std::printf("%s; the disk was nearly full by the fault library alone\n", all.c_str());
            return;
        }
        std::stringstream parts(all);
        for (std::string part; std::getline(parts, part, separator);)
            answers.push_back(part);
        ASSERT_EQ(answers.size(), std::size(fractions)) << all;
    }
    for (size_t i = 0; i < answers.size(); ++i)
    {
        const std::string& answer = answers[i];
        EXPECT_EQ(answer.substr(0, answer.find('|')), "refused older kept files left 0") << fractions[i] << ": " << answer;
        EXPECT_NE(answer.find("Auf dem Datenträger ist kein Platz mehr frei."), std::string::npos)
            << fractions[i] << ": " << answer;
    }
}

// Remarks of an older logbook holding what no text may hold (U+FFFE,
// U+FFFF, a surrogate half alone, as stored by an older tool, and a
// noncharacter, which a PDF's text refuses too) print with a blank in their
// place; the rest of the remark and of the logbook prints.
TEST_F(ReportTest, TextsNoTextMayHoldPrintAsBlanks)
{
    LogValues odd = Flight(1, 1);
    odd.flightTime = 60;
    odd.comment = CString("Alpha") + wxUniChar(0xFFFE) + "Bravo" + wxUniChar(0xFFFF) + "Charlie" + wxUniChar(0xD800) +
                  "Delta" + wxUniChar(0xFDD0) + "Echo";
    Store(odd);
    ASSERT_EQ(Value("SELECT hex(Comment) FROM Log WHERE Comment LIKE 'Alpha%'"),
              "416C706861EFBFBE427261766FEFBFBF436861726C6965EDA08044656C7461EFB7904563686F");
    StoreFlights(2);
    for (const char* layout : {"", "LogJAR"})
    {
        view->layout = layout;
        const wxString pdf = out + "/odd" + layout + ".pdf";
        wxString error;
        ASSERT_TRUE(view->DoPrint(2, error, false, pdf)) << layout << ": " << error;
        // The words as pdftotext finds them, one blank between each.
        std::istringstream words(Capture("pdftotext '" + std::string(pdf.utf8_str()) + "' - 2>/dev/null"));
        std::string text, word;
        while (words >> word)
            text += word + " ";
        EXPECT_NE(text.find("Alpha Bravo Charlie Delta Echo "), std::string::npos) << layout << ": " << text;
        EXPECT_NE(text.find("flight 2 "), std::string::npos) << layout << ": " << text;
    }
}

namespace {
// The PDF's words, one blank between each.
std::string PdfWords(const wxString& pdf)
{
    std::istringstream words(Capture("pdftotext '" + std::string(pdf.utf8_str()) + "' - 2>/dev/null"));
    std::string text, word;
    while (words >> word)
        text += word + " ";
    return text;
}

// The names of the files in a folder but the one given.
std::string OtherFiles(const std::string& folder, const std::string& but)
{
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename() != but)
            names += entry.path().filename().string() + " ";
    return names;
}

// While it lives, this thread has no right to write where the folder's
// permissions forbid it, also when the test runs as the administrator.
class WithoutAdministratorsWrite
{
public:
    WithoutAdministratorsWrite()
    {
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2];
        std::memcpy(lowered, m_saved, sizeof lowered);
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_FOWNER})
            lowered[cap / 32].effective &= ~(1u << (cap % 32));
        m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~WithoutAdministratorsWrite()
    {
        if (m_lowered)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    WithoutAdministratorsWrite(const WithoutAdministratorsWrite&) = delete;
    WithoutAdministratorsWrite& operator=(const WithoutAdministratorsWrite&) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_lowered = false;
};
} // namespace

// A PDF into a folder without write permission is refused for that reason,
// naming the file and so its folder, not blamed on the layout; the older
// PDF there stays as it was and nothing is left beside it.
TEST_F(ReportTest, APdfIntoAFolderWithoutWritePermissionSaysSo)
{
    StoreFlights(3);
    view->layout = "LogJAR";
    const std::string folder = std::string(out.utf8_str()) + "/locked";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string target = folder + "/Flugbuch.pdf";
    std::ofstream(target, std::ios::binary) << "older";
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    wxString error;
    bool written = false;
    {
        const WithoutAdministratorsWrite plainUser;
        // The folder refuses this thread as it refuses a pilot.
        const int probe = ::open((folder + "/probe").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        EXPECT_EQ(probe, -1) << "the folder takes files: the test cannot take away the right to write";
        if (probe >= 0)
            ::close(probe);
        written = view->DoPrint(2, error, false, wxString::FromUTF8(target));
    }
    ::chmod(folder.c_str(), 0755);
    EXPECT_FALSE(written);
    EXPECT_NE(error.Find("Sie haben keine Schreibberechtigung für diesen Ordner."), wxNOT_FOUND) << error;
    EXPECT_NE(error.Find(wxString::FromUTF8(target)), wxNOT_FOUND) << error;
    EXPECT_EQ(error.Find("Layout"), wxNOT_FOUND) << error;
    EXPECT_TRUE(FileBytes(target) == "older");
    EXPECT_EQ(OtherFiles(folder, "Flugbuch.pdf"), "");
}

// A PDF that the disk refuses only when it is brought to disk (its fsync or
// its close fails), or whose rename over the older PDF fails, is refused
// with the true cause: the older PDF stays as it was and nothing of the new
// one is left. Broken by the fault library, in a run of the test of its own.
TEST_F(ReportTest, APdfWhoseSyncCloseOrRenameFailsKeepsTheOlderFile)
{
    if (RanWithFaultLibrary())
        return;
    StoreFlights(3);
    view->layout = "LogJAR";
    const std::string folder = std::string(out.utf8_str()) + "/disk";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string target = folder + "/Flugbuch.pdf";
    const struct
    {
        const char* when;
        const char* fault;
        std::string cause;
    } cases[] = {
        {"fsync", "ENOSPC", "Auf dem Datenträger ist kein Platz mehr frei."},
        {"close", "5", std::strerror(EIO)},
        {"rename", "13", "Sie haben keine Schreibberechtigung für diesen Ordner."},
    };
    for (const auto& c : cases)
    {
        std::ofstream(target, std::ios::binary) << "older " << c.when;
        wxString error;
        bool written = false;
        {
            const EnvScope inFolder("QV_FAULT_FOLDER", folder), fault("QV_FAULT_ERRNO", c.fault),
                when("QV_FAULT_WHEN", c.when);
            written = view->DoPrint(2, error, false, wxString::FromUTF8(target));
        }
        EXPECT_FALSE(written) << c.when;
        EXPECT_NE(error.Find(wxString::FromUTF8(c.cause)), wxNOT_FOUND) << c.when << ": " << error;
        EXPECT_NE(error.Find(wxString::FromUTF8(target)), wxNOT_FOUND) << c.when << ": " << error;
        EXPECT_TRUE(FileBytes(target) == std::string("older ") + c.when) << c.when;
        EXPECT_EQ(OtherFiles(folder, "Flugbuch.pdf"), "") << c.when;
    }
    // With the disk whole again the PDF is written.
    wxString error;
    EXPECT_TRUE(view->DoPrint(2, error, false, wxString::FromUTF8(target))) << error;
    EXPECT_NE(PdfWords(wxString::FromUTF8(target)).find("flight 3 "), std::string::npos);
}

// What a PDF export finds beside its file does not stop it: a part file
// that an export of a process of the same number left (a restart reuses
// numbers), also one that is a link to a file elsewhere, which stays as it
// was, and one of a process that has ended, which goes. A PDF that
// replaces a private one stays private.
TEST_F(ReportTest, LeftoversBesideAPdfDoNotStopItAndAPrivatePdfStaysPrivate)
{
    StoreFlights(3);
    view->layout = "LogJAR";
    const std::string folder = std::string(out.utf8_str());
    const std::string elsewhere = folder + "/elsewhere.txt";
    std::ofstream(elsewhere) << "keep";
    const std::string own = wxString::Format(".Flugbuch.pdf.%d.part", static_cast<int>(::getpid())).utf8_string();
    // A process number no process has (beyond the system's largest).
    const std::string ended = ".Flugbuch.pdf.999999999.part";
    const struct
    {
        const char* what;
        std::function<void(const std::string& target)> leave;
        mode_t mode; // the older PDF's; 0: none
    } cases[] = {
        {"own part file", [&](const std::string&) { std::ofstream(folder + "/" + own) << "left"; }, 0644},
        {"own part file, read-only",
         [&](const std::string&) {
             std::ofstream(folder + "/" + own) << "left";
             ::chmod((folder + "/" + own).c_str(), 0444);
         },
         0},
        {"own part file a link",
         [&](const std::string&) { ::symlink(elsewhere.c_str(), (folder + "/" + own).c_str()); }, 0644},
        {"ended process's part file", [&](const std::string&) { std::ofstream(folder + "/" + ended) << "left"; }, 0644},
        {"private older PDF", [](const std::string&) {}, 0600},
    };
    for (const auto& c : cases)
    {
        const std::string target = folder + "/Flugbuch.pdf";
        std::filesystem::remove(target);
        if (c.mode)
        {
            std::ofstream(target) << "older";
            ::chmod(target.c_str(), c.mode);
        }
        c.leave(target);
        wxString error;
        EXPECT_TRUE(view->DoPrint(2, error, false, wxString::FromUTF8(target))) << c.what << ": " << error;
        EXPECT_NE(PdfWords(wxString::FromUTF8(target)).find("flight 3 "), std::string::npos) << c.what;
        struct stat st
        {
        };
        ASSERT_EQ(::stat(target.c_str(), &st), 0) << c.what;
        if (c.mode)
        {
            EXPECT_EQ(st.st_mode & 07777, c.mode) << c.what;
        }
        EXPECT_EQ(OtherFiles(folder, "Flugbuch.pdf"), "elsewhere.txt ") << c.what;
        EXPECT_EQ(FileBytes(elsewhere), "keep") << c.what;
    }
}

// Remarks stored by older tools with bytes that are no character of a text
// (a noncharacter of planes 1 to 16, an overlong form, a surrogate half
// alone) print a blank in their place, and a character stored as its two
// surrogate halves, each encoded alone, prints as that character; the rest
// of the remark and of the logbook prints.
TEST_F(ReportTest, RemarksWithBytesOfNoCharacterPrintTheRest)
{
    const struct
    {
        const char* hex; // between "Alpha<n>" and "Bravo<n>"
        const char* printed;
    } cases[] = {
        {"F09FBFBE", "Alpha1 Bravo1"}, // U+1FFFE
        {"F48FBFBF", "Alpha2 Bravo2"}, // U+10FFFF
        {"E08181", "Alpha3 Bravo3"}, // "A" as an overlong form
        {"EDB080", "Alpha4 Bravo4"}, // a low surrogate half alone
        {"EDA0B5EDB4B8", "Alpha5\xF0\x9D\x94\xB8"
                         "Bravo5"}, // U+1D538 as two halves
    };
    StoreFlights(2);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        LogValues odd = Flight(3, static_cast<int>(i) + 1);
        odd.flightTime = 60;
        odd.comment = "remark";
        Store(odd);
        const std::string n = std::to_string(i + 1);
        auto hexOf = [](const std::string& text) {
            std::string hex;
            char buffer[3];
            for (unsigned char ch : text)
            {
                std::snprintf(buffer, sizeof buffer, "%02X", ch);
                hex += buffer;
            }
            return hex;
        };
        ASSERT_TRUE(doc->GetConnection()->GetConnection()->RunNative(
            ("UPDATE Log SET Comment=CAST(X'" + hexOf("Alpha" + n) + cases[i].hex + hexOf("Bravo" + n) +
             "' AS TEXT) WHERE Id=(SELECT MAX(Id) FROM Log)")
                .c_str()));
    }
    view->InitialUpdate();
    for (const char* layout : {"", "LogJAR"})
    {
        view->layout = layout;
        const wxString pdf = out + "/odd" + layout + ".pdf";
        wxString error;
        ASSERT_TRUE(view->DoPrint(2, error, false, pdf)) << layout << ": " << error;
        const std::string text = PdfWords(pdf);
        for (const auto& c : cases)
            EXPECT_NE(text.find(std::string(c.printed) + " "), std::string::npos)
                << layout << ": " << c.hex << " in " << text;
        EXPECT_NE(text.find("flight 2 "), std::string::npos) << layout << ": " << text;
    }
}

// A PDF long enough to show its progress is cancelled by Esc, a real key on
// the progress window: nothing is said, the older PDF stays as it was and
// the part file is gone. Left alone, the same PDF is written whole.
TEST_F(ReportTest, EscOnALongPdfsProgressKeepsTheOlderPdf)
{
    if (RanOnOwnDisplay(std::string(), true))
        return;
    StoreFlights(1);
    // Thousands of flights, a page each.
    CopyFirstFlightIntoView(40000);
    view->layout = PagePerFlightLayout();
    const std::string target = std::string(out.utf8_str()) + "/Flugbuch.pdf";
    std::ofstream(target, std::ios::binary) << "older";
    const wxString title = CTranslator::GetText(32884).AfterLast('\n');
    std::future<std::string> esc = PressKeysWhenActive(std::string(title.utf8_str()), "Escape");
    wxString error;
    EXPECT_FALSE(view->DoPrint(2, error, false, wxString::FromUTF8(target)));
    EXPECT_FALSE(esc.get().empty()) << "the progress window never had the keys";
    EXPECT_EQ(error, "");
    EXPECT_TRUE(FileBytes(target) == "older");
    EXPECT_EQ(OtherFiles(std::string(out.utf8_str()), "Flugbuch.pdf"), "Page.rpt ");
    EXPECT_FALSE(view->IsPrinting());
    // Not cancelled: all its pages.
    ASSERT_TRUE(doc->GetConnection()->GetConnection()->RunNative("DELETE FROM Log WHERE Id>3000"));
    view->InitialUpdate();
    EXPECT_TRUE(view->DoPrint(2, error, false, wxString::FromUTF8(target))) << error;
    EXPECT_EQ(PdfPages(wxString::FromUTF8(target)), 3000);
}

// A logbook print long enough to show its progress while its pages are laid
// out is cancelled by Esc, a real key on the progress window: nothing is said
// and no print dialog comes. Left alone, a print comes to the print dialog,
// where Esc cancels it.
TEST_F(ReportTest, EscOnALongPrintsProgressShowsNoPrintDialog)
{
    if (RanOnOwnDisplay(std::string(), true))
        return;
    StoreFlights(1);
    CopyFirstFlightIntoView(40000);
    // Each flight's comment written many times over: seconds of layout.
    std::string fields;
    for (int i = 0; i < 400; ++i)
        fields += "<field x=\"" + std::to_string(i % 4 * 40) + "\" y=\"" + std::to_string(i / 4 * 2) +
                  "\" w=\"40\" h=\"2\" expr=\"Comment\"/>";
    view->layout = Layout("Busy.rpt", R"xml(<report margin="10" fontsize="8">
<query><select>Log.Id,Log.Comment</select><from>Log</from><orderby>Log.Id</orderby></query>
<detail height="250">)xml" + fields + "</detail></report>");
    // The print dialog, whenever it shows, is cancelled by Esc and noted. It
    // has the print command's name, as the progress window has, and is told
    // from that small window by its height; the search knows no case, and
    // the test's own window is named "print" after the logbook file.
    std::atomic<bool> stop{false};
    const auto printDialogs = [&stop] {
        return std::async(std::launch::async, [&stop] {
            int seen = 0;
            while (!stop)
            {
                for (const std::string& id : SearchWindows("", "--onlyvisible --name '^(Drucken|Print)$'"))
                {
                    const std::string name = Capture("timeout 10 xdotool getwindowname " + id + " 2>/dev/null");
                    if (name != "Drucken\n" && name != "Print\n")
                        continue;
                    int width = 0, height = 0;
                    GeometrySize(Capture("timeout 10 xdotool getwindowgeometry --shell " + id + " 2>/dev/null"), width,
                                 height);
                    if (height <= 300)
                        continue;
                    ++seen;
                    // Pressed again until the dialog has gone (it may come up
                    // before it takes keys).
                    while (!stop && Capture("timeout 10 xdotool getwindowname " + id + " 2>/dev/null") != "")
                    {
                        Capture("timeout 10 xdotool windowactivate " + id + " key --clearmodifiers Escape 2>/dev/null");
                        std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            return seen;
        });
    };
    const wxString title = CTranslator::GetText(57607).AfterLast('\n');
    std::future<int> dialogs = printDialogs();
    std::future<std::string> esc = PressKeysWhenActive(std::string(title.utf8_str()), "Escape");
    wxString error;
    EXPECT_FALSE(view->DoPrint(0, error, false, wxString()));
    stop = true;
    EXPECT_FALSE(esc.get().empty()) << "the progress window never had the keys";
    EXPECT_EQ(dialogs.get(), 0) << "a print dialog came after the cancel";
    EXPECT_EQ(error, "");
    EXPECT_FALSE(view->IsPrinting());
    // Not cancelled: the print dialog, cancelled there.
    ASSERT_TRUE(doc->GetConnection()->GetConnection()->RunNative("DELETE FROM Log WHERE Id>3000"));
    view->InitialUpdate();
    stop = false;
    dialogs = printDialogs();
    EXPECT_TRUE(view->DoPrint(0, error, false, wxString())) << error;
    stop = true;
    EXPECT_EQ(dialogs.get(), 1);
}
