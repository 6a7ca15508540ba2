// The playfield object: its members, the state machine and its per-update dispatch, the play step,
// the completion test, the scene sprite lists and the player record list.
#include "Playfield.h"

#include "Audio.h"
#include "AudioArray.h"
#include "BackgroundDefinition.h"
#include "BlitNormal.h"
#include "BlitTrans.h"
#include "BoardLayout.h"
#include "BoardSet.h"
#include "BoardTransitionOptions.h"
#include "BrinewickRules.h"
#include "GameBase.h"
#include "Hud.h"
#include "PlayerStats.h"
#include "PlayfieldLinks.h"
#include "PlayfieldPlayer.h"
#include "SpriteList.h"
#include "StandAloneFrame.h"
#include "Stats.h"
#include "SuspendedGameStats.h"
#include "Tile.h"
#include "TrackedAllocator.h"

#include <math.h>

namespace {

CBrinewickPlayfield* g_pCurrentPlayfield = nullptr;

// The program-wide values of the playfield code.
bool    g_PlayerMenuActive = false;
int32_t g_DropScanDirection = 1;
int32_t g_PlacementToggles[5] = { 1, 1, 1, 1, 1 };
// Who hears the playfield's events (tests); nobody by default.
CBrinewickPlayfield::EventListener g_EventListener = nullptr;

// "Max Seconds Between Progress To Escalate" as whole updates, truncated; a value that is no
// number or below 0 allows no update, one too large for the count allows every update.
uint32_t UpdatesAllowedWithoutProgress(float seconds)
{
    float updates = seconds * 60.0f;
    if (!(updates >= 0.0f))
        return 0;
    if (updates >= 4294967295.0f)
        return 0xFFFFFFFEu;
    return uint32_t(updates);
}

} // namespace

IMPLEMENT_CLASS_INFO(CBrinewickPlayfield, 1.0f)
{
    // The playfield stores nothing, but a level needs both lists.
    GetBoardLayoutArray();
    GetBoardSetArray();
}

CBrinewickPlayfield*    GetCurrentPlayfield()               { return g_pCurrentPlayfield; }
void                    SetCurrentPlayfield(CBrinewickPlayfield* playfield) { g_pCurrentPlayfield = playfield; }

void DeleteCurrentPlayfield()
{
    CBrinewickPlayfield* playfield = g_pCurrentPlayfield;
    delete playfield;
    g_pCurrentPlayfield = nullptr;
}

CBrinewickPlayfield::CBrinewickPlayfield()
    : m_Part1Fade(0.0f), m_Part2Fade(0.0f), m_StatsPhase(0), m_CompetitivePhase(0), m_BeatPhase(0),
      m_BonusPoints(0.0f), m_CountedSeconds(0.0f), m_CountTick(0), m_CountFraction(0.0f), m_WinFraction(0.0f),
      m_CountSoundTimer(0.0f),
      m_RefillPending(0), m_ClearingPause(0), m_DropCountdown(0), m_CascadeActive(0), m_ClearingPhase(0),
      m_UndoSwapped(0), m_PreSettling(0), m_pBoard(nullptr), m_pBoardOwner(nullptr), m_BoardOwnerTextCRC(0), m_CopyFlag(1), m_Level(0),
      m_pBackSprites(new (__FILE__, __LINE__) CSpriteList), m_pMiddleSprites(new (__FILE__, __LINE__) CSpriteList),
      m_pFrontSprites(new (__FILE__, __LINE__) CSpriteList), m_pBackgroundDefinition(nullptr), m_LastBoxPlayer(0),
      m_MoveCount(0), m_AnalysisCurrent(0), m_HintTimer(0.0f), m_BoxHintTimer(0.0f), m_State(kPlayfieldIdle),
      m_StateTimer(0.0f), m_ScoreAtLevelStart(0), m_SwapsSinceBoxProgress(0), m_ProgressSinceSwap(0),
      m_ProgressThisUpdate(0), m_Escalation(0), m_UpdatesSinceProgress(0), m_NewFishNotice(0), m_TimedPlay(1),
      m_pEndGameArchivedGame(nullptr)
{
    ResetPlayers();
    m_pHud = new (__FILE__, __LINE__) CHud(this);
}

CBrinewickPlayfield::~CBrinewickPlayfield()
{
    if (ShouldSuspendOnDestruction()) {
        const bool boardInPlay = m_pBoard != nullptr;
        SuspendGame(boardInPlay);
        // Between levels the next level is the one to resume.
        if (!boardInPlay) {
            CStats& stats = GetStats();
            if (CSuspendedGameStats* suspended = stats.GetSuspendedGame()) {
                ++suspended->m_LevelNumber;
                SaveStats(&stats);
            }
        }
    }
    ReleaseBoard();
    delete m_pBackSprites;
    delete m_pMiddleSprites;
    delete m_pFrontSprites;
    m_pBackSprites = m_pMiddleSprites = m_pFrontSprites = nullptr;
    DeletePlayers();
    delete m_pHud;
    m_pHud = nullptr;
    if (g_pCurrentPlayfield == this)
        g_pCurrentPlayfield = nullptr;
    DestructOwnProperties();
}

