// Joystick input over SDL's joystick layer.
#include "Joystick.h"

#include "Debug.h"
#include "EventPump.h"
#include "LocalizedString.h"
#include "MathUtil.h"
#include "StringParse.h"
#include "SystemCursor.h"

#include <SDL.h>
#include <math.h>
#include <string.h>

// Polls a joystick into one 32-bit word and turns that word into edges, repeats, display text and
// pointer movement. Device access goes through a replaceable CJoystickDevices, by default the SDL
// one below. Poll refreshes both the stick position and the bits. GetButtons polls and compares
// the result with the word of its previous call, while SteerPointer uses the position the latest
// poll left, so a poll has to come before it.
static_assert(kJoystickHatPositionUp == SDL_HAT_UP && kJoystickHatPositionRight == SDL_HAT_RIGHT &&
              kJoystickHatPositionDown == SDL_HAT_DOWN && kJoystickHatPositionLeft == SDL_HAT_LEFT,
              "hat positions pass through unchanged");

CLocalizedString g_JoystickButtonText("Button");

namespace {

// Bits 24 to 31 of the word belong to the hat and the stick; a 25th button would set the hat-left
// bit.
const int      kMaxButtons = 24;
const uint32_t kIdleMilliseconds = 30000;     // an untouched stick stops counting after this
const float    kIdleThreshold = 0.35f;        // movement that counts as touching the stick
const float    kSteerThreshold = 0.15f;
const uint32_t kFirstRepeatDelay = 200;
const uint32_t kRepeatInterval = 30;

// ---------------------------------------------------------------------------------------------
// SDL's joystick layer
// ---------------------------------------------------------------------------------------------

void EnsureJoystickSubsystem()
{
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) {
        SDL_InitSubSystem(SDL_INIT_JOYSTICK);
        SDL_JoystickEventState(0);
    }
}

class CSDLJoystickDevices : public CJoystickDevices
{
public:
    int GetCount() override
    {
        EnsureJoystickSubsystem();
        return SDL_NumJoysticks();
    }
    const char* GetName(int index) override
    {
        EnsureJoystickSubsystem();
        return SDL_JoystickName(index);
    }
    void* Open(int index) override
    {
        EnsureJoystickSubsystem();
        return SDL_JoystickOpen(index);
    }
    void Update() override
    {
        EnsureJoystickSubsystem();
        SDL_JoystickUpdate();
    }
    int GetAxisCount(void* handle) override   { return SDL_JoystickNumAxes(Cast(handle)); }
    int GetButtonCount(void* handle) override { return SDL_JoystickNumButtons(Cast(handle)); }
    int GetHatCount(void* handle) override    { return SDL_JoystickNumHats(Cast(handle)); }
    int16_t GetAxis(void* handle, int axis) override { return SDL_JoystickGetAxis(Cast(handle), axis); }
    bool IsButtonDown(void* handle, int button) override
    {
        return SDL_JoystickGetButton(Cast(handle), button) != 0;
    }
    uint8_t GetHat(void* handle, int hat) override { return SDL_JoystickGetHat(Cast(handle), hat); }
    uint32_t GetTicks() override { return GetTickCount(); }

private:
    static SDL_Joystick* Cast(void* handle) { return static_cast<SDL_Joystick*>(handle); }
};

CSDLJoystickDevices g_SDLJoystickDevices;
CJoystickDevices*   g_pJoystickDevices = &g_SDLJoystickDevices;

// Nearest whole number, halves away from zero.
int RoundAwayFromZero(float value)
{
    return int(roundf(value));
}

} // namespace

CJoystickDevices* GetJoystickDevices()
{
    return g_pJoystickDevices;
}

// An open CJoystick keeps its handle while its polls go to the current layer, so swap layers
// before joysticks are opened.
void SetJoystickDevices(CJoystickDevices* devices)
{
    g_pJoystickDevices = devices ? devices : &g_SDLJoystickDevices;
}

int GetJoystickCount()
{
    return GetJoystickDevices()->GetCount();
}

bool GetJoystickName(int index, CJString& name)
{
    if (!IsJoystickIndexValid(index))
        return false;
    const char* text = GetJoystickDevices()->GetName(index);
    name = text ? text : "Nameless Joystick";
    return true;
}

bool IsJoystickIndexValid(int index)
{
    // A negative index would pass "index < count"; it names no joystick.
    return index >= 0 && index < GetJoystickCount();
}

// ---------------------------------------------------------------------------------------------
// CJoystick
// ---------------------------------------------------------------------------------------------

