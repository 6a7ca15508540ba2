// The heads-up display: its phases and easing, the "Timer" card, drawing (opacity, the escalation
// scale, the time display, the power-up icon, the menu button) onto a plain frame with pictures of
// plain colours, and the presses it takes before the board.
#include "Game/Play/PlayfieldHelpTestSupport.h"

#include "BlitTrans.h"
#include "DirtyRectFrame.h"
#include "FrameList.h"
#include "JButton.h"
#include "Rect.h"

#include <string.h>

#include <functional>

using namespace PlayfieldHelpTestSupport;

namespace {

const bool g_HudIconCountReset = TestIsolation::AddReset(CHud::SResetIconToggleCount);

const CPixelColor kBlack(0, 0, 0, 255);
const CPixelColor kBackgroundColor(200, 100, 50, 255);
const CPixelColor kScaleColor(0, 200, 0, 255);
const CPixelColor kNetBackColor(10, 20, 30, 255);
const CPixelColor kChargedColor(255, 255, 0, 255);
const CPixelColor kFlashColor(255, 0, 255, 255);
const CPixelColor kHoverColor(0, 255, 255, 255);
// The time display's frames: first full time, last none.
const std::vector<CPixelColor> kFillColors = { CPixelColor(255, 0, 0, 255), CPixelColor(0, 0, 255, 255),
                                               CPixelColor(255, 255, 255, 255), CPixelColor(90, 90, 90, 255) };
// The charging icon's frames, by charge.
const std::vector<CPixelColor> kFillingColors = { CPixelColor(1, 1, 1, 255), CPixelColor(2, 2, 2, 255),
                                                  CPixelColor(3, 3, 3, 255), CPixelColor(4, 4, 4, 255) };

// The display of the board at "Bottom Right": origin (600, 520). Its background is 40 x 4 at the
// origin; the time display 20 x 10 at the origin too, drawn after it; the scale 30 x 40 at
// (600, 520 + retract), under both, clipped 30 below the origin; the icon 16 x 16 at (607, 528);
// the menu button 60 x 20 with its top centre at (500, 570).
class HudTest : public PlayfieldHelpTest
{
protected:
    void SetUp() override
    {
        PlayfieldHelpTest::SetUp();
        CFrameList* frames = GetFramesList();
        frames->AddEntry(PlainPicture(40, 4, kBackgroundColor), "Hud Background");
        frames->AddEntry(PlainPicture(30, 40, kScaleColor), "Hud Scale");
        CHudOptions* options = GetHudOptions();
        options->m_Background = int32_t(frames->FindIndexOrDie("Hud Background", -1));
        options->m_ProgressScale = int32_t(frames->FindIndexOrDie("Hud Scale", -1));
        options->m_ProgressFrameRetractAmount = 5;
        options->m_ProgressFrameClipY = 30;
        options->m_Fill = AddPlainSequence("Fill", 20, 10, kFillColors);
        options->m_ClearPowerupBackground = AddPlainSequence("Net Back", 16, 16, { kNetBackColor });
        options->m_ClearPowerupFilling = AddPlainSequence("Net Filling", 16, 16, kFillingColors);
        options->m_ClearPowerupCharged = AddPlainSequence("Net Charged", 16, 16, { kChargedColor });
        options->m_ClearPowerupRecentlyCharged = AddPlainSequence("Net Flash", 16, 16, { kFlashColor });
        options->m_ClearPowerupHover = AddPlainSequence("Net Hover", 16, 16, { kHoverColor });
        options->m_FrameOverlay = -1;
        options->m_ProgressFont = -1;
        options->m_MenuButtonPosition = CPoint{ -100, 50 };
        // The blend tables, which the game builds at start-up.
        CBlitType::SInitTables();
        m_Frame.Create(800, 600, 32);
        m_Frame.Fill(kBlack);
        // The pointer far from the display.
        GetMouseState()->OnMouseMoved(10, 10);
        Lay({ "1212", "2121" });
        Hud()->GetMenuButton()->SetSize(60, 20);
    }

    CHud* Hud()                 { return m_Playfield->GetHud(); }

    void Updates(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Playfield->Update();
    }

    // Straight to play with the display fully shown.
    void GoLive()
    {
        Hud()->Reset();
        for (int i = 0; i < 400 && Hud()->GetPhase() != kHudLive; ++i)
            m_Playfield->Update();
        ASSERT_EQ(int32_t(kHudLive), Hud()->GetPhase());
    }

    CPixelColor At(int x, int y)
    {
        CPixelColor color;
        m_Frame.GetPixelColor(x, y, color);
        return color;
    }

    bool Is(const CPixelColor& expected, int x, int y, int tolerance = 0)
    {
        const CPixelColor color = At(x, y);
        return abs(color.m_Red - expected.m_Red) <= tolerance && abs(color.m_Green - expected.m_Green) <= tolerance &&
               abs(color.m_Blue - expected.m_Blue) <= tolerance;
    }

    void Draw()
    {
        m_Frame.Fill(kBlack);
        Hud()->Draw(&m_Frame);
    }

    CFrame m_Frame;
};

std::string Text(const CPixelColor& color)
{
    return std::to_string(color.m_Red) + "," + std::to_string(color.m_Green) + "," + std::to_string(color.m_Blue);
}

} // namespace

