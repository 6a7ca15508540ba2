// The CLIPBOARD selection over a connection and a hidden window of the clipboard's own.
//
// SDL 1.2 reads every event of its own connection and keeps only those it knows: selection
// requests would reach us through its window-manager events at best, in a queue of 128 that
// drops what does not fit, and only when the program pumps; a fetch would have to wait for
// its answer through that queue, taking out the player's input in between, and the property
// events that large transfers need would have to be added to the event mask SDL set on its
// window. A second connection keeps all of that apart: its events are ours alone, a fetch
// waits on it without touching SDL's queue, and the hidden window carries the event mask the
// protocol needs. The event pump answers it once a pass and the main loop's wait wakes on it.
#include "X11Clipboard.h"

#include "SystemClipboard.h"
#include "Utf8.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

const uint32_t kX11ClipboardAnswerWait = 1000;
const uint32_t kX11ClipboardMaxTransfer = 16u << 20;

namespace {

constexpr uint32_t kTypeText = MakeScrapType("TEXT");
constexpr uint32_t kTypeUnicodeText = MakeScrapType("utxt");
constexpr uint32_t kTypeObject = MakeScrapType("CObj");
constexpr uint32_t kTypeDirtyObject = MakeScrapType("DCob");

// Answers above this size go out in parts (INCR); the part size stays below the server's
// largest request.
const uint32_t kPreferredPart = 1u << 20;
// A requestor that takes no part for this long has gone away.
const uint32_t kOutgoingIdleLimit = 5000;
// The longest the end of the program waits for a clipboard manager to take the data.
const uint32_t kHandOverWait = 3000;
const int kMaxOutgoing = 8;
const uint16_t kReplacement = 0xFFFD;

int64_t NowMilliseconds()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Bytes kept with malloc, so that running out of memory is an answer ("absent"), not an end.
class CBytes
{
public:
                CBytes() = default;
                ~CBytes()                       { free(m_pData); }
                CBytes(const CBytes&) = delete;
    CBytes&     operator=(const CBytes&) = delete;

    const uint8_t*  GetData() const             { return m_pData; }
    uint32_t        GetSize() const             { return m_Size; }
    void            Clear()                     { free(m_pData); m_pData = nullptr; m_Size = m_Capacity = 0; }
    // False, with the bytes unchanged, when memory runs out or the transfer limit is passed.
    bool            Append(const void* data, uint32_t size);
    bool            AppendByte(uint8_t byte)    { return Append(&byte, 1); }
    bool            AppendUnit(uint16_t unit)   { return Append(&unit, 2); }
    void            TakeFrom(CBytes& other);

private:
    uint8_t*    m_pData = nullptr;
    uint32_t    m_Size = 0;
    uint32_t    m_Capacity = 0;         // bytes allocated; at least m_Size
};

bool CBytes::Append(const void* data, uint32_t size)
{
    // Text converted from the largest transfer takes up to twice its size as 16-bit units.
    if (size > 2 * kX11ClipboardMaxTransfer + 4 - m_Size)
        return false;
    if (m_Size + size > m_Capacity) {
        uint32_t capacity = m_Capacity ? m_Capacity : 256;
        while (capacity < m_Size + size)
            capacity *= 2;
        uint8_t* grown = static_cast<uint8_t*>(realloc(m_pData, capacity));
        if (!grown)
            return false;
        m_pData = grown;
        m_Capacity = capacity;
    }
    memcpy(m_pData + m_Size, data, size);
    m_Size += size;
    return true;
}

void CBytes::TakeFrom(CBytes& other)
{
    Clear();
    m_pData = other.m_pData;
    m_Size = other.m_Size;
    m_Capacity = other.m_Capacity;
    other.m_pData = nullptr;
    other.m_Size = other.m_Capacity = 0;
}

// ---------------------------------------------------------------------------------------------
// Text conversions. Text travels between them as 16-bit units in this machine's order.
// ---------------------------------------------------------------------------------------------

bool AppendCodePoint(CBytes& units, uint32_t code)
{
    if (code < 0x10000)
        return units.AppendUnit(uint16_t(code));
    code -= 0x10000;
    return units.AppendUnit(uint16_t(0xD800 + (code >> 10))) && units.AppendUnit(uint16_t(0xDC00 + (code & 0x3FF)));
}

// UTF-8 up to its end or a zero byte. A byte-order mark at the start is dropped; a malformed
// sequence (a stray or missing continuation, an overlong form, a surrogate, a value above
// U+10FFFF, a sequence cut off by the end) becomes one U+FFFD and decoding goes on after it.
bool UnitsFromUtf8(const uint8_t* bytes, uint32_t size, CBytes& units)
{
    uint32_t i = 0;
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        i = 3;
    while (i < size && bytes[i]) {
        uint32_t code = 0;
        unsigned int malformed = 1;
        const unsigned int length = DecodeUtf8(bytes + i, size - i, &code, &malformed);
        if (!(length ? AppendCodePoint(units, code) : units.AppendUnit(kReplacement)))
            return false;
        i += length ? length : malformed;
    }
    return true;
}

bool DecodeLatin1(const uint8_t* bytes, uint32_t size, CBytes& units)
{
    for (uint32_t i = 0; i < size && bytes[i]; ++i)
        if (!units.AppendUnit(bytes[i]))
            return false;
    return true;
}

// The units of 16-bit text as this program keeps it: up to a zero unit, a byte-order mark of
// either order at the start dropped (the units are taken as they are, never swapped).
bool DecodeUnits(const uint8_t* bytes, uint32_t size, CBytes& units)
{
    uint32_t i = 0;
    if (size >= 2 && ((bytes[0] == 0xFE && bytes[1] == 0xFF) || (bytes[0] == 0xFF && bytes[1] == 0xFE)))
        i = 2;
    for (; i + 1 < size; i += 2) {
        uint16_t unit;
        memcpy(&unit, bytes + i, 2);
        if (!unit)
            break;
        if (!units.AppendUnit(unit))
            return false;
    }
    return true;
}

uint16_t UnitAt(const CBytes& units, uint32_t index)
{
    uint16_t unit;
    memcpy(&unit, units.GetData() + index * 2, 2);
    return unit;
}

// A lone surrogate becomes U+FFFD.
bool Utf8FromUnits(const CBytes& units, CBytes& out)
{
    const uint32_t count = units.GetSize() / 2;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t code = UnitAt(units, i);
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < count && UnitAt(units, i + 1) >= 0xDC00 && UnitAt(units, i + 1) < 0xE000)
            code = 0x10000 + ((code - 0xD800) << 10) + (UnitAt(units, ++i) - 0xDC00);
        else if (code >= 0xD800 && code < 0xE000)
            code = kReplacement;
        uint8_t bytes[4];
        const uint32_t length = EncodeUtf8(code, bytes);
        if (!out.Append(bytes, length))
            return false;
    }
    return true;
}

