// The batched proxy frame: the record stream's layout, recording and replaying in order, the
// blit type's state, comparisons of recordings, and replays of damaged streams.
#include "BatchedProxyFrame.h"
#include "Shape2D.h"
#include "ClippedProxyFrame.h"
#include "Frame.h"
#include "FrameTestSupport.h"
#include "MemFile.h"
#include "ProxyTestSupport.h"

#include <gtest/gtest.h>

#include <string.h>
#include <vector>

using FrameTestSupport::CRecordingBlitType;
using ProxyTestSupport::CLoggingFrame;
using ProxyTestSupport::Rect;

namespace {

// The bytes are copied out, so a snapshot stays valid after the proxy is reset or records more.
// The copy covers the whole data size wherever the stream's position stands, including records
// behind an end record.
std::vector<uint8_t> StreamBytes(CBatchedProxyFrame& proxy)
{
    CMemFileBuf& stream = proxy.GetRecordStream();
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetDataSize());
}

// Replaces the proxy's stream with the bytes.
void SetStreamBytes(CBatchedProxyFrame& proxy, const std::vector<uint8_t>& bytes)
{
    // Reset comes first so that the bytes start at offset 0 instead of following an earlier
    // recording. The write leaves the position behind the bytes, and callers go straight to Replay
    // without seeking.
    proxy.Reset();
    proxy.GetRecordStream().Write(bytes.data(), uint32_t(bytes.size()));
}

uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t at)
{
    // memcpy reads the word without needing the address to be aligned. The value is in the
    // machine's own byte order, and nothing checks the range: the caller must make sure that at +
    // 4 lies within the bytes.
    uint32_t word;
    memcpy(&word, bytes.data() + at, 4);
    return word;
}

// One call of each recorded kind.
void RecordOneOfEach(CBatchedProxyFrame& proxy, CFrameInterface* source, CBlitType* blitType, const CColorTable& remap)
{
    CRect sourceRect = Rect(0, 0, 4, 4);
    CRect destinationRect = Rect(10, 10, 14, 14);
    // Blit answers 1 at recording time, before anything is drawn, so the answer says nothing about
    // the target's later result.
    EXPECT_EQ(1, proxy.Blit(source, sourceRect, destinationRect, blitType));
    proxy.ClearRect(Rect(1, 2, 3, 4));
    // The alphas here are deliberately not 255: the stream has to keep 40, while the replay hands
    // the target 255.
    proxy.FillRect(Rect(5, 6, 7, 8), CPixelColor(10, 20, 30, 40));
    proxy.DrawLine(-1, -2, 3, 4, CPixelColor(1, 2, 3, 4));
    proxy.DrawAntiAliasedLine(0.5f, 1.5f, 2.5f, 3.5f, CPixelColor(5, 6, 7, 8), 1.25f);
    proxy.SetPixel(9, 10, CPixelColor(11, 12, 13, 14));
    proxy.FillRectBlend(Rect(20, 21, 22, 23), remap);
}

// The log of a replay of RecordOneOfEach, one line per call in the same order, so the two must be
// changed together. Colours come back with alpha 255 whatever was recorded: 40, 4, 8 and 14 all
// turn into 255.
const char kOneOfEachReplayed[] =
    "Blit source {0,0,4,4} {10,10,14,14}\n"
    "ClearRect {1,2,3,4}\n"
    "FillRect {5,6,7,8} (10,20,30,255)\n"
    "DrawLine -1,-2 3,4 (1,2,3,255)\n"
    "DrawAntiAliasedLine 0.5,1.5 2.5,3.5 (5,6,7,255) w1.25\n"
    "SetPixel 9,10 (11,12,13,255)\n"
    "FillRectBlend {20,21,22,23}\n";

// The target is told which source, blit type and colour table to expect, because a recording holds
// their addresses and not copies. These objects must outlive every replay; as fixture members they
// outlive the proxies that are local to a test body.
struct BatchedProxyRecordingTest : public ::testing::Test
{
    BatchedProxyRecordingTest()
    {
        target.m_ExpectedSource = &source;
        target.m_ExpectedBlitType = &blitType;
        target.m_ExpectedRemap = &remap;
    }

    CLoggingFrame       target;
    CLoggingFrame       source;
    CRecordingBlitType  blitType;
    CColorTable         remap;
};

