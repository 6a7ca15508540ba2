// The game's sound options dialog on a real X display (run under Xvfb by its own ctest entry):
// what the display shows is read back with ImageMagick's "import", and the mouse arrives as SDL
// events through the event pump and the screen window, as a user's does.
#include "DisplayTestSupport.h"
#include "WindowTestSupport.h"

#include "AudioOptionsBrinewick.h"
#include "EventPump.h"
#include "JButton.h"
#include "JCheckBox.h"
#include "JComboBox.h"
#include "JSlider.h"
#include "JStatic.h"
#include "JWindowClassicTheme.h"
#include "KeyboardState.h"
#include "OptionsFile.h"
#include "ScreenWindow.h"

#include <SDL.h>
#include <string.h>

#include <functional>
#include <set>

using namespace DisplayTestSupport;

namespace {

void Push(SDL_Event event)
{
    ASSERT_EQ(0, SDL_PushEvent(&event));
}

void PushMotion(int x, int y)
{
    SDL_Event event;
    memset(&event, 0, sizeof(event));
    event.type = SDL_MOUSEMOTION;
    event.motion.x = uint16_t(x);
    event.motion.y = uint16_t(y);
    Push(event);
}

void PushButton(bool down, int x, int y)
{
    SDL_Event event;
    memset(&event, 0, sizeof(event));
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.type = event.type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = uint16_t(x);
    event.button.y = uint16_t(y);
    Push(event);
}

// The colours a window shows on the screen.
std::set<uint32_t> Colours(const CShot& shot, CJWindow* window)
{
    std::set<uint32_t> colours;
    const CRect& r = window->GetAbsoluteRect();
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            colours.insert(shot.At(x, y));
    return colours;
}

// The slider's pixels, row by row.
std::vector<uint32_t> Pixels(const CShot& shot, CJWindow* window)
{
    std::vector<uint32_t> pixels;
    const CRect& r = window->GetAbsoluteRect();
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            pixels.push_back(shot.At(x, y));
    return pixels;
}

class AudioOptionsDisplayTest : public WindowTestSupport::CWindowTest
{
protected:
    void TearDown() override
    {
        delete m_pScreen;
        m_pScreen = nullptr;
        DestroyScreenFrame();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void OpenScreen()
    {
        OpenX11Window(32);
        if (HasFatalFailure())
            return;
        g_pDefaultSkinTheme = GetClassicSkinTheme();
        m_pScreen = new (__FILE__, __LINE__) CScreenWindow(GetScreenFrame());
        m_pScreen->SetRectXYWH(0, 0, 800, 600);
        g_bAppActive = 1;
        GetKeyboardState()->SetIgnoreInput(false);
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
    }

    // Main-loop passes (pump, then the window tree's update) until the condition holds, at most 3 s.
    bool PassUntil(const std::function<bool()>& condition)
    {
        for (int pass = 0; pass < 300; ++pass) {
            PumpEvents();
            m_pScreen->Update(1.0f / 60.0f);
            if (condition())
                return true;
            SDL_Delay(10);
        }
        return false;
    }

    void Passes(int count)
    {
        PassUntil([&count] { return --count <= 0; });
    }

    void Click(const CPoint& point)
    {
        PushMotion(point.x, point.y);
        Passes(3);
        PushButton(true, point.x, point.y);
        Passes(6);
        PushButton(false, point.x, point.y);
        Passes(3);
    }

    void Shoot(CShot& shot, const char* path)
    {
        GetScreenFrame()->Fill(CPixelColor(0, 0, 0, 255));
        DrawAndTakeShot(m_pScreen, shot, path);
    }

    CScreenWindow*          m_pScreen = nullptr;
};

} // namespace

TEST_F(AudioOptionsDisplayTest, TheRowsShowAndAClickOnMasterMuteDimsItsSlider)
{
    OpenScreen();
    if (HasFatalFailure())
        return;
    CAudioOptionsBrinewick* dialog = new (__FILE__, __LINE__) CAudioOptionsBrinewick(m_pScreen);
    m_pScreen->AddChildInFront(dialog, ePlaceCentered);
    Passes(2);
    CShot shot;
    Shoot(shot, "audio-options.ppm");

    // Every row's label and DONE carry text: more than the background's colour.
    for (CJWindow* window : { static_cast<CJWindow*>(dialog->GetMasterLabel()), static_cast<CJWindow*>(dialog->GetEffectsLabel()),
                              static_cast<CJWindow*>(dialog->GetMusicLabel()), static_cast<CJWindow*>(dialog->GetAmbientLabel()),
                              static_cast<CJWindow*>(dialog->GetAmbientPopUp()), static_cast<CJWindow*>(dialog->GetDoneButton()) }) {
        SCOPED_TRACE(window->GetTextCString());
        EXPECT_GE(Colours(shot, window).size(), 3u);
    }
    // Master and effects sliders both stand at full level and look alike while neither is muted.
    CJSlider* master = dialog->GetMasterSlider();
    CJSlider* effects = dialog->GetEffectsSlider();
    ASSERT_EQ(master->GetValue(), effects->GetValue());
    const std::vector<uint32_t> before = Pixels(shot, master);
    EXPECT_EQ(before, Pixels(shot, effects));

    const CRect& box = dialog->GetMasterMute()->GetAbsoluteRect();
    CPoint point;
    point.x = box.left + 6;
    point.y = (box.top + box.bottom) / 2;
    Click(point);
    ASSERT_TRUE(PassUntil([&] { return dialog->GetMasterMute()->IsChecked() != 0; })) << "the click checks the box";
    EXPECT_EQ(1, GetOptionsFile().ReadInt("Master Mute", -1));
    EXPECT_EQ(0, GetOptionsFile().ReadInt("SFx Mute", 0));
    Shoot(shot, "audio-options-muted.ppm");
    const std::vector<uint32_t> after = Pixels(shot, master);
    EXPECT_NE(before, after) << "the master slider is drawn dimmed";
    EXPECT_EQ(before, Pixels(shot, effects)) << "the effects slider is not";
}
