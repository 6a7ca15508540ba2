// The level selection menu over the fixture's set "Standard" (three boards) and the player Ann:
// the starting level, stepping, locked levels, the record lines, the delayed picture, playing and
// the suspended game.
#include "LevelSelectMenu.h"

#include "MenuTestSupport.h"

#include "BoardLayout.h"
#include "BoardSet.h"
#include "GameStats.h"
#include "JButton.h"
#include "JFrameWindow.h"
#include "JSlider.h"
#include "JStatic.h"
#include "PlayerStats.h"
#include "Stats.h"
#include "SuspendedGameStats.h"
#include "WindowedBrowsableImage.h"

#include <gtest/gtest.h>

#include <string>

using namespace MenuTestSupport;

namespace {

const int kKeyEnter = 13;
const int kKeyEscape = 27;
const int kKeyUp = 6;
const int kKeyDown = 10;
const int kKeyLeft = 11;
const int kKeyRight = 12;
// In hexadecimal this is FA14C8, the value the pixel checks compare with.
const CPixelColor kUnknownColor(250, 20, 200, 255);

class LevelSelectMenuTest : public MenuTest
{
protected:
    // Looked up by name, so the tests do not depend on where the set stands among the installed
    // ones.
    uint32_t StandardIndex()
    {
        return uint32_t(GetBoardSetArray()->FindIndex(kStandardBoardSetName, -1));
    }

    // Gives the player's record for "Standard", whichever set that player has selected.
    CPlayerStatsForBoardSet* Record(CPlayerStats* player)
    {
        return player->GetBoardSetStats(int32_t(StandardIndex()));
    }

    CPlayerStatsForBoardSet* AnnRecord()
    {
        return Record(GetStats().GetCurrentPlayer());
    }

    // Progress and records have to be set before this call, because the menu has chosen its
    // starting level and drawn its first picture by the time it returns. A test may delete the
    // menu, let it close itself or leave it in the root window.
    CLevelSelectMenu* Open()
    {
        CLevelSelectMenu* menu = new (__FILE__, __LINE__) CLevelSelectMenu(m_Root);
        m_Root->AddChildInFront(menu, ePlaceCentered);
        return menu;
    }

    // "Unknown Level": 20 x 10 of one colour with its hot spot in the middle.
    void AddUnknownLevelPicture()
    {
        CFrame* picture = SolidPicture(20, 10, kUnknownColor);
        // The offset is minus half the size, so drawing at a point centres the picture there: at
        // 90,75 it covers x 80 to 99 and y 70 to 79.
        picture->SetOffset(-10, -5);
        GetFramesList()->AddEntry(picture, "Unknown Level");
    }

    // Packs the colour as 0xRRGGBB and drops alpha, so a black pixel reads as 0 however opaque it
    // is.
    static uint32_t PixelOf(CFrame* frame, int x, int y)
    {
        CPixelColor color;
        frame->GetPixelColor(x, y, color);
        return uint32_t(color.m_Red) << 16 | uint32_t(color.m_Green) << 8 | color.m_Blue;
    }

    // Joins best score, personal score, best time and personal time in that order. A blank line
    // leaves its place empty, so a level without records gives "|||".
    static std::string Lines(CLevelSelectMenu* menu)
    {
        return std::string(menu->GetBestScoreLabel()->GetTextCString()) + "|" +
               menu->GetPersonalScoreLabel()->GetTextCString() + "|" + menu->GetBestTimeLabel()->GetTextCString() +
               "|" + menu->GetPersonalTimeLabel()->GetTextCString();
    }
};

} // namespace

