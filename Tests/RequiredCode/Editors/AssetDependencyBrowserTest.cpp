// The asset dependency display: the backward search over every file-backed registered list, the
// forward search from one object, and the window that shows both for a chosen item.
#include "ImageBrowserTestSupport.h"

#include "AssetDependencyBrowser.h"
#include "ClassInfo.h"
#include "DynamicList.h"
#include "JButton.h"
#include "JComboBox.h"
#include "JHeader.h"
#include "JListBox.h"
#include "ListChoiceProperty.h"
#include "ObjectEditor.h"
#include "OptionsFile.h"

#include <string.h>

#include <string>
#include <vector>

using namespace imagebrowsertest;

namespace deptest {

const char kSettingsFile[] = ".\\MW_Editor.ini";
// The stored values are read back under this section and file, so both have to agree with what the
// window uses.
const char kSection[] = "Asset Dependency Browser";


CNamedObjectList g_Art("Art", true);            // what the kinds refer to
CNamedObjectList g_Kinds("Kinds", true);        // objects with references
CNamedObjectList g_Notes("Notes", false);       // registered, not file-backed: never searched
CNamedObjectList g_Hidden("Hidden", true);      // never registered

class CDepKind : public CObject
{
    DECLARE_CLASS_INFO(CDepKind, CObject)
public:
                CDepKind() { ResetToDefaults(); }
                // The reset comes first; after the assignments it would overwrite the given
                // references.
                CDepKind(int32_t picture, int32_t backdrop, int32_t hidden = 0)
                {
                    ResetToDefaults();
                    m_Picture = picture;
                    m_Backdrop = backdrop;
                    m_Hidden = hidden;
                }
                ~CDepKind() override { DestructOwnProperties(); }
    // These are indexes, the first two into g_Art and the third into g_Hidden. Zero is a real
    // index, so a default object refers to item 0 of both lists.
    int32_t     m_Picture = 0;
    int32_t     m_Backdrop = 0;
    int32_t     m_Hidden = 0;
};

// The list given to a property says what its number refers to. The order of the properties matters
// to the tests: an object that refers to an item twice gives its "Picture" row before its
// "Backdrop" row.
IMPLEMENT_CLASS_INFO(CDepKind, 1.0f)
{
    CLASS_PROPERTY(CListProperty, "Picture", nullptr, m_Picture, PROPERTY_SHOWN, &g_Art, nullptr, nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Backdrop", nullptr, m_Backdrop, PROPERTY_SHOWN, &g_Art, nullptr, nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Secret", nullptr, m_Hidden, PROPERTY_SHOWN, &g_Hidden, nullptr, nullptr, 0);
}

} // namespace deptest

using namespace deptest;

