// The screens over a finished board: the single-player statistics with the counted time bonus and
// the record marks (state 5), the competitive results with a column per player (state 6), and the
// screen of a won level set (state 8). Each has an update step that runs its fades and counts and
// queues its timed steps on the command queue, and a drawing of overlay sets whose placeholders the
// playfield fills.
#include "Playfield.h"

#include "AudioArray.h"
#include "BoardLayout.h"
#include "BoardSet.h"
#include "BoardTransitionOptions.h"
#include "BrinewickRules.h"
#include "CommandQueue.h"
#include "CommandTemplates.h"
#include "FlocktapRules.h"
#include "FlocktapTotem.h"
#include "FrameInterface.h"
#include "FrameOverlayOptions.h"
#include "GameStats.h"
#include "Hud.h"
#include "LocalizedString.h"
#include "MouseState.h"
#include "OffsetProxyFrame.h"
#include "OpacityProxyFrame.h"
#include "PlayerStats.h"
#include "PlayfieldLinks.h"
#include "PlayfieldPlayer.h"
#include "Stats.h"
#include "TextSubstitutionList.h"
#include "Tile.h"
#include "TrackedAllocator.h"

#include <math.h>

#include <initializer_list>

namespace {

// Drives the timed end-of-board screens as small phase machines: an update step moves fades and
// counters by a sixtieth of a second's share, and the step that completes one queues a member
// function that sets the next phase after a delay. The draw functions change none of that
// progress; they turn the same fades, fractions and bonus fields into overlay opacity and
// placeholder text. Part 1 and part 2 fades are shared by all three screens, so queued functions
// first check that their own state is still current. The statistics and competitive screens both
// end in FadeOutStatsScreen, which hands over to the level flow, while the won-set screen returns
// to the main menu.
CLocalizedString g_PersonalBestText("Personal Best");
CLocalizedString g_NewRecordText("New Record");
CLocalizedString g_NobodyText("Nobody");

// The won-set screen shows its second part this long after the first is fully shown.
constexpr float kBeatPart2Delay = 4.0f;

typedef void (CBrinewickPlayfield::*PlayfieldStep)();

// Runs the member once, after the delay in seconds of simulation time.
void Queue(CBrinewickPlayfield* playfield, PlayfieldStep step, float delay)
{
    GetCommandQueue()->AddCommand(new (__FILE__, __LINE__) CObjectFunctionCommand<CBrinewickPlayfield>(playfield, step),
                                  delay, 1);
}

void PlayRulesCue(int32_t cue, float pitch)
{
    CAudioPlayParams params = CAudioPlayParams::SPlain();
    params.m_PitchRatio = pitch;
    // A negative index lies past the end of the list and plays nothing.
    GetAudioArray().PlayByIndex(uint32_t(cue), params);
}

// Halves away from zero; beyond the 32-bit range the nearest end.
int32_t RoundToInt(float value)
{
    // The negated comparison below also catches a value that is no number, which becomes 0.
    // 2147483520 is the largest float below 2^31, so from there up the result is pinned and the
    // cast cannot overflow.
    const float rounded = roundf(value);
    if (!(rounded > -2147483648.0f))
        return rounded != rounded ? 0 : INT32_MIN;
    if (rounded >= 2147483520.0f)
        return INT32_MAX;
    return int32_t(rounded);
}

// One update's share of a change that takes this many seconds; a time of 0 or less (or no number)
// completes it in one update.
float ShareOfUpdate(float seconds)
{
    // 2.0 rather than 1.0 because the callers finish only when their fraction is above 1: from 0,
    // adding 1.0 would need a second update. A time of 5 seconds gives 1/300 per update.
    if (!(seconds > 0.0f))
        return 2.0f;
    return (1.0f / seconds) / 60.0f;
}

CFrameOverlayOptions* OverlaySet(const char* name)
{
    return GetFrameOverlayOptionsList()->GetItemByName(name);
}

// Draws the set through a proxy at the opacity, when the opacity is above 0.
void DrawSetAt(CFrameOverlayOptions* set, CFrameInterface* frame, float opacity, const CTextSubstitutionList& arguments)
{
    if (!(opacity > 0.0f))
        return;
    COpacityProxyFrame proxy(frame, opacity);
    set->DrawOverlays(&proxy, &arguments);
}

void DrawSetAt(const char* name, CFrameInterface* frame, float opacity, const CTextSubstitutionList& arguments)
{
    DrawSetAt(OverlaySet(name), frame, opacity, arguments);
}

// Moves a fade that has started (above 0) and is not yet full one step up; true on the step that
// makes it full.
bool FadeInReachesFull(float& fade, float step)
{
    // A fade at exactly 0 stays there, so whoever starts one must set it just above 0, as the
    // queued steps do with 0.001. A fade at 1 is left alone too, so the caller gets true once per
    // fade and queues its next step once.
    if (!(fade > 0.0f && fade < 1.0f))
        return false;
    fade += step;
    if (!(fade >= 1.0f))
        return false;
    // Set to exactly 1 so the range test above rejects the next call. With a step of 0.25 a fade
    // from 0.001 goes 0.251, 0.501, 0.751, then 1.001, which is cut to 1 and reported.
    fade = 1.0f;
    return true;
}

// The set's name for the screens: empty for the standard set.
void AddBoardSetNameArgument(CTextSubstitutionList& arguments)
{
    CJString setName;
    // The name also stays empty when there is no current set, so the placeholder is filled in
    // every case.
    if (!IsStandardBoardSet())
        if (CBoardSet* set = GetCurrentBoardSet())
            setName = GetBoardSetDisplayName(set);
    AddFrameOverlayArgument(arguments, "%s[BoardSetName]", setName);
}

CJString PlusNumber(int32_t value)
{
    CJString text;
    text.Format("+%d", value);
    return text;
}

} // namespace

