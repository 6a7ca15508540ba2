#include "DataCheck.h"

#include "DataLists.h"
#include "ZipPack.h"

#include "ClassInfoList.h"
#include "File.h"
#include "FileFlags.h"
#include "FileListList.h"
#include "FileList.h"
#include "FileSystem.h"
#include "BlitType.h"
#include "FilterRLEColor0.h"
#include "Font.h"
#include "FontBitmap.h"
#include "FontList.h"
#include "Frame.h"
#include "FrameList.h"
#include "FreeTypeFontFace.h"
#include "HalUnix.h"
#include "ListChoiceProperty.h"
#include "OptionalListProperty.h"
#include "ObjectFile.h"
#include "ObjectPointerProperty.h"
#include "PixelColor.h"
#include "Sequence.h"
#include "SequenceList.h"
#include "TGAFileIO.h"
#include "TileStyleSheet.h"
#include "SoundList.h"
#include "AudioArray.h"
#include "BrinewickRules.h"
#include "GeneralObjects.h"
#include "HudOptions.h"
#include "LoadingFeedback.h"
#include "Sequence.h"
#include "SequenceList.h"
#include "SkinTheme.h"
#include "AlphaSkinData.h"
#include "JWindowAlphaTheme.h"
#include "FrameOverlayOptions.h"
#include "FrameOverlayJWindowOverlay.h"
#include "FrameOverlayTextOverlay.h"
#include "BoardLayout.h"
#include "BoardEffects.h"
#include "BoardSet.h"
#include "ParticleGenerator.h"
#include "Tutorials.h"
#include "CheckedCast.h"
#include "FlocktapRules.h"
#include "Tile.h"
#include "AudioSet.h"
#include "BackgroundDefinition.h"
#include "RandomDebris.h"
#include "AnimateAtInterval.h"
#include "FishAI.h"
#include "FishStyleSheet.h"
#include "FlockingSimulationAI.h"
#include "MyFishOptions.h"
#include "PlanktonAI.h"
#include "PointBalloon.h"
#include "FlocktapTotem.h"
#include "MainMenuOptions.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <dirent.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <math.h>
#include <set>

const SRequiredItem kRequiredItems[] = {
    { "Frames", "!None", "CFrame" },
    { "Frames", "CompanyLogo", "CFrame" },
    { "Frames", "Loading Screen", "CFrame" },
    { "Frames", "Folder Open Icon", "CFrame" },
    { "Frames", "Folder Closed Icon", "CFrame" },
    { "Frames", "File Icon", "CFrame" },
    { "User Interface Textures", "Window Texture", "CFrame" },
    { "User Interface Textures", "Window Title Tile", "CFrame" },
    { "User Interface Textures", "Inactive Window Texture", "CFrame" },
    { "User Interface Textures", "Inactive Window Title Tile", "CFrame" },
    { "Frame Overlay Options", "!None", "CFrameOverlayOptions" },
    { "Frame Overlay Options", "CompanyLogo", "CFrameOverlayOptions" },
    { "Frame Overlay Options", "Loading Screen", "CFrameOverlayOptions" },
    { "Fonts", "Fonts/!None", "CFont" },
    { "Fonts", "Small Blue", "CFont" },
    { "Fonts", "Big White", "CFont" },
    { "Skin Themes", "Brinewick", "CJWindowAlphaTheme" },
    { "Skin Themes", "BrinewickAffiliate", "CSkinTheme" },
    { "Sequences", "!None", "CSequence" },
    { "Sequences", "Mouse Cursor", "CSequence" },
    { "Sequences", "Loading Bubbles", "CSequence" },
    { "Frames", "Box01", "CFrame" },
    { "Frames", "Strong Box01", "CFrame" },
    { "Frames", "Broken Box 01", "CFrame" },
    { "Frames", "lockedOverlay", "CFrame" },
    { "Frames", "DoublelockedOverlay", "CFrame" },
    { "Frames", "NoMove", "CFrame" },
    { "Frames", "Tile Selected", "CFrame" },
    { "Frames", "Tile Hover", "CFrame" },
    { "Frames", "Edge 01", "CFrame" },
    { "Frames", "Edge 16", "CFrame" },
    { "Tile Style Sheets", "!None", "CTileStyleSheet" },
    { "Tile Style Sheets", "T1 Coral Starfish", "CTileStyleSheet" },
    { "Tile Style Sheets", "T2 Gilded Scallop", "CTileStyleSheet" },
    { "Tile Style Sheets", "T3 Moon Pearl", "CTileStyleSheet" },
    { "Tile Style Sheets", "T4 Drifting Jelly", "CTileStyleSheet" },
    { "Tile Style Sheets", "T5 Sea Glass", "CTileStyleSheet" },
    { "Tile Style Sheets", "T6 Reed Seahorse", "CTileStyleSheet" },
    { "Tile Style Sheets", "T7 Iron Anchor", "CTileStyleSheet" },
    { "Tile Style Sheets", "Undo", "CUndoTileStyleSheet" },
    // Sound files are items without objects: no class.
    { "Sounds", "!None.wav", nullptr },
    { "Sounds", "UI/Button Action.wav", nullptr },
    { "Sounds", "UI/Button Switch.wav", nullptr },
    { "Sounds", "UI/Button Flip.wav", nullptr },
    { "Sounds", "Player Error.wav", nullptr },
    { "Sounds", "Cold Chains.wav", nullptr },
    // The placeholder cue plays nothing and takes no channel: an empty random set.
    { "Audio", "!None", "CAudioRandomFromSet" },
    { "General Objects", "Brinewick Rules", "CBrinewickRules" },
    { "HUD Positions", "Bottom Right", "CHudPosition" },
    { "HUD Positions", "Special End Of Level Position", "CHudPosition" },
    { "General Objects", "HUD Options", "CHudOptions" },
    { "General Objects", "Board Effects", "CBoardEffects" },
    { "General Objects", "Board Transition Options", "CBoardTransitionOptions" },
    { "General Objects", "Loading Feedback Display Options", "CLoadingFeedbackDisplayOptions" },
    { "General Objects", "Main Menu Options", "CMainMenuOptions" },
    { "General Objects", "Zu Zode Options", "CMyFishOptions" },
    { "General Objects", "Point Balloon Display Options", "CPointBalloonDisplayOptions" },
    { "Frame Overlay Options", "Main Menu", "CFrameOverlayOptions" },
    { "Frame Overlay Options", "Main Menu Welcome", "CFrameOverlayOptions" },
    { "Frames", "Unknown Fish", "CFrame" },
    { "Frame Overlay Options", "End Of Level Stats Part 1", "CFrameOverlayOptions" },
    { "Frame Overlay Options", "End Of Level Stats Part 2a", "CFrameOverlayOptions" },
    { "Frame Overlay Options", "End Of Level Stats Part 2b", "CFrameOverlayOptions" },
    { "Frame Overlay Options", "End Of Level Competitive", "CFrameOverlayOptions" },
    { "Frame Overlay Options", "End Of Level Competitive Show Winner", "CFrameOverlayOptions" },
    { "Frame Overlay Options", "End Of Level Competitive Per Player", "CFrameOverlayOptions" },
    { "Frame Overlay Options", "End Of Level Competitive Per Player Show Winner", "CFrameOverlayOptions" },
    { "Frame Overlay Options", "Beat Game Screen", "CFrameOverlayOptions" },
    { "Frame Overlay Options", "Beat Game Screen Part 2", "CFrameOverlayOptions" },
    { "Frame Overlay Options", "Beat Level Set", "CFrameOverlayOptions" },
    { "Frame Overlay Options", "Beat Level Set Part 2", "CFrameOverlayOptions" },
    { "Frame Overlay Options", "HUD Overlay", "CFrameOverlayOptions" },
    { "Frame Overlay Options", "Untested Level", "CFrameOverlayOptions" },
    { "Fonts", "BrinewickMenuTitle", "CFont" },
    { "Board Layouts", "Template", "CBoardLayout" },
    { "Board Sets", "!None", "CBoardSetAllSeparateFiles" },
    { "Board Sets", "Standard", "CBoardSetSeparateFiles" },
    { "Board Sets", "Deep Water", "CBoardSetUserMade" },
    // The scenes, cycled by level index: the prefixes keep their order.
    { "Background Definition", "BG1 Sunlit Shallows", "CBackgroundDefinition" },
    { "Background Definition", "BG2 Kelp Forest", "CBackgroundDefinition" },
    { "Background Definition", "BG3 Coral Garden", "CBackgroundDefinition" },
    { "Background Definition", "BG4 Sunken Wreck", "CBackgroundDefinition" },
    { "Background Definition", "BG5 Twilight Reef", "CBackgroundDefinition" },
    { "Background Definition", "BG6 Deep Trench", "CBackgroundDefinition" },
    { "Sequences", "Scenery/Drifting Leaf", "CSequence" },
    { "Sequences", "Scenery/Drifting Weed", "CSequence" },
    { "Sequences", "Scenery/Giant Clam", "CSequence" },
    { "Sequences", "Particles/Bubble", "CSequence" },
    { "Sequences", "Particles/Wood Chip", "CSequence" },
    { "Sequences", "Particles/Spark", "CSequence" },
    { "Sequences", "Particles/Sand", "CSequence" },
    { "Particle Generators", "!None", "CParticleGeneratorInfo" },
    { "Particle Generators", "Match Bubbles", "CParticleGeneratorInfo" },
    { "Particle Generators", "Box Splinters", "CParticleGeneratorInfo" },
    { "Particle Generators", "Strong Box Sparks", "CParticleGeneratorInfo" },
    { "Particle Generators", "Sand Puff", "CParticleGeneratorInfo" },
    { "Audio", "Cues/Matches", "CAudioShuffledFromSet" },
    { "Audio", "Cues/Select", "CAudioRandomFrequency" },
    { "Audio", "Cues/Box Break", "CAudioRandomFrequency" },
    { "Audio", "Cues/Strong Box Break", "CAudioRandomFrequency" },
    { "Frames", "Unknown Level", "CFrame" },
    { "Fonts", "myfishSmall", "CFont" },
    // The fish kinds in the order they unlock; the fourth swims as a school.
    { "Fish Style Sheets", "F01 Sunny Clownfish", "CFishStyleSheet" },
    { "Fish Style Sheets", "F02 Blue Tang", "CFishStyleSheet" },
    { "Fish Style Sheets", "F03 Lemon Butterflyfish", "CFishStyleSheet" },
    { "Fish Style Sheets", "F04 Silver Sardines", "CFishStyleSheet" },
    { "Fish Style Sheets", "F05 Spotted Puffer", "CFishStyleSheet" },
    { "Fish Style Sheets", "F06 Ribbon Eel", "CFishStyleSheet" },
    { "Fish Style Sheets", "F07 Royal Angelfish", "CFishStyleSheet" },
    { "Fish Style Sheets", "F08 Brown Grouper", "CFishStyleSheet" },
    { "Fish Style Sheets", "F09 Banner Fish", "CFishStyleSheet" },
    { "Fish Style Sheets", "F10 Lanternfish", "CFishStyleSheet" },
    { "Fish Style Sheets", "F11 Coral Trout", "CFishStyleSheet" },
    { "Fish Style Sheets", "F12 Golden Sunfish", "CFishStyleSheet" },
    { "Sequences", "Fish/F01 Sunny Clownfish Right", "CSequence" },
    { "Sequences", "Fish/F04 Silver Sardines", "CSequence" },
    { "Sequences", "Scenery/Plankton", "CSequence" },
    { "Frames", "Fish Buttons/Fish Button Hover", "CFrame" },
    { "Frames", "Fish Buttons/Fish Button Active", "CFrame" },
    { "Frames", "Fish Buttons/Fish Button Inactive", "CFrame" },
    { "Frames", "Fish Buttons/Fish Light On", "CFrame" },
    { "Frames", "Fish Buttons/Fish Light Off", "CFrame" },
    { "Sequences", "Fish Buttons/Fish Unlocked", "CSequence" },
    // The tutorial cards the game looks up by name, and their window's look.
    { "General Objects", "Tutorial Display Options", "CTutorialDisplayOptions" },
    { "Tutorial", "!None", "CTutorial" },
    { "Tutorial", "Flocktap", "CTutorial" },
    { "Tutorial", "Editor Intro", "CTutorial" },
    { "Tutorial", "Editor Help", "CTutorial" },
    { "Tutorial", "Zu Zode Continue", "CTutorial" },
    { "Tutorial", "Spawn Zu Zode", "CTutorial" },
    { "Tutorial", "Timer", "CTutorial" },
    { "Tutorial", "Power-up Shortcut Tip", "CTutorial" },
    { "Tutorial", "Swap to Match 3", "CTutorial" },
    { "Tutorial", "Stuck Section", "CTutorial" },
    { "Tutorial", "Locked Tile", "CTutorial" },
    { "Tutorial", "Undo Discovered", "CTutorial" },
    { "Tutorial", "Undo Avoided", "CTutorial" },
    { "Tutorial", "Wooden Boxes Are Special", "CTutorial" },
    { "Tutorial", "Boxes are broken", "CTutorial" },
    { "Tutorial", "Break This Box", "CTutorial" },
    { "Tutorial", "Try to beak boxes", "CTutorial" },
    { "Tutorial", "Power-up Ready", "CTutorial" },
    { "Tutorial", "Power-up Selected", "CTutorial" },
    { "Tutorial", "Power-up Not Charged", "CTutorial" },
    // The editors' pictures and fonts, and the competitive results' totem.
    { "Frames", "Parent Folder", "CFrame" },
    { "Frames", "Large Folder", "CFrame" },
    { "Sequences", "Add Point", "CSequence" },
    { "Sequences", "New Polygon", "CSequence" },
    { "Sequences", "Delete", "CSequence" },
    { "Fonts", "Small Gold", "CFont" },
    { "Fonts", "Med Gold", "CFont" },
    { "Fonts", "Character Dialog", "CFont" },
    { "Fonts", "Hover Info Font", "CFont" },
    { "Fonts", "Credits", "CFont" },
    { "Frames", "Totem/Totem Pole", "CFrame" },
    { "Frames", "Totem/Totem Mouth", "CFrame" },
    { "Frames", "Totem/Totem Fill", "CFrame" },
    // The rules of multi-mouse play, the players' cursors, the cursor of a mouse without a player
    // and the mode's small logo.
    { "General Objects", "Flocktap Rules", "CFlocktapRules" },
    { "Sequences", "Cursor Red", "CSequence" },
    { "Sequences", "Cursor Blue", "CSequence" },
    { "Sequences", "Cursor Gold", "CSequence" },
    { "Sequences", "Cursor Green", "CSequence" },
    { "Sequences", "Cursor Purple", "CSequence" },
    { "Sequences", "Cursor Orange", "CSequence" },
    { "Sequences", "Cursor Grey", "CSequence" },
    { "Frames", "Flocktap Mini Logo", "CFrame" },
    // Every card's picture, and the arrows of the card window.
    { "Sequences", "Tutorials/Swap to Match 3", "CSequence" },
    { "Sequences", "Tutorials/Try to beak boxes", "CSequence" },
    { "Sequences", "Tutorials/Stuck Section", "CSequence" },
    { "Sequences", "Tutorials/Power-up Ready", "CSequence" },
    { "Sequences", "Tutorials/Power-up Selected", "CSequence" },
    { "Sequences", "Tutorials/Spawn Zu Zode", "CSequence" },
    { "Sequences", "Tutorials/Locked Tile", "CSequence" },
    { "Sequences", "Tutorials/Undo Discovered", "CSequence" },
    { "Sequences", "Tutorials/Undo Avoided", "CSequence" },
    { "Sequences", "Tutorials/Wooden Boxes Are Special", "CSequence" },
    { "Sequences", "Tutorials/Boxes are broken", "CSequence" },
    { "Sequences", "Tutorials/Break This Box", "CSequence" },
    { "Sequences", "Tutorials/Power-up Not Charged", "CSequence" },
    { "Sequences", "Tutorials/Power-up Shortcut Tip", "CSequence" },
    { "Sequences", "Tutorials/Timer", "CSequence" },
    { "Sequences", "Tutorials/Flocktap", "CSequence" },
    { "Sequences", "Tutorials/Editor Intro", "CSequence" },
    { "Sequences", "Tutorials/Editor Help", "CSequence" },
    { "Sequences", "Tutorials/Zu Zode Continue", "CSequence" },
    { "Frames", "Tutorials/Card Arrow Down", "CFrame" },
    { "Frames", "Tutorials/Card Arrow Up", "CFrame" },
};
const size_t kRequiredItemCount = sizeof(kRequiredItems) / sizeof(kRequiredItems[0]);

