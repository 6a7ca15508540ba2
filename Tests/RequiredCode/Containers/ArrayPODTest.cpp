// Growable arrays of values: CArrayPOD, CArray and MoveArrayElement.
#include "ArrayPOD.h"

#include "SanitizerSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "count:e0,e1,..." as the arrays' contents are written in the step tables.
template <class TArray>
std::string Contents(const TArray& a)
{
    // Only the first m_Count slots are written, so storage kept beyond the count never shows. An
    // empty array gives "0" with no colon, and 7 followed by 123 gives "2:7,123".
    std::string text = std::to_string(a.m_Count);
    for (uint32_t i = 0; i < a.m_Count; ++i)
        text += (i == 0 ? ":" : ",") + std::to_string(a.m_Data[i]);
    return text;
}

// An empty fixture: it exists so that each TYPED_TEST below is built and run once for
// CArrayPOD<int> and once for CArray<int>. What those tests expect is therefore a contract both
// array types must keep.
template <class TArray>
class ArrayBothKinds : public testing::Test
{
};
using ArrayKinds = testing::Types<CArrayPOD<int>, CArray<int>>;
TYPED_TEST_SUITE(ArrayBothKinds, ArrayKinds);

// One array goes through the whole sequence, so every expected text depends on the steps before
// it; a new step in the middle changes all that follow.
TYPED_TEST(ArrayBothKinds, StepSequenceKeepsOrder)
{
    TypeParam a;
    EXPECT_EQ("0", Contents(a));
    // Freeing an array that never had storage must be harmless.
    a.FreeMemory();
    EXPECT_EQ("0", Contents(a));
    EXPECT_EQ(0u, a.Add(7));
    EXPECT_EQ("1:7", Contents(a));
    EXPECT_EQ(1u, a.AddValue(123));
    EXPECT_EQ("2:7,123", Contents(a));
    *a.InsertAt(0) = 99;
    EXPECT_EQ("3:99,7,123", Contents(a));
    *a.InsertAt(1) = 55;
    EXPECT_EQ("4:99,55,7,123", Contents(a));
    *a.InsertAt(4) = 411;
    // Index 4 equals the count at that moment, so InsertAt accepts the place just past the last
    // element and acts as an append.
    EXPECT_EQ("5:99,55,7,123,411", Contents(a));
    a.RemoveAt(0);
    EXPECT_EQ("4:55,7,123,411", Contents(a));
    a.SetCapacity(100);
    EXPECT_EQ("4:55,7,123,411", Contents(a));
    EXPECT_EQ(100u, a.m_Capacity);
    a.RemoveAt(1);
    EXPECT_EQ("3:55,123,411", Contents(a));
    a.RemoveAt(2);
    EXPECT_EQ("2:55,123", Contents(a));
    a.AddValue(2001);
    EXPECT_EQ("3:55,123,2001", Contents(a));
    // Find returns a signed index, or -1 for a miss. Here 123 is at index 1. A miss would become
    // 0xFFFFFFFF in the cast, which RemoveAt ignores as out of range.
    a.RemoveAt(uint32_t(a.Find(123, uint32_t(-1))));
    EXPECT_EQ("2:55,2001", Contents(a));
    EXPECT_EQ(100u, a.m_Capacity);      // removal keeps the storage
    a.FreeMemory();
    EXPECT_EQ("0", Contents(a));
    // Unlike removal, FreeMemory gives up pointer and capacity as well as the count, and the array
    // can be filled again afterwards.
    EXPECT_EQ(nullptr, a.m_Data);
    EXPECT_EQ(0u, a.m_Capacity);
    a.FreeMemory();
    EXPECT_EQ("0", Contents(a));
    a.AddValue(42);
    EXPECT_EQ("1:42", Contents(a));
    a.FreeMemory();
    for (int i = 0; i < 5; ++i)
        a.AddValue(i);
    EXPECT_EQ("5:0,1,2,3,4", Contents(a));
}

