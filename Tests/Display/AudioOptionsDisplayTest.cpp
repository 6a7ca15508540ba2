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

class AudioOptionsDisplayTest : public CScreenWindowDisplayTest
{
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
