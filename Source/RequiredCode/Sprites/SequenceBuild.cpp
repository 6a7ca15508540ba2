// CSequence: building from a folder of source images, the build filter chains and the choice
// and order of the images.
#include "Sequence.h"

#include "BlitType.h"
#include "Console.h"
#include "Debug.h"
#include "EnumerateFiles.h"
#include "Frame.h"
#include "FrameBuildSettings.h"
#include "FrameImageIO.h"
#include "LoadingProgress.h"
#include "ObjectNaming.h"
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
#include <string.h>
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
    // FindIndex is given -1 as its answer for an unknown name. The sign test comes first so that a
    // negative index is not taken for a match with it.
    return index >= 0 && CBlitTypeList::Get().FindIndex(name, -1) == index;
}

const char kSourcePlace[] = "Source/RequiredCode/SequenceBuild";

} // namespace

namespace {

// The image files of a source folder, each name once ignoring case; no limit on their number.
class CImageNameCollector : public CEnumerateFilesCallback
{
public:
    explicit            CImageNameCollector(CArray<CJString>& names) : m_Names(names) {}
    uint32_t            GetCount() override                     { return m_Names.GetCount(); }
    void                OnFile(const char* name, const CFileInformation&) override { m_Names.Add(CJString(name)); }
    bool                IsFull(const char* name) override
    {
        // A name already held is what makes this true, never the number of names. The search is
        // linear, so collecting n names costs about n * n / 2 comparisons.
        for (uint32_t i = 0; i < m_Names.GetCount(); ++i)
            if (strcasecmp(m_Names[i].GetText(), name) == 0)
                return true;
        return false;
    }

private:
    CArray<CJString>&   m_Names;
};

// Names of the files in the folder with one of the extensions (without their dots), bare.
void ListImages(const char* sourceFolder, const char* const* extensions, uint32_t extensionCount,
                CArray<CJString>& names)
{
    CFileSearchSpec search;
    search.SetRecursion(CFileSearchSpec::kRecurseNone);
    search.SetOptions(1);
    search.SetPath(sourceFolder);
    for (uint32_t i = 0; i < extensionCount; ++i) {
        const char* extension = extensions[i];
        // The readers' extensions may begin with a dot, but the search wants them bare: ".BMP" is
        // added as "BMP".
        search.AddExtension(extension[0] == '.' ? extension + 1 : extension);
    }
    CImageNameCollector collector(names);
    EnumerateFiles(&collector, search, 0);
}

// Set while OnPropertyChanged saves and rebuilds, so a change reported in the meantime returns at
// once and does not start a second rebuild.
bool g_PropertyHookBusy = false;
// Called once at the end of each build that found images; null means there is nothing to call.
void (*g_pEventPump)() = nullptr;

} // namespace

void CSequence::SSetEventPump(void (*pump)())
{
    g_pEventPump = pump;
}

// Tells whether an existing compiled file is older than something it was made from. With no
// compiled file the answer is false, not true: LoadOrBuild then tries LoadCompiled, which fails
// for the same reason, and goes on to build.
bool CSequence::NeedsRebuild(const char* folder, const char* name)
{
    CJString compiled;
    uint32_t compiledFlags = 0;
    if (SFindCompiled(folder, name, compiled, compiledFlags) == COMPILED_SEQUENCE_NOWHERE)
        return false;
    CJString sourceFolder;
    sourceFolder.Format("%s/-%s/", folder, name);
    // Every image is compared with the compiled file, in the readers' registration order.
    for (uint32_t e = 0; e < CFrameImageIO::SGetCount(); ++e) {
        const char* extension = CFrameImageIO::SGetAt(e);
        CArray<CJString> names;
        ListImages(sourceFolder.GetText(), &extension, 1, names);
        for (uint32_t i = 0; i < names.GetCount(); ++i) {
            CJString image;
            image.Format("%s%s", sourceFolder.GetText(), names[i].GetText());
            if (IsDataFileNewer(image.GetText(), 0, compiled.GetText(), compiledFlags))
                return true;
        }
    }
    CJString properties;
    // The settings decide which images are kept and how they are filtered, so a newer
    // Properties.txt makes the compiled file stale just as a newer image does.
    properties.Format("%s/-%s/Properties.txt", folder, name);
    if (IsDataFileNewer(properties.GetText(), 0, compiled.GetText(), compiledFlags))
        return true;
    // The palette file counts only at a frame depth of 8 bits; at other depths a newer palette
    // causes no rebuild.
    return GetFrameBitDepth() == 8
           && IsDataFileNewer("Cache/Palettes/GamePalette.pal", 0, compiled.GetText(), compiledFlags);
}

