// Helpers of the fish tests: fish kinds written as files of the kind list (which registers itself
// over "Resources"), a fish behaviour's text, and the list reset after every test.
#pragma once

#include "SceneryTestSupport.h"

#include "FishAI.h"
#include "FishStyleSheet.h"

#include <string>

namespace FishTestSupport {

// The kinds go after every test; the list keeps its registration.
inline const bool g_FishListReset = TestIsolation::AddReset([] {
    CFishStyleSheetArray* kinds = GetFishStyleSheetArray();
    kinds->GetCount();
    kinds->RemoveAll();
});

// The lines of a "CFishAI" behaviour as the "AI" of a kind.
inline std::string FishAIText(const std::string& lines = "")
{
    return "AI=CFishAI\r\n{\r\n" + lines + "}\r\n";
}

// "Resources/<name>.FishStyleSheet.txt" holding a kind with the given lines.
inline void WriteFishKind(const std::string& name, const std::string& lines = "")
{
    BoardTestSupport::WriteTextFile("Resources/" + name + ".FishStyleSheet.txt",
                                    "CFishStyleSheet\r\n{\r\n" + lines + "}\r\n");
}

// A kind that swims with the default behaviour, unlocked after the levels, at most max at once.
inline void WriteCountedKind(const std::string& name, uint32_t levels, uint32_t maximum)
{
    WriteFishKind(name, "Levels Required to Unlock=" + std::to_string(levels) +
                            "\r\nMaximum Count=" + std::to_string(maximum) + "\r\n" + FishAIText());
}

// The kind list over the files written, as the game's start hands it its folder.
inline CFishStyleSheetArray* StartFishList()
{
    BoardTestSupport::StartGameLists();
    return GetFishStyleSheetArray();
}

} // namespace FishTestSupport
