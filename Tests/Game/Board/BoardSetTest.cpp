// Level sets: the three kinds and their board operations, the stored form of user-made sets, the
// level-set list with its per-user folder, the current set, display names and damaged user sets.
#include "BoardSet.h"

#include "BoardTestSupport.h"
#include "ClassInfo.h"
#include "ObjectNaming.h"

#include <gtest/gtest.h>

#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

using namespace BoardTestSupport;

namespace {

// Checks the three kinds of level set and the list that holds them, using real files. Each test
// writes its sets, below Resources for shipped ones and in Levels for the player's own, then calls
// StartGameLists and works through GetBoardSetArray. The list sorts by name, so the tests know the
// index of each set. SelectedSet stands in for the player's statistics and answers from the two
// variables here. In the tests for damage, standard error is captured around the call that finds
// it, and many then take the notices meant for the player.
uint32_t g_Selected = 0;
bool     g_HasPlayer = false;

// Registered with SetSelectedBoardSetQuery by the tests that need a current set. The index is
// written in either case; the return value says whether there is a player to whom it belongs.
bool SelectedSet(uint32_t* index)
{
    *index = g_Selected;
    return g_HasPlayer;
}

// Each thing cleared here is global and would carry over into the next test. The answer to the
// marker search is among them: as it is kept for the run, one test's answer would decide how the
// next one's sets are saved.
const bool g_BoardSetsReset = TestIsolation::AddReset([] {
    CBoardSetArray* sets = GetBoardSetArray();
    sets->GetCount();
    sets->RemoveAll();
    SetSelectedBoardSetQuery(nullptr);
    g_Selected = 0;
    g_HasPlayer = false;
    ForgetStandardBoardSetIndex();
    CBoardSetUserMade::SForgetPlainTextMarker();
});

// A folder counts as existing too, which the tests with folders rely on. Links are followed, so a
// link to nothing reads as absent.
bool FileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Boards "Template" (3 x 2), "Alpha" and "Beta" in the board list, positions for their menus.
class BoardSets : public testing::Test
{
protected:
    // The comments "pattern", "alpha" and "beta" let a test tell which board it was given. The
    // board list sorts by name, so Alpha is 0, Beta 1 and Template 2.
    void SetUp() override
    {
        WriteStandardHudData();
        WriteTextFile("Resources/Boards/Template.BoardLayout.txt",
                      "CBoardLayout\r\n{\r\nComment=pattern\r\nSize=3,2\r\n}\r\n");
        WriteTextFile("Resources/Boards/Alpha.BoardLayout.txt", "CBoardLayout\r\n{\r\nComment=alpha\r\n}\r\n");
        WriteTextFile("Resources/Boards/Beta.BoardLayout.txt", "CBoardLayout\r\n{\r\nComment=beta\r\n}\r\n");
        mkdir("Levels", 0700);
    }

    // The extra lines go between the braces, and each must bring its own "\r\n". Without any, the
    // set keeps its default values and has no display name of its own.
    static void WriteSet(const std::string& path, const char* className, const std::string& lines = "")
    {
        WriteTextFile(path, std::string(className) + "\r\n{\r\n" + lines + "}\r\n");
    }

    // Returns a copy of the text, and "<null>" for a missing board, so that a failed comparison
    // can still be printed.
    static std::string Comment(CBoardLayout* board)
    {
        return board ? board->GetComment().GetText() : "<null>";
    }
};

} // namespace

// ---- classes and properties ------------------------------------------------------------------------

TEST_F(BoardSets, ClassesAndProperties)
{
    CClassInfo* base = CBoardSet::SGetClassInfo();
    EXPECT_STREQ("CBoardSet", base->GetClassName());
    EXPECT_TRUE(base->IsAbstract());
    EXPECT_EQ(CObject::SGetClassInfo(), base->GetParent());
    EXPECT_EQ((std::vector<std::string>{ "Display Name", "Author", "Sort Rank", "Award Trophy",
                                         "Set Required To Unlock", "Board To Get Image From" }),
              OwnPropertyNames(base));
    for (const char* summary : { "Display Name", "Author", "Board To Get Image From" })
        EXPECT_TRUE(base->FindProperty(summary)->IsSummary()) << summary;
    EXPECT_FALSE(base->FindProperty("Sort Rank")->IsSummary());

    // m_Own lists just the properties a class adds itself; those of CBoardSet are checked above.
    struct CKind
    {
        CClassInfo* m_Record;
        const char* m_Name;
        std::vector<std::string> m_Own;
    };
    // CBoardSetAllSeparateFiles adds no property: its boards are those of the board list, so it
    // has nothing of its own to store.
    const CKind kinds[] = {
        { CBoardSetAllSeparateFiles::SGetClassInfo(), "CBoardSetAllSeparateFiles", {} },
        { CBoardSetSeparateFiles::SGetClassInfo(), "CBoardSetSeparateFiles", { "Board List" } },
        { CBoardSetUserMade::SGetClassInfo(), "CBoardSetUserMade", { "Board List" } },
    };
    for (const CKind& kind : kinds) {
        SCOPED_TRACE(kind.m_Name);
        EXPECT_STREQ(kind.m_Name, kind.m_Record->GetClassName());
        EXPECT_FALSE(kind.m_Record->IsAbstract());
        EXPECT_EQ(base, kind.m_Record->GetParent());
        EXPECT_EQ(kind.m_Own, OwnPropertyNames(kind.m_Record));
    }

    StartGameLists();
    CBoardSetUserMade set;
    EXPECT_EQ(100, set.GetSortRank());
    EXPECT_EQ(-1, set.GetSetRequiredToUnlock()) << "none";
    EXPECT_EQ(0u, set.GetBoardToGetImageFrom());
    EXPECT_FALSE(set.AwardsTrophy());
    EXPECT_FALSE(set.IsDeleted());
    EXPECT_EQ("", PropertyText(&set, "Set Required To Unlock"));
    // A number above the range is brought down to the limit and not refused: 12000 is stored as
    // 9999.
    set.SetPropertyFromText("Board To Get Image From", CJString("12000"), nullptr);
    EXPECT_EQ(9999u, set.GetBoardToGetImageFrom()) << "limited to 0 .. 9999";
}