TEST_F(LevelSelectMenuTest, TheLayoutAndTheStartingLevel)
{
    // With three boards completed no level of the set is locked.
    AnnRecord()->m_HighestBoardCompleted = 3;
    struct Case
    {
        uint32_t m_Next;
        uint32_t m_Index;
        const char* m_Label;
    };
    // The stored level counts from 0 and the label from 1. A value past the end is held at the
    // last board: 3 and 12 both give index 2, "Level 3".
    for (const Case& c : { Case{ 1, 1, "Level 2" }, Case{ 3, 2, "Level 3" }, Case{ 12, 2, "Level 3" } }) {
        SCOPED_TRACE(c.m_Next);
        AnnRecord()->m_LevelToPlayNext = c.m_Next;
        CLevelSelectMenu* menu = Open();
        EXPECT_EQ(c.m_Index, menu->GetLevelIndex());
        EXPECT_STREQ(c.m_Label, menu->GetLevelLabel()->GetTextCString());
        EXPECT_EQ(c.m_Index, menu->GetSlider()->GetValue());
        // Removed before the next round, which needs a new menu to read the changed level.
        delete menu;
    }

    CLevelSelectMenu* menu = Open();
    EXPECT_STREQ("Select Level", menu->GetTextCString());
    EXPECT_EQ(3u, menu->GetSlider()->GetCount()) << "one position per board";
    EXPECT_EQ(180, menu->GetPicture()->GetWidth());
    EXPECT_EQ(150, menu->GetPicture()->GetHeight());
    EXPECT_EQ(180, menu->GetPreviewFrame()->GetWidth());
    EXPECT_EQ(150, menu->GetPreviewFrame()->GetHeight());
    EXPECT_EQ(GetSkinThemeList()->GetItemByName("BrinewickAffiliate"), menu->GetPictureFrame()->GetSkinTheme());
    // The arrows flank the picture, centred on it; the slider spans them; Play and Cancel below.
    const CRect& picture = menu->GetPictureFrame()->GetRect();
    const CRect& previous = menu->GetPreviousButton()->GetRect();
    const CRect& next = menu->GetNextButton()->GetRect();
    EXPECT_LE(previous.right, picture.left);
    EXPECT_GE(next.left, picture.right);
    // Halving whole pixels can shift a middle by one, hence the tolerance.
    EXPECT_NEAR((previous.top + previous.bottom) / 2, (picture.top + picture.bottom) / 2, 1);
    EXPECT_NEAR((next.top + next.bottom) / 2, (picture.top + picture.bottom) / 2, 1);
    EXPECT_EQ(previous.left, menu->GetSlider()->GetRect().left);
    EXPECT_EQ(next.right, menu->GetSlider()->GetRect().right);
    EXPECT_GE(menu->GetSlider()->GetRect().top, picture.bottom);
    EXPECT_GE(menu->GetPlayButton()->GetRect().top, menu->GetSlider()->GetRect().bottom);
    EXPECT_EQ(menu->GetPlayButton()->GetWidth(), menu->GetCancelButton()->GetWidth());
    EXPECT_EQ(menu->GetDefaultButton(), menu->GetPlayButton());
    // The qualified call reaches the base class's function, which the menu's own function of the
    // same name hides; both have to give the same button.
    EXPECT_EQ(menu->CMenuWindow::GetCancelButton(), menu->GetCancelButton());
    const CRect& label = menu->GetLevelLabel()->GetRect();
    EXPECT_NEAR(menu->GetClientWidth() / 2, (label.left + label.right) / 2, 1) << "the level label is centred";

    // Escape presses Cancel: the menu goes at the next update.
    EXPECT_EQ(1, menu->HandleKeyDown(kKeyEscape));
    // The key only requests the closing; the window is taken out during the update.
    UpdateRoot();
    EXPECT_EQ("", RootWindows());
}

TEST_F(LevelSelectMenuTest, ArrowsStepWithinTheSetAndAreUsedUpAtTheEnds)
{
    AnnRecord()->m_HighestBoardCompleted = 3;
    CLevelSelectMenu* menu = Open();
    ASSERT_EQ(0u, menu->GetLevelIndex());
    for (int key : { kKeyUp, kKeyLeft }) {
        // The result 1 says the key was used although the level cannot go lower, so it is not
        // passed on to anything else.
        EXPECT_EQ(1, menu->HandleKeyDown(key));
        EXPECT_EQ(0u, menu->GetLevelIndex());
    }
    menu->GetPreviousButton()->Click();
    EXPECT_EQ(0u, menu->GetLevelIndex());
    EXPECT_EQ(1, menu->HandleKeyDown(kKeyDown));
    EXPECT_EQ(1u, menu->GetLevelIndex());
    EXPECT_STREQ("Level 2", menu->GetLevelLabel()->GetTextCString());
    EXPECT_EQ(1u, menu->GetSlider()->GetValue());
    EXPECT_EQ(1, menu->HandleKeyDown(kKeyRight));
    // Already at index 2, the last of three boards, so neither key moves further.
    for (int key : { kKeyDown, kKeyRight }) {
        EXPECT_EQ(1, menu->HandleKeyDown(key));
        EXPECT_EQ(2u, menu->GetLevelIndex());
    }
    menu->GetNextButton()->Click();
    EXPECT_EQ(2u, menu->GetLevelIndex());
    menu->GetPreviousButton()->Click();
    EXPECT_EQ(1u, menu->GetLevelIndex());

    // The slider's change chooses its level.
    menu->GetSlider()->SetValue(2, 0);
    // Moving the slider works in the other direction too: level and label follow it, just as it
    // follows the keys above.
    EXPECT_EQ(2u, menu->GetLevelIndex());
    EXPECT_STREQ("Level 3", menu->GetLevelLabel()->GetTextCString());
}

