/*
 * Checks how a frame stored as a class property gets its defaults, goes out to text and binary,
 * and comes back. A small holder class registers two frame members, and the tests drive them
 * either through whole-object helpers or directly through the property found by name. A round trip
 * fills one holder, writes it, and reads the result into a second holder that was first reset to
 * defaults. Malformed headers and incomplete blocks are fed in as literal text.
 */
#include "ColorTables.h"
#include "Frame.h"
#include "FrameProperty.h"
#include "FrameTestSupport.h"
#include "StructPropsTestSupport.h"

#include <gtest/gtest.h>

#include <string.h>
#include <string>

namespace frameproptest {

class CPictureHolder : public CObject
{
    DECLARE_CLASS_INFO(CPictureHolder, CObject)
public:
    CPictureHolder()            { }
    ~CPictureHolder() override  { DestructOwnProperties(); }

    CFrame      m_Picture;
    CFrame      m_Icon;
};

IMPLEMENT_CLASS_INFO(CPictureHolder, 1.0f)
{
    // The last three arguments are the default width, height and depth: resetting a holder gives
    // this frame 3 x 2 pixels at 32 bits, and the icon 2 x 2 at 8 bits.
    CLASS_PROPERTY(CFrameProperty, "Picture", nullptr, m_Picture, PROPERTY_SHOWN, 3, 2, 32);
    CLASS_PROPERTY(CFrameProperty, "Icon", nullptr, m_Icon, PROPERTY_SHOWN, 2, 2, 8);
}

const CFrameProperty* PictureProperty()
{
    // The downcast holds because the name "Picture" is registered above with CFrameProperty;
    // registering it with another property class would make this cast invalid.
    return static_cast<const CFrameProperty*>(CPictureHolder::SGetClassInfo()->FindProperty("Picture"));
}

TEST(FramePropertyTest, DefaultsAreBlackFramesOfTheDefaultSize)
{
    CPictureHolder holder;
    holder.ResetToDefaults();
    EXPECT_EQ(3, holder.m_Picture.GetWidth());
    EXPECT_EQ(2, holder.m_Picture.GetHeight());
    EXPECT_EQ(32, holder.m_Picture.GetBitsPerPixel());
    // Black is opaque here: the colour bytes are 0 but the alpha byte is 255, so a merely zeroed
    // buffer would fail.
    const uint8_t black[4] = { 0, 0, 0, 255 };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(0, memcmp(black, holder.m_Picture.GetPixels() + 4 * i, 4)) << i;
    EXPECT_EQ(8, holder.m_Icon.GetBitsPerPixel());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(1, holder.m_Icon.GetPixels()[i]);     // black is palette index 1
    EXPECT_FALSE(PictureProperty()->IsSimpleValue());
    CJString text;
    PictureProperty()->ValueToText(&holder, text);
    // A frame has no one-line value, so this call gives empty text; the pixels appear only in the
    // block form that the next test writes.
    EXPECT_EQ(0u, text.GetLength());
}

TEST(FramePropertyTest, TextFormIsHexRowsAndReadsBack)
{
    CPictureHolder holder;
    holder.ResetToDefaults();
    holder.m_Picture.Create(2, 2, 32);
    // Two rows of two 4-byte pixels make 8 bytes a row, hence 16 hex digits on each line of the
    // expected text. Leading zeros must survive, as in 01020304.
    const uint8_t pixels[16] = { 0xFF, 0, 0x10, 0x80, 1, 2, 3, 4, 0xAB, 0xCD, 0xEF, 0x01, 9, 8, 7, 6 };
    memcpy(holder.m_Picture.GetPixels(), pixels, 16);
    const std::string text = structprops::WriteText(&holder);
    EXPECT_NE(std::string::npos, text.find("Picture=CFrame(2,2,32)\r\n\t{\r\n\t\tFF00108001020304\r\n"
                                           "\t\tABCDEF0109080706\r\n\t}\r\n"))
        << text;

    CPictureHolder copy;
    copy.ResetToDefaults();
    ASSERT_TRUE(structprops::ReadText(&copy, text));
    EXPECT_EQ(2, copy.m_Picture.GetWidth());
    EXPECT_EQ(2, copy.m_Picture.GetHeight());
    EXPECT_EQ(32, copy.m_Picture.GetBitsPerPixel());
    EXPECT_EQ(0, memcmp(pixels, copy.m_Picture.GetPixels(), 16));
    EXPECT_EQ(2, copy.m_Icon.GetWidth());              // the next property still read in place
}

TEST(FramePropertyTest, ReadTextRefusesImplausibleHeaders)
{
    // Each header breaks one rule: a depth of 12, a width of 70000, a negative width, the wrong
    // class name, and a missing depth.
    const char* refused[] = { "CFrame(2,2,12)", "CFrame(70000,1,32)", "CFrame(-1,1,32)", "Frame(2,2,32)",
                              "CFrame(2,2)" };
    for (const char* header : refused) {
        CPictureHolder holder;
        holder.ResetToDefaults();
        EXPECT_FALSE(PictureProperty()->ReadText(&holder, CJString(header), nullptr)) << header;
        // A refusal must leave the old frame alone, so the default 3-pixel width and 32-bit depth
        // are still there afterwards.
        EXPECT_EQ(3, holder.m_Picture.GetWidth()) << header;
        EXPECT_EQ(32, holder.m_Picture.GetBitsPerPixel()) << header;
    }
}

TEST(FramePropertyTest, ShortBlocksAndLowerCaseHex)
{
    CPictureHolder holder;
    holder.ResetToDefaults();
    // The picture announces three rows of one 24-bit pixel but supplies only one row, abcdef. The
    // reader has to stop at the closing brace and still find the icon that follows.
    ASSERT_TRUE(structprops::ReadText(&holder, "CPictureHolder\r\n{\r\n\tPicture=CFrame(1,3,24)\r\n\t{\r\n"
                                               "\t\tabcdef\r\n\t}\r\n\tIcon=CFrame(1,1,8)\r\n\t{\r\n\t\t07\r\n\t}\r\n}\r\n"));
    EXPECT_EQ(3, holder.m_Picture.GetHeight());
    EXPECT_EQ(0xAB, holder.m_Picture.GetPixels()[0]);
    EXPECT_EQ(0xEF, holder.m_Picture.GetPixels()[2]);
    EXPECT_EQ(0, holder.m_Picture.GetPixels()[3]);       // the rows the block did not hold stay empty
    EXPECT_EQ(1, holder.m_Icon.GetWidth());
    EXPECT_EQ(7, holder.m_Icon.GetPixels()[0]);
}

TEST(FramePropertyTest, BinaryFormAndCopy)
{
    CPictureHolder holder;
    holder.ResetToDefaults();
    holder.m_Picture.Create(2, 1, 32);
    const uint8_t pixels[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    memcpy(holder.m_Picture.GetPixels(), pixels, 8);
    // Offsets are set as well, one of them negative, because the binary form and the copy must
    // carry them along with the pixels.
    holder.m_Picture.SetOffset(-1, 3);
    const std::string bytes = structprops::WriteBinary(&holder);
    CPictureHolder read;
    read.ResetToDefaults();
    ASSERT_TRUE(structprops::ReadBinary(&read, bytes));
    EXPECT_EQ(2, read.m_Picture.GetWidth());
    EXPECT_EQ(-1, read.m_Picture.GetXOffset());
    EXPECT_EQ(0, memcmp(pixels, read.m_Picture.GetPixels(), 8));

    CPictureHolder copy;
    copy.ResetToDefaults();
    PictureProperty()->CopyValue(&copy, &holder, PictureProperty());
    EXPECT_EQ(2, copy.m_Picture.GetWidth());
    EXPECT_EQ(3, copy.m_Picture.GetYOffset());
    EXPECT_EQ(0, memcmp(pixels, copy.m_Picture.GetPixels(), 8));
    // The copy needs pixel memory of its own; with a shared pointer, a change to one holder would
    // show in the other.
    EXPECT_NE(holder.m_Picture.GetPixels(), copy.m_Picture.GetPixels());
}

} // namespace frameproptest