TEST_F(BatchedProxyRecordingTest, RecordedCallsWaitForTheReplayAndKeepTheirOrder)
{
    CBatchedProxyFrame proxy(&target);
    target.m_BlitResult = 0;                    // the recording answers 1 all the same
    RecordOneOfEach(proxy, &source, &blitType, remap);
    // These reach the target at once, ahead of everything recorded.
    proxy.Fill(CPixelColor(1, 1, 1, 1));
    proxy.Clear();
    proxy.FillBytes(4);
    CBlitXParams params;
    params.m_X = 2.0f;
    params.m_Y = 3.0f;
    // BlitX goes straight through, so it answers 0 where the recorded Blit answered 1.
    EXPECT_EQ(0, proxy.BlitX(params));
    CShape2D shape(0, 0);
    proxy.RenderShape2D(shape, params);
    EXPECT_EQ(100, proxy.GetWidth());
    EXPECT_EQ("Fill (1,1,1,1)\nClear\nFillBytes 4\nBlitX 2 3 (255,255,255,255) flags 2\n"
              "RenderShape2D 2 3 (255,255,255,255)\n",
              target.Joined());

    // Drops the lines of the direct calls so that the comparison below sees the replay alone.
    target.m_Log.clear();
    proxy.WriteEndMarker();
    proxy.Replay();
    EXPECT_EQ(kOneOfEachReplayed, target.Joined());
    EXPECT_EQ(StreamBytes(proxy).size(), proxy.GetRecordStream().GetPosition());    // behind the end record
}

TEST_F(BatchedProxyRecordingTest, RecordsAreAHeaderAndTheirFieldsWithoutPadding)
{
    CBatchedProxyFrame proxy(&target);
    RecordOneOfEach(proxy, &source, &blitType, remap);
    proxy.WriteEndMarker();
    const std::vector<uint8_t> bytes = StreamBytes(proxy);
    const size_t ref = sizeof(void*);
    // Code and payload size of each record in recording order; the header's 12 bytes are not
    // counted. With 8-byte pointers the blit's payload is 8 + 12 + 32 + 8 + 4 = 64, and the whole
    // stream is 8 headers (96) plus 180 bytes of payload, 276 in all. The last entry is the end
    // record, a header with no payload.
    struct { uint32_t code; size_t payload; } records[] = {
        { 1, ref + 12 + 32 + ref + 4 },         // source, its size and depth, rectangles, type, alpha
        { 2, 16 }, { 3, 20 }, { 4, 20 }, { 5, 24 }, { 6, 12 }, { 7, 16 + ref }, { 0, 0 },
    };
    size_t at = 0;
    for (const auto& r : records) {
        // This has to be an ASSERT: WordAt does not check its range, so the loop must stop before
        // it reads a header past the end.
        ASSERT_LE(at + 12, bytes.size());
        EXPECT_EQ(r.code, WordAt(bytes, at));
        EXPECT_EQ(0u, WordAt(bytes, at + 4));
        EXPECT_EQ(0x0000C01Du, WordAt(bytes, at + 8));
        at += 12 + r.payload;
    }
    // Ending exactly at the size shows that no padding lies between records and that nothing
    // follows the end record.
    EXPECT_EQ(bytes.size(), at);

    // The fill: rectangle, then the colour's bytes red, green, blue, alpha.
    const size_t fill = 12 + records[0].payload + 12 + 16;
    EXPECT_EQ(3u, WordAt(bytes, fill));
    const int32_t rect[4] = { 5, 6, 7, 8 };
    EXPECT_EQ(0, memcmp(rect, bytes.data() + fill + 12, 16));
    const uint8_t color[4] = { 10, 20, 30, 40 };
    EXPECT_EQ(0, memcmp(color, bytes.data() + fill + 28, 4));
    // The blit: the source by address and its answers, the blit type by address.
    CFrameInterface* recordedSource;
    memcpy(&recordedSource, bytes.data() + 12, ref);
    EXPECT_EQ(&source, recordedSource);
    // The source's width, height and depth follow its address, as it answered them when the blit
    // was recorded.
    EXPECT_EQ(100u, WordAt(bytes, 12 + ref));
    EXPECT_EQ(50u, WordAt(bytes, 12 + ref + 4));
    EXPECT_EQ(32u, WordAt(bytes, 12 + ref + 8));
    CBlitType* recordedType;
    // Skips the header, the source's address, 12 bytes of size and depth, and two rectangles of 16
    // bytes each; with 8-byte pointers the type's address is at 64.
    memcpy(&recordedType, bytes.data() + 12 + ref + 12 + 32, ref);
    EXPECT_EQ(&blitType, recordedType);
}

