// The time limit of timed play: the clock of the board and of the game, the one-minute warning
// that offers to trade an extra life for more time or to skip the level, and the boxes shown when
// the time runs out (retry, stop or skip at the cost of a life, or the end of the game).
#include "Playfield.h"

#include "BoardLayout.h"
#include "BoardSet.h"
#include "BoardTransitionOptions.h"
#include "BrinewickRules.h"
#include "CommandTemplates.h"
#include "GameBase.h"
#include "GameStats.h"
#include "JButton.h"
#include "JMessageBox.h"
#include "JStatic.h"
#include "LocalizedString.h"
#include "PlayerStats.h"
#include "PlayfieldLinks.h"
#include "Stats.h"
#include "TrackedAllocator.h"

#include <math.h>
#include <stdio.h>

namespace {

CLocalizedString g_OutOfTimeTitle("Out of Time");
CLocalizedString g_OutOfTimeText(
    "Time is up and you didn't destroy all the boxes.  You have have %d[NumLives] extra lives left.");
CLocalizedString g_OutOfTimeOneLifeText(
    "Time is up and you didn't destroy all the boxes.  You have have 1 extra life left.");
CLocalizedString g_TryAgainText("Try Again");
CLocalizedString g_StopForNowText("Stop For Now");
CLocalizedString g_SkipLevelText("Skip Level");
CLocalizedString g_GameOverText("Game Over.  Time is up and you ran out of extra lives.  But you can start a new game "
                                "from the same level you were just playing.");
CLocalizedString g_ContinueText("Continue");

// The time left when the warning comes.
constexpr float kWarningSeconds = 60.0f;
// The tallest an explanation of the warning box may grow.
constexpr int kExplanationMaxHeight = 999;

CBrinewickPlayfield::WindowOpener g_WindowOpener = nullptr;

typedef CObjectFunctionCommand<CBrinewickPlayfield> CPlayfieldCommand;

CLevelStats* CurrentLevelStats(uint32_t level)
{
    CPlayerStatsForBoardSet* setStats = GetStats().GetCurrentBoardSetStats();
    return setStats ? setStats->GetLevelStats(level) : nullptr;
}

uint32_t TimesFailed(uint32_t level)
{
    CLevelStats* stats = CurrentLevelStats(level);
    return stats ? stats->m_TimesFailed : 0;
}

// Whether the set has a level after this one.
bool HasLevelAfter(uint32_t level)
{
    CBoardSet* set = GetCurrentBoardSet();
    return set && level + 1 < set->GetBoardCount();
}

CJString WithNumber(const CJString& text, const char* placeholder, int32_t value)
{
    CJString number;
    number.Format("%d", value);
    CJString result(text);
    result.ReplaceAll(placeholder, number);
    return result;
}

// A life is spent; none left stays none.
void SpendLife()
{
    CGameStats* game = GetStats().GetCurrentGame();
    if (game->m_ExtraLives > 0)
        --game->m_ExtraLives;
}

// A box of the playfield: no parent, fixed in place, modal in front of everything.
void OpenBox(CJMessageBox* box)
{
    box->SetDraggable(false);
    if (g_WindowOpener) {
        g_WindowOpener(box);
        return;
    }
    if (g_pGame && g_pGame->GetScreenWindow()) {
        g_pGame->OpenWindow(box, true);
        return;
    }
    fprintf(stderr, "A box of the playfield cannot be shown: the game has no screen.\n");
    delete box;
}

} // namespace

void CBrinewickPlayfield::SetWindowOpener(WindowOpener opener)
{
    g_WindowOpener = opener;
}

float CBrinewickPlayfield::GetTimeLimitSeconds() const
{
    if (!m_pBoard)
        return 0.0f;
    return m_pBoard->GetTimeToPlay() * 60.0f + m_pBoard->GetExtraTimeToPlay();
}

