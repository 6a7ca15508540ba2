// CSequence: building from a folder of source images, the build filter chains and the choice
// and order of the images.
#include "Sequence.h"

#include "BlitType.h"
#include "Console.h"
#include "FileFlags.h"
#include "FileSystem.h"
#include "FrameFilter.h"
#include "FrameFilters.h"
#include "HalUnix.h"
#include "ObjectFile.h"
#include "ObjectStream.h"
#include "TrackedAllocator.h"
#include "VirtualArray.h"

#include <algorithm>
#include <strings.h>

namespace {

// The chain every build refills; it lives for the whole process.
CFrameFilter& GetSharedBuildChain()
{
    static CFrameFilter s_Chain;
    return s_Chain;
}

// Alpha values below this are dead when 8-bit alpha is kept: finer alpha is meant to stay.
const uint32_t kEightBitAlphaThreshold = 3;

bool IsBlitTypeNamed(int32_t index, const char* name)
{
    return index >= 0 && CBlitTypeList::Get().FindIndex(name, -1) == index;
}

} // namespace

CFrameFilter* CSequence::MakeDefaultFilterChain()
{
    CFrameFilter& chain = GetSharedBuildChain();
    chain.ClearChain();
    for (int32_t id : { FRAME_FILTER_REMOVE_DEAD_ALPHA, FRAME_FILTER_CROP_COLOR0, FRAME_FILTER_REMOVE_BLACK_BLENDING,
                        FRAME_FILTER_CHANGE_BIT_DEPTH, FRAME_FILTER_RLE })
        chain.AddFilter(id);
    chain.SetChanged();
    return &chain;
}

CFrameFilter* CSequence::MakeBuildFilterChain(CFrameFilter* chain)
{
    if (!chain)
        chain = MakeDefaultFilterChain();
    if (m_Flags & SEQUENCE_DO_DITHER) {
        chain->RemoveFilter(FRAME_FILTER_CHANGE_BIT_DEPTH);
        chain->AddFilter(FRAME_FILTER_CHANGE_BIT_DEPTH_DITHER);
    }
    if (m_Flags & SEQUENCE_USE_8_BIT_ALPHA) {
        chain->RemoveFilter(FRAME_FILTER_RLE);
        chain->AddFilter(FRAME_FILTER_RLE_TRANSLUCENT);
        CFrameFilter* deadAlpha = chain->FindFilter(FRAME_FILTER_REMOVE_DEAD_ALPHA);
        if (deadAlpha)
            static_cast<CFilterRemoveDeadAlpha*>(deadAlpha)->m_Threshold = kEightBitAlphaThreshold;
    }
    // Both run-length forms carry the id of the plain one.
    if (!(m_Flags & SEQUENCE_RUN_LENGTH_ENCODE))
        chain->RemoveFilter(FRAME_FILTER_RLE);
    if (m_Flags & SEQUENCE_CENTER_HOT_SPOT)
        chain->AddFilter(FRAME_FILTER_CENTER_HOT_SPOT);
    if (!(m_Flags & SEQUENCE_BLENDED_WITH_BLACK))
        chain->RemoveFilter(FRAME_FILTER_REMOVE_BLACK_BLENDING);
    if (IsBlitTypeNamed(m_BlitTypeIndex, "Blend Black Bias")) {
        chain->RemoveFilter(FRAME_FILTER_REMOVE_BLACK_BLENDING);
        chain->AddFilter(FRAME_FILTER_BLACK_BIAS);
    }
    if (IsBlitTypeNamed(m_BlitTypeIndex, "Blend Amplify Light")) {
        chain->RemoveFilter(FRAME_FILTER_REMOVE_BLACK_BLENDING);
        chain->AddFilter(FRAME_FILTER_ZERO_ALPHA_ON_BLACK);
    }
    if (!(m_Flags & SEQUENCE_CROP_COLOR0))
        chain->RemoveFilter(FRAME_FILTER_CROP_COLOR0);
    return chain;
}

void CSequence::ReadOrCreateProperties(const char* folder, const char* name)
{
    CJString path;
    path.Format("%s/-%s/Properties.txt", folder, name);
    CObjectStream stream;
    if (stream.Open(path.GetText(), FILE_READ | FILE_LOAD_INTO_MEMORY, true)) {
        CJString& source = GetReferencingSource();
        CJString savedSource = source;
        source = path;
        bool previousGuard = SSetChangeGuard(true);
        ReadObjectAscii(this, stream);
        SSetChangeGuard(previousGuard);
        source = savedSource;
        stream.Close();
        return;
    }
    ResetToDefaults();
    if (SaveObjectToFile(this, path.GetText(), FILE_CREATE | FILE_WRITE))
        return;
    if (!CanWriteFile(GetDataFolder())) {
        CJString text;
        text.Format("The data folder is read-only: the sequence \"%s/%s\" is built without writing its Properties.txt",
                    folder, name);
        DebugPrint(text.GetText());
        return;
    }
    CJString text;
    text.Format("The sequence \"%s/%s\" has no Properties.txt or it is unreadable and one cannot be created!\n"
                "It has most likely been zipped without first being tested in the game.\n"
                "Unzip it and test it, then zip it back up.  Or delete the properties.txt and let the game build "
                "a new one.", folder, name);
    ShowSystemMessage("Can't Read Or Save Properties", text.GetText());
    ExitFatal();
}

void CSequence::SSortImageNames(CArray<CJString>& names)
{
    std::stable_sort(names.m_Data, names.m_Data + names.GetCount(), [](const CJString& a, const CJString& b) {
        return strcasecmp(a.GetText(), b.GetText()) < 0;
    });
}

// Images 0, s, 2s ... (n - 1)s. The last image is appended only when the last kept one is not
// already it, so it is never dropped and never repeated.
void CSequence::SSelectFrameImages(uint32_t count, uint32_t step, bool alwaysIncludeLast,
                                   CArrayPOD<uint32_t>& images)
{
    images.SetCount(0);
    if (count == 0)
        return;
    if (step == 0)
        step = 1;
    uint32_t kept = (count - 1) / step + 1;
    for (uint32_t i = 0; i < kept; ++i)
        images.Add(i * step);
    if (step != 1 && alwaysIncludeLast && (kept - 1) * step != count - 1)
        images.Add(count - 1);
}