namespace {

int g_Pumps = 0;
std::vector<CObject*> g_PumpSeen;
// Stands in for the event handling that a search does between lists, and only counts the calls.
void CountingPump() { ++g_Pumps; }

class AssetDependencyTest : public CImageBrowserTest
{
protected:
    void SetUp() override
    {
        CImageBrowserTest::SetUp();
        SetWindowSettingsFileName(kSettingsFile);
        SetLevelEditorWindow(m_Root);
        g_Pumps = 0;
        SetAssetSearchPump(&CountingPump);
        Fill("!None");
        // g_Hidden is left out on purpose, so that a reference into an unregistered list can be
        // tested.
        GetFileListList()->Register("Art", "", &g_Art, &NewBoxBridge, 0);
        GetFileListList()->Register("Kinds", "", &g_Kinds, nullptr, 0);
        GetFileListList()->Register("Notes", "", &g_Notes, nullptr, 0);
        // The positions are looked up because the registry may hold other lists too.
        m_ArtIndex = GetFileListList()->IndexOf(&g_Art);
        m_KindsIndex = GetFileListList()->IndexOf(&g_Kinds);
    }
    void TearDown() override
    {
        // The editor and the recent objects can refer to items of the lists, so they let go of
        // them before the lists are cleared further down. The windows also go before the lists
        // they show are unregistered.
        EditObject(nullptr, nullptr);
        GetRecentObjects().RemoveAll();
        SetLevelEditorWindow(nullptr);
        // Deleting a child takes it out of the root's chain, which is what brings this loop to its
        // end.
        while (m_Root->GetFirstChild())
            delete m_Root->GetFirstChild();
        for (CNamedObjectList* list : { &g_Art, &g_Kinds, &g_Notes })
            GetFileListList()->Unregister(list);
        for (CNamedObjectList* list : { &g_Art, &g_Kinds, &g_Notes, &g_Hidden })
            list->Clear();
        SetAssetSearchPump(nullptr);
        SetWindowSettingsFileName(nullptr);
        CImageBrowserTest::TearDown();
    }
    // Art: item 0 named as given, "Sea/Coral" (1), "Sea/Kelp" (2). Kinds refer to them.
    void Fill(const char* firstArt)
    {
        // Emptied first because a test may fill the lists again after SetUp has done so.
        for (CNamedObjectList* list : { &g_Art, &g_Kinds, &g_Notes, &g_Hidden })
            list->Clear();
        g_Art.AddItem(firstArt, new (__FILE__, __LINE__) CDepKind);
        g_Art.AddItem("Sea/Coral", new (__FILE__, __LINE__) CDepKind);
        g_Art.AddItem("Sea/Kelp", new (__FILE__, __LINE__) CDepKind);
        // The arguments are picture, backdrop and hidden. Clown uses Coral once and item 0 as
        // backdrop, Tang uses Coral twice, and Plain uses Kelp and also "Shade" in the
        // unregistered list. Memo below uses Coral twice, but from a list that is not searched.
        g_Kinds.AddItem("Reef/Clown", new (__FILE__, __LINE__) CDepKind(1, 0));
        g_Kinds.AddItem("Reef/Tang", new (__FILE__, __LINE__) CDepKind(1, 1));
        g_Kinds.AddItem("Plain", new (__FILE__, __LINE__) CDepKind(2, 0, 1));
        g_Notes.AddItem("Memo", new (__FILE__, __LINE__) CDepKind(1, 1));
        g_Hidden.AddItem("Ghost", new (__FILE__, __LINE__) CDepKind);
        g_Hidden.AddItem("Shade", new (__FILE__, __LINE__) CDepKind);
        // Set back to zero so that the tests count only the loads that a search causes.
        for (CNamedObjectList* list : { &g_Art, &g_Kinds, &g_Notes, &g_Hidden })
            list->m_Loads = 0;
    }
    // Each text holds four columns parted by tabs: the list, the short name, the property and the
    // full path.
    static std::vector<std::string> Rows(CTypedDynamicList<unsigned int>& rows)
    {
        std::vector<std::string> texts;
        for (uint32_t i = 0; i < rows.GetCount(); ++i)
            texts.push_back(rows.GetName(i));
        return texts;
    }
    CAssetDependencyBrowserWindow* Open()
    {
        CAssetDependencyBrowserWindow* window = new (__FILE__, __LINE__) CAssetDependencyBrowserWindow(m_Root);
        // From here the window belongs to the root, and TearDown deletes it if the test has not.
        m_Root->AddChildInFront(window, ePlaceNone);
        return window;
    }
    bool IsOpen(CJWindow* window)
    {
        // Only compares addresses and does not look into the given window, so it may be asked
        // about one that has already been deleted.
        for (CJWindow* w = m_Root->GetFirstChild(); w; w = w->GetNextSibling())
            if (w == window)
                return true;
        return false;
    }

