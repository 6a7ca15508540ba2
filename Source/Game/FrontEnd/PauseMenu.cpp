// The pause menu, its commands and how the game opens it.
#include "PauseMenu.h"

#include "AudioOptionsBrinewick.h"
#include "BoardLayout.h"
#include "CommandTemplates.h"
#include "FlocktapRules.h"
#include "FrameList.h"
#include "GameBase.h"
#include "GameLinks.h"
#include "GameStats.h"
#include "JButton.h"
#include "JMessageBox.h"
#include "LocalizedString.h"
#include "MainMenu.h"
#include "MainMenuScenery.h"
#include "PlayerManagementMenu.h"
#include "Playfield.h"
#include "Stats.h"
#include "StatsDisplayWindow.h"
#include "VideoOptionsBrinewick.h"
#include "WindowedBrowsableImage.h"

#include <stdio.h>

namespace {

CLocalizedString s_AudioOptionText("Audio Option");
CLocalizedString s_DisplayOptionText("Display Option");
CLocalizedString s_HighScoresText("High Scores");
CLocalizedString s_AddPlayerText("Add Player");
CLocalizedString s_RestartLevelText("Restart Level");
CLocalizedString s_StopGameText("Stop Game");
CLocalizedString s_ContinueText("Continue");
CLocalizedString s_PausedText("Paused");
CLocalizedString s_RestartConfirmationTitle("Restart Level Confirmation");
// Offered while the level has been played for less than kRestartCostsLifeSeconds; from that moment
// on the next text takes its place.
CLocalizedString s_RestartKeepsScoreText(
    "This option will reset the current level back to its initial state and restore your score to what it was at "
    "the beginning of the level.  Are you sure you want to start over?");
CLocalizedString s_RestartCostsLifeText(
    "It will cost one extra life to reset the current level back to its initial state.  Are you sure you want to "
    "use and extra life and start this level over?");
CLocalizedString s_KeepPlayingText("Keep Playing");
// Shown instead of a question when the restart would cost a life and none is left.
CLocalizedString s_NoLifeToRestartText(
    "Restarting the level at this point would cost one extra life but you don't have any.  The level can not be "
    "restarted");

const char kAddPlayerPrefix[] = "-   ";
const int kMiniLogoMargin = 2;
const int kContinueMarginY = 6;

typedef CObjectFunctionCommand<CBrinewickPauseMenu> CPauseMenuCommand;

// While null, windows go to the running game's screen; once set, it receives every window passed
// to OpenFrontEndWindow.
FrontEndWindowOpener g_FrontEndWindowOpener = nullptr;

// Escape and the HUD's menu control reach the menu through the game's window calls.
const bool g_PauseMenuInstalled = [] {
    // Runs during static initialisation, and the constant exists only to make that happen. The
    // calls are read and written back whole so that entries set by others are kept.
    SGameWindowCalls calls = GetGameWindowCalls();
    calls.m_OpenPauseMenu = OpenPauseMenuInGame;
    SetGameWindowCalls(calls);
    return true;
}();

} // namespace

// ---- opening windows in the game ----------------------------------------------------------------------

void SetFrontEndWindowOpener(FrontEndWindowOpener opener)
{
    g_FrontEndWindowOpener = opener;
}

// Callers hand over a newly made window. It goes to the installed opener if there is one, else to
// the game's screen; with neither it is reported and deleted here, so it does not leak.
void OpenFrontEndWindow(CJWindow* window, bool centred)
{
    if (!window)
        return;
    if (g_FrontEndWindowOpener) {
        g_FrontEndWindowOpener(window, centred);
        return;
    }
    if (g_pGame && g_pGame->GetScreenWindow()) {
        g_pGame->OpenWindow(window, centred);
        return;
    }
    // The title is read before the window is deleted in the next statement.
    fprintf(stderr, "The window \"%s\" cannot be shown: the game has no screen.\n", window->GetTextCString());
    delete window;
}

void OpenPauseMenuInGame()
{
    OpenFrontEndWindow(new (__FILE__, __LINE__) CBrinewickPauseMenu(nullptr), true);
}

// ---- building -------------------------------------------------------------------------------------------

