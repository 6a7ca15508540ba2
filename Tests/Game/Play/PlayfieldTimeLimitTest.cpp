// The time limit of timed play: the clock, the one-minute warning and its box, the time-out and
// game-over boxes, and what their buttons do to the game.
#include "PlayfieldTestSupport.h"

#include "BoardTransitionOptions.h"
#include "FontTestSupport.h"
#include "Font.h"
#include "FontList.h"
#include "Game/Board/BoardTestSupport.h"
#include "GameStats.h"
#include "JButton.h"
#include "JMessageBox.h"
#include "JStatic.h"
#include "JWindowClassicTheme.h"
#include "PlayerStats.h"
#include "SkinTheme.h"
#include "SuspendedGameStats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace PlayfieldTestSupport;

std::vector<CJMessageBox*>& OpenedBoxes()
{
    static std::vector<CJMessageBox*> s_Boxes;
    return s_Boxes;
}

std::vector<std::string>& LoggedEvents()
{
    static std::vector<std::string> s_Events;
    return s_Events;
}

class PlayfieldTimeLimitTest : public PlayfieldTest
{
protected:
    void SetUp() override
    {
        PlayfieldTest::SetUp();
        FontTestSupport::PutFontFile("!default.ttf");
        RegisterFontFiles();
        m_Font.reset(new (__FILE__, __LINE__) CFont);
        m_Font->SetPointSize(12.0f);
        g_pDefaultWindowFont = m_Font.get();
        g_pDefaultSkinTheme = GetClassicSkinTheme();
        CBrinewickPlayfield::SetWindowOpener([](CJWindow* window) {
            CJMessageBox* box = dynamic_cast<CJMessageBox*>(window);
            ASSERT_NE(nullptr, box);
            OpenedBoxes().push_back(box);
        });
        CBrinewickPlayfield::SetEventListener([](const char* label) { LoggedEvents().push_back(label); });
        // Every board: one playable cell that is not completed, so that the board is played.
        for (uint32_t level = 0; level < 3; ++level)
            SetBoard(level)->GetTile(0, 0)->SetPlayable(true);
    }

    void TearDown() override
    {
        for (CJMessageBox* box : OpenedBoxes())
            delete box;
        OpenedBoxes().clear();
        LoggedEvents().clear();
        PlayfieldTest::TearDown();
        g_pDefaultWindowFont = nullptr;
        g_pDefaultSkinTheme = nullptr;
        m_Font.reset();
    }

    void SetTimeToPlay(uint32_t level, const char* minutes)
    {
        CBoardLayout* board = SetBoard(level);
        ASSERT_TRUE(board->GetClassInfo()->FindProperty("Time to play")->ReadText(board, CJString(minutes), nullptr));
    }

    // Plays until the seconds played reach the value (the clock in its own single precision).
    void PlayUntil(float seconds, int bound = 100000)
    {
        for (int update = 0; update < bound && m_Playfield->GetBoard()->GetSecondsPlayed() < seconds; ++update)
            m_Playfield->Update();
    }

    // The update at which the warning (left 60) or the time-out (left 0) comes, counted as the
    // clock counts.
    static int CrossingUpdate(float limit, float left)
    {
        float played = 0.0f;
        for (int update = 1; update < 1000000; ++update) {
            const float before = limit - played;
            played += PLAYFIELD_STEP_SECONDS;
            if (limit - played <= left && before > left)
                return update;
        }
        return -1;
    }

    // The buttons' texts in reading order: by rows, each row from the left.
    static std::vector<std::string> ButtonTexts(CJMessageBox* box)
    {
        std::vector<CJWindow*> buttons;
        for (CJWindow* child = box->GetFirstChild(); child; child = child->GetNextSibling())
            if (dynamic_cast<CJButton*>(child))
                buttons.push_back(child);
        std::sort(buttons.begin(), buttons.end(), [](CJWindow* a, CJWindow* b) {
            const CRect& ra = a->GetRect();
            const CRect& rb = b->GetRect();
            return ra.top != rb.top ? ra.top < rb.top : ra.left < rb.left;
        });
        std::vector<std::string> texts;
        for (CJWindow* button : buttons)
            texts.push_back(button->GetTextCString());
        return texts;
    }

    static CJButton* Button(CJMessageBox* box, const std::string& text)
    {
        for (CJWindow* child = box->GetFirstChild(); child; child = child->GetNextSibling())
            if (dynamic_cast<CJButton*>(child) && text == child->GetTextCString())
                return static_cast<CJButton*>(child);
        ADD_FAILURE() << "no button " << text;
        return nullptr;
    }