int32_t CBrinewickPlayfield::GetExtraMinutes() const
{
    const float minutes = m_pBoard ? m_pBoard->GetTimeToPlay() * 60.0f / 3.0f / 60.0f : 0.0f;
    const float rounded = floorf(minutes + 0.5f);
    // Also a limit that is no number buys the least.
    if (!(rounded >= 2.0f))
        return 2;
    return rounded >= 2147483520.0f ? 2147483647 : int32_t(rounded);
}

void CBrinewickPlayfield::UpdateTimeLimit(float seconds)
{
    // The clock stands during the completion pause.
    if (m_StateTimer != 0.0f || !m_pBoard)
        return;
    CGameStats* game = GetStats().GetCurrentGame();
    const float limit = GetTimeLimitSeconds();
    const float before = limit - m_pBoard->GetSecondsPlayed();
    m_pBoard->SetSecondsPlayed(m_pBoard->GetSecondsPlayed() + seconds);
    game->m_SecondsPlayed += seconds;
    if (!m_TimedPlay)
        return;
    const float now = limit - m_pBoard->GetSecondsPlayed();
    if (now <= kWarningSeconds && before > kWarningSeconds) {
        PlayCue(GetGameRules()->m_TimeAlmostUpWarningAudio);
        if (game->m_ExtraLives != 0)
            ShowTimeWarningDialog();
    }
    if (now <= 0.0f && before > 0.0f) {
        if (CLevelStats* stats = CurrentLevelStats(m_Level))
            ++stats->m_TimesFailed;
        if (int32_t(game->m_ExtraLives) > 0)
            ShowOutOfTimeDialog();
        else
            ShowGameOverDialog();
    }
}

void CBrinewickPlayfield::ShowTimeWarningDialog()
{
    const CBoardTransitionOptions* options = GetBoardTransitionOptions();
    const uint32_t lives = GetStats().GetCurrentGame()->m_ExtraLives;
    const CJString text = lives == 1 ? options->m_TimeWarningOneLifeMessage.GetTranslated()
                                     : WithNumber(options->m_TimeWarningMessage.GetTranslated(), "%d[NumLives]",
                                                  int32_t(lives));
    const CJString& continueText = options->m_ContinueButton.GetTranslated();
    CJMessageBox* box = new (__FILE__, __LINE__)
        CJMessageBox(nullptr, options->m_TimeWarningTitle.GetTranslated(), text, nullptr, &continueText, nullptr, 0);

    CJButton* buttons[3] = { box->GetOKButton(), nullptr, nullptr };
    CJString explanations[3] = { options->m_ContinueInfo.GetTranslated(),
                                 WithNumber(options->m_ExtendTimeInfo.GetTranslated(), "%d[ExtraMinutes]",
                                            GetExtraMinutes()),
                                 options->m_SkipInfo.GetTranslated() };
    buttons[1] = box->AddButton(options->m_ExtendTimeButton.GetTranslated(),
                                new (__FILE__, __LINE__)
                                    CPlayfieldCommand(this, &CBrinewickPlayfield::OnTimeWarningExtendTime));
    uint32_t rows = 2;
    if (HasLevelAfter(m_Level) && TimesFailed(m_Level) != 0) {
        buttons[2] = box->AddButton(options->m_SkipButton.GetTranslated(),
                                    new (__FILE__, __LINE__)
                                        CPlayfieldCommand(this, &CBrinewickPlayfield::OnTimeWarningSkip));
        rows = 3;
    }

    // One row per button: the button at the left margin, its explanation wrapped beside it, each
    // row one margin below the explanation above; then every button centred on its explanation.
    const int margin = box->GetOuterMargin();
    const int wrapWidth = box->GetWidth() - buttons[0]->GetWidth() - 2 * margin;
    CJStatic* infos[3] = { nullptr, nullptr, nullptr };
    for (uint32_t i = 0; i < rows; ++i) {
        buttons[i]->AlignToParentLeftMargin();
        if (i > 0)
            buttons[i]->SetY(infos[i - 1]->GetRect().bottom + margin);
        infos[i] = new (__FILE__, __LINE__) CJStatic(box, explanations[i]);
        infos[i]->SetWrapWidth(wrapWidth, kExplanationMaxHeight);
        box->AddChild(infos[i], ePlaceRightOf, buttons[i], kDefaultMargin, kDefaultMargin, 0);
    }
    for (uint32_t i = 0; i < rows; ++i)
        buttons[i]->CenterVerticallyOn(infos[i]);
    OpenBox(box);
}

