// Helpers of the scenery tests: sequences put straight into the sequence list, background
// definitions written as files of the definition list (which the game's start points at
// "Resources"), the float text that reads back as the same float, and the scene's random
// generators seeded with twins to compare against.
#pragma once

#include "BackgroundDefinition.h"
#include "FileListList.h"
#include "Game/Board/BoardTestSupport.h"
#include "RandomGenerator.h"
#include "SequenceList.h"
#include "SpriteTestSupport.h"
#include "TestIsolation.h"

#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

namespace SceneryTestSupport {

// The definitions and sequences go after every test; the definition list, which only the game's
// start gives a folder, goes back to unregistered.
inline const bool g_SceneryListsReset = TestIsolation::AddReset([] {
    CBackgroundDefinitionList* definitions = GetBackgroundDefinitionList();
    definitions->GetCount();
    definitions->RemoveAll();
    GetFileListList()->Unregister(definitions);
    CSequenceList* sequences = GetSequenceList();
    sequences->GetCount();
    sequences->RemoveAll();
    SetSubPixelSpriteSwitch(0);
});

// A sequence of the frames at the rate, added to the sequence list; its index. The first
// sequence added is the list's item 0.
inline int32_t AddSequence(const char* name, CSequence* sequence, float framesPerSecond)
{
    sequence->SetFramesPerSecond(framesPerSecond);
    return int32_t(GetSequenceList()->AddEntry(sequence, name));
}

inline std::string FloatText(float value)
{
    char text[32];
    snprintf(text, sizeof(text), "%.9g", double(value));
    return text;
}

// "Resources/<name>.Background.txt" holding a definition with the given lines.
inline void WriteDefinition(const std::string& name, const std::string& lines = "")
{
    BoardTestSupport::WriteTextFile("Resources/" + name + ".Background.txt",
                                    "CBackgroundDefinition\r\n{\r\n" + lines + "}\r\n");
}

// The lines of a definition's generator list.
inline std::string GeneratorsText(const std::vector<std::string>& generators)
{
    std::string text = "Automatic Sprite Generators=Array\r\n{\r\nArray Count=" + std::to_string(generators.size()) +
                       "\r\n";
    for (const std::string& generator : generators)
        text += "Array Item=CBackgroundSpriteGenerator\r\n{\r\n" + generator + "}\r\n";
    return text + "}\r\n";
}

// The lines of a generator: its behaviour (class and lines; no class: no "Type"), count and layer.
inline std::string GeneratorText(const char* typeClass, const std::string& typeLines, uint32_t count,
                                 const char* layer)
{
    std::string text;
    if (typeClass)
        text += std::string("Type=") + typeClass + "\r\n{\r\n" + typeLines + "}\r\n";
    return text + "Count=" + std::to_string(count) + "\r\nLayer=" + layer + "\r\n";
}

// The lines of a tile style list.
inline std::string TileStylesText(const std::vector<std::string>& styles)
{
    std::string text = "Tile Styles=Array\r\n{\r\nItem Count=" + std::to_string(styles.size()) + "\r\n";
    for (const std::string& style : styles)
        text += "Tile Style=" + style + "\r\n";
    return text + "}\r\n";
}

// The definition list pointed at "Resources", as the game's start does.
inline CBackgroundDefinitionList* StartDefinitionList()
{
    CBackgroundDefinitionList* list = GetBackgroundDefinitionList();
    list->SetFolder("Background Definition", "Resources", 0);
    return list;
}

// Both scene generators and their twins seeded alike; each test compares draws against the twins.
struct SGeneratorTwins
{
    CRandomGenerator m_A;
    CRandomGenerator m_B;

    explicit SGeneratorTwins(uint32_t seed)
    {
        g_RandomGeneratorA.Seed(seed);
        g_RandomGeneratorB.Seed(seed + 1);
        m_A.Seed(seed);
        m_B.Seed(seed + 1);
    }
    // Neither real generator drew anything the twins did not.
    void ExpectInStep() const
    {
        EXPECT_EQ(m_A.GetDrawCount(), g_RandomGeneratorA.GetDrawCount()) << "draws from A";
        EXPECT_EQ(m_B.GetDrawCount(), g_RandomGeneratorB.GetDrawCount()) << "draws from B";
    }
};

} // namespace SceneryTestSupport