    // The box's message; the box breaks a long one into lines.
    static std::string BoxText(CJMessageBox* box)
    {
        std::string text = box->GetLabel()->GetTextCString();
        std::replace(text.begin(), text.end(), '\n', ' ');
        return text;
    }

    CLevelStats* LevelStats(uint32_t level)
    {
        return GetStats().GetCurrentBoardSetStats()->GetLevelStats(level);
    }

    std::unique_ptr<CFont> m_Font;
};

// The warning comes when the clock crosses one minute left, and "Extend Time" is worth a third of
// "Time to play" rounded, halves up, at least 2 minutes.
TEST_F(PlayfieldTimeLimitTest, TheWarningComesAMinuteBeforeTheEndAndOffersAThird)
{
    struct SCase
    {
        const char* m_Minutes;
        float       m_Limit;
        int32_t     m_Extra;
        const char* m_Info;
    };
    const SCase cases[] = {
        { "10", 600.0f, 3, "Exchange one extra life for an extra 3 minues." },
        { "4", 240.0f, 2, "Exchange one extra life for an extra 2 minues." },
        { "7.5", 450.0f, 3, "Exchange one extra life for an extra 3 minues." },
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Minutes);
        SetTimeToPlay(0, c.m_Minutes);
        StartPlaying(0);
        CuePlays().clear();
        const int crossing = CrossingUpdate(c.m_Limit, 60.0f);
        // 540 s of a 10-minute level are 32,400 updates; the single-precision clock drifts by a
        // few updates (a tenth of a second), the crossing update being exactly the clock's.
        if (c.m_Limit == 600.0f) {
            EXPECT_NEAR(32400, crossing, 12);
        }
        for (int update = 1; update < crossing; ++update)
            m_Playfield->Update();
        EXPECT_EQ(0, CountPlays("Warning"));
        EXPECT_TRUE(OpenedBoxes().empty());
        m_Playfield->Update();
        EXPECT_EQ(1, CountPlays("Warning"));
        ASSERT_EQ(1u, OpenedBoxes().size());
        CJMessageBox* box = OpenedBoxes().back();
        EXPECT_STREQ("One Minute Warning!", box->GetTextCString());
        EXPECT_EQ("If you run out of time, you lose an extra life!  You have 3 extra lives left.", BoxText(box));
        EXPECT_EQ((std::vector<std::string>{ "Risk It", "Extend Time" }), ButtonTexts(box))
            << "the level never ran out before: no skip";
        bool found = false;
        for (CJWindow* child = box->GetFirstChild(); child; child = child->GetNextSibling())
            found = found || child->GetTextCString() == std::string(c.m_Info);
        EXPECT_TRUE(found);

        // Extending: a life for the minutes, and the time-out moves by as much.
        Button(box, "Extend Time")->Click();
        EXPECT_EQ(2u, Game()->m_ExtraLives);
        EXPECT_EQ(1, CountPlays("Extended"));
        const float extra = m_Playfield->GetBoard()->GetExtraTimeToPlay();
        EXPECT_EQ(c.m_Extra, m_Playfield->GetExtraMinutes());
        EXPECT_EQ(float(c.m_Extra * 60), extra);
        EXPECT_EQ(c.m_Limit + extra, m_Playfield->GetTimeLimitSeconds());
        delete box;
        OpenedBoxes().clear();
    }
}

