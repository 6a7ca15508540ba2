/*
 * Connects the game object to the screen frame, the window toolkit, the overlay sets and the slide
 * show through one object of virtual methods, most of which forward directly to those layers.
 * InstallGameBaseServices hands that object over and also gives the slide show a callback that
 * counts its pictures as drawn frames. The object has no fields: it works on the screen frame, the
 * overlay list and the default window resources, which are shared by the whole process.
 */
#include "GameBaseServices.h"

#include "FrameOverlayOptions.h"
#include "GameBase.h"
#include "JWindow.h"
#include "ScreenFrame.h"
#include "ScreenSettings.h"
#include "ScreenWindow.h"
#include "SlideShow.h"

namespace {

// The game object's screen is the screen frame, its root window the window toolkit's.
class CToolkitGameBaseServices : public CGameBaseServices
{
public:
    void LoadScreenSettings() override          { ::LoadScreenSettings(false); }
    bool IsScreenReady() override               { return IsScreenFrameReady(); }
    CFrame* GetScreen() override                { return GetScreenFrame(); }
    // This and the following screen calls use the screen frame without a null test, so it must
    // exist before they are made.
    void LockScreen() override                  { GetScreenFrame()->Lock(); }
    void UnlockScreen() override                { GetScreenFrame()->Unlock(); }
    void BeginScreenOverlay() override          { GetScreenFrame()->BeginOverlay(); }
    void UpdateScreenFade(float seconds) override
    {
        GetScreenFrame()->UpdateFade(seconds);
    }
    void FlipScreen() override                  { GetScreenFrame()->Flip(); }
    bool DidLastFlipChangePicture() override    { return GetScreenFrame()->DidLastFlipChangePicture(); }

    CScreenWindow* CreateScreenWindow(CFrame* drawingFrame, CFont* defaultFont) override
    {
        return new (__FILE__, __LINE__) CScreenWindow(drawingFrame, defaultFont);
    }
    void UpdateScreenWindow(CScreenWindow* window, float seconds) override
    {
        window->Update(seconds);
    }
    void DrawScreenWindow(CScreenWindow* window) override   { window->DrawTree(); }
    void DeleteScreenWindow(CScreenWindow* window) override { delete window; }
    bool HasChildWindows(CScreenWindow* window) override    { return window->HasChildren(); }
    bool GetFrontChildOpacity(CScreenWindow* window, float& opacity) override
    {
        // The first child is taken as the front window. Without children the result is false and
        // opacity keeps the caller's value.
        CJWindow* front = window->GetFirstChild();
        if (!front)
            return false;
        opacity = front->GetOpacity();
        return true;
    }
    void OpenWindow(CScreenWindow* root, CJWindow* window, bool centred) override
    {
        root->OpenWindow(window, centred ? ePlaceCentered : ePlaceNone);
    }
    void SetWindowResources(CFont* defaultFont, CObjectFileArray* icons,
                            CObjectFileArray* textures) override
    {
        g_pDefaultWindowFont = defaultFont;
        CJWindow::SetResourceLists(icons, textures);
    }

    void RegisterFrameOverlayOptionsList() override
    {
        // The list exists before main but has no folder until this call.
        GetFrameOverlayOptionsList()->SetFolder(kFrameOverlayOptionsListName, "Resources", 0);
    }
    void ShowOnSlideShow(CSlideShow* show, CFrame* frame, const char* overlaysName) override
    {
        // A null name or one that matches no set leaves this null, and the frame is still shown,
        // just without overlays.
        CFrameOverlayOptions* overlays = nullptr;
        if (overlaysName) {
            CFrameOverlayOptionsList* sets = GetFrameOverlayOptionsList();
            int32_t set = sets->FindIndex(overlaysName, -1);
            if (set >= 0)
                overlays = sets->GetItem(uint32_t(set));
        }
        show->ShowFrame(frame, overlays, nullptr);
    }
    void FinishSlideShow(CSlideShow* show) override         { show->Finish(); }
};

void CountSlideInGame()
{
    // Slides may be shown while no game object exists; they are then not counted.
    if (g_pGame)
        g_pGame->CountDrawnFrame();
}

}  // namespace

void InstallGameBaseServices()
{
    // Static because the game object keeps using the pointer after this function has returned.
    static CToolkitGameBaseServices s_Services;
    SetGameBaseServices(&s_Services);
    SetSlideShowFrameCounter(CountSlideInGame);
}
