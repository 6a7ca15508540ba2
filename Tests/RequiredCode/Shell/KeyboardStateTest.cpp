// The keyboard state: key bits, the typed-character ring, handlers, ignoring input, the pumping
// rule of the clearing operations, modifiers and key names.
#include "ShellEventTestSupport.h"

namespace {

// A handler's log: what it was offered, and which values it takes.
struct HandlerLog
{
    // Written round and round through "& 15" while m_Count keeps growing. The entries are not
    // initialised, so only those below m_Count may be read.
    uint32_t    m_Offered[16];
    int         m_Count = 0;
    // The default matches no 8-bit character and no key code used here, so a log declines
    // everything unless a test sets it.
    uint32_t    m_Take = 0xFFFFFFFFu;     // the value it answers true for
};

bool LogCharacter(void* context, char character)
{
    HandlerLog* log = static_cast<HandlerLog*>(context);
    // The cast to uint8_t matters where char is signed: 0xE9 would otherwise be widened to
    // 0xFFFFFFE9.
    log->m_Offered[log->m_Count++ & 15] = uint8_t(character);
    return uint8_t(character) == log->m_Take;
}

// The same log for key handlers, whose codes are already unsigned and need no cast.
bool LogKey(void* context, uint32_t key)
{
    HandlerLog* log = static_cast<HandlerLog*>(context);
    log->m_Offered[log->m_Count++ & 15] = key;
    return key == log->m_Take;
}

} // namespace

TEST(KeyboardStateTest, TheRingKeepsTheLastNineCharactersOldestFirst)
{
    CKeyboardState keyboard;
    const char typed[] = "abcdefghijkl";
    for (int i = 0; i < 12; ++i)
        keyboard.OnCharacterTyped(typed[i]);
    // Twelve characters go into a ring of nine, so a, b and c are lost and reading starts at d.
    for (int i = 3; i < 12; ++i)
        EXPECT_EQ(uint8_t(typed[i]), keyboard.GetTypedCharacter());
    // 0 is the answer of an empty ring, which is why a typed 0 must not take up a place.
    EXPECT_EQ(0, keyboard.GetTypedCharacter());

    // Characters above 127 come back as 128-255; 0 is never stored.
    keyboard.OnCharacterTyped(char(0xE9));
    keyboard.OnCharacterTyped(0);
    keyboard.OnCharacterTyped('z');
    EXPECT_EQ(0xE9, keyboard.GetTypedCharacter());
    EXPECT_EQ('z', keyboard.GetTypedCharacter());
    EXPECT_EQ(0, keyboard.GetTypedCharacter());
}

// Letters beyond Latin-1 are typed like the others; the character handlers, which read 8-bit
// characters, are not offered them.
TEST(KeyboardStateTest, SixteenBitCharactersAreStoredWholeAndPassTheHandlers)
{
    CKeyboardState keyboard;
    HandlerLog log;
    // If 0x0141 were cut to 8 bits and offered, this log would take it, and both the count and the
    // first character read below would be wrong.
    log.m_Take = 0x41;                          // the low byte of the L with stroke
    keyboard.AddCharacterHandler(LogCharacter, &log);
    keyboard.OnWideCharacterTyped(0x0141);
    keyboard.OnWideCharacterTyped(0x03B1);
    // Fits in 8 bits, so it is the one character offered. The log declines it and it is stored.
    keyboard.OnWideCharacterTyped(0x00E9);
    keyboard.OnWideCharacterTyped(0);
    EXPECT_EQ(1, log.m_Count) << "only the 8-bit character was offered";
    EXPECT_EQ(0x0141, keyboard.GetTypedCharacter());
    EXPECT_EQ(0x03B1, keyboard.GetTypedCharacter());
    EXPECT_EQ(0x00E9, keyboard.GetTypedCharacter());
    EXPECT_EQ(0, keyboard.GetTypedCharacter());
}

TEST(KeyboardStateTest, CharacterHandlersAreAskedInOrderAndATakenCharacterIsNotStored)
{
    CKeyboardState keyboard;
    HandlerLog first, second;
    // Taking x ends its way: the second handler does not see it and the ring does not get it. The
    // y is declined by both and stored.
    first.m_Take = 'x';
    keyboard.AddCharacterHandler(LogCharacter, &first);
    keyboard.AddCharacterHandler(LogCharacter, &second);
    keyboard.OnCharacterTyped('x');
    keyboard.OnCharacterTyped('y');
    EXPECT_EQ(2, first.m_Count);
    // Fatal, because m_Offered[0] holds nothing meaningful if the second log was never called.
    ASSERT_EQ(1, second.m_Count);
    EXPECT_EQ(uint32_t('y'), second.m_Offered[0]);
    EXPECT_EQ('y', keyboard.GetTypedCharacter());
    EXPECT_EQ(0, keyboard.GetTypedCharacter());
}