// ---- the kinds -------------------------------------------------------------------------------------

TEST_F(BoardSets, AllSeparateFilesFollowsTheBoardList)
{
    StartGameLists();
    CBoardSetAllSeparateFiles set;
    // These are the three boards written by SetUp. The set names none of them itself.
    ASSERT_EQ(3u, set.GetBoardCount());
    EXPECT_STREQ("Boards/Alpha", set.GetBoardName(0).GetText());
    EXPECT_EQ("beta", Comment(set.GetBoard(1)));
    // The owner is the object whose file holds the board. Here that is the board, while in a
    // user-made set it is the set.
    EXPECT_EQ(set.GetBoard(2), set.GetBoardOwner(2)) << "the board file itself";
    // Swapping, inserting and removing are accepted and do nothing. The count of 3 and Alpha still
    // in front prove it together, as a swap alone would leave the count unchanged.
    set.SwapBoards(0, 1);
    set.InsertBoard(0, nullptr);
    set.RemoveBoard(0);
    EXPECT_EQ(3u, set.GetBoardCount());
    EXPECT_EQ("alpha", Comment(set.GetBoard(0))) << "nothing can be rearranged";
}

TEST_F(BoardSets, SeparateFilesNameBoardFiles)
{
    StartGameLists();
    // This kind stores the names of board files and not the boards, so each entry is one line. The
    // object read belongs to the unique_ptr; the cast gives a typed view of it and is null if
    // another class was read.
    std::unique_ptr<CObject> read(ReadObjectText(
        "CBoardSetSeparateFiles\r\n{\r\nBoard List=Array\r\n{\r\nItem Count=2\r\nBoard=Boards/Beta\r\n"
        "Board=Boards/Template\r\n}\r\n}\r\n"));
    CBoardSetSeparateFiles* set = dynamic_cast<CBoardSetSeparateFiles*>(read.get());
    ASSERT_NE(nullptr, set);
    ASSERT_EQ(2u, set->GetBoardCount());
    EXPECT_EQ("beta", Comment(set->GetBoard(0)));
    EXPECT_STREQ("Boards/Template", set->GetBoardName(1).GetText());
    EXPECT_EQ(set->GetBoard(1), set->GetBoardOwner(1));

    // Without a board to insert, an entry already there is repeated: Beta, Template becomes Beta,
    // Beta, Template.
    set->InsertBoard(0, nullptr);
    ASSERT_EQ(3u, set->GetBoardCount());
    EXPECT_EQ(set->GetBoardIndex(0), set->GetBoardIndex(1)) << "the first two name the same file";
    // 99 is brought down to the count of 3, so the new entry goes to the end: Beta, Beta,
    // Template, Beta.
    set->InsertBoard(99, nullptr);
    EXPECT_EQ(4u, set->GetBoardCount()) << "limited to the count: appended";
    EXPECT_STREQ("Boards/Beta", set->GetBoardName(3).GetText());

    // Entries 0 and 2 change places, which gives Template, Beta, Beta, Beta. Removing entry 0
    // below therefore takes out the one mention of Template, and its file must still be there
    // afterwards.
    set->SwapBoards(0, 2);
    EXPECT_STREQ("Boards/Template", set->GetBoardName(0).GetText());
    // The last of four entries is 3, so 4 is the first index past the end. Inserting limits such
    // an index, but removing ignores it.
    set->RemoveBoard(4);
    EXPECT_EQ(4u, set->GetBoardCount()) << "past the end: nothing";
    set->RemoveBoard(0);
    EXPECT_EQ(3u, set->GetBoardCount());
    EXPECT_TRUE(FileExists("Resources/Boards/Template.BoardLayout.txt")) << "the board file stays";

    CBoardSetSeparateFiles empty;
    // An empty set has no entry to repeat, so the board list supplies one. The index 5 is brought
    // down to 0.
    empty.InsertBoard(5, nullptr);
    ASSERT_EQ(1u, empty.GetBoardCount());
    EXPECT_STREQ("Boards/Alpha", empty.GetBoardName(0).GetText()) << "the board list's first item";
}

