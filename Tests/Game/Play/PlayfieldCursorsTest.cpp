// The players' cursors: which sequence a record shows after its input is read, and where the
// cursors land on a small frame, at the system mouse or at each record's scripted mouse.
#include "PlayfieldTestSupport.h"

#include "Flocktap.h"
#include "FlocktapLinux.h"
#include "FlocktapRules.h"
#include "Frame.h"
#include "HudOptions.h"
#include "MouseState.h"
#include "SavedSystemPointerHooks.h"
#include "ScriptedMouseSource.h"
#include "Sequence.h"
#include "SequenceList.h"

using namespace PlayfieldTestSupport;

namespace {

const CPixelColor kMouseCursor(255, 0, 0, 255);
const CPixelColor kClearCursor(0, 255, 0, 255);
const CPixelColor kNotPlaying(0, 0, 255, 255);
const CPixelColor kEmpty(10, 10, 10, 255);

// Where the scripted mice start: the system pointer when they are detected.
void ReadSystemPointer(int& x, int& y)
{
    x = 10;
    y = 10;
}

// A one-frame sequence of a 4 x 4 square of the colour, its hot spot at the top left; its index.
int32_t AddCursor(const char* name, const CPixelColor& color)
{
    CFrame* picture = new (__FILE__, __LINE__) CFrame;
    picture->Create(4, 4, 32);
    picture->Fill(color);
    CSequence* sequence = new (__FILE__, __LINE__) CSequence;
    sequence->ResetToDefaults();
    sequence->AddFrame(picture, false, false);
    return int32_t(GetSequenceList()->AddEntry(sequence, name));
}

class PlayfieldCursorsTest : public PlayfieldTest
{
protected:
    void SetUp() override
    {
        PlayfieldTest::SetUp();
        // Sequences other tests left behind would answer the names first.
        GetSequenceList()->RemoveAll();
        m_Mouse = AddCursor("Mouse Cursor", kMouseCursor);
        m_Clear = AddCursor("Clear Cursor", kClearCursor);
        m_NotPlaying = AddCursor("Mouse Cursor Not Playing", kNotPlaying);
        ForgetNamedMouseCursor();
        GetHudOptions()->m_ClearCursor = m_Clear;
        GetFlocktapRules()->m_MouseCursorNotPlaying = m_NotPlaying;
        for (int i = 0; i < 3; ++i)
            m_Source.PlugIn();
        SetMiceForTests(&m_Mice);
        m_Frame.Create(64, 64, 32);
        m_Frame.Fill(kEmpty);
        GetMouseState()->SetCursorSequence(nullptr, 1, 0);
        GetMouseState()->OnMouseMoved(40, 40);
        m_WasVisible = GetMouseState()->SetCursorVisible(true);
        // After the mouse state exists: making it installs the default pointer hooks.
        SetSystemPointerHooks(ReadSystemPointer, nullptr);
    }

    void TearDown() override
    {
        PlayfieldTest::TearDown();
        SetMiceForTests(nullptr);
        GetMouseState()->SetCursorSequence(nullptr, 1, 0);
        GetMouseState()->SetCursorVisible(m_WasVisible != 0);
        GetSequenceList()->RemoveAll();
        ForgetNamedMouseCursor();
    }

    CSequence* Sequence(int32_t index)  { return GetSequenceList()->GetItem(uint32_t(index)); }

    // Scripted mouse n moved to (x, y) from its start at (10, 10).
    void MoveMouse(uint32_t n, int x, int y)
    {
        m_Source.Move(n, x - 10, y - 10);
        m_Mice.GetMouse(n);
    }

    bool Shows(const CPixelColor& expected, int x, int y)
    {
        CPixelColor color;
        m_Frame.GetPixelColor(x, y, color);
        return color.m_Red == expected.m_Red && color.m_Green == expected.m_Green && color.m_Blue == expected.m_Blue;
    }

    CSavedSystemPointerHooks m_SavedHooks;
    CScriptedMouseSource m_Source;
    CMiceLinux m_Mice { &m_Source };
    CFrame m_Frame;
    int32_t m_Mouse = -1;
    int32_t m_Clear = -1;
    int32_t m_NotPlaying = -1;
    int m_WasVisible = 0;
};

} // namespace

