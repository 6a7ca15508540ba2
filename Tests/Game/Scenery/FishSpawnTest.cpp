// Fish in the playfield: the kind a spawn takes (at random by the player's progress, or asked for
// by index), the sprite it makes, the live counts the scene set-up resets, and the depth layer
// and band the depth lists give a new fish.
#include "Game/Play/PlayfieldTestSupport.h"
#include "FishTestSupport.h"

#include "BoardSet.h"
#include "LayeredSprite.h"
#include "PlayerStats.h"
#include "SpriteList.h"
#include "Stats.h"

#include <set>

using namespace BoardTestSupport;
using namespace FishTestSupport;
using namespace PlayfieldTestSupport;
using namespace SceneryTestSupport;

namespace {

class FishSpawnTest : public PlayfieldTest
{
protected:
    void SetUp() override
    {
        PlayfieldTest::SetUp();
        GetMouseState()->SetPosition(-10000, -10000);
        AddSequence("!None", spritetest::MakeSequence(1), 10.0f);
        AddSequence("Swim", spritetest::MakeSequence(4), 30.0f);
        const std::string ai = FishAIText("Left Sequence=Swim\r\nRight Sequence=Swim\r\n");
        WriteFishKind("K1", "Levels Required to Unlock=5\r\nMaximum Count=2\r\n" + ai);
        WriteFishKind("K2", "Levels Required to Unlock=5\r\n" + ai);
        WriteFishKind("K3", "Levels Required to Unlock=5\r\n");
        m_Kinds = StartFishList();
        ASSERT_EQ(3u, m_Kinds->GetCount());
    }

    void SetHighestCompleted(uint32_t levels)
    {
        const int32_t standard = GetBoardSetArray()->FindIndex("Standard", -1);
        ASSERT_GE(standard, 0);
        GetStats().GetCurrentPlayer()->GetBoardSetStats(standard)->m_HighestBoardCompleted = levels;
    }

    std::vector<CLayeredSprite*> Fish(CSpriteList* list)
    {
        std::vector<CLayeredSprite*> fish;
        for (CSprite* sprite = list->GetHead(); sprite; sprite = sprite->GetNext())
            fish.push_back(dynamic_cast<CLayeredSprite*>(sprite));
        return fish;
    }

    static CFishAI* Behaviour(CSprite* sprite) { return CheckedCastOrNull<CFishAI>(sprite->GetAI()); }

    CFishStyleSheetArray* m_Kinds = nullptr;
};

} // namespace

// A random spawn draws among the kinds the current player's progress in "Standard" unlocks and
// counts it; the new sprite is hidden, the scene's, at the head of the front list, with its own
// clone of the kind's behaviour.
TEST_F(FishSpawnTest, RandomSpawnTakesAnUnlockedKindByThePlayersProgress)
{
    EXPECT_EQ(0u, CBrinewickPlayfield::UnlockedFishLevels());
    m_Playfield->SpawnFish(nullptr, -1);
    std::vector<CLayeredSprite*> front = Fish(m_Playfield->GetFrontSprites());
    ASSERT_EQ(1u, front.size());
    ASSERT_NE(nullptr, front[0]);
    EXPECT_EQ(kSceneSpriteFlag, front[0]->GetFlags());
    CFishAI* behaviour = Behaviour(front[0]);
    ASSERT_NE(nullptr, behaviour);
    EXPECT_NE(m_Kinds->GetItem(0)->m_pAI, behaviour) << "a clone, not the prototype";
    EXPECT_EQ(kFishSwimming, behaviour->m_SwimState);
    EXPECT_EQ(1u, m_Kinds->GetItem(0)->m_LiveCount) << "nothing unlocked: the first kind";

    SetHighestCompleted(10);
    EXPECT_EQ(10u, CBrinewickPlayfield::UnlockedFishLevels());
    CRandomGenerator twin;
    for (uint32_t spawn = 0; spawn < 20; ++spawn) {
        g_RandomGeneratorA.Seed(100 + spawn);
        twin.Seed(100 + spawn);
        // K1 holds at most 2: a draw of it then draws again.
        uint32_t expected = twin.NextBelow(2);
        while (expected == 0 && m_Kinds->GetItem(0)->m_LiveCount >= 2)
            expected = twin.NextBelow(2);
        const uint32_t before = m_Kinds->GetItem(expected)->m_LiveCount;
        m_Playfield->SpawnFish(nullptr, -1);
        EXPECT_EQ(before + 1, m_Kinds->GetItem(expected)->m_LiveCount) << spawn;
    }
    EXPECT_EQ(2u, m_Kinds->GetItem(0)->m_LiveCount);
    EXPECT_EQ(21u, Fish(m_Playfield->GetFrontSprites()).size());

    // Without a player nothing beyond the first kind is unlocked.
    GetStats().RemovePlayer(0);
    EXPECT_EQ(0u, CBrinewickPlayfield::UnlockedFishLevels());
}

