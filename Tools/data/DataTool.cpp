// The data tool: builds the game's data set from the sources in Data/ and packs it.
//
//   marlowind_data <source folder> <staging folder> <archive>
//
// The staging folder is emptied and becomes the engine's data root. The tool copies the font
// files and their licences, paints every picture recipe of Pictures/ with the engine and writes
// it as a TGA beside its frame object, reads every object text of Resources/ with the registered
// classes and writes it back in the engine's own (canonical) text, then loads every item of every
// list so that the engine itself writes the compiled frames and sequences into Cache/. Last, the
// staging folder is packed into the stored archive. Any failure ends the tool with status 1; a
// name the data lacks ends it with the engine's own not-found message.
#include "DataLists.h"
#include "GamePalette.h"
#include "PictureRecipe.h"
#include "SoundPatch.h"
#include "MusicPiece.h"
#include "LevelProgramme.h"
#include "TutorialPainter.h"
#include "ZipPack.h"

#include "FileListList.h"
#include "FileFlags.h"
#include "FileSystem.h"
#include "BlitType.h"
#include "FilterRLEColor0.h"
#include "Frame.h"
#include "FrameList.h"
#include "SequenceList.h"
#include "ObjectArrayTemplate.h"
#include "ObjectFile.h"
#include "SoundList.h"
#include "StandAloneFrame.h"
#include "TGAFileIO.h"
#include "BoardLayout.h"
#include "BoardSet.h"

#include <dirent.h>
#include <errno.h>
#include <ctype.h>
#include <ftw.h>
#include <limits.h>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The outline fonts the data ships, from Debian's font packages, and their licence files.
struct SCopiedFile
{
    const char* m_Source;
    const char* m_Target;       // below the staging folder
};

const SCopiedFile kCopiedFiles[] = {
    { "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Resources/!default.ttf" },
    { "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "Resources/DejaVuSans-Bold.ttf" },
    { "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf", "Resources/Quicksand-Bold.ttf" },
    { "/usr/share/doc/fonts-dejavu-core/copyright", "Licences/DejaVu fonts.txt" },
    { "/usr/share/doc/fonts-quicksand/copyright", "Licences/Quicksand font.txt" },
};

bool EndsWithNoCase(const std::string& text, const char* suffix)
{
    const size_t length = strlen(suffix);
    return text.size() >= length && strcasecmp(text.c_str() + text.size() - length, suffix) == 0;
}

// Every file below the folder, relative to it, sorted ignoring case.
void ListFiles(const std::string& root, const std::string& relative, std::vector<std::string>& files)
{
    const std::string folder = relative.empty() ? root : root + "/" + relative;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir))
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
            names.push_back(entry->d_name);
    closedir(dir);
    for (const std::string& name : names) {
        const std::string child = relative.empty() ? name : relative + "/" + name;
        struct stat info;
        if (stat((root + "/" + child).c_str(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode))
            ListFiles(root, child, files);
        else
            files.push_back(child);
    }
    std::sort(files.begin(), files.end(),
              [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
}

void MakeFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0755);
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}

void CopyFile(const std::string& from, const std::string& to)
{
    FILE* in = fopen(from.c_str(), "rb");
    if (!in)
        FailDataBuild("cannot read " + from + " (is its Debian package installed? see Tools/install-deps.sh)");
    MakeFolders(to);
    FILE* out = fopen(to.c_str(), "wb");
    if (!out)
        FailDataBuild("cannot write " + to);
    char block[65536];
    size_t count;
    bool ok = true;
    while ((count = fread(block, 1, sizeof(block), in)) > 0)
        ok = ok && fwrite(block, 1, count, out) == count;
    fclose(in);
    if (fclose(out) != 0 || !ok)
        FailDataBuild("cannot write " + to);
}

std::string ReadText(const std::string& path)
{
    std::string text;
    FILE* in = fopen(path.c_str(), "rb");
    if (!in)
        FailDataBuild("cannot read " + path);
    char block[65536];
    size_t count;
    while ((count = fread(block, 1, sizeof(block), in)) > 0)
        text.append(block, count);
    fclose(in);
    return text;
}