TEST_F(PlayfieldCursorsTest, ReadingInputChoosesTheRecordsCursor)
{
    struct SCase
    {
        const char* m_Name;
        bool        m_TwoMice;
        bool        m_PowerUp;
        int32_t     m_Expected;     // 0 "Mouse Cursor", 1 "Clear Cursor"
    };
    const SCase cases[] = {
        { "system mouse", false, false, 0 },
        { "system mouse, power-up chosen", false, true, 1 },
        { "own mice: the slot's cursor", true, false, 0 },
        { "own mice, power-up chosen", true, true, 1 },
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        m_Playfield->ResetPlayers();
        m_Playfield->AddPlayerMouse(0, 0);
        if (c.m_TwoMice)
            m_Playfield->AddPlayerMouse(1, 1);
        ASSERT_EQ(!c.m_TwoMice, m_Playfield->UsesSystemMouse());
        CPlayfieldPlayer* player = m_Playfield->GetPlayer(0);
        player->m_PowerUpSelected = c.m_PowerUp;
        player->m_pCursorSequence = nullptr;
        m_Playfield->ReadPlayerInput(player, 0);
        EXPECT_EQ(Sequence(c.m_Expected ? m_Clear : m_Mouse), player->m_pCursorSequence);
    }
    // Without a board or a current analysis there is no hover cursor.
    EXPECT_EQ(nullptr, m_Playfield->GetHoverCursor(0, CPoint { 300, 220 }));
}

TEST_F(PlayfieldCursorsTest, OwnMiceDrawEachRecordsCursorAtItsMouse)
{
    m_Playfield->AddPlayerMouse(0, 0);
    m_Playfield->AddPlayerMouse(1, 1);
    MoveMouse(0, 5, 6);
    MoveMouse(1, 30, 40);
    MoveMouse(2, 50, 20);
    m_Playfield->GetPlayer(1)->m_PowerUpSelected = 1;
    m_Playfield->ReadAllPlayersInput();
    m_Playfield->DrawPlayerCursors(&m_Frame);

    EXPECT_TRUE(Shows(kMouseCursor, 5, 6));
    EXPECT_TRUE(Shows(kMouseCursor, 8, 9));
    EXPECT_TRUE(Shows(kEmpty, 9, 10));
    EXPECT_TRUE(Shows(kEmpty, 4, 5));
    EXPECT_TRUE(Shows(kClearCursor, 30, 40));
    EXPECT_TRUE(Shows(kClearCursor, 33, 43));
    // The third mouse plays for nobody and shows nothing while the player menu is closed; the
    // system mouse's cursor is not drawn either.
    EXPECT_TRUE(Shows(kEmpty, 50, 20));
    EXPECT_TRUE(Shows(kEmpty, 40, 40));

    // The player menu: the records show their slots' cursors, the free mouse its own picture.
    m_Frame.Fill(kEmpty);
    CBrinewickPlayfield::SetPlayerMenuActive(true);
    m_Playfield->DrawPlayerCursors(&m_Frame);
    EXPECT_TRUE(Shows(kMouseCursor, 5, 6));
    EXPECT_TRUE(Shows(kMouseCursor, 30, 40));
    EXPECT_TRUE(Shows(kNotPlaying, 50, 20));
    EXPECT_TRUE(Shows(kNotPlaying, 53, 23));
    EXPECT_TRUE(Shows(kEmpty, 40, 40));
    CBrinewickPlayfield::SetPlayerMenuActive(false);
}

