// The set of mice of the Flocktap mode.
#include "FlocktapLinux.h"

#include "EvdevMouseSource.h"
#include "EventPump.h"
#include "SystemCursor.h"
#include "TrackedAllocator.h"

namespace {

// The sum is taken in 64 bits, so a large delta cannot overflow before it is limited. The limit is
// the highest position allowed, not a size: 790 + 25 with limit 799 gives 799, and 5 - 9 gives 0.
int32_t AddClamped(int32_t position, int32_t delta, int32_t limit)
{
    int64_t sum = int64_t(position) + delta;
    return int32_t(sum < 0 ? 0 : sum > limit ? limit : sum);
}

// Null until GetMiceMacOSX builds the set, so the quit path can tell that there is nothing to
// release without creating it.
CMiceLinux* g_pMice = nullptr;      // the process's set, once created

} // namespace

// ---------------------------------------------------------------------------------------------
// CMouseRawInputLinux
// ---------------------------------------------------------------------------------------------

CMouseRawInputLinux::CMouseRawInputLinux(uint32_t device, int x, int y)
    : m_X(x), m_Y(y), m_Wheel(0), m_Buttons(0), m_Presses(0), m_Device(device)
{
}

bool CMouseRawInputLinux::IsButtonDown(uint32_t n)
{
    // The range test has to come first: shifting a 32-bit value by 32 or more is undefined.
    return n < 32 && (GetButtons() & (1u << n)) != 0;
}

bool CMouseRawInputLinux::TakeButtonPress(uint32_t n)
{
    if (n >= 32)
        return false;
    const uint32_t bit = 1u << n;
    const bool pressed = (m_Presses & bit) != 0;
    // Only the bit asked for is cleared; the others wait for their own call. Two presses of one
    // button between calls count as one.
    m_Presses &= ~bit;
    return pressed;
}

int CMouseRawInputLinux::TakeAccumulated()
{
    int sum = m_Wheel;
    m_Wheel = 0;
    return sum;
}

void CMouseRawInputLinux::Apply(const CMouseInput& input)
{
    // The value replaces the held buttons as a whole, so 0x05 leaves buttons 1 and 3 held.
    // m_Presses is left alone: a button that went down while input was lost shows as held but
    // gives no press.
    if (input.m_Kind == kMouseInputButtonState) {
        m_Buttons = uint32_t(input.m_Value) & 0x1F;
        return;
    }
    const int32_t v = input.m_Value;
    if (input.m_UsagePage == kUsagePageGenericDesktop) {
        switch (input.m_Usage) {
        case kUsageX:
            // Motion beyond the edge is dropped, not saved up: at 799, a move of +50 and then one
            // of -10 ends at 789.
            m_X = AddClamped(m_X, v, kFlocktapScreenWidth - 1);
            break;
        case kUsageY:
            m_Y = AddClamped(m_Y, v, kFlocktapScreenHeight - 1);
            break;
        case kUsageWheel:
            m_Wheel = int32_t(int64_t(m_Wheel) + v);
            // Opposite turns cancel in the sum but not here: +1 and then -1 leaves m_Wheel at 0
            // with both bits set.
            if (v > 0)
                m_Presses |= 0x20;
            if (v < 0)
                m_Presses |= 0x40;
            break;
        default:
            break;
        }
    } else if (input.m_UsagePage == kUsagePageButton && input.m_Usage >= 1 && input.m_Usage <= 5) {
        const uint32_t bit = 1u << (input.m_Usage - 1);
        if (v != 0) {
            m_Buttons |= bit;
            m_Presses |= bit;
        } else {
            // The press bit stays, so a click that began and ended between two reads is still
            // reported.
            m_Buttons &= ~bit;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// CMiceLinux
// ---------------------------------------------------------------------------------------------

CMiceLinux::CMiceLinux(CMouseDeviceSource* source)
    : m_Source(source), m_DetectionNeeded(true)
{
}

CMiceLinux::~CMiceLinux()
{
    // Cleared so that a later ShutdownMiceMacOSX does not reach a destroyed set. The comparison
    // keeps a separately built set from clearing the process's pointer.
    if (g_pMice == this)
        g_pMice = nullptr;
    DeleteMice();
    m_Source->Release();
    m_Mice.FreeMemory();
}

uint32_t CMiceLinux::GetMouseCount()
{
    DetectIfNeeded();
    return m_Mice.GetCount();
}

CTapling* CMiceLinux::GetMouse(uint32_t index)
{
    DetectIfNeeded();
    if (index >= m_Mice.GetCount())
        return nullptr;
    CMouseRawInputLinux* mouse = m_Mice[index];
    CMouseInput input;
    // Applies everything pending for this mouse before it is returned, so the caller sees its
    // latest state. Other mice keep their input queued until they are asked for.
    while (m_Source->ReadInput(mouse->GetDevice(), input)) {
        mouse->Apply(input);
        NoteInputActivity();    // these mice send SDL no events
    }
    return mouse;
}

void CMiceLinux::Redetect()
{
    // Pointers handed out by GetMouse end here; callers have to ask again after a Redetect.
    DeleteMice();
    m_DetectionNeeded = true;
    m_Source->Release();
}

void CMiceLinux::ReleaseDevices()
{
    // m_DetectionNeeded is not set, so later queries answer from the old records and do not open
    // the devices again.
    m_Source->Release();
}

void CMiceLinux::DetectIfNeeded()
{
    if (!m_DetectionNeeded)
        return;
    // Cleared before the attempt, so a failed detection is not repeated on each query; the count
    // stays 0 until Redetect.
    m_DetectionNeeded = false;
    uint32_t count = 0;
    if (!m_Source->Detect(count)) {
        m_Source->Release();
        return;
    }
    int x = 0;
    int y = 0;
    // Every mouse starts where the system pointer is. The position is not limited here; the first
    // motion on an axis does that.
    GetSystemPointerPosition(x, y);
    for (uint32_t i = 0; i < count; ++i)
        m_Mice.Add(new ("Source/CommonCode/FlocktapLinux", __LINE__) CMouseRawInputLinux(i, x, y));
}

void CMiceLinux::DeleteMice()
{
    m_Mice.DeleteAll();
}

// ---------------------------------------------------------------------------------------------
// The process's set of mice
// ---------------------------------------------------------------------------------------------

namespace {
CFlocktap* g_pTestMice = nullptr;
}

void SetMiceForTests(CFlocktap* mice)
{
    g_pTestMice = mice;
}

CFlocktap* GetMiceMacOSX()
{
    if (g_pTestMice)
        return g_pTestMice;
    // Declared before the set so that it is destroyed after it: the set's destructor still calls
    // Release on its source.
    static CEvdevMouseSource s_Source("/dev/input");
    static CMiceLinux s_Mice(&s_Source);
    g_pMice = &s_Mice;
    return &s_Mice;
}

void ShutdownMiceMacOSX()
{
    if (g_pMice)
        g_pMice->ReleaseDevices();
}

void ShutdownMiceFromSignal()
{
    CloseMouseDescriptorsFromSignal();
}
