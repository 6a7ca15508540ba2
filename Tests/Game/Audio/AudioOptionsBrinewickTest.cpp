// The game's sound options dialog on a real game object (in a child process, as the game is made
// once per process), OpenAL Soft's null driver and SDL's dummy driver: the ambient row, its
// shared choices, the choice reaching the game and its setting, and the menus' entry point.
#include "FontTestSupport.h"
#include "GameBaseTestSupport.h"
#include "SoundFileFixtures.h"
#include "WindowTestSupport.h"
#include "ZipTestSupport.h"

#include "AudioOptionsBrinewick.h"
#include "BlitType.h"
#include "Brinewick.h"
#include "HalUnix.h"
#include "JButton.h"
#include "JCheckBox.h"
#include "JComboBox.h"
#include "JListBox.h"
#include "JSlider.h"
#include "JStatic.h"
#include "OptionsFile.h"
#include "SoundDevice.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

using namespace WindowTestSupport;
using GameBaseTestSupport::InChild;

namespace {

const int kKeyEscape = 27;

void MakeFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0700);
}

// The songs the game object asks for when it is made.
void WriteMusic()
{
    const std::string root = std::string(GetUserDataFolder()) + "/Data/Music/";
    for (const char* song : { "theme.wav", "!None.wav", "AMB Ocean Waves.wav" }) {
        MakeFolders(root + song);
        ZipTestSupport::WriteDiskFile(root + song,
                                      SoundFileFixtures::Wave16(1, 22050, SoundFileFixtures::Sine(2205, 1, 22050, 440, 100)));
    }
}

// A menu that opens the audio dialog as its entry does.
class CAudioEntryMenu : public CMenuWindow
{
public:
    explicit CAudioEntryMenu(CJWindow* parent) : CMenuWindow(parent, "Options") {}
};

class AudioOptionsBrinewickTest : public CWindowTest
{
protected:
    void SetUp() override
    {
        CWindowTest::SetUp();
        CBlitType::SInitTables();
    }

    // Runs the body in a child with the game object made over the stored ambient setting.
    template <class Body>
    void WithGame(int ambient, Body body)
    {
        InChild([&] {
            SoundFileFixtures::CScopedOpenALDevice device;
            ASSERT_TRUE(device.Opened());
            WriteMusic();
            // Never deleted: the child ends without tearing the game down.
            new (__FILE__, __LINE__) CBrinewick(nullptr);
            ASSERT_NE(nullptr, g_Game);
            // The game's making moved the data root below the per-user folder: the window font
            // goes there too.
            const std::string resources = std::string(GetUserDataFolder()) + "/Data/Resources/";
            MakeFolders(resources + "x");
            ASSERT_EQ(0, symlink(FontTestSupport::kDejaVuSans, (resources + "!default.ttf").c_str()));
            // The game object has named the options file after the product by now.
            g_Game->SetAmbientMusic(ambient);
            ASSERT_EQ(ambient, g_Game->GetAmbientMusicSetting());
            std::unique_ptr<CProbeWindow> root(new (__FILE__, __LINE__) CProbeWindow(nullptr, "root"));
            root->SetRectXYWH(0, 0, 800, 600);
            body(root.get());
        });
    }

