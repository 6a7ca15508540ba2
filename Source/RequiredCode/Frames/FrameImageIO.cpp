// The image reader registry, the search for a name's one source image, and loading a file into
// a frame through the shared read buffer, the format's reader and a filter chain.
#include "FrameImageIO.h"

#include "ArrayPOD.h"
#include "Console.h"
#include "File.h"
#include "FileSystem.h"
#include "Frame.h"
#include "FrameFilter.h"
#include "RLAFileIO.h"
#include "TGAFileIO.h"
#include "TrackedAllocator.h"

#include <string.h>

namespace {

const char* const kSourcePlace = "Source/RequiredCode/FrameImageIO";

// The registry: pointers to prototypes it does not own. The built-in formats come first and in
// this order whichever module starts first; formats registered later follow them.
CArrayPOD<CFrameImageIO*>& Registry()
{
    static CArrayPOD<CFrameImageIO*> s_Registry;
    static const bool s_BuiltInRegistered = [] {
        s_Registry.Add(&CRLAFileIO::SGetPrototype());
        s_Registry.Add(&CTGAFileIO::SGetPrototype());
        return true;
    }();
    (void)s_BuiltInRegistered;
    return s_Registry;
}

[[maybe_unused]] const uint32_t g_RegistryMade = CFrameImageIO::SGetCount();

// The block every load reads its file into: replaced by one of exactly the file's size when a
// larger file comes, never shrunk, released at exit.
struct CReadBuffer
{
    uint8_t*    m_pData = nullptr;
    uint32_t    m_Capacity = 0;

    ~CReadBuffer()                  { delete[] m_pData; }

    uint8_t*    Reserve(uint32_t size)
    {
        if (size > m_Capacity) {
            delete[] m_pData;
            m_pData = nullptr;
            m_pData = new (kSourcePlace, __LINE__) uint8_t[size];
            m_Capacity = size;
        }
        return m_pData;
    }
};

CReadBuffer& ReadBuffer()
{
    static CReadBuffer s_Buffer;
    return s_Buffer;
}

bool EqualsIgnoringAsciiCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        uint8_t x = uint8_t(*a), y = uint8_t(*b);
        if (x >= 'a' && x <= 'z')
            x = uint8_t(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = uint8_t(y - 'a' + 'A');
        if (x != y)
            return false;
        if (!x)
            return true;
    }
}

CJString CandidatePath(const char* folder, const char* name, const char* extension)
{
    CJString path;
    if (folder) {
        path.MakePath(folder, name, extension);
    } else {
        path = name;
        path.Append(extension);
    }
    return path;
}

[[noreturn]] void ExitDuplicateImage(const CJString& candidate)
{
    CJString text;
    text.AppendFormat("\"%s\" has more than one image file of the same name saved in the same directior.  "
                      "The game cannont tell which one you want.  Please delete or more one of them.",
                      candidate.GetText());
    ShowSystemMessage("Fatal Error loading a frame", text.GetText());
    ExitFatal();
}

} // namespace

IMPLEMENT_ABSTRACT_CLASS_INFO(CFrameImageIO, 1.0f)
{
}

CFrameImageIO::CFrameImageIO()
{
}

CFrameImageIO::~CFrameImageIO()
{
    DestructOwnProperties();
}

// ---------------------------------------------------------------------------------------------
// The registry
// ---------------------------------------------------------------------------------------------

void CFrameImageIO::SRegister(CFrameImageIO* prototype)
{
    Registry().Add(prototype);
}

uint32_t CFrameImageIO::SGetCount()
{
    return Registry().GetCount();
}

const char* CFrameImageIO::SGetAt(uint32_t index)
{
    return Registry()[index]->GetExtension();
}

CFrameImageIO* CFrameImageIO::SFindByExtension(const char* extension)
{
    if (!extension)
        return nullptr;
    CArrayPOD<CFrameImageIO*>& registry = Registry();
    for (uint32_t i = 0; i < registry.GetCount(); ++i) {
        if (!EqualsIgnoringAsciiCase(registry[i]->GetExtension(), extension))
            continue;
        CObject* instance = registry[i]->CreateSameClass(kSourcePlace, __LINE__);
        if (instance && !instance->IsKindOf(CFrameImageIO::SGetClassInfo())) {
            delete instance;
            instance = nullptr;
        }
        return static_cast<CFrameImageIO*>(instance);
    }
    return nullptr;
}

CFrameImageIO* CFrameImageIO::SFindSourceImage(const char* folder, const char* name, uint32_t openFlags)
{
    CArrayPOD<CFrameImageIO*>& registry = Registry();
    for (uint32_t i = 0; i < registry.GetCount(); ++i) {
        const CJString candidate = CandidatePath(folder, name, registry[i]->GetExtension());
        if (!CanOpenFile(candidate.GetText(), openFlags))
            continue;
        for (uint32_t j = 0; j < registry.GetCount(); ++j) {
            if (j != i && CanOpenFile(CandidatePath(folder, name, registry[j]->GetExtension()).GetText(), openFlags))
                ExitDuplicateImage(candidate);
        }
        CFrameImageIO* instance = SFindByExtension(registry[i]->GetExtension());
        if (instance)
            instance->m_Path = candidate;
        return instance;
    }
    return nullptr;
}

CFrameImageIO* CFrameImageIO::SCreateForPath(const char* folder, const char* name, const char* extension)
{
    CFrameImageIO* instance = SFindByExtension(extension);
    if (instance)
        instance->m_Path = CandidatePath(folder, name, extension);
    return instance;
}

uint32_t CFrameImageIO::SGetReadBufferCapacity()
{
    return ReadBuffer().m_Capacity;
}

// ---------------------------------------------------------------------------------------------
// One file
// ---------------------------------------------------------------------------------------------

// The file is rewritten from a frame read from the same bytes. A file that may not be written
// (write-protected, or inside an archive) is left as it is and the load goes on; a failed
// rewrite keeps the old file.
void CFrameImageIO::Recompress(const uint8_t* bytes, uint32_t size, int bitDepth, uint32_t openFlags)
{
    const char* path = m_Path.GetText();
    if (IsFileInArchive(path) || !CanWriteDataFile(path, openFlags & FILE_ABSOLUTE))
        return;
    CFrame* compressed = new (kSourcePlace, __LINE__) CFrame;
    if (Read(compressed, bytes, size, path, bitDepth))
        Write(compressed, path, openFlags & ~FILE_READ);
    delete compressed;
}

bool CFrameImageIO::LoadFrame(CFrame* frame, CFrameFilter* chain, uint32_t openFlags)
{
    if (!chain)
        chain = &CFrame::SGetDefaultFilterChain();
    CFile file;
    if (!file.Open(m_Path.GetText(), openFlags | FILE_READ))
        return false;
    const uint32_t size = file.GetSize();
    uint8_t* bytes = ReadBuffer().Reserve(size);
    if (file.Read(bytes, size) != size)
        return false;
    file.Close();

    frame->RemovePaletteHolder();
    const int bitDepth = GetBitDepth(bytes, size);
    if (bitDepth != 0 && NeedsRecompression(m_Path.GetText()))
        Recompress(bytes, size, bitDepth, openFlags);
    if (!Read(frame, bytes, size, m_Path.GetText(), bitDepth))
        return false;
    // The chain's answer is not used: the load is judged by the pixels the frame holds.
    chain->ApplyAll(frame);
    return frame->GetPixels() != nullptr;
}

bool CFrameImageIO::Save(CFrame* frame, uint32_t openFlags)
{
    return Write(frame, m_Path.GetText(), openFlags);
}
