// The chart's automatic ranges, ticks and labels, without a display: empty,
// single and flat series never give an empty range or a division by zero.
#include "ui/KxChartCtrl.h"
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <memory>
#include <cmath>

TEST(ChartRange, AutomaticRangesWithMargins)
{
    const struct
    {
        std::vector<double> values;
        // Factors for the smallest and largest value: 1000 with 1.05 gives an upper end of 1050.
        double low, high;
        bool dateTime;
        double min, max;
    } cases[] = {
        {{}, 1, 1.05, false, 0, 1},
        {{100, 1000, 500}, 1, 1.05, false, 100, 1050},
        {{3280.84}, 1, 1.05, false, 3280.84, 3280.84 * 1.05},
        {{3280.84}, 1, 1, false, 3280.84 - 164.042, 3280.84 + 164.042},
        {{0, 0, 0}, 1, 1.05, false, -0.5, 0.5},
        {{45000.5, 45000.5}, 1, 1, true, 45000.5 - 0.5 / 24, 45000.5 + 0.5 / 24},
        {{-20, 10}, 1, 1.05, false, -20, 10.5},
    };
    for (const auto& c : cases)
    {
        const KxChart::Range r = KxChart::AutoRange(c.values, c.low, c.high, c.dateTime);
        EXPECT_LT(r.min, r.max) << c.values.size();
        EXPECT_NEAR(r.min, c.min, 1e-6) << c.values.size();
        EXPECT_NEAR(r.max, c.max, 1e-6) << c.values.size();
    }
}

// A climb to a level and a descent: a plain Catmull-Rom curve swings below the
// ground and above the level, where the plot's edges cut it off.
TEST(ChartRange, SmoothedLineStaysWithinTheValuesItJoins)
{
    // The first series has level stretches between steep ones, the second very uneven gaps in x,
    // from 0.05 to 5.95.
    const std::vector<KxChart::Point> series[] = {
        {{0, 0}, {1, 0}, {2, 1000}, {3, 1000}, {4, 0}, {5, 0}},
        {{0, 500}, {0.1, 0}, {3, 900}, {3.05, 100}, {9, 100}},
    };
    for (const auto& p : series)
        for (size_t i = 1; i < p.size(); ++i)
        {
            const auto& b = p[i - 1];
            const auto& c = p[i];
            // SmoothSegment takes the two joined points and their outer neighbours and returns the
            // inner control points of a cubic Bezier curve. At either end of the series no
            // neighbour exists, so the end point itself is passed twice.
            const auto [first, second] =
                KxChart::SmoothSegment(p[i > 1 ? i - 2 : 0], b, c, p[i + 1 < p.size() ? i + 1 : i]);
            for (int k = 0; k <= 20; ++k)
            {
                // The curve is evaluated at 21 evenly spaced values of t, both ends included.
                const double t = k / 20.0, u = 1 - t;
                const double x = u * u * u * b.x + 3 * u * u * t * first.x + 3 * u * t * t * second.x + t * t * t * c.x;
                const double y = u * u * u * b.y + 3 * u * u * t * first.y + 3 * u * t * t * second.y + t * t * t * c.y;
                // Height must stay between the two joined values, so a stretch from 1000 to 1000
                // has to be flat; 1e-9 absorbs rounding.
                EXPECT_GE(y, std::min(b.y, c.y) - 1e-9) << i << " t=" << t;
                EXPECT_LE(y, std::max(b.y, c.y) + 1e-9) << i << " t=" << t;
                // Nor may the curve run back in x, before its start or past its end.
                EXPECT_GE(x, b.x - 1e-9) << i;
                EXPECT_LE(x, c.x + 1e-9) << i;
            }
        }
}

