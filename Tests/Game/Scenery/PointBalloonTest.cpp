// Point balloons: the tuning object's table and its class-checked look-up, the balloon counter
// and serial numbers, a balloon's life, rise and fading over the fixed updates, the spawned
// sprite, and the drawing that lends the shared blit type an alpha and gives it back.
#include "Game/Scenery/SceneryTestSupport.h"

#include "BlitTablesTestSupport.h"
#include "BlitTrans.h"
#include "ClassInfoList.h"
#include "FatalReportTestSupport.h"
#include "Font.h"
#include "FontList.h"
#include "FontTestSupport.h"
#include "GeneralObjects.h"
#include "NamedGeneralObject.h"
#include "PointBalloon.h"
#include "Sprite.h"
#include "SpriteList.h"
#include "SpriteTestSupport.h"
#include "ValueProperties.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <cmath>

#include <memory>
#include <string>
#include <vector>

using namespace BoardTestSupport;
using namespace SceneryTestSupport;

namespace {

const bool s_BalloonReset = TestIsolation::AddReset([] {
    CPrintTextAI::SResetBalloonCounter();
    CBlitTrans::SInstance().SetAlpha(1.0f);
    GetFontList()->RemoveAll();
    FontTestSupport::ResetFontState();
});

class PointBalloonTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StartGameLists();
        // The list's first sequence, which balloons show under their text: one clear pixel.
        AddSequence("!None", spritetest::MakeSequence({ spritetest::MakeSolidFrame(1, 1, CPixelColor(0, 0, 0, 0)) }),
                    10.0f);
        UseOptions("");
    }

    // "Point Balloon Display Options" with the lines; the next use looks it up again.
    void UseOptions(const std::string& lines)
    {
        WriteGeneralObject("Point Balloon Display Options", "CPointBalloonDisplayOptions", lines);
        GetGeneralObjectArray()->SetFolder("General Objects", "Resources", 0);
        CNamedGeneralObjectBase::SForgetAll();
    }

    // A balloon of the text at the point in the list (the test's own unless given).
    CSprite* Spawn(float x, float y, const char* text = "1,234")
    {
        CFPoint point;
        point.x = x;
        point.y = y;
        return SpawnPointBalloon(point, CJString(text), &m_List);
    }

    static CPrintTextAI* Balloon(CSprite* sprite)   { return CheckedCastOrNull<CPrintTextAI>(sprite->GetAI()); }

    // Updates the sprite until it is flagged dead; the number of the update that did it (0 when
    // it was still alive after the limit).
    static int UpdatesUntilDead(CSprite* sprite, int limit = 2000)
    {
        for (int update = 1; update <= limit; ++update) {
            sprite->Update();
            if (sprite->IsDead())
                return update;
        }
        return 0;
    }

    CSpriteList m_List;
};

// The fonts of the drawing tests: DejaVu Sans from the test folder.
int32_t AddBalloonFont(float points)
{
    FontTestSupport::PutFontFile("!default.ttf");
    RegisterFontFiles();
    CFontList* fonts = GetFontList();
    if (fonts->GetCount() == 0) {
        CFont* placeholder = new (__FILE__, __LINE__) CFont;
        fonts->AddEntry(placeholder, "!None");
    }
    CFont* font = new (__FILE__, __LINE__) CFont;
    font->SetPointSize(points);
    return int32_t(fonts->AddEntry(font, "Balloon"));
}

} // namespace

