// The main menu: its build, its commands, its frame overlay and the channel logo.
#include "MainMenu.h"

#include "BlitTrans.h"
#include "BoardSet.h"
#include "BoardSetMenu.h"
#include "BoardTransitionOptions.h"
#include "CommandTemplates.h"
#include "FadingTextControl.h"
#include "Flocktap.h"
#include "FlocktapRules.h"
#include "FontList.h"
#include "Frame.h"
#include "FrameList.h"
#include "FrameOverlayOptions.h"
#include "GameLinks.h"
#include "GameShutdown.h"
#include "GameStats.h"
#include "HalUnix.h"
#include "JFrameWindow.h"
#include "JMessageBox.h"
#include "JPEGFileIO.h"
#include "LevelSelectMenu.h"
#include "LocalizedString.h"
#include "MainMenuOptions.h"
#include "MyFishOptions.h"
#include "MyFishWindow.h"
#include "OffsetProxyFrame.h"
#include "OptionsFile.h"
#include "OptionsMenu.h"
#include "PauseMenu.h"
#include "PlayerManagementMenu.h"
#include "PlayerMenus.h"
#include "PlayerStats.h"
#include "PrintableText.h"
#include "Playfield.h"
#include "ScreenWindow.h"
#include "Stats.h"
#include "StatsDisplayWindow.h"
#include "TextSubstitutionList.h"
#include "ThemeSpecifier.h"
#include "VersionText.h"
#include "WindowedBrowsableImage.h"

#include <limits.h>
#include <math.h>
#include <string.h>

// Builds the main menu as an 800 by 600 window that holds a skinned panel of buttons, a clickable
// area for changing the player and a hover text control. Button commands lead to the On...
// methods, which open a sub-menu over this one, start a game or close the menu. Update, run again
// and again, keeps the caption current and opens whatever is waiting: high scores first, then
// notices about files that could not be read or saved. DrawMainMenuFrameOverlay paints the version
// text, the channel logo and the welcome line straight onto the frame. The constructor enters the
// menu in g_MainMenu and the destructor takes it out, so CloseMainMenu can reach it without a
// pointer.
CMainMenu* g_MainMenu = nullptr;

