// Building sequences: the build filter chain per switch and blit type, and the choice and order
// of the source images.
#include "BlitType.h"
#include "FilterChangeBitDepth.h"
#include "FilterRLEColor0.h"
#include "FrameFilter.h"
#include "FrameFilters.h"
#include "FatalReportTestSupport.h"
#include "Sequence.h"
#include "TestIsolation.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// The ids in the chain, in its order; the dithering depth filter shows as 12, the translucent
// run-length filter as 9.
std::vector<int32_t> ChainIds(CFrameFilter* chain)
{
    // Walks from the node after the head, so the head is not listed and a chain with nothing added
    // gives an empty list.
    std::vector<int32_t> ids;
    for (CFrameFilter* f = chain->GetNext(); f; f = f->GetNext()) {
        int32_t id = f->GetId();
        // Both kinds of depth filter answer the same id, so the dither setting must be read from
        // the object; testing the id first is what makes the cast valid.
        if (id == FRAME_FILTER_CHANGE_BIT_DEPTH && static_cast<CFilterChangeBitDepth*>(f)->GetDither())
            id = FRAME_FILTER_CHANGE_BIT_DEPTH_DITHER;
        if (id == FRAME_FILTER_RLE && static_cast<CFilterRLEColor0*>(f)->GetMode() == 1)
            id = FRAME_FILTER_RLE_TRANSLUCENT;
        ids.push_back(id);
    }
    return ids;
}

TEST(SequenceBuildTest, DefaultChainHoldsTheFiveLoadFilters)
{
    CSequence sequence;
    CFrameFilter* chain = sequence.MakeDefaultFilterChain();
    EXPECT_EQ((std::vector<int32_t>{ 3, 6, 7, 8, 11 }), ChainIds(chain));
    EXPECT_TRUE(chain->IsChanged());
    // Refilled on every call: earlier changes do not leak into the next build.
    chain->AddFilter(FRAME_FILTER_CENTER_HOT_SPOT);
    // The same pointer comes back, so a caller still holding the chain sees it refilled.
    EXPECT_EQ(chain, sequence.MakeDefaultFilterChain());
    EXPECT_EQ((std::vector<int32_t>{ 3, 6, 7, 8, 11 }), ChainIds(chain));
}

TEST(SequenceBuildTest, BuildChainFollowsTheSwitchesAndTheBlitType)
{
    // The rows fix what each bit does: 0x01 adds 2 (centring), 0x02 adds 7 (blend with black),
    // 0x04 adds 6 (crop), 0x08 turns 8 into 9, 0x10 admits the run-length filter at all and 0x20
    // turns 11 into 12. So 0x37 is everything but 8-bit alpha.
    struct Case { const char* what; uint32_t flags; int32_t blitType; std::vector<int32_t> ids; };
    // The ids come out in ascending order whatever the switches. Black bias and amplify light put
    // 4 or 5 into the chain and drop 7, even when 0x02 is set; 3 and a depth filter stay even with
    // no bit set.
    const Case cases[] = {
        { "defaults", 0x37, BLIT_TYPE_TRANSPARENT_MASK, { 2, 3, 6, 7, 8, 12 } },
        { "no dither", 0x17, BLIT_TYPE_TRANSPARENT_MASK, { 2, 3, 6, 7, 8, 11 } },
        { "8-bit alpha", 0x3F, BLIT_TYPE_TRANSPARENT_MASK, { 2, 3, 6, 7, 9, 12 } },
        { "no run-length", 0x27, BLIT_TYPE_TRANSPARENT_MASK, { 2, 3, 6, 7, 12 } },
        { "8-bit alpha without run-length", 0x2F, BLIT_TYPE_TRANSPARENT_MASK, { 2, 3, 6, 7, 12 } },
        { "not centred", 0x36, BLIT_TYPE_TRANSPARENT_MASK, { 3, 6, 7, 8, 12 } },
        { "not blended with black", 0x35, BLIT_TYPE_TRANSPARENT_MASK, { 2, 3, 6, 8, 12 } },
        { "black bias", 0x37, BLIT_TYPE_BLEND_BLACK_BIAS, { 2, 3, 4, 6, 8, 12 } },
        { "amplify light", 0x37, BLIT_TYPE_BLEND_AMPLIFY_LIGHT, { 2, 3, 5, 6, 8, 12 } },
        { "amplify light, not blended", 0x35, BLIT_TYPE_BLEND_AMPLIFY_LIGHT, { 2, 3, 5, 6, 8, 12 } },
        { "no crop", 0x33, BLIT_TYPE_TRANSPARENT_MASK, { 2, 3, 7, 8, 12 } },
        { "nothing", 0x00, -1, { 3, 11 } },
    };
    for (const Case& c : cases) {
        // A new sequence per row keeps switches from carrying over; the null argument asks for the
        // shared chain rather than one of the caller's.
        CSequence sequence;
        sequence.SetFlags(c.flags);
        sequence.SetBlitTypeIndex(c.blitType);
        EXPECT_EQ(c.ids, ChainIds(sequence.MakeBuildFilterChain(nullptr))) << c.what;
    }

    // 8-bit alpha lowers the dead-alpha threshold from 5 to 3.
    CSequence sequence;
    sequence.SetFlags(0x08);
    CFrameFilter* chain = sequence.MakeBuildFilterChain(nullptr);
    EXPECT_EQ(3u, static_cast<CFilterRemoveDeadAlpha*>(chain->FindFilter(FRAME_FILTER_REMOVE_DEAD_ALPHA))->m_Threshold);
    sequence.SetFlags(0);
    // Building again without the bit must bring back 5, so the threshold cannot simply stick at
    // its last value.
    chain = sequence.MakeBuildFilterChain(nullptr);
    EXPECT_EQ(5u, static_cast<CFilterRemoveDeadAlpha*>(chain->FindFilter(FRAME_FILTER_REMOVE_DEAD_ALPHA))->m_Threshold);

    // A given chain is changed in place and the shared one is left alone.
    CFrameFilter own;
    // The caller's chain is not filled with the defaults first: 0x01 lacks the run-length bit, so
    // 8 is taken out, 2 is put in, and neither 3 nor 11 appears.
    own.AddFilter(FRAME_FILTER_RLE);
    sequence.SetFlags(0x01);
    CFrameFilter* shared = sequence.MakeDefaultFilterChain();
    EXPECT_EQ(&own, sequence.MakeBuildFilterChain(&own));
    EXPECT_EQ((std::vector<int32_t>{ 2 }), ChainIds(&own));
    EXPECT_EQ((std::vector<int32_t>{ 3, 6, 7, 8, 11 }), ChainIds(shared));
}

