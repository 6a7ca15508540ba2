// The sequence class: its property table, the shared-clock timing rule, frame access, bounds and
// render offsets, the frame-list operations, the legacy property and the binary form.
#include "BlitType.h"
#include "ClassInfo.h"
#include "Frame.h"
#include "ObjectFile.h"
#include "ObjectStream.h"
#include "Property.h"
#include "PropertyTypes.h"
#include "Sequence.h"
#include "SpritesTestSupport.h"
#include "TestIsolation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string.h>
#include <string>
#include <vector>

namespace {

using spritestest::CMemoryFile;

// The test clock in milliseconds. The fixture installs FakeTicks as the tick source, so a test
// sets this variable to choose the moment.
uint32_t g_FakeTicks = 0;
uint32_t FakeTicks()
{
    return g_FakeTicks;
}

std::vector<CSequence*> g_HookCalls;
std::vector<bool> g_HookGuards;         // the change guard at each call
// Notes the guard at the moment of the call, because ResetToDefaults raises it just for its own
// duration and a later look would miss it.
void RecordHook(CSequence* sequence)
{
    g_HookCalls.push_back(sequence);
    g_HookGuards.push_back(CSequence::SIsChangeGuardSet());
}

// Runs as a registered reset because the tick source, the hook and the guard are static members
// that outlive a test. One test below leaves the guard set and relies on this to lower it.
const bool s_Registered = TestIsolation::AddReset([] {
    CSequence::SSetTickSource(nullptr);
    CSequence::SSetPropertyChangedHook(&CSequence::OnPropertyChanged);
    CSequence::SSetChangeGuard(false);
    g_HookCalls.clear();
    g_HookGuards.clear();
});

// A 32-bit frame of the size, filled with one colour, its upper-left pixel at (x, y).
CFrame* MakeFrame(uint32_t width, uint32_t height, int x = 0, int y = 0)
{
    // The tests pass the frame on to a sequence and do not delete it themselves.
    CFrame* frame = new (__FILE__, __LINE__) CFrame;
    frame->Create(width, height, 32);
    frame->Fill(CPixelColor(10, 20, 30, 255));
    frame->SetOffset(x, y);
    return frame;
}

// A sequence of n frames, 4 x 4 each, reset to the declared defaults.
CSequence* MakeSequence(uint32_t n)
{
    CSequence* sequence = new (__FILE__, __LINE__) CSequence;
    // The reset matters: a sequence straight from its constructor has no blit type and a different
    // flags word, as the end of the next test shows.
    sequence->ResetToDefaults();
    for (uint32_t i = 0; i < n; ++i)
        sequence->AddFrame(MakeFrame(4, 4), false, false);
    return sequence;
}

class SequenceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CSequence::SSetTickSource(&FakeTicks);
        g_HookCalls.clear();
    }
};

