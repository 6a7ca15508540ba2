// The level-set menu and the dialog that creates a user-made level set.
#include "BoardSetMenu.h"

#include "BoardSet.h"
#include "BoardSetInfoCache.h"
#include "BoardTransitionOptions.h"
#include "Command.h"
#include "CommandTemplates.h"
#include "Debug.h"
#include "FileNameText.h"
#include "FileSystem.h"
#include "Font.h"
#include "HalUnix.h"
#include "JButton.h"
#include "JEdit.h"
#include "JHeader.h"
#include "JListBox.h"
#include "JMessageBox.h"
#include "JStatic.h"
#include "KeyboardState.h"
#include "LevelSelectMenu.h"
#include "LocalizedString.h"
#include "MainMenu.h"
#include "ObjectNaming.h"
#include "OptionsFile.h"
#include "PlayerStats.h"
#include "PrintableText.h"
#include "Stats.h"
#include "VirtualTree.h"

#include <string.h>

namespace {

CLocalizedString s_SelectLevelSetTitle("Select Level Set");
CLocalizedString s_SelectText("Select");
CLocalizedString s_NewText("New");
CLocalizedString s_DeleteText("Delete");
CLocalizedString s_NewToolTipText("Create your own set of levels");
CLocalizedString s_DownloadText("Download");
CLocalizedString s_DownloadToolTipText("Visit the Marlowind web site to download additional level sets.");
CLocalizedString s_CancelText("Cancel");
CLocalizedString s_DeleteConfirmationTitle("Delete Confirmation");
CLocalizedString s_DeleteConfirmationText("Are you sure you want to permanently delete the \"%s[FileName]\" level "
                                          "set?  There is no way to undo this operation. All the levels in "
                                          "%s[FileName] will be erased.");
CLocalizedString s_CannotDeleteText("The %s[FileName] level set cannot be deleted.");
CLocalizedString s_NameColumnText("Name");
CLocalizedString s_LevelsColumnText("Levels");
CLocalizedString s_CompletedColumnText("Completed");
CLocalizedString s_NewLevelSetTitle("New Level Set");
CLocalizedString s_ErrorTitle("Error");
CLocalizedString s_FileExistsText("Can not create file.  File with same name already exists.");
CLocalizedString s_NoNameText("You must specify a file name.");

const char kDefaultAdditionalLevelsAddress[] = "https://marlowind.example/levels/";
const char kAdditionalLevelsNameKey[] = "Additional Levels Button Name";
const char kAdditionalLevelsToolTipKey[] = "Additional Levels Button Tool Tip";
const char kAdditionalLevelsAddressKey[] = "Additional Levels URL";
const char kFileNameToken[] = "%s[FileName]";
const char kUserLevelsFolder[] = "./Levels";
// Not among the translated texts: they explain why a name cannot become a file.
const char kRefusedCharactersText[] = "A level set's name may not contain any of these characters: / \\ : ; * ? \" > < |";
const char kBeyondFileCharactersText[] = "That name holds characters that the game cannot use in a file name.";
const char kLeadingDotText[] = "A level set's name may not begin with \".\".";
const char kNameTooLongText[] = "That name is too long for a file name.";
const char kSaveFailedText[] = "The level set \"%s\" could not be saved in the folder \"%s\": %s.";
const char kFolderNotWrittenText[] = "it cannot be written or the disk is full";
const char kAddressFailedText[] = "The web page \"%s\" could not be opened.";
// Ends a name shortened to fit its column.
const char kShortenedMark[] = "...";

const int kHeaderWidth = 500;
const int kHeaderScrollBarAllowance = 18;
const int kNameColumnWidth = 260;
const int kLevelsColumnWidth = 90;
const int kCompletedColumnWidth = 120;
const int kAlignLeft = 0;
const int kAlignRight = 2;
const int kKeyEnter = 13;
const int kKeyEscape = 27;
const uint32_t kCommandKeyLeft = 56;      // Ctrl on this platform
const uint32_t kCommandKeyRight = 312;
// Completing this level marks every level of a set completed.
const uint32_t kAllLevelsCompleted = 999;

typedef CObjectFunctionCommand<CSelectBoardSetMenu> CSetMenuCommand;

// The menu whose rows the list's comparison reads; one selection menu exists at a time.
CSelectBoardSetMenu* s_pSortingMenu = nullptr;

// A list box that keeps its rows in the order given until a column title is first clicked.
class CBoardSetListBox : public CJListBox
{
public:
    CBoardSetListBox(CJWindow* parent, CVirtualArray* rows) : CJListBox(parent, rows, nullptr, 999999, 0) {}
    void SortByHeader()
    {
        m_Sortable = 1;
        Sort();
    }
    void DrawRow(COffsetClippedProxyFrame* frame, int x, int y, const CJString& text) override
    {
        CJListBox::DrawRow(frame, x, y, FitBoardSetRowToNameColumn(this, text, x));
    }
};

// The set's name as the player reads it: the file-name part of its list name, whose bytes are
// UTF-8 (or Latin-1 from an earlier version).
CJString FileNamePart(const char* listName)
{
    const char* name = listName ? listName : "";
    for (const char* p = name; *p; ++p)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    return TextFromFileName(name);
}

uint32_t HighestCompleted(CPlayerStats* player, uint32_t set)
{
    return player ? player->GetBoardSetStats(int32_t(set))->m_HighestBoardCompleted : 0;
}

bool IsCommandKeyDown()
{
    CKeyboardState* keys = GetKeyboardState();
    return keys && (keys->IsModifierDown(kCommandKeyLeft) || keys->IsModifierDown(kCommandKeyRight));
}

void ShowModalBox(CJWindow* owner, const CJString& title, const CJString& text)
{
    CJMessageBox* box = new (__FILE__, __LINE__) CJMessageBox(owner, title, text, nullptr, nullptr, nullptr, 1);
    owner->OpenModalWindow(box, ePlaceCentered);
}

} // namespace

