#include "ScriptedSession.h"

#include "BoardLayout.h"
#include "Brinewick.h"
#include "Debug.h"
#include "GameBaseServices.h"
#include "HalUnix.h"
#include "JButton.h"
#include "MainLoop.h"
#include "MainMenu.h"
#include "MyFishWindow.h"
#include "PlayerMenus.h"
#include "ScreenFrame.h"
#include "SlideShow.h"
#include "ScreenWindow.h"
#include "Playfield.h"
#include "SoundHooks.h"
#include "Tile.h"
#include "TileStyleSheet.h"
#include "Tutorials.h"

#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <math.h>
#include <unistd.h>

#include <set>
#include <vector>

namespace {

// The fixed-step clock: it moves to whatever time the main loop waits for, and a little at every
// reading, so that start-up waits that only watch the clock end too.
int64_t g_Now = 1000000;

int64_t ReadFixedClock()
{
    g_Now += 50;
    return g_Now;
}

void SleepUntilFixed(int64_t microseconds)
{
    if (microseconds > g_Now)
        g_Now = microseconds;
}

bool NoInputWait(int64_t)
{
    return false;
}

bool NoEventWaiting()
{
    return false;
}

// The start pictures' waits and fades, and the screen's palette fades, read milliseconds of their
// own: with a fixed step each reading moves them on by 25 ms, so that they end after a few dozen
// drawn frames.
uint32_t g_FadeMilliseconds = 1000;

uint32_t ReadFadeClock()
{
    g_FadeMilliseconds += 25;
    return g_FadeMilliseconds;
}

const SMainLoopWaitHooks kFixedStepHooks = { SleepUntilFixed, NoInputWait, NoEventWaiting };

void PushMouse(uint8_t type, int32_t x, int32_t y)
{
    SDL_Event event;
    memset(&event, 0, sizeof(event));
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = uint16_t(x);
        event.motion.y = uint16_t(y);
    } else {
        event.button.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = uint16_t(x);
        event.button.y = uint16_t(y);
    }
    SDL_PushEvent(&event);
}

void PushKeyStroke(SDLKey key, uint16_t unicode)
{
    for (uint8_t type : { uint8_t(SDL_KEYDOWN), uint8_t(SDL_KEYUP) }) {
        SDL_Event event;
        memset(&event, 0, sizeof(event));
        event.type = type;
        event.key.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.unicode = type == SDL_KEYDOWN ? unicode : 0;
        SDL_PushEvent(&event);
    }
}

bool WriteSmallFile(const std::string& path, const char* text)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = fputs(text, file) >= 0;
    return fclose(file) == 0 && written;
}

void MakeFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0700);
    mkdir(path.c_str(), 0700);
}

// What the player sees of one cell.
struct SCellView
{
    uint32_t m_Kind = BOARD_NO_VALUE;  // the tile's kind; BOARD_NO_VALUE: no tile to match with
    bool     m_Movable = false;        // a tile without a chain
    bool     m_Done = false;           // its box is broken
};

struct SSwap
{
    int32_t m_Column = 0, m_Row = 0, m_ToColumn = 0, m_ToRow = 0;
    bool operator<(const SSwap& o) const
    {
        return m_Column != o.m_Column ? m_Column < o.m_Column
             : m_Row != o.m_Row       ? m_Row < o.m_Row
             : m_ToColumn != o.m_ToColumn ? m_ToColumn < o.m_ToColumn
                                          : m_ToRow < o.m_ToRow;
    }
};

class CBoardView
{
public:
    explicit CBoardView(CBoardLayout* board) : m_Columns(board->GetColumns()), m_Rows(board->GetRows())
    {
        for (int32_t row = 0; row < m_Rows; ++row)
            for (int32_t column = 0; column < m_Columns; ++column) {
                CTile* tile = board->GetTile(column, row);
                SCellView cell;
                const uint32_t value = board->GetTileValue(column, row);
                const CTileStyleSheet* sheet = value >= 1 && value < TILE_STYLE_LIMIT ? tile->GetTileStyleSheet() : nullptr;
                // The undo tile is no kind: three of them make no run.
                if (sheet && !sheet->IsUndoTileStyle()) {
                    cell.m_Kind = value;
                    cell.m_Movable = tile->GetLocked() == 0;
                }
                cell.m_Done = tile->HasBeenCompleted();
                m_Cells.push_back(cell);
            }
    }

