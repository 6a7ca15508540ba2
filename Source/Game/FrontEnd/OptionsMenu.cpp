// The options menu and its commands.
#include "OptionsMenu.h"

#include "AudioOptionsBrinewick.h"
#include "BoardSet.h"
#include "BoardSetMenu.h"
#include "BoardTransitionOptions.h"
#include "CommandTemplates.h"
#include "Credits.h"
#include "FontList.h"
#include "GameLinks.h"
#include "HalUnix.h"
#include "JButton.h"
#include "JMessageBox.h"
#include "JWindowClassicTheme.h"
#include "LocalizedString.h"
#include "MainMenu.h"
#include "OptionsFile.h"
#include "Stats.h"
#include "StatsDisplayWindow.h"
#include "VideoOptionsBrinewick.h"

#include <limits.h>
#include <string.h>

namespace {

CLocalizedString s_AudioOptionText("Audio Option");
CLocalizedString s_DisplayOptionText("Display Option");
CLocalizedString s_LevelEditorText("Level Editor");
CLocalizedString s_HighScoresText("High Scores");
CLocalizedString s_UsersManualText("Users Manual");
CLocalizedString s_DownloadLevelsText("Download Levels");
CLocalizedString s_CreditsText("Credits");
CLocalizedString s_OptionsText("Options");
CLocalizedString s_DoneText("Done");

const char kAdditionalLevelsNameKey[] = "Additional Levels Button Name";
const char kAdditionalLevelsToolTipKey[] = "Additional Levels Button Tool Tip";
const char kAdditionalLevelsAddressKey[] = "Additional Levels URL";
// Serves both for building the path and for the failure message, which names the file without its
// folder.
const char kUsersManualFile[] = "Documentation.htm";
const char kEditorFontName[] = "Small Blue";
// Not among the translated texts: they say why a page could not be shown.
const char kAddressFailedText[] = "The web page \"%s\" could not be opened.";
const char kManualFailedText[] = "The user's manual \"%s\" could not be opened.";
const int kDoneMarginY = 6;

typedef CObjectFunctionCommand<CBrinewickOptionsMenu> COptionsMenuCommand;

// The three settings of the additional-levels button, as the channel gives them now. No web site
// offers level sets, so by default there is no address and the button explains itself.
struct SAdditionalLevels
{
    // The name begins as the translated caption, so the button has a text even when there are no
    // channel settings. The menu and OnDownloadLevels each build their own copy, so a press uses
    // the settings as they are at that moment.
    SAdditionalLevels()
        : m_Name(s_DownloadLevelsText.GetString())
    {
        if (COptionsFile* channel = GetChannelSettings()) {
            channel->ReadString(kAdditionalLevelsNameKey, m_Name);
            channel->ReadString(kAdditionalLevelsToolTipKey, m_ToolTip);
            channel->ReadString(kAdditionalLevelsAddressKey, m_Address);
        }
    }

    CJString            m_Name;
    CJString            m_ToolTip;
    CJString            m_Address;
};

void ShowModalBox(CJWindow* owner, const CJString& title, const CJString& text)
{
    CJMessageBox* box = new (__FILE__, __LINE__) CJMessageBox(owner, title, text, nullptr, nullptr, nullptr, 1);
    owner->OpenModalWindow(box, ePlaceCentered);
}

} // namespace

CJString GetUsersManualPath()
{
    char folder[PATH_MAX];
    // Without a resource folder the bare file name is returned, which the system resolves against
    // the working directory.
    if (!GetResourceFolder(folder, sizeof(folder)))
        return CJString(kUsersManualFile);
    CJString path;
    path.MakePath(folder, kUsersManualFile);
    return path;
}

// ---- building ---------------------------------------------------------------------------------------

