// CStandAloneFrame: its class record and properties, the chain and settings of its builds, the
// setters' rules, reading its object file, and the rebuild while the level editor is open.
#include "../../TestIsolation.h"
#include "BlitType.h"
#include "ClassInfo.h"
#include "FilterChangeBitDepth.h"
#include "FileFlags.h"
#include "FilterRLEColor0.h"
#include "FrameBuildSettings.h"
#include "FrameFilter.h"
#include "ObjectFile.h"
#include "Property.h"
#include "StandAloneFrame.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

// The variable exists for its initializer, which registers the reset before the tests run. Build
// settings, editor query, repeat threshold and frame depth are shared by the whole program, and
// the chain test, for one, leaves the depth at 16.
const bool s_Registered = TestIsolation::AddReset([] {
    ResetFrameBuildSettings();
    SetLevelEditorOpenQuery(nullptr);
    CFilterRLEColor0::SSetRepeatThreshold(8);
    SetFrameBitDepth(8);
});

// The ids of the chain behind the head, with the dithering of its depth filter.
std::vector<int> ChainIds(CFrameFilter& chain, int* dither = nullptr)
{
    std::vector<int> ids;
    // The walk begins behind the head, which is the caller's own object and no entry of the list.
    for (CFrameFilter* filter = chain.GetNext(); filter; filter = filter->GetNext()) {
        ids.push_back(filter->GetId());
        // The id is checked before the cast, because GetDither belongs to the depth filter alone.
        // In a chain without that filter the caller's value stays as it was, so a start value of
        // -1 tells "none" from "not dithering".
        if (dither && filter->GetId() == FRAME_FILTER_CHANGE_BIT_DEPTH)
            *dither = int(static_cast<CFilterChangeBitDepth*>(filter)->GetDither());
    }
    return ids;
}

CStandAloneFrame* NewFrame()
{
    // The object is made through its class record, and the caller owns it and has to delete it.
    return static_cast<CStandAloneFrame*>(CStandAloneFrame::SGetClassInfo()->Create(__FILE__, __LINE__));
}

TEST(StandAloneFrame, ClassRecordAndNewObject)
{
    CClassInfo* info = CStandAloneFrame::SGetClassInfo();
    EXPECT_STREQ("CStandAloneFrame", info->GetClassName());
    EXPECT_EQ(CFrame::SGetClassInfo(), info->GetParent());
    EXPECT_FALSE(info->IsAbstract());

    CStandAloneFrame* frame = NewFrame();
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(0x11Eu, frame->GetBuildFlags());
    EXPECT_EQ(80u, frame->GetJPEGQuality());
    EXPECT_EQ(BLIT_TYPE_TRANSPARENT_MASK, frame->GetBlitTypeIndex());
    // The index is a place in the global list and the blit type is the entry at that place, so the
    // two must agree.
    EXPECT_EQ(CBlitTypeList::Get().GetValue(BLIT_TYPE_TRANSPARENT_MASK), frame->GetBlitType());
    delete frame;
}

TEST(StandAloneFrame, PropertiesInOrderWithSummaryFlagsAndDescriptions)
{
    // Texts are compared character by character, runs of spaces included, so an entry here and the
    // property's own text can only change together.
    struct { const char* m_Name; bool m_Summary; const char* m_Description; } expected[] = {
        { "Run Length Encode", true, "This controls if the image is held in memory in a compressed format.  Images with tanslucency must be RLE to see the tanslucency.           Images that are designed to wrap (like window background textures) or that draw directly to the screen (like a load spinner) cannont be RLE encoded." },
        { "RLE All Copy", true, "This forces a frame that is RLEed to have no Fills in it.  Fills are   when the same pixel is repeated many times.  Things like JWindow Skin Alpha channels should set this so that they get the correct texture.   " },
        { "Crop Color 0", true, "" },
        { "Do Dither", true, "" },
        { "Change Bit Depth", false, "" },
        { "Loss Less 2", true, "This controls if the image is saved with lossy or loss less   compression.  Lossy compression makes a lower quality image   and a smaller file size, Loss Less is perfect quality but a   larger file size." },
        { "JPEG Quality 2", true, "This controls the quality of the lossy compression.  A higher number makes a higher quality image with a larger file size.  A lower number will make a lower quality image with a smaller file size." },
        { "Center Hot Spot", true, "" },
        { "Blended With Black", true, "" },
        { "Load Black Biased", true, "" },
        { "Blit Type", true, "" },
    };
    CClassInfo* info = CStandAloneFrame::SGetClassInfo();
    const uint32_t first = info->GetInheritedCount();
    // Inherited properties come first, so the class's own begin at index first. The count is
    // asserted because the loop below would otherwise ask for properties beyond the end.
    ASSERT_EQ(first + 11, info->GetCount());
    for (uint32_t i = 0; i < 11; ++i) {
        CProperty* property = info->GetProperty(first + i);
        EXPECT_STREQ(expected[i].m_Name, property->GetName()) << i;
        EXPECT_EQ(expected[i].m_Summary, property->IsSummary()) << expected[i].m_Name;
        EXPECT_STREQ(expected[i].m_Description, property->GetDescription().GetText()) << expected[i].m_Name;
    }
}

