// The clear power-up: charging by credited matches, selecting and deselecting (by the right button
// and by the display's icon), aiming it at tiles, the free removal of stuck tiles and the target
// the power-up tutorial points at.
#include "Game/Play/PlayfieldHelpTestSupport.h"

#include "EventPump.h"
#include "Rect.h"

#include <SDL.h>
#include <string.h>

using namespace PlayfieldHelpTestSupport;

namespace {

const bool g_IconCountReset = TestIsolation::AddReset(CHud::SResetIconToggleCount);

class PowerUpTest : public PlayfieldHelpTest
{
protected:
    // A 4 x 4 board: one run possible nowhere, every tile movable.
    void LayPlain()
    {
        Lay({ "1212",
              "2121",
              "1212",
              "2L.1" });
    }
};

} // namespace

// 30 matched cells of credited runs at 1/30 each charge the power-up fully; the cue and the flash
// come once, when 1.0 is crossed. Uncredited runs charge nothing.
TEST_F(PowerUpTest, ThirtyCreditedCellsChargeOnceAndUncreditedRunsDoNot)
{
    GetGameRules()->m_ChargePerMatchedTile = 1.0f / 30.0f;
    std::vector<std::string> rows;
    for (int i = 0; i < 10; ++i)
        rows.push_back(i % 2 ? "222" : "111");
    CBoardLayout* board = Lay(rows);
    // Nobody moved these: no charge.
    EXPECT_EQ(30u, m_Playfield->ClearMatches());
    EXPECT_EQ(0.0f, Charge());

    Lay(rows);
    for (int32_t row = 0; row < 10; ++row)
        for (int32_t column = 0; column < 3; ++column)
            board->GetTile(column, row)->SetMovedByPlayer(0);
    EXPECT_EQ(30u, m_Playfield->ClearMatches());
    EXPECT_TRUE(m_Playfield->IsPowerUpCharged()) << Charge();
    EXPECT_EQ(1, CountPlays("Charged"));
    EXPECT_EQ(GetHudOptions()->m_NetFlashAfterRecharged, m_Playfield->GetHud()->GetFlashTime());

    // Past the charge, more matches raise it up to "Max Tile Clearing Charge", without a cue.
    GetGameRules()->m_MaxTileClearingCharge = 1.5f;
    m_Playfield->ChargePowerUp(0.4f, 0);
    m_Playfield->ChargePowerUp(0.4f, 0);
    EXPECT_FLOAT_EQ(1.5f, Charge());
    EXPECT_EQ(1, CountPlays("Charged"));
}

// Charging happens only in play, with no completion pause running, on a board with the power-up.
TEST_F(PowerUpTest, ChargingNeedsPlayWithoutPauseAndAnEnabledBoard)
{
    LayPlain();
    m_Playfield->ChargePowerUp(0.25f, 0);
    EXPECT_EQ(0.25f, Charge());
    // A record that does not exist charges nothing.
    m_Playfield->ChargePowerUp(0.25f, 7);
    EXPECT_EQ(0.25f, Charge());

    m_Playfield->SetState(kPlayfieldBoardFinished);
    m_Playfield->ChargePowerUp(0.25f, 0);
    EXPECT_EQ(0.25f, Charge());
    m_Playfield->SetState(kPlayfieldPlay);

    Board()->SetPropertyFromText("Clear Power-up Enabled", CJString("0"), nullptr);
    EXPECT_FALSE(m_Playfield->IsPowerUpEnabled());
    m_Playfield->ChargePowerUp(0.25f, 0);
    EXPECT_EQ(0.25f, Charge());
    EXPECT_FALSE(m_Playfield->TogglePowerUp(0));
    Board()->SetPropertyFromText("Clear Power-up Enabled", CJString("1"), nullptr);

    // The completion pause: every box broken.
    Lay({ "CC", "CC" });
    m_Playfield->CheckComplete();
    ASSERT_GT(m_Playfield->GetStateTimer(), 0.0f);
    m_Playfield->ChargePowerUp(0.25f, 0);
    EXPECT_EQ(0.25f, Charge());
}

