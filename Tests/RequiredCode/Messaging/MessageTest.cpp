// Message types, the engine's messages and their delivery through the plug-in list.
#include "DynamicList.h"
#include "GamePlugIn.h"
#include "Message.h"

#include <gtest/gtest.h>

#include <ctype.h>

#include <string>
#include <vector>

namespace {

// Records the sound names of the play-sound messages it is offered.
class CSoundRecorder : public CGamePlugIn
{
public:
    bool HandleMessage(CMessage* message) override
    {
        if (message->m_Type != CPlaySoundMessage::SGetType())
            return false;
        m_Names.push_back(static_cast<CPlaySoundMessage*>(message)->m_SoundName.GetText());
        return true;
    }

    std::vector<std::string> m_Names;
};

} // namespace

TEST(MessageTypeTest, EngineTypesAreRegisteredBeforeMainInUnitOrder)
{
    // Looked up in the registry without asking the classes: the start-up registration made them.
    CDynamicList& types = GetMessageTypeList();
    int32_t antiAliasing = types.FindIndex("CChangedAntiAliasingMessage", -1);
    ASSERT_NE(-1, antiAliasing);
    EXPECT_EQ(antiAliasing + 1, types.FindIndex("CCharacterTypedMessage", -1));
    EXPECT_EQ(antiAliasing + 2, types.FindIndex("CDoIdleProcessingMessage", -1));
    EXPECT_EQ(antiAliasing + 3, types.FindIndex("CPlaySoundMessage", -1));
    EXPECT_NE(-1, types.FindIndex("CChangedGammaMessage", -1));
    EXPECT_NE(-1, types.FindIndex("CItemAddedToVirtualArrayMessage", -1));

    EXPECT_EQ((uint32_t)antiAliasing, CChangedAntiAliasingMessage::SGetType());
    EXPECT_EQ((uint32_t)antiAliasing + 3, CPlaySoundMessage::SGetType());
}

TEST(MessageTypeTest, RegisteringANameAgainGivesItsNumber)
{
    uint32_t count = GetMessageTypeList().GetCount();
    EXPECT_EQ(CPlaySoundMessage::SGetType(), RegisterMessageType("CPlaySoundMessage"));
    EXPECT_EQ(CPlaySoundMessage::SGetType(), RegisterMessageType("CPlaySoundMessage"));
    EXPECT_EQ(CPlaySoundMessage::SGetType(), RegisterMessageType("cplaysoundMESSAGE"));
    EXPECT_EQ(count, GetMessageTypeList().GetCount());

    // A name of its own in every run of the test within one process.
    static int s_Run = 0;
    const std::string name = "Message Test Border " + std::to_string(++s_Run);
    std::string otherCase = name;
    for (char& c : otherCase)
        c = char(toupper((unsigned char)c));
    uint32_t border = RegisterMessageType(name.c_str());
    EXPECT_EQ(count, border);                       // a new name takes the next number
    EXPECT_EQ(border, RegisterMessageType(otherCase.c_str()));
    EXPECT_STREQ(name.c_str(), GetMessageTypeName(border));
    EXPECT_EQ(nullptr, GetMessageTypeName(border + 1));
}

TEST(MessageTest, ConstructorsCarryTypeAndPayload)
{
    CChangedGammaMessage gamma(1.25f);
    EXPECT_EQ(CChangedGammaMessage::SGetType(), gamma.m_Type);
    EXPECT_EQ(0u, gamma.m_Reserved);
    EXPECT_EQ(1.25f, gamma.m_Gamma);

    CCharacterTypedMessage typed('q');
    EXPECT_EQ(CCharacterTypedMessage::SGetType(), typed.m_Type);
    EXPECT_EQ('q', typed.m_Character);

    EXPECT_EQ(CDoIdleProcessingMessage::SGetType(), CDoIdleProcessingMessage().m_Type);
    EXPECT_EQ(CChangedAntiAliasingMessage::SGetType(), CChangedAntiAliasingMessage().m_Type);

    // The five classes have five different numbers.
    uint32_t types[] = { CChangedGammaMessage::SGetType(), CChangedAntiAliasingMessage::SGetType(),
                         CCharacterTypedMessage::SGetType(), CDoIdleProcessingMessage::SGetType(),
                         CPlaySoundMessage::SGetType() };
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j)
            EXPECT_NE(types[i], types[j]);
}

TEST(MessageTest, MessageByNameAndIsType)
{
    CMessage byName("CCharacterTypedMessage");
    EXPECT_EQ(CCharacterTypedMessage::SGetType(), byName.m_Type);
    EXPECT_EQ(0u, byName.m_Reserved);
    EXPECT_TRUE(byName.IsType("ccharactertypedmessage"));
    EXPECT_FALSE(byName.IsType("CPlaySoundMessage"));
    EXPECT_FALSE(byName.IsType(nullptr));

    // A number nobody handed out has no name and is no type.
    CMessage stray(0xFFFFu);
    EXPECT_FALSE(stray.IsType("CCharacterTypedMessage"));
}

TEST(MessageTest, PlaySoundFromCharactersAndFromStringAreReceivedAlike)
{
    CSoundRecorder recorder;
    {
        CPlaySoundMessage fromText("UI/Button Action.wav");
        EXPECT_TRUE(GetGamePlugInList().Broadcast(&fromText));
    }
    {
        CJString name("UI/Button Action.wav");
        CPlaySoundMessage fromString(name);
        name = "changed";                           // the message holds its own copy
        EXPECT_TRUE(GetGamePlugInList().Broadcast(&fromString));
    }
    ASSERT_EQ(2u, recorder.m_Names.size());
    EXPECT_EQ("UI/Button Action.wav", recorder.m_Names[0]);
    EXPECT_EQ(recorder.m_Names[0], recorder.m_Names[1]);

    // Messages of another type pass the recorder by.
    CCharacterTypedMessage typed('a');
    EXPECT_FALSE(GetGamePlugInList().Broadcast(&typed));
    EXPECT_EQ(2u, recorder.m_Names.size());
}

TEST(MessageTest, HeapMessagesAreDeletedThroughTheBase)
{
    CMessage* message = new ("MessageTest.cpp", __LINE__) CPlaySoundMessage("UI/Button Switch.wav");
    EXPECT_EQ(CPlaySoundMessage::SGetType(), message->m_Type);
    delete message;                                 // the virtual destructor releases the name
}
