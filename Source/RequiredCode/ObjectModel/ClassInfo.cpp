// Class records.
#include "ClassInfo.h"

#include "ClassInfoList.h"
#include "DynamicProperty.h"
#include "Property.h"
#include "StringParse.h"

#include <assert.h>

namespace {

// Shared by every record: a reader that meets the properties in declaration order finds each one
// at the first comparison.
uint32_t g_FindPropertyCursor = 0;

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

CClassInfo::CClassInfo(const char* name, float version, CClassInfo* parent, uint32_t objectSize)
    : m_Properties(nullptr),
      m_Name(name),
      m_Version(version),
      m_Parent(parent),
      m_DynamicProperties(new (__FILE__, __LINE__) CDynamicPropertyRegistry(false)),
      m_PropertyCount(0),
      m_InheritedCount(0),
      m_Abstract(0),
      m_ObjectSize(objectSize)
{
    // Every member is already constructed here, which AddChildClass relies on: it calls back into
    // this half-built record and fills its dynamic registry before the constructor returns.
    if (m_Parent) {
        m_Parent->AddChildClass(this);
        // Both texts start from the parent's path, not its category: under a parent with category
        // "Board" and path "Board/Tiles", a child starts as "Board/Tiles". They are copies, so a
        // later change to the parent does not reach records already built.
        m_Category = m_Parent->m_CategoryPath;
        m_CategoryPath = m_Parent->m_CategoryPath;
    } else {
        m_Category = "Miscellaneous";
        m_CategoryPath = m_Category;
    }
}

CClassInfo::~CClassInfo()
{
    // Inherited descriptors are deleted along with the declared ones, because InheritProperties
    // gave this record its own clones.
    for (uint32_t i = 0; i < m_PropertyCount; ++i)
        delete m_Properties[i];
    delete[] m_Properties;
    delete m_DynamicProperties;
}

CNormalClassInfo::CNormalClassInfo(CClassInfo** publish, const char* name, float version, CClassInfo* parent,
                                   uint32_t objectSize, bool isAbstract, ClassCreateFunction create,
                                   ClassCreateArrayFunction createArray, ClassDeclareFunction declare)
    : CClassInfo(name, version, parent, objectSize),
      m_Create(create),
      m_CreateArray(createArray)
{
    *publish = this;
    // The order from here on matters. Inherited clones must be in place before declare appends to
    // them, and declare can find this record only because *publish is already set: the class's
    // getter would otherwise see null and start building a second record.
    SetAbstract(isAbstract);
    InheritProperties();
    if (declare)
        declare();
    // Must run exactly once, after declare: it reads m_Version as the declared version and
    // overwrites it with the computed value.
    FinishVersion();
}

CObject* CNormalClassInfo::Create(const char* file, int line)
{
    return m_Create ? m_Create(file, line) : nullptr;
}

CObject* CNormalClassInfo::CreateArray(uint32_t count, const char* file, int line)
{
    return m_CreateArray ? m_CreateArray(count, file, line) : nullptr;
}

bool RegisterClassInClassList(ClassInfoGetter getter)
{
    // Calling the getter first builds any missing ancestor records, since each getter evaluates
    // its parent's getter for the constructor argument.
    return CClassInfoList::GetClassInfoList().Add(getter());
}

float CClassInfo::SComputeVersion(float declared, uint32_t ownDescriptors, const CClassInfo* parent)
{
    // With a declared version of 1 and two own descriptors, a root gets 1 + 14 = 15. A child
    // declared as 1 with three own descriptors gets 22, plus 3 * 15, which makes 67. The parent's
    // value must therefore be final before a child is computed.
    float version = declared + float(7 * ownDescriptors);
    if (parent)
        version = parent->m_Version * 3.0f + version;
    return version;
}

// ---------------------------------------------------------------------------------------------
// Names and categories
// ---------------------------------------------------------------------------------------------

const char* CClassInfo::GetShortName() const
{
    // The capital after the "C" tells a prefix from an ordinary word: "CBoard" gives "Board",
    // while "Camera" stays whole. For the one-letter name "C" the second test reads the terminator
    // and fails.
    if (m_Name[0] == 'C' && m_Name[1] >= 'A' && m_Name[1] <= 'Z')
        return m_Name + 1;
    return m_Name;
}

void CClassInfo::GetDisplayName(CJString& out, const char* textToRemove) const
{
    bool derived = m_CustomDisplayName.IsEmpty();
    out = derived ? CJString(GetShortName()) : m_CustomDisplayName;

    // A name that equals the text to remove is kept, as cutting it would leave nothing to display.
    // The cut comes before the blanks go in, so the text is matched against the unspaced name.
    if (textToRemove && *textToRemove && out.Compare(textToRemove) != 0) {
        if (!out.RemoveSuffixNoCase(textToRemove)) {
            int32_t at = out.FindNoCase(textToRemove);
            if (at >= 0)
                out.Delete(uint32_t(at), CJString(textToRemove).GetLength());
        }
    }

    if (derived) {
        // Starts at 1 so that no blank precedes the first letter. "BoardSet" becomes "Board Set",
        // and consecutive capitals are each split off: "ABTest" becomes "A B Test".
        for (uint32_t i = 1; i < out.GetLength(); ++i) {
            uint16_t character = out.GetAt(i);
            if (character >= 'A' && character <= 'Z') {
                out.InsertChar(i, ' ');
                // The insertion moved the capital to i + 1; without this step the loop would meet
                // the same capital again and insert blanks forever.
                ++i;
            }
        }
    }
}

void CClassInfo::SetCategory(const CJString& category)
{
    m_Category = category;
    m_CategoryPath = category;
}

void CClassInfo::AppendCategory(const char* text)
{
    CJString addition(text);
    // The separator goes in only between two non-empty texts, so no category gains a leading or
    // trailing slash from here.
    if (m_Category.IsNotEmpty() && addition.IsNotEmpty())
        m_Category += "/";
    m_Category += addition;
    // Drops whatever AppendCategoryPath had added before, even when the text to append is empty.
    m_CategoryPath = m_Category;
}

void CClassInfo::AppendCategoryPath(const CJString& text)
{
    // Starts again from the category, so a second call replaces the first: with category "Board",
    // appending "A" and then "B" leaves "Board/B".
    m_CategoryPath = m_Category;
    if (m_CategoryPath.IsNotEmpty() && text.IsNotEmpty())
        m_CategoryPath += "/";
    m_CategoryPath += text;
}

bool CClassInfo::HasAlternativeName(const char* name) const
{
    // Looks at this record only; unlike ignored property names, older class names are not taken
    // from ancestors.
    for (uint32_t i = 0; i < m_AlternativeNames.GetCount(); ++i)
        if (CompareNoCase(m_AlternativeNames[i], name) == 0)
            return true;
    return false;
}

bool CClassInfo::IsIgnoredPropertyName(const char* name) const
{
    for (const CClassInfo* record = this; record; record = record->m_Parent)
        for (uint32_t i = 0; i < record->m_IgnoredPropertyNames.GetCount(); ++i)
            if (CompareNoCase(record->m_IgnoredPropertyNames[i], name) == 0)
                return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// The hierarchy
// ---------------------------------------------------------------------------------------------

bool CClassInfo::IsKindOf(const CClassInfo* record) const
{
    if (!record)
        return true;
    // Compares addresses, which works because a class's getter hands out the same record each
    // time.
    for (const CClassInfo* ancestor = this; ancestor; ancestor = ancestor->m_Parent)
        if (ancestor == record)
            return true;
    return false;
}

int32_t CClassInfo::GetClassListIndex() const
{
    return CClassInfoList::GetClassInfoList().IndexOf(this);
}

void CClassInfo::AddChildClass(CClassInfo* child)
{
    m_Children.Add(child);
    // Catches the new child up on what was registered before it existed; later registrations reach
    // it through m_Children.
    for (uint32_t i = 0; i < m_DynamicProperties->GetCount(); ++i)
        child->AddDynamicPropertyToSubtree(m_DynamicProperties->GetPropertyAt(i), m_DynamicProperties->GetMenuModeAt(i));
}

void CClassInfo::AddDynamicPropertyToSubtree(CProperty* property, int32_t menuMode)
{
    // Ends the recursion for this branch too. The same descriptor pointer is passed to every
    // level, so the test is by identity and not by name.
    if (m_DynamicProperties->Contains(property))
        return;
    property->SetDynamic();
    m_DynamicProperties->Add(property, menuMode);
    for (uint32_t i = 0; i < m_Children.GetCount(); ++i)
        m_Children[i]->AddDynamicPropertyToSubtree(property, menuMode);
}

uint32_t CClassInfo::CountConcreteDescendants() const
{
    uint32_t count = 0;
    for (uint32_t i = 0; i < m_Children.GetCount(); ++i) {
        const CClassInfo* child = m_Children[i];
        // An abstract child is not counted itself but is still descended into: one with two
        // concrete children adds 2. The record the call starts from is never counted.
        if (!child->m_Abstract)
            ++count;
        count += child->CountConcreteDescendants();
    }
    return count;
}

void CClassInfo::CollectConcreteDescendants(CArrayPOD<CClassInfo*>& records) const
{
    // Appends without clearing the array, each class ahead of its own descendants.
    for (uint32_t i = 0; i < m_Children.GetCount(); ++i) {
        CClassInfo* child = m_Children[i];
        if (!child->m_Abstract)
            records.Add(child);
        child->CollectConcreteDescendants(records);
    }
}

// ---------------------------------------------------------------------------------------------
// Descriptors
// ---------------------------------------------------------------------------------------------

const char* CClassInfo::GetName(uint32_t index)
{
    return index < m_PropertyCount ? m_Properties[index]->GetName() : nullptr;
}

CJString CClassInfo::GetNameString(uint32_t index)
{
    return index < m_PropertyCount ? CJString(m_Properties[index]->GetName()) : CJString();
}

CProperty* CClassInfo::GetLastProperty() const
{
    // This is an inherited clone as long as the class has declared no descriptor of its own.
    return m_PropertyCount ? m_Properties[m_PropertyCount - 1] : nullptr;
}

// The list grows by exactly one entry per descriptor: records are built once, at start-up.
void CClassInfo::AddProperty(CProperty* property, const char* file, int line)
{
    assert(property);
    property->SetSourceLocation(file, line);
    // Only the pointer array is replaced, so pointers to descriptors stay valid. Child records
    // cloned their descriptors when they were built, so one appended here afterwards does not
    // reach them.
    CProperty** properties = new ("Source/RequiredCode/ClassInfo", 522) CProperty*[m_PropertyCount + 1];
    for (uint32_t i = 0; i < m_PropertyCount; ++i)
        properties[i] = m_Properties[i];
    properties[m_PropertyCount] = property;
    delete[] m_Properties;
    m_Properties = properties;
    ++m_PropertyCount;
}

void CClassInfo::InheritProperties()
{
    // Sets the list up from scratch, so it has to come before the first AddProperty. With no
    // parent descriptors, m_Properties stays null and both counts are 0.
    uint32_t count = m_Parent ? m_Parent->m_PropertyCount : 0;
    m_InheritedCount = count;
    m_PropertyCount = count;
    if (!count)
        return;
    m_Properties = new ("Source/RequiredCode/ClassInfo", 498) CProperty*[count];
    // Clones rather than shared pointers, since each record deletes everything in its list.
    for (uint32_t i = 0; i < count; ++i)
        m_Properties[i] = m_Parent->m_Properties[i]->Clone();
}

CProperty* CClassInfo::FindProperty(const char* name, int32_t* index)
{
    if (index)
        *index = -1;
    if (!m_PropertyCount)
        return nullptr;

    // The cursor may have been left by a longer record or stand just past the last descriptor
    // here. It is only a hint: the name is still compared before anything is returned.
    if (g_FindPropertyCursor >= m_PropertyCount)
        g_FindPropertyCursor = 0;
    if (CompareNoCase(m_Properties[g_FindPropertyCursor]->GetName(), name) == 0) {
        if (index)
            *index = int32_t(g_FindPropertyCursor);
        return m_Properties[g_FindPropertyCursor++];
    }

    for (uint32_t i = 0; i < m_PropertyCount; ++i) {
        if (CompareNoCase(m_Properties[i]->GetName(), name) == 0) {
            if (index)
                *index = int32_t(i);
            // Puts the cursor back in step after a skipped or reordered name: a hit at index 4
            // makes the next call try index 5 first.
            g_FindPropertyCursor = i + 1;
            return m_Properties[i];
        }
    }

    // Older names only after every current name failed.
    for (uint32_t i = 0; i < m_PropertyCount; ++i) {
        const char* alternative = m_Properties[i]->GetAlternativeName().GetText();
        // An empty alternative name means there is none, so it must not match an empty search
        // name. A hit here leaves the cursor where it was.
        if (alternative[0] && CompareNoCase(alternative, name) == 0) {
            if (index)
                *index = int32_t(i);
            return m_Properties[i];
        }
    }
    return nullptr;
}

CProperty* CClassInfo::FindPropertyMatching(const char* name)
{
    for (uint32_t i = 0; i < m_PropertyCount; ++i)
        if (m_Properties[i]->MatchesName(name))
            return m_Properties[i];
    return nullptr;
}

// Two descriptors may share a value offset only as bit fields of one member (non-zero, disjoint
// masks), or when the first one asks to be left out of the check.
bool CClassInfo::CheckPropertiesUnique()
{
    for (uint32_t i = 0; i < m_PropertyCount; ++i) {
        CProperty* first = m_Properties[i];
        const char* firstName = first->GetName();
        for (uint32_t j = i + 1; j < m_PropertyCount; ++j) {
            CProperty* second = m_Properties[j];
            const char* secondName = second->GetName();
            // Descriptors without a name may repeat, but they still go through the offset test
            // below.
            if (firstName[0] && secondName[0] && CompareNoCase(firstName, secondName) == 0)
                return false;
            if (first->GetValueOffset() != second->GetValueOffset() || first->SkipsOffsetCheck())
                continue;
            uint32_t firstMask = first->GetBitMask();
            uint32_t secondMask = second->GetBitMask();
            // At one shared offset, masks 0x1 and 0x2 pass, while 0x1 and 0x3 fail because both
            // claim the lowest bit. A zero mask fails against any other.
            if (!firstMask || !secondMask || (firstMask & secondMask))
                return false;
        }
    }
    return true;
}

CProperty* CClassInfo::FindNextPropertyByOffset(int32_t offset)
{
    CProperty* next = nullptr;
    for (uint32_t i = 0; i < m_PropertyCount; ++i) {
        // Signed, so that a starting offset of -1 lies below 0 and the member at offset 0 can be
        // found. Among equal offsets the earliest descriptor in the list wins.
        int32_t candidate = int32_t(m_Properties[i]->GetValueOffset());
        if (candidate > offset && (!next || candidate < int32_t(next->GetValueOffset())))
            next = m_Properties[i];
    }
    return next;
}

// A walk over the descriptors in ascending value offset, for a developer to step through; it
// finds nothing wrong by itself.
bool CClassInfo::CheckLayout()
{
    int32_t offset = -1;
    // Each step needs a strictly larger offset, so the walk ends, and descriptors that share an
    // offset are visited once: offsets 8, 4, 8 give 4, then 8, then null.
    for (CProperty* property = FindNextPropertyByOffset(offset); property;
         property = FindNextPropertyByOffset(offset))
        offset = int32_t(property->GetValueOffset());
    return true;
}
