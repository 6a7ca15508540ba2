// Indexed collections: searches, identifiers, the fatal reports and the typed record lists.
#include "DynamicList.h"
#include "FatalReportTestSupport.h"
#include "VirtualArray.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// A list over a table of names that records which indexes were read by name.
class CNameTable : public CSimpleVirtualArray
{
public:
    // Only the pointers are stored, not copies of the texts, so the strings given here must
    // outlive the list. Literals and the tables in this file do.
    CNameTable(std::vector<const char*> names, const char* listName = "", const char* folder = nullptr)
        : m_Names(names), m_ListName(listName), m_Folder(folder) {}

    // The probe is recorded before the range check, so a read past the end shows up in m_Probes
    // too. Null stands both for an index outside the table and for a null entry in it.
    const char* GetName(uint32_t index) override
    {
        m_Probes.push_back(index);
        return index < m_Names.size() ? m_Names[index] : nullptr;
    }
    // Goes through GetName, so a search that reads names as strings leaves the same trail of
    // probes.
    CJString    GetNameString(uint32_t index) override { return CJString(GetName(index)); }
    uint32_t    GetCount() override                    { return (uint32_t)m_Names.size(); }
    CJString    GetListName() override                 { return CJString(m_ListName); }
    const char* GetFolder() override                   { return m_Folder; }

    std::vector<const char*> m_Names;
    const char*              m_ListName;
    const char*              m_Folder;
    // Grows over all searches made on the list; a test that looks at one search has to clear it
    // first.
    std::vector<uint32_t>    m_Probes;
};

// The order ignores case, as the binary search requires: in plain byte order "Beta" would come
// before "alpha". With seven entries the middle index is 3.
const char* const kSortedNames[] = { "alpha", "Beta", "charlie", "Delta", "echo", "Foxtrot", "golf" };

} // namespace

// ---------------------------------------------------------------------------------------------
// Searches
// ---------------------------------------------------------------------------------------------

TEST(VirtualArraySearch, BinarySearchFindsEveryNameWhateverItsCase)
{
    CNameTable list(std::vector<const char*>(std::begin(kSortedNames), std::end(kSortedNames)));
    const char* wanted[] = { "ALPHA", "beta", "Charlie", "delta", "ECHO", "foxtrot", "GOLF" };
    // Both tables have the same order, so the loop counter is also the expected index. A start of
    // -1 lies outside the list and leaves the choice of the first probe to the search.
    for (int32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(list.BinarySearch(wanted[i], -1), i) << wanted[i];
        EXPECT_EQ(list.BinarySearch(CJString(wanted[i]), -1), i) << wanted[i];
    }
    // The three misses end in different places: "bravo" falls between "Beta" and "charlie", "zulu"
    // after the last name, and the empty name before the first.
    EXPECT_EQ(list.BinarySearch("bravo", -1), -1);
    EXPECT_EQ(list.BinarySearch("zulu", -1), -1);
    EXPECT_EQ(list.BinarySearch("", -1), -1);

    // With a count of zero there is neither a middle item nor a front item, so both ways of
    // choosing the first probe must still end in -1.
    CNameTable empty({});
    EXPECT_EQ(empty.BinarySearch("alpha", -1), -1);
    EXPECT_EQ(empty.BinarySearch("!alpha", -1), -1);
}

TEST(VirtualArraySearch, BinarySearchFirstProbe)
{
    CNameTable list(std::vector<const char*>(std::begin(kSortedNames), std::end(kSortedNames)));
    struct Case { const char* name; int32_t start; uint32_t firstProbe; };
    // All cases run on the seven sorted names. The start 7 is the first index past the end, so it
    // checks the exact limit; -20 checks that negative values other than -1 are also taken as "no
    // start". In the last case the "!" overrules a start that would otherwise be valid.
    const Case cases[] = {
        { "echo",   -1, 3 },          // (7 - 1) / 2
        { "echo",    5, 5 },          // a start inside the list is the first probe
        { "echo",    7, 3 },          // outside the list: the middle
        { "echo",  -20, 3 },
        { "!first",  5, 0 },          // "!" sorts first: start at the front
    };
    for (const Case& c : cases) {
        list.m_Probes.clear();
        list.BinarySearch(c.name, c.start);
        ASSERT_FALSE(list.m_Probes.empty());
        EXPECT_EQ(list.m_Probes[0], c.firstProbe) << c.name << " " << c.start;
    }
    // The middle of five items is (5 - 1) / 2 = 2, so a search from there would need more than one
    // read to reach "!bang". A single probe proves that the search began at index 0 and stopped on
    // the match.
    CNameTable bang({ "!bang", "a", "b", "c", "d" });
    EXPECT_EQ(bang.BinarySearch("!BANG", -1), 0);
    EXPECT_EQ(bang.m_Probes.size(), 1u);
}

