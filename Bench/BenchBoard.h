// What the board benchmarks share: a 20 x 15 board of 6 kinds with every cell playable, the
// temporary data folder a board's construction reads from (removed with everything in it when the
// run ends) and the HUD position a new board names.
#pragma once

#include "BoardLayout.h"
#include "FileListList.h"
#include "Tile.h"

#include <ftw.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace BenchBoard {

constexpr int32_t kColumns = 20;
constexpr int32_t kRows = 15;
constexpr uint32_t kKinds = 6;

inline int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}

// The folders made by EnterNewDataFolder, removed at exit.
constexpr int kMaxFolders = 8;
inline char (&MadeFolders())[kMaxFolders][64]
{
    static char s_Folders[kMaxFolders][64] = {};
    return s_Folders;
}

inline void RemoveMadeFolders()
{
    for (char* folder : MadeFolders())
        if (folder[0])
            nftw(folder, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// Makes a fresh folder named after the stem (under /tmp) with a "Resources/" folder in it and makes
// it the working folder; previous receives the working folder to go back to. False when any of it
// failed.
inline bool EnterNewDataFolder(const char* stem, char (&previous)[PATH_MAX])
{
    char (&folders)[kMaxFolders][64] = MadeFolders();
    int slot = 0;
    while (slot < kMaxFolders && folders[slot][0])
        ++slot;
    if (slot == kMaxFolders || !getcwd(previous, sizeof(previous)))
        return false;
    char* folder = folders[slot];
    snprintf(folder, sizeof(folders[slot]), "/tmp/%s-XXXXXX", stem);
    if (!mkdtemp(folder)) {
        folder[0] = '\0';
        return false;
    }
    if (slot == 0)
        atexit(RemoveMadeFolders);
    if (chdir(folder) != 0)
        return false;
    mkdir("Resources", 0700);
    return true;
}

inline bool WriteDataFile(const std::string& path, const std::string& text)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = fwrite(text.data(), 1, text.size(), file) == text.size();
    return fclose(file) == 0 && written;
}

// A new board names the HUD position "Bottom Right"; written into the working folder's "Resources/".
inline bool WriteHudPosition()
{
    return WriteDataFile("Resources/Bottom Right.HudPosition.txt", "CHudPosition\r\n{\r\nPosition=600,520\r\n}\r\n");
}

// A board's construction reads its HUD position: this makes it happen now, in the working folder.
inline void ReadHudPositionNow()
{
    CBoardLayout* probe = new (__FILE__, __LINE__) CBoardLayout;
    delete probe;
}

// The HUD position alone, read from a fresh folder once for the whole run; the working folder is
// given back afterwards.
inline bool PrepareHudPosition()
{
    static int s_Ready = -1;
    if (s_Ready >= 0)
        return s_Ready != 0;
    s_Ready = 0;
    char previous[PATH_MAX];
    if (!EnterNewDataFolder("marlowind-board-bench", previous))
        return false;
    const bool written = WriteHudPosition();
    GetFileListList()->ApplyRegisteredFolders();
    ReadHudPositionNow();
    s_Ready = chdir(previous) == 0 && written;
    return s_Ready != 0;
}

// A board of kColumns x kRows with every cell playable and empty.
inline CBoardLayout* NewPlayableBoard()
{
    CBoardLayout* board = new (__FILE__, __LINE__) CBoardLayout;
    while (board->GetColumns() < kColumns)
        board->InsertColumn(0);
    while (board->GetRows() < kRows)
        board->InsertRow(0);
    for (int32_t row = 0; row < kRows; ++row)
        for (int32_t column = 0; column < kColumns; ++column)
            board->GetTile(column, row)->SetPlayable(true);
    return board;
}

// A kind for every cell that never makes a run of three in a row or a column.
inline uint32_t KindWithoutRun(int32_t column, int32_t row)
{
    return uint32_t(column + 2 * row) % kKinds + 1;
}

// The yardstick of the board benchmarks: every cell value of the board read once.
inline uint32_t ReadEveryCell(CBoardLayout* board)
{
    uint32_t sum = 0;
    for (int32_t row = 0; row < kRows; ++row)
        for (int32_t column = 0; column < kColumns; ++column)
            sum += board->GetTileValue(column, row);
    return sum;
}

} // namespace BenchBoard