TEST_F(PointBalloonTest, OptionsInFileOrderWithTheirDefaultsUnitsAndLimits)
{
    CClassInfo* record = CPointBalloonDisplayOptions::SGetClassInfo();
    EXPECT_STREQ("CPointBalloonDisplayOptions", record->GetClassName());
    EXPECT_EQ(CObject::SGetClassInfo(), record->GetParent());
    EXPECT_FALSE(record->IsAbstract());
    struct SExpected
    {
        const char* m_Name;
        const char* m_Default;
        const char* m_Units;
    };
    const SExpected expected[] = {
        { "Font To Print With", nullptr, "" },
        { "Display Time", "2", "Seconds" },
        { "Remain Opaque", "75", "Percent" },
        { "Speed", "10", "Pixels Per Second" },
        { "Speed Increase Per Multiple Items", "0", "" },
        { "Max Height To Draw At", "600", "" },
    };
    std::vector<std::string> names;
    for (const SExpected& property : expected)
        names.push_back(property.m_Name);
    ASSERT_EQ(names, OwnPropertyNames(record));
    std::unique_ptr<CObject> object(ReadObjectText("CPointBalloonDisplayOptions\r\n{\r\n}\r\n"));
    CPointBalloonDisplayOptions* options = CheckedCastOrNull<CPointBalloonDisplayOptions>(object.get());
    ASSERT_NE(nullptr, options);
    for (const SExpected& property : expected) {
        SCOPED_TRACE(property.m_Name);
        EXPECT_STREQ(property.m_Units, record->FindProperty(property.m_Name)->GetSecondText());
        if (property.m_Default) {
            EXPECT_EQ(property.m_Default, PropertyText(options, property.m_Name));
        }
    }
    EXPECT_EQ(0, options->m_FontToPrintWith);

    // Values read from a file are held to the limits; the height has none.
    std::unique_ptr<CObject> tuned(ReadObjectText(
        "CPointBalloonDisplayOptions\r\n{\r\nDisplay Time=80\r\nRemain Opaque=-5\r\nSpeed=2000\r\n"
        "Speed Increase Per Multiple Items=150\r\nMax Height To Draw At=-40\r\n}\r\n"));
    CPointBalloonDisplayOptions* read = CheckedCastOrNull<CPointBalloonDisplayOptions>(tuned.get());
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(50.0f, read->m_DisplayTime);
    EXPECT_EQ(0.0f, read->m_RemainOpaque);
    EXPECT_EQ(1000.0f, read->m_Speed);
    EXPECT_EQ(100.0f, read->m_SpeedIncreasePerMultipleItems);
    EXPECT_EQ(-40, read->m_MaxHeightToDrawAt);
}

// The getter finds the object by name; an item of another class, or no item of the name, ends
// the program with a report naming what is wrong.
TEST_F(PointBalloonTest, TheOptionsAreFoundByNameAndClassChecked)
{
    UseOptions("Speed=25\r\n");
    EXPECT_EQ(25.0f, GetPointBalloonDisplayOptions()->m_Speed);

    WriteGeneralObject("Point Balloon Display Options", "CHudPosition");
    GetGeneralObjectArray()->SetFolder("General Objects", "Resources", 0);
    CNamedGeneralObjectBase::SForgetAll();
    EXPECT_FATAL_STDOUT(GetPointBalloonDisplayOptions());
    std::string report = ReadFatalReport();
    EXPECT_NE(std::string::npos, report.find("\"Point Balloon Display Options\"")) << report;
    EXPECT_NE(std::string::npos, report.find("\"General Objects\"")) << report;
    EXPECT_NE(std::string::npos, report.find("of class \"CHudPosition\"")) << report;
    EXPECT_NE(std::string::npos, report.find("needs an object of class \"CPointBalloonDisplayOptions\"")) << report;

    remove("Resources/Point Balloon Display Options.Object.txt");
    GetGeneralObjectArray()->SetFolder("General Objects", "Resources", 0);
    CNamedGeneralObjectBase::SForgetAll();
    EXPECT_FATAL_STDOUT(GetPointBalloonDisplayOptions());
    report = ReadFatalReport();
    EXPECT_NE(std::string::npos, report.find("Point Balloon Display Options")) << report;
}