// Selecting spends the charge; deselecting gives back exactly one full charge, also after a
// larger "Max Tile Clearing Charge" let it grow to 1.5. Uncharged, the button refuses, with the
// cue and the card only once "Power-up Ready" was shown.
TEST_F(PowerUpTest, SelectingSpendsTheChargeAndDeselectingGivesBackExactlyOne)
{
    LayPlain();
    GetGameRules()->m_MaxTileClearingCharge = 2.0f;
    SetCharge(1.5f);
    EXPECT_TRUE(m_Playfield->TogglePowerUp(0));
    EXPECT_EQ(1, Player(0)->m_PowerUpSelected);
    EXPECT_EQ(0.0f, Charge());
    EXPECT_EQ(1, CountPlays("Selected"));
    EXPECT_TRUE(m_Playfield->TogglePowerUp(0));
    EXPECT_EQ(0, Player(0)->m_PowerUpSelected);
    EXPECT_EQ(1.0f, Charge());
    EXPECT_EQ(1, CountPlays("Deselected"));

    SetCharge(0.5f);
    TutorialTestSupport::ForgetSeenCards();
    EXPECT_FALSE(m_Playfield->TogglePowerUp(0));
    EXPECT_EQ(0, CountPlays("NotEarned"));
    EXPECT_EQ(-1, GetOpenTutorialIndex());
    ShowTutorialOnce(Card("Power-up Ready"), nullptr, nullptr, false);
    m_Cards->CloseCard();
    EXPECT_FALSE(m_Playfield->TogglePowerUp(0));
    EXPECT_EQ(1, CountPlays("NotEarned"));
    EXPECT_EQ(Card("Power-up Not Charged"), GetOpenTutorialIndex());
    // At the icon's rectangle: the "Filling" bounds are empty here, so its centre is the icon's
    // place, (600, 520) + (7, 8).
    EXPECT_EQ(607, TutorialTestSupport::OpenCardTarget().x);
    EXPECT_EQ(528, TutorialTestSupport::OpenCardTarget().y);
    EXPECT_EQ(0.5f, Charge());

    // While "Power-up Selected" shows, the power-up cannot be put back.
    SetCharge(1.0f);
    ASSERT_TRUE(m_Playfield->TogglePowerUp(0));
    ShowTutorialOnce(Card("Power-up Selected"), nullptr, nullptr, true);
    m_Playfield->DeselectPowerUp(0);
    EXPECT_EQ(1, Player(0)->m_PowerUpSelected);
    EXPECT_EQ(0.0f, Charge());
}

// Aimed at a locked or an empty tile: refused and still selected. Beside the board: cancelled,
// the charge given back. On a tile: cleared, credited to the player, counted, and the power-up
// is spent.
TEST_F(PowerUpTest, AimingAtTilesLocksGapsAndBesideTheBoard)
{
    LayPlain();
    SetCharge(1.0f);
    ASSERT_TRUE(m_Playfield->TogglePowerUp(0));

    for (const CPoint& cell : { CPoint{ 1, 3 }, CPoint{ 2, 3 } }) {
        EXPECT_FALSE(m_Playfield->OnPress(0, Center(cell.x, cell.y)));
        EXPECT_EQ(1, Player(0)->m_PowerUpSelected);
    }
    EXPECT_EQ(2, CountPlays("NotDeletable"));

    CPoint beside = Center(3, 1);
    beside.x += 60;
    EXPECT_TRUE(m_Playfield->OnPress(0, beside));
    EXPECT_EQ(0, Player(0)->m_PowerUpSelected);
    EXPECT_EQ(1.0f, Charge());

    ASSERT_TRUE(m_Playfield->TogglePowerUp(0));
    Player(0)->m_SelectedColumn = 0;
    Player(0)->m_SelectedRow = 0;
    const uint32_t usedBefore = Board()->GetPowerupsUsed();
    EXPECT_TRUE(m_Playfield->OnPress(0, Center(2, 1)));
    CTile* tile = Board()->GetTile(2, 1);
    EXPECT_FLOAT_EQ(0.01f, tile->m_ClearProgress);
    EXPECT_EQ(0u, tile->GetMovedByPlayer());
    EXPECT_EQ(usedBefore + 1, Board()->GetPowerupsUsed());
    EXPECT_EQ(0, Player(0)->m_PowerUpSelected);
    EXPECT_FALSE(m_Playfield->HasSelection(0));
    EXPECT_EQ(0.0f, Charge());
    EXPECT_EQ(1, CountPlays("Deleted"));

    // The tile fades out and goes; nothing enters on this board, so one tile fewer remains.
    auto tiles = [this] {
        uint32_t count = 0;
        for (int32_t row = 0; row < 4; ++row)
            for (int32_t column = 0; column < 4; ++column)
                count += Board()->GetTile(column, row)->GetTileStyle() != 0;
        return count;
    };
    EXPECT_EQ(15u, tiles());
    for (int i = 0; i < 120; ++i)
        m_Playfield->Update();
    EXPECT_EQ(14u, tiles());
}

// ---- the scripted player ---------------------------------------------------------------------------


