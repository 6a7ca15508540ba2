// The multi-mouse menus: the parked pointer and the player-management menu.
#include "PlayerManagementMenu.h"

#include "BlitTrans.h"
#include "BoardTransitionOptions.h"
#include "CommandTemplates.h"
#include "EventPump.h"
#include "Flocktap.h"
#include "FlocktapButtons.h"
#include "FlocktapRules.h"
#include "Frame.h"
#include "FrameList.h"
#include "JMessageBox.h"
#include "JStatic.h"
#include "LevelSelectMenu.h"
#include "LocalizedString.h"
#include "MouseState.h"
#include "OffsetClippedProxyFrame.h"
#include "OptionsFile.h"
#include "Playfield.h"
#include "Tutorials.h"

#include <strings.h>

namespace {

CLocalizedString s_Title("Flocktap(TM) Player Select");
CLocalizedString s_Explanation(
    "If you want to play, grab a mouse and pick a color!\nTo remove a player from the game, click the \"X\" button.",
    "Explains how to use the player management menu");
CLocalizedString s_Play("Play", "Accept players on Flocktap Add Players");
CLocalizedString s_Cancel("Cancel", "Dont play Flocktap");
CLocalizedString s_Help("Help");
CLocalizedString s_RemovePlayer("X", "Says not to use this mouse");
CLocalizedString s_RemoveAllPlayers("Remove all Players", "Button to reset all players and mice");
// PlayerCountText appends the number, so the blank at the end keeps the two apart: three players
// give "Flocktap(TM) Players: 3".
CLocalizedString s_PlayerCount("Flocktap(TM) Players: ", "Will have the number of players appended to it");
CLocalizedString s_GameMode("Game Mode");
CLocalizedString s_Competitive("Competitive");
CLocalizedString s_Cooperative("Cooperative");
CLocalizedString s_NeedMorePlayersTitle("Need More Players");
// OnPlay adds the troubleshooting sentence to this text after a blank line.
CLocalizedString s_NeedMorePlayersText(
    "In order to start a Flocktap(TM) game, you need at least 2 players.\n\nMake sure you have at least 2 mice "
    "plugged in, and everyone who wants to play has selected a color with the mouse they will use.");
CLocalizedString s_RemoveAllTitle("Remove all Players Confirmation");
CLocalizedString s_RemoveAllText(
    "This option will delete all players and reset the mice.  You should do this if you have players that stopped "
    "responding.  Are you sure you want to remove all players?");
CLocalizedString s_KeepPlayers("Keep Players");
CLocalizedString s_RemoveAllConfirm("Remove all Players");

// A text stored under this key in the channel settings is read over the default sentence below.
const char kTroubleshootKey[] = "Flocktap Troubleshoot";
// No web page exists: the troubleshooting sentence sends the player to the shipped documentation.
const char kTroubleshootDefault[] =
    "See the section on playing with several mice in \"Documentation.htm\" for help with connecting them.";
const char kFlocktapCard[] = "Flocktap";

// Where the system pointer waits while the players use their own mice.
const int kParkedPointerX = 300;
const int kParkedPointerY = 300;
// The explanation is at least this wide.
const int kMinimumExplanationWidth = 240;
// Between two colour buttons, and between the logo and the menu's edge.
const int kColorButtonMargin = 3;
// Used in working out the explanation's wrap width; the buttons themselves are placed with
// kColorButtonMargin.
const int kColorButtonGap = 3;
const int kLogoGap = 3;

// Binds a menu to one of its methods that takes no argument; handlers that need a button or a mode
// use CObjectFunctionLParamCommand instead.
typedef CObjectFunctionCommand<CPlayerManagementMenu> CMenuCommand;

void SetPlayerMenuActive(bool active)
{
    CBrinewickPlayfield::SetPlayerMenuActive(active);
}

// Without a playfield the count is 0, so a menu opened from the main menu then refuses to start.
uint32_t PlayfieldPlayerCount()
{
    CBrinewickPlayfield* playfield = GetCurrentPlayfield();
    return playfield ? playfield->GetPlayerCount() : 0;
}

// The card's index, looked up again whenever the list no longer has the card there (the list may
// have been read again since).
int32_t FindFlocktapCard(int32_t& cached)
{
    // The cached index is trusted only while the card at that place still carries the name,
    // compared without regard to case. A cache of -1 or 0 goes straight to the lookup.
    CTutorialArray* cards = GetTutorialArray();
    const char* name = cached > 0 ? cards->GetName(uint32_t(cached)) : nullptr;
    if (!name || strcasecmp(name, kFlocktapCard) != 0)
        cached = int32_t(cards->FindIndexOrDie(kFlocktapCard, -1));
    return cached;
}

CJString TroubleshootText()
{
    // Starts from the default so that there is a sentence even when no channel settings exist.
    CJString text(kTroubleshootDefault);
    if (COptionsFile* channel = GetChannelSettings())
        channel->ReadString(kTroubleshootKey, text);
    return text;
}

} // namespace

