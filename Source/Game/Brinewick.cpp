// The game object: start-up, the fixed step, and the composition of each frame.
#include "Brinewick.h"

#include "AggRenderingBufferFrameProperty.h"
#include "AudioArray.h"
#include "BackgroundDefinition.h"
#include "BlitType.h"
#include "BoardLayout.h"
#include "BoardSet.h"
#include "Cheat.h"
#include "ClassInfo.h"
#include "CommandQueue.h"
#include "EventPump.h"
#include "FileListList.h"
#include "FileFlags.h"
#include "FadeOpacity.h"
#include "FileSystem.h"
#include "FishAI.h"
#include "FishStyleSheet.h"
#include "FilterRLEColor0.h"
#include "Flocktap.h"
#include "Font.h"
#include "FontBitmap.h"
#include "FontList.h"
#include "Frame.h"
#include "FrameFilter.h"
#include "FrameImageIO.h"
#include "FrameList.h"
#include "FrameOverlayOptions.h"
#include "GameComposition.h"
#include "GamePlayfieldCalls.h"
#include "GameShutdown.h"
#include "GeneralObjects.h"
#include "HalUnix.h"
#include "JPEGFileIO.h"
#include "JWindow.h"
#include "JWindowAlphaTheme.h"
#include "Jukebox.h"
#include "KeyboardState.h"
#include "LevelEditor.h"
#include "LoadingFeedback.h"
#include "LocalizedString.h"
#include "LocalizedTextTable.h"
#include "MainMenu.h"
#include "MouseState.h"
#include "MusicMixer.h"
#include "OptionsFile.h"
#include "PixelColor.h"
#include "PlayerStats.h"
#include "ObjectStream.h"
#include "Polygon2D.h"
#include "RandomGenerator.h"
#include "ScreenFrame.h"
#include "ScreenWindow.h"
#include "Sequence.h"
#include "SequenceList.h"
#include "SkinTheme.h"
#include "SlideShow.h"
#include "SoundList.h"
#include "Sprite.h"
#include "StandAloneFrame.h"
#include "Stats.h"
#include "TrackedAllocator.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

CBrinewick* g_Game = nullptr;

namespace {

const float kStartFadeInSeconds = 0.5f;
const float kMainMenuFadeSeconds = 0.5f;
const uint32_t kBlueScreenKey = 61;             // "=": with the debug display, the screen goes blue first
const char kProductRegistryKey[] = "SOFTWARE\\Quillmark\\Marlowind";

bool     g_ShowDirtyRectangles = false;
bool     g_EditorGateDecided = false;
bool     g_EditorFeaturesEnabled = true;
// The windows that the front end and the level editor install into their table.
const SGameWindowCalls& g_WindowCalls = GetGameWindowCalls();

// What the music choice saw at its last call; 2 is no setting, so the first call is a change.
int      g_RememberedMainMenu = 1;
int      g_RememberedAmbientMusic = 2;
float    g_MusicSwitchTimer = 0.0f;     // seconds before the music in play may change its mix

const char kConfirmationSound[] = "Cold Chains.wav";
const char kOceanSong[] = "AMB Ocean Waves.ogg";
const float kInPlaySwitchSeconds = 1.0f;
const float kFirstInPlayWait = 20.0f;
const float kInPlayWait = 10.0f;

enum
{
    kKeyF5 = 2,
    kKeyF10 = 25,
    kKeyF11 = 26,
    kKeyEscape = 27,
    kKeyF6 = 28
};

// Polygon edges are labelled in the game's default font.
class CGameLabelFont : public CPolygonLabelFont
{
public:
    explicit CGameLabelFont(CFont* font) : m_pFont(font) {}

