// Subtracting a sequence from the frames of another, frame by frame.
#include "FatalReportTestSupport.h"
#include "FilterSubtractSequence.h"
#include "Frame.h"
#include "Sequence.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

CFrame* MakeFrame(int alpha)
{
    CFrame* frame = new (__FILE__, __LINE__) CFrame;
    frame->Create(4, 4, 32);
    frame->Fill(CPixelColor(200, 100, 50, alpha));
    return frame;
}

int AlphaAt(CFrame* frame, int x, int y)
{
    CPixelColor color;
    EXPECT_TRUE(frame->GetPixelColor(x, y, color));
    return color.m_Alpha;
}

TEST(FilterSubtractSequenceTest, SubtractsTheSubtrahendFramesInOrder)
{
    CSequence subtrahend;
    subtrahend.AddFrame(MakeFrame(100), false, false);
    subtrahend.AddFrame(nullptr, false, false);
    subtrahend.AddFrame(MakeFrame(255), false, false);

    CFilterSubtractSequence filter(&subtrahend);
    EXPECT_EQ(int32_t(FRAME_FILTER_SUBTRACT), filter.GetId());
    std::unique_ptr<CFrame> first(MakeFrame(255)), second(MakeFrame(255)), third(MakeFrame(255));
    CRect bounds;
    bounds.Set(0, 0, 4, 4);
    EXPECT_TRUE(filter.Apply(first.get(), bounds));
    EXPECT_EQ(155, AlphaAt(first.get(), 1, 1));
    EXPECT_TRUE(filter.Apply(second.get(), bounds));          // an absent frame subtracts nothing
    EXPECT_EQ(255, AlphaAt(second.get(), 1, 1));
    EXPECT_TRUE(filter.Apply(third.get(), bounds));
    EXPECT_EQ(0, AlphaAt(third.get(), 2, 3));
    EXPECT_EQ(3u, filter.GetNextFrameIndex());

    // A clone starts again at the first frame.
    std::unique_ptr<CFrameFilter> clone(filter.Clone());
    std::unique_ptr<CFrame> again(MakeFrame(255));
    EXPECT_TRUE(clone->Apply(again.get(), bounds));
    EXPECT_EQ(155, AlphaAt(again.get(), 0, 0));

    // One frame more than the subtrahend has is fatal.
    std::unique_ptr<CFrame> fourth(MakeFrame(255));
    EXPECT_FATAL_STDOUT(filter.Apply(fourth.get(), bounds));
    EXPECT_EQ("SYSTEM MESSAGE: Fatal Error ... There were less frames is the sequence you were subtracting than "
              "in the sequence you were subtracting from.\n", ReadFatalReport());

    // An empty or missing subtrahend leaves the frames alone.
    CSequence empty;
    CFilterSubtractSequence none(&empty), missing(nullptr);
    EXPECT_TRUE(none.Apply(fourth.get(), bounds));
    EXPECT_TRUE(missing.Apply(fourth.get(), bounds));
    EXPECT_EQ(255, AlphaAt(fourth.get(), 0, 0));
}

} // namespace
