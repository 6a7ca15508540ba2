// The sprite polygon pass: a mover's sweep from where it stood to where its update put it,
// bouncing and sliding off walls, passing through what its behaviours let pass, getting stuck
// between two walls, being struck by a moving obstacle, and the obstacles the search leaves out.
#include "CollisionRecords.h"
#include "Polygon2D.h"
#include "SpriteList.h"
#include "SpritePolygonCollision.h"
#include "SpriteTestSupport.h"
#include "SpritesTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace spritetest;

// A behaviour that gives its sprite a polygon and answers collisions with a fixed value.
class CPolygonAI : public CSpriteAI
{
public:
    explicit CPolygonAI(int answer = 0) : CSpriteAI(1, 1), m_Answer(answer) {}
    void Update(CSprite*, uintptr_t) override {}
    int OnCollide(CSprite*, CSprite*, CCollisionMotion&) override   { ++m_Questions; return m_Answer; }
    CPolygon2D* GetCollisionPolygon(CSprite*) override              { return &m_Polygon; }

    CPolygon2D  m_Polygon;
    int         m_Answer;
    int         m_Questions = 0;
};

// A sprite that remembers where it stood before its update moved it, and answers with its own
// response values.
class CMoverSprite : public CSprite
{
public:
    CFPoint GetCollisionPosition() override                 { return m_Stood; }
    void    SetCollisionPosition(const CFPoint& p) override { m_Stood = p; }
    void    GetCollisionState(CCollisionMotion& motion) override
    {
        CSprite::GetCollisionState(motion);
        motion.SetResponse(m_Velocity, m_Bounce, 0.1f, 0.0f, 0.1f);
    }

    CFPoint m_Stood;
    float   m_Bounce = 1.0f;
};

struct CHeard
{
    CSprite*    m_Sprite;
    CSprite*    m_Other;
    int32_t     m_Kind;
    float       m_Fraction;
};
std::vector<CHeard> g_Heard;

void Hear(CSprite* sprite, CSprite* other, int32_t kind, CCollisionContact& contact)
{
    g_Heard.push_back({ sprite, other, kind, contact.m_Fraction });
}

class SpritePolygonCollisionTest : public ::testing::Test
{
protected:
    void SetUp() override                                   { g_Heard.clear(); }

    // A mover with a 2 x 2 square about its position that stood at `from` and was moved to `to`.
    CMoverSprite* Mover(CFPoint from, CFPoint to, CFPoint velocity, int answer = 0)
    {
        CMoverSprite* mover = new (__FILE__, __LINE__) CMoverSprite;
        CPolygonAI* behaviour = new (__FILE__, __LINE__) CPolygonAI(answer);
        spritestest::Square(behaviour->m_Polygon, -1.0f, -1.0f, 2.0f);
        mover->AddAI(behaviour);
        mover->SetPosition(to.x, to.y);
        mover->SetCollisionPosition(from);
        mover->m_Velocity = velocity;
        m_Movers.Add(mover);
        return mover;
    }
    // A still obstacle: a closed rectangle from (left, top) to (right, bottom) about (0, 0).
    CSprite* Wall(float left, float top, float right, float bottom)
    {
        CSprite* wall = new (__FILE__, __LINE__) CSprite;
        CPolygonAI* behaviour = new (__FILE__, __LINE__) CPolygonAI;
        spritestest::Fill(behaviour->m_Polygon, { { left, top }, { right, top }, { right, bottom }, { left, bottom },
                                                  { left, top } });
        wall->AddAI(behaviour);
        m_Walls.Add(wall);
        return wall;
    }

    CSpriteList m_Movers, m_Walls;
};

TEST_F(SpritePolygonCollisionTest, AHeadOnStrikeStopsAtTheWallAndBouncesTheRestOfTheStep)
{
    CSprite* wall = Wall(10.0f, -50.0f, 20.0f, 50.0f);
    CMoverSprite* mover = Mover({ 0.0f, 0.0f }, { 20.0f, 0.0f }, { 5.0f, 0.0f });
    EXPECT_TRUE(CSpriteList::CollideAll(&m_Walls, &Hear, &m_Movers));
    // The polygon tests keep vertices one pixel from edges: the right side (x + 1) stops a pixel
    // short of the wall after 8 of the 20 pixels, and the other 12 go back.
    EXPECT_NEAR(-4.0f, mover->m_Position.x, 0.01f);
    EXPECT_EQ(0.0f, mover->m_Position.y);
    EXPECT_EQ(-4, mover->m_PixelPosition.x);
    EXPECT_EQ((CFPoint{ -5.0f, 0.0f }), mover->m_Velocity);
    ASSERT_EQ(1u, g_Heard.size());
    EXPECT_EQ(mover, g_Heard[0].m_Sprite);
    EXPECT_EQ(wall, g_Heard[0].m_Other);
    EXPECT_EQ(SPRITE_COLLISION_CONTACT, g_Heard[0].m_Kind);
    EXPECT_NEAR(0.4f, g_Heard[0].m_Fraction, 0.001f);
}

