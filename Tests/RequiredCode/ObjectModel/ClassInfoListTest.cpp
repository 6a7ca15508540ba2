// The class list: adding under the version rule, finding by name, creating by name and its
// fatal reports, the class-list file and the tree view.
#include "ClassInfoList.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <unistd.h>

#include <string>

namespace {

// Exercises the class list with hand-made records that never yield a real object. Each test starts
// from a private list holding CObject, CBoardSet, CTile and CWindow at indexes 0 to 3. Creation
// requests end in a recorder that writes file, line and call count to these globals, which a test
// reads after the call. A record must end with one owner: the list, or the array of refused
// records that the fixture deletes. The fatal reports are checked in child processes.
const char* g_CreatedFile;
int g_CreatedLine;
int g_Created;

CObject* NoteCreate(const char* file, int line)
{
    g_CreatedFile = file;
    g_CreatedLine = line;
    ++g_Created;
    return nullptr;
}

// The constructor hands the record out through the address it gets, so the result of new is
// dropped. The version passed is only the class's own share: without descriptors the record's
// value is version + 3 x the parent's value, so a CTile of 22 under a root of 7 gets 22 + 21 = 43.
// The caller owns the record until a list accepts it.
CClassInfo* MakeRecord(const char* name, float version, CClassInfo* parent, bool isAbstract = false,
                       uint32_t size = 16)
{
    CClassInfo* published = nullptr;
    new (__FILE__, __LINE__) CNormalClassInfo(&published, name, version, parent, size, isAbstract, NoteCreate,
                                              nullptr, nullptr);
    return published;
}

// A list of its own per test; it deletes the records it holds. Records it refuses are kept
// apart and deleted too.
class ClassInfoListTest : public testing::Test
{
protected:
    // The root has to come first, as the others take it as parent. The computed values are 7, 43 +
    // 21 = 64, 43 for CTile and 21 + 21 = 42.
    void SetUp() override
    {
        m_Root = Add(MakeRecord("CObject", 7.0f, nullptr, true));
        m_BoardSet = Add(MakeRecord("CBoardSet", 43.0f, m_Root));
        m_Tile = Add(MakeRecord("CTile", 22.0f, m_Root));
        m_Window = Add(MakeRecord("CWindow", 21.0f, m_Root, true));
        g_Created = 0;
        // The referencing source is shared by the whole process and enters the text of the fatal
        // reports, so TearDown has to put it back.
        m_SavedSource = GetReferencingSource();
        GetReferencingSource() = "";
    }
    void TearDown() override
    {
        for (uint32_t i = 0; i < m_Refused.GetCount(); ++i)
            delete m_Refused[i];
        GetReferencingSource() = m_SavedSource;
    }

    // Returns the record whether it was listed or refused, so a caller has to look at the list or
    // at m_Refused to learn which.
    CClassInfo* Add(CClassInfo* record)
    {
        if (!m_List.Add(record))
            m_Refused.Add(record);
        return record;
    }

