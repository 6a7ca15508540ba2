// The back buffer: what each drawing call records in each dirty mode, which pixels the underlay
// and mark-only modes let through, the restore from the background and the copy of changed
// areas to a target that stands for the screen.
#include "DirtyRectFrame.h"

#include "BlitType.h"
#include "ClassInfoList.h"
#include "ClippedProxyFrame.h"
#include "ColorTables.h"
#include "ProxyTestSupport.h"
#include "SanitizerSupport.h"
#include "Shape2D.h"
#include "TrackedAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string.h>
#include <string>
#include <vector>

using ProxyTestSupport::Rect;
using ProxyTestSupport::Text;

namespace {

// A copy target: logs each Blit it is given and draws nothing.
class CBlitLogFrame : public CFrame
{
public:
    struct CCall
    {
        CFrameInterface*    m_Source;
        CRect               m_SourceRect;
        CRect               m_DestinationRect;
        CBlitType*          m_BlitType;
    };

    int Blit(CFrameInterface* source, CRect& sourceRect, CRect& destinationRect, CBlitType* blitType) override
    {
        m_Calls.push_back({ source, sourceRect, destinationRect, blitType });
        return 1;
    }

    // The destination rectangles in order, after checking that every call copied the same
    // rectangle from the expected source with the expected type.
    std::string Log(CFrameInterface* source, CBlitType* type)
    {
        std::string log;
        for (const CCall& call : m_Calls) {
            EXPECT_EQ(source, call.m_Source);
            EXPECT_EQ(type, call.m_BlitType);
            EXPECT_EQ(Text(call.m_DestinationRect), Text(call.m_SourceRect));
            log += (log.empty() ? "" : " ") + Text(call.m_DestinationRect);
        }
        m_Calls.clear();
        return log;
    }

    std::vector<CCall> m_Calls;
};

// The screen as the back buffer sees it: set by the fixture, answered by these two.
CFrameInterface*    g_TestScreen = nullptr;
float               g_TestBrightness = 1.0f;

CFrameInterface* TestScreen()
{
    return g_TestScreen;
}

float TestBrightness()
{
    return g_TestBrightness;
}

// Every pixel a different opaque colour.
void DrawPattern(CFrame& frame, uint32_t width, uint32_t height)
{
    frame.Create(width, height, 32);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = frame.GetPixels() + (size_t(frame.GetPlane0RowOffsets()[y]) + x) * 4;
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = uint8_t(x * 7 + y * 3);
            p[3] = 255;
        }
    }
}

// A 32-bit pixel as its bytes lie in memory, comparable with CPixelColor::GetWord.
uint32_t Word(CFrame& frame, int x, int y)
{
    uint32_t word;
    memcpy(&word, frame.GetPixels() + (size_t(frame.GetPlane0RowOffsets()[y]) + size_t(x)) * 4, 4);
    return word;
}

std::vector<uint8_t> Snapshot(CFrame& frame)
{
    const uint8_t* p = frame.GetPixels();
    return std::vector<uint8_t>(p, p + size_t(frame.GetStride()) * frame.GetHeight() * 4);
}

// The rectangle of pixels that differ between two snapshots of a frame of the given width; all
// zero when none do.
CRect ChangedArea(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after, int width)
{
    CRect area;
    bool any = false;
    for (size_t i = 0; i < before.size(); i += 4) {
        if (memcmp(&before[i], &after[i], 4) == 0)
            continue;
        const int x = int(i / 4) % width, y = int(i / 4) / width;
        if (!any) {
            area.Set(x, y, x + 1, y + 1);
            any = true;
        }
        area.left = std::min(area.left, x);
        area.top = std::min(area.top, y);
        area.right = std::max(area.right, x + 1);
        area.bottom = std::max(area.bottom, y + 1);
    }
    return area;
}

// The grid read back as its row runs, in row order.
std::string Runs(const CDirtyRects& grid)
{
    std::string runs;
    for (uint32_t row = 0; row < grid.GetRows(); ++row) {
        for (uint32_t column = 0; column < grid.GetColumns(); ++column) {
            if (!grid.GetCell(column, row))
                continue;
            CRect run;
            grid.GetRowRun(column, row, grid.GetColumns(), run.left, run.top, run.right, run.bottom);
            runs += (runs.empty() ? "" : " ") + Text(run);
        }
    }
    return runs;
}

} // namespace

class DirtyRectFrameTest : public ::testing::Test
{
protected:
    static const int kWidth = 160, kHeight = 96;        // 5 x 3 cells

    void SetUp() override
    {
        m_SavedFrameQuery = GetDirtyRectScreenFrameQuery();
        m_SavedBrightnessQuery = GetDirtyRectScreenBrightnessQuery();
        SetDirtyRectScreenQueries(TestScreen, TestBrightness);
        g_TestScreen = &m_Screen;
        g_TestBrightness = 1.0f;
        m_Normal = GetNormalBlitType();
        ASSERT_NE(nullptr, m_Normal);
        m_Screen.Create(kWidth, kHeight, 32);
        DrawPattern(m_Background, kWidth, kHeight);
    }

    void TearDown() override
    {
        SetDirtyRectScreenQueries(m_SavedFrameQuery, m_SavedBrightnessQuery);
        g_TestScreen = nullptr;
    }

    // The back buffer showing the background, every record empty.
    void MakeCleanBackBuffer(uint32_t buffers)
    {
        m_Frame.Create(kWidth, kHeight, 32);
        m_Frame.SetBackgroundFrame(&m_Background);
        m_Frame.Clear();
        m_Frame.SetBackBufferCount(buffers);
        ASSERT_TRUE(ShowsBackground(Rect(0, 0, kWidth, kHeight)));
    }

    bool ShowsBackground(const CRect& area)
    {
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (Word(m_Frame, x, y) != Word(m_Background, x, y))
                    return false;
        return true;
    }

    std::string Copy()
    {
        m_Frame.CopyDirtyToScreen(&m_Screen, m_Normal);
        return m_Screen.Log(&m_Frame, m_Normal);
    }

    DirtyRectScreenFrameQuery       m_SavedFrameQuery = nullptr;
    DirtyRectScreenBrightnessQuery  m_SavedBrightnessQuery = nullptr;
    CBlitType*                      m_Normal = nullptr;
    CBlitLogFrame                   m_Screen;
    CFrame                          m_Background;
    CDirtyRectFrame                 m_Frame;
};

TEST_F(DirtyRectFrameTest, ANewBackBufferHasThreeBuffersBlackAndTheNormalMode)
{
    CDirtyRectFrame frame;
    EXPECT_EQ(3u, frame.GetBackBufferCount());
    EXPECT_EQ(0u, frame.GetCurrentBuffer());
    EXPECT_EQ(0u, frame.GetDirtyMode());
    EXPECT_EQ(nullptr, frame.GetBackgroundFrame());
    EXPECT_EQ(Text(CPixelColor(0, 0, 0, 255)), Text(frame.GetClearColor()));
    EXPECT_EQ(0u, frame.GetRestoreSet().GetColumns()) << "no size yet, no cells";

    CClassInfo* info = GetClassInfoList().Find("CDirtyRectFrame");
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(CFrame::SGetClassInfo(), info->GetParent());
    EXPECT_EQ(CClassInfo::SComputeVersion(0.0f, 0, CFrame::SGetClassInfo()), info->GetVersion());
    EXPECT_FALSE(info->IsAbstract());
    CObject* made = GetClassInfoList().CreateObject("CDirtyRectFrame", __FILE__, __LINE__);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(info, made->GetClassInfo());
    delete made;
}

TEST_F(DirtyRectFrameTest, CreateSizesEveryGridAndTheFirstCopySendsTheWholeFrame)
{
    m_Frame.SetBackBufferCount(2);
    m_Frame.Create(150, 70, 32);
    const std::string whole = "{0,0,160,32} {0,32,160,64} {0,64,160,96}";     // the grid reaches past the picture
    for (uint32_t buffer = 0; buffer < 2; ++buffer) {
        EXPECT_EQ(5u, m_Frame.GetDrawnSet(buffer).GetColumns());
        EXPECT_EQ(3u, m_Frame.GetDrawnSet(buffer).GetRows());
        EXPECT_EQ(3u, m_Frame.GetPreviousSet(buffer).GetRows());
        EXPECT_EQ(whole, Runs(m_Frame.GetDrawnSet(buffer)));
        EXPECT_EQ("", Runs(m_Frame.GetPreviousSet(buffer)));
    }
    EXPECT_EQ(whole, Runs(m_Frame.GetRestoreSet()));

    // Runs at most one cell high; the target (160 x 96) is larger than the picture, so the runs
    // go out as the grid has them.
    EXPECT_EQ(whole, Copy());
    EXPECT_EQ("", Runs(m_Frame.GetDrawnSet(0)));
    EXPECT_EQ(whole, Runs(m_Frame.GetPreviousSet(0)));

    // A smaller target cuts every run to its size and drops runs wholly outside it.
    m_Frame.NextBuffer();
    CBlitLogFrame small;
    small.Create(100, 40, 32);
    m_Frame.CopyDirtyToScreen(&small, m_Normal);
    EXPECT_EQ("{0,0,100,32} {0,32,100,40}", small.Log(&m_Frame, m_Normal));
}

