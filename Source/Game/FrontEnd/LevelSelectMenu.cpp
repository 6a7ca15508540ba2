// The level selection menu: stepping through the boards of the selected set, the records of each
// level, the delayed board picture, and the start or resumption of a game.
#include "LevelSelectMenu.h"

#include "AudioArray.h"
#include "BlitTrans.h"
#include "BoardSet.h"
#include "BrinewickRules.h"
#include "CommandTemplates.h"
#include "FontList.h"
#include "Frame.h"
#include "FrameList.h"
#include "GameStats.h"
#include "JButton.h"
#include "JFrameWindow.h"
#include "JMessageBox.h"
#include "JSlider.h"
#include "JStatic.h"
#include "LocalizedString.h"
#include "PlayerMenus.h"
#include "PlayerStats.h"
#include "Playfield.h"
#include "Stats.h"
#include "ThemeSpecifier.h"
#include "WindowedBrowsableImage.h"

#include <algorithm>

namespace {

CLocalizedString s_SelectLevelTitle("Select Level");
// The text must contain kLevelNumberToken exactly as spelled there: RefreshLevelInfo replaces that
// token as plain text, and a wording without it would show no number.
CLocalizedString s_LevelText("Level %d[LevelNumber]");
CLocalizedString s_PlayText("Play");
CLocalizedString s_CancelText("Cancel");
CLocalizedString s_ResumeGameTitle("Resume Game");
CLocalizedString s_ResumeGameText(
    "You already have a game in progress. Would you like to resume your previous game or delete it?");
CLocalizedString s_ResumeText("Resume");
CLocalizedString s_DeleteText("Delete");

const char kLevelNumberToken[] = "%d[LevelNumber]";
// Gives the level label its size once, wide enough for a five-digit number. Later texts keep that
// size, so the label is centred only in the constructor.
const char kLevelSizingText[] = "Level 22222";
const char kRecordFontName[] = "myfishSmall";
const char kPictureThemeName[] = "BrinewickAffiliate";
const char kUnknownLevelFrameName[] = "Unknown Level";
const char kBestScoreText[] = "Best Score: ";
const char kBestTimeText[] = "Best Time: ";
const char kPersonalBestScoreText[] = "Personal Best Score: ";
const char kPersonalBestTimeText[] = "Personal Best Time: ";
const char kHolderSeparator[] = " - ";

const int kKeyUp = 6;
const int kKeyDown = 10;
const int kKeyLeft = 11;
const int kKeyRight = 12;
const int kAlignCentre = 1;
// The wait between a change of level and the drawing of its picture. With updates of 0.016 s the
// delay runs 0.033, 0.017, 0.001 and falls below 0 at the third update, which draws; a single
// update of 0.04 s draws at once.
const float kPreviewDelaySeconds = 1.0f / 30.0f;
// The board picture the playfield draws covers the whole game screen.
const int kBoardPictureWidth = 800;
const int kBoardPictureHeight = 600;
const uint32_t kSliderStartCount = 100;

typedef CObjectFunctionCommand<CLevelSelectMenu> CLevelMenuCommand;

// The records' font; the window font when the data lacks it.
CFont* FindRecordFont()
{
    CFontList* fonts = GetFontList();
    const int32_t index = fonts->FindIndex(kRecordFontName, -1);
    return index >= 0 ? fonts->GetItem(uint32_t(index)) : nullptr;
}

CJString WithThousands(uint32_t value)
{
    CJString text;
    text.FormatWithThousands(int(value));
    return text;
}

CJString ClockTime(double seconds)
{
    CJString text;
    CJString::FormatClockTime(seconds, text);
    return text;
}

} // namespace