namespace {

// Item 0 of each list is its placeholder: the item a blank name and index -1 stand for.
struct SFirstItem
{
    const char* m_List;
    const char* m_Name;
};

const SFirstItem kFirstItems[] = {
    { "Frames", "!None" },
    { "Frame Overlay Options", "!None" },
    { "Fonts", "Fonts/!None" },
    { "Skin Themes", "Brinewick" },
    { "Sequences", "!None" },
    { "Tile Style Sheets", "!None" },
    { "Sounds", "!None.wav" },
    { "Audio", "!None" },
    { "Board Sets", "!None" },
    { "Particle Generators", "!None" },
    { "Tutorial", "!None" },
};

// The font files the fonts may name; entry 0 is the default.
const char* const kFontFiles[] = { "!default.ttf", "DejaVuSans-Bold.ttf", "Quicksand-Bold.ttf" };

// The extensions of two parts that the lists read: the only item files with two "." in their names.
const char* const kTwoPartExtensions[] = { ".FONT.TXT", ".TileStyleSheet.txt", ".Audio.txt", ".HudPosition.txt",
                                           ".Object.txt", ".BoardLayout.txt", ".Background.txt", ".PGen.txt",
                                           ".FishStyleSheet.txt", ".Tutorial.txt" };

// Files that have no place in the data, by their file-name part.
const char* const kForbiddenFiles[] = { "Local.txt", "Channel.jpg", "Channelm.jpg", "Artist.txt", "convert.exe" };

// Every character the texts of the game and the window toolkit show.
std::vector<uint32_t> RequiredCharacters()
{
    std::vector<uint32_t> codes;
    for (uint32_t c = 0x20; c <= 0x7E; ++c)
        codes.push_back(c);
    for (uint32_t c = 0xA0; c <= 0xFF; ++c)
        codes.push_back(c);
    for (uint32_t c : { 0x2044u, 0x2122u, 0x25B2u, 0x25BAu, 0x25BCu, 0x25C4u })
        codes.push_back(c);
    return codes;
}

void ListTree(const std::string& root, const std::string& relative, std::set<std::string>& files)
{
    const std::string folder = relative.empty() ? root : root + "/" + relative;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (dirent* entry = readdir(dir)) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0)
            continue;
        const std::string child = relative.empty() ? entry->d_name : relative + "/" + entry->d_name;
        struct stat info;
        if (stat((root + "/" + child).c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            ListTree(root, child, files);
        else
            files.insert(child);
    }
    closedir(dir);
}

CObjectFileArray* FindList(const char* name)
{
    CFileListList* lists = GetFileListList();
    for (uint32_t i = 0; i < lists->GetCount(); ++i)
        if (strcasecmp(lists->GetNameString(i).GetText(), name) == 0)
            return lists->GetEntry(i)->m_pList;
    return nullptr;
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}

// The placeholders ("!None", "Fonts/!None") stand for nothing and name nothing.
bool IsPlaceholderName(const char* name)
{
    const char* part = strrchr(name, '/') ? strrchr(name, '/') + 1 : name;
    return strcasecmp(part, "!None") == 0;
}

bool IsPowerOfTwo(uint32_t value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

// The frames a theme tiles or masks with: its background textures and its corner masks.
bool IsTextureProperty(const char* name)
{
    const size_t length = strlen(name);
    return strstr(name, "Background Texture") || (length > 6 && strcmp(name + length - 6, " Alpha") == 0);
}

// Every list-choice value of the object and of the objects it owns: -1 means a name that the
// list did not hold when the object was read, which would silently show item 0.
void CheckListValues(CObject* object, const std::string& where, std::vector<std::string>& problems,
                     std::set<CFrame*>& textures)
{
    CClassInfo* info = object->GetClassInfo();
    for (uint32_t i = 0; i < info->GetCount(); ++i) {
        CProperty* property = info->GetProperty(i);
        if (auto* list = dynamic_cast<CListPropertyABC*>(property)) {
            const int32_t value = list->GetValue(object);
            // A choice that may name nothing (a level set that needs no other set to unlock it,
            // a board event without an effect) holds -1 for none.
            const bool noneAllowed = dynamic_cast<COptionalListProperty*>(property) != nullptr;
            if (value < 0 && !noneAllowed)
                problems.push_back(where + ": \"" + property->GetNameString().GetText() + "\" names an item its list lacks (index -1)");
            // A font a file leaves out is the placeholder font, which shows nothing readable.
            else if (value == 0 && list->GetList(object) == GetFontList())
                problems.push_back(where + ": \"" + property->GetNameString().GetText() + "\" names no font");
            else if (value > 0 && list->GetList(object) == GetFramesList() && IsTextureProperty(property->GetNameString().GetText()))
                textures.insert(GetFramesList()->GetItem(uint32_t(value)));
        } else if (auto* pointer = dynamic_cast<CPObjectProperty*>(property)) {
            if (CObject* child = pointer->GetObject(object))
                CheckListValues(child, where + "/" + property->GetNameString().GetText(), problems, textures);
        }
    }
}

// Every object text of a list item must be exactly what the engine's writer makes of the object:
// a text in any other form is saved again below the per-user folder by the lists that read with
// save-back, at every start.
void CheckCanonicalTexts(const std::vector<SZipEntry>& entries, std::vector<std::string>& problems)
{
    const char* kScratch = "canonical-check.txt";      // below the per-user data root
    CFileListList* lists = GetFileListList();
    std::set<std::string> checked;
    for (uint32_t l = 0; l < lists->GetCount(); ++l) {
        CObjectFileArray* list = lists->GetEntry(l)->m_pList;
        for (uint32_t i = 0; i < list->GetCount(); ++i) {
            CObject* object = list->GetItemVirtual(i);
            CJString path;
            if (!object || !list->GetObjectFilePath(object, path) || !checked.insert(path.GetText()).second)
                continue;
            const SZipEntry* stored = nullptr;
            for (const SZipEntry& entry : entries)
                if (strcasecmp(entry.m_Name.c_str(), path.GetText()) == 0)
                    stored = &entry;
            if (!stored)
                continue;       // frames without object files are the frame list's business
            std::vector<uint8_t> written;
            if (SaveObjectToFile(object, kScratch, FILE_CREATE_FOLDERS)) {
                CFile file;
                if (file.Open(kScratch, FILE_READ)) {
                    uint8_t block[4096];
                    uint32_t count;
                    while ((count = file.Read(block, sizeof(block))) > 0)
                        written.insert(written.end(), block, block + count);
                    file.Close();
                }
            }
            DeleteFile(kScratch, 0);
            if (written != stored->m_Data)
                problems.push_back(stored->m_Name + ": not in the engine's own text form");
        }
    }
}

// Every TGA must be what WriteTGA writes for its own pixels: the run-length type 10 at 32 bits,
// rows from the bottom up, each coded by the writer's own row encoder.
void CheckTGAs(const std::vector<SZipEntry>& entries, std::vector<std::string>& problems)
{
    for (const SZipEntry& entry : entries) {
        if (entry.m_Name.size() < 4 || strcasecmp(entry.m_Name.c_str() + entry.m_Name.size() - 4, ".TGA") != 0)
            continue;
        const std::vector<uint8_t>& bytes = entry.m_Data;
        CFrame frame;
        if (bytes.size() < 18 || bytes[2] != 10 || bytes[16] != 32 ||
            !DecodeTGA(&frame, bytes.data(), uint32_t(bytes.size()), entry.m_Name.c_str(), nullptr, 32)) {
            problems.push_back(entry.m_Name + ": not a run-length TGA of 32 bits");
            continue;
        }
        const uint32_t width = frame.GetWidth(), height = frame.GetHeight();
        std::vector<uint8_t> again(18, 0);
        again[2] = 10;
        again[12] = uint8_t(width);
        again[13] = uint8_t(width >> 8);
        again[14] = uint8_t(height);
        again[15] = uint8_t(height >> 8);
        again[16] = 32;
        std::vector<uint8_t> row(width * 4), coded(width * 8);
        for (uint32_t y = height; y-- > 0;) {
            // A decoded frame carries no row table: its plain rows follow each other.
            const uint32_t* rows = frame.GetPlane0RowOffsets();
            const uint8_t* pixels = frame.GetPixels() + (rows ? size_t(rows[y]) : size_t(y) * width) * 4;
            for (uint32_t x = 0; x < width; ++x) {
                row[x * 4] = pixels[x * 4 + 2];
                row[x * 4 + 1] = pixels[x * 4 + 1];
                row[x * 4 + 2] = pixels[x * 4];
                row[x * 4 + 3] = pixels[x * 4 + 3];
            }
            const uint32_t count = EncodeTGARow(row.data(), width, 4, coded.data());
            again.insert(again.end(), coded.begin(), coded.begin() + count);
        }
        if (again != bytes)
            problems.push_back(entry.m_Name + ": not as WriteTGA writes it");
    }
}

// A font must read on every pixel of the window texture: a contrast ratio of at least
// kReadableTextContrast (4.5 to 1).

// The lowest contrast ratio of the ink over the pixels of the picture's first rows (all of them
// when rows is negative); a negative value when the archive holds no such readable picture (the
// table of names reports it).
double WorstContrastOnPicture(const std::vector<SZipEntry>& entries, const char* name, const CPixelColor& ink,
                              int rows = -1)
{
    const SZipEntry* texture = nullptr;
    for (const SZipEntry& entry : entries)
        if (entry.m_Name == name)
            texture = &entry;
    CFrame frame;
    if (!texture ||
        !DecodeTGA(&frame, texture->m_Data.data(), uint32_t(texture->m_Data.size()), texture->m_Name.c_str(), nullptr, 32))
        return -1.0;
    const uint32_t height = rows < 0 ? uint32_t(frame.GetHeight()) : std::min(uint32_t(rows), uint32_t(frame.GetHeight()));
    const double text = RelativeLuminance(ink.m_Red, ink.m_Green, ink.m_Blue);
    double worst = 1e9;
    const uint8_t* p = frame.GetPixels();
    for (uint32_t i = 0; i < uint32_t(frame.GetWidth()) * height; ++i, p += 4) {
        const double panel = RelativeLuminance(p[0], p[1], p[2]);
        worst = std::min(worst, ContrastRatio(text, panel));
    }
    return worst;
}

double WorstContrastOnWindowTexture(const std::vector<SZipEntry>& entries, const CPixelColor& ink)
{
    return WorstContrastOnPicture(entries, "Resources/Editor UI/Textures/Window Texture.TGA", ink);
}

// What says "the <what> \"<name>\"" in the problem.
void CheckFontContrastOnWindowTexture(const std::vector<SZipEntry>& entries, const char* name, const char* what,
                                      std::vector<std::string>& problems)
{
    const int32_t index = GetFontList()->FindIndex(name, -1);
    CFont* font = index >= 0 ? GetFontList()->GetItem(uint32_t(index)) : nullptr;
    if (!font)
        return;     // missing items are reported by the table of names
    const double worst = WorstContrastOnWindowTexture(entries, font->GetColor());
    if (worst >= 0.0 && worst < kReadableTextContrast)
        problems.push_back(std::string("the ") + what + " \"" + name + "\" has a contrast ratio of only " +
                           std::to_string(worst) + " on the window texture");
}

// A window panel of an overlay set without a title draws no title plate: an empty plate over a
// panel reads as a heading gone missing (the end-of-level panels hung two of them).
void CheckUntitledPanels(std::vector<std::string>& problems)
{
    CFrameOverlayOptionsList* sets = GetFrameOverlayOptionsList();
    for (uint32_t i = 0; i < sets->GetCount(); ++i) {
        CFrameOverlayOptions* set = sets->GetItem(i);
        for (uint32_t o = 0; set && o < set->GetOverlayCount(); ++o) {
            auto* window = dynamic_cast<CFrameOverlayJWindowOverlay*>(set->GetOverlay(o));
            if (!window || !window->GetTitle().GetEnglish().IsEmpty())
                continue;
            // The theme the overlay's window is drawn in, as the draw finds it.
            auto* theme = dynamic_cast<CJWindowAlphaTheme*>(
                GetSkinThemeList()->GetItem(uint32_t(window->GetSkinThemeIndex())));
            CAlphaSkinData* data = theme ? theme->GetOptions() : nullptr;
            auto* border = data ? dynamic_cast<CAlphaSkinBorder*>(data->m_pWindowBorder) : nullptr;
            if (border && border->m_TopCenterDecal > 0)
                problems.push_back(std::string("the overlay set \"") + sets->GetNameString(i).GetText() +
                                   "\": a panel without a title is drawn under an empty title plate");
        }
    }
}

// The two parts of an end-of-level or end-of-set screen stand one above the other: their cards
// line up on both sides (a narrower card under a wider one reads as a misplaced panel).
void CheckStackedPanelsLineUp(std::vector<std::string>& problems)
{
    CFrameOverlayOptionsList* sets = GetFrameOverlayOptionsList();
    // The left and right edges of every window panel of a set.
    auto edges = [sets](const char* name) {
        std::vector<std::pair<int32_t, int32_t>> found;
        const int32_t index = sets->FindIndex(name, -1);
        CFrameOverlayOptions* set = index >= 0 ? sets->GetItem(uint32_t(index)) : nullptr;
        for (uint32_t o = 0; set && o < set->GetOverlayCount(); ++o)
            if (auto* window = dynamic_cast<CFrameOverlayJWindowOverlay*>(set->GetOverlay(o)))
                found.emplace_back(window->GetPosition().x, window->GetPosition().x + window->GetSize().x);
        return found;
    };
    const char* const kScreens[][2] = {
        { "End Of Level Stats Part 1", "End Of Level Stats Part 2a" },
        { "End Of Level Stats Part 1", "End Of Level Stats Part 2b" },
        { "Beat Level Set", "Beat Level Set Part 2" },
        { "Beat Game Screen", "Beat Game Screen Part 2" },
    };
    for (const auto& screen : kScreens)
        for (const auto& upper : edges(screen[0]))
            for (const auto& lower : edges(screen[1]))
                if (upper != lower)
                    problems.push_back(std::string("the cards of \"") + screen[0] + "\" (x " + std::to_string(upper.first) +
                                       " to " + std::to_string(upper.second) + ") and \"" + screen[1] + "\" (x " +
                                       std::to_string(lower.first) + " to " + std::to_string(lower.second) +
                                       ") do not line up");
}

// A text of an overlay set that lies wholly on a window panel of the same set (its box one line of
// its font high) is drawn on the window texture: its font, its own or the set's, must read there.
void CheckPanelTextFonts(const std::vector<SZipEntry>& entries, std::vector<std::string>& problems)
{
    CFrameOverlayOptionsList* sets = GetFrameOverlayOptionsList();
    for (uint32_t i = 0; i < sets->GetCount(); ++i) {
        CFrameOverlayOptions* set = sets->GetItem(i);
        std::vector<CRect> panels;
        for (uint32_t o = 0; set && o < set->GetOverlayCount(); ++o)
            if (auto* window = dynamic_cast<CFrameOverlayJWindowOverlay*>(set->GetOverlay(o))) {
                const CPoint& at = window->GetPosition();
                panels.emplace_back();
                panels.back().Set(at.x, at.y, at.x + window->GetSize().x, at.y + window->GetSize().y);
            }
        for (uint32_t o = 0; !panels.empty() && o < set->GetOverlayCount(); ++o) {
            auto* text = dynamic_cast<CFrameOverlayTextOverlay*>(set->GetOverlay(o));
            CFont* font = text ? text->ChooseFont(set) : nullptr;
            if (!font)
                continue;
            const CPoint& topLeft = text->GetBoxTopLeft();
            const int32_t right = topLeft.x + int32_t(text->GetBoxWidth()), bottom = topLeft.y + font->GetLineHeight();
            const bool onPanel = std::any_of(panels.begin(), panels.end(), [&](const CRect& panel) {
                return topLeft.x >= panel.left && topLeft.y >= panel.top && right <= panel.right && bottom <= panel.bottom;
            });
            const double worst = onPanel ? WorstContrastOnWindowTexture(entries, font->GetColor()) : -1.0;
            if (worst < 0.0 || worst >= kReadableTextContrast)
                continue;
            CJString fontName;
            int32_t list = -1, item = -1;
            if (GetFileListList()->FindObject(font, list, item))
                fontName = GetFileListList()->GetEntry(uint32_t(list))->m_pList->GetNameString(uint32_t(item));
            problems.push_back(std::string(sets->GetNameString(i).GetText()) + ": the text \"" +
                               text->GetText().GetEnglish().GetText() + "\" lies on a window in the font \"" +
                               fontName.GetText() + "\", whose contrast ratio on the window texture is only " +
                               std::to_string(worst));
        }
    }
}

// The caption of a window of the plain theme (the editors, the level-set chooser of the level
// editor, their dialogs) is written in the window font on a band tiled from the title pictures,
// the active one and the dimmed one behind another window: the font reads on every row of a band
// as high as the caption draws it.
void CheckCaptionContrast(const std::vector<SZipEntry>& entries, std::vector<std::string>& problems)
{
    const int32_t index = GetFontList()->FindIndex("Small Blue", -1);
    CFont* font = index >= 0 ? GetFontList()->GetItem(uint32_t(index)) : nullptr;
    if (!font)
        return;
    const int height = font->GetCharHeight();
    const int band = height + (height / 5) * 4 - 3;
    for (const char* name : { "Resources/Editor UI/Textures/Window Title Tile.TGA",
                              "Resources/Editor UI/Textures/Inactive Window Title Tile.TGA" }) {
        const double worst = WorstContrastOnPicture(entries, name, font->GetColor(), band);
        if (worst >= 0.0 && worst < kReadableTextContrast)
            problems.push_back(std::string("the window font \"Small Blue\" has a contrast ratio of only ") +
                               std::to_string(worst) + " on the caption band " + name);
    }
}

// A tool tip of a window in a theme of the alpha kind is its general font's ink on a box filled
// with the theme's "Background Color" (the windows' text colour): it must read there.
void CheckToolTipContrast(std::vector<std::string>& problems)
{
    CSkinThemeList* themes = GetSkinThemeList();
    for (uint32_t i = 0; i < themes->GetCount(); ++i) {
        auto* theme = dynamic_cast<CJWindowAlphaTheme*>(themes->GetItem(i));
        CAlphaSkinData* data = theme ? theme->GetOptions() : nullptr;
        CFont* font = data ? data->GetGeneralFont() : nullptr;
        if (!font)
            continue;
        const CPixelColor& ink = font->GetColor();
        const CPixelColor& fill = data->m_BackgroundColor;
        const double ratio = ContrastRatio(ink, fill);
        if (ratio < kReadableTextContrast)
            problems.push_back(std::string("the skin theme \"") + themes->GetNameString(i).GetText() +
                               "\": its tool tips' text has a contrast ratio of only " + std::to_string(ratio) +
                               " on their box");
    }
}

void CheckWindowFontContrast(const std::vector<SZipEntry>& entries, std::vector<std::string>& problems)
{
    CheckToolTipContrast(problems);
    CheckFontContrastOnWindowTexture(entries, "Small Blue", "window font", problems);
    CheckCaptionContrast(entries, problems);
}

void CheckForbiddenFiles(const std::vector<SZipEntry>& entries, std::vector<std::string>& problems)
{
    for (const SZipEntry& entry : entries) {
        const size_t slash = entry.m_Name.rfind('/');
        const std::string file = slash == std::string::npos ? entry.m_Name : entry.m_Name.substr(slash + 1);
        for (const char* forbidden : kForbiddenFiles)
            if (strcasecmp(file.c_str(), forbidden) == 0)
                problems.push_back(entry.m_Name + ": a forbidden file");
        // Item names hold no "." of their own: only the extension's.
        if (entry.m_Name.compare(0, 10, "Resources/") != 0 || strchr(file.c_str(), '.') == strrchr(file.c_str(), '.'))
            continue;
        bool twoPart = false;
        for (const char* extension : kTwoPartExtensions) {
            const size_t length = strlen(extension);
            twoPart = twoPart || (file.size() > length && strcasecmp(file.c_str() + file.size() - length, extension) == 0 &&
                                  file.find('.') == file.size() - length);
        }
        if (!twoPart)
            problems.push_back(entry.m_Name + ": an item name with a \".\"");
    }
}

// Every glyph the game shows, in the font file of every font.
void CheckGlyphs(const std::vector<SZipEntry>& entries, std::vector<std::string>& problems)
{
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) {
        problems.push_back("FreeType does not start");
        return;
    }
    CFontList* fonts = GetFontList();
    CFileNameArray* files = GetFontFileList();
    const std::vector<uint32_t> codes = RequiredCharacters();
    for (uint32_t i = 0; i < fonts->GetCount(); ++i) {
        CFont* font = fonts->GetItem(i);
        if (!font || font->GetFontFamily() < 0 || uint32_t(font->GetFontFamily()) >= files->GetCount())
            continue;
        const std::string file = std::string("Resources/") + files->GetNameString(uint32_t(font->GetFontFamily())).GetText();
        const SZipEntry* found = nullptr;
        for (const SZipEntry& entry : entries)
            if (strcasecmp(entry.m_Name.c_str(), file.c_str()) == 0)
                found = &entry;
        FT_Face face;
        if (!found || FT_New_Memory_Face(library, found->m_Data.data(), FT_Long(found->m_Data.size()), 0, &face) != 0) {
            problems.push_back(std::string(fonts->GetNameString(i).GetText()) + ": no font file " + file);
            continue;
        }
        for (uint32_t code : codes)
            if (FT_Get_Char_Index(face, code) == 0) {
                char text[32];
                snprintf(text, sizeof(text), "U+%04X", code);
                problems.push_back(std::string(fonts->GetNameString(i).GetText()) + " (" + file + ") has no glyph for " + text);
            }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
}

// A tile picture as the players tell the kinds apart: where it is opaque, and its mean hue.
struct STileLook
{
    std::string         m_Name;
    std::vector<bool>   m_Opaque;       // alpha of at least one half
    double              m_Hue = 0.0;    // degrees, the mean of the opaque pixels' hues weighted by chroma
};

// The tile pictures: 40 x 40, the creature about 34 pixels with the box showing around it, and
// every two kinds told apart by shape (opaque masks overlapping with an IoU below 0.75) and by
// colour (mean hues at least 25 degrees apart).
void CheckTileKinds(const std::vector<SZipEntry>& entries, std::vector<std::string>& problems)
{
    CTileStyleSheetArray* sheets = GetTileStyleSheetArray();
    std::vector<STileLook> looks;
    for (uint32_t i = 1; i < sheets->GetCount(); ++i) {
        CTileStyleSheet* sheet = sheets->GetItem(i);
        if (!sheet)
            continue;       // reported by the loading of every item
        STileLook look;
        look.m_Name = sheets->GetNameString(i).GetText();
        if (sheet->GetImage() <= 0 || uint32_t(sheet->GetImage()) >= GetFramesList()->GetCount()) {
            problems.push_back("the tile style sheet \"" + look.m_Name + "\" has no picture");
            continue;
        }
        const std::string tga = std::string("Resources/") + GetFramesList()->GetNameString(uint32_t(sheet->GetImage())).GetText() + ".TGA";
        const SZipEntry* found = nullptr;
        for (const SZipEntry& entry : entries)
            if (strcasecmp(entry.m_Name.c_str(), tga.c_str()) == 0)
                found = &entry;
        CFrame frame;
        if (!found || !DecodeTGA(&frame, found->m_Data.data(), uint32_t(found->m_Data.size()), tga.c_str(), nullptr, 32)) {
            problems.push_back("the tile style sheet \"" + look.m_Name + "\": no picture " + tga);
            continue;
        }
        if (frame.GetWidth() != 40 || frame.GetHeight() != 40) {
            problems.push_back("the tile picture " + tga + " is not 40 x 40");
            continue;
        }
        int left = 40, top = 40, right = -1, bottom = -1;
        double sumX = 0.0, sumY = 0.0;
        const uint8_t* p = frame.GetPixels();
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x, p += 4) {
                const bool opaque = p[3] >= 128;
                look.m_Opaque.push_back(opaque);
                if (!opaque)
                    continue;
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
                const int high = std::max(p[0], std::max(p[1], p[2])), low = std::min(p[0], std::min(p[1], p[2]));
                const double chroma = high - low;
                if (chroma <= 0.0)
                    continue;
                double hue;
                if (high == p[0])
                    hue = fmod((p[1] - p[2]) / chroma + 6.0, 6.0);
                else if (high == p[1])
                    hue = (p[2] - p[0]) / chroma + 2.0;
                else
                    hue = (p[0] - p[1]) / chroma + 4.0;
                sumX += chroma * cos(hue * M_PI / 3.0);
                sumY += chroma * sin(hue * M_PI / 3.0);
            }
        const int extent = std::max(right - left, bottom - top) + 1;
        if (right < 0 || extent < 30 || extent > 38 || left < 1 || top < 1 || right > 38 || bottom > 38)
            problems.push_back("the creature of " + tga + " is " + std::to_string(right < 0 ? 0 : extent) +
                               " pixels across or touches the edge, not about 34 with the box around it");
        look.m_Hue = fmod(atan2(sumY, sumX) * 180.0 / M_PI + 360.0, 360.0);
        looks.push_back(look);
    }
    for (size_t a = 0; a < looks.size(); ++a)
        for (size_t b = a + 1; b < looks.size(); ++b) {
            size_t both = 0, either = 0;
            for (size_t i = 0; i < looks[a].m_Opaque.size(); ++i) {
                both += looks[a].m_Opaque[i] && looks[b].m_Opaque[i] ? 1 : 0;
                either += looks[a].m_Opaque[i] || looks[b].m_Opaque[i] ? 1 : 0;
            }
            const double iou = either ? double(both) / double(either) : 1.0;
            const double apart = fabs(looks[a].m_Hue - looks[b].m_Hue);
            const double hueGap = std::min(apart, 360.0 - apart);
            if (iou >= 0.75)
                problems.push_back("the tiles \"" + looks[a].m_Name + "\" and \"" + looks[b].m_Name +
                                   "\" have shapes too alike (IoU " + std::to_string(iou) + ")");
            if (hueGap < 25.0)
                problems.push_back("the tiles \"" + looks[a].m_Name + "\" and \"" + looks[b].m_Name +
                                   "\" have hues only " + std::to_string(hueGap) + " degrees apart");
        }
}

// Runs of board pictures that the code reaches as the named first entry plus a number: every
// member must follow the one before it in the frame list, be one cell in size and, for the
// boxes, hide the cell completely.
struct SFrameRun
{
    const char*     m_Format;       // the members' names from the number 1
    int             m_Count;
    bool            m_Opaque;
};

const SFrameRun kFrameRuns[] = {
    { "Box%02d", 10, true },
    { "Strong Box%02d", 10, true },
    { "Broken Box %02d", 5, true },
    { "Edge %02d", 16, false },
};

void CheckFrameRuns(const std::vector<SZipEntry>& entries, std::vector<std::string>& problems)
{
    CFrameList* frames = GetFramesList();
    for (const SFrameRun& run : kFrameRuns) {
        char first[64];
        snprintf(first, sizeof(first), run.m_Format, 1);
        const int32_t start = frames->FindIndex(first, -1);
        if (start < 0)
            continue;       // reported by the table of names
        for (int k = 0; k < run.m_Count; ++k) {
            char name[64];
            snprintf(name, sizeof(name), run.m_Format, k + 1);
            const int32_t index = frames->FindIndex(name, -1);
            if (index != start + k) {
                problems.push_back(std::string("the picture \"") + name + "\" is not entry " + std::to_string(k) +
                                   " after \"" + first + "\" in the frame list");
                continue;
            }
            const std::string tga = std::string("Resources/") + frames->GetNameString(uint32_t(index)).GetText() + ".TGA";
            const SZipEntry* found = nullptr;
            for (const SZipEntry& entry : entries)
                if (strcasecmp(entry.m_Name.c_str(), tga.c_str()) == 0)
                    found = &entry;
            CFrame frame;
            if (!found || !DecodeTGA(&frame, found->m_Data.data(), uint32_t(found->m_Data.size()), tga.c_str(), nullptr, 32) ||
                frame.GetWidth() != 40 || frame.GetHeight() != 40) {
                problems.push_back("the board picture " + tga + " is not a 40 x 40 picture");
                continue;
            }
            const uint8_t* p = frame.GetPixels();
            bool opaque = true;
            for (int i = 0; i < 40 * 40; ++i)
                opaque = opaque && p[i * 4 + 3] == 255;
            if (run.m_Opaque && !opaque)
                problems.push_back("the box picture " + tga + " does not hide its cell");
        }
    }
}

uint32_t ReadLE(const std::vector<uint8_t>& bytes, size_t at, int size)
{
    uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value |= uint32_t(bytes[at + size_t(i)]) << (8 * i);
    return value;
}

// Every sound effect is a canonical WAV: "RIFF", "WAVE", a 16-byte "fmt " chunk of PCM, one
// channel, 44.1 kHz, 16 bits, then "data" to the end of the file; its peak at most 1 dB below
// full scale; 5 ms fades at both ends; not silent unless it is the placeholder.
void CheckSounds(const std::vector<SZipEntry>& entries, std::vector<std::string>& problems)
{
    const double kMostPeak = 32768.0 * pow(10.0, -1.0 / 20.0);
    const size_t kFade = 44100 * 5 / 1000;
    for (const SZipEntry& entry : entries) {
        const std::string& name = entry.m_Name;
        if (name.size() < 4 || strcasecmp(name.c_str() + name.size() - 4, ".wav") != 0)
            continue;
        const std::vector<uint8_t>& b = entry.m_Data;
        if (b.size() < 44 || memcmp(b.data(), "RIFF", 4) != 0 || ReadLE(b, 4, 4) != b.size() - 8 ||
            memcmp(b.data() + 8, "WAVEfmt ", 8) != 0 || ReadLE(b, 16, 4) != 16 || ReadLE(b, 20, 2) != 1 ||
            ReadLE(b, 22, 2) != 1 || ReadLE(b, 24, 4) != 44100 || ReadLE(b, 28, 4) != 88200 || ReadLE(b, 32, 2) != 2 ||
            ReadLE(b, 34, 2) != 16 || memcmp(b.data() + 36, "data", 4) != 0 || ReadLE(b, 40, 4) != b.size() - 44) {
            problems.push_back(name + ": not a canonical WAV of 44.1 kHz, 16-bit mono PCM");
            continue;
        }
        const size_t count = (b.size() - 44) / 2;
        int peak = 0;
        bool faded = true;
        for (size_t i = 0; i < count; ++i) {
            const int sample = abs(int(int16_t(ReadLE(b, 44 + i * 2, 2))));
            peak = std::max(peak, sample);
            // Within 5 ms of either end no louder than a straight ramp from silence (and the dither).
            const size_t fromEnd = std::min(i, count - 1 - i);
            if (fromEnd < kFade && sample > 32767.0 * double(fromEnd) / double(kFade) + 2.0)
                faded = false;
        }
        if (peak > kMostPeak)
            problems.push_back(name + ": peaks at " + std::to_string(peak) + ", above -1 dBFS");
        if (!faded)
            problems.push_back(name + ": no 5 ms fade at its ends");
        const bool placeholder = strcasecmp(name.c_str(), "Resources/!None.wav") == 0;
        if (peak < 64 && !placeholder)
            problems.push_back(name + ": silent");
    }
}

// What the first and last pages of an Ogg Vorbis stream say: its channels, rate and length.
struct SOggFacts
{
    uint32_t    m_Channels = 0;
    uint32_t    m_Rate = 0;
    uint64_t    m_Samples = 0;
};

bool ReadOggFacts(const std::vector<uint8_t>& b, SOggFacts& facts)
{
    size_t at = 0;
    bool first = true;
    while (at + 27 <= b.size()) {
        if (memcmp(b.data() + at, "OggS", 4) != 0)
            return false;
        const size_t segments = b[at + 26];
        if (at + 27 + segments > b.size())
            return false;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i)
            body += b[at + 27 + i];
        const size_t start = at + 27 + segments;
        if (start + body > b.size())
            return false;
        if (first) {
            // The identification header: 1, "vorbis", version, channels, rate.
            if (body < 16 || b[start] != 1 || memcmp(b.data() + start + 1, "vorbis", 6) != 0)
                return false;
            facts.m_Channels = b[start + 11];
            facts.m_Rate = ReadLE(b, start + 12, 4);
            first = false;
        }
        uint64_t granule = 0;
        for (int i = 7; i >= 0; --i)
            granule = (granule << 8) | b[at + 6 + size_t(i)];
        if (granule != ~uint64_t(0))
            facts.m_Samples = granule;
        at = start + body;
    }
    return !first && at == b.size();
}