namespace {

CLocalizedString s_FlocktapTitle("Flocktap(TM)");
CLocalizedString s_FlocktapUnavailableText(
    "Flocktap(TM) is a unique play mode which allows two or more players to play at the same time on the same "
    "computer.  Your computer does not appear to be equipped to support this special play mode.");
CLocalizedString s_StatsDamagedTitle("Player Records");
CLocalizedString s_StatsDamagedText(
    "The file holding the players and their progress (\"Stats.dat\") was damaged and could not be read. It was "
    "set aside as \"%s[FileName]\", and the game starts again without players.");
CLocalizedString s_StatsNotSetAsideText(
    "The file holding the players and their progress (\"Stats.dat\") was damaged and could not be read, nor could "
    "it be set aside. The game starts again without players, and what is played now is kept only until the game "
    "ends.");
CLocalizedString s_StatsNotSavedText(
    "The players and their progress could not be saved to the file \"Stats.dat\": its folder cannot be written "
    "or the disk is full. The file keeps what it held before; what is played now is kept only until the game "
    "ends.");
CLocalizedString s_SettingsNotSavedTitle("Options");
CLocalizedString s_SettingsNotSavedText(
    "The settings could not be saved: their folder cannot be written or the disk is full. What is changed now is "
    "kept only until the game ends.");
CLocalizedString s_SettingDamagedText(
    "The file holding the setting \"%s[SettingName]\" was damaged and could not be read. It was set aside as "
    "\"%s[FileName]\", and the setting is back to its default.");
CLocalizedString s_SettingNotSetAsideText(
    "The file holding the setting \"%s[SettingName]\" was damaged and could not be read, nor could it be set "
    "aside. The setting keeps its default, and settings that cannot be saved keep what is changed now only until "
    "the game ends.");
CLocalizedString s_ScreenShotNotSavedTitle("Screen Shots");
CLocalizedString s_ScreenShotNotSavedText(
    "A screen shot could not be saved in the folder \"%s[FolderName]\": the folder cannot be written or the disk "
    "is full.");
CLocalizedString s_LevelSetsDamagedTitle("Level Sets");
CLocalizedString s_LevelSetDamagedText(
    "The level set file \"%s[FileName]\" was damaged and could not be read. It was set aside as "
    "\"%s[SetAsideName]\"; the other level sets are still there.");
CLocalizedString s_LevelsFolderUnreadableText(
    "The folder of your own level sets, \"%s[FolderName]\", could not be read; they are left out of the lists "
    "until it can be. Nothing in it was changed.");
CLocalizedString s_LevelSetNotSetAsideText(
    "The level set file \"%s[FileName]\" was damaged and could not be read, nor could it be set aside. The other "
    "level sets are still there.");

// These tokens are looked for literally by ReplaceAll, so they must match the texts above, and
// their translations, character for character. A token that differs would stay visible in the
// message box.
const char kFileNameToken[] = "%s[FileName]";
const char kFolderNameToken[] = "%s[FolderName]";
const char kSettingNameToken[] = "%s[SettingName]";
const char kSetAsideNameToken[] = "%s[SetAsideName]";

const char kMenuTitle[] = "-";
const char kNoPlayerCaption[] = "-";
const char kFlocktapPrefix[] = "-   ";
const char kVersionArgument[] = "%s[Version]";
const char kPlayerNameArgument[] = "%s[PlayerName]";
const char kVersionSuffixKey[] = "Version Number Suffix";
const char kFlocktapTroubleshootKey[] = "Flocktap Troubleshoot";
// No web page exists: the troubleshooting sentence sends the player to the shipped documentation.
const char kFlocktapTroubleshootDefault[] =
    "See the section on playing with several mice in \"Documentation.htm\" for help with connecting them.";
const char kChannelLogoFile[] = "Channelm.jpg";
const char kLogoThemeName[] = "BrinewickAffiliate";
const int kMenuWidth = 800;
const int kMenuHeight = 600;
// Passed as the height when the hover text's wrap width is set, large enough that in practice only
// the width limits the text.
const int kHoverMaximumHeight = 9999;
const int kMiniLogoMargin = 2;
// Below this many level sets a first-time player goes straight into play.
const uint32_t kSetsBeforeSetChooser = 4;

// The folder of the first screen shot that failed (empty while none has), and whether that was
// said (once a run).
CJString g_ScreenShotFolder;
bool g_ScreenShotFailureTold = false;

typedef CObjectFunctionCommand<CMainMenu> CMainMenuCommand;
typedef CObjectFunctionLParamCommand<CMainMenu, bool> CMainMenuFlagCommand;

bool g_ChannelLogoLookedFor = false;    // the logo is read once per run

// The prefix is not part of the translated text, so it stands before the name in every language.
CJString FlocktapButtonText(const CMainMenuOptions* options)
{
    CJString text(kFlocktapPrefix);
    text += options->m_Flocktap.GetTranslated();
    return text;
}

CJString PlayerCaption()
{
    // Without a current player the caption is the same "-" the panel is built with, so
    // RefreshCaption then has nothing to change.
    CPlayerStats* player = GetStats().GetCurrentPlayer();
    return player ? player->m_Name : CJString(kNoPlayerCaption);
}

CJString ChannelSetting(const char* key, const char* defaultText)
{
    // The default goes in before the settings are asked, so it is also the answer when there are
    // no channel settings at all.
    CJString value(defaultText);
    if (COptionsFile* channel = GetChannelSettings())
        channel->ReadString(key, value);
    return value;
}

void DrawOverlaySet(int32_t index, CFrameInterface* frame, const CTextSubstitutionList& arguments)
{
    // The index comes straight from the options. A negative one, or one past the end of the list,
    // draws nothing; the sign is tested first because the cast would turn -1 into a huge unsigned
    // number.
    CFrameOverlayOptionsList* overlays = GetFrameOverlayOptionsList();
    if (index < 0 || uint32_t(index) >= overlays->GetCount())
        return;
    if (CFrameOverlayOptions* set = overlays->GetItem(uint32_t(index)))
        set->DrawOverlays(frame, &arguments);
}

// The logo read from the resource folder and scaled to fit; null when there is none.
CFrame* LoadChannelLogo(const CMainMenuOptions* options)
{
    char folder[PATH_MAX];
    if (!GetResourceFolder(folder, sizeof(folder)))
        return nullptr;
    CJString path(folder);
    // The IsEmpty test has to come first: for an empty folder strlen(folder) - 1 would index far
    // outside the buffer. The slash is added only where the folder does not already end in one.
    if (path.IsEmpty() || folder[strlen(folder) - 1] != '/')
        path += "/";
    path += kChannelLogoFile;
    CFrame full;
    // The zero size test also protects the divisions by the width and height further down.
    if (!LoadJPEGFrame(&full, path.GetText(), 0) || full.GetWidth() == 0 || full.GetHeight() == 0)
        return nullptr;
    int width = 0;
    int height = 0;
    ScaleChannelLogoSize(int(full.GetWidth()), int(full.GetHeight()), options->m_ChannelLogoMaxSize.x,
                         options->m_ChannelLogoMaxSize.y, width, height);
    // A logo scaled to under a pixel either way would make an empty frame: none is drawn.
    if (width < 1 || height < 1)
        return nullptr;
    CFrame* logo = new (__FILE__, __LINE__) CFrame;
    logo->Create(uint32_t(width), uint32_t(height), GetFrameBitDepth());
    // The frame starts as opaque black, so its pixels are defined before the scaled picture is
    // drawn on it.
    logo->Fill(CPixelColor(0, 0, 0, 255));
    // The two scales are worked out again from the rounded size, not taken from the common scale,
    // so the picture fills the new frame exactly. A 333 by 100 logo limited to a width of 200
    // becomes 200 by 60, and is drawn at 200/333 across and 60/100 down.
    CBlitXParams params(&full, 0.0f, 0.0f, 0.0f, float(width) / float(full.GetWidth()),
                        float(height) / float(full.GetHeight()), CPixelColor(255, 255, 255, 255), 0, 0.0f, 0.0f, 1);
    logo->BlitX(params);
    return logo;
}

void DrawChannelLogo(CMainMenuOptions* options, CFrameInterface* frame)
{
    if (!g_ChannelLogoLookedFor) {
        // Set before the loading is tried, so a missing or unreadable logo is not looked for again
        // at every draw. ForgetChannelLogo clears it.
        g_ChannelLogoLookedFor = true;
        options->SetChannelLogo(LoadChannelLogo(options));
    }
    CFrame* logo = options->GetChannelLogo();
    if (!logo)
        return;
    const int width = int(logo->GetWidth());
    const int height = int(logo->GetHeight());
    // The options give the logo's bottom right corner, so logos of different sizes stay lined up
    // there. With the corner at 790, 590 a logo of 180 by 40 is drawn from 610, 550.
    const int x = options->m_ChannelLogoBottomRight.x - width;
    const int y = options->m_ChannelLogoBottomRight.y - height;
    CThemeSpecifier theme(kLogoThemeName);
    // This window is never added to the window tree; it lives for this one draw, only to lend its
    // skin to the logo.
    CJFrameWindow frameWindow(&theme, CJString());
    frameWindow.SetRectXYWH(x, y, width, height);
    // The skin draws at the window's own origin.
    COffsetProxyFrame atLogo(frame, -x, -y);
    // The order makes the layers: the skin's background, then the logo, then the skin's
    // foreground, which would be covered by the logo if it were drawn any earlier.
    frameWindow.DrawSkinBackground(&atLogo);
    frame->BlitAt(logo, x, y, &CBlitTrans::SInstance());
    frameWindow.DrawSkinForeground(&atLogo);
}

// The game object's key commands close the menu through this call.
struct SInstallWindowCalls
{
    SInstallWindowCalls()
    {
        // The whole set of calls is fetched, one entry is changed and the set is put back, so
        // entries installed elsewhere are kept. This runs from the constructor of a static object,
        // before any menu exists.
        SGameWindowCalls calls = GetGameWindowCalls();
        calls.m_CloseMainMenu = CloseMainMenu;
        SetGameWindowCalls(calls);
    }
} s_InstallWindowCalls;

} // namespace

