/*
 * Tests the values kept with a frame for drawing: the chain of halved levels, the largest alpha
 * and the rendering buffer. The first tests build levels from small frames and check their sizes,
 * rounding, choice by scale and cropping. The later ones ask a getter for its value, change the
 * frame's dynamic values or its pixels, ask again and compare the answer with a search through the
 * registered property. The first question must come before the change, since only an answer
 * already remembered can become outdated. Tables of function pointers run the same steps over each
 * cache and each change.
 */
#include "AggRenderingBufferFrameProperty.h"
#include "DynamicProperty.h"
#include "Frame.h"
#include "MaxAlphaFrameProperty.h"
#include "MipMapFrameProperty.h"
#include "ObjectPointerProperty.h"
#include "TrackedAllocator.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>

namespace {

// The row offsets count pixels, not bytes, so the column is added before the sum is multiplied by
// the pixel size. The pointer is good only until the frame's pixels are made anew.
uint8_t* PixelAt(CFrame& frame, int x, int y)
{
    const int bytes = frame.GetBytesPerPixel();
    return frame.GetPixels() + (size_t(frame.GetPlane0RowOffsets()[y]) + size_t(x)) * size_t(bytes);
}

// An opaque 32-bit frame whose every pixel is visible, so the crop leaves it whole.
void MakeOpaque(CFrame& frame, uint32_t width, uint32_t height, uint32_t depth = 32)
{
    frame.Create(width, height, depth);
    // In a 32-bit frame this sets alpha to 0x80 as well; being nonzero is enough for the crop to
    // keep the pixel. The stride is used so that the whole of each row is filled.
    memset(frame.GetPixels(), 0x80, size_t(frame.GetStride()) * height * (depth / 8));
}

TEST(MipMapFrameTest, LevelSizesAndRepeats)
{
    struct CCase
    {
        uint32_t    m_Width, m_Height;
        int         m_Real;             // levels that are not repeats
        // Only the first m_Real entries are read; the rest stay zero.
        int         m_Sizes[6][2];
    };
    // In the second case, 2 x 1 can still shrink to 1 x 1, because a side of 1 is left as it is.
    // The third stops at 6 x 5, since 5 is odd and larger than 1.
    const CCase cases[] = {
        { 64, 64, 6, { { 32, 32 }, { 16, 16 }, { 8, 8 }, { 4, 4 }, { 2, 2 }, { 1, 1 } } },
        { 64, 32, 6, { { 32, 16 }, { 16, 8 }, { 8, 4 }, { 4, 2 }, { 2, 1 }, { 1, 1 } } },
        { 48, 40, 3, { { 24, 20 }, { 12, 10 }, { 6, 5 } } },
    };
    for (const CCase& c : cases) {
        CFrame frame;
        MakeOpaque(frame, c.m_Width, c.m_Height);
        CMipMapFrameProperty* mipMap = GetMipMapFrameProperty(&frame);
        ASSERT_NE(nullptr, mipMap);
        EXPECT_EQ(&frame, mipMap->m_pSource);
        EXPECT_EQ(mipMap, GetMipMapFrameProperty(&frame));     // built once
        for (int i = 0; i < c.m_Real; ++i) {
            EXPECT_EQ(c.m_Sizes[i][0], mipMap->m_pLevels[i]->GetWidth()) << c.m_Width << "x" << c.m_Height << " level " << i;
            EXPECT_EQ(c.m_Sizes[i][1], mipMap->m_pLevels[i]->GetHeight()) << c.m_Width << "x" << c.m_Height << " level " << i;
            // Each real level is a frame of its own, distinct from the one before it; the first is
            // distinct from the source.
            EXPECT_NE(i == 0 ? &frame : mipMap->m_pLevels[i - 1], mipMap->m_pLevels[i]);
        }
        // Slots past the last real level repeat its pointer, so any index gives a usable frame:
        // for 48 x 40, slot 3 and those after it hold the 6 x 5 level. One frame can thus sit in
        // several slots and must not be deleted once per slot.
        for (int i = c.m_Real; i < MIP_MAP_LEVEL_COUNT; ++i)
            EXPECT_EQ(mipMap->m_pLevels[c.m_Real - 1], mipMap->m_pLevels[i]) << "level " << i;
    }
}

TEST(MipMapFrameTest, HalvingAveragesRoundedAndHalvesOffsets)
{
    CFrame frame;
    frame.Create(2, 2, 32);
    // Four pixels of four bytes each, chosen so that rounding matters: the last channel sums to 7,
    // and 7 >> 2 would be 1, while adding 2 first gives 2.
    const uint8_t pixels[16] = { 0, 10, 255, 1, 1, 11, 255, 2, 2, 12, 255, 2, 2, 12, 254, 2 };
    memcpy(frame.GetPixels(), pixels, 16);
    frame.SetOffset(-5, 3);
    CFrame* half = CMipMapFrameProperty::SHalve(&frame);
    ASSERT_NE(nullptr, half);
    EXPECT_EQ(1, half->GetWidth());
    EXPECT_EQ(1, half->GetHeight());
    // (0+1+2+2+2)>>2 = 1, (10+11+12+12+2)>>2 = 11, (255+255+255+254+2)>>2 = 255, (1+2+2+2+2)>>2 = 2
    const uint8_t expected[4] = { 1, 11, 255, 2 };
    EXPECT_EQ(0, memcmp(expected, half->GetPixels(), 4));
    // Division drops the fraction, so -5 becomes -2; an arithmetic right shift would give -3.
    EXPECT_EQ(-2, half->GetXOffset());   // toward zero
    EXPECT_EQ(1, half->GetYOffset());
    // SHalve returns a new frame that belongs to the caller.
    delete half;

    // With a width of 1 there are no neighbours across, so each result averages two pixels instead
    // of four, and a half rounds up: 0 and 1 give 1, 7 and 8 give 8.
    CFrame strip;                          // 1 x 2, 24 bits: vertical pairs
    strip.Create(1, 2, 24);
    const uint8_t column[6] = { 0, 100, 7, 1, 101, 8 };
    memcpy(strip.GetPixels(), column, 6);
    half = CMipMapFrameProperty::SHalve(&strip);
    ASSERT_NE(nullptr, half);
    const uint8_t mean[3] = { 1, 101, 8 };   // (a + b + 1) >> 1
    EXPECT_EQ(0, memcmp(mean, half->GetPixels(), 3));
    delete half;

    // Each is refused with null for one reason: 1 x 1 has nothing left to halve, 3 and 5 are odd
    // sides larger than 1, and 16 and 8 bits are depths that are not averaged.
    const uint32_t refused[][3] = { { 1, 1, 32 }, { 3, 2, 32 }, { 2, 5, 24 }, { 4, 4, 16 }, { 4, 4, 8 } };
    for (const auto& r : refused) {
        CFrame odd;
        odd.Create(r[0], r[1], r[2]);
        EXPECT_EQ(nullptr, CMipMapFrameProperty::SHalve(&odd)) << r[0] << "x" << r[1] << "x" << r[2];
    }
}

TEST(MipMapFrameTest, SelectLevel)
{
    CFrame frame;
    MakeOpaque(frame, 64, 64);
    CMipMapFrameProperty* mipMap = GetMipMapFrameProperty(&frame);
    // The scales are passed by reference and doubled for each halving: 0.2 becomes 0.4, still not
    // above 0.5, then 0.8 at the 16 pixel level. The drawn size stays the same, as 64 * 0.2 and 16
    // * 0.8 are both 12.8.
    float sx = 0.2f, sy = 0.2f;
    EXPECT_EQ(mipMap->m_pLevels[1], mipMap->SelectLevel(sx, sy));
    EXPECT_EQ(16, mipMap->m_pLevels[1]->GetWidth());
    EXPECT_FLOAT_EQ(0.8f, sx);
    EXPECT_FLOAT_EQ(0.8f, sy);
    // The larger scale decides, so 0.1 down the other axis does not bring in a level that would be
    // too coarse across.
    sx = 0.6f, sy = 0.1f;                           // either above 0.5: the source
    EXPECT_EQ(&frame, mipMap->SelectLevel(sx, sy));
    EXPECT_FLOAT_EQ(0.6f, sx);
    sx = 0.001f, sy = 0.001f;                       // the last real level, 1 x 1
    CFrame* smallest = mipMap->SelectLevel(sx, sy);
    EXPECT_EQ(mipMap->m_pLevels[5], smallest);
    // Six halvings multiply the scale by 64, and 0.001 becomes 0.064. That is still below 0.5, but
    // the search ends because no smaller level exists.
    EXPECT_FLOAT_EQ(0.064f, sx);

    CFrame deep16;                                  // cannot be halved: always the source
    MakeOpaque(deep16, 64, 64, 16);
    // With no level to be made, each slot points at the source itself, so the chain can be used
    // without a special case, and the scale comes back unchanged.
    CMipMapFrameProperty* flat = GetMipMapFrameProperty(&deep16);
    for (CFrame* level : flat->m_pLevels)
        EXPECT_EQ(&deep16, level);
    sx = 0.1f, sy = 0.1f;
    EXPECT_EQ(&deep16, flat->SelectLevel(sx, sy));
    EXPECT_FLOAT_EQ(0.1f, sx);
}

TEST(MipMapFrameTest, CropRunsOnSourceAndLevels)
{
    CFrame frame;
    // Relies on Create leaving the pixels zero, so that everything outside the block has alpha 0.
    frame.Create(8, 8, 32);                          // transparent but for a 4 x 4 block at (2, 2)
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x)
            memset(PixelAt(frame, x, y), 200, 4);
    // Asking for the levels also crops the frame passed in: its width goes from 8 to 4, and its x
    // offset from 0 to 2 so that the block keeps its place. Callers must not rely on a size read
    // before the call.
    CMipMapFrameProperty* mipMap = GetMipMapFrameProperty(&frame);
    EXPECT_EQ(4, frame.GetWidth());
    EXPECT_EQ(2, frame.GetXOffset());
    // Levels were made from the uncropped source, then cropped: 4 x 4 with its block at (1, 1).
    EXPECT_EQ(2, mipMap->m_pLevels[0]->GetWidth());
    EXPECT_EQ(1, mipMap->m_pLevels[0]->GetXOffset());
}

