/*
 * Builds the property rows for pointers to objects, with one template serving both references and
 * owned pointers; small overloads near the top supply what differs between the two. Factories
 * registered at start-up create the row, and CreateControls later gives it its controls. A null or
 * inline pointer shows a box of classes, while any other shows a button that opens the held
 * object. User actions arrive in OnNotify and the clipboard methods; those that change the value
 * go through WriteValue, which stores the pointer and makes the controls anew. The held object is
 * read through the property each time, so the row keeps no copy that could go stale.
 */
#include "PObjectPropertyEditor.h"

#include "ClassInfo.h"
#include "ClassInfoList.h"
#include "DirectoryTree.h"
#include "EditorRegistry.h"
#include "Font.h"
#include "JButton.h"
#include "JComboBox.h"
#include "JStatic.h"
#include "Object.h"
#include "ObjectClipboard.h"
#include "ObjectConverter.h"
#include "ObjectEditor.h"
#include "ObjectPointerProperty.h"
#include "ObjectReferenceProperty.h"
#include "ValueProperties.h"

namespace {

const char kNone[] = "(none)";
// Passed to SizeToText for measuring and not displayed, so a button's width does not depend on the
// description of the object it shows.
const char kWidestButtonText[] = "Max Button Width Example Text. Testing, testing, 123";
const char kWidestCommentText[] = "Max Button Width Example Text";
const char kConvertTitle[] = ".Convert to...";
const uint32_t kComboWidthUnits = 75;
const uint32_t kConvertWidthUnits = 12;

// What differs between a reference (not owned) and an owned pointer.
CObject* HeldObject(const CPObjectReferenceProperty* property, const void* object)  { return property->GetReference(object); }
CObject* HeldObject(const CPObjectProperty* property, const void* object)           { return property->GetObject(object); }
void StoreHeld(const CPObjectReferenceProperty* property, void* object, CObject* held) { property->SetReference(object, held); }
void StoreHeld(const CPObjectProperty* property, void* object, CObject* held)       { property->SetObject(object, held); }
// Decides two things: whether the enabled flag given to CreateControls counts, and whether a
// replaced object must be dropped from the editing history. A referenced object lives on after the
// pointer changes, so its history may stay.
bool IsOwning(const CPObjectReferenceProperty*)                                     { return false; }
bool IsOwning(const CPObjectProperty*)                                              { return true; }
bool ShowsInline(const CPObjectReferenceProperty*)                                  { return false; }
bool ShowsInline(const CPObjectProperty* property)                                  { return property->IsInline(); }
CClassInfo* NarrowClass(const CPObjectReferenceProperty* property)                  { return property->GetRequiredClass(); }
CClassInfo* NarrowClass(const CPObjectProperty* property)                           { return property->GetShortListClass(); }

void CreateReferenceRow(const CProperty* property, CObjectEditor* editor, void* object, const CProperty* groupProperty,
                        const char* label)
{
    typedef CPObjectPropertyEditor<CPObjectReferenceProperty> Row;
    // The two flags are canClear = false and canChange = true: a reference row gets neither a
    // "(none)" entry nor a Delete button.
    Row* row = new (__FILE__, __LINE__) Row(editor, object, static_cast<const CPObjectReferenceProperty*>(property),
                                            groupProperty, false, true);
    editor->AddPropertyEditor(row, label);
}

// An inline object shows its class as the " Type" row and its own properties as rows of the same
// editor, labelled after the pointer.
void CreateOwnedRow(const CProperty* property, CObjectEditor* editor, void* object, const CProperty* groupProperty,
                    const char* label)
{
    typedef CPObjectPropertyEditor<CPObjectProperty> Row;
    const CPObjectProperty* owned = static_cast<const CPObjectProperty*>(property);
    Row* row = new (__FILE__, __LINE__) Row(editor, object, owned, groupProperty, owned->IsDeletable(),
                                            owned->IsEditable());
    if (!owned->IsInline()) {
        editor->AddPropertyEditor(row, label);
        return;
    }
    // With the label "Shape" the row reads "Shape Type", and an inner property "Radius" below
    // becomes "Shape Radius". A null label leaves just " Type", with its leading space.
    CJString typeLabel;
    typeLabel.Format("%s Type", label ? label : "");
    editor->AddPropertyEditor(row, typeLabel.GetText());
    // With nothing held there are no properties to list, so the type row stands alone until a
    // class is chosen and the editor is refreshed.
    CObject* held = owned->GetObject(object);
    if (!held)
        return;
    CClassInfo* record = held->GetClassInfo();
    for (uint32_t i = 0; i < record->GetCount(); ++i) {
        const CProperty* inner = record->GetProperty(i);
        if (inner->GetEditMode() == PROPERTY_HIDDEN)
            continue;
        CJString innerLabel;
        innerLabel.Format("%s %s", label ? label : "", inner->GetName());
        // The inner row is bound to the held object itself, not to the object that has the
        // pointer. It becomes invalid when the pointer is replaced, which is why WriteValue
        // refreshes the whole editor for inline properties.
        inner->CreateEditor(editor, held, groupProperty, innerLabel.GetText());
    }
}

// The initializer runs during static initialization, so the registry has to accept entries at that
// stage. The bool exists just to give the lambda something to initialize.
const bool s_Registered = [] {
    RegisterPropertyEditorFactory(typeid(CPObjectReferenceProperty), &CreateReferenceRow);
    RegisterPropertyEditorFactory(typeid(CPObjectProperty), &CreateOwnedRow);
    return true;
}();

// Takes the pointer by reference so that the member itself becomes null. DeleteControls can then
// run when some or all controls are absent, and OnNotify cannot match a control that is gone.
template <class T>
void DeleteAndClear(T*& window)
{
    delete window;
    window = nullptr;
}

} // namespace

