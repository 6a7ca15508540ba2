// What the asset browser's tests share: a fake millisecond clock, a small list of pictures with
// folders whose items load on demand (each load takes a set time on the fake clock), its factory,
// and the two folder frames in the engine's frame list.
#pragma once

#include "WindowTestSupport.h"

#include "../../TestIsolation.h"

#include "DirectoryTree.h"
#include "EditorTestClasses.h"
#include "FileListList.h"
#include "Frame.h"
#include "FrameList.h"
#include "ImageBrowser.h"
#include "ImageBrowserBridges.h"
#include "ImageBrowserItemBridge.h"
#include "JWindow.h"
#include "NewFileOptions.h"
#include "ObjectFileArray.h"

#include <memory>
#include <string>
#include <vector>

namespace imagebrowsertest {

// The browser's hooks go back to none before and after every test.
inline const bool g_ImageBrowserReset = TestIsolation::AddReset([] {
    SetImageBrowserClock(nullptr);
    SetAssetDependencyBrowserOpener(nullptr);
});

inline uint32_t& FakeNow()
{
    static uint32_t now = 0;
    return now;
}
inline uint32_t FakeClock()     { return FakeNow(); }

// A picture of a fixed rectangle that counts its draws.
class CBoxBridge : public CImageBrowserItemBridge
{
public:
    CBoxBridge(CVirtualTree* tree, uint32_t node, const CRect& bounds)
        : CImageBrowserItemBridge(tree, node), m_Bounds(bounds) {}
    void Draw(CFrameInterface* target, const CPoint& origin) override
    {
        ++m_Draws;
        CRect r;
        r.Set(m_Bounds.left + origin.x, m_Bounds.top + origin.y, m_Bounds.right + origin.x,
              m_Bounds.bottom + origin.y);
        target->FillRect(r, CPixelColor(0, 200, 0, 255));
        m_LastOrigin = origin;
    }
    void Animate(float seconds) override        { m_Animated += seconds; }
    void GetBounds(CRect& bounds) override      { bounds = m_Bounds; }

    CRect   m_Bounds;
    int     m_Draws = 0;
    float   m_Animated = 0.0f;
    CPoint  m_LastOrigin;
};

// Named items ("Sub/Deep/Name") that are not loaded until GetObject asks; a load moves the fake
// clock on by the load time.
class CPictureList : public CObjectFileArray
{
public:
    struct CItem
    {
        CJString            m_Name;
        CRect               m_Bounds;
        bool                m_Loaded = false;
        CObject*            m_pObject = nullptr;
        CItemStatistics     m_Statistics {};
    };

    CPictureList() : m_Tree(nullptr) {}
    ~CPictureList() override
    {
        for (CItem& item : m_Items)
            delete item.m_pObject;
    }
    void AddPicture(const char* name, int width, int height, bool loaded = false)
    {
        CItem item;
        item.m_Name = name;
        item.m_Bounds.Set(0, 0, width, height);
        item.m_Loaded = loaded;
        m_Items.push_back(item);
        m_Tree.Build(this);
    }

    const char*         GetName(uint32_t index) override
    {
        return index < m_Items.size() ? m_Items[index].m_Name.GetText() : nullptr;
    }
    CJString            GetNameString(uint32_t index) override
    {
        return index < m_Items.size() ? m_Items[index].m_Name : CJString();
    }
    uint32_t            GetCount() override                         { return uint32_t(m_Items.size()); }
    CJString            GetListName() override                      { return CJString("Test Pictures"); }
    bool                IsFileBacked() override                     { return true; }
    bool                IsItemLoaded(uint32_t index) override
    {
        return index < m_Items.size() && m_Items[index].m_Loaded;
    }
    CObject*            GetObject(uint32_t index) override
    {
        if (index >= m_Items.size())
            return nullptr;
        CItem& item = m_Items[index];
        if (!item.m_Loaded) {
            FakeNow() += m_LoadMs;
            item.m_Loaded = true;
            ++m_Loads;
        }
        if (!item.m_pObject)
            item.m_pObject = new (__FILE__, __LINE__) editortest::CClipBase;
        return item.m_pObject;
    }
    CDirectoryTree*     GetDirectoryTree() override                 { return &m_Tree; }
    CNewFileOptions*    CreateItem() override
    {
        if (!m_OfferNew)
            return nullptr;
        CNewFileOptions* options = new (__FILE__, __LINE__) CNewFileOptions;
        options->m_TypeName = "Picture";
        options->m_Extension = ".pic";
        return options;
    }
    int32_t             AddNewItem(CNewFileOptions* options) override
    {
        ++m_AddCalls;
        if (m_RefuseNew || !options)
            return -1;
        CJString name = options->m_Location;
        name.AppendWithSeparator("/", options->m_Name);
        AddPicture(name.GetText(), 30, 30, true);
        return int32_t(m_Items.size()) - 1;
    }
    CItemStatistics*    GetItemStatistics(uint32_t index) override  { return &m_Items[index].m_Statistics; }
    CObject*            GetItemVirtual(uint32_t index) override     { return GetObject(index); }
    void                FreeItemObject(uint32_t index) override
    {
        delete m_Items[index].m_pObject;
        m_Items[index].m_pObject = nullptr;
        m_Items[index].m_Loaded = false;
    }

