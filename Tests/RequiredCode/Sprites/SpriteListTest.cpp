// The sprite list: links and their invariants through adding, replacing and removing, ownership,
// the update with its purge of the dead, the drawing and walking passes, and the three pair
// collision passes.
#include "SpriteList.h"
#include "SpriteTestSupport.h"
#include "TestIsolation.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace spritetest;

// Everything the sprites and callbacks do is appended here in the order it happens, so one
// comparison checks both what ran and in which order. Building a list or destroying one also
// leaves entries, which is why a test clears the log just before the step it looks at.
std::vector<std::string> g_Log;

// The initializer is there for its side effect: it registers the reset during static
// initialization, so no test has to call it. The reset puts back the two pieces of global state
// named in it.
const bool s_Registered = TestIsolation::AddReset([] {
    SetSubPixelSpriteSwitch(0);
    g_Log.clear();
});

// A sprite with a name that logs its updates, draws and destruction.
class CNamedSprite : public CSprite
{
public:
    explicit CNamedSprite(const char* name) : m_Name(name) {}
    // The body runs before the members are destroyed, so m_Name can still be read. This entry is
    // how the tests see who deleted a sprite and when.
    ~CNamedSprite() override                        { g_Log.push_back(m_Name + ".destroyed"); }
    // The entry is written before the base update runs, because a behaviour called from there may
    // take the sprite out of its list. Nothing of the sprite is read here after that call.
    void Update() override                          { g_Log.push_back(m_Name + ".Update"); CSprite::Update(); }
    void Draw(CFrameInterface* destination) override        { g_Log.push_back(m_Name + ".Draw"); CSprite::Draw(destination); }
    void DrawShadow(CFrameInterface* destination) override  { g_Log.push_back(m_Name + ".DrawShadow"); CSprite::DrawShadow(destination); }
    // Does not call the base class. The argument becomes part of the entry, so 42 passed to sprite
    // "1" gives "1.Aux42" and shows that the value came through unchanged.
    void AuxUpdate(uintptr_t argument) override     { g_Log.push_back(m_Name + ".Aux" + std::to_string(argument)); }

    std::string m_Name;
};

// The caller owns the sprite until it is added to a list, which then deletes it.
CNamedSprite* Named(const char* name)
{
    return new (__FILE__, __LINE__) CNamedSprite(name);
}

// The cast is unchecked, so pass only sprites made by Named().
std::string NameOf(CSprite* sprite)
{
    return static_cast<CNamedSprite*>(sprite)->m_Name;
}

// The names from head to tail, checking every link on the way.
std::vector<std::string> Walk(const CSpriteList& list)
{
    std::vector<std::string> names;
    CSprite* previous = nullptr;
    for (CSprite* sprite = list.GetHead(); sprite; sprite = sprite->GetNext()) {
        // At the head, previous is still null, so the first sprite must have no predecessor; each
        // later one must point back to the sprite just visited.
        EXPECT_EQ(previous, sprite->GetPrevious()) << NameOf(sprite);
        names.push_back(NameOf(sprite));
        previous = sprite;
    }
    // After the loop previous is the last sprite reached, or null for an empty list, so this
    // covers the tail in both cases.
    EXPECT_EQ(previous, list.GetTail());
    EXPECT_EQ(list.GetHead() == nullptr, list.GetTail() == nullptr);
    return names;
}

// Inside the test macros a list of two or more names needs parentheses around it, as in (Names{
// "1", "2" }), because the preprocessor would take the comma between the braces as the start of
// another argument.
typedef std::vector<std::string> Names;

TEST(SpriteList, AddAppendsInDrawingOrder)
{
    CSpriteList list;
    EXPECT_TRUE(list.IsEmpty());
    list.Add(Named("1"));
    list.Add(Named("2"));
    list.Add(Named("3"));
    EXPECT_EQ((Names{ "1", "2", "3" }), Walk(list));
}

