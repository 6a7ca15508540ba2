// Where the object model finds its editors. The rows and panels of the object editor live in a
// layer above this one; that layer registers, from its static initialisers, which function builds
// the rows of each property type and the panels of each class. A type without an entry has no row.
#pragma once

#include <typeinfo>

class CClassInfo;
class CObject;
class CObjectEditor;
class CProperty;

// Builds the rows of one property (what CProperty::CreateEditor does for the type).
typedef void (*PropertyEditorFactory)(const CProperty* property, CObjectEditor* editor, void* object,
                                      const CProperty* groupProperty, const char* label);
// Adds the custom panels of one class (what CObject::AddCustomEditors does for it).
typedef void (*CustomEditorFactory)(CObject* object, CObjectEditor* editor);

// By the exact dynamic type of the descriptor: a derived property type registers its own. A later
// registration for the same type replaces the earlier one.
void                    RegisterPropertyEditorFactory(const std::type_info& propertyType, PropertyEditorFactory factory);
PropertyEditorFactory   FindPropertyEditorFactory(const std::type_info& propertyType);     // null: no row

// By class record; an object whose own class has none uses its nearest base's.
void                    RegisterCustomEditorFactory(const CClassInfo* record, CustomEditorFactory factory);
CustomEditorFactory     FindCustomEditorFactory(const CClassInfo* record);

// Told about an owned object just before its owner deletes it, so that an open editor and the
// editing history never keep a pointer to it. Nothing is told until the editors register.
typedef void (*ObjectForgetHook)(CObject* object);
void                    SetObjectForgetHook(ObjectForgetHook hook);
void                    ForgetEditedObject(CObject* object);
