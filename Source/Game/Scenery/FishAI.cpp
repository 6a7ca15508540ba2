// Swimming fish, and the tinted copies of sequences that make far fish look distant.
#include "FishAI.h"

#include "BackgroundDefinition.h"
#include "ClassInfo.h"
#include "Frame.h"
#include "LayeredSprite.h"
#include "ListChoiceProperty.h"
#include "MathUtil.h"
#include "ObjectPointerProperty.h"
#include "PropertyTypes.h"
#include "RandomGenerator.h"
#include "Rect.h"
#include "SceneryLinks.h"
#include "Sequence.h"
#include "SequenceList.h"
#include "TrackedAllocator.h"
#include "ValueProperties.h"

namespace {

const char kSourcePlace[] = "Source/Game/Scenery/FishAI";

// Speeds are kept in pixels per second but velocities in pixels per update, hence the divisions by
// this value.
constexpr float kUpdatesPerSecond = 60.0f;
constexpr float kUpdateTime = 1.0f / 60.0f;
constexpr float kEasing = 0.02f;
constexpr float kEasingNearCursor = 0.03f;
constexpr float kDartingFactor = 4.0f;          // times the maximum speed
constexpr float kSpeedChangeChance = 1.0f / 300.0f;
constexpr float kTurnChance = 1.0f / 10.0f;
constexpr float kFrontSpeedFactor = 2.0f;
constexpr float kBackSpeedFactor = 0.8f;
constexpr float kBackAnimationFactor = 1.25f;
constexpr float kSwimStartLeft = -100.0f;       // mode 1 draws x in [-100, 900)
constexpr float kSwimStartRight = 900.0f;
// Release points: within 80 pixels of a side the fish swims inward, else toward the nearer side.
constexpr int32_t kFacingLeftEdge = 80;
constexpr int32_t kFacingMiddle = 400;
constexpr int32_t kFacingRightEdge = 720;

// A copy that exists only while the program runs: never written, in text or in binary, so a
// sequence's files never carry a copy that would come back without its frames.
class CRunTimeObjectProperty : public CPObjectProperty
{
public:
    CRunTimeObjectProperty(const char* name, CClassInfo* requiredClass)
        : CPObjectProperty(name, 0, uint32_t(sizeof(CObject*)), requiredClass, PROPERTY_HIDDEN, nullptr,
                           CPObjectProperty::Setter())
    {
        SetInText(false);
        SetInBinary(false);
    }
    CRunTimeObjectProperty(const CRunTimeObjectProperty& other) = default;

    CProperty*          Clone() const override  { return new (kSourcePlace, __LINE__) CRunTimeObjectProperty(*this); }
    bool                ShouldSave(const void*) const override  { return false; }
};

// A draw uniform in [low, high) from the scene's generator A.
float Uniform(float low, float high)
{
    return g_RandomGeneratorA.NextFloat(low, high);
}

// The vector with its direction kept and the length given; a zero vector stays zero.
CFPoint WithLength(CFPoint vector, float length)
{
    // Normalising first makes the length independent of the incoming one: (3, 4) with length 10
    // becomes (6, 8).
    Vector2DNormalize(vector);
    vector.x *= length;
    vector.y *= length;
    return vector;
}

// The sequence-list item at the index, or null past the end of the list (the list itself would
// hand out its first item).
CSequence* ResolveSequence(int32_t index)
{
    CSequenceList* sequences = GetSequenceList();
    // The negative test must come before the cast to unsigned. Index 0 passes and gives the list's
    // first item, so a caller for which 0 means none has to test the index itself.
    if (index < 0 || uint32_t(index) >= sequences->GetCount())
        return nullptr;
    return sequences->GetItem(uint32_t(index));
}

} // namespace

// ---- tinted sequences -----------------------------------------------------------------------------

CPObjectProperty* GetTintSequenceProperty()
{
    // The initialiser runs once, on the first call, so the property is registered a single time
    // and every caller gets the same object.
    static CPObjectProperty* const s_pProperty = [] {
        CPObjectProperty* property =
            new (kSourcePlace, __LINE__) CRunTimeObjectProperty("Tint Sequence", CSequence::SGetClassInfo());
        RegisterDynamicProperty(CSequence::SGetClassInfo(), property, DYNAMIC_MENU_NONE, nullptr);
        return property;
    }();
    return s_pProperty;
}

