/*
 * Starts the game's subsystems in a fixed order, runs its main loop and takes it all down again.
 * Tick turns clock time into steps, Update runs one step and Draw ends a picture with a flip; what
 * the flip reports goes back into IsDrawDue, which spaces the draws out while the picture stands
 * still. Screen, windows and sound are reached through a services object and a table of sound
 * hooks, both tested before use. They must be installed before the constructor runs to take part
 * in the start-up.
 */
#include "GameBase.h"

#include "BlitType.h"
#include "ClassInfoList.h"
#include "Command.h"
#include "Debug.h"
#include "FileListList.h"
#include "FileSystem.h"
#include "Font.h"
#include "FontList.h"
#include "Frame.h"
#include "FrameBuildSettings.h"
#include "FrameList.h"
#include "EventPump.h"
#include "FrameRateCounter.h"
#include "GameShutdown.h"
#include "HalUnix.h"
#include "FreeTypeFontFace.h"
#include "KeyboardState.h"
#include "LoadingProgress.h"
#include "LocalizedTextTable.h"
#include "Message.h"
#include "MouseState.h"
#include "OptionsFile.h"
#include "PerformanceMonitor.h"
#include "PixelColor.h"
#include "Rect.h"
#include "ReferencePatcher.h"
#include "VersionText.h"

#include <assert.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

// Set early in the constructor; the destructor clears it only while it still points at the object
// being destroyed.
CGameBase* g_pGame = nullptr;

namespace {

// Not owned: nothing here deletes it. While it is null the steps still run, but no screen window
// is made and Draw answers 0.
CGameBaseServices* g_pServices = nullptr;
SGameSoundHooks    g_SoundHooks = {};

// Timing sections, registered before main in this order.
CPerformanceMonitor g_UpdateMonitor("Update", 1.0f);
CPerformanceMonitor g_DrawMonitor("Draw", 1.0f);
CPerformanceMonitor g_DrawJWindowsMonitor("DrawJWindows");
CPerformanceMonitor g_JWindowUpdateMonitor("JWindow_Update");
CPerformanceMonitor g_GameBaseUpdateMonitor("CGameBase_Update");
CPerformanceMonitor g_FlipMonitor("Flip");
CPerformanceMonitor g_GameBaseDrawMonitor("GameBase_Draw");

uint32_t g_TickCounter = 0;                 // ticks that updated since the last draw
float    g_UpdateRate = 0.0f;
// The value of m_UpdateCount at which each counter was last marked. A new mark is made only once
// the count has moved past it, so a second call within the same step cannot restart an interval.
uint32_t g_LastUpdateMark = 0;
uint32_t g_LastPaintMark = 0;
uint32_t g_LastDrawMark = 0;
bool     g_IntroShown = false;          // an intro still was put on a slide show

// Lets a static reference run Init once, at the first call of its getter. Without Init the clock
// frequency would stay 0, and the cap in the counter's Update would cut every sample to 0.
CFrameRateCounter& MakeCounter(CFrameRateCounter& counter)
{
    counter.Init();
    return counter;
}

// Settings file names keep only these characters of the product name.
const char kSettingsNameCharacters[] =
    "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

int EmptyFileOpenHook(const char*)
{
    return 0;
}

// The hook is a plain function that carries no object, so it finds the game through g_pGame. With
// no game alive the text is dropped.
void PassProgrammingError(const CJString& text)
{
    if (g_pGame)
        g_pGame->ReportProgrammingError(text.GetText());
}

// The loose data tree being edited; empty for the normal data root.
char g_DataSourceFolder[256] = "";     // as long as the file system's data folder

// Whether files can be made in the working folder. A fresh, uniquely named file is made and
// removed, so that no existing file is ever truncated by the test.
bool IsWorkingFolderWritable()
{
    // A writable array, not a pointer to a literal: mkstemp puts the name it chose over the six
    // X's, and unlink then needs that name.
    char path[] = "./TestSave.datXXXXXX";
    int fd = mkstemp(path);
    if (fd < 0)
        return false;
    close(fd);
    unlink(path);
    return true;
}

// Whether an intro is there to play: some name of the list, in order, has its movie or its still.
bool HasIntro(const char* const* introNames)
{
    // The list ends with a null pointer, so a list that holds nothing else has no intro.
    for (const char* const* name = introNames; *name; ++name) {
        CJString movie, still;
        movie.Format("Movies/%s.bik", *name);
        still.Format("Interface/%s.tga", *name);
        if (CanOpenFile(movie.GetText(), 0) || CanOpenFile(still.GetText(), 0))
            return true;
    }
    return false;
}

}  // namespace

