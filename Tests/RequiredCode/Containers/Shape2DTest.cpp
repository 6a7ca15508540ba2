/*
 * Checks how CShape2D records a path as two parallel arrays, one of command numbers and one of
 * points. MoveTo stores command 0 and LineTo 1 with one point each, QuadTo stores 2 with two
 * points, and CubicTo 3 with three, so a reader must walk both arrays together. Close needs an
 * earlier point, because it adds a line back to the first one. The remaining tests cover reuse of
 * storage after Clear, copying, and allocation from a memory pool.
 */
#include "Shape2D.h"

#include "SanitizerSupport.h"

#include <gtest/gtest.h>

using Quillmark::CShape2D;

namespace {

// Exact float comparison is right here, since the shape stores coordinates unchanged. The index is
// checked first so that a short array fails the test instead of being read past its end.
void ExpectPoint(const CShape2D& shape, uint32_t index, float x, float y)
{
    ASSERT_LT(index, shape.GetPoints().GetCount());
    EXPECT_EQ(x, shape.GetPoints()[index].x) << "point " << index;
    EXPECT_EQ(y, shape.GetPoints()[index].y) << "point " << index;
}

void ExpectCommands(const CShape2D& shape, std::initializer_list<int32_t> expected)
{
    // The sizes must agree before the loop, which indexes the commands by the expected list.
    ASSERT_EQ(expected.size(), shape.GetCommands().GetCount());
    uint32_t i = 0;
    for (int32_t command : expected) {
        EXPECT_EQ(command, shape.GetCommands()[i]) << "command " << i;
        ++i;
    }
}

TEST(Shape2D, NewShapeIsEmptyWithRoomReserved)
{
    CShape2D shape(1, 10);
    EXPECT_EQ(1u, shape.GetMode());
    EXPECT_EQ(0u, shape.GetPoints().GetCount());
    EXPECT_EQ(0u, shape.GetCommands().GetCount());
    EXPECT_GE(shape.GetPoints().m_Capacity, 10u);
}

TEST(Shape2D, ClosedQuadrilateral)
{
    CShape2D shape(1, 10);
    shape.MoveTo(1.5f, 2.5f);
    shape.LineTo(10.0f, 2.5f);
    shape.LineTo(CFPoint{10.0f, 8.0f});
    shape.LineTo(1.5f, 8.0f);
    shape.Close();
    // The last 1 comes from Close, which has no command number of its own: three drawn lines and
    // the closing one.
    ExpectCommands(shape, {0, 1, 1, 1, 1});
    ASSERT_EQ(5u, shape.GetPoints().GetCount());
    ExpectPoint(shape, 1, 10.0f, 2.5f);
    ExpectPoint(shape, 2, 10.0f, 8.0f);
    ExpectPoint(shape, 4, 1.5f, 2.5f);      // back to the first point
}

TEST(Shape2D, CurvesTakeTheirControlPointsFirst)
{
    CShape2D shape(0, 0);
    shape.MoveTo(CFPoint{0.0f, 0.0f});
    shape.QuadTo(1.0f, 2.0f, 3.0f, 4.0f);
    ExpectCommands(shape, {0, 2});
    EXPECT_EQ(3u, shape.GetPoints().GetCount());
    shape.CubicTo(5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f);
    ExpectCommands(shape, {0, 2, 3});
    ASSERT_EQ(6u, shape.GetPoints().GetCount());
    ExpectPoint(shape, 1, 1.0f, 2.0f);
    ExpectPoint(shape, 2, 3.0f, 4.0f);
    ExpectPoint(shape, 3, 5.0f, 6.0f);
    // Counting the points gives the layout: 0 from the move, 1 and 2 from the quadratic curve, 3
    // to 5 from the cubic one, each curve ending with its end point.
    ExpectPoint(shape, 5, 9.0f, 10.0f);
}

TEST(Shape2D, ClosingMoreThanTheReservedRoomKeepsTheFirstPoint)
{
    // Close copies the first point while the points array grows.
    CShape2D shape(1, 1);
    shape.MoveTo(-3.0f, 4.0f);
    shape.Close();
    ExpectCommands(shape, {0, 1});
    ExpectPoint(shape, 1, -3.0f, 4.0f);
}

TEST(Shape2D, ClearKeepsTheStorage)
{
    CShape2D shape(1, 4);
    shape.MoveTo(1.0f, 1.0f);
    shape.LineTo(2.0f, 2.0f);
    const CFPoint* storage = shape.GetPoints().m_Data;
    shape.Clear();
    EXPECT_EQ(0u, shape.GetPoints().GetCount());
    EXPECT_EQ(0u, shape.GetCommands().GetCount());
    EXPECT_EQ(storage, shape.GetPoints().m_Data);
    shape.MoveTo(5.0f, 6.0f);
    ExpectCommands(shape, {0});
    ExpectPoint(shape, 0, 5.0f, 6.0f);
}

TEST(Shape2D, CopyFromReplacesTheContents)
{
    CShape2D source(7, 4);
    source.MoveTo(1.0f, 2.0f);
    source.QuadTo(3.0f, 4.0f, 5.0f, 6.0f);

    // The target starts with three commands against the source's two and with another mode, so
    // anything left over from it would show.
    CShape2D target(1, 2);
    target.MoveTo(-1.0f, -1.0f);
    target.LineTo(-2.0f, -2.0f);
    target.LineTo(-3.0f, -3.0f);
    target.CopyFrom(source);

    EXPECT_EQ(7u, target.GetMode());
    ExpectCommands(target, {0, 2});
    ASSERT_EQ(3u, target.GetPoints().GetCount());
    ExpectPoint(target, 0, 1.0f, 2.0f);
    ExpectPoint(target, 2, 5.0f, 6.0f);

    // Emptying the target before reading the source would lose everything here, as both are the
    // same object.
    target.CopyFrom(target);                // copying itself loses nothing
    ExpectCommands(target, {0, 2});
    EXPECT_EQ(3u, target.GetPoints().GetCount());
}

TEST(Shape2D, PooledShapeReturnsToItsPool)
{
    SKIP_WHEN_BLOCKS_ARE_SEPARATE();
    CMemoryPool* pool =
        GetMemoryPoolArray()->GetPool(CMemoryPoolArray::SPoolIndex(sizeof(CShape2D)));
    // Other shapes or objects of this size may already be in the pool, so only the change from
    // this baseline is checked.
    const uint32_t inUse = pool->GetElementsInUse();
    CShape2D* shape = new (__FILE__, __LINE__) CShape2D(1, 10);
    EXPECT_EQ(inUse + 1, pool->GetElementsInUse());
    shape->MoveTo(1.0f, 1.0f);
    shape->Close();
    EXPECT_EQ(2u, shape->GetPoints().GetCount());
    delete shape;
    EXPECT_EQ(inUse, pool->GetElementsInUse());
}

#ifndef NDEBUG
// Built only without NDEBUG, since the check that stops the program is expected only in such
// builds. An empty shape has no first point to return to.
TEST(Shape2DDeathTest, ClosingAnEmptyShapeIsACallersError)
{
    CShape2D shape(1, 0);
    EXPECT_DEATH(shape.Close(), "");
}
#endif

} // namespace
