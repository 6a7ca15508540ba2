// Publishers: subscribing, unsubscribing and publishing (also while subscribers change the list),
// the subscriber names, the old class name and the conversion of legacy subscribers.
#include "ObjectFilesTestSupport.h"

#include "ClassInfoList.h"
#include "FileTestSupport.h"
#include "ObjectFile.h"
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
    // The log is kept by reference, so several listeners write into one vector and the order of
    // its entries is the order of notification. The vector has to outlive the listeners bound to
    // it.
    CListener(std::vector<std::string>& log, const char* name) : m_Log(log), m_Name(name) {}

    void Notify(intptr_t first, intptr_t second) override
    {
        // The entry is written before the callback runs, so a listener that changes the list still
        // shows up in the log at its own turn. Notify(7, -1) on the listener "R" adds "R:7,-1".
        m_Log.push_back(m_Name + ":" + std::to_string(first) + "," + std::to_string(second));
        if (m_OnNotify)
            m_OnNotify(this);
    }

    std::vector<std::string>&     m_Log;
    std::string                   m_Name;
    std::function<void(CListener*)> m_OnNotify;
};

// One publisher and three listeners that share one log, enough to tell the order of notification
// and the effect of a change to the list. The listeners start without a callback, so they only
// record until a test gives them one.
class PublisherTest : public testing::Test
{
protected:
    PublisherTest() : m_P(m_Log, "P"), m_Q(m_Log, "Q"), m_R(m_Log, "R") {}

    // Compares the names with the references one by one after a refresh. CListener declares no
    // class info of its own, so a listener is expected under the name "CObject". The ASSERT leaves
    // only this helper: it keeps the loop from running over lists of different lengths, but the
    // calling test goes on.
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

    // The order of these members matters: the log is constructed before the listeners that bind to
    // it, and the publisher comes last so that it is destroyed while the three listeners still
    // exist.
    std::vector<std::string> m_Log;
    CListener   m_P, m_Q, m_R;
    CPublisher  m_Publisher;
};

} // namespace

// Stored files depend on these registered names. Both class names have to lead to the same class
// info, or data written under the old one would not be read as a publisher.
TEST(PublisherClassTest, ClassesAndTheirStoredPropertiesAreRegistered)
{
    EXPECT_EQ(CPublisher::SGetClassInfo(), GetClassInfoList().Find("CBroadcaster"));
    CClassInfo* publisher = GetClassInfoList().Find("CPublisher");
    ASSERT_EQ(CPublisher::SGetClassInfo(), publisher);
    ASSERT_NE(nullptr, publisher->FindProperty("Subscriber"));
    ASSERT_NE(nullptr, publisher->FindProperty("Objects Listening"));
    EXPECT_EQ(PROPERTY_READ_ONLY, publisher->FindProperty("Objects Listening")->GetEditMode());
    EXPECT_STREQ("m_pSubscribers", publisher->FindProperty("Objects Listening")->GetMemberName().GetText());
    // The array of the old layout keeps the plain property name "Subscriber", while the current
    // references are stored under "Objects Listening". The two arrays can therefore stand side by
    // side in one text.
    EXPECT_STREQ("m_LegacySubscribers", publisher->FindProperty("Subscriber")->GetMemberName().GetText());

    CClassInfo* reference = GetClassInfoList().Find("CSubscriberReference");
    ASSERT_NE(nullptr, reference);
    const char* names[] = { "Subscriber", "Member Offset", "Member Name" };
    for (uint32_t i = 0; i < 3; ++i) {
        // Indexing starts behind the inherited properties, so the loop checks the order of
        // registration as well as the names: the inherited count plus 0 has to be "Subscriber",
        // plus 1 "Member Offset" and plus 2 "Member Name".
        CProperty* property = reference->GetProperty(reference->GetInheritedCount() + i);
        ASSERT_NE(nullptr, property);
        EXPECT_STREQ(names[i], property->GetName());
        EXPECT_EQ(PROPERTY_READ_ONLY, property->GetEditMode());
    }
}

