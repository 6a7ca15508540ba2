// Publishers and subscriber references.
#include "Publisher.h"

#include "ArrayProperty.h"
#include "ObjectPointerProperty.h"
#include "ObjectReferenceProperty.h"
#include "Property.h"
#include "PropertyTypes.h"
#include "ReferencePatcher.h"
#include "ValueProperties.h"

namespace {

// Keeps a publisher's subscriptions as owned reference objects and notifies their subscribers by
// walking the list backwards. Reading may instead fill the legacy array, whose entries PostRead
// turns into references at once or, while a field is still pending, hands to the reference
// patcher, which calls back through the hook below after filling its fields. A parallel list of
// class names must match the references index by index; a dirty flag marks when it has to be
// rebuilt, and subscribing and unsubscribing refresh it before they touch either list.
const char kNullSubscriberName[] = "(null)";

// How reading passes reach publishers once their fields are filled.
class CPublisherPatchHook : public CPublisherHook
{
public:
    CPublisher* AsPublisher(CObject* object) override
    {
        // The class test guards the downcast; null makes the patcher pass over loaded objects that
        // are not publishers.
        return object->IsKindOf(CPublisher::SGetClassInfo()) ? static_cast<CPublisher*>(object) : nullptr;
    }
    void        ConvertLegacySubscribers(CPublisher* publisher) override { publisher->ConvertLegacySubscribers(); }
    void        RefreshSubscriberNames(CPublisher* publisher) override   { publisher->RefreshSubscriberNames(); }
};

CPublisherPatchHook g_PublisherPatchHook;

} // namespace

// ---- CSubscriberReference -------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CSubscriberReference, 1.0f)
{
    CLASS_REFERENCE_PROPERTY("Subscriber", m_pSubscriber, PROPERTY_READ_ONLY, nullptr);
    CLASS_PROPERTY(CUintProperty, "Member Offset", nullptr, m_MemberOffset, PROPERTY_READ_ONLY, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CJStringProperty, "Member Name", nullptr, m_MemberName, PROPERTY_READ_ONLY, "", nullptr);
}

CSubscriberReference::CSubscriberReference()
    : m_pSubscriber(nullptr), m_MemberOffset(0)
{
}

CSubscriberReference::~CSubscriberReference()
{
    DestructOwnProperties();
}

// ---- CPublisher -----------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CPublisher, 4.0f)
{
    CPObjectReferenceProperty* legacy = new (__FILE__, __LINE__) CPObjectReferenceProperty(
        "Subscriber", 0, uint32_t(sizeof(CObject*)), CObject::SGetClassInfo(), PROPERTY_SHOWN, nullptr);
    legacy->SetSourceLocation(__FILE__, __LINE__);
    CLASS_ARRAY_PROPERTY("Subscriber", m_LegacySubscribers, PROPERTY_HIDDEN, nullptr, legacy);
    CLASS_ARRAY_PROPERTY("Objects Listening", m_pSubscribers, PROPERTY_READ_ONLY, nullptr,
                         ELEMENT_POINTER_PROPERTY(CSubscriberReference, "Subscriber Ref", PROPERTY_READ_ONLY, nullptr));
    SAddAlternativeName("CBroadcaster");
}

// An index of -1 lies below every list position, so Unsubscribe leaves it alone outside Publish.
CPublisher::CPublisher()
    : m_NamesDirty(1), m_CurrentIndex(-1)
{
    // Each construction sets the same static hook, so repeating it changes nothing, and the
    // patcher has it before any publisher can be deferred.
    CReferencePatcher::SSetPublisherHook(&g_PublisherPatchHook);
}

// The references go last first; the property walk then releases the emptied arrays.
CPublisher::~CPublisher()
{
    // A reading pass may hold this publisher as a raw pointer in its deferred list and would
    // otherwise call into it after destruction.
    CReferencePatcher::SForgetPublisher(this);
    m_pSubscribers.DeleteAll();
    DestructOwnProperties();
}

CSubscriberReference* CPublisher::NewReference(CObject* subscriber, uint32_t memberOffset, const char* memberName)
{
    CSubscriberReference* reference = static_cast<CSubscriberReference*>(
        CSubscriberReference::SCreate("Source/RequiredCode/Publisher", __LINE__));
    // Defaults go in first so that the assignments below have the last word.
    reference->ResetToDefaults();
    reference->m_pSubscriber = subscriber;
    reference->m_MemberOffset = memberOffset;
    reference->m_MemberName = memberName;
    return reference;
}

