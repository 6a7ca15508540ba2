// Blit types: the function table, the format-pair key, the one-entry cache, the alpha and its
// stored state.
#include "BlitType.h"
#include "ColorTables.h"
#include "File.h"
#include "FrameTestSupport.h"
#include "MemFile.h"

#include <gtest/gtest.h>

using FrameTestSupport::CRecordingBlitType;

namespace {

// One small frame for each depth; the tests make format pairs from them and change the format bits
// directly, without touching the pixels.
class BlitTypeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Frame8.Create(2, 2, 8);
        m_Frame16.Create(2, 2, 16);
        m_Frame32.Create(2, 2, 32);
    }

    CFrame m_Frame8, m_Frame16, m_Frame32;
};

TEST_F(BlitTypeTest, FunctionsAreFoundByAllFourKeys)
{
    CRecordingBlitType type;
    // The first four arguments are the key, source depth and storage and then the same for the
    // destination; the last one picks SFunction1 or SFunction2. Order counts, so 32 to 16 is not
    // found although 16 to 32 is.
    type.Register(16, 0, 32, 0, 1);
    type.Register(16, 4, 32, 0, 2);
    EXPECT_EQ(&CRecordingBlitType::SFunction1, type.FindBlitFunction(16, 0, 32, 0));
    EXPECT_EQ(&CRecordingBlitType::SFunction2, type.FindBlitFunction(16, 4, 32, 0));
    EXPECT_EQ(nullptr, type.FindBlitFunction(32, 0, 16, 0));
    EXPECT_EQ(nullptr, type.FindBlitFunction(16, 0, 32, 4));
    EXPECT_EQ(nullptr, type.FindBlitFunction(16, 0, 24, 0));

    type.Register(16, 0, 32, 0, 2);             // the same keys again replace the function
    EXPECT_EQ(2u, type.GetFunctionCount());
    EXPECT_EQ(&CRecordingBlitType::SFunction2, type.FindBlitFunction(16, 0, 32, 0));
}

TEST_F(BlitTypeTest, FormatPairKeyKeepsDepthAndStorageBitsOfBoth)
{
    m_Frame16.SetFormat(m_Frame16.GetFormat() | FRAME_LAYOUT_RLE_ALPHA | FRAME_HAS_COLOR_ZERO | FRAME_MAPPED_PLANES);
    // The source's bits go into the upper half and the destination's into the lower: 0x44 and
    // 0x100 give 0x00440100. The colour-zero and mapped-planes flags are left out, so frames that
    // differ only in those share a function.
    EXPECT_EQ(((0x40u | 0x4u) << 16) + 0x100u, CBlitType::SGetFormatPairKey(&m_Frame16, &m_Frame32));
    m_Frame16.SetFormat(FRAME_DEPTH_16);
}

TEST_F(BlitTypeTest, LookupsAreCachedPerFormatPair)
{
    CRecordingBlitType type;
    type.Register(8, 0, 16, 0, 1);
    type.Register(16, 0, 16, 0, 1);
    EXPECT_EQ(&CRecordingBlitType::SFunction1, type.GetBlitFunction(&m_Frame8, &m_Frame16));
    // Replacing the function behind the pair shows whether the next ask searches again.
    type.Register(8, 0, 16, 0, 2);
    // Register does not clear the cache, so the old function is still returned for the same pair.
    // Asking for another pair takes over the single entry, and the next ask for the first pair
    // then finds the new function. Functions should therefore be registered before the pair is
    // first used.
    EXPECT_EQ(&CRecordingBlitType::SFunction1, type.GetBlitFunction(&m_Frame8, &m_Frame16));   // cached
    EXPECT_EQ(&CRecordingBlitType::SFunction1, type.GetBlitFunction(&m_Frame16, &m_Frame16));  // another pair
    EXPECT_EQ(&CRecordingBlitType::SFunction2, type.GetBlitFunction(&m_Frame8, &m_Frame16));   // searched again

    // A pair without a function is remembered as none.
    EXPECT_EQ(nullptr, type.GetBlitFunction(&m_Frame32, &m_Frame8));
    type.Register(32, 0, 8, 0, 1);
    // The null answer is cached too, so a function registered after a failed ask stays unseen
    // while the pair remains the cached one.
    EXPECT_EQ(nullptr, type.GetBlitFunction(&m_Frame32, &m_Frame8));
}