// Makes no controls and fills no lists; both wait for CreateControls. HasComment can be called in
// the body because it needs just the object and the typed property, which are set by then.
template <class P>
CPObjectPropertyEditor<P>::CPObjectPropertyEditor(CObjectEditor* editor, void* object, const P* property,
                                                  const CProperty* groupProperty, bool canClear, bool canChange)
    : CPropertyEditor(editor, object, property, groupProperty), m_pTypedProperty(property),
      m_pClassNames(nullptr), m_pDisplayNames(nullptr), m_pClassTree(nullptr), m_pConvertNames(nullptr),
      m_bEnabled(0), m_pNarrowClass(NarrowClass(property)), m_pBaseClass(property->GetRequiredClass()),
      m_pCombo(nullptr), m_pObjectButton(nullptr), m_pDeleteButton(nullptr), m_pConvertPopUp(nullptr),
      m_pMoreLessButton(nullptr), m_pCommentLabel(nullptr), m_bShowAllClasses(0), m_nSelectedClass(-1),
      m_bCanClear(canClear), m_bCanChange(canChange), m_bUseCategories(!ShowsInline(property)), m_ListsFilled(false),
      m_Created(false)
{
    // The name label made next is moved down to leave room for the comment above the button.
    if (HasComment() && editor)
        if (CFont* font = editor->GetFont())
            editor->AddPendingGap(font->GetPointSize());
}

template <class P>
CPObjectPropertyEditor<P>::~CPObjectPropertyEditor()
{
    // The combo box showing the tree is a child of the page and may outlive the row; it no longer
    // reads the lists once the page is gone, which happens with the editor.
    delete m_pDisplayNames;
    delete m_pClassNames;
    delete m_pClassTree;
    delete m_pConvertNames;
    m_Translators.FreeMemory();
}

template <class P>
CObject* CPObjectPropertyEditor<P>::GetHeldObject() const
{
    return HeldObject(m_pTypedProperty, m_pObject);
}