// A picture's name: below "Resources", "/" between folders, no "." and no ".." anywhere.
bool IsSafeItemName(const std::string& name)
{
    return !name.empty() && name.find('.') == std::string::npos && name.find('\\') == std::string::npos &&
           name[0] != '/' && name.back() != '/';
}

void PaintPictures(const std::string& source, const std::string& staging, CGamePaletteBuilder& palette)
{
    std::vector<std::string> recipes;
    ListFiles(source + "/Pictures", "", recipes);
    // The tutorial cards paint the game's own pictures from their recipes.
    SetPictureSourceFolder(source + "/Pictures");
    std::set<std::string> names;
    for (const std::string& file : recipes) {
        if (!EndsWithNoCase(file, ".txt"))
            continue;
        const std::string path = source + "/Pictures/" + file;
        CObject* object = LoadObjectFromFile(path.c_str(), FILE_ABSOLUTE_PATH_FLAGS, false, nullptr, false);
        if (!object || !object->IsKindOf(CPictureRecipe::SGetClassInfo()))
            FailDataBuild("Pictures/" + file + " is not a picture recipe");
        CPictureRecipe* recipe = static_cast<CPictureRecipe*>(object);
        const std::string name = recipe->m_Name.GetText();
        std::string lower = name;
        for (char& c : lower)
            c = char(tolower(static_cast<unsigned char>(c)));
        if (!IsSafeItemName(name) || !names.insert(lower).second)
            FailDataBuild("Pictures/" + file + ": the name \"" + name + "\" is empty, holds a \".\" or is given twice");
        if (recipe->m_pPainter)
            recipe->m_pPainter->ChooseSize(recipe->m_Size);
        if (recipe->m_Size.x < 1 || recipe->m_Size.y < 1 || recipe->m_Size.x > 4096 || recipe->m_Size.y > 4096 ||
            !recipe->m_pPainter || !recipe->m_pFrame)
            FailDataBuild("Pictures/" + file + ": no size, painter or frame");

        // An animation: the sequence folder's frames, each painted from the same seed at its
        // own phase, so that what the noise places stays put from frame to frame.
        const uint32_t frames = recipe->m_Frames;
        if (frames > 0 && (!recipe->m_SequenceImage || !recipe->m_pPainter->SetAnimationPhase(0.0f)))
            FailDataBuild("Pictures/" + file + ": \"Frames\" needs \"Sequence Image=1\" and a painter that animates");
        for (uint32_t index = 0; index < std::max(frames, 1u); ++index) {
            if (frames > 1)
                recipe->m_pPainter->SetAnimationPhase(float(index) / float(frames - 1));
            CFrame frame;
            frame.Create(uint32_t(recipe->m_Size.x), uint32_t(recipe->m_Size.y), 32);
            CPaintRandom random(recipe->m_Seed);
            recipe->m_pPainter->Paint(&frame, random);
            // An animation's frames share their colours: its first frame stands for it, so that the
            // many frames of the fish weigh no more in the palette than a tile does.
            if (index == 0 && recipe->m_InPalette)
                palette.AddPicture(&frame);

            std::string item = "Resources/" + name;
            if (frames > 0) {
                char number[16];
                snprintf(number, sizeof(number), "/%04u", index + 1);
                item += number;
            }
            MakeFolders(staging + "/" + item);
            if (!WriteTGA(&frame, (item + ".TGA").c_str(), 0))
                FailDataBuild("cannot write " + item + ".TGA");
            if (!recipe->m_SequenceImage && !SaveObjectToFile(recipe->m_pFrame, (item + ".txt").c_str(), 0))
                FailDataBuild("cannot write " + item + ".txt");
        }
        delete recipe;
    }
}

