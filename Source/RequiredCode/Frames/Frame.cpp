// The frame's data model: planes, row-offset tables, geometry, the format word, the palette
// holder, memory accounting, the frame bit depth and the classes' registration.
#include "Frame.h"

#include "BlitType.h"
#include "ObjectPointerProperty.h"
#include "PerformanceMonitor.h"
#include "TrackedAllocator.h"

#include <assert.h>
#include <string.h>

namespace {

const char* const kSourcePlace = "Source/RequiredCode/Frame";

// Counts how often n can be halved before it drops below 2: 640 gives 9, as 512 is the highest
// power of two not above it. 0 and 1 never enter the loop and both give 0.
uint8_t Log2Floor(uint32_t n)
{
    uint8_t log = 0;
    while (n >= 2) {
        n >>= 1;
        ++log;
    }
    return log;
}

// The value lives inside a function so that start-up code in other files can read or set it before
// this file's own globals are made. 0 stands for "not set", which GetFrameBitDepth turns into 8.
uint32_t& FrameBitDepthValue()
{
    static uint32_t s_Depth = 0;
    return s_Depth;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Start-up: the palette holder's class, the "Palette" property on every frame class, the frame's
// class and its timers, in this order.
// ---------------------------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CPaletteHolder, 1.0f)
{
}

// Made and registered once, by the first caller, and the same object is returned from then on. The
// palette methods and the destructor come through here too, so a frame that lives before the
// global below is initialised still finds the property.
CPObjectProperty* GetFramePaletteProperty()
{
    static CPObjectProperty* const s_pPalette = [] {
        CPObjectProperty* palette = new (kSourcePlace, __LINE__)
            CPObjectProperty("Palette", 0, uint32_t(sizeof(CObject*)), CPaletteHolder::SGetClassInfo(),
                             PROPERTY_HIDDEN, nullptr, CPObjectProperty::Setter());
        RegisterDynamicProperty(CFrame::SGetClassInfo(), palette, DYNAMIC_MENU_NONE, nullptr);
        return palette;
    }();
    return s_pPalette;
}

namespace {
// Exists only for its initialiser, which runs the registration at start-up even if no frame ever
// asks for a palette.
[[maybe_unused]] CPObjectProperty* const g_pPaletteRegistered = GetFramePaletteProperty();
} // namespace

IMPLEMENT_CLASS_INFO(CFrame, 2.0f)
{
}

// The timers are function statics because the CFrame constructor uses them: a frame built during
// another file's start-up makes them on demand instead of meeting unconstructed ones.
const CFrameMonitors& GetFrameMonitors()
{
    static CPerformanceMonitor s_Construct("CFrame_CFrame", 1.0f);
    static CPerformanceMonitor s_BlitXSetup("CFrame_BlitX_AGG_Setup");
    static CPerformanceMonitor s_BlitX("CFrame_BlitX");
    static CPerformanceMonitor s_BlitXFast("CFrame_BlitX_Fast");
    static CPerformanceMonitor s_BlitXAgg("CFrame_BlitX_AGG");
    static CPerformanceMonitor s_RenderShape2D("CFrame_RenderShape2D");
    static const CFrameMonitors s_Monitors{ s_Construct, s_BlitXSetup, s_BlitX, s_BlitXFast, s_BlitXAgg,
                                            s_RenderShape2D };
    return s_Monitors;
}

namespace {
[[maybe_unused]] const CFrameMonitors& g_FrameMonitorsMade = GetFrameMonitors();
} // namespace

// ---------------------------------------------------------------------------------------------
// CPaletteHolder
// ---------------------------------------------------------------------------------------------

CPaletteHolder::CPaletteHolder()
{
}

CPaletteHolder::~CPaletteHolder()
{
    DestructOwnProperties();
}

// ---------------------------------------------------------------------------------------------
// Free functions
// ---------------------------------------------------------------------------------------------

uint32_t* CreateRowOffsetTable(uint32_t stride, uint32_t rows)
{
    // At least two entries, because GetStride and GetPlaneSize read entry 1 as the stride. A
    // one-row frame with stride 640 therefore gets { 0, 640 }.
    const uint32_t entries = rows > 2 ? rows : 2;
    uint32_t* table = new (kSourcePlace, __LINE__) uint32_t[entries];
    for (uint32_t r = 0; r < entries; ++r)
        table[r] = r * stride;
    return table;
}

uint32_t GetFrameBitDepth()
{
    // Setting the depth to 0 brings the default back, as 0 counts as not set.
    const uint32_t depth = FrameBitDepthValue();
    return depth ? depth : 8;
}

void SetFrameBitDepth(uint32_t depth)
{
    FrameBitDepthValue() = depth;
}

// ---------------------------------------------------------------------------------------------
// CFrame: life and geometry
// ---------------------------------------------------------------------------------------------

CFrame::CFrame()
    : m_XOffset(0), m_YOffset(0), m_WidthLog2(0), m_HeightLog2(0), m_Width(0), m_Height(0), m_Format(0)
{
    GetFrameMonitors().m_Construct.Start();
    // FreePixels deletes every plane and table pointer, and SetPlane those it replaces, so all of
    // them must start as null.
    for (int plane = 0; plane < FRAME_PLANE_COUNT; ++plane) {
        m_Planes[plane] = nullptr;
        m_RowOffsets[plane] = nullptr;
    }
    ResetGeometry(0, true);
    GetFrameMonitors().m_Construct.Stop();
}

CFrame::~CFrame()
{
    RemovePaletteHolder();
    FreePixels();
    DestructOwnProperties();
}

void CFrame::Create(uint32_t width, uint32_t height, uint32_t depth)
{
    // Two steps, as AllocatePixels leaves the row table alone and ResetGeometry builds it from the
    // returned stride, which counts pixels, not bytes. When size and depth are unchanged in a
    // plain frame the old pixel values survive; a caller that needs an empty image must clear it.
    const uint32_t stride = AllocatePixels(width, height, depth);
    ResetGeometry(stride, true);
}

void CFrame::Resize(uint32_t width, uint32_t height)
{
    // The depth is read while the arguments are evaluated, before FreePixels wipes it from the
    // format word. The image is not scaled or carried over to a new size. A frame that never had a
    // depth gets the size but no plane.
    Create(width, height, uint32_t(GetBitsPerPixel()));
}

uint32_t CFrame::AllocatePixels(uint32_t width, uint32_t height, uint32_t depth)
{
    // Reuse needs the plain layout as well as equal size and depth: a run-length plane's length
    // depends on its content, so it cannot serve as a pixel array. Kept pixels are not zeroed.
    if (width == m_Width && height == m_Height && int(depth) == GetBitsPerPixel() && m_Planes[0] &&
        (m_Format & FRAME_LAYOUT_MASK) == FRAME_LAYOUT_PLAIN)
        return uint32_t(GetStride());
    // Must come before the new size and depth are set, as it resets both.
    FreePixels();
    // Sizes are 16-bit fields: a larger size would leave planes smaller than the frame claims.
    assert(width <= 0xFFFF && height <= 0xFFFF);
    SetSize(width, height);
    SetBitDepth(depth);
    const uint32_t bytesPerPixel = uint32_t(GetBytesPerPixel());
    if (bytesPerPixel == 0)
        return 0;
    const uint32_t size = uint32_t(m_Width) * m_Height * bytesPerPixel;
    // An empty frame keeps plane 0 null; its width is still returned as the stride.
    if (size) {
        m_Planes[0] = new (kSourcePlace, __LINE__) uint8_t[size];
        memset(m_Planes[0], 0, size);
    }
    // Rows are packed without padding, so the stride equals the width.
    return m_Width;
}

void CFrame::SetSize(uint32_t width, uint32_t height)
{
    m_Width = uint16_t(width);
    m_Height = uint16_t(height);
}

// Recomputes what follows from the size, so the size must be set first. The hot spot always
// returns to the top left corner; callers that want other offsets set them afterwards, as
// CopyFrame does.
void CFrame::ResetGeometry(uint32_t stride, bool rebuildRowOffsets)
{
    m_XOffset = 0;
    m_YOffset = 0;
    m_WidthLog2 = Log2Floor(m_Width);
    m_HeightLog2 = Log2Floor(m_Height);
    if (m_Height != 0 && rebuildRowOffsets) {
        // A mapped table lies in the file's buffer, so it is only replaced here, not deleted.
        if (!(m_Format & FRAME_MAPPED_PLANES))
            delete[] m_RowOffsets[0];
        m_RowOffsets[0] = CreateRowOffsetTable(stride, m_Height);
    }
}

void CFrame::FreePixels()
{
    // Detaching first turns the pointers into nulls, so the deletes below do nothing to memory
    // that belongs to the file's buffer. Clearing the flag then lets planes allocated later count
    // as owned.
    if (m_Format & FRAME_MAPPED_PLANES) {
        DetachPixels();
        m_Format &= ~FRAME_MAPPED_PLANES;
    }
    m_Width = 0;
    m_Height = 0;
    for (int plane = 0; plane < FRAME_PLANE_COUNT; ++plane) {
        FreeAndClearPointer(m_Planes[plane]);
        FreeAndClearPointer(m_RowOffsets[plane]);
    }
    // Depth and layout go; bit 3 and the rest stay. The cached colour-0 answer described the
    // pixels just released, so it goes too.
    m_Format &= ~(FRAME_DEPTH_MASK | FRAME_LAYOUT_MASK | FRAME_HAS_COLOR_ZERO | FRAME_COLOR_ZERO_KNOWN);
}

// Nothing is deleted, and size and format stay as they are. Owned arrays must be released or held
// elsewhere before this call, or they leak.
void CFrame::DetachPixels()
{
    for (int plane = 0; plane < FRAME_PLANE_COUNT; ++plane) {
        m_Planes[plane] = nullptr;
        m_RowOffsets[plane] = nullptr;
    }
}

void CFrame::SetPlane(int plane, uint8_t* pixels, uint32_t* rowOffsets)
{
    assert(plane >= 0 && plane < FRAME_PLANE_COUNT);
    // The flag as it stands at the call decides the fate of the old arrays, so owned ones must be
    // released before FRAME_MAPPED_PLANES is set. The comparisons let a caller pass back a pointer
    // the frame already holds, for example to change only the table.
    if (!(m_Format & FRAME_MAPPED_PLANES)) {
        if (m_Planes[plane] != pixels)
            delete[] m_Planes[plane];
        if (m_RowOffsets[plane] != rowOffsets)
            delete[] m_RowOffsets[plane];
    }
    m_Planes[plane] = pixels;
    m_RowOffsets[plane] = rowOffsets;
}

void CFrame::SetBitDepth(uint32_t bitsPerPixel)
{
    // The old depth bits go first, so two depths never combine. An unsupported depth leaves none
    // set, and GetBitsPerPixel then answers 0.
    m_Format &= ~FRAME_DEPTH_MASK;
    switch (bitsPerPixel) {
    case 8:  m_Format |= FRAME_DEPTH_8; break;
    case 16: m_Format |= FRAME_DEPTH_16; break;
    case 24: m_Format |= FRAME_DEPTH_24; break;
    case 32: m_Format |= FRAME_DEPTH_32; break;
    default: break;
    }
}

void CFrame::SetOffset(int x, int y)
{
    m_XOffset = int16_t(x);
    m_YOffset = int16_t(y);
}

void CFrame::MoveOffset(int dx, int dy)
{
    m_XOffset = int16_t(m_XOffset + dx);
    m_YOffset = int16_t(m_YOffset + dy);
}

uint32_t CFrame::GetPlaneSize(int plane) const
{
    if (!m_Planes[plane])
        return 0;
    if ((m_Format & FRAME_LAYOUT_MASK) == FRAME_LAYOUT_PLAIN) {
        // Entry 1 of the table is the stride in pixels; without a table the rows are taken as
        // packed. A 640 x 480 frame of 16 bits gives 640 x 480 x 2 = 614400 bytes for plane 0 and
        // 307200 for its alpha plane.
        const uint32_t stride = m_RowOffsets[0] ? m_RowOffsets[0][1] : m_Width;
        // Plane 4 of a plain frame holds one alpha byte per pixel.
        const uint32_t bytesPerPixel = plane == 0 ? uint32_t(const_cast<CFrame*>(this)->GetBytesPerPixel()) : 1;
        return stride * m_Height * bytesPerPixel;
    }
    uint32_t size;
    memcpy(&size, m_Planes[plane], 4);      // a run-length plane starts with its own size
    return size;
}

void CFrame::ReallocatePlanes()
{
    if (m_Format & FRAME_MAPPED_PLANES)
        return;
    // Only the pixel arrays move. The row tables hold offsets, not addresses, so they stay valid,
    // but pointers obtained earlier from GetPixels and its siblings do not. Absent planes have
    // size 0 and are skipped.
    for (int plane = 0; plane < FRAME_PLANE_COUNT; ++plane) {
        const uint32_t size = GetPlaneSize(plane);
        if (!size)
            continue;
        uint8_t* exact = new (kSourcePlace, __LINE__) uint8_t[size];
        memcpy(exact, m_Planes[plane], size);
        delete[] m_Planes[plane];
        m_Planes[plane] = exact;
    }
}

uint32_t CFrame::GetMemoryUsage()
{
    uint32_t usage = GetClassInfo()->GetObjectSize();
    if ((m_Format & FRAME_LAYOUT_MASK) == FRAME_LAYOUT_PLAIN)
        return usage + uint32_t(m_Width) * m_Height * uint32_t(GetBytesPerPixel());
    for (int plane = 0; plane < FRAME_PLANE_COUNT; ++plane)
        usage += GetPlaneSize(plane);
    return usage + uint32_t(m_Height) * 4;
}

// ---------------------------------------------------------------------------------------------
// CFrame: format and planes as the drawing interface answers them
// ---------------------------------------------------------------------------------------------

int CFrame::GetBitsPerPixel()
{
    switch (m_Format & FRAME_DEPTH_MASK) {
    case FRAME_DEPTH_8:  return 8;
    case FRAME_DEPTH_16: return 16;
    case FRAME_DEPTH_24: return 24;
    case FRAME_DEPTH_32: return 32;
    default:             return 0;
    }
}

int CFrame::GetBytesPerPixel()
{
    // 0 for a frame without a depth, which AllocatePixels takes as the sign to allocate nothing.
    return GetBitsPerPixel() / 8;
}

uint8_t* CFrame::GetPixelsForWrite(const CRect&)
{
    // The area is ignored, as the pixels lie in ordinary memory. The pointer is to the start of
    // the plane, not to the area's corner.
    return m_Planes[0];
}

void CFrame::GetBounds(CRect& bounds)
{
    // Right and bottom are exclusive: an x offset of -5 and a width of 10 give -5 to 5.
    bounds.Set(m_XOffset, m_YOffset, m_XOffset + m_Width, m_YOffset + m_Height);
}

int CFrame::GetStride()
{
    assert(m_RowOffsets[0]);
    // A stride only in the plain layout. In a run-length frame entry 1 is the byte offset of row
    // 1.
    return int(m_RowOffsets[0][1]);
}

// ---------------------------------------------------------------------------------------------
// CFrame: palette
// ---------------------------------------------------------------------------------------------

CPaletteHolder* CFrame::GetOrCreatePaletteHolder()
{
    CPObjectProperty* property = GetFramePaletteProperty();
    CObject* held = property->GetDynamicObject(this);
    // The property can hold any object, so the class is checked before the cast. With nothing
    // suitable there, a new holder is put in its place.
    if (held && held->IsKindOf(CPaletteHolder::SGetClassInfo()))
        return static_cast<CPaletteHolder*>(held);
    CPaletteHolder* holder = new (kSourcePlace, __LINE__) CPaletteHolder;
    property->SetDynamicObject(this, holder);
    return holder;
}

void CFrame::RemovePaletteHolder()
{
    RemoveDynamicValue(GetFramePaletteProperty());
}

void CFrame::SetPalette(const CColorTable& table)
{
    CPaletteHolder* holder = GetOrCreatePaletteHolder();
    holder->m_Palette.CopyFrom(table);
}

// Unlike GetOrCreatePaletteHolder this never creates a holder; null means the frame has no
// palette. The pointer leads into the holder and must not be used after RemovePaletteHolder or the
// frame's end.
CColorTable* CFrame::GetPalette()
{
    CObject* held = GetFramePaletteProperty()->GetDynamicObject(this);
    if (!held || !held->IsKindOf(CPaletteHolder::SGetClassInfo()))
        return nullptr;
    return &static_cast<CPaletteHolder*>(held)->m_Palette;
}

// ---------------------------------------------------------------------------------------------
// CFrame: copies
// ---------------------------------------------------------------------------------------------

CBlitType* GetNormalBlitType()
{
    // Looked up by name on every call, as the list's entries may be bound, moved or renamed at any
    // time; the name itself is made once, as a back buffer asks for every rectangle it restores.
    static const CJString s_Normal("Normal");
    CBlitTypeList& list = CBlitTypeList::Get();
    const int32_t index = list.FindIndex(s_Normal, BLIT_TYPE_NORMAL);
    return index < 0 ? nullptr : list.GetValue(uint32_t(index));
}

void CFrame::CopyRect(CFrameInterface* source, const CRect& rect)
{
    // The allocation below may free this frame's pixels before the blit reads the source.
    assert(source != this);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    assert(width >= 0 && height >= 0);
    const uint32_t stride = AllocatePixels(uint32_t(width), uint32_t(height), uint32_t(source->GetBitsPerPixel()));
    ResetGeometry(stride, true);
    // A plane 4 kept from earlier pixels of the same size would pair old alpha with new colours.
    if (m_Planes[4] && !(m_Format & FRAME_MAPPED_PLANES))
        FreeAndClearPointer(m_Planes[4]);
    if (width == 0 || height == 0)
        return;
    CRect local;
    // From hot-spot to pixel coordinates: with a source x offset of -16, a rect.left of -10
    // becomes column 6.
    local.Set(rect.left - source->GetXOffset(), rect.top - source->GetYOffset(),
              rect.right - source->GetXOffset(), rect.bottom - source->GetYOffset());
    // AllocatePixels may have kept the earlier image, which would show wherever the blit writes
    // nothing, or everywhere when there is no "Normal" blit type.
    Clear();
    CRect destination;
    destination.Set(0, 0, width, height);
    if (CBlitType* normal = GetNormalBlitType())
        BlitUnclipped(source, local, destination, normal);

    const uint8_t* sourceAlpha = source->GetPlane4Pixels();
    if (source->GetBitsPerPixel() == 16 && (source->GetFormat() & FRAME_LAYOUT_MASK) == FRAME_LAYOUT_PLAIN &&
        sourceAlpha) {
        uint8_t* alpha = new (kSourcePlace, __LINE__) uint8_t[size_t(width) * size_t(height)];
        // Plane 0's table serves the alpha plane too: its entries count pixels, and alpha has one
        // byte per pixel. With a source stride of 64, local.top 2, row 1 and local.left 5, the
        // copy starts at byte 3 x 64 + 5 = 197. The new plane is packed to the rectangle's width.
        const uint32_t* sourceRows = source->GetPlane0RowOffsets();
        for (int row = 0; row < height; ++row)
            memcpy(alpha + size_t(row) * size_t(width), sourceAlpha + sourceRows[local.top + row] + local.left,
                   size_t(width));
        m_Planes[4] = alpha;
    }
    if (source->IsKindOf(CFrame::SGetClassInfo())) {
        if (CColorTable* palette = static_cast<CFrame*>(source)->GetPalette())
            GetOrCreatePaletteHolder()->m_Palette.CopyFrom(*palette);
    }
}

void CFrame::CopyFrame(CFrameInterface* source)
{
    CRect bounds;
    // The bounds already include the source's offsets, as CopyRect expects. CopyRect sets this
    // frame's offsets to 0, so they can be copied only after it.
    source->GetBounds(bounds);
    CopyRect(source, bounds);
    SetOffset(source->GetXOffset(), source->GetYOffset());
}

// Draws into the pixels this frame already has and neither allocates nor clears, so Create must
// have run before. Answers 0 while no "Normal" blit type is bound.
int CFrame::CopyFromFrame(CFrameInterface* source)
{
    CBlitType* normal = GetNormalBlitType();
    return normal ? BlitAt(source, 0, 0, normal) : 0;
}
