// Object lists: enumeration of a folder into item names, lazy loading of item objects, the
// recursive-load guard, statistics and unloading, over item classes declared here.
#include "FileListList.h"
#include "FatalReportTestSupport.h"
#include "FileSystem.h"
#include "GeneralObjects.h"
#include "LoadingProgress.h"
#include "ObjectArrayTemplate.h"

#include "ObjectListTestSupport.h"
#include "ZipTestSupport.h"

#include "TestIsolation.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

using ZipTestSupport::MakeFolders;
using namespace ObjectListTestSupport;

// ---------------------------------------------------------------------------------------------
// Item classes and lists of the tests
// ---------------------------------------------------------------------------------------------

class CListTestFont;
// The reader in the class below looks items up in the very list that holds them, so the accessor
// is declared before the class. The incomplete class is enough to name the list type here.
CObjectArrayTemplate<CListTestFont, CListTestFont>& GetTestFontList();

// An item class with the font list's conventions. A line "Refers To=<name>" in its file makes
// the reader fetch that item of the test font list while the file is being read; "Free=<name>"
// makes it free that item.
class CListTestFont : public CObject
{
    DECLARE_CLASS_INFO(CListTestFont, CObject)
public:
                        // The count also covers CListTestBigFont, whose constructor runs this one
                        // first. Tests compare s_Live before and after an operation to see whether
                        // objects were really deleted, not merely dropped from the list.
                        CListTestFont()     { ++s_Live; }
                        ~CListTestFont() override { DestructOwnProperties(); --s_Live; }

    // Written without a leading dot. MakeFileNamePatterns puts the dot in front, so the pattern
    // that file names are matched against is ".FONT.TXT".
    static const char*  GetFileExtensions() { return "FONT.TXT"; }

    // Loads nothing and just counts the calls, so that a test can tell how many times the list
    // asked this one object for its references.
    void                LoadReferencedItems() override { ++m_ReferenceLoads; }
    void                ReadCustomProperties(const char* name, const CJString& value, CFile& stream) override
    {
        // Both special names are handled while the list is still in the middle of loading this
        // object, which is how the tests reach nested and self-referring loads. The comparison is
        // case-sensitive, and a handled line returns before the base class sees it.
        if (strcmp(name, "Refers To") == 0) {
            m_ReferredTo = GetTestFontList().GetItemByNameString(value);
            return;
        }
        if (strcmp(name, "Free") == 0) {
            // IndexOfName answers 0 for a name it does not find, so a misspelt name in a test file
            // would ask for item 0 to be freed instead of failing.
            GetTestFontList().FreeItemObject(GetTestFontList().IndexOfName(value.GetText()));
            return;
        }
        CObject::ReadCustomProperties(name, value, stream);
    }

    static int          s_Live;             // objects alive now
    int                 m_ReferenceLoads = 0;
    // Borrowed from the test font list, which owns the object. This class does not delete it, and
    // the pointer is no longer valid once the list frees that item.
    CListTestFont*      m_ReferredTo = nullptr;
};
int CListTestFont::s_Live = 0;
IMPLEMENT_CLASS_INFO(CListTestFont, 1.0f) {}

// Adds no behaviour to its base. It exists so that tests can check that a derived class is
// accepted as an item, and can tell by class which of two files was read.
class CListTestBigFont : public CListTestFont
{
    DECLARE_CLASS_INFO(CListTestBigFont, CListTestFont)
public:
                        CListTestBigFont()  { }
                        ~CListTestBigFont() override { DestructOwnProperties(); }
};
IMPLEMENT_CLASS_INFO(CListTestBigFont, 1.0f) {}

// Another class, unrelated to the font class.
class CListTestOther : public CObject
{
    // Has its own live count, apart from the font's. A font list that meets such an object in a
    // file has to reject it, and the count going back to 0 shows that the rejected object was
    // deleted.
    DECLARE_CLASS_INFO(CListTestOther, CObject)
public:
                        CListTestOther()    { ++s_Live; }
                        ~CListTestOther() override { DestructOwnProperties(); --s_Live; }
    static int          s_Live;
};
int CListTestOther::s_Live = 0;
IMPLEMENT_CLASS_INFO(CListTestOther, 1.0f) {}

// Conventions of a class whose items are "-" folders, with a compiled form of its own.
class CListTestAnimation : public CObject
{
    DECLARE_CLASS_INFO(CListTestAnimation, CObject)
public:
                        CListTestAnimation() { }
                        ~CListTestAnimation() override { DestructOwnProperties(); }
    // With this set, a folder whose name begins with "-" is itself the item: "-Swim" is listed as
    // "Swim", and the files inside it are not listed.
    static bool         UsesItemFolders()       { return true; }
    // Replaces the default "property" when the list falls back to the cache folder, so built items
    // are looked for as "Swim.seq".
    static const char*  GetCompiledExtension()  { return "seq"; }
};
IMPLEMENT_CLASS_INFO(CListTestAnimation, 1.0f) {}

// A class that leaves every convention at its default: no extension at all.
class CListTestPlain : public CObject
{
    DECLARE_CLASS_INFO(CListTestPlain, CObject)
public:
                        CListTestPlain()    { }
                        ~CListTestPlain() override { DestructOwnProperties(); }
};
IMPLEMENT_CLASS_INFO(CListTestPlain, 1.0f) {}

// Conventions with two patterns, the second an empty piece.
class CListTestImage
{
public:
    static const char*  GetFileExtensions()     { return "TGA,RLA"; }
};

// The first argument is the item class and the second supplies the file conventions. Here one
// class plays both parts; the image test further down uses two different ones.
typedef CObjectArrayTemplate<CListTestFont, CListTestFont> CTestFontList;

// The list is built on the first call, so it can be used from static initialisers and from the
// item reader alike. Each caller gets the same instance, which the nested-load tests depend on.
CTestFontList& GetTestFontList()
{
    static CTestFontList s_List;
    return s_List;
}