void CBrinewickPlayfield::ValidateClass()
{
}

bool CBrinewickPlayfield::ShouldSuspendOnDestruction()
{
    if (PlayfieldLinks::IsMainMenuOpen() || IsLevelEditorOpen())
        return false;
    if (!GetStats().GetCurrentPlayer() || GetScore() == 0)
        return false;
    // The program never runs as a screen saver here, so there is no screen-saver session to ask.
    bool betweenLevels = false;
    if (PlayfieldLinks::IsFishWindowOpen(&betweenLevels) && !betweenLevels)
        return false;
    return true;
}

// ---- the state machine ---------------------------------------------------------------------------

void CBrinewickPlayfield::Update()
{
    m_ProgressThisUpdate = 0;
    // Message boxes, the pause menu and the statistics window freeze the board and the scene.
    if (g_pGame && g_pGame->IsWindowShown(0) && !PlayfieldLinks::IsMainMenuOpen() &&
        !PlayfieldLinks::IsTutorialShowingWithoutOkButton() && !PlayfieldLinks::IsFishWindowOpen(nullptr))
        return;
    UpdateSpriteLists();
    switch (m_State) {
    case kPlayfieldFadeIn:              FadeInStep(); break;
    case kPlayfieldPlay:                PlayStep(); break;
    case kPlayfieldBoardFinished:       FadeOutStep(); break;
    case kPlayfieldLevelStats:          EndOfLevelStatsStep(); break;
    case kPlayfieldCompetitiveStats:    CompetitiveEndOfLevelStep(); break;
    case kPlayfieldBetweenLevels:
        // Waits for the fish collection window to start the next level.
        break;
    case kPlayfieldWonSet:              BeatLevelSetStep(); break;
    default:                            break;
    }
    UpdateHud(PLAYFIELD_STEP_SECONDS);
    if (m_pBoard)
        UpdateDirtyCells();
}

void CBrinewickPlayfield::SetState(uint32_t state)
{
    m_State = state;
    switch (state) {
    case kPlayfieldFadeIn:
        SetAllTileFades(0.0f);
        break;
    case kPlayfieldBoardFinished:
        CloseHud();
        SetAllTileFades(1.0f);
        break;
    case kPlayfieldLevelStats:
        m_Part2Fade = 0.0f;
        m_Part1Fade = 0.001f;
        m_BonusPoints = float(GetGameRules()->m_PointForFinishingLevel);
        m_CountedSeconds = 0.0f;
        m_StatsPhase = 0;
        PlayCue(GetGameRules()->m_LevelCompleteFadeInAudio);
        break;
    case kPlayfieldCompetitiveStats:
        m_CompetitivePhase = 0;
        m_Part1Fade = 0.001f;
        m_Part2Fade = 0.0f;
        m_CountFraction = 0.0f;
        m_WinFraction = 0.0f;
        PlayCue(GetGameRules()->m_LevelCompleteFadeInAudio);
        m_BonusPoints = 0.0f;
        break;
    case kPlayfieldWonSet:
        m_BeatPhase = 0;
        m_Part1Fade = 0.001f;
        m_Part2Fade = 0.0f;
        break;
    default:
        break;
    }
}

void CBrinewickPlayfield::PlayStep()
{
    if (!m_pBoard)
        return;
    if (!PlayfieldLinks::IsTutorialShowingWithoutOkButton())
        UpdateTimeLimit(PLAYFIELD_STEP_SECONDS);
    WarpSystemMouse();
    UpdateMoveHintTimer();
    UpdateBoxHintTimer();
    AnimateSwaps();
    CheckComplete();
    const bool tileFell = UpdateCascade();
    if (!tileFell && m_pBoard)
        for (int32_t row = 0; row < m_pBoard->GetRows(); ++row)
            for (int32_t column = 0; column < m_pBoard->GetColumns(); ++column)
                m_pBoard->GetTile(column, row)->UpdateMoveCredit();
    if (m_StateTimer == 0.0f)
        ReadAllPlayersInput();
}