void CBrinewickPlayfield::ShowOutOfTimeDialog()
{
    PlayCue(GetGameRules()->m_TimesUpAudio);
    const uint32_t lives = GetStats().GetCurrentGame()->m_ExtraLives;
    const CJString text = lives == 1 ? g_OutOfTimeOneLifeText.GetString()
                                     : WithNumber(g_OutOfTimeText.GetString(), "%d[NumLives]", int32_t(lives));
    CJMessageBox* box = new (__FILE__, __LINE__)
        CJMessageBox(nullptr, g_OutOfTimeTitle.GetString(), text, nullptr, &g_TryAgainText.GetString(),
                     new (__FILE__, __LINE__) CPlayfieldCommand(this, &CBrinewickPlayfield::OnOutOfTimeTryAgain), 1);
    box->AddButton(g_StopForNowText.GetString(),
                   new (__FILE__, __LINE__) CPlayfieldCommand(this, &CBrinewickPlayfield::OnOutOfTimeStop));
    // Skipping is offered once the level has run out of time before, never on the set's last.
    if (HasLevelAfter(m_Level) && TimesFailed(m_Level) > 1)
        box->AddButton(g_SkipLevelText.GetString(),
                       new (__FILE__, __LINE__) CPlayfieldCommand(this, &CBrinewickPlayfield::OnOutOfTimeSkip));
    OpenBox(box);
}

void CBrinewickPlayfield::ShowGameOverDialog()
{
    PlayCue(GetGameRules()->m_GameOverAudio);
    CJMessageBox* box = new (__FILE__, __LINE__)
        CJMessageBox(nullptr, g_OutOfTimeTitle.GetString(), g_GameOverText.GetString(), nullptr,
                     &g_ContinueText.GetString(),
                     new (__FILE__, __LINE__) CPlayfieldCommand(this, &CBrinewickPlayfield::OnGameOverContinue), 1);
    OpenBox(box);
}

void CBrinewickPlayfield::OnOutOfTimeTryAgain()
{
    SpendLife();
    LogEvent("OutOfTime - Try Again");
    // The points of the failed attempt stay: the level starts from the score as it stands.
    StartLevelNumber(m_Level);
}

void CBrinewickPlayfield::OnOutOfTimeStop()
{
    SpendLife();
    LogEvent("OutOfTime - Stop");
    SuspendGame(false);
    PlayfieldLinks::ShowMainMenu(false);
}

void CBrinewickPlayfield::OnGameOverContinue()
{
    LogEvent("OutOfTime - Stop");
    EndGameAndReleaseBoard();
    PlayfieldLinks::ShowMainMenu(false);
}

// Skipping gives the level up as if it were won, so the next one is open.
static void SkipLevel(CBrinewickPlayfield* playfield, const char* label)
{
    SpendLife();
    playfield->LogEvent(label);
    if (CPlayerStatsForBoardSet* setStats = GetStats().GetCurrentBoardSetStats())
        setStats->RecordLevelCompleted(playfield->GetLevel());
    playfield->StartLevelNumber(playfield->GetLevel() + 1);
}

void CBrinewickPlayfield::OnOutOfTimeSkip()
{
    SkipLevel(this, "OutOfTime - Skip");
}

void CBrinewickPlayfield::OnTimeWarningSkip()
{
    SkipLevel(this, "Skip Level After 1 minute Warning");
}

void CBrinewickPlayfield::OnTimeWarningExtendTime()
{
    SpendLife();
    if (m_pBoard)
        m_pBoard->SetExtraTimeToPlay(m_pBoard->GetExtraTimeToPlay() + float(GetExtraMinutes()) * 60.0f);
    PlayCue(GetGameRules()->m_TimeExtendedAudio);
}