TEST(MipMapFrameTest, RebuildReplacesTheChain)
{
    CFrame frame;
    MakeOpaque(frame, 4, 4);
    CMipMapFrameProperty* first = GetMipMapFrameProperty(&frame);
    ASSERT_NE(nullptr, first);
    MakeOpaque(frame, 16, 16);
    CMipMapFrameProperty* second = RebuildMipMapFrameProperty(&frame);
    EXPECT_EQ(second, GetMipMapFrameProperty(&frame));
    // The width tells the chains apart: 8 is half of the new 16, while the old chain began at 2.
    // Comparing the two pointers would prove nothing, as a new object may be placed at a freed
    // one's address.
    EXPECT_EQ(8, second->m_pLevels[0]->GetWidth());
}

TEST(MaxAlphaFrameTest, LargestAlphaOf32BitFrames)
{
    CFrame transparent;
    transparent.Create(3, 3, 32);
    EXPECT_EQ(0u, GetMaxAlphaFrameProperty(&transparent)->m_MaxAlpha);

    CFrame deep24;
    deep24.Create(3, 3, 24);
    // A 24-bit frame has no alpha channel and counts as fully opaque.
    EXPECT_EQ(255u, GetMaxAlphaFrameProperty(&deep24)->m_MaxAlpha);

    CFrame frame;
    frame.Create(3, 2, 32);
    // The largest alpha sits in the very last pixel, so a search that stops early would return 12
    // or 0.
    PixelAt(frame, 2, 1)[3] = 77;
    PixelAt(frame, 0, 1)[3] = 12;
    CMaxAlphaFrameProperty* value = GetMaxAlphaFrameProperty(&frame);
    EXPECT_EQ(77u, value->m_MaxAlpha);
    PixelAt(frame, 1, 0)[3] = 200;                  // not followed until recomputed
    EXPECT_EQ(77u, GetMaxAlphaFrameProperty(&frame)->m_MaxAlpha);
    EXPECT_TRUE(RecomputeMaxAlphaFrameProperty(&frame));
    EXPECT_EQ(200u, GetMaxAlphaFrameProperty(&frame)->m_MaxAlpha);
}

