// The Zu Zode screen: its build, its commands, its hidden state and the process-wide state of the
// one screen that may be open.
#include "MyFishWindow.h"

#include "BackgroundDefinition.h"
#include "CommandTemplates.h"
#include "FadeOpacity.h"
#include "FadingTextControl.h"
#include "FishStyleSheet.h"
#include "GameLinks.h"
#include "JButton.h"
#include "MyFishButton.h"
#include "MyFishOptions.h"
#include "PauseMenu.h"
#include "Playfield.h"
#include "PlayfieldLinks.h"
#include "ScreenWindow.h"
#include "SkinTheme.h"
#include "Stats.h"
#include "SuspendedGameStats.h"
#include "ThemeSpecifier.h"
#include "TrackedAllocator.h"
#include "Tutorials.h"

#include <math.h>

namespace {

// Set by the constructor and cleared by the destructor only while it still points to the window
// being destroyed, so a newer screen keeps its registration when an older one goes away.
CMyFishWindow*  g_OpenMyFishWindow = nullptr;
// Set by OnMainMenu and OnContinue, which both return early once it is set. A second press during
// the closing fade therefore cannot suspend the game or start the next level twice.
bool            g_Closing = false;
bool            g_ProgressSoundPlayed = false;
// Kept outside the window so that the walk through the backgrounds goes on where it stopped when
// the screen is opened again.
uint32_t        g_EmptyCount = 0;

const int kScreenWidth = 800;
const int kScreenHeight = 600;
const int kFishButtonSize = 55;         // the placement formulas assume buttons of this size
const int kHoverTextWidth = 640;
const int kHoverTextHeight = 59;
const int kHoverTextMaximumHeight = 9999;

typedef CObjectFunctionCommand<CMyFishWindow> CMyFishCommand;

bool IsFishWindowOpenForPlayfield(bool* betweenLevels)
{
    // The out parameter may be null. With no screen open the answer is false, and the short
    // circuit keeps the null pointer from being followed.
    if (betweenLevels)
        *betweenLevels = g_OpenMyFishWindow && g_OpenMyFishWindow->WasOpenedDuringGame();
    return g_OpenMyFishWindow != nullptr;
}

bool IsFishWindowOpenForKeys()
{
    return g_OpenMyFishWindow != nullptr;
}

void OpenFishWindowBetweenLevels(bool newFishNotice)
{
    // The constructor registers the window before it is shown. If OpenFrontEndWindow finds nothing
    // to show it on, it deletes the window, and the destructor withdraws the registration.
    OpenFrontEndWindow(new (__FILE__, __LINE__) CMyFishWindow(nullptr, true, newFishNotice), false);
}

struct SInstallFishWindowCalls
{
    // Runs during static initialisation, so the links are in place before main starts. The order
    // among source files is not fixed there, so the getters and setters of the links must already
    // work at that time.
    SInstallFishWindowCalls()               { InstallMyFishWindowLinks(); }
} s_InstallFishWindowCalls;

// Halves away from zero, as the layout's column split asks.
int RoundHalfAwayFromZero(int numerator, int denominator)
{
    // lround ignores the current rounding mode: 3 / 2 gives 2, where integer division would give
    // 1.
    return int(lround(double(numerator) / double(denominator)));
}

bool IsTutorialOpen()
{
    // An index of -1 stands for no open tutorial. The four commands ask this first and ignore the
    // press while a tutorial is up.
    return GetOpenTutorialIndex() != -1;
}

} // namespace

CMyFishWindow* GetOpenMyFishWindow()            { return g_OpenMyFishWindow; }
bool IsMyFishWindowClosing()                    { return g_Closing; }
bool HasFishProgressSoundPlayed()               { return g_ProgressSoundPlayed; }
void SetFishProgressSoundPlayed()               { g_ProgressSoundPlayed = true; }
uint32_t GetMyFishEmptyCount()                  { return g_EmptyCount; }
void SetMyFishEmptyCount(uint32_t count)        { g_EmptyCount = count; }

