// Tutorial cards: the data classes, the players' histories in "Stats.dat", showing a card once per
// profile, the card window's placement, fades, keys and sounds, and the class-checked options.
#include "Game/FrontEnd/MenuTestSupport.h"
#include "Game/FrontEnd/TutorialTestSupport.h"

#include "ArrayProperty.h"
#include "ClassInfoList.h"
#include "DynamicProperty.h"
#include "FatalReportTestSupport.h"
#include "JStatic.h"
#include "NamedGeneralObject.h"
#include "ObjectPointerProperty.h"
#include "Sequence.h"
#include "SequenceList.h"
#include "WindowedBrowsableImage.h"

using namespace MenuTestSupport;
using namespace TutorialTestSupport;
using BoardTestSupport::OwnPropertyNames;
using BoardTestSupport::PropertyText;
using BoardTestSupport::ReadObjectText;

namespace {

const int kKeyA = 'a';

class TutorialsTest : public MenuTest
{
protected:
    void WriteFilesBeforeStart() override
    {
        // Cards of their own beside the game's names: one with a continue button, one without.
        WriteCard("Card With Ok", "Text=Press on\r\n");
        WriteCard("Card Without Ok", "Text=Watch this\r\nHas Ok Button=0\r\n");
        for (const char* cue : { "Opened", "Closed" })
            PlayfieldTestSupport::WriteRecordingCue(cue);
    }

    void SetUp() override
    {
        MenuTest::SetUp();
        ForgetSeenCards();
        CTutorialDisplayOptions* options = GetTutorialDisplayOptions();
        options->m_OpenSound = GetAudioArray().FindIndex("Opened", -1);
        options->m_CloseSound = GetAudioArray().FindIndex("Closed", -1);
        // Arrows of 20 x 12 with their hot spots at their middle tops.
        m_BottomArrow = AddArrow("Bottom", 10, 0);
        m_TopArrow = AddArrow("Top", 10, 0);
        options->m_BottomArrow = m_BottomArrow;
        options->m_TopArrow = m_TopArrow;
        SetTutorialWindowOpener([](CJWindow* window) { s_Root->OpenWindow(window, ePlaceNone); });
        s_Root = m_Root;
        PlayfieldTestSupport::CuePlays().clear();
    }

    void TearDown() override
    {
        SetTutorialWindowOpener(nullptr);
        s_Root = nullptr;
        MenuTest::TearDown();
    }

    int32_t AddArrow(const char* name, int hotX, int hotY)
    {
        CFrame* arrow = SolidPicture(20, 12, CPixelColor(250, 250, 0, 255));
        arrow->SetOffset(-hotX, -hotY);
        return int32_t(GetFramesList()->AddEntry(arrow, name));
    }

    // Updates the root in steps of 1/60 s for the time.
    void Run(float seconds)
    {
        for (float t = 0.0f; t < seconds - 0.0001f; t += 1.0f / 60.0f)
            UpdateRoot(1.0f / 60.0f);
    }

    int Plays(const char* cue)      { return PlayfieldTestSupport::CountPlays(cue); }

    static CJWindow* s_Root;
    int32_t m_BottomArrow = 0;
    int32_t m_TopArrow = 0;
};

CJWindow* TutorialsTest::s_Root = nullptr;

std::string StatsText()
{
    return StatsTestSupport::UnpackedText(StatsTestSupport::ReadBytes(kStatsFileName));
}

} // namespace

