// List-choice properties.
#include "ListChoiceProperty.h"

#include "TrackedAllocator.h"
#include "Debug.h"
#include "EditorRegistry.h"
#include "File.h"
#include "NetworkMessageStream.h"
#include "ObjectStream.h"
#include "StringParse.h"
#include "VirtualArray.h"

#include <assert.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Puts the referencing source back when the look-up is over, whichever way it ends.
class CReferencingSourceSaver
{
public:
    // GetReferencingSource() hands out one shared string, so savers nest: when SetToDefault calls
    // SetValueFromName, the inner saver gives back the default's source text and the outer one
    // then gives back what was there before both.
    CReferencingSourceSaver() : m_Saved(GetReferencingSource()) {}
    ~CReferencingSourceSaver() { GetReferencingSource() = m_Saved; }

private:
    CJString            m_Saved;
};

// What a missing default name is reported as having been referenced by: no file names it, the
// program does. Plain text, not a string object: saves made at the process's exit (the player
// statistics) reach here after exit has destroyed function-local objects.
const char* GetDefaultValueSource()
{
    return "the built-in default value in the program";
}

// The item's name in 8-bit text; empty for an index outside the list.
CJString GetItemName(CVirtualArray* list, int32_t index)
{
    // The unsigned cast lets one test reject both ends: -1 becomes 4294967295, which is never
    // below the count.
    if (!list || uint32_t(index) >= list->GetCount())
        return CJString();
    CJString name = list->GetNameString(uint32_t(index));
    if (name.IsWide())
        name.MakeNarrow();
    return name;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CListPropertyABC
// ---------------------------------------------------------------------------------------------

CListPropertyABC::CListPropertyABC(const char* name, const char* units, uint32_t valueOffset,
                                   uint32_t valueSize, int32_t editMode, const char* defaultName,
                                   Setter setter, uint32_t listOption)
    : CProperty(name, units, valueOffset, valueSize, editMode),
      m_AcceptIndexText(0),
      m_UseDefaultWhenMissing(0),
      m_AllowEdit(1),
      m_AllowNew(1),
      m_ShowFileNamePart(0),
      m_AddMissingNames(0),
      m_pDefaultName(defaultName),
      m_ListOption(listOption),
      m_Setter(setter),
      m_pListFilter(nullptr),
      m_PopUpWidth(-1),
      m_pOwnList(nullptr)
{
}

// The index is taken over as it stands, with no look-up by name, so it keeps its meaning only
// where both properties' lists hold their items in the same order. It is read through
// sourceProperty because the source member may lie at another offset.
void CListPropertyABC::CopyValue(void* destination, const void* source, const CProperty* sourceProperty) const
{
    SetValue(destination, sourceProperty->Value<int32_t>(source));
}

void CListPropertyABC::CreateEditor(CObjectEditor* editor, void* object, const CProperty* groupProperty,
                                    const char* label) const
{
    // typeid of *this gives the run-time type, so a CListProperty is looked up under its own type
    // before the shared entry is tried. With neither registered, no row is made.
    PropertyEditorFactory factory = FindPropertyEditorFactory(typeid(*this));
    if (!factory)
        factory = FindPropertyEditorFactory(typeid(CListPropertyABC));
    if (factory)
        factory(this, editor, object, groupProperty, label);
}

bool CListPropertyABC::IsEqual(const void* a, const void* b, const CProperty* propertyOfB) const
{
    // Only indexes are compared, each read through its own property; two lists holding the same
    // name at different places compare as different.
    return Value<int32_t>(a) == propertyOfB->Value<int32_t>(b);
}

void CListPropertyABC::SetValue(void* object, int32_t index) const
{
    // A setter replaces the plain store: the member changes only if the setter writes it.
    if (m_Setter.IsSet())
        m_Setter.Call(object, index);
    else
        Value<int32_t>(object) = index;
}

void CListPropertyABC::SetValueFromName(void* object, const char* name) const
{
    // This comes before the list is fetched, so blank text works even while the property has no
    // list. The 0 still goes through the setter.
    if (!name || IsWhitespaceString(name)) {
        SetValue(object, 0);
        return;
    }
    CVirtualArray* list = GetList(object);
    assert(list && "a list-choice property needs its list before anything is read");
    int32_t index;
    {
        // The block limits how long the source text is extended. While a file "A" is read, a
        // property "Font" makes it "A:Font" for the not-found report; it is put back before
        // SetValue, so a setter runs with the caller's text.
        CReferencingSourceSaver saver;
        GetReferencingSource() += ":";
        GetReferencingSource() += GetNameString();

        // From here on -1 means "still not found". Each later step runs only while that holds, so
        // the order of the steps is the order of precedence, and a matching name wins over a
        // reading of the same text as an index.
        index = list->FindIndex(name, -1);
        if (index == -1 && m_AddMissingNames)
            index = list->Add(name);
        if (index == -1 && m_AcceptIndexText) {
            // "00", "-1" and indexes past the end are names, not indexes.
            int number = atoi(name);
            // atoi also gives 0 for text that holds no number, so 0 counts only when the text is
            // exactly "0". In a list of five items "4" selects the last one, while "5" fails the
            // count test and stays a missing name.
            if ((number != 0 || strcmp(name, "0") == 0) && uint32_t(number) < list->GetCount())
                index = number;
        }
        // Properties that fall back to their default are left out, since the step below settles
        // them without a damage report. Here the index becomes 0, which also keeps the code from
        // reaching the look-up that stops the program.
        if (index == -1 && !m_UseDefaultWhenMissing && CUserFileReadScope::SGetActive()) {
            // A file the user or the program wrote names an item its list lacks: that read fails,
            // the program goes on.
            CJString listName = list->GetListName();
            if (listName.IsWide())
                listName.MakeNarrow();
            CJString text;
            text.Format("\"%s\" names \"%s\", which the list \"%s\" does not hold", GetNameString().GetText(),
                        name, listName.GetText());
            ReportObjectReadDamage("Fatal Error", text.GetText());
            index = 0;
        }
        // The name is already known to be missing, so the first FindIndexOrDie is called for its
        // stop and report, and it must run while the source text still names the property. A
        // default name that the list lacks stops the program in the same way.
        if (index == -1) {
            if (!m_UseDefaultWhenMissing)
                index = int32_t(list->FindIndexOrDie(name, -1));
            else if (m_pDefaultName && *m_pDefaultName)
                index = int32_t(list->FindIndexOrDie(m_pDefaultName, -1));
            else
                index = 0;
        }
    }
    SetValue(object, index);
}

bool CListPropertyABC::ReadText(void* object, const CJString& text, CFile* file) const
{
    CJString narrowCopy;
    // narrowCopy is declared outside the call so that any text placed in it lives until the
    // look-up is over.
    SetValueFromName(object, GetNarrowPropertyText(text, narrowCopy));

    // An object of the own list that names the first item (or none) stands for the item named
    // like itself, when there is one.
    if (file && m_pOwnList && Value<int32_t>(object) == 0) {
        // The cast needs the address passed in to be that of the CObject itself. An object that is
        // not in its own list gives -1 and keeps item 0.
        int32_t own = m_pOwnList->IndexOfObject(static_cast<const CObject*>(object));
        if (own != -1) {
            CJString ownName = m_pOwnList->GetNameString(uint32_t(own));
            // The plain FindIndex is used because a list without an item of this name is an
            // ordinary case, not an error.
            int32_t found = GetList(object)->FindIndex(ownName, -1);
            if (found != -1)
                Value<int32_t>(object) = found;
        }
    }
    // The result says nothing about a missing name: SetValueFromName has by then settled it,
    // reported it or stopped the program.
    return true;
}

void CListPropertyABC::ValueToText(const void* object, CJString& out) const
{
    CJString name = GetItemName(GetList(object), Value<int32_t>(object));
    if (m_ShowFileNamePart && name.IsNotEmpty())
        out = GetFileNamePart(name.GetText());
    else
        out = name;
}

void CListPropertyABC::SetToDefault(void* object) const
{
    // Null and empty defaults part here: null stores 0 past the setter, while "" goes on to
    // SetValueFromName, whose blank case passes 0 to the setter.
    if (!m_pDefaultName) {
        Value<int32_t>(object) = 0;
        return;
    }
    CReferencingSourceSaver saver;
    // The source is replaced, not extended, so that a missing default is not blamed on the file
    // being read. SetValueFromName then adds ":" and the property's name to it.
    GetReferencingSource() = GetDefaultValueSource();
    SetValueFromName(object, m_pDefaultName);
}

bool CListPropertyABC::IsDefault(const void* object) const
{
    int32_t defaultIndex = 0;
    if (m_pDefaultName && *m_pDefaultName) {
        CReferencingSourceSaver saver;
        GetReferencingSource() = GetDefaultValueSource();
        defaultIndex = int32_t(GetList(object)->FindIndexOrDie(m_pDefaultName, -1));
    }
    return Value<int32_t>(object) == defaultIndex;
}

int32_t CListPropertyABC::GetDefaultIndex(const void* object) const
{
    if (!m_pDefaultName || !*m_pDefaultName)
        return 0;
    return GetList(object)->FindIndex(m_pDefaultName, -1);
}

int32_t CListPropertyABC::GetDynamicValue(const CObject* object) const
{
    // An object without a stored value is only read: the default index is worked out for the
    // answer and no storage is added.
    const void* storage = FindDynamicValue(object);
    return storage ? Value<int32_t>(storage) : GetDefaultIndex(object);
}

void CListPropertyABC::SetDynamicValue(CObject* object, int32_t index) const
{
    // Storage is made on the first write, and the setter is not called.
    Value<int32_t>(GetOrAddDynamicValue(object)) = index;
}

// ---- Binary form ----------------------------------------------------------------------------

void CListPropertyABC::WriteBinary(const void* object, CFile& file) const
{
    // The full name is written even with m_ShowFileNamePart, which shortens the text form only.
    CJString name = GetItemName(GetList(object), Value<int32_t>(object));
    file << name.GetText();
}

bool CListPropertyABC::ReadBinary(void* object, CFile& file) const
{
    char name[256];
    // Leaving here, before the source text or the member is touched, means a failed read has
    // nothing to undo.
    if (!file.ReadString(name, sizeof(name)))
        return false;
    CVirtualArray* list = GetList(object);
    CReferencingSourceSaver saver;
    GetReferencingSource() += ":";
    GetReferencingSource() += GetNameString();
    int32_t index = list->FindIndex(name, -1);
    if (index == -1 && m_AddMissingNames)
        index = list->Add(name);
    // Unlike the text form, this stores past the setter and keeps -1 for a missing name, so code
    // that uses the index must test it against the count first.
    Value<int32_t>(object) = index;
    return true;
}

// ---- Bit stream -----------------------------------------------------------------------------

// An index outside the list (-1 from a binary form naming a missing item) cannot travel as an
// item: it goes as item 0, which is also what a receiver makes of an item it cannot place.
void CListPropertyABC::WriteBits(const void* object, CNetworkMessageStream& stream, const void*) const
{
    CVirtualArray* list = GetList(object);
    int32_t index = Value<int32_t>(object);
    if (uint32_t(index) >= list->GetCount())
        index = 0;
    stream.WriteRemappedIndex(uint32_t(index), list);
}

bool CListPropertyABC::ReadBits(void* object, CNetworkMessageStream& stream) const
{
    Value<int32_t>(object) = int32_t(stream.ReadRemappedIndex(GetList(object)));
    return true;
}

// ---- Walks ----------------------------------------------------------------------------------

void CListPropertyABC::LoadReferencedItems(void* object) const
{
    CVirtualArray* list = GetList(object);
    int32_t index = Value<int32_t>(object);
    // An index of -1 left by ReadBinary, or a property without a list, is passed over silently.
    if (list && uint32_t(index) < list->GetCount())
        list->LoadItem(uint32_t(index));
}

void CListPropertyABC::SearchPropertyTree(void* object, CPropertyTreeSearchCallBack& callBack) const
{
    // The index goes out unchecked: -1 arrives as 4294967295, so a callback must compare it with
    // the list's count before using it.
    callBack.VisitListReference(uint32_t(Value<int32_t>(object)), this, object);
}

// ---------------------------------------------------------------------------------------------
// CListProperty
// ---------------------------------------------------------------------------------------------

CListProperty::CListProperty(const char* name, uint32_t valueOffset, uint32_t valueSize,
                             CVirtualArray* list, int32_t editMode, const char* defaultName,
                             Setter setter, uint32_t listOption)
    : CListProperty(name, nullptr, valueOffset, valueSize, editMode, list, defaultName, setter, listOption)
{
}

// Here editMode comes before the list, the reverse of the shorter constructor, which passes null
// units on to this one.
CListProperty::CListProperty(const char* name, const char* units, uint32_t valueOffset,
                             uint32_t valueSize, int32_t editMode, CVirtualArray* list,
                             const char* defaultName, Setter setter, uint32_t listOption)
    : CListPropertyABC(name, units, valueOffset, valueSize, editMode, defaultName, setter, listOption),
      m_pList(list)
{
}

CProperty* CListProperty::Clone() const
{
    // The copy shares the list, filter and default name with the original, since only the pointers
    // are copied.
    return new (__FILE__, __LINE__) CListProperty(*this);
}

// ---------------------------------------------------------------------------------------------
// CMemberListProperty
// ---------------------------------------------------------------------------------------------

CMemberListProperty::CMemberListProperty(const char* name, uint32_t valueOffset, uint32_t valueSize,
                                         uint32_t listOffset, int32_t editMode, const char* defaultName,
                                         Setter setter, uint32_t listOption)
    : CMemberListProperty(name, nullptr, valueOffset, valueSize, editMode, listOffset, defaultName,
                          setter, listOption)
{
}

CMemberListProperty::CMemberListProperty(const char* name, const char* units, uint32_t valueOffset,
                                         uint32_t valueSize, int32_t editMode, uint32_t listOffset,
                                         const char* defaultName, Setter setter, uint32_t listOption)
    : CListPropertyABC(name, units, valueOffset, valueSize, editMode, defaultName, setter, listOption),
      m_ListOffset(listOffset)
{
}

CProperty* CMemberListProperty::Clone() const
{
    return new (__FILE__, __LINE__) CMemberListProperty(*this);
}

// The list belongs to the object, so one index can mean different items in two objects. The member
// must be a CVirtualArray held by value, and the object address the one its offset was measured
// from: an object at 0x1000 with offset 0x40 has its list at 0x1040. The const is cast away
// because look-ups may add items to the list.
CVirtualArray* CMemberListProperty::GetList(const void* object) const
{
    return reinterpret_cast<CVirtualArray*>(static_cast<uint8_t*>(const_cast<void*>(object)) + m_ListOffset);
}