// The head link: the first sprite of an empty list is also its tail; later ones go before it.
TEST(SpriteList, AddToFrontLinksAtTheHead)
{
    CSpriteList list;
    CSprite* first = Named("1");
    list.AddToFront(first);
    EXPECT_EQ(first, list.GetTail());
    // The order grows as 2 1, then 2 1 3, then 4 2 1 3, so both ends are used in turn and the tail
    // has to stay right after each front insertion.
    list.AddToFront(Named("2"));
    list.Add(Named("3"));
    list.AddToFront(Named("4"));
    EXPECT_EQ((Names{ "4", "2", "1", "3" }), Walk(list));
    list.Remove(first);
    EXPECT_EQ((Names{ "4", "2", "3" }), Walk(list));
}

TEST(SpriteList, RemoveKeepsTheLinksWhicheverSpriteGoes)
{
    // removed is an index counted from the head, and left holds the names that remain, in order.
    // Sprites are named after their index.
    struct Case { int count; int removed; Names left; };
    const Case cases[] = {
        { 1, 0, {} },                   // the only sprite
        { 3, 0, { "1", "2" } },         // the head
        { 3, 2, { "0", "1" } },         // the tail
        { 3, 1, { "0", "2" } },         // the middle
        { 2, 1, { "0" } },
    };
    for (const Case& c : cases) {
        CSpriteList list;
        std::vector<CSprite*> sprites;
        for (int i = 0; i < c.count; ++i) {
            sprites.push_back(Named(std::to_string(i).c_str()));
            list.Add(sprites.back());
        }
        CSprite* removed = sprites[size_t(c.removed)];
        list.Remove(removed);
        EXPECT_EQ(c.left, Walk(list)) << c.count << "/" << c.removed;
        EXPECT_EQ(nullptr, removed->GetNext());
        EXPECT_EQ(nullptr, removed->GetPrevious());
        // Adding it back also returns ownership to the list, which deletes the sprite at the end
        // of the iteration.
        list.Add(removed);                      // free to join a list again
        EXPECT_EQ(removed, list.GetTail());
    }
}

TEST(SpriteList, RemovingOrDeletingASpriteOfAnotherListChangesNeither)
{
    CSpriteList a, b;
    a.Add(Named("a1"));
    a.Add(Named("a2"));
    CSprite* foreign = Named("b1");
    b.Add(foreign);
    b.Add(Named("b2"));
    g_Log.clear();
    a.Remove(foreign);
    // Had this deleted the foreign sprite, the log would hold "b1.destroyed"; the empty log below
    // rules that out, and the two walks show that the links on both sides are intact.
    a.RemoveAndDelete(foreign);
    EXPECT_EQ((Names{ "a1", "a2" }), Walk(a));
    EXPECT_EQ((Names{ "b1", "b2" }), Walk(b));
    EXPECT_TRUE(g_Log.empty());
}

TEST(SpriteList, ReplacePutsTheNewSpriteInTheOldOnesPlace)
{
    // Places 0, 1 and 2 are the head, the middle and the tail, so the list's own end pointers have
    // to follow the replacement as well as the neighbours' links.
    for (int place = 0; place < 3; ++place) {
        CSpriteList list;
        std::vector<CSprite*> sprites;
        for (int i = 0; i < 3; ++i) {
            sprites.push_back(Named(std::to_string(i).c_str()));
            list.Add(sprites.back());
        }
        CSprite* old = sprites[size_t(place)];
        CSprite* replacement = Named("new");
        list.Replace(old, replacement);
        Names expected = { "0", "1", "2" };
        expected[size_t(place)] = "new";
        EXPECT_EQ(expected, Walk(list)) << place;
        // The old sprite's links are left as they were; clear them before it goes.
        EXPECT_EQ(place < 2 ? sprites[size_t(place) + 1] : nullptr, old->GetNext());
        // Replace gives the old sprite back without deleting it, so from here the test owns it.
        old->m_pNext = old->m_pPrevious = nullptr;
        delete old;
    }
}

