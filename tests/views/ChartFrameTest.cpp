// The height chart: its points from altitude samples and GPS positions
// without windows, and the frame under Xvfb, run modally from the flight-log
// view's commands, closed by its Close button and printed through a seam.
#include "LogViewFixture.h"
#include "core/text/Translator.h"
#include "ui/KxChartCtrl.h"
#include "ui/KxListCtrl.h"
#include "views/ChartFrame.h"
#include "views/ReportPrinting.h"
#include "views/ViewHost.h"
#include "views/ViewIds.h"
#include "views/ViewLog.h"
#include <wx/app.h>
#include <wx/cmndata.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/graphics.h>
#include <cmath>

namespace {
// Minutes after midnight of a point's day.
long MinuteOfDay(double time) { return std::lround((time - std::floor(time)) * 1440.0); }
} // namespace

class ChartFrameTest : public LogViewFixture
{
};

TEST_F(ChartFrameTest, SamplesAreSpreadOverTheFlightTimeFromTheFirstRecordedMoment)
{
    const struct
    {
        bool times, block;
        int flightTime;
        std::vector<int> metres;
        std::vector<long> minutes;
    } cases[] = {
        {true, true, 60, {1000, 1200, 800, 0}, {600, 615, 630, 645}}, // take-off 10:00
        {false, true, 60, {100, 200}, {590, 620}}, // off block 09:50
        {false, false, 60, {100, 200, 300}, {0, 20, 40}}, // midnight of the date
        {true, false, 0, {100, 200, 300}, {600, 600, 600}}, // no flight time
        {true, false, 7, {1, 2, 3}, {600, 602, 604}}, // whole minutes, rounded down
        {true, false, 60, {}, {}},
    };
    for (const auto& c : cases)
    {
        LogValues v = Flight(6, 1);
        v.times = c.times;
        v.block = c.block;
        v.flightTime = c.flightTime;
        CLog* entry = Store(v);
        ASSERT_TRUE(entry);
        const std::vector<QvChartPoint> points = QvAltitudeSamplePoints(*entry, c.metres);
        ASSERT_EQ(points.size(), c.minutes.size()) << c.flightTime;
        for (size_t i = 0; i < points.size(); ++i)
        {
            EXPECT_EQ(MinuteOfDay(points[i].time), c.minutes[i]) << c.flightTime << " " << i;
            EXPECT_EQ(std::floor(points[i].time), static_cast<double>(COleDateTime(2024, 6, 1, 0, 0, 0)));
            EXPECT_DOUBLE_EQ(points[i].feet, c.metres[i] * 3.28084);
        }
    }
    EXPECT_DOUBLE_EQ(QvAltitudeSamplePoints(*Store(Flight()), {1000})[0].feet, 3280.84);
}

TEST_F(ChartFrameTest, PointsAreReadInPositionOrderWithMissingHeightsAsZero)
{
    LogValues v = Flight();
    v.times = true;
    CLog* entry = Store(v);
    const long id = entry->GetId();
    Exec(wxString::Format("INSERT INTO LogAltitudes(LogId,Pos,Altitude) VALUES(%ld,2,200),(%ld,1,100),(%ld,3,NULL)", id,
                          id, id));
    Exec(wxString::Format("INSERT INTO LogGpsData(LogId,Pos,PosTime,Latitude,Longitude,Speed,Altitude) VALUES"
                          "(%ld,2,#2024-06-01 10:05:00#,50,8,0,NULL),(%ld,1,#2024-06-01 10:01:00#,50,8,0,300)",
                          id, id));
    const std::vector<QvChartPoint> samples = QvLoadChartPoints(Connection(), *entry, 0);
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_DOUBLE_EQ(samples[0].feet, 100 * 3.28084);
    EXPECT_DOUBLE_EQ(samples[1].feet, 200 * 3.28084);
    EXPECT_DOUBLE_EQ(samples[2].feet, 0.0);
    const std::vector<QvChartPoint> fixes = QvLoadChartPoints(Connection(), *entry, 1);
    ASSERT_EQ(fixes.size(), 2u);
    EXPECT_EQ(MinuteOfDay(fixes[0].time), 601);
    EXPECT_DOUBLE_EQ(fixes[0].feet, 300 * 3.28084);
    EXPECT_EQ(MinuteOfDay(fixes[1].time), 605);
    EXPECT_DOUBLE_EQ(fixes[1].feet, 0.0);
    EXPECT_TRUE(QvLoadChartPoints(Connection(), *Store(Flight()), 1).empty());
}