    bool operator==(const CBoardView& o) const
    {
        if (m_Cells.size() != o.m_Cells.size())
            return false;
        for (size_t i = 0; i < m_Cells.size(); ++i)
            if (m_Cells[i].m_Kind != o.m_Cells[i].m_Kind || m_Cells[i].m_Done != o.m_Cells[i].m_Done)
                return false;
        return true;
    }

    // Every playable cell shows a tile standing still in its place: nothing falls, slides or
    // fades.
    bool IsAtRest(CBoardLayout* board) const
    {
        for (int32_t row = 0; row < m_Rows; ++row)
            for (int32_t column = 0; column < m_Columns; ++column) {
                const CTile* tile = board->GetTile(column, row);
                if (!tile->IsPlayable())
                    continue;
                if (board->GetTileValue(column, row) == BOARD_NO_VALUE || tile->m_Matched != 0 ||
                    tile->m_ClearProgress > 0.0f || fabsf(tile->m_DrawOffsetX) + fabsf(tile->m_DrawOffsetY) > 0.01f)
                    return false;
            }
        return true;
    }

    // The swap whose runs break the most unbroken boxes (a run over broken ones still counts a
    // little); false when no swap makes a run.
    bool ChooseSwap(const std::set<SSwap>& refused, SSwap& chosen) const
    {
        double best = 0.0;
        for (int32_t row = 0; row < m_Rows; ++row)
            for (int32_t column = 0; column < m_Columns; ++column)
                for (int direction = 0; direction < 2; ++direction) {
                    SSwap swap;
                    swap.m_Column = column;
                    swap.m_Row = row;
                    swap.m_ToColumn = column + (direction == 0);
                    swap.m_ToRow = row + (direction == 1);
                    if (swap.m_ToColumn >= m_Columns || swap.m_ToRow >= m_Rows || refused.count(swap) ||
                        !At(column, row).m_Movable || !At(swap.m_ToColumn, swap.m_ToRow).m_Movable)
                        continue;
                    const double score = Score(swap);
                    if (score > best) {
                        best = score;
                        chosen = swap;
                    }
                }
        return best > 0.0;
    }

private:
    const SCellView& At(int32_t column, int32_t row) const    { return m_Cells[size_t(row * m_Columns + column)]; }

    double Score(const SSwap& swap) const
    {
        std::vector<SCellView> after = m_Cells;
        std::swap(after[size_t(swap.m_Row * m_Columns + swap.m_Column)], after[size_t(swap.m_ToRow * m_Columns + swap.m_ToColumn)]);
        std::set<int32_t> cells;
        RunsThrough(after, swap.m_Column, swap.m_Row, cells);
        RunsThrough(after, swap.m_ToColumn, swap.m_ToRow, cells);
        double score = 0.0;
        for (int32_t cell : cells)
            score += after[size_t(cell)].m_Done ? 0.05 : 1.0;
        return score;
    }

    void RunsThrough(const std::vector<SCellView>& cells, int32_t column, int32_t row, std::set<int32_t>& found) const
    {
        const uint32_t kind = cells[size_t(row * m_Columns + column)].m_Kind;
        if (kind == BOARD_NO_VALUE)
            return;
        auto same = [&](int32_t c, int32_t r) {
            return c >= 0 && r >= 0 && c < m_Columns && r < m_Rows && cells[size_t(r * m_Columns + c)].m_Kind == kind;
        };
        const int32_t directions[2][2] = { { 1, 0 }, { 0, 1 } };
        for (const auto& d : directions) {
            int32_t first = 0, last = 0;
            while (same(column - (first + 1) * d[0], row - (first + 1) * d[1]))
                ++first;
            while (same(column + (last + 1) * d[0], row + (last + 1) * d[1]))
                ++last;
            if (first + last + 1 >= 3)
                for (int32_t i = -first; i <= last; ++i)
                    found.insert((row + i * d[1]) * m_Columns + column + i * d[0]);
        }
    }

    int32_t                 m_Columns, m_Rows;
    std::vector<SCellView>  m_Cells;
};

// A board whose view has not changed for this many passes is at rest: longer than the pause and
// the fading of a cleared run.
constexpr int kQuietPasses = 30;

} // namespace

