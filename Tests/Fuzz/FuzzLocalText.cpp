// "Local.txt": the translation table, 8-bit and UTF-16. Errors in it are fatal by design (the
// shipped file must be right); they must be reported, never crash.
#include "FuzzSupport.h"

#include "LocalizedTextTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Start();
    fuzz::WriteBytes("Local.txt", data, size);
    try {
        g_LocalizedTextTable.Load("Local.txt");
        CJString text("Level %d[LevelNumber] of %d");
        g_LocalizedTextTable.TranslateInPlace(text, "fuzz");
        CJString other("Play");
        g_LocalizedTextTable.TranslateInPlace(other, nullptr);
    } catch (const CFatalExit&) {
    }
    g_LocalizedTextTable.Clear();
    RestoreRegisteredEnglish();
    return 0;
}
