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
        // Intersect answers the same and leaves the overlap: every pixel inside both, no other.
        CRect overlap = c.a;
        EXPECT_EQ(c.expected, overlap.Intersect(c.b));
        for (int y = -6; y < 32; ++y)
            for (int x = -6; x < 32; ++x) {
                const CRect pixel = Make(x, y, x + 1, y + 1);
                const bool inBoth = c.a.Intersects(pixel) && c.b.Intersects(pixel);
                ASSERT_EQ(inBoth, c.expected && overlap.Intersects(pixel)) << x << "," << y;
            }
    }
}

// The parts outside a hole cover every pixel of the rectangle the hole leaves, each once, and
// none of the hole's: pixel by pixel over a table of holes inside, across, over an edge, over a
// corner, covering, outside and empty.
TEST(Rect, SplitAroundCoversWhatTheHoleLeavesOnce)
{
    struct Case
    {
        CRect hole;
        int   count;
    };
    const CRect area = Make(2, 3, 12, 11);
    const Case cases[] = {
        {Make(5, 5, 8, 8), 4},        // inside
        {Make(0, 5, 20, 7), 2},       // a band across
        {Make(5, 0, 7, 20), 2},       // a column down
        {Make(8, 0, 20, 6), 2},       // over the top right corner
        {Make(0, 9, 4, 20), 2},       // over the bottom left corner
        {Make(0, 0, 20, 20), 0},      // covering
        {Make(2, 3, 12, 11), 0},      // the same
        {Make(20, 3, 30, 11), 1},     // beside
        {Make(2, 20, 12, 30), 1},     // below
        {Make(12, 11, 13, 12), 1},    // touching the corner
        {Make(6, 6, 6, 9), 4},        // no width: the whole rectangle, in four parts
    };
    for (const Case& c : cases) {
        CRect parts[4];
        const int count = area.SplitAround(c.hole, parts);
        EXPECT_EQ(c.count, count) << c.hole.left << "," << c.hole.top << "," << c.hole.right << "," << c.hole.bottom;
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x) {
                const CRect pixel = Make(x, y, x + 1, y + 1);
                int covered = 0;
                for (int i = 0; i < count; ++i)
                    covered += parts[i].Intersects(pixel) ? 1 : 0;
                const int expected = area.Intersects(pixel) && !c.hole.Intersects(pixel) ? 1 : 0;
                ASSERT_EQ(expected, covered) << "pixel " << x << "," << y << " hole " << c.hole.left << ","
                                             << c.hole.top << "," << c.hole.right << "," << c.hole.bottom;
            }
    }
}

} // namespace