TEST_F(SequenceTest, ClassRecordDeclaresThePropertiesInOrderWithTheirDefaults)
{
    CClassInfo* record = CSequence::SGetClassInfo();
    EXPECT_STREQ("CSequence", record->GetClassName());
    EXPECT_EQ(CObject::SGetClassInfo(), record->GetParent());
    EXPECT_FALSE(record->IsAbstract());

    // The empty first name is the frame count, a property without a name. The order counts because
    // the binary form stores the values in it, the count first.
    const char* names[] = { "", "Image/Frames Per Second", "Render/Blit Type", "Render/X Offset",
                            "Render/Y Offset", "Image/Use Every", "Image/Always Include Last Frame",
                            "Image/Center Hot Spot", "Image/Blended With Black", "Load/Crop Clor 0",
                            "Load/Use 8 Bit Alpha", "Load/Run Length Encode", "Image/Do Dither",
                            "Image/Loss Less 2", "Image/JPEG Quality 2" };
    uint32_t first = record->GetInheritedCount();
    ASSERT_EQ(first + 15, record->GetCount());
    for (uint32_t i = 0; i < 15; ++i) {
        CProperty* property = record->GetProperty(first + i);
        // The group and the name are joined with a slash for the comparison; a property without a
        // group stands by its name alone.
        std::string full = property->GetGroupName().IsEmpty() ? std::string(property->GetName())
                           : std::string(property->GetGroupName().GetText()) + "/" + property->GetName();
        EXPECT_EQ(names[i], full) << i;
    }
    EXPECT_FALSE(record->GetProperty(first)->IsSummary());

    CSequence* sequence = MakeSequence(0);
    EXPECT_EQ(0x37u, sequence->GetFlags());
    EXPECT_EQ(15.0f, sequence->GetNominalFramesPerSecond());
    EXPECT_EQ(int32_t(BLIT_TYPE_TRANSPARENT_MASK), sequence->GetBlitTypeIndex());
    EXPECT_EQ(1u, sequence->GetUseEvery());
    EXPECT_FALSE(sequence->GetAlwaysIncludeLastFrame());
    EXPECT_EQ(80u, sequence->GetJpegQuality());

    // The cast to CUintProperty gives access to the range. The minimum of 1 matters because the
    // frame rate is divided by this step.
    CUintProperty* useEvery = static_cast<CUintProperty*>(record->FindProperty("Use Every"));
    EXPECT_EQ(1u, useEvery->GetMin());
    EXPECT_EQ(99999u, useEvery->GetMax());
    EXPECT_TRUE(record->IsIgnoredPropertyName("Dither"));
    EXPECT_TRUE(record->IsIgnoredPropertyName("Fixed Width"));
    delete sequence;

    // Made in code and never reset: no blit type yet, flags word 1.
    CSequence plain;
    EXPECT_EQ(-1, plain.GetBlitTypeIndex());
    EXPECT_EQ(1u, plain.GetFlags());
    EXPECT_EQ(CBlitTypeList::Get().GetValue(BLIT_TYPE_TRANSPARENT_MASK), plain.GetBlitType());
    // 1000 lies beyond the table, so GetBlitType falls back to the transparent mask, the same
    // answer as for the unset index -1.
    plain.SetBlitTypeIndex(1000);
    EXPECT_EQ(CBlitTypeList::Get().GetValue(BLIT_TYPE_TRANSPARENT_MASK), plain.GetBlitType());
}

TEST_F(SequenceTest, TimingRuleRunsInSinglePrecisionOnTheSharedClock)
{
    CSequence* sequence = MakeSequence(10);
    struct Case { uint32_t ticks; uint32_t useEvery; uint32_t frame; };
    const Case cases[] = {
        { 1000, 1, 5 },         // round(15.0) mod 10
        { 33, 1, 0 },           // 0.495 rounds down
        { 34, 1, 1 },           // 0.51 rounds up
        { 100, 1, 2 },          // 1.5 rounds outward
        { 1000, 2, 8 },         // 7.5 rounds outward at the halved rate
        { 16777215, 1, 8 },     // last tick before the wrap: 251658.22 -> 251658
        { 16777216, 1, 0 },     // the 24-bit clock wraps to 0
    };
    // The rule multiplies the ticks by the rate, divides by 1000, adds 0.5, cuts to an integer and
    // takes the remainder by the frame count. For 1000 ms at 15 frames per second that is 15.5,
    // cut to 15, and 15 mod 10 = 5. A step of 2 halves the rate to 7.5, so the same tick gives 8.
    for (const Case& c : cases) {
        g_FakeTicks = c.ticks;
        sequence->SetUseEvery(c.useEvery);
        // Each slot holds its own frame object, so comparing pointers compares slots even though
        // the pictures are equal.
        EXPECT_EQ(sequence->GetFrame(c.frame), sequence->GetCurrentFrame()) << c.ticks << " / " << c.useEvery;
    }
    // Same computation, a phase of up to 32767 ms added.
    g_FakeTicks = 0;
    EXPECT_EQ(5u, CSequence::SGetFrameFromClock(10, 1000, 15.0f));
    // 0x8000 is one more than the largest phase, so adding it to 1000 must change nothing.
    EXPECT_EQ(CSequence::SGetFrameFromClock(10, 1000, 15.0f), CSequence::SGetFrameFromClock(10, 1000 + 0x8000, 15.0f));
    delete sequence;
}

