// CFrame, the engine's image in memory: a rectangle of 8-, 16-, 24- or 32-bit pixels with a hot
// spot, an optional palette and up to five pixel planes, each reached through a table of row
// offsets, in a plain or a run-length layout. Also the palette holder, the process-wide frame
// bit depth and the pixel-format constants of the format word.
#pragma once

#include "BlitType.h"
#include "FrameInterface.h"
#include "Palette.h"

#include <stdint.h>

class CBlitType;
class CClassInfo;
class CFile;
class CFrameFilter;
class CJString;
class CPerformanceMonitor;
struct CPoint;

// ---- the format word ------------------------------------------------------------------------
const uint32_t FRAME_LAYOUT_MASK      = 0x6;      // plane layout
const uint32_t FRAME_LAYOUT_PLAIN     = 0x0;
const uint32_t FRAME_LAYOUT_RLE8      = 0x2;      // 8-bit run-length, planes 0 to 4 by opacity
const uint32_t FRAME_LAYOUT_RLE_ALPHA = 0x4;      // run-length: opaque plane 0, translucent planes 4 and 3
const uint32_t FRAME_FLAG_BIT3        = 0x8;      // carried from compiled records; never set here
const uint32_t FRAME_DEPTH_MASK       = 0x1E0;
const uint32_t FRAME_DEPTH_8          = 0x20;
const uint32_t FRAME_DEPTH_16         = 0x40;
const uint32_t FRAME_DEPTH_24         = 0x80;
const uint32_t FRAME_DEPTH_32         = 0x100;
const uint32_t FRAME_HAS_COLOR_ZERO   = 0x200;    // cached: plane 0 holds a pixel of value 0
const uint32_t FRAME_COLOR_ZERO_KNOWN = 0x400;    // the bit above is valid
const uint32_t FRAME_MAPPED_PLANES    = 0x4000;   // planes lie in a file's buffer, not owned

const int FRAME_PLANE_COUNT = 5;

const uint8_t  FRAME_RECORD_VERSION        = '5';        // first byte of a compiled frame record
const uint32_t FRAME_RECORD_HEADER_SIZE    = 36;
const uint32_t FRAME_RECORD_MAX_PLANE_SIZE = 16000000;

// An owned object in a frame's "Palette" dynamic property; its table is the frame's palette.
class CPaletteHolder : public CObject
{
    DECLARE_CLASS_INFO(CPaletteHolder, CObject)

public:
                        CPaletteHolder();
                        ~CPaletteHolder() override;

    CColorTable         m_Palette;
};

class CFrame : public CFrameInterface
{
    DECLARE_CLASS_INFO(CFrame, CFrameInterface)

public:
                        CFrame();
                        ~CFrame() override;

    uint32_t            GetMemoryUsage() override;      // object size plus pixel planes

