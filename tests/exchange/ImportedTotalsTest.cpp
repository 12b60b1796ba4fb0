// Flights and aircraft-log rows of 2^31-1 minutes (and landings) each, as an
// exchange file may give them and the import stores them: the views' sum
// rows, carried totals and printed totals hold the whole sums, read from the
// windows' sum rows and from the printed PDF with pdftotext.
#include "views/PrintFixture.h"

#include "core/text/Translator.h"
#include "exchange/ImportInfo.h"
#include "ui/KxHeaderCtrl.h"
#include "ui/KxListCtrl.h"
#include "views/ViewAircraftLog.h"

#include <wx/app.h>

#include <chrono>
#include <sstream>
#include <thread>

namespace {
// 2^31-1: the largest value the import stores in a minutes or landings column.
const std::string kBig = "2147483647";

std::string FlightItem(int id, const std::string& date, const std::string& minutes)
{
    return "<item id=\"" + std::to_string(id) + "\" date=\"" + date +
           "\"><aircraft>D-EABC</aircraft><type>C172</type><pic>Anna Pilot</pic>"
           "<from name=\"Frankfurt\" icao=\"EDDF\"/><to name=\"Muenchen\" icao=\"EDDM\"/>"
           "<flighttime>" +
           minutes + "</flighttime><landings>1</landings></item>";
}

std::string AircraftLogItem(int id, const std::string& date, const std::string& minutes,
                            const std::string& landings)
{
    return "<item id=\"" + std::to_string(id) + "\" date=\"" + date +
           "\"><aircraft>D-EABC</aircraft><type>C172</type><pic>Anna Pilot</pic><crew>1</crew>"
           "<from name=\"Frankfurt\" icao=\"EDDF\"/><to name=\"Muenchen\" icao=\"EDDM\"/><flighttime>" +
           minutes +
           "</flighttime><landings>" + landings + "</landings></item>";
}

// The values of the last printed line that begins with a label.
std::string LastRow(const std::string& text, const std::string& label)
{
    std::string found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        std::string first, rest, w;
        if (!(words >> first) || first != label)
            continue;
        while (words >> w)
            rest += (rest.empty() ? "" : " ") + w;
        found = rest;
    }
    return found;
}
} // namespace

class ImportedTotalsTest : public PrintFixture
{
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        // The printed labels read in German ("Summe"), whatever an earlier
        // test chose.
        CTranslator::SetLanguage(CTranslator::German);
        Configure("ActiveModules=1,LogType=0,HasBlockTime=0,HasTakeOffAndLandingTime=0,QuillavenViewSumType=0,"
                  "OffsetFlightTime=0,OffsetLandings=0");
        Exec(wxString::Format("UPDATE Aircraft SET HasLog=1,FlightTimeInputType=0,OffsetFlightNumber=0,"
                              "OffsetFlightTime=0,OffsetLandings=0 WHERE Id=%ld",
                              sep));
        doc->GetAircraftData()->Requery();
        // Two years: 2023 holds the two big rows, 2024 a normal one.
        const std::string file =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><quillaven version=\"2.0\" creator=\"Hand\" "
            "uuid=\"11111111-2222-3333-4444-555555555555\" mod=\"2024-05-01T08:00:00Z\"><log>" +
            FlightItem(1, "2023-05-01", kBig) + FlightItem(2, "2023-05-02", kBig) +
            FlightItem(3, "2024-03-01", "90") + "</log><aircraftlog>" +
            AircraftLogItem(11, "2023-05-01", kBig, kBig) + AircraftLogItem(12, "2023-05-02", kBig, kBig) +
            AircraftLogItem(13, "2024-03-01", "45", "3") + "</aircraftlog></quillaven>";
        CImportOptions options(true, true, true, true, true, true, true, true, true, 0);
        CString error;
        QvApp::SetDocument(doc.get());
        ASSERT_TRUE(QvImportExchange(doc.get(), file, false, &options, nullptr, error)) << error;
        ASSERT_EQ(3, Count("SELECT COUNT(*) FROM Log"));
        ASSERT_EQ(3, Count("SELECT COUNT(*) FROM AircraftLog"));
        doc->GetLogData()->Requery();
        doc->GetAircraftLogData()->Requery();
    }

    // The texts of a list's sum row as the window shows them, once one of
    // them reads as expected (the row may be filled after the list).
    static std::string SumRowShowing(CKxListCtrl* list, const std::string& expected)
    {
        std::string all;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;)
        {
            all.clear();
            bool found = false;
            if (CKxSumHeaderCtrl* sums = list->GetSumHeader())
                for (int i = 0; i < sums->GetItemCount(); ++i)
                {
                    const std::string text(sums->GetItem(i).text.utf8_str());
                    all += "[" + text + "]";
                    found = found || text == expected;
                }
            if (found || std::chrono::steady_clock::now() > deadline)
                return found ? expected : all;
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
};