const char CNewBoardSetDialog::kRefusedCharacters[] = "/\\:;*?\"><|";

bool GetBoardSetSummary(uint32_t index, CBoardSetSummary& summary)
{
    summary = CBoardSetSummary();
    CBoardSetArray* sets = GetBoardSetArray();
    // A set gone this run (deleted, or set aside as damaged) has nothing to show, whatever was
    // learnt of it before; its summary, kept under its file name, now belongs to any set made
    // again under that name.
    if (index >= sets->GetCount() || sets->IsSetGone(index))
        return false;
    CBoardSetInfoCacheItem* item = GetBoardSetInfoCache()->UpdateItem(index);
    if (!item)
        return false;
    summary.m_DisplayName = item->m_DisplayName;
    summary.m_SortRank = item->m_SortRank;
    summary.m_BoardCount = item->m_TotalBoardsInSet;
    summary.m_SetRequiredToUnlock = item->m_SetRequiredToUnlock;
    return true;
}

CJString FitBoardSetRowToNameColumn(CJListBox* list, const CJString& row, int x)
{
    CFont* font = list ? list->GetFont() : nullptr;
    CJHeader* header = list ? list->GetHeader() : nullptr;
    if (!font || !header || header->GetColumnCount() < 2)
        return row;
    const int tab = row.Find(uint16_t('\t'));
    const unsigned end = tab >= 0 ? unsigned(tab) : row.GetLength();
    // The name starts a text margin into the column, whose clip ends the cell.
    const int room = header->GetColumnWidth(0) - x - header->GetTextMargin();
    if (font->GetTextWidth(row, int32_t(end)) <= room)
        return row;
    const CJString mark(kShortenedMark);
    const int left = room - font->GetTextWidth(mark);
    unsigned keep = 0;
    for (int used = 0; keep < end; ++keep) {
        used += font->GetCharWidth(row.GetAtUnchecked(keep));
        if (used > left)
            break;
    }
    CJString shown = LeftWholeCharacters(row, keep);
    shown.TrimRight();
    shown += mark;
    shown += row.Mid(end);
    return shown;
}

// ---- the menu ---------------------------------------------------------------------------------------