CFrameRateCounter& GetUpdateRateCounter()
{
    static CFrameRateCounter s_Counter;
    static CFrameRateCounter& s_Ready = MakeCounter(s_Counter);
    return s_Ready;
}

CFrameRateCounter& GetDrawRateCounter()
{
    static CFrameRateCounter s_Counter;
    static CFrameRateCounter& s_Ready = MakeCounter(s_Counter);
    return s_Ready;
}

CFrameRateCounter& GetPaintRateCounter()
{
    static CFrameRateCounter s_Counter;
    static CFrameRateCounter& s_Ready = MakeCounter(s_Counter);
    return s_Ready;
}

CFrameRateCounter& GetActualRateCounter()
{
    static CFrameRateCounter s_Counter;
    static CFrameRateCounter& s_Ready = MakeCounter(s_Counter);
    return s_Ready;
}

void SetGameBaseServices(CGameBaseServices* services)
{
    g_pServices = services;
}

CGameBaseServices* GetGameBaseServices()
{
    return g_pServices;
}

// Copies the whole table: later changes to the caller's structure have no effect, and a hook left
// null in the new table is removed.
void SetGameSoundHooks(const SGameSoundHooks& hooks)
{
    g_SoundHooks = hooks;
}

const SGameSoundHooks& GetGameSoundHooks()
{
    return g_SoundHooks;
}

// ---------------------------------------------------------------------------------------------