// ---- the base ----------------------------------------------------------------------------------------

CFlocktapMenuWindow::CFlocktapMenuWindow(CJWindow* parent, const CJString& title)
    : CMenuWindow(parent, title)
{
}

// The flag that Update raises is not lowered here: a derived menu does so in its own destructor,
// as CPlayerManagementMenu does.
CFlocktapMenuWindow::~CFlocktapMenuWindow()
{
}

void CFlocktapMenuWindow::Update(float seconds)
{
    // The root's first child is taken as the window in front. The menu counts as active while it
    // is shown and no other modal window is there; a non-modal window in front does not disturb
    // it.
    CJWindow* root = GetRootWindow();
    CJWindow* front = root ? root->GetFirstChild() : nullptr;
    const bool active = IsShown() && (!front || !front->IsModal() || front == this);
    if (active) {
        // Set again on each active update, so the flag returns by itself once a message box in
        // front has closed.
        SetPlayerMenuActive(true);
        // Another program's pointer is never taken: only while the game has the input focus.
        if (g_bAppActive)
            GetMouseState()->SetPosition(kParkedPointerX, kParkedPointerY);
    } else {
        // Reached while the menu is hidden or another modal window is in front. The pointer is
        // then no longer forced back to its parking place, which leaves it free for that window.
        SetPlayerMenuActive(false);
    }
    CMenuWindow::Update(seconds);
}

// ---- the player-management menu ---------------------------------------------------------------------------

