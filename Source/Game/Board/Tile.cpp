// Board cells: their property table, run-time state and per-update steps.
#include "Tile.h"

#include "FlocktapRules.h"
#include "Font.h"
#include "FrameList.h"
#include "JString.h"
#include "JWindow.h"
#include "ListChoiceProperty.h"
#include "PropertyTypes.h"
#include "RandomGenerator.h"
#include "TileStyleSheet.h"
#include "ZipFile.h"

namespace {

// A drawn-off tile slides back at 320 pixels a second: 16/3 pixels in each 1/60 s update.
const float kSlidePerUpdate = 320.0f / 60.0f;

// One step of the slide toward 0; it never passes 0.
float SlideTowardZero(float offset)
{
    if (offset > 0.0f) {
        // A tile 40 pixels off needs eight updates: seven leave about 2.67, and the eighth would
        // pass 0, so it is cut to 0.
        offset -= kSlidePerUpdate;
        // The cut lands on exactly 0. UpdateMoveCredit compares the offsets with 0 by !=, so a
        // small remainder or a swing around 0 would hold the credit for good.
        if (offset < 0.0f)
            offset = 0.0f;
    } else if (offset < 0.0f) {
        offset += kSlidePerUpdate;
        if (offset > 0.0f)
            offset = 0.0f;
    }
    return offset;
}

// A cell is drawn from its top-left corner; the marks are centred on the 40 x 40 cell.
const int32_t kCellHalfSize = 20;

} // namespace

// The "Debug/" values show play's state in the object editor; authors cannot change them there.
IMPLEMENT_CLASS_INFO(CTile, 1.0f)
{
    CLASS_PROPERTY(CListProperty, "TileStyle", nullptr, m_TileStyle, PROPERTY_SUMMARY, GetTileStyleSheetArray(),
                   nullptr, nullptr, 0);
    CLASS_PROPERTY(CBoolProperty, "Has Been Completed", nullptr, m_HasBeenCompleted, PROPERTY_SUMMARY, 0u, nullptr);
    CLASS_PROPERTY(CBoolProperty, "Debug/Has Been Partially Completed", nullptr, m_HasBeenPartiallyCompleted,
                   PROPERTY_READ_ONLY, 0u, nullptr);
    CLASS_PROPERTY(CBoolProperty, "Debug/Was Once Incomplete", nullptr, m_WasOnceIncomplete, PROPERTY_READ_ONLY,
                   0u, nullptr);
    CLASS_PROPERTY(CBoolProperty, "Is Playable", nullptr, m_IsPlayable, PROPERTY_SUMMARY, 0u, nullptr);
    CLASS_PROPERTY(CBoolProperty, "Is PreFilled", nullptr, m_IsPreFilled, PROPERTY_SUMMARY, 0u, nullptr);
    // Equal limits: the full 32-bit range.
    CLASS_PROPERTY(CUintProperty, "Locked", nullptr, m_Locked, PROPERTY_SUMMARY, 0u, nullptr, 0u, 0u);
    CLASS_PROPERTY(CBoolProperty, "Is Spawn Point", nullptr, m_IsSpawnPoint, PROPERTY_SUMMARY, 0u, nullptr);
    CLASS_PROPERTY(CListProperty, "Background Art", nullptr, m_BackgroundArt, PROPERTY_SUMMARY, GetFramesList(),
                   nullptr, nullptr, 0);
    CLASS_PROPERTY(CUintProperty, "Debug/Owning Player", nullptr, m_OwningPlayer, PROPERTY_READ_ONLY,
                   TILE_NO_PLAYER, nullptr, 0u, 0u);
    CLASS_PROPERTY(CUintProperty, "Debug/Moved by Player", nullptr, m_MovedByPlayer, PROPERTY_READ_ONLY,
                   TILE_NO_PLAYER, nullptr, 0u, 0u);
    CLASS_PROPERTY(CUintProperty, "Debug/Steps Until Clear Moved By", nullptr, m_StepsUntilClearMovedBy,
                   PROPERTY_READ_ONLY, 0u, nullptr, 0u, 0u);
}

CTile::CTile()
    : m_FishReleased(0), m_RestingAge(0), m_Matched(0), m_FadeAlpha(1.0f), m_ClearProgress(0.0f),
      m_CanSwapRight(0), m_CanSwapDown(0), m_Reachable(0), m_ReachablePending(0), m_DrawnAnimating(0),
      m_DrawnStyle(0), m_DrawOffsetX(0.0f), m_DrawOffsetY(0.0f), m_VariantNumber(0),
      m_IsPlayable(0), m_IsSpawnPoint(0), m_IsPreFilled(0), m_Locked(0), m_TileStyle(0),
      m_HasBeenCompleted(0), m_HasBeenPartiallyCompleted(0), m_WasOnceIncomplete(0), m_BackgroundArt(0),
      m_OwningPlayer(TILE_NO_PLAYER), m_MovedByPlayer(TILE_NO_PLAYER), m_StepsUntilClearMovedBy(0)
{
    // The property table covers only the stored members. The run-time ones get their values from
    // the initialiser list alone, so a new run-time member must be added there.
    ResetToDefaults();
    // Each tile made takes a number from the shared generator, so making more or fewer tiles
    // shifts what its later users draw, such as the music choice.
    m_VariantNumber = g_RandomGeneratorA.NextBelow(5000);
}

