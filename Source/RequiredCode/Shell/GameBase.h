// The game object: exactly one exists while the program runs (g_pGame). Its constructor starts the
// engine, its tick turns real elapsed time into whole fixed-length updates followed by one draw,
// and its virtual operations are the hooks through which the engine calls the game.
#pragma once

#include "GamePlugIn.h"
#include "ArrayPOD.h"
#include "JString.h"

#include <stdint.h>

class CCommand;
class CFont;
class CFrame;
class CFrameRateCounter;
class CJWindow;
class CMessage;
class CObjectFileArray;
class CPlaySoundMessage;
class CCharacterTypedMessage;
class CScreenWindow;
class CSlideShow;

// The game object's work that lies in the layers above the shell: the screen, the root window of
// the window tree and the slide show. The program installs an implementation before it creates
// the game (SetGameBaseServices); without one the screen is never ready and no window exists.
class CGameBaseServices
{
public:
    virtual                 ~CGameBaseServices() {}
    // Reads the screen settings and sets the first video mode.
    virtual void            LoadScreenSettings() = 0;
    virtual bool            IsScreenReady() = 0;
    virtual CFrame*         GetScreen() = 0;                    // the screen's frame
    virtual void            LockScreen() = 0;
    virtual void            UnlockScreen() = 0;
    virtual void            BeginScreenOverlay() = 0;
    virtual void            UpdateScreenFade(float seconds) = 0;
    virtual void            FlipScreen() = 0;
    // Whether the last flip changed what the display shows. A game rests while its flips change
    // nothing; without an answer every flip counts as a change.
    virtual bool            DidLastFlipChangePicture()          { return true; }
    // The root window: made for a drawing frame and font, updated (input and the tree), drawn,
    // deleted. Every call but the first takes a window the first made.
    virtual CScreenWindow*  CreateScreenWindow(CFrame* drawingFrame, CFont* defaultFont) = 0;
    virtual void            UpdateScreenWindow(CScreenWindow* window, float seconds) = 0;
    virtual void            DrawScreenWindow(CScreenWindow* window) = 0;
    virtual void            DeleteScreenWindow(CScreenWindow* window) = 0;
    virtual bool            HasChildWindows(CScreenWindow* window) = 0;
    // The opacity of the front child; false when there is none.
    virtual bool            GetFrontChildOpacity(CScreenWindow* window, float& opacity) = 0;
    // Opens the window in front of the root window's children, centred or where it stands.
    virtual void            OpenWindow(CScreenWindow* root, CJWindow* window, bool centred) = 0;
    // The toolkit's default window font and its icon and window-texture frame lists.
    virtual void            SetWindowResources(CFont* defaultFont, CObjectFileArray* icons,
                                               CObjectFileArray* textures) = 0;
    // Start-up: the list of overlay sets takes its folder.
    virtual void            RegisterFrameOverlayOptionsList() = 0;
    // Shows the frame on the slide show with the overlay set of that name when the list has one
    // (null: none); FinishSlideShow waits, fades the picture out and releases it.
    virtual void            ShowOnSlideShow(CSlideShow* show, CFrame* frame, const char* overlaysName) = 0;
    virtual void            FinishSlideShow(CSlideShow* show) = 0;
};

void                SetGameBaseServices(CGameBaseServices* services);     // not owned; null removes
CGameBaseServices*  GetGameBaseServices();

// The game object's calls into sound and music, installed by the sound layer; a call without a
// hook does nothing.
struct SGameSoundHooks
{
    void    (*m_OpenDevice)();                  // start-up: open the device, apply the settings,
                                                // make the jukebox
    bool    (*m_QueueMusic)(const char* name);  // start-up music: false when no such track
    void    (*m_LoadSoundList)();               // Init: the "Sounds" folder's ".wav" and ".ogg"
    void    (*m_UpdateJukeboxVolume)();         // idle and start-up music
    void    (*m_Advance)(float seconds);        // each update: the device's frame, the jukebox
    void    (*m_PlaySound)(const char* name);   // a sound of the global sound list
    void    (*m_RunShutdownCallbacks)();        // destruction, before the archives close
    void    (*m_CloseDevice)();                 // destruction, after the object lists
};

void                SetGameSoundHooks(const SGameSoundHooks& hooks);
const SGameSoundHooks& GetGameSoundHooks();

