/*
 * Connects the game object to the program's screen frame and root window. Each method of one
 * stateless object forwards to the current screen frame or to the window passed in, and
 * InstallGameBaseServices registers that object; main does so before it creates the game.
 */
#include "GameBaseServices.h"

#include "GameBase.h"
#include "ScreenFrame.h"
#include "ScreenSettings.h"
#include "ScreenWindow.h"

namespace {

// The game object's screen is the screen frame, its root window the window toolkit's.
class CProgramServices : public CGameBaseServices
{
public:
    // The leading :: is needed: without it the name would find this method, which takes no
    // argument.
    void LoadScreenSettings() override          { ::LoadScreenSettings(false); }
    bool IsScreenReady() override               { return IsScreenFrameReady(); }
    CFrame* GetScreen() override                { return GetScreenFrame(); }
    void LockScreen() override                  { GetScreenFrame()->Lock(); }
    void UnlockScreen() override                { GetScreenFrame()->Unlock(); }
    void BeginScreenOverlay() override          { GetScreenFrame()->BeginOverlay(); }
    void UpdateScreenFade(float seconds) override
    {
        GetScreenFrame()->UpdateFade(seconds);
    }
    void FlipScreen() override                  { GetScreenFrame()->Flip(); }

    CScreenWindow* CreateScreenWindow(CFrame* drawingFrame, CFont* defaultFont) override
    {
        // The caller holds the window until it hands it back to DeleteScreenWindow.
        return new (__FILE__, __LINE__) CScreenWindow(drawingFrame, defaultFont);
    }
    void UpdateScreenWindow(CScreenWindow* window, float seconds) override
    {
        window->Update(seconds);
    }
    void DrawScreenWindow(CScreenWindow* window) override   { window->DrawTree(); }
    void DeleteScreenWindow(CScreenWindow* window) override { delete window; }
    bool HasChildWindows(CScreenWindow* window) override    { return window->HasChildren(); }
    // With no child window the answer is false and opacity keeps its old value.
    bool GetFrontChildOpacity(CScreenWindow* window, float& opacity) override
    {
        CJWindow* front = window->GetFirstChild();
        if (!front)
            return false;
        opacity = front->GetOpacity();
        return true;
    }
};

}  // namespace

void InstallGameBaseServices()
{
    // Static because only its address is handed over, so it must outlive this call.
    static CProgramServices s_Services;
    SetGameBaseServices(&s_Services);
}