    // ---- the drawing interface --------------------------------------------------------------
    int                 Blit(CFrameInterface* source, CRect& sourceRect, CRect& destinationRect,
                             CBlitType* blitType) override;
    // The source must be a plain frame: a source not 32 bits deep is made 32 bits deep for good,
    // and a scaled draw builds the source's mip-map chain. Unrotated, unscaled, unmirrored draws
    // at whole positions go through BlitAt (and the destination's offsets); the others render in
    // the destination's pixel coordinates through the anti-grain path.
    int                 BlitX(CBlitXParams& params) override;
    // Polygons in this frame's pixel coordinates; drawn into 32-bit frames only (m_DestRect is
    // set for every depth). Curve commands are passed over.
    int                 RenderShape2D(CShape2D& shape, CBlitXParams& params) override;
    void                Clear() override;
    void                ClearRect(const CRect& rect) override;
    void                Fill(const CPixelColor& color) override;
    void                FillBytes(uint8_t value) override;
    void                FillRect(const CRect& rect, const CPixelColor& color) override;
    int                 GetBitsPerPixel() override;
    int                 GetBytesPerPixel() override;
    uint8_t*            GetPixelsForWrite(const CRect& area) override;
    uint8_t*            GetPixels() override                    { return m_Planes[0]; }
    uint8_t*            GetPlane1Pixels() override              { return m_Planes[1]; }
    uint8_t*            GetPlane2Pixels() override              { return m_Planes[2]; }
    uint8_t*            GetPlane3Pixels() override              { return m_Planes[3]; }
    uint8_t*            GetPlane4Pixels() override              { return m_Planes[4]; }
    void                GetBounds(CRect& bounds) override;
    uint32_t            GetFormat() override                    { return m_Format; }
    int                 GetHeight() override                    { return m_Height; }
    int                 GetStride() override;                   // entry 1 of plane 0's table
    uint8_t             GetWidthLog2() override                 { return m_WidthLog2; }
    uint8_t             GetHeightLog2() override                { return m_HeightLog2; }
    int                 GetXOffset() override                   { return m_XOffset; }
    int                 GetYOffset() override                   { return m_YOffset; }
    int                 GetWidth() override                     { return m_Width; }
    uint32_t*           GetPlane0RowOffsets() override          { return m_RowOffsets[0]; }
    uint32_t*           GetPlane1RowOffsets() override          { return m_RowOffsets[1]; }
    uint32_t*           GetPlane2RowOffsets() override          { return m_RowOffsets[2]; }
    uint32_t*           GetPlane3RowOffsets() override          { return m_RowOffsets[3]; }
    uint32_t*           GetPlane4RowOffsets() override          { return m_RowOffsets[4]; }
    void                DrawLine(int x0, int y0, int x1, int y1, const CPixelColor& color) override;
    void                DrawAntiAliasedLine(float x0, float y0, float x1, float y1, const CPixelColor& color,
                                            float width) override;
    uint32_t            GetPixel(int x, int y) override;
    bool                GetPixelColor(int x, int y, CPixelColor& color) override;
    void                SetPixel(int x, int y, const CPixelColor& color) override;   // plain frames only
    bool                IsOpaqueAt(int x, int y) override;
    void                FillRectBlend(const CRect& rect, const CColorTable& remap) override;
    CColorTable*        GetPalette() override;

    // Both rectangles clipped and in pixel coordinates: the blit type's function for the pair of
    // formats, or nothing (0) when the type has none.
    virtual int         BlitUnclipped(CFrameInterface* source, const CRect& sourceRect, const CRect& destinationRect,
                                      CBlitType* blitType);

    // The transformed path of BlitX: the source's pixel rectangle moved so that the origin (source
    // pixel coordinates) is at (0, 0), scaled, rotated by the angle (radians) and moved to (x, y)
    // (destination pixel coordinates). destinationRect gets the covered box, unclipped, also when
    // draw is 0. Both frames 32 bits deep; tint is the tint's bytes in pixel order.
    static void         SBlitXAgg(CFrame* destination, CFrame* source, float x, float y, float originX, float originY,
                                  float scaleX, float scaleY, float angle, const uint8_t tint[4], bool additive,
                                  CRect& destinationRect, uint32_t draw);

    // ---- pixels and geometry ----------------------------------------------------------------
    void                Create(uint32_t width, uint32_t height, uint32_t depth);
    void                Resize(uint32_t width, uint32_t height);
    // Plane 0 of zero bytes, or the existing pixels kept when nothing changes; the stride (0 for
    // an unknown depth). The row-offset table is not touched.
    uint32_t            AllocatePixels(uint32_t width, uint32_t height, uint32_t depth);
    void                ResetGeometry(uint32_t stride, bool rebuildRowOffsets);
    void                FreePixels();
    void                DetachPixels();                         // forgets every plane and table
    void                SetBitDepth(uint32_t bitsPerPixel);
    void                SetOffset(int x, int y);
    void                MoveOffset(int dx, int dy);
    void                ReallocatePlanes();                     // each owned plane into an exact-size array
    // Planes and tables become the frame's: owned tracked arrays, or pointers into a file's
    // buffer that outlives the frame when the format carries FRAME_MAPPED_PLANES.
    void                SetPlane(int plane, uint8_t* pixels, uint32_t* rowOffsets);
    void                SetFormat(uint32_t format)              { m_Format = format; }
    void                SetSize(uint32_t width, uint32_t height);   // sizes and log2 fields only