// Opening (one second), the time display's filling (three seconds), live; closing fades to 0 and
// stays; the end-of-level and hidden phases do nothing by themselves.
TEST_F(HudTest, PhasesFollowOneAnother)
{
    Hud()->Reset();
    EXPECT_EQ(int32_t(kHudOpening), Hud()->GetPhase());
    EXPECT_EQ(0.0f, Hud()->GetOpacity());
    int opened = 0, live = 0;
    for (int update = 1; update <= 400 && live == 0; ++update) {
        m_Playfield->Update();
        if (opened == 0 && Hud()->GetPhase() == kHudTimerFill) {
            opened = update;
            EXPECT_EQ(1.0f, Hud()->GetOpacity());
            EXPECT_FLOAT_EQ(0.01f, Hud()->GetPhaseTimer());
        }
        if (Hud()->GetPhase() == kHudLive)
            live = update;
    }
    EXPECT_NEAR(61, opened, 1);
    // 0.01 up to 1.0 in steps of 1/180.
    EXPECT_NEAR(opened + 179, live, 1);
    EXPECT_EQ(0.0f, Hud()->GetPhaseTimer());

    Hud()->Close();
    EXPECT_EQ(1.0f, Hud()->GetOpacity());
    Updates(90);
    EXPECT_EQ(int32_t(kHudClosing), Hud()->GetPhase());
    EXPECT_EQ(0.0f, Hud()->GetOpacity());
    Hud()->ShowEndOfLevel();
    Updates(3);
    EXPECT_EQ(int32_t(kHudEndOfLevel), Hud()->GetPhase());
    Hud()->Hide();
    Updates(3);
    EXPECT_EQ(int32_t(kHudHidden), Hud()->GetPhase());
}

// The shown charge climbs no faster than one net per "Minumum Seconds For Net To Recharge" and
// drops to 0 at once when the charge is spent; the flash runs its time down to 0.
TEST_F(HudTest, TheShownChargeEasesUpAndEmptiesAtOnce)
{
    GetHudOptions()->m_MinimumSecondsForNetToRecharge = 2.0f;
    SetCharge(1.0f);
    Updates(60);
    EXPECT_NEAR(0.5f, Hud()->GetShownCharge(), 1e-4f);
    Updates(70);
    EXPECT_EQ(1.0f, Hud()->GetShownCharge());
    // Down toward a lower charge as slowly; to nothing at once.
    SetCharge(0.75f);
    m_Playfield->Update();
    EXPECT_NEAR(1.0f - 1.0f / 120.0f, Hud()->GetShownCharge(), 1e-5f);
    SetCharge(0.0f);
    m_Playfield->Update();
    EXPECT_EQ(0.0f, Hud()->GetShownCharge());

    GetHudOptions()->m_NetFlashAfterRecharged = 0.5f;
    Hud()->StartRechargeFlash();
    EXPECT_EQ(0.5f, Hud()->GetFlashTime());
    Updates(29);
    EXPECT_GT(Hud()->GetFlashTime(), 0.0f);
    Updates(2);
    EXPECT_EQ(0.0f, Hud()->GetFlashTime());
}

// "Timer" comes only on level index 1, in timed play, in the second half of the filling.
TEST_F(HudTest, TheTimerCardOnlyOnTheSecondLevelInTimedPlay)
{
    struct SCase
    {
        uint32_t    m_Level;
        bool        m_Timed;
        bool        m_Shown;
    };
    const SCase cases[] = { { 1, true, true }, { 0, true, false }, { 2, true, false }, { 1, false, false } };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.m_Level) + (c.m_Timed ? " timed" : " relaxed"));
        TutorialTestSupport::ForgetSeenCards();
        m_Playfield->SetTimedPlay(c.m_Timed);
        // A board with boxes to break, so that the level goes on.
        MakePlayable(c.m_Level, false);
        m_Playfield->StartLevelNumber(c.m_Level);
        m_Playfield->Update();
        bool firstHalf = false, secondHalf = false;
        for (int i = 0; i < 400 && Hud()->GetPhase() != kHudLive; ++i) {
            const bool filling = Hud()->GetPhase() == kHudTimerFill;
            m_Playfield->Update();
            if (!filling || Hud()->GetPhase() != kHudTimerFill)
                continue;
            const bool open = GetOpenTutorialIndex() == Card("Timer");
            (Hud()->GetPhaseTimer() > 0.5f ? secondHalf : firstHalf) |= open;
        }
        EXPECT_FALSE(firstHalf);
        EXPECT_EQ(c.m_Shown, secondHalf);
        EXPECT_EQ(c.m_Shown, Seen("Timer"));
        m_Cards->CloseCard();
    }
}

// The "Timer" card is asked for on every update of the filling and its index kept: a card list
// read again (a card added before the others) is asked anew, and the display opens "Timer"
// rather than whatever now sits at the old index.
TEST_F(HudTest, TheTimerCardIsFoundByNameAfterTheListIsReadAgain)
{
    m_Playfield->SetTimedPlay(true);
    auto timerCardOpens = [&](const char* what) {
        SCOPED_TRACE(what);
        TutorialTestSupport::ForgetSeenCards();
        MakePlayable(1, false);
        m_Playfield->StartLevelNumber(1);
        bool opened = false;
        for (int i = 0; i < 400 && Hud()->GetPhase() != kHudLive && !opened; ++i) {
            m_Playfield->Update();
            const int32_t open = GetOpenTutorialIndex();
            const char* name = open == -1 ? nullptr : GetTutorialArray()->GetName(uint32_t(open));
            opened = name && strcmp(name, "Timer") == 0;
        }
        EXPECT_TRUE(opened);
        EXPECT_TRUE(Seen("Timer"));
        m_Cards->CloseCard();
    };
    timerCardOpens("the list as read first");
    TutorialTestSupport::WriteCard("Abalone", "Text=Abalone\r\n");
    GetTutorialArray()->Enumerate("Resources", 0);
    timerCardOpens("a card added before the others");
}