// ---- the tile in the cell ---------------------------------------------------------------------

void CTile::SetTileStyleIfPlayable(uint32_t style)
{
    // 499 passes; 500 and the board's 65535 are refused. 0 passes too and empties the cell. The
    // resting age and the move credit stay as they were.
    if (style >= TILE_STYLE_LIMIT || !m_IsPlayable)
        return;
    m_TileStyle = int32_t(style);
}

CTileStyleSheet* CTile::GetTileStyleSheet() const
{
    // A negative value turns into a huge index here and so counts as past the end. The list owns
    // the sheet and may free it when it reloads, so callers should not keep the pointer.
    return GetTileStyleSheetArray()->GetItem(uint32_t(m_TileStyle));
}

// ---- players and stuck detection ----------------------------------------------------------------

void CTile::SetMovedByPlayer(uint32_t player)
{
    m_MovedByPlayer = player;
    // The count starts afresh at each call, so the latest mover takes over the credit with the
    // full time.
    m_StepsUntilClearMovedBy = GetExtraTimeForCredit();
}

void CTile::MarkReachable()
{
    // A tile already visited or already waiting is not queued again; this lets a spread from
    // neighbour to neighbour come to an end.
    if (!m_Reachable && !m_ReachablePending)
        m_ReachablePending = 1;
}

// ---- queries ------------------------------------------------------------------------------------

bool CTile::IsSettledPlayable() const
{
    // Unlike CanBeSwapped, this also accepts an empty or a locked cell.
    return m_IsPlayable && m_ClearProgress <= 0.0f;
}

bool CTile::ShowsNoMoveMark() const
{
    // A tile that is only pending still counts as stuck here, so ask once the pending visits are
    // done.
    return m_IsPlayable && m_TileStyle != 0 && !m_Reachable && m_WasOnceIncomplete;
}

// ---- every play-step update ---------------------------------------------------------------------

void CTile::Update()
{
    m_DrawOffsetX = SlideTowardZero(m_DrawOffsetX);
    m_DrawOffsetY = SlideTowardZero(m_DrawOffsetY);
    if (m_TileStyle != 0 && m_RestingAge < TILE_MAX_RESTING_AGE)
        ++m_RestingAge;
    // Update never takes this back: a cell completed later keeps the note, while one complete from
    // its first update never gets it and shows no mark.
    if (!m_HasBeenCompleted)
        m_WasOnceIncomplete = 1;
}

// The credit waits while the tile moves: being cleared, sliding, or an empty cell of the play area
// (the tile has not arrived yet).
void CTile::UpdateMoveCredit()
{
    if (m_ClearProgress != 0.0f || m_DrawOffsetX != 0.0f || m_DrawOffsetY != 0.0f)
        return;
    if (m_IsPlayable && m_TileStyle == 0)
        return;
    // With a count of 2, two resting updates bring it to 0 and the third removes the player.
    if (m_StepsUntilClearMovedBy > 0)
        --m_StepsUntilClearMovedBy;
    else
        m_MovedByPlayer = TILE_NO_PLAYER;
}

// ---- checksum and editor view -------------------------------------------------------------------

uint32_t CTile::AddToChecksum(uint32_t crc) const
{
    // The order and width of these fields are part of the result: changing either gives the same
    // layout another checksum.
    crc = CRC32UpdateByte(crc, int(m_IsPlayable));
    crc = CRC32UpdateByte(crc, int(m_IsSpawnPoint));
    crc = CRC32UpdateByte(crc, int(m_IsPreFilled));
    crc = CRC32UpdateWord(crc, m_Locked);
    crc = CRC32UpdateByte(crc, int(m_HasBeenCompleted));
    // Background art, partial completion and the player fields are not fed in, so cells differing
    // only in those give the same checksum.
    crc = CRC32UpdateWord(crc, uint32_t(m_TileStyle));
    return crc;
}

void CTile::DrawEditorMarks(CFrameInterface* frame, int32_t x, int32_t y) const
{
    CJWindow* editor = GetLevelEditorWindow();
    if (!editor)
        return;
    CJString marks;
    // The spawn mark needs a playable cell but the fill mark does not; a cell with both shows
    // "SP".
    if (m_IsPlayable && m_IsSpawnPoint)
        marks += "S";
    if (m_IsPreFilled)
        marks += "P";
    CFont* font = editor->GetFont();
    if (marks.IsEmpty() || !font)
        return;
    font->DrawText(frame, x + kCellHalfSize, y + kCellHalfSize, marks, TEXT_ALIGN_CENTER);
}

uint32_t GetExtraTimeForCredit()
{
    // Read at each credit and copied into the tile, so a changed rule affects only later moves,
    // not counts already running.
    return GetFlocktapRules()->m_ExtraTimeForCredit;
}
