/*
 * Checks the property that gives generic code access to a polygon stored inside another object.
 * The property knows the member by its byte offset, so one property serves several holders, whose
 * addresses are passed to the calls. An optional default polygon changes the results: with one,
 * reading text replaces the outline and resetting copies the default; without one, text is
 * appended and resetting empties the outline. Binary data goes through a memory file that is
 * rewound between writing and reading.
 */
#include "Polygon2DProperty.h"
#include "SpritesTestSupport.h"

#include "JString.h"

#include <gtest/gtest.h>

#include <stddef.h>
#include <string>

using namespace spritestest;

namespace {

// The leading integer puts the outline at a nonzero offset, so a property that ignored its offset
// would touch the wrong bytes.
struct CHolder
{
    int32_t     m_Before = 0;
    CPolygon2D  m_Outline;
};

// The default is kept by address, as the clone test shows, so the polygon passed here must outlive
// the property and its clones.
CPolygon2DProperty MakeProperty(const CPolygon2D* defaultPolygon)
{
    return CPolygon2DProperty("Shape/Outline", nullptr, offsetof(CHolder, m_Outline), sizeof(CPolygon2D),
                              PROPERTY_SHOWN, defaultPolygon);
}

} // namespace

TEST(Polygon2DProperty, TextIsReadIntoTheMemberAndWrittenAsPairs)
{
    CPolygon2DProperty appending = MakeProperty(nullptr);
    CHolder holder;
    Fill(holder.m_Outline, { { 0, 0 } });
    EXPECT_TRUE(appending.ReadText(&holder, CJString("1, 2, 3, 4"), nullptr));
    EXPECT_EQ(holder.m_Outline.GetPointCount(), 3u);        // appended to what was there

    CPolygon2D defaultPolygon;
    Square(defaultPolygon, 0, 0, 5);
    CPolygon2DProperty withDefault = MakeProperty(&defaultPolygon);
    EXPECT_TRUE(withDefault.ReadText(&holder, CJString("1, 2, 3, 4"), nullptr));
    ASSERT_EQ(holder.m_Outline.GetPointCount(), 2u);        // cleared first
    EXPECT_EQ(holder.m_Outline.GetPoint(0), (CFPoint{ 1.0f, 2.0f }));

    CMemoryFile file;
    withDefault.WriteTextValue(&holder, file);
    Bytes text = file.Contents();
    EXPECT_EQ(std::string(text.begin(), text.end()), "1, 2, 3, 4\r\n");

    // ValueToText leaves the string as it was: a polygon is not a simple value, and its text comes
    // from WriteTextValue.
    CJString none("unchanged");
    withDefault.ValueToText(&holder, none);
    EXPECT_STREQ(none.GetText(), "unchanged");
    EXPECT_FALSE(withDefault.IsSimpleValue());
}

TEST(Polygon2DProperty, DefaultCopyAndBinaryGoThroughThePolygon)
{
    CPolygon2D defaultPolygon;
    Square(defaultPolygon, 0, 0, 5);
    CPolygon2DProperty property = MakeProperty(&defaultPolygon);
    CHolder a, b;
    property.SetToDefault(&a);
    // Four corners and the closing copy of the first make five points.
    EXPECT_EQ(a.m_Outline.GetPointCount(), 5u);
    EXPECT_EQ(a.m_Outline.GetBounds().right, 5);

    a.m_Outline.SetPoint(2, 7, 7);
    property.CopyValue(&b, &a, &property);
    EXPECT_EQ(b.m_Outline.GetPoint(2), (CFPoint{ 7.0f, 7.0f }));
    EXPECT_EQ(b.m_Outline.GetFlags(), a.m_Outline.GetFlags());

    CMemoryFile file;
    property.WriteBinary(&b, file);
    // A 12-byte header, then two 4-byte floats for each of the five points: 52 bytes.
    EXPECT_EQ(file.Contents().size(), 12u + 5u * 8u);
    file.Seek(0);
    CHolder c;
    EXPECT_TRUE(property.ReadBinary(&c, file));
    EXPECT_EQ(c.m_Outline.GetPoint(2), (CFPoint{ 7.0f, 7.0f }));

    CPolygon2DProperty noDefault = MakeProperty(nullptr);
    noDefault.SetToDefault(&c);
    EXPECT_EQ(c.m_Outline.GetPointCount(), 0u);

    // The clone belongs to the caller, who deletes it, but it shares the default polygon with the
    // original.
    CProperty* clone = property.Clone();
    EXPECT_EQ(static_cast<CPolygon2DProperty*>(clone)->GetDefault(), &defaultPolygon);
    EXPECT_STREQ(clone->GetName(), "Outline");
    delete clone;
}

TEST(Polygon2DProperty, ValueArraysHoldEmptyPolygons)
{
    // Offset 0, because the array elements are the polygons themselves and not holders.
    CPolygon2DProperty property("Outline", nullptr, 0, sizeof(CPolygon2D), PROPERTY_SHOWN, nullptr);
    CPolygon2D* polygons = static_cast<CPolygon2D*>(property.AllocateValueArray(3, __FILE__, __LINE__));
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(polygons[i].GetPointCount(), 0u);
    Square(polygons[1], 0, 0, 2);
    // The destructed slot reads as an empty polygon with no point storage, and the array is still
    // released as a whole afterwards.
    property.DestructValue(&polygons[1]);
    EXPECT_EQ(polygons[1].GetPointCount(), 0u);
    EXPECT_EQ(polygons[1].GetPoints(), nullptr);
    property.FreeValueArray(polygons);
}