// Opacity 1 draws straight onto the target; 0.5 blends; 0 draws nothing, the button included.
TEST_F(HudTest, OpacityDrawsStraightBlendedOrNothing)
{
    GoLive();
    Draw();
    EXPECT_TRUE(Is(kBackgroundColor, 630, 521)) << Text(At(630, 521));

    Hud()->Reset();
    Updates(30);
    ASSERT_NEAR(0.5f, Hud()->GetOpacity(), 1e-4f);
    Draw();
    EXPECT_TRUE(Is(CPixelColor(100, 50, 25, 255), 630, 521, 2)) << Text(At(630, 521));

    Hud()->Reset();
    Draw();
    for (int y = 500; y < 600; y += 3)
        for (int x = 560; x < 700; x += 3)
            ASSERT_TRUE(Is(kBlack, x, y)) << x << "," << y;
}

// The scale sits "Progress Frame Retract Amount" x (1 - escalation) lower, halves rounded up, and
// is hidden below origin y + "Progress Frame Clip Y".
TEST_F(HudTest, TheScaleRetractsByTheRoundedAmountAndIsClippedAtItsLine)
{
    GoLive();
    GetHudOptions()->m_SecondsForProgressBarToExtend = 0.0001f;
    struct SCase
    {
        uint32_t    m_Escalation;
        uint32_t    m_Entries;      // of the progress cue list: fraction = escalation / (entries - 1)
        int32_t     m_Retract;
    };
    // 5 x (1 - 1/2) = 2.5 -> 3; 5 x (1 - 3/4) = 1.25 -> 1; 5 x 1 = 5; full escalation 0.
    const SCase cases[] = { { 1, 3, 3 }, { 3, 5, 1 }, { 0, 5, 5 }, { 4, 5, 0 } };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Retract);
        GetGameRules()->m_ProgressAudioIndex.SetCount(c.m_Entries);
        m_Playfield->SetEscalation(c.m_Escalation);
        Hud()->Update(PLAYFIELD_STEP_SECONDS);
        // With the clip line far below, the scale's last row shows where it sits.
        GetHudOptions()->m_ProgressFrameClipY = 100;
        Draw();
        const int bottom = 520 + c.m_Retract + 39;
        EXPECT_TRUE(Is(kScaleColor, 625, bottom)) << Text(At(625, bottom));
        EXPECT_TRUE(Is(kBlack, 625, bottom + 1)) << Text(At(625, bottom + 1));
        // At 30 below the origin the rows from 550 on are hidden.
        GetHudOptions()->m_ProgressFrameClipY = 30;
        Draw();
        EXPECT_TRUE(Is(kScaleColor, 625, 549));
        EXPECT_TRUE(Is(kBlack, 625, 550)) << Text(At(625, 550));
    }
}

// The time display's frame at 1 - f: full time the first frame, none the last; opening shows
// none; filling scales the fraction; a board without time to play shows the last frame.
TEST_F(HudTest, TheTimeDisplayFollowsTheRemainingTime)
{
    GoLive();
    Board()->SetPropertyFromText("Time to play", CJString("1"), nullptr);
    struct SCase
    {
        float       m_SecondsPlayed;
        size_t      m_Frame;
    };
    // Four frames: index = 4 x (1 - f), at most 3.
    const SCase cases[] = { { 0.0f, 0 }, { 15.0f, 1 }, { 30.0f, 2 }, { 59.0f, 3 }, { 90.0f, 3 } };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_SecondsPlayed);
        Board()->SetSecondsPlayed(c.m_SecondsPlayed);
        Draw();
        EXPECT_TRUE(Is(kFillColors[c.m_Frame], 605, 527)) << Text(At(605, 527));
    }
    // Opening: no time shown (the last frame); half way through the filling, f = 1 x 0.5 (and a
    // hair): 4 x 0.49 -> frame 1.
    const CPoint origin{ 600, 520 };
    Board()->SetSecondsPlayed(0.0f);
    Hud()->Reset();
    Updates(10);
    m_Frame.Fill(kBlack);
    Hud()->DrawTimer(&m_Frame, origin);
    EXPECT_TRUE(Is(kFillColors[3], 605, 527)) << Text(At(605, 527));
    Updates(51);
    ASSERT_EQ(int32_t(kHudTimerFill), Hud()->GetPhase());
    while (Hud()->GetPhaseTimer() <= 0.5f)
        m_Playfield->Update();
    // The level's clock ran meanwhile: back to the full time.
    Board()->SetSecondsPlayed(0.0f);
    m_Frame.Fill(kBlack);
    Hud()->DrawTimer(&m_Frame, origin);
    EXPECT_TRUE(Is(kFillColors[1], 605, 527)) << Text(At(605, 527));

    GoLive();
    Board()->SetPropertyFromText("Time to play", CJString("0"), nullptr);
    Draw();
    EXPECT_TRUE(Is(kFillColors[3], 605, 527)) << Text(At(605, 527));
}