class CGameBase : public CGamePlugIn
{
public:
    // Steps in seconds: a tick with less time than the minimum only carries it, an update lasts
    // the fixed step, and one tick never spends more than the maximum.
                            CGameBase(float minimumStep, float fixedStep, float maximumStep,
                                      CSlideShow* slideShow, const char* startupMusic,
                                      const char* const* introNames);
                            CGameBase(const CGameBase&) = delete;
    CGameBase&              operator=(const CGameBase&) = delete;

    // ---- virtual operations, in slot order ----------------------------------------------------
                            ~CGameBase() override;
    bool                    HandleMessage(CMessage* message) override;
    virtual int             GameQuery1();
    virtual void            Init(CSlideShow* slideShow);
    virtual void            Update(float seconds);
    virtual int             Draw();
    virtual bool            OnIdle();
    virtual void            OnScreenModeChanged();
    virtual bool            SetActive(bool active);
    virtual bool            OnKeyTyped(int keyCode);
    virtual void            InitWindows(CFrame* drawingFrame, CObjectFileArray* icons,
                                        CObjectFileArray* textures, CFont* defaultFont,
                                        CFont* frameRateFont);
    virtual double          GameFloatQuery1() = 0;
    virtual double          GameFloatQuery2() = 0;
    virtual bool            IsEditorFeatureEnabled(const char* featureName);
    virtual void            ReportTextA(const char* text);
    virtual void            OnReportTextA(const CJString& text);
    virtual void            ReportProgrammingError(const char* text);
    virtual void            OnProgrammingError(const CJString& text);
    virtual void            ReportTextB(const char* text);
    virtual void            OnReportTextB(const CJString& text);
    virtual void            ReportTextC(const char* text);
    virtual void            OnReportTextC(const CJString& text);
    virtual void            DrawWindows();
    virtual CScreenWindow*  CreateScreenWindow(CFrame* drawingFrame, CFont* defaultFont);
    virtual void            OpenWindow(CJWindow* window, bool centred);     // requires the root window
    virtual int             GameQuery2();
    virtual int             GameQuery3() = 0;
    virtual int             GameQuery4() = 0;
    virtual void            GameHook();
    virtual void            ResetAssetStatistics();             // every list's item use counters
    virtual int             GameQuery5();
    virtual int             GameQuery6();
    virtual void            AddPause(int kind);                 // kind 0: hard, any other: soft
    virtual void            RemovePause(int kind);
    virtual bool            IsPaused();
    virtual bool            IsSoftPauseIgnored();
    virtual int             GameQuery7();
    virtual int             GameQuery8();
    virtual int             GameQuery9();
    virtual int             GameQuery10();

    // ---- the main loop ------------------------------------------------------------------------
    // One pass: runs as many whole updates as the time since the last tick allows (at most the
    // maximum step's worth), then one draw when an update ran and a draw is due. Answers the
    // minimum step minus the time carried to the next tick.
    float                   Tick();
    // Whether the step that just updated draws. Composing a picture that comes out the same
    // as the one on the display costs nearly all of an idle game's time, so once two draws in
    // a row changed nothing on the display the game rests: it draws at once when input arrives
    // or the game forces a draw, and otherwise only every kRestingDrawInterval steps, which
    // finds a change that came without input (a timer, an animation starting). Each resting
    // draw that finds nothing doubles the wait for the next, up to kLongestRestingDrawInterval:
    // a screen left alone (a paused level) is looked at about twice a second, and input or a
    // change brings the short wait back. While the window is hidden (IsAppShown) nothing draws.
    bool                    IsDrawDue();
    // The game's own reasons to draw at every step, resting or not.
    virtual bool            IsDrawForced()                      { return false; }
    static const uint32_t   kStillDrawsBeforeResting = 2;
    static const uint32_t   kRestingDrawInterval = 8;
    static const uint32_t   kLongestRestingDrawInterval = 32;
    void                    MarkUpdateFrame();
    void                    MarkDrawFrame();
    static void             ResetFrameRateCounters();

