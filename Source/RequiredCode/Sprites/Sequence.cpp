// CSequence: the class and its properties, frame access on the shared clock, bounds and render
// offsets, the frame-list operations and the binary form.
#include "Sequence.h"

#include "BlitType.h"
#include "Debug.h"
#include "File.h"
#include "FileFlags.h"
#include "FilterRLEColor0.h"
#include "Frame.h"
#include "FrameFilter.h"
#include "GamePlugIn.h"
#include "ListChoiceProperty.h"
#include "Message.h"
#include "ObjectFile.h"
#include "PerformanceMonitor.h"
#include "PropertyTypes.h"

#include <initializer_list>
#include <stdlib.h>
#include <string.h>

namespace {

// Goes with __LINE__ into the two-argument form of new used for allocations here, so each one
// carries its place in the source.
const char kSourcePlace[] = "Source/RequiredCode/Sequence";

// The start values form an inside-out rectangle, left beyond right and top beyond bottom, so the
// first frame compared in RecomputeBounds replaces all four edges. That holds only while frame
// coordinates stay within these limits.
const int32_t kInitialBoundsLeft = 99999;
const int32_t kInitialBoundsTop = 999999;
const int32_t kInitialBoundsRightBottom = -999999;

// Runs the frame through a chain of the one filter.
void ApplySingleFilter(CFrame* frame, int32_t id)
{
    // The chain lives for this one call, so nothing carries over to the next frame.
    CFrameFilter chain;
    chain.AddFilter(id);
    chain.ApplyAll(frame);
}

// The frame count: carried by the binary form, where the frame records follow it, and never
// taken from text. The count must follow the frames the sequence holds; a count from a text line
// would promise frames that no slot holds, and the binary and compiled forms written from such a
// sequence would not read back.
class CFrameCountProperty : public CUintProperty
{
public:
    using               CUintProperty::CUintProperty;

    // A copy has to keep this type; a clone made as a plain CUintProperty would read the count
    // from text again.
    CProperty*          Clone() const override          { return new (kSourcePlace, __LINE__) CFrameCountProperty(*this); }
    // Answers true without storing anything, so the line counts as handled and m_FrameCount keeps
    // its value.
    bool                ReadText(void*, const CJString&, CFile*) const override { return true; }
};

} // namespace

bool CSequence::s_ChangeGuard = false;
CSequenceChangedHook CSequence::s_pPropertyChangedHook = &CSequence::OnPropertyChanged;
// While null, ReadTicks falls back to GetTicks24.
uint32_t (*CSequence::s_pTickSource)() = nullptr;