// ---- the invisible button ------------------------------------------------------------------------

CInvisableButton::CInvisableButton(CJWindow* parent)
    : CJButton(parent)
{
    // Takes the button out of the Tab order, so the keyboard focus does not stop on it.
    SetTabStop(false);
}

// ---- building ------------------------------------------------------------------------------------

CMainMenu::CMainMenu(CJWindow* parent)
    : CMenuWindow(parent, kMenuTitle),
      m_pPanel(nullptr),
      m_pPlayButton(nullptr),
      m_pRelaxedPlayButton(nullptr),
      m_pChangePlayerArea(nullptr),
      m_pFlocktapButton(nullptr),
      m_pZuZodeButton(nullptr),
      m_pOptionsButton(nullptr),
      m_pExitButton(nullptr),
      m_pHoverInfo(nullptr),
      m_OverlayShown(1),
      m_VersionTextRead(false),
      m_Returned(false)
{
    // The menu window itself covers the full area and stays put; the visible box is the panel,
    // which is added to it as a child.
    SetRectXYWH(0, 0, kMenuWidth, kMenuHeight);
    SetDraggable(false);

    CMainMenuOptions* options = GetMainMenuOptions();
    {
        CThemeSpecifier theme(options->m_SkinTheme);
        m_pPanel = new (__FILE__, __LINE__) CJFrameWindow(&theme, CJString(kMenuTitle));
    }
    m_pPanel->SetDraggable(false);
    g_MainMenu = this;

    BuildButtons(options);
    // BuildButtons must have run by now, since it fills in both button members through its table;
    // before it they are null.
    if (options->m_StretchAllButtons)
        m_pPanel->EqualizeWidths(m_pPlayButton, m_pExitButton);
    m_pPanel->ActivateChild(m_pPlayButton);
    RefreshCaption();
    AddChild(m_pPanel, ePlaceClientTopLeft);
    // The panel is built on a theme and not on a parent window, so it can be centered only after
    // AddChild has given it a parent. The height comes from the options.
    m_pPanel->CenterInParentHorizontally();
    m_pPanel->SetY(options->m_WindowYPosition);

    m_pChangePlayerArea = new (__FILE__, __LINE__) CInvisableButton(this);
    m_pChangePlayerArea->SetRectXYWH(options->m_ChangePlayerPos.x, options->m_ChangePlayerPos.y,
                                     options->m_ChangePlayerSize.x, options->m_ChangePlayerSize.y);
    AddChild(m_pChangePlayerArea, ePlaceNone);
    m_pChangePlayerArea->SetCommand(new (__FILE__, __LINE__) CMainMenuCommand(this, &CMainMenu::OnChangePlayer));
    m_pChangePlayerArea->SetToolTip(&options->m_ChangePlayerHoverText.GetTranslated(), 0);

    CMyFishOptions* fishOptions = GetMyFishOptions();
    m_pHoverInfo = new (__FILE__, __LINE__) CFadingTextControl(this);
    CFontList* fonts = GetFontList();
    // A font index outside the list, or an empty entry in it, leaves the control with the font it
    // already has.
    if (options->m_HoverInfoFont >= 0 && uint32_t(options->m_HoverInfoFont) < fonts->GetCount())
        if (CFont* font = fonts->GetItem(uint32_t(options->m_HoverInfoFont)))
            m_pHoverInfo->SetFont(font);
    m_pHoverInfo->SetBackgroundColor(fishOptions->m_HoverTextBackground);
    m_pHoverInfo->SetOutlineColor(fishOptions->m_HoverTextOutline);
    AddChild(m_pHoverInfo, ePlaceClientTopLeft);
    m_pHoverInfo->MoveTo(options->m_HoverInfoPos.x, options->m_HoverInfoPos.y);
    m_pHoverInfo->SetWrapWidth(options->m_HoverInfoSize.x, kHoverMaximumHeight);
    m_pHoverInfo->SetSize(options->m_HoverInfoSize.x, options->m_HoverInfoSize.y);
    // With automatic sizing off, the control keeps the size from the options whatever text it is
    // given later.
    m_pHoverInfo->SetAutoSize(0);

    ActivateChild(m_pPanel);
    InvalidateGameScreenFromMenu();
    // Makes the hover text the screen's status window. Update puts it back when another window has
    // taken the place while this menu has the focus, and the destructor takes it out again.
    if (CScreenWindow* screen = CScreenWindow::GetInstance())
        screen->SetStatusWindow(m_pHoverInfo, 0);
}

