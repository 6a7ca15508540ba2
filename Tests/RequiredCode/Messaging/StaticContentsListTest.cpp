// Static lists over code tables, the index view and the item-added message.
#include "GamePlugIn.h"
#include "StaticContentsList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each record holds a code, a name and an alternative name, which may be null. The null name in
// the last record ends the table, so the lists built on it count three items.
const CCodeTableEntry kLayers[] = {
    { 0, "Foreground Sprites", "Front" },
    { 1, "Background Sprites", nullptr },
    { 2, "Art/Clear Space",    "Old Clear" },
    { 3, nullptr,              nullptr }
};

// A list of names for the index view.
class CNames : public CSimpleVirtualArray
{
public:
    explicit CNames(std::vector<const char*> names) : m_Names(names) {}
    const char* GetName(uint32_t index) override        { return index < m_Names.size() ? m_Names[index] : nullptr; }
    CJString    GetNameString(uint32_t index) override  { return CJString(GetName(index)); }
    uint32_t    GetCount() override                     { return (uint32_t)m_Names.size(); }

    std::vector<const char*> m_Names;
};

// Holds copies of the message's two fields, so the test can check them after the broadcast without
// keeping the message.
struct CAddedRecord
{
    CVirtualArray* m_pList;
    uint32_t       m_Index;
};

// Takes item-added messages and reports them consumed, as the remap-list index manager does.
class CItemAddedWatcher : public CGamePlugIn
{
public:
    bool HandleMessage(CMessage* message) override
    {
        // static_cast checks nothing at run time, so the type must be compared before the message
        // is treated as an item-added one.
        if (message->m_Type != CItemAddedToVirtualArrayMessage::SGetType())
            return false;
        CItemAddedToVirtualArrayMessage* added = static_cast<CItemAddedToVirtualArrayMessage*>(message);
        m_Records.push_back({ added->m_pList, added->m_Index });
        return true;
    }

    std::vector<CAddedRecord> m_Records;
};

// Declines every message but counts it, which shows whether a broadcast got this far.
class COtherWatcher : public CGamePlugIn
{
public:
    bool HandleMessage(CMessage*) override { ++m_Offered; return false; }
    int m_Offered = 0;
};

} // namespace

TEST(StaticContentsListTest, CodeTableGivesItsChoicesInTableOrder)
{
    CCodeTableList list(kLayers);
    ASSERT_EQ(3u, list.GetCount());
    EXPECT_STREQ("Foreground Sprites", list.GetName(0));
    EXPECT_STREQ("Art/Clear Space", list.GetName(2));
    EXPECT_STREQ("Background Sprites", list.GetNameString(1).GetText());
    ASSERT_NE(nullptr, list.GetCodes());
    // The codes are not a packed array: each lies one whole table record after the previous one.
    // Code 2 is therefore read at 2 * sizeof(CCodeTableEntry) bytes from the first.
    EXPECT_EQ(2, *reinterpret_cast<const int32_t*>(reinterpret_cast<const char*>(list.GetCodes()) +
                                                  2 * sizeof(CCodeTableEntry)));
    EXPECT_EQ(3u, list.CountNamesUntilNull());
}

TEST(StaticContentsListTest, CountIsTakenOnce)
{
    CCodeTableEntry table[] = {
        { 0, "One", nullptr }, { 1, "Two", nullptr }, { 2, "Three", nullptr }, { 3, nullptr, nullptr }
    };
    CCodeTableList list(table);
    // Counting again now would stop at the null in record 1 and give 1 instead of 3.
    table[1].m_Name = nullptr;                      // shortened afterwards
    EXPECT_EQ(3u, list.GetCount());
    table[1].m_Name = "Two";
    // No null name is left in the table, so a fresh count would run past the end of the array; the
    // stored count keeps the list within it.
    table[3].m_Name = "Four";                       // the end record filled afterwards
    EXPECT_EQ(3u, list.GetCount());
}

TEST(StaticContentsListTest, FindIndexSearchesHintNamesAlternativesThenFileNameParts)
{
    CCodeTableList list(kLayers);
    struct Case { const char* name; int32_t hint; int32_t expected; };
    // With hint 0, "Background Sprites" is compared with "Foreground Sprites", misses, and is then
    // found at 1 by the search. "Other/Clear Space" finds item 2 because both names end in "Clear
    // Space" after the slash. An empty name matches nothing, even though item 1 has no alternative
    // name.
    const Case cases[] = {
        { "Background Sprites",  -1, 1 },
        { "background SPRITES",   1, 1 },           // the hint, ignoring case
        { "Background Sprites",   0, 1 },           // a wrong hint falls back to the search
        { "Background Sprites",  99, 1 },           // a hint past the end is ignored
        { "FRONT",               -1, 0 },           // an alternative name
        { "old clear",           -1, 2 },
        { "Clear Space",         -1, 2 },           // the file-name part of an item's name
        { "Other/Clear Space",   -1, 2 },
        { "Steal Space",         -1, -1 },
        { "",                    -1, -1 },
    };
    for (const Case& c : cases) {
        // The plain and the CJString overload must agree on every case, hints included.
        EXPECT_EQ(c.expected, list.FindIndex(c.name, c.hint)) << c.name;
        EXPECT_EQ(c.expected, list.FindIndex(CJString(c.name), c.hint)) << c.name;
    }
    // A 16-bit name that narrows finds its item; one that cannot narrow finds nothing.
    CJString wide("Front");
    wide.MakeWide();
    EXPECT_EQ(0, list.FindIndex(wide, -1));
    const char16_t beyond[] = { 0x263A, 0 };
    EXPECT_EQ(-1, list.FindIndex(CJString(beyond), -1));
    EXPECT_EQ(1u, list.FindIndexOrDie(CJString("Background Sprites"), -1));
}

