// The level flow of the playfield: new games and levels, loading and giving up the board in play,
// the suspended game, restarting a level, the end of a game with its high-score message, what
// follows the end-of-level screens, and the scene a level plays in front of.
#include "Playfield.h"

#include "AudioArray.h"
#include "BackgroundDefinition.h"
#include "BoardLayout.h"
#include "BoardSet.h"
#include "BrinewickRules.h"
#include "CheckedCast.h"
#include "FishStyleSheet.h"
#include "LayeredSprite.h"
#include "LocalizedString.h"
#include "ObjectFile.h"
#include "ObjectNaming.h"
#include "PlayerStats.h"
#include "PlayfieldFrontEndCalls.h"
#include "PlayfieldLinks.h"
#include "PlayfieldPlayer.h"
#include "PrintableText.h"
#include "SpriteAIBackground.h"
#include "SpriteList.h"
#include "Stats.h"
#include "SuspendedGameStats.h"
#include "ZipFile.h"

#include <stdio.h>

namespace {

CLocalizedString g_RanksText("Your score of %s ranks number %d in the high scores list");
CLocalizedString g_PersonalBestText(" and is your personal best");
CLocalizedString g_NotHighEnoughText("Your score of %s is not high enough to qualify you for the high scores list.");

// The file an object is saved to, for messages; the fallback when nothing names it.
CJString SavedFileName(CObject* object, const CJString& fallback)
{
    CJString name;
    if (!AskObjectNameHooks(object, &name))
        name = fallback;
    return name;
}

bool HasCurrentPlayer()
{
    return GetStats().GetCurrentPlayer() != nullptr;
}

} // namespace

uint32_t CBrinewickPlayfield::GetScore()
{
    return GetStats().GetCurrentGame()->m_PointsScored;
}

void CBrinewickPlayfield::NewGame(uint32_t level)
{
    CStats& stats = GetStats();
    stats.ResetCurrentGame();
    StartLevelNumber(level);
    stats.GetCurrentGame()->m_StartingBoardNumber = level;
}

void CBrinewickPlayfield::StartLevelNumber(uint32_t level)
{
    // A set without boards has no last board to fall back to: nothing starts.
    CBoardSet* set = GetCurrentBoardSet();
    if (!set) {
        fprintf(stderr, "No level can start: there is no current level set.\n");
        return;
    }
    const uint32_t count = set->GetBoardCount();
    if (count == 0) {
        fprintf(stderr, "No level can start: the level set \"%s\" has no levels.\n",
                PrintableText(GetBoardSetDisplayName(set)).GetText());
        return;
    }
    m_ScoreAtLevelStart = GetScore();
    m_Level = level < count ? level : count - 1;
    LoadBoard(1);
    if (!m_pBoard)
        return;
    m_pBoard->BeginPlay();
    StartLevel();
}

void CBrinewickPlayfield::StartLevel()
{
    m_SwapsSinceBoxProgress = 0;
    EmptySpriteLists();
    m_TileGenerator.SeedFromClock();
    SetupBackground(m_Level, 0);

    // Pre-settling: the board is filled and its runs dissolved before anyone sees it.
    // A pass gives up after a bounded number of scans: with one tile kind every new tile matches
    // again, and the runs left are resolved by play instead.
    m_PreSettling = 1;
    bool runsLeft = false;
    if (m_pBoard)
        for (int pass = 0; pass < 10 && !runsLeft; ++pass) {
            for (int32_t step = 0; step < m_pBoard->GetRows() + 3; ++step)
                DropStep();
            uint32_t scans = 0;
            while (ClearMatches() != 0) {
                if (++scans == kMaxSettlingScans) {
                    fprintf(stderr, "The board still has runs after %u scans; play resolves them.\n", scans);
                    runsLeft = true;
                    break;
                }
            }
        }
    m_PreSettling = 0;
    AnalyzeMoves(0);

    for (uint32_t i = 0; i < m_Players.GetCount(); ++i)
        m_Players[i]->Reset();
    m_HintTimer = 0.0f;
    m_BoxHintTimer = 0.0f;
    m_StateTimer = 0.0f;
    m_MoveCount = 0;
    m_AnalysisCurrent = 0;
    m_ClearingPause = 0;
    m_DropCountdown = 0;
    m_CascadeActive = 0;
    m_ClearingPhase = 0;
    m_UndoSwapped = 0;
    m_RefillPending = 0;
    m_ProgressThisUpdate = 0;
    ResetHud();
    m_BonusPoints = 0.0f;
    m_CountedSeconds = 0.0f;
    m_ProgressSinceSwap = 0;
    m_UpdatesSinceProgress = 0;
    m_Escalation = 0;
    m_TimeRecordText.Empty();
    m_ScoreRecordText.Empty();
    if (runsLeft)
        StartCascade();
    SetState(kPlayfieldFadeIn);
    PlayCue(GetGameRules()->m_BoardFadeInAudio);
    m_NewFishNotice = 0;
}

