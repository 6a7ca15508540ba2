// CList: growth, reuse, the virtual add and remove-all, owned pointers.
#include "List.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Notes each construction, assignment and destruction in one shared log.
struct CEvent
{
    // One letter per event: c for construction, k for copying, d for destruction, and = with the
    // value for assignment. The log is shared by all instances, so a test clears it just before
    // the step it examines.
    static std::string s_Log;
    CEvent() : m_Value(0) { s_Log += "c"; }
    CEvent(const CEvent& other) : m_Value(other.m_Value) { s_Log += "k"; }
    CEvent& operator=(const CEvent& other)
    {
        m_Value = other.m_Value;
        s_Log += "=" + std::to_string(other.m_Value);
        return *this;
    }
    ~CEvent() { s_Log += "d"; }
    int m_Value;
};
std::string CEvent::s_Log;

TEST(List, GrowthBuildsNewSlotsThenDropsTheOld)
{
    CList<CEvent> list;
    CEvent element;
    element.m_Value = 1;
    list.Add(element);
    element.m_Value = 2;
    list.Add(element);
    ASSERT_EQ(2u, list.m_Capacity);
    // The list is full at two elements. Setting the field directly logs nothing, so after the
    // clear only the work of Add is recorded.
    element.m_Value = 3;
    CEvent::s_Log.clear();
    EXPECT_EQ(2u, list.Add(element));
    // three new slots, the two elements assigned over, both old slots
    // destroyed, then the new element assigned to slot 2
    EXPECT_EQ("ccc=1=2dd=3", CEvent::s_Log);
    EXPECT_EQ(3u, list.m_Capacity);
    CEvent::s_Log.clear();
    list.FreeMemory();
    EXPECT_EQ("ddd", CEvent::s_Log);
}

TEST(List, GrowthFollowsTheArrayRule)
{
    // The same factor of 1.2 as in the arrays: 10 gives 12, 16 gives 19.2 and so 19, and 31 gives
    // 37. With 37 elements the list ends exactly full.
    const uint32_t expected[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 19, 22, 26, 31, 37};
    CList<int> list;
    size_t step = 0;
    uint32_t last = 0;
    for (int i = 0; i < 37; ++i) {
        list.AddValue(i);
        if (list.m_Capacity != last) {
            ASSERT_LT(step, sizeof expected / sizeof expected[0]);
            EXPECT_EQ(expected[step++], list.m_Capacity);
            last = list.m_Capacity;
        }
    }
    EXPECT_EQ(sizeof expected / sizeof expected[0], step);
    CMemoryBlockHeader* h = FindLiveBlock(list.m_Data);
    ASSERT_NE(nullptr, h);
    EXPECT_STREQ("Source/RequiredCode/List.h", h->m_AllocFile);
    // The line of the allocation inside List.h; it shifts when lines are added or removed above it
    // there.
    EXPECT_EQ(267, h->m_AllocLine);
    EXPECT_EQ(kAllocArray, h->m_Kind);
}

TEST(List, RemoveAllKeepsStorageAndObjects)
{
    CList<std::string> list;
    list.AddValue("alpha");
    list.AddValue("beta");
    std::string* data = list.m_Data;
    uint32_t next = GetAllocationCounter();
    list.RemoveAll();
    EXPECT_EQ(0u, list.m_Count);
    EXPECT_EQ("beta", list.m_Data[1]);      // stays until overwritten
    // The count restarts at 0, so this overwrites "alpha". AddNew below then hands out slot 1 with
    // "beta" still in it, which the caller has to overwrite.
    EXPECT_EQ(0u, list.AddValue("x"));
    EXPECT_EQ(data, list.m_Data);
    EXPECT_EQ(next, GetAllocationCounter());   // nothing allocated
    EXPECT_EQ("x", list.m_Data[0]);
    EXPECT_EQ("beta", *list.AddNew());
}

class CCountingList : public CList<int>
{
public:
    // Multiplying by ten makes the path visible: AddValue(4) through the base reference stores 40
    // only if it ends in this override. The base version is called by its qualified name, since a
    // plain Add would call itself forever.
    uint32_t Add(const int& element) override
    {
        ++m_Adds;
        return CList<int>::Add(element * 10);
    }
    int m_Adds = 0;
};

