// CStandAloneFrame: the image asset of the frame lists. A frame that owns its pixels and carries,
// as properties, how they are built from its source image (run-length encoding, depth change
// with or without dithering, cropping of colour 0, centring of the hot spot, black blending or
// black-bias loading, lossless or JPEG storage in the cache) and the blit type with which the
// asset browser shows it. While the level editor is open, changing one of them rebuilds the
// frame at once.
#pragma once

#include "Frame.h"

#include <stdint.h>

class CBlitType;
class CFrameFilter;

// The build flags, one bit per flag property.
enum EStandAloneFrameFlags : uint32_t
{
    STAND_ALONE_LOSSLESS            = 0x1,      // "Loss Less 2"
    STAND_ALONE_RUN_LENGTH_ENCODE   = 0x2,      // "Run Length Encode"
    STAND_ALONE_CHANGE_BIT_DEPTH    = 0x4,      // "Change Bit Depth"
    STAND_ALONE_CROP_COLOR0         = 0x8,      // "Crop Color 0"
    STAND_ALONE_DO_DITHER           = 0x10,     // "Do Dither"
    STAND_ALONE_RLE_ALL_COPY        = 0x20,     // "RLE All Copy"
    STAND_ALONE_CENTER_HOT_SPOT     = 0x40,     // "Center Hot Spot"
    STAND_ALONE_LOAD_BLACK_BIASED   = 0x80,     // "Load Black Biased"
    STAND_ALONE_BLENDED_WITH_BLACK  = 0x100,    // "Blended With Black"
    STAND_ALONE_DEFAULT_FLAGS       = 0x11E
};

const uint32_t STAND_ALONE_DEFAULT_JPEG_QUALITY = 80;
// The repeat threshold of the run-length encoder while a frame with "RLE All Copy" builds.
const uint32_t STAND_ALONE_ALL_COPY_REPEAT_THRESHOLD = 64;

class CStandAloneFrame : public CFrame
{
    DECLARE_CLASS_INFO(CStandAloneFrame, CFrame)

public:
                        CStandAloneFrame();
                        ~CStandAloneFrame() override;

    // Builds with the chain and build settings the properties ask for (BuildFilterChain); the
    // run-length repeat threshold and the two per-build settings are put back to 8-or-as-found,
    // 0 and 65 afterwards, whatever the properties held.
    bool                BuildFromSourceFile(const char* folder, const char* name, CFrameFilter* chain,
                                            int32_t argument, uint32_t loadFlags) override;
    void                PreRead() override;
    // "Load Black Biased" on: the blit type becomes "Blend Black Bias", whatever was read.
    void                PostRead(CGenericTypedCObjectPointer* place) override;

    // The chain a build uses: a copy of the given chain (the default chain of loaded frames when
    // null) with the filters the properties ask for.
    void                BuildFilterChain(CFrameFilter* given, CFrameFilter& chain);
    CBlitType*          GetBlitType();                  // null while its layer has not bound it

    // The properties' setters: a change is stored and rebuilds through OnBuildPropertyChanged;
    // setting the value already held does nothing.
    void                SetRunLengthEncode(uint32_t value);
    void                SetRLEAllCopy(uint32_t value);
    void                SetCropColor0(uint32_t value);
    void                SetDoDither(uint32_t value);
    void                SetLossLess(uint32_t value);
    void                SetCenterHotSpot(uint32_t value);
    void                SetBlendedWithBlack(uint32_t value);
    // Also selects "Blend Black Bias" when on, "Transparent Mask" when off.
    void                SetLoadBlackBiased(uint32_t value);
    // Also sets "Load Black Biased" exactly when the type is "Blend Black Bias".
    void                SetBlitType(int32_t index);
    void                SetJPEGQuality(uint32_t value);
    // Rebuilds the frame from its source while the level editor is open and no rebuild runs:
    // the object file is saved, the cache file deleted, and the frame built again.
    void                OnBuildPropertyChanged();

    uint32_t            GetBuildFlags() const           { return m_BuildFlags; }
    uint32_t            GetJPEGQuality() const          { return m_JPEGQuality; }
    int32_t             GetBlitTypeIndex() const        { return m_BlitType; }
    bool                HasBuildFlag(uint32_t flag) const   { return (m_BuildFlags & flag) != 0; }

private:
    // Sets or clears the flag; true when it changed.
    bool                ChangeFlag(uint32_t flag, uint32_t value);

    uint32_t            m_BuildFlags;           // EStandAloneFrameFlags
    uint32_t            m_JPEGQuality;          // 0 to 100
    int32_t             m_BlitType;             // index into CBlitTypeList
    uint32_t            m_Reading;              // between PreRead and PostRead setters only store
};

// Whether the level editor's window is open: the editors install the query; without one the
// answer is false.
typedef bool        (*LevelEditorOpenQuery)();
void                SetLevelEditorOpenQuery(LevelEditorOpenQuery query);
bool                IsLevelEditorOpen();
