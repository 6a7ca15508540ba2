// The high-score window, its list pane and the pending end-of-game window.
#include "StatsDisplayWindow.h"

#include "Font.h"
#include "GameStats.h"
#include "JButton.h"
#include "JHeader.h"
#include "JListBox.h"
#include "JStatic.h"
#include "JTabControl.h"
#include "LocalizedString.h"
#include "PlayerStats.h"
#include "Playfield.h"
#include "Stats.h"
#include "StringParse.h"

#include <stdint.h>

#include <algorithm>

// Turns archived games into a sorted score table and wraps it in a menu window. The pane makes
// tab-separated row texts, the header supplies the columns and their order, and the list box draws
// and sorts the rows through CompareCells. The window's constructor joins them in a fixed order:
// columns, rows, list, column width, message, buttons. The pointer below is a single slot for a
// window built at the end of a game: storing another deletes the one waiting, and taking it
// empties the slot.
CStatsDisplayWindow* g_StatsDisplayWindow = nullptr;

namespace {

CLocalizedString s_CloseText("Close");
CLocalizedString s_HighScoresText("High Scores");
CLocalizedString s_PlayersText("Players");
CLocalizedString s_InternetScoresText("Internet Scores");
CLocalizedString s_ShowWinScreenText("Show Win Screen");
CLocalizedString s_PlayerColumnText("Player");
CLocalizedString s_ScoreColumnText("Score");
CLocalizedString s_TimeColumnText("Time");
CLocalizedString s_StartColumnText("Start");
CLocalizedString s_EndColumnText("End");
// Titles of statistics pages this window does not show; they stay translatable.
CLocalizedString s_GamesText("Games");
CLocalizedString s_TotalTimeText("Total Time");
CLocalizedString s_BoardsText("Boards");
CLocalizedString s_RingsText("Rings");
CLocalizedString s_BestScoreText("Best Score");

const int kAlignLeft = 0;
const int kAlignRight = 2;
const int kSortAsNumber = 0;
const int kSortAsText = 1;
const int kAscending = 0;
const int kDescending = 1;
const int kScoreColumn = 1;
const int kCloseMarginY = 4;

// The value of the leading decimal digits; one too large for 64 bits stays at the largest value.
int64_t LeadingNumber(const char* text)
{
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        const int digit = *text - '0';
        // Tested before the multiplication, which would otherwise overflow. With digit 7 the limit
        // is 922337203685477580, and that value still passes, giving exactly INT64_MAX; with digit
        // 8 the limit is one lower, so the same value is cut off.
        if (value > (INT64_MAX - digit) / 10)
            return INT64_MAX;
        value = value * 10 + digit;
    }
    return value;
}

CJString ThousandsText(uint32_t value)
{
    CJString text;
    // The value is formatted as an int, so anything above 2147483647 is shown as 2147483647
    // instead of turning negative.
    text.FormatWithThousands(value > uint32_t(INT32_MAX) ? INT32_MAX : int(value));
    return text;
}

} // namespace

// ---- the list pane ----------------------------------------------------------------------------------

CStatsListWindow::CStatsListWindow(CJWindow* parent, const CJString& text, CGameStats* highlight)
    : CJSolidWindow(parent, text),
      m_pHeader(nullptr),
      m_pList(nullptr),
      m_pHighlight(highlight),
      m_HighlightRecord(-1)
{
}

CStatsListWindow::~CStatsListWindow()
{
    // The list box goes with the children, after this part: it must not read the rows then.
    if (m_pList)
        m_pList->SetItemsFromArray(nullptr, nullptr);
    m_Rows.RemoveAll();
}

CHighScoreListWindow::CHighScoreListWindow(CJWindow* parent, const CJString& text, CGameStats* highlight)
    : CStatsListWindow(parent, text, highlight)
{
}

// The column order must match the order of the fields FillRows joins with tabs. The widths add up
// to 540 of the header's 560 pixels; FitPlayerColumn hands out the remaining 20.
void CHighScoreListWindow::AddColumns()
{
    m_pHeader->AddColumn(s_PlayerColumnText.GetString(), 190, nullptr, kAlignLeft, kSortAsText, kAscending);
    m_pHeader->AddColumn(s_ScoreColumnText.GetString(), 120, nullptr, kAlignRight, kSortAsNumber, kDescending);
    m_pHeader->AddColumn(s_TimeColumnText.GetString(), 100, nullptr, kAlignRight, kSortAsNumber, kDescending);
    m_pHeader->AddColumn(s_StartColumnText.GetString(), 65, nullptr, kAlignRight, kSortAsNumber, kDescending);
    m_pHeader->AddColumn(s_EndColumnText.GetString(), 65, nullptr, kAlignRight, kSortAsNumber, kDescending);
    // Counted from 0, so 1 is the score. A column added in front of it would also upset the column
    // 0 tests in CompareCells and FitPlayerColumn.
    m_pHeader->SetSortColumn(kScoreColumn);
}

