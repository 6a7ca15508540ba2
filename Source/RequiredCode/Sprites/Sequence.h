// CSequence, the animation object: an ordered list of frames it owns, a playback rate on the
// shared millisecond clock, the union of the frames' rectangles, a render offset, a blit type and
// the build switches with which its frames are made from source images.
#pragma once

#include "ArrayPOD.h"
#include "JString.h"
#include "Object.h"
#include "Rect.h"

#include <stdint.h>

class CBlitType;
class CFile;
class CFrame;
class CFrameFilter;
class CPerformanceMonitor;
class CSequence;

// The build switches, one bit of the flags word per property.
enum ESequenceFlags : uint32_t
{
    SEQUENCE_CENTER_HOT_SPOT        = 0x01,     // "Image/Center Hot Spot"
    SEQUENCE_BLENDED_WITH_BLACK     = 0x02,     // "Image/Blended With Black"
    SEQUENCE_CROP_COLOR0            = 0x04,     // "Load/Crop Clor 0"
    SEQUENCE_USE_8_BIT_ALPHA        = 0x08,     // "Load/Use 8 Bit Alpha"
    SEQUENCE_RUN_LENGTH_ENCODE      = 0x10,     // "Load/Run Length Encode"
    SEQUENCE_DO_DITHER              = 0x20,     // "Image/Do Dither"
    SEQUENCE_LOSS_LESS              = 0x40,     // "Image/Loss Less 2"
    SEQUENCE_DEFAULT_FLAGS          = 0x37
};

// Where a compiled sequence file is read from.
enum ECompiledSequenceLocation
{
    COMPILED_SEQUENCE_NOWHERE = 0,
    COMPILED_SEQUENCE_ARCHIVED,         // in a mounted archive
    COMPILED_SEQUENCE_USER_CACHE,       // the per-user cache; the path is absolute
    COMPILED_SEQUENCE_DATA_CACHE        // the data folder's cache
};

// Called with the sequence whenever a build-relevant property changes through its setter.
typedef void (*CSequenceChangedHook)(CSequence* sequence);

class CSequence : public CObject
{
    DECLARE_CLASS_INFO(CSequence, CObject)

public:
                        CSequence();
                        ~CSequence() override;

    // ---- CObject ------------------------------------------------------------------------------
    // "Load Black Bias" (any case) with a non-zero integer selects "Blend Black Bias".
    void                ReadCustomProperties(const char* name, const CJString& value, CFile& stream) override;
    // The bounds big-endian, then per frame slot one presence byte and, after a 1, the frame's record.
    void                WriteCustomPropBin(CFile& stream) override;
    bool                ReadCustomPropBin(CFile& stream) override;
    void                ResetToDefaults() override;                 // under the change guard
    uint32_t            GetMemoryUsage() override;

    // ---- building and compiled files ------------------------------------------------------------
    // Builds from the images of "<folder>/-<name>/", writes the compiled file and reads it back;
    // false when the folder holds no image.
    virtual bool        BuildFromImages(const char* folder, const char* name, CFrameFilter* chain);
    // Exports every frame slot as "AVIs/<folder of the properties file>/0000.BMP", 0001.BMP, ...
    // below the per-user folder, with "MakeAVI.bat" beside them holding the movie tool's command
    // line and the line that deletes the pictures again. Nothing is run. False, with a message and
    // nothing written, when the sequence has no file or its folder name cannot be quoted safely;
    // false also when a picture or the command file could not be written. Nothing at all (and
    // true) without frame slots.
    virtual bool        SaveAsAVI();
    // The frames from the compiled file when it is current, else by building.
    bool                LoadOrBuild(const char* folder, const char* name, CFrameFilter* chain);
    // True when an image, the properties file or (on 8-bit screens) the game palette is newer
    // than the compiled file, in whole seconds; false when there is no compiled file.
    bool                NeedsRebuild(const char* folder, const char* name);
    // False, with a message, when the file is missing or cannot be read; the sequence is then
    // left without frames.
    bool                LoadCompiled(const char* folder, const char* name);
    // Through a temporary file: false, with a message and no partial file, when it cannot be written.
    bool                SaveCompiled(const char* folder, const char* name, int32_t jpegQuality, bool lossLess,
                                     bool wasRunLengthEncoded);
    // The property-change hook: saves the properties file and loads or rebuilds the sequence.
    static void         OnPropertyChanged(CSequence* sequence);
    // "SEQUENCE" while compressed frame files are on, else by the frame bit depth.
    static const char*  GetCompiledTypeName();
    // The file conventions of the sequence list: items are "-" folders, built items carry the
    // compiled type name.
    static const char*  GetCompiledExtension()                      { return GetCompiledTypeName(); }
    static bool         UsesItemFolders()                           { return true; }
    // "Cache/<folder>/<name>.Sequence".
    static void         SMakeCompiledPath(CJString& path, const char* folder, const char* name);
    // A mounted archive first, then the per-user cache, then the data cache; path and flags name
    // the file found (the data cache path when there is none).
    static ECompiledSequenceLocation SFindCompiled(const char* folder, const char* name, CJString& path,
                                                   uint32_t& flags);
    static bool         SDeleteCompiled(const char* folder, const char* name);     // in both caches
    // The application's event pump, run once after every build; the shell installs it.
    static void         SSetEventPump(void (*pump)());

