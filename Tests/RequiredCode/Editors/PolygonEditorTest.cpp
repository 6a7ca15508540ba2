// The polygon tool driven as a user drives it: mouse and keys pushed in-process through the screen
// window to a test tool (a translation mapping, a holder over one polygon) inside a registered
// level-editor window; the clipboard through the object clipboard.
#include "ScreenWindowTestSupport.h"

#include "ArrayProperty.h"
#include "ClassInfo.h"
#include "EventPump.h"
#include "JMenu.h"
#include "JMenuItem.h"
#include "ObjectClipboard.h"
#include "PolygonEditor.h"
#include "Sequence.h"
#include "SdlEventTestSupport.h"
#include "SequenceList.h"

#include <SDL.h>
#include <math.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace WindowTestSupport;

namespace {

// Polygon positions are the tool's window positions less this offset.
const int kOffsetX = 100;
const int kOffsetY = 200;

class CTestHolder : public CPolygonHolder
{
public:
    CPolygon2D* GetPolygon() override { return &m_Polygon; }
    void StorePolygon(const CPolygon2D& polygon) override
    {
        m_Polygon.CopyFrom(polygon);
        ++m_Stores;
    }
    CPolygon2D  m_Polygon;
    int         m_Stores = 0;
};

class CTestPolygonTool : public CPolygonEditor
{
public:
    void ScreenToPolygon(CFPoint& out, const CPoint& point) override
    {
        out.x = float(point.x - kOffsetX);
        out.y = float(point.y - kOffsetY);
    }
};

std::string Points(const CPolygon2D& polygon)
{
    std::string text;
    char one[64];
    for (uint32_t i = 0; i < polygon.GetPointCount(); ++i) {
        snprintf(one, sizeof(one), "%s(%g,%g)", i ? " " : "", polygon.GetPoint(i).x, polygon.GetPoint(i).y);
        text += one;
    }
    return text;
}

std::string Selection(const CPolygonEditor* tool)
{
    std::string text;
    for (uint32_t i = 0; i < tool->GetSelection().GetCount(); ++i)
        text += (i ? " " : "") + std::to_string(tool->GetSelection()[i]);
    return text;
}

class PolygonEditorTest : public CScreenWindowTest
{
protected:
    void SetUp() override
    {
        CScreenWindowTest::SetUp();
        g_pDefaultSkinTheme = GetClassicSkinTheme();
        GetKeyboardState()->SetIgnoreInput(false);
        GetKeyboardState()->Reset(true);
        m_pLevelEditor = new (__FILE__, __LINE__) CJWindow(m_pRoot, "Level Editor");
        m_pLevelEditor->SetRectXYWH(0, 0, 800, 600);
        m_pRoot->AddChild(m_pLevelEditor, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
        m_pRoot->ActivateChild(m_pLevelEditor);
        SetLevelEditorWindow(m_pLevelEditor);
        m_pTool = new (__FILE__, __LINE__) CTestPolygonTool;
        m_pLevelEditor->AddChild(m_pTool, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
        m_pTool->SetRectXYWH(0, 0, 800, 600);
        m_pLevelEditor->ActivateChild(m_pTool);
        for (const char* name : { "Add Point", "New Polygon", "Delete" }) {
            CSequence* cursor = new (__FILE__, __LINE__) CSequence;
            cursor->ResetToDefaults();
            GetSequenceList()->AddEntry(cursor, name);
            m_Cursors.push_back(cursor);
        }
        CArrayPOD<CSequence*>& table = GetWindowCursorTable();
        for (int id = 0; id <= 6; ++id)
            table.Add(id == 0 ? &m_Arrow : id == 6 ? &m_Hand : nullptr);
    }
    void TearDown() override
    {
        SDL_SetModState(KMOD_NONE);
        SetLevelEditorWindow(nullptr);
        GetKeyboardState()->Reset(true);
        CScreenWindowTest::TearDown();
        GetSequenceList()->RemoveAll();
        GetWindowCursorTable().FreeMemory();
    }

    // The screen point of a polygon position.
    static CPoint At(float x, float y)
    {
        CPoint p;
        p.x = int(x) + kOffsetX;
        p.y = int(y) + kOffsetY;
        return p;
    }
    void MoveTo(float x, float y, uint32_t buttons = 0)
    {
        const CPoint p = At(x, y);
        Frame(p.x, p.y, buttons);
    }
    void Click(float x, float y, int button = 0)
    {
        MoveTo(x, y);
        MoveTo(x, y, 1u << button);
        MoveTo(x, y);
    }
    // Drags from one position to another in steps, the left button held, then lets go.
    void DragTo(float fromX, float fromY, float toX, float toY, bool release = true)
    {
        MoveTo(fromX, fromY);
        MoveTo(fromX, fromY, 1);
        for (int step = 1; step <= 4; ++step)
            MoveTo(fromX + (toX - fromX) * float(step) / 4.0f, fromY + (toY - fromY) * float(step) / 4.0f, 1);
        if (release)
            MoveTo(toX, toY);
    }
    // Keys as typed, with SDL's modifiers held.
    void Key(int key, SDLMod modifiers = KMOD_NONE)
    {
        SDL_SetModState(modifiers);
        GetKeyboardState()->OnCharacterTyped(char(key));
        m_pRoot->Update(1.0f / 60.0f);
        SDL_SetModState(KMOD_NONE);
    }
    // The closed triangle (0, 0), (100, 0), (0, 100) in the holder and the tool.
    void UseTriangle()
    {
        const CFPoint points[] = { { 0, 0 }, { 100, 0 }, { 0, 100 } };
        CPolygon2D triangle(3, points);
        m_Holder.m_Polygon.CopyFrom(triangle);
        m_pTool->SetHolder(&m_Holder);
        m_Holder.m_Stores = 0;
    }
    const CPolygon2D& Stored() const { return m_Holder.m_Polygon; }
    CJPullDownMenu* OpenMenu() const
    {
        return dynamic_cast<CJPullDownMenu*>(m_pLevelEditor->GetFirstChild());
    }

    CJWindow*               m_pLevelEditor = nullptr;
    CTestPolygonTool*       m_pTool = nullptr;
    CTestHolder             m_Holder;
    std::vector<CSequence*> m_Cursors;      // "Add Point", "New Polygon", "Delete"; the list owns them
    CTestCursor             m_Arrow { 10 }; // toolkit cursor 0
    CTestCursor             m_Hand { 10 };  // toolkit cursor 6
};

TEST_F(PolygonEditorTest, TheToolIsALevelEditorToolAtItsCorner)
{
    std::unique_ptr<CTestPolygonTool> tool(new (__FILE__, __LINE__) CTestPolygonTool);
    EXPECT_STREQ("A Level Editor Tool", tool->GetTextCString());
    EXPECT_EQ(m_pLevelEditor, tool->GetEditorWindow());
    EXPECT_EQ(0, tool->GetRect().left);
    EXPECT_EQ(0, tool->GetRect().top);
    EXPECT_EQ(0, tool->ReservedToolQuery());
    tool->ReservedToolHook();
    EXPECT_EQ(nullptr, tool->GetHolder());
    EXPECT_EQ(0u, tool->GetWorkingPolygon().GetPointCount());
    EXPECT_FALSE(tool->IsCreating() || tool->IsDragging() || tool->IsMergePending());
}

TEST_F(PolygonEditorTest, ClicksCreateAPolygonThatARightClickCloses)
{
    m_pTool->SetHolder(&m_Holder);
    Click(0, 0);
    EXPECT_TRUE(m_pTool->IsCreating());
    EXPECT_EQ("(0,0)", Points(Stored()));
    Click(100, 0);
    Click(100, 0);          // the last point again adds nothing
    Click(0, 100);
    EXPECT_EQ("(0,0) (100,0) (0,100)", Points(Stored()));
    EXPECT_EQ(4, m_Holder.m_Stores) << "each click stores back";
    // Keys wait until the polygon is finished.
    Key('a');
    Key(17);
    EXPECT_EQ("", Selection(m_pTool));
    EXPECT_EQ(3u, Stored().GetPointCount());
    EXPECT_FALSE(m_pTool->Copy(false) || m_pTool->Cut(false) || m_pTool->Paste(false) || m_pTool->Delete(false));

    Click(50, 50, 1);
    EXPECT_FALSE(m_pTool->IsCreating());
    EXPECT_EQ("(0,0) (100,0) (0,100) (0,0)", Points(Stored()));
    EXPECT_TRUE(Stored().IsClosed());
    EXPECT_EQ(nullptr, OpenMenu()) << "finishing opened no menu";

    // With Shift held the polygon stays open; a new one starts on an empty polygon only.
    m_Holder.m_Polygon.Free();
    m_pTool->SetHolder(&m_Holder);
    Click(10, 10);
    Click(20, 10);
    SDL_SetModState(KMOD_LSHIFT);
    Click(20, 10, 1);
    SDL_SetModState(KMOD_NONE);
    EXPECT_EQ("(10,10) (20,10)", Points(Stored()));
    EXPECT_FALSE(m_pTool->IsCreating());
}

TEST_F(PolygonEditorTest, WithoutAHolderNothingIsCreatedPickedOrStored)
{
    m_pTool->SetHolder(nullptr);
    Click(0, 0);
    EXPECT_FALSE(m_pTool->IsCreating());
    EXPECT_EQ(0u, m_pTool->GetWorkingPolygon().GetPointCount());
    // A holder whose polygon the tool took, then taken away: the working copy is emptied.
    UseTriangle();
    EXPECT_EQ(4u, m_pTool->GetWorkingPolygon().GetPointCount());
    m_pTool->SetHolder(nullptr);
    EXPECT_EQ(0u, m_pTool->GetWorkingPolygon().GetPointCount());
    CFPoint corner;
    EXPECT_EQ(-1, m_pTool->FindPointUnder(corner));
    EXPECT_EQ(0, m_Holder.m_Stores);
}

TEST_F(PolygonEditorTest, DraggingAPointOntoAnotherMergesButSeveralPointsNever)
{
    UseTriangle();
    DragTo(100, 0, 3, 2, false);
    EXPECT_TRUE(m_pTool->IsDragging());
    EXPECT_TRUE(m_pTool->IsMergePending());
    EXPECT_EQ("(0,0) (3,2) (0,100) (0,0)", Points(Stored())) << "stored back while moving";
    EXPECT_EQ(m_Cursors[2], m_pTool->GetCursor(At(3, 2)));
    MoveTo(3, 2);
    EXPECT_FALSE(m_pTool->IsDragging());
    EXPECT_EQ("(0,0) (0,100) (0,0)", Points(Stored()));
    EXPECT_EQ("", Selection(m_pTool));

    // Two points picked with Control move together and never merge.
    UseTriangle();
    SDL_SetModState(KMOD_LCTRL);
    Click(100, 0);
    DragTo(0, 100, 0, 5, false);
    SDL_SetModState(KMOD_NONE);
    EXPECT_EQ("1 2", Selection(m_pTool));
    EXPECT_FALSE(m_pTool->IsMergePending());
    EXPECT_EQ(m_pTool->GetCursorSequence(6), m_pTool->GetCursor(At(0, 5)));
    MoveTo(0, 5);
    EXPECT_EQ("(0,0) (100,-95) (0,5) (0,0)", Points(Stored()));

    // Control on a selected point takes it out again; the hand shaking by a pixel moves the point
    // still selected, but merges nothing although the mouse rests on a point: the point still
    // selected is not under the mouse.
    SDL_SetModState(KMOD_LCTRL);
    MoveTo(100, -95);
    MoveTo(100, -95, 1);
    MoveTo(101, -95, 1);
    EXPECT_FALSE(m_pTool->IsMergePending());
    MoveTo(101, -95);
    SDL_SetModState(KMOD_NONE);
    EXPECT_EQ("2", Selection(m_pTool));
    EXPECT_EQ("(0,0) (100,-95) (1,5) (0,0)", Points(Stored()));
    // A plain click on a selected point keeps the selection; without a move it merges nothing,
    // although another point lies within the pick radius.
    Click(1, 5);
    EXPECT_EQ("2", Selection(m_pTool));
    EXPECT_EQ("(0,0) (100,-95) (1,5) (0,0)", Points(Stored()));
    // A press beside the polygon, away from edges, clears the selection and is not taken.
    Click(300, 300);
    EXPECT_EQ("", Selection(m_pTool));
    EXPECT_FALSE(m_pTool->IsDragging());
}

TEST_F(PolygonEditorTest, APressOnAnEdgeInsertsAPointThatFollowsTheMouse)
{
    UseTriangle();
    EXPECT_EQ(m_Cursors[0], m_pTool->GetCursor(At(50, 4))) << "over an edge";
    SDL_SetModState(KMOD_LCTRL);
    EXPECT_EQ(m_pTool->GetCursorSequence(0), m_pTool->GetCursor(At(50, 4))) << "Control: no insert";
    Click(50, 4);
    SDL_SetModState(KMOD_NONE);
    EXPECT_EQ(4u, Stored().GetPointCount());

    DragTo(50, 4, 50, -20);
    EXPECT_EQ("(0,0) (50,-20) (100,0) (0,100) (0,0)", Points(Stored()));
    EXPECT_EQ("1", Selection(m_pTool));
    // The closing edge (from the last point back to the first) takes points too.
    DragTo(0, 60, -10, 60);
    EXPECT_EQ("(0,0) (50,-20) (100,0) (0,100) (-10,60) (0,0)", Points(Stored()));
}

TEST_F(PolygonEditorTest, EscapeStopsADragWhereThePointsAre)
{
    UseTriangle();
    DragTo(100, 0, 120, 0, false);
    Key(27);
    EXPECT_FALSE(m_pTool->IsDragging());
    EXPECT_EQ("(0,0) (120,0) (0,100) (0,0)", Points(Stored()));
    MoveTo(150, 0, 1);
    EXPECT_EQ("(0,0) (120,0) (0,100) (0,0)", Points(Stored()));
    MoveTo(150, 0);
    // Not dragging, Escape is not the tool's.
    EXPECT_EQ(0, m_pTool->HandleKeyDown(27));
}

TEST_F(PolygonEditorTest, ArrowsNudgeTabSelectsAndDeleteEmpties)
{
    UseTriangle();
    // Tab with nothing selected selects point 1; it wraps at the editable points.
    const struct { int key; SDLMod modifiers; const char* selection; } steps[] = {
        { 9, KMOD_NONE, "1" }, { 9, KMOD_NONE, "2" }, { 9, KMOD_NONE, "0" },
        { 9, KMOD_LSHIFT, "2" }, { 9, KMOD_LSHIFT, "1" }, { 9, KMOD_LSHIFT, "0" }, { 9, KMOD_LSHIFT, "2" },
    };
    for (const auto& s : steps) {
        Key(s.key, s.modifiers);
        EXPECT_EQ(s.selection, Selection(m_pTool)) << "after " << s.key << " " << s.modifiers;
    }
    Key(12);
    Key(10);
    EXPECT_EQ("(0,0) (100,0) (1,101) (0,0)", Points(Stored()));
    // Nothing selected: every point, the closing copy following the first.
    Key('a');
    EXPECT_EQ("0 1 2", Selection(m_pTool));
    Click(400, 300);
    Key(6);
    Key(11);
    EXPECT_EQ("(-1,-1) (99,-1) (0,100) (-1,-1)", Points(Stored()));
    const int stores = m_Holder.m_Stores;
    Key(17);
    EXPECT_EQ(0u, Stored().GetPointCount());
    EXPECT_EQ(stores + 1, m_Holder.m_Stores);
    EXPECT_EQ(m_Cursors[1], m_pTool->GetCursor(At(0, 0))) << "an empty polygon";
}

TEST_F(PolygonEditorTest, DigitsTurnTheSelectionAboutItsCentreAltTheOtherWay)
{
    // Turned angles measured about the centre of (100, 0) and (0, 100), which is (50, 50).
    auto angleOf = [](const CFPoint& p) { return atan2f(p.y - 50.0f, p.x - 50.0f); };
    auto turned = [](float before, float after) {
        float d = after - before;
        while (d > float(M_PI)) d -= float(2 * M_PI);
        while (d < -float(M_PI)) d += float(2 * M_PI);
        return d * 180.0f / float(M_PI);
    };
    const struct { int key; SDLMod modifiers; float degrees; } cases[] = {
        { '3', KMOD_NONE, 120.0f }, { '2', KMOD_NONE, 30.0f }, { '0', KMOD_NONE, 36.0f },
        { '1', KMOD_NONE, 360.0f / 11.0f }, { '9', KMOD_NONE, 40.0f }, { 'R', KMOD_NONE, 45.0f },
        { 'r', KMOD_NONE, 45.0f }, { '3', KMOD_LCTRL, -120.0f }, { '2', KMOD_RCTRL, -30.0f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, char(c.key)) + " " + std::to_string(c.modifiers));
        UseTriangle();
        SDL_SetModState(KMOD_LCTRL);
        Click(100, 0);
        Click(0, 100);
        SDL_SetModState(KMOD_NONE);
        ASSERT_EQ("1 2", Selection(m_pTool));
        const CFPoint before = Stored().GetPoint(1);
        Key(c.key, c.modifiers);
        const CFPoint after = Stored().GetPoint(1);
        EXPECT_NEAR(c.degrees, turned(angleOf(before), angleOf(after)), 0.01f);
        EXPECT_NEAR(hypotf(50.0f, 50.0f), hypotf(after.x - 50.0f, after.y - 50.0f), 0.001f);
        EXPECT_EQ("(0,0)", Points(Stored()).substr(0, 5)) << "unselected points stay";
        EXPECT_EQ("1 2", Selection(m_pTool));
    }
    // A single point with whole coordinates is its own centre.
    UseTriangle();
    Click(100, 0);
    Key('7');
    EXPECT_EQ("(0,0) (100,0) (0,100) (0,0)", Points(Stored()));
    // Nothing selected turns every point and selects nothing afterwards; the closing copy follows.
    UseTriangle();
    Key('4');
    EXPECT_EQ("", Selection(m_pTool));
    EXPECT_EQ(Stored().GetPoint(0).x, Stored().GetPoint(3).x);
    EXPECT_NEAR(100.0f, Stored().GetPoint(0).x, 0.001f);
    // A vertical scale squashes y before the turn and stretches it after.
    UseTriangle();
    m_pTool->SetVerticalScale(0.5f);
    SDL_SetModState(KMOD_LCTRL);
    Click(100, 0);
    Click(0, 100);
    SDL_SetModState(KMOD_NONE);
    Key('4');
    EXPECT_NEAR(150.0f, Stored().GetPoint(1).x, 0.001f);
    EXPECT_NEAR(75.0f, Stored().GetPoint(1).y, 0.001f);
}

TEST_F(PolygonEditorTest, FlipsMirrorAboutTheCentreAndFlipOrderReversesThePoints)
{
    const struct { int key; const char* points; } cases[] = {
        { 'h', "(100,0) (0,0) (100,100) (100,0)" },
        { 'V', "(0,100) (100,100) (0,0) (0,100)" },
        { 'f', "(0,100) (100,0) (0,0) (0,100)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(char(c.key));
        UseTriangle();
        Key(c.key);
        EXPECT_EQ(c.points, Points(Stored()));
        EXPECT_EQ("", Selection(m_pTool));
        EXPECT_EQ(1, m_Holder.m_Stores);
    }
    // The centre is rounded: halves go away from zero.
    const CFPoint points[] = { { 0, 0 }, { 5, 0 }, { 0, -5 } };
    m_Holder.m_Polygon.CopyFrom(CPolygon2D(3, points));
    m_pTool->SetHolder(&m_Holder);
    Key('a');
    EXPECT_EQ(3.0f, m_pTool->GetSelectionCentre().x);
    EXPECT_EQ(-3.0f, m_pTool->GetSelectionCentre().y);
}

TEST_F(PolygonEditorTest, SmartAlignAveragesNearCoordinatesApart)
{
    const CFPoint points[] = { { 0, 0 }, { 10, 40 }, { 200, 300 } };
    m_Holder.m_Polygon.CopyFrom(CPolygon2D(3, points));
    m_pTool->SetHolder(&m_Holder);
    SDL_SetModState(KMOD_LCTRL);
    Click(0, 0);
    Click(10, 40);
    SDL_SetModState(KMOD_NONE);
    Key('l');
    EXPECT_EQ("(5,0) (5,40) (200,300) (5,0)", Points(Stored()));
    EXPECT_EQ("", Selection(m_pTool));

    // Fewer than two selected: all points; later points see the moves already made.
    const CFPoint row[] = { { 0, 0 }, { 12, 100 }, { 24, 3 } };
    m_Holder.m_Polygon.CopyFrom(CPolygon2D(3, row));
    m_pTool->SetHolder(&m_Holder);
    Key('L');
    // Point 0 pulls point 1 to x 6 and point 2 to y 1.5; point 1 then finds point 0 already at
    // its x, and point 2 (18 away from both in x) keeps its x.
    EXPECT_EQ("(6,1.5) (6,100) (24,1.5) (6,1.5)", Points(Stored()));
}

TEST_F(PolygonEditorTest, TheContextMenuListsTheOperationsAndRunsThem)
{
    UseTriangle();
    MoveTo(300, 200);
    MoveTo(300, 200, 2);
    MoveTo(300, 200);
    CJPullDownMenu* menu = OpenMenu();
    ASSERT_NE(nullptr, menu);
    const char* expected[] = {
        "Select &All Points", "Select Next Point  &Tab&", "-", "&Flip Order/Normal", "Flip &Horizontally",
        "Flip &Vertically", "-", "Rotate 1/&6th Turn", "Rotate 1/&8th Turn", "Rotate 1/&12th Turn", "Smart A&lign",
    };
    std::vector<CJMenuItem*> items;
    for (CJWindow* w = menu->GetFirstChild(); w; w = w->GetNextSibling())
        items.push_back(static_cast<CJMenuItem*>(w));
    ASSERT_EQ(11u, items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(expected[i]);
        if (std::string(expected[i]) == "-") {
            EXPECT_TRUE(items[i]->IsSeparator());
            continue;
        }
        ASSERT_NE(nullptr, dynamic_cast<CPolyEditFunctionCommand*>(items[i]->GetCommand()));
        // The text shows without its shortcut marks.
        std::string shown = expected[i];
        shown.erase(std::remove(shown.begin(), shown.end(), '&'), shown.end());
        EXPECT_EQ(shown, items[i]->GetTextCString());
    }
    EXPECT_EQ(At(300, 200).x, menu->GetAbsoluteRect().left) << "at the mouse";
    items[4]->Activate();
    EXPECT_EQ("(100,0) (0,0) (100,100) (100,0)", Points(Stored()));
    EXPECT_EQ(nullptr, OpenMenu()) << "choosing closed the menu";
    // The Menu key opens it too.
    m_pLevelEditor->ActivateChild(m_pTool);
    Key(18);
    ASSERT_NE(nullptr, OpenMenu());
    static_cast<CJMenuItem*>(OpenMenu()->GetFirstChild())->Activate();
    EXPECT_EQ("0 1 2", Selection(m_pTool));
}

TEST_F(PolygonEditorTest, CopyPastesWholeOrRelativeSetsThroughTheObjectClipboard)
{
    UseTriangle();
    // Nothing selected: every point, the closing copy included, absolute.
    ASSERT_TRUE(m_pTool->Copy(true));
    std::unique_ptr<CObject> copied(GetObjectClipboard().Paste());
    CPolygonPoints* whole = dynamic_cast<CPolygonPoints*>(copied.get());
    ASSERT_NE(nullptr, whole);
    EXPECT_EQ(1u, whole->m_IsWhole);
    ASSERT_EQ(4u, whole->GetPointCount());
    EXPECT_EQ(100.0f, whole->m_Xs[1]);
    EXPECT_EQ(100.0f, whole->m_Ys[2]);
    EXPECT_EQ(0.0f, whole->m_Xs[3]);

    // Points 1 and 2 relative to their centre (50, 50); pasted over points 0 and 1 about theirs.
    Key(9);
    SDL_SetModState(KMOD_LCTRL);
    Click(0, 100);
    SDL_SetModState(KMOD_NONE);
    ASSERT_EQ("1 2", Selection(m_pTool));
    Key('c', KMOD_LCTRL);
    ASSERT_TRUE(GetObjectClipboard().CanPaste(CPolygonPoints::SGetClassInfo()));
    SDL_SetModState(KMOD_LCTRL);
    Click(0, 0);
    Click(0, 100);
    SDL_SetModState(KMOD_NONE);
    ASSERT_EQ("1 0", Selection(m_pTool));
    Key('v', KMOD_LCTRL);
    EXPECT_EQ("(0,50) (100,-50) (0,100) (0,50)", Points(Stored()));
    // A partial set of another count pastes nothing.
    const std::string before = Points(Stored());
    Key('a');
    EXPECT_TRUE(m_pTool->Paste(true));
    EXPECT_EQ(before, Points(Stored()));

    // A whole set replaces the polygon and the selection.
    GetObjectClipboard().Copy(whole);
    EXPECT_TRUE(m_pTool->Paste(true));
    EXPECT_EQ("(0,0) (100,0) (0,100) (0,0)", Points(Stored()));
    EXPECT_EQ("", Selection(m_pTool));

    // Cut copies and empties.
    EXPECT_TRUE(m_pTool->Cut(true));
    EXPECT_EQ(0u, Stored().GetPointCount());
    EXPECT_FALSE(m_pTool->Copy(false)) << "nothing to copy";
    EXPECT_FALSE(m_pTool->Delete(false));
    EXPECT_TRUE(m_pTool->Paste(true));
    EXPECT_EQ("(0,0) (100,0) (0,100) (0,0)", Points(Stored()));
}

TEST_F(PolygonEditorTest, ASetWhoseArraysDifferInLengthIsIgnored)
{
    UseTriangle();
    const struct { uint32_t isWhole; int xs, ys; } cases[] = { { 1, 3, 2 }, { 1, 2, 5 }, { 0, 3, 2 }, { 0, 2, 3 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.isWhole) + " " + std::to_string(c.xs) + " " + std::to_string(c.ys));
        CPolygonPoints edited;
        edited.m_IsWhole = c.isWhole;
        for (int i = 0; i < c.xs; ++i)
            edited.m_Xs.Add(float(i));
        for (int i = 0; i < c.ys; ++i)
            edited.m_Ys.Add(float(i));
        EXPECT_EQ(0u, edited.GetPointCount());
        GetObjectClipboard().Copy(&edited);
        Key('a');
        EXPECT_TRUE(m_pTool->Paste(true));
        EXPECT_EQ("(0,0) (100,0) (0,100) (0,0)", Points(Stored()));
    }
}

TEST_F(PolygonEditorTest, ThePointSetIsAStoredClassWithItsThreeProperties)
{
    CClassInfo* info = CPolygonPoints::SGetClassInfo();
    EXPECT_STREQ("CPolygonPoints", info->GetClassName());
    EXPECT_EQ(CClassInfo::SComputeVersion(1.0f, 3, CObject::SGetClassInfo()), info->GetVersion());
    const char* names[] = { "Xs", "Ys", "IsWhole" };
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_STREQ(names[i], info->GetProperty(info->GetInheritedCount() + i)->GetName());
    const CPropertyArrayProperty* xs = dynamic_cast<CPropertyArrayProperty*>(info->FindProperty("Xs"));
    const CPropertyArrayProperty* ys = dynamic_cast<CPropertyArrayProperty*>(info->FindProperty("Ys"));
    ASSERT_TRUE(xs && ys);
    EXPECT_STREQ("X", xs->GetElementProperty()->GetName());
    EXPECT_STREQ("Y", ys->GetElementProperty()->GetName());
    CPolygonPoints fresh;
    EXPECT_EQ(0u, fresh.m_IsWhole);
    EXPECT_EQ(0u, fresh.GetPointCount());
}

TEST_F(PolygonEditorTest, DrawingShowsPointsSelectionAndTheCreatingLine)
{
    UseTriangle();
    Click(100, 0);
    COffsetClippedProxyFrame frame(&m_Screen);
    m_pRoot->Draw(&frame);
    // (0, 0) unselected: a 2 x 2 block at its window place; (100, 0) selected: an outline 2 out.
    const CPoint plain = At(0, 0);
    const CPoint picked = At(100, 0);
    const struct { int x, y; bool white; } cases[] = {
        { plain.x, plain.y, true }, { plain.x + 1, plain.y + 1, true }, { plain.x + 2, plain.y, false },
        { picked.x - 2, picked.y - 2, true }, { picked.x + 3, picked.y + 3, true }, { picked.x, picked.y, false },
        { picked.x + 4, picked.y, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const uint8_t* p = Pixel(c.x, c.y);
        EXPECT_EQ(c.white, p[0] == 255 && p[1] == 255 && p[2] == 255);
    }

    // While creating a grey line follows the mouse from the last point.
    m_Holder.m_Polygon.Free();
    m_pTool->SetHolder(&m_Holder);
    Click(10, 200);
    EXPECT_EQ(m_Cursors[0], m_pTool->GetCursor(At(10, 200)));
    MoveTo(110, 200);
    m_Screen.Fill(CPixelColor(0, 0, 0, 255));
    m_pRoot->Draw(&frame);
    const uint8_t* middle = Pixel(At(60, 200).x, At(60, 200).y);
    EXPECT_GT(int(middle[0]), 50) << "the line's grey, shared with the row next to it";
    EXPECT_EQ(middle[0], middle[1]);
    EXPECT_EQ(middle[0], middle[2]);
    EXPECT_EQ(0, int(Pixel(At(60, 220).x, At(60, 220).y)[0]));
    EXPECT_EQ(0, int(Pixel(At(160, 200).x, At(160, 200).y)[0])) << "the line ends at the mouse";
}

TEST_F(PolygonEditorTest, CursorsFollowTheTableAndPlainPlacesFallBack)
{
    UseTriangle();
    EXPECT_EQ(m_pTool->GetCursorSequence(6), m_pTool->GetCursor(At(1, 1))) << "over a point";
    EXPECT_EQ(m_pTool->GetCursorSequence(0), m_pTool->GetCursor(At(300, 300)));
    m_Holder.m_Polygon.Free();
    m_pTool->SetHolder(&m_Holder);
    EXPECT_EQ(m_Cursors[1], m_pTool->GetCursor(At(300, 300)));
    Click(300, 300);
    EXPECT_EQ(m_Cursors[0], m_pTool->GetCursor(At(0, 0)));
}

// The user's own input: SDL events through the event pump and the screen window, each in a pass
// of the main loop of its own.
class PolygonEditorEventTest : public PolygonEditorTest
{
protected:
    void SetUp() override
    {
        PolygonEditorTest::SetUp();
        g_bAppActive = 1;
    }
    void TearDown() override
    {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        PolygonEditorTest::TearDown();
    }
    void Pass()
    {
        PumpEvents();
        g_InputTestNow += 16;
        m_pRoot->Update(1.0f / 60.0f);
    }
    void Motion(float x, float y)
    {
        const CPoint p = At(x, y);
        SdlEventTestSupport::PushMouseMotion(p.x, p.y);
        Pass();
    }
    void Button(bool down, uint8_t button, float x, float y)
    {
        const CPoint p = At(x, y);
        SDL_Event event;
        memset(&event, 0, sizeof(event));
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.type = event.type;
        event.button.button = button;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = uint16_t(p.x);
        event.button.y = uint16_t(p.y);
        SdlEventTestSupport::PushEvent(event);
        Pass();
    }
    void ClickAt(float x, float y, uint8_t button = SDL_BUTTON_LEFT)
    {
        Motion(x, y);
        Button(true, button, x, y);
        Button(false, button, x, y);
    }
    void Stroke(SDLKey key, uint16_t unicode, SDLMod modifiers = KMOD_NONE)
    {
        for (Uint8 type : { Uint8(SDL_KEYDOWN), Uint8(SDL_KEYUP) }) {
            SDL_Event event;
            memset(&event, 0, sizeof(event));
            event.type = type;
            event.key.type = type;
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = key;
            event.key.keysym.mod = modifiers;
            event.key.keysym.unicode = type == SDL_KEYDOWN ? unicode : 0;
            SdlEventTestSupport::PushEvent(event);
            Pass();
        }
    }
};

TEST_F(PolygonEditorEventTest, AUserDrawsMergesTurnsCopiesAndPastesAPolygon)
{
    m_pTool->SetHolder(&m_Holder);
    // Four clicks and a right click: a closed square.
    ClickAt(0, 0);
    ClickAt(100, 0);
    ClickAt(100, 100);
    ClickAt(0, 100);
    ClickAt(50, 50, SDL_BUTTON_RIGHT);
    EXPECT_EQ("(0,0) (100,0) (100,100) (0,100) (0,0)", Points(Stored()));

    // The last corner dragged onto the first and let go: a triangle.
    Motion(0, 100);
    Button(true, SDL_BUTTON_LEFT, 0, 100);
    for (float y : { 70.0f, 40.0f, 10.0f, 3.0f })
        Motion(0, y);
    EXPECT_TRUE(m_pTool->IsMergePending());
    Button(false, SDL_BUTTON_LEFT, 0, 3);
    EXPECT_EQ("(0,0) (100,0) (100,100) (0,0)", Points(Stored()));

    // "3": every point a third of a turn about the centre (50, 50).
    Stroke(SDLK_3, '3');
    EXPECT_NEAR(118.301f, Stored().GetPoint(0).x, 0.01f);
    EXPECT_NEAR(31.699f, Stored().GetPoint(0).y, 0.01f);
    EXPECT_EQ(Stored().GetPoint(0), Stored().GetPoint(3));
    EXPECT_EQ("", Selection(m_pTool));
    const std::string turned = Points(Stored());

    // Ctrl+C, the Delete key, Ctrl+V: the whole polygon comes back.
    Stroke(SDLK_c, 'c' - 'a' + 1, KMOD_LCTRL);
    Stroke(SDLK_DELETE, 0);
    EXPECT_EQ(0u, Stored().GetPointCount());
    Stroke(SDLK_v, 'v' - 'a' + 1, KMOD_LCTRL);
    EXPECT_EQ(turned, Points(Stored()));
    // A plain "v" flips.
    Stroke(SDLK_v, 'v');
    EXPECT_NE(turned, Points(Stored()));
    // The Menu key opens the context menu.
    Stroke(SDLK_MENU, 0);
    EXPECT_NE(nullptr, OpenMenu());
}

} // namespace