// Covers a locked level from opening the menu on it to leaving it: Play is dimmed, the picture is
// the unknown one, and each attempt to play is refused without changing the player's record.
TEST_F(LevelSelectMenuTest, ALockedLevelIsDimmedShownUnknownAndRefused)
{
    AddUnknownLevelPicture();
    AnnRecord()->m_HighestBoardCompleted = 1;       // levels 1 and 2 playable
    AnnRecord()->m_LevelToPlayNext = 2;
    CLevelSelectMenu* menu = Open();
    ASSERT_EQ(2u, menu->GetLevelIndex());
    // An index is playable up to the number of the highest completed board: with 1 completed,
    // indexes 0 and 1 are open and 2 is locked.
    EXPECT_TRUE(menu->IsLevelLocked(2));
    EXPECT_FALSE(menu->IsLevelLocked(1));
    EXPECT_EQ(1, menu->GetPlayButton()->IsDimmed());

    // The picture: the background (none in this data, so black) with "Unknown Level" centred.
    CFrame* preview = menu->GetPreviewFrame();
    // The preview is 180 x 150, so its middle is 90,75 and the 20 x 10 picture covers x 80 to 99
    // and y 70 to 79. The first three points lie inside it, the next four just outside its edges.
    EXPECT_EQ(0xFA14C8u, PixelOf(preview, 90, 75));
    EXPECT_EQ(0xFA14C8u, PixelOf(preview, 81, 71));
    EXPECT_EQ(0xFA14C8u, PixelOf(preview, 99, 79));
    EXPECT_EQ(0u, PixelOf(preview, 79, 75));
    EXPECT_EQ(0u, PixelOf(preview, 100, 75));
    EXPECT_EQ(0u, PixelOf(preview, 90, 69));
    EXPECT_EQ(0u, PixelOf(preview, 90, 80));

    // Play by Return or by a click: the refusal cue, and no game.
    EXPECT_EQ(1, menu->HandleKeyDown(kKeyEnter));
    menu->GetPlayButton()->Click();
    // One cue for Return and one for the click: a dimmed button still answers.
    EXPECT_EQ(2, PlayfieldTestSupport::CountPlays("Refused"));
    EXPECT_EQ(uint32_t(kPlayfieldIdle), m_Playfield->GetState());
    EXPECT_TRUE(IsInTree(menu));
    EXPECT_EQ(2u, AnnRecord()->m_LevelToPlayNext);

    // A playable level shows its board, not the unknown picture, once its delay ran out.
    menu->HandleKeyDown(kKeyLeft);
    // The button changes at once with the level, while the picture waits for its delay.
    EXPECT_EQ(0, menu->GetPlayButton()->IsDimmed());
    // 0.05 seconds is longer than the delay of 1/30, so a single update is enough to redraw.
    UpdateRoot(0.05f);
    EXPECT_TRUE(menu->IsPreviewUpToDate());
    EXPECT_NE(0xFA14C8u, PixelOf(preview, 90, 75));
}

// The fixture's lists with an installed set that holds no board.
class LevelSelectEmptySetTest : public LevelSelectMenuTest
{
protected:
    // The file has to exist before the start, when the installed sets are read.
    void WriteFilesBeforeStart() override
    {
        WriteBoardsSet("Resources/Empty.QZT", 0);
    }
};

TEST_F(LevelSelectEmptySetTest, ASetWithoutBoardsOffersNothingToPlay)
{
    CStats& stats = GetStats();
    stats.SetSelectedBoardSet(GetBoardSetArray()->FindIndex("Empty", -1));
    // A level far beyond the set: with no board, count - 1 would wrap round in unsigned arithmetic
    // and fail to limit it, so the menu has to fall back to index 0.
    stats.GetCurrentBoardSetStats()->m_LevelToPlayNext = 5;
    CLevelSelectMenu* menu = Open();
    EXPECT_EQ(0u, menu->GetLevelIndex()) << "not count - 1 of an empty set";
    EXPECT_STREQ("Level 1", menu->GetLevelLabel()->GetTextCString());
    EXPECT_EQ(1, menu->GetPlayButton()->IsDimmed());
    EXPECT_EQ(0u, PixelOf(menu->GetPreviewFrame(), 90, 75));
    // Stepping right has no next board to go to and must leave the index at 0.
    menu->HandleKeyDown(kKeyRight);
    EXPECT_EQ(0u, menu->GetLevelIndex());
    menu->GetPlayButton()->Click();
    EXPECT_EQ(1, PlayfieldTestSupport::CountPlays("Refused"));
    EXPECT_EQ(uint32_t(kPlayfieldIdle), m_Playfield->GetState());
}

