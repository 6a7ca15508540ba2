// The fish-collection screen on a real X display (run under Xvfb by its own ctest entry, with
// xdotool): twelve kinds that each need 5 levels, a player with 7 completed "Standard" levels,
// every picture a solid colour of its own so that the read-back display tells the buttons, their
// looks and the released fish apart. The screen is opened from the main menu by a click through
// the X server, and between two levels of a game by the playfield; the pointer and the clicks
// reach it through the X server, SDL, the event pump and the screen window.
#include "DisplayTestSupport.h"

#include "Game/FrontEnd/MenuTestSupport.h"
#include "Game/Scenery/FishTestSupport.h"

#include "BlitNormal.h"
#include "FadingTextControl.h"
#include "LayeredSprite.h"
#include "MainMenu.h"
#include "MainMenuOptions.h"
#include "SkinTheme.h"
#include "Flocktap.h"
#include "MouseState.h"
#include "MyFishButton.h"
#include "MyFishOptions.h"
#include "MyFishWindow.h"
#include "NamedGeneralObject.h"
#include "PauseMenu.h"
#include "PlayerStats.h"
#include "PlayfieldLinks.h"
#include "ScreenWindow.h"
#include "SpriteList.h"
#include "Stats.h"

#include <string.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace DisplayTestSupport;
using namespace FishTestSupport;
using namespace MenuTestSupport;
using namespace PlayfieldTestSupport;
using namespace SceneryTestSupport;

// The recording cue of the playfield tests, registered in this binary too.
namespace PlayfieldTestSupport {
IMPLEMENT_CLASS_INFO(CPlayfieldRecordingCue, 1.0f)
{
    CLASS_PROPERTY(CJStringProperty, "Label", nullptr, m_Label, PROPERTY_SHOWN, "", nullptr);
}
} // namespace PlayfieldTestSupport

namespace {

const int kKinds = 12;
const uint32_t kButtonRgb = 0x20A020;       // the fish buttons' 3-pixel ring
const uint32_t kUnknownRgb = 0xFA14C8;
const uint32_t kLightOnRgb = 0xFFFF00;
const uint32_t kLightOffRgb = 0x0000FF;
const int kLightSpacing = 10;

CPixelColor Color(uint32_t rgb, int alpha = 255)
{
    return CPixelColor(int(rgb >> 16), int(rgb >> 8 & 0xFF), int(rgb & 0xFF), alpha);
}

// Kind i's own colour: its icon and its swimming fish.
uint32_t KindRgb(int kind)
{
    return uint32_t(0x40 + 16 * kind) << 16 | 0x30 << 8 | uint32_t(0xF0 - 12 * kind);
}

// Each channel halved, as the "Disabled Color" of 128 grey multiplies it.
uint32_t Darkened(uint32_t rgb)
{
    return (rgb >> 1) & 0x7F7F7F;
}

// A frame of one colour with its hot spot at its centre.
CFrame* CentredSolid(int width, int height, uint32_t rgb)
{
    CFrame* frame = SolidPicture(width, height, Color(rgb));
    frame->SetOffset(-width / 2, -height / 2);
    return frame;
}

// A 55 x 55 button picture: a ring of 3 pixels around a middle of white at alpha 0, which shows
// the icon drawn under it and still counts for the button's hit mask (a pixel of all zero bits
// would not).
CFrame* ButtonRing()
{
    CFrame* frame = SolidPicture(55, 55, Color(kButtonRgb));
    for (int y = 3; y < 52; ++y)
        for (int x = 3; x < 52; ++x) {
            uint8_t* p = frame->GetPixels() + (size_t(frame->GetPlane0RowOffsets()[y]) + size_t(x)) * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = 0;
        }
    return frame;
}

// A sequence of four frames of one colour, hot spot at the centre.
CSequence* SolidSequence(int width, int height, uint32_t rgb)
{
    CSequence* sequence = new (__FILE__, __LINE__) CSequence;
    sequence->ResetToDefaults();
    for (int i = 0; i < 4; ++i)
        sequence->AddFrame(CentredSolid(width, height, rgb), false, false);
    return sequence;
}

CJWindow* g_Screen = nullptr;

// A set of mice with none in it: the main menu offers no mouse play.
class CNoMice : public CFlocktap
{
public:
    uint32_t    GetMouseCount() override            { return 0; }
    CTapling*   GetMouse(uint32_t) override         { return nullptr; }
    void        Redetect() override                 {}
};

class MyFishWindowDisplayTest : public MenuTest
{
protected:
    void WriteFilesBeforeStart() override
    {
        // The menu wears the toolkit's classic theme; the screen an alpha theme, as the game's
        // does, which draws the fish buttons' pictures with their transparency and the bottom
        // row's buttons on a blue ground.
        BoardTestSupport::WriteTextFile("Resources/Skin Themes/Classic.JWindowSkin", "CJWindowClassicTheme\r\n{\r\n}\r\n");
        BoardTestSupport::WriteTextFile("Resources/Skin Themes/Aquarium.JWindowSkin",
                                        "CJWindowAlphaTheme\r\n{\r\nOptions=CAlphaSkinData\r\n{\r\n"
                                        "Button Border=CClassicSkinBorder\r\n{\r\n"
                                        "Background Color=60,60,200,255\r\n"
                                        "Top Outer Color=200,200,200,255\r\n"
                                        "Bottom Outer Color=20,20,20,255\r\n}\r\n}\r\n}\r\n");
        BoardTestSupport::WriteGeneralObject("Main Menu Options", "CMainMenuOptions");
        BoardTestSupport::WriteGeneralObject("Zu Zode Options", "CMyFishOptions");
        for (int i = 0; i < kKinds; ++i) {
            const std::string name = std::string("K") + char('A' + i);
            WriteFishKind(name, "Levels Required to Unlock=5\r\nName=" + name + "\r\nInformation=about " + name +
                                    "\r\n" + FishAIText());
        }
    }