void CHighScoreListWindow::FillRows()
{
    // Both results are reset before the early return below, so without a current player the list
    // is empty and nothing is highlighted.
    m_Rows.RemoveAll();
    m_HighlightRecord = -1;
    CStats& stats = GetStats();
    // Every player's record is of the current player's set, which needs a current player.
    if (!stats.GetCurrentPlayer())
        return;
    for (uint32_t i = 0; i < stats.GetPlayerCount(); ++i) {
        CPlayerStats* player = stats.GetPlayer(i);
        CPlayerStatsForBoardSet* record = player->GetBoardSetStats(-1);
        for (uint32_t g = 0; g < record->m_AllGamesPlayed.GetCount(); ++g) {
            CGameStats* game = record->m_AllGamesPlayed[g];
            CJString time;
            CJString::FormatClockTime(double(game->m_SecondsPlayed), time);
            CJString start;
            // Board numbers are stored from 0 and shown from 1: a game begun on board 0 reads "1".
            start.Format("%u", game->m_StartingBoardNumber + 1);
            CJString end;
            end.Format("%u", game->m_EndingBoardNumber + 1);
            // The name is appended as a string: a name of 16-bit letters is no 8-bit text for "%s".
            CJString text = player->m_Name;
            text.AppendFormat("\t%s\t%s\t%s\t%s", ThousandsText(game->m_PointsScored).GetText(), time.GetText(),
                              start.GetText(), end.GetText());
            // The row's value is the player's index, which all games of one player share. Only the
            // record returned by Add identifies a single game.
            const int32_t added = m_Rows.Add(text, i);
            // Compared by address: the highlight must be the archived object itself, as a copy
            // with equal scores would not be found.
            if (game == m_pHighlight)
                m_HighlightRecord = added;
        }
    }
}

// The player column's 190 pixels hold most names, but not sixteen wide letters: such a name lost
// its last letter at the column's edge. The header is wider than its columns, and the column
// takes what the widest name needs from that spare room; the columns after it move right.
void CHighScoreListWindow::FitPlayerColumn()
{
    // Needs the list box for its font, so the constructor calls this after creating the list. If
    // the list, font, header or columns are missing, the width stays as it is.
    CFont* font = m_pList ? m_pList->GetFont() : nullptr;
    if (!font || !m_pHeader || m_pHeader->GetColumnCount() == 0)
        return;
    int widest = 0;
    for (uint32_t i = 0; i < m_Rows.GetCount(); ++i) {
        const CJString row = m_Rows.GetNameString(i);
        const int tab = row.Find(uint16_t('\t'));
        // The name is the text before the first tab; a row without a tab is measured whole.
        widest = std::max(widest, font->GetTextWidth(tab < 0 ? row : row.Mid(0, unsigned(tab))));
    }
    int columns = 0;
    for (uint32_t i = 0; i < m_pHeader->GetColumnCount(); ++i)
        columns += m_pHeader->GetColumnWidth(int(i));
    const int current = m_pHeader->GetColumnWidth(0);
    // The cap is the present width plus the header's spare room: 190 + 560 - 540 = 210. A name
    // needing 200 gets 200, one needing 230 gets 210, and one needing 150 leaves the column at
    // 190.
    const int wanted = std::min(widest + 2 * m_pHeader->GetTextMargin(), current + m_pHeader->GetWidth() - columns);
    if (wanted > current)
        m_pHeader->SetColumnWidth(0, wanted, false);
}

// Answers in ascending order for every column, even those added as descending; the direction is
// not known here. Equal cells give 0, and the tree and item arguments are ignored.
int CHighScoreListWindow::CompareCells(uint32_t column, const char* a, const char* b, CVirtualTree*, uint32_t,
                                       uint32_t)
{
    if (column == 0)
        return CompareNoCase(a, b);
    // A 32-bit difference of two large values would overflow into the wrong sign.
    const int64_t valueA = LeadingNumber(a);
    const int64_t valueB = LeadingNumber(b);
    return valueA < valueB ? -1 : (valueA > valueB ? 1 : 0);
}

// ---- the window ---------------------------------------------------------------------------------------

