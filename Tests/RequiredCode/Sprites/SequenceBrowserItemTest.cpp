// The sequence's preview picture: playing and wrapping, stepping, the frame and spots it draws,
// clicks that set per-frame points, the per-frame points object with its dynamic property and
// text form, and the sequence list's factory.
#include "BlitTablesTestSupport.h"
#include "ClassInfo.h"
#include "DirectoryTree.h"
#include "FileFlags.h"
#include "ObjectFile.h"
#include "ObjectPointerProperty.h"
#include "SequenceBrowserItem.h"
#include "SequenceList.h"
#include "SequenceOfCoordinates.h"
#include "SequenceToolsTestSupport.h"
#include "TGAFileIO.h"
#include "TrackedAllocator.h"

#include <gtest/gtest.h>

#include <string.h>
#include <sys/stat.h>

#include <memory>
#include <string>

namespace {

using namespace SequenceToolsTestSupport;

// Makes the sequence carry "Sequence of Coordinates" without an object, as a file that names it
// with an empty value does.
void CarryCoordinates(CSequence& sequence)
{
    GetSequenceCoordinatesProperty()->AddDynamicValue(&sequence);
}

// Finds out which frame was drawn by its colour, as each frame has its own. The target starts
// fully transparent, so if nothing is drawn no colour matches and the result is 999, which is no
// valid index.
uint32_t FrameIndexDrawn(CSequenceBrowserItem& item, uint32_t count)
{
    CFrame target;
    target.Create(8, 8, 32);
    target.Fill(CPixelColor(0, 0, 0, 0));
    item.Draw(&target, CPoint{ 2, 2 });
    for (uint32_t k = 0; k < count; ++k) {
        if (Rgba(target, 2, 2) == Rgba(FrameColor(k)))
            return k;
    }
    return 999;
}

class SequenceBrowserItemTest : public ::testing::Test
{
protected:
    CBlitTablesScope m_Tables;
};

TEST_F(SequenceBrowserItemTest, AnimateAdvancesByTheEffectiveRateAndWrapsInSinglePrecision)
{
    std::unique_ptr<CSequence> sequence = MakeSequence(3, 2, 2, 0, 0, 10.0f);
    CSequenceBrowserItem item(sequence.get());
    EXPECT_TRUE(item.IsPlaying());
    EXPECT_FALSE(item.IsShowingHotSpot());
    EXPECT_FALSE(item.IsShowingCoordinates());
    EXPECT_EQ(0.0f, item.GetPosition());

    item.SetPosition(2.9f);
    item.Animate(0.25f);
    // The expected value repeats the same float operations in the same order, so exact equality
    // holds where a rounded 2.4 might fail.
    EXPECT_EQ(2.9f + 10.0f * 0.25f - 3.0f, item.GetPosition());     // 5.4 - 3 in floats: 2.4
    EXPECT_EQ(2u, FrameIndexDrawn(item, 3)) << "the position is truncated";

    // Several lengths at once wrap by repeated subtraction; use every halves the rate.
    item.SetPosition(0.5f);
    item.Animate(1.0f);
    // 0.5 + 10 = 10.5, and three lengths of 3 are taken off one by one, leaving 1.5. Subtracting 9
    // at once could round differently for other values.
    EXPECT_EQ(0.5f + 10.0f - 3.0f - 3.0f - 3.0f, item.GetPosition());
    const bool guard = CSequence::SSetChangeGuard(true);     // no save and rebuild
    sequence->SetUseEvery(2);
    CSequence::SSetChangeGuard(guard);
    item.SetPosition(0.0f);
    item.Animate(0.25f);
    // Half of 10 frames a second for 0.25 seconds is 1.25.
    EXPECT_EQ(1.25f, item.GetPosition());

    item.Pause();
    item.Animate(10.0f);
    EXPECT_EQ(1.25f, item.GetPosition()) << "paused";
    item.Play();
    // At this size a float does not change when 3 is subtracted, so repeated subtraction alone
    // would not come to an end. The position must still land from 0 up to, but not including, 3.
    item.Animate(1.0e30f);
    EXPECT_GE(item.GetPosition(), 0.0f) << "a huge step still ends inside the sequence";
    EXPECT_LT(item.GetPosition(), 3.0f);

    std::unique_ptr<CSequence> empty = MakeSequence(0, 1, 1);
    CSequenceBrowserItem still(empty.get());
    still.Animate(0.5f);
    // Half a second at 15 frames a second gives 7.5. With a length of 0 there is nothing to
    // subtract, so wrapping has to be left out.
    EXPECT_EQ(7.5f, still.GetPosition()) << "a sequence without frames is not wrapped";
}

TEST_F(SequenceBrowserItemTest, StepsDropTheFractionAndWrapAtBothEnds)
{
    std::unique_ptr<CSequence> sequence = MakeSequence(4, 1, 1);
    // A step cuts the position to a whole frame, then moves by one within 0 to 3: 2.6 becomes 2
    // and steps back to 1, while 0.8 becomes 0 and wraps to 3.
    struct { float m_From; bool m_Forward; float m_To; } cases[] = {
        { 0.0f, true, 1.0f }, { 1.7f, true, 2.0f }, { 3.0f, true, 0.0f }, { 3.9f, true, 0.0f },
        { 2.6f, false, 1.0f }, { 1.0f, false, 0.0f }, { 0.0f, false, 3.0f }, { 0.8f, false, 3.0f },
    };
    for (const auto& c : cases) {
        CSequenceBrowserItem item(sequence.get());
        item.SetPosition(c.m_From);
        if (c.m_Forward)
            item.StepFrame();
        else
            item.StepBack();
        EXPECT_EQ(c.m_To, item.GetPosition()) << c.m_From << (c.m_Forward ? " forward" : " back");
    }
}

TEST_F(SequenceBrowserItemTest, DrawsTheFrameAtThePointAndSpotsAtHotSpotAndCoordinate)
{
    // Frames 4 x 4 with the hot spot one pixel in from the upper-left corner.
    std::unique_ptr<CSequence> sequence = MakeSequence(2, 4, 4, -1, -1);
    CarryCoordinates(*sequence);
    // One point for two frames, so that frame 1 can show what happens when the list is shorter
    // than the sequence.
    GetSequenceCoordinates(sequence.get())->m_Coordinates.Add(CPoint{ 5, 6 });
    CSequenceBrowserItem item(sequence.get());
    CFrame target;
    target.Create(20, 20, 32);
    target.Fill(CPixelColor(0, 0, 255, 255));
    // The packed values hold red in the highest byte and alpha in the lowest.
    const uint32_t white = 0xFFFFFFFFu, black = 0x000000FFu, blue = 0x0000FFFFu;

    item.Draw(&target, CPoint{ 5, 5 });
    // Drawn at (5, 5) with an offset of -1, the 4 x 4 frame covers pixels 4 to 7 both ways; 3 and
    // 8 lie just outside.
    EXPECT_EQ(Rgba(FrameColor(0)), Rgba(target, 4, 4));
    EXPECT_EQ(Rgba(FrameColor(0)), Rgba(target, 7, 7));
    EXPECT_EQ(blue, Rgba(target, 8, 8));
    EXPECT_EQ(blue, Rgba(target, 3, 3));

    item.SetShowHotSpot(true);
    item.SetShowCoordinates(true);
    item.Draw(&target, CPoint{ 5, 5 });
    EXPECT_EQ(white, Rgba(target, 5, 5));
    // Each spot is a white pixel inside a ring of eight black ones. The coordinate's spot is at (5
    // + 5, 5 + 6) = (10, 11).
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy) {
                EXPECT_EQ(black, Rgba(target, 5 + dx, 5 + dy)) << dx << "," << dy;
                EXPECT_EQ(black, Rgba(target, 10 + dx, 11 + dy)) << dx << "," << dy;
            }
    EXPECT_EQ(white, Rgba(target, 10, 11)) << "frame 0's point, relative to the hot spot";
    EXPECT_EQ(Rgba(FrameColor(0)), Rgba(target, 7, 7)) << "nothing beyond the ring";