TEST_F(BatchedProxyRecordingTest, TheSameCallsGiveTheSameBytesAndAnyDifferenceShows)
{
    CBatchedProxyFrame first(&target), second(&target);
    RecordOneOfEach(first, &source, &blitType, remap);
    RecordOneOfEach(second, &source, &blitType, remap);
    first.WriteEndMarker();
    second.WriteEndMarker();
    // Two recordings can be compared byte by byte because a record holds nothing but values and
    // addresses. Padding in a record could carry stray bytes and make equal calls look different.
    EXPECT_EQ(StreamBytes(first), StreamBytes(second));
    EXPECT_TRUE(first.GetRecordStream().ContentsEqual(second.GetRecordStream()));

    CBatchedProxyFrame third(&target);
    // Both fills would replay with alpha 255 and draw the same, yet they count as different: the
    // comparison is on what was recorded, not on what would be drawn.
    third.FillRect(Rect(5, 6, 7, 8), CPixelColor(10, 20, 30, 41));  // only the alpha differs
    CBatchedProxyFrame fourth(&target);
    fourth.FillRect(Rect(5, 6, 7, 8), CPixelColor(10, 20, 30, 40));
    EXPECT_NE(StreamBytes(third), StreamBytes(fourth));

    // A blit with the blit type at another alpha.
    CBatchedProxyFrame fifth(&target), sixth(&target);
    // Each blit gets its own pair of rectangles, copied before the first call, so both start from
    // equal values even if a call changes its arguments. That leaves the alpha as the one
    // difference.
    CRect s1 = Rect(0, 0, 1, 1), d1 = Rect(0, 0, 1, 1), s2 = s1, d2 = d1;
    fifth.Blit(&source, s1, d1, &blitType);
    blitType.SetAlpha(0.5f);
    sixth.Blit(&source, s2, d2, &blitType);
    blitType.SetAlpha(1.0f);
    EXPECT_NE(StreamBytes(fifth), StreamBytes(sixth));
}

TEST_F(BatchedProxyRecordingTest, ABlitDrawsWithTheStateOfItsRecording)
{
    CBatchedProxyFrame proxy(&target);
    blitType.SetAlpha(0.5f);
    CRect sourceRect = Rect(0, 0, 4, 4);
    CRect destinationRect = Rect(0, 0, 4, 4);
    proxy.Blit(&source, sourceRect, destinationRect, &blitType);
    proxy.WriteEndMarker();
    // The type's alpha is changed between recording and replay. The replay must put the recorded
    // 0.5 into the shared type for the length of the call and then bring back 1.0, both as the
    // float and as its byte, or later users of the type would draw with the wrong alpha.
    blitType.SetAlpha(1.0f);
    proxy.Replay();
    EXPECT_EQ(0.5f, target.m_AlphaOnCall);
    EXPECT_EQ(&blitType, target.m_BlitTypeOnCall);
    EXPECT_EQ(1.0f, blitType.GetAlpha());
    EXPECT_EQ(255, blitType.GetAlphaByte());
}

TEST_F(BatchedProxyRecordingTest, ReplaysRepeatStopAtTheFirstEndAndResetKeepsTheMemory)
{
    CBatchedProxyFrame proxy(&target);
    // A recording of nothing but the end record is valid and replays as no calls.
    proxy.WriteEndMarker();
    proxy.Replay();
    EXPECT_TRUE(target.m_Log.empty());

    proxy.Reset();
    EXPECT_EQ(0u, proxy.GetRecordStream().GetDataSize());
    proxy.FillRect(Rect(0, 0, 2, 2), CPixelColor(10, 20, 30, 40));
    proxy.WriteEndMarker();
    proxy.SetPixel(1, 1, g_ColorBlack);                 // behind the end: never replayed
    proxy.WriteEndMarker();
    proxy.Replay();
    // Each replay starts again from the beginning of the stream and leaves the records in place,
    // so the same line is logged twice.
    proxy.Replay();
    EXPECT_EQ("FillRect {0,0,2,2} (10,20,30,255)\nFillRect {0,0,2,2} (10,20,30,255)\n", target.Joined());

    // A record made after a replay goes to the end, not over what the replay left behind it.
    const size_t before = StreamBytes(proxy).size();
    proxy.ClearRect(Rect(0, 0, 1, 1));
    EXPECT_EQ(before + 12 + 16, StreamBytes(proxy).size());

    const uint32_t capacity = proxy.GetRecordStream().GetCapacity();
    // The capacity must be above 0 here, or finding it unchanged after the reset would prove
    // nothing.
    ASSERT_GT(capacity, 0u);
    proxy.Reset();
    EXPECT_EQ(0u, proxy.GetRecordStream().GetDataSize());
    EXPECT_EQ(0u, proxy.GetRecordStream().GetPosition());
    EXPECT_EQ(capacity, proxy.GetRecordStream().GetCapacity());
    // The same address after a new record shows that the kept memory is reused and not allocated
    // again.
    const uint8_t* memory = proxy.GetRecordStream().GetData();
    proxy.FillRect(Rect(0, 0, 2, 2), g_ColorBlack);
    EXPECT_EQ(memory, proxy.GetRecordStream().GetData());
}