    // ---- compiled frame record --------------------------------------------------------------
    // The frame as one big-endian record: a 36-byte header, then each recorded plane and its
    // row-offset table. Reading always copies into planes and tables the frame owns. A record of
    // another version answers false and leaves the frame as it was; a damaged record answers
    // false and leaves the frame without pixels. A plane size over FRAME_RECORD_MAX_PLANE_SIZE
    // is fatal (exit code -1).
    bool                ReadFrmFile(CFile& file);
    bool                WriteFrmFile(CFile& file);              // false only when a write came up short
    bool                SaveFrmFile(const char* path, uint32_t extraOpenFlags);   // false: not opened or not stored

    // ---- palette ----------------------------------------------------------------------------
    CPaletteHolder*     GetOrCreatePaletteHolder();
    void                RemovePaletteHolder();
    void                SetPalette(const CColorTable& table);

    // ---- copies -----------------------------------------------------------------------------
    // These draw with the "Normal" blit type, so a run-length source becomes a plain frame of its
    // depth. The source must not be this frame.
    // The source's rectangle (hot-spot coordinates) as this frame's plain pixels, offsets 0, with
    // a plain 16-bit source's alpha plane and a frame source's palette.
    void                CopyRect(CFrameInterface* source, const CRect& rect);
    void                CopyFrame(CFrameInterface* source);     // the whole source, offsets included
    int                 CopyFromFrame(CFrameInterface* source); // drawn at the hot spot; size and palette kept

    // ---- filters ----------------------------------------------------------------------------
    // The process-wide chain for loaded frames, rebuilt on every call for the frame bit depth.
    static CFrameFilter& SGetDefaultFilterChain();

    // ---- building from source images and the frame cache ------------------------------------
    // The file conventions of the frame lists: source images ".TGA" and ".RLA", object files
    // ".txt", single files rather than item folders, and the compiled extension: "FRAME" while
    // compressed frame files are on, else "frm", "frm16", "frm24" or "frm32" by the frame bit
    // depth (null for any other depth).
    static const char*  GetCompiledExtension();
    static const char*  GetSourceTextExtension()            { return "txt"; }
    static const char*  GetSourceImageExtensions()          { return "TGA,RLA"; }
    static bool         UsesItemFolders()                   { return false; }
    static const char*  GetFileExtensions()                 { return GetSourceImageExtensions(); }
    static const char*  GetNewItemExtension()               { return GetSourceTextExtension(); }

    // The frame called name in the data folder: its object file folder/name.txt when there is
    // one, else a new object of the class (CFrame when null) with its property defaults, then its
    // pixels from the compiled file or built from the source image. A new object of a subclass
    // has its object file written, even when the build fails. Null when there are no pixels.
    static CFrame*      SLoadByName(const char* folder, const char* name, CFrameFilter* chain, int32_t argument,
                                    uint32_t loadFlags, CClassInfo* classInfo);
    // The pixels from the cache file "Cache/folder/name.Frame" (a mounted archive first, then
    // the per-user cache, then the data cache), rebuilt from the source image folder/-name.EXT or
    // folder/name.EXT when that is newer, when the object file is newer, when no compiled file
    // exists or when the source's format is always rebuilt. The chain (the default chain when
    // null) gives the depth and run-length filters applied after every load. True when the frame
    // holds pixels afterwards. The argument is not used here.
    virtual bool        BuildFromSourceFile(const char* folder, const char* name, CFrameFilter* chain,
                                            int32_t argument, uint32_t loadFlags);
    // A chain of one depth filter (the frame bit depth for depth -1), with the run-length filter
    // when runLength is set, applied to the frame.
    void                ApplyPostLoadFilters(bool dither, bool runLength, int32_t depth);