TEST_F(DirtyRectFrameTest, ABufferCountBelowOneIsOneAndNextBufferWraps)
{
    m_Frame.Create(kWidth, kHeight, 32);
    m_Frame.SetBackBufferCount(0);
    EXPECT_EQ(1u, m_Frame.GetBackBufferCount());
    m_Frame.NextBuffer();
    EXPECT_EQ(0u, m_Frame.GetCurrentBuffer());
    m_Frame.AddDirtyRectToCurrent(Rect(1, 1, 2, 2));
    EXPECT_EQ("{1,1,2,2}", Runs(m_Frame.GetDrawnSet(0)));

    m_Frame.SetBackBufferCount(3);
    EXPECT_EQ("", Runs(m_Frame.GetDrawnSet(0))) << "new grids are clean";
    EXPECT_EQ("", Runs(m_Frame.GetRestoreSet()));
    const uint32_t expected[] = { 1, 2, 0, 1 };
    for (uint32_t next : expected) {
        m_Frame.NextBuffer();
        EXPECT_EQ(next, m_Frame.GetCurrentBuffer());
    }
    m_Frame.SetBackBufferCount(2);
    EXPECT_EQ(0u, m_Frame.GetCurrentBuffer());
}

// Which records each call makes and whether it draws, in each mode; 7 stands for any value
// outside the named modes. Buffer 0 of three is current.
TEST_F(DirtyRectFrameTest, EachCallRecordsAndDrawsAsItsModeSays)
{
    enum ERecord { kNone, kCurrent, kAll, kRestore };
    struct CExpect
    {
        ERecord record;
        bool draws;
    };
    CFrame source;
    DrawPattern(source, 20, 20);
    CColorTable remap;
    remap.Allocate(COLOR_TABLE_PALETTE);
    CShape2D square(1, 10);
    square.MoveTo(40.0f, 40.0f);
    square.LineTo(60.0f, 40.0f);
    square.LineTo(60.0f, 60.0f);
    square.LineTo(40.0f, 60.0f);
    square.Close();
    const CPixelColor red(255, 0, 0, 255);
    const CExpect drawnLikeABlit[6] = { { kCurrent, true }, { kNone, false }, { kAll, true }, { kNone, true },
                                        { kRestore, false }, { kNone, true } };
    const CExpect alwaysCurrent[6] = { { kCurrent, true }, { kCurrent, true }, { kCurrent, true },
                                       { kCurrent, true }, { kCurrent, true }, { kCurrent, true } };

    struct CCase
    {
        const char* name;
        std::function<int(CDirtyRectFrame&)> call;
        const char* area;           // the run recorded
        CExpect modes[6];           // 0, 2, 3, 4, 5, 7
        const char* allArea = nullptr;  // what mode 3 records in the other buffers' sets, when not area
    };
    std::vector<CCase> cases = {
        { "Blit", [&](CDirtyRectFrame& f) { return f.BlitAt(&source, 40, 40, m_Normal); }, "{40,40,60,60}", {} },
        { "FillRect", [&](CDirtyRectFrame& f) { f.FillRect(Rect(40, 40, 60, 60), red); return 1; }, "{40,40,60,60}",
          {} },
        { "BlitX", [&](CDirtyRectFrame& f) {
              CBlitXParams params(&source, 40.0f, 40.0f, 0.0f, 1.0f, 1.0f, CPixelColor(255, 255, 255, 255), 0,
                                  0.0f, 0.0f, 1);
              params.m_DestRect = Rect(-7, -7, -7, -7);
              const int result = f.BlitX(params);
              EXPECT_EQ(Text(Rect(-7, -7, -7, -7)), Text(params.m_DestRect)) << "the caller's record is kept";
              return result;
          }, "{40,40,60,60}", {} },
        { "RenderShape2D", [&](CDirtyRectFrame& f) {
              CBlitXParams params;
              params.m_Tint = red;
              return f.RenderShape2D(square, params);
          }, "{40,40,60,60}",
          { { kCurrent, true }, { kNone, false }, { kAll, true }, { kNone, true }, { kNone, true }, { kNone, true } } },
        { "GetPixelsForWrite", [&](CDirtyRectFrame& f) {
              EXPECT_EQ(f.GetPixels(), f.GetPixelsForWrite(Rect(40, 40, 60, 60)));
              return 1;
          }, "{40,40,60,60}",
          { { kCurrent, false }, { kNone, false }, { kAll, false }, { kRestore, false }, { kNone, false },
            { kNone, false } } },
        { "DrawLine", [&](CDirtyRectFrame& f) { f.DrawLine(59, 59, 40, 40, red); return 1; }, "{40,40,60,60}", {} },
        { "SetPixel", [&](CDirtyRectFrame& f) { f.SetPixel(50, 50, red); return 1; }, "{50,50,51,51}", {} },
        { "ClearRectAndRecord", [&](CDirtyRectFrame& f) { f.ClearRectAndRecord(Rect(40, 40, 60, 60)); return 1; },
          "{40,40,60,60}", {} },
        // 32-bit frames are left as they are by the blended fill; the record is made all the same.
        { "FillRectBlend", [&](CDirtyRectFrame& f) { f.FillRectBlend(Rect(40, 40, 60, 60), remap); return 1; },
          "{40,40,60,60}",
          { { kCurrent, false }, { kCurrent, false }, { kCurrent, false }, { kCurrent, false },
            { kCurrent, false }, { kCurrent, false } } },
        { "ClearRect", [&](CDirtyRectFrame& f) { f.ClearRect(Rect(40, 40, 60, 60)); return 1; }, "",
          { { kNone, true }, { kNone, true }, { kNone, true }, { kNone, true }, { kNone, true }, { kNone, true } } },
        // floor(min) - 1 to ceil(max + 1) + 1, whatever the width. On 32 bits the line becomes a
        // shape, drawn and recorded as a shape is in the mode: in mode 3 the shape's own box
        // enters every buffer's set.
        { "DrawAntiAliasedLine", [&](CDirtyRectFrame& f) {
              f.DrawAntiAliasedLine(45.5f, 45.0f, 54.5f, 54.0f, red, 2.0f);
              return 1;
          }, "{44,44,57,56}",
          { { kCurrent, true }, { kCurrent, false }, { kAll, true }, { kCurrent, true }, { kCurrent, true },
            { kCurrent, true } }, "{44,44,56,55}" },
        { "Fill", [&](CDirtyRectFrame& f) { f.Fill(red); return 1; }, "{0,0,160,32} {0,32,160,64} {0,64,160,96}",
          {} },
    };
    for (CCase& c : cases) {
        const std::string name = c.name;
        if (name == "Blit" || name == "FillRect" || name == "BlitX")
            std::copy(drawnLikeABlit, drawnLikeABlit + 6, c.modes);
        else if (name == "DrawLine" || name == "SetPixel" || name == "ClearRectAndRecord" || name == "Fill")
            std::copy(alwaysCurrent, alwaysCurrent + 6, c.modes);
    }

    const uint32_t modes[6] = { 0, 2, 3, 4, 5, 7 };
    for (const CCase& c : cases) {
        for (int m = 0; m < 6; ++m) {
            SCOPED_TRACE(std::string(c.name) + " in mode " + std::to_string(modes[m]));
            MakeCleanBackBuffer(3);
            m_Frame.SetDirtyMode(modes[m]);
            const std::vector<uint8_t> before = Snapshot(m_Frame);
            const int result = c.call(m_Frame);
            EXPECT_EQ(c.modes[m].draws, before != Snapshot(m_Frame));
            const ERecord record = c.modes[m].record;
            const bool current = record == kCurrent || record == kAll;
            const bool restore = record == kCurrent || record == kRestore;
            const char* allArea = c.allArea ? c.allArea : c.area;
            EXPECT_EQ(current ? c.area : "", Runs(m_Frame.GetDrawnSet(0)));
            EXPECT_EQ(record == kAll ? allArea : "", Runs(m_Frame.GetDrawnSet(1)));
            EXPECT_EQ(record == kAll ? allArea : "", Runs(m_Frame.GetDrawnSet(2)));
            EXPECT_EQ(restore || c.allArea ? c.area : "", Runs(m_Frame.GetRestoreSet()));
            EXPECT_EQ("", Runs(m_Frame.GetPreviousSet(0)));
            if (modes[m] == DirtyModeUnderlay && (std::string(c.name) == "BlitX" ||
                                                  std::string(c.name) == "RenderShape2D")) {
                EXPECT_EQ(0, result);
            }
        }
    }
}

