// The board game in play: the board being played, the level, the player records and the scene
// sprites around the board, run as a state machine once per game update (fade-in, play, the
// completion pause, fade-out, the end-of-level screens, then the next level or the end of the
// set), and the level flow that starts, suspends, resumes and ends games.
#pragma once

#include "ArrayPOD.h"
#include "JString.h"
#include "Object.h"
#include "Point.h"
#include "RandomGenerator.h"

#include <stdint.h>

class CBackgroundDefinition;
class CBoardLayout;
class CFrameInterface;
class CGameStats;
class CPlayfieldPlayer;
class CSpriteList;

// The playfield's states.
enum EPlayfieldState : uint32_t
{
    kPlayfieldIdle = 0,             // before the first level
    kPlayfieldFadeIn = 1,           // the board fades in
    kPlayfieldUnused = 2,
    kPlayfieldPlay = 3,
    kPlayfieldBoardFinished = 4,    // the board fades out
    kPlayfieldLevelStats = 5,       // the single-player end-of-level screen
    kPlayfieldCompetitiveStats = 6, // the competitive end-of-level screen
    kPlayfieldBetweenLevels = 7,    // waiting for the next level
    kPlayfieldWonSet = 8,           // the screen of a won level set
    kPlayfieldFinished = 9
};

// Every update counts as this many seconds, whatever the real frame time.
constexpr float PLAYFIELD_STEP_SECONDS = 1.0f / 60.0f;
// A cell of the board on the 800 x 600 screen.
constexpr int32_t PLAYFIELD_CELL_SIZE = 40;

class CBrinewickPlayfield : public CObject
{
    DECLARE_CLASS_INFO(CBrinewickPlayfield, CObject)
public:
                        CBrinewickPlayfield();
    // Keeps a game in progress as the set's suspended game (with a copy of the board in play),
    // unless a menu, the level editor or a fish collection window of the menus is open; then
    // gives the board up and deletes the sprites and the player records.
                        ~CBrinewickPlayfield() override;
    void                ValidateClass() override;           // nothing

    // ---- the state machine ----------------------------------------------------------------------
    // Once per game update: frozen (nothing changes) while a window other than the main menu, a
    // tutorial without an OK button or the fish collection window is shown.
    void                Update();
    // Stores any value, then runs the state's entry actions (states without any: nothing more).
    void                SetState(uint32_t state);
    uint32_t            GetState() const                    { return m_State; }
    // The work of the play state.
    void                PlayStep();
    // The completion test of the play step: starts the pause before the fade-out once the board
    // is complete, counts the updates without progress, and runs the pause down while the board
    // is at rest.
    void                CheckComplete();
    // In play, with no tutorial window open and no pause running.
    bool                CanPause();
    // One layer of the static picture (0 the background, 1 the scene and the board) into the
    // frame, which the game has clipped to the area being redrawn.
    void                DrawLayer(CFrameInterface* frame, int32_t layer);
    // The first step of every update that is not frozen: the dead scene sprites go and new ones
    // are placed into their depth layers.
    void                UpdateSpriteLists();
    // Makes the cell's 40 x 40 screen rectangle dirty.
    void                InvalidateCell(int32_t column, int32_t row);
    // 1: the level's time limit applies; 0: relaxed play.
    void                SetTimedPlay(int32_t timed)         { m_TimedPlay = timed ? 1u : 0u; }
    bool                IsTimedPlay() const                 { return m_TimedPlay != 0; }
    // A notable event of the game ("Complete", ...); nothing listens yet.
    void                LogEvent(const char* label);

    // ---- board geometry ---------------------------------------------------------------------------
    // The screen corner of cell (0, 0): the board in play centred on the 800 x 600 screen.
    void                GetBoardOrigin(CPoint& origin) const;