    // Frame 1 has no point: only the hot spot is marked.
    target.Fill(CPixelColor(0, 0, 255, 255));
    // 1.99 is cut to frame 1, not rounded to 2, which would be past the end.
    item.SetPosition(1.99f);
    item.Draw(&target, CPoint{ 5, 5 });
    EXPECT_EQ(Rgba(FrameColor(1)), Rgba(target, 7, 7));
    EXPECT_EQ(white, Rgba(target, 5, 5));
    EXPECT_EQ(blue, Rgba(target, 10, 11));

    // Without frames the spots are still drawn; spots at the target's edge are clipped.
    std::unique_ptr<CSequence> empty = MakeSequence(0, 1, 1);
    CSequenceBrowserItem none(empty.get());
    none.SetShowHotSpot(true);
    target.Fill(CPixelColor(0, 0, 255, 255));
    // At the corner most of the ring falls outside the target, and the part inside must still be
    // drawn.
    none.Draw(&target, CPoint{ 0, 0 });
    EXPECT_EQ(white, Rgba(target, 0, 0));
    EXPECT_EQ(black, Rgba(target, 1, 1));
}

TEST_F(SequenceBrowserItemTest, BoundsAreTheSequencesAfterTheFrameAccessHook)
{
    // Counts calls of the hook, which lets the test tell that bounds and drawing each announce
    // their use of the frames.
    struct CCountingSequence : CSequence
    {
        void OnFrameAccess() override { ++m_Accesses; }
        int m_Accesses = 0;
    } sequence;
    sequence.ResetToDefaults();
    CFrame* frame = new (__FILE__, __LINE__) CFrame;
    frame->Create(6, 3, 32);
    frame->SetOffset(-2, -1);
    sequence.AddFrame(frame, false, false);
    CSequenceBrowserItem item(&sequence);
    CRect bounds;
    item.GetBounds(bounds);
    // The offset (-2, -1) plus the size 6 x 3 gives (4, 2), so right and bottom are one past the
    // last pixel.
    EXPECT_EQ(-2, bounds.left);
    EXPECT_EQ(-1, bounds.top);
    EXPECT_EQ(4, bounds.right);
    EXPECT_EQ(2, bounds.bottom);
    // Exactly one access: adding the frame did not count, and asking for the bounds counts once.
    // Drawing then brings it to two.
    EXPECT_EQ(1, sequence.m_Accesses);
    CFrame target;
    target.Create(4, 4, 32);
    item.Draw(&target, CPoint{ 0, 0 });
    EXPECT_EQ(2, sequence.m_Accesses);
    EXPECT_EQ(&sequence, item.GetSequence());
}