TEST_F(BoardSets, UserMadeCarriesItsBoards)
{
    StartGameLists();
    CBoardSetUserMade set;
    // Makes ten boards, each a copy of Template. Their size of 3 by 2 and the comment "pattern"
    // show where they came from.
    set.CreateDefaultBoards();
    ASSERT_EQ(10u, set.GetBoardCount());
    CBoardLayout* pattern = GetBoardLayoutArray()->GetItemByName("Boards/Template");
    for (uint32_t i = 0; i < 10; ++i) {
        EXPECT_EQ("pattern", Comment(set.GetBoard(i))) << i;
        EXPECT_NE(pattern, set.GetBoard(i)) << "a copy, not the file's board";
        EXPECT_EQ(3, set.GetBoard(i)->GetColumns());
        EXPECT_EQ(2, set.GetBoard(i)->GetRows());
    }
    // Two boards of the set must not be one object, or an edit to one level would change another.
    EXPECT_NE(set.GetBoard(0), set.GetBoard(1));
    // The boards live inside the set's file, so the set is what has to be saved after an edit. For
    // the same reason a board has no name of its own.
    EXPECT_EQ(&set, set.GetBoardOwner(3));
    EXPECT_STREQ("", set.GetBoardName(3).GetText());

    // Once inserted, the board belongs to the set, so the test must not delete it: RemoveBoard
    // destroys it further down.
    CBoardLayout* mine = new (__FILE__, __LINE__) CBoardLayout;
    set.InsertBoard(0, mine);
    // A null board stands for a new copy of Template. There are 11 boards by now, so 99 is brought
    // down to 11 and the copy becomes the last of 12.
    set.InsertBoard(99, nullptr);
    ASSERT_EQ(12u, set.GetBoardCount());
    EXPECT_EQ(mine, set.GetBoard(0));
    EXPECT_EQ("pattern", Comment(set.GetBoard(11)));
    // Moves the test's own board to the last place, so that removing board 11 below destroys
    // exactly that one.
    set.SwapBoards(0, 11);
    EXPECT_EQ(mine, set.GetBoard(11));
    // Index 12 is one past the last of 12 boards, and removing it changes nothing.
    set.RemoveBoard(12);
    EXPECT_EQ(12u, set.GetBoardCount());
    set.RemoveBoard(11);       // destroys the board: a leak or a double free shows in the sanitizer build
    EXPECT_EQ(11u, set.GetBoardCount());
}

// Compressed block: version byte 1, then the packed and unpacked sizes, little-endian.
TEST_F(BoardSets, UserMadeSetsSaveAsACompressedBlockUnlessTheMarkerExists)
{
    StartGameLists();
    CBoardSetUserMade set;
    set.CreateDefaultBoards();
    ASSERT_TRUE(SaveObjectToFile(&set, "./Levels/Packed.QZT", 0));
    std::string packed = ReadTextFile("Levels/Packed.QZT");
    // The header takes 9 bytes: one for the version and four for each of the two sizes. The reads
    // below need all of them to be there.
    ASSERT_GE(packed.size(), 9u);
    EXPECT_EQ(1, packed[0]);
    // Each byte goes through uint8_t first. Where char is signed, a byte of 0x80 or more would
    // otherwise be widened with ones and spoil the higher bytes. The lowest byte comes first: 2C
    // 01 00 00 would read as 300.
    uint32_t stored = uint32_t(uint8_t(packed[1])) | uint32_t(uint8_t(packed[2])) << 8 |
                        uint32_t(uint8_t(packed[3])) << 16 | uint32_t(uint8_t(packed[4])) << 24;
    uint32_t unpacked = uint32_t(uint8_t(packed[5])) | uint32_t(uint8_t(packed[6])) << 8 |
                      uint32_t(uint8_t(packed[7])) << 16 | uint32_t(uint8_t(packed[8])) << 24;
    EXPECT_GT(unpacked, stored) << "ten equal boards pack well";
    // The packed size does not count the header, and nothing may follow the packed data.
    EXPECT_EQ(packed.size(), 9u + stored);

    // The file is empty, as its being there is what counts. The first save has already looked for
    // it and found none, so the second save still writes a block.
    WriteTextFile("Plain Text Boardsets.txt", "");
    ASSERT_TRUE(SaveObjectToFile(&set, "./Levels/Still.QZT", 0));
    EXPECT_EQ(1, ReadTextFile("Levels/Still.QZT")[0]) << "the marker is looked for once per run";

    // After this the next save looks for the marker again, finds it and writes plain text.
    CBoardSetUserMade::SForgetPlainTextMarker();
    ASSERT_TRUE(SaveObjectToFile(&set, "./Levels/Plain.QZT", 0));
    std::string plain = ReadTextFile("Levels/Plain.QZT");
    EXPECT_EQ(0u, plain.find("CBoardSetUserMade"));
    EXPECT_NE(std::string::npos, plain.find("\tBoard List=Array\r\n\t{\r\n\t\tItem Count=10\r\n\t\tBoard=CBoardLayout")) << plain;

    // Both forms read back through the list, with their boards.
    GetFileListList()->ApplyRegisteredFolders();
    CBoardSetArray* sets = GetBoardSetArray();
    for (const char* name : { "./Levels/Packed", "./Levels/Plain" }) {
        SCOPED_TRACE(name);
        CBoardSet* back = sets->GetItemByName(name);
        ASSERT_NE(nullptr, back);
        ASSERT_EQ(10u, back->GetBoardCount());
        EXPECT_EQ("pattern", Comment(back->GetBoard(9)));
    }
}

