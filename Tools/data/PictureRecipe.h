// Picture recipes of the data tool: one object text per picture under Data/Pictures names the
// picture, its size, the painter that draws it (with the painter's own parameters), the seed of
// its noise and the frame object that the frame list reads beside the picture. Only the tool
// knows these classes; the game reads the pictures and frame files they produce.
#pragma once

#include "JString.h"
#include "Object.h"
#include "PixelColor.h"
#include "Point.h"

#include <stdint.h>

#include <string>

class CFrame;
class CStandAloneFrame;

// A small generator of its own, so that a picture depends on its seed alone.
class CPaintRandom
{
public:
    explicit            CPaintRandom(uint32_t seed) : m_State(seed * 2654435761u + 0x9E3779B9u) {}
    uint32_t            Next();
    float               NextFloat()                 { return float(Next() >> 8) * (1.0f / 16777216.0f); }

private:
    uint32_t            m_State;
};

// Ends the data tool with the message on standard error: the data cannot be built as its sources
// stand.
[[noreturn]] void FailDataBuild(const std::string& message);

// The painters: each fills a 32-bit frame of the recipe's size with straight (not premultiplied)
// red, green, blue and alpha.
class CPicturePainter : public CObject
{
    DECLARE_CLASS_INFO(CPicturePainter, CObject)
public:
                        CPicturePainter();
                        ~CPicturePainter() override;
    virtual void        Paint(CFrame* frame, CPaintRandom& random) = 0;
    // Animated painters take the phase of the frame to paint next, 0 for a sequence's first
    // frame and 1 for its last, and answer true; the others answer false.
    virtual bool        SetAnimationPhase(float phase)      { (void)phase; return false; }
    // A painter whose picture's size follows from what it draws sets it here; the others leave
    // the recipe's "Size" as it is.
    virtual void        ChooseSize(CPoint& size)            { (void)size; }
};

// Every pixel transparent black: the placeholders.
class CClearPainter : public CPicturePainter
{
    DECLARE_CLASS_INFO(CClearPainter, CPicturePainter)
public:
                        CClearPainter();
                        ~CClearPainter() override;
    void                Paint(CFrame* frame, CPaintRandom& random) override;
};

// Sea glass that tiles in both directions: a soft vertical swell between two colours that
// repeats with the tile, fine grain, low caustic ripples and a few bright flecks.
class CSeaGlassPainter : public CPicturePainter
{
    DECLARE_CLASS_INFO(CSeaGlassPainter, CPicturePainter)
public:
                        CSeaGlassPainter();
                        ~CSeaGlassPainter() override;
    void                Paint(CFrame* frame, CPaintRandom& random) override;

    CPixelColor         m_Light;            // the glass where the swell is highest
    CPixelColor         m_Deep;             // the glass in the troughs
    float               m_Grain;            // strength of the fine noise, 0 to 1
    float               m_Ripple;           // strength of the caustic lines, 0 to 1
    uint32_t            m_Flecks;           // bright specks per 64 x 64 pixels
};

// A title band that tiles across: a glossy vertical gradient, a bright lip at the top, a dark
// seam at the bottom and grain that repeats with the tile.
class CTitleBandPainter : public CPicturePainter
{
    DECLARE_CLASS_INFO(CTitleBandPainter, CPicturePainter)
public:
                        CTitleBandPainter();
                        ~CTitleBandPainter() override;
    void                Paint(CFrame* frame, CPaintRandom& random) override;

    CPixelColor         m_Top;
    CPixelColor         m_Bottom;
    float               m_Shine;            // strength of the gloss on the upper half, 0 to 1
    float               m_Grain;
};

// A corner mask of a rounded window: a 2r x 2r picture centred on the corner, the quarter disc
// of radius r in the quadrant that lies inside the window, anti-aliased through the engine's
// shape rendering.
class CCornerMaskPainter : public CPicturePainter
{
    DECLARE_CLASS_INFO(CCornerMaskPainter, CPicturePainter)
public:
                        CCornerMaskPainter();
                        ~CCornerMaskPainter() override;
    void                Paint(CFrame* frame, CPaintRandom& random) override;

    int32_t             m_Corner;           // 0 top left, 1 top right, 2 bottom left, 3 bottom right
};

