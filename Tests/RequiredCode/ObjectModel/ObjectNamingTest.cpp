// Naming and saving objects through hooks: the order in which hooks are asked, the naming hook
// the list registry installs (the first registered list that holds an object names it), and
// saving to the named file with its write test.
#include "ObjectNaming.h"

#include "FileListList.h"
#include "FileTestSupport.h"
#include "ObjectFileArray.h"
#include "PropertyTypes.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace namingtest {

class CNamedSample : public CObject
{
    DECLARE_CLASS_INFO(CNamedSample, CObject)
public:
    CNamedSample()              { }
    ~CNamedSample() override    { DestructOwnProperties(); }

    int32_t     m_Size;
};

IMPLEMENT_CLASS_INFO(CNamedSample, 1.0f)
{
    CLASS_PROPERTY(CIntProperty, "Size", nullptr, m_Size, PROPERTY_SHOWN, 0, nullptr, 0, 0);
}

// A list of loaded objects whose file paths are its folder, "/", the item name and ".Sample.txt".
class CHoldingList : public CObjectFileArray
{
public:
    explicit CHoldingList(const char* folder) : m_Folder(folder) {}

    const char*      GetName(uint32_t index) override       { return index < m_Names.size() ? m_Names[index].c_str() : nullptr; }
    CJString         GetNameString(uint32_t index) override { return CJString(GetName(index)); }
    uint32_t         GetCount() override                    { return uint32_t(m_Names.size()); }
    CItemStatistics* GetItemStatistics(uint32_t) override   { return &m_Statistics; }
    CObject*         GetItemVirtual(uint32_t index) override { return m_Objects[index]; }
    void             FreeItemObject(uint32_t) override      {}

    int32_t IndexOfObject(const CObject* object) override
    {
        for (size_t i = 0; i < m_Objects.size(); ++i)
            if (m_Objects[i] == object)
                return int32_t(i);
        return -1;
    }
    bool GetObjectFilePath(const CObject* object, CJString& path) override
    {
        ++m_Asked;
        int32_t index = IndexOfObject(object);
        if (index == -1)
            return false;
        path = (m_Folder + "/" + m_Names[size_t(index)] + ".Sample.txt").c_str();
        return true;
    }

    void Hold(const char* name, CObject* object)
    {
        m_Names.push_back(name);
        m_Objects.push_back(object);
    }

    std::string              m_Folder;
    std::vector<std::string> m_Names;
    std::vector<CObject*>    m_Objects;
    CItemStatistics          m_Statistics = CItemStatistics();
    int                      m_Asked = 0;
};

std::vector<std::string> g_Calls;       // the hooks in the order asked

bool NameHookA(const CObject*, CJString* name)      { g_Calls.push_back("nameA"); *name = "A.txt"; return false; }
bool NameHookB(const CObject*, CJString* name)      { g_Calls.push_back("nameB"); *name = "B.txt"; return true; }
bool SaveHookDecline(const CObject*, bool& result)  { g_Calls.push_back("save-"); result = true; return false; }
bool SaveHookRefuse(const CObject*, bool& result)   { g_Calls.push_back("save0"); result = false; return true; }
bool CanSaveHookDecline(const CObject*, bool&)      { g_Calls.push_back("can-"); return false; }
bool CanSaveHookYes(const CObject*, bool& result)   { g_Calls.push_back("can1"); result = true; return true; }


class ObjectNaming : public testing::Test
{
protected:
    void SetUp() override
    {
        g_Calls.clear();
        m_pObject = new (__FILE__, __LINE__) CNamedSample;
        m_pObject->ResetToDefaults();
    }
    void TearDown() override { delete m_pObject; }

    CNamedSample* m_pObject = nullptr;
};

} // namespace namingtest

using namespace namingtest;