// ---- class record -------------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CSequence, 120.0f)
{
    // The frame count travels in the binary form only: the text form skips an empty name.
    CLASS_PROPERTY(CFrameCountProperty, "", nullptr, m_FrameCount, PROPERTY_HIDDEN, 0u, nullptr, 0u, 0u);
    // There is no setter here, so unlike the blit type or the step, a new rate does not go through
    // RunChangedHook.
    CLASS_PROPERTY(CFloatProperty, "Image/Frames Per Second", nullptr, m_FramesPerSecond, PROPERTY_SHOWN, 15.0f,
                   nullptr, 0.0f, 0.0f, 1.0f);
    CLASS_PROPERTY(CListProperty, "Render/Blit Type", nullptr, m_BlitTypeIndex, PROPERTY_SHOWN,
                   &CBlitTypeList::Get(), "Transparent Mask", &CSequence::SetBlitType, 0);
    CLASS_PROPERTY(CIntProperty, "Render/X Offset", nullptr, m_RenderXOffset, PROPERTY_SHOWN, 0,
                   &CSequence::SetRenderXOffset, 0, 0);
    CLASS_PROPERTY(CIntProperty, "Render/Y Offset", nullptr, m_RenderYOffset, PROPERTY_SHOWN, 0,
                   &CSequence::SetRenderYOffset, 0, 0);
    // GetFramesPerSecond divides by this value, so it must not be zero. The division keeps the
    // playing time: 30 images at 15 per second last 2 seconds, and at a step of 3 the 10 frames
    // left play at 5 per second, again 2 seconds.
    CLASS_PROPERTY(CUintProperty, "Image/Use Every", "Frames", m_UseEvery, PROPERTY_SHOWN, 1u,
                   &CSequence::SetUseEvery, 1u, 99999u)
        ->SetDescription("This allows frames to be skipped.  A value of 1 means to use every frame.  A vale of 2 "
                         "means to use every other frame.  A value of 3 would use every third frame.");
    CLASS_PROPERTY(CBoolProperty, "Image/Always Include Last Frame", nullptr, m_AlwaysIncludeLastFrame,
                   PROPERTY_SHOWN, 0u, nullptr)
        ->SetDescription("Only relevant when frame skipping is used such as \"Use Every 2 frames\".  Checking "
                         "this box will grantee the last frame will never be skipped.  This can be important "
                         "for animation which stop on the last frame such as death.  This should NOT be used "
                         "for looping sequences such as walk.\n\nChange does not take effect until data is "
                         "reloaded");
    // This and the following bit properties share m_Flags, each through its own mask. Their
    // defaults add up to SEQUENCE_DEFAULT_FLAGS: 0x01 + 0x02 + 0x04 + 0x10 + 0x20 = 0x37, with
    // 8-bit alpha and loss less off. A changed default here needs the same change in that
    // constant.
    CLASS_PROPERTY(CBitProperty, "Image/Center Hot Spot", nullptr, m_Flags, SEQUENCE_CENTER_HOT_SPOT,
                   PROPERTY_SHOWN, 1u, &CSequence::SetCenterHotSpot);
    CLASS_PROPERTY(CBitProperty, "Image/Blended With Black", nullptr, m_Flags, SEQUENCE_BLENDED_WITH_BLACK,
                   PROPERTY_SHOWN, 1u, &CSequence::SetBlendedWithBlack);
    CLASS_PROPERTY(CBitProperty, "Load/Crop Clor 0", nullptr, m_Flags, SEQUENCE_CROP_COLOR0,
                   PROPERTY_SHOWN, 1u, &CSequence::SetCropColor0);
    CLASS_PROPERTY(CBitProperty, "Load/Use 8 Bit Alpha", nullptr, m_Flags, SEQUENCE_USE_8_BIT_ALPHA,
                   PROPERTY_SHOWN, 0u, &CSequence::SetUse8BitAlpha);
    CLASS_PROPERTY(CBitProperty, "Load/Run Length Encode", nullptr, m_Flags, SEQUENCE_RUN_LENGTH_ENCODE,
                   PROPERTY_SHOWN, 1u, &CSequence::SetRunLengthEncode);
    CLASS_PROPERTY(CBitProperty, "Image/Do Dither", nullptr, m_Flags, SEQUENCE_DO_DITHER,
                   PROPERTY_SHOWN, 1u, &CSequence::SetDoDither);
    CLASS_PROPERTY(CBitProperty, "Image/Loss Less 2", nullptr, m_Flags, SEQUENCE_LOSS_LESS,
                   PROPERTY_SHOWN, 0u, &CSequence::SetLossLess)
        ->SetDescription("This controls if the image is saved with lossy or loss less   compression.  Lossy "
                         "compression makes a lower quality image   and a smaller file size, Loss Less is "
                         "perfect quality but a   larger file size.");
    CLASS_PROPERTY(CUintProperty, "Image/JPEG Quality 2", nullptr, m_JpegQuality, PROPERTY_SHOWN, 80u,
                   &CSequence::SetJpegQuality, 0u, 100u)
        ->SetDescription("This controls the quality of the lossy compression.  A higher number makes a higher "
                         "quality image with a larger file size.  A lower number will make a lower quality "
                         "image with a smaller file size.");

    CClassInfo* record = SGetClassInfo();
    // None of these is the name of a property above. "Loss Less" and "JPEG Quality" differ from
    // the live "Loss Less 2" and "JPEG Quality 2", so a value under the shorter name does not set
    // the live one.
    for (const char* old : { "Loss Less", "JPEG Quality", "Quality", "Quality2", "Dither", "Fixed Width" })
        record->AddIgnoredPropertyName(old);
}

CPerformanceMonitor& CSequence::SGetReadMonitor()
{
    // A function-local static is built on the first call, so callers in other static initialisers
    // never meet an unbuilt monitor.
    static CPerformanceMonitor s_Monitor("CSequence_ReadCustomPropBin");
    return s_Monitor;
}