// The music the game plays by name: Ogg Vorbis at 44.1 kHz in stereo; the three tracks of the one
// piece with one length, so that they can be swapped in step.
void CheckMusic(const std::vector<SZipEntry>& entries, std::vector<std::string>& problems)
{
    const char* const kPieces[] = { "Music/!None.ogg", "Music/Theme.ogg", "Music/track01.ogg", "Music/track02.ogg",
                                    "Music/track03.ogg", "Music/AMB Ocean Waves.ogg" };
    std::vector<uint64_t> trackLengths;
    for (const char* piece : kPieces) {
        const SZipEntry* found = nullptr;
        for (const SZipEntry& entry : entries)
            if (strcasecmp(entry.m_Name.c_str(), piece) == 0)
                found = &entry;
        SOggFacts facts;
        if (!found) {
            problems.push_back(std::string("the music ") + piece + " is missing");
            continue;
        }
        if (!ReadOggFacts(found->m_Data, facts)) {
            problems.push_back(std::string("the music ") + piece + " is not an Ogg Vorbis stream");
            continue;
        }
        if (facts.m_Channels != 2 || facts.m_Rate != 44100)
            problems.push_back(std::string("the music ") + piece + " is not 44.1 kHz stereo");
        if (strstr(piece, "/track"))
            trackLengths.push_back(facts.m_Samples);
    }
    for (uint64_t length : trackLengths)
        if (length != trackLengths[0]) {
            problems.push_back("the music tracks are not of one length");
            break;
        }
}

// The rules: every event has a cue of its own (item 0 is the silent placeholder), the escalation
// has a scale of cues to climb (one entry divides by zero), and an extra life needs some points
// (0 divides by zero).
void CheckRules(std::vector<std::string>& problems)
{
    CGeneralObjectArray* objects = GetGeneralObjectArray();
    const int32_t index = objects->FindIndex("Brinewick Rules", -1);
    CBrinewickRules* rules = index >= 0 ? dynamic_cast<CBrinewickRules*>(objects->GetItem(uint32_t(index))) : nullptr;
    if (!rules)
        return;     // reported by the table of names
    CClassInfo* info = rules->GetClassInfo();
    for (uint32_t i = 0; i < info->GetCount(); ++i) {
        CProperty* property = info->GetProperty(i);
        auto* list = dynamic_cast<CListPropertyABC*>(property);
        if (list && list->GetList(rules) == &GetAudioArray() && list->GetValue(rules) == 0)
            problems.push_back(std::string("\"Brinewick Rules\" names no cue for \"") + property->GetNameString().GetText() + "\"");
    }
    const CArrayPOD<int32_t>& progress = rules->m_ProgressAudioIndex;
    if (progress.GetCount() < 2)
        problems.push_back("\"Brinewick Rules\" has a \"Progress List\" of " + std::to_string(progress.GetCount()) +
                           " cues; the escalation needs at least 2");
    for (uint32_t i = 0; i < progress.GetCount(); ++i)
        if (progress[i] <= 0)
            problems.push_back("\"Brinewick Rules\" names no cue at entry " + std::to_string(i) + " of \"Progress List\"");
    if (rules->m_PointsNeedToEarnExtraLife <= 0)
        problems.push_back("\"Brinewick Rules\" has \"Points Need To Earn Extra Life\" of " +
                           std::to_string(rules->m_PointsNeedToEarnExtraLife) + "; it must be above 0");
    // The board's default HUD place sits clear of a board of 12 columns.
    CHudPositionArray* positions = GetHudPositionArray();
    const int32_t corner = positions->FindIndex("Bottom Right", -1);
    if (CHudPosition* position = corner >= 0 ? positions->GetItem(uint32_t(corner)) : nullptr)
        if (position->GetPosition().x != 650 || position->GetPosition().y != 380)
            problems.push_back("the HUD position \"Bottom Right\" is not at (650, 380)");
}

// The score, level and lives are drawn in screen coordinates: their boxes must stand on the panel
// at the boards' HUD place, where the panel is opaque (fish and scenery swim behind it), not
// somewhere over the scene. The points tab's number, retracted at escalation 0, must be hidden
// by the panel as well.
void CheckHudOverlayPlace(const std::vector<SZipEntry>& entries, CHudOptions* hud, CFrame* listed,
                          std::vector<std::string>& problems)
{
    // The panel's own picture with its alpha, whatever depth the frame list keeps (its frame
    // there is cropped): drawn with its top-left at the HUD's origin.
    const SZipEntry* source = nullptr;
    const std::string name = std::string("Resources/") +
        GetFramesList()->GetNameString(uint32_t(std::max(0, hud->m_Background))).GetText() + ".TGA";
    for (const SZipEntry& entry : entries)
        if (strcasecmp(entry.m_Name.c_str(), name.c_str()) == 0)
            source = &entry;
    CFrame decoded;
    CFrame* panel = &decoded;
    if (!listed || !source ||
        !DecodeTGA(&decoded, source->m_Data.data(), uint32_t(source->m_Data.size()), source->m_Name.c_str(), nullptr, 32))
        panel = nullptr;
    CHudPositionArray* positions = GetHudPositionArray();
    const int32_t corner = positions->FindIndex("Bottom Right", -1);
    CHudPosition* position = corner >= 0 ? positions->GetItem(uint32_t(corner)) : nullptr;
    CFrameOverlayOptions* overlay =
        hud->m_FrameOverlay > 0 ? GetFrameOverlayOptionsList()->GetItem(uint32_t(hud->m_FrameOverlay)) : nullptr;
    if (!position || !panel || !overlay || panel->GetBitsPerPixel() != 32)
        return;     // reported elsewhere
    const CPoint origin = position->GetPosition();
    // Fully opaque: the panel's own pixel.
    const auto opaqueAt = [&](int x, int y) {
        const int px = x - origin.x, py = y - origin.y;
        if (px < 0 || py < 0 || px >= int(panel->GetWidth()) || py >= int(panel->GetHeight()))
            return false;
        return panel->GetPixels()[(size_t(py) * panel->GetWidth() + size_t(px)) * 4 + 3] == 255;
    };
    const auto opaqueBox = [&](int left, int top, int right, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (!opaqueAt(x, y))
                    return false;
        return true;
    };
    CFontList* fonts = GetFontList();
    for (uint32_t i = 0; i < overlay->GetOverlayCount(); ++i) {
        auto* text = dynamic_cast<CFrameOverlayTextOverlay*>(overlay->GetOverlay(i));
        if (!text)
            continue;
        CFont* font = text->ChooseFont(overlay);
        const int height = font ? font->GetLineHeight() : 0;
        const CPoint& at = text->GetBoxTopLeft();
        if (!opaqueBox(at.x, at.y, at.x + int(text->GetBoxWidth()), at.y + height))
            problems.push_back(std::string("the HUD overlay text \"") + text->GetText().GetEnglish().GetText() +
                               "\" does not stand on the panel at \"Bottom Right\"");
    }
    CFont* font = hud->m_ProgressFont > 0 ? fonts->GetItem(uint32_t(hud->m_ProgressFont)) : nullptr;
    if (font) {
        const int width = font->GetTextWidth(CJString("0"));
        const int x = origin.x + hud->m_ProgressPosition.x, y = origin.y + hud->m_ProgressPosition.y + hud->m_ProgressFrameRetractAmount;
        if (!opaqueBox(x - width / 2 - 1, y, x + width / 2 + 1, y + font->GetLineHeight()))
            problems.push_back("the points of the retracted \"Progress Scale\" show through the HUD panel");
    }
}

// The HUD comes back beside the end-of-level statistics while its time display drains into the
// bonus: at its end-of-level place it must leave every panel of those screens uncovered.
void CheckEndOfLevelHudBesidePanels(CFrame* panel, std::vector<std::string>& problems)
{
    CHudPositionArray* positions = GetHudPositionArray();
    const int32_t index = positions->FindIndex("Special End Of Level Position", -1);
    if (!panel || index < 0)
        return;     // missing items are reported by the table of names
    CRect hud;
    panel->GetBounds(hud);
    const CPoint& at = positions->GetItem(uint32_t(index))->GetPosition();
    hud.Set(hud.left + at.x, hud.top + at.y, hud.right + at.x, hud.bottom + at.y);
    CFrameOverlayOptionsList* sets = GetFrameOverlayOptionsList();
    for (const char* name : { "End Of Level Stats Part 1", "End Of Level Stats Part 2a", "End Of Level Stats Part 2b" }) {
        const int32_t set = sets->FindIndex(name, -1);
        CFrameOverlayOptions* options = set >= 0 ? sets->GetItem(uint32_t(set)) : nullptr;
        for (uint32_t o = 0; options && o < options->GetOverlayCount(); ++o) {
            auto* window = dynamic_cast<CFrameOverlayJWindowOverlay*>(options->GetOverlay(o));
            if (!window)
                continue;
            const CPoint& place = window->GetPosition();
            const CPoint& size = window->GetSize();
            if (hud.left < place.x + size.x && place.x < hud.right && hud.top < place.y + size.y && place.y < hud.bottom)
                problems.push_back(std::string("the HUD at \"Special End Of Level Position\" covers a panel of \"") + name +
                                   "\"");
        }
    }
}

// The HUD's tuning: every picture named (none the placeholder), the time display draining from
// full time at frame 0, the overlay writing the three numbers, the menu button in the game's
// theme, a translucent completed-box colour, no zero time to divide by, the scale hidden at
// escalation 0, and the HUD on the screen at both of its places.
void CheckHudOptions(const std::vector<SZipEntry>& entries, std::vector<std::string>& problems)
{
    CGeneralObjectArray* objects = GetGeneralObjectArray();
    const int32_t index = objects->FindIndex("HUD Options", -1);
    CHudOptions* hud = index >= 0 ? dynamic_cast<CHudOptions*>(objects->GetItem(uint32_t(index))) : nullptr;
    if (!hud)
        return;     // reported by the table of names
    const std::string where = "\"HUD Options\"";
    CClassInfo* info = hud->GetClassInfo();
    for (uint32_t i = 0; i < info->GetCount(); ++i) {
        auto* list = dynamic_cast<CListPropertyABC*>(info->GetProperty(i));
        if (list && list->GetValue(hud) == 0 && list->GetList(hud) != GetSkinThemeList())
            problems.push_back(where + " names no picture for \"" + info->GetProperty(i)->GetNameString().GetText() + "\"");
    }
    CSequenceList* sequences = GetSequenceList();
    CSequence* fill = hud->m_Fill > 0 ? sequences->GetItem(uint32_t(hud->m_Fill)) : nullptr;
    if (fill) {
        // The shown part of the bar: frame 0 stands for full time, the last for none.
        std::vector<uint32_t> shown;
        for (uint32_t f = 0; f < fill->GetFrameCount(); ++f) {
            // The bar's length: the width of what the frame shows (pictures are cropped to it).
            uint32_t light = 0;
            if (CFrame* frame = fill->GetFrame(f)) {
                CRect bounds;
                frame->GetBounds(bounds);
                light = uint32_t(std::max(0, int(bounds.right - bounds.left)));
            }
            shown.push_back(light);
        }
        bool draining = shown.size() >= 2 && shown.front() > shown.back();
        for (size_t f = 1; f < shown.size(); ++f)
            draining = draining && shown[f] <= shown[f - 1];
        if (!draining) {
            std::string light;
            for (uint32_t value : shown)
                light += " " + std::to_string(value);
            problems.push_back(where + ": the \"Fill\" sequence does not drain from full time at frame 0 (shown width by frame:" +
                               light + ")");
        }
    }
    const std::string overlay = std::string("Resources/") + GetFrameOverlayOptionsList()->GetNameString(uint32_t(std::max(0, hud->m_FrameOverlay))).GetText() + ".FOO";
    const SZipEntry* text = nullptr;
    for (const SZipEntry& entry : entries)
        if (strcasecmp(entry.m_Name.c_str(), overlay.c_str()) == 0)
            text = &entry;
    for (const char* argument : { "%d[Score]", "%d[Level]", "%d[Lives]" })
        if (!text || std::string(text->m_Data.begin(), text->m_Data.end()).find(argument) == std::string::npos)
            problems.push_back(where + ": the \"Frame Overlay\" set does not write " + argument);
    if (strcasecmp(GetSkinThemeList()->GetNameString(uint32_t(std::max(0, hud->m_MenuButtonSkin))).GetText(), "Brinewick") != 0)
        problems.push_back(where + ": the \"Menu Button Skin\" is not \"Brinewick\"");
    const uint8_t alpha = hud->m_CompletedBoxBackgroundColor.m_Alpha;
    if (alpha == 0 || alpha == 255)
        problems.push_back(where + ": the \"Completed Box Background Color\" is not translucent (alpha " + std::to_string(alpha) + ")");
    if (!(hud->m_SecondsForProgressBarToExtend > 0.0f) || !(hud->m_MinimumSecondsForNetToRecharge > 0.0f))
        problems.push_back(where + ": a time the HUD divides by is not above 0");
    CFrame* scale = hud->m_ProgressScale > 0 ? GetFramesList()->GetItem(uint32_t(hud->m_ProgressScale)) : nullptr;
    if (scale) {
        CRect bounds;
        scale->GetBounds(bounds);
        if (hud->m_ProgressFrameRetractAmount + bounds.top < hud->m_ProgressFrameClipY)
            problems.push_back(where + ": the \"Progress Scale\" shows at escalation 0 (retracted less than to the clip line)");
    }
    CFrame* panel = hud->m_Background > 0 ? GetFramesList()->GetItem(uint32_t(hud->m_Background)) : nullptr;
    CHudPositionArray* positions = GetHudPositionArray();
    for (uint32_t i = 0; panel && i < positions->GetCount(); ++i) {
        CHudPosition* position = positions->GetItem(i);
        CRect bounds;
        panel->GetBounds(bounds);
        const CPoint& at = position->GetPosition();
        if (at.x + bounds.left < 0 || at.y + bounds.top < 0 || at.x + bounds.right > 800 || at.y + bounds.bottom > 600)
            problems.push_back(std::string("the HUD at \"") + positions->GetNameString(i).GetText() + "\" leaves the 800 x 600 screen");
    }
    CheckEndOfLevelHudBesidePanels(panel, problems);
    CheckHudOverlayPlace(entries, hud, panel, problems);
}

