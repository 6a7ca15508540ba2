// An open combo box over a two-column list on a real X display (run under Xvfb by its own ctest
// entry, a 24-bit root): the list's selection bar, a tab-separated row whose first field is cut
// at its column, and the drop-down list in front with its texture and its own selection bar,
// read back with ImageMagick's "import".
#include "DisplayTestSupport.h"
#include "JComboBox.h"
#include "JHeader.h"
#include "JListBox.h"
#include "JPopUpListBox.h"
#include "WindowTestSupport.h"

#include "DynamicList.h"
#include "OffsetClippedProxyFrame.h"

using namespace DisplayTestSupport;
using namespace WindowTestSupport;

namespace {

const uint32_t kBackground = 0xC8C8C8;      // the root's fill
const uint32_t kShade = 0x655B55;           // the windows' shade colour: selection bars
const uint32_t kTexture = 0x283C78;         // the drop-down list's window texture

class ComboBoxDisplayTest : public CWindowDisplayTest
{
protected:
    // Any pixel of the rectangle that is neither of the given colours.
    static bool HasInk(const CShot& shot, int left, int top, int right, int bottom, uint32_t a, uint32_t b)
    {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (shot.At(x, y) != a && shot.At(x, y) != b)
                    return true;
        return false;
    }

};

TEST_F(ComboBoxDisplayTest, OpenListOverATwoColumnList)
{
    OpenX11Window(32);
    if (HasFatalFailure())
        return;
    SetCharHeight(*m_Font, 12);                 // inset 3, row height 16
    CFrame texture;
    Solid(texture, 32, kTexture >> 16, kTexture >> 8 & 0xFF, kTexture & 0xFF);
    m_Theme.m_pTexture = &texture;

    m_pRoot = new (__FILE__, __LINE__) CProbeWindow(nullptr, "root");
    m_pRoot->SetRectXYWH(0, 0, 800, 600);
    m_pRoot->SetFocus(true);
    m_pRoot->m_Fill = true;
    m_pRoot->m_FillColor = CPixelColor(kBackground >> 16, kBackground >> 8 & 0xFF, kBackground & 0xFF, 255);

    const int listLeft = 100, rowTop = 120 + 3;
    // The list: columns of 70 and 100 pixels at (100, 120) under their header; row 0's name is
    // far wider than its column; row 1 is selected.
    CDynamicList rows;
    for (const char* row : { "Extraordinarily long anchor name\t12", "Kelp\t7", "Coral\t300" })
        rows.Add(row);
    CJHeader* header = new (__FILE__, __LINE__) CJHeader(m_pRoot);
    m_pRoot->AddChild(header, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    header->SetRectXYWH(100, 100, 170, 20);
    header->AddColumn(CJString("Name"), 70, nullptr, 0, 1, 0);
    header->AddColumn(CJString("Size"), 100, nullptr, 0, 0, 0);
    CJListBox* list = new (__FILE__, __LINE__) CJListBox(m_pRoot, &rows, nullptr, 999999u, 0);
    list->SetHeader(header);
    m_pRoot->AddChild(list, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    list->SetRectXYWH(100, 120, 170, 5 * 16 + 6);
    list->SetSelectedRow(1, 1);

    // The combo box at (200, 60), above the header: its list opens at its bottom, over the right
    // part of the header and of the list. Sorted, its rows are Coral, Kelp, Pearl, Sand and the
    // long one, which makes room right of the short names.
    CDynamicList items;
    for (const char* item : { "Kelp", "Coral", "Pearl", "Sea cucumber colony", "Sand" })
        items.Add(item);
    CJComboBox* combo = new (__FILE__, __LINE__) CJComboBox(m_pRoot, &items, 999999u, nullptr);
    m_pRoot->AddChild(combo, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    combo->MoveTo(200, 60);
    combo->SelectItem(2, 1);                    // Pearl: the third row once sorted
    combo->OpenPopUp();
    CJPopUpListBox* popUp = combo->GetPopUp();
    ASSERT_NE(nullptr, popUp);
    const CRect open = popUp->GetAbsoluteRect();
    ASSERT_EQ(200, open.left);
    ASSERT_EQ(combo->GetAbsoluteRect().bottom, open.top);
    ASSERT_LT(open.top, 100) << "the open list must cover the header and rows of the list";
    ASSERT_GT(open.bottom, rowTop + 2 * 16);
    ASSERT_GT(open.right, listLeft + 170);

    CShot shot;
    ASSERT_NO_FATAL_FAILURE(DrawAndTakeShot(m_pRoot, shot));

    // The list's selection bar behind row 1, right of its short name, left of the open list.
    ExpectNear(kShade, shot.At(listLeft + 40, rowTop + 16 + 4), 2);
    // Row 0: the long name leaves ink up to its column's end and none in the gap before the
    // second field, which draws inside the second column.
    EXPECT_TRUE(HasInk(shot, listLeft + 40, rowTop, listLeft + 70, rowTop + 16, kBackground, kBackground));
    EXPECT_FALSE(HasInk(shot, listLeft + 70, rowTop, listLeft + 72, rowTop + 16, kBackground, kBackground));
    EXPECT_TRUE(HasInk(shot, listLeft + 72, rowTop, open.left, rowTop + 16, kBackground, kBackground));

    // The open list in front: its texture over the header's last divider, right of its short
    // second row, and its own selection bar on its third row.
    const int popRowTop = open.top + 3;
    ASSERT_TRUE(popRowTop + 16 >= 100 && popRowTop + 2 * 16 <= 120) << "the second row lies over the header";
    ExpectNear(kTexture, shot.At(listLeft + 169, popRowTop + 1 * 16 + 8), 2);
    ExpectNear(kTexture, shot.At(open.right - 10, popRowTop + 1 * 16 + 8), 2);
    ExpectNear(kShade, shot.At(open.right - 10, popRowTop + 2 * 16 + 8), 2);
    EXPECT_TRUE(HasInk(shot, open.left + 3, popRowTop + 3 * 16, open.left + 40, popRowTop + 4 * 16, kTexture,
                       kTexture));
}

} // namespace