    // ---- level flow -------------------------------------------------------------------------------
    // A new game (3 extra lives, no points) at the level; the number given is recorded as the
    // starting board even when the set has fewer boards.
    void                NewGame(uint32_t level);
    // Starts the level (at most the set's last board) on a private copy of the set's board. On a
    // set without boards, or without a current set, nothing starts and a message says why.
    void                StartLevelNumber(uint32_t level);
    // Begins play of the board in play: scene, settled board, fresh records and timers, state 1.
    void                StartLevel();
    // The next level of the set, when there is one.
    void                StartNextLevel();
    // Gives up the board in play and takes the set's board at the level: a private copy (copy 1)
    // or the set's own board, saved to its owner when given up (copy 0, the level editor).
    void                LoadBoard(int32_t copy);
    // Gives up the board in play: the set's own board is saved to its owner, a copy deleted.
    void                ReleaseBoard();
    void                GoToBoard(uint32_t level);          // the level editor
    void                StepBoard(int32_t direction);       // the level editor: -1, 0 or 1
    // Keeps a game with points as the set's suspended game (with a copy of the board in play when
    // asked), then gives the board up in any case.
    void                SuspendGame(bool keepBoardCopy);
    // Continues the set's suspended game: on its board copy where it stood, or from the start of
    // its level. Without a suspended game nothing changes.
    void                ResumeSuspendedGame();
    // The pause menu's restart: after a minute of play it costs a life (never below none), before
    // that the points of the attempt.
    void                RestartLevel();
    // The end of a game with points: totals, the high-score ranks and the message for the
    // statistics window.
    void                EndGame(bool wonSet);
    void                EndGameAndReleaseBoard();
    // What follows the end-of-level screens: the next level, or the end of the set.
    void                OnLevelStatsDone();
    // The statistics window's "Show Win Screen": the won-set screen again.
    void                OnStatsWindowClosed();
    // The scene: definition index mod the number of definitions, with its automatic sprites
    // unless withoutSprites. Without definitions the scene stays empty.
    void                SetupBackground(uint32_t index, int32_t withoutSprites);
    // A fish into the scene at the place (or where its kind starts), of the kind (-1: random).
    void                SpawnFish(const CPoint* place, int32_t kind);

    // ---- the game in progress -----------------------------------------------------------------------
    uint32_t            GetScore();                         // the current game's points
    uint32_t            GetScoreAtLevelStart() const        { return m_ScoreAtLevelStart; }
    uint32_t            GetLevel() const                    { return m_Level; }
    CBoardLayout*       GetBoard() const                    { return m_pBoard; }
    CObject*            GetBoardOwner() const               { return m_pBoardOwner; }
    bool                IsBoardCopy() const                 { return m_CopyFlag != 0; }
    float               GetStateTimer() const               { return m_StateTimer; }
    bool                GetNewFishNotice() const            { return m_NewFishNotice != 0; }
    // The seconds the end-of-level time bonus has counted off so far.
    float               GetCountedSeconds() const           { return m_CountedSeconds; }
    // The end-of-game message and the archived game (null when none was archived) that the
    // statistics window shows.
    const CJString&     GetEndGameMessage() const           { return m_EndGameMessage; }
    CGameStats*         GetEndGameArchivedGame() const      { return m_pEndGameArchivedGame; }
    CSpriteList*        GetBackSprites() const              { return m_pBackSprites; }
    CSpriteList*        GetMiddleSprites() const            { return m_pMiddleSprites; }
    CSpriteList*        GetFrontSprites() const             { return m_pFrontSprites; }
    CRandomGenerator&   GetTileGenerator()                  { return m_TileGenerator; }

    // ---- players ------------------------------------------------------------------------------------
    // One new record (no mouse, slot 0) replaces every record; the whole screen is redrawn.
    void                ResetPlayers();
    // The records, except 0 for a single record without a mouse (nobody has joined).
    uint32_t            GetPlayerCount() const;
    uint32_t            GetPlayerRecordCount() const        { return m_Players.GetCount(); }
    CPlayfieldPlayer*   GetPlayer(uint32_t index) const     { return m_Players[index]; }
    bool                NoPlayerHasSelection() const;
    // At least two records in a competitive game.
    bool                IsCompetitivePlay() const;