// Finds the registered property by its name, which must match the registration exactly. The cast
// is unchecked, and a failed lookup stays null, so the test asserts the result before using it.
CPObjectProperty* MaxAlphaProperty()
{
    CProperty* found = CFrameInterface::SGetClassInfo()->GetDynamicPropertyRegistry()->FindByName("Max Alpha Frame Property");
    return static_cast<CPObjectProperty*>(found);
}

// The answer a draw gets is remembered where the frame finds it at once; whatever happens to the
// frame's values, the answer is the one a fresh search of them gives, and a value is computed
// anew exactly when today's rules say so.
TEST(MaxAlphaFrameTest, RememberedAnswerFollowsTheFramesValues)
{
    ASSERT_NE(nullptr, MaxAlphaProperty());
    struct CCase
    {
        const char* m_Name;
        // A plain function pointer, so the lambdas in the table cannot capture anything; whatever
        // they need comes from the frame or is made inside them.
        void (*m_Change)(CFrame& frame);    // after the first answer (77) was remembered and alpha 200 was drawn
        uint32_t    m_Expected;             // the answer afterwards
        bool        m_Null;                 // the value held is not a max alpha value
    };
    // The expected number tells where the answer came from: 77 is the remembered value still in
    // use, 200 a new computation that saw the later alpha, while 255 and 31 belong to value
    // objects put in by the change itself.
    const CCase cases[] = {
        { "pixels alone are not followed", [](CFrame&) {}, 77, false },
        { "recomputed", [](CFrame& frame) { RecomputeMaxAlphaFrameProperty(&frame); }, 200, false },
        { "value removed, so made again",
          [](CFrame& frame) { frame.RemoveDynamicValue(MaxAlphaProperty()); }, 200, false },
        { "another value added",
          [](CFrame& frame) { frame.AddDynamicValue(GetFramePaletteProperty()); }, 77, false },
        { "another value added and removed",
          [](CFrame& frame) {
              frame.AddDynamicValue(GetFramePaletteProperty());
              frame.RemoveDynamicValue(GetFramePaletteProperty());
          }, 77, false },
        { "a value added before it, then it removed and made again",
          [](CFrame& frame) {
              frame.AddDynamicValue(GetFramePaletteProperty());
              frame.RemoveDynamicValue(MaxAlphaProperty());
          }, 200, false },
        { "every value removed",
          [](CFrame& frame) { frame.GetDynamicValues()->RemoveAll(); }, 200, false },
        // The copy is a new value object, and the largest alpha is no stored property: it holds
        // the constructor's 255, not the 9 of the frame copied from nor the 77 remembered.
        { "values copied from another frame",
          [](CFrame& frame) {
              // This frame is destroyed when the lambda returns, so the copied values must be
              // usable without it.
              CFrame other;
              other.Create(1, 1, 32);
              other.GetPixels()[3] = 9;
              GetMaxAlphaFrameProperty(&other);
              frame.GetDynamicValues()->CopyFrom(*other.GetDynamicValues());
          }, 255, false },
        { "a value set in its place",
          [](CFrame& frame) {
              CMaxAlphaFrameProperty* value = new (__FILE__, __LINE__) CMaxAlphaFrameProperty;
              value->m_MaxAlpha = 31;
              // The frame takes over the object, so it is not deleted here. TakeDynamicObject
              // hands ownership back, which is why the next entry deletes what it returns.
              MaxAlphaProperty()->SetDynamicObject(&frame, value);
          }, 31, false },
        { "taken away, so made again",
          [](CFrame& frame) { delete MaxAlphaProperty()->TakeDynamicObject(&frame); }, 200, false },
        { "an object of another class set in its place",
          [](CFrame& frame) { MaxAlphaProperty()->SetDynamicObject(&frame, new (__FILE__, __LINE__) CMipMapFrameProperty); }, 0, true },
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        CFrame frame;
        frame.Create(3, 2, 32);
        PixelAt(frame, 2, 1)[3] = 77;
        ASSERT_EQ(77u, GetMaxAlphaFrameProperty(&frame)->m_MaxAlpha);
        // The first call computes and stores the value; this one has to take the path that finds
        // it again.
        ASSERT_EQ(77u, GetMaxAlphaFrameProperty(&frame)->m_MaxAlpha);   // the remembered answer
        PixelAt(frame, 1, 0)[3] = 200;
        c.m_Change(frame);
        // The getter has to run before the search: after a removal it is the getter that makes the
        // value the search then finds.
        CMaxAlphaFrameProperty* answer = GetMaxAlphaFrameProperty(&frame);
        // The answer a search from nothing gives.
        CObject* searched = MaxAlphaProperty()->GetDynamicObject(&frame);
        if (c.m_Null) {
            EXPECT_EQ(nullptr, answer);
            // Asked twice, because the first null must not lead the second call to make a value or
            // to return the stranger.
            EXPECT_EQ(nullptr, GetMaxAlphaFrameProperty(&frame));
            continue;
        }
        ASSERT_NE(nullptr, answer);
        EXPECT_EQ(static_cast<CObject*>(answer), searched);
        EXPECT_EQ(c.m_Expected, answer->m_MaxAlpha);
        // After the change, the new answer must itself be remembered and stay the same object.
        EXPECT_EQ(answer, GetMaxAlphaFrameProperty(&frame));
    }
}