CJoystick::CJoystick(int index)
    : m_Index(index),
      m_Handle(nullptr),
      m_Opened(false),
      m_X(0.0f),
      m_Y(0.0f),
      m_ReleasedMask(0),
      m_PreviousBits(0),
      m_LastPolled(0),
      m_IdleStarted(false),
      m_SignificantTime(0),
      m_Steering(false),
      m_PointerMoved(false)
{
    memset(m_RepeatDeadlines, 0, sizeof(m_RepeatDeadlines));
    Open(index);
}

bool CJoystick::Open(int index)
{
    m_Index = index;
    m_ReleasedMask = 0;
    m_Opened = false;
    void* handle = GetJoystickDevices()->Open(index);
    if (!handle)
        return false;
    const char* name = GetJoystickDevices()->GetName(index);
    m_Name = (name && !IsWhitespaceString(name)) ? name : "Unknown Joystick";
    m_Handle = handle;
    m_Opened = true;
    return true;
}

uint32_t CJoystick::Poll()
{
    uint32_t bits = 0;
    m_X = 0.0f;
    m_Y = 0.0f;
    if (m_Opened) {
        CJoystickDevices* devices = GetJoystickDevices();
        devices->Update();
        const int axes = devices->GetAxisCount(m_Handle);
        int buttons = devices->GetButtonCount(m_Handle);
        if (buttons > kMaxButtons)
            buttons = kMaxButtons;
        const int hats = devices->GetHatCount(m_Handle);

        float axis[2] = {0.0f, 0.0f};
        for (int i = 0; i < 2 && i < axes; ++i) {
            int16_t v = devices->GetAxis(m_Handle, i);
            // The 16-bit range is lopsided: 32767 / 32767 gives 1 and -32768 / 32768 gives -1,
            // where a single divisor of 32767 would pass -1.
            axis[i] = v >= 0 ? float(v) / 32767.0f : float(v) / 32768.0f;
        }
        m_X = axis[0];
        m_Y = axis[1];

        // A stick that drifts without being touched stops steering after the idle time.
        const uint32_t now = devices->GetTicks();
        // Backdating by the full idle time makes a new joystick count as untouched: the difference
        // is exactly 30000 on this poll, which still passes, and from one millisecond later the
        // stick reads as centred until it moves by more than 0.35.
        if (!m_IdleStarted) {
            m_IdleStarted = true;
            m_SignificantPosition.x = m_X;
            m_SignificantPosition.y = m_Y;
            m_SignificantTime = now - kIdleMilliseconds;
        }
        // The distance is measured from the last significant position, not from the centre. From
        // 0, a reading of 0.3 changes nothing, 0.4 becomes the new reference and restarts the
        // time, and a stick then held at 0.4 for over 30 seconds is zeroed too.
        if (fabsf(m_X - m_SignificantPosition.x) > kIdleThreshold ||
            fabsf(m_Y - m_SignificantPosition.y) > kIdleThreshold) {
            m_SignificantPosition.x = m_X;
            m_SignificantPosition.y = m_Y;
            m_SignificantTime = now;
        }
        // Unsigned subtraction stays right when the tick counter wraps. Zeroing comes before the
        // direction bits are formed, so an idle stick loses those as well.
        if (now - m_SignificantTime > kIdleMilliseconds) {
            m_X = 0.0f;
            m_Y = 0.0f;
        }

        if (m_Y > 0.0f)
            bits |= kJoystickDown;
        if (m_Y < 0.0f)
            bits |= kJoystickUp;
        if (m_X > 0.0f)
            bits |= kJoystickRight;
        if (m_X < 0.0f)
            bits |= kJoystickLeft;
        for (int i = 0; i < buttons; ++i)
            if (devices->IsButtonDown(m_Handle, i))
                bits |= 1u << i;
        if (hats > 0) {
            switch (devices->GetHat(m_Handle, 0)) {
            case kJoystickHatPositionUp:
                bits |= kJoystickHatUp;
                break;
            case kJoystickHatPositionDown:
                bits |= kJoystickHatDown;
                break;
            case kJoystickHatPositionLeft:
            case kJoystickHatPositionLeft | kJoystickHatPositionUp:
            case kJoystickHatPositionLeft | kJoystickHatPositionDown:
                bits |= kJoystickHatLeft;
                break;
            case kJoystickHatPositionRight:
            case kJoystickHatPositionRight | kJoystickHatPositionUp:
            case kJoystickHatPositionRight | kJoystickHatPositionDown:
                bits |= kJoystickHatRight;
                break;
            default:
                break;
            }
        }
    }
    // A button held while the joystick was opened counts only once it has been let go.
    m_ReleasedMask |= ~bits;
    // With button 1 down at opening, bits is 0x1, the mask becomes 0xFFFFFFFE and the answer is 0.
    // Letting go adds bit 0 to the mask, and the next press answers 0x1.
    const uint32_t polled = bits & m_ReleasedMask;
    // A joystick sends no events: held or just let go, it is input the picture may answer.
    if (polled != 0 || m_LastPolled != 0)
        NoteInputActivity();
    m_LastPolled = polled;
    return polled;
}