CBrinewickPauseMenu::CBrinewickPauseMenu(CJWindow* parent)
    : CMenuWindow(parent, s_PausedText.GetString()),
      m_pAudioOptionButton(nullptr),
      m_pDisplayOptionButton(nullptr),
      m_pHighScoresButton(nullptr),
      m_pAddPlayerButton(nullptr),
      m_pRestartLevelButton(nullptr),
      m_pStopGameButton(nullptr),
      m_pContinueButton(nullptr)
{
    CJString addPlayer(kAddPlayerPrefix);
    addPlayer += s_AddPlayerText.GetString();
    struct SButton
    {
        CJButton**              m_ppButton;
        CJString                m_Text;
        void                    (CBrinewickPauseMenu::*m_pCommand)();
    };
    // The table gives the order on the screen, and its first and last entries bound the range for
    // EqualizeWidths. An entry added at either end needs that call changed too.
    const SButton buttons[] = {
        { &m_pAudioOptionButton, s_AudioOptionText.GetString(), &CBrinewickPauseMenu::OnAudioOptions },
        { &m_pDisplayOptionButton, s_DisplayOptionText.GetString(), &CBrinewickPauseMenu::OnDisplayOptions },
        { &m_pHighScoresButton, s_HighScoresText.GetString(), &CBrinewickPauseMenu::OnHighScores },
        { &m_pAddPlayerButton, addPlayer, &CBrinewickPauseMenu::OnAddPlayer },
        { &m_pRestartLevelButton, s_RestartLevelText.GetString(), &CBrinewickPauseMenu::OnRestartLevel },
        { &m_pStopGameButton, s_StopGameText.GetString(), &CBrinewickPauseMenu::OnStopGame },
    };
    for (uint32_t i = 0; i < sizeof(buttons) / sizeof(buttons[0]); ++i) {
        CJButton* button = new (__FILE__, __LINE__) CJButton(this, buttons[i].m_Text);
        *buttons[i].m_ppButton = button;
        button->SetCommand(new (__FILE__, __LINE__) CPauseMenuCommand(this, buttons[i].m_pCommand));
        // Works because the member was filled through the table just before; earlier in the loop
        // it is still null and matches no button.
        if (button == m_pAddPlayerButton) {
            // The button grows around the mode's small logo.
            CWindowedBrowsableImage* image = new (__FILE__, __LINE__)
                CWindowedBrowsableImage(button, GetFramesList(), GetFlocktapRules()->m_MiniLogo);
            button->AddChild(image, ePlaceClientTopLeft, nullptr, kMiniLogoMargin, kMiniLogoMargin, ePlaceFlagPixels);
        }
        AddChild(button, i == 0 ? ePlaceClientTopLeft : ePlaceBelowPrevious);
    }
    // Called before Continue is added, which therefore keeps its own width.
    EqualizeWidths(m_pAudioOptionButton, m_pStopGameButton);

    m_pContinueButton = new (__FILE__, __LINE__) CJButton(this, s_ContinueText.GetString());
    m_pContinueButton->SetCommand(new (__FILE__, __LINE__) CPauseMenuCommand(this, &CBrinewickPauseMenu::OnContinue));
    AddChild(m_pContinueButton, ePlaceBelowPreviousCentered, nullptr, 0, kContinueMarginY);
    // Being both the default and the cancel button, Continue makes confirming and cancelling alike
    // resume the game.
    SetDefaultButton(m_pContinueButton);
    SetCancelButton(m_pContinueButton);
    ActivateChild(m_pContinueButton);
}

CBrinewickPauseMenu::~CBrinewickPauseMenu()
{
}

void CBrinewickPauseMenu::Update(float seconds)
{
    UpdateCommandStates();
    // Asked again in every update, so a change of availability shows while the menu is open. The
    // button is dimmed and not disabled: it must still take a press, because OnAddPlayer then
    // explains why the mode cannot be used.
    if (m_pAddPlayerButton)
        m_pAddPlayerButton->SetDimmed(IsFlocktapAvailable() ? 0 : 1);
    CMenuWindow::Update(seconds);
}

// ---- commands ---------------------------------------------------------------------------------------------

void CBrinewickPauseMenu::OnContinue()
{
    OnCloseRequest();   // deletes this menu: nothing may follow
}

void CBrinewickPauseMenu::OnAudioOptions()
{
    OpenAudioOptionsSubMenu(this);
}