// A picture of the archive, decoded to 32 bits (red, green, blue, alpha in memory).
bool DecodeArchivePicture(const std::vector<SZipEntry>& entries, const std::string& path, CFrame& picture)
{
    for (const SZipEntry& entry : entries)
        if (strcasecmp(entry.m_Name.c_str(), path.c_str()) == 0)
            return DecodeTGA(&picture, entry.m_Data.data(), uint32_t(entry.m_Data.size()), path.c_str(), nullptr, 32);
    return false;
}

// One bitmap font of the data, as its painter draws it from an outline font: each glyph keeps the
// outline glyph's solid pixels in the font's colour where the outline glyph has them (moved right
// by at most the rim), and every pixel beyond them that the outline glyph leaves uncovered is an
// opaque rim that stands apart from that colour as readable text does.
void CheckRimmedFont(const std::vector<SZipEntry>& entries, const std::string& name, CFontBitmap* font,
                     std::vector<std::string>& problems)
{
    // The glyphs at the game's screen depth: the checker's lists load their pictures at the depth
    // they start with, so the font is cut again from its picture read at 32 bits (after its
    // first glyph, which makes the cut of its own).
    CFrame decoded, picture;
    if (!DecodeArchivePicture(entries, "Resources/" + name + ".TGA", decoded)) {
        problems.push_back("the bitmap font " + name + " has no picture");
        return;
    }
    // The decoder's rows lie packed; the cut reads pixels through the frame's row table.
    const uint32_t width = uint32_t(decoded.GetWidth()), height = uint32_t(decoded.GetHeight());
    picture.Create(width, height, 32);
    for (uint32_t y = 0; y < height; ++y)
        memcpy(picture.GetPixels() + size_t(picture.GetPlane0RowOffsets()[y]) * 4,
               decoded.GetPixels() + size_t(y) * width * 4, size_t(width) * 4);
    font->GetGlyph('A');
    font->CutGlyphs(&picture);
    CFont outline;
    outline.SetFontFamily(font->GetFontFamily());
    outline.SetPointSize(font->GetPointSizeValue());
    outline.SetColor(font->GetColor());
    const CPixelColor colour = font->GetColor();
    const int32_t kMostShift = 2;
    for (uint32_t code = std::max(font->GetFirstCode(), 33u); code <= font->GetLastCode(); ++code) {
        if (code >= 127 && code <= 160)
            continue;       // no letters: the controls and the no-break space
        CFrame* drawn = font->GetGlyph(code);
        CFrame* plain = outline.GetGlyph(code);
        char what[16];
        snprintf(what, sizeof(what), " U+%04X", code);
        if (!drawn || !plain) {
            problems.push_back(name + what + ": no glyph");
            continue;
        }
        // Pixels are asked for where the glyph draws them from the pen (the offsets included):
        // the bitmap glyph's solid pixels lie where the outline glyph's do, moved right by the shift.
        const int32_t left = int32_t(plain->GetXOffset()), top = int32_t(plain->GetYOffset());
        const int32_t right = left + int32_t(plain->GetWidth()), bottom = top + int32_t(plain->GetHeight());
        CPixelColor p;
        const auto solid = [&](int32_t x, int32_t y) { return plain->GetPixelColor(x, y, p) && p.m_Alpha == 255; };
        int32_t shift = -1;
        for (int32_t s = 0; s <= kMostShift && shift < 0; ++s) {
            bool same = true;
            for (int32_t y = top; y < bottom && same; ++y)
                for (int32_t x = left; x < right && same; ++x)
                    if (solid(x, y)) {
                        CPixelColor q;
                        same = drawn->GetPixelColor(x + s, y, q) && q.m_Alpha == 255 && q.m_Red == colour.m_Red &&
                               q.m_Green == colour.m_Green && q.m_Blue == colour.m_Blue;
                    }
            if (same)
                shift = s;
        }
        if (shift < 0) {
            problems.push_back(name + what + ": not the outline glyph in the font's colour at its place");
            continue;
        }
        // From each solid pixel outwards, the first pixel the outline glyph leaves uncovered.
        double weakest = 1e9;
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x) {
                if (!solid(x, y))
                    continue;
                const int32_t around[4][2] = { { -1, 0 }, { 1, 0 }, { 0, -1 }, { 0, 1 } };
                for (const auto& step : around) {
                    int32_t nx = x, ny = y;
                    CPixelColor coverage;
                    do {
                        nx += step[0], ny += step[1];
                    } while (plain->GetPixelColor(nx, ny, coverage) && coverage.m_Alpha > 0);
                    CPixelColor rim;
                    drawn->GetPixelColor(nx + shift, ny, rim);
                    weakest = std::min(weakest, rim.m_Alpha < 224 ? 1.0 : ContrastRatio(colour, rim));
                }
            }
        if (weakest < kReadableTextContrast)
            problems.push_back(name + what + ": its rim is missing or too close to the glyph's colour");
    }
}

// The fonts written straight over the scene: the level editor's title, over bright water and
// dark alike, and the points that rise over the board. Each is a bitmap font with a rim.
void CheckRimmedFonts(const std::vector<SZipEntry>& entries, std::vector<std::string>& problems)
{
    const uint32_t depth = GetFrameBitDepth();
    SetFrameBitDepth(32);
    CFontList* fonts = GetFontList();
    const int32_t title = fonts->FindIndex("BrinewickMenuTitle", -1);
    for (const int32_t index : { title, GetPointBalloonDisplayOptions()->m_FontToPrintWith }) {
        // The list's own name of the font ("Fonts/..."), which its picture shares.
        const std::string name = index < 0 ? "BrinewickMenuTitle" : fonts->GetNameString(uint32_t(index)).GetText();
        CFontBitmap* font = index < 0 ? nullptr : CheckedCastOrNull<CFontBitmap>(fonts->GetItemVirtual(uint32_t(index)));
        if (font)
            CheckRimmedFont(entries, name, font, problems);
        else
            problems.push_back("the font " + name + " is no bitmap font with a rim");
    }
    SetFrameBitDepth(depth);
}

// Where the data keeps picture n (from 1) of a sequence of the sequence list: in the sequence's
// folder, named with a "-" before the last part of the sequence's name.
std::string SequencePicturePath(int32_t sequence, uint32_t n)
{
    if (sequence <= 0 || uint32_t(sequence) >= GetSequenceList()->GetCount())
        return std::string();
    const std::string name = GetSequenceList()->GetNameString(uint32_t(sequence)).GetText();
    const size_t slash = name.rfind('/');
    char file[16];
    snprintf(file, sizeof(file), "/%04u.TGA", n);
    return "Resources/" + (slash == std::string::npos ? "-" + name : name.substr(0, slash + 1) + "-" + name.substr(slash + 1)) + file;
}

// The loading screen's picture stays calm where the loading bar is drawn, (300, 565) to (500, 575),
// and a little around it: the bar must read on an even ground.
void CheckLoadingScreen(const std::vector<SZipEntry>& entries, std::vector<std::string>& problems)
{
    const SZipEntry* found = nullptr;
    for (const SZipEntry& entry : entries)
        if (strcasecmp(entry.m_Name.c_str(), "Resources/Loading Screen.TGA") == 0)
            found = &entry;
    CFrame frame;
    if (!found || !DecodeTGA(&frame, found->m_Data.data(), uint32_t(found->m_Data.size()), found->m_Name.c_str(), nullptr, 32) ||
        frame.GetWidth() != 800 || frame.GetHeight() != 600)
        return;     // reported by the table of names and the size check
    double sum = 0.0, squares = 0.0;
    int count = 0;
    for (int y = 559; y < 581; ++y)
        for (int x = 294; x < 506; ++x) {
            const uint8_t* p = frame.GetPixels() + (size_t(y) * 800 + size_t(x)) * 4;
            const double l = RelativeLuminance(p[0], p[1], p[2]);
            sum += l;
            squares += l * l;
            ++count;
        }
    const double mean = sum / count, spread = sqrt(std::max(0.0, squares / count - mean * mean));
    if (spread > 0.01)
        problems.push_back("the \"Loading Screen\" picture is not calm under the loading bar (luminance spread " +
                           std::to_string(spread) + ")");
    // The loading animation clears its rectangle to black before each frame: the picture must be
    // black there, or the rectangle shows as a dark box (over a word of the overlay, say).
    CLoadingFeedbackDisplayOptions* options = GetLoadingFeedbackDisplayOptions();
    CSequence* animation = options && options->m_SequenceToUse > 0 && uint32_t(options->m_SequenceToUse) < GetSequenceList()->GetCount()
                               ? GetSequenceList()->GetItem(uint32_t(options->m_SequenceToUse)) : nullptr;
    if (!animation)
        return;     // reported by the table of names
    CRect bounds;
    animation->GetBounds(bounds);
    int shown = 0;
    for (int y = std::max(0, int(bounds.top) + options->m_YPosition); y < std::min(600, int(bounds.bottom) + options->m_YPosition); ++y)
        for (int x = std::max(0, int(bounds.left) + options->m_XPosition); x < std::min(800, int(bounds.right) + options->m_XPosition); ++x) {
            const uint8_t* p = frame.GetPixels() + (size_t(y) * 800 + size_t(x)) * 4;
            shown += std::max(p[0], std::max(p[1], p[2])) > 8 ? 1 : 0;
        }
    if (shown > 0)
        problems.push_back("the loading animation clears " + std::to_string(shown) +
                           " pixels of the \"Loading Screen\" picture that are not black");
    // Its frames are drawn shapes over a clear ground, not filled rectangles.
    for (uint32_t f = 0; f < animation->GetFrameCount(); ++f) {
        CFrame picture;
        if (!DecodeArchivePicture(entries, SequencePicturePath(options->m_SequenceToUse, f + 1), picture))
            continue;
        int clear = 0;
        for (int k = 0; k < picture.GetWidth() * picture.GetHeight(); ++k)
            clear += picture.GetPixels()[size_t(k) * 4 + 3] == 0 ? 1 : 0;
        if (clear * 4 < picture.GetWidth() * picture.GetHeight())
            problems.push_back("frame " + std::to_string(f + 1) + " of the loading animation is a filled block, not drawn shapes");
    }
}

// ---- boards and level sets ---------------------------------------------------------------------

// A grid of cell values for the start fills: -1 outside the play area, else the tile kind 1 to k.
struct SFillGrid
{
    int                 m_Columns = 0, m_Rows = 0;
    std::vector<int>    m_Value;
    std::vector<bool>   m_Locked;

    int  At(int c, int r) const     { return c < 0 || r < 0 || c >= m_Columns || r >= m_Rows ? -1 : m_Value[size_t(r * m_Columns + c)]; }
    // Whether the cell lies in a run of three or more equal tiles, across or down.
    bool InRun(int c, int r) const
    {
        const int v = At(c, r);
        if (v <= 0)
            return false;
        int across = 1, down = 1;
        for (int x = c - 1; At(x, r) == v; --x)
            ++across;
        for (int x = c + 1; At(x, r) == v; ++x)
            ++across;
        for (int y = r - 1; At(c, y) == v; --y)
            ++down;
        for (int y = r + 1; At(c, y) == v; ++y)
            ++down;
        return across >= 3 || down >= 3;
    }
};

// A small generator of its own (xorshift), so that the fills do not depend on the engine's.
struct SFillRandom
{
    uint32_t m_State;
    explicit SFillRandom(uint32_t seed) : m_State(seed * 2246822519u + 374761393u) { if (!m_State) m_State = 1; }
    uint32_t Below(uint32_t count)
    {
        m_State ^= m_State << 13;
        m_State ^= m_State >> 17;
        m_State ^= m_State << 5;
        return m_State % count;
    }
};

// Fills every playable cell at random and settles it as the level start does: the tiles of every
// run are drawn again until no run is left. False when it does not settle in 1,000 rounds.
bool SettleFill(SFillGrid& grid, int kinds, SFillRandom& random)
{
    for (int& value : grid.m_Value)
        if (value >= 0)
            value = 1 + int(random.Below(uint32_t(kinds)));
    for (int round = 0; round < 1000; ++round) {
        std::vector<size_t> matched;
        for (int r = 0; r < grid.m_Rows; ++r)
            for (int c = 0; c < grid.m_Columns; ++c)
                if (grid.InRun(c, r))
                    matched.push_back(size_t(r * grid.m_Columns + c));
        if (matched.empty())
            return true;
        for (size_t i : matched)
            grid.m_Value[i] = 1 + int(random.Below(uint32_t(kinds)));
    }
    return false;
}

// Whether two side neighbours, both free of locks, can be swapped into a run.
bool HasMatchingSwap(SFillGrid& grid)
{
    for (int r = 0; r < grid.m_Rows; ++r)
        for (int c = 0; c < grid.m_Columns; ++c) {
            const size_t a = size_t(r * grid.m_Columns + c);
            if (grid.m_Value[a] <= 0 || grid.m_Locked[a])
                continue;
            const int next[2][2] = { { c + 1, r }, { c, r + 1 } };
            for (const auto& n : next) {
                if (grid.At(n[0], n[1]) <= 0 || grid.m_Locked[size_t(n[1] * grid.m_Columns + n[0])])
                    continue;
                const size_t b = size_t(n[1] * grid.m_Columns + n[0]);
                std::swap(grid.m_Value[a], grid.m_Value[b]);
                const bool run = grid.InRun(c, r) || grid.InRun(n[0], n[1]);
                std::swap(grid.m_Value[a], grid.m_Value[b]);
                if (run)
                    return true;
            }
        }
    return false;
}

// Gravity's question on the empty board: the cell is a spawn point free of locks, or a path of
// empty playable cells leads from it, straight or diagonally upwards, to one. A locked cell keeps
// its tile, so nothing falls through it; the cell asked about counts as freed of its locks.
bool CanCellBeFilledOnEmptyBoard(CBoardLayout& board, int c, int r, bool first, std::vector<int>& memo)
{
    CTile* tile = board.GetPlayableTile(c, r);
    if (!tile)
        return false;
    const size_t i = size_t(r * board.GetColumns() + c);
    if (!first && memo[i] >= 0)
        return memo[i] != 0;
    bool result;
    if (tile->IsSpawnPoint() && (first || tile->GetLocked() == 0))
        result = true;
    else if (!first && tile->GetLocked() != 0)
        result = false;
    else if (r < 1)
        result = false;
    else
        result = CanCellBeFilledOnEmptyBoard(board, c, r - 1, false, memo) ||
                 (c > 0 && CanCellBeFilledOnEmptyBoard(board, c - 1, r - 1, false, memo)) ||
                 (c + 1 < board.GetColumns() && CanCellBeFilledOnEmptyBoard(board, c + 1, r - 1, false, memo));
    if (!first)
        memo[i] = result ? 1 : 0;
    return result;
}

} // namespace

uint32_t CountBoxBreaks(CBoardLayout& board)
{
    uint32_t boxes = 0;
    for (int32_t r = 0; r < board.GetRows(); ++r)
        for (int32_t c = 0; c < board.GetColumns(); ++c)
            boxes += board.GetPlayableTile(c, r) ? 1 : 0;
    return boxes * (board.RequiresDoubleCompletion() ? 2u : 1u);
}

void CheckBoardLayout(CBoardLayout& board, uint32_t levelIndex, const std::string& where, std::vector<std::string>& problems,
                      bool shipsCompleted)
{
    const int32_t columns = board.GetColumns(), rows = board.GetRows();
    if (columns < 3 || rows < 3 || columns > 12 || rows > 13) {
        problems.push_back(where + ": " + std::to_string(columns) + " x " + std::to_string(rows) +
                           " cells; a board has 3 to 12 columns (clear of the HUD) and 3 to 13 rows");
        return;
    }
    if (board.GetStoredTileCount() != uint32_t(columns * rows)) {
        problems.push_back(where + ": stores " + std::to_string(board.GetStoredTileCount()) + " of its " +
                           std::to_string(columns * rows) + " cells");
        return;     // asking for the missing cells would make them
    }
    if (shipsCompleted && board.GetHasBeenCompletedWithCRC() != board.ComputeCRC())
        problems.push_back(where + ": \"Has Been Completed With CRC\" is not the layout's checksum (shown as untested)");
    if (!shipsCompleted && board.GetHasBeenCompletedWithCRC() != 0)
        problems.push_back(where + ": ships as completed, so every board of a new level set made of it counts as tested");

    SFillGrid grid;
    grid.m_Columns = columns;
    grid.m_Rows = rows;
    grid.m_Value.assign(size_t(columns * rows), -1);
    grid.m_Locked.assign(size_t(columns * rows), false);
    uint32_t playable = 0;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            CTile* tile = board.GetTile(c, r);
            const std::string cell = where + ": the cell (" + std::to_string(c) + ", " + std::to_string(r) + ")";
            if (!tile->IsPlayable()) {
                // A rim off the play area matches its playable side neighbours.
                if (tile->GetBackgroundArt() != 0) {
                    const int mask = (board.GetPlayableTile(c, r - 1) ? 1 : 0) | (board.GetPlayableTile(c + 1, r) ? 2 : 0) |
                                     (board.GetPlayableTile(c, r + 1) ? 4 : 0) | (board.GetPlayableTile(c - 1, r) ? 8 : 0);
                    char edge[16];
                    snprintf(edge, sizeof(edge), "Edge %02d", mask + 1);
                    const CJString art = GetFramesList()->GetNameString(uint32_t(tile->GetBackgroundArt()));
                    const char* part = strrchr(art.GetText(), '/') ? strrchr(art.GetText(), '/') + 1 : art.GetText();
                    if (strcasecmp(part, edge) != 0)
                        problems.push_back(cell + " shows \"" + art.GetText() + "\", not the rim \"" + edge + "\" of its neighbours");
                }
                continue;
            }
            ++playable;
            grid.m_Value[size_t(r * columns + c)] = 0;
            grid.m_Locked[size_t(r * columns + c)] = tile->GetLocked() != 0;
            if (tile->GetBackgroundArt() != 0)
                problems.push_back(cell + " is playable and has \"Background Art\"");
            if (!tile->IsPreFilled())
                problems.push_back(cell + " is not \"Is PreFilled\"");
            if (tile->GetTileStyle() != 0)
                problems.push_back(cell + " holds a tile (\"TileStyle\" is not empty)");
            if (tile->GetLocked() > 2)
                problems.push_back(cell + " has \"Locked\" " + std::to_string(tile->GetLocked()) + "; 0 to 2 are allowed");
            std::vector<int> memo(size_t(columns * rows), -1);
            if (!CanCellBeFilledOnEmptyBoard(board, c, r, true, memo))
                problems.push_back(cell + " cannot be filled: no spawn point above it that gravity reaches");
        }
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            if (!board.GetPlayableTile(c, r))
                continue;
            bool line = false;
            for (int start = -2; start <= 0 && !line; ++start)
                line = (board.GetPlayableTile(c + start, r) && board.GetPlayableTile(c + start + 1, r) &&
                        board.GetPlayableTile(c + start + 2, r)) ||
                       (board.GetPlayableTile(c, r + start) && board.GetPlayableTile(c, r + start + 1) &&
                        board.GetPlayableTile(c, r + start + 2));
            if (!line)
                problems.push_back(where + ": the cell (" + std::to_string(c) + ", " + std::to_string(r) +
                                   ") lies on no line of 3 playable cells and can never be matched");
        }
    if (playable == 0) {
        problems.push_back(where + ": no playable cell");
        return;
    }

    const double seconds = double(board.GetTimeToPlay()) * 60.0 + double(board.GetExtraTimeToPlay());
    const uint32_t breaks = CountBoxBreaks(board);
    if (board.GetTimeToPlay() < 2.0f)
        problems.push_back(where + ": \"Time to play\" is under 2 minutes");
    if (seconds < 2.5 * breaks)
        problems.push_back(where + ": " + std::to_string(int(seconds)) + " s for " + std::to_string(breaks) +
                           " box breaks, under 2.5 s a break");

    // The start fills with the level's background's tile kinds.
    const int kinds = levelIndex % 6 < 3 ? 6 : 7;
    for (uint32_t fill = 0; fill < 200; ++fill) {
        SFillRandom random(fill * 7919u + levelIndex * 104729u + 1u);
        if (!SettleFill(grid, kinds, random)) {
            problems.push_back(where + ": start fill " + std::to_string(fill) + " does not settle without runs");
            break;
        }
        if (!HasMatchingSwap(grid)) {
            problems.push_back(where + ": start fill " + std::to_string(fill) + " with " + std::to_string(kinds) +
                               " kinds allows no matching swap");
            break;
        }
    }
}

