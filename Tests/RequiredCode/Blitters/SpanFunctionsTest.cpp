// The span bank: every table's fixed entries against its count-taking function, the pixel
// arithmetic of each operation at the values where a textbook formula differs, run values
// decoded from their bytes, and tables that have nothing to look up.
#include "BlitTablesTestSupport.h"
#include "SpanFunctions.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// How a span function takes its alpha: not at all, as a pointer to one byte per unit, or as one
// value for the whole run. ShapeOf picks between the last two by the table's low bit, so a run
// that repeats its source pixel repeats its alpha as well.
enum EAlphaArg { NO_ALPHA, ALPHA_POINTER, ALPHA_VALUE };

// What the tests need to know about a table to call it without naming it: Run builds the arguments
// from this, and the sweep over the tables takes its byte offsets and value masks from it.
struct CTableShape
{
    uint32_t    m_SourceBytes;      // unit size of the source
    uint32_t    m_DestinationBytes;
    // Set for odd table numbers, whose source argument is the decoded pixel itself instead of a
    // pointer to pixels.
    bool        m_Repeat;
    EAlphaArg   m_Alpha;
    // Low entries of such a table read the count too, so the caller must pass the real one; in the
    // other tables entry n, up to 16, draws n units whatever count it gets.
    bool        m_CountOnly;
};

// Works out a table's shape from its number. The order of the range checks matters, since 42 and
// above would also pass the test for 34. Table 41, for example, is odd and lies in the 34 range,
// so it repeats, writes 4-byte units and takes its alpha as a value.
CTableShape ShapeOf(uint32_t table)
{
    const bool repeat = (table & 1) != 0;
    if (table <= 9)
        return { 1, 1, repeat, NO_ALPHA, false };
    if (table <= 11)
        return { 1, 2, repeat, NO_ALPHA, true };
    if (table >= 42) {
        const bool alpha = table == 44 || table == 45 || table == 48 || table == 49;
        return { 3, 3, repeat, alpha ? (repeat ? ALPHA_VALUE : ALPHA_POINTER) : NO_ALPHA, false };
    }
    if (table >= 34) {
        const bool alpha = table >= 36 && table != 38 && table != 39;
        return { 2, table >= 38 ? 4u : 3u, repeat, alpha ? (repeat ? ALPHA_VALUE : ALPHA_POINTER) : NO_ALPHA,
                 true };
    }
    // 12 to 33: 16-bit; the alpha-taking ones are the unit-alpha and scaled-alpha operations.
    const uint32_t twin = table >= 28 ? table - 14 : (table >= 20 ? table - 6 : table);
    // The subtraction brings 20 to 33 back to the numbering of the first group: 32 becomes 18 and
    // 21 becomes 15, which take alpha, while 26 becomes 20, which matches none of the four.
    const bool alpha = twin == 14 || twin == 15 || twin == 18 || twin == 19;
    return { 2, 2, repeat, alpha ? (repeat ? ALPHA_VALUE : ALPHA_POINTER) : NO_ALPHA, false };
}

class SpanFunctionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Blend tables whose entries tell the order of their indices apart.
        for (CColorTable* table : { &GetBlendTableA(), &GetBlendTableB() })
            table->Allocate(COLOR_TABLE_BLEND);
        // Unequal factors make a swapped lookup show. For the pair 40 and 90, modulo 256, table A
        // holds 39 one way round and 239 the other, and table B holds 168 and 124.
        for (uint32_t p = 0; p < 256; ++p) {
            for (uint32_t q = 0; q < 256; ++q) {
                GetBlendTableA().GetData()[p * 256 + q] = uint8_t(p * 7 + q * 3 + 1);
                GetBlendTableB().GetData()[p * 256 + q] = uint8_t(p * 5 + q * 11 + 2);
            }
        }
        for (uint32_t e = 0; e < 256; ++e)
            g_GamePalette565Table[e] = 0xAB0000u | (e * 257u);      // high bits that must not leak
        SetCurrentAlphaRow(200);
    }

    // Calls entry `entry` (or the count-taking function when counted) on copies of the buffers.
    std::vector<uint8_t> Run(uint32_t table, uint32_t entry, uint32_t count, const std::vector<uint8_t>& destination,
                             const std::vector<uint8_t>& source, const std::vector<uint8_t>& alpha,
                             uint32_t value, uint32_t alphaValue)
    {
        const CTableShape shape = ShapeOf(table);
        // Drawing on a copy lets a test start several runs from the same pixels and compare the
        // result with the untouched original.
        std::vector<uint8_t> out = destination;
        CSpanArg sourceArg = shape.m_Repeat ? CSpanArg(value) : CSpanArg(source.data());
        CSpanArg alphaArg = shape.m_Alpha == ALPHA_VALUE ? CSpanArg(alphaValue) : CSpanArg(alpha.data());
        g_SpanTables[table][entry](out.data(), sourceArg, alphaArg, count);
        return out;
    }

    CBlitTablesScope m_Tables;
    // The seed is fixed, so a failure with random buffers comes back on the next run.
    std::mt19937 m_Random{ 22 };
};

