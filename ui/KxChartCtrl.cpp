/*
 * Draws line charts with automatically scaled axes, on screen and on a printed page. The setters,
 * AddSeries and AddPoint change the shared state and ask for a repaint through Redraw, which the
 * lock counter of EnableRefresh can hold back. Draw works out everything from the stored points
 * each time: ranges from AutoRange, grid and labels from Ticks and TickLabel, curves from
 * SmoothSegment. OnPaint and the printout both call Draw, with a different context, rectangle and
 * scale.
 */
#include "ui/KxChartCtrl.h"
#include <wx/dcbuffer.h>
#include <wx/dcprint.h>
#include <wx/graphics.h>
#include <wx/print.h>
#include <algorithm>
#include <cmath>

namespace KxChart {
Range AutoRange(const std::vector<double>& values, double lowFactor, double highFactor, bool dateTime)
{
    if (values.empty())
        return {0.0, 1.0};
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    // The factors multiply the bounds: values from 10 to 20 with 0.9 and 1.1 give 9 to 22. They
    // can also turn the bounds round, as 10 to 10 with 1.1 and 0.9 gives 11 to 9, hence the swap.
    Range r{*lo * lowFactor, *hi * highFactor};
    if (r.min > r.max)
        std::swap(r.min, r.max);
    // Draw divides by the span, so it must not be zero. On a plain axis 3 to 3 becomes 2.5 to 3.5
    // and 100 to 100 becomes 95 to 105; a time axis gets half an hour on each side.
    if (!(r.max - r.min > 1e-9))
    {
        // One value or equal values: a span around it instead of an empty range.
        const double half = dateTime ? 0.5 / 24.0 : std::max(0.5, std::fabs(r.min) * 0.05);
        r.min -= half;
        r.max += half;
    }
    return r;
}

// Gives the two Bezier control points for the stretch from b to c, a and d being the neighbours
// that set the slope. Clamping them between b and c keeps the curve from overshooting: heights a =
// 12, b = 0, c = 6 would put the first at -1, and it is held at 0.
std::pair<Point, Point> SmoothSegment(const Point& a, const Point& b, const Point& c, const Point& d)
{
    auto clamp = [](double v, double p, double q) { return std::clamp(v, std::min(p, q), std::max(p, q)); };
    const Point first{clamp(b.x + (c.x - a.x) / 6, b.x, c.x), clamp(b.y + (c.y - a.y) / 6, b.y, c.y)};
    const Point second{clamp(c.x - (d.x - b.x) / 6, b.x, c.x), clamp(c.y - (d.y - b.y) / 6, b.y, c.y)};
    return {first, second};
}

static double NiceStep(double span, int maxTicks, bool dateTime)
{
    if (dateTime)
    {
        // Time values count in days, so a minute is 1/1440. For 6 hours and at most 8 ticks, 30
        // minutes would need 12 and 60 minutes needs 6, so the step is an hour. Spans too long for
        // daily ticks get whole days.
        static const double minutes[] = {1, 2, 5, 10, 15, 30, 60, 120, 180, 360, 720, 1440};
        for (double m : minutes)
            if (span / (m / 1440.0) <= maxTicks)
                return m / 1440.0;
        return std::ceil(span / maxTicks);
    }
    const double raw = span / maxTicks;
    // The step is 1, 2, 5 or 10 times a power of ten, the first that is large enough: a span of 13
    // with 6 ticks gives raw 2.17, power 1 and step 5.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double f : {1.0, 2.0, 5.0, 10.0})
        if (f * power >= raw)
            return f * power;
    return 10.0 * power;
}

std::vector<double> Ticks(const Range& range, int maxTicks, bool dateTime)
{
    std::vector<double> ticks;
    const double span = range.max - range.min;
    // Written as a negated test so that a NaN span is refused too.
    if (!(span > 0.0) || !std::isfinite(span) || maxTicks < 1)
        return ticks;
    const double step = NiceStep(span, maxTicks, dateTime);
    // Counted in whole steps, so that long ranges do not drift.
    const double first = std::ceil(range.min / step - 1e-6);
    // From 0.3 to 2.1 with step 0.5, k runs from 1 to 4 and gives 0.5 to 2.0. The small tolerances
    // keep ticks that rounding puts just outside an end. The size test allows maxTicks + 1 ticks,
    // needed when both ends carry one. Zero is stored explicitly because ceil can yield -0.0,
    // which would print with a minus sign.
    for (double k = first; k * step <= range.max + step * 1e-6 && ticks.size() <= static_cast<size_t>(maxTicks);
         k += 1.0)
        ticks.push_back(k == 0.0 ? 0.0 : k * step);
    return ticks;
}

wxString TickLabel(double value, double step, bool dateTime)
{
    if (dateTime)
    {
        // Only the part of the day counts. A value just before midnight can round to 1440 minutes,
        // which the remainder turns into 00:00.
        const long minutes = std::lround((value - std::floor(value)) * 1440.0) % 1440;
        return wxString::Format("%02ld:%02ld", minutes / 60, minutes % 60);
    }
    // Just enough decimals to show the step: 0.05 gives ceil(1.30) = 2. The 1e-9 keeps rounding
    // from giving 0.1 a second decimal.
    const int decimals = step >= 1.0 || step <= 0.0 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    return wxString::Format("%.*f", decimals, value);
}
} // namespace KxChart