// A text that tracks references brings back every subscription, with the publisher itself as a
// subscriber where it was one.
TEST(PublisherFileTest, SubscriptionsSurviveATrackedTextPass)
{
    CPublisher* source = static_cast<CPublisher*>(CPublisher::SCreate(__FILE__, __LINE__));
    source->ResetToDefaults();
    // A subscription to itself shows whether the reference is resolved inside the pass: in the
    // pasted object it has to lead to the copy and not back to the source.
    source->Subscribe(source, 4, "m_Self");
    // A reference without a subscriber has to keep its place and its offset through the text, so
    // the count stays 2.
    source->Subscribe(nullptr, 8, "");
    uint32_t length = 0;
    uint8_t* text = WriteObjectTextToMemory(source, &length);
    CObject* pasted = CreateObjectFromMemory(text, length);
    // The buffer comes from new[] and belongs to the caller. The copy was created while the source
    // still existed, so their addresses differ and the pointer check further down can't pass by
    // mistake.
    delete[] text;
    delete source;
    ASSERT_NE(nullptr, pasted);
    ASSERT_TRUE(pasted->IsKindOf(CPublisher::SGetClassInfo()));
    CPublisher* copy = static_cast<CPublisher*>(pasted);
    ASSERT_EQ(2u, copy->GetSubscriberCount());
    EXPECT_EQ(copy, copy->GetSubscriberReference(0)->m_pSubscriber);
    EXPECT_EQ(4u, copy->GetSubscriberReference(0)->m_MemberOffset);
    EXPECT_STREQ("m_Self", copy->GetSubscriberReference(0)->m_MemberName.GetText());
    EXPECT_EQ(nullptr, copy->GetSubscriberReference(1)->m_pSubscriber);
    EXPECT_EQ(8u, copy->GetSubscriberReference(1)->m_MemberOffset);
    EXPECT_FALSE(copy->AreNamesDirty());        // refreshed when the pass ended
    ASSERT_EQ(2u, copy->GetSubscriberNameCount());
    EXPECT_STREQ("CPublisher", copy->GetSubscriberName(0));
    EXPECT_STREQ("(null)", copy->GetSubscriberName(1));
    delete pasted;
}

// The legacy array names an object stored later in the text (one of the subscriber references):
// the conversion waits until the pass has filled the entry, so the new reference holds that
// object and not the identifier that stood in for it.
TEST(PublisherFileTest, LegacyEntryNamingALaterObjectIsConvertedAfterTheReferencesResolve)
{
    // Identifier 0x10 is the publisher itself, known by the time the legacy array is read; 0x30
    // belongs to the reference stored after that array, so the first legacy entry can't be
    // resolved yet when it is read.
    const std::string text =
        "CBroadcaster\r\n{\r\n"
        "\tObject ID=0x00000010\r\n"
        "\tSubscriber=Array\r\n\t{\r\n"
        "\t\tItem Count=2\r\n"
        "\t\tSubscriber=0x00000030 (CSubscriberReference)\r\n"
        "\t\tSubscriber=0x00000010 (CPublisher)\r\n"
        "\t}\r\n"
        "\tObjects Listening=Array\r\n\t{\r\n"
        "\t\tSubscriber Ref=CSubscriberReference\r\n\t\t{\r\n"
        "\t\t\tObject ID=0x00000030\r\n"
        "\t\t\tMember Offset=4\r\n"
        "\t\t\tMember Name=m_Thing\r\n"
        "\t\t}\r\n"
        "\t}\r\n"
        "}\r\n";
    CObject* pasted = CreateObjectFromMemory(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()));
    ASSERT_NE(nullptr, pasted);
    ASSERT_TRUE(pasted->IsKindOf(CPublisher::SGetClassInfo()));
    CPublisher* publisher = static_cast<CPublisher*>(pasted);
    EXPECT_EQ(0u, publisher->m_LegacySubscribers.GetCount());
    ASSERT_EQ(3u, publisher->GetSubscriberCount());
    CSubscriberReference* stored = publisher->GetSubscriberReference(0);
    EXPECT_STREQ("m_Thing", stored->m_MemberName.GetText());
    // The stored reference keeps index 0 and the converted ones follow, last legacy entry first:
    // the second entry (0x10, the publisher) lands at index 1 and the first (0x30, the stored
    // reference) at index 2.
    EXPECT_EQ(publisher, publisher->GetSubscriberReference(1)->m_pSubscriber);
    EXPECT_EQ(stored, publisher->GetSubscriberReference(2)->m_pSubscriber);
    EXPECT_EQ(CPublisher::kConvertedMemberOffset, publisher->GetSubscriberReference(2)->m_MemberOffset);
    ASSERT_EQ(3u, publisher->GetSubscriberNameCount());
    EXPECT_STREQ("CSubscriberReference", publisher->GetSubscriberName(2));
    delete pasted;
}

