// The message-type registry and the engine's message classes.
#include "Message.h"

#include "DynamicList.h"
#include "StringParse.h"

// Keeps the table that turns message type names into numbers, and builds the engine's messages on
// top of it. Each message class looks its name up once, in SGetType, and its constructors pass the
// cached number to CMessage. A static object at the end of the registration code calls every
// SGetType, so the numbers exist even if no message is ever made.
CDynamicList& GetMessageTypeList()
{
    static CDynamicList s_Types;
    return s_Types;
}

uint32_t RegisterMessageType(const char* name)
{
    CDynamicList& types = GetMessageTypeList();
    // The -1 passed here is the answer for an unknown name, which keeps it distinct from index 0,
    // a valid type.
    int32_t found = types.FindIndex(name, -1);
    if (found != -1)
        return (uint32_t)found;
    return (uint32_t)types.Add(name);
}

const char* GetMessageTypeName(uint32_t type)
{
    return GetMessageTypeList().GetName(type);
}

// ---------------------------------------------------------------------------------------------
// CMessage
// ---------------------------------------------------------------------------------------------

CMessage::CMessage(const char* typeName) : m_Type(RegisterMessageType(typeName)), m_Reserved(0)
{
}

// The number is taken as given, without checking it against the registry.
CMessage::CMessage(uint32_t type) : m_Type(type), m_Reserved(0)
{
}

CMessage::~CMessage()
{
}

bool CMessage::IsType(const char* typeName) const
{
    const char* name = GetMessageTypeName(m_Type);
    // Names are compared instead of numbers, so asking about an unregistered name answers false
    // and does not add it to the registry. A message whose number has no name matches nothing.
    return name && typeName && CompareNoCase(name, typeName) == 0;
}

// ---------------------------------------------------------------------------------------------
// The engine's messages
// ---------------------------------------------------------------------------------------------

// Each number is registered once, by whichever comes first: the start-up registration below or a
// constructor running during another module's start-up. The type name is the class name.
#define DEFINE_MESSAGE_TYPE(TMessage)                                                         \
    uint32_t TMessage::SGetType()                                                             \
    {                                                                                         \
        static const uint32_t s_Type = RegisterMessageType(#TMessage);                        \
        return s_Type;                                                                        \
    }

DEFINE_MESSAGE_TYPE(CChangedAntiAliasingMessage)
DEFINE_MESSAGE_TYPE(CCharacterTypedMessage)
DEFINE_MESSAGE_TYPE(CDoIdleProcessingMessage)
DEFINE_MESSAGE_TYPE(CPlaySoundMessage)
DEFINE_MESSAGE_TYPE(CChangedGammaMessage)

#undef DEFINE_MESSAGE_TYPE

namespace {

// Every type number exists before main, in this order.
struct CMessageTypeRegistration
{
    CMessageTypeRegistration()
    {
        // On an empty registry these calls hand out 0 to 4. If another module's start-up has
        // already made a CPlaySoundMessage, that type holds 0 and the others get 1 to 4 in this
        // order, so code should compare with SGetType and not with fixed numbers.
        CChangedAntiAliasingMessage::SGetType();
        CCharacterTypedMessage::SGetType();
        CDoIdleProcessingMessage::SGetType();
        CPlaySoundMessage::SGetType();
        CChangedGammaMessage::SGetType();
    }
} g_MessageTypeRegistration;

} // namespace

CChangedGammaMessage::CChangedGammaMessage(float gamma) : CMessage(SGetType()), m_Gamma(gamma)
{
}

CChangedAntiAliasingMessage::CChangedAntiAliasingMessage() : CMessage(SGetType())
{
}

CCharacterTypedMessage::CCharacterTypedMessage(int32_t character)
    : CMessage(SGetType()), m_Character(character)
{
}

// There is no payload: the type number is all a receiver gets.
CDoIdleProcessingMessage::CDoIdleProcessingMessage() : CMessage(SGetType())
{
}

CPlaySoundMessage::CPlaySoundMessage(const char* soundName)
    : CMessage(SGetType()), m_SoundName(soundName)
{
}

CPlaySoundMessage::CPlaySoundMessage(const CJString& soundName)
    : CMessage(SGetType()), m_SoundName(soundName)
{
}

CPlaySoundMessage::~CPlaySoundMessage()
{
}