TEST_F(SpritePolygonCollisionTest, AShallowStrikeWithoutBounceSlidesAlongTheWall)
{
    Wall(-100.0f, 5.0f, 100.0f, 20.0f);                        // a floor whose top is y = 5
    CMoverSprite* mover = Mover({ 0.0f, 0.0f }, { 20.0f, 8.0f }, { 10.0f, 4.0f });
    mover->m_Bounce = 0.0f;
    CCollisionContact response;
    response.Init();
    EXPECT_TRUE(CollideSpriteWithPolygons(&m_Walls, nullptr, mover, response));
    EXPECT_NEAR(20.0f, mover->m_Position.x, 0.01f);            // the tangential motion is kept
    EXPECT_NEAR(3.0f, mover->m_Position.y, 0.01f);             // a pixel above the floor
    EXPECT_NEAR(10.0f, mover->m_Velocity.x, 0.001f);
    EXPECT_EQ(0.0f, mover->m_Velocity.y);                      // the normal part is gone
    EXPECT_NEAR(0.0f, response.m_Normal.x, 0.001f);
    EXPECT_NEAR(-1.0f, response.m_Normal.y, 0.001f);
}

TEST_F(SpritePolygonCollisionTest, AMoverItsBehavioursLetPassGoesThroughAndTheCallbackHearsIt)
{
    CSprite* wall = Wall(10.0f, -50.0f, 20.0f, 50.0f);
    CMoverSprite* mover = Mover({ 0.0f, 0.0f }, { 30.0f, 0.0f }, { 5.0f, 0.0f }, 1);
    EXPECT_FALSE(CSpriteList::CollideAll(&m_Walls, &Hear, &m_Movers));
    EXPECT_EQ((CFPoint{ 30.0f, 0.0f }), mover->m_Position);
    EXPECT_EQ((CFPoint{ 5.0f, 0.0f }), mover->m_Velocity);
    ASSERT_FALSE(g_Heard.empty());
    EXPECT_EQ(wall, g_Heard[0].m_Other);
    EXPECT_EQ(SPRITE_COLLISION_PASS_THROUGH, g_Heard[0].m_Kind);
}

TEST_F(SpritePolygonCollisionTest, AMoverSqueezedBetweenTwoWallsStaysWhereItBegan)
{
    Wall(-12.0f, -50.0f, -2.0f, 50.0f);
    Wall(2.0f, -50.0f, 12.0f, 50.0f);
    CMoverSprite* mover = Mover({ 0.0f, 0.0f }, { 50.0f, 0.0f }, { 50.0f, 0.0f });
    CCollisionContact response;
    response.Init();
    EXPECT_TRUE(CollideSpriteWithPolygons(&m_Walls, nullptr, mover, response));
    EXPECT_EQ(0.0f, response.m_Fraction);
    EXPECT_EQ(CFPoint(), response.m_Movement);
    EXPECT_EQ(CFPoint(), response.m_Point);
    EXPECT_EQ(CFPoint(), mover->m_Position);
    EXPECT_LT(mover->m_Velocity.x, 0.0f);                      // five reflections: heading left
}

TEST_F(SpritePolygonCollisionTest, AnObstacleThatMovedStrikesAResterThroughTheRelativeMotion)
{
    CMoverSprite* rester = Mover({ 0.0f, 0.0f }, { 0.0f, 0.0f }, { 2.0f, 0.0f });
    // The obstacle stood with its left side at x = 10 and moved 10 pixels left this step.
    CMoverSprite* obstacle = new (__FILE__, __LINE__) CMoverSprite;
    CPolygonAI* shape = new (__FILE__, __LINE__) CPolygonAI;
    spritestest::Square(shape->m_Polygon, 0.0f, -10.0f, 20.0f);
    obstacle->AddAI(shape);
    obstacle->SetCollisionPosition({ 10.0f, 0.0f });
    obstacle->SetPosition(0.0f, 0.0f);
    m_Walls.Add(obstacle);
    EXPECT_TRUE(CSpriteList::CollideAll(&m_Walls, nullptr, &m_Movers));
    EXPECT_EQ(CFPoint(), rester->m_Position);                   // its own displacement was nothing
    EXPECT_EQ((CFPoint{ -2.0f, 0.0f }), rester->m_Velocity);
}

