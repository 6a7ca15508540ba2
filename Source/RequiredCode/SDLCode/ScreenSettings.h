// The screen settings of the engine's options file: read at start-up to set the first video
// mode and the brightness, and the engine's change of resolution.
#pragma once

// Reads "Screen Width", "Screen Height" (written back unchanged), "Screen Bit Depth" (or the
// "/ScreenBitDepth" switch), "Full Screen" and "Screen Brightness", and sets the 800 x 600 mode.
// Unless the mode depth is to be kept, pictures loaded afterwards take the stored bit depth.
// Ends the program ("FATAL ERROR", "Couldn't set resolution", exit code -1) when no depth gives
// a video mode.
void    LoadScreenSettings(bool keepModeDepth);

// Sets the mode at the depth (0: the stored bit depth; 24 falls back to 32 once); ends the
// program as above when the mode cannot be set.
void    SetScreenResolution(int width, int height, int depth);
// SetScreenResolution at the stored bit depth, then the game's answer to a changed mode; writes
// the screen's width as "Screen Width".
void    ChangeScreenResolution(int width, int height);
// Changes to 640 x 480 as ChangeScreenResolution does unless the screen is exactly that.
void    EnsureMinimumResolution();

int     GetStoredScreenBitDepth();          // "Screen Bit Depth" as read at start-up; 32 before