TEST(StandAloneFrame, BuildChainFromTheDefaultChain)
{
    // Both depths are needed: the plain chain must be equal at 8 and 16 bits, while the black-bias
    // chain differs.
    for (uint32_t depth : { 8u, 16u }) {
        SetFrameBitDepth(depth);
        CStandAloneFrame* frame = NewFrame();
        CFrameFilter chain;
        int dither = -1;
        frame->BuildFilterChain(nullptr, chain);
        EXPECT_EQ((std::vector<int>{ 3, 6, 7, 8, 11 }), ChainIds(chain, &dither)) << depth;
        EXPECT_EQ(1, dither) << "a dithering depth filter whatever the frame depth";

        frame->SetDoDither(0);
        // The chain still holds the first build. The same five ids afterwards show that a build
        // replaces the contents instead of adding to them.
        frame->BuildFilterChain(nullptr, chain);
        EXPECT_EQ((std::vector<int>{ 3, 6, 7, 8, 11 }), ChainIds(chain, &dither));
        // The depth filter has id 11 with or without dithering, so the id list cannot tell the two
        // apart and the filter has to be asked.
        EXPECT_EQ(0, dither) << "the copied chain's dithering filter was taken out";
        delete frame;

        // "Load Black Biased" puts filter 4 in the place of filter 7 at 8 bits.
        frame = NewFrame();
        frame->SetLoadBlackBiased(1);
        frame->BuildFilterChain(nullptr, chain);
        // The ids rise through the list: filter 4 stands between 3 and 6 and not at the end.
        const std::vector<int> expected = depth == 8 ? std::vector<int>{ 3, 4, 6, 8, 11 }
                                                     : std::vector<int>{ 3, 4, 6, 7, 8, 11 };
        EXPECT_EQ(expected, ChainIds(chain));
        delete frame;
    }
}

TEST(StandAloneFrame, EachFlagChangesItsFilter)
{
    CFrameFilter given;
    // The given chain contains centring although a new frame has it off, which shows that the
    // frame's own flags win over the chain it starts from. Filter 5 is in every expected list
    // because no flag tried here governs it.
    given.AddFilter(FRAME_FILTER_ZERO_ALPHA_ON_BLACK);
    given.AddFilter(FRAME_FILTER_CENTER_HOT_SPOT);
    given.AddFilter(FRAME_FILTER_RLE_TRANSLUCENT);
    given.AddFilter(FRAME_FILTER_CHANGE_BIT_DEPTH_DITHER);
    given.SetDefaultDepth(24);

    // Each case calls one setter on a new frame. Measured against the first list, switching off
    // run-length encoding drops 8, cropping drops 6 and black blending drops 7, while black bias
    // adds 4 and centring adds 2.
    struct { void (CStandAloneFrame::*m_Setter)(uint32_t); uint32_t m_Value; std::vector<int> m_Ids; } cases[] = {
        { &CStandAloneFrame::SetRunLengthEncode, 1, { 5, 6, 7, 8, 11 } },       // defaults: centring off
        { &CStandAloneFrame::SetRunLengthEncode, 0, { 5, 6, 7, 11 } },
        { &CStandAloneFrame::SetCropColor0, 0, { 5, 7, 8, 11 } },
        { &CStandAloneFrame::SetBlendedWithBlack, 0, { 5, 6, 8, 11 } },
        // Black bias above 8 bits brings the black-blending filter back with it (the chain's rule).
        { &CStandAloneFrame::SetLoadBlackBiased, 1, { 4, 5, 6, 7, 8, 11 } },
        { &CStandAloneFrame::SetCenterHotSpot, 1, { 2, 5, 6, 7, 8, 11 } },
    };
    for (const auto& c : cases) {
        CStandAloneFrame* frame = NewFrame();
        (frame->*c.m_Setter)(c.m_Value);
        CFrameFilter chain;
        // One given chain serves all the cases, so a build has to copy its filters; moving them
        // out would leave the next case without filter 5.
        frame->BuildFilterChain(&given, chain);
        EXPECT_EQ(c.m_Ids, ChainIds(chain));
        // The depth set on the given chain has to travel with the filters.
        EXPECT_EQ(24, chain.GetDefaultDepth());
        delete frame;
    }
}

TEST(StandAloneFrame, WithoutChangeBitDepthThereIsNoDepthFilter)
{
    CStandAloneFrame* frame = NewFrame();
    CJString off("0");
    // The flag is changed by property name and text, so this also covers the way from the property
    // to the build flag.
    frame->SetPropertyFromText("Change Bit Depth", off, nullptr);
    EXPECT_FALSE(frame->HasBuildFlag(STAND_ALONE_CHANGE_BIT_DEPTH));
    CFrameFilter chain;
    frame->BuildFilterChain(nullptr, chain);
    // Compared with the default chain only 11 is gone; the other filters do not depend on this
    // flag.
    EXPECT_EQ((std::vector<int>{ 3, 6, 7, 8 }), ChainIds(chain));
    delete frame;
}

