// Screen tests on a private X display, inside the unit-test binary: the parent test starts its
// own Xvfb, which picks a free display and reports its number (so it never races another server
// for one), and runs this binary again, filtered to the drawing half, on that display. The child
// reads the screen back with ImageMagick's "import" and leaves a marker file when every
// comparison passed.
#pragma once

#include <gtest/gtest.h>

#include <stdint.h>
#include <vector>

namespace PrivateXvfb {

// The parent half: skips when Xvfb is missing; fails when the child fails or stops early.
// markerVariable names the environment variable that tells the child where its marker goes.
void RunChildOnPrivateDisplay(const char* childFilter, const char* markerVariable);

// The child half: the marker path, or null outside a child (the test then skips).
const char* GetChildMarker(const char* markerVariable);
// Opens SDL's video on the private display, retrying while the server starts; 0 on success.
int OpenVideo();
// Writes the marker once the child's test has no failure.
void MarkPassed(const char* marker);

bool RunImport(const char* path);
// A binary PPM with a maximum of 255, as "import" writes it; red, green, blue per pixel.
bool ReadPPM(const char* path, int& width, int& height, std::vector<uint8_t>& pixels);

} // namespace PrivateXvfb
