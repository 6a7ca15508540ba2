// Compiled sequence files as the sequence loader reads them from the cache: the block of the two
// object texts, the frame table and the frame sheet, cut into frames, converted to the frame bit
// depth (the first byte chooses 8, 16, 24 or 32) and run-length encoded when the file says so.
// The frames of a file that reads are drawn through every blit type.
#include "FuzzDrawSupport.h"
#include "FuzzSupport.h"

#include "Sequence.h"

#include <sys/stat.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Start();
    if (size < 1)
        return 0;
    static const uint32_t s_Depths[4] = { 8, 16, 24, 32 };
    SetFrameBitDepth(s_Depths[data[0] & 3]);
    ++data;
    --size;
    mkdir("Cache", 0700);
    mkdir("Cache/Fuzz", 0700);
    CJString path;
    CSequence::SMakeCompiledPath(path, "Fuzz", "Fish");
    fuzz::WriteBytes(path.GetText(), data, size);
    fuzz::SetUpDrawingTables();
    try {
        CSequence sequence;
        sequence.ResetToDefaults();
        if (sequence.LoadCompiled("Fuzz", "Fish")) {
            for (uint32_t i = 0; i < sequence.GetFrameCount() && i < 8; ++i)
                if (CFrame* frame = sequence.GetFrame(i))
                    fuzz::DrawEverywhere(*frame);
        }
    } catch (const CFatalExit&) {
    }
    return 0;
}
