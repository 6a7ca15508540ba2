// Saving the player statistics, which happens on the main thread during play (a completed level,
// a new record): a large tree (8 profiles, each with 5 level sets of 60 level records and 200
// archived games) saved to a memory file system, beside zlib compressing the same object text;
// and loading it back, beside unpacking it.
#include "BenchPaired.h"
#include "BenchRatio.h"
#include "BenchRunFolder.h"
#include "FileFlags.h"
#include "MemFile.h"
#include "ObjectFile.h"
#include "ObjectStream.h"
#include "BoardSet.h"
#include "Stats.h"
#include "VirtualArray.h"

#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

// Builds one large statistics tree on first use and shares it between benchmarks that time the
// save, the building of its text, the load, and zlib working on the same text. Building the tree
// ends with one save whose file is unpacked into m_Text, which is both zlib's input and the byte
// count behind the throughput figures. Saving and loading use the current folder, so the
// benchmarks that need the file call Enter first. The ratios at the end pick their benchmarks by
// registered name.
const int kProfiles = 8;
const int kSets = 5;
const uint32_t kLevels = 60;
const int kGames = 200;

// The tree, and a folder on a memory file system that is the working folder while it is saved.
class CStatsBenchTree
{
public:
    CStatsBenchTree()
    {
        strcpy(m_Folder, "/dev/shm/marlowind-statsbench-XXXXXX");
        // mkdtemp fills in the X's inside the buffer it is given, so the template is copied into
        // m_Folder, and copied anew for the second try. An empty m_Folder afterwards means there
        // is no folder, which Enter and the destructor test.
        if (!mkdtemp(m_Folder)) {
            strcpy(m_Folder, "/tmp/marlowind-statsbench-XXXXXX");
            if (!mkdtemp(m_Folder))
                m_Folder[0] = 0;
        }
        CBoardSetArray* sets = GetBoardSetArray();
        sets->GetCount();
        if (sets->FindIndex(kStandardBoardSetName, -1) < 0)
            sets->AddEntryByName(kStandardBoardSetName);
        // Starts at 1 because the standard set counts as the first of the five; this adds "Level
        // Set 1" to "Level Set 4".
        for (int s = 1; s < kSets; ++s)
            sets->AddEntryByName(("Level Set " + std::to_string(s)).c_str());
        for (int p = 0; p < kProfiles; ++p) {
            CPlayerStats* player = new (__FILE__, __LINE__) CPlayerStats;
            player->m_Name = ("Player " + std::to_string(p)).c_str();
            m_Stats.m_Players.Add(player);
            for (int s = 0; s < kSets; ++s) {
                CPlayerStatsForBoardSet* record = player->GetBoardSetStats(s);
                record->m_HighestBoardCompleted = kLevels;
                for (uint32_t level = 0; level < kLevels; ++level) {
                    CLevelStats* stats = record->GetLevelStats(level);
                    // Scores differ by level and by player but repeat across a player's sets:
                    // level 10 of player 3 gets 1000 + 370 + 3 = 1373.
                    stats->m_BestScored = 1000 + level * 37 + uint32_t(p);
                    stats->m_FastestTime = 30.0f + float(level) * 1.25f;
                    stats->m_TimesFailed = level % 4;
                }
                for (int g = 0; g < kGames; ++g) {
                    CGameStats* game = new (__FILE__, __LINE__) CGameStats;
                    game->m_PointsScored = uint32_t(5000 + g * 173 + p);
                    game->m_SecondsPlayed = 600.5f + float(g);
                    // The remainder keeps the board number within 0 to 59, the range of the level
                    // records: game 199 ends on 19.
                    game->m_EndingBoardNumber = uint32_t(g % 60);
                    game->m_ExtraLives = uint32_t(g % 4);
                    game->m_GamesFinished = 1;
                    record->m_AllGamesPlayed.Add(game);
                }
            }
        }
        // Must come last, since it saves the tree as it stands and the text has to cover all the
        // records.
        ReadSavedText();
    }
    ~CStatsBenchTree()
    {
        if (!m_Folder[0])
            return;
        BenchRunFolder::Return();
        std::string file = std::string(m_Folder) + "/" + kStatsFileName;
        // The file goes first because rmdir removes only an empty folder. The full path makes this
        // independent of the working folder.
        unlink(file.c_str());
        rmdir(m_Folder);
    }

