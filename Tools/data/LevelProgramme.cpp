#include "LevelProgramme.h"
#include "PictureRecipe.h"

#include "BoardLayout.h"
#include "ClassInfo.h"
#include "FrameList.h"
#include "Property.h"
#include "PropertyTypes.h"
#include "Tile.h"
#include "ValueProperties.h"

#include <math.h>
#include <stdio.h>

#include <algorithm>

IMPLEMENT_CLASS_INFO(CLevelProgramme, 1.0f)
{
    CLASS_PROPERTY(CJStringProperty, "Board Names", nullptr, m_BoardNames, PROPERTY_SHOWN, "", nullptr);
    CLASS_PROPERTY(CJStringProperty, "Level Set", nullptr, m_LevelSet, PROPERTY_SHOWN, "", nullptr);
    CLASS_PROPERTY(CUintProperty, "Seed", nullptr, m_Seed, PROPERTY_SHOWN, 1u, nullptr, 0u, 0u);
    CLASS_PROPERTY(CUintProperty, "Level Count", nullptr, m_LevelCount, PROPERTY_SHOWN, 1u, nullptr, 1u, 99u);
    CLASS_PROPERTY(CUintProperty, "Open Levels", nullptr, m_OpenLevels, PROPERTY_SHOWN, 0u, nullptr, 0u, 99u);
    CLASS_PROPERTY(CUintProperty, "First Locked Level", nullptr, m_FirstLockedLevel, PROPERTY_SHOWN, 100u, nullptr, 1u, 100u);
    CLASS_PROPERTY(CUintProperty, "First Undo Level", nullptr, m_FirstUndoLevel, PROPERTY_SHOWN, 100u, nullptr, 1u, 100u);
    CLASS_PROPERTY(CUintProperty, "First Double Lock Level", nullptr, m_FirstDoubleLockLevel, PROPERTY_SHOWN, 100u, nullptr,
                   1u, 100u);
    CLASS_PROPERTY(CUintProperty, "First Double Completion Level", nullptr, m_FirstDoubleCompletionLevel, PROPERTY_SHOWN,
                   100u, nullptr, 1u, 100u);
    CLASS_PROPERTY(CUintProperty, "Hardest From", nullptr, m_HardestFrom, PROPERTY_SHOWN, 100u, nullptr, 1u, 100u);
    CLASS_PROPERTY(CUintProperty, "Smallest Size", nullptr, m_SmallestSize, PROPERTY_SHOWN, 6u, nullptr, 6u, 12u);
    CLASS_PROPERTY(CUintProperty, "Largest Size", nullptr, m_LargestSize, PROPERTY_SHOWN, 12u, nullptr, 6u, 12u);
    CLASS_PROPERTY(CFloatProperty, "First Seconds Per Break", "Seconds", m_FirstSecondsPerBreak, PROPERTY_SHOWN, 6.0f,
                   nullptr, 2.5f, 60.0f, 0.1f);
    CLASS_PROPERTY(CFloatProperty, "Last Seconds Per Break", "Seconds", m_LastSecondsPerBreak, PROPERTY_SHOWN, 3.0f,
                   nullptr, 2.5f, 60.0f, 0.1f);
    CLASS_PROPERTY(CFloatProperty, "Minimum Minutes", "Minutes", m_MinimumMinutes, PROPERTY_SHOWN, 2.0f, nullptr, 2.0f,
                   60.0f, 0.5f);
    CLASS_PROPERTY(CBoolProperty, "Mark Completed", nullptr, m_MarkCompleted, PROPERTY_SHOWN, 1u, nullptr);
}

CLevelProgramme::CLevelProgramme()      { ResetToDefaults(); }
CLevelProgramme::~CLevelProgramme()     { DestructOwnProperties(); }

namespace {

// A shape grid: true where the cell is playable.
class CShape
{
public:
    CShape(int columns, int rows) : m_Columns(columns), m_Rows(rows), m_Cells(size_t(columns * rows), true) {}