// Every balloon made with a text takes the next count; one made by class name takes the current
// count without raising it, and so ages like the newest.
TEST_F(PointBalloonTest, BalloonsCountedInTheOrderTheyAreMade)
{
    EXPECT_EQ(0, CPrintTextAI::SGetBalloonCounter());
    CSprite* first = Spawn(10.0f, 10.0f, "5");
    CSprite* second = Spawn(10.0f, 10.0f, "10");
    EXPECT_EQ(1, Balloon(first)->GetSerialNumber());
    EXPECT_EQ(2, Balloon(second)->GetSerialNumber());
    EXPECT_STREQ("10", Balloon(second)->GetText().GetText());

    CClassInfo* record = GetClassInfoList().Find("CPrintTextAI");
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(CSpriteAIBackground::SGetClassInfo(), record->GetParent());
    std::unique_ptr<CObject> byName(record->Create(__FILE__, __LINE__));
    CPrintTextAI* named = CheckedCastOrNull<CPrintTextAI>(byName.get());
    ASSERT_NE(nullptr, named);
    EXPECT_TRUE(named->GetText().IsEmpty());
    EXPECT_EQ(2, named->GetSerialNumber());
    EXPECT_EQ(2, CPrintTextAI::SGetBalloonCounter());
}

// The spawned sprite: at the head of the list, at the float point with the pixel position rounded
// half away from zero, the first sequence with its blit type, never slowed, the time at its start.
TEST_F(PointBalloonTest, SpawnedBalloonJoinsTheHeadOfTheList)
{
    UseOptions("Display Time=3.5\r\n");
    CSprite* older = Spawn(0.0f, 0.0f);
    CSprite* sprite = Spawn(10.5f, -2.5f);
    EXPECT_EQ(sprite, m_List.GetHead());
    EXPECT_EQ(older, sprite->GetNext());
    EXPECT_EQ(10.5f, sprite->m_Position.x);
    EXPECT_EQ(-2.5f, sprite->m_Position.y);
    EXPECT_EQ(11, sprite->m_PixelPosition.x);
    EXPECT_EQ(-3, sprite->m_PixelPosition.y);
    CSequence* first = GetSequenceList()->GetItem(0);
    EXPECT_EQ(first, sprite->GetSequence());
    EXPECT_EQ(first->GetBlitType(), sprite->GetBlitType());
    EXPECT_EQ(1.0f, sprite->m_Damping);
    ASSERT_NE(nullptr, Balloon(sprite));
    EXPECT_EQ(3.5f, Balloon(sprite)->GetRemainingTime());
    EXPECT_TRUE(sprite->GetFlags() & SPRITE_VISIBLE);
}

// With the defaults: flagged dead on update 121 (2.0 less 1/60 a step first falls below 0 there
// in single precision), 19 pixels up on update 120, opaque through update 90 and fading after.
TEST_F(PointBalloonTest, DefaultBalloonRisesFadesAndDies)
{
    CSprite* sprite = Spawn(400.0f, 300.0f);
    CPrintTextAI* balloon = Balloon(sprite);
    ASSERT_NE(nullptr, balloon);
    EXPECT_EQ(300 - 0 - 12, balloon->GetTextTop(sprite, 12));
    float previous = 1.0f;
    for (int update = 1; update <= 120; ++update) {
        sprite->Update();
        ASSERT_FALSE(sprite->IsDead()) << "update " << update;
        const float alpha = balloon->GetAlpha();
        if (update <= 90)
            EXPECT_EQ(1.0f, alpha) << "update " << update;
        else
            EXPECT_LT(alpha, previous) << "update " << update;
        previous = alpha;
    }
    EXPECT_EQ(300 - 19 - 12, balloon->GetTextTop(sprite, 12));
    EXPECT_EQ(400.0f, sprite->m_Position.x) << "the text rises; the sprite stays";
    EXPECT_EQ(300.0f, sprite->m_Position.y);
    sprite->Update();
    EXPECT_TRUE(sprite->IsDead()) << "update 121";
}