namespace {
// Calls the getter during static initialisation, so the monitor exists before any sequence is
// read.
[[maybe_unused]] CPerformanceMonitor& g_ReadMonitorMade = CSequence::SGetReadMonitor();
} // namespace

// ---- lifetime -----------------------------------------------------------------------------------

CSequence::CSequence()
    : m_ppFrames(nullptr), m_SlotCount(0), m_Flags(1), m_BlitTypeIndex(-1), m_FramesPerSecond(15.0f), m_FrameCount(0),
      m_UseEvery(1), m_AlwaysIncludeLastFrame(0), m_RenderXOffset(0), m_RenderYOffset(0), m_JpegQuality(80)
{
    // The bounds start inside out, as RecomputeBounds leaves them without frames. Note that
    // m_Flags starts as 1, not as the 0x37 of the property defaults, so a sequence made in code
    // has only the hot spot switch on until something sets the others.
    m_Bounds.Set(kInitialBoundsLeft, kInitialBoundsTop, kInitialBoundsRightBottom, kInitialBoundsRightBottom);
}

CSequence::~CSequence()
{
    // The frames belong to the sequence, so pointers handed out by GetFrame or GetCurrentFrame end
    // here.
    ClearFrames();
    DestructOwnProperties();
}

// Handing back the previous state lets callers nest: each restores what it found instead of
// clearing a guard that an outer caller still needs.
bool CSequence::SSetChangeGuard(bool set)
{
    bool previous = s_ChangeGuard;
    s_ChangeGuard = set;
    return previous;
}

void CSequence::ResetToDefaults()
{
    bool previous = SSetChangeGuard(true);
    Super::ResetToDefaults();
    SSetChangeGuard(previous);
    // The count describes the frames the sequence holds; a reset of the values keeps them.
    m_FrameCount = m_SlotCount;
}

uint32_t CSequence::GetMemoryUsage()
{
    uint32_t total = GetClassInfo()->GetObjectSize();
    for (uint32_t i = 0; i < m_SlotCount; ++i)
        if (m_ppFrames[i])
            total += m_ppFrames[i]->GetMemoryUsage();
    return total + 4 * m_SlotCount;
}

// ---- timing -------------------------------------------------------------------------------------

uint32_t CSequence::ReadTicks()
{
    // The mask applies to an installed tick source too. It keeps the value below 2^24, where a
    // float still holds every whole number exactly; the clock therefore starts again from 0 after
    // about 4.66 hours.
    return (s_pTickSource ? s_pTickSource() : GetTicks24()) & 0xFFFFFF;
}

// Single precision throughout: a double division picks other frames at some ticks.
uint32_t CSequence::SGetFrameFromClock(uint32_t count, uint32_t phase, float fps)
{
    // Also protects the modulo at the end from a division by zero.
    if (count == 0)
        return 0;
    uint32_t ticks = ReadTicks() + (phase & 0x7FFF);
    float x = float(ticks) * fps / 1000.0f;
    // Rounds to the nearest frame instead of cutting off. With 2340 ticks at 15 frames per second
    // x is 35.1, then 35.6, so i is 35, and a sequence of 8 frames shows index 35 % 8 = 3.
    x = x >= 0.0f ? x + 0.5f : x - 0.5f;
    int32_t i = int32_t(x);
    return uint32_t(i) % count;
}

CFrame* CSequence::GetCurrentFrame() const
{
    // Rate and count come from the virtual getters, so a derived class can change them. The phase
    // is 0, hence sequences of equal count and rate move in step.
    float fps = GetFramesPerSecond();
    uint32_t count = GetFrameCount();
    if (count == 0)
        return nullptr;
    return GetFrame(SGetFrameFromClock(count, 0, fps));
}

CFrame* CSequence::GetFrameAtFraction(float fraction) const
{
    uint32_t count = GetFrameCount();
    int32_t i = int32_t(float(count) * fraction);
    // The unsigned compare catches both ends: a fraction of 1.0 with 10 frames gives 10 and
    // becomes 9, and a negative index turns into a huge number and also ends at the last frame.
    // With no frames i becomes -1, which GetFrame answers with null.
    if (uint32_t(i) >= count)
        i = int32_t(count) - 1;
    return GetFrame(uint32_t(i));
}