    std::vector<CItem>  m_Items;
    CDirectoryTree      m_Tree;
    uint32_t            m_LoadMs = 0;
    int                 m_Loads = 0;
    bool                m_OfferNew = false;
    bool                m_RefuseNew = false;
    int                 m_AddCalls = 0;
};

inline int& FactoryCalls()
{
    static int calls = 0;
    return calls;
}

// The pictures' factory: a box of the item's size.
inline CImageBrowserItemBridge* NewBoxBridge(CDirectoryTree* tree, uint32_t node)
{
    ++FactoryCalls();
    CPictureList* list = tree ? dynamic_cast<CPictureList*>(tree->GetVirtualArray()) : nullptr;
    CRect bounds;
    if (list && node < list->m_Items.size())
        bounds = list->m_Items[node].m_Bounds;
    return new (__FILE__, __LINE__) CBoxBridge(tree, node, bounds);
}

// The two folder frames in "Frames" while the fixture lives (16 x 12 and 32 x 24, opaque).
class CFolderFrames
{
public:
    CFolderFrames()
    {
        CFrameList* frames = GetFramesList();
        for (const char* name : { "Parent Folder", "Large Folder" }) {
            CFrame* frame = new (__FILE__, __LINE__) CFrame;
            const bool parent = std::string(name) == "Parent Folder";
            frame->Create(parent ? 16 : 32, parent ? 12 : 24, 32);
            frame->Fill(parent ? CPixelColor(200, 0, 0, 255) : CPixelColor(0, 0, 200, 255));
            frames->AddEntry(frame, name);
        }
    }
    ~CFolderFrames()
    {
        CFrameList* frames = GetFramesList();
        for (const char* name : { "Parent Folder", "Large Folder" }) {
            const int32_t index = frames->FindIndex(name, -1);
            if (index >= 0)
                frames->RemoveEntry(uint32_t(index));
        }
    }
    static CFrame* Get(const char* name)
    {
        CFrameList* frames = GetFramesList();
        return frames->GetItem(frames->FindIndexOrDie(name, -1));
    }
};

// The browser as the editors open it on the display, while the object lives: the clock stands
// still at 1000 (no automatic loads while a test looks), the window settings go to the editors'
// file and the folder frames are in place.
class CStillBrowserSettings
{
public:
    CStillBrowserSettings()
    {
        FakeNow() = 1000;
        SetImageBrowserClock(FakeClock);
        SetWindowSettingsFileName(".\\MW_Editor.ini");
    }
    ~CStillBrowserSettings()
    {
        SetImageBrowserClock(nullptr);
        SetWindowSettingsFileName(nullptr);
    }

private:
    CFolderFrames   m_Folders;
};

// A window test with the fake clock and the folder frames.
class CImageBrowserTest : public WindowTestSupport::CClassicRootTest
{
protected:
    void SetUp() override
    {
        CClassicRootTest::SetUp();
        FakeNow() = 5000;
        FactoryCalls() = 0;
        SetImageBrowserClock(FakeClock);
        m_pFolders.reset(new CFolderFrames);
    }
    void TearDown() override
    {
        CClassicRootTest::TearDown();
        m_pFolders.reset();
        SetImageBrowserClock(nullptr);
    }

    // Draws the whole window tree onto the screen frame.
    void DrawAll()
    {
        COffsetClippedProxyFrame proxy(&m_Screen);
        m_Root->ClipFrameToWindow(&proxy);
        m_Root->Draw(&proxy);
    }

    std::unique_ptr<CFolderFrames> m_pFolders;
};

// A registered-style list of named objects that it owns, with a folder tree over the names; loads
// are counted. Not file-backed lists are never searched by the dependency finders.
class CNamedObjectList : public CObjectFileArray
{
public:
    explicit CNamedObjectList(const char* listName, bool fileBacked = true)
        : m_ListName(listName), m_FileBacked(fileBacked), m_Tree(nullptr) {}
    ~CNamedObjectList() override    { Clear(); }
    void Clear()
    {
        for (CObject* object : m_Objects)
            delete object;
        m_Objects.clear();
        m_Names.clear();
        m_Statistics.clear();
        m_Tree.Build(this);
    }
    void AddItem(const char* name, CObject* object)
    {
        m_Names.push_back(name);
        m_Objects.push_back(object);
        m_Statistics.resize(m_Names.size());
        m_Tree.Build(this);
    }
    const char*         GetName(uint32_t index) override    { return index < m_Names.size() ? m_Names[index].c_str() : nullptr; }
    CJString            GetNameString(uint32_t index) override { return CJString(GetName(index)); }
    uint32_t            GetCount() override                 { return uint32_t(m_Names.size()); }
    CJString            GetListName() override              { return CJString(m_ListName.c_str()); }
    bool                IsFileBacked() override             { return m_FileBacked; }
    bool                IsItemLoaded(uint32_t) override     { return true; }
    CObject*            GetObject(uint32_t index) override
    {
        ++m_Loads;
        return index < m_Objects.size() ? m_Objects[index] : nullptr;
    }
    CDirectoryTree*     GetDirectoryTree() override         { return &m_Tree; }
    CItemStatistics*    GetItemStatistics(uint32_t index) override { return &m_Statistics[index]; }
    CObject*            GetItemVirtual(uint32_t index) override { return GetObject(index); }
    void                FreeItemObject(uint32_t) override   {}

    std::string         m_ListName;
    bool                m_FileBacked;
    std::vector<std::string> m_Names;
    std::vector<CObject*> m_Objects;
    std::vector<CItemStatistics> m_Statistics;
    CDirectoryTree      m_Tree;
    int                 m_Loads = 0;
};

} // namespace imagebrowsertest
