// R250 pseudo-random generator and the process-wide instances.
#include "RandomGenerator.h"

#include "ByteOrder.h"
#include "Debug.h"

#include <assert.h>
#include <math.h>
#include <pthread.h>
#include <stdint.h>

#include <atomic>

namespace {

struct CRandomTables
{
    uint32_t m_NextIndex[RANDOM_WORD_COUNT];    // i + 1, and 0 after the last word
    uint32_t m_BitLength[256];                  // bits needed to write each byte value

    constexpr CRandomTables() : m_NextIndex(), m_BitLength()
    {
        for (uint32_t i = 0; i < RANDOM_WORD_COUNT; ++i)
            m_NextIndex[i] = i + 1 < RANDOM_WORD_COUNT ? i + 1 : 0;
        for (uint32_t v = 1; v < 256; ++v)
            m_BitLength[v] = m_BitLength[v >> 1] + 1;
    }
};

// Constant data, so it is ready before any static initialiser runs.
constexpr CRandomTables s_Tables;

constexpr uint32_t CONGRUENTIAL_MULTIPLIER = 1103515245u;      // 0x41C64E6D
constexpr uint32_t CONGRUENTIAL_INCREMENT = 12345u;            // 0x3039

// A float truncated toward zero to an unsigned threshold; values below 0 and
// NaN give 0, values beyond the range the largest threshold.
uint32_t TruncateToUnsigned(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 4294967296.0f)
        return UINT32_MAX;
    return (uint32_t)value;
}

constexpr float TWO_TO_MINUS_32 = 1.0f / 4294967296.0f;

} // namespace

CRandomGenerator g_RandomGeneratorA;
CRandomGenerator g_RandomGeneratorB;

namespace {

// The thread that ran the static initialisers, which is the process's first thread.
const pthread_t g_FirstThread = pthread_self();

} // namespace

CRandomGenerator& GetThreadRandomGenerator()
{
    if (pthread_equal(pthread_self(), g_FirstThread))
        return g_RandomGeneratorA;
    thread_local CRandomGenerator t_Generator;
    thread_local bool t_Seeded = false;
    if (!t_Seeded) {
        // Threads started in the same millisecond (or reusing a finished thread's storage) must
        // not draw the same sequence: each seeding takes the next step of a Weyl sequence.
        static std::atomic<uint32_t> s_Seedings(0);
        uint32_t step = s_Seedings.fetch_add(1, std::memory_order_relaxed) + 1;
        t_Generator.Seed(GetTickCount() ^ (step * 0x9E3779B9u));
        t_Seeded = true;
    }
    return t_Generator;
}

CRandomGenerator::CRandomGenerator()
    : m_InitWord(1), m_DrawCount(0), m_Seed(0), m_CongruentialState(0),
      m_FirstTap(0), m_SecondTap(RANDOM_TAP_DISTANCE), m_Words()
{
    SeedFromClock();
}

// The words are filled from the top down with bits 16 to 47 of each step of
// the congruential generator, then a diagonal of bits (word 7k + 3 gets bit
// 31 - k set and the bits above it cleared) makes the 32 words linearly
// independent, which the shift register needs for its full period.
void CRandomGenerator::Seed(uint32_t seed)
{
    m_SecondTap = RANDOM_TAP_DISTANCE;
    m_FirstTap = 0;
    m_DrawCount = 0;
    m_Seed = seed;
    uint32_t x = seed;
    for (int32_t i = (int32_t)RANDOM_WORD_COUNT - 1; i >= 0; --i) {
        const uint32_t lo = x & 0xFFFF;
        const uint32_t hi = x >> 16;
        m_Words[i] = ((lo * 0x4E6Du + 0x3039u) >> 16) + lo * 0x41C6u + hi * 0x4E6Du +
                     ((hi * 0x41C6u) << 16);
        x = x * CONGRUENTIAL_MULTIPLIER + CONGRUENTIAL_INCREMENT;
    }
    m_CongruentialState = x;

    uint32_t mask = 0xFFFFFFFFu;
    uint32_t bit = 0x80000000u;
    for (uint32_t k = 0; k < 32; ++k) {
        uint32_t& word = m_Words[7 * k + 3];
        word = (word & mask) | bit;
        mask >>= 1;
        bit >>= 1;
    }
}

void CRandomGenerator::SeedFromClock()
{
    Seed(GetTickCount());
}

uint32_t CRandomGenerator::DrawWord()
{
    const uint32_t word = m_Words[m_FirstTap] ^ m_Words[m_SecondTap];
    m_Words[m_FirstTap] = word;
    m_FirstTap = s_Tables.m_NextIndex[m_FirstTap];
    m_SecondTap = s_Tables.m_NextIndex[m_SecondTap];
    ++m_DrawCount;
    return word;
}

uint32_t CRandomGenerator::NextBelow(uint32_t n)
{
    if (n == 0)
        return 0;
    return DrawWord() % n;
}

int32_t CRandomGenerator::NextInRange(int32_t low, int32_t high)
{
    assert(low <= high);    // a reversed range gives values outside both bounds
    const uint32_t span = (uint32_t)high - (uint32_t)low + 1u;
    const uint32_t word = DrawWord();
    if (span == 0)          // the whole 32-bit range
        return (int32_t)(word + (uint32_t)low);
    return (int32_t)(word % span + (uint32_t)low);
}