TEST_F(DirtyRectFrameTest, AMovingRectangleGoesOutAtBothPlacesAndTheOldOneIsRestored)
{
    MakeCleanBackBuffer(1);
    const CPixelColor red(255, 0, 0, 255);
    // Picture 1: drawn at (10, 10).
    m_Frame.FillRect(Rect(10, 10, 20, 20), red);
    EXPECT_EQ("{10,10,20,20}", Copy());
    // Picture 2: the old place restored, the new one drawn; both go out.
    m_Frame.Clear();
    EXPECT_TRUE(ShowsBackground(Rect(0, 0, kWidth, kHeight)));
    m_Frame.FillRect(Rect(100, 50, 110, 60), red);
    EXPECT_EQ("{10,10,20,20} {100,50,110,60}", Copy());
    EXPECT_EQ(red.GetWord(), Word(m_Frame, 105, 55));
    // Picture 3: nothing drawn; the restored place of picture 2 still goes out once.
    m_Frame.Clear();
    EXPECT_EQ("{100,50,110,60}", Copy());
    EXPECT_EQ("", Copy());
}

TEST_F(DirtyRectFrameTest, MarkOnlyDrawsNothingAndTheNextClearRepaintsFromTheBackground)
{
    MakeCleanBackBuffer(1);
    CFrame sprite;
    DrawPattern(sprite, 10, 10);
    // Pixels that differ from the background without any record, to see what Clear repaints.
    m_Frame.ClearRect(Rect(0, 0, kWidth, kHeight));
    ASSERT_EQ(0u, Word(m_Frame, 45, 45));
    m_Frame.SetDirtyMode(DirtyModeMarkOnly);
    const std::vector<uint8_t> before = Snapshot(m_Frame);
    m_Frame.FillRect(Rect(40, 40, 60, 50), CPixelColor(255, 0, 0, 255));
    CBlitXParams params(&sprite, 100.0f, 70.0f, 0.0f, 1.0f, 1.0f, CPixelColor(255, 255, 255, 255), 0, 0.0f, 0.0f, 1);
    EXPECT_EQ(1, m_Frame.BlitX(params));
    EXPECT_TRUE(before == Snapshot(m_Frame));
    EXPECT_EQ("{40,40,60,50} {100,70,110,80}", Runs(m_Frame.GetRestoreSet()));
    EXPECT_EQ("", Runs(m_Frame.GetDrawnSet(0)));

    m_Frame.Clear();
    EXPECT_TRUE(ShowsBackground(Rect(40, 40, 60, 50)));
    EXPECT_TRUE(ShowsBackground(Rect(100, 70, 110, 80)));
    EXPECT_EQ(Text(Rect(40, 40, 110, 80)), Text(ChangedArea(before, Snapshot(m_Frame), kWidth)));
    EXPECT_EQ("", Runs(m_Frame.GetRestoreSet()));
}

TEST_F(DirtyRectFrameTest, UnderlayDrawsOnlyIntoTheRestoreSetsCells)
{
    MakeCleanBackBuffer(1);
    const CPixelColor whiteColor(255, 255, 255, 255), blueColor(0, 0, 255, 255);
    CFrame white;
    white.Create(kWidth, kHeight, 32);
    white.Fill(whiteColor);
    // The restore set: a box inside cell (1, 1) and a run over three cells of row 2.
    m_Frame.AddDirtyRectToCurrent(Rect(40, 40, 50, 45));
    m_Frame.AddDirtyRectToCurrent(Rect(70, 66, 130, 70));
    const std::string restore = Runs(m_Frame.GetRestoreSet());
    const std::string drawn = Runs(m_Frame.GetDrawnSet(0));
    m_Frame.SetDirtyMode(DirtyModeUnderlay);

    // Onto an area outside the restore set: nothing.
    const std::vector<uint8_t> before = Snapshot(m_Frame);
    m_Frame.BlitAt(&white, 0, -64, m_Normal);
    m_Frame.FillRect(Rect(100, 0, 160, 40), blueColor);
    EXPECT_TRUE(before == Snapshot(m_Frame));

    // Over all of it: only the dirty cells' boxes change.
    m_Frame.BlitAt(&white, 0, 0, m_Normal);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool inside = (x >= 40 && x < 50 && y >= 40 && y < 45) || (x >= 70 && x < 130 && y >= 66 && y < 70);
            ASSERT_EQ(inside ? whiteColor.GetWord() : Word(m_Background, x, y), Word(m_Frame, x, y))
                << x << "," << y;
        }
    }

    // A fill reaching left of and above the frame still fills the dirty cells it overlaps.
    m_Frame.FillRect(Rect(-10, -10, 45, 200), blueColor);
    for (int y = 38; y < 47; ++y)
        for (int x = 38; x < 52; ++x)
            EXPECT_EQ(x < 45 && x >= 40 && y >= 40 && y < 45 ? blueColor.GetWord()
                      : x >= 40 && x < 50 && y >= 40 && y < 45 ? whiteColor.GetWord()
                                                                : Word(m_Background, x, y),
                      Word(m_Frame, x, y)) << x << "," << y;

    // Nothing was recorded by the underlay.
    EXPECT_EQ(restore, Runs(m_Frame.GetRestoreSet()));
    EXPECT_EQ(drawn, Runs(m_Frame.GetDrawnSet(0)));
}

TEST_F(DirtyRectFrameTest, RestoreUsesTheBackgroundOrTheClearColourOrZeroBytes)
{
    const CPixelColor red(255, 0, 0, 255);
    m_Frame.Create(kWidth, kHeight, 32);
    m_Frame.Fill(red);

    // No background, clear alpha 0: zero bytes. Clear empties the restore set, so a second
    // Clear changes nothing.
    m_Frame.SetClearColor(10, 20, 30, 0);
    m_Frame.Clear();
    EXPECT_EQ(0u, Word(m_Frame, 0, 0));
    EXPECT_EQ(0u, Word(m_Frame, kWidth - 1, kHeight - 1));
    EXPECT_EQ("", Runs(m_Frame.GetRestoreSet()));
    m_Frame.ClearRect(Rect(0, 0, 10, 10));      // recorded nowhere
    m_Frame.Fill(red);
    m_Frame.SetClearColor(10, 20, 30, 255);
    m_Frame.Clear();
    EXPECT_EQ(CPixelColor(10, 20, 30, 255).GetWord(), Word(m_Frame, 80, 50));

    // RestoreDirtyAreas keeps the restore set.
    m_Frame.FillRect(Rect(5, 5, 8, 8), red);
    m_Frame.RestoreDirtyAreas();
    EXPECT_EQ(CPixelColor(10, 20, 30, 255).GetWord(), Word(m_Frame, 6, 6));
    EXPECT_EQ("{5,5,8,8}", Runs(m_Frame.GetRestoreSet()));
}

TEST_F(DirtyRectFrameTest, ASmallerBackgroundIsReadOnlyWithinItsOwnSize)
{
    const CPixelColor red(255, 0, 0, 255);
    CFrame small;
    DrawPattern(small, 50, 40);
    m_Frame.Create(kWidth, kHeight, 32);
    m_Frame.Fill(red);
    m_Frame.SetBackgroundFrame(&small);
    m_Frame.Clear();
    EXPECT_EQ(Word(small, 49, 39), Word(m_Frame, 49, 39));
    EXPECT_EQ(Word(small, 0, 0), Word(m_Frame, 0, 0));
    EXPECT_EQ(red.GetWord(), Word(m_Frame, 50, 0));
    EXPECT_EQ(red.GetWord(), Word(m_Frame, 0, 40));
    EXPECT_EQ(red.GetWord(), Word(m_Frame, kWidth - 1, kHeight - 1));
}

TEST_F(DirtyRectFrameTest, ClearAllAndMarkDirtyRestoresFromTheGivenFrameAndEndFullRedrawFromTheBackground)
{
    MakeCleanBackBuffer(1);
    CFrame other;
    other.Create(kWidth, kHeight, 32);
    other.Fill(CPixelColor(0, 255, 0, 255));
    m_Frame.FillRect(Rect(10, 10, 20, 20), CPixelColor(255, 0, 0, 255));

    m_Frame.ClearAllAndMarkDirty(&other);
    EXPECT_EQ(CPixelColor(0, 255, 0, 255).GetWord(), Word(m_Frame, 15, 15));
    EXPECT_EQ(Word(m_Background, 25, 25), Word(m_Frame, 25, 25));
    EXPECT_EQ(&m_Background, m_Frame.GetBackgroundFrame());
    EXPECT_EQ(uint32_t(DirtyModeMarkOnly), m_Frame.GetDirtyMode());
    EXPECT_EQ("", Runs(m_Frame.GetRestoreSet()));

    m_Frame.FillRect(Rect(12, 12, 18, 18), CPixelColor(255, 0, 0, 255));   // marked only
    m_Frame.EndFullRedraw();
    EXPECT_EQ(uint32_t(DirtyModeNormal), m_Frame.GetDirtyMode());
    EXPECT_TRUE(ShowsBackground(Rect(12, 12, 18, 18)));
    EXPECT_EQ(CPixelColor(0, 255, 0, 255).GetWord(), Word(m_Frame, 11, 11));
    EXPECT_EQ("{12,12,18,18}", Runs(m_Frame.GetRestoreSet())) << "kept for the next picture";
}

