// Selections and swaps as a player makes them: mouse events pushed into SDL (dummy video driver),
// read by the event pump and the playfield's input in its fixed-step updates; the board geometry;
// the run test of swaps.
#include "PlayfieldTestSupport.h"

#include "EventPump.h"
#include "Flocktap.h"
#include "FlocktapLinux.h"
#include "Frame.h"
#include "Game/Board/BoardTestSupport.h"
#include "MouseState.h"
#include "Rect.h"
#include "ScriptedMouseSource.h"
#include "Sequence.h"
#include "SequenceList.h"
#include "Tile.h"
#include "Tutorials.h"

#include <SDL.h>
#include <string.h>

namespace {

using namespace PlayfieldTestSupport;

uint32_t g_SelectionClock = 500000;

uint32_t ReadSelectionClock()
{
    return g_SelectionClock;
}

// The tile pattern of the test board: pairs of kinds 1 and 2 alternating along the rows and
// down the columns, so no three in a line match.
//   row 0: 1 1 2 2 1 1
//   row 1: 2 2 1 1 2 2   ...
uint32_t PatternValue(int32_t column, int32_t row)
{
    return 1u + uint32_t((column / 2 + row) % 2);
}

// A 6 x 6 board of the pattern in play (its corner at (280, 180) on the screen), cues for the
// swap events, and the system mouse fed by SDL events through the event pump.
class PlayfieldSelectionTest : public PlayfieldTest
{
protected:
    void SetUp() override
    {
        using namespace BoardTestSupport;
        for (const char* cue : { "Busy", "NotSwapable", "NoMatch", "Select", "Rotate" })
            WriteRecordingCue(cue);
        Build("Swapable Already In Progress=Busy\r\nTile Not Swapable=NotSwapable\r\n"
              "Swap Did Not Match=NoMatch\r\nSelect=Select\r\nRotate=Rotate\r\n");

        CBoardLayout* board = SetBoard(0);
        board->SetPropertyFromText("Size", CJString("6,6"), nullptr);
        ASSERT_EQ(6, board->GetColumns());
        MakePlayable(0, false);
        for (int32_t row = 0; row < 6; ++row)
            for (int32_t column = 0; column < 6; ++column)
                board->GetTile(column, row)->SetTileStyle(PatternValue(column, row));

        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        ASSERT_NE(nullptr, SDL_SetVideoMode(800, 600, 32, SDL_SWSURFACE)) << SDL_GetError();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SetInterfaceClock(ReadSelectionClock);
        g_bAppActive = 1;
        GetMouseState()->ReleaseAllButtons();

        StartPlaying(0);
        Board()->SetNumberOfSwaps(0);
        CuePlays().clear();
    }

    void TearDown() override
    {
        PlayfieldTest::TearDown();
        SetInterfaceClock(nullptr);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    CBoardLayout* Board()                   { return m_Playfield->GetBoard(); }
    CPlayfieldPlayer* Player()              { return m_Playfield->GetPlayer(0); }

    // One update of the game: the events so far go through the pump, then the playfield runs.
    void Step()
    {
        g_SelectionClock += 17;
        PumpEvents();
        m_Playfield->Update();
    }

    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            Step();
    }

    // The screen centre of a cell of the 6 x 6 board.
    static int32_t CenterX(int32_t column)  { return 280 + 40 * column + 20; }
    static int32_t CenterY(int32_t row)     { return 180 + 40 * row + 20; }

    // A click on the cell: down in one update, up in the next; a quarter second later the next
    // click is no double click.
    void Click(int32_t column, int32_t row)
    {
        PushMouseMotion(CenterX(column), CenterY(row));
        PushLeftButton(true);
        Step();
        PushLeftButton(false);
        Step();
        g_SelectionClock += 250;
    }