template <class P>
bool CPObjectPropertyEditor<P>::IsInline() const
{
    return ShowsInline(m_pTypedProperty);
}

// False for a null pointer, for an object that has no value stored for the comment property, and
// for an empty comment. RebuildControls relies on this check before it reads the storage.
template <class P>
bool CPObjectPropertyEditor<P>::HasComment() const
{
    CObject* held = GetHeldObject();
    if (!held)
        return false;
    const void* storage = GetCommentProperty()->FindDynamicValue(held);
    return storage && GetCommentProperty()->GetValue(storage).IsNotEmpty();
}

template <class P>
void CPObjectPropertyEditor<P>::CreateControls(bool enabled)
{
    // A reference row ignores the argument and keeps its class box disabled. The object button
    // does not look at this flag, so the referenced object can still be opened.
    m_bEnabled = IsOwning(m_pTypedProperty) ? enabled : false;
    // Has to be set before the rebuild: EnsureClassLists does nothing while it is false, and the
    // box would be given a null list or tree.
    m_Created = true;
    RebuildControls(false);
}

// Only the combo box shows the class lists: a row showing its object (most rows of a board of
// tiles) never walks the class list, which would cost every row a pass over every class.
template <class P>
void CPObjectPropertyEditor<P>::EnsureClassLists()
{
    if (!m_ListsFilled && m_Created)
        FillClassLists();
}

// Fills two parallel lists: entry n of the display names and entry n of the class names stand for
// the same class. Whatever is added to one must be added to the other, or ChooseClass would create
// the wrong class.
template <class P>
void CPObjectPropertyEditor<P>::FillClassLists()
{
    m_ListsFilled = true;
    if (!m_pDisplayNames) {
        m_pDisplayNames = new (__FILE__, __LINE__) CDynamicList();
        m_pClassNames = new (__FILE__, __LINE__) CDynamicList();
    }
    CObject* held = GetHeldObject();
    const CClassInfo* current = held ? held->GetClassInfo() : nullptr;
    // Stays -1 when nothing is held, and also when the held object's class is not in the current
    // list, for example while the short list is shown. The box then starts without a selection.
    m_nSelectedClass = -1;
    m_pDisplayNames->RemoveAll();
    m_pClassNames->RemoveAll();
    if (m_bCanClear) {
        m_pDisplayNames->Add(kNone);
        m_pClassNames->Add(kNone);
    }
    const CClassInfo* listBase = (m_pNarrowClass && !m_bShowAllClasses) ? m_pNarrowClass : m_pBaseClass;
    const char* strip = m_pBaseClass ? m_pBaseClass->GetShortName() : nullptr;
    CClassInfoList& classes = GetClassInfoList();
    for (uint32_t i = 0; i < classes.GetCount(); ++i) {
        CClassInfo* record = classes.GetAt(i);
        // Skipped classes make entry numbers differ from positions in the class list, so an entry
        // is turned back into a class by its name and not by its index.
        if (!record || record->IsAbstract() || !record->IsKindOf(listBase))
            continue;
        CJString display;
        record->GetDisplayName(display, strip);
        CJString text;
        // The category becomes a folder of the tree: category "Effects" and name "Glow" give
        // "Effects/Glow". Inline rows use the plain names in a flat list.
        if (m_bUseCategories) {
            text = record->GetCategory();
            text.AppendWithSeparator("/", display);
        } else {
            text = display;
        }
        int32_t entry = m_pDisplayNames->Add(text);
        if (record == current)
            m_nSelectedClass = entry;
        CJString description = record->GetDescription();
        if (description.IsNotEmpty()) {
            CJString tip;
            tip.Format("%s: ", record->GetShortName());
            tip += description;
            m_pDisplayNames->SetDescription(uint32_t(entry), tip);
        }
        m_pClassNames->Add(record->GetClassName());
    }
    // During a rebuild the box has already been deleted when the lists are filled. The test below
    // matters when the "more" or "less" button refills them while a box is still showing the old
    // tree, which is why that tree is deleted last.
    CDirectoryTree* previous = m_pClassTree;
    m_pClassTree = new (__FILE__, __LINE__) CDirectoryTree(m_pDisplayNames);
    if (m_pCombo && m_pCombo->GetItems() == previous)
        DeleteAndClear(m_pCombo);       // the box must not outlive the tree it shows
    delete previous;
}

