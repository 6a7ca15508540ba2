// Every shipped board started through the real playfield over the packed data, with many tile
// seeds, at its own level index and so in front of its level's scene: the start's pre-settle
// leaves a tile at rest in every playable cell, no run on the board and at least one swap that
// makes a run. The scenes cycle by level index over the six shipped definitions.
#include "DataCheck.h"
#include "DataLists.h"

#include "BackgroundDefinition.h"
#include "BoardLayout.h"
#include "BoardSet.h"
#include "Debug.h"
#include "ObjectArrayTemplate.h"
#include "Playfield.h"
#include "Tile.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

namespace {

const std::string kArchive = MARLOWIND_DATA_ZIP;
constexpr uint32_t kSeeds = 100;

int64_t g_Clock = 0;
// The clock's reading at which the millisecond ticks read 0: ticks count from the process's start.
int64_t g_TickZero = 0;

int64_t ReadTestClock()
{
    return g_Clock;
}

// Sets the test clock so that the ticks (the tile generator's seed at a level's start) read the
// value, whenever the process started.
void SetTicks(uint32_t ticks)
{
    g_Clock = g_TickZero + int64_t(ticks) * 1000 + 999;
}

// What is wrong with the board in play after its start, empty when nothing is.
std::string CheckStartedBoard(CBrinewickPlayfield& playfield)
{
    CBoardLayout* board = playfield.GetBoard();
    for (int32_t row = 0; row < board->GetRows(); ++row)
        for (int32_t column = 0; column < board->GetColumns(); ++column) {
            CTile* tile = board->GetTile(column, row);
            if (!tile || !tile->IsPlayable())
                continue;
            const float offset = tile->m_DrawOffsetX * tile->m_DrawOffsetX + tile->m_DrawOffsetY * tile->m_DrawOffsetY;
            if (tile->GetTileStyle() == 0 || tile->m_ClearProgress > 0.0f || tile->m_Matched != 0 || offset > 0.001f)
                return "cell " + std::to_string(column) + "," + std::to_string(row) + " holds no tile at rest";
        }
    if (const uint32_t matched = playfield.ClearMatches())
        return "the match scan still finds " + std::to_string(matched) + " matched cells";
    playfield.AnalyzeMoves(false);
    if (playfield.GetMoveCount() == 0)
        return "no swap makes a run";
    return std::string();
}

// A fingerprint of the tiles dealt, to tell the seeds' boards apart.
std::string Layout(CBoardLayout* board)
{
    std::string text;
    for (int32_t row = 0; row < board->GetRows(); ++row)
        for (int32_t column = 0; column < board->GetColumns(); ++column)
            if (CTile* tile = board->GetTile(column, row))
                text += char('A' + tile->GetTileStyle() % 26);
    return text;
}

// Starts the board at the level with every seed; the problems found, each named.
void StartWithEverySeed(CBrinewickPlayfield& playfield, CBoardLayout* shipped, uint32_t level, const std::string& where,
                        std::vector<std::string>& problems)
{
    std::set<std::string> layouts;
    for (uint32_t seed = 0; seed < kSeeds; ++seed) {
        CBoardLayout* copy = static_cast<CBoardLayout*>(shipped->Clone(__FILE__, __LINE__));
        playfield.UseBoardForTest(copy);
        playfield.SetLevel(level);
        // The tile generator is seeded from the millisecond ticks at the start.
        const uint32_t ticks = 1 + seed * 7919;
        SetTicks(ticks);
        playfield.StartLevel();
        const std::string problem = CheckStartedBoard(playfield);
        if (!problem.empty() && problems.size() < 40)
            problems.push_back(where + ", seed " + std::to_string(ticks) + ": " + problem);
        layouts.insert(Layout(copy));
        playfield.UseBoardForTest(nullptr);
        delete copy;
    }
    // Boards whose every cell is authored still differ by seed in the tiles dealt.
    if (layouts.size() < kSeeds / 2)
        problems.push_back(where + ": only " + std::to_string(layouts.size()) + " different starts from " +
                           std::to_string(kSeeds) + " seeds");
}

void CheckEveryShippedBoard(const std::string& work, std::vector<std::string>& problems)
{
    std::string error;
    if (!StartOverArchive(kArchive, work, error)) {
        problems.push_back(error);
        return;
    }
    // The ticks' zero: the clock at 0 reads minus the start's milliseconds.
    g_Clock = 0;
    SetClockSource(ReadTestClock);
    g_TickZero = -int64_t(int32_t(GetTickCount())) * 1000;
    SetTicks(12345);
    if (GetTickCount() != 12345)
        problems.push_back("the test clock does not set the ticks (" + std::to_string(GetTickCount()) + ")");
    CBackgroundDefinitionList* scenes = GetBackgroundDefinitionList();
    if (scenes->GetCount() != 6)
        problems.push_back("the data has " + std::to_string(scenes->GetCount()) + " background definitions, not 6");
    CBrinewickPlayfield* playfield = new (__FILE__, __LINE__) CBrinewickPlayfield;
    SetCurrentPlayfield(playfield);
    uint32_t boards = 0;
    CBoardSetArray* sets = GetBoardSetArray();
    // Item 0, the placeholder set, lists the board files of the other sets once more.
    for (uint32_t s = 1; s < sets->GetCount(); ++s) {
        CBoardSet* set = sets->GetItem(s);
        const std::string name = sets->GetNameString(s).GetText();
        for (uint32_t level = 0; set && level < set->GetBoardCount(); ++level, ++boards) {
            const std::string where = "\"" + name + "\" level " + std::to_string(level + 1);
            StartWithEverySeed(*playfield, set->GetBoard(level), level, where, problems);
            // The scene of the level: index mod the number of definitions, "BG1" first.
            if (scenes->GetCount() > 0) {
                CBackgroundDefinition* expected = scenes->GetItem(level % scenes->GetCount());
                if (playfield->GetBackgroundDefinition() != expected)
                    problems.push_back(where + " is not played in front of \"" +
                                       scenes->GetNameString(level % scenes->GetCount()).GetText() + "\"");
            }
        }
    }
    const int32_t templateIndex = GetBoardLayoutArray()->FindIndex("Template", -1);
    if (templateIndex >= 0) {
        StartWithEverySeed(*playfield, GetBoardLayoutArray()->GetItem(uint32_t(templateIndex)), 0, "\"Template\"", problems);
        ++boards;
    }
    if (boards < 81)
        problems.push_back("only " + std::to_string(boards) + " shipped boards were started");
    SetCurrentPlayfield(nullptr);
    delete playfield;
    SetClockSource(nullptr);
}

// The start changes the process for good (folders, lists, clock): it runs in a child.
std::vector<std::string> CheckInChild()
{
    return RunCheckInChild("marlowind-start-check", "the start check", CheckEveryShippedBoard);
}

TEST(ShippedBoardStartTest, EveryBoardStartsSettledWithASwapForEverySeedInFrontOfItsScene)
{
    std::string text;
    for (const std::string& problem : CheckInChild())
        text += problem + "\n";
    EXPECT_EQ("", text);
}

std::string ReadBeside(const char* name)
{
    const std::string path = kArchive.substr(0, kArchive.rfind('/') + 1) + name;
    std::string text;
    if (FILE* file = fopen(path.c_str(), "rb")) {
        char block[4096];
        size_t count;
        while ((count = fread(block, 1, sizeof(block), file)) > 0)
            text.append(block, count);
        fclose(file);
    }
    return text;
}

// The value of the key in the section of an ".ini" text, as the settings import reads it (blanks
// around the name and before the value dropped); false when the section lacks the key.
bool IniValue(const std::string& text, const std::string& section, const std::string& key, std::string& value)
{
    bool inSection = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        line.erase(0, line.find_first_not_of(" \t"));
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            inSection = line.compare(0, section.size() + 2, "[" + section + "]") == 0;
            continue;
        }
        const size_t equals = line.find('=');
        if (!inSection || equals == std::string::npos)
            continue;
        std::string name = line.substr(0, equals);
        name.erase(name.find_last_not_of(" \t") + 1);
        if (name != key)
            continue;
        value = line.substr(equals + 1);
        value.erase(0, value.find_first_not_of(" \t"));
        value.erase(value.find_last_not_of(" \t") + 1);
        return true;
    }
    return false;
}