namespace {

uint32_t g_PowerUpClock = 700000;

uint32_t ReadPowerUpClock()
{
    return g_PowerUpClock;
}

void PushButton(uint8_t button, bool down)
{
    SDL_Event event;
    memset(&event, 0, sizeof(event));
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.type = event.type;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    PushEvent(event);
}

// A player who only sees the screen: SDL mouse events through the event pump, one game update
// after each, on a board of two parts: a 4 x 4 field with swaps, and a walled-in stuck tile at
// (5, 0). The display's icon is a 16 x 16 picture at (607, 528).
class ScriptedPowerUpTest : public PlayfieldHelpTest
{
protected:
    void SetUp() override
    {
        m_WithCardScreen = false;       // no card opens here
        PlayfieldHelpTest::SetUp();
        GetHudOptions()->m_ClearPowerupFilling =
            AddPlainSequence("Net Filling", 16, 16, { CPixelColor(1, 1, 1, 255), CPixelColor(2, 2, 2, 255) });
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        ASSERT_NE(nullptr, SDL_SetVideoMode(800, 600, 32, SDL_SWSURFACE)) << SDL_GetError();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SetInterfaceClock(ReadPowerUpClock);
        g_bAppActive = 1;
        CMouseState* mouse = GetMouseState();
        mouse->OnButtonsUp(kMouseButtonLeft | kMouseButtonRight | kMouseButtonMiddle);
        mouse->TakeDoubleClick(kMouseButtonLeft | kMouseButtonRight | kMouseButtonMiddle);
        CBrinewickPlayfield::SResetSystemMouseButtons();
        Lay({ "1212#4", "2121##", "1212##", "2121##" });
        Steps(2);
        CuePlays().clear();
    }

    void TearDown() override
    {
        PlayfieldHelpTest::TearDown();
        SetInterfaceClock(nullptr);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void Step()
    {
        g_PowerUpClock += 17;
        PumpEvents();
        m_Playfield->Update();
    }

    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            Step();
    }

    // A click of the button at the point: down in one update, up in the next, then a pause.
    void Click(uint8_t button, const CPoint& point)
    {
        PushMouseMotion(point.x, point.y);
        PushButton(button, true);
        Step();
        PushButton(button, false);
        Step();
        g_PowerUpClock += 250;
    }

    uint32_t TileCount()
    {
        uint32_t count = 0;
        for (int32_t row = 0; row < Board()->GetRows(); ++row)
            for (int32_t column = 0; column < Board()->GetColumns(); ++column)
                count += Board()->GetTile(column, row)->GetTileStyle() != 0;
        return count;
    }
};

} // namespace

TEST_F(ScriptedPowerUpTest, RightClickSelectsAClickClearsTheIconTogglesAndAStuckTileGoes)
{
    ASSERT_TRUE(m_Playfield->IsAnalysisCurrent());
    ASSERT_TRUE(Board()->GetTile(5, 0)->ShowsNoMoveMark());
    const uint32_t tiles = TileCount();

    // Charged: the right button selects the power-up, a click clears the tile under it.
    SetCharge(1.0f);
    Click(SDL_BUTTON_RIGHT, Center(2, 2));
    EXPECT_EQ(1, Player(0)->m_PowerUpSelected);
    EXPECT_EQ(1, CountPlays("Selected"));
    Click(SDL_BUTTON_LEFT, Center(1, 3));
    EXPECT_EQ(0, Player(0)->m_PowerUpSelected);
    EXPECT_EQ(1, CountPlays("Deleted"));
    // The tile fades and goes; what falls into its place starts a cascade of its own.
    Steps(240);
    EXPECT_LT(TileCount(), tiles);
    EXPECT_EQ(0u, CHud::SGetIconToggleCount());

    // The icon selects and deselects it; the board never sees those presses.
    SetCharge(1.0f);
    Click(SDL_BUTTON_LEFT, CPoint{ 610, 530 });
    EXPECT_EQ(1, Player(0)->m_PowerUpSelected);
    Click(SDL_BUTTON_LEFT, CPoint{ 610, 530 });
    EXPECT_EQ(0, Player(0)->m_PowerUpSelected);
    EXPECT_EQ(1.0f, Charge());
    EXPECT_EQ(2u, CHud::SGetIconToggleCount());
    EXPECT_EQ(0, CountPlays("Select"));

    // The walled-in tile is stuck: a click clears it for free.
    ASSERT_TRUE(m_Playfield->IsAnalysisCurrent());
    const uint32_t stuck = Board()->GetTimesStuck();
    Click(SDL_BUTTON_LEFT, Center(5, 0));
    EXPECT_EQ(stuck + 1, Board()->GetTimesStuck());
    const uint32_t before = TileCount();
    Steps(120);
    EXPECT_EQ(0u, Board()->GetTile(5, 0)->GetTileStyle());
    EXPECT_EQ(before - 1, TileCount());
}