template <class P>
void CPObjectPropertyEditor<P>::DeleteControls()
{
    DeleteAndClear(m_pCombo);
    DeleteAndClear(m_pObjectButton);
    DeleteAndClear(m_pDeleteButton);
    DeleteAndClear(m_pConvertPopUp);
    DeleteAndClear(m_pMoreLessButton);
    DeleteAndClear(m_pCommentLabel);
    // Deleted after the pop-up menu that was built on it. The class lists are kept, since a later
    // box can use them again.
    delete m_pConvertNames;
    m_pConvertNames = nullptr;
}

template <class P>
void CPObjectPropertyEditor<P>::RebuildControls(bool focus)
{
    DeleteControls();
    CJWindow* parent = GetParentWindow();
    // The first control is placed to the right of the previous child, so the label is moved into
    // that position first. Otherwise, on a later rebuild, the children of other rows could come in
    // between.
    if (m_pLabel)
        parent->SendChildToBack(m_pLabel);
    CObject* held = GetHeldObject();
    if (!held || IsInline()) {
        // Must come before the box is made, because the box is handed the tree or the list as it
        // is at that moment.
        EnsureClassLists();
        if (m_bUseCategories)
            m_pCombo = new (__FILE__, __LINE__) CJComboBox(parent, m_pClassTree, kComboWidthUnits, nullptr);
        else
            m_pCombo = new (__FILE__, __LINE__) CJComboBox(parent, m_pDisplayNames, kComboWidthUnits, nullptr);
        if (m_nSelectedClass != -1)
            m_pCombo->SelectItem(m_nSelectedClass, 1);
        m_pCombo->SetReturnNotifies(true);
        parent->AddChild(m_pCombo, ePlaceRightOfPrevious);
        m_pCombo->SetEnabled(m_bEnabled != 0);
        if (focus)
            parent->ActivateChild(m_pCombo);
        if (m_pNarrowClass) {
            // The caption names what a click will do: "less" while all classes are listed, "more"
            // while the short list is shown.
            m_pMoreLessButton = new (__FILE__, __LINE__) CJButton(parent, m_bShowAllClasses ? "less" : "more");
            parent->AddChild(m_pMoreLessButton, ePlaceRightOfCentered, m_pCombo);
        }
        // A property that may not be changed keeps the box disabled even when the row itself is
        // enabled, so this comes after the enabling above.
        if (!m_bCanChange)
            m_pCombo->SetEnabled(false);
        return;
    }

    CJString description;
    held->GetDescription(description, m_pBaseClass ? m_pBaseClass->GetShortName() : nullptr);
    m_pObjectButton = new (__FILE__, __LINE__) CJButton(parent, description);
    m_pObjectButton->SetTextAlignment(0);
    m_pObjectButton->SizeToText(kWidestButtonText);
    parent->AddChild(m_pObjectButton, ePlaceRightOfPrevious);
    if (m_bCanClear && m_bCanChange && !IsInline()) {
        m_pDeleteButton = new (__FILE__, __LINE__) CJButton(parent, "Delete");
        parent->AddChild(m_pDeleteButton, ePlaceRightOfPrevious);
        m_pDeleteButton->SetEnabled(m_bEnabled != 0);
    }
    if (HasComment()) {
        const void* storage = GetCommentProperty()->FindDynamicValue(held);
        m_pCommentLabel = new (__FILE__, __LINE__) CJStatic(parent, GetCommentProperty()->GetValue(storage));
        m_pCommentLabel->SizeToText(kWidestCommentText);
        // Read after the button has been placed, since the comment is positioned from it. With the
        // button's top at 40 and a label 12 high, the comment starts at 28, in the gap the
        // constructor asked for.
        const CRect button = m_pObjectButton->GetRect();
        parent->AddChild(m_pCommentLabel, ePlaceClientOffset, nullptr, button.left,
                         button.top - m_pCommentLabel->GetHeight(), ePlaceFlagPixels);
        parent->SendChildToBack(m_pObjectButton);
    }

    m_pConvertNames = new (__FILE__, __LINE__) CDynamicList();
    // The title takes entry 0 and is matched by a null translator, so menu entry n belongs to
    // m_Translators[n]. Two usable conversions give a count of 3 and the entries 1 and 2; a count
    // of 1 means only the title, and no menu is made.
    m_pConvertNames->Add(kConvertTitle);
    m_Translators.SetCount(0);
    m_Translators.Add(nullptr);
    for (CTranslator* translator = GetFirstTranslator(); translator; translator = translator->GetNext()) {
        CClassInfo* target = nullptr;
        const char* text = translator->GetConversion(held, &target);
        // A conversion is offered only if its result would fit the property, that is, if the
        // target class is of the required class.
        if (text && target && target->IsKindOf(m_pBaseClass)) {
            m_pConvertNames->Add(text);
            m_Translators.Add(translator);
        }
    }
    if (m_Translators.GetCount() > 1) {
        m_pConvertPopUp = new (__FILE__, __LINE__) CJPopUpMenu(parent, m_pConvertNames, kConvertWidthUnits, nullptr);
        parent->AddChild(m_pConvertPopUp, ePlaceRightOfPrevious);
    }
    if (focus)
        parent->ActivateChild(m_pObjectButton);
}

