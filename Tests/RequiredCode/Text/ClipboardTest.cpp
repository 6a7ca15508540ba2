// The clipboard: flavours by name, terminators, byte-order marks, text width choice.
#include "Clipboard.h"
#include "JString.h"
#include "SystemClipboard.h"

#include <gtest/gtest.h>

#include <string.h>

namespace {

class ClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override       { ClearSystemScrap(); }
    void TearDown() override    { ClearSystemScrap(); }

    // The raw bytes stored under a four-character type, as the system clipboard holds them.
    static std::string Stored(uint32_t type)
    {
        uint32_t size = 0;
        if (GetSystemScrapFlavorSize(type, &size) != kScrapNoError)
            return "<absent>";
        std::string bytes(size, '\0');
        EXPECT_EQ(kScrapNoError, GetSystemScrapFlavorData(type, &size, &bytes[0]));
        return bytes;
    }
};

TEST_F(ClipboardTest, NarrowTextGoesOutWithItsZeroByteAndComesBack)
{
    EXPECT_EQ(0, GetClipboard().PutText(CJString("abc")));
    EXPECT_EQ(std::string("abc\0", 4), Stored(MakeScrapType("TEXT")));
    EXPECT_EQ("<absent>", Stored(MakeScrapType("utxt")));

    CJString text("old");
    ASSERT_TRUE(GetClipboard().GetText(text));
    EXPECT_STREQ("abc", text.GetText());
    EXPECT_FALSE(text.IsWide());
}

TEST_F(ClipboardTest, WideTextGoesOutAsUnicodeTextAndStaysWide)
{
    const uint16_t units[] = {'T', 'M', 0x2122, 0};
    CJString wide(units);
    ASSERT_TRUE(wide.IsWide());
    EXPECT_EQ(0, GetClipboard().PutText(wide));
    EXPECT_EQ(wide.GetByteLength() + 2, Stored(MakeScrapType("utxt")).size());

    CJString text;
    ASSERT_TRUE(GetClipboard().GetText(text));
    ASSERT_TRUE(text.IsWide());
    ASSERT_EQ(3u, text.GetLength());
    EXPECT_EQ(0x2122, text.GetAt(2));
}

TEST_F(ClipboardTest, UnicodeTextBelow256ComesBackNarrow)
{
    const uint16_t units[] = {'h', 0xE9, 'l', 0};
    ClipboardPutData("UnicodeText", units, sizeof units);
    CJString text;
    ASSERT_TRUE(GetClipboard().GetText(text));
    EXPECT_FALSE(text.IsWide());
    EXPECT_STREQ("h\xE9l", text.GetText());
}

TEST_F(ClipboardTest, AByteOrderMarkOfEitherOrderIsDropped)
{
    for (uint16_t mark : {uint16_t(0xFEFF), uint16_t(0xFFFE)}) {
        const uint16_t units[] = {mark, 'o', 'k'};        // no terminator: the fetch adds one
        ClipboardPutData("unicodetext", units, sizeof units);
        uint32_t size = 0;
        uint8_t* data = ClipboardGetData("UnicodeText", &size);
        ASSERT_NE(nullptr, data);
        EXPECT_EQ(sizeof units, size);                      // + 2 for the terminator, - 2 for the mark
        const uint16_t expected[] = {'o', 'k', 0};
        EXPECT_EQ(0, memcmp(expected, data, sizeof expected)) << std::hex << mark;
        delete[] data;
    }
}

TEST_F(ClipboardTest, NeitherTextFlavourLeavesTheStringAlone)
{
    CJString text("kept");
    EXPECT_FALSE(GetClipboard().GetText(text));
    EXPECT_STREQ("kept", text.GetText());

    ClipboardPutData("CObject", "Object=1", 9);
    EXPECT_FALSE(GetClipboard().GetText(text));            // object text is not plain text
    EXPECT_STREQ("kept", text.GetText());
}

TEST_F(ClipboardTest, FlavourNamesIgnoreCaseAndUnknownNamesShareOneType)
{
    ClipboardPutData("dirty cobject", "ab", 2);
    EXPECT_EQ("ab", Stored(MakeScrapType("DCob")));
    ClipboardPutData("Anything", "xy", 2);
    EXPECT_EQ("xy", Stored(MakeScrapType("????")));
    uint32_t size = 0;
    uint8_t* data = ClipboardGetData("Something Else", &size);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(2u, size);
    EXPECT_EQ('x', data[0]);
    EXPECT_EQ(0, data[1]);      // an object flavour's own last byte is its terminator
    delete[] data;
    EXPECT_EQ(nullptr, ClipboardGetData("CObject"));
}

TEST_F(ClipboardTest, TextGainsATerminatorAndAFetchReplacesTheLastBuffer)
{
    ClipboardPutData("Text", "xyz", 3);                     // stored without its zero
    uint32_t size = 0;
    const void* first = GetClipboard().Fetch("Text", &size);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(4u, size);
    EXPECT_STREQ("xyz", static_cast<const char*>(first));
    // The second fetch frees the first buffer; under the sanitizer build a leak or a double
    // release would fail this test.
    const void* second = GetClipboard().Fetch("Text");
    ASSERT_NE(nullptr, second);
    EXPECT_STREQ("xyz", static_cast<const char*>(second));
    EXPECT_EQ(nullptr, GetClipboard().Fetch("UnicodeText"));
}

TEST_F(ClipboardTest, AnOddUnicodeTextIsReadByWholeUnits)
{
    const uint8_t bytes[] = {'a', 0, 'b'};                  // one unit and half of another
    ClipboardPutData("UnicodeText", bytes, sizeof bytes);
    CJString text;
    ASSERT_TRUE(GetClipboard().GetText(text));
    EXPECT_STREQ("ab", text.GetText());
}

} // namespace
