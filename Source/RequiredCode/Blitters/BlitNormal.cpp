#include "BlitNormal.h"

#include "BlitTrans.h"
#include "ColorTables.h"

namespace {

// Per-pixel conversions of one plain row loop.
template <uint32_t SourceBytes, uint32_t DestinationBytes, typename Convert>
void ConvertRows(const CPlainRows& rows, Convert convert)
{
    const uint8_t* s = rows.m_pSource;
    uint8_t* d = rows.m_pDestination;
    for (int32_t y = 0; y < rows.m_Height; ++y, s += rows.m_SourceStep, d += rows.m_DestinationStep)
        for (int32_t x = 0; x < rows.m_Width; ++x)
            convert(s + SourceBytes * x, d + DestinationBytes * x);
}

int BlitNormal8To8(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                   const CRect& destinationRect, CBlitType* blitType)
{
    const bool fullAlpha = EnterBlitAlpha(blitType);
    CPlainRows rows;
    if (!SetUpPlainRows(source, sourceRect, destination, destinationRect, rows))
        return 0;
    if (fullAlpha) {
        const uint8_t* s = rows.m_pSource;
        uint8_t* d = rows.m_pDestination;
        for (int32_t y = 0; y < rows.m_Height; ++y, s += rows.m_SourceStep, d += rows.m_DestinationStep)
            memmove(d, s, size_t(rows.m_Width));
        return 0;
    }
    // Without blend table A there is nothing to blend with: the destination stays.
    const CColorTable& blend = GetBlendTableA();
    if (!blend.HasData() || blend.GetSize() < 65536)
        return 0;
    const uint8_t* table = blend.GetData();
    ConvertRows<1, 1>(rows, [table](const uint8_t* s, uint8_t* d) { *d = table[uint32_t(*d) * 256 + *s]; });
    return 0;
}

int BlitNormal8To16(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                    const CRect& destinationRect, CBlitType* blitType)
{
    EnterBlitAlpha(blitType);
    CPlainRows rows;
    if (!SetUpPlainRows(source, sourceRect, destination, destinationRect, rows))
        return 0;
    ConvertRows<1, 2>(rows, [](const uint8_t* s, uint8_t* d) { StorePixel16(d, g_GamePalette565Table[*s] & 0xFFFF); });
    return 0;
}

int BlitNormal16To8(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                    const CRect& destinationRect, CBlitType* blitType)
{
    EnterBlitAlpha(blitType);
    const CColorTable& toIndex = GetColorToIndex565Table();
    if (!toIndex.HasData() || toIndex.GetSize() < 65536)
        return 0;
    CPlainRows rows;
    if (!SetUpPlainRows(source, sourceRect, destination, destinationRect, rows))
        return 0;
    const uint8_t* table = toIndex.GetData();
    ConvertRows<2, 1>(rows, [table](const uint8_t* s, uint8_t* d) { *d = table[LoadPixel16(s)]; });
    return 0;
}

int BlitNormal24To8(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                    const CRect& destinationRect, CBlitType* blitType)
{
    EnterBlitAlpha(blitType);
    const CColorTable& toIndex = GetColorToIndex555Table();
    if (!toIndex.HasData() || toIndex.GetSize() < 32768)
        return 0;
    CPlainRows rows;
    if (!SetUpPlainRows(source, sourceRect, destination, destinationRect, rows))
        return 0;
    const uint8_t* table = toIndex.GetData();
    ConvertRows<3, 1>(rows, [table](const uint8_t* s, uint8_t* d) {
        *d = table[(g_ChannelTables.m_Red555[s[2]] + g_ChannelTables.m_Green555[s[1]] + g_ChannelTables.m_Blue[s[0]])
                   & 0x7FFF];
    });
    return 0;
}

int BlitNormal24To16(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                     const CRect& destinationRect, CBlitType* blitType)
{
    EnterBlitAlpha(blitType);
    CPlainRows rows;
    if (!SetUpPlainRows(source, sourceRect, destination, destinationRect, rows))
        return 0;
    ConvertRows<3, 2>(rows, [](const uint8_t* s, uint8_t* d) {
        StorePixel16(d, g_ChannelTables.m_Red565[s[2]] + g_ChannelTables.m_Green565[s[1]] + g_ChannelTables.m_Blue[s[0]]);
    });
    return 0;
}

int BlitNormal32To16(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                     const CRect& destinationRect, CBlitType* blitType)
{
    EnterBlitAlpha(blitType);
    CPlainRows rows;
    if (!SetUpPlainRows(source, sourceRect, destination, destinationRect, rows))
        return 0;
    ConvertRows<4, 2>(rows, [](const uint8_t* s, uint8_t* d) {
        StorePixel16(d, (uint32_t(s[0] >> 3) << 11) | (uint32_t(s[1] >> 2) << 5) | uint32_t(s[2] >> 3));
    });
    return 0;
}

int BlitNormal32To24(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                     const CRect& destinationRect, CBlitType* blitType)
{
    const bool fullAlpha = EnterBlitAlpha(blitType);
    CPlainRows rows;
    if (!SetUpPlainRows(source, sourceRect, destination, destinationRect, rows))
        return 0;
    if (!fullAlpha) {
        Blend32To24ByBlitAlpha(rows);
        return 0;
    }
    ConvertRows<4, 3>(rows, [](const uint8_t* s, uint8_t* d) {
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
    });
    return 0;
}

int BlitNormalRunLength16To24(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                              const CRect& destinationRect, CBlitType* blitType)
{
    EnterBlitAlpha(blitType);
    WalkRunLengthPlane(RunLengthPlane0(source), 2, source, sourceRect, destination, destinationRect,
                       g_SpanTables[34], g_SpanTables[35]);
    WalkRunLengthPlane(RunLengthAlphaPlane(source), 2, source, sourceRect, destination, destinationRect,
                       g_SpanTables[36], g_SpanTables[37]);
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