// Stores the new pointer and rebuilds the row. For an inline property the row is deleted before
// this returns, so callers must not touch any member afterwards; they just return.
template <class P>
void CPObjectPropertyEditor<P>::WriteValue(CObject* value)
{
    CObject* previous = GetHeldObject();
    // Has to happen before the store, while the old object still exists. Storing the same object
    // again forgets nothing.
    if (IsOwning(m_pTypedProperty) && previous && previous != value)
        ForgetRecentObject(previous);
    m_nSelectedClass = -1;
    StoreHeld(m_pTypedProperty, m_pObject, value);
    RebuildControls(true);
    if (IsInline())
        RefreshObjectEditor();          // this row is gone now
}

template <class P>
void CPObjectPropertyEditor<P>::ChooseClass(int32_t entry)
{
    CClassInfo* record = GetClassInfoList().Find(m_pClassNames->GetName(uint32_t(entry)));
    CObject* held = GetHeldObject();
    // Choosing the class the object already has keeps that object, so its edited values are not
    // replaced by defaults.
    if (held && record && held->GetClassInfo() == record)
        return;
    if (record && !record->IsAbstract() && record->IsKindOf(m_pBaseClass)) {
        CObject* created = GetClassInfoList().CreateObject(record->GetClassName(), __FILE__, __LINE__);
        created->ResetToDefaults();
        WriteValue(created);
        return;
    }
    if (IsInline())
        RefreshObjectEditor();
}