TEST(KeyboardStateTest, KeyHandlersSeeTheFirstDownAndTheReleaseOfADownKey)
{
    CKeyboardState keyboard;
    HandlerLog down, laterDown, up;
    // Only the first handler takes k, so laterDown shows whether a taken key is passed on.
    down.m_Take = 'k';
    keyboard.AddKeyDownHandler(LogKey, &down);
    keyboard.AddKeyDownHandler(LogKey, &laterDown);
    keyboard.AddKeyUpHandler(LogKey, &up);

    keyboard.OnKeyUp('k');                  // not down: no handler
    EXPECT_EQ(0, up.m_Count);
    keyboard.OnKeyDown('k');
    EXPECT_TRUE(keyboard.CheckKey('k'));    // a handler that takes the key still lets the bits be set
    // The CheckKey above has used up the press, though the key is still down.
    EXPECT_FALSE(keyboard.IsKeyPressed('k'));
    keyboard.OnKeyDown('k');                // the held key repeats
    keyboard.OnKeyDown('k');
    EXPECT_EQ(1, down.m_Count);
    EXPECT_EQ(0, laterDown.m_Count);
    // A repeat sets the pressed bit again even though the handlers are not called for it.
    EXPECT_TRUE(keyboard.IsKeyPressed('k'));
    keyboard.OnKeyUp('k');
    EXPECT_EQ(1, up.m_Count);
    EXPECT_FALSE(keyboard.IsKeyDown('k'));
    // The release clears only the down bit, so a press that nobody has asked about yet is not
    // lost.
    EXPECT_TRUE(keyboard.IsKeyPressed('k'));

    keyboard.OnKeyDown('j');
    EXPECT_EQ(2, down.m_Count);
    EXPECT_EQ(1, laterDown.m_Count);

    // Codes beyond the 512 keys are ignored.
    keyboard.OnKeyDown(512);
    keyboard.OnKeyUp(512);
    EXPECT_EQ(2, down.m_Count);
    EXPECT_FALSE(keyboard.CheckKey(512));
}

TEST(KeyboardStateTest, CheckKeyAnswersHeldKeysAlwaysAndTappedKeysOnce)
{
    CKeyboardState keyboard;
    // Never released, so each call answers true from the down bit, even after the first one has
    // used up the press.
    keyboard.OnKeyDown(6);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(keyboard.CheckKey(6));
    // Down and up before anyone asks: only the pressed bit is left, and the first CheckKey takes
    // it.
    keyboard.OnKeyDown(10);
    keyboard.OnKeyUp(10);
    EXPECT_TRUE(keyboard.CheckKey(10));
    EXPECT_FALSE(keyboard.CheckKey(10));
    EXPECT_FALSE(keyboard.CheckKey(11));
}

TEST(KeyboardStateTest, GetPressedKeyAnswersTheLowestCodeFirst)
{
    CKeyboardState keyboard;
    // Pressed in the order 122, 300, 13 but answered as 13, 122, 300: the codes are searched
    // upwards, and the order of typing is not kept.
    keyboard.OnKeyDown('z');
    keyboard.OnKeyDown(300);
    keyboard.OnKeyDown(13);
    keyboard.OnKeyDown(0);                  // code 0 is never answered
    EXPECT_EQ(13u, keyboard.GetPressedKey());
    EXPECT_EQ(uint32_t('z'), keyboard.GetPressedKey());
    EXPECT_EQ(300u, keyboard.GetPressedKey());
    // 0 means that no press is left, so code 0 could not be told from it.
    EXPECT_EQ(0u, keyboard.GetPressedKey());
    EXPECT_TRUE(keyboard.IsKeyDown('z'));   // taking the press leaves the key down
}

TEST(KeyboardStateTest, IgnoredInputAnswersNothingAndLeavesTheBits)
{
    CKeyboardState keyboard;
    keyboard.OnKeyDown('a');
    keyboard.OnKeyUp('a');
    // SetIgnoreInput returns the setting it replaces: false here, true when it is switched off
    // below.
    EXPECT_FALSE(keyboard.SetIgnoreInput(true));
    EXPECT_FALSE(keyboard.CheckKey('a'));
    // Code 0 asks for no modifier and the press is still there, so only the ignoring can make this
    // false.
    EXPECT_FALSE(keyboard.CheckKeyWithModifiers('a', 0, 0, 0));
    EXPECT_EQ(0u, keyboard.GetPressedKey());
    // IsKeyPressed is not silenced by the setting, which is how the test sees that the refused
    // calls took nothing.
    EXPECT_TRUE(keyboard.IsKeyPressed('a'));
    EXPECT_TRUE(keyboard.SetIgnoreInput(false));
    EXPECT_EQ(uint32_t('a'), keyboard.GetPressedKey());
}