float CBrinewickPlayfield::GetStatsFadeStep()
{
    // A fade time of 0.5 seconds gives 1/30 per update, so about 30 updates from empty to full. A
    // time of 0 or less, or no number, gives a full step at once and avoids the division.
    const float seconds = GetBoardTransitionOptions()->m_FadeInLevelCompleteStatsFor;
    if (!(seconds > 0.0f))
        return 1.0f;
    return (1.0f / seconds) / 60.0f;
}

int32_t CBrinewickPlayfield::GetThisLevelScore()
{
    // The cast lets a score that has dropped below its value at the level's start come out
    // negative; UpdateLevelRecords counts such a result as 0.
    return int32_t(GetScore() - m_ScoreAtLevelStart);
}

float CBrinewickPlayfield::GetStatsFadeForHud() const
{
    // On the competitive screen the second fade belongs to the winner display, so the heads-up
    // display is given 0 there instead.
    return m_State == kPlayfieldCompetitiveStats ? 0.0f : m_Part2Fade;
}

// ---- the single-player statistics --------------------------------------------------------------------

void CBrinewickPlayfield::EndOfLevelStatsStep()
{
    const CBoardTransitionOptions* options = GetBoardTransitionOptions();
    const float fadeStep = GetStatsFadeStep();
    switch (m_StatsPhase) {
    case 0:
        // The second part's fade waits at 0 until OnShowStatsPart2 starts it, so both tests can
        // share phase 0 without running at the same time.
        if (FadeInReachesFull(m_Part1Fade, fadeStep))
            Queue(this, &CBrinewickPlayfield::OnShowStatsPart2, options->m_DelayBetweenCompleteAndStats);
        // The phase stays 0 during this delay. Both fades are then at 1, so neither test can queue
        // anything again before OnStartBonusCount moves on to phase 1.
        if (FadeInReachesFull(m_Part2Fade, fadeStep))
            Queue(this, &CBrinewickPlayfield::OnStartBonusCount, options->m_DelayBeforeBonusStartsCounting);
        break;
    case 1: {
        // The board's time to play is multiplied by 60 to compare it with the seconds played: a
        // value of 2 allows 120 seconds.
        const float limit = m_pBoard ? m_pBoard->GetTimeToPlay() * 60.0f : 0.0f;
        const float played = m_pBoard ? m_pBoard->GetSecondsPlayed() : 0.0f;
        const float rate = options->m_CountBonusSecondsPerSecond;
        // A rate of 0 or less would never finish: such a count takes everything left at once.
        const bool atOnce = !(rate > 0.0f);
        // Seconds of bonus counted in this update: a rate of 30 counts half a second each time.
        // When everything is taken at once, a board played past its limit gives a negative step,
        // which the next test turns into 0.
        float step = atOnce ? limit - played - m_CountedSeconds : rate / 60.0f;
        if (!(step >= 0.0f))
            step = 0.0f;
        m_CountedSeconds += step;
        // At the limit the last step is cut to what was left; a limit that is no number ends here.
        if (atOnce || !(played + m_CountedSeconds < limit)) {
            // Only the step that earns points is cut, not the counted seconds. With a limit of
            // 120, 100.25 seconds played and steps of 0.5, the 40th update reaches 120.25; the
            // excess of 0.25 halves that step, so 19.75 seconds are paid in all.
            const float excess = played + m_CountedSeconds - limit;
            if (excess > 0.0f)
                step -= excess;
            // Negative when the limit had already passed before the count began: 130 seconds
            // played against 120 gives 0.5 - 10.5 = -10, which becomes 0 and earns nothing.
            if (!(step >= 0.0f))
                step = 0.0f;
            // Leaving phase 1 here stops the count, so the bonus is queued for adding once and
            // stays fixed during the delay.
            m_StatsPhase = 2;
            Queue(this, &CBrinewickPlayfield::OnAddBonusToScore, options->m_DelayBeforeBonusAddedToScore);
        }
        if (step != 0.0f) {
            const CBrinewickRules* rules = GetGameRules();
            // Fractions of points are kept in the running sum and rounded once in
            // OnAddBonusToScore, so small steps lose nothing to rounding.
            m_BonusPoints += step * rules->m_PointsPerSecondRemaining;
            // The tick counts updates until the next count-up sound: an interval of 0.1 seconds
            // gives 6. An interval that rounds to 0 switches the repeat off, leaving only the
            // sound OnStartBonusCount played.
            if (m_CountTick != 0 && --m_CountTick == 0) {
                PlayCue(rules->m_BonusTimeCountUpAudio);
                m_CountTick = RoundToInt(rules->m_BonusTimeCountUpRepeatInterval * 60.0f);
            }
        }
        break;
    }
    case 4:
        FadeOutStatsScreen(fadeStep);
        break;
    default:
        // Phases 2 and 3 wait for their queued step.
        break;
    }
}

