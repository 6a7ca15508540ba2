// The move analysis (possible swaps, reachable and stuck tiles), the swap hints and their timer,
// and the board's tutorials in their order of priority.
#include "Game/Play/PlayfieldHelpTestSupport.h"

#include "BoardEffects.h"

using namespace PlayfieldHelpTestSupport;

namespace {

// Three kinds (4 is a plain kind: style 3 is the undo tile) in cyclic rows and columns: no swap ever makes three in a line.
const std::vector<std::string> kNoMoveBoard = { "124124", "241241", "412412" };

// Two possible swaps on a 6 x 4 board (origin (280, 220)): sideways at (0, 1) with (1, 1), code
// 6, hinted at (320, 280); down at (5, 2) with (5, 3), code 17 with the top bit, hinted at
// (500, 340). The 4 at (1, 0) rests on a tile of a possible swap.
const std::vector<std::string> kTwoMoveBoard = { "#4###1",
                                                 "2122#1",
                                                 "#####2",
                                                 "#####1" };
constexpr uint32_t kHorizontalCode = 6;
constexpr uint32_t kVerticalCode = 17u | 0x80000000u;

class AnalysisTest : public PlayfieldHelpTest
{
protected:
    void PointCursorAt(int32_t x, int32_t y)
    {
        Player(0)->m_CursorX = x;
        Player(0)->m_CursorY = y;
        GetMouseState()->OnMouseMoved(x, y);
    }
};

// Level index 4 of a set of five boards.
class LateLevelTest : public AnalysisTest
{
protected:
    void BeforePlay() override
    {
        using namespace BoardTestSupport;
        for (const char* board : { "Four", "Five" })
            WriteTextFile(std::string("Resources/Boards/") + board + ".BoardLayout.txt",
                          std::string("CBoardLayout\r\n{\r\nComment=") + board + "\r\nSize=3,2\r\n}\r\n");
        WriteTextFile("Resources/Standard.QZT",
                      "CBoardSetSeparateFiles\r\n{\r\nBoard List=Array\r\n{\r\nItem Count=5\r\n"
                      "Board=Boards/One\r\nBoard=Boards/Two\r\nBoard=Boards/Three\r\nBoard=Boards/Four\r\n"
                      "Board=Boards/Five\r\n}\r\n}\r\n");
        m_StartLevel = 4;
    }
};

} // namespace

// The swaps found and the tiles left stuck, board by board.
TEST_F(AnalysisTest, MovesAndStuckTilesByBoard)
{
    struct SCase
    {
        const char*                 m_Name;
        std::vector<std::string>    m_Board;
        uint32_t                    m_Moves;
        std::vector<std::string>    m_Stuck;
    };
    const SCase cases[] = {
        { "no swap anywhere", kNoMoveBoard, 0, { "xxxxxx", "xxxxxx", "xxxxxx" } },
        // The 3 above a tile of a swap can fall once that tile goes; the lone 1 at the right
        // takes part in the vertical swap's column.
        { "two swaps", kTwoMoveBoard, 2, { "......", "......", "......", "......" } },
        // A lone tile walled in by cells out of play.
        { "walled in", { "4#121", "##212", "##121" }, 4, { "x....", ".....", "....." } },
        // The tiles over a reachable tile, and beside a lock over one, can fall.
        { "beside a lock", { "4L4#", "2122" }, 1, { "....", "...." } },
        // Broken boxes are no longer incomplete: never stuck.
        { "broken boxes", { "C#C", "###", "C#1" }, 0, { "...", "...", "..x" } },
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        Lay(c.m_Board);
        m_Playfield->AnalyzeMoves(false);
        EXPECT_TRUE(m_Playfield->IsAnalysisCurrent());
        EXPECT_EQ(c.m_Moves, m_Playfield->GetMoveCount());
        EXPECT_EQ(c.m_Stuck, Stuck());
    }
}

// A board without a possible swap: no hint, every tile stuck, and a press on one clears it for
// free (counted as "Times Stuck"), which makes the analysis stale.
TEST_F(AnalysisTest, ABoardWithoutASwapShowsNoHintAndAPressClearsAStuckTile)
{
    Lay(kNoMoveBoard);
    for (int i = 0; i < 600; ++i)
        m_Playfield->Update();
    EXPECT_TRUE(m_Playfield->IsAnalysisCurrent());
    EXPECT_EQ(0u, m_Playfield->GetMoveCount());
    EXPECT_EQ(0u, m_Playfield->GetShownHints().GetCount());
    EXPECT_EQ((std::vector<std::string>{ "xxxxxx", "xxxxxx", "xxxxxx" }), Stuck());

    const uint32_t stuckBefore = Board()->GetTimesStuck();
    EXPECT_TRUE(m_Playfield->OnPress(0, Center(2, 1)));
    EXPECT_FLOAT_EQ(0.01f, Board()->GetTile(2, 1)->m_ClearProgress);
    EXPECT_EQ(stuckBefore + 1, Board()->GetTimesStuck());
    EXPECT_EQ(1, CountPlays("Deleted"));
    EXPECT_EQ(0, CountPlays("Select"));
    EXPECT_FALSE(m_Playfield->IsAnalysisCurrent());
    EXPECT_FALSE(m_Playfield->HasSelection(0));
}