TEST_F(ShellEventTest, CheckKeyWithModifiersNeedsAFreshPressAndEveryModifier)
{
    CKeyboardState keyboard;
    keyboard.OnKeyDown('s');
    // The modifiers come from SDL's global state, not from the key bits of this keyboard object.
    SDL_SetModState(KMOD_LSHIFT);
    EXPECT_FALSE(keyboard.CheckKeyWithModifiers('s', kScanLeftShift, kScanLeftControl, 0));
    // A check that fails for want of a modifier must not use up the press, or the right
    // combination could not match afterwards.
    EXPECT_TRUE(keyboard.IsKeyPressed('s'));
    SDL_SetModState(SDLMod(KMOD_LSHIFT | KMOD_LCTRL));
    EXPECT_TRUE(keyboard.CheckKeyWithModifiers('s', kScanLeftShift, kScanLeftControl, 0));
    // Held but no longer freshly pressed.
    EXPECT_FALSE(keyboard.CheckKeyWithModifiers('s', kScanLeftShift, 0, 0));
    // CheckKey is content with a held key, where the check with modifiers needs the press that was
    // used above.
    EXPECT_TRUE(keyboard.CheckKey('s'));
}

TEST_F(ShellEventTest, ModifierScanCodesTestSDLsModifiersWithControlAsCommand)
{
    // Six scan codes share four SDL modifiers: each Control bit answers for the Control code and
    // the Alt code of its side.
    struct Case { uint32_t sdlModifier; uint32_t scanCode; } cases[] = {
        {KMOD_LSHIFT, kScanLeftShift}, {KMOD_RSHIFT, kScanRightShift},
        {KMOD_LCTRL, kScanLeftControl}, {KMOD_RCTRL, kScanRightControl},
        {KMOD_LCTRL, kScanLeftAlt}, {KMOD_RCTRL, kScanRightAlt},
    };
    CKeyboardState* keyboard = GetKeyboardState();
    const uint32_t codes[] = {kScanLeftShift, kScanRightShift, kScanLeftControl, kScanRightControl,
                              kScanLeftAlt, kScanRightAlt};
    for (const Case& c : cases) {
        SDL_SetModState(SDLMod(c.sdlModifier));
        EXPECT_TRUE(keyboard->IsModifierDown(c.scanCode)) << c.scanCode;
        EXPECT_TRUE(keyboard->IsAnyModifierDown());
        for (uint32_t other : codes) {
            // The expected answer for each pair: the code itself or its partner on the same side,
            // so that with KMOD_LCTRL both left codes are down and both right ones are not.
            bool sameKey = other == c.scanCode ||
                           (c.sdlModifier == KMOD_LCTRL && (other == kScanLeftControl || other == kScanLeftAlt)) ||
                           (c.sdlModifier == KMOD_RCTRL && (other == kScanRightControl || other == kScanRightAlt));
            EXPECT_EQ(sameKey, keyboard->IsModifierDown(other)) << c.scanCode << " and " << other;
        }
    }
    // The Alt and Meta keys stand for nothing here.
    SDL_SetModState(SDLMod(KMOD_LALT | KMOD_RALT | KMOD_LMETA | KMOD_RMETA | KMOD_CAPS));
    EXPECT_FALSE(keyboard->IsAnyModifierDown());
    // Code 0 means that no modifier is asked for, so it always holds; 57, the space bar, is not a
    // modifier and never does.
    EXPECT_TRUE(keyboard->IsModifierDown(0));
    EXPECT_FALSE(keyboard->IsModifierDown(57));
    // The Alt keys themselves are asked for apart, and Control is not one of them.
    EXPECT_TRUE(keyboard->IsAltKeyDown());
    SDL_SetModState(KMOD_RALT);
    EXPECT_TRUE(keyboard->IsAltKeyDown());
    SDL_SetModState(SDLMod(KMOD_LCTRL | KMOD_RCTRL | KMOD_SHIFT));
    EXPECT_FALSE(keyboard->IsAltKeyDown());
    EXPECT_TRUE(keyboard->IsModifierDown(56)) << "while the Command key's code answers for Control";
    // SDL keeps the modifier state for the whole process, so it is put back for whatever runs
    // next.
    SDL_SetModState(KMOD_NONE);
}

