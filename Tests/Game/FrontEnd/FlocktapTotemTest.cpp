// The competitive results' score totem: its record and properties as overlay data names them,
// the offset the fill and the winner's progress give it, and its drawing: the mouth, the fill
// tinted in the slot's outline colour and the totem cut off below its clip line.
#include "Game/Board/BoardTestSupport.h"
#include "Game/FrontEnd/FlocktapRulesTestSupport.h"

#include "BlitTablesTestSupport.h"
#include "FlocktapRules.h"
#include "FlocktapTotem.h"
#include "Frame.h"
#include "FrameList.h"
#include "FrameOverlayOptions.h"
#include "ListChoiceProperty.h"
#include "SpriteTestSupport.h"
#include "TestIsolation.h"

#include <gtest/gtest.h>

#include <math.h>

#include <memory>
#include <string>
#include <vector>

using namespace BoardTestSupport;

namespace {

const bool s_TotemReset = TestIsolation::AddReset([] {
    CFrameOverlayFlocktapTotem::SResetDrawParameters();
});

constexpr uint32_t kMouth = 0x2040F0;
constexpr uint32_t kTotem = 0x20F040;

CPixelColor Colour(uint32_t rgb)
{
    return CPixelColor(int(rgb >> 16), int(rgb >> 8 & 0xFF), int(rgb & 0xFF), 255);
}

// An overlay set holding one totem with the lines, read as the overlay list reads its files.
CFrameOverlayOptions* ReadTotemSet(const std::string& lines)
{
    CObject* object = ReadObjectText("CFrameOverlayOptions\r\n{\r\nText Overlays=Array\r\n{\r\n"
                                     "Array Item=CFrameOverlayFlocktapTotem\r\n{\r\n" +
                                     lines + "}\r\n}\r\n}\r\n");
    return CheckedCastOrNull<CFrameOverlayOptions>(object);
}

} // namespace

// Made by class name from overlay data, with its nine properties in order and their defaults.
TEST(FlocktapTotem, OverlayDataMakesTheTotemByName)
{
    CClassInfo* record = CFrameOverlayFlocktapTotem::SGetClassInfo();
    EXPECT_STREQ("CFrameOverlayFlocktapTotem", record->GetClassName());
    EXPECT_EQ(CFrameOverlayOverlay::SGetClassInfo(), record->GetParent());
    EXPECT_FALSE(record->IsAbstract());
    ASSERT_EQ((std::vector<std::string>{ "Totem Center", "Mouth Frame", "Totem Frame", "Fill Position", "Fill Frame",
                                         "Totem Winner Boost", "Totem Retract Amount", "Totem Clip Y",
                                         "No Winner Boost" }),
              OwnPropertyNames(record));
    for (const char* name : { "Mouth Frame", "Totem Frame", "Fill Frame" }) {
        CListProperty* choice = dynamic_cast<CListProperty*>(record->FindProperty(name));
        ASSERT_NE(nullptr, choice) << name;
        EXPECT_EQ(static_cast<CVirtualArray*>(GetFramesList()), choice->GetList(nullptr)) << name;
    }
    for (const char* name : { "Totem Winner Boost", "Totem Retract Amount", "Totem Clip Y" })
        EXPECT_STREQ("Pixels", record->FindProperty(name)->GetSecondText()) << name;

    std::unique_ptr<CFrameOverlayOptions> defaults(ReadTotemSet(""));
    ASSERT_NE(nullptr, defaults);
    ASSERT_EQ(1u, defaults->GetOverlayCount());
    CFrameOverlayFlocktapTotem* plain = CheckedCastOrNull<CFrameOverlayFlocktapTotem>(defaults->GetOverlay(0));
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ("0,0", PropertyText(plain, "Totem Center"));
    EXPECT_EQ("0,0", PropertyText(plain, "Fill Position"));
    EXPECT_EQ(0, plain->m_TotemWinnerBoost);
    EXPECT_EQ(0, plain->m_TotemRetractAmount);
    EXPECT_EQ(0, plain->m_TotemClipY);
    EXPECT_EQ(0u, plain->m_NoWinnerBoost);

    // The integers have no limits.
    std::unique_ptr<CFrameOverlayOptions> tuned(
        ReadTotemSet("Totem Center=120,-30\r\nFill Position=5,6\r\nTotem Winner Boost=-12\r\n"
                     "Totem Retract Amount=400\r\nTotem Clip Y=-7\r\nNo Winner Boost=1\r\n"));
    ASSERT_NE(nullptr, tuned);
    CFrameOverlayFlocktapTotem* totem = CheckedCastOrNull<CFrameOverlayFlocktapTotem>(tuned->GetOverlay(0));
    ASSERT_NE(nullptr, totem);
    EXPECT_EQ(120, totem->m_TotemCenter.x);
    EXPECT_EQ(-30, totem->m_TotemCenter.y);
    EXPECT_EQ(5, totem->m_FillPosition.x);
    EXPECT_EQ(6, totem->m_FillPosition.y);
    EXPECT_EQ(-12, totem->m_TotemWinnerBoost);
    EXPECT_EQ(400, totem->m_TotemRetractAmount);
    EXPECT_EQ(-7, totem->m_TotemClipY);
    EXPECT_EQ(1u, totem->m_NoWinnerBoost);
}