// When no full name matches, the part after the last separator is compared with the same part of
// each item. Both kinds of slash separate, in the wanted name as well as in the list.
TEST(VirtualArraySearch, FileNamePartSearchIsTheLastResort)
{
    CNameTable list({ "Title", "Frames/title2", "Art\\Backdrop", "Menu" });
    struct Case { const char* name; int32_t found; };
    // "Art/Old/Title" has no full match, so "Title" is looked for and found at 0. "x/title2" must
    // give 1 and not 0, because the whole part has to match and not just its beginning. "Art/"
    // leaves an empty part after the slash, which must match nothing.
    const Case cases[] = {
        { "Art/Old/Title",     0 },
        { "Art\\Old\\TITLE",   0 },
        { "Levels/Backdrop",   2 },
        { "x/title2",          1 },
        { "Art/Old/Missing",  -1 },
        { "Art/",             -1 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list.LinearFind(c.name), c.found) << c.name;
        EXPECT_EQ(list.LinearFind(CJString(c.name)), c.found) << c.name;
        // The list is not marked as sorted, so FindIndex takes the linear way and has to agree
        // with LinearFind.
        EXPECT_EQ(list.FindIndex(c.name, -1), c.found) << c.name;
    }
}

TEST(VirtualArraySearch, HintFirstThenFromTheStart)
{
    // "Same" and "same" differ only in case, so both 0 and 2 are right answers for the name and
    // the result shows where the search began.
    CNameTable list({ "Same", "Other", "same", "Last" });
    EXPECT_EQ(list.FindIndexFrom("SAME", 2), 2);      // the hint wins over an earlier match
    // The hint points at "Other" and fails. The search then restarts at index 0; had it gone on
    // from the hint, it would have returned 2.
    EXPECT_EQ(list.FindIndexFrom("SAME", 1), 0);
    EXPECT_EQ(list.FindIndexFrom("SAME", -1), 0);
    EXPECT_EQ(list.FindIndexFrom("same", 4), 0);      // a hint past the end is skipped
    EXPECT_EQ(list.FindIndexFrom(CJString("same"), 2), 2);
    EXPECT_EQ(list.FindIndexFrom(CJString("last"), -1), 3);
    // No item has this full name, so the answer comes from the file name part "Last".
    EXPECT_EQ(list.FindIndexFrom("a/b/Last", -1), 3);
    EXPECT_EQ(list.FindIndexFrom("Nothing", -1), -1);
}

TEST(VirtualArraySearch, SortedFlagChoosesTheBinarySearch)
{
    CNameTable list(std::vector<const char*>(std::begin(kSortedNames), std::end(kSortedNames)));
    // The flag is off until someone sets it, even though these names happen to be in order.
    // Whoever sets it vouches for the order.
    EXPECT_FALSE(list.IsSorted());
    list.m_Probes.clear();
    EXPECT_EQ(list.FindIndex("golf", -1), 6);
    EXPECT_EQ(list.m_Probes.size(), 7u);               // linear: every name up to golf

    list.SetSorted(true);
    list.m_Probes.clear();
    EXPECT_EQ(list.FindIndex("golf", -1), 6);
    EXPECT_LE(list.m_Probes.size(), 3u);               // binary: 3, 5, 6
    EXPECT_EQ(list.FindIndex(CJString("GOLF"), -1), 6);
    // The last resort by file name part has to work with the flag set as well: the full name is
    // not in the list, but "charlie" is at 2.
    EXPECT_EQ(list.FindIndex("Sub/Folder/charlie", -1), 2);
    EXPECT_EQ(list.FindIndex("hotel", -1), -1);
}