// Pictures of moving things over two layers, composed once through the restore from the given
// frame then the background (ClearAllAndMarkDirty, EndFullRedraw) and once through the noted
// restore (BeginMarkedRestore, EndMarkedRestore): every picture the same bytes. The marks cover
// cells wholly, partly, both ways round the last picture's boxes and not at all; some pictures
// draw in the normal mode in the middle of the pass, which must see the noted restore done.
TEST_F(DirtyRectFrameTest, TheMarkedRestoreGivesThePicturesOfTheRestoreThenTheBackground)
{
    CFrame scene, sprite;
    DrawPattern(scene, kWidth, kHeight);
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
            scene.GetPixels()[(size_t(scene.GetPlane0RowOffsets()[y]) + x) * 4] = uint8_t(200 - x);
    DrawPattern(sprite, 50, 37);
    CDirtyRectFrame noted;
    for (CDirtyRectFrame* frame : { &m_Frame, &noted }) {
        frame->Create(kWidth, kHeight, 32);
        frame->SetBackgroundFrame(&m_Background);
        frame->Clear();
        frame->SetBackBufferCount(2);
    }
    // Each picture: where the moving thing is marked and drawn, and whether a fill lands in
    // the normal mode during the marking.
    struct { int m_MarkX, m_MarkY, m_DrawX, m_DrawY; bool m_FillInPass; } pictures[] = {
        { 0, 0, 0, 0, false },      { 1, 0, 1, 0, false },      { 3, 2, 3, 2, false },    { -20, 5, 40, 60, false },
        { 40, 60, 41, 61, false },  { 41, 61, 40, 60, true },   { 120, -10, 7, 7, false }, { 7, 7, 7, 7, false },
        { 8, 30, 70, 30, true },    { 70, 31, 69, 30, false },  { 200, 200, 5, 5, false }, { 5, 5, 100, 50, false },
        { 100, 50, 99, 49, false }, { 33, 33, 33, 33, false },  { 32, 32, 64, 0, false },
    };
    int number = 0;
    for (const auto& picture : pictures) {
        for (CDirtyRectFrame* frame : { &m_Frame, &noted }) {
            const bool old = frame == &m_Frame;
            if (old)
                frame->ClearAllAndMarkDirty(&scene);
            else
                frame->BeginMarkedRestore(&scene);
            frame->BlitAt(&sprite, picture.m_MarkX, picture.m_MarkY, m_Normal);
            if (picture.m_FillInPass) {
                frame->SetDirtyMode(DirtyModeNormal);
                frame->FillRect(Rect(60, 10, 90, 20), CPixelColor(9, 200, 9, 255));
                frame->SetDirtyMode(DirtyModeMarkOnly);
            }
            if (old)
                frame->EndFullRedraw();
            else
                frame->EndMarkedRestore();
            frame->BlitAt(&sprite, picture.m_DrawX, picture.m_DrawY, m_Normal);
            frame->FillRect(Rect(number * 9 % 150, 80, number * 9 % 150 + 5, 84), CPixelColor(250, 1, 1, 255));
        }
        ASSERT_EQ(Snapshot(m_Frame), Snapshot(noted)) << "picture " << number;
        ASSERT_EQ(Runs(m_Frame.GetRestoreSet()), Runs(noted.GetRestoreSet())) << "picture " << number;
        ++number;
    }
}

TEST_F(DirtyRectFrameTest, TheBoundsOverrideClipsDrawingAndTheRestore)
{
    MakeCleanBackBuffer(1);
    m_Frame.ClearRect(Rect(0, 0, kWidth, kHeight));
    CRect bounds = Rect(0, 0, 64, 32);
    m_Frame.SetBoundsOverride(&bounds);
    CRect reported;
    m_Frame.GetBounds(reported);
    EXPECT_EQ(Text(bounds), Text(reported));

    m_Frame.AddDirtyRect(Rect(0, 0, kWidth, kHeight));
    m_Frame.RestoreDirtyAreas();
    EXPECT_TRUE(ShowsBackground(Rect(0, 0, 64, 32)));
    EXPECT_EQ(0u, Word(m_Frame, 64, 0));
    EXPECT_EQ(0u, Word(m_Frame, 0, 32));

    m_Frame.SetBoundsOverride(nullptr);
    m_Frame.GetBounds(reported);
    EXPECT_EQ(Text(Rect(0, 0, kWidth, kHeight)), Text(reported));
}

TEST_F(DirtyRectFrameTest, EachBufferSendsWhatItWasGivenAndOnceMoreAfterwards)
{
    MakeCleanBackBuffer(3);
    auto copies = [&](int count) {
        std::string log;
        for (int i = 0; i < count; ++i) {
            log += "[" + Copy() + "]";
            m_Frame.NextBuffer();
        }
        return log;
    };
    // To every buffer.
    m_Frame.AddDirtyRect(Rect(10, 10, 20, 20));
    EXPECT_EQ("{10,10,20,20}", Runs(m_Frame.GetRestoreSet()));
    EXPECT_EQ("[{10,10,20,20}][{10,10,20,20}][{10,10,20,20}]", copies(3));
    EXPECT_EQ("[{10,10,20,20}][{10,10,20,20}][{10,10,20,20}]", copies(3));
    EXPECT_EQ("[][][]", copies(3));

    // Drawn in mode 0 with buffer 1 current: only buffer 1 sends it.
    m_Frame.NextBuffer();
    m_Frame.FillRect(Rect(40, 40, 50, 50), CPixelColor(255, 0, 0, 255));
    EXPECT_EQ("[{40,40,50,50}][][]", copies(3));
    EXPECT_EQ("[{40,40,50,50}][][]", copies(3));
    EXPECT_EQ("[][][]", copies(3));

    // InvalidateRect is AddDirtyRect; ClearCurrentBufferSets forgets the current buffer's part.
    m_Frame.InvalidateRect(Rect(0, 70, 5, 75));
    m_Frame.ClearCurrentBufferSets();
    EXPECT_EQ("[][{0,70,5,75}][{0,70,5,75}]", copies(3));
    EXPECT_EQ("[][{0,70,5,75}][{0,70,5,75}]", copies(3));

    // InvalidateAll: every buffer sends the whole picture.
    m_Frame.InvalidateAll();
    const std::string whole = "{0,0,160,32} {0,32,160,64} {0,64,160,96}";
    EXPECT_EQ("[" + whole + "][" + whole + "][" + whole + "]", copies(3));
    EXPECT_EQ(whole, Runs(m_Frame.GetRestoreSet()));
}

TEST_F(DirtyRectFrameTest, AChangeOfTheScreensBrightnessSendsTheWholePicture)
{
    const std::string whole = "{0,0,160,32} {0,32,160,64} {0,64,160,96}";
    MakeCleanBackBuffer(2);
    EXPECT_EQ("", Copy()) << "the screen's brightness is the one a new buffer assumes";

    g_TestBrightness = 0.5f;
    EXPECT_EQ(whole, Copy());
    // Through its previous set the buffer sends it once more, and then nothing.
    EXPECT_EQ(whole, Copy());
    EXPECT_EQ("", Copy());
    // Each buffer keeps the brightness of its own last copy.
    m_Frame.NextBuffer();
    EXPECT_EQ(whole, Copy());
    EXPECT_EQ(whole, Copy());
    EXPECT_EQ("", Copy());

    // A target that is not the screen never looks at the brightness.
    g_TestBrightness = 0.25f;
    CBlitLogFrame other;
    other.Create(kWidth, kHeight, 32);
    m_Frame.CopyDirtyToScreen(&other, m_Normal);
    EXPECT_EQ("", other.Log(&m_Frame, m_Normal));
    EXPECT_EQ(whole, Copy());

    // Without the screen's answers no target is the screen.
    SetDirtyRectScreenQueries(nullptr, nullptr);
    m_Frame.CopyDirtyToScreen(&m_Screen, m_Normal);
    m_Frame.CopyDirtyToScreen(&m_Screen, m_Normal);
    m_Screen.m_Calls.clear();
    g_TestBrightness = 1.0f;
    EXPECT_EQ("", Copy());
}

