// "Stats.dat": its compressed form and object text, older and plain files, damaged files, saves
// that fail, saves killed half-way, and the exits that save.
#include "StatsTestSupport.h"

#include "Alerts.h"
#include "FileFlags.h"
#include "LevelSetInstaller.h"
#include "PrintableText.h"
#include "ObjectFile.h"
#include "SuspendedGameStats.h"
#include "TrackedAllocator.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

using namespace StatsTestSupport;

namespace {

std::string Lines(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}

// One game record's block at the given depth, all at the defaults but the points.
std::string GameBlock(const std::string& tabs, const char* name, uint32_t points = 0)
{
    return tabs + name + "=CGameStats\r\n" + tabs + "{\r\n" +
           tabs + "\tStarting Board Number=0\r\n" + tabs + "\tEnding Board Number=0\r\n" +
           tabs + "\tPoints Scored=" + std::to_string(points) + "\r\n" + tabs + "\tSeconds Played=0\r\n" +
           tabs + "\tExtra Lives=3\r\n" + tabs + "\tGames Finished=0\r\n" + tabs + "\tTimes Meter Maxed=0\r\n" +
           tabs + "\tMatches when Maxed=0\r\n" + tabs + "}\r\n";
}

// ---- the form of the file -------------------------------------------------------------------

TEST(StatsFile, OneCompressedBlockAroundTheObjectText)
{
    CStats& stats = GetStats();
    stats.AddPlayer(NewPlayer("Ann"));
    std::string file = ReadBytes("Stats.dat");
    ASSERT_GE(file.size(), 9u);
    EXPECT_EQ(1, file[0]);
    EXPECT_EQ(file.size() - 9, LE32(file, 1));
    std::string text = UnpackedText(file);
    EXPECT_EQ(LE32(file, 5), text.size());

    // Numbers and embedded records always; the empty name list and the set at "Standard" not;
    // no object identifiers.
    std::string expected = "CStats\r\n{\r\n\tPlayers=Array\r\n\t{\r\n\t\tPlayer=CPlayerStats\r\n\t\t{\r\n"
                           "\t\t\tName=Ann\r\n\t\t}\r\n\t}\r\n\tCurrent Player=0\r\n" +
                           GameBlock("\t", "All Players Totals") + GameBlock("\t", "All Players Best") +
                           GameBlock("\t", "Current Game") + "}\r\n";
    EXPECT_EQ(expected, text);
    EXPECT_EQ(std::string::npos, text.find("Object ID"));
}

TEST(StatsFile, WhatIsLeftOutAndWhatComesFirst)
{
    AddBoardSetName("Levels/Deep Reef");
    CStats& stats = GetStats();
    stats.AddPlayer(NewPlayer(""));
    stats.AddPlayer(NewPlayer("Ben"));
    stats.GetPlayer(0)->m_SelectedBoardSet = 1;     // Ben: written by name
    stats.SetCurrentPlayer(0);
    stats.GetCurrentGame()->m_PointsScored = 77;
    stats.SetSuspendedGame(3, 50, nullptr);
    std::string text = UnpackedText(ReadBytes("Stats.dat"));

    EXPECT_NE(std::string::npos, text.find("\t\t\tSelected BoardSet=Levels/Deep Reef\r\n")) << text;
    // The nameless profile writes no "Name" line and, at "Standard", no selection.
    size_t first = text.find("Player=CPlayerStats");
    size_t second = text.find("Player=CPlayerStats", first + 1);
    ASSERT_NE(std::string::npos, second);
    std::string nameless = text.substr(second);
    EXPECT_EQ(std::string::npos, nameless.find("Name="));
    EXPECT_EQ(std::string::npos, nameless.find("Selected BoardSet"));
    EXPECT_EQ(std::string::npos, text.find("Board Layout"));     // null pointer
    EXPECT_EQ(std::string::npos, text.find("Win Totals"));       // null pointer
    EXPECT_EQ(std::string::npos, text.find("All Games Played")); // empty array
    EXPECT_EQ(std::string::npos, text.find("Dynamic Properties"));
    // The suspended game: its inherited figures first, then its own.
    size_t suspended = text.find("Suspended Game=CSuspendedGameStats");
    ASSERT_NE(std::string::npos, suspended);
    size_t points = text.find("Points Scored=77", suspended);
    size_t level = text.find("Level number=3", suspended);
    ASSERT_NE(std::string::npos, points);
    EXPECT_LT(points, text.find("Score at level start=50", suspended));
    EXPECT_LT(text.find("Score at level start=50", suspended), level);
}

TEST(StatsFile, TheCurrentPlayerIsBroughtIntoRange)
{
    struct { int m_Players; const char* m_Current; uint32_t m_Loaded; } cases[] = {
        { 2, "5", 1 }, { 0, "5", 0 }, { 3, "1", 1 }, { 2, "2", 1 } };
    for (const auto& c : cases) {
        std::string players;
        for (int i = 0; i < c.m_Players; ++i)
            players += "\t\tPlayer=CPlayerStats\r\n\t\t{\r\n\t\t\tName=P" + std::to_string(i) + "\r\n\t\t}\r\n";
        std::string text = "CStats\r\n{\r\n" + (c.m_Players ? "\tPlayers=Array\r\n\t{\r\n" + players + "\t}\r\n" : "") +
                           "\tCurrent Player=" + c.m_Current + "\r\n}\r\n";
        WriteBytes("Stats.dat", text);
        DiscardStats();
        EXPECT_EQ(uint32_t(c.m_Players), GetStats().GetPlayerCount());
        EXPECT_EQ(c.m_Loaded, GetStats().GetCurrentPlayerIndex()) << c.m_Players << " players, " << c.m_Current;
    }
}

TEST(StatsFile, PlainTextLoadsAndTheNextSaveCompressesIt)
{
    AddBoardSetName("Deep Reef");
    WriteBytes("stats.DAT", Lines({ "CStats", "{", "\tPlayers=Array", "\t{", "\t\tPlayer=CPlayerStats", "\t\t{",
                                    "\t\t\tName=Ann", "\t\t\tBoard Set=Deep Reef", "\t\t}",
                                    "\t\tPlayer=CPlayerStats", "\t\t{", "\t\t\tName=Ben",
                                    "\t\t\tSelected BoardSet=Gone Away", "\t\t}", "\t}", "}" }));
    CStats& stats = GetStats();
    ASSERT_EQ(2u, stats.GetPlayerCount());
    EXPECT_EQ(1, stats.GetPlayer(0)->m_SelectedBoardSet);    // under its older name
    EXPECT_EQ(0, stats.GetPlayer(1)->m_SelectedBoardSet);    // a vanished set: "Standard"
    ASSERT_TRUE(SaveStats(&stats));
    std::string file = ReadBytes("stats.DAT");
    EXPECT_EQ(1, file[0]);
    EXPECT_EQ(0u, UnpackedText(file).find("CStats\r\n{\r\n"));
    EXPECT_FALSE(Exists("Stats.dat"));      // the name on disk is kept
}

// ---- damaged files --------------------------------------------------------------------------

struct CDamagedFile {
    const char* m_Case;
    std::string m_Bytes;
};

std::string PackedBlock(uint32_t packed, uint32_t unpacked, size_t dataBytes)
{
    std::string bytes(1, '\x01');
    for (uint32_t value : { packed, unpacked })
        for (int shift = 0; shift < 32; shift += 8)
            bytes += char((value >> shift) & 0xFF);
    return bytes + std::string(dataBytes, 'z');
}

class StatsDamagedFile : public testing::TestWithParam<CDamagedFile> {};

TEST_P(StatsDamagedFile, IsSetAsideAndThePlayerDataStartsAfresh)
{
    const std::string& bytes = GetParam().m_Bytes;
    WriteBytes("Stats.dat", bytes);
    testing::internal::CaptureStderr();
    CStats& stats = GetStats();
    std::string message = testing::internal::GetCapturedStderr();

    EXPECT_EQ(0u, stats.GetPlayerCount());
    EXPECT_EQ(0u, stats.GetCurrentPlayerIndex());
    EXPECT_EQ(3u, stats.GetCurrentGame()->m_ExtraLives);
    EXPECT_EQ(bytes, ReadBytes("Stats.dat.damaged"));
    EXPECT_FALSE(Exists("Stats.dat"));
    EXPECT_NE(std::string::npos, message.find("\"Stats.dat\"")) << message;
    EXPECT_NE(std::string::npos, message.find("\"Stats.dat.damaged\"")) << message;

    // The next save writes a new file, which loads.
    stats.AddPlayer(NewPlayer("Ann"));
    DiscardStats();
    EXPECT_EQ("Ann", PlayerNames(GetStats()));
    EXPECT_EQ(bytes, ReadBytes("Stats.dat.damaged"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, StatsDamagedFile, testing::Values(
    CDamagedFile{ "UnknownPropertyInAProfile",
                  Lines({ "CStats", "{", "\tPlayers=Array", "\t{", "\t\tPlayer=CPlayerStats", "\t\t{",
                          "\t\t\tName=Ann", "\t\t\tHair Colour=Red", "\t\t}", "\t}", "}" }) },
    CDamagedFile{ "UnknownClass", Lines({ "CStats", "{", "\tPlayers=Array", "\t{", "\t\tPlayer=CPlayerStatz",
                                          "\t\t{", "\t\t}", "\t}", "}" }) },
    CDamagedFile{ "WrongRootClass", Lines({ "CGameStats", "{", "\tPoints Scored=5", "}" }) },
    CDamagedFile{ "StrayBrace", Lines({ "CStats", "{", "\tCurrent Player=0", "\t{", "}" }) },
    CDamagedFile{ "CutShort", Lines({ "CStats", "{", "\tPlayers=Array", "\t{", "\t\tPlayer=CPlayerStats",
                                      "\t\t{", "\t\t\tName=Ann" }) },
    // More players declared than the file holds: no empty player may reach the menus.
    CDamagedFile{ "MorePlayersDeclaredThanThere",
                  Lines({ "CStats", "{", "\tPlayers=Array", "\t{", "\t\tItem Count=5", "\t\tPlayer=CPlayerStats",
                          "\t\t{", "\t\t\tName=Ann", "\t\t}", "\t}", "\tCurrent Player=3", "}" }) },
    // Entries that no save writes: an empty player, level-set record or level record.
    CDamagedFile{ "EmptyPlayer", Lines({ "CStats", "{", "\tPlayers=Array", "\t{", "\t\tPlayer=", "\t}", "}" }) },
    CDamagedFile{ "EmptyLevelSetRecord",
                  Lines({ "CStats", "{", "\tPlayers=Array", "\t{", "\t\tPlayer=CPlayerStats", "\t\t{",
                          "\t\t\tName=Ann", "\t\t\tStats For Board Sets=Array", "\t\t\t{", "\t\t\t\tBoard Set=",
                          "\t\t\t}", "\t\t}", "\t}", "}" }) },
    CDamagedFile{ "EmptyLevelRecord",
                  Lines({ "CStats", "{", "\tPlayers=Array", "\t{", "\t\tPlayer=CPlayerStats", "\t\t{",
                          "\t\t\tName=Ann", "\t\t\tStats For Board Sets=Array", "\t\t\t{",
                          "\t\t\t\tBoard Set=CPlayerStatsForBoardSet", "\t\t\t\t{", "\t\t\t\t\tBoard Set Name=Standard",
                          "\t\t\t\t\tLevel Stats=Array", "\t\t\t\t\t{", "\t\t\t\t\t\tLevel Stat=", "\t\t\t\t\t}",
                          "\t\t\t\t}", "\t\t\t}", "\t\t}", "\t}", "}" }) },
    CDamagedFile{ "TruncatedBlock", PackedBlock(300, 1000, 120) },
    CDamagedFile{ "BlockClaimingTwoGigabytes", PackedBlock(8, 0x80000000u, 8) }),
    [](const testing::TestParamInfo<CDamagedFile>& info) { return std::string(info.param.m_Case); });

// A second damaged file is set aside beside the first, which keeps its bytes; the notice names
// the copy that was made.
TEST(StatsFile, AnEarlierSetAsideCopyIsKept)
{
    WriteBytes("Stats.dat.damaged", "the first damaged file");
    const std::string bytes = Lines({ "CStats", "{", "\tPlayers=Array", "\t{", "\t\tPlayer=", "\t}", "}" });
    WriteBytes("Stats.dat", bytes);
    testing::internal::CaptureStderr();
    GetStats();
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ("the first damaged file", ReadBytes("Stats.dat.damaged"));
    EXPECT_EQ(bytes, ReadBytes("Stats.dat.damaged.1"));
    EXPECT_NE(std::string::npos, message.find("\"Stats.dat.damaged.1\"")) << message;
    CJString setAside;
    EXPECT_TRUE(TakeStatsDamagedNotice(&setAside));
    EXPECT_STREQ("Stats.dat.damaged.1", setAside.GetText());
    EXPECT_FALSE(TakeStatsDamagedNotice(&setAside));
}

// A set installed from the command line (before the game reads the players' records) starts
// unplayed: progress still kept under its name was a set's deleted before. The names are taken
// once, so progress made in the new set stays.
TEST(StatsFile, SetsInstalledBeforeTheStartDropTheProgressKeptUnderTheirNames)
{
    CArray<CJString> earlier;
    TakeInstalledLevelSetNames(earlier);
    auto giveProgress = [](const char* setName) {
        CPlayerStatsForBoardSet* record = new (__FILE__, __LINE__) CPlayerStatsForBoardSet;
        record->m_BoardSetName = setName;
        record->m_HighestBoardCompleted = 2;
        GetStats().GetCurrentPlayer()->m_StatsForBoardSets.Add(record);
    };
    auto recordNames = [] {
        std::string names;
        const CPlayerStats* player = GetStats().GetCurrentPlayer();
        for (uint32_t i = 0; i < player->m_StatsForBoardSets.GetCount(); ++i)
            names += std::string(i ? "," : "") + player->m_StatsForBoardSets[i]->m_BoardSetName.GetText();
        return names;
    };
    GetStats().AddPlayer(NewPlayer("Ann"));
    for (const char* name : { "Gone", "Kept", kStandardBoardSetName })
        giveProgress(name);
    ASSERT_TRUE(SaveStats(&GetStats()));
    DiscardStats();

    WriteBytes("GONE.qzt", "QZT");
    FILE* shown = tmpfile();
    SetAlertStreams(nullptr, false, shown);
    SetAlertsAnswerYes(true);
    InstallLevelSet("GONE.qzt");
    SetAlertsAnswerYes(false);
    SetAlertStreams(nullptr, false, nullptr);
    fclose(shown);

    EXPECT_EQ("Kept,Standard", recordNames());
    EXPECT_EQ(std::string::npos, UnpackedText(ReadBytes("Stats.dat")).find("Board Set Name=Gone")) << "saved at once";

    giveProgress("GONE");
    ASSERT_TRUE(SaveStats(&GetStats()));
    DiscardStats();
    EXPECT_EQ("Kept,Standard,GONE", recordNames()) << "the new set's own progress stays";
}

// Level numbers come from the file and from play: records are never grown to a number no level
// set reaches.
TEST(StatsFile, LevelRecordsStopAtTheLargestLevelASetCanHave)
{
    CPlayerStatsForBoardSet record;
    EXPECT_NE(nullptr, record.GetLevelStats(kMaxLevelRecords - 1));
    EXPECT_EQ(kMaxLevelRecords, record.m_LevelStats.GetCount());
    EXPECT_EQ(nullptr, record.GetLevelStats(kMaxLevelRecords));
    EXPECT_EQ(nullptr, record.GetLevelStats(4000000000u));
    EXPECT_EQ(kMaxLevelRecords, record.m_LevelStats.GetCount());
}

// Times no play records (not a number, endless, below zero, far beyond a lifetime) are read back
// as no time at all, and said: a fastest time stuck at "nan" would never be beaten, and a total
// shown as hours that run past the clock's range. The profile and its other figures stay.
TEST(StatsFile, TimesNoPlayRecordsAreReadAsNoTime)
{
    for (const char* time : { "nan", "inf", "-inf", "-5", "1e30" }) {
        SCOPED_TRACE(time);
        DiscardStats();
        const std::string t(time);
        WriteBytes("Stats.dat",
                   "CStats\r\n{\r\nPlayers=Array\r\n{\r\nPlayer=CPlayerStats\r\n{\r\nName=Ann\r\n"
                   "Stats For Board Sets=Array\r\n{\r\nBoard Set=CPlayerStatsForBoardSet\r\n{\r\n"
                   "Board Set Name=Standard\r\n"
                   "Suspended Game=CSuspendedGameStats\r\n{\r\nSeconds Played=" + t + "\r\n}\r\n"
                   "Career Totals=CGameStats\r\n{\r\nPoints Scored=70\r\nSeconds Played=" + t + "\r\n}\r\n"
                   "Career Best=CGameStats\r\n{\r\nSeconds Played=" + t + "\r\n}\r\n"
                   "Win Totals=CGameStats\r\n{\r\nSeconds Played=" + t + "\r\n}\r\n"
                   "All Games Played=Array\r\n{\r\nGame Stats=CGameStats\r\n{\r\nSeconds Played=" + t + "\r\n}\r\n}\r\n"
                   "Level Stats=Array\r\n{\r\nLevel Stat=CLevelStats\r\n{\r\nBestScored=40\r\nFastest Time=" + t +
                   "\r\n}\r\n}\r\nHighest Board Completed=1\r\n}\r\n}\r\n}\r\n}\r\n"
                   "All Players Totals=CGameStats\r\n{\r\nSeconds Played=" + t + "\r\n}\r\n"
                   "All Players Best=CGameStats\r\n{\r\nSeconds Played=" + t + "\r\n}\r\n"
                   "Current Game=CGameStats\r\n{\r\nSeconds Played=" + t + "\r\n}\r\n}\r\n");
        testing::internal::CaptureStderr();
        CStats& stats = GetStats();
        const std::string message = testing::internal::GetCapturedStderr();
        ASSERT_EQ("Ann", PlayerNames(stats));
        EXPECT_FALSE(Exists("Stats.dat.damaged"));
        CPlayerStatsForBoardSet* record = stats.GetPlayer(0)->GetBoardSetStats(0);
        ASSERT_EQ(1u, record->m_LevelStats.GetCount());
        EXPECT_EQ(40u, record->m_LevelStats[0]->m_BestScored);
        EXPECT_EQ(70u, record->m_CareerTotals.m_PointsScored);
        ASSERT_EQ(1u, record->m_AllGamesPlayed.GetCount());
        const CGameStats* games[] = { record->m_pSuspendedGame, &record->m_CareerTotals, &record->m_CareerBest,
                                      record->m_pWinTotals, record->m_AllGamesPlayed[0], &stats.m_AllPlayersTotals,
                                      &stats.m_AllPlayersBest, stats.GetCurrentGame() };
        for (const CGameStats* game : games) {
            ASSERT_NE(nullptr, game);
            EXPECT_EQ(0.0f, game->m_SecondsPlayed);
        }
        EXPECT_EQ(0.0f, record->m_LevelStats[0]->m_FastestTime);
        EXPECT_NE(std::string::npos, message.find("\"Ann\"")) << message;
        EXPECT_NE(std::string::npos, message.find("Stats.dat")) << message;
    }
    // Times that play records are kept as they are, and nothing is said.
    DiscardStats();
    WriteBytes("Stats.dat", "CStats\r\n{\r\nPlayers=Array\r\n{\r\nPlayer=CPlayerStats\r\n{\r\nName=Ann\r\n"
                            "Stats For Board Sets=Array\r\n{\r\nBoard Set=CPlayerStatsForBoardSet\r\n{\r\n"
                            "Board Set Name=Standard\r\n"
                            "Career Totals=CGameStats\r\n{\r\nSeconds Played=86400.5\r\n}\r\nLevel Stats=Array\r\n{\r\n"
                            "Level Stat=CLevelStats\r\n{\r\nFastest Time=12.25\r\n}\r\n}\r\n}\r\n}\r\n}\r\n}\r\n}\r\n");
    testing::internal::CaptureStderr();
    CPlayerStatsForBoardSet* record = GetStats().GetPlayer(0)->GetBoardSetStats(0);
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_EQ(86400.5f, record->m_CareerTotals.m_SecondsPlayed);
    EXPECT_EQ(12.25f, record->m_LevelStats[0]->m_FastestTime);
}

// A name longer than the name box allows (a hand edit, damage) would fill the screen where it is
// shown: it is cut to the box's length and said; the profile and its records stay, a name of the
// full length is kept whole.
TEST(StatsFile, NamesLongerThanTheNameBoxAllowsAreCut)
{
    const std::string longest(kMaxPlayerNameLength, 'B');
    WriteBytes("Stats.dat", "CStats\r\n{\r\nPlayers=Array\r\n{\r\nPlayer=CPlayerStats\r\n{\r\nName=" +
                                std::string(10000, 'A') + "\r\nStats For Board Sets=Array\r\n{\r\n"
                                "Board Set=CPlayerStatsForBoardSet\r\n{\r\nBoard Set Name=Standard\r\n"
                                "Highest Board Completed=3\r\n}\r\n}\r\n}\r\nPlayer=CPlayerStats\r\n{\r\nName=" +
                                longest + "\r\n}\r\n}\r\n}\r\n");
    testing::internal::CaptureStderr();
    CStats& stats = GetStats();
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::string(kMaxPlayerNameLength, 'A') + "," + longest, PlayerNames(stats));
    EXPECT_EQ(3u, stats.GetPlayer(0)->GetBoardSetStats(0)->m_HighestBoardCompleted);
    EXPECT_FALSE(Exists("Stats.dat.damaged"));
    EXPECT_NE(std::string::npos, message.find("10000 characters")) << message;
    EXPECT_EQ(std::string::npos, message.find(longest)) << "the name of full length is not mentioned";
}

// Names beyond ASCII come back from the file as they were typed: letters of Latin-1 stay 8-bit
// bytes in the text, others travel in the "UNICODE-HEX" form; a name of sixteen wide letters is
// not cut.
TEST(StatsFile, NamesBeyondAsciiComeBackUnchanged)
{
    struct Case {
        std::u16string m_Name;
        const char*    m_Stored;    // the name's line in the object text
    };
    const Case cases[] = {
        { u"Zo\u00EB", "Name=Zo\xEB" },
        { u"M\u00FCller-Stra\u00DFe", "Name=M\xFCller-Stra\xDF" "e" },
        { u"\u00C5ngstr\u00F6m", "Name=\xC5ngstr\xF6m" },
        { u"\u0141ucja", "Name=UNICODE-HEX<014100750063006A0061>" },
        { u"\u674E\u660E", "Name=UNICODE-HEX<674E660E>" },
        { std::u16string(kMaxPlayerNameLength, u'\u0141'), nullptr },
    };
    CStats& stats = GetStats();
    for (const Case& c : cases) {
        CPlayerStats* player = NewPlayer("");
        player->m_Name = CJString(reinterpret_cast<const uint16_t*>(c.m_Name.c_str()));
        stats.AddPlayer(player);
    }
    ASSERT_TRUE(SaveStats(&stats));
    const std::string text = UnpackedText(ReadBytes("Stats.dat"));
    DiscardStats();
    CStats& loaded = GetStats();
    ASSERT_EQ(std::size(cases), loaded.GetPlayerCount());
    for (const Case& c : cases) {
        const CJString expected(reinterpret_cast<const uint16_t*>(c.m_Name.c_str()));
        SCOPED_TRACE(PrintableText(expected).GetText());
        if (c.m_Stored) {
            EXPECT_NE(std::string::npos, text.find(std::string(c.m_Stored) + "\r\n"));
        }
        bool found = false;
        for (uint32_t i = 0; i < loaded.GetPlayerCount(); ++i)
            found = found || (loaded.GetPlayer(i)->m_Name.Compare(expected) == 0 &&
                              loaded.GetPlayer(i)->m_Name.GetLength() == expected.GetLength());
        EXPECT_TRUE(found);
    }
}

// A name cut to the box's length at load keeps a character of two units whole or leaves it out.
TEST(StatsFile, ANameCutAtLoadKeepsItsLastCharacterWhole)
{
    std::string hex;
    for (uint32_t i = 0; i + 1 < kMaxPlayerNameLength; ++i)
        hex += "0041";
    WriteBytes("Stats.dat", "CStats\r\n{\r\nPlayers=Array\r\n{\r\nPlayer=CPlayerStats\r\n{\r\nName=UNICODE-HEX<" + hex +
                                "D83DDC1FD83DDC1F>\r\n}\r\n}\r\n}\r\n");
    testing::internal::CaptureStderr();
    CStats& stats = GetStats();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(1u, stats.GetPlayerCount());
    const CJString& name = stats.GetPlayer(0)->m_Name;
    EXPECT_EQ(kMaxPlayerNameLength - 1, name.GetLength());
    EXPECT_EQ(0, name.Compare(CJString(std::string(kMaxPlayerNameLength - 1, 'A').c_str())));
}

// ---- saves that fail or are killed ----------------------------------------------------------

// Runs the function in a child process whose standard error comes back as text; the answer is
// the child's exit status.
int RunChild(void (*body)(const char* folder), const char* folder, std::string* errorText, bool dropRoot)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        dup2(pipeEnds[1], 2);
        if (dropRoot) {
            struct passwd* nobody = getpwnam("nobody");
            if (!nobody || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
                _exit(90);
        }
        body(folder);
        _exit(91);
    }
    close(pipeEnds[1]);
    char buffer[1024];
    ssize_t got;
    while ((got = read(pipeEnds[0], buffer, sizeof(buffer))) > 0)
        errorText->append(buffer, size_t(got));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

// A save into a folder the process may not write: 0 when it answered false.
void SaveIntoReadOnlyFolder(const char* folder)
{
    if (chdir(folder) != 0)
        _exit(92);
    CStats stats;
    if (!stats.Load() || stats.GetPlayerCount() != 1)
        _exit(93);
    stats.m_Players.Add(NewPlayer("Ben"));
    _exit(SaveStats(&stats) ? 1 : 0);
}

TEST(StatsSave, AReadOnlyFolderFailsTheSaveAndKeepsTheOldFile)
{
    char folder[] = "/tmp/marlowind-stats-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    std::string path = std::string(folder) + "/Stats.dat";
    ASSERT_EQ(0, chdir(folder));
    GetStats().AddPlayer(NewPlayer("Ann"));
    DiscardStats();
    std::string before = ReadBytes("Stats.dat");
    ASSERT_EQ(0, chdir("/"));
    // Root may write anywhere: the save runs as "nobody" then, in a folder it cannot write.
    bool root = geteuid() == 0;
    ASSERT_EQ(0, chmod(folder, root ? 0755 : 0555));
    ASSERT_EQ(0, chmod(path.c_str(), 0644));
    std::string errorText;
    int status = RunChild(SaveIntoReadOnlyFolder, folder, &errorText, root);
    chmod(folder, 0700);
    EXPECT_EQ(before, ReadBytes(path.c_str()));
    remove(path.c_str());
    rmdir(folder);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(90, WEXITSTATUS(status)) << "no user \"nobody\" to run the save as";
    EXPECT_EQ(0, WEXITSTATUS(status)) << errorText;
    EXPECT_NE(std::string::npos, errorText.find("Stats.dat")) << errorText;
}

TEST(StatsSave, AWriteProtectedFileIsMadeWritableFirst)
{
    GetStats().AddPlayer(NewPlayer("Ann"));
    ASSERT_EQ(0, chmod("Stats.dat", 0444));
    GetStats().AddPlayer(NewPlayer("Ben"));
    DiscardStats();
    EXPECT_EQ("Ben,Ann", PlayerNames(GetStats()));
}

// Two trees that differ everywhere: one small, one with many records.
void FillTree(CStats& stats, int kind)
{
    for (int p = 0; p < (kind ? 2 : 1); ++p) {
        CPlayerStats* player = NewPlayer(kind ? "Tree B player" : "Tree A player");
        stats.m_Players.Add(player);
        CPlayerStatsForBoardSet* record = player->GetBoardSetStats(0);
        for (uint32_t level = 0; level < (kind ? 30u : 3u); ++level)
            record->GetLevelStats(level)->m_BestScored = level * 10 + uint32_t(kind);
        for (int g = 0; g < (kind ? 50 : 2); ++g) {
            CGameStats* game = new (__FILE__, __LINE__) CGameStats;
            game->m_PointsScored = uint32_t(g * 100 + kind);
            record->m_AllGamesPlayed.Add(game);
        }
    }
    stats.m_CurrentPlayer = uint32_t(kind);
}

CStats* g_Trees[2];

void SaveTreesForever(const char*)
{
    for (uint32_t i = 0;; ++i)
        SaveStats(g_Trees[i & 1]);
}

TEST(StatsSave, ASaveKilledAtAnyMomentLeavesOneWholeTree)
{
    CStats treeA;
    CStats treeB;
    FillTree(treeA, 0);
    FillTree(treeB, 1);
    g_Trees[0] = &treeA;
    g_Trees[1] = &treeB;
    ASSERT_TRUE(SaveStats(&treeA));
    std::mt19937 random(69);
    int sawA = 0;
    int sawB = 0;
    // Fifty kills, and more (up to 400) while one of the trees was never caught: on a busy
    // machine, or under a sanitizer, a child can be killed before its first save is through, time
    // after time, so every 25 rounds without both trees the kills may come twice as late (at
    // most 2.56 s after the fork).
    int latest = 40000;
    for (int round = 0; round < 400 && (round < 50 || sawA == 0 || sawB == 0); ++round) {
        if (round >= 50 && round % 25 == 0 && latest < 2000000)
            latest *= 2;
        pid_t child = fork();
        if (child == 0)
            SaveTreesForever(nullptr);
        ASSERT_GT(child, 0);
        usleep(useconds_t(std::uniform_int_distribution<int>(500, latest)(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        CStats loaded;
        ASSERT_EQ(USER_FILE_LOADED, LoadUserObjectFile(&loaded, "Stats.dat",
                                                       FILE_COMPRESSED_IMAGE | FILE_LOAD_INTO_MEMORY | FILE_ABSOLUTE))
            << "round " << round;
        bool isA = loaded.IsEqual(&treeA);
        bool isB = loaded.IsEqual(&treeB);
        EXPECT_TRUE(isA || isB) << "round " << round;
        sawA += isA;
        sawB += isB;
    }
    // Both trees were caught on disk at some moment: the kills fell at different points.
    EXPECT_GT(sawA, 0);
    EXPECT_GT(sawB, 0);
}

// ---- the exits that save --------------------------------------------------------------------

void ExitAfterAChangeInMemory(const char* how)
{
    GetStats().GetPlayer(0)->m_Name = "Renamed";
    if (how[0] == 'f')
        ExitFatal();
    exit(0);
}

TEST(StatsExit, NormalAndFatalExitsSaveThroughTheExitHandler)
{
    for (const char* how : { "normal", "fatal" }) {
        SCOPED_TRACE(how);
        DiscardStats();
        remove("Stats.dat");
        GetStats().AddPlayer(NewPlayer("Ann"));
        DiscardStats();
        std::string errorText;
        int status = RunChild(ExitAfterAChangeInMemory, how, &errorText, false);
        ASSERT_TRUE(WIFEXITED(status)) << status << " " << errorText;
        EXPECT_EQ(how[0] == 'f' ? 255 : 0, WEXITSTATUS(status));
        EXPECT_EQ("Renamed", PlayerNames(GetStats()));
    }
}

} // namespace
