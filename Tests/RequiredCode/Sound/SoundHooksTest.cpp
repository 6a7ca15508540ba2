// The sound layer's hooks seen from the least game object: start-up opens the device, Init loads
// the sound list, each update advances the device's frame, the play-sound message plays through
// the list, destruction runs the shutdown callbacks and then closes the device, and the quit path
// stops every sound.
#include "RecordingSoundDevice.h"

#include "EventPump.h"
#include "GameBase.h"
#include "Jukebox.h"
#include "GameBaseTestSupport.h"
#include "HalUnix.h"
#include "Message.h"
#include "SoundHooks.h"
#include "SoundList.h"
#include "ZipTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace SoundTestSupport;

CRecordingSoundDevice* s_pDevice = nullptr;

TEST(SoundHooksTest, TheGameObjectDrivesTheDeviceAndTheListThroughTheHooks)
{
    GameBaseTestSupport::InChild([] {
        // Loose data lies in "Data" below the per-user folder.
        const std::string data = std::string(GetUserDataFolder()) + "/Data/Resources/";
        ZipTestSupport::MakeFolders(data + "UI");
        ZipTestSupport::WriteDiskFile(data + "UI/Button Action.wav", std::string(16, 'x'));
        ZipTestSupport::WriteDiskFile(data + "Cold Chains.ogg", std::string(8, 'x'));

        static CRecordingSoundDevice device;
        device.SetSFXVolume(1.0f);
        s_pDevice = &device;
        SetSoundDevice(&device);
        InstallSoundHooks();
        device.AddShutdownCallback([] { s_pDevice->m_Log += "callback "; });

        GameBaseTestSupport::CLeastGame* game = new (__FILE__, __LINE__) GameBaseTestSupport::CLeastGame;
        EXPECT_EQ("open ", device.m_Log);
        EXPECT_EQ(0u, GetSoundList().GetCount()) << "the list loads in Init";
        game->Init(nullptr);
        EXPECT_EQ(2u, GetSoundList().GetCount());
        EXPECT_STREQ("Sounds", GetSoundList().GetListName().GetText());

        const uint32_t frame = device.GetFrameCount();
        game->Update(1.0f / 60.0f);
        EXPECT_EQ(frame + 1, device.GetFrameCount());

        CPlaySoundMessage message("UI/Button Action.wav");
        EXPECT_TRUE(game->PlayNamedSound(&message));
        CRecordingSound* sound = Recorded(GetSoundList().GetSoundByName("UI/Button Action.wav"));
        ASSERT_NE(nullptr, sound);
        EXPECT_EQ(1, sound->m_Starts);
        EXPECT_EQ(sound, device.GetFirstPlaying());

        QuitHook stop = GetQuitHook(kQuitHookStopSounds);
        ASSERT_NE(nullptr, stop);
        stop();
        EXPECT_FALSE(sound->IsPlaying());
        EXPECT_EQ(nullptr, device.GetFirstPlaying());

        delete game;
        EXPECT_EQ("open callback close ", device.m_Log) << "the callbacks first, then the device's own close";
        GetSoundList().RemoveAll();
        SetSoundDevice(nullptr);
    });
}

TEST(SoundHooksTest, WithoutADeviceTheHooksDoNothing)
{
    InstallSoundHooks();
    const SGameSoundHooks& hooks = GetGameSoundHooks();
    ASSERT_NE(nullptr, hooks.m_OpenDevice);
    hooks.m_OpenDevice();
    hooks.m_Advance(1.0f / 60.0f);
    hooks.m_PlaySound("Missing.wav");
    hooks.m_RunShutdownCallbacks();
    hooks.m_CloseDevice();
    GetQuitHook(kQuitHookStopSounds)();
    // Without a device no jukebox is made, so start-up music finds nothing to queue.
    EXPECT_FALSE(hooks.m_QueueMusic("Theme.ogg"));
    hooks.m_UpdateJukeboxVolume();
    EXPECT_FALSE(HasJukebox());
    EXPECT_EQ(nullptr, GetSoundDevice());
}

} // namespace