// With one life left both boxes use their one-life texts; with none the warning only sounds and
// the time-out is the end of the game.
TEST_F(PlayfieldTimeLimitTest, TextsFollowTheLivesLeft)
{
    SetTimeToPlay(0, "2");
    StartPlaying(0);
    Game()->m_ExtraLives = 1;
    PlayUntil(61.0f);
    ASSERT_EQ(1u, OpenedBoxes().size());
    EXPECT_EQ("If you run out of time, you lose an extra life!.  You have one extra life left.",
              BoxText(OpenedBoxes()[0]));
    PlayUntil(120.0f);
    ASSERT_EQ(2u, OpenedBoxes().size());
    CJMessageBox* out = OpenedBoxes()[1];
    EXPECT_STREQ("Out of Time", out->GetTextCString());
    EXPECT_EQ("Time is up and you didn't destroy all the boxes.  You have have 1 extra life left.", BoxText(out));
    EXPECT_EQ((std::vector<std::string>{ "Try Again", "Stop For Now" }), ButtonTexts(out));
    EXPECT_EQ(1, CountPlays("TimesUp"));
    EXPECT_EQ(1u, LevelStats(0)->m_TimesFailed);

    // Two lives: the number is written in.
    m_Playfield->OnOutOfTimeTryAgain();
    Game()->m_ExtraLives = 2;
    PlayUntil(120.0f);
    ASSERT_EQ(4u, OpenedBoxes().size());
    EXPECT_EQ("Time is up and you didn't destroy all the boxes.  You have have 2 extra lives left.",
              BoxText(OpenedBoxes()[3]));

    // None left: the warning cue without a box, then the game-over box.
    m_Playfield->OnOutOfTimeTryAgain();
    Game()->m_ExtraLives = 0;
    CuePlays().clear();
    PlayUntil(61.0f);
    EXPECT_EQ(1, CountPlays("Warning"));
    EXPECT_EQ(4u, OpenedBoxes().size());
    PlayUntil(120.0f);
    ASSERT_EQ(5u, OpenedBoxes().size());
    CJMessageBox* over = OpenedBoxes()[4];
    EXPECT_STREQ("Out of Time", over->GetTextCString());
    EXPECT_EQ("Game Over.  Time is up and you ran out of extra lives.  But you can start a new game from the same "
              "level you were just playing.",
              BoxText(over));
    EXPECT_EQ((std::vector<std::string>{ "Continue" }), ButtonTexts(over));
    EXPECT_EQ(1, CountPlays("GameOver"));
    EXPECT_EQ(0, CountPlays("TimesUp"));
}

// "Skip Level" comes from the second time-out of a level on (and on the warning once the level
// has failed), never on the set's last level.
TEST_F(PlayfieldTimeLimitTest, SkippingIsOfferedAfterAFailureButNotOnTheLastLevel)
{
    struct SCase
    {
        uint32_t    m_Level;
        uint32_t    m_FailedBefore;
        bool        m_WarningSkip;
        bool        m_TimeOutSkip;
    };
    const SCase cases[] = {
        { 0, 0, false, false },
        { 0, 1, true, true },
        { 1, 3, true, true },
        { 2, 0, false, false },
        { 2, 1, false, false },
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.m_Level << ", failed " << c.m_FailedBefore);
        SetTimeToPlay(c.m_Level, "2");
        StartPlaying(c.m_Level);
        LevelStats(c.m_Level)->m_TimesFailed = c.m_FailedBefore;
        PlayUntil(120.0f);
        ASSERT_EQ(2u, OpenedBoxes().size());
        std::vector<std::string> warning = { "Risk It", "Extend Time" };
        if (c.m_WarningSkip)
            warning.push_back("Skip Level");
        EXPECT_EQ(warning, ButtonTexts(OpenedBoxes()[0]));
        std::vector<std::string> timeOut = { "Try Again", "Stop For Now" };
        if (c.m_TimeOutSkip)
            timeOut.push_back("Skip Level");
        EXPECT_EQ(timeOut, ButtonTexts(OpenedBoxes()[1]));
        EXPECT_EQ(c.m_FailedBefore + 1, LevelStats(c.m_Level)->m_TimesFailed);
        for (CJMessageBox* box : OpenedBoxes())
            delete box;
        OpenedBoxes().clear();
    }
}

// The clock stands during the completion pause: a board finished with half a second left never
// runs out. Relaxed play counts the time but never warns or runs out.
TEST_F(PlayfieldTimeLimitTest, TheClockStandsInThePauseAndRelaxedPlayOnlyCounts)
{
    SetTimeToPlay(0, "2");
    StartPlaying(0);
    m_Playfield->GetBoard()->SetSecondsPlayed(119.5f);
    m_Playfield->GetBoard()->GetTile(0, 0)->SetCompleted(true);
    const float gameSeconds = Game()->m_SecondsPlayed;
    for (int update = 0; update < 200 && m_Playfield->GetState() == kPlayfieldPlay; ++update)
        m_Playfield->Update();
    EXPECT_EQ(uint32_t(kPlayfieldBoardFinished), m_Playfield->GetState());
    EXPECT_EQ(119.5f + PLAYFIELD_STEP_SECONDS, m_Playfield->GetBoard()->GetSecondsPlayed())
        << "only the update that found the board complete counted";
    EXPECT_EQ(gameSeconds + PLAYFIELD_STEP_SECONDS, Game()->m_SecondsPlayed);
    EXPECT_TRUE(OpenedBoxes().empty());
    EXPECT_EQ(0, CountPlays("TimesUp"));
    EXPECT_EQ(0u, LevelStats(0)->m_TimesFailed);

    m_Playfield->SetTimedPlay(0);
    StartPlaying(0);
    PlayUntil(200.0f);
    EXPECT_GE(m_Playfield->GetBoard()->GetSecondsPlayed(), 200.0f);
    EXPECT_GT(Game()->m_SecondsPlayed, 200.0f);
    EXPECT_TRUE(OpenedBoxes().empty());
    EXPECT_EQ(0, CountPlays("Warning"));
    EXPECT_EQ(0u, LevelStats(0)->m_TimesFailed);
    EXPECT_EQ(uint32_t(kPlayfieldPlay), m_Playfield->GetState());
}