// Fades both parts of the statistics out; when the first part is gone the board is released and the
// level flow goes on.
void CBrinewickPlayfield::FadeOutStatsScreen(float fadeStep)
{
    // The second part usually is as full as the first, but is held at 0 by itself so that it
    // cannot go negative if it started lower.
    m_Part2Fade -= fadeStep;
    if (m_Part2Fade < 0.0f)
        m_Part2Fade = 0.0f;
    m_Part1Fade -= fadeStep;
    // The test is strictly below 0, so a fade that lands exactly on 0 finishes one update later.
    // With a step of 1.0 the screen takes two updates to leave.
    if (m_Part1Fade < 0.0f) {
        m_Part1Fade = 0.0f;
        m_Part2Fade = 0.0f;
        // The board can go first because the records have already read its playing time and
        // OnLevelStatsDone works from the level number alone. That call also sets the next state,
        // which ends this screen.
        ReleaseBoard();
        OnLevelStatsDone();
        GetHud()->Hide();
    }
}

// The queued steps act only while their screen is shown: a step that arrives after the level flow
// went elsewhere changes nothing.
void CBrinewickPlayfield::OnShowStatsPart2()
{
    if (m_State != kPlayfieldLevelStats)
        return;
    // Just above 0 is what arms the fade; EndOfLevelStatsStep raises it from here and starts the
    // bonus delay once it is full.
    m_Part2Fade = 0.001f;
    PlayCue(GetGameRules()->m_LevelStatsFadeInAudio);
    GetHud()->ShowEndOfLevel();
}

