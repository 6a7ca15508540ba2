#include "ScriptedSession.h"

#include "BoardLayout.h"
#include "BoardView.h"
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
#include "PlayfieldPlayer.h"
#include "Hud.h"
#include "JMessageBox.h"
#include "Rect.h"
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

// The board as the player sees it, one line per row, for a report of a stalled game: per cell
// the tile's kind (".." no tile, "##" outside the play area), then "L" for a lock, "*" for a
// broken box, "!" for the no-move mark.
std::string DescribeBoard(CBoardLayout* board)
{
    std::string text;
    for (int32_t row = 0; row < board->GetRows(); ++row) {
        for (int32_t column = 0; column < board->GetColumns(); ++column) {
            CTile* tile = board->GetTile(column, row);
            char cell[16];
            const uint32_t value = board->GetTileValue(column, row);
            if (!tile->IsPlayable())
                snprintf(cell, sizeof(cell), " ##   ");
            else if (value == BOARD_NO_VALUE)
                snprintf(cell, sizeof(cell), " ..%c%c%c", tile->GetLocked() ? 'L' : ' ', tile->HasBeenCompleted() ? '*' : ' ', ' ');
            else
                snprintf(cell, sizeof(cell), " %2u%c%c%c", unsigned(value % 100), tile->GetLocked() ? 'L' : ' ',
                         tile->HasBeenCompleted() ? '*' : ' ', tile->ShowsNoMoveMark() ? '!' : ' ');
            text += cell;
        }
        text += "\n";
    }
    return text;
}

// A message box among the windows in front of the game; null when none is open.
CJMessageBox* FindMessageBox()
{
    for (CJWindow* window = g_Game->GetScreenWindow()->GetFirstChild(); window; window = window->GetNextSibling())
        if (CJMessageBox* box = dynamic_cast<CJMessageBox*>(window))
            return box;
    return nullptr;
}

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
    if (m_PassObserver)
        m_PassObserver();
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
        // A box in front of the board (the time running out) stops the game until it is
        // answered: the player was too slow.
        if (CJMessageBox* box = FindMessageBox()) {
            error = "the box \"" + std::string(box->GetText().GetText()) + "\" came up after " + std::to_string(m_Moves) +
                    " moves; the board:\n" + DescribeBoard(playfield->GetBoard());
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
        quiet = CBoardView::IsAtRest(board) && !playfield->IsSwapping(0) && !previous.empty() && previous[0] == view ? quiet + 1 : 0;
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
        // A card without a button waits for a press where its arrow points: the power-up in the
        // display (the board takes no press until it is selected), the cell to use it on, a stuck
        // tile. Cards that teach a swap point between two cells: those are swapped below.
        // Without such a card, one cell pointed at is the one to press.
        CPoint pointed;
        bool press = false;
        if (targets.GetCount() != 2 && g_TutorialWindow && !g_TutorialWindow->IsClosing() &&
            !g_TutorialWindow->HasContinueButton())
            press = g_TutorialWindow->GetTarget(pointed);
        if (!press && targets.GetCount() == 1) {
            playfield->GetCellCenter(targets[0].x, targets[0].y, pointed);
            press = true;
        }
        // The power-up in hand (its cursor shows): the tile whose clearing drops others into runs
        // over boxes, else the lowest tile over an unbroken box.
        CPoint clear;
        if (!press && targets.GetCount() == 0 && playfield->GetPlayer(0)->m_PowerUpSelected) {
            if (!view.ChooseTileToClear(clear) && !view.FindTileOverUnbrokenBox(clear))
                clear = CPoint { 0, 0 };
            playfield->GetCellCenter(clear.x, clear.y, pointed);
            press = true;
        }
        if (press) {
            PressAt(pointed);
            ++m_Moves;
            quiet = 0;
            previous.clear();
            continue;
        }
        SSwap swap;
        double broken = 0.0;
        bool found = true;
        if (targets.GetCount() == 2 && abs(targets[0].x - targets[1].x) + abs(targets[0].y - targets[1].y) == 1) {
            swap.m_Column = targets[0].x;
            swap.m_Row = targets[0].y;
            swap.m_ToColumn = targets[1].x;
            swap.m_ToRow = targets[1].y;
            broken = kBoxBroken;
        } else {
            found = view.ChooseSwap(refused, swap, &broken);
        }
        // No swap breaks a box, but a charged power-up can: it is picked up from the display
        // first, and used on the next look at the board.
        if (broken < kBoxBrokenByCascade && targets.GetCount() == 0 && !g_TutorialWindow &&
            playfield->IsPowerUpCharged() && view.ChooseTileToClear(clear)) {
            CRect icon;
            playfield->GetHud()->GetPowerUpRect(icon);
            PressAt(CPoint { (icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2 });
            ++m_PowerUpsUsed;
            quiet = 0;
            previous.clear();
            continue;
        }
        if (!found) {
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
            PressAt(centre);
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
    if (CBoardLayout* board = playfield->GetBoard())
        error += "; open card " + std::to_string(GetOpenTutorialIndex()) + ", " +
                 std::to_string(playfield->GetTutorialTargets().GetCount()) + " cells pointed at, " +
                 std::to_string(playfield->GetMoveCount()) + " swaps the board sees, " + std::to_string(refused.size()) +
                 " refused; the board:\n" + DescribeBoard(board);
    return false;
}

void CScriptedSession::PressAt(const CPoint& point)
{
    PushMouse(SDL_MOUSEMOTION, point.x, point.y);
    Pass();
    PushMouse(SDL_MOUSEBUTTONDOWN, point.x, point.y);
    Pass();
    PushMouse(SDL_MOUSEBUTTONUP, point.x, point.y);
    Pass();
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
