/*
 * Draws the heights of one flight as a line chart in its own frame and prints it. CreateWindow
 * builds the toolbar and the chart, and fills one series with the points QvLoadChartPoints reads
 * from the database. Rows without times pass through QvAltitudeSamplePoints, which makes up their
 * times. Toolbar events reach RunCommand, which closes the frame or calls Print.
 */
#include "views/ChartFrame.h"
#include "core/db/KxDb.h"
#include "core/text/TextChoice.h"
#include "core/text/Translator.h"
#include "model/Log.h"
#include "ui/KxChartCtrl.h"
#include "ui/KxResources.h"
#include "ui/KxToolBar.h"
#include "views/ReportPrinting.h"
#include "views/ViewIds.h"
#include <wx/cmndata.h>
#include <wx/sizer.h>
#include <algorithm>
#include <cmath>

namespace {
enum
{
    ID_CHART_TOOLBAR = 1000,
    ID_CHART_CTRL = 2063,
    ID_CHART_PRINT = 32802,
    ID_CHART_CLOSE = 32840,
};

// A date value below zero still counts its fraction forward from midnight, so the magnitude is
// taken: 1.25 and -1.25 both give 0.25, six in the morning.
double TimeOfDay(const COleDateTime& t)
{
    const double v = static_cast<double>(t);
    return std::fabs(v - std::trunc(v));
}
} // namespace

std::vector<QvChartPoint> QvAltitudeSamplePoints(const CLog& entry, const std::vector<int>& metres)
{
    // The date of the flight with the time of the first recorded moment.
    double start = static_cast<double>(entry.GetFlightDate());
    if (entry.HasTakeOffLandingTimes())
        start += TimeOfDay(entry.GetTakeOffTime());
    else if (entry.HasBlockTimes())
        start += TimeOfDay(entry.GetOffBlockTime());
    // A negative flight time becomes 0 before the cast, which would otherwise turn it into a huge
    // number. The wide type keeps flightTime * i from overflowing.
    const unsigned long long flightTime = static_cast<unsigned long long>(std::max(0, entry.GetFlightTime()));
    const unsigned long long n = metres.size();
    std::vector<QvChartPoint> points;
    points.reserve(metres.size());
    // The offset is in whole minutes, as the division is an integer one. A flight of 90 minutes
    // with 4 samples puts them at 0, 22, 45 and 67 minutes, so the last lies before the end of the
    // flight. Without samples the loop does not run and nothing is divided by zero.
    for (unsigned long long i = 0; i < n; ++i)
        points.push_back({start + static_cast<double>(flightTime * i / n) / 1440.0, metres[i] * QV_FEET_PER_METRE});
    return points;
}

// In mode 0 the order by Pos alone decides where a sample lies in time; in any other mode each row
// brings its own time.
std::vector<QvChartPoint> QvLoadChartPoints(CKxDbConnection* connection, const CLog& entry, int mode)
{
    CKxDbCommand cmd(connection);
    std::vector<QvChartPoint> points;
    if (mode == 0)
    {
        CKxDbRecordset* rs = cmd.ExecuteWithResultSql(
            wxString::Format("SELECT Altitude FROM LogAltitudes WHERE LogId=%ld ORDER BY Pos", entry.GetId()));
        std::vector<int> metres;
        for (; rs && rs->HasRecord(); rs->MoveNext())
        {
            int altitude = 0;
            rs->FillValueInt(0, altitude, 0);
            metres.push_back(altitude);
        }
        return QvAltitudeSamplePoints(entry, metres);
    }
    CKxDbRecordset* rs = cmd.ExecuteWithResultSql(
        wxString::Format("SELECT PosTime, Altitude FROM LogGpsData WHERE LogId=%ld ORDER BY Pos", entry.GetId()));
    for (; rs && rs->HasRecord(); rs->MoveNext())
    {
        COleDateTime when;
        int altitude = 0;
        rs->FillValueDateTime(0, when);
        rs->FillValueInt(1, altitude, 0);
        points.push_back({static_cast<double>(when), altitude * QV_FEET_PER_METRE});
    }
    return points;
}

CChartFrame::CChartFrame(CKxDbConnection* connection, const CLog* entry, int mode)
    : m_connection(connection),
      m_entry(entry),
      m_mode(mode)
{
}

// The static is made on the first call and shared by all chart frames. Assigning to the returned
// reference diverts their printing, and an empty function means the real printer.
std::function<bool(CKxChartCtrl&, wxPrintDialogData&, const wxString&)>& CChartFrame::PrintSeam()
{
    static std::function<bool(CKxChartCtrl&, wxPrintDialogData&, const wxString&)> seam;
    return seam;
}