TEST_F(SpritePolygonCollisionTest, TheSearchLeavesOutObstaclesThatCannotBeStruck)
{
    struct Case { const char* name; uint32_t flags; bool polygon; CFPoint stood; CFPoint at; bool struck; };
    const Case cases[] = {
        { "plain",            3,  true,  { 0, 0 },         { 0, 0 },   true },
        { "invisible",        2,  true,  { 0, 0 },         { 0, 0 },   false },
        { "not collidable",   1,  true,  { 0, 0 },         { 0, 0 },   false },
        { "dead",             7,  true,  { 0, 0 },         { 0, 0 },   false },
        { "no polygon",       3,  false, { 0, 0 },         { 0, 0 },   false },
        { "out of the pass",  3,  true,  { -9999, -9999 }, { -9999, -9999 }, false },
        { "jumped 400",       3,  true,  { 0, 400 },       { 0, 0 },   false },
        { "moved 399",        3,  true,  { 0, 399 },       { 0, 0 },   true },
    };
    for (const Case& c : cases) {
        CSpriteList walls, movers;
        CMoverSprite* wall = new (__FILE__, __LINE__) CMoverSprite;
        if (c.polygon) {
            CPolygonAI* shape = new (__FILE__, __LINE__) CPolygonAI;
            spritestest::Fill(shape->m_Polygon, { { 10.0f, -1000.0f }, { 20.0f, -1000.0f }, { 20.0f, 1000.0f },
                                                  { 10.0f, 1000.0f }, { 10.0f, -1000.0f } });
            wall->AddAI(shape);
        }
        wall->SetFlags(c.flags);
        wall->SetCollisionPosition(c.stood);
        wall->SetPosition(c.at.x, c.at.y);
        walls.Add(wall);
        CMoverSprite* mover = new (__FILE__, __LINE__) CMoverSprite;
        CPolygonAI* moverShape = new (__FILE__, __LINE__) CPolygonAI;
        spritestest::Square(moverShape->m_Polygon, -1.0f, -1.0f, 2.0f);
        mover->AddAI(moverShape);
        mover->SetCollisionPosition({ 0.0f, 0.0f });
        mover->SetPosition(30.0f, 0.0f);
        movers.Add(mover);
        CSprite* struck = nullptr;
        CCollisionContact contact;
        contact.Init();
        CCollisionMotion motion;
        motion.Init();
        motion.SetDisplacement({ 30.0f, 0.0f });
        EXPECT_EQ(c.struck, FindFirstContact(&walls, nullptr, { 0.0f, 0.0f }, &motion, &contact, &struck, mover))
            << c.name;
        EXPECT_EQ(c.struck ? wall : nullptr, struck) << c.name;
    }
}

TEST_F(SpritePolygonCollisionTest, TheEarliestAcceptedObstacleWinsWhateverTheListOrder)
{
    CSprite* far = Wall(20.0f, -50.0f, 30.0f, 50.0f);
    CSprite* near = Wall(10.0f, -50.0f, 15.0f, 50.0f);
    CMoverSprite* mover = Mover({ 0.0f, 0.0f }, { 40.0f, 0.0f }, { 5.0f, 0.0f });
    CSprite* struck = nullptr;
    CCollisionContact contact;
    contact.Init();
    CCollisionMotion motion;
    mover->GetCollisionState(motion);
    ASSERT_TRUE(FindFirstContact(&m_Walls, nullptr, { 0.0f, 0.0f }, &motion, &contact, &struck, mover));
    EXPECT_EQ(near, struck);
    EXPECT_NEAR(8.0f / 40.0f, contact.m_Fraction, 0.001f);
    EXPECT_NEAR(8.0f, contact.m_Movement.x, 0.01f);
    (void)far;

    // Asked for neither a record nor the obstacle, the search only says whether anything is hit.
    EXPECT_TRUE(FindFirstContact(&m_Walls, nullptr, { 0.0f, 0.0f }, &motion, nullptr, nullptr, mover));
}

TEST_F(SpritePolygonCollisionTest, InvisibleAndDeadMoversTakeNoPartAndASpriteWithoutAPolygonStrikesNothing)
{
    Wall(10.0f, -50.0f, 20.0f, 50.0f);
    CMoverSprite* hidden = Mover({ 0.0f, 0.0f }, { 20.0f, 0.0f }, { 5.0f, 0.0f });
    hidden->SetVisible(false);
    CMoverSprite* dead = Mover({ 0.0f, 0.0f }, { 20.0f, 0.0f }, { 5.0f, 0.0f });
    dead->AddFlags(SPRITE_DEAD);
    CMoverSprite* bare = new (__FILE__, __LINE__) CMoverSprite;
    bare->SetCollisionPosition({ 0.0f, 0.0f });
    bare->SetPosition(20.0f, 0.0f);
    m_Movers.Add(bare);
    EXPECT_FALSE(CSpriteList::CollideAll(&m_Walls, &Hear, &m_Movers));
    EXPECT_EQ(20.0f, hidden->m_Position.x);
    EXPECT_EQ(20.0f, dead->m_Position.x);
    EXPECT_EQ(20.0f, bare->m_Position.x);
    EXPECT_TRUE(g_Heard.empty());
}

} // namespace
