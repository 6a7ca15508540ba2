// The plug-in list: joining and leaving, broadcasts in order, and changes of the list while a
// broadcast runs.
#include "GamePlugIn.h"
#include "Message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_Calls;       // "name:type" for every message offered

// Takes the message when told to, and can act on the list while it is being asked.
class CProbe : public CGamePlugIn
{
public:
    // A probe joins the global list simply by being constructed, so the order in which a test
    // creates its probes is the order in which they are asked.
    explicit CProbe(const char* name, bool consume = false) : m_Name(name), m_Consume(consume) {}

    // The call is logged before the action runs, so a probe that deletes itself still shows up in
    // g_Calls.
    bool HandleMessage(CMessage* message) override
    {
        g_Calls.push_back(m_Name + ":" + std::to_string(message->m_Type));
        // The action may delete this probe, so nothing of it is read afterwards.
        const bool consume = m_Consume;
        if (m_OnMessage)
            m_OnMessage(this, message);
        return consume;
    }

    std::string m_Name;
    bool        m_Consume;
    // A plain function pointer accepts lambdas without captures, so an action reaches its data
    // through self, m_pOther or a static.
    void        (*m_OnMessage)(CProbe* self, CMessage* message) = nullptr;
    CProbe*     m_pOther = nullptr;     // the plug-in the action works on
};

class GamePlugInTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_Calls.clear();
        // Plug-ins may already be listed when a test starts, so the tests count and index from
        // this number instead of from zero.
        m_BaseCount = GetGamePlugInList().GetCount();
    }

    uint32_t m_BaseCount = 0;
};

// A receiver for the object-function plug-in.
class CTarget
{
public:
    bool OnMessage(CMessage* message)
    {
        m_Types.push_back(message->m_Type);
        return m_Answer;
    }

    std::vector<uint32_t> m_Types;
    bool                  m_Answer = true;
};

// SetUp leaves this vector alone; the tests that use it clear it themselves.
std::vector<uint32_t> g_FunctionTypes;

bool RecordFunction(CMessage* message)
{
    g_FunctionTypes.push_back(message->m_Type);
    return true;
}

} // namespace

TEST_F(GamePlugInTest, PlugInsJoinInOrderAndLeaveKeepingTheOrder)
{
    // This one is on the heap so that it can leave ahead of b and c, which live until the end of
    // the test.
    CProbe* a = new CProbe("a");
    CProbe b("b");
    CProbe c("c");
    CGamePlugInList& list = GetGamePlugInList();
    ASSERT_EQ(m_BaseCount + 3, list.GetCount());
    EXPECT_EQ(a, list.GetAt(m_BaseCount));
    EXPECT_EQ(&c, list.GetAt(m_BaseCount + 2));

    delete a;
    EXPECT_EQ(m_BaseCount + 2, list.GetCount());
    EXPECT_EQ(&b, list.GetAt(m_BaseCount));
    EXPECT_EQ((int32_t)m_BaseCount + 1, list.IndexOf(&c));
    // b is still alive here and is destroyed later while no longer listed, so leaving has to
    // tolerate a plug-in that is not in the list.
    list.Remove(&b);                                // removing twice: the second does nothing
    list.Remove(&b);
    EXPECT_EQ(m_BaseCount + 1, list.GetCount());
    EXPECT_EQ(&c, list.GetAt(m_BaseCount));
}

TEST_F(GamePlugInTest, BroadcastAsksEveryPlugInAndAnswersWhetherAnyTookIt)
{
    CMessage message(7u);
    {
        CProbe first("first", true);
        CProbe second("second", true);
        // A true answer from the first probe does not end the broadcast: the second is still
        // offered the message.
        EXPECT_TRUE(GetGamePlugInList().Broadcast(&message));
        EXPECT_EQ((std::vector<std::string>{ "first:7", "second:7" }), g_Calls);
    }
    g_Calls.clear();
    {
        CProbe first("first", false);
        CProbe second("second", true);
        CProbe third("third", false);
        // Only the middle probe answers true, so the result can be neither the first answer nor
        // the last one alone.
        EXPECT_TRUE(GetGamePlugInList().Broadcast(&message));
        EXPECT_EQ(3u, g_Calls.size());
    }
    g_Calls.clear();
    {
        CProbe first("first", false);
        CProbe second("second", false);
        EXPECT_FALSE(GetGamePlugInList().Broadcast(&message));
        EXPECT_EQ(2u, g_Calls.size());
    }
    g_Calls.clear();
    // The probes above are gone by now, so the list is empty here only if nothing was listed
    // before the test.
    if (m_BaseCount == 0) {
        EXPECT_FALSE(GetGamePlugInList().Broadcast(&message));     // an empty list
    }
}