// Checks who is named on each line and when a line is left blank. The personal lines appear only
// where the current player has a record that is not already the best one.
TEST_F(LevelSelectMenuTest, TheRecordLines)
{
    CStats& stats = GetStats();
    stats.AddPlayer(StatsTestSupport::NewPlayer("Ben"));        // Ben, Ann; Ben current
    CPlayerStats* ben = stats.GetPlayer(0);
    CPlayerStats* ann = stats.GetPlayer(1);
    struct Figures
    {
        CPlayerStats* m_Player;
        uint32_t m_Level;
        uint32_t m_Score;
        float m_Time;
    };
    // On the first level Ann has the higher score and Ben the shorter time, so the two best lines
    // name different holders. The second level has figures from Ben alone.
    for (const Figures& f : { Figures{ ann, 0, 12345, 65.0f }, Figures{ ben, 0, 9000, 50.0f },
                              Figures{ ben, 1, 700, 30.0f } }) {
        Record(f.m_Player)->m_HighestBoardCompleted = 2;
        Record(f.m_Player)->GetLevelStats(f.m_Level)->m_BestScored = f.m_Score;
        Record(f.m_Player)->GetLevelStats(f.m_Level)->m_FastestTime = f.m_Time;
    }
    // Ann has completed just the first board, which is enough for her score there to count.
    Record(ann)->m_HighestBoardCompleted = 1;
    CLevelSelectMenu* menu = Open();
    // Ann's 12,345 beats Ben's 9,000, so his own score gets the personal line. His 50 seconds beat
    // her 65, so the personal time would repeat the best one and stays blank.
    EXPECT_EQ("Best Score: 12,345 - Ann|Personal Best Score: 9,000|Best Time: 00:00:50 - Ben|", Lines(menu));
    menu->HandleKeyDown(kKeyRight);
    EXPECT_EQ("Best Score: 700 - Ben||Best Time: 00:00:30 - Ben|", Lines(menu)) << "all Ben's own";
    menu->HandleKeyDown(kKeyRight);
    EXPECT_EQ("|||", Lines(menu)) << "nobody completed level 3";

    // The lines are centred in the menu.
    menu->HandleKeyDown(kKeyLeft);
    menu->HandleKeyDown(kKeyLeft);
    // Back on the first level three lines have text; the personal time is blank there and is left
    // out.
    for (CJStatic* line : { menu->GetBestScoreLabel(), menu->GetPersonalScoreLabel(), menu->GetBestTimeLabel() }) {
        const CRect& r = line->GetRect();
        EXPECT_NEAR(menu->GetClientWidth() / 2, (r.left + r.right) / 2, 1) << line->GetTextCString();
    }
}