    bool At(int c, int r) const
    {
        return c >= 0 && r >= 0 && c < m_Columns && r < m_Rows && m_Cells[size_t(r * m_Columns + c)];
    }
    // Clears the cell and its mirror image across the vertical centre line.
    void ClearMirrored(int c, int r)
    {
        if (c < 0 || r < 0 || c >= m_Columns || r >= m_Rows)
            return;
        m_Cells[size_t(r * m_Columns + c)] = false;
        m_Cells[size_t(r * m_Columns + (m_Columns - 1 - c))] = false;
    }
    void Set(int c, int r, bool playable)   { m_Cells[size_t(r * m_Columns + c)] = playable; }

    // Whether the cell lies in a straight run of three playable cells, across or down.
    bool IsOnLineOfThree(int c, int r) const
    {
        for (int start = -2; start <= 0; ++start) {
            if (At(c + start, r) && At(c + start + 1, r) && At(c + start + 2, r))
                return true;
            if (At(c, r + start) && At(c, r + start + 1) && At(c, r + start + 2))
                return true;
        }
        return false;
    }

    // Takes away every cell that no line of three passes (again until none is left), then every
    // cell outside the largest piece of side-connected cells. Mirror images stay mirrored.
    void Tidy()
    {
        for (bool changed = true; changed;) {
            changed = false;
            std::vector<bool> keep = m_Cells;
            for (int r = 0; r < m_Rows; ++r)
                for (int c = 0; c < m_Columns; ++c)
                    if (At(c, r) && !IsOnLineOfThree(c, r)) {
                        keep[size_t(r * m_Columns + c)] = false;
                        changed = true;
                    }
            m_Cells = keep;
        }
        std::vector<int> piece(m_Cells.size(), -1);
        int best = -1;
        size_t bestSize = 0;
        for (int start = 0; start < m_Columns * m_Rows; ++start) {
            if (!m_Cells[size_t(start)] || piece[size_t(start)] >= 0)
                continue;
            std::vector<int> stack{ start };
            piece[size_t(start)] = start;
            size_t size = 0;
            while (!stack.empty()) {
                const int at = stack.back();
                stack.pop_back();
                ++size;
                const int c = at % m_Columns, r = at / m_Columns;
                const int next[4][2] = { { c - 1, r }, { c + 1, r }, { c, r - 1 }, { c, r + 1 } };
                for (const auto& n : next)
                    if (At(n[0], n[1]) && piece[size_t(n[1] * m_Columns + n[0])] < 0) {
                        piece[size_t(n[1] * m_Columns + n[0])] = start;
                        stack.push_back(n[1] * m_Columns + n[0]);
                    }
            }
            if (size > bestSize)
                best = start, bestSize = size;
        }
        for (size_t i = 0; i < m_Cells.size(); ++i)
            m_Cells[i] = m_Cells[i] && piece[i] == best;
    }

    int Count() const           { return int(std::count(m_Cells.begin(), m_Cells.end(), true)); }

