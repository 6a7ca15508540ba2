// The batched proxy frame: recording and replaying drawing calls.
#include "BatchedProxyFrame.h"

#include "BlitType.h"
#include "MemFile.h"

#include <assert.h>
#include <string.h>

namespace {

const char kSourcePlace[] = "Source/RequiredCode/BatchedProxyFrame";

// The largest payload with a fixed size: a blit's, before the blit type's state.
const uint32_t kBlitPayloadSize = 8 + 3 * 4 + 2 * 16 + 8;
const uint32_t kMaxPayloadSize = kBlitPayloadSize;

// Builds one payload field by field, in the machine's order and without padding.
class CPayloadWriter
{
public:
    CPayloadWriter() : m_Size(0) {}

    void            Put(const void* value, uint32_t size)
    {
        assert(m_Size + size <= kMaxPayloadSize);
        memcpy(m_Bytes + m_Size, value, size);
        m_Size += size;
    }
    void            PutInt(int32_t value)           { Put(&value, 4); }
    void            PutFloat(float value)           { Put(&value, 4); }
    void            PutReference(const void* object) { Put(&object, sizeof(object)); }
    void            PutRect(const CRect& rect)
    {
        PutInt(rect.left);
        PutInt(rect.top);
        PutInt(rect.right);
        PutInt(rect.bottom);
    }
    // Red, green, blue and alpha bytes: the alpha takes part in comparisons of recordings even
    // though the replay draws opaque.
    void            PutColor(const CPixelColor& color)
    {
        const uint8_t word[4] = { color.m_Red, color.m_Green, color.m_Blue, color.m_Alpha };
        Put(word, 4);
    }

    const uint8_t*  GetBytes() const                { return m_Bytes; }
    uint32_t        GetSize() const                 { return m_Size; }

private:
    uint8_t         m_Bytes[kMaxPayloadSize];
    uint32_t        m_Size;
};

// Reads one payload back from bytes the stream mapped; the sizes were checked when mapping.
class CPayloadReader
{
public:
    explicit CPayloadReader(const uint8_t* bytes) : m_Bytes(bytes) {}

    int32_t         GetInt()                        { int32_t v; Get(&v, 4); return v; }
    float           GetFloat()                      { float v; Get(&v, 4); return v; }
    template <class T>
    T*              GetReference()                  { T* v; Get(&v, sizeof(v)); return v; }
    CRect           GetRect()
    {
        CRect rect;
        rect.left = GetInt();
        rect.top = GetInt();
        rect.right = GetInt();
        rect.bottom = GetInt();
        return rect;
    }
    // The shared replay colour: rebuilt, opaque, only when the colour word differs from the one
    // it was last built from (always for the first word of the process). A rebuilt colour drops
    // the palette index cached for the previous one and finds its own when an 8-bit frame asks.
    const CPixelColor& GetColor()
    {
        static CPixelColor s_Color(0, 0, 0, 255);
        static uint32_t s_Word = 0;
        static bool s_Built = false;
        uint8_t word[4];
        Get(word, 4);
        uint32_t value;
        memcpy(&value, word, 4);
        if (!s_Built || value != s_Word) {
            s_Color.m_Flags &= ~uint32_t(CPixelColor::kPaletteIndexValid);
            s_Color.SetRGBAValid(word[0], word[1], word[2], 255);
            s_Word = value;
            s_Built = true;
        }
        return s_Color;
    }

private:
    void            Get(void* value, uint32_t size)
    {
        memcpy(value, m_Bytes, size);
        m_Bytes += size;
    }

    const uint8_t*  m_Bytes;
};

// Where a replayed blit keeps the blit type's own state while the recorded one is in force.
CFile& GetScratchStream()
{
    static CFile s_Scratch;
    if (!s_Scratch.IsOpen())
        s_Scratch.Attach(new (kSourcePlace, __LINE__) CMemFileBuf, FILE_READ | FILE_WRITE);
    return s_Scratch;
}

} // namespace

IMPLEMENT_CLASS_INFO(CBatchedProxyFrame, 0.0f)
{
}

CBatchedProxyFrame::CBatchedProxyFrame()
    : m_Buffer(new (kSourcePlace, __LINE__) CMemFileBuf)
{
    m_Stream.Attach(m_Buffer, FILE_READ | FILE_WRITE);
}

CBatchedProxyFrame::CBatchedProxyFrame(CFrameInterface* target)
    : CProxyFrame(target), m_Buffer(new (kSourcePlace, __LINE__) CMemFileBuf)
{
    m_Stream.Attach(m_Buffer, FILE_READ | FILE_WRITE);
}

