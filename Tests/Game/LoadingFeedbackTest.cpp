// The loading display: its tuning object, the 50 ms and due-frame rules, one frame per step, the
// bar against the loading total (capped at its frame), and the fatal cases of its named object.
#include "LoadingFeedback.h"

#include "Board/BoardTestSupport.h"
#include "GameBaseTestSupport.h"
#include "ImageFileTestSupport.h"
#include "ScreenTestSupport.h"

#include "ClassInfo.h"
#include "Debug.h"
#include "FrameList.h"
#include "ObjectStream.h"
#include "ScreenFrame.h"
#include "SequenceList.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace BoardTestSupport;
using namespace ImageFileTestSupport;

namespace {

int64_t g_ClockBase = 0;        // the microsecond value at which the ticks read g_TickBase
uint32_t g_TickBase = 0;
uint32_t g_Ticks = 0;

int64_t TestClock()
{
    return g_ClockBase + (int64_t(g_Ticks) - int64_t(g_TickBase)) * 1000;
}

const bool g_LoadingFeedbackReset = TestIsolation::AddReset([] {
    ResetLoadingFeedback();
    SetClockSource(nullptr);
    SetObjectReadHook(nullptr);
    CSequenceList* sequences = GetSequenceList();
    sequences->GetCount();
    sequences->RemoveAll();
});

const uint32_t kMarker = 0x010203;
const uint32_t kOutline = 0x1932C8;     // 25, 50, 200
const uint32_t kFill = 0x0F0F96;        // 15, 15, 150
const uint32_t kFrameColors[] = { 0xC00000, 0x00C000, 0x0000C0 };

void WriteSolidTga(const std::string& path, int width, int height, uint32_t rgb)
{
    WriteTextFile(path, "");
    WriteBytes(path, SolidTga(uint32_t(width), uint32_t(height), uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)));
}

// Sequences "Bubbles" (20 frames a second) and "Slow" (5), each of three 10 x 10 solid frames with
// the hot spot at the top left, and six frames of the frame list: eight entries in all.
class LoadingFeedbackTest : public ScreenTest::ScreenTestBase
{
protected:
    void SetUp() override
    {
        ScreenTestBase::SetUp();
        ASSERT_TRUE(OpenWindow(32, 32));
        SetFrameBitDepth(32);               // pictures load at the screen's depth, as in the game
        for (const char* name : { "Bubbles", "Slow" }) {
            for (int n = 0; n < 3; ++n)
                WriteSolidTga(std::string("Resources/-") + name + "/000" + std::to_string(n + 1) + ".tga", 10, 10,
                              kFrameColors[n]);
            WriteTextFile(std::string("Resources/-") + name + "/Properties.txt",
                          std::string("CSequence\r\n{\r\nCenter Hot Spot=0\r\nFrames Per Second=") +
                              (name[0] == 'B' ? "20" : "5") + "\r\n}\r\n");
        }
        for (int n = 0; n < 6; ++n)
            WriteSolidTga("Resources/Frames/Picture" + std::to_string(n) + ".tga", 4, 4, 0x808080);
        WriteGeneralObject("Loading Feedback Display Options", "CLoadingFeedbackDisplayOptions",
                           "Sequence To Use=Bubbles\r\n");
        StartGameLists();
        GetFramesList()->SetFolder("Frames", "Resources", 0);
        GetSequenceList()->SetFolder("Sequences", "Resources", 0);
        ASSERT_EQ(2u, GetSequenceList()->GetCount());
        ASSERT_EQ(6u, GetFramesList()->GetCount());

        g_ClockBase = GetMicroseconds();
        g_TickBase = GetTickCount();
        SetClockSource(TestClock);
    }

    // Paints the marker over the animation's place and the bar's, then calls the display at the
    // tick. True when it drew (the bar's frame appeared).
    bool CallAt(uint32_t ticks)
    {
        m_Screen->Lock();
        m_Screen->FillRectLTRB(0, 0, 800, 600, Color(kMarker));
        m_Screen->Unlock();
        g_Ticks = ticks;
        DrawLoadingFeedback();
        return Pixel(299, 570) == kOutline;
    }