// ---- the list --------------------------------------------------------------------------------------

TEST_F(BoardSets, PerUserSetsKeepTheirFolderSortFirstAndLoadFromTheirOwnPath)
{
    CFileListListItem* record = GetFileListList()->FindItem(GetBoardSetArray());
    ASSERT_NE(nullptr, record) << "registered before any test ran";
    EXPECT_STREQ("Board Sets", record->m_Name.GetText());
    EXPECT_STREQ("Resources", record->m_Folder.GetText());

    // There is a Mine in both folders. The player's own is listed as "./Levels/Mine" and the
    // shipped one as "Sets/Mine", so neither hides the other. The lower-case extension of the own
    // set must not keep it out of the list.
    WriteSet("Resources/Sets/Mine.QZT", "CBoardSetAllSeparateFiles", "Display Name=shipped\r\n");
    WriteSet("Resources/Standard.QZT", "CBoardSetAllSeparateFiles");
    WriteSet("Levels/Mine.qzt", "CBoardSetUserMade", "Display Name=own\r\n");
    WriteSet("Levels/Zed.QZT", "CBoardSetSeparateFiles");
    StartGameLists();
    CBoardSetArray* sets = GetBoardSetArray();
    ASSERT_EQ(4u, sets->GetCount());
    EXPECT_STREQ("./Levels/Mine", sets->GetName(0));
    EXPECT_STREQ("./Levels/Zed", sets->GetName(1));
    EXPECT_STREQ("Sets/Mine", sets->GetName(2));
    EXPECT_STREQ("Standard", sets->GetName(3));
    EXPECT_STREQ("own", sets->GetItem(0)->GetDisplayName().GetText());
    EXPECT_STREQ("shipped", sets->GetItem(2)->GetDisplayName().GetText());

    CJString path;
    // The path is put together with the extension in capitals, while the file on disk ends in
    // ".qzt". The save below has to find that file all the same.
    sets->GetItemFilePath(0, path);
    EXPECT_STREQ("./Levels/Mine.QZT", path.GetText());
    // With the marker there the set is saved as plain text, so the author's line can be searched
    // for in the file.
    WriteTextFile("Plain Text Boardsets.txt", "");
    sets->GetItem(0)->SetPropertyFromText("Author", CJString("me"), nullptr);
    ASSERT_TRUE(SaveObject(sets->GetItem(0)));
    EXPECT_NE(std::string::npos, ReadTextFile("Levels/Mine.qzt").find("Author=me"))
        << "saved to its own path, whatever the case on disk: " << ReadTextFile("Levels/Mine.qzt");
    // A path joined to the list's folder would have ended up below Resources; the leading "./"
    // keeps it out of there.
    EXPECT_FALSE(FileExists("Resources/Levels/Mine.QZT"));
    EXPECT_FALSE(FileExists("Levels/Mine.QZT")) << "no second file beside it";

    EXPECT_TRUE(sets->IsSetEditable(0));
    EXPECT_TRUE(sets->IsSetEditable(3)) << "a loose file below the data folder";
}

// ---- the current set and names ---------------------------------------------------------------------

TEST_F(BoardSets, CurrentSetFollowsThePlayersSelection)
{
    WriteSet("Resources/A.QZT", "CBoardSetAllSeparateFiles", "Display Name=a\r\n");
    WriteSet("Resources/B.QZT", "CBoardSetAllSeparateFiles", "Display Name=b\r\n");
    WriteSet("Resources/Standard.QZT", "CBoardSetAllSeparateFiles", "Display Name=s\r\n");
    StartGameLists();
    EXPECT_EQ(nullptr, GetCurrentBoardSet()) << "no player statistics yet";
    // The query is known from here on, but it returns false until g_HasPlayer is set, and that
    // must give no set either.
    SetSelectedBoardSetQuery(SelectedSet);
    EXPECT_EQ(nullptr, GetCurrentBoardSet()) << "no current player";

    g_HasPlayer = true;
    struct CCase
    {
        uint32_t    m_Selected;
        const char* m_Name;
        bool        m_Standard;
    };
    // The list is A, B, Standard with indices 0 to 2. An index past the end, here 3 or 7, gives
    // set 0. Index 2 is the one for which IsStandardBoardSet must be true.
    const CCase cases[] = { { 1, "b", false }, { 2, "s", true }, { 3, "a", false }, { 7, "a", false } };
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.m_Selected);
        g_Selected = test.m_Selected;
        CBoardSet* set = GetCurrentBoardSet();
        ASSERT_NE(nullptr, set);
        EXPECT_STREQ(test.m_Name, set->GetDisplayName().GetText());
        EXPECT_EQ(test.m_Standard, IsStandardBoardSet());
    }

    GetBoardSetArray()->RemoveAll();
    EXPECT_EQ(nullptr, GetCurrentBoardSet()) << "an empty list";
}

