// Naming and saving objects without knowing where they came from: hooks registered by whoever
// does know (the object lists) give an object's file name, save it, or say whether it can be
// saved; SaveObject, CanSaveObject and AskObjectNameHooks ask them in the order registered.
#pragma once

#include "List.h"

class CJString;
class CObject;

// True when the hook knows the object; its file path is then in *name.
typedef bool (*ObjectNameHook)(const CObject* object, CJString* name);
// True when the hook took the decision; result then says whether the object was saved.
typedef bool (*ObjectSaveHook)(const CObject* object, bool& result);
// True when the hook took the decision; result then says whether the object can be saved.
typedef bool (*ObjectCanSaveHook)(const CObject* object, bool& result);

// The registries, each made on first use and kept until exit. A hook registered twice stands
// in its list twice and is asked twice; nothing removes a hook.
CList<ObjectNameHook>&      GetObjectNameHooks();
CList<ObjectSaveHook>&      GetObjectSaveHooks();
CList<ObjectCanSaveHook>&   GetObjectCanSaveHooks();

// Empties all three hook lists; the list registry installs its naming hook again at its next
// registration. Test runs call it between tests; the game never does.
void        RemoveAllObjectHooks();
void        AddObjectNameHook(ObjectNameHook hook);
void        AddObjectSaveHook(ObjectSaveHook hook);
void        AddObjectCanSaveHook(ObjectCanSaveHook hook);

// The file path of the object from the first naming hook that knows it; false when none does.
bool        AskObjectNameHooks(const CObject* object, CJString* name);
// The first save hook that decides, else the object's text file under the name a naming hook
// gives (rewritten only when its text changed). False when nothing names the object or the file
// may not be written. Shows no message: the caller decides whether a failure is worth one.
bool        SaveObject(CObject* object);
// The first can-save hook that decides, else whether the named file may be written; true for
// an object that nothing names (there is no file it could be refused).
bool        CanSaveObject(const CObject* object);