TEST_F(SequenceBrowserItemTest, AClickOnAPausedItemGrowsThePointsToOnePerFrameAndSetsTheCurrentOne)
{
    std::unique_ptr<CSequence> sequence = MakeSequence(5, 1, 1);
    CarryCoordinates(*sequence);
    CSequenceBrowserItem item(sequence.get());
    item.SetShowCoordinates(true);
    item.Pause();
    item.SetPosition(2.7f);
    // Position 2.7 means frame 2. The clicked point is stored as given, negative values included.
    EXPECT_TRUE(item.HandleClick(0, CPoint{ 3, -4 }));
    CSequenceOfCoordinates* coordinates = GetSequenceCoordinates(sequence.get());
    ASSERT_NE(nullptr, coordinates);
    // The list was empty and grows to the frame count at once, with (0, 0) for the frames not
    // clicked yet.
    ASSERT_EQ(5u, coordinates->m_Coordinates.GetCount());
    for (uint32_t k = 0; k < 5; ++k) {
        const CPoint expected = k == 2 ? CPoint{ 3, -4 } : CPoint{ 0, 0 };
        EXPECT_EQ(expected, coordinates->m_Coordinates[k]) << k;
    }
    // Points already there are kept; the array never shrinks.
    coordinates->m_Coordinates.Add(CPoint{ 9, 9 });
    // From 2.7 this goes to frame 1, leaving the point set for frame 2 to be checked for survival.
    item.StepBack();
    EXPECT_TRUE(item.HandleClick(0, CPoint{ 1, 1 }));
    EXPECT_EQ(6u, coordinates->m_Coordinates.GetCount());
    EXPECT_EQ((CPoint{ 1, 1 }), coordinates->m_Coordinates[1]);
    EXPECT_EQ((CPoint{ 3, -4 }), coordinates->m_Coordinates[2]);
}