CGameBase::CGameBase(float minimumStep, float fixedStep, float maximumStep, CSlideShow* slideShow,
                     const char* startupMusic, const char* const* introNames)
    : m_DisplayFPS(false), m_RealTime(1), m_UpdatesPerDraw(1), m_DebugTextLine(0),
      m_HardPauses(0), m_SoftPauses(0), m_pFrameRateFont(nullptr), m_pScreenWindow(nullptr),
      m_UpdateCount(0), m_DrawCount(0), m_StillDraws(0), m_StepsSinceDraw(0),
      m_RestingInterval(kRestingDrawInterval), m_InputAtDraw(0),
      m_TotalTime(0.0), m_LastClock(0.0), m_Remainder(0.0f),
      m_MinimumStep(minimumStep), m_FixedStep(fixedStep), m_MaximumStep(maximumStep), m_Active(1),
      m_IdlePlugIn(this, &CGameBase::OnIdleMessage, int32_t(CDoIdleProcessingMessage::SGetType())),
      m_CharacterPlugIn(this, &CGameBase::OnCharacterTypedMessage,
                        int32_t(CCharacterTypedMessage::SGetType())),
      m_SoundPlugIn(this, &CGameBase::PlayNamedSound, int32_t(CPlaySoundMessage::SGetType()))
{
    GetClassInfoList().Sort();
    // Set before the error hook is installed, because that hook reaches the game through this
    // pointer.
    g_pGame = this;
    SetProgrammingErrorHook(PassProgrammingError);

    SetFileOpenHook(EmptyFileOpenHook);
    // Paired with ResumeFileOpenHook on the constructor's last line. A return added in between
    // would leave the hook suspended.
    SuspendFileOpenHook("Game Startup");

    GetMouseState()->HideCursor();

    // The settings file is named after the product, and sits beside the program only where the
    // program's folder can be written.
    bool writable = IsWorkingFolderWritable();
    CJString product = GetProductName();
    char name[256];
    uint32_t length = 0;
    // The +1 keeps room for the terminator. A product called "Bob's Game: 2" gives "Bobs Game 2".
    // The loop must stop at the end of the text by itself, since strchr also finds the terminating
    // zero in the list of characters.
    for (const char* c = product.GetText(); *c && length + 1 < sizeof(name); ++c)
        if (strchr(kSettingsNameCharacters, *c))
            name[length++] = *c;
    name[length] = '\0';
    GetOptionsFile().SetFile(COptionsFile::GetConfigFilePath(name, writable).GetText());

    // The folder is read once, here, so SetDataSourceFolder has to be called before the game
    // object is made.
    if (GetDataSourceFolder())
        InitFileSystem(GetDataSourceFolder(), true, false);
    else
        InitFileSystem("Data", false, false);
    // The writable test and the relative name "Data" both depend on the working folder, so they
    // come before this call.
    SetWorkingFolderToUserData();

    // Only the presence of the file counts; nothing is read from it.
    FILE* artist = fopen("Artist.txt", "rb");
    if (artist)
        fclose(artist);
    if (artist || HasCommandLineSwitch("/NoJPEG"))
        SetNoJPEG(1);
    if (HasCommandLineSwitch("/NoCompression"))
        SetCompressedFrameFiles(0);

    // Asked after InitFileSystem because HasIntro tries to open files, and the null test stands
    // before it because HasIntro walks the list unchecked.
    const bool playIntro = !HasCommandLineSwitch("/SkipMovies") && introNames && HasIntro(introNames);

    if (g_pServices)
        g_pServices->LoadScreenSettings();
    GetMouseState()->HideCursor();
    CFrame* screen = g_pServices && g_pServices->IsScreenReady() ? g_pServices->GetScreen() : nullptr;
    if (screen)
        GetLoadingProgress().Set(int32_t(screen->GetWidth()), int32_t(screen->GetHeight()));

    GetFramesList()->SetFolder("Frames", "Resources", 0);
    if (g_pServices)
        g_pServices->RegisterFrameOverlayOptionsList();
    RegisterFontFiles();
    RegisterFontList();
    GetFileListList()->ApplyRegisteredFolders();

    CBlitType::SInitTables();

    // A missing logo frame or overlay set shows no logo or no overlays.
    if (slideShow && g_pServices) {
        CFrameList* frames = GetFramesList();
        // Kept signed so that the -1 for "not found" can be tested before the cast; as an unsigned
        // index it would become 4294967295.
        int32_t logo = frames->FindIndex("CompanyLogo", -1);
        if (logo >= 0)
            g_pServices->ShowOnSlideShow(slideShow, frames->GetItem(uint32_t(logo)), "CompanyLogo");
    }

    if (g_SoundHooks.m_OpenDevice)
        g_SoundHooks.m_OpenDevice();

    if (playIntro) {
        for (const char* const* intro = introNames; *intro; ++intro)
            PlayIntroMovie(*intro, slideShow);
        if (g_IntroShown && slideShow && g_pServices)
            g_pServices->FinishSlideShow(slideShow);
    }

    // Queueing the music is itself part of the condition, so it happens even where the folder
    // cannot be written. Only the volume update and the extra event pump depend on the writable
    // folder.
    if (startupMusic && g_SoundHooks.m_QueueMusic && g_SoundHooks.m_QueueMusic(startupMusic) &&
        writable && g_SoundHooks.m_UpdateJukeboxVolume)
    {
        g_SoundHooks.m_UpdateJukeboxVolume();
        PumpEvents();
    }

    // A fixed seed: rand gives the same sequence at every start until something seeds it again.
    srand(34695);

    InitAALineTables();
    g_LocalizedTextTable.Load("Local.txt");

    m_DebugTextLine = 0;
    m_RealTime = 1;
    m_UpdateCount = 0;
    m_DrawCount = 0;
    // Only 0 and 1 are ever stored; anything else is a hand edit or a damaged store, said on
    // standard error rather than read as whatever number its first characters make.
    m_DisplayFPS = GetOptionsFile().ReadCheckedInt("Display FPS", 0, 0, 1) != 0;

    ResumeFileOpenHook();
}