// Object files are read with references ignored: a file of the old layout, under the old class
// name, gives references without subscribers.
TEST(PublisherFileTest, OldFileLoadsAsAPublisherWithEmptyConvertedReferences)
{
    // One entry names an identifier and the other is blank. With references ignored both end as
    // null, yet each still becomes a reference, so the count of 2 survives.
    FileTestSupport::WriteDiskFile("Old.txt",
        "CBroadcaster\r\n{\r\n\tSubscriber=Array\r\n\t{\r\n\t\tItem Count=2\r\n"
        "\t\tSubscriber=0x00000030 (CTile)\r\n\t\tSubscriber=\r\n\t}\r\n}\r\n");
    CObject* loaded = LoadObjectFromFile("Old.txt", 0, false, nullptr, false);
    ASSERT_NE(nullptr, loaded);
    ASSERT_TRUE(loaded->IsKindOf(CPublisher::SGetClassInfo()));
    CPublisher* publisher = static_cast<CPublisher*>(loaded);
    EXPECT_EQ(0u, publisher->m_LegacySubscribers.GetCount());
    ASSERT_EQ(2u, publisher->GetSubscriberCount());
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(nullptr, publisher->GetSubscriberReference(i)->m_pSubscriber);
        EXPECT_EQ(CPublisher::kConvertedMemberOffset, publisher->GetSubscriberReference(i)->m_MemberOffset);
    }
    delete loaded;
}

// Subscribing appends, so an index follows the order of subscription, while a publication walks
// from the highest index down: P, Q, R are notified as R, Q, P.
TEST_F(PublisherTest, PublishNotifiesFromTheLastReferenceToTheFirst)
{
    // Publishing with no reference in the list has to do nothing.
    m_Publisher.Publish(1, 2);
    EXPECT_TRUE(m_Log.empty());

    m_Publisher.Subscribe(&m_P, 4, "m_P");
    m_Publisher.Subscribe(&m_Q, 8, "m_Q");
    m_Publisher.Subscribe(&m_R, 12, "m_R");
    ExpectNamesMatchReferences();
    EXPECT_EQ(4u, m_Publisher.GetSubscriberReference(0)->m_MemberOffset);
    EXPECT_STREQ("m_Q", m_Publisher.GetSubscriberReference(1)->m_MemberName.GetText());
    // The negative value checks that both arguments reach the subscribers with their sign.
    m_Publisher.Publish(7, -1);
    EXPECT_EQ((std::vector<std::string>{ "R:7,-1", "Q:7,-1", "P:7,-1" }), m_Log);
}

// An object may be subscribed more than once, and each call of Unsubscribe takes away one
// reference, the one with the lowest index.
TEST_F(PublisherTest, UnsubscribeRemovesOnlyTheFirstReferenceOfTheObject)
{
    m_Publisher.Subscribe(&m_P, 0, "");
    m_Publisher.Subscribe(&m_Q, 0, "");
    m_Publisher.Subscribe(&m_P, 1, "second");
    // R was never subscribed, so the call has to leave the three references alone.
    m_Publisher.Unsubscribe(&m_R);
    EXPECT_EQ(3u, m_Publisher.GetSubscriberCount());
    // The list P, Q, P becomes Q, P: the reference that is left is the one named "second", now at
    // index 1.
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
    // Writing the field directly goes past Subscribe and Unsubscribe, so nothing flags the names
    // as out of date.
    m_Publisher.GetSubscriberReference(0)->m_pSubscriber = nullptr;
    m_Publisher.Publish(0, 0);
    EXPECT_EQ((std::vector<std::string>{ "Q:0,0" }), m_Log);
    // The names were built on subscribing and are rebuilt only when flagged.
    m_Publisher.RefreshSubscriberNames();
    // The refresh before this did nothing because no flag was set, so the name still tells the
    // class of the former subscriber.
    EXPECT_STREQ("CObject", m_Publisher.GetSubscriberName(0));
    // No legacy entry is waiting, but the call still gets the names rebuilt by the time the helper
    // has refreshed them, and the null subscriber shows.
    m_Publisher.ConvertLegacySubscribers();
    ExpectNamesMatchReferences();
    EXPECT_STREQ("(null)", m_Publisher.GetSubscriberName(0));
}

// Q sits at index 1 and is removed in the middle of its own notification. R at index 2 has had its
// turn by then, and P at index 0 still has to get one.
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
    // S at index 3 removes P at index 0, so Q, R and S move down to 0, 1 and 2. The walk has to go
    // on with R at index 1; going on at index 2 would notify S a second time.
    s.m_OnNotify = [this](CListener*) { m_Publisher.Unsubscribe(&m_P); };
    m_Publisher.Publish(2, 2);
    EXPECT_EQ((std::vector<std::string>{ "S:2,2", "R:2,2", "Q:2,2" }), m_Log);
    ExpectNamesMatchReferences();
}

// A new reference is appended above the index the walk has reached, and the walk only goes down,
// so it is not met before the next publication.
TEST_F(PublisherTest, SubscriberAddedWhilePublishingWaitsForTheNextPublication)
{
    m_Publisher.Subscribe(&m_P, 0, "");
    m_P.m_OnNotify = [this](CListener* self) {
        m_Publisher.Subscribe(&m_Q, 0, "");
        // Clearing the callback keeps the second publication from subscribing Q again. It has to
        // be the last statement, because it destroys the closure whose captured pointer the
        // Subscribe call uses.
        self->m_OnNotify = nullptr;
    };
    m_Publisher.Publish(3, 0);
    EXPECT_EQ((std::vector<std::string>{ "P:3,0" }), m_Log);
    // Q now has index 1 and P index 0, so Q is notified first.
    m_Publisher.Publish(4, 0);
    EXPECT_EQ((std::vector<std::string>{ "P:3,0", "Q:4,0", "P:4,0" }), m_Log);
}