// The icon: its background and the filling frame by the shown charge while not charged; charged,
// the flash after charging, and the hover look, which beats the flash.
TEST_F(HudTest, TheIconEmptyFillingChargedAndHovered)
{
    GoLive();
    const int x = 612, y = 533;
    Draw();
    EXPECT_TRUE(Is(kFillingColors[0], x, y)) << Text(At(x, y));
    SetCharge(0.6f);
    Updates(200);
    Draw();
    EXPECT_TRUE(Is(kFillingColors[2], x, y)) << Text(At(x, y));

    SetCharge(1.0f);
    Draw();
    EXPECT_TRUE(Is(kChargedColor, x, y)) << Text(At(x, y));
    Hud()->StartRechargeFlash();
    Draw();
    EXPECT_TRUE(Is(kFlashColor, x, y)) << Text(At(x, y));
    GetMouseState()->OnMouseMoved(x, y);
    Draw();
    EXPECT_TRUE(Is(kHoverColor, x, y)) << Text(At(x, y));

    // Without the power-up on this board: no icon, the scale under it shows.
    Board()->SetPropertyFromText("Clear Power-up Enabled", CJString("0"), nullptr);
    Draw();
    EXPECT_TRUE(Is(kScaleColor, x, y)) << Text(At(x, y));
}

// The rectangles tutorials point at: the sequences' bounds at the board's own place, also while
// the display stands at the end-of-level place.
TEST_F(HudTest, RectanglesAtTheBoardsPlace)
{
    CRect rect;
    Hud()->GetPowerUpRect(rect);
    EXPECT_EQ((CRect{ 607, 528, 623, 544 }), rect);
    Hud()->GetTimerRect(rect);
    EXPECT_EQ((CRect{ 600, 520, 620, 530 }), rect);
    Hud()->ShowEndOfLevel();
    Hud()->GetPowerUpRect(rect);
    EXPECT_EQ((CRect{ 607, 528, 623, 544 }), rect);
}

// The "Menu" button: the skin's label, in no window; a press on it is the display's even when
// pausing is not allowed. The icon toggles the power-up; the fourth successful toggle by the icon
// shows "Power-up Shortcut Tip", the fifth does not; right-button toggles do not count.
TEST_F(HudTest, PressesOnTheButtonAndTheIcon)
{
    GoLive();
    CJButton* button = Hud()->GetMenuButton();
    EXPECT_STREQ("Menu", button->GetText().GetText());
    EXPECT_EQ(nullptr, button->GetParent());
    // Its top centre at the origin plus "Menu Button Position": left 500 - 30.
    Draw();
    EXPECT_EQ(470, button->GetRect().left);
    EXPECT_EQ(570, button->GetRect().top);
    m_Playfield->SetState(kPlayfieldBoardFinished);
    EXPECT_FALSE(m_Playfield->CanPause());
    EXPECT_TRUE(Hud()->HandlePress(0, CPoint{ 475, 575 }));
    m_Playfield->SetState(kPlayfieldPlay);

    TutorialTestSupport::ForgetSeenCards();
    const CPoint icon{ 610, 530 };
    const int32_t tip = Card("Power-up Shortcut Tip");
    // Right-button toggles first: they do not count.
    SetCharge(1.0f);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(m_Playfield->TogglePowerUp(0));
    EXPECT_EQ(0u, CHud::SGetIconToggleCount());
    // An uncharged icon takes the press but counts nothing.
    SetCharge(0.0f);
    EXPECT_TRUE(m_Playfield->OnPress(0, icon));
    EXPECT_EQ(0u, CHud::SGetIconToggleCount());
    SetCharge(1.0f);
    for (int press = 1; press <= 5; ++press) {
        EXPECT_TRUE(m_Playfield->OnPress(0, icon));
        EXPECT_EQ(uint32_t(press), CHud::SGetIconToggleCount());
        EXPECT_EQ(press >= 4, HasTutorialBeenShown(tip)) << press;
        if (press == 4) {
            EXPECT_EQ(tip, GetOpenTutorialIndex());
            m_Cards->CloseCard();
        }
        if (press == 5) {
            EXPECT_NE(tip, GetOpenTutorialIndex());
        }
    }
    EXPECT_EQ(1, Player(0)->m_PowerUpSelected);
    // A press elsewhere is the board's.
    EXPECT_FALSE(Hud()->HandlePress(0, CPoint{ 300, 300 }));
}

// Beside the end-of-level statistics the display takes the panel's fade, at the end-of-level
// place (300, 200), without icon or button; in the competitive screen it is not drawn.
TEST_F(HudTest, EndOfLevelFollowsThePanelsFade)
{
    GoLive();
    SetCharge(1.0f);
    Hud()->ShowEndOfLevel();
    m_Playfield->m_Part2Fade = 0.5f;
    Draw();
    EXPECT_TRUE(Is(CPixelColor(100, 50, 25, 255), 330, 201, 2)) << Text(At(330, 201));
    EXPECT_TRUE(Is(kBlack, 630, 521)) << Text(At(630, 521));
    // No icon at the end-of-level place (the alternate offset (-5, 40) there).
    EXPECT_TRUE(Is(kBlack, 300, 245)) << Text(At(300, 245));
    m_Playfield->m_Part2Fade = 1.0f;
    Draw();
    EXPECT_TRUE(Is(kBackgroundColor, 330, 201)) << Text(At(330, 201));
    m_Playfield->SetState(kPlayfieldCompetitiveStats);
    Hud()->ShowEndOfLevel();
    Draw();
    EXPECT_TRUE(Is(kBlack, 330, 201)) << Text(At(330, 201));
}