uint32_t CSequence::IndexOfFrame(const CFrame* frame) const
{
    // An answer of 0 can mean the first slot or no match. A null argument finds the first empty
    // slot.
    for (uint32_t i = 0; i < m_SlotCount; ++i)
        if (m_ppFrames[i] == frame)
            return i;
    return 0;
}

// ---- bounds and offsets -------------------------------------------------------------------------

void CSequence::RecomputeBounds()
{
    // Starting over rather than growing the old rectangle lets the bounds shrink as well. Frames
    // of (0, 0, 10, 10) and (-3, 2, 8, 15) give (-3, 0, 10, 15); without frames the inside-out
    // start values remain.
    m_Bounds.Set(kInitialBoundsLeft, kInitialBoundsTop, kInitialBoundsRightBottom, kInitialBoundsRightBottom);
    for (uint32_t i = 0; i < m_SlotCount; ++i) {
        CFrame* frame = m_ppFrames[i];
        if (!frame)
            continue;
        CRect rect;
        frame->GetBounds(rect);
        if (rect.left < m_Bounds.left)
            m_Bounds.left = rect.left;
        if (rect.top < m_Bounds.top)
            m_Bounds.top = rect.top;
        if (rect.right > m_Bounds.right)
            m_Bounds.right = rect.right;
        if (rect.bottom > m_Bounds.bottom)
            m_Bounds.bottom = rect.bottom;
    }
}

// Leaves m_Bounds as it was, so callers have to run RecomputeBounds afterwards.
void CSequence::OffsetFrames(int32_t dx, int32_t dy)
{
    if (dx == 0 && dy == 0)
        return;
    for (uint32_t i = 0; i < m_SlotCount; ++i)
        if (m_ppFrames[i])
            m_ppFrames[i]->MoveOffset(-dx, -dy);
}

void CSequence::ApplyRenderOffset()
{
    // Meant for frames that do not carry the offset yet: a second call would move the same frames
    // again.
    OffsetFrames(m_RenderXOffset, m_RenderYOffset);
    RecomputeBounds();
}

CBlitType* CSequence::GetBlitType() const
{
    CBlitTypeList& list = CBlitTypeList::Get();
    // The sign is tested before the cast, since -1 as unsigned would be a huge index.
    uint32_t index = m_BlitTypeIndex >= 0 && uint32_t(m_BlitTypeIndex) < list.GetCount()
                     ? uint32_t(m_BlitTypeIndex) : uint32_t(BLIT_TYPE_TRANSPARENT_MASK);
    return list.GetValue(index);
}

// ---- frame list ---------------------------------------------------------------------------------

void CSequence::AllocateFrameSlots(uint32_t count)
{
    // Overwrites the pointer without freeing the old array, so ClearFrames must have run before.
    m_ppFrames = count ? new (kSourcePlace, __LINE__) CFrame*[count] : nullptr;
    // Slots must be null until filled: ClearFrames deletes every entry, even when a read stops
    // halfway.
    if (count)
        memset(m_ppFrames, 0, sizeof(CFrame*) * count);
    m_FrameCount = count;
    m_SlotCount = count;
}

// Leaves an empty list that can be filled again, but does not touch m_Bounds; callers that need
// matching bounds recompute them.
void CSequence::ClearFrames()
{
    for (uint32_t i = 0; i < m_SlotCount; ++i)
        delete m_ppFrames[i];
    delete[] m_ppFrames;
    m_ppFrames = nullptr;
    m_FrameCount = 0;
    m_SlotCount = 0;
}

// Takes ownership of the frame. The render offset is not applied here, unlike in CutFromStrip.
void CSequence::AddFrame(CFrame* frame, bool cropColor0, bool centerHotSpot)
{
    // Exactly as long as the count: frame lists are built once per load.
    CFrame** frames = new (kSourcePlace, __LINE__) CFrame*[m_SlotCount + 1];
    if (m_SlotCount)
        memcpy(frames, m_ppFrames, sizeof(CFrame*) * m_SlotCount);
    delete[] m_ppFrames;
    m_ppFrames = frames;
    if (frame) {
        // Centring comes first, so it works on the uncropped picture; swapping the two would
        // centre on what cropping leaves.
        if (centerHotSpot)
            ApplySingleFilter(frame, FRAME_FILTER_CENTER_HOT_SPOT);
        if (cropColor0)
            ApplySingleFilter(frame, FRAME_FILTER_CROP_COLOR0);
    }
    m_ppFrames[m_SlotCount++] = frame;
    m_FrameCount = m_SlotCount;
    RecomputeBounds();
}

