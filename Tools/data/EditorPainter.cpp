/*
 * Paints the small pictures of an editor: two folders, and three cross-hairs that each carry a
 * badge. Paint builds the chosen piece on a canvas and stores it into the frame at the end. Each
 * shape is a polygon that Coverage turns into a mask and Fill blends over what is already there,
 * so later calls cover earlier ones and the order of the calls makes the picture. The piece and
 * its two colours are properties that a recipe's text can set.
 */
#include "EditorPainter.h"
#include "PaintKit.h"

#include "PropertyTypes.h"
#include "ValueProperties.h"

using namespace paint;

IMPLEMENT_CLASS_INFO(CEditorPainter, 1.0f)
{
    CLASS_PROPERTY(CIntProperty, "Piece", nullptr, m_Piece, PROPERTY_SHOWN, 0, nullptr, 0, int32_t(PIECE_DELETE));
    CLASS_PROPERTY(CColorProperty, "Body", nullptr, m_Body, PROPERTY_SHOWN, 236, 196, 104, 255, CColorProperty::Setter());
    CLASS_PROPERTY(CColorProperty, "Outline", nullptr, m_Outline, PROPERTY_SHOWN, 40, 28, 12, 255, CColorProperty::Setter());
}

// No member is set here by hand: the starting piece and colours come from ResetToDefaults, so a
// new member needs its own property line above.
CEditorPainter::CEditorPainter()    { ResetToDefaults(); }
CEditorPainter::~CEditorPainter()   { DestructOwnProperties(); }

namespace {

// Lays a colour over the canvas through a coverage mask of the canvas's size.
void Fill(CCanvas& canvas, const std::vector<float>& mask, const SColor& colour)
{
    // The mask is read row by row and must hold width times height values: on a canvas 64 wide,
    // pixel (3, 2) takes its coverage from index 131. Pixels without coverage keep their colour.
    for (int y = 0; y < canvas.m_Height; ++y)
        for (int x = 0; x < canvas.m_Width; ++x) {
            const float m = mask[size_t(y) * size_t(canvas.m_Width) + size_t(x)];
            if (m > 0.0f)
                canvas.At(x, y) = Over(colour, m, canvas.At(x, y));
        }
}

// A straight stroke of the given half width from one point to another, square ends.
std::vector<CFPoint> Stroke(float x0, float y0, float x1, float y1, float half)
{
    // The floor on the length avoids a division by zero when both points are the same; the four
    // corners then fall together.
    const float dx = x1 - x0, dy = y1 - y0, length = std::max(0.001f, hypotf(dx, dy));
    const float nx = -dy / length * half, ny = dx / length * half;
    // The ends reach beyond the given points by the half width too. From (0, 0) to (10, 0) with
    // half 2, the corners run from x -2 to 12 and y -2 to 2.
    const float ex = dx / length * half, ey = dy / length * half;
    return { Pt(x0 + nx - ex, y0 + ny - ey), Pt(x1 + nx + ex, y1 + ny + ey), Pt(x1 - nx + ex, y1 - ny + ey),
             Pt(x0 - nx - ex, y0 - ny - ey) };
}

// A stroke drawn twice: a dark border, then the light line inside it, so that it reads on any
// background.
void OutlinedStroke(CCanvas& canvas, float x0, float y0, float x1, float y1, float half, const SColor& light,
                    const SColor& dark)
{
    // The border is one pixel wide on every side, ends included, whatever the picture's size.
    Fill(canvas, Coverage(canvas.m_Width, canvas.m_Height, Stroke(x0, y0, x1, y1, half + 1.0f)), dark);
    Fill(canvas, Coverage(canvas.m_Width, canvas.m_Height, Stroke(x0, y0, x1, y1, half)), light);
}

// A folder filling the picture: the back with its tab, a sheet of paper peeping out, the front
// leaning forward; lit from the top left.
void PaintFolder(CCanvas& canvas, const SColor& body, const SColor& outline)
{
    const int w = canvas.m_Width, h = canvas.m_Height;
    // Shapes are laid out on a grid of 64 units scaled by the width alone, so the picture should
    // be square: heights go down to 58 units.
    const float s = float(w) / 64.0f;
    const SColor back = Darken(body, 0.22f);
    const std::vector<CFPoint> backShape = { Pt(4 * s, 12 * s),  Pt(24 * s, 12 * s), Pt(29 * s, 17 * s),
                                             Pt(60 * s, 17 * s), Pt(60 * s, 56 * s), Pt(4 * s, 56 * s) };
    Fill(canvas, Coverage(w, h, backShape), outline);
    // Each corner moves 1.5 pixels towards the middle, which leaves the outline showing as a rim.
    // At width 64, (4, 12) becomes (5.5, 13.5) and (60, 56) becomes (58.5, 54.5).
    std::vector<CFPoint> inner;
    for (const CFPoint& p : backShape)
        inner.push_back(Pt(p.x + (p.x < 32 * s ? 1.5f : -1.5f), p.y + (p.y < 32 * s ? 1.5f : -1.5f)));
    Fill(canvas, Coverage(w, h, inner), back);
    // The sheet's dark edge is one unit larger at the left, top and right only; both shapes end at
    // 50, where the front drawn next hides them.
    Fill(canvas, Coverage(w, h, RoundedRect(10 * s, 20 * s, 54 * s, 50 * s, 2 * s)), SColor{ 0.25f, 0.22f, 0.18f, 1.0f });
    Fill(canvas, Coverage(w, h, RoundedRect(11 * s, 21 * s, 53 * s, 50 * s, 1.5f * s)), SColor{ 0.97f, 0.96f, 0.92f, 1.0f });
    const std::vector<CFPoint> front = { Pt(2 * s, 27 * s), Pt(62 * s, 27 * s), Pt(58 * s, 58 * s), Pt(6 * s, 58 * s) };
    Fill(canvas, Coverage(w, h, front), outline);
    const std::vector<CFPoint> face = { Pt(4 * s, 28.5f * s), Pt(60 * s, 28.5f * s), Pt(56.6f * s, 56.5f * s),
                                        Pt(7.4f * s, 56.5f * s) };
    const std::vector<float> faceMask = Coverage(w, h, face);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float m = faceMask[size_t(y) * size_t(w) + size_t(x)];
            if (m <= 0.0f)
                continue;
            // Shades from light at the top to dark at the bottom: at width 64, row 28 gives 0, row
            // 42 gives 0.5 and row 56 gives 1. The clamp holds the rows beyond.
            const float t = std::min(1.0f, std::max(0.0f, (float(y) - 28.0f * s) / (28.0f * s)));
            canvas.At(x, y) = Over(Mix(Lighten(body, 0.25f), Darken(body, 0.15f), t), m, canvas.At(x, y));
        }
    // A glint along the front's upper edge.
    Fill(canvas, Coverage(w, h, Stroke(7 * s, 31 * s, 57 * s, 31 * s, 0.8f * s)), SColor{ 1.0f, 1.0f, 1.0f, 0.45f });
}

} // namespace

