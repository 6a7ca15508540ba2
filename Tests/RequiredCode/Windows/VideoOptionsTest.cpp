// The video options dialog over SDL's dummy driver: its pages and their rows by screen depth,
// the brightness the slider reads from and writes to the settings store (a per-user folder of
// the test's own), the screen's brightness, the game object's message and closing by Done.
#include "WindowTestSupport.h"

#include "BlitType.h"
#include "GameBaseTestSupport.h"
#include "JButton.h"
#include "JSlider.h"
#include "JSolidWindow.h"
#include "JStatic.h"
#include "JTabControl.h"
#include "LocalizedString.h"
#include "Message.h"
#include "OptionsFile.h"
#include "ScreenFrame.h"
#include "TestIsolation.h"
#include "VideoOptions.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <string.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

using namespace WindowTestSupport;

namespace {

// Builds CVideoOptions on a screen frame of a chosen depth and follows a brightness change
// outwards: from the slider to the settings store, to the screen frame, to the root window as a
// notice and to the game object as a message. A test calls OpenScreen before Open, because the
// info page's rows and texts depend on the screen's format. The screen frame, the video mode
// setter and the 5-5-5 surface are process-wide, so the fixture puts them back after each test.
// Windows go first in that clean-up, then the screen, then SDL's video.
const int kKeyEnd = 14;
const int kKeyEscape = 27;

// A 16-bit 5-5-5 surface, which SDL's dummy driver cannot make: the screen draws onto it as it
// would onto a real one.
SDL_Surface* g_pSurface555 = nullptr;

// Video mode setter for the 5-5-5 cases; any depth but 16 gets null. The surface is made on the
// first call and handed out again later, whatever size is then asked for, until
// ResetVideoOptionsState frees it.
SDL_Surface* MakeSurface555(int width, int height, int depth, uint32_t)
{
    if (depth != 16)
        return nullptr;
    // The masks give five bits to each colour (0x03E0 is five bits of green, where 5-6-5 has six),
    // which is what makes IsGreen6 false on this screen.
    if (!g_pSurface555)
        g_pSurface555 = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 16, 0x7C00, 0x03E0, 0x001F, 0);
    return g_pSurface555;
}

void ResetVideoOptionsState()
{
    // The screen frame draws onto the surface, so it has to go before the surface is freed.
    // Clearing the pointer afterwards makes the next MakeSurface555 call create a new one instead
    // of returning freed memory.
    DestroyScreenFrame();
    SetVideoModeSetter(nullptr);
    if (g_pSurface555) {
        SDL_FreeSurface(g_pSurface555);
        g_pSurface555 = nullptr;
    }
}

// Reads the setting as raw text, so a test can check the digits as written and tell a missing
// setting from a stored default. The buffer starts as "(none)", and that text is what comes back
// when nothing is stored.
std::string StoredBrightnessText()
{
    char text[64] = "(none)";
    ReadSettingString(GetOptionsFile().GetFile(), GetOptionsFile().GetSection(), "Screen Brightness", text,
                      sizeof(text));
    return text;
}

