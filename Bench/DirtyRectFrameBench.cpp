// One picture of the back buffer beside its yardstick in the same run: an 800 x 600 32-bit
// back buffer with 30 moving 40 x 40 sprites is restored from its background, drawn and copied
// to a frame standing for the screen, against a memcpy of the whole frame; and the copy to the
// screen alone against the same memcpy. The picture is drawn twice: with opaque 40 x 40 sprites
// (each blend a copy) and with soft-edged 64 x 64 discs (opaque middle, clear corners, a
// two-pixel soft rim that is blended). And the game's restore of a picture, paired: the areas
// drawn last time from a scene layer and the marked areas of the moving sprites from the
// background, each area once (the marked restore) against the restore from the scene and then
// the background.
#include "BenchPaired.h"
#include "BenchRatio.h"
#include "BlitType.h"
#include "ClippedProxyFrame.h"
#include "DirtyRectFrame.h"

#include <benchmark/benchmark.h>

#include <math.h>
#include <string.h>

namespace {

const int kWidth = 800;
const int kHeight = 600;
const int kSprites = 30;
const int kSpriteSize = 40;
const int kSoftSpriteSize = 64;

void DrawPattern(CFrame& frame, int width, int height, int alpha)
{
    frame.Create(uint32_t(width), uint32_t(height), 32);
    for (int y = 0; y < height; ++y) {
        uint8_t* p = frame.GetPixels() + size_t(frame.GetPlane0RowOffsets()[y]) * 4;
        for (int x = 0; x < width; ++x, p += 4) {
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = uint8_t(x + y);
            p[3] = uint8_t(alpha);
        }
    }
}

// A disc of radius 30 with a two-pixel soft edge in a size x size picture.
void DrawSoftDisc(CFrame& frame, int size)
{
    frame.Create(uint32_t(size), uint32_t(size), 32);
    const float centre = float(size) / 2.0f - 0.5f;
    for (int y = 0; y < size; ++y) {
        uint8_t* p = frame.GetPixels() + size_t(frame.GetPlane0RowOffsets()[y]) * 4;
        for (int x = 0; x < size; ++x, p += 4) {
            const float dx = float(x) - centre, dy = float(y) - centre;
            const float d = sqrtf(dx * dx + dy * dy);
            const float a = d <= 28.0f ? 1.0f : d >= 30.0f ? 0.0f : (30.0f - d) / 2.0f;
            p[0] = uint8_t(x * 3);
            p[1] = uint8_t(y * 3);
            p[2] = uint8_t(x + y);
            p[3] = uint8_t(a * 255.0f);
        }
    }
}

// Sprite i of picture t: each on its own path, moving a few pixels a picture.
void SpritePosition(int i, int t, int& x, int& y, int size = kSpriteSize)
{
    x = (i * 97 + t * (1 + i % 5)) % (kWidth - size);
    y = (i * 53 + t * (1 + i % 3)) % (kHeight - size);
}

struct CScene
{
    CScene()
    {
        CBlitType::SInitTables();
        DrawPattern(m_Background, kWidth, kHeight, 255);
        DrawPattern(m_Sprite, kSpriteSize, kSpriteSize, 255);
        DrawSoftDisc(m_SoftSprite, kSoftSpriteSize);
        m_Screen.Create(kWidth, kHeight, 32);
        m_Back.Create(kWidth, kHeight, 32);
        m_Back.SetBackBufferCount(1);
        m_Back.SetBackgroundFrame(&m_Background);
        m_Normal = GetNormalBlitType();
        m_Mask = CBlitTypeList::Get().GetValue(BLIT_TYPE_TRANSPARENT_MASK);
    }