    // The cache file: the x and y offsets (4 bytes each, little-endian), then the frame in the
    // compressed form. Saving writes the data cache, or the per-user cache when the data folder
    // cannot be written; false when neither can be written. Loading answers false without
    // touching the frame when no cache file opens; otherwise it sets the offsets whatever the
    // reading answered.
    bool                SaveCompiledFile(const char* folder, const char* name, int32_t quality, int32_t noJPEG);
    bool                LoadCompiledFile(const char* folder, const char* name);
    // The compressed form of a plain 32-bit frame whose stride is its width: kind 1 (four delta-
    // coded byte planes in one zlib block, then width and height) or kind 0 (JPEG colour and a
    // zlib alpha block), the JPEG one only when clearly smaller.
    bool                WriteCompressedFrame(CFile& file, int32_t quality, int32_t noJPEG);
    // Reads either kind into plain 32-bit pixels (any kind byte but 0 is kind 1). A block whose
    // size is not 4 x width x height (kind 1) or width x height (kind 0 alpha), or a width or
    // height of 0, answers false and leaves the frame without pixels.
    bool                ReadCompiled(CFile& file);
    bool                WriteCompressedPlanes(CFile& file);             // kind 1 behind the kind byte
    bool                WriteCompressedJPEG(CFile& file, int32_t quality);  // kind 0; false without a JPEG

    // ---- pixel access -----------------------------------------------------------------------
    void                GetRandomOpaquePoint(CPoint& point);
    void                GetOpaqueBounds(CRect& bounds);         // local coordinates; all 0 when nothing is visible
    bool                HasVisiblePixels();
    bool                HasColorZeroPixels();                   // plain 8-bit frames; cached in the format word
    // The palette's nearest colour to the mean of the table's 3-byte entries of the pixels
    // (plain 8-bit frames); 0 for a frame without pixels.
    uint8_t             GetAverageColorIndex(CColorTable& palette, const uint8_t* table);
    uint8_t*            GetPixelAddress(int column, int row);   // plain 8-bit frames
    void                SetPixelByte(int x, int y, uint8_t value);  // plain 8-bit frames; nothing otherwise
    void                OrPixelByte(int x, int y, uint8_t value);
    void                ClearFrameArea(CFrameInterface* frame, int x, int y);   // where frame would be drawn at (x, y)
    void                FillRectIndexLTRB(int left, int top, int right, int bottom, uint8_t index);  // 8-bit frames

private:
    bool                IsInside(int x, int y, uint32_t& column, uint32_t& row) const;
    uint32_t            GetPlaneSize(int plane) const;          // bytes of an owned plane
    uint32_t            GetColorValue(const CPixelColor& color);    // the colour's pixel at this depth

    int16_t             m_XOffset;              // x of the left column relative to the hot spot
    int16_t             m_YOffset;
    uint8_t             m_WidthLog2;            // floor(log2(width)); 0 for 0 or 1
    uint8_t             m_HeightLog2;
    uint16_t            m_Width;
    uint16_t            m_Height;
    uint8_t*            m_Planes[FRAME_PLANE_COUNT];        // plane 0 null while there are no pixels
    uint32_t*           m_RowOffsets[FRAME_PLANE_COUNT];    // per plane: pixels (plain) or bytes (run-length)
    uint32_t            m_Format;               // depth, layout and flags (FRAME_ constants)
};

// Many pictures blitted onto one frame through one blit type, each exactly as BlitAt would draw
// it (a line of glyphs, say). Onto a frame of the class CFrame itself the frame's bounds are read
// once for the run and the blit function is looked up again only when a picture's format differs
// from the one before, so each picture costs its clipping and its rows; onto any other frame
// (whose blits may be marked or passed on) every picture goes through BlitAt.
class CFrameBlitRun
{
public:
                        CFrameBlitRun(CFrameInterface* destination, CBlitType* blitType);

