// Publishers: subscribing, unsubscribing and publishing (also while subscribers change the list),
// the subscriber names, the old class name and the conversion of legacy subscribers.
#include "ObjectFilesTestSupport.h"

#include "ClassInfoList.h"
#include "Publisher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace objfiles;

namespace {

// A subscriber that records its notifications and may change the publisher while notified.
class CListener : public CObject
{
public:
    CListener(std::vector<std::string>& log, const char* name) : m_Log(log), m_Name(name) {}

    void Notify(intptr_t first, intptr_t second) override
    {
        m_Log.push_back(m_Name + ":" + std::to_string(first) + "," + std::to_string(second));
        if (m_OnNotify)
            m_OnNotify(this);
    }

    std::vector<std::string>&     m_Log;
    std::string                   m_Name;
    std::function<void(CListener*)> m_OnNotify;
};

class PublisherTest : public testing::Test
{
protected:
    PublisherTest() : m_P(m_Log, "P"), m_Q(m_Log, "Q"), m_R(m_Log, "R") {}

    void ExpectNamesMatchReferences()
    {
        m_Publisher.RefreshSubscriberNames();
        ASSERT_EQ(m_Publisher.GetSubscriberCount(), m_Publisher.GetSubscriberNameCount());
        for (uint32_t i = 0; i < m_Publisher.GetSubscriberCount(); ++i) {
            CObject* subscriber = m_Publisher.GetSubscriberReference(i)->m_pSubscriber;
            EXPECT_STREQ(subscriber ? subscriber->GetClassInfo()->GetClassName() : "(null)",
                         m_Publisher.GetSubscriberName(i));
        }
    }

    std::vector<std::string> m_Log;
    CListener   m_P, m_Q, m_R;
    CPublisher  m_Publisher;
};

} // namespace

TEST(PublisherClassTest, OldClassNameFindsThePublisher)
{
    EXPECT_EQ(CPublisher::SGetClassInfo(), GetClassInfoList().Find("CBroadcaster"));
    EXPECT_EQ(CPublisher::SGetClassInfo(), GetClassInfoList().Find("CPublisher"));
    EXPECT_NE(nullptr, GetClassInfoList().Find("CSubscriberReference"));
}

TEST_F(PublisherTest, PublishNotifiesFromTheLastReferenceToTheFirst)
{
    m_Publisher.Publish(1, 2);
    EXPECT_TRUE(m_Log.empty());

    m_Publisher.Subscribe(&m_P, 4, "m_P");
    m_Publisher.Subscribe(&m_Q, 8, "m_Q");
    m_Publisher.Subscribe(&m_R, 12, "m_R");
    ExpectNamesMatchReferences();
    EXPECT_EQ(4u, m_Publisher.GetSubscriberReference(0)->m_MemberOffset);
    EXPECT_STREQ("m_Q", m_Publisher.GetSubscriberReference(1)->m_MemberName.GetText());
    m_Publisher.Publish(7, -1);
    EXPECT_EQ((std::vector<std::string>{ "R:7,-1", "Q:7,-1", "P:7,-1" }), m_Log);
}

TEST_F(PublisherTest, UnsubscribeRemovesOnlyTheFirstReferenceOfTheObject)
{
    m_Publisher.Subscribe(&m_P, 0, "");
    m_Publisher.Subscribe(&m_Q, 0, "");
    m_Publisher.Subscribe(&m_P, 1, "second");
    m_Publisher.Unsubscribe(&m_R);
    EXPECT_EQ(3u, m_Publisher.GetSubscriberCount());
    m_Publisher.Unsubscribe(&m_P);
    ASSERT_EQ(2u, m_Publisher.GetSubscriberCount());
    EXPECT_EQ(&m_Q, m_Publisher.GetSubscriberReference(0)->m_pSubscriber);
    EXPECT_STREQ("second", m_Publisher.GetSubscriberReference(1)->m_MemberName.GetText());
    ExpectNamesMatchReferences();
}

TEST_F(PublisherTest, ReferenceWithoutSubscriberIsSkippedAndNamedNull)
{
    m_Publisher.Subscribe(&m_P, 0, "");
    m_Publisher.Subscribe(&m_Q, 0, "");
    m_Publisher.GetSubscriberReference(0)->m_pSubscriber = nullptr;
    m_Publisher.Publish(0, 0);
    EXPECT_EQ((std::vector<std::string>{ "Q:0,0" }), m_Log);
    // The names were built on subscribing and are rebuilt only when flagged.
    m_Publisher.RefreshSubscriberNames();
    EXPECT_STREQ("CObject", m_Publisher.GetSubscriberName(0));
    m_Publisher.ConvertLegacySubscribers();
    ExpectNamesMatchReferences();
    EXPECT_STREQ("(null)", m_Publisher.GetSubscriberName(0));
}

TEST_F(PublisherTest, SubscriberRemovingItselfIsNotNotifiedAgain)
{
    m_Publisher.Subscribe(&m_P, 0, "");
    m_Publisher.Subscribe(&m_Q, 0, "");
    m_Publisher.Subscribe(&m_R, 0, "");
    m_Q.m_OnNotify = [this](CListener* self) { m_Publisher.Unsubscribe(self); };
    m_Publisher.Publish(1, 1);
    EXPECT_EQ((std::vector<std::string>{ "R:1,1", "Q:1,1", "P:1,1" }), m_Log);
    EXPECT_EQ(2u, m_Publisher.GetSubscriberCount());
    ExpectNamesMatchReferences();
}