    // ---- frames -------------------------------------------------------------------------------
    virtual void        OffsetFrames(int32_t dx, int32_t dy);       // every frame's offsets by (-dx, -dy)

    virtual CFrame*     GetFrame(uint32_t index) const              { return index < m_FrameCount && index < m_SlotCount ? m_ppFrames[index] : nullptr; }
    virtual CFrame*     GetCurrentFrame() const;                    // the shared clock's frame
    virtual CFrame*     GetFrameAtFraction(float fraction) const;
    virtual uint32_t    GetFrameCount() const                       { return m_FrameCount; }
    virtual float       GetFramesPerSecond() const                  { return m_FramesPerSecond / float(m_UseEvery); }
    virtual uint32_t    IndexOfFrame(const CFrame* frame) const;    // 0 when absent
    virtual void        GetBounds(CRect& bounds) const              { bounds = m_Bounds; }
    virtual void        RecomputeBounds();
    // Called by previews before they take a frame; plain sequences have their frames already.
    virtual void        OnFrameAccess()                             {}
    virtual void        ApplyRenderOffset();
    virtual CSequenceChangedHook GetPropertyChangedHook() const     { return s_pPropertyChangedHook; }

    // The frame index of the timing rule for count frames at fps, the clock advanced by phase
    // milliseconds (0 to 32767).
    static uint32_t     SGetFrameFromClock(uint32_t count, uint32_t phase, float fps);
    uint32_t            GetFrameFromClock(uint32_t count, uint32_t phase, float fps) const
                        { return SGetFrameFromClock(count, phase, fps); }
    // "Transparent Mask" for -1 (sequences made in code) or an index outside the list.
    CBlitType*          GetBlitType() const;
    int32_t             GetBlitTypeIndex() const                    { return m_BlitTypeIndex; }

    // ---- editing the frame list -----------------------------------------------------------------
    // Appends (null allowed); centre then crop the frame when asked; the bounds follow.
    void                AddFrame(CFrame* frame, bool cropColor0, bool centerHotSpot);
    void                ClearFrames();
    // Replaces the frames by count equal slices of the strip, then applies the render offset.
    void                CutFromStrip(CFrame* strip, uint32_t count, bool cropColor0, bool centerHotSpot);
    void                RunLengthEncodeFrames();
    void                CopyTiming(const CSequence* other);
    void                SetFramesPerSecond(float fps)               { m_FramesPerSecond = fps; }
    bool                SaveBinaryFile(const char* path);

    // ---- property setters ---------------------------------------------------------------------
    void                SetBlitType(int32_t index);
    void                SetRenderXOffset(int32_t x);                // re-offset; no hook
    void                SetRenderYOffset(int32_t y);
    void                SetUseEvery(uint32_t step);
    void                SetCenterHotSpot(uint32_t set)              { SetFlag(SEQUENCE_CENTER_HOT_SPOT, set); }
    void                SetBlendedWithBlack(uint32_t set)           { SetFlag(SEQUENCE_BLENDED_WITH_BLACK, set); }
    void                SetCropColor0(uint32_t set)                 { SetFlag(SEQUENCE_CROP_COLOR0, set); }
    void                SetUse8BitAlpha(uint32_t set)               { SetFlag(SEQUENCE_USE_8_BIT_ALPHA, set); }
    void                SetRunLengthEncode(uint32_t set)            { SetFlag(SEQUENCE_RUN_LENGTH_ENCODE, set); }
    void                SetDoDither(uint32_t set)                   { SetFlag(SEQUENCE_DO_DITHER, set); }
    void                SetLossLess(uint32_t set)                   { SetFlag(SEQUENCE_LOSS_LESS, set); }
    void                SetJpegQuality(uint32_t quality);