std::vector<uint8_t> RandomBytes(std::mt19937& random, size_t count)
{
    std::vector<uint8_t> bytes(count);
    for (auto& b : bytes)
        b = uint8_t(random());
    return bytes;
}

TEST_F(SpanFunctionsTest, FixedEntriesDrawWhatTheCountTakingFunctionDraws)
{
    for (uint32_t table = 0; table < SPAN_TABLE_COUNT; ++table) {
        const CTableShape shape = ShapeOf(table);
        for (int round = 0; round < 4; ++round) {
            // A guard beyond the run shows any unit written too many.
            const auto destination = RandomBytes(m_Random, 66 * 4);
            const auto source = RandomBytes(m_Random, 66 * 4);
            const auto alpha = RandomBytes(m_Random, 66);
            // The value is cut to the width of one source unit, as a pixel decoded from its bytes
            // would be.
            const uint32_t value = uint32_t(m_Random()) & (shape.m_SourceBytes == 1 ? 0xFF :
                                                           shape.m_SourceBytes == 2 ? 0xFFFF : 0xFFFFFF);
            const uint32_t alphaValue = uint32_t(m_Random()) & 0xFF;
            for (uint32_t n = 0; n <= 16; ++n) {
                // Fixed entries must ignore the count; the count-only tables read it.
                auto fixed = Run(table, n, shape.m_CountOnly ? n : 99, destination, source, alpha, value, alphaValue);
                // Entry 63 serves as the reference: it gets the same buffers and the true n.
                auto counted = Run(table, 63, n, destination, source, alpha, value, alphaValue);
                ASSERT_EQ(counted, fixed) << "table " << table << " count " << n;
                // Nothing beyond the run changes.
                ASSERT_TRUE(std::equal(fixed.begin() + n * shape.m_DestinationBytes, fixed.end(),
                                       destination.begin() + n * shape.m_DestinationBytes))
                    << "table " << table << " count " << n;
                if (n == 0) {
                    ASSERT_EQ(destination, fixed) << "table " << table;
                }
            }
            // 17 units are 16 and then 1.
            auto whole = Run(table, 17, 17, destination, source, alpha, value, alphaValue);
            auto split = Run(table, 16, 16, destination, source, alpha, value, alphaValue);
            // The second part goes on where the first stopped. Pointers move on by 16 units, which
            // for alpha is 16 bytes at any pixel size, while a repeated pixel or alpha is passed
            // again unchanged.
            CSpanArg s = shape.m_Repeat ? CSpanArg(value) : CSpanArg(source.data() + 16 * shape.m_SourceBytes);
            CSpanArg a = shape.m_Alpha == ALPHA_VALUE ? CSpanArg(alphaValue) : CSpanArg(alpha.data() + 16);
            g_SpanTables[table][1](split.data() + 16 * shape.m_DestinationBytes, s, a, 1);
            ASSERT_EQ(whole, split) << "table " << table;
            if (shape.m_CountOnly) {
                EXPECT_EQ(g_SpanTables[table][0], g_SpanTables[table][63]) << table;
            }
        }
    }
}

// Compares function addresses, not drawn pixels: tables 20 to 25 must share the functions of 14 to
// 19 in all 64 entries, so an own version that draws the same would still fail here.
TEST_F(SpanFunctionsTest, GroupedTablesHoldTheScalarFunctions)
{
    for (uint32_t t = 20; t <= 25; ++t)
        for (uint32_t n = 0; n < 64; ++n)
            EXPECT_EQ(g_SpanTables[t - 6][n], g_SpanTables[t][n]) << t << " " << n;
}