TEST(SpriteList, TheListOwnsItsSprites)
{
    {
        CSpriteList list;
        list.Add(Named("1"));
        CSprite* second = Named("2");
        list.Add(second);
        list.Add(Named("3"));
        g_Log.clear();
        list.RemoveAndDelete(second);
        EXPECT_EQ(Names{ "2.destroyed" }, g_Log);
        EXPECT_EQ((Names{ "1", "3" }), Walk(list));
        // Leaves only the destructor's work in the log: the closing brace destroys the list, which
        // deletes its remaining sprites from head to tail.
        g_Log.clear();
    }
    EXPECT_EQ((Names{ "1.destroyed", "3.destroyed" }), g_Log);

    CSpriteList list;
    list.Add(Named("x"));
    list.DeleteAll();
    EXPECT_TRUE(list.IsEmpty());
}

#ifndef NDEBUG
// Adds a sprite that is still in another list.
void AddLinkedSprite()
{
    CSpriteList a, b;
    a.Add(Named("1"));
    // As the tail of its list this sprite has a predecessor but no successor, so a check of the
    // next link alone would not notice that it is linked.
    CSprite* linked = Named("2");
    a.Add(linked);
    b.Add(linked);
}

void AddLinkedSpriteToFront()
{
    CSpriteList a, b;
    // The opposite case: as the head it has a successor but no predecessor, so only the next link
    // gives it away.
    CSprite* linked = Named("1");
    a.Add(linked);
    a.Add(Named("2"));
    b.AddToFront(linked);
}

// Runs in builds with assertions. Each statement is executed in a child process, which must die
// with the given text in its error output; the lists of this process are not touched.
TEST(SpriteListDeathTest, AddingALinkedSpriteIsACallersError)
{
    EXPECT_DEATH(AddLinkedSprite(), "remove a sprite from its list");
    EXPECT_DEATH(AddLinkedSpriteToFront(), "remove a sprite from its list");
}
#else
TEST(SpriteList, AddingALinkedSpriteChangesNothing)
{
    CSpriteList a, b;
    a.Add(Named("1"));
    CSprite* linked = Named("2");
    a.Add(linked);
    b.Add(linked);
    // Adding a sprite again to the list it is already in is refused in the same way as adding it
    // to another; neither call moves it.
    a.Add(linked);
    b.AddToFront(linked);
    a.AddToFront(linked);
    EXPECT_EQ((Names{ "1", "2" }), Walk(a));
    EXPECT_TRUE(b.IsEmpty());
}
#endif

// Only the dead go, wherever they stand, and nothing is updated on the way.
TEST(SpriteList, PurgeDeadDeletesTheDeadAndKeepsTheOrderOfTheRest)
{
    // dead holds indices in ascending order, so the expected destruction entries built from it
    // come out in list order.
    struct Case { int count; std::vector<int> dead; Names left; };
    const Case cases[] = {
        { 0, {}, {} },
        { 1, { 0 }, {} },
        { 4, { 0 }, { "1", "2", "3" } },
        { 4, { 3 }, { "0", "1", "2" } },
        { 4, { 1, 2 }, { "0", "3" } },
        { 4, { 0, 1, 2, 3 }, {} },
        { 3, {}, { "0", "1", "2" } },
    };
    for (const Case& c : cases) {
        CSpriteList list;
        std::vector<CSprite*> sprites;
        for (int i = 0; i < c.count; ++i) {
            sprites.push_back(Named(std::to_string(i).c_str()));
            list.Add(sprites.back());
        }
        for (int d : c.dead)
            sprites[size_t(d)]->AddFlags(SPRITE_DEAD);
        g_Log.clear();
        list.PurgeDead();
        EXPECT_EQ(c.left, Walk(list)) << c.count << " sprites, " << c.dead.size() << " dead";
        Names destroyed;
        for (int d : c.dead)
            destroyed.push_back(std::to_string(d) + ".destroyed");
        EXPECT_EQ(destroyed, g_Log);
        // Adding works from the tail, so this shows whether the purge left a valid one, above all
        // where the last sprite or the whole list went.
        list.Add(Named("new"));                 // the links still make a list
        EXPECT_EQ("new", NameOf(list.GetTail()));
    }
}