void CMainMenu::BuildButtons(CMainMenuOptions* options)
{
    // One row describes one button, and the order of the rows is the order on the panel from top
    // to bottom. The pointer to a pointer lets the loop store each new button in its own member; a
    // new button needs a row here and a member that the constructor sets to null.
    struct SButton
    {
        CJButton**                  m_ppButton;
        CJString                    m_Text;
        const CTranslatableString*  m_pHelp;
        int                         m_Shortcut;     // 0: none
        CCommand*                   m_pCommand;
    };
    const SButton buttons[] = {
        { &m_pPlayButton, options->m_PlayGame.GetTranslated(), &options->m_PlayGameHoverText, 'P',
          new (__FILE__, __LINE__) CMainMenuFlagCommand(this, &CMainMenu::OnPlay, true) },
        { &m_pRelaxedPlayButton, options->m_RelaxedPlay.GetTranslated(), &options->m_RelaxedPlayHoverText, 'R',
          new (__FILE__, __LINE__) CMainMenuFlagCommand(this, &CMainMenu::OnPlay, false) },
        { &m_pFlocktapButton, FlocktapButtonText(options),
          &options->m_FlocktapHoverText, 0, new (__FILE__, __LINE__) CMainMenuCommand(this, &CMainMenu::OnFlocktap) },
        { &m_pZuZodeButton, options->m_ZuZode.GetTranslated(), &options->m_ZuZodeHoverText, 'F',
          new (__FILE__, __LINE__) CMainMenuCommand(this, &CMainMenu::OnMyFish) },
        { &m_pOptionsButton, options->m_Options.GetTranslated(), &options->m_OptionsHoverText, 'O',
          new (__FILE__, __LINE__) CMainMenuCommand(this, &CMainMenu::OnOptions) },
        { &m_pExitButton, options->m_Exit.GetTranslated(), &options->m_ExitHoverText, 'X',
          new (__FILE__, __LINE__) CMainMenuCommand(this, &CMainMenu::OnExit) },
    };
    for (uint32_t i = 0; i < sizeof(buttons) / sizeof(buttons[0]); ++i) {
        const SButton& entry = buttons[i];
        CJButton* button = new (__FILE__, __LINE__) CJButton(m_pPanel, entry.m_Text);
        *entry.m_ppButton = button;
        // The first button is placed by its offset from the options and the second below it at the
        // optional spacing. The others follow at a distance of 1, so m_SpaceBetweenButtons affects
        // only the gap between the first two rows.
        if (i == 0)
            m_pPanel->AddChild(button, ePlaceClientOffset, nullptr, options->m_FirstButtonPosition.x,
                               options->m_FirstButtonPosition.y, ePlaceFlagPixels);
        else if (i == 1)
            m_pPanel->AddChild(button, ePlaceBelowPrevious, nullptr, 0, options->m_SpaceBetweenButtons);
        else
            m_pPanel->AddChild(button, ePlaceBelowPrevious, nullptr, 0, 1);
        if (entry.m_Shortcut)
            button->SetShortcutKeyShown(entry.m_Shortcut);
        button->SetToolTip(&entry.m_pHelp->GetTranslated(), 0);
        button->SetCommand(entry.m_pCommand);
        // The member was filled in a few lines above for this row. For the rows before it
        // m_pFlocktapButton is still null from the constructor, so they cannot match.
        if (button == m_pFlocktapButton) {
            const int32_t miniLogo = GetFlocktapRules()->m_MiniLogo;
            CWindowedBrowsableImage* image =
                new (__FILE__, __LINE__) CWindowedBrowsableImage(button, GetFramesList(), miniLogo);
            button->AddChild(image, ePlaceClientTopLeft, nullptr, kMiniLogoMargin, kMiniLogoMargin, ePlaceFlagPixels);
        }
    }
}

