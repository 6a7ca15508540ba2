#include "Rect.h"

#include <gtest/gtest.h>

namespace {

CRect Make(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    CRect rect;
    rect.Set(left, top, right, bottom);
    return rect;
}

TEST(Rect, SizesAreExclusiveOfRightAndBottom)
{
    const CRect rect = Make(3, 4, 10, 12);
    EXPECT_EQ(7, rect.GetWidth());
    EXPECT_EQ(8, rect.GetHeight());
    EXPECT_EQ(Make(0, 0, 0, 0), CRect());
}

TEST(Rect, UnionTable)
{
    struct Case
    {
        const char* name;
        CRect       start, other, expected;
    };
    const Case cases[] = {
        {"all-zero takes the other", Make(0, 0, 0, 0), Make(3, 4, 10, 12), Make(3, 4, 10, 12)},
        {"no area but not all zero", Make(0, 0, 0, 5), Make(3, 4, 10, 12), Make(0, 0, 10, 12)},
        {"grows on every side", Make(2, 2, 4, 4), Make(-1, 3, 8, 9), Make(-1, 2, 8, 9)},
        {"contained other changes nothing", Make(0, 0, 100, 100), Make(10, 10, 20, 20), Make(0, 0, 100, 100)},
        {"an all-zero other still counts as a point", Make(3, 4, 10, 12), Make(0, 0, 0, 0), Make(0, 0, 10, 12)},
    };
    for (const Case& c : cases) {
        CRect rect = c.start;
        rect.Union(c.other);
        EXPECT_EQ(c.expected, rect) << c.name;
    }
}

TEST(Rect, IntersectsTable)
{
    struct Case
    {
        CRect a, b;
        bool  expected;
    };
    const Case cases[] = {
        {Make(0, 0, 10, 10), Make(10, 0, 20, 10), false},   // touching edges
        {Make(0, 0, 10, 10), Make(0, 10, 10, 20), false},
        {Make(0, 0, 10, 10), Make(9, 9, 20, 20), true},     // one pixel shared
        {Make(0, 0, 10, 10), Make(2, 2, 3, 3), true},       // inside
        {Make(0, 0, 10, 10), Make(-5, 4, 15, 6), true},     // crossing band
        {Make(0, 0, 10, 10), Make(20, 20, 30, 30), false},
        {Make(0, 0, 10, 10), Make(5, 5, 5, 8), false},      // no width
        {Make(0, 0, 0, 0), Make(0, 0, 0, 0), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, c.a.Intersects(c.b))
            << c.a.left << "," << c.a.top << "," << c.a.right << "," << c.a.bottom << " with "
            << c.b.left << "," << c.b.top << "," << c.b.right << "," << c.b.bottom;
        EXPECT_EQ(c.expected, c.b.Intersects(c.a));
    }
}

} // namespace
