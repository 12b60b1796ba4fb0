// A small line chart: a title, a numeric or date-time bottom axis, a numeric
// left axis with automatic ranges, a vertical gradient background and line
// series. Drawn with wxGraphicsContext on screen and on a printer.
#pragma once

#include <wx/colour.h>
#include <wx/pen.h>
#include <wx/string.h>
#include <wx/window.h>
#include <memory>
#include <vector>

class wxGraphicsContext;
class wxPrintDialogData;

namespace KxChart {
struct Range
{
    double min = 0.0;
    double max = 1.0;
};

// The automatic range over values: the lowest multiplied by lowFactor, the
// highest by highFactor. No value gives 0..1; equal values get a span of one
// unit (or a day's hour for date-times) around them, so a range is never empty.
Range AutoRange(const std::vector<double>& values, double lowFactor, double highFactor, bool dateTime);

// Tick positions inside range at a "nice" step (1, 2, 5 x 10^n; for date-times
// minutes and hours of the day as fractions of a day), at most maxTicks + 1.
std::vector<double> Ticks(const Range& range, int maxTicks, bool dateTime);

// The label of a tick: a number without needless decimals, or "HH:MM" of a
// date-time (a day count with the time as fraction).
wxString TickLabel(double value, double step, bool dateTime);

// The two Bezier control points of the smoothed segment from b to c, with a
// before b and d after c (Catmull-Rom). Each control point is held inside the
// box of b and c, so the curve never swings above or below the values it
// joins: a smoothed line shows no height the data do not have.
struct Point
{
    double x = 0.0;
    double y = 0.0;
};
std::pair<Point, Point> SmoothSegment(const Point& a, const Point& b, const Point& c, const Point& d);
} // namespace KxChart

class CKxChartCtrl : public wxWindow
{
public:
    struct CSeries
    {
        wxString name;
        wxColour colour = *wxBLACK;
        int penWidth = 1;
        wxPenStyle penStyle = wxPENSTYLE_SOLID;
        bool smooth = false;
        std::vector<std::pair<double, double>> points; // x, y
    };

    CKxChartCtrl() = default;
    bool Create(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size);

    // Redrawing is suspended while the counter is above zero.
    void EnableRefresh(bool enable);
    bool IsRefreshEnabled() const { return m_refreshLock == 0; }

    void SetTitle(const wxString& title)
    {
        m_title = title;
        Redraw();
    }
    const wxString& GetTitle() const { return m_title; }
    void SetBottomDateTime(bool dateTime)
    {
        m_bottomDateTime = dateTime;
        Redraw();
    }
    void SetAxisLabels(const wxString& bottom, const wxString& left);
    const wxString& GetBottomLabel() const { return m_bottomLabel; }
    const wxString& GetLeftLabel() const { return m_leftLabel; }
    // Automatic range margins: lower and upper bound factors per axis.
    void SetLeftMargins(double low, double high)
    {
        m_leftFactors = {low, high};
        Redraw();
    }
    void SetBottomMargins(double low, double high)
    {
        m_bottomFactors = {low, high};
        Redraw();
    }
    void SetBackGradient(const wxColour& top, const wxColour& bottom);

    CSeries* AddSeries(const wxString& name);
    CSeries* GetSeries(size_t index) { return index < m_series.size() ? m_series[index].get() : nullptr; }
    void AddPoint(size_t series, double x, double y);

    KxChart::Range GetBottomRange() const;
    KxChart::Range GetLeftRange() const;

    // Draws the whole chart into rect; scale enlarges fonts and pens (printing).
    void Draw(wxGraphicsContext& gc, const wxRect& rect, double scale) const;
    // Prints one landscape page with the printer of data; false when the
    // printer failed or the user cancelled.
    bool Print(wxPrintDialogData& data, const wxString& title, bool prompt);

private:
    void Redraw();
    // Every point's x (or y) value over all series.
    std::vector<double> Values(bool x) const;
    void OnPaint(wxPaintEvent& event);

    wxString m_title, m_bottomLabel, m_leftLabel;
    bool m_bottomDateTime = false;
    KxChart::Range m_leftFactors{1.0, 1.0}, m_bottomFactors{1.0, 1.0};
    wxColour m_backTop = *wxWHITE, m_backBottom = *wxWHITE;
    std::vector<std::unique_ptr<CSeries>> m_series;
    int m_refreshLock = 0;
};