    float GetPointSize() override           { return float(m_pFont->GetPointSize()); }
    void  DrawLabel(CFrameInterface* destination, int32_t x, int32_t y, const char* text,
                    const CPixelColor&) override
    {
        m_pFont->DrawTextCStr(destination, x, y, text, TEXT_ALIGN_LEFT);
    }

private:
    CFont* m_pFont;     // an item of the font list, which lives as long as the program
};

// The playfield draws each layer into the cells being re-rendered.
void DrawLayerOfGame(CFrameInterface* frame, uint32_t layer, void* context)
{
    CBrinewickPlayfield* playfield = static_cast<CBrinewick*>(context)->GetPlayfield();
    if (playfield)
        DrawPlayfieldLayer(playfield, frame, layer);
}

// A song of the jukebox's music list; a name it lacks ends the program.
uint32_t Song(const char* name)
{
    GetJukebox();
    return GetSoundFileList().FindIndexOrDie(name, -1);
}

bool PlayConfirmationSound()
{
    return GetSoundList().PlayByName(kConfirmationSound);
}

bool ContainsNoCase(const char* text, const char* part)
{
    const size_t length = strlen(part);
    for (; *text; ++text)
        if (strncasecmp(text, part, length) == 0)
            return true;
    return false;
}

} // namespace

CFrameList* GetUserInterfaceTextures()
{
    static CFrameList s_List(CStandAloneFrame::SGetClassInfo());
    return &s_List;
}

bool IsShowDirtyRectanglesOn()
{
    return g_ShowDirtyRectangles;
}

void SetShowDirtyRectangles(bool on)
{
    g_ShowDirtyRectangles = on;
}

// ---- making the game ----------------------------------------------------------------------------

void CreateGame()
{
    g_LocalizedTextTable.SetLookupCallback(CBrinewick::ReplaceTrademarkText);
    // Registered before any data names them.
    CJWindowAlphaTheme::SGetClassInfo();
    CFontBitmap::SGetClassInfo();
    CFishStyleSheet::SGetClassInfo();
    CFishAI::SGetClassInfo();

    CSlideShow slideShow;
    CBrinewick* game = new (__FILE__, __LINE__) CBrinewick(&slideShow);
    game->Init(&slideShow);
}

CBrinewick::CBrinewick(CSlideShow* slideShow)
    : CGameBase(1.0f / 60.0f, 1.0f / 60.0f, 1.0f / 12.0f, slideShow, nullptr, nullptr),
      m_pPlayfield(nullptr),
      m_pComposition(nullptr),
      m_BackgroundImage(1),
      m_BackgroundFish(1),
      m_AmbientMusic(0)
{
    g_Game = this;
    CFilterRLEColor0::SSetGlobalOption(0);
    g_BlitXSmoothing = 1;
    InitSubPixelSpriteSwitch();
    COptionsFile& options = GetOptionsFile();
    // Each is off or on; a stored value that is neither gives the default and is said.
    m_BackgroundImage = options.ReadCheckedInt("Background Image", 1, 0, 1);
    m_BackgroundFish = options.ReadCheckedInt("Background Fish", 1, 0, 1);
    m_AmbientMusic = options.ReadCheckedInt("Ambient Music", 0, 0, 1);
    // The layers, the composition frame restoring from the background layer, and the grid of
    // pending cells: sized by Init.
    m_pComposition = new (__FILE__, __LINE__) CGameComposition;
    m_pComposition->SetLayerDrawer(DrawLayerOfGame, this);
    m_pComposition->SetBackgroundImageShown(IsBackgroundImageShown());

    // The first songs, started at once: the ambient level of the ocean or of the theme.
    SetMusicMixerStartLevel(2);
    CMusicMixer* mixer = GetMusicMixer();
    if (m_AmbientMusic) {
        mixer->SetLevelSong(2, Song(kOceanSong));
        mixer->SetLevelSong(1, Song(kOceanSong));
    } else {
        mixer->SetLevelSong(2, Song("theme.ogg"));
        mixer->SetLevelSong(1, Song("!None.ogg"));
    }
    mixer->Update(0.0f);
}

CBrinewick::~CBrinewick()
{
    CloseLevelEditor();
    if (m_pPlayfield) {
        DestroyPlayfield(m_pPlayfield);
        m_pPlayfield = nullptr;
    }
    delete m_pComposition;
    m_pComposition = nullptr;
    if (g_Game == this)
        g_Game = nullptr;
}

