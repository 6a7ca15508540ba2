// The integer rectangle of windows, buttons, overlays and dirty areas: left
// and top inside, right and bottom outside.
#pragma once

#include <stdint.h>

struct CRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;          // first column outside
    int32_t bottom = 0;         // first row outside

    void    Set(int32_t newLeft, int32_t newTop, int32_t newRight, int32_t newBottom)
    {
        left = newLeft;
        top = newTop;
        right = newRight;
        bottom = newBottom;
    }

    int32_t GetWidth() const { return right - left; }
    int32_t GetHeight() const { return bottom - top; }

    // Grows this rectangle to include the other. The all-zero rectangle is
    // the empty one and simply takes the other; any other rectangle, even one
    // without area, keeps its edges in the union.
    void    Union(const CRect& other)
    {
        if (left == 0 && top == 0 && right == 0 && bottom == 0) {
            *this = other;
            return;
        }
        if (other.left < left)
            left = other.left;
        if (other.top < top)
            top = other.top;
        if (other.right > right)
            right = other.right;
        if (other.bottom > bottom)
            bottom = other.bottom;
    }

    // Shrinks this rectangle to its overlap with the other; true when that has area (otherwise
    // right <= left or bottom <= top).
    bool    Intersect(const CRect& other)
    {
        if (other.left > left)
            left = other.left;
        if (other.top > top)
            top = other.top;
        if (other.right < right)
            right = other.right;
        if (other.bottom < bottom)
            bottom = other.bottom;
        return left < right && top < bottom;
    }

    // True when the overlap has area; rectangles that only touch do not intersect.
    bool    Intersects(const CRect& other) const
    {
        const int32_t l = left > other.left ? left : other.left;
        const int32_t t = top > other.top ? top : other.top;
        const int32_t r = right < other.right ? right : other.right;
        const int32_t b = bottom < other.bottom ? bottom : other.bottom;
        return l < r && t < b;
    }

    bool    operator==(const CRect& other) const
    {
        return left == other.left && top == other.top && right == other.right &&
               bottom == other.bottom;
    }
    bool    operator!=(const CRect& other) const { return !(*this == other); }

    // The parts of this rectangle outside the hole, without overlap: its rows above and below
    // the hole, then its columns left and right of the hole on the rows they share. Answers how
    // many of the four have area; they fill parts from the front.
    int     SplitAround(const CRect& hole, CRect parts[4]) const
    {
        auto least = [](int32_t a, int32_t b) { return a < b ? a : b; };
        auto most = [](int32_t a, int32_t b) { return a > b ? a : b; };
        // The band of rows the hole shares with this rectangle (empty when it shares none).
        const int32_t t = most(top, least(hole.top, bottom));
        const int32_t b = least(bottom, most(hole.bottom, top));
        CRect all[4];
        all[0].Set(left, top, right, t);
        all[1].Set(left, b, right, bottom);
        all[2].Set(left, t, least(right, hole.left), b);
        all[3].Set(most(left, hole.right), t, right, b);
        int count = 0;
        for (const CRect& part : all)
            if (part.left < part.right && part.top < part.bottom)
                parts[count++] = part;
        return count;
    }
};