// A kind asked for by index is made at the place, growing in, and not counted; an index outside
// the list or a kind without a behaviour makes nothing; with a board in play the board's fish
// chance decides first.
TEST_F(FishSpawnTest, KindByIndexIsPlacedAndNotCounted)
{
    CPoint place;
    place.x = 500;
    place.y = 220;
    for (int spawn = 0; spawn < 3; ++spawn)
        m_Playfield->SpawnFish(&place, 0);
    EXPECT_EQ(0u, m_Kinds->GetItem(0)->m_LiveCount);
    std::vector<CLayeredSprite*> front = Fish(m_Playfield->GetFrontSprites());
    ASSERT_EQ(3u, front.size());
    EXPECT_EQ(500.0f, front[0]->m_Position.x);
    EXPECT_EQ(220.0f, front[0]->m_Position.y);
    EXPECT_EQ(0.0f, front[0]->m_ScaleX);
    EXPECT_EQ(kFishAppearing, Behaviour(front[0])->m_SwimState);

    for (int32_t kind : { 2, 3, 99, -2 })
        m_Playfield->SpawnFish(&place, kind);
    EXPECT_EQ(3u, Fish(m_Playfield->GetFrontSprites()).size());
}

// Setting up a background and starting a level reset the live counts.
TEST_F(FishSpawnTest, SceneSetUpAndLevelStartResetTheLiveCounts)
{
    m_Playfield->SpawnFish(nullptr, -1);
    m_Playfield->SpawnFish(nullptr, -1);
    ASSERT_EQ(2u, m_Kinds->GetItem(0)->m_LiveCount);
    m_Playfield->SetupBackground(0, 1);
    EXPECT_EQ(0u, m_Kinds->GetItem(0)->m_LiveCount);
    EXPECT_TRUE(m_Playfield->GetFrontSprites()->IsEmpty());

    m_Playfield->SpawnFish(nullptr, -1);
    ASSERT_EQ(1u, m_Kinds->GetItem(0)->m_LiveCount);
    m_Playfield->NewGame(0);
    EXPECT_EQ(0u, m_Kinds->GetItem(0)->m_LiveCount);
}

// The depth lists give each new fish the layer of the list it joins, with a height in that
// layer's band; without a background definition the band is [40, 500).
TEST_F(FishSpawnTest, DepthListsGiveNewFishTheirLayerAndBand)
{
    struct SCase
    {
        bool  m_WithDefinition;
        float m_MidTop, m_MidBottom, m_BackTop, m_BackBottom;
    };
    const SCase cases[] = { { false, 40.0f, 500.0f, 40.0f, 500.0f }, { true, 100.0f, 300.0f, 350.0f, 550.0f } };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.m_WithDefinition);
        if (test.m_WithDefinition) {
            WriteDefinition("Banded", "Mid Min Distance From Top=100\r\nMid Distance From Bottom=300\r\n"
                                      "Back Min Distance From Top=350\r\nBack Distance From Bottom=50\r\n");
            StartGameLists();
            m_Kinds->GetCount();
        }
        m_Playfield->SetupBackground(0, 1);
        ASSERT_EQ(test.m_WithDefinition, m_Playfield->GetBackgroundDefinition() != nullptr);
        g_RandomGeneratorA.Seed(77);
        for (int spawn = 0; spawn < 10; ++spawn)
            m_Playfield->SpawnFish(nullptr, 1);
        std::set<CSprite*> checked;
        int middle = 0, back = 0;
        for (int update = 0; update < 12 && checked.size() < 10; ++update) {
            m_Playfield->UpdateSpriteLists();
            for (CSpriteList* list : { m_Playfield->GetMiddleSprites(), m_Playfield->GetBackSprites() })
                for (CLayeredSprite* sprite : Fish(list)) {
                    if (!checked.insert(sprite).second)
                        continue;
                    const bool isBack = list == m_Playfield->GetBackSprites();
                    CFishAI* fish = Behaviour(sprite);
                    ASSERT_NE(nullptr, fish);
                    EXPECT_TRUE(sprite->GetFlags() & SPRITE_VISIBLE);
                    EXPECT_EQ(isBack ? 2 : 1, fish->m_Layer);
                    EXPECT_GE(sprite->m_Position.y, isBack ? test.m_BackTop : test.m_MidTop);
                    EXPECT_LT(sprite->m_Position.y, isBack ? test.m_BackBottom : test.m_MidBottom);
                    EXPECT_EQ(isBack, fish->m_pActiveLeft != fish->m_pLeft) << "far fish are tinted";
                    ++(isBack ? back : middle);
                }
        }
        EXPECT_EQ(10u, checked.size());
        EXPECT_GT(middle, 0);
        EXPECT_GT(back, 0);
    }
}
