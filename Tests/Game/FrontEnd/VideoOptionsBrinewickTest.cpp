// The game's display dialog over SDL's dummy driver with a game object of its own (made in a
// child process: the game object changes the process for good) and a fresh settings folder: its
// rows on the "General" page, the current choices, the shared entry lists, each choice stored
// through the game object at once, and the full-screen box following the screen's real state.
#include "WindowTestSupport.h"

#include "Brinewick.h"
#include "VideoOptionsBrinewick.h"

#include "GameBaseTestSupport.h"
#include "SoundFileFixtures.h"
#include "ZipTestSupport.h"

#include "DynamicList.h"
#include "GameComposition.h"
#include "HalUnix.h"
#include "JButton.h"
#include "JCheckBox.h"
#include "JComboBox.h"
#include "JSlider.h"
#include "JSolidWindow.h"
#include "JStatic.h"
#include "JTabControl.h"
#include "MenuWindow.h"
#include "OptionsFile.h"
#include "ScreenFrame.h"
#include "VirtualTree.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

using namespace WindowTestSupport;
using GameBaseTestSupport::InChild;

namespace {

void MakeFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0700);
}

// The songs the game object starts at its making.
void WriteMusic()
{
    const std::string root = std::string(GetUserDataFolder()) + "/Data/";
    for (const char* song : { "theme.wav", "!None.wav", "AMB Ocean Waves.wav" }) {
        MakeFolders(root + "Music/" + song);
        ZipTestSupport::WriteDiskFile(root + "Music/" + song,
                                      SoundFileFixtures::Wave16(1, 22050, SoundFileFixtures::Sine(2205, 1, 22050, 440, 100)));
    }
}

// Every full-screen mode refused; windows are made.
SDL_Surface* RefuseFullScreen(int width, int height, int depth, uint32_t flags)
{
    if (flags & SDL_FULLSCREEN)
        return nullptr;
    return SDL_SetVideoMode(width, height, depth, flags);
}

class VideoOptionsBrinewickTest : public CWindowTest
{
protected:
    // In the child: a fresh per-user folder and working folder, an 800 x 600 window, the game
    // object (not started) and a root window holding a menu that opens the dialog.
    void StartGame()
    {
        char folder[] = "videoXXXXXX";
        ASSERT_NE(nullptr, mkdtemp(folder));
        ASSERT_EQ(0, chdir(folder));
        char cwd[1024];
        ASSERT_NE(nullptr, getcwd(cwd, sizeof(cwd)));
        setenv("HOME", cwd, 1);
        ForgetUserDataFolder();
        WriteMusic();
        // The game object reads its data below the per-user folder: the window font goes there.
        const std::string font = std::string(GetUserDataFolder()) + "/Data/Resources/!default.ttf";
        MakeFolders(font);
        ASSERT_EQ(0, symlink(FontTestSupport::kDejaVuSans, font.c_str()));
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        ASSERT_TRUE(GetScreenFrame()->SetFullScreen(false)) << SDL_GetError();
        // Never deleted: the child ends without tearing the game down.
        new (__FILE__, __LINE__) CBrinewick(nullptr);
        ASSERT_NE(nullptr, g_Game);
        m_Root = new (__FILE__, __LINE__) CProbeWindow(nullptr, "root");
        m_Root->SetRectXYWH(0, 0, 800, 600);
        m_Root->SetFocus(true);
    }