void CBrinewickPlayfield::StartNextLevel()
{
    CBoardSet* set = GetCurrentBoardSet();
    if (set && m_Level + 1 < set->GetBoardCount())
        StartLevelNumber(m_Level + 1);
}

namespace {

// A set deleted while its board was held (from the level editor's own level-set menu) is gone
// with its file: writing it would bring it back at the next start.
bool IsDeletedSet(const CObject* owner)
{
    const CBoardSet* set = dynamic_cast<const CBoardSet*>(owner);
    return set && set->IsDeleted();
}

// The checksum of an object's text: an owner whose text is unchanged needs no save, and saving
// a set that lives in the read-only data archive would fail on every step of the editor.
uint32_t ObjectTextCRC(CObject* object)
{
    uint32_t length = 0;
    uint8_t* text = object ? WriteObjectTextToMemory(object, &length) : nullptr;
    const uint32_t crc = text ? CRC32End(CRC32Update(CRC32Begin(), text, length)) : 0;
    delete[] text;
    return crc;
}

} // namespace

void CBrinewickPlayfield::LoadBoard(int32_t copy)
{
    ReleaseBoard();
    m_CopyFlag = copy ? 1u : 0u;
    CBoardSet* set = GetCurrentBoardSet();
    if (!set || m_Level >= set->GetBoardCount())
        return;
    CBoardLayout* board = set->GetBoard(m_Level);
    if (!board)
        return;
    if (copy) {
        m_pBoard = static_cast<CBoardLayout*>(board->Clone(__FILE__, __LINE__));
        m_pBoardOwner = nullptr;
    } else {
        m_pBoard = board;
        m_pBoardOwner = set->GetBoardOwner(m_Level);
        m_BoardOwnerTextCRC = ObjectTextCRC(m_pBoardOwner);
    }
}

void CBrinewickPlayfield::ReleaseBoard()
{
    if (m_pBoard) {
        if (m_CopyFlag) {
            delete m_pBoard;
        } else if (m_pBoardOwner && !IsDeletedSet(m_pBoardOwner) &&
                   ObjectTextCRC(m_pBoardOwner) != m_BoardOwnerTextCRC && !SaveObject(m_pBoardOwner)) {
            fprintf(stderr, "The level could not be saved to \"%s\"; its changes are kept for this run only.\n",
                    SavedFileName(m_pBoardOwner, CJString("<unnamed>")).GetText());
        }
    }
    m_pBoard = nullptr;
    m_pBoardOwner = nullptr;
}

void CBrinewickPlayfield::GoToBoard(uint32_t level)
{
    m_Level = level;
    LoadBoard(int32_t(m_CopyFlag));
    SetupBackground(m_Level, 0);
}

void CBrinewickPlayfield::StepBoard(int32_t direction)
{
    if (direction < 0) {
        if (m_Level != 0)
            --m_Level;
    } else if (direction > 0) {
        CBoardSet* set = GetCurrentBoardSet();
        if (set && m_Level + 1 < set->GetBoardCount())
            ++m_Level;
    }
    LoadBoard(int32_t(m_CopyFlag));
    SetupBackground(m_Level, 0);
}

void CBrinewickPlayfield::SuspendGame(bool keepBoardCopy)
{
    if (GetScore() != 0 && HasCurrentPlayer()) {
        CBoardLayout* copy = nullptr;
        if (keepBoardCopy && m_pBoard)
            copy = static_cast<CBoardLayout*>(m_pBoard->Clone(__FILE__, __LINE__));
        GetStats().SetSuspendedGame(m_Level, m_ScoreAtLevelStart, copy);
    }
    ReleaseBoard();
}

