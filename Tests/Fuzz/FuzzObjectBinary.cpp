// Object binary files, with references ignored and tracked; the arrays hold no more elements
// than the input has bytes.
#include "FuzzObjects.h"
#include "FuzzSupport.h"

#include "ObjectFile.h"
#include "ObjectStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Start();
    for (int tracked = 0; tracked < 2; ++tracked) {
        fuzz::CFuzzRoot* root = new (__FILE__, __LINE__) fuzz::CFuzzRoot;
        root->ResetToDefaults();
        try {
            CObjectStream stream;
            uint8_t* block = new (__FILE__, __LINE__) uint8_t[size + 1];
            if (size)
                memcpy(block, data, size);
            stream.Attach(new (__FILE__, __LINE__) CMemFileBuf(block, uint32_t(size), true), FILE_READ,
                          tracked == 0);
            ReadObjectBin(root, stream);
            stream.Close();
        } catch (const CFatalExit&) {
        }
        // Every element read takes at least one byte: no slot is made for items that are not there.
        if (fuzz::CountReadItems(root) > size)
            __builtin_trap();
        delete root;
    }
    return 0;
}