    CClassInfoList          m_List;
    // A test that calls m_List.Add or RemoveAt directly has to put the refused or removed record
    // here, or nobody deletes it. A record still in the list must stay out, or it would be deleted
    // twice.
    CArrayPOD<CClassInfo*>  m_Refused;
    CClassInfo*             m_Root;
    CClassInfo*             m_BoardSet;
    CClassInfo*             m_Tile;
    CClassInfo*             m_Window;
    CJString                m_SavedSource;
};

TEST_F(ClassInfoListTest, FindByName)
{
    struct Case { const char* name; const char* found; int32_t index; };
    const Case cases[] = {
        { "CBoardSet", "CBoardSet", 1 },
        { "cboardset", "CBoardSet", 1 },     // case is ignored
        { "BoardSet", "CBoardSet", 1 },      // retried with the "C"
        { "tile", "CTile", 2 },
        { "CMissing", nullptr, -1 },         // begins with "C": no retry
        { "Missing", nullptr, -1 },
        { "", nullptr, -1 },
    };
    // The second pass runs on the sorted list, where CBoardSet has moved from index 1 to 0. It
    // therefore checks index and record against each other and not against the table.
    for (int sorted = 0; sorted < 2; ++sorted) {
        if (sorted)
            m_List.Sort();
        for (const Case& c : cases) {
            int32_t index = 99;
            CClassInfo* record = m_List.Find(c.name, &index);
            EXPECT_STREQ(c.found, record ? record->GetClassName() : nullptr) << c.name;
            if (!sorted)
                EXPECT_EQ(c.index, index) << c.name;
            else if (record)
                EXPECT_EQ(record, m_List.GetAt(uint32_t(index))) << c.name;
            else
                EXPECT_EQ(-1, index) << c.name;
        }
    }
}

TEST_F(ClassInfoListTest, AlternativeNamesAreFoundAfterCurrentNames)
{
    m_Tile->AddAlternativeName("CPiece");
    m_BoardSet->AddAlternativeName("CTileSet");
    EXPECT_EQ(m_Tile, m_List.Find("CPiece"));
    EXPECT_EQ(m_Tile, m_List.Find("piece"));
    EXPECT_EQ(m_BoardSet, m_List.Find("CTileSet"));
    // A current name wins over another record's alternative name.
    m_Window->AddAlternativeName("CTile");
    EXPECT_EQ(m_Tile, m_List.Find("CTile"));
    // Cleared so that 31 can only come from this call: "Piece" is retried as "CPiece", an
    // alternative name of CTile, whose create function gets the line.
    g_CreatedLine = 0;
    m_List.CreateObject("Piece", "Reader.cpp", 31);
    EXPECT_EQ(31, g_CreatedLine);
}

// The rule compares computed values. The listed CTile stands at 43: an equal 43 is refused, "tile"
// at 10 + 21 = 31 counts as the same name and is refused, and 50 + 21 = 71 wins.
TEST_F(ClassInfoListTest, VersionRuleForTwoClassesOfOneName)
{
    ASSERT_EQ(4u, m_List.GetCount());
    CClassInfo* same = Add(MakeRecord("CTile", 22.0f, m_Root));
    EXPECT_EQ(4u, m_List.GetCount());
    EXPECT_EQ(m_Tile, m_List.Find("CTile"));
    EXPECT_EQ(1u, m_Refused.GetCount());
    EXPECT_EQ(same, m_Refused[0]);

    CClassInfo* lower = Add(MakeRecord("tile", 10.0f, m_Root));
    EXPECT_EQ(2u, m_Refused.GetCount());
    EXPECT_EQ(lower, m_Refused[1]);

    // A higher value replaces the old record, which leaves the list without being deleted.
    CClassInfo* higher = MakeRecord("CTile", 50.0f, m_Root);
    EXPECT_TRUE(m_List.Add(higher));
    m_Refused.Add(m_Tile);
    ASSERT_EQ(4u, m_List.GetCount());
    // The replacement is appended and doesn't take the old place: CWindow moves from 3 to 2 and
    // the new CTile gets 3.
    EXPECT_EQ(higher, m_List.GetAt(3));
    EXPECT_EQ(m_Window, m_List.GetAt(2));
    EXPECT_EQ(higher, m_List.Find("CTile"));
    EXPECT_STREQ("CTile", m_Tile->GetClassName());   // still alive with its class

    // The same record twice is listed once.
    EXPECT_FALSE(m_List.Add(m_BoardSet));
}

// A table of records, as a module that registers several classes at once would hand it over.
CClassInfo* g_Table[3];

uint32_t TableCount()
{
    return 3;
}

CClassInfo* TableAt(uint32_t index)
{
    return g_Table[index];
}

TEST_F(ClassInfoListTest, AddFromTableAddsEveryRecordUnderTheVersionRule)
{
    g_Table[0] = MakeRecord("CCoral", 1.0f, m_Root);
    g_Table[1] = MakeRecord("CTile", 5.0f, m_Root);     // lower than the listed CTile
    g_Table[2] = MakeRecord("CKelp", 1.0f, m_Root);
    // True although one record is refused: CCoral and CKelp are new, while this CTile comes to 5 +
    // 21 = 26 and loses to 43.
    EXPECT_TRUE(m_List.AddFromTable(TableCount, TableAt));
    // The single answer doesn't tell which record was refused, so the test has to hand the loser
    // over itself.
    m_Refused.Add(g_Table[1]);
    ASSERT_EQ(6u, m_List.GetCount());
    EXPECT_EQ(g_Table[0], m_List.GetAt(4));
    EXPECT_EQ(g_Table[2], m_List.GetAt(5));
    EXPECT_EQ(m_Tile, m_List.Find("CTile"));

    // Nothing new: the answer says so.
    g_Table[0] = MakeRecord("CCoral", 1.0f, m_Root);
    // CKelp now comes to 0.5 + 21 = 21.5 against the listed 22; CCoral and CObject equal their
    // listed values.
    g_Table[1] = MakeRecord("CKelp", 0.5f, m_Root);
    g_Table[2] = MakeRecord("CObject", 7.0f, nullptr, true);
    EXPECT_FALSE(m_List.AddFromTable(TableCount, TableAt));
    for (CClassInfo* record : g_Table)
        m_Refused.Add(record);
    EXPECT_EQ(6u, m_List.GetCount());
}

TEST_F(ClassInfoListTest, SortAndAddKeepTheSortedFlagRight)
{
    Add(MakeRecord("Cactus", 1.0f, m_Root));
    m_List.Sort();
    EXPECT_TRUE(m_List.IsSorted());
    // Whole names are compared without regard to case: "Cactus" precedes "CBoardSet" as a comes
    // before b, while raw character codes would put the capital B first.
    const char* expected[] = { "Cactus", "CBoardSet", "CObject", "CTile", "CWindow" };
    ASSERT_EQ(5u, m_List.GetCount());
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_STREQ(expected[i], m_List.GetNameAt(i));
    EXPECT_EQ(3, m_List.FindIndex("ctile", -1));

    Add(MakeRecord("CAnemone", 1.0f, m_Root));
    // The new record goes to the end although its name belongs right after "Cactus", so the flag
    // has to drop: a search relying on sorted order could miss it.
    EXPECT_FALSE(m_List.IsSorted());
    EXPECT_STREQ("CAnemone", m_List.GetNameAt(5));
    EXPECT_EQ(m_List.GetAt(5), m_List.Find("anemone"));
}

TEST_F(ClassInfoListTest, IndexesAndRemoval)
{
    EXPECT_EQ(2, m_List.IndexOf(m_Tile));
    EXPECT_EQ(nullptr, m_List.GetAt(4));
    EXPECT_EQ(nullptr, m_List.GetNameAt(4));
    EXPECT_EQ(nullptr, m_List.GetName(4));
    EXPECT_TRUE(m_List.GetNameString(4).IsEmpty());
    EXPECT_STREQ("CTile", m_List.GetNameString(2).GetText());
    // The preset text shows that an index out of range leaves the output string alone.
    CJString display("unchanged");
    m_List.GetDisplayNameAt(4, display, nullptr);
    EXPECT_STREQ("unchanged", display.GetText());
    m_List.GetDisplayNameAt(1, display, "Set");
    EXPECT_STREQ("Board", display.GetText());
    EXPECT_EQ(nullptr, m_List.CreateObjectAt(9, "x", 1));
    EXPECT_EQ(0, g_Created);

    // Removal closes the gap and deletes nothing.
    m_List.RemoveAt(1);
    m_Refused.Add(m_BoardSet);
    ASSERT_EQ(3u, m_List.GetCount());
    EXPECT_EQ(m_Tile, m_List.GetAt(1));
    EXPECT_EQ(-1, m_List.IndexOf(m_BoardSet));
    m_List.RemoveAt(7);
    EXPECT_EQ(3u, m_List.GetCount());
    // Each removal moves the rest down, so index 0 is taken three times, and the record has to be
    // fetched before it leaves the list.
    for (int i = 0; i < 3; ++i) {
        m_Refused.Add(m_List.GetAt(0));
        m_List.RemoveAt(0);
    }
    EXPECT_EQ(0u, m_List.GetCount());
    EXPECT_EQ(nullptr, m_List.Find("CTile"));
}

TEST_F(ClassInfoListTest, Subclasses)
{
    CClassInfo* special = Add(MakeRecord("CSpecialTile", 1.0f, m_Tile));
    int32_t index = -5;
    // A class is a kind of itself but not its own subclass, so the search passes over the root at
    // 0.
    EXPECT_EQ(m_BoardSet, m_List.FindFirstSubclass(m_Root, &index));
    EXPECT_EQ(1, index);
    EXPECT_EQ(m_Tile, m_List.FindNextSubclass(m_Root, m_BoardSet, &index));
    EXPECT_EQ(special, m_List.FindFirstSubclass(m_Tile, &index));
    EXPECT_EQ(4, index);
    EXPECT_EQ(nullptr, m_List.FindNextSubclass(m_Tile, special, &index));
    // A subclass search without a hit leaves the index at the record count, here 5, where Find
    // would give -1.
    EXPECT_EQ(5, index);
}

TEST_F(ClassInfoListTest, CreateObjectByNameIgnoresCase)
{
    m_List.CreateObject("cboardset", "Loader.cpp", 77);
    EXPECT_EQ(1, g_Created);
    EXPECT_STREQ("Loader.cpp", g_CreatedFile);
    EXPECT_EQ(77, g_CreatedLine);
    m_List.CreateObjectAt(2, "At.cpp", 5);
    EXPECT_EQ(2, g_Created);
    EXPECT_STREQ("At.cpp", g_CreatedFile);
}

// GoogleTest reads the expected text of a death test as a regular expression, so its dots,
// brackets and parentheses need a backslash to stand for themselves.
std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (strchr("\\^$.|?*+()[]{}", c))
            out += '\\';
        out += c;
    }
    return out;
}