// On the game's back buffer the display keeps its drawing while its look and the pixels under it
// stay the same: a still frame does not draw it again (a picture changed behind the display's back
// does not show), and every frame, still or after a change of look or of what lies under it,
// holds the bytes a full drawing gives over the same background and sends the display's area.
TEST_F(HudTest, OnTheBackBufferEveryFrameHoldsWhatAFullDrawingGives)
{
    GoLive();
    CDirtyRectFrame back;
    back.Create(800, 600, 32);
    CRect fish;
    const CPixelColor fishColor(40, 160, 220, 128);
    // One frame on both: the background, perhaps a fish under the display, then the display.
    auto frame = [&](const char* what) {
        SCOPED_TRACE(what);
        for (CFrame* target : { static_cast<CFrame*>(&back), &m_Frame }) {
            target->Fill(kBlack);
            if (fish.right > fish.left)
                target->FillRect(fish, fishColor);
        }
        back.ClearCurrentBufferSets();
        Hud()->Draw(&back);
        Hud()->Draw(&m_Frame);
        for (int y = 0; y < 600; ++y)
            ASSERT_EQ(0, memcmp(back.GetPixels() + size_t(y) * size_t(back.GetStride()) * 4,
                                m_Frame.GetPixels() + size_t(y) * size_t(m_Frame.GetStride()) * 4, 800 * 4))
                << "row " << y;
        for (const CPoint& point : { CPoint{ 601, 521 }, CPoint{ 612, 533 }, CPoint{ 475, 575 } }) {
            uint32_t column = 0, row = 0;
            const CDirtyRects& sent = back.GetDrawnSet(back.GetCurrentBuffer());
            column = uint32_t(point.x / sent.GetCellWidth());
            row = uint32_t(point.y / sent.GetCellHeight());
            EXPECT_TRUE(sent.GetCell(column, row)) << "not sent at " << point.x << "," << point.y;
        }
    };

    frame("first");
    frame("still");
    // A still frame puts back what it kept: the background picture changed in place does not show.
    CFrame* background = GetFramesList()->GetItem(uint32_t(GetHudOptions()->m_Background));
    background->Fill(kScaleColor);
    m_Frame.Fill(kBlack);
    back.Fill(kBlack);
    Hud()->Draw(&back);
    CPixelColor kept;
    back.GetPixelColor(630, 521, kept);
    EXPECT_EQ(Text(kBackgroundColor), Text(kept));
    background->Fill(kBackgroundColor);

    struct SCase
    {
        const char*             m_What;
        std::function<void()>   m_Change;
    };
    const SCase cases[] = {
        { "a fish under the display", [&] { fish.Set(595, 515, 625, 545); } },
        { "the fish moved on", [&] { fish.Set(597, 516, 627, 546); } },
        { "the fish gone", [&] { fish = CRect(); } },
        { "charging", [&] { SetCharge(0.6f); Updates(200); } },
        { "charged", [&] { SetCharge(1.0f); } },
        { "the pointer on the icon", [&] { GetMouseState()->OnMouseMoved(612, 533); } },
        { "the pointer gone", [&] { GetMouseState()->OnMouseMoved(10, 10); } },
        { "the time runs", [&] {
              Board()->SetPropertyFromText("Time to play", CJString("1"), nullptr);
              Board()->SetSecondsPlayed(30.0f);
          } },
        { "the transparent mask half strong", [&] { CBlitTrans::SInstance().SetAlpha(0.5f); } },
        { "full strength again", [&] { CBlitTrans::SInstance().SetAlpha(1.0f); } },
        { "closing", [&] { Hud()->Close(); Updates(10); } },
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_What);
        c.m_Change();
        frame("changed");
        frame("still after it");
    }

    // A back buffer of another size (a new screen mode) that cuts the display: the pixels kept
    // for the old one are not used.
    CDirtyRectFrame smaller;
    smaller.Create(620, 530, 32);
    CFrame plain;
    plain.Create(620, 530, 32);
    for (int pass = 0; pass < 2; ++pass) {
        smaller.Fill(kBlack);
        plain.Fill(kBlack);
        Hud()->Draw(&smaller);
        Hud()->Draw(&plain);
        for (int y = 0; y < 530; ++y)
            ASSERT_EQ(0, memcmp(smaller.GetPixels() + size_t(y) * size_t(smaller.GetStride()) * 4,
                                plain.GetPixels() + size_t(y) * size_t(plain.GetStride()) * 4, 620 * 4))
                << "pass " << pass << ", row " << y;
    }
}

