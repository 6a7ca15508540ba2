// Index translations of the message stream: tables per list, their bounds, the reset on an added
// item, copies, and tables left behind by a list whose identifier was handed on.
#include "RemapListIndexManager.h"

#include "FileListList.h"
#include "StaticContentsList.h"
#include "VirtualArray.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The names are borrowed pointers, so the strings must outlive the list; the literals used here
// do. An index past the end gives a null name.
class CNames : public CSimpleVirtualArray
{
public:
    explicit CNames(std::vector<const char*> names) : m_Names(names) {}

    const char* GetName(uint32_t index) override   { return index < m_Names.size() ? m_Names[index] : nullptr; }
    CJString    GetNameString(uint32_t index) override { return CJString(GetName(index)); }
    uint32_t    GetCount() override                { return (uint32_t)m_Names.size(); }

    std::vector<const char*> m_Names;
};

} // namespace

TEST(RemapListIndexTable, EntriesStartUnsetAndMapByName)
{
    CNames list({ "Coral", "Kelp", "Reef" });
    CRemapListIndexTable table(4, &list);
    EXPECT_EQ(4u, table.GetCount());
    EXPECT_EQ(&list, table.GetList());
    // The table has four entries although the list has three names: its size comes from the
    // sender's count, not from the local list.
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_FALSE(table.IsMapped(i));
        EXPECT_EQ(0u, table.GetLocalIndex(i));      // unset reads as item 0
    }

    EXPECT_TRUE(table.MapName(0, "reef", &list));
    EXPECT_TRUE(table.MapName(3, "Reef", &list));   // two sender indexes, one local item
    // A name the list lacks, or a null one, must leave entry 1 unset, which the IsMapped check
    // below confirms.
    EXPECT_FALSE(table.MapName(1, "Sponge", &list));
    EXPECT_FALSE(table.MapName(1, nullptr, &list));
    EXPECT_EQ(2u, table.GetLocalIndex(0));
    EXPECT_EQ(2u, table.GetLocalIndex(3));
    EXPECT_FALSE(table.IsMapped(1));

    // SetSent marks an entry without giving it a local item, so entry 2 counts as mapped yet still
    // reads 0. Reading 0 therefore proves nothing by itself; IsMapped has to be asked.
    table.SetSent(2);
    EXPECT_TRUE(table.IsMapped(2));
    EXPECT_EQ(0u, table.GetLocalIndex(2));

    // By now entries 0 and 3 map to item 2, entry 1 is unset and entry 2 is merely sent, so the
    // comparison covers each state an entry can be in.
    CRemapListIndexTable copy(table);
    EXPECT_EQ(&list, copy.GetList());
    ASSERT_EQ(4u, copy.GetCount());
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(table.IsMapped(i), copy.IsMapped(i)) << i;
        EXPECT_EQ(table.GetLocalIndex(i), copy.GetLocalIndex(i)) << i;
    }
}

TEST(RemapListIndexTable, IndexesPastTheEndAreRefused)
{
    CNames list({ "Coral" });
    CRemapListIndexTable empty(0, &list);
    EXPECT_FALSE(empty.IsMapped(0));
    EXPECT_EQ(0u, empty.GetLocalIndex(0));
    EXPECT_FALSE(empty.MapName(0, "Coral", &list));
    empty.SetSent(0);
    EXPECT_FALSE(empty.IsMapped(0));
    EXPECT_EQ(0u, empty.GetCount());

    CRemapListIndexTable one(1, &list);
    one.SetSent(1);
    // The largest 32-bit value would wrap to 0 in a bounds check that adds one to the index, and
    // would then wrongly mark entry 0.
    one.SetSent(0xFFFFFFFFu);
    // "Coral" is in the list, so index 7 is the sole reason for the refusal.
    EXPECT_FALSE(one.MapName(7, "Coral", &list));
    EXPECT_FALSE(one.IsMapped(0));
}

TEST(RemapListIndexManager, TablesByListAndTheirQuestions)
{
    CNames a({ "a0", "a1" }), b({ "b0", "b1", "b2" });
    CRemapListIndexManager manager;
    EXPECT_NE(-1, GetGamePlugInList().IndexOf(&manager));

    EXPECT_FALSE(manager.HasTable(&a));
    EXPECT_FALSE(manager.IsMapped(&a, 0));          // no table: nothing is mapped
    EXPECT_EQ(0u, manager.GetLocalIndex(&a, 1));
    EXPECT_EQ(0u, manager.GetCount(&a));
    EXPECT_FALSE(manager.MapName(&a, 0, "a0"));
    // Marking an entry for a list without a table must not create the table as a side effect.
    manager.SetSent(&a, 0);
    EXPECT_FALSE(manager.HasTable(&a));

    manager.CreateTable(&b, 3);
    EXPECT_TRUE(manager.HasTable(&b));
    EXPECT_FALSE(manager.HasTable(&a));
    EXPECT_EQ(3u, manager.GetCount(&b));
    EXPECT_TRUE(manager.MapName(&b, 1, "B2"));
    EXPECT_EQ(2u, manager.GetLocalIndex(&b, 1));
    EXPECT_FALSE(manager.MapName(&b, 3, "b0"));     // past the table
    manager.SetSent(&b, 0);
    EXPECT_TRUE(manager.IsMapped(&b, 0));
    EXPECT_FALSE(manager.IsMapped(&b, 2));
    // Tables sit in slots numbered by list identifier, so there must be more slots than b's
    // identifier.
    EXPECT_GT(manager.GetTableSlotCount(), (uint32_t)b.GetId());
}