TEST_F(DirtyRectFrameTest, APictureCycleAllocatesNothing)
{
    MakeCleanBackBuffer(1);
    CFrame screen, sprite;
    DrawPattern(screen, kWidth, kHeight);
    DrawPattern(sprite, 40, 40);
    auto picture = [&](int x) {
        m_Frame.ClearAllAndMarkDirty(&m_Background);
        m_Frame.BlitAt(&sprite, x, 20, m_Normal);
        m_Frame.EndFullRedraw();
        m_Frame.SetDirtyMode(DirtyModeUnderlay);
        m_Frame.BlitAt(&sprite, 0, 0, m_Normal);
        m_Frame.FillRect(Rect(0, 0, kWidth, kHeight), CPixelColor(9, 9, 9, 255));
        // The moving layer over the static one, as the game draws it.
        m_Frame.SetDirtyMode(DirtyModeNormal);
        m_Frame.BlitAt(&sprite, x, 20, m_Normal);
        m_Frame.BlitAt(&sprite, x + 5, 50, m_Normal);
        m_Frame.DrawLine(0, 0, x, 90, CPixelColor(1, 2, 3, 255));
        m_Frame.CopyDirtyToScreen(&screen, m_Normal);
        m_Frame.NextBuffer();
    };
    picture(0);
    const uint32_t next = GetAllocationCounter();
    for (int x = 3; x < 120; x += 7)
        picture(x);
    if (!kBlocksAreSeparate) {
        EXPECT_EQ(next, GetAllocationCounter());
    }
    // The screen holds what the back buffer holds.
    for (int y = 0; y < kHeight; y += 5)
        for (int x = 0; x < kWidth; x += 5)
            ASSERT_EQ(Word(m_Frame, x, y), Word(screen, x, y)) << x << "," << y;
}

// An owner's kept area: left as it is, unrestored and unsent, while nothing else reaches it; what
// reaches it before the owner's call in a picture first finds the background there again, what
// reaches it after the call is restored with the next picture, restores inside the exempt
// rectangle leave it kept, and a picture without the owner's call ends with the background sent.
TEST_F(DirtyRectFrameTest, AKeptAreaStaysUntilSomethingElseReachesIt)
{
    const CRect kept = Rect(40, 20, 100, 60), exempt = Rect(64, 32, 96, 50);
    const CPixelColor owner(1, 2, 250, 255), other(250, 2, 1, 255);
    CFrame sprite;
    DrawPattern(sprite, 8, 8);
    struct SCase
    {
        const char*             m_What;
        std::function<void()>   m_BeforeCall;       // after the restore, before the owner's call
        bool                    m_Call;
        std::function<void()>   m_AfterCall;
        bool                    m_KeptAfter;        // still kept at the end of the picture
        CRect                   m_Other;            // where the other colour shows; empty: nowhere
        CRect                   m_Picture;          // where a smoothed picture shows (unchecked)
    };
    auto nothing = [] {};
    auto movedBlit = [&](float x, float y) {
        return [&, x, y] {
            CBlitXParams params(&sprite, x, y, 0.0f, 1.0f, 1.0f, CPixelColor(255, 255, 255, 255), 0, 0.0f, 0.0f, 1);
            m_Frame.BlitX(params);
        };
    };
    const SCase cases[] = {
        { "nothing else", nothing, true, nothing, true, CRect(), CRect() },
        { "a fill across its edge before the call",
          [&] { m_Frame.FillRect(Rect(90, 10, 120, 30), other); }, true, nothing, false, Rect(90, 10, 120, 30),
          CRect() },
        { "a fill beside it", [&] { m_Frame.FillRect(Rect(100, 20, 130, 60), other); }, true, nothing, true,
          Rect(100, 20, 130, 60), CRect() },
        { "a mark across it", [&] { m_Frame.FillRect(Rect(30, 30, 50, 40), other); }, true, nothing, false, CRect(),
          CRect() },
        { "a fill inside the exempt rectangle before the call",
          [&] { m_Frame.FillRect(Rect(70, 40, 80, 45), other); }, true, nothing, false, Rect(70, 40, 80, 45), CRect() },
        { "a fill inside the exempt rectangle after the call", nothing, true,
          [&] { m_Frame.FillRect(Rect(70, 40, 80, 45), other); }, true, Rect(70, 40, 80, 45), CRect() },
        { "a fill across it after the call", nothing, true, [&] { m_Frame.FillRect(Rect(50, 50, 60, 70), other); },
          false, Rect(50, 50, 60, 70), CRect() },
        { "a moved blit onto it", movedBlit(44.5f, 24.5f), true, nothing, false, CRect(), Rect(42, 22, 56, 36) },
        { "a moved blit far from it", movedBlit(140.5f, 80.5f), true, nothing, true, CRect(), Rect(138, 78, 152, 92) },
        // Within its generous reach but not onto it: a picture just past each edge.
        { "a moved blit beside its right edge", movedBlit(102.5f, 30.5f), true, nothing, true, CRect(),
          Rect(100, 28, 114, 42) },
        { "a moved blit just above it", movedBlit(60.5f, 10.5f), true, nothing, true, CRect(), Rect(58, 8, 72, 20) },
        { "a moved blit whose smoothed edge reaches it", movedBlit(99.5f, 30.5f), true, nothing, false, CRect(),
          Rect(96, 28, 110, 42) },
        { "no call from the owner", nothing, false, nothing, false, CRect(), CRect() },
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_What);
        MakeCleanBackBuffer(1);
        // The owner's picture: drawn where nothing restores it and kept, then a still picture;
        // in both, something drawn in the exempt rectangle as the owner's own every picture.
        m_Frame.BeginMarkedRestore(&m_Background);
        m_Frame.EndMarkedRestore();
        m_Frame.SetDirtyMode(DirtyModePersistent);
        m_Frame.FillRect(kept, owner);
        m_Frame.SetDirtyMode(DirtyModeNormal);
        for (int still = 0; still < 2; ++still) {
            if (still) {
                m_Frame.BeginMarkedRestore(&m_Background);
                m_Frame.EndMarkedRestore();
            }
            m_Frame.KeepArea(kept, exempt);
            m_Frame.FillRect(Rect(66, 34, 70, 38), other);
            Copy();
        }

        const bool mark = strstr(c.m_What, "mark") != nullptr;
        m_Frame.BeginMarkedRestore(&m_Background);
        if (mark)
            c.m_BeforeCall();
        m_Frame.EndMarkedRestore();
        // The exempt rectangle's own drawing was restored without releasing the area.
        EXPECT_TRUE(ShowsBackground(Rect(66, 34, 70, 38)));
        if (!mark)
            c.m_BeforeCall();
        // Released, the area would be drawn anew by its owner; here the owner goes.
        const bool keptAtCall = m_Frame.IsAreaKept(kept, exempt);
        if (c.m_Call && keptAtCall)
            m_Frame.KeepArea(kept, exempt);
        c.m_AfterCall();
        const std::string sent = Copy();
        EXPECT_EQ(c.m_KeptAfter, m_Frame.IsAreaKept(kept, exempt));
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const CRect pixel = Rect(x, y, x + 1, y + 1);
                if (c.m_Picture.Intersects(pixel))
                    continue;
                uint32_t expected = Word(m_Background, x, y);
                if (c.m_Other.Intersects(pixel))
                    expected = other.GetWord();
                else if (kept.Intersects(pixel) && keptAtCall && c.m_Call && !Rect(66, 34, 70, 38).Intersects(pixel))
                    expected = owner.GetWord();
                ASSERT_EQ(expected, Word(m_Frame, x, y)) << x << "," << y;
            }
        // Sent only when it changed: the background, in place of what the owner left.
        EXPECT_EQ(!c.m_KeptAfter, sent.find("{40,20,") != std::string::npos) << sent;
        // What reached it after the call is restored with the next picture.
        m_Frame.BeginMarkedRestore(&m_Background);
        m_Frame.EndMarkedRestore();
        if (!c.m_KeptAfter) {
            EXPECT_TRUE(ShowsBackground(kept));
        }
    }
}

// ---- the cover -----------------------------------------------------------------------------------