// One piece of a window's glass rim, drawn over the window's edge: a dark outer line two pixels
// outside the edge and two bands inside it, lit from the top left. The corners are 2r x 2r and
// centred on the window's corner, anti-aliased rings around the rounded corner; the top, bottom
// and left pieces are centred 16-pixel strips across their edge; the right piece has its hot spot
// at its top left, since the theme draws it from one column inside the edge.
class CRimPainter : public CPicturePainter
{
    DECLARE_CLASS_INFO(CRimPainter, CPicturePainter)
public:
                        CRimPainter();
                        ~CRimPainter() override;
    void                Paint(CFrame* frame, CPaintRandom& random) override;

    int32_t             m_Piece;            // 0-3 corners (top left, top right, bottom left,
                                            // bottom right), 4 top, 5 bottom, 6 left, 7 right
    CPixelColor         m_Light;            // the lit inner band
    CPixelColor         m_Mid;              // the band inside it, lit
    CPixelColor         m_Shade;            // the inner band in shadow
    CPixelColor         m_DeepShade;        // the band inside it, in shadow
    CPixelColor         m_Dark;             // the outer line
};

// The plate behind a window title: a rounded bar with a gradient body, gloss, a rim and a soft
// shadow. The picture's hot spot is its centre (the theme centres it on the window's top edge), so
// the plate lies where "Plate Top" puts it, centred when that is negative.
class CTitlePlatePainter : public CPicturePainter
{
    DECLARE_CLASS_INFO(CTitlePlatePainter, CPicturePainter)
public:
                        CTitlePlatePainter();
                        ~CTitlePlatePainter() override;
    void                Paint(CFrame* frame, CPaintRandom& random) override;

    CPixelColor         m_Top;
    CPixelColor         m_Bottom;
    CPixelColor         m_Rim;
    int32_t             m_PlateHeight;      // pixels
    int32_t             m_PlateTop;         // pixels below the picture's top; -1: centred
};

// The maker's mark: a brass-rimmed disc of deep water with a stylised wave and a rising sun,
// in the top square of the picture, on a ground that is transparent unless "Ground" says
// otherwise. Text that an overlay writes onto the picture shows only where it is opaque: "Name
// Plate" puts a brass-rimmed plate of deep water with round ends below the disc for it.
class CMakersMarkPainter : public CPicturePainter
{
    DECLARE_CLASS_INFO(CMakersMarkPainter, CPicturePainter)
public:
                        CMakersMarkPainter();
                        ~CMakersMarkPainter() override;
    void                Paint(CFrame* frame, CPaintRandom& random) override;

    CPixelColor         m_Water;
    CPixelColor         m_Sun;
    CPixelColor         m_Rim;
    CPixelColor         m_Ground;
    uint32_t            m_NamePlate;        // 1: the plate for the maker's name below the disc
};

// One opaque colour everywhere, exactly: pictures whose look comes later, with a known colour.
class CPlainPainter : public CPicturePainter
{
    DECLARE_CLASS_INFO(CPlainPainter, CPicturePainter)
public:
                        CPlainPainter();
                        ~CPlainPainter() override;
    void                Paint(CFrame* frame, CPaintRandom& random) override;

    CPixelColor         m_Color;
};

// The list box icons: a folder (closed or open) or a sheet of paper, shaded and outlined; and
// the mouse pointers, a plain arrow or the game's finned sea-glass arrow, whose tips are the
// picture's top left corner.
class CIconPainter : public CPicturePainter
{
    DECLARE_CLASS_INFO(CIconPainter, CPicturePainter)
public:
                        CIconPainter();
                        ~CIconPainter() override;
    void                Paint(CFrame* frame, CPaintRandom& random) override;

    int32_t             m_Shape;            // 0 closed folder, 1 open folder, 2 file, 3 arrow,
                                            // 4 the undersea pointer: a finned arrow and a bubble
    CPixelColor         m_Body;
    CPixelColor         m_Outline;
};

// One picture: what it is called, how big, who paints it and how the frame list builds it.
class CPictureRecipe : public CObject
{
    DECLARE_CLASS_INFO(CPictureRecipe, CObject)
public:
                        CPictureRecipe();
                        ~CPictureRecipe() override;

    CJString            m_Name;             // below "Resources", without extension
    CPoint              m_Size;
    uint32_t            m_Seed;
    CPicturePainter*    m_pPainter;         // owned
    CStandAloneFrame*   m_pFrame;           // owned; the frame object written beside the picture
    uint32_t            m_SequenceImage;    // 1: an image of a sequence, which has no frame object
    uint32_t            m_Frames;           // above 0: the name is a sequence's folder and the
                                            // animated painter paints its frames "0001" onwards
    uint32_t            m_InPalette;        // 0: its colours are another picture's (a mirrored or
                                            // turning fish), left out of the palette
};