TEST(StandAloneFrame, BlackBiasAndBlitTypeFollowEachOther)
{
    CStandAloneFrame* frame = NewFrame();
    // The rule is tried from both sides: first the flag moves the blit type, then the blit type
    // moves the flag.
    frame->SetLoadBlackBiased(1);
    EXPECT_EQ(BLIT_TYPE_BLEND_BLACK_BIAS, frame->GetBlitTypeIndex());
    frame->SetLoadBlackBiased(0);
    EXPECT_EQ(BLIT_TYPE_TRANSPARENT_MASK, frame->GetBlitTypeIndex());

    frame->SetBlitType(BLIT_TYPE_BLEND_BLACK_BIAS);
    EXPECT_TRUE(frame->HasBuildFlag(STAND_ALONE_LOAD_BLACK_BIASED));
    frame->SetBlitType(BLIT_TYPE_NORMAL);
    EXPECT_FALSE(frame->HasBuildFlag(STAND_ALONE_LOAD_BLACK_BIASED));
    // The type has to stay Normal. Clearing the flag from this side must not set off the return to
    // the transparent mask seen above.
    EXPECT_EQ(BLIT_TYPE_NORMAL, frame->GetBlitTypeIndex());
    frame->SetJPEGQuality(30);
    EXPECT_EQ(30u, frame->GetJPEGQuality());
    delete frame;
}

// Replaces the value of the property's line ("\tName=value").
void SetLine(std::string& text, const std::string& name, const std::string& value)
{
    // The tab and the equals sign make the name match as a whole: "Loss Less" cannot hit the line
    // of "Loss Less 2".
    const std::string key = "\t" + name + "=";
    const size_t at = text.find(key);
    // A failed assertion leaves only this helper; the calling test goes on with the text
    // unchanged.
    ASSERT_NE(std::string::npos, at) << name << " in\n" << text;
    const size_t valueAt = at + key.size();
    // The replacement stops before the carriage return or line feed, so the line ending survives
    // and a value of another length is fine.
    text.replace(valueAt, text.find_first_of("\r\n", valueAt) - valueAt, value);
}

TEST(StandAloneFrame, ReadingEndsWithBlackBiasBlitTypeAndIgnoresLossLess)
{
    CStandAloneFrame* frame = NewFrame();
    // Saving a default frame gives a complete text to edit, so the test does not have to spell out
    // the file format.
    ASSERT_TRUE(SaveObjectToFile(frame, "Frame.txt", FILE_CREATE_FOLDERS));
    delete frame;
    // Binary mode keeps the line endings as they were written, both here and when the text goes
    // back.
    FILE* stream = fopen("Frame.txt", "rb");
    ASSERT_NE(nullptr, stream);
    std::string text;
    // An int is needed: in a char the byte 0xFF could not be told from EOF.
    int c;
    while ((c = fgetc(stream)) != EOF)
        text += char(c);
    fclose(stream);
    SetLine(text, "Load Black Biased", "1");
    // This contradicts the black bias set one line earlier. The flag has to win, so the blit type
    // must be settled from it once both have been read.
    SetLine(text, "Blit Type", "Normal");
    // "Loss Less" is not among the class's properties, so saving never writes it and the line is
    // put in by hand. Reading must get past it without setting the lossless flag and still take
    // the quality of 55.
    text.insert(text.find("\tLoss Less 2="), "\tLoss Less=1\r\n");
    SetLine(text, "JPEG Quality 2", "55");
    stream = fopen("Frame.txt", "wb");
    fwrite(text.data(), 1, text.size(), stream);
    fclose(stream);

    CObject* object = LoadObjectFromFile("Frame.txt", 0, false, nullptr, false);
    ASSERT_NE(nullptr, object) << text;
    // The class is checked first because the cast below does no checking of its own.
    ASSERT_TRUE(object->IsKindOf(CStandAloneFrame::SGetClassInfo()));
    CStandAloneFrame* read = static_cast<CStandAloneFrame*>(object);
    EXPECT_TRUE(read->HasBuildFlag(STAND_ALONE_LOAD_BLACK_BIASED));
    EXPECT_EQ(BLIT_TYPE_BLEND_BLACK_BIAS, read->GetBlitTypeIndex()) << "whatever \"Blit Type\" said";
    EXPECT_EQ(55u, read->GetJPEGQuality());
    EXPECT_FALSE(read->HasBuildFlag(STAND_ALONE_LOSSLESS)) << "\"Loss Less\" is dropped";
    // After reading the setters keep their rules.
    read->SetBlitType(BLIT_TYPE_NORMAL);
    EXPECT_FALSE(read->HasBuildFlag(STAND_ALONE_LOAD_BLACK_BIASED));
    delete read;
}

} // namespace