CPlayerManagementMenu::CPlayerManagementMenu(CJWindow* themeWindow, int32_t mode)
    : CFlocktapMenuWindow(themeWindow, s_Title.GetString()),
      m_pPlayButton(nullptr), m_pCancelButton(nullptr), m_pHelpButton(nullptr), m_pCompetitiveButton(nullptr),
      m_pCooperativeButton(nullptr), m_pRemoveAllButton(nullptr), m_pRemovePlayerButton(nullptr),
      m_pPlayerCountLabel(nullptr), m_Mode(mode), m_pExplanation(nullptr)
{
    // Raised already here, since the first Update comes only after the menu has been built and
    // opened.
    SetPlayerMenuActive(true);
    CFlocktapRules* rules = GetFlocktapRules();
    CBrinewickPlayfield* playfield = GetCurrentPlayfield();

    // The common width starts at the rules' value and grows to the widest button. With a rule of
    // 80 and buttons of 72, 95 and 88, all are set to 95 in the second loop.
    int width = int(rules->m_ColorSelectButtonWidth);
    // The rules' count is the number of colours that can be picked; the playfield's count, used
    // for the label, is the number of players who have joined.
    const uint32_t slots = rules->GetPlayerCount();
    for (uint32_t slot = 0; slot < slots; ++slot) {
        // A menu opened during a game hands each button the mouse that already holds its colour;
        // -1 stands for none.
        const int32_t mouse = playfield ? playfield->GetMouseOfPlayerSlot(slot) : -1;
        CFlocktapPlayerSelectButton* button = new (__FILE__, __LINE__) CFlocktapPlayerSelectButton(
            themeWindow, rules->GetPlayerName(slot), rules->GetPlayerBoardColor(slot), slot, mouse);
        // Added in slot order, which GetColorButton relies on when it takes a slot as the index.
        // The buttons become children later, once the common width is known and the explanation is
        // in place above them.
        m_ColorButtons.Add(button);
        if (button->GetWidth() > width)
            width = button->GetWidth();
    }

    // At least one column, because the layout below takes remainders by this number and zero would
    // divide by zero.
    const uint32_t columns = rules->m_ColumnsInColorSelect ? rules->m_ColumnsInColorSelect : 1;
    m_pExplanation = new (__FILE__, __LINE__) CJStatic(themeWindow, s_Explanation.GetString());
    m_pExplanation->SetAlignment(1);
    // The text wraps at the width of the button grid: 4 columns of 95 give 4 * 98 = 392, while 2
    // columns give 196 and the minimum of 240 is used.
    const int wrap = int(columns) * (width + kColorButtonGap);
    m_pExplanation->SetWrapWidth(wrap > kMinimumExplanationWidth ? wrap : kMinimumExplanationWidth, -1);
    AddChild(m_pExplanation, ePlaceClientTopLeft);

    // The first button of the latest row, under which the next row starts. With 3 columns, buttons
    // 0, 3 and 6 start rows: 3 goes below 0, and 6 below 3.
    CJWindow* rowStart = nullptr;
    for (uint32_t i = 0; i < m_ColorButtons.GetCount(); ++i) {
        CFlocktapPlayerSelectButton* button = m_ColorButtons[i];
        button->SetWidth(width);
        if (i % columns == 0) {
            if (i == 0)
                AddChild(button, ePlaceBelowPrevious);
            else
                AddChild(button, ePlaceBelow, rowStart, kColorButtonMargin, kColorButtonMargin);
            rowStart = button;
        } else {
            AddChild(button, ePlaceRightOfPrevious, nullptr, kColorButtonMargin, kColorButtonMargin);
        }
        // Each command carries its own button, so one handler serves every colour and reads the
        // slot and mouse from the button.
        button->SetCommand(new (__FILE__, __LINE__) CObjectFunctionLParamCommand<
                           CPlayerManagementMenu, CFlocktapPlayerSelectButton*>(
            this, &CPlayerManagementMenu::OnPlayerSelect, button));
    }

    m_pRemovePlayerButton = new (__FILE__, __LINE__) CFlocktapButton(this, s_RemovePlayer.GetString());
    m_pRemovePlayerButton->SetWidth(width);
    // The "X" takes the next cell after the colours. With 3 columns, 7 slots leave room beside the
    // last button, while 6 slots fill their rows and push it below.
    AddChild(m_pRemovePlayerButton, slots % columns == 0 ? ePlaceBelowPrevious : ePlaceRightOfPrevious, nullptr,
             kColorButtonMargin, kColorButtonMargin);
    m_pRemovePlayerButton->SetCommand(new (__FILE__, __LINE__)
                                          CObjectFunctionLParamCommand<CPlayerManagementMenu, CFlocktapButton*>(
                                              this, &CPlayerManagementMenu::OnRemovePlayer, m_pRemovePlayerButton));

    m_pRemoveAllButton = new (__FILE__, __LINE__) CFlocktapButton(this, s_RemoveAllPlayers.GetString());
    AddChild(m_pRemoveAllButton, ePlaceBelowPreviousCentered);
    m_pRemoveAllButton->SetCommand(new (__FILE__, __LINE__)
                                       CMenuCommand(this, &CPlayerManagementMenu::OnRemoveAllPlayers));

    CJStatic* gameMode = new (__FILE__, __LINE__) CJStatic(themeWindow, s_GameMode.GetString());
    AddChild(gameMode, ePlaceBelowPreviousCentered);

    m_pCompetitiveButton = new (__FILE__, __LINE__) CFlocktapRadioButton(this, s_Competitive.GetString(), nullptr);
    AddChild(m_pCompetitiveButton, ePlaceBelowPrevious, nullptr, kColorButtonMargin, kColorButtonMargin);
    m_pCompetitiveButton->AlignToParentLeftMargin();
    // Both radio buttons share OnGameMode; the argument, true here and false for the other, tells
    // them apart.
    m_pCompetitiveButton->SetCommand(new (__FILE__, __LINE__) CObjectFunctionLParamCommand<CPlayerManagementMenu, bool>(
        this, &CPlayerManagementMenu::OnGameMode, true));
    m_pCooperativeButton =
        new (__FILE__, __LINE__) CFlocktapRadioButton(this, s_Cooperative.GetString(), m_pCompetitiveButton);
    AddChild(m_pCooperativeButton, ePlaceRightOfPrevious);
    m_pCooperativeButton->SetCommand(new (__FILE__, __LINE__) CObjectFunctionLParamCommand<CPlayerManagementMenu, bool>(
        this, &CPlayerManagementMenu::OnGameMode, false));
    ArrangeRow(m_pCompetitiveButton, m_pCooperativeButton, 0, 1, 1, kDefaultRowSpacing);

    // The menu keeps no copy of the mode: the rules hold it, and the buttons start from what was
    // chosen last.
    if (rules->IsCompetitiveMode())
        m_pCompetitiveButton->SetChecked(1);
    else
        m_pCooperativeButton->SetChecked(1);

    m_pPlayerCountLabel = new (__FILE__, __LINE__) CJStatic(themeWindow, PlayerCountText());
    AddChild(m_pPlayerCountLabel, ePlaceBelowPreviousCentered);

    m_pPlayButton = new (__FILE__, __LINE__) CFlocktapButton(this, s_Play.GetString());
    AddChild(m_pPlayButton, ePlaceBelowPreviousCentered);
    m_pPlayButton->SetCommand(new (__FILE__, __LINE__) CMenuCommand(this, &CPlayerManagementMenu::OnPlay));
    SetDefaultButton(m_pPlayButton);

    // Only a new game can be called off. In a game in progress "Play" takes the cancel button's
    // part as well, which works because HasEnoughPlayers never refuses in that mode.
    if (m_Mode == kPlayerManagementFromMain) {
        m_pCancelButton = new (__FILE__, __LINE__) CFlocktapButton(this, s_Cancel.GetString());
        AddChild(m_pCancelButton, ePlaceRightOfPrevious);
        m_pCancelButton->SetCommand(new (__FILE__, __LINE__) CMenuCommand(this, &CPlayerManagementMenu::OnCancel));
        SetCancelButton(m_pCancelButton);
    } else {
        SetCancelButton(m_pPlayButton);
    }

    m_pHelpButton = new (__FILE__, __LINE__) CFlocktapButton(this, s_Help.GetString());
    AddChild(m_pHelpButton, ePlaceRightOfPrevious);
    m_pHelpButton->SetCommand(new (__FILE__, __LINE__) CMenuCommand(this, &CPlayerManagementMenu::OnHelp));

    // The row runs from "Play" to "Help" and so takes in "Cancel" when there is one.
    ArrangeRow(m_pPlayButton, m_pHelpButton, 0, 1, 1, kDefaultRowSpacing);
    ActivateChild(m_pPlayButton);
}