CSelectBoardSetMenu::CSelectBoardSetMenu(CJWindow* parent, bool editorMode)
    : CMenuWindow(parent, s_SelectLevelSetTitle.GetString()),
      m_AdditionalLevelsName(s_DownloadText.GetString()),
      m_AdditionalLevelsToolTip(s_DownloadToolTipText.GetString()),
      m_AdditionalLevelsAddress(kDefaultAdditionalLevelsAddress),
      m_pHeader(nullptr),
      m_pList(nullptr),
      m_pSelectButton(nullptr),
      m_pNewButton(nullptr),
      m_pDeleteButton(nullptr),
      m_pAdditionalLevelsButton(nullptr),
      m_pCancelButton(nullptr),
      m_pSelectedCommand(nullptr),
      m_EditorMode(editorMode ? 1 : 0)
{
    s_pSortingMenu = this;
    if (COptionsFile* channel = GetChannelSettings()) {
        channel->ReadString(kAdditionalLevelsNameKey, m_AdditionalLevelsName);
        channel->ReadString(kAdditionalLevelsToolTipKey, m_AdditionalLevelsToolTip);
        channel->ReadString(kAdditionalLevelsAddressKey, m_AdditionalLevelsAddress);
    }

    m_pHeader = new (__FILE__, __LINE__) CJHeader(this);
    m_pHeader->SetWidth(kHeaderWidth);
    m_pHeader->AddColumn(s_NameColumnText.GetString(), kNameColumnWidth, nullptr, kAlignLeft, 1, 0);
    m_pHeader->AddColumn(s_LevelsColumnText.GetString(), kLevelsColumnWidth, nullptr, kAlignRight, 0, 0);
    m_pHeader->AddColumn(s_CompletedColumnText.GetString(), kCompletedColumnWidth, nullptr, kAlignRight, 0, 0);
    m_pHeader->SetColumnFlag(2, false);
    m_pHeader->SetLayoutWidth(kHeaderWidth - kHeaderScrollBarAllowance);
    m_pHeader->LayoutColumns();
    AddChild(m_pHeader, ePlaceClientTopLeft);

    CBoardSetListBox* list = new (__FILE__, __LINE__) CBoardSetListBox(this, &m_Rows);
    m_pList = list;
    m_pList->SetSize(kListWidth, kListHeight);
    m_pList->SetHeader(m_pHeader);
    m_pHeader->SetCommand(new (__FILE__, __LINE__) CObjectFunctionCommand<CBoardSetListBox>(list, &CBoardSetListBox::SortByHeader));
    m_pList->m_pCompareCallback = &CSelectBoardSetMenu::CompareBoardSets;
    AddChild(m_pList, ePlaceBelow, m_pHeader, 0, 1, ePlaceFlagPixels);

    m_pSelectButton = new (__FILE__, __LINE__) CJButton(this, s_SelectText.GetString());
    m_pSelectButton->SetCommand(new (__FILE__, __LINE__) CSetMenuCommand(this, &CSelectBoardSetMenu::OnSelect));
    AddChild(m_pSelectButton, ePlaceBelowPrevious);
    if (m_EditorMode) {
        m_pNewButton = new (__FILE__, __LINE__) CJButton(this, s_NewText.GetString());
        m_pNewButton->SetToolTip(&s_NewToolTipText.GetString(), 1);
        m_pNewButton->SetCommand(new (__FILE__, __LINE__) CSetMenuCommand(this, &CSelectBoardSetMenu::OnNew));
        AddChild(m_pNewButton, ePlaceRightOfPrevious);
    }
    m_pDeleteButton = new (__FILE__, __LINE__) CJButton(this, s_DeleteText.GetString());
    m_pDeleteButton->SetCommand(new (__FILE__, __LINE__) CSetMenuCommand(this, &CSelectBoardSetMenu::OnDelete));
    AddChild(m_pDeleteButton, ePlaceRightOfPrevious);
    m_pAdditionalLevelsButton = new (__FILE__, __LINE__) CJButton(this, m_AdditionalLevelsName);
    if (m_AdditionalLevelsAddress.IsNotEmpty())
        m_pAdditionalLevelsButton->SetToolTip(&m_AdditionalLevelsToolTip, 1);
    m_pAdditionalLevelsButton->SetCommand(
        new (__FILE__, __LINE__) CSetMenuCommand(this, &CSelectBoardSetMenu::OnAdditionalLevels));
    AddChild(m_pAdditionalLevelsButton, ePlaceRightOfPrevious);
    m_pCancelButton = new (__FILE__, __LINE__) CJButton(this, s_CancelText.GetString());
    m_pCancelButton->SetCommand(new (__FILE__, __LINE__) CSetMenuCommand(this, &CSelectBoardSetMenu::OnCancel));
    AddChild(m_pCancelButton, ePlaceRightOfPrevious);
    ArrangeRow(m_pSelectButton, m_pCancelButton, 0, 1, 1, kDefaultRowSpacing);

    SetDefaultButton(m_pSelectButton);
    SetCancelButton(m_pCancelButton);
    RefreshList();
}