// The old layout kept a plain array of subscribers; after reading, they follow the references
// already there, last entry first, and are notified in their original order.
TEST_F(PublisherTest, LegacySubscribersAreConvertedAfterReading)
{
    // A reference that exists before the conversion has to keep index 0 and must not be replaced.
    m_Publisher.Subscribe(&m_R, 5, "kept");
    m_Publisher.m_LegacySubscribers.Add(&m_P);
    m_Publisher.m_LegacySubscribers.Add(&m_Q);
    m_Publisher.m_LegacySubscribers.Add(&m_R);
    // No pass is waiting to fill these entries, so PostRead converts them at once.
    m_Publisher.PostRead(nullptr);
    EXPECT_EQ(0u, m_Publisher.m_LegacySubscribers.GetCount());
    ASSERT_EQ(4u, m_Publisher.GetSubscriberCount());
    // Index 0 is the kept reference, which the loop leaves out. The legacy entries P, Q, R follow
    // it as R, Q, P, because the conversion takes the last entry first.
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
    // The downward walk undoes the reversed conversion: indices 3, 2 and 1 give P, Q, R as in the
    // old array, and the kept reference to R comes last.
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
    // Nothing is registered under 0x51 yet, so entry 0 holds that number in place of a pointer.
    // Entry 1 is filled at once, because 0x52 is registered before its patch is added.
    patcher->AddPatch(0x51, nullptr, &m_Publisher.m_LegacySubscribers[0]);
    patcher->RegisterLoadedObject(0x52, &m_Q);
    patcher->AddPatch(0x52, nullptr, &m_Publisher.m_LegacySubscribers[1]);
    patcher->RegisterLoadedObject(0x40, &m_Publisher);

    // Entry 1 is ready, but entry 0 still stands for 0x51, and converting now would copy that
    // number as a pointer. The whole array waits, so the order of the entries is kept.
    m_Publisher.PostRead(nullptr);
    EXPECT_EQ(0u, m_Publisher.GetSubscriberCount());
    EXPECT_EQ(2u, m_Publisher.m_LegacySubscribers.GetCount());

    patcher->RegisterLoadedObject(0x51, &m_P);
    // Finish first fills entry 0 with P and then converts the array from its last entry, which
    // puts Q at index 0 and P at index 1.
    stream.Finish();
    EXPECT_EQ(0u, m_Publisher.m_LegacySubscribers.GetCount());
    ASSERT_EQ(2u, m_Publisher.GetSubscriberCount());
    EXPECT_EQ(&m_Q, m_Publisher.GetSubscriberReference(0)->m_pSubscriber);
    EXPECT_EQ(&m_P, m_Publisher.GetSubscriberReference(1)->m_pSubscriber);
    EXPECT_FALSE(m_Publisher.AreNamesDirty());      // refreshed by the pass
    ExpectNamesMatchReferences();
}

// A publisher whose conversion is put off is remembered by the patcher until the pass ends. If it
// is destroyed earlier it has to leave that list, or Finish would work on a deleted object.
TEST_F(PublisherTest, PublisherDestroyedDuringThePassIsForgotten)
{
    CObjectStream stream;
    AttachMemory(stream, FILE_READ, false);
    CReferencePatcher* patcher = stream.GetReferencePatcher();
    CPublisher* doomed = static_cast<CPublisher*>(CPublisher::SCreate(__FILE__, __LINE__));
    doomed->m_LegacySubscribers.Add(nullptr);
    // The mark is taken before the patch is added, so discarding back to it drops the pending
    // field inside the publisher.
    CPatcherMark beforeRead = patcher->GetMark();
    patcher->AddPatch(0x99, nullptr, &doomed->m_LegacySubscribers[0]);
    doomed->PostRead(nullptr);
    EXPECT_EQ(0u, doomed->GetSubscriberCount());
    EXPECT_EQ(1u, patcher->GetDeferredPublisherCount());

    // Its field goes with the read that failed; the publisher itself tells the pass it is gone.
    patcher->DiscardSince(CPatcherMark{ beforeRead.m_Pending, beforeRead.m_Loaded, 1 });
    delete doomed;
    EXPECT_EQ(0u, patcher->GetDeferredPublisherCount());
    // The pass ends after the publisher is gone, with neither its field nor the publisher itself
    // left to work on.
    stream.Finish();
}
