// CStandAloneFrame: its properties, the chain and settings of its builds, and the rebuild when a
// property changes in the level editor.
#include "StandAloneFrame.h"

#include "BlitType.h"
#include "ClassInfo.h"
#include "FilterRLEColor0.h"
#include "FrameBuildSettings.h"
#include "FrameCacheFiles.h"
#include "FrameFilter.h"
#include "JString.h"
#include "ListChoiceProperty.h"
#include "ObjectNaming.h"
#include "PropertyTypes.h"

#include <string.h>

namespace {

// Keeps the build settings of an image asset as properties and turns them into a filter chain and
// encoder settings for the build in CFrame. A setter stores its value and, outside a text read,
// calls OnBuildPropertyChanged, which with the level editor open saves the object, deletes its
// compiled file and runs BuildFromSourceFile. PreRead and PostRead bracket a read through
// m_Reading, so that half-read properties neither adjust each other nor start a build. The encoder
// settings live outside the object, so BuildFromSourceFile sets them just before the build and
// puts them back right after it.
LevelEditorOpenQuery g_LevelEditorOpenQuery = nullptr;
// One rebuild at a time: saving the object during a rebuild must not start another.
bool g_Rebuilding = false;

} // namespace

void SetLevelEditorOpenQuery(LevelEditorOpenQuery query)
{
    // A null query is allowed and switches the rebuilding off again, as IsLevelEditorOpen then
    // answers false.
    g_LevelEditorOpenQuery = query;
}

bool IsLevelEditorOpen()
{
    return g_LevelEditorOpenQuery && g_LevelEditorOpenQuery();
}

// ---- class record -------------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CStandAloneFrame, 9.0f)
{
    // The defaults of the flag properties agree with STAND_ALONE_DEFAULT_FLAGS and must change
    // together with it: those given 1 are 0x2, 0x4, 0x8, 0x10 and 0x100, which add up to 0x11E.
    CLASS_PROPERTY(CBitProperty, "Run Length Encode", nullptr, m_BuildFlags, STAND_ALONE_RUN_LENGTH_ENCODE, PROPERTY_SUMMARY, 1u,
                   &CStandAloneFrame::SetRunLengthEncode)
        ->SetDescription("This controls if the image is held in memory in a compressed format.  Images with tanslucency must be RLE to see the tanslucency.           Images that are designed to wrap (like window background textures) or that draw directly to the screen (like a load spinner) cannont be RLE encoded.");
    CLASS_PROPERTY(CBitProperty, "RLE All Copy", nullptr, m_BuildFlags, STAND_ALONE_RLE_ALL_COPY, PROPERTY_SUMMARY, 0u,
                   &CStandAloneFrame::SetRLEAllCopy)
        ->SetDescription("This forces a frame that is RLEed to have no Fills in it.  Fills are   when the same pixel is repeated many times.  Things like JWindow Skin Alpha channels should set this so that they get the correct texture.   ");
    CLASS_PROPERTY(CBitProperty, "Crop Color 0", nullptr, m_BuildFlags, STAND_ALONE_CROP_COLOR0, PROPERTY_SUMMARY, 1u,
                   &CStandAloneFrame::SetCropColor0);
    CLASS_PROPERTY(CBitProperty, "Do Dither", nullptr, m_BuildFlags, STAND_ALONE_DO_DITHER, PROPERTY_SUMMARY, 1u,
                   &CStandAloneFrame::SetDoDither);
    // Given an empty setter, unlike the other flags; BuildFilterChain takes up a new value at the
    // next build.
    CLASS_PROPERTY(CBitProperty, "Change Bit Depth", nullptr, m_BuildFlags, STAND_ALONE_CHANGE_BIT_DEPTH, PROPERTY_SHOWN, 1u,
                   CBitProperty::Setter());
    CLASS_PROPERTY(CBitProperty, "Loss Less 2", nullptr, m_BuildFlags, STAND_ALONE_LOSSLESS, PROPERTY_SUMMARY, 0u,
                   &CStandAloneFrame::SetLossLess)
        ->SetDescription("This controls if the image is saved with lossy or loss less   compression.  Lossy compression makes a lower quality image   and a smaller file size, Loss Less is perfect quality but a   larger file size.");
    CLASS_PROPERTY(CUintProperty, "JPEG Quality 2", nullptr, m_JPEGQuality, PROPERTY_SUMMARY, STAND_ALONE_DEFAULT_JPEG_QUALITY,
                   &CStandAloneFrame::SetJPEGQuality, 0u, 100u)
        ->SetDescription("This controls the quality of the lossy compression.  A higher number makes a higher quality image with a larger file size.  A lower number will make a lower quality image with a smaller file size.");
    CLASS_PROPERTY(CBitProperty, "Center Hot Spot", nullptr, m_BuildFlags, STAND_ALONE_CENTER_HOT_SPOT, PROPERTY_SUMMARY, 0u,
                   &CStandAloneFrame::SetCenterHotSpot);
    CLASS_PROPERTY(CBitProperty, "Blended With Black", nullptr, m_BuildFlags, STAND_ALONE_BLENDED_WITH_BLACK, PROPERTY_SUMMARY, 1u,
                   &CStandAloneFrame::SetBlendedWithBlack);
    CLASS_PROPERTY(CBitProperty, "Load Black Biased", nullptr, m_BuildFlags, STAND_ALONE_LOAD_BLACK_BIASED, PROPERTY_SUMMARY, 0u,
                   &CStandAloneFrame::SetLoadBlackBiased);
    CLASS_PROPERTY(CListProperty, "Blit Type", nullptr, m_BlitType, PROPERTY_SUMMARY, &CBlitTypeList::Get(),
                   "Transparent Mask", &CStandAloneFrame::SetBlitType, 0);
    // Files written before the lossless flag moved to "Loss Less 2" still name it.
    SGetClassInfo()->AddIgnoredPropertyName("Loss Less");
}

