// Mice through evdev: device order, the mapping of recorded events, the reading loop with its
// resynchronisation, and detection where no device can be read. No test needs /dev/input.
#include "EvdevMouseSource.h"
#include "FlocktapLinux.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Value-initialised, so the timestamp stays zero; the tests look at type, code and value alone.
input_event MakeEvent(uint16_t type, uint16_t code, int32_t value)
{
    input_event event = {};
    event.type = type;
    event.code = code;
    event.value = value;
    return event;
}

// HOME must be set, since a std::string cannot be built from a null pointer. The result of mkdir
// is ignored, so a folder that already exists is used again with whatever it holds.
std::string MakeFolder(const char* name)
{
    std::string folder = std::string(getenv("HOME")) + "/" + name;
    mkdir(folder.c_str(), 0700);
    return folder;
}

// Returns void because ASSERT_NE leaves the function with a plain return. That ends only this
// helper: the calling test runs on with the failure recorded.
void Touch(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file) << path;
    fputs("not an input device", file);
    fclose(file);
}

} // namespace

// Only "event" followed by a plain decimal number counts. The rejected names cover a leading zero
// (event01), no digits (event), a trailing letter (event3a) and a number beyond 32 bits
// (event99999999999). The order is numeric: sorted as text, event10 would come before event2, but
// here it has to come last.
TEST(EvdevMouseSourceTest, EventDevicesAreListedByTheirNumber)
{
    const std::string folder = MakeFolder("input-order");
    const char* names[] = {"event10", "event2", "event0", "event1", "mouse0", "mice", "eventX",
                           "event01", "event", "event3a", "js0", "event99999999999"};
    for (const char* name : names)
        Touch(folder + "/" + name);
    CArrayPOD<uint32_t> numbers;
    ASSERT_TRUE(ListEventDevices(folder.c_str(), numbers));
    ASSERT_EQ(4u, numbers.GetCount());
    EXPECT_EQ(0u, numbers[0]);
    EXPECT_EQ(1u, numbers[1]);
    EXPECT_EQ(2u, numbers[2]);
    EXPECT_EQ(10u, numbers[3]);

    // The array still holds four numbers from the first call, so this also shows that a failed
    // listing empties it.
    EXPECT_FALSE(ListEventDevices((folder + "/missing").c_str(), numbers));
    EXPECT_EQ(0u, numbers.GetCount());
}

TEST(EvdevMouseSourceTest, RecordedEventsMapToMouseUsages)
{
    // Values pass through unchanged, so a release (0) and a negative movement are mapped like any
    // other. Button usages count from 1 in the order left, right, middle, side, extra; the codes
    // after those five are refused.
    struct Case { uint16_t type, code; int32_t value; bool mapped; uint16_t page, usage; } cases[] = {
        {EV_REL, REL_X, 5, true, kUsagePageGenericDesktop, kUsageX},
        {EV_REL, REL_Y, -3, true, kUsagePageGenericDesktop, kUsageY},
        {EV_REL, REL_WHEEL, 1, true, kUsagePageGenericDesktop, kUsageWheel},
        {EV_REL, REL_WHEEL, -1, true, kUsagePageGenericDesktop, kUsageWheel},
        {EV_KEY, BTN_LEFT, 1, true, kUsagePageButton, 1},
        {EV_KEY, BTN_RIGHT, 1, true, kUsagePageButton, 2},     // the usage order: right is 2
        {EV_KEY, BTN_MIDDLE, 0, true, kUsagePageButton, 3},
        {EV_KEY, BTN_SIDE, 1, true, kUsagePageButton, 4},
        {EV_KEY, BTN_EXTRA, 1, true, kUsagePageButton, 5},
        {EV_KEY, BTN_FORWARD, 1, false, 0, 0},
        {EV_KEY, BTN_TASK, 1, false, 0, 0},
        {EV_KEY, KEY_A, 1, false, 0, 0},
        {EV_REL, REL_HWHEEL, 1, false, 0, 0},
        {EV_REL, REL_WHEEL_HI_RES, 120, false, 0, 0},          // counted once, through REL_WHEEL
        {EV_REL, REL_Z, 1, false, 0, 0},
        {EV_ABS, ABS_X, 300, false, 0, 0},
        {EV_SYN, SYN_REPORT, 0, false, 0, 0},
        {EV_MSC, MSC_SCAN, 90001, false, 0, 0},
    };
    for (const Case& c : cases) {
        CMouseInput input = {};
        EXPECT_EQ(c.mapped, TranslateEvdevEvent(MakeEvent(c.type, c.code, c.value), input))
            << c.type << ":" << c.code;
        // For a refused event only the return value matters; what the input then holds is not
        // checked.
        if (!c.mapped)
            continue;
        EXPECT_EQ(kMouseInputUsage, input.m_Kind);
        EXPECT_EQ(c.page, input.m_UsagePage) << c.code;
        EXPECT_EQ(c.usage, input.m_Usage) << c.code;
        EXPECT_EQ(c.value, input.m_Value) << c.code;
    }
}