// Where the display's parts hide what lies beneath them whole, a change there leaves the display's
// kept drawing in place (its background picture changed behind its back does not show) and the
// frame holds what a full drawing gives; a change where the scene shows through, beside the parts
// or under a half-strong part, draws the display again.
TEST_F(HudTest, AChangeUnderItsOpaquePartsDoesNotDrawItAgain)
{
    GoLive();
    CDirtyRectFrame back;
    back.Create(800, 600, 32);
    CRect fish;
    const CPixelColor fishColor(40, 160, 220, 255);
    auto drawBack = [&](const CRect& beneath) {
        back.Fill(kBlack);
        if (beneath.right > beneath.left)
            back.FillRect(beneath, fishColor);
        Hud()->Draw(&back);
    };
    // The back buffer against a full drawing over the same scene.
    auto expectFullDrawing = [&] {
        m_Frame.Fill(kBlack);
        if (fish.right > fish.left)
            m_Frame.FillRect(fish, fishColor);
        Hud()->Draw(&m_Frame);
        for (int y = 0; y < 600; ++y)
            ASSERT_EQ(0, memcmp(back.GetPixels() + size_t(y) * size_t(back.GetStride()) * 4,
                                m_Frame.GetPixels() + size_t(y) * size_t(m_Frame.GetStride()) * 4, 800 * 4))
                << "row " << y;
    };
    auto frame = [&](const char* what) {
        SCOPED_TRACE(what);
        drawBack(fish);
        expectFullDrawing();
    };
    CFrame* background = GetFramesList()->GetItem(uint32_t(GetHudOptions()->m_Background));
    // The first frame of a change, with the display's background picture changed in place for it:
    // the picture shows when the display is drawn again. Then the true drawing is made again, the
    // display drawn over a strip beside its parts.
    auto firstFrame = [&](bool drawnAgain) {
        CPixelColor before, after;
        back.GetPixelColor(630, 521, before);
        background->Fill(kScaleColor);
        drawBack(fish);
        background->Fill(kBackgroundColor);
        back.GetPixelColor(630, 521, after);
        EXPECT_EQ(drawnAgain, Text(before) != Text(after)) << "at 630,521 " << Text(before) << " then " << Text(after);
        if (!drawnAgain)
            expectFullDrawing();
        drawBack(CRect{ 630, 524, 640, 550 });
    };

    frame("first");
    frame("still");
    struct SCase
    {
        const char*     m_What;
        CRect           m_Fish;
        bool            m_DrawnAgain;
    };
    // The scale covers (600, 525) to (630, 550), the icon lies on it; nothing covers (630, 524) to
    // (640, 550).
    const SCase cases[] = {
        { "a fish under the scale and the icon", CRect{ 603, 530, 625, 545 }, false },
        { "the fish moved on under them", CRect{ 604, 531, 626, 547 }, false },
        { "a fish where the scene shows", CRect{ 632, 530, 638, 545 }, true },
        { "a fish reaching out from under the scale", CRect{ 620, 530, 634, 545 }, true },
        { "the fish gone", CRect{}, true },
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_What);
        frame("before the change");
        fish = c.m_Fish;
        firstFrame(c.m_DrawnAgain);
        frame("changed");
        frame("still after it");
    }
    // At half strength the scene shows through every part.
    CBlitTrans::SInstance().SetAlpha(0.5f);
    frame("half strong");
    fish.Set(603, 530, 625, 545);
    firstFrame(true);
    frame("a fish under the half-strong scale");
    CBlitTrans::SInstance().SetAlpha(1.0f);
}

namespace {

// A scene whose every pixel differs from its neighbours': a restore from the wrong place shows.
void PaintScene(CFrame& scene)
{
    uint8_t* pixels = scene.GetPixels();
    for (int y = 0; y < scene.GetHeight(); ++y)
        for (int x = 0; x < scene.GetWidth(); ++x) {
            uint8_t* p = pixels + (size_t(y) * size_t(scene.GetStride()) + size_t(x)) * 4;
            p[0] = uint8_t(x * 7 + y);
            p[1] = uint8_t(y * 5 + x / 3);
            p[2] = uint8_t(x ^ y);
            p[3] = 255;
        }
}

::testing::AssertionResult SamePixels(CFrame& a, CFrame& b, const char* what)
{
    for (int y = 0; y < a.GetHeight(); ++y) {
        const uint8_t* rowA = a.GetPixels() + size_t(y) * size_t(a.GetStride()) * 4;
        const uint8_t* rowB = b.GetPixels() + size_t(y) * size_t(b.GetStride()) * 4;
        for (int x = 0; x < a.GetWidth(); ++x)
            if (memcmp(rowA + x * 4, rowB + x * 4, 4) != 0)
                return ::testing::AssertionFailure() << what << " differs at " << x << "," << y;
    }
    return ::testing::AssertionSuccess();
}

// Whether the set has a dirty cell that meets the rectangle.
bool DrawnWithin(const CDirtyRects& set, const CRect& rect)
{
    const int32_t width = set.GetCellWidth(), height = set.GetCellHeight();
    for (int32_t row = rect.top / height; row <= (rect.bottom - 1) / height; ++row)
        for (int32_t column = rect.left / width; column <= (rect.right - 1) / width; ++column)
            if (uint32_t(row) < set.GetRows() && uint32_t(column) < set.GetColumns() &&
                set.GetCell(uint32_t(column), uint32_t(row)))
                return true;
    return false;
}


// The game's back buffer over the scene, with a ring of as many buffers as there are screens.
void MakeBackBufferOverScene(CFrame& scene, CDirtyRectFrame& back, std::vector<CFrame>& screens)
{
    back.Create(800, 600, 32);
    back.SetBackBufferCount(uint32_t(screens.size()));
    back.SetBackgroundFrame(&scene);
    for (CFrame& screen : screens)
        screen.Create(800, 600, 32);
}

} // namespace