void InstallMyFishWindowLinks()
{
    // Each set of links is read, changed and written back whole, so entries that other code
    // installed survive.
    SPlayfieldLinks links = GetPlayfieldLinks();
    links.m_IsFishWindowOpen = IsFishWindowOpenForPlayfield;
    links.m_OpenFishWindowBetweenLevels = OpenFishWindowBetweenLevels;
    SetPlayfieldLinks(links);
    SGameWindowCalls calls = GetGameWindowCalls();
    calls.m_IsFishCollectionOpen = IsFishWindowOpenForKeys;
    SetGameWindowCalls(calls);
}

// ---- building ------------------------------------------------------------------------------------

CMyFishWindow::CMyFishWindow(CJWindow* parent, bool duringGame, bool progressGained)
    : CJWindow(parent),
      m_pScreenSaverButton(nullptr),
      m_pContinueButton(nullptr),
      m_pHideButtonsButton(nullptr),
      m_pMainMenuButton(nullptr),
      m_pEmptyButton(nullptr),
      m_pHoverText(nullptr),
      m_ButtonsHidden(0),
      m_OpenedDuringGame(duringGame ? 1 : 0)
{
    g_Closing = false;
    g_ProgressSoundPlayed = false;
    CMyFishOptions* options = GetMyFishOptions();
    {
        CThemeSpecifier theme(options->m_SkinTheme);
        SetSkinTheme(theme.GetSkinTheme());
    }
    g_OpenMyFishWindow = this;
    // The size must be known before the children are built, because the right column and the
    // centred hover text are placed against this window's edges.
    SetSize(kScreenWidth, kScreenHeight);

    // The bottom row must come before the hover text, which takes its height on the screen from
    // the Empty button.
    BuildFishButtons(progressGained);
    BuildBottomRow();
    BuildHoverText();

    SetOpacity(0.0f);
    AddChild(new (__FILE__, __LINE__) CFadeUpOpacity(kFadeSeconds), ePlaceNone);
    m_ButtonsHidden = 0;
    // The screen window keeps a plain pointer to the hover text from here on, which is why the
    // destructor has to withdraw it.
    if (CScreenWindow* screen = CScreenWindow::GetInstance())
        screen->SetStatusWindow(m_pHoverText, 0);
}

void CMyFishWindow::BuildFishButtons(bool progressGained)
{
    CFishStyleSheetArray* kinds = GetFishStyleSheetArray();
    const int n = int(kinds->GetCount());
    const int m = GetOuterMargin();
    // The first eight kinds fill the top row, the next half go left and the rest right. With 20
    // kinds half is 6 and c is 14: 8 to 13 stand left, 14 to 19 right. With 11 kinds half is 2, so
    // the left column gets the odd one. Above eight kinds half is at least 1, which keeps the
    // division for r valid.
    const int half = n > 8 ? RoundHalfAwayFromZero(n - 8, 2) : 0;
    const int c = half + 8;
    // The side columns share the height below the top row evenly; only needed beside it.
    const int r = n > 8 ? (kScreenHeight - 2 * m - (half + 1) * kFishButtonSize) / half + kFishButtonSize : 0;
    for (int i = 0; i < n; ++i) {
        CPoint direction;
        if (i < 8)
            direction.y = 1;
        else if (i < c)
            direction.x = 1;
        else
            direction.x = -1;
        CMyFishButton* button =
            new (__FILE__, __LINE__) CMyFishButton(this, uint32_t(i), direction, progressGained);
        if (i < 8) {
            AddChild(button, i == 0 ? ePlaceClientTopLeft : ePlaceRightOfPrevious, nullptr, 0, 0, ePlaceFlagNoGrow);
            // Replaces the x that AddChild chose. With a margin of 10 the step is 230 / 9 + 55 =
            // 80, so the row runs from x = 90 to x = 650; the factor i + 1 leaves the corner free
            // for the left column.
            button->SetX(m + (i + 1) * ((250 - 2 * m) / 9 + kFishButtonSize));
        } else if (i < c) {
            // The first button of a column starts from the client corner, since its previous
            // sibling is the last button of another group.
            if (i == 8)
                AddChild(button, ePlaceClientTopLeft, nullptr, 0, 0, ePlaceFlagNoGrow);
            else
                AddChild(button, ePlaceBelowPrevious, nullptr, 0, -2, ePlaceFlagNoGrow);
            // With a margin of 10 and half = 6, r is (580 - 385) / 6 + 55 = 87. The column then
            // runs from y = 97 to y = 532, and its last button ends at 587, above the bottom
            // margin at 590.
            button->SetY(m + (i - 7) * r);
        } else {
            if (i == c)
                AddChild(button, ePlaceClientTopRight, nullptr, 0, 0, ePlaceFlagNoGrow);
            else
                AddChild(button, ePlaceBelowPrevious, nullptr, 0, -2, ePlaceFlagNoGrow);
            // The right column uses the same step and never holds more buttons than the left, so
            // it fits wherever the left one does.
            button->SetY(m + (i - c + 1) * r);
        }
    }
}