// A sound's name: below "Resources", "/" between folders, ending in ".wav", no other ".".
bool IsSafeSoundName(const std::string& name)
{
    return name.size() > 4 && EndsWithNoCase(name, ".wav") && name.find('.') == name.size() - 4 &&
           name.find('\\') == std::string::npos && name[0] != '/' && name.find("//") == std::string::npos;
}

void SynthesiseSounds(const std::string& source, const std::string& staging)
{
    std::vector<std::string> patches;
    ListFiles(source + "/Sounds", "", patches);
    std::set<std::string> names;
    for (const std::string& file : patches) {
        if (!EndsWithNoCase(file, ".txt"))
            continue;
        const std::string path = source + "/Sounds/" + file;
        CObject* object = LoadObjectFromFile(path.c_str(), FILE_ABSOLUTE_PATH_FLAGS, false, nullptr, false);
        if (!object || !object->IsKindOf(CSoundPatch::SGetClassInfo()))
            FailDataBuild("Sounds/" + file + " is not a sound patch");
        CSoundPatch* patch = static_cast<CSoundPatch*>(object);
        const std::string name = patch->m_Name.GetText();
        std::string lower = name;
        for (char& c : lower)
            c = char(tolower(static_cast<unsigned char>(c)));
        if (!IsSafeSoundName(name) || !names.insert(lower).second)
            FailDataBuild("Sounds/" + file + ": the name \"" + name + "\" is not a \".wav\" name or is given twice");
        const std::vector<uint8_t> bytes = MakeWAV(patch->Render(), CSoundPatch::kSampleRate);
        const std::string target = staging + "/Resources/" + name;
        MakeFolders(target);
        FILE* out = fopen(target.c_str(), "wb");
        if (!out || fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || fclose(out) != 0)
            FailDataBuild("cannot write " + target);
        delete patch;
    }
}

// The music: "Music/<name>.ogg" below the data root, Ogg Vorbis with the piece's own serial.
void RenderMusic(const std::string& source, const std::string& staging)
{
    std::vector<std::string> pieces;
    ListFiles(source + "/Music", "", pieces);
    std::set<std::string> names;
    for (const std::string& file : pieces) {
        if (!EndsWithNoCase(file, ".txt"))
            continue;
        const std::string path = source + "/Music/" + file;
        CObject* object = LoadObjectFromFile(path.c_str(), FILE_ABSOLUTE_PATH_FLAGS, false, nullptr, false);
        if (!object || !object->IsKindOf(CMusicPiece::SGetClassInfo()))
            FailDataBuild("Music/" + file + " is not a piece of music");
        CMusicPiece* piece = static_cast<CMusicPiece*>(object);
        const std::string name = piece->m_Name.GetText();
        std::string lower = name;
        for (char& c : lower)
            c = char(tolower(static_cast<unsigned char>(c)));
        if (lower.compare(0, 6, "music/") != 0 || !EndsWithNoCase(name, ".ogg") || name.find('.') != name.size() - 4 ||
            name.find('/', 6) != std::string::npos || !names.insert(lower).second)
            FailDataBuild("Music/" + file + ": the name \"" + name + "\" is not \"Music/<name>.ogg\" or is given twice");
        std::vector<uint8_t> bytes;
        std::string error;
        if (!EncodeOggVorbis(piece->Render(), piece->m_Serial, bytes, error))
            FailDataBuild("Music/" + file + ": " + error);
        const std::string target = staging + "/" + name;
        MakeFolders(target);
        FILE* out = fopen(target.c_str(), "wb");
        if (!out || fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || fclose(out) != 0)
            FailDataBuild("cannot write " + target);
        delete piece;
    }
}

// The boards of every level programme of Levels/: board files go to "Board Layouts" now; boards
// embedded in a level set wait in the map, by the set's name, for the set's own text.
typedef std::map<std::string, std::vector<CBoardLayout*>> CEmbeddedBoards;

