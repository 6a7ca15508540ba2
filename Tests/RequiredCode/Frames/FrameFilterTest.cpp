// The filter chain: ordering by id, the factory's refusals and side effects, copies, applying a
// chain, the target depth and the default chain of loaded frames.
#include "FilterChangeBitDepth.h"
#include "FilterRLEColor0.h"
#include "Frame.h"
#include "FrameFilter.h"
#include "FrameFilters.h"
#include "ColorPacking.h"
#include "TestIsolation.h"

#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <vector>

namespace {

// The frame bit depth and the default chain outlive a single test, so this hook puts both back.
// The depth goes first because SGetDefaultFilterChain refills the chain after a depth change;
// clearing comes last so that the chain ends up empty.
[[maybe_unused]] const bool s_Registered = TestIsolation::AddReset([] {
    SetFrameBitDepth(0);
    CFrame::SGetDefaultFilterChain().ClearChain();
});

// The chain object itself is the list head. The walk starts at its GetNext, so the head's own id
// is not listed and an empty chain gives an empty vector.
std::vector<int32_t> Ids(CFrameFilter& chain)
{
    std::vector<int32_t> ids;
    for (CFrameFilter* filter = chain.GetNext(); filter; filter = filter->GetNext())
        ids.push_back(filter->GetId());
    return ids;
}

// Records the order in which filters run and answers as told.
class CRecordingFilter : public CFrameFilter
{
public:
    // The log is held by reference and shared with clones, so it must outlive the filter and the
    // chain that holds it.
    CRecordingFilter(int32_t id, bool answer, std::vector<int32_t>& log) : CFrameFilter(id), m_Answer(answer), m_Log(log) {}
    CFrameFilter* Clone() override { return new (__FILE__, __LINE__) CRecordingFilter(m_Id, m_Answer, m_Log); }
    bool Apply(CFrameInterface* frame, const CRect& bounds) override
    {
        m_Log.push_back(m_Id);
        m_Bounds.push_back(bounds);
        // Later filters must still see the bounds from before the first one changed the frame.
        static_cast<CFrame*>(frame)->Create(1, 1, 8);
        // The frame has already been re-created by now, so a false answer from this filter does
        // not mean an untouched frame.
        return m_Answer;
    }
    bool                    m_Answer;
    std::vector<int32_t>&   m_Log;
    std::vector<CRect>      m_Bounds;
};

TEST(FrameFilterTest, FiltersAreKeptInIdOrderWhateverTheOrderOfAdding)
{
    // Must start sorted: next_permutation then visits all 120 orders and returns false when it
    // wraps back to this one.
    std::vector<int32_t> order = { 3, 6, 7, 8, 11 };
    do {
        // A new chain per order, since ids left from the previous pass would be refused as
        // duplicates.
        CFrameFilter chain;
        for (int32_t id : order)
            EXPECT_TRUE(chain.AddFilter(id));
        EXPECT_EQ(Ids(chain), (std::vector<int32_t>{ 3, 6, 7, 8, 11 }));
    } while (std::next_permutation(order.begin(), order.end()));
}

// 9 and 12 are ids for the factory alone: the filters they make carry 8 and 11. The duplicate
// check goes by the id of the product, so an 8 in the chain blocks 9, and a filter added as 9
// blocks a later 8.
TEST(FrameFilterTest, FactoryIdsNineAndTwelveMakeEightAndEleven)
{
    CFrameFilter chain;
    EXPECT_TRUE(chain.AddFilter(8));
    EXPECT_FALSE(chain.AddFilter(9));
    EXPECT_TRUE(chain.RemoveFilter(8));
    EXPECT_TRUE(chain.AddFilter(9));
    EXPECT_TRUE(chain.HasFilter(8));
    EXPECT_FALSE(chain.HasFilter(9));
    // Added as 9, the filter has mode 1 even though the target depth is still 8, where a plain 8
    // gets mode 0.
    EXPECT_EQ(static_cast<CFilterRLEColor0*>(chain.FindFilter(8))->GetMode(), 1u);
    EXPECT_FALSE(chain.AddFilter(8));

    SetFrameBitDepth(16);
    EXPECT_TRUE(chain.AddFilter(12));
    EXPECT_FALSE(chain.HasFilter(12));
    // The filter made by 12 has to be looked up as 11; the dynamic_cast also proves its type
    // before the dither setting is read.
    auto* depth = dynamic_cast<CFilterChangeBitDepth*>(chain.FindFilter(11));
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->GetDither(), 1u);
    EXPECT_EQ(chain.GetTargetDepth(), 16);
    EXPECT_FALSE(chain.AddFilter(11));
    EXPECT_FALSE(chain.AddFilter(12));
}

