// The stock animation behaviours: whole steps at speed 1.0, fractional positions and their
// wrapping in both directions, playing once to either end, and passing the update on.
#include "SpriteAIPlayAnimation.h"
#include "SpriteList.h"
#include "SpriteTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace spritetest;

class SpriteAIPlayAnimationTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (CSprite* sprite : m_Sprites)
            delete sprite;
        for (CSequence* sequence : m_Sequences)
            delete sequence;
    }
    CSprite* Sprite(uint32_t frames, CSpriteAI* behaviour, uint32_t index = 0, float position = 0.0f)
    {
        m_Sequences.push_back(MakeSequence(frames));
        m_Sprites.push_back(MakeSprite(m_Sequences.back(), 0.0f, 0.0f));
        CSprite* sprite = m_Sprites.back();
        sprite->m_FrameIndex = index;
        sprite->m_AnimationPosition = position;
        sprite->AddAI(behaviour);
        return sprite;
    }

    std::vector<std::string> m_Log;     // outlives the sprites, whose behaviours log their end
    std::vector<CSprite*>   m_Sprites;
    std::vector<CSequence*> m_Sequences;
};

struct Step
{
    uint32_t    index;
    float       position;
    bool        dead;
};

// Runs one update per expected step through the behaviour directly (the sprite's own update
// would also move it).
void ExpectSteps(CSprite* sprite, const std::vector<Step>& steps, const char* label)
{
    int n = 0;
    for (const Step& step : steps) {
        ++n;
        sprite->GetAI()->Update(sprite, 0);
        EXPECT_EQ(step.index, sprite->m_FrameIndex) << label << " update " << n;
        EXPECT_EQ(step.position, sprite->m_AnimationPosition) << label << " update " << n;
        EXPECT_EQ(step.dead, sprite->IsDead()) << label << " update " << n;
    }
}

TEST_F(SpriteAIPlayAnimationTest, LoopingPlaysWholeStepsAndFractionsWrappingOncePerUpdate)
{
    ExpectSteps(Sprite(4, new (__FILE__, __LINE__) CSpriteAIPlayAnimation(1.0f)),
                { { 1, 1.0f, false }, { 2, 2.0f, false }, { 3, 3.0f, false }, { 0, 0.0f, false }, { 1, 1.0f, false } },
                "whole steps");
    ExpectSteps(Sprite(4, new (__FILE__, __LINE__) CSpriteAIPlayAnimation(0.5f), 3, 2.5f),
                { { 3, 3.0f, false }, { 3, 3.5f, false }, { 0, 0.0f, false }, { 0, 0.5f, false }, { 1, 1.0f, false } },
                "half speed");
    ExpectSteps(Sprite(4, new (__FILE__, __LINE__) CSpriteAIPlayAnimation(-0.5f)),
                { { 3, 3.5f, false }, { 3, 3.0f, false }, { 2, 2.5f, false } },
                "backwards");
    // A step longer than the animation wraps only once in an update.
    ExpectSteps(Sprite(3, new (__FILE__, __LINE__) CSpriteAIPlayAnimation(7.5f)),
                { { 4, 4.5f, false } },
                "wraps once");
    // A whole step from an index left past the end by a shorter sequence starts again at 0.
    ExpectSteps(Sprite(2, new (__FILE__, __LINE__) CSpriteAIPlayAnimation(1.0f), 5),
                { { 0, 0.0f, false } },
                "index past the end");
}

TEST_F(SpriteAIPlayAnimationTest, PlayingOnceStopsOnTheEndFrameWithTheSpriteDead)
{
    ExpectSteps(Sprite(3, new (__FILE__, __LINE__) CSpriteAIPlayAnimationOnce(1.0f)),
                { { 1, 1.0f, false }, { 2, 2.0f, false }, { 2, 2.0f, true } },
                "whole steps");
    ExpectSteps(Sprite(3, new (__FILE__, __LINE__) CSpriteAIPlayAnimationOnce(0.75f)),
                { { 0, 0.75f, false }, { 1, 1.5f, false }, { 2, 2.25f, false }, { 2, 2.0f, true } },
                "fractions");
    ExpectSteps(Sprite(3, new (__FILE__, __LINE__) CSpriteAIPlayAnimationOnce(-1.5f), 2, 2.0f),
                { { 0, 0.5f, false }, { 0, 0.0f, true } },
                "backwards");
}

TEST_F(SpriteAIPlayAnimationTest, AnEmptySequenceLeavesTheAnimationAndTheChainStillRuns)
{
    for (int once = 0; once < 2; ++once) {
        CSpriteAI* behaviour = once ? static_cast<CSpriteAI*>(new (__FILE__, __LINE__) CSpriteAIPlayAnimationOnce(1.0f))
                                    : new (__FILE__, __LINE__) CSpriteAIPlayAnimation(1.0f);
        CSprite* sprite = Sprite(0, behaviour, 2, 1.25f);
        sprite->AddAI(new (__FILE__, __LINE__) CLoggingAI(&m_Log, "next"));
        m_Log.clear();
        sprite->Update();
        EXPECT_EQ(2u, sprite->m_FrameIndex);
        EXPECT_EQ(1.25f, sprite->m_AnimationPosition);
        EXPECT_FALSE(sprite->IsDead());
        EXPECT_EQ(std::vector<std::string>{ "next.Update" }, m_Log) << once;
    }
}

TEST_F(SpriteAIPlayAnimationTest, StockBehavioursAnswerTheBaseRecordAndPassTheUpdateOn)
{
    CSpriteAIPlayAnimation* play = new (__FILE__, __LINE__) CSpriteAIPlayAnimation(2.0f);
    EXPECT_EQ(CSpriteAI::SGetClassInfo(), play->GetClassInfo());
    EXPECT_EQ(1, play->GetSetting1());
    EXPECT_EQ(1, play->GetSetting2());
    EXPECT_EQ(2.0f, play->GetSpeed());
    CSprite* sprite = Sprite(4, play);
    sprite->AddAI(new (__FILE__, __LINE__) CLoggingAI(&m_Log, "next"));
    m_Log.clear();
    sprite->Update();
    EXPECT_EQ(2u, sprite->m_FrameIndex);
    EXPECT_EQ(std::vector<std::string>{ "next.Update" }, m_Log);
}

// The road of one effect: a play-once sprite in a list is deleted in the update that ends its
// animation, so its end state is never drawn.
TEST_F(SpriteAIPlayAnimationTest, AFinishedEffectLeavesItsListInTheSameUpdate)
{
    CSequence* sequence = MakeSequence(2);
    m_Sequences.push_back(sequence);
    CSpriteList list;
    CSprite* effect = MakeSprite(sequence, 0.0f, 0.0f);
    effect->AddAI(new (__FILE__, __LINE__) CSpriteAIPlayAnimationOnce(1.0f));
    list.Add(effect);
    list.UpdateAll();
    EXPECT_EQ(effect, list.GetHead());
    EXPECT_EQ(1u, effect->m_FrameIndex);
    list.UpdateAll();
    EXPECT_TRUE(list.IsEmpty());
}

} // namespace
