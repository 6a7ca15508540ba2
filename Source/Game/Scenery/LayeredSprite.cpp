/*
 * Plays several animation sequences on top of each other as one sprite. Each layer turns a
 * position between 0 and 1 into a frame index; stepping or setting the position, or swapping the
 * sequence, ends in UpdateFrameIndex, and drawing, bounds and collision code later read the stored
 * index through GetFrame. Code that writes a layer's public position or sequence directly bypasses
 * that refresh and leaves the index stale. The sprite owns its layers and saves its position
 * before the base update, so that collision code can see where it came from.
 */
#include "LayeredSprite.h"

#include "BlitAsShadow.h"
#include "Frame.h"
#include "RandomGenerator.h"
#include "Sequence.h"
#include "SpriteAI.h"
#include "TrackedAllocator.h"

#include <assert.h>
#include <math.h>

namespace {

// The frame index of a position below 1.0 goes through a signed 32-bit integer, as a negative
// position must give an index past the end (a float outside the unsigned range has no defined
// conversion). Positions no 32-bit integer holds, NaN among them, show nothing either.
uint32_t FrameIndexAt(float scaled)
{
    // Written as a negated range test because NaN fails both comparisons and so lands here too.
    if (!(scaled > -2147483648.0f && scaled < 2147483648.0f))
        return UINT32_MAX;
    // The signed cast drops the fraction toward zero: 7.9 gives 7, -0.5 gives 0, and -3.0 becomes
    // 4294967293 once unsigned.
    return uint32_t(int32_t(scaled));
}

// What "while p > 1: p -= 1" leaves, without the loop: below 2^24 each subtraction of 1 is exact,
// so the loop ends at p minus the whole turns that bring it into (0, 1]; from 2^24 on every float
// is a whole number and the loop would end at exactly 1.0.
float WrapIntoLastTurn(float p)
{
    if (!(p > 1.0f))
        return p;
    if (p >= 16777216.0f)
        return 1.0f;
    // 2.25 has ceiling 3, so 2 turns go and 0.25 stays; 3.0 also loses 2 and stays at 1.0, not
    // 0.0.
    return p - (ceilf(p) - 1.0f);
}

} // namespace

// ---- CSpriteLayer ---------------------------------------------------------------------------------

CSpriteLayer::CSpriteLayer(CSequence* sequence)
    : m_pSequence(sequence), m_FrameIndex(0), m_Position(0.0f), m_Flags(SPRITE_LAYER_DEFAULT), m_OffsetX(0),
      m_OffsetY(0)
{
}

void CSpriteLayer::UpdateFrameIndex()
{
    const uint32_t count = m_pSequence ? m_pSequence->GetFrameCount() : 0;
    // NaN is the one value unequal to itself. Without this test it would fail the comparison below
    // and show the last frame.
    if (m_Position != m_Position)
        m_FrameIndex = UINT32_MAX;
    else if (m_Position < 1.0f)
        m_FrameIndex = FrameIndexAt(float(count) * m_Position);
    else
        m_FrameIndex = count - 1;   // without frames: past the end
}

void CSpriteLayer::SetSequence(CSequence* sequence)
{
    m_pSequence = sequence;
    if (m_Position == -1.0f)
        m_Position = 0.0f;
    // The same position means another index in a sequence of another length: 0.5 is frame 4 of 8
    // but frame 10 of 20.
    UpdateFrameIndex();
}

void CSpriteLayer::SetPosition(float position)
{
    m_Position = position;
    UpdateFrameIndex();
}

void CSpriteLayer::RandomizePosition()
{
    SetPosition(g_RandomGeneratorB.NextFloat(0.0f, 1.0f));
}

float CSpriteLayer::GetRatePerUpdate() const
{
    // A layer with nothing to play does not move (the division would give infinity or NaN).
    const uint32_t count = m_pSequence ? m_pSequence->GetFrameCount() : 0;
    if (count == 0)
        return 0.0f;
    // 30 frames at 15 per second give 15 / 1800 = 1/120, so the sequence takes 120 updates, or 2
    // seconds.
    return m_pSequence->GetFramesPerSecond() / (float(count) * 60.0f);
}

bool CSpriteLayer::Advance(float step)
{
    if (!isfinite(step))
        return false;
    const float p = m_Position + step;
    // Landing exactly on 1.0 counts as held, landing exactly on 0.0 does not.
    bool held = true;
    if (p >= 1.0f)
        m_Position = 1.0f;
    else if (p < 0.0f)
        m_Position = 0.0f;
    else {
        m_Position = p;
        held = false;
    }
    UpdateFrameIndex();
    return held;
}

// Without frames the rate is 0, so a layer standing below 1.0 never reports an end; a caller
// waiting for true would wait forever.
bool CSpriteLayer::AdvanceByRate()
{
    return Advance(GetRatePerUpdate());
}

void CSpriteLayer::AdvanceLooping()
{
    const float p = m_Position + GetRatePerUpdate();
    if (!isfinite(p))
        return;
    m_Position = WrapIntoLastTurn(p);
    UpdateFrameIndex();
}