// Tests that fill the shared list leave it empty for the next one, in any order.
const bool s_SharedListReset = TestIsolation::AddReset([] { GetTestFontList().RemoveAll(); });

// A list with a second folder of its own, as the level-set list has.
class CTestSecondFolderList : public CObjectArrayTemplate<CListTestFont, CListTestFont>
{
public:
    // Items found here keep "./Levels/" at the front of their names. That prefix tells them apart
    // from items of the main folder and leads back to the right path when they are loaded.
    const char*         GetSecondFolder() override  { return "./Levels/"; }
};

namespace {

std::vector<std::string> g_Progress;
void RecordProgress(const char* text) { g_Progress.push_back(text); }
// The hook is removed here as well as at the end of the tests, because a failed ASSERT returns
// from a test before its own last line and would leave the hook installed.
const bool s_ProgressReset = TestIsolation::AddReset([] {
    g_Progress.clear();
    GetLoadingProgress().SetMessageHook(nullptr);
});

// The font example: five files below Resources/Fonts.
void WriteFontFolder(const std::string& root)
{
    // The root is put directly in front, so it must be empty or end in a slash. The five files
    // give three items: "a" and "A" differ only in case and merge, "-Menu" loses its dash, and the
    // file inside the folder "-Tools" is left out.
    WriteFile(root + "Resources/Fonts/Sans/Big.FONT.TXT", ItemText("CListTestFont"));
    WriteFile(root + "Resources/Fonts/a.FONT.TXT", ItemText("CListTestFont"));
    WriteFile(root + "Resources/Fonts/A.font.txt", ItemText("CListTestFont"));
    WriteFile(root + "Resources/Fonts/-Menu.FONT.TXT", ItemText("CListTestFont"));
    WriteFile(root + "Resources/Fonts/-Tools/x.FONT.TXT", ItemText("CListTestFont"));
}

// Fonts/a or Fonts/A: either spelling stands for the one item.
void ExpectFontExampleNames(CTestFontList& list)
{
    std::vector<std::string> names = Names(list);
    // Guards the indexing below. A failed ASSERT leaves just this helper, so the calling test
    // carries on after it.
    ASSERT_EQ(3u, names.size());
    EXPECT_EQ(0, strcasecmp("Fonts/a", names[0].c_str())) << names[0];
    EXPECT_EQ("Fonts/Menu", names[1]);
    EXPECT_EQ("Fonts/Sans/Big", names[2]);
}

// What the statement prints on standard output.
#define CAPTURE_STDOUT(text, statement)                                                      \
    do {                                                                                     \
        fflush(stdout);                                                                      \
        testing::internal::CaptureStdout();                                                  \
        statement;                                                                           \
        fflush(stdout);                                                                      \
        text = testing::internal::GetCapturedStdout();                                       \
    } while (0)

} // namespace

// ---------------------------------------------------------------------------------------------
// Patterns, names and paths
// ---------------------------------------------------------------------------------------------

TEST(ObjectArrayPatterns, ExtensionTextsBecomeDottedPatterns)
{
    struct SCase {
        const char* extensions;
        std::vector<std::string> patterns;
    } cases[] = {
        { "FONT.TXT", { ".FONT.TXT" } },
        { "TGA,RLA", { ".TGA", ".RLA" } },
        { "", {} },
        { nullptr, {} },
        { "A,,B", { ".A", ".", ".B" } },
        { "Object.txt", { ".Object.txt" } },
    };
    // An empty text and a null pointer both give no pattern, but an empty piece between commas
    // still counts: "A,,B" splits into "A", "" and "B" and becomes ".A", "." and ".B".
    for (const SCase& c : cases) {
        CArray<CJString> patterns;
        MakeFileNamePatterns(c.extensions, patterns);
        std::vector<std::string> got;
        for (uint32_t i = 0; i < patterns.GetCount(); ++i)
            got.push_back(patterns[i].GetText());
        EXPECT_EQ(c.patterns, got) << (c.extensions ? c.extensions : "null");
        // The first pattern has to agree with the full list, ".TGA" for "TGA,RLA", and is an empty
        // text instead of null when there are no patterns.
        EXPECT_STREQ(c.patterns.empty() ? "" : c.patterns[0].c_str(),
                     GetFirstFileNamePattern(c.extensions).GetText());
    }
}

TEST(ObjectArrayPatterns, ConventionsFallBackToTheirDefaults)
{
    // CListTestFont declares just GetFileExtensions, so the other three answers come from the
    // conventions template. A class opts in to a convention by declaring a static method of that
    // name.
    EXPECT_STREQ("FONT.TXT", CObjectFileConventions<CListTestFont>::GetFileExtensions());
    EXPECT_FALSE(CObjectFileConventions<CListTestFont>::UsesItemFolders());
    EXPECT_STREQ("property", CObjectFileConventions<CListTestFont>::GetCompiledExtension());
    EXPECT_EQ(nullptr, CObjectFileConventions<CListTestFont>::GetNewItemExtension());

    // A missing extension is reported as an empty text, not as null, whereas a missing new-item
    // extension is null.
    EXPECT_STREQ("", CObjectFileConventions<CListTestAnimation>::GetFileExtensions());
    EXPECT_TRUE(CObjectFileConventions<CListTestAnimation>::UsesItemFolders());
    EXPECT_STREQ("seq", CObjectFileConventions<CListTestAnimation>::GetCompiledExtension());

    EXPECT_STREQ("Object.txt", CObjectFileConventions<CObjectFileExtension>::GetFileExtensions());
    EXPECT_STREQ("TGA,RLA", CObjectFileConventions<CListTestImage>::GetFileExtensions());
}

