// The plain forwarding proxy frame.
#include "ProxyFrame.h"

#include <assert.h>

// Turns each drawing call and query into the same call on another surface, so that a proxy can
// stand wherever a frame is expected. Every forwarding method fetches the pointer through Target()
// once, then either calls the target with its own arguments or gives the empty answer. The only
// state used here is that pointer, which SetTarget must fill before the first forwarded call. No
// method goes through another forward of the same proxy, so a subclass that changes coordinates or
// colours has to override each entry point it wants to affect.
IMPLEMENT_CLASS_INFO(CProxyFrame, 1.0f)
{
}

CProxyFrame::CProxyFrame()
    : m_Target(nullptr)
{
}

CProxyFrame::CProxyFrame(CFrameInterface* target)
    : m_Target(nullptr)
{
    // The qualified name makes it plain that no subclass override runs here: during this
    // constructor the object is still a CProxyFrame. A subclass whose SetTarget resets further
    // state must set that state up in its own constructor.
    CProxyFrame::SetTarget(target);
}

CProxyFrame::~CProxyFrame()
{
    DestructOwnProperties();
}

void CProxyFrame::SetTarget(CFrameInterface* target)
{
    // Null is accepted and detaches the proxy; the assertion comes only at the next forwarded
    // call. The new target must not lead back to this proxy, directly or through other proxies, or
    // a forwarded call would recurse without end.
    m_Target = target;
}

CFrameInterface* CProxyFrame::Target() const
{
    // The string literal is never null, so the test depends on m_Target alone and the text merely
    // shows up in the failure message. With NDEBUG defined the line vanishes and null can be
    // returned, which is why callers still test the result.
    assert(m_Target && "a proxy frame was used before it was given a target");
    return m_Target;
}

bool CProxyFrame::SNoPixelColor(CPixelColor& color)
{
    // Written even though the answer is false, so a caller that ignores the result reads zeros and
    // not what the variable held before.
    color.SetComponents(0, 0, 0, 0);
    return false;
}

// The 4 stands for the proxy's own share, whatever the width of its target pointer: users add
// up the usage of whole chains and compare it with earlier figures.
uint32_t CProxyFrame::GetMemoryUsage()
{
    CFrameInterface* target = Target();
    // Each proxy in a chain adds its own 4: two proxies over a frame that reports 1000 give 1008.
    return target ? target->GetMemoryUsage() + 4 : 4;
}

// ---- forwarding -----------------------------------------------------------------------------

int CProxyFrame::Blit(CFrameInterface* source, CRect& sourceRect, CRect& destinationRect, CBlitType* blitType)
{
    CFrameInterface* target = Target();
    // Both rectangles go by reference, so changes the target makes reach the caller. Without a
    // target they stay as passed in and the result is 0.
    return target ? target->Blit(source, sourceRect, destinationRect, blitType) : 0;
}

int CProxyFrame::BlitX(CBlitXParams& params)
{
    CFrameInterface* target = Target();
    return target ? target->BlitX(params) : 0;
}

int CProxyFrame::RenderShape2D(CShape2D& shape, CBlitXParams& params)
{
    CFrameInterface* target = Target();
    return target ? target->RenderShape2D(shape, params) : 0;
}

void CProxyFrame::Clear()
{
    if (CFrameInterface* target = Target())
        target->Clear();
}

void CProxyFrame::ClearRect(const CRect& rect)
{
    if (CFrameInterface* target = Target())
        target->ClearRect(rect);
}

void CProxyFrame::Fill(const CPixelColor& color)
{
    if (CFrameInterface* target = Target())
        target->Fill(color);
}

void CProxyFrame::FillBytes(uint8_t value)
{
    if (CFrameInterface* target = Target())
        target->FillBytes(value);
}

void CProxyFrame::FillRect(const CRect& rect, const CPixelColor& color)
{
    if (CFrameInterface* target = Target())
        target->FillRect(rect, color);
}

int CProxyFrame::GetBitsPerPixel()
{
    CFrameInterface* target = Target();
    return target ? target->GetBitsPerPixel() : 0;
}

int CProxyFrame::GetBytesPerPixel()
{
    CFrameInterface* target = Target();
    return target ? target->GetBytesPerPixel() : 0;
}

uint8_t* CProxyFrame::GetPixelsForWrite(const CRect& area)
{
    CFrameInterface* target = Target();
    // The pointer comes from the current target. One kept across SetTarget still refers to the
    // previous surface, so fetch it again after a change.
    return target ? target->GetPixelsForWrite(area) : nullptr;
}

uint8_t* CProxyFrame::GetPixels()
{
    CFrameInterface* target = Target();
    return target ? target->GetPixels() : nullptr;
}

uint8_t* CProxyFrame::GetPlane1Pixels()
{
    CFrameInterface* target = Target();
    return target ? target->GetPlane1Pixels() : nullptr;
}

