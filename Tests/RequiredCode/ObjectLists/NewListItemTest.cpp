// Object lists: default extensions, item file paths, the naming of held objects, new items from a
// name or from new-file options, browser pictures, and the class-checked casts.
#include "CheckedCast.h"
#include "Command.h"
#include "FileListList.h"
#include "GamePlugIn.h"
#include "GeneralObjects.h"
#include "ImageBrowserItemBridge.h"
#include "NewFileOptions.h"
#include "ObjectArrayTemplate.h"
#include "ObjectNaming.h"
#include "PropertyTypes.h"
#include "StaticContentsList.h"

#include "ObjectListTestSupport.h"
#include "ZipTestSupport.h"

#include "TestIsolation.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

using ZipTestSupport::MakeFolders;
using namespace ObjectListTestSupport;
using ZipTestSupport::ReadDiskFile;

// ---------------------------------------------------------------------------------------------
// Item classes of the tests
// ---------------------------------------------------------------------------------------------

// Font conventions, with one property whose default shows that new items are reset.
class CNewItemFont : public CObject
{
    DECLARE_CLASS_INFO(CNewItemFont, CObject)
public:
                        // The constructor's -1 differs from the property's default of 12, so a new
                        // item that reads 12 must have been reset to its defaults and not merely
                        // constructed.
                        CNewItemFont() : m_Size(-1) {}
                        // Called from the destructor's body, where the members the properties
                        // refer to still exist. The derived item classes repeat the call for their
                        // own level.
                        ~CNewItemFont() override { DestructOwnProperties(); }
    // The extension has two parts and is treated as one: "Fonts/Big.FONT.TXT" becomes the item
    // "Fonts/Big", not "Fonts/Big.FONT".
    static const char*  GetFileExtensions() { return "FONT.TXT"; }
    int32_t             m_Size;
};
IMPLEMENT_CLASS_INFO(CNewItemFont, 1.0f)
{
    CLASS_PROPERTY(CIntProperty, "Size", nullptr, m_Size, PROPERTY_SHOWN, 12, nullptr, 0, 0);
}

// Adds no property of its own. It serves to show that a list of fonts accepts a derived class and
// keeps the object's actual class in look-ups and in the written file.
class CNewItemBoldFont : public CNewItemFont
{
    DECLARE_CLASS_INFO(CNewItemBoldFont, CNewItemFont)
public:
                        CNewItemBoldFont() {}
                        ~CNewItemBoldFont() override { DestructOwnProperties(); }
};
IMPLEMENT_CLASS_INFO(CNewItemBoldFont, 1.0f) {}

// A font class of which no object can be made.
class CNewItemAbstractFont : public CNewItemFont
{
    DECLARE_CLASS_INFO(CNewItemAbstractFont, CNewItemFont)
public:
                        ~CNewItemAbstractFont() override { DestructOwnProperties(); }
protected:
                        CNewItemAbstractFont() {}
};
// The protected constructor leaves nothing that could make an object from outside, hence the
// abstract form of the macro. AddNewItem has to refuse this class although it derives from the
// list's item class.
IMPLEMENT_ABSTRACT_CLASS_INFO(CNewItemAbstractFont, 1.0f) {}

// Shares only CObject with the fonts, so it plays the wrong class in casts, item files and
// new-file options, and an ordinary object in the general list.
class CNewItemOther : public CObject
{
    DECLARE_CLASS_INFO(CNewItemOther, CObject)
public:
                        CNewItemOther() {}
                        ~CNewItemOther() override { DestructOwnProperties(); }
};
IMPLEMENT_CLASS_INFO(CNewItemOther, 1.0f) {}

// Picture conventions: found as pictures, new items are text files.
class CNewItemPicture : public CObject
{
    DECLARE_CLASS_INFO(CNewItemPicture, CObject)
public:
                        CNewItemPicture() {}
                        ~CNewItemPicture() override { DestructOwnProperties(); }
    static const char*  GetFileExtensions()     { return "TGA,RLA"; }
    static const char*  GetNewItemExtension()   { return "txt"; }
};
IMPLEMENT_CLASS_INFO(CNewItemPicture, 1.0f) {}

// Items are "-" folders holding "Properties.txt"; no extension of their own.
class CNewItemAnimation : public CObject
{
    DECLARE_CLASS_INFO(CNewItemAnimation, CObject)
public:
                        CNewItemAnimation() {}
                        ~CNewItemAnimation() override { DestructOwnProperties(); }
    static bool         UsesItemFolders()       { return true; }
};
IMPLEMENT_CLASS_INFO(CNewItemAnimation, 1.0f) {}

// Two patterns and no new-item extension: the first pattern is the default.
class CNewItemImageOnly
{
public:
    static const char*  GetFileExtensions()     { return "TGA,RLA"; }
};

// The first argument is the class of the items, the second the class whose static functions give
// the file conventions. They are the same here, but one test passes CNewItemImageOnly as the
// second, which is not a CObject at all.
typedef CObjectArrayTemplate<CNewItemFont, CNewItemFont>            CNewItemFontList;
typedef CObjectArrayTemplate<CNewItemPicture, CNewItemPicture>      CNewItemPictureList;
typedef CObjectArrayTemplate<CNewItemAnimation, CNewItemAnimation>  CNewItemAnimationList;