TEST(SpriteList, UpdateAllUpdatesEverySpriteBeforeTheDeadGo)
{
    CSpriteList list;
    CSprite* first = Named("1");
    // A lifetime of 1 outlasts the first UpdateAll, after which the list is still complete, and
    // ends in the second.
    first->SetLifetime(1);
    list.Add(first);
    list.Add(Named("2"));
    CSprite* third = Named("3");
    third->SetLifetime(1);
    list.Add(third);
    list.UpdateAll();
    EXPECT_EQ((Names{ "1", "2", "3" }), Walk(list));
    g_Log.clear();
    list.UpdateAll();                           // the first and the third reach the end of their lives
    // Sprite 1 is already due when 2 and 3 are updated, yet its destruction is logged after
    // "3.Update": deletion waits until the whole list has been updated.
    EXPECT_EQ((Names{ "1.Update", "2.Update", "3.Update", "1.destroyed", "3.destroyed" }), g_Log);
    EXPECT_EQ(Names{ "2" }, Walk(list));
}

// A behaviour that takes its sprite out of the list during the update.
class CLeavingAI : public CSpriteAI
{
public:
    explicit CLeavingAI(CSpriteList* list) : CSpriteAI(1, 1), m_pList(list) {}
    void Update(CSprite* sprite, uintptr_t) override
    {
        // The sprite's own update must not touch it once it is deleted: freeze it first.
        sprite->AddFlags(SPRITE_FROZEN);
        // Remove unlinks without deleting, so the sprite survives its own running update;
        // m_pRemoved keeps it for the test to delete. Its links are null from here on, so a walk
        // that read the next link only after the update would stop and miss sprite 3.
        m_pList->Remove(sprite);
        m_pRemoved = sprite;
    }
    CSpriteList* m_pList;
    CSprite*     m_pRemoved = nullptr;
};

TEST(SpriteList, ASpriteMayLeaveTheListDuringItsOwnUpdate)
{
    CSpriteList list;
    list.Add(Named("1"));
    CSprite* leaving = Named("2");
    CLeavingAI* behaviour = new (__FILE__, __LINE__) CLeavingAI(&list);
    leaving->AddAI(behaviour);
    list.Add(leaving);
    list.Add(Named("3"));
    g_Log.clear();
    list.UpdateAll();
    EXPECT_EQ((Names{ "1.Update", "2.Update", "3.Update" }), g_Log);
    EXPECT_EQ((Names{ "1", "3" }), Walk(list));
    delete behaviour->m_pRemoved;
}

TEST(SpriteList, DrawingPassesCallEverySpriteInOrderVisibleOrNot)
{
    CSpriteList list;
    list.Add(Named("1"));
    CSprite* hidden = Named("2");
    hidden->SetVisible(false);
    list.Add(hidden);
    CFrame destination;
    destination.Create(8, 8, 32);
    g_Log.clear();
    // The entries are written before the base class draws, so they show the list's calls and not
    // what reaches the frame. The list does not filter by visibility; the hidden sprite is called
    // like the other.
    list.DrawShadowsAll(&destination);
    list.DrawAll(&destination);
    list.AuxUpdateAll(uintptr_t(42));
    EXPECT_EQ((Names{ "1.DrawShadow", "2.DrawShadow", "1.Draw", "2.Draw", "1.Aux42", "2.Aux42" }), g_Log);
}

// The context carries the list's address as an integer. The name is logged and compared before the
// deletion, since the sprite must not be read afterwards.
void LogAndRemove(CSprite* sprite, uintptr_t context)
{
    g_Log.push_back(NameOf(sprite));
    CSpriteList* list = reinterpret_cast<CSpriteList*>(context);
    if (NameOf(sprite) == "2")
        list->RemoveAndDelete(sprite);
}

TEST(SpriteList, ForEachVisitsEverySpriteAndToleratesRemovingTheOneVisited)
{
    CSpriteList list;
    list.Add(Named("1"));
    list.Add(Named("2"));
    list.Add(Named("3"));
    // A null callback is accepted, and the walk at the end still finds the list in order.
    list.ForEach(nullptr, 0);
    g_Log.clear();
    list.ForEach(&LogAndRemove, reinterpret_cast<uintptr_t>(&list));
    EXPECT_EQ((Names{ "1", "2", "2.destroyed", "3" }), g_Log);
    EXPECT_EQ((Names{ "1", "3" }), Walk(list));
}