CBrinewickOptionsMenu::CBrinewickOptionsMenu(CJWindow* parent)
    : CMenuWindow(parent, s_OptionsText.GetString()),
      m_pAudioOptionButton(nullptr),
      m_pDisplayOptionButton(nullptr),
      m_pLevelEditorButton(nullptr),
      m_pHighScoresButton(nullptr),
      m_pUsersManualButton(nullptr),
      m_pDownloadLevelsButton(nullptr),
      m_pCreditsButton(nullptr),
      m_pDoneButton(nullptr),
      m_ManualOpening(false)
{
    // Asked once while building: it decides both whether the level editor button is made and
    // whether the high scores are enabled. A profile created later shows only in a newly built
    // menu.
    const bool hasProfile = GetStats().GetPlayerCount() > 0;
    const SAdditionalLevels additional;
    struct SButton
    {
        CJButton**              m_ppButton;
        CJString                m_Text;
        void                    (CBrinewickOptionsMenu::*m_pCommand)();
        bool                    m_Created;
    };
    // The order here is the order on the screen. The first and the last entry also bound the range
    // for EqualizeWidths, so both must be created in every case.
    const SButton buttons[] = {
        { &m_pAudioOptionButton, s_AudioOptionText.GetString(), &CBrinewickOptionsMenu::OnAudioOptions, true },
        { &m_pDisplayOptionButton, s_DisplayOptionText.GetString(), &CBrinewickOptionsMenu::OnDisplayOptions, true },
        { &m_pLevelEditorButton, s_LevelEditorText.GetString(), &CBrinewickOptionsMenu::OnLevelEditor, hasProfile },
        { &m_pHighScoresButton, s_HighScoresText.GetString(), &CBrinewickOptionsMenu::OnHighScores, true },
        { &m_pUsersManualButton, s_UsersManualText.GetString(), &CBrinewickOptionsMenu::OnUsersManual, true },
        { &m_pDownloadLevelsButton, additional.m_Name, &CBrinewickOptionsMenu::OnDownloadLevels, true },
        { &m_pCreditsButton, s_CreditsText.GetString(), &CBrinewickOptionsMenu::OnCredits, true },
    };
    // Tracks the first button really made rather than the first entry, so the placement would
    // still hold if the table began with an entry that is left out.
    bool first = true;
    for (const SButton& entry : buttons) {
        // A skipped entry keeps its pointer null and leaves no gap, because the next button goes
        // below the last one created.
        if (!entry.m_Created)
            continue;
        CJButton* button = new (__FILE__, __LINE__) CJButton(this, entry.m_Text);
        *entry.m_ppButton = button;
        button->SetCommand(new (__FILE__, __LINE__) COptionsMenuCommand(this, entry.m_pCommand));
        AddChild(button, first ? ePlaceClientTopLeft : ePlaceBelowPrevious);
        first = false;
    }
    if (!hasProfile)
        m_pHighScoresButton->SetEnabled(false);
    // Without an address the same text appears in a box when the button is pressed, so the tool
    // tip is set only when a press opens the page instead.
    if (additional.m_Address.IsNotEmpty())
        m_pDownloadLevelsButton->SetToolTip(&additional.m_ToolTip, 1);
    // Done is added after this call and so keeps its own width.
    EqualizeWidths(m_pAudioOptionButton, m_pCreditsButton);

    m_pDoneButton = new (__FILE__, __LINE__) CJButton(this, s_DoneText.GetString());
    m_pDoneButton->SetCommand(new (__FILE__, __LINE__) COptionsMenuCommand(this, &CBrinewickOptionsMenu::OnDone));
    AddChild(m_pDoneButton, ePlaceBelowPreviousCentered, nullptr, 0, kDoneMarginY);
    SetDefaultButton(m_pDoneButton);
    SetCancelButton(m_pDoneButton);
    ActivateChild(m_pDoneButton);
}

CBrinewickOptionsMenu::~CBrinewickOptionsMenu()
{
}

// ---- commands ---------------------------------------------------------------------------------------------

void CBrinewickOptionsMenu::OnDone()
{
    OnCloseRequest();   // deletes this menu, and the main menu comes back
}

void CBrinewickOptionsMenu::OnAudioOptions()
{
    OpenAudioOptionsSubMenu(this);
}

void CBrinewickOptionsMenu::OnDisplayOptions()
{
    OpenDisplayOptions(this);
}

void CBrinewickOptionsMenu::OnHighScores()
{
    OpenSubMenu(new (__FILE__, __LINE__) CStatsDisplayWindow(GetParent(), nullptr, nullptr), true);
}