bool CBrinewick::HandleMessage(CMessage* message)
{
    return CGameBase::HandleMessage(message);
}

bool CBrinewick::OnKeyTyped(int keyCode)
{
    switch (keyCode) {
    case kKeyF5:
        InvalidateScreen();
        return true;
    case kKeyF10:
    case kKeyF11:
        if (SaveScreenShot(keyCode == kKeyF10 ? "Screen Shot %02d.TGA" : "Screen Shot %02d.jpg", nullptr))
            PlayConfirmationSound();
        return true;
    case kKeyEscape:
        // The main menu and the fish collection close themselves on Escape.
        if (IsMainMenuOpen() || (g_WindowCalls.m_IsFishCollectionOpen && g_WindowCalls.m_IsFishCollectionOpen()))
            return CGameBase::OnKeyTyped(keyCode);
        OpenPauseMenu();
        return true;
    case kKeyF6: {
        // Only a level set that is a loose file can be edited. A dialog in front that is not the
        // main menu (the pause menu, the out-of-time question) keeps the game it asks about: the
        // editor opened behind it would stay open over whatever the dialog leads to.
        CStats& stats = GetStats();
        if (stats.GetPlayerCount() > 0 && !IsDialogInFront()) {
            const int32_t set = stats.GetSelectedBoardSet();
            if (set >= 0 && GetBoardSetArray()->IsSetEditable(uint32_t(set))) {
                if (g_WindowCalls.m_CloseMainMenu)
                    g_WindowCalls.m_CloseMainMenu();
                if (g_WindowCalls.m_OpenLevelEditor)
                    g_WindowCalls.m_OpenLevelEditor();
            }
        }
        return true;
    }
    default:
        return CGameBase::OnKeyTyped(keyCode);
    }
}

bool CBrinewick::SaveScreenShot(const char* pattern, CFrame* frame)
{
    if (!frame)
        frame = &m_pComposition->GetCompositionFrame();
    // Relative to the working folder (the per-user folder); a name taken in any case is taken.
    CJString name;
    MakeUniqueFileName(name, pattern, FILE_ABSOLUTE);
    if (name.IsEmpty()) {
        fprintf(stderr, "No free file name was found for the screen shot \"%s\".\n", pattern);
        return false;
    }
    bool written = false;
    if (ContainsNoCase(pattern, ".JPG")) {
        written = SaveJPEGFrame(frame, name.GetText(), 90, FILE_ABSOLUTE | FILE_CREATE | FILE_WRITE, 1);
    } else {
        CJString bare = name;
        bare.RemoveSuffixNoCase(".TGA");
        CFrameImageIO* writer = CFrameImageIO::SCreateForPath(nullptr, bare.GetText(), ".TGA");
        if (writer) {
            written = writer->Save(frame, FILE_ABSOLUTE | FILE_CREATE | FILE_WRITE);
            delete writer;
        }
    }
    if (!written) {
        // The name was free before: whatever the failed write left is not a screen shot.
        DeleteFile(name.GetText(), FILE_ABSOLUTE);
        fprintf(stderr, "The screen shot \"%s\" could not be written.\n", name.GetText());
        // Standard error is out of a player's sight: the next menu says it, naming the folder the
        // name was taken in (the working folder).
        char folder[PATH_MAX];
        NoteScreenShotNotSaved(CJString(getcwd(folder, sizeof(folder)) ? folder : "."));
    }
    return written;
}