TEST(VirtualArraySearch, AMissingNameFindsNothingInEverySearch)
{
    // The empty name is a real item here, in its sorted place at the front. That makes a null name
    // read as empty (result 0) distinct from a null name that is refused (result -1).
    CNameTable list({ "", "alpha", "beta" });
    EXPECT_EQ(list.BinarySearch((const char*)nullptr, -1), 0);   // read as the empty name
    CNameTable named(std::vector<const char*>(std::begin(kSortedNames), std::end(kSortedNames)));
    // This list has no empty name, so null must miss. The hint 2 is a valid index, which makes the
    // search face a real item with the null name.
    EXPECT_EQ(named.FindIndexFrom((const char*)nullptr, 2), -1);
    EXPECT_EQ(named.FindIndex((const char*)nullptr, -1), -1);
    named.SetSorted(true);
    EXPECT_EQ(named.FindIndex((const char*)nullptr, 3), -1);
    EXPECT_EQ(named.Find((const char*)nullptr, -1), -1);
    // The typed list is checked separately with a valid hint, since index 0 exists.
    CDynamicList typed;
    typed.Add("alpha");
    EXPECT_EQ(typed.FindIndex((const char*)nullptr, 0), -1);
}

TEST(VirtualArraySearch, CountNamesUntilNullStopsAtTheCount)
{
    // The null at index 2 ends the count, and "d" behind it is not counted.
    CNameTable list({ "a", "b", nullptr, "d" });
    EXPECT_EQ(list.CountNamesUntilNull(), 2u);
    // Without a null entry the result is the full count.
    CNameTable full({ "a", "b" });
    EXPECT_EQ(full.CountNamesUntilNull(), 2u);
}

TEST(VirtualArrayDefaults, AnswerAsTheInterfaceSays)
{
    // CNameTable supplies just the names, the count, the list name and the folder. The other
    // answers below come from its base classes and are what a list gets when it overrides nothing
    // more.
    CNameTable list({ "Item" });
    EXPECT_FALSE(list.IsReadOnly());
    EXPECT_TRUE(list.GetDescription(0).IsEmpty());
    EXPECT_STREQ(list.GetDisplayName(0).GetText(), "Item");
    // A list that cannot take items answers -1, which callers must not use as an index.
    EXPECT_EQ(list.Add("New"), -1);
    EXPECT_EQ(list.Add(CJString("New")), -1);
    EXPECT_EQ(list.AddNewItem(nullptr), -1);
    EXPECT_EQ(list.CreateItem(), nullptr);
    EXPECT_EQ(list.GetObject(0), nullptr);
    EXPECT_EQ(list.GetItemObject(0), nullptr);
    EXPECT_TRUE(list.IsItemSelectable(0));
    EXPECT_TRUE(list.IsItemShown(0));
    EXPECT_FALSE(list.IsFileBacked());
    EXPECT_STREQ(list.GetDefaultCommandName(), "");
    // The qualified calls bypass the overrides to reach the answers of CVirtualArray itself. Its
    // FindIndex reports -1 even though "Item" is at the hinted index 0.
    EXPECT_EQ(list.CVirtualArray::GetFolder(), nullptr);
    EXPECT_TRUE(list.CVirtualArray::GetListName().IsEmpty());
    EXPECT_EQ(list.CVirtualArray::FindIndex("Item", 0), -1);
}

// ---------------------------------------------------------------------------------------------
// Identifiers
// ---------------------------------------------------------------------------------------------

TEST(VirtualArrayId, ReleasedIdentifiersAreReused)
{
    // The lists are made on the heap because the test has to choose the order in which they are
    // destroyed.
    CNameTable* a = new ("test", __LINE__) CNameTable({});
    CNameTable* b = new ("test", __LINE__) CNameTable({});
    CNameTable* c = new ("test", __LINE__) CNameTable({});
    // The number itself depends on which lists took identifiers earlier in the same process, so
    // everything below is stated relative to it.
    int32_t first = a->GetId();
    EXPECT_EQ(b->GetId(), first + 1);
    EXPECT_EQ(c->GetId(), first + 2);
    EXPECT_EQ(c->GetId(), first + 2);                  // assigned once

    // Destroying a list gives its identifier back. The newest goes first here, so after both
    // deletes first + 1 is the next to be handed out.
    delete c;
    delete b;
    CNameTable d({}), e({});
    EXPECT_EQ(d.GetId(), first + 1);
    EXPECT_EQ(e.GetId(), first + 2);

    // An older identifier released while newer ones live waits for the next list.
    delete a;
    // The two lists above still hold first + 1 and first + 2. The released first is therefore used
    // up before a new number, first + 3, is made.
    CNameTable f({}), g({});
    EXPECT_EQ(f.GetId(), first);
    EXPECT_EQ(g.GetId(), first + 3);
}