// The three classes in registration order, their properties with defaults, and "Tutorial History"
// as an owned history on every object.
TEST(TutorialClasses, PropertiesAndRegistration)
{
    for (const char* name : { "CTutorial", "CTutorialHistory", "CTutorialDisplayOptions" })
        EXPECT_NE(nullptr, GetClassInfoList().Find(name)) << name;

    EXPECT_EQ((std::vector<std::string>{ "Art", "Text", "Has Ok Button" }), OwnPropertyNames(CTutorial::SGetClassInfo()));
    std::unique_ptr<CObject> plain(ReadObjectText("CTutorial\r\n{\r\n}\r\n"));
    EXPECT_EQ("1", PropertyText(plain.get(), "Has Ok Button"));
    EXPECT_EQ("", PropertyText(plain.get(), "Text"));
    EXPECT_EQ(0, static_cast<CTutorial*>(plain.get())->m_Art);

    const std::vector<std::string> names = { "JWindow Skin Theme", "Continue Text", "Continue Delay",
                                             "Maximum Text Width", "Horizontal Center Position",
                                             "Vertical Center Position", "Fade In Time", "Open Sound",
                                             "Fade Out Time", "Close Sound", "Bottom Arrow", "Top Arrow" };
    EXPECT_EQ(names, OwnPropertyNames(CTutorialDisplayOptions::SGetClassInfo()));
    std::unique_ptr<CObject> display(ReadObjectText("CTutorialDisplayOptions\r\n{\r\n}\r\n"));
    const char* const defaults[][2] = {
        { "Continue Text", "Click mouse or press any key to continue" }, { "Continue Delay", "1" },
        { "Maximum Text Width", "500" }, { "Horizontal Center Position", "300" },
        { "Vertical Center Position", "300" }, { "Fade In Time", "0.3" }, { "Fade Out Time", "0.3" },
    };
    for (const auto& pair : defaults)
        EXPECT_EQ(pair[1], PropertyText(display.get(), pair[0])) << pair[0];
    for (const char* timed : { "Fade In Time", "Fade Out Time" })
        EXPECT_STREQ("Seconds", CTutorialDisplayOptions::SGetClassInfo()->FindProperty(timed)->GetSecondText());

    CProperty* seen = CTutorialHistory::SGetClassInfo()->FindProperty("Have Been Displayed");
    ASSERT_NE(nullptr, seen);
    EXPECT_STREQ("m_TutorialIndexesHaveBeenDisplayed", seen->GetMemberName().GetText());
    CPropertyArrayProperty* array = dynamic_cast<CPropertyArrayProperty*>(seen);
    ASSERT_NE(nullptr, array);
    EXPECT_STREQ("Has Been Displayed", array->GetElementProperty()->GetNameString().GetText());

    CProperty* dynamic = CObject::SGetClassInfo()->GetDynamicPropertyRegistry()->FindByName("Tutorial History");
    ASSERT_EQ(GetTutorialHistoryProperty(), dynamic);
    EXPECT_EQ(CTutorialHistory::SGetClassInfo(), GetTutorialHistoryProperty()->GetRequiredClass());
}

// Shown once per profile: recorded and saved before the card opens; force shows it again without
// recording; index 0 is nothing; the profile stores the card by name.
TEST_F(TutorialsTest, ShownOnceSavedOnceForcedAgain)
{
    const int32_t locked = Card("Locked Tile");
    ASSERT_FALSE(HasTutorialBeenShown(locked)) << "a new profile has seen nothing";
    remove(kStatsFileName);

    ShowTutorialOnce(locked, nullptr, nullptr, false);
    EXPECT_EQ(locked, GetOpenTutorialIndex());
    EXPECT_TRUE(HasTutorialBeenShown(locked));
    EXPECT_EQ(1, Plays("Opened"));
    const std::string text = StatsText();
    const size_t dynamic = text.find("Dynamic Properties=1");
    ASSERT_NE(std::string::npos, dynamic) << text;
    EXPECT_NE(std::string::npos, text.find("Tutorial History=CTutorialHistory", dynamic)) << text;
    EXPECT_NE(std::string::npos, text.find("Has Been Displayed=Locked Tile", dynamic)) << text;

    // Not again: no card, no save.
    delete g_TutorialWindow;
    remove(kStatsFileName);
    ShowTutorialOnce(locked, nullptr, nullptr, false);
    EXPECT_EQ(-1, GetOpenTutorialIndex());
    EXPECT_FALSE(StatsTestSupport::Exists(kStatsFileName)) << "nothing new to save";

    ShowTutorialOnce(locked, nullptr, nullptr, true);
    EXPECT_EQ(locked, GetOpenTutorialIndex());
    EXPECT_EQ(2, Plays("Opened"));
    EXPECT_FALSE(StatsTestSupport::Exists(kStatsFileName));
    EXPECT_EQ(1u, GetTutorialHistory(GetStats().GetCurrentPlayer())->m_TutorialIndexesHaveBeenDisplayed.GetCount());

    delete g_TutorialWindow;
    ShowTutorialOnce(0, nullptr, nullptr, true);
    EXPECT_EQ(-1, GetOpenTutorialIndex());
    EXPECT_FALSE(HasTutorialBeenShown(0));
}