// Builds the controls from top to bottom. The order of the AddChild calls is the layout: several
// placements refer to the child added just before, so moving a call moves the controls after it as
// well. The level is chosen last, because RefreshLevelInfo writes into the labels and the slider
// and needs them to exist.
CLevelSelectMenu::CLevelSelectMenu(CJWindow* parent)
    : CMenuWindow(parent, s_SelectLevelTitle.GetString()),
      m_pLevelLabel(nullptr),
      m_pPreviousButton(nullptr),
      m_pPicture(nullptr),
      m_pNextButton(nullptr),
      m_pSlider(nullptr),
      m_pBestScoreLabel(nullptr),
      m_pPersonalScoreLabel(nullptr),
      m_pBestTimeLabel(nullptr),
      m_pPersonalTimeLabel(nullptr),
      m_pPlayButton(nullptr),
      m_pCancelButton(nullptr),
      m_pPreviewFrame(nullptr),
      m_PreviewUpToDate(0),
      m_PreviewDelay(0.0f),
      m_ResumeOffered(0),
      m_LevelIndex(0),
      m_pPictureFrame(nullptr)
{
    m_pLevelLabel = new (__FILE__, __LINE__) CJStatic(this, kLevelSizingText);
    m_pLevelLabel->SetAlignment(kAlignCentre);
    AddChild(m_pLevelLabel, ePlaceClientTopLeft);

    CFont* recordFont = FindRecordFont();
    // Addresses of the members, so that one loop can create and store all four labels; their order
    // here is their order on the screen, each best value above the personal one.
    CJStatic** records[] = { &m_pBestScoreLabel, &m_pPersonalScoreLabel, &m_pBestTimeLabel, &m_pPersonalTimeLabel };
    for (CJStatic** record : records) {
        *record = new (__FILE__, __LINE__) CJStatic(this, "x");
        if (recordFont)
            (*record)->SetFont(recordFont);
        AddChild(*record, ePlaceBelowPrevious, nullptr, 0, 0);
        // Emptied at the height of one line of the font.
        (*record)->SetTextKeepSize(CJString());
    }

    m_pPreviousButton = new (__FILE__, __LINE__) CJButton(this, "<");
    m_pPreviousButton->SetCommand(new (__FILE__, __LINE__) CLevelMenuCommand(this, &CLevelSelectMenu::OnPreviousLevel));
    AddChild(m_pPreviousButton, ePlaceBelowPrevious);

    {
        CThemeSpecifier theme(kPictureThemeName);
        m_pPictureFrame = new (__FILE__, __LINE__) CJFrameWindow(&theme, CJString());
    }
    m_pPictureFrame->SetDraggable(false);
    m_pPictureFrame->SetOuterMargin(0);
    // The picture window shows the preview frame, which has the window's size.
    m_pPreviewFrame = new (__FILE__, __LINE__) CFrame;
    m_pPreviewFrame->Create(kPictureWidth, kPictureHeight, GetFrameBitDepth());
    // Opaque black until DrawPreview puts the first picture in.
    m_pPreviewFrame->Fill(CPixelColor(0, 0, 0, 255));
    m_pPicture = new (__FILE__, __LINE__) CWindowedBrowsableImage(m_pPictureFrame);
    // The menu keeps ownership of the frame and deletes it in its destructor, so the image item
    // must not be left pointing at it after that.
    m_pPicture->SetImage(new (__FILE__, __LINE__) CFrameBrowserItem(m_pPreviewFrame));
    m_pPicture->SetSize(kPictureWidth, kPictureHeight);
    m_pPictureFrame->AddChild(m_pPicture, ePlaceClientTopLeft);
    AddChild(m_pPictureFrame, ePlaceRightOf, m_pPreviousButton);

    m_pNextButton = new (__FILE__, __LINE__) CJButton(this, ">");
    m_pNextButton->SetCommand(new (__FILE__, __LINE__) CLevelMenuCommand(this, &CLevelSelectMenu::OnNextLevel));
    AddChild(m_pNextButton, ePlaceRightOf, m_pPictureFrame);
    // Possible only now that the picture frame has its place and height; before this the arrows
    // stand where AddChild put them.
    m_pPreviousButton->CenterVerticallyOn(m_pPictureFrame);
    m_pNextButton->CenterVerticallyOn(m_pPictureFrame);

    m_pSlider = new (__FILE__, __LINE__) CJSlider(this, kSliderStartCount, 0);
    AddChild(m_pSlider, ePlaceBelow, m_pPictureFrame);
    // Replaces the starting count with the number of boards in the set, so that slider values are
    // level indexes.
    m_pSlider->SetRange(GetBoardCount(), 0);
    // Stretches the slider from the left edge of the previous button to the right edge of the next
    // button, so both must already have their final horizontal places.
    m_pSlider->SetX(m_pPreviousButton->GetRect().left);
    m_pSlider->SetWidth(m_pNextButton->GetRect().right - m_pPreviousButton->GetRect().left);

    m_pPlayButton = new (__FILE__, __LINE__) CJButton(this, s_PlayText.GetString());
    m_pPlayButton->SetCommand(new (__FILE__, __LINE__) CLevelMenuCommand(this, &CLevelSelectMenu::OnPlay));
    AddChild(m_pPlayButton, ePlaceBelowPrevious);
    m_pCancelButton = new (__FILE__, __LINE__) CJButton(this, s_CancelText.GetString());
    m_pCancelButton->SetCommand(new (__FILE__, __LINE__) CLevelMenuCommand(this, &CLevelSelectMenu::OnCancel));
    AddChild(m_pCancelButton, ePlaceRightOfPrevious);
    ArrangeRow(m_pPlayButton, m_pCancelButton, 0, 1, 1, kDefaultRowSpacing);
    m_pLevelLabel->CenterInParentHorizontally();

    // Return presses Play: the front child is offered the key before the default button.
    ActivateChild(m_pPlayButton);
    SetDefaultButton(m_pPlayButton);
    SetCancelButton(m_pCancelButton);

    // The level offered first; a set without boards has none to offer and stays at 0.
    const uint32_t count = GetBoardCount();
    if (CPlayerStatsForBoardSet* record = GetStats().GetCurrentBoardSetStats())
        m_LevelIndex = record->m_LevelToPlayNext;
    // The stored level may lie past the end of the current set: 12 in a set of 10 boards becomes
    // 9. The test for a count of 0 keeps the unsigned subtraction from wrapping.
    if (m_LevelIndex >= count)
        m_LevelIndex = count > 0 ? count - 1 : 0;
    // This order matters: RefreshLevelInfo marks the picture as outdated and starts the delay, and
    // DrawPreview clears both, so the menu opens with its picture already drawn and the first
    // update does not draw it again.
    RefreshLevelInfo();
    DrawPreview();
}

