// The random generator's saved state.
#include "FuzzSupport.h"

#include "RandomGenerator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Start();
    CRandomGenerator generator;
    CFile file;
    fuzz::AttachCopy(file, data, size);
    if (generator.Load(file)) {
        // Only a state that Load accepts is drawn from. The bounds run from 1 to 16, so the
        // narrowest range is tried first.
        for (int i = 0; i < 16; ++i) {
            (void)generator.NextBelow(uint32_t(i) + 1);
            (void)generator.Chance(0.5f);
        }
    }
    file.Close();
    return 0;
}