CSelectBoardSetMenu::~CSelectBoardSetMenu()
{
    delete m_pSelectedCommand;
    m_pSelectedCommand = nullptr;
    if (s_pSortingMenu == this)
        s_pSortingMenu = nullptr;
    if (m_pList)
        m_pList->SetItemsFromArray(nullptr, nullptr);
    m_Rows.RemoveAll();
}

void CSelectBoardSetMenu::SetSelectedCommand(CCommand* command)
{
    if (command == m_pSelectedCommand)
        return;
    delete m_pSelectedCommand;
    m_pSelectedCommand = command;
}

void CSelectBoardSetMenu::FillList()
{
    s_pSortingMenu = this;
    m_Rows.RemoveAll();
    CBoardSetArray* sets = GetBoardSetArray();
    CPlayerStats* player = GetStats().GetCurrentPlayer();
    const uint32_t count = sets->GetCount();
    for (uint32_t i = 1; i < count; ++i) {
        CBoardSetSummary summary;
        // A set that does not load has nothing to show or play.
        if (!GetBoardSetSummary(i, summary))
            continue;
        const int32_t required = summary.m_SetRequiredToUnlock;
        if (required > 0 && uint32_t(required) < count) {
            CBoardSetSummary requiredSummary;
            GetBoardSetSummary(uint32_t(required), requiredSummary);
            if (HighestCompleted(player, uint32_t(required)) < requiredSummary.m_BoardCount)
                continue;
        }
        if (m_EditorMode && !sets->IsSetEditable(i))
            continue;
        if (sets->IsItemLoaded(i) && sets->GetItem(i)->IsDeleted())
            continue;
        uint32_t completed = HighestCompleted(player, i);
        if (completed > summary.m_BoardCount)
            completed = summary.m_BoardCount;
        CJString text(summary.m_DisplayName);
        text.AppendFormat("\t%u\t%u", summary.m_BoardCount, completed);
        m_Rows.Add(text, i);
    }
    m_pList->SetItemsFromArray(&m_Rows, nullptr);
}

void CSelectBoardSetMenu::SelectPlayersSetRow()
{
    CStats& stats = GetStats();
    if (stats.GetCurrentPlayer())
        SelectSetRow(stats.GetSelectedBoardSet());
}

bool CSelectBoardSetMenu::SelectSetRow(int32_t set)
{
    const int32_t record = set >= 0 ? m_Rows.FindValue(uint32_t(set)) : -1;
    if (record < 0)
        return false;
    m_pList->SelectItem(record, 1);
    m_pList->CenterOnSelection();
    return true;
}

void CSelectBoardSetMenu::RefreshList()
{
    FillList();
    SelectPlayersSetRow();
}

int32_t CSelectBoardSetMenu::GetSelectedSet()
{
    const int32_t record = m_pList->GetSelectedItem();
    if (record < 0 || uint32_t(record) >= m_Rows.GetCount())
        return -1;
    return int32_t(m_Rows.GetValue(uint32_t(record)));
}