// What the buttons do: each costs a life (never below none) and names itself in the event log.
TEST_F(PlayfieldTimeLimitTest, TheButtonsLeaveTheLevel)
{
    SetTimeToPlay(0, "2");
    SetTimeToPlay(1, "2");
    SetTimeToPlay(2, "2");

    // "Try Again": the level again from the start, the points of the attempt kept.
    StartPlaying(0);
    LevelStats(0)->m_TimesFailed = 1;
    Game()->m_PointsScored = 700;
    PlayUntil(120.0f);
    ASSERT_EQ(2u, OpenedBoxes().size());
    Button(OpenedBoxes()[1], "Try Again")->Click();
    EXPECT_TRUE(OpenedBoxes()[1]->IsCloseRequested());
    EXPECT_EQ(2u, Game()->m_ExtraLives);
    EXPECT_EQ(0u, m_Playfield->GetLevel());
    EXPECT_EQ(uint32_t(kPlayfieldFadeIn), m_Playfield->GetState());
    EXPECT_EQ(0.0f, m_Playfield->GetBoard()->GetSecondsPlayed());
    EXPECT_EQ(700u, m_Playfield->GetScoreAtLevelStart());
    EXPECT_EQ(700u, Game()->m_PointsScored);

    // "Skip Level": the level counts as completed and the next one starts.
    PlayUntil(120.0f);
    ASSERT_EQ(4u, OpenedBoxes().size());
    Button(OpenedBoxes()[3], "Skip Level")->Click();
    EXPECT_EQ(1u, Game()->m_ExtraLives);
    EXPECT_TRUE(GetStats().GetCurrentBoardSetStats()->IsLevelCompleted(0));
    EXPECT_EQ(1u, m_Playfield->GetLevel());
    EXPECT_EQ(uint32_t(kPlayfieldFadeIn), m_Playfield->GetState());

    // The warning's "Skip Level" on level 1, which has failed before.
    LevelStats(1)->m_TimesFailed = 1;
    PlayUntil(61.0f);
    ASSERT_EQ(5u, OpenedBoxes().size());
    Button(OpenedBoxes()[4], "Skip Level")->Click();
    EXPECT_EQ(0u, Game()->m_ExtraLives);
    EXPECT_TRUE(GetStats().GetCurrentBoardSetStats()->IsLevelCompleted(1));
    EXPECT_EQ(2u, m_Playfield->GetLevel());

    // "Stop For Now": suspended without a board copy, the main menu without its fade-in.
    Game()->m_ExtraLives = 1;
    PlayUntil(120.0f);
    ASSERT_EQ(7u, OpenedBoxes().size());
    Links().m_Calls.clear();
    Button(OpenedBoxes()[6], "Stop For Now")->Click();
    EXPECT_EQ(0u, Game()->m_ExtraLives);
    CSuspendedGameStats* suspended = GetStats().GetSuspendedGame();
    ASSERT_NE(nullptr, suspended);
    EXPECT_EQ(2u, suspended->m_LevelNumber);
    EXPECT_EQ(nullptr, suspended->m_pBoardLayout);
    EXPECT_EQ(nullptr, m_Playfield->GetBoard());
    EXPECT_EQ(std::vector<std::string>{ "menu 0" }, Links().m_Calls);

    // "Continue" after the game is over: the game ends, the board goes, the main menu shows.
    m_Playfield->ResumeSuspendedGame();
    ASSERT_NE(nullptr, m_Playfield->GetBoard());
    Game()->m_ExtraLives = 0;
    PlayUntil(120.0f);
    ASSERT_EQ(8u, OpenedBoxes().size());
    Links().m_Calls.clear();
    Button(OpenedBoxes()[7], "Continue")->Click();
    EXPECT_EQ(nullptr, m_Playfield->GetBoard());
    EXPECT_EQ(std::vector<std::string>{ "menu 0" }, Links().m_Calls);
    EXPECT_FALSE(m_Playfield->GetEndGameMessage().IsEmpty()) << "the game was ended with its points";

    EXPECT_EQ((std::vector<std::string>{ "OutOfTime - Try Again", "OutOfTime - Skip",
                                         "Skip Level After 1 minute Warning", "OutOfTime - Stop", "OutOfTime - Stop" }),
              LoggedEvents());
}