    static CPixelColor Color(uint32_t rgb)
    {
        return CPixelColor(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255);
    }

    uint32_t Pixel(int x, int y)
    {
        m_Screen->Lock();
        CPixelColor color;
        m_Screen->GetPixelColor(x, y, color);
        m_Screen->Unlock();
        return uint32_t(color.m_Red) << 16 | uint32_t(color.m_Green) << 8 | color.m_Blue;
    }

    // Calls 51 ms apart until one draws (the due frame may be the one shown); false after five.
    bool DrawNext()
    {
        for (int tries = 0; tries < 5; ++tries) {
            m_Ticks += 51;
            if (CallAt(m_Ticks))
                return true;
        }
        return false;
    }

    uint32_t m_Ticks = 1000;

    // The shown frame's index by its colour; -1 for anything else.
    int ShownFrame()
    {
        const uint32_t color = Pixel(405, 305);
        for (int n = 0; n < 3; ++n)
            if (color == kFrameColors[n])
                return n;
        return -1;
    }

    // The first column right of the bar's left edge that is not filled, from 300 on.
    int BarRight()
    {
        int x = 300;
        while (x < 800 && Pixel(x, 570) == kFill)
            ++x;
        return x;
    }
};

} // namespace

TEST(LoadingFeedbackOptions, ClassPropertiesAndDefaults)
{
    CClassInfo* record = CLoadingFeedbackDisplayOptions::SGetClassInfo();
    EXPECT_STREQ("CLoadingFeedbackDisplayOptions", record->GetClassName());
    EXPECT_EQ(CObject::SGetClassInfo(), record->GetParent());
    EXPECT_EQ((std::vector<std::string>{ "Sequence To Use", "X Positon", "Y Positon", "Outline Color", "Fill Color" }),
              OwnPropertyNames(record));
    ExpectMembersInOrder(record, { "Sequence To Use", "X Positon", "Y Positon", "Fill Color", "Outline Color" });
    CLoadingFeedbackDisplayOptions options;
    EXPECT_EQ(0, options.m_SequenceToUse);
    EXPECT_EQ(400, options.m_XPosition);
    EXPECT_EQ(300, options.m_YPosition);
    EXPECT_EQ("25,50,200,255", PropertyText(&options, "Outline Color"));
    EXPECT_EQ("15,15,150,255", PropertyText(&options, "Fill Color"));
}

TEST_F(LoadingFeedbackTest, DrawsAtMostEvery50MillisecondsAndOneFrameAtATime)
{
    SetLoadingTotal(8);
    struct CStep
    {
        uint32_t m_Ticks;
        bool     m_Draws;
        int      m_Frame;      // shown after a draw
    };
    // "Bubbles" at 20 frames a second over 3 frames: the due frame is (ticks / 50) % 3.
    const CStep steps[] = {
        { 50, false, -1 },      // 50 after the start value 0: nothing
        { 51, true, 1 },        // due 1
        { 101, false, -1 },     // 50 after the last draw: nothing at all, the time stays
        { 102, true, 2 },       // due 2
        { 200, true, 0 },       // due 1, two frames on: the animation advances one
        { 300, false, -1 },     // due 0, the frame shown: no draw, but the time moves on
        { 350, false, -1 },     // 50 after that call
        { 351, true, 1 },
    };
    for (const CStep& step : steps) {
        SCOPED_TRACE(step.m_Ticks);
        EXPECT_EQ(step.m_Draws, CallAt(step.m_Ticks));
        if (step.m_Draws)
            EXPECT_EQ(step.m_Frame, ShownFrame());
        else
            EXPECT_EQ(kMarker, Pixel(405, 305)) << "nothing drawn";
    }
}

TEST_F(LoadingFeedbackTest, TwoCallsOnTheSameDueFrameDrawOnce)
{
    GetLoadingFeedbackDisplayOptions()->m_SequenceToUse = GetSequenceList()->FindIndex("Slow", -1);
    // 5 frames a second: the due frame is (ticks / 200) % 3.
    EXPECT_FALSE(CallAt(100)) << "due 0 is the frame shown";
    EXPECT_TRUE(CallAt(200));
    EXPECT_EQ(1, ShownFrame());
    EXPECT_FALSE(CallAt(300)) << "still due 1";
    EXPECT_TRUE(CallAt(400));
    EXPECT_EQ(2, ShownFrame());
}

