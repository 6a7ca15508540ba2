// The naming, saving and can-save hooks.
#include "ObjectNaming.h"

#include "FileSystem.h"
#include "JString.h"
#include "ObjectFile.h"

// Keeps three hook lists and runs them to name, save or check an object. Hooks are asked in list
// order and the first that returns true settles the matter; for saving and checking, its verdict
// comes back through result. When none claims the object, both fall back on the file name that the
// naming hooks supply.
CList<ObjectNameHook>& GetObjectNameHooks()
{
    // Built on first use, so hooks can be added during static initialisation.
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

bool SaveObject(CObject* object)
{
    CList<ObjectSaveHook>& hooks = GetObjectSaveHooks();
    for (uint32_t i = 0; i < hooks.GetCount(); ++i) {
        bool result = false;
        // A claimed save that failed also ends here, without trying the file.
        if (hooks[i](object, result))
            return result;
    }
    CJString name;
    if (!AskObjectNameHooks(object, &name))
        return false;
    if (name.IsWide())
        name.MakeNarrow();
    return SaveObjectToFile(object, name.GetText(), 0);
}

bool CanSaveObject(const CObject* object)
{
    CList<ObjectCanSaveHook>& hooks = GetObjectCanSaveHooks();
    for (uint32_t i = 0; i < hooks.GetCount(); ++i) {
        bool result = false;
        if (hooks[i](object, result))
            return result;
    }
    CJString name;
    // With no name there is no file to test, so the answer is yes, whereas SaveObject returns
    // false.
    if (!AskObjectNameHooks(object, &name))
        return true;
    if (name.IsWide())
        name.MakeNarrow();
    return CanWriteDataFile(name.GetText(), 0);
}
