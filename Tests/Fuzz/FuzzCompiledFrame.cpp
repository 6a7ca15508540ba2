// Compiled frames as the engine reads them: the frame record from a memory file and from a disk
// file, the compressed frame form of the frame cache, and the frames of a sequence's binary
// form. Whatever a reader accepts is drawn through every blit type onto 8-, 16-, 24- and 32-bit
// frames. The first byte chooses the reader.
#include "FuzzDrawSupport.h"
#include "FuzzSupport.h"

#include "ObjectFile.h"
#include "ObjectStream.h"
#include "Sequence.h"

namespace {

void ReadRecordFromDisk(const uint8_t* data, size_t size)
{
    fuzz::WriteBytes("Fuzz.frm", data, size);
    CFile file;
    if (!file.Open("Fuzz.frm", FILE_READ | FILE_ABSOLUTE))
        return;
    CFrame frame;
    if (frame.ReadFrmFile(file))
        fuzz::DrawEverywhere(frame);
    file.Close();
}

void ReadSequenceBinary(const uint8_t* data, size_t size)
{
    CSequence sequence;
    sequence.ResetToDefaults();
    CObjectStream stream;
    uint8_t* block = new (__FILE__, __LINE__) uint8_t[size + 1];
    if (size)
        memcpy(block, data, size);
    stream.Attach(new (__FILE__, __LINE__) CMemFileBuf(block, uint32_t(size), true), FILE_READ, true);
    if (ReadObjectBin(&sequence, stream)) {
        for (uint32_t i = 0; i < sequence.GetFrameCount() && i < 8; ++i)
            if (CFrame* frame = sequence.GetFrame(i))
                fuzz::DrawEverywhere(*frame);
    }
    stream.Close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Start();
    if (size < 1)
        return 0;
    const uint8_t mode = data[0] & 3;
    ++data;
    --size;
    try {
        if (mode == 1) {
            ReadRecordFromDisk(data, size);
        } else if (mode == 3) {
            ReadSequenceBinary(data, size);
        } else {
            CFile file;
            fuzz::AttachCopy(file, data, size);
            CFrame frame;
            if (mode == 0 ? frame.ReadFrmFile(file) : frame.ReadCompiled(file))
                fuzz::DrawEverywhere(frame);
            file.Close();
        }
    } catch (const CFatalExit&) {
    }
    return 0;
}
