// The settings store: an ".ini" file imported from beside the program, and stored values read
// back as text and numbers.
#include "FuzzSupport.h"

#include "OptionsFile.h"

#include <limits.h>

namespace {

std::string ResourcePath(const char* name)
{
    char folder[PATH_MAX];
    if (!GetResourceFolder(folder, sizeof(folder)))
        abort();
    return std::string(folder) + "/" + name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Start();
    static const std::string s_Ini = ResourcePath("FuzzSettings.ini");
    fuzz::WriteBytes(s_Ini.c_str(), data, size);
    try {
        ImportIniFile("FuzzSettings.ini");
        // The same bytes as one stored value.
        static const bool s_Made = WriteSettingString("Fuzz.CFG", "Options", "Value", "made");
        (void)s_Made;
        std::string path = std::string(GetUserDataFolder()) + "/INI/Fuzz.CFG/Options/Value";
        fuzz::WriteBytes(path.c_str(), data, size);
        char buffer[256];
        ReadSettingString("Fuzz.CFG", "Options", "Value", buffer, sizeof(buffer));
        (void)ReadSettingInt("Fuzz.CFG", "Options", "Value", 5);
        COptionsFile options("Fuzz.CFG", "Options");
        CJString text("none");
        options.ReadString("Value", text);
    } catch (const CFatalExit&) {
    }
    return 0;
}
