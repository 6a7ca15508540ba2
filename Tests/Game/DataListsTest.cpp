// The game's data lists side by side, and the registration of every game class: lists told apart
// by their suffixes alone in the one folder "Resources", per-user level sets beside them.
#include "AudioArray.h"
#include "BackgroundDefinition.h"
#include "BoardLayout.h"
#include "BoardSet.h"
#include "Board/BoardTestSupport.h"
#include "ClassInfo.h"
#include "ClassInfoList.h"
#include "GeneralObjects.h"
#include "HudOptions.h"
#include "NewFileOptions.h"
#include "ParticleGenerator.h"
#include "TileStyleSheet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace BoardTestSupport;

namespace {

// A namespace-scope constant, so its initialiser calls AddReset during static initialisation,
// before a test body runs. The stored value is not read; the registration is the point. The reset
// empties the one shared level-set array, which would otherwise carry its sets from one test into
// the next.
const bool g_SetsReset = TestIsolation::AddReset([] {
    CBoardSetArray* sets = GetBoardSetArray();
    sets->GetCount();
    sets->RemoveAll();
});

// One row per list, holding what the test expects of it and the file it writes for it. Lists and
// classes are given as functions, so building the table touches no list; each is fetched only when
// the test calls m_List.
struct CListCase
{
    // Only a label for SCOPED_TRACE, naming the row in a failure message.
    const char*     m_Instance;
    CObjectFileArray* (*m_List)();
    const char*     m_ListName;
    // Null makes the test expect an empty folder in the list's record, while the list itself must
    // still report "Resources" after StartGameLists.
    const char*     m_RegisteredFolder;     // null: given its folder by the game's start
    const char*     m_Suffix;
    CClassInfo*     (*m_Element)();
    // The first line names the class of the item, which may derive from m_Element instead of being
    // it.
    const char*     m_FileText;             // an item file of the list
};

// The wrappers give the getters one signature: a function returning a derived pointer, or a
// reference as GetAudioArray does, does not convert to a pointer to a function returning
// CObjectFileArray*.
CObjectFileArray* Audio() { return &GetAudioArray(); }
CObjectFileArray* Boards() { return GetBoardLayoutArray(); }
CObjectFileArray* Sets() { return GetBoardSetArray(); }
CObjectFileArray* General() { return GetGeneralObjectArray(); }
CObjectFileArray* Positions() { return GetHudPositionArray(); }
CObjectFileArray* Sheets() { return GetTileStyleSheetArray(); }
CObjectFileArray* Generators() { return GetParticleGeneratorInfoArray(); }
CObjectFileArray* Definitions() { return GetBackgroundDefinitionList(); }

// In three rows the file's class differs from the element class: CAudioSound for CAudio,
// CBoardSetAllSeparateFiles for CBoardSet and CHudOptions for CObject. These show that a list
// accepts derived classes.
const CListCase kLists[] = {
    { "sound banks", Audio, "Audio", nullptr, ".Audio.txt", CAudio::SGetClassInfo, "CAudioSound\r\n{\r\n}\r\n" },
    { "board layouts", Boards, "Board Layouts", "Resources", ".BoardLayout.txt", CBoardLayout::SGetClassInfo,
      "CBoardLayout\r\n{\r\nMenu Position=Same\r\n}\r\n" },
    { "level sets", Sets, "Board Sets", "Resources", ".QZT", CBoardSet::SGetClassInfo,
      "CBoardSetAllSeparateFiles\r\n{\r\n}\r\n" },
    { "general objects", General, "General Objects", nullptr, ".Object.txt", CObject::SGetClassInfo,
      "CHudOptions\r\n{\r\n}\r\n" },
    { "HUD positions", Positions, "HUD Positions", "Resources", ".HudPosition.txt", CHudPosition::SGetClassInfo,
      "CHudPosition\r\n{\r\n}\r\n" },
    { "tile style sheets", Sheets, "Tile Style Sheets", "Resources", ".TileStyleSheet.txt",
      CTileStyleSheet::SGetClassInfo, "CTileStyleSheet\r\n{\r\n}\r\n" },
    { "particle generators", Generators, "Particle Generators", "Resources", ".PGen.txt",
      CParticleGeneratorInfo::SGetClassInfo, "CParticleGeneratorInfo\r\n{\r\n}\r\n" },
    { "background definitions", Definitions, "Background Definition", nullptr, ".Background.txt",
      CBackgroundDefinition::SGetClassInfo, "CBackgroundDefinition\r\n{\r\n}\r\n" },
};

} // namespace

