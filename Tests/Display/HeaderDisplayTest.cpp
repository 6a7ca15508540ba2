// A column header of three columns over a window on a real X display (run under Xvfb by its own
// ctest entry, a 24-bit root): the divider lines come out in the header's colour and the titles
// leave ink inside their columns, read back with ImageMagick's "import".
#include "DisplayTestSupport.h"
#include "JHeader.h"
#include "WindowTestSupport.h"

#include "OffsetClippedProxyFrame.h"

using namespace DisplayTestSupport;
using namespace WindowTestSupport;

namespace {

using HeaderDisplayTest = CWindowDisplayTest;

TEST_F(HeaderDisplayTest, DividersAndTitlesReachTheScreen)
{
    OpenX11Window(32);
    if (HasFatalFailure())
        return;
    m_pRoot = new (__FILE__, __LINE__) CProbeWindow(nullptr, "root");
    m_pRoot->SetRectXYWH(0, 0, 800, 600);
    m_pRoot->m_Fill = true;
    m_pRoot->m_FillColor = CPixelColor(0, 0, 0, 255);
    CJHeader* header = new (__FILE__, __LINE__) CJHeader(m_pRoot);
    m_pRoot->AddChild(header, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    header->SetRectXYWH(100, 100, 300, 20);
    header->AddColumn(CJString("Name"), 120, nullptr, 0, 1, 0);
    header->AddColumn(CJString("Size"), 100, nullptr, 2, 0, 0);
    header->AddColumn(CJString("Kind"), 80, nullptr, 1, 1, 0);
    header->SetTextColor(255, 255, 255);

    CShot shot;
    ASSERT_NO_FATAL_FAILURE(DrawAndTakeShot(m_pRoot, shot));
    const uint32_t divider = (175u << 16) | (146u << 8) | 54u;
    EXPECT_EQ(divider, shot.At(100 + 119, 105));        // end of the first column
    EXPECT_EQ(divider, shot.At(100 + 219, 110));        // end of the second
    EXPECT_EQ(divider, shot.At(100 + 150, 119));        // the bottom line
    EXPECT_EQ(0x000000u, shot.At(100 + 150, 121));      // nothing below the header
    // The first title leaves ink between its margin and its column's end.
    bool ink = false;
    for (int y = 100; y < 118; ++y)
        for (int x = 103; x < 100 + 118; ++x)
            ink = ink || (shot.At(x, y) != 0 && shot.At(x, y) != divider);
    EXPECT_TRUE(ink);
}

} // namespace