// The analysis runs once the board is at rest and then not again until the board changes.
TEST_F(AnalysisTest, AnUpdateAtRestDoesNotAnalyseAgain)
{
    Lay(kTwoMoveBoard);
    m_Playfield->Update();
    const uint32_t runs = m_Playfield->GetAnalysisRuns();
    ASSERT_TRUE(m_Playfield->IsAnalysisCurrent());
    for (int i = 0; i < 100; ++i)
        m_Playfield->Update();
    EXPECT_EQ(runs, m_Playfield->GetAnalysisRuns());
    m_Playfield->ForgetMoveAnalysis();
    m_Playfield->Update();
    EXPECT_EQ(runs + 1, m_Playfield->GetAnalysisRuns());
}

// Nearest to the first player's cursor first, each swap once, then over again; in tutorial mode a
// vertical swap counts 160000 farther.
TEST_F(AnalysisTest, HintsGoNearestFirstAndStartOverWhenAllWereShown)
{
    Lay(kTwoMoveBoard);
    m_Playfield->AnalyzeMoves(false);
    ASSERT_EQ(2u, m_Playfield->GetMoveCount());
    PointCursorAt(500, 340);
    CPoint pos, size;
    std::vector<uint32_t> codes;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(m_Playfield->ShowMoveHint(&pos, &size, false));
        codes.push_back(m_Playfield->GetShownHints()[m_Playfield->GetShownHints().GetCount() - 1]);
        if (i == 0) {
            EXPECT_EQ(500, pos.x);
            EXPECT_EQ(340, pos.y);
            EXPECT_EQ(40, size.x);
            EXPECT_EQ(80, size.y);
        }
    }
    EXPECT_EQ((std::vector<uint32_t>{ kVerticalCode, kHorizontalCode, kVerticalCode }), codes);
    EXPECT_EQ(0u, m_Playfield->GetTutorialTargets().GetCount());

    m_Playfield->AnalyzeMoves(false);
    ASSERT_TRUE(m_Playfield->ShowMoveHint(&pos, &size, true));
    EXPECT_EQ(320, pos.x);
    EXPECT_EQ(280, pos.y);
    EXPECT_EQ(80, size.x);
    EXPECT_EQ(40, size.y);
    ASSERT_EQ(2u, m_Playfield->GetTutorialTargets().GetCount());
    EXPECT_EQ((CPoint{ 0, 1 }), m_Playfield->GetTutorialTargets()[0]);
    EXPECT_EQ((CPoint{ 1, 1 }), m_Playfield->GetTutorialTargets()[1]);
}

// Every tutorial seen, an untouched board shows its first hint on the 540th play update; with the
// two cells of "Swap to Match 3" as targets the hint repeats every 121 updates.
TEST_F(AnalysisTest, TheFirstHintComesOnThe540thUpdateAndTutorialHintsEvery121)
{
    Lay(kTwoMoveBoard);
    int first = 0;
    for (int update = 1; update <= 600 && first == 0; ++update) {
        m_Playfield->Update();
        if (m_Playfield->GetShownHints().GetCount() != 0)
            first = update;
    }
    EXPECT_EQ(540, first);

    TutorialTestSupport::ForgetSeenCards();
    m_Playfield->Update();
    ASSERT_EQ(Card("Swap to Match 3"), GetOpenTutorialIndex());
    EXPECT_NE(-1, TutorialTestSupport::OpenCardTarget().x);
    ASSERT_EQ(2u, m_Playfield->GetTutorialTargets().GetCount());
    std::vector<int> resets;
    for (int update = 1; update <= 400; ++update) {
        m_Playfield->Update();
        if (m_Playfield->GetHintTimer() == 0.0f)
            resets.push_back(update);
    }
    EXPECT_EQ((std::vector<int>{ 121, 242, 363 }), resets);
}

