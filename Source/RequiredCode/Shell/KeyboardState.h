// The keyboard as the event pump reports it: which keys are down, which were pressed since somebody
// last asked, the characters typed (a small ring) and the handlers offered each key and character.
#pragma once

#include "ArrayPOD.h"

#include <stdint.h>

enum : uint32_t
{
    kKeyboardKeyCount = 512,        // engine key codes 0 to 511; higher codes are ignored
    kTypedCharacterRingSize = 10,
    kTypedCharacterMax = 9,         // the ring keeps the most recent 9 characters
};

// Modifier keys are named by the PC keyboard's scan codes. The Alt codes stand for the old
// platform's Command key, which is Ctrl here (see GetCommandKeyModifiers).
enum : uint32_t
{
    kScanLeftShift    = 42,
    kScanRightShift   = 54,
    kScanLeftControl  = 29,
    kScanRightControl = 285,
    kScanLeftAlt      = 56,
    kScanRightAlt     = 312,
};

// Which Command key is meant.
enum : uint32_t
{
    kCommandKeyLeft   = 1,
    kCommandKeyRight  = 2,
    kCommandKeyEither = 3,
};

// The SDL modifier bits (SDLMod) that stand for the old platform's Command key: Ctrl. Every test
// of the Command key (the modifier scan codes 56 and 312, the quit key, typing letters with it)
// goes through here.
uint32_t    GetCommandKeyModifiers(uint32_t sides);

// A handler answers true when it took the character or key; later handlers are then not asked.
typedef bool (*KeyboardCharacterHandler)(void* context, char character);
typedef bool (*KeyboardKeyHandler)(void* context, uint32_t key);

class CKeyboardState
{
public:
    static const uint32_t kModifiersOfTheMoment = 0xFFFFFFFFu;

                        CKeyboardState();

    // Fed by the event pump.
    void                OnKeyDown(uint32_t key);
    void                OnKeyUp(uint32_t key);
    // 0 is ignored. The modifiers (SDL's bits) are those held when the key was pressed: while the
    // character is being handled, IsModifierDown answers from them, so Ctrl+C typed and let go
    // before the next update is still Ctrl+C. Without them the state of the moment is asked.
    void                OnCharacterTyped(char character, uint32_t modifiers = kModifiersOfTheMoment);
    // The same for any 16-bit character: a letter beyond Latin-1 (a Polish L with stroke, a Greek
    // alpha) is typed like the others. The character handlers see only characters 1-255.
    void                OnWideCharacterTyped(uint16_t character, uint32_t modifiers = kModifiersOfTheMoment);

    // The oldest character 1-0xFFFF, removed; 0 when none. Its modifiers hold for IsModifierDown
    // until the next call (the last, answering 0, gives the modifiers back to the moment).
    int                 GetTypedCharacter();
    // The operations that take noPump first empty SDL's queue when it is false, so that events
    // already queued cannot set bits again after the clearing.
    void                ClearTypedCharacters(bool noPump);
    void                ClearPressedKeys(bool noPump);        // codes 1-511
    void                ClearDownKeys(bool noPump);           // codes 1-511
    void                Reset(bool noPump);                   // all three, pumping before each

    // While input is ignored these answer false or 0 and change nothing.
    bool                CheckKey(uint32_t key);               // down, or pressed since asked (taken)
    bool                CheckKeyWithModifiers(uint32_t key, uint32_t modifier1, uint32_t modifier2,
                                              uint32_t modifier3);   // pressed and each modifier down
    uint32_t            GetPressedKey();                      // lowest pressed code 1-511, taken

    bool                SetIgnoreInput(bool ignore);          // the previous value
    bool                IsModifierDown(uint32_t scanCode);    // 0 is always down; see OnCharacterTyped
    bool                IsAnyModifierDown();
    // The Alt keys themselves (scan codes 56 and 312 stand for the Command key, which is Ctrl
    // here), read the way IsModifierDown reads the others.
    bool                IsAltKeyDown();

    void                AddCharacterHandler(KeyboardCharacterHandler handler, void* context);
    void                AddKeyDownHandler(KeyboardKeyHandler handler, void* context);
    void                AddKeyUpHandler(KeyboardKeyHandler handler, void* context);

    const char*         GetKeyName(uint32_t scanCode);        // "No Key Mapping" for an unknown code

    bool                IsKeyDown(uint32_t key) const         { return key < kKeyboardKeyCount && (m_Keys[key] & kKeyDown); }
    bool                IsKeyPressed(uint32_t key) const      { return key < kKeyboardKeyCount && (m_Keys[key] & kKeyPressed); }

private:
    enum : uint32_t
    {
        kKeyDown    = 1,
        kKeyPressed = 2,
    };

    struct CCharacterHandlerEntry
    {
        KeyboardCharacterHandler    m_Handler;
        void*                       m_Context;
    };
    struct CKeyHandlerEntry
    {
        KeyboardKeyHandler          m_Handler;
        void*                       m_Context;
    };

    void                TakePressed(uint32_t key)             { m_Keys[key] &= ~kKeyPressed; }

    uint32_t            m_Keys[kKeyboardKeyCount];            // kKeyDown and kKeyPressed per code
    uint16_t            m_Ring[kTypedCharacterRingSize];      // typed characters, oldest at m_ReadIndex
    uint32_t            m_RingModifiers[kTypedCharacterRingSize];   // each character's modifiers
    uint32_t            m_CharacterCount;                     // 0 to 9
    uint32_t            m_WriteIndex;                         // 0 to 9: where the next character goes
    uint32_t            m_ReadIndex;                          // 0 to 9: the oldest character
    // The modifiers of the character being handled; kModifiersOfTheMoment when none is.
    uint32_t            m_HandledModifiers;
    CArrayPOD<CCharacterHandlerEntry> m_CharacterHandlers;    // offered each typed character first
    CArrayPOD<CKeyHandlerEntry> m_KeyDownHandlers;            // offered each first key-down
    CArrayPOD<CKeyHandlerEntry> m_KeyUpHandlers;              // offered each release of a down key
};

CKeyboardState*     GetKeyboardState();                   // built on first use

// SDL's name of the key a scan code stands for; null when the code has none.
const char*         GetSDLKeyName(uint32_t scanCode);