using ClassInfoListDeathTest = ClassInfoListTest;

TEST_F(ClassInfoListDeathTest, UnknownClassEndsTheProgram)
{
    const std::string expected =
        "SYSTEM MESSAGE: FATAL ERROR! ... Tried to use a class named \"CSeaUrchin\" but there is no class with "
        "that name.  Problem originates in an unknown location.\r\n\r\nThis usually means that you recently got "
        "a new version of \"\" and it requires a newer version of the EXE.";
    // The statement runs in a child process, so its exit doesn't end the test run. Only the
    // child's stderr is matched, and dup2 sends stdout there too.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            m_List.CreateObject("CSeaUrchin", "x", 1);
        },
        testing::ExitedWithCode(255), Escape(expected));
}

// "window" is found as CWindow by the retry with "C", yet the report quotes the name as it was
// asked for.
TEST_F(ClassInfoListDeathTest, AbstractClassEndsTheProgramWithTheFileItCameFrom)
{
    GetReferencingSource() = "Levels/Reef.txt";
    const std::string expected =
        "SYSTEM MESSAGE: FATAL ERROR! ... Tried to use a class named \"window\" but that class is an Abstract "
        "Base Class (ABC) and can not be used.  The bad class name is used in the file \"Levels/Reef.txt\"\r\n\r\n"
        "This usually means that you recently got a new version of \"Levels/Reef.txt\" and it requires a newer "
        "version of the EXE.  You should first try to get a new version of the EXE from version control.  If "
        "this doesn't fix your problem then it probably means the new EXE hasn't been built yet.  In that case, "
        "ask Orrin or Tamsel to make a new build of the EXE and/or ask the people who changed "
        "\"Levels/Reef.txt\" to undo their changes until the new EXE is available.\r\n\r\n"
        "This error could also mean that you (or some one else) manually edited \"Levels/Reef.txt\" and "
        "accidentally typed \"window\" when you ment to type something else.\r\n\r\n"
        "Another possibility is that someone may have copied \"Levels/Reef.txt\" from another game but it's "
        "use of \"window\" makes it incompatible with this game.  For example, ";
    const std::string ending =
        "\r\n\r\nFinally, if this project is using the Quillmark libs and the class in question is not "
        "referenced anywhere in the code then it will not be linked in. This can be fixed by adding a "
        "SGetClassInfo() call on that class at some point in the application.\n";
    // The text between the two parts isn't fixed by this test, so .* bridges it.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            m_List.CreateObject("window", "x", 1);
        },
        testing::ExitedWithCode(255), Escape(expected) + ".*" + Escape(ending));
}

