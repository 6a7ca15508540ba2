/*
 * Keeps two process-wide tables, one from property type and one from class record to the function
 * that builds the editor's rows or panels, and a single hook for objects about to be deleted.
 * Registration fills a table, and a later entry for the same key replaces the earlier one. Lookups
 * return null when nothing fits. No lock is taken.
 */
#include "EditorRegistry.h"

#include "ClassInfo.h"

#include <map>
#include <typeindex>

namespace {

// A local static, so that static initialisers elsewhere can register before this file's globals
// are set up.
std::map<std::type_index, PropertyEditorFactory>& PropertyEditors()
{
    static std::map<std::type_index, PropertyEditorFactory> s_Map;
    return s_Map;
}

ObjectForgetHook g_ObjectForgetHook = nullptr;

std::map<const CClassInfo*, CustomEditorFactory>& CustomEditors()
{
    static std::map<const CClassInfo*, CustomEditorFactory> s_Map;
    return s_Map;
}

} // namespace

void RegisterPropertyEditorFactory(const std::type_info& propertyType, PropertyEditorFactory factory)
{
    PropertyEditors()[std::type_index(propertyType)] = factory;
}

PropertyEditorFactory FindPropertyEditorFactory(const std::type_info& propertyType)
{
    auto found = PropertyEditors().find(std::type_index(propertyType));
    return found == PropertyEditors().end() ? nullptr : found->second;
}

void RegisterCustomEditorFactory(const CClassInfo* record, CustomEditorFactory factory)
{
    CustomEditors()[record] = factory;
}

CustomEditorFactory FindCustomEditorFactory(const CClassInfo* record)
{
    // The nearest class wins: if both a base and its child have entries, a grandchild without one
    // gets the child's.
    for (const CClassInfo* walk = record; walk; walk = walk->GetParent()) {
        auto found = CustomEditors().find(walk);
        if (found != CustomEditors().end())
            return found->second;
    }
    return nullptr;
}

void SetObjectForgetHook(ObjectForgetHook hook)
{
    g_ObjectForgetHook = hook;
}

void ForgetEditedObject(CObject* object)
{
    if (g_ObjectForgetHook && object)
        g_ObjectForgetHook(object);
}
