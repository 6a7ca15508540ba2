// Typed key sequences: case-insensitive matching, breaking characters, enabling, and words typed
// through the event pump.
#include "Cheat.h"

#include "ShellEventTestSupport.h"
#include "TestIsolation.h"

namespace {

// Types characters into cheat lists and counts the callbacks in two process-wide counters, because
// the callbacks are plain functions without arguments. Most tests use a list of their own; the
// last sends key events through the pump to the process's list, which is why that list is emptied
// by a registered reset.
int g_FirstCalls, g_SecondCalls;

// The process's list outlives every test: each starts with it empty and switched off.
const bool s_CheatListReset = TestIsolation::AddReset([] {
    GetCheatList()->RemoveAll();
    GetCheatList()->Disable();
});

void CountFirst() { ++g_FirstCalls; }
void CountSecond() { ++g_SecondCalls; }

// The list keeps each word's position between calls, so a word may be split over several of them.
void Type(CCheatList& list, const char* text)
{
    for (; *text; ++text)
        list.OnCharacterTyped(*text);
}

class CheatListTest : public testing::Test
{
protected:
    void SetUp() override { g_FirstCalls = g_SecondCalls = 0; }
};

} // namespace

TEST_F(CheatListTest, AWordInAnyCaseCallsItsCallbackOnce)
{
    const char* typings[] = {"fish", "FISH", "fIsH", "xxfishxx"};
    for (const char* typing : typings) {
        CCheatList list;
        list.Register("Fish", CountFirst);
        list.Enable();
        // SetUp runs once per test, not once per typing.
        g_FirstCalls = 0;
        Type(list, typing);
        EXPECT_EQ(1, g_FirstCalls) << typing;
    }
}

TEST_F(CheatListTest, ABreakingCharacterNeverStartsANewMatch)
{
    CCheatList list;
    list.Register("aab", CountFirst);
    list.Enable();
    // Two letters match, the third "a" breaks the match and isn't taken as a new first letter, so
    // "b" meets the word at its start.
    Type(list, "aaab");
    EXPECT_EQ(0, g_FirstCalls);
    Type(list, "aab");
    EXPECT_EQ(1, g_FirstCalls);
    Type(list, "aabaab");
    EXPECT_EQ(3, g_FirstCalls);
}

TEST_F(CheatListTest, NothingMovesWhileDisabled)
{
    CCheatList list;
    list.Register("abc", CountFirst);
    Type(list, "abc");
    Type(list, "ab");
    EXPECT_EQ(0, g_FirstCalls);
    list.Enable();
    // Had "ab" moved the position, this "c" would complete the word.
    Type(list, "c");
    EXPECT_EQ(0, g_FirstCalls);
    Type(list, "abc");
    EXPECT_EQ(1, g_FirstCalls);
    list.Disable();
    Type(list, "abc");
    EXPECT_EQ(1, g_FirstCalls);
}

TEST_F(CheatListTest, WordsAdvanceIndependently)
{
    CCheatList list;
    list.Register("dots", CountFirst);
    list.Register("ts", CountSecond);
    list.Enable();
    // The "t" and "s" move both words, and the last letter completes both.
    Type(list, "dots");
    EXPECT_EQ(1, g_FirstCalls);
    EXPECT_EQ(1, g_SecondCalls);
}

TEST_F(ShellEventTest, TypedWordsReachTheListAndStillReachTheRing)
{
    g_FirstCalls = 0;
    CCheatList* list = GetCheatList();
    list->Register("reef", CountFirst);
    list->Enable();
    const char word[] = "ReEf";
    for (const char* c = word; *c; ++c) {
        // The key symbol is always lower case; the case travels in the character, with Shift held
        // to match.
        uint32_t mod = (*c >= 'A' && *c <= 'Z') ? KMOD_LSHIFT : KMOD_NONE;
        PushKey(SDL_KEYDOWN, SDLKey(tolower(*c)), mod, uint16_t(*c));
    }
    PumpEvents();
    list->Disable();
    EXPECT_EQ(1, g_FirstCalls);
    CKeyboardState* keyboard = GetKeyboardState();
    for (const char* c = word; *c; ++c)
        EXPECT_EQ(uint8_t(*c), keyboard->GetTypedCharacter());
}