CMainMenu::~CMainMenu()
{
    CScreenWindow* screen = CScreenWindow::GetInstance();
    // Only this menu's own control is taken out: another window may have become the status window
    // since. Left in place, the screen would keep a pointer to a control of a menu that is gone.
    if (screen && m_pHoverInfo && screen->GetStatusWindow() == m_pHoverInfo)
        screen->SetStatusWindow(nullptr, 0);
    // A newer menu enters itself in its constructor, perhaps before this one is destroyed, and its
    // entry must not be wiped.
    if (g_MainMenu == this)
        g_MainMenu = nullptr;
    InvalidateGameScreenFromMenu();
}

CMainMenu* CreateMainMenu()
{
    // The theme specifier is handed over where a parent window is expected, which is how the menu
    // gets its skin before it is in any window.
    CThemeSpecifier theme(GetMainMenuOptions()->m_SkinTheme);
    return new (__FILE__, __LINE__) CMainMenu(&theme);
}

void CloseMainMenu()
{
    // Closing deletes the menu, and the destructor clears g_MainMenu, so a call with no menu open
    // does nothing.
    if (g_MainMenu)
        g_MainMenu->OnCloseRequest();
}

// ---- the window's operations -----------------------------------------------------------------------

void CMainMenu::RefreshCaption()
{
    const CJString caption = PlayerCaption();
    // Update calls this each time it runs, so the text is set only when the player's name has
    // really changed.
    if (caption.Compare(m_pPanel->GetText()) != 0)
        m_pPanel->SetText(caption);
}

void CMainMenu::Update(float seconds)
{
    RefreshCaption();
    CScreenWindow* screen = CScreenWindow::GetInstance();
    if (HasFocus() && screen && screen->GetStatusWindow() != m_pHoverInfo)
        screen->SetStatusWindow(m_pHoverInfo, 0);
    // A game that just ended left its high scores waiting: they open over the menu.
    if (CStatsDisplayWindow* scores = TakePendingStatsDisplayWindow()) {
        // m_Returned is left as it is here, so a notice that is also due waits until an Update
        // that finds no scores pending.
        OpenSubMenu(scores, true);
    } else if (m_Returned) {
        // A setting or the records that failed to save in a sub-menu are said on the way back,
        // not only after the next game.
        m_Returned = false;
        ShowUserFileNotices(this);
    }
    CMenuWindow::Update(seconds);
}

void CMainMenu::OnVisibilityChanged(bool visible)
{
    CMenuWindow::OnVisibilityChanged(visible);
    // Only remembers that the menu was shown; the box is opened by the next Update, not in the
    // middle of the visibility change.
    if (visible)
        m_Returned = true;
}

void CMainMenu::Draw(COffsetClippedProxyFrame* frame)
{
    if (!m_OverlayShown) {
        // HideFrameOverlay lasts only until the menu is drawn again: this draw switches the
        // overlay back on and asks for the game screen to be redrawn with it.
        InvalidateGameScreenFromMenu();
        m_OverlayShown = 1;
    }
    // No skin of its own: only the children.
    CJWindow::Draw(frame);
}

int CMainMenu::HandleMouseDown(int button, const CPoint& point)
{
    // Goes straight to CJWindow and so leaves out what CMenuWindow does with a mouse press.
    return CJWindow::HandleMouseDown(button, point);
}

void CMainMenu::SetFocus(bool focus)
{
    CMenuWindow::SetFocus(focus);
    // Windows can also lose the focus while the game is being taken down, and then the game screen
    // is left alone.
    if (!IsGameShuttingDown())
        InvalidateGameScreenFromMenu();
}

void CMainMenu::OnChildNotify(CJWindow* sender, int code)
{
    CJFrameWindow::OnChildNotify(sender, code);
}

void CMainMenu::HideFrameOverlay()
{
    if (m_OverlayShown) {
        m_OverlayShown = 0;
        InvalidateGameScreenFromMenu();
    }
}

// ---- commands -----------------------------------------------------------------------------------------