// Characters above 255 (a surrogate pair counts as one) become "?".
bool EncodeLatin1(const CBytes& units, CBytes& out)
{
    const uint32_t count = units.GetSize() / 2;
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t unit = UnitAt(units, i);
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < count && UnitAt(units, i + 1) >= 0xDC00 && UnitAt(units, i + 1) < 0xE000)
            ++i;
        if (!out.AppendByte(unit < 256 ? uint8_t(unit) : uint8_t('?')))
            return false;
    }
    return true;
}

bool FitsLatin1(const CBytes& units)
{
    for (uint32_t i = 0; i < units.GetSize() / 2; ++i)
        if (UnitAt(units, i) >= 256)
            return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The selection.
// ---------------------------------------------------------------------------------------------

enum EAtom
{
    kAtomClipboard, kAtomTargets, kAtomTimestamp, kAtomMultiple, kAtomAtomPair, kAtomIncr,
    kAtomUTF8String, kAtomTextPlainUTF8, kAtomText, kAtomManager, kAtomSaveTargets,
    kAtomObject, kAtomDirtyObject, kAtomData, kAtomTransfer, kAtomTimeProbe, kAtomCount
};

const char* const kAtomNames[kAtomCount] = {
    "CLIPBOARD", "TARGETS", "TIMESTAMP", "MULTIPLE", "ATOM_PAIR", "INCR",
    "UTF8_STRING", "text/plain;charset=utf-8", "TEXT", "CLIPBOARD_MANAGER", "SAVE_TARGETS",
    "application/x-marlowind-object", "application/x-marlowind-dirty-object",
    "application/x-marlowind-data", "MARLOWIND_SELECTION", "MARLOWIND_TIME"
};

// An answer too large for one property, given in parts as the requestor deletes each.
struct SOutgoing
{
    bool        m_Active = false;
    Window      m_Requestor = 0;
    Atom        m_Property = 0;
    Atom        m_Type = 0;
    CBytes      m_Data;
    uint32_t    m_Sent = 0;             // bytes given so far
    int64_t     m_LastActivity = 0;     // NowMilliseconds when the requestor last took a part
};

class CX11Clipboard
{
public:
                CX11Clipboard() = default;
                CX11Clipboard(const CX11Clipboard&) = delete;
    CX11Clipboard& operator=(const CX11Clipboard&) = delete;

    bool        Open(const char* displayName);
    void        Close(bool handOver);
    Display*    GetDisplay() const              { return m_pDisplay; }
    void        Service();
    // Service without reading the connection: nothing has come in.
    void        ServiceWithoutReading();

    int32_t     Clear();
    int32_t     Put(uint32_t type, const void* data, uint32_t size);
    int32_t     GetSize(uint32_t type, uint32_t* size);
    int32_t     GetData(uint32_t type, uint32_t* size, void* data);

private:
    template <class Match>
    bool        WaitFor(XEvent& event, int64_t deadline, Match match);
    void        HandleEvent(XEvent& event);
    bool        IsOwner();
    void        Disown();
    Time        GetServerTime();

    void        AnswerRequest(const XSelectionRequestEvent& request);
    bool        AnswerTarget(Window requestor, Atom target, Atom property);
    bool        AnswerMultiple(Window requestor, Atom property);
    uint32_t    ListTargets(uint32_t type, Atom* targets, bool withProtocol) const;
    bool        Render(Atom target, Atom* type, CBytes& out) const;
    bool        StartOutgoing(Window requestor, Atom property, Atom type, CBytes& data);
    void        ContinueOutgoing(const XPropertyEvent& event);
    // True when a transfer was dropped: requests then wait in the output buffer.
    bool        DropIdleOutgoing();

    bool        Request(Atom selection, Atom target, XEvent& notify);
    bool        ReadAnswer(Atom* type, int* format, CBytes& out);
    bool        FetchTargets(CBytes& atoms, bool* answered);
    bool        FetchFlavour(uint32_t type, CBytes& out);
    Atom        PrivateTarget(uint32_t type) const;
    void        HandOver();

    Display*    m_pDisplay = nullptr;
    Window      m_Window = 0;
    Atom        m_Atoms[kAtomCount] = {};
    uint32_t    m_PartSize = kPreferredPart;
    bool        m_Owned = false;            // the selection is ours and the store holds its data
    Time        m_OwnedSince = CurrentTime; // server time at which we took it
    bool        m_HaveFetched = false;      // m_Fetched holds what the last size question fetched
    uint32_t    m_FetchedType = 0;
    CBytes      m_Fetched;
    SOutgoing   m_Outgoing[kMaxOutgoing];
};

CX11Clipboard* g_pClipboard = nullptr;
// The main loop's last wait saw nothing arrive on the connection (NoteX11ClipboardQuiet).
bool g_ConnectionQuiet = false;
XErrorHandler g_PreviousErrorHandler = nullptr;

// A requestor may vanish between its request and our answer: the errors of our own connection
// are expected and ignored; those of others (SDL's) go on to the handler that was there before.
int OnXError(Display* display, XErrorEvent* error)
{
    if (g_pClipboard && display == g_pClipboard->GetDisplay())
        return 0;
    return g_PreviousErrorHandler ? g_PreviousErrorHandler(display, error) : 0;
}

bool CX11Clipboard::Open(const char* displayName)
{
    m_pDisplay = XOpenDisplay(displayName);
    if (!m_pDisplay)
        return false;
    if (XInternAtoms(m_pDisplay, const_cast<char**>(kAtomNames), kAtomCount, False, m_Atoms) == 0) {
        XCloseDisplay(m_pDisplay);
        m_pDisplay = nullptr;
        return false;
    }
    XSetWindowAttributes attributes;
    attributes.event_mask = PropertyChangeMask;
    m_Window = XCreateWindow(m_pDisplay, DefaultRootWindow(m_pDisplay), -10, -10, 1, 1, 0, 0, InputOnly,
                             CopyFromParent, CWEventMask, &attributes);
    long maxRequest = XExtendedMaxRequestSize(m_pDisplay);
    if (maxRequest == 0)
        maxRequest = XMaxRequestSize(m_pDisplay);
    // A request counts 4-byte words; leave room for the property request's own header.
    const long largest = maxRequest * 4 - 1024;
    if (largest > 0 && uint64_t(largest) < m_PartSize)
        m_PartSize = uint32_t(largest);
    XFlush(m_pDisplay);
    return true;
}

void CX11Clipboard::Close(bool handOver)
{
    if (!m_pDisplay)
        return;
    if (handOver)
        HandOver();
    XDestroyWindow(m_pDisplay, m_Window);
    XCloseDisplay(m_pDisplay);
    m_pDisplay = nullptr;
    m_Owned = false;
    m_HaveFetched = false;
    m_Fetched.Clear();
    for (SOutgoing& outgoing : m_Outgoing) {
        outgoing.m_Active = false;
        outgoing.m_Data.Clear();
    }
}

// Every event that comes before the one asked for is handled as the pump would handle it, so
// other programs are answered while we wait. False when the deadline passes first.
template <class Match>
bool CX11Clipboard::WaitFor(XEvent& event, int64_t deadline, Match match)
{
    for (;;) {
        while (XPending(m_pDisplay)) {
            XNextEvent(m_pDisplay, &event);
            if (match(event))
                return true;
            HandleEvent(event);
        }
        const int64_t left = deadline - NowMilliseconds();
        if (left <= 0)
            return false;
        struct pollfd watch;
        watch.fd = ConnectionNumber(m_pDisplay);
        watch.events = POLLIN;
        watch.revents = 0;
        if (poll(&watch, 1, int(left)) > 0 && (watch.revents & (POLLERR | POLLHUP | POLLNVAL)))
            return false;
    }
}

void CX11Clipboard::Service()
{
    XEvent event;
    while (XPending(m_pDisplay)) {
        XNextEvent(m_pDisplay, &event);
        HandleEvent(event);
    }
    DropIdleOutgoing();
}

void CX11Clipboard::ServiceWithoutReading()
{
    // Xlib's flush also reads whatever the connection holds, so it runs only when something
    // waits to go out: every other request of ours is flushed where it is made.
    if (DropIdleOutgoing())
        XFlush(m_pDisplay);
}

void CX11Clipboard::HandleEvent(XEvent& event)
{
    switch (event.type) {
    case SelectionRequest:
        AnswerRequest(event.xselectionrequest);
        break;
    case SelectionClear:
        // A notice older than our ownership belongs to an earlier one (given up by a clear).
        if (event.xselectionclear.window == m_Window && event.xselectionclear.selection == m_Atoms[kAtomClipboard]
            && m_Owned && int32_t(uint32_t(event.xselectionclear.time - m_OwnedSince)) >= 0) {
            // Another program took the clipboard: what we put there is no longer on it.
            m_Owned = false;
            ClearProcessScrap();
        }
        break;
    case PropertyNotify:
        if (event.xproperty.window != m_Window)
            ContinueOutgoing(event.xproperty);
        break;
    default:
        break;
    }
}

// From the events that have come, without asking the server: a program that takes the
// selection makes the server tell us before it answers that program.
bool CX11Clipboard::IsOwner()
{
    Service();
    return m_Owned;
}

void CX11Clipboard::Disown()
{
    if (!m_Owned)
        return;
    m_Owned = false;
    if (XGetSelectionOwner(m_pDisplay, m_Atoms[kAtomClipboard]) == m_Window)
        XSetSelectionOwner(m_pDisplay, m_Atoms[kAtomClipboard], None, m_OwnedSince);
    // Done at the server before the call returns: a program that asks for the owner next does
    // not find us there (a flush only sends, and the server may serve that program first).
    XSync(m_pDisplay, False);
}

// The server's time now, from the notice of an empty change to a property of our window
// (taking a selection at CurrentTime is what the conventions forbid).
Time CX11Clipboard::GetServerTime()
{
    XChangeProperty(m_pDisplay, m_Window, m_Atoms[kAtomTimeProbe], XA_INTEGER, 8, PropModeAppend, nullptr, 0);
    const Atom probe = m_Atoms[kAtomTimeProbe];
    const Window window = m_Window;
    XEvent event;
    if (!WaitFor(event, NowMilliseconds() + kX11ClipboardAnswerWait, [probe, window](const XEvent& e) {
            return e.type == PropertyNotify && e.xproperty.window == window && e.xproperty.atom == probe;
        }))
        return CurrentTime;
    return event.xproperty.time;
}

int32_t CX11Clipboard::Clear()
{
    m_HaveFetched = false;
    m_Fetched.Clear();
    Disown();
    return ClearProcessScrap();
}

int32_t CX11Clipboard::Put(uint32_t type, const void* data, uint32_t size)
{
    m_HaveFetched = false;
    m_Fetched.Clear();
    const int32_t stored = PutProcessScrapFlavor(type, data, size);
    if (stored != kScrapNoError)
        return stored;
    const Time now = GetServerTime();
    XSetSelectionOwner(m_pDisplay, m_Atoms[kAtomClipboard], m_Window, now);
    if (XGetSelectionOwner(m_pDisplay, m_Atoms[kAtomClipboard]) != m_Window) {
        m_Owned = false;
        ClearProcessScrap();
        return kScrapNotAvailable;
    }
    // A clear notice of an earlier ownership may still be on its way; it names the older time.
    Service();
    m_Owned = true;
    m_OwnedSince = now;
    return kScrapNoError;
}

int32_t CX11Clipboard::GetSize(uint32_t type, uint32_t* size)
{
    m_HaveFetched = false;
    m_Fetched.Clear();
    if (IsOwner())
        return GetProcessScrapFlavorSize(type, size);
    const bool fetched = FetchFlavour(type, m_Fetched);
    // The fetch may end on a request (a property deleted) that the pump would not send.
    XFlush(m_pDisplay);
    if (!fetched) {
        m_Fetched.Clear();
        return kScrapFlavorNotFound;
    }
    m_HaveFetched = true;
    m_FetchedType = type;
    *size = m_Fetched.GetSize();
    return kScrapNoError;
}

// Answers from what the size question fetched, so that both see the same data; fetches again
// when no size was asked first.
int32_t CX11Clipboard::GetData(uint32_t type, uint32_t* size, void* data)
{
    if (!(m_HaveFetched && m_FetchedType == type)) {
        uint32_t ignored = 0;
        const int32_t result = GetSize(type, &ignored);
        if (result != kScrapNoError)
            return result;
        if (!m_HaveFetched)
            return GetProcessScrapFlavorData(type, size, data);
    }
    const uint32_t count = *size < m_Fetched.GetSize() ? *size : m_Fetched.GetSize();
    if (count)
        memcpy(data, m_Fetched.GetData(), count);
    *size = count;
    m_HaveFetched = false;
    m_Fetched.Clear();
    return kScrapNoError;
}

// ---------------------------------------------------------------------------------------------
// Answering other programs.
// ---------------------------------------------------------------------------------------------

Atom CX11Clipboard::PrivateTarget(uint32_t type) const
{
    if (type == kTypeObject)
        return m_Atoms[kAtomObject];
    if (type == kTypeDirtyObject)
        return m_Atoms[kAtomDirtyObject];
    return m_Atoms[kAtomData];
}

// The targets our data is offered in; with the protocol's own (TARGETS, TIMESTAMP, MULTIPLE)
// first when asked. At most eight.
uint32_t CX11Clipboard::ListTargets(uint32_t type, Atom* targets, bool withProtocol) const
{
    uint32_t count = 0;
    if (withProtocol) {
        targets[count++] = m_Atoms[kAtomTargets];
        targets[count++] = m_Atoms[kAtomTimestamp];
        targets[count++] = m_Atoms[kAtomMultiple];
    }
    if (type == kTypeText || type == kTypeUnicodeText) {
        targets[count++] = m_Atoms[kAtomUTF8String];
        targets[count++] = m_Atoms[kAtomTextPlainUTF8];
        targets[count++] = XA_STRING;
        targets[count++] = m_Atoms[kAtomText];
    } else {
        targets[count++] = PrivateTarget(type);
        // Object text can be read as text; other data cannot.
        if (type == kTypeObject || type == kTypeDirtyObject)
            targets[count++] = m_Atoms[kAtomUTF8String];
    }
    return count;
}

// Our data in the target's form: the bytes and the property type they go out under. False when
// the data is not offered in that target.
bool CX11Clipboard::Render(Atom target, Atom* type, CBytes& out) const
{
    uint32_t ourType = 0, size = 0;
    const uint8_t* data = nullptr;
    if (!PeekProcessScrap(&ourType, &data, &size))
        return false;
    Atom offered[8];
    const uint32_t count = ListTargets(ourType, offered, false);
    bool found = false;
    for (uint32_t i = 0; i < count; ++i)
        found = found || offered[i] == target;
    if (!found)
        return false;
    if (target == PrivateTarget(ourType)) {
        *type = target;
        return size <= kX11ClipboardMaxTransfer && out.Append(data, size);
    }
    CBytes units;
    if (!(ourType == kTypeUnicodeText ? DecodeUnits(data, size, units) : DecodeLatin1(data, size, units)))
        return false;
    if (target == XA_STRING || (target == m_Atoms[kAtomText] && FitsLatin1(units))) {
        *type = XA_STRING;
        return EncodeLatin1(units, out);
    }
    *type = target == m_Atoms[kAtomTextPlainUTF8] ? target : m_Atoms[kAtomUTF8String];
    return Utf8FromUnits(units, out) && out.GetSize() <= kX11ClipboardMaxTransfer;
}

void CX11Clipboard::AnswerRequest(const XSelectionRequestEvent& request)
{
    XSelectionEvent notify;
    memset(&notify, 0, sizeof(notify));
    notify.type = SelectionNotify;
    notify.display = request.display;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.time = request.time;
    notify.property = None;
    // Obsolete requestors name no property: the target's name serves.
    const Atom property = request.property != None ? request.property : request.target;
    const bool current = request.time == CurrentTime || int32_t(uint32_t(request.time - m_OwnedSince)) >= 0;
    if (request.selection == m_Atoms[kAtomClipboard] && request.owner == m_Window && m_Owned && current) {
        const bool answered = request.target == m_Atoms[kAtomMultiple] ? AnswerMultiple(request.requestor, property)
                                                                       : AnswerTarget(request.requestor, request.target, property);
        if (answered)
            notify.property = property;
    }
    XSendEvent(m_pDisplay, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&notify));
    XFlush(m_pDisplay);
}