void CSequence::CutFromStrip(CFrame* strip, uint32_t count, bool cropColor0, bool centerHotSpot)
{
    // The old frames are deleted before the strip is read, so the strip must not be one of this
    // sequence's own frames.
    ClearFrames();
    if (!strip || count == 0) {
        RecomputeBounds();
        return;
    }
    // Whole-number division, so leftover columns at the right are dropped: a strip 100 wide cut in
    // 3 gives slices of 33, and column 99 belongs to none.
    int32_t width = strip->GetWidth() / int32_t(count);
    int32_t height = strip->GetHeight();
    AllocateFrameSlots(count);
    for (uint32_t k = 0; k < count; ++k) {
        CFrame* frame = new (kSourcePlace, __LINE__) CFrame;
        CRect rect;
        rect.Set(int32_t(k) * width, 0, int32_t(k + 1) * width, height);
        frame->CopyRect(strip, rect);
        if (centerHotSpot)
            ApplySingleFilter(frame, FRAME_FILTER_CENTER_HOT_SPOT);
        if (cropColor0)
            ApplySingleFilter(frame, FRAME_FILTER_CROP_COLOR0);
        m_ppFrames[k] = frame;
    }
    // The slices are new and carry no offset yet, so it is applied exactly once; this also sets
    // the bounds.
    ApplyRenderOffset();
}

void CSequence::RunLengthEncodeFrames()
{
    CFrameFilter chain;
    chain.InsertFilter(new (kSourcePlace, __LINE__) CFilterRLEColor0(0));
    for (uint32_t i = 0; i < m_SlotCount; ++i)
        if (m_ppFrames[i])
            chain.ApplyAll(m_ppFrames[i]);
}

void CSequence::CopyTiming(const CSequence* other)
{
    // Stores directly, so no hook runs. The frames stay as they are: a copied step only divides
    // the playback rate here.
    m_FramesPerSecond = other->m_FramesPerSecond;
    m_UseEvery = other->m_UseEvery;
    m_AlwaysIncludeLastFrame = other->m_AlwaysIncludeLastFrame;
}

bool CSequence::SaveBinaryFile(const char* path)
{
    CFile file;
    if (!file.Open(path, FILE_CREATE | FILE_WRITE | FILE_CREATE_FOLDERS))
        return false;
    WriteObjectBin(this, file);
    // The result is that of Close, since the writing call's own outcome is not looked at.
    return file.Close();
}

// ---- property setters ---------------------------------------------------------------------------

void CSequence::RunChangedHook()
{
    // The getter is virtual, so a derived class can supply another hook, or null for none. The
    // change guard is not tested here; a hook that must stay quiet under it has to ask
    // SIsChangeGuardSet.
    CSequenceChangedHook hook = GetPropertyChangedHook();
    if (hook)
        hook(this);
}

void CSequence::SetFlag(uint32_t bit, uint32_t set)
{
    // Any non-zero value sets the bit. From 0x37, clearing SEQUENCE_RUN_LENGTH_ENCODE gives 0x27
    // and runs the hook; clearing it again changes nothing and returns early.
    uint32_t flags = set ? (m_Flags | bit) : (m_Flags & ~bit);
    if (flags == m_Flags)
        return;
    // Stored before the hook runs, because the hook gets only the sequence and reads the new value
    // from it.
    m_Flags = flags;
    RunChangedHook();
}

void CSequence::SetBlitType(int32_t index)
{
    if (index == m_BlitTypeIndex)
        return;
    // The index is stored unchecked; GetBlitType falls back when it lies outside the list.
    m_BlitTypeIndex = index;
    RunChangedHook();
}

void CSequence::SetUseEvery(uint32_t step)
{
    if (step == m_UseEvery)
        return;
    m_UseEvery = step;
    RunChangedHook();
}

void CSequence::SetJpegQuality(uint32_t quality)
{
    if (quality == m_JpegQuality)
        return;
    m_JpegQuality = quality;
    RunChangedHook();
}