    int32_t m_ArtIndex = -1;
    int32_t m_KindsIndex = -1;
};

TEST_F(AssetDependencyTest, TheBackwardSearchGivesOneRowPerReferringProperty)
{
    CAssetDependencyFinder finder;
    // Item 1 is "Sea/Coral". The rows follow the order of the items and, within one item, of its
    // properties, so Tang appears twice.
    finder.FindReferencesTo(&g_Art, 1);
    const std::vector<std::string> expected = {
        "Kinds\tClown\tPicture\tReef/Clown",
        "Kinds\tTang\tPicture\tReef/Tang",
        "Kinds\tTang\tBackdrop\tReef/Tang",
    };
    EXPECT_EQ(expected, Rows(finder.GetRows()));
    ASSERT_EQ(3u, finder.GetResults().GetCount());
    // Results and rows run in parallel: entry 2 belongs to the row of Tang's backdrop, and Tang is
    // item 1 of its list.
    EXPECT_EQ(&g_Kinds, finder.GetResults()[2].m_pList);
    EXPECT_EQ(1u, finder.GetResults()[2].m_Index);
    // Every item of every file-backed list is loaded; the list that is not file-backed is not.
    EXPECT_EQ(3, g_Art.m_Loads);
    EXPECT_EQ(3, g_Kinds.m_Loads);
    EXPECT_EQ(0, g_Notes.m_Loads);
    EXPECT_EQ(int(GetFileListList()->GetCount()), g_Pumps);     // once per registered list

    // A second search starts empty; an index nobody uses gives nothing.
    finder.FindReferencesTo(&g_Art, 2);
    EXPECT_EQ(std::vector<std::string>{ "Kinds\tPlain\tPicture\tPlain" }, Rows(finder.GetRows()));
    // Several properties hold the number 0, but for other lists. The list has to match as well as
    // the index, so none of them counts here.
    finder.FindReferencesTo(&g_Notes, 0);
    EXPECT_TRUE(Rows(finder.GetRows()).empty());
    EXPECT_EQ(0u, finder.GetResults().GetCount());
}

TEST_F(AssetDependencyTest, TheForwardSearchSkipsTheNoneEntryAndUnregisteredLists)
{
    struct Case { const char* firstArt; uint32_t kind; std::vector<std::string> rows; };
    const Case cases[] = {
        // Clown: Picture 1, Backdrop 0 (the "none" entry: no row).
        { "!None", 0, { "Art\tCoral\tPicture\tSea/Coral" } },
        // An ordinary item 0 is a reference like any other.
        { "Blank", 0, { "Art\tCoral\tPicture\tSea/Coral", "Art\tBlank\tBackdrop\tBlank" } },
        // Plain also refers to item 1 of a list that is not registered: no row.
        { "!None", 2, { "Art\tKelp\tPicture\tSea/Kelp" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.firstArt) + " " + std::to_string(c.kind));
        // Replaces all the objects, so the object to search from has to be fetched after this
        // call.
        Fill(c.firstArt);
        CAssetForwardDependencyFinder finder;
        finder.FindReferencesFrom(g_Kinds.GetObject(c.kind));
        EXPECT_EQ(c.rows, Rows(finder.GetRows()));
        EXPECT_EQ(c.rows.size(), size_t(finder.GetResults().GetCount()));
        // A null object is allowed. It removes the rows of the search before and adds none.
        finder.FindReferencesFrom(nullptr);
        EXPECT_EQ(0u, finder.GetRows().GetCount());
    }
}

TEST_F(AssetDependencyTest, TheWindowShowsBothListsForTheTargetAndMovesToAChosenRow)
{
    CAssetDependencyBrowserWindow* window = Open();
    EXPECT_STREQ("Asset Dependency Browser", window->GetTextCString());
    for (CJHeader* header : { window->GetUpperHeader(), window->GetLowerHeader() }) {
        ASSERT_EQ(4u, header->GetColumnCount());
        const char* titles[] = { "Type", "Name", "Property", "Path" };
        const int widths[] = { 120, 120, 90, 190 };
        for (int i = 0; i < 4; ++i) {
            EXPECT_STREQ(titles[i], header->GetColumn(uint32_t(i)).m_pTitle->GetText());
            EXPECT_EQ(widths[i], header->GetColumnWidth(i));
        }
        EXPECT_FALSE(header->GetColumn(3).m_Divider);
        EXPECT_TRUE(header->GetColumn(0).m_Divider);
    }
    // Top to bottom.
    EXPECT_LT(window->GetUpperHeader()->GetRect().top, window->GetUsedByList()->GetRect().top);
    EXPECT_LT(window->GetUsedByList()->GetRect().top, window->GetListChooser()->GetRect().top);
    EXPECT_LT(window->GetListChooser()->GetRect().top, window->GetItemList()->GetRect().top);
    EXPECT_LT(window->GetItemList()->GetRect().top, window->GetLowerHeader()->GetRect().top);
    EXPECT_LT(window->GetLowerHeader()->GetRect().top, window->GetUsesList()->GetRect().top);
    EXPECT_LT(window->GetUsesList()->GetRect().top, window->GetEditButton()->GetRect().top);

    // Nothing refers to an item of this list, so the upper rows stay empty, while Tang's two
    // references to Coral fill the lower ones.
    window->SetTarget(m_KindsIndex, 1);                 // Reef/Tang
    EXPECT_EQ(&g_Kinds, window->GetChosenList());
    EXPECT_TRUE(window->GetEditButton()->IsEnabled());
    EXPECT_EQ(0u, window->GetBackwardFinder().GetRows().GetCount());
    const std::vector<std::string> uses = { "Art\tCoral\tPicture\tSea/Coral", "Art\tCoral\tBackdrop\tSea/Coral" };
    EXPECT_EQ(uses, Rows(window->GetForwardFinder().GetRows()));

    // Choosing the row of what Tang uses moves both lists to Coral.
    window->GetUsesList()->SelectItem(0, 1);
    window->OnChildNotify(window->GetUsesList(), 0);
    EXPECT_EQ(&g_Art, window->GetChosenList());
    EXPECT_EQ(1, window->GetItemList()->GetSelectedItem());
    EXPECT_EQ(3u, window->GetBackwardFinder().GetRows().GetCount());
    // Coral's own picture and backdrop are 0, the "none" entry, and its third reference goes to
    // the unregistered list. It therefore uses nothing, although three properties refer to it.
    EXPECT_EQ(0u, window->GetForwardFinder().GetRows().GetCount());
    // ... and a "used by" row back to the object that uses it.
    window->GetUsedByList()->SelectItem(2, 1);
    window->OnChildNotify(window->GetUsedByList(), 0);
    EXPECT_EQ(&g_Kinds, window->GetChosenList());
    EXPECT_EQ(1, window->GetItemList()->GetSelectedItem());
    // A row past the results is ignored.
    window->GetUsesList()->SelectItem(5, 1);
    window->OnChildNotify(window->GetUsesList(), 0);
    EXPECT_EQ(&g_Kinds, window->GetChosenList());

    // Edit opens the selected item; Return does the same.
    window->OnChildNotify(window->GetEditButton(), 0);
    ASSERT_NE(nullptr, g_pObjectEditor);
    // The editor works on the very object held by the list, not on a copy.
    EXPECT_EQ(g_Kinds.m_Objects[1], g_pObjectEditor->GetObject());
}

TEST_F(AssetDependencyTest, AListThatIsNotFileBackedHasNoUsesAndNoEdit)
{
    CAssetDependencyBrowserWindow* window = Open();
    // Memo refers to Coral twice, so the empty lower list comes from the kind of list and not from
    // a lack of references.
    window->SetTarget(GetFileListList()->IndexOf(&g_Notes), 0);
    EXPECT_EQ(&g_Notes, window->GetChosenList());
    EXPECT_FALSE(window->GetEditButton()->IsEnabled());
    EXPECT_EQ(0u, window->GetForwardFinder().GetRows().GetCount());
    // The notification is sent although the button is disabled, so the handler itself has to
    // refuse it and not rely on the button.
    window->OnChildNotify(window->GetEditButton(), 0);
    EXPECT_EQ(nullptr, g_pObjectEditor);
}

TEST_F(AssetDependencyTest, TheChosenListAndTheColumnWidthsAreKept)
{
    CAssetDependencyBrowserWindow* window = Open();
    window->SetTarget(m_KindsIndex, 0);
    // The two headers get different widths, so that it shows later which one was stored.
    window->GetUpperHeader()->SetColumnWidth(1, 150, false);
    window->GetLowerHeader()->SetColumnWidth(1, 60, false);
    // The settings are written when the window is destroyed, so they can only be read after this.
    delete window;
    char stored[101] = "";
    ReadSettingString(kSettingsFile, kSection, "Selected List", stored, sizeof(stored));
    EXPECT_STREQ("Kinds", stored);
    // The fallback 0 differs from the expected width, so a missing entry would be noticed.
    EXPECT_EQ(150, ReadSettingInt(kSettingsFile, kSection, "Name Column Width", 0));

    window = Open();
    EXPECT_EQ(&g_Kinds, window->GetChosenList());
    EXPECT_EQ(150, window->GetUpperHeader()->GetColumnWidth(1));
    EXPECT_EQ(150, window->GetLowerHeader()->GetColumnWidth(1));    // both read the upper one's
    delete window;

    // A name no longer registered selects the first list.
    WriteSettingString(kSettingsFile, kSection, "Selected List", "Gone");
    // The name was written while no window was open; a window that closed after that would have
    // replaced it with its own choice.
    window = Open();
    EXPECT_EQ(0, window->GetListChooser()->GetSelectedItem());
}

// The search pumps events; a close that arrives meanwhile must not free the running search.
CAssetDependencyBrowserWindow* g_pClosing = nullptr;
// Sends the Escape key, 27, to the window from inside its own search. The pump runs once per
// registered list, so the request arrives several times during one search and repeats must do no
// harm.
void EscapePump()
{
    ++g_Pumps;
    if (g_pClosing)
        g_pClosing->HandleKeyDown(27);
}

TEST_F(AssetDependencyTest, ACloseDuringTheSearchIsCarriedOutAfterIt)
{
    CAssetDependencyBrowserWindow* window = Open();
    // Set only after the window is open, so that a search made while opening it is not disturbed.
    g_pClosing = window;
    SetAssetSearchPump(&EscapePump);
    window->SetTarget(m_ArtIndex, 1);
    // Cleared before the window goes away, as a later call of the pump would otherwise use a
    // deleted window.
    g_pClosing = nullptr;
    // Stops the test if the window is gone, since the lines below call its methods.
    ASSERT_TRUE(IsOpen(window));
    EXPECT_FALSE(window->IsSearching());
    EXPECT_EQ(3u, window->GetBackwardFinder().GetRows().GetCount());    // the search ran to its end
    // The close that was put off is carried out here and deletes the window. After this only its
    // address may be compared.
    window->Update(0.0f);
    EXPECT_FALSE(IsOpen(window));
}

TEST_F(AssetDependencyTest, EscapeClosesAndTheResizeKeepsItsLimits)
{
    CAssetDependencyBrowserWindow* window = Open();
    CRect rect = window->GetRect();
    rect.right = rect.left + 700;
    window->SetRect(rect);
    // The shared width runs from the left edge of the item list to the outer margin on the right.
    // Both lists, the header and the chooser have to follow a resize together so that their
    // columns stay in line.
    const int width = window->GetWidth() - window->GetOuterMargin() - window->GetItemList()->GetRect().left;
    EXPECT_EQ(width, window->GetItemList()->GetWidth());
    EXPECT_EQ(width, window->GetUsedByList()->GetWidth());
    EXPECT_EQ(width, window->GetUpperHeader()->GetWidth());
    EXPECT_EQ(width, window->GetListChooser()->GetWidth());
    EXPECT_EQ(window->GetHeight() - window->GetOuterMargin(), window->GetEditButton()->GetRect().bottom);
    // The result 1 says that the key was used. With no search running the window is deleted within
    // this call, without waiting for an Update.
    EXPECT_EQ(1, window->HandleKeyDown(27));
    EXPECT_FALSE(IsOpen(window));
}

} // namespace
