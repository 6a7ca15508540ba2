// Board cells: the property table and what is never stored, the cell's queries, the per-update
// slide, ageing and move credit, the layout checksum and the level editor's marks.
#include "BoardTestSupport.h"
#include "Game/FrontEnd/FlocktapRulesTestSupport.h"

#include "FontTestSupport.h"

#include "ClassInfoList.h"
#include "FlocktapRules.h"
#include "Font.h"
#include "JWindow.h"
#include "ListChoiceProperty.h"
#include "PropertyTypes.h"
#include "RandomGenerator.h"
#include "Tile.h"
#include "ZipFile.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The constant exists for its initialiser: it registers the font reset during static
// initialisation. Nothing needs the value itself.
const bool s_FontReset = TestIsolation::AddReset(FontTestSupport::ResetFontState);

// The file and line go to an operator new that takes them as extra arguments, so they name this
// helper for each tile made here, not the test that asked. The unique_ptr ends the tile with an
// ordinary delete.
std::unique_ptr<CTile> NewTile()
{
    return std::unique_ptr<CTile>(new (__FILE__, __LINE__) CTile);
}

// A playable cell holding a tile, free and at rest.
std::unique_ptr<CTile> PlayableTile(uint32_t style = 1)
{
    std::unique_ptr<CTile> tile = NewTile();
    tile->SetPlayable(true);
    // This is the plain setter, which stores a style whether or not the cell is playable, so the
    // order of these two calls does not matter. A test can also pass 0 here for an empty cell.
    tile->SetTileStyle(style);
    return tile;
}

// AddToChecksum takes a running CRC and returns the next one. Begin and End stay outside it, so
// that a chain of tiles can share a single pair; this helper wraps them around one tile.
uint32_t Checksum(const CTile& tile)
{
    return CRC32End(tile.AddToChecksum(CRC32Begin()));
}

} // namespace

// ---- the class and its stored properties ----------------------------------------------------------

TEST(Tile, PropertyTableInOrderWithDefaultsAndEditModes)
{
    struct Row { const char* name; bool readOnly; const char* defaultText; };
    // Row i is compared with the property at first + i, so the order of the rows is part of the
    // test. A new CTile property needs a row at its own place and a change to both counts of 12.
    // The text 4294967295 is the "no player" value, the largest 32-bit number.
    const Row rows[] = {
        { "TileStyle", false, "" },                 // no sheets: index 0 names nothing
        { "Has Been Completed", false, "0" },
        { "Has Been Partially Completed", true, "0" },
        { "Was Once Incomplete", true, "0" },
        { "Is Playable", false, "0" },
        { "Is PreFilled", false, "0" },
        { "Locked", false, "0" },
        { "Is Spawn Point", false, "0" },
        { "Background Art", false, "" },
        { "Owning Player", true, "4294967295" },
        { "Moved by Player", true, "4294967295" },
        { "Steps Until Clear Moved By", true, "0" },
    };
    CClassInfo* record = CTile::SGetClassInfo();
    EXPECT_STREQ("CTile", record->GetClassName());
    EXPECT_EQ(CObject::SGetClassInfo(), record->GetParent());
    // The record counts inherited properties first, so the class's own begin at this index: with 3
    // inherited ones, "TileStyle" would be property 3 and the last row property 14.
    const uint32_t first = record->GetInheritedCount();
    ASSERT_EQ(first + 12, record->GetCount());

    // Making the object through the class list rather than with new also checks that CTile is
    // registered under its name. The default texts below are read from this same object.
    std::unique_ptr<CObject> made(GetClassInfoList().CreateObject("CTile", __FILE__, __LINE__));
    ASSERT_NE(nullptr, CheckedCastOrNull<CTile>(made.get())) << "made by class name";
    for (uint32_t i = 0; i < 12; ++i) {
        CProperty* property = record->GetProperty(first + i);
        SCOPED_TRACE(rows[i].name);
        EXPECT_STREQ(rows[i].name, property->GetName());
        EXPECT_EQ(rows[i].readOnly, property->IsReadOnly());
        // Read-only and hidden are separate states: the read-only rows must still be visible in an
        // editor.
        EXPECT_NE(PROPERTY_HIDDEN, property->GetEditMode());
        CJString text;
        made->AppendPropertyText(property, text, false);
        EXPECT_STREQ(rows[i].defaultText, text.GetText());
    }
    // The fixed offsets follow the rows above: 2 is "Has Been Partially Completed" and 8 is
    // "Background Art". They have to move with the rows if one is inserted before them.
    EXPECT_STREQ("Debug", record->GetProperty(first + 2)->GetGroupName().GetText());
    EXPECT_EQ(static_cast<CVirtualArray*>(GetFramesList()),
              dynamic_cast<CListProperty*>(record->GetProperty(first + 8))->GetList(nullptr));
}