    // The text the save packs, exactly: saved once and unpacked from the file, since the text
    // a memory pass writes (it tracks references) is not the file's.
    void ReadSavedText()
    {
        if (!Enter() || !SaveStats(&m_Stats))
            return;
        FILE* file = fopen(kStatsFileName, "rb");
        if (!file)
            return;
        std::vector<Bytef> bytes;
        Bytef buffer[65536];
        size_t got;
        while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + got);
        fclose(file);
        // The file starts with nine bytes: a 1, then the packed size and the unpacked size in four
        // bytes each, lowest byte first. The zlib data follows. A shorter file or another first
        // byte leaves m_Text empty.
        if (bytes.size() < 9 || bytes[0] != 1)
            return;
        // Bytes 0x10 0x27 0 0 give 16 + 39 * 256 = 10000. The top byte is widened before its
        // shift, since 128 or more shifted by 24 would not fit a signed int.
        const uLong packedSize = uLong(bytes[1] | bytes[2] << 8 | bytes[3] << 16 | uLong(bytes[4]) << 24);
        uLongf size = uLongf(bytes[5] | bytes[6] << 8 | bytes[7] << 16 | uLong(bytes[8]) << 24);
        m_Text.resize(size);
        // The packed size is compared with the bytes really read before uncompress runs, so it
        // cannot read past them. On entry size is the room in m_Text, on return the number of
        // bytes written.
        if (packedSize > bytes.size() - 9
            || uncompress(reinterpret_cast<Bytef*>(&m_Text[0]), &size, bytes.data() + 9, packedSize) != Z_OK)
            m_Text.clear();
        m_Text.resize(size);
    }

    // Enters the folder; false when there is none.
    bool Enter() const  { return m_Folder[0] && chdir(m_Folder) == 0; }

    CStats       m_Stats;
    std::string  m_Text;        // the tree's object text, as the save packs it; empty when unknown
    char         m_Folder[64];
};

CStatsBenchTree& Tree()
{
    // Built at the first call, which each benchmark makes before its timed loop, so the set-up is
    // not measured. The destructor removes the folder at program exit.
    static CStatsBenchTree s_Tree;
    return s_Tree;
}

void BM_StatsSave(benchmark::State& state)
{
    if (!Tree().Enter()) {
        state.SkipWithError("no folder");
        return;
    }
    for (auto _ : state) {
        if (!SaveStats(&Tree().m_Stats)) {
            state.SkipWithError("the save failed");
            return;
        }
    }
    // Counts unpacked text, not bytes on disk, so the throughput compares directly with zlib's on
    // the same text.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Tree().m_Text.size()));
}
BENCHMARK(BM_StatsSave)->Unit(benchmark::kMillisecond);

// The share of the save that builds the object text in memory, as the save builds it (no
// reference tracking, into a memory file the size of the text).
void BM_StatsWriteText(benchmark::State& state)
{
    CStats& stats = Tree().m_Stats;
    for (auto _ : state) {
        // Stream and memory file are made anew in each iteration, so their allocation is part of
        // the time.
        CObjectStream stream;
        CMemFileBuf* memory = new (__FILE__, __LINE__) CMemFileBuf;
        memory->Reserve(uint32_t(Tree().m_Text.size()));
        stream.Attach(memory, FILE_WRITE | FILE_CREATE, true);
        if (!stats.UsesIndentation())
            stream.DisableIndent();
        WriteObjectAscii(&stats, stream, true);
        // Checks the length only, but that is enough to notice a writer whose settings, such as
        // indentation, have drifted from those of the save.
        if (uint32_t(stream.Tell()) != Tree().m_Text.size()) {
            state.SkipWithError("the text differs from the saved one");
            return;
        }
        stream.Close();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Tree().m_Text.size()));
}
BENCHMARK(BM_StatsWriteText)->Unit(benchmark::kMillisecond);

