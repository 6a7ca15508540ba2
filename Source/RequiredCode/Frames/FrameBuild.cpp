// Loading frames by name and building them from their source images: the compiled file in the
// frame cache is used as long as it is current; otherwise the source image is loaded without
// depth conversion and run-length encoding, stored in the cache, read back, and converted.
#include "Frame.h"

#include "ClassInfo.h"
#include "File.h"
#include "FileSystem.h"
#include "FilterChangeBitDepth.h"
#include "FrameBuildSettings.h"
#include "FrameCacheFiles.h"
#include "FrameFilter.h"
#include "FrameImageIO.h"
#include "HalUnix.h"
#include "LoadingProgress.h"
#include "Object.h"

#include <string.h>

namespace {

const char* const kSourcePlace = "Source/RequiredCode/FrameBuild";

// Deletes a reader found for the build whichever way the build leaves.
class COwnedReader
{
public:
    explicit COwnedReader(CFrameImageIO* reader) : m_pReader(reader) {}
    ~COwnedReader() { delete m_pReader; }
    COwnedReader(const COwnedReader&) = delete;
    COwnedReader& operator=(const COwnedReader&) = delete;
    CFrameImageIO* Get() const { return m_pReader; }

private:
    CFrameImageIO* m_pReader;
};

// The dithering option of the chain's depth filter; false without one.
bool GetDepthDither(CFrameFilter* chain)
{
    if (!chain)
        return false;
    CFrameFilter* depth = chain->FindFilter(FRAME_FILTER_CHANGE_BIT_DEPTH);
    return depth && static_cast<CFilterChangeBitDepth*>(depth)->GetDither() != 0;
}

bool HasRunLengthFilter(CFrameFilter* chain)
{
    // The translucent run-length filter carries the id of the plain one.
    return chain && chain->HasFilter(FRAME_FILTER_RLE);
}

// The source image "-" + name, else name, in the folder; null when there is none.
CFrameImageIO* FindSourceImage(const char* folder, const char* name, uint32_t loadFlags)
{
    CJString prefixed("-");
    prefixed += name;
    if (CFrameImageIO* reader = CFrameImageIO::SFindSourceImage(folder, prefixed.GetText(), loadFlags))
        return reader;
    return CFrameImageIO::SFindSourceImage(folder, name, loadFlags);
}

} // namespace

const char* CFrame::GetCompiledExtension()
{
    if (GetCompressedFrameFiles())
        return "FRAME";
    switch (GetFrameBitDepth()) {
    case 8:  return "frm";
    case 16: return "frm16";
    case 24: return "frm24";
    case 32: return "frm32";
    default: return nullptr;
    }
}

void CFrame::ApplyPostLoadFilters(bool dither, bool runLength, int32_t depth)
{
    CFrameFilter chain;
    const uint32_t target = depth == -1 ? GetFrameBitDepth() : uint32_t(depth);
    CFrameFilter* depthFilter = new (kSourcePlace, __LINE__) CFilterChangeBitDepth(dither ? 1 : 0, target);
    if (!chain.InsertFilter(depthFilter))
        delete depthFilter;
    if (runLength)
        chain.AddFilter(FRAME_FILTER_RLE);
    chain.ApplyAll(this);
}

