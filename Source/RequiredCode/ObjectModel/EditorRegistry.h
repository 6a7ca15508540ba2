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
