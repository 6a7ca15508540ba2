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
#include "FontList.h"
#include "Frame.h"
#include "FrameList.h"
#include "FreeTypeFontFace.h"
#include "HalUnix.h"
#include "ListChoiceProperty.h"
#include "ObjectFile.h"
#include "ObjectPointerProperty.h"
#include "Sequence.h"
#include "SequenceList.h"
#include "TGAFileIO.h"
#include "TileStyleSheet.h"
#include "SoundList.h"
#include "AudioArray.h"
#include "BrinewickRules.h"
#include "GeneralObjects.h"
#include "HudOptions.h"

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
    { "Audio", "!None", "CAudioSound" },
    { "General Objects", "Brinewick Rules", "CBrinewickRules" },
    { "HUD Positions", "Bottom Right", "CHudPosition" },
    { "HUD Positions", "Special End Of Level Position", "CHudPosition" },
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
};

// The font files the fonts may name; entry 0 is the default.
const char* const kFontFiles[] = { "!default.ttf", "DejaVuSans-Bold.ttf", "Quicksand-Bold.ttf" };

// The extensions of two parts that the lists read: the only item files with two "." in their names.
const char* const kTwoPartExtensions[] = { ".FONT.TXT", ".TileStyleSheet.txt", ".Audio.txt", ".HudPosition.txt",
                                           ".Object.txt" };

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
            if (value < 0)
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

double Luminance(int red, int green, int blue)
{
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(red) + 0.7152 * channel(green) + 0.0722 * channel(blue);
}

// The window font must read on every pixel of the window texture: a contrast ratio of at least
// 4.5 to 1 (the relative luminances of the two colours, each plus 0.05, divided).
void CheckWindowFontContrast(const std::vector<SZipEntry>& entries, std::vector<std::string>& problems)
{
    const int32_t index = GetFontList()->FindIndex("Small Blue", -1);
    CFont* font = index >= 0 ? GetFontList()->GetItem(uint32_t(index)) : nullptr;
    const SZipEntry* texture = nullptr;
    for (const SZipEntry& entry : entries)
        if (entry.m_Name == "Resources/Editor UI/Textures/Window Texture.TGA")
            texture = &entry;
    CFrame frame;
    if (!font || !texture ||
        !DecodeTGA(&frame, texture->m_Data.data(), uint32_t(texture->m_Data.size()), texture->m_Name.c_str(), nullptr, 32))
        return;     // missing items are reported by the table of names
    const CPixelColor& ink = font->GetColor();
    const double text = Luminance(ink.m_Red, ink.m_Green, ink.m_Blue);
    double worst = 1e9;
    const uint8_t* p = frame.GetPixels();
    for (uint32_t i = 0; i < uint32_t(frame.GetWidth()) * uint32_t(frame.GetHeight()); ++i, p += 4) {
        const double panel = Luminance(p[0], p[1], p[2]);
        worst = std::min(worst, (std::max(text, panel) + 0.05) / (std::min(text, panel) + 0.05));
    }
    if (worst < 4.5)
        problems.push_back("the window font \"Small Blue\" has a contrast ratio of only " + std::to_string(worst) +
                           " on the window texture");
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
    CheckWindowFontContrast(entries, problems);
    CheckTileKinds(entries, problems);
    CheckFrameRuns(entries, problems);
    CheckSounds(entries, problems);
    CheckMusic(entries, problems);
    CheckRules(problems);
}

std::vector<std::string> RunDataCheckInChild(const std::string& archive)
{
    char work[] = "/tmp/marlowind-data-check-XXXXXX";
    std::vector<std::string> problems;
    if (!mkdtemp(work)) {
        problems.push_back("no temporary folder");
        return problems;
    }
    const std::string report = std::string(work) + "/problems.txt", output = std::string(work) + "/output.txt";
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
    int status = 0;
    waitpid(child, &status, 0);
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
    nftw(work, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    return problems;
}