namespace {

// A picture whose every pixel has a colour and an alpha of its own, some clear, some opaque.
void DrawTranslucentPattern(CFrame& frame, uint32_t width, uint32_t height)
{
    DrawPattern(frame, width, height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            frame.GetPixels()[(size_t(frame.GetPlane0RowOffsets()[y]) + x) * 4 + 3] = uint8_t((x * 37 + y * 11) % 256);
}

// Whether the grid's dirty cells all lie within the other's, each box within the other's box.
bool WithinGrid(const CDirtyRects& inner, const CDirtyRects& outer)
{
    for (uint32_t row = 0; row < inner.GetRows(); ++row)
        for (uint32_t column = 0; column < inner.GetColumns(); ++column) {
            if (!inner.GetCell(column, row))
                continue;
            if (!outer.GetCell(column, row))
                return false;
            const CDirtyRects::CCell& a = inner.GetCellRecord(column, row);
            const CDirtyRects::CCell& b = outer.GetCellRecord(column, row);
            if (a.m_X0 < b.m_X0 || a.m_Y0 < b.m_Y0 || a.m_X1 > b.m_X1 || a.m_Y1 > b.m_Y1)
                return false;
        }
    return true;
}

// Whether the grid's boxes hold the pixel.
bool GridHolds(const CDirtyRects& grid, int x, int y)
{
    const uint32_t column = uint32_t(x) >> 5, row = uint32_t(y) >> 5;
    if (!grid.GetCell(column, row))
        return false;
    const CDirtyRects::CCell& cell = grid.GetCellRecord(column, row);
    const int cx = x - int(column) * 32, cy = y - int(row) * 32;
    return cx >= cell.m_X0 && cx < cell.m_X1 && cy >= cell.m_Y0 && cy < cell.m_Y1;
}

// A screen that counts the pixels it is sent.
class CCountingFrame : public CFrame
{
public:
    int Blit(CFrameInterface* source, CRect& sourceRect, CRect& destinationRect, CBlitType* blitType) override
    {
        m_Sent += size_t(destinationRect.right - destinationRect.left) * size_t(destinationRect.bottom - destinationRect.top);
        return CFrame::Blit(source, sourceRect, destinationRect, blitType);
    }

    size_t m_Sent = 0;
};

// Two back buffers over the background, each with a screen for every buffer of its ring: one
// drawn the way under test, the other the plain way it must match.
void MakeComparedPair(CFrame& background, int width, int height, uint32_t buffers, CDirtyRectFrame (&frames)[2],
                      CCountingFrame (&screens)[2][3])
{
    for (int i = 0; i < 2; ++i) {
        frames[i].Create(width, height, 32);
        frames[i].SetBackgroundFrame(&background);
        frames[i].SetBackBufferCount(buffers);
        frames[i].InvalidateAll();
        for (CCountingFrame& screen : screens[i])
            screen.Create(width, height, 32);
    }
}

} // namespace

// Every drawing call, in the modes that draw or mark, on a back buffer with a cover (two
// rectangles: one over two whole cells and parts of others, one across cell edges) and on one
// without: outside the cover the same pixels (a piece of a blend, a smoothed, scaled or turned
// picture gives there what the whole gives), inside it the pixels as they were; the records no
// more than without the cover, none on a cell wholly under it, and every changed pixel in them.
TEST_F(DirtyRectFrameTest, UnderACoverDrawingLeavesItsPixelsAndRecordsOnlyWhatLiesOutside)
{
    CBlitType* mask = CBlitTypeList::Get().GetValue(BLIT_TYPE_TRANSPARENT_MASK);
    ASSERT_NE(nullptr, mask);
    CFrame picture;
    DrawTranslucentPattern(picture, 70, 45);
    const CRect cover[2] = { Rect(30, 32, 97, 64), Rect(100, 10, 131, 50) };
    const CPixelColor halfRed(255, 0, 0, 128);
    const auto blitX = [&](float x, float y, float angle, float scale) {
        return [&picture, x, y, angle, scale](CDirtyRectFrame& f) {
            CBlitXParams params(&picture, x, y, angle, scale, scale, CPixelColor(255, 255, 255, 255), 0, 0.0f, 0.0f, 1);
            return f.BlitX(params);
        };
    };
    struct CCase
    {
        const char* name;
        std::function<int(CDirtyRectFrame&)> call;
    };
    const CCase cases[] = {
        { "blended blit", [&](CDirtyRectFrame& f) { return f.BlitAt(&picture, 20, 15, mask); } },
        { "blit wholly under the cover", [&](CDirtyRectFrame& f) {
              CRect from = Rect(0, 0, 20, 20), to = Rect(40, 36, 60, 56);
              return f.Blit(&picture, from, to, mask);
          } },
        { "opaque blit", [&](CDirtyRectFrame& f) { return f.BlitAt(&picture, 60, 5, m_Normal); } },
        { "blended fill", [&](CDirtyRectFrame& f) { f.FillRect(Rect(10, 20, 140, 70), halfRed); return 1; } },
        { "smoothed moved picture", blitX(23.3f, 17.6f, 0.0f, 1.0f) },
        { "smoothed scaled picture", blitX(41.7f, 20.2f, 0.0f, 1.37f) },
        { "smoothed turned picture", blitX(62.5f, 30.25f, 33.0f, 0.9f) },
        { "picture wholly under the cover", [&](CDirtyRectFrame& f) {
              CBlitXParams params(&picture, 45.3f, 35.6f, 0.0f, 0.5f, 0.5f, CPixelColor(255, 255, 255, 255), 0, 0.0f, 0.0f, 1);
              EXPECT_EQ(1, f.BlitX(params)) << "drawn, as far as the caller can tell";
              return 1;
          } },
        { "line", [&](CDirtyRectFrame& f) { f.DrawLine(5, 70, 150, 20, halfRed); return 1; } },
        { "smooth line", [&](CDirtyRectFrame& f) { f.DrawAntiAliasedLine(5.5f, 60.0f, 150.0f, 30.5f, halfRed, 1.0f); return 1; } },
        { "pixel under the cover", [&](CDirtyRectFrame& f) { f.SetPixel(50, 40, halfRed); return 1; } },
        { "pixel outside", [&](CDirtyRectFrame& f) { f.SetPixel(98, 40, halfRed); return 1; } },
        { "cleared rectangle", [&](CDirtyRectFrame& f) { f.ClearRectAndRecord(Rect(25, 30, 105, 40)); return 1; } },
    };
    const uint32_t modes[] = { DirtyModeNormal, DirtyModePersistent, DirtyModeMarkOnly };
    CDirtyRectFrame uncovered;
    for (const CCase& c : cases)
        for (uint32_t mode : modes) {
            SCOPED_TRACE(std::string(c.name) + " in mode " + std::to_string(mode));
            MakeCleanBackBuffer(3);
            uncovered.Create(kWidth, kHeight, 32);
            uncovered.SetBackgroundFrame(&m_Background);
            uncovered.Clear();
            uncovered.SetBackBufferCount(3);
            m_Frame.SetCover(cover, 2);
            ASSERT_TRUE(m_Frame.HasCover());
            m_Frame.SetDirtyMode(mode);
            uncovered.SetDirtyMode(mode);
            const std::vector<uint8_t> before = Snapshot(m_Frame);
            c.call(m_Frame);
            c.call(uncovered);
            const std::vector<uint8_t> after = Snapshot(m_Frame), whole = Snapshot(uncovered);
            int differing = 0, changedOutside = 0, unrecorded = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const size_t at = (size_t(y) * kWidth + size_t(x)) * 4;
                    const bool under = (x >= 30 && x < 97 && y >= 32 && y < 64) ||
                                       (x >= 100 && x < 131 && y >= 10 && y < 50);
                    const std::vector<uint8_t>& expected = under ? before : whole;
                    differing += memcmp(&after[at], &expected[at], 4) != 0;
                    const bool changed = memcmp(&after[at], &before[at], 4) != 0;
                    changedOutside += changed;
                    // Mode 3 records blits and fills in every buffer; lines and pixels always go to
                    // the current buffer.
                    unrecorded += changed && !GridHolds(m_Frame.GetDrawnSet(0), x, y) &&
                                  !GridHolds(m_Frame.GetDrawnSet(1), x, y);
                }
            EXPECT_EQ(0, differing);
            EXPECT_EQ(0, unrecorded);
            const std::string name = c.name;
            if (name.find("under the cover") == std::string::npos && mode != DirtyModeMarkOnly) {
                EXPECT_LT(0, changedOutside) << "the case draws outside the cover";
            }
            for (uint32_t buffer = 0; buffer < 3; ++buffer)
                EXPECT_TRUE(WithinGrid(m_Frame.GetDrawnSet(buffer), uncovered.GetDrawnSet(buffer))) << buffer;
            EXPECT_TRUE(WithinGrid(m_Frame.GetRestoreSet(), uncovered.GetRestoreSet()));
            // Cells (1, 1) and (2, 1) lie wholly under the cover: nothing drawn is recorded there.
            // A smooth line on 32 bits becomes a shape, whose reach is known only once drawn: it
            // is recorded whole.
            if (std::string(c.name) == "smooth line")
                continue;
            for (uint32_t column : { 1u, 2u }) {
                EXPECT_EQ(0u, m_Frame.GetDrawnSet(0).GetCell(column, 1));
                EXPECT_EQ(0u, m_Frame.GetDrawnSet(1).GetCell(column, 1));
                EXPECT_EQ(0u, m_Frame.GetRestoreSet().GetCell(column, 1));
            }
        }
}

