// The high-score window: its columns, the rows of every player's archived games and their order,
// the highlighted game with the message under the list, the win-screen button, and the window
// made at the end of a game that waits for the main menu.
#include "StatsDisplayWindow.h"

#include "MenuTestSupport.h"
#include "StatsTestSupport.h"

#include "Font.h"
#include "GameStats.h"
#include "JHeader.h"
#include "JListBox.h"
#include "JStatic.h"
#include "JTabControl.h"
#include "MainMenu.h"
#include "NamedGeneralObject.h"
#include "PlayerStats.h"
#include "Stats.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>

using namespace MenuTestSupport;

namespace {

const int kKeyEscape = 27;

const bool g_StatsWindowReset = TestIsolation::AddReset([] { SetPendingStatsDisplayWindow(nullptr); });

// The rows as the list shows them, top first, joined by "|" with the tabs as ",".
std::string ShownRows(CJListBox* list)
{
    std::string rows;
    for (uint32_t row = 0; row < list->GetRowCount(); ++row) {
        std::string text = list->GetRowText(int32_t(row)).GetText();
        for (char& c : text)
            if (c == '\t')
                c = ',';
        rows += (rows.empty() ? "" : "|") + text;
    }
    return rows;
}

class StatsDisplayWindowTest : public MenuTest
{
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        m_Ann = GetStats().GetCurrentPlayer();
    }

    void TearDown() override
    {
        SetPendingStatsDisplayWindow(nullptr);
        MenuTest::TearDown();
    }

    // A profile that selected the same set as Ann; Ann stays the current player.
    CPlayerStats* AddPlayer(const char* name)
    {
        const uint32_t current = GetStats().GetCurrentPlayerIndex();
        CPlayerStats* player = StatsTestSupport::NewPlayer(name);
        player->m_SelectedBoardSet = m_Ann->m_SelectedBoardSet;
        GetStats().AddPlayer(player);
        for (uint32_t i = 0; i < GetStats().GetPlayerCount(); ++i)
            if (GetStats().GetPlayer(i) == m_Ann)
                GetStats().SetCurrentPlayer(i);
        (void)current;
        return player;
    }

    // An archived game of the player in the current set.
    CGameStats* Archive(CPlayerStats* player, uint32_t points, float seconds, uint32_t start, uint32_t end)
    {
        CGameStats* game = new (__FILE__, __LINE__) CGameStats;
        game->m_PointsScored = points;
        game->m_SecondsPlayed = seconds;
        game->m_StartingBoardNumber = start;
        game->m_EndingBoardNumber = end;
        player->GetBoardSetStats(-1)->m_AllGamesPlayed.Add(game);
        return game;
    }

    CStatsDisplayWindow* Open(CGameStats* highlight = nullptr, const CJString* message = nullptr)
    {
        CStatsDisplayWindow* window = new (__FILE__, __LINE__) CStatsDisplayWindow(m_Root, highlight, message);
        m_Root->OpenWindow(window, ePlaceCentered);
        return window;
    }

    CPlayerStats* m_Ann = nullptr;
};

} // namespace