    // ---- drawing ------------------------------------------------------------------------------------
    // The scene into the game's composition frame, after it was restored and before the windows.
    void                Draw(CFrameInterface* frame);
    // The back, then the middle sprite list, when the background fish are shown.
    void                DrawBackgroundSprites(CFrameInterface* frame);
    void                DrawSpriteList(CSpriteList* list, CFrameInterface* frame);
    // The scene's layers, back to front.
    void                DrawScene(CFrameInterface* frame);
    // The foreground picture, the static and the animated board pass, selections, hovers and the
    // level editor's title.
    void                DrawBoardAndOverlays(CFrameInterface* frame);
    // Cell backgrounds of the passes asked for; with the static pass also the overlays.
    void                DrawBoardCells(CFrameInterface* frame, bool animatedPass, bool staticPass, bool menuOverlay);
    // Tiles and cell marks of the passes asked for.
    void                DrawTiles(CFrameInterface* frame, bool animatedPass, bool staticPass);
    // A level of the current set (index -1: a level beyond the player's progress, its background
    // only) with its background into the frame.
    void                DrawBoardPreview(CFrameInterface* frame, int32_t index);
    // A player record's swap (progress above 0) involves the cell.
    bool                IsCellInSwap(int32_t column, int32_t row) const;
    // The whole screen is redrawn.
    static void         InvalidateGameScreen();
    // The players' mice (the multi-mouse menus' calls). Adding gives the mouse and the slot to the
    // first record holding that mouse or none, else to a new record; removing deletes the record of
    // the mouse (the only record stays, without a mouse); an unknown mouse changes nothing.
    void                AddPlayerMouse(int32_t mouseId, uint32_t playerSlot);
    void                RemovePlayerMouse(int32_t mouseId);
    // The mouse of the first record holding the slot; -1 when none.
    int32_t             GetMouseOfPlayerSlot(uint32_t playerSlot) const;
    // The cell pictures are looked up again at their next use (tests bring their own frames).
    static void         SForgetCellPictures();

    // ---- the end-of-level screens' values --------------------------------------------------------
    float               m_Part1Fade;            // opacity of the first part; 0.001 on entry
    float               m_Part2Fade;            // opacity of the second part
    int32_t             m_StatsPhase;           // single-player sequence, 0-4
    int32_t             m_CompetitivePhase;     // competitive sequence, 0-4
    int32_t             m_BeatPhase;            // won-set sequence, 0-3
    float               m_BonusPoints;          // the level bonus counted so far
    float               m_CountedSeconds;       // remaining seconds counted off so far
    int32_t             m_CountTick;            // updates until the next count-up sound; 0 none
    float               m_CountFraction;        // competitive: share of the owned cells counted
    float               m_WinFraction;          // competitive: share of the bonuses added
    float               m_CountSoundTimer;      // competitive: seconds to the next counting sound

    // ---- program-wide values ----------------------------------------------------------------------
    static bool         IsPlayerMenuActive();
    static void         SetPlayerMenuActive(bool active);
    // The five placement toggles of the sprite lists (1 to 5), each starting at 1.
    static int32_t      GetPlacementToggle(uint32_t number);
    static void         SetPlacementToggle(uint32_t number, int32_t value);
    static int32_t      GetDropScanDirection();
    static void         SetDropScanDirection(int32_t direction);
    // The program's values back to their start (tests).
    static void         SResetProgramValues();

private:
    // ---- steps of the play that arrive with later parts of the game; each does nothing yet -----
    void                FadeInStep();           // stand-in: the board shows at once, play begins
    void                FadeOutStep();          // stand-in: the end-of-level state at once
    void                EndOfLevelStatsStep();  // stand-in: the level flow goes on at once
    void                CompetitiveEndOfLevelStep();
    void                BeatLevelSetStep();     // stand-in: the main menu at once
    void                UpdateTimeLimit(float seconds);
    void                WarpSystemMouse();
    void                UpdateMoveHintTimer();
    void                UpdateBoxHintTimer();
    void                AnimateSwaps();
    // The clearing phase, clearing pause and cascade step; true when a gravity step moved a tile.
    bool                UpdateCascade();
    void                ReadAllPlayersInput();
    void                CheckTutorials();
    void                AnalyzeMoves(int32_t showHint);
    bool                DropStep();
    uint32_t            ClearMatches();
    void                UpdateDirtyCells();
    void                DistributeNewSprites(CSpriteList* source, CSpriteList* first, int32_t firstLayer,
                                             CSpriteList* second, int32_t secondLayer, uint32_t toggle);
    void                DrawBoardCells(CFrameInterface* frame);
    void                DrawTiles(CFrameInterface* frame);
    void                UpdateHud(float seconds);
    void                CloseHud();
    void                ResetHud();

