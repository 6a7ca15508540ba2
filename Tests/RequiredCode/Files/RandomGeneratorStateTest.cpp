// The random generator's state stored in and read from files.
#include "RandomGenerator.h"

#include "File.h"
#include "FileFlags.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

// --- stored state ----------------------------------------------------------

namespace {

// The raw word of one draw: the full 32-bit range answers word + low.
uint32_t RawWord(CRandomGenerator& generator)
{
    // The draw comes back as word - 2^31, and taking off 0x80000000 modulo 2^32 undoes that. Word
    // 5 is drawn as -2147483643, which casts to 0x80000005 and ends as 5 again.
    return (uint32_t)generator.NextInRange(INT32_MIN, INT32_MAX) - 0x80000000u;
}

// The ASSERT macros need a function returning void, and a failure leaves only this helper: the
// calling test runs on.
void WriteBytes(const char* name, const uint8_t* bytes, uint32_t count)
{
    FILE* file = fopen(name, "wb");
    ASSERT_NE(nullptr, file);
    ASSERT_EQ(count, fwrite(bytes, 1, count, file));
    fclose(file);
}

// A file that cannot be opened counts as 0 bytes, so the callers' check of the size catches it
// too.
uint32_t ReadBytes(const char* name, uint8_t* bytes, uint32_t capacity)
{
    FILE* file = fopen(name, "rb");
    if (!file)
        return 0;
    const uint32_t count = (uint32_t)fread(bytes, 1, capacity, file);
    fclose(file);
    return count;
}

uint32_t BigEndian(const uint8_t* p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

TEST(RandomGeneratorState, SaveWritesTheStateBigEndian)
{
    CRandomGenerator generator;
    generator.Seed(1234567);
    for (int i = 0; i < 3; ++i)
        RawWord(generator);
    {
        CFile file;
        ASSERT_TRUE(file.Open("state.bin", FILE_CREATE | FILE_WRITE));
        EXPECT_TRUE(generator.Save(file));
    }
    // The buffer is larger than the state, so a file that is too long shows up as well. The
    // expected size is four header words and 250 state words: 16 + 1000 = 1016 bytes.
    uint8_t bytes[2000];
    ASSERT_EQ(1016u, ReadBytes("state.bin", bytes, sizeof bytes));
    EXPECT_EQ(3u, BigEndian(bytes));                  // draw count
    EXPECT_EQ(1234567u, BigEndian(bytes + 4));        // seed
    EXPECT_EQ(3u, BigEndian(bytes + 8));              // first tap
    EXPECT_EQ(106u, BigEndian(bytes + 12));           // second tap
    for (uint32_t i = 0; i < 250; ++i)
        ASSERT_EQ(generator.GetWord(i), BigEndian(bytes + 16 + 4 * i)) << "word " << i;
    EXPECT_EQ(0xba5dd9aeu, BigEndian(bytes + 16));    // word 0 holds the first draw
}

TEST(RandomGeneratorState, LoadContinuesTheSavedSequence)
{
    CRandomGenerator original;
    original.Seed(4711);
    // 321 draws exceed the 250 state words, so the draw count cannot be recovered from a position
    // among the words.
    for (int i = 0; i < 321; ++i)
        RawWord(original);
    {
        CFile file;
        ASSERT_TRUE(file.Open("state.bin", FILE_CREATE | FILE_WRITE));
        ASSERT_TRUE(original.Save(file));
    }
    CRandomGenerator restored;
    // A different seed, so that equal draws later can only come from the loaded state.
    restored.Seed(1);
    {
        CFile file;
        ASSERT_TRUE(file.Open("state.bin", FILE_READ));
        ASSERT_TRUE(restored.Load(file));
    }
    EXPECT_EQ(321u, restored.GetDrawCount());
    for (int i = 0; i < 600; ++i)
        ASSERT_EQ(RawWord(original), RawWord(restored)) << "draw " << i;
}

TEST(RandomGeneratorState, DamagedStateIsRefusedAndChangesNothing)
{
    CRandomGenerator source;
    source.Seed(99);
    {
        CFile file;
        ASSERT_TRUE(file.Open("good.bin", FILE_CREATE | FILE_WRITE));
        ASSERT_TRUE(source.Save(file));
    }
    uint8_t bytes[1016];
    ASSERT_EQ(1016u, ReadBytes("good.bin", bytes, sizeof bytes));

    // One word short: the header and 249 words are whole, so a load that stored words as it read
    // them would already have changed the target.
    WriteBytes("short.bin", bytes, 1012);
    uint8_t badTap[1016];
    memcpy(badTap, bytes, sizeof badTap);
    badTap[8] = 0x7F;                       // first tap far outside the words
    WriteBytes("badtap.bin", badTap, sizeof badTap);
    memcpy(badTap, bytes, sizeof badTap);
    // Byte 15 is the lowest byte of the second tap; the valid range is 0 to 249.
    badTap[15] = 250;                       // second tap one past the last word
    WriteBytes("badtap2.bin", badTap, sizeof badTap);

    for (const char* name : {"short.bin", "badtap.bin", "badtap2.bin"}) {
        // The twin has the same seed but never loads, so it shows what an untouched target must
        // draw. 300 draws are more than the 250 words of state.
        CRandomGenerator target, twin;
        target.Seed(5);
        twin.Seed(5);
        CFile file;
        ASSERT_TRUE(file.Open(name, FILE_READ));
        EXPECT_FALSE(target.Load(file)) << name;
        EXPECT_EQ(0u, target.GetDrawCount()) << name;
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ(RawWord(twin), RawWord(target)) << name << " draw " << i;
    }
}

TEST(RandomGeneratorState, SavingToAClosedFileFails)
{
    CRandomGenerator generator;
    CFile file;
    // The file was never opened, and both directions must report that by their result.
    EXPECT_FALSE(generator.Save(file));
    EXPECT_FALSE(generator.Load(file));
}

} // namespace