bool CKxChartCtrl::Create(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
{
    // wxAutoBufferedPaintDC in OnPaint needs this style; Draw fills the whole background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(parent, id, pos, size, wxCLIP_CHILDREN | wxFULL_REPAINT_ON_RESIZE))
        return false;
    Bind(wxEVT_PAINT, &CKxChartCtrl::OnPaint, this);
    return true;
}

void CKxChartCtrl::EnableRefresh(bool enable)
{
    // A counter, so nested locks work: two disabling calls need two enabling ones before painting
    // resumes. A surplus enabling call stops at 0.
    m_refreshLock = std::max(0, m_refreshLock + (enable ? -1 : 1));
    Redraw();
}

void CKxChartCtrl::SetAxisLabels(const wxString& bottom, const wxString& left)
{
    m_bottomLabel = bottom;
    m_leftLabel = left;
    Redraw();
}

void CKxChartCtrl::SetBackGradient(const wxColour& top, const wxColour& bottom)
{
    m_backTop = top;
    m_backBottom = bottom;
    Redraw();
}

CKxChartCtrl::CSeries* CKxChartCtrl::AddSeries(const wxString& name)
{
    m_series.push_back(std::make_unique<CSeries>());
    m_series.back()->name = name;
    Redraw();
    // The chart keeps ownership. The pointer stays good when more series are added, since the
    // vector moves only the smart pointers; changes made through it do not repaint by themselves.
    return m_series.back().get();
}

void CKxChartCtrl::AddPoint(size_t series, double x, double y)
{
    if (series < m_series.size())
        m_series[series]->points.emplace_back(x, y);
    Redraw();
}

std::vector<double> CKxChartCtrl::Values(bool x) const
{
    std::vector<double> values;
    for (const auto& s : m_series)
        for (const auto& p : s->points)
            values.push_back(x ? p.first : p.second);
    return values;
}

KxChart::Range CKxChartCtrl::GetBottomRange() const
{
    return KxChart::AutoRange(Values(true), m_bottomFactors.min, m_bottomFactors.max, m_bottomDateTime);
}

KxChart::Range CKxChartCtrl::GetLeftRange() const
{
    return KxChart::AutoRange(Values(false), m_leftFactors.min, m_leftFactors.max, false);
}

void CKxChartCtrl::Redraw()
{
    // Before Create there is no handle, so the setters can already be used then.
    if (m_refreshLock == 0 && GetHandle())
        Refresh(false);
}

void CKxChartCtrl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    if (gc)
        Draw(*gc, GetClientRect(), 1.0);
}