void CBrinewick::ChooseGameMusic(float seconds)
{
    const int mainMenu = IsMainMenuOpen() ? 1 : 0;
    const bool changed = mainMenu != g_RememberedMainMenu || m_AmbientMusic != g_RememberedAmbientMusic;
    g_RememberedMainMenu = mainMenu;
    g_RememberedAmbientMusic = m_AmbientMusic;
    CMusicMixer* mixer = GetMusicMixer();

    if (m_AmbientMusic) {
        if (changed) {
            const uint32_t ocean = Song(kOceanSong);
            mixer->SetLevelSong(2, ocean);
            mixer->SetLevelSong(1, ocean);
            mixer->SetLevelSong(0, ocean);
            mixer->SwitchToLevel(2);
        }
        return;
    }
    if (mainMenu) {
        if (changed) {
            mixer->SetLevelSong(2, Song("Theme.ogg"));
            mixer->SetLevelSong(1, Song("!None.ogg"));
            mixer->SetLevelSong(0, Song("!None.ogg"));
            mixer->SwitchToLevel(2);
        }
        return;
    }
    if (changed) {
        mixer->SetSwitchTime(kInPlaySwitchSeconds);
        mixer->SetLevelSong(2, Song("track01.ogg"));
        mixer->SetLevelSong(1, Song("track02.ogg"));
        mixer->SetLevelSong(0, Song("track03.ogg"));
        mixer->SwitchToLevel(1);
        g_MusicSwitchTimer = kFirstInPlayWait;
    }
    if (g_MusicSwitchTimer >= 0.0f) {
        g_MusicSwitchTimer -= seconds;
        return;
    }
    // Three numbers in a thousand change the mix: about every 333 steps after the wait.
    const uint32_t draw = g_RandomGeneratorA.NextBelow(1000);
    if (draw <= 2) {
        mixer->SwitchToLevel(2 - draw);
        g_MusicSwitchTimer = kInPlayWait;
    }
}

bool CBrinewick::IsScreenSaverInstalled()
{
    return false;
}

bool CBrinewick::InstallScreenSaver()
{
    return IsScreenSaverInstalled();
}

// Shipped data (its credits inside an archive) is not for editing; a loose tree is. Decided at the
// first question, so that the editors see one answer for the whole run whatever is mounted later.
bool CBrinewick::IsEditorFeatureEnabled(const char*)
{
    if (!g_EditorGateDecided) {
        g_EditorGateDecided = true;
        g_EditorFeaturesEnabled = !IsFileInArchive("Credits.txt");
    }
    return g_EditorFeaturesEnabled;
}

// ---- start-up -------------------------------------------------------------------------------------

void CBrinewick::ShowStartupPicture(CSlideShow* slideShow, CFrame& picture)
{
    char folder[4096];
    if (!slideShow || !GetResourceFolder(folder, sizeof(folder)))
        return;
    CJString path(folder);
    if (path.IsEmpty() || path.GetAt(path.GetLength() - 1) != '/')
        path += "/";
    path += "Channel.jpg";
    // Beside the program, not in the data: its absence shows nothing.
    if (!LoadJPEGFrame(&picture, path.GetText(), FILE_ABSOLUTE))
        return;
    if (GetFrameBitDepth() < 24) {
        CFrameFilter chain;
        chain.AddFilter(FRAME_FILTER_CHANGE_BIT_DEPTH);
        chain.ApplyAll(&picture);
    }
    slideShow->ShowFrame(&picture, nullptr, nullptr);
}

void CBrinewick::RegisterDebugSequences()
{
    CCheatList* sequences = GetCheatList();
    sequences->Register("plumbnose", [] { CheatShowDirtyRects(); });
    sequences->Register("wispfarrowtide", [] { CheatUnlockAllLevels(); });
    sequences->Register("marblequilt", [] { CheatMarkLevelTested(); });
    sequences->Register("grindle", [] { CheatToggleFrameRate(); });
    sequences->Enable();
}

bool CheatShowDirtyRects()
{
    SetShowDirtyRectangles(true);
    return PlayConfirmationSound();
}

bool CheatUnlockAllLevels()
{
    CStats& stats = GetStats();
    if (!stats.GetCurrentPlayer())
        return false;
    stats.GetCurrentBoardSetStats()->RecordLevelCompleted(999);
    return PlayConfirmationSound();
}

