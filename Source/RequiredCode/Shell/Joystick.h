// Joystick input: a joystick polled into one word of stick, hat and button bits, with edges,
// auto-repeat, display names for the bits and steering of the mouse pointer by the stick.
#pragma once

#include "JString.h"
#include "Point.h"

#include <stdint.h>

// The joystick bit word: buttons 1 to 24 in bits 0 to 23, then the hat and the stick.
enum : uint32_t
{
    kJoystickButtonBits = 0x00FFFFFFu,
    kJoystickHatLeft    = 0x01000000u,    // also left-up and left-down
    kJoystickHatRight   = 0x02000000u,    // also right-up and right-down
    kJoystickHatUp      = 0x04000000u,
    kJoystickHatDown    = 0x08000000u,
    kJoystickLeft       = 0x10000000u,    // stick x < 0
    kJoystickRight      = 0x20000000u,    // stick x > 0
    kJoystickUp         = 0x40000000u,    // stick y < 0
    kJoystickDown       = 0x80000000u,    // stick y > 0
};

// Hat positions as the joystick layer reports them (SDL's values).
enum : uint8_t
{
    kJoystickHatPositionUp    = 0x01,
    kJoystickHatPositionRight = 0x02,
    kJoystickHatPositionDown  = 0x04,
    kJoystickHatPositionLeft  = 0x08,
};

// The joystick layer as the reader sees it: SDL in the program, a script in tests. Every call of
// the SDL implementation first starts SDL's joystick subsystem when it does not run yet, with
// joystick events off, so joysticks are only polled and never fill the event queue.
class CJoystickDevices
{
public:
    virtual             ~CJoystickDevices() {}
    virtual int         GetCount() = 0;
    virtual const char* GetName(int index) = 0;           // null when the layer has none
    virtual void*       Open(int index) = 0;              // the handle; null when it cannot be opened
    virtual void        Update() = 0;                     // reads the state of every open joystick
    virtual int         GetAxisCount(void* handle) = 0;
    virtual int         GetButtonCount(void* handle) = 0;
    virtual int         GetHatCount(void* handle) = 0;
    virtual int16_t     GetAxis(void* handle, int axis) = 0;
    virtual bool        IsButtonDown(void* handle, int button) = 0;
    virtual uint8_t     GetHat(void* handle, int hat) = 0;   // kJoystickHatPosition bits
    virtual uint32_t    GetTicks() = 0;                   // milliseconds, for idle time and repeats
};

CJoystickDevices*   GetJoystickDevices();
void                SetJoystickDevices(CJoystickDevices* devices);   // null restores SDL's

int         GetJoystickCount();
bool        GetJoystickName(int index, CJString& name);   // false for an index that is not valid
bool        IsJoystickIndexValid(int index);

class CJoystick
{
public:
    explicit            CJoystick(int index);             // clears the state and opens the joystick

    bool                Open(int index);                  // false when the layer cannot open it
    bool                IsOpen() const                    { return m_Opened; }

    // Reads the device: the bit word of the stick, hat 0 and the buttons. A bit counts only after
    // it was seen released since the joystick was opened. A closed joystick answers 0.
    uint32_t            Poll();
    // The polled word, edge-masked bits only on the poll they go down, repeat-masked bits then
    // again after 200 ms and every 30 ms after that while held; other bits while held.
    uint32_t            GetButtons(uint32_t edgeMask, uint32_t repeatMask);
    // Moves the system pointer to the origin plus the stick position times the scale while the
    // stick is out of its centre. Sets steering while the pointer stands where the stick put it.
    void                SteerPointer(float scale, const CPoint& origin, bool& steering);

    const CJString&     GetName() const                   { return m_Name; }
    float               GetX() const                      { return m_X; }
    float               GetY() const                      { return m_Y; }
    void                GetBitName(int bit, CJString& name) const;
    void                DescribeBits(uint32_t bits, CJString& text) const;   // "Joy A+B", "" for none

private:
    void                MovePointerBy(float dx, float dy, const CPoint& origin);

    int                 m_Index;                // the joystick layer's index
    void*               m_Handle;               // from the joystick layer; null while closed
    bool                m_Opened;
    CJString            m_Name;                 // the display name
    float               m_X;                    // stick position of the last poll, -1 .. 1
    float               m_Y;
    uint32_t            m_ReleasedMask;         // bits seen released since the joystick was opened
    uint32_t            m_PreviousBits;         // the polled word of the last GetButtons
    uint32_t            m_LastPolled;           // the word the last Poll answered
    uint32_t            m_RepeatDeadlines[32];  // per bit, the tick of its next repeat; 0 = none
    bool                m_IdleStarted;          // the idle rule has its first position
    CFPoint             m_SignificantPosition;  // the stick's last position that moved it by > 0.35
    uint32_t            m_SignificantTime;      // the tick at which it was taken
    bool                m_Steering;             // the stick steered the pointer on the last call
    CFPoint             m_SteerDirection;       // the stick position while it last steered
    CPoint              m_SteeredPosition;      // where the pointer was last put (or seen)
    bool                m_PointerMoved;         // the pointer stands where the stick left it
};