TEST(VirtualArrayId, ReleasingInEitherOrderGivesBothBack)
{
    // Works on the allocator directly, without lists, to control the order of the releases
    // exactly.
    int32_t first = AllocateVirtualArrayId();
    int32_t second = AllocateVirtualArrayId();
    int32_t third = AllocateVirtualArrayId();
    ASSERT_EQ(second, first + 1);
    ASSERT_EQ(third, first + 2);
    FreeVirtualArrayId(second);                        // not the newest: waits
    FreeVirtualArrayId(third);                         // the newest: the counter steps back
    // Stepping back past third must also take in second, which was waiting. With first = 10 the
    // calls give 11, 12 and then 13; if 11 had stayed in the waiting set as well, it would be
    // handed out twice and two lists would share an identifier.
    EXPECT_EQ(AllocateVirtualArrayId(), second);
    EXPECT_EQ(AllocateVirtualArrayId(), third);
    EXPECT_EQ(AllocateVirtualArrayId(), third + 1);
}

// ---------------------------------------------------------------------------------------------
// Fatal reports
// ---------------------------------------------------------------------------------------------

TEST(VirtualArrayDeathTest, EmptyListReportsThatItHoldsNoItems)
{
    CNameTable list({});
    EXPECT_FATAL_STDOUT(list.FindIndexOrDie("Missing", -1));
    std::string report = ReadFatalReport();
    // The pattern includes the blank lines on both sides, so it also fixes the place of the
    // notice: it stands directly before the sentence about the reference, where the items would
    // otherwise be listed.
    EXPECT_NE(report.find("\r\n\r\n***List contains no items*** \r\n\r\nThe item was referenced by"),
              std::string::npos) << report;
}

TEST(VirtualArrayDeathTest, MissingItemReportNamesListFolderItemsAndSource)
{
    CNameTable list({ "Coral", "Kelp" }, "Frames", "Art/Frames");
    // The source is state shared by the whole process and not an argument of the search. It has to
    // be set before the fatal call, and it is put back afterwards so that later tests do not
    // report this name.
    GetReferencingSource() = "Levels/One.txt";
    EXPECT_FATAL_STDOUT(list.FindIndexOrDie(CJString("Reef"), -1));
    GetReferencingSource() = "Program.EXE";
    // The whole text is compared, so every letter, spelling and line break must match what the
    // report writes. Lines inside the text end in "\r\n", the report itself in a single "\n". A
    // change to the wording has to be made here as well.
    const char* expected =
        "SYSTEM MESSAGE: Fatal Not Found Error ... "
        "The game is looking for some data or a file but can not find it.  The item we are looking "
        "for is \"Reef\" which should be in the \"Frames\" list located in the \"Art/Frames\" folder"
        "\r\n\r\nThat list does contain the following items but \"Reef\" is missing:"
        "\r\n 0) Coral\r\n 1) Kelp"
        "\r\n\r\nThe item was referenced by \"Levels/One.txt\""
        "\r\n\r\nThis could mean:"
        "\r\n\r\n   A) You recently got a new file, some art or a new proram EXE, possible "
        "\"Levels/One.txt\", and the new file requires some other new file, \"Reef\", to make them "
        "work.  You should be able to get these other files by doing a get.  It is also possable "
        "that someone else did not check these files in yet.  If doing a get doesn't fix the "
        "problem them find out who changed \"Levels/One.txt\" and ask them to add the new \"Reef\" "
        "files."
        "\r\n\r\n or"
        "\r\n\r\n   B) You (or someone else) deleted \"Reef\" but it is being used by "
        "\"Levels/One.txt\".  You need to un-delete \"Reef\" or manually edit the text for "
        "\"Levels/One.txt\" to make it no longer reference \"Reef\"\n";
    EXPECT_EQ(ReadFatalReport(), expected);
}

TEST(VirtualArrayDeathTest, ReportVariantsOfListFolderAndSource)
{
    struct Case { const char* listName; const char* folder; const char* source; const char* part; };
    // The "\r\n" that ends a part proves that nothing follows it. In the first row the text would
    // go on with the folder if "frames" were not recognized, regardless of case, as the list's own
    // name. With neither list nor folder the item name is followed at once by the blank line, and
    // a null folder is left out in the same way.
    const Case cases[] = {
        { "Frames", "frames", "x", "should be in the \"Frames\" list\r\n" },   // same folder: not named
        { "",       "Art",    "x", "should be in the \"Art\" folder\r\n" },
        { "",       "",       "x", "\"Reef\"\r\n\r\nThat list" },
        { "Frames", nullptr,  "",  "referenced by an unknown source\r\n" },
    };
    for (const Case& c : cases) {
        CNameTable list({ "Coral" }, c.listName, c.folder);
        // Set anew in each round, as one row needs an empty source, and restored once after the
        // loop.
        GetReferencingSource() = c.source;
        EXPECT_FATAL_STDOUT(list.FindIndexOrDie("Reef", -1));
        std::string report = ReadFatalReport();
        EXPECT_NE(report.find(c.part), std::string::npos) << report;
    }
    GetReferencingSource() = "Program.EXE";
}