void CBrinewickPlayfield::OnStartBonusCount()
{
    if (m_State != kPlayfieldLevelStats)
        return;
    const CBrinewickRules* rules = GetGameRules();
    m_StatsPhase = 1;
    PlayCue(rules->m_BonusTimeCountUpAudio);
    // The first sound plays with the start of the count; the tick then spaces the repeats from
    // that moment.
    m_CountTick = RoundToInt(rules->m_BonusTimeCountUpRepeatInterval * 60.0f);
}

void CBrinewickPlayfield::OnAddBonusToScore()
{
    if (m_State != kPlayfieldLevelStats)
        return;
    // Phase 3 also switches the drawing from part 2a to part 2b, so the screen changes in step
    // with the score.
    m_StatsPhase = 3;
    // The bonus must be in the score before UpdateLevelRecords runs below, because the level's
    // result is taken as the current score minus the score at its start.
    AddScore(RoundToInt(m_BonusPoints));
    PlayCue(GetGameRules()->m_BonusAddedToScoreAudio);
    Queue(this, &CBrinewickPlayfield::OnFadeOutStats, GetBoardTransitionOptions()->m_ShowFinalStatsFor);
    UpdateLevelRecords();
}

void CBrinewickPlayfield::OnFadeOutStats()
{
    if (m_State != kPlayfieldLevelStats)
        return;
    m_StatsPhase = 4;
    PlayCue(GetGameRules()->m_LevelStatsFadeOutAudio);
}

void CBrinewickPlayfield::UpdateLevelRecords()
{
    CStats& stats = GetStats();
    CPlayerStatsForBoardSet* setStats = stats.GetCurrentBoardSetStats();
    // Without statistics for the current set, or for this level, no record is marked and nothing
    // is saved.
    CLevelStats* level = setStats ? setStats->GetLevelStats(m_Level) : nullptr;
    if (!level)
        return;
    const int32_t thisLevel = GetThisLevelScore();
    // A level that ended with fewer points than it began counts as 0, instead of wrapping to a
    // huge unsigned score.
    const uint32_t score = thisLevel > 0 ? uint32_t(thisLevel) : 0u;
    const float seconds = m_pBoard ? m_pBoard->GetSecondsPlayed() : 0.0f;
    // Every player's bests before this result counts.
    const uint32_t bestScore = stats.GetBestScoreForLevel(m_Level, nullptr);
    // Both overall bests must be read before the player's own entries are overwritten below;
    // otherwise the new result would be compared with itself and could not count as a new record.
    const double bestTime = stats.GetBestTimeForLevel(m_Level, nullptr);

    // The stronger mark is written last and replaces the weaker. With an own best of 500 and an
    // overall best of 800, 600 points give the personal best text and 900 the new record text. A
    // first result is no personal best, and when nobody has a score yet it gets no mark at all.
    if (score > level->m_BestScored) {
        if (level->m_BestScored != 0)
            m_ScoreRecordText = g_PersonalBestText.GetString();
        if (bestScore != 0 && bestScore < score)
            m_ScoreRecordText = g_NewRecordText.GetString();
        level->m_BestScored = score;
    }
    // A stored time of 0 means none has been set, so the first time is always taken but is not
    // called a personal best. An equal time changes nothing.
    if (seconds < level->m_FastestTime || level->m_FastestTime == 0.0f) {
        if (level->m_FastestTime > 0.0f)
            m_TimeRecordText = g_PersonalBestText.GetString();
        if (bestTime > 0.0 && bestTime > double(seconds))
            m_TimeRecordText = g_NewRecordText.GetString();
        level->m_FastestTime = seconds;
    }
    SaveStats(&stats);
}

// The placeholders every screen fills the same way.
static void AddCommonArguments(CBrinewickPlayfield* playfield, CTextSubstitutionList& arguments)
{
    AddBoardSetNameArgument(arguments);
    // Levels are counted from 0 inside the game and from 1 on screen.
    AddFrameOverlayNumberArgument(arguments, "%d[LevelNumber]", int32_t(playfield->GetLevel() + 1));
    AddFrameOverlayNumberArgument(arguments, "%[BonusPoints]", RoundToInt(playfield->GetBonusPoints()));
    AddFrameOverlayNumberArgument(arguments, "%d[Score]", int32_t(playfield->GetScore()));
    CJString time;
    CJString::FormatDuration(playfield->GetBoard() ? double(playfield->GetBoard()->GetSecondsPlayed()) : 0.0, time);
    AddFrameOverlayArgument(arguments, "%s[Time]", time);
    AddFrameOverlayNumberArgument(arguments, "%d[Lives]", int32_t(GetStats().GetCurrentGame()->m_ExtraLives));
}

