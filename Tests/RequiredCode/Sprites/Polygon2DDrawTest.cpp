// Drawing a polygon: a lone point with its marker square, edges as anti-aliased lines with the
// last ones left out on request, and edge labels through the installed label font.
#include "Frame.h"
#include "Polygon2D.h"
#include "SpritesTestSupport.h"
#include "TestIsolation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const bool s_Registered = TestIsolation::AddReset([] { CPolygon2D::SSetLabelFont(nullptr); });

struct CLabel
{
    int32_t     x, y;
    std::string text;
};

class CRecordingLabelFont : public CPolygonLabelFont
{
public:
    float GetPointSize() override                   { return 10.0f; }
    void DrawLabel(CFrameInterface*, int32_t x, int32_t y, const char* text, const CPixelColor&) override
    {
        m_Labels.push_back({ x, y, text });
    }
    std::vector<CLabel> m_Labels;
};

bool IsSet(CFrame& frame, int x, int y)
{
    CPixelColor color;
    frame.GetPixelColor(x, y, color);
    return color.m_Red != 0;
}

class Polygon2DDrawTest : public ::testing::Test
{
protected:
    void SetUp() override                           { m_Frame.Create(64, 64, 32); }
    CFrame              m_Frame;
    const CPixelColor   m_Red = CPixelColor(255, 0, 0, 255);
};

TEST_F(Polygon2DDrawTest, ALonePointIsAPixelInAMarkerSquare)
{
    CPolygon2D polygon;
    spritestest::Fill(polygon, { { 5.0f, 5.0f } });
    polygon.Draw(&m_Frame, 10.0f, 10.0f, m_Red, true, 0);
    EXPECT_TRUE(IsSet(m_Frame, 15, 15));
    EXPECT_TRUE(IsSet(m_Frame, 10, 10));
    EXPECT_TRUE(IsSet(m_Frame, 19, 19));
    EXPECT_TRUE(IsSet(m_Frame, 15, 10));
    EXPECT_FALSE(IsSet(m_Frame, 12, 12));           // inside the outline
    EXPECT_FALSE(IsSet(m_Frame, 20, 20));
    EXPECT_FALSE(IsSet(m_Frame, 9, 9));
}

TEST_F(Polygon2DDrawTest, EdgesAreDrawnExceptTheLastOnesAskedToBeLeftOut)
{
    CPolygon2D polygon;
    spritestest::Square(polygon, 0.0f, 0.0f, 20.0f);         // four edges, the last up the left side
    polygon.Draw(&m_Frame, 10.0f, 10.0f, m_Red, false, 1);
    EXPECT_TRUE(IsSet(m_Frame, 20, 10));            // top
    EXPECT_TRUE(IsSet(m_Frame, 30, 20));            // right
    EXPECT_TRUE(IsSet(m_Frame, 20, 30));            // bottom
    EXPECT_FALSE(IsSet(m_Frame, 10, 20));           // left: left out
    polygon.Draw(&m_Frame, 10.0f, 10.0f, m_Red, false, 0);
    EXPECT_TRUE(IsSet(m_Frame, 10, 20));

    CFrame untouched;
    untouched.Create(64, 64, 32);
    polygon.Draw(&untouched, 10.0f, 10.0f, m_Red, false, 9);     // more than there are
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_FALSE(IsSet(untouched, x, y)) << x << "," << y;
}

TEST_F(Polygon2DDrawTest, LabelsSitOutsideEachDrawnEdgeRaisedByHalfThePointSize)
{
    CPolygon2D polygon;
    spritestest::Square(polygon, 0.0f, 0.0f, 20.0f);
    polygon.Draw(&m_Frame, 10.0f, 10.0f, m_Red, true, 0);     // no label font: lines only
    CRecordingLabelFont font;
    CPolygon2D::SSetLabelFont(&font);
    polygon.Draw(&m_Frame, 10.0f, 10.0f, m_Red, false, 0);
    EXPECT_TRUE(font.m_Labels.empty());
    polygon.Draw(&m_Frame, 10.0f, 10.0f, m_Red, true, 1);
    ASSERT_EQ(3u, font.m_Labels.size());
    // Edge 0 runs right from (10, 10): its normal is (0, -1).
    EXPECT_EQ(10, font.m_Labels[0].x);
    EXPECT_EQ(0, font.m_Labels[0].y);
    EXPECT_EQ("0", font.m_Labels[0].text);
    // Edge 1 runs down from (30, 10): normal (1, 0).
    EXPECT_EQ(35, font.m_Labels[1].x);
    EXPECT_EQ(5, font.m_Labels[1].y);
    EXPECT_EQ("1", font.m_Labels[1].text);
    // Edge 2 runs left from (30, 30): normal (0, 1).
    EXPECT_EQ(30, font.m_Labels[2].x);
    EXPECT_EQ(30, font.m_Labels[2].y);
    EXPECT_EQ("2", font.m_Labels[2].text);
}

} // namespace