class CNewItemLevelList : public CNewItemFontList
{
public:
    // Names that begin with this text are kept beside the list's folder: "./Levels/Mine" goes to
    // "Levels/Mine.FONT.TXT" and not below "Resources".
    const char*         GetSecondFolder() override  { return "./Levels/"; }
};

// A picture that only remembers where it stands.
class CNewItemBridge : public CImageBrowserItemBridge
{
public:
                        CNewItemBridge(CVirtualTree* tree, uint32_t node) : CImageBrowserItemBridge(tree, node) {}
    void                Draw(CFrameInterface*, const CPoint&) override {}
    void                Animate(float) override {}
    void                GetBounds(CRect& bounds) override { bounds.Set(0, 0, 10, 10); }
};

// Has the signature a list's factory needs. The bridge belongs to whoever asked for it, and the
// browser test deletes it.
CImageBrowserItemBridge* NewTestBridge(CDirectoryTree* tree, uint32_t index)
{
    return new (__FILE__, __LINE__) CNewItemBridge(tree, index);
}

// Differs from the plain font list only in its factory, which is what decides whether
// CreateBrowserItem can make a picture.
class CNewItemBrowsableList : public CNewItemFontList
{
public:
    CBrowserItemFactory GetBrowserItemFactory() override   { return NewTestBridge; }
};