TEST(ObjectArrayPaths, ItemNamesStayInsideTheirFolder)
{
    struct SCase {
        const char* folder;
        const char* name;
        const char* secondFolder;
        bool        accepted;
        const char* path;
    } cases[] = {
        { "Resources", "Fonts/Big", nullptr, true, "Resources/Fonts/Big" },
        { "Resources/", "Big", nullptr, true, "Resources/Big" },
        { "", "Big", nullptr, true, "Big" },
        { "Resources", ".hidden", nullptr, true, "Resources/.hidden" },
        { "Resources", "a..b/c", nullptr, true, "Resources/a..b/c" },
        { "Resources", "./Levels/Mine", "./Levels/", true, "./Levels/Mine" },
        { "Resources", "./levels/Mine", "./Levels/", true, "./levels/Mine" },
        { "Resources", "./Levels/Mine", nullptr, true, "Resources/./Levels/Mine" },
        { "Resources", "/etc/passwd", nullptr, false, "" },
        { "Resources", "\\etc\\passwd", nullptr, false, "" },
        { "Resources", "../Secret", nullptr, false, "" },
        { "Resources", "Fonts/../../Secret", nullptr, false, "" },
        { "Resources", "Fonts\\..\\..\\Secret", nullptr, false, "" },
        { "Resources", "Fonts/..", nullptr, false, "" },
        { "Resources", "./Levels/../../x", "./Levels/", false, "" },
        { "Resources", "/abs", "./Levels/", false, "" },
    };
    // The path starts out as "previous" to show that a refused name also clears the output. Only a
    // whole ".." piece is refused, with either slash as separator, so "a..b/c" passes and
    // "Fonts/.." does not. The second folder is matched without regard to case and replaces the
    // main one, but "./Levels/../../x" is still refused after that match.
    for (const SCase& c : cases) {
        CJString path("previous");
        EXPECT_EQ(c.accepted, MakeObjectArrayItemPath(path, c.folder, c.name, c.secondFolder)) << c.name;
        EXPECT_STREQ(c.path, path.GetText()) << c.name;
    }
}

// ---------------------------------------------------------------------------------------------
// Registration and enumeration
// ---------------------------------------------------------------------------------------------

TEST(ObjectArrayEnumeration, FontFolderExample)
{
    WriteFontFolder("");
    GetLoadingProgress().SetMessageHook(RecordProgress);

    CTestFontList& list = GetTestFontList();
    // SetFolder returns the index of the list's record in the registry. A new record goes at the
    // end, so that index equals the count taken beforehand.
    uint32_t records = GetFileListList()->GetCount();
    // The bar splits the folder in two. Names are relative to the part before it, while the search
    // covers both parts joined: "Resources/Fonts" is searched and the item is called
    // "Fonts/Sans/Big", not "Sans/Big".
    EXPECT_EQ((int32_t)records, list.SetFolder("Fonts", "Resources|Fonts", 0));
    EXPECT_EQ(records + 1, GetFileListList()->GetCount());
    EXPECT_TRUE(g_Progress.empty()) << "SetFolder enumerates nothing";
    // GetEntryCount reports what the list holds at the moment and does not start the enumeration,
    // unlike the helper that collects the names below.
    EXPECT_EQ(0u, list.GetEntryCount());

    ExpectFontExampleNames(list);
    // One message stands for one enumeration: reading several names afterwards does not walk the
    // folder again.
    EXPECT_EQ(std::vector<std::string>{ "Enumerating Fonts..." }, g_Progress);
    EXPECT_STREQ("Resources", list.GetFolder());
    EXPECT_STREQ("Resources/Fonts", list.GetSearchFolder().GetText());
    EXPECT_STREQ("Fonts", list.GetListName().GetText());
    EXPECT_TRUE(list.IsSorted());
    EXPECT_EQ(1, list.FindIndex("fonts/menu", -1));
    EXPECT_EQ(2u, list.IndexOfName("Fonts/Sans/Big"));
    // An unknown name gives 0, the same answer as for the first item. Callers that must know
    // whether the name exists cannot tell from this result.
    EXPECT_EQ(0u, list.IndexOfName("Fonts/Nothing"));
    // Enumeration stops at the names. No item file has been read so far.
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_FALSE(list.IsItemLoaded(i));

    // The folder tree over the names: Fonts holds a, Menu and the folder Sans.
    CDirectoryTree* tree = list.GetDirectoryTree();
    ASSERT_NE(nullptr, tree);
    EXPECT_EQ(3u, tree->GetItemCount());
    ASSERT_EQ(1u, tree->GetChildCount(tree->GetRoot()));
    uint32_t fonts = tree->GetChild(tree->GetRoot(), 0);
    EXPECT_STREQ("Fonts", tree->GetName(fonts).GetText());
    EXPECT_EQ(3u, tree->GetChildCount(fonts));
    GetLoadingProgress().SetMessageHook(nullptr);
}

TEST(ObjectArrayEnumeration, NameAndFolderWaitForTheRegistry)
{
    WriteFontFolder("");
    uint32_t records = GetFileListList()->GetCount();
    // The constructor adds the registry record at once but does not give the list its folder.
    // Until the registry applies the folders, each access sees an empty list and no tree.
    CTestFontList list("Test Fonts", "Resources|Fonts");
    ASSERT_EQ(records + 1, GetFileListList()->GetCount());
    EXPECT_EQ(&list, GetFileListList()->FindItem(&list)->m_pList);

    EXPECT_EQ(0u, list.GetCount());
    EXPECT_EQ(nullptr, list.GetDirectoryTree());
    EXPECT_EQ(nullptr, list.GetItem(0));
    EXPECT_FALSE(list.IsEnumerated());

    // Applying the folders only marks the enumeration as pending. The first access to the names
    // then carries it out, and items cannot be unloaded before that.
    GetFileListList()->ApplyRegisteredFolders();
    EXPECT_TRUE(list.IsEnumerationPending());
    EXPECT_FALSE(list.CanUnloadItems());
    EXPECT_EQ(0u, list.GetEntryCount()) << "the old count while the enumeration is pending";
    ExpectFontExampleNames(list);
    EXPECT_TRUE(list.CanUnloadItems());
    EXPECT_STREQ("Test Fonts", list.GetListName().GetText());
}

