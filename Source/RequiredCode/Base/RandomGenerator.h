// The engine's own pseudo-random numbers: an R250 shift-register generator
// seeded through a linear congruential generator, and its shared instances.
// The same seed always gives the same sequence, bit for bit.
#pragma once

#include <stdint.h>


constexpr uint32_t RANDOM_WORD_COUNT = 250;
constexpr uint32_t RANDOM_TAP_DISTANCE = 103;
// Stored state: draw count, seed, both taps and the words, 32-bit big-endian each.
constexpr uint32_t RANDOM_STATE_BYTES = (4 + RANDOM_WORD_COUNT) * 4;     // 1016

class CRandomGenerator
{
public:
                CRandomGenerator();                 // seeded from the clock

    void        Seed(uint32_t seed);
    void        SeedFromClock();                    // Seed with the millisecond tick count

    // Every operation below draws exactly one word, except NextBelow(0).
    uint32_t    NextBelow(uint32_t n);              // [0, n); 0 for n = 0, without drawing
    int32_t     NextInRange(int32_t low, int32_t high);   // [low, high]; low <= high
    float       NextFloat(float low, float high);   // low to high; high itself is possible
    bool        Chance(float probability);          // 1 always true, 0 never
    bool        ChanceOverTime(float probabilityPerUnit, float time);
    float       NextFloatCentreWeighted(float low, float high);
    float       NextFloatEdgeWeighted(float low, float high);

    // The state in its stored form. Save answers whether every byte was
    // written. Load answers false, and leaves the generator as it was, when
    // the stream ends early or holds a tap outside the words; the
    // congruential state is not stored and stays as it was.
    // Any stream with Read and Write answering the bytes moved will do (CFile, CMemFile).
    template <class TStream> bool Save(TStream& file) const
    {
        uint8_t bytes[RANDOM_STATE_BYTES];
        StoreState(bytes);
        return file.Write(bytes, RANDOM_STATE_BYTES) == RANDOM_STATE_BYTES;
    }
    template <class TStream> bool Load(TStream& file)
    {
        uint8_t bytes[RANDOM_STATE_BYTES];
        return file.Read(bytes, RANDOM_STATE_BYTES) == RANDOM_STATE_BYTES && RestoreState(bytes);
    }
    // The stored form in a buffer of RANDOM_STATE_BYTES; RestoreState answers as Load does.
    void        StoreState(uint8_t* bytes) const;
    bool        RestoreState(const uint8_t* bytes);

    // Takes over the other generator's sequence; the draw count starts again at 0.
    void        CopyState(const CRandomGenerator& other);
    uint32_t    GetDrawCount() const { return m_DrawCount; }
    uint32_t    GetWord(uint32_t index) const;      // index < RANDOM_WORD_COUNT

    // Smallest all-ones mask covering the value (0 for 0).
    static uint32_t SGetCoveringMask(uint32_t value);

private:
    uint32_t    DrawWord();

    [[maybe_unused]] uint32_t m_InitWord;   // 1 from construction on; nothing reads it
    uint32_t    m_DrawCount;            // draws since the last Seed
    uint32_t    m_Seed;                 // the last seed given
    uint32_t    m_CongruentialState;    // seeding generator's state after the 250 steps
    uint32_t    m_FirstTap;             // the word a draw replaces; 0 after seeding
    uint32_t    m_SecondTap;            // always RANDOM_TAP_DISTANCE places after the first
    uint32_t    m_Words[RANDOM_WORD_COUNT];
};

// The shared generator, made (and seeded from the clock) on the first call.
CRandomGenerator& GetRandomGenerator();

// Process-wide generators made before the program's entry. Not locked: the program's first thread
// draws from them.
extern CRandomGenerator g_RandomGeneratorA;
extern CRandomGenerator g_RandomGeneratorB;

// g_RandomGeneratorA on the program's first thread; on any other thread that thread's own
// generator, seeded from the clock and the thread on its first use, so a sound thread shuffling
// its music neither races the game's draws nor changes their order.
CRandomGenerator& GetThreadRandomGenerator();