TEST(FrameFilterTest, RefusalsClearTheChangedFlagAndLeaveTheChain)
{
    CFrameFilter chain;
    chain.AddFilter(6);
    // 0, 1, 13 and -1 are ids the factory does not make; 6 is refused because the chain already
    // holds it.
    for (int32_t id : { 0, 1, 13, -1, 6 }) {
        // Raised again on each pass, so that the 0 read below can only come from the refusal
        // itself.
        chain.SetChanged();
        EXPECT_FALSE(chain.AddFilter(id)) << id;
        EXPECT_EQ(chain.IsChanged(), 0u);
    }
    chain.SetChanged();
    EXPECT_FALSE(chain.RemoveFilter(3));
    EXPECT_EQ(chain.IsChanged(), 0u);
    EXPECT_EQ(Ids(chain), (std::vector<int32_t>{ 6 }));
}

TEST(FrameFilterTest, FactorySettingsFollowTheTargetDepth)
{
    // Black bias for a target other than 8 brings the black-blending removal with it.
    SetFrameBitDepth(16);
    CFrameFilter wide;
    // One call adds two filters here: with target 16 the chain becomes 4, 7, while with target 8
    // it stays at 4.
    EXPECT_TRUE(wide.AddFilter(4));
    EXPECT_EQ(Ids(wide), (std::vector<int32_t>{ 4, 7 }));
    SetFrameBitDepth(8);
    CFrameFilter narrow;
    EXPECT_TRUE(narrow.AddFilter(4));
    EXPECT_EQ(Ids(narrow), (std::vector<int32_t>{ 4 }));

    // The run-length mode is fixed from the target depth when the filter is made.
    narrow.AddFilter(8);
    EXPECT_EQ(static_cast<CFilterRLEColor0*>(narrow.FindFilter(8))->GetMode(), 0u);
    CFrameFilter withDepth;
    SetFrameBitDepth(16);
    // The depth filter takes 16 from the frame bit depth of this moment. When that drops to 8 on
    // the next line, the chain's target stays 16, so the run-length filter added afterwards gets
    // mode 1 and not 0.
    withDepth.AddFilter(11);
    SetFrameBitDepth(8);
    withDepth.AddFilter(8);
    EXPECT_EQ(withDepth.GetTargetDepth(), 16);
    EXPECT_EQ(static_cast<CFilterRLEColor0*>(withDepth.FindFilter(8))->GetMode(), 1u);

    CFrameFilter deadAlpha;
    deadAlpha.AddFilter(3);
    EXPECT_EQ(static_cast<CFilterRemoveDeadAlpha*>(deadAlpha.FindFilter(3))->m_Threshold, 5u);
    deadAlpha.AddFilter(5);
    EXPECT_EQ(static_cast<CFilterZeroAlphaOnBlack*>(deadAlpha.FindFilter(5))->m_Threshold, 15u);
}

// The target is looked for in steps: the chain's own default depth, then the frame bit depth, then
// 8 when neither is set. The first check therefore needs the frame bit depth to be 0 at the start.
TEST(FrameFilterTest, TargetDepthWithoutADepthFilterIsTheDefaultOrTheFrameBitDepth)
{
    CFrameFilter chain;
    EXPECT_EQ(chain.GetTargetDepth(), 8);
    SetFrameBitDepth(32);
    EXPECT_EQ(chain.GetTargetDepth(), 32);
    chain.SetDefaultDepth(16);
    EXPECT_EQ(chain.GetTargetDepth(), 16);
    // Zero withdraws the chain's own default, and the getter answers the frame bit depth, 32,
    // instead of 0.
    chain.SetDefaultDepth(0);
    EXPECT_EQ(chain.GetDefaultDepth(), 32);
}

