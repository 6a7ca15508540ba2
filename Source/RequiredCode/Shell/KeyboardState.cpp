// The keyboard state, its modifier tests over SDL and the key names.
#include "KeyboardState.h"

#include "EventPump.h"

#include <SDL.h>
#include <string.h>

namespace {

// Keeps two bits per key code, down and pressed, plus a ring of typed characters with the
// modifiers held for each. The On... methods feed it: a key event passes through the handlers and
// then updates its bits, while a character enters the ring only if no handler takes it. Pollers
// later read the bits or drain the ring, and draining also selects which modifiers the modifier
// tests see. The ignore flag belongs to the file rather than to an object; it silences the key
// queries, while incoming events are still recorded.
bool g_bIgnoreKeyboardInput = false;

// Wraps by comparison, so any ring size works: with 10 slots, 8 gives 9 and 9 gives 0.
uint32_t AdvanceRingIndex(uint32_t index)
{
    return index + 1 < kTypedCharacterRingSize ? index + 1 : 0;
}

// The scan codes of the PC keyboard (set 1; extended keys as 256 plus their second byte) paired
// with SDL's keys. A scan code may appear more than once: the first pair is the one used.
struct CScanCodeKey
{
    uint16_t    m_ScanCode;
    uint16_t    m_Key;          // SDLKey
};

// The extended codes follow from the sum: keypad Enter is 256 + 28 = 284, sharing its second byte
// with Return's plain 28. Order matters to GetSDLKeyName, so a pair added for a code already
// listed has no effect unless it stands before the old one.
const CScanCodeKey g_ScanCodeKeys[] = {
    {1, SDLK_ESCAPE},
    {2, SDLK_1}, {3, SDLK_2}, {4, SDLK_3}, {5, SDLK_4}, {6, SDLK_5},
    {7, SDLK_6}, {8, SDLK_7}, {9, SDLK_8}, {10, SDLK_9}, {11, SDLK_0},
    {12, SDLK_UNDERSCORE}, {13, SDLK_PLUS},
    {14, SDLK_BACKSPACE}, {15, SDLK_TAB},
    {16, SDLK_q}, {17, SDLK_w}, {18, SDLK_e}, {19, SDLK_r}, {20, SDLK_t},
    {21, SDLK_y}, {22, SDLK_u}, {23, SDLK_i}, {24, SDLK_o}, {25, SDLK_p},
    {26, SDLK_LEFTBRACKET}, {27, SDLK_RIGHTBRACKET},
    {28, SDLK_RETURN}, {29, SDLK_LCTRL},
    {30, SDLK_a}, {31, SDLK_s}, {32, SDLK_d}, {33, SDLK_f}, {34, SDLK_g},
    {35, SDLK_h}, {36, SDLK_j}, {37, SDLK_k}, {38, SDLK_l},
    {39, SDLK_SEMICOLON}, {40, SDLK_QUOTE}, {41, SDLK_BACKQUOTE},
    {42, SDLK_LSHIFT}, {43, SDLK_BACKSLASH},
    {44, SDLK_z}, {45, SDLK_x}, {46, SDLK_c}, {47, SDLK_v}, {48, SDLK_b}, {49, SDLK_n}, {50, SDLK_m},
    {51, SDLK_COMMA}, {52, SDLK_PERIOD}, {53, SDLK_SLASH},
    {54, SDLK_RSHIFT}, {55, SDLK_KP_MULTIPLY}, {56, SDLK_LALT}, {57, SDLK_SPACE}, {58, SDLK_CAPSLOCK},
    {59, SDLK_F1}, {60, SDLK_F2}, {61, SDLK_F3}, {62, SDLK_F4}, {63, SDLK_F5},
    {64, SDLK_F6}, {65, SDLK_F7}, {66, SDLK_F8}, {67, SDLK_F9}, {68, SDLK_F10},
    {69, SDLK_PAUSE}, {70, SDLK_SCROLLOCK},
    {71, SDLK_KP7}, {72, SDLK_KP8}, {73, SDLK_KP9}, {74, SDLK_KP_MINUS},
    {75, SDLK_KP4}, {76, SDLK_KP5}, {77, SDLK_KP6}, {78, SDLK_KP_PLUS},
    {79, SDLK_KP1}, {80, SDLK_KP2}, {81, SDLK_KP3}, {82, SDLK_KP0}, {83, SDLK_KP_PERIOD},
    {87, SDLK_F11}, {88, SDLK_F12}, {109, SDLK_PRINT},
    {284, SDLK_KP_ENTER}, {285, SDLK_RCTRL}, {309, SDLK_KP_DIVIDE}, {312, SDLK_RALT},
    {325, SDLK_NUMLOCK},
    {327, SDLK_HOME}, {328, SDLK_UP}, {329, SDLK_PAGEUP}, {331, SDLK_LEFT}, {333, SDLK_RIGHT},
    {335, SDLK_END}, {336, SDLK_DOWN}, {337, SDLK_PAGEDOWN}, {338, SDLK_INSERT}, {339, SDLK_DELETE},
    {347, SDLK_LSUPER}, {348, SDLK_RSUPER},
    // Second pairs, never reached: the first pair of a code wins.
    {12, SDLK_MINUS}, {13, SDLK_EQUALS}, {56, SDLK_LMETA},
};

} // namespace