// ---------------------------------------------------------------------------------------------
// "Class List.txt" and the tree view
// ---------------------------------------------------------------------------------------------

TEST_F(ClassInfoListTest, ClassListFileDrawsTheHierarchy)
{
    Add(MakeRecord("CSpecialTile", 1.0f, m_Tile, false, 40));
    Add(MakeRecord("CAnimatedTile", 1.0f, m_Tile, false, 48));
    Add(MakeRecord("CFrameWindow", 1.0f, m_Window, false, 100));
    ASSERT_TRUE(m_List.WriteClassListFile());

    // Binary mode keeps the \r\n line ends as they were written.
    FILE* file = fopen("Class List.txt", "rb");
    ASSERT_NE(nullptr, file);
    char buffer[1024];
    size_t size = fread(buffer, 1, sizeof(buffer), file);
    fclose(file);
    // \xC3\xC4 opens an entry with a later sibling, \xC0\xC4 the last one, and \xB3 carries the
    // line past the children of Tile down to Window. Siblings come by name: AnimatedTile precedes
    // SpecialTile though it was added later. Literals are split before B, A and F because these
    // are hex digits and would be read into the escape.
    const std::string expected =
        "\xC0\xC4Object 16 [Abstract Class]\r\n"
        "  \xC3\xC4" "BoardSet 16\r\n"
        "  \xC3\xC4Tile 16\r\n"
        "  \xB3 \xC3\xC4" "AnimatedTile 48\r\n"
        "  \xB3 \xC0\xC4SpecialTile 40\r\n"
        "  \xC0\xC4Window 16 [Abstract Class]\r\n"
        "    \xC0\xC4" "FrameWindow 100\r\n";
    EXPECT_EQ(expected, std::string(buffer, size));
}