// A record line naming a holder of sixteen wide letters is wider than the picture row: the menu
// grows around its middle with its controls, so that the line stands whole inside it, and stays
// that wide for the shorter lines after it.
TEST_F(LevelSelectMenuTest, ALongHoldersNameWidensTheMenuAroundItsMiddle)
{
    CPlayerStats* ann = GetStats().GetCurrentPlayer();
    ann->m_Name = CJString("WWWWWWWWWWWWWWWW");
    AnnRecord()->m_HighestBoardCompleted = 2;
    // The long lines belong to the second level, so the menu opens on the first at its usual
    // width, which can be measured before the change.
    AnnRecord()->GetLevelStats(1)->m_BestScored = 1234567;
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds, so the time line carries the long name
    // too.
    AnnRecord()->GetLevelStats(1)->m_FastestTime = 3725.0f;
    CLevelSelectMenu* menu = Open();
    ASSERT_EQ(0u, menu->GetLevelIndex());
    const int width = menu->GetWidth();
    // A copy, since the menu's own rectangle changes when it widens.
    const CRect before = menu->GetRect();
    auto middleOf = [](const CRect& r) { return (r.left + r.right) / 2; };
    // Measured from the middle of the menu, because the picture's rectangle is relative to the
    // menu and its plain position shifts as the menu grows.
    const int pictureOffset = middleOf(menu->GetPictureFrame()->GetRect()) - width / 2;

    menu->HandleKeyDown(kKeyRight);
    CJStatic* line = menu->GetBestScoreLabel();
    ASSERT_STREQ("Best Score: 1,234,567 - WWWWWWWWWWWWWWWW", line->GetTextCString());
    // Without this the checks below would pass even if the menu had no need to grow.
    ASSERT_GT(line->GetWidth(), width) << "the line is wider than the menu was";
    for (CJStatic* record : { line, menu->GetBestTimeLabel() }) {
        EXPECT_GE(record->GetRect().left, menu->GetOuterMargin()) << record->GetTextCString();
        EXPECT_LE(record->GetRect().right, menu->GetWidth() - menu->GetOuterMargin()) << record->GetTextCString();
    }
    EXPECT_NEAR(middleOf(before), middleOf(menu->GetRect()), 1) << "the menu keeps its middle";
    EXPECT_NEAR(pictureOffset, middleOf(menu->GetPictureFrame()->GetRect()) - menu->GetWidth() / 2, 1)
        << "the picture moves with it";
    const CRect& label = menu->GetLevelLabel()->GetRect();
    EXPECT_NEAR(menu->GetWidth() / 2, middleOf(label), 1) << "the level label stays centred";
    // The slider still begins under the left arrow, so the controls moved together.
    EXPECT_EQ(menu->GetPreviousButton()->GetRect().left, menu->GetSlider()->GetRect().left);

    const int widened = menu->GetWidth();
    menu->HandleKeyDown(kKeyLeft);
    EXPECT_EQ(widened, menu->GetWidth()) << "a shorter line narrows nothing";
    delete menu;
}

// Follows one delay of 1/30 second, about 0.033, across two level changes. It starts with the
// first change and is not extended by the second, so someone stepping quickly still sees a new
// picture in time.
TEST_F(LevelSelectMenuTest, QuickChangesRedrawThePictureOnceAfterTheDelay)
{
    AnnRecord()->m_HighestBoardCompleted = 3;
    CLevelSelectMenu* menu = Open();
    EXPECT_TRUE(menu->IsPreviewUpToDate()) << "drawn once at construction";
    // A delay of 0 means that no redraw is waiting.
    EXPECT_EQ(0.0f, menu->GetPreviewDelay());
    menu->HandleKeyDown(kKeyRight);
    EXPECT_FALSE(menu->IsPreviewUpToDate());
    EXPECT_FLOAT_EQ(1.0f / 30.0f, menu->GetPreviewDelay());
    UpdateRoot(0.02f);
    EXPECT_FALSE(menu->IsPreviewUpToDate());
    menu->HandleKeyDown(kKeyRight);
    EXPECT_FLOAT_EQ(1.0f / 30.0f - 0.02f, menu->GetPreviewDelay()) << "a running delay is not set again";
    // 0.02 + 0.01 is still short of 0.033, so the old picture stays.
    UpdateRoot(0.01f);
    EXPECT_FALSE(menu->IsPreviewUpToDate());
    UpdateRoot(0.01f);
    EXPECT_TRUE(menu->IsPreviewUpToDate());
    // The updates add up to 0.04, more than the delay, yet it ends at exactly 0 and not below.
    EXPECT_EQ(0.0f, menu->GetPreviewDelay());
}

TEST_F(LevelSelectMenuTest, PlayStartsANewGameAtTheLevelAndClosesTheMenus)
{
    AnnRecord()->m_HighestBoardCompleted = 3;
    CLevelSelectMenu* back = Open();
    // Another title, so that RootWindows can tell the two menus apart.
    back->SetText(CJString("Back"));
    // Made directly instead of through Open, because OpenSubMenu places it.
    CLevelSelectMenu* menu = new (__FILE__, __LINE__) CLevelSelectMenu(m_Root);
    back->OpenSubMenu(menu, true);
    EXPECT_EQ("Select Level", RootWindows());
    menu->HandleKeyDown(kKeyRight);
    menu->GetPlayButton()->Click();
    // Checked without an update in between: starting a game removes the menus at once, unlike
    // Escape.
    EXPECT_EQ("", RootWindows()) << "the menu and the menus behind it are gone";
    // The chosen level is stored as the one to play next, so the next menu would open on it.
    EXPECT_EQ(1u, AnnRecord()->m_LevelToPlayNext);
    EXPECT_EQ(uint32_t(kPlayfieldFadeIn), m_Playfield->GetState());
    EXPECT_EQ(1u, m_Playfield->GetLevel());
    EXPECT_EQ(0, PlayfieldTestSupport::CountPlays("Refused"));
}