CLevelSelectMenu::~CLevelSelectMenu()
{
    // The picture shows the frame until the children go: it must not draw it afterwards.
    if (m_pPicture)
        m_pPicture->SetImage(nullptr);
    delete m_pPreviewFrame;
    m_pPreviewFrame = nullptr;
}

// Asked afresh at each use and 0 without a current set, which makes IsLevelLocked answer true for
// any level and keeps OnNextLevel from stepping.
uint32_t CLevelSelectMenu::GetBoardCount()
{
    CBoardSet* set = GetCurrentBoardSet();
    return set ? set->GetBoardCount() : 0;
}

// Levels up to and including the index in m_HighestBoardCompleted are open: with 3 there, indexes
// 0 to 3 can be played, shown as levels 1 to 4. Without a record the limit is 0, so the first
// level is open in any set that has boards.
bool CLevelSelectMenu::IsLevelLocked(uint32_t level)
{
    if (level >= GetBoardCount())
        return true;
    CPlayerStatsForBoardSet* record = GetStats().GetCurrentBoardSetStats();
    const uint32_t highest = record ? record->m_HighestBoardCompleted : 0;
    return level > highest;
}

// Brings all controls in line with m_LevelIndex; whoever changes the index calls this afterwards.
// The picture is only marked as outdated here, and Update draws it later, so running quickly
// through the levels does not draw a board for each step.
void CLevelSelectMenu::RefreshLevelInfo()
{
    m_PreviewUpToDate = 0;
    // A delay already running is left alone. Restarting it at each step would put off the picture
    // for as long as the player keeps moving through the levels.
    if (!(m_PreviewDelay > 0.0f))
        m_PreviewDelay = kPreviewDelaySeconds;

    CJString levelText(s_LevelText.GetString());
    CJString number;
    // Indexes start at 0 and the shown numbers at 1: index 0 reads "Level 1".
    number.Format("%u", m_LevelIndex + 1);
    levelText.ReplaceAll(kLevelNumberToken, number);
    m_pLevelLabel->SetTextKeepSize(levelText);
    // Moves the slider along when the level was changed by a button or a key rather than by the
    // slider itself.
    m_pSlider->SetValue(m_LevelIndex, 1);

    CStats& stats = GetStats();
    CJString scoreHolder;
    CJString timeHolder;
    const uint32_t bestScore = stats.GetBestScoreForLevel(m_LevelIndex, &scoreHolder);
    const double bestTime = stats.GetBestTimeForLevel(m_LevelIndex, &timeHolder);

    CJString text;
    // A best score of 0 means there is no record, and the label is then set to an empty text so
    // that the previous level's line does not remain. The best time below follows the same rule.
    if (bestScore != 0) {
        text = kBestScoreText;
        text += WithThousands(bestScore);
        text += kHolderSeparator;
        text += scoreHolder;
    }
    m_pBestScoreLabel->SetText(text);
    text.Empty();
    if (bestTime > 0.0) {
        text = kBestTimeText;
        text += ClockTime(bestTime);
        text += kHolderSeparator;
        text += timeHolder;
    }
    m_pBestTimeLabel->SetText(text);

    CJString personalScore;
    CJString personalTime;
    CPlayerStats* player = stats.GetCurrentPlayer();
    CPlayerStatsForBoardSet* record = stats.GetCurrentBoardSetStats();
    if (player && record) {
        CLevelStats* level = record->GetLevelStats(m_LevelIndex);
        // A fastest time above 0 is the condition for both personal lines, the score as well as
        // the time. Each line is then left out on its own when the player already holds that
        // record, since the line above it names the player with the same kind of value. Someone
        // who holds the best score but not the best time sees only the personal time.
        if (level && level->m_FastestTime > 0.0f) {
            if (player->m_Name.Compare(scoreHolder) != 0) {
                personalScore = kPersonalBestScoreText;
                personalScore += WithThousands(level->m_BestScored);
            }
            if (player->m_Name.Compare(timeHolder) != 0) {
                personalTime = kPersonalBestTimeText;
                personalTime += ClockTime(level->m_FastestTime);
            }
        }
    }
    m_pPersonalScoreLabel->SetText(personalScore);
    m_pPersonalTimeLabel->SetText(personalTime);

    // Must run after all four texts are set, as it measures the labels, and before the centring,
    // which depends on the width the menu ends up with.
    WidenForRecordLines();
    m_pBestScoreLabel->CenterInParentHorizontally();
    m_pPersonalScoreLabel->CenterInParentHorizontally();
    m_pBestTimeLabel->CenterInParentHorizontally();
    m_pPersonalTimeLabel->CenterInParentHorizontally();

    // Dimming only changes the look as far as this menu relies on it: OnPlay tests the lock again
    // before it starts anything.
    m_pPlayButton->SetDimmed(IsLevelLocked(m_LevelIndex) ? 1 : 0);
}