void BM_StatsCompressText(benchmark::State& state)
{
    const std::string& text = Tree().m_Text;
    if (text.empty()) {
        state.SkipWithError("no saved text");
        return;
    }
    // compressBound is the worst-case packed size, so compress2 cannot run out of room.
    std::vector<Bytef> packed(compressBound(uLong(text.size())));
    for (auto _ : state) {
        // Reset in each iteration because compress2 replaces it with the packed length, which
        // would otherwise be the room left for the next call.
        uLongf size = uLongf(packed.size());
        if (compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(text.data()), uLong(text.size()), 6) != Z_OK) {
            state.SkipWithError("compress2 failed");
            return;
        }
        benchmark::DoNotOptimize(size);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_StatsCompressText)->Unit(benchmark::kMillisecond);

// The save and compress2 of its text timed in turn, so that a slow phase of a shared machine
// falls on both alike.
void BM_PairedStatsSaveVsCompress(benchmark::State& state)
{
    if (!Tree().Enter()) {
        state.SkipWithError("no folder");
        return;
    }
    const std::string& text = Tree().m_Text;
    if (text.empty()) {
        state.SkipWithError("no saved text");
        return;
    }
    std::vector<Bytef> packed(compressBound(uLong(text.size())));
    bool saved = true;
    // SaveStats stands before the && so that it still runs, and is timed, after an earlier
    // failure, while saved stays false once any save has failed.
    BenchPaired::Run(state, [&] { saved = SaveStats(&Tree().m_Stats) && saved; },
                     [&] {
                         uLongf size = uLongf(packed.size());
                         compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(text.data()),
                                   uLong(text.size()), 6);
                         benchmark::DoNotOptimize(size);
                     });
    if (!saved)
        state.SkipWithError("the save failed");
}
BENCHMARK(BM_PairedStatsSaveVsCompress)->Unit(benchmark::kMillisecond);

void BM_StatsLoad(benchmark::State& state)
{
    // Saves first, outside the timing, so that the load finds a file even when this benchmark runs
    // alone.
    if (!Tree().Enter() || !SaveStats(&Tree().m_Stats)) {
        state.SkipWithError("no saved file");
        return;
    }
    for (auto _ : state) {
        // A fresh object per iteration keeps one load from adding to another; its construction and
        // destruction are timed too.
        CStats loaded;
        if (!loaded.Load() || loaded.GetPlayerCount() != uint32_t(kProfiles)) {
            state.SkipWithError("the load failed");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Tree().m_Text.size()));
}
BENCHMARK(BM_StatsLoad)->Unit(benchmark::kMillisecond);

void BM_StatsUncompressText(benchmark::State& state)
{
    const std::string& text = Tree().m_Text;
    std::vector<Bytef> packed(compressBound(uLong(text.size())));
    uLongf packedSize = uLongf(packed.size());
    // Packed once before the loop. packedSize shrinks from the buffer's size to the real length,
    // which uncompress is then given.
    compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(text.data()), uLong(text.size()), 6);
    std::vector<Bytef> unpacked(text.size());
    for (auto _ : state) {
        uLongf size = uLongf(unpacked.size());
        if (uncompress(unpacked.data(), &size, packed.data(), packedSize) != Z_OK) {
            state.SkipWithError("uncompress failed");
            return;
        }
        benchmark::DoNotOptimize(size);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_StatsUncompressText)->Unit(benchmark::kMillisecond);

} // namespace

// The names must match the registered ones exactly. Setting only a unit adds nothing to a name,
// unlike fixed iterations or manual time, which append a suffix.
BENCH_TIME_RATIO("statistics: save of a large tree to tmpfs vs compress2 of its text", "BM_StatsSave",
                 "BM_StatsCompressText", 1.5);
// Takes a single name, since that benchmark times both sides itself.
BENCH_PAIRED_RATIO("statistics: save of a large tree to tmpfs vs compress2 (paired)",
                   "BM_PairedStatsSaveVsCompress", 1.5);
BENCH_TIME_RATIO("statistics: building the object text alone vs compress2 of it", "BM_StatsWriteText",
                 "BM_StatsCompressText", 0.0);
BENCH_TIME_RATIO("statistics: load of that file vs uncompress of its text", "BM_StatsLoad",
                 "BM_StatsUncompressText", 0.0);
