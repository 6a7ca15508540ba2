// Text read from files and held in strings: lines of 8-bit and UTF-16 files in memory and on
// disk, stored strings, and the string operations that decode or convert text.
#include "FuzzSupport.h"

#include "JString.h"

#include <vector>

namespace {

void ReadAllLines(CFile& file)
{
    CJString line;
    char buffer[64];
    for (int i = 0; i < 4096 && file.ReadLine(line); ++i) {
        CJString copy(line);
        copy.DecodeUnicodeHex();
        CJString narrow;
        CJString::ToNarrowWithUnicodeHex(narrow, copy);
    }
    file.Seek(0);
    for (int i = 0; i < 4096 && file.ReadLine(buffer, sizeof(buffer)); ++i) {
    }
    file.Seek(0);
    char* text = nullptr;
    if (file.ReadStringAlloc(&text))
        delete[] text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Start();
    try {
        CFile memory;
        fuzz::AttachCopy(memory, data, size);
        ReadAllLines(memory);
        memory.Close();

        fuzz::WriteBytes("Fuzz.txt", data, size);
        CFile disk;
        if (disk.Open("Fuzz.txt", FILE_READ | FILE_ABSOLUTE)) {
            ReadAllLines(disk);
            disk.Close();
        }

        // The bytes as 8-bit and as 16-bit text.
        std::vector<char> narrow(data, data + size);
        narrow.push_back(0);
        CJString text(narrow.data(), uint32_t(size));
        text.DecodeUnicodeHex();
        std::vector<uint16_t> wide(size / 2 + 1, 0);
        if (size >= 2)
            memcpy(wide.data(), data, size / 2 * 2);
        CJString wideText(wide.data(), uint32_t(size / 2));
        CJString back;
        CJString::ToNarrowWithUnicodeHex(back, wideText);
        back.DecodeUnicodeHex();
    } catch (const CFatalExit&) {
    }
    return 0;
}