TEST_F(GamePlugInTest, DestroyedPlugInGetsNoLaterBroadcasts)
{
    CMessage message(3u);
    CProbe first("first");
    CProbe* middle = new CProbe("middle");
    CProbe last("last");
    delete middle;
    GetGamePlugInList().Broadcast(&message);
    EXPECT_EQ((std::vector<std::string>{ "first:3", "last:3" }), g_Calls);
}

TEST_F(GamePlugInTest, PlugInLeavingDuringABroadcastSkipsNobody)
{
    CMessage message(5u);
    CProbe first("first");
    CProbe* second = new CProbe("second");
    CProbe third("third");
    CProbe* fourth = new CProbe("fourth");
    CProbe fifth("fifth");
    // The second deletes itself; the third deletes the fourth, which is still to come.
    second->m_OnMessage = [](CProbe* self, CMessage*) { delete self; };
    third.m_pOther = fourth;
    third.m_OnMessage = [](CProbe* self, CMessage*) { delete self->m_pOther; };

    // Counted from m_BaseCount, the second probe leaves place 1 and the third moves into it, so a
    // loop that simply went on to place 2 would miss the third. The third then removes the fourth
    // from place 2, the fifth moves up, and it is the next to be asked.
    GetGamePlugInList().Broadcast(&message);
    EXPECT_EQ((std::vector<std::string>{ "first:5", "second:5", "third:5", "fifth:5" }), g_Calls);
    EXPECT_EQ(m_BaseCount + 3, GetGamePlugInList().GetCount());
}

TEST_F(GamePlugInTest, PlugInLeavingBeforeTheCurrentOneShiftsNobodyOut)
{
    CMessage message(5u);
    CProbe* first = new CProbe("first");
    CProbe second("second");
    CProbe third("third");
    second.m_pOther = first;
    second.m_OnMessage = [](CProbe* self, CMessage*) { delete self->m_pOther; };
    // The first probe leaves place 0 while the second, at place 1, is being asked. The third moves
    // from place 2 to place 1, so the broadcast has to step back with it or it would end early.
    // One broadcast is all this set-up allows, because m_pOther points to a deleted probe
    // afterwards.
    GetGamePlugInList().Broadcast(&message);
    EXPECT_EQ((std::vector<std::string>{ "first:5", "second:5", "third:5" }), g_Calls);
}

TEST_F(GamePlugInTest, PlugInJoiningDuringABroadcastWaitsForTheNext)
{
    static CProbe* s_Joined = nullptr;
    CMessage message(9u);
    CProbe first("first");
    first.m_OnMessage = [](CProbe*, CMessage*) {
        // The first probe is asked in both broadcasts; without this test the second one would
        // create another probe and lose the pointer to the earlier one.
        if (!s_Joined)
            s_Joined = new CProbe("joined");
    };
    CProbe second("second");
    GetGamePlugInList().Broadcast(&message);
    EXPECT_EQ((std::vector<std::string>{ "first:9", "second:9" }), g_Calls);
    g_Calls.clear();
    GetGamePlugInList().Broadcast(&message);
    EXPECT_EQ((std::vector<std::string>{ "first:9", "second:9", "joined:9" }), g_Calls);
    delete s_Joined;
    s_Joined = nullptr;     // a repeated run joins again
}