    int m_Columns, m_Rows;
    std::vector<bool> m_Cells;
};

// The family of shapes. Open shapes are the rectangle and the rectangle with clipped corners.
enum EShapeKind { SHAPE_RECTANGLE, SHAPE_CLIPPED, SHAPE_OCTAGON, SHAPE_RING, SHAPE_TWIN_TOWERS, SHAPE_PILLARS,
                  SHAPE_CROSS, SHAPE_BOWL, SHAPE_REEF, SHAPE_KIND_COUNT };
const char* const kShapeNames[SHAPE_KIND_COUNT] = { "rectangle", "clipped rectangle", "octagon", "ring", "twin towers",
                                                    "pillars", "cross", "bowl", "reef" };

int Below(CPaintRandom& random, int count)      { return count > 0 ? int(random.Next() % uint32_t(count)) : 0; }

CShape MakeShape(EShapeKind kind, int columns, int rows, CPaintRandom& random)
{
    CShape shape(columns, rows);
    const int half = (columns + 1) / 2;
    switch (kind) {
    case SHAPE_RECTANGLE:
        break;
    case SHAPE_CLIPPED:
        shape.ClearMirrored(0, 0);
        shape.ClearMirrored(0, rows - 1);
        break;
    case SHAPE_OCTAGON: {
        const int cut = 2 + Below(random, std::max(1, std::min(columns, rows) / 4));
        for (int r = 0; r < cut; ++r)
            for (int c = 0; c < cut - r; ++c) {
                shape.ClearMirrored(c, r);
                shape.ClearMirrored(c, rows - 1 - r);
            }
        break;
    }
    case SHAPE_RING: {
        // A hole in the middle with bands of at least three cells around it.
        const int holeColumns = std::max(1, columns - 6 - Below(random, 2) * 2), holeRows = std::max(1, rows - 6 - Below(random, 2));
        const int left = (columns - holeColumns) / 2, top = (rows - holeRows) / 2;
        for (int r = top; r < top + holeRows; ++r)
            for (int c = left; c < left + holeColumns; ++c)
                shape.ClearMirrored(c, r);
        break;
    }
    case SHAPE_TWIN_TOWERS: {
        // A notch from the top between two towers.
        const int width = std::max(1, columns - 6 - Below(random, 2) * 2), depth = 2 + Below(random, std::max(1, rows / 3));
        for (int r = 0; r < depth; ++r)
            for (int c = (columns - width) / 2; c < (columns - width) / 2 + width; ++c)
                shape.ClearMirrored(c, r);
        break;
    }
    case SHAPE_PILLARS: {
        // Two rock pillars standing inside the field.
        const int column = 2 + Below(random, std::max(1, half - 4));
        const int top = 2 + Below(random, 2), bottom = rows - 3 - Below(random, 2);
        for (int r = top; r <= bottom; ++r)
            shape.ClearMirrored(column, r);
        break;
    }
    case SHAPE_CROSS: {
        const int cutColumns = 2 + Below(random, std::max(1, columns / 4)), cutRows = 2 + Below(random, std::max(1, rows / 4));
        for (int r = 0; r < cutRows; ++r)
            for (int c = 0; c < cutColumns; ++c) {
                shape.ClearMirrored(c, r);
                shape.ClearMirrored(c, rows - 1 - r);
            }
        break;
    }
    case SHAPE_BOWL: {
        // Wide at the top, narrowing towards the bottom by a cell every two rows.
        const int steps = std::min(half - 2, 2 + Below(random, 2));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < steps - (rows - 1 - r) / 2; ++c)
                shape.ClearMirrored(c, r);
        break;
    }
    case SHAPE_REEF: {
        // Scattered rocks, mirrored; the tidying takes away what no line passes any more.
        const int rocks = 2 + Below(random, 3);
        for (int i = 0; i < rocks; ++i)
            shape.ClearMirrored(Below(random, half), 1 + Below(random, std::max(1, rows - 2)));
        break;
    }
    default:
        break;
    }
    shape.Tidy();
    return shape;
}

// Whether an empty cell of the stored board is ever given a tile: it is a spawn point free of locks,
// or a path of empty playable cells leads from it, straight or diagonally upwards, to one. A locked
// cell always holds its tile, so nothing falls through it.
bool CanBeFilled(const CShape& shape, const std::vector<uint32_t>& locks, const std::vector<bool>& spawns, int c, int r,
                 std::vector<int>& memo)
{
    const size_t i = size_t(r * shape.m_Columns + c);
    if (memo[i] >= 0)
        return memo[i] != 0;
    bool result;
    if (!shape.At(c, r) || locks[i] != 0)
        result = spawns[i] && shape.At(c, r) && locks[i] == 0;
    else if (spawns[i])
        result = true;
    else if (r < 1)
        result = false;
    else
        result = CanBeFilled(shape, locks, spawns, c, r - 1, memo) ||
                 (c > 0 && CanBeFilled(shape, locks, spawns, c - 1, r - 1, memo)) ||
                 (c + 1 < shape.m_Columns && CanBeFilled(shape, locks, spawns, c + 1, r - 1, memo));
    memo[i] = result ? 1 : 0;
    return result;
}

