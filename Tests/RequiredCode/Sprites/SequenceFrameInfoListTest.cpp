// The frame table of compiled sequence files: its classes, and the text round trip that keeps
// empty elements in their slots.
#include "ClassInfo.h"
#include "ObjectStream.h"
#include "Property.h"
#include "SequenceFrameInfoList.h"
#include "SpritesTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using spritestest::CMemoryFile;

// Leaves m_Top to the CFrameInfo constructor, and no check below reads it. The record goes to
// AddInfo as a raw pointer, and the callers do not delete it afterwards.
CFrameInfo* MakeInfo(int32_t left, int32_t right, int32_t bottom, int32_t x, int32_t y)
{
    CFrameInfo* info = new (__FILE__, __LINE__) CFrameInfo;
    info->m_Left = left;
    info->m_Right = right;
    info->m_Bottom = bottom;
    info->m_UpperLeftXOffset = x;
    info->m_UpperLeftYOffset = y;
    return info;
}

TEST(SequenceFrameInfoListTest, ClassesDeclareTheirPropertiesInOrder)
{
    struct Case { CClassInfo* record; const char* name; std::vector<const char*> properties; };
    const Case cases[] = {
        { CFrameInfo::SGetClassInfo(), "CFrameInfo",
          { "Left", "Top", "Right", "Bottom", "UpperLeftXOffset", "UpperLeftYOffset" } },
        { CSequenceFrameInfoList::SGetClassInfo(), "CSequenceFrameInfoList",
          { "Frame Infos", "WasRLE", "Flags", "BlitType", "FPS" } },
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.name, c.record->GetClassName());
        EXPECT_EQ(CObject::SGetClassInfo(), c.record->GetParent());
        EXPECT_FALSE(c.record->IsAbstract());
        // GetCount includes the inherited properties, so the class's own ones start at index
        // first. The count is asserted before the loop because GetProperty is then called with
        // indexes that rely on it.
        uint32_t first = c.record->GetInheritedCount();
        ASSERT_EQ(first + c.properties.size(), c.record->GetCount()) << c.name;
        for (uint32_t i = 0; i < c.properties.size(); ++i) {
            EXPECT_STREQ(c.properties[i], c.record->GetProperty(first + i)->GetName());
            EXPECT_FALSE(c.record->GetProperty(first + i)->IsSummary());
        }
    }
    // The first own property is shown as "Frame Infos" but is stored in the member m_ChildList, so
    // the two names are checked separately.
    EXPECT_STREQ("m_ChildList", CSequenceFrameInfoList::SGetClassInfo()
                                    ->GetProperty(CSequenceFrameInfoList::SGetClassInfo()->GetInheritedCount())
                                    ->GetMemberName().GetText());
}

TEST(SequenceFrameInfoListTest, TextRoundTripKeepsEmptyElementsAndValues)
{
    CSequenceFrameInfoList list;
    list.ResetToDefaults();
    list.AddInfo(MakeInfo(0, 10, 5, -5, -2));
    // The empty element sits between two filled ones, so a reader that skipped it would move the
    // third record into slot 1.
    list.AddInfo(nullptr);
    list.AddInfo(MakeInfo(10, 30, 15, 1, 2));
    list.m_WasRLE = 1;
    list.m_Flags = 0x37;
    list.m_BlitType = 6;
    list.m_FPS = 12.5f;

    CMemoryFile file;
    WriteObjectAscii(&list, file, true);
    // Writing leaves the position behind the text, so the file is rewound before the read.
    file.Seek(0);
    CSequenceFrameInfoList copy;
    ASSERT_TRUE(ReadObjectAscii(&copy, file));
    ASSERT_EQ(3u, copy.GetInfoCount());
    EXPECT_EQ(nullptr, copy.GetInfo(1));
    // Index 3 is one past the last of three slots. It answers null just like the empty slot 1, so
    // the count is what tells the two apart.
    EXPECT_EQ(nullptr, copy.GetInfo(3));
    ASSERT_NE(nullptr, copy.GetInfo(2));
    EXPECT_EQ(10, copy.GetInfo(2)->m_Left);
    EXPECT_EQ(30, copy.GetInfo(2)->m_Right);
    EXPECT_EQ(15, copy.GetInfo(2)->m_Bottom);
    EXPECT_EQ(2, copy.GetInfo(2)->m_UpperLeftYOffset);
    EXPECT_EQ(-5, copy.GetInfo(0)->m_UpperLeftXOffset);
    EXPECT_EQ(1u, copy.m_WasRLE);
    EXPECT_EQ(0x37u, copy.m_Flags);
    EXPECT_EQ(6u, copy.m_BlitType);
    // 12.5 has an exact binary form, so the value can be compared for equality after its trip
    // through text.
    EXPECT_EQ(12.5f, copy.m_FPS);

    // A list without elements reads back empty.
    CSequenceFrameInfoList none;
    none.ResetToDefaults();
    CMemoryFile noneFile;
    WriteObjectAscii(&none, noneFile, true);
    noneFile.Seek(0);
    // Reads into the copy that still holds three slots from above. The count of 0 therefore shows
    // that a read replaces the old elements and does not append to them.
    ASSERT_TRUE(ReadObjectAscii(&copy, noneFile));
    EXPECT_EQ(0u, copy.GetInfoCount());
}

} // namespace