TEST_F(ClassInfoListTest, TreeView)
{
    CClassInfo* special = Add(MakeRecord("CSpecialTile", 1.0f, m_Tile));
    // Nodes are plain numbers: a class's node is its index in the list, and the root above all
    // classes is kAllClasses.
    CClassInfoTree tree(&m_List);
    uint32_t root = tree.GetRoot();
    EXPECT_STREQ("All Classes", tree.GetName(root).GetText());
    ASSERT_EQ(1u, tree.GetChildCount(root));
    uint32_t object = tree.GetChild(root, 0);
    EXPECT_STREQ("Object", tree.GetName(object).GetText());
    EXPECT_EQ(3u, tree.GetChildCount(object));
    uint32_t tile = tree.GetChild(object, 1);
    EXPECT_STREQ("Tile", tree.GetName(tile).GetText());
    EXPECT_EQ(1u, tree.GetChildCount(tile));
    EXPECT_STREQ("SpecialTile", tree.GetName(tree.GetChild(tile, 0)).GetText());
    EXPECT_STREQ("Tile", tree.GetName(tree.GetParent(tree.GetChild(tile, 0))).GetText());
    EXPECT_EQ(0u, tree.GetChildCount(tree.GetChild(tile, 0)));
    EXPECT_EQ(uint32_t(m_List.IndexOf(special)), tree.GetChild(tile, 0));
    // A child number past the last one gives the root's own value, so a walk has to stop at
    // GetChildCount.
    EXPECT_EQ(CClassInfoTree::kAllClasses, tree.GetChild(tile, 1));
    EXPECT_EQ(root, tree.GetParent(object));
    EXPECT_EQ(CClassInfoTree::kAllClasses, root);
}

} // namespace
