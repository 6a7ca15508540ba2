// The stand-in tutorial entry points: every card name the game looks up has its own index (0 is
// none), a card is shown once a run unless forced, an open card stays until it is closed or
// replaced, and a rectangle points at its centre.
#include "Tutorials.h"

#include "FatalReportTestSupport.h"
#include "TestIsolation.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

const bool s_TutorialsReset = TestIsolation::AddReset(ForgetShownTutorials);

const char* const kLookedUp[] = {
    "Flocktap", "Editor Intro", "Editor Help", "Zu Zode Continue", "Spawn Zu Zode", "Timer",
    "Power-up Shortcut Tip", "Swap to Match 3", "Stuck Section", "Locked Tile", "Undo Discovered", "Undo Avoided",
    "Wooden Boxes Are Special", "Boxes are broken", "Break This Box", "Try to beak boxes", "Power-up Ready",
    "Power-up Selected", "Power-up Not Charged",
};

int32_t Card(const char* name)
{
    return int32_t(GetTutorialArray()->FindIndexOrDie(name, -1));
}

CPoint Point(int32_t x, int32_t y)
{
    CPoint point;
    point.x = x;
    point.y = y;
    return point;
}

} // namespace

TEST(Tutorials, EveryNameHasItsOwnIndexAboveZero)
{
    CTutorialArray* cards = GetTutorialArray();
    EXPECT_STREQ("Tutorial", cards->GetListName().GetText());
    std::set<int32_t> indexes;
    for (const char* name : kLookedUp) {
        SCOPED_TRACE(name);
        int32_t index = Card(name);
        EXPECT_GE(index, 1);
        EXPECT_STREQ(name, cards->GetName(uint32_t(index)));
        EXPECT_EQ(index, cards->FindIndex(name, -1)) << "the sorted search finds it";
        indexes.insert(index);
    }
    EXPECT_EQ(sizeof(kLookedUp) / sizeof(kLookedUp[0]), indexes.size());
    EXPECT_EQ(indexes.size() + 1, cards->GetCount()) << "item 0 and one per name";
    EXPECT_EQ(-1, cards->FindIndex("Unknown Card", -1));
    EXPECT_FATAL_STDOUT(Card("Unknown Card"));
    EXPECT_NE(std::string::npos, ReadFatalReport().find("Unknown Card"));
}

// Shown once a run; with force again, recorded once; index 0 is nothing.
TEST(Tutorials, CardIsShownOnceUnlessForced)
{
    const int32_t timer = Card("Timer");
    EXPECT_FALSE(HasTutorialBeenShown(timer));
    ShowTutorialOnce(timer, nullptr, nullptr, false);
    EXPECT_TRUE(HasTutorialBeenShown(timer));
    EXPECT_EQ(timer, GetOpenTutorialIndex());
    EXPECT_FALSE(GetShownTutorial().m_HasTarget);
    CloseTutorialWindow();
    EXPECT_EQ(-1, GetOpenTutorialIndex());

    ShowTutorialOnce(timer, nullptr, nullptr, false);
    EXPECT_EQ(-1, GetOpenTutorialIndex()) << "seen";
    ShowTutorialOnce(timer, nullptr, nullptr, true);
    EXPECT_EQ(timer, GetOpenTutorialIndex()) << "forced";
    CloseTutorialWindow();

    ShowTutorialOnce(0, nullptr, nullptr, true);
    EXPECT_EQ(-1, GetOpenTutorialIndex());
    EXPECT_FALSE(HasTutorialBeenShown(0));

    ForgetShownTutorials();
    EXPECT_FALSE(HasTutorialBeenShown(timer));
}

// A card has no OK button and stays open until it is closed or another card replaces it.
TEST(Tutorials, OpenCardStaysUntilClosedOrReplaced)
{
    EXPECT_FALSE(IsTutorialShowingWithoutOkButton());
    const int32_t ready = Card("Power-up Ready");
    const int32_t selected = Card("Power-up Selected");
    const CPoint point = Point(120, 80);
    const CPoint size = Point(40, 40);
    ShowTutorialOnce(ready, &point, &size, false);
    for (int update = 0; update < 3; ++update)
        EXPECT_TRUE(IsTutorialShowingWithoutOkButton());
    EXPECT_EQ(ready, GetOpenTutorialIndex());
    EXPECT_TRUE(GetShownTutorial().m_HasTarget);
    EXPECT_EQ(point, GetShownTutorial().m_Point);
    EXPECT_EQ(size, GetShownTutorial().m_Size);

    ShowTutorialOnce(selected, nullptr, nullptr, false);
    EXPECT_EQ(selected, GetOpenTutorialIndex());
    EXPECT_FALSE(GetShownTutorial().m_HasTarget);
    EXPECT_TRUE(HasTutorialBeenShown(ready));

    // A card already seen does not replace the open one.
    ShowTutorialOnce(ready, &point, &size, false);
    EXPECT_EQ(selected, GetOpenTutorialIndex());

    CloseTutorialWindow();
    CloseTutorialWindow();
    EXPECT_EQ(-1, GetOpenTutorialIndex());
    EXPECT_FALSE(IsTutorialShowingWithoutOkButton());
}

// The centre and the size of the rectangle, halves rounded toward zero.
TEST(Tutorials, RectanglePointsAtItsCentre)
{
    struct Case { CRect m_Rect; CPoint m_Point; CPoint m_Size; };
    CRect a, b;
    a.Set(10, 20, 51, 61);
    b.Set(-5, -7, 0, 0);
    const Case cases[] = { { a, Point(30, 40), Point(41, 41) }, { b, Point(-2, -3), Point(5, 7) } };
    for (const Case& test : cases) {
        ShowTutorialOnceForRect(Card("Stuck Section"), test.m_Rect, true);
        EXPECT_TRUE(GetShownTutorial().m_HasTarget);
        EXPECT_EQ(test.m_Point, GetShownTutorial().m_Point);
        EXPECT_EQ(test.m_Size, GetShownTutorial().m_Size);
    }
}