namespace {

// libevdev_next_event played back from a recording: each entry is the flag it must be called
// with, the status it answers and the event.
struct CRecordedRead
{
    unsigned int    m_Flags;
    // Zero for success, positive for a resynchronisation, or a negative errno value.
    int             m_Status;
    input_event     m_Event;
};

// Passed as the context pointer to both PlayBack and RecordedButtons. The position outlives each
// ReadEvdevInput call, so successive calls continue through the same recording, and setting it to
// 0 plays it again.
struct CRecording
{
    const CRecordedRead* m_Reads;
    size_t          m_Count;
    size_t          m_Next;
    uint32_t        m_Buttons;          // the device's button state after a resynchronisation
};

int PlayBack(void* context, unsigned int flags, input_event& event)
{
    CRecording& r = *static_cast<CRecording*>(context);
    // Past the end it answers as a non-blocking device with nothing pending does, which ends the
    // reading loop; the event and the position stay as they were.
    if (r.m_Next >= r.m_Count)
        return -EAGAIN;
    const CRecordedRead& read = r.m_Reads[r.m_Next];
    // A read in the wrong mode is what libevdev would answer differently: fail loudly.
    EXPECT_EQ(read.m_Flags, flags) << "read " << r.m_Next;
    ++r.m_Next;
    event = read.m_Event;
    return read.m_Status;
}

uint32_t RecordedButtons(void* context)
{
    return static_cast<CRecording*>(context)->m_Buttons;
}

} // namespace