CGameBase::~CGameBase()
{
    // Commands still waiting are deleted without being run.
    m_Commands.DeleteAll();
    m_Commands.SetCount(0);
    // Raised before the shutdown callbacks, so that they already find the flag set.
    SetGameShuttingDown();
    if (g_SoundHooks.m_RunShutdownCallbacks)
        g_SoundHooks.m_RunShutdownCallbacks();
    ShutdownFileSystem();
    if (m_pScreenWindow && g_pServices)
        g_pServices->DeleteScreenWindow(m_pScreenWindow);
    m_pScreenWindow = nullptr;
    FreeAALineTables();
    GetFileListList()->DisposeAll();
    if (g_SoundHooks.m_CloseDevice)
        g_SoundHooks.m_CloseDevice();
    // If another game object has taken over g_pGame in the meantime, its pointer and its error
    // hook are left alone.
    if (g_pGame == this)
    {
        g_pGame = nullptr;
        SetProgrammingErrorHook(nullptr);
    }
}

bool CGameBase::HandleMessage(CMessage*)
{
    return false;
}

int CGameBase::GameQuery1()
{
    return 0;
}

void CGameBase::Init(CSlideShow*)
{
    if (g_SoundHooks.m_LoadSoundList)
        g_SoundHooks.m_LoadSoundList();
}

bool CGameBase::OnIdle()
{
    if (g_SoundHooks.m_UpdateJukeboxVolume)
        g_SoundHooks.m_UpdateJukeboxVolume();
    return true;
}

void CGameBase::OnScreenModeChanged()
{
}

// Answers true only for a real change. A repeated call with the same value returns before the
// keyboard reset and so leaves held keys as they are.
bool CGameBase::SetActive(bool active)
{
    int value = active ? 1 : 0;
    if (m_Active == value)
        return false;
    GetKeyboardState()->Reset(true);
    if (active)
        GetMouseState()->HideSystemCursor();
    else
        GetMouseState()->ShowSystemCursor();
    m_Active = value;
    return true;
}

bool CGameBase::OnKeyTyped(int)
{
    return false;
}

void CGameBase::InitWindows(CFrame* drawingFrame, CObjectFileArray* icons, CObjectFileArray* textures,
                            CFont* defaultFont, CFont* frameRateFont)
{
    if (g_pServices)
        g_pServices->SetWindowResources(defaultFont, icons, textures);
    // If both fonts are null, Draw skips the paint, draw and actual counters altogether.
    m_pFrameRateFont = frameRateFont ? frameRateFont : defaultFont;
    // Without a drawing frame there is no screen window: DrawWindows then does nothing,
    // IsWindowShown answers false and OpenWindow asserts.
    if (drawingFrame)
        m_pScreenWindow = CreateScreenWindow(drawingFrame, defaultFont);
}

bool SetDataSourceFolder(const char* absoluteFolder)
{
    // A folder too long to keep whole is refused rather than cut to another folder's name.
    if (absoluteFolder && strlen(absoluteFolder) >= sizeof(g_DataSourceFolder))
        return false;
    // Null stores an empty string, which GetDataSourceFolder answers as null again, and so returns
    // to the normal data root. The longest name accepted has 255 characters.
    snprintf(g_DataSourceFolder, sizeof(g_DataSourceFolder), "%s", absoluteFolder ? absoluteFolder : "");
    return true;
}

const char* GetDataSourceFolder()
{
    return g_DataSourceFolder[0] ? g_DataSourceFolder : nullptr;
}

