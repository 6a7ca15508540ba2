// The game object: the one CGameBase of the program. It loads the game's lists behind the
// start-up pictures, owns the playfield, and composes every frame from two cached layers and a
// composition frame so that only what changed reaches the screen. The rest of the game reaches
// it through g_Game.
#pragma once

#include "GameBase.h"
#include "GameLinks.h"

#include <stdint.h>

class CBrinewickPlayfield;
class CFrame;
class CFrameList;
class CGameComposition;
class CJString;
class CMessage;
class CSlideShow;

class CBrinewick : public CGameBase
{
public:
    explicit            CBrinewick(CSlideShow* slideShow);
                        ~CBrinewick() override;

    // ---- the base's operations --------------------------------------------------------------
    bool                HandleMessage(CMessage* message) override;
    void                Init(CSlideShow* slideShow) override;
    void                Update(float seconds) override;
    // One frame; 1 when the screen was flipped (every frame ends with a flip).
    int                 Draw() override;
    // Invalidated cells and the dirty-rectangle display draw every step; the level editor rests
    // on a still picture like every other screen.
    bool                IsDrawForced() override;
    void                OnScreenModeChanged() override;
    bool                SetActive(bool active) override;
    bool                OnKeyTyped(int keyCode) override;
    double              GameFloatQuery1() override              { return 0.0; }
    double              GameFloatQuery2() override              { return 0.0; }
    int                 GameQuery3() override                   { return 0; }
    int                 GameQuery4() override                   { return IsMainMenuOpen() ? 1 : 0; }
    // The same answer for every feature and the whole run: false when the data's credits lie
    // inside an archive, true otherwise.
    bool                IsEditorFeatureEnabled(const char* featureName) override;

    // ---- the game's own ---------------------------------------------------------------------
    // Chooses the songs and mix levels of the music mixer for the menu, play and ambient music;
    // every step.
    void                ChooseGameMusic(float seconds);
    // The frame (null: the composition frame) as "<pattern with the first free number>": a JPEG
    // of quality 90 when the pattern holds ".JPG", otherwise a TGA. True when it was written; a
    // failure leaves no file and names it on standard error.
    bool                SaveScreenShot(const char* pattern, CFrame* frame);
    // This platform has no screen-saver host: both answer false.
    bool                IsScreenSaverInstalled();
    bool                InstallScreenSaver();

    virtual void        RedrawWholeScreen();
    virtual bool        IsMainMenuOpen();
    virtual bool        IsMainMenuClosed();
    // A modal window in front of the screen while the main menu is not open: a dialog about the
    // game in progress.
    bool                IsDialogInFront();

    // Re-renders the pending cells of one layer (0: background, 1: scene) in row runs.
    void                RenderDirtyCells(CFrame* layer, uint32_t layerNumber);
    // The pending cells of both layers re-rendered now, as the next frame would.
    void                FlushPendingRedraw();
    // Nothing is drawn before the next frame; a rectangle partly off the screen marks only the
    // cells on it.
    void                InvalidateScreen();
    void                InvalidateRect(int32_t left, int32_t top, int32_t right, int32_t bottom);

    // While the main menu is open both are shown whatever the settings say.
    bool                IsBackgroundImageShown();
    bool                AreBackgroundFishShown();
    int                 GetBackgroundImageSetting() const       { return m_BackgroundImage; }
    int                 GetBackgroundFishSetting() const        { return m_BackgroundFish; }
    int                 GetAmbientMusicSetting() const          { return m_AmbientMusic; }
    // Each stores the value and writes its setting at once; the picture redraws the screen, the
    // fish show from the next frame and the music changes at the next update.
    void                SetBackgroundImage(int value);
    void                SetBackgroundFish(int value);
    void                SetAmbientMusic(int value);

    // Nothing while the main menu is open.
    void                ShowMainMenu(bool fadeIn);
    // Only when the playfield can pause.
    void                OpenPauseMenu();

    // Every "(TM)" becomes the trademark sign; answers the number replaced.
    static int          ReplaceTrademarkText(CJString& text);

    CBrinewickPlayfield* GetPlayfield() const                   { return m_pPlayfield; }
    CGameComposition*   GetComposition() const                  { return m_pComposition; }

private:
    void                ShowStartupPicture(CSlideShow* slideShow, CFrame& picture);
    void                RegisterDebugSequences();
    void                PreloadLists();
    [[noreturn]] void   BuildAllDataAndExit();
    void                WriteInstallPath();

    CBrinewickPlayfield* m_pPlayfield;          // owned; null until Init makes it
    CGameComposition*   m_pComposition;         // owned: composition frame, the two layers, pending cells
    int                 m_BackgroundImage;      // "Background Image", 0 or 1
    int                 m_BackgroundFish;       // "Background Fish", 0 or 1
    int                 m_AmbientMusic;         // "Ambient Music", 0 or 1
};

// The game object; null before CreateGame and after it is deleted.
extern CBrinewick*      g_Game;

// Makes the game object and runs its start-up behind a slide show; called once by main.
void                    CreateGame();

// The window toolkit's window textures: stand-alone frames, given their filter chain and folder
// by the game's start-up. Made on first use, destroyed at exit.
CFrameList*             GetUserInterfaceTextures();

// The actions of the typed debug sequences; each answers whether it played its confirmation
// sound, which it plays only when it did something.
bool                    CheatShowDirtyRects();      // "plumbnose"
bool                    CheatUnlockAllLevels();     // "wispfarrowtide": the current player's set
bool                    CheatMarkLevelTested();     // "marblequilt": the board in play
bool                    CheatToggleFrameRate();     // "grindle"

// The debug display of changed rectangles: with it on and "=" held, each frame first fills the
// screen blue, so that what the frame does not copy stays blue.
bool                    IsShowDirtyRectanglesOn();
void                    SetShowDirtyRectangles(bool on);
