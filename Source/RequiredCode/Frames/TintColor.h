// The current tint colour and the two tinted blend modes. The frame's transformed blit stores
// its tint here before a tinted blit, and the brightness-corrected copies store their grey; the
// blend loops only read it. The tinted blend modes live with the blitters, above the frames, so
// they register their instances here for the frame to find by name. Main thread only.
#pragma once

#include <stdint.h>

class CBlitType;

// Bytes red, green, blue, alpha (a 32-bit pixel's layout); it keeps the last value.
extern uint8_t g_CurrentTintColor[4];
void        SetCurrentTintColor(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha);   // low 8 bits each

// The names under which the tinted blend modes register. They are not entries of the "Blit
// Type" choices (CBlitTypeList): they draw only through the frame's transformed blit.
extern const char* const TINT_BLIT_MULTIPLY;    // "Trans Blend Mult Color"
extern const char* const TINT_BLIT_ADD;         // "Trans Blend Add Color"

// Binds an instance to one of the two names; false (and nothing bound) for another name.
bool        RegisterTintBlitType(const char* name, CBlitType* instance);
// The instance bound to the name, or null.
CBlitType*  FindTintBlitType(const char* name);