void CEditorPainter::Paint(CFrame* frame, CPaintRandom& random)
{
    const int width = int(frame->GetWidth()), height = int(frame->GetHeight());
    CCanvas canvas(width, height);
    const SColor body = FromPixel(m_Body), outline = FromPixel(m_Outline);
    const SColor white{ 1.0f, 1.0f, 1.0f, 1.0f }, dark{ 0.0f, 0.0f, 0.0f, 0.85f };
    switch (m_Piece) {
    case PIECE_PARENT_FOLDER:
    case PIECE_LARGE_FOLDER:
        PaintFolder(canvas, body, outline);
        if (m_Piece == PIECE_PARENT_FOLDER) {
            // An arrow up and to the left on the front: back to where this folder lies.
            const float s = float(width) / 64.0f;
            const std::vector<CFPoint> head = { Pt(32 * s, 30 * s), Pt(43 * s, 41 * s), Pt(21 * s, 41 * s) };
            const std::vector<CFPoint> headRim = { Pt(32 * s, 27.5f * s), Pt(46 * s, 42.5f * s), Pt(18 * s, 42.5f * s) };
            // Both outline shapes go down before both white ones. With the arrow's parts finished
            // one after the other, the rim of the second would cut across the white of the first.
            Fill(canvas, Coverage(width, height, Stroke(32 * s, 40 * s, 32 * s, 53 * s, 4.5f * s)), outline);
            Fill(canvas, Coverage(width, height, headRim), outline);
            Fill(canvas, Coverage(width, height, Stroke(32 * s, 40 * s, 32 * s, 52 * s, 3.0f * s)), white);
            Fill(canvas, Coverage(width, height, head), white);
        }
        break;
    case PIECE_ADD_POINT:
    case PIECE_NEW_POLYGON:
    case PIECE_DELETE: {
        // The cross-hair's centre is the picture's centre, the sequence's hot spot; a gap keeps
        // the point itself visible.
        const float c = float(width) * 0.5f, reach = c - 2.0f, gap = 2.5f;
        OutlinedStroke(canvas, c - reach, c, c - gap, c, 0.5f, white, dark);
        OutlinedStroke(canvas, c + gap, c, c + reach, c, 0.5f, white, dark);
        OutlinedStroke(canvas, c, c - reach, c, c - gap, 0.5f, white, dark);
        OutlinedStroke(canvas, c, c + gap, c, c + reach, 0.5f, white, dark);
        // The badge sits in the lower right quarter at a fixed pixel size. With its border the
        // plus reaches 11.9 pixels from the centre, so a picture narrower than 24 would cut it
        // off.
        const float bx = c + 6.5f, by = c + 6.5f, r = 3.5f;
        if (m_Piece == PIECE_ADD_POINT) {
            OutlinedStroke(canvas, bx - r, by, bx + r, by, 0.9f, body, dark);
            OutlinedStroke(canvas, bx, by - r, bx, by + r, 0.9f, body, dark);
            // The second bar's dark border has just crossed the first bar, so the first is filled
            // again without a border to join the two into one plus.
            Fill(canvas, Coverage(width, height, Stroke(bx - r, by, bx + r, by, 0.9f)), body);
        } else if (m_Piece == PIECE_NEW_POLYGON) {
            const std::vector<CFPoint> outer = { Pt(bx, by - r - 1.5f), Pt(bx + r + 1.8f, by + r + 0.8f),
                                                 Pt(bx - r - 1.8f, by + r + 0.8f) };
            const std::vector<CFPoint> inner = { Pt(bx, by - r + 0.5f), Pt(bx + r, by + r - 0.4f), Pt(bx - r, by + r - 0.4f) };
            Fill(canvas, Coverage(width, height, outer), dark);
            Fill(canvas, Coverage(width, height, inner), body);
        } else {
            // Two crossing diagonals, with the first filled again at the end for the same reason
            // as in the plus.
            OutlinedStroke(canvas, bx - r, by - r, bx + r, by + r, 0.9f, body, dark);
            OutlinedStroke(canvas, bx + r, by - r, bx - r, by + r, 0.9f, body, dark);
            Fill(canvas, Coverage(width, height, Stroke(bx - r, by - r, bx + r, by + r, 0.9f)), body);
        }
        break;
    }
    default:
        break;
    }
    // The shapes above draw no random numbers; the generator is only handed on here. A piece
    // without a case still reaches this line and stores a canvas with nothing painted on it.
    canvas.Store(frame, random);
}