// ---- lifetime -----------------------------------------------------------------------------------

CStandAloneFrame::CStandAloneFrame()
    : m_BuildFlags(STAND_ALONE_DEFAULT_FLAGS), m_JPEGQuality(STAND_ALONE_DEFAULT_JPEG_QUALITY),
      m_BlitType(BLIT_TYPE_TRANSPARENT_MASK), m_Reading(0)
{
    ResetToDefaults();
}

CStandAloneFrame::~CStandAloneFrame()
{
    DestructOwnProperties();
}

void CStandAloneFrame::PreRead()
{
    Super::PreRead();
    m_Reading = 1;
}

void CStandAloneFrame::PostRead(CGenericTypedCObjectPointer* place)
{
    // Cleared before the base class runs, so a setter called from there would act as it does
    // outside a read.
    m_Reading = 0;
    Super::PostRead(place);
    // Stored directly, because SetBlitType would also call OnBuildPropertyChanged and could
    // rebuild the frame merely for having been loaded.
    if (HasBuildFlag(STAND_ALONE_LOAD_BLACK_BIASED))
        m_BlitType = BLIT_TYPE_BLEND_BLACK_BIAS;
}

CBlitType* CStandAloneFrame::GetBlitType()
{
    CBlitTypeList& list = CBlitTypeList::Get();
    // SetBlitType stores an index without checking it, so the check is here: -1, or an index equal
    // to the count, gives null.
    return m_BlitType >= 0 && uint32_t(m_BlitType) < list.GetCount() ? list.GetValue(uint32_t(m_BlitType)) : nullptr;
}

// ---- setters ------------------------------------------------------------------------------------

bool CStandAloneFrame::ChangeFlag(uint32_t flag, uint32_t value)
{
    // Any value but zero sets the flag. From 0x11E, setting 0x80 gives 0x19E and clearing 0x2
    // gives 0x11C; setting 0x2 changes nothing and answers false, which spares the caller a
    // rebuild.
    const uint32_t flags = value ? (m_BuildFlags | flag) : (m_BuildFlags & ~flag);
    if (flags == m_BuildFlags)
        return false;
    m_BuildFlags = flags;
    return true;
}