bool CX11Clipboard::AnswerTarget(Window requestor, Atom target, Atom property)
{
    if (target == m_Atoms[kAtomTargets]) {
        uint32_t type = 0, size = 0;
        const uint8_t* data = nullptr;
        if (!PeekProcessScrap(&type, &data, &size))
            return false;
        Atom targets[8];
        const uint32_t count = ListTargets(type, targets, true);
        long values[8];
        for (uint32_t i = 0; i < count; ++i)
            values[i] = long(targets[i]);
        XChangeProperty(m_pDisplay, requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(values), int(count));
        return true;
    }
    if (target == m_Atoms[kAtomTimestamp]) {
        long value = long(m_OwnedSince);
        XChangeProperty(m_pDisplay, requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&value), 1);
        return true;
    }
    Atom type = None;
    CBytes bytes;
    if (!Render(target, &type, bytes))
        return false;
    if (bytes.GetSize() > m_PartSize)
        return StartOutgoing(requestor, property, type, bytes);
    XChangeProperty(m_pDisplay, requestor, property, type, 8, PropModeReplace, bytes.GetData(), int(bytes.GetSize()));
    return true;
}

// The requestor's property lists pairs of target and property; each is answered in turn, and
// a pair whose target cannot be given has its property replaced by None.
bool CX11Clipboard::AnswerMultiple(Window requestor, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_pDisplay, requestor, property, 0, 1024, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) != Success)
        return false;
    bool read = data && format == 32 && count % 2 == 0;
    if (read) {
        long* pairs = reinterpret_cast<long*>(data);
        for (unsigned long i = 0; i < count; i += 2)
            if (pairs[i] == long(m_Atoms[kAtomMultiple]) || !AnswerTarget(requestor, Atom(pairs[i]), Atom(pairs[i + 1])))
                pairs[i + 1] = None;
        XChangeProperty(m_pDisplay, requestor, property, type, 32, PropModeReplace, data, int(count));
    }
    if (data)
        XFree(data);
    return read;
}