TYPED_TEST(ArrayBothKinds, GrowthSequence)
{
    // Each new capacity is the old one times 1.2, truncated, but at least the count needed. From 9
    // the product 10.8 gives 10; from 10 it gives 12; 12 gives 14.4, so 14; 181 gives 217.2, so
    // 217.
    const uint32_t expected[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 19, 22, 26, 31, 37,
                                 44, 52, 62, 74, 88, 105, 126, 151, 181, 217};
    TypeParam a;
    EXPECT_EQ(nullptr, a.m_Data);
    size_t step = 0;
    uint32_t last = 0;
    // 217 is also the last expected capacity, so the loop ends with the array exactly full and no
    // further growth begun.
    for (int i = 0; i < 217; ++i) {
        a.AddValue(i);
        if (a.m_Capacity != last) {
            // Stops the test before it reads past the table if the array grows more often than
            // expected.
            ASSERT_LT(step, sizeof expected / sizeof expected[0]);
            EXPECT_EQ(expected[step], a.m_Capacity) << "growth " << step;
            last = a.m_Capacity;
            ++step;
        }
    }
    EXPECT_EQ(sizeof expected / sizeof expected[0], step);
    for (int i = 0; i < 217; ++i)
        ASSERT_EQ(i, a.m_Data[i]);

    // Growth goes on from a reserved capacity by the same factor: 10 becomes 12 and 100 becomes
    // 120, whatever steps an array filled from empty would take.
    TypeParam b;
    b.SetCapacity(10);
    for (int i = 0; i < 11; ++i)
        b.AddValue(i);
    EXPECT_EQ(12u, b.m_Capacity);
    TypeParam c;
    c.SetCapacity(100);
    for (int i = 0; i < 101; ++i)
        c.AddValue(i);
    EXPECT_EQ(120u, c.m_Capacity);
}

// The first argument is the present capacity and the second the count needed; the larger of the
// need and the truncated product is returned.
TEST(GrowCapacity, SinglePrecisionProductTruncated)
{
    EXPECT_EQ(1u, GrowCapacity(0, 1));
    EXPECT_EQ(2u, GrowCapacity(1, 2));
    EXPECT_EQ(6u, GrowCapacity(5, 6));      // 6.0000002 truncates to the need
    EXPECT_EQ(50u, GrowCapacity(10, 50));   // the need wins
    EXPECT_EQ(2576980480u, GrowCapacity(2147483648u, 1));   // above 2^31 still unsigned
    // The product would pass 32 bits here, so the result stops at the largest uint32_t instead of
    // wrapping to a small capacity.
    EXPECT_EQ(0xFFFFFFFFu, GrowCapacity(0xFFFFFFF0u, 0xFFFFFFF1u));
}

TYPED_TEST(ArrayBothKinds, SetCapacityNeverShrinks)
{
    TypeParam a;
    for (int i = 0; i < 6; ++i)
        a.AddValue(i * 10);
    int* data = a.m_Data;
    uint32_t capacity = a.m_Capacity;
    // Six single adds leave the capacity at 6. Asking for 6 and then for 1 must not reallocate, so
    // pointers into the storage stay valid.
    a.SetCapacity(capacity);
    a.SetCapacity(1);
    EXPECT_EQ(data, a.m_Data);
    EXPECT_EQ(capacity, a.m_Capacity);
    a.SetCapacity(50);
    EXPECT_EQ(50u, a.m_Capacity);
    EXPECT_EQ("6:0,10,20,30,40,50", Contents(a));
}

TYPED_TEST(ArrayBothKinds, RemoveAtOutOfRangeChangesNothing)
{
    TypeParam a;
    a.AddValue(1);
    a.AddValue(2);
    // The count itself is the first invalid index, and uint32_t(-1) is what a failed Find turns
    // into when cast.
    a.RemoveAt(2);
    a.RemoveAt(uint32_t(-1));
    EXPECT_EQ("2:1,2", Contents(a));
    a.RemoveAt(1);
    EXPECT_EQ("1:1", Contents(a));
    // Slot 1 is past the count but still inside the capacity of 2, so it may be read.
    EXPECT_EQ(2, a.m_Data[1]);          // removing the last only lowers the count
}