bool CScriptedSession::Start(const std::string& archive, const std::string& workFolder, std::string& error)
{
    const std::string resources = workFolder + "/resources", home = workFolder + "/home";
    MakeFolders(resources);
    MakeFolders(home);
    if (symlink(archive.c_str(), (resources + "/Data.ZIP").c_str()) != 0 || chdir(resources.c_str()) != 0) {
        error = "cannot set up " + resources;
        return false;
    }
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    ForgetUserDataFolder();
    // A window, not the whole screen.
    for (const char* file : { "Marlowind.CFG", "MarlowindCD.INI" }) {
        const std::string options = home + "/Marlowind/INI/" + file + "/Options";
        MakeFolders(options);
        if (!WriteSmallFile(options + "/Full Screen", "0")) {
            error = "cannot write the settings below " + home;
            return false;
        }
    }
    if (m_FixedStep) {
        SetClockSource(ReadFixedClock);
        SetMainLoopWaitHooks(&kFixedStepHooks);
        SetSlideShowClock(ReadFadeClock);
        SetScreenClock(ReadFadeClock);
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL does not start: ") + SDL_GetError();
        return false;
    }
    InstallGameBaseServices();
    InstallSoundHooks();
    CreateGame();
    if (!g_Game || !PassUntil([] { return g_MainMenu != nullptr && g_Game->IsMainMenuOpen(); }, 600)) {
        error = "the game did not reach its main menu";
        return false;
    }
    return true;
}

void CScriptedSession::Pass()
{
    ++m_Passes;
    RunMainLoopPass();
}

void CScriptedSession::Click(CJWindow* window)
{
    const CRect& rect = window->GetAbsoluteRect();
    const int32_t x = (rect.left + rect.right) / 2, y = (rect.top + rect.bottom) / 2;
    PushMouse(SDL_MOUSEMOTION, x, y);
    Pass();
    PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
    Pass();
    PushMouse(SDL_MOUSEBUTTONUP, x, y);
    Pass();
}

void CScriptedSession::TypeLine(const char* text)
{
    for (const char* c = text; *c; ++c) {
        const char lower = char(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c);
        PushKeyStroke(SDLKey(lower), uint16_t(uint8_t(*c)));
        Pass();
    }
    PushKeyStroke(SDLK_RETURN, '\r');
    Pass();
}

bool CScriptedSession::StartFirstLevel(const char* playerName, std::string& error)
{
    if (!g_MainMenu) {
        error = "no main menu";
        return false;
    }
    Click(g_MainMenu->GetPlayButton());
    CNewPlayerMenu* menu = nullptr;
    const bool asked = PassUntil([&menu] {
        for (CJWindow* w = g_Game->GetScreenWindow()->GetFirstChild(); w && !menu; w = w->GetNextSibling())
            menu = dynamic_cast<CNewPlayerMenu*>(w);
        return menu != nullptr;
    }, 300);
    if (!asked) {
        error = "\"Play Game\" asked for no player name";
        return false;
    }
    TypeLine(playerName);
    CBrinewickPlayfield* playfield = g_Game->GetPlayfield();
    if (!PassUntil([playfield] { return playfield->GetState() == kPlayfieldPlay && playfield->GetBoard(); }, 1200)) {
        error = "no board came into play after the name was given";
        return false;
    }
    return true;
}