CBatchedProxyFrame::~CBatchedProxyFrame()
{
    DestructOwnProperties();
}

void CBatchedProxyFrame::Reset()
{
    m_Buffer->Clear();
}

// Records always go to the end of the stream, wherever a replay left the position.
void CBatchedProxyFrame::WriteRecord(uint32_t code, const uint8_t* payload, uint32_t payloadSize)
{
    m_Buffer->Seek(m_Buffer->GetDataSize());
    uint8_t header[kHeaderSize];
    const uint32_t zero = 0;
    memcpy(header, &code, 4);
    memcpy(header + 4, &zero, 4);
    memcpy(header + 8, &kRecordMarker, 4);
    m_Stream.Write(header, kHeaderSize);
    if (payloadSize)
        m_Stream.Write(payload, payloadSize);
}

void CBatchedProxyFrame::WriteEndMarker()
{
    WriteRecord(kReplayEnd, nullptr, 0);
}

// ---- recording ------------------------------------------------------------------------------

int CBatchedProxyFrame::Blit(CFrameInterface* source, CRect& sourceRect, CRect& destinationRect, CBlitType* blitType)
{
    // The source's size and depth are not needed to replay; they make a recording differ when
    // the same source object was given other pixels.
    CPayloadWriter payload;
    payload.PutReference(source);
    payload.PutInt(source ? source->GetWidth() : 0);
    payload.PutInt(source ? source->GetHeight() : 0);
    payload.PutInt(source ? source->GetBitsPerPixel() : 0);
    payload.PutRect(sourceRect);
    payload.PutRect(destinationRect);
    payload.PutReference(blitType);
    WriteRecord(kReplayBlit, payload.GetBytes(), payload.GetSize());
    if (blitType)
        blitType->WriteState(m_Stream);
    return 1;
}

void CBatchedProxyFrame::ClearRect(const CRect& rect)
{
    CPayloadWriter payload;
    payload.PutRect(rect);
    WriteRecord(kReplayClearRect, payload.GetBytes(), payload.GetSize());
}

void CBatchedProxyFrame::FillRect(const CRect& rect, const CPixelColor& color)
{
    CPayloadWriter payload;
    payload.PutRect(rect);
    payload.PutColor(color);
    WriteRecord(kReplayFillRect, payload.GetBytes(), payload.GetSize());
}

void CBatchedProxyFrame::DrawLine(int x0, int y0, int x1, int y1, const CPixelColor& color)
{
    CPayloadWriter payload;
    payload.PutInt(x0);
    payload.PutInt(y0);
    payload.PutInt(x1);
    payload.PutInt(y1);
    payload.PutColor(color);
    WriteRecord(kReplayDrawLine, payload.GetBytes(), payload.GetSize());
}

void CBatchedProxyFrame::DrawAntiAliasedLine(float x0, float y0, float x1, float y1, const CPixelColor& color,
                                             float width)
{
    CPayloadWriter payload;
    payload.PutFloat(x0);
    payload.PutFloat(y0);
    payload.PutFloat(x1);
    payload.PutFloat(y1);
    payload.PutFloat(width);
    payload.PutColor(color);
    WriteRecord(kReplayDrawAntiAliasedLine, payload.GetBytes(), payload.GetSize());
}

void CBatchedProxyFrame::SetPixel(int x, int y, const CPixelColor& color)
{
    CPayloadWriter payload;
    payload.PutInt(x);
    payload.PutInt(y);
    payload.PutColor(color);
    WriteRecord(kReplaySetPixel, payload.GetBytes(), payload.GetSize());
}

void CBatchedProxyFrame::FillRectBlend(const CRect& rect, const CColorTable& remap)
{
    CPayloadWriter payload;
    payload.PutRect(rect);
    payload.PutReference(&remap);
    WriteRecord(kReplayFillRectBlend, payload.GetBytes(), payload.GetSize());
}

// ---- replaying ------------------------------------------------------------------------------