TEST(RemapListIndexManager, ResetDropsEveryTableAndKeepsTheSlots)
{
    // Neither list is registered with the list registry: their tables go all the same.
    CNames a({ "a0" }), b({ "b0", "b1" });
    CRemapListIndexManager manager;
    manager.CreateTable(&a, 1);
    manager.CreateTable(&b, 2);
    uint32_t slots = manager.GetTableSlotCount();

    manager.Reset();
    EXPECT_FALSE(manager.HasTable(&a));
    EXPECT_FALSE(manager.HasTable(&b));
    EXPECT_EQ(slots, manager.GetTableSlotCount());

    // Five entries for a list of two names show that the new table takes its size from the
    // argument and nothing from the dropped one.
    manager.CreateTable(&b, 5);                     // reuses its slot
    EXPECT_EQ(slots, manager.GetTableSlotCount());
    EXPECT_EQ(5u, manager.GetCount(&b));
    EXPECT_FALSE(manager.IsMapped(&b, 1));
}

TEST(RemapListIndexManager, AnAddedItemResetsEveryManagerAndOtherMessagesDoNot)
{
    CNames list({ "a0", "a1" });
    CRemapListIndexManager reader, writer;
    reader.CreateTable(&list, 2);
    writer.CreateTable(&list, 2);

    CMessage other("SomeOtherMessage");
    EXPECT_FALSE(reader.HandleMessage(&other));
    EXPECT_TRUE(reader.HasTable(&list));

    // Both managers joined the plug-in list when constructed, so one notification has to empty the
    // two of them.
    NotifyItemAdded(&list, 1);
    EXPECT_FALSE(reader.HasTable(&list));
    EXPECT_FALSE(writer.HasTable(&list));

    CItemAddedToVirtualArrayMessage added(&list, 0);
    // The broadcast dropped this table, so it is made again to show that a direct HandleMessage
    // call resets too and reports the message as consumed.
    writer.CreateTable(&list, 2);
    EXPECT_TRUE(writer.HandleMessage(&added));
    EXPECT_FALSE(writer.HasTable(&list));
}

TEST(RemapListIndexManager, AssignmentCopiesTablesAndDropsOwnOnes)
{
    CNames a({ "a0", "a1" }), b({ "b0" });
    CRemapListIndexManager source, target;
    source.CreateTable(&a, 2);
    // "a0" is local item 0, the same value an unset entry reads, so the copy is checked with
    // IsMapped as well as by index.
    source.MapName(&a, 1, "a0");
    target.CreateTable(&b, 1);

    target = source;
    EXPECT_FALSE(target.HasTable(&b));
    ASSERT_TRUE(target.HasTable(&a));
    EXPECT_TRUE(target.IsMapped(&a, 1));
    EXPECT_EQ(0u, target.GetLocalIndex(&a, 1));

    source.Reset();                                 // the copy is the target's own
    EXPECT_TRUE(target.IsMapped(&a, 1));
    auto& same = target;
    // Self-assignment must not drop the tables before copying them, or the mapping of entry 1
    // would be lost.
    target = same;
    EXPECT_TRUE(target.IsMapped(&a, 1));
}

// A list that is destroyed gives its identifier to the next list made; its old table must not
// answer for the new list.
TEST(RemapListIndexManager, TableOfAListThatWentAwayIsNotTheNewListsTable)
{
    CRemapListIndexManager manager;
    CNames* first = new (__FILE__, __LINE__) CNames({ "x" });
    int32_t id = first->GetId();
    manager.CreateTable(first, 1);
    // The mark makes a leftover table visible: if it answered for the new list, entry 0 would read
    // as mapped.
    manager.SetSent(first, 0);
    delete first;

    CNames second({ "y0", "y1", "y2" });
    // The rest of the test means something only if the identifier really was reused, so a mismatch
    // ends it here.
    ASSERT_EQ(id, second.GetId());
    EXPECT_FALSE(manager.HasTable(&second));
    EXPECT_FALSE(manager.IsMapped(&second, 0));
    manager.CreateTable(&second, 3);
    EXPECT_EQ(3u, manager.GetCount(&second));
}

TEST(RemapListIndexManager, DestroyedManagerLeavesThePlugInList)
{
    uint32_t before = GetGamePlugInList().GetCount();
    {
        CRemapListIndexManager manager;
        // Declared after the manager, the list is destroyed first, so the manager's destructor
        // runs while it still holds a table for a list that is gone.
        CNames list({ "a" });
        manager.CreateTable(&list, 1);
        EXPECT_EQ(before + 1, GetGamePlugInList().GetCount());
    }
    EXPECT_EQ(before, GetGamePlugInList().GetCount());
    CNames list({ "a" });
    NotifyItemAdded(&list, 0);                      // reaches no dead manager
}