bool CChartFrame::CreateWindow(wxWindow* parent)
{
    const wxString caption = CTranslator::GetPlainText(IDS_HEIGHT_CHART) + " - " + m_entry->GetDescription();
    if (!Create(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE))
        return false;
    // Its commands and their enabled states stay here: the main window
    // behind would take (and refuse) the ones this frame does not know.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    wxIcon icon;
    icon.CopyFromBitmap(KxLoadIcon(128, 16, 16));
    SetIcon(icon);
    m_toolBar = new CKxToolBar();
    if (!m_toolBar->Create(this, ID_CHART_TOOLBAR, true))
        return false;
    m_toolBar->AddButton(ID_CHART_CLOSE, CTranslator::GetText(6354), -1)->SetBitmaps(136, 137, 138);
    m_toolBar->AddButton(ID_CHART_PRINT, CTranslator::GetPlainText(4469), -1)->SetBitmaps(139, 140, 141);

    m_chart = new CKxChartCtrl();
    m_chart->Create(this, ID_CHART_CTRL, wxDefaultPosition, wxDefaultSize);
    // Refresh stays off until the points, labels and margins are set, so the chart is not redrawn
    // for each of them.
    m_chart->EnableRefresh(false);
    m_chart->SetTitle(m_entry->GetDescription());
    m_chart->SetBottomDateTime(true);
    // Takes its end colour from the toolbar, which therefore has to be created before this.
    m_chart->SetBackGradient(*wxWHITE, m_toolBar->GetBackgroundEndColor());
    CKxChartCtrl::CSeries* series = m_chart->AddSeries("Heights");
    series->penWidth = 2;
    series->penStyle = wxPENSTYLE_SOLID;
    series->colour = wxColour(0, 0, 0);
    series->smooth = m_mode == 1;
    // Series 0 is the one just added, and Print fetches it by the same index.
    for (const QvChartPoint& p : QvLoadChartPoints(m_connection, *m_entry, m_mode))
        m_chart->AddPoint(0, p.time, p.feet);
    m_chart->SetAxisLabels(QvChosenText(IDS_VIEW_CHART_TIME_UTC), QvChosenText(IDS_VIEW_CHART_HEIGHT_FT));
    m_chart->SetLeftMargins(1.0, 1.05);
    m_chart->SetBottomMargins(1.0, 1.0);
    m_chart->EnableRefresh(true);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_toolBar, 0, wxEXPAND);
    sizer->Add(m_chart, 1, wxEXPAND);
    SetSizer(sizer);
    // Both kinds of event lead to RunCommand, which ignores ids other than Close and Print.
    Bind(wxEVT_TOOL, [this](wxCommandEvent& e) { RunCommand(e.GetId()); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { RunCommand(e.GetId()); });
    return true;
}

void CChartFrame::RunCommand(int id)
{
    if (id == ID_CHART_CLOSE)
        Close();
    else if (id == ID_CHART_PRINT)
        Print();
}

void CChartFrame::Print()
{
    // Landscape for this print only: the program's settings keep their orientation.
    wxPrintDialogData data(QvPrintData());
    // Read from the program's settings, not from the landscape copy, so that it can be put back
    // after printing.
    const wxPrintOrientation kept = QvPrintData().GetOrientation();
    data.GetPrintData().SetOrientation(wxLANDSCAPE);
    data.EnableSelection(false);
    data.EnablePageNumbers(false);
    data.EnablePrintToFile(false);
    // A thicker line is printed with width 1 and then restored. Without a series the width counts
    // as 1, so both steps are skipped.
    CKxChartCtrl::CSeries* series = m_chart->GetSeries(0);
    const int width = series ? series->penWidth : 1;
    if (series && width != 1)
    {
        m_chart->EnableRefresh(false);
        series->penWidth = 1;
    }
    const wxString title = CTranslator::GetPlainText(IDS_HEIGHT_CHART);
    const bool printed = PrintSeam() ? PrintSeam()(*m_chart, data, title) : m_chart->Print(data, title, true);
    if (series && width != 1)
    {
        series->penWidth = width;
        m_chart->EnableRefresh(true);
    }
    // When nothing was printed, the program's print settings stay as they were.
    if (printed)
    {
        // The printer chosen stays for the next print; the orientation does not.
        QvPrintData() = data.GetPrintData();
        QvPrintData().SetOrientation(kept);
    }
}