// Every playable cell can be filled; a locked cell counts by the cell it leaves once unlocked.
bool IsEveryCellFillable(const CShape& shape, const std::vector<uint32_t>& locks, const std::vector<bool>& spawns)
{
    std::vector<uint32_t> unlocked(locks.size(), 0);
    for (int r = 0; r < shape.m_Rows; ++r)
        for (int c = 0; c < shape.m_Columns; ++c) {
            if (!shape.At(c, r))
                continue;
            std::vector<int> memo(locks.size(), -1);
            const size_t i = size_t(r * shape.m_Columns + c);
            // The cell itself may be locked: it is filled when it has lost its locks.
            std::vector<uint32_t> own = locks;
            own[i] = 0;
            if (!CanBeFilled(shape, own, spawns, c, r, memo))
                return false;
        }
    return true;
}

// Whether the shape plays from every start: that many random fills with the level's tile kinds,
// each settled as the level start settles it (the tiles of every run drawn again until none is
// left), each leave a swap of two side neighbours free of locks that makes a run.
bool PlaysFromEveryStart(const CShape& shape, const std::vector<uint32_t>& locks, int kinds, uint32_t fills, uint32_t seed)
{
    const int columns = shape.m_Columns, rows = shape.m_Rows;
    std::vector<int> value(size_t(columns * rows), -1);
    auto at = [&](int c, int r) { return c < 0 || r < 0 || c >= columns || r >= rows ? -1 : value[size_t(r * columns + c)]; };
    auto inRun = [&](int c, int r) {
        const int v = at(c, r);
        if (v <= 0)
            return false;
        int across = 1, down = 1;
        for (int x = c - 1; at(x, r) == v; --x)
            ++across;
        for (int x = c + 1; at(x, r) == v; ++x)
            ++across;
        for (int y = r - 1; at(c, y) == v; --y)
            ++down;
        for (int y = r + 1; at(c, y) == v; ++y)
            ++down;
        return across >= 3 || down >= 3;
    };
    CPaintRandom random(seed);
    for (uint32_t fill = 0; fill < fills; ++fill) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                value[size_t(r * columns + c)] = shape.At(c, r) ? 1 + Below(random, kinds) : -1;
        for (bool runs = true; runs;) {
            std::vector<size_t> matched;
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < columns; ++c)
                    if (inRun(c, r))
                        matched.push_back(size_t(r * columns + c));
            runs = !matched.empty();
            for (size_t i : matched)
                value[i] = 1 + Below(random, kinds);
        }
        bool swap = false;
        for (int r = 0; r < rows && !swap; ++r)
            for (int c = 0; c < columns && !swap; ++c) {
                const size_t a = size_t(r * columns + c);
                if (value[a] <= 0 || locks[a] != 0)
                    continue;
                const int next[2][2] = { { c + 1, r }, { c, r + 1 } };
                for (const auto& n : next) {
                    if (at(n[0], n[1]) <= 0 || locks[size_t(n[1] * columns + n[0])] != 0)
                        continue;
                    const size_t b = size_t(n[1] * columns + n[0]);
                    std::swap(value[a], value[b]);
                    swap = swap || inRun(c, r) || inRun(n[0], n[1]);
                    std::swap(value[a], value[b]);
                }
            }
        if (!swap)
            return false;
    }
    return true;
}

void SetProperty(CObject* object, const char* name, const std::string& value)
{
    CProperty* property = object->GetClassInfo()->FindProperty(name);
    if (!property || !property->ReadText(object, CJString(value.c_str()), nullptr)) {
        fprintf(stderr, "marlowind_data: the board has no property \"%s\"\n", name);
        exit(1);
    }
}