void RegisterTintSequenceProperty()
{
    // Called for its side effect, the registration; repeated calls do nothing more.
    GetTintSequenceProperty();
}

namespace {
// Before the program's entry, so that every sequence can hold its copy from the start.
[[maybe_unused]] const bool g_TintSequenceRegistered = (RegisterTintSequenceProperty(), true);
} // namespace

// Moves a channel toward the tint by a share given by the tint's alpha. With alpha 128 the
// strength is 127, and a channel of 200 tinted toward 0 becomes 200 + 127 * -200 / 255 = 200 - 99
// = 101. Alpha 0 changes nothing, and alpha 255 gives 254, just short of the full tint.
int TintChannel(int channel, int tintChannel, int tintAlpha)
{
    const int strength = (tintAlpha * 255) / 256;
    // C++ division truncates toward zero, as the recolouring wants.
    return channel + strength * (tintChannel - channel) / 255;
}

// Builds a new sequence with the source's timing and one entry for each source frame in the same
// order, so that it can stand in for the source. The caller takes charge of the result;
// GetTintedSequence hands it to the dynamic property.
CSequence* BuildTintedCopy(CSequence* source, const CPixelColor& tint)
{
    CSequence* copy = new (kSourcePlace, __LINE__) CSequence;
    copy->ResetToDefaults();
    copy->CopyTiming(source);
    for (uint32_t i = 0; i < source->GetFrameCount(); ++i) {
        CFrame* frame = source->GetFrame(i);
        if (!frame) {
            // A missing frame keeps its slot, otherwise the later frames would move forward
            // against the copied timing.
            copy->AddFrame(nullptr, false, false);
            continue;
        }
        CFrame* tinted = new (kSourcePlace, __LINE__) CFrame;
        tinted->CopyFrame(frame);
        // 32-bit pictures keep their colours.
        if (tinted->GetBitsPerPixel() != 32) {
            CRect bounds;
            tinted->GetBounds(bounds);
            for (int y = bounds.top; y < bounds.bottom; ++y)
                for (int x = bounds.left; x < bounds.right; ++x) {
                    CPixelColor color;
                    // Pixels that yield no colour are left as they are.
                    if (!tinted->GetPixelColor(x, y, color))
                        continue;
                    // The pixel's own alpha is kept, so soft edges stay soft; the tint's alpha
                    // acts as the strength only.
                    CPixelColor recoloured(TintChannel(color.m_Red, tint.m_Red, tint.m_Alpha),
                                           TintChannel(color.m_Green, tint.m_Green, tint.m_Alpha),
                                           TintChannel(color.m_Blue, tint.m_Blue, tint.m_Alpha), color.m_Alpha);
                    tinted->SetPixel(x, y, recoloured);
                }
        }
        copy->AddFrame(tinted, false, false);
    }
    return copy;
}

// Keeps one tinted copy on each source sequence, so the costly pixel loop runs once and all fish
// using that sequence share the result. The tint matters only when the copy is built: later calls
// return the held copy whatever tint they pass. A null source gives null.
CSequence* GetTintedSequence(CSequence* source, const CPixelColor& tint)
{
    if (!source)
        return nullptr;
    CPObjectProperty* property = GetTintSequenceProperty();
    CObject* held = property->HasDynamicValue(source) ? property->GetDynamicObject(source) : nullptr;
    // The held object is typed as a plain CObject, so its class is checked before the cast; a held
    // object of another class is replaced by a new copy.
    if (held && held->IsKindOf(CSequence::SGetClassInfo()))
        return static_cast<CSequence*>(held);
    CSequence* copy = BuildTintedCopy(source, tint);
    property->SetDynamicObject(source, copy);
    return copy;
}