// False, with the request refused, when too many transfers are going on at once.
bool CX11Clipboard::StartOutgoing(Window requestor, Atom property, Atom type, CBytes& data)
{
    SOutgoing* slot = nullptr;
    for (SOutgoing& outgoing : m_Outgoing) {
        // A new request for the same property replaces the transfer still going on into it.
        if (outgoing.m_Active && outgoing.m_Requestor == requestor && outgoing.m_Property == property)
            slot = &outgoing;
        if (!slot && !outgoing.m_Active)
            slot = &outgoing;
    }
    if (!slot)
        return false;
    XSelectInput(m_pDisplay, requestor, PropertyChangeMask);
    long total = long(data.GetSize());
    XChangeProperty(m_pDisplay, requestor, property, m_Atoms[kAtomIncr], 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&total), 1);
    slot->m_Active = true;
    slot->m_Requestor = requestor;
    slot->m_Property = property;
    slot->m_Type = type;
    slot->m_Data.TakeFrom(data);
    slot->m_Sent = 0;
    slot->m_LastActivity = NowMilliseconds();
    return true;
}

// Each deletion of the property by the requestor asks for the next part; the empty part after
// the last one ends the transfer.
void CX11Clipboard::ContinueOutgoing(const XPropertyEvent& event)
{
    if (event.state != PropertyDelete)
        return;
    for (SOutgoing& outgoing : m_Outgoing) {
        if (!outgoing.m_Active || outgoing.m_Requestor != event.window || outgoing.m_Property != event.atom)
            continue;
        const uint32_t left = outgoing.m_Data.GetSize() - outgoing.m_Sent;
        const uint32_t part = left < m_PartSize ? left : m_PartSize;
        XChangeProperty(m_pDisplay, outgoing.m_Requestor, outgoing.m_Property, outgoing.m_Type, 8, PropModeReplace,
                        outgoing.m_Data.GetData() + outgoing.m_Sent, int(part));
        outgoing.m_Sent += part;
        outgoing.m_LastActivity = NowMilliseconds();
        if (part == 0) {
            outgoing.m_Active = false;
            outgoing.m_Data.Clear();
            bool stillWatched = false;
            for (const SOutgoing& other : m_Outgoing)
                stillWatched = stillWatched || (other.m_Active && other.m_Requestor == event.window);
            if (!stillWatched)
                XSelectInput(m_pDisplay, event.window, NoEventMask);
        }
        XFlush(m_pDisplay);
        return;
    }
}