TEST(ObjectArrayEnumeration, UnnamedListShowsItsRegisteredName)
{
    WriteFontFolder("");
    GetLoadingProgress().SetMessageHook(RecordProgress);
    CTestFontList unnamed;
    // A null name leaves the list's name as it is. This list has neither a name nor a registry
    // record with one, so its progress message is "Enumerating ..." with nothing in the gap.
    unnamed.SetFolder(nullptr, "Resources|Fonts", 0);
    EXPECT_EQ(3u, unnamed.GetCount());
    // A list that a concrete class registered itself, without giving the template its name.
    CTestFontList recorded;
    // The name is given to the registry alone. The progress message takes it from the record,
    // while the list's own name stays empty, as the length check shows.
    GetFileListList()->Register("Recorded Fonts", nullptr, &recorded, nullptr, 0);
    recorded.SetFolder(nullptr, "Resources|Fonts", 0);
    EXPECT_EQ(3u, recorded.GetCount());
    EXPECT_EQ(0u, recorded.GetListName().GetLength());
    CTestFontList named;
    const int32_t nextIndex = (int32_t)GetFileListList()->GetCount();
    EXPECT_EQ(nextIndex, named.RegisterFolder("Named Fonts", "Resources|Fonts"));
    EXPECT_STREQ("Resources|Fonts", GetFileListList()->FindItem(&named)->m_Folder.GetText());
    // The null name does not wipe out the name given at registration, so the third message still
    // reads "Enumerating Named Fonts...".
    named.SetFolder(nullptr, "Resources|Fonts", 0);
    EXPECT_EQ(3u, named.GetCount());
    EXPECT_EQ((std::vector<std::string>{ "Enumerating ...", "Enumerating Recorded Fonts...",
                                          "Enumerating Named Fonts..." }), g_Progress);
    GetLoadingProgress().SetMessageHook(nullptr);
}

TEST(ObjectArrayEnumeration, ItemFoldersAndTheCacheFallback)
{
    // Items kept as "-" folders; a plain folder is only a folder of the item names.
    WriteFile("Resources/Anims/-Swim/Properties.txt", "x");
    WriteFile("Resources/Anims/-Dive/Properties.txt", "x");
    WriteFile("Resources/Anims/Plain/Properties.txt", "x");
    CObjectArrayTemplate<CListTestAnimation, CListTestAnimation> animations;
    animations.SetFolder("Animations", "Resources", 0);
    // "Plain" has no dash and is therefore not an item, and neither is the Properties.txt inside
    // it. The names come out sorted, not in the order the folders were written.
    EXPECT_EQ((std::vector<std::string>{ "Anims/Dive", "Anims/Swim" }), Names(animations));

    // Built items only: the cache folder stands in, with the compiled extension.
    WriteFile("Cache/Resources/Fonts/Big.property", "x");
    WriteFile("Cache/Resources/Fonts/Other.txt", "x");
    CTestFontList fonts;
    // Resources/Fonts does not exist yet, so the same path below Cache is searched for ".property"
    // files. Big.property matches and Other.txt does not.
    fonts.SetFolder("Fonts", "Resources|Fonts", 0);
    EXPECT_EQ(std::vector<std::string>{ "Fonts/Big" }, Names(fonts));

    // Once the folder holds an item file the cache is not looked at.
    WriteFile("Resources/Fonts/Small.FONT.TXT", ItemText("CListTestFont"));
    // Setting the folder again asks for a fresh enumeration. "Fonts/Big" disappears from the list
    // although its cache file is still there, because the two sources are not merged.
    fonts.SetFolder(nullptr, "Resources|Fonts", 0);
    EXPECT_EQ(std::vector<std::string>{ "Fonts/Small" }, Names(fonts));

    // Item folders too fall back to the compiled files.
    WriteFile("Cache/Sprites/Fish/Swim.seq", "x");
    CObjectArrayTemplate<CListTestAnimation, CListTestAnimation> sprites;
    // Without a bar the whole text is the base folder, so the name starts below it:
    // Cache/Sprites/Fish/Swim.seq becomes "Fish/Swim".
    sprites.SetFolder("Sprites", "Sprites", 0);
    EXPECT_EQ(std::vector<std::string>{ "Fish/Swim" }, Names(sprites));
}

TEST(ObjectArrayEnumeration, WithoutExtensionsOnlyTheCacheIsSearched)
{
    WriteFile("Resources/Loose.txt", "x");
    WriteFile("Resources/Loose", "x");
    CObjectArrayTemplate<CListTestPlain, CListTestPlain> plain;
    plain.SetFolder("Plain", "Resources", 0);
    // With no extension there is no pattern, so neither "Loose.txt" nor the bare "Loose" is taken
    // as an item. The tree exists all the same, since an enumeration that finds nothing is still a
    // completed one.
    EXPECT_EQ(0u, plain.GetCount());
    ASSERT_NE(nullptr, plain.GetDirectoryTree());

    WriteFile("Cache/Resources/Built.property", "x");
    plain.SetFolder(nullptr, "Resources", 0);
    EXPECT_EQ(std::vector<std::string>{ "Built" }, Names(plain));
}

TEST(ObjectArrayEnumeration, TwoPatternsAndADuplicateGiveOneEntry)
{
    WriteFile("Art/Fish.TGA", "x");
    WriteFile("Art/fish.rla", "x");
    WriteFile("Art/Reef.rla", "x");
    WriteFile("Art/Notes.txt", "x");
    // The item class is CObject and the conventions come from CListTestImage, which is not a
    // CObject at all. Nothing is loaded, so the contents of the files do not matter.
    CObjectArrayTemplate<CObject, CListTestImage> images;
    images.SetFolder("Images", "Art", 0);
    std::vector<std::string> names = Names(images);
    // Fish.TGA and fish.rla match different patterns, but without their extensions the names
    // differ only in case and become one entry. Notes.txt matches neither pattern.
    ASSERT_EQ(2u, names.size());
    EXPECT_EQ(0, strcasecmp("Fish", names[0].c_str()));
    EXPECT_EQ("Reef", names[1]);
}