// Cases of the options against the update a balloon dies on and what it shows on the way.
TEST_F(PointBalloonTest, OptionsShapeTheLifeAndTheStartLine)
{
    // "Remain Opaque" 100: opaque until it goes.
    UseOptions("Remain Opaque=100\r\n");
    CSprite* opaque = Spawn(100.0f, 100.0f);
    for (int update = 1; update <= 120; ++update) {
        opaque->Update();
        EXPECT_EQ(1.0f, Balloon(opaque)->GetAlpha()) << "update " << update;
    }
    EXPECT_EQ(1, UpdatesUntilDead(opaque));

    // Spawned below "Max Height To Draw At": the start line is that height.
    UseOptions("");
    CSprite* low = Spawn(100.0f, 700.0f);
    EXPECT_EQ(600 - 10, Balloon(low)->GetTextTop(low, 10));
    UseOptions("Max Height To Draw At=650\r\n");
    EXPECT_EQ(650 - 10, Balloon(low)->GetTextTop(low, 10));

    // "Display Time" 0: dead on the first update, opaque while it is drawn.
    UseOptions("Display Time=0\r\n");
    CSprite* instant = Spawn(100.0f, 100.0f);
    EXPECT_EQ(1.0f, Balloon(instant)->GetAlpha());
    EXPECT_EQ(1, UpdatesUntilDead(instant));
}

// A balloon followed by three newer ones loses (1 + 3 x 0.2) / 60 seconds per update; the newest
// only 1/60.
TEST_F(PointBalloonTest, OlderBalloonsAgeFasterWhenAskedTo)
{
    UseOptions("Speed Increase Per Multiple Items=0.2\r\n");
    CSprite* oldest = Spawn(0.0f, 0.0f);
    for (int i = 0; i < 2; ++i)
        Spawn(0.0f, 0.0f);
    CSprite* newest = Spawn(0.0f, 0.0f);
    oldest->Update();
    newest->Update();
    EXPECT_FLOAT_EQ(2.0f - (1.0f + 3.0f * 0.2f) / 60.0f, Balloon(oldest)->GetRemainingTime());
    EXPECT_FLOAT_EQ(2.0f - 1.0f / 60.0f, Balloon(newest)->GetRemainingTime());
    // 2 seconds at 1.6/60 a step: dead after 75 updates in all rather than 121.
    const int died = UpdatesUntilDead(oldest);
    EXPECT_GE(died, 73);
    EXPECT_LE(died, 75);
}

// The alpha always lies in [0, 1]: never a number that is none, however the options and the time
// fall. No fading share at all means opaque.
TEST_F(PointBalloonTest, AlphaStaysANumberBetweenZeroAndOne)
{
    struct SCase
    {
        const char* m_Options;
        int         m_Updates;      // updates before the alpha is read
        float       m_Alpha;        // < 0: anything in [0, 1]
    };
    const SCase cases[] = {
        { "Remain Opaque=100\r\n", 0, 1.0f },
        { "Remain Opaque=100\r\nDisplay Time=0\r\n", 0, 1.0f },
        { "Display Time=0\r\n", 0, 1.0f },
        { "Remain Opaque=0\r\n", 0, 1.0f },
        { "Remain Opaque=0\r\n", 60, -1.0f },
        { "Remain Opaque=50\r\nDisplay Time=0.1\r\n", 30, 0.0f },     // past its end: transparent
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.m_Options);
        SCOPED_TRACE(test.m_Updates);
        UseOptions(test.m_Options);
        CSprite* sprite = Spawn(0.0f, 0.0f);
        for (int update = 0; update < test.m_Updates; ++update)
            sprite->Update();
        const float alpha = Balloon(sprite)->GetAlpha();
        EXPECT_FALSE(std::isnan(alpha));
        EXPECT_GE(alpha, 0.0f);
        EXPECT_LE(alpha, 1.0f);
        if (test.m_Alpha >= 0.0f) {
            EXPECT_EQ(test.m_Alpha, alpha);
        }
    }
}