bool CX11Clipboard::DropIdleOutgoing()
{
    const int64_t now = NowMilliseconds();
    bool dropped = false;
    for (SOutgoing& outgoing : m_Outgoing) {
        if (outgoing.m_Active && now - outgoing.m_LastActivity > kOutgoingIdleLimit) {
            outgoing.m_Active = false;
            outgoing.m_Data.Clear();
            XSelectInput(m_pDisplay, outgoing.m_Requestor, NoEventMask);
            dropped = true;
        }
    }
    return dropped;
}

// ---------------------------------------------------------------------------------------------
// Fetching from another program.
// ---------------------------------------------------------------------------------------------

// Asks the selection's owner for the target into our transfer property and waits for its
// notice; false when the owner does not answer in time.
bool CX11Clipboard::Request(Atom selection, Atom target, XEvent& notify)
{
    XDeleteProperty(m_pDisplay, m_Window, m_Atoms[kAtomTransfer]);
    XConvertSelection(m_pDisplay, selection, target, m_Atoms[kAtomTransfer], m_Window, CurrentTime);
    const Window window = m_Window;
    return WaitFor(notify, NowMilliseconds() + kX11ClipboardAnswerWait, [window, selection, target](const XEvent& e) {
        return e.type == SelectionNotify && e.xselection.requestor == window && e.xselection.selection == selection
               && e.xselection.target == target;
    });
}