void CMainMenu::OnPlay(bool timed)
{
    // The timed or relaxed choice goes to the playfield first, before any of the early returns, so
    // it holds for whichever menu the game is later started from.
    CBrinewickPlayfield* playfield = GetCurrentPlayfield();
    if (playfield)
        playfield->SetTimedPlay(timed ? 1 : 0);
    CStats& stats = GetStats();
    if (stats.GetPlayerCount() == 0) {
        // Without players the new player menu comes first. It is given a command that calls OnPlay
        // again with the same timed value, so the player carries on where the button was pressed.
        OpenSubMenu(new (__FILE__, __LINE__) CNewPlayerMenu(
                        this, new (__FILE__, __LINE__) CMainMenuFlagCommand(this, &CMainMenu::OnPlay, timed), -1, true),
                    true);
        return;
    }
    CBoardSetArray* sets = GetBoardSetArray();
    const uint32_t standard = GetStandardBoardSetIndex();
    // The player's set, known by its kept summary alone, may have been damaged since: found so now,
    // "Standard" takes its place, as when the set is deleted, and the box that says why opens over
    // this menu before anything starts, not over a menu after the game played in its stead.
    const int32_t chosen = stats.GetCurrentPlayer() ? stats.GetSelectedBoardSet() : -1;
    bool said = false;
    if (chosen >= 0 && uint32_t(chosen) < sets->GetCount() && !ReadLevelSetBeforePlay(uint32_t(chosen), this, &said)) {
        // The fallback is stored as the selected set. When a box was opened, play stops here and
        // the next press starts with "Standard"; when there was nothing to tell, it goes on at
        // once.
        stats.SetSelectedBoardSet(int32_t(standard));
        if (said)
            return;
    }
    // Read only now, after the selected set may have been changed above.
    CPlayerStats* player = stats.GetCurrentPlayer();
    const uint32_t highest = player ? player->GetBoardSetStats(-1)->m_HighestBoardCompleted : 0;
    if (playfield)
        playfield->ResetPlayers();

    CBoardSet* standardSet = sets->GetItem(standard);
    // A "Standard" set that cannot be read counts as 0 boards. Any current player then passes the
    // completed test below and is sent to the set chooser instead of to a level of a missing set.
    const uint32_t standardBoards = standardSet ? standardSet->GetBoardCount() : 0;
    const bool standardCompleted =
        player && player->GetBoardSetStats(int32_t(standard))->m_HighestBoardCompleted >= standardBoards;
    // Three ways lead on from here. With 3 sets and "Standard" unfinished, a player with nothing
    // completed and no suspended game starts at level 0, and one with progress or a suspended game
    // gets the level menu. With 4 sets or more, or with "Standard" completed, the set chooser
    // opens.
    if (sets->GetCount() < kSetsBeforeSetChooser && !standardCompleted) {
        if (highest == 0 && !stats.GetSuspendedGame()) {
            OnCloseRequest();   // deletes this menu: only the statistics and the playfield follow
            stats.ResetCurrentGame();
            if (playfield)
                playfield->StartLevelNumber(0);
            stats.GetCurrentGame()->m_StartingBoardNumber = 0;
            return;
        }
        OpenSubMenuWithNotices(new (__FILE__, __LINE__) CLevelSelectMenu(this));
        return;
    }
    OpenSubMenuWithNotices(new (__FILE__, __LINE__) CSelectBoardSetMenu(this, false));
}

// Listing the sets reads those met for the first time: a damaged one is said over the new menu.
void CMainMenu::OpenSubMenuWithNotices(CMenuWindow* next)
{
    // Without a parent the menu deletes the new one instead of opening it.
    const bool opens = GetParent() != nullptr;
    // The parent is looked up before this call because opening a sub-menu takes this menu out of
    // the window tree. When the new menu was deleted instead of opened, next must not be touched,
    // which is what the flag guards.
    OpenSubMenu(next, true);
    if (opens)
        ShowDamagedLevelSetsNotice(next);
}

bool IsFlocktapAvailable()
{
    // Both no mouse object and an object that counts no mice mean that the mode is not available.
    CFlocktap* mice = GetMiceMacOSX();
    return mice && mice->GetMouseCount() != 0;
}

namespace {

void ShowDamagedFileBox(CJWindow* owner, const CJString& title, const CJString& text)
{
    CJMessageBox* box = new (__FILE__, __LINE__) CJMessageBox(owner, title, text, nullptr, nullptr, nullptr, 1);
    box->SetDraggable(false);
    owner->OpenModalWindow(box, ePlaceCentered);
}

} // namespace

