// "Transparent Mask": draws a picture over what is there. Index 0 of 8-bit pictures and the
// value 0 of 16-bit ones are transparent, 32-bit pixels blend by their alpha byte, run-length
// pictures skip their transparent runs and blend their partly transparent planes.
#pragma once

#include "BlitShared.h"

class CBlitTrans : public CBlitType
{
public:
                            CBlitTrans();
                            ~CBlitTrans() override;

    // The process-wide instance, bound as "Transparent Mask".
    static CBlitTrans&      SInstance();
};

// The loops "Normal" and other blend modes register for pairs of their own.
int     BlitTrans8To16(CFrameInterface*, const CRect&, CFrameInterface*, const CRect&, CBlitType*);
int     BlitTrans16To32(CFrameInterface*, const CRect&, CFrameInterface*, const CRect&, CBlitType*);
int     BlitTrans24To24(CFrameInterface*, const CRect&, CFrameInterface*, const CRect&, CBlitType*);
int     BlitTrans24To32(CFrameInterface*, const CRect&, CFrameInterface*, const CRect&, CBlitType*);
int     BlitTrans32To24(CFrameInterface*, const CRect&, CFrameInterface*, const CRect&, CBlitType*);
int     BlitTrans32To32(CFrameInterface*, const CRect&, CFrameInterface*, const CRect&, CBlitType*);
int     BlitTrans32To16(CFrameInterface*, const CRect&, CFrameInterface*, const CRect&, CBlitType*);
int     BlitTransRunLength8To8(CFrameInterface*, const CRect&, CFrameInterface*, const CRect&, CBlitType*);
int     BlitTransRunLength8To16(CFrameInterface*, const CRect&, CFrameInterface*, const CRect&, CBlitType*);
int     BlitTransRunLength16To16(CFrameInterface*, const CRect&, CFrameInterface*, const CRect&, CBlitType*);
int     BlitTransRunLength16To32(CFrameInterface*, const CRect&, CFrameInterface*, const CRect&, CBlitType*);
int     BlitTransRunLength24To24(CFrameInterface*, const CRect&, CFrameInterface*, const CRect&, CBlitType*);
int     BlitTransRunLength24To32(CFrameInterface*, const CRect&, CFrameInterface*, const CRect&, CBlitType*);

// 32 onto 32 by each pixel's effective alpha e: its alpha byte when row is null, else row[alpha
// byte]. e <= 7 leaves the pixel, e >= 248 copies all four bytes, anything between moves each
// colour by floor((S - D) x e / 256) and keeps D's alpha. Blend32To32 takes the vector path where
// the processor has one; Blend32To32Plain draws the same bytes one pixel at a time.
void    Blend32To32(const CPlainRows& rows, const uint32_t* row);
void    Blend32To32Plain(const CPlainRows& rows, const uint32_t* row);

// 32 onto 24 bits. Row null (full alpha): a source alpha of 0 leaves the pixel, 253 or more
// copies the colours, anything between moves them by trunc(a x (S - D) / 255). Otherwise (the
// blit-alpha form): a source alpha of 5 or less leaves the pixel, row[a] of 251 or more copies,
// anything between moves by trunc(row[a] x (S - D) / 255).
void    Blend32To24(const CPlainRows& rows, const uint32_t* row);

// Colour loops of 8-bit sources onto 24 and 32 bits; keyed ones leave index 0 alone.
template <bool Keyed>
int     Blit8To24(CFrameInterface*, const CRect&, CFrameInterface*, const CRect&, CBlitType*);
template <bool Keyed>
int     Blit8To32(CFrameInterface*, const CRect&, CFrameInterface*, const CRect&, CBlitType*);
// 16 onto 24 bits, widened through the expansion tables.
template <bool Keyed>
int     Blit16To24(CFrameInterface*, const CRect&, CFrameInterface*, const CRect&, CBlitType*);