TEST_F(BoardSets, DisplayNames)
{
    // The per-user set sorts first, so the indices are 0 for the one in Levels, 1 for Named and 2
    // for Plain Name.
    WriteSet("Resources/Sub/Named.QZT", "CBoardSetAllSeparateFiles",
             "Display Name=Harrowby Standard Plus Harrowby Standard\r\n");
    WriteSet("Resources/Sub/Plain Name.QZT", "CBoardSetAllSeparateFiles");
    WriteSet("Levels/Harrowby Standard.QZT", "CBoardSetUserMade");
    StartGameLists();
    CBoardSetArray* sets = GetBoardSetArray();
    ASSERT_EQ(3u, sets->GetCount());
    // The interface text is English until a translation is loaded; the phrase is replaced whole.
    EXPECT_STREQ("Harrowby Standard", GetBoardSetDisplayName(sets->GetItem(0)).GetText())
        << "the file name without folder and extension";
    EXPECT_STREQ("Harrowby Standard Plus Harrowby Standard", GetBoardSetDisplayName(sets->GetItem(1)).GetText());
    EXPECT_STREQ("Plain Name", GetBoardSetDisplayName(sets->GetItem(2)).GetText());
    // This set has neither a display name nor a place in the list from which a file name could be
    // taken, so the result is empty.
    CBoardSetUserMade loose;
    EXPECT_STREQ("", GetBoardSetDisplayName(&loose).GetText()) << "not in the list";
}