// Records that say an area changed whatever was drawn stay whole under the cover, and the
// cover ends with the picture's copy.
TEST_F(DirtyRectFrameTest, UnderACoverInvalidationsStayWholeAndTheCopyEndsIt)
{
    const CRect cover = Rect(32, 32, 96, 64);
    const std::function<void(CDirtyRectFrame&)> calls[] = {
        [](CDirtyRectFrame& f) { f.AddDirtyRect(Rect(20, 20, 110, 70)); },
        [](CDirtyRectFrame& f) { f.InvalidateRect(Rect(40, 40, 50, 50)); },
        [](CDirtyRectFrame& f) { f.AddDirtyRectToCurrent(Rect(20, 20, 110, 70)); },
        [](CDirtyRectFrame& f) { f.RecordForScreenOnly(Rect(40, 40, 50, 50)); },
        [](CDirtyRectFrame& f) { EXPECT_NE(nullptr, f.GetPixelsForWrite(Rect(40, 40, 50, 50))); },
    };
    for (const auto& call : calls) {
        MakeCleanBackBuffer(2);
        CDirtyRectFrame uncovered;
        uncovered.Create(kWidth, kHeight, 32);
        uncovered.Clear();
        uncovered.SetBackBufferCount(2);
        m_Frame.SetCover(&cover, 1);
        call(m_Frame);
        call(uncovered);
        for (uint32_t buffer = 0; buffer < 2; ++buffer)
            EXPECT_EQ(Runs(uncovered.GetDrawnSet(buffer)), Runs(m_Frame.GetDrawnSet(buffer)));
        EXPECT_EQ(Runs(uncovered.GetRestoreSet()), Runs(m_Frame.GetRestoreSet()));
        Copy();
        EXPECT_FALSE(m_Frame.HasCover());
    }
    // Empty rectangles are no cover.
    const CRect empty[2] = { Rect(10, 10, 10, 20), Rect(30, 30, 20, 40) };
    m_Frame.SetCover(empty, 2);
    EXPECT_FALSE(m_Frame.HasCover());
}

// Pictures of a game's cycle with one, two and three buffers: the noted restore, a moving
// picture marked and drawn behind an opaque layer painted in the underlay mode, something drawn
// over the layer after it, the copy; with a window, also a window painted opaquely over everything
// at the end of each picture, which moves now and then and overlaps the layer. The covered frame
// of the pair has the layer's place as the cover from the start of each picture to the layer
// and, with a window, the window's place as a lasting cover, set before the layer's, from the
// start to the window. Every picture and every screen holds the bytes of the uncovered frame,
// the restores leave the window's pixels alone, and the covers send less.
void CheckCoveredCycle(CFrame& background, int width, int height, CBlitType* normal, bool withWindow)
{
    CFrame scene, fish, box, window;
    DrawPattern(scene, uint32_t(width), uint32_t(height));
    DrawTranslucentPattern(fish, 45, 30);
    DrawPattern(box, 64, 40);                   // opaque
    DrawPattern(window, 70, 50);
    const CRect board = Rect(40, 30, 104, 70);
    // The scene the restore reads holds the box, as the picture has it at rest.
    scene.BlitAt(&box, 40, 30, normal);
    for (uint32_t buffers = 1; buffers <= 3; ++buffers) {
        SCOPED_TRACE(std::to_string(buffers) + " buffers");
        CDirtyRectFrame frames[2];
        CCountingFrame screens[2][3];
        MakeComparedPair(background, width, height, buffers, frames, screens);
        for (int step = 0; step < 40; ++step) {
            const float x = -40.0f + 5.3f * float(step), y = 20.0f + 1.7f * float(step % 11);
            const int windowX = step < 20 ? 70 : 20, windowY = step < 30 ? 20 : 40;
            const CRect place = Rect(windowX, windowY, windowX + 70, windowY + 50);
            for (int i = 0; i < 2; ++i) {
                CDirtyRectFrame& frame = frames[i];
                if (i == 0) {
                    if (withWindow)
                        frame.SetLastingCover(&place, 1);
                    frame.SetCover(&board, 1);
                }
                frame.BeginMarkedRestore(&scene);
                CBlitXParams mark(&fish, x, y, 0.0f, 1.0f, 1.0f, CPixelColor(255, 255, 255, 255), 0, 0.0f, 0.0f, 1);
                frame.BlitX(mark);
                frame.EndMarkedRestore();
                if (i == 0 && withWindow && step == 5) {
                    // The restore left the window's place as the last picture has it.
                    CFrame last;
                    last.Create(70, 50, 32);
                    CRect from = place, to = Rect(0, 0, 70, 50);
                    last.Blit(&frame, from, to, normal);
                    EXPECT_EQ(Snapshot(window), Snapshot(last));
                }
                CBlitXParams draw = mark;
                frame.BlitX(draw);
                frame.SetDirtyMode(DirtyModeUnderlay);
                frame.EndCover();
                if (i == 0 && withWindow) {
                    EXPECT_TRUE(frame.HasCover()) << "the lasting cover outlasts the board's";
                    // A pixel of the board's cover outside the window.
                    EXPECT_FALSE(step < 20 ? frame.IsCovered(50, 65) : frame.IsCovered(95, 35)) << "the board's ended";
                    EXPECT_TRUE(frame.IsCovered(windowX, windowY));
                }
                frame.BlitAt(&box, 40, 30, normal);
                frame.SetDirtyMode(DirtyModeNormal);
                frame.FillRect(Rect(30 + step * 3, 50, 40 + step * 3, 58), CPixelColor(250, 250, 0, 200));
                if (withWindow) {
                    frame.EndAllCover();
                    frame.BlitAt(&window, windowX, windowY, normal);
                }
                frame.CopyDirtyToScreen(&screens[i][frame.GetCurrentBuffer()], normal);
                frame.NextBuffer();
            }
            ASSERT_EQ(Snapshot(frames[1]), Snapshot(frames[0])) << "picture " << step;
            for (uint32_t buffer = 0; buffer < buffers; ++buffer)
                ASSERT_EQ(Snapshot(screens[1][buffer]), Snapshot(screens[0][buffer])) << "picture " << step;
        }
        size_t sent[2] = { 0, 0 };
        for (int i = 0; i < 2; ++i)
            for (const CCountingFrame& screen : screens[i])
                sent[i] += screen.m_Sent;
        EXPECT_LT(sent[0], sent[1]);
    }
}

TEST_F(DirtyRectFrameTest, ACoveredCycleGivesThePicturesAndScreensOfAnUncoveredOne)
{
    CheckCoveredCycle(m_Background, kWidth, kHeight, m_Normal, false);
}

TEST_F(DirtyRectFrameTest, ALastingCoverOutlastsTheOtherAndGivesTheSamePictures)
{
    CheckCoveredCycle(m_Background, kWidth, kHeight, m_Normal, true);
    // The copy to the screen ends the lasting cover too.
    MakeCleanBackBuffer(1);
    const CRect place = Rect(10, 10, 50, 50);
    m_Frame.SetLastingCover(&place, 1);
    m_Frame.EndCover();
    EXPECT_TRUE(m_Frame.HasCover());
    Copy();
    EXPECT_FALSE(m_Frame.HasCover());
}

// ---- an area kept in parts --------------------------------------------------------------------