    bool Selected(int32_t column, int32_t row)
    {
        return Player()->m_SelectedColumn == column && Player()->m_SelectedRow == row;
    }
};

TEST_F(PlayfieldSelectionTest, ScreenToCellTruncatesTowardZeroAndClampsToTheBoard)
{
    struct SCase
    {
        int32_t x, y;
        int32_t column, row;
        bool    onBoard;
    };
    const SCase cases[] = {
        { 280, 180, 0, 0, true },       // the board's corner
        { 241, 141, 0, 0, true },       // 39 pixels out: the division still gives 0
        { 240, 180, 0, 0, false },      // 40 pixels left: column -1, clamped
        { 280, 140, 0, 0, false },
        { 519, 419, 5, 5, true },       // the last pixel of the board
        { 520, 300, 5, 3, false },      // one past the right edge
        { 300, 420, 0, 5, false },      // one past the bottom
        { 0, 0, 0, 0, false },
        { 799, 599, 5, 5, false },
        { 379, 259, 2, 1, true },
    };
    for (const SCase& c : cases) {
        CPoint point;
        point.x = c.x;
        point.y = c.y;
        CPoint cell;
        cell.x = -7;
        cell.y = -7;
        EXPECT_EQ(c.onBoard, m_Playfield->ScreenToCell(point, cell)) << c.x << "," << c.y;
        EXPECT_EQ(c.column, cell.x) << c.x << "," << c.y;
        EXPECT_EQ(c.row, cell.y) << c.x << "," << c.y;
    }

    CPoint size;
    m_Playfield->GetBoardPixelSize(size);
    EXPECT_EQ(240, size.x);
    EXPECT_EQ(240, size.y);
    CPoint center;
    m_Playfield->GetCellCenter(2, 5, center);
    EXPECT_EQ(380, center.x);
    EXPECT_EQ(400, center.y);
    CFPoint centerF;
    m_Playfield->GetCellCenterF(2, 5, centerF);
    EXPECT_EQ(380.0f, centerF.x);
    EXPECT_EQ(400.0f, centerF.y);
}

TEST_F(PlayfieldSelectionTest, PressingATileTwiceTakesTheSelectionBackSilently)
{
    Click(1, 0);
    EXPECT_TRUE(Selected(1, 0));
    EXPECT_EQ(1, CountPlays("Select"));

    Click(1, 0);
    EXPECT_FALSE(m_Playfield->HasSelection(0));
    EXPECT_TRUE(m_Playfield->NoPlayerHasSelection());
    EXPECT_EQ(1u, CuePlays().size()) << "the second press plays no cue";
    EXPECT_FALSE(m_Playfield->IsSwapping(0));

    // A press two cells further on moves the selection, with the select cue.
    Click(1, 0);
    Click(3, 0);
    EXPECT_TRUE(Selected(3, 0));
    EXPECT_EQ(3, CountPlays("Select"));
    EXPECT_EQ(0, CountPlays("Rotate"));
}

TEST_F(PlayfieldSelectionTest, PressesBesideTheBoardOrOnTilesThatCannotMove)
{
    // Beside the board, level with row 2: the edge cell of that row.
    PushMouseMotion(700, CenterY(2));
    PushLeftButton(true);
    Step();
    PushLeftButton(false);
    Step();
    EXPECT_TRUE(Selected(5, 2));
    g_SelectionClock += 250;
    Click(5, 2);
    ASSERT_FALSE(m_Playfield->HasSelection(0));

    // A locked tile and an empty cell refuse the press and keep no selection.
    Board()->GetTile(0, 4)->SetLocked(1);
    Click(0, 4);
    Board()->GetTile(1, 4)->SetTileStyle(0);
    Click(1, 4);
    EXPECT_EQ(2, CountPlays("NotSwapable"));
    EXPECT_FALSE(m_Playfield->HasSelection(0));

    // A press while the record's own swap runs.
    Click(0, 0);
    Click(1, 0);
    ASSERT_TRUE(m_Playfield->IsSwapping(0));
    Click(4, 4);
    EXPECT_EQ(1, CountPlays("Busy"));
}

TEST_F(PlayfieldSelectionTest, ADragOf21PixelsSwapsAndSidewaysWinsOverDown)
{
    // Hold the button on (1, 0) and drag right: 20 pixels do nothing, 21 swap with (2, 0).
    PushMouseMotion(CenterX(1), CenterY(0));
    PushLeftButton(true);
    Step();
    ASSERT_TRUE(Selected(1, 0));
    PushMouseMotion(CenterX(1) + 20, CenterY(0));
    Step();
    EXPECT_FALSE(m_Playfield->IsSwapping(0));
    EXPECT_EQ(0, CountPlays("Rotate"));
    PushMouseMotion(CenterX(1) + 21, CenterY(0));
    Step();
    EXPECT_TRUE(m_Playfield->IsSwapping(0));
    EXPECT_EQ(1, CountPlays("Rotate"));
    EXPECT_EQ(2, Player()->m_TargetColumn);
    EXPECT_EQ(0, Player()->m_TargetRow);
    EXPECT_EQ(1, Player()->m_SwapDirectionX);
    EXPECT_EQ(0, Player()->m_SwapDirectionY);
    PushLeftButton(false);
    Steps(30);                                  // the swap runs out and comes back
    ASSERT_FALSE(m_Playfield->IsSwapping(0));
    ASSERT_FALSE(m_Playfield->HasSelection(0));

    // 30 right and 30 down from (0, 2): sideways, to (1, 2). (Tiles of one kind: no run.)
    g_SelectionClock += 250;
    PushMouseMotion(CenterX(0), CenterY(2));
    PushLeftButton(true);
    Step();
    ASSERT_TRUE(Selected(0, 2));
    PushMouseMotion(CenterX(0) + 30, CenterY(2) + 30);
    Step();
    EXPECT_EQ(1, Player()->m_TargetColumn);
    EXPECT_EQ(2, Player()->m_TargetRow);
    PushLeftButton(false);
    Steps(30);

    // Up and to the left by more than 21 pixels from (1, 3): sideways again, to (0, 3).
    g_SelectionClock += 250;
    PushMouseMotion(CenterX(1), CenterY(3));
    PushLeftButton(true);
    Step();
    PushMouseMotion(CenterX(1) - 25, CenterY(3) - 40);
    Step();
    EXPECT_EQ(0, Player()->m_TargetColumn);
    EXPECT_EQ(3, Player()->m_TargetRow);
    PushLeftButton(false);
}

TEST_F(PlayfieldSelectionTest, ASwapWithoutARunGoesBackAfter12And13Updates)
{
    Click(1, 0);
    Click(2, 0);                                // 1 2 1 2 1 1 makes no run
    ASSERT_EQ(1, CountPlays("Rotate"));
    ASSERT_TRUE(m_Playfield->IsSwapping(0));
    // The click's release update has run one animation step already.
    int update = 1;
    while (CountPlays("NoMatch") == 0 && update < 40) {
        Step();
        ++update;
    }
    EXPECT_EQ(12, update) << "the no-match cue comes with the 12th update";
    // The styles are back in place while the tiles slide back.
    EXPECT_EQ(1u, Board()->GetTile(1, 0)->GetTileStyle());
    EXPECT_EQ(2u, Board()->GetTile(2, 0)->GetTileStyle());
    EXPECT_EQ(1, Player()->m_SwapBack);

    Steps(12);
    EXPECT_TRUE(m_Playfield->HasSelection(0)) << "still sliding back after 12 updates";
    Step();
    EXPECT_FALSE(m_Playfield->HasSelection(0));
    EXPECT_FALSE(m_Playfield->IsSwapping(0));
    EXPECT_EQ(-1, Player()->m_TargetColumn);
    EXPECT_EQ(0, Player()->m_SwapBack);
    EXPECT_EQ(1, CountPlays("NoMatch"));
    EXPECT_EQ(0u, Board()->GetNumberOfSwaps());
}

TEST_F(PlayfieldSelectionTest, AMatchingSwapCountsAndCreditsThePlayer)
{
    // (2, 0) of kind 2 with (2, 1) of kind 1: row 0 becomes 1 1 1 2 1 1.
    Click(2, 0);
    Click(2, 1);
    ASSERT_TRUE(m_Playfield->IsSwapping(0));
    Steps(11);
    EXPECT_EQ(0, CountPlays("NoMatch"));
    EXPECT_EQ(1u, Board()->GetTile(2, 0)->GetTileStyle());
    EXPECT_EQ(2u, Board()->GetTile(2, 1)->GetTileStyle());
    EXPECT_EQ(1u, Board()->GetNumberOfSwaps());
    EXPECT_FALSE(m_Playfield->IsSwapping(0));
    EXPECT_FALSE(m_Playfield->HasSelection(0));
    EXPECT_EQ(-1, Player()->m_TargetColumn);
    EXPECT_EQ(0u, Board()->GetTile(2, 0)->GetMovedByPlayer());
    EXPECT_EQ(0u, Board()->GetTile(2, 1)->GetMovedByPlayer());
}

TEST_F(PlayfieldSelectionTest, MakesRunAtCountsTilesOnlyAndCanAskForAnIncompleteCell)
{
    CBoardLayout* board = Board();
    // Row 5: 2 2 1 1 2 2 becomes 2 2 2 1 2 2, with its first two cells completed.
    board->GetTile(2, 5)->SetTileStyle(2);
    board->GetTile(0, 5)->SetCompleted(true);
    board->GetTile(1, 5)->SetCompleted(true);
    // Row 3 gets an empty stretch: 0 0 0 1 2 2.
    for (int32_t column = 0; column < 3; ++column)
        board->GetTile(column, 3)->SetTileStyle(0);
    // Column 5 gets a vertical run of three: (5, 0) 1, (5, 1) 2 -> 1, (5, 2) 1.
    board->GetTile(5, 1)->SetTileStyle(1);

    struct SCase
    {
        int32_t column, row;
        bool    requireIncomplete;
        bool    expected;
    };
    const SCase cases[] = {
        { 2, 5, false, true },      // the run through completed cells counts for a swap
        { 2, 5, true, false },      // but not where an incomplete cell is asked for
        { 0, 5, true, true },       // seen from a completed cell, (2, 5) is incomplete
        { 1, 3, false, false },     // empty cells make no run
        { 0, 3, false, false },
        { 5, 1, false, true },      // vertical
        { 5, 1, true, true },
        { 4, 0, false, false },     // no run at all
    };
    for (const SCase& c : cases) {
        CPoint cell;
        cell.x = c.column;
        cell.y = c.row;
        EXPECT_EQ(c.expected, m_Playfield->MakesRunAt(cell, c.requireIncomplete))
            << c.column << "," << c.row << " incomplete " << c.requireIncomplete;
    }

    // A cell out of play or being cleared makes no run either.
    board->GetTile(5, 1)->m_ClearProgress = 0.5f;
    CPoint cleared;
    cleared.x = 5;
    cleared.y = 0;
    EXPECT_FALSE(m_Playfield->MakesRunAt(cleared, false)) << "the clearing cell breaks the column";
}

TEST_F(PlayfieldSelectionTest, EditorHelpersAndClearingASwap)
{
    EXPECT_EQ(0, m_Playfield->GetSelectedColumn(0));
    EXPECT_EQ(0, m_Playfield->GetSelectedRow(0));
    EXPECT_EQ(nullptr, m_Playfield->GetSelectedTile(0));

    CPoint point;
    point.x = 10;                   // left of the board: clamped, selected all the same
    point.y = CenterY(4);
    m_Playfield->SelectCellAt(0, point);
    EXPECT_EQ(0, m_Playfield->GetSelectedColumn(0));
    EXPECT_EQ(4, m_Playfield->GetSelectedRow(0));
    EXPECT_EQ(Board()->GetTile(0, 4), m_Playfield->GetSelectedTile(0));

    Player()->m_TargetColumn = 1;
    Player()->m_TargetRow = 4;
    Player()->m_SwapProgress = 0.5f;
    m_Playfield->ClearPlayerSwap(1);            // no such record: nothing
    EXPECT_TRUE(m_Playfield->IsSwapping(0));
    m_Playfield->ClearPlayerSwap(0);
    EXPECT_FALSE(m_Playfield->IsSwapping(0));
    EXPECT_FALSE(m_Playfield->HasSelection(0));
    EXPECT_EQ(-1, Player()->m_TargetRow);
}

TEST_F(PlayfieldSelectionTest, TheSystemMouseIsThePointerAndIsHeldWhileThePlayerMenuIsOpen)
{
    EXPECT_TRUE(m_Playfield->UsesSystemMouse());
    PushMouseMotion(500, 400);
    Step();
    EXPECT_EQ(500, Player()->m_CursorX);
    EXPECT_EQ(400, Player()->m_CursorY);

    CRect rect;
    rect.Set(450, 350, 500, 400);
    EXPECT_FALSE(CBrinewickPlayfield::IsAnyCursorInRect(rect)) << "right and bottom lie outside";
    rect.Set(450, 350, 501, 401);
    EXPECT_TRUE(CBrinewickPlayfield::IsAnyCursorInRect(rect));

    CBrinewickPlayfield::SetPlayerMenuActive(true);
    EXPECT_TRUE(CBrinewickPlayfield::IsPlayerMenuActive());
    Step();
    const CPoint held = GetMouseState()->GetPositionAsPoint();
    EXPECT_EQ(300, held.x);
    EXPECT_EQ(300, held.y);
    CBrinewickPlayfield::SetPlayerMenuActive(false);
    PushMouseMotion(200, 100);
    Step();
    EXPECT_EQ(200, GetMouseState()->GetPositionAsPoint().x);
}

TEST_F(PlayfieldSelectionTest, HoldingTheButtonPressesOnceAndDragsEveryUpdate)
{
    // A press on (4, 4), held without moving: one press (a press in every update would take the
    // selection back in every second one), and drags that stay below the threshold.
    PushMouseMotion(CenterX(4), CenterY(4));
    PushLeftButton(true);
    Steps(5);
    EXPECT_TRUE(Selected(4, 4));
    EXPECT_EQ(1, CountPlays("Select"));
    // Moving down while still held is a drag from the press point.
    PushMouseMotion(CenterX(4), CenterY(4) + 21);
    Step();
    EXPECT_EQ(4, Player()->m_TargetColumn);
    EXPECT_EQ(5, Player()->m_TargetRow);
    PushLeftButton(false);
    Step();
    // A record beyond the list takes no press.
    EXPECT_FALSE(m_Playfield->OnPress(3, GetMouseState()->GetPositionAsPoint()));
}

// A quick click (a touchpad tap, a scripted click): press and release both reach the pump before
// one update. The press counts in that update and the release in the next, so a later quick
// click takes the selection back; a click the playfield never saw would leave it alone.
TEST_F(PlayfieldSelectionTest, APressAndReleaseWithinOneUpdateIsAClick)
{
    PushMouseMotion(CenterX(2), CenterY(3));
    PushLeftButton(true);
    PushLeftButton(false);
    Step();
    EXPECT_TRUE(Selected(2, 3));
    EXPECT_EQ(1, CountPlays("Select"));
    EXPECT_EQ(0u, GetMouseState()->GetButtons()) << "the state of the moment is still released";
    Step();
    EXPECT_TRUE(Selected(2, 3)) << "the release is no second press";

    g_SelectionClock += 250;    // no double click
    PushLeftButton(true);
    PushLeftButton(false);
    Steps(2);
    EXPECT_FALSE(m_Playfield->HasSelection(0));

    // Quick clicks on two neighbours make a swap.
    g_SelectionClock += 250;
    PushMouseMotion(CenterX(2), CenterY(0));
    PushLeftButton(true);
    PushLeftButton(false);
    Steps(2);
    g_SelectionClock += 250;
    PushMouseMotion(CenterX(2), CenterY(1));
    PushLeftButton(true);
    PushLeftButton(false);
    Step();
    EXPECT_TRUE(m_Playfield->IsSwapping(0));
}

// Two players with mice of their own: a mouse held down presses once and drags in every update.
// Meanwhile the system mouse's previous buttons stay as they were: its button, held since before,
// is no new press once the system mouse is the pointer again.
TEST_F(PlayfieldSelectionTest, AnOwnMouseHeldPressesOnceAndDragsWhileTheSystemMouseWaits)
{
    PushMouseMotion(CenterX(0), CenterY(0));
    PushLeftButton(true);
    Step();
    ASSERT_TRUE(Selected(0, 0));
    ASSERT_EQ(1, CountPlays("Select"));

    // The players' cursors: every slot falls back to "Mouse Cursor".
    CFrame* picture = new (__FILE__, __LINE__) CFrame;
    picture->Create(4, 4, 32);
    CSequence* cursor = new (__FILE__, __LINE__) CSequence;
    cursor->ResetToDefaults();
    cursor->AddFrame(picture, false, false);
    GetSequenceList()->AddEntry(cursor, "Mouse Cursor");
    struct SMiceScope
    {
        ~SMiceScope()
        {
            SetMiceForTests(nullptr);
            GetSequenceList()->RemoveAll();
        }
    } scope;
    CScriptedMouseSource source;
    CMiceLinux mice(&source);
    source.PlugIn();
    source.PlugIn();
    SetMiceForTests(&mice);
    m_Playfield->AddPlayerMouse(0, 0);
    m_Playfield->AddPlayerMouse(1, 1);
    ASSERT_FALSE(m_Playfield->UsesSystemMouse());

    CTapling* mouse = mice.GetMouse(1);
    source.Move(1, CenterX(3) - mouse->GetX(), CenterY(3) - mouse->GetY());
    source.Press(1, 1);
    Steps(5);
    EXPECT_TRUE(m_Playfield->GetPlayer(1)->m_SelectedColumn == 3 && m_Playfield->GetPlayer(1)->m_SelectedRow == 3);
    EXPECT_EQ(2, CountPlays("Select")) << "one press of the held mouse";
    source.Move(1, 0, 21);
    Step();
    EXPECT_EQ(3, m_Playfield->GetPlayer(1)->m_TargetColumn) << "the held mouse drags";
    EXPECT_EQ(4, m_Playfield->GetPlayer(1)->m_TargetRow);
    source.Unpress(1, 1);
    Steps(20);

    // One record again: the system mouse, its button still held, parked meanwhile on (0, 3).
    m_Playfield->RemovePlayerMouse(1);
    ASSERT_TRUE(m_Playfield->UsesSystemMouse());
    ASSERT_EQ(kMouseButtonLeft, GetMouseState()->GetButtons());
    const int selects = CountPlays("Select");
    Step();
    EXPECT_EQ(selects, CountPlays("Select")) << "no new press";
    EXPECT_FALSE(Selected(0, 3));
    PushLeftButton(false);
    Step();
}

TEST_F(PlayfieldSelectionTest, WhilePowerUpReadyShowsOnlyTheDisplayTakesPresses)
{
    // The card freezes the updates, so the press comes straight to the handler.
    Links().m_TutorialWithoutOk = true;
    Links().m_OpenTutorial = GetTutorialArray()->FindIndex("Power-up Ready", -1);
    ASSERT_GT(Links().m_OpenTutorial, 0);
    CPoint point;
    point.x = CenterX(2);
    point.y = CenterY(2);
    EXPECT_TRUE(m_Playfield->OnPress(0, point));
    EXPECT_EQ(1, CountPlays("Busy"));
    EXPECT_FALSE(m_Playfield->HasSelection(0));

    // Another card without an OK button keeps the display out, and the board takes the press.
    Links().m_OpenTutorial = GetTutorialArray()->FindIndex("Stuck Section", -1);
    EXPECT_TRUE(m_Playfield->OnPress(0, point));
    EXPECT_EQ(2, CountPlays("Busy")) << "\"Stuck Section\" refuses the selection";
    EXPECT_FALSE(m_Playfield->HasSelection(0));
}

TEST_F(PlayfieldSelectionTest, AMatchingSwapClosesTheSwapTutorial)
{
    TutorialTestSupport::CCardScreen cards;
    TutorialTestSupport::ForgetSeenCards();
    const int32_t card = GetTutorialArray()->FindIndex("Swap to Match 3", -1);
    ASSERT_GT(card, 0);
    ShowTutorialOnce(card, nullptr, nullptr, true);
    Links().m_OpenTutorial = card;
    ASSERT_EQ(card, GetOpenTutorialIndex());
    Click(2, 0);
    Click(2, 1);
    Steps(11);
    EXPECT_EQ(1u, Board()->GetNumberOfSwaps());
    ASSERT_NE(nullptr, g_TutorialWindow);
    EXPECT_TRUE(g_TutorialWindow->IsClosing()) << "the swap started the card's fade";
    cards.FinishClosing();
    EXPECT_EQ(-1, GetOpenTutorialIndex());
}

} // namespace