TEST(SequenceBuildTest, FrameSkippingKeepsTheLastImageOnlyWhenAskedAndNeverTwice)
{
    // The images are the multiples of the step below the count; the last one is added only if the
    // step missed it. For 11 at 3 that is 0, 3, 6, 9, then 10. A step beyond the count still
    // yields image 0.
    struct Case { uint32_t count; uint32_t step; bool last; std::vector<uint32_t> images; };
    const Case cases[] = {
        { 10, 2, false, { 0, 2, 4, 6, 8 } },
        { 10, 2, true, { 0, 2, 4, 6, 8, 9 } },      // image 9 is never dropped
        { 9, 2, false, { 0, 2, 4, 6, 8 } },
        { 9, 2, true, { 0, 2, 4, 6, 8 } },          // image 8 is not repeated
        { 11, 3, false, { 0, 3, 6, 9 } },
        { 11, 3, true, { 0, 3, 6, 9, 10 } },
        { 4, 1, true, { 0, 1, 2, 3 } },
        { 1, 5, true, { 0 } },
        { 0, 2, true, {} },
    };
    for (const Case& c : cases) {
        CArrayPOD<uint32_t> images;
        CSequence::SSelectFrameImages(c.count, c.step, c.last, images);
        std::vector<uint32_t> got(images.m_Data, images.m_Data + images.GetCount());
        EXPECT_EQ(c.images, got) << c.count << " at " << c.step << (c.last ? " with last" : "");
    }
}

TEST(SequenceBuildTest, ImageNamesSortByLowerCaseCharacters)
{
    CArray<CJString> names;
    // Digits are compared as characters, not as numbers, so walk10 comes before walk2. WALK1.tga
    // precedes Walk10.tga because '.' sorts below '0'. Case is ignored only for comparing; the
    // names keep their own spelling.
    for (const char* name : { "Walk10.tga", "walk2.tga", "WALK1.tga", "0002.TGA", "0001.tga" })
        names.Add(CJString(name));
    CSequence::SSortImageNames(names);
    std::vector<std::string> got;
    for (uint32_t i = 0; i < names.GetCount(); ++i)
        got.push_back(names[i].GetText());
    EXPECT_EQ((std::vector<std::string>{ "0001.tga", "0002.TGA", "WALK1.tga", "Walk10.tga", "walk2.tga" }), got);
}

} // namespace