// One line of printable UTF-8: no control character but the closing line feed, whatever bytes
// the damaged file held.
namespace {

// Walks the text one UTF-8 character at a time. The last byte must be the line feed and is left
// out of the walk, so a second line feed further in counts as a control character and fails.
bool IsOnePrintableLine(const std::string& said)
{
    if (said.empty() || said.back() != '\n')
        return false;
    for (size_t i = 0; i + 1 < said.size();) {
        const unsigned char byte = static_cast<unsigned char>(said[i]);
        // The lead byte gives the length of the sequence: C3, as in "é" written C3 A9, starts two
        // bytes. A byte that cannot start a sequence, such as 80 or FF, gets length 0 and is
        // refused.
        size_t length = byte < 0x80 ? 1 : (byte & 0xE0) == 0xC0 ? 2 : (byte & 0xF0) == 0xE0 ? 3 : (byte & 0xF8) == 0xF0 ? 4 : 0;
        // size() - 1 is the place of the closing line feed, so a sequence cut short at the end
        // cannot count it as one of its bytes.
        if (length == 0 || byte < 0x20 || byte == 0x7F || i + length > said.size() - 1)
            return false;
        // Each further byte must have the form 10xxxxxx. A9 passes, as A9 & C0 is 80.
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(said[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

} // namespace

// ---- damaged per-user sets -------------------------------------------------------------------------

// A per-user set the reader cannot take is set aside for good and reads as absent; the program
// and the other sets go on.
TEST_F(BoardSets, DamagedPerUserSetIsSetAside)
{
    struct CCase
    {
        const char* m_What;
        std::string m_Text;
    };
    // Each text is refused for a different reason, yet must lead to the same outcome. The last one
    // is given with its length because it holds a zero byte; its 16 bytes end at the closing
    // brace.
    const CCase cases[] = {
        { "a set name the list lacks", "CBoardSetUserMade\r\n{\r\nSet Required To Unlock=Nowhere\r\n}\r\n" },
        { "an unknown class", "CNoSuchSet\r\n{\r\n}\r\n" },
        { "the abstract class", "CBoardSet\r\n{\r\n}\r\n" },
        { "a class of another list", "CBoardLayout\r\n{\r\n}\r\n" },
        { "a block that never closes", "CBoardSetUserMade\r\n{\r\nAuthor=x\r\n" },
        { "a board of another class",
          "CBoardSetUserMade\r\n{\r\nBoard List=Array\r\n{\r\nItem Count=1\r\nBoard=CTile\r\n{\r\n}\r\n}\r\n}\r\n" },
        { "a board size out of range",
          "CBoardSetUserMade\r\n{\r\nBoard List=Array\r\n{\r\nItem Count=1\r\nBoard=CBoardLayout\r\n{\r\nSize=21,3\r\n}\r\n}\r\n}\r\n" },
        { "a nested misplaced brace", "CBoardSetUserMade\r\n{\r\n{\r\n}\r\n}\r\n" },
        // Its first line is taken for a class name and quoted.
        { "noise", std::string("\x1B[2J\x07\xFF\xFE\x01\x00\x80\r\n{\r\n}\r\n", 16) },
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.m_What);
        // Emptied so that the list is filled anew for each case and does not carry over the set
        // marked as gone in the last one. The old copy is removed as well, since otherwise the new
        // one would get a number after its name.
        GetBoardSetArray()->RemoveAll();
        remove("Levels/Broken.QZT.damaged");
        WriteTextFile("Levels/Broken.QZT", test.m_Text);
        WriteSet("Levels/Good.QZT", "CBoardSetUserMade", "Display Name=good\r\n");
        WriteSet("Resources/Shipped.QZT", "CBoardSetAllSeparateFiles", "Display Name=shipped\r\n");
        StartGameLists();
        SetSelectedBoardSetQuery(SelectedSet);
        g_HasPlayer = true;

        CBoardSetArray* sets = GetBoardSetArray();
        // Broken is still counted here: its contents are read when the set is first asked for, not
        // when it is listed. The order is Broken, Good, Shipped.
        ASSERT_EQ(3u, sets->GetCount());
        ASSERT_STREQ("./Levels/Broken", sets->GetName(0));
        testing::internal::CaptureStderr();
        EXPECT_EQ(nullptr, sets->GetItem(0));
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, said.find("Levels/Broken.QZT.damaged")) << said;
        EXPECT_FALSE(FileExists("Levels/Broken.QZT"));
        EXPECT_EQ(test.m_Text, ReadTextFile("Levels/Broken.QZT.damaged")) << "nothing the user had is lost";
        EXPECT_TRUE(sets->IsSetGone(0));
        EXPECT_EQ(-1, sets->FindIndex("Broken", -1)) << "found by no name";
        EXPECT_EQ(std::string::npos, said.find("..")) << "one full stop: " << said;
        // The message for the last case quotes bytes from the file, so this also shows that escape
        // codes and broken UTF-8 are not passed on to a terminal.
        EXPECT_TRUE(IsOnePrintableLine(said)) << said;
        CArray<CJString> files, setAsideNames;
        // The two arrays run side by side: each file name has the name it was set aside under at
        // the same index. Taking the notice also clears it, so a second call returns false.
        ASSERT_TRUE(sets->TakeDamagedSetsNotice(files, setAsideNames));
        ASSERT_EQ(1u, files.GetCount());
        EXPECT_STREQ("Broken.QZT", files[0].GetText());
        EXPECT_STREQ("Broken.QZT.damaged", setAsideNames[0].GetText());
        EXPECT_FALSE(sets->TakeDamagedSetsNotice(files, setAsideNames)) << "the player is told once";

        testing::internal::CaptureStderr();
        // The entry stays in the list as gone, which keeps the indices of the other sets. Asking
        // again neither reads a file nor prints a second message.
        EXPECT_EQ(nullptr, sets->GetItem(0)) << "absent for the run";
        EXPECT_EQ("", testing::internal::GetCapturedStderr()) << "said once";
        ASSERT_NE(nullptr, sets->GetItem(1));
        EXPECT_STREQ("good", sets->GetItem(1)->GetDisplayName().GetText());
        ASSERT_NE(nullptr, sets->GetItem(2));

        // Selected: as an index past the end, set 0; which is itself the damaged one here.
        g_Selected = 0;
        EXPECT_EQ(nullptr, GetCurrentBoardSet());
        g_Selected = 1;
        EXPECT_EQ(sets->GetItem(1), GetCurrentBoardSet());
        remove("Levels/Good.QZT");
    }
}

// Something under a set's name that is no file to read -- gigabytes of nothing, a pipe that
// would wait for a writer for ever -- is set aside unread, said, and the other sets go on.
TEST_F(BoardSets, APerUserSetThatIsNoFileToReadIsSetAsideUnread)
{
    struct CCase
    {
        const char* m_What;
        void      (*m_Make)(const char* path);
        const char* m_Reason;
    };
    // The makers return void because ASSERT_EQ leaves the function with a plain return. They
    // capture nothing and so fit the plain function pointer.
    const CCase cases[] = {
        { "three gigabytes", [](const char* path) {
              WriteTextFile(path, "CBoardSetUserMade\r\n{\r\n");
              // Extends the file without writing data, so it takes up hardly any disk space where
              // sparse files are supported. off_t(3) << 30 is 3221225472, the number expected in
              // the message; in a 32-bit int the shift would overflow.
              ASSERT_EQ(0, truncate(path, off_t(3) << 30));
          }, "3221225472 bytes long" },
        { "a pipe", [](const char* path) { ASSERT_EQ(0, mkfifo(path, 0600)); }, "not an ordinary file" },
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.m_What);
        GetBoardSetArray()->RemoveAll();
        test.m_Make("Levels/Broken.QZT");
        WriteSet("Levels/Good.QZT", "CBoardSetUserMade", "Display Name=good\r\n");
        StartGameLists();
        CBoardSetArray* sets = GetBoardSetArray();
        ASSERT_EQ(2u, sets->GetCount());
        ASSERT_STREQ("./Levels/Broken", sets->GetName(0));
        testing::internal::CaptureStderr();
        EXPECT_EQ(nullptr, sets->GetItem(0));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, said.find(test.m_Reason)) << said;
        EXPECT_NE(std::string::npos, said.find("Levels/Broken.QZT.damaged")) << said;
        EXPECT_FALSE(FileExists("Levels/Broken.QZT"));
        // stat() does not open the pipe, so this check cannot block on it.
        EXPECT_TRUE(FileExists("Levels/Broken.QZT.damaged"));
        CArray<CJString> files, setAsideNames;
        ASSERT_TRUE(sets->TakeDamagedSetsNotice(files, setAsideNames));
        EXPECT_STREQ("Broken.QZT.damaged", setAsideNames[0].GetText());
        ASSERT_NE(nullptr, sets->GetItem(1));
        EXPECT_STREQ("good", sets->GetItem(1)->GetDisplayName().GetText());
        // The next case expects the same set-aside name, so it has to be free again.
        remove("Levels/Broken.QZT.damaged");
        remove("Levels/Good.QZT");
    }
}