TEST(ObjectArrayEnumeration, NewFolderDeletesLoadedItemsAndEnumeratesAgain)
{
    WriteFile("Resources/One/a.FONT.TXT", ItemText("CListTestFont"));
    WriteFile("Resources/Two/b.FONT.TXT", ItemText("CListTestFont"));
    WriteFile("Resources/Two/c.FONT.TXT", ItemText("CListTestFont"));
    CTestFontList list;
    list.SetFolder("Fonts", "Resources/One", 0);
    ASSERT_NE(nullptr, list.GetItem(0));
    EXPECT_EQ(1, CListTestFont::s_Live);

    // The new folder is only noted here. The old entry and its loaded object last until the next
    // access enumerates again, and a pointer fetched earlier is dangling from then on.
    list.SetFolder(nullptr, "Resources/Two", 0);
    EXPECT_EQ(1, CListTestFont::s_Live) << "nothing happens before the next access";
    EXPECT_EQ(1u, list.GetEntryCount());
    EXPECT_EQ((std::vector<std::string>{ "b", "c" }), Names(list));
    EXPECT_EQ(0, CListTestFont::s_Live);
}

TEST(ObjectArrayEnumeration, SecondFolderNamesKeepTheirFolder)
{
    WriteFile("Resources/Mine.FONT.TXT", ItemText("CListTestFont"));
    WriteFile("Resources/Zed.FONT.TXT", ItemText("CListTestFont"));
    // The two files called Mine hold different classes, so the class of a loaded item tells which
    // file it came from.
    WriteFile("Levels/Mine.FONT.TXT", ItemText("CListTestBigFont"));
    WriteFile("Levels/-Drafts/Old.FONT.TXT", ItemText("CListTestFont"));
    CTestSecondFolderList list;
    list.SetFolder("Levels", "Resources", 0);
    // The folder "-Drafts" is skipped in the second folder just as in the main one.
    // "./Levels/Mine" sorts first because the dot comes before the letters.
    EXPECT_EQ((std::vector<std::string>{ "./Levels/Mine", "Mine", "Zed" }), Names(list));

    // The item of the second folder is read from its own path, not from below Resources.
    CListTestFont* own = list.GetItem(0);
    ASSERT_NE(nullptr, own);
    EXPECT_TRUE(own->IsKindOf(CListTestBigFont::SGetClassInfo()));
    CListTestFont* resource = list.GetItem(1);
    ASSERT_NE(nullptr, resource);
    EXPECT_FALSE(resource->IsKindOf(CListTestBigFont::SGetClassInfo()));
}

// The same list from the files of a mounted archive and from loose files on disk.
class ObjectArraySource : public testing::TestWithParam<bool>
{
};

TEST_P(ObjectArraySource, FontListFromArchiveOrDisk)
{
    const bool fromArchive = GetParam();
    if (fromArchive) {
        ZipTestSupport::TestArchive archive;
        for (const char* name : { "Resources/Fonts/Sans/Big.FONT.TXT", "Resources/Fonts/a.FONT.TXT",
                                  "Resources/Fonts/A.font.txt", "Resources/Fonts/-Menu.FONT.TXT",
                                  "Resources/Fonts/-Tools/x.FONT.TXT" })
            archive.entries.emplace_back(name, ItemText("CListTestFont"));
        // Enumeration goes by file name, so this file is listed like the others. Its class comes
        // to light when the item is loaded.
        archive.entries.emplace_back("Resources/Fonts/Wrong.FONT.TXT", ItemText("CListTestOther"));
        ZipTestSupport::WriteDiskFile("Data.ZIP", ZipTestSupport::Build(archive).bytes);
        InitFileSystem("Data", false, true);
        // Checks that this run really reads from the archive. Without it, loose files could
        // satisfy the test and both parameters would cover the same path.
        ASSERT_TRUE(AreArchivesPresent());
    } else {
        WriteFontFolder("Data/");
        WriteFile("Data/Resources/Fonts/Wrong.FONT.TXT", ItemText("CListTestOther"));
        InitFileSystem("Data", true, true);
        ASSERT_FALSE(AreArchivesPresent());
    }

    CTestFontList list;
    list.SetFolder("Fonts", "Resources|Fonts", 0);
    std::vector<std::string> names = Names(list);
    // The three items of the font example plus "Fonts/Wrong". The first is compared separately
    // because either spelling of "a" may have been kept.
    ASSERT_EQ(4u, names.size());
    EXPECT_EQ(0, strcasecmp("Fonts/a", names[0].c_str()));
    EXPECT_EQ((std::vector<std::string>{ "Fonts/Menu", "Fonts/Sans/Big", "Fonts/Wrong" }),
              std::vector<std::string>(names.begin() + 1, names.end()));

    CListTestFont* big = list.GetItemByName("Fonts/Sans/Big");
    ASSERT_NE(nullptr, big);
    EXPECT_EQ(big, list.GetItem(2));
    EXPECT_NE(nullptr, list.GetItem(0));
    EXPECT_EQ(nullptr, list.GetItem(3)) << "an object of another class is no item";
    EXPECT_EQ(0, CListTestOther::s_Live);
}

INSTANTIATE_TEST_SUITE_P(ArchiveAndDisk, ObjectArraySource, testing::Values(true, false));

// ---------------------------------------------------------------------------------------------
// Loading, statistics and unloading
// ---------------------------------------------------------------------------------------------