void CBrinewickPlayfield::ResumeSuspendedGame()
{
    if (!HasCurrentPlayer())
        return;
    CStats& stats = GetStats();
    if (!stats.GetSuspendedGame())
        return;
    CBoardSet* set = GetCurrentBoardSet();
    if (!stats.KeepSuspendedGameIfUsable(set ? set->GetBoardCount() : 0)) {
        // The damaged game is gone: the player goes on where the set's record points.
        CPlayerStatsForBoardSet* record = stats.GetCurrentBoardSetStats();
        NewGame(record ? record->m_LevelToPlayNext : 0);
        return;
    }
    CSuspendedGameStats* suspended = stats.GetSuspendedGame();
    stats.RestoreCurrentGame(suspended);
    if (suspended->m_pBoardLayout) {
        m_ScoreAtLevelStart = suspended->m_ScoreAtLevelStart;
        m_Level = suspended->m_LevelNumber;
        // The copy continues where it stood: no new start of play, no fresh statistics. It is the
        // playfield's own, so giving it up deletes it.
        ReleaseBoard();
        m_pBoard = static_cast<CBoardLayout*>(suspended->m_pBoardLayout->Clone(__FILE__, __LINE__));
        m_pBoardOwner = nullptr;
        m_CopyFlag = 1;
        StartLevel();
    } else {
        StartLevelNumber(suspended->m_LevelNumber);
    }
    stats.ClearSuspendedGame();
}

void CBrinewickPlayfield::RestartLevel()
{
    LogEvent("Manual Restart Level from pause menu");
    CGameStats* game = GetStats().GetCurrentGame();
    if (m_pBoard && m_pBoard->GetSecondsPlayed() >= 60.0f) {
        // A restart without a life left costs nothing more: the count stays at none.
        if (game->m_ExtraLives > 0)
            --game->m_ExtraLives;
    } else {
        game->m_PointsScored = m_ScoreAtLevelStart;
    }
    StartLevelNumber(m_Level);
}

void CBrinewickPlayfield::EndGame(bool wonSet)
{
    CStats& stats = GetStats();
    CGameStats* game = stats.GetCurrentGame();
    if (game->m_PointsScored == 0 || IsCompetitivePlay() || !HasCurrentPlayer())
        return;
    game->m_EndingBoardNumber = m_Level;
    stats.AccumulateCurrentGame();
    if (wonSet)
        stats.RecordWinTotals();

    // Ranks before archiving: the best game so far has rank 0 and is number 1.
    const uint32_t score = game->m_PointsScored;
    const uint32_t rank = stats.CountGamesScoringAbove(score);
    CPlayerStatsForBoardSet* setStats = stats.GetCurrentBoardSetStats();
    const uint32_t personal = setStats ? setStats->CountGamesScoringAbove(score) : 0;
    CJString scoreText;
    scoreText.FormatWithThousands(score > 0x7FFFFFFFu ? 0x7FFFFFFF : int(score));

    CGameStats* archived = nullptr;
    CJString message;
    if (rank + 1 < 11 || personal + 1 < 2) {
        archived = stats.ArchiveCurrentGame();
        message.Format(g_RanksText.GetText(), scoreText.GetText(), int(rank + 1));
        if (personal == 0)
            message += g_PersonalBestText.GetText();
        message += ".";
    } else {
        message.Format(g_NotHighEnoughText.GetText(), scoreText.GetText());
    }
    // The playfield keeps the latest; the main menu opens the window when it next updates.
    m_EndGameMessage = message;
    m_pEndGameArchivedGame = archived;
    PlayfieldFrontEndCalls::ShowGameOverStats(archived, message);
}

void CBrinewickPlayfield::EndGameAndReleaseBoard()
{
    EndGame(false);
    ReleaseBoard();
}

void CBrinewickPlayfield::OnLevelStatsDone()
{
    CBoardSet* set = GetCurrentBoardSet();
    if (set && m_Level + 1 < set->GetBoardCount()) {
        // Between levels the fish collection window takes over; its Continue starts the next
        // level while the playfield waits.
        PlayfieldLinks::OpenFishWindowBetweenLevels(m_NewFishNotice != 0);
        SetState(kPlayfieldBetweenLevels);
        return;
    }
    CStats& stats = GetStats();
    const bool wonBefore = HasCurrentPlayer() && stats.GetWinTotals(stats.GetSelectedBoardSet()) != nullptr;
    const bool competitive = IsCompetitivePlay();
    EndGame(true);
    if (wonBefore || competitive) {
        PlayfieldLinks::ShowMainMenu(true);
        SetState(kPlayfieldFinished);
    } else {
        SetState(kPlayfieldWonSet);
    }
}