// Reads and deletes the transfer property; an INCR announcement is followed part by part.
// Longs come back for format 32, whatever their size on the wire. False for a property that is
// missing, too large, or whose parts stop coming.
bool CX11Clipboard::ReadAnswer(Atom* type, int* format, CBytes& out)
{
    const Atom property = m_Atoms[kAtomTransfer];
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_pDisplay, m_Window, property, 0, long(kX11ClipboardMaxTransfer / 4), True, AnyPropertyType,
                           type, format, &count, &after, &data) != Success)
        return false;
    const bool incremental = *type == m_Atoms[kAtomIncr];
    const uint32_t unit = *format == 32 ? sizeof(long) : *format == 16 ? sizeof(short) : 1;
    bool fine = data && *type != None && after == 0 && count * unit <= kX11ClipboardMaxTransfer
                && (incremental || out.Append(data, uint32_t(count * unit)));
    if (data)
        XFree(data);
    if (after)
        XDeleteProperty(m_pDisplay, m_Window, property);
    if (!fine || !incremental)
        return fine;
    const Window window = m_Window;
    for (;;) {
        XEvent event;
        if (!WaitFor(event, NowMilliseconds() + kX11ClipboardAnswerWait, [window, property](const XEvent& e) {
                return e.type == PropertyNotify && e.xproperty.window == window && e.xproperty.atom == property
                       && e.xproperty.state == PropertyNewValue;
            }))
            return false;
        data = nullptr;
        if (XGetWindowProperty(m_pDisplay, m_Window, property, 0, long(kX11ClipboardMaxTransfer / 4), True,
                               AnyPropertyType, type, format, &count, &after, &data) != Success)
            return false;
        fine = data && *format == 8 && after == 0 && count <= kX11ClipboardMaxTransfer - out.GetSize()
               && out.Append(data, uint32_t(count));
        if (data)
            XFree(data);
        if (!fine) {
            XDeleteProperty(m_pDisplay, m_Window, property);
            return false;
        }
        if (count == 0)
            return true;
    }
}

