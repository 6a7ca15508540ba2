// Object text files, references tracked: whatever the text reader accepts must also save and
// load back in the binary form, and its arrays hold no more elements than the text has lines (a
// declared count is no promise of items). Read again in the non-fatal mode of user files, the
// same holds, and nothing ends the program.
#include "FuzzObjects.h"
#include "FuzzSupport.h"

#include "ObjectFile.h"
#include "ObjectStream.h"

namespace {

uint32_t CountLines(const uint8_t* data, size_t size)
{
    uint32_t lines = 1;
    for (size_t i = 0; i < size; ++i)
        if (data[i] == '\n' || data[i] == '\r')
            ++lines;
    return lines;
}

// The same text as a file the user wrote.
void ReadAsUserFile(const uint8_t* data, size_t size)
{
    fuzz::CFuzzRoot* root = new (__FILE__, __LINE__) fuzz::CFuzzRoot;
    root->ResetToDefaults();
    try {
        CUserFileReadScope scope;
        CObjectStream reader;
        uint8_t* block = new (__FILE__, __LINE__) uint8_t[size + 1];
        if (size)
            memcpy(block, data, size);
        reader.Attach(new (__FILE__, __LINE__) CMemFileBuf(block, uint32_t(size), true), FILE_READ, false);
        ReadObjectAscii(root, reader);
        reader.Close();
    } catch (const CFatalExit&) {
        __builtin_trap();       // damage in a user file never ends the program
    }
    if (fuzz::CountReadItems(root) > CountLines(data, size))
        __builtin_trap();
    delete root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Start();
    ReadAsUserFile(data, size);
    fuzz::CFuzzRoot* root = new (__FILE__, __LINE__) fuzz::CFuzzRoot;
    root->ResetToDefaults();
    bool read = false;
    bool ended = false;     // the program would have ended: shipped data that is damaged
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
        ended = true;
    }
    // Slots the text never filled would be taken for real by whoever reads the arrays. (A read the
    // program would have ended in the middle leaves nothing anyone reads.)
    if (!ended && fuzz::CountReadItems(root) > CountLines(data, size))
        __builtin_trap();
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