// ---------------------------------------------------------------------------------------------
// Pair passes
// ---------------------------------------------------------------------------------------------

typedef std::vector<std::pair<std::string, std::string>> Pairs;
Pairs g_PairsA, g_PairsB;

// The tag 0xA proves that the callback received its own context and not the one meant for RecordB.
// The "A" in the log shows how the two callbacks alternate.
void RecordA(CSprite* a, CSprite* b, uintptr_t context)
{
    EXPECT_EQ(uintptr_t(0xA), context);
    g_PairsA.push_back({ NameOf(a), NameOf(b) });
    g_Log.push_back("A");
}

void RecordB(CSprite* a, CSprite* b, uintptr_t context)
{
    EXPECT_EQ(uintptr_t(0xB), context);
    g_PairsB.push_back({ NameOf(a), NameOf(b) });
    g_Log.push_back("B");
}

// Gives the pair tests two lists whose sprites all show the same solid frame, so whether two of
// them meet depends on their positions and visibility alone.
class SpritePairTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CBlitType::SInitTables();
        // Read before the depth is changed, so that TearDown can put the global setting back for
        // later tests.
        m_PreviousDepth = GetFrameBitDepth();
        SetFrameBitDepth(32);
        m_pSequence = MakeSequence(1);          // one solid 4 x 4 frame
        g_PairsA.clear();
        g_PairsB.clear();
    }
    void TearDown() override
    {
        // The sprites have to go before the sequence they were given. The lists' own destructors
        // run only after TearDown, which would be too late.
        m_A.DeleteAll();
        m_B.DeleteAll();
        delete m_pSequence;
        SetFrameBitDepth(m_PreviousDepth);
    }
    // The list owns the returned sprite. Calls append, so their order decides the order in which
    // pairs are expected.
    CSprite* Add(CSpriteList& list, const char* name, float x, float y)
    {
        CNamedSprite* sprite = Named(name);
        sprite->SetSequence(m_pSequence);
        sprite->SetPosition(x, y);
        list.Add(sprite);
        return sprite;
    }

    CSpriteList m_A, m_B;
    CSequence*  m_pSequence = nullptr;
    uint32_t    m_PreviousDepth = 8;
};

TEST_F(SpritePairTest, OneListAgainstItselfReportsEachPairOnceCallbackAFirst)
{
    Add(m_A, "1", 0.0f, 0.0f);
    Add(m_A, "2", 1.0f, 1.0f);
    Add(m_A, "3", 2.0f, 2.0f);
    g_Log.clear();
    EXPECT_TRUE(CSpriteList::CollideLists(&m_A, &RecordA, 0xA, &m_A, &RecordB, 0xB));
    // Three sprites give three pairs, not nine: none is paired with itself, and 2 with 1 is not
    // reported again after 1 with 2. Even 1 and 3, two pixels apart on each axis, share a 2 x 2
    // area.
    EXPECT_EQ((Pairs{ { "1", "2" }, { "1", "3" }, { "2", "3" } }), g_PairsA);
    EXPECT_EQ((Pairs{ { "2", "1" }, { "3", "1" }, { "3", "2" } }), g_PairsB);
    EXPECT_EQ((Names{ "A", "B", "A", "B", "A", "B" }), g_Log);
}

