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
#include "StillProps.h"

#include <stdint.h>

class CBackgroundDefinition;
class CBoardLayout;
class CHud;
class CFrameInterface;
class CGameStats;
class CJWindow;
class CPlayfieldPlayer;
class CSequence;
class CSprite;
class CSpriteList;
class CTile;
struct CRect;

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
// The flags of a new scene sprite: marked as the scene's and not yet shown, so that the depth
// lists place it.
constexpr uint32_t kSceneSpriteFlag = 16;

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
    // The first step of every update that is not frozen: every scene sprite updates once, the
    // dead ones go and new ones are placed into their depth layers.
    void                UpdateSpriteLists();
    // Makes the cell's 40 x 40 screen rectangle dirty.
    void                InvalidateCell(int32_t column, int32_t row);
    // 1: the level's time limit applies; 0: relaxed play.
    void                SetTimedPlay(int32_t timed)         { m_TimedPlay = timed ? 1u : 0u; }
    bool                IsTimedPlay() const                 { return m_TimedPlay != 0; }
    // A notable event of the game ("Complete", ...); only a test's listener hears it.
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
    // The definition of the scene in use; null without definitions.
    CBackgroundDefinition* GetBackgroundDefinition() const  { return m_pBackgroundDefinition; }
    // A fish into the scene at the place (or where its kind starts), of the kind (-1: random).
    void                SpawnFish(const CPoint* place, int32_t kind);
    // The levels that unlock fish kinds: the current player's "Highest Board Completed" in the
    // level set "Standard"; 0 without a player.
    static uint32_t     UnlockedFishLevels();

    // ---- the game in progress -----------------------------------------------------------------------
    uint32_t            GetScore();                         // the current game's points
    uint32_t            GetScoreAtLevelStart() const        { return m_ScoreAtLevelStart; }
    uint32_t            GetLevel() const                    { return m_Level; }
    // The level-set editor keeps the board in play in play when boards move around it.
    void                SetLevel(uint32_t level)            { m_Level = level; }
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
    const CStillSceneProps& GetStillProps() const           { return m_StillProps; }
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

    // ---- gravity, matching and scoring (PlayfieldCascade.cpp) ----------------------------------
    // The clearing phase, clearing pause and cascade step; true when a gravity step moved a tile.
    bool                UpdateCascade();
    void                StartCascade();
    // One gravity step over the board: true when anything moved, is still moving or entered.
    bool                DropStep();
    // Fills the empty cells that produce tiles; true when any was filled.
    bool                SpawnNewTiles();
    // Whether the empty cell will receive a tile from straight above, or from above by any path.
    bool                WillColumnFill(int32_t column, int32_t row);
    bool                CanCellBeFilled(int32_t column, int32_t row);
    // The move credit handed from the cell a falling tile left to the cell it entered.
    void                PassDropCredit(CTile* left, CTile* entered);
    // One match scan and its resolution: the matched cells (a cell in two runs counts twice).
    uint32_t            ClearMatches();
    void                MarkRowRun(int32_t column, int32_t row, int32_t length);
    void                MarkColumnRun(int32_t column, int32_t row, int32_t length);
    void                MarkMatchedTile(CTile* tile, uint32_t credit);
    // Fades the tiles being cleared on; true when any is still fading.
    bool                AdvanceClearing();
    // Empties the cells whose tile has faded out; their number.
    uint32_t            RemoveClearedTiles();
    // One step of progress, once per update: raises the escalation and plays its cue.
    void                RecordProgress();
    // Points for the cell, with a balloon, except in competitive play.
    void                AwardPoints(int32_t column, int32_t row, int32_t points);
    // The game's points, and an extra life for every multiple of the rules' threshold crossed.
    void                AddScore(int32_t points);
    int32_t             GetPointsPerBox();
    float               GetEscalationFraction();
    uint32_t            GetEscalation() const               { return m_Escalation; }
    void                SetEscalation(uint32_t escalation)  { m_Escalation = escalation; }
    void                SpawnCellEffect(int32_t column, int32_t row, int32_t sequence, int32_t particles);
    // The style of a new tile from the playfield's tile generator.
    uint32_t            PickNewTileStyle();
    // The effect sprites of the board, in the front sprite list unless another list is given.
    CSprite*            SpawnEffectSprite(float speed, int32_t sequenceIndex, int32_t x, int32_t y, CSpriteList* list,
                                          const CFPoint* velocity, const CFPoint* acceleration);
    void                SpawnEffect(int32_t x, int32_t y, int32_t sequenceIndex, int32_t generatorIndex);
    void                SpawnParticleBurst(float spreadX, float spreadY, float baseAngle, const CFPoint& centre,
                                           int32_t generatorIndex, CSpriteList* list);
    // The power-up's charge arrives with the power-up; until then matches charge nothing.
    void                ChargePowerUp(float amount, uint32_t record);
    // Test and benchmark seam: plays on the caller's board, which stays the caller's (set null
    // again before the playfield goes).
    void                UseBoardForTest(CBoardLayout* board);
    // Test seam: gravity steps without their shortcuts (every fill question searched afresh, the
    // closing spawn pass over every cell), the yardstick the shortcuts are held to; and the
    // pre-settling fill of a level start without starting one.
    void                SetPlainGravityForTest(bool plain)  { m_PlainGravity = plain; }
    void                SetPreSettlingForTest(bool settling) { m_PreSettling = settling ? 1u : 0u; }
    // Pre-settling gives up a pass after this many match scans (one tile kind never settles).
    static constexpr uint32_t kMaxSettlingScans = 1000;