// ---- the class record -----------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CFishAI, 1.0f)
{
    CLASS_PROPERTY(CListProperty, "Left Sequence", nullptr, m_LeftSequenceIndex, PROPERTY_SHOWN, GetSequenceList(),
                   nullptr, nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Right Sequence", nullptr, m_RightSequenceIndex, PROPERTY_SHOWN, GetSequenceList(),
                   nullptr, nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Turn Right To Left Sequence", nullptr, m_TurnRightToLeftSequenceIndex,
                   PROPERTY_SHOWN, GetSequenceList(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Turn Left To Right Sequence", nullptr, m_TurnLeftToRightSequenceIndex,
                   PROPERTY_SHOWN, GetSequenceList(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CFloatProperty, "Minimum Speed", "Pixels Per Second", m_MinSpeed, PROPERTY_SHOWN, 30.0f, nullptr,
                   0.0f, 200.0f, 0.0f);
    CLASS_PROPERTY(CFloatProperty, "Maximum Speed", "Pixels Per Second", m_MaxSpeed, PROPERTY_SHOWN, 50.0f, nullptr,
                   0.0f, 200.0f, 0.0f);
    CLASS_PROPERTY(CFloatProperty, "Ratio Of Velocity In Y", nullptr, m_RatioOfVelocityInY, PROPERTY_SHOWN, 0.2f,
                   nullptr, 0.0f, 1.0f, 0.01f);
    // The alpha is the strength of the tint, not an opacity: the default 128 moves each channel
    // about halfway toward the colour.
    CLASS_PROPERTY(CColorProperty, "Distant Fish Tint Color", nullptr, m_DistantFishTint, PROPERTY_SHOWN, 0, 89, 173,
                   128, nullptr)
        ->SetHasAlpha(true);
}

// ---- the behaviour --------------------------------------------------------------------------------

CFishAI::CFishAI()
    : CSpriteAIBackground(1, 1),
      m_LeftSequenceIndex(0), m_RightSequenceIndex(0), m_TurnRightToLeftSequenceIndex(0),
      m_TurnLeftToRightSequenceIndex(0), m_MinSpeed(0.0f), m_MaxSpeed(0.0f), m_RatioOfVelocityInY(0.0f),
      m_pLeft(nullptr), m_pRight(nullptr), m_pTurnRightToLeft(nullptr), m_pTurnLeftToRight(nullptr),
      m_pActiveLeft(nullptr), m_pActiveRight(nullptr), m_pActiveTurnRightToLeft(nullptr),
      m_pActiveTurnLeftToRight(nullptr), m_AppearTimer(kAppearTime), m_BandTop(kDefaultBandTop),
      m_BandBottomDistance(kDefaultBandBottomDistance), m_FullScaleX(1.0f), m_FullScaleY(1.0f), m_Layer(0),
      m_SwimState(kFishAppearing)
{
    m_TargetVelocity.x = 0.0f;
    m_TargetVelocity.y = 0.0f;
    // Replaces the zeros of the initialiser list with the class record's defaults, such as 30 for
    // m_MinSpeed.
    ResetToDefaults();
}

// Gives null for a sprite of another class and for one without layers, so a non-null result may
// use GetLayer(0) without further checks.
CLayeredSprite* CFishAI::AsLayered(CSprite* sprite) const
{
    CLayeredSprite* layered = dynamic_cast<CLayeredSprite*>(sprite);
    return layered && layered->GetLayerCount() > 0 ? layered : nullptr;
}

// The facing is not stored anywhere; it is read from the sequence on the layer. That works as long
// as the layer shows one of the active sequences, which is why SetLayer shows a new one after
// switching the set. A null sprite counts as facing right.
bool CFishAI::ShowsLeft(CLayeredSprite* sprite) const
{
    return sprite && sprite->GetLayer(0)->GetSequence() == m_pActiveLeft;
}

void CFishAI::ShowSequence(CLayeredSprite* sprite, CSequence* sequence)
{
    if (sprite)
        sprite->GetLayer(0)->SetSequence(sequence);
}

void CFishAI::SetScale(CSprite* sprite, float x, float y)
{
    if (CLayeredSprite* layered = dynamic_cast<CLayeredSprite*>(sprite)) {
        layered->m_ScaleX = x;
        layered->m_ScaleY = y;
    }
}

float CFishAI::BaseSpeed()
{
    if (m_Layer == 0)
        return m_MaxSpeed / kUpdatesPerSecond * kFrontSpeedFactor;
    return Uniform(m_MinSpeed, m_MaxSpeed) / kUpdatesPerSecond;
}

// Draws a random slope and scales the result back to the wanted speed, so a steeper path is not a
// faster one. For speed 1, direction -1 and r = 0.2 the raw vector (-0.8, 0.2) becomes about
// (-0.97, 0.24). As the ratio is at most 1, r stays below 1 and x keeps the sign of the direction.
CFPoint CFishAI::SwimVector(float speed, float direction)
{
    const float r = Uniform(-m_RatioOfVelocityInY, m_RatioOfVelocityInY);
    CFPoint vector;
    vector.x = speed * direction * (1.0f - r);
    vector.y = speed * r;
    return WithLength(vector, speed);
}

// Measured on the untinted left sequence for either facing and any depth. UpdateSwimming and
// StartSwimming must use the same width, since one decides when a fish is out and the other where
// it comes back.
float CFishAI::LeftWidth() const
{
    if (!m_pLeft)
        return 0.0f;
    CRect bounds;
    m_pLeft->GetBounds(bounds);
    return float(bounds.right - bounds.left);
}

// The order matters: the sequences are resolved before SetLayer picks the active set from them,
// and the layer is added before SetLayer so that there is something to show them on.
void CFishAI::Init(CSprite* sprite)
{
    sprite->m_Damping = 1.0f;
    m_pLeft = ResolveSequence(m_LeftSequenceIndex);
    m_pRight = ResolveSequence(m_RightSequenceIndex);
    m_pTurnRightToLeft = ResolveSequence(m_TurnRightToLeftSequenceIndex);
    m_pTurnLeftToRight = ResolveSequence(m_TurnLeftToRightSequenceIndex);
    CLayeredSprite* layered = dynamic_cast<CLayeredSprite*>(sprite);
    // The first StartSwimming below gives the layer its sequence.
    if (layered)
        layered->AddLayer(nullptr);
    SetLayer(sprite, 0);
    // Done after SetLayer, because until then the layer has no sequence. Fish of one kind thus
    // start at different points of their strokes.
    if (layered)
        layered->GetLayer(0)->RandomizePosition();
    // Draws facing, place and velocity afresh, replacing what SetLayer drew.
    StartSwimming(sprite, kFishStartSwimming);
}

// Moves the fish to a depth layer: new size, band and sequence set, then a new start in the same
// column. It also restarts the swimming state, so an appearance or a turn in progress ends here.
void CFishAI::SetLayer(CSprite* sprite, int32_t layer)
{
    m_Layer = layer;
    m_FullScaleX = Uniform(0.8f, 1.0f);
    // The height varies by up to a tenth around the width and is capped at 1: a width of 0.95
    // times 1.08 gives 1.026, which becomes 1.
    m_FullScaleY = m_FullScaleX * Uniform(0.9f, 1.1f);
    if (m_FullScaleY > 1.0f)
        m_FullScaleY = 1.0f;
    SetScale(sprite, m_FullScaleX, m_FullScaleY);

    // A layer outside the three depths is still stored in m_Layer, but the band and the active
    // sequences stay as they were.
    if (layer >= int32_t(kDepthFront) && layer <= int32_t(kDepthBack)) {
        // Without a playfield or a definition (an empty definition list) the default band stays.
        CBackgroundDefinition* definition = SceneryLinks::GetBackgroundDefinitionInPlay();
        float top = kDefaultBandTop;
        float bottom = kSceneHeight - kDefaultBandBottomDistance;
        if (definition)
            definition->GetDepthBand(uint32_t(layer), top, bottom);
        m_BandTop = top;
        // Turned back into a distance from the bottom, the form the rest of the class uses: a
        // lower edge of 500 is kept as 100.
        m_BandBottomDistance = kSceneHeight - bottom;
        if (layer == int32_t(kDepthBack)) {
            m_pActiveLeft = GetTintedSequence(m_pLeft, m_DistantFishTint);
            m_pActiveRight = GetTintedSequence(m_pRight, m_DistantFishTint);
            m_pActiveTurnRightToLeft = GetTintedSequence(m_pTurnRightToLeft, m_DistantFishTint);
            m_pActiveTurnLeftToRight = GetTintedSequence(m_pTurnLeftToRight, m_DistantFishTint);
        } else {
            m_pActiveLeft = m_pLeft;
            m_pActiveRight = m_pRight;
            m_pActiveTurnRightToLeft = m_pTurnRightToLeft;
            m_pActiveTurnLeftToRight = m_pTurnLeftToRight;
        }
    }

    const float y = Uniform(m_BandTop, kSceneHeight - m_BandBottomDistance);
    // Saved because StartSwimming draws a new x; the fish keeps its column and gets a height from
    // the new band.
    const float x = sprite->m_Position.x;
    StartSwimming(sprite, kFishStartSwimming);
    sprite->SetPosition(x, y);
}

// Draws height and facing, then lets the mode decide place, velocity and state. The active
// sequences and the band must be set before the call.
void CFishAI::StartSwimming(CSprite* sprite, int32_t mode)
{
    CLayeredSprite* layered = AsLayered(sprite);
    float y = Uniform(m_BandTop, kSceneHeight - m_BandBottomDistance);
    float direction;
    float edgeX;
    if (g_RandomGeneratorA.NextBelow(10) < 5) {
        ShowSequence(layered, m_pActiveRight);
        direction = 1.0f;
        edgeX = 0.0f;
    } else {
        ShowSequence(layered, m_pActiveLeft);
        direction = -1.0f;
        edgeX = kSceneWidth;
    }
    // The common case; kFishStartSwimming alone overrides it and skips the appearing state.
    m_SwimState = kFishAppearing;

    float x;
    switch (mode) {
    case kFishStartSwimming:
        x = Uniform(kSwimStartLeft, kSwimStartRight);
        m_AppearTimer = 0.0f;
        m_SwimState = kFishSwimming;
        m_TargetVelocity = SwimVector(BaseSpeed(), direction);
        // The fish is already at full speed, with no easing from rest, since it is meant to look
        // as if it had been swimming all along.
        sprite->m_Velocity = m_TargetVelocity;
        break;
    case kFishStartAppear:
        // PlaceAt replaces the facing and the place drawn here.
        SetScale(sprite, 0.0f, 0.0f);
        m_AppearTimer = kAppearTime;
        sprite->m_Velocity.x = 0.0f;
        sprite->m_Velocity.y = 0.0f;
        x = edgeX;
        break;
    case kFishStartReenter:
        // With no time left, the next UpdateAppearing falls straight through to swimming and draws
        // the target velocity there.
        m_AppearTimer = 0.0f;
        // Puts the fish one width outside the side it swims in from: for a width of 60, at -60
        // when it faces right. The test for leaving is strict, so this place does not count as
        // outside again.
        x = edgeX - direction * LeftWidth();
        sprite->m_Velocity.x = 0.0f;
        sprite->m_Velocity.y = 0.0f;
        break;
    default:
        sprite->m_Velocity.x = 0.0f;
        sprite->m_Velocity.y = 0.0f;
        x = edgeX;
        break;
    }
    sprite->SetPosition(x, y);
}

// StartSwimming comes first because it overwrites place and facing. For an appearing fish, the
// sequence shown here also decides the direction, since UpdateAppearing reads it from the layer.
void CFishAI::PlaceAt(CSprite* sprite, const CPoint& spawnPoint, int32_t mode)
{
    StartSwimming(sprite, mode);
    sprite->m_Position.x = float(spawnPoint.x);
    sprite->m_Position.y = float(spawnPoint.y);
    sprite->m_PixelPosition = spawnPoint;
    // For example, x = 50 and x = 500 face right, while x = 200 and x = 750 face left.
    const bool facesRight = spawnPoint.x <= kFacingLeftEdge ||
                            (spawnPoint.x >= kFacingMiddle && spawnPoint.x <= kFacingRightEdge);
    ShowSequence(AsLayered(sprite), facesRight ? m_pActiveRight : m_pActiveLeft);
}

void CFishAI::Update(CSprite* sprite, uintptr_t)
{
    switch (m_SwimState) {
    case kFishAppearing:
        UpdateAppearing(sprite);
        break;
    case kFishSwimming:
        UpdateSwimming(sprite);
        break;
    case kFishTurningRightToLeft:
    case kFishTurningLeftToRight:
        UpdateTurning(sprite);
        break;
    default:
        break;
    }
}

void CFishAI::UpdateAppearing(CSprite* sprite)
{
    m_AppearTimer -= kUpdateTime;
    if (m_AppearTimer >= 0.0f) {
        // Grows from 0 to 1 as the timer runs out: with half the time left, a full scale of 0.9 is
        // shown as 0.45.
        const float grown = 1.0f - m_AppearTimer / kAppearTime;
        SetScale(sprite, m_FullScaleX * grown, m_FullScaleY * grown);
        return;
    }
    m_SwimState = kFishSwimming;
    // The target is drawn only now, while the velocity is still zero, so the fish gathers speed
    // gradually. The full scale set next removes the remainder left by the last growing step.
    m_TargetVelocity = SwimVector(BaseSpeed(), ShowsLeft(AsLayered(sprite)) ? -1.0f : 1.0f);
    SetScale(sprite, m_FullScaleX, m_FullScaleY);
}

void CFishAI::UpdateSwimming(CSprite* sprite)
{
    CLayeredSprite* layered = AsLayered(sprite);
    const float x = sprite->m_Position.x;
    const float y = sprite->m_Position.y;

    // A cursor near the fish makes it dart off the way it swims.
    CRect box;
    const int32_t boxX = int32_t(x);
    const int32_t boxY = int32_t(y);
    box.Set(boxX - kCursorBoxHalfSize, boxY - kCursorBoxHalfSize, boxX + kCursorBoxHalfSize,
            boxY + kCursorBoxHalfSize);
    float easing = kEasing;
    if (SceneryLinks::IsAnyCursorInRect(box)) {
        // With the default maximum this is 4 * 50 / 60 = 3.33 pixels per update. The target stays
        // that high after the cursor has gone, until a speed change or a turn replaces it.
        m_TargetVelocity = WithLength(m_TargetVelocity, kDartingFactor * m_MaxSpeed / kUpdatesPerSecond);
        easing = kEasingNearCursor;
    }
    // Closes a fixed share of the gap on each update: at 0.02 about 30 percent of it is left after
    // 60 updates, at 0.03 about 16 percent.
    sprite->m_Velocity.x += (m_TargetVelocity.x - sprite->m_Velocity.x) * easing;
    sprite->m_Velocity.y += (m_TargetVelocity.y - sprite->m_Velocity.y) * easing;
    const float speed = Vector2DLength(sprite->m_Velocity);

    if (GetRandomGenerator().ChanceOverTime(kSpeedChangeChance, 1.0f)) {
        float newSpeed = Uniform(m_MinSpeed, m_MaxSpeed) / kUpdatesPerSecond;
        if (m_Layer == 0)
            newSpeed *= kFrontSpeedFactor;
        else if (m_Layer == 2)
            newSpeed *= kBackSpeedFactor;
        m_TargetVelocity = WithLength(m_TargetVelocity, newSpeed);
    }

    // The swim strokes follow the speed: faster than the middle of the range plays faster.
    float rate = 0.0f;
    // The share of the sequence played in one update: 20 frames at 10 per second give 10 / (20 *
    // 60), a full pass in 120 updates. The test also keeps an empty sequence from dividing by
    // zero; the rate then stays 0. The right sequence sets the pace for both facings.
    if (m_pActiveRight && m_pActiveRight->GetFrameCount() > 0)
        rate = m_pActiveRight->GetFramesPerSecond() / (float(m_pActiveRight->GetFrameCount()) * kUpdatesPerSecond);
    // With the default speeds the middle is 40 / 60 = 0.67 pixels per update; a fish at that speed
    // plays at factor 1, one darting at 3.33 at about 3.67.
    float step = rate * (1.0f + speed - (m_MinSpeed + m_MaxSpeed) / 2.0f / kUpdatesPerSecond);
    if (m_Layer == 2)
        step *= kBackAnimationFactor;
    if (layered && layered->GetLayer(0)->Advance(step)) {
        // A turn can begin only when a stroke has ended, so the picture does not jump. TryTurn has
        // then already rewound the layer, and the checks below wait until the fish swims again.
        if (TryTurn(layered))
            return;
        layered->GetLayer(0)->SetPosition(0.0f);
    }

    const float bandBottom = kSceneHeight - m_BandBottomDistance;
    // Turns the vertical course only when it leads further out. Without the sign tests, a fish
    // still outside on its way back would be flipped on every update and stay there.
    if ((y < m_BandTop && m_TargetVelocity.y < 0.0f) || (y > bandBottom && m_TargetVelocity.y > 0.0f))
        m_TargetVelocity.y = -m_TargetVelocity.y;

    const float width = LeftWidth();
    // One width of margin lets the fish leave the picture completely before it is hidden and moved
    // to a side.
    if (x > kSceneWidth + width || x < -width || y > kSceneHeight + width || y < -width) {
        sprite->SetVisible(false);
        StartSwimming(sprite, kFishStartReenter);
    }
}

bool CFishAI::TryTurn(CLayeredSprite* sprite)
{
    // Front fish do not turn. The index is tested and not the resolved pointer, because index 0
    // resolves to the list's first sequence.
    if (m_Layer == 0 || m_TurnRightToLeftSequenceIndex == 0)
        return false;
    if (!GetRandomGenerator().ChanceOverTime(kTurnChance, 1.0f))
        return false;
    // Wider than the normal range: with the default speeds, 30 to 100 pixels per second.
    float speed = Uniform(m_MinSpeed, 2.0f * m_MaxSpeed) / kUpdatesPerSecond;
    if (m_Layer == 2)
        speed *= kBackSpeedFactor;
    // Has to be read before ShowSequence puts the turning sequence on the layer, which tells
    // nothing about the facing.
    const bool facingRight = sprite->GetLayer(0)->GetSequence() == m_pActiveRight;
    const float direction = facingRight ? -1.0f : 1.0f;
    const CFPoint target = SwimVector(speed, direction);
    // A kind without a left-to-right turn cannot turn back from the left: the fish keeps swimming,
    // the draws above taken all the same so that the random streams do not depend on it.
    if (!facingRight && m_TurnLeftToRightSequenceIndex == 0)
        return false;
    sprite->GetLayer(0)->SetPosition(0.0f);
    m_SwimState = facingRight ? kFishTurningRightToLeft : kFishTurningLeftToRight;
    ShowSequence(sprite, facingRight ? m_pActiveTurnRightToLeft : m_pActiveTurnLeftToRight);
    m_TargetVelocity = target;
    return true;
}

// Eases the velocity through zero toward the opposite side while the turning sequence plays once
// at its own rate. Cursors, band and scene edges are not looked at until the fish swims again.
void CFishAI::UpdateTurning(CSprite* sprite)
{
    sprite->m_Velocity.x += (m_TargetVelocity.x - sprite->m_Velocity.x) * kEasing;
    sprite->m_Velocity.y += (m_TargetVelocity.y - sprite->m_Velocity.y) * kEasing;
    CLayeredSprite* layered = AsLayered(sprite);
    if (!layered || !layered->GetLayer(0)->AdvanceByRate())
        return;
    const bool toLeft = m_SwimState == kFishTurningRightToLeft;
    CSpriteLayer* layer = layered->GetLayer(0);
    // Shows the swimming sequence of the new side from the active set, which ShowsLeft and TryTurn
    // later compare against to find the facing.
    layer->SetSequence(toLeft ? m_pActiveLeft : m_pActiveRight);
    layer->SetPosition(0.0f);
    m_SwimState = kFishSwimming;
}