// On the game's back buffer in the game's own cycle (the restore from the scene where the last
// picture drew, the moving things marked first, the picture drawn, the changes copied to a ring
// of screens), the display at rest is kept in place rather than restored and put back; every
// picture, on the back buffer and on the screen that takes it, holds the bytes of a full drawing
// over the same scene, whatever reaches the display's box: a fish marked and drawn under it, a
// pointer drawn over it after it, a new look of the menu button, something in the button's place,
// the display not drawn for a picture, a new look; at rest the button is not drawn again either.
TEST_F(HudTest, KeptInPlaceEveryPictureHoldsWhatAFullDrawingGives)
{
    // The menu button over the display's box, so that its place is kept apart.
    GetHudOptions()->m_MenuButtonPosition = CPoint{ 20, 12 };
    GoLive();
    CFrame scene;
    scene.Create(800, 600, 32);
    PaintScene(scene);
    CBlitType* normal = GetNormalBlitType();
    ASSERT_NE(nullptr, normal);

    for (uint32_t buffers = 1; buffers <= 3; ++buffers) {
        SCOPED_TRACE("buffers " + std::to_string(buffers));
        CDirtyRectFrame back;
        std::vector<CFrame> screens(buffers);
        MakeBackBufferOverScene(scene, back, screens);
        CRect fish, pointer, inButton;
        bool shown = true;
        bool check = true;
        bool atRest = false;
        const CPixelColor fishColor(40, 160, 220, 255), pointerColor(250, 250, 10, 255),
            smallColor(9, 99, 199, 255);

        auto picture = [&](const std::string& what) {
            SCOPED_TRACE(what);
            const uint32_t buffer = back.GetCurrentBuffer();
            back.BeginMarkedRestore(&scene);
            if (fish.right > fish.left)
                back.FillRect(fish, fishColor);
            back.EndMarkedRestore();
            if (fish.right > fish.left)
                back.FillRect(fish, fishColor);
            if (inButton.right > inButton.left)
                back.FillRect(inButton, smallColor);
            if (shown)
                Hud()->Draw(&back);
            if (pointer.right > pointer.left)
                back.FillRect(pointer, pointerColor);
            if (atRest) {
                EXPECT_FALSE(DrawnWithin(back.GetDrawnSet(buffer), Hud()->GetMenuButton()->GetRect()))
                    << "the menu button drawn or sent again at rest";
            }
            back.CopyDirtyToScreen(&screens[buffer], normal);
            back.NextBuffer();

            m_Frame.BlitAt(&scene, 0, 0, normal);
            if (fish.right > fish.left)
                m_Frame.FillRect(fish, fishColor);
            if (inButton.right > inButton.left)
                m_Frame.FillRect(inButton, smallColor);
            if (shown)
                Hud()->Draw(&m_Frame);
            if (pointer.right > pointer.left)
                m_Frame.FillRect(pointer, pointerColor);
            if (!check)
                return;
            ASSERT_TRUE(SamePixels(back, m_Frame, "the back buffer"));
            ASSERT_TRUE(SamePixels(screens[buffer], m_Frame, "the screen"));
        };
        // Every buffer of the ring shows the picture once before the changes.
        for (uint32_t i = 0; i < buffers + 2; ++i)
            picture("first pictures");

        struct SCase
        {
            const char*             m_What;
            std::function<void()>   m_Change;
        };
        const SCase cases[] = {
            { "a fish under the display", [&] { fish.Set(595, 515, 625, 545); } },
            { "the fish moved on", [&] { fish.Set(597, 518, 627, 548); } },
            { "the fish gone", [&] { fish = CRect(); } },
            { "a fish beside the box, in cells it shares", [&] { fish.Set(560, 500, 590, 515); } },
            { "the fish gone again", [&] { fish = CRect(); } },
            { "the pointer over the display", [&] { pointer.Set(610, 525, 622, 545); } },
            { "the pointer gone", [&] { pointer = CRect(); } },
            { "the pointer on the button's place", [&] { pointer.Set(615, 534, 620, 540); } },
            { "the pointer gone from the button", [&] { pointer = CRect(); } },
            { "the button checked", [&] { Hud()->GetMenuButton()->SetChecked(1); } },
            { "the button unchecked", [&] { Hud()->GetMenuButton()->SetChecked(0); } },
            { "something small in the button's place", [&] { inButton.Set(612, 534, 616, 538); } },
            { "that gone", [&] { inButton = CRect(); } },
            { "the display not drawn", [&] { shown = false; } },
            { "the display back", [&] { shown = true; } },
            { "the transparent mask half strong", [&] { CBlitTrans::SInstance().SetAlpha(0.5f); } },
            { "a fish under the half-strong display", [&] { fish.Set(598, 516, 620, 530); } },
            { "that fish gone", [&] { fish = CRect(); } },
            { "full strength again", [&] { CBlitTrans::SInstance().SetAlpha(1.0f); } },
            { "charging", [&] { SetCharge(0.6f); Updates(200); } },
            { "charged", [&] { SetCharge(1.0f); } },
        };
        for (const SCase& c : cases) {
            SCOPED_TRACE(c.m_What);
            c.m_Change();
            for (uint32_t i = 0; i < buffers + 2; ++i)
                picture("changed, then still");
        }
        // Once every buffer of the ring has it, nothing of the display is drawn or sent again,
        // the menu button included.
        atRest = true;
        picture("at rest");
        atRest = false;

        // At rest the box is kept, not restored: a change of the scene inside it, where no part
        // of the display covers it, does not show until something else reaches the box.
        CPixelColor before;
        back.GetPixelColor(635, 540, before);
        CRect changed;
        changed.Set(634, 539, 637, 542);
        scene.FillRect(changed, CPixelColor(1, 2, 3, 255));
        check = false;
        picture("the scene changed behind the display's back");
        check = true;
        CPixelColor after;
        back.GetPixelColor(635, 540, after);
        EXPECT_EQ(Text(before), Text(after));
        EXPECT_NE(Text(CPixelColor(1, 2, 3, 255)), Text(after));
        PaintScene(scene);
        back.InvalidateAll();
        picture("everything restored");
    }
}