TEST_F(SequenceBrowserItemTest, ClicksOutsideTheEditingStateAreNotHandled)
{
    // Each case breaks one of the conditions for editing and keeps the others: paused, button 0,
    // coordinates shown, property carried.
    struct { const char* m_Name; bool m_Playing; int m_Button; bool m_Show; bool m_Carries; } cases[] = {
        { "playing", true, 0, true, true },
        { "button 1", false, 1, true, true },
        { "coordinates hidden", false, 0, false, true },
        { "no coordinates property", false, 0, true, false },
    };
    for (const auto& c : cases) {
        std::unique_ptr<CSequence> sequence = MakeSequence(3, 1, 1);
        if (c.m_Carries)
            CarryCoordinates(*sequence);
        CSequenceBrowserItem item(sequence.get());
        item.SetShowCoordinates(c.m_Show);
        if (!c.m_Playing)
            item.Pause();
        EXPECT_FALSE(item.HandleClick(c.m_Button, CPoint{ 1, 2 })) << c.m_Name;
        CSequenceOfCoordinates* coordinates = GetSequenceCoordinates(sequence.get());
        if (c.m_Carries) {
            // Looking up the coordinates creates the object when the property is carried, so its
            // presence proves nothing about the click; the count of 0 does.
            ASSERT_NE(nullptr, coordinates) << c.m_Name;
            EXPECT_EQ(0u, coordinates->m_Coordinates.GetCount()) << c.m_Name;
        } else {
            EXPECT_EQ(nullptr, coordinates) << c.m_Name;
            EXPECT_FALSE(GetSequenceCoordinatesProperty()->HasDynamicValue(sequence.get()))
                << "asking does not add the property";
        }
    }
}

TEST_F(SequenceBrowserItemTest, CoordinatesObjectIsCreatedOnceAndStaysWithTheSequence)
{
    std::unique_ptr<CSequence> sequence = MakeSequence(1, 1, 1);
    CarryCoordinates(*sequence);
    // Carrying the property does not yet mean having an object. The first GetSequenceCoordinates
    // makes it and stores it in the property, so later calls return the same pointer.
    EXPECT_EQ(nullptr, GetSequenceCoordinatesProperty()->GetDynamicObject(sequence.get()));
    CSequenceOfCoordinates* first = GetSequenceCoordinates(sequence.get());
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(0u, first->m_Coordinates.GetCount());
    EXPECT_EQ(first, GetSequenceCoordinatesProperty()->GetDynamicObject(sequence.get()));
    EXPECT_EQ(first, GetSequenceCoordinates(sequence.get()));
    // A null sequence is accepted and gives null.
    EXPECT_EQ(nullptr, GetSequenceCoordinates(nullptr));
}

