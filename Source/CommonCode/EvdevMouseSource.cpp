// Mice read through evdev with libevdev.
#include "EvdevMouseSource.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

// "event" followed by a decimal number without leading zeros (the kernel's names).
bool ParseEventNumber(const char* name, uint32_t& number)
{
    if (strncmp(name, "event", 5) != 0)
        return false;
    const char* digits = name + 5;
    // Accepts "event0" and "event12" but refuses "event", whose first digit is the terminator, and
    // "event07". Each accepted name thus has exactly one number, and Detect can rebuild the name
    // from that number with %u.
    if (digits[0] < '0' || digits[0] > '9' || (digits[0] == '0' && digits[1] != 0))
        return false;
    uint64_t value = 0;
    for (const char* p = digits; *p; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        value = value * 10 + uint64_t(*p - '0');
        // Tested after every digit, so the 64-bit value cannot overflow however long the name is:
        // 4294967295 passes, 4294967296 is refused.
        if (value > 0xFFFFFFFFu)
            return false;
    }
    number = uint32_t(value);
    return true;
}

int CompareNumbers(const void* a, const void* b)
{
    uint32_t x = *static_cast<const uint32_t*>(a);
    uint32_t y = *static_cast<const uint32_t*>(b);
    // Compared rather than subtracted: the unsigned difference 0 - 4294967295 wraps to 1 and would
    // sort the smaller number last.
    return x < y ? -1 : x > y ? 1 : 0;
}

// The order matters: a button's index is its bit in GetEvdevButtonMask, and index + 1 is its usage
// in TranslateEvdevEvent. BTN_MIDDLE at index 2 gives mask 4 and usage 3.
const unsigned int kButtonCodes[5] = {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE, BTN_SIDE, BTN_EXTRA};

int ReadFromLibevdev(void* context, unsigned int flags, input_event& event)
{
    return libevdev_next_event(static_cast<libevdev*>(context), flags, &event);
}

uint32_t ButtonsFromLibevdev(void* context)
{
    return GetEvdevButtonMask(static_cast<const libevdev*>(context));
}

// Open mouse descriptors for the crash handler; -1 marks a free slot. More devices than slots is
// harmless: the process's end closes every descriptor anyway.
const int                   kDescriptorSlots = 128;
volatile sig_atomic_t       g_Descriptors[kDescriptorSlots];
volatile sig_atomic_t       g_DescriptorsReady = 0;