void CBrinewickPlayfield::CheckComplete()
{
    if (!m_pBoard)
        return;
    bool complete = true;
    bool animating = false;
    for (int32_t row = 0; row < m_pBoard->GetRows(); ++row)
        for (int32_t column = 0; column < m_pBoard->GetColumns(); ++column) {
            CTile* tile = m_pBoard->GetTile(column, row);
            if (tile->IsPlayable() && !tile->HasBeenCompleted())
                complete = false;
            tile->Update();
            if (tile->IsAnimating())
                animating = true;
        }

    if (complete && m_StateTimer == 0.0f) {
        PlayCue(GetGameRules()->m_FinishedLevelAudio);
        CPlayerStatsForBoardSet* setStats = GetStats().GetCurrentBoardSetStats();
        m_NewFishNotice = (setStats && !setStats->IsLevelCompleted(m_Level) && IsStandardBoardSet()) ? 1u : 0u;
        if (setStats)
            setStats->RecordLevelCompleted(m_Level);
        if (!m_pBoard->IsCompleted()) {
            m_pBoard->RecordCompletion();
            PlayfieldLinks::InvalidateScreen();
        }
        LogEvent("Complete");
        m_StateTimer = GetBoardTransitionOptions()->m_DelayAfterLastMove;
    }

    ++m_UpdatesSinceProgress;
    const uint32_t limit = UpdatesAllowedWithoutProgress(GetGameRules()->m_MaxSecondsBetweenProgressToEscalate);
    if (m_UpdatesSinceProgress > limit) {
        if (m_UpdatesSinceProgress == limit + 1)
            PlayCue(GetGameRules()->m_ProgressStoppedAudio);
        m_Escalation = 0;
    }

    if (!animating && !m_CascadeActive) {
        if (NoPlayerHasSelection())
            CheckTutorials();
        if (m_StateTimer > 0.0f) {
            m_StateTimer -= PLAYFIELD_STEP_SECONDS;
            if (m_StateTimer <= 0.0f) {
                m_StateTimer = 0.0f;
                PlayCue(GetGameRules()->m_BoardFadeOutAudio);
                SetState(kPlayfieldBoardFinished);
            }
        }
    }
}

bool CBrinewickPlayfield::CanPause()
{
    return m_State == kPlayfieldPlay && PlayfieldLinks::GetOpenTutorialIndex() == -1 && m_StateTimer <= 0.0f;
}

void CBrinewickPlayfield::DrawLayer(CFrameInterface* frame, int32_t layer)
{
    if (m_pBackgroundDefinition && PlayfieldLinks::IsBackgroundImageShown()) {
        const CBackgroundDefinition* scene = m_pBackgroundDefinition;
        if (CFrame* back = CBackgroundDefinition::SGetPicture(scene->m_BackgroundImage))
            frame->BlitAt(back, 0, 0, &CBlitNormal::SInstance());
        CFrame* middle = layer == 1 ? CBackgroundDefinition::SGetPicture(scene->m_MidGroundImage) : nullptr;
        CFrame* front = layer == 1 ? CBackgroundDefinition::SGetPicture(scene->m_ForegroundImage) : nullptr;
        if (layer == 1)
            m_StillProps.DrawBaked(m_pBackSprites, frame);
        if (middle)
            frame->BlitAt(middle, 0, 0, &CBlitTrans::SInstance());
        if (layer == 1)
            m_StillProps.DrawBaked(m_pMiddleSprites, frame);
        if (front)
            frame->BlitAt(front, 0, 0, &CBlitTrans::SInstance());
    }
    if (layer == 1) {
        // The still props stand on the scene's pictures; without them shown, on nothing.
        if (!m_pBackgroundDefinition || !PlayfieldLinks::IsBackgroundImageShown()) {
            m_StillProps.DrawBaked(m_pBackSprites, frame);
            m_StillProps.DrawBaked(m_pMiddleSprites, frame);
        }
        // The static pass, with the main menu's overlay while the menu exists.
        DrawBoardCells(frame, false, true, true);
        DrawTiles(frame);
    }
}