// One 16-bit unit through a blend table: destination pixel, source pixel, alpha.
uint32_t Blend16(uint32_t table, uint32_t destination, uint32_t source, uint32_t alpha)
{
    uint8_t d[2], s[2], a[1] = { uint8_t(alpha) };
    memcpy(d, &(const uint16_t&)uint16_t(destination), 2);
    const uint16_t sourceWord = uint16_t(source);
    memcpy(s, &sourceWord, 2);
    const bool repeat = (table & 1) != 0;
    // Entry 1 draws a single unit. Odd tables get source and alpha as values, even ones as
    // pointers, so a caller can check both forms with the same numbers.
    g_SpanTables[table][1](d, repeat ? CSpanArg(source) : CSpanArg(s), repeat ? CSpanArg(alpha) : CSpanArg(a), 1);
    return SpanRunValue16(d);
}

TEST_F(SpanFunctionsTest, Blend565FloorsEachFieldBySignedShifts)
{
    // The expected words fit an alpha cut to 5 bits for red and blue and 6 for green, then a
    // flooring shift. At alpha 255, red going from 0 to 31 gains 31 * 31 >> 5 = 30, while red
    // going from 31 to 0 changes by -31 * 31 >> 5 = -31 and reaches 0.
    struct { uint32_t d, s, a, result; } cases[] = {
        { 0x0000, 0xFFFF, 255, 0xF7DE },    // rising channels stop one step short
        { 0xFFFF, 0x0000, 255, 0x0000 },    // falling ones arrive
        { 0xFFFF, 0x0000, 128, (15u << 11) | (31u << 5) | 15u },
        { 0x0000, 0xFFFF, 128, (15u << 11) | (31u << 5) | 15u },
        { 0xFFFF, 0x0000, 3, 0xFFFF },
        { 0xFFFF, 0x0000, 4, 0xFFDF },      // green 63 -> 62, red and blue kept
        { 0x1234, 0xFEDC, 0, 0x1234 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.result, Blend16(14, c.d, c.s, c.a)) << c.d << " " << c.s << " " << c.a;
        EXPECT_EQ(c.result, Blend16(15, c.d, c.s, c.a)) << c.d << " " << c.s << " " << c.a;
        // Checking the helper against the same literals is what lets later tests use it as their
        // reference.
        EXPECT_EQ(c.result, SpanBlend565(c.d, c.s, c.a));
    }
}

TEST_F(SpanFunctionsTest, BlitAlphaScalesThroughTheCurrentRow)
{
    SetCurrentAlphaRow(128);
    EXPECT_EQ(128u, g_pCurrentAlphaRow[255]);
    // Tables 18 and 19 blend a unit alpha of 100 at 50; 16 and 17 at the blit's own 128.
    for (uint32_t d : { 0x0000u, 0xFFFFu, 0x1234u }) {
        for (uint32_t s : { 0xFFFFu, 0x0000u, 0xF81Fu }) {
            EXPECT_EQ(SpanBlend565(d, s, 50), Blend16(18, d, s, 100));
            EXPECT_EQ(SpanBlend565(d, s, 50), Blend16(19, d, s, 100));
            // The unit alpha of 7 is a decoy: tables 16 and 17 must take the blit's 128 and leave
            // it unread.
            EXPECT_EQ(SpanBlend565(d, s, 128), Blend16(16, d, s, 7));
            EXPECT_EQ(SpanBlend565(d, s, 128), Blend16(17, d, s, 7));
        }
    }

    // A repeat run of red over black through 17 equals literal red through 16.
    SetCurrentAlphaRow(200);
    std::vector<uint8_t> literal(10 * 2, 0), repeat(10 * 2, 0), reds(10 * 2);
    for (int i = 0; i < 10; ++i) {
        reds[2 * i] = 0x00;
        reds[2 * i + 1] = 0xF8;
    }
    const uint32_t red = SpanRunValue16(reds.data());
    ASSERT_EQ(0xF800u, red);
    g_SpanTables[16][10](literal.data(), CSpanArg(reds.data()), CSpanArg(), 10);
    g_SpanTables[17][10](repeat.data(), CSpanArg(red), CSpanArg(), 10);
    EXPECT_EQ(literal, repeat);
    // Byte 18 is where the tenth and last pixel starts, so this also shows that the run reached
    // its end.
    EXPECT_EQ(SpanBlend565(0, 0xF800, 200), SpanRunValue16(literal.data() + 18));
}