namespace {

bool Exists(const std::string& path)
{
    // F_OK asks only whether the path exists, so a folder passes as well as a file.
    return access(path.c_str(), F_OK) == 0;
}

// The cast is unchecked, so the list handed in must be a CNewItemFontList or derived from it.
std::string ItemPath(CVirtualArray& list, uint32_t index)
{
    // Starts with some text, so that an empty result proves the call cleared the path, as it must
    // for an index past the end.
    CJString path("previous");
    static_cast<CNewItemFontList&>(list).GetItemFilePath(index, path);
    return path.GetText();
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

// Records every item-added message while alive.
class CAddedRecorder : public CGamePlugIn
{
public:
    bool HandleMessage(CMessage* message) override
    {
        // The type is compared before the static_cast below, which checks nothing itself.
        if (message->GetType() != CItemAddedToVirtualArrayMessage::SGetType())
            return false;
        CItemAddedToVirtualArrayMessage* added = static_cast<CItemAddedToVirtualArrayMessage*>(message);
        // Copies the list pointer and the index, so the record does not depend on how long the
        // message lives.
        m_Added.push_back({ added->m_pList, added->m_Index });
        return false;
    }
    std::vector<std::pair<CVirtualArray*, uint32_t>> m_Added;
};

// Counts the commands that went.
class CCountedCommand : public CCommand
{
public:
    explicit CCountedCommand(int* deleted) : m_Deleted(deleted) {}
    // The counter belongs to the test and must outlive the command. The test therefore declares it
    // outside the block in which the options and their last command go.
    ~CCountedCommand() override { ++*m_Deleted; }
    int* m_Deleted;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Class-checked casts
// ---------------------------------------------------------------------------------------------

TEST(CheckedCast, SuccessGivesTheObjectAndFailureTheAgreedValue)
{
    CNewItemFont font;
    CNewItemBoldFont bold;
    CNewItemOther other;
    // CheckedCast reports failure with a pointer that has every bit set, so a caller that tests
    // its result for null would take a failed cast for a good one. CheckedCastOrNull gives null in
    // the same cases.
    const uintptr_t allOnes = ~(uintptr_t)0;

    EXPECT_EQ(allOnes, (uintptr_t)CheckedCast<CNewItemFont>(nullptr)) << "null is a failure, not null";
    EXPECT_EQ(nullptr, CheckedCastOrNull<CNewItemFont>(nullptr));
    // The literal nullptr and a null CObject* differ in type and can select different overloads,
    // so both are tried.
    CObject* none = nullptr;
    EXPECT_EQ(allOnes, (uintptr_t)CheckedCast<CNewItemFont>(none));
    EXPECT_EQ(nullptr, CheckedCastOrNull<CNewItemFont>(none));

    EXPECT_EQ(&font, CheckedCast<CNewItemFont>(&font));
    EXPECT_EQ(&bold, CheckedCast<CNewItemFont>(&bold)) << "a derived class passes";
    EXPECT_EQ(&bold, CheckedCastOrNull<CNewItemFont>(&bold));
    EXPECT_EQ(allOnes, (uintptr_t)CheckedCast<CNewItemBoldFont>(&font)) << "a base class fails";
    EXPECT_EQ(nullptr, CheckedCastOrNull<CNewItemBoldFont>(&font));
    EXPECT_EQ(allOnes, (uintptr_t)CheckedCast<CNewItemFont>(&other));
    EXPECT_EQ(nullptr, CheckedCastOrNull<CNewItemFont>(&other));

    // The root class takes every object; the placeholder class none.
    for (CObject* object : { (CObject*)&font, (CObject*)&bold, (CObject*)&other }) {
        EXPECT_EQ(object, CheckedCast<CObject>(object));
        EXPECT_EQ(nullptr, CheckedCastOrNull<CClassThatCanNotBeConstructedOrDerivedFrom>(object));
    }

    // The typed tag only names the class; const objects stay const.
    const CObject* constant = &bold;
    const CNewItemFont* tag = nullptr;
    EXPECT_EQ(&bold, CheckedCast(constant, tag));
    EXPECT_EQ(&bold, CheckedCastOrNull(constant, tag));
    EXPECT_EQ(nullptr, CheckedCastOrNull<CNewItemOther>(constant));
}

// ---------------------------------------------------------------------------------------------
// Default extensions and item paths
// ---------------------------------------------------------------------------------------------

TEST(ObjectArrayItemFiles, DefaultExtensionPrefersTheNewItemExtension)
{
    // A new-item extension wins if it has text; null and "" both count as none. Then the first
    // pattern up to the comma is used, so "TGA,RLA" gives ".TGA". With no pattern either, just the
    // dot is left.
    struct SCase {
        const char* newItem;
        const char* extensions;
        const char* expected;
    } cases[] = {
        { "txt", "TGA,RLA", ".txt" },
        { nullptr, "TGA,RLA", ".TGA" },
        { "", "FONT.TXT", ".FONT.TXT" },
        { nullptr, "", "." },
        { nullptr, nullptr, "." },
    };
    for (const SCase& c : cases)
        EXPECT_STREQ(c.expected, MakeDefaultExtension(c.newItem, c.extensions).GetText())
            << (c.extensions ? c.extensions : "null");

    CJString extension;
    CNewItemPictureList pictures;
    pictures.GetDefaultExtension(extension);
    EXPECT_STREQ(".txt", extension.GetText());
    // The items are fonts, but the conventions come from CNewItemImageOnly, so the result is
    // ".TGA" and not ".FONT.TXT".
    CObjectArrayTemplate<CNewItemFont, CNewItemImageOnly> images;
    images.GetDefaultExtension(extension);
    EXPECT_STREQ(".TGA", extension.GetText());
    CNewItemAnimationList animations;
    animations.GetDefaultExtension(extension);
    EXPECT_STREQ(".", extension.GetText());
    GetGeneralObjectArray()->GetDefaultExtension(extension);
    EXPECT_STREQ(".Object.txt", extension.GetText());
}

TEST(ObjectArrayItemFiles, PathsOfNamesAndItemFolders)
{
    // The base folder goes in front unless the name begins with the second folder. With item
    // folders the last part of the name gets a "-" and the file is "Properties.txt", so
    // "Fish/Swim" gives "Resources/Fish/-Swim/Properties.txt"; otherwise the extension is
    // appended. Without a second folder, "./Levels/Mine" is an ordinary name below "Resources".
    struct SCase {
        const char* name;
        const char* secondFolder;
        bool        itemFolders;
        const char* extension;
        const char* path;               // "" when the name is refused
    } cases[] = {
        { "Fonts/Big", nullptr, false, ".FONT.TXT", "Resources/Fonts/Big.FONT.TXT" },
        { "UI/Logo", nullptr, false, ".txt", "Resources/UI/Logo.txt" },
        { "Fish/Swim", nullptr, true, ".", "Resources/Fish/-Swim/Properties.txt" },
        { "Swim", nullptr, true, ".", "Resources/-Swim/Properties.txt" },
        { "./Levels/Mine", "./Levels/", false, ".QZT", "./Levels/Mine.QZT" },
        { "./Levels/Mine", "./Levels/", true, ".", "./Levels/-Mine/Properties.txt" },
        { "./Levels/Mine", nullptr, false, ".QZT", "Resources/./Levels/Mine.QZT" },
        { "/etc/passwd", nullptr, false, ".txt", "" },
        { "\\Windows\\x", nullptr, false, ".txt", "" },
        { "../Outside", nullptr, false, ".txt", "" },
        { "Fish/../../Outside", nullptr, true, ".", "" },
        { "./Levels/../../x", "./Levels/", false, ".QZT", "" },
    };
    for (const SCase& c : cases) {
        CJString path("previous");
        // An empty expected path stands for a refusal, which must return false and also clear the
        // old text. Refused are names that start with a slash of either kind and names with a ".."
        // part, even when they begin with the second folder.
        EXPECT_EQ(*c.path != 0, MakeObjectArrayItemFilePath(path, "Resources", c.name, c.secondFolder,
                                                             c.itemFolders, c.extension)) << c.name;
        EXPECT_STREQ(c.path, path.GetText()) << c.name;
    }
}

TEST(ObjectArrayItemFiles, ListsGiveThePathsOfTheirEntries)
{
    WriteFile("Resources/Fonts/Big.FONT.TXT", ItemText("CNewItemFont"));
    WriteFile("Resources/UI/Logo.TGA", "not a picture");
    WriteFile("Resources/Fish/-Swim/Properties.txt", ItemText("CNewItemAnimation"));

    CNewItemFontList fonts;
    // Only the part before the "|" goes in front of an item's name: "Resources" and "Fonts/Big"
    // make "Resources/Fonts/Big.FONT.TXT".
    fonts.SetFolder("Fonts", "Resources|Fonts", 0);
    EXPECT_EQ("Resources/Fonts/Big.FONT.TXT", ItemPath(fonts, 0)) << "the folder runs a pending enumeration";
    EXPECT_EQ("", ItemPath(fonts, 1)) << "past the end";

    CNewItemPictureList pictures;
    pictures.SetFolder("Pictures", "Resources", 0);
    ASSERT_EQ(std::vector<std::string>{ "UI/Logo" }, Names(pictures));
    CJString path;
    // The entry was found as "Logo.TGA", yet its path is "Logo.txt", which does not exist here.
    // The path follows the new-item extension, not the file that was found.
    pictures.GetItemFilePath(0, path);
    EXPECT_STREQ("Resources/UI/Logo.txt", path.GetText());

    CNewItemAnimationList animations;
    animations.SetFolder("Animations", "Resources", 0);
    ASSERT_EQ(std::vector<std::string>{ "Fish/Swim" }, Names(animations));
    animations.GetItemFilePath(0, path);
    EXPECT_STREQ("Resources/Fish/-Swim/Properties.txt", path.GetText());
}

// ---------------------------------------------------------------------------------------------
// Naming held objects
// ---------------------------------------------------------------------------------------------

class ObjectArrayNaming : public testing::Test
{
protected:
    void SetUp() override
    {
        WriteFile("Resources/Fonts/Big.FONT.TXT", ItemText("CNewItemFont"));
        WriteFile("Resources/Fonts/Bold.FONT.TXT", ItemText("CNewItemBoldFont"));
        m_List.SetFolder("Fonts", "Resources", 0);
        // Names runs the pending enumeration, so the tests start with Big at 0 and Bold at 1. A
        // fatal failure here keeps the test body from running with other indices.
        ASSERT_EQ((std::vector<std::string>{ "Fonts/Big", "Fonts/Bold" }), Names(m_List));
    }

    CNewItemFontList m_List;
};

TEST_F(ObjectArrayNaming, HeldObjectsOfTheItemClassHaveTheirItemFile)
{
    // The list names an object by the entry that holds it, so the item has to be loaded before its
    // path can be asked for.
    CNewItemFont* bold = m_List.GetItem(1);
    ASSERT_NE(nullptr, bold);
    CJString path;
    EXPECT_TRUE(m_List.GetObjectFilePath(bold, path));
    EXPECT_STREQ("Resources/Fonts/Bold.FONT.TXT", path.GetText());
    EXPECT_EQ(CNewItemBoldFont::SGetClassInfo(), m_List.GetItemClassInfo(1));

    // The registry's naming hook asks the list, so saving the object rewrites its own file.
    bold->m_Size = 31;
    ASSERT_TRUE(SaveObject(bold));
    std::string text = ReadDiskFile("Resources/Fonts/Bold.FONT.TXT");
    EXPECT_NE(std::string::npos, text.find("CNewItemBoldFont")) << text;
    // The 31 was set only in memory, so finding it in the file proves that the save went there.
    EXPECT_NE(std::string::npos, text.find("31")) << text;

    CNewItemFont loose;
    EXPECT_FALSE(m_List.GetObjectFilePath(&loose, path)) << "an object no entry holds";
    EXPECT_FALSE(m_List.GetObjectFilePath(nullptr, path));
    EXPECT_FALSE(SaveObject(&loose));
}

TEST_F(ObjectArrayNaming, ObjectsOfOtherClassesAndPendingListsHaveNone)
{
    // An entry may be handed any object; one unrelated to the item class is not named.
    CNewItemOther* other = new (__FILE__, __LINE__) CNewItemOther;
    // AddEntry takes the object without looking at its class. The list holds it from here on, and
    // the test does not delete it.
    uint32_t index = m_List.AddEntry(other, "Strange");
    EXPECT_EQ(2u, index);
    // The object is found at 2, so the refusals that follow come from its class and not from a
    // missing entry.
    EXPECT_EQ(2, m_List.FindObject(other));
    CJString path("unchanged");
    EXPECT_FALSE(m_List.GetObjectFilePath(other, path));
    EXPECT_FALSE(AskObjectNameHooks(other, &path));
    EXPECT_EQ(CNewItemOther::SGetClassInfo(), m_List.GetItemClassInfo(2));

    // While a new folder waits to be enumerated the list names nothing and enumerates nothing.
    CNewItemFont* big = m_List.GetItem(0);
    ASSERT_NE(nullptr, big);
    m_List.SetFolder(nullptr, "Resources", 0);
    // Entry 0 still holds big, and only the pending enumeration makes the list refuse. No call
    // that enumerates, such as Names, may come before these checks.
    EXPECT_FALSE(m_List.GetObjectFilePath(big, path));
    EXPECT_TRUE(m_List.IsEnumerationPending());
    // Three entries, "Strange" among them, show that asking for a path did not start the
    // enumeration.
    EXPECT_EQ(3u, m_List.GetEntryCount());
}

TEST_F(ObjectArrayNaming, ItemWithoutUsableFileHasNoClass)
{
    WriteFile("Resources/Fonts/Wrong.FONT.TXT", ItemText("CNewItemOther"));
    // SetUp enumerated before the wrong file existed, so the folder is set again to make the list
    // look anew.
    m_List.SetFolder(nullptr, "Resources", 0);
    ASSERT_EQ((std::vector<std::string>{ "Fonts/Big", "Fonts/Bold", "Fonts/Wrong" }),
              Names(m_List));
    // Removed after the enumeration, so entry 0 stands without its file. Entry 2 has a file, but
    // of a class that is no font. Both have to end the same way.
    unlink("Resources/Fonts/Big.FONT.TXT");

    for (uint32_t index : { 0u, 2u }) {
        EXPECT_EQ(nullptr, m_List.GetItem(index)) << index;
        EXPECT_EQ(nullptr, m_List.GetItemClassInfo(index)) << index;
        // A failed CheckedCast gives the all-ones pointer. Kept in the entry, it would pass for a
        // loaded object.
        EXPECT_FALSE(m_List.IsItemLoaded(index)) << "empty, not the all-ones value";
    }
}

// An item whose file went away for the run keeps its index, but a new item made under its name
// is the one every look-up finds, in the sorted list and once the new entry unsorted it.
TEST_F(ObjectArrayNaming, AWithdrawnItemIsFoundByNoNameNorReadNorSavedAgain)
{
    // Makes "Fonts/Huge" an old name of entry 0, to see whether a remap still reaches the entry
    // once it is withdrawn.
    m_List.AddRemap("Fonts/Huge", "Fonts/Big");
    // Entry 0 is loaded before it is withdrawn and entry 1 is not. The first keeps its object; the
    // second must give null from then on.
    CNewItemFont* big = m_List.GetItem(0);
    ASSERT_NE(nullptr, big);
    ASSERT_EQ(0, unlink("Resources/Fonts/Big.FONT.TXT"));
    m_List.WithdrawEntry(0);
    m_List.WithdrawEntry(1);            // never loaded
    m_List.WithdrawEntry(7);            // past the end: nothing
    EXPECT_TRUE(m_List.IsItemWithdrawn(0));
    EXPECT_FALSE(m_List.IsItemWithdrawn(2));
    // Withdrawing removes nothing from the list, so the indices others hold keep their meaning.
    EXPECT_EQ(2u, m_List.GetCount());
    EXPECT_STREQ("Fonts/Big", m_List.GetName(0));
    EXPECT_EQ(big, m_List.GetItem(0)) << "a loaded object stays with its entry";

    // The exact name, another case, no folder, a different folder and the remapped old name. The
    // first four find the new item further down, which shows that "Other/big" matches by its last
    // part.
    const char* spellings[] = { "Fonts/Big", "fonts/BIG", "Big", "Other/big", "Fonts/Huge" };
    ASSERT_TRUE(m_List.IsSorted());
    for (const char* name : spellings) {
        EXPECT_EQ(-1, m_List.FindIndex(name, -1)) << name;
        // The hint points straight at the withdrawn entry, so the short way through the hint has
        // to check for withdrawal too.
        EXPECT_EQ(-1, m_List.FindIndex(name, 0)) << name << ", hinted";
        EXPECT_EQ(-1, m_List.FindIndex(CJString(name), 0)) << name;
    }
    EXPECT_EQ(-1, m_List.FindIndex("Fonts/Bold", -1));

    // Withdrawn, the old object names no file: saving it would write over the new item's.
    CJString path;
    EXPECT_FALSE(m_List.GetObjectFilePath(big, path));
    EXPECT_FALSE(SaveObject(big));
    EXPECT_FALSE(Exists("Resources/Fonts/Big.FONT.TXT"));
    // The unloaded one is not read again, though its file is still there.
    EXPECT_EQ(nullptr, m_List.GetItem(1));
    // No load was counted, so GetItem turned the entry away without reading the file.
    EXPECT_EQ(0u, m_List.GetItemStatistics(1)->m_Loads);

    // The name is free again.
    ASSERT_EQ(2, m_List.Add("Fonts/big"));
    // The new name follows "Fonts/Bold" and breaks the order, so the look-ups below search an
    // unsorted list, where the loop above searched a sorted one.
    ASSERT_FALSE(m_List.IsSorted());
    CNewItemFont* fresh = m_List.GetItem(2);
    ASSERT_NE(nullptr, fresh);
    EXPECT_NE(big, fresh);
    for (const char* name : spellings) {
        const bool oldName = strcmp(name, "Fonts/Huge") == 0;      // it named the item withdrawn
        // Entry 0 matches by name and is even the hint, yet the search has to go on to 2.
        // "Fonts/Huge" stays at -1, since its remap leads to the withdrawn entry and not to the
        // new one of the same name.
        EXPECT_EQ(oldName ? -1 : 2, m_List.FindIndex(name, 0)) << name;
        EXPECT_EQ(oldName ? -1 : 2, m_List.FindIndex(CJString(name), -1)) << name;
    }
    EXPECT_EQ(2u, m_List.IndexOfName("Big"));
    EXPECT_EQ(fresh, m_List.GetItemByName("FONTS/BIG"));
    EXPECT_TRUE(m_List.GetObjectFilePath(fresh, path));
    // The file takes the spelling that was given to Add, "big", and not that of the withdrawn
    // item.
    EXPECT_STREQ("Resources/Fonts/big.FONT.TXT", path.GetText());
    std::string output;
    CAPTURE_STDOUT(output, EXPECT_EQ(-1, m_List.Add("Fonts/Big")) << "the new item holds the name now");
}

// ---------------------------------------------------------------------------------------------
// New items
// ---------------------------------------------------------------------------------------------

TEST(ObjectArrayNewItems, AddTakesNamesWithOrWithoutTheExtension)
{
    for (const char* name : { "Fonts/Big.FONT.TXT", "Fonts/Big", "Fonts/Big.font.txt" }) {
        MakeFolders("Resources/Fonts");
        // Each round needs the name to be free. With the file of the round before still there, the
        // new list would enumerate "Fonts/Big" and Add would refuse the clash.
        unlink("Resources/Fonts/Big.FONT.TXT");
        CNewItemFontList list;
        list.SetFolder("Fonts", "Resources", 0);
        CAddedRecorder recorder;

        EXPECT_EQ(0, list.Add(name)) << name;
        EXPECT_EQ(std::vector<std::string>{ "Fonts/Big" }, Names(list)) << name;
        std::string text = ReadDiskFile("Resources/Fonts/Big.FONT.TXT");
        EXPECT_NE(std::string::npos, text.find("CNewItemFont")) << text;
        EXPECT_NE(std::string::npos, text.find("12")) << "the object was reset to its defaults: " << text;
        EXPECT_TRUE(recorder.m_Added.empty()) << "Add announces nothing";

        CNewItemFont* item = list.GetItem(0);
        ASSERT_NE(nullptr, item);
        EXPECT_EQ(12, item->m_Size);
        EXPECT_EQ(CNewItemFont::SGetClassInfo(), item->GetClassInfo());
    }

    // A fresh list over the folder finds and reads what was written.
    CNewItemFontList reread;
    reread.SetFolder("Fonts", "Resources", 0);
    ASSERT_EQ(std::vector<std::string>{ "Fonts/Big" }, Names(reread));
    ASSERT_NE(nullptr, reread.GetItem(0));
    EXPECT_EQ(12, reread.GetItem(0)->m_Size);
}

TEST(ObjectArrayNewItems, AddedItemsAreUnsortedUntilTheNextEnumeration)
{
    WriteFile("Resources/Fonts/B.FONT.TXT", ItemText("CNewItemFont"));
    WriteFile("Resources/Fonts/C.FONT.TXT", ItemText("CNewItemFont"));
    CNewItemFontList list;
    list.SetFolder("Fonts", "Resources", 0);
    ASSERT_EQ((std::vector<std::string>{ "Fonts/B", "Fonts/C" }), Names(list));
    EXPECT_TRUE(list.IsSorted());
    CDirectoryTree* tree = list.GetDirectoryTree();
    ASSERT_NE(nullptr, tree);
    EXPECT_EQ(2u, tree->GetItemCount());

    // The new item is appended at 2 although its name sorts first, so B and C keep the indices 0
    // and 1.
    EXPECT_EQ(2, list.Add("Fonts/A"));
    EXPECT_FALSE(list.IsSorted()) << "a binary search would miss the new name";
    EXPECT_EQ(2, list.FindIndex("Fonts/A", -1));
    EXPECT_EQ(1, list.FindIndex("fonts/c", -1));
    // The tree is refilled in place, so a pointer taken before Add remains good, though what it
    // holds has changed.
    EXPECT_EQ(tree, list.GetDirectoryTree());
    EXPECT_EQ(3u, tree->GetItemCount()) << "the tree was rebuilt with the new entry";
    EXPECT_TRUE(Exists("Resources/Fonts/A.FONT.TXT"));

    // Enumerating again sorts A to the front and moves B from 0 to 1, so indices from before this
    // point no longer fit.
    list.SetFolder(nullptr, "Resources", 0);
    EXPECT_EQ((std::vector<std::string>{ "Fonts/A", "Fonts/B", "Fonts/C" }), Names(list));
    EXPECT_TRUE(list.IsSorted());
}

TEST(ObjectArrayNewItems, NamesThatLeaveTheFolderOrClashAreRefused)
{
    WriteFile("Resources/Fonts/Big.FONT.TXT", ItemText("CNewItemFont"));
    // Lies where "../Outside" would lead from "Resources". Its text is compared at the end to show
    // that no refused name wrote there.
    WriteFile("Outside.FONT.TXT", "keep");
    // This path is outside the folders the test works in, so a file left there earlier would spoil
    // the final check.
    unlink("/tmp/MarlowindListEscape.FONT.TXT");
    CNewItemLevelList list;
    list.SetFolder("Levels", "Resources", 0);
    ASSERT_EQ(std::vector<std::string>{ "Fonts/Big" }, Names(list));

    // Rooted names, names with a ".." part in either slash style, names with nothing left before
    // the extension or after the last slash, and two clashes with "Fonts/Big", one of them in
    // another case.
    const char* refused[] = {
        "/tmp/MarlowindListEscape", "\\Outside", "../Outside", "../Outside.FONT.TXT", "Fonts/../../Outside",
        "Fonts\\..\\..\\Outside", "..", "./Levels/../../Outside", "", ".FONT.TXT", "Fonts/",
        "Fonts/Big", "fonts/BIG.font.txt",
    };
    for (const char* name : refused) {
        std::string output;
        CAPTURE_STDOUT(output, EXPECT_EQ(-1, list.Add(name)) << name);
        EXPECT_NE(std::string::npos, output.find("did not add")) << name << ": " << output;
        // Checked after every name, since a refusal must leave no entry behind.
        EXPECT_EQ(1u, list.GetCount()) << name;
    }
    EXPECT_EQ("keep", ReadDiskFile("Outside.FONT.TXT"));
    EXPECT_EQ(ItemText("CNewItemFont"), ReadDiskFile("Resources/Fonts/Big.FONT.TXT")) << "not overwritten";
    EXPECT_FALSE(Exists("/tmp/MarlowindListEscape.FONT.TXT"));

    // A leading "./" is the second folder's own, and a plain "." name stays below the list folder.
    EXPECT_EQ(1, list.Add("./Levels/Mine"));
    EXPECT_TRUE(Exists("Levels/Mine.FONT.TXT"));
    EXPECT_EQ(2, list.Add(".hidden"));
    EXPECT_TRUE(Exists("Resources/.hidden.FONT.TXT"));
}

TEST(ObjectArrayNewItems, ItemFoldersAreMadeForNewItems)
{
    CNewItemAnimationList list;
    list.SetFolder("Animations", "Resources", 0);
    EXPECT_EQ(0u, list.GetCount());
    // Nothing was written beforehand, so Add has to make the "-Swim" folder before it can write
    // "Properties.txt" into it.
    EXPECT_EQ(0, list.Add("Fish/Swim"));
    EXPECT_NE(std::string::npos, ReadDiskFile("Resources/Fish/-Swim/Properties.txt").find("CNewItemAnimation"));
    EXPECT_EQ(nullptr, list.CreateItem()) << "a list without an extension offers no new items";
}

TEST(ObjectArrayNewItems, UnregisteredListKeepsTheItemAndSaysItWasNotWritten)
{
    // SetFolder, which puts a list in the registry, is not called. The naming hook then finds no
    // file for the new object and the save fails, but Add still returns index 0 and keeps the
    // entry.
    CNewItemFontList list;          // nothing names its objects
    std::string output;
    // Neither an index nor the -1 of a refusal, so an assignment that did not happen would show.
    int32_t index = -2;
    CAPTURE_STDOUT(output, index = list.Add("Loose"));
    EXPECT_EQ(0, index);
    EXPECT_EQ(std::vector<std::string>{ "Loose" }, Names(list));
    EXPECT_NE(std::string::npos, output.find("could not write")) << output;
    EXPECT_FALSE(Exists("Loose.FONT.TXT"));
}

TEST(ObjectArrayNewItems, CreateItemDescribesTheListsNewItems)
{
    CNewItemFontList list;
    list.SetFolder("Fonts", "Resources|Fonts", 0);
    CNewFileOptions* options = list.CreateItem();
    ASSERT_NE(nullptr, options);
    // Confirms the actual type of the record, on which the static_casts of the later tests rely.
    CNewFileOptionsCObject* classOptions = dynamic_cast<CNewFileOptionsCObject*>(options);
    ASSERT_NE(nullptr, classOptions);
    EXPECT_STREQ("Resources", options->m_BaseFolder.GetText());
    EXPECT_STREQ(".FONT.TXT", options->m_Extension.GetText());
    // The class name without its leading "C": CNewItemFont gives "NewItemFont", and CObject gives
    // "Object" below.
    EXPECT_STREQ("NewItemFont", options->m_TypeName.GetText());
    EXPECT_EQ(CNewItemFont::SGetClassInfo(), classOptions->m_pBaseClass);
    // The choice starts at the base class, so options with only a name filled in ask for the
    // list's own item class.
    EXPECT_EQ(CNewItemFont::SGetClassInfo(), classOptions->m_pChosenClass);
    EXPECT_TRUE(options->m_Title.IsEmpty() && options->m_Location.IsEmpty() && options->m_Name.IsEmpty() &&
                options->m_FullName.IsEmpty());
    EXPECT_EQ(nullptr, options->GetCommand());
    delete options;

    CGeneralObjectArray* general = GetGeneralObjectArray();
    general->SetFolder("General Objects", "Resources", 0);
    options = general->CreateItem();
    ASSERT_NE(nullptr, options);
    EXPECT_STREQ("Object", options->m_TypeName.GetText());
    EXPECT_STREQ(".Object.txt", options->m_Extension.GetText());
    // Here the starting choice is the abstract root class, so a concrete class must be chosen
    // before AddNewItem can succeed.
    EXPECT_EQ(CObject::SGetClassInfo(), static_cast<CNewFileOptionsCObject*>(options)->m_pChosenClass);
    delete options;
}

TEST(ObjectArrayNewItems, AddNewItemMakesTheChosenClassAndAnnouncesIt)
{
    MakeFolders("Resources/Fonts");
    CNewItemFontList list;
    list.SetFolder("Fonts", "Resources", 0);
    CAddedRecorder recorder;

    CNewFileOptionsCObject* options = static_cast<CNewFileOptionsCObject*>(list.CreateItem());
    ASSERT_NE(nullptr, options);
    options->m_FullName = "Fonts/Heavy.FONT.TXT";
    // The chosen class decides what is made. A bold font is allowed because it derives from the
    // list's item class.
    options->m_pChosenClass = CNewItemBoldFont::SGetClassInfo();
    EXPECT_EQ(0, list.AddNewItem(options));
    EXPECT_EQ(std::vector<std::string>{ "Fonts/Heavy" }, Names(list));
    EXPECT_EQ(CNewItemBoldFont::SGetClassInfo(), list.GetItemClassInfo(0));
    EXPECT_NE(std::string::npos, ReadDiskFile("Resources/Fonts/Heavy.FONT.TXT").find("CNewItemBoldFont"));
    // One message with this list and index 0, where Add by name sends none.
    ASSERT_EQ(1u, recorder.m_Added.size());
    EXPECT_EQ(&list, recorder.m_Added[0].first);
    EXPECT_EQ(0u, recorder.m_Added[0].second);

    // Classes that cannot be items, options without a class and names that leave the folder.
    struct SCase {
        const char* fullName;
        CClassInfo* chosen;
    } refused[] = {
        { "Fonts/A", CNewItemOther::SGetClassInfo() },
        { "Fonts/B", CNewItemAbstractFont::SGetClassInfo() },
        { "Fonts/C", nullptr },
        { "../D", CNewItemFont::SGetClassInfo() },
        { "Fonts/Heavy", CNewItemFont::SGetClassInfo() },
    };
    for (const SCase& c : refused) {
        // The same record serves every round, so AddNewItem does not take it over, whether it
        // succeeds or refuses. The test deletes it at the end.
        options->m_FullName = c.fullName;
        options->m_pChosenClass = c.chosen;
        std::string output;
        CAPTURE_STDOUT(output, EXPECT_EQ(-1, list.AddNewItem(options)) << c.fullName);
        EXPECT_NE(std::string::npos, output.find("did not add")) << output;
    }
    // The plain record has no chosen class to offer, so the list refuses it even though its name
    // would do.
    CNewFileOptions plain;
    plain.m_FullName = "Fonts/E";
    EXPECT_EQ(-1, list.AddNewItem(&plain));
    EXPECT_EQ(-1, list.AddNewItem(nullptr));
    EXPECT_EQ(1u, list.GetCount());
    // Still the one message of the first item: a refusal announces nothing.
    EXPECT_EQ(1u, recorder.m_Added.size());
    EXPECT_FALSE(Exists("Resources/Fonts/A.FONT.TXT") || Exists("Resources/Fonts/B.FONT.TXT") ||
                 Exists("Resources/Fonts/C.FONT.TXT") || Exists("D.FONT.TXT") ||
                 Exists("Resources/Fonts/E.FONT.TXT"));
    delete options;
}

TEST(ObjectArrayNewItems, GeneralObjectsWriteObjectFiles)
{
    CGeneralObjectArray* list = GetGeneralObjectArray();
    list->SetFolder("General Objects", "Resources", 0);
    CNewFileOptionsCObject* options = static_cast<CNewFileOptionsCObject*>(list->CreateItem());
    ASSERT_NE(nullptr, options);
    options->m_FullName = "Tuning/Speeds";
    options->m_pChosenClass = CNewItemOther::SGetClassInfo();
    EXPECT_EQ(0, list->AddNewItem(options));
    delete options;
    EXPECT_NE(std::string::npos, ReadDiskFile("Resources/Tuning/Speeds.Object.txt").find("CNewItemOther"));
    // Add by name makes an object of the list's own item class, which is CObject here. General
    // objects therefore have to come through AddNewItem with a chosen class.
    EXPECT_EQ(-1, list->Add("Tuning/Root")) << "the root class itself is abstract";
}

// ---------------------------------------------------------------------------------------------
// Options records and browser pictures
// ---------------------------------------------------------------------------------------------

TEST(NewFileOptions, OwnsOneCompletionCommand)
{
    int deleted = 0;
    {
        CNewFileOptionsCObject options;
        EXPECT_EQ(nullptr, options.m_pBaseClass);
        EXPECT_EQ(nullptr, options.m_pChosenClass);
        CCountedCommand* first = new (__FILE__, __LINE__) CCountedCommand(&deleted);
        options.SetCommand(first);
        // Setting the same pointer again must not delete it first, or the options would go on
        // holding a deleted command.
        options.SetCommand(first);
        EXPECT_EQ(0, deleted) << "setting the held command again keeps it";
        // The options own their command: replacing it deletes the first, setting null deletes the
        // second, and the third goes with the options at the end of the block.
        options.SetCommand(new (__FILE__, __LINE__) CCountedCommand(&deleted));
        EXPECT_EQ(1, deleted);
        options.SetCommand(nullptr);
        EXPECT_EQ(2, deleted);
        options.SetCommand(new (__FILE__, __LINE__) CCountedCommand(&deleted));
    }
    EXPECT_EQ(3, deleted) << "the options delete their command";
}

TEST(ObjectArrayBrowserItems, TheFactoryMakesPicturesOnceThereIsATree)
{
    WriteFile("Resources/Fonts/Big.FONT.TXT", ItemText("CNewItemFont"));

    CNewItemFontList plain;
    plain.SetFolder("Fonts", "Resources", 0);
    EXPECT_EQ(nullptr, plain.GetBrowserItemFactory());
    EXPECT_EQ(nullptr, plain.CreateBrowserItem(0));

    CNewItemBrowsableList browsable;
    EXPECT_EQ(nullptr, browsable.CreateBrowserItem(0)) << "no folder, no tree";
    browsable.SetFolder("Browsable Fonts", "Resources", 0);
    CImageBrowserItemBridge* bridge = browsable.CreateBrowserItem(0);
    ASSERT_NE(nullptr, bridge);
    // The factory was handed the list's own directory tree, with the item's index 0 as the node.
    EXPECT_EQ(browsable.GetDirectoryTree(), bridge->GetTree());
    EXPECT_EQ(0u, bridge->GetNode());
    // CNewItemBridge overrides neither function, so these are the answers of the base class: the
    // click is not handled and there is no sequence.
    EXPECT_FALSE(bridge->HandleClick(0, CPoint()));
    EXPECT_EQ(nullptr, bridge->GetSequence());
    delete bridge;
    EXPECT_EQ(nullptr, browsable.CreateBrowserItem(1)) << "past the end";

    // The registry keeps the list's own factory.
    CFileListListItem* record = GetFileListList()->FindItem(&browsable);
    // SetFolder registered the list, so there is a record for it, and the factory in it came from
    // the derived list's override.
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(NewTestBridge, record->m_BrowserItemFactory);
}