// A folder under a set's file name in the per-user folder is set aside when the sets are listed,
// with what it holds, and said as a damaged set is; before, the set it stood for was gone without
// a word and no set could be made under its name. Other folders there are left alone.
TEST_F(BoardSets, AFolderUnderASetsNameIsSetAsideAndSaid)
{
    // The extension is in lower case on purpose: such a folder stands in the way of a set whatever
    // the case of its name.
    ASSERT_EQ(0, mkdir("Levels/Gone.qzt", 0700));
    WriteTextFile("Levels/Gone.qzt/inside", "the user's own");
    ASSERT_EQ(0, mkdir("Levels/Pictures", 0700));
    WriteSet("Levels/Good.QZT", "CBoardSetUserMade", "Display Name=good\r\n");
    // The capture starts before the lists do, because the folder is set aside while the sets are
    // listed. A damaged set is found later, when it is loaded.
    testing::internal::CaptureStderr();
    StartGameLists();
    CBoardSetArray* sets = GetBoardSetArray();
    // Neither folder is counted as a set. The count is asked for before the capture ends, so that
    // a message made by the listing is caught in either place.
    ASSERT_EQ(1u, sets->GetCount());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("it is a folder, not a file")) << said;
    EXPECT_NE(std::string::npos, said.find("Levels/Gone.qzt.damaged")) << said;
    EXPECT_FALSE(FileExists("Levels/Gone.qzt"));
    // The file inside is found under the new name, so the folder was moved with its contents.
    EXPECT_EQ("the user's own", ReadTextFile("Levels/Gone.qzt.damaged/inside")) << "moved whole";
    EXPECT_TRUE(FileExists("Levels/Pictures")) << "a folder of another name stays";
    CArray<CJString> files, setAsideNames;
    ASSERT_TRUE(sets->TakeDamagedSetsNotice(files, setAsideNames));
    ASSERT_EQ(1u, files.GetCount());
    EXPECT_STREQ("Gone.qzt", files[0].GetText());
    EXPECT_STREQ("Gone.qzt.damaged", setAsideNames[0].GetText());
    ASSERT_NE(nullptr, sets->GetItem(0));
    EXPECT_STREQ("good", sets->GetItem(0)->GetDisplayName().GetText());
}

// A set damaged again after an earlier one was set aside goes beside it: the earlier copy keeps
// its bytes, and the message and the notice name the copy made now.
TEST_F(BoardSets, AnEarlierSetAsideSetIsKept)
{
    // Two earlier copies take up ".damaged" and ".damaged.1", so the first free name is
    // ".damaged.2".
    WriteTextFile("Levels/Broken.QZT.damaged", "the first damaged set");
    WriteTextFile("Levels/Broken.QZT.damaged.1", "the second damaged set");
    WriteTextFile("Levels/Broken.QZT", "CNoSuchSet\r\n{\r\n}\r\n");
    WriteSet("Levels/Good.QZT", "CBoardSetUserMade", "Display Name=good\r\n");
    StartGameLists();
    CBoardSetArray* sets = GetBoardSetArray();
    testing::internal::CaptureStderr();
    EXPECT_EQ(nullptr, sets->GetItem(0));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ("the first damaged set", ReadTextFile("Levels/Broken.QZT.damaged"));
    EXPECT_EQ("the second damaged set", ReadTextFile("Levels/Broken.QZT.damaged.1"));
    EXPECT_EQ("CNoSuchSet\r\n{\r\n}\r\n", ReadTextFile("Levels/Broken.QZT.damaged.2"));
    EXPECT_NE(std::string::npos, said.find("renamed \"./Levels/Broken.QZT.damaged.2\"")) << said;
    CArray<CJString> files, setAsideNames;
    ASSERT_TRUE(sets->TakeDamagedSetsNotice(files, setAsideNames));
    EXPECT_STREQ("Broken.QZT.damaged.2", setAsideNames[0].GetText());
    ASSERT_NE(nullptr, sets->GetItem(1));
    EXPECT_STREQ("good", sets->GetItem(1)->GetDisplayName().GetText());
}

TEST_F(BoardSets, DamagedSelectedSetFallsBackToSetZero)
{
    WriteSet("Levels/A.QZT", "CBoardSetUserMade", "Display Name=first\r\n");
    WriteTextFile("Levels/B.QZT", "CNoSuchSet\r\n{\r\n}\r\n");
    StartGameLists();
    SetSelectedBoardSetQuery(SelectedSet);
    g_HasPlayer = true;
    // B is set 1. Its damage comes to light when GetCurrentBoardSet loads it, and set 0 is then
    // given in its place.
    g_Selected = 1;
    // The message is captured just to keep it out of the test's output; its wording is checked
    // elsewhere.
    testing::internal::CaptureStderr();
    CBoardSet* set = GetCurrentBoardSet();
    testing::internal::GetCapturedStderr();
    ASSERT_NE(nullptr, set);
    EXPECT_STREQ("first", set->GetDisplayName().GetText());
}