namespace {

// What a board's playing asks of a player: its box breaks and its locks.
uint32_t CountWork(CBoardLayout& board)
{
    uint32_t locks = 0;
    for (int32_t r = 0; r < board.GetRows(); ++r)
        for (int32_t c = 0; c < board.GetColumns(); ++c)
            if (CTile* tile = board.GetPlayableTile(c, r))
                locks += tile->GetLocked();
    return CountBoxBreaks(board) + locks;
}

// Every board of the board-layout list and of every shipped level set, the three sets, and the
// ramp of the standard set.
void CheckBoards(const std::vector<SZipEntry>& entries, std::vector<std::string>& problems)
{
    CBoardLayoutArray* boards = GetBoardLayoutArray();
    for (uint32_t i = 0; i < boards->GetCount(); ++i) {
        CBoardLayout* board = boards->GetItem(i);
        const std::string name = boards->GetNameString(i).GetText();
        const char* part = strrchr(name.c_str(), '/') ? strrchr(name.c_str(), '/') + 1 : name.c_str();
        // "Standard 07" is level 7; every other board plays as the first level.
        const uint32_t level = strncasecmp(part, "Standard ", 9) == 0 ? uint32_t(atoi(part + 9)) : 1u;
        if (board)
            CheckBoardLayout(*board, level > 0 ? level - 1 : 0, "the board \"" + name + "\"", problems,
                             strcasecmp(part, "Template") != 0);
    }
    const int32_t templateIndex = boards->FindIndex("Template", -1);
    if (CBoardLayout* pattern = templateIndex >= 0 ? boards->GetItem(uint32_t(templateIndex)) : nullptr)
        if (pattern->GetColumns() != 7 || pattern->GetRows() != 7)
            problems.push_back("the board \"Template\" is not 7 x 7");

    CBoardSetArray* sets = GetBoardSetArray();
    if (sets->GetCount() != 3)
        problems.push_back("the level-set list holds " + std::to_string(sets->GetCount()) + " sets, not 3");
    if (sets->GetCount() == 0 || !dynamic_cast<CBoardSetAllSeparateFiles*>(sets->GetItem(0)))
        problems.push_back("item 0 of the level-set list is not a CBoardSetAllSeparateFiles");
    const int32_t standardIndex = sets->FindIndex("Standard", -1), deepIndex = sets->FindIndex("Deep Water", -1);
    auto* standard = standardIndex >= 0 ? dynamic_cast<CBoardSetSeparateFiles*>(sets->GetItem(uint32_t(standardIndex))) : nullptr;
    auto* deep = deepIndex >= 0 ? dynamic_cast<CBoardSetUserMade*>(sets->GetItem(uint32_t(deepIndex))) : nullptr;
    if (!standard)
        problems.push_back("the level set \"Standard\" is missing or not a CBoardSetSeparateFiles");
    if (!deep)
        problems.push_back("the level set \"Deep Water\" is missing or not a CBoardSetUserMade");
    if (deep) {
        if (deep->GetBoardCount() != 20)
            problems.push_back("the level set \"Deep Water\" has " + std::to_string(deep->GetBoardCount()) + " boards, not 20");
        if (deep->GetSetRequiredToUnlock() != standardIndex)
            problems.push_back("the level set \"Deep Water\" is not unlocked by \"Standard\"");
        for (uint32_t n = 0; n < deep->GetBoardCount(); ++n)
            CheckBoardLayout(*deep->GetBoard(n), n, "board " + std::to_string(n + 1) + " of \"Deep Water\"", problems);
        const std::string file = "Resources/" + std::string(sets->GetNameString(uint32_t(deepIndex)).GetText()) + ".QZT";
        bool block = false;
        for (const SZipEntry& entry : entries)
            if (strcasecmp(entry.m_Name.c_str(), file.c_str()) == 0)
                block = !entry.m_Data.empty() && entry.m_Data[0] == 1;
        if (!block)
            problems.push_back(file + " is not a compressed block");
    }
    if (!standard)
        return;
    if (strcmp(standard->GetDisplayName().GetText(), "Harrowby Standard") != 0)
        problems.push_back("the level set \"Standard\" is not shown as \"Harrowby Standard\"");
    if (standard->GetSetRequiredToUnlock() != -1)
        problems.push_back("the level set \"Standard\" is locked: a new player could not play at once");
    if (standard->GetBoardCount() != 60) {
        problems.push_back("the level set \"Standard\" has " + std::to_string(standard->GetBoardCount()) + " boards, not 60");
        return;
    }

    // The ramp, level by level (1-based).
    struct SLevel
    {
        bool        m_Locks = false, m_DoubleLocks = false;
        uint32_t    m_Work = 0;
        double      m_Seconds = 0.0;
    };
    std::vector<SLevel> levels(61);
    for (uint32_t n = 0; n < 60; ++n) {
        const uint32_t level = n + 1;
        char expected[32];
        snprintf(expected, sizeof(expected), "Standard %02u", level);
        const std::string name = standard->GetBoardName(n).GetText();
        const char* part = strrchr(name.c_str(), '/') ? strrchr(name.c_str(), '/') + 1 : name.c_str();
        const std::string where = "level " + std::to_string(level) + " of \"Standard\"";
        if (strcasecmp(part, expected) != 0)
            problems.push_back(where + " is the board \"" + name + "\", not \"" + expected + "\"");
        CBoardLayout& board = *standard->GetBoard(n);
        if (board.GetStoredTileCount() != uint32_t(board.GetColumns() * board.GetRows()))
            continue;       // reported above
        SLevel& facts = levels[level];
        uint32_t playable = 0;
        bool openShape = true;
        for (int32_t r = 0; r < board.GetRows(); ++r)
            for (int32_t c = 0; c < board.GetColumns(); ++c) {
                CTile* tile = board.GetTile(c, r);
                playable += tile->IsPlayable() ? 1 : 0;
                facts.m_Locks = facts.m_Locks || (tile->IsPlayable() && tile->GetLocked() > 0);
                facts.m_DoubleLocks = facts.m_DoubleLocks || (tile->IsPlayable() && tile->GetLocked() > 1);
                // Open: nothing but corners is left out.
                const bool corner = (c == 0 || c == board.GetColumns() - 1) && (r == 0 || r == board.GetRows() - 1);
                openShape = openShape && (tile->IsPlayable() || corner);
            }
        facts.m_Work = CountWork(board);
        facts.m_Seconds = double(board.GetTimeToPlay()) * 60.0 + double(board.GetExtraTimeToPlay());
        if (board.GetColumns() < 6 || board.GetRows() < 6 || board.GetColumns() > 12 || board.GetRows() > 12)
            problems.push_back(where + " is " + std::to_string(board.GetColumns()) + " x " + std::to_string(board.GetRows()) +
                               "; the set runs from 6 x 6 to 12 x 12");
        if (level <= 4 && (!openShape || board.GetColumns() > 8 || board.GetRows() > 8 || facts.m_Locks || board.HasUndoPiece() ||
                           board.RequiresDoubleCompletion()))
            problems.push_back(where + " is not a small open shape without locks (the box tutorials run there)");
        if ((level < 10 && facts.m_Locks) || (level == 10 && !facts.m_Locks))
            problems.push_back(where + ": locks come in at level 10");
        if ((level < 18 && board.HasUndoPiece()) || (level == 18 && !board.HasUndoPiece()))
            problems.push_back(where + ": the undo tile comes in at level 18");
        if ((level < 26 && facts.m_DoubleLocks) || (level == 26 && !facts.m_DoubleLocks))
            problems.push_back(where + ": double locks come in at level 26");
        if ((level < 36 && board.RequiresDoubleCompletion()) || (level == 36 && !board.RequiresDoubleCompletion()))
            problems.push_back(where + ": \"Requires Double Completion\" comes in at level 36");
        if (playable == 0)
            facts.m_Work = 0;
    }
    // The hardest boards are the last twelve: the most work, and the least time for it.
    double workOf[5] = {}, pace[5] = {};
    for (uint32_t level = 1; level <= 60; ++level) {
        workOf[(level - 1) / 12] += levels[level].m_Work;
        pace[(level - 1) / 12] += levels[level].m_Work ? levels[level].m_Seconds / levels[level].m_Work : 0.0;
    }
    for (int block = 0; block < 4; ++block)
        if (workOf[block] >= workOf[4] || pace[block] <= pace[4])
            problems.push_back("levels " + std::to_string(block * 12 + 1) + "-" + std::to_string(block * 12 + 12) +
                               " of \"Standard\" are as hard as levels 49-60, which must be the hardest");
}

} // namespace

namespace {

// An animation the board shows: a sequence of several frames centred on its hot spot (the effects
// are spawned at a cell's centre or a particle's position) that fades out by its last frame, so
// that nothing is cut off when the sprite dies. Answers false after reporting a problem.
bool CheckEffectSequence(const std::vector<SZipEntry>& entries, int32_t index, const std::string& where,
                         std::vector<std::string>& problems)
{
    CSequenceList* sequences = GetSequenceList();
    CSequence* sequence = index > 0 && uint32_t(index) < sequences->GetCount() ? sequences->GetItem(uint32_t(index)) : nullptr;
    if (!sequence) {
        problems.push_back(where + " names no animation");
        return false;
    }
    const std::string name = sequences->GetNameString(uint32_t(index)).GetText();
    const std::string what = where + " (\"" + name + "\")";
    if (sequence->GetFrameCount() < 2 || sequence->GetFramesPerSecond() <= 0.0f) {
        problems.push_back(what + " is not an animation of several frames");
        return false;
    }
    // The source pictures: "<folder>/-<name>/0001.TGA" onwards.
    const size_t slash = name.rfind('/');
    const std::string folder = "Resources/" + (slash == std::string::npos ? "-" + name : name.substr(0, slash + 1) + "-" + name.substr(slash + 1));
    std::vector<double> opacity;
    int width = 0, height = 0;
    for (uint32_t i = 1; i <= sequence->GetFrameCount(); ++i) {
        char file[32];
        snprintf(file, sizeof(file), "/%04u.TGA", i);
        const std::string path = folder + file;
        const SZipEntry* found = nullptr;
        for (const SZipEntry& entry : entries)
            if (strcasecmp(entry.m_Name.c_str(), path.c_str()) == 0)
                found = &entry;
        CFrame picture;
        if (!found || !DecodeTGA(&picture, found->m_Data.data(), uint32_t(found->m_Data.size()), path.c_str(), nullptr, 32)) {
            problems.push_back(what + " has no picture " + path);
            return false;
        }
        width = std::max(width, int(picture.GetWidth()));
        height = std::max(height, int(picture.GetHeight()));
        double sum = 0.0;
        const uint8_t* p = picture.GetPixels();
        for (uint32_t k = 0; k < uint32_t(picture.GetWidth()) * uint32_t(picture.GetHeight()); ++k)
            sum += p[k * 4 + 3];
        opacity.push_back(sum);
    }
    // Centred: the hot spot is the pictures' centre, so every built frame (cropped to what it
    // shows; a frame that shows nothing is left out) lies within half a picture of it each way.
    bool centred = (sequence->GetFlags() & SEQUENCE_CENTER_HOT_SPOT) != 0;
    std::string placed;
    for (uint32_t i = 0; centred && i < sequence->GetFrameCount(); ++i) {
        CFrame* frame = sequence->GetFrame(i);
        if (!frame)
            continue;
        centred = 2 * frame->GetXOffset() >= -width - 1 && 2 * (frame->GetXOffset() + int(frame->GetWidth())) <= width + 1 &&
                  2 * frame->GetYOffset() >= -height - 1 && 2 * (frame->GetYOffset() + int(frame->GetHeight())) <= height + 1;
        if (!centred)
            placed = ": frame " + std::to_string(i + 1) + " lies at " + std::to_string(frame->GetXOffset()) + "," +
                     std::to_string(frame->GetYOffset()) + " from it, " + std::to_string(frame->GetWidth()) + " x " +
                     std::to_string(frame->GetHeight()) + ", in a picture of " + std::to_string(width) + " x " + std::to_string(height);
    }
    if (!centred) {
        problems.push_back(what + " is not centred on its hot spot" + placed);
        return false;
    }
    const double brightest = *std::max_element(opacity.begin(), opacity.end());
    if (brightest <= 0.0 || opacity.back() > brightest * 0.25) {
        problems.push_back(what + " does not fade out by its last frame");
        return false;
    }
    return true;
}

// "Board Effects": every event of the board shows an animation, the cascade's events also throw
// particles, the cells' highlight pictures are named and the level editor's range of rims runs from
// the first to the last rim; every generator it names makes particles of animations that fade.
void CheckBoardEffects(const std::vector<SZipEntry>& entries, std::vector<std::string>& problems)
{
    CObjectFileArray* general = FindList("General Objects");
    const int32_t index = general ? general->FindIndex("Board Effects", -1) : -1;
    CObject* object = index >= 0 ? general->GetItemVirtual(uint32_t(index)) : nullptr;
    CBoardEffects* effects = object && object->IsKindOf(CBoardEffects::SGetClassInfo()) ? static_cast<CBoardEffects*>(object) : nullptr;
    if (!effects)
        return;     // the table of names reports it
    struct SEvent
    {
        const char* m_Name;
        int32_t     m_Sequence;
        int32_t     m_Particles;
        bool        m_NeedsParticles;
    };
    const SEvent events[] = {
        { "Lock Removed", effects->m_LockRemovedSequence, effects->m_LockRemovedParticles, true },
        { "Gem Matched", effects->m_GemMatchedSequence, effects->m_GemMatchedParticles, true },
        { "Gem Deleted", effects->m_GemDeletedSequence, effects->m_GemDeletedParticles, false },
        { "Box Remaining Hint", effects->m_BoxRemainingHintSequence, effects->m_BoxRemainingHintParticles, false },
        { "Box Destroyed", effects->m_BoxDestroyedSequence, effects->m_BoxDestroyedParticles, true },
        { "Strong Box Destroyed", effects->m_StrongBoxDestroyedSequence, effects->m_StrongBoxDestroyedParticles, true },
        { "Box Restored", effects->m_BoxRestoredSequence, effects->m_BoxRestoredParticles, false },
        { "Strong Box Restored", effects->m_StrongBoxRestoredSequence, effects->m_StrongBoxRestoredParticles, false },
        { "Swap Hint Vertical", effects->m_SwapHintVerticalSequence, effects->m_SwapHintVerticalParticles, false },
        { "Swap Hint Horizontal", effects->m_SwapHintHorizontalSequence, effects->m_SwapHintHorizontalParticles, false },
    };
    CParticleGeneratorInfoArray* generators = GetParticleGeneratorInfoArray();
    std::set<int32_t> checkedGenerators;
    for (const SEvent& event : events) {
        const std::string where = std::string("\"Board Effects\": \"") + event.m_Name + " Sequecne\"";
        if (event.m_Sequence <= 0)
            problems.push_back(where + " names no animation");
        else
            CheckEffectSequence(entries, event.m_Sequence, where, problems);
        if (event.m_Particles <= 0) {
            if (event.m_NeedsParticles)
                problems.push_back(std::string("\"Board Effects\": \"") + event.m_Name + " Particles\" names no particle generator");
            continue;
        }
        if (!checkedGenerators.insert(event.m_Particles).second)
            continue;
        const std::string generatorName = uint32_t(event.m_Particles) < generators->GetCount()
                                              ? generators->GetNameString(uint32_t(event.m_Particles)).GetText() : "?";
        const std::string what = "the particle generator \"" + generatorName + "\"";
        const CParticleGeneratorInfo* generator =
            uint32_t(event.m_Particles) < generators->GetCount() ? generators->GetItem(uint32_t(event.m_Particles)) : nullptr;
        if (!generator) {
            problems.push_back(what + " does not load");
            continue;
        }
        const CParticleTypesList& types = generator->GetParticleTypes();
        if (generator->GetParticleCount() == 0 || generator->GetParticleCount() > 60 || generator->GetVelocity() <= 0.0f ||
            types.GetCount() == 0 || types.GetTotalWeight() == 0)
            problems.push_back(what + " makes no particles, or more than 60 to a burst");
        for (uint32_t t = 0; t < types.GetCount(); ++t) {
            const std::string typeWhere = what + ", particle type " + std::to_string(t + 1);
            if (types[t].GetWeight() == 0)
                problems.push_back(typeWhere + " has no weight");
            CheckEffectSequence(entries, types[t].GetSequence(), typeWhere, problems);
        }
    }
    // The highlights drawn on the players' cells, and the rims the level editor steps through.
    for (const auto& image : { std::make_pair("Tile Selected", effects->m_TileSelected), std::make_pair("Tile Hover", effects->m_TileHover) })
        if (image.second <= 0)
            problems.push_back(std::string("\"Board Effects\": \"") + image.first + "\" names no picture");
    const int32_t firstEdge = GetFramesList()->FindIndex("Edge 01", -1), lastEdge = GetFramesList()->FindIndex("Edge 16", -1);
    if (effects->m_FirstBoxEdge != firstEdge || effects->m_LastBoxEdge != lastEdge || firstEdge <= 0 || lastEdge != firstEdge + 15)
        problems.push_back("\"Board Effects\": the rims from \"First Box Edge\" to \"Last Box Edge\" are not \"Edge 01\" to \"Edge 16\"");
}

// A school draws its fish from its sequence, one frame per heading; item 0 would draw the debug
// arrows instead, and a sequence of another length turns the fish the wrong way.
void CheckSchool(CFlockingSimulationAI* school, const std::string& where, std::vector<std::string>& problems)
{
    const int32_t index = school->GetSimulation().m_Sequence;
    CSequenceList* sequences = GetSequenceList();
    if (index <= 0 || uint32_t(index) >= sequences->GetCount()) {
        problems.push_back(where + ": the school's \"Sequence\" is item 0 or none, which draws debug lines");
        return;
    }
    CSequence* sequence = sequences->GetItem(uint32_t(index));
    if (!sequence || sequence->GetFrameCount() != 16)
        problems.push_back(where + ": the school's sequence needs 16 frames, one per heading");
}

// A fish's sequence: an item past the placeholder with frames no larger than 96 x 64.
void CheckFishSequence(int32_t index, const std::string& where, std::vector<std::string>& problems)
{
    CSequenceList* sequences = GetSequenceList();
    CSequence* sequence = index > 0 && uint32_t(index) < sequences->GetCount() ? sequences->GetItem(uint32_t(index)) : nullptr;
    if (!sequence || sequence->GetFrameCount() == 0) {
        problems.push_back(where + " names no sequence with frames");
        return;
    }
    for (uint32_t f = 0; f < sequence->GetFrameCount(); ++f) {
        CFrame* frame = sequence->GetFrame(f);
        if (!frame || frame->GetWidth() > 96 || frame->GetHeight() > 64) {
            problems.push_back(where + ": a frame is missing or larger than 96 x 64");
            return;
        }
    }
}

// The board's area on the screen: where a board of 11 x 11 cells lies, centred.
constexpr int kBoardLeft = 180, kBoardTop = 80, kBoardRight = 620, kBoardBottom = 520;

// The six scenes: "BG1 " to "BG6 " in list order; a back picture of 800 x 600, opaque, even and
// quiet over the board's area and of another colour than the crates the tiles stand on; middle and front
// pictures of 800 x 600 with transparency, clear of the board's area; the tile kinds T1-T6 for
// the first three and T1-T7 for the others (never the placeholder or the undo tile); and scene
// pieces that exist, animate and (the props) stand on the screen.
void CheckBackgrounds(const std::vector<SZipEntry>& entries, std::vector<std::string>& problems)
{
    CBackgroundDefinitionList* scenes = GetBackgroundDefinitionList();
    if (scenes->GetCount() != 6)
        problems.push_back("there are " + std::to_string(scenes->GetCount()) + " background definitions, not 6");
    // The crates every tile stands on (whole, iron-banded, broken): their mean colours, to hold
    // against the scenes, so that the board reads as one piece in front of each.
    CTileStyleSheetArray* sheets = GetTileStyleSheetArray();
    std::vector<std::pair<std::string, std::array<double, 3>>> crates;
    for (const char* name : { "Board/Box01", "Board/Strong Box01", "Board/Broken Box 01" }) {
        CFrame crate;
        if (!DecodeArchivePicture(entries, std::string("Resources/") + name + ".TGA", crate))
            continue;       // the frame runs' check names it
        std::array<double, 3> sum = { 0.0, 0.0, 0.0 };
        double count = 0.0;
        const uint8_t* p = crate.GetPixels();
        for (int k = 0; k < crate.GetWidth() * crate.GetHeight(); ++k, p += 4)
            if (p[3] >= 128) {
                for (size_t c = 0; c < 3; ++c)
                    sum[c] += p[c];
                count += 1.0;
            }
        if (count > 0.0)
            crates.push_back({ name, { sum[0] / count, sum[1] / count, sum[2] / count } });
    }
    for (uint32_t index = 0; index < scenes->GetCount(); ++index) {
        const std::string path = scenes->GetNameString(index).GetText();
        const std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
        const std::string where = "the background definition \"" + path + "\"";
        const std::string prefix = "BG" + std::to_string(index + 1) + " ";
        if (name.compare(0, prefix.size(), prefix) != 0)
            problems.push_back(where + " is item " + std::to_string(index) + " of the list; its name does not begin with \"" + prefix + "\"");
        CBackgroundDefinition* scene = scenes->GetItem(index);
        if (!scene)
            continue;
        // The tile kinds dealt in front of it.
        std::vector<std::string> styles;
        for (uint32_t i = 0; i < scene->m_TileStyles.GetCount(); ++i) {
            const int32_t style = scene->m_TileStyles[i];
            CTileStyleSheet* sheet = style > 0 && uint32_t(style) < sheets->GetCount() ? sheets->GetItem(uint32_t(style)) : nullptr;
            if (!sheet || sheet->IsKindOf(CUndoTileStyleSheet::SGetClassInfo()))
                problems.push_back(where + " deals the placeholder or the undo tile");
            else
                styles.push_back(sheets->GetNameString(uint32_t(style)).GetText());
        }
        const size_t kinds = index < 3 ? 6 : 7;
        bool expected = styles.size() == kinds;
        for (size_t k = 0; expected && k < kinds; ++k)
            expected = styles[k].compare(styles[k].rfind('/') + 1, 3, "T" + std::to_string(k + 1) + " ") == 0;
        if (!expected)
            problems.push_back(where + " does not deal exactly the tile kinds T1 to T" + std::to_string(kinds));
        // The three pictures.
        const int32_t layers[3] = { scene->m_BackgroundImage, scene->m_MidGroundImage, scene->m_ForegroundImage };
        const char* const layerNames[3] = { "back", "middle", "front" };
        for (int layer = 0; layer < 3; ++layer) {
            const std::string what = where + ": its " + layerNames[layer] + " picture";
            CFrame picture;
            if (layers[layer] <= 0 || uint32_t(layers[layer]) >= GetFramesList()->GetCount() ||
                !DecodeArchivePicture(entries, std::string("Resources/") + GetFramesList()->GetNameString(uint32_t(layers[layer])).GetText() + ".TGA", picture)) {
                problems.push_back(what + " is missing");
                continue;
            }
            if (picture.GetWidth() != 800 || picture.GetHeight() != 600) {
                problems.push_back(what + " is not 800 x 600");
                continue;
            }
            const uint8_t* pixels = picture.GetPixels();
            auto at = [&](int x, int y) { return pixels + (size_t(y) * 800 + size_t(x)) * 4; };
            size_t opaque = 0, clear = 0, coveredOverBoard = 0;
            double sum = 0.0, sumSquares = 0.0, boardPixels = 0.0;
            std::array<double, 3> boardColour = { 0.0, 0.0, 0.0 };
            for (int y = 0; y < 600; ++y)
                for (int x = 0; x < 800; ++x) {
                    const uint8_t* p = at(x, y);
                    opaque += p[3] == 255 ? 1 : 0;
                    clear += p[3] == 0 ? 1 : 0;
                    if (x < kBoardLeft || x >= kBoardRight || y < kBoardTop || y >= kBoardBottom)
                        continue;
                    coveredOverBoard += p[3] > 8 ? 1 : 0;
                    const double luminance = (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) / 255.0;
                    sum += luminance;
                    sumSquares += luminance * luminance;
                    boardPixels += 1.0;
                    for (int c = 0; c < 3; ++c)
                        boardColour[size_t(c)] += p[c];
                }
            if (layer == 0) {
                if (opaque != size_t(800) * 600)
                    problems.push_back(what + " is not opaque everywhere");
                const double mean = sum / boardPixels;
                const double deviation = sqrt(std::max(0.0, sumSquares / boardPixels - mean * mean));
                // Quiet behind the board: no strong light or pattern where the tiles lie.
                if (deviation > 0.08 || mean > 0.45)
                    problems.push_back(what + " is too busy or too bright behind the board (luminance " + std::to_string(mean) +
                                       ", deviation " + std::to_string(deviation) + ")");
                for (const auto& crate : crates) {
                    double distance = 0.0;
                    for (size_t c = 0; c < 3; ++c)
                        distance += pow(crate.second[c] - boardColour[c] / boardPixels, 2.0);
                    if (sqrt(distance) < 60.0)
                        problems.push_back(what + " has about the colour of the crate \"" + crate.first + "\" behind the board");
                }
            } else {
                if (clear == 0 || opaque == 0)
                    problems.push_back(what + " is not a picture with transparency");
                if (coveredOverBoard > 0)
                    problems.push_back(what + " covers " + std::to_string(coveredOverBoard) + " pixels of the board's area");
            }
        }
        // The generators: each makes sprites of a behaviour whose sequence animates; props stand
        // on the screen.
        if (scene->m_AutomaticSpriteGenerators.GetCount() == 0)
            problems.push_back(where + " makes no scene sprites");
        for (uint32_t g = 0; g < scene->m_AutomaticSpriteGenerators.GetCount(); ++g) {
            const CBackgroundSpriteGenerator& generator = scene->m_AutomaticSpriteGenerators[g];
            const std::string what = where + ", generator " + std::to_string(g + 1);
            int32_t sequence = -1;
            if (auto* debris = dynamic_cast<CRandomDebrisAI*>(generator.m_pType))
                sequence = debris->m_Sequence;
            else if (auto* prop = dynamic_cast<CAnimateAtInterval*>(generator.m_pType)) {
                sequence = prop->m_Sequence;
                if (prop->m_Position.x < 0 || prop->m_Position.x >= 800 || prop->m_Position.y < 0 || prop->m_Position.y >= 600)
                    problems.push_back(what + ": the prop stands off the screen");
                if (prop->m_TimeBetweenAnimations <= prop->m_TimeVariation)
                    problems.push_back(what + ": the prop may play again at once");
            } else if (auto* plankton = dynamic_cast<CPlanktonAI*>(generator.m_pType)) {
                sequence = plankton->m_Sequence;
            } else if (auto* fish = dynamic_cast<CFishAI*>(generator.m_pType)) {
                sequence = fish->m_RightSequenceIndex;
                CheckFishSequence(fish->m_LeftSequenceIndex, what + "/Left Sequence", problems);
                CheckFishSequence(fish->m_TurnRightToLeftSequenceIndex, what + "/Turn Right To Left Sequence", problems);
                CheckFishSequence(fish->m_TurnLeftToRightSequenceIndex, what + "/Turn Left To Right Sequence", problems);
            } else if (auto* school = dynamic_cast<CFlockingSimulationAI*>(generator.m_pType)) {
                sequence = school->GetSimulation().m_Sequence;
                CheckSchool(school, what, problems);
            }
            if (generator.m_Count == 0 || !generator.m_pType)
                problems.push_back(what + " makes nothing");
            else if (generator.m_Layer != kBackgroundLayerBackground)
                problems.push_back(what + " puts its sprites in front of the board");
            CSequence* animation = sequence > 0 && uint32_t(sequence) < GetSequenceList()->GetCount() ? GetSequenceList()->GetItem(uint32_t(sequence)) : nullptr;
            if (generator.m_pType && (!animation || animation->GetFrameCount() < 2 || animation->GetFramesPerSecond() <= 0.0f))
                problems.push_back(what + " names no animation of several frames");
        }
    }
}

// Colour as the eye compares it: CIELAB (D65) of an 8-bit sRGB colour, and the CIEDE2000
// difference between two such colours.
struct SLab
{
    double              m_L, m_A, m_B;
};

SLab LabOf(double red, double green, double blue)
{
    auto linear = [](double c) {
        c /= 255.0;
        return c <= 0.04045 ? c / 12.92 : pow((c + 0.055) / 1.055, 2.4);
    };
    const double r = linear(red), g = linear(green), b = linear(blue);
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    auto f = [](double t) { return t > 216.0 / 24389.0 ? cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
    return SLab{ 116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z)) };
}