void CBrinewickPlayfield::DrawEndOfLevelStats(CFrameInterface* frame)
{
    CTextSubstitutionList arguments;
    AddCommonArguments(this, arguments);
    AddFrameOverlayNumberArgument(arguments, "%d[ThisLevelScore]", GetThisLevelScore());
    AddFrameOverlayArgument(arguments, "%s[TimeIsRecord]", m_TimeRecordText);
    AddFrameOverlayArgument(arguments, "%s[ScoreIsRecord]", m_ScoreRecordText);
    DrawSetAt("End Of Level Stats Part 1", frame, m_Part1Fade, arguments);
    // Part 2a is shown while the bonus is being counted and waits to be added; part 2b takes over
    // at the same opacity from phase 3 through the fade-out.
    DrawSetAt(m_StatsPhase > 2 ? "End Of Level Stats Part 2b" : "End Of Level Stats Part 2a", frame, m_Part2Fade,
              arguments);
}

// ---- the competitive results ---------------------------------------------------------------------------

void CBrinewickPlayfield::GetCompetitiveResults(SCompetitiveResults& results, PlayerNamer namer)
{
    const uint32_t n = m_Players.GetCount();
    // The lists are emptied first so that a results object can be filled again without keeping old
    // entries.
    for (CArrayPOD<int32_t>* list :
         { &results.m_Owned, &results.m_Counted, &results.m_Bonus, &results.m_Final, &results.m_Shown })
        list->SetCount(0);
    for (uint32_t p = 0; p < n; ++p) {
        results.m_Owned.Add(0);
        results.m_Counted.Add(0);
    }
    int32_t total = 0;
    if (m_pBoard)
        for (int32_t row = 0; row < m_pBoard->GetRows(); ++row)
            for (int32_t column = 0; column < m_pBoard->GetColumns(); ++column) {
                const CTile* tile = m_pBoard->GetTile(column, row);
                // An owner index at or beyond the player count stands for no player here, so such
                // a cell is left out of the total and cannot index past the lists.
                if (tile->IsPlayable() && tile->GetOwningPlayer() < n) {
                    ++results.m_Owned[tile->GetOwningPlayer()];
                    ++total;
                }
            }
    // The count reaches the owned cells in reading order, whoever owns them.
    if (m_pBoard) {
        // The total has to be known before this second pass. With 10 owned cells and a fraction of
        // 0.25, 2.5 is reached, so cells 0, 1 and 2 are counted. A finished count leaves the
        // fraction above 1, which covers every owned cell.
        const float reached = float(total) * m_CountFraction;
        int32_t k = 0;
        for (int32_t row = 0; row < m_pBoard->GetRows(); ++row)
            for (int32_t column = 0; column < m_pBoard->GetColumns(); ++column) {
                const CTile* tile = m_pBoard->GetTile(column, row);
                // This must reject the same cells as the first pass, or the running index would no
                // longer match the total.
                if (!tile->IsPlayable() || tile->GetOwningPlayer() >= n)
                    continue;
                if (float(k) < reached)
                    ++results.m_Counted[tile->GetOwningPlayer()];
                ++k;
            }
    }

    const CFlocktapRules* rules = GetFlocktapRules();
    const int32_t lastSquareBonus = int32_t(rules->m_BonusForLastSquare);
    const float shownShare = m_WinFraction < 1.0f ? m_WinFraction : 1.0f;
    results.m_Winner = g_NobodyText.GetString();
    results.m_LastMatchName = g_NobodyText.GetString();
    results.m_Best = 0;
    for (uint32_t p = 0; p < n; ++p) {
        const CJString name = namer ? namer(m_Players[p]->m_PlayerSlot) : rules->GetPlayerName(m_Players[p]->m_PlayerSlot);
        int32_t bonus = int32_t(m_Players[p]->m_LocksRemoved) * int32_t(rules->m_BonusForEachUnlock);
        if (p == m_LastBoxPlayer && lastSquareBonus != 0) {
            bonus += lastSquareBonus;
            results.m_LastMatchName = name;
        }
        // The final result uses all owned cells and the whole bonus from the start, so winner and
        // best score do not depend on how far the count has come.
        const int32_t final = results.m_Owned[p] + bonus;
        int32_t shown = results.m_Counted[p];
        // Bonus points enter the shown total only once the win phase has begun. A bonus of 15 at a
        // fraction of 0.5 adds 7, as the cast drops the rest; at 1 the shown total equals the
        // final one.
        if (m_WinFraction > 0.0f)
            shown += int32_t(float(bonus) * shownShare);
        results.m_Bonus.Add(bonus);
        results.m_Final.Add(final);
        results.m_Shown.Add(shown);
        // A higher result replaces the name and an equal one is joined to it: finals of 12, 9 and
        // 12 name the first and third players with " & " between them.
        if (final > results.m_Best) {
            results.m_Best = final;
            results.m_Winner = name;
        } else if (final == results.m_Best) {
            results.m_Winner += " & ";
            results.m_Winner += name;
        }
    }
}

