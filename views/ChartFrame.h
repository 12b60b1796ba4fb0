// The height profile of one flight-log entry: a frame with Close and Print
// over a line chart of feet against UTC time, from the entry's altitude
// samples (mode 0) or its GPS positions (mode 1).
#pragma once

#include <wx/frame.h>
#include <functional>
#include <vector>

class CKxChartCtrl;
class CKxDbConnection;
class CKxToolBar;
class CLog;
class wxPrintDialogData;

struct QvChartPoint
{
    double time = 0.0; // day count with the time as fraction
    double feet = 0.0;
};

constexpr double QV_FEET_PER_METRE = 3.28084;

// Samples without time stamps spread over the flight time from the take-off
// time (else off-block time, else midnight of the flight date).
std::vector<QvChartPoint> QvAltitudeSamplePoints(const CLog& entry, const std::vector<int>& metres);
// The points of a mode read from the logbook; none when there are no rows.
std::vector<QvChartPoint> QvLoadChartPoints(CKxDbConnection* connection, const CLog& entry, int mode);

class CChartFrame : public wxFrame
{
public:
    // Lent by the caller, read only during creation.
    CChartFrame(CKxDbConnection* connection, const CLog* entry, int mode);
    // Builds toolbar and chart; false when the toolbar cannot be made.
    bool CreateWindow(wxWindow* parent);

    void Print();
    CKxChartCtrl* GetChart() const { return m_chart; }

    // Replaces the printer (tests): gets the chart, the dialog data already
    // set to landscape, and the title; answers whether it printed.
    static std::function<bool(CKxChartCtrl& chart, wxPrintDialogData& data, const wxString& title)>& PrintSeam();

private:
    void RunCommand(int id);

    CKxDbConnection* m_connection;
    const CLog* m_entry;
    int m_mode;
    CKxToolBar* m_toolBar = nullptr;
    CKxChartCtrl* m_chart = nullptr;
};