double DeltaE2000(const SLab& first, const SLab& second)
{
    const double degree = M_PI / 180.0;
    const double c1 = hypot(first.m_A, first.m_B), c2 = hypot(second.m_A, second.m_B);
    const double c7 = pow((c1 + c2) / 2.0, 7.0);
    const double g = 0.5 * (1.0 - sqrt(c7 / (c7 + pow(25.0, 7.0))));
    const double a1 = (1.0 + g) * first.m_A, a2 = (1.0 + g) * second.m_A;
    const double cp1 = hypot(a1, first.m_B), cp2 = hypot(a2, second.m_B);
    auto hue = [](double b, double a) {
        return (a == 0.0 && b == 0.0) ? 0.0 : fmod(atan2(b, a) * 180.0 / M_PI + 360.0, 360.0);
    };
    const double h1 = hue(first.m_B, a1), h2 = hue(second.m_B, a2);
    double dh = 0.0, hMean = h1 + h2;
    if (cp1 * cp2 != 0.0) {
        dh = h2 - h1;
        dh += dh > 180.0 ? -360.0 : dh < -180.0 ? 360.0 : 0.0;
        hMean = fabs(h1 - h2) <= 180.0 ? (h1 + h2) / 2.0 : (h1 + h2 < 360.0 ? (h1 + h2 + 360.0) / 2.0 : (h1 + h2 - 360.0) / 2.0);
    }
    const double dL = second.m_L - first.m_L, dC = cp2 - cp1;
    const double dH = 2.0 * sqrt(cp1 * cp2) * sin(dh / 2.0 * degree);
    const double lMean = (first.m_L + second.m_L) / 2.0, cMean = (cp1 + cp2) / 2.0;
    const double t = 1.0 - 0.17 * cos((hMean - 30.0) * degree) + 0.24 * cos(2.0 * hMean * degree) +
                     0.32 * cos((3.0 * hMean + 6.0) * degree) - 0.20 * cos((4.0 * hMean - 63.0) * degree);
    const double sL = 1.0 + 0.015 * (lMean - 50.0) * (lMean - 50.0) / sqrt(20.0 + (lMean - 50.0) * (lMean - 50.0));
    const double sC = 1.0 + 0.045 * cMean, sH = 1.0 + 0.015 * cMean * t;
    const double cMean7 = pow(cMean, 7.0);
    const double rT = -sin(2.0 * 30.0 * exp(-pow((hMean - 275.0) / 25.0, 2.0)) * degree) * 2.0 * sqrt(cMean7 / (cMean7 + pow(25.0, 7.0)));
    return sqrt(pow(dL / sL, 2.0) + pow(dC / sC, 2.0) + pow(dH / sH, 2.0) + rT * (dC / sC) * (dH / sH));
}

// One picture's mean colour where it is mostly opaque (alpha of at least one half), each pixel laid
// on the given ground first; false when no pixel is.
bool MeanColourOver(CFrame& picture, const double ground[3], SLab& mean)
{
    double sum[3] = { 0.0, 0.0, 0.0 }, count = 0.0;
    const uint32_t* rows = picture.GetPlane0RowOffsets();
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x) {
            // Decoded pictures are packed row after row; frames of the lists carry row offsets.
            const size_t row = rows ? size_t(rows[y]) : size_t(y) * size_t(picture.GetWidth());
            const uint8_t* p = picture.GetPixels() + (row + size_t(x)) * 4;
            if (p[3] < 128)
                continue;
            const double alpha = p[3] / 255.0;
            for (int c = 0; c < 3; ++c)
                sum[c] += p[c] * alpha + ground[c] * (1.0 - alpha);
            count += 1.0;
        }
    if (count <= 0.0)
        return false;
    mean = LabOf(sum[0] / count, sum[1] / count, sum[2] / count);
    return true;
}

// The board at a glance, measured on the packed pictures: every two tile kinds of the sheets at
// least 30 apart in colour (CIEDE2000 of their mean colours), every tile kind at least 20 L*
// lighter or darker than every ground it stands on (each scene's back picture over the board's
// area, and the wooden, strong and broken boxes with the completed fill under the broken ones),
// and the pictures drawn over tiles (the single and double locks, the power-up's cursor) as far
// from every ordinary kind and from every box.
void CheckBoardLegibility(const std::vector<SZipEntry>& entries, std::vector<std::string>& problems)
{
    constexpr double kKindDistance = 30.0, kLightnessGap = 20.0;
    const double black[3] = { 0.0, 0.0, 0.0 };
    CGeneralObjectArray* objects = GetGeneralObjectArray();
    const int32_t hudIndex = objects->FindIndex("HUD Options", -1);
    CHudOptions* hud = hudIndex >= 0 ? dynamic_cast<CHudOptions*>(objects->GetItem(uint32_t(hudIndex))) : nullptr;
    // The grounds: the plain cell of each scene, then the boxes over it.
    std::vector<std::pair<std::string, double>> plainCells, boxes;
    std::vector<std::array<double, 3>> sceneColours;
    CBackgroundDefinitionList* scenes = GetBackgroundDefinitionList();
    for (uint32_t index = 0; index < scenes->GetCount(); ++index) {
        CBackgroundDefinition* scene = scenes->GetItem(index);
        CFrame back;
        if (!scene || scene->m_BackgroundImage <= 0 || uint32_t(scene->m_BackgroundImage) >= GetFramesList()->GetCount() ||
            !DecodeArchivePicture(entries, std::string("Resources/") + GetFramesList()->GetNameString(uint32_t(scene->m_BackgroundImage)).GetText() + ".TGA", back) ||
            back.GetWidth() != 800 || back.GetHeight() != 600)
            continue;       // the scenes' check names it
        std::array<double, 3> sum = { 0.0, 0.0, 0.0 };
        for (int y = kBoardTop; y < kBoardBottom; ++y)
            for (int x = kBoardLeft; x < kBoardRight; ++x)
                for (int c = 0; c < 3; ++c)
                    sum[size_t(c)] += back.GetPixels()[(size_t(y) * 800 + size_t(x)) * 4 + size_t(c)];
        const double area = double(kBoardRight - kBoardLeft) * double(kBoardBottom - kBoardTop);
        for (double& c : sum)
            c /= area;
        sceneColours.push_back(sum);
        plainCells.push_back({ std::string("the plain cell of \"") + scenes->GetNameString(index).GetText() + "\"",
                               LabOf(sum[0], sum[1], sum[2]).m_L });
    }
    struct SRun { const char* m_Format; int m_Count; bool m_Completed; };
    for (const SRun& run : { SRun{ "Board/Box%02d", 10, false }, SRun{ "Board/Strong Box%02d", 10, false },
                             SRun{ "Board/Broken Box %02d", 5, true } })
        for (int k = 1; k <= run.m_Count; ++k) {
            char name[64];
            snprintf(name, sizeof(name), run.m_Format, k);
            CFrame box;
            if (!DecodeArchivePicture(entries, std::string("Resources/") + name + ".TGA", box))
                continue;   // the frame runs' check names it
            for (size_t s = 0; s < std::max<size_t>(1, sceneColours.size()); ++s) {
                double ground[3] = { 0.0, 0.0, 0.0 };
                for (int c = 0; c < 3 && s < sceneColours.size(); ++c)
                    ground[c] = sceneColours[s][size_t(c)];
                if (run.m_Completed && hud) {
                    const CPixelColor& fill = hud->m_CompletedBoxBackgroundColor;
                    const double alpha = fill.m_Alpha / 255.0, colour[3] = { double(fill.m_Red), double(fill.m_Green), double(fill.m_Blue) };
                    for (int c = 0; c < 3; ++c)
                        ground[c] = colour[c] * alpha + ground[c] * (1.0 - alpha);
                }
                // An opaque box looks the same over every scene: it counts once.
                SLab mean;
                const std::string what = std::string("\"") + name + "\"";
                if (MeanColourOver(box, ground, mean) &&
                    (boxes.empty() || boxes.back().first != what || fabs(boxes.back().second - mean.m_L) > 0.01))
                    boxes.push_back({ what, mean.m_L });
            }
        }
    // The tile kinds and what is drawn over them.
    struct SLook { std::string m_Name; SLab m_Colour; bool m_Ordinary; };
    std::vector<SLook> kinds, overlays;
    CTileStyleSheetArray* sheets = GetTileStyleSheetArray();
    for (uint32_t i = 1; i < sheets->GetCount(); ++i) {
        CTileStyleSheet* sheet = sheets->GetItem(i);
        CFrame picture;
        SLook look{ std::string("the tile \"") + sheets->GetNameString(i).GetText() + "\"", SLab{ 0, 0, 0 }, false };
        if (!sheet || sheet->GetImage() <= 0 || uint32_t(sheet->GetImage()) >= GetFramesList()->GetCount() ||
            !DecodeArchivePicture(entries, std::string("Resources/") + GetFramesList()->GetNameString(uint32_t(sheet->GetImage())).GetText() + ".TGA", picture) ||
            !MeanColourOver(picture, black, look.m_Colour))
            continue;       // the tile kinds' check names it
        look.m_Ordinary = !sheet->IsKindOf(CUndoTileStyleSheet::SGetClassInfo());
        kinds.push_back(look);
    }
    for (const char* name : { "Board/lockedOverlay", "Board/DoublelockedOverlay" }) {
        CFrame picture;
        SLook look{ std::string("\"") + name + "\"", SLab{ 0, 0, 0 }, false };
        if (DecodeArchivePicture(entries, std::string("Resources/") + name + ".TGA", picture) && MeanColourOver(picture, black, look.m_Colour))
            overlays.push_back(look);
        else
            problems.push_back("the picture \"" + std::string(name) + "\" cannot be measured");
    }
    // The power-up's cursor: the first picture of its sequence, which the data keeps in the
    // sequence's folder ("-" before the last part of its name).
    SLook cursorLook{ "the power-up's cursor", SLab{ 0, 0, 0 }, false };
    const std::string cursorPath = hud ? SequencePicturePath(hud->m_ClearCursor, 1) : std::string();
    CFrame cursor;
    if (!cursorPath.empty() && DecodeArchivePicture(entries, cursorPath, cursor) && MeanColourOver(cursor, black, cursorLook.m_Colour))
        overlays.push_back(cursorLook);
    else
        problems.push_back("\"HUD Options\": the first picture of the \"Clear Cursor\" cannot be measured");
    auto tooClose = [&](const SLook& a, const SLook& b) {
        const double distance = DeltaE2000(a.m_Colour, b.m_Colour);
        if (distance < kKindDistance)
            problems.push_back(a.m_Name + " and " + b.m_Name + " are only " + std::to_string(distance) +
                               " apart in colour (CIEDE2000 of their mean colours; at least 30)");
    };
    auto tooLikeGround = [&](const SLook& look, const std::pair<std::string, double>& ground) {
        const double gap = fabs(look.m_Colour.m_L - ground.second);
        if (gap < kLightnessGap)
            problems.push_back(look.m_Name + " is only " + std::to_string(gap) + " L* lighter or darker than " + ground.first +
                               " (at least 20)");
    };
    for (size_t a = 0; a < kinds.size(); ++a) {
        for (size_t b = a + 1; b < kinds.size(); ++b)
            tooClose(kinds[a], kinds[b]);
        for (const auto& ground : plainCells)
            tooLikeGround(kinds[a], ground);
        for (const auto& ground : boxes)
            tooLikeGround(kinds[a], ground);
    }
    for (const SLook& overlay : overlays) {
        for (const SLook& kind : kinds)
            if (kind.m_Ordinary)
                tooClose(overlay, kind);
        for (const auto& ground : boxes)
            tooLikeGround(overlay, ground);
    }
}

// The cues: the placeholder is an empty random set (it plays nothing); a match plays a shuffled
// set of several sounds; the selection and the crates' breaks play at a random pitch.
void CheckCues(std::vector<std::string>& problems)
{
    CAudioArray& cues = GetAudioArray();
    CAudioRandomFromSet* none = cues.GetCount() > 0 ? dynamic_cast<CAudioRandomFromSet*>(cues.GetItem(0)) : nullptr;
    if (!none || none->m_AudioIndexSet.GetCount() != 0)
        problems.push_back("the cue \"!None\" is not an empty CAudioRandomFromSet");
    CGeneralObjectArray* objects = GetGeneralObjectArray();
    const int32_t index = objects->FindIndex("Brinewick Rules", -1);
    CBrinewickRules* rules = index >= 0 ? dynamic_cast<CBrinewickRules*>(objects->GetItem(uint32_t(index))) : nullptr;
    if (!rules)
        return;     // reported by the table of names
    auto cue = [&](int32_t at) { return at > 0 && uint32_t(at) < cues.GetCount() ? cues.GetItem(uint32_t(at)) : nullptr; };
    auto* matched = dynamic_cast<CAudioShuffledFromSet*>(cue(rules->m_MatchedAudio));
    if (!matched || matched->m_AudioIndexSet.GetCount() < 2)
        problems.push_back("\"Brinewick Rules\": \"Matched\" is not a shuffled set of several cues");
    const std::pair<const char*, int32_t> pitched[] = { { "Select", rules->m_SelectAudio },
                                                        { "Box Destroyed", rules->m_BoxDestroyedAudio },
                                                        { "Strong Box Destroyed", rules->m_StrongBoxDestroyedAudio } };
    for (const auto& event : pitched) {
        auto* random = dynamic_cast<CAudioRandomFrequency*>(cue(event.second));
        if (!random || std::min(random->m_LowerPitchRatio, random->m_HigherPitchRatio) >= 1.0f ||
            std::max(random->m_LowerPitchRatio, random->m_HigherPitchRatio) <= 1.0f || random->m_Audio == 0)
            problems.push_back(std::string("\"Brinewick Rules\": \"") + event.first + "\" does not play a cue at a random pitch around 1");
    }
}

