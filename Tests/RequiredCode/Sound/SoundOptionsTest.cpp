// The sound options dialog over SDL's dummy driver and OpenAL Soft's null driver: its rows and
// their places, slider positions from the stored settings (damaged ones included), what the mute
// boxes and sliders apply and store, the DONE button and its keys. Settings live in the test's
// own per-user folder.
#include "SoundFileFixtures.h"
#include "WindowTestSupport.h"

#include "BlitType.h"
#include "JButton.h"
#include "JCheckBox.h"
#include "JSlider.h"
#include "JStatic.h"
#include "Jukebox.h"
#include "OptionsFile.h"
#include "SoundDevice.h"
#include "SoundOptions.h"
#include "SoundSettings.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

using namespace WindowTestSupport;

namespace {

// Works the sound options dialog by clicks, keys and slider moves, then compares the controls, the
// live device or music channel, and the options file. Each slider runs from 0 to 3333, but the
// rows store different things: master the position itself, effects a fraction from 0.5 to 1, music
// the position minus 3333. The fixture provides the device and a root window, and Open puts a new
// dialog into it. A dialog ends either by a delete in the test or by closing itself, and a flag in
// the fixture records which tests may still touch it.
const int kKeyHome = 5;
const int kKeyEnter = 13;
const int kKeyEnd = 14;
const int kKeyEscape = 27;

// Tells the test when the dialog is gone.
class CWatchedSoundOptions : public CSoundOptions
{
public:
    // The flag is written during destruction, so it has to outlive the dialog; the fixture owns it
    // for that reason.
    CWatchedSoundOptions(CJWindow* parent, bool* deleted) : CSoundOptions(parent), m_pDeleted(deleted) {}
    ~CWatchedSoundOptions() override { *m_pDeleted = true; }

    bool* m_pDeleted;
};

class SoundOptionsTest : public CWindowTest
{
protected:
    void SetUp() override
    {
        // The base class sets up first and tears down last, so the windows made here exist only
        // while its window support is running.
        CWindowTest::SetUp();
        CBlitType::SInitTables();
        ASSERT_TRUE(m_Device.Opened());
        m_pRoot.reset(new (__FILE__, __LINE__) CProbeWindow(nullptr, "root"));
        m_pRoot->SetRectXYWH(0, 0, 800, 600);
    }
    void TearDown() override
    {
        // The root window is destroyed by hand, since as a member it would otherwise outlive the
        // base class's TearDown.
        m_pRoot.reset();
        CWindowTest::TearDown();
    }

