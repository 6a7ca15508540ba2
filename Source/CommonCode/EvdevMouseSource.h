// Mice read through evdev: every /dev/input/event* device that reports relative X and Y, opened
// read-only and non-blocking and never grabbed (the desktop pointer keeps moving), read on the
// main thread when the game asks.
#pragma once

#include "ArrayPOD.h"
#include "JString.h"
#include "MouseDeviceSource.h"

#include <libevdev/libevdev.h>
#include <linux/input.h>
#include <stdint.h>

class CEvdevMouseSource : public CMouseDeviceSource
{
public:
    explicit            CEvdevMouseSource(const char* folder);   // "/dev/input" in the program
                        ~CEvdevMouseSource() override;

    bool                Detect(uint32_t& count) override;       // false when the folder cannot be read
    bool                ReadInput(uint32_t device, CMouseInput& input) override;
    void                Release() override;

private:
    struct CDevice
    {
        int             m_Descriptor;
        libevdev*       m_Device;       // owned
    };

    CJString            m_Folder;       // the folder searched for event devices (a copy)
    CArrayPOD<CDevice>  m_Devices;      // in event-number order
};

// The event numbers of the folder's "event<n>" entries, ascending: the order in which the kernel
// registered the devices, which stays the same while they stay plugged in. False when the folder
// cannot be read.
bool        ListEventDevices(const char* folder, CArrayPOD<uint32_t>& numbers);

// True for a device that reports relative X and Y: a mouse, trackball or pointing stick.
bool        IsRelativePointer(const libevdev* device);

// Turns one evdev event into the mouse usage it stands for. False for every code that is not
// motion, the wheel or one of the five buttons (the event then changes nothing).
bool        TranslateEvdevEvent(const input_event& event, CMouseInput& input);

// The bits of the five buttons that the device's state holds down.
uint32_t    GetEvdevButtonMask(const libevdev* device);

// The next input of one device through the read function (libevdev_next_event's contract: a
// status, and with it an event). A dropped-events report resynchronises the device and becomes
// one button-state input, so buttons that changed meanwhile are right again without counting as
// presses. False when nothing is pending.
typedef int         (*EvdevReadFunction)(void* context, unsigned int flags, input_event& event);
typedef uint32_t    (*EvdevButtonFunction)(void* context);
bool        ReadEvdevInput(EvdevReadFunction read, EvdevButtonFunction buttons, void* context,
                           CMouseInput& input);

// The descriptors of the open mouse devices, kept where a signal handler can close them.
void        RegisterMouseDescriptor(int descriptor);
void        UnregisterMouseDescriptor(int descriptor);
void        CloseMouseDescriptorsFromSignal();          // async-signal-safe
