#include "BlitNormalWrapAny.h"

#include "BlitNormal.h"
#include "Frame.h"

namespace {

// The first tile's offset from the rectangle's edge for a fill that starts at tile position
// start: -start, where a start past the tile's size is first brought inside it (the tiles it
// would pass lie wholly before the edge and draw nothing).
int64_t FirstTileOffset(int32_t start, int32_t tileSize)
{
    return start > 0 ? -int64_t(start % tileSize) : -int64_t(start);
}

// "Normal" carries this type's alpha for the length of the fill and gets its own back.
class CLendAlpha
{
public:
    CLendAlpha(CBlitType& borrower, float alpha) : m_Borrower(borrower), m_Old(borrower.GetAlpha())
    {
        m_Borrower.SetAlpha(alpha);
    }
    ~CLendAlpha()                       { m_Borrower.SetAlpha(m_Old); }
                CLendAlpha(const CLendAlpha&) = delete;
    CLendAlpha& operator=(const CLendAlpha&) = delete;

private:
    CBlitType&  m_Borrower;
    float       m_Old;
};

// Every pair: the tiles are drawn by the destination's unclipped blit, which only a CFrame has;
// any other destination draws nothing.
int BlitNormalWrapAnyTiles(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                           const CRect& destinationRect, CBlitType* blitType)
{
    if (!destination->IsKindOf(CFrame::SGetClassInfo()))
        return 0;
    CFrame* frame = static_cast<CFrame*>(destination);
    CRect bounds;
    source->GetBounds(bounds);
    const int32_t tileWidth = bounds.right - bounds.left;
    const int32_t tileHeight = bounds.bottom - bounds.top;
    const int64_t width = int64_t(destinationRect.right) - destinationRect.left;
    const int64_t height = int64_t(destinationRect.bottom) - destinationRect.top;
    if (tileWidth <= 0 || tileHeight <= 0 || width <= 0 || height <= 0)
        return 0;
    CBlitNormal& normal = CBlitNormal::SInstance();
    CLendAlpha lend(normal, blitType->GetAlpha());
    for (int64_t ty = FirstTileOffset(sourceRect.top, tileHeight); ty < height; ty += tileHeight) {
        for (int64_t tx = FirstTileOffset(sourceRect.left, tileWidth); tx < width; tx += tileWidth) {
            CRect tileDestination, tileSource;
            tileDestination.Set(int32_t(destinationRect.left + tx), int32_t(destinationRect.top + ty),
                                int32_t(destinationRect.left + tx + tileWidth),
                                int32_t(destinationRect.top + ty + tileHeight));
            tileSource.Set(0, 0, tileWidth, tileHeight);
            if (!frame->ClipBlitRects(destinationRect, tileSource, tileDestination))
                continue;
            frame->BlitUnclipped(source, tileSource, tileDestination, &normal);
        }
    }
    return 0;
}

} // namespace

// "Normal" has no function for 24-bit run-length sources, so their tiles draw nothing.
CBlitNormalWrapAny::CBlitNormalWrapAny()
{
    AddBlitFunction(8, 0, 8, 0, &BlitNormalWrapAnyTiles);
    AddBlitFunction(16, 0, 16, 0, &BlitNormalWrapAnyTiles);
    AddBlitFunction(24, 0, 24, 0, &BlitNormalWrapAnyTiles);
    AddBlitFunction(32, 0, 32, 0, &BlitNormalWrapAnyTiles);
    AddBlitFunction(24, 0, 32, 0, &BlitNormalWrapAnyTiles);
    AddBlitFunction(16, 4, 16, 0, &BlitNormalWrapAnyTiles);
    AddBlitFunction(24, 4, 24, 0, &BlitNormalWrapAnyTiles);
    AddBlitFunction(24, 4, 32, 0, &BlitNormalWrapAnyTiles);
}

CBlitNormalWrapAny::~CBlitNormalWrapAny()
{
}

CBlitNormalWrapAny& CBlitNormalWrapAny::SInstance()
{
    static CBlitNormalWrapAny s_Instance;
    return s_Instance;
}