bool CGameBase::IsEditorFeatureEnabled(const char*)
{
    return true;
}

void CGameBase::ReportTextA(const char* text)
{
    OnReportTextA(CJString(text));
}

void CGameBase::OnReportTextA(const CJString&)
{
}

void CGameBase::ReportProgrammingError(const char* text)
{
    OnProgrammingError(CJString(text));
}

void CGameBase::OnProgrammingError(const CJString&)
{
}

void CGameBase::ReportTextB(const char* text)
{
    OnReportTextB(CJString(text));
}

void CGameBase::OnReportTextB(const CJString&)
{
}

void CGameBase::ReportTextC(const char* text)
{
    OnReportTextC(CJString(text));
}

void CGameBase::OnReportTextC(const CJString&)
{
}

void CGameBase::DrawWindows()
{
    CMonitorScope section(g_DrawJWindowsMonitor);
    if (m_pScreenWindow && g_pServices)
        g_pServices->DrawScreenWindow(m_pScreenWindow);
}

CScreenWindow* CGameBase::CreateScreenWindow(CFrame* drawingFrame, CFont* defaultFont)
{
    return g_pServices ? g_pServices->CreateScreenWindow(drawingFrame, defaultFont) : nullptr;
}

void CGameBase::OpenWindow(CJWindow* window, bool centred)
{
    // Opening a window before the root window exists is the caller's mistake.
    assert(m_pScreenWindow);
    if (m_pScreenWindow && g_pServices)
        g_pServices->OpenWindow(m_pScreenWindow, window, centred);
}

int CGameBase::GameQuery2()
{
    return 0;
}

void CGameBase::GameHook()
{
}

void CGameBase::ResetAssetStatistics()
{
    GetFileListList()->ClearAllItemUseFlags();
}

int CGameBase::GameQuery5()
{
    return 0;
}

int CGameBase::GameQuery6()
{
    return 0;
}

// Kind 0 is a hard pause, any other value a soft one. Both are counts, so pauses nest, and each
// needs its own RemovePause with the same kind.
void CGameBase::AddPause(int kind)
{
    if (kind == 0)
        ++m_HardPauses;
    else
        ++m_SoftPauses;
}

void CGameBase::RemovePause(int kind)
{
    if (kind == 0)
        --m_HardPauses;
    else
        --m_SoftPauses;
}

// A hard pause always holds; a soft one holds unless IsSoftPauseIgnored says otherwise. With one
// of each, removing the soft one leaves the game paused. Tick and Update do not ask this
// themselves: steps and queued commands go on during a pause.
bool CGameBase::IsPaused()
{
    if (m_HardPauses > 0)
        return true;
    if (m_SoftPauses < 1)
        return false;
    return !IsSoftPauseIgnored();
}

bool CGameBase::IsSoftPauseIgnored()
{
    return false;
}

int CGameBase::GameQuery7()
{
    return 0;
}

int CGameBase::GameQuery8()
{
    return 0;
}

int CGameBase::GameQuery9()
{
    return 0;
}

int CGameBase::GameQuery10()
{
    return 0;
}

// ---- the main loop ----------------------------------------------------------------------------

