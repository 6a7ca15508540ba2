// The filter chain: ordering by id, the factory's refusals and side effects, copies, applying a
// chain, the target depth and the default chain of loaded frames.
#include "FilterChangeBitDepth.h"
#include "FilterRLEColor0.h"
#include "Frame.h"
#include "FrameFilter.h"
#include "FrameFilters.h"
#include "TestIsolation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

[[maybe_unused]] const bool s_Registered = TestIsolation::AddReset([] {
    SetFrameBitDepth(0);
    CFrame::SGetDefaultFilterChain().ClearChain();
});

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
    CRecordingFilter(int32_t id, bool answer, std::vector<int32_t>& log) : CFrameFilter(id), m_Answer(answer), m_Log(log) {}
    CFrameFilter* Clone() override { return new (__FILE__, __LINE__) CRecordingFilter(m_Id, m_Answer, m_Log); }
    bool Apply(CFrameInterface* frame, const CRect& bounds) override
    {
        m_Log.push_back(m_Id);
        m_Bounds.push_back(bounds);
        // Later filters must still see the bounds from before the first one changed the frame.
        static_cast<CFrame*>(frame)->Create(1, 1, 8);
        return m_Answer;
    }
    bool                    m_Answer;
    std::vector<int32_t>&   m_Log;
    std::vector<CRect>      m_Bounds;
};

TEST(FrameFilterTest, FiltersAreKeptInIdOrderWhateverTheOrderOfAdding)
{
    std::vector<int32_t> order = { 3, 6, 7, 8, 11 };
    do {
        CFrameFilter chain;
        for (int32_t id : order)
            EXPECT_TRUE(chain.AddFilter(id));
        EXPECT_EQ(Ids(chain), (std::vector<int32_t>{ 3, 6, 7, 8, 11 }));
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(FrameFilterTest, FactoryIdsNineAndTwelveMakeEightAndEleven)
{
    CFrameFilter chain;
    EXPECT_TRUE(chain.AddFilter(8));
    EXPECT_FALSE(chain.AddFilter(9));
    EXPECT_TRUE(chain.RemoveFilter(8));
    EXPECT_TRUE(chain.AddFilter(9));
    EXPECT_TRUE(chain.HasFilter(8));
    EXPECT_FALSE(chain.HasFilter(9));
    EXPECT_EQ(static_cast<CFilterRLEColor0*>(chain.FindFilter(8))->GetMode(), 1u);
    EXPECT_FALSE(chain.AddFilter(8));

    SetFrameBitDepth(16);
    EXPECT_TRUE(chain.AddFilter(12));
    EXPECT_FALSE(chain.HasFilter(12));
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
    for (int32_t id : { 0, 1, 13, -1, 6 }) {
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

TEST(FrameFilterTest, TargetDepthWithoutADepthFilterIsTheDefaultOrTheFrameBitDepth)
{
    CFrameFilter chain;
    EXPECT_EQ(chain.GetTargetDepth(), 8);
    SetFrameBitDepth(32);
    EXPECT_EQ(chain.GetTargetDepth(), 32);
    chain.SetDefaultDepth(16);
    EXPECT_EQ(chain.GetTargetDepth(), 16);
    chain.SetDefaultDepth(0);
    EXPECT_EQ(chain.GetDefaultDepth(), 32);
}

TEST(FrameFilterTest, RemoveAndCopyKeepTheRestOfTheChains)
{
    CFrameFilter chain;
    for (int32_t id : { 2, 3, 6, 7 })
        chain.AddFilter(id);
    static_cast<CFilterRemoveDeadAlpha*>(chain.FindFilter(3))->m_Threshold = 3;
    EXPECT_TRUE(chain.RemoveFilter(6));
    EXPECT_EQ(Ids(chain), (std::vector<int32_t>{ 2, 3, 7 }));

    CFrameFilter destination;
    destination.AddFilter(6);
    CFrameFilter* kept = destination.FindFilter(6);
    destination.AddFilter(3);
    static_cast<CFilterRemoveDeadAlpha*>(destination.FindFilter(3))->m_Threshold = 9;
    chain.SetChanged();
    chain.CopyChain(destination);
    EXPECT_EQ(Ids(destination), (std::vector<int32_t>{ 2, 3, 6, 7 }));
    EXPECT_EQ(destination.FindFilter(6), kept);
    EXPECT_EQ(static_cast<CFilterRemoveDeadAlpha*>(destination.FindFilter(3))->m_Threshold, 9u);
    EXPECT_EQ(destination.IsChanged(), 1u);

    CFrameFilter fresh;
    chain.CopyChain(fresh);
    EXPECT_EQ(static_cast<CFilterRemoveDeadAlpha*>(fresh.FindFilter(3))->m_Threshold, 3u);
    EXPECT_NE(fresh.FindFilter(3), chain.FindFilter(3));
}

TEST(FrameFilterTest, ApplyAllRunsEveryFilterInOrderAndAndsTheAnswers)
{
    std::vector<int32_t> log;
    CFrameFilter chain;
    auto* failing = new (__FILE__, __LINE__) CRecordingFilter(2, false, log);
    auto* last = new (__FILE__, __LINE__) CRecordingFilter(5, true, log);
    EXPECT_TRUE(chain.InsertFilter(last));
    EXPECT_TRUE(chain.InsertFilter(failing));
    CRecordingFilter duplicate(5, true, log);
    EXPECT_FALSE(chain.InsertFilter(&duplicate));   // refused: the caller keeps it

    CFrame frame;
    frame.Create(7, 3, 32);
    EXPECT_FALSE(chain.ApplyAll(&frame));
    EXPECT_EQ(log, (std::vector<int32_t>{ 2, 5 }));
    ASSERT_EQ(last->m_Bounds.size(), 1u);
    EXPECT_EQ(last->m_Bounds[0].right, 7);
    EXPECT_EQ(last->m_Bounds[0].bottom, 3);

    log.clear();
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

    chain.AddFilter(2);
    SetFrameBitDepth(16);
    CFrameFilter& again = CFrame::SGetDefaultFilterChain();
    EXPECT_EQ(&again, &chain);
    EXPECT_EQ(Ids(again), (std::vector<int32_t>{ 3, 6, 7, 8, 11 }));
    depth = dynamic_cast<CFilterChangeBitDepth*>(again.FindFilter(11));
    EXPECT_EQ(depth->GetDither(), 1u);
    EXPECT_EQ(depth->GetTargetDepthSetting(), 16u);
    EXPECT_EQ(static_cast<CFilterRLEColor0*>(again.FindFilter(8))->GetMode(), 1u);
}

} // namespace
