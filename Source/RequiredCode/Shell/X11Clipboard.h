// The system clipboard on an X display: the CLIPBOARD selection that every program on the
// display shares. Text goes out and comes in as UTF-8 or Latin-1, copied objects as their object
// text under a target of this program's own (and as UTF-8 text for other programs to read).
// Main thread only.
#pragma once

#include <stdint.h>

// When SDL's video runs on an X display: opens the clipboard's own connection to that display
// and makes the selection the system clipboard. False, with the in-process store kept, when
// there is no X display (another video driver, no video) or it cannot be reached.
bool        InstallX11Clipboard();
// The same on a named display (null: $DISPLAY), for programs without SDL's video.
bool        InstallX11ClipboardOnDisplay(const char* displayName);
// At the end of the program: when a clipboard manager runs and the clipboard holds our data,
// hands the data over so that it outlives the program (a bounded wait), then closes the
// connection and puts the in-process store back. Nothing when not installed.
void        RemoveX11Clipboard(bool handOver);
bool        IsX11ClipboardInstalled();

// Answers what other programs have asked of the clipboard since the last call and moves large
// answers on; the event pump calls it once a pass.
void        ServiceX11Clipboard();
// The main loop's wait on the descriptor ended with nothing to read on it: the next service
// answers only events already read and sends what waits to go out, without reading the
// connection (whatever arrives after the wait wakes the next one).
void        NoteX11ClipboardQuiet();
// The connection's descriptor for the main loop to wake on; -1 when not installed.
int         GetX11ClipboardDescriptor();
// Events already read from the connection and waiting to be answered (a wait on the descriptor
// would not see them).
bool        HasX11ClipboardQueuedEvents();

// How long a fetch waits for the owner's answer (and for each part of a large one) before the
// clipboard counts as empty, in milliseconds.
extern const uint32_t kX11ClipboardAnswerWait;
// The largest answer that is taken or given, in bytes.
extern const uint32_t kX11ClipboardMaxTransfer;