void CKxChartCtrl::Draw(wxGraphicsContext& gc, const wxRect& rect, double scale) const
{
    gc.SetBrush(gc.CreateLinearGradientBrush(rect.x, rect.y, rect.x, rect.GetBottom(), m_backTop, m_backBottom));
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.DrawRectangle(rect.x, rect.y, rect.width, rect.height);

    wxFont font = wxNORMAL_FONT->Scaled(static_cast<float>(scale));
    wxFont titleFont = font.Bold().Scaled(1.3f);
    const double pad = 8.0 * scale;
    wxDouble w = 0, h = 0, titleH = 0, labelH = 0, labelW = 0;
    gc.SetFont(titleFont, *wxBLACK);
    // An empty title is measured as "X", so the plot keeps the same top margin with or without
    // one.
    gc.GetTextExtent(m_title.empty() ? wxString("X") : m_title, &w, &titleH);
    if (!m_title.empty())
        gc.DrawText(m_title, rect.x + (rect.width - w) / 2, rect.y + pad);
    gc.SetFont(font, *wxBLACK);
    gc.GetTextExtent("00000.0", &labelW, &labelH);

    const KxChart::Range xr = GetBottomRange(), yr = GetLeftRange();
    const double left = rect.x + pad * 2 + labelH + labelW;
    const double top = rect.y + pad * 2 + titleH;
    const double right = rect.GetRight() - pad * 2;
    const double bottom = rect.GetBottom() - pad * 3 - labelH * 2;
    // Too small for a plot: the background and title already drawn are all that appears.
    if (right - left < 10 || bottom - top < 10)
        return;
    auto px = [&](double x) { return left + (x - xr.min) / (xr.max - xr.min) * (right - left); };
    // Screen y grows downwards, so the lowest value maps to bottom and the highest to top.
    auto py = [&](double y) { return bottom - (y - yr.min) / (yr.max - yr.min) * (bottom - top); };

    // Grid, ticks and their labels.
    const int xTicks = std::max(1, static_cast<int>((right - left) / (labelW * 1.5)));
    const int yTicks = std::max(1, static_cast<int>((bottom - top) / (labelH * 3)));
    const std::vector<double> xs = KxChart::Ticks(xr, xTicks, m_bottomDateTime);
    const std::vector<double> ys = KxChart::Ticks(yr, yTicks, false);
    const double xStep = xs.size() > 1 ? xs[1] - xs[0] : 1.0, yStep = ys.size() > 1 ? ys[1] - ys[0] : 1.0;
    gc.SetPen(wxPen(wxColour(200, 200, 200), std::max(1, static_cast<int>(scale))));
    for (double t : xs)
        gc.StrokeLine(px(t), top, px(t), bottom);
    for (double t : ys)
        gc.StrokeLine(left, py(t), right, py(t));
    for (double t : xs)
    {
        const wxString text = KxChart::TickLabel(t, xStep, m_bottomDateTime);
        gc.GetTextExtent(text, &w, &h);
        gc.DrawText(text, px(t) - w / 2, bottom + pad / 2);
    }
    for (double t : ys)
    {
        const wxString text = KxChart::TickLabel(t, yStep, false);
        gc.GetTextExtent(text, &w, &h);
        gc.DrawText(text, left - pad / 2 - w, py(t) - h / 2);
    }
    gc.SetPen(wxPen(*wxBLACK, std::max(1, static_cast<int>(scale))));
    gc.StrokeLine(left, top, left, bottom);
    gc.StrokeLine(left, bottom, right, bottom);
    gc.GetTextExtent(m_bottomLabel, &w, &h);
    gc.DrawText(m_bottomLabel, left + (right - left - w) / 2, bottom + pad + labelH);
    gc.GetTextExtent(m_leftLabel, &w, &h);
    // The text is turned to run upwards, so it starts half its width below the middle of the axis.
    gc.DrawText(m_leftLabel, rect.x + pad, top + (bottom - top + w) / 2, M_PI / 2);

    // The range factors can leave points outside the axes; clipping keeps their lines inside the
    // plot.
    gc.Clip(left, top, right - left, bottom - top);
    for (const auto& s : m_series)
    {
        if (s->points.empty())
            continue;
        gc.SetPen(wxPen(s->colour, std::max(1, static_cast<int>(std::lround(s->penWidth * scale))), s->penStyle));
        wxGraphicsPath path = gc.CreatePath();
        const auto& p = s->points;
        path.MoveToPoint(px(p[0].first), py(p[0].second));
        for (size_t i = 1; i < p.size(); ++i)
        {
            if (!s->smooth || p.size() < 3)
            {
                path.AddLineToPoint(px(p[i].first), py(p[i].second));
                continue;
            }
            // Smoothing works on pixel positions. The first and last stretches lack a neighbour,
            // so the end point stands in for it.
            auto at = [&](size_t k) { return KxChart::Point{px(p[k].first), py(p[k].second)}; };
            const auto [first, second] =
                KxChart::SmoothSegment(at(i > 1 ? i - 2 : 0), at(i - 1), at(i), at(i + 1 < p.size() ? i + 1 : i));
            path.AddCurveToPoint(first.x, first.y, second.x, second.y, px(p[i].first), py(p[i].second));
        }
        gc.StrokePath(path);
    }
    gc.ResetClip();
}

namespace {
class CChartPrintout : public wxPrintout
{
public:
    CChartPrintout(const CKxChartCtrl& chart, const wxString& title) : wxPrintout(title), m_chart(chart) {}
    bool HasPage(int page) override { return page == 1; }
    void GetPageInfo(int* minPage, int* maxPage, int* from, int* to) override { *minPage = *maxPage = *from = *to = 1; }
    bool OnPrintPage(int) override
    {
        wxDC* dc = GetDC();
        if (!dc)
            return false;
        wxRect page = GetLogicalPageRect();
        page.Deflate(page.width / 20, page.height / 20);
        std::unique_ptr<wxGraphicsContext> gc;
        // Contexts are created per DC type, so both kinds are tried; with another kind of DC the
        // page fails.
        if (auto* printerDc = wxDynamicCast(dc, wxPrinterDC))
            gc.reset(wxGraphicsContext::Create(*printerDc));
        else if (auto* memoryDc = wxDynamicCast(dc, wxMemoryDC))
            gc.reset(wxGraphicsContext::Create(*memoryDc));
        if (!gc)
            return false;
        int ppiX = 72, ppiY = 72;
        GetPPIPrinter(&ppiX, &ppiY);
        // Scales fonts, margins and pens to the printer, with 96 dots per inch as 1: at 600 the
        // factor is 6.25.
        m_chart.Draw(*gc, page, std::max(1.0, ppiY / 96.0));
        return true;
    }

private:
    const CKxChartCtrl& m_chart;
};
} // namespace

bool CKxChartCtrl::Print(wxPrintDialogData& data, const wxString& title, bool prompt)
{
    wxPrinter printer(&data);
    CChartPrintout printout(*this, title);
    const bool ok = printer.Print(GetParent(), &printout, prompt);
    // The caller's settings are replaced only after a successful print, so a cancelled or failed
    // one keeps them.
    if (ok)
        data = printer.GetPrintDialogData();
    return ok;
}
