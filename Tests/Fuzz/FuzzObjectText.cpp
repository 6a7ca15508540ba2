// Object text files, references tracked: whatever the text reader accepts must also save and
// load back in the binary form.
#include "FuzzObjects.h"
#include "FuzzSupport.h"

#include "ObjectFile.h"
#include "ObjectStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Start();
    fuzz::CFuzzRoot* root = new (__FILE__, __LINE__) fuzz::CFuzzRoot;
    root->ResetToDefaults();
    bool read = false;
    try {
        CObjectStream reader;
        uint8_t* block = new (__FILE__, __LINE__) uint8_t[size + 1];
        if (size)
            memcpy(block, data, size);
        reader.Attach(new (__FILE__, __LINE__) CMemFileBuf(block, uint32_t(size), true), FILE_READ, false);
        read = ReadObjectAscii(root, reader);
        reader.Close();
    } catch (const CFatalExit&) {
        read = false;
    }
    if (read) {
        CObjectStream writer;
        writer.Attach(new (__FILE__, __LINE__) CMemFileBuf, FILE_CREATE | FILE_WRITE, true);
        WriteObjectBin(root, writer);
        writer.Finish();
        CMemFileBuf* written = static_cast<CMemFileBuf*>(writer.GetFileBuf());
        fuzz::CFuzzRoot* copy = new (__FILE__, __LINE__) fuzz::CFuzzRoot;
        copy->ResetToDefaults();
        CObjectStream again;
        uint32_t length = written->GetDataSize();
        uint8_t* copyBlock = new (__FILE__, __LINE__) uint8_t[length + 1];
        memcpy(copyBlock, written->GetData(), length);
        again.Attach(new (__FILE__, __LINE__) CMemFileBuf(copyBlock, length, true), FILE_READ, true);
        bool back = ReadObjectBin(copy, again);
        again.Close();
        if (!back)
            __builtin_trap();       // saved data that does not load back is lost data
        delete copy;
    }
    delete root;
    return 0;
}