TEST_F(ObjectNaming, HooksAreAskedInOrderAndTheFirstAnswerDecides)
{
    uint32_t before = GetObjectNameHooks().GetCount();     // lists made at start-up may have one
    AddObjectNameHook(NameHookA);
    AddObjectNameHook(NameHookA);               // registered twice: asked twice
    AddObjectNameHook(NameHookB);
    AddObjectNameHook(NameHookA);
    CJString name;
    EXPECT_TRUE(AskObjectNameHooks(m_pObject, &name));
    EXPECT_STREQ("B.txt", name.GetText());
    EXPECT_EQ((std::vector<std::string>{ "nameA", "nameA", "nameB" }), g_Calls);
    EXPECT_EQ(before + 4, GetObjectNameHooks().GetCount());

    // A save hook that decides "not saved" ends it, though the naming hooks could have named it.
    g_Calls.clear();
    AddObjectSaveHook(SaveHookDecline);
    AddObjectSaveHook(SaveHookRefuse);
    AddObjectSaveHook(SaveHookDecline);
    EXPECT_FALSE(SaveObject(m_pObject));
    EXPECT_EQ((std::vector<std::string>{ "save-", "save0" }), g_Calls);
    EXPECT_EQ(-1, access("B.txt", F_OK));

    g_Calls.clear();
    AddObjectCanSaveHook(CanSaveHookDecline);
    AddObjectCanSaveHook(CanSaveHookYes);
    EXPECT_TRUE(CanSaveObject(m_pObject));
    EXPECT_EQ((std::vector<std::string>{ "can-", "can1" }), g_Calls);
}

TEST_F(ObjectNaming, ObjectHeldByNoListIsNotSavedButMayBe)
{
    // Before this list registers, and after.
    CJString name;
    EXPECT_FALSE(AskObjectNameHooks(m_pObject, &name));
    EXPECT_FALSE(SaveObject(m_pObject));
    EXPECT_TRUE(CanSaveObject(m_pObject));

    CHoldingList fish("Fish");
    CNamedSample* other = new (__FILE__, __LINE__) CNamedSample;
    fish.Hold("Kelp", other);
    GetFileListList()->Register("Fish", "", &fish, nullptr, 0);
    ASSERT_EQ(1u, GetObjectNameHooks().GetCount());     // the registry's, installed once

    EXPECT_FALSE(AskObjectNameHooks(m_pObject, &name));
    EXPECT_FALSE(SaveObject(m_pObject));
    EXPECT_TRUE(CanSaveObject(m_pObject));
    EXPECT_GT(fish.m_Asked, 0);
    delete other;
}

TEST_F(ObjectNaming, FirstRegisteredListNamesAnObjectHeldByTwo)
{
    CHoldingList first("First"), second("Second");
    first.Hold("Coral", nullptr);
    first.Hold("Kelp", m_pObject);
    second.Hold("Reef", m_pObject);
    GetFileListList()->Register("One", "", &first, nullptr, 0);
    GetFileListList()->Register("Two", "", &second, nullptr, 0);
    EXPECT_EQ(1u, GetObjectNameHooks().GetCount());     // installed once

    CJString name;
    EXPECT_TRUE(AskObjectNameHooks(m_pObject, &name));
    EXPECT_STREQ("First/Kelp.Sample.txt", name.GetText());
    EXPECT_EQ(0, second.m_Asked);

    // Held only by the second list: the second names it.
    first.m_Objects[1] = nullptr;
    EXPECT_TRUE(AskObjectNameHooks(m_pObject, &name));
    EXPECT_STREQ("Second/Reef.Sample.txt", name.GetText());
}

TEST_F(ObjectNaming, SavingWritesTheNamedFileWhenItMayBeWritten)
{
    CHoldingList fish("Fish");
    fish.Hold("Kelp", m_pObject);
    GetFileListList()->Register("Fish", "", &fish, nullptr, 0);
    m_pObject->m_Size = 7;

    // The folder does not exist: the file may not be written.
    EXPECT_FALSE(CanSaveObject(m_pObject));
    EXPECT_FALSE(SaveObject(m_pObject));

    ASSERT_EQ(0, mkdir("Fish", 0700));
    EXPECT_TRUE(CanSaveObject(m_pObject));
    EXPECT_TRUE(SaveObject(m_pObject));
    std::string text = FileTestSupport::ReadDiskFile("Fish/Kelp.Sample.txt");
    EXPECT_EQ(0u, text.find("CNamedSample")) << text;
    EXPECT_NE(std::string::npos, text.find("Size=7")) << text;

    // A read-only file is refused by both, and stays as it was.
    ASSERT_EQ(0, chmod("Fish/Kelp.Sample.txt", 0400));
    m_pObject->m_Size = 9;
    CNamedSample* object = m_pObject;
    FileTestSupport::ExpectAsUnprivileged({ "Fish", "Fish/Kelp.Sample.txt" }, [object, text]() {
        return !CanSaveObject(object) && !SaveObject(object) &&
               FileTestSupport::ReadDiskFile("Fish/Kelp.Sample.txt") == text;
    });
}