int CSelectBoardSetMenu::CompareBoardSets(uint32_t column, const char* a, const char* b, CVirtualTree* tree,
                                          uint32_t itemA, uint32_t itemB)
{
    (void)tree;
    CSelectBoardSetMenu* menu = s_pSortingMenu;
    if (!menu)
        return 0;
    CTypedDynamicList<unsigned int>& rows = menu->m_Rows;
    CBoardSetSummary summaryA;
    CBoardSetSummary summaryB;
    if (itemA < rows.GetCount())
        GetBoardSetSummary(rows.GetValue(itemA), summaryA);
    if (itemB < rows.GetCount())
        GetBoardSetSummary(rows.GetValue(itemB), summaryB);
    CJHeader* header = menu->m_pHeader;
    if (summaryA.m_SortRank != summaryB.m_SortRank) {
        const int result = summaryA.m_SortRank < summaryB.m_SortRank ? -1 : 1;
        // The list box turns every result of a descending sort round: turned here first, the
        // ranks stay ascending.
        const bool descending = header && column < header->GetColumnCount() && header->GetSortDirection(int(column)) == 1;
        return descending ? -result : result;
    }
    if (header && column < header->GetColumnCount() && header->IsNumericColumn(int(column))) {
        const long long difference = (long long)CJString(a).ToInt() - (long long)CJString(b).ToInt();
        return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
    }
    return CJString(a).CompareNoCase(b);
}

void CSelectBoardSetMenu::OnSelect()
{
    const int32_t set = GetSelectedSet();
    if (set < 0 || uint32_t(set) >= GetBoardSetArray()->GetCount())
        return;
    CStats& stats = GetStats();
    if (!stats.GetCurrentPlayer())
        return;
    // A set may be listed by the summary kept of it alone: one whose file is found damaged only
    // now leaves the list and is said over it, and the player's choice stays as it was.
    if (!ReadLevelSetBeforePlay(uint32_t(set), this)) {
        RefreshList();
        return;
    }
    stats.SetSelectedBoardSet(set);
    if (m_pSelectedCommand) {
        RequestClose();
        m_pSelectedCommand->Execute();
        return;
    }
    OpenSubMenu(new (__FILE__, __LINE__) CLevelSelectMenu(GetParent()), true);
}

void CSelectBoardSetMenu::OnNew()
{
    CNewBoardSetDialog* dialog = new (__FILE__, __LINE__) CNewBoardSetDialog(
        this, new (__FILE__, __LINE__) CSetMenuCommand(this, &CSelectBoardSetMenu::RefreshList));
    OpenModalWindow(dialog, ePlaceCentered);
}

void CSelectBoardSetMenu::OnDelete()
{
    const int32_t set = GetSelectedSet();
    if (set < 0)
        return;
    const char* listName = GetBoardSetArray()->GetName(uint32_t(set));
    const CJString fileName = FileNamePart(listName);
    if (listName && listName[0] == '.') {
        CJString text(s_DeleteConfirmationText.GetString());
        text.ReplaceAll(kFileNameToken, fileName);
        CJMessageBox* box = new (__FILE__, __LINE__) CJMessageBox(this, s_DeleteConfirmationTitle.GetString(), text,
                                                                  nullptr, &s_CancelText.GetString(), nullptr, 1);
        box->AddButton(s_DeleteText.GetString(),
                       new (__FILE__, __LINE__) CSetMenuCommand(this, &CSelectBoardSetMenu::DeleteSelectedSet));
        OpenModalWindow(box, ePlaceCentered);
        return;
    }
    CJString text(s_CannotDeleteText.GetString());
    text.ReplaceAll(kFileNameToken, fileName);
    ShowModalBox(this, s_DeleteText.GetString(), text);
}

void CSelectBoardSetMenu::DeleteSelectedSet()
{
    const int32_t set = GetSelectedSet();
    if (set < 0)
        return;
    CBoardSetArray* sets = GetBoardSetArray();
    const char* listName = sets->GetName(uint32_t(set));
    CJString path;
    sets->GetItemFilePath(uint32_t(set), path);
    CBoardSet* boardSet = sets->GetItem(uint32_t(set));
    const uint32_t flags = GetAbsolutePathFlags(path.GetText());
    // A set that stays on disk would come back next run: it is kept and the player told.
    const bool removed = listName && listName[0] == '.' && path.IsNotEmpty() && boardSet &&
                         (DeleteFile(path.GetText(), flags) || !DataPathExists(path.GetText(), flags));
    if (!removed) {
        CJString text(s_CannotDeleteText.GetString());
        text.ReplaceAll(kFileNameToken, FileNamePart(listName));
        ShowModalBox(this, s_DeleteText.GetString(), text);
        return;
    }
    boardSet->SetDeleted(true);
    // Kept at its index, which lists refer to; a set made again under its name is found by that
    // name, never this one.
    const CJString fileName(GetFileNamePart(listName));
    sets->WithdrawEntry(uint32_t(set));
    // The players' progress in it goes with it, as its levels do: kept under its name, it would
    // be a new set's of that name, won before it is played. A set still listed under the same
    // name (a copy of a shipped set put among the player's own) keeps the records it shares.
    // Every player who had chosen it, not only the current one, plays "Standard" next.
    CStats& stats = GetStats();
    if (!sets->IsFileNameInUse(fileName))
        stats.ForgetBoardSetRecords(fileName);
    stats.SelectStandardInsteadOf(set);
    SaveStats(&stats);
    FillList();
    SelectPlayersSetRow();
}