TEST(FrameFilterTest, RemoveAndCopyKeepTheRestOfTheChains)
{
    CFrameFilter chain;
    for (int32_t id : { 2, 3, 6, 7 })
        chain.AddFilter(id);
    // 3 differs from the factory's 5, so the copy checked at the end can be told from a newly made
    // filter.
    static_cast<CFilterRemoveDeadAlpha*>(chain.FindFilter(3))->m_Threshold = 3;
    EXPECT_TRUE(chain.RemoveFilter(6));
    EXPECT_EQ(Ids(chain), (std::vector<int32_t>{ 2, 3, 7 }));

    CFrameFilter destination;
    destination.AddFilter(6);
    CFrameFilter* kept = destination.FindFilter(6);
    destination.AddFilter(3);
    static_cast<CFilterRemoveDeadAlpha*>(destination.FindFilter(3))->m_Threshold = 9;
    chain.SetChanged();
    // CopyChain merges into the destination: 2 and 7 are added, the 3 already there keeps its
    // threshold of 9, and 6, which the source lacks, stays the same object.
    chain.CopyChain(destination);
    EXPECT_EQ(Ids(destination), (std::vector<int32_t>{ 2, 3, 6, 7 }));
    EXPECT_EQ(destination.FindFilter(6), kept);
    EXPECT_EQ(static_cast<CFilterRemoveDeadAlpha*>(destination.FindFilter(3))->m_Threshold, 9u);
    EXPECT_EQ(destination.IsChanged(), 1u);

    CFrameFilter fresh;
    chain.CopyChain(fresh);
    EXPECT_EQ(static_cast<CFilterRemoveDeadAlpha*>(fresh.FindFilter(3))->m_Threshold, 3u);
    // The copy is a separate object, so changing a threshold in one chain leaves the other alone.
    EXPECT_NE(fresh.FindFilter(3), chain.FindFilter(3));
}

TEST(FrameFilterTest, ApplyAllRunsEveryFilterInOrderAndAndsTheAnswers)
{
    // Declared before the chain so that it is destroyed after it; the filters in the chain refer
    // to it.
    std::vector<int32_t> log;
    CFrameFilter chain;
    auto* failing = new (__FILE__, __LINE__) CRecordingFilter(2, false, log);
    auto* last = new (__FILE__, __LINE__) CRecordingFilter(5, true, log);
    // Inserted as 5 and then 2, yet expected to run as 2 and then 5: the id decides, not the order
    // of insertion.
    EXPECT_TRUE(chain.InsertFilter(last));
    EXPECT_TRUE(chain.InsertFilter(failing));
    CRecordingFilter duplicate(5, true, log);
    EXPECT_FALSE(chain.InsertFilter(&duplicate));   // refused: the caller keeps it

    CFrame frame;
    frame.Create(7, 3, 32);
    // Filter 2 answers false and filter 5 still runs. The result is the AND of both answers, not a
    // stop at the first failure.
    EXPECT_FALSE(chain.ApplyAll(&frame));
    EXPECT_EQ(log, (std::vector<int32_t>{ 2, 5 }));
    ASSERT_EQ(last->m_Bounds.size(), 1u);
    // Filter 2 has shrunk the frame to 1 x 1 by the time filter 5 runs, so 7 and 3 show that the
    // bounds were taken once, before the first filter.
    EXPECT_EQ(last->m_Bounds[0].right, 7);
    EXPECT_EQ(last->m_Bounds[0].bottom, 3);

    log.clear();
    // From here on the failing pointer must not be used; the chain has let go of that filter.
    chain.RemoveFilter(2);
    EXPECT_TRUE(chain.ApplyAll(&frame));
    EXPECT_EQ(log, (std::vector<int32_t>{ 5 }));
}

TEST(FrameFilterTest, DefaultChainIsRebuiltForTheFrameBitDepth)
{
    CFrameFilter& chain = CFrame::SGetDefaultFilterChain();
    EXPECT_EQ(Ids(chain), (std::vector<int32_t>{ 3, 6, 7, 8, 11 }));
    auto* depth = dynamic_cast<CFilterChangeBitDepth*>(chain.FindFilter(11));
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->GetDither(), 0u);
    EXPECT_EQ(depth->GetTargetDepthSetting(), 8u);
    EXPECT_EQ(static_cast<CFilterRLEColor0*>(chain.FindFilter(8))->GetMode(), 0u);

    // An extra filter in the shared chain. It is gone after the depth change, because the next
    // SGetDefaultFilterChain builds the list anew inside the same object.
    chain.AddFilter(2);
    SetFrameBitDepth(16);
    CFrameFilter& again = CFrame::SGetDefaultFilterChain();
    EXPECT_EQ(&again, &chain);
    EXPECT_EQ(Ids(again), (std::vector<int32_t>{ 3, 6, 7, 8, 11 }));
    // Looked up again, as the pointer from before the rebuild belongs to the old list.
    depth = dynamic_cast<CFilterChangeBitDepth*>(again.FindFilter(11));
    EXPECT_EQ(depth->GetDither(), 1u);
    EXPECT_EQ(depth->GetTargetDepthSetting(), 16u);
    EXPECT_EQ(static_cast<CFilterRLEColor0*>(again.FindFilter(8))->GetMode(), 1u);
}

} // namespace

