// A small object list for the tests of the object-file array base and the list registry: items
// are names with an object while loaded and statistics, and every load, free and reference load
// is logged.
#pragma once

#include "LoadingProgress.h"
#include "Object.h"
#include "ObjectFileArray.h"

#include <string>
#include <vector>

namespace ObjectFileArrayTestSupport {

// "load:<list>/<item>", "free:...", "refs:...", "folder:<list>=<folder>" in the order done.
inline std::vector<std::string>& Log()
{
    // Built on the first call, and a single object for the program since the function is inline;
    // the lists of a test thus write into one sequence.
    static std::vector<std::string> s_Log;
    return s_Log;
}

// The texts handed to the loading-progress object while a recorder is alive.
class CProgressRecorder
{
public:
    // The texts are emptied before the hook is set, so a recorder starts without those of an
    // earlier one.
    CProgressRecorder()  { Texts().clear(); GetLoadingProgress().SetMessageHook(Record); }
    ~CProgressRecorder() { GetLoadingProgress().SetMessageHook(nullptr); }

    static std::vector<std::string>& Texts()
    {
        static std::vector<std::string> s_Texts;
        return s_Texts;
    }

private:
    // The hook is a plain function without an object, which is why the texts are static.
    static void Record(const char* text) { Texts().push_back(text); }
};

// A list whose vectors run in parallel: index i means the same item in each, and they keep the
// size given by the constructor. An item's object pointer is non-null exactly while its m_Loaded
// flag is set.
class CTestList : public CObjectFileArray
{
public:
    CTestList(const char* listName, std::vector<std::string> names)
        : m_ListName(listName), m_Names(names), m_Loaded(names.size(), false),
          m_Statistics(names.size()), m_Objects(names.size(), nullptr)
    {
        for (CItemStatistics& statistics : m_Statistics)
            InitItemStatistics(&statistics);
    }
    // Deletes the remaining objects directly, so the end of a list adds no "free:" entry and no
    // unload to the statistics.
    ~CTestList() override
    {
        for (CObject* object : m_Objects)
            delete object;
    }

    // Looks without loading or counting an access; null while the item is not loaded.
    CObject* GetLoadedObject(uint32_t index) { return m_Objects[index]; }

    const char* GetName(uint32_t index) override
    {
        return index < m_Names.size() ? m_Names[index].c_str() : nullptr;
    }
    CJString    GetNameString(uint32_t index) override  { return CJString(GetName(index)); }
    uint32_t    GetCount() override                     { return (uint32_t)m_Names.size(); }
    CJString    GetListName() override                  { return CJString(m_ListName.c_str()); }
    bool        IsItemLoaded(uint32_t index) override   { return m_Loaded[index]; }
    bool        CanUnloadItems() override               { return m_CanUnload; }

    // The pointer stays good for the life of the list, because the vector is not resized after
    // construction. Tests hold on to a record across loads and unloads.
    CItemStatistics* GetItemStatistics(uint32_t index) override { return &m_Statistics[index]; }

    CObject* GetItemVirtual(uint32_t index) override
    {
        // An index past the end falls back to item 0, so the list must hold at least one item.
        if (index >= m_Names.size())
            index = 0;
        if (!m_Loaded[index]) {
            m_Loaded[index] = true;
            m_Objects[index] = new (__FILE__, __LINE__) CObject;
            RecordItemLoad(&m_Statistics[index]);
            Log().push_back("load:" + m_ListName + "/" + m_Names[index]);
        }
        // Counted after the load is recorded, so the access that causes a load is the first one
        // since that load.
        RecordItemAccess(&m_Statistics[index]);
        return m_Objects[index];
    }

    void FreeItemObject(uint32_t index) override
    {
        // Freeing an item that is not loaded changes neither the log nor the unload count.
        if (!m_Loaded[index])
            return;
        m_Loaded[index] = false;
        delete m_Objects[index];
        // Reset to null so that IndexOfObject cannot match a deleted object and the destructor
        // does not delete it twice.
        m_Objects[index] = nullptr;
        RecordItemUnload(&m_Statistics[index]);
        Log().push_back("free:" + m_ListName + "/" + m_Names[index]);
    }

    void LoadItem(uint32_t index) override
    {
        m_Statistics[index].m_Used = 1;
        GetItemVirtual(index);
        // References are logged once until the flag is cleared again, by an unload or by
        // ClearItemUseFlags. Unlike GetItemVirtual, this method needs an index within the list.
        if (!m_Statistics[index].m_ReferencesLoaded) {
            m_Statistics[index].m_ReferencesLoaded = 1;
            Log().push_back("refs:" + m_ListName + "/" + m_Names[index]);
        }
    }

    int32_t IndexOfObject(const CObject* object) override
    {
        // Unloaded items hold null, so without the test of 'object' a null argument would match
        // the first of them.
        for (uint32_t i = 0; i < m_Names.size(); ++i)
            if (object && object == m_Objects[i])
                return (int32_t)i;
        return -1;
    }

    bool GetObjectFilePath(const CObject* object, CJString& path) override
    {
        int32_t index = IndexOfObject(object);
        if (index == -1)
            return false;
        // Item "a" of "Frames" gives "Frames/a.txt". The path is written only when the object is
        // found.
        path = (m_ListName + "/" + m_Names[(uint32_t)index] + ".txt").c_str();
        return true;
    }

    int32_t SetFolder(const char* listName, const char* folder, uint32_t flags) override
    {
        // Folder "Art" with flags 0 on list "Frames" logs "folder:Frames=Art flags 0", with "
        // named" before " flags" when a list name was passed.
        Log().push_back("folder:" + m_ListName + "=" + folder + (listName ? " named" : "") +
                        " flags " + std::to_string(flags));
        return -1;
    }

    // Loads the item and makes its last access 'age' milliseconds before 'now'.
    void LoadWithAge(uint32_t index, uint32_t now, uint32_t age)
    {
        // Loading stamps the access time itself, so the wanted time must be set afterwards. An age
        // greater than 'now' wraps, as tick counts do.
        GetItemVirtual(index);
        m_Statistics[index].m_LastAccessTime = now - age;
    }

    std::string                  m_ListName;
    std::vector<std::string>     m_Names;
    std::vector<bool>            m_Loaded;
    std::vector<CItemStatistics> m_Statistics;
    std::vector<CObject*>        m_Objects;      // owned; null while the item is not loaded
    bool                         m_CanUnload = true;
};

} // namespace ObjectFileArrayTestSupport