TEST_F(GamePlugInTest, NestedBroadcastsKeepTheirOwnPlaces)
{
    CMessage outer(1u);
    CProbe first("first");
    CProbe* second = new CProbe("second");
    CProbe third("third");
    // While the outer message is offered, the first plug-in broadcasts an inner one, during
    // which the second plug-in leaves.
    first.m_pOther = second;
    first.m_OnMessage = [](CProbe* self, CMessage* message) {
        // The first plug-in is also offered the inner message. Returning here keeps it from
        // broadcasting again without end.
        if (message->m_Type != 1u)
            return;
        CProbe* other = self->m_pOther;
        other->m_OnMessage = [](CProbe* me, CMessage*) { delete me; };
        CMessage inner(2u);
        GetGamePlugInList().Broadcast(&inner);
    };
    // Both broadcasts are running when the second plug-in leaves place 1. The inner one is at that
    // place and must step back to reach the third; the outer one is still at place 0 and must stay
    // there. Its next plug-in is then the third, so "second:1" does not appear.
    GetGamePlugInList().Broadcast(&outer);
    EXPECT_EQ((std::vector<std::string>{ "first:1", "first:2", "second:2", "third:2", "third:1" }),
              g_Calls);
}

TEST_F(GamePlugInTest, ObjectFunctionPlugInTakesItsTypeOrEveryMessage)
{
    CTarget target;
    // The type parameter is signed so that -1 can stand for every message, hence the cast of the
    // unsigned type number.
    CGamePlugInObjectFunction<CTarget> typed(&target, &CTarget::OnMessage,
                                             (int32_t)CCharacterTypedMessage::SGetType());
    CTarget everything;
    everything.m_Answer = false;
    CGamePlugInObjectFunction<CTarget> all(&everything, &CTarget::OnMessage, -1);

    CCharacterTypedMessage key('x');
    CPlaySoundMessage sound("UI/Button Switch.wav");
    // The target called "everything" answers false, so a true result can come only from the typed
    // plug-in.
    EXPECT_TRUE(GetGamePlugInList().Broadcast(&key));
    EXPECT_FALSE(GetGamePlugInList().Broadcast(&sound));
    EXPECT_EQ((std::vector<uint32_t>{ CCharacterTypedMessage::SGetType() }), target.m_Types);
    EXPECT_EQ((std::vector<uint32_t>{ CCharacterTypedMessage::SGetType(), CPlaySoundMessage::SGetType() }),
              everything.m_Types);
}

TEST_F(GamePlugInTest, FunctionPlugInBoundByNameSharesTheClassNumber)
{
    g_FunctionTypes.clear();
    CGamePlugInFunctionPointer byName(RecordFunction, "cplaysoundmessage");
    // The name was given in lower case, so the lookup has to ignore case to arrive at the number
    // of the class.
    EXPECT_EQ((int32_t)CPlaySoundMessage::SGetType(), byName.m_MessageType);

    // A name no class registers yet gets a new number, and a message made by name later reaches it.
    CGamePlugInFunctionPointer early(RecordFunction, "Remove Button Border");
    CMessage border("Remove Button Border");
    EXPECT_EQ((uint32_t)early.m_MessageType, border.m_Type);

    CGamePlugInFunctionPointer byNumber(RecordFunction, (int32_t)CDoIdleProcessingMessage::SGetType());
    CPlaySoundMessage sound("UI/Button Action.wav");
    CDoIdleProcessingMessage idle;
    EXPECT_TRUE(GetGamePlugInList().Broadcast(&sound));
    EXPECT_TRUE(GetGamePlugInList().Broadcast(&border));
    EXPECT_TRUE(GetGamePlugInList().Broadcast(&idle));
    // Three plug-ins share one function, so a message that reached more than the plug-in bound to
    // its type would appear here twice.
    EXPECT_EQ((std::vector<uint32_t>{ sound.m_Type, border.m_Type, idle.m_Type }), g_FunctionTypes);
}

TEST_F(GamePlugInTest, FunctionPlugInWithoutTypeTakesEveryMessage)
{
    g_FunctionTypes.clear();
    CGamePlugInFunctionPointer any(RecordFunction);
    EXPECT_EQ(-1, any.m_MessageType);
    CChangedAntiAliasingMessage antiAliasing;
    CChangedGammaMessage gamma(0.5f);
    EXPECT_TRUE(GetGamePlugInList().Broadcast(&antiAliasing));
    EXPECT_TRUE(GetGamePlugInList().Broadcast(&gamma));
    EXPECT_EQ(2u, g_FunctionTypes.size());
}