// After libevdev answers SYNC, the caller has to read with the SYNC flag until -EAGAIN and then go
// back to NORMAL. The recording has one such episode, in reads 4 to 8, and PlayBack checks the
// flag of each read against it.
TEST(EvdevMouseSourceTest, ReadingSkipsOtherEventsAndResynchronisesAfterDroppedEvents)
{
    const unsigned int normal = LIBEVDEV_READ_FLAG_NORMAL;
    const unsigned int sync = LIBEVDEV_READ_FLAG_SYNC;
    const int ok = LIBEVDEV_READ_STATUS_SUCCESS;
    const int resync = LIBEVDEV_READ_STATUS_SYNC;
    const CRecordedRead reads[] = {
        {normal, ok, MakeEvent(EV_MSC, MSC_SCAN, 90001)},
        {normal, ok, MakeEvent(EV_KEY, BTN_LEFT, 1)},
        {normal, ok, MakeEvent(EV_SYN, SYN_REPORT, 0)},
        {normal, ok, MakeEvent(EV_REL, REL_X, 4)},
        {normal, resync, MakeEvent(EV_SYN, SYN_DROPPED, 0)},
        {sync, resync, MakeEvent(EV_KEY, BTN_LEFT, 0)},
        {sync, resync, MakeEvent(EV_KEY, BTN_RIGHT, 1)},
        {sync, resync, MakeEvent(EV_SYN, SYN_REPORT, 0)},
        {sync, -EAGAIN, MakeEvent(0, 0, 0)},
        {normal, ok, MakeEvent(EV_REL, REL_Y, -2)},
        {normal, ok, MakeEvent(EV_SYN, SYN_REPORT, 0)},
        {normal, -EAGAIN, MakeEvent(0, 0, 0)},
        {normal, ok, MakeEvent(EV_REL, REL_WHEEL, 1)},    // arrives after the caller stopped
    };
    // Mask 0x2 is bit 1, the right button, and agrees with the catch-up events: left released,
    // right pressed.
    CRecording recording = {reads, sizeof(reads) / sizeof(reads[0]), 0, 0x2};
    CMouseInput input = {};

    // Takes reads 0 and 1: the scan code is skipped and the left press returned.
    ASSERT_TRUE(ReadEvdevInput(PlayBack, RecordedButtons, &recording, input));
    EXPECT_EQ(kUsagePageButton, input.m_UsagePage);
    EXPECT_EQ(1, input.m_Usage);
    ASSERT_TRUE(ReadEvdevInput(PlayBack, RecordedButtons, &recording, input));
    EXPECT_EQ(kUsageX, input.m_Usage);
    EXPECT_EQ(4, input.m_Value);
    // Takes reads 4 to 8 in one call. The single button changes are not handed out; one input with
    // the whole button mask stands for them.
    ASSERT_TRUE(ReadEvdevInput(PlayBack, RecordedButtons, &recording, input));
    EXPECT_EQ(kMouseInputButtonState, input.m_Kind);
    EXPECT_EQ(0x2, input.m_Value);
    EXPECT_EQ(9u, recording.m_Next);                    // the catch-up events were all taken
    ASSERT_TRUE(ReadEvdevInput(PlayBack, RecordedButtons, &recording, input));
    EXPECT_EQ(kMouseInputUsage, input.m_Kind);
    EXPECT_EQ(kUsageY, input.m_Usage);
    // Skips the report at read 10 and stops at the -EAGAIN of read 11, leaving the wheel event at
    // index 12 unread.
    EXPECT_FALSE(ReadEvdevInput(PlayBack, RecordedButtons, &recording, input));
    EXPECT_EQ(12u, recording.m_Next);

    // Applied to a mouse: button 1 was pressed, then lost; button 2 is held but never counted
    // as pressed.
    CMouseRawInputLinux mouse(0, 100, 100);
    recording.m_Next = 0;
    // The loop ends at the same -EAGAIN, so the wheel event is not applied. X goes from 100 to 104
    // and Y from 100 to 98.
    while (ReadEvdevInput(PlayBack, RecordedButtons, &recording, input))
        mouse.Apply(input);
    EXPECT_EQ(104, mouse.GetX());
    EXPECT_EQ(98, mouse.GetY());
    EXPECT_EQ(0x2u, mouse.GetButtons());
    // Button indices start at 0 here, so index 0 is usage 1. The press is still there to take
    // although the resynchronisation has since cleared the button from the held mask.
    EXPECT_TRUE(mouse.TakeButtonPress(0));
    EXPECT_FALSE(mouse.TakeButtonPress(1));

    // A device that went away answers an error: nothing pending.
    const CRecordedRead gone[] = {{normal, -ENODEV, MakeEvent(0, 0, 0)}};
    CRecording unplugged = {gone, 1, 0, 0};
    EXPECT_FALSE(ReadEvdevInput(PlayBack, RecordedButtons, &unplugged, input));
}

