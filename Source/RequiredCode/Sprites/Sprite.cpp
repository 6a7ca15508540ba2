/*
 * Gives a sprite its motion, its picture and its collision tests. Update lets the behaviours act,
 * then turns acceleration into velocity and velocity into position, and renews the rounded pixel
 * position that plain drawing and the pixel tests read. The picture is looked up in the sequence
 * by frame index; without one, drawing is left to the behaviours. Pixel tests go from parts to
 * overlapping rectangles and then to copies in two scratch frames. Those frames, the shadow offset
 * and the sub-pixel switch are shared by all sprites, so two pixel tests must not run at the same
 * time.
 */
#include "Sprite.h"

#include "BlitAsShadow.h"
#include "BlitTrans.h"
#include "CollisionRecords.h"
#include "Frame.h"
#include "HalUnix.h"
#include "MathUtil.h"
#include "PolygonCollision.h"
#include "Sequence.h"
#include "SpriteAI.h"
#include "SpriteList.h"

#include <assert.h>

namespace {

// Nonzero makes Draw use the exact float position; zero makes it use the rounded one.
int32_t     g_SubPixelSpriteSwitch = 0;
CPoint      g_ShadowOffset = { 10, 10 };
const float kBoxHalfSize = 8.0f;
// The other sprite of the box test is this box about its position.
const float kOtherBoxHalfWidth = 16.0f;
const float kOtherBoxHalfHeight = 9.0f;

// The two frames of the pixel test. They only grow, so that after the first tests no pixel test
// allocates; they go at exit.
CFrame& GetScratchFrame(int which)
{
    static CFrame s_Scratch[2];
    return s_Scratch[which];
}

// Copies the frame's rectangle into the scratch frame at (0, 0) over zeroes, growing the scratch
// frame when it is too small or not of the frame bit depth, and rewrites the rectangle as the
// place of the copy.
void CopyIntoScratch(CFrame& scratch, CFrameInterface* frame, CRect& rect)
{
    // The size is taken now because the rectangle is overwritten at the end.
    const int32_t width = rect.GetWidth(), height = rect.GetHeight();
    const uint32_t depth = GetFrameBitDepth();
    if (scratch.GetWidth() < width || scratch.GetHeight() < height
        || uint32_t(scratch.GetBitsPerPixel()) != depth) {
        // A frame bit depth that changed since the last test would otherwise leave a scratch
        // frame that no blit draws into.
        const int32_t newWidth = scratch.GetWidth() > width ? scratch.GetWidth() : width;
        const int32_t newHeight = scratch.GetHeight() > height ? scratch.GetHeight() : height;
        // Each side keeps the larger of its old and new length: a 64 by 16 scratch frame asked for
        // 32 by 32 becomes 64 by 32.
        scratch.Create(uint32_t(newWidth), uint32_t(newHeight), depth);
    }
    CRect destination;
    destination.Set(0, 0, width, height);
    // Pixels that the blit leaves alone must read as zero, or those of an earlier test would count
    // as set. Only this rectangle is cleared; beyond it the scratch frame can still hold old
    // pixels.
    scratch.ClearRect(destination);
    scratch.Blit(frame, rect, destination, &CBlitTrans::SInstance());
    // A source rectangle of (5, 7, 15, 17) leaves here as (0, 0, 10, 10).
    rect = destination;
}

// Whether a pixel of bytesPerPixel bytes at the address has any byte set.
inline bool PixelIsSet(const uint8_t* pixel, int bytesPerPixel)
{
    // All bytes zero means empty, whatever colour that stands for; a single nonzero byte is enough
    // to make the pixel count.
    for (int i = 0; i < bytesPerPixel; ++i)
        if (pixel[i])
            return true;
    return false;
}

} // namespace

int32_t GetSubPixelSpriteSwitch()
{
    return g_SubPixelSpriteSwitch;
}

void SetSubPixelSpriteSwitch(int32_t on)
{
    g_SubPixelSpriteSwitch = on;
}