// A fish crossing the display's kept box at each of its edges and corners, inside it, beside its
// parts and over all of it, with the parts at full and at half strength (where a part drawn twice
// shows): in the game's cycle with one to three buffers, every picture on the back buffer and on
// its screen holds the bytes of a full drawing over the same scene; the box stays kept, drawn
// again only where the fish reached; and a fish far from the menu button leaves the button's
// place unsent.
TEST_F(HudTest, AFishCrossingTheKeptBoxDrawsItAgainOnlyWhereItReaches)
{
    GoLive();
    CFrame scene;
    scene.Create(800, 600, 32);
    PaintScene(scene);
    CBlitType* normal = GetNormalBlitType();
    ASSERT_NE(nullptr, normal);
    // The background and the time display at the origin (600, 520), the scale down to 550, the
    // menu button 60 x 20 at (470, 570).
    const CRect box{ 470, 520, 640, 590 };
    const CPixelColor fishColor(40, 160, 220, 255);
    struct SCase
    {
        const char*     m_What;
        CRect           m_Fish;
        int32_t         m_StepX, m_StepY;
        bool            m_FarFromButton;
    };
    const SCase cases[] = {
        { "across the top edge over the scale", CRect{ 605, 514, 617, 524 }, 2, 0, true },
        { "across the top edge beside the parts", CRect{ 540, 515, 552, 525 }, 3, 0, true },
        { "across the left edge at the button", CRect{ 464, 575, 476, 585 }, 0, 1, false },
        { "across the right edge", CRect{ 634, 530, 646, 540 }, 0, 2, true },
        { "across the bottom edge under the button", CRect{ 500, 584, 512, 596 }, 1, 0, false },
        { "on the top-left corner", CRect{ 464, 514, 476, 526 }, 1, 1, true },
        { "on the top-right corner", CRect{ 634, 514, 646, 526 }, -1, 1, true },
        { "on the bottom-left corner", CRect{ 464, 584, 476, 596 }, 1, -1, false },
        { "on the bottom-right corner", CRect{ 634, 584, 646, 596 }, -1, -1, true },
        { "inside, over the icon", CRect{ 610, 530, 622, 540 }, 1, 1, true },
        { "over all of it", CRect{ 460, 510, 650, 600 }, 1, 1, false },
    };
    for (const float strength : { 1.0f, 0.5f })
        for (uint32_t buffers = 1; buffers <= 3; ++buffers) {
            SCOPED_TRACE("strength " + std::to_string(strength) + ", buffers " + std::to_string(buffers));
            CBlitTrans::SInstance().SetAlpha(strength);
            CDirtyRectFrame back;
            std::vector<CFrame> screens(buffers);
            MakeBackBufferOverScene(scene, back, screens);
            CRect fish;
            bool farFromButton = false;
            auto picture = [&](const std::string& what) {
                SCOPED_TRACE(what);
                const uint32_t buffer = back.GetCurrentBuffer();
                const bool shown = fish.right > fish.left;
                back.BeginMarkedRestore(&scene);
                if (shown)
                    back.FillRect(fish, fishColor);
                back.EndMarkedRestore();
                if (shown)
                    back.FillRect(fish, fishColor);
                Hud()->Draw(&back);
                EXPECT_TRUE(back.IsAreaKept(box, CRect()));
                if (farFromButton) {
                    EXPECT_FALSE(DrawnWithin(back.GetDrawnSet(buffer), Hud()->GetMenuButton()->GetRect()))
                        << "the button's place sent for a fish far from it";
                }
                back.CopyDirtyToScreen(&screens[buffer], normal);
                back.NextBuffer();

                m_Frame.BlitAt(&scene, 0, 0, normal);
                if (shown)
                    m_Frame.FillRect(fish, fishColor);
                Hud()->Draw(&m_Frame);
                ASSERT_TRUE(SamePixels(back, m_Frame, "the back buffer"));
                ASSERT_TRUE(SamePixels(screens[buffer], m_Frame, "the screen"));
            };
            // Drawn, then put back and kept, and every buffer of the ring given the box.
            fish = CRect();
            for (uint32_t i = 0; i < buffers + 2; ++i) {
                SCOPED_TRACE("settling");
                const uint32_t buffer = back.GetCurrentBuffer();
                back.BeginMarkedRestore(&scene);
                back.EndMarkedRestore();
                Hud()->Draw(&back);
                back.CopyDirtyToScreen(&screens[buffer], normal);
                back.NextBuffer();
            }
            for (const SCase& c : cases) {
                SCOPED_TRACE(c.m_What);
                fish = c.m_Fish;
                farFromButton = c.m_FarFromButton;
                for (int step = 0; step < 4; ++step) {
                    picture("step " + std::to_string(step));
                    fish.Set(fish.left + c.m_StepX, fish.top + c.m_StepY, fish.right + c.m_StepX,
                             fish.bottom + c.m_StepY);
                }
                fish = CRect();
                farFromButton = false;
                for (uint32_t i = 0; i < buffers + 1; ++i)
                    picture("the fish gone");
            }
        }
    CBlitTrans::SInstance().SetAlpha(1.0f);
}