CPlayerManagementMenu::~CPlayerManagementMenu()
{
    // Frees the array of pointers, not the buttons, which are children of the window and go with
    // it.
    m_ColorButtons.FreeMemory();
    // Covers closings that pass through neither OnPlay nor OnCancel; otherwise the playfield would
    // go on believing that a player menu is open.
    SetPlayerMenuActive(false);
}

CJString CPlayerManagementMenu::PlayerCountText()
{
    CJString count;
    count.FormatWithThousands(int(PlayfieldPlayerCount()));
    CJString text = s_PlayerCount.GetString();
    text += count;
    return text;
}

bool CPlayerManagementMenu::HasEnoughPlayers()
{
    if (m_Mode != kPlayerManagementFromMain)
        return true;
    // One player is too few and two are enough. Players joining a game in progress are not held to
    // this.
    return PlayfieldPlayerCount() > 1;
}

void CPlayerManagementMenu::Update(float seconds)
{
    // This cache and the one in OnHelp are separate, each starting at -1 and finding the card for
    // itself.
    static int32_t s_Card = -1;
    ShowTutorialOnce(FindFlocktapCard(s_Card), nullptr, nullptr, false);
    // An index of -1 means that no card is open. Show is called only when the state changes, and
    // before the base's Update, which then sees a hidden menu and lowers the flag in the same
    // pass.
    const bool shown = GetOpenTutorialIndex() == -1;
    if (shown != IsVisible())
        Show(shown, 0);
    // Dimming is only the visible hint: OnPlay makes the same test again and explains the refusal.
    m_pPlayButton->SetDimmed(HasEnoughPlayers() ? 0 : 1);
    UpdateCommandStates();
    const CJString count = PlayerCountText();
    // The label is touched only when its text differs, not on every update.
    if (count.Compare(m_pPlayerCountLabel->GetText()) != 0)
        m_pPlayerCountLabel->SetText(count);
    CFlocktapMenuWindow::Update(seconds);
}

void CPlayerManagementMenu::Draw(COffsetClippedProxyFrame* frame)
{
    CFlocktapMenuWindow::Draw(frame);
    const int32_t index = GetFlocktapRules()->m_MiniLogo;
    CFrameList* frames = GetFramesList();
    // An index outside the list means no logo. The negative test comes first, as the cast would
    // turn -1 into a huge number.
    if (index < 0 || uint32_t(index) >= frames->GetCount())
        return;
    CFrame* logo = frames->GetItem(uint32_t(index));
    if (!logo)
        return;
    const int height = int(logo->GetHeight());
    CRect saved;
    frame->GetBounds(saved);
    // The logo lies wholly above the window's bounds, so the clip must grow before it can be seen.
    // With the top at 100 and a logo 40 high, the clip starts at 57 and the logo covers 57 to 97,
    // leaving the gap of 3.
    CRect widened = saved;
    widened.top -= height + kLogoGap;
    widened.bottom += height + kLogoGap;
    frame->SetClipRect(widened);
    frame->BlitAt(logo, saved.left + 1, saved.top - height - kLogoGap, &CBlitTrans::SInstance());
    // Put back so that whatever is drawn next into this frame is held to the window's bounds
    // again.
    frame->SetClipRect(saved);
}

