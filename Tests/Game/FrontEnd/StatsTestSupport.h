// Helpers of the statistics tests: the statistics object put back after every test and the
// level-set list holding only "Standard", files read and written byte for byte, and the unpacked
// text of a saved "Stats.dat".
#pragma once

#include "BoardSet.h"
#include "Compress.h"
#include "OptionsFile.h"
#include "Stats.h"
#include "TestIsolation.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/stat.h>

#include <string>

namespace StatsTestSupport {

// The level-set list's names, in order, after "Standard" (entries that are never loaded).
inline void AddBoardSetName(const char* name)
{
    GetBoardSetArray()->AddEntryByName(name);
}

// Registered after the level sets' own resets (the board tests link first), so that the list
// ends up holding "Standard" alone, as the game's shipped data does.
inline const bool g_StatsReset = TestIsolation::AddReset([] {
    DiscardStats();
    ForgetSettingsSaveFailure();    // the other notice over the menus
    CBoardSetArray* sets = GetBoardSetArray();
    sets->GetCount();
    sets->RemoveAll();
    AddBoardSetName(kStandardBoardSetName);
    SetSelectedBoardSetQuery(GetStatsSelectedBoardSet);
});

inline void WriteBytes(const char* path, const std::string& bytes)
{
    FILE* file = fopen(path, "wb");
    ASSERT_NE(nullptr, file) << path;
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

inline std::string ReadBytes(const char* path)
{
    FILE* file = fopen(path, "rb");
    if (!file)
        return "<missing>";
    std::string bytes;
    char buffer[8192];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.append(buffer, got);
    fclose(file);
    return bytes;
}

inline bool Exists(const char* path)
{
    struct stat status;
    return stat(path, &status) == 0;
}

inline uint32_t LE32(const std::string& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

// The object text inside a compressed "Stats.dat"; empty when the block is not whole.
inline std::string UnpackedText(const std::string& file)
{
    if (file.size() < 9 || file[0] != 1 || LE32(file, 1) != file.size() - 9)
        return "";
    uint32_t size = LE32(file, 5);
    uint8_t* text = nullptr;
    bool unpacked = CZLibCompressor().Uncompress(&text, size, file.data() + 9, uint32_t(file.size() - 9));
    std::string result = unpacked ? std::string(reinterpret_cast<char*>(text), size) : "";
    delete[] text;
    return result;
}

inline CPlayerStats* NewPlayer(const char* name)
{
    CPlayerStats* player = new (__FILE__, __LINE__) CPlayerStats;
    player->m_Name = name;
    return player;
}

// The names of the profiles in list order, joined by ",".
inline std::string PlayerNames(const CStats& stats)
{
    std::string names;
    for (uint32_t i = 0; i < stats.GetPlayerCount(); ++i)
        names += (i ? "," : "") + std::string(stats.GetPlayer(i)->m_Name.GetText());
    return names;
}

} // namespace StatsTestSupport