    // ---- commands, windows, settings ----------------------------------------------------------
    void                    QueueCommand(CCommand* command);    // takes ownership
    // Runs and deletes the queued commands, first in first out, including those queued meanwhile.
    void                    RunQueuedCommands();
    CScreenWindow*          GetScreenWindow() const             { return m_pScreenWindow; }
    // 0: the root window has children; 1: its front child is more than a third opaque.
    bool                    IsWindowShown(int which);
    void                    SetDisplayFPS(bool on);             // also stored as "Display FPS"
    int                     NextDebugTextLine()                 { return m_DebugTextLine++; }
    bool                    OnCharacterTypedMessage(CMessage* message);
    bool                    OnIdleMessage(CMessage* message);
    bool                    PlayNamedSound(CMessage* message);
    // Shows the intro's still (a frame of that name, which must exist) on the slide show; nothing
    // with "/SkipMovies". No movie is played.
    void                    PlayIntroMovie(const char* name, CSlideShow* slideShow);
    void                    CountDrawnFrame()                   { ++m_DrawCount; }   // slide show pictures
    static int              GetDefaultScreenWidth()             { return 800; }
    static int              GetDefaultScreenHeight()            { return 600; }

    // ---- test seams -----------------------------------------------------------------------------
    void                    SetRealTime(int on)                 { m_RealTime = on; }
    void                    SetUpdatesPerDraw(uint32_t count)   { m_UpdatesPerDraw = count; }
    uint32_t                GetUpdateCount() const              { return m_UpdateCount; }
    uint32_t                GetDrawCount() const                { return m_DrawCount; }
    double                  GetTotalTime() const                { return m_TotalTime; }
    float                   GetCarriedTime() const              { return m_Remainder; }
    double                  GetLastClock() const                { return m_LastClock; }  // the latest tick's reading
    bool                    GetDisplayFPS() const               { return m_DisplayFPS; }
    CFont*                  GetFrameRateFont() const            { return m_pFrameRateFont; }

    // The colour of the box behind the frame-rate line for a paint rate: near black at 40 and
    // above, shading to red below 40, full red below 30.
    static void             SGetFrameRateBoxColor(float paintRate, int& red, int& green, int& blue);

protected:
    bool                    m_DisplayFPS;
    int                     m_RealTime;         // 0: every tick is exactly one fixed step
    uint32_t                m_UpdatesPerDraw;
    int                     m_DebugTextLine;
    int                     m_HardPauses;
    int                     m_SoftPauses;
    CFont*                  m_pFrameRateFont;   // not owned
    CScreenWindow*          m_pScreenWindow;    // owned
    uint32_t                m_UpdateCount;
    uint32_t                m_DrawCount;
    uint32_t                m_StillDraws;       // draws in a row whose flip changed nothing shown
    uint32_t                m_StepsSinceDraw;   // steps that rested since the last draw
    uint32_t                m_RestingInterval;  // steps between resting draws now
    uint32_t                m_InputAtDraw;      // GetInputActivityCount at the last draw
    double                  m_TotalTime;        // seconds of all updates
    double                  m_LastClock;        // microsecond ticks
    float                   m_Remainder;        // seconds carried to the next tick
    float                   m_MinimumStep;
    float                   m_FixedStep;
    float                   m_MaximumStep;
    int                     m_Active;
    CArrayPOD<CCommand*>    m_Commands;         // owned
    CGamePlugInObjectFunction<CGameBase> m_IdlePlugIn;
    CGamePlugInObjectFunction<CGameBase> m_CharacterPlugIn;
    CGamePlugInObjectFunction<CGameBase> m_SoundPlugIn;

private:
    void                    DrawFrameRateLine(float drawRate, float paintRate, float actualRate);
};

extern CGameBase*   g_pGame;

// The frame-rate counters of the frame-rate line (update, draw, paint and actual rate).
CFrameRateCounter&  GetUpdateRateCounter();
CFrameRateCounter&  GetDrawRateCounter();
CFrameRateCounter&  GetPaintRateCounter();
CFrameRateCounter&  GetActualRateCounter();

// Passes the text to the game object's operation of the same name; nothing without a game.
void                ReportTextB(const char* text);

// Editing shipped data: with a folder set (absolute) before Init, Init makes it the data root and
// mounts no data archive, so every file comes from the loose tree and edits land in it. Null (the
// default) keeps the normal "Data" root over the archives. False (nothing set) for a folder
// longer than the file system keeps.
bool                SetDataSourceFolder(const char* absoluteFolder);
const char*         GetDataSourceFolder();