namespace {

// The default chain at depth 16 takes a 32-bit picture all the way to a drawable run-length
// frame: dead alpha gone, borders cropped, black blending undone, opaque colours dithered onto
// the 5-6-5 grid, planes re-coded to 16-bit values and alpha bytes, and planes at exact size.
TEST(FrameFilterTest, DefaultChainAtSixteenBitsMakesADrawableRunLengthFrame)
{
    SetFrameBitDepth(16);
    CFrame frame;
    frame.Create(6, 3, 32);
    uint8_t* row1 = frame.GetPixels() + 6 * 4;
    // Bytes are red, green, blue, alpha. The pixels go to columns 1 to 3 of row 1: one opaque, one
    // translucent, and one whose alpha of 2 lies under the dead-alpha threshold of 5, so that
    // cropping leaves two columns.
    const uint8_t pixels[3][4] = { { 200, 100, 50, 255 }, { 80, 40, 20, 128 }, { 90, 90, 90, 2 } };
    memcpy(row1 + 1 * 4, pixels, sizeof pixels);
    ASSERT_TRUE(CFrame::SGetDefaultFilterChain().ApplyAll(&frame));

    EXPECT_EQ(frame.GetBitsPerPixel(), 16);
    EXPECT_EQ(frame.GetFormat() & FRAME_LAYOUT_MASK, FRAME_LAYOUT_RLE_ALPHA);
    EXPECT_EQ(frame.GetWidth(), 2);
    EXPECT_EQ(frame.GetHeight(), 1);
    EXPECT_EQ(frame.GetXOffset(), 1);
    EXPECT_EQ(frame.GetYOffset(), 1);

    // A plane starts with a 4-byte size that counts itself, so the codes run from byte 4 up to
    // that size.
    auto codes = [](const uint8_t* plane) {
        uint32_t size;
        memcpy(&size, plane, 4);
        return std::vector<uint8_t>(plane + 4, plane + size);
    };
    auto word = [](uint32_t value) {
        const uint16_t w = uint16_t(value);
        std::vector<uint8_t> bytes(2);
        memcpy(bytes.data(), &w, 2);
        return bytes;
    };
    std::vector<uint8_t> plane0 = { 0x41 };
    // 200, 100, 50 moves to nearby steps of the 5-6-5 grid: 24/31, 24/63 and 6/31 of 255 are about
    // 197, 97 and 49.
    const std::vector<uint8_t> opaque = word(RGBTo565(197, 97, 49));
    plane0.insert(plane0.end(), opaque.begin(), opaque.end());
    plane0.push_back(0x81);
    EXPECT_EQ(codes(frame.GetPixels()), plane0);
    // Plane 4 mirrors plane 0: 0x81 passes over the opaque pixel, and 0x41 is followed by the
    // value of the translucent one.
    std::vector<uint8_t> plane4 = { 0x81, 0x41 };
    // Undoing the black blending multiplies by 255/128: 80, 40, 20 becomes 159, 80, 40.
    const std::vector<uint8_t> translucent = word(RGBTo565(159, 80, 40));
    plane4.insert(plane4.end(), translucent.begin(), translucent.end());
    ASSERT_NE(frame.GetPlane4Pixels(), nullptr);
    EXPECT_EQ(codes(frame.GetPlane4Pixels()), plane4);
    ASSERT_NE(frame.GetPlane3Pixels(), nullptr);
    EXPECT_EQ(codes(frame.GetPlane3Pixels()), std::vector<uint8_t>{ 128 });
    EXPECT_EQ(frame.GetPlane1Pixels(), nullptr);

    CPixelColor colour;
    // Positions count from the hot spot. With the offset at 1, 1 this is column 1 of the cropped
    // row, the translucent pixel, still found where it lay before cropping.
    EXPECT_TRUE(frame.GetPixelColor(2, 1, colour));
    EXPECT_EQ(colour.m_Alpha, 128);
}

} // namespace