TEST_F(SequenceTest, TimingRuleDividesInSinglePrecision)
{
    // A division in double precision after the single-precision product picks another frame at
    // some ticks; find such ticks and check that the rule gives the single-precision frame.
    uint32_t found = 0;
    // Runs over the range of the 24-bit clock, where a float still holds each tick exactly.
    // Rounding therefore starts with the product and not with the conversion of t. The search
    // stops after three hits.
    for (uint32_t t = 0; t < 0x1000000 && found < 3; ++t) {
        // Storing the product in a float rounds it once, so both variants below start from the
        // same number and differ only in the division and the addition.
        float product = float(t) * 15.0f;
        int32_t single = int32_t(product / 1000.0f + 0.5f);
        int32_t twice = int32_t(double(product) / 1000.0 + 0.5);
        if (single % 10 != twice % 10) {
            g_FakeTicks = t;
            EXPECT_EQ(uint32_t(single) % 10, CSequence::SGetFrameFromClock(10, 0, 15.0f)) << t;
            ++found;
        }
    }
    // Without this check the test would pass even if the loop had found no tick to compare.
    EXPECT_EQ(3u, found);
}

TEST_F(SequenceTest, EmptySequenceAnswersNullAndInitialBounds)
{
    CSequence sequence;
    EXPECT_EQ(nullptr, sequence.GetFrame(0));
    EXPECT_EQ(nullptr, sequence.GetCurrentFrame());
    EXPECT_EQ(nullptr, sequence.GetFrameAtFraction(0.5f));
    EXPECT_EQ(0u, sequence.GetFrameCount());
    // The bounds start inside out, with left and top large and right and bottom very negative, so
    // the first real frame replaces all four. With no frames the start values remain.
    sequence.RecomputeBounds();
    CRect bounds;
    sequence.GetBounds(bounds);
    EXPECT_EQ(99999, bounds.left);
    EXPECT_EQ(999999, bounds.top);
    EXPECT_EQ(-999999, bounds.right);
    EXPECT_EQ(-999999, bounds.bottom);
}

TEST_F(SequenceTest, FrameAccessByFractionAndPointer)
{
    CSequence* sequence = MakeSequence(4);
    struct Case { float fraction; uint32_t frame; };
    // The fraction is scaled by the four frames and cut: 0.49 gives 1.96, so frame 1, and 0.99
    // gives 3.96, so frame 3. From 1.0 on the result is held at the last frame, and a negative
    // fraction also lands there and not on frame 0.
    const Case cases[] = { { 0.0f, 0 }, { 0.49f, 1 }, { 0.99f, 3 }, { 1.0f, 3 }, { 2.5f, 3 }, { -1.0f, 3 } };
    for (const Case& c : cases)
        EXPECT_EQ(sequence->GetFrame(c.frame), sequence->GetFrameAtFraction(c.fraction)) << c.fraction;
    EXPECT_EQ(nullptr, sequence->GetFrame(4));
    EXPECT_EQ(2u, sequence->IndexOfFrame(sequence->GetFrame(2)));
    EXPECT_EQ(0u, sequence->IndexOfFrame(sequence->GetFrame(0)));
    CFrame stranger;
    // A frame that is not in the sequence answers 0, the same as the first frame, so a result of 0
    // alone doesn't prove membership.
    EXPECT_EQ(0u, sequence->IndexOfFrame(&stranger));
    sequence->SetUseEvery(2);
    // The effective rate is the nominal one divided by the step: 15 / 2 = 7.5.
    EXPECT_EQ(7.5f, sequence->GetFramesPerSecond());
    delete sequence;
}