// A text read stores the values only; PostRead makes them agree.
#define STAND_ALONE_FLAG_SETTER(Function, flag)                                                 \
    void CStandAloneFrame::Function(uint32_t value)                                             \
    {                                                                                           \
        if (ChangeFlag(flag, value) && !m_Reading)                                              \
            OnBuildPropertyChanged();                                                           \
    }

// In these setters ChangeFlag stands left of the && so that it runs during a read too; with the
// operands swapped, values read from text would be lost.
STAND_ALONE_FLAG_SETTER(SetRunLengthEncode, STAND_ALONE_RUN_LENGTH_ENCODE)
STAND_ALONE_FLAG_SETTER(SetRLEAllCopy, STAND_ALONE_RLE_ALL_COPY)
STAND_ALONE_FLAG_SETTER(SetCropColor0, STAND_ALONE_CROP_COLOR0)
STAND_ALONE_FLAG_SETTER(SetDoDither, STAND_ALONE_DO_DITHER)
STAND_ALONE_FLAG_SETTER(SetLossLess, STAND_ALONE_LOSSLESS)
STAND_ALONE_FLAG_SETTER(SetCenterHotSpot, STAND_ALONE_CENTER_HOT_SPOT)
STAND_ALONE_FLAG_SETTER(SetBlendedWithBlack, STAND_ALONE_BLENDED_WITH_BLACK)

#undef STAND_ALONE_FLAG_SETTER

void CStandAloneFrame::SetLoadBlackBiased(uint32_t value)
{
    // ChangeFlag comes first here as well, so that a read stores the flag before the early return.
    if (!ChangeFlag(STAND_ALONE_LOAD_BLACK_BIASED, value) || m_Reading)
        return;
    // Writes the member instead of calling SetBlitType, so one change causes one rebuild. The type
    // chosen earlier is not remembered: switching the flag off selects the transparent mask
    // whatever was set before.
    m_BlitType = value ? BLIT_TYPE_BLEND_BLACK_BIAS : BLIT_TYPE_TRANSPARENT_MASK;
    OnBuildPropertyChanged();
}

void CStandAloneFrame::SetBlitType(int32_t index)
{
    if (index == m_BlitType)
        return;
    m_BlitType = index;
    // During a read the flag keeps the value the text gives it, and PostRead settles the two
    // afterwards.
    if (m_Reading)
        return;
    // The result is ignored because the blit type itself has changed by now, and the rebuild is
    // due whether or not the flag follows.
    ChangeFlag(STAND_ALONE_LOAD_BLACK_BIASED, index == BLIT_TYPE_BLEND_BLACK_BIAS);
    OnBuildPropertyChanged();
}

void CStandAloneFrame::SetJPEGQuality(uint32_t value)
{
    if (value == m_JPEGQuality)
        return;
    // Stored as it comes: the limits 0 and 100 are given only where the property is declared.
    m_JPEGQuality = value;
    if (!m_Reading)
        OnBuildPropertyChanged();
}

// ---- building -----------------------------------------------------------------------------------