template <class P>
bool CPObjectPropertyEditor<P>::OnNotify(CJWindow* window, int code)
{
    // Controls that do not exist are null members, so a null window would match the first absent
    // one in the comparisons below.
    if (!window)
        return false;
    // The box's code 1 is reported as handled without changing anything; changes are made on code
    // 0.
    if (code == 1)
        return window == m_pCombo;
    if (code != 0)
        return false;
    if (window == m_pObjectButton) {
        CObject* held = GetHeldObject();
        // Opening another object closes the current editor, which owns this row. Nothing but the
        // return may follow the call.
        EditObject(held, m_pObjectEditor->GetSaveObject());
        return true;
    }
    if (window == m_pMoreLessButton) {
        // Flipped first because FillClassLists reads it to pick the base class. The rebuild then
        // deletes the very button that sent this notification, so window must not be used after
        // it.
        m_bShowAllClasses = !m_bShowAllClasses;
        FillClassLists();
        RebuildControls(true);
        return true;
    }
    if (window == m_pConvertPopUp) {
        int32_t entry = m_pConvertPopUp->GetSelectedItem();
        // Entry 0 is the menu's title and a negative entry means no selection; neither has a
        // translator to run.
        if (entry <= 0 || uint32_t(entry) >= m_Translators.GetCount())
            return false;
        CObject* kept = GetHeldObject();
        CTranslator* translator = m_Translators[uint32_t(entry)];
        // The translator decides what becomes of the old object; nothing may remember it.
        if (IsOwning(m_pTypedProperty))
            ForgetRecentObject(kept);
        // Cleared directly and not through the property's setter, so the setter has no part in
        // what happens to the object Convert still needs. WriteValue then finds no previous
        // object, hence the separate ForgetRecentObject call above.
        m_pTypedProperty->template Value<CObject*>(m_pObject) = nullptr;
        WriteValue(translator->Convert(kept));
        return true;
    }
    if (window == m_pCombo) {
        int32_t entry = m_pCombo->GetSelectedItem();
        // A folder of the tree, or no selection.
        if (entry < 0 || uint32_t(entry) >= m_pClassNames->GetCount())
            return false;
        ChooseClass(entry);
        return true;
    }
    if (window == m_pDeleteButton) {
        WriteValue(nullptr);
        return true;
    }
    return false;
}

// The result tells whether there is an object to copy; with testOnly set, the clipboard is left
// untouched.
template <class P>
bool CPObjectPropertyEditor<P>::Copy(bool testOnly)
{
    CObject* held = GetHeldObject();
    if (!held)
        return false;
    if (!testOnly)
        GetObjectClipboard().Copy(held);
    return true;
}

template <class P>
bool CPObjectPropertyEditor<P>::Clear(bool testOnly)
{
    if (!GetHeldObject())
        return false;
    if (!testOnly)
        WriteValue(nullptr);
    return true;
}

template <class P>
bool CPObjectPropertyEditor<P>::Cut(bool testOnly)
{
    // Copying comes first, while the object is still held. With nothing held it fails and nothing
    // is cleared; in a test both calls merely ask.
    if (!Copy(testOnly))
        return false;
    Clear(testOnly);
    return true;
}

// A clipboard text that reads back as no object changes nothing: the held object stays.
template <class P>
bool CPObjectPropertyEditor<P>::Paste(bool testOnly)
{
    if (!GetObjectClipboard().CanPaste(m_pBaseClass))
        return false;
    if (testOnly)
        return true;
    CObject* pasted = GetObjectClipboard().Paste();
    if (!pasted)
        return false;
    // The object read back is checked again by its actual class, since CanPaste was asked before
    // it existed. A misfit is deleted here because nothing else has taken it over yet.
    if (m_pBaseClass && !pasted->GetClassInfo()->IsKindOf(m_pBaseClass)) {
        delete pasted;
        return false;
    }
    WriteValue(pasted);
    return true;
}

template <class P>
void CPObjectPropertyEditor<P>::SetEnabled(bool enabled)
{
    RebuildControls(enabled);
}

template <class P>
void CPObjectPropertyEditor<P>::UpdateFromValue()
{
    // Which controls a row has depends on whether an object is held and on its description,
    // comment and possible conversions, so they are all made anew. The box or the object button
    // then gets the focus.
    RebuildControls(true);
}

// The member definitions are in a source file, so other files can link only to the versions
// instantiated here. Another property type would need its own line here as well as its overloads
// of the helper functions at the top.
template class CPObjectPropertyEditor<CPObjectReferenceProperty>;
template class CPObjectPropertyEditor<CPObjectProperty>;