class ObjectArrayLoading : public testing::Test
{
protected:
    void SetUp() override
    {
        WriteFile("Resources/Fonts/Big.FONT.TXT", ItemText("CListTestFont"));
        WriteFile("Resources/Fonts/Derived.FONT.TXT", ItemText("CListTestBigFont"));
        WriteFile("Resources/Fonts/Small.FONT.TXT", ItemText("CListTestFont"));
        m_List.SetFolder("Fonts", "Resources", 0);
        // Collecting the names also forces the enumeration now. The tests can then rewrite or
        // delete item files while the names and indexes stay as they are. If this check fails, the
        // test body does not run.
        ASSERT_EQ((std::vector<std::string>{ "Fonts/Big", "Fonts/Derived", "Fonts/Small" }), Names(m_List));
    }

    CTestFontList m_List;
};

TEST_F(ObjectArrayLoading, FirstAccessLoadsAndCounts)
{
    EXPECT_FALSE(m_List.IsItemLoaded(2));
    CListTestFont* small = m_List.GetItem(2);
    ASSERT_NE(nullptr, small);
    EXPECT_TRUE(m_List.IsItemLoaded(2));
    EXPECT_EQ(0u, m_List.GetItemFlags(2));
    EXPECT_EQ(small, m_List.GetItem(2));
    EXPECT_EQ(small, m_List.GetObject(2));
    EXPECT_EQ(small, m_List.GetItemVirtual(2));
    EXPECT_EQ(2, m_List.FindObject(small));
    EXPECT_EQ(2, m_List.IndexOfObject(small));
    EXPECT_EQ(-1, m_List.FindObject(nullptr));

    CItemStatistics* statistics = m_List.GetItemStatistics(2);
    EXPECT_EQ(1u, statistics->m_Loads);
    // The four accesses are the two GetItem calls, GetObject and GetItemVirtual. IsItemLoaded,
    // FindObject and IndexOfObject look at the entry without counting.
    EXPECT_EQ(4u, statistics->m_TotalAccesses);
    EXPECT_EQ(4u, statistics->m_AccessesSinceLoad);
    EXPECT_EQ(0u, m_List.GetItemStatistics(0)->m_TotalAccesses);
    EXPECT_EQ(1, CListTestFont::s_Live);

    // A derived class is an item of the list too.
    CListTestFont* derived = m_List.GetItemByName("fonts/derived");
    ASSERT_NE(nullptr, derived);
    EXPECT_TRUE(derived->IsKindOf(CListTestBigFont::SGetClassInfo()));
    EXPECT_EQ(derived, m_List.GetEntry(1)->m_Object);
    EXPECT_TRUE(m_List.IsFileBacked());
    EXPECT_EQ(CListTestFont::SGetClassInfo(), m_List.GetElementClassInfo());
}

TEST_F(ObjectArrayLoading, IndexPastTheEndIsItemZero)
{
    CListTestFont* first = m_List.GetItem(0);
    ASSERT_NE(nullptr, first);
    // The list has three items, so 3 is the first index past the end. It is answered with item 0,
    // and the access is counted there: together with the calls around it, item 0 reaches four.
    EXPECT_EQ(first, m_List.GetItem(3));
    EXPECT_EQ(first, m_List.GetItem((uint32_t)-1));
    EXPECT_EQ(first, m_List.GetObject(99));
    EXPECT_EQ(4u, m_List.GetItemStatistics(0)->m_TotalAccesses);
    EXPECT_FALSE(m_List.IsItemLoaded(1));
    EXPECT_FALSE(m_List.IsItemLoaded(2));
    // GetName and GetEntry do not fall back to item 0 and give null for the same index.
    EXPECT_EQ(nullptr, m_List.GetName(3));
    EXPECT_EQ(nullptr, m_List.GetEntry(3));

    CTestFontList empty;
    // An empty list has no item 0 to fall back to, so the result is null, and loading or freeing
    // by index does nothing.
    EXPECT_EQ(nullptr, empty.GetItem(0));
    EXPECT_EQ(nullptr, empty.GetItem(5));
    empty.LoadItem(0);
    empty.FreeItemObject(0);
    EXPECT_EQ(0u, empty.GetCount());
}

TEST_F(ObjectArrayLoading, FailedLoadsLeaveTheItemEmptyAndAreRetried)
{
    WriteFile("Resources/Fonts/Small.FONT.TXT", ItemText("CListTestOther"));
    // The entry outlives its file because the list was enumerated in SetUp, so the failure shows
    // up on loading and not as a missing name.
    ASSERT_EQ(0, unlink("Resources/Fonts/Big.FONT.TXT"));

    std::string output;
    CAPTURE_STDOUT(output, EXPECT_EQ(nullptr, m_List.GetItem(0)));
    EXPECT_NE(std::string::npos, output.find("Resources/Fonts/Big.FONT.TXT")) << output;
    EXPECT_NE(std::string::npos, output.find("\"Fonts\"")) << output;
    EXPECT_FALSE(m_List.IsItemLoaded(0));
    // A failed attempt counts both as a load and as an access, so m_Loads does not say how often
    // an object was obtained.
    EXPECT_EQ(1u, m_List.GetItemStatistics(0)->m_Loads);
    EXPECT_EQ(1u, m_List.GetItemStatistics(0)->m_TotalAccesses);

    CAPTURE_STDOUT(output, EXPECT_EQ(nullptr, m_List.GetItem(2)));
    EXPECT_NE(std::string::npos, output.find("another class")) << output;
    EXPECT_FALSE(m_List.IsItemLoaded(2));
    EXPECT_EQ(0, CListTestOther::s_Live) << "the object of the wrong class is gone";
    // Two entries hold no object at this point, yet searching for null must not match one of them.
    EXPECT_EQ(-1, m_List.FindObject(nullptr));

    // A file that is not a whole object (no closing brace).
    WriteFile("Resources/Fonts/Derived.FONT.TXT", "CListTestFont\r\n{\r\n");
    CAPTURE_STDOUT(output, EXPECT_EQ(nullptr, m_List.GetItem(1)));
    // The reader had a font under way when the text ran out. The unfinished object is deleted and
    // not handed to the list.
    EXPECT_EQ(0, CListTestFont::s_Live);

    // The next access tries the file again.
    WriteFile("Resources/Fonts/Big.FONT.TXT", ItemText("CListTestFont"));
    EXPECT_NE(nullptr, m_List.GetItem(0));
    // The second attempt brings the loads to 2, while the accesses since the load start again at
    // each attempt and stand at 1.
    EXPECT_EQ(2u, m_List.GetItemStatistics(0)->m_Loads);
    EXPECT_EQ(1u, m_List.GetItemStatistics(0)->m_AccessesSinceLoad);
}

