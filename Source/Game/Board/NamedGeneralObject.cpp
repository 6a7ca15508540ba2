// The look-up of named tuning objects in the general-objects list.
#include "NamedGeneralObject.h"

#include "Console.h"
#include "GeneralObjects.h"
#include "JString.h"
#include "TrackedAllocator.h"
#include "VirtualArray.h"

namespace {

// Finds tuning objects by name once and by index from then on. Each getter links itself into a
// static chain when constructed, which lets SForgetAll reset them together; Fetch then repeats the
// name search on its next call.
CNamedGeneralObjectBase*& GetFirstNamedGeneralObject()
{
    static CNamedGeneralObjectBase* s_First = nullptr;
    return s_First;
}

} // namespace

[[noreturn]] void ReportNamedItemOfWrongClass(CVirtualArray* list, uint32_t index, CObject* item,
                                              const CClassInfo* expected)
{
    CJString name = list->GetNameString(index);
    // Format receives both names as narrow text through %s, so wide ones are converted first.
    if (name.IsWide())
        name.MakeNarrow();
    CJString listName = list->GetListName();
    if (listName.IsWide())
        listName.MakeNarrow();
    CJString text;
    text.Format("The item \"%s\" of the \"%s\" list is %s%s%s, but the game needs an object of class \"%s\".",
                name.GetText(), listName.GetText(),
                item ? "of class \"" : "an item that could not be loaded",
                item ? item->GetClassInfo()->GetClassName() : "", item ? "\"" : "",
                expected->GetClassName());
    ShowSystemMessage("Fatal Error", text.GetText());
    ExitFatal();
}

CNamedGeneralObjectBase::CNamedGeneralObjectBase(const char* name)
    : m_pName(name), m_Index(-1), m_pNext(GetFirstNamedGeneralObject())
{
    // The initialiser has already saved the old head in m_pNext, so the new getter goes in front.
    // Nothing unlinks it, so a getter must live as long as the chain is used.
    GetFirstNamedGeneralObject() = this;
}

void CNamedGeneralObjectBase::SForgetAll()
{
    for (CNamedGeneralObjectBase* getter = GetFirstNamedGeneralObject(); getter; getter = getter->m_pNext)
        getter->m_Index = -1;
}

CObject* CNamedGeneralObjectBase::Fetch(const CClassInfo* expected)
{
    CGeneralObjectArray* list = GetGeneralObjectArray();
    if (m_Index < 0)
        m_Index = int32_t(list->FindIndexOrDie(m_pName, -1));
    CObject* item = list->GetItem(uint32_t(m_Index));
    // Checked at every call, because the item may have been loaded anew since the last one.
    if (!item || !item->IsKindOf(expected))
        ReportNamedItemOfWrongClass(list, uint32_t(m_Index), item, expected);
    return item;
}