// ---- the commands ------------------------------------------------------------------------------------------------

void CPlayerManagementMenu::OnPlayerSelect(CFlocktapPlayerSelectButton* button)
{
    if (CBrinewickPlayfield* playfield = GetCurrentPlayfield())
        playfield->AddPlayerMouse(button->GetMouse(), button->GetSlot());
    // All the buttons are told, not just the clicked one, because a mouse may come from another
    // colour. If mouse 2 moves from slot 0 to slot 3, the button of slot 0 hears of it too.
    for (uint32_t i = 0; i < m_ColorButtons.GetCount(); ++i)
        m_ColorButtons[i]->OnPlayerJoined(button->GetSlot(), button->GetMouse());
    ActivateChild(m_pPlayButton);
}

void CPlayerManagementMenu::OnRemovePlayer(CFlocktapButton* button)
{
    // One "X" serves all players: the mouse that pressed it decides who leaves.
    const int32_t mouse = button->GetPressingMouse();
    if (CBrinewickPlayfield* playfield = GetCurrentPlayfield())
        playfield->RemovePlayerMouse(mouse);
    // The slot -1, as an unsigned number, matches no button, so the message says that this mouse
    // now belongs to no colour.
    for (uint32_t i = 0; i < m_ColorButtons.GetCount(); ++i)
        m_ColorButtons[i]->OnPlayerJoined(uint32_t(-1), mouse);
}

void CPlayerManagementMenu::OnRemoveAllPlayers()
{
    CJMessageBox* box = new (__FILE__, __LINE__) CJMessageBox(this, s_RemoveAllTitle.GetString(), s_RemoveAllText.GetString(),
                                                              nullptr, &s_KeepPlayers.GetString(), nullptr, 1);
    // The removal hangs on this added button's command; keeping the players is the box's own
    // button and runs nothing here.
    box->AddButton(s_RemoveAllConfirm.GetString(),
                   new (__FILE__, __LINE__) CMenuCommand(this, &CPlayerManagementMenu::RemoveAllPlayersConfirmed));
    box->SetDraggable(false);
    OpenModalWindow(box, ePlaceCentered);
}

void CPlayerManagementMenu::RemoveAllPlayersConfirmed()
{
    // The playfield's players go first, then the mice are detected afresh, and last the buttons
    // forget their mice. The buttons are cleared even when there is no playfield or mouse input.
    if (CBrinewickPlayfield* playfield = GetCurrentPlayfield())
        playfield->ResetPlayers();
    if (CFlocktap* mice = GetMiceMacOSX())
        mice->Redetect();
    for (uint32_t i = 0; i < m_ColorButtons.GetCount(); ++i)
        m_ColorButtons[i]->ClearMouse();
}

void CPlayerManagementMenu::OnGameMode(bool competitive)
{
    // Written to the rules at once, so leaving with "Cancel" does not bring the former mode back.
    GetFlocktapRules()->SetCompetitiveMode(competitive);
}

void CPlayerManagementMenu::OnPlay()
{
    if (!HasEnoughPlayers()) {
        CJString text = s_NeedMorePlayersText.GetString();
        const CJString troubleshoot = TroubleshootText();
        // An empty sentence adds nothing, not even the blank line before it.
        if (troubleshoot.IsNotEmpty()) {
            text += "\n\n";
            text += troubleshoot;
        }
        CJMessageBox* box = new (__FILE__, __LINE__)
            CJMessageBox(this, s_NeedMorePlayersTitle.GetString(), text, nullptr, nullptr, nullptr, 1);
        box->SetDraggable(false);
        OpenModalWindow(box, ePlaceCentered);
        return;
    }
    // Lowered by hand on both ways out, without waiting for another Update of this menu.
    SetPlayerMenuActive(false);
    if (m_Mode == kPlayerManagementFromMain) {
        // This menu stays open beneath the level selection, which is its sub-menu.
        OpenSubMenu(new (__FILE__, __LINE__) CLevelSelectMenu(this), true);
        return;
    }
    CloseDiscardingPreviousMenus();     // deletes this menu: nothing may follow
}

void CPlayerManagementMenu::OnCancel()
{
    SetPlayerMenuActive(false);
    RequestClose();
}

void CPlayerManagementMenu::OnHelp()
{
    static int32_t s_Card = -1;
    // Shows the same card as Update does, but passes true as the last argument because here the
    // player has asked for it.
    ShowTutorialOnce(FindFlocktapCard(s_Card), nullptr, nullptr, true);
}
