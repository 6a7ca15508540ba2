// Blit types and the dispatch of blits to their functions.
#include "BlitType.h"

#include "ByteOrder.h"
#include "ColorTables.h"
#include "File.h"
#include "FrameInterface.h"

// Chooses the function that draws from one pixel format to another for a blend mode, and keeps the
// list of modes by name. Concrete types fill the function table while they are constructed;
// GetBlitFunction then searches it only when the format pair differs from the last one asked for.
// SetAlpha sets the alpha, its byte and its level together, and a state read from a stream goes
// through it too.
CBlitType::CBlitType()
    : m_Alpha(1.0f), m_AlphaLevel(0), m_AlphaByte(255), m_CachedKey(0), m_CachedFunction(nullptr)
{
}

CBlitType::~CBlitType()
{
}

void CBlitType::AddBlitFunction(uint32_t sourceBits, uint32_t sourceStorage, uint32_t destinationBits,
                                uint32_t destinationStorage, BlitFunction function)
{
    // Equal keys are searched for first so that a pair has one entry, which lets a derived
    // constructor replace its base's function. The look-up cache is not reset here, so register
    // before the first look-up.
    for (uint32_t i = 0; i < m_Functions.GetCount(); ++i) {
        CBlitFuncInfo& info = m_Functions[i];
        if (info.m_SourceBits == sourceBits && info.m_SourceStorage == sourceStorage &&
            info.m_DestinationBits == destinationBits && info.m_DestinationStorage == destinationStorage) {
            info.m_Function = function;
            return;
        }
    }
    m_Functions.Add(CBlitFuncInfo{ sourceBits, sourceStorage, destinationBits, destinationStorage, function });
}

BlitFunction CBlitType::FindBlitFunction(uint32_t sourceBits, uint32_t sourceStorage, uint32_t destinationBits,
                                         uint32_t destinationStorage) const
{
    for (uint32_t i = 0; i < m_Functions.GetCount(); ++i) {
        const CBlitFuncInfo& info = m_Functions[i];
        if (info.m_SourceBits == sourceBits && info.m_SourceStorage == sourceStorage &&
            info.m_DestinationBits == destinationBits && info.m_DestinationStorage == destinationStorage)
            return info.m_Function;
    }
    return nullptr;
}

uint32_t CBlitType::SGetFormatPairKey(CFrameInterface* source, CFrameInterface* destination)
{
    // Each masked format is at most 0x1EE, so the halves cannot overlap: masked formats 0x102 and
    // 0x82 give 0x01020082.
    return ((source->GetFormat() & BLIT_FORMAT_KEY_MASK) << 16) + (destination->GetFormat() & BLIT_FORMAT_KEY_MASK);
}

BlitFunction CBlitType::GetBlitFunction(CFrameInterface* source, CFrameInterface* destination)
{
    const uint32_t key = SGetFormatPairKey(source, destination);
    // A null result is remembered as well, so an unsupported pair is not searched again while it
    // stays the latest.
    if (key == m_CachedKey)
        return m_CachedFunction;
    m_CachedFunction = FindBlitFunction(uint32_t(source->GetBitsPerPixel()), source->GetFormat() & BLIT_STORAGE_MASK,
                                        uint32_t(destination->GetBitsPerPixel()),
                                        destination->GetFormat() & BLIT_STORAGE_MASK);
    m_CachedKey = key;
    return m_CachedFunction;
}

void CBlitType::SetAlpha(float alpha)
{
    // Outside 0 to 1 the byte would index past the level table and the alpha rows; NaN counts
    // as transparent.
    if (!(alpha >= 0.0f))
        alpha = 0.0f;
    else if (alpha > 1.0f)
        alpha = 1.0f;
    m_Alpha = alpha;
    const float x = alpha * 255.0f;
    // The cast truncates, so adding 0.5 rounds: 0.5 gives 127.5, then 128. At 1 the sum is 255.5,
    // which still ends at 255, the last index allowed.
    m_AlphaByte = int32_t(x + 0.5f);
    m_AlphaLevel = GetAlphaLevelTable()[m_AlphaByte];
}

// The alpha goes out as its IEEE bits, big-endian, the byte order of every stored float.
void CBlitType::WriteState(CFile& stream)
{
    uint8_t bytes[4];
    WriteBE32(bytes, FloatToBits(m_Alpha));
    stream.Write(bytes, 4);
}

void CBlitType::ReadState(CFile& stream)
{
    // A short read leaves the present alpha, byte and level as they were.
    uint8_t bytes[4];
    if (stream.Read(bytes, 4) == 4)
        SetAlpha(BitsToFloat(ReadBE32(bytes)));
}

// ---------------------------------------------------------------------------------------------
// The named blit types
// ---------------------------------------------------------------------------------------------

CBlitTypeList& CBlitTypeList::Get()
{
    // The names are entered inside the initialiser, which runs once, so no caller sees a
    // half-filled list. RegisterNamedBlitTypes must not call Get itself, as that would re-enter
    // this initialisation.
    static CBlitTypeList* s_pList = [] {
        static CBlitTypeList s_List;
        RegisterNamedBlitTypes(s_List);
        return &s_List;
    }();
    return *s_pList;
}

bool CBlitTypeList::Bind(const char* name, CBlitType* instance)
{
    const int32_t index = FindIndex(name, -1);
    if (index < 0)
        return false;
    GetRecord(uint32_t(index))->m_Value = instance;
    return true;
}

void RegisterNamedBlitTypes(CBlitTypeList& list)
{
    // The order must match EBlitTypeIndex, because data objects store the index. One name too many
    // fails to compile, but one too few leaves a null pointer at the end.
    static const char* const s_Names[BLIT_TYPE_NAMED_COUNT] = {
        "Normal Scale", "Normal", "Transparent Mask", "Blend Black Bias", "Blend Test Light", "Blit As Shadow",
        "Blend Amplify Light",
    };
    if (list.GetCount() != 0)
        return;
    for (const char* name : s_Names)
        list.Add(name, static_cast<CBlitType*>(nullptr));
}