// Unsigned properties take the whole 32-bit range from text.
TEST(Tile, UnsignedPropertiesSpanTheFullRange)
{
    std::unique_ptr<CTile> tile = NewTile();
    // The values lie above 2147483647, where a signed conversion would clamp or go negative. Two
    // of the three properties are read-only in the table, yet setting them from text works: the
    // flag does not stop this path, which loading would otherwise lose.
    tile->SetPropertyFromText("Locked", CJString("4294967295"), nullptr);
    EXPECT_EQ(4294967295u, tile->GetLocked());
    tile->SetPropertyFromText("Owning Player", CJString("0"), nullptr);
    EXPECT_EQ(0u, tile->GetOwningPlayer());
    tile->SetPropertyFromText("Steps Until Clear Moved By", CJString("4000000000"), nullptr);
    EXPECT_EQ(4000000000u, tile->GetStepsUntilClearMovedBy());
}

TEST(Tile, FreshTileHasTheInitialRunTimeState)
{
    // The generator's state is copied before the tile is made, because the constructor draws from
    // the original. The copy then gives the same next number, which also shows that the variant is
    // the first draw the constructor takes.
    CRandomGenerator expected;
    expected.CopyState(g_RandomGeneratorA);
    std::unique_ptr<CTile> tile = NewTile();
    EXPECT_EQ(expected.NextBelow(5000), tile->m_VariantNumber) << "drawn from g_RandomGeneratorA";
    EXPECT_EQ(1.0f, tile->m_FadeAlpha);
    EXPECT_EQ(0.0f, tile->m_ClearProgress);
    EXPECT_EQ(0.0f, tile->m_DrawOffsetX);
    EXPECT_EQ(0.0f, tile->m_DrawOffsetY);
    for (uint32_t value : { tile->m_FishReleased, tile->m_RestingAge, tile->m_Matched, tile->m_CanSwapRight,
                            tile->m_CanSwapDown, tile->m_Reachable, tile->m_ReachablePending,
                            tile->m_DrawnAnimating, tile->m_DrawnStyle })
        EXPECT_EQ(0u, value);
    EXPECT_EQ(TILE_NO_PLAYER, tile->GetOwningPlayer());
    EXPECT_EQ(TILE_NO_PLAYER, tile->GetMovedByPlayer());
    EXPECT_FALSE(tile->IsPlayable());
    EXPECT_EQ(0u, tile->GetTileStyle());

    // Two hundred tiles check the range 0 to 4999, and that the first and last differ shows a tile
    // draws its own number instead of sharing a fixed one.
    std::vector<uint32_t> variants;
    for (int i = 0; i < 200; ++i)
        variants.push_back(NewTile()->m_VariantNumber);
    for (uint32_t v : variants)
        EXPECT_LT(v, 5000u);
    EXPECT_NE(variants.front(), variants.back());
}

