#include "BlitNormal.h"

#include "BlitRowLoops.h"
#include "BlitTrans.h"
#include "ColorTables.h"

namespace {

// The index at 1.0; below it d = A[d x 256 + s], or nothing without blend table A.
int BlitNormal8To8(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                   const CRect& destinationRect, CBlitType* blitType)
{
    return DrawPlainRowsByAlpha(source, sourceRect, destination, destinationRect, blitType,
                                [](const CPlainRows& rows, bool fullAlpha) {
        if (fullAlpha) {
            CopyRows(rows, 1);
            return;
        }
        const CColorTable& blend = GetBlendTableA();
        if (!blend.HasData() || blend.GetSize() < 65536)
            return;
        const uint8_t* table = blend.GetData();
        ConvertRows<1, 1>(rows, [table](const uint8_t* s, uint8_t* d) { *d = table[uint32_t(*d) * 256 + *s]; });
    });
}

int BlitNormal8To16(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                    const CRect& destinationRect, CBlitType* blitType)
{
    return DrawPlainRowsByAlpha(source, sourceRect, destination, destinationRect, blitType,
                                [](const CPlainRows& rows, bool) {
        ConvertRows<1, 2>(rows, [](const uint8_t* s, uint8_t* d) { StorePixel16(d, g_GamePalette565Table[*s] & 0xFFFF); });
    });
}

// Without a colour-to-index table there is no index to write: the destination stays.
int BlitNormal16To8(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                    const CRect& destinationRect, CBlitType* blitType)
{
    return DrawPlainRowsByAlpha(source, sourceRect, destination, destinationRect, blitType,
                                [](const CPlainRows& rows, bool) {
        const CColorTable& toIndex = GetColorToIndex565Table();
        if (!toIndex.HasData() || toIndex.GetSize() < 65536)
            return;
        const uint8_t* table = toIndex.GetData();
        ConvertRows<2, 1>(rows, [table](const uint8_t* s, uint8_t* d) { *d = table[LoadPixel16(s)]; });
    });
}

int BlitNormal24To8(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                    const CRect& destinationRect, CBlitType* blitType)
{
    return DrawPlainRowsByAlpha(source, sourceRect, destination, destinationRect, blitType,
                                [](const CPlainRows& rows, bool) {
        const CColorTable& toIndex = GetColorToIndex555Table();
        if (!toIndex.HasData() || toIndex.GetSize() < 32768)
            return;
        const uint8_t* table = toIndex.GetData();
        ConvertRows<3, 1>(rows, [table](const uint8_t* s, uint8_t* d) {
            *d = table[(g_ChannelTables.m_Red555[s[2]] + g_ChannelTables.m_Green555[s[1]]
                        + g_ChannelTables.m_Blue[s[0]]) & 0x7FFF];
        });
    });
}

// Each channel rounded through the channel tables.
int BlitNormal24To16(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                     const CRect& destinationRect, CBlitType* blitType)
{
    return DrawPlainRowsByAlpha(source, sourceRect, destination, destinationRect, blitType,
                                [](const CPlainRows& rows, bool) {
        ConvertRows<3, 2>(rows, [](const uint8_t* s, uint8_t* d) {
            StorePixel16(d, g_ChannelTables.m_Red565[s[2]] + g_ChannelTables.m_Green565[s[1]]
                            + g_ChannelTables.m_Blue[s[0]]);
        });
    });
}

// Each channel cut to its top bits; the alpha byte is not read.
int BlitNormal32To16(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                     const CRect& destinationRect, CBlitType* blitType)
{
    return DrawPlainRowsByAlpha(source, sourceRect, destination, destinationRect, blitType,
                                [](const CPlainRows& rows, bool) {
        ConvertRows<4, 2>(rows, [](const uint8_t* s, uint8_t* d) {
            StorePixel16(d, (uint32_t(s[0] >> 3) << 11) | (uint32_t(s[1] >> 2) << 5) | uint32_t(s[2] >> 3));
        });
    });
}

// The colours at 1.0, whatever the source's alpha; below it the mask's blit-alpha blend.
int BlitNormal32To24(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                     const CRect& destinationRect, CBlitType* blitType)
{
    return DrawPlainRowsByAlpha(source, sourceRect, destination, destinationRect, blitType,
                                [](const CPlainRows& rows, bool fullAlpha) {
        if (!fullAlpha) {
            Blend32To24(rows, g_pCurrentAlphaRow);
            return;
        }
        ConvertRows<4, 3>(rows, [](const uint8_t* s, uint8_t* d) {
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
        });
    });
}

// Plane 0 through tables 34 and 35, planes 4 and 3 through 36 and 37 (the alpha bytes unread).
int BlitNormalRunLength16To24(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                              const CRect& destinationRect, CBlitType* blitType)
{
    EnterBlitAlpha(blitType);
    WalkOpaqueAndAlphaPlanes(2, source, sourceRect, destination, destinationRect, &g_SpanTables[34]);
    return 0;
}

} // namespace

CBlitNormal::CBlitNormal()
{
    AddBlitFunction(8, 0, 8, 0, &BlitNormal8To8);
    AddBlitFunction(8, 0, 16, 0, &BlitNormal8To16);
    AddBlitFunction(8, 0, 24, 0, &Blit8To24<false>);
    AddBlitFunction(8, 0, 32, 0, &Blit8To32<false>);
    AddBlitFunction(16, 0, 8, 0, &BlitNormal16To8);
    AddBlitFunction(16, 0, 16, 0, &Blit16CopyOrBlend);
    AddBlitFunction(16, 0, 24, 0, &Blit16To24<false>);
    AddBlitFunction(16, 0, 32, 0, &BlitTrans16To32);
    AddBlitFunction(24, 0, 8, 0, &BlitNormal24To8);
    AddBlitFunction(24, 0, 16, 0, &BlitNormal24To16);
    AddBlitFunction(24, 0, 24, 0, &BlitTrans24To24);
    AddBlitFunction(24, 0, 32, 0, &BlitTrans24To32);
    AddBlitFunction(32, 0, 16, 0, &BlitNormal32To16);
    AddBlitFunction(32, 0, 24, 0, &BlitNormal32To24);
    AddBlitFunction(32, 0, 32, 0, &Blit32Copy);
    AddBlitFunction(8, 2, 8, 0, &BlitTransRunLength8To8);
    AddBlitFunction(8, 2, 16, 0, &BlitTransRunLength8To16);
    AddBlitFunction(16, 4, 16, 0, &BlitTransRunLength16To16);
    AddBlitFunction(16, 4, 24, 0, &BlitNormalRunLength16To24);
    AddBlitFunction(16, 4, 32, 0, &BlitTransRunLength16To32);
}

CBlitNormal::~CBlitNormal()
{
}

CBlitNormal& CBlitNormal::SInstance()
{
    static CBlitNormal s_Instance;
    return s_Instance;
}

namespace {

struct CBindNormal
{
    CBindNormal()       { CBlitTypeList::Get().Bind("Normal", &CBlitNormal::SInstance()); }
} s_BindNormal;

} // namespace