    static CAudioOptionsBrinewick* Open(CJWindow* root)
    {
        CAudioOptionsBrinewick* dialog = new (__FILE__, __LINE__) CAudioOptionsBrinewick(root);
        root->AddChild(dialog, ePlaceCentered, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
        return dialog;
    }
};

TEST_F(AudioOptionsBrinewickTest, TheAmbientRowSitsBelowTheMusicRowWithDoneBelowIt)
{
    WithGame(0, [](CProbeWindow* root) {
        CAudioOptionsBrinewick* dialog = Open(root);
        CJStatic* label = dialog->GetAmbientLabel();
        CJPopUpMenu* popUp = dialog->GetAmbientPopUp();
        EXPECT_STREQ("Ambient Sound", label->GetTextCString());
        EXPECT_EQ(dialog->GetMusicLabel()->GetRect().right, label->GetRect().right);
        EXPECT_GE(label->GetRect().top, dialog->GetMusicLabel()->GetRect().bottom);
        EXPECT_EQ(label->GetRect().right + dialog->GetSiblingSpacing(), popUp->GetRect().left);
        EXPECT_EQ(label->GetRect().top, popUp->GetRect().top);
        CJButton* done = dialog->GetDoneButton();
        EXPECT_GE(done->GetRect().top, popUp->GetRect().bottom);
        EXPECT_LE(done->GetRect().bottom, dialog->GetHeight());
        EXPECT_NEAR(dialog->GetWidth() / 2, (done->GetRect().left + done->GetRect().right) / 2, 2);
        EXPECT_EQ(0, popUp->GetSelectedItem());
        EXPECT_EQ("Play Music", std::string(popUp->GetSelectedText().GetText()));
        delete dialog;
    });
}

TEST_F(AudioOptionsBrinewickTest, ChoosingPlayMusicReachesTheGameBeforeTheDialogCloses)
{
    WithGame(1, [](CProbeWindow* root) {
        CAudioOptionsBrinewick* dialog = Open(root);
        CJPopUpMenu* popUp = dialog->GetAmbientPopUp();
        EXPECT_EQ(1, popUp->GetSelectedItem());
        EXPECT_EQ("Ocean Waves", std::string(popUp->GetSelectedText().GetText()));
        EXPECT_EQ(2u, popUp->GetField()->GetRowCount());

        popUp->SelectItem(0, 0);
        EXPECT_EQ(0, g_Game->GetAmbientMusicSetting());
        EXPECT_EQ(0, GetOptionsFile().ReadInt("Ambient Music", -1));
        // The notice also went on through the engine dialog to the parent.
        bool passedOn = false;
        for (const auto& notice : root->m_Notices)
            passedOn = passedOn || (notice.first == popUp && notice.second == eNotifyChanged);
        EXPECT_TRUE(passedOn);

        // The engine rows still work in the derived dialog.
        dialog->GetMasterMute()->Click();
        EXPECT_EQ(kMutedAttenuation, GetSoundDevice()->GetMasterAttenuation());
        EXPECT_EQ(1, dialog->GetMasterSlider()->IsDimmed());
        EXPECT_EQ(1, dialog->HandleKeyDown(kKeyEscape));
        EXPECT_EQ(nullptr, root->GetFirstChild()) << "closed";
        EXPECT_EQ(0, g_Game->GetAmbientMusicSetting());

        // A second dialog shares the two choices and opens on the new setting.
        dialog = Open(root);
        EXPECT_EQ(2u, dialog->GetAmbientPopUp()->GetField()->GetRowCount()) << "the choices are not added twice";
        EXPECT_EQ(0, dialog->GetAmbientPopUp()->GetSelectedItem());
        dialog->GetAmbientPopUp()->SelectItem(1, 0);
        EXPECT_EQ(1, g_Game->GetAmbientMusicSetting());
        delete dialog;
    });
}

TEST_F(AudioOptionsBrinewickTest, TheMenusEntryOpensTheDialogAsASubMenuThatBringsTheMenuBack)
{
    WithGame(0, [](CProbeWindow* root) {
        CAudioEntryMenu* menu = new (__FILE__, __LINE__) CAudioEntryMenu(root);
        root->AddChild(menu, ePlaceCentered, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
        OpenAudioOptionsSubMenu(menu);
        CAudioOptionsBrinewick* dialog = dynamic_cast<CAudioOptionsBrinewick*>(root->GetFirstChild());
        ASSERT_NE(nullptr, dialog) << "the dialog took the menu's place";
        EXPECT_EQ(nullptr, dialog->GetNextSibling());
        EXPECT_EQ(menu, dialog->GetBackMenu());
        dialog->GetDoneButton()->Click();
        EXPECT_EQ(menu, root->GetFirstChild()) << "the menu is back";
        delete menu;
    });
}

} // namespace
