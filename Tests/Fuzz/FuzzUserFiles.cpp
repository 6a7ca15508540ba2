// The files of the per-user folder that the game reads on its way to the main menu and a board,
// each made of fuzzed bytes and read through the game's own readers: "Stats.dat" (players, their
// records, suspended games with board copies), "Boardsets.dat", a level set in "Levels" beside a
// good one, and the option values read at start-up. The first byte picks the file, the rest is
// its content (for the options: lines of a key's number byte and its value).
//
// What must hold, whatever the bytes: nothing ends the program; a file set aside holds exactly the
// bytes it had, and the copy set aside before keeps its own; the good level set still loads; what
// the program saves afterwards reads back whole and saves to the same bytes again; a suspended
// game left to resume names a level of its set, with counts and a time limit that play can show
// and run out; a level-set summary counts no more levels than a set holds; option values in use
// are ones the program can run on.
#include "FuzzSupport.h"

#include "BlitType.h"
#include "BoardLayout.h"
#include "BoardSet.h"
#include "BoardSetInfoCache.h"
#include "FileListList.h"
#include "FolderFiles.h"
#include "GeneralObjects.h"
#include "ObjectFile.h"
#include "ObjectStream.h"
#include "OptionsFile.h"
#include "PlayerStats.h"
#include "ScreenFrame.h"
#include "ScreenSettings.h"
#include "SoundSettings.h"
#include "Stats.h"
#include "SuspendedGameStats.h"

#include <SDL.h>

#include <cmath>
#include <string>