private:
    // A gravity step's answers of CanCellBeFilled, row by row from the top: rows below
    // m_FillRowsKnown are current. An answer depends only on its own row and the rows above it, so
    // a tile moving between two rows leaves the answers of the rows above both standing.
    CArrayPOD<uint8_t>  m_FillAnswers;
    int32_t             m_FillRowsKnown = 0;
    bool                m_FillMemoActive = false;
    bool                m_PlainGravity = false;
    // The cells that produce tiles, found by the opening spawn pass of a gravity step (row by row):
    // nothing in the step changes which cells they are, so the closing pass looks only at these.
    CArrayPOD<uint32_t> m_SpawnCells;
    // What one match scan's resolution did, for the cues after it.
    struct SScanCounts
    {
        uint32_t        m_StrongHits = 0;
        uint32_t        m_Broken = 0;
        uint32_t        m_Restored[2] = { 0, 0 };   // by the board's kind: [1] double completion
        bool            m_UndoPaid = false;
    };
    bool                CanCellBeFilledUncached(int32_t column, int32_t row);
    // Works out the answers of the rows from m_FillRowsKnown to lastRow.
    void                LearnFillRows(int32_t lastRow);
    // The opening spawn pass of a gravity step, noting the cells that produce tiles, and the
    // closing pass over those cells alone.
    bool                SpawnNewTilesNotingCells();
    bool                SpawnNewTilesInNotedCells();
    // Whether an empty cell of this kind gets a new tile: a spawn point, a lock, or during
    // pre-settling a prefilled cell, in the play area.
    bool                ProducesTiles(const CTile* tile) const;
    // Fills the empty cell with a new tile; false (and nothing filled) unless it produces tiles.
    bool                SpawnInto(CTile* tile, int32_t column, int32_t row);
    void                ResolveMatchedCell(int32_t column, int32_t row, CTile* tile, SScanCounts& counts);
    // The tile of the cell in row fromRow falls into the cell below it (or diagonally below).
    void                MoveFallingTile(CTile* from, CTile* to, int32_t fromRow, float offsetX);
    void                ForgetFillMemo()                    { m_FillRowsKnown = 0; }
    void                ForgetFillRowsFrom(int32_t row)
    {
        if (row < m_FillRowsKnown)
            m_FillRowsKnown = row;
    }