TEST_F(SpanFunctionsTest, Blend24TruncatesTowardZeroAndKeepsBytePositions)
{
    // The step is cut toward zero, unlike in the 16-bit blend. From 255 to 0 at alpha 255 it is
    // -65025 / 256, about -254.004, which becomes -254 and leaves 1; flooring would give -255 and
    // leave 0.
    struct { uint8_t d, s; uint32_t a; uint8_t result; } cases[] = {
        { 0, 255, 255, 254 }, { 255, 0, 255, 1 }, { 0, 255, 128, 127 }, { 255, 0, 128, 128 }, { 9, 200, 0, 9 },
    };
    for (const auto& c : cases) {
        for (uint32_t table : { 44u, 45u }) {
            // Only byte 1 differs between destination and source.
            uint8_t d[3] = { 10, c.d, 30 }, s[3] = { 10, c.s, 30 }, a[1] = { uint8_t(c.a) };
            const bool repeat = table == 45;
            // The repeat form gets the three bytes packed into one value, so a wrong byte order in
            // packing or writing would disturb the equal outer bytes 10 and 30.
            g_SpanTables[table][1](d, repeat ? CSpanArg(SpanRunValue24(s)) : CSpanArg(s),
                                   repeat ? CSpanArg(c.a) : CSpanArg(a), 1);
            EXPECT_EQ(10, d[0]);
            EXPECT_EQ(c.result, d[1]) << int(c.d) << " " << int(c.s) << " " << c.a << " table " << table;
            EXPECT_EQ(30, d[2]);
        }
    }
    // Through the blit's alpha row: 48 scales the unit alpha, 46 uses the blit's.
    SetCurrentAlphaRow(128);
    // The row set to 128 turns a unit alpha of 255 into 128, so white over black gives 255 * 128 /
    // 256 = 127.5, cut to 127, in both tables.
    uint8_t d[3] = { 0, 0, 0 }, s[3] = { 255, 255, 255 }, a[1] = { 255 };
    g_SpanTables[48][1](d, CSpanArg(s), CSpanArg(a), 1);
    EXPECT_EQ(127, d[0]);
    uint8_t e[3] = { 0, 0, 0 };
    g_SpanTables[46][1](e, CSpanArg(s), CSpanArg(), 1);
    EXPECT_EQ(127, e[2]);
}

