// A proxy frame that records drawing calls into a record stream in memory and performs them on
// its target later, in the same order, when told to replay.
#pragma once

#include "File.h"
#include "ProxyFrame.h"

class CMemFileBuf;

// The stream holds records one after another: a 12-byte header (replay operation code, a zero
// word, the marker 0x0000C01D), then the payload, every value written field by field in the
// machine's own order with no padding, so that the same calls with the same arguments always give
// byte-identical streams (users compare recordings to see whether anything changed). The source
// frame, the blit type and the remap table are recorded by address and must live until the
// replay; the recording never leaves the process.
//
// Blit, ClearRect, FillRect, DrawLine, DrawAntiAliasedLine, SetPixel and FillRectBlend are
// recorded; everything else (BlitX, RenderShape2D, Clear, Fill, FillBytes, the queries) reaches
// the target at once, ahead of the recorded calls of the same batch.
class CBatchedProxyFrame : public CProxyFrame
{
    DECLARE_CLASS_INFO(CBatchedProxyFrame, CProxyFrame)

public:
    // Replay operation codes: fixed, so that streams compare equal between runs.
    enum EReplayCode : uint32_t
    {
        kReplayEnd                  = 0,
        kReplayBlit                 = 1,
        kReplayClearRect            = 2,
        kReplayFillRect             = 3,
        kReplayDrawLine             = 4,
        kReplayDrawAntiAliasedLine  = 5,
        kReplaySetPixel             = 6,
        kReplayFillRectBlend        = 7
    };
    static const uint32_t kRecordMarker = 0x0000C01D;
    static const uint32_t kHeaderSize = 12;

                        CBatchedProxyFrame();                   // no target, empty stream
    explicit            CBatchedProxyFrame(CFrameInterface* target);
                        ~CBatchedProxyFrame() override;         // deletes the stream, not the target

    // ---- recorded: each appends one record and returns at once -------------------------------
    // Records the blit type's present state with the call; answers 1 whatever the replay draws.
    int                 Blit(CFrameInterface* source, CRect& sourceRect, CRect& destinationRect,
                             CBlitType* blitType) override;
    void                ClearRect(const CRect& rect) override;
    void                FillRect(const CRect& rect, const CPixelColor& color) override;
    void                DrawLine(int x0, int y0, int x1, int y1, const CPixelColor& color) override;
    void                DrawAntiAliasedLine(float x0, float y0, float x1, float y1, const CPixelColor& color,
                                            float width) override;
    void                SetPixel(int x, int y, const CPixelColor& color) override;
    void                FillRectBlend(const CRect& rect, const CColorTable& remap) override;

    // ---- the stream -------------------------------------------------------------------------
    void                Reset();                                // empty; the buffer's memory is kept
    void                WriteEndMarker();                       // appends the end record
    // Performs the recording on the current target from the start, up to the first end record.
    // A stream without one ends at its last whole record; a record cut short or a header without
    // the marker ends it too. Colours are replayed opaque; each blit draws with the blit type's
    // state of its recording, and the blit type is left as the replay found it. Replays share
    // process-wide scratch state: main thread only, and never a replay inside a replay.
    void                Replay();
    CMemFileBuf&        GetRecordStream()                       { return *m_Buffer; }

private:
    void                WriteRecord(uint32_t code, const uint8_t* payload, uint32_t payloadSize);
    // Each reads its payload behind the header and calls the target; false, with nothing
    // called, when the payload is cut short.
    bool                ReplayBlit(CFrameInterface* target);
    bool                ReplayClearRect(CFrameInterface* target);
    bool                ReplayFillRect(CFrameInterface* target);
    bool                ReplayDrawLine(CFrameInterface* target);
    bool                ReplayDrawAntiAliasedLine(CFrameInterface* target);
    bool                ReplaySetPixel(CFrameInterface* target);
    bool                ReplayFillRectBlend(CFrameInterface* target);

    CFile               m_Stream;               // the record stream; owns m_Buffer
    CMemFileBuf*        m_Buffer;               // the stream's memory, for resets and comparisons
};