void CMyFishWindow::BuildBottomRow()
{
    CMyFishOptions* options = GetMyFishOptions();
    struct SButton
    {
        CJButton**                  m_ppButton;
        const CTranslatableString*  m_pName;
        const CTranslatableString*  m_pHelp;
        void                        (CMyFishWindow::*m_Command)();
    };
    // The screen-saver offer would stand after Hide Buttons; this platform names no screen-saver
    // folder, so it is never offered.
    const SButton buttons[] = {
        { &m_pEmptyButton, &options->m_EmptyName, &options->m_EmptyInformation, &CMyFishWindow::OnEmpty },
        { &m_pHideButtonsButton, &options->m_HideButtonsName, &options->m_HideButtonsInformation,
          &CMyFishWindow::OnHideButtons },
        { &m_pMainMenuButton, &options->m_MainMenuName,
          m_OpenedDuringGame ? &options->m_MainMenuInformationWithGame : &options->m_MainMenuInformationNoGame,
          &CMyFishWindow::OnMainMenu },
        { &m_pContinueButton, &options->m_ContinueName, &options->m_ContinueInformation, &CMyFishWindow::OnContinue },
    };
    // Continue must stay the last entry of the table: outside a game the loop stops before it and
    // its pointer remains null.
    const uint32_t count = m_OpenedDuringGame ? 4u : 3u;
    CJButton* last = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        const SButton& entry = buttons[i];
        CJButton* button = new (__FILE__, __LINE__) CJButton(this, entry.m_pName->GetTranslated());
        *entry.m_ppButton = button;
        button->SetToolTip(&entry.m_pHelp->GetTranslated(), 0);
        button->SetCommand(new (__FILE__, __LINE__) CMyFishCommand(this, entry.m_Command));
        AddChild(button, ePlaceClientTopLeft);
        last = button;
    }
    // All buttons were added at the same corner; this call spreads them out, from Empty to the
    // last one made, which is Continue during a game and Main Menu otherwise.
    ArrangeRow(m_pEmptyButton, last, 0, 1, 1, GetSiblingSpacing());
}

void CMyFishWindow::BuildHoverText()
{
    CMyFishOptions* options = GetMyFishOptions();
    m_pHoverText = new (__FILE__, __LINE__) CFadingTextControl(this);
    m_pHoverText->SetBackgroundColor(options->m_HoverTextBackground);
    m_pHoverText->SetOutlineColor(options->m_HoverTextOutline);
    m_pHoverText->SetWrapWidth(kHoverTextWidth, kHoverTextMaximumHeight);
    m_pHoverText->SetSize(kHoverTextWidth, kHoverTextHeight);
    m_pHoverText->SetAutoSize(0);
    AddChild(m_pHoverText, ePlaceClientTopLeft);
    m_pHoverText->CenterInParentHorizontally();
    // Uses the fixed height, so automatic sizing has to stay off. If Empty starts at y = 560 and
    // the spacing is 5, the text goes to 560 - 59 - 5 = 496.
    m_pHoverText->SetY(m_pEmptyButton->GetRect().top - kHoverTextHeight - GetSiblingSpacing());
}

