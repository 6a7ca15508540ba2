// Choosing, renaming, deleting and creating player profiles.
#include "PlayerMenus.h"

#include "Command.h"
#include "CommandTemplates.h"
#include "GameLinks.h"
#include "GameShutdown.h"
#include "JButton.h"
#include "JEdit.h"
#include "JListBox.h"
#include "JMessageBox.h"
#include "JStatic.h"
#include "LocalizedString.h"
#include "PlayerStats.h"
#include "Stats.h"

namespace {

CLocalizedString s_EnterNameText("You must enter a player name.");
CLocalizedString s_AddBeforeDeletingText("You must add a new player before deleting this one.");
CLocalizedString s_NameUsedText("That name is already being used.");
CLocalizedString s_DeletePlayerTitle("Delete Player");
CLocalizedString s_DeletePlayerText("Are you sure you want to permanently delete %s[PlayerName]?  All high scores for "
                                    "%s[PlayerName] will be deleted and %s[PlayerName] will have to restart from "
                                    "level 1.");
CLocalizedString s_SelectPlayerTitle("Select Player");
CLocalizedString s_SelectText("Select");
CLocalizedString s_RenameText("Rename");
CLocalizedString s_DeleteText("Delete");
CLocalizedString s_NewPlayerText("New Player");
CLocalizedString s_RenamePlayerText("Rename Player");
CLocalizedString s_NameText("Name");
CLocalizedString s_OkText("Ok");
CLocalizedString s_CancelText("Cancel");

const char kPlayerNameToken[] = "%s[PlayerName]";
// The edit is made wide enough for this text; fewer characters may be typed.
const char kNameSizingText[] = "1234567890123456789012";
const int kRowWidth = 400;
const int kRowHeight = 300;
const int kNotifyActivated = 0;
const int kNotifyChanged = 1;

typedef CObjectFunctionCommand<CPlayerSelectAndEditMenu> CSelectMenuCommand;
typedef CObjectFunctionCommand<CNewPlayerMenu> CNameMenuCommand;

// Blanks, tabs and line breaks at both ends.
CJString TrimmedName(const CJString& text)
{
    CJString name(text);
    name.TrimLeft();
    name.TrimRight();
    return name;
}

} // namespace

void InvalidateGameScreenFromMenu()
{
    if (GameLinks::HasGame() && !IsGameShuttingDown())
        GameLinks::InvalidateScreen();
}

// ---- the selection menu ---------------------------------------------------------------------------

CPlayerSelectAndEditMenu::CPlayerSelectAndEditMenu(CJWindow* parent)
    : CMenuWindow(parent, s_SelectPlayerTitle.GetString()),
      m_pList(nullptr),
      m_pSelectButton(nullptr),
      m_pRenameButton(nullptr),
      m_pDeleteButton(nullptr)
{
    m_pList = new (__FILE__, __LINE__) CJListBox(this, &m_Rows, nullptr, 999999, 1);
    m_pList->SetSize(kRowWidth, kRowHeight);
    AddChild(m_pList, ePlaceClientTopLeft);

    m_pSelectButton = new (__FILE__, __LINE__) CJButton(this, s_SelectText.GetString());
    m_pSelectButton->SetCommand(new (__FILE__, __LINE__) CSelectMenuCommand(this, &CPlayerSelectAndEditMenu::OnSelect));
    AddChild(m_pSelectButton, ePlaceBelowPrevious);
    m_pRenameButton = new (__FILE__, __LINE__) CJButton(this, s_RenameText.GetString());
    m_pRenameButton->SetCommand(new (__FILE__, __LINE__) CSelectMenuCommand(this, &CPlayerSelectAndEditMenu::OnRename));
    AddChild(m_pRenameButton, ePlaceRightOfPrevious);
    m_pDeleteButton = new (__FILE__, __LINE__) CJButton(this, s_DeleteText.GetString());
    m_pDeleteButton->SetCommand(new (__FILE__, __LINE__) CSelectMenuCommand(this, &CPlayerSelectAndEditMenu::OnDelete));
    AddChild(m_pDeleteButton, ePlaceRightOfPrevious);
    ArrangeRow(m_pSelectButton, m_pDeleteButton, 0, 1, 1, kDefaultRowSpacing);

    ActivateChild(m_pSelectButton);
    SetDefaultButton(m_pSelectButton);
    // Game menus have no close button, so Escape has nothing to press.
    SetCancelButton(nullptr);
    FillPlayerList();
}