    // ---- helpers ------------------------------------------------------------------------------------
    void                SetAllTileFades(float alpha);
    void                PlayCue(int32_t cue);
    uint32_t            GetBackgroundDefinitionCount();
    void                EmptySpriteLists();
    void                DeletePlayers();
    bool                ShouldSuspendOnDestruction();

    // ---- members, in the order of the playfield's record ----------------------------------------
    uint32_t            m_RefillPending;        // cleared tiles were removed; the refill runs
    uint32_t            m_ClearingPause;        // updates before the clearing phase follows a match
    uint32_t            m_DropCountdown;        // updates to the next gravity step
    uint32_t            m_CascadeActive;        // gravity steps and match scans run
    uint32_t            m_ClearingPhase;        // matched tiles are fading out
    uint32_t            m_UndoSwapped;          // the last matching swap moved an undo tile
    uint32_t            m_PreSettling;          // the board is filled before it is shown
    CRandomGenerator    m_TileGenerator;        // styles of new tiles; reseeded at every level start
    CBoardLayout*       m_pBoard;               // the board in play; owned when m_CopyFlag
    CObject*            m_pBoardOwner;          // what to save when the set's own board is given up
    uint32_t            m_CopyFlag;             // 1: a private copy; 0: the set's own board
    uint32_t            m_Level;                // index of the board in the current set
    CSpriteList*        m_pBackSprites;         // owned; depth layer 2, drawn first
    CSpriteList*        m_pMiddleSprites;       // owned; depth layer 1
    CSpriteList*        m_pFrontSprites;        // owned; new sprites and effects, above the board
    CBackgroundDefinition* m_pBackgroundDefinition; // the scene in use; null: none
    CArrayPOD<CPlayfieldPlayer*> m_Players;     // owned; never empty
    uint32_t            m_LastBoxPlayer;        // record credited with the box completed last
    uint32_t            m_MoveCount;            // swaps found by the last move analysis
    uint32_t            m_AnalysisCurrent;      // the move analysis matches the board
    float               m_HintTimer;            // seconds since the last hint or action
    CArrayPOD<uint32_t> m_ShownHints;           // cell codes of the swaps hinted
    float               m_BoxHintTimer;         // seconds since boxes were hinted or broken
    uint32_t            m_State;                // EPlayfieldState
    float               m_StateTimer;           // the completion pause; above 0 also blocks input
    uint32_t            m_ScoreAtLevelStart;    // the game's points when the level began
    uint32_t            m_SwapsSinceBoxProgress;
    CArrayPOD<CPoint>   m_TutorialTargets;      // cells a tutorial points at
    uint32_t            m_ProgressSinceSwap;
    uint32_t            m_ProgressThisUpdate;
    uint32_t            m_Escalation;           // consecutive progress steps
    uint32_t            m_UpdatesSinceProgress;
    CJString            m_TimeRecordText;       // "Personal Best", "New Record" or empty
    CJString            m_ScoreRecordText;
    uint32_t            m_NewFishNotice;        // the level was completed for the first time
    uint32_t            m_TimedPlay;            // 1: the time limit applies
    CJString            m_EndGameMessage;       // kept for the statistics window
    CGameStats*         m_pEndGameArchivedGame; // not owned (the statistics own it); null: none
};

// The game's one playfield; null before the game object makes it and after it is deleted.
CBrinewickPlayfield*    GetCurrentPlayfield();
// The game object hands over (or takes back) its playfield.
void                    SetCurrentPlayfield(CBrinewickPlayfield* playfield);
// Deletes the current playfield, which keeps a game in progress (the quit path's step).
void                    DeleteCurrentPlayfield();