// A record line that names a long holder ("Best Score: 1,234,567 - " and sixteen letters) can be
// wider than the picture row that gives the menu its width. The menu then grows around its
// middle, its controls moving with it, rather than cutting the line at both ends; it does not
// narrow again for a shorter line.
void CLevelSelectMenu::WidenForRecordLines()
{
    int widest = 0;
    for (CJStatic* label : { m_pBestScoreLabel, m_pPersonalScoreLabel, m_pBestTimeLabel, m_pPersonalTimeLabel })
        widest = std::max(widest, label->GetWidth());
    // The widest line needs the outer margin on both sides. With a line of 500, a margin of 10 and
    // a menu 463 wide, growth is 57, made 58 below; the menu moves 29 to the left and its children
    // 29 to the right within it.
    int growth = widest + 2 * GetOuterMargin() - GetWidth();
    if (growth <= 0)
        return;
    growth += growth & 1;       // even, so that what was centred stays centred
    const int shift = growth / 2;
    // The window's left edge moves out by the same shift below, so the controls keep their places
    // on the screen while the free space grows equally on both sides.
    for (CJWindow* child = GetFirstChild(); child; child = child->GetNextSibling())
        child->SetX(child->GetRect().left + shift);
    SetRectXYWH(GetRect().left - shift, GetRect().top, GetWidth() + growth, GetHeight());
    InvalidateGameScreenFromMenu();
}

