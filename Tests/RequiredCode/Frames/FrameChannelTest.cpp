// Frame channels: the classes and their properties, the channel list that a frame gets on its
// first channel, look-up by type, and ownership of the channel frames.
#include "ClassInfo.h"
#include "ClassInfoList.h"
#include "Frame.h"
#include "FrameChannel.h"
#include "ListChoiceProperty.h"
#include "ObjectPointerProperty.h"
#include "StaticContentsList.h"

#include <gtest/gtest.h>

namespace {

// This tally is shared by the whole file and is not cleared between tests, so a test that checks
// absolute counts has to zero it first.
int g_CountedFramesDestroyed = 0;

class CCountedFrame : public CFrame
{
public:
    ~CCountedFrame() override           { ++g_CountedFramesDestroyed; }
};

// The 2 by 2 frame belongs to the caller until it is passed to AddFrameChannel; from then on it is
// deleted along with the frame it was attached to.
CFrame* NewFrame(uint32_t depth)
{
    CFrame* frame = new (__FILE__, __LINE__) CFrame;
    frame->Create(2, 2, depth);
    return frame;
}

TEST(FrameChannel, ClassesAndPropertiesAreRegistered)
{
    CClassInfo* channel = CClassInfoList::GetClassInfoList().Find("CFrameChannel");
    ASSERT_EQ(CFrameChannel::SGetClassInfo(), channel);
    EXPECT_EQ(CObject::SGetClassInfo(), channel->GetParent());
    EXPECT_FALSE(channel->IsAbstract());
    // A class lists its inherited properties first, so the inherited count is also the index of
    // its first own property: ChannelType sits at own, Channel at own + 1.
    const uint32_t own = channel->GetInheritedCount();
    ASSERT_EQ(own + 2, channel->GetCount());
    EXPECT_STREQ("ChannelType", channel->GetProperty(own)->GetName());
    EXPECT_STREQ("Channel", channel->GetProperty(own + 1)->GetName());
    CListProperty* type = dynamic_cast<CListProperty*>(channel->GetProperty(own));
    ASSERT_NE(nullptr, type);
    // No object is passed because the names belong to the property, not to one channel. Their
    // order matters: a stored channel type is shown as the name at its position.
    CVirtualArray* names = type->GetList(nullptr);
    ASSERT_EQ(2u, names->GetCount());
    EXPECT_STREQ("ZBuffer", names->GetName(0));
    EXPECT_STREQ("Normals", names->GetName(1));
    CPObjectProperty* held = dynamic_cast<CPObjectProperty*>(channel->GetProperty(own + 1));
    ASSERT_NE(nullptr, held);
    EXPECT_EQ(CFrame::SGetClassInfo(), held->GetRequiredClass());

    CClassInfo* list = CClassInfoList::GetClassInfoList().Find("CFrameChannelList");
    ASSERT_EQ(CFrameChannelList::SGetClassInfo(), list);
    ASSERT_EQ(list->GetInheritedCount() + 1, list->GetCount());
    CProperty* channels = list->GetProperty(list->GetInheritedCount());
    EXPECT_STREQ("Channels", channels->GetName());
    EXPECT_STREQ("Channels", channels->GetGroupName().GetText());

    CFrameChannel* made = static_cast<CFrameChannel*>(channel->Create(__FILE__, __LINE__));
    ASSERT_NE(nullptr, made);
    // The defaults checked below are those set by ResetToDefaults; nothing is asserted about a
    // channel that has merely been created.
    made->ResetToDefaults();
    EXPECT_EQ(FRAME_CHANNEL_ZBUFFER, made->m_ChannelType);
    EXPECT_EQ(nullptr, made->m_pChannel);
    CJString text;
    type->ValueToText(made, text);
    EXPECT_STREQ("ZBuffer", text.GetText());
    delete made;
}

TEST(FrameChannel, ChannelListPropertyIsOnEveryFrameClassAndNeverInText)
{
    CPObjectProperty* property = GetFrameChannelListProperty();
    EXPECT_STREQ("Channel List3", property->GetName());
    EXPECT_FALSE(property->IsInText());
    EXPECT_EQ(CFrameChannelList::SGetClassInfo(), property->GetRequiredClass());
    EXPECT_TRUE(property->IsRegisteredDynamic(CFrameInterface::SGetClassInfo()));
    EXPECT_TRUE(property->IsRegisteredDynamic(CFrame::SGetClassInfo()));
}

TEST(FrameChannel, FirstChannelCreatesTheListAndTheFirstOfATypeIsFound)
{
    CFrame frame;
    EXPECT_EQ(nullptr, GetFrameChannel(&frame, FRAME_CHANNEL_ZBUFFER)) << "no list yet";
    // This runs after the failed look-up on purpose: asking for a channel must not create the list
    // as a side effect.
    EXPECT_FALSE(GetFrameChannelListProperty()->HasDynamicValue(&frame));

    CFrame* normals = NewFrame(24);
    CFrame* firstDepth = NewFrame(32);
    CFrame* secondDepth = NewFrame(32);
    // Normals go in first, so the next depth look-up has to reject an entry of another type
    // instead of merely finding the list empty.
    AddFrameChannel(&frame, FRAME_CHANNEL_NORMALS, normals);
    EXPECT_EQ(nullptr, GetFrameChannel(&frame, FRAME_CHANNEL_ZBUFFER));
    AddFrameChannel(&frame, FRAME_CHANNEL_ZBUFFER, firstDepth);
    AddFrameChannel(&frame, FRAME_CHANNEL_ZBUFFER, secondDepth);
    EXPECT_EQ(normals, GetFrameChannel(&frame, FRAME_CHANNEL_NORMALS));
    EXPECT_EQ(firstDepth, GetFrameChannel(&frame, FRAME_CHANNEL_ZBUFFER)) << "the first added wins";

    CFrameChannelList* list =
        static_cast<CFrameChannelList*>(GetFrameChannelListProperty()->GetDynamicObject(&frame));
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(3u, list->m_Channels.GetCount());
    // Entries stay in the order they were added (normals, firstDepth, secondDepth), which is why
    // index 2 holds the depth frame that look-up by type never returns.
    EXPECT_EQ(secondDepth, list->m_Channels[2]->m_pChannel) << "both of one type are kept";

    // Null entries are passed over.
    CFrameChannel* first = list->m_Channels[0];
    list->m_Channels[0] = nullptr;
    EXPECT_EQ(nullptr, list->FindChannel(FRAME_CHANNEL_NORMALS));
    EXPECT_EQ(firstDepth, list->FindChannel(FRAME_CHANNEL_ZBUFFER));
    // The entry is put back before the frame goes out of scope. The list deletes what it holds, so
    // a slot left null would leak this channel and its normals frame.
    list->m_Channels[0] = first;
}

TEST(FrameChannel, ChannelFramesLiveAndDieWithTheirFrame)
{
    g_CountedFramesDestroyed = 0;
    CFrame* frame = NewFrame(32);
    AddFrameChannel(frame, FRAME_CHANNEL_ZBUFFER, new (__FILE__, __LINE__) CCountedFrame);
    AddFrameChannel(frame, FRAME_CHANNEL_NORMALS, new (__FILE__, __LINE__) CCountedFrame);
    EXPECT_EQ(0, g_CountedFramesDestroyed);
    // Deleting the frame takes its channel list, the channels and their frames with it, so both
    // counted frames go without any further call.
    delete frame;
    EXPECT_EQ(2, g_CountedFramesDestroyed);

    // A list that was never attached to a frame owns its channels in the same way. The tally
    // carries on from 2, so 3 means exactly one more destruction.
    CFrameChannelList* list = new (__FILE__, __LINE__) CFrameChannelList;
    list->ResetToDefaults();
    list->AddChannel(FRAME_CHANNEL_NORMALS, new (__FILE__, __LINE__) CCountedFrame);
    delete list;
    EXPECT_EQ(3, g_CountedFramesDestroyed);
}

} // namespace
