// A second program with this program's clipboard on the same X display, driven by the clipboard
// tests:
//   put <flavour> <file>          puts the file's bytes as the flavour, says "ready", serves
//   copy-object <number> <text>   copies a sample object, says "ready", serves
//   get-text                      prints the clipboard's text ("none", "narrow <hex>", "wide <hex>")
//   paste-object                  prints the pasted sample ("none" or "<number> <text>")
//   rogue <mode>                  an owner that answers text requests wrongly: "wrong-type",
//                                 "wrong-format", "stalled-incr" or "refuse"; says "ready"
//   manager                       a clipboard manager: takes the text offered to it at another
//                                 program's end, says "ready" first, serves what it took
// Serving ends when standard input closes.
#include "ClipboardSample.h"

#include "Clipboard.h"
#include "JString.h"
#include "ObjectClipboard.h"
#include "X11Clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

void Say(const char* line)
{
    printf("%s\n", line);
    fflush(stdout);
}

void ServeUntilInputCloses()
{
    for (;;) {
        ServiceX11Clipboard();
        struct pollfd watch[2] = {{0, POLLIN, 0}, {GetX11ClipboardDescriptor(), POLLIN, 0}};
        if (poll(watch, 2, 100) < 0)
            return;
        if (watch[0].revents) {
            char byte;
            if (read(0, &byte, 1) <= 0)
                return;
        }
    }
}

std::string Hex(const void* data, size_t size)
{
    std::string out;
    char two[3];
    for (size_t i = 0; i < size; ++i) {
        snprintf(two, sizeof two, "%02x", static_cast<const uint8_t*>(data)[i]);
        out += two;
    }
    return out;
}

int Put(const char* flavour, const char* path)
{
    FILE* file = fopen(path, "rb");
    if (!file)
        return 2;
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    size_t count;
    while ((count = fread(block, 1, sizeof block, file)) > 0)
        bytes.insert(bytes.end(), block, block + count);
    fclose(file);
    if (ClipboardPutData(flavour, bytes.data(), uint32_t(bytes.size())) != 0)
        return 3;
    Say("ready");
    ServeUntilInputCloses();
    return 0;
}

int CopyObject(const char* number, const char* text)
{
    CClipboardSample sample;
    sample.m_Number = atoi(number);
    sample.m_Text = text;
    GetObjectClipboard().Copy(&sample);
    Say("ready");
    ServeUntilInputCloses();
    return 0;
}

int GetText()
{
    CJString text;
    if (!GetClipboard().GetText(text))
        Say("none");
    else if (text.IsWide())
        Say(("wide " + Hex(text.GetWideText(), text.GetLength() * 2)).c_str());
    else
        Say(("narrow " + Hex(text.GetText(), text.GetLength())).c_str());
    return 0;
}

int PasteObject()
{
    CObject* object = GetObjectClipboard().Paste();
    if (!object || object->GetClassInfo() != CClipboardSample::SGetClassInfo()) {
        Say("none");
    } else {
        auto* sample = static_cast<CClipboardSample*>(object);
        Say((std::to_string(sample->m_Number) + " " + sample->m_Text.GetText()).c_str());
    }
    delete object;
    return 0;
}

// The manager's side of a hand-over: on SAVE_TARGETS it fetches the text from the program that
// asks (which serves while it waits), takes the clipboard with it and answers.
// The answer to a request that names no property: a refusal, until the caller fills one in.
XSelectionEvent RefusalOf(const XSelectionRequestEvent& request)
{
    XSelectionEvent notify;
    memset(&notify, 0, sizeof notify);
    notify.type = SelectionNotify;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.time = request.time;
    notify.property = None;
    return notify;
}

int Manager()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 2;
    const Atom manager = XInternAtom(display, "CLIPBOARD_MANAGER", False);
    const Atom saveTargets = XInternAtom(display, "SAVE_TARGETS", False);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, manager, window, CurrentTime);
    if (XGetSelectionOwner(display, manager) != window)
        return 3;
    Say("ready");
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != SelectionRequest)
            continue;
        const XSelectionRequestEvent& request = event.xselectionrequest;
        XSelectionEvent notify = RefusalOf(request);
        CJString text;
        if (request.target == saveTargets && GetClipboard().GetText(text) && GetClipboard().PutText(text) == 0)
            notify.property = request.property;
        XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&notify));
        XFlush(display);
        if (notify.property != None)
            break;
    }
    Say("saved");
    ServeUntilInputCloses();
    XCloseDisplay(display);
    return 0;
}

// Answers TARGETS properly (offering UTF8_STRING) unless refusing, and every other request
// in the mode's wrong way.
int Rogue(const std::string& mode)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 2;
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom targets = XInternAtom(display, "TARGETS", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom incr = XInternAtom(display, "INCR", False);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    if (XGetSelectionOwner(display, clipboard) != window)
        return 3;
    Say("ready");
    for (;;) {
        struct pollfd watch[2] = {{0, POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
        if (!XPending(display)) {
            poll(watch, 2, 100);
            char byte;
            if (watch[0].revents && read(0, &byte, 1) <= 0)
                break;
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != SelectionRequest)
            continue;
        const XSelectionRequestEvent& request = event.xselectionrequest;
        XSelectionEvent notify = RefusalOf(request);
        if (mode != "refuse")
            notify.property = request.property;
        if (mode == "refuse") {
        } else if (request.target == targets) {
            long offered[] = {long(targets), long(utf8)};
            XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(offered), 2);
        } else if (mode == "wrong-type") {
            XChangeProperty(display, request.requestor, request.property, XA_INTEGER, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>("12345"), 5);
        } else if (mode == "wrong-format") {
            long values[] = {0x41, 0x42};
            XChangeProperty(display, request.requestor, request.property, utf8, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(values), 2);
        } else if (mode == "stalled-incr") {
            long size = 1000;
            XChangeProperty(display, request.requestor, request.property, incr, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(&size), 1);
        }
        XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&notify));
        XFlush(display);
    }
    XCloseDisplay(display);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || !InstallX11ClipboardOnDisplay(nullptr))
        return 1;
    const std::string command = argv[1];
    int status = 1;
    if (command == "put" && argc == 4)
        status = Put(argv[2], argv[3]);
    else if (command == "copy-object" && argc == 4)
        status = CopyObject(argv[2], argv[3]);
    else if (command == "get-text")
        status = GetText();
    else if (command == "paste-object")
        status = PasteObject();
    else if (command == "rogue" && argc == 3)
        status = Rogue(argv[2]);
    else if (command == "manager")
        status = Manager();
    RemoveX11Clipboard(false);
    return status;
}