void CBrinewickPlayfield::OnStatsWindowClosed()
{
    SetState(kPlayfieldWonSet);
}

void CBrinewickPlayfield::EmptySpriteLists()
{
    m_pBackSprites->DeleteAll();
    m_pMiddleSprites->DeleteAll();
    m_pFrontSprites->DeleteAll();
    m_StillProps.Forget();
    GetFishStyleSheetArray()->ResetLiveCounts();
}

uint32_t CBrinewickPlayfield::GetBackgroundDefinitionCount()
{
    return GetBackgroundDefinitionList()->GetCount();
}

void CBrinewickPlayfield::SetupBackground(uint32_t index, int32_t withoutSprites)
{
    EmptySpriteLists();
    // Without definitions there is no index to take (no mod 0): none is in use and the scene
    // stays empty.
    const uint32_t count = GetBackgroundDefinitionCount();
    m_pBackgroundDefinition = count ? GetBackgroundDefinitionList()->GetItem(index % count) : nullptr;
    PlayfieldLinks::InvalidateScreen();
    if (m_pBackgroundDefinition && !withoutSprites)
        AddGeneratedSprites(m_pBackgroundDefinition);
}

void CBrinewickPlayfield::AddGeneratedSprites(CBackgroundDefinition* definition)
{
    const CBackgroundSpriteGeneratorList& generators = definition->m_AutomaticSpriteGenerators;
    for (uint32_t g = 0; g < generators.GetCount(); ++g) {
        const CBackgroundSpriteGenerator& generator = generators[g];
        // The layer table offers only the front and the back list; any other code places nothing.
        CSpriteList* list = generator.m_Layer == kBackgroundLayerForeground   ? m_pFrontSprites
                            : generator.m_Layer == kBackgroundLayerBackground ? m_pBackSprites
                                                                              : nullptr;
        if (!list || !generator.m_pType)
            continue;
        for (uint32_t i = 0; i < generator.m_Count; ++i) {
            CSpriteAIBackground* behaviour =
                CheckedCastOrNull<CSpriteAIBackground>(generator.m_pType->Clone(__FILE__, __LINE__));
            if (!behaviour)
                break;
            CLayeredSprite* sprite = new (__FILE__, __LINE__) CLayeredSprite;
            // Not shown: the depth lists place and show it at the next update.
            sprite->SetFlags(kSceneSpriteFlag);
            sprite->AddAI(behaviour);
            list->AddToFront(sprite);
        }
    }
}

void CBrinewickPlayfield::SpawnFish(const CPoint* place, int32_t kind)
{
    // Only a random fish (a broken box's) rolls the board's chance; a kind asked for by its
    // button on the fish collection screen always comes, even with a board still loaded.
    if (kind == -1 && m_pBoard && !g_RandomGeneratorA.Chance(m_pBoard->GetFractionOfBoxesContainingFish()))
        return;
    CFishStyleSheetArray* kinds = GetFishStyleSheetArray();
    CFishStyleSheet* sheet = nullptr;
    if (kind == -1) {
        sheet = kinds->PickRandom(UnlockedFishLevels());
    } else if (kind >= 0 && uint32_t(kind) < kinds->GetCount()) {
        // A kind asked for by its button on the fish collection screen is not counted as live.
        sheet = kinds->GetItem(uint32_t(kind));
    }
    if (!sheet || !sheet->m_pAI)
        return;
    CSpriteAIBackground* behaviour = CheckedCastOrNull<CSpriteAIBackground>(sheet->m_pAI->Clone(__FILE__, __LINE__));
    if (!behaviour)
        return;
    CLayeredSprite* sprite = new (__FILE__, __LINE__) CLayeredSprite;
    // Not shown: the depth lists place and show it at the next update.
    sprite->SetFlags(kSceneSpriteFlag);
    sprite->AddAI(behaviour);
    if (place)
        behaviour->PlaceAt(sprite, *place, 0);
    m_pFrontSprites->AddToFront(sprite);
}

uint32_t CBrinewickPlayfield::UnlockedFishLevels()
{
    // Fish unlock with the levels completed in the standard set; without that set in the list
    // only the first kind comes.
    CPlayerStats* player = GetStats().GetCurrentPlayer();
    if (!player)
        return 0;
    const int32_t standard = GetBoardSetArray()->FindIndex("Standard", -1);
    if (standard < 0)
        return 0;
    return player->GetBoardSetStats(standard)->m_HighestBoardCompleted;
}
