// A window's cached drawing record: made once, deleted when switched off or with the window, and
// never in the way of the window's direct drawing.
#include "WindowTestSupport.h"

#include "BatchedProxyFrame.h"
#include "MemFile.h"

using namespace WindowTestSupport;

namespace {

class JWindowBatchedDrawing : public CWindowTest
{
};

TEST_F(JWindowBatchedDrawing, TheRecordIsMadeOnceAndDeletedWhenSwitchedOff)
{
    CProbeWindow* window = new (__FILE__, __LINE__) CProbeWindow(nullptr, "w");
    EXPECT_EQ(nullptr, window->GetBatchedDrawing());
    window->SetBatchedDrawing(false);                   // nothing to delete
    EXPECT_EQ(nullptr, window->GetBatchedDrawing());

    window->SetBatchedDrawing(true);
    CBatchedProxyFrame* record = window->GetBatchedDrawing();
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(nullptr, record->GetTarget());
    EXPECT_EQ(0u, record->GetRecordStream().GetDataSize());
    window->SetBatchedDrawing(true);
    EXPECT_EQ(record, window->GetBatchedDrawing()) << "a window keeps the record it has";

    window->SetBatchedDrawing(false);
    EXPECT_EQ(nullptr, window->GetBatchedDrawing());
    window->SetBatchedDrawing(true);
    EXPECT_NE(nullptr, window->GetBatchedDrawing());
    delete window;                                      // with its record
}

// The record is only held: children with one still draw straight onto the frame, and nothing
// is recorded into it.
TEST_F(JWindowBatchedDrawing, AWindowWithARecordStillDrawsDirectly)
{
    CProbeWindow* root = new (__FILE__, __LINE__) CProbeWindow(nullptr, "root");
    root->SetRectXYWH(0, 0, 800, 600);
    CProbeWindow* child = new (__FILE__, __LINE__) CProbeWindow(nullptr, "child");
    child->SetRectXYWH(10, 20, 30, 40);
    child->m_Fill = true;
    child->m_FillColor = CPixelColor(0, 200, 0, 255);
    root->AddChild(child, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    child->SetBatchedDrawing(true);
    root->SetBatchedDrawing(true);

    COffsetClippedProxyFrame frame(&m_Screen);
    root->Draw(&frame);
    const uint8_t* inside = Pixel(25, 40);
    EXPECT_EQ(0, inside[0]);
    EXPECT_EQ(200, inside[1]);
    EXPECT_EQ(255, inside[3]);
    EXPECT_EQ(0, Pixel(9, 40)[3]);
    EXPECT_EQ(0u, child->GetBatchedDrawing()->GetRecordStream().GetDataSize());
    EXPECT_EQ(0u, root->GetBatchedDrawing()->GetRecordStream().GetDataSize());
    delete root;                                        // both records go with their windows
}

} // namespace
