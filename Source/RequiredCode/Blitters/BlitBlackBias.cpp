/*
 * Registers the depth pairs of two blit-type instances, which differ from the shared ones in
 * drawing 8-bit run-length sources through a span table array private to this code. The
 * constructor fills that array, so an instance must exist before anything reads it. The binder at
 * the end builds both instances during static initialisation and lists them by name.
 */
#include "BlitBlackBias.h"

#include "BlitTrans.h"

namespace {

SpanTable s_SpanTables[10];

int BlitBlackBiasRunLength8To8(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                               const CRect& destinationRect, CBlitType* blitType)
{
    // The walk is shared; just the table array passed last is this type's own.
    return Blit8RunLengthTableBlendOver(source, sourceRect, destination, destinationRect, blitType, s_SpanTables);
}

} // namespace

CBlitBlackBias::CBlitBlackBias()
{
    // The second instance writes the same tables again.
    for (uint32_t t = 0; t < 10; ++t)
        s_SpanTables[t] = g_TableBlendSpanTables[t];
    // Arguments run source depth, source storage, destination depth, destination storage, so 8, 2,
    // 8, 0 below is run-length 8-bit onto plain 8-bit.
    AddBlitFunction(8, 0, 8, 0, &Blit8TableBlend);
    AddBlitFunction(16, 0, 16, 0, &Blit16CopyOrBlend);
    AddBlitFunction(32, 0, 16, 0, &BlitTrans32To16);
    AddBlitFunction(24, 0, 24, 0, &BlitTrans24To24);
    AddBlitFunction(32, 0, 24, 0, &BlitTrans32To24);
    AddBlitFunction(32, 0, 32, 0, &Blit32Copy);
    AddBlitFunction(8, 2, 8, 0, &BlitBlackBiasRunLength8To8);
    AddBlitFunction(16, 4, 16, 0, &BlitTransRunLength16To16);
    AddBlitFunction(24, 4, 24, 0, &BlitTransRunLength24To24);
}

CBlitBlackBias::~CBlitBlackBias()
{
}

BlitFunction CBlitBlackBias::GetBlitFunction(CFrameInterface* source, CFrameInterface* destination)
{
    return CBlitType::GetBlitFunction(source, destination);
}

CBlitBlackBias& CBlitBlackBias::SBlackBias()
{
    static CBlitBlackBias s_Instance;
    return s_Instance;
}

CBlitBlackBias& CBlitBlackBias::STestLight()
{
    SBlackBias();   // "Blend Black Bias" is built first and so destroyed last
    static CBlitBlackBias s_Instance;
    return s_Instance;
}

const SpanTable* CBlitBlackBias::SGetSpanTables()
{
    // Called for its side effect: the constructor fills the tables before their address is handed
    // out.
    SBlackBias();
    return s_SpanTables;
}

namespace {

struct CBindBlackBias
{
    CBindBlackBias()
    {
        CBlitTypeList::Get().Bind("Blend Black Bias", &CBlitBlackBias::SBlackBias());
        CBlitTypeList::Get().Bind("Blend Test Light", &CBlitBlackBias::STestLight());
    }
} s_BindBlackBias;

} // namespace