TEST_F(SequenceTest, BoundsAreTheUnionOfTheFramesAndFollowTheRenderOffset)
{
    CSequence* sequence = MakeSequence(0);
    sequence->AddFrame(MakeFrame(10, 5, -5, -2), false, false);
    // A null frame takes a slot and counts towards the frame count but adds nothing to the bounds.
    sequence->AddFrame(nullptr, false, false);
    sequence->AddFrame(MakeFrame(4, 20, 3, 1), false, false);
    EXPECT_EQ(3u, sequence->GetFrameCount());
    EXPECT_EQ(nullptr, sequence->GetFrame(1));
    CRect bounds;
    // The frames cover x from -5 to 5 and from 3 to 7, and y from -2 to 3 and from 1 to 21. The
    // union is -5, -2, 7, 21, where right and bottom are offset plus size and so lie one past the
    // last pixel.
    sequence->GetBounds(bounds);
    EXPECT_EQ(-5, bounds.left);
    EXPECT_EQ(-2, bounds.top);
    EXPECT_EQ(7, bounds.right);
    EXPECT_EQ(21, bounds.bottom);

    // 3 then 5: undo +3, apply -5, so every frame moves by -2 in total; no hook runs.
    CSequence::SSetPropertyChangedHook(&RecordHook);
    CClassInfo* record = CSequence::SGetClassInfo();
    CIntProperty* x = static_cast<CIntProperty*>(record->FindProperty("X Offset"));
    // The render offset is subtracted from the frame offsets: -5 - 3 = -8.
    x->SetValue(sequence, 3);
    EXPECT_EQ(-8, sequence->GetFrame(0)->GetXOffset());
    x->SetValue(sequence, 5);
    EXPECT_EQ(-10, sequence->GetFrame(0)->GetXOffset());
    EXPECT_EQ(-2, sequence->GetFrame(2)->GetXOffset());
    // The bounds move along without a call to RecomputeBounds: left is -5 - 5 = -10 and right is 7
    // - 5 = 2.
    sequence->GetBounds(bounds);
    EXPECT_EQ(-10, bounds.left);
    EXPECT_EQ(2, bounds.right);
    EXPECT_TRUE(g_HookCalls.empty());
    delete sequence;
}

TEST_F(SequenceTest, BuildSettersRunTheHookOnlyOnChangeAndNotUnderTheGuard)
{
    CSequence* sequence = MakeSequence(0);
    CSequence::SSetPropertyChangedHook(&RecordHook);

    struct Case { const char* name; const char* value; bool hook; };
    // The rows build on each other, since all of them act on one sequence. The repeated rows
    // expect no hook because the row before has already set that value.
    const Case cases[] = {
        { "Use Every", "2", true },
        { "Use Every", "2", false },              // unchanged
        { "Do Dither", "0", true },
        { "Do Dither", "0", false },
        { "Loss Less 2", "1", true },
        { "JPEG Quality 2", "70", true },
        { "Blit Type", "Blend Amplify Light", true },
        { "Frames Per Second", "30", false },     // no hook for these two
        { "Always Include Last Frame", "1", false },
    };
    for (const Case& c : cases) {
        // Cleared for each row, so the size afterwards counts the calls of that row alone.
        g_HookCalls.clear();
        sequence->SetPropertyFromText(c.name, CJString(c.value), nullptr);
        EXPECT_EQ(c.hook ? 1u : 0u, g_HookCalls.size()) << c.name << "=" << c.value;
    }
    // Do Dither=0 cleared bit 0x20 and Loss Less 2=1 set bit 0x40, which turns 0x37 into 0x57. The
    // other rows leave the flags word as it was.
    EXPECT_EQ((0x37u & ~0x20u) | 0x40u, sequence->GetFlags());
    EXPECT_EQ(int32_t(BLIT_TYPE_BLEND_AMPLIFY_LIGHT), sequence->GetBlitTypeIndex());

    // A reset runs every setter that changes a value under the change guard, and restores it.
    g_HookCalls.clear();
    g_HookGuards.clear();
    sequence->ResetToDefaults();
    // The setters call the hook even while the guard is up. A hook that must stay idle during a
    // reset has to ask SIsChangeGuardSet itself.
    EXPECT_FALSE(g_HookCalls.empty());
    for (bool guard : g_HookGuards)
        EXPECT_TRUE(guard);
    EXPECT_FALSE(CSequence::SIsChangeGuardSet());
    EXPECT_EQ(0x37u, sequence->GetFlags());
    CSequence::SSetChangeGuard(true);
    sequence->ResetToDefaults();
    // The guard was up before the reset and has to be up after it: the reset puts back the earlier
    // value and doesn't simply clear it.
    EXPECT_TRUE(CSequence::SIsChangeGuardSet());
    delete sequence;
}