TYPED_TEST(ArrayBothKinds, FindPrefersAValidHint)
{
    TypeParam a;
    // With no storage yet, even hint 0 must be checked against the count before a slot is read.
    EXPECT_EQ(-1, a.Find(5, uint32_t(-1)));
    EXPECT_EQ(-1, a.Find(5, 0));
    for (int v : {5, 8, 5, 9})
        a.AddValue(v);
    // uint32_t(-1) can never be a valid index, so it serves as "no hint" and the search gives the
    // first match.
    EXPECT_EQ(0, a.Find(5, uint32_t(-1)));
    EXPECT_EQ(2, a.Find(5, 2));          // the hint, though an equal one lies before
    EXPECT_EQ(0, a.Find(5, 1));          // a hint that does not hold it
    EXPECT_EQ(0, a.Find(5, 99));         // a hint past the count
    EXPECT_EQ(3, a.Find(9, uint32_t(-1)));
    EXPECT_EQ(-1, a.Find(7, 3));
}

TYPED_TEST(ArrayBothKinds, AddOfAnOwnElementWhileGrowing)
{
    TypeParam a;
    a.AddValue(17);
    a.AddValue(18);
    // The array has to be full here, or the next Add would not reallocate and the case would go
    // untested.
    ASSERT_EQ(a.m_Count, a.m_Capacity);
    // Add takes a reference that points into the array's own block. The value must be read before
    // that block is released, or the new slot would be filled from freed memory.
    a.Add(a.m_Data[0]);                 // the reference dies with the old storage
    EXPECT_EQ("3:17,18,17", Contents(a));
}

TEST(ArrayPOD, SetCountKeepsStorageForReuse)
{
    CArrayPOD<int> a;
    for (int i = 0; i < 4; ++i)
        a.AddValue(i);
    int* data = a.m_Data;
    // Only the count drops; the next AddValue writes slot 0 of the same block without allocating.
    a.SetCount(0);
    EXPECT_EQ(0u, a.m_Count);
    EXPECT_EQ(data, a.m_Data);
    a.AddValue(9);
    EXPECT_EQ(data, a.m_Data);
    EXPECT_EQ("1:9", Contents(a));
}

TEST(ArrayPOD, AddMultipleIsExact)
{
    CArrayPOD<int> a;
    a.SetCapacity(5);
    a.SetCount(5);
    // The result is the index of the first new slot, the old count of 5. The three slots 5 to 7
    // raise the count to 8.
    EXPECT_EQ(5u, a.AddMultiple(3));
    EXPECT_EQ(8u, a.m_Capacity);
    EXPECT_EQ(8u, a.m_Count);
    a.SetCount(12);
    EXPECT_EQ(12u, a.m_Capacity);
}

TEST(ArrayPOD, CopyReplacesTheContents)
{
    CArrayPOD<int> a;
    // A null source is accepted together with a count of zero, and nothing is allocated for it.
    a.Copy(nullptr, 0);
    EXPECT_EQ(nullptr, a.m_Data);
    EXPECT_EQ(0u, a.m_Count);
    const int source[] = {4, 5, 6};
    a.AddValue(1);
    a.Copy(source, 3);
    EXPECT_EQ("3:4,5,6", Contents(a));
    EXPECT_EQ(3u, a.m_Capacity);
    CArrayPOD<int> b;
    b.Copy(a);
    EXPECT_EQ("3:4,5,6", Contents(b));
    // The copy has a block of its own, so changing or freeing one array leaves the other alone.
    EXPECT_NE(a.m_Data, b.m_Data);
}