TEST_F(ObjectArrayLoading, NestedLoadsOfOtherItemsAreFine)
{
    WriteFile("Resources/Fonts/Big.FONT.TXT", ItemText("CListTestFont", "Refers To=Fonts/Small"));
    CTestFontList& shared = GetTestFontList();
    // The reader looks items up in the shared list, so the test has to load through that list and
    // not through the fixture's own.
    shared.SetFolder("Shared Fonts", "Resources", 0);
    CListTestFont* big = shared.GetItemByName("Fonts/Big");
    ASSERT_NE(nullptr, big);
    ASSERT_NE(nullptr, big->m_ReferredTo);
    EXPECT_EQ(shared.GetItem(2), big->m_ReferredTo);
    // The mark that guards against recursive loading is gone again after the nested load. If it
    // stayed, a later load of this item would look like one that refers to itself.
    EXPECT_EQ(0u, shared.GetItemFlags(0));
}

TEST_F(ObjectArrayLoading, AnItemBeingReadIsNotFreed)
{
    // The item asks for its own release from within its own file. It is item 0, and the list has
    // to ignore the request because the reader is still filling the object.
    WriteFile("Resources/Fonts/Big.FONT.TXT", ItemText("CListTestFont", "Free=Fonts/Big"));
    CTestFontList& shared = GetTestFontList();
    shared.SetFolder("Shared Fonts", "Resources", 0);
    CListTestFont* big = shared.GetItem(0);
    ASSERT_NE(nullptr, big);
    EXPECT_EQ(big, shared.GetItem(0));
    EXPECT_EQ(0u, shared.GetItemStatistics(0)->m_Unloads);
    EXPECT_EQ(1, CListTestFont::s_Live);
}

TEST_F(ObjectArrayLoading, RenamedItemsAreFoundByTheirOldNames)
{
    // The old name comes first and the present one second. Both kinds of lookup by name follow the
    // remap, again without regard to case.
    m_List.AddRemap("Fonts/Huge", "Fonts/Small");
    EXPECT_EQ(2u, m_List.IndexOfName("fonts/huge"));
    CListTestFont* small = m_List.GetItemByName("Fonts/Huge");
    ASSERT_NE(nullptr, small);
    EXPECT_EQ(small, m_List.GetItem(2));
}

TEST_F(ObjectArrayLoading, UnknownNameEndsTheProgram)
{
    // The lookup by index answers quietly with 0, while GetItemByName treats the same unknown name
    // as fatal.
    EXPECT_EQ(0u, m_List.IndexOfName("Fonts/Nothing"));
    EXPECT_FATAL_STDOUT(m_List.GetItemByName("Fonts/Nothing"));
    std::string report = ReadFatalReport();
    EXPECT_EQ(0u, report.find("SYSTEM MESSAGE: Fatal Not Found Error ... The game is looking for some data or "
                              "a file but can not find it.  The item we are looking for is \"Fonts/Nothing\""))
        << report;
    EXPECT_NE(std::string::npos, report.find("\"Fonts\" list")) << report;
    // The report lists the items of the list with their numbers counted from zero, so Fonts/Small
    // appears as 2.
    EXPECT_NE(std::string::npos, report.find("\r\n 2) Fonts/Small")) << report;
}

TEST_F(ObjectArrayLoading, ItemThatRefersToItselfEndsTheProgram)
{
    // Written before the shared list gets its folder, so that list finds it. The fixture's list
    // was enumerated earlier and does not contain it.
    WriteFile("Resources/Fonts/Loop.FONT.TXT", ItemText("CListTestFont", "Refers To=Fonts/Loop"));
    CTestFontList& shared = GetTestFontList();
    shared.SetFolder("Shared Fonts", "Resources", 0);
    EXPECT_FATAL_STDOUT(shared.GetItemByName("Fonts/Loop"));

    // The whole report is compared, so any change to the wording or spelling of the message breaks
    // this test.
    EXPECT_EQ("SYSTEM MESSAGE: Fatal Error ... Got stuck in an infinite loop while trying to load "
              "\"Fonts/Loop\".  This is usually caused by that file refering to itself.  The actions "
              "in this file need to be re-scripted to go through a canned object or relay or some "
              "other indirect method\n", ReadFatalReport());
}

TEST_F(ObjectArrayLoading, ReferencesLoadOncePerLoad)
{
    m_List.LoadItem(0);
    CListTestFont* big = m_List.GetItem(0);
    ASSERT_NE(nullptr, big);
    EXPECT_EQ(1, big->m_ReferenceLoads);
    EXPECT_EQ(1u, m_List.GetItemStatistics(0)->m_Used);
    EXPECT_EQ(1u, m_List.GetItemStatistics(0)->m_ReferencesLoaded);
    // The references were already loaded for this use, so the second call does not ask the object
    // again.
    m_List.LoadItem(0);
    EXPECT_EQ(1, big->m_ReferenceLoads);

    // Clearing the use flags keeps the object in memory but starts a new round: the next LoadItem
    // marks the item used and loads its references again, which takes the counter on the same
    // object from 1 to 2.
    m_List.ClearItemUseFlags();
    EXPECT_EQ(0u, m_List.GetItemStatistics(0)->m_Used);
    m_List.LoadItem(0);
    EXPECT_EQ(2, big->m_ReferenceLoads);

    m_List.LoadItem((uint32_t)-1);
    m_List.LoadItem(7);
    EXPECT_FALSE(m_List.IsItemLoaded(1));

    // A load that fails loads no references and leaves the flag clear for the next try.
    ASSERT_EQ(0, unlink("Resources/Fonts/Small.FONT.TXT"));
    std::string output;
    CAPTURE_STDOUT(output, m_List.LoadItem(2));
    // The use is recorded even though the load fails, so m_Used by itself does not prove that an
    // object exists.
    EXPECT_EQ(1u, m_List.GetItemStatistics(2)->m_Used);
    EXPECT_EQ(0u, m_List.GetItemStatistics(2)->m_ReferencesLoaded);
}

