// A rectangle given by its edges, right and bottom exclusive, as the drawing
// and layout rules of the controls are written. Plain value type, no display.
#pragma once

#include <wx/gdicmn.h>

struct KxRc
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    KxRc() = default;
    KxRc(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    static KxRc FromWx(const wxRect& r) { return KxRc(r.x, r.y, r.x + r.width, r.y + r.height); }

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // Empty as the system counts it: no area.
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool Contains(const wxPoint& p) const { return Contains(p.x, p.y); }
    void SetEmpty() { left = top = right = bottom = 0; }
    KxRc Deflated(int dx, int dy) const { return KxRc(left + dx, top + dy, right - dx, bottom - dy); }
    wxRect ToWx() const { return wxRect(left, top, right - left, bottom - top); }
    bool operator==(const KxRc& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const KxRc& o) const { return !(*this == o); }
};