// The offset below the rest for the fill and the winner's progress.
TEST(FlocktapTotem, OffsetFollowsTheFillAndTheWinnersProgress)
{
    struct SCase
    {
        const char* m_What;
        float       m_Fill;
        float       m_Progress;
        int32_t     m_Retract;
        int32_t     m_Boost;
        uint32_t    m_NoBoost;
        int32_t     m_Offset;
    };
    const SCase cases[] = {
        { "half the winning score: 10 + 30 x 0.5", 0.5f, 0.0f, 40, 10, 0, 25 },
        { "no score at all", 0.0f, 0.0f, 40, 10, 0, 40 },
        { "the winner before its display", 1.0f, 0.0f, 40, 10, 0, 10 },
        { "the winner half-way: 10 x 0.5", 1.0f, 0.5f, 40, 10, 0, 5 },
        { "the winner at the end", 1.0f, 1.0f, 40, 10, 0, 0 },
        { "boost truncated toward zero: 7 x 0.5", 1.0f, 0.5f, 40, 7, 0, 3 },
        { "negative boost truncated toward zero", 1.0f, 0.5f, 40, -7, 0, -3 },
        { "only an exact 1.0 rises further", 0.999f, 0.5f, 40, 10, 0, 10 },
        { "a half share under way keeps the boost", 0.5f, 0.5f, 40, 10, 0, 25 },
        { "no winner boost: progress changes nothing", 1.0f, 0.5f, 40, 10, 1, 0 },
        { "no winner boost, half share", 0.5f, 0.7f, 40, 10, 1, 20 },
        { "a half pixel goes up in magnitude", 0.5f, 0.0f, 5, 0, 0, 3 },
        { "and down when negative", 0.5f, 0.0f, -5, 0, 0, -3 },
        { "a fill that is no number draws empty", nanf(""), 0.0f, 40, 10, 0, 40 },
    };
    CFrameOverlayFlocktapTotem totem;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_What);
        totem.m_TotemRetractAmount = c.m_Retract;
        totem.m_TotemWinnerBoost = c.m_Boost;
        totem.m_NoWinnerBoost = c.m_NoBoost;
        EXPECT_EQ(c.m_Offset, totem.GetTotemOffset(c.m_Fill, c.m_Progress));
    }
}

class FlocktapTotemDrawingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CFrameList* frames = GetFramesList();
        frames->AddEntry(spritetest::MakeSolidFrame(1, 1, CPixelColor(0, 0, 0, 0)), "!None");
        frames->AddEntry(spritetest::MakeSolidFrame(30, 10, Colour(kMouth)), "Mouth");
        frames->AddEntry(spritetest::MakeSolidFrame(10, 60, Colour(kTotem)), "Totem");
        frames->AddEntry(spritetest::MakeSolidFrame(8, 8, CPixelColor(255, 255, 255, 255)), "Fill");
        m_Frame.Create(200, 200, 32);
        m_Set.reset(ReadTotemSet("Totem Center=100,100\r\nMouth Frame=Mouth\r\nTotem Frame=Totem\r\n"
                                 "Fill Position=20,30\r\nFill Frame=Fill\r\nTotem Winner Boost=10\r\n"
                                 "Totem Retract Amount=40\r\nTotem Clip Y=50\r\n"));
        ASSERT_NE(nullptr, m_Set);
        // The totem is tinted in a slot's outline colour; the rules have no slots.
        FlocktapRulesTestSupport::UseFlocktapRules();
    }

    void Draw()
    {
        m_Frame.Fill(CPixelColor(0, 0, 0, 255));
        m_Set->DrawOverlays(&m_Frame, nullptr);
    }

    uint32_t At(int x, int y)
    {
        CPixelColor colour(0, 0, 0, 0);
        m_Frame.GetPixelColor(x, y, colour);
        return uint32_t(colour.m_Red) << 16 | uint32_t(colour.m_Green) << 8 | colour.m_Blue;
    }

    // The first row from the top of the column at x that shows the totem; -1 when none does.
    int TotemTop(int x)
    {
        for (int y = 0; y < 200; ++y)
            if (At(x, y) == kTotem)
                return y;
        return -1;
    }
    int TotemBottom(int x)
    {
        for (int y = 199; y >= 0; --y)
            if (At(x, y) == kTotem)
                return y;
        return -1;
    }

    CBlitTablesScope m_Tables;
    CFrame m_Frame;
    std::unique_ptr<CFrameOverlayOptions> m_Set;
};

// Half the winning score: the totem 25 pixels below its rest, cut off at the clip line, the mouth
// at the centre and the fill in the fallback magenta of a slot outside the rules.
TEST_F(FlocktapTotemDrawingTest, TheTotemStandsAtItsShareAndIsCutOffBelowTheClipLine)
{
    CFrameOverlayFlocktapTotem::SetDrawParameters(7, 0.5f, 0.0f);
    Draw();
    EXPECT_EQ(kMouth, At(100, 100));
    EXPECT_EQ(kMouth, At(129, 109));
    EXPECT_EQ(125, TotemTop(105));
    EXPECT_EQ(149, TotemBottom(105)) << "nothing at or below y 100 + 50";
    EXPECT_EQ(0u, At(105, 150));
    const CPixelColor& outline = GetFlocktapRules()->GetPlayerOutlineColor(7);
    EXPECT_EQ(0xFF00FFu, uint32_t(outline.m_Red) << 16 | uint32_t(outline.m_Green) << 8 | outline.m_Blue);
    // White multiplied by the tint: each channel x tint / 256.
    EXPECT_EQ(0xFE00FEu, At(20, 30));
    EXPECT_EQ(0xFE00FEu, At(27, 37));
    EXPECT_EQ(0u, At(28, 38));

    // The parameters stay for every later draw until they are set again, whatever totem reads them.
    Draw();
    EXPECT_EQ(125, TotemTop(105));
    CFrameOverlayFlocktapTotem::SetDrawParameters(0, 1.0f, 1.0f);
    Draw();
    EXPECT_EQ(100, TotemTop(105)) << "the winner at the end of its display stands at rest";
    EXPECT_EQ(kMouth, At(120, 105));
    EXPECT_EQ(kTotem, At(105, 100)) << "the mouth goes first: the totem is drawn over it";
}