// The particles: the placeholder generator makes none; the board's effects throw bubbles,
// splinters, sparks and sand between them.
void CheckParticleKinds(std::vector<std::string>& problems)
{
    CParticleGeneratorInfoArray* generators = GetParticleGeneratorInfoArray();
    const CParticleGeneratorInfo* none = generators->GetCount() > 0 ? generators->GetItem(0) : nullptr;
    if (!none || none->GetParticleCount() != 0)
        problems.push_back("the particle generator \"!None\" makes particles");
    CObjectFileArray* general = FindList("General Objects");
    const int32_t index = general ? general->FindIndex("Board Effects", -1) : -1;
    auto* effects = index >= 0 ? dynamic_cast<CBoardEffects*>(general->GetItemVirtual(uint32_t(index))) : nullptr;
    if (!effects)
        return;
    std::set<std::string> thrown;
    for (int32_t named : { effects->m_LockRemovedParticles, effects->m_GemMatchedParticles, effects->m_GemDeletedParticles,
                           effects->m_BoxRemainingHintParticles, effects->m_BoxDestroyedParticles,
                           effects->m_StrongBoxDestroyedParticles, effects->m_BoxRestoredParticles,
                           effects->m_StrongBoxRestoredParticles, effects->m_SwapHintVerticalParticles,
                           effects->m_SwapHintHorizontalParticles }) {
        const CParticleGeneratorInfo* generator = named > 0 && uint32_t(named) < generators->GetCount() ? generators->GetItem(uint32_t(named)) : nullptr;
        if (!generator)
            continue;
        for (uint32_t t = 0; t < generator->GetParticleTypes().GetCount(); ++t) {
            const int32_t sequence = generator->GetParticleTypes()[t].GetSequence();
            if (sequence > 0 && uint32_t(sequence) < GetSequenceList()->GetCount())
                thrown.insert(GetSequenceList()->GetNameString(uint32_t(sequence)).GetText());
        }
    }
    for (const char* kind : { "Particles/Bubble", "Particles/Wood Chip", "Particles/Spark", "Particles/Sand" })
        if (!thrown.count(kind))
            problems.push_back(std::string("no board effect throws \"") + kind + "\"");
}

// The credits inside the archive (their pictures in the frame list, the fonts and their licences
// named) and the palette of an 8-bit screen with its cache copy: 768 bytes, black first, white
// last, many colours, and near every tile kind's colours.
void CheckCreditsAndPalette(const std::vector<SZipEntry>& entries, std::vector<std::string>& problems)
{
    const SZipEntry* credits = nullptr;
    const SZipEntry* palettes[2] = { nullptr, nullptr };
    for (const SZipEntry& entry : entries) {
        if (strcasecmp(entry.m_Name.c_str(), "Credits.txt") == 0)
            credits = &entry;
        if (strcasecmp(entry.m_Name.c_str(), "Palettes/GamePalette.pal") == 0)
            palettes[0] = &entry;
        if (strcasecmp(entry.m_Name.c_str(), "Cache/Palettes/GamePalette.pal") == 0)
            palettes[1] = &entry;
    }
    if (!credits)
        problems.push_back("\"Credits.txt\" is not in the archive");
    else {
        const std::string text(credits->m_Data.begin(), credits->m_Data.end());
        size_t start = 0, pictures = 0;
        while (start < text.size()) {
            size_t end = text.find_first_of("\r\n", start);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(start, end - start);
            start = end + 1;
            if (line.compare(0, 6, "FRAME:") != 0)
                continue;
            ++pictures;
            const int32_t index = GetFramesList()->FindIndex(line.c_str() + 6, -1);
            if (index <= 0) {
                problems.push_back("\"Credits.txt\" shows the picture \"" + line.substr(6) + "\", which the frame list lacks");
                continue;
            }
            // The credits copy the picture from its hot spot on, to the right and down: a hot
            // spot inside the picture (a centred one) would show only a part of it.
            CRect bounds;
            if (CFrame* picture = GetFramesList()->GetItem(uint32_t(index)))
                picture->GetBounds(bounds);
            if (bounds.left < 0 || bounds.top < 0)
                problems.push_back("\"Credits.txt\" shows the picture \"" + line.substr(6) + "\", whose hot spot lies inside it");
        }
        if (pictures == 0)
            problems.push_back("\"Credits.txt\" shows no picture");
        for (const char* named : { "DejaVu", "Quicksand", "Licences" })
            if (text.find(named) == std::string::npos)
                problems.push_back(std::string("\"Credits.txt\" does not name \"") + named + "\"");
    }
    // The maker's marks are round on a clear ground: no square of ground shows around them.
    for (const char* name : { "CompanyLogo", "Company Mark" }) {
        CFrame mark;
        if (!DecodeArchivePicture(entries, std::string("Resources/") + name + ".TGA", mark))
            continue;       // the table of names or the credits name it
        const int w = mark.GetWidth(), h = mark.GetHeight();
        for (const int corner : { 0, w - 1, (h - 1) * w, h * w - 1 })
            if (mark.GetPixels()[size_t(corner) * 4 + 3] != 0) {
                problems.push_back(std::string("the picture \"") + name + "\" is not clear in its corners");
                break;
            }
    }
    if (!palettes[0] || !palettes[1]) {
        problems.push_back("the game palette or its cache copy is not in the archive");
        return;
    }
    const std::vector<uint8_t>& palette = palettes[0]->m_Data;
    if (palette.size() != 768 || palettes[1]->m_Data != palette) {
        problems.push_back("the game palette is not 768 bytes, or its cache copy differs");
        return;
    }
    std::set<uint32_t> colours;
    for (size_t i = 0; i < 256; ++i)
        colours.insert(uint32_t(palette[i * 3]) << 16 | uint32_t(palette[i * 3 + 1]) << 8 | palette[i * 3 + 2]);
    if (palette[0] != 0 || palette[1] != 0 || palette[2] != 0 || palette[765] != 255 || palette[766] != 255 ||
        palette[767] != 255 || colours.size() < 200)
        problems.push_back("the game palette does not run from black to white over at least 200 colours");
    // Every tile kind keeps its colours on an 8-bit screen: its opaque pixels lie, on average,
    // near an entry.
    CTileStyleSheetArray* sheets = GetTileStyleSheetArray();
    for (uint32_t i = 1; i < sheets->GetCount(); ++i) {
        CTileStyleSheet* sheet = sheets->GetItem(i);
        CFrame tile;
        if (!sheet || sheet->GetImage() <= 0 ||
            !DecodeArchivePicture(entries, std::string("Resources/") + GetFramesList()->GetNameString(uint32_t(sheet->GetImage())).GetText() + ".TGA", tile))
            continue;
        double error = 0.0, count = 0.0;
        const uint8_t* p = tile.GetPixels();
        for (int k = 0; k < tile.GetWidth() * tile.GetHeight(); ++k, p += 4) {
            if (p[3] < 128)
                continue;
            double nearest = 1e9;
            for (size_t e = 0; e < 256; ++e)
                nearest = std::min(nearest, pow(palette[e * 3] - double(p[2]), 2.0) + pow(palette[e * 3 + 1] - double(p[1]), 2.0) +
                                                pow(palette[e * 3 + 2] - double(p[0]), 2.0));
            error += sqrt(nearest);
            count += 1.0;
        }
        if (count > 0.0 && error / count > 12.0)
            problems.push_back(std::string("the game palette is on average ") + std::to_string(int(error / count)) +
                               " away from the colours of the tile \"" + sheets->GetNameString(i).GetText() + "\"");
    }
}

// The end-of-level statistics write the bonus with the argument "%[BonusPoints]", a number whose
// name has no "d": "%d[BonusPoints]" would show as written. Every overlay set is held to it.
void CheckBonusArgument(const std::vector<SZipEntry>& entries, std::vector<std::string>& problems)
{
    for (const char* holder : { "Resources/End Of Level Stats Part 2a.FOO", "Resources/End Of Level Stats Part 2b.FOO" }) {
        bool holds = false;
        for (const SZipEntry& entry : entries)
            if (strcasecmp(entry.m_Name.c_str(), holder) == 0)
                holds = std::string(entry.m_Data.begin(), entry.m_Data.end()).find("%[BonusPoints]") != std::string::npos;
        if (!holds)
            problems.push_back(std::string(holder) + " does not write \"%[BonusPoints]\"");
    }
    for (const SZipEntry& entry : entries)
        if (entry.m_Name.size() > 4 && strcasecmp(entry.m_Name.c_str() + entry.m_Name.size() - 4, ".FOO") == 0 &&
            std::string(entry.m_Data.begin(), entry.m_Data.end()).find("%d[BonusPoints]") != std::string::npos)
            problems.push_back(entry.m_Name + " writes \"%d[BonusPoints]\", which no argument fills");
}

// The tutorial cards: exactly the 19 the game looks up, beside the placeholder; each with a
// text, an opaque picture no wider than the card's text and, unless the player's own action closes
// it, a continue button. The card window's arrows point down and up, and it opens and closes with
// a sound.
void CheckTutorialCards(const std::vector<SZipEntry>& entries, std::vector<std::string>& problems)
{
    struct SCard
    {
        const char* m_Name;
        uint32_t    m_HasOkButton;
    };
    const SCard kCards[] = {
        { "Swap to Match 3", 0 }, { "Try to beak boxes", 0 }, { "Stuck Section", 0 }, { "Power-up Ready", 0 },
        { "Power-up Selected", 0 }, { "Spawn Zu Zode", 0 }, { "Locked Tile", 1 }, { "Undo Discovered", 1 },
        { "Undo Avoided", 1 }, { "Wooden Boxes Are Special", 1 }, { "Boxes are broken", 1 }, { "Break This Box", 1 },
        { "Power-up Not Charged", 1 }, { "Power-up Shortcut Tip", 1 }, { "Timer", 1 }, { "Flocktap", 1 },
        { "Editor Intro", 1 }, { "Editor Help", 1 }, { "Zu Zode Continue", 1 },
    };
    CTutorialArray* cards = GetTutorialArray();
    const size_t expected = sizeof(kCards) / sizeof(kCards[0]) + 1;
    if (cards->GetCount() != expected)
        problems.push_back("Tutorial: " + std::to_string(cards->GetCount()) + " cards, not " + std::to_string(expected));
    const int32_t options = GetGeneralObjectArray()->FindIndex("Tutorial Display Options", -1);
    CTutorialDisplayOptions* display =
        options >= 0 ? dynamic_cast<CTutorialDisplayOptions*>(GetGeneralObjectArray()->GetItem(uint32_t(options))) : nullptr;
    if (!display) {
        problems.push_back("Tutorial Display Options: missing");
        return;
    }
    for (const SCard& expectedCard : kCards) {
        const std::string where = std::string("Tutorial/") + expectedCard.m_Name;
        const int32_t index = cards->FindIndex(expectedCard.m_Name, -1);
        CTutorial* card = index > 0 ? cards->GetItem(uint32_t(index)) : nullptr;
        if (!card) {
            problems.push_back(where + ": missing");
            continue;
        }
        if (card->m_HasOkButton != expectedCard.m_HasOkButton)
            problems.push_back(where + ": \"Has Ok Button\" is " + std::to_string(card->m_HasOkButton) + ", not " +
                               std::to_string(expectedCard.m_HasOkButton));
        if (card->m_Text.GetEnglish().IsEmpty())
            problems.push_back(where + ": no text");
        CSequence* art = card->m_Art > 0 ? GetSequenceList()->GetItem(uint32_t(card->m_Art)) : nullptr;
        CFrame* picture = art && art->GetFrameCount() > 0 ? art->GetFrame(0) : nullptr;
        if (!picture) {
            problems.push_back(where + ": no picture");
            continue;
        }
        if (uint32_t(picture->GetWidth()) > display->m_MaximumTextWidth)
            problems.push_back(where + ": the picture is wider than the card's text");
        // An opaque picture: the sequence may keep it compressed with loss.
        std::string folder = GetSequenceList()->GetNameString(uint32_t(card->m_Art)).GetText();
        const size_t slash = folder.rfind('/');
        folder.insert(slash == std::string::npos ? 0 : slash + 1, "-");
        CFrame painted;
        if (!DecodeArchivePicture(entries, "Resources/" + folder + "/0001.TGA", painted)) {
            problems.push_back(where + ": no picture Resources/" + folder + "/0001.TGA");
            continue;
        }
        uint32_t clear = 0;
        for (uint32_t k = 0; k < uint32_t(painted.GetWidth()) * uint32_t(painted.GetHeight()); ++k)
            clear += painted.GetPixels()[k * 4 + 3] < 255 ? 1 : 0;
        if (clear > 0)
            problems.push_back(where + ": the picture is not opaque");
    }
    for (const auto& arrow : { std::make_pair("Bottom Arrow", display->m_BottomArrow), std::make_pair("Top Arrow", display->m_TopArrow) }) {
        CFrame* frame = arrow.second > 0 ? GetFramesList()->GetItem(uint32_t(arrow.second)) : nullptr;
        if (!frame || frame->GetHeight() < 8) {
            problems.push_back(std::string("Tutorial Display Options: no \"") + arrow.first + "\"");
            continue;
        }
        // The arrow points away from the card: its wide end on the card's edge.
        CFrame painted;
        const std::string path = std::string("Resources/") + GetFramesList()->GetNameString(uint32_t(arrow.second)).GetText() + ".TGA";
        if (!DecodeArchivePicture(entries, path, painted)) {
            problems.push_back("Tutorial Display Options: no picture " + path);
            continue;
        }
        const bool down = strcmp(arrow.first, "Bottom Arrow") == 0;
        const uint32_t height = uint32_t(painted.GetHeight()), width = uint32_t(painted.GetWidth());
        auto opaqueIn = [&painted, width](uint32_t row) {
            uint32_t count = 0;
            for (uint32_t x = 0; x < width; ++x)
                count += painted.GetPixels()[(size_t(row) * width + x) * 4 + 3] > 128 ? 1 : 0;
            return count;
        };
        if (opaqueIn(down ? 2 : height - 3) <= opaqueIn(down ? height - 4 : 3))
            problems.push_back(std::string("Tutorial Display Options: the \"") + arrow.first + "\" does not narrow away from the card");
    }
    if (display->m_OpenSound <= 0 || display->m_CloseSound <= 0)
        problems.push_back("Tutorial Display Options: the card opens or closes without a sound");
}

// The fish kinds: "F01 " to "F12 " in list order (the order they unlock), 5 levels each, every
// kind with its spawn button's icon and a behaviour that swims: a fish with its four sequences
// or a school, exactly one of them a school.
void CheckFishKinds(std::vector<std::string>& problems)
{
    CFishStyleSheetArray* kinds = GetFishStyleSheetArray();
    if (kinds->GetCount() != 12)
        problems.push_back("Fish Style Sheets: " + std::to_string(kinds->GetCount()) + " kinds, not 12");
    uint32_t schools = 0, levels = 0;
    for (uint32_t i = 0; i < kinds->GetCount(); ++i) {
        const std::string item = kinds->GetNameString(i).GetText();
        const std::string name = item.substr(item.rfind('/') == std::string::npos ? 0 : item.rfind('/') + 1);
        const std::string where = "Fish Style Sheets/" + item;
        char prefix[16];
        snprintf(prefix, sizeof(prefix), "F%02u ", i + 1);
        if (name.compare(0, 4, prefix) != 0)
            problems.push_back(where + ": not named \"" + prefix + "...\" in unlock order");
        CFishStyleSheet* kind = kinds->GetItem(i);
        if (!kind)
            continue;
        levels += kind->m_LevelsRequiredToUnlock;
        if (kind->m_LevelsRequiredToUnlock != 5)
            problems.push_back(where + ": \"Levels Required to Unlock\" is not 5");
        CheckFishSequence(kind->m_IconSequence, where + "/Icon for Spawn Button", problems);
        if (auto* school = dynamic_cast<CFlockingSimulationAI*>(kind->m_pAI)) {
            ++schools;
            CheckSchool(school, where, problems);
        } else if (auto* fish = dynamic_cast<CFishAI*>(kind->m_pAI)) {
            CheckFishSequence(fish->m_LeftSequenceIndex, where + "/Left Sequence", problems);
            CheckFishSequence(fish->m_RightSequenceIndex, where + "/Right Sequence", problems);
            CheckFishSequence(fish->m_TurnRightToLeftSequenceIndex, where + "/Turn Right To Left Sequence", problems);
            CheckFishSequence(fish->m_TurnLeftToRightSequenceIndex, where + "/Turn Left To Right Sequence", problems);
        } else {
            problems.push_back(where + ": \"AI\" is neither a fish nor a school");
        }
    }
    if (schools != 1)
        problems.push_back("Fish Style Sheets: " + std::to_string(schools) + " schools, not 1");
    if (levels != 60)
        problems.push_back("Fish Style Sheets: the kinds need " + std::to_string(levels) + " levels, not 60");
    // The collection screen's buttons are 55 x 55 and their lights 8 x 8; the unlocked kind's
    // flash is a sequence of its own.
    CGeneralObjectArray* objects = GetGeneralObjectArray();
    const int32_t index = objects->FindIndex("Zu Zode Options", -1);
    if (CMyFishOptions* options = index >= 0 ? dynamic_cast<CMyFishOptions*>(objects->GetItem(uint32_t(index))) : nullptr) {
        const struct { const char* m_Name; int32_t m_Frame; uint32_t m_Size; } kPieces[] = {
            { "Fish Button Hover", options->m_FishButtonHover, 55 },
            { "Fish Button Active", options->m_FishButtonActive, 55 },
            { "Fish Button Inactive", options->m_FishButtonInactive, 55 },
            { "Fish Light On", options->m_FishLightOn, 8 },
            { "Fish Light Off", options->m_FishLightOff, 8 },
        };
        for (const auto& piece : kPieces) {
            CFrame* frame = piece.m_Frame > 0 ? GetFramesList()->GetItem(uint32_t(piece.m_Frame)) : nullptr;
            if (!frame || uint32_t(frame->GetWidth()) != piece.m_Size || uint32_t(frame->GetHeight()) != piece.m_Size)
                problems.push_back(std::string("Zu Zode Options: \"") + piece.m_Name + "\" is not a frame of " +
                                   std::to_string(piece.m_Size) + " x " + std::to_string(piece.m_Size));
        }
        if (options->m_UnknownFish <= 0)
            problems.push_back("Zu Zode Options: \"Unknown Fish\" names no frame");
        if (options->m_FishUnlocked <= 0)
            problems.push_back("Zu Zode Options: \"Fish Unlocked\" names no sequence");
    }
}

// An unlocked kind's icon is drawn first and its button over it: the buttons of an unlocked kind
// (at rest and under the mouse) must let the icon show through their middle, where an opaque
// glass left every unlocked button blank.
constexpr int kMostFishButtonCover = 160;

void CheckFishButtonGlass(const std::vector<SZipEntry>& entries, std::vector<std::string>& problems)
{
    CGeneralObjectArray* objects = GetGeneralObjectArray();
    const int32_t index = objects->FindIndex("Zu Zode Options", -1);
    CMyFishOptions* options = index >= 0 ? dynamic_cast<CMyFishOptions*>(objects->GetItem(uint32_t(index))) : nullptr;
    if (!options)
        return;     // reported elsewhere
    const struct { const char* m_Name; int32_t m_Frame; } kButtons[] = {
        { "Fish Button Active", options->m_FishButtonActive },
        { "Fish Button Hover", options->m_FishButtonHover },
    };
    for (const auto& button : kButtons) {
        if (button.m_Frame <= 0 || uint32_t(button.m_Frame) >= GetFramesList()->GetCount())
            continue;   // reported elsewhere
        CFrame frame;
        if (!DecodeArchivePicture(entries, std::string("Resources/") +
                                               GetFramesList()->GetNameString(uint32_t(button.m_Frame)).GetText() + ".TGA",
                                  frame) ||
            frame.GetBitsPerPixel() != 32)
            continue;   // reported elsewhere
        // The most cover within the middle half, where the icon stands.
        const uint32_t w = frame.GetWidth(), h = frame.GetHeight();
        int cover = 0;
        for (uint32_t y = h / 4; y < h - h / 4; ++y)
            for (uint32_t x = w / 4; x < w - w / 4; ++x)
                cover = std::max(cover, int(frame.GetPixels()[(size_t(y) * w + x) * 4 + 3]));
        if (cover > kMostFishButtonCover)
            problems.push_back(std::string("Zu Zode Options: \"") + button.m_Name + "\" covers the unlocked kind's icon (alpha " +
                               std::to_string(cover) + " in its middle, at most " +
                               std::to_string(kMostFishButtonCover) + ")");
    }
}