void ShowUserFileNotices(CJWindow* owner)
{
    // At most one box is opened per call. The chain stops at the first notice that is due, and the
    // later ones are not taken, so they wait for the next call. An empty set-aside name means the
    // damaged file could not be moved away, which selects the other text.
    CJString setAside, setting;
    if (TakeStatsDamagedNotice(&setAside)) {
        CJString text = setAside.IsEmpty() ? s_StatsNotSetAsideText.GetString() : s_StatsDamagedText.GetString();
        text.ReplaceAll(kFileNameToken, setAside);
        ShowDamagedFileBox(owner, s_StatsDamagedTitle.GetString(), text);
    } else if (TakeStatsSaveFailedNotice()) {
        // A failed save is said over the next menu, once a run: the saves that follow fail alike.
        ShowDamagedFileBox(owner, s_StatsDamagedTitle.GetString(), s_StatsNotSavedText.GetString());
    } else if (TakeSettingDamagedNotice(setting, setAside)) {
        CJString text = setAside.IsEmpty() ? s_SettingNotSetAsideText.GetString() : s_SettingDamagedText.GetString();
        text.ReplaceAll(kSettingNameToken, PrintableText(setting));
        text.ReplaceAll(kFileNameToken, PrintableText(setAside));
        ShowDamagedFileBox(owner, s_SettingsNotSavedTitle.GetString(), text);
    } else if (TakeSettingsSaveFailedNotice()) {
        ShowDamagedFileBox(owner, s_SettingsNotSavedTitle.GetString(), s_SettingsNotSavedText.GetString());
    } else if (!g_ScreenShotFolder.IsEmpty() && !g_ScreenShotFailureTold) {
        g_ScreenShotFailureTold = true;
        CJString text = s_ScreenShotNotSavedText.GetString();
        text.ReplaceAll(kFolderNameToken, PrintableText(g_ScreenShotFolder));
        ShowDamagedFileBox(owner, s_ScreenShotNotSavedTitle.GetString(), text);
    }
}

void NoteScreenShotNotSaved(const CJString& folder)
{
    // Only the first failing folder is kept. An empty folder is stored as "." because an empty
    // string here means that nothing has failed.
    if (g_ScreenShotFolder.IsEmpty())
        g_ScreenShotFolder = folder.IsEmpty() ? CJString(".") : folder;
}

void ForgetScreenShotNotSaved()
{
    // Both are cleared together, so a later failure is noted with its own folder and told again.
    g_ScreenShotFolder.Empty();
    g_ScreenShotFailureTold = false;
}

bool ReadLevelSetBeforePlay(uint32_t set, CJWindow* owner, bool* said)
{
    if (said)
        *said = false;
    // A set that cannot be read comes back as null. The caller then learns two things: the false
    // result says the set cannot be played, and *said whether a box about it is now open over
    // owner. The pointer may be null when the caller does not need the second.
    if (GetBoardSetArray()->GetItem(set))
        return true;
    const bool told = ShowDamagedLevelSetsNotice(owner);
    if (said)
        *said = told;
    return false;
}

bool ShowDamagedLevelSetsNotice(CJWindow* owner)
{
    CBoardSetArray* sets = GetBoardSetArray();
    CArray<CJString> files;
    CArray<CJString> setAsideNames;
    CJString folder;
    // Both notices are taken on every call. Testing this one first inside the condition below
    // would skip the other call and leave the damaged sets unsaid until later.
    const bool folderUnread = sets->TakeUnreadableFolderNotice(folder);
    if (!sets->TakeDamagedSetsNotice(files, setAsideNames) && !folderUnread)
        return false;
    CJString text;
    if (folderUnread) {
        text = s_LevelsFolderUnreadableText.GetString();
        text.ReplaceAll(kFolderNameToken, PrintableText(folder));
    }
    // Everything goes into a single box. An unreadable folder and two damaged files give three
    // messages in one text, separated by two spaces, each file with the wording that fits whether
    // it was set aside.
    for (uint32_t i = 0; i < files.GetCount(); ++i) {
        CJString one = setAsideNames[i].IsEmpty() ? s_LevelSetNotSetAsideText.GetString()
                                                  : s_LevelSetDamagedText.GetString();
        one.ReplaceAll(kFileNameToken, files[i]);
        one.ReplaceAll(kSetAsideNameToken, setAsideNames[i]);
        if (text.IsNotEmpty())
            text += "  ";
        text += one;
    }
    ShowDamagedFileBox(owner, s_LevelSetsDamagedTitle.GetString(), text);
    return true;
}

void ShowFlocktapUnavailableBox(CJWindow* owner)
{
    CJString text = s_FlocktapUnavailableText.GetString();
    const CJString troubleshoot = ChannelSetting(kFlocktapTroubleshootKey, kFlocktapTroubleshootDefault);
    // An empty troubleshooting text leaves the message without trailing spaces.
    if (troubleshoot.IsNotEmpty()) {
        text += "  ";
        text += troubleshoot;
    }
    CJMessageBox* box =
        new (__FILE__, __LINE__) CJMessageBox(owner, s_FlocktapTitle.GetString(), text, nullptr, nullptr, nullptr, 1);
    box->SetDraggable(false);
    owner->OpenModalWindow(box, ePlaceCentered);
}

void CMainMenu::OnFlocktap()
{
    // This mode is always timed, so a relaxed choice made earlier is overwritten.
    if (CBrinewickPlayfield* playfield = GetCurrentPlayfield())
        playfield->SetTimedPlay(1);
    if (!IsFlocktapAvailable()) {
        ShowFlocktapUnavailableBox(this);
        return;
    }
    if (GetStats().GetPlayerCount() == 0) {
        // As in OnPlay, the command runs this method again once there is a player, and the mice
        // are then checked anew.
        OpenSubMenu(new (__FILE__, __LINE__) CNewPlayerMenu(
                        this, new (__FILE__, __LINE__) CMainMenuCommand(this, &CMainMenu::OnFlocktap), -1, true),
                    true);
        return;
    }
    OpenSubMenu(new (__FILE__, __LINE__) CPlayerManagementMenu(this, kPlayerManagementFromMain), true);
}