namespace {

const char kEarlierCopy[] = "an earlier set-aside copy";
const char kGoodSet[] = "CBoardSetUserMade\r\n{\r\nDisplay Name=good\r\n}\r\n";

std::string ReadAll(const char* path)
{
    std::string bytes;
    FILE* file = fopen(path, "rb");
    if (!file)
        return "<missing>";
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    fclose(file);
    return bytes;
}

void Require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void Place(const char* path, const std::string& bytes)
{
    fuzz::WriteBytes(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// The state one input leaves is gone before the next: no statistics, no cache, a fresh list.
void StartAfresh()
{
    DiscardStats();
    DiscardBoardSetInfoCache();
    GetBoardSetArray()->RemoveAll();
    ForgetStandardBoardSetIndex();
    for (const char* name : { "Stats.dat", "Boardsets.dat", "Levels/Fuzzed.QZT", "Levels/Good.QZT",
                              "Levels/Resaved.QZT" }) {
        remove(name);
        for (int n = 0; n < 4; ++n) {
            std::string aside = std::string(name) + ".damaged" + (n ? "." + std::to_string(n) : "");
            remove(aside.c_str());
        }
    }
    // The list is made again from the folders, as at a start.
    GetFileListList()->ApplyRegisteredFolders();
}

void StartOnce()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    fuzz::Start();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (!CreateFolderPath("Resources") || !CreateFolderPath("Levels"))
        abort();
    // The screen positions every board names by default, as the shipped data has them.
    Place("Resources/Bottom Right.HudPosition.txt", "CHudPosition\r\n{\r\nPosition=600,520\r\n}\r\n");
    Place("Resources/Special End Of Level Position.HudPosition.txt", "CHudPosition\r\n{\r\n}\r\n");
    Place("Resources/HUD Options.Object.txt", "CHudOptions\r\n{\r\n}\r\n");
    // The shipped set every player record falls back to, of three boards.
    Place("Resources/Standard.QZT", "CBoardSetUserMade\r\n{\r\nDisplay Name=Standard\r\nBoard List=Array\r\n{\r\n"
                                    "Item Count=3\r\nBoard=CBoardLayout\r\n{\r\n}\r\nBoard=CBoardLayout\r\n{\r\n}\r\n"
                                    "Board=CBoardLayout\r\n{\r\n}\r\n}\r\n}\r\n");
    GetFileListList()->ApplyRegisteredFolders();
    GetGeneralObjectArray()->SetFolder("General Objects", "Resources", 0);
    CBlitType::SInitTables();       // as the game base does before the screen settings are read
}

// A damaged file was set aside as "<path>.damaged.1" (the earlier copy holds "<path>.damaged"):
// with its own bytes, beside the untouched earlier one. Answers whether it was set aside.
bool CheckSetAside(const char* path, const std::string& bytes)
{
    const std::string earlier = std::string(path) + ".damaged";
    Require(ReadAll(earlier.c_str()) == kEarlierCopy);
    const std::string made = earlier + ".1";
    const bool setAside = ReadAll(path) == "<missing>";
    if (setAside)
        Require(ReadAll(made.c_str()) == bytes);
    else
        Require(ReadAll(made.c_str()) == "<missing>");
    return setAside;
}

// Saves through the object's own save, reads that file back as the game would and saves the copy:
// the second file must read whole and hold the same bytes as the first.
void CheckSavedReadsBack(CObject* saved, CObject* fresh, const char* path, uint32_t loadFlags,
                         bool (*save)(CObject*, const char*))
{
    Require(save(saved, path));
    const std::string first = ReadAll(path);
    Require(LoadUserObjectFile(fresh, path, loadFlags) == USER_FILE_LOADED);
    Require(save(fresh, path));
    Require(ReadAll(path) == first);
}

const uint32_t kUserLoadFlags = FILE_COMPRESSED_IMAGE | FILE_LOAD_INTO_MEMORY | FILE_ABSOLUTE;

bool SaveStatsObject(CObject* object, const char*)
{
    return SaveStats(static_cast<CStats*>(object));
}

bool SaveCacheObject(CObject* object, const char*)
{
    return static_cast<CBoardSetInfoCache*>(object)->Save();
}

uint32_t StandardBoardCount()
{
    CBoardSet* standard = GetBoardSetArray()->GetItem(GetStandardBoardSetIndex());
    return standard ? standard->GetBoardCount() : 0;
}

// A time the menus show: a number of seconds that a clock can show.
void RequireShowableTime(float seconds)
{
    Require(std::isfinite(seconds) && seconds >= 0.0f);
    CJString shown;
    CJString::FormatClockTime(double(seconds), shown);
}

void RequireShowableTimes(const CGameStats* game)
{
    if (game)
        RequireShowableTime(game->m_SecondsPlayed);
}

// Everything the menus ask of the statistics, for every player in turn.
void UseStats(CStats& stats)
{
    RequireShowableTimes(&stats.m_AllPlayersTotals);
    RequireShowableTimes(&stats.m_AllPlayersBest);
    RequireShowableTimes(stats.GetCurrentGame());
    const uint32_t boards = StandardBoardCount();
    for (uint32_t i = 0; i < stats.GetPlayerCount(); ++i) {
        stats.SetCurrentPlayer(i);
        CPlayerStats* player = stats.GetCurrentPlayer();
        Require(player != nullptr);
        stats.IsPlayerNameUsed(player->m_Name);
        Require(player->m_Name.GetLength() <= kMaxPlayerNameLength);
        for (uint32_t j = 0; j < player->m_StatsForBoardSets.GetCount(); ++j) {
            const CPlayerStatsForBoardSet* kept = player->m_StatsForBoardSets[j];
            for (const CGameStats* game : { static_cast<const CGameStats*>(kept->m_pSuspendedGame),
                                            &kept->m_CareerTotals, &kept->m_CareerBest,
                                            static_cast<const CGameStats*>(kept->m_pWinTotals) })
                RequireShowableTimes(game);
            for (uint32_t g = 0; g < kept->m_AllGamesPlayed.GetCount(); ++g)
                RequireShowableTimes(kept->m_AllGamesPlayed[g]);
            for (uint32_t l = 0; l < kept->m_LevelStats.GetCount(); ++l)
                RequireShowableTime(kept->m_LevelStats[l]->m_FastestTime);
        }
        CPlayerStatsForBoardSet* record = stats.GetCurrentBoardSetStats();
        Require(record != nullptr);
        if (stats.KeepSuspendedGameIfUsable(boards)) {
            CSuspendedGameStats* suspended = stats.GetSuspendedGame();
            const CBoardLayout* board = suspended->m_pBoardLayout;
            Require(!board || suspended->m_LevelNumber < boards);
            // What play and the score show of it: counts that fit a signed number, and a time
            // limit that runs out.
            Require(suspended->m_ExtraLives <= uint32_t(INT32_MAX) && suspended->m_PointsScored <= uint32_t(INT32_MAX));
            Require(!board || (std::isfinite(board->GetTimeToPlay() * 60.0f + board->GetExtraTimeToPlay())
                               && board->GetTimeToPlay() >= 0.0f && board->GetExtraTimeToPlay() >= 0.0f));
        }
        for (uint32_t level = 0; level < 4; ++level) {
            stats.GetBestScoreForLevel(level, nullptr);
            stats.GetBestTimeForLevel(level, nullptr);
            record->IsLevelCompleted(level);
        }
        record->GetLevelStats(record->m_LevelToPlayNext);
        stats.CountGamesScoringAbove(0);
        stats.GetWinTotals(-1);
    }
}

void FuzzStats(const std::string& bytes)
{
    Place("Stats.dat.damaged", kEarlierCopy);
    Place("Stats.dat", bytes);
    CStats& stats = GetStats();
    CheckSetAside("Stats.dat", bytes);
    UseStats(stats);
    CStats* fresh = new (__FILE__, __LINE__) CStats;
    CheckSavedReadsBack(&stats, fresh, kStatsFileName, kUserLoadFlags, SaveStatsObject);
    delete fresh;
}

void FuzzSummaries(const std::string& bytes)
{
    Place("Levels/Good.QZT", kGoodSet);
    Place("Boardsets.dat.damaged", kEarlierCopy);
    Place("Boardsets.dat", bytes);
    CBoardSetInfoCache* cache = GetBoardSetInfoCache();
    CheckSetAside("Boardsets.dat", bytes);
    // The set chooser shows what a summary counts: never more levels than a set holds.
    for (uint32_t n = 0; n < cache->GetItemCount(); ++n)
        Require(cache->GetItem(n) != nullptr && cache->GetItem(n)->m_TotalBoardsInSet <= kMaxBoardsInSet);
    CBoardSetArray* sets = GetBoardSetArray();
    for (uint32_t i = 0; i < sets->GetCount(); ++i)
        Require(cache->UpdateItem(i) != nullptr);
    CBoardSetInfoCache* fresh = new (__FILE__, __LINE__) CBoardSetInfoCache;
    CheckSavedReadsBack(cache, fresh, CBoardSetInfoCache::kFileName, kUserLoadFlags, SaveCacheObject);
    delete fresh;
}

void FuzzLevelSet(const std::string& bytes)
{
    Place("Levels/Good.QZT", kGoodSet);
    Place("Levels/Fuzzed.QZT.damaged", kEarlierCopy);
    Place("Levels/Fuzzed.QZT", bytes);
    CBoardSetArray* sets = GetBoardSetArray();
    CBoardSet* fuzzed = nullptr;
    CBoardSet* good = nullptr;
    for (uint32_t i = 0; i < sets->GetCount(); ++i) {
        const std::string name = sets->GetName(i);
        CBoardSet* set = sets->GetItem(i);
        if (name == "./Levels/Fuzzed")
            fuzzed = set;
        else if (name == "./Levels/Good")
            good = set;
        GetBoardSetInfoCache()->UpdateItem(i);
    }
    Require(good != nullptr && good->GetDisplayName().Compare("good") == 0);
    const bool setAside = CheckSetAside("Levels/Fuzzed.QZT", bytes);
    Require(setAside == (fuzzed == nullptr));
    CArray<CJString> files, setAsideNames;
    Require(sets->TakeDamagedSetsNotice(files, setAsideNames) == setAside);
    if (!fuzzed)
        return;
    // A set that loaded is saved as the level editor saves it, and that file reads back whole.
    if (!SaveObjectToFile(fuzzed, "Levels/Resaved.QZT", FILE_ABSOLUTE))
        return;
    CObject* again = nullptr;
    {
        CUserFileReadScope scope;
        again = LoadObjectFromFile("Levels/Resaved.QZT", FILE_ABSOLUTE | FILE_COMPRESSED_IMAGE, false, nullptr,
                                   fuzzed->UsesObjectReferences());
        Require(!scope.HasFailed());
    }
    Require(again != nullptr);
    delete again;
}

// The option keys read at start-up; a line's first byte picks one, the rest is its value.
const char* const kOptionKeys[] = {
    "Screen Width", "Screen Height", "Screen Bit Depth", "Full Screen", "Screen Brightness", "Master Mute",
    "Master Volume", "SFx Voume", "SFx Mute", "Sounds Mixing Channels", "Stereo Sounds", "Music Mute",
    "Music Volume",
};

void FuzzOptions(const std::string& bytes)
{
    const COptionsFile& options = GetOptionsFile();
    for (const char* key : kOptionKeys)
        WriteSettingString(options.GetFile(), options.GetSection(), key, "");
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        const std::string line = bytes.substr(start, end - start);
        start = end + 1;
        if (line.empty())
            continue;
        const char* key = kOptionKeys[uint8_t(line[0]) % (sizeof kOptionKeys / sizeof kOptionKeys[0])];
        WriteSettingString(options.GetFile(), options.GetSection(), key, line.substr(1).c_str());
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        abort();
    LoadScreenSettings(false);
    const int depth = GetStoredScreenBitDepth();
    Require(depth == 8 || depth == 16 || depth == 24 || depth == 32);
    Require(GetFrameBitDepth() == uint32_t(depth));
    const float brightness = GetScreenFrame()->GetBrightness();
    Require(brightness >= 1.0f && brightness <= 1.5f);
    LoadSoundSettings();
    const int32_t music = GetMusicAttenuationSetting();
    Require(music >= -3333 && music <= 0);
    SetFrameBitDepth(32);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartOnce();
    if (size == 0)
        return 0;
    StartAfresh();
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        switch (data[0] % 4) {
        case 0: FuzzStats(bytes); break;
        case 1: FuzzSummaries(bytes); break;
        case 2: FuzzLevelSet(bytes); break;
        default: FuzzOptions(bytes); break;
        }
    } catch (const CFatalExit&) {
        __builtin_trap();       // a damaged user file never stops the game
    }
    return 0;
}
