/*
 * Connects the game's data lists to their resource folders, starts the file system over a given
 * archive inside a work folder, and compares two texts by the names of their lines. The start has
 * a fixed order: the folders and environment come first, then the archive is mounted, and the
 * lists are registered last.
 */
#include "DataLists.h"

#include "BlitType.h"
#include "Brinewick.h"
#include "FileSystem.h"
#include "FilterRLEColor0.h"
#include "FontList.h"
#include "FrameFilter.h"
#include "FrameList.h"
#include "FrameOverlayOptions.h"
#include "FreeTypeFontFace.h"
#include "HalUnix.h"
#include "SequenceList.h"
#include "SkinTheme.h"
#include "StandAloneFrame.h"
#include "TileStyleSheet.h"
#include "AudioArray.h"
#include "GeneralObjects.h"
#include "HudOptions.h"
#include "BoardLayout.h"
#include "BackgroundDefinition.h"
#include "BoardSet.h"
#include "FishStyleSheet.h"
#include "ParticleGenerator.h"
#include "SoundList.h"
#include "Tutorials.h"

#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

void RegisterDataLists()
{
    GetFramesList()->SetFolder("Frames", "Resources", 0);
    GetFrameOverlayOptionsList()->SetFolder(kFrameOverlayOptionsListName, "Resources", 0);
    RegisterFontFiles();
    RegisterFontList();
    GetSkinThemeList()->SetFolder("Skin Themes", "Resources", 0);
    GetSequenceList()->SetFolder("Sequences", "Resources", 0);
    GetParticleGeneratorInfoArray()->SetFolder("Particle Generators", "Resources", 0);
    GetTileStyleSheetArray()->SetFolder("Tile Style Sheets", "Resources", 0);
    GetSoundList().Load("Sounds", "Resources", ".wav", ".ogg");
    GetHudPositionArray()->SetFolder("HUD Positions", "Resources", 0);
    GetGeneralObjectArray()->SetFolder("General Objects", "Resources", 0);
    GetBoardLayoutArray()->SetFolder("Board Layouts", "Resources", 0);
    GetBoardSetArray()->SetFolder("Board Sets", "Resources", 0);
    GetBackgroundDefinitionList()->SetFolder("Background Definition", "Resources", 0);
    GetFishStyleSheetArray()->SetFolder("Fish Style Sheets", "Resources", 0);
    GetTutorialArray()->SetFolder("Tutorial", "Resources", 0);
    CFrameFilter chain;
    chain.AddFilter(FRAME_FILTER_CHANGE_BIT_DEPTH_DITHER);
    GetUserInterfaceTextures()->SetFilterChain(chain);
    GetUserInterfaceTextures()->SetFolder("User Interface Textures", "Resources/Editor UI/Textures", 0);
}

void RegisterCueList()
{
    GetAudioArray().SetFolder("Audio", "Resources", 0);
}

bool StartOverArchive(const std::string& archive, const std::string& workFolder, std::string& error)
{
    const std::string resources = workFolder + "/resources", home = workFolder + "/home";
    // The results are not checked, so folders that already exist are accepted; a missing resources
    // folder shows up in the next step. mkdir makes one level, so the work folder itself must
    // exist.
    mkdir(resources.c_str(), 0700);
    mkdir(home.c_str(), 0700);
    // The link keeps the archive's path as given, so a relative one would be looked up from the
    // resources folder. An existing Data.ZIP makes symlink fail, so each start needs a work folder
    // without one. The process stays in the new directory, also when a later step fails.
    if (symlink(archive.c_str(), (resources + "/Data.ZIP").c_str()) != 0 || chdir(resources.c_str()) != 0) {
        error = "cannot set up " + resources;
        return false;
    }
    // Set before the file system starts, so that per-user data looked up through these variables
    // lands in the work folder and not in the real home.
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    ForgetUserDataFolder();
    InitFileSystem("Data", false, false);
    if (!AreArchivesPresent()) {
        error = archive + " does not mount";
        return false;
    }
    if (SetWorkingFolderToUserData() != 0) {
        error = "no per-user folder";
        return false;
    }
    CFilterRLEColor0::SSetGlobalOption(0);
    CBlitType::SInitTables();
    RegisterDataLists();
    RegisterCueList();
    return true;
}

namespace {

// Each line's name: the text before its "=", without the white space around it; lines without
// "=" and separator lines ("----------") have none.
std::vector<std::string> LineNames(const std::string& text)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start < text.size()) {
        // A "\r\n" ending yields an empty extra line, which is skipped below for having no "=".
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const size_t first = line.find_first_not_of(" \t");
        const size_t equals = line.find('=');
        if (first == std::string::npos || equals == std::string::npos || equals < first ||
            line.compare(first, 10, "----------") == 0)
            continue;
        // For "  Name = 5", first is 2, equals is 7 and last is 5, which gives "Name". The test
        // for 0 keeps equals - 1 from wrapping round to the end of the line.
        const size_t last = line.find_last_not_of(" \t", equals == 0 ? 0 : equals - 1);
        names.push_back(last == std::string::npos || last < first ? std::string() : line.substr(first, last - first + 1));
    }
    return names;
}

} // namespace

// Compares names without regard to case, and neither values nor positions. The result keeps the
// source's order, and a missing name that occurs twice is listed twice.
std::vector<std::string> FindUnreadLines(const std::string& source, const std::string& written)
{
    const std::vector<std::string> known = LineNames(written);
    std::vector<std::string> unread;
    for (const std::string& name : LineNames(source)) {
        bool found = false;
        for (const std::string& other : known)
            found = found || strcasecmp(name.c_str(), other.c_str()) == 0;
        if (!found)
            unread.push_back(name);
    }
    return unread;
}