CMyFishWindow::~CMyFishWindow()
{
    CScreenWindow* screen = CScreenWindow::GetInstance();
    // Another window may have become the status window meanwhile; only this screen's own text is
    // withdrawn.
    if (screen && m_pHoverText && screen->GetStatusWindow() == m_pHoverText)
        screen->SetStatusWindow(nullptr, 0);
    g_Closing = false;
    if (g_OpenMyFishWindow == this)
        g_OpenMyFishWindow = nullptr;
}

// ---- running -------------------------------------------------------------------------------------

void CMyFishWindow::Update(float seconds)
{
    if (m_OpenedDuringGame && m_pContinueButton) {
        const int32_t tutorial = GetTutorialArray()->FindIndex("Zu Zode Continue", -1);
        if (tutorial > 0)
            ShowTutorialOnceForRect(tutorial, m_pContinueButton->GetAbsoluteRect(), false);
    }
    CJWindow::Update(seconds);
}

int CMyFishWindow::HandleMouseDown(int button, const CPoint& point)
{
    // The press is consumed here and not handed to the base class, so it cannot trigger a
    // faded-out button that happens to lie under the mouse.
    if (m_ButtonsHidden) {
        // The first press only brings the screen back.
        SetOpacity(0.0f);
        AddChild(new (__FILE__, __LINE__) CFadeUpOpacity(kFadeSeconds), ePlaceNone);
        m_ButtonsHidden = 0;
        return 1;
    }
    return CJWindow::HandleMouseDown(button, point);
}

// ---- the commands --------------------------------------------------------------------------------

void CMyFishWindow::OnEmpty()
{
    if (IsTutorialOpen())
        return;
    ++g_EmptyCount;
    CBrinewickPlayfield* playfield = GetCurrentPlayfield();
    // Without background definitions there is nothing to change to.
    const uint32_t backgrounds = GetBackgroundDefinitionList()->GetCount();
    // The test for zero also protects the modulo below. The press has been counted by then, even
    // if nothing changes.
    if (!playfield || backgrounds == 0)
        return;
    // With five backgrounds, counts 1 to 5 choose 1, 2, 3, 4 and 0.
    playfield->SetupBackground(g_EmptyCount % backgrounds, 0);
}

void CMyFishWindow::OnHideButtons()
{
    if (IsTutorialOpen())
        return;
    // Set when the fade begins, not when it ends, so a press during the fade already brings the
    // buttons back.
    m_ButtonsHidden = 1;
    AddChild(new (__FILE__, __LINE__) CFadeDownOpacity(kFadeSeconds), ePlaceNone);
}

void CMyFishWindow::OnMainMenu()
{
    if (IsTutorialOpen() || g_Closing)
        return;
    g_Closing = true;
    AddChild(new (__FILE__, __LINE__) CFadeDownOpacityThenClose(kFadeSeconds), ePlaceNone);
    if (m_OpenedDuringGame) {
        CStats& stats = GetStats();
        CBrinewickPlayfield* playfield = GetCurrentPlayfield();
        // A game without points or without a player stores nothing; an older suspended game the
        // set holds must then stay where it was.
        const bool stores = playfield && playfield->GetScore() != 0 && stats.GetCurrentPlayer();
        if (playfield)
            playfield->SuspendGame(false);
        // The screen stands between two levels, so the stored game has to resume at the following
        // one: a stored level number 7 becomes 8.
        if (stores)
            if (CSuspendedGameStats* suspended = stats.GetSuspendedGame())
                ++suspended->m_LevelNumber;
        // Saved after the increment so that the file receives the advanced level number.
        SaveStats(&stats);
    }
    PlayfieldLinks::ShowMainMenu(true);
}

void CMyFishWindow::OnContinue()
{
    if (IsTutorialOpen() || g_Closing)
        return;
    g_Closing = true;
    AddChild(new (__FILE__, __LINE__) CFadeDownOpacityThenClose(kFadeSeconds), ePlaceNone);
    // The next level starts at once, while this screen is still fading out.
    if (CBrinewickPlayfield* playfield = GetCurrentPlayfield())
        playfield->StartNextLevel();
}