void CBrinewickPlayfield::UpdateSpriteLists()
{
    // The scene lives: every sprite runs its behaviours and moves once per update (the lists'
    // update drops the sprites that die on the way).
    m_pBackSprites->UpdateAll();
    m_pMiddleSprites->UpdateAll();
    m_pFrontSprites->UpdateAll();
    m_pBackSprites->PurgeDead();
    m_pMiddleSprites->PurgeDead();
    m_pFrontSprites->PurgeDead();
    DistributeNewSprites(m_pFrontSprites, m_pMiddleSprites, 1, m_pBackSprites, 2, 1);
    // While the board is on screen (fading in, in play, fading out) new scene sprites join the two
    // lists drawn behind it. A shown sprite never changes list, so one placed in the front list
    // as a level fades in would drift over the board's boxes and tiles for the whole level.
    // The end-of-level and won-set panels are drawn under the front list (which keeps the effects
    // over them), so a fish coming back into the scene while they show joins the lists behind
    // them too: one in the front list would cross the figures and leave them unreadable.
    const bool boardShown = m_State == kPlayfieldFadeIn || m_State == kPlayfieldPlay ||
                            m_State == kPlayfieldBoardFinished;
    const bool panelsShown = m_State == kPlayfieldLevelStats || m_State == kPlayfieldCompetitiveStats ||
                             m_State == kPlayfieldWonSet;
    if ((m_pBoard && boardShown) || panelsShown) {
        DistributeNewSprites(m_pMiddleSprites, m_pMiddleSprites, 1, m_pBackSprites, 2, 4);
        DistributeNewSprites(m_pBackSprites, m_pMiddleSprites, 1, m_pBackSprites, 2, 5);
    } else {
        DistributeNewSprites(m_pMiddleSprites, m_pFrontSprites, 0, m_pBackSprites, 2, 2);
        DistributeNewSprites(m_pBackSprites, m_pFrontSprites, 0, m_pMiddleSprites, 1, 3);
    }
    m_StillProps.Update(m_pBackSprites, m_pMiddleSprites, PlayfieldLinks::AreBackgroundFishShown());
}

void CBrinewickPlayfield::GetBoardOrigin(CPoint& origin) const
{
    const int32_t columns = m_pBoard ? m_pBoard->GetColumns() : 0;
    const int32_t rows = m_pBoard ? m_pBoard->GetRows() : 0;
    origin.x = (800 - PLAYFIELD_CELL_SIZE * columns) >> 1;
    origin.y = (600 - PLAYFIELD_CELL_SIZE * rows) >> 1;
}

void CBrinewickPlayfield::InvalidateCell(int32_t column, int32_t row)
{
    CPoint origin;
    GetBoardOrigin(origin);
    const int32_t left = origin.x + column * PLAYFIELD_CELL_SIZE;
    const int32_t top = origin.y + row * PLAYFIELD_CELL_SIZE;
    PlayfieldLinks::InvalidateRect(left, top, left + PLAYFIELD_CELL_SIZE, top + PLAYFIELD_CELL_SIZE);
}

void CBrinewickPlayfield::LogEvent(const char* label)
{
    if (g_EventListener)
        g_EventListener(label);
}

void CBrinewickPlayfield::SetEventListener(EventListener listener)
{
    g_EventListener = listener;
}

void CBrinewickPlayfield::PlayCue(int32_t cue)
{
    // A negative index lies past the end of the list and plays nothing.
    GetAudioArray().PlayByIndex(uint32_t(cue), CAudioPlayParams::SPlain());
}

// ---- players ---------------------------------------------------------------------------------------

void CBrinewickPlayfield::ResetPlayers()
{
    CPlayfieldPlayer* player = new (__FILE__, __LINE__) CPlayfieldPlayer(-1, 0);
    DeletePlayers();
    m_Players.Add(player);
    PlayfieldLinks::InvalidateScreen();
}

void CBrinewickPlayfield::DeletePlayers()
{
    m_Players.DeleteAll();
}

uint32_t CBrinewickPlayfield::GetPlayerCount() const
{
    const uint32_t count = m_Players.GetCount();
    if (count == 1 && m_Players[0]->m_MouseId == -1)
        return 0;
    return count;
}

bool CBrinewickPlayfield::NoPlayerHasSelection() const
{
    for (uint32_t i = 0; i < m_Players.GetCount(); ++i)
        if (m_Players[i]->HasSelection())
            return false;
    return true;
}

bool CBrinewickPlayfield::IsCompetitivePlay() const
{
    return m_Players.GetCount() >= 2 && PlayfieldLinks::IsCompetitiveMode();
}

// ---- program-wide values ---------------------------------------------------------------------------

bool CBrinewickPlayfield::IsPlayerMenuActive()                  { return g_PlayerMenuActive; }
void CBrinewickPlayfield::SetPlayerMenuActive(bool active)      { g_PlayerMenuActive = active; }
int32_t CBrinewickPlayfield::GetDropScanDirection()             { return g_DropScanDirection; }
void CBrinewickPlayfield::SetDropScanDirection(int32_t direction) { g_DropScanDirection = direction; }

int32_t CBrinewickPlayfield::GetPlacementToggle(uint32_t number)
{
    return number >= 1 && number <= 5 ? g_PlacementToggles[number - 1] : 0;
}

void CBrinewickPlayfield::SetPlacementToggle(uint32_t number, int32_t value)
{
    if (number >= 1 && number <= 5)
        g_PlacementToggles[number - 1] = value;
}

void CBrinewickPlayfield::SResetProgramValues()
{
    g_PlayerMenuActive = false;
    g_DropScanDirection = 1;
    for (int32_t& toggle : g_PlacementToggles)
        toggle = 1;
    SResetSystemMouseButtons();
    SForgetWholeCells();
}