// Static storage starts as zeros, and 0 is a valid descriptor, so the slots must be set to -1
// before anything searches them.
void PrepareDescriptorSlots()
{
    if (g_DescriptorsReady)
        return;
    for (int i = 0; i < kDescriptorSlots; ++i)
        g_Descriptors[i] = -1;
    // Set last: a signal that arrives during the loop still finds the table unready and leaves it
    // alone, instead of closing descriptor 0 from an unprepared slot.
    g_DescriptorsReady = 1;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Plain functions
// ---------------------------------------------------------------------------------------------

bool ListEventDevices(const char* folder, CArrayPOD<uint32_t>& numbers)
{
    // Emptied before the folder is opened, so a failure leaves no old numbers behind.
    numbers.SetCount(0);
    DIR* dir = opendir(folder);
    if (!dir)
        return false;
    while (struct dirent* entry = readdir(dir)) {
        uint32_t number;
        if (ParseEventNumber(entry->d_name, number))
            numbers.Add(number);
    }
    closedir(dir);
    // readdir promises no order. Sorting by number puts event2 before event10, which sorting by
    // name would not.
    numbers.Sort(CompareNumbers);
    return true;
}

bool IsRelativePointer(const libevdev* device)
{
    return libevdev_has_event_code(device, EV_REL, REL_X) &&
           libevdev_has_event_code(device, EV_REL, REL_Y);
}

bool TranslateEvdevEvent(const input_event& event, CMouseInput& input)
{
    // The kind and value are written before the event is recognised, so the input has meaning only
    // when the result is true.
    input.m_Kind = kMouseInputUsage;
    input.m_Value = event.value;
    if (event.type == EV_REL) {
        input.m_UsagePage = kUsagePageGenericDesktop;
        switch (event.code) {
        case REL_X:     input.m_Usage = kUsageX; return true;
        case REL_Y:     input.m_Usage = kUsageY; return true;
        case REL_WHEEL: input.m_Usage = kUsageWheel; return true;
        default:        return false;
        }
    }
    if (event.type == EV_KEY) {
        for (uint16_t i = 0; i < 5; ++i) {
            if (event.code == kButtonCodes[i]) {
                input.m_UsagePage = kUsagePageButton;
                input.m_Usage = uint16_t(i + 1);
                return true;
            }
        }
    }
    return false;
}

uint32_t GetEvdevButtonMask(const libevdev* device)
{
    uint32_t mask = 0;
    // Asks libevdev for its tracked state and consumes no event. Left and middle held down give 1
    // | 4 = 5.
    for (int i = 0; i < 5; ++i)
        if (libevdev_get_event_value(device, EV_KEY, kButtonCodes[i]) != 0)
            mask |= 1u << i;
    return mask;
}

bool ReadEvdevInput(EvdevReadFunction read, EvdevButtonFunction buttons, void* context,
                    CMouseInput& input)
{
    input_event event;
    for (;;) {
        int status = read(context, LIBEVDEV_READ_FLAG_NORMAL, event);
        if (status == LIBEVDEV_READ_STATUS_SUCCESS) {
            if (TranslateEvdevEvent(event, input))
                return true;
            // Reports such as EV_SYN separators are skipped here, because returning false would
            // tell the caller that nothing is pending while motion may still be queued.
            continue;
        }
        if (status == LIBEVDEV_READ_STATUS_SYNC) {
            // The kernel dropped events. The catch-up events only restore key and axis states
            // (relative motion is gone for good), so take the buttons from the synced state.
            while (read(context, LIBEVDEV_READ_FLAG_SYNC, event) == LIBEVDEV_READ_STATUS_SYNC) {
            }
            input.m_Kind = kMouseInputButtonState;
            input.m_UsagePage = 0;
            input.m_Usage = 0;
            // The value is the whole mask of held buttons, not a change to one of them, and 0
            // means that all five are up.
            input.m_Value = int32_t(buttons(context));
            return true;
        }
        return false;       // -EAGAIN: nothing pending; anything else: the device went away
    }
}

void RegisterMouseDescriptor(int descriptor)
{
    PrepareDescriptorSlots();
    for (int i = 0; i < kDescriptorSlots; ++i) {
        if (g_Descriptors[i] == -1) {
            g_Descriptors[i] = descriptor;
            return;
        }
    }
}

void UnregisterMouseDescriptor(int descriptor)
{
    PrepareDescriptorSlots();
    for (int i = 0; i < kDescriptorSlots; ++i)
        if (g_Descriptors[i] == descriptor)
            g_Descriptors[i] = -1;
}

void CloseMouseDescriptorsFromSignal()
{
    if (!g_DescriptorsReady)
        return;
    for (int i = 0; i < kDescriptorSlots; ++i) {
        int descriptor = g_Descriptors[i];
        if (descriptor != -1) {
            // Freed before the close, so that a second signal interrupting this handler does not
            // close the same number again.
            g_Descriptors[i] = -1;
            close(descriptor);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// CEvdevMouseSource
// ---------------------------------------------------------------------------------------------

CEvdevMouseSource::CEvdevMouseSource(const char* folder)
    : m_Folder(folder)
{
}

CEvdevMouseSource::~CEvdevMouseSource()
{
    Release();
}

bool CEvdevMouseSource::Detect(uint32_t& count)
{
    // Closes the devices of an earlier search first, so a repeated call neither leaks nor lists
    // them twice. Device indexes from before this call no longer hold.
    Release();
    count = 0;
    CArrayPOD<uint32_t> numbers;
    if (!ListEventDevices(m_Folder.GetText(), numbers))
        return false;
    for (uint32_t i = 0; i < numbers.GetCount(); ++i) {
        char path[4096];
        // snprintf returns the length the full path needs, so a result of 4096 or more means a
        // truncated path, which could name something else.
        if (snprintf(path, sizeof(path), "%s/event%u", m_Folder.GetText(), numbers[i]) >= int(sizeof(path)))
            continue;
        // Read-only and never grabbed: the desktop keeps its pointer.
        int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        // A device that cannot be opened, for example for lack of permission, is passed over. The
        // search can therefore succeed with a count of 0.
        if (descriptor < 0)
            continue;
        libevdev* device = nullptr;
        if (libevdev_new_from_fd(descriptor, &device) != 0) {
            close(descriptor);
            continue;
        }
        if (!IsRelativePointer(device)) {
            // libevdev_free does not close the descriptor it was given, so both steps are needed
            // here and in Release.
            libevdev_free(device);
            close(descriptor);
            continue;
        }
        CDevice* slot = m_Devices.AddNew();
        slot->m_Descriptor = descriptor;
        slot->m_Device = device;
        RegisterMouseDescriptor(descriptor);
    }
    count = m_Devices.GetCount();
    return true;
}

bool CEvdevMouseSource::ReadInput(uint32_t device, CMouseInput& input)
{
    if (device >= m_Devices.GetCount())
        return false;
    return ReadEvdevInput(ReadFromLibevdev, ButtonsFromLibevdev, m_Devices[device].m_Device, input);
}

void CEvdevMouseSource::Release()
{
    for (uint32_t i = 0; i < m_Devices.GetCount(); ++i) {
        // Taken out of the table before the close: afterwards the system may give the same number
        // to another file, which the signal handler would then close.
        UnregisterMouseDescriptor(m_Devices[i].m_Descriptor);
        libevdev_free(m_Devices[i].m_Device);
        close(m_Devices[i].m_Descriptor);
    }
    m_Devices.FreeMemory();
}