public:
    // ---- selection, swaps and pointer input -----------------------------------------------------
    // The board's size in pixels, (columns x 40, rows x 40).
    void                GetBoardPixelSize(CPoint& size) const;
    // The screen centre of a cell, whole pixels or as floats.
    void                GetCellCenter(int32_t column, int32_t row, CPoint& center) const;
    void                GetCellCenterF(int32_t column, int32_t row, CFPoint& center) const;
    // The cell under a screen point, clamped to the board; true when the point needed no clamping.
    // Without a board the cell is (0, 0) and the answer false.
    bool                ScreenToCell(const CPoint& point, CPoint& cell) const;
    // A button press of record n at the point; true when the press was used.
    bool                OnPress(uint32_t n, const CPoint& point);
    // Every update while record n's button is held: a drag of 21 pixels from the press point
    // swaps the selected tile with its neighbour, sideways before up or down.
    void                OnDrag(uint32_t n, const CPoint& point);
    // Starts record n's swap of its selected tile with the cell.
    void                TrySwap(uint32_t n, const CPoint& cell);
    // A swap that has run its course: kept when it makes a run, else it is undone.
    void                ResolveSwap(uint32_t n);
    bool                IsSwapping(uint32_t n) const;
    bool                HasSelection(uint32_t n) const;
    void                ClearPlayerSwap(uint32_t n);
    // Whether the tile at the cell lies in a run of three or more of its kind (of which some cell
    // other than this one is incomplete, when asked). Empty and clearing cells make no run.
    bool                MakesRunAt(const CPoint& cell, bool requireIncomplete);
    // For the level editor: the selected cell (0 without a selection), its tile (null without a
    // selection) and selecting the cell under a point without any check.
    int32_t             GetSelectedColumn(uint32_t n) const;
    int32_t             GetSelectedRow(uint32_t n) const;
    CTile*              GetSelectedTile(uint32_t n) const;
    void                SelectCellAt(uint32_t n, const CPoint& point);
    // The system mouse is the only pointer: the level editor or a window is open, or fewer than
    // two records play.
    bool                UsesSystemMouse() const;
    // Whether a pointer in use (the system mouse, or any record's mouse) lies in the rectangle.
    static bool         IsAnyCursorInRect(const CRect& rect);
    // Reads every record's pointer and calls the press, drag and power-up handlers.
    void                ReadAllPlayersInput();
    void                ReadPlayerInput(CPlayfieldPlayer* player, uint32_t index);
    // ---- the players' cursors ------------------------------------------------------------------
    // The record's cursor after reading its input: the power-up's cursor while it is selected, the
    // slot's cursor while the records' own mice play, else the hover cursor or "Mouse Cursor".
    void                ChoosePlayerCursor(CPlayfieldPlayer* player, uint32_t index);
    // The power-up's "Clear Cursor" over a tile showing the no-move mark while the move analysis is
    // current; null otherwise.
    CSequence*          GetHoverCursor(uint32_t index, const CPoint& point) const;
    // Every cursor the state shows, drawn by the game over its windows.
    void                DrawPlayerCursors(CFrameInterface* frame);
    // The record's cursor (or its slot's) at its own mouse; nothing without a mouse.
    void                DrawPlayerCursor(CPlayfieldPlayer* player, CFrameInterface* frame, bool useRecordCursor);
    // The system mouse buttons the input last saw: back to all up (tests, program start).
    static void         SResetSystemMouseButtons();
    // ---- drawing ------------------------------------------------------------------------------------
    // The scene into the game's composition frame, after it was restored and before the windows.
    void                Draw(CFrameInterface* frame);
    // Sets, on a back buffer, the cover of the picture about to be drawn: the rectangles of the
    // board's cells that its static pass paints with a picture that hides whatever lies beneath
    // (at full opacity); none with the level editor open or without a board. Called before the
    // picture's restore; the static pass ends it as it begins.
    void                DeclareBoardCover(CFrameInterface* frame);
    // The back, then the middle sprite list, when the background fish are shown.
    // On the back buffer's marking pass, still props drawn into the scene layer are left out but
    // where the marks reach them.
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
    // The cell pictures and the title font are looked up again at their next use (tests bring
    // their own).
    static void         SForgetCellPictures();
    // Which cell pictures hide the whole cell, and where the scene's pictures are clear, is found
    // again at the next use.
    static void         SForgetWholeCells();
    // Test seam: the move analysis counts as current (or not) without running it, for the marks
    // and the cursor that only show while it is.
    void                SetAnalysisCurrentForTest(bool current) { m_AnalysisCurrent = current ? 1u : 0u; }

    // ---- the power-up (PlayfieldPowerUp.cpp) -----------------------------------------------------
    // A board is in play and lets its players clear a tile with the power-up.
    bool                IsPowerUpEnabled() const;
    // The charge is shared by every player and kept in the first record.
    bool                IsPowerUpCharged() const;
    float               GetPowerUpCharge() const;
    // Record n's power-up button (the right button, or a press on the display's icon): selects a
    // charged power-up, or deselects a selected one; false when nothing was selected or enabled.
    bool                TogglePowerUp(uint32_t n);
    // Gives the charge back (exactly 1.0) and takes the selection away, unless the "Power-up
    // Selected" card is open.
    void                DeselectPowerUp(uint32_t n);
    // A press of record n while its power-up is selected: clears the tile under the point.
    bool                UsePowerUpAt(uint32_t n, const CPoint& point);
    // A press on a stuck tile clears it for free.
    void                RemoveStuckTile(uint32_t n, const CPoint& cell);
    // The first cell, from the bottom row up, where clearing the tile above makes a run, as the
    // only tutorial target.
    void                FindPowerUpTarget();
    // ---- move analysis, hints and tutorials (PlayfieldAnalysis.cpp) ------------------------------
    // Finds the possible swaps and the tiles that can still take part in a run; the rest are stuck.
    void                AnalyzeMoves(bool requireIncomplete);
    void                FindHorizontalMoves(bool requireIncomplete);
    void                FindVerticalMoves(bool requireIncomplete);
    void                SpreadReachable();
    // The line of tiles (and cells reached) through the cell; marked when longer than 2. The
    // segment's ends are answered when asked for.
    void                MarkRowSegment(int32_t column, int32_t row, int32_t* first = nullptr, int32_t* last = nullptr);
    void                MarkColumnSegment(int32_t column, int32_t row, int32_t* first = nullptr,
                                          int32_t* last = nullptr);
    void                UpdateMoveHintTimer();
    void                UpdateBoxHintTimer();
    // Shows one possible swap: the nearest to the first player's cursor not yet hinted. With pos
    // and size given, answers where it pointed; false when no swap was hinted.
    bool                ShowMoveHint(CPoint* pos, CPoint* size, bool tutorialMode);
    void                ShowBoxHints();
    // The board's tutorials, in their order of priority, while the board is at rest.
    void                CheckTutorials();
    uint32_t            GetMoveCount() const                { return m_MoveCount; }
    bool                IsAnalysisCurrent() const           { return m_AnalysisCurrent != 0; }
    // The tiles changed behind the playfield's back (the level editor, tests): the next update at
    // rest analyses the board again.
    void                ForgetMoveAnalysis()                { m_AnalysisCurrent = 0; }
    // Times the analysis ran (tests and benchmarks see that a board at rest is not analysed again).
    uint32_t            GetAnalysisRuns() const             { return m_AnalysisRuns; }
    float               GetHintTimer() const                { return m_HintTimer; }
    float               GetBoxHintTimer() const             { return m_BoxHintTimer; }
    const CArrayPOD<uint32_t>& GetShownHints() const        { return m_ShownHints; }
    const CArrayPOD<CPoint>& GetTutorialTargets() const     { return m_TutorialTargets; }
    uint32_t            GetSwapsSinceBoxProgress() const    { return m_SwapsSinceBoxProgress; }
    void                SetSwapsSinceBoxProgress(uint32_t swaps) { m_SwapsSinceBoxProgress = swaps; }
    // ---- the heads-up display ---------------------------------------------------------------------
    CHud*               GetHud() const                      { return m_pHud; }