// The call polls and then replaces the previous word, so a second call in the same pass finds a
// fresh press already seen and drops it from the masked bits.
uint32_t CJoystick::GetButtons(uint32_t edgeMask, uint32_t repeatMask)
{
    const uint32_t held = Poll();
    uint32_t result = held & ~((edgeMask | repeatMask) & m_PreviousBits);
    m_PreviousBits = held;

    const uint32_t now = GetJoystickDevices()->GetTicks();
    for (int b = 0; b < 32; ++b) {
        const uint32_t bit = 1u << b;
        uint32_t& deadline = m_RepeatDeadlines[b];
        if (result & bit) {
            deadline = now + kFirstRepeatDelay;
        } else if ((held & bit) && (repeatMask & bit)) {
            // The signed difference orders ticks correctly across a wrap. Pressed at 1000, a
            // repeat bit is due at 1200; polled at 1216 it fires and is next due at 1246, so slow
            // polling gives fewer repeats instead of a burst.
            if (deadline != 0 && int32_t(now - deadline) >= 0) {
                result |= bit;
                deadline = now + kRepeatInterval;
            }
        } else {
            deadline = 0;
        }
        if ((result & bit) && deadline == 0)
            deadline = 1;       // 0 means "none"; one millisecond late is harmless
    }
    return result;
}

void CJoystick::MovePointerBy(float dx, float dy, const CPoint& origin)
{
    MoveSystemPointer(origin.x + RoundAwayFromZero(dx), origin.y + RoundAwayFromZero(dy));
}

// The pointer is placed relative to the origin, not to where it stands, so with a fixed origin a
// constant push holds it still instead of moving it on: x 0.5 with scale 100 puts it 50 right of
// the origin.
void CJoystick::SteerPointer(float scale, const CPoint& origin, bool& steering)
{
    if (fabsf(m_X) > kSteerThreshold || fabsf(m_Y) > kSteerThreshold) {
        m_SteerDirection.x = m_X;
        m_SteerDirection.y = m_Y;
        m_Steering = true;
        m_PointerMoved = true;
        MovePointerBy(m_X * scale, m_Y * scale, origin);
        steering = true;
        return;
    }
    if (m_Steering) {
        // Let go of the stick: the pointer rests at the threshold's distance in its last
        // direction, where a stick at rest would just not move it.
        m_Steering = false;
        // The saved direction has a component beyond 0.15, so its length is not zero. A last push
        // of (0.6, 0.8) becomes (0.09, 0.12), or 9 and 12 pixels from the origin at scale 100.
        CFPoint direction = m_SteerDirection;
        Vector2DNormalize(direction);
        direction.x *= kSteerThreshold;
        direction.y *= kSteerThreshold;
        MovePointerBy(direction.x * scale, direction.y * scale, origin);
        // Read back rather than computed, because the system may hold the pointer at a screen edge
        // and the comparison below needs the position it reports.
        GetSystemPointerPosition(m_SteeredPosition.x, m_SteeredPosition.y);
    }
    steering = false;
    if (!m_PointerMoved)
        return;
    CPoint now;
    GetSystemPointerPosition(now.x, now.y);
    if (now == m_SteeredPosition) {
        steering = true;
        return;
    }
    m_SteeredPosition = now;        // the real mouse has taken over
    m_PointerMoved = false;
}

// Bits count from 0 and buttons from 1, so bit 0 reads as button 1; the table follows the order of
// the hat and stick constants from bit 24.
void CJoystick::GetBitName(int bit, CJString& name) const
{
    static const char* const kDirectionNames[8] = {
        "Hat Left", "Hat Right", "Hat Up", "Hat Down", "Left", "Right", "Up", "Down",
    };
    if (bit >= 24 && bit < 32) {
        name = kDirectionNames[bit - 24];
        return;
    }
    name = g_JoystickButtonText.GetString();
    name += " ";
    name << (bit + 1);
}

void CJoystick::DescribeBits(uint32_t bits, CJString& text) const
{
    text.Empty();
    CJString name;
    for (int b = 0; b < 32; ++b) {
        if (!(bits & (1u << b)))
            continue;
        // Empty text marks the first name. Bits 0x10000001 give "Joy Button 1+Left" with the
        // default button text.
        text += text.IsEmpty() ? "Joy " : "+";
        GetBitName(b, name);
        text += name;
    }
}