    void SetUp() override
    {
        MenuTest::SetUp();
        OpenX11Window(32);
        if (HasFatalFailure())
            return;
        StartFishList();
        ASSERT_EQ(uint32_t(kKinds), GetFishStyleSheetArray()->GetCount());
        CNamedGeneralObjectBase::SForgetAll();
        CMyFishButton::SForgetStandardSetIndex();
        ForgetChannelLogo();
        SetMiceForTests(&m_NoMice);
        SetSubPixelSpriteSwitch(1);     // as the game sets it
        GetMouseState()->SetPosition(-10000, -10000);

        // Every picture of the screen a colour of its own.
        CFrameList* frames = GetFramesList();
        // The options name this picture by default: it is in the list before they are read.
        const int32_t unknown = int32_t(frames->AddEntry(CentredSolid(30, 30, kUnknownRgb), "Unknown Fish"));
        CMyFishOptions* options = GetMyFishOptions();
        options->m_UnknownFish = unknown;
        options->m_FishButtonActive = frames->AddEntry(ButtonRing(), "Fish Button");
        options->m_FishButtonHover = options->m_FishButtonActive;
        options->m_FishButtonInactive = options->m_FishButtonActive;
        options->m_FishLightOn = frames->AddEntry(SolidPicture(8, 8, Color(kLightOnRgb)), "Light On");
        options->m_FishLightOff = frames->AddEntry(SolidPicture(8, 8, Color(kLightOffRgb)), "Light Off");
        options->m_DotYSpacing = kLightSpacing;
        options->m_DisabledColor = CPixelColor(128, 128, 128, 255);
        options->m_HoverTextBackground = CPixelColor(10, 20, 30, 255);
        const int32_t classic = GetSkinThemeList()->FindIndex("Classic", -1);
        const int32_t aquarium = GetSkinThemeList()->FindIndex("Aquarium", -1);
        ASSERT_GE(classic, 0);
        ASSERT_GE(aquarium, 0);
        options->m_SkinTheme = aquarium;
        GetMainMenuOptions()->m_SkinTheme = classic;
        AddSequence("!None", SolidSequence(4, 4, 0), 10.0f);
        // Kind i: a 30 x 30 icon and a 40 x 20 fish of its colour.
        for (int i = 0; i < kKinds; ++i) {
            CFishStyleSheet* kind = GetFishStyleSheetArray()->GetItem(uint32_t(i));
            const std::string name = "Kind" + std::to_string(i);
            kind->m_IconSequence = AddSequence((name + " Icon").c_str(), SolidSequence(30, 30, KindRgb(i)), 10.0f);
            CFishAI* fish = dynamic_cast<CFishAI*>(kind->m_pAI);
            ASSERT_NE(nullptr, fish);
            fish->m_LeftSequenceIndex = AddSequence((name + " Left").c_str(), SolidSequence(40, 20, KindRgb(i)), 8.0f);
            fish->m_RightSequenceIndex = AddSequence((name + " Right").c_str(), SolidSequence(40, 20, KindRgb(i)), 8.0f);
        }
        // The player has completed 7 "Standard" levels: kind 0 unlocked, kind 1 at 2 of 5.
        GetStats().GetCurrentPlayer()->GetBoardSetStats(int32_t(GetStandardBoardSetIndex()))->m_HighestBoardCompleted = 7;

        g_pDefaultSkinTheme = GetClassicSkinTheme();
        m_Textures.reset(new CSolidWindowTextures);
        m_pScreen = new (__FILE__, __LINE__) CScreenWindow(GetScreenFrame());
        m_pScreen->SetRectXYWH(0, 0, 800, 600);
        m_pScreen->SetFocus(true);      // as the game's: windows opened on it take the focus
        g_bAppActive = 1;
        GetKeyboardState()->SetIgnoreInput(false);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_EQ(1, SDL_GetWMInfo(&info)) << SDL_GetError();
        m_Window = std::to_string(info.info.x11.wmwindow);
        g_Screen = m_pScreen;
        // Front-end windows open on the screen window as the game opens them.
        SetFrontEndWindowOpener([](CJWindow* window, bool centred) {
            g_Screen->OpenWindow(window, centred ? ePlaceCentered : ePlaceNone);
        });
        SetTutorialWindowOpener([](CJWindow* window) { g_Screen->AddChildInFront(window, ePlaceNone); });
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
    }