void CBrinewickPlayfield::DrawCompetitiveEndOfLevel(CFrameInterface* frame)
{
    SCompetitiveResults results;
    // Worked out afresh from the board and the two fractions for each drawing, so the columns
    // follow the count without any stored totals.
    GetCompetitiveResults(results);
    const CFlocktapRules* rules = GetFlocktapRules();
    const int32_t lastSquareBonus = int32_t(rules->m_BonusForLastSquare);

    CTextSubstitutionList general;
    AddCommonArguments(this, general);
    AddFrameOverlayArgument(general, "%s[WinningPlayer]", results.m_Winner);
    AddFrameOverlayArgument(general, "%s[WhoGotLastMatch]", results.m_LastMatchName);
    AddFrameOverlayNumberArgument(general, "%d[LastMatchBonus]", lastSquareBonus);
    AddFrameOverlayNumberArgument(general, "%d[WinningScore]", results.m_Best);

    CFrameOverlayOptions* column = OverlaySet("End Of Level Competitive Per Player");
    CFrameOverlayOptions* columnWinner = OverlaySet("End Of Level Competitive Per Player Show Winner");
    const uint32_t n = m_Players.GetCount();
    // With no players the width is 0, which avoids a division by zero; the loop below then draws
    // no column.
    const int32_t columnWidth = n ? frame->GetWidth() / int32_t(n) : 0;
    for (uint32_t p = 0; p < n; ++p) {
        const CPlayfieldPlayer* player = m_Players[p];
        CTextSubstitutionList own;
        AddFrameOverlayArgument(own, "%s[MyName]", rules->GetPlayerName(player->m_PlayerSlot));
        AddFrameOverlayNumberArgument(own, "%d[MyTotal]", results.m_Shown[p]);
        AddFrameOverlayNumberArgument(own, "%d[MyTiles]", results.m_Counted[p]);
        AddFrameOverlayNumberArgument(own, "%d[MyLocksCleared]", int32_t(player->m_LocksRemoved));
        AddFrameOverlayArgument(own, "%s[MyLastTileBonus]",
                                p == m_LastBoxPlayer && lastSquareBonus != 0 ? PlusNumber(lastSquareBonus)
                                                                             : CJString());
        AddFrameOverlayArgument(own, "%s[MyLocksBonus]",
                                player->m_LocksRemoved != 0 ? PlusNumber(int32_t(player->m_LocksRemoved))
                                                            : CJString());
        // Columns are authored around x = 0 and moved to the middle of their share of the width.
        const int32_t offset = columnWidth / 2 + columnWidth * int32_t(p);
        COffsetProxyFrame moved(frame, -offset, 0);
        // A best total of 0 leaves every totem empty.
        const float fill = results.m_Best != 0 ? float(results.m_Shown[p]) / float(results.m_Best) : 0.0f;
        // Must come before the two column draws, since their text arguments do not carry the fill.
        CFrameOverlayFlocktapTotem::SetDrawParameters(player->m_PlayerSlot, fill, m_WinFraction);
        DrawSetAt(column, &moved, m_Part1Fade, own);
        DrawSetAt(columnWinner, &moved, m_Part2Fade, own);
    }
    DrawSetAt("End Of Level Competitive", frame, m_Part1Fade, general);
    DrawSetAt("End Of Level Competitive Show Winner", frame, m_Part2Fade, general);
}