TEST(ArrayPOD, ContainsAndSort)
{
    CArrayPOD<int> a;
    for (int v : {3, 1, 2})
        a.AddValue(v);
    EXPECT_TRUE(a.Contains(2));
    EXPECT_FALSE(a.DoesNotContain(2));
    EXPECT_TRUE(a.DoesNotContain(4));
    // The comparison gets pointers to two elements and answers negative, zero or positive.
    // Subtraction serves for small values like these; ints far apart could overflow.
    a.Sort([](const void* x, const void* y) {
        return *static_cast<const int*>(x) - *static_cast<const int*>(y);
    });
    EXPECT_EQ("3:1,2,3", Contents(a));
    EXPECT_TRUE(CArrayPOD<int>::ReturnTrue());
}

TEST(ArrayPOD, StorageComesFromThePoolsOrTheTrackedHeap)
{
    SKIP_WHEN_BLOCKS_ARE_SEPARATE();
    CArrayPOD<uint8_t> small;
    small.SetCapacity(500);
    // A request of 500 bytes is not found among the tracked blocks, while one of 501 is: the
    // boundary lies between these two sizes.
    EXPECT_EQ(nullptr, FindLiveBlock(small.m_Data));
    CArrayPOD<uint8_t> large;
    large.SetCapacity(501);
    CMemoryBlockHeader* h = FindLiveBlock(large.m_Data);
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(kAllocMemoryPool, h->m_Kind);
    EXPECT_STREQ("Source/RequiredCode/ArrayPOD.h", h->m_AllocFile);
    // This is the line of the allocation inside ArrayPOD.h, so adding or removing lines above it
    // there means changing this number too.
    EXPECT_EQ(474, h->m_AllocLine);
}

// Objects that note the order of their deaths.
struct CNoted
{
    explicit CNoted(std::string* log, char name) : m_Log(log), m_Name(name) {}
    virtual ~CNoted() { *m_Log += m_Name; }
    std::string* m_Log;
    char m_Name;
};

// The array holds plain pointers: DeleteAt and DeleteAll destroy the objects pointed to. With a, b
// and c left, the log reads "cba", and the block of pointers stays for reuse.
TEST(ArrayPOD, DeleteAllGoesFromLastToFirstAndKeepsStorage)
{
    std::string log;
    CArrayPOD<CNoted*> a;
    a.AddValue(new CNoted(&log, 'a'));
    a.AddValue(nullptr);
    a.AddValue(new CNoted(&log, 'b'));
    a.AddValue(new CNoted(&log, 'c'));
    a.DeleteAt(1);                      // a null element is only removed
    EXPECT_EQ("", log);
    EXPECT_EQ(3u, a.m_Count);
    CNoted** data = a.m_Data;
    a.DeleteAll();
    EXPECT_EQ("cba", log);
    EXPECT_EQ(0u, a.m_Count);
    EXPECT_EQ(data, a.m_Data);
}

// An element type that notes what happens to it.
struct CCounted
{
    // The counters are shared by all instances, locals included, so a test must zero those it
    // reads before it creates any object.
    static int s_Constructed, s_Destroyed, s_Assigned;
    CCounted() : m_Value(0) { ++s_Constructed; }
    CCounted(const CCounted& other) : m_Value(other.m_Value) { ++s_Constructed; }
    CCounted& operator=(const CCounted& other)
    {
        m_Value = other.m_Value;
        ++s_Assigned;
        return *this;
    }
    ~CCounted() { ++s_Destroyed; }
    bool operator==(const CCounted& other) const { return m_Value == other.m_Value; }
    int m_Value;
};
int CCounted::s_Constructed, CCounted::s_Destroyed, CCounted::s_Assigned;