// Without archived games: the five columns over an empty list of 560 x 360, ranked by score,
// nothing selected, no message, no win-screen button; "Close" is pressed by Return and Escape.
TEST_F(StatsDisplayWindowTest, AnEmptyListUnderTheFiveColumns)
{
    CStatsDisplayWindow* window = Open();
    EXPECT_STREQ("High Scores", window->GetTextCString());
    CHighScoreListWindow* pane = window->GetPane();
    ASSERT_NE(nullptr, pane);
    EXPECT_EQ(1, window->GetPages()->GetPageCount());
    EXPECT_EQ(pane, window->GetPages()->GetPage(0));
    EXPECT_FALSE(window->GetPages()->IsTabStripVisible());

    struct SColumn
    {
        const char* m_Title;
        int         m_Width;
        int         m_Alignment;
        int         m_TextSort;
        int         m_Descending;
    };
    const SColumn columns[] = {
        { "Player", 190, 0, 1, 0 }, { "Score", 120, 2, 0, 1 }, { "Time", 100, 2, 0, 1 },
        { "Start", 65, 2, 0, 1 },   { "End", 65, 2, 0, 1 },
    };
    CJHeader* header = pane->GetHeader();
    ASSERT_EQ(5u, header->GetColumnCount());
    for (uint32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(columns[i].m_Title);
        const CHeaderColumn& column = header->GetColumn(i);
        EXPECT_STREQ(columns[i].m_Title, column.m_pTitle->GetText());
        EXPECT_EQ(columns[i].m_Width, column.m_Width);
        EXPECT_EQ(columns[i].m_Alignment, column.m_Alignment);
        EXPECT_EQ(columns[i].m_TextSort, column.m_TextSort);
        EXPECT_EQ(columns[i].m_Descending, column.m_SortDirection);
    }
    EXPECT_EQ(1, header->GetSortColumn());
    EXPECT_EQ(560, header->GetWidth());

    CJListBox* list = pane->GetList();
    EXPECT_EQ(0u, list->GetRowCount());
    EXPECT_EQ(560, list->GetWidth());
    EXPECT_EQ(360, list->GetHeight());
    EXPECT_EQ(header, list->GetHeader());
    EXPECT_EQ(-1, list->GetSelectedItem());
    EXPECT_EQ(nullptr, window->GetMessage());
    EXPECT_EQ(nullptr, window->GetWinScreenButton());
    ASSERT_NE(nullptr, window->GetCloseButton());
    EXPECT_STREQ("Close", window->GetCloseButton()->GetTextCString());
    EXPECT_EQ(window->GetCloseButton(), window->GetDefaultButton());
    EXPECT_EQ(window->GetCloseButton(), window->GetCancelButton());
    EXPECT_GE(window->GetCloseButton()->GetRect().top, window->GetPages()->GetRect().bottom);

    window->HandleKeyDown(kKeyEscape);
    EXPECT_EQ("", RootWindows()) << "Escape pressed Close";
}

// Two players' games and a third player without a record for the set: every game with its
// player's name, the points with separators, the clock time and 1-based levels, ranked by score
// (12,345 before 1,000 before 999); by time an hour comes before nine minutes 59.
TEST_F(StatsDisplayWindowTest, EveryPlayersGamesRankedByScoreAndByTime)
{
    CPlayerStats* ben = AddPlayer("Ben");
    CPlayerStats* cid = AddPlayer("Cid");
    Archive(m_Ann, 999, 599.0f, 0, 2);
    Archive(ben, 1000, 3600.0f, 1, 1);
    Archive(m_Ann, 12345, 61.5f, 0, 9);
    const uint32_t cidRecords = cid->m_StatsForBoardSets.GetCount();

    CStatsDisplayWindow* window = Open();
    CHighScoreListWindow* pane = window->GetPane();
    CJListBox* list = pane->GetList();
    EXPECT_EQ("Ann,12,345,00:01:01,1,10|Ben,1,000,01:00:00,2,2|Ann,999,00:09:59,1,3", ShownRows(list));
    EXPECT_EQ(cidRecords + 1, cid->m_StatsForBoardSets.GetCount()) << "an empty record was made for the set";

    // The records follow the players' list order (a new profile goes in front of the last one:
    // Ben, Cid, Ann) with the players' indexes as values.
    CTypedDynamicList<unsigned int>& rows = pane->GetRows();
    ASSERT_EQ(3u, rows.GetCount());
    EXPECT_STREQ("Ben\t1,000\t01:00:00\t2\t2", rows.GetName(0));
    EXPECT_STREQ("Ann\t999\t00:09:59\t1\t3", rows.GetName(1));
    for (uint32_t record = 0; record < 3; ++record) {
        const char* name = GetStats().GetPlayer(rows.GetValue(record))->m_Name.GetText();
        EXPECT_EQ(0, strncmp(name, rows.GetName(record), strlen(name))) << record;
    }

    CJHeader* header = pane->GetHeader();
    header->SetSortColumn(2);
    list->Sort();
    EXPECT_EQ("Ben,1,000,01:00:00,2,2|Ann,999,00:09:59,1,3|Ann,12,345,00:01:01,1,10", ShownRows(list));
    header->SetSortColumn(0);
    list->Sort();
    EXPECT_EQ(0u, ShownRows(list).find("Ann,")) << ShownRows(list);
    EXPECT_EQ(std::string::npos, ShownRows(list).find("Cid"));
}