TEST_F(BatchedProxyRecordingTest, DamagedStreamsReplayTheirWholeRecordsAndStop)
{
    CBatchedProxyFrame proxy(&target);
    RecordOneOfEach(proxy, &source, &blitType, remap);
    const std::vector<uint8_t> whole = StreamBytes(proxy);      // no end record
    // Counted back from the end: the FillRectBlend record is 12 + 16 + a pointer, the SetPixel
    // record 12 + 12. With 8-byte pointers the stream is 264 bytes long, so this is 264 - 36 - 24
    // = 204.
    const size_t setPixelAt = whole.size() - (12 + 16 + sizeof(void*)) - (12 + 12);
    const char* allButLast = "Blit source {0,0,4,4} {10,10,14,14}\n"
                             "ClearRect {1,2,3,4}\n"
                             "FillRect {5,6,7,8} (10,20,30,255)\n"
                             "DrawLine -1,-2 3,4 (1,2,3,255)\n"
                             "DrawAntiAliasedLine 0.5,1.5 2.5,3.5 (5,6,7,255) w1.25\n"
                             "SetPixel 9,10 (11,12,13,255)\n";
    const char* upToTheLine = "Blit source {0,0,4,4} {10,10,14,14}\n"
                              "ClearRect {1,2,3,4}\n"
                              "FillRect {5,6,7,8} (10,20,30,255)\n"
                              "DrawLine -1,-2 3,4 (1,2,3,255)\n";

    // Each case gives the stream and the calls that must still come out: replay draws every whole
    // record before the damage and nothing from there on. The header cut keeps SetPixel's 24 bytes
    // and 5 of the next header; the blit cut keeps 2 of the alpha's 4 bytes, so the blit is not
    // drawn at all. The code below damages cases 3 and 4 by index, so their places in the list
    // matter.
    struct { const char* what; std::vector<uint8_t> bytes; const char* replayed; } cases[] = {
        { "no end record", whole, kOneOfEachReplayed },
        { "last record cut short", std::vector<uint8_t>(whole.begin(), whole.end() - 1), allButLast },
        { "last header cut short", std::vector<uint8_t>(whole.begin(), whole.begin() + long(setPixelAt) + 24 + 5),
          allButLast },
        { "bad marker", whole, upToTheLine },
        { "unknown code", whole, upToTheLine },
        { "blit state cut short", std::vector<uint8_t>(whole.begin(), whole.begin() + 12 + 2 * sizeof(void*) + 44 + 2),
          "" },
        { "empty", {}, "" },
    };
    // The anti-aliased line's header follows the line's record.
    const size_t lineHeaderAt = 12 + 2 * sizeof(void*) + 48 + 28 + 32 + 32;
    // The marker is the header's third word. Flipping every bit of one of its bytes is sure to
    // change it.
    cases[3].bytes[lineHeaderAt + 8] ^= 0xFF;
    // Recorded codes run from 1 to 7, with 0 for the end, so a code with 99 in it matches none of
    // them.
    cases[4].bytes[lineHeaderAt] = 99;
    for (auto& c : cases) {
        target.m_Log.clear();
        // The blit was recorded at alpha 1, so 0.25 shows whether a replay that stops early still
        // leaves the type's alpha as it found it.
        blitType.SetAlpha(0.25f);
        SetStreamBytes(proxy, c.bytes);
        proxy.Replay();
        EXPECT_EQ(c.replayed, target.Joined()) << c.what;
        EXPECT_EQ(0.25f, blitType.GetAlpha()) << c.what;
    }
    blitType.SetAlpha(1.0f);
}