namespace {
// The main window's modal runner as the program has it: shows the frame and
// dispatches until it is gone; the test's action runs once it is shown.
class CModalHost : public IQvMainWindow
{
public:
    bool IsYearListed(int) override { return true; }
    void RefreshYearList() override {}
    void ShowHelp(const wxString&, const wxString&) override {}
    IQvView* GetView(int) override { return nullptr; }
    void RunModalFrame(wxFrame* frame) override
    {
        ran = frame;
        frame->SetSize(800, 500);
        frame->Show();
        bool open = true;
        frame->Bind(wxEVT_DESTROY, [&open, frame](wxWindowDestroyEvent& e) {
            if (e.GetEventObject() == frame)
                open = false;
            e.Skip();
        });
        frame->CallAfter([this, frame] { whileShown(static_cast<CChartFrame*>(frame)); });
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        wxEventLoop own;
        wxEventLoopActivator activate(loop ? nullptr : &own);
        loop = wxEventLoopBase::GetActive();
        for (int spins = 0; open && spins < 100000; ++spins)
        {
            wxTheApp->ProcessPendingEvents();
            while (loop->Pending() && open)
                loop->Dispatch();
            wxTheApp->ProcessIdle();
        }
        closed = !open;
    }
    std::function<void(CChartFrame*)> whileShown;
    wxFrame* ran = nullptr;
    bool closed = false;
};
} // namespace

TEST_F(ChartFrameTest, TheViewRunsTheChartModallyAndItPrintsLandscapeWithThinLines)
{
    CTranslator::SetLanguage(CTranslator::English);
    LogValues v = Flight();
    v.times = true;
    const long id = Store(v)->GetId();
    Exec(wxString::Format("INSERT INTO LogAltitudes(LogId,Pos,Altitude) VALUES(%ld,1,300),(%ld,2,900)", id, id));
    Exec(wxString::Format("UPDATE Log SET AltitudesCount=2 WHERE Id=%ld", id));
    doc->GetLogData()->Requery();

    wxFrame* owner = new wxFrame(nullptr, wxID_ANY, "log", wxDefaultPosition, wxSize(900, 500));
    auto* view = new CViewLog(owner);
    owner->Show();
    view->InitialUpdate();
    wxTheApp->ProcessPendingEvents();
    view->GetList()->SelectItem(0);

    CQvCommandState state;
    view->UpdateCommand(ID_LOG_GPS_ALTITUDE_CHART, state);
    EXPECT_FALSE(state.enabled); // no GPS positions
    view->UpdateCommand(ID_LOG_ALTITUDE_CHART, state);
    EXPECT_FALSE(state.enabled); // no main window to run it
    CModalHost host;
    QvSetMainWindow(&host);
    view->UpdateCommand(ID_LOG_ALTITUDE_CHART, state);
    EXPECT_TRUE(state.enabled);

    const wxPrintOrientation kept = QvPrintData().GetOrientation();
    QvPrintData().SetOrientation(wxPORTRAIT);
    int widthWhilePrinting = 0;
    wxPrintOrientation printedOrientation = wxPORTRAIT;
    wxString printedTitle;
    CChartFrame::PrintSeam() = [&](CKxChartCtrl& chart, wxPrintDialogData& data, const wxString& title) {
        widthWhilePrinting = chart.GetSeries(0)->penWidth;
        printedOrientation = data.GetPrintData().GetOrientation();
        printedTitle = title;
        wxBitmap page(1100, 800);
        wxMemoryDC dc(page);
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        chart.Draw(*gc, wxRect(0, 0, 1100, 800), 1.0);
        return true;
    };
    int widthAfter = 0;
    host.whileShown = [&](CChartFrame* frame) {
        CKxChartCtrl* chart = frame->GetChart();
        EXPECT_EQ(frame->GetTitle(), "Height Chart - " + doc->GetLogData()->GetAt(0)->GetDescription());
        EXPECT_EQ(chart->GetLeftLabel(), "Height [ft]");
        EXPECT_EQ(chart->GetBottomLabel(), "Time [UTC]");
        ASSERT_EQ(chart->GetSeries(0)->points.size(), 2u);
        EXPECT_NEAR(chart->GetLeftRange().max, 900 * 3.28084 * 1.05, 1e-9);
        wxCommandEvent print(wxEVT_TOOL, 32802);
        frame->ProcessWindowEvent(print);
        widthAfter = chart->GetSeries(0)->penWidth;
        wxCommandEvent close(wxEVT_TOOL, 32840);
        frame->ProcessWindowEvent(close);
    };
    EXPECT_TRUE(view->RunCommand(ID_LOG_ALTITUDE_CHART));
    EXPECT_TRUE(host.ran);
    EXPECT_TRUE(host.closed);
    EXPECT_EQ(widthWhilePrinting, 1);
    EXPECT_EQ(printedOrientation, wxLANDSCAPE);
    EXPECT_EQ(printedTitle, "Height Chart");
    EXPECT_EQ(widthAfter, 2);
    EXPECT_EQ(QvPrintData().GetOrientation(), wxPORTRAIT); // landscape for that print only

    CChartFrame::PrintSeam() = nullptr;
    QvPrintData().SetOrientation(kept);
    QvSetMainWindow(nullptr);
    CTranslator::SetLanguage(CTranslator::German);
    owner->Destroy();
    wxTheApp->ProcessPendingEvents();
}
