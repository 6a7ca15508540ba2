// The panels frames, fonts and sequences add to the object editor: which page they go on, the
// font's character table and the sequence preview's controls.
#include "WindowTestSupport.h"

#include "BlitTablesTestSupport.h"
#include "BlockFontTestSupport.h"
#include "SequenceToolsTestSupport.h"

#include "CustomEditors.h"
#include "EditorRegistry.h"
#include "Font.h"
#include "Frame.h"
#include "JCheckBox.h"
#include "JPictureWindow.h"
#include "JStatic.h"
#include "ObjectEditor.h"
#include "ObjectPointerProperty.h"
#include "Sequence.h"
#include "SequenceBrowserItem.h"
#include "SequenceOfCoordinates.h"
#include "WindowedBrowsableImage.h"

#include <string.h>

#include <memory>
#include <vector>

using namespace WindowTestSupport;
using namespace SequenceToolsTestSupport;

namespace {

// Fixture with a bare pane for building a panel directly, and helpers that find pages and controls
// when the whole object editor is opened.
class CustomEditorsTest : public CClassicRootTest
{
protected:
    void SetUp() override
    {
        CClassicRootTest::SetUp();
        SetFrameBitDepth(32);
        m_pPane = new (__FILE__, __LINE__) CJWindow(m_Root);
        m_pPane->SetRectXYWH(0, 0, 700, 500);
        m_Root->AddChild(m_pPane, ePlaceNone);
    }
    void TearDown() override
    {
        // The order matters: the object editor is closed while its windows' root still exists,
        // then the recent objects and the level editor window are cleared, as they may refer to
        // this test's objects and root. The base takes the root down last.
        EditObject(nullptr, nullptr);
        GetRecentObjects().RemoveAll();
        SetLevelEditorWindow(nullptr);
        CClassicRootTest::TearDown();
        SetFrameBitDepth(8);
    }
    // The page of the open object editor that has the name, or null.
    static CJWindow* Page(const char* name)
    {
        // Returns the first group whose name matches exactly. The object editor must be open, so
        // callers assert g_pObjectEditor first.
        for (uint32_t i = 0; i < g_pObjectEditor->GetGroups().GetCount(); ++i)
            if (strcmp(g_pObjectEditor->GetGroups()[i]->m_Name.GetText(), name) == 0)
                return g_pObjectEditor->GetGroups()[i]->m_pPane;
        return nullptr;
    }
    template <class T>
    static T* FindChild(CJWindow* parent)
    {
        // Looks at direct children alone and returns the first of the type in sibling order. A
        // null parent gives null, so a missing page shows up as a failed expectation instead of a
        // crash.
        for (CJWindow* w = parent ? parent->GetFirstChild() : nullptr; w; w = w->GetNextSibling())
            if (T* typed = dynamic_cast<T*>(w))
                return typed;
        return nullptr;
    }