// The player column keeps its 190 pixels for short names; a name of sixteen wide letters gets what
// it needs from the header's spare room, the columns after it moving right and none cut.
TEST_F(StatsDisplayWindowTest, AWideNameWidensThePlayerColumnFromTheSpareRoom)
{
    Archive(m_Ann, 999, 599.0f, 0, 2);
    CStatsDisplayWindow* window = Open();
    EXPECT_EQ(190, window->GetPane()->GetHeader()->GetColumnWidth(0)) << "Ann fits";
    delete window;

    CPlayerStats* wide = AddPlayer("WWWWWWWWWWWWWWWW");
    Archive(wide, 1000, 60.0f, 0, 1);
    window = Open();
    CJHeader* header = window->GetPane()->GetHeader();
    CJListBox* list = window->GetPane()->GetList();
    const int needed = list->GetFont()->GetTextWidth(wide->m_Name) + 2 * header->GetTextMargin();
    ASSERT_GT(needed, 190);
    const int spare = 560 - (190 + 120 + 100 + 65 + 65);
    EXPECT_EQ(std::min(needed, 190 + spare), header->GetColumnWidth(0));
    const int widths[] = { 120, 100, 65, 65 };
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(widths[i - 1], header->GetColumnWidth(i)) << i;
    EXPECT_LE(header->GetColumnX(4) + header->GetColumnWidth(4), header->GetWidth()) << "the last column whole";
}

// A name is the row's first cell as the player typed it, whether its letters fit in 8 bits or not.
TEST_F(StatsDisplayWindowTest, NamesBeyondAsciiFillTheirCellWhole)
{
    const char16_t* names[] = { u"Zo\u00EB", u"\u0141ucja", u"\u674E\u660E" };
    for (const char16_t* name : names) {
        CPlayerStats* player = AddPlayer("");
        player->m_Name = CJString(name);
        Archive(player, 500, 30.0f, 0, 1);
    }
    CStatsDisplayWindow* window = Open();
    CTypedDynamicList<unsigned int>& rows = window->GetPane()->GetRows();
    ASSERT_EQ(3u, rows.GetCount());
    for (uint32_t record = 0; record < rows.GetCount(); ++record) {
        const CJString& name = GetStats().GetPlayer(rows.GetValue(record))->m_Name;
        CJString expected = name;
        expected += "\t500\t00:00:30\t1\t2";
        EXPECT_EQ(0, rows.GetNameString(record).Compare(expected)) << record;
    }
}

// The cells as the list box hands them over (digits only for numeric columns): names ignoring
// case, numbers by their value also beyond 32 bits, clock times as one number.
TEST(HighScoreListCells, CompareByNameOrByValue)
{
    struct SCase
    {
        uint32_t    m_Column;
        const char* m_A;
        const char* m_B;
        int         m_Sign;
    };
    const SCase cases[] = {
        { 0, "ann", "ANN", 0 },
        { 0, "ann", "Ben", -1 },
        { 0, "Cid", "ben", 1 },
        { 1, "12345", "1000", 1 },
        { 1, "999", "1000", -1 },
        { 1, "1000", "1000", 0 },
        { 1, "4294967296", "1", 1 },        // past 32 bits
        { 1, "3000000000", "1", 1 },        // a 32-bit difference would turn negative
        { 1, "1", "3000000000", -1 },
        { 2, "010000", "000959", 1 },       // 01:00:00 against 00:09:59
        { 3, "", "0", 0 },
        { 4, "12.5", "12", 0 },             // only the leading digits count
        { 1, "99999999999999999999999", "9223372036854775806", 1 },     // too long: the largest value
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(std::string(test.m_A) + " / " + test.m_B);
        const int result = CHighScoreListWindow::CompareCells(test.m_Column, test.m_A, test.m_B, nullptr, 0, 1);
        EXPECT_EQ(test.m_Sign, result > 0 ? 1 : (result < 0 ? -1 : 0));
    }
}