    CSoundOptions* Open()
    {
        // Cleared for each dialog, because a test may open several one after another.
        m_Deleted = false;
        CSoundOptions* dialog = new (__FILE__, __LINE__) CWatchedSoundOptions(m_pRoot.get(), &m_Deleted);
        m_pRoot->AddChild(dialog, ePlaceCentered, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
        return dialog;
    }

    // The fallback lies outside every range the dialog stores, so reading it back means that the
    // key was never written.
    static int Stored(const char* key)  { return GetOptionsFile().ReadInt(key, -99999); }
    static std::string Text(CJWindow* window) { return window->GetTextCString(); }

    SoundFileFixtures::CScopedOpenALDevice m_Device;
    std::unique_ptr<CProbeWindow> m_pRoot;
    bool m_Deleted = false;
};

TEST_F(SoundOptionsTest, RowsSitLabelMuteSliderWithEqualSlidersAndDoneCentredBelow)
{
    CSoundOptions* dialog = Open();
    EXPECT_EQ("Sound Options", Text(dialog));
    // Music is the bottom row, the one below which DONE is expected.
    EXPECT_EQ(dialog->GetMusicLabel(), dialog->GetLastRowLabel());
    struct Row
    {
        CJStatic*   m_Label;
        CJCheckBox* m_Mute;
        CJSlider*   m_Slider;
        const char* m_Text;
    };
    const Row rows[] = { { dialog->GetMasterLabel(), dialog->GetMasterMute(), dialog->GetMasterSlider(), "Master Volume" },
                         { dialog->GetEffectsLabel(), dialog->GetEffectsMute(), dialog->GetEffectsSlider(), "Sfx Volume" },
                         { dialog->GetMusicLabel(), dialog->GetMusicMute(), dialog->GetMusicSlider(), "Music Volume" } };
    const int spacing = dialog->GetSiblingSpacing();
    EXPECT_EQ(dialog->GetClientOffsetX() + dialog->GetOuterMargin(), rows[0].m_Label->GetRect().left);
    EXPECT_EQ(dialog->GetClientOffsetY() + dialog->GetOuterMargin(), rows[0].m_Label->GetRect().top);
    for (int i = 0; i < 3; ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.m_Text);
        EXPECT_EQ(row.m_Text, Text(row.m_Label));
        EXPECT_EQ("Mute", Text(row.m_Mute));
        // Each control starts one spacing after the right edge of the one before it, so the
        // columns line up only because the labels share a right edge, which is checked below.
        EXPECT_EQ(row.m_Label->GetRect().right + spacing, row.m_Mute->GetRect().left);
        EXPECT_EQ(row.m_Mute->GetRect().right + spacing, row.m_Slider->GetRect().left);
        EXPECT_EQ(row.m_Label->GetRect().top, row.m_Slider->GetRect().top);
        EXPECT_EQ(CSoundOptions::kSliderWidth, row.m_Slider->GetWidth());
        // Full level is the last position; the default step follows from the count.
        EXPECT_EQ(3334u, row.m_Slider->GetCount());
        EXPECT_EQ(167u, row.m_Slider->GetStep());
        EXPECT_LE(row.m_Slider->GetRect().right + dialog->GetOuterMargin(), dialog->GetWidth());
        if (i > 0) {
            EXPECT_EQ(rows[i - 1].m_Label->GetRect().right, row.m_Label->GetRect().right) << "right-aligned labels";
            // The rectangles' bottom is exclusive, so a row may start exactly where the one above
            // ends, but no higher.
            EXPECT_GT(row.m_Label->GetRect().top, rows[i - 1].m_Label->GetRect().bottom - 1);
        }
    }
    CJButton* done = dialog->GetDoneButton();
    EXPECT_EQ("DONE", Text(done));
    // One button is both default and cancel, which is why Enter and Escape both close the dialog.
    EXPECT_EQ(done, dialog->GetDefaultButton());
    EXPECT_EQ(done, dialog->GetCancelButton());
    EXPECT_GE(done->GetRect().top, rows[2].m_Slider->GetRect().bottom + 8);
    const int centre = (done->GetRect().left + done->GetRect().right) / 2;
    // Halving whole pixels can shift either centre a little, hence the tolerance of 2.
    EXPECT_NEAR(dialog->GetWidth() / 2, centre, 2) << "DONE centred";
    delete dialog;
}

TEST_F(SoundOptionsTest, SlidersOpenAtTheStoredLevelsAndDamagedOnesAtTheNearerEnd)
{
    struct Case
    {
        const char* m_Name;
        int         m_Master;       // -99999: not stored
        float       m_Effects;      // < 0: not stored
        int         m_Music;        // -99999: not stored
        int         m_Mute;         // written to all three mute keys unless -1
        uint32_t    m_MasterPosition, m_EffectsPosition, m_MusicPosition;
    };
    // In the "stored" case master 1000 is the position itself, effects 0.75 lies halfway from 0.5
    // to 1 and gives 1666.5, rounded to 1667, and music -200 gives 3333 - 200 = 3133. Values
    // outside a row's range go to the nearer end. The defaults case must stay first, because the
    // keys written by later cases remain in the file.
    const Case cases[] = {
        { "defaults", -99999, -1.0f, -99999, -1, 3333, 3333, 3333 - 1364 },
        { "stored", 1000, 0.75f, -200, 0, 1000, 1667, 3133 },
        { "ends", 0, 0.5f, -3333, 1, 0, 0, 0 },
        { "damaged low", -5000, 0.2f, -5000, 0, 0, 0, 0 },
        { "damaged high", 9999, 1.7f, 500, 0, 3333, 3333, 3333 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Name);
        if (c.m_Master != -99999) {
            ASSERT_TRUE(GetOptionsFile().WriteInt("Master Volume", c.m_Master));
        }
        if (c.m_Effects >= 0.0f) {
            ASSERT_TRUE(GetOptionsFile().WriteFloat("SFx Voume", c.m_Effects));
        }
        if (c.m_Music != -99999) {
            ASSERT_TRUE(GetOptionsFile().WriteInt("Music Volume", c.m_Music));
        }
        for (const char* key : { "Master Mute", "SFx Mute", "Music Mute" }) {
            if (c.m_Mute >= 0) {
                ASSERT_TRUE(GetOptionsFile().WriteInt(key, c.m_Mute));
            }
        }
        CSoundOptions* dialog = Open();
        EXPECT_EQ(c.m_MasterPosition, dialog->GetMasterSlider()->GetValue());
        EXPECT_EQ(c.m_EffectsPosition, dialog->GetEffectsSlider()->GetValue());
        EXPECT_EQ(c.m_MusicPosition, dialog->GetMusicSlider()->GetValue());
        const int muted = c.m_Mute > 0 ? 1 : 0;
        for (CJCheckBox* box : { dialog->GetMasterMute(), dialog->GetEffectsMute(), dialog->GetMusicMute() })
            EXPECT_EQ(muted, box->IsChecked());
        for (CJSlider* slider : { dialog->GetMasterSlider(), dialog->GetEffectsSlider(), dialog->GetMusicSlider() })
            EXPECT_EQ(muted, slider->IsDimmed());
        EXPECT_TRUE(m_pRoot->m_Notices.empty()) << "opening changes nothing";
        if (c.m_Master != -99999) {
            // Even a damaged value such as 9999 stays in the file; the dialog only limits the
            // position that it shows.
            EXPECT_EQ(c.m_Master, Stored("Master Volume")) << "opening writes nothing";
        }
        delete dialog;
    }
}

TEST_F(SoundOptionsTest, MasterMuteSilencesAndDimsAndMovingTheSliderUnmutes)
{
    CSoundOptions* dialog = Open();
    CJCheckBox* mute = dialog->GetMasterMute();
    CJSlider* slider = dialog->GetMasterSlider();
    mute->Click();
    EXPECT_EQ(1, mute->IsChecked());
    EXPECT_EQ(kMutedAttenuation, m_Device->GetMasterAttenuation());
    EXPECT_EQ(1, slider->IsDimmed());
    EXPECT_EQ(1, Stored("Master Mute"));
    EXPECT_EQ(0, dialog->GetEffectsSlider()->IsDimmed()) << "only the master row";

    // Moving the slider counts as wanting sound, so it clears the box, the dimming and the stored
    // mute by itself. The level is 3000 - 3333 = -333.
    slider->SetValue(3000, 0);
    EXPECT_EQ(0, mute->IsChecked());
    EXPECT_EQ(0, slider->IsDimmed());
    EXPECT_EQ(-333, m_Device->GetMasterAttenuation());
    EXPECT_EQ(3000, Stored("Master Volume"));
    EXPECT_EQ(0, Stored("Master Mute"));

    // Muting and unmuting by the box comes back to the slider's level.
    mute->Click();
    mute->Click();
    EXPECT_EQ(-333, m_Device->GetMasterAttenuation());
    EXPECT_EQ(0, Stored("Master Mute"));
    // Every notice goes on to the menu window and from there to the parent.
    ASSERT_EQ(4u, m_pRoot->m_Notices.size());
    EXPECT_EQ(mute, m_pRoot->m_Notices[0].first);
    EXPECT_EQ(eNotifyActivated, m_pRoot->m_Notices[0].second);
    EXPECT_EQ(slider, m_pRoot->m_Notices[1].first);
    EXPECT_EQ(eNotifyChanged, m_pRoot->m_Notices[1].second);
    delete dialog;
}

TEST_F(SoundOptionsTest, EffectsRowReachesBothEndsAndItsMuteGivesSilence)
{
    CSoundOptions* dialog = Open();
    CJSlider* slider = dialog->GetEffectsSlider();
    ASSERT_EQ(1, slider->HandleKeyDown(kKeyHome));
    EXPECT_EQ(0u, slider->GetValue());
    // The bottom of the effects slider is half volume, so only the mute box can silence the
    // effects.
    EXPECT_FLOAT_EQ(0.5f, m_Device->GetSFXVolume());
    EXPECT_FLOAT_EQ(0.5f, GetOptionsFile().ReadFloat("SFx Voume", -1.0f));
    ASSERT_EQ(1, slider->HandleKeyDown(kKeyEnd));
    EXPECT_EQ(3333u, slider->GetValue());
    // Compared exactly, because a result just short of 1.0 at the last position would leave full
    // volume out of reach.
    EXPECT_EQ(1.0f, m_Device->GetSFXVolume()) << "exactly full";
    EXPECT_EQ(1.0f, GetOptionsFile().ReadFloat("SFx Voume", -1.0f));

    dialog->GetEffectsMute()->Click();
    EXPECT_EQ(0.0f, m_Device->GetSFXVolume());
    EXPECT_EQ(1, Stored("SFx Mute"));
    EXPECT_EQ(1, slider->IsDimmed());
    dialog->GetEffectsMute()->Click();
    EXPECT_EQ(1.0f, m_Device->GetSFXVolume());
    EXPECT_EQ(0, Stored("SFx Mute"));

    // A stored middle level reopens where it was left, not a position lower.
    slider->SetValue(1234, 0);
    EXPECT_EQ(0, Stored("SFx Mute"));
    delete dialog;
    dialog = Open();
    EXPECT_EQ(1234u, dialog->GetEffectsSlider()->GetValue());
    delete dialog;
}

TEST_F(SoundOptionsTest, MusicRowSetsTheChannelAndItsPlayingStreamAtOnce)
{
    CSoundOptions* dialog = Open();
    CJukeboxChannel* jukebox = GetJukebox();
    dialog->GetMusicMute()->Click();
    // The mute acts on the music channel, not on the device's master or effects volume.
    EXPECT_EQ(kMusicSilentAttenuation, jukebox->GetMusicAttenuation());
    EXPECT_EQ(1, Stored("Music Mute"));
    EXPECT_EQ(1, dialog->GetMusicSlider()->IsDimmed());

    dialog->GetMusicSlider()->SetValue(2333, 0);
    // 2333 - 3333 = -1000. The channel and its stream are checked separately, because the new
    // level must reach the stream at once and not only the next track.
    EXPECT_EQ(-1000, jukebox->GetMusicAttenuation());
    EXPECT_EQ(-1000, jukebox->GetStream().GetAttenuation());
    EXPECT_EQ(-1000, Stored("Music Volume"));
    EXPECT_EQ(0, Stored("Music Mute"));
    EXPECT_EQ(0, dialog->GetMusicMute()->IsChecked());
    EXPECT_EQ(0, dialog->GetMusicSlider()->IsDimmed());
    // The other rows' settings are untouched.
    EXPECT_EQ(-99999, Stored("Master Volume"));
    delete dialog;
}

TEST_F(SoundOptionsTest, DoneReturnAndEscapeEachCloseTheDialog)
{
    // The three ways are a click on DONE, the Enter key and the Escape key.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        CSoundOptions* dialog = Open();
        if (way == 0)
            dialog->GetDoneButton()->Click();
        else
            EXPECT_EQ(1, dialog->HandleKeyDown(way == 1 ? kKeyEnter : kKeyEscape));
        // The dialog may be destroyed by now, so only the fixture's flag and the root window are
        // consulted, never the dialog pointer.
        EXPECT_TRUE(m_Deleted);
        EXPECT_EQ(nullptr, m_pRoot->GetFirstChild());
        // Had a mute box taken the key as a press, it would have stored its state under this name.
        EXPECT_EQ(-99999, Stored("Master Mute")) << "no mute box took the key";
        if (!m_Deleted)
            delete dialog;
    }
}