CPObjectProperty* FrameCacheProperty(const char* name)
{
    return static_cast<CPObjectProperty*>(CFrameInterface::SGetClassInfo()->GetDynamicPropertyRegistry()->FindByName(name));
}

// The three caches a draw asks a frame for, all remembered in one memo of the frame.
struct CFrameCacheKind
{
    const char* m_Name;
    const char* m_PropertyName;
    // The getters return different classes; they are brought to CObject* here so that one loop can
    // call them and compare their answers.
    CObject*    (*m_Get)(CFrame& frame);        // the answer a draw gets
    CObject*    (*m_Make)();                    // a new value of the cache's class
    CClassInfo* (*m_Class)();
    bool        m_OtherClassReplaced;           // an object of another class in its place is replaced, not answered with null
};

// The position in this table is also the index into the first answers kept by the test below. The
// lambdas name their return type because a lambda returning the derived pointer would not convert
// to the function pointer type of the fields.
const CFrameCacheKind kFrameCacheKinds[] = {
    { "largest alpha", "Max Alpha Frame Property",
      [](CFrame& frame) -> CObject* { return GetMaxAlphaFrameProperty(&frame); },
      []() -> CObject* { return new (__FILE__, __LINE__) CMaxAlphaFrameProperty; },
      &CMaxAlphaFrameProperty::SGetClassInfo, false },
    { "rendering buffer", "Agg Rendering Buffer Frame Property",
      [](CFrame& frame) -> CObject* { return CAggRenderingBufferFrameProperty::GetFor(&frame); },
      []() -> CObject* { return new (__FILE__, __LINE__) CAggRenderingBufferFrameProperty; },
      &CAggRenderingBufferFrameProperty::SGetClassInfo, true },
    { "mip levels", "GL Mip Map Frame Texture",
      [](CFrame& frame) -> CObject* { return GetMipMapFrameProperty(&frame); },
      []() -> CObject* { return new (__FILE__, __LINE__) CMipMapFrameProperty; },
      &CMipMapFrameProperty::SGetClassInfo, false },
};