TEST(ChartRange, NiceTicksInsideTheRange)
{
    const struct
    {
        KxChart::Range range;
        // An upper limit, not a target: for 0 to 1050 a step of 200 would need six ticks, so with
        // five allowed the step is 500 and the ticks are 0, 500 and 1000. A tick may fall on the
        // range's end, as the fourth does in the six-hour case.
        int maxTicks;
        bool dateTime;
        double first, step;
        size_t count;
    } cases[] = {
        {{0, 1050}, 5, false, 0, 500, 3},
        {{-0.5, 0.5}, 4, false, -0.5, 0.5, 3},
        {{45000 + 600.0 / 1440, 45000 + 645.0 / 1440}, 5, true, 45000 + 600.0 / 1440, 10.0 / 1440, 5},
        {{45000, 45000 + 6.0 / 24}, 4, true, 45000, 2.0 / 24, 4},
        {{5, 5}, 4, false, 0, 0, 0}, // empty range: no ticks, no loop
        {{0, 1}, 0, false, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        const std::vector<double> ticks = KxChart::Ticks(c.range, c.maxTicks, c.dateTime);
        ASSERT_EQ(ticks.size(), c.count) << c.range.max;
        if (!ticks.empty())
        {
            EXPECT_NEAR(ticks[0], c.first, 1e-9);
            if (ticks.size() > 1)
            {
                EXPECT_NEAR(ticks[1] - ticks[0], c.step, 1e-9);
            }
            // Fractions of a day such as 10.0 / 1440 are not exact in binary, hence the tolerance
            // at both ends.
            EXPECT_GE(ticks.front(), c.range.min - 1e-9);
            EXPECT_LE(ticks.back(), c.range.max + 1e-9);
        }
    }
}

TEST(ChartRange, TickLabels)
{
    // Times are days with a fraction: 615 of 1440 minutes is 10:15, and a whole number is
    // midnight.
    EXPECT_EQ(KxChart::TickLabel(45000 + 615.0 / 1440, 15.0 / 1440, true), "10:15");
    EXPECT_EQ(KxChart::TickLabel(45001.0, 1.0 / 24, true), "00:00");
    // The step decides the decimals: none for 500, one for 0.2, two for 0.05.
    EXPECT_EQ(KxChart::TickLabel(1500, 500, false), "1500");
    EXPECT_EQ(KxChart::TickLabel(-0.4, 0.2, false), "-0.4");
    EXPECT_EQ(KxChart::TickLabel(0.25, 0.05, false), "0.25");
}

// Drawn into a bitmap: the gradient runs from top to bottom, and no point,
// one point or a flat line draw without trouble; the line shows in black.
TEST(ChartCtrl, DrawsGradientAndLineForEveryPointCount)
{
    const std::vector<std::vector<std::pair<double, double>>> series = {
        {}, {{45000.4, 300}}, {{45000.4, 0}, {45000.5, 0}}, {{45000.4, 100}, {45000.45, 900}, {45000.5, 400}}};
    for (const auto& points : series)
    {
        wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "chart");
        auto* chart = new CKxChartCtrl();
        ASSERT_TRUE(chart->Create(frame, 2063, wxDefaultPosition, wxSize(400, 300)));
        chart->EnableRefresh(false);
        chart->SetBottomDateTime(true);
        chart->SetBackGradient(*wxWHITE, wxColour(0, 0, 255));
        CKxChartCtrl::CSeries* s = chart->AddSeries("Heights");
        s->penWidth = 3;
        // Only the three-point series is drawn smoothed; the flat pair tests the straight line.
        s->smooth = points.size() > 2;
        for (const auto& p : points)
            chart->AddPoint(0, p.first, p.second);
        EXPECT_FALSE(chart->IsRefreshEnabled());
        chart->EnableRefresh(true);
        EXPECT_TRUE(chart->IsRefreshEnabled());

        wxBitmap bitmap(400, 300, 24);
        {
            // The inner block ends the graphics context first and then the DC, so the drawing is
            // finished and the bitmap released before it is converted.
            wxMemoryDC dc(bitmap);
            std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
            chart->Draw(*gc, wxRect(0, 0, 400, 300), 1.0);
        }
        const wxImage image = bitmap.ConvertToImage();
        // Sampled close to the left edge, near the first and last rows. White and blue both have
        // full blue, so the gradient shows in red, which falls from about 254 to about 2.
        EXPECT_GT(image.GetRed(2, 1), 240) << points.size();
        EXPECT_LT(image.GetRed(2, 298), 20) << points.size();
        EXPECT_GT(image.GetBlue(2, 298), 230) << points.size();
        int black = 0;
        // Counts nearly black pixels, with a limit of 30 per channel instead of exact zero, in
        // rows 40 to 239.
        for (int x = 0; x < 400; ++x)
            for (int y = 40; y < 240; ++y)
                black += image.GetRed(x, y) < 30 && image.GetGreen(x, y) < 30 && image.GetBlue(x, y) < 30;
        // Fewer than two points make no line, so for them it is enough that drawing succeeds and
        // the gradient is right.
        if (points.size() > 1)
        {
            EXPECT_GT(black, 100) << points.size();
        }
        // Destroying the frame also destroys the chart, its child window.
        frame->Destroy();
    }
}
