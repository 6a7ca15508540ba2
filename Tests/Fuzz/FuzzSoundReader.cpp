// Sound files from memory: the reader chosen by content (RIFF WAVE, else Ogg Vorbis by the name,
// else raw samples), the whole data read, a seek, a position and a mix; an Ogg reader again while
// decoding ahead. Every input is offered under an Ogg name and under a name of raw samples, so
// that the raw reader is reached as often as the others.
#include "FuzzSupport.h"

#include "SoundReader.h"

#include <vector>

namespace {

void ReadAsSound(const uint8_t* data, size_t size, const char* fileName)
{
    try {
        uint8_t* block = new (__FILE__, __LINE__) uint8_t[size + 1];
        if (size)
            memcpy(block, data, size);
        CMemFileBuf* buffer = new (__FILE__, __LINE__) CMemFileBuf(block, uint32_t(size), true);
        CJString name;
        MakeFileBufName(buffer, name, fileName);
        if (CSoundReader* reader = OpenSoundReader(name.GetText(), 0)) {
            SWaveFormat format;
            reader->GetFormat(&format);
            reader->GetDuration();
            std::vector<uint8_t> chunk(65536);
            uint32_t total = 0;
            while (total < reader->GetLength()) {
                const uint32_t got = reader->Read(chunk.data(), uint32_t(chunk.size()));
                if (got == 0)
                    break;
                total += got;
            }
            reader->Seek(reader->GetLength() / 2);
            reader->Tell();
            int16_t mix[64] = {};
            reader->MixInto(0.5f, mix, sizeof mix, nullptr, 0);
            reader->Seek(0);
            reader->ReadSplit(chunk.data(), 100, chunk.data() + 100, 300);
            // Decoding ahead, as a stream reads: pieces, a seek back inside the block, the position.
            if (COggSoundReader* ogg = dynamic_cast<COggSoundReader*>(reader)) {
                ogg->SetDecodeAhead(1000 + uint32_t(data[size - 1]) * 997);
                reader->Seek(reader->GetLength() / 3);
                for (uint32_t piece = 0; piece < 8; ++piece)
                    if (reader->Read(chunk.data(), 7001 + piece * 3001) == 0)
                        break;
                reader->Seek(reader->GetLength() / 3 + 5000);
                reader->Tell();
                reader->MixInto(0.5f, mix, sizeof mix, nullptr, 0);
            }
            delete reader;
        }
        DeleteFileBufFromName(name.GetText());
    } catch (const CFatalExit&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Start();
    ReadAsSound(data, size, "Fuzz.ogg");
    ReadAsSound(data, size, "Fuzz.raw");
    return 0;
}