// Each cache's answer, remembered beside the other two, is the one a fresh search of the frame's
// values gives whatever happens to them; changing one cache's value leaves the others' answers
// right too.
TEST(FrameCacheMemoTest, EveryCachesAnswerFollowsTheFramesValues)
{
    struct CChange
    {
        const char* m_Name;
        // On the kind's value, after all three answers were remembered. Returns the object that
        // must be answered now, or null when any value the search finds is right.
        CObject*    (*m_Change)(CFrame& frame, const CFrameCacheKind& kind);
        // False means only that the first answer need not survive. It does not demand a different
        // pointer, since a value made again may get the old address.
        bool        m_OwnKept;          // the kind's answer is still the first one
        bool        m_OthersKept;       // so are the other two kinds' answers
    };
    const CChange changes[] = {
        { "nothing", [](CFrame&, const CFrameCacheKind&) -> CObject* { return nullptr; }, true, true },
        { "removed, so made again",
          [](CFrame& frame, const CFrameCacheKind& kind) -> CObject* {
              frame.RemoveDynamicValue(FrameCacheProperty(kind.m_PropertyName));
              return nullptr;
          }, false, true },
        { "another value added before it is removed",
          [](CFrame& frame, const CFrameCacheKind& kind) -> CObject* {
              frame.AddDynamicValue(GetFramePaletteProperty());
              frame.RemoveDynamicValue(FrameCacheProperty(kind.m_PropertyName));
              return nullptr;
          }, false, true },
        { "another value added and removed",
          [](CFrame& frame, const CFrameCacheKind&) -> CObject* {
              // The frame ends with as many values as it had when the answers were remembered, so
              // the count alone cannot show that something happened in between.
              frame.AddDynamicValue(GetFramePaletteProperty());
              frame.RemoveDynamicValue(GetFramePaletteProperty());
              return nullptr;
          }, true, true },
        { "every value removed",
          [](CFrame& frame, const CFrameCacheKind&) -> CObject* {
              // This removes the values of all three kinds, so none of the first answers can be
              // expected back, whichever kind is being tested.
              frame.GetDynamicValues()->RemoveAll();
              return nullptr;
          }, false, false },
        { "a value set in its place",
          [](CFrame& frame, const CFrameCacheKind& kind) -> CObject* {
              // The object is returned as the required answer: the getter must accept a value that
              // was put in by hand and not make another in its place.
              CObject* value = kind.m_Make();
              FrameCacheProperty(kind.m_PropertyName)->SetDynamicObject(&frame, value);
              return value;
          }, false, true },
        { "taken away, so made again",
          [](CFrame& frame, const CFrameCacheKind& kind) -> CObject* {
              delete FrameCacheProperty(kind.m_PropertyName)->TakeDynamicObject(&frame);
              return nullptr;
          }, false, true },
        { "values copied from another frame",
          [](CFrame& frame, const CFrameCacheKind& kind) -> CObject* {
              CFrame other;
              MakeOpaque(other, 2, 2);
              // Only the tested kind's value exists in the other frame, so after the copy the
              // other two kinds cannot keep their first answers either.
              kind.m_Get(other);
              frame.GetDynamicValues()->CopyFrom(*other.GetDynamicValues());
              return nullptr;
          }, false, false },
    };
    for (const CFrameCacheKind& kind : kFrameCacheKinds) {
        ASSERT_NE(nullptr, FrameCacheProperty(kind.m_PropertyName)) << kind.m_Name;
        // Three kinds and eight changes give 24 fresh frames, so no change can affect the next
        // one, and on each frame all three caches are asked again.
        for (const CChange& change : changes) {
            SCOPED_TRACE(std::string(kind.m_Name) + ": " + change.m_Name);
            CFrame frame;
            MakeOpaque(frame, 4, 4);
            CObject* first[3];
            // All three answers must be remembered before the change; otherwise a disturbance
            // among the caches would go unnoticed.
            for (int k = 0; k < 3; ++k) {
                first[k] = kFrameCacheKinds[k].m_Get(frame);
                ASSERT_NE(nullptr, first[k]);
                ASSERT_EQ(first[k], kFrameCacheKinds[k].m_Get(frame));      // the remembered answer
            }
            CObject* expected = change.m_Change(frame, kind);
            for (int k = 0; k < 3; ++k) {
                const CFrameCacheKind& asked = kFrameCacheKinds[k];
                SCOPED_TRACE(std::string("asked: ") + asked.m_Name);
                CObject* answer = asked.m_Get(frame);
                // The entries are compared by address: the changed kind uses its own flag, the
                // other two share theirs. Equality with the first answer is checked only where the
                // flag promises it.
                if (&asked == &kind ? change.m_OwnKept : change.m_OthersKept) {
                    EXPECT_EQ(first[k], answer);
                }
                ASSERT_NE(nullptr, answer);
                // The search goes through the property, not the getter, so an outdated remembered
                // pointer shows as a difference. It comes after the getter, which may first have
                // to make the value.
                EXPECT_EQ(answer, FrameCacheProperty(asked.m_PropertyName)->GetDynamicObject(&frame));
                if (&asked == &kind && expected) {
                    EXPECT_EQ(expected, answer);
                }
                EXPECT_EQ(answer, asked.m_Get(frame));
            }
        }
        // An object of another class in the cache's place.
        CFrame frame;
        MakeOpaque(frame, 4, 4);
        for (const CFrameCacheKind& each : kFrameCacheKinds)
            each.m_Get(frame);
        // Picks a kind that is sure to differ: the first kind gets an object of the second, and
        // the others get one of the first.
        const CFrameCacheKind& other = &kind == &kFrameCacheKinds[0] ? kFrameCacheKinds[1] : kFrameCacheKinds[0];
        CObject* stranger = other.m_Make();
        FrameCacheProperty(kind.m_PropertyName)->SetDynamicObject(&frame, stranger);
        CObject* answer = kind.m_Get(frame);
        // The rendering buffer getter puts a value of its own class in the stranger's place and
        // answers with that. The other two leave the stranger where it is and answer null each
        // time, so their callers must be ready for null.
        if (kind.m_OtherClassReplaced) {
            ASSERT_NE(nullptr, answer) << kind.m_Name;
            EXPECT_TRUE(answer->IsKindOf(kind.m_Class())) << kind.m_Name;
            EXPECT_EQ(answer, FrameCacheProperty(kind.m_PropertyName)->GetDynamicObject(&frame)) << kind.m_Name;
        } else {
            EXPECT_EQ(nullptr, answer) << kind.m_Name;
            EXPECT_EQ(nullptr, kind.m_Get(frame)) << kind.m_Name;
        }
    }
}