// May run twice for one request. If the selected set cannot be edited, the chooser opens with this
// same method as its command; once an editable set is selected, the second run takes the first
// branch and opens the editor.
void CBrinewickOptionsMenu::OnLevelEditor()
{
    CStats& stats = GetStats();
    if (!stats.GetCurrentPlayer())
        return;
    const int32_t set = stats.GetSelectedBoardSet();
    CBoardSetArray* sets = GetBoardSetArray();
    // The order of the tests matters: a negative index must be ruled out before the cast to
    // unsigned, and the range checked before the set is asked.
    if (set >= 0 && uint32_t(set) < sets->GetCount() && sets->IsSetEditable(uint32_t(set))) {
        // Has to come before the close request. Closing normally brings the previous menu back,
        // and after it this object no longer exists to be asked.
        DiscardPreviousMenus();
        OnCloseRequest();   // deletes this menu: only the editor follows
        // The editor's own opener, the one F6 uses.
        if (void (*openEditor)() = GetGameWindowCalls().m_OpenLevelEditor)
            openEditor();
        // Required, since the code below uses the deleted menu. The lines above touch only a free
        // function and a local pointer after the deletion.
        return;
    }
    // The chooser is an editor window: the classic theme and the editors' font, taken from a
    // window that exists only while the chooser is made.
    CSelectBoardSetMenu* chooser;
    {
        // This window is never shown. It acts as the chooser's parent during construction and is
        // destroyed at the end of the block, before the chooser is opened under this menu.
        CJWindow themeSource(nullptr);
        themeSource.SetSkinTheme(GetClassicSkinTheme());
        CFontList* fonts = GetFontList();
        themeSource.SetFont(fonts->GetItem(fonts->FindIndexOrDie(kEditorFontName, -1)));
        chooser = new (__FILE__, __LINE__) CSelectBoardSetMenu(&themeSource, true);
    }
    chooser->SetSelectedCommand(new (__FILE__, __LINE__) COptionsMenuCommand(this, &CBrinewickOptionsMenu::OnLevelEditor));
    OpenModalWindow(chooser, ePlaceCentered);
}

void CBrinewickOptionsMenu::OnUsersManual()
{
    const CJString path = GetUsersManualPath();
    // Failures of openers started before this one are not this manual's.
    TakeFailedOpeners();
    // A result of 0 means only that the opener was started, not that the manual is visible. The
    // flag keeps Update watching for a later failure, while a failed start is reported at once.
    m_ManualOpening = OpenDocument(path.GetText(), true) == 0;
    if (!m_ManualOpening)
        ShowManualFailure();
}

// xdg-open starts and then finds no program for the page: the game learns it only when the
// opener ends, while the menu waits.
void CBrinewickOptionsMenu::Update(float seconds)
{
    CMenuWindow::Update(seconds);
    // The flag is tested first so that failures are taken only while a manual is being watched;
    // otherwise this menu would use up reports that belong to other openers. There is no signal
    // for success, so the watch simply goes on until a failure, another press or the end of the
    // menu.
    if (m_ManualOpening && TakeFailedOpeners() > 0) {
        // Cleared before the box is shown, so one failed attempt is reported once and not again in
        // each update.
        m_ManualOpening = false;
        ShowManualFailure();
    }
}

void CBrinewickOptionsMenu::ShowManualFailure()
{
    CJString text;
    text.Format(kManualFailedText, kUsersManualFile);
    ShowModalBox(this, s_UsersManualText.GetString(), text);
}

void CBrinewickOptionsMenu::OnDownloadLevels()
{
    const SAdditionalLevels additional;
    // The tool tip serves as the box's message here.
    if (additional.m_Address.IsEmpty()) {
        ShowModalBox(this, additional.m_Name, additional.m_ToolTip);
        return;
    }
    // The game ends only once the page is on its way; otherwise it stays and says why.
    if (OpenDocument(additional.m_Address.GetText(), false) != 0) {
        CJString text;
        text.Format(kAddressFailedText, additional.m_Address.GetText());
        ShowModalBox(this, additional.m_Name, text);
        return;
    }
    // Reached only after the opener was started; both failing paths have returned by then and
    // leave the game running.
    PostQuitEvent();
}

void CBrinewickOptionsMenu::OnCredits()
{
    // The credits can be opened without a main menu present, hence the test. Its overlay is hidden
    // first, before the credits appear.
    if (g_MainMenu)
        g_MainMenu->HideFrameOverlay();
    OpenCredits(this);
}
