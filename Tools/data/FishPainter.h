// The fish of the scenes: one kind's body drawn around the picture's centre, by its outline
// (body height, tail, dorsal fin, spines) and its markings (stripes, spots), in one of three
// motions. A swim sequence wags the tail once over its loop; a turn narrows the fish to edge-on
// and opens it again facing the other way; a school's sequence holds one frame per heading,
// frame i pointing at the middle of the i-th equal slice of the turn clockwise from the right,
// which is how the school picks its frame. Fish swimming left are mirrored, never upside down.
#pragma once

#include "PictureRecipe.h"

class CFishPainter : public CPicturePainter
{
    DECLARE_CLASS_INFO(CFishPainter, CPicturePainter)
public:
                        CFishPainter();
                        ~CFishPainter() override;
    void                Paint(CFrame* frame, CPaintRandom& random) override;
    bool                SetAnimationPhase(float phase) override;

    enum EMotion {
        MOTION_SWIM,        // the tail wags once over "Loop Frames"
        MOTION_TURN,        // from "Facing" to the other way, edge-on half way
        MOTION_HEADINGS     // "Loop Frames" frames, one per heading
    };
    enum ETail {
        TAIL_FORKED,
        TAIL_FAN,
        TAIL_TAPERED        // an eel's body running out to a point
    };

    int32_t             m_Motion;
    float               m_Phase;
    uint32_t            m_LoopFrames;
    int32_t             m_Facing;           // 1 right, -1 left (the swim and the turn's start)
    float               m_Length;           // nose to tail tip, as a share of the picture's width
    float               m_BodyHeight;       // half the body's depth over half its length
    int32_t             m_Tail;             // ETail
    float               m_Fin;              // the dorsal fin's height over half the length
    uint32_t            m_Stripes;
    uint32_t            m_Spots;
    uint32_t            m_Spines;           // 1: a puffer's short spines round the body
    CPixelColor         m_Body;             // the back
    CPixelColor         m_Belly;
    CPixelColor         m_FinColor;
    CPixelColor         m_Mark;             // stripes and spots
};

// Plankton: a few pale specks around the centre that glow and dim in turn over "Loop Frames",
// the last frame leading back into the first.
class CPlanktonPainter : public CPicturePainter
{
    DECLARE_CLASS_INFO(CPlanktonPainter, CPicturePainter)
public:
                        CPlanktonPainter();
                        ~CPlanktonPainter() override;
    void                Paint(CFrame* frame, CPaintRandom& random) override;
    bool                SetAnimationPhase(float phase) override;

    float               m_Phase;
    uint32_t            m_LoopFrames;
    uint32_t            m_Specks;
    CPixelColor         m_Color;
};

// The fish collection screen's pieces: the buttons a kind's icon sits on (a rounded glass pane
// in the state's colour), the small lights under them (lit or dark) and the ring of light that
// spreads from a kind's button when it is unlocked, fading by the last frame.
class CFishButtonPainter : public CPicturePainter
{
    DECLARE_CLASS_INFO(CFishButtonPainter, CPicturePainter)
public:
                        CFishButtonPainter();
                        ~CFishButtonPainter() override;
    void                Paint(CFrame* frame, CPaintRandom& random) override;
    bool                SetAnimationPhase(float phase) override;

    enum EPiece { PIECE_BUTTON, PIECE_LIGHT, PIECE_UNLOCKED };

    int32_t             m_Piece;
    float               m_Phase;
    CPixelColor         m_Color;
    CPixelColor         m_Rim;
};