// The remembered buffer follows the frame's pixels: made anew at another size, or replaced by
// another frame's pixels, the frame is drawn through a buffer over its present pixels.
TEST(FrameCacheMemoTest, RememberedBufferFollowsTheFramesPixels)
{
    CFrame frame;
    MakeOpaque(frame, 4, 4);
    CAggRenderingBufferFrameProperty* buffer = CAggRenderingBufferFrameProperty::GetFor(&frame);
    ASSERT_EQ(buffer, CAggRenderingBufferFrameProperty::GetFor(&frame));
    struct CCase
    {
        const char* m_Name;
        uint32_t    m_Width, m_Height, m_Depth;
    };
    // The cases run one after another on the same frame, each starting from the geometry the last
    // one left. The final one repeats 9 x 7 at 24 bits, so neither size nor depth reveals that
    // Create was called again.
    const CCase cases[] = { { "wider", 9, 4, 32 }, { "taller", 9, 7, 32 }, { "shallower", 9, 7, 24 }, { "same size", 9, 7, 24 } };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        frame.Create(c.m_Width, c.m_Height, c.m_Depth);
        CAggRenderingBufferFrameProperty* now = CAggRenderingBufferFrameProperty::GetFor(&frame);
        ASSERT_NE(nullptr, now);
        EXPECT_EQ(static_cast<CObject*>(now), FrameCacheProperty("Agg Rendering Buffer Frame Property")->GetDynamicObject(&frame));
        // The buffer must point at the present pixels; an address left from before Create could
        // refer to memory no longer owned by the frame.
        EXPECT_EQ(frame.GetPixels(), now->m_Buffer.buf());
        EXPECT_EQ(c.m_Width, now->m_Buffer.width());
        EXPECT_EQ(c.m_Height, now->m_Buffer.height());
        // The frame counts its stride in pixels and the buffer in bytes: a stride of 9 pixels at
        // 24 bits is 27 bytes.
        EXPECT_EQ(frame.GetStride() * frame.GetBytesPerPixel(), now->m_Buffer.stride());
        // The last row lies height - 1 strides after the first, so rows run top down; for a height
        // of 7 that is six strides. This also shows that the row lookup follows the new height and
        // stride.
        EXPECT_EQ(frame.GetPixels() + size_t(c.m_Height - 1) * size_t(now->m_Buffer.stride()),
                  now->m_Buffer.row_ptr(int(c.m_Height) - 1));
    }
}

} // namespace