class VideoOptionsTest : public CWindowTest
{
protected:
    void SetUp() override
    {
        // A function-local static is initialised once per process, so the reset is registered a
        // single time although SetUp runs before every test.
        static const bool s_Registered = TestIsolation::AddReset(ResetVideoOptionsState);
        (void)s_Registered;
        CWindowTest::SetUp();
        CBlitType::SInitTables();
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    }
    void TearDown() override
    {
        // The root window goes first, while the screen frame and SDL's video still exist for the
        // windows under it.
        m_pRoot.reset();
        ResetVideoOptionsState();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The depth of the frame and that of the surface are separate arguments; the tests here pass
    // the same number for both. The second check makes sure the frame really has the depth the
    // test is about, since the dialog chooses its rows by it.
    void OpenScreen(int frameDepth, int surfaceDepth)
    {
        int width = 800, height = 600;
        ASSERT_TRUE(GetScreenFrame()->SetVideoMode(width, height, frameDepth, surfaceDepth)) << SDL_GetError();
        ASSERT_EQ(frameDepth, GetScreenFrame()->GetBitsPerPixel());
    }

    // A dialog in a root window that records what reaches it.
    CVideoOptions* Open()
    {
        // One root serves all the dialogs of a test, so its recorded notices pile up across Open
        // calls until the test clears them or resets the root.
        if (!m_pRoot) {
            m_pRoot.reset(new (__FILE__, __LINE__) CProbeWindow(nullptr, "root"));
            m_pRoot->SetRectXYWH(0, 0, 800, 600);
        }
        CVideoOptions* dialog = new (__FILE__, __LINE__) CVideoOptions(m_pRoot.get());
        // The root holds the dialog from here on, but the tests still end it themselves, either
        // with delete or by pressing Done.
        m_pRoot->AddChild(dialog, ePlaceCentered, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
        return dialog;
    }

    static std::string Text(CJWindow* window)   { return window->GetTextCString(); }

    std::unique_ptr<CProbeWindow> m_pRoot;
};

TEST_F(VideoOptionsTest, TheSliderOpensAtTheStoredBrightness)
{
    // A position is (brightness - 1) * 200, held to 0..99: 1.25 gives 50 and 1.495 gives 99, while
    // 2.0 would give 200 and shows as 99, and 0.5 would give -100 and shows as 0. Text that is no
    // number shows as 0. The case without a setting has to run first, because the later ones leave
    // theirs in the store.
    OpenScreen(32, 32);
    struct Case
    {
        const char* m_Stored;       // null: no setting
        uint32_t    m_Position;
    };
    // Out of range values (set elsewhere or damaged) show at the nearest end.
    const Case cases[] = { { nullptr, 0 }, { "1.250000", 50 }, { "1.495000", 99 }, { "1.005000", 1 },
                           { "1.000000", 0 }, { "0.500000", 0 }, { "2.000000", 99 }, { "nonsense", 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Stored ? c.m_Stored : "(none)");
        if (c.m_Stored) {
            ASSERT_TRUE(GetOptionsFile().WriteString("Screen Brightness", CJString(c.m_Stored)));
        }
        CVideoOptions* dialog = Open();
        EXPECT_EQ(c.m_Position, dialog->GetBrightnessSlider()->GetValue());
        EXPECT_EQ(100u, dialog->GetBrightnessSlider()->GetCount());
        EXPECT_EQ(c.m_Stored ? c.m_Stored : "(none)", StoredBrightnessText()) << "opening writes nothing";
        EXPECT_TRUE(m_pRoot->m_Notices.empty()) << "the first value is set before the page is in the dialog";
        delete dialog;
    }
}

TEST_F(VideoOptionsTest, TheSliderEndWritesAppliesAndReopensAtTheEnd)
{
    OpenScreen(32, 32);
    CVideoOptions* dialog = Open();
    CJSlider* slider = dialog->GetBrightnessSlider();
    ASSERT_EQ(1, slider->HandleKeyDown(kKeyEnd));
    EXPECT_EQ(99u, slider->GetValue());
    EXPECT_EQ("1.495000", StoredBrightnessText());
    // 99 * 0.5 / 100 is 0.495, so the top of the slider is 1.495 and not 1.5. The comparison is
    // exact, so the expected value is worked out in float as well.
    EXPECT_EQ(1.0f + 99.0f * 0.5f / 100.0f, GetScreenFrame()->GetBrightness());
    // The notice goes on to the frame window, which hands it to the root.
    ASSERT_EQ(1u, m_pRoot->m_Notices.size());
    EXPECT_EQ(slider, m_pRoot->m_Notices[0].first);
    EXPECT_EQ(eNotifyChanged, m_pRoot->m_Notices[0].second);
    delete dialog;

    // A second dialog has only the stored text to go by, so this covers the whole way from the
    // slider to the store and back.
    dialog = Open();
    EXPECT_EQ(99u, dialog->GetBrightnessSlider()->GetValue());
    delete dialog;
}

TEST_F(VideoOptionsTest, EveryPositionReopensWhereItWasLeft)
{
    // Written positions read back a hair below their step; the dialog must not creep down.
    OpenScreen(32, 32);
    CVideoOptions* dialog = Open();
    // With nothing stored the slider opens at 0, so counting down from 99 makes every call a real
    // change of value, the first one included.
    for (int position = 99; position >= 0; --position) {
        dialog->GetBrightnessSlider()->SetValue(uint32_t(position), 0);
        const float exact = 1.0f + float(position) * 0.5f / 100.0f;
        EXPECT_EQ(exact, GetScreenFrame()->GetBrightness());
        // The default of -1 lies outside the slider's range of 1.0 to 1.495, so a setting that was
        // not written cannot pass for position 0, whose brightness is 1.0.
        const float written = GetOptionsFile().ReadFloat("Screen Brightness", -1.0f);
        EXPECT_NEAR(exact, written, 1e-6f);
        // Plain truncation would fail here: a value read back just under position 99's brightness
        // comes to 98.99..., which would become 98, and each reopening could lose another step.
        EXPECT_EQ(position, CVideoOptions::SBrightnessToSliderValue(written)) << position;
    }
    delete dialog;
    // Goes past the slider and writes the converted value straight to the store: 37 * 0.5 / 100 +
    // 1 is 1.185, which must open at 37 again.
    GetOptionsFile().WriteFloat("Screen Brightness", CVideoOptions::SSliderValueToBrightness(37));
    dialog = Open();
    EXPECT_EQ(37u, dialog->GetBrightnessSlider()->GetValue());
    delete dialog;
}

TEST_F(VideoOptionsTest, TheGeneralPageHoldsTheRightAlignedLabelAndASliderAsWide)
{
    OpenScreen(32, 32);
    CVideoOptions* dialog = Open();
    EXPECT_EQ("Configure Video", Text(dialog));
    CJSolidWindow* page = dialog->GetGeneralPage();
    EXPECT_EQ("General", Text(page));
    CJStatic* label = dialog->GetBrightnessLabel();
    CJSlider* slider = dialog->GetBrightnessSlider();
    EXPECT_EQ(page, label->GetParent());
    EXPECT_EQ(page, slider->GetParent());
    EXPECT_EQ("   Brightness:", Text(label));
    EXPECT_EQ(2, label->GetAlignment());
    const int margin = page->GetOuterMargin();
    const int spacing = page->GetSiblingSpacing();
    // The rectangles are relative to the page, so the row's corner is the page's client offset
    // plus its outer margin, without the page's own position in the dialog.
    EXPECT_EQ(page->GetClientOffsetX() + margin, label->GetRect().left);
    EXPECT_EQ(page->GetClientOffsetY() + margin, label->GetRect().top);
    EXPECT_EQ(label->GetRect().right + spacing, slider->GetRect().left);
    EXPECT_EQ(label->GetRect().top, slider->GetRect().top);
    EXPECT_EQ(label->GetWidth(), slider->GetWidth());
    EXPECT_LE(slider->GetRect().right, page->GetWidth()) << "the widened slider stays on its page";
    delete dialog;
}

TEST_F(VideoOptionsTest, OnA32BitScreenTheInfoPageHoldsOnlyTheBackBufferRowAtItsTopLeft)
{
    OpenScreen(32, 32);
    CVideoOptions* dialog = Open();
    CJSolidWindow* page = dialog->GetInfoPage();
    EXPECT_EQ("Info", Text(page));
    // On this depth the pixel format row is not created at all, so both getters return null and
    // their callers have to expect that.
    EXPECT_EQ(nullptr, dialog->GetPixelFormatLabel());
    EXPECT_EQ(nullptr, dialog->GetPixelFormatValue());
    CJStatic* label = dialog->GetBackBufferLabel();
    CJStatic* value = dialog->GetBackBufferValue();
    int children = 0;
    // Counting the page's children also catches a window that was added without a getter; the two
    // expected are the label and the value of the back buffer row.
    for (CJWindow* child = page->GetFirstChild(); child; child = child->GetNextSibling())
        ++children;
    EXPECT_EQ(2, children);
    EXPECT_EQ("Back Buffers:", Text(label));
    EXPECT_EQ(2, label->GetAlignment());
    EXPECT_EQ("0 In System memory", Text(value));
    const int margin = page->GetOuterMargin();
    EXPECT_EQ(page->GetClientOffsetX() + margin, label->GetRect().left);
    // With no pixel format row above it, the back buffer row takes the place right under the
    // page's top margin, the place the other row has on a 16-bit screen.
    EXPECT_EQ(page->GetClientOffsetY() + margin, label->GetRect().top);
    EXPECT_EQ(label->GetRect().right + page->GetSiblingSpacing(), value->GetRect().left);
    EXPECT_EQ(label->GetRect().top, value->GetRect().top);
    delete dialog;
}

TEST_F(VideoOptionsTest, OnA16BitScreenThePixelFormatRowComesFirst)
{
    struct Case
    {
        bool        m_555;
        int         m_Legacy;       // "Use Legacy Color Mode"; -1 unset
        const char* m_Text;
    };
    // Between them the cases cover both green widths, the setting missing, off and on; a stored 2
    // counts as on just as 1 does.
    const Case cases[] = { { false, -1, "565" }, { false, 1, "565 Legacy Mode" }, { true, 0, "555" },
                           { true, 2, "555 Legacy Mode" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Text);
        // The setter has to be in place before OpenScreen asks for the mode. The 565 cases leave
        // it unset and take what SDL's dummy driver gives.
        if (c.m_555)
            SetVideoModeSetter(MakeSurface555);
        OpenScreen(16, 16);
        // Checks the surface format really obtained; without it a 555 case could run on a 565
        // screen and fail later with a misleading text.
        ASSERT_EQ(!c.m_555, GetScreenFrame()->IsGreen6());
        if (c.m_Legacy >= 0)
            GetOptionsFile().WriteInt("Use Legacy Color Mode", c.m_Legacy);
        CVideoOptions* dialog = Open();
        CJSolidWindow* page = dialog->GetInfoPage();
        CJStatic* formatLabel = dialog->GetPixelFormatLabel();
        CJStatic* formatValue = dialog->GetPixelFormatValue();
        ASSERT_NE(nullptr, formatLabel);
        ASSERT_NE(nullptr, formatValue);
        EXPECT_EQ("Pixel Format:", Text(formatLabel));
        EXPECT_EQ(2, formatLabel->GetAlignment());
        EXPECT_EQ(c.m_Text, Text(formatValue));
        EXPECT_GE(formatValue->GetWidth(), m_Font->GetTextWidth(CJString("xxxxxxxxx")))
            << "the placeholder's width stays";
        const int margin = page->GetOuterMargin();
        EXPECT_EQ(page->GetClientOffsetX() + margin, formatLabel->GetRect().left);
        EXPECT_EQ(page->GetClientOffsetY() + margin, formatLabel->GetRect().top);
        EXPECT_EQ(formatLabel->GetRect().right + page->GetSiblingSpacing(), formatValue->GetRect().left);

        CJStatic* bufferLabel = dialog->GetBackBufferLabel();
        EXPECT_EQ(formatLabel->GetRect().right, bufferLabel->GetRect().right) << "right-aligned to it";
        EXPECT_EQ(formatLabel->GetRect().bottom + page->GetSiblingSpacing(), bufferLabel->GetRect().top);
        EXPECT_EQ("0 In System memory", Text(dialog->GetBackBufferValue()));

        // The text follows the setting when asked again.
        GetOptionsFile().WriteInt("Use Legacy Color Mode", c.m_Legacy > 0 ? 0 : 1);
        dialog->UpdatePixelFormatText();
        EXPECT_EQ(std::string(c.m_555 ? "555" : "565") + (c.m_Legacy > 0 ? "" : " Legacy Mode"), Text(formatValue));
        delete dialog;
        // The next case needs a screen of its own format, so the windows go first and then the
        // screen, the setter and the surface, in the order TearDown uses.
        m_pRoot.reset();
        ResetVideoOptionsState();
        GetOptionsFile().WriteString("Use Legacy Color Mode", CJString(""));
    }
}

TEST_F(VideoOptionsTest, TheTabsOpenOnGeneralAndDoneSitsCentredBelowThem)
{
    OpenScreen(32, 32);
    CVideoOptions* dialog = Open();
    CJTabControl* tabs = dialog->GetTabControl();
    // Fatal, because pages 0 and 1 are fetched right after it.
    ASSERT_EQ(2, tabs->GetPageCount());
    EXPECT_EQ(dialog->GetGeneralPage(), tabs->GetPage(0));
    EXPECT_EQ(dialog->GetInfoPage(), tabs->GetPage(1));
    EXPECT_EQ(0, tabs->GetSelectedPage());
    EXPECT_TRUE(dialog->GetGeneralPage()->IsVisible());
    EXPECT_FALSE(dialog->GetInfoPage()->IsVisible());
    EXPECT_EQ(dialog, tabs->GetParent());
    EXPECT_EQ(dialog->GetClientOffsetX() + dialog->GetOuterMargin(), tabs->GetRect().left);
    EXPECT_EQ(dialog->GetClientOffsetY() + dialog->GetOuterMargin(), tabs->GetRect().top);

    CJButton* done = dialog->GetDoneButton();
    EXPECT_EQ(" Done ", Text(done));
    // Done is the default and the cancel button at once, which is why Escape closes the dialog the
    // same way as a click. There is no way out that takes the brightness back.
    EXPECT_EQ(done, dialog->GetDefaultButton());
    EXPECT_EQ(done, dialog->GetCancelButton());
    EXPECT_EQ(tabs->GetRect().bottom + 6 * done->GetUnit(), done->GetRect().top);
    // Integer division drops an odd pixel: a visible width of 301 and a button of 60 would put
    // Done at 120, not 120.5.
    EXPECT_EQ((dialog->GetVisibleRect().GetWidth() - done->GetWidth()) / 2, done->GetRect().left);
    EXPECT_NE(0, done->GetShortcutKey()) << "the dialog's shortcut keys are assigned";
    delete dialog;
}

// The game's own dialog grows the first page and places Done again.
class CGrownVideoOptions : public CVideoOptions
{
public:
    // The base constructor has already built the pages and placed Done, so the derived class can
    // hang its window below the brightness label and then has to lay out again what depends on the
    // page's size.
    explicit CGrownVideoOptions(CJWindow* parent) : CVideoOptions(parent)
    {
        CProbeWindow* extra = new (__FILE__, __LINE__) CProbeWindow(m_pGeneralPage, "extra");
        extra->SetSize(40, 200);
        m_pGeneralPage->AddChild(extra, ePlaceBelow, m_pBrightnessLabel);
        // The tab control must take its new height first, since LayoutDoneButton places Done from
        // the tab control's bottom edge.
        m_pTabControl->FitToPages();
        LayoutDoneButton();
    }
};

TEST_F(VideoOptionsTest, LayoutDoneButtonKeepsDoneBelowGrownPages)
{
    OpenScreen(32, 32);
    CVideoOptions* plain = Open();
    const int plainTabsBottom = plain->GetTabControl()->GetRect().bottom;
    delete plain;

    CGrownVideoOptions* dialog = new (__FILE__, __LINE__) CGrownVideoOptions(nullptr);
    CJTabControl* tabs = dialog->GetTabControl();
    CJButton* done = dialog->GetDoneButton();
    // The added window is 200 high; asking for more than 150 leaves up to 50 for room the plain
    // pages already had.
    EXPECT_GT(tabs->GetRect().bottom, plainTabsBottom + 150);
    EXPECT_EQ(tabs->GetRect().bottom + dialog->GetSiblingSpacing(), done->GetRect().top);
    EXPECT_LE(done->GetRect().bottom, dialog->GetHeight()) << "the dialog grows around it";
    delete dialog;
}

TEST_F(VideoOptionsTest, DoneAndEscapeCloseTheDialogAndKeepTheBrightness)
{
    OpenScreen(32, 32);
    CVideoOptions* dialog = Open();
    dialog->GetBrightnessSlider()->SetValue(20, 0);
    // Moving the slider sent a notice to the root, so the list is emptied to leave only what Done
    // itself might cause.
    m_pRoot->m_Notices.clear();
    // The click deletes the dialog, so the old pointer must not be used afterwards; the checks go
    // through the root, the store and the screen frame instead.
    dialog->GetDoneButton()->Click();
    EXPECT_EQ(nullptr, m_pRoot->GetFirstChild()) << "Done deletes the dialog";
    EXPECT_TRUE(m_pRoot->m_Notices.empty()) << "Done's notice goes nowhere else";
    EXPECT_EQ("1.100000", StoredBrightnessText());
    EXPECT_EQ(1.1f, GetScreenFrame()->GetBrightness());

    dialog = Open();
    EXPECT_EQ(20u, dialog->GetBrightnessSlider()->GetValue());
    // The dialog is gone once this call returns, yet the key must still be reported as handled
    // with 1.
    EXPECT_EQ(1, dialog->HandleKeyDown(kKeyEscape));
    EXPECT_EQ(nullptr, m_pRoot->GetFirstChild()) << "Escape presses Done";
}

TEST_F(VideoOptionsTest, EveryInterfaceTextIsLocalised)
{
    const char* texts[] = { "Configure Video", "General", "Info", "   Brightness:", "Pixel Format:",
                            "Back Buffers:", "In Video memory", "In System memory", " Done " };
    for (const char* text : texts) {
        bool found = false;
        // Walks the linked list of registered strings and compares the English text exactly, so
        // the spaces around "   Brightness:" and " Done " count. "In Video memory" is covered here
        // alone, as the dialogs in these tests show the system memory text.
        for (CLocalizedString* s = CLocalizedString::SGetFirstRegistered(); s && !found; s = s->GetNextRegistered())
            found = strcmp(s->GetEnglish(), text) == 0;
        EXPECT_TRUE(found) << '"' << text << '"';
    }
}

// ---- the game object hears of the new brightness ---------------------------------------------
// The game object changes process-wide state for good, so this runs in a child process.

class CGammaRecordingGame : public GameBaseTestSupport::CLeastGame
{
public:
    // The type is compared before the cast, since messages of other types arrive here too. Every
    // message then goes on to the base class, so recording does not change how the game handles
    // it.
    bool HandleMessage(CMessage* message) override
    {
        if (message->m_Type == CChangedGammaMessage::SGetType())
            m_Gammas.push_back(static_cast<CChangedGammaMessage*>(message)->m_Gamma);
        return CGameBase::HandleMessage(message);
    }

    std::vector<float> m_Gammas;
};

TEST_F(VideoOptionsTest, TheGameObjectIsToldTheNewBrightness)
{
    OpenScreen(32, 32);
    GameBaseTestSupport::InChild([&] {
        GameBaseTestSupport::CNullGameBaseServices services;
        // The services are set before the game object is created, and as a local declared ahead of
        // it they stay alive for the rest of the child's work.
        SetGameBaseServices(&services);
        CGammaRecordingGame* game = new (__FILE__, __LINE__) CGammaRecordingGame;
        // The game moved the working folder to the per-user folder: the font goes there too.
        FontTestSupport::PutFontFile("!default.ttf");
        CVideoOptions* dialog = Open();
        EXPECT_TRUE(game->m_Gammas.empty()) << "opening tells nobody";
        dialog->GetBrightnessSlider()->SetValue(50, 0);
        dialog->GetBrightnessSlider()->SetValue(99, 0);
        // One message per change, in order: position 50 gives 1.25 and 99 gives 1.495. The dialog
        // was not handed the game object; creating it was enough for the dialog to reach it.
        EXPECT_EQ((std::vector<float>{ 1.25f, 1.0f + 99.0f * 0.5f / 100.0f }), game->m_Gammas);
        EXPECT_EQ("1.495000", StoredBrightnessText());
        delete dialog;
    });
}

} // namespace