    CFrame          m_Background;
    CFrame          m_Sprite;
    CFrame          m_SoftSprite;
    CFrame          m_Screen;
    CDirtyRectFrame m_Back;
    CBlitType*      m_Normal = nullptr;
    CBlitType*      m_Mask = nullptr;
};

CScene& GetScene()
{
    static CScene s_Scene;
    return s_Scene;
}

void BM_DirtyRectFrame_Picture(benchmark::State& state)
{
    CScene& scene = GetScene();
    if (!scene.m_Normal || !scene.m_Mask) {
        state.SkipWithError("blit types not registered");
        return;
    }
    int t = 0;
    for (auto _ : state) {
        scene.m_Back.Clear();
        for (int i = 0; i < kSprites; ++i) {
            int x, y;
            SpritePosition(i, t, x, y);
            scene.m_Back.BlitAt(&scene.m_Sprite, x, y, scene.m_Mask);
        }
        scene.m_Back.CopyDirtyToScreen(&scene.m_Screen, scene.m_Normal);
        scene.m_Back.NextBuffer();
        ++t;
    }
    benchmark::DoNotOptimize(scene.m_Screen.GetPixels()[0]);
}
BENCHMARK(BM_DirtyRectFrame_Picture);

void BM_DirtyRectFrame_PictureSoft64(benchmark::State& state)
{
    CScene& scene = GetScene();
    if (!scene.m_Normal || !scene.m_Mask) {
        state.SkipWithError("blit types not registered");
        return;
    }
    int t = 0;
    for (auto _ : state) {
        scene.m_Back.Clear();
        for (int i = 0; i < kSprites; ++i) {
            int x, y;
            SpritePosition(i, t, x, y, kSoftSpriteSize);
            scene.m_Back.BlitAt(&scene.m_SoftSprite, x, y, scene.m_Mask);
        }
        scene.m_Back.CopyDirtyToScreen(&scene.m_Screen, scene.m_Normal);
        scene.m_Back.NextBuffer();
        ++t;
    }
    benchmark::DoNotOptimize(scene.m_Screen.GetPixels()[0]);
}
BENCHMARK(BM_DirtyRectFrame_PictureSoft64);

// The copy to the screen alone: the sprites' areas recorded, then copied with the last
// picture's areas.
void BM_DirtyRectFrame_CopyOnly(benchmark::State& state)
{
    CScene& scene = GetScene();
    if (!scene.m_Normal) {
        state.SkipWithError("blit types not registered");
        return;
    }
    int t = 0;
    for (auto _ : state) {
        for (int i = 0; i < kSprites; ++i) {
            int x, y;
            SpritePosition(i, t, x, y);
            CRect area;
            area.Set(x, y, x + kSpriteSize, y + kSpriteSize);
            scene.m_Back.AddDirtyRectToCurrent(area);
        }
        scene.m_Back.CopyDirtyToScreen(&scene.m_Screen, scene.m_Normal);
        ++t;
    }
    benchmark::DoNotOptimize(scene.m_Screen.GetPixels()[0]);
}
BENCHMARK(BM_DirtyRectFrame_CopyOnly);

// Two back buffers over the same scene layer and background, the sprites drawn and marked at
// the same places in both; one restores through the marked restore, the other through the
// restore from the scene and then from the background.
void BM_DirtyRectFrame_PairedMarkedRestore(benchmark::State& state)
{
    CScene& scene = GetScene();
    if (!scene.m_Normal || !scene.m_Mask) {
        state.SkipWithError("blit types not registered");
        return;
    }
    CFrame sceneLayer;
    DrawPattern(sceneLayer, kWidth, kHeight, 255);
    CDirtyRectFrame noted, twice;
    for (CDirtyRectFrame* back : { &noted, &twice }) {
        back->Create(kWidth, kHeight, 32);
        back->SetBackBufferCount(1);
        back->SetBackgroundFrame(&scene.m_Background);
        back->Clear();
    }
    // Each back buffer's own picture count: both go through the same pictures.
    int pictures[2] = { 0, 0 };
    // The sprites marked, then drawn over the restored areas.
    auto picture = [&](CDirtyRectFrame& back, bool marked) {
        const int t = pictures[marked ? 0 : 1]++;
        if (marked)
            back.BeginMarkedRestore(&sceneLayer);
        else
            back.ClearAllAndMarkDirty(&sceneLayer);
        for (int i = 0; i < kSprites; ++i) {
            int x, y;
            SpritePosition(i, t, x, y, kSoftSpriteSize);
            back.BlitAt(&scene.m_SoftSprite, x, y, scene.m_Mask);
        }
        if (marked)
            back.EndMarkedRestore();
        else
            back.EndFullRedraw();
        for (int i = 0; i < kSprites; ++i) {
            int x, y;
            SpritePosition(i, t, x, y, kSoftSpriteSize);
            back.BlitAt(&scene.m_SoftSprite, x, y, scene.m_Mask);
        }
    };
    BenchPaired::Run(state, [&] { picture(noted, true); }, [&] { picture(twice, false); });
    if (memcmp(noted.GetPixels(), twice.GetPixels(), size_t(kWidth) * kHeight * 4) != 0)
        state.SkipWithError("the two restores gave different pictures");
}
BENCHMARK(BM_DirtyRectFrame_PairedMarkedRestore);

// A kept area the size of the game's display (146 x 154, a translucent picture drawn over the
// scene) with a 12 x 10 sprite drifting along its top edge, marked and drawn every picture, the
// changes copied to a screen: kept in parts (the part the sprite reaches restored, the owner's
// picture drawn again clipped to it) against kept whole (the whole area restored, drawn again
// and sent whenever the sprite reaches it). The two pictures must match.
void BM_DirtyRectFrame_PairedKeptInParts(benchmark::State& state)
{
    CScene& scene = GetScene();
    if (!scene.m_Normal || !scene.m_Mask) {
        state.SkipWithError("blit types not registered");
        return;
    }
    CFrame sceneLayer, owner, sprite;
    DrawPattern(sceneLayer, kWidth, kHeight, 255);
    DrawPattern(owner, 146, 154, 160);
    DrawPattern(sprite, 12, 10, 200);
    CRect area;
    area.Set(652, 440, 798, 594);
    CDirtyRectFrame parts, whole;
    CFrame screens[2];
    for (CDirtyRectFrame* back : { &parts, &whole }) {
        back->Create(kWidth, kHeight, 32);
        back->SetBackBufferCount(1);
        back->SetBackgroundFrame(&scene.m_Background);
        back->Clear();
    }
    for (CFrame& screen : screens)
        screen.Create(kWidth, kHeight, 32);
    int pictures[2] = { 0, 0 };
    auto picture = [&](CDirtyRectFrame& back, bool inParts) {
        const int t = pictures[inParts ? 0 : 1]++;
        const int x = 640 + (t * 3) % 170, y = 434 + (t / 7) % 4;
        back.BeginMarkedRestore(&sceneLayer);
        back.BlitAt(&sprite, x, y, scene.m_Mask);
        back.EndMarkedRestore();
        back.BlitAt(&sprite, x, y, scene.m_Mask);
        // The owner's drawing stays from picture to picture: the persistent mode.
        back.SetDirtyMode(DirtyModePersistent);
        if (!back.IsAreaKept(area, CRect())) {
            back.BlitAt(&owner, area.left, area.top, scene.m_Mask);
        } else if (back.GetReleasedPartCount()) {
            CRect released[CDirtyRectFrame::kReleasedCapacity];
            const uint32_t count = back.GetReleasedPartCount();
            for (uint32_t i = 0; i < count; ++i)
                released[i] = back.GetReleasedPart(i);
            CClippedProxyFrame clipped(&back);
            for (uint32_t i = 0; i < count; ++i) {
                clipped.SetClipRect(released[i]);
                clipped.BlitAt(&owner, area.left, area.top, scene.m_Mask);
            }
        }
        back.SetDirtyMode(DirtyModeNormal);
        back.KeepArea(area, CRect(), inParts);
        back.CopyDirtyToScreen(&screens[inParts ? 0 : 1], scene.m_Normal);
    };
    BenchPaired::Run(state, [&] { picture(parts, true); }, [&] { picture(whole, false); });
    if (memcmp(parts.GetPixels(), whole.GetPixels(), size_t(kWidth) * kHeight * 4) != 0 ||
        memcmp(screens[0].GetPixels(), screens[1].GetPixels(), size_t(kWidth) * kHeight * 4) != 0)
        state.SkipWithError("the two ways of keeping gave different pictures");
}
BENCHMARK(BM_DirtyRectFrame_PairedKeptInParts);

void BM_DirtyRectFrame_WholeFrameMemcpy(benchmark::State& state)
{
    CScene& scene = GetScene();
    const size_t bytes = size_t(kWidth) * kHeight * 4;
    for (auto _ : state) {
        memcpy(scene.m_Screen.GetPixels(), scene.m_Back.GetPixels(), bytes);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DirtyRectFrame_WholeFrameMemcpy);

} // namespace

// Reported only: the picture restores, draws and copies; the yardstick only copies.
BENCH_TIME_RATIO("back buffer picture, 30 sprites, vs whole-frame memcpy", "BM_DirtyRectFrame_Picture",
                 "BM_DirtyRectFrame_WholeFrameMemcpy", 0.0);
BENCH_TIME_RATIO("back buffer picture, 30 soft-edged 64x64 sprites, vs whole-frame memcpy",
                 "BM_DirtyRectFrame_PictureSoft64", "BM_DirtyRectFrame_WholeFrameMemcpy", 0.0);
BENCH_TIME_RATIO("back buffer copy of 30 sprites' areas to the screen vs whole-frame memcpy",
                 "BM_DirtyRectFrame_CopyOnly", "BM_DirtyRectFrame_WholeFrameMemcpy", 0.0);
BENCH_PAIRED_RATIO("back buffer picture, 30 soft sprites: the marked restore vs the restore from the scene then the "
                   "background (paired)",
                   "BM_DirtyRectFrame_PairedMarkedRestore", 1.0);
BENCH_PAIRED_RATIO("back buffer picture, a sprite drifting along the top edge of a kept 146x154 area: kept in parts vs "
                   "kept whole (paired)",
                   "BM_DirtyRectFrame_PairedKeptInParts", 1.0);