void GenerateBoards(const std::string& source, CEmbeddedBoards& embedded)
{
    std::vector<std::string> programmes;
    ListFiles(source + "/Levels", "", programmes);
    std::set<std::string> names;
    for (const std::string& file : programmes) {
        if (!EndsWithNoCase(file, ".txt"))
            continue;
        const std::string path = source + "/Levels/" + file;
        CObject* object = LoadObjectFromFile(path.c_str(), FILE_ABSOLUTE_PATH_FLAGS, false, nullptr, false);
        if (!object || !object->IsKindOf(CLevelProgramme::SGetClassInfo()))
            FailDataBuild("Levels/" + file + " is not a level programme");
        CLevelProgramme* programme = static_cast<CLevelProgramme*>(object);
        const std::string set = programme->m_LevelSet.GetText();
        if (programme->m_BoardNames.IsEmpty() == set.empty())
            FailDataBuild("Levels/" + file + ": give either \"Board Names\" or \"Level Set\"");
        for (uint32_t level = 1; level <= programme->m_LevelCount; ++level) {
            CBoardLayout* board = programme->MakeBoard(level);
            if (!set.empty()) {
                embedded[set].push_back(board);
                continue;
            }
            const std::string name = programme->GetBoardName(level);
            std::string lower = name;
            for (char& c : lower)
                c = char(tolower(static_cast<unsigned char>(c)));
            if (!IsSafeItemName(name) || name.find('/') != std::string::npos || !names.insert(lower).second)
                FailDataBuild("Levels/" + file + ": the board name \"" + name + "\" is not a plain name or is given twice");
            const std::string target = "Resources/Board Layouts/" + name + ".BoardLayout.txt";
            if (!SaveObjectToFile(board, target.c_str(), FILE_CREATE_FOLDERS))
                FailDataBuild("cannot write " + target);
            delete board;
        }
        delete programme;
    }
    // The level sets find the new board files at the list's next enumeration.
    GetBoardLayoutArray()->SetFolder("Board Layouts", "Resources", 0);
}