// The warning box: a row per button, each explanation wrapped beside its button at the box width
// less the first button and two margins, rows a margin apart, buttons centred on their texts.
TEST_F(PlayfieldTimeLimitTest, TheWarningBoxLaysOutARowPerButton)
{
    SetTimeToPlay(0, "2");
    StartPlaying(0);
    LevelStats(0)->m_TimesFailed = 1;
    PlayUntil(61.0f);
    ASSERT_EQ(1u, OpenedBoxes().size());
    CJMessageBox* box = OpenedBoxes()[0];
    EXPECT_FALSE(box->IsDraggable());
    EXPECT_TRUE(box->IsModal());
    std::vector<CJButton*> buttons;
    std::vector<CJStatic*> infos;
    for (CJWindow* child = box->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (CJButton* button = dynamic_cast<CJButton*>(child))
            buttons.push_back(button);
        else if (child != box->GetLabel())
            if (CJStatic* info = dynamic_cast<CJStatic*>(child))
                infos.push_back(info);
    }
    ASSERT_EQ(3u, buttons.size());
    ASSERT_EQ(3u, infos.size());
    auto byTop = [](CJWindow* a, CJWindow* b) { return a->GetRect().top < b->GetRect().top; };
    std::sort(buttons.begin(), buttons.end(), byTop);
    std::sort(infos.begin(), infos.end(), byTop);
    EXPECT_STREQ("Risk It", buttons[0]->GetTextCString());
    EXPECT_STREQ("Extend Time", buttons[1]->GetTextCString());
    EXPECT_STREQ("Skip Level", buttons[2]->GetTextCString());
    EXPECT_STREQ("Continue without buying extra time.  If you run out of time, you will have to start the level "
                 "over.",
                 infos[0]->GetTextCString());
    EXPECT_STREQ("Exchange one extra life for an extra 2 minues.", infos[1]->GetTextCString());
    const int margin = box->GetOuterMargin();
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(999, infos[i]->GetMaximumHeight());
        EXPECT_GT(infos[i]->GetWrapWidth(), 0);
        EXPECT_EQ(infos[0]->GetWrapWidth(), infos[i]->GetWrapWidth());
        EXPECT_LE(infos[i]->GetWidth(), infos[i]->GetWrapWidth());
        EXPECT_EQ(margin, buttons[i]->GetRect().left) << "at the left margin";
        EXPECT_GE(infos[i]->GetRect().left, buttons[i]->GetRect().right) << "beside its button";
        const int buttonMiddle = buttons[i]->GetRect().top + buttons[i]->GetHeight() / 2;
        const int infoMiddle = infos[i]->GetRect().top + infos[i]->GetHeight() / 2;
        EXPECT_NEAR(infoMiddle, buttonMiddle, 1) << "centred on its explanation";
        if (i > 0) {
            EXPECT_GE(infos[i]->GetRect().top, infos[i - 1]->GetRect().bottom) << "rows do not overlap";
        }
        EXPECT_LE(infos[i]->GetRect().right, box->GetWidth()) << "inside the box";
    }
    EXPECT_GT(infos[0]->GetHeight(), m_Font->GetCharHeight()) << "the long explanation wraps";
}

// The box texts are shown in their translation.
TEST_F(PlayfieldTimeLimitTest, TheWarningShowsTheTranslatedTexts)
{
    CBoardTransitionOptions* options = GetBoardTransitionOptions();
    options->m_TimeWarningTitle = CTranslatableString(CJString("One Minute Warning!"), CJString("Noch eine Minute!"));
    options->m_TimeWarningMessage =
        CTranslatableString(options->m_TimeWarningMessage.GetEnglish(), CJString("Leben: %d[NumLives]"));
    options->m_ContinueButton = CTranslatableString(CJString("Risk It"), CJString("Wagen"));
    SetTimeToPlay(0, "2");
    StartPlaying(0);
    PlayUntil(61.0f);
    ASSERT_EQ(1u, OpenedBoxes().size());
    EXPECT_STREQ("Noch eine Minute!", OpenedBoxes()[0]->GetTextCString());
    EXPECT_EQ("Leben: 3", BoxText(OpenedBoxes()[0]));
    EXPECT_EQ((std::vector<std::string>{ "Wagen", "Extend Time" }), ButtonTexts(OpenedBoxes()[0]));
}

} // namespace
