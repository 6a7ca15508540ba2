// What the playfield tests share: a small game in the test's folder (tile sheets, HUD positions,
// the rules with a recording cue for every event the playfield plays, boards and a level set
// "Standard"), a player whose selected set is the current set, a fixed millisecond clock, and a
// playfield made current, deleted after every test. The current set is the one the player
// selected, as the statistics tell.
#pragma once

#include "Audio.h"
#include "BlitTrans.h"
#include "AudioArray.h"
#include "Game/Board/BoardTestSupport.h"
#include "BoardLayout.h"
#include "BoardSet.h"
#include "BrinewickRules.h"
#include "CommandQueue.h"
#include "Debug.h"
#include "Frame.h"
#include "MouseState.h"
#include "Game/FrontEnd/FlocktapRulesTestSupport.h"
#include "Game/FrontEnd/StatsTestSupport.h"
#include "Playfield.h"
#include "PlayfieldLinks.h"
#include "PlayfieldPlayer.h"
#include "SdlEventTestSupport.h"
#include "Stats.h"
#include "Tile.h"
#include "Game/FrontEnd/TutorialTestSupport.h"
#include "Tutorials.h"
#include "Sprite.h"
#include "ValueProperties.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <string.h>

#include <string>
#include <vector>

namespace PlayfieldTestSupport {

// The player's input as SDL gives it: events queued for the event pump's next pass.
using SdlEventTestSupport::PushEvent;
using SdlEventTestSupport::PushLeftButton;
using SdlEventTestSupport::PushMouseMotion;

// A scene sprite: a square of one colour at its position, made the way the scene makes its sprites
// (not yet shown, so that the depth lists place it, as they place a fish).
class CPlainSceneSprite : public CSprite
{
public:
    CPlainSceneSprite(const CPixelColor& color, int32_t size)
    {
        m_Picture.Create(size, size, 32);
        m_Picture.Fill(color);
        SetFlags(kSceneSpriteFlag);
    }

