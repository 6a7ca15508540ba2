// The display server's connection under SDL's video, so that the main loop can sleep until
// input comes instead of looking for it at intervals.
#pragma once

// The descriptor of the X display connection that SDL's video reads its events from; -1 when
// SDL's video is not running on X (not started, or another driver such as the dummy one).
int     GetDisplayConnectionDescriptor();
// True when SDL's video runs on X and Xlib holds nothing for it: no event already read from the
// connection and waiting in Xlib's queue, no request waiting in Xlib's buffer to be sent. False
// otherwise, and whenever there is no X connection.
bool    IsDisplayConnectionIdle();