void CBrinewickPauseMenu::OnDisplayOptions()
{
    OpenDisplayOptions(this);
}

void CBrinewickPauseMenu::OnHighScores()
{
    OpenSubMenu(new (__FILE__, __LINE__) CStatsDisplayWindow(GetParent(), nullptr, nullptr), true);
}

void CBrinewickPauseMenu::OnAddPlayer()
{
    // A dimmed button still arrives here, so availability is checked again before the player
    // management opens.
    if (!IsFlocktapAvailable()) {
        ShowFlocktapUnavailableBox(this);
        return;
    }
    OpenPlayerManagement();
}

void CBrinewickPauseMenu::OpenPlayerManagement()
{
    // Players join or leave the game in progress from here.
    OpenSubMenu(new (__FILE__, __LINE__) CPlayerManagementMenu(this, kPlayerManagementFromPause), true);
}

void CBrinewickPauseMenu::OnRestartLevel()
{
    // Without a playfield or a board the time played counts as 0, so the question without a cost
    // is asked; confirming it then merely closes the menu if there is still no playfield.
    CBrinewickPlayfield* playfield = GetCurrentPlayfield();
    CBoardLayout* board = playfield ? playfield->GetBoard() : nullptr;
    const float played = board ? board->GetSecondsPlayed() : 0.0f;
    // Reaching the limit exactly already costs a life.
    const bool costsLife = played >= kRestartCostsLifeSeconds;
    // The lives matter only when a life would be spent: with none left, a restart before the limit
    // is still offered. The current game is followed only if costsLife is true, which requires a
    // board in play.
    if (costsLife && GetStats().GetCurrentGame()->m_ExtraLives == 0) {
        CJMessageBox* refusal = new (__FILE__, __LINE__) CJMessageBox(
            nullptr, s_RestartLevelText.GetString(), s_NoLifeToRestartText.GetString(), nullptr, nullptr, nullptr, 1);
        // The refusal is opened as a window of its own with no parent, and the pause menu stays as
        // it is.
        OpenFrontEndWindow(refusal, true);
        return;
    }
    const CJString& text = costsLife ? s_RestartCostsLifeText.GetString() : s_RestartKeepsScoreText.GetString();
    // The box's own button is labelled as the way out and carries no command of this menu; only
    // the button added below leads to a restart.
    CJMessageBox* box = new (__FILE__, __LINE__) CJMessageBox(
        this, s_RestartConfirmationTitle.GetString(), text, nullptr, &s_KeepPlayingText.GetString(), nullptr, 1);
    box->AddButton(s_RestartLevelText.GetString(),
                   new (__FILE__, __LINE__) CPauseMenuCommand(this, &CBrinewickPauseMenu::OnRestartConfirmed));
    box->SetDraggable(false);
    // The box belongs to this menu, whose method its command calls, so the menu must stay alive
    // until the question is answered.
    OpenModalWindow(box, ePlaceCentered);
}

void CBrinewickPauseMenu::OnRestartConfirmed()
{
    // The playfield is looked up again rather than remembered from the question, since time passes
    // between the two. This menu takes no life itself; it only checks and announces the cost.
    if (CBrinewickPlayfield* playfield = GetCurrentPlayfield())
        playfield->RestartLevel();
    OnCloseRequest();   // deletes this menu: nothing may follow
}

void CBrinewickPauseMenu::OnStopGame()
{
    OnCloseRequest();   // deletes this menu: only the playfield and the main menu follow
    // From here on only locals, globals and free functions may be used, as no member exists any
    // longer.
    CBrinewickPlayfield* playfield = GetCurrentPlayfield();
    if (playfield)
        playfield->SuspendGame(true);
    // An existing main menu is kept; creating another would leave two of them.
    if (g_MainMenu)
        return;
    // The main menu's own opening, without its fade-in.
    if (playfield)
        SetUpMainMenuScenery(playfield);
    // The menu is made even when there is no playfield; only the scenery behind it depends on one
    // and is set up beforehand.
    CMainMenu* menu = CreateMainMenu();
    OpenFrontEndWindow(menu, false);
    // A save of the records that failed during play is said over the menu, as on every other way
    // back to it.
    ShowUserFileNotices(menu);
}