bool CheatMarkLevelTested()
{
    CBrinewickPlayfield* playfield = g_Game ? g_Game->GetPlayfield() : nullptr;
    CBoardLayout* board = playfield ? GetPlayfieldBoard(playfield) : nullptr;
    if (!board || board->IsCompleted())
        return false;
    board->RecordCompletion();
    g_Game->InvalidateScreen();
    return PlayConfirmationSound();
}

bool CheatToggleFrameRate()
{
    if (!g_Game)
        return false;
    g_Game->SetDisplayFPS(!g_Game->GetDisplayFPS());
    g_Game->InvalidateScreen();
    return PlayConfirmationSound();
}

void CBrinewick::PreloadLists()
{
    GetSoundList().PreloadAll();
    CSequenceList* sequences = GetSequenceList();
    sequences->LoadAllItems(false);
    sequences->LoadAllItems(true);
    CFrameList* frames = GetFramesList();
    frames->LoadAllItems(false);
    frames->LoadAllItems(true);
}

void CBrinewick::BuildAllDataAndExit()
{
    GetFileListList()->LoadAll(false);
    SetGameShuttingDown();
    delete g_pGame;
    g_pGame = nullptr;
    exit(0);
}

void CBrinewick::WriteInstallPath()
{
    char folder[4096];
    if (!GetResourceFolder(folder, sizeof(folder)))
        return;
    size_t length = strlen(folder);
    if (length > 0 && (folder[length - 1] == '/' || folder[length - 1] == '\\'))
        folder[length - 1] = '\0';
    RegistryWriteString(kProductRegistryKey, "InstallPath", folder);
}

void CBrinewick::Init(CSlideShow* slideShow)
{
    CGameBase::Init(slideShow);

    // The start-up picture, then the loading screen; the picture lives until the loading screen
    // has replaced it.
    CFrame startupPicture;
    ShowStartupPicture(slideShow, startupPicture);
    CFrameList* frames = GetFramesList();
    CFrame* loadingScreen = frames->GetItem(frames->FindIndexOrDie("Loading Screen", -1));
    CFrameOverlayOptionsList* overlaySets = GetFrameOverlayOptionsList();
    CFrameOverlayOptions* loadingOverlays = overlaySets->GetItem(overlaySets->FindIndexOrDie("Loading Screen", -1));
    if (slideShow)
        slideShow->ShowFrame(loadingScreen, loadingOverlays, nullptr);

    GetGeneralObjectArray()->SetFolder("General Objects", "Resources", 0);
    CSequenceList* sequences = GetSequenceList();
    sequences->SetFolder("Sequences", "Resources", 0);
    CSequence::SSetEventPump(PumpEvents);

    GetMouseState()->SetCursorSequence(sequences->GetItem(sequences->FindIndexOrDie("Mouse Cursor", -1)), 1, 0);

    // From here on the loading display animates before every object that is read.
    SetLoadingTotal(frames->GetCount() + sequences->GetCount());
    for (int call = 0; call < 3; ++call)
        DrawLoadingFeedback();
    SetObjectReadHook(DrawLoadingFeedback);

    GetAudioArray().SetFolder("Audio", "Resources", 0);
    CFrameFilter textureChain;
    textureChain.AddFilter(FRAME_FILTER_CHANGE_BIT_DEPTH_DITHER);
    CFrameList* textures = GetUserInterfaceTextures();
    textures->SetFilterChain(textureChain);
    textures->SetFolder("User Interface Textures", "Resources/Editor UI/Textures", 0);
    GetSkinThemeList()->SetFolder("Skin Themes", "Resources", 0);
    GetBackgroundDefinitionList()->SetFolder("Background Definition", "Resources", 0);

    RegisterDebugSequences();
    CScreenFrame* screen = GetScreenFrame();
    m_pComposition->Create(screen->GetWidth(), screen->GetHeight(), GetFrameBitDepth(),
                           uint32_t(screen->GetBackBufferCount() + 1));

    CFontList* fonts = GetFontList();
    CFont* defaultFont = fonts->GetItem(fonts->FindIndexOrDie("Small Blue", -1));
    InitWindows(&m_pComposition->GetCompositionFrame(), frames, textures, defaultFont, nullptr);
    static CGameLabelFont s_LabelFont(defaultFont);
    CPolygon2D::SSetLabelFont(&s_LabelFont);
    SetWindowSettingsFileName(".\\MW_Editor.ini");

    PreloadLists();
    if (HasCommandLineSwitch("BuildAllData"))
        BuildAllDataAndExit();

    WriteInstallPath();
    GetMiceMacOSX();
    InvalidateScreen();
    m_pPlayfield = CreatePlayfieldAtStartUp();

    CSkinThemeList* themes = GetSkinThemeList();
    CSkinTheme* theme = themes->GetItem(themes->FindIndexOrDie("Brinewick", -1));
    g_pDefaultSkinTheme = theme;
    if (GetScreenWindow())
        GetScreenWindow()->SetSkinTheme(theme);

    SetObjectReadHook(nullptr);
    if (slideShow)
        slideShow->Finish();
    GetKeyboardState()->Reset(true);
    SetDisplayFPS(false);
    screen->StartFadeIn(kStartFadeInSeconds, false);
    ShowMainMenu(false);
}