TEST_F(PlayfieldCursorsTest, TheStateDecidesWhetherCursorsAreDrawn)
{
    // Idle: drawn with one player through the system mouse.
    ASSERT_EQ(uint32_t(kPlayfieldIdle), m_Playfield->GetState());
    m_Playfield->ReadAllPlayersInput();
    m_Playfield->DrawPlayerCursors(&m_Frame);
    EXPECT_EQ(Sequence(m_Mouse), GetMouseState()->GetCursorSequence());
    EXPECT_TRUE(Shows(kMouseCursor, 40, 40));
    EXPECT_TRUE(Shows(kMouseCursor, 43, 43));
    EXPECT_TRUE(Shows(kEmpty, 44, 44));

    // Fading in with one player and no window: nothing, and the system cursor is left alone.
    m_Frame.Fill(kEmpty);
    GetMouseState()->SetCursorSequence(nullptr, 1, 0);
    m_Playfield->NewGame(0);
    ASSERT_EQ(uint32_t(kPlayfieldFadeIn), m_Playfield->GetState());
    m_Playfield->DrawPlayerCursors(&m_Frame);
    EXPECT_EQ(nullptr, GetMouseState()->GetCursorSequence());
    EXPECT_TRUE(Shows(kEmpty, 40, 40));

    // ... but with two players each record's cursor shows.
    m_Playfield->AddPlayerMouse(0, 0);
    m_Playfield->AddPlayerMouse(1, 1);
    MoveMouse(0, 20, 20);
    m_Playfield->ReadAllPlayersInput();
    m_Playfield->DrawPlayerCursors(&m_Frame);
    EXPECT_TRUE(Shows(kMouseCursor, 20, 20));
}

TEST_F(PlayfieldCursorsTest, TheSystemCursorTakesTheFirstRecordsCursorWithoutRestarting)
{
    CMouseState* mouse = GetMouseState();
    mouse->SetCursorSequence(Sequence(m_Clear), 0, 0);
    CPlayfieldPlayer* player = m_Playfield->GetPlayer(0);
    player->m_PowerUpSelected = 1;
    m_Playfield->ReadAllPlayersInput();
    m_Playfield->DrawPlayerCursors(&m_Frame);
    EXPECT_EQ(Sequence(m_Clear), mouse->GetCursorSequence());
    EXPECT_TRUE(Shows(kClearCursor, 40, 40));

    // The system's own cursor: the sequence is still set, nothing is drawn into the frame.
    m_Frame.Fill(kEmpty);
    player->m_PowerUpSelected = 0;
    m_Playfield->ReadAllPlayersInput();
    mouse->ShowSystemCursor();
    m_Playfield->DrawPlayerCursors(&m_Frame);
    mouse->HideSystemCursor();
    EXPECT_EQ(Sequence(m_Mouse), mouse->GetCursorSequence());
    EXPECT_TRUE(Shows(kEmpty, 40, 40));
}

// While the move analysis matches the board, a tile that can take part in no run answers the
// "Clear Cursor" when the pointer is over it (a point beside the board counts for the edge cell
// it is clamped to); with the system mouse that becomes the record's cursor.
TEST_F(PlayfieldCursorsTest, TheHoverCursorAnswersOverAStuckTile)
{
    // The 3 x 2 board lies at (340, 260); cell (2, 1) spans 420..459 x 300..339.
    MakePlayable(0, false);
    CBoardLayout* board = SetBoard(0);
    m_Playfield->UseBoardForTest(board);
    CTile* stuck = board->GetTile(2, 1);
    stuck->SetTileStyle(1);
    stuck->Update();      // an incomplete cell notes that it was once incomplete
    stuck->m_Reachable = 0;
    CTile* movable = board->GetTile(0, 1);
    movable->SetTileStyle(1);
    movable->Update();      // an incomplete cell notes that it was once incomplete
    movable->m_Reachable = 1;
    struct SCase
    {
        const char* m_Name;
        bool        m_Current;
        CPoint      m_Point;
        bool        m_Clear;
    };
    const SCase cases[] = {
        { "over the stuck tile", true, { 430, 310 }, true },
        { "beside the board, clamped to it", true, { 700, 330 }, true },
        { "over a tile that can still move", true, { 350, 310 }, false },
        { "over an empty cell", true, { 390, 270 }, false },
        { "analysis out of date", false, { 430, 310 }, false },
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        m_Playfield->SetAnalysisCurrentForTest(c.m_Current);
        EXPECT_EQ(c.m_Clear ? Sequence(m_Clear) : nullptr, m_Playfield->GetHoverCursor(0, c.m_Point));
        GetMouseState()->OnMouseMoved(c.m_Point.x, c.m_Point.y);
        CPlayfieldPlayer* player = m_Playfield->GetPlayer(0);
        m_Playfield->ReadPlayerInput(player, 0);
        EXPECT_EQ(Sequence(c.m_Clear ? m_Clear : m_Mouse), player->m_pCursorSequence);
    }
    m_Playfield->UseBoardForTest(nullptr);
}