    void Draw(CFrameInterface* destination) override
    {
        if (GetFlags() & SPRITE_VISIBLE)
            destination->BlitAt(&m_Picture, int32_t(m_Position.x), int32_t(m_Position.y), &CBlitTrans::SInstance());
    }

private:
    CFrame m_Picture;
};

// One play of a cue: its label and the play parameters.
struct SCuePlay
{
    std::string m_Label;
    float       m_Pitch;
    float       m_Volume;
};

inline std::vector<SCuePlay>& CuePlays()
{
    static std::vector<SCuePlay> s_Plays;
    return s_Plays;
}

// How often the cue of that label has played.
inline int CountPlays(const std::string& label)
{
    int count = 0;
    for (const SCuePlay& play : CuePlays())
        count += play.m_Label == label;
    return count;
}

// A cue that records its plays under its "Label".
class CPlayfieldRecordingCue : public CAudio
{
    DECLARE_CLASS_INFO(CPlayfieldRecordingCue, CAudio)
public:
                        CPlayfieldRecordingCue()    { ResetToDefaults(); }
                        ~CPlayfieldRecordingCue() override   { DestructOwnProperties(); }
    void                Play(const CAudioPlayParams& params) override
    {
        CuePlays().push_back({ m_Label.GetText(), params.m_PitchRatio, params.m_VolumeRatio });
    }
    CJString            m_Label;
};

// The links to the game object and the front end as the tests set them.
struct SLinkState
{
    bool    m_MainMenuOpen = false;
    bool    m_TutorialWithoutOk = false;
    int32_t m_OpenTutorial = -1;
    bool    m_FishWindowOpen = false;
    bool    m_FishWindowBetweenLevels = false;
    bool    m_Competitive = false;
    std::vector<std::string> m_Calls;       // "screen", "rect l t r b", "menu 1"
};

inline SLinkState& Links()
{
    static SLinkState s_State;
    return s_State;
}

inline void InstallRecordingLinks()
{
    SPlayfieldLinks links = {};
    links.m_IsMainMenuOpen = [] { return Links().m_MainMenuOpen; };
    links.m_ShowMainMenu = [](bool fadeIn) { Links().m_Calls.push_back(std::string("menu ") + (fadeIn ? "1" : "0")); };
    links.m_InvalidateScreen = [] { Links().m_Calls.push_back("screen"); };
    links.m_InvalidateRect = [](int32_t l, int32_t t, int32_t r, int32_t b) {
        Links().m_Calls.push_back("rect " + std::to_string(l) + " " + std::to_string(t) + " " + std::to_string(r) +
                                  " " + std::to_string(b));
    };
    links.m_IsTutorialShowingWithoutOkButton = [] { return Links().m_TutorialWithoutOk; };
    links.m_GetOpenTutorialIndex = [] { return Links().m_OpenTutorial; };
    links.m_IsFishWindowOpen = [](bool* between) {
        *between = Links().m_FishWindowBetweenLevels;
        return Links().m_FishWindowOpen;
    };
    links.m_IsCompetitiveMode = [] { return Links().m_Competitive; };
    SetPlayfieldLinks(links);
}

// The millisecond clock the tile generator is seeded from.
inline int64_t& ClockMicroseconds()
{
    static int64_t s_Now = 5000000;
    return s_Now;
}

inline int64_t ReadClock()
{
    return ClockMicroseconds();
}

inline const bool g_PlayfieldReset = TestIsolation::AddReset([] {
    delete GetCurrentPlayfield();
    SetCurrentPlayfield(nullptr);
    SetPlayfieldLinks(SPlayfieldLinks{});
    Links() = SLinkState();
    CuePlays().clear();
    CBrinewickPlayfield::SResetProgramValues();
    // Queued steps of the end-of-level screens call the playfield that just went.
    GetCommandQueue()->DeleteAll();
    CBrinewickPlayfield::SetWindowOpener(nullptr);
    CBrinewickPlayfield::SetEventListener(nullptr);
    ForgetNamedMouseCursor();
    // The level-set list and its query are the statistics' to put back; a test may have taken
    // the query away.
    SetSelectedBoardSetQuery(GetStatsSelectedBoardSet);
    SetClockSource(nullptr);
    ClockMicroseconds() = 5000000;
});

// Every tutorial card counts as seen and none is open: play without the board's tutorials, which
// would otherwise point at a swap and refuse presses elsewhere.
inline void MarkEveryTutorialSeen()
{
    TutorialTestSupport::MarkEveryCardSeen();
}

// The cue lines of the rules (names without their groups): every event the playfield plays
// names a recording cue.
inline std::string RulesCueLines()
{
    return "Finished Level=Finished\r\n"
           "Board Fade Out=FadeOut\r\n"
           "Level Complete Fade In=StatsIn\r\n"
           "Board Fade In=FadeIn\r\n"
           "Progress Stopped=Stopped\r\n"
           "Board Ready To Play=Ready\r\n"
           "Level Stats Fade In=Stats2In\r\n"
           "Bonus Time Count Up=CountUp\r\n"
           "Bonus Added To Score=BonusAdded\r\n"
           "Level Stats Fade Out=StatsOut\r\n"
           "Time Almost Up Warning=Warning\r\n"
           "Time Extended=Extended\r\n"
           "Game Over=GameOver\r\n"
           "Times Up=TimesUp\r\n";
}

// A cue item in the resources that records its label when played.
inline void WriteRecordingCue(const std::string& cue)
{
    BoardTestSupport::WriteTextFile("Resources/" + cue + ".Audio.txt",
                                    "CPlayfieldRecordingCue\r\n{\r\nLabel=" + cue + "\r\n}\r\n");
}

class PlayfieldTest : public testing::Test
{
protected:
    // Boards "One", "Two" and "Three" (3 x 2, no playable cell), the set "Standard" naming them,
    // the rules with the extra lines, the player "Ann", and a playfield.
    void SetUp() override
    {
        Build("");
    }