void CStandAloneFrame::BuildFilterChain(CFrameFilter* given, CFrameFilter& chain)
{
    // The filters are changed in the caller's chain object, not in the source, because the default
    // chain serves other frames too and must not pick up this frame's settings.
    CFrameFilter& source = given ? *given : SGetDefaultFilterChain();
    chain.ClearChain();
    source.CopyChain(chain);
    chain.SetDefaultDepth(source.GetDefaultDepth());
    // Both are taken out whatever the flags say and added again below only on request, so one that
    // the given chain brought along does not outlive a cleared flag.
    chain.RemoveFilter(FRAME_FILTER_RLE);
    chain.RemoveFilter(FRAME_FILTER_CHANGE_BIT_DEPTH);
    if (HasBuildFlag(STAND_ALONE_BLENDED_WITH_BLACK))
        chain.AddFilter(FRAME_FILTER_REMOVE_BLACK_BLENDING);
    else
        chain.RemoveFilter(FRAME_FILTER_REMOVE_BLACK_BLENDING);
    // Black bias wins over "Blended With Black", which is on by default: with flags 0x19E the step
    // above adds the removal filter and this one takes it out again.
    if (HasBuildFlag(STAND_ALONE_LOAD_BLACK_BIASED)) {
        chain.RemoveFilter(FRAME_FILTER_REMOVE_BLACK_BLENDING);
        chain.AddFilter(FRAME_FILTER_BLACK_BIAS);
    }
    // The dither flag only picks the variant; without "Change Bit Depth" it has no effect.
    if (HasBuildFlag(STAND_ALONE_CHANGE_BIT_DEPTH))
        chain.AddFilter(HasBuildFlag(STAND_ALONE_DO_DITHER) ? FRAME_FILTER_CHANGE_BIT_DEPTH_DITHER
                                                            : FRAME_FILTER_CHANGE_BIT_DEPTH);
    if (HasBuildFlag(STAND_ALONE_RUN_LENGTH_ENCODE))
        chain.AddFilter(FRAME_FILTER_RLE);
    if (HasBuildFlag(STAND_ALONE_CENTER_HOT_SPOT))
        chain.AddFilter(FRAME_FILTER_CENTER_HOT_SPOT);
    else
        chain.RemoveFilter(FRAME_FILTER_CENTER_HOT_SPOT);
    if (HasBuildFlag(STAND_ALONE_CROP_COLOR0))
        chain.AddFilter(FRAME_FILTER_CROP_COLOR0);
    else
        chain.RemoveFilter(FRAME_FILTER_CROP_COLOR0);
}

bool CStandAloneFrame::BuildFromSourceFile(const char* folder, const char* name, CFrameFilter* chain,
                                           int32_t argument, uint32_t loadFlags)
{
    CFrameFilter local;
    BuildFilterChain(chain, local);
    // The build in CFrame has no parameters for these two settings, so they have to be in place
    // before the call.
    SetFrameBuildFlagA(HasBuildFlag(STAND_ALONE_LOSSLESS) ? 1 : 0);
    SetFrameBuildFlagB(int32_t(m_JPEGQuality));
    // Fetched before it may be changed, so the line that puts it back is right in both cases. "RLE
    // All Copy" alone changes nothing; it needs run-length encoding switched on.
    const uint32_t threshold = CFilterRLEColor0::SGetRepeatThreshold();
    if (HasBuildFlag(STAND_ALONE_RUN_LENGTH_ENCODE) && HasBuildFlag(STAND_ALONE_RLE_ALL_COPY))
        CFilterRLEColor0::SSetRepeatThreshold(STAND_ALONE_ALL_COPY_REPEAT_THRESHOLD);
    // The result is kept rather than returned at once, so that the settings are put back after a
    // failed build too.
    const bool built = CFrame::BuildFromSourceFile(folder, name, &local, argument, loadFlags);
    CFilterRLEColor0::SSetRepeatThreshold(threshold);
    SetFrameBuildFlagA(0);
    SetFrameBuildFlagB(FRAME_BUILD_DEFAULT_JPEG_QUALITY);
    return built;
}

void CStandAloneFrame::OnBuildPropertyChanged()
{
    if (!IsLevelEditorOpen() || g_Rebuilding)
        return;
    CJString fileName;
    // Without a file name there is no source to build from; the new value stays stored in the
    // object all the same.
    if (!AskObjectNameHooks(this, &fileName) || fileName.IsEmpty())
        return;
    g_Rebuilding = true;
    SaveObject(this);
    CJString folder;
    CJString name;
    fileName.SplitPath(&folder, &name);
    // Only the last extension is cut: "Sky.01.frm" becomes "Sky.01", and a name without a dot
    // stays whole. The pointer looks into the name's own text, so it must not be used once the
    // name has been assigned.
    const char* text = name.GetText();
    if (const char* dot = strrchr(text, '.'))
        name = name.Mid(0, unsigned(dot - text));
    // The cache file goes so that the build cannot take it for current.
    DeleteCompiledFrame(folder.GetText(), name.GetText());
    // The null chain makes BuildFilterChain start from the default one. The result is not looked
    // at, so the guard below is released after a failed build as well.
    BuildFromSourceFile(folder.GetText(), name.GetText(), nullptr, 1, 0);
    g_Rebuilding = false;
}
