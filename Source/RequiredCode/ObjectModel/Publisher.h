// Publishers and their subscribers: a publisher keeps each subscription as a small stored object
// of its own, so that the list travels with the publisher in object files, and notifies every
// subscriber when it publishes.
#pragma once

#include "ArrayPOD.h"
#include "JString.h"
#include "Object.h"

#include <stdint.h>

// One subscription. Destroying it leaves the subscriber alone.
class CSubscriberReference : public CObject
{
    DECLARE_CLASS_INFO(CSubscriberReference, CObject)
public:
                        CSubscriberReference();
                        ~CSubscriberReference() override;

    CObject*            m_pSubscriber;      // the object to notify; not owned, may be null
    uint32_t            m_MemberOffset;     // given when subscribing; 0xFFFFFFFF when converted from the old layout
    CJString            m_MemberName;       // given when subscribing; empty when converted
};

// Files of an older layout kept the subscribers as a plain array "Subscriber"; reading converts
// them into subscriber references. Files may name the class "CBroadcaster".
class CPublisher : public CObject
{
    DECLARE_CLASS_INFO(CPublisher, CObject)
public:
    static constexpr uint32_t kConvertedMemberOffset = 0xFFFFFFFFu;

                        CPublisher();
                        ~CPublisher() override;         // deletes the references, last first

    // Converts the legacy subscribers, unless a reading pass still has to fill them: the
    // conversion then waits until the pass has resolved its references.
    void                PostRead(CGenericTypedCObjectPointer* place) override;

    // Notifies the subscribers from the last reference to the first. A subscriber may subscribe
    // or unsubscribe while it is notified: new references wait for the next publication, and
    // every remaining reference is still notified once.
    void                Publish(intptr_t first, intptr_t second);
    void                Subscribe(CObject* subscriber, uint32_t memberOffset, const char* memberName);
    void                Unsubscribe(CObject* subscriber);       // the first reference to it; nothing when none
    void                RefreshSubscriberNames();               // only when flagged dirty
    // Moves the legacy subscribers into new references, last entry first, and flags the names.
    void                ConvertLegacySubscribers();

    uint32_t            GetSubscriberCount() const              { return m_pSubscribers.GetCount(); }
    CSubscriberReference* GetSubscriberReference(uint32_t i) const { return m_pSubscribers[i]; }
    // The class name of each reference's subscriber, "(null)" for none; valid after a refresh.
    uint32_t            GetSubscriberNameCount() const          { return m_SubscriberNames.GetCount(); }
    const char*         GetSubscriberName(uint32_t i) const     { return m_SubscriberNames[i]; }
    bool                AreNamesDirty() const                   { return m_NamesDirty != 0; }

    CArrayPOD<CSubscriberReference*> m_pSubscribers;    // owned; property "Objects Listening"
    CArrayPOD<CObject*> m_LegacySubscribers;            // not owned; property "Subscriber"; empty after a read

private:
    CSubscriberReference* NewReference(CObject* subscriber, uint32_t memberOffset, const char* memberName);

    CArrayPOD<const char*> m_SubscriberNames;   // per reference, the class-list text of its subscriber's class
    int32_t             m_NamesDirty;           // the names must be rebuilt; set after construction
    int32_t             m_CurrentIndex;         // the reference Publish is notifying; -1 outside Publish
};