// One item file of the same base name per list: each list takes its own and only its own.
TEST(DataLists, EachListHasItsNameFolderSuffixAndClass)
{
    // All eight files share the folder and the base name "Same", so a list that ignored its suffix
    // would pick up its neighbours' files and fail the count below.
    for (const CListCase& list : kLists)
        WriteTextFile(std::string("Resources/Shared/Same") + list.m_Suffix, list.m_FileText);
    // Same base name and suffix as the level set in Resources/Shared, but in another folder and of
    // another class, so the two can be told apart later.
    WriteTextFile("Levels/Same.QZT", "CBoardSetUserMade\r\n{\r\n}\r\n");
    WriteHudPosition("Bottom Right");       // every board's default position
    StartGameLists();

    for (const CListCase& list : kLists) {
        SCOPED_TRACE(list.m_Instance);
        CObjectFileArray* items = list.m_List();
        CFileListListItem* record = GetFileListList()->FindItem(items);
        // A failed ASSERT leaves the whole test, not just this row; the lines below dereference
        // the record.
        ASSERT_NE(nullptr, record) << "registered";
        EXPECT_STREQ(list.m_ListName, record->m_Name.GetText());
        if (list.m_RegisteredFolder)
            EXPECT_STREQ(list.m_RegisteredFolder, record->m_Folder.GetText());
        else
            EXPECT_TRUE(record->m_Folder.IsEmpty()) << "SetFolder registers without a folder";
        EXPECT_STREQ(list.m_ListName, items->GetListName().GetText());
        items->GetCount();
        EXPECT_STREQ("Resources", items->GetFolder());
        EXPECT_EQ(list.m_Element(), items->GetElementClassInfo());

        // The test owns the options CreateItem returns; they are deleted at the end of each pass.
        std::unique_ptr<CNewFileOptions> options(items->CreateItem());
        ASSERT_NE(nullptr, options);
        EXPECT_STREQ(list.m_Suffix, options->m_Extension.GetText()) << "new item files";

        // Besides the per-user set and the position every board needs, only its own file.
        const bool more = items == GetBoardSetArray() || items == GetHudPositionArray();
        // Level sets: Shared/Same and Levels/Same make 2. HUD positions: Shared/Same and Bottom
        // Right make 2. The other six lists hold Shared/Same alone.
        ASSERT_EQ(more ? 2u : 1u, items->GetCount());
        // Items are named by their path below the list's folder, without the suffix. The -1 comes
        // back when nothing matches, so the index stays signed until it is checked; cast first, it
        // would become 4294967295.
        int32_t same = items->FindIndex("Shared/Same", -1);
        ASSERT_GE(same, 0);
        CObject* item = items->GetItemVirtual(uint32_t(same));
        ASSERT_NE(nullptr, item);
        // IsKindOf also accepts derived classes, as the CHudOptions item among the general objects
        // needs.
        EXPECT_TRUE(item->IsKindOf(list.m_Element()));
    }

    // The per-user set keeps its folder, sorts first and is its own item.
    CBoardSetArray* sets = GetBoardSetArray();
    EXPECT_STREQ("./Levels/Same", sets->GetName(0));
    ASSERT_NE(nullptr, sets->GetItem(0));
    EXPECT_STREQ("CBoardSetUserMade", sets->GetItem(0)->GetClassInfo()->GetClassName());
    // Index 1 is the set from Resources/Shared. The differing class names prove that the two files
    // called Same were read as separate items, neither replacing the other.
    EXPECT_STREQ("CBoardSetAllSeparateFiles", sets->GetItem(1)->GetClassInfo()->GetClassName());

    // The general objects take any class; new items are offered as the root class.
    std::unique_ptr<CNewFileOptions> options(GetGeneralObjectArray()->CreateItem());
    // The cast gives null for any other kind of options; the unique_ptr keeps ownership, so
    // classOptions must not be deleted.
    CNewFileOptionsCObject* classOptions = dynamic_cast<CNewFileOptionsCObject*>(options.get());
    ASSERT_NE(nullptr, classOptions);
    EXPECT_EQ(CObject::SGetClassInfo(), classOptions->m_pBaseClass);
    EXPECT_STREQ(CObject::SGetClassInfo()->GetShortName(), classOptions->m_TypeName.GetText());
}