    // ---- plain values -------------------------------------------------------------------------
    uint32_t            GetFlags() const                            { return m_Flags; }
    void                SetFlags(uint32_t flags)                    { m_Flags = flags; }
    void                SetBlitTypeIndex(int32_t index)             { m_BlitTypeIndex = index; }
    float               GetNominalFramesPerSecond() const           { return m_FramesPerSecond; }
    uint32_t            GetUseEvery() const                         { return m_UseEvery; }
    bool                GetAlwaysIncludeLastFrame() const           { return m_AlwaysIncludeLastFrame != 0; }
    void                SetAlwaysIncludeLastFrame(bool include)     { m_AlwaysIncludeLastFrame = include ? 1 : 0; }
    int32_t             GetRenderXOffset() const                    { return m_RenderXOffset; }
    int32_t             GetRenderYOffset() const                    { return m_RenderYOffset; }
    uint32_t            GetJpegQuality() const                      { return m_JpegQuality; }

    // ---- building from source images ----------------------------------------------------------
    // The shared build chain refilled with the defaults: remove dead alpha, crop colour 0, remove
    // black blending, change bit depth and run-length encoding.
    CFrameFilter*       MakeDefaultFilterChain();
    // The given chain (changed in place), or the shared one refilled with the defaults, adjusted
    // to this sequence's switches and blit type.
    CFrameFilter*       MakeBuildFilterChain(CFrameFilter* chain);
    // Reads "<folder>/-<name>/Properties.txt" into the sequence under the change guard, or, when
    // there is none, resets the sequence and writes one. A file that cannot be written is fatal,
    // except under a read-only data folder, where the write is skipped with a message.
    void                ReadOrCreateProperties(const char* folder, const char* name);
    // Image names in the build's order: compared character by character in lower case.
    static void         SSortImageNames(CArray<CJString>& names);
    // The image index of every frame for count images at the step. With alwaysIncludeLast the
    // last image is appended when the step does not land on it.
    static void         SSelectFrameImages(uint32_t count, uint32_t step, bool alwaysIncludeLast,
                                           CArrayPOD<uint32_t>& images);

    // ---- process-wide state -------------------------------------------------------------------
    // The change guard stops the property-change hook while set; setters still store.
    static bool         SIsChangeGuardSet()                         { return s_ChangeGuard; }
    static bool         SSetChangeGuard(bool set);                  // answers the previous state
    static void         SSetPropertyChangedHook(CSequenceChangedHook hook) { s_pPropertyChangedHook = hook; }
    // Test seam: the millisecond clock the timing rule reads (null: GetTicks24).
    static void         SSetTickSource(uint32_t (*source)())       { s_pTickSource = source; }
    static CPerformanceMonitor& SGetReadMonitor();                  // "CSequence_ReadCustomPropBin"

protected:
    void                SetFlag(uint32_t bit, uint32_t set);
    void                RunChangedHook();
    void                AllocateFrameSlots(uint32_t count);         // count zeroed slots; none before
    bool                ReadCompiledContents(CFile& file, const char* path);
    static bool         OpenCompiledForWriting(CFile& file, const char* folder, const char* name, CJString& userPath);

    CFrame**            m_ppFrames;             // owned, m_SlotCount entries; entries may be null
    // The length of m_ppFrames. It equals the frame count except while a binary read has taken
    // the count from the stream and not yet the frames.
    uint32_t            m_SlotCount;
    CRect               m_Bounds;
    uint32_t            m_Flags;
    int32_t             m_BlitTypeIndex;        // into CBlitTypeList; -1 until set
    float               m_FramesPerSecond;
    uint32_t            m_FrameCount;
    uint32_t            m_UseEvery;
    uint32_t            m_AlwaysIncludeLastFrame;
    int32_t             m_RenderXOffset;
    int32_t             m_RenderYOffset;
    uint32_t            m_JpegQuality;

private:
    static uint32_t     ReadTicks();

    static bool         s_ChangeGuard;
    static CSequenceChangedHook s_pPropertyChangedHook;
    static uint32_t     (*s_pTickSource)();
};