// Beside the program: the channel settings leave both web addresses empty (the additional-levels
// button shows its message, no editor page opens) and send the multi-mouse troubleshooting to the
// manual, which explains play, the keys, several mice and the level editor.
TEST(ShippedFilesBesideTheGameTest, ChannelSettingsAndManualSayWhatThePlayerNeeds)
{
    const std::string channel = ReadBeside("Data2.dat");
    ASSERT_FALSE(channel.empty()) << "no Data2.dat beside " << kArchive;
    std::string value;
    for (const char* key : { "Additional Levels URL", "Level Editor Documentation URL" }) {
        ASSERT_TRUE(IniValue(channel, "Channel", key, value)) << key;
        EXPECT_EQ("", value) << key;
    }
    // Without an address the button's message box shows the tool tip text: it must say something.
    ASSERT_TRUE(IniValue(channel, "Channel", "Additional Levels Button Tool Tip", value));
    EXPECT_NE(std::string::npos, value.find("Additional Levels URL")) << value;
    EXPECT_LT(value.size(), 500u) << "the settings import skips lines of more than 511 characters";
    ASSERT_TRUE(IniValue(channel, "Channel", "Flocktap Troubleshoot", value));
    EXPECT_NE(std::string::npos, value.find("Documentation.htm")) << value;
    EXPECT_LT(value.size(), 500u) << "the settings import skips lines of more than 511 characters";
    // It follows the Flocktap boxes' own sentences, which stand two blanks apart: so do its own.
    for (size_t end = value.find_first_of(".!?"); end != std::string::npos; end = value.find_first_of(".!?", end + 1)) {
        if (end + 1 < value.size() && value[end + 1] == ' ') {
            EXPECT_EQ("  ", value.substr(end + 1, 2)) << "single blank after: " << value.substr(0, end + 1);
        }
    }

    const std::string manual = ReadBeside("Documentation.htm");
    ASSERT_FALSE(manual.empty()) << "no Documentation.htm beside " << kArchive;
    for (const char* part : { "id=\"play\"", "id=\"keys\"", "id=\"mice\"", "id=\"editor\"", ">Esc<", ">F6<",
                              "Screen Shot 00.TGA", "</html>" })
        EXPECT_NE(std::string::npos, manual.find(part)) << part;
    // What the game does not have or do: numbering from 01, a palette of tools in the editor.
    for (const char* wrong : { "Screen Shot 01", "tool palette", "beside them" })
        EXPECT_EQ(std::string::npos, manual.find(wrong)) << wrong;
}

} // namespace