float CGameBase::Tick()
{
    // The clock stays a double because a float holds 24 significant bits: in microseconds it would
    // lose single units after about 16.8 seconds.
    double clock = double(GetMicroseconds());
    float dt;
    if (m_RealTime)
    {
        dt = float((clock - m_LastClock) / double(GetMicrosecondFrequency())) + m_Remainder;
        // After a long stall the time beyond the maximum is dropped, so game time falls behind the
        // clock instead of being caught up in a burst of steps. m_LastClock starts at 0, so this
        // also bounds the first interval.
        if (dt > m_MaximumStep)
        {
            dt = m_MaximumStep;
            m_Remainder = 0.0f;
        }
    }
    else
    {
        dt = m_FixedStep;
    }
    // Profiling overrides the clock even in real-time mode: every tick then counts as one fixed
    // step, however long it took.
    if (IsProfilingOn())
        dt = m_FixedStep;
    m_LastClock = clock;

    float left = dt;
    if (dt >= m_MinimumStep)
    {
        // With a fixed step of 0.02 and a minimum of 0.005, a dt of 0.05 runs steps of 0.02, 0.02
        // and 0.01. A dt of 0.043 runs two steps of 0.02; the 0.003 left is below the minimum and
        // waits for the next tick.
        for (;;)
        {
            if (dt > m_FixedStep)
            {
                Update(m_FixedStep);
                m_TotalTime += m_FixedStep;
                left = dt - m_FixedStep;
            }
            else
            {
                {
                    CMonitorScope section(g_UpdateMonitor);
                    Update(dt);
                }
                m_TotalTime += dt;
                left = 0.0f;
            }
            // With more than one update per draw a tick runs a single step and carries the rest
            // over.
            if (m_UpdatesPerDraw != 1 || left < m_MinimumStep)
                break;
            dt = left;
        }
        // Counts ticks, not steps: several steps caught up in one tick still lead to one draw at
        // most. The counter restarts even when IsDrawDue declines.
        if (++g_TickCounter >= m_UpdatesPerDraw)
        {
            g_TickCounter = 0;
            if (IsDrawDue())
            {
                CMonitorScope section(g_DrawMonitor);
                Draw();
            }
        }
    }
    // When dt was below the minimum, left is still the whole dt, so short intervals add up until a
    // step is due.
    m_Remainder = left;
    // Seconds until the next step is due: a minimum of 0.005 with 0.003 left gives 0.002. Zero or
    // a negative value means that a step is due already.
    return m_MinimumStep - left;
}

// Changes the resting state as it answers, so it must be asked once per chance to draw and its
// answer acted on. If the resting interval began at 4 and the longest were 16, draws of a still
// picture would come 4, 8, 16 and again 16 calls apart.
bool CGameBase::IsDrawDue()
{
    // Nobody sees a hidden window: the steps go on, and the first draw after it shows again
    // brings the picture up to date, as after a rest.
    if (!IsAppShown())
        return false;
    if (m_StillDraws < kStillDrawsBeforeResting || m_DisplayFPS || IsDrawForced() ||
        GetInputActivityCount() != m_InputAtDraw) {
        // Back to the shortest rest, so that the next still period starts its spacing afresh.
        m_RestingInterval = kRestingDrawInterval;
        return true;
    }
    if (++m_StepsSinceDraw < m_RestingInterval)
        return false;
    // Should this draw find a change, the draws that follow are due anyway (m_StillDraws).
    if (m_RestingInterval < kLongestRestingDrawInterval)
        m_RestingInterval *= 2;
    return true;
}

void CGameBase::Update(float seconds)
{
    CMonitorScope section(g_GameBaseUpdateMonitor);
    // Has to come before the count moves: the marks compare against updates already finished. The
    // very first update therefore makes no mark.
    MarkUpdateFrame();
    ++m_UpdateCount;
    // Commands run first, so the sound, fade and windows of this step already see their effects.
    RunQueuedCommands();
    if (g_SoundHooks.m_Advance)
        g_SoundHooks.m_Advance(seconds);
    if (g_pServices && g_pServices->IsScreenReady())
    {
        CMonitorScope fade(g_JWindowUpdateMonitor);
        g_pServices->UpdateScreenFade(seconds);
    }
    if (m_pScreenWindow && g_pServices)
        g_pServices->UpdateScreenWindow(m_pScreenWindow, seconds);
    // Marked at the start of the step and updated here, this rate covers the time spent inside
    // Update only, not the wait between steps.
    g_UpdateRate = GetUpdateRateCounter().Update();
}