// A copy carries what the author set; what play did to the original stays behind.
TEST(Tile, CloneCopiesPropertiesAndStartsRunTimeStateAfresh)
{
    std::unique_ptr<CTile> tile = PlayableTile(7);
    // The setters down to the owning player change stored properties, which a copy must carry. The
    // members assigned after them are run-time state, each given a value unlike its initial one,
    // so that a field copied by mistake would show.
    tile->SetLocked(2);
    tile->SetSpawnPoint(true);
    tile->SetCompleted(true);
    tile->SetOwningPlayer(3);
    tile->m_FadeAlpha = 0.25f;
    tile->m_ClearProgress = 0.5f;
    tile->m_DrawOffsetX = -12.0f;
    tile->m_RestingAge = 44;
    tile->m_Matched = 1;
    tile->m_Reachable = 1;
    tile->m_FishReleased = 1;

    std::unique_ptr<CObject> object(tile->Clone(__FILE__, __LINE__));
    CTile* copy = CheckedCastOrNull<CTile>(object.get());
    ASSERT_NE(nullptr, copy);
    // Equality holds although the two tiles differ in fade, clearing, offset and age, as the
    // checks below confirm: IsEqual does not take that run-time state into account.
    EXPECT_TRUE(copy->IsEqual(tile.get()));
    EXPECT_EQ(7u, copy->GetTileStyle());
    EXPECT_EQ(2u, copy->GetLocked());
    EXPECT_EQ(3u, copy->GetOwningPlayer());
    EXPECT_EQ(1.0f, copy->m_FadeAlpha);
    EXPECT_EQ(0.0f, copy->m_ClearProgress);
    EXPECT_EQ(0.0f, copy->m_DrawOffsetX);
    EXPECT_EQ(0u, copy->m_RestingAge);
    EXPECT_EQ(0u, copy->m_Matched);
    EXPECT_EQ(0u, copy->m_Reachable);
    EXPECT_EQ(0u, copy->m_FishReleased);
}

// ---- the tile in the cell -------------------------------------------------------------------------

TEST(Tile, SetTileStyleIfPlayableKeepsOutBadStylesAndNonPlayableCells)
{
    struct Case { bool playable; uint32_t style; uint32_t expected; };
    // Each cell starts with style 7, so an expected 7 means the call was ignored. 499 is the
    // highest style accepted and 500 the first refused. Zero is a valid style, which empties a
    // playable cell, but a non-playable cell refuses even that.
    const Case cases[] = {
        { true, 499, 499 },
        { true, 500, 7 },
        { true, 65535, 7 },
        { true, 0, 0 },
        { false, 3, 7 },
        { false, 0, 7 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.playable << " " << c.style);
        std::unique_ptr<CTile> tile = NewTile();
        tile->SetTileStyle(7);
        tile->SetPlayable(c.playable);
        tile->SetTileStyleIfPlayable(c.style);
        EXPECT_EQ(c.expected, tile->GetTileStyle());
    }
    // The plain setter stores anything.
    std::unique_ptr<CTile> tile = NewTile();
    tile->SetTileStyle(65535);
    EXPECT_EQ(65535u, tile->GetTileStyle());
}

// ---- queries ------------------------------------------------------------------------------------

