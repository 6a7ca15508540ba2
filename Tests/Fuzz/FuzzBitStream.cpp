// The bit-packed stream: an object read against a populated reference state, and the stream's
// own typed reads.
#include "FuzzObjects.h"
#include "FuzzSupport.h"

#include "NetworkMessageStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Start();
    if (size > 1 << 16)
        return 0;
    fuzz::CFuzzRoot* root = fuzz::MakeSampleRoot();
    try {
        CNetworkMessageStream stream;
        stream.WriteData(data, uint32_t(size));
        root->ReadFromBitStream(stream);
        CNetworkMessageStream values;
        values.WriteData(data, uint32_t(size));
        uint32_t number = 0;
        CJString text;
        for (int i = 0; i < 64 && values.HasMoreData(); ++i) {
            if (!values.ReadUint32(number) || !values.ReadString(text))
                break;
            (void)values.ReadBits(number % 33);
        }
    } catch (const CFatalExit&) {
    }
    delete root;
    return 0;
}