void CBrinewickPlayfield::CompetitiveEndOfLevelStep()
{
    const CFlocktapRules* rules = GetFlocktapRules();
    const float fadeStep = GetStatsFadeStep();
    // Phase 3 is the wait between stages, and the queued functions lead out of it: 0 for the first
    // fade, 1 for the count, 2 for the bonus, 0 again for the winner's fade, then 4 to leave.
    switch (m_CompetitivePhase) {
    case 0:
        // Phase 0 serves both fades. On the second visit the first part is already full, so only
        // the winner part moves and its completion leads to the fade-out.
        if (FadeInReachesFull(m_Part1Fade, fadeStep)) {
            m_CompetitivePhase = 3;
            Queue(this, &CBrinewickPlayfield::OnStartCompetitiveCount, rules->m_TimeBeforeCount);
        }
        if (FadeInReachesFull(m_Part2Fade, fadeStep)) {
            m_CompetitivePhase = 3;
            Queue(this, &CBrinewickPlayfield::OnFadeOutCompetitive, rules->m_TimeBeforeFadeOut);
        }
        break;
    case 1:
        m_CountFraction += ShareOfUpdate(rules->m_TimeToCount);
        if (m_CountFraction <= 1.0f) {
            m_CountSoundTimer -= PLAYFIELD_STEP_SECONDS;
            if (m_CountSoundTimer <= 0.0f) {
                // The period is added to the timer rather than assigned, so the small overrun of
                // one update is carried over and the sounds keep their average spacing.
                m_CountSoundTimer += rules->m_CountingAudioPeriod;
                // The pitch climbs in a straight line with the count: from 1.0 to 2.0 it is 1.5 at
                // the halfway point.
                const float pitch = rules->m_CountingAudioMinFreq +
                                    m_CountFraction * (rules->m_CountingAudioMaxFreq - rules->m_CountingAudioMinFreq);
                PlayRulesCue(rules->m_CountingAudio, pitch);
            }
        } else {
            m_CompetitivePhase = 3;
            Queue(this, &CBrinewickPlayfield::OnShowWinner, rules->m_TimeBeforeShowWin);
        }
        break;
    case 2:
        m_WinFraction += ShareOfUpdate(rules->m_TimeToShowWin);
        if (m_WinFraction > 1.0f) {
            // The fraction is still read by the drawing after this phase, so it is brought back to
            // exactly 1 for the totems.
            m_WinFraction = 1.0f;
            m_CompetitivePhase = 3;
            Queue(this, &CBrinewickPlayfield::OnFadeInWinner, rules->m_TimeBeforeFadeWinIn);
        }
        break;
    case 4:
        FadeOutStatsScreen(fadeStep);
        break;
    default:
        break;
    }
}

void CBrinewickPlayfield::OnStartCompetitiveCount()
{
    if (m_State != kPlayfieldCompetitiveStats)
        return;
    m_CompetitivePhase = 1;
    // A timer of 0 makes the first counting update play a sound at once.
    m_CountSoundTimer = 0.0f;
}

void CBrinewickPlayfield::OnShowWinner()
{
    if (m_State != kPlayfieldCompetitiveStats)
        return;
    // In phase 2 nothing raises this fade, so the winner part stays almost invisible while the
    // bonus is added; OnFadeInWinner starts the real fade.
    m_Part2Fade = 0.001f;
    PlayRulesCue(GetFlocktapRules()->m_ShowWinAudio, 1.0f);
    m_CompetitivePhase = 2;
}