uint8_t* CProxyFrame::GetPlane2Pixels()
{
    CFrameInterface* target = Target();
    return target ? target->GetPlane2Pixels() : nullptr;
}

uint8_t* CProxyFrame::GetPlane3Pixels()
{
    CFrameInterface* target = Target();
    return target ? target->GetPlane3Pixels() : nullptr;
}

uint8_t* CProxyFrame::GetPlane4Pixels()
{
    CFrameInterface* target = Target();
    return target ? target->GetPlane4Pixels() : nullptr;
}

void CProxyFrame::GetBounds(CRect& bounds)
{
    // The else branch matters because the result is an output parameter: without it the caller
    // would go on with whatever the rectangle held before.
    if (CFrameInterface* target = Target())
        target->GetBounds(bounds);
    else
        bounds.Set(0, 0, 0, 0);
}

void CProxyFrame::ReservedHook()
{
    if (CFrameInterface* target = Target())
        target->ReservedHook();
}

uint32_t CProxyFrame::GetFormat()
{
    CFrameInterface* target = Target();
    return target ? target->GetFormat() : 0;
}

int CProxyFrame::GetHeight()
{
    CFrameInterface* target = Target();
    return target ? target->GetHeight() : 0;
}

int CProxyFrame::GetStride()
{
    CFrameInterface* target = Target();
    return target ? target->GetStride() : 0;
}

uint8_t CProxyFrame::GetWidthLog2()
{
    CFrameInterface* target = Target();
    // As a logarithm 0 would mean a width of 1, whereas GetWidth answers 0 without a target; test
    // the width, not this value, to detect an empty surface.
    return target ? target->GetWidthLog2() : 0;
}

uint8_t CProxyFrame::GetHeightLog2()
{
    CFrameInterface* target = Target();
    return target ? target->GetHeightLog2() : 0;
}

int CProxyFrame::GetXOffset()
{
    CFrameInterface* target = Target();
    return target ? target->GetXOffset() : 0;
}

int CProxyFrame::GetYOffset()
{
    CFrameInterface* target = Target();
    return target ? target->GetYOffset() : 0;
}

int CProxyFrame::GetWidth()
{
    CFrameInterface* target = Target();
    return target ? target->GetWidth() : 0;
}

uint32_t* CProxyFrame::GetPlane0RowOffsets()
{
    CFrameInterface* target = Target();
    // Like the pixel pointers, the row offsets belong to the target of the moment and should not
    // be combined with pixels fetched before a SetTarget.
    return target ? target->GetPlane0RowOffsets() : nullptr;
}

uint32_t* CProxyFrame::GetPlane1RowOffsets()
{
    CFrameInterface* target = Target();
    return target ? target->GetPlane1RowOffsets() : nullptr;
}

uint32_t* CProxyFrame::GetPlane2RowOffsets()
{
    CFrameInterface* target = Target();
    return target ? target->GetPlane2RowOffsets() : nullptr;
}

uint32_t* CProxyFrame::GetPlane3RowOffsets()
{
    CFrameInterface* target = Target();
    return target ? target->GetPlane3RowOffsets() : nullptr;
}

uint32_t* CProxyFrame::GetPlane4RowOffsets()
{
    CFrameInterface* target = Target();
    return target ? target->GetPlane4RowOffsets() : nullptr;
}

void CProxyFrame::DrawLine(int x0, int y0, int x1, int y1, const CPixelColor& color)
{
    if (CFrameInterface* target = Target())
        target->DrawLine(x0, y0, x1, y1, color);
}

void CProxyFrame::DrawAntiAliasedLine(float x0, float y0, float x1, float y1, const CPixelColor& color, float width)
{
    if (CFrameInterface* target = Target())
        target->DrawAntiAliasedLine(x0, y0, x1, y1, color, width);
}

uint32_t CProxyFrame::GetPixel(int x, int y)
{
    CFrameInterface* target = Target();
    // A 0 from here may equally be a real pixel value; GetPixelColor has a separate result to tell
    // the two apart.
    return target ? target->GetPixel(x, y) : 0;
}

bool CProxyFrame::GetPixelColor(int x, int y, CPixelColor& color)
{
    CFrameInterface* target = Target();
    // SNoPixelColor runs only when there is no target; otherwise both the colour and the result
    // are the target's own.
    return target ? target->GetPixelColor(x, y, color) : SNoPixelColor(color);
}

void CProxyFrame::SetPixel(int x, int y, const CPixelColor& color)
{
    if (CFrameInterface* target = Target())
        target->SetPixel(x, y, color);
}

bool CProxyFrame::IsOpaqueAt(int x, int y)
{
    CFrameInterface* target = Target();
    // Without a target no point counts as opaque, in keeping with a surface that has no area.
    return target ? target->IsOpaqueAt(x, y) : false;
}

void CProxyFrame::FillRectBlend(const CRect& rect, const CColorTable& remap)
{
    if (CFrameInterface* target = Target())
        target->FillRectBlend(rect, remap);
}