TEST_F(SequenceTest, LegacyAndIgnoredPropertyLines)
{
    struct Case { const char* line; int32_t blitType; };
    // The old line maps to the black bias blit type, whatever the case of its name, and 7 works
    // like 1. With 0 the type stays Normal, and the ignored Dither line changes nothing.
    const Case cases[] = {
        { "Load Black Bias=1", BLIT_TYPE_BLEND_BLACK_BIAS },
        { "LOAD BLACK BIAS=7", BLIT_TYPE_BLEND_BLACK_BIAS },
        { "Load Black Bias=0", BLIT_TYPE_NORMAL },
        { "Dither=1", BLIT_TYPE_NORMAL },
    };
    for (const Case& c : cases) {
        // Blit Type=Normal comes first, so a different type at the end is due to the tested line.
        // Use Every=4 comes after it and shows that reading went on past the old or ignored line.
        std::string text = std::string("CSequence\r\n{\r\nBlit Type=Normal\r\n") + c.line
                           + "\r\nUse Every=4\r\n}\r\n";
        CMemoryFile file(spritestest::Bytes(text.begin(), text.end()));
        CSequence sequence;
        ASSERT_TRUE(ReadObjectAscii(&sequence, file)) << c.line;
        EXPECT_EQ(c.blitType, sequence.GetBlitTypeIndex()) << c.line;
        EXPECT_EQ(4u, sequence.GetUseEvery()) << c.line;
    }
}

TEST_F(SequenceTest, TextFormSkipsTheFrameCount)
{
    CSequence* sequence = MakeSequence(3);
    CMemoryFile file;
    WriteObjectAscii(sequence, file, true);
    spritestest::Bytes bytes = file.Contents();
    std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(0u, text.find("CSequence\r\n{\r\n"));
    // Properties are written as tab, name, equals sign and value. The nameless count would show up
    // as a tab followed directly by an equals sign.
    EXPECT_EQ(std::string::npos, text.find("\t=")) << text;
    EXPECT_NE(std::string::npos, text.find("\tJPEG Quality 2=80\r\n")) << text;
    // A reset keeps the frames the sequence holds.
    sequence->ResetToDefaults();
    EXPECT_EQ(3u, sequence->GetFrameCount());
    delete sequence;
}

// A text line "=N" names the nameless count: the count stays with the frames, and the binary and
// compiled forms of the sequence read back.
TEST_F(SequenceTest, TextLineOfTheNamelessCountDoesNotSetTheFrameCount)
{
    for (uint32_t frames : { 0u, 2u }) {
        SCOPED_TRACE(frames);
        CSequence* sequence = MakeSequence(frames);
        // Tries both ways to address the nameless property, the bare "=5" and the form with the
        // class name in front. Use Every=2 between them shows that the other lines still take
        // effect.
        const std::string text = "CSequence\r\n{\r\n=5\r\nUse Every=2\r\nCSequence::=7\r\n}\r\n";
        CMemoryFile file(spritestest::Bytes(text.begin(), text.end()));
        ASSERT_TRUE(ReadObjectAscii(sequence, file));
        EXPECT_EQ(2u, sequence->GetUseEvery());
        EXPECT_EQ(frames, sequence->GetFrameCount());

        // The binary form does store the count, so a count that disagreed with the frames held
        // would spoil this round trip.
        CMemoryFile binary;
        WriteObjectBin(sequence, binary);
        CMemoryFile in(binary.Contents());
        // The target starts with one frame, which differs from both expected counts, so a read
        // that left it alone would fail the check.
        CSequence* copy = MakeSequence(1);
        ASSERT_TRUE(ReadObjectBin(copy, in));
        EXPECT_EQ(frames, copy->GetFrameCount());
        delete copy;
        delete sequence;
    }
}

