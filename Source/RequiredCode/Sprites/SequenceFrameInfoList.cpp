// The frame table of compiled sequence files.
#include "SequenceFrameInfoList.h"

#include "ArrayProperty.h"
#include "ObjectPointerProperty.h"
#include "PropertyTypes.h"

// ---- CFrameInfo ---------------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CFrameInfo, 3.0f)
{
    CLASS_PROPERTY(CIntProperty, "Left", nullptr, m_Left, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CIntProperty, "Top", nullptr, m_Top, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CIntProperty, "Right", nullptr, m_Right, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CIntProperty, "Bottom", nullptr, m_Bottom, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CIntProperty, "UpperLeftXOffset", nullptr, m_UpperLeftXOffset, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CIntProperty, "UpperLeftYOffset", nullptr, m_UpperLeftYOffset, PROPERTY_SHOWN, 0, nullptr, 0, 0);
}

// Left equals Right and Top equals Bottom, so a new info describes an empty rectangle until its
// members are filled in.
CFrameInfo::CFrameInfo()
    : m_Left(0), m_Top(0), m_Right(0), m_Bottom(0), m_UpperLeftXOffset(0), m_UpperLeftYOffset(0)
{
}

CFrameInfo::~CFrameInfo()
{
    DestructOwnProperties();
}

// ---- CSequenceFrameInfoList ---------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CSequenceFrameInfoList, 2.0f)
{
    // Elements are owned CFrameInfo pointers; a null element stands for an absent frame.
    CPObjectProperty* element = new (__FILE__, __LINE__)
        CPObjectProperty("Frame Info", 0, uint32_t(sizeof(CObject*)), CFrameInfo::SGetClassInfo(), PROPERTY_SHOWN,
                         nullptr, nullptr);
    // This property has to stay the first one added in this block: SGetInfosProperty finds it by
    // its place, not by its name.
    CPropertyArrayProperty* infos = new (__FILE__, __LINE__)
        CPropertyArrayProperty("Frame Infos", CLASS_MEMBER_OFFSET(ThisClass, m_ChildCount), uint32_t(sizeof(uint32_t)),
                               CLASS_MEMBER_OFFSET(ThisClass, m_ChildList), uint32_t(sizeof(CObject**)), element,
                               PROPERTY_SHOWN, nullptr);
    infos->SetMemberName("m_ChildList");
    SAddProperty(infos, __FILE__, __LINE__);
    // The member is a full 32-bit word, although the property presents it as a truth value.
    CLASS_PROPERTY(CBoolProperty, "WasRLE", nullptr, m_WasRLE, PROPERTY_SHOWN, 0u, nullptr);
    CLASS_PROPERTY(CUintProperty, "Flags", nullptr, m_Flags, PROPERTY_SHOWN, 0u, nullptr, 0u, 0u);
    CLASS_PROPERTY(CUintProperty, "BlitType", nullptr, m_BlitType, PROPERTY_SHOWN, 0u, nullptr, 0u, 0u);
    CLASS_PROPERTY(CFloatProperty, "FPS", nullptr, m_FPS, PROPERTY_SHOWN, 0.0f, nullptr, 0.0f, 0.0f, 1.0f);
}

CSequenceFrameInfoList::CSequenceFrameInfoList()
    : m_WasRLE(0), m_Flags(0), m_BlitType(0), m_FPS(0.0f)
{
}

// The array's release deletes every element, then the storage.
CSequenceFrameInfoList::~CSequenceFrameInfoList()
{
    DestructOwnProperties();
}

// An index equal to the inherited count is that of the first property the class adds itself, which
// is "Frame Infos". The cast is unchecked, so a property added ahead of it would be taken for the
// array.
CPropertyArrayProperty* CSequenceFrameInfoList::SGetInfosProperty()
{
    CClassInfo* record = SGetClassInfo();
    return static_cast<CPropertyArrayProperty*>(record->GetProperty(record->GetInheritedCount()));
}

// Three cases give null: an index past the end, an empty element, and an element of another class.
// Callers that must tell them apart compare the index with GetInfoCount first.
CFrameInfo* CSequenceFrameInfoList::GetInfo(uint32_t index) const
{
    // The index is unsigned, so a -1 passed by mistake arrives as 4294967295 and fails here as
    // well.
    if (index >= m_ChildCount)
        return nullptr;
    CObject* element = m_ChildList[index];
    // The storage is typed CObject*, so the class is tested before the cast.
    return element && element->IsKindOf(CFrameInfo::SGetClassInfo()) ? static_cast<CFrameInfo*>(element) : nullptr;
}

// The append goes through the array property, which was given the places of both m_ChildCount and
// m_ChildList, so that count and storage change together. AddElement answers the address of the
// new element, and the pointer is written there without a copy of the info.
void CSequenceFrameInfoList::AddInfo(CFrameInfo* info)
{
    CObject** slot = static_cast<CObject**>(SGetInfosProperty()->AddElement(this));
    *slot = info;
}