// Without a profile nothing shows and nothing counts as seen.
TEST_F(TutorialsTest, WithoutAPlayerNothingShows)
{
    GetStats().RemovePlayer(0);
    ASSERT_EQ(nullptr, GetStats().GetCurrentPlayer());
    ShowTutorialOnce(Card("Timer"), nullptr, nullptr, true);
    EXPECT_EQ(-1, GetOpenTutorialIndex());
    EXPECT_FALSE(HasTutorialBeenShown(Card("Timer")));
}

// A new card replaces the open one at once, without its close sound.
TEST_F(TutorialsTest, ANewCardReplacesTheOpenOneSilently)
{
    ShowTutorialOnce(Card("Timer"), nullptr, nullptr, false);
    CTutorialWindow* first = g_TutorialWindow;
    ASSERT_NE(nullptr, first);
    ShowTutorialOnce(Card("Card With Ok"), nullptr, nullptr, false);
    EXPECT_EQ(Card("Card With Ok"), GetOpenTutorialIndex());
    EXPECT_EQ(2, Plays("Opened"));
    EXPECT_EQ(0, Plays("Closed"));
    int cards = 0;
    for (CJWindow* w = m_Root->GetFirstChild(); w; w = w->GetNextSibling())
        cards += dynamic_cast<CTutorialWindow*>(w) != nullptr;
    EXPECT_EQ(1, cards);
}

// Where the card goes: centred on the options' position without a target; above the target with
// the bottom arrow; below it with the top arrow when there is no room; kept 10 px inside the
// left and right edges and lifted to end at 590.
TEST_F(TutorialsTest, PlacementAndArrows)
{
    ShowTutorialOnce(Card("Card With Ok"), nullptr, nullptr, true);
    ASSERT_NE(nullptr, g_TutorialWindow);
    const int w = g_TutorialWindow->GetWidth();
    const int h = g_TutorialWindow->GetHeight();
    ASSERT_GT(w, 40);
    ASSERT_LT(w, 700);
    EXPECT_EQ(300 - w / 2, g_TutorialWindow->GetRect().left);
    EXPECT_EQ(300 - h / 2, g_TutorialWindow->GetRect().top);
    EXPECT_EQ(0, g_TutorialWindow->GetArrowFrame());
    EXPECT_TRUE(g_TutorialWindow->IsModal());

    struct SCase
    {
        const char* m_Name;
        CPoint      m_Target;
        CPoint      m_Size;
        int         m_Left;         // -1: centred on the target
        bool        m_Below;
    };
    const SCase cases[] = {
        { "above", CPoint { 400, 400 }, CPoint { 40, 40 }, -1, false },
        { "near the right edge", CPoint { 780, 400 }, CPoint { 0, 0 }, 790 - w, false },
        { "near the left edge", CPoint { 5, 400 }, CPoint { 0, 0 }, 10, false },
        { "near the top and right", CPoint { 780, 40 }, CPoint { 20, 20 }, 790 - w, true },
        { "near the top, lifted from the bottom", CPoint { 400, 30 }, CPoint { 20, 1200 }, -1, true },
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        ShowTutorialOnce(Card("Card With Ok"), &c.m_Target, &c.m_Size, true);
        CTutorialWindow* card = g_TutorialWindow;
        ASSERT_NE(nullptr, card);
        const CRect& r = card->GetRect();
        EXPECT_EQ(c.m_Left == -1 ? c.m_Target.x - w / 2 : c.m_Left, r.left);
        EXPECT_EQ(c.m_Target.x - r.left, card->GetArrowPosition().x);
        if (!c.m_Below) {
            EXPECT_EQ(m_BottomArrow, card->GetArrowFrame());
            EXPECT_EQ(c.m_Target.y - c.m_Size.y / 2 - (h + 12) + 7, r.top);
            EXPECT_EQ(h, card->GetArrowPosition().y) << "its top edge on the window's bottom edge";
        } else {
            EXPECT_EQ(m_TopArrow, card->GetArrowFrame());
            EXPECT_EQ(std::min(c.m_Target.y + c.m_Size.y / 2 + 12 - 7, 590 - h), r.top);
            EXPECT_EQ(-12, card->GetArrowPosition().y) << "its bottom edge on the window's top edge";
        }
    }
    // The rectangle form points at the centre, halves rounded toward zero.
    CRect rect;
    rect.Set(-5, 301, 0, 402);
    ShowTutorialOnceForRect(Card("Card With Ok"), rect, true);
    EXPECT_EQ((CPoint { -2, 351 }), OpenCardTarget());
}