TEST_F(SpritePairTest, TwoListsPairEveryVisibleSpriteOfTheFirstWithEveryOneOfTheSecond)
{
    Add(m_A, "a1", 0.0f, 0.0f);
    CSprite* hiddenA = Add(m_A, "a2", 0.0f, 0.0f);
    hiddenA->SetVisible(false);
    Add(m_A, "a3", 100.0f, 0.0f);               // far from everything
    Add(m_B, "b1", 2.0f, 0.0f);
    CSprite* hiddenB = Add(m_B, "b2", 0.0f, 2.0f);
    hiddenB->SetVisible(false);
    // Three pixels off on both axes, so it shares just one pixel with a1, and that is enough. The
    // hidden b2 would overlap a1 too but is left out, like the hidden a2.
    Add(m_B, "b3", -3.0f, -3.0f);
    EXPECT_TRUE(CSpriteList::CollideLists(&m_A, &RecordA, 0xA, &m_B, nullptr, 0));
    EXPECT_EQ((Pairs{ { "a1", "b1" }, { "a1", "b3" } }), g_PairsA);
    EXPECT_TRUE(g_PairsB.empty());

    g_PairsA.clear();
    hiddenA->SetVisible(true);
    hiddenA->SetPosition(200.0f, 0.0f);
    // Now all of the first list is visible, at (50, 50), (200, 0) and (100, 0), while the second
    // stays within three pixels of the origin; the result is false and neither callback runs.
    m_A.GetHead()->SetPosition(50.0f, 50.0f);
    EXPECT_FALSE(CSpriteList::CollideLists(&m_A, &RecordA, 0xA, &m_B, &RecordB, 0xB));
    EXPECT_TRUE(g_PairsA.empty());
}

TEST_F(SpritePairTest, ListWithSpriteSkipsTheSpriteItselfAndInvisibleSprites)
{
    CSprite* s = Add(m_A, "1", 0.0f, 0.0f);
    Add(m_A, "2", 1.0f, 0.0f);
    CSprite* hidden = Add(m_A, "3", 0.0f, 1.0f);
    hidden->SetVisible(false);
    Add(m_A, "4", 30.0f, 0.0f);
    // The sprite is a member of the list it is tested against. Callback A gets the list's sprite
    // first and callback B the single sprite first, so the one hit appears as 2, 1 and as 1, 2.
    EXPECT_TRUE(CSpriteList::CollideListWithSprite(&m_A, &RecordA, 0xA, s, &RecordB, 0xB));
    EXPECT_EQ((Pairs{ { "2", "1" } }), g_PairsA);
    EXPECT_EQ((Pairs{ { "1", "2" } }), g_PairsB);

    CSprite* loner = Add(m_B, "loner", 60.0f, 60.0f);
    // With both callbacks null, only the return value tells whether anything was hit.
    EXPECT_FALSE(CSpriteList::CollideListWithSprite(&m_A, nullptr, 0, loner, nullptr, 0));
}

TEST_F(SpritePairTest, NearestTakesTheClosestBoxAndTheEarlierOfEqualOnes)
{
    Add(m_A, "a1", 100.0f, 100.0f);
    Add(m_A, "a2", 300.0f, 300.0f);
    CSprite* hidden = Add(m_A, "a3", 100.0f, 100.0f);
    hidden->SetVisible(false);
    Add(m_B, "far", 123.0f, 100.0f);            // inside the box, 23 away
    // Five pixels leave a gap between two 4 x 4 frames, so this pass goes by nearness and not by
    // overlap. "right" is equally near, but a later sprite has to be strictly closer to win.
    Add(m_B, "left", 95.0f, 100.0f);            // 5 away
    Add(m_B, "right", 105.0f, 100.0f);          // 5 away, later in the list
    Add(m_B, "outside", 125.0f, 100.0f);        // beyond the box
    Add(m_B, "lone", 330.0f, 300.0f);           // beyond a2's box
    EXPECT_TRUE(CSpriteList::CollideNearest(&m_A, &RecordA, 0xA, &m_B, &RecordB, 0xB));
    // a1 is reported once, with its nearest partner only. The hidden a3 stands in the same place
    // and yields nothing, and a2 finds nobody, as "lone" is 30 away.
    EXPECT_EQ((Pairs{ { "a1", "left" } }), g_PairsA);
    EXPECT_EQ((Pairs{ { "left", "a1" } }), g_PairsB);

    g_PairsA.clear();
    // From the origin even "left", at (95, 100), is out of reach, and a2 still has no partner, so
    // the pass reports nothing.
    m_A.GetHead()->SetPosition(0.0f, 0.0f);
    EXPECT_FALSE(CSpriteList::CollideNearest(&m_A, &RecordA, 0xA, &m_B, nullptr, 0));
    EXPECT_TRUE(g_PairsA.empty());
}

} // namespace