namespace {

std::string ReadText(const char* path)
{
    // A file that cannot be opened reads as empty text, which the read-only test below relies on.
    std::string text;
    FILE* f = fopen(path, "rb");
    if (!f)
        return text;
    char block[4096];
    size_t n;
    while ((n = fread(block, 1, sizeof(block), f)) > 0)
        text.append(block, n);
    fclose(f);
    return text;
}

void WriteText(const char* path, const std::string& text)
{
    // ASSERT_NE leaves only this helper: the failure is recorded, but the calling test carries on.
    FILE* f = fopen(path, "wb");
    ASSERT_NE(nullptr, f);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

// The hook receives nothing but the sequence, so what it sees is collected at file scope.
std::vector<bool> g_GuardAtHook;
void RecordGuard(CSequence*)
{
    g_GuardAtHook.push_back(CSequence::SIsChangeGuardSet());
}

// The initialiser registers the reset before any test runs. The hook, the guard and the record are
// shared by the whole process and would otherwise outlive the test that changed them.
const bool s_Registered = TestIsolation::AddReset([] {
    CSequence::SSetPropertyChangedHook(&CSequence::OnPropertyChanged);
    CSequence::SSetChangeGuard(false);
    g_GuardAtHook.clear();
});

TEST(SequencePropertiesTest, ExistingPropertiesAreReadUnderTheChangeGuard)
{
    // mkdir fails on an existing folder, so the test needs a working folder without Resources. The
    // folder on disk carries a leading '-' that the sequence name does not.
    ASSERT_EQ(0, mkdir("Resources", 0755));
    ASSERT_EQ(0, mkdir("Resources/-Fish", 0755));
    WriteText("Resources/-Fish/Properties.txt", "CSequence\r\n{\r\nUse Every=3\r\nDo Dither=0\r\n}\r\n");
    CSequence::SSetPropertyChangedHook(&RecordGuard);
    CSequence sequence;
    sequence.ReadOrCreateProperties("Resources", "Fish");
    EXPECT_EQ(3u, sequence.GetUseEvery());
    // Only the dither bit is lost from the defaults: 0x37 - 0x20 = 0x17.
    EXPECT_EQ(0x17u, sequence.GetFlags());
    // Without this check the loop below would pass even if the hook had never been called.
    EXPECT_FALSE(g_GuardAtHook.empty());
    for (bool guard : g_GuardAtHook)
        EXPECT_TRUE(guard);
    EXPECT_FALSE(CSequence::SIsChangeGuardSet());
}

TEST(SequencePropertiesTest, MissingPropertiesAreWrittenWithTheDefaults)
{
    ASSERT_EQ(0, mkdir("Resources", 0755));
    ASSERT_EQ(0, mkdir("Resources/-Fish", 0755));
    CSequence sequence;
    // Starting from 0 shows that the defaults are set by the call and were not just left over from
    // construction.
    sequence.SetFlags(0);
    sequence.ReadOrCreateProperties("Resources", "Fish");
    EXPECT_EQ(0x37u, sequence.GetFlags());
    std::string text = ReadText("Resources/-Fish/Properties.txt");
    EXPECT_EQ(0u, text.find("CSequence\r\n{\r\n")) << text;
    EXPECT_NE(std::string::npos, text.find("\tBlit Type=Transparent Mask\r\n")) << text;
    EXPECT_NE(std::string::npos, text.find("\tUse Every=1\r\n")) << text;
}

TEST(SequencePropertiesTest, PropertiesThatCanBeNeitherReadNorWrittenAreFatal)
{
    CSequence sequence;
    EXPECT_FATAL_STDOUT(sequence.ReadOrCreateProperties("Resources", "Missing"));
    EXPECT_EQ("SYSTEM MESSAGE: Can't Read Or Save Properties ... The sequence \"Resources/Missing\" has no "
              "Properties.txt or it is unreadable and one cannot be created!\nIt has most likely been zipped "
              "without first being tested in the game.\nUnzip it and test it, then zip it back up.  Or delete "
              "the properties.txt and let the game build a new one.\n", ReadFatalReport());
}

TEST(SequencePropertiesTest, ReadOnlyDataFolderSkipsTheWrite)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "write protection does not hold for the superuser";
    ASSERT_EQ(0, mkdir("Resources", 0755));
    ASSERT_EQ(0, mkdir("Resources/-Fish", 0555));
    // The working folder is closed as well as the sequence folder, so no file can be created in
    // either.
    ASSERT_EQ(0, chmod(".", 0555));
    CSequence sequence;
    sequence.ReadOrCreateProperties("Resources", "Fish");
    // Write permission returns before the checks, so the folder can be cleaned up whatever they
    // find.
    chmod(".", 0755);
    EXPECT_EQ(0x37u, sequence.GetFlags());
    EXPECT_EQ("", ReadText("Resources/-Fish/Properties.txt"));
}

} // namespace