void CBatchedProxyFrame::Replay()
{
    static bool s_Replaying = false;
    assert(!s_Replaying && "a batched proxy replayed while another replay was running");
    CFrameInterface* target = Target();
    if (!target || s_Replaying)
        return;
    s_Replaying = true;
    m_Buffer->Seek(0);
    for (;;) {
        const uint8_t* header = m_Buffer->MapBytes(kHeaderSize);
        if (!header)
            break;
        uint32_t code, marker;
        memcpy(&code, header, 4);
        memcpy(&marker, header + 8, 4);
        if (marker != kRecordMarker || code == kReplayEnd)
            break;
        bool whole = false;
        switch (code) {
        case kReplayBlit:                   whole = ReplayBlit(target); break;
        case kReplayClearRect:              whole = ReplayClearRect(target); break;
        case kReplayFillRect:               whole = ReplayFillRect(target); break;
        case kReplayDrawLine:               whole = ReplayDrawLine(target); break;
        case kReplayDrawAntiAliasedLine:    whole = ReplayDrawAntiAliasedLine(target); break;
        case kReplaySetPixel:               whole = ReplaySetPixel(target); break;
        case kReplayFillRectBlend:          whole = ReplayFillRectBlend(target); break;
        default:                            break;     // no such record: its size is unknown
        }
        if (!whole)
            break;
    }
    s_Replaying = false;
}

// A blit type writes the same number of state bytes every time: the bytes its present state
// takes in the scratch stream are the bytes the recorded state must still have in the record.
bool CBatchedProxyFrame::ReplayBlit(CFrameInterface* target)
{
    const uint8_t* bytes = m_Buffer->MapBytes(kBlitPayloadSize);
    if (!bytes)
        return false;
    CPayloadReader payload(bytes);
    CFrameInterface* source = payload.GetReference<CFrameInterface>();
    payload.GetInt();       // width, height and depth: for comparisons only
    payload.GetInt();
    payload.GetInt();
    CRect sourceRect = payload.GetRect();
    CRect destinationRect = payload.GetRect();
    CBlitType* blitType = payload.GetReference<CBlitType>();
    if (!blitType) {
        target->Blit(source, sourceRect, destinationRect, blitType);
        return true;
    }
    CFile& scratch = GetScratchStream();
    scratch.Seek(0);
    blitType->WriteState(scratch);
    const uint32_t stateSize = uint32_t(scratch.Tell());
    if (m_Buffer->GetDataSize() - m_Buffer->GetPosition() < stateSize)
        return false;
    blitType->ReadState(m_Stream);
    target->Blit(source, sourceRect, destinationRect, blitType);
    scratch.Seek(0);
    blitType->ReadState(scratch);
    return true;
}

bool CBatchedProxyFrame::ReplayClearRect(CFrameInterface* target)
{
    const uint8_t* bytes = m_Buffer->MapBytes(16);
    if (!bytes)
        return false;
    CPayloadReader payload(bytes);
    target->ClearRect(payload.GetRect());
    return true;
}

bool CBatchedProxyFrame::ReplayFillRect(CFrameInterface* target)
{
    const uint8_t* bytes = m_Buffer->MapBytes(16 + 4);
    if (!bytes)
        return false;
    CPayloadReader payload(bytes);
    const CRect rect = payload.GetRect();
    target->FillRect(rect, payload.GetColor());
    return true;
}

bool CBatchedProxyFrame::ReplayDrawLine(CFrameInterface* target)
{
    const uint8_t* bytes = m_Buffer->MapBytes(4 * 4 + 4);
    if (!bytes)
        return false;
    CPayloadReader payload(bytes);
    const int x0 = payload.GetInt();
    const int y0 = payload.GetInt();
    const int x1 = payload.GetInt();
    const int y1 = payload.GetInt();
    target->DrawLine(x0, y0, x1, y1, payload.GetColor());
    return true;
}

bool CBatchedProxyFrame::ReplayDrawAntiAliasedLine(CFrameInterface* target)
{
    const uint8_t* bytes = m_Buffer->MapBytes(5 * 4 + 4);
    if (!bytes)
        return false;
    CPayloadReader payload(bytes);
    const float x0 = payload.GetFloat();
    const float y0 = payload.GetFloat();
    const float x1 = payload.GetFloat();
    const float y1 = payload.GetFloat();
    const float width = payload.GetFloat();
    target->DrawAntiAliasedLine(x0, y0, x1, y1, payload.GetColor(), width);
    return true;
}

bool CBatchedProxyFrame::ReplaySetPixel(CFrameInterface* target)
{
    const uint8_t* bytes = m_Buffer->MapBytes(2 * 4 + 4);
    if (!bytes)
        return false;
    CPayloadReader payload(bytes);
    const int x = payload.GetInt();
    const int y = payload.GetInt();
    target->SetPixel(x, y, payload.GetColor());
    return true;
}

bool CBatchedProxyFrame::ReplayFillRectBlend(CFrameInterface* target)
{
    const uint8_t* bytes = m_Buffer->MapBytes(16 + sizeof(void*));
    if (!bytes)
        return false;
    CPayloadReader payload(bytes);
    const CRect rect = payload.GetRect();
    target->FillRectBlend(rect, *payload.GetReference<const CColorTable>());
    return true;
}