// Decodes a pixel from stored bytes and fills with it; the stored byte order must come back,
// whatever order the value has in between. The 8-bit and 16-bit buffers have spare room at the end
// that must stay 0.
TEST_F(SpanFunctionsTest, RepeatRunsFillWithTheirDecodedPixel)
{
    const uint8_t stored[4] = { 0x12, 0x34, 0x56, 0x78 };
    uint8_t d8[5] = {};
    g_SpanTables[1][4](d8, CSpanArg(SpanRunValue8(stored)), CSpanArg(), 4);
    EXPECT_EQ(0x12, d8[3]);
    EXPECT_EQ(0, d8[4]);

    uint8_t d16[2 * 3 + 2] = {};
    g_SpanTables[13][3](d16, CSpanArg(SpanRunValue16(stored)), CSpanArg(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(0x12, d16[2 * i]);
        EXPECT_EQ(0x34, d16[2 * i + 1]);
    }
    EXPECT_EQ(0, d16[6]);

    uint8_t d24[3 * 20] = {};
    // A run of 20 lies beyond the 16 fixed lengths, so the count argument matters here.
    g_SpanTables[43][20](d24, CSpanArg(SpanRunValue24(stored)), CSpanArg(), 20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(0x12, d24[3 * i]);
        EXPECT_EQ(0x34, d24[3 * i + 1]);
        EXPECT_EQ(0x56, d24[3 * i + 2]);
    }
}

TEST_F(SpanFunctionsTest, EightBitBlendsLookUpInTheirTableAndOrder)
{
    const uint8_t* a = GetBlendTableA().GetData();
    const uint8_t* b = GetBlendTableB().GetData();
    // Destination is 40 and source 90. Tables 2 to 5 index by destination first and tables 6 to 9
    // by source first, so a swapped index or the wrong blend table gives another byte.
    struct { uint32_t table; uint8_t expected; } cases[] = {
        { 2, a[40 * 256 + 90] }, { 3, a[40 * 256 + 90] }, { 4, b[40 * 256 + 90] }, { 5, b[40 * 256 + 90] },
        { 6, b[90 * 256 + 40] }, { 7, b[90 * 256 + 40] }, { 8, a[90 * 256 + 40] }, { 9, a[90 * 256 + 40] },
    };
    for (const auto& c : cases) {
        uint8_t d[1] = { 40 }, s[1] = { 90 };
        g_SpanTables[c.table][1](d, (c.table & 1) ? CSpanArg(90u) : CSpanArg(s), CSpanArg(), 1);
        EXPECT_EQ(c.expected, d[0]) << c.table;
    }

    // Without a blend table (nothing fills them by default) runs leave the destination as it was.
    GetBlendTableA().Free();
    GetBlendTableB().Free();
    for (uint32_t table = 2; table <= 9; ++table) {
        uint8_t d[20], s[20];
        memset(d, 40, sizeof(d));
        memset(s, 90, sizeof(s));
        g_SpanTables[table][20](d, (table & 1) ? CSpanArg(90u) : CSpanArg(s), CSpanArg(), 20);
        g_SpanTables[table][5](d, (table & 1) ? CSpanArg(90u) : CSpanArg(s), CSpanArg(), 5);
        for (uint8_t v : d)
            ASSERT_EQ(40, v) << table;
    }
}

TEST_F(SpanFunctionsTest, ConversionsTo555And24And32Bits)
{
    // Green loses its lowest bit and red and blue keep all five: 63 becomes 31, which turns 0x07E0
    // into 0x03E0.
    EXPECT_EQ(0x7FFFu, SpanTo555(0xFFFF));
    EXPECT_EQ(0x03E0u, SpanTo555(0x07E0));
    // A 5-5-5 white destination under a black source at full unit alpha becomes black.
    EXPECT_EQ(0x0000u, Blend16(28, 0x7FFF, 0x0000, 255));
    EXPECT_EQ(0x0000u, Blend16(29, 0x7FFF, 0x0000, 255));
    // The expected value is the 5-6-5 result of the same blend, 0xF7DE, converted afterwards to
    // 0x7BFE.
    EXPECT_EQ(SpanTo555(0xF7DE), Blend16(28, 0x0000, 0xFFFF, 255));
    uint8_t word[2];
    g_SpanTables[27][1](word, CSpanArg(0x07E0u), CSpanArg(), 1);
    EXPECT_EQ(0x03E0u, SpanRunValue16(word));

    const uint8_t red[2] = { 0x00, 0xF8 };    // 0xF800 as stored
    uint8_t d24[3] = { 9, 9, 9 };
    g_SpanTables[34][1](d24, CSpanArg(red), CSpanArg(), 1);
    EXPECT_EQ(0, d24[0]);
    EXPECT_EQ(0, d24[1]);
    // Red lands in the last of the three bytes here, but in the first of the four bytes in the
    // 32-bit tables below.
    EXPECT_EQ(255, d24[2]);
    uint8_t d32[4] = {};
    g_SpanTables[39][1](d32, CSpanArg(0xF800u), CSpanArg(), 1);
    const uint8_t red32[4] = { 255, 0, 0, 255 };
    EXPECT_EQ(0, memcmp(red32, d32, 4));
    const uint8_t alpha[1] = { 77 };
    g_SpanTables[40][1](d32, CSpanArg(red), CSpanArg(alpha), 1);
    EXPECT_EQ(77, d32[3]);
    // The buffer still holds red from the calls above. Expecting pure blue shows that the colour
    // is replaced, not blended, and that the alpha is stored in byte 3.
    g_SpanTables[41][1](d32, CSpanArg(0x001Fu), CSpanArg(66u), 1);
    const uint8_t blue32[4] = { 0, 0, 255, 66 };
    EXPECT_EQ(0, memcmp(blue32, d32, 4));
    // 5-bit 11 expands to 91 through the constant table.
    const uint16_t eleven = 11;
    uint8_t d24b[3];
    g_SpanTables[36][1](d24b, CSpanArg(reinterpret_cast<const uint8_t*>(&eleven)), CSpanArg(), 1);
    // Repeating the top bits would give 11 * 8 + 2 = 90, so this value tells the table from that
    // shortcut.
    EXPECT_EQ(91, d24b[0]);

    // Palette indices through the game palette's 5-6-5 table, low 16 bits only.
    const uint8_t indices[2] = { 3, 200 };
    uint8_t d16[4];
    g_SpanTables[10][2](d16, CSpanArg(indices), CSpanArg(), 2);
    EXPECT_EQ(3u * 257u, SpanRunValue16(d16));
    EXPECT_EQ(200u * 257u, SpanRunValue16(d16 + 2));
    g_SpanTables[11][1](d16, CSpanArg(7u), CSpanArg(), 1);
    EXPECT_EQ(7u * 257u, SpanRunValue16(d16));
}

} // namespace