private:
    CHud*               m_pHud = nullptr;       // owned
    uint32_t            m_AnalysisRuns = 0;
    // The board's tiles by cell while an analysis runs (row by row), so that its many neighbour
    // tests read plain pointers.
    CArrayPOD<CTile*>   m_AnalysisGrid;
    bool                m_AnalysisGridValid = false;
    void                BuildAnalysisGrid();
    CTile*              GridTile(int32_t column, int32_t row) const;    // null outside the board
    bool                GridMakesRunAt(int32_t column, int32_t row, bool requireIncomplete) const;
    // Tutorial cards by name. The index found is kept and used again while the list's entry there
    // still bears the name (the list may be read again or edited while the game runs).
    static int32_t      FindTutorialIndex(const char* name);
    static bool         IsTutorialOpen(const char* name);
    // Shows the card once at the cell's centre with the cell's size, or at the power-up icon.
    void                ShowTutorialAtCell(const char* name, const CPoint& cell);
    void                ShowTutorialAtPowerUp(const char* name);
public:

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

    // ---- board transitions (PlayfieldTransitions.cpp) -------------------------------------------
    // Every cell's fade alpha.
    void                SetAllTileFades(float value);
    // Every moving cell (alpha strictly between 0 and 1) moves by the step, held within 0..1; true
    // when any cell was moving.
    bool                AdvanceTileFades(float step);
    // One cell of those taking part in the wave whose alpha is exactly from, chosen with the
    // program's shared generator, gets alpha to; false when there is none.
    bool                SeedRandomTileFade(float from, float to);
    // One pass of the wave: cells past the thresholds start their still neighbours, sides first.
    void                SpreadFadeIn();
    void                SpreadFadeOut();
    // One update of the fade-in (state 1) and of the fade-out (state 4).
    void                FadeInStep();
    void                FadeOutStep();
    // A cell that the wave may start: playable, or with a background picture.
    static bool         TakesPartInFade(const CTile* tile);

    // ---- the time limit and its dialogs (PlayfieldTimeLimit.cpp) ---------------------------------
    // The play step's clock: counts the board's and the game's seconds, warns a minute before the
    // end of timed play and runs out at the end.
    void                UpdateTimeLimit(float seconds);
    void                ShowTimeWarningDialog();
    void                ShowOutOfTimeDialog();
    void                ShowGameOverDialog();
    // The dialogs' buttons.
    void                OnOutOfTimeTryAgain();
    void                OnOutOfTimeStop();
    void                OnOutOfTimeSkip();
    void                OnGameOverContinue();
    void                OnTimeWarningExtendTime();
    void                OnTimeWarningSkip();
    // The board's limit in seconds: "Time to play" minutes plus the extra seconds bought.
    float               GetTimeLimitSeconds() const;
    // The minutes a life buys: a third of "Time to play", halves up, at least 2.
    int32_t             GetExtraMinutes() const;
    // Test seam: what opens the dialogs (null: the game's own window opening, in front of
    // everything, modal).
    typedef void        (*WindowOpener)(CJWindow* window);
    static void         SetWindowOpener(WindowOpener opener);
    // Test seam: who hears the labels of LogEvent (null: nobody).
    typedef void        (*EventListener)(const char* label);
    static void         SetEventListener(EventListener listener);

    // ---- the end-of-level screens (PlayfieldEndOfLevel.cpp) ---------------------------------------
    void                EndOfLevelStatsStep();
    void                CompetitiveEndOfLevelStep();
    void                BeatLevelSetStep();
    // The last step of the single-player and competitive statistics: both parts fade out together.
    void                FadeOutStatsScreen(float fadeStep);
    void                DrawEndOfLevelStats(CFrameInterface* frame);
    void                DrawCompetitiveEndOfLevel(CFrameInterface* frame);
    void                DrawBeatLevelSet(CFrameInterface* frame);
    // The queued steps of the screens.
    void                OnShowStatsPart2();
    void                OnStartBonusCount();
    void                OnAddBonusToScore();
    void                OnFadeOutStats();
    void                OnStartCompetitiveCount();
    void                OnShowWinner();
    void                OnFadeInWinner();
    void                OnFadeOutCompetitive();
    void                OnShowBeatPart2();
    // This level's points so far: the game's points less those at the level's start.
    int32_t             GetThisLevelScore();
    // What the display's opacity follows at the end of a level: 0 in the competitive screen.
    float               GetStatsFadeForHud() const;
    // The player's best score and time of the level, with the record texts; then saved.
    void                UpdateLevelRecords();
    const CJString&     GetTimeRecordText() const           { return m_TimeRecordText; }
    const CJString&     GetScoreRecordText() const          { return m_ScoreRecordText; }
    float               GetBonusPoints() const              { return m_BonusPoints; }
    // The competitive results of the board as drawn: per record the owned and counted cells, the
    // bonus, the final and the shown total; the winner's text, the last-match name and the best
    // final total.
    struct SCompetitiveResults
    {
        CArrayPOD<int32_t>  m_Owned;
        CArrayPOD<int32_t>  m_Counted;
        CArrayPOD<int32_t>  m_Bonus;
        CArrayPOD<int32_t>  m_Final;
        CArrayPOD<int32_t>  m_Shown;
        CJString            m_Winner;
        CJString            m_LastMatchName;
        int32_t             m_Best = 0;
    };
    // The players' names come from the multi-mouse rules unless a namer (tests) gives them.
    typedef CJString    (*PlayerNamer)(uint32_t playerSlot);
    void                GetCompetitiveResults(SCompetitiveResults& results, PlayerNamer namer = nullptr);
    // Test seam: the record credited with the last completed box.
    void                SetLastMatchPlayer(uint32_t record) { m_LastBoxPlayer = record; }
    // The update step of the end-of-level fades: 1 / ("Fade In Level Complete Stats for" x 60); a
    // time of 0 or less (or none) completes a fade in one update.
    static float        GetStatsFadeStep();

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
    // ---- steps of the update and the draw: the mouse, swaps, dirty cells, depth lists, the HUD --
    void                WarpSystemMouse();
    void                AnimateSwaps();
    void                UpdateDirtyCells();
    void                DistributeNewSprites(CSpriteList* source, CSpriteList* first, int32_t firstLayer,
                                             CSpriteList* second, int32_t secondLayer, uint32_t toggle);
    void                DrawBoardCells(CFrameInterface* frame);
    void                DrawTiles(CFrameInterface* frame);
    void                UpdateHud(float seconds);
    void                CloseHud();
    void                ResetHud();

    // ---- helpers ------------------------------------------------------------------------------------
    void                PlayCue(int32_t cue);
    uint32_t            GetBackgroundDefinitionCount();
    // Each generator's sprites, at the head of its list.
    void                AddGeneratedSprites(CBackgroundDefinition* definition);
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
    uint32_t            m_BoardOwnerTextCRC;    // checksum of the owner's text as the board was taken
    uint32_t            m_CopyFlag;             // 1: a private copy; 0: the set's own board
    uint32_t            m_Level;                // index of the board in the current set
    CSpriteList*        m_pBackSprites;         // owned; depth layer 2, drawn first
    CSpriteList*        m_pMiddleSprites;       // owned; depth layer 1
    CSpriteList*        m_pFrontSprites;        // owned; new sprites and effects, above the board
    CStillSceneProps    m_StillProps;           // the still props of the back and middle lists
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