// The frames carry the render offset: undo the old one, apply the new one, and let screens redraw.
void CSequence::SetRenderXOffset(int32_t x)
{
    if (x == m_RenderXOffset)
        return;
    // Relies on the frames carrying exactly the stored offset. Going from 4 to 10 moves them by
    // +4, then by -10, a net -6; the y part cancels out. The frames are corrected in place, so the
    // change hook is not needed.
    OffsetFrames(-m_RenderXOffset, -m_RenderYOffset);
    m_RenderXOffset = x;
    OffsetFrames(m_RenderXOffset, m_RenderYOffset);
    RecomputeBounds();
    CChangedAntiAliasingMessage message;
    // The message lives on the stack, so receivers can use it only during the broadcast.
    GetGamePlugInList().Broadcast(&message);
}

void CSequence::SetRenderYOffset(int32_t y)
{
    if (y == m_RenderYOffset)
        return;
    // The old pair must be undone before m_RenderYOffset is overwritten, as it is the only record
    // of what the frames carry.
    OffsetFrames(-m_RenderXOffset, -m_RenderYOffset);
    m_RenderYOffset = y;
    OffsetFrames(m_RenderXOffset, m_RenderYOffset);
    RecomputeBounds();
    CChangedAntiAliasingMessage message;
    GetGamePlugInList().Broadcast(&message);
}

// ---- text and binary forms ----------------------------------------------------------------------

void CSequence::ReadCustomProperties(const char* name, const CJString& value, CFile& stream)
{
    if (strcasecmp(name, "Load Black Bias") != 0) {
        Super::ReadCustomProperties(name, value, stream);
        return;
    }
    // A zero leaves the blit type alone instead of resetting it.
    if (atoi(value.GetText()) != 0) {
        int32_t index = CBlitTypeList::Get().FindIndex("Blend Black Bias", -1);
        // Assigned directly instead of through SetBlitType, so reading a file does not set off the
        // change hook.
        if (index >= 0)
            m_BlitTypeIndex = index;
    }
}

void CSequence::WriteCustomPropBin(CFile& stream)
{
    stream << int(m_Bounds.left) << int(m_Bounds.top) << int(m_Bounds.right) << int(m_Bounds.bottom);
    for (uint32_t i = 0; i < m_SlotCount; ++i) {
        CFrame* frame = m_ppFrames[i];
        // A frame without width or height is written like an empty slot and comes back as null.
        // Its byte still holds the place, so later frames keep their indices: three slots with an
        // empty middle give 1, record, 0, 1, record.
        bool present = frame && frame->GetWidth() != 0 && frame->GetHeight() != 0;
        stream << uint8_t(present ? 1 : 0);
        if (present)
            frame->WriteFrmFile(stream);
    }
}

bool CSequence::ReadCustomPropBin(CFile& stream)
{
    CPerformanceMonitor& monitor = SGetReadMonitor();
    monitor.Start();
    // The count came with the properties; every slot takes at least its presence byte, so a
    // count beyond the bytes left is damage, not a reason to allocate.
    uint32_t count = m_FrameCount;
    // Clearing sets m_FrameCount to 0, which is why the count was copied first.
    ClearFrames();
    int values[4] = { 0, 0, 0, 0 };
    // The 16 bytes are the four bounds values, so 3 slots need at least 19 bytes. The sum is made
    // in 64 bits because a count of 0xFFFFFFFF would wrap to 15 in 32 bits and pass the test.
    bool ok = uint64_t(stream.GetRemaining()) >= 16u + uint64_t(count);
    if (ok) {
        stream >> values[0] >> values[1] >> values[2] >> values[3];
        m_Bounds.Set(values[0], values[1], values[2], values[3]);
        // Also puts the count back into m_FrameCount, in step with the slots.
        AllocateFrameSlots(count);
    }
    for (uint32_t i = 0; ok && i < count; ++i) {
        uint8_t present = 0;
        if (stream.Read(&present, 1) != 1) {
            ok = false;
            break;
        }
        if (!present)
            continue;
        CFrame* frame = new (kSourcePlace, __LINE__) CFrame;
        // Put in its slot before it is read, so that ClearFrames frees it too when the read fails.
        m_ppFrames[i] = frame;
        if (!frame->ReadFrmFile(stream))
            ok = false;
    }
    // All or nothing: one bad record drops the frames already read as well.
    if (!ok)
        ClearFrames();
    // Failures leave the loop rather than the function, so Stop is reached for each Start.
    monitor.Stop();
    return ok;
}
