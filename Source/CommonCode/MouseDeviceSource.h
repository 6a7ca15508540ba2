// Where the multi-mouse input gets its devices and their input: evdev in the program, a script in
// tests. Input arrives in the USB HID usages of a mouse, whatever the facility reports.
#pragma once

#include <stdint.h>

enum : uint16_t
{
    kUsagePageGenericDesktop = 1,
    kUsagePageButton         = 9,       // usage n = button n
    kUsageX                  = 0x30,    // relative motion
    kUsageY                  = 0x31,
    kUsageWheel              = 0x38,    // wheel steps, positive away from the user
};

enum : uint32_t
{
    kMouseInputUsage       = 0,         // a usage changed by the value
    kMouseInputButtonState = 1,         // the facility lost input: the value holds every button now held
};

struct CMouseInput
{
    uint32_t            m_Kind;         // kMouseInputUsage or kMouseInputButtonState
    uint16_t            m_UsagePage;    // for kMouseInputUsage
    uint16_t            m_Usage;
    int32_t             m_Value;        // motion, wheel steps, 1/0 for a button; or button bits
};

class CMouseDeviceSource
{
public:
    virtual             ~CMouseDeviceSource() {}
    // Finds the mice, in the facility's stable order, replacing those found before. False when
    // the facility itself fails (no mice then); a device that cannot be read is simply left out.
    virtual bool        Detect(uint32_t& count) = 0;
    // The next pending input of one device of the last detection, without touching the other
    // devices' input. False when none is pending (or the device is gone or was released).
    virtual bool        ReadInput(uint32_t device, CMouseInput& input) = 0;
    // Closes every device found; the next Detect opens them again.
    virtual void        Release() = 0;
};