std::string FormatNumber(double value)
{
    char text[32];
    snprintf(text, sizeof(text), "%g", value);
    return text;
}

} // namespace

std::string CLevelProgramme::GetBoardName(uint32_t level) const
{
    std::string name = m_BoardNames.GetText();
    const size_t at = name.find("##");
    if (at != std::string::npos) {
        char number[16];
        snprintf(number, sizeof(number), "%02u", level);
        name.replace(at, 2, number);
    }
    return name;
}

CBoardLayout* CLevelProgramme::MakeBoard(uint32_t level) const
{
    CPaintRandom random(m_Seed * 7919u + level * 104729u);
    const int smallest = int(m_SmallestSize), largest = int(std::max(m_LargestSize, m_SmallestSize));
    const bool open = level <= m_OpenLevels;
    int columns, rows;
    if (open) {
        columns = rows = std::min(largest, smallest + int(level - 1) / 2);
    } else {
        // Growing from one above the smallest to the largest by the hardest levels.
        const uint32_t span = m_HardestFrom > m_OpenLevels + 1 ? m_HardestFrom - m_OpenLevels - 1 : 1;
        const double progress = std::min(1.0, double(level - m_OpenLevels - 1) / double(span));
        const double base = std::min(double(largest), smallest + 1 + progress * (largest - smallest - 1));
        columns = std::max(smallest, std::min(largest, int(lround(base)) + Below(random, 3) - 1));
        rows = std::max(smallest, std::min(largest, int(lround(base)) + Below(random, 3) - 1));
        if (level >= m_HardestFrom)
            columns = largest, rows = largest - Below(random, 2);
    }

    // The tile kinds of the level's background: 6 on the first three of every six, else 7.
    const int kinds = (level - 1) % 6 < 3 ? 6 : 7;
    EShapeKind kind = SHAPE_RECTANGLE;
    CShape shape(columns, rows);
    std::vector<bool> spawns;
    std::vector<uint32_t> locks;
    uint32_t lockCount = 0;
    for (int growth = 0;; ++growth) {
        // A shape that keeps enough of its rectangle; the open levels are rectangles, clipped or not.
        for (int attempt = 0;; ++attempt) {
            if (open)
                kind = level % 2 == 0 && growth == 0 ? SHAPE_CLIPPED : SHAPE_RECTANGLE;
            else if (attempt < 20)
                kind = EShapeKind(SHAPE_OCTAGON + Below(random, SHAPE_KIND_COUNT - SHAPE_OCTAGON));
            else
                kind = SHAPE_CLIPPED;
            shape = MakeShape(kind, columns, rows, random);
            if (shape.Count() >= std::max(30, columns * rows * 11 / 20))
                break;
        }

        // New tiles enter at the top of every column piece.
        const size_t cells = size_t(columns * rows);
        spawns.assign(cells, false);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                spawns[size_t(r * columns + c)] = shape.At(c, r) && !shape.At(c, r - 1);

        // Locks on cells below the top, where gravity still reaches every cell around them.
        locks.assign(cells, 0);
        lockCount = 0;
        if (level >= m_FirstLockedLevel) {
            const double share = 0.04 + 0.12 * std::min(1.0, double(level - m_FirstLockedLevel) /
                                                             double(std::max(1u, m_LevelCount - m_FirstLockedLevel)));
            const uint32_t wanted = std::max(2u, uint32_t(lround(shape.Count() * share)));
            for (int attempt = 0; attempt < 400 && lockCount < wanted; ++attempt) {
                const int c = Below(random, columns), r = Below(random, rows);
                const size_t i = size_t(r * columns + c);
                if (!shape.At(c, r) || spawns[i] || locks[i] != 0)
                    continue;
                locks[i] = level >= m_FirstDoubleLockLevel && lockCount % 3 == 0 ? 2u : 1u;
                if (IsEveryCellFillable(shape, locks, spawns))
                    ++lockCount;
                else
                    locks[i] = 0;
            }
        }

        // A board that can leave a player without a move at the start grows by a row and a column
        // (a board of the largest size takes another shape).
        if (PlaysFromEveryStart(shape, locks, kinds, 4000, m_Seed + level))
            break;
        if (growth >= 12) {
            fprintf(stderr, "marlowind_data: level %u of the programme with seed %u finds no shape that plays from "
                            "every start\n", level, m_Seed);
            exit(1);
        }
        if (columns < largest && rows < largest)
            ++columns, ++rows;
        else if (columns < largest)
            ++columns;
        else if (rows < largest)
            ++rows;
    }

    const bool hasUndo = level >= m_FirstUndoLevel;
    const bool doubleCompletion = level >= m_FirstDoubleCompletionLevel &&
                                  ((level - m_FirstDoubleCompletionLevel) % 3 == 0 || level >= m_HardestFrom);

    // The time: seconds per break falling to the last value by the hardest levels; every lock
    // counts as one more break.
    const double ramp = m_HardestFrom > 1 ? std::min(1.0, double(level - 1) / double(m_HardestFrom - 1)) : 1.0;
    const double secondsPerBreak = m_FirstSecondsPerBreak + (m_LastSecondsPerBreak - m_FirstSecondsPerBreak) * ramp;
    uint32_t lockWork = 0;
    for (uint32_t lock : locks)
        lockWork += lock;
    const double breaks = double(shape.Count()) * (doubleCompletion ? 2.0 : 1.0) + lockWork;
    const double minutes = std::max(double(m_MinimumMinutes), ceil(breaks * secondsPerBreak / 30.0) * 0.5);

    CBoardLayout* board = new ("Tools/data/LevelProgramme.cpp", __LINE__) CBoardLayout;
    char comment[160];
    snprintf(comment, sizeof(comment), "Level %u: %s, %d boxes, %u locks, seed %u", level, kShapeNames[kind],
             shape.Count(), lockCount, m_Seed);
    SetProperty(board, "Comment", comment);
    SetProperty(board, "Size", std::to_string(columns) + "," + std::to_string(rows));
    SetProperty(board, "Time to play", FormatNumber(minutes));
    SetProperty(board, "Requires Double Completion", doubleCompletion ? "1" : "0");
    SetProperty(board, "Has Undo Piece", hasUndo ? "1" : "0");
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            CTile* tile = board->GetTile(c, r);
            const size_t i = size_t(r * columns + c);
            tile->SetPlayable(shape.At(c, r));
            tile->SetPreFilled(shape.At(c, r));
            tile->SetSpawnPoint(spawns[i]);
            tile->SetLocked(locks[i]);
        }
    // The rims: a cell off the play area beside it shows the rock and coral edge of its playable
    // side neighbours ("Edge" + the mask + 1; bits 1 up, 2 right, 4 down, 8 left).
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            if (shape.At(c, r))
                continue;
            const int mask = (shape.At(c, r - 1) ? 1 : 0) | (shape.At(c + 1, r) ? 2 : 0) | (shape.At(c, r + 1) ? 4 : 0) |
                             (shape.At(c - 1, r) ? 8 : 0);
            if (mask == 0)
                continue;
            char name[32];
            snprintf(name, sizeof(name), "Board/Edge %02d", mask + 1);
            const int32_t frame = GetFramesList()->FindIndex(name, -1);
            if (frame <= 0) {
                fprintf(stderr, "marlowind_data: the boards need the picture \"%s\"\n", name);
                exit(1);
            }
            board->GetTile(c, r)->SetBackgroundArt(frame);
        }
    if (m_MarkCompleted)
        SetProperty(board, "Has Been Completed With CRC", std::to_string(board->ComputeCRC()));
    return board;
}