CStatsDisplayWindow::CStatsDisplayWindow(CJWindow* parent, CGameStats* highlight, const CJString* message)
    : CMenuWindow(parent, s_HighScoresText.GetString()),
      m_pCloseButton(nullptr),
      m_pPages(nullptr),
      m_pWinScreenButton(nullptr),
      m_pPane(nullptr),
      m_pMessage(nullptr)
{
    m_pPages = new (__FILE__, __LINE__) CJTabControl(this);
    m_pPages->SetTabStripVisible(false);

    CHighScoreListWindow* pane =
        new (__FILE__, __LINE__) CHighScoreListWindow(this, s_HighScoresText.GetString(), highlight);
    m_pPane = pane;

    pane->m_pHeader = new (__FILE__, __LINE__) CJHeader(pane);
    pane->m_pHeader->SetWidth(CHighScoreListWindow::kListWidth);
    pane->AddChild(pane->m_pHeader, ePlaceClientTopLeft);
    // Called here and not in the pane's base constructor, where these virtual methods would not
    // yet reach the subclass. The header must exist first, because AddColumns writes to it.
    pane->AddColumns();
    pane->FillRows();

    CJListBox* list = new (__FILE__, __LINE__) CJListBox(pane, &pane->m_Rows, nullptr, 999999, 1);
    pane->m_pList = list;
    // Set before the rows are handed over, so that a sort made at that point already uses this
    // comparison.
    list->m_pCompareCallback = &CHighScoreListWindow::CompareCells;
    list->SetHeader(pane->m_pHeader);
    list->SetItemsFromArray(&pane->m_Rows, nullptr);
    list->SetSize(CHighScoreListWindow::kListWidth, CHighScoreListWindow::kListHeight);
    pane->FitPlayerColumn();
    pane->AddChild(list, ePlaceBelowPrevious, nullptr, 0, 1);
    // The highlight is given as a record, the place in m_Rows, and not as a position in the sorted
    // view.
    if (highlight)
        list->SelectItem(pane->m_HighlightRecord, 1);

    if (message) {
        m_pMessage = new (__FILE__, __LINE__) CJStatic(pane, *message);
        // The wrap width comes first because the message's height, read next, depends on how its
        // text wraps.
        m_pMessage->SetWrapWidth(list->GetWidth(), -1);
        // The list gives up the message's height and the gap, so the pane grows no taller: with a
        // message of 40 and a gap of 5, 360 becomes 315.
        list->SetHeight(list->GetHeight() - m_pMessage->GetHeight() - pane->GetSiblingSpacing());
        pane->AddChild(m_pMessage, ePlaceBelow, list);
    }

    m_pPages->AddPage(pane);
    m_pPages->SelectPageSilently(0);
    AddChild(m_pPages, ePlaceClientTopLeft);

    CStats& stats = GetStats();
    // The current player is checked before the win totals are asked for. Without a win the button
    // pointer stays null, which OnChildNotify has to allow for.
    if (stats.GetCurrentPlayer() && stats.GetWinTotals(stats.GetSelectedBoardSet())) {
        m_pWinScreenButton = new (__FILE__, __LINE__) CJButton(this, s_ShowWinScreenText.GetString());
        AddChild(m_pWinScreenButton, ePlaceBelowPreviousCentered, nullptr, kDefaultMargin, 0);
    }

    m_pCloseButton = new (__FILE__, __LINE__) CJButton(this, s_CloseText.GetString());
    // Placed below whatever was added last: the win screen button if there is one, otherwise the
    // pages.
    AddChild(m_pCloseButton, ePlaceBelowPreviousCentered, nullptr, kDefaultMargin, kCloseMarginY);
    SetDefaultButton(m_pCloseButton);
    SetCancelButton(m_pCloseButton);
}

CStatsDisplayWindow::~CStatsDisplayWindow()
{
    // A window destroyed while still waiting clears the slot, so that
    // TakePendingStatsDisplayWindow cannot hand out a deleted one.
    if (g_StatsDisplayWindow == this)
        g_StatsDisplayWindow = nullptr;
}

void CStatsDisplayWindow::OnChildNotify(CJWindow* sender, int code)
{
    if (code == eNotifyActivated && sender && sender == m_pCloseButton) {
        OnCloseRequest();   // deletes this window: nothing may follow
        return;
    }
    // The test of sender matters here: the button may be null, and a null sender would otherwise
    // match it.
    if (code == eNotifyActivated && sender && sender == m_pWinScreenButton) {
        // Must come before OnCloseRequest, which deletes this window. After that only the
        // playfield is used, if there is one.
        DiscardPreviousMenus();
        OnCloseRequest();
        if (CBrinewickPlayfield* playfield = GetCurrentPlayfield())
            playfield->OnStatsWindowClosed();
        return;
    }
    CMenuWindow::OnChildNotify(sender, code);
}

// ---- the pending window -------------------------------------------------------------------------------

void SetPendingStatsDisplayWindow(CStatsDisplayWindow* window)
{
    // Storing the window that is already waiting must not delete it.
    if (g_StatsDisplayWindow == window)
        return;
    CStatsDisplayWindow* waiting = g_StatsDisplayWindow;
    // Emptied before the delete, so the slot never points at a window being destroyed. Passing
    // null simply discards the waiting window.
    g_StatsDisplayWindow = nullptr;
    delete waiting;
    g_StatsDisplayWindow = window;
}

CStatsDisplayWindow* TakePendingStatsDisplayWindow()
{
    CStatsDisplayWindow* window = g_StatsDisplayWindow;
    g_StatsDisplayWindow = nullptr;
    return window;
}