TEST_F(ObjectArrayLoading, FreeingAndTheSweeps)
{
    m_List.LoadAllItems();
    EXPECT_EQ(3, CListTestFont::s_Live);
    // Items 1 and 2 are held back in different ways, one by a lock and one by its use mark, so
    // that the sweep below meets both reasons for keeping an item.
    m_List.SetItemLock(1, 1);
    m_List.GetItemStatistics(2)->m_Used = 1;

    m_List.FreeItemObject(0);
    EXPECT_FALSE(m_List.IsItemLoaded(0));
    EXPECT_EQ(2, CListTestFont::s_Live);
    EXPECT_EQ(1u, m_List.GetItemStatistics(0)->m_Unloads);
    m_List.FreeItemObject(0);
    EXPECT_EQ(1u, m_List.GetItemStatistics(0)->m_Unloads) << "nothing to free, nothing counted";

    m_List.UnloadUnusedItems();
    EXPECT_TRUE(m_List.IsItemLoaded(1)) << "locked";
    EXPECT_TRUE(m_List.IsItemLoaded(2)) << "used";

    // Goes further than the sweep for unused items: it also deletes what is locked or in use, and
    // clears both marks.
    m_List.UnloadAllItems();
    EXPECT_EQ(0, CListTestFont::s_Live);
    EXPECT_EQ(0u, m_List.GetItemStatistics(1)->m_Lock);
    EXPECT_EQ(0u, m_List.GetItemStatistics(2)->m_Used);

    m_List.LoadAllItemsAndReferences();
    EXPECT_EQ(3, CListTestFont::s_Live);
    for (uint32_t i = 0; i < 3; ++i) {
        // The objects are new, so their counters start from zero and show one call each. The
        // statistics belong to the entries and survive unloading, which is why they show two
        // loads.
        EXPECT_EQ(1, m_List.GetItem(i)->m_ReferenceLoads) << i;
        EXPECT_EQ(2u, m_List.GetItemStatistics(i)->m_Loads) << i;
    }
    // UnloadItem may decline and says so with false. Here it keeps an item that has just been
    // loaded with its references, whereas FreeItemObject released the same item earlier.
    EXPECT_FALSE(m_List.UnloadItem(0));
    EXPECT_TRUE(m_List.IsItemLoaded(0));

    m_List.RemoveAll();
    EXPECT_EQ(0u, m_List.GetEntryCount());
    EXPECT_EQ(0, CListTestFont::s_Live);
}

TEST(ObjectArrayLifetime, DestructorDeletesEntriesAndObjects)
{
    WriteFile("Resources/a.FONT.TXT", ItemText("CListTestFont"));
    WriteFile("Resources/b.FONT.TXT", ItemText("CListTestFont"));
    const int before = CListTestFont::s_Live;   // the process-wide list may hold some already
    {
        // The list lives in a block of its own so that its destructor has run before the last
        // count is taken.
        CTestFontList list;
        list.SetFolder("Fonts", "Resources", 0);
        list.LoadAllItems();
        EXPECT_EQ(before + 2, CListTestFont::s_Live);
    }
    EXPECT_EQ(before, CListTestFont::s_Live);
}

// ---------------------------------------------------------------------------------------------
// The general-objects list
// ---------------------------------------------------------------------------------------------

TEST(GeneralObjects, ItemsOfAnyClass)
{
    WriteFile("Resources/Board Effects.Object.txt", ItemText("CListTestFont"));
    // The extension is matched without regard to case, and spaces and folders stay part of the
    // name, giving "Tuning/HUD Options".
    WriteFile("Resources/Tuning/HUD Options.object.TXT", ItemText("CListTestOther"));
    WriteFile("Resources/Ignored.FONT.TXT", ItemText("CListTestFont"));

    CGeneralObjectArray* list = GetGeneralObjectArray();
    EXPECT_EQ(list, GetGeneralObjectArray());
    EXPECT_EQ(0u, list->GetCount()) << "no folder until start-up gives one";
    list->SetFolder("General Objects", "Resources", 0);
    EXPECT_EQ((std::vector<std::string>{ "Board Effects", "Tuning/HUD Options" }), Names(*list));

    CObject* effects = list->GetItemByName("Board Effects");
    ASSERT_NE(nullptr, effects);
    EXPECT_EQ(CListTestFont::SGetClassInfo(), effects->GetClassInfo());
    CObject* options = list->GetItem(1);
    ASSERT_NE(nullptr, options);
    EXPECT_EQ(CListTestOther::SGetClassInfo(), options->GetClassInfo());
    // The element class is CObject, the base of both item classes, so the class check that rejects
    // a foreign object in a font list accepts either one here.
    EXPECT_EQ(CObject::SGetClassInfo(), list->GetElementClassInfo());
}
// The process-wide list goes back to empty and unregistered after the test that fills it.
const bool s_GeneralObjectsReset = TestIsolation::AddReset([] {
    CGeneralObjectArray* list = GetGeneralObjectArray();
    list->GetCount();           // an enumeration still pending happens now, not in a later test
    list->RemoveAll();
    // Removing the items leaves the registry record in place, so it is taken out separately.
    // Otherwise the registry would go on pointing to this list with the folder of a finished test.
    GetFileListList()->Unregister(list);
});