    CVideoOptionsBrinewick* Open()
    {
        CVideoOptionsBrinewick* dialog = new (__FILE__, __LINE__) CVideoOptionsBrinewick(m_Root);
        m_Root->AddChild(dialog, ePlaceCentered, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
        return dialog;
    }

    static uint32_t EntryCount(CJPopUpMenu* choice)
    {
        CVirtualTree* tree = choice->GetItems();
        return tree->GetChildCount(tree->GetRoot());
    }

    static std::string Text(CJWindow* window)   { return window->GetTextCString(); }

    CProbeWindow* m_Root = nullptr;
};

TEST_F(VideoOptionsBrinewickTest, TheRowsSitBelowTheSliderShowingTheCurrentChoices)
{
    InChild([this] {
        StartGame();
        CVideoOptionsBrinewick* dialog = Open();
        CJSolidWindow* page = dialog->GetGeneralPage();
        CJStatic* backgroundLabel = dialog->GetBackgroundLabel();
        CJPopUpMenu* background = dialog->GetBackgroundChoice();
        CJStatic* fishLabel = dialog->GetFishLabel();
        CJPopUpMenu* fish = dialog->GetFishChoice();
        CJCheckBox* box = dialog->GetFullScreenBox();
        for (CJWindow* row : { static_cast<CJWindow*>(backgroundLabel), static_cast<CJWindow*>(background),
                               static_cast<CJWindow*>(fishLabel), static_cast<CJWindow*>(fish),
                               static_cast<CJWindow*>(box) })
            EXPECT_EQ(page, row->GetParent());
        EXPECT_EQ("Background:", Text(backgroundLabel));
        EXPECT_EQ("Fish:", Text(fishLabel));
        EXPECT_EQ(" Full Screen", Text(box));

        // A fresh installation: the picture, and fish that stay; the window is not full screen.
        EXPECT_EQ(1, background->GetSelectedItem());
        EXPECT_STREQ("Ocean Floor", background->GetSelectedText().GetText());
        EXPECT_EQ(1, fish->GetSelectedItem());
        EXPECT_STREQ("Stay in Background", fish->GetSelectedText().GetText());
        EXPECT_EQ(0, box->IsChecked());
        EXPECT_EQ(2u, EntryCount(background));
        EXPECT_EQ(2u, EntryCount(fish));

        // Placement: below the brightness slider, the control added before it, right-aligned with
        // the slider (activating the slider put it in front of its label in the child order; that
        // changes nothing), the pop-up to its right, the fish row below with right edges aligned,
        // the box below, the Done button below the tabs.
        CJSlider* slider = dialog->GetBrightnessSlider();
        const CRect& label1 = backgroundLabel->GetRect();
        const CRect& label2 = fishLabel->GetRect();
        EXPECT_EQ(slider->GetRect().right, label1.right);
        EXPECT_LT(dialog->GetBrightnessLabel()->GetRect().right, label1.right);
        EXPECT_GT(label1.top, slider->GetRect().top);
        EXPECT_EQ(label1.top, background->GetRect().top);
        EXPECT_GT(background->GetRect().left, label1.right - 1);
        EXPECT_EQ(label1.right, label2.right);
        EXPECT_GT(label2.top, label1.top);
        EXPECT_EQ(label2.top, fish->GetRect().top);
        EXPECT_GT(box->GetRect().top, label2.top);
        EXPECT_LE(box->GetRect().bottom, page->GetHeight());
        EXPECT_LE(fish->GetRect().right, page->GetWidth());
        EXPECT_GE(dialog->GetDoneButton()->GetRect().top, dialog->GetTabControl()->GetRect().bottom);
        EXPECT_EQ(1, GetOptionsFile().ReadInt("Background Image", 1)) << "opening stores nothing";
        EXPECT_EQ(-5, GetOptionsFile().ReadInt("Background Fish", -5)) << "opening stores nothing";
        delete dialog;

        // Stored choices are shown; a second dialog still offers two entries each.
        g_Game->SetBackgroundImage(0);
        dialog = Open();
        EXPECT_STREQ("Black", dialog->GetBackgroundChoice()->GetSelectedText().GetText());
        EXPECT_STREQ("Stay in Background", dialog->GetFishChoice()->GetSelectedText().GetText());
        EXPECT_EQ(2u, EntryCount(dialog->GetBackgroundChoice()));
        EXPECT_EQ(2u, EntryCount(dialog->GetFishChoice()));
        delete dialog;
        delete m_Root;
    });
}

TEST_F(VideoOptionsBrinewickTest, EachChoiceIsStoredAtOnceAndClosingUndoesNothing)
{
    InChild([this] {
        StartGame();
        CVideoOptionsBrinewick* dialog = Open();
        dialog->GetFishChoice()->SelectItem(0, 0);
        EXPECT_EQ(0, g_Game->GetBackgroundFishSetting());
        EXPECT_EQ(0, GetOptionsFile().ReadInt("Background Fish", 1)) << "stored before the dialog closes";
        EXPECT_EQ(1, g_Game->GetBackgroundImageSetting()) << "the other setting is left alone";

        ASSERT_FALSE(g_Game->GetComposition()->IsRedrawPending()) << "the fish redraw nothing";
        dialog->GetBackgroundChoice()->SelectItem(0, 0);
        EXPECT_EQ(0, g_Game->GetBackgroundImageSetting());
        EXPECT_EQ(0, GetOptionsFile().ReadInt("Background Image", 1));
        EXPECT_TRUE(g_Game->GetComposition()->IsRedrawPending()) << "the screen is redrawn";
        EXPECT_FALSE(g_Game->IsBackgroundImageShown());

        // The notices still reach the base dialog: Done closes it, and nothing is undone.
        dialog->GetBackgroundChoice()->SelectItem(1, 0);
        EXPECT_EQ(1, GetOptionsFile().ReadInt("Background Image", 0));
        dialog->OnChildNotify(dialog->GetDoneButton(), eNotifyActivated);
        EXPECT_EQ(nullptr, m_Root->GetFirstChild()) << "Done closed the dialog";
        EXPECT_EQ(1, GetOptionsFile().ReadInt("Background Image", 0));
        EXPECT_EQ(0, GetOptionsFile().ReadInt("Background Fish", 1));
        delete m_Root;
    });
}

TEST_F(VideoOptionsBrinewickTest, TheFullScreenBoxShowsTheScreensRealStateAfterEverySwitch)
{
    InChild([this] {
        StartGame();
        SetScreenModeChangedHook(nullptr);
        CVideoOptionsBrinewick* dialog = Open();
        CJCheckBox* box = dialog->GetFullScreenBox();
        ASSERT_EQ(0, box->IsChecked());

        // The dummy driver makes full-screen modes: the switch succeeds.
        box->Click();
        EXPECT_TRUE(GetScreenFrame()->IsFullScreen());
        EXPECT_EQ(1, box->IsChecked());
        EXPECT_EQ(1, GetOptionsFile().ReadInt("Full Screen", -1));
        box->Click();
        EXPECT_FALSE(GetScreenFrame()->IsFullScreen());
        EXPECT_EQ(0, box->IsChecked());

        // A refused switch leaves the box unchecked at once and the window as it was.
        SetVideoModeSetter(RefuseFullScreen);
        box->Click();
        SetVideoModeSetter(nullptr);
        EXPECT_FALSE(GetScreenFrame()->IsFullScreen());
        EXPECT_EQ(0, box->IsChecked());
        EXPECT_EQ(800, GetScreenFrame()->GetWidth());
        EXPECT_EQ(0, GetOptionsFile().ReadInt("Full Screen", -1));
        EXPECT_EQ(800u, g_Game->GetComposition()->GetCompositionFrame().GetWidth()) << "the game's frames follow the screen";
        delete dialog;

        // A dialog opened in full screen shows the tick.
        ASSERT_TRUE(GetScreenFrame()->SetFullScreen(true));
        dialog = Open();
        EXPECT_EQ(1, dialog->GetFullScreenBox()->IsChecked());
        delete dialog;
        delete m_Root;
    });
}

TEST_F(VideoOptionsBrinewickTest, DisplayOptionOpensTheDialogAsASubMenuThatBringsTheMenuBack)
{
    InChild([this] {
        StartGame();
        CMenuWindow* menu = new (__FILE__, __LINE__) CMenuWindow(m_Root, "Pause");
        m_Root->AddChild(menu, ePlaceCentered);
        OpenDisplayOptions(menu);
        CVideoOptionsBrinewick* dialog = dynamic_cast<CVideoOptionsBrinewick*>(m_Root->GetFirstChild());
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(menu, dialog->GetBackMenu());
        EXPECT_EQ(nullptr, menu->GetParent()) << "the menu waits outside the tree";
        dialog->OnChildNotify(dialog->GetDoneButton(), eNotifyActivated);
        EXPECT_EQ(menu, m_Root->GetFirstChild()) << "closing the dialog brings the menu back";
        delete m_Root;
    });
}

} // namespace