TEST_F(ShellEventTest, ClearingPumpsFirstUnlessToldNotTo)
{
    // Pumped events arrive in this shared state, so a keyboard object of the test's own would not
    // show them.
    CKeyboardState* keyboard = GetKeyboardState();
    PushKey(SDL_KEYDOWN, SDLK_a, KMOD_NONE, 'a');
    // True means not to pump: the key event stays in the queue and has set no bit yet.
    keyboard->ClearPressedKeys(true);
    EXPECT_EQ(1, CountQueuedEvents());
    EXPECT_FALSE(keyboard->IsKeyDown('a'));

    // The queued press is taken in before the clearing, so it cannot set its bit afterwards.
    keyboard->ClearPressedKeys(false);
    EXPECT_EQ(0, CountQueuedEvents());
    EXPECT_TRUE(keyboard->IsKeyDown('a'));
    EXPECT_FALSE(keyboard->IsKeyPressed('a'));
    EXPECT_EQ('a', keyboard->GetTypedCharacter());

    PushKey(SDL_KEYDOWN, SDLK_b, KMOD_NONE, 'b');
    // The pump sets both bits of b and the clearing then removes only the down bit. The next step
    // does the same for c with the typed characters.
    keyboard->ClearDownKeys(false);
    EXPECT_FALSE(keyboard->IsKeyDown('b'));
    EXPECT_TRUE(keyboard->IsKeyPressed('b'));
    PushKey(SDL_KEYDOWN, SDLK_c, KMOD_NONE, 'c');
    keyboard->ClearTypedCharacters(false);
    EXPECT_EQ(0, keyboard->GetTypedCharacter());
    EXPECT_TRUE(keyboard->IsKeyDown('c'));

    PushKey(SDL_KEYDOWN, SDLK_d, KMOD_NONE, 'd');
    keyboard->Reset(false);
    EXPECT_EQ(0, CountQueuedEvents());
    // The presses of b and c were still waiting too, so 0 shows that Reset clears them along with
    // the one just pumped.
    EXPECT_EQ(0u, keyboard->GetPressedKey());
    EXPECT_FALSE(keyboard->IsKeyDown('d'));
    EXPECT_EQ(0, keyboard->GetTypedCharacter());

    PushKey(SDL_KEYDOWN, SDLK_e, KMOD_NONE, 'e');
    keyboard->Reset(true);
    EXPECT_EQ(1, CountQueuedEvents());
    // Takes the e still queued out and clears what it set, so that neither the queue nor the
    // shared state carries it into another test.
    keyboard->Reset(false);
}

// Code 0 (keys without a character) is left alone by the clearings.
TEST(KeyboardStateTest, ClearingSkipsCodeZero)
{
    CKeyboardState keyboard;
    keyboard.OnKeyDown(0);
    // An ordinary key beside code 0 shows that Reset did run and passed over only that one.
    keyboard.OnKeyDown(1);
    keyboard.Reset(true);
    EXPECT_TRUE(keyboard.IsKeyDown(0));
    EXPECT_TRUE(keyboard.IsKeyPressed(0));
    EXPECT_FALSE(keyboard.IsKeyDown(1));
}

TEST_F(ShellEventTest, KeyNamesAreSDLsAndTheFirstPairOfACodeWins)
{
    CKeyboardState* keyboard = GetKeyboardState();
    // The names follow the key itself: 56 reads "left alt" here although the modifier test answers
    // for it with Control.
    struct Case { uint32_t scanCode; const char* name; } cases[] = {
        {1, "escape"}, {2, "1"}, {11, "0"}, {12, "_"}, {13, "+"}, {16, "q"}, {28, "return"},
        {30, "a"}, {44, "z"}, {56, "left alt"}, {57, "space"}, {59, "f1"}, {68, "f10"},
        {71, "[7]"}, {83, "[.]"}, {87, "f11"}, {88, "f12"}, {284, "enter"}, {285, "right ctrl"},
        {312, "right alt"}, {328, "up"}, {339, "delete"}, {347, "left super"}, {348, "right super"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.name, keyboard->GetKeyName(c.scanCode)) << c.scanCode;
    // Codes between the mapped ones, code 0, and 512, which lies past the last key, get the same
    // substitute text.
    const uint32_t unmapped[] = {0, 84, 86, 110, 283, 349, 512};
    for (uint32_t code : unmapped)
        EXPECT_STREQ("No Key Mapping", keyboard->GetKeyName(code)) << code;
    // The lookup underneath answers null for a code without a name, and GetKeyName turns that into
    // the text above, so callers of this one must check for null.
    EXPECT_EQ(nullptr, GetSDLKeyName(84));
}