    // As a member it is constructed before SetUp() and destroyed after TearDown(), so it covers
    // the windows' whole life.
    CBlitTablesScope    m_Tables;
    CJWindow*           m_pPane = nullptr;
};

TEST_F(CustomEditorsTest, TheCharacterTableHasACellPerCodeWithTheEditedGlyphAboveTheKey)
{
    const CPixelColor red(255, 0, 0, 255), blue(0, 0, 255, 255);
    CBlockFont edited(5, 10.0f, red);          // p1 10, narrower than the key font
    CBlockFont key(9, 12.0f, blue);            // p2 12
    // The cell is as wide as the wider font, 9 against 5.
    EXPECT_EQ(9, CFontEditor::GetCellWidth(&edited, &key));
    std::unique_ptr<CFrame> table(CFontEditor::MakeCharacterTable(&edited, &key));
    // 16 cells across make 16 x 9 = 144; a cell is as high as both point sizes together, so 16 x
    // (10 + 12) = 352.
    ASSERT_EQ(144u, table->GetWidth());
    ASSERT_EQ(352u, table->GetHeight());
    // Codes run along the rows, 16 to a row. Code 35 is column 3 of row 2, so its cell starts at x
    // = 27, y = 44.
    for (uint32_t code = 0; code < 256; ++code) {
        const int x = int(code % 16) * 9;
        const int y = int(code / 16) * 22;
        SCOPED_TRACE(code);
        ASSERT_EQ(0xFFFFFFFFu, Rgba(*table, x, y));             // the corner pixel
        // The block font builds no glyph below code 20, so those cells must stay empty except for
        // the corner pixel.
        const bool drawn = code >= 20;
        // The edited glyph is centred: (9 - 5) / 2 = 2 pixels in; the key glyph fills the cell.
        EXPECT_EQ(drawn ? 0xFF0000FFu : 0u, Rgba(*table, x + 2, y + 1));
        // The key glyph starts below the edited font's 10 points. One pixel further in, both
        // samples fall inside the 3-pixel-high blocks.
        EXPECT_EQ(drawn ? 0x0000FFFFu : 0u, Rgba(*table, x + 1, y + 10 + 1));
        EXPECT_EQ(0u, Rgba(*table, x + 1, y + 1));               // left of the narrow glyph
    }
}

TEST_F(CustomEditorsTest, TheFontPanelShowsTheTableRightOfThePreviewLabel)
{
    // The font is declared before the editor, so it is destroyed after the editor that was built
    // on it.
    CBlockFont edited(7, 14.0f, CPixelColor(0, 255, 0, 255));
    CFontEditor editor;
    EXPECT_STREQ("Load", editor.GetGroupName());
    editor.BuildPanel(m_pPane, nullptr, &edited, &edited);
    CJStatic* label = FindChild<CJStatic>(m_pPane);
    ASSERT_NE(nullptr, label);
    EXPECT_STREQ("Preview:", label->GetTextCString());
    EXPECT_EQ(2, label->GetAlignment());
    ASSERT_NE(nullptr, editor.GetTable());
    ASSERT_NE(nullptr, editor.GetTableFrame());
    EXPECT_EQ(editor.GetTableFrame(), editor.GetTable()->GetPicture());
    // The pane's own font serves as the key font, so the expected size is worked out from it
    // instead of being a fixed number.
    EXPECT_EQ(16u * uint32_t(CFontEditor::GetCellWidth(&edited, m_pPane->GetFont())), editor.GetTableFrame()->GetWidth());
    EXPECT_EQ(16u * uint32_t(14 + m_pPane->GetFont()->GetPointSize()), editor.GetTableFrame()->GetHeight());
    EXPECT_GE(editor.GetTable()->GetRect().left, label->GetRect().right);
    // The table is just a picture, so a notification from it is left unhandled.
    EXPECT_FALSE(editor.OnNotify(editor.GetTable(), 0));
}

TEST_F(CustomEditorsTest, ThePreviewLabelLinesUpBelowTheAnchor)
{
    CJStatic* anchor = new (__FILE__, __LINE__) CJStatic(m_pPane, "A long row name");
    m_pPane->AddChild(anchor, ePlaceClientTopLeft);
    CJStatic* label = AddPreviewLabel(m_pPane, anchor);
    EXPECT_GE(label->GetRect().top, anchor->GetRect().bottom);
    // Equal right edges and equal widths put the label in exactly the anchor's column, one row
    // down.
    EXPECT_EQ(anchor->GetRect().right, label->GetRect().right);
    EXPECT_EQ(anchor->GetWidth(), label->GetWidth());
}

TEST_F(CustomEditorsTest, TheSequencePanelStepsAroundTheEndsAndDrivesThePreview)
{
    std::unique_ptr<CSequence> sequence = MakeSequence(3, 4, 4);
    CSequenceEditor editor;
    EXPECT_STREQ("Image", editor.GetGroupName());
    editor.BuildPanel(m_pPane, nullptr, sequence.get(), sequence.get());
    // The box depends on the sequence's coordinates property, which this sequence was not given.
    EXPECT_EQ(nullptr, editor.GetCoordinatesBox());         // no "Sequence of Coordinates"
    ASSERT_NE(nullptr, editor.GetPreviewItem());
    EXPECT_EQ(editor.GetPreviewItem(), editor.GetPreview()->GetImage());
    EXPECT_STREQ("Show Hot Spot", editor.GetHotSpotBox()->GetTextCString());
    // The character is read from the text itself because its code does not fit in a single char.
    EXPECT_EQ(0x25BA, editor.GetPlayButton()->GetText().GetAt(0));
    EXPECT_TRUE(editor.GetPlayButton()->IsChecked());
    EXPECT_STREQ("||", editor.GetPauseButton()->GetTextCString());
    EXPECT_STREQ("|<", editor.GetPreviousButton()->GetTextCString());
    EXPECT_STREQ(">|", editor.GetNextButton()->GetTextCString());
    EXPECT_EQ(11, editor.GetPreviousButton()->GetShortcutKey());
    EXPECT_EQ(12, editor.GetNextButton()->GetShortcutKey());
    EXPECT_GE(editor.GetPlayButton()->GetRect().top, editor.GetHotSpotBox()->GetRect().bottom);
    EXPECT_GE(editor.GetPreview()->GetRect().top, editor.GetPlayButton()->GetRect().bottom);

    CSequenceBrowserItem* item = editor.GetPreviewItem();
    // Three frames have positions 0 to 2, so Next from 2 must wrap to 0, and Previous from 0 back
    // to 2.
    item->SetPosition(2.0f);                                // the last frame
    EXPECT_TRUE(editor.OnNotify(editor.GetNextButton(), 0));
    EXPECT_EQ(0.0f, item->GetPosition());
    // Stepping also pauses the preview, and the two buttons must follow so that they show the real
    // state.
    EXPECT_FALSE(item->IsPlaying());
    EXPECT_TRUE(editor.GetPauseButton()->IsChecked());
    EXPECT_FALSE(editor.GetPlayButton()->IsChecked());
    EXPECT_TRUE(editor.OnNotify(editor.GetPreviousButton(), 0));
    EXPECT_EQ(2.0f, item->GetPosition());

    EXPECT_TRUE(editor.OnNotify(editor.GetPlayButton(), 0));
    EXPECT_TRUE(item->IsPlaying());
    EXPECT_TRUE(editor.OnNotify(editor.GetPauseButton(), 0));
    EXPECT_FALSE(item->IsPlaying());
    // The box is set first and the notification sent by hand, because OnNotify() takes the new
    // state from the box.
    editor.GetHotSpotBox()->SetChecked(1);
    EXPECT_TRUE(editor.OnNotify(editor.GetHotSpotBox(), 0));
    EXPECT_TRUE(item->IsShowingHotSpot());
    editor.GetHotSpotBox()->SetChecked(0);
    editor.OnNotify(editor.GetHotSpotBox(), 0);
    EXPECT_FALSE(item->IsShowingHotSpot());
    // Only code 0 of its own controls.
    EXPECT_FALSE(editor.OnNotify(editor.GetNextButton(), 1));
    EXPECT_FALSE(editor.OnNotify(m_pPane, 0));
    // The position is still 2: had the notification with code 1 been taken as a step, it would
    // have wrapped to 0.
    EXPECT_EQ(2.0f, item->GetPosition());
}

TEST_F(CustomEditorsTest, TheCoordinatesBoxComesWithTheCoordinatesAndAClickSetsThePoint)
{
    std::unique_ptr<CSequence> sequence = MakeSequence(2, 40, 40);
    // The property is added before BuildPanel(), which decides there and then whether the panel
    // gets the box.
    GetSequenceCoordinatesProperty()->AddDynamicValue(sequence.get());
    CSequenceEditor editor;
    editor.BuildPanel(m_pPane, nullptr, sequence.get(), sequence.get());
    ASSERT_NE(nullptr, editor.GetCoordinatesBox());
    EXPECT_STREQ("Show Coordinates", editor.GetCoordinatesBox()->GetTextCString());
    EXPECT_GE(editor.GetCoordinatesBox()->GetRect().left, editor.GetHotSpotBox()->GetRect().right);
    editor.GetCoordinatesBox()->SetChecked(1);
    EXPECT_TRUE(editor.OnNotify(editor.GetCoordinatesBox(), 0));
    EXPECT_TRUE(editor.GetPreviewItem()->IsShowingCoordinates());
    // The step moves from frame 0 to 1 and pauses, so the click below has a known frame to write
    // to.
    editor.OnNotify(editor.GetNextButton(), 0);             // paused on frame 1
    CWindowedBrowsableImage* preview = editor.GetPreview();
    const CPoint origin = preview->GetRestingImagePosition();
    CPoint screen;
    // The window's screen position plus the image's offset inside it gives the image's corner, so
    // the click lands on image pixel 5, 7.
    screen.x = preview->GetAbsoluteRect().left + origin.x + 5;
    screen.y = preview->GetAbsoluteRect().top + origin.y + 7;
    preview->HandleMouseDown(0, screen);
    CSequenceOfCoordinates* coordinates = GetSequenceCoordinates(sequence.get());
    ASSERT_NE(nullptr, coordinates);
    // There is one point per frame, and the click must have changed the entry of the frame on
    // show, index 1.
    ASSERT_EQ(2u, coordinates->m_Coordinates.GetCount());
    EXPECT_EQ(5, coordinates->m_Coordinates[1].x);
    EXPECT_EQ(7, coordinates->m_Coordinates[1].y);
}

TEST_F(CustomEditorsTest, EachClassPutsItsPanelOnItsOwnPage)
{
    // The level editor window is set before the first EditObject(), so the object editor has it
    // when it opens.
    SetLevelEditorWindow(m_Root);
    CFrame frame;
    frame.Create(6, 4, 32);
    EditObject(&frame, &frame);
    ASSERT_NE(nullptr, g_pObjectEditor);
    CJWindow* general = Page("General");
    ASSERT_NE(nullptr, general);
    CWindowedBrowsableImage* preview = FindChild<CWindowedBrowsableImage>(general);
    ASSERT_NE(nullptr, preview);
    ASSERT_NE(nullptr, preview->GetImage());
    // The bounds are as wide as the 6-pixel frame, so the preview shows this frame at its own
    // size.
    EXPECT_EQ(6, preview->GetImageBounds().right - preview->GetImageBounds().left);

    std::unique_ptr<CSequence> sequence = MakeSequence(2, 4, 4);
    EditObject(sequence.get(), sequence.get());
    ASSERT_NE(nullptr, g_pObjectEditor);
    ASSERT_NE(nullptr, Page("Image"));
    // The sequence panel has radio buttons, so finding one shows that the panel was built on this
    // page.
    EXPECT_NE(nullptr, FindChild<CJRadioButton>(Page("Image")));
    // The editor is closed here because the frame and the sequence are locals that are destroyed
    // before TearDown() runs.
    EditObject(nullptr, nullptr);

    // Checks the factory lookup directly for each of the three classes; the font is covered here
    // without opening the editor on one.
    for (const CClassInfo* record : { CFrame::SGetClassInfo(), CFont::SGetClassInfo(), CSequence::SGetClassInfo() })
        EXPECT_NE(nullptr, FindCustomEditorFactory(record)) << record->GetClassName();
}

} // namespace