void CMainMenu::OnMyFish()
{
    // The menu goes at once: the screen stands alone over the scene and keeps no reference to it.
    OnCloseRequest();   // deletes this menu: nothing of it may follow
    // Modal: until it closes, the windows behind it (the scene's windows, a pause menu a key
    // might open) take no input.
    CMyFishWindow* window = new (__FILE__, __LINE__) CMyFishWindow(nullptr, false, false);
    window->SetModal(true);
    OpenFrontEndWindow(window, true);
}

void CMainMenu::OnOptions()
{
    OpenSubMenu(new (__FILE__, __LINE__) CBrinewickOptionsMenu(GetParent()), true);
}

void CMainMenu::OnExit()
{
    // Only posts the event; the menu is not closed here.
    PostQuitEvent();
}

void CMainMenu::OnChangePlayer()
{
    OpenSubMenu(new (__FILE__, __LINE__) CPlayerSelectAndEditMenu(this), true);
}

// ---- the frame overlay --------------------------------------------------------------------------------

CJString JoinVersionText(const CJString& version, const CJString& suffix)
{
    // The result has a single dash between the parts whether or not the suffix brings one: "1.2"
    // with "beta" or "-beta" gives "1.2-beta". An empty suffix, or a lone "-", gives plain "1.2".
    // Only one leading dash is dropped.
    CJString joined = version;
    const char* rest = suffix.GetText();
    if (*rest == '-')
        ++rest;
    if (*rest) {
        joined += "-";
        joined += rest;
    }
    return joined;
}

CJString GetMainMenuVersionText()
{
    CJString version;
    GetVersionText(version);
    return JoinVersionText(version, ChannelSetting(kVersionSuffixKey, ""));
}

const CJString& CMainMenu::GetOverlayVersionText()
{
    // The overlay asks for this text at each draw, so it is put together once per menu and kept. A
    // changed suffix shows up only in a menu created afterwards.
    if (!m_VersionTextRead) {
        m_VersionText = GetMainMenuVersionText();
        m_VersionTextRead = true;
    }
    return m_VersionText;
}

void ScaleChannelLogoSize(int width, int height, int maxWidth, int maxHeight, int& outWidth, int& outHeight)
{
    // The smaller of the two scales wins and the proportions are kept; a logo that fits is never
    // enlarged. With limits of 200 by 80, a 400 by 100 logo gets 0.5 and becomes 200 by 50, and a
    // 100 by 200 logo gets 0.4 and becomes 40 by 80. A very flat one of 1000 by 2 gets 0.2 and a
    // height of 0, which LoadChannelLogo turns into no logo.
    float scale = 1.0f;
    if (width > maxWidth)
        scale = float(maxWidth) / float(width);
    if (height > maxHeight) {
        const float byHeight = float(maxHeight) / float(height);
        if (byHeight < scale)
            scale = byHeight;
    }
    // roundf rounds halves away from zero.
    outWidth = int(roundf(float(width) * scale));
    outHeight = int(roundf(float(height) * scale));
}

void ForgetChannelLogo()
{
    // The logo already held by the options stays until the next draw, which reads the file again
    // and replaces it.
    g_ChannelLogoLookedFor = false;
}

void DrawMainMenuFrameOverlay(CMainMenu* menu, CFrameInterface* frame)
{
    // Accepts a null menu, so it can be called when no main menu is open.
    if (!menu || !menu->IsFrameOverlayShown())
        return;
    CMainMenuOptions* options = GetMainMenuOptions();
    CTextSubstitutionList version;
    AddFrameOverlayArgument(version, kVersionArgument, menu->GetOverlayVersionText());
    DrawOverlaySet(options->m_FrameOverlay, frame, version);

    // Drawn after the version overlay and before the welcome line, so where they overlap the logo
    // covers the first and is covered by the second.
    DrawChannelLogo(options, frame);

    // Behind a sub-menu the menu is out of the tree: no welcome line then.
    CPlayerStats* player = GetStats().GetCurrentPlayer();
    if (player && menu->GetParent() && menu->IsShown()) {
        CTextSubstitutionList welcome;
        AddFrameOverlayArgument(welcome, kPlayerNameArgument, player->m_Name);
        DrawOverlaySet(options->m_PlayerWelcomeFrameOverlay, frame, welcome);
    }
}

// ---- the screen saver: this program never runs as one, so these take the ordinary path ---------------

void* GetScreenSaverSession()
{
    // There is never a session, so callers must expect null, and ReleaseScreenSaverSession has
    // nothing to give back.
    return nullptr;
}

void ReleaseScreenSaverSession()
{
}

int SetSystemScreenSaver(const char*)
{
    return 0;
}