CFrame* CSpriteLayer::GetFrame() const
{
    return m_pSequence ? m_pSequence->GetFrame(m_FrameIndex) : nullptr;
}

// ---- CLayeredSprite -------------------------------------------------------------------------------

CLayeredSprite::CLayeredSprite()
    : m_ScaleX(1.0f), m_ScaleY(1.0f)
{
    m_PreviousPosition.x = -9999.0f;
    m_PreviousPosition.y = -9999.0f;
}

CLayeredSprite::~CLayeredSprite()
{
    m_Layers.DeleteAll();
}

void CLayeredSprite::AddLayer(CSequence* sequence)
{
    m_Layers.Add(new (__FILE__, __LINE__) CSpriteLayer(sequence));
}

CSpriteLayer* CLayeredSprite::GetLayer(uint32_t index) const
{
    // Checked in debug builds only; with NDEBUG the index goes straight to the array.
    assert(index < m_Layers.GetCount());
    return m_Layers[index];
}

void CLayeredSprite::Draw(CFrameInterface* destination)
{
    if (!(m_Flags & SPRITE_VISIBLE))
        return;
    for (uint32_t i = 0; i < m_Layers.GetCount(); ++i) {
        const CSpriteLayer* layer = m_Layers[i];
        CFrame* frame = (layer->m_Flags & SPRITE_LAYER_DRAWN) ? layer->GetFrame() : nullptr;
        if (!frame)
            continue;
        if (GetSubPixelSpriteSwitch()) {
            // The layer's own offset is not applied in either branch here, unlike in DrawShadow.
            CBlitXParams params(frame, m_Position.x, m_Position.y, 0.0f, m_ScaleX, m_ScaleY,
                                CPixelColor(255, 255, 255, 255), 0, 0.0f, 0.0f, 1);
            destination->BlitX(params);
        } else {
            destination->BlitAt(frame, m_PixelPosition.x, m_PixelPosition.y, m_pBlitType);
        }
    }
    // Runs after the layers, so whatever the behaviour draws lands on top of them.
    if (m_pAI)
        m_pAI->Draw(this, destination);
}

void CLayeredSprite::DrawShadow(CFrameInterface* destination)
{
    // One comparison tests two bits: visible must be set and shadow-hidden must be clear.
    if ((m_Flags & (SPRITE_VISIBLE | SPRITE_SHADOW_HIDDEN)) != SPRITE_VISIBLE)
        return;
    const CPoint& shadow = GetShadowOffset();
    for (uint32_t i = 0; i < m_Layers.GetCount(); ++i) {
        const CSpriteLayer* layer = m_Layers[i];
        CFrame* frame = (layer->m_Flags & SPRITE_LAYER_DRAWN) ? layer->GetFrame() : nullptr;
        if (frame)
            destination->BlitAt(frame, m_PixelPosition.x + layer->m_OffsetX + shadow.x,
                                m_PixelPosition.y + layer->m_OffsetY + shadow.y, &CBlitAsShadow::SInstance());
    }
    if (m_pAI)
        m_pAI->DrawShadow(this, destination);
}

void CLayeredSprite::Update()
{
    // Has to come before the base update, which may already change m_Position.
    StorePreviousPosition();
    CSprite::Update();
}

void CLayeredSprite::GetBounds(CRect& bounds)
{
    bounds.Set(0, 0, 0, 0);
    for (uint32_t i = 0; i < m_Layers.GetCount(); ++i) {
        const CSpriteLayer* layer = m_Layers[i];
        CFrame* frame = (layer->m_Flags & SPRITE_LAYER_DRAWN) ? layer->GetFrame() : nullptr;
        if (!frame)
            continue;
        CRect frameBounds;
        frame->GetBounds(frameBounds);
        bounds.Union(frameBounds);
    }
}

CFrameInterface* CLayeredSprite::GetFrame()
{
    // Ignores the drawn flag, so a hidden layer 0 still supplies its frame.
    return m_Layers.GetCount() ? m_Layers[0]->GetFrame() : nullptr;
}

uint32_t CLayeredSprite::GetCollisionPartCount()
{
    return m_Layers.GetCount();
}

CFrameInterface* CLayeredSprite::GetCollisionPartFrame(uint32_t index)
{
    return index < m_Layers.GetCount() ? m_Layers[index]->GetFrame() : nullptr;
}

CPoint CLayeredSprite::GetCollisionPartOffset(uint32_t index)
{
    CPoint offset;
    if (index < m_Layers.GetCount()) {
        offset.x = m_Layers[index]->m_OffsetX;
        offset.y = m_Layers[index]->m_OffsetY;
    }
    return offset;
}

bool CLayeredSprite::CollisionPartHasFlags(uint32_t index, uint32_t mask)
{
    // Every bit of the mask must be set: flags 1 fail mask 3. A mask of 0 is true for any existing
    // layer.
    return index < m_Layers.GetCount() && (m_Layers[index]->m_Flags & mask) == mask;
}