// ---- the step and the frame ---------------------------------------------------------------------

void CBrinewick::Update(float seconds)
{
    MarkUpdateFrame();
    CGameBase::Update(seconds);
    if (m_pPlayfield && !IsLevelEditorOpen() && !IsPaused())
        UpdatePlayfield(m_pPlayfield, seconds);
    ChooseGameMusic(seconds);
    GetMusicMixer()->Update(seconds);
    GetCommandQueue()->Update(seconds);
}

int CBrinewick::Draw()
{
    MarkDrawFrame();
    CScreenFrame* screen = GetScreenFrame();
    m_pComposition->ApplyBackBufferCount(uint32_t(screen->GetBackBufferCount() + 1));
    FlushPendingRedraw();

    const bool editorOpen = IsLevelEditorOpen();
    CDirtyRectFrame* composition = &m_pComposition->GetCompositionFrame();
    // Before the restore: what lies wholly under the windows' opaque backgrounds or the board's
    // boxes is neither restored nor drawn (the windows' only until they are drawn themselves).
    CScreenWindow* windows = GetScreenWindow();
    CRect windowCover[CScreenWindow::kOpaqueCapacity];
    uint32_t windowCoverCount = 0;
    if (windows && windows->GetDrawingFrame() == composition && !editorOpen && composition->GetBitsPerPixel() == 32)
        windowCoverCount = windows->GetOpaqueAreas(windowCover, CScreenWindow::kOpaqueCapacity);
    composition->SetLastingCover(windowCover, windowCoverCount);
    if (m_pPlayfield)
        DeclarePlayfieldCover(m_pPlayfield, composition);
    m_pComposition->BeginFrame(editorOpen);
    if (!editorOpen && m_pPlayfield && AreBackgroundFishShown())
        DrawPlayfieldBackgroundSprites(m_pPlayfield, composition);
    m_pComposition->EndRestorePass(editorOpen);

    if (g_ShowDirtyRectangles && GetKeyboardState()->CheckKey(kBlueScreenKey)) {
        CRect whole;
        screen->GetBounds(whole);
        screen->FillRect(whole, CPixelColor(0, 0, 255, 255));
    }

    if (m_pPlayfield)
        DrawPlayfield(m_pPlayfield, composition);
    composition->EndAllCover();
    DrawWindows();
    // A window that was to paint its place and did not leaves it unfinished: all is drawn anew.
    if (windowCoverCount && !windows->WereOpaqueAreasDrawn())
        InvalidateScreen();
    if (m_pPlayfield)
        DrawPlayfieldPlayerCursors(m_pPlayfield, composition);

    screen->Lock();
    m_pComposition->CopyToScreen(screen, GetNormalBlitType());
    screen->Unlock();

    const int flipped = CGameBase::Draw();
    if (flipped)
        m_pComposition->NextBuffer();
    return flipped;
}