class CLayoutViewLog : public CViewLog
{
public:
    using CViewLog::CViewLog;
    CString GetLayout() const override { return "Log"; }
};

class CLayoutViewAircraftLog : public CViewAircraftLog
{
public:
    using CViewAircraftLog::CViewAircraftLog;
    CString GetLayout() const override { return "AircraftLog"; }
};

// 2 * (2^31-1) + 90 minutes = 71582789:44; the two big flights alone
// 71582788:14, one of them 35791394:07.
TEST_F(ImportedTotalsTest, FlightLogSumsCarriedTotalsAndPrintAreWhole)
{
    // All years, and 2024 alone carrying the big flights of 2023.
    for (int year : {-1, 2024})
    {
        const std::string what = "year " + std::to_string(year);
        auto* view = new CLayoutViewLog(frame);
        view->InitialUpdate();
        view->SetYear(year);
        EXPECT_EQ(SumRowShowing(view->GetList(), "71582789:44"), "71582789:44") << what;
        const std::string text = PrintText(view, "log" + std::to_string(year));
        EXPECT_EQ(LastRow(text, "Summe"), "71582789:44 3") << what << "\n" << text;
        if (year == -1)
        {
            EXPECT_NE(text.find("35791394:07"), std::string::npos) << what << "\n" << text;
        }
        view->Destroy();
    }
}

// 2 * (2^31-1) + 45 minutes = 71582788:59 and 2 * (2^31-1) + 3 landings.
TEST_F(ImportedTotalsTest, AircraftLogSumsRunningTotalsAndPrintAreWhole)
{
    for (int year : {-1, 2024})
    {
        const std::string what = "year " + std::to_string(year);
        auto* view = new CLayoutViewAircraftLog(frame);
        view->InitialUpdate();
        view->SelectAircraft(sep);
        view->SetYear(year);
        const std::string sums = SumRowShowing(view->GetList(), "71582788:59");
        EXPECT_EQ(sums, "71582788:59") << what;
        if (sums == "71582788:59")
        {
            EXPECT_EQ(SumRowShowing(view->GetList(), "4294967297"), "4294967297") << what;
        }
        const std::string text = PrintText(view, "aircraftlog" + std::to_string(year));
        EXPECT_EQ(LastRow(text, "Summe"), "71582788:59 4294967297") << what << "\n" << text;
        if (year == -1)
        {
            EXPECT_NE(text.find("35791394:07"), std::string::npos) << what << "\n" << text;
        }
        // The running totals of the list's last row (columns 11 and 12).
        CKxListCtrl* list = view->GetList();
        const auto cell = [&](int id) {
            for (int i = 0; i < list->GetColumnCount(); ++i)
                if (list->GetColumnId(i) == id)
                    return std::string(view->GetCellText(list->GetItemCount() - 1, i).utf8_str());
            return std::string("<no column>");
        };
        EXPECT_EQ(cell(11), "71582788:59") << what;
        EXPECT_EQ(cell(12), "4294967297") << what;
        view->Destroy();
    }
}