CPlayerSelectAndEditMenu::~CPlayerSelectAndEditMenu()
{
    // The list still shows the rows until the children go with the frame window.
    if (m_pList)
        m_pList->SetItemsFromArray(nullptr, nullptr);
    m_Rows.RemoveAll();
}

void CPlayerSelectAndEditMenu::FillPlayerList()
{
    CStats& stats = GetStats();
    m_Rows.RemoveAll();
    CJString newEntry("(");
    newEntry += s_NewPlayerText.GetString();
    newEntry += ")";
    m_Rows.Add(newEntry, stats.GetPlayerCount());
    for (uint32_t i = 0; i < stats.GetPlayerCount(); ++i)
        m_Rows.Add(stats.GetPlayer(i)->m_Name, i);
    m_pList->SetItemsFromArray(&m_Rows, nullptr);
    // Silently: a selection notice on the new-player row would open the name menu.
    if (stats.GetPlayerCount() > 0)
        m_pList->SelectItem(m_Rows.FindValue(stats.GetCurrentPlayerIndex()), 1);
}

int32_t CPlayerSelectAndEditMenu::GetSelectedRecord()
{
    const int32_t record = m_pList->GetSelectedItem();
    return record >= 0 && uint32_t(record) < m_Rows.GetCount() ? record : -1;
}

int32_t CPlayerSelectAndEditMenu::GetSelectedPlayer()
{
    const int32_t record = GetSelectedRecord();
    if (record <= 0)
        return -1;
    const uint32_t player = m_Rows.GetValue(uint32_t(record));
    return player < GetStats().GetPlayerCount() ? int32_t(player) : -1;
}

void CPlayerSelectAndEditMenu::MakeCurrentAndClose(uint32_t record)
{
    const uint32_t player = m_Rows.GetValue(record);
    if (player >= GetStats().GetPlayerCount())
        return;
    GetStats().SetCurrentPlayer(player);
    OnCloseRequest();       // deletes this menu: only the screen is touched afterwards
    InvalidateGameScreenFromMenu();
}

void CPlayerSelectAndEditMenu::OnSelect()
{
    const int32_t record = GetSelectedRecord();
    if (record < 0)
        return;
    if (record == 0) {
        OpenNewPlayerMenu();
        return;
    }
    MakeCurrentAndClose(uint32_t(record));
}

void CPlayerSelectAndEditMenu::OpenNameMenu(int32_t playerIndex, CCommand* command)
{
    CNewPlayerMenu* menu = new (__FILE__, __LINE__) CNewPlayerMenu(this, command, playerIndex, true);
    OpenModalWindow(menu, ePlaceCentered);
}

void CPlayerSelectAndEditMenu::OpenNewPlayerMenu()
{
    // Once a profile is made this menu closes too, leaving the new profile current.
    CCommand* command = new (__FILE__, __LINE__) CJWindowFunctionCommand(this, &CJWindow::RequestClose);
    OpenNameMenu(-1, command);
}

void CPlayerSelectAndEditMenu::OnRename()
{
    const int32_t player = GetSelectedPlayer();
    if (player < 0)
        return;
    OpenNameMenu(player, new (__FILE__, __LINE__) CSelectMenuCommand(this, &CPlayerSelectAndEditMenu::FillPlayerList));
}

void CPlayerSelectAndEditMenu::OnDelete()
{
    const int32_t player = GetSelectedPlayer();
    if (player < 0)
        return;
    CStats& stats = GetStats();
    if (stats.GetPlayerCount() < 2) {
        // Titled, although a title says little here: the theme's title plate straddles the top
        // of every frame window and would cover the text of a box without a caption band.
        ShowMessageBoxHere(s_DeletePlayerTitle.GetString(), s_AddBeforeDeletingText.GetString());
        return;
    }
    CJString text(s_DeletePlayerText.GetString());
    text.ReplaceAll(kPlayerNameToken, stats.GetPlayer(uint32_t(player))->m_Name);
    CJMessageBox* box = new (__FILE__, __LINE__) CJMessageBox(this, s_DeletePlayerTitle.GetString(), text, nullptr,
                                                              &s_CancelText.GetString(), nullptr, 1);
    box->AddButton(s_DeleteText.GetString(),
                   new (__FILE__, __LINE__) CSelectMenuCommand(this, &CPlayerSelectAndEditMenu::DeleteSelectedPlayer));
    OpenModalWindow(box, ePlaceCentered);
}