bool CSequence::LoadOrBuild(const char* folder, const char* name, CFrameFilter* chain)
{
    CJString compiled;
    uint32_t compiledFlags = 0;
    ECompiledSequenceLocation where = SFindCompiled(folder, name, compiled, compiledFlags);
    // An archived file is loaded without any time test. If loading fails, control falls through to
    // the build, and for an archived file BuildFromImages reports a fatal error.
    if (where == COMPILED_SEQUENCE_ARCHIVED || !NeedsRebuild(folder, name)) {
        if (LoadCompiled(folder, name))
            return true;
    }
    CJString text;
    text.Format("Building sequence \"%s/%s\" from Images", folder, name);
    GetLoadingProgress().ShowMessage(text.GetText(), 1, 0);
    // A build without source images returns false before it deletes anything, so an older compiled
    // file can still be loaded here.
    if (!BuildFromImages(folder, name, chain))
        return LoadCompiled(folder, name);
    return true;
}

bool CSequence::BuildFromImages(const char* folder, const char* name, CFrameFilter* chain)
{
    CJString compiled;
    uint32_t compiledFlags = 0;
    // SFindCompiled looks in archives first, so a newly built file would stay hidden behind the
    // archived one. That is why the build stops here.
    if (SFindCompiled(folder, name, compiled, compiledFlags) == COMPILED_SEQUENCE_ARCHIVED) {
        CJString text;
        text.Format("Sequence \"%s\" could not be re-built because it is storred in an achive", compiled.GetText());
        ShowSystemMessage("Fatal Error loading a sequence", text.GetText());
        ExitFatal();
    }
    CJString sourceFolder;
    sourceFolder.Format("%s/-%s/", folder, name);
    CArrayPOD<const char*> extensions;
    for (uint32_t e = 0; e < CFrameImageIO::SGetCount(); ++e)
        extensions.Add(CFrameImageIO::SGetAt(e));
    CArray<CJString> names;
    ListImages(sourceFolder.GetText(), extensions.m_Data, extensions.GetCount(), names);
    // This return must stay ahead of SDeleteCompiled: the existing compiled file is LoadOrBuild's
    // fallback when the folder has no images.
    if (names.GetCount() == 0)
        return false;

    // The properties come first because the next steps depend on them: the filter chain on m_Flags
    // and m_BlitTypeIndex, the choice of images on m_UseEvery and m_AlwaysIncludeLastFrame.
    ReadOrCreateProperties(folder, name);
    chain = MakeBuildFilterChain(chain);
    SDeleteCompiled(folder, name);
    SSortImageNames(names);
    CArrayPOD<uint32_t> images;
    SSelectFrameImages(names.GetCount(), m_UseEvery, m_AlwaysIncludeLastFrame != 0, images);

    // Asked before the filter may be removed below. SaveCompiled records the answer, and
    // ReadCompiledContents uses it to decide whether to encode the frames again.
    bool rle = chain->HasFilter(FRAME_FILTER_RLE);
    if (GetCompressedFrameFiles()) {
        // Frames are built at full depth without run-length encoding: the compiled file's
        // reader converts them for the screen.
        chain->RemoveFilter(FRAME_FILTER_CHANGE_BIT_DEPTH);
        chain->RemoveFilter(FRAME_FILTER_RLE);
    }

    ClearFrames();
    AllocateFrameSlots(images.GetCount());
    GetLoadingProgress().ShowMessage(" : Seq Frm(\?\?\?): ", 1, 0);
    for (uint32_t i = 0; i < images.GetCount(); ++i) {
        CFrame* frame = new (kSourcePlace, __LINE__) CFrame;
        m_ppFrames[i] = frame;
        CJString number;
        number.Format("%04d", int(i + 1));
        GetLoadingProgress().ShowMessage(number.GetText(), 1, 0);
        // The image's name without its extension, in its folder.
        CJString base = names[images[i]];
        // The last dot ends the stem, so "walk.01.bmp" becomes "walk.01". The reader is then
        // looked up by folder and stem, without the extension that was listed.
        const char* dot = strrchr(base.GetText(), '.');
        CJString stem = dot ? base.Mid(0, uint32_t(dot - base.GetText())) : base;
        CFrameImageIO* reader = CFrameImageIO::SFindSourceImage(sourceFolder.GetText(), stem.GetText(), 0);
        bool loaded = reader && reader->LoadFrame(frame, chain, 0);
        delete reader;
        // A failed image leaves its slot null, so the frames after it keep their numbers.
        // SaveCompiled writes such a slot as an absent entry.
        if (!loaded) {
            delete frame;
            m_ppFrames[i] = nullptr;
        }
    }
    ApplyRenderOffset();
    if (m_FrameCount != 0) {
        // Reading the file back replaces the built frames with what a later start would load,
        // including the depth conversion done there. If no file could be stored, LoadCompiled
        // returns before clearing, and the frames built above stay in use.
        SaveCompiled(folder, name, int32_t(m_JpegQuality), (m_Flags & SEQUENCE_LOSS_LESS) != 0, rle);
        LoadCompiled(folder, name);
    }
    if (g_pEventPump)
        g_pEventPump();
    return true;
}