// The game just archived is selected and the message, wrapped at the list's width, takes its
// height from the list; a highlight that is not archived selects nothing.
TEST_F(StatsDisplayWindowTest, TheHighlightedGameAndTheMessageBelowTheList)
{
    Archive(m_Ann, 5000, 100.0f, 0, 1);
    CGameStats* last = Archive(m_Ann, 1000, 30.0f, 0, 0);
    const CJString message(
        "Your score of 1,000 ranks number 2 in the high scores list.  A long sentence follows it so that the text "
        "needs more than one line at the width of the list, which is five hundred and sixty pixels wide.");
    CStatsDisplayWindow* window = Open(last, &message);
    CHighScoreListWindow* pane = window->GetPane();
    CJListBox* list = pane->GetList();
    EXPECT_EQ(1, pane->GetHighlightRecord());
    EXPECT_EQ(1, list->GetSelectedItem());
    EXPECT_EQ(1, list->GetSelectedRow()) << "second by score";

    CJStatic* text = window->GetMessage();
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(pane, text->GetParent());
    EXPECT_EQ(560, text->GetWrapWidth());
    EXPECT_GT(text->GetHeight(), m_Font->GetCharHeight()) << "wrapped onto more lines";
    EXPECT_LE(text->GetWidth(), 560);
    EXPECT_EQ(360 - text->GetHeight() - pane->GetSiblingSpacing(), list->GetHeight());
    EXPECT_EQ(list->GetRect().left, text->GetRect().left);
    EXPECT_GT(text->GetRect().top, list->GetRect().bottom - 1);
    delete window;

    CGameStats stranger;
    window = Open(&stranger, nullptr);
    EXPECT_EQ(-1, window->GetPane()->GetHighlightRecord());
    EXPECT_EQ(-1, window->GetPane()->GetList()->GetSelectedItem());
    EXPECT_EQ(360, window->GetPane()->GetList()->GetHeight());
}

// Only after the player won the set: "Show Win Screen" drops the menus behind the window, closes
// it and puts the playfield into its won-set state; "Close" brings back the menu it replaced.
TEST_F(StatsDisplayWindowTest, TheWinScreenButtonOnceTheSetWasWon)
{
    CMenuWindow* back = new (__FILE__, __LINE__) CMenuWindow(m_Root, "Back");
    m_Root->OpenWindow(back, ePlaceCentered);
    back->OpenSubMenu(new (__FILE__, __LINE__) CStatsDisplayWindow(m_Root, nullptr, nullptr), true);
    CStatsDisplayWindow* window = dynamic_cast<CStatsDisplayWindow*>(m_Root->GetFirstChild());
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(nullptr, window->GetWinScreenButton());
    window->GetCloseButton()->Click();
    EXPECT_EQ("Back", RootWindows()) << "the replaced menu came back";

    GetStats().GetCurrentBoardSetStats()->m_pWinTotals = new (__FILE__, __LINE__) CGameStats;
    back->OpenSubMenu(new (__FILE__, __LINE__) CStatsDisplayWindow(m_Root, nullptr, nullptr), true);
    window = dynamic_cast<CStatsDisplayWindow*>(m_Root->GetFirstChild());
    ASSERT_NE(nullptr, window);
    CJButton* win = window->GetWinScreenButton();
    ASSERT_NE(nullptr, win);
    EXPECT_STREQ("Show Win Screen", win->GetTextCString());
    EXPECT_GE(win->GetRect().top, window->GetPages()->GetRect().bottom);
    EXPECT_GT(window->GetCloseButton()->GetRect().top, win->GetRect().bottom);
    win->Click();
    EXPECT_EQ("", RootWindows()) << "neither the window nor the menu behind it is left";
    EXPECT_EQ(uint32_t(kPlayfieldWonSet), m_Playfield->GetState());
}