TEST_F(SoundOptionsTest, StartUpSettingsComeFromTheProgramsOptionsFile)
{
    // The game names its options file after the product while it starts.
    struct CRestore
    {
        // A destructor puts the file name back even when a failed assertion leaves the test early,
        // so later tests do not read the product's file.
        ~CRestore() { GetOptionsFile().SetFile("./Config.INI"); }
    } restore;
    // The two files hold different volumes, so the result tells which one was read: 3000 would
    // give -333, while 1000 gives -2333.
    ASSERT_TRUE(GetOptionsFile().WriteInt("Master Volume", 3000));
    GetOptionsFile().SetFile("./Product.CFG");
    ASSERT_TRUE(GetOptionsFile().WriteInt("Master Volume", 1000));
    ASSERT_TRUE(GetOptionsFile().WriteInt("Sounds Mixing Channels", 16));
    LoadSoundSettings();
    EXPECT_EQ(1000 - 3333, m_Device->GetMasterAttenuation());
    // The corrected channel count is read back through the same options object, so the correction
    // went to the file that is now selected.
    EXPECT_EQ(32, GetOptionsFile().ReadInt("Sounds Mixing Channels", -1));
    CSoundOptions* dialog = Open();
    // The dialog reads the selected file too and opens at its 1000, not at the 3000 in the first
    // file.
    EXPECT_EQ(1000u, dialog->GetMasterSlider()->GetValue());
    delete dialog;
}

} // namespace