// The sides combine as bits: 3 yields both Ctrl bits, 0 yields none. A caller testing the result
// with "&" therefore accepts either side.
uint32_t GetCommandKeyModifiers(uint32_t sides)
{
    uint32_t modifiers = 0;
    if (sides & kCommandKeyLeft)
        modifiers |= KMOD_LCTRL;
    if (sides & kCommandKeyRight)
        modifiers |= KMOD_RCTRL;
    return modifiers;
}

const char* GetSDLKeyName(uint32_t scanCode)
{
    // A linear search that stops at the first match: code 12 yields SDL's name for the underscore
    // key, not for minus.
    for (const CScanCodeKey& pair : g_ScanCodeKeys) {
        if (pair.m_ScanCode == scanCode)
            return SDL_GetKeyName(SDLKey(pair.m_Key));
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// CKeyboardState
// ---------------------------------------------------------------------------------------------

CKeyboardState::CKeyboardState()
    : m_CharacterCount(0), m_WriteIndex(0), m_ReadIndex(0), m_HandledModifiers(kModifiersOfTheMoment)
{
    memset(m_Keys, 0, sizeof(m_Keys));
    memset(m_Ring, 0, sizeof(m_Ring));
    // Zero would not do as the neutral value here, since it is a valid record meaning that no
    // modifier was held.
    for (uint32_t& modifiers : m_RingModifiers)
        modifiers = kModifiersOfTheMoment;
}

CKeyboardState* GetKeyboardState()
{
    static CKeyboardState s_KeyboardState;
    return &s_KeyboardState;
}

void CKeyboardState::OnKeyDown(uint32_t key)
{
    if (key >= kKeyboardKeyCount)
        return;
    // A held key repeats with further key-downs: only the first is offered to the handlers, and
    // a handler that takes the key does not keep it from counting as down and pressed.
    if (!(m_Keys[key] & kKeyDown)) {
        // The down bit is still clear while the handlers run, so a handler that asks IsKeyDown for
        // this key gets false.
        for (uint32_t i = 0; i < m_KeyDownHandlers.GetCount(); ++i) {
            if (m_KeyDownHandlers[i].m_Handler(m_KeyDownHandlers[i].m_Context, key))
                break;
        }
    }
    // Repeats also arrive here, so a held key whose press was already taken counts as pressed
    // again at its next repeat.
    m_Keys[key] |= kKeyDown | kKeyPressed;
}

void CKeyboardState::OnKeyUp(uint32_t key)
{
    if (key >= kKeyboardKeyCount)
        return;
    // A release is offered only if the key is still marked down. After ClearDownKeys, letting go
    // of a key that was held through it reaches no key-up handler.
    if (m_Keys[key] & kKeyDown) {
        for (uint32_t i = 0; i < m_KeyUpHandlers.GetCount(); ++i) {
            if (m_KeyUpHandlers[i].m_Handler(m_KeyUpHandlers[i].m_Context, key))
                break;
        }
    }
    // The pressed bit stays, so a tap between two polls is still seen once.
    m_Keys[key] &= ~kKeyDown;
}

void CKeyboardState::OnCharacterTyped(char character, uint32_t modifiers)
{
    // The cast keeps Latin-1 characters in 128-255 where char is signed: byte 0xE9 must become
    // 233, not sign-extend to 0xFFE9 and miss the handlers.
    OnWideCharacterTyped(uint8_t(character), modifiers);
}

void CKeyboardState::OnWideCharacterTyped(uint16_t character, uint32_t modifiers)
{
    if (character == 0)
        return;
    // Handlers receive a char, so a wider code such as 0x141 skips them; narrowed, it would look
    // like 0x41, "A".
    if (character <= 0xFF) {
        for (uint32_t i = 0; i < m_CharacterHandlers.GetCount(); ++i) {
            if (m_CharacterHandlers[i].m_Handler(m_CharacterHandlers[i].m_Context, char(character)))
                return;
        }
    }
    m_Ring[m_WriteIndex] = character;
    m_RingModifiers[m_WriteIndex] = modifiers;
    m_WriteIndex = AdvanceRingIndex(m_WriteIndex);
    // When full, the oldest character gives way. After nine characters from a cleared ring, write
    // is 9 and read is 0; the tenth fills slot 9, write wraps to 0 and read moves to 1, leaving
    // slots 1-9 in use and the count at 9.
    if (m_CharacterCount < kTypedCharacterMax)
        ++m_CharacterCount;
    else
        m_ReadIndex = AdvanceRingIndex(m_ReadIndex);
}

int CKeyboardState::GetTypedCharacter()
{
    if (m_CharacterCount == 0) {
        m_HandledModifiers = kModifiersOfTheMoment;
        return 0;
    }
    int character = m_Ring[m_ReadIndex];
    // Must be read before the index advances, so that the modifiers belong to the character
    // returned.
    m_HandledModifiers = m_RingModifiers[m_ReadIndex];
    m_ReadIndex = AdvanceRingIndex(m_ReadIndex);
    --m_CharacterCount;
    return character;
}

void CKeyboardState::ClearTypedCharacters(bool noPump)
{
    if (!noPump)
        PumpEvents();
    // The slots keep their old contents; a count of 0 is what makes them unreachable.
    m_CharacterCount = 0;
    m_WriteIndex = 0;
    m_ReadIndex = 0;
    m_HandledModifiers = kModifiersOfTheMoment;
}

void CKeyboardState::ClearPressedKeys(bool noPump)
{
    if (!noPump)
        PumpEvents();
    for (uint32_t key = 1; key < kKeyboardKeyCount; ++key)
        m_Keys[key] &= ~kKeyPressed;
}

void CKeyboardState::ClearDownKeys(bool noPump)
{
    if (!noPump)
        PumpEvents();
    for (uint32_t key = 1; key < kKeyboardKeyCount; ++key)
        m_Keys[key] &= ~kKeyDown;
}

void CKeyboardState::Reset(bool noPump)
{
    ClearPressedKeys(noPump);
    ClearDownKeys(noPump);
    ClearTypedCharacters(noPump);
}

bool CKeyboardState::CheckKey(uint32_t key)
{
    // Either bit is enough, and only the pressed bit is taken below: a held key answers true at
    // each call, a quick tap just once.
    if (g_bIgnoreKeyboardInput || key >= kKeyboardKeyCount || m_Keys[key] == 0)
        return false;
    TakePressed(key);
    return true;
}

bool CKeyboardState::CheckKeyWithModifiers(uint32_t key, uint32_t modifier1, uint32_t modifier2,
                                           uint32_t modifier3)
{
    if (g_bIgnoreKeyboardInput || key >= kKeyboardKeyCount || !(m_Keys[key] & kKeyPressed))
        return false;
    // Tested before the press is taken, so a failed combination leaves it for another query. Pass
    // 0 for modifiers that are not needed.
    if (!IsModifierDown(modifier1) || !IsModifierDown(modifier2) || !IsModifierDown(modifier3))
        return false;
    TakePressed(key);
    return true;
}

uint32_t CKeyboardState::GetPressedKey()
{
    if (g_bIgnoreKeyboardInput)
        return 0;
    // Starts at 1 because 0 is the answer for no key. Each call takes one press, so repeated calls
    // work through several in code order.
    for (uint32_t key = 1; key < kKeyboardKeyCount; ++key) {
        if (m_Keys[key] & kKeyPressed) {
            TakePressed(key);
            return key;
        }
    }
    return 0;
}

bool CKeyboardState::SetIgnoreInput(bool ignore)
{
    // Returning the old value lets nested callers restore it rather than simply switching input
    // back on.
    bool previous = g_bIgnoreKeyboardInput;
    g_bIgnoreKeyboardInput = ignore;
    return previous;
}

bool CKeyboardState::IsModifierDown(uint32_t scanCode)
{
    uint32_t modifier = 0;
    switch (scanCode) {
    case 0:                 return true;
    case kScanLeftShift:    modifier = KMOD_LSHIFT; break;
    case kScanRightShift:   modifier = KMOD_RSHIFT; break;
    case kScanLeftControl:  modifier = KMOD_LCTRL; break;
    case kScanRightControl: modifier = KMOD_RCTRL; break;
    // Codes 56 and 29 end up testing the same left Ctrl bit, as 312 and 285 do the right one.
    case kScanLeftAlt:      modifier = GetCommandKeyModifiers(kCommandKeyLeft); break;
    case kScanRightAlt:     modifier = GetCommandKeyModifiers(kCommandKeyRight); break;
    default:                return false;
    }
    // A recorded value of 0 differs from the marker 0xFFFFFFFF, so a character typed without
    // modifiers answers false even if Ctrl is held by now.
    const uint32_t held =
        m_HandledModifiers != kModifiersOfTheMoment ? m_HandledModifiers : uint32_t(SDL_GetModState());
    return (held & modifier) != 0;
}

bool CKeyboardState::IsAltKeyDown()
{
    const uint32_t held =
        m_HandledModifiers != kModifiersOfTheMoment ? m_HandledModifiers : uint32_t(SDL_GetModState());
    return (held & uint32_t(KMOD_ALT)) != 0;
}

bool CKeyboardState::IsAnyModifierDown()
{
    // Covers Shift and Ctrl only, because the Alt codes resolve to Ctrl; a real Alt key shows up
    // only in IsAltKeyDown.
    return IsModifierDown(kScanLeftShift) || IsModifierDown(kScanRightShift) ||
           IsModifierDown(kScanLeftControl) || IsModifierDown(kScanRightControl) ||
           IsModifierDown(kScanLeftAlt) || IsModifierDown(kScanRightAlt);
}

void CKeyboardState::AddCharacterHandler(KeyboardCharacterHandler handler, void* context)
{
    m_CharacterHandlers.Add(CCharacterHandlerEntry{handler, context});
}

void CKeyboardState::AddKeyDownHandler(KeyboardKeyHandler handler, void* context)
{
    m_KeyDownHandlers.Add(CKeyHandlerEntry{handler, context});
}

void CKeyboardState::AddKeyUpHandler(KeyboardKeyHandler handler, void* context)
{
    m_KeyUpHandlers.Add(CKeyHandlerEntry{handler, context});
}

const char* CKeyboardState::GetKeyName(uint32_t scanCode)
{
    const char* name = GetSDLKeyName(scanCode);
    // Replaces the null of an unlisted code, so callers can print the result without a test.
    return name ? name : "No Key Mapping";
}