    void TearDown() override
    {
        SetFrontEndWindowOpener(nullptr);
        SetTutorialWindowOpener(nullptr);
        SetMiceForTests(nullptr);
        InstallRecordingLinks();
        delete m_pScreen;
        m_pScreen = nullptr;
        g_Screen = nullptr;
        EXPECT_EQ(nullptr, GetOpenMyFishWindow()) << "deleting the screen closed the fish screen";
        m_Textures.reset();
        MenuTest::TearDown();
        g_pDefaultWindowFont = nullptr;
        DestroyScreenFrame();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void Passes(int count)                  { DisplayTestSupport::Passes(m_pScreen, count); }
    bool PassUntil(const std::function<bool()>& condition)
    {
        return DisplayTestSupport::PassUntil(m_pScreen, condition);
    }

    static CPoint Centre(CJWindow* window)
    {
        const CRect& rect = window->GetAbsoluteRect();
        CPoint point;
        point.x = (rect.left + rect.right) / 2;
        point.y = (rect.top + rect.bottom) / 2;
        return point;
    }

    bool MoveTo(const CPoint& point)
    {
        return XdotoolWhilePassing(m_pScreen, { "mousemove", "--window", m_Window, std::to_string(point.x),
                                                std::to_string(point.y) });
    }

    // A person's click at the middle of the window, through the X server.
    void ClickOn(CJWindow* window)
    {
        ASSERT_TRUE(MoveTo(Centre(window))) << "xdotool is needed";
        ASSERT_TRUE(XdotoolWhilePassing(m_pScreen, { "mousedown", "1" }));
        ASSERT_TRUE(XdotoolWhilePassing(m_pScreen, { "mouseup", "1" }));
    }

    static std::vector<CMyFishButton*> FishButtons(CMyFishWindow* window)
    {
        std::vector<CMyFishButton*> buttons;
        for (CJWindow* w = window->GetFirstChild(); w; w = w->GetNextSibling())
            if (CMyFishButton* button = dynamic_cast<CMyFishButton*>(w))
                buttons.push_back(button);
        std::sort(buttons.begin(), buttons.end(),
                  [](CMyFishButton* a, CMyFishButton* b) { return a->GetKindIndex() < b->GetKindIndex(); });
        return buttons;
    }

    std::vector<CSprite*> FrontFish()
    {
        std::vector<CSprite*> fish;
        for (CSprite* sprite = m_Playfield->GetFrontSprites()->GetHead(); sprite; sprite = sprite->GetNext())
            fish.push_back(sprite);
        return fish;
    }

    // The scene's front fish drawn into a black 32-bit picture (scaled drawing needs 32 bits),
    // the screen window over it, and the display read back.
    void ShootSceneAndScreen(CShot& shot, const char* path)
    {
        CFrame picture;
        picture.Create(800, 600, 32);
        picture.Fill(CPixelColor(0, 0, 0, 255));
        // A new fish is shown by the scene's next update of its depth lists; the test draws it
        // without running the scene.
        for (CSprite* sprite : FrontFish()) {
            sprite->SetVisible(true);
            sprite->Draw(&picture);
        }
        CScreenFrame* screen = GetScreenFrame();
        screen->Lock();
        screen->Fill(CPixelColor(0, 0, 0, 255));
        screen->BlitAt(&picture, 0, 0, &CBlitNormal::SInstance());
        screen->Unlock();
        DrawAndTakeShot(m_pScreen, shot, path);
    }

    // The screen faded fully in.
    void WaitForFullOpacity(CMyFishWindow* window)
    {
        ASSERT_TRUE(PassUntil([window] { return window->GetOpacity() >= 1.0f; }));
    }

    CNoMice             m_NoMice;
    std::unique_ptr<CSolidWindowTextures> m_Textures;
    CScreenWindow*      m_pScreen = nullptr;
    std::string         m_Window;
};

} // namespace

namespace {

// Where button i's light j stands, in screen coordinates: a row 40 pixels below the centre for
// the top row, a column 40 pixels outward for the sides.
CPoint LightCentre(CMyFishButton* button, int light, int lights)
{
    const CRect& rect = button->GetAbsoluteRect();
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    const CPoint& direction = button->GetDirection();
    CPoint point;
    if (direction.x != 0) {
        point.x = rect.left + w / 2 + 40 * direction.x;
        point.y = rect.top + (h - kLightSpacing * (lights - 1)) / 2 + light * kLightSpacing;
    } else {
        point.x = rect.left + (w - kLightSpacing * (lights - 1)) / 2 + light * kLightSpacing;
        point.y = rect.top + h / 2 + 40 * direction.y;
    }
    return point;
}

// Whether the shot shows a colour other than the fill anywhere inside the rectangle.
int PixelsOtherThan(const CShot& shot, const CRect& rect, uint32_t fill)
{
    int count = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            count += shot.At(x, y) != fill;
    return count;
}

} // namespace

// Opened from the main menu by a click: eight buttons along the top at their computed places, two
// columns of two at the sides, Empty, Hide Buttons and Main Menu at the bottom; kind 0 shows its
// icon, kind 1 its darkened icon over 2 lit lights of 5, the others the unknown fish over 5 unlit
// lights. Resting on kind 0 shows its name and information in the hover text; a click on it
// releases a fish of its kind 40 pixels below its centre, a click on the locked kind 5 releases
// nothing; Main Menu shows the main menu and closes the screen after its fade.
TEST_F(MyFishWindowDisplayTest, FromTheMainMenuTheKindsShowTheProgressAndKindZeroReleasesItsFish)
{
    if (HasFatalFailure())
        return;
    CMainMenu* menu = CreateMainMenu();
    m_pScreen->AddChildInFront(menu, ePlaceNone);
    Passes(60);
    const CRect menuRect = menu->GetZuZodeButton()->GetAbsoluteRect();
    ClickOn(menu->GetZuZodeButton());
    CMyFishWindow* window = GetOpenMyFishWindow();
    ASSERT_NE(nullptr, window) << "the main menu's Zu Zode opens the screen";
    EXPECT_EQ(nullptr, g_MainMenu) << "the menu is closed";
    EXPECT_FALSE(window->WasOpenedDuringGame());
    EXPECT_EQ(nullptr, window->GetContinueButton());
    EXPECT_STREQ("", window->GetMainMenuButton()->GetToolTip().GetText());
    WaitForFullOpacity(window);
    // The pointer away from every control: the hover text is empty.
    ASSERT_TRUE(MoveTo(CPoint{ 400, 250 }));
    Passes(40);
    std::vector<CMyFishButton*> buttons = FishButtons(window);
    ASSERT_EQ(size_t(kKinds), buttons.size());
    CShot shot;
    ShootSceneAndScreen(shot, "fish_screen.ppm");
    if (HasFatalFailure())
        return;

    const int m = window->GetOuterMargin();
    for (int i = 0; i < kKinds; ++i) {
        SCOPED_TRACE(i);
        CMyFishButton* button = buttons[size_t(i)];
        const CRect& rect = button->GetAbsoluteRect();
        ASSERT_EQ(55, rect.right - rect.left);
        ASSERT_EQ(55, rect.bottom - rect.top);
        if (i < 8) {
            EXPECT_EQ(m + (i + 1) * ((250 - 2 * m) / 9 + 55), rect.left);
            EXPECT_EQ(buttons[0]->GetAbsoluteRect().top, rect.top) << "one row";
        } else if (i < 10) {
            EXPECT_EQ(0, rect.left) << "the left column";
        } else {
            EXPECT_EQ(800, rect.right) << "the right column";
        }
        if (i == 9 || i == 11) {
            EXPECT_GT(rect.top, buttons[size_t(i - 1)]->GetAbsoluteRect().bottom);
        }
        // The button's ring where the computed place says, the picture in its middle.
        ExpectNear(kButtonRgb, shot.At(rect.left + 1, rect.top + 1), 2);
        ExpectNear(kButtonRgb, shot.At(rect.right - 2, rect.bottom - 2), 2);
        const CPoint centre = Centre(button);
        const uint32_t picture = i == 0 ? KindRgb(0) : i == 1 ? Darkened(KindRgb(1)) : kUnknownRgb;
        ExpectNear(picture, shot.At(centre.x, centre.y), 3);
        // Lights: none for the unlocked kind; five for the locked ones, two lit for kind 1.
        const int lights = i == 0 ? 0 : 5;
        EXPECT_EQ(uint32_t(lights), button->GetLightCount());
        for (int j = 0; j < lights; ++j) {
            const CPoint light = LightCentre(button, j, lights);
            ExpectNear(i == 1 && j < 2 ? kLightOnRgb : kLightOffRgb, shot.At(light.x, light.y), 2);
        }
    }
    // Nothing of the menu is left where its Zu Zode button stood.
    EXPECT_EQ(0, PixelsOtherThan(shot, menuRect, 0)) << "the main menu shows under the screen";
    // Kind 0's light row would stand here: nothing.
    const CPoint noLight = LightCentre(buttons[0], 2, 5);
    EXPECT_EQ(0u, shot.At(noLight.x, noLight.y));

    // The bottom row: three buttons of one width, drawn, on the bottom margin.
    std::vector<CJButton*> row = { window->GetEmptyButton(), window->GetHideButtonsButton(),
                                   window->GetMainMenuButton() };
    EXPECT_STREQ("Empty", row[0]->GetTextCString());
    EXPECT_STREQ("Hide Buttons", row[1]->GetTextCString());
    EXPECT_STREQ("Main Menu", row[2]->GetTextCString());
    for (CJButton* button : row) {
        SCOPED_TRACE(button->GetTextCString());
        const CRect& rect = button->GetAbsoluteRect();
        EXPECT_EQ(row[0]->GetWidth(), button->GetWidth());
        EXPECT_EQ(600 - m, rect.bottom);
        EXPECT_GT(PixelsOtherThan(shot, rect, 0), (rect.right - rect.left) * (rect.bottom - rect.top) / 2);
    }

    // The hover text: nothing while nothing is under the pointer; kind 0's name and information
    // in the box once the pointer rests on it.
    CFadingTextControl* hover = window->GetHoverText();
    CRect box = hover->GetAbsoluteRect();
    box.Set(box.left + 2, box.top + 2, box.right - 2, box.bottom - 2);
    EXPECT_STREQ("", hover->GetTextCString());
    EXPECT_EQ(0, PixelsOtherThan(shot, box, 0)) << "no box without a text";
    ASSERT_TRUE(MoveTo(Centre(buttons[0])));
    ASSERT_TRUE(PassUntil([hover] { return std::string(hover->GetTextCString()) == "KA: about KA"; }))
        << hover->GetTextCString();
    Passes(60);     // the text fades in over half a second
    CShot hovered;
    ShootSceneAndScreen(hovered, "fish_hover.ppm");
    if (HasFatalFailure())
        return;
    ExpectNear(0x0A141E, hovered.At(box.right - 3, box.bottom - 3), 2);
    EXPECT_GT(PixelsOtherThan(hovered, box, 0x0A141E), 40) << "the text is drawn in the box";

    // A click on the locked kind 5 releases nothing; one on kind 0 a fish of kind 0.
    const size_t before = FrontFish().size();
    ClickOn(buttons[5]);
    EXPECT_EQ(before, FrontFish().size()) << "a locked kind releases nothing";
    ClickOn(buttons[0]);
    std::vector<CSprite*> fish = FrontFish();
    ASSERT_EQ(before + 1, fish.size());
    CSprite* released = fish.front();
    CFishAI* behaviour = dynamic_cast<CFishAI*>(released->GetAI());
    ASSERT_NE(nullptr, behaviour);
    EXPECT_EQ(dynamic_cast<CFishAI*>(GetFishStyleSheetArray()->GetItem(0)->m_pAI)->m_LeftSequenceIndex,
              behaviour->m_LeftSequenceIndex);
    const CPoint centre = Centre(buttons[0]);
    EXPECT_EQ(float(centre.x), released->m_Position.x);
    EXPECT_EQ(float(centre.y + 40), released->m_Position.y);
    // Grown in, the fish shows its kind's colour at the release point.
    for (int update = 0; update < 40; ++update)
        released->Update();
    CShot withFish;
    ShootSceneAndScreen(withFish, "fish_released.ppm");
    if (HasFatalFailure())
        return;
    ExpectNear(KindRgb(0), withFish.At(centre.x, centre.y + 40), 3);
    ExpectNear(KindRgb(0), withFish.At(centre.x + 10, centre.y + 40), 3);

    // Main Menu: the main menu is shown with its fade-in and the screen closes after its fade.
    Links().m_Calls.clear();
    ClickOn(window->GetMainMenuButton());
    EXPECT_NE(Links().m_Calls.end(), std::find(Links().m_Calls.begin(), Links().m_Calls.end(), "menu 1"));
    EXPECT_TRUE(PassUntil([] { return GetOpenMyFishWindow() == nullptr; })) << "closed after its fade";
}

// Between two levels of a game with every kind unlocked: the fourth bottom button Continue; clicks
// on kind 0 (top row), kind 8 (left column) and kind 11 (right column) release fish of those kinds
// 40 pixels into the screen from each button, shown in their colours; Continue starts the next
// level at once and the screen closes after its fade.
TEST_F(MyFishWindowDisplayTest, BetweenLevelsEachPressReleasesItsKindBesideItsButtonAndContinueGoesOn)
{
    if (HasFatalFailure())
        return;
    GetStats().GetCurrentPlayer()->GetBoardSetStats(int32_t(GetStandardBoardSetIndex()))->m_HighestBoardCompleted = 60;
    StartPlaying(0);
    InstallMyFishWindowLinks();
    m_Playfield->OnLevelStatsDone();
    CMyFishWindow* window = GetOpenMyFishWindow();
    ASSERT_NE(nullptr, window) << "the playfield opens the screen between levels";
    EXPECT_TRUE(window->WasOpenedDuringGame());
    ASSERT_NE(nullptr, window->GetContinueButton());
    EXPECT_STREQ("Continue", window->GetContinueButton()->GetTextCString());
    WaitForFullOpacity(window);
    std::vector<CMyFishButton*> buttons = FishButtons(window);
    ASSERT_EQ(size_t(kKinds), buttons.size());

    struct SCase
    {
        int m_Kind;
        int m_DX, m_DY;
    };
    const SCase cases[] = { { 0, 0, 40 }, { 8, 40, 0 }, { 11, -40, 0 } };
    std::vector<CSprite*> released;
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.m_Kind);
        const std::vector<CSprite*> before = FrontFish();
        ASSERT_TRUE(buttons[size_t(test.m_Kind)]->IsEnabled());
        ClickOn(buttons[size_t(test.m_Kind)]);
        const std::vector<CSprite*> after = FrontFish();
        ASSERT_EQ(before.size() + 1, after.size());
        CSprite* fish = nullptr;
        for (CSprite* sprite : after)
            if (std::find(before.begin(), before.end(), sprite) == before.end())
                fish = sprite;
        ASSERT_NE(nullptr, fish);
        const CPoint centre = Centre(buttons[size_t(test.m_Kind)]);
        EXPECT_EQ(float(centre.x + test.m_DX), fish->m_Position.x);
        EXPECT_EQ(float(centre.y + test.m_DY), fish->m_Position.y);
        released.push_back(fish);
    }
    for (int update = 0; update < 40; ++update)
        for (CSprite* fish : released)
            fish->Update();
    CShot shot;
    ShootSceneAndScreen(shot, "fish_between_levels.ppm");
    if (HasFatalFailure())
        return;
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.m_Kind);
        const CPoint centre = Centre(buttons[size_t(test.m_Kind)]);
        ExpectNear(KindRgb(test.m_Kind), shot.At(centre.x + test.m_DX, centre.y + test.m_DY), 3);
        // The button itself shows the kind's icon, undarkened.
        ExpectNear(KindRgb(test.m_Kind), shot.At(centre.x, centre.y), 3);
    }

    ASSERT_EQ(0u, m_Playfield->GetLevel());
    ClickOn(window->GetContinueButton());
    EXPECT_EQ(1u, m_Playfield->GetLevel()) << "the next level starts at once";
    EXPECT_TRUE(PassUntil([] { return GetOpenMyFishWindow() == nullptr; })) << "closed after its fade";
}