TEST(VirtualArrayDeathTest, LongListIsCutAfterTenItems)
{
    CNameTable list({ "i0", "i1", "i2", "i3", "i4", "i5", "i6", "i7", "i8", "i9", "i10", "i11" });
    EXPECT_FATAL_STDOUT(list.FindIndexOrDie("Reef", -1));
    std::string report = ReadFatalReport();
    // The list has twelve items, two more than are printed. The numbers 0 to 9 appear, then one
    // line of dots, and the report continues with the usual sentence.
    EXPECT_NE(report.find("\r\n 8) i8\r\n 9) i9\r\n ...\r\n\r\nThe item"), std::string::npos) << report;
    EXPECT_EQ(report.find("i10"), std::string::npos);
}

TEST(VirtualArrayDeathTest, FoundItemDoesNotStopTheProgram)
{
    CNameTable list({ "Coral", "Kelp" });
    EXPECT_EQ(list.FindIndexOrDie("KELP", -1), 1u);
    // The search behind this call includes the file name part, so "deep/coral" is found as "Coral"
    // instead of ending the program.
    EXPECT_EQ(list.FindIndexOrDie(CJString("deep/coral"), -1), 0u);
}

TEST(VirtualArrayDeathTest, DuplicateFileNamePartsAreFatal)
{
    // "Title" is only the beginning of "Titles", so this is the near miss that must pass.
    CNameTable clean({ "Art/Title", "Art/Titles", "Menu" });
    clean.CheckForDuplicateNames();                    // returns

    // The two full names differ in folder, separator and case, yet their file name parts are
    // equal. A search by file name part could only ever return one of them.
    CNameTable list({ "Art/Title", "Menu", "Other\\title" }, "Frames", "Art");
    EXPECT_FATAL_STDOUT(list.CheckForDuplicateNames());
    // Both items are given with their full names, in list order, so that the reader can tell them
    // apart.
    EXPECT_EQ(ReadFatalReport(),
              "SYSTEM MESSAGE: Fatal Error ... Found two items with the same name.\r\n\r\n"
              "Art/Title\r\nOther\\title\r\n\r\nThe problem is in the \"Frames\" list located in "
              "the \"Art\" folder\n");
}

// ---------------------------------------------------------------------------------------------
// Typed record lists
// ---------------------------------------------------------------------------------------------

TEST(DynamicList, AddMakesAFreshSelectableRecordWithValueZero)
{
    CDynamicList list;
    // Add returns the index of the new record, which is the old count. Without a value argument
    // the record starts at zero.
    EXPECT_EQ(list.Add("First"), 0);
    EXPECT_EQ(list.Add(CJString("Second")), 1);
    EXPECT_EQ(list.Add("Third", 7u), 2);
    EXPECT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list.GetValue(0), 0u);
    EXPECT_EQ(list.GetValue(2), 7u);
    EXPECT_TRUE(list.GetDescription(1).IsEmpty());
    EXPECT_TRUE(list.IsItemSelectable(1));
    EXPECT_STREQ(list.GetName(2), "Third");
    // Index 3 equals the count. A read past the end gives null, not the last record.
    EXPECT_EQ(list.GetName(3), nullptr);
    EXPECT_STREQ(list.GetNameString(0).GetText(), "First");

    list.SetItemSelectable(1, false);
    EXPECT_FALSE(list.IsItemSelectable(1));
    CJString text("A description");
    list.SetDescription(0, text);
    list.SetDescription(0, list.GetDescription(0));    // onto itself: unchanged
    EXPECT_STREQ(list.GetDescription(0).GetText(), "A description");
}

TEST(DynamicList, FindIndexTriesTheHintThenNamesThenFileNameParts)
{
    CDynamicList list;
    list.Add("Same");
    list.Add("Other");
    list.Add("SAME");
    // The hint is compared without regard to case and wins over the match at 0. The hint 3 further
    // down equals the count and is passed over, so the search begins at the front.
    EXPECT_EQ(list.FindIndex("same", 2), 2);
    EXPECT_EQ(list.FindIndex("same", -1), 0);
    EXPECT_EQ(list.FindIndex("same", 3), 0);
    EXPECT_EQ(list.FindIndex(CJString("a/b/other"), -1), 1);
    EXPECT_EQ(list.FindIndex("missing", -1), -1);
    EXPECT_EQ(list.FindIndexOrDie("OTHER", -1), 1u);
}