void CSelectBoardSetMenu::OnAdditionalLevels()
{
    if (m_AdditionalLevelsAddress.IsEmpty()) {
        ShowModalBox(this, m_AdditionalLevelsName, m_AdditionalLevelsToolTip);
        return;
    }
    if (OpenDocument(m_AdditionalLevelsAddress.GetText(), true) != 0) {
        CJString text;
        text.Format(kAddressFailedText, m_AdditionalLevelsAddress.GetText());
        ShowModalBox(this, m_AdditionalLevelsName, text);
        return;
    }
    PostQuitEvent();
}

void CSelectBoardSetMenu::OnCancel()
{
    RequestClose();
}

void CSelectBoardSetMenu::OnChildNotify(CJWindow* sender, int code)
{
    if (sender && sender == m_pList && code == eNotifyActivated) {
        OnSelect();
        return;
    }
    CMenuWindow::OnChildNotify(sender, code);
}

// ---- the new-set dialog ----------------------------------------------------------------------------

CNewBoardSetDialog::CNewBoardSetDialog(CJWindow* parent, CCommand* command)
    : CJFrameWindow(parent, s_NewLevelSetTitle.GetString()),
      m_pNameLabel(nullptr),
      m_pNameField(nullptr),
      m_pSaveButton(nullptr),
      m_pCancelButton(nullptr),
      m_pCommand(command)
{
    m_pNameLabel = new (__FILE__, __LINE__) CJStatic(this, "Name:");
    AddChild(m_pNameLabel, ePlaceClientTopLeft);
    // The sample text gives the field its width; the field then starts empty.
    m_pNameField = new (__FILE__, __LINE__) CJEdit(this, CJString("123456789012345678901234567890"));
    m_pNameField->SetText(CJString());
    m_pNameField->SetForbiddenCharacters(kRefusedCharacters);
    AddChild(m_pNameField, ePlaceRightOfPrevious);
    m_pSaveButton = new (__FILE__, __LINE__) CJButton(this, "Save");
    AddChild(m_pSaveButton, ePlaceBelow, m_pNameLabel);
    m_pCancelButton = new (__FILE__, __LINE__) CJButton(this, "Cancel");
    AddChild(m_pCancelButton, ePlaceRightOfPrevious);
    ArrangeRow(m_pSaveButton, m_pCancelButton, 0, 1, 1, kDefaultRowSpacing);
    ActivateChild(m_pNameField);
}

CNewBoardSetDialog::~CNewBoardSetDialog()
{
    delete m_pCommand;
    m_pCommand = nullptr;
}

void CNewBoardSetDialog::ShowError(const CJString& text)
{
    ShowModalBox(this, s_ErrorTitle.GetString(), text);
}