void InitSubPixelSpriteSwitch()
{
    // Class 5 itself still leaves the switch off. The call overwrites whatever
    // SetSubPixelSpriteSwitch stored before.
    g_SubPixelSpriteSwitch = GetCPUInfo()->GetClass() > 5 ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Life
// ---------------------------------------------------------------------------------------------

CSprite::CSprite()
    : m_pAI(nullptr),
      m_pBlitType(&CBlitTrans::SInstance()),
      m_MotionSpare{ 0.0f, 0.0f, 0.0f },
      m_pNext(nullptr),
      m_pPrevious(nullptr),
      m_AnimationPosition(0.0f),
      m_FrameIndex(0),
      m_pSequence(nullptr),
      m_Damping(0.95f),
      m_AnglePerFrame(0.0f),
      m_Flags(SPRITE_DEFAULT_FLAGS),
      m_Lifetime(0),
      m_Age(0)
{
}

CSprite::~CSprite()
{
    // Only the head is deleted here; it takes the rest of the chain with it. The sequence is not
    // the sprite's to delete.
    delete m_pAI;
    m_pAI = nullptr;
}

void CSprite::SetSequence(CSequence* sequence)
{
    assert(sequence);   // a sprite always shows some sequence
    m_pSequence = sequence;
    // A full turn in radians shared among the frames: 8 frames give about 0.785 each. m_FrameIndex
    // is not touched, so it can lie past the end of a shorter sequence; GetSequenceFrame then
    // answers null.
    m_AnglePerFrame = 6.2831855f / float(sequence->GetFrameCount());
}

// Motion, position and animation go back to zero. Damping, flags, sequence, behaviours, lifetime
// and age stay, so a limited life goes on counting.
void CSprite::InitPhysics()
{
    m_Velocity = CFPoint();
    m_Acceleration = CFPoint();
    m_MotionSpare[0] = m_MotionSpare[1] = m_MotionSpare[2] = 0.0f;
    m_AnimationPosition = 0.0f;
    m_FrameIndex = 0;
    m_Position = CFPoint();
    m_PixelPosition = CPoint();
}

void CSprite::SetLifetimeAndAdd(CSpriteList* list, uint32_t updates)
{
    // Counted in calls of Update, with 0 for no limit. The age is not reset, so updates already
    // counted are taken off the new lifetime.
    m_Lifetime = updates;
    if (list)
        list->Add(this);
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3, while -2.4 gives -2. Values that do not
// fit are clamped to the ends of the range.
int32_t CSprite::SRoundToPixel(float value)
{
    const float rounded = value >= 0.0f ? value + 0.5f : value - 0.5f;
    // Only a NaN differs from itself; it becomes 0.
    if (rounded != rounded)
        return 0;
    // Both limits must be tested before the cast, because converting a float outside the range of
    // int32_t is undefined in C++. The upper limit is 2 to the 31st, one more than INT32_MAX,
    // which a float cannot hold exactly; hence the >=.
    if (rounded <= -2147483648.0f)
        return INT32_MIN;
    if (rounded >= 2147483648.0f)
        return INT32_MAX;
    return int32_t(rounded);
}

// Position and pixel position have to change together, or the sprite would be drawn and
// pixel-tested away from where it moves. The velocity is kept.
void CSprite::SetPosition(float x, float y)
{
    m_Position.x = x;
    m_Position.y = y;
    m_PixelPosition.x = SRoundToPixel(x);
    m_PixelPosition.y = SRoundToPixel(y);
}

void CSprite::Update()
{
    if (m_Lifetime != 0) {
        ++m_Age;
        // The age is raised first and compared with >, so a lifetime of 3 allows three full
        // updates, and the fourth marks the sprite dead without moving it or running its
        // behaviours.
        if (m_Age > m_Lifetime) {
            m_Flags |= SPRITE_DEAD;
            return;
        }
    }
    // Behaviours run ahead of the frozen test, so they go on working on a frozen sprite, and a
    // change they make to the flags or the acceleration already counts in this update.
    if (m_pAI)
        m_pAI->Update(this, 0);
    if (m_Flags & SPRITE_FROZEN)
        return;
    // Damping applies to the acceleration just added as well. From rest, with acceleration 1 and
    // damping 0.95, the velocity is 0.95, then 1.8525, and approaches 19.
    m_Velocity.x = (m_Velocity.x + m_Acceleration.x) * m_Damping;
    m_Velocity.y = (m_Velocity.y + m_Acceleration.y) * m_Damping;
    m_Position.x = m_Position.x + m_Velocity.x;
    m_Position.y = m_Position.y + m_Velocity.y;
    m_PixelPosition.x = SRoundToPixel(m_Position.x);
    m_PixelPosition.y = SRoundToPixel(m_Position.y);
}

// The same step as in Update, without storing anything; a change to one formula belongs in the
// other too. It takes no account of behaviours, the frozen flag or the end of the lifetime.
void CSprite::GetNextPosition(CFPoint& position) const
{
    position.x = m_Position.x + (m_Velocity.x + m_Acceleration.x) * m_Damping;
    position.y = m_Position.y + (m_Velocity.y + m_Acceleration.y) * m_Damping;
}

uint32_t CSprite::GetFrameCount() const
{
    assert(m_pSequence);
    return m_pSequence->GetFrameCount();
}

void CSprite::SetAccelerationFromAngle(float angle, float magnitude)
{
    float sine, cosine;
    FastSinCos(angle, sine, cosine);
    // Angle 0 points along positive x. The result replaces the old acceleration and is not added
    // to it.
    m_Acceleration.x = cosine * magnitude;
    m_Acceleration.y = sine * magnitude;
}

void CSprite::GetRandomPointOnFrame(CFPoint& point)
{
    CFrameInterface* frame = GetFrame();
    // The random point is asked of a CFrame, so a frame of another class, a missing one or one
    // without area falls back to the sprite's position. Visibility is not tested, so a hidden
    // sprite still gives a point.
    if (!frame || !frame->IsKindOf(CFrame::SGetClassInfo()) || frame->GetWidth() <= 0 || frame->GetHeight() <= 0) {
        point = m_Position;
        return;
    }
    CPoint opaque;
    static_cast<CFrame*>(frame)->GetRandomOpaquePoint(opaque);
    point.x = float(opaque.x) + m_Position.x;
    point.y = float(opaque.y) + m_Position.y;
}

// ---------------------------------------------------------------------------------------------
// Frames and drawing
// ---------------------------------------------------------------------------------------------

CFrame* CSprite::GetSequenceFrame() const
{
    if (!m_pSequence)
        return nullptr;
    const uint32_t count = m_pSequence->GetFrameCount();
    if (count == 0 || m_FrameIndex >= count)
        return nullptr;
    return m_pSequence->GetFrame(m_FrameIndex);
}

CFrameInterface* CSprite::GetFrame()
{
    return GetSequenceFrame();
}

CFrameInterface* CSprite::GetCurrentFrame()
{
    // Here a hidden sprite has no frame, unlike in GetFrame, which ignores the flag.
    if (!(m_Flags & SPRITE_VISIBLE))
        return nullptr;
    return GetSequenceFrame();
}

void CSprite::Draw(CFrameInterface* destination)
{
    if (!(m_Flags & SPRITE_VISIBLE))
        return;
    if (CFrame* frame = GetSequenceFrame()) {
        if (g_SubPixelSpriteSwitch) {
            // The float position goes in unrounded. m_pBlitType plays no part on this path.
            CBlitXParams params(frame, m_Position.x, m_Position.y, 0.0f, 1.0f, 1.0f, CPixelColor(255, 255, 255, 255),
                                0, 0.0f, 0.0f, 1);
            destination->BlitX(params);
        } else {
            destination->BlitAt(frame, m_PixelPosition.x, m_PixelPosition.y, m_pBlitType);
        }
    }
    // Behaviours draw after the sprite and so on top of it, and also when it has no frame; a
    // hidden sprite returned earlier.
    if (m_pAI)
        m_pAI->Draw(this, destination);
}

void CSprite::DrawShadow(CFrameInterface* destination)
{
    // One comparison tests two bits: visible must be set and shadow-hidden must be clear.
    if ((m_Flags & (SPRITE_VISIBLE | SPRITE_SHADOW_HIDDEN)) != SPRITE_VISIBLE)
        return;
    if (CFrame* frame = GetSequenceFrame())
        destination->BlitAt(frame, m_PixelPosition.x + g_ShadowOffset.x, m_PixelPosition.y + g_ShadowOffset.y,
                            &CBlitAsShadow::SInstance());
    if (m_pAI)
        m_pAI->DrawShadow(this, destination);
}

void CSprite::AuxUpdate(uintptr_t argument)
{
    if (m_pAI)
        m_pAI->AuxUpdate(this, argument);
}

// The bounds are the frame's own, not moved to the sprite's position; a caller that needs them in
// place adds it, as IntersectsRect does.
void CSprite::GetBounds(CRect& bounds)
{
    if (CFrameInterface* frame = GetFrame())
        frame->GetBounds(bounds);
    else
        bounds.Set(0, 0, 0, 0);
}

void CSprite::SetVisible(bool visible)
{
    if (visible)
        m_Flags |= SPRITE_VISIBLE;
    else
        m_Flags &= ~uint32_t(SPRITE_VISIBLE);
}

void CSprite::SetShadowHidden(bool hidden)
{
    if (hidden)
        m_Flags |= SPRITE_SHADOW_HIDDEN;
    else
        m_Flags &= ~uint32_t(SPRITE_SHADOW_HIDDEN);
}

void CSprite::SetShadowOffset(const CPoint& offset)
{
    g_ShadowOffset = offset;
}

const CPoint& CSprite::GetShadowOffset()
{
    return g_ShadowOffset;
}

float CSprite::GetBoxHalfSize()
{
    return kBoxHalfSize;
}

// ---------------------------------------------------------------------------------------------
// The behaviour chain
// ---------------------------------------------------------------------------------------------

void CSprite::AddAI(CSpriteAI* behaviour)
{
    // The behaviour goes to the end of the chain. If it already has a successor, that one comes
    // along but gets no Init call from here.
    assert(behaviour);
    if (!m_pAI) {
        m_pAI = behaviour;
    } else {
        CSpriteAI* last = m_pAI;
        while (last->GetNext())
            last = last->GetNext();
        last->SetNext(behaviour);
    }
    // Init runs after the linking, so FindAI can already find the new behaviour and those before
    // it.
    behaviour->Init(this);
}

CSpriteAI* CSprite::RemoveAI(CClassInfo* classInfo)
{
    CSpriteAI* previous = nullptr;
    // previous trails one step behind, also after a continue, and stays null while the head is
    // looked at; that tells the two ways of unlinking apart. A class derived from the one asked
    // for matches too, and only the first match is removed.
    for (CSpriteAI* behaviour = m_pAI; behaviour; previous = behaviour, behaviour = behaviour->GetNext()) {
        if (!behaviour->IsKindOf(classInfo))
            continue;
        if (previous)
            previous->SetNext(behaviour->GetNext());
        else
            m_pAI = behaviour->GetNext();
        // The removed behaviour would otherwise take the rest of the chain with it when its new
        // owner destroys it.
        behaviour->SetNext(nullptr);
        // The caller owns the behaviour from here on.
        return behaviour;
    }
    return nullptr;
}

// The behaviour found stays in the chain and remains the sprite's; the caller must not delete it.
CSpriteAI* CSprite::FindAI(CClassInfo* classInfo) const
{
    for (CSpriteAI* behaviour = m_pAI; behaviour; behaviour = behaviour->GetNext())
        if (behaviour->IsKindOf(classInfo))
            return behaviour;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Collision: the polygon pass's questions
// ---------------------------------------------------------------------------------------------

void CSprite::GetCollisionState(CCollisionMotion& motion)
{
    // GetCollisionPosition as defined here answers m_Position, so both ends of the path are the
    // same point.
    motion.SetFromPoints(GetCollisionPosition(), m_Position);
    motion.SetResponse(m_Velocity, 1.0f, 0.1f, 0.0f, 0.1f);
}

void CSprite::TakeCollisionVelocity(const CCollisionContact& contact)
{
    // Only the velocity is taken over from the contact; the position stays.
    m_Velocity = contact.m_Velocity;
}

int CSprite::OnCollide(CSprite* other, CCollisionMotion& motion)
{
    // A sprite that is not collidable answers 1 without asking its behaviours; a collidable one
    // without behaviours answers 0.
    if (!(m_Flags & SPRITE_COLLIDABLE))
        return 1;
    return m_pAI ? m_pAI->OnCollide(this, other, motion) : 0;
}

CFPoint CSprite::GetCollisionPosition()
{
    return m_Position;
}

// The point is dropped, because GetCollisionPosition reads m_Position and there is no separate
// value to store.
void CSprite::SetCollisionPosition(const CFPoint&)
{
}

CPolygon2D* CSprite::GetCollisionPolygon()
{
    return m_pAI ? m_pAI->GetCollisionPolygon(this) : nullptr;
}

// The pixel tests loop over parts. Here the whole sprite is the one part: its own frame, at offset
// zero, with its own flags.
uint32_t CSprite::GetCollisionPartCount()
{
    return 1;
}

CFrameInterface* CSprite::GetCollisionPartFrame(uint32_t)
{
    return GetFrame();
}

CPoint CSprite::GetCollisionPartOffset(uint32_t)
{
    return CPoint();
}

bool CSprite::CollisionPartHasFlags(uint32_t, uint32_t mask)
{
    // Every bit of the mask must be set, so an empty mask is always fulfilled.
    return (m_Flags & mask) == mask;
}

// ---------------------------------------------------------------------------------------------
// Collision: boxes and pixels
// ---------------------------------------------------------------------------------------------

bool CSprite::SquareOverlapsRect(const CFPoint& point, float halfSize, const CFRect& rect)
{
    // Touching edges count: a square at x 8 with half size 8 ends at 16 and overlaps a rectangle
    // that starts at 16.
    return point.x + halfSize >= rect.left && point.x - halfSize <= rect.right
        && point.y + halfSize >= rect.top && point.y - halfSize <= rect.bottom;
}

// Frame sizes play no part. With the fixed boxes, two sprites overlap when their positions differ
// by at most 8 + 16 = 24 in x and 8 + 9 = 17 in y.
bool CSprite::BoxesOverlap(CSprite* other)
{
    if (!CanBeTested() || !other->CanBeTested())
        return false;
    CFRect box;
    box.left = other->m_Position.x - kOtherBoxHalfWidth;
    box.top = other->m_Position.y - kOtherBoxHalfHeight;
    box.right = other->m_Position.x + kOtherBoxHalfWidth;
    box.bottom = other->m_Position.y + kOtherBoxHalfHeight;
    return SquareOverlapsRect(m_Position, kBoxHalfSize, box);
}

bool CSprite::IsCollidablePart(uint32_t index, CFrameInterface*& frame)
{
    // The frame is written even when the answer is false and may then be null, so callers use it
    // only after a true answer.
    frame = GetCollisionPartFrame(index);
    return frame && CollisionPartHasFlags(index, SPRITE_COLLIDABLE);
}

bool CSprite::IntersectsRect(const CRect& rect)
{
    if (!(m_Flags & SPRITE_VISIBLE))
        return false;
    const uint32_t parts = GetCollisionPartCount();
    for (uint32_t i = 0; i < parts; ++i) {
        CFrameInterface* frame;
        if (!IsCollidablePart(i, frame))
            continue;
        const CPoint offset = GetCollisionPartOffset(i);
        CRect bounds;
        frame->GetBounds(bounds);
        const int32_t dx = m_PixelPosition.x + offset.x, dy = m_PixelPosition.y + offset.y;
        // Frame bounds are relative to the frame; the shift puts them where the part is drawn. No
        // pixels are looked at in this test.
        bounds.Set(bounds.left + dx, bounds.top + dy, bounds.right + dx, bounds.bottom + dy);
        if (bounds.Intersects(rect))
            return true;
    }
    return false;
}

bool CSprite::HitTest(int32_t x, int32_t y)
{
    if (!(m_Flags & SPRITE_VISIBLE))
        return false;
    const uint32_t parts = GetCollisionPartCount();
    for (uint32_t i = 0; i < parts; ++i) {
        CFrameInterface* frame;
        if (!IsCollidablePart(i, frame))
            continue;
        const CPoint offset = GetCollisionPartOffset(i);
        // The point is turned into frame coordinates: x 105 on a part placed at 100 asks for
        // column 5. It is not clipped first, so IsOpaqueAt also gets coordinates outside the
        // frame.
        if (frame->IsOpaqueAt(x - (m_PixelPosition.x + offset.x), y - (m_PixelPosition.y + offset.y)))
            return true;
    }
    return false;
}

bool CSprite::CollidesWith(CSprite* other)
{
    if (!CanBeTested() || !other->CanBeTested())
        return false;
    // The other sprite's parts are walked here and this sprite's own inside CollidesWithFrame, so
    // the pairs are tried until the first hit.
    const uint32_t parts = other->GetCollisionPartCount();
    for (uint32_t i = 0; i < parts; ++i) {
        CFrameInterface* frame;
        if (!other->IsCollidablePart(i, frame))
            continue;
        const CPoint offset = other->GetCollisionPartOffset(i);
        if (CollidesWithFrame(frame, other->m_PixelPosition.x + offset.x, other->m_PixelPosition.y + offset.y))
            return true;
    }
    return false;
}

bool CSprite::CollidesWithFrame(CFrameInterface* frame, int32_t x, int32_t y)
{
    if (!CanBeTested())
        return false;
    CRect theirs;
    frame->GetBounds(theirs);
    theirs.Set(theirs.left + x, theirs.top + y, theirs.right + x, theirs.bottom + y);
    const uint32_t parts = GetCollisionPartCount();
    for (uint32_t j = 0; j < parts; ++j) {
        CFrameInterface* own;
        if (!IsCollidablePart(j, own))
            continue;
        const CPoint offset = GetCollisionPartOffset(j);
        const int32_t dx = m_PixelPosition.x + offset.x, dy = m_PixelPosition.y + offset.y;
        CRect mine;
        own->GetBounds(mine);
        mine.Set(mine.left + dx, mine.top + dy, mine.right + dx, mine.bottom + dy);

        CRect overlap;
        // The larger left and top with the smaller right and bottom: columns 0 to 32 against 20 to
        // 52 share 20 to 32.
        overlap.Set(mine.left > theirs.left ? mine.left : theirs.left, mine.top > theirs.top ? mine.top : theirs.top,
                    mine.right < theirs.right ? mine.right : theirs.right,
                    mine.bottom < theirs.bottom ? mine.bottom : theirs.bottom);
        // Strict comparisons: parts that merely touch share no pixel and are skipped, unlike in
        // the box test.
        if (!(overlap.left < overlap.right && overlap.top < overlap.bottom))
            continue;
        CRect rectA, rectB;
        // The shared area goes back into each frame's own coordinates. Columns 20 to 32 become 20
        // to 32 in a frame placed at 0 and 0 to 12 in one placed at 20.
        rectA.Set(overlap.left - dx, overlap.top - dy, overlap.right - dx, overlap.bottom - dy);
        rectB.Set(overlap.left - x, overlap.top - y, overlap.right - x, overlap.bottom - y);
        if (FramesOverlap(own, rectA, frame, rectB))
            return true;
    }
    return false;
}

// Both rectangles are overwritten with the places of the copies, so a caller must not expect its
// own values afterwards.
bool CSprite::FramesOverlap(CFrameInterface* frameA, CRect& rectA, CFrameInterface* frameB, CRect& rectB)
{
    if (!frameA || !frameB)
        return false;
    if (!(rectA.left < rectA.right && rectA.top < rectA.bottom && rectB.left < rectB.right && rectB.top < rectB.bottom))
        return false;
    CFrame& scratchA = GetScratchFrame(0);
    CFrame& scratchB = GetScratchFrame(1);
    CopyIntoScratch(scratchA, frameA, rectA);
    CopyIntoScratch(scratchB, frameB, rectB);

    // Fetched only after both copies, since growing a scratch frame creates it anew.
    const uint8_t* pixelsA = scratchA.GetPixels();
    const uint8_t* pixelsB = scratchB.GetPixels();
    const uint32_t* rowsA = scratchA.GetPlane0RowOffsets();
    const uint32_t* rowsB = scratchB.GetPlane0RowOffsets();
    if (!pixelsA || !pixelsB || !rowsA || !rowsB)
        return false;
    int bytes;
    switch (scratchB.GetFormat() & FRAME_DEPTH_MASK) {
    case FRAME_DEPTH_8:  bytes = 1; break;
    case FRAME_DEPTH_16: bytes = 2; break;
    case FRAME_DEPTH_24: bytes = 3; break;
    // The game's own depth: four bytes, compared like the others.
    case FRAME_DEPTH_32: bytes = 4; break;
    default:             return false;
    }
    // One byte count serves both frames, so their depths have to agree.
    if ((scratchA.GetFormat() & FRAME_DEPTH_MASK) != (scratchB.GetFormat() & FRAME_DEPTH_MASK))
        return false;
    // Equal sizes are asked for; the smaller keeps both copies inside their scratch frames.
    const int32_t width = rectA.GetWidth() < rectB.GetWidth() ? rectA.GetWidth() : rectB.GetWidth();
    const int32_t height = rectA.GetHeight() < rectB.GetHeight() ? rectA.GetHeight() : rectB.GetHeight();
    for (int32_t y = 0; y < height; ++y) {
        // Row offsets count pixels, not bytes: the left edge is added first and the sum is then
        // multiplied, so offset 128 at four bytes a pixel is byte 512.
        const uint8_t* rowA = pixelsA + size_t(rowsA[rectA.top + y] + uint32_t(rectA.left)) * size_t(bytes);
        const uint8_t* rowB = pixelsB + size_t(rowsB[rectB.top + y] + uint32_t(rectB.left)) * size_t(bytes);
        for (int32_t x = 0; x < width; ++x)
            if (PixelIsSet(rowB + x * bytes, bytes) && PixelIsSet(rowA + x * bytes, bytes))
                return true;
    }
    return false;
}
