// The scenes behind the board: the three layers of a background definition and the small animated
// pieces that drift or play in front of them.
//
// A scene keeps the board's area quiet. The back layer is opaque: the sea from a sunlit surface to
// deep water, light shafts and caustics, distant silhouettes and a sandy floor; over the board's
// area the shafts and caustics fade and the water darkens a little, so that the tiles stand out.
// The middle and front layers are transparent and hold their growth and rock (kelp, rocks, coral,
// a wreck) beside and below the board's area only; the middle layer is veiled by the water, the
// front layer is darker and nearer.
#pragma once

#include "PictureRecipe.h"

class CBackdropPainter : public CPicturePainter
{
    DECLARE_CLASS_INFO(CBackdropPainter, CPicturePainter)
public:
                        CBackdropPainter();
                        ~CBackdropPainter() override;
    void                Paint(CFrame* frame, CPaintRandom& random) override;

    enum ELayer { LAYER_BACK, LAYER_MIDDLE, LAYER_FRONT };

    int32_t             m_Layer;            // ELayer
    CPoint              m_CalmTopLeft;      // the board's area
    CPoint              m_CalmBottomRight;
    CPixelColor         m_Surface;          // the underside of the surface
    CPixelColor         m_Shallow;          // the water just below it
    CPixelColor         m_Deep;             // the water at the floor
    CPixelColor         m_Sand;
    CPixelColor         m_Growth;           // kelp
    CPixelColor         m_Rock;
    CPixelColor         m_Coral;
    float               m_Light;            // strength of the shafts and caustics, 0 to 1
    uint32_t            m_Silhouettes;      // back: ranges of distant rock, 0 to 2
    uint32_t            m_Kelp;             // strands
    uint32_t            m_Rocks;
    uint32_t            m_Corals;           // branching corals, on the rocks or the sand
    uint32_t            m_Wreck;            // 1: a wrecked hull with its broken mast
};

// Small animated pieces of the scenes, drawn around the picture's centre at "Phase" (0 the first
// frame, 1 the last). The drifting pieces loop: their last frame leads back into the first, so a
// loop of "Loop Frames" frames turns them once. The clam is a prop played at intervals: its first
// and last frames are the closed shell it rests as. The sand is a particle: it fades out by its
// last frame.
class CScenePiecePainter : public CPicturePainter
{
    DECLARE_CLASS_INFO(CScenePiecePainter, CPicturePainter)
public:
                        CScenePiecePainter();
                        ~CScenePiecePainter() override;
    void                Paint(CFrame* frame, CPaintRandom& random) override;
    bool                SetAnimationPhase(float phase) override;

    enum EPiece {
        PIECE_LEAF,         // a torn kelp leaf tumbling
        PIECE_WEED,         // a tuft of weed turning slowly
        PIECE_CLAM,         // a giant clam that opens, lets bubbles go and shuts
        PIECE_SAND,         // a pinch of sand grains spreading and settling out of sight
        PIECE_UNKNOWN,      // a still picture: a bubble holding a question mark (a level not yet open)
        PIECE_BUBBLES       // three bubbles rising up the picture one after another, wobbling: a loop
    };

    int32_t             m_Piece;
    float               m_Phase;
    uint32_t            m_LoopFrames;       // frames of one turn of a looping piece
    CPixelColor         m_Main;
    CPixelColor         m_Second;
};
