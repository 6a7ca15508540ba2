#include "TutorialPainter.h"
#include "PaintKit.h"

#include "FileFlags.h"
#include "ObjectFile.h"
#include "PropertyTypes.h"
#include "ValueProperties.h"

#include <stdio.h>

#include <map>
#include <string>

using namespace paint;

IMPLEMENT_CLASS_INFO(CTutorialPainter, 1.0f)
{
    CLASS_PROPERTY(CIntProperty, "Picture", nullptr, m_Picture, PROPERTY_SHOWN, 0, nullptr, 0,
                   int32_t(PICTURE_ARROW_UP));
    CLASS_PROPERTY(CColorProperty, "Water", nullptr, m_Water, PROPERTY_SHOWN, 30, 98, 124, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Deep", nullptr, m_Deep, PROPERTY_SHOWN, 8, 34, 58, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Accent", nullptr, m_Accent, PROPERTY_SHOWN, 246, 204, 96, 255, CColorProperty::Setter());
}

CTutorialPainter::CTutorialPainter()    { ResetToDefaults(); }
CTutorialPainter::~CTutorialPainter()   { DestructOwnProperties(); }

namespace {

std::string g_SourceFolder;

float Clamp01(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

// A painted picture in floating point, straight alpha.
struct SImage
{
    int                 m_Width = 0, m_Height = 0;
    std::vector<SColor> m_Pixels;

    SColor At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
            return SColor{ 0, 0, 0, 0 };
        return m_Pixels[size_t(y) * size_t(m_Width) + size_t(x)];
    }
};

// One of the game's pictures, painted from its recipe (at the phase given for an animation) exactly
// as the data tool paints it for the game. Each is painted once per card.
class CRecipeCache
{
public:
    const SImage& Get(const std::string& file, float phase = 0.0f)
    {
        const std::string key = file + "@" + std::to_string(phase);
        auto found = m_Images.find(key);
        if (found != m_Images.end())
            return found->second;
        if (g_SourceFolder.empty())
            FailDataBuild("the card pictures need the folder of the picture recipes");
        const std::string path = g_SourceFolder + "/" + file + ".txt";
        CObject* object = LoadObjectFromFile(path.c_str(), FILE_ABSOLUTE_PATH_FLAGS, false, nullptr, false);
        if (!object || !object->IsKindOf(CPictureRecipe::SGetClassInfo())) {
            delete object;
            FailDataBuild("a card picture shows \"" + file + "\", which is not a picture recipe of Pictures/");
        }
        CPictureRecipe* recipe = static_cast<CPictureRecipe*>(object);
        if (recipe->m_Frames > 0)
            recipe->m_pPainter->SetAnimationPhase(phase);
        CFrame frame;
        frame.Create(uint32_t(recipe->m_Size.x), uint32_t(recipe->m_Size.y), 32);
        CPaintRandom random(recipe->m_Seed);
        recipe->m_pPainter->Paint(&frame, random);
        SImage image;
        image.m_Width = recipe->m_Size.x;
        image.m_Height = recipe->m_Size.y;
        image.m_Pixels.resize(size_t(image.m_Width) * size_t(image.m_Height));
        const uint32_t* rows = frame.GetPlane0RowOffsets();
        for (int y = 0; y < image.m_Height; ++y)
            for (int x = 0; x < image.m_Width; ++x) {
                const uint8_t* p = frame.GetPixels() + (size_t(rows[y]) + size_t(x)) * 4;
                image.m_Pixels[size_t(y) * size_t(image.m_Width) + size_t(x)] =
                    SColor{ p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f };
            }
        delete recipe;
        return m_Images.emplace(key, std::move(image)).first->second;
    }

private:
    std::map<std::string, SImage> m_Images;
};

// Lays the picture over the canvas with its centre at (cx, cy), scaled, sampled bilinearly with
// premultiplied colours so that transparent pixels bleed no black.
void Place(CCanvas& canvas, const SImage& image, float cx, float cy, float scale = 1.0f, float opacity = 1.0f)
{
    const float halfW = image.m_Width * scale * 0.5f, halfH = image.m_Height * scale * 0.5f;
    const int x0 = std::max(0, int(floorf(cx - halfW))), x1 = std::min(canvas.m_Width, int(ceilf(cx + halfW)));
    const int y0 = std::max(0, int(floorf(cy - halfH))), y1 = std::min(canvas.m_Height, int(ceilf(cy + halfH)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const float u = (float(x) + 0.5f - cx) / scale + image.m_Width * 0.5f - 0.5f;
            const float v = (float(y) + 0.5f - cy) / scale + image.m_Height * 0.5f - 0.5f;
            const int iu = int(floorf(u)), iv = int(floorf(v));
            const float fu = u - float(iu), fv = v - float(iv);
            float r = 0, g = 0, b = 0, a = 0;
            const float weights[4] = { (1 - fu) * (1 - fv), fu * (1 - fv), (1 - fu) * fv, fu * fv };
            const SColor samples[4] = { image.At(iu, iv), image.At(iu + 1, iv), image.At(iu, iv + 1), image.At(iu + 1, iv + 1) };
            for (int i = 0; i < 4; ++i) {
                const float wa = weights[i] * samples[i].a;
                r += samples[i].r * wa;
                g += samples[i].g * wa;
                b += samples[i].b * wa;
                a += wa;
            }
            if (a <= 0.0f)
                continue;
            canvas.At(x, y) = Over(SColor{ r / a, g / a, b / a, 1.0f }, a * opacity, canvas.At(x, y));
        }
}

void Fill(CCanvas& canvas, const std::vector<CFPoint>& polygon, const SColor& color)
{
    const std::vector<float> coverage = Coverage(canvas.m_Width, canvas.m_Height, polygon);
    for (int y = 0; y < canvas.m_Height; ++y)
        for (int x = 0; x < canvas.m_Width; ++x) {
            const float c = coverage[size_t(y) * size_t(canvas.m_Width) + size_t(x)];
            if (c > 0.0f)
                canvas.At(x, y) = Over(color, c, canvas.At(x, y));
        }
}

// An arrow from one point to another: a shaft and a head at the end, or at both ends.
std::vector<CFPoint> ArrowShape(CFPoint from, CFPoint to, float shaft, float head, float headLength, bool both)
{
    const float length = std::max(1.0f, hypotf(to.x - from.x, to.y - from.y));
    const float dx = (to.x - from.x) / length, dy = (to.y - from.y) / length;
    const float nx = -dy, ny = dx;
    auto at = [&](float along, float across) { return Pt(from.x + dx * along + nx * across, from.y + dy * along + ny * across); };
    const float start = both ? headLength : 0.0f, end = length - headLength;
    std::vector<CFPoint> points;
    if (both) {
        points.push_back(at(0.0f, 0.0f));
        points.push_back(at(start, head * 0.5f));
    }
    points.push_back(at(start, shaft * 0.5f));
    points.push_back(at(end, shaft * 0.5f));
    points.push_back(at(end, head * 0.5f));
    points.push_back(at(length, 0.0f));
    points.push_back(at(end, -head * 0.5f));
    points.push_back(at(end, -shaft * 0.5f));
    points.push_back(at(start, -shaft * 0.5f));
    if (both)
        points.push_back(at(start, -head * 0.5f));
    return points;
}

// A bright arrow with a dark rim and a soft shadow, readable on water and on tiles alike.
void Arrow(CCanvas& canvas, CFPoint from, CFPoint to, const SColor& color, bool both = false, float size = 1.0f)
{
    const float shaft = 6.0f * size, head = 16.0f * size, headLength = 11.0f * size;
    std::vector<CFPoint> shadow = ArrowShape(Pt(from.x + 1.5f, from.y + 2.0f), Pt(to.x + 1.5f, to.y + 2.0f),
                                             shaft + 3.0f, head + 4.0f, headLength + 2.0f, both);
    Fill(canvas, shadow, SColor{ 0.0f, 0.0f, 0.0f, 0.35f });
    Fill(canvas, ArrowShape(from, to, shaft + 3.0f, head + 4.0f, headLength + 2.0f, both), Darken(color, 0.78f));
    Fill(canvas, ArrowShape(from, to, shaft, head, headLength, both), color);
}

// A mouse seen from above, its cable leaving at the top; the pressed button (0 left, 1 right,
// 2 the wheel, -1 none) glows in the accent colour.
void Mouse(CCanvas& canvas, float cx, float cy, float scale, int pressed, const SColor& accent, const SColor& body = SColor{ 0.86f, 0.89f, 0.91f, 1.0f })
{
    const float w = 34.0f * scale, h = 52.0f * scale, r = 15.0f * scale;
    const float left = cx - w / 2, top = cy - h / 2, right = cx + w / 2, bottom = cy + h / 2;
    const float split = top + 21.0f * scale;
    // The cable: a curve up from the top edge.
    std::vector<CFPoint> cable;
    for (int i = 0; i <= 12; ++i) {
        const float t = float(i) / 12.0f;
        cable.push_back(Pt(cx + sinf(t * 3.0f) * 5.0f * scale - 1.2f * scale, top - t * 14.0f * scale));
    }
    for (int i = 12; i >= 0; --i) {
        const float t = float(i) / 12.0f;
        cable.push_back(Pt(cx + sinf(t * 3.0f) * 5.0f * scale + 1.2f * scale, top - t * 14.0f * scale));
    }
    Fill(canvas, cable, SColor{ 0.12f, 0.14f, 0.16f, 1.0f });
    Fill(canvas, RoundedRect(left + 2.0f, top + 3.0f, right + 2.0f, bottom + 3.0f, r), SColor{ 0, 0, 0, 0.35f });
    Fill(canvas, RoundedRect(left - 1.5f, top - 1.5f, right + 1.5f, bottom + 1.5f, r + 1.5f), SColor{ 0.10f, 0.12f, 0.15f, 1.0f });
    const std::vector<float> inside = Coverage(canvas.m_Width, canvas.m_Height, RoundedRect(left, top, right, bottom, r));
    const float wheelW = 3.5f * scale, wheelTop = top + 6.0f * scale, wheelBottom = top + 17.0f * scale;
    for (int y = 0; y < canvas.m_Height; ++y)
        for (int x = 0; x < canvas.m_Width; ++x) {
            const float c = inside[size_t(y) * size_t(canvas.m_Width) + size_t(x)];
            if (c <= 0.0f)
                continue;
            const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
            // Lit from the top left.
            SColor colour = Mix(Lighten(body, 0.35f), Darken(body, 0.25f), Clamp01((fx - left) / w * 0.5f + (fy - top) / h * 0.6f));
            const bool inButtons = fy < split;
            const bool onWheel = fabsf(fx - cx) < wheelW && fy > wheelTop && fy < wheelBottom;
            if (inButtons && !onWheel && ((pressed == 0 && fx < cx) || (pressed == 1 && fx > cx)))
                colour = Mix(Lighten(accent, 0.3f), accent, Clamp01((fy - top) / (split - top)));
            if (onWheel)
                colour = pressed == 2 ? accent : SColor{ 0.30f, 0.33f, 0.37f, 1.0f };
            // The seams between the buttons and the body.
            const float seam = std::max(Clamp01(1.2f - fabsf(fy - split)), inButtons && !onWheel ? Clamp01(1.0f - fabsf(fx - cx)) : 0.0f);
            colour = Mix(colour, SColor{ 0.22f, 0.25f, 0.29f, 1.0f }, seam);
            canvas.At(x, y) = Over(colour, c, canvas.At(x, y));
        }
}

const char* const kTiles[] = { "Tiles/T1 Coral Starfish", "Tiles/T2 Gilded Scallop", "Tiles/T3 Moon Pearl",
                               "Tiles/T4 Drifting Jelly", "Tiles/T5 Sea Glass", "Tiles/T6 Reed Seahorse",
                               "Tiles/T7 Iron Anchor" };

// A little board: rows of cells, each a token of a tile ("1" to "7", "U" the undo tile, "-" none),
// a box ("b" wooden, "s" strong, "x" broken, "." no cell) and marks ("L" one lock, "D" two, "N"
// stuck, "S" selected). Cells are drawn as the board draws them: box, tile, lock, marks.
struct SBoard
{
    float               m_Left, m_Top, m_Cell;
    std::vector<std::vector<std::string>> m_Cells;

    CFPoint Centre(int column, int row) const
    {
        return Pt(m_Left + (float(column) + 0.5f) * m_Cell, m_Top + (float(row) + 0.5f) * m_Cell);
    }
};

SBoard MakeBoard(const std::vector<const char*>& rows, float centreX, float centreY, float cell)
{
    SBoard board;
    board.m_Cell = cell;
    size_t columns = 0;
    for (const char* row : rows) {
        std::vector<std::string> cells;
        const char* p = row;
        while (*p) {
            while (*p == ' ')
                ++p;
            const char* start = p;
            while (*p && *p != ' ')
                ++p;
            if (p > start)
                cells.push_back(std::string(start, p));
        }
        columns = std::max(columns, cells.size());
        board.m_Cells.push_back(cells);
    }
    board.m_Left = floorf(centreX - float(columns) * cell / 2.0f);
    board.m_Top = floorf(centreY - float(rows.size()) * cell / 2.0f);
    return board;
}

void DrawBoard(CCanvas& canvas, CRecipeCache& pictures, const SBoard& board)
{
    const float scale = board.m_Cell / 40.0f;
    // A shadow under the playable cells, so that the little board stands off the water.
    for (size_t row = 0; row < board.m_Cells.size(); ++row)
        for (size_t column = 0; column < board.m_Cells[row].size(); ++column) {
            const std::string& cell = board.m_Cells[row][column];
            if (cell.size() < 2 || cell[1] == '.')
                continue;
            const CFPoint c = board.Centre(int(column), int(row));
            const float half = board.m_Cell / 2.0f;
            Fill(canvas, RoundedRect(c.x - half - 1.0f, c.y - half - 1.0f, c.x + half + 3.0f, c.y + half + 4.0f, 4.0f),
                 SColor{ 0, 0, 0, 0.22f });
        }
    for (size_t row = 0; row < board.m_Cells.size(); ++row)
        for (size_t column = 0; column < board.m_Cells[row].size(); ++column) {
            const std::string& cell = board.m_Cells[row][column];
            if (cell.size() < 2 || cell[1] == '.')
                continue;
            const CFPoint c = board.Centre(int(column), int(row));
            const int variant = int(column * 3 + row * 7) % 10;
            char name[64];
            if (cell[1] == 'b')
                snprintf(name, sizeof(name), "Board/Box%02d", variant + 1);
            else if (cell[1] == 's')
                snprintf(name, sizeof(name), "Board/Strong Box%02d", variant + 1);
            else
                snprintf(name, sizeof(name), "Board/Broken Box %02d", variant % 5 + 1);
            Place(canvas, pictures.Get(name), c.x, c.y, scale);
            if (cell[0] >= '1' && cell[0] <= '7')
                Place(canvas, pictures.Get(kTiles[cell[0] - '1']), c.x, c.y, scale);
            else if (cell[0] == 'U')
                Place(canvas, pictures.Get("Tiles/Undo"), c.x, c.y, scale);
            for (size_t i = 2; i < cell.size(); ++i) {
                const char* mark = cell[i] == 'L' ? "Board/lockedOverlay" : cell[i] == 'D' ? "Board/DoublelockedOverlay"
                                   : cell[i] == 'N' ? "Board/NoMove" : cell[i] == 'S' ? "Board/Tile Selected" : nullptr;
                if (mark)
                    Place(canvas, pictures.Get(mark), c.x, c.y, scale);
            }
        }
}

// The game's pointer with its tip at the point.
void Pointer(CCanvas& canvas, CRecipeCache& pictures, float x, float y, float scale = 1.0f)
{
    const SImage& pointer = pictures.Get("Mouse Cursor");
    Place(canvas, pointer, x + pointer.m_Width * scale * 0.5f, y + pointer.m_Height * scale * 0.5f, scale);
}

// A soft glow of light, for what the card wants the eye on.
void Glow(CCanvas& canvas, float cx, float cy, float radius, const SColor& color, float strength)
{
    for (int y = 0; y < canvas.m_Height; ++y)
        for (int x = 0; x < canvas.m_Width; ++x) {
            const float d = hypotf(float(x) + 0.5f - cx, float(y) + 0.5f - cy) / radius;
            if (d < 1.0f)
                canvas.At(x, y) = Over(color, strength * (1.0f - d) * (1.0f - d), canvas.At(x, y));
        }
}

// The panel: deep water from top to bottom, a band of light under the surface and a thin dark rim,
// so that the picture sits in the card like a window. Each row is one exact colour: the dither
// leaves it alone, and the picture's file and its compressed copy stay small.
void Water(CCanvas& canvas, const SColor& water, const SColor& deep)
{
    const int w = canvas.m_Width, h = canvas.m_Height;
    auto exact = [](float v) { return float(lrintf(Clamp01(v) * 255.0f)) / 255.0f; };
    for (int y = 0; y < h; ++y) {
        const float fy = float(y) / float(h - 1);
        SColor c = Mix(water, deep, powf(fy, 0.9f));
        c = Mix(c, Lighten(c, 0.3f), Clamp01(1.0f - fy * 4.0f) * 0.35f);
        c = SColor{ exact(c.r), exact(c.g), exact(c.b), 1.0f };
        const SColor rim = Darken(deep, 0.5f), inner = Darken(c, 0.25f);
        for (int x = 0; x < w; ++x) {
            const int edge = std::min({ x, w - 1 - x, y, h - 1 - y });
            SColor pixel = edge == 0 ? rim : edge == 1 ? inner : c;
            pixel = SColor{ exact(pixel.r), exact(pixel.g), exact(pixel.b), 1.0f };
            canvas.At(x, y) = pixel;
        }
    }
}

// The card's pointer: a tail as wide as the picture on the card's edge, narrowing to its tip at
// the thing the card explains, in the accent colour with a dark rim.
void PaintArrow(CCanvas& canvas, bool up, const SColor& accent)
{
    const float w = float(canvas.m_Width), h = float(canvas.m_Height);
    auto tail = [&](float inset, float lift) {
        const float edge = up ? h + 1.0f : -1.0f, tip = up ? inset * 1.6f + lift : h - inset * 1.6f - lift;
        std::vector<CFPoint> points;
        // The sides bow inward a little, so that the tip reads as a point.
        for (int i = 0; i <= 10; ++i) {
            const float t = float(i) / 10.0f;
            points.push_back(Pt(inset + (w / 2.0f - inset) * t + sinf(t * kPi) * 2.5f, edge + (tip - edge) * t));
        }
        for (int i = 10; i >= 0; --i) {
            const float t = float(i) / 10.0f;
            points.push_back(Pt(w - inset - (w / 2.0f - inset) * t - sinf(t * kPi) * 2.5f, edge + (tip - edge) * t));
        }
        return points;
    };
    Fill(canvas, tail(1.0f, 0.0f), Darken(accent, 0.78f));
    Fill(canvas, tail(3.0f, 0.5f), accent);
    // A lighter stripe down the middle, lit from above.
    Fill(canvas, tail(w / 2.0f - 3.0f, 3.0f), Lighten(accent, 0.4f));
}

} // namespace

void SetPictureSourceFolder(const std::string& folder)
{
    g_SourceFolder = folder;
}

void CTutorialPainter::Paint(CFrame* frame, CPaintRandom& random)
{
    const int width = int(frame->GetWidth()), height = int(frame->GetHeight());
    CCanvas canvas(width, height);
    const SColor accent = FromPixel(m_Accent);
    if (m_Picture == PICTURE_ARROW_DOWN || m_Picture == PICTURE_ARROW_UP) {
        PaintArrow(canvas, m_Picture == PICTURE_ARROW_UP, accent);
        canvas.Store(frame, random);
        return;
    }
    Water(canvas, FromPixel(m_Water), FromPixel(m_Deep));
    CRecipeCache pictures;
    const float cx = width / 2.0f, cy = height / 2.0f;
    const SColor white = SColor{ 1.0f, 0.98f, 0.92f, 1.0f };
    switch (m_Picture) {
    case PICTURE_SWAP_TO_MATCH: {
        // Swapping the pearl right brings the third starfish into the run. Sideways, as the board
        // itself hints the first swaps.
        const SBoard board = MakeBoard({ "1b 1b 3b 1b 5b", "4b 2b 5b 3b 2b" }, cx, cy, 40.0f);
        DrawBoard(canvas, pictures, board);
        const CFPoint hint = board.Centre(2, 0);
        Place(canvas, pictures.Get("Effects/Swap Hint Horizontal", 0.25f), hint.x + 20.0f, hint.y);
        const CFPoint tile = board.Centre(3, 0);
        Pointer(canvas, pictures, tile.x + 6.0f, tile.y + 4.0f);
        break;
    }
    case PICTURE_TRY_TO_BREAK_BOXES: {
        // The top row's boxes are broken already; the hinted swap makes its run on whole boxes.
        // Sideways, as the board hints it.
        const SBoard board = MakeBoard({ "3x 4x 2x 6x 1x", "2b 2b 6b 2b 3b", "4b 1b 5b 3b 6b" }, cx, cy, 36.0f);
        DrawBoard(canvas, pictures, board);
        const CFPoint hint = board.Centre(2, 1);
        Place(canvas, pictures.Get("Effects/Swap Hint Horizontal", 0.25f), hint.x + 18.0f, hint.y, 0.9f);
        break;
    }
    case PICTURE_STUCK_SECTION: {
        // A pocket that no swap reaches, marked as stuck; the pointer clears one of its tiles.
        const SBoard board = MakeBoard({ "1b 2b -. 3bN 4bN", "5b 6b -. 2bN 1bN" }, cx, cy, 40.0f);
        DrawBoard(canvas, pictures, board);
        const CFPoint tile = board.Centre(3, 1);
        Pointer(canvas, pictures, tile.x + 4.0f, tile.y + 2.0f);
        break;
    }
    case PICTURE_POWER_UP_READY: {
        // The full net in the display, the pointer on it, and the right button that does the same.
        Glow(canvas, cx + 30.0f, cy, 50.0f, SColor{ 0.6f, 1.0f, 0.95f, 1.0f }, 0.45f);
        Place(canvas, pictures.Get("HUD/Net Charged/0001"), cx + 30.0f, cy, 1.6f);
        Pointer(canvas, pictures, cx + 38.0f, cy + 6.0f);
        Mouse(canvas, cx - 62.0f, cy + 8.0f, 1.4f, 1, accent);
        break;
    }
    case PICTURE_POWER_UP_SELECTED: {
        // The net over the tile to scoop out; the starfish above drops into its place.
        const SBoard board = MakeBoard({ "2b 3b 1b 4b 5b", "1b 1b 6b 1b 2b" }, cx, cy, 40.0f);
        DrawBoard(canvas, pictures, board);
        const CFPoint target = board.Centre(2, 1), above = board.Centre(2, 0);
        Place(canvas, pictures.Get("Effects/Gem Deleted", 0.3f), target.x, target.y, 0.8f, 0.8f);
        Arrow(canvas, Pt(above.x + 14.0f, above.y - 8.0f), Pt(above.x + 14.0f, target.y - 4.0f), white, false, 0.7f);
        Place(canvas, pictures.Get("HUD/Net Cursor/0001"), target.x + 6.0f, target.y + 6.0f, 1.2f);
        break;
    }
    case PICTURE_SPAWN_FISH: {
        // The new fish's button, lit as it unlocks, and the fish it releases swimming away.
        const float bx = cx - 60.0f;
        // The icon over the button, so that the card shows whose button it is.
        Place(canvas, pictures.Get("Fish Buttons/Fish Button Active"), bx, cy);
        Place(canvas, pictures.Get("Fish/F02 Blue Tang Right", 0.0f), bx, cy - 2.0f, 0.75f);
        Place(canvas, pictures.Get("Fish Buttons/Fish Unlocked", 0.4f), bx, cy, 1.1f, 0.9f);
        for (int light = 0; light < 5; ++light)
            Place(canvas, pictures.Get("Fish Buttons/Fish Light On"), bx - 24.0f + 12.0f * float(light), cy + 38.0f);
        Pointer(canvas, pictures, bx + 8.0f, cy + 6.0f);
        Arrow(canvas, Pt(bx + 36.0f, cy), Pt(bx + 76.0f, cy), white, false, 0.8f);
        Place(canvas, pictures.Get("Fish/F02 Blue Tang Right", 0.5f), cx + 64.0f, cy - 6.0f, 1.3f);
        Place(canvas, pictures.Get("Particles/Bubble"), cx + 30.0f, cy - 22.0f, 0.8f);
        Place(canvas, pictures.Get("Particles/Bubble"), cx + 40.0f, cy - 34.0f, 0.6f);
        break;
    }
    case PICTURE_LOCKED_TILE: {
        // A chained starfish in a row of starfish; a second tile wears two chains.
        const SBoard board = MakeBoard({ "4b 5b 2b 6b 3bD", "1b 1b 1bL 3b 2b" }, cx, cy, 40.0f);
        DrawBoard(canvas, pictures, board);
        const CFPoint from = board.Centre(0, 1), to = board.Centre(2, 1);
        Fill(canvas, RoundedRect(from.x - 18.0f, from.y + 14.0f, to.x + 18.0f, to.y + 18.0f, 2.0f), accent);
        break;
    }
    case PICTURE_UNDO_DISCOVERED: {
        // The undo tile, and what it does when the player's own swap matches it: a broken box
        // whole again.
        Glow(canvas, cx - 60.0f, cy, 48.0f, SColor{ 1.0f, 0.4f, 0.45f, 1.0f }, 0.35f);
        Place(canvas, pictures.Get("Tiles/Undo"), cx - 60.0f, cy, 1.6f);
        Place(canvas, pictures.Get("Board/Broken Box 02"), cx + 14.0f, cy);
        Arrow(canvas, Pt(cx + 38.0f, cy), Pt(cx + 70.0f, cy), white, false, 0.8f);
        Place(canvas, pictures.Get("Board/Box03"), cx + 94.0f, cy);
        break;
    }
    case PICTURE_UNDO_AVOIDED: {
        // Undo tiles matched by a falling tile, not by the player's swap.
        const SBoard board = MakeBoard({ "2x 5x -x 6x 3x", "4b Ub Ub Ub 1b" }, cx, cy, 40.0f);
        DrawBoard(canvas, pictures, board);
        const CFPoint gap = board.Centre(2, 0), landing = board.Centre(2, 1);
        Arrow(canvas, Pt(gap.x, gap.y - 16.0f), Pt(gap.x, landing.y - 22.0f), white, false, 0.7f);
        for (int column = 1; column <= 3; ++column) {
            const CFPoint c = board.Centre(column, 1);
            Place(canvas, pictures.Get("Effects/Gem Matched", 0.35f), c.x, c.y, 0.8f);
        }
        break;
    }
    case PICTURE_WOODEN_BOXES: {
        // Every tile on a box; the match in the middle has just broken three of them.
        const SBoard board = MakeBoard({ "3b 4b 6b 2b 5b", "2b -x -x -x 6b" }, cx, cy, 40.0f);
        DrawBoard(canvas, pictures, board);
        Place(canvas, pictures.Get("Effects/Box Destroyed", 0.12f), board.Centre(2, 1).x, board.Centre(2, 1).y, 1.0f, 0.9f);
        Place(canvas, pictures.Get("Effects/Box Destroyed", 0.08f), board.Centre(1, 1).x, board.Centre(1, 1).y, 0.8f, 0.8f);
        Place(canvas, pictures.Get("Effects/Box Destroyed", 0.08f), board.Centre(3, 1).x, board.Centre(3, 1).y, 0.8f, 0.8f);
        break;
    }
    case PICTURE_BOXES_BROKEN: {
        // Broken boxes under most tiles; two whole ones left, shown by the box hint.
        const SBoard board = MakeBoard({ "3x 4x 6b 2x 5x", "2x 1x 4x 3x 6b" }, cx, cy, 40.0f);
        DrawBoard(canvas, pictures, board);
        Place(canvas, pictures.Get("Effects/Box Remaining Hint", 0.4f), board.Centre(2, 0).x, board.Centre(2, 0).y);
        Place(canvas, pictures.Get("Effects/Box Remaining Hint", 0.4f), board.Centre(4, 1).x, board.Centre(4, 1).y);
        break;
    }
    case PICTURE_BREAK_THIS_BOX: {
        // One whole box among broken ones, hinted, with an arrow at it.
        const SBoard board = MakeBoard({ "3x 4x 6x 2x 5x", "2x 1x 4b 3x 6x" }, cx, cy, 40.0f);
        DrawBoard(canvas, pictures, board);
        const CFPoint box = board.Centre(2, 1);
        Place(canvas, pictures.Get("Effects/Box Remaining Hint", 0.4f), box.x, box.y);
        Arrow(canvas, Pt(box.x + 44.0f, box.y - 44.0f), Pt(box.x + 18.0f, box.y - 16.0f), accent, false, 0.8f);
        break;
    }
    case PICTURE_POWER_UP_NOT_CHARGED: {
        // Matches fill the net; this one is not full yet.
        const SBoard board = MakeBoard({ "2x 2x 2x" }, cx - 54.0f, cy, 36.0f);
        DrawBoard(canvas, pictures, board);
        for (int column = 0; column < 3; ++column)
            Place(canvas, pictures.Get("Effects/Gem Matched", 0.3f), board.Centre(column, 0).x, board.Centre(column, 0).y, 0.7f, 0.8f);
        Arrow(canvas, Pt(cx + 8.0f, cy), Pt(cx + 40.0f, cy), white, false, 0.8f);
        Place(canvas, pictures.Get("HUD/Net Filling/0011"), cx + 76.0f, cy, 1.6f);
        break;
    }
    case PICTURE_POWER_UP_SHORTCUT: {
        // The right button picks up the net wherever the pointer is.
        Mouse(canvas, cx - 50.0f, cy + 8.0f, 1.5f, 1, accent);
        Arrow(canvas, Pt(cx - 14.0f, cy), Pt(cx + 18.0f, cy), white, false, 0.8f);
        Place(canvas, pictures.Get("HUD/Net Charged/0001"), cx + 58.0f, cy - 10.0f, 1.3f);
        Place(canvas, pictures.Get("HUD/Net Cursor/0001"), cx + 76.0f, cy + 26.0f, 1.1f);
        break;
    }
    case PICTURE_TIMER: {
        // The display's time bar, as the level runs, over its panel.
        const SImage& panel = pictures.Get("HUD/Panel");
        Place(canvas, panel, cx, cy - 2.0f, 1.0f);
        Place(canvas, pictures.Get("HUD/Time Fill/0013"), cx, cy - 2.0f, 1.0f);
        break;
    }
    case PICTURE_FLOCKTAP: {
        // A mouse for each player, each in the player's colour, and their pointers on one board.
        const SColor colours[3] = { SColor{ 0.92f, 0.30f, 0.26f, 1.0f }, SColor{ 0.30f, 0.78f, 0.34f, 1.0f },
                                    SColor{ 0.32f, 0.52f, 0.96f, 1.0f } };
        const SBoard board = MakeBoard({ "1b 2b 3b", "4b 5b 6b" }, cx + 54.0f, cy + 4.0f, 36.0f);
        DrawBoard(canvas, pictures, board);
        for (int player = 0; player < 3; ++player) {
            Mouse(canvas, cx - 96.0f + 36.0f * float(player), cy + 14.0f, 0.95f, 0, colours[player],
                  Mix(SColor{ 0.86f, 0.89f, 0.91f, 1.0f }, colours[player], 0.35f));
            const CFPoint cell = board.Centre(player, player % 2);
            Fill(canvas, Circle(cell.x + 2.0f, cell.y + 2.0f, 5.0f, 24), colours[player]);
            Pointer(canvas, pictures, cell.x + 2.0f, cell.y + 2.0f);
        }
        break;
    }
    case PICTURE_EDITOR_INTRO: {
        // A board being edited: a cell taken out, a lock, and the cell the editor has selected.
        const SBoard board = MakeBoard({ "1b 2b -. 3b", "4bL 5bS 6x -." }, cx + 40.0f, cy, 38.0f);
        DrawBoard(canvas, pictures, board);
        Mouse(canvas, cx - 74.0f, cy + 8.0f, 1.4f, 0, accent);
        break;
    }
    case PICTURE_EDITOR_HELP: {
        // The three buttons and the wheel, each with what it changes on the board.
        const SBoard board = MakeBoard({ "1bS -. 2bL", "3b 4x 5bD" }, cx + 58.0f, cy, 38.0f);
        DrawBoard(canvas, pictures, board);
        Mouse(canvas, cx - 98.0f, cy + 10.0f, 1.0f, 0, accent);
        Mouse(canvas, cx - 62.0f, cy + 10.0f, 1.0f, 1, SColor{ 0.45f, 0.85f, 0.95f, 1.0f });
        Mouse(canvas, cx - 26.0f, cy + 10.0f, 1.0f, 2, SColor{ 0.95f, 0.50f, 0.45f, 1.0f });
        break;
    }
    case PICTURE_FISH_COLLECTION: {
        // A fish known, one nearly unlocked, one still locked; the icons over the buttons.
        const float y = cy - 6.0f;
        const float xs[3] = { cx - 70.0f, cx, cx + 70.0f };
        Place(canvas, pictures.Get("Fish Buttons/Fish Button Active"), xs[0], y);
        Place(canvas, pictures.Get("Fish/F01 Sunny Clownfish Right", 0.0f), xs[0], y, 0.75f);
        Place(canvas, pictures.Get("Fish Buttons/Fish Button Inactive"), xs[1], y);
        Place(canvas, pictures.Get("Fish/F02 Blue Tang Right", 0.0f), xs[1], y, 0.75f, 0.45f);
        Place(canvas, pictures.Get("Fish Buttons/Fish Button Inactive"), xs[2], y);
        for (int button = 0; button < 3; ++button)
            for (int light = 0; light < 5; ++light) {
                const bool on = button == 0 || (button == 1 && light < 3);
                Place(canvas, pictures.Get(on ? "Fish Buttons/Fish Light On" : "Fish Buttons/Fish Light Off"),
                      xs[button] - 24.0f + 12.0f * float(light), y + 40.0f);
            }
        Pointer(canvas, pictures, xs[0] + 8.0f, y + 8.0f);
        break;
    }
    default:
        break;
    }
    canvas.Store(frame, random);
}