// Classes register themselves from static initialisers; a class the linker dropped would make
// every file naming it fatal. Looked up by name, as the reader does.
TEST(DataLists, EveryGameClassIsRegistered)
{
    struct CClassCase
    {
        const char* m_Name;
        const char* m_Parent;
        bool        m_Abstract;
    };
    // Only classes with a row are checked, so a new game class needs one here. CSpriteAI and
    // CFrameOverlayOverlay appear just as parents.
    const CClassCase classes[] = {
        { "CAudio", "CObject", true },
        { "CAudioSound", "CAudio", false },
        { "CTile", "CObject", false },
        { "CTileStyleSheet", "CObject", false },
        { "CUndoTileStyleSheet", "CTileStyleSheet", false },
        { "CBrinewickRules", "CObject", false },
        { "CHudOptions", "CObject", false },
        { "CHudPosition", "CObject", false },
        { "CBoardLayout", "CObject", false },
        { "CBoardSet", "CObject", true },
        { "CBoardSetAllSeparateFiles", "CBoardSet", false },
        { "CBoardSetSeparateFiles", "CBoardSet", false },
        { "CBoardSetUserMade", "CBoardSet", false },
        { "CGameStats", "CObject", false },
        { "CSuspendedGameStats", "CGameStats", false },
        { "CLevelStats", "CObject", false },
        { "CPlayerStatsForBoardSet", "CObject", false },
        { "CPlayerStats", "CObject", false },
        { "CStats", "CObject", false },
        { "CBoardEffects", "CObject", false },
        { "CBoardTransitionOptions", "CObject", false },
        { "CParticleType", "CObject", false },
        { "CParticleGeneratorInfo", "CObject", false },
        { "CBrinewickPlayfield", "CObject", false },
        { "CSpriteAIBackground", "CSpriteAI", true },
        { "CRandomDebrisAI", "CSpriteAIBackground", false },
        { "CAnimateAtInterval", "CSpriteAIBackground", false },
        { "CFlockingSimulation", "CObject", false },
        { "CFlockingSimulationAI", "CSpriteAIBackground", false },
        { "CPlanktonAI", "CSpriteAIBackground", false },
        { "CBackgroundSpriteGenerator", "CObject", false },
        { "CBackgroundDefinition", "CObject", false },
        { "CPointBalloonDisplayOptions", "CObject", false },
        { "CPrintTextAI", "CSpriteAIBackground", false },
        { "CFrameOverlayFlocktapTotem", "CFrameOverlayOverlay", false },
    };
    for (const CClassCase& test : classes) {
        SCOPED_TRACE(test.m_Name);
        CClassInfo* record = GetClassInfoList().Find(test.m_Name);
        ASSERT_NE(nullptr, record);
        // Checked before the name is read through it, so a class without a parent fails here
        // instead of crashing the test run.
        ASSERT_NE(nullptr, record->GetParent());
        // The immediate parent must match: CSuspendedGameStats has to give CGameStats, and CObject
        // further up would not do. Putting a class between two of these means changing the row.
        EXPECT_STREQ(test.m_Parent, record->GetParent()->GetClassName());
        EXPECT_EQ(test.m_Abstract, record->IsAbstract());
    }
}
