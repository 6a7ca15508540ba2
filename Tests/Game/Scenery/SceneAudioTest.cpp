// The scene's sounds: by index and by name (entries 0 and -1 are no sound), and the message type
// "!PlayAudioFromStream" that plays the sound named in a message.
#include "Game/Play/PlayfieldTestSupport.h"

#include "BlockReaderFunction.h"
#include "NetworkMessageStream.h"
#include "SceneAudio.h"

using namespace BoardTestSupport;
using namespace PlayfieldTestSupport;

namespace {

// The playfield fixture's bank: "!Unset" (entry 0) and the rules' cues, each recording its plays.
class SceneAudioTest : public PlayfieldTest
{
protected:
    std::vector<std::string> Played()
    {
        std::vector<std::string> labels;
        for (const SCuePlay& play : CuePlays()) {
            labels.push_back(play.m_Label);
            EXPECT_EQ(1.0f, play.m_Pitch);
            EXPECT_EQ(1.0f, play.m_Volume);
        }
        return labels;
    }

    CBlockReaderObject* FindReader(const char* name)
    {
        CArrayPOD<CBlockReaderObject*>& readers = CBlockReaderObject::SGetReaderList();
        for (uint32_t i = 0; i < readers.GetCount(); ++i)
            if (strcmp(readers[i]->GetName(), name) == 0)
                return readers[i];
        return nullptr;
    }
};

} // namespace

TEST_F(SceneAudioTest, ByIndexAndByName)
{
    CAudioArray& bank = GetAudioArray();
    const int32_t finished = bank.FindIndex("Finished", -1);
    ASSERT_GT(finished, 0);
    PlayAudioByIndex(0);
    PlayAudioByIndex(-1);
    EXPECT_TRUE(Played().empty()) << "0 and -1 play nothing";
    PlayAudioByIndex(finished);
    EXPECT_EQ(std::vector<std::string>{ "Finished" }, Played());

    CuePlays().clear();
    PlayAudioByName("!Unset");
    PlayAudioByName("No Such Sound");
    EXPECT_TRUE(Played().empty());
    PlayAudioByName("Stopped");
    PlayAudioByName("FadeIn.wav");     // the bank's search ignores the extension
    EXPECT_EQ((std::vector<std::string>{ "Stopped", "FadeIn" }), Played());
}

// Registered before the program's entry with the context bits 1 and 2: every stream that takes
// readers of either bit dispatches the message to it, and it plays the entry named in the body.
TEST_F(SceneAudioTest, MessageReaderPlaysTheNamedSound)
{
    CBlockReaderFunction* reader = dynamic_cast<CBlockReaderFunction*>(FindReader("!PlayAudioFromStream"));
    ASSERT_NE(nullptr, reader);
    EXPECT_EQ(3u, reader->GetFlags());
    EXPECT_EQ(&PlayAudioFromStream, reader->GetReadFunction());
    EXPECT_EQ(nullptr, reader->GetSetUpFunction());

    CAudioArray& bank = GetAudioArray();
    CNetworkMessageStream stream;
    stream.AddBlockReaders(2);
    stream.BeginMessage(reader, 2);
    stream.WriteListIndex(uint32_t(bank.FindIndex("FadeOut", -1)), &bank);
    stream.BeginMessage(reader, 2);
    stream.WriteListIndex(uint32_t(bank.FindIndex("Finished", -1)), &bank);

    for (const char* expected : { "FadeOut", "Finished" }) {
        CuePlays().clear();
        EXPECT_TRUE(stream.DispatchMessage());
        EXPECT_EQ(static_cast<CBlockReaderObject*>(reader), stream.GetCurrentHandler());
        EXPECT_EQ(std::vector<std::string>{ expected }, Played());
    }

    CNetworkMessageStream other;
    other.AddBlockReaders(4);
    for (uint32_t i = 0; i < other.GetHandlerCount(); ++i)
        EXPECT_NE(static_cast<CBlockReaderObject*>(reader), other.GetHandler(i)) << "a context it was not made for";
}