// In a pass that tracks references a legacy entry may still hold the parked identifier of an
// object stored later in the stream; moving it now would copy the identifier away from the
// field the pass is going to fill.
void CPublisher::PostRead(CGenericTypedCObjectPointer* place)
{
    // One pending entry is enough to defer the whole array, so the search stops at the first
    // patcher found.
    CReferencePatcher* waiting = nullptr;
    for (uint32_t i = 0; i < m_LegacySubscribers.GetCount() && !waiting; ++i)
        waiting = CReferencePatcher::SFindPatcherOfPendingField(&m_LegacySubscribers[i]);
    if (waiting)
        waiting->DeferLegacyConversion(this);
    else
        ConvertLegacySubscribers();
    CObject::PostRead(place);
}

void CPublisher::ConvertLegacySubscribers()
{
    // Legacy entries A, B, C are appended as C, B, A; Publish walks backwards and so notifies A,
    // B, C. Null entries become references too.
    while (m_LegacySubscribers.GetCount() > 0) {
        uint32_t last = m_LegacySubscribers.GetCount() - 1;
        m_pSubscribers.Add(NewReference(m_LegacySubscribers[last], kConvertedMemberOffset, ""));
        m_LegacySubscribers.RemoveAt(last);
    }
    // No names were added for the new references, so the lists no longer match.
    m_NamesDirty = 1;
}

void CPublisher::RefreshSubscriberNames()
{
    if (!m_NamesDirty)
        return;
    m_SubscriberNames.SetCount(0);
    for (uint32_t i = 0; i < m_pSubscribers.GetCount(); ++i) {
        CObject* subscriber = m_pSubscribers[i]->m_pSubscriber;
        m_SubscriberNames.Add(subscriber ? subscriber->GetClassInfo()->GetClassName() : kNullSubscriberName);
    }
    m_NamesDirty = 0;
}

// The walk keeps its place in m_CurrentIndex, which Unsubscribe moves down when it removes a
// reference below it, so removals at any place neither skip nor repeat a subscriber.
void CPublisher::Publish(intptr_t first, intptr_t second)
{
    RefreshSubscriberNames();
    // A subscriber may publish again from Notify, which reuses m_CurrentIndex; the saved value
    // puts the outer walk back at its place.
    int32_t outer = m_CurrentIndex;
    // If the reference at 2 is being notified and the one at 0 is removed, the index drops to 1
    // and the loop's decrement reaches 0, where the former 1 now lies. An empty list starts at -1
    // and ends at once.
    for (m_CurrentIndex = int32_t(m_pSubscribers.GetCount()) - 1; m_CurrentIndex >= 0; --m_CurrentIndex) {
        // Notify can shrink the list, so the index is tested against the current count and steps
        // down until it fits.
        if (uint32_t(m_CurrentIndex) >= m_pSubscribers.GetCount())
            continue;
        if (CObject* subscriber = m_pSubscribers[uint32_t(m_CurrentIndex)]->m_pSubscriber)
            subscriber->Notify(first, second);
    }
    m_CurrentIndex = outer;
}

void CPublisher::Subscribe(CObject* subscriber, uint32_t memberOffset, const char* memberName)
{
    // With stale names, the name added below would land at a different index than its reference.
    RefreshSubscriberNames();
    m_pSubscribers.Add(NewReference(subscriber, memberOffset, memberName));
    m_SubscriberNames.Add(subscriber ? subscriber->GetClassInfo()->GetClassName() : kNullSubscriberName);
}

void CPublisher::Unsubscribe(CObject* subscriber)
{
    RefreshSubscriberNames();
    for (uint32_t i = 0; i < m_pSubscribers.GetCount(); ++i) {
        if (m_pSubscribers[i]->m_pSubscriber != subscriber)
            continue;
        m_pSubscribers.DeleteAt(i);
        m_SubscriberNames.RemoveAt(i);
        // Removing the very reference being notified leaves the index alone, because the loop's
        // own decrement already moves to the next lower one.
        if (int32_t(i) < m_CurrentIndex)
            --m_CurrentIndex;
        return;
    }
}