TEST(Tile, IsAnimatingWhileFadingClearingOrOffItsCell)
{
    struct Case { const char* what; std::function<void(CTile&)> change; bool animating; };
    // The cases hold the limits from both sides. An offset of (0.03, -0.01) is about 0.0316 long
    // and still counts as at rest, while 0.032 does not. The fade test is one-sided: 0.999
    // animates, 1.5 does not.
    const Case cases[] = {
        { "fresh", [](CTile&) {}, false },
        { "fade 0.999", [](CTile& t) { t.m_FadeAlpha = 0.999f; }, true },
        { "fade above 1", [](CTile& t) { t.m_FadeAlpha = 1.5f; }, false },
        { "clearing", [](CTile& t) { t.m_ClearProgress = 0.01f; }, true },
        { "offset within a hair", [](CTile& t) { t.m_DrawOffsetX = 0.03f; t.m_DrawOffsetY = -0.01f; }, false },
        { "offset just past it", [](CTile& t) { t.m_DrawOffsetY = -0.032f; }, true },
        { "offset of a pixel", [](CTile& t) { t.m_DrawOffsetX = 1.0f; }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CTile> tile = PlayableTile();
        c.change(*tile);
        EXPECT_EQ(c.animating, tile->IsAnimating());
    }
}

// The three queries overlap but differ. A swap needs a playable cell with an unlocked tile that is
// not being cleared. Settled needs only a playable cell that is not being cleared, so an empty or
// locked one passes. The no-move mark needs a tile in a playable cell, not reachable and once
// incomplete; locks and clearing do not affect it. Sliding changes none of them.
TEST(Tile, SwapSettledAndNoMoveQueries)
{
    struct Case
    {
        const char* what;
        std::function<void(CTile&)> change;
        bool swappable, settled, noMoveMark;
    };
    // The base cell: playable, tile 1, free, at rest, not reachable, once incomplete.
    const Case cases[] = {
        { "base", [](CTile&) {}, true, true, true },
        { "double-locked", [](CTile& t) { t.SetLocked(2); }, false, true, true },
        { "locked once", [](CTile& t) { t.SetLocked(1); }, false, true, true },
        { "empty", [](CTile& t) { t.SetTileStyle(0); }, false, true, false },
        { "not playable", [](CTile& t) { t.SetPlayable(false); }, false, false, false },
        { "being cleared", [](CTile& t) { t.m_ClearProgress = 0.2f; }, false, false, true },
        { "reachable", [](CTile& t) { t.m_Reachable = 1; }, true, true, false },
        { "never incomplete", [](CTile& t) { t.SetPropertyFromText("Was Once Incomplete", CJString("0"), nullptr); },
          true, true, false },
        { "sliding", [](CTile& t) { t.m_DrawOffsetY = -26.0f; }, true, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CTile> tile = PlayableTile();
        // This has to come before the change. It sets the flag without which the base case would
        // show no mark; run afterwards, it would set the flag again in "never incomplete" and
        // shorten the offset in "sliding".
        tile->Update();         // not completed: "Was Once Incomplete"
        c.change(*tile);
        EXPECT_EQ(c.swappable, tile->CanBeSwapped());
        EXPECT_EQ(c.settled, tile->IsSettledPlayable());
        EXPECT_EQ(c.noMoveMark, tile->ShowsNoMoveMark());
    }
}

// The call raises the pending flag only while the reachable flag is 0. It never lowers pending, so
// { 1, 1 } stays at 1, and it leaves the reachable flag itself alone.
TEST(Tile, MarkReachableOnlyMarksATileNotYetVisited)
{
    struct Case { uint32_t reachable, pending, expectedPending; };
    const Case cases[] = { { 0, 0, 1 }, { 1, 0, 0 }, { 0, 1, 1 }, { 1, 1, 1 } };
    for (const Case& c : cases) {
        std::unique_ptr<CTile> tile = PlayableTile();
        tile->m_Reachable = c.reachable;
        tile->m_ReachablePending = c.pending;
        tile->MarkReachable();
        EXPECT_EQ(c.expectedPending, tile->m_ReachablePending) << c.reachable << c.pending;
        EXPECT_EQ(c.reachable, tile->m_Reachable);
    }
}

// ---- every update -------------------------------------------------------------------------------

TEST(Tile, UpdateSlidesTheOffsetTowardTheCellWithoutPassingIt)
{
    // One update moves each axis by about 5.33 pixels, independently of the other. An offset of 3
    // is less than a step and lands on 0 instead of -2.33; 10 becomes about 4.67. The comparisons
    // are exact, so the step must be computed in float just as the tile does it.
    const float step = 320.0f / 60.0f;
    struct Case { float x, y, expectedX, expectedY; };
    const Case cases[] = {
        { 3.0f, -3.0f, 0.0f, 0.0f },
        { 10.0f, 0.0f, 10.0f - step, 0.0f },
        { 0.0f, -26.0f, 0.0f, -26.0f + step },
        { step, -step, 0.0f, 0.0f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        std::unique_ptr<CTile> tile = PlayableTile();
        tile->m_DrawOffsetX = c.x;
        tile->m_DrawOffsetY = c.y;
        tile->Update();
        EXPECT_EQ(c.expectedX, tile->m_DrawOffsetX);
        EXPECT_EQ(c.expectedY, tile->m_DrawOffsetY);
    }
    // Five updates bring a new tile 26 pixels above its cell home, and it stays there.
    std::unique_ptr<CTile> tile = PlayableTile();
    // Four updates cover about 21.33 of the 26 pixels and leave about -4.67. A full fifth step
    // would end at +0.67, so the slide has to stop at 0.
    tile->m_DrawOffsetY = -26.0f;
    for (int i = 0; i < 4; ++i)
        tile->Update();
    EXPECT_LT(tile->m_DrawOffsetY, 0.0f);
    tile->Update();
    EXPECT_EQ(0.0f, tile->m_DrawOffsetY);
    tile->Update();
    EXPECT_EQ(0.0f, tile->m_DrawOffsetY);
    EXPECT_FALSE(tile->IsAnimating());
}

TEST(Tile, UpdateAgesATileUpToTheLimitAndNotesIncompleteCells)
{
    std::unique_ptr<CTile> empty = NewTile();
    empty->SetPlayable(true);
    empty->Update();
    EXPECT_EQ(0u, empty->m_RestingAge) << "an empty cell does not age";
    EXPECT_TRUE(empty->WasOnceIncomplete());

    std::unique_ptr<CTile> tile = PlayableTile();
    tile->Update();
    tile->Update();
    EXPECT_EQ(2u, tile->m_RestingAge);
    // The age is set just below its limit to spare the test some 65,000 updates: the next one
    // reaches 65535 and the one after must leave it there.
    tile->m_RestingAge = 65534;
    tile->Update();
    EXPECT_EQ(65535u, tile->m_RestingAge);
    tile->Update();
    EXPECT_EQ(65535u, tile->m_RestingAge) << "stops, never wraps";

    // A new tile is not completed, but that alone does not set the flag: completed before its
    // first update, it stays unmarked. One update while incomplete then marks it, and completing
    // it again does not take the mark back.
    std::unique_ptr<CTile> completed = PlayableTile();
    completed->SetCompleted(true);
    completed->Update();
    EXPECT_FALSE(completed->WasOnceIncomplete());
    completed->SetCompleted(false);
    completed->Update();
    completed->SetCompleted(true);
    completed->Update();
    EXPECT_TRUE(completed->WasOnceIncomplete()) << "set once, kept";
}

// With "Extra Time for Credit" 1 a credited tile at rest keeps its credit for one more resting
// update and loses it on the next; a tile on the move keeps it.
TEST(Tile, MoveCreditLastsTheExtraTimeOnceTheTileRests)
{
    // The rules must be in place before a tile is credited, since SetMovedByPlayer takes the
    // credit time from them. The counts below rely on the value 1 asserted next.
    FlocktapRulesTestSupport::UseFlocktapRules();
    ASSERT_EQ(1u, GetExtraTimeForCredit());
    std::unique_ptr<CTile> tile = PlayableTile();
    tile->SetMovedByPlayer(2);
    EXPECT_EQ(2u, tile->GetMovedByPlayer());
    EXPECT_EQ(1u, tile->GetStepsUntilClearMovedBy());
    // The counter is tested before it is lowered. The first resting update finds 1, makes it 0 and
    // keeps the player; the second finds 0 and clears the player. A time of N thus lasts N updates
    // and ends on update N + 1.
    tile->UpdateMoveCredit();
    EXPECT_EQ(2u, tile->GetMovedByPlayer());
    EXPECT_EQ(0u, tile->GetStepsUntilClearMovedBy());
    tile->UpdateMoveCredit();
    EXPECT_EQ(TILE_NO_PLAYER, tile->GetMovedByPlayer());

    struct Case { const char* what; std::function<void(CTile&)> change; };
    const Case moving[] = {
        { "sliding across", [](CTile& t) { t.m_DrawOffsetX = 0.5f; } },
        { "falling", [](CTile& t) { t.m_DrawOffsetY = -3.0f; } },
        { "being cleared", [](CTile& t) { t.m_ClearProgress = 0.1f; } },
        { "empty playable cell", [](CTile& t) { t.SetTileStyle(0); } },
    };
    for (const Case& c : moving) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CTile> waiting = PlayableTile();
        waiting->SetMovedByPlayer(1);
        c.change(*waiting);
        // Three updates would be enough for a resting tile to lose its credit, which goes on the
        // second. Here the counter must still be 1 as well: the wait is frozen, not merely slower.
        for (int i = 0; i < 3; ++i)
            waiting->UpdateMoveCredit();
        EXPECT_EQ(1u, waiting->GetMovedByPlayer());
        EXPECT_EQ(1u, waiting->GetStepsUntilClearMovedBy());
    }
}

// The credit time comes from the multi-mouse rules whenever a tile is credited.
TEST(Tile, MoveCreditTimeComesFromTheRules)
{
    FlocktapRulesTestSupport::UseFlocktapRules({}, "Extra Time for Credit=3\r\n");
    std::unique_ptr<CTile> tile = PlayableTile();
    tile->SetMovedByPlayer(4);
    EXPECT_EQ(3u, tile->GetStepsUntilClearMovedBy());
    // The counter goes 3, 2, 1, 0 with the credit still held, and only the fourth update clears
    // it.
    for (int i = 0; i < 3; ++i)
        tile->UpdateMoveCredit();
    EXPECT_EQ(4u, tile->GetMovedByPlayer());
    tile->UpdateMoveCredit();
    EXPECT_EQ(TILE_NO_PLAYER, tile->GetMovedByPlayer());
}

// ---- checksum -----------------------------------------------------------------------------------

TEST(Tile, ChecksumFeedsTheLayoutBytesInOrder)
{
    // The checksum itself does not need the rules; the SetMovedByPlayer call further down does.
    FlocktapRulesTestSupport::UseFlocktapRules();
    std::unique_ptr<CTile> tile = PlayableTile(7);
    tile->SetPreFilled(true);
    tile->SetLocked(2);
    // The lock count 2 and the style 7 take four bytes each, lowest byte first, and the other four
    // bytes are single flags: 3 + 4 + 1 + 4 = 12.
    const uint8_t bytes[] = { 1, 0, 1, 2, 0, 0, 0, 0, 7, 0, 0, 0 };
    // zlib's own crc32 over the bytes is an independent reference for the whole Begin, Add, End
    // sequence. The literal after it also catches a change made to the tile's byte order and to
    // this list together.
    EXPECT_EQ(uint32_t(crc32(0, bytes, sizeof(bytes))), Checksum(*tile));
    EXPECT_EQ(0xBC93F101u, Checksum(*tile));

    // What play and the editor's debug view change, and the decoration, are not the layout.
    const uint32_t layout = Checksum(*tile);
    tile->SetBackgroundArt(3);
    tile->SetOwningPlayer(1);
    tile->SetMovedByPlayer(2);
    tile->SetPartiallyCompleted(true);
    // The update ages the tile and marks it once incomplete, so this also keeps those two values
    // out of the checksum.
    tile->Update();
    tile->m_FadeAlpha = 0.5f;
    tile->m_ClearProgress = 0.5f;
    tile->m_Matched = 1;
    tile->m_VariantNumber = 4321;
    EXPECT_EQ(layout, Checksum(*tile));

    // Each field of the layout changes it.
    struct Case { const char* what; std::function<void(CTile&)> change; };
    // The lock count 0x102 keeps the low byte 2, and the style 0x10007 keeps the low sixteen bits
    // at 7. Only a checksum that reads the higher bytes can tell them from the base tile.
    const Case cases[] = {
        { "playable", [](CTile& t) { t.SetPlayable(false); } },
        { "spawn point", [](CTile& t) { t.SetSpawnPoint(true); } },
        { "prefilled", [](CTile& t) { t.SetPreFilled(false); } },
        { "locks", [](CTile& t) { t.SetLocked(0x102); } },
        { "completed", [](CTile& t) { t.SetCompleted(true); } },
        { "style", [](CTile& t) { t.SetTileStyle(0x10007); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new tile with the base layout, so that the one change alone
        // accounts for a different checksum.
        std::unique_ptr<CTile> changed = PlayableTile(7);
        changed->SetPreFilled(true);
        changed->SetLocked(2);
        c.change(*changed);
        EXPECT_NE(layout, Checksum(*changed));
    }
    // A board chains its tiles in grid order.
    std::unique_ptr<CTile> other = NewTile();
    // The result of one tile is the starting value of the next, with a single Begin and End around
    // the chain. The two tiles have different layouts; with equal ones the order could not show.
    uint32_t ab = CRC32End(other->AddToChecksum(tile->AddToChecksum(CRC32Begin())));
    uint32_t ba = CRC32End(tile->AddToChecksum(other->AddToChecksum(CRC32Begin())));
    EXPECT_NE(ab, ba);
}

// ---- the level editor's marks -------------------------------------------------------------------

class TileEditorMarks : public FontTestSupport::CFontTest
{
protected:
    // The editor window is made here but not registered: each test calls SetLevelEditorWindow when
    // it wants the marks, so that one of them can draw without it first.
    void SetUp() override
    {
        CFontTest::SetUp();
        m_pFont = new (__FILE__, __LINE__) CFont;
        m_pEditor = new (__FILE__, __LINE__) CJWindow(nullptr, "Level Editor");
        m_pEditor->SetFont(m_pFont);
    }
    void TearDown() override
    {
        // The registration is cleared first, so that the global pointer never refers to a deleted
        // window. The window then goes before the font it was given.
        SetLevelEditorWindow(nullptr);
        delete m_pEditor;
        delete m_pFont;
    }

    // The fixture owns both objects and deletes them itself. Starting at null keeps those deletes
    // harmless if SetUp ends early.
    CFont*      m_pFont = nullptr;
    CJWindow*   m_pEditor = nullptr;
};

TEST_F(TileEditorMarks, MarksAreCentredOnTheCellInTheEditorsFont)
{
    struct Case { bool playable, spawn, prefilled; const char* marks; };
    // "S" needs both the spawn flag and a playable cell, while "P" depends on the prefilled flag
    // alone, even outside the play area. When both apply, "S" comes first.
    const Case cases[] = {
        { true, true, true, "SP" },
        { true, true, false, "S" },
        { false, true, true, "P" },         // a spawn point outside the play area is no spawn point
        { true, false, true, "P" },
        { false, true, false, "" },
        { true, false, false, "" },
    };
    SetLevelEditorWindow(m_pEditor);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.playable << c.spawn << c.prefilled);
        std::unique_ptr<CTile> tile = NewTile();
        tile->SetPlayable(c.playable);
        tile->SetSpawnPoint(c.spawn);
        tile->SetPreFilled(c.prefilled);
        CFrame drawn, expected;
        drawn.Create(200, 120, 32);
        expected.Create(200, 120, 32);
        tile->DrawEditorMarks(&drawn, 60, 30);
        // The tile is drawn with its corner at (60, 30), and the expected text is centred 20
        // pixels further along each axis, the middle of a 40-pixel cell. Drawing it with the same
        // font avoids stored pixels that would depend on the font's rendering.
        m_pFont->DrawText(&expected, 80, 50, CJString(c.marks), TEXT_ALIGN_CENTER);
        EXPECT_TRUE(FontTestSupport::SamePixels(expected, drawn));
        // Two blank frames would also compare as equal, so this makes sure that something was
        // drawn exactly when marks are expected.
        EXPECT_EQ(*c.marks != 0, FontTestSupport::AnyVisible(drawn, 0, 0, 200, 120));
    }
}

TEST_F(TileEditorMarks, NothingWithoutALevelEditorWindow)
{
    std::unique_ptr<CTile> tile = PlayableTile();
    tile->SetSpawnPoint(true);
    tile->SetPreFilled(true);
    CFrame drawn;
    drawn.Create(200, 120, 32);
    tile->DrawEditorMarks(&drawn, 60, 30);
    EXPECT_FALSE(FontTestSupport::AnyVisible(drawn, 0, 0, 200, 120));
    // The same tile and frame are used again. The frame was just found blank, so anything visible
    // now comes from the second call, and registering the window is the only difference.
    SetLevelEditorWindow(m_pEditor);
    tile->DrawEditorMarks(&drawn, 60, 30);
    EXPECT_TRUE(FontTestSupport::AnyVisible(drawn, 60, 30, 100, 70)) << "inside the cell";
}