// The word is rounded to float before the multiply, so a word close to 2^32
// can answer high itself. Scaling by 2^-32 is exact, but the add is fused
// with it all the same, as the sequence is defined that way.
float CRandomGenerator::NextFloat(float low, float high)
{
    const float scaled = (float)DrawWord() * (high - low);
    return fmaf(scaled, TWO_TO_MINUS_32, low);
}

bool CRandomGenerator::Chance(float probability)
{
    const uint32_t threshold = TruncateToUnsigned(probability * 65535.0f);
    return DrawWord() % 65535u < threshold;
}

// The chance that an event of the given chance per unit of time happened at
// least once in the time.
bool CRandomGenerator::ChanceOverTime(float probabilityPerUnit, float time)
{
    const float missed = 1.0f - probabilityPerUnit;
    const float happened = (float)(1.0 - pow((double)missed, (double)time));
    const uint32_t threshold = TruncateToUnsigned(happened * 65535.0f);
    return DrawWord() % 65535u < threshold;
}

// Squares a uniform value in [-1, 1] (keeping its sign), so results crowd
// around the middle of the range.
float CRandomGenerator::NextFloatCentreWeighted(float low, float high)
{
    const float u = 2.0f * (float)DrawWord() * TWO_TO_MINUS_32 - 1.0f;
    const float s = u < 0.0f ? -(u * u) : u * u;
    return (high + low) / 2.0f + (high - low) / 2.0f * s;
}

// As the centre-weighted draw with 1 - u², so results crowd toward both ends.
float CRandomGenerator::NextFloatEdgeWeighted(float low, float high)
{
    const float u = 2.0f * (float)DrawWord() * TWO_TO_MINUS_32 - 1.0f;
    const float magnitude = 1.0f - u * u;
    const float s = u < 0.0f ? -magnitude : magnitude;
    return (high + low) / 2.0f + (high - low) / 2.0f * s;
}

void CRandomGenerator::CopyState(const CRandomGenerator& other)
{
    if (&other == this)
        return;
    m_FirstTap = other.m_FirstTap;
    m_SecondTap = other.m_SecondTap;
    m_Seed = other.m_Seed;
    m_CongruentialState = other.m_CongruentialState;
    for (uint32_t i = 0; i < RANDOM_WORD_COUNT; ++i)
        m_Words[i] = other.m_Words[i];
    m_DrawCount = 0;
}

void CRandomGenerator::StoreState(uint8_t* bytes) const
{
    WriteBE32(bytes + 0, m_DrawCount);
    WriteBE32(bytes + 4, m_Seed);
    WriteBE32(bytes + 8, m_FirstTap);
    WriteBE32(bytes + 12, m_SecondTap);
    for (uint32_t i = 0; i < RANDOM_WORD_COUNT; ++i)
        WriteBE32(bytes + 16 + 4 * i, m_Words[i]);
}

// Taps index the words directly, so a damaged stream must not bring in one
// outside them.
bool CRandomGenerator::RestoreState(const uint8_t* bytes)
{
    const uint32_t firstTap = ReadBE32(bytes + 8);
    const uint32_t secondTap = ReadBE32(bytes + 12);
    if (firstTap >= RANDOM_WORD_COUNT || secondTap >= RANDOM_WORD_COUNT)
        return false;
    m_DrawCount = ReadBE32(bytes + 0);
    m_Seed = ReadBE32(bytes + 4);
    m_FirstTap = firstTap;
    m_SecondTap = secondTap;
    for (uint32_t i = 0; i < RANDOM_WORD_COUNT; ++i)
        m_Words[i] = ReadBE32(bytes + 16 + 4 * i);
    return true;
}

uint32_t CRandomGenerator::GetWord(uint32_t index) const
{
    assert(index < RANDOM_WORD_COUNT);
    return m_Words[index < RANDOM_WORD_COUNT ? index : 0];
}

// One byte at a time from the top: the first non-zero byte decides.
uint32_t CRandomGenerator::SGetCoveringMask(uint32_t value)
{
    for (int32_t shift = 24; shift >= 0; shift -= 8) {
        const uint32_t byte = (value >> shift) & 0xFF;
        if (byte != 0) {
            const uint32_t bits = s_Tables.m_BitLength[byte] + (uint32_t)shift;
            return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
        }
    }
    return 0;
}

CRandomGenerator& GetRandomGenerator()
{
    static CRandomGenerator s_Shared;
    return s_Shared;
}

// --- start-up self-test ---------------------------------------------------
//
// Exercises a seeded generator once at start-up; it reports nothing and
// cannot stop the program. The unit tests check the actual values.

namespace {

int RandomGeneratorSelfTest(void*)
{
    CRandomGenerator generator;
    generator.Seed(1234567);
    uint32_t mix = 0;
    for (int i = 0; i < 200; ++i)
        mix ^= (uint32_t)generator.NextInRange(INT32_MIN, INT32_MAX);
    static const float s_Times[] = {1.0f, 2.0f, 4.0f, 0.5f, 0.1f};
    for (float time : s_Times)
        mix += generator.ChanceOverTime(0.5f, time) ? 1u : 0u;
    return (int)(mix & 1);
}

uint32_t s_SelfTestRecord = 0;
const int s_SelfTestRun = CallFunctionPointer(&s_SelfTestRecord, RandomGeneratorSelfTest);

} // namespace
