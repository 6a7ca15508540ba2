/*
 * Keeps the tint bytes and two blend-mode slots, which registering and finding both reach through
 * one look-up by name.
 */
#include "TintColor.h"

#include <string.h>

uint8_t g_CurrentTintColor[4] = { 255, 255, 255, 255 };

const char* const TINT_BLIT_MULTIPLY = "Trans Blend Mult Color";
const char* const TINT_BLIT_ADD = "Trans Blend Add Color";

namespace {

CBlitType*& TintBlitSlot(const char* name, bool& found)
{
    // Constant-initialised, so static initialisers in other files can already register here.
    static CBlitType* s_Multiply = nullptr;
    static CBlitType* s_Add = nullptr;
    static CBlitType* s_None = nullptr;
    found = true;
    if (name && strcmp(name, TINT_BLIT_MULTIPLY) == 0)
        return s_Multiply;
    if (name && strcmp(name, TINT_BLIT_ADD) == 0)
        return s_Add;
    found = false;
    // Cleared on every miss, so nothing written through this reference reaches a later look-up.
    s_None = nullptr;
    return s_None;
}

} // namespace

void SetCurrentTintColor(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha)
{
    // The casts wrap, not clamp: 300 is stored as 44.
    g_CurrentTintColor[0] = uint8_t(red);
    g_CurrentTintColor[1] = uint8_t(green);
    g_CurrentTintColor[2] = uint8_t(blue);
    g_CurrentTintColor[3] = uint8_t(alpha);
}

bool RegisterTintBlitType(const char* name, CBlitType* instance)
{
    bool found = false;
    CBlitType*& slot = TintBlitSlot(name, found);
    // A later registration replaces the earlier one; null unbinds the name.
    if (found)
        slot = instance;
    return found;
}

CBlitType* FindTintBlitType(const char* name)
{
    bool found = false;
    return TintBlitSlot(name, found);
}