TEST_F(SequenceTest, BinaryRoundTripKeepsSlotsAndDropsEmptyFrames)
{
    CSequence* sequence = MakeSequence(0);
    sequence->AddFrame(MakeFrame(6, 3, -1, -2), false, false);
    sequence->AddFrame(nullptr, false, false);
    // This frame has no picture because Create is not called on it. It is written like the null
    // slot before it, and both read back as null while the total stays at four slots.
    CFrame* empty = new (__FILE__, __LINE__) CFrame;
    sequence->AddFrame(empty, false, false);
    sequence->AddFrame(MakeFrame(2, 8, 4, 5), false, false);
    sequence->SetUseEvery(3);

    CMemoryFile file;
    WriteObjectBin(sequence, file);
    spritestest::Bytes bytes = file.Contents();

    CSequence* copy = MakeSequence(2);          // frames it holds are replaced
    CMemoryFile in(bytes);
    ASSERT_TRUE(ReadObjectBin(copy, in));
    ASSERT_EQ(4u, copy->GetFrameCount());
    EXPECT_EQ(3u, copy->GetUseEvery());
    EXPECT_EQ(nullptr, copy->GetFrame(1));
    EXPECT_EQ(nullptr, copy->GetFrame(2));
    ASSERT_NE(nullptr, copy->GetFrame(0));
    EXPECT_EQ(6, copy->GetFrame(0)->GetWidth());
    EXPECT_EQ(-2, copy->GetFrame(0)->GetYOffset());
    CPixelColor color;
    // Pixel positions include the frame offset. The frame starts at (-1, -2) and is 6 x 3, so (0,
    // -1) is its second pixel in the second row. Green is 20 from the fill colour in MakeFrame.
    ASSERT_TRUE(copy->GetFrame(0)->GetPixelColor(0, -1, color));
    EXPECT_EQ(20, int(color.m_Green));
    ASSERT_NE(nullptr, copy->GetFrame(3));
    EXPECT_EQ(8, copy->GetFrame(3)->GetHeight());
    CRect a, b;
    sequence->GetBounds(a);
    copy->GetBounds(b);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.bottom, b.bottom);

    // The bounds are big-endian words right after the properties: find left = -1 as FF FF FF FF
    // followed by top = -2 (FF FF FF FE).
    const uint8_t pattern[] = { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE };
    // The eight bytes are searched for, so the check doesn't depend on how long the properties
    // before them are. Left and top come from the first frame, which reaches furthest up and left.
    EXPECT_NE(bytes.end(), std::search(bytes.begin(), bytes.end(), pattern, pattern + 8));

    // Cut short anywhere in the frames: the read fails and leaves the sequence empty.
    for (size_t cut : { bytes.size() - 1, bytes.size() - 40 }) {
        // One cut loses just the last byte, the other the last 40. Frames read before the end of
        // the data must not stay in the sequence after a failed read.
        CMemoryFile shortFile(spritestest::Bytes(bytes.begin(), bytes.begin() + long(cut)));
        CSequence* damaged = MakeSequence(0);
        EXPECT_FALSE(ReadObjectBin(damaged, shortFile)) << cut;
        EXPECT_EQ(0u, damaged->GetFrameCount()) << cut;
        delete damaged;
    }
    delete copy;
    delete sequence;
}

