// Frame channels: the channel classes, the channel-type table and the "Channel List3" dynamic
// property that carries a frame's channels.
#include "FrameChannel.h"

#include "ArrayProperty.h"
#include "Frame.h"
#include "ListChoiceProperty.h"
#include "ObjectPointerProperty.h"
#include "StaticContentsList.h"

namespace {

const char* const kSourcePlace = "Source/RequiredCode/FrameChannels";

// The entry without a name ends the table. A new type goes before it, with a code equal to its
// index and a matching value in EFrameChannelType.
const CCodeTableEntry kChannelTypes[] = {
    { FRAME_CHANNEL_ZBUFFER, "ZBuffer", nullptr },
    { FRAME_CHANNEL_NORMALS, "Normals", nullptr },
    { 2, nullptr, nullptr }
};

} // namespace

CCodeTableList& GetFrameChannelTypeList()
{
    static CCodeTableList s_Types(kChannelTypes);
    return s_Types;
}

// ---------------------------------------------------------------------------------------------
// Start-up: both classes, then the channel list property on every frame class.
// ---------------------------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CFrameChannel, 1.0f)
{
    CLASS_PROPERTY(CListProperty, "ChannelType", nullptr, m_ChannelType, PROPERTY_SHOWN,
                   &GetFrameChannelTypeList(), nullptr, nullptr, 0);
    CLASS_POINTER_PROPERTY("Channel", m_pChannel, PROPERTY_SHOWN, nullptr, nullptr);
}

IMPLEMENT_CLASS_INFO(CFrameChannelList, 1.0f)
{
    CLASS_ARRAY_PROPERTY("Channels/Channels", m_Channels, PROPERTY_SHOWN, nullptr,
                         ELEMENT_POINTER_PROPERTY(CFrameChannel, "Channels/Channel", PROPERTY_SHOWN, nullptr));
}

// The static is made by whichever call comes first, be it the start-up variable below or other
// start-up code that needs the property earlier. The lambda therefore registers it exactly once,
// whatever the order of static initialisation.
CPObjectProperty* GetFrameChannelListProperty()
{
    static CPObjectProperty* const s_pChannels = [] {
        CPObjectProperty* channels = new (kSourcePlace, __LINE__)
            CPObjectProperty("Channel List3", 0, uint32_t(sizeof(CObject*)), CFrameChannelList::SGetClassInfo(),
                             PROPERTY_HIDDEN, nullptr, CPObjectProperty::Setter());
        // Channels are rebuilt from their source images; the text form of a frame never holds them.
        channels->SetInText(false);
        RegisterDynamicProperty(CFrameInterface::SGetClassInfo(), channels, DYNAMIC_MENU_NONE, nullptr);
        return channels;
    }();
    return s_pChannels;
}

namespace {
// Nothing reads this variable; its initialiser makes sure the property is registered at start-up,
// even if no channel is ever asked for.
[[maybe_unused]] CPObjectProperty* const g_pChannelListRegistered = GetFrameChannelListProperty();
} // namespace

// ---------------------------------------------------------------------------------------------
// CFrameChannel and CFrameChannelList
// ---------------------------------------------------------------------------------------------

CFrameChannel::CFrameChannel()
    : m_ChannelType(FRAME_CHANNEL_ZBUFFER), m_pChannel(nullptr)
{
}

CFrameChannel::~CFrameChannel()
{
    // Releases the channel frame through the registered "Channel" property, so there is no delete
    // of m_pChannel here. It has to run in this destructor, while the member still exists.
    DestructOwnProperties();
}

CFrameChannelList::CFrameChannelList()
{
}

CFrameChannelList::~CFrameChannelList()
{
    // The same for the array: the channels go through the "Channels/Channels" property, and each
    // takes its own frame with it.
    DestructOwnProperties();
}

// The caller must not delete the frame afterwards. The returned channel stays owned by the list.
CFrameChannel* CFrameChannelList::AddChannel(int32_t type, CFrame* channelFrame)
{
    CFrameChannel* channel = new (kSourcePlace, __LINE__) CFrameChannel;
    channel->m_ChannelType = type;
    channel->m_pChannel = channelFrame;
    m_Channels.Add(channel);
    return channel;
}

// The first channel of the type decides, even if its frame is null: a later one of the same type
// is not looked at. After adding two ZBuffer channels, the first one's frame is returned.
CFrame* CFrameChannelList::FindChannel(int32_t type) const
{
    for (uint32_t i = 0; i < m_Channels.GetCount(); ++i) {
        const CFrameChannel* channel = m_Channels[i];
        if (channel && channel->m_ChannelType == type)
            return channel->m_pChannel;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Channels of an object
// ---------------------------------------------------------------------------------------------

namespace {

// The property holds a plain CObject pointer, so the class is checked before the cast; an object
// of another class counts as no list.
CFrameChannelList* FindChannelList(const CObject* object)
{
    CObject* held = GetFrameChannelListProperty()->GetDynamicObject(object);
    if (!held || !held->IsKindOf(CFrameChannelList::SGetClassInfo()))
        return nullptr;
    return static_cast<CFrameChannelList*>(held);
}

} // namespace

void AddFrameChannel(CObject* object, int32_t type, CFrame* channelFrame)
{
    CFrameChannelList* list = FindChannelList(object);
    if (!list) {
        list = new (kSourcePlace, __LINE__) CFrameChannelList;
        list->ResetToDefaults();
        // The object owns the list from here on. The list is attached while still empty, and the
        // channel is added below in the same way for a new and an existing list.
        GetFrameChannelListProperty()->SetDynamicObject(object, list);
    }
    list->AddChannel(type, channelFrame);
}

CFrame* GetFrameChannel(const CObject* object, int32_t type)
{
    const CFrameChannelList* list = FindChannelList(object);
    return list ? list->FindChannel(type) : nullptr;
}