// Fonts first (the other objects name them, as they name the pictures and sounds already
// written), then the cue list with its plain cues and the authored cues (a composite cue names
// the cues before it in the order of names), then the skin themes (which an overlay set's
// window may name), then the overlay sets,
// the sequences' properties and the particle generators (which name the sequences), then
// everything else, then the boards, and last the level sets
// that name or hold them.
void WriteObjectTexts(const std::string& source, const std::string& staging)
{
    std::vector<std::string> files;
    ListFiles(source + "/Resources", "", files);
    auto rank = [](const std::string& file) {
        return EndsWithNoCase(file, ".FONT.TXT") ? 0 : EndsWithNoCase(file, ".Audio.txt") ? 1
               : EndsWithNoCase(file, ".JWindowSkin") ? 2
               : EndsWithNoCase(file, ".FOO") || EndsWithNoCase(file, "/Properties.txt") ||
                         EndsWithNoCase(file, ".PGen.txt") ? 3
               : EndsWithNoCase(file, ".QZT") ? 5 : 4;
    };
    std::stable_sort(files.begin(), files.end(),
                     [&](const std::string& a, const std::string& b) { return rank(a) < rank(b); });
    bool cuesListed = false, setsListed = false, boardsMade = false;
    CEmbeddedBoards embedded;
    for (const std::string& file : files) {
        // Composite cues name other cues: the list is there (with a plain cue for every sound)
        // before the first cue text is read, and lists each authored cue once it is written.
        if (rank(file) >= 1 && !cuesListed) {
            RegisterCueList();
            cuesListed = true;
        }
        // The overlay sets and sequences the objects after them may name: found at the lists'
        // next enumeration.
        if (rank(file) >= 4 && !setsListed) {
            RegisterDataLists();
            setsListed = true;
        }
        if (rank(file) == 5 && !boardsMade) {
            GenerateBoards(source, embedded);
            boardsMade = true;
            // A set may name another ("Set Required To Unlock"): every set's file is there, as
            // written, before the first is read; each is then written again in canonical form.
            for (const std::string& set : files)
                if (rank(set) == 5)
                    CopyFile(source + "/Resources/" + set, staging + "/Resources/" + set);
            GetBoardSetArray()->SetFolder("Board Sets", "Resources", 0);
        }
        const std::string path = source + "/Resources/" + file;
        CObject* object = LoadObjectFromFile(path.c_str(), FILE_ABSOLUTE_PATH_FLAGS, false, nullptr, false);
        if (!object)
            FailDataBuild("Resources/" + file + " cannot be read as an object");
        uint32_t flags = FILE_CREATE_FOLDERS;
        if (rank(file) == 5) {
            std::string name = file.substr(0, file.size() - 4);
            name = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
            auto boards = embedded.find(name);
            if (boards != embedded.end()) {
                CBoardSetUserMade* set = dynamic_cast<CBoardSetUserMade*>(object);
                if (!set)
                    FailDataBuild("Resources/" + file + ": boards are made for it, but it is not a CBoardSetUserMade");
                for (CBoardLayout* board : boards->second)
                    set->InsertBoard(set->GetBoardCount(), board);
                embedded.erase(boards);
            }
            // A user-made set ships as a compressed block, whether or not the plain-text marker
            // happens to lie in the working folder.
            if (dynamic_cast<CBoardSetUserMade*>(object))
                flags |= FILE_COMPRESSED_IMAGE;
        }
        const std::string target = "Resources/" + file;
        if (!SaveObjectToFile(object, target.c_str(), flags))
            FailDataBuild("cannot write " + target);
        delete object;
        // Every line of a source must reach the object: the engine's text of it names them all.
        // (The compressed level sets are written whole from what was read.)
        if (!(flags & FILE_COMPRESSED_IMAGE)) {
            const std::vector<std::string> unread = FindUnreadLines(ReadText(path), ReadText(staging + "/" + target));
            if (!unread.empty())
                FailDataBuild("Resources/" + file + ": the engine does not read the line \"" + unread[0] +
                     "=...\" (no property of that name; the editor's group before \"/\" is not part of it)");
        }
        // A font or a skin theme the next objects may name: the list finds it at its next
        // enumeration.
        if (EndsWithNoCase(file, ".FONT.TXT") || rank(file) == 2)
            RegisterDataLists();
        if (rank(file) == 1)
            RegisterCueList();
    }
    if (!cuesListed)
        RegisterCueList();
    if (!boardsMade)
        GenerateBoards(source, embedded);
    if (!embedded.empty())
        FailDataBuild("Levels/: boards are made for the level set \"" + embedded.begin()->first + "\", which Resources/ lacks");
}

double SecondsNow()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

// The processors this process may run on (a taskset or a container can allow fewer than exist).
unsigned UsableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? unsigned(online) : 1;
}

// Compiling the frames and sequences (their level-9 compressed blocks above all) is most of the
// tool's time, and each item compiles on its own: forked workers, one per processor, each take
// every n-th item of the list and write its cache files. The frames come first, so that a
// sequence's frames are compiled before any worker needs them, and no two workers ever write the
// same file. The cache files are the same bytes whichever process writes them; the load of every
// list that follows finds them current and only reads them back.
void CompileInWorkers(CObjectFileArray& list, unsigned workers)
{
    const uint32_t count = list.GetCount();
    if (workers > count)
        workers = count;
    if (workers < 2)
        return;
    fflush(nullptr);
    std::vector<pid_t> children;
    for (unsigned worker = 0; worker < workers; ++worker) {
        const pid_t child = fork();
        if (child < 0)
            FailDataBuild("cannot start a worker process");
        if (child == 0) {
            int status = 0;
            for (uint32_t i = worker; i < count; i += workers) {
                if (!list.GetItemVirtual(i)) {
                    fprintf(stderr, "marlowind_data: the item \"%s\" does not load\n", list.GetNameString(i).GetText());
                    status = 1;
                    break;
                }
            }
            // No exit handlers: the parent still owns the data root and the process-wide state.
            fflush(nullptr);
            _exit(status);
        }
        children.push_back(child);
    }
    bool failed = false;
    for (pid_t child : children) {
        int status = 0;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            failed = true;
    }
    if (failed)
        FailDataBuild("a worker compiling the frames and sequences failed");
}