TEST(StaticContentsListTest, NotOrderedTableKeepsNoCodesAndNoAlternativeNames)
{
    CCodeTableListNotOrdered list(kLayers);
    EXPECT_EQ(3u, list.GetCount());
    // The list hands back the very table it was given, not a copy, so the table must outlive the
    // list.
    EXPECT_EQ(kLayers, list.GetTable());
    EXPECT_EQ(nullptr, list.GetCodes());
    // The same table answers 0 for "Front" through CCodeTableList; here the alternative names are
    // not searched, while the items' own names still are.
    EXPECT_EQ(-1, list.FindIndex("Front", -1));
    EXPECT_EQ(1, list.FindIndex("Background Sprites", -1));
}

TEST(StaticContentsListTest, StaticListNeitherGrowsNorShrinks)
{
    CCodeTableList list(kLayers);
    EXPECT_EQ(-1, list.Add("Steal Space"));
    EXPECT_EQ(-1, list.Add(CJString("Steal Space")));
    // Indexes 0 and 2 are valid, so the unchanged list below shows that the calls themselves do
    // nothing, not that a range check rejected them.
    list.RemoveAt(0);
    list.Swap(0, 2);
    list.RemoveAll();
    EXPECT_EQ(3u, list.GetCount());
    EXPECT_STREQ("Foreground Sprites", list.GetName(0));
    EXPECT_STREQ("Art/Clear Space", list.GetName(2));
}

TEST(IndexLookupVirtualArrayTest, MissingPartsGiveAnEmptyView)
{
    CNames source({ "Coral", "Kelp", "Sand" });
    CList<uint32_t> indexes;
    indexes.Add(2);
    indexes.Add(0);

    CIndexLookupVirtualArray noTable(&source, nullptr);
    EXPECT_EQ(0u, noTable.GetCount());
    EXPECT_EQ(nullptr, noTable.GetName(0));
    EXPECT_TRUE(noTable.GetNameString(0).IsEmpty());

    // The index table has two entries, yet without a source the view must count 0, or callers
    // would ask for names that cannot be fetched.
    CIndexLookupVirtualArray noSource(nullptr, &indexes);
    EXPECT_EQ(0u, noSource.GetCount());
    EXPECT_EQ(nullptr, noSource.GetName(0));
    EXPECT_TRUE(noSource.GetNameString(1).IsEmpty());
}

TEST(IndexLookupVirtualArrayTest, ViewShowsTheSourceThroughTheIndexes)
{
    CNames source({ "Coral", "Kelp", "Sand" });
    CList<uint32_t> indexes;
    indexes.Add(2);
    indexes.Add(0);
    CIndexLookupVirtualArray view;
    view.SetSource(&source);
    view.SetIndexes(&indexes);
    ASSERT_EQ(2u, view.GetCount());
    // View position 0 holds source index 2, which is "Sand"; position 1 holds 0, which is "Coral".
    EXPECT_STREQ("Sand", view.GetName(0));
    EXPECT_STREQ("Coral", view.GetNameString(1).GetText());
    // Index 2 exists in the source but lies past the view's two entries, so the bound that applies
    // is the view's own.
    EXPECT_EQ(nullptr, view.GetName(2));
    EXPECT_TRUE(view.GetNameString(2).IsEmpty());
    // The result is a position in the view: "Coral" is item 0 of the source but entry 1 here.
    // "Kelp" is in the source, but no index refers to it, so it is not found.
    EXPECT_EQ(1, view.FindIndex("coral", -1));
    EXPECT_EQ(-1, view.FindIndex("Kelp", -1));
}

TEST(ItemAddedMessageTest, NotifyBroadcastsOneMessageNamingListAndIndex)
{
    CCodeTableList list(kLayers);
    // The counting plug-ins are constructed before and after the consuming one, so whichever way
    // the broadcast walks the list, one of them comes after the consumer.
    COtherWatcher first;
    CItemAddedWatcher watcher;
    COtherWatcher last;
    NotifyItemAdded(&list, 2);
    // This must hold before the first record is read, since indexing an empty vector is undefined.
    ASSERT_EQ(1u, watcher.m_Records.size());
    EXPECT_EQ(&list, watcher.m_Records[0].m_pList);
    EXPECT_EQ(2u, watcher.m_Records[0].m_Index);
    // A consuming plug-in does not stop the broadcast.
    EXPECT_EQ(1, first.m_Offered);
    EXPECT_EQ(1, last.m_Offered);

    // Built directly and never broadcast, this message checks what the constructor sets: the type
    // name and a zero reserved field.
    CItemAddedToVirtualArrayMessage message(&list, 5);
    EXPECT_TRUE(message.IsType("CItemAddedToVirtualArrayMessage"));
    EXPECT_EQ(0u, message.m_Reserved);
}