TEST_F(BlitTypeTest, TheUnusedFormatBitFindsNoFunction)
{
    CRecordingBlitType type;
    type.Register(16, 0, 16, 0, 1);
    m_Frame16.SetFormat(m_Frame16.GetFormat() | FRAME_FLAG_BIT3);
    EXPECT_EQ(nullptr, type.GetBlitFunction(&m_Frame16, &m_Frame32));
    // A 16 to 16 function is registered, so here it is the extra format bit alone that keeps it
    // from being found.
    EXPECT_EQ(nullptr, type.GetBlitFunction(&m_Frame16, &m_Frame16));
}

TEST_F(BlitTypeTest, AlphaKeepsItsByteRoundedAwayFromZero)
{
    CRecordingBlitType type;
    EXPECT_EQ(1.0f, type.GetAlpha());
    EXPECT_EQ(255, type.GetAlphaByte());
    EXPECT_EQ(0, type.GetAlphaLevel());
    // The byte is alpha * 255 with halves going up: 0.5 gives 127.5 and so 128, 0.1 gives 25.5 and
    // so 26, and 0.498 gives 126.99 and so 127.
    struct { float alpha; int byte; } cases[] = {
        { 0.5f, 128 }, { 1.0f, 255 }, { 0.0f, 0 }, { 0.1f, 26 }, { 0.498f, 127 },
    };
    for (const auto& c : cases) {
        type.SetAlpha(c.alpha);
        EXPECT_EQ(c.alpha, type.GetAlpha());
        EXPECT_EQ(c.byte, type.GetAlphaByte()) << c.alpha;
        // This relies on the process-wide level table being zero, so any test that builds it must
        // zero it again before this one runs.
        EXPECT_EQ(0, type.GetAlphaLevel()) << "levels read 0 until the blit tables are built";
    }
    EXPECT_TRUE(type.RequiresSameSize());
    EXPECT_FALSE(type.IsSpecial());
    EXPECT_EQ(uint32_t(COLOR_TABLE_NONE), type.GetColorTable()->GetKind());
}

TEST_F(BlitTypeTest, StateIsTheAlphaAsOneFourByteFloat)
{
    CRecordingBlitType writer, reader;
    writer.SetAlpha(0.25f);
    // The buffer is made on the heap and attached to the file. The test reads it while the file is
    // open, and neither deletes it nor touches it after Close.
    CMemFileBuf* buffer = new ("BlitTypeTest", __LINE__) CMemFileBuf;
    CFile out;
    ASSERT_TRUE(out.Attach(buffer, FILE_READ | FILE_WRITE));
    writer.WriteState(out);
    ASSERT_EQ(4u, out.GetSize());
    const uint8_t expected[4] = { 0x3E, 0x80, 0x00, 0x00 };     // 0.25f, big-endian
    EXPECT_EQ(0, memcmp(expected, buffer->GetData(), 4));
    // Writing left the position at the end, so the read must go back to the start.
    out.Seek(0);
    reader.ReadState(out);
    EXPECT_EQ(0.25f, reader.GetAlpha());
    EXPECT_EQ(64, reader.GetAlphaByte());
    // The position is now behind the four bytes. A read that finds no data must leave the alpha
    // alone instead of storing an undefined value.
    reader.ReadState(out);                      // nothing left: the alpha stays
    EXPECT_EQ(0.25f, reader.GetAlpha());
    out.Close();
}

} // namespace