void CSequence::OnPropertyChanged(CSequence* sequence)
{
    if (s_ChangeGuard || g_PropertyHookBusy)
        return;
    g_PropertyHookBusy = true;
    // Saving comes before the rebuild because LoadOrBuild compares the time of Properties.txt with
    // the compiled file, and a build reads the settings back from it. The other order would work
    // with the old values.
    SaveObject(sequence);
    CJString path;
    // Without a name there is no folder to build from, so the object is saved and its present
    // frames are kept.
    if (AskObjectNameHooks(sequence, &path)) {
        // ".../<F>/-<N>/Properties.txt": the file's folder, then that folder's parent and name.
        const char* text = path.GetText();
        const char* slash = strrchr(text, '/');
        CJString sourceFolder = slash ? path.Mid(0, uint32_t(slash - text)) : CJString();
        const char* sourceText = sourceFolder.GetText();
        const char* parentSlash = strrchr(sourceText, '/');
        CJString listFolder = parentSlash ? sourceFolder.Mid(0, uint32_t(parentSlash - sourceText)) : CJString();
        CJString folderName = parentSlash ? sourceFolder.Mid(uint32_t(parentSlash - sourceText + 1)) : sourceFolder;
        // Drops the leading dash of the source folder. "Units/-Walk/Properties.txt" gives the list
        // folder "Units", the folder name "-Walk" and the name "Walk".
        CJString name = folderName.GetLength() > 0 ? folderName.Mid(1) : folderName;
        sequence->ClearFrames();
        sequence->LoadOrBuild(listFolder.GetText(), name.GetText(), nullptr);
    }
    g_PropertyHookBusy = false;
}

// Returns the one shared chain, emptied and refilled. The caller must not delete it, and the next
// call changes the chain an earlier caller still holds.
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

// Edits the chain in place, including one passed in by the caller. The default chain starts with
// the optional filters present, so a missing flag mostly means a removal here and a set flag an
// addition or exchange.
CFrameFilter* CSequence::MakeBuildFilterChain(CFrameFilter* chain)
{
    if (!chain)
        chain = MakeDefaultFilterChain();
    if (m_Flags & SEQUENCE_DO_DITHER) {
        chain->RemoveFilter(FRAME_FILTER_CHANGE_BIT_DEPTH);
        chain->AddFilter(FRAME_FILTER_CHANGE_BIT_DEPTH_DITHER);
    }
    if (m_Flags & SEQUENCE_USE_8_BIT_ALPHA) {
        // The plain filter goes before the translucent one is added: as they share an id, removing
        // afterwards could take out the new one.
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
    // These two blit types bring their own handling of black, so the removal of black blending is
    // dropped even when SEQUENCE_BLENDED_WITH_BLACK is set.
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
        // The referencing source names this file while its text is read, and the caller's value is
        // put back afterwards because reads can be nested.
        source = path;
        // Reading assigns properties, and without the guard OnPropertyChanged could answer by
        // saving and rebuilding in the middle of the read. The previous state is restored, not
        // simply cleared, so an outer guard stays in force.
        bool previousGuard = SSetChangeGuard(true);
        ReadObjectAscii(this, stream);
        SSetChangeGuard(previousGuard);
        source = savedSource;
        stream.Close();
        return;
    }
    // Reached when the file could not be opened. The defaults are set in memory first, so the
    // build can go on with them even if they cannot be written.
    ResetToDefaults();
    if (SaveObjectToFile(this, path.GetText(), FILE_CREATE | FILE_WRITE))
        return;
    // Tells a read-only data folder, where building with the defaults is acceptable, from a failed
    // write in a writable one, which is fatal.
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
    // The order is by characters, not by number: "walk10.bmp" comes before "walk2.bmp", so
    // numbered images need leading zeros to play in order.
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
    // A step of 0 would divide by zero below; it is taken as "use every image".
    if (step == 0)
        step = 1;
    // With 10 images and a step of 4 this is 9 / 4 + 1 = 3, giving 0, 4 and 8; image 9 is appended
    // on request. With 9 images the same three are kept and 8 is already the last, so nothing is
    // added.
    uint32_t kept = (count - 1) / step + 1;
    for (uint32_t i = 0; i < kept; ++i)
        images.Add(i * step);
    if (step != 1 && alwaysIncludeLast && (kept - 1) * step != count - 1)
        images.Add(count - 1);
}