// Removing references below the one being notified moves the walk with them: nobody is skipped
// or notified twice.
TEST_F(PublisherTest, RemovalsBelowTheCurrentReferenceSkipNobody)
{
    CListener s(m_Log, "S");
    m_Publisher.Subscribe(&m_P, 0, "");
    m_Publisher.Subscribe(&m_Q, 0, "");
    m_Publisher.Subscribe(&m_R, 0, "");
    m_Publisher.Subscribe(&s, 0, "");
    s.m_OnNotify = [this](CListener*) { m_Publisher.Unsubscribe(&m_P); };
    m_Publisher.Publish(2, 2);
    EXPECT_EQ((std::vector<std::string>{ "S:2,2", "R:2,2", "Q:2,2" }), m_Log);
    ExpectNamesMatchReferences();
}

TEST_F(PublisherTest, SubscriberAddedWhilePublishingWaitsForTheNextPublication)
{
    m_Publisher.Subscribe(&m_P, 0, "");
    m_P.m_OnNotify = [this](CListener* self) {
        m_Publisher.Subscribe(&m_Q, 0, "");
        self->m_OnNotify = nullptr;
    };
    m_Publisher.Publish(3, 0);
    EXPECT_EQ((std::vector<std::string>{ "P:3,0" }), m_Log);
    m_Publisher.Publish(4, 0);
    EXPECT_EQ((std::vector<std::string>{ "P:3,0", "Q:4,0", "P:4,0" }), m_Log);
}

// The old layout kept a plain array of subscribers; after reading, they follow the references
// already there, last entry first, and are notified in their original order.
TEST_F(PublisherTest, LegacySubscribersAreConvertedAfterReading)
{
    m_Publisher.Subscribe(&m_R, 5, "kept");
    m_Publisher.m_LegacySubscribers.Add(&m_P);
    m_Publisher.m_LegacySubscribers.Add(&m_Q);
    m_Publisher.m_LegacySubscribers.Add(&m_R);
    m_Publisher.PostRead(nullptr);
    EXPECT_EQ(0u, m_Publisher.m_LegacySubscribers.GetCount());
    ASSERT_EQ(4u, m_Publisher.GetSubscriberCount());
    const CObject* expected[] = { &m_R, &m_R, &m_Q, &m_P };
    for (uint32_t i = 1; i < 4; ++i) {
        CSubscriberReference* reference = m_Publisher.GetSubscriberReference(i);
        EXPECT_EQ(expected[i], reference->m_pSubscriber) << i;
        EXPECT_EQ(CPublisher::kConvertedMemberOffset, reference->m_MemberOffset) << i;
        EXPECT_TRUE(reference->m_MemberName.IsEmpty()) << i;
    }
    EXPECT_TRUE(m_Publisher.AreNamesDirty());
    ExpectNamesMatchReferences();
    m_Log.clear();
    m_Publisher.Publish(0, 0);
    EXPECT_EQ((std::vector<std::string>{ "P:0,0", "Q:0,0", "R:0,0", "R:0,0" }), m_Log);
}

// In a pass that tracks references a legacy entry may name an object read later: the entry is
// converted only after the pass has filled it, so its reference holds the object, not the
// identifier that stood in for it.
TEST_F(PublisherTest, LegacyConversionWaitsForThePassToFillTheEntries)
{
    CObjectStream stream;
    AttachMemory(stream, FILE_READ, false);
    CReferencePatcher* patcher = stream.GetReferencePatcher();
    m_Publisher.m_LegacySubscribers.Add(nullptr);
    m_Publisher.m_LegacySubscribers.Add(nullptr);
    patcher->AddPatch(0x51, nullptr, &m_Publisher.m_LegacySubscribers[0]);
    patcher->RegisterLoadedObject(0x52, &m_Q);
    patcher->AddPatch(0x52, nullptr, &m_Publisher.m_LegacySubscribers[1]);
    patcher->RegisterLoadedObject(0x40, &m_Publisher);

    m_Publisher.PostRead(nullptr);
    EXPECT_EQ(0u, m_Publisher.GetSubscriberCount());
    EXPECT_EQ(2u, m_Publisher.m_LegacySubscribers.GetCount());

    patcher->RegisterLoadedObject(0x51, &m_P);
    stream.Finish();
    EXPECT_EQ(0u, m_Publisher.m_LegacySubscribers.GetCount());
    ASSERT_EQ(2u, m_Publisher.GetSubscriberCount());
    EXPECT_EQ(&m_Q, m_Publisher.GetSubscriberReference(0)->m_pSubscriber);
    EXPECT_EQ(&m_P, m_Publisher.GetSubscriberReference(1)->m_pSubscriber);
    EXPECT_FALSE(m_Publisher.AreNamesDirty());      // refreshed by the pass
    ExpectNamesMatchReferences();
}

TEST_F(PublisherTest, PublisherDestroyedDuringThePassIsForgotten)
{
    CObjectStream stream;
    AttachMemory(stream, FILE_READ, false);
    CReferencePatcher* patcher = stream.GetReferencePatcher();
    CPublisher* doomed = static_cast<CPublisher*>(CPublisher::SCreate(__FILE__, __LINE__));
    doomed->m_LegacySubscribers.Add(nullptr);
    CPatcherMark beforeRead = patcher->GetMark();
    patcher->AddPatch(0x99, nullptr, &doomed->m_LegacySubscribers[0]);
    doomed->PostRead(nullptr);
    EXPECT_EQ(0u, doomed->GetSubscriberCount());
    EXPECT_EQ(1u, patcher->GetDeferredPublisherCount());

    // Its field goes with the read that failed; the publisher itself tells the pass it is gone.
    patcher->DiscardSince(CPatcherMark{ beforeRead.m_Pending, beforeRead.m_Loaded, 1 });
    delete doomed;
    EXPECT_EQ(0u, patcher->GetDeferredPublisherCount());
    stream.Finish();
}
