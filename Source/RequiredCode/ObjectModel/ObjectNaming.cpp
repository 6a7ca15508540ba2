// The naming, saving and can-save hooks.
#include "ObjectNaming.h"

#include "FileSystem.h"
#include "JString.h"
#include "ObjectFile.h"

CList<ObjectNameHook>& GetObjectNameHooks()
{
    static CList<ObjectNameHook> s_Hooks;
    return s_Hooks;
}

CList<ObjectSaveHook>& GetObjectSaveHooks()
{
    static CList<ObjectSaveHook> s_Hooks;
    return s_Hooks;
}

CList<ObjectCanSaveHook>& GetObjectCanSaveHooks()
{
    static CList<ObjectCanSaveHook> s_Hooks;
    return s_Hooks;
}

void RemoveAllObjectHooks()
{
    GetObjectNameHooks().RemoveAll();
    GetObjectSaveHooks().RemoveAll();
    GetObjectCanSaveHooks().RemoveAll();
}

void AddObjectNameHook(ObjectNameHook hook)
{
    GetObjectNameHooks().Add(hook);
}

void AddObjectSaveHook(ObjectSaveHook hook)
{
    GetObjectSaveHooks().Add(hook);
}

void AddObjectCanSaveHook(ObjectCanSaveHook hook)
{
    GetObjectCanSaveHooks().Add(hook);
}

bool AskObjectNameHooks(const CObject* object, CJString* name)
{
    CList<ObjectNameHook>& hooks = GetObjectNameHooks();
    for (uint32_t i = 0; i < hooks.GetCount(); ++i)
        if (hooks[i](object, name))
            return true;
    return false;
}

namespace {

// Asks the save or can-save hooks in order; true, with the first answer in result, when one of
// them decides.
template <class THook>
bool AskDecidingHooks(CList<THook>& hooks, const CObject* object, bool& result)
{
    for (uint32_t i = 0; i < hooks.GetCount(); ++i) {
        result = false;
        if (hooks[i](object, result))
            return true;
    }
    return false;
}

// The object's file name from the naming hooks, in 8 bits; false when no hook names it.
bool GetNarrowObjectName(const CObject* object, CJString& name)
{
    if (!AskObjectNameHooks(object, &name))
        return false;
    if (name.IsWide())
        name.MakeNarrow();
    return true;
}

} // namespace

bool SaveObject(CObject* object)
{
    bool result = false;
    if (AskDecidingHooks(GetObjectSaveHooks(), object, result))
        return result;
    CJString name;
    if (!GetNarrowObjectName(object, name))
        return false;
    return SaveObjectToFile(object, name.GetText(), 0);
}

bool CanSaveObject(const CObject* object)
{
    bool result = false;
    if (AskDecidingHooks(GetObjectCanSaveHooks(), object, result))
        return result;
    CJString name;
    if (!GetNarrowObjectName(object, name))
        return true;
    return CanWriteDataFile(name.GetText(), 0);
}
