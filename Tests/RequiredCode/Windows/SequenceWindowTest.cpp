// The sequence window: setting the sequence (disabled, sized, rate read once), looping with
// outward rounding in single precision, drawing with the hot spot at the corner, construction
// by name, and hovering.
#include "FatalReportTestSupport.h"
#include "ScreenWindowTestSupport.h"
#include "SequenceList.h"
#include "SequenceToolsTestSupport.h"
#include "SequenceWindow.h"

#include <memory>
#include <string>

using namespace WindowTestSupport;
using namespace SequenceToolsTestSupport;

namespace {

// The windows under test play sequences from MakeSequence, whose frames are told apart by the
// colour FrameColor gives for their index. DrawAlone puts the window on a blank m_Screen, At reads
// pixels relative to the window's corner, and FrameShown turns the corner's colour back into a
// frame index, so that a test can check the frame drawn as well as the position stored. The window
// keeps a plain pointer to its sequence, which is why the tests declare the sequence, or the list
// that holds it, before the window.
class SequenceWindowTest : public CScreenWindowTest
{
protected:
    // Draws the window alone into a clean screen, its upper-left corner at (100, 100).
    void DrawAlone(CSequenceWindow* window)
    {
        // Transparent black reads back as 0 through At, which is how the tests recognise a pixel
        // the window did not draw.
        m_Screen.Fill(CPixelColor(0, 0, 0, 0));
        COffsetClippedProxyFrame frame(&m_Screen);
        // The offset is subtracted: -100 puts the window's (0, 0) at pixel (100, 100), the same
        // 100 that At adds. The clip rectangle set below is in the window's own coordinates.
        frame.SetOffset(-100, -100);
        CRect clip;
        clip.Set(0, 0, window->GetWidth(), window->GetHeight());
        frame.SetClipRect(clip);
        window->Draw(&frame);
    }
    // Coordinates may be negative down to -100, so a test can look at the pixels left of and above
    // the window.
    uint32_t At(int x, int y) { return Rgba(m_Screen, 100 + x, 100 + y); }