TEST_F(SequenceTest, BinaryFrameCountBeyondTheBytesLeftFailsWithoutAllocating)
{
    CSequence* sequence = MakeSequence(3);
    CMemoryFile file;
    WriteObjectBin(sequence, file);
    spritestest::Bytes bytes = file.Contents();
    // The count is the first property value after the format and version floats.
    const uint8_t three[] = { 0x00, 0x00, 0x00, 0x03 };
    // The search skips the two four-byte floats at the start. The check below it makes sure the
    // match lies near the head of the file, so that the count is changed and not some later bytes
    // that happen to be equal.
    auto at = std::search(bytes.begin() + 8, bytes.end(), three, three + 4);
    ASSERT_LT(at - bytes.begin(), 20);
    // The count is stored with its highest byte first, so this turns 3 into 0x7F000003, over two
    // thousand million frames. The read has to refuse it against the bytes left.
    at[0] = 0x7F;
    CMemoryFile in(bytes);
    CSequence* damaged = MakeSequence(0);
    EXPECT_FALSE(ReadObjectBin(damaged, in));
    EXPECT_EQ(0u, damaged->GetFrameCount());
    delete damaged;
    delete sequence;
}

TEST_F(SequenceTest, CutFromStripMakesEqualSlicesAndAppliesTheRenderOffset)
{
    CFrame strip;
    strip.Create(31, 6, 32);
    // Red encodes the column and green the row, so a pixel tells where in the strip it came from.
    // The largest red value is 30 * 8 = 240, which still fits a byte.
    for (int x = 0; x < 31; ++x)
        for (int y = 0; y < 6; ++y)
            strip.SetPixel(x, y, CPixelColor(x * 8, y * 8, 0, 255));
    CSequence* sequence = MakeSequence(2);
    sequence->SetRenderXOffset(2);
    // 31 columns in 3 slices give 10 each, starting at columns 0, 10 and 20, and column 30 is left
    // over. The two frames from MakeSequence are replaced.
    sequence->CutFromStrip(&strip, 3, false, false);
    ASSERT_EQ(3u, sequence->GetFrameCount());
    for (uint32_t k = 0; k < 3; ++k) {
        CFrame* frame = sequence->GetFrame(k);
        ASSERT_NE(nullptr, frame);
        EXPECT_EQ(10, frame->GetWidth());
        EXPECT_EQ(6, frame->GetHeight());
        // The render offset of 2 was set before the cut, and the new frames take it on as -2.
        EXPECT_EQ(-2, frame->GetXOffset());
        CPixelColor color;
        // -2 + 3 is column 3 of the slice once the offset is counted. For slice 1 that is strip
        // column 13, with red 13 * 8 = 104.
        ASSERT_TRUE(frame->GetPixelColor(-2 + 3, 0, color));
        EXPECT_EQ(int(k * 10 + 3) * 8, int(color.m_Red)) << k;
    }
    delete sequence;
}

TEST_F(SequenceTest, AddFrameCentresAndCopyTimingCopiesTheRate)
{
    CSequence* sequence = MakeSequence(0);
    // The last argument centres the frame by moving its offset back by half the size: 10 x 6 gives
    // (-5, -3).
    sequence->AddFrame(MakeFrame(10, 6), false, true);
    EXPECT_EQ(-5, sequence->GetFrame(0)->GetXOffset());
    EXPECT_EQ(-3, sequence->GetFrame(0)->GetYOffset());

    CSequence* other = MakeSequence(0);
    other->SetFramesPerSecond(24.0f);
    other->SetUseEvery(3);
    other->SetAlwaysIncludeLastFrame(true);
    CSequence copy;
    // Three values differ from what a new sequence has, so each check below fails if its value is
    // not copied.
    copy.CopyTiming(other);
    EXPECT_EQ(24.0f, copy.GetNominalFramesPerSecond());
    EXPECT_EQ(3u, copy.GetUseEvery());
    EXPECT_TRUE(copy.GetAlwaysIncludeLastFrame());

    uint32_t bare = sequence->GetClassInfo()->GetObjectSize();
    // The usage is the object size from the class record plus what the one frame reports and 4
    // bytes more. The 4 is a fixed number here and doesn't follow the size of a pointer.
    EXPECT_EQ(bare + sequence->GetFrame(0)->GetMemoryUsage() + 4, sequence->GetMemoryUsage());
    delete other;
    delete sequence;
}

} // namespace