void CGameBase::MarkUpdateFrame()
{
    if (m_UpdateCount > g_LastUpdateMark)
    {
        GetUpdateRateCounter().Mark();
        g_LastUpdateMark = m_UpdateCount;
    }
    // Marked again at each later step, so the paint interval runs from the start of the last
    // Update to the counter's update in Draw.
    if (m_UpdateCount > g_LastPaintMark)
    {
        GetPaintRateCounter().Mark();
        g_LastPaintMark = m_UpdateCount;
    }
}

void CGameBase::MarkDrawFrame()
{
    // Only the first call after an update sets the mark. Code that calls this before Draw moves
    // the start of the draw interval forward, and the call in Draw then changes nothing.
    if (m_UpdateCount > g_LastDrawMark)
    {
        GetDrawRateCounter().Mark();
        g_LastDrawMark = m_UpdateCount;
    }
}

int CGameBase::Draw()
{
    CMonitorScope section(g_GameBaseDrawMonitor);
    MarkDrawFrame();
    ++m_DrawCount;
    if (m_pFrameRateFont)
    {
        if (m_DisplayFPS && g_pServices)
            g_pServices->BeginScreenOverlay();
        float paintRate = GetPaintRateCounter().Update();
        float drawRate = GetDrawRateCounter().Update();
        // This counter is never marked separately, so it measures from one draw to the next and
        // gives the pictures per second really drawn.
        float actualRate = GetActualRateCounter().Update();
        // The rate is 0 until 30 intervals are in, and the first draw only sets the mark; after a
        // reset the line shows from the 31st draw at the earliest.
        if (m_DisplayFPS && actualRate != 0.0f)
            DrawFrameRateLine(drawRate, paintRate, actualRate);
    }
    m_DebugTextLine = 0;
    CMonitorScope flip(g_FlipMonitor);
    if (!g_pServices)
        return 0;
    // Every draw ends with a flip; the game advances its back-buffer ring on this answer.
    g_pServices->FlipScreen();
    // Counts draws in a row that changed nothing; a single change sends it back to 0 and ends the
    // rest.
    m_StillDraws = g_pServices->DidLastFlipChangePicture() ? 0 : m_StillDraws + 1;
    m_StepsSinceDraw = 0;
    // Input that arrives after this point makes the next IsDrawDue answer true, provided the
    // window is shown.
    m_InputAtDraw = GetInputActivityCount();
    return 1;
}

// From 40 up the box is (0, 0, 1), below 30 it is (255, 0, 0), and in between red rises as the
// rate falls: 35 gives 5 * 255 / 10 = 127.5, cut to 127. At exactly 30 the formula gives 255, so
// the colour does not jump there.
void CGameBase::SGetFrameRateBoxColor(float paintRate, int& red, int& green, int& blue)
{
    red = 0;
    green = 0;
    blue = 1;
    if (paintRate < 40.0f)
    {
        if (paintRate < 30.0f)
        {
            red = 255;
            blue = 0;
        }
        else
        {
            red = int((40.0f - paintRate) * 255.0f / (40.0f - 30.0f));
            blue = 0;
        }
    }
}

void CGameBase::DrawFrameRateLine(float drawRate, float paintRate, float actualRate)
{
    CFrame* screen = g_pServices ? g_pServices->GetScreen() : nullptr;
    if (!screen)
        return;
    char text[128];
    snprintf(text, sizeof(text), "U:%3.1f D:%3.1f P:%3.1f A:%3.1f FPS", double(g_UpdateRate),
             double(drawRate), double(paintRate), double(actualRate));
    int pointSize = m_pFrameRateFont->GetPointSize();
    int y = pointSize * NextDebugTextLine() + 10;
    // Sized by the count of characters plus six spare ones: 40 characters at a width of 8 give 46
    // * 8 = 368, that is 184 to each side of the centre.
    int width = (int(strlen(text)) + 6) * m_pFrameRateFont->GetCharWidth('X');
    int x = screen->GetWidth() / 2;
    CRect box;
    box.left = x - width / 2;
    box.right = x + width / 2;
    box.top = y;
    box.bottom = y + pointSize;
    int red, green, blue;
    SGetFrameRateBoxColor(paintRate, red, green, blue);
    // The services pointer needs no test here, since a null one would have left no screen. Both
    // drawing calls stay between the lock and the unlock.
    g_pServices->LockScreen();
    screen->FillRect(box, CPixelColor(red, green, blue, 255));
    m_pFrameRateFont->DrawTextCStr(screen, x, y, text, TEXT_ALIGN_CENTER, 'X');
    g_pServices->UnlockScreen();
}

