// Screen tests on a private X display, inside the unit-test binary: the parent test starts its
// own Xvfb, which picks a free display and reports its number (so it never races another server
// for one), and runs this binary again, filtered to the drawing half, on that display. The child
// reads the screen back with ImageMagick's "import" and leaves a marker file when every
// comparison passed.
#pragma once

#include "Display/DisplayTestSupport.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

namespace PrivateXvfb {

// The parent half: skips when Xvfb is missing; fails when the child fails or stops early.
// markerVariable names the environment variable that tells the child where its marker goes.
void RunChildOnPrivateDisplay(const char* childFilter, const char* markerVariable);

// The child half: the marker path, or null outside a child (the test then skips).
const char* GetChildMarker(const char* markerVariable);
// Writes the marker once the child's test has no failure.
void MarkPassed(const char* marker);

// What the child draws on: a 32-bit window on the private display with a root window filling it
// in kRootFill, and, once shown, both the display read back and the same tree drawn in memory,
// which tells what each pixel must be.
class CChildScreen
{
public:
    static constexpr uint32_t kRootFill = 0x000028;

                            ~CChildScreen()                         { Close(); }
    // Opens the window and makes the root; a fatal failure is recorded when it cannot.
    void                    Open();
    // Deletes the root and closes the window (the destructor does it when not done before).
    void                    Close();

    CScreenFrame*           GetScreen() const                       { return m_pScreen; }
    WindowTestSupport::CProbeWindow* GetRoot() const                { return m_pRoot; }

    // Draws the root into memory and onto the screen, shows all of it and reads it back.
    void                    ShowAndReadBack();
    CPixelColor             Shown(int x, int y) const;
    CPixelColor             Expected(int x, int y);
    void                    ExpectShown(const CPixelColor& want, int x, int y, const char* what) const;

private:
    CScreenFrame*           m_pScreen = nullptr;
    WindowTestSupport::CProbeWindow* m_pRoot = nullptr;
    CFrame                  m_Expected;
    DisplayTestSupport::CShot m_Shot;
};

} // namespace PrivateXvfb