TEST_F(SequenceBrowserItemTest, CoordinatesClassPropertyAndTextForm)
{
    CClassInfo* record = CSequenceOfCoordinates::SGetClassInfo();
    EXPECT_STREQ("CSequenceOfCoordinates", record->GetClassName());
    EXPECT_EQ(CObject::SGetClassInfo(), record->GetParent());
    EXPECT_FALSE(record->IsAbstract());
    CPObjectProperty* property = GetSequenceCoordinatesProperty();
    EXPECT_STREQ("Sequence of Coordinates", property->GetName());
    EXPECT_EQ(record, property->GetRequiredClass());
    // The property is registered as dynamic for the sequence class, so a sequence can carry it
    // without declaring a member for it.
    EXPECT_TRUE(property->IsRegisteredDynamic(CSequence::SGetClassInfo()));

    std::unique_ptr<CSequence> sequence = MakeSequence(0, 1, 1);
    CarryCoordinates(*sequence);
    CSequenceOfCoordinates* coordinates = GetSequenceCoordinates(sequence.get());
    coordinates->m_Coordinates.Add(CPoint{ 3, -4 });
    coordinates->m_Coordinates.Add(CPoint{ 0, 12 });
    uint32_t length = 0;
    uint8_t* text = WriteObjectTextToMemory(sequence.get(), &length);
    ASSERT_NE(nullptr, text);
    // The text is copied by its reported length, without relying on a closing zero, and the buffer
    // is then released by the caller with delete[].
    const std::string written(reinterpret_cast<const char*>(text), length);
    delete[] text;
    // The object is written with its class name, which lets the reader create it again; its points
    // follow one to a line, in order.
    EXPECT_NE(std::string::npos, written.find("Sequence of Coordinates=CSequenceOfCoordinates")) << written;
    EXPECT_NE(std::string::npos, written.find("Coordinate=3,-4")) << written;
    EXPECT_NE(std::string::npos, written.find("Coordinate=0,12")) << written;

    std::unique_ptr<CObject> read(CreateObjectFromMemory(reinterpret_cast<const uint8_t*>(written.data()),
                                                         uint32_t(written.size())));
    ASSERT_NE(nullptr, read);
    // The cast below is unchecked, so the class has to be confirmed first, and ASSERT ends the
    // test if it is wrong.
    ASSERT_TRUE(read->IsKindOf(CSequence::SGetClassInfo()));
    CSequenceOfCoordinates* back = GetSequenceCoordinates(static_cast<CSequence*>(read.get()));
    ASSERT_NE(nullptr, back);
    ASSERT_EQ(2u, back->m_Coordinates.GetCount());
    EXPECT_EQ((CPoint{ 3, -4 }), back->m_Coordinates[0]);
    EXPECT_EQ((CPoint{ 0, 12 }), back->m_Coordinates[1]);

    // A sequence whose file does not mention the property has no coordinates object.
    std::unique_ptr<CSequence> plain = MakeSequence(0, 1, 1);
    text = WriteObjectTextToMemory(plain.get(), &length);
    std::unique_ptr<CObject> plainRead(CreateObjectFromMemory(text, length));
    // The buffer can go as soon as the object has been read; the object is still used afterwards.
    delete[] text;
    ASSERT_NE(nullptr, plainRead);
    EXPECT_EQ(nullptr, GetSequenceCoordinates(static_cast<CSequence*>(plainRead.get())));
}

TEST_F(SequenceBrowserItemTest, TheSequenceListMakesItemsForEntriesAndForAnySequence)
{
    // One sequence folder with two images: the list's tree shows it, the factory plays it.
    mkdir("Resources", 0700);
    mkdir("Resources/-Fish", 0700);
    for (int k = 0; k < 2; ++k) {
        CFrame image;
        // The two images differ in colour and in the number ending their names, and become the two
        // frames counted below.
        image.Create(3, 2, 32);
        image.Fill(FrameColor(uint32_t(k)));
        const std::string path = "Resources/-Fish/Fish" + std::to_string(k) + ".TGA";
        ASSERT_TRUE(WriteTGA(&image, path.c_str(), FILE_CREATE | FILE_WRITE));
    }
    CSequenceList list;
    EXPECT_EQ(&CreateSequenceBrowserItem, list.GetBrowserItemFactory());
    list.SetFolder(nullptr, "Resources", 0);
    // The list shows the folder "-Fish" without its leading dash. The name is checked again
    // through the index, as the lookup's result could otherwise be wrong unnoticed.
    const uint32_t index = list.IndexOfName("Fish");
    ASSERT_STREQ("Fish", list.GetName(index));
    // The caller owns the item made by the list, while the sequence it plays remains the list's
    // own, as the comparison with GetItem shows.
    std::unique_ptr<CImageBrowserItemBridge> item(list.CreateBrowserItem(index));
    ASSERT_NE(nullptr, item);
    CSequence* fish = list.GetItem(index);
    EXPECT_EQ(fish, item->GetSequence());
    ASSERT_NE(nullptr, fish);
    EXPECT_EQ(2u, fish->GetFrameCount());
    EXPECT_EQ(nullptr, list.CreateBrowserItem(list.GetCount())) << "past the end";

    std::unique_ptr<CSequence> other = MakeSequence(1, 1, 1);
    // This static form takes a sequence that belongs to no list. The item starts playing from
    // position 0, and the sequence must outlive it, which the order of the two declarations
    // ensures.
    std::unique_ptr<CSequenceBrowserItem> preview(CSequenceList::CreateBrowserItem(other.get()));
    ASSERT_NE(nullptr, preview);
    EXPECT_EQ(other.get(), preview->GetSequence());
    EXPECT_TRUE(preview->IsPlaying());
    EXPECT_EQ(0.0f, preview->GetPosition());
}

} // namespace