// Loads every item of every list; the frame and sequence lists write their compiled files.
void LoadEverything()
{
    CFileListList* lists = GetFileListList();
    lists->LoadAll(false);
    for (uint32_t l = 0; l < lists->GetCount(); ++l) {
        CObjectFileArray* list = lists->GetEntry(l)->m_pList;
        if (list == &GetSoundList())
            continue;       // sound files have no objects (and no device to decode them here)
        for (uint32_t i = 0; i < list->GetCount(); ++i)
            if (!list->GetItemVirtual(i))
                FailDataBuild("the item \"" + std::string(list->GetNameString(i).GetText()) + "\" of the list \"" +
                     lists->GetNameString(l).GetText() + "\" does not load");
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: marlowind_data <source folder> <staging folder> <archive>\n");
        return 2;
    }
    char resolved[PATH_MAX];
    if (!realpath(argv[1], resolved))
        FailDataBuild(std::string("no source folder ") + argv[1]);
    const std::string source = resolved;
    std::string staging = argv[2];
    while (staging.size() > 1 && staging.back() == '/')
        staging.pop_back();
    const std::string archive = argv[3];
    const double start = SecondsNow();

    // A fresh staging tree each time: a removed source leaves nothing behind.
    nftw(staging.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    MakeFolders(staging + "/");
    if (mkdir(staging.c_str(), 0755) != 0 && errno != EEXIST)
        FailDataBuild("cannot create " + staging);
    const size_t slash = staging.rfind('/');
    const std::string parent = slash == std::string::npos ? "." : staging.substr(0, slash == 0 ? 1 : slash);
    const std::string root = slash == std::string::npos ? staging : staging.substr(slash + 1);
    if (chdir(parent.c_str()) != 0)
        FailDataBuild("cannot enter " + parent);
    char absoluteStaging[PATH_MAX];
    if (!realpath(root.c_str(), absoluteStaging))
        FailDataBuild("cannot find " + staging);

    // The data root, as the game object sets it up, without archives: only the staging tree.
    InitFileSystem(root.c_str(), true, true);
    // The game builds its frames without run-length encoding of colour 0.
    CFilterRLEColor0::SSetGlobalOption(0);
    CBlitType::SInitTables();

    for (const SCopiedFile& copy : kCopiedFiles)
        CopyFile(copy.m_Source, std::string(absoluteStaging) + "/" + copy.m_Target);
    // The credits in the archive also tell the game that its data is packed (no asset editing).
    CopyFile(source + "/Credits.txt", std::string(absoluteStaging) + "/Credits.txt");
    CGamePaletteBuilder palette;
    PaintPictures(source, absoluteStaging, palette);
    std::string paletteError;
    if (!WriteGamePalette(palette.MakePalette(), absoluteStaging, paletteError))
        FailDataBuild(paletteError);
    SynthesiseSounds(source, absoluteStaging);
    RenderMusic(source, absoluteStaging);
    RegisterDataLists();
    WriteObjectTexts(source, absoluteStaging);
    const unsigned workers = UsableProcessors();
    const double compileStart = SecondsNow();
    CompileInWorkers(*GetFramesList(), workers);
    CompileInWorkers(*GetSequenceList(), workers);
    LoadEverything();
    const double compileSeconds = SecondsNow() - compileStart;
    ShutdownFileSystem();

    std::vector<SZipEntry> entries;
    std::string error;
    if (!CollectZipEntries(absoluteStaging, entries, error) || !WriteStoredZip(entries, archive, error))
        FailDataBuild(error);
    printf("marlowind_data: frames and sequences compiled in %.1f s (%u process%s), data set built in %.1f s\n",
           compileSeconds, workers, workers == 1 ? "" : "es", SecondsNow() - start);
    return 0;
}