bool CBrinewick::IsDrawForced()
{
    return (m_pComposition && m_pComposition->IsRedrawPending()) || g_ShowDirtyRectangles;
}

void CBrinewick::RenderDirtyCells(CFrame* layer, uint32_t layerNumber)
{
    m_pComposition->SetBackgroundImageShown(IsBackgroundImageShown());
    m_pComposition->RenderDirtyCells(layer, layerNumber);
}

void CBrinewick::FlushPendingRedraw()
{
    m_pComposition->SetBackgroundImageShown(IsBackgroundImageShown());
    m_pComposition->FlushPendingRedraw();
}

void CBrinewick::OnScreenModeChanged()
{
    CScreenFrame* screen = GetScreenFrame();
    m_pComposition->RecreateComposition(screen->GetWidth(), screen->GetHeight(), GetFrameBitDepth(),
                                        uint32_t(screen->GetBackBufferCount() + 1));
}

bool CBrinewick::SetActive(bool active)
{
    const bool changed = CGameBase::SetActive(active);
    if (changed && m_pComposition)
        m_pComposition->RedrawAllIfReady();
    return changed;
}

void CBrinewick::InvalidateScreen()
{
    m_pComposition->InvalidateScreen();
}

void CBrinewick::InvalidateRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_pComposition->InvalidateRect(left, top, right, bottom);
}

void CBrinewick::RedrawWholeScreen()
{
    InvalidateScreen();
}

// ---- settings and menus -------------------------------------------------------------------------

bool CBrinewick::IsDialogInFront()
{
    CJWindow* screen = GetScreenWindow();
    CJWindow* front = screen ? screen->GetFirstChild() : nullptr;
    // A menu that the main menu opened over itself counts, modal or not: the main menu waits
    // hidden behind it, to come back when it closes, and closing the main menu then would leave
    // that menu holding a window that no longer exists.
    if (IsMainMenuOpen() && !g_MainMenu->IsVisible())
        return true;
    return front && front->IsModal() && front->IsVisible() && !IsMainMenuOpen();
}

bool CBrinewick::IsMainMenuOpen()
{
    return g_MainMenu != nullptr;
}

bool CBrinewick::IsMainMenuClosed()
{
    return !IsMainMenuOpen();
}

bool CBrinewick::IsBackgroundImageShown()
{
    return IsMainMenuOpen() || m_BackgroundImage == 1;
}

bool CBrinewick::AreBackgroundFishShown()
{
    return IsMainMenuOpen() || m_BackgroundFish == 1;
}

void CBrinewick::SetBackgroundImage(int value)
{
    m_BackgroundImage = value;
    GetOptionsFile().WriteInt("Background Image", value);
    InvalidateScreen();
}

void CBrinewick::SetBackgroundFish(int value)
{
    m_BackgroundFish = value;
    GetOptionsFile().WriteInt("Background Fish", value);
}

void CBrinewick::SetAmbientMusic(int value)
{
    m_AmbientMusic = value;
    GetOptionsFile().WriteInt("Ambient Music", value);
}

void CBrinewick::ShowMainMenu(bool fadeIn)
{
    if (IsMainMenuOpen())
        return;
    if (m_pPlayfield)
        SetUpMainMenuScenery(m_pPlayfield);
    CMainMenu* menu = CreateMainMenu();
    if (fadeIn) {
        menu->SetOpacity(0.0f);
        menu->AddChild(new (__FILE__, __LINE__) CFadeUpOpacity(kMainMenuFadeSeconds), ePlaceNone);
    }
    OpenWindow(menu, false);
    // Player records found damaged at the start are explained over the first menu.
    ShowUserFileNotices(menu);
    ShowDamagedLevelSetsNotice(menu);
}

void CBrinewick::OpenPauseMenu()
{
    if (m_pPlayfield && CanPlayfieldPause(m_pPlayfield) && g_WindowCalls.m_OpenPauseMenu)
        g_WindowCalls.m_OpenPauseMenu();
}

int CBrinewick::ReplaceTrademarkText(CJString& text)
{
    return ::ReplaceTrademarkText(text);
}