bool CScriptedSession::PlayUntilLevelEnds(int maxPasses, std::string& error)
{
    CBrinewickPlayfield* playfield = g_Game->GetPlayfield();
    const int end = m_Passes + maxPasses;
    // Views held in vectors of at most one: a view has no empty state.
    std::vector<CBoardView> before;     // the view before the last move
    std::vector<CBoardView> previous;   // the view at the last pass
    SSwap last;
    std::set<SSwap> refused;            // moves the board gave back, for the view they were tried on
    int quiet = 0;
    while (m_Passes < end) {
        const uint32_t state = playfield->GetState();
        if (state == kPlayfieldLevelStats || state == kPlayfieldCompetitiveStats)
            return true;
        if (state != kPlayfieldPlay && state != kPlayfieldFadeIn && state != kPlayfieldBoardFinished) {
            error = "the level ended in state " + std::to_string(state) + " instead of its statistics";
            return false;
        }
        // A card with a button waits for it; the button works once its delay has run out.
        if (g_TutorialWindow && g_TutorialWindow->HasContinueButton() && !g_TutorialWindow->IsClosing()) {
            if (g_TutorialWindow->GetContinueDelay() <= 0.0f) {
                Click(g_TutorialWindow->GetContinueButton());
                ++m_CardsContinued;
            } else {
                Pass();
            }
            quiet = 0;
            continue;
        }
        CBoardLayout* board = playfield->GetBoard();
        if (state != kPlayfieldPlay || !board || playfield->GetStateTimer() > 0.0f) {
            Pass();
            quiet = 0;
            continue;
        }
        const CBoardView view(board);
        quiet = view.IsAtRest(board) && !playfield->IsSwapping(0) && !previous.empty() && previous[0] == view ? quiet + 1 : 0;
        previous.assign(1, view);
        if (quiet < kQuietPasses) {
            Pass();
            continue;
        }
        // The last move changed nothing: the board gave the tiles back.
        if (!before.empty() && before[0] == view)
            refused.insert(last);
        else
            refused.clear();
        // A tutorial's arrows point at the cells to swap, and the board takes no other press
        // meanwhile: the player follows them.
        const CArrayPOD<CPoint>& targets = playfield->GetTutorialTargets();
        // A card without a button that points at one thing (the power-up, the cell to use it on,
        // a stuck tile) waits for a press there.
        CPoint pointed;
        if (targets.GetCount() == 1)
            playfield->GetCellCenter(targets[0].x, targets[0].y, pointed);
        if ((targets.GetCount() == 1 || (targets.GetCount() == 0 && g_TutorialWindow && !g_TutorialWindow->IsClosing() &&
                                         g_TutorialWindow->GetTarget(pointed))) &&
            (targets.GetCount() == 1 || !g_TutorialWindow->HasContinueButton())) {
            PushMouse(SDL_MOUSEMOTION, pointed.x, pointed.y);
            Pass();
            PushMouse(SDL_MOUSEBUTTONDOWN, pointed.x, pointed.y);
            Pass();
            PushMouse(SDL_MOUSEBUTTONUP, pointed.x, pointed.y);
            Pass();
            ++m_Moves;
            quiet = 0;
            previous.clear();
            continue;
        }
        SSwap swap;
        if (targets.GetCount() == 2 && abs(targets[0].x - targets[1].x) + abs(targets[0].y - targets[1].y) == 1) {
            swap.m_Column = targets[0].x;
            swap.m_Row = targets[0].y;
            swap.m_ToColumn = targets[1].x;
            swap.m_ToRow = targets[1].y;
        } else if (!view.ChooseSwap(refused, swap)) {
            // No run left to make: the board marks its stuck tiles, and a press on one takes it
            // away (an unbroken box's first). Moves given back may be tried again later.
            if (quiet > 10 * kQuietPasses)
                refused.clear();
            CPoint stuck { -1, -1 };
            for (int32_t row = 0; row < board->GetRows(); ++row)
                for (int32_t column = 0; column < board->GetColumns(); ++column) {
                    CTile* tile = board->GetTile(column, row);
                    if (tile->IsPlayable() && tile->ShowsNoMoveMark() &&
                        (stuck.x < 0 || !tile->HasBeenCompleted()))
                        stuck = CPoint { column, row };
                }
            if (stuck.x < 0 || quiet < 3 * kQuietPasses) {
                Pass();
                continue;
            }
            CPoint centre;
            playfield->GetCellCenter(stuck.x, stuck.y, centre);
            PushMouse(SDL_MOUSEMOTION, centre.x, centre.y);
            Pass();
            PushMouse(SDL_MOUSEBUTTONDOWN, centre.x, centre.y);
            Pass();
            PushMouse(SDL_MOUSEBUTTONUP, centre.x, centre.y);
            Pass();
            ++m_Moves;
            quiet = 0;
            previous.clear();
            continue;
        }
        before.assign(1, view);
        last = swap;
        CPoint from, to;
        playfield->GetCellCenter(swap.m_Column, swap.m_Row, from);
        playfield->GetCellCenter(swap.m_ToColumn, swap.m_ToRow, to);
        // Press on the first tile, move most of the way to the second, let go.
        PushMouse(SDL_MOUSEMOTION, from.x, from.y);
        Pass();
        PushMouse(SDL_MOUSEBUTTONDOWN, from.x, from.y);
        Pass();
        PushMouse(SDL_MOUSEMOTION, from.x + (to.x - from.x) * 5 / 8, from.y + (to.y - from.y) * 5 / 8);
        Pass();
        PushMouse(SDL_MOUSEBUTTONUP, from.x + (to.x - from.x) * 5 / 8, from.y + (to.y - from.y) * 5 / 8);
        Pass();
        ++m_Moves;
        quiet = 0;
    }
    error = "the level did not end within " + std::to_string(maxPasses) + " passes (" + std::to_string(m_Moves) +
            " moves, state " + std::to_string(playfield->GetState()) + ")";
    return false;
}

bool CScriptedSession::OpenZuZode(std::string& error)
{
    if (!g_MainMenu) {
        error = "no main menu";
        return false;
    }
    Click(g_MainMenu->GetZuZodeButton());
    if (!PassUntil([] { return GetOpenMyFishWindow() != nullptr; }, 300)) {
        error = "the Zu Zode button opened no Zu Zode screen";
        return false;
    }
    return true;
}