TEST(EvdevMouseSourceTest, DevicesWithRelativeXAndYAreMiceAndTheirButtonsAreRead)
{
    // A libevdev device built in memory needs no file descriptor; its capabilities and values are
    // set by hand.
    libevdev* device = libevdev_new();
    ASSERT_NE(nullptr, device);
    EXPECT_FALSE(IsRelativePointer(device));
    libevdev_enable_event_code(device, EV_REL, REL_X, nullptr);
    EXPECT_FALSE(IsRelativePointer(device));
    libevdev_enable_event_code(device, EV_REL, REL_Y, nullptr);
    EXPECT_TRUE(IsRelativePointer(device));

    const unsigned int codes[] = {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE, BTN_SIDE, BTN_EXTRA, BTN_FORWARD};
    // The codes must be enabled first: libevdev_set_event_value fails for a code the device does
    // not have.
    for (unsigned int code : codes)
        ASSERT_EQ(0, libevdev_enable_event_code(device, EV_KEY, code, nullptr));
    EXPECT_EQ(0u, GetEvdevButtonMask(device));
    ASSERT_EQ(0, libevdev_set_event_value(device, EV_KEY, BTN_RIGHT, 1));
    ASSERT_EQ(0, libevdev_set_event_value(device, EV_KEY, BTN_EXTRA, 1));
    ASSERT_EQ(0, libevdev_set_event_value(device, EV_KEY, BTN_FORWARD, 1));
    // Right is usage 2, bit 1 (0x02), and extra is usage 5, bit 4 (0x10), together 0x12. Forward
    // is held too but adds no bit.
    EXPECT_EQ(0x12u, GetEvdevButtonMask(device));
    libevdev_free(device);

    // A touchpad reports absolute positions: not one of the mice.
    libevdev* touchpad = libevdev_new();
    libevdev_enable_event_code(touchpad, EV_ABS, ABS_X, nullptr);
    libevdev_enable_event_code(touchpad, EV_ABS, ABS_Y, nullptr);
    EXPECT_FALSE(IsRelativePointer(touchpad));
    libevdev_free(touchpad);
}

TEST(EvdevMouseSourceTest, NoReadableDeviceGivesNoMiceWithoutError)
{
    const std::string folder = MakeFolder("input-none");
    Touch(folder + "/event0");                   // not a device: the ioctls fail
    Touch(folder + "/event1");
    chmod((folder + "/event1").c_str(), 0);     // not readable (unless root)
    CEvdevMouseSource source(folder.c_str());
    // Starts at 99 so that the zero below must have been written by Detect.
    uint32_t count = 99;
    EXPECT_TRUE(source.Detect(count));
    EXPECT_EQ(0u, count);
    CMouseInput input;
    EXPECT_FALSE(source.ReadInput(0, input));

    CMiceLinux mice(&source);
    EXPECT_EQ(0u, mice.GetMouseCount());
    EXPECT_EQ(nullptr, mice.GetMouse(0));

    // A missing folder makes Detect return false, whereas a folder without usable devices returns
    // true. CMiceLinux ends up with no mice in both cases.
    CEvdevMouseSource missing((folder + "/missing").c_str());
    EXPECT_FALSE(missing.Detect(count));
    EXPECT_EQ(0u, count);
    CMiceLinux none(&missing);
    EXPECT_EQ(0u, none.GetMouseCount());
}

// Pipe ends serve as descriptors, since registering takes just a number. Both read ends are
// registered and one is withdrawn, so the shutdown must close the first and spare the second.
TEST(EvdevMouseSourceTest, TheSignalFormClosesEveryRegisteredDescriptor)
{
    int first[2], second[2];
    ASSERT_EQ(0, pipe(first));
    ASSERT_EQ(0, pipe(second));
    RegisterMouseDescriptor(first[0]);
    RegisterMouseDescriptor(second[0]);
    UnregisterMouseDescriptor(second[0]);
    ShutdownMiceFromSignal();
    // Cleared so that EBADF can only come from the fcntl call, which fails that way on a closed
    // descriptor.
    errno = 0;
    EXPECT_EQ(-1, fcntl(first[0], F_GETFD));
    EXPECT_EQ(EBADF, errno);
    EXPECT_NE(-1, fcntl(second[0], F_GETFD));   // no longer a mouse: left alone
    ShutdownMiceFromSignal();                    // nothing left to close
    EXPECT_NE(-1, fcntl(second[0], F_GETFD));
    // The read end of the first pipe is already closed by the shutdown, so only its write end is
    // left to close.
    close(first[1]);
    close(second[0]);
    close(second[1]);
}