TEST(Array, EverySlotIsALiveObject)
{
    CCounted::s_Constructed = CCounted::s_Destroyed = 0;
    {
        CArray<CCounted> a;
        a.SetCapacity(4);
        // All four slots are constructed at once although the count is still 0; Add later assigns
        // to an existing object instead of constructing one.
        EXPECT_EQ(4, CCounted::s_Constructed);
        CCounted one;
        one.m_Value = 1;
        a.Add(one);
        one.m_Value = 2;
        a.Add(one);
        a.RemoveAt(0);
        EXPECT_EQ(2, a.m_Data[0].m_Value);
        // RemoveAt assigned slot 1 over slot 0 and lowered the count, which leaves the value 2 in
        // both.
        EXPECT_EQ(2, a.m_Data[1].m_Value);      // the vacated slot keeps its object
        EXPECT_EQ(1u, a.m_Count);
        EXPECT_EQ(0, CCounted::s_Destroyed);
        a.FreeMemory();
        // Four deaths match the capacity, not the count of 1. The check stands inside the block
        // because the local object would add a fifth on leaving it.
        EXPECT_EQ(4, CCounted::s_Destroyed);
    }
}

TEST(Array, StringsStayValidInVacatedSlots)
{
    CArray<std::string> a;
    a.AddValue("first");
    a.AddValue("second");
    a.AddValue("third");
    *a.InsertAt(1) = "inserted";
    EXPECT_EQ("first", a.m_Data[0]);
    EXPECT_EQ("inserted", a.m_Data[1]);
    EXPECT_EQ("third", a.m_Data[3]);
    a.RemoveAt(0);
    EXPECT_EQ(3u, a.m_Count);
    // After the insert the slots hold first, inserted, second, third. Removing slot 0 shifts the
    // rest down by assignment, so slot 3 still holds its own "third".
    EXPECT_EQ("third", a.m_Data[3]);
    EXPECT_EQ(1, a.Find(std::string("second"), uint32_t(-1)));
    std::string* fresh = a.AddNew();
    // A caller of AddNew must therefore set the element itself and not expect an empty one.
    EXPECT_EQ("third", *fresh);         // AddNew hands back the slot's old object
}

TEST(Array, StorageIsATrackedArray)
{
    CArray<int> a;
    a.SetCapacity(3);
    CMemoryBlockHeader* h = FindLiveBlock(a.m_Data);
    ASSERT_NE(nullptr, h);
    // Even three ints come from the tracked heap as an array block, where CArrayPOD leaves small
    // requests untracked.
    EXPECT_EQ(kAllocArray, h->m_Kind);
    EXPECT_EQ(422, h->m_AllocLine);
}

// The destination is the index the element has after the move; those in between shift one place
// toward the gap. Moving 4 to 1 turns "abcde" into "aebcd", and moving 1 to 4 gives "acdeb".
TEST(MoveArrayElement, BothDirections)
{
    struct Case { uint32_t destination, source; const char* result; };
    const Case cases[] = {
        {1, 4, "aebcd"}, {4, 1, "acdeb"}, {2, 2, "abcde"}, {0, 4, "eabcd"}, {4, 0, "bcdea"},
        {3, 2, "abdce"},
    };
    for (const Case& c : cases) {
        // The move works in place, so each case starts from a fresh writable copy.
        char text[] = "abcde";
        MoveArrayElement(text, 1, c.destination, c.source);
        EXPECT_STREQ(c.result, text) << c.destination << " <- " << c.source;
    }
    // Wider elements move whole.
    uint32_t values[] = {0x11111111, 0x22222222, 0x33333333};
    MoveArrayElement(values, sizeof values[0], 0, 2);
    EXPECT_EQ(0x33333333u, values[0]);
    EXPECT_EQ(0x11111111u, values[1]);
    EXPECT_EQ(0x22222222u, values[2]);
}

TEST(ArrayPOD, SelfTestIsSilentAndLeavesNothingBehind)
{
    uint64_t before, after;
    // Only the first counter is compared; null is passed for the two that are not wanted.
    GetMemoryCounters(&before, nullptr, nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, TestArrayPOD(nullptr));
    // Fetching the text also ends the capture, so later output reaches the console again.
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    GetMemoryCounters(&after, nullptr, nullptr);
    EXPECT_EQ(before, after);
}

} // namespace