// Pictures of a game's cycle with one, two and three buffers, an owner drawing a translucent
// picture over its area (so that a part drawn twice, or drawn over stale pixels, shows) and
// pictures moving across the area's edges and corners, inside it, over all of it, beside it,
// marked and drawn before the owner, drawn before it unmarked (over its pixels) or drawn after
// it; and a second owner keeping an area over a corner of the first in the second slot. Kept in
// parts, with each owner drawing again only the parts the back buffer lists, every picture and
// every screen holds the bytes of owners that draw their whole areas every picture; the parts are
// disjoint and inside the area; and a picture crossing an edge sends less than the whole area.
TEST_F(DirtyRectFrameTest, AnAreaKeptInPartsGivesThePicturesAndScreensOfAFullRedraw)
{
    CBlitType* mask = CBlitTypeList::Get().GetValue(BLIT_TYPE_TRANSPARENT_MASK);
    ASSERT_NE(nullptr, mask);
    const CRect area = Rect(40, 30, 104, 70), secondArea = Rect(90, 50, 130, 80);
    CFrame scene, layer, owner, second, fish, big, speck;
    DrawTranslucentPattern(second, 40, 30);
    DrawTranslucentPattern(layer, 90, 60);
    DrawTranslucentPattern(owner, 64, 40);
    DrawTranslucentPattern(fish, 12, 10);
    DrawTranslucentPattern(big, 84, 56);
    DrawTranslucentPattern(speck, 2, 2);
    // The scene the restore reads holds the static layer, which the underlay mode paints again
    // where moving things were marked.
    DrawPattern(scene, kWidth, kHeight);
    scene.BlitAt(&layer, 30, 20, mask);

    struct SSprite
    {
        CFrame*     m_Picture;
        float       m_X, m_Y;           // in the first picture that shows it
        float       m_StepX, m_StepY;   // on from picture to picture
        bool        m_AfterOwner;       // drawn over the owner's drawing, as a pointer is
        bool        m_Unmarked = false; // drawn before the owner without a mark (over its pixels)
    };
    struct SCase
    {
        const char*             m_What;
        std::vector<SSprite>    m_Sprites;
        bool                    m_OwnerSkipsOne;    // no owner in the second picture with the sprites
        bool                    m_SendsLess;        // than the owner drawing its whole area
        bool                    m_SecondOwner = false;  // one more, in the second slot, drawn first
    };
    std::vector<SSprite> specks;
    for (int i = 0; i < 48; ++i)
        specks.push_back({ &speck, float(42 + (i % 12) * 5), float(32 + (i / 12) * 9), 0.0f, 1.0f, false });
    const SCase cases[] = {
        { "across the top edge", { { &fish, 60.0f, 24.0f, 3.0f, 0.0f, false } }, false, true },
        { "across the bottom edge, smoothed", { { &fish, 70.5f, 64.25f, 2.5f, 0.5f, false } }, false, true },
        { "across the left edge", { { &fish, 34.0f, 45.0f, 0.0f, 3.0f, false } }, false, true },
        { "across the right edge", { { &fish, 98.0f, 40.0f, 0.0f, -3.0f, false } }, false, true },
        { "on the top-left corner", { { &fish, 34.0f, 24.0f, 1.0f, 1.0f, false } }, false, true },
        { "on the top-right corner", { { &fish, 98.0f, 24.0f, -1.0f, 1.0f, false } }, false, true },
        { "on the bottom-left corner", { { &fish, 34.0f, 64.0f, 1.0f, -1.0f, false } }, false, true },
        { "on the bottom-right corner", { { &fish, 98.0f, 64.0f, -1.0f, -1.0f, false } }, false, true },
        { "moving in from the corner", { { &fish, 30.0f, 22.0f, 6.0f, 4.0f, false } }, false, true },
        { "inside", { { &fish, 60.0f, 45.0f, 2.0f, 1.0f, false } }, false, true },
        { "beside it", { { &fish, 28.0f, 40.0f, 0.0f, 2.0f, false } }, false, true },
        { "over all of it", { { &big, 30.0f, 22.0f, 1.0f, 1.0f, false } }, false, false },
        { "two across the top edge, one over the other",
          { { &fish, 60.0f, 24.0f, 3.0f, 0.0f, false }, { &fish, 64.0f, 26.0f, -2.0f, 0.0f, false } }, false, true },
        { "a pointer after the owner across the left edge", { { &fish, 34.0f, 50.0f, 2.0f, 0.0f, true } }, false,
          true },
        { "unmarked across the top edge", { { &fish, 60.0f, 24.0f, 3.0f, 0.0f, false, true } }, false, true },
        { "unmarked on the bottom-right corner", { { &fish, 98.5f, 64.5f, -1.0f, -1.0f, false, true } }, false,
          true },
        { "a fish before and a pointer after",
          { { &fish, 90.0f, 26.0f, 0.0f, 1.0f, false }, { &fish, 50.0f, 62.0f, 1.0f, 0.0f, true } }, false, true },
        { "the owner missing for a picture", { { &fish, 60.0f, 24.0f, 3.0f, 0.0f, false } }, true, false },
        { "more parts than it holds", specks, false, false },
        { "a second owner's area over a corner, a fish across both",
          { { &fish, 86.0f, 46.0f, 2.0f, 1.0f, false } }, false, true, true },
        { "a second owner, a pointer across its edge", { { &fish, 124.0f, 60.0f, 1.0f, 0.0f, true } }, false, true,
          true },
        { "a second owner, both missing for a picture", { { &fish, 60.0f, 24.0f, 3.0f, 0.0f, false } }, true, false,
          true },
    };
    // Every buffer of the ring sends the whole first picture twice: the sprites come later, in
    // pictures kFirst to kFirst + 4.
    const int kFirst = 7, kPictures = kFirst + 7;
    for (const SCase& c : cases)
        for (uint32_t buffers = 1; buffers <= 3; ++buffers) {
            SCOPED_TRACE(std::string(c.m_What) + ", " + std::to_string(buffers) + " buffers");
            // 0: kept in parts; 1: drawn whole every picture.
            CDirtyRectFrame frames[2];
            CCountingFrame screens[2][3];
            MakeComparedPair(m_Background, kWidth, kHeight, buffers, frames, screens);
            size_t sentWithSprites[2] = { 0, 0 };
            for (int step = 0; step < kPictures; ++step) {
                const bool shown = step >= kFirst && step < kFirst + 5;
                const bool ownerDraws = !(c.m_OwnerSkipsOne && step == kFirst + 1);
                for (int i = 0; i < 2; ++i) {
                    CDirtyRectFrame& frame = frames[i];
                    const auto sprites = [&](bool afterOwner, bool marking) {
                        if (!shown)
                            return;
                        for (const SSprite& sprite : c.m_Sprites) {
                            if (sprite.m_AfterOwner != afterOwner || (marking && sprite.m_Unmarked))
                                continue;
                            CBlitXParams params(sprite.m_Picture, sprite.m_X + sprite.m_StepX * float(step - kFirst),
                                                sprite.m_Y + sprite.m_StepY * float(step - kFirst), 0.0f, 1.0f, 1.0f,
                                                CPixelColor(255, 255, 255, 255), 0, 0.0f, 0.0f, 1);
                            frame.BlitX(params);
                        }
                    };
                    frame.BeginMarkedRestore(&scene);
                    sprites(false, true);
                    frame.EndMarkedRestore();
                    frame.SetDirtyMode(DirtyModeUnderlay);
                    frame.BlitAt(&layer, 30, 20, mask);
                    frame.SetDirtyMode(DirtyModeNormal);
                    sprites(false, false);
                    // An owner of a slot: its area drawn whole, or kept and drawn again in the
                    // parts the back buffer lists.
                    const auto ownerDraw = [&](CFrame& picture, const CRect& place, uint32_t slot) {
                        if (!ownerDraws)
                            return;
                        if (i == 1 || !frame.IsAreaKept(place, CRect(), slot)) {
                            frame.BlitAt(&picture, place.left, place.top, mask);
                            if (i == 0)
                                frame.KeepArea(place, CRect(), true, slot);
                            return;
                        }
                        const uint32_t count = frame.GetReleasedPartCount(slot);
                        std::vector<CRect> parts;
                        for (uint32_t p = 0; p < count; ++p) {
                            const CRect& part = frame.GetReleasedPart(p, slot);
                            EXPECT_TRUE(part.left >= place.left && part.top >= place.top &&
                                        part.right <= place.right && part.bottom <= place.bottom &&
                                        part.left < part.right && part.top < part.bottom)
                                << Text(part);
                            for (const CRect& other : parts)
                                EXPECT_FALSE(part.Intersects(other)) << Text(part) << " " << Text(other);
                            parts.push_back(part);
                        }
                        // Drawn again to stay, as the rest of the area does: the restore set
                        // does not take it.
                        CClippedProxyFrame clipped(&frame);
                        frame.SetDirtyMode(DirtyModePersistent);
                        for (const CRect& part : parts) {
                            clipped.SetClipRect(part);
                            clipped.BlitAt(&picture, place.left, place.top, mask);
                        }
                        frame.SetDirtyMode(DirtyModeNormal);
                        frame.KeepArea(place, CRect(), true, slot);
                    };
                    if (c.m_SecondOwner)
                        ownerDraw(second, secondArea, 1);
                    ownerDraw(owner, area, 0);
                    sprites(true, false);
                    CCountingFrame& screen = screens[i][frame.GetCurrentBuffer()];
                    const size_t sentBefore = screen.m_Sent;
                    frame.CopyDirtyToScreen(&screen, m_Normal);
                    if (shown && step > kFirst)
                        sentWithSprites[i] += screen.m_Sent - sentBefore;
                    frame.NextBuffer();
                }
                ASSERT_EQ(Snapshot(frames[1]), Snapshot(frames[0])) << "picture " << step;
                for (uint32_t buffer = 0; buffer < buffers; ++buffer)
                    ASSERT_EQ(Snapshot(screens[1][buffer]), Snapshot(screens[0][buffer]))
                        << "picture " << step << ", screen " << buffer;
            }
            if (c.m_SendsLess) {
                EXPECT_LT(sentWithSprites[0], sentWithSprites[1]);
            }
        }
}