TEST(DynamicList, RemoveAndSwapKeepRecordsAndOrder)
{
    CTypedDynamicList<int> list;                        // an instance compiled in this file
    for (int i = 0; i < 5; ++i) {
        // The buffer is used again in each round and is gone after the loop, so the list has to
        // keep its own copy of the name. Eight bytes hold "n0" to "n4" with room to spare.
        char name[8];
        snprintf(name, sizeof(name), "n%d", i);
        list.Add(name, i * 10);
    }
    // This address is compared after the list has grown from 5 to 105 records. Code may hold on to
    // a record while others are added, so only the table of pointers may move, not the records.
    CDynamicListRecord<int>* record3 = list.GetRecord(3);
    for (int i = 0; i < 100; ++i)
        list.Add("filler");                             // the storage grows, records stay
    EXPECT_EQ(list.GetRecord(3), record3);

    // Closes the gap and keeps the order: n0, n2, n3, n4. The record of n3 moves from index 3 to 2
    // but stays the same object.
    list.RemoveAt(1);
    list.RemoveAt(500);                                 // outside: nothing
    EXPECT_EQ(list.GetCount(), 104u);
    EXPECT_STREQ(list.GetName(1), "n2");
    EXPECT_EQ(list.GetRecord(2), record3);
    // Turns n0, n2, n3 into n3, n2, n0. The second call has one index outside the list and must
    // leave both records alone.
    list.Swap(0, 2);
    list.Swap(0, 500);
    EXPECT_STREQ(list.GetName(0), "n3");
    EXPECT_STREQ(list.GetName(2), "n0");
    // n3 was added with 3 * 10, so the value has travelled with its name.
    EXPECT_EQ(list.GetValue(0), 30);
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.GetName(0), nullptr);
}

TEST(DynamicList, CopyTakesNamesAndValuesOnly)
{
    CDynamicList list;
    list.Add("One", 1u);
    list.Add("Two", 2u);
    // Both settings differ from those of a fresh record, so the copy shows whether they were taken
    // over.
    list.SetDescription(0, CJString("described"));
    list.SetItemSelectable(1, false);

    CDynamicList copy(list);
    ASSERT_EQ(copy.GetCount(), 2u);
    EXPECT_STREQ(copy.GetName(1), "Two");
    EXPECT_EQ(copy.GetValue(1), 2u);
    // The copied records have the description and the selectable flag of newly added ones.
    EXPECT_TRUE(copy.GetDescription(0).IsEmpty());
    EXPECT_TRUE(copy.IsItemSelectable(1));
    // The copy owns records of its own, so a change to one list does not reach the other, and it
    // gets its own identifier as well.
    EXPECT_NE(copy.GetRecord(0), list.GetRecord(0));
    EXPECT_NE(copy.GetId(), list.GetId());
}

TEST(DynamicList, FindValueNeedsExactEquality)
{
    CTypedDynamicList<float> floats;
    floats.Add("tenth", 0.1f);
    floats.Add("half", 0.5f);
    EXPECT_EQ(floats.FindValue(0.5f), 1);
    EXPECT_EQ(floats.FindValue(0.1f), 0);
    // The two numbers differ by about 1e-7, while neighbouring floats near 0.1 are about 7e-9
    // apart. They are therefore different floats, and a comparison with a tolerance would wrongly
    // match them.
    EXPECT_EQ(floats.FindValue((float)0.1000001), -1);

    CTypedDynamicList<double> doubles;
    doubles.Add("tenth", 0.1);
    // Widening 0.1f gives about 0.1000000015, which is not the double 0.1.
    EXPECT_EQ(doubles.FindValue((double)0.1f), -1);
    EXPECT_EQ(doubles.FindValue(0.1), 0);

    CTypedDynamicList<long long> wide;
    // The values share their low 32 bits, which are 1 in both. A comparison cut to 32 bits would
    // stop at index 0 when asked for 1, and would also find 0x200000001, which is not in the list.
    wide.Add("high and low", 0x100000001LL);
    wide.Add("low", 1LL);
    EXPECT_EQ(wide.FindValue(1LL), 1);
    EXPECT_EQ(wide.FindValue(0x100000001LL), 0);
    EXPECT_EQ(wide.FindValue(0x200000001LL), -1);
}