    void Build(const std::string& extraRules)
    {
        using namespace BoardTestSupport;
        WriteStandardSheets();
        WriteStandardHudData();
        // "!Unset" sorts first: entry 0, what every cue the rules leave unset plays.
        for (const char* cue : { "!Unset", "Finished", "FadeOut", "StatsIn", "FadeIn", "Stopped", "Ready", "Stats2In",
                                 "CountUp", "BonusAdded", "StatsOut", "Warning", "Extended", "GameOver", "TimesUp" })
            WriteRecordingCue(cue);
        WriteGeneralObject("Brinewick Rules", "CBrinewickRules", RulesCueLines() + extraRules);
        // Every match asks for the board's effects; the defaults show and sound nothing.
        WriteGeneralObject("Board Effects", "CBoardEffects", "");
        // The board transitions with their defaults.
        WriteGeneralObject("Board Transition Options", "CBoardTransitionOptions", "");
        // Points rise as balloons with their defaults.
        WriteGeneralObject("Point Balloon Display Options", "CPointBalloonDisplayOptions", "");
        // The rules of multi-mouse play with their defaults and no player slots; their cursor
        // choices default to the sequence "Mouse Cursor", which the test's sequences then hold.
        FlocktapRulesTestSupport::WriteFlocktapRules();
        for (const char* board : { "One", "Two", "Three" })
            WriteTextFile(std::string("Resources/Boards/") + board + ".BoardLayout.txt",
                          std::string("CBoardLayout\r\n{\r\nComment=") + board + "\r\nSize=3,2\r\n}\r\n");
        // The cards the board and the HUD show: plain, without a continue button.
        TutorialTestSupport::WriteCards(false);
        WriteTextFile("Resources/Standard.QZT",
                      "CBoardSetSeparateFiles\r\n{\r\nBoard List=Array\r\n{\r\nItem Count=3\r\n"
                      "Board=Boards/One\r\nBoard=Boards/Two\r\nBoard=Boards/Three\r\n}\r\n}\r\n");
        StartGameLists();
        FlocktapRulesTestSupport::ProvideMouseCursorSequence();
        SetClockSource(ReadClock);
        GetStats().AddPlayer(StatsTestSupport::NewPlayer("Ann"));
        InstallRecordingLinks();
        MarkEveryTutorialSeen();
        // A press another test left unread would reach this test's first read as a click.
        GetMouseState()->ReleaseAllButtons();
        m_Playfield = new (__FILE__, __LINE__) CBrinewickPlayfield;
        SetCurrentPlayfield(m_Playfield);
    }

    // The playfield goes while the lists it may hold boards of are still there.
    void TearDown() override
    {
        DeleteCurrentPlayfield();
        m_Playfield = nullptr;
        GetMouseState()->ReleaseAllButtons();
    }

    CBoardLayout* SetBoard(uint32_t level)
    {
        return GetCurrentBoardSet()->GetBoard(level);
    }

    // Every cell of the set's board playable, completed or not.
    void MakePlayable(uint32_t level, bool completed)
    {
        CBoardLayout* board = SetBoard(level);
        for (int32_t row = 0; row < board->GetRows(); ++row)
            for (int32_t column = 0; column < board->GetColumns(); ++column) {
                board->GetTile(column, row)->SetPlayable(true);
                board->GetTile(column, row)->SetCompleted(completed);
            }
    }

    // A new game at the level, updated into play.
    void StartPlaying(uint32_t level)
    {
        m_Playfield->NewGame(level);
        ASSERT_EQ(uint32_t(kPlayfieldFadeIn), m_Playfield->GetState());
        // The fade wave runs over the cells that take part; a board without any plays at once.
        for (int update = 0; update < 2000 && m_Playfield->GetState() == kPlayfieldFadeIn; ++update)
            m_Playfield->Update();
        ASSERT_EQ(uint32_t(kPlayfieldPlay), m_Playfield->GetState());
    }

    CGameStats* Game()                      { return GetStats().GetCurrentGame(); }

    // One update of the game: the playfield, then the queued steps of its screens.
    void StepGame()
    {
        m_Playfield->Update();
        GetCommandQueue()->Update(PLAYFIELD_STEP_SECONDS);
    }

    // A click of the system mouse on the won-set screen, then its fade-out.
    void ClickAndFadeOut()
    {
        GetMouseState()->OnButtonsDown(kMouseButtonLeft);
        StepGame();
        GetMouseState()->OnButtonsUp(kMouseButtonLeft);
        for (int update = 0; update < 100; ++update)
            StepGame();
    }

    // Updates of the game until the condition holds; false when it does not within the bound.
    template <class Condition>
    bool StepGameUntil(Condition condition, int bound = 10000)
    {
        for (int update = 0; update < bound && !condition(); ++update)
            StepGame();
        return condition();
    }

    CBrinewickPlayfield* m_Playfield = nullptr;
};

} // namespace PlayfieldTestSupport