void CBrinewickPlayfield::OnFadeInWinner()
{
    if (m_State != kPlayfieldCompetitiveStats)
        return;
    // Back to phase 0, where the first part is already full and only the winner part can still
    // fade in.
    m_CompetitivePhase = 0;
    m_Part2Fade = 0.001f;
}

void CBrinewickPlayfield::OnFadeOutCompetitive()
{
    if (m_State != kPlayfieldCompetitiveStats)
        return;
    m_CompetitivePhase = 4;
    PlayRulesCue(GetFlocktapRules()->m_FadeOutAudio, 1.0f);
}

// ---- the won level set ---------------------------------------------------------------------------------

void CBrinewickPlayfield::DrawBeatLevelSet(CFrameInterface* frame)
{
    CStats& stats = GetStats();
    // The totals are asked for only with a current player; with no player or no recorded win
    // nothing is drawn.
    CGameStats* totals = stats.GetCurrentPlayer() ? stats.GetWinTotals(-1) : nullptr;
    if (!totals)
        return;
    CTextSubstitutionList arguments;
    const bool standard = IsStandardBoardSet();
    AddBoardSetNameArgument(arguments);
    CJString time;
    CJString::FormatClockTime(double(totals->m_SecondsPlayed), time);
    AddFrameOverlayArgument(arguments, "%s[TotalTime]", time);
    AddFrameOverlayNumberArgument(arguments, "%d[TotalScore]", int32_t(totals->m_PointsScored));
    AddFrameOverlayNumberArgument(arguments, "%d[TimesMeterMaxed]", int32_t(totals->m_TimesMeterMaxed));
    // The matches that filled the meter are added to those made while it was full, so this number
    // is never shown smaller than its two parts would give.
    AddFrameOverlayNumberArgument(arguments, "%d[MatchesWithMaxedMeter]",
                                  int32_t(totals->m_TimesMeterMaxed + totals->m_MatchesWhenMaxed));
    DrawSetAt(standard ? "Beat Game Screen" : "Beat Level Set", frame, m_Part1Fade, arguments);
    DrawSetAt(standard ? "Beat Game Screen Part 2" : "Beat Level Set Part 2", frame, m_Part2Fade, arguments);
}

void CBrinewickPlayfield::BeatLevelSetStep()
{
    const float fadeStep = GetStatsFadeStep();
    switch (m_BeatPhase) {
    case 0:
        // Unlike FadeInReachesFull, this fade also starts from exactly 0, so nothing has to arm
        // it. Leaving phase 0 when it is full queues the second part once.
        if (m_Part1Fade < 1.0f) {
            m_Part1Fade += fadeStep;
            if (m_Part1Fade >= 1.0f) {
                m_Part1Fade = 1.0f;
                m_BeatPhase = 1;
                Queue(this, &CBrinewickPlayfield::OnShowBeatPart2, kBeatPart2Delay);
            }
        }
        break;
    case 1:
        // During the delay the second fade is still 0 and this does nothing; OnShowBeatPart2 arms
        // it.
        if (FadeInReachesFull(m_Part2Fade, fadeStep))
            m_BeatPhase = 2;
        break;
    case 2:
        // Only a click after the second part is fully shown leaves the screen.
        if (GetMouseState()->GetButtons() & 1u)
            m_BeatPhase = 3;
        break;
    case 3:
        if (m_Part2Fade > 0.0f) {
            m_Part2Fade -= fadeStep;
            if (m_Part2Fade < 0.0f)
                m_Part2Fade = 0.0f;
        }
        // This test keeps the main menu from being opened again: once the fade has been set to 0
        // the block is skipped on later updates.
        if (m_Part1Fade > 0.0f) {
            m_Part1Fade -= fadeStep;
            if (m_Part1Fade <= 0.0f) {
                m_Part1Fade = 0.0f;
                PlayfieldLinks::ShowMainMenu(true);
            }
        }
        break;
    default:
        break;
    }
}

void CBrinewickPlayfield::OnShowBeatPart2()
{
    if (m_State != kPlayfieldWonSet)
        return;
    m_Part2Fade = 0.001f;
}