TEST(BatchedProxyFrameTest, AReplayThroughAClippedProxyDrawsOnlyInsideTheClip)
{
    CFrame frame;
    frame.Create(20, 20, 32);
    frame.Clear();
    CClippedProxyFrame clipped(&frame);
    CBatchedProxyFrame batched(&clipped);
    batched.FillRect(Rect(0, 0, 20, 20), CPixelColor(90, 80, 70, 10));
    batched.ClearRect(Rect(6, 6, 7, 7));
    batched.WriteEndMarker();
    CPixelColor color(0, 0, 0, 0);
    // This pixel lies inside the later clip and outside the cleared rectangle, so a fill drawn too
    // early would show here.
    frame.GetPixelColor(5, 5, color);
    EXPECT_EQ(0, color.m_Red);                          // nothing drawn before the replay

    // The clip is set after the recording: replayed calls meet the clip in force at the replay,
    // not the one at the time of recording.
    clipped.SetClipRect(Rect(5, 5, 8, 8));
    batched.Replay();
    int inked = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            frame.GetPixelColor(x, y, color);
            // Red 90 can only come from the fill, since the frame was cleared beforehand.
            if (color.m_Red == 90) {
                ++inked;
                EXPECT_EQ(255, color.m_Alpha);          // replayed opaque
                EXPECT_TRUE(x >= 5 && x < 8 && y >= 5 && y < 8) << x << "," << y;
            }
        }
    EXPECT_EQ(8, inked);                                // 3 x 3 less the cleared pixel
}

// Each replayed colour draws on an 8-bit frame with its own palette index, not the index of the
// colour replayed before it.
TEST(BatchedProxyFrameTest, ReplayedColoursFindTheirOwnPaletteIndex)
{
    FrameTestSupport::CGamePaletteScope scope;
    CColorTable palette;
    FrameTestSupport::CGamePaletteScope::SetEntries(
        palette, { { 10, 250, 0, 0 }, { 20, 0, 250, 0 }, { 30, 0, 0, 250 } });
    SetGamePalette(palette);

    CFrame frame;
    frame.Create(6, 2, 8);
    frame.Clear();
    CBatchedProxyFrame batched(&frame);
    // The colours equal palette entries exactly, and each call uses a different one from the call
    // before it. An index carried over from the previous record would therefore show as a wrong
    // pixel.
    batched.SetPixel(0, 0, CPixelColor(250, 0, 0, 255));
    batched.FillRect(Rect(1, 0, 3, 1), CPixelColor(0, 250, 0, 255));
    batched.DrawLine(3, 1, 5, 1, CPixelColor(0, 0, 250, 255));
    batched.SetPixel(0, 1, CPixelColor(250, 0, 0, 255));
    batched.WriteEndMarker();
    batched.Replay();
    batched.Replay();                       // the same colours again, in the same order
    // The rectangle's right edge is exclusive, so the fill covers x 1 and 2, while the line
    // includes both ends and covers x 3 to 5. Index 0 is what Clear left.
    const uint8_t expected[2][6] = { { 10, 20, 20, 0, 0, 0 }, { 10, 0, 0, 30, 30, 30 } };
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(expected[y][x], *frame.GetPixelAddress(x, y)) << x << "," << y;
}

#ifndef NDEBUG
// A target that replays another recording while it is being drawn on by a replay.
class CReplayingFrame : public CLoggingFrame
{
public:
    // Called by the outer replay, this starts the inner one while the outer is still running.
    void FillRect(const CRect&, const CPixelColor&) override    { m_Inner->Replay(); }
    CBatchedProxyFrame* m_Inner = nullptr;
};

// The two recordings belong to different proxies, so the check is not limited to one proxy
// replaying itself. The test is built only without NDEBUG.
TEST(BatchedProxyFrameDeathTest, AReplayInsideAReplayIsACallersError)
{
    CLoggingFrame plain;
    CBatchedProxyFrame inner(&plain);
    inner.SetPixel(0, 0, g_ColorBlack);
    inner.WriteEndMarker();
    CReplayingFrame replaying;
    replaying.m_Inner = &inner;
    CBatchedProxyFrame outer(&replaying);
    outer.FillRect(Rect(0, 0, 1, 1), g_ColorBlack);
    outer.WriteEndMarker();
    // The death test runs the statement in a child process, so the objects here are untouched and
    // the log below holds just the two replays that follow.
    EXPECT_DEATH(outer.Replay(), "");
    // One after the other is fine.
    inner.Replay();
    inner.Replay();
    EXPECT_EQ(2u, plain.m_Log.size());
}
#endif

} // namespace