    // The frame whose colour the window's corner shows, 999 for none.
    uint32_t FrameShown(CSequenceWindow* window, uint32_t count)
    {
        DrawAlone(window);
        // The lowest matching index wins, so the colours of the first count frames must all
        // differ. A corner left blank matches none of them and gives 999.
        for (uint32_t k = 0; k < count; ++k) {
            if (At(0, 0) == Rgba(FrameColor(k)))
                return k;
        }
        return 999;
    }
};

TEST_F(SequenceWindowTest, SetSequenceDisablesSizesAndReadsTheRateOnce)
{
    // Three frames of 40 x 40 with their upper-left corner at (-20, -30) from the hot spot. Only
    // the part right of and below the hot spot counts for the size: -20 + 40 = 20 wide, -30 + 40 =
    // 10 high.
    std::unique_ptr<CSequence> sequence = MakeSequence(3, 40, 40, -20, -30, 12.0f);
    CSequenceWindow window(nullptr, sequence.get(), CJString("Swim"));
    EXPECT_EQ(std::string("Swim"), window.GetTextCString());
    EXPECT_FALSE(window.IsEnabled()) << "the window takes no input";
    EXPECT_EQ(20, window.GetWidth()) << "the right edge of the bounds";
    EXPECT_EQ(10, window.GetHeight()) << "the bottom edge of the bounds";
    EXPECT_EQ(12.0f, window.GetFramesPerSecond());
    EXPECT_EQ(sequence.get(), window.GetSequence());

    sequence->SetFramesPerSecond(30.0f);
    // 0.125 s at the 12 frames a second read earlier is 1.5 frames; at the new rate of 30 it would
    // be 3.75. These values are exact in binary, so the comparison can be exact.
    window.Update(0.125f);
    EXPECT_EQ(1.5f, window.GetPosition()) << "a later rate does not reach the window";

    // Enabled by hand, and with the position still at 1.5, the window has something for the second
    // SetSequence to undo.
    window.SetEnabled(true);
    std::unique_ptr<CSequence> other = MakeSequence(2, 5, 6, 0, 0, 10.0f);
    window.SetSequence(other.get());
    EXPECT_FALSE(window.IsEnabled());
    EXPECT_EQ(0.0f, window.GetPosition());
    EXPECT_EQ(10.0f, window.GetFramesPerSecond());
    EXPECT_EQ(5, window.GetWidth());
    EXPECT_EQ(6, window.GetHeight());
}

TEST_F(SequenceWindowTest, UpdateWrapsWhileTheOutwardRoundedPositionReachesTheCount)
{
    std::unique_ptr<CSequence> sequence = MakeSequence(10, 2, 2, 0, 0, 15.0f);
    // The expected positions are written as float arithmetic because EXPECT_EQ compares exactly:
    // 9.6f - 10.0f is not the same float as -0.4f.
    struct { float m_From; float m_Seconds; float m_To; uint32_t m_Frame; } cases[] = {
        { 0.0f, 0.7f, 0.0f + 15.0f * 0.7f - 10.0f, 1 },    // 10.5 rounds to 11: 0.5, drawn as frame 1
        { 9.6f, 0.0f, 9.6f - 10.0f, 0 },                    // rounds to 10: -0.4, drawn as frame 0
        { 9.4f, 0.0f, 9.4f, 9 },                            // rounds to 9: kept
        { 8.0f, 0.1f, 8.0f + 15.0f * 0.1f - 10.0f, 999 },   // 9.5 rounds to 10: -0.5, which rounds to -1
        { 0.0f, 2.0f, 30.0f - 10.0f - 10.0f - 10.0f, 0 },   // several lengths at once
        { 0.25f, 0.0f, 0.25f, 0 },
        { 0.5f, 0.0f, 0.5f, 1 },
    };
    for (const auto& c : cases) {
        CSequenceWindow window(nullptr, sequence.get(), CJString("w"));
        // Update adds 15 frames a second and then takes off 10 for as long as the rounded position
        // reaches 10. Two seconds from 0 give 30, then 20, then 10, which still reaches the count,
        // and so end at 0.
        window.SetPosition(c.m_From);
        window.Update(c.m_Seconds);
        EXPECT_EQ(c.m_To, window.GetPosition()) << c.m_From << " + " << c.m_Seconds;
        EXPECT_EQ(c.m_Frame, FrameShown(&window, 10)) << c.m_From << " + " << c.m_Seconds << " (999: none)";
    }
    // Halves go away from zero on both sides. That is why a wrapped position of -0.4 still draws
    // frame 0, while -0.5 becomes -1 and draws nothing.
    EXPECT_EQ(1, CSequenceWindow::SRoundOutward(0.5f));
    EXPECT_EQ(-1, CSequenceWindow::SRoundOutward(-0.5f));
    EXPECT_EQ(0, CSequenceWindow::SRoundOutward(-0.4f));
    EXPECT_EQ(11, CSequenceWindow::SRoundOutward(10.5f));

    // With a count of 0, taking off the count would never bring the position down, so the wrapping
    // must be skipped: one second leaves 15.0. Drawing such a window only has to return.
    std::unique_ptr<CSequence> empty = MakeSequence(0, 1, 1, 0, 0, 15.0f);
    CSequenceWindow still(nullptr, empty.get(), CJString("w"));
    still.Update(1.0f);
    EXPECT_EQ(15.0f, still.GetPosition()) << "a sequence without frames is not wrapped";
    DrawAlone(&still);
}

TEST_F(SequenceWindowTest, DrawsWithTheHotSpotAtTheCornerClippedToTheWindow)
{
    // Frames 40 x 40 from (-20, -30): the window is 20 x 10 and shows their lower-right part.
    std::unique_ptr<CSequence> sequence = MakeSequence(2, 40, 40, -20, -30, 15.0f);
    CSequenceWindow window(nullptr, sequence.get(), CJString("w"));
    DrawAlone(&window);
    EXPECT_EQ(Rgba(FrameColor(0)), At(0, 0));
    EXPECT_EQ(Rgba(FrameColor(0)), At(19, 9));
    // This pixel and the one above the corner lie inside the 40 x 40 frame, at its (19, 30) and
    // (20, 29), so only clipping keeps them blank. The two checks after them lie past the frame's
    // own right and bottom edges.
    EXPECT_EQ(0u, At(-1, 0)) << "left of the hot spot stays outside";
    EXPECT_EQ(0u, At(0, -1)) << "above the hot spot stays outside";
    EXPECT_EQ(0u, At(20, 5));
    EXPECT_EQ(0u, At(5, 10));
}

TEST_F(SequenceWindowTest, ConstructionByNameFindsTheEntryOfTheGivenList)
{
    CSequenceList list;
    std::unique_ptr<CSequence> owned = MakeSequence(2, 8, 4, 0, 0, 15.0f);
    // Released before the list gets it, so that the unique_ptr does not delete the entry as well.
    CSequence* fish = owned.release();
    list.AddEntry(fish, "Fish");
    CSequenceWindow window(nullptr, "Fish", &list);
    // Built by name, the window takes the entry's name behind a "!DEBUG! " prefix as its text; the
    // other constructor keeps the text it is given.
    EXPECT_EQ(std::string("!DEBUG! Fish"), window.GetTextCString());
    EXPECT_EQ(fish, window.GetSequence());
    EXPECT_FALSE(window.IsEnabled());
    EXPECT_EQ(8, window.GetWidth());

    // An unknown name is a fatal error, not a window without a sequence, and the report has to
    // name the entry looked for.
    EXPECT_FATAL_STDOUT(CSequenceWindow missing(nullptr, "Crab", &list));
    EXPECT_NE(std::string::npos, ReadFatalReport().find("Crab"));
}

TEST_F(SequenceWindowTest, HoverShowsItsOwnToolTipOrPassesToTheParent)
{
    CInputProbe* parent = Add("parent", 0, 0, 200, 200);
    std::unique_ptr<CSequence> sequence = MakeSequence(1, 10, 10, 0, 0, 15.0f);
    CSequenceWindow* window = new (__FILE__, __LINE__) CSequenceWindow(parent, sequence.get(), CJString("w"));
    parent->AddChild(window, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);

    window->OnMouseHover(CPoint{ 3, 3 });
    EXPECT_EQ("hover parent", Log());
    EXPECT_TRUE(m_pRoot->GetToolTipText().IsEmpty());

    window->SetToolTip(CJString("A fish"));
    window->OnMouseHover(CPoint{ 3, 3 });
    // The log is not emptied between the two hovers, so a second call of the parent would have
    // added to it.
    EXPECT_EQ("hover parent", Log()) << "the parent is not asked";
    EXPECT_EQ(std::string("A fish"), m_pRoot->GetToolTipText().GetText());

    // With neither a tool tip nor a parent both ways out are closed, and the null parent must not
    // be followed.
    CSequenceWindow orphan(nullptr, sequence.get(), CJString("o"));
    orphan.OnMouseHover(CPoint{ 1, 1 });    // no parent: nothing happens
}

} // namespace