// The owner's list of targets as atoms. answered tells a refusal (the owner is there but
// knows no TARGETS) from silence.
bool CX11Clipboard::FetchTargets(CBytes& atoms, bool* answered)
{
    XEvent notify;
    *answered = Request(m_Atoms[kAtomClipboard], m_Atoms[kAtomTargets], notify);
    if (!*answered || notify.xselection.property == None)
        return false;
    Atom type = None;
    int format = 0;
    CBytes longs;
    if (!ReadAnswer(&type, &format, longs) || format != 32 || (type != XA_ATOM && type != m_Atoms[kAtomTargets]))
        return false;
    for (uint32_t i = 0; i + sizeof(long) <= longs.GetSize(); i += sizeof(long)) {
        long value;
        memcpy(&value, longs.GetData() + i, sizeof(long));
        const Atom atom = Atom(value);
        if (!atoms.Append(&atom, sizeof(atom)))
            return false;
    }
    return true;
}

bool HasAtom(const CBytes& atoms, Atom wanted)
{
    for (uint32_t i = 0; i + sizeof(Atom) <= atoms.GetSize(); i += sizeof(Atom)) {
        Atom atom;
        memcpy(&atom, atoms.GetData() + i, sizeof(atom));
        if (atom == wanted)
            return true;
    }
    return false;
}

// The owner's data as the flavour of this program: text flavours from UTF-8 (preferred) or
// Latin-1, object flavours from their own target only. False when the owner has no such data,
// does not answer in time, or answers with a type or form that does not fit.
bool CX11Clipboard::FetchFlavour(uint32_t type, CBytes& out)
{
    if (XGetSelectionOwner(m_pDisplay, m_Atoms[kAtomClipboard]) == None)
        return false;
    const bool text = type == kTypeText || type == kTypeUnicodeText;
    CBytes targets;
    bool answered = false;
    const bool listed = FetchTargets(targets, &answered);
    if (!answered)
        return false;           // the owner is silent: asking again would only wait again
    Atom candidates[4];
    uint32_t count = 0;
    if (!text) {
        candidates[count++] = PrivateTarget(type);
    } else if (listed) {
        // An object on the clipboard is no text here, as when this program itself put it.
        if (HasAtom(targets, m_Atoms[kAtomObject]) || HasAtom(targets, m_Atoms[kAtomDirtyObject]))
            return false;
        const Atom preferred[] = {m_Atoms[kAtomUTF8String], m_Atoms[kAtomTextPlainUTF8], XA_STRING, m_Atoms[kAtomText]};
        for (Atom wanted : preferred)
            if (HasAtom(targets, wanted)) {
                candidates[count++] = wanted;
                break;
            }
    } else {
        candidates[count++] = m_Atoms[kAtomUTF8String];
        candidates[count++] = XA_STRING;
    }
    for (uint32_t i = 0; i < count; ++i) {
        XEvent notify;
        if (!Request(m_Atoms[kAtomClipboard], candidates[i], notify))
            return false;
        if (notify.xselection.property == None)
            continue;
        Atom answerType = None;
        int format = 0;
        CBytes answer;
        if (!ReadAnswer(&answerType, &format, answer) || format != 8)
            return false;
        if (!text) {
            if (answerType != candidates[i])
                return false;
            out.TakeFrom(answer);
            return true;
        }
        CBytes units;
        bool decoded;
        if (answerType == m_Atoms[kAtomUTF8String] || answerType == m_Atoms[kAtomTextPlainUTF8])
            decoded = UnitsFromUtf8(answer.GetData(), answer.GetSize(), units);
        else if (answerType == XA_STRING)
            decoded = DecodeLatin1(answer.GetData(), answer.GetSize(), units);
        else
            return false;
        // Stored as this program's own put would store it, terminator included.
        if (!decoded)
            return false;
        if (type == kTypeText)
            return EncodeLatin1(units, out) && out.AppendByte(0);
        if (!units.AppendUnit(0))
            return false;
        out.TakeFrom(units);
        return true;
    }
    return false;
}