// The editors' pictures, the gold fonts, the unknown fish and the totem, as the code draws them:
// the polygon editor's pointers act at their centre; the browser's folder icons fit its 80-pixel
// cell; the gold names read on the window texture; the unknown fish is drawn at its button's
// centre, under the 55 x 55 button; the main menu's hover text has a font of its own; and one
// per-player results set holds a totem that hides fully at a score of 0 and rises out of its
// mouth to stand on the clip line, inside the screen.
void CheckEditorPicturesAndTotem(const std::vector<SZipEntry>& entries, std::vector<std::string>& problems)
{
    for (const char* name : { "Add Point", "New Polygon", "Delete" }) {
        const int32_t index = GetSequenceList()->FindIndex(name, -1);
        CSequence* pointer = index >= 0 ? GetSequenceList()->GetItem(uint32_t(index)) : nullptr;
        CFrame* frame = pointer && pointer->GetFrameCount() > 0 ? pointer->GetFrame(0) : nullptr;
        CRect bounds;
        if (frame)
            frame->GetBounds(bounds);
        if (!frame || bounds.left >= 0 || bounds.top >= 0 || bounds.right <= 0 || bounds.bottom <= 0 ||
            abs(bounds.left + bounds.right) > 2 || abs(bounds.top + bounds.bottom) > 2)
            problems.push_back(std::string("the pointer \"") + name + "\" does not act at its centre");
    }
    for (const char* name : { "Parent Folder", "Large Folder" }) {
        const int32_t index = GetFramesList()->FindIndex(name, -1);
        CFrame* frame = index >= 0 ? GetFramesList()->GetItem(uint32_t(index)) : nullptr;
        if (frame && (frame->GetWidth() < 32 || frame->GetWidth() > 80 || frame->GetHeight() < 32 || frame->GetHeight() > 80))
            problems.push_back(std::string("the folder icon \"") + name + "\" is not 32 to 80 pixels on each side");
    }
    for (const char* name : { "Small Gold", "Med Gold", "Character Dialog" })
        CheckFontContrastOnWindowTexture(entries, name, "font", problems);
    const int32_t unknown = GetFramesList()->FindIndex("Unknown Fish", -1);
    if (CFrame* fish = unknown >= 0 ? GetFramesList()->GetItem(uint32_t(unknown)) : nullptr) {
        CRect bounds;
        fish->GetBounds(bounds);
        if (fish->GetWidth() != 55 || fish->GetHeight() != 55 || bounds.left != -27 || bounds.top != -27)
            problems.push_back("the frame \"Unknown Fish\" is not 55 x 55 with its hot spot at its centre");
    }
    CGeneralObjectArray* objects = GetGeneralObjectArray();
    const int32_t menu = objects->FindIndex("Main Menu Options", -1);
    if (CMainMenuOptions* options = menu >= 0 ? dynamic_cast<CMainMenuOptions*>(objects->GetItem(uint32_t(menu))) : nullptr)
        if (options->m_HoverInfoFont != GetFontList()->FindIndex("Hover Info Font", -1))
            problems.push_back("Main Menu Options: \"Hover Info Font\" is not the font \"Hover Info Font\"");

    uint32_t totems = 0;
    CFrameOverlayOptionsList* sets = GetFrameOverlayOptionsList();
    for (uint32_t i = 0; i < sets->GetCount(); ++i) {
        CFrameOverlayOptions* set = sets->GetItem(i);
        for (uint32_t o = 0; set && o < set->GetOverlayCount(); ++o) {
            auto* totem = dynamic_cast<CFrameOverlayFlocktapTotem*>(set->GetOverlay(o));
            if (!totem)
                continue;
            const std::string where = std::string(sets->GetNameString(i).GetText()) + ": the totem";
            if (strcmp(sets->GetNameString(i).GetText(), "End Of Level Competitive Per Player") != 0 &&
                strcmp(sets->GetNameString(i).GetText(), "End Of Level Competitive Per Player Show Winner") != 0)
                problems.push_back(where + " stands in a set that is not drawn per player");
            ++totems;
            CFrame* pole = totem->m_TotemFrame > 0 ? GetFramesList()->GetItem(uint32_t(totem->m_TotemFrame)) : nullptr;
            CFrame* mouth = totem->m_MouthFrame > 0 ? GetFramesList()->GetItem(uint32_t(totem->m_MouthFrame)) : nullptr;
            if (!pole || !mouth || totem->m_FillFrame <= 0) {
                problems.push_back(where + " lacks its pole, mouth or fill frame");
                continue;
            }
            CRect poleBounds, mouthBounds;
            pole->GetBounds(poleBounds);
            mouth->GetBounds(mouthBounds);
            if (poleBounds.bottom != totem->m_TotemClipY)
                problems.push_back(where + "'s pole does not stand on the clip line at rest");
            if (totem->m_TotemRetractAmount < poleBounds.bottom - poleBounds.top)
                problems.push_back(where + " still shows at a score of 0");
            if (totem->m_TotemCenter.y + poleBounds.top < 0 || totem->m_TotemCenter.y + mouthBounds.bottom > 600 ||
                totem->m_TotemCenter.y + totem->m_TotemClipY > totem->m_TotemCenter.y + mouthBounds.bottom)
                problems.push_back(where + " leaves the screen or rises below its mouth");
        }
    }
    if (totems != 1)
        problems.push_back("the competitive results hold " + std::to_string(totems) + " totems, not 1");
}

} // namespace

void CheckDataArchive(const std::string& archive, const std::string& workFolder, std::vector<std::string>& problems)
{
    std::vector<SZipEntry> entries;
    std::string error;
    if (!ReadStoredZip(archive, entries, error)) {
        problems.push_back(archive + ": " + error);
        return;
    }
    std::vector<SZipEntry> sorted = entries;
    if (!SortZipEntries(sorted, error))
        problems.push_back(error);
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].m_Name != sorted[i].m_Name) {
            problems.push_back("the entries are not sorted ignoring case at \"" + entries[i].m_Name + "\"");
            break;
        }

    // The game's start: the archive beside the program, then the per-user folder as the
    // working folder, the data root "Data".
    if (!StartOverArchive(archive, workFolder, error)) {
        problems.push_back(error);
        return;
    }
    const std::string home = workFolder + "/home";
    std::set<std::string> before;
    ListTree(home, "", before);

    for (size_t i = 0; i < kRequiredItemCount; ++i) {
        const SRequiredItem& row = kRequiredItems[i];
        const std::string where = std::string("\"") + row.m_Name + "\" of the list \"" + row.m_List + "\"";
        CObjectFileArray* list = FindList(row.m_List);
        const int32_t index = list ? list->FindIndex(row.m_Name, -1) : -1;
        if (index < 0) {
            problems.push_back(where + " is missing");
            continue;
        }
        // A bare name stands for the item whose file-name part it is (in any sub-folder); a name
        // with a folder for exactly that item.
        const std::string resolved = list->GetNameString(uint32_t(index)).GetText();
        const char* resolvedPart = strrchr(resolved.c_str(), '/') ? strrchr(resolved.c_str(), '/') + 1 : resolved.c_str();
        // Fonts keep to the fonts' own folder.
        const bool bare = !strchr(row.m_Name, '/');
        const bool bareFont = bare && strcmp(row.m_List, "Fonts") == 0;
        if (bareFont ? strcasecmp(resolved.c_str(), (std::string("Fonts/") + row.m_Name).c_str()) != 0
                     : strcasecmp(bare ? resolvedPart : resolved.c_str(), row.m_Name) != 0)
            problems.push_back(where + " resolves as \"" + resolved + "\"");
        if (!row.m_Class)
            continue;
        CObject* object = list->GetItemVirtual(uint32_t(index));
        CClassInfo* expected = GetClassInfoList().Find(row.m_Class);
        if (!object)
            problems.push_back(where + " does not load");
        else if (!expected || !object->IsKindOf(expected))
            problems.push_back(where + " is not a " + row.m_Class);
    }
    // A name the code asks for finds its item by the name's last part: that part must be unique.
    for (size_t i = 0; i < kRequiredItemCount; ++i) {
        const SRequiredItem& row = kRequiredItems[i];
        CObjectFileArray* list = FindList(row.m_List);
        if (!list)
            continue;
        const char* part = strrchr(row.m_Name, '/') ? strrchr(row.m_Name, '/') + 1 : row.m_Name;
        uint32_t holders = 0;
        for (uint32_t item = 0; item < list->GetCount(); ++item) {
            const CJString name = list->GetNameString(item);
            const char* itemPart = strrchr(name.GetText(), '/') ? strrchr(name.GetText(), '/') + 1 : name.GetText();
            holders += strcasecmp(itemPart, part) == 0 ? 1 : 0;
        }
        if (holders > 1)
            problems.push_back(std::string("the name \"") + part + "\" ends " + std::to_string(holders) +
                               " items of the list \"" + row.m_List + "\"");
    }
    // The list box icons stand in a list box row of the window font: the character height and
    // two fifths of it between rows.
    const int32_t windowFont = GetFontList()->FindIndex("Small Blue", -1);
    if (CFont* font = windowFont >= 0 ? GetFontList()->GetItem(uint32_t(windowFont)) : nullptr)
        for (const char* icon : { "Folder Open Icon", "Folder Closed Icon", "File Icon" }) {
            const int32_t index = GetFramesList()->FindIndex(icon, -1);
            CFrame* frame = index >= 0 ? GetFramesList()->GetItem(uint32_t(index)) : nullptr;
            const int32_t row = font->GetCharHeight() + (font->GetCharHeight() / 5) * 2;
            if (frame && int32_t(frame->GetHeight()) > row)
                problems.push_back(std::string("the icon \"") + icon + "\" is taller than a row of \"Small Blue\"");
        }
    // The loading screen fills the screen; the pointer points with its hot spot, at its top left.
    const int32_t loading = GetFramesList()->FindIndex("Loading Screen", -1);
    CFrame* loadingFrame = loading >= 0 ? GetFramesList()->GetItem(uint32_t(loading)) : nullptr;
    if (loadingFrame && (loadingFrame->GetWidth() != 800 || loadingFrame->GetHeight() != 600))
        problems.push_back("the frame \"Loading Screen\" is not 800 x 600");
    const int32_t cursor = GetSequenceList()->FindIndex("Mouse Cursor", -1);
    if (CSequence* pointer = cursor >= 0 ? GetSequenceList()->GetItem(uint32_t(cursor)) : nullptr) {
        CFrame* tip = pointer->GetFrameCount() > 0 ? pointer->GetFrame(0) : nullptr;
        CRect bounds;
        if (tip)
            tip->GetBounds(bounds);
        if (!tip || bounds.left < 0 || bounds.left > 1 || bounds.top < 0 || bounds.top > 1)
            problems.push_back("the sequence \"Mouse Cursor\" has no frame whose hot spot is its top left corner");
    }
    // The multi-mouse rules: at least two player slots, each named once and with a pointer of its
    // own colour that points with its top left corner, like the pointer of a mouse that no player
    // holds; at least one colour button a row.
    CObjectFileArray* generalObjects = FindList("General Objects");
    const int32_t rulesIndex = generalObjects ? generalObjects->FindIndex("Flocktap Rules", -1) : -1;
    if (CFlocktapRules* rules =
            rulesIndex >= 0 ? CheckedCastOrNull<CFlocktapRules>(generalObjects->GetItemVirtual(uint32_t(rulesIndex)))
                            : nullptr) {
        auto pointsWithItsCorner = [](CSequence* sequence) {
            CFrame* tip = sequence && sequence->GetFrameCount() > 0 ? sequence->GetFrame(0) : nullptr;
            CRect bounds;
            if (tip)
                tip->GetBounds(bounds);
            return tip && bounds.left >= 0 && bounds.left <= 1 && bounds.top >= 0 && bounds.top <= 1;
        };
        if (rules->GetPlayerCount() < 2)
            problems.push_back("\"Flocktap Rules\" has fewer than two player slots");
        if (rules->m_ColumnsInColorSelect < 1)
            problems.push_back("\"Flocktap Rules\" puts no colour button in a row");
        std::set<std::string> names;
        std::set<CSequence*> cursors;
        for (uint32_t slot = 0; slot < rules->GetPlayerCount(); ++slot) {
            const std::string name = rules->GetPlayerName(slot).GetText();
            CSequence* cursor = rules->GetPlayerCursor(slot);
            if (name.empty() || !names.insert(name).second)
                problems.push_back("player slot " + std::to_string(slot) + " of \"Flocktap Rules\" has no name of its own");
            if (!pointsWithItsCorner(cursor) || !cursors.insert(cursor).second)
                problems.push_back("player slot " + std::to_string(slot) +
                                   " of \"Flocktap Rules\" has no pointer of its own that points with its top left corner");
        }
        if (!pointsWithItsCorner(GetSequenceList()->GetItem(uint32_t(rules->GetMouseCursorNotPlaying()))))
            problems.push_back("the \"Mouse Cursor Not Playing\" of \"Flocktap Rules\" does not point with its top left corner");
    }
    for (const SFirstItem& first : kFirstItems) {
        CObjectFileArray* list = FindList(first.m_List);
        if (!list || list->GetCount() == 0 || strcmp(list->GetNameString(0).GetText(), first.m_Name) != 0)
            problems.push_back(std::string("item 0 of the list \"") + first.m_List + "\" is not \"" + first.m_Name + "\"");
    }
    CFrame* none = GetFramesList()->GetItem(uint32_t(-1));
    if (!none || none != GetFramesList()->GetItem(0) || none->GetWidth() != 1 || none->GetHeight() != 1)
        problems.push_back("the frame at index -1 is not the 1 x 1 \"!None\"");
    CFileNameArray* fontFiles = GetFontFileList();
    for (size_t i = 0; i < sizeof(kFontFiles) / sizeof(kFontFiles[0]); ++i) {
        const bool at = i == 0 ? fontFiles->GetCount() > 0 && strcmp(fontFiles->GetNameString(0).GetText(), kFontFiles[0]) == 0
                               : fontFiles->FindIndex(kFontFiles[i], -1) >= 0;
        if (!at)
            problems.push_back(std::string("the font file \"") + kFontFiles[i] + (i == 0 ? "\" is not entry 0" : "\" is missing"));
    }

    // Every item of every list, and the names inside them.
    std::set<CFrame*> textures;
    CFileListList* lists = GetFileListList();
    lists->LoadAll(false);
    for (uint32_t l = 0; l < lists->GetCount(); ++l) {
        CObjectFileArray* list = lists->GetEntry(l)->m_pList;
        if (list == &GetSoundList())
            continue;       // sound files have no objects; CheckSounds reads them
        for (uint32_t i = 0; i < list->GetCount(); ++i) {
            const std::string where = std::string("\"") + list->GetNameString(i).GetText() + "\" of the list \"" +
                                      lists->GetNameString(l).GetText() + "\"";
            CObject* object = list->GetItemVirtual(i);
            if (!object)
                problems.push_back(where + " does not load");
            else if (!IsPlaceholderName(list->GetNameString(i).GetText()))
                CheckListValues(object, where, problems, textures);
        }
    }
    CFrameList* interfaceTextures = GetUserInterfaceTextures();
    for (uint32_t i = 0; i < interfaceTextures->GetCount(); ++i)
        textures.insert(interfaceTextures->GetItem(i));
    for (CFrame* texture : textures)
        if (texture && (!IsPowerOfTwo(texture->GetWidth()) || !IsPowerOfTwo(texture->GetHeight()))) {
            CJString name;
            int32_t list = -1, item = -1;
            if (GetFileListList()->FindObject(texture, list, item))
                name = GetFileListList()->GetEntry(uint32_t(list))->m_pList->GetNameString(uint32_t(item));
            problems.push_back(std::string("the texture \"") + name.GetText() + "\" is not a power of two in size");
        }

    std::set<std::string> after;
    ListTree(home, "", after);
    for (const std::string& file : after)
        if (!before.count(file))
            problems.push_back("loading wrote " + file);

    CheckCanonicalTexts(entries, problems);
    CheckTGAs(entries, problems);
    CheckForbiddenFiles(entries, problems);
    CheckGlyphs(entries, problems);
    CheckRimmedFonts(entries, problems);
    CheckWindowFontContrast(entries, problems);
    CheckPanelTextFonts(entries, problems);
    CheckTileKinds(entries, problems);
    CheckFrameRuns(entries, problems);
    CheckSounds(entries, problems);
    CheckMusic(entries, problems);
    CheckRules(problems);
    CheckBoards(entries, problems);
    CheckHudOptions(entries, problems);
    CheckLoadingScreen(entries, problems);
    CheckBoardEffects(entries, problems);
    CheckBackgrounds(entries, problems);
    CheckBoardLegibility(entries, problems);
    CheckCues(problems);
    CheckParticleKinds(problems);
    CheckFishKinds(problems);
    CheckFishButtonGlass(entries, problems);
    CheckUntitledPanels(problems);
    CheckStackedPanelsLineUp(problems);
    CheckCreditsAndPalette(entries, problems);
    CheckBonusArgument(entries, problems);
    CheckEditorPicturesAndTotem(entries, problems);
    CheckTutorialCards(entries, problems);
}

CDataCheckChild StartDataCheckInChild(const std::string& archive)
{
    CDataCheckChild started;
    char work[] = "/tmp/marlowind-data-check-XXXXXX";
    if (!mkdtemp(work)) {
        started.m_StartProblem = "no temporary folder";
        return started;
    }
    started.m_WorkFolder = work;
    const std::string report = started.m_WorkFolder + "/problems.txt";
    const std::string output = started.m_WorkFolder + "/output.txt";
    fflush(stdout);
    fflush(stderr);
    const pid_t child = fork();
    if (child == 0) {
        if (!freopen(output.c_str(), "wb", stdout))
            _exit(3);
        std::vector<std::string> found;
        CheckDataArchive(archive, work, found);
        FILE* file = fopen(report.c_str(), "wb");
        for (const std::string& problem : found)
            fprintf(file, "%s\n", problem.c_str());
        fclose(file);
        fflush(stdout);
        _exit(0);
    }
    if (child < 0)
        started.m_StartProblem = "the check could not be started";
    started.m_Pid = child;
    return started;
}

std::vector<std::string> FinishDataCheckInChild(CDataCheckChild& started)
{
    std::vector<std::string> problems;
    if (!started.m_StartProblem.empty()) {
        problems.push_back(started.m_StartProblem);
        if (!started.m_WorkFolder.empty())
            nftw(started.m_WorkFolder.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
        return problems;
    }
    const std::string report = started.m_WorkFolder + "/problems.txt";
    const std::string output = started.m_WorkFolder + "/output.txt";
    int status = 0;
    waitpid(started.m_Pid, &status, 0);
    char line[4096];
    if (FILE* file = fopen(report.c_str(), "rb")) {
        while (fgets(line, sizeof(line), file)) {
            line[strcspn(line, "\n")] = '\0';
            problems.push_back(line);
        }
        fclose(file);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string text = "the check stopped with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ":";
        if (FILE* file = fopen(output.c_str(), "rb")) {
            size_t count;
            while ((count = fread(line, 1, sizeof(line), file)) > 0)
                text.append(line, count);
            fclose(file);
        }
        problems.push_back(text);
    }
    nftw(started.m_WorkFolder.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    return problems;
}

std::vector<std::string> RunCheckInChild(const char* folderPrefix, const char* who,
                                         const std::function<void(const std::string& work,
                                                                  std::vector<std::string>& findings)>& check)
{
    std::string pattern = std::string("/tmp/") + folderPrefix + "-XXXXXX";
    std::vector<char> work(pattern.begin(), pattern.end());
    work.push_back('\0');
    if (!mkdtemp(work.data()))
        return { "no temporary folder" };
    const std::string report = std::string(work.data()) + "/findings.txt";
    fflush(stdout);
    fflush(stderr);
    const pid_t child = fork();
    if (child == 0) {
        std::vector<std::string> findings;
        check(work.data(), findings);
        FILE* file = fopen(report.c_str(), "wb");
        for (const std::string& finding : findings)
            fprintf(file, "%s\n", finding.c_str());
        fclose(file);
        // The game's own exit path would save settings into the work folder and wait for
        // sounds; the findings are written, so the child ends here.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::vector<std::string> findings;
    char line[4096];
    if (FILE* file = fopen(report.c_str(), "rb")) {
        while (fgets(line, sizeof(line), file)) {
            line[strcspn(line, "\n")] = '\0';
            findings.push_back(line);
        }
        fclose(file);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        findings.push_back(std::string(who) + " stopped with status " +
                           std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1));
    nftw(work.data(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    return findings;
}

std::vector<std::string> RunDataCheckInChild(const std::string& archive)
{
    CDataCheckChild started = StartDataCheckInChild(archive);
    return FinishDataCheckInChild(started);
}