// Keys: all consumed; one closes a card with a continue button only after the delay; the button
// closes at once; the close sound plays once however the card is closed.
TEST_F(TutorialsTest, KeysButtonAndCloseSound)
{
    ShowTutorialOnce(Card("Card With Ok"), nullptr, nullptr, false);
    CTutorialWindow* card = g_TutorialWindow;
    ASSERT_NE(nullptr, card);
    EXPECT_FALSE(IsTutorialShowingWithoutOkButton());
    Run(0.5f);
    EXPECT_EQ(1, card->HandleKeyDown(kKeyA));
    EXPECT_FALSE(card->IsClosing()) << "within the continue delay";
    Run(0.6f);
    EXPECT_EQ(0.0f, card->GetContinueDelay());
    EXPECT_EQ(1, card->HandleKeyDown(kKeyA));
    EXPECT_TRUE(card->IsClosing());
    CloseTutorialWindow();
    EXPECT_EQ(1, Plays("Closed"));
    Run(0.4f);
    EXPECT_EQ(nullptr, g_TutorialWindow);
    EXPECT_EQ(-1, GetOpenTutorialIndex());

    ShowTutorialOnce(Card("Card With Ok"), nullptr, nullptr, true);
    card = g_TutorialWindow;
    ASSERT_NE(nullptr, card->GetContinueButton());
    EXPECT_STREQ("Click mouse or press any key to continue", card->GetContinueButton()->GetTextCString());
    card->GetContinueButton()->Click();
    EXPECT_TRUE(card->IsClosing()) << "the button needs no delay";
    CloseTutorialWindow();
    EXPECT_EQ(2, Plays("Closed"));
}

// A card without a continue button is not modal, ignores keys and closes only when told to.
TEST_F(TutorialsTest, ACardWithoutOkButtonClosesOnlyWhenTold)
{
    ShowTutorialOnce(Card("Card Without Ok"), nullptr, nullptr, false);
    CTutorialWindow* card = g_TutorialWindow;
    ASSERT_NE(nullptr, card);
    EXPECT_EQ(nullptr, card->GetContinueButton());
    EXPECT_FALSE(card->IsModal());
    EXPECT_TRUE(IsTutorialShowingWithoutOkButton());
    EXPECT_STREQ("Watch this", card->GetTextWindow()->GetTextCString());
    EXPECT_EQ(nullptr, card->GetPicture());
    Run(2.0f);
    EXPECT_EQ(1, card->HandleKeyDown(kKeyA));
    EXPECT_FALSE(card->IsClosing());
    CloseTutorialWindow();
    CloseTutorialWindow();
    EXPECT_EQ(1, Plays("Closed"));
    EXPECT_EQ(Card("Card Without Ok"), GetOpenTutorialIndex()) << "still fading out";
    Run(0.4f);
    EXPECT_EQ(-1, GetOpenTutorialIndex());
    EXPECT_FALSE(IsTutorialShowingWithoutOkButton());
}