TEST(List, AddValueReachesADerivedAdd)
{
    CCountingList list;
    CList<int>& base = list;
    base.AddValue(4);
    EXPECT_EQ(1, list.m_Adds);
    EXPECT_EQ(40, list.m_Data[0]);
}

TEST(List, FreeMemoryAndFindOnEmptyLists)
{
    CList<int> list;
    // Before the first add there is no storage, so Find must answer from the count alone.
    EXPECT_EQ(-1, list.Find(1, uint32_t(-1)));
    list.FreeMemory();
    list.FreeMemory();
    EXPECT_EQ(0u, list.m_Count);
    EXPECT_EQ(nullptr, list.m_Data);
    for (int v : {6, 7, 6})
        list.AddValue(v);
    EXPECT_EQ(0, list.Find(6, uint32_t(-1)));
    // A hint that holds an equal element wins over the earlier match at index 0.
    EXPECT_EQ(2, list.Find(6, 2));
    EXPECT_EQ(-1, list.Find(8, 0));
}

TEST(List, RemoveAtKeepsOrderForPlainAndClassElements)
{
    CList<unsigned int> numbers;
    for (unsigned int v : {1u, 2u, 3u, 4u})
        numbers.AddValue(v);
    numbers.RemoveAt(1);
    // Index 7 is past the count and must change nothing, which the count of 3 below confirms.
    numbers.RemoveAt(7);
    ASSERT_EQ(3u, numbers.m_Count);
    EXPECT_EQ(1u, numbers.m_Data[0]);
    EXPECT_EQ(3u, numbers.m_Data[1]);
    EXPECT_EQ(4u, numbers.m_Data[2]);

    CList<std::string> names;
    for (const char* v : {"a", "b", "c"})
        names.AddValue(v);
    names.RemoveAt(0);
    ASSERT_EQ(2u, names.m_Count);
    EXPECT_EQ("b", names.m_Data[0]);
    EXPECT_EQ("c", names.m_Data[1]);
}

struct COwned
{
    explicit COwned(std::string* log, char name) : m_Log(log), m_Name(name) {}
    virtual ~COwned() { *m_Log += m_Name; }
    std::string* m_Log;
    char m_Name;
};

TEST(List, DeleteAllOwnedPointersLastFirst)
{
    std::string log;
    CList<COwned*> list;
    for (char name : {'x', 'y', 'z'})
        list.AddValue(new COwned(&log, name));
    // The object dies at once and the pointers to y and z move down. DeleteAll then goes from the
    // end, z before y, so the log grows from "x" to "xzy".
    list.DeleteAt(0);
    EXPECT_EQ("x", log);
    EXPECT_EQ(2u, list.m_Count);
    list.DeleteAll();
    EXPECT_EQ("xzy", log);
    EXPECT_NE(nullptr, list.m_Data);
}

TEST(List, DeletingThroughAPointerFreesStorageThenTheList)
{
    // The first reading is taken before the list itself is created. Both the element storage and
    // the list's own block must therefore be gone for the two readings to agree.
    uint64_t before, after;
    GetMemoryCounters(&before, nullptr, nullptr);
    CList<int>* list = new CList<int>;
    for (int i = 0; i < 50; ++i)
        list->AddValue(i);
    delete list;
    GetMemoryCounters(&after, nullptr, nullptr);
    EXPECT_EQ(before, after);
}

TEST(List, SortOrdersPlainElements)
{
    CList<int> list;
    // The comparison is never given elements here, as the list has no storage at all.
    list.Sort([](const void*, const void*) { return 0; });   // empty: nothing to do
    for (int v : {5, 3, 9, 1})
        list.AddValue(v);
    list.Sort([](const void* a, const void* b) {
        return *static_cast<const int*>(a) - *static_cast<const int*>(b);
    });
    EXPECT_EQ(1, list.m_Data[0]);
    EXPECT_EQ(3, list.m_Data[1]);
    EXPECT_EQ(5, list.m_Data[2]);
    EXPECT_EQ(9, list.m_Data[3]);
}

} // namespace
