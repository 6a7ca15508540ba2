// Messages: small value objects with a type number, broadcast to every game plug-in, which decide
// by the number whether a message concerns them. Type numbers come from a registry of type names.
#pragma once

#include "JString.h"

#include <stdint.h>

class CDynamicList;

// The registry of message type names; a type's number is its index, in registration order from 0.
// Made on first use, whatever the order in which modules initialise, and destroyed at exit.
CDynamicList&   GetMessageTypeList();
// The number of the type name: its index when registered already (names ignore case), otherwise
// the name is appended and its new index answered.
uint32_t        RegisterMessageType(const char* name);
const char*     GetMessageTypeName(uint32_t type);      // null for a number never handed out

// A message lives for one broadcast: the sender makes it (usually on the stack), hands it to the
// plug-in list and destroys it. Receivers never keep it.
class CMessage
{
public:
    explicit                CMessage(const char* typeName);
    explicit                CMessage(uint32_t type);
    virtual                 ~CMessage();

    bool                    IsType(const char* typeName) const; // the registered name, ignoring case
    uint32_t                GetType() const             { return m_Type; }

    uint32_t                m_Type;             // index in the message-type registry
    uint32_t                m_Reserved;         // 0 when made; nothing reads it
};

// ---- The messages the engine sends ---------------------------------------------------------
// Each class registers its own name as its type name before main runs; SGetType answers that
// number (and registers it first when called during another module's start-up).

class CChangedGammaMessage : public CMessage
{
public:
    explicit                CChangedGammaMessage(float gamma);
    static uint32_t         SGetType();

    float                   m_Gamma;            // the new brightness
};

class CChangedAntiAliasingMessage : public CMessage
{
public:
                            CChangedAntiAliasingMessage();
    static uint32_t         SGetType();
};

class CCharacterTypedMessage : public CMessage
{
public:
    explicit                CCharacterTypedMessage(int32_t character);
    static uint32_t         SGetType();

    int32_t                 m_Character;        // the typed character's code
};

class CDoIdleProcessingMessage : public CMessage
{
public:
                            CDoIdleProcessingMessage();
    static uint32_t         SGetType();
};

class CPlaySoundMessage : public CMessage
{
public:
    explicit                CPlaySoundMessage(const char* soundName);
    explicit                CPlaySoundMessage(const CJString& soundName);
                            ~CPlaySoundMessage() override;
    static uint32_t         SGetType();

    CJString                m_SoundName;        // as "UI/Button Action.wav"
};