// One window waits at a time: a newer one deletes the one still waiting, and taking it empties
// the slot; a waiting window that is deleted leaves the slot empty.
TEST_F(StatsDisplayWindowTest, OneWindowWaitsForTheMainMenu)
{
    CStatsDisplayWindow* first = new (__FILE__, __LINE__) CStatsDisplayWindow(nullptr, nullptr, nullptr);
    SetPendingStatsDisplayWindow(first);
    EXPECT_EQ(first, g_StatsDisplayWindow);
    CStatsDisplayWindow* second = new (__FILE__, __LINE__) CStatsDisplayWindow(nullptr, nullptr, nullptr);
    SetPendingStatsDisplayWindow(second);   // the first is deleted (the sanitizer build sees a leak or a double delete)
    EXPECT_EQ(second, g_StatsDisplayWindow);
    EXPECT_EQ(second, TakePendingStatsDisplayWindow());
    EXPECT_EQ(nullptr, g_StatsDisplayWindow);
    EXPECT_EQ(nullptr, TakePendingStatsDisplayWindow());
    SetPendingStatsDisplayWindow(second);
    delete second;
    EXPECT_EQ(nullptr, g_StatsDisplayWindow);
}

// The first game of the set ends with 1,000 points: the main menu's next update opens "High
// Scores" over it with that game's row selected and its rank below the list.
TEST_F(StatsDisplayWindowTest, TheEndOfAGameOpensTheHighScoresOverTheMainMenu)
{
    WriteMenuOptions();
    GetGeneralObjectArray()->SetFolder("General Objects", "Resources", 0);
    AddUnknownFishAndRereadObjects();

    // An earlier window still waiting is replaced.
    SetPendingStatsDisplayWindow(new (__FILE__, __LINE__) CStatsDisplayWindow(nullptr, nullptr, nullptr));
    GetStats().ResetCurrentGame();
    GetStats().GetCurrentGame()->m_PointsScored = 1000;
    m_Playfield->EndGame(false);
    CStatsDisplayWindow* waiting = g_StatsDisplayWindow;
    ASSERT_NE(nullptr, waiting);
    CGameStats* archived = m_Playfield->GetEndGameArchivedGame();
    ASSERT_NE(nullptr, archived);
    EXPECT_EQ(archived, waiting->GetPane()->GetHighlight());

    CMainMenu* menu = CreateMainMenu();
    m_Root->AddChildInFront(menu, ePlaceNone);
    UpdateRoot();
    EXPECT_EQ(nullptr, g_StatsDisplayWindow);
    EXPECT_EQ(waiting, m_Root->GetFirstChild());
    EXPECT_EQ(menu, waiting->GetBackMenu());
    EXPECT_EQ("Ann,1,000,00:00:00,1,1", ShownRows(waiting->GetPane()->GetList()));
    EXPECT_EQ(0, waiting->GetPane()->GetList()->GetSelectedItem());
    ASSERT_NE(nullptr, waiting->GetMessage());
    std::string message = waiting->GetMessage()->GetTextCString();
    for (char& c : message)
        if (c == '\n')
            c = ' ';
    EXPECT_EQ("Your score of 1,000 ranks number 1 in the high scores list and is your personal best.", message);

    waiting->GetCloseButton()->Click();
    EXPECT_EQ(menu, m_Root->GetFirstChild());
    CloseMainMenu();
}