// Draws the board at full size into a temporary frame and shrinks it into m_pPreviewFrame, which
// the picture window shows. Clearing the delay and setting the flag first ends any drawing that
// Update still had pending.
void CLevelSelectMenu::DrawPreview()
{
    m_PreviewDelay = 0.0f;
    m_PreviewUpToDate = 1;
    const bool locked = IsLevelLocked(m_LevelIndex);

    CFrame board;
    board.Create(kBoardPictureWidth, kBoardPictureHeight, GetFrameBitDepth());
    // The black remains as the picture when there is no playfield to draw a board.
    board.Fill(CPixelColor(0, 0, 0, 255));
    // A locked level is passed as -1, so its board is not given away; the "Unknown Level" frame is
    // laid over the result further down.
    if (CBrinewickPlayfield* playfield = GetCurrentPlayfield())
        playfield->DrawBoardPreview(&board, locked ? -1 : int32_t(m_LevelIndex));

    // One factor taken from the heights serves both directions and keeps the proportions: a
    // preview 150 high gives 0.25, which makes the 800 by 600 board 200 by 150.
    const float scale = float(m_pPreviewFrame->GetHeight()) / float(kBoardPictureHeight);
    CBlitXParams params(&board, 0.0f, 0.0f, 0.0f, scale, scale, CPixelColor(255, 255, 255, 255), 0, 0.0f, 0.0f, 1);
    m_pPreviewFrame->BlitX(params);

    if (locked) {
        CFrameList* frames = GetFramesList();
        const int32_t index = frames->FindIndex(kUnknownLevelFrameName, -1);
        CFrame* unknown = index >= 0 ? frames->GetItem(uint32_t(index)) : nullptr;
        if (unknown) {
            CRect bounds;
            unknown->GetBounds(bounds);
            // Puts the middle of the frame's bounds on the middle of the preview. The bounds need
            // not start at 0: from 10 to 110 their middle is 60, and in a preview 200 wide x
            // becomes 100 - 60 = 40.
            const int x = m_pPreviewFrame->GetWidth() / 2 - (bounds.left + bounds.right) / 2;
            const int y = m_pPreviewFrame->GetHeight() / 2 - (bounds.top + bounds.bottom) / 2;
            m_pPreviewFrame->BlitAt(unknown, x, y, &CBlitTrans::SInstance());
        }
    }
}

void CLevelSelectMenu::Update(float seconds)
{
    // A requested close deletes the menu inside the base update: nothing may follow it then.
    if (IsCloseRequested()) {
        CMenuWindow::Update(seconds);
        return;
    }
    CMenuWindow::Update(seconds);
    CStats& stats = GetStats();
    // A damaged suspended game is dropped before it is offered.
    if (!m_ResumeOffered && stats.GetCurrentPlayer() && stats.GetSuspendedGame()
        && stats.KeepSuspendedGameIfUsable(GetBoardCount())) {
        m_ResumeOffered = 1;
        AskResumeOrDelete();
    }
    if (!m_PreviewUpToDate) {
        m_PreviewDelay -= seconds;
        if (m_PreviewDelay <= 0.0f)
            DrawPreview();
    }
}

