// The behaviour of a swimming fish: it animates layer 0 of its layered sprite with a left- or a
// right-facing swim sequence, crosses the 800 x 600 scene, changes speed now and then, turns round
// with the turn sequences, darts off when a cursor comes near, grows into view when it is released
// at a point and comes back in from a side after it has left. A fish lives in one of three depth
// layers (0 front, 1 middle, 2 back); the layer fixes its vertical band (from the playfield's
// background definition), its speed rules and, in the back layer, a tint that makes it look far.
//
// A fish kind holds a configured prototype; every fish sprite runs its own clone (the prototype is
// never initialised or updated).
#pragma once

#include "PixelColor.h"
#include "Point.h"
#include "SpriteAIBackground.h"

#include <stdint.h>

class CLayeredSprite;
class CPObjectProperty;
class CSequence;

// Swim states.
enum EFishSwimState : int32_t
{
    kFishAppearing = 0,             // growing in after a release at a point
    kFishSwimming = 1,
    kFishTurningRightToLeft = 2,
    kFishTurningLeftToRight = 3
};

// The modes of StartSwimming and PlaceAt.
enum EFishStartMode : int32_t
{
    kFishStartAppear = 0,           // grow in at a place (PlaceAt gives the place and the facing)
    kFishStartSwimming = 1,         // swim at once from a random x
    kFishStartReenter = 2           // wait just outside the side edge it will swim in from
};

class CFishAI : public CSpriteAIBackground
{
    DECLARE_CLASS_INFO(CFishAI, CSpriteAIBackground)
public:
                        CFishAI();
                        ~CFishAI() override                 { DestructOwnProperties(); }

    // No slow-down; the four sequences resolved; one sprite layer added; layer 0 (front); a random
    // animation position; swimming at once.
    void                Init(CSprite* sprite) override;
    // One update by swim state (see the source for the steps); the sprite then moves by its velocity.
    void                Update(CSprite* sprite, uintptr_t argument) override;
    // StartSwimming in the mode, then exactly at the spawn point, facing by its x alone: up to 80
    // right, 81 to 399 left, 400 to 720 right, above 720 left.
    void                PlaceAt(CSprite* sprite, const CPoint& spawnPoint, int32_t mode) override;

    // Faces a random side, and by mode: kFishStartSwimming swims from a random x at a base speed;
    // kFishStartAppear shrinks the sprite to nothing and stops it; kFishStartReenter stops it
    // just outside the edge it will swim in from; any other mode stops it at that edge. The swim
    // state goes back to 0 (1 for kFishStartSwimming).
    virtual void        StartSwimming(CSprite* sprite, int32_t mode);

    // Puts the fish into a depth layer (0, 1 or 2): a new full scale, the layer's band and active
    // sequences (tinted copies in layer 2), a new height in the band and a fresh swim at the same
    // x. Another value is stored but changes neither band nor sequences. The playfield calls it
    // when it moves a new fish into its middle or back list.
    void                SetLayer(CSprite* sprite, int32_t layer);

    // ---- behaviour constants (scene pixels, 60 updates a second) ----
    static constexpr float kSceneWidth = 800.0f;
    static constexpr float kSceneHeight = 600.0f;
    static constexpr float kAppearTime = 0.6f;          // seconds of growing in
    static constexpr int32_t kCursorBoxHalfSize = 20;
    static constexpr float kDefaultBandTop = 40.0f;     // the band without a background definition
    static constexpr float kDefaultBandBottomDistance = 100.0f;

    // ---- properties ----
    int32_t             m_LeftSequenceIndex;            // "Left Sequence": sequence-list index
    int32_t             m_RightSequenceIndex;           // "Right Sequence"
    int32_t             m_TurnRightToLeftSequenceIndex; // "Turn Right To Left Sequence"; 0: the fish never turns
    int32_t             m_TurnLeftToRightSequenceIndex; // "Turn Left To Right Sequence"
    float               m_MinSpeed;                     // "Minimum Speed": pixels per second
    float               m_MaxSpeed;                     // "Maximum Speed"
    float               m_RatioOfVelocityInY;           // "Ratio Of Velocity In Y": 0 swims level, 1 steeply
    CPixelColor         m_DistantFishTint;              // "Distant Fish Tint Color": the back layer's tint

    // ---- run-time state (not stored) ----
    CSequence*          m_pLeft;                // the resolved sequences; null for an index past the list
    CSequence*          m_pRight;
    CSequence*          m_pTurnRightToLeft;
    CSequence*          m_pTurnLeftToRight;
    CSequence*          m_pActiveLeft;          // what the fish shows: the above, or tinted copies in layer 2
    CSequence*          m_pActiveRight;
    CSequence*          m_pActiveTurnRightToLeft;
    CSequence*          m_pActiveTurnLeftToRight;
    float               m_AppearTimer;          // seconds of growing in still to come
    float               m_BandTop;              // the band is [top, 600 - bottom distance)
    float               m_BandBottomDistance;
    CFPoint             m_TargetVelocity;       // pixels per update; the velocity eases toward it
    float               m_FullScaleX;           // the sprite scale when fully grown
    float               m_FullScaleY;
    int32_t             m_Layer;                // depth layer: 0 front, 1 middle, 2 back
    int32_t             m_SwimState;            // EFishSwimState

private:
    CLayeredSprite*     AsLayered(CSprite* sprite) const;
    bool                ShowsLeft(CLayeredSprite* sprite) const;    // layer 0 shows the active left sequence
    void                ShowSequence(CLayeredSprite* sprite, CSequence* sequence);
    float               BaseSpeed();                                // pixels per update
    // The target velocity for the speed (pixels per update) and direction (+1 right, -1 left).
    CFPoint             SwimVector(float speed, float direction);
    float               LeftWidth() const;      // of the left sequence's bounds; 0 without it
    void                UpdateAppearing(CSprite* sprite);
    void                UpdateSwimming(CSprite* sprite);
    void                UpdateTurning(CSprite* sprite);
    // Turns at the end of a swim cycle when the chance says so; true when a turn started.
    bool                TryTurn(CLayeredSprite* sprite);
    void                SetScale(CSprite* sprite, float x, float y);
};

// The dynamic property "Tint Sequence" of CSequence and every class derived from it: the owned,
// run-time-only tinted copy of a sequence. It is never written into a sequence's files.
CPObjectProperty*       GetTintSequenceProperty();
// Adds "Tint Sequence" to CSequence and its subclasses (runs before the program's entry).
void                    RegisterTintSequenceProperty();

// The tinted copy of the source, built on the first call and kept as the source's "Tint Sequence";
// later calls answer that copy whatever tint they pass. Null for a null source.
CSequence*              GetTintedSequence(CSequence* source, const CPixelColor& tint);
// A new sequence with the source's timing and a copy of each of its frames (offsets kept, absent
// frames left absent, no centring or cropping); frames of other than 32 bits per pixel have every
// colour moved toward the tint by its alpha, their alpha kept.
CSequence*              BuildTintedCopy(CSequence* source, const CPixelColor& tint);
// One channel moved toward the tint channel by the tint's alpha (0 to 255).
int                     TintChannel(int channel, int tintChannel, int tintAlpha);