    int                 BlitAt(CFrameInterface* source, int x, int y);

private:
    CFrameInterface*    m_pDestination;
    CFrame*             m_pPlain;           // the destination when the run may skip BlitAt, else null
    CBlitType*          m_pBlitType;
    CRect               m_Bounds;           // the plain destination's
    uint32_t            m_SourceKey;        // the last source's format bits that choose the function
    BlitFunction        m_Function;         // valid while m_HasFunction
    bool                m_HasFunction;
};

// A new table of max(rows, 2) entries, entry r = r x stride.
uint32_t*   CreateRowOffsetTable(uint32_t stride, uint32_t rows);
template <class T>
inline void FreeAndClearPointer(T*& pointer)
{
    delete[] pointer;
    pointer = nullptr;
}

// Alpha bytes onto steps: from the second byte on, a value of at least 255 - step / 2 becomes
// 255 and any other non-zero value (v / step) x step, at least step; 0 stays 0.
void        QuantizeAlpha(uint8_t* bytes, uint32_t count, uint32_t step);
// Delta coding of a byte plane in place: each byte after the first minus the one before it.
void        DeltaEncodeBytes(uint8_t* bytes, uint32_t count);
void        DeltaDecodeBytes(uint8_t* bytes, uint32_t count);
// Whether the compressed writer keeps the JPEG candidate of jpegSize bytes over the zlib one:
// zlibSize > (jpegSize + 200) x 100 / 95, in single precision.
bool        PrefersJPEGCandidate(uint32_t zlibSize, uint32_t jpegSize);
// "Cache/folder/name.Frame" (the spelling written; look-ups ignore its case).
void        MakeCompiledFramePath(CJString& path, const char* folder, const char* name);

// The anti-aliased line of 8-, 16- and 24-bit frames: one pixel wide, end points in the frame's
// pixel coordinates, 16.16 fixed point, each step split between the two nearest pixels. 8-bit
// frames blend through the game palette and its 5-5-5 reverse table (nothing without them).
void        DrawAALine(float x0, float y0, float x1, float y1, CFrame* frame, const CPixelColor& color);
// Start-up and shut-down hooks of the line code; it keeps no tables, so they do nothing.
void        InitAALineTables();
void        FreeAALineTables();

// The "Normal" blit type as its layer bound it; null while no layer has.
CBlitType*  GetNormalBlitType();

// The depth loaded frames are converted to: 8 until set from the screen settings.
uint32_t    GetFrameBitDepth();
void        SetFrameBitDepth(uint32_t depth);

// The timers of the frame's costly operations, made at start-up; the transformed blits and shape
// rendering time themselves with the last five.
struct CFrameMonitors
{
    CPerformanceMonitor&    m_Construct;        // "CFrame_CFrame", target time 1.0
    CPerformanceMonitor&    m_BlitXSetup;       // "CFrame_BlitX_AGG_Setup"
    CPerformanceMonitor&    m_BlitX;            // "CFrame_BlitX"
    CPerformanceMonitor&    m_BlitXFast;        // "CFrame_BlitX_Fast"
    CPerformanceMonitor&    m_BlitXAgg;         // "CFrame_BlitX_AGG"
    CPerformanceMonitor&    m_RenderShape2D;    // "CFrame_RenderShape2D"
};
const CFrameMonitors& GetFrameMonitors();

// The "Palette" dynamic property of every frame class.
class CPObjectProperty;
CPObjectProperty* GetFramePaletteProperty();

// The line kernels (Bresenham, both end points written) for pixels of 1, 2, 3 and 4 bytes. Local
// coordinates, no clipping: the caller clips. The value is the pixel in the frame's format (for
// 3 and 4 bytes, its bytes as they lie in memory, as a native value).
void        DrawLine8(CFrame* frame, int x0, int y0, int x1, int y1, uint32_t value);
void        DrawLine16(CFrame* frame, int x0, int y0, int x1, int y1, uint32_t value);
void        DrawLine24(CFrame* frame, int x0, int y0, int x1, int y1, uint32_t value);
void        DrawLine32(CFrame* frame, int x0, int y0, int x1, int y1, uint32_t value);