// A per-user folder that cannot be listed -- a file in its place, a link to a folder not mounted --
// hides every set of the player's own: said on standard error with the reason and to the player
// once, with the folder in full, and nothing there is changed. Before, the sets were gone without
// a word.
TEST_F(BoardSets, AnUnreadableUserFolderIsSaidOnceAndLeftAlone)
{
    struct CCase
    {
        const char* m_What;
        void      (*m_Make)();
        const char* m_Reason;
    };
    const CCase cases[] = {
        { "a file in its place", [] { WriteTextFile("Levels", "the user's own"); }, "it is a file, not a folder" },
        { "a link to nothing", [] { ASSERT_EQ(0, symlink("Unmounted/Levels", "Levels")); },
          "it is a link to \"Unmounted/Levels\", where there is no folder" },
    };
    // The expected messages give the folder in full, so the test needs its own working folder as
    // an absolute path.
    char working[PATH_MAX];
    ASSERT_NE(nullptr, getcwd(working, sizeof(working)));
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.m_What);
        GetBoardSetArray()->RemoveAll();
        // rmdir() works on an empty folder, so the shipped set is written to Resources and nothing
        // is put into Levels.
        ASSERT_EQ(0, rmdir("Levels"));
        test.m_Make();
        WriteSet("Resources/Shipped.QZT", "CBoardSetAllSeparateFiles", "Display Name=shipped\r\n");
        // The folder is read while the lists start, so the capture has to begin before that.
        testing::internal::CaptureStderr();
        StartGameLists();
        CBoardSetArray* sets = GetBoardSetArray();
        ASSERT_EQ(1u, sets->GetCount());
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, said.find(test.m_Reason)) << said;
        EXPECT_NE(std::string::npos, said.find("\"" + std::string(working) + "/Levels\"")) << said;

        CJString folder;
        // This notice is apart from the one for damaged sets, which must stay empty here because
        // no file was moved.
        ASSERT_TRUE(sets->TakeUnreadableFolderNotice(folder));
        EXPECT_EQ(std::string(working) + "/Levels", folder.GetText());
        EXPECT_FALSE(sets->TakeUnreadableFolderNotice(folder)) << "told once";
        CArray<CJString> files, setAsideNames;
        EXPECT_FALSE(sets->TakeDamagedSetsNotice(files, setAsideNames)) << "no set was set aside";

        struct stat kept;
        // lstat() looks at the link itself. stat() would follow it to a folder that does not exist
        // and fail.
        ASSERT_EQ(0, lstat("Levels", &kept));
        EXPECT_FALSE(S_ISDIR(kept.st_mode)) << "nothing made in its place";
        if (S_ISREG(kept.st_mode)) {
            EXPECT_EQ("the user's own", ReadTextFile("Levels"));
        }
        EXPECT_FALSE(FileExists("Levels.damaged")) << "a folder is not set aside as a damaged file";
        // remove() takes away the file or the link itself. An empty Levels folder has to be there
        // again, because the next case starts by removing it.
        remove("Levels");
        mkdir("Levels", 0700);
    }
}

// A folder the player may not open hides the sets in it alike. Root opens every folder, so the
// case holds only for another user.
TEST_F(BoardSets, AUserFolderThatMayNotBeOpenedIsSaid)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root opens a folder of mode 0; the test needs a user that file permissions bind";
    WriteSet("Levels/Mine.QZT", "CBoardSetUserMade");
    // With mode 0 the folder can neither be listed nor entered, so Mine cannot be seen although it
    // is there.
    ASSERT_EQ(0, chmod("Levels", 0));
    testing::internal::CaptureStderr();
    StartGameLists();
    EXPECT_EQ(0u, GetBoardSetArray()->GetCount());
    const std::string said = testing::internal::GetCapturedStderr();
    // The mode is put back before the checks, as the last one has to reach into the folder to find
    // Mine.
    chmod("Levels", 0700);
    EXPECT_NE(std::string::npos, said.find("Permission denied")) << said;
    CJString folder;
    EXPECT_TRUE(GetBoardSetArray()->TakeUnreadableFolderNotice(folder));
    EXPECT_TRUE(FileExists("Levels/Mine.QZT"));
}

TEST_F(BoardSets, DamagedShippedSetStaysFatal)
{
    // The same line in a per-user set is the first case of DamagedPerUserSetIsSetAside and is
    // survived there. The folder makes the difference.
    WriteSet("Resources/Broken.QZT", "CBoardSetUserMade", "Set Required To Unlock=Nowhere\r\n");
    StartGameLists();
    // The report goes to standard output; the status is the fatal one.
    EXPECT_EXIT(GetBoardSetArray()->GetItem(0), testing::ExitedWithCode(255), "");
    EXPECT_TRUE(FileExists("Resources/Broken.QZT")) << "shipped data is never set aside";
}