// The fade follows "Fade In Time" and "Fade Out Time".
TEST_F(TutorialsTest, FadesInAndOut)
{
    CTutorialDisplayOptions* options = GetTutorialDisplayOptions();
    options->m_FadeInTime = 0.5f;
    options->m_FadeOutTime = 0.25f;
    ShowTutorialOnce(Card("Card Without Ok"), nullptr, nullptr, false);
    CTutorialWindow* card = g_TutorialWindow;
    EXPECT_EQ(0.0f, card->GetOpacity());
    UpdateRoot(0.25f);
    EXPECT_FLOAT_EQ(0.5f, card->GetOpacity());
    UpdateRoot(0.5f);
    EXPECT_EQ(1.0f, card->GetOpacity());
    CloseTutorialWindow();
    UpdateRoot(0.125f);
    EXPECT_FLOAT_EQ(0.5f, card->GetOpacity());
    UpdateRoot(0.125f);
    UpdateRoot(0.01f);
    EXPECT_EQ(nullptr, g_TutorialWindow);
}

// A card with art shows its picture above the text, centred.
TEST_F(TutorialsTest, ArtAboveTheText)
{
    int32_t art = 0;
    for (const char* name : { "!None", "Card Art" }) {
        CSequence* sequence = new (__FILE__, __LINE__) CSequence;
        sequence->ResetToDefaults();
        sequence->AddFrame(SolidPicture(30, 20, CPixelColor(0, 200, 0, 255)), false, false);
        art = int32_t(GetSequenceList()->AddEntry(sequence, name));
    }
    ASSERT_GT(art, 0);
    GetTutorialArray()->GetItem(uint32_t(Card("Card With Ok")))->m_Art = art;
    ShowTutorialOnce(Card("Card With Ok"), nullptr, nullptr, false);
    CTutorialWindow* card = g_TutorialWindow;
    ASSERT_NE(nullptr, card->GetPicture());
    EXPECT_LE(card->GetPicture()->GetRect().bottom, card->GetTextWindow()->GetRect().top);
    const int centre = card->GetPicture()->GetRect().left + card->GetPicture()->GetWidth() / 2;
    EXPECT_NEAR(card->GetClientWidth() / 2, centre, 1);
}

// A saved history that names a card the list no longer has loads without it; the rest stays.
TEST_F(TutorialsTest, AHistoryNamingAVanishedCardDropsThatEntry)
{
    ShowTutorialOnce(Card("Timer"), nullptr, nullptr, false);
    ShowTutorialOnce(Card("Locked Tile"), nullptr, nullptr, false);
    delete g_TutorialWindow;
    ASSERT_NE(std::string::npos, StatsText().find("Has Been Displayed=Timer"));

    remove("Resources/Timer.Tutorial.txt");
    CTutorialArray* cards = GetTutorialArray();
    cards->RemoveAll();
    cards->SetFolder("Tutorial", "Resources", 0);
    ASSERT_EQ(-1, cards->FindIndex("Timer", -1));
    DiscardStats();
    testing::internal::CaptureStderr();
    CStats& stats = GetStats();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(StatsTestSupport::Exists((std::string(kStatsFileName) + ".damaged").c_str())) << said;
    ASSERT_EQ(1u, stats.GetPlayerCount()) << said;
    EXPECT_NE(std::string::npos, said.find("\"Timer\"")) << said;
    CTutorialHistory* history = GetTutorialHistory(stats.GetCurrentPlayer());
    ASSERT_EQ(1u, history->m_TutorialIndexesHaveBeenDisplayed.GetCount());
    EXPECT_EQ(Card("Locked Tile"), history->m_TutorialIndexesHaveBeenDisplayed[0]);
}

// "Tutorial Display Options" of another class ends the program naming the item, the list and
// the class.
TEST_F(TutorialsTest, DisplayOptionsOfAnotherClassAreFatal)
{
    BoardTestSupport::WriteGeneralObject("Tutorial Display Options", "CHudPosition");
    GetGeneralObjectArray()->SetFolder("General Objects", "Resources", 0);
    CNamedGeneralObjectBase::SForgetAll();
    EXPECT_FATAL_STDOUT(GetTutorialDisplayOptions());
    const std::string report = ReadFatalReport();
    EXPECT_NE(std::string::npos, report.find("\"Tutorial Display Options\"")) << report;
    EXPECT_NE(std::string::npos, report.find("needs an object of class \"CTutorialDisplayOptions\"")) << report;
}