bool CFrame::BuildFromSourceFile(const char* folder, const char* name, CFrameFilter* chain, int32_t argument,
                                 uint32_t loadFlags)
{
    (void)argument;
    RemovePaletteHolder();
    FreePixels();
    if (!IsSafeFrameName(folder, name))
        return false;

    CJString compiledPath;
    uint32_t compiledFlags = 0;
    const ECompiledFrameLocation compiled = FindCompiledFrame(folder, name, compiledPath, compiledFlags);

    // An archived compiled file is taken without looking at anything else.
    COwnedReader source(compiled == COMPILED_FRAME_ARCHIVED ? nullptr : FindSourceImage(folder, name, loadFlags));
    bool rebuild = false;
    if (source.Get()) {
        if (compiled == COMPILED_FRAME_NOWHERE) {
            // Nothing compiled yet: a fresh data set has only its sources.
            rebuild = true;
        } else {
            CJString objectPath;
            uint32_t objectFlags = 0;
            FindFrameObjectFile(folder, name, objectPath, objectFlags);
            rebuild = IsDataFileNewer(source.Get()->m_Path.GetText(), 0, compiledPath.GetText(), compiledFlags) ||
                      IsDataFileNewer(objectPath.GetText(), objectFlags, compiledPath.GetText(), compiledFlags) ||
                      source.Get()->AlwaysRebuild();
        }
    }

    if (rebuild) {
        CJString message;
        message.Format("Building Frame \"%s\" from Source File", name);
        GetLoadingProgress().ShowMessage(message.GetText(), 1, 0);

        CFrameFilter localChain;
        CFrameFilter* loadChain = chain;
        bool dither = false;
        bool runLength = false;
        int32_t depth = chain ? chain->GetDefaultDepth() : -1;
        if (GetCompressedFrameFiles()) {
            // The cache holds the frame before depth conversion and run-length encoding: those
            // run after every load of the cache file.
            CFrameFilter& given = chain ? *chain : SGetDefaultFilterChain();
            given.CopyChain(localChain);
            localChain.SetDefaultDepth(given.GetDefaultDepth());
            dither = GetDepthDither(&localChain);
            runLength = HasRunLengthFilter(&localChain);
            localChain.RemoveFilter(FRAME_FILTER_CHANGE_BIT_DEPTH);
            localChain.RemoveFilter(FRAME_FILTER_RLE);
            depth = localChain.GetDefaultDepth();
            loadChain = &localChain;
        }
        if (!source.Get()->LoadFrame(this, loadChain, loadFlags))
            return false;
        // The built pixels stay when the cache cannot be written; the reload only replaces them
        // with what was stored.
        if (SaveCompiledFile(folder, name, GetFrameBuildFlagB(), GetFrameBuildFlagA()))
            LoadCompiledFile(folder, name);
        ApplyPostLoadFilters(dither, runLength, depth);
        return m_Planes[0] != nullptr;
    }

    const bool loaded = LoadCompiledFile(folder, name);
    ApplyPostLoadFilters(GetDepthDither(chain), HasRunLengthFilter(chain), chain ? chain->GetDefaultDepth() : -1);
    return loaded && m_Planes[0] != nullptr;
}

namespace {

// The object file of a new frame is written after its build. File times count whole seconds, so
// when the second changes between the two writes the object file looks newer than the cache,
// and the next load would build the frame again: the cache takes the object file's time.
void KeepCompiledFrameCurrent(const char* folder, const char* name)
{
    CJString compiledPath, objectPath;
    uint32_t compiledFlags = 0, objectFlags = 0;
    const ECompiledFrameLocation compiled = FindCompiledFrame(folder, name, compiledPath, compiledFlags);
    if (compiled != COMPILED_FRAME_USER_CACHE && compiled != COMPILED_FRAME_DATA_CACHE)
        return;
    FindFrameObjectFile(folder, name, objectPath, objectFlags);
    const int64_t objectTime = GetFileTime(objectPath.GetText(), objectFlags, kFileTimeModification);
    if (objectTime > GetFileTime(compiledPath.GetText(), compiledFlags, kFileTimeModification))
        SetFileTime(compiledPath.GetText(), objectTime, compiledFlags, kFileTimeModification);
}

} // namespace

CFrame* CFrame::SLoadByName(const char* folder, const char* name, CFrameFilter* chain, int32_t argument,
                            uint32_t loadFlags, CClassInfo* classInfo)
{
    if (!IsSafeFrameName(folder, name))
        return nullptr;
    CClassInfo* frameClass = CFrame::SGetClassInfo();
    if (!classInfo || !classInfo->IsKindOf(frameClass) || classInfo->IsAbstract())
        classInfo = frameClass;

    CFrame* frame = nullptr;
    bool created = false;
    if (CObject* object = LoadFrameObjectFile(folder, name, loadFlags)) {
        if (object->IsKindOf(frameClass))
            frame = static_cast<CFrame*>(object);
        else
            delete object;      // an object file of another kind names no frame
    }
    if (!frame) {
        frame = static_cast<CFrame*>(classInfo->Create(kSourcePlace, __LINE__));
        frame->ResetToDefaults();
        created = true;
    }
    const bool built = frame->BuildFromSourceFile(folder, name, chain, argument, loadFlags);
    if (created && frame->GetClassInfo() != frameClass && SaveFrameObjectFile(frame, folder, name, loadFlags) && built)
        KeepCompiledFrameCurrent(folder, name);
    if (!built) {
        delete frame;
        return nullptr;
    }
    return frame;
}