// Up and left step back, down and right step forward; these keys return 1 without reaching the
// base class, even at the first or last level where nothing changes.
int CLevelSelectMenu::HandleKeyDown(int key)
{
    switch (key) {
    case kKeyUp:
    case kKeyLeft:
        OnPreviousLevel();
        return 1;
    case kKeyDown:
    case kKeyRight:
        OnNextLevel();
        return 1;
    default:
        return CMenuWindow::HandleKeyDown(key);
    }
}

void CLevelSelectMenu::OnChildNotify(CJWindow* sender, int code)
{
    // The slider's value is taken as the level index directly. The base class gets every
    // notification afterwards, including this one.
    if (sender && sender == m_pSlider && code == eNotifyChanged) {
        m_LevelIndex = m_pSlider->GetValue();
        RefreshLevelInfo();
    }
    CMenuWindow::OnChildNotify(sender, code);
}

void CLevelSelectMenu::OnPreviousLevel()
{
    if (m_LevelIndex > 0) {
        --m_LevelIndex;
        RefreshLevelInfo();
    }
}

void CLevelSelectMenu::OnNextLevel()
{
    // Written as index plus one against the count, because count minus one would wrap for an empty
    // set. The last level is a stop: stepping does not go round to the first.
    if (m_LevelIndex + 1 < GetBoardCount()) {
        ++m_LevelIndex;
        RefreshLevelInfo();
    }
}

void CLevelSelectMenu::OnPlay()
{
    // Return reaches this method too, whatever the look of the button, so a locked level is turned
    // away here with a sound and the menu stays open.
    if (IsLevelLocked(m_LevelIndex)) {
        if (CBrinewickRules* rules = GetGameRules())
            GetAudioArray().PlayByIndex(uint32_t(rules->m_PowerupNotEarnedAudio), CAudioPlayParams::SPlain());
        return;
    }
    // Copied to a local, because m_LevelIndex is gone once the menu has been deleted.
    const uint32_t level = m_LevelIndex;
    DiscardPreviousMenus();
    OnCloseRequest();       // deletes this menu: only the statistics and the playfield follow
    if (CPlayerStatsForBoardSet* record = GetStats().GetCurrentBoardSetStats())
        record->SetLevelToPlayNext(level);
    if (CBrinewickPlayfield* playfield = GetCurrentPlayfield())
        playfield->NewGame(level);
}

void CLevelSelectMenu::OnCancel()
{
    RequestClose();
}

// Hides the menu and puts a modal question over it with three ways on: OnResume closes the menu
// and continues the game, OnDeleteSuspendedGame shows the menu again, and OnCancel closes it and
// leaves the suspended game stored.
void CLevelSelectMenu::AskResumeOrDelete()
{
    Show(false, 0);
    CJMessageBox* box = new (__FILE__, __LINE__) CJMessageBox(
        this, s_ResumeGameTitle.GetString(), s_ResumeGameText.GetString(), nullptr, &s_ResumeText.GetString(),
        new (__FILE__, __LINE__) CLevelMenuCommand(this, &CLevelSelectMenu::OnResume), 1);
    box->AddButton(s_DeleteText.GetString(),
                   new (__FILE__, __LINE__) CLevelMenuCommand(this, &CLevelSelectMenu::OnDeleteSuspendedGame));
    box->AddButton(s_CancelText.GetString(), new (__FILE__, __LINE__) CLevelMenuCommand(this, &CLevelSelectMenu::OnCancel));
    OpenModalWindow(box, ePlaceCentered);
}

// Unlike OnPlay, this asks for a close at a later update instead of closing at once. The menu
// closes even when there is no playfield to resume the game.
void CLevelSelectMenu::OnResume()
{
    DiscardPreviousMenus();
    if (CBrinewickPlayfield* playfield = GetCurrentPlayfield())
        playfield->ResumeSuspendedGame();
    // At the next update: the box whose button runs this may stand inside this menu.
    RequestClose();
}

void CLevelSelectMenu::OnDeleteSuspendedGame()
{
    // Undoes the hiding done by AskResumeOrDelete, so that the player can now choose a level.
    Show(true, 0);
    if (GetStats().GetCurrentPlayer())
        GetStats().ClearSuspendedGame();
}