void CPlayerSelectAndEditMenu::DeleteSelectedPlayer()
{
    const int32_t player = GetSelectedPlayer();
    if (player < 0)
        return;
    GetStats().RemovePlayer(uint32_t(player));
    FillPlayerList();
}

void CPlayerSelectAndEditMenu::OnChildNotify(CJWindow* sender, int code)
{
    if (sender && sender == m_pList && (code == kNotifyActivated || code == kNotifyChanged)) {
        const int32_t record = GetSelectedRecord();
        if (record == 0) {
            OpenNewPlayerMenu();
            return;
        }
        if (record > 0 && code == kNotifyActivated) {
            MakeCurrentAndClose(uint32_t(record));
            return;
        }
        return;
    }
    CMenuWindow::OnChildNotify(sender, code);
}

// ---- the name menu ------------------------------------------------------------------------------

CNewPlayerMenu::CNewPlayerMenu(CJWindow* parent, CCommand* command, int32_t playerIndex, bool withCancel)
    : CMenuWindow(parent, (playerIndex == -1 ? s_NewPlayerText : s_RenamePlayerText).GetString()),
      m_PlayerIndex(playerIndex),
      m_pEdit(nullptr),
      m_pOkButton(nullptr),
      m_pCancelButton(nullptr),
      m_pCommand(command)
{
    CJStatic* label = new (__FILE__, __LINE__) CJStatic(this, s_NameText.GetString());
    AddChild(label, ePlaceClientTopLeft);

    // Made with the sample text, which gives the field its width, then given the real name.
    m_pEdit = new (__FILE__, __LINE__) CJEdit(this, CJString(kNameSizingText));
    m_pEdit->m_MaximumLength = kMaximumNameLength;
    CStats& stats = GetStats();
    if (playerIndex >= 0 && uint32_t(playerIndex) < stats.GetPlayerCount())
        m_pEdit->SetText(stats.GetPlayer(uint32_t(playerIndex))->m_Name);
    else
        m_pEdit->SetText(CJString());
    AddChild(m_pEdit, ePlaceRightOfPreviousCentered);

    m_pOkButton = new (__FILE__, __LINE__) CJButton(this, s_OkText.GetString());
    m_pOkButton->SetCommand(new (__FILE__, __LINE__) CNameMenuCommand(this, &CNewPlayerMenu::OnOk));
    AddChild(m_pOkButton, ePlaceBelow, label);
    CJButton* last = m_pOkButton;
    if (withCancel) {
        m_pCancelButton = new (__FILE__, __LINE__) CJButton(this, s_CancelText.GetString());
        m_pCancelButton->SetCommand(new (__FILE__, __LINE__) CNameMenuCommand(this, &CNewPlayerMenu::OnCancel));
        AddChild(m_pCancelButton, ePlaceRightOfPrevious);
        last = m_pCancelButton;
    }
    ArrangeRow(m_pOkButton, last, 0, 1, 1, kDefaultRowSpacing);

    SetDefaultButton(m_pOkButton);
    SetCancelButton(nullptr);
    ActivateChild(m_pEdit);
}

CNewPlayerMenu::~CNewPlayerMenu()
{
    delete m_pCommand;
    m_pCommand = nullptr;
    InvalidateGameScreenFromMenu();
}

void CNewPlayerMenu::OnOk()
{
    const CJString name = TrimmedName(m_pEdit->GetText());
    CStats& stats = GetStats();
    const bool empty = name.IsEmpty();
    if (empty || stats.IsPlayerNameUsed(name)) {
        // The name field takes the keys again once the box is gone, not the button that was
        // clicked: the player goes on typing.
        ActivateChild(m_pEdit);
        // Titled like this menu: the theme's title plate would cover the text of a box without
        // a caption band.
        ShowMessageBoxHere(GetText(), (empty ? s_EnterNameText : s_NameUsedText).GetString());
        return;
    }
    if (m_PlayerIndex == -1) {
        CPlayerStats* player = new (__FILE__, __LINE__) CPlayerStats;
        player->m_Name = name;
        stats.AddPlayer(player);
    } else if (m_PlayerIndex >= 0 && uint32_t(m_PlayerIndex) < stats.GetPlayerCount()) {
        stats.GetPlayer(uint32_t(m_PlayerIndex))->m_Name = name;
    }
    // The command may close the menu that opened this one: it runs once this menu is gone.
    CCommand* command = m_pCommand;
    m_pCommand = nullptr;
    OnCloseRequest();
    if (command) {
        command->Execute();
        delete command;
    }
}

void CNewPlayerMenu::OnCancel()
{
    OnCloseRequest();
}