TEST_F(LevelSelectMenuTest, ASuspendedGameIsOfferedOnceAndCanBeDeleted)
{
    AnnRecord()->m_HighestBoardCompleted = 3;
    GetStats().SetSuspendedGame(1, 40, nullptr);
    CLevelSelectMenu* menu = Open();
    // The question comes with the first update, not while the menu is being made.
    EXPECT_FALSE(menu->WasResumeOffered());
    UpdateRoot();
    EXPECT_TRUE(menu->WasResumeOffered());
    EXPECT_FALSE(menu->IsVisible()) << "the menu hides behind the question";
    CJMessageBox* box = FrontBox();
    EXPECT_EQ("Resume Game|You already have a game in progress. Would you like to resume your previous game or "
              "delete it?|[Resume]|[Delete]|[Cancel]",
              Describe(box));
    EXPECT_TRUE(box->IsModal());
    EXPECT_EQ(box->GetOKButton(), BoxButton(box, "Resume"));

    // With the file gone, finding it again after Delete proves that the deletion itself wrote it.
    remove(kStatsFileName);
    BoxButton(box, "Delete")->Click();
    UpdateRoot();
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_EQ(nullptr, GetStats().GetSuspendedGame());
    EXPECT_TRUE(StatsTestSupport::Exists(kStatsFileName)) << "the deletion is saved";
    EXPECT_EQ("Select Level", RootWindows());

    // Asked once per menu, even when a suspended game appears again.
    GetStats().SetSuspendedGame(1, 40, nullptr);
    // The menu remembers that it has asked, so this update brings no second box.
    UpdateRoot();
    EXPECT_EQ("Select Level", RootWindows());
}

// A suspended game whose board copy belongs to a level the set does not have is never offered:
// it is dropped, and the menu stays for the player to choose.
TEST_F(LevelSelectMenuTest, ADamagedSuspendedGameIsNotOffered)
{
    AnnRecord()->m_HighestBoardCompleted = 3;
    // The level is far beyond the three boards of the set. The board copy is handed over to the
    // statistics and not deleted here.
    GetStats().SetSuspendedGame(4000000000u, 40, new (__FILE__, __LINE__) CBoardLayout);
    CLevelSelectMenu* menu = Open();
    // The capture has to start before the update, which is when the game is dropped and the
    // message written.
    testing::internal::CaptureStderr();
    UpdateRoot();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("dropped")) << said;
    // Dropping the game does not count as having asked the player.
    EXPECT_FALSE(menu->WasResumeOffered());
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_EQ("Select Level", RootWindows());
    EXPECT_EQ(nullptr, GetStats().GetSuspendedGame());
    EXPECT_EQ(3u, AnnRecord()->m_HighestBoardCompleted) << "the player's progress stays";
}

TEST_F(LevelSelectMenuTest, ResumeAndCancelInTheQuestion)
{
    AnnRecord()->m_HighestBoardCompleted = 3;
    GetStats().SetSuspendedGame(2, 40, nullptr);
    CLevelSelectMenu* menu = Open();
    UpdateRoot();
    // Resume is the box's default button, so Return presses it.
    EXPECT_EQ(1, FrontBox()->HandleKeyDown(kKeyEnter)) << "Return resumes";
    UpdateRoot();
    EXPECT_EQ("", RootWindows());
    EXPECT_EQ(uint32_t(kPlayfieldFadeIn), m_Playfield->GetState());
    // The game goes on at its own level 2, not at the one the menu had selected.
    EXPECT_EQ(2u, m_Playfield->GetLevel());
    (void)menu;

    GetStats().SetSuspendedGame(1, 40, nullptr);
    // A new menu asks again, since the question is limited per menu and not per game.
    Open();
    UpdateRoot();
    BoxButton(FrontBox(), "Cancel")->Click();
    UpdateRoot();
    EXPECT_EQ("", RootWindows()) << "Cancel closes the hidden menu too";
    // Unlike Delete, Cancel keeps the suspended game for another time.
    EXPECT_NE(nullptr, GetStats().GetSuspendedGame());
}