// Drawn: the text centred on the sprite's x above its start line, opaque at first and fainter
// while it fades; afterwards the shared "Transparent Mask" draws opaque again.
TEST_F(PointBalloonTest, DrawingCentresTheTextAndGivesTheAlphaBack)
{
    CBlitTablesScope tables;
    SetFrameBitDepth(32);           // glyphs of 32 bits, as on a 32-bit screen
    const int32_t font = AddBalloonFont(20.0f);
    UseOptions("Font To Print With=Balloon\r\nRemain Opaque=50\r\n");
    ASSERT_EQ(font, GetPointBalloonDisplayOptions()->m_FontToPrintWith);
    const int32_t pointSize = GetFontList()->GetItem(uint32_t(font))->GetPointSize();

    CSprite* sprite = Spawn(100.0f, 80.0f, "1,234");
    CFrame target;
    target.Create(200, 120, 32);
    auto drawAndMeasure = [&](int& left, int& right, int& top, int& brightest) {
        target.Fill(CPixelColor(0, 0, 0, 255));
        sprite->Draw(&target);
        left = 1000, right = -1, top = 1000, brightest = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 200; ++x) {
                CPixelColor pixel(0, 0, 0, 0);
                target.GetPixelColor(x, y, pixel);
                const int value = std::max({ int(pixel.m_Red), int(pixel.m_Green), int(pixel.m_Blue) });
                if (value == 0)
                    continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                brightest = std::max(brightest, value);
            }
    };
    int left, right, top, brightest;
    drawAndMeasure(left, right, top, brightest);
    ASSERT_GE(right, left) << "the text shows";
    EXPECT_NEAR(100.0, (left + right + 1) / 2.0, 2.0) << left << ".." << right;
    EXPECT_GE(top, 80 - pointSize);
    EXPECT_LT(top, 80 - pointSize + 6);
    EXPECT_GE(brightest, 250);
    EXPECT_EQ(1.0f, CBlitTrans::SInstance().GetAlpha());

    // Half of the fading share gone: about half as bright, about 15 pixels higher after 1.5
    // seconds, exactly as far as the text's top line moved.
    const int32_t startTop = Balloon(sprite)->GetTextTop(sprite, pointSize);
    for (int update = 0; update < 90; ++update)
        sprite->Update();
    const int32_t laterTop = Balloon(sprite)->GetTextTop(sprite, pointSize);
    EXPECT_NEAR(15, startTop - laterTop, 1);
    int fadedLeft, fadedRight, fadedTop, faded;
    drawAndMeasure(fadedLeft, fadedRight, fadedTop, faded);
    EXPECT_GT(faded, 90);
    EXPECT_LT(faded, 170);
    EXPECT_NEAR(top + laterTop - startTop, fadedTop, 1) << "the faint top row may vanish";
    EXPECT_NEAR((left + right) / 2.0, (fadedLeft + fadedRight) / 2.0, 1.0);
    EXPECT_EQ(1.0f, CBlitTrans::SInstance().GetAlpha());

    // A picture drawn with the shared blit type after the balloon is opaque.
    std::unique_ptr<CFrame> white(spritetest::MakeSolidFrame(4, 4, CPixelColor(255, 255, 255, 255)));
    target.Fill(CPixelColor(0, 0, 0, 255));
    sprite->Draw(&target);
    target.BlitAt(white.get(), 10, 10, &CBlitTrans::SInstance());
    CPixelColor after(0, 0, 0, 0);
    ASSERT_TRUE(target.GetPixelColor(11, 11, after));
    EXPECT_EQ(255, after.m_Red);
    EXPECT_EQ(255, after.m_Green);
    EXPECT_EQ(255, after.m_Blue);
}
