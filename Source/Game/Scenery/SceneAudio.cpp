#include "SceneAudio.h"

#include "AudioArray.h"
#include "BlockReaderFunction.h"
#include "NetworkMessageStream.h"

namespace {

// Streams that take the readers of either context bit take this one.
constexpr uint32_t kPlayAudioContexts = 3;

// Registered before the program's entry runs, for the whole process.
CBlockReaderFunction g_PlayAudioReader("!PlayAudioFromStream", kPlayAudioContexts, PlayAudioFromStream);

} // namespace

bool PlayAudioFromStream(CNetworkMessageStream& stream)
{
    CAudioArray& bank = GetAudioArray();
    uint32_t index = 0;
    if (!stream.ReadListIndex(&bank, index))
        return false;
    bank.PlayByIndex(index, CAudioPlayParams::SPlain());
    return true;
}

void PlayAudioByIndex(int32_t index)
{
    if (index == 0 || index == -1)
        return;
    GetAudioArray().PlayByIndex(uint32_t(index), CAudioPlayParams::SPlain());
}

void PlayAudioByName(const char* name)
{
    PlayAudioByIndex(GetAudioArray().FindIndex(name, -1));
}