TEST_F(LoadingFeedbackTest, TheBarShowsLoadedEntriesAgainstTheTotal)
{
    struct CCase
    {
        const char* m_What;
        uint32_t    m_Total;
        uint32_t    m_FramesLoaded;
        int         m_BarRight;     // first column not filled; 300: no bar
    };
    // The display itself loads its sequence: one entry besides the frames.
    const CCase cases[] = {
        { "total 1: the outline only", 1, 6, 300 },
        { "3 of 8: 37 percent", 8, 2, 374 },
        { "everything", 8, 6, 500 },
        { "more loaded than the total stops at 100 percent", 3, 6, 500 },
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.m_What);
        SetLoadingTotal(test.m_Total);
        CFrameList* frames = GetFramesList();
        for (uint32_t i = 0; i < frames->GetCount(); ++i) {
            if (i < test.m_FramesLoaded)
                frames->GetItem(i);
            else if (frames->IsItemLoaded(i))
                frames->FreeItemObject(i);
        }
        if (std::string(test.m_What) == "everything")
            GetSequenceList()->GetItem(1);
        ASSERT_TRUE(DrawNext());
        EXPECT_EQ(test.m_BarRight, BarRight());
        EXPECT_NE(kFill, Pixel(550, 570)) << "never past the frame";
        EXPECT_EQ(kOutline, Pixel(400, 564)) << "the outline's top";
        EXPECT_EQ(kOutline, Pixel(299, 575)) << "the outline's bottom left";
        EXPECT_EQ(kOutline, Pixel(500, 570)) << "the outline's right";
        EXPECT_EQ(kMarker, Pixel(520, 570)) << "right of the bar untouched";
    }
}

TEST_F(LoadingFeedbackTest, NoScreenOrNoSequenceDrawsNothing)
{
    SetLoadingTotal(8);
    GetLoadingFeedbackDisplayOptions();
    GetSequenceList()->RemoveAll();
    GetSequenceList()->SetFolder("Sequences", "Empty", 0);
    EXPECT_FALSE(CallAt(1000)) << "an empty sequence list: neither animation nor bar";
    EXPECT_EQ(kMarker, Pixel(300, 570));
}

TEST_F(LoadingFeedbackTest, ReadHookDrawsWhileObjectsLoad)
{
    SetLoadingTotal(8);
    ASSERT_TRUE(CallAt(5000));              // due 1
    m_Screen->Lock();
    m_Screen->FillRectLTRB(0, 0, 800, 600, Color(kMarker));
    m_Screen->Unlock();
    SetObjectReadHook(DrawLoadingFeedback);
    g_Ticks = 5051;                         // due 2
    delete ReadObjectText("CHudPosition\r\n{\r\n}\r\n");
    SetObjectReadHook(nullptr);
    EXPECT_EQ(kOutline, Pixel(299, 570)) << "drawn from inside the read";
    EXPECT_EQ(2, ShownFrame());
}

TEST(LoadingFeedbackFatal, MissingOrWrongOptionsEndTheProgram)
{
    struct CCase
    {
        const char* m_What;
        const char* m_Class;        // null: no object
        const char* m_Said;
    };
    const CCase cases[] = {
        { "missing", nullptr,
          "The game is looking for some data or a file but can not find it\\.  The item we are looking for is "
          "\"Loading Feedback Display Options\"" },
        { "another class", "CHudPosition",
          "The item \"Loading Feedback Display Options\" of the \"General Objects\" list is of class \"CHudPosition\"" },
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.m_What);
        EXPECT_EXIT(
            {
                dup2(2, 1);
                if (test.m_Class)
                    WriteGeneralObject("Loading Feedback Display Options", test.m_Class);
                StartGameLists();
                GetLoadingFeedbackDisplayOptions();
                exit(0);
            },
            testing::ExitedWithCode(255), test.m_Said);
    }
}