// Also hides the frame-rate line until the actual rate has its 30 intervals again.
void CGameBase::ResetFrameRateCounters()
{
    GetPaintRateCounter().Init();
    GetDrawRateCounter().Init();
    GetActualRateCounter().Init();
    GetUpdateRateCounter().Init();
}

// ---- commands, windows, settings ----------------------------------------------------------------

void CGameBase::QueueCommand(CCommand* command)
{
    // Takes ownership: the command is deleted after it has run, or by the destructor. It must come
    // from new and be queued only once.
    m_Commands.Add(command);
}

void CGameBase::RunQueuedCommands()
{
    // The count is read again each time round, so a command queued by another one's Execute still
    // runs in this call. A command cannot put itself off to the next step by queueing a successor.
    while (m_Commands.GetCount() > 0)
    {
        CCommand* command = m_Commands[0];
        // Taken out before Execute, so that a nested call of this method cannot run the same
        // command twice.
        m_Commands.RemoveAt(0);
        command->Execute();
        delete command;
    }
}

// 0 asks for any child window, 1 for a front child more than about a third opaque; other values
// answer false.
bool CGameBase::IsWindowShown(int which)
{
    if (!m_pScreenWindow || !g_pServices)
        return false;
    if (which == 0)
        return g_pServices->HasChildWindows(m_pScreenWindow);
    if (which == 1)
    {
        float opacity;
        // The opacity is read only when the call succeeded; until then it has no value.
        return g_pServices->GetFrontChildOpacity(m_pScreenWindow, opacity) && opacity > 0.333f;
    }
    return false;
}

void CGameBase::SetDisplayFPS(bool on)
{
    m_DisplayFPS = on;
    GetOptionsFile().WriteInt("Display FPS", on ? 1 : 0);
}

bool CGameBase::OnCharacterTypedMessage(CMessage* message)
{
    // The cast relies on the plug-in having been made with this message's type in the constructor.
    return OnKeyTyped(static_cast<CCharacterTypedMessage*>(message)->m_Character);
}

bool CGameBase::OnIdleMessage(CMessage*)
{
    return OnIdle();
}

bool CGameBase::PlayNamedSound(CMessage* message)
{
    if (g_SoundHooks.m_PlaySound)
        g_SoundHooks.m_PlaySound(static_cast<CPlaySoundMessage*>(message)->m_SoundName.GetText());
    // Answers true even when no sound hook is installed.
    return true;
}

void CGameBase::PlayIntroMovie(const char* name, CSlideShow* slideShow)
{
    if (HasCommandLineSwitch("/SkipMovies"))
        return;
    GetKeyboardState()->Reset(false);
    if (!slideShow)
        return;
    CFrameList* frames = GetFramesList();
    CFrame* still = frames->GetItem(uint32_t(frames->FindIndexOrDie(name, -1)));
    if (g_pServices)
        g_pServices->ShowOnSlideShow(slideShow, still, nullptr);
    // The constructor reads this after the last name, so the slide show is finished once and not
    // after each still.
    g_IntroShown = true;
}

// For callers without a game object at hand; the text is dropped while no game exists.
void ReportTextB(const char* text)
{
    if (g_pGame)
        g_pGame->ReportTextB(text);
}