// The clipboard manager takes the targets listed in our property from us (answered by the
// wait's event handling) and then tells us it is done.
void CX11Clipboard::HandOver()
{
    if (!IsOwner() || XGetSelectionOwner(m_pDisplay, m_Atoms[kAtomManager]) == None)
        return;
    uint32_t type = 0, size = 0;
    const uint8_t* data = nullptr;
    if (!PeekProcessScrap(&type, &data, &size))
        return;
    Atom targets[8];
    const uint32_t count = ListTargets(type, targets, false);
    long values[8];
    for (uint32_t i = 0; i < count; ++i)
        values[i] = long(targets[i]);
    XChangeProperty(m_pDisplay, m_Window, m_Atoms[kAtomTransfer], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(values), int(count));
    XConvertSelection(m_pDisplay, m_Atoms[kAtomManager], m_Atoms[kAtomSaveTargets], m_Atoms[kAtomTransfer], m_Window,
                      m_OwnedSince);
    const Window window = m_Window;
    const Atom manager = m_Atoms[kAtomManager];
    XEvent event;
    WaitFor(event, NowMilliseconds() + kHandOverWait, [window, manager](const XEvent& e) {
        return e.type == SelectionNotify && e.xselection.requestor == window && e.xselection.selection == manager;
    });
}

int32_t BackendClear()                                          { return g_pClipboard->Clear(); }
int32_t BackendPut(uint32_t type, const void* data, uint32_t size) { return g_pClipboard->Put(type, data, size); }
int32_t BackendGetSize(uint32_t type, uint32_t* size)           { return g_pClipboard->GetSize(type, size); }
int32_t BackendGetData(uint32_t type, uint32_t* size, void* data) { return g_pClipboard->GetData(type, size, data); }

const SSystemScrapBackend kX11Backend = {BackendClear, BackendPut, BackendGetSize, BackendGetData};

} // namespace

bool InstallX11ClipboardOnDisplay(const char* displayName)
{
    if (g_pClipboard)
        return true;
    CX11Clipboard* clipboard = new CX11Clipboard;
    if (!clipboard->Open(displayName)) {
        delete clipboard;
        return false;
    }
    g_pClipboard = clipboard;
    g_PreviousErrorHandler = XSetErrorHandler(OnXError);
    // What the store held was never offered to other programs: from now on the selection, as
    // other programs left it, is the clipboard.
    ClearProcessScrap();
    SetSystemScrapBackend(&kX11Backend);
    return true;
}

bool InstallX11Clipboard()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
#if defined(SDL_VIDEO_DRIVER_X11)
    char driver[16];
    if (!SDL_VideoDriverName(driver, sizeof(driver)) || strcmp(driver, "x11") != 0)
        return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) > 0 && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display)
        return InstallX11ClipboardOnDisplay(DisplayString(info.info.x11.display));
#endif
    return false;
}

void RemoveX11Clipboard(bool handOver)
{
    if (!g_pClipboard)
        return;
    SetSystemScrapBackend(nullptr);
    g_pClipboard->Close(handOver);
    XSetErrorHandler(g_PreviousErrorHandler);
    g_PreviousErrorHandler = nullptr;
    delete g_pClipboard;
    g_pClipboard = nullptr;
    ClearProcessScrap();
}

bool IsX11ClipboardInstalled()
{
    return g_pClipboard != nullptr;
}

void ServiceX11Clipboard()
{
    const bool quiet = g_ConnectionQuiet;
    g_ConnectionQuiet = false;
    if (!g_pClipboard)
        return;
    // Nothing came in since the wait looked: a read of the connection would find nothing, so
    // only what waits to go out is sent.
    if (quiet && !HasX11ClipboardQueuedEvents()) {
        g_pClipboard->ServiceWithoutReading();
        return;
    }
    g_pClipboard->Service();
}

void NoteX11ClipboardQuiet()
{
    g_ConnectionQuiet = g_pClipboard != nullptr;
}

int GetX11ClipboardDescriptor()
{
    return g_pClipboard ? ConnectionNumber(g_pClipboard->GetDisplay()) : -1;
}

bool HasX11ClipboardQueuedEvents()
{
    return g_pClipboard && XEventsQueued(g_pClipboard->GetDisplay(), QueuedAlready) > 0;
}