// Without a possible swap the swap tutorial is neither shown nor counted as seen, and nothing
// points at the board's corner.
TEST_F(AnalysisTest, TheSwapTutorialWaitsForABoardWithASwap)
{
    Lay(kNoMoveBoard);
    TutorialTestSupport::ForgetSeenCards();
    // The stuck tiles' card comes first; once seen, the swap card is next.
    m_Playfield->Update();
    EXPECT_EQ(Card("Stuck Section"), GetOpenTutorialIndex());
    m_Cards->CloseCard();
    for (int i = 0; i < 5; ++i)
        m_Playfield->Update();
    EXPECT_EQ(-1, GetOpenTutorialIndex());
    EXPECT_FALSE(Seen("Swap to Match 3"));
    EXPECT_EQ(0u, m_Playfield->GetTutorialTargets().GetCount());
}

// The board asks for its cards by name on every update and keeps the indexes found: a card list
// read again (a card added before the others, a card gone) is asked anew, and the board opens the
// card of the name, or none, rather than whatever now sits at the old index.
TEST_F(AnalysisTest, CardsAreFoundByNameAfterTheListIsReadAgain)
{
    Lay(kNoMoveBoard);
    auto stuckCardOpens = [&](const char* what) {
        SCOPED_TRACE(what);
        TutorialTestSupport::ForgetSeenCards();
        m_Playfield->Update();
        const int32_t open = GetOpenTutorialIndex();
        ASSERT_NE(-1, open);
        EXPECT_EQ(Card("Stuck Section"), open);
        EXPECT_STREQ("Stuck Section", GetTutorialArray()->GetName(uint32_t(open)));
        m_Cards->CloseCard();
    };
    stuckCardOpens("the list as read first");
    TutorialTestSupport::WriteCard("Abalone", "Text=Abalone\r\n");
    GetTutorialArray()->Enumerate("Resources", 0);
    stuckCardOpens("a card added before the others");

    ASSERT_EQ(0, remove("Resources/Stuck Section.Tutorial.txt"));
    GetTutorialArray()->Enumerate("Resources", 0);
    ASSERT_EQ(-1, Card("Stuck Section"));
    TutorialTestSupport::ForgetSeenCards();
    m_Playfield->Update();
    EXPECT_EQ(-1, GetOpenTutorialIndex());
}

// A swap card that another card replaces leaves no targets behind: once no card is open, a press
// on a cell outside the old pair is taken again instead of being refused for good.
TEST_F(AnalysisTest, ASwapCardReplacedByAnotherCardLeavesNoTargets)
{
    Lay(kTwoMoveBoard);
    TutorialTestSupport::ForgetSeenCards();
    m_Playfield->Update();
    ASSERT_EQ(Card("Swap to Match 3"), GetOpenTutorialIndex());
    const CArrayPOD<CPoint>& targets = m_Playfield->GetTutorialTargets();
    ASSERT_EQ(2u, targets.GetCount());
    CPoint outside { -1, -1 };
    for (const CPoint& cell : { CPoint{ 1, 0 }, CPoint{ 5, 0 }, CPoint{ 5, 1 } })
        if (outside.x < 0 && targets.DoesNotContain(cell))
            outside = cell;
    ASSERT_NE(-1, outside.x);

    ShowTutorialOnce(Card("Stuck Section"), nullptr, nullptr, true);
    ASSERT_EQ(Card("Stuck Section"), GetOpenTutorialIndex());
    m_Cards->CloseCard();
    m_Playfield->Update();
    EXPECT_EQ(-1, GetOpenTutorialIndex());
    EXPECT_EQ(0u, m_Playfield->GetTutorialTargets().GetCount());
    EXPECT_TRUE(m_Playfield->OnPress(0, Center(outside.x, outside.y)));
}

// Cards in their order of priority: a lock before the swap card; the box cards after enough swaps
// without progress.
TEST_F(AnalysisTest, TutorialPriorityLockedThenSwapThenBoxes)
{
    Lay({ "#4###1", "2122#1", "#####2", "####L1" });
    TutorialTestSupport::ForgetSeenCards();
    ShowTutorialOnce(Card("Stuck Section"), nullptr, nullptr, true);
    m_Cards->CloseCard();
    m_Playfield->Update();
    EXPECT_EQ(Card("Locked Tile"), GetOpenTutorialIndex());
    EXPECT_EQ((Center(4, 3)), TutorialTestSupport::OpenCardTarget());
    m_Cards->CloseCard();

    Lay(kTwoMoveBoard);
    m_Playfield->Update();
    EXPECT_EQ(Card("Swap to Match 3"), GetOpenTutorialIndex());
    m_Cards->CloseCard();
    m_Playfield->Update();
    EXPECT_EQ(-1, GetOpenTutorialIndex());

    // Two swaps without progress: the pair of a swap that breaks a box is hinted.
    GetGameRules()->m_SwapsBeforeBreakABoxTutorial = 2;
    GetGameRules()->m_SwapsBeforeBreakThisBoxTutorial = 4;
    m_Playfield->SetSwapsSinceBoxProgress(2);
    m_Playfield->Update();
    EXPECT_EQ(Card("Try to beak boxes"), GetOpenTutorialIndex());
    EXPECT_EQ(2u, m_Playfield->GetTutorialTargets().GetCount());
    m_Cards->CloseCard();
    m_Playfield->SetSwapsSinceBoxProgress(4);
    m_Playfield->Update();
    EXPECT_EQ(Card("Break This Box"), GetOpenTutorialIndex());
    // At the first incomplete cell.
    EXPECT_EQ((Center(1, 0)), TutorialTestSupport::OpenCardTarget());
}