bool CNewBoardSetDialog::OnSave()
{
    CJString name(m_pNameField->GetText());
    name.TrimLeft();
    name.TrimRight();
    const uint32_t folderFlags = GetAbsolutePathFlags(kUserLevelsFolder);
    if (!DataPathExists(kUserLevelsFolder, folderFlags))
        CreateFolder(kUserLevelsFolder, folderFlags);

    // The file's name is the name's UTF-8 bytes, as the desktop shows names.
    const CJString bytes = FileNameFromText(name);
    CJString entryPath(kUserLevelsFolder);
    entryPath += "/";
    entryPath += bytes;
    CJString filePath(entryPath);
    filePath += ".";
    filePath += CBoardSet::GetFileExtensions();
    // A shipped set of that name counts too: records and summaries are found by the file's name
    // alone, so the new set would share the other's progress (a new "Standard" completed every
    // level of the real one, and unlocked every fish).
    if (name.IsNotEmpty() && (CanOpenFile(filePath.GetText(), GetAbsolutePathFlags(filePath.GetText())) ||
                              GetBoardSetArray()->IsFileNameInUse(bytes))) {
        ShowError(s_FileExistsText.GetString());
        return false;
    }
    if (name.IsEmpty()) {
        ShowError(s_NoNameText.GetString());
        return false;
    }
    // Every letter has a UTF-8 form; half of a pair (a pasted fragment) has none.
    if (!CanBeFileName(name)) {
        ShowError(CJString(kBeyondFileCharactersText));
        return false;
    }
    // Typing is filtered, but a pasted name is not; a leading "." would hide the file. The
    // refused characters are ASCII, which UTF-8 keeps as they are.
    const CJString& narrow = bytes;
    if (strpbrk(narrow.GetText(), kRefusedCharacters)) {
        ShowError(CJString(kRefusedCharactersText));
        return false;
    }
    if (narrow.GetText()[0] == '.') {
        ShowError(CJString(kLeadingDotText));
        return false;
    }
    if (strlen(narrow.GetText()) > kMaximumNameBytes) {
        ShowError(CJString(kNameTooLongText));
        return false;
    }
    if (!CreateBoardSet(entryPath))
        return false;
    if (m_pCommand)
        m_pCommand->Execute();
    OnCloseRequest();       // deletes the dialog: nothing may follow
    return true;
}

bool CNewBoardSetDialog::CreateBoardSet(const CJString& entryPath)
{
    CBoardSetUserMade* set = new (__FILE__, __LINE__) CBoardSetUserMade;
    set->ResetToDefaults();
    set->CreateDefaultBoards();

    CBoardSetArray* sets = GetBoardSetArray();
    const uint32_t index = sets->AddEntry(set, entryPath.GetText());
    if (!SaveObject(set)) {
        sets->RemoveEntry(index);       // the set goes with its entry
        // Said with the folder in full and what is wrong with it: a file in its place, a folder
        // the player may not open, or one that takes no more files.
        CJString reason;
        const CJString folder = sets->GetUserFolderPath(&reason);
        CJString text;
        text.Format(kSaveFailedText, PrintableText(TextFromFileName(GetFileNamePart(entryPath.GetText()))).GetText(),
                    PrintableText(folder).GetText(), reason.IsEmpty() ? kFolderNotWrittenText : reason.GetText());
        ShowError(text);
        return false;
    }

    // Records still kept under the name are a set's gone before (deleted by hand, or while the
    // records could not be saved): the new set starts with none of them.
    CStats& stats = GetStats();
    const bool forgotten = stats.ForgetBoardSetRecords(CJString(GetFileNamePart(entryPath.GetText()))) > 0;
    if (CPlayerStats* player = stats.GetCurrentPlayer()) {
        CPlayerStatsForBoardSet* record = player->GetBoardSetStats(int32_t(index));
        record->RecordLevelCompleted(kAllLevelsCompleted);
        record->SetLevelToPlayNext(0);
        SaveStats(&stats);
    } else if (forgotten) {
        SaveStats(&stats);
    }
    return true;
}

int CNewBoardSetDialog::HandleKeyDown(int key)
{
    if (IsCommandKeyDown()) {
        switch (key) {
        case 'c': case 'C':
            return Copy(true);
        case 'x': case 'X':
            return Cut(true);
        case 'v': case 'V':
            return Paste(true);
        default:
            break;
        }
    }
    if (CJFrameWindow::HandleKeyDown(key))
        return 1;
    if (key == kKeyEnter) {
        OnSave();       // may delete the dialog: nothing may follow
        return 1;
    }
    if (key == kKeyEscape) {
        OnCloseRequest();
        return 1;
    }
    return 0;
}

void CNewBoardSetDialog::OnChildNotify(CJWindow* sender, int code)
{
    if (code == eNotifyActivated && sender && sender == m_pSaveButton) {
        OnSave();
        return;
    }
    if (code == eNotifyActivated && sender && sender == m_pCancelButton) {
        OnCloseRequest();
        return;
    }
    CJFrameWindow::OnChildNotify(sender, code);
}