// Level index 4: no box card however many swaps; "Power-up Ready" still comes when the power-up
// is charged and a target exists, at the icon.
TEST_F(LateLevelTest, LevelFourShowsNoBoxCardButThePowerUpCard)
{
    ASSERT_EQ(4u, m_Playfield->GetLevel());
    Lay(kTwoMoveBoard);
    TutorialTestSupport::ForgetSeenCards();
    for (const char* seen : { "Stuck Section", "Swap to Match 3" })
        ShowTutorialOnce(Card(seen), nullptr, nullptr, true);
    m_Cards->CloseCard();
    GetGameRules()->m_SwapsBeforeBreakABoxTutorial = 0;
    GetGameRules()->m_SwapsBeforeBreakThisBoxTutorial = 0;
    GetGameRules()->m_SwapsBeforeWoodenBoxesAreSpecial = 0;
    m_Playfield->Update();
    EXPECT_EQ(-1, GetOpenTutorialIndex());

    // Clearing the 2 at (1, 2) drops the 1 above it onto the two 1s below.
    Lay({ "#1", "#1", "#2", "#1", "#1" });
    SetCharge(1.0f);
    m_Playfield->Update();
    EXPECT_EQ(Card("Power-up Ready"), GetOpenTutorialIndex());
    ASSERT_EQ(1u, m_Playfield->GetTutorialTargets().GetCount());
    EXPECT_EQ((CPoint{ 1, 2 }), m_Playfield->GetTutorialTargets()[0]);
    EXPECT_EQ(607, TutorialTestSupport::OpenCardTarget().x);
    EXPECT_EQ(528, TutorialTestSupport::OpenCardTarget().y);
}

// The box hints come after the long delay, after the short one once few boxes are left, and
// every two seconds while a box card shows; the delays are taken by the count of boxes, whichever
// of them is the shorter.
TEST_F(AnalysisTest, BoxHintsByTheNumberOfBoxesLeftAndTheOpenCard)
{
    CBoardEffects* effects = GetBoardEffects();
    effects->m_ShortDelayBoxCountThreshold = 2;
    struct SCase
    {
        const char*                 m_Name;
        float                       m_LongDelay;
        float                       m_ShortDelay;
        std::vector<std::string>    m_Board;
        const char*                 m_Card;
        int                         m_Updates;
    };
    const SCase cases[] = {
        { "four boxes: long", 1.5f, 0.5f, { "14", "42" }, nullptr, 91 },
        { "two boxes: short", 1.5f, 0.5f, { "CC", "42" }, nullptr, 31 },
        { "a box card: two seconds", 1.5f, 0.5f, { "14", "42" }, "Break This Box", 121 },
        { "the other box card", 1.5f, 0.5f, { "CC", "42" }, "Try to beak boxes", 121 },
        { "four boxes: a long delay shorter than the short one", 0.5f, 1.5f, { "14", "42" }, nullptr, 31 },
        { "two boxes: a short delay longer than the long one", 0.5f, 1.5f, { "CC", "42" }, nullptr, 91 },
        { "a box card before either delay", 2.5f, 3.0f, { "14", "42" }, "Break This Box", 121 },
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        effects->m_BoxRemainingHintLongDelay = c.m_LongDelay;
        effects->m_BoxRemainingHintShortDelay = c.m_ShortDelay;
        Lay(c.m_Board);
        if (c.m_Card)
            ShowTutorialOnce(Card(c.m_Card), nullptr, nullptr, true);
        m_Playfield->ShowBoxHints();
        int reset = 0;
        for (int update = 1; update <= 200 && reset == 0; ++update) {
            m_Playfield->Update();
            if (m_Playfield->GetBoxHintTimer() == 0.0f)
                reset = update;
        }
        EXPECT_NEAR(c.m_Updates, reset, 1);
        m_Cards->CloseCard();
    }
}
