// The game object: start-up, the fixed step, and the composition of each frame.
#include "Brinewick.h"

#include "AggRenderingBufferFrameProperty.h"
#include "AudioArray.h"
#include "BlitType.h"
#include "Cheat.h"
#include "ClassInfo.h"
#include "CommandQueue.h"
#include "EventPump.h"
#include "FileListList.h"
#include "FileSystem.h"
#include "FilterRLEColor0.h"
#include "Flocktap.h"
#include "Font.h"
#include "FontBitmap.h"
#include "FontList.h"
#include "Frame.h"
#include "FrameFilter.h"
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
#include "KeyboardState.h"
#include "LevelEditor.h"
#include "LocalizedString.h"
#include "LocalizedTextTable.h"
#include "MouseState.h"
#include "OptionsFile.h"
#include "PixelColor.h"
#include "PlayerStats.h"
#include "Polygon2D.h"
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

#include <stdlib.h>
#include <string.h>

CBrinewick* g_Game = nullptr;

namespace {

const float kStartFadeInSeconds = 0.5f;
const uint32_t kBlueScreenKey = 61;             // "=": with the debug display, the screen goes blue first
const int kLevelEditorKey = 28;                 // F6
const char kProductRegistryKey[] = "SOFTWARE\\Quillmark\\Marlowind";
const char kNewProfileName[] = "Player";

uint32_t g_LoadingTotal = 1;
bool     g_ShowDirtyRectangles = false;
bool     g_EditorGateDecided = false;
bool     g_EditorFeaturesEnabled = true;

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

// The typed debug sequences wait for the game's services to give them their actions.
void ShowDirtyRectanglesSequence()  {}
void UnlockAllLevelsSequence()      {}
void MarkLevelTestedSequence()      {}
void FrameRateDisplaySequence()     {}

} // namespace

CFrameList* GetUserInterfaceTextures()
{
    static CFrameList s_List(CStandAloneFrame::SGetClassInfo());
    return &s_List;
}

uint32_t GetLoadingTotal()
{
    return g_LoadingTotal;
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
    m_BackgroundImage = options.ReadInt("Background Image", 1);
    m_BackgroundFish = options.ReadInt("Background Fish", 1);
    m_AmbientMusic = options.ReadInt("Ambient Music", 0);
    // The layers, the composition frame restoring from the background layer, and the grid of
    // pending cells: sized by Init.
    m_pComposition = new (__FILE__, __LINE__) CGameComposition;
    m_pComposition->SetLayerDrawer(DrawLayerOfGame, this);
    m_pComposition->SetBackgroundImageShown(IsBackgroundImageShown());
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
    // F6 opens the level editor on an editable set; inside the editor the editor takes F6 first.
    if (keyCode == kLevelEditorKey && OpenLevelEditorFromKey())
        return true;
    // The game's other key commands come with its services; until then no other key is taken.
    return CGameBase::OnKeyTyped(keyCode);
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
    sequences->Register("plumbnose", ShowDirtyRectanglesSequence);
    sequences->Register("wispfarrowtide", UnlockAllLevelsSequence);
    sequences->Register("marblequilt", MarkLevelTestedSequence);
    sequences->Register("grindle", FrameRateDisplaySequence);
    sequences->Enable();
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

    // The loading display comes with the level-set summary cache; only its total is kept here.
    g_LoadingTotal = frames->GetCount() + sequences->GetCount();

    GetAudioArray().SetFolder("Audio", "Resources", 0);
    CFrameFilter textureChain;
    textureChain.AddFilter(FRAME_FILTER_CHANGE_BIT_DEPTH_DITHER);
    CFrameList* textures = GetUserInterfaceTextures();
    textures->SetFilterChain(textureChain);
    textures->SetFolder("User Interface Textures", "Resources/Editor UI/Textures", 0);
    GetSkinThemeList()->SetFolder("Skin Themes", "Resources", 0);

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
    // The music choice and the mixer come with the jukebox's music sets.
    GetCommandQueue()->Update(seconds);
}

int CBrinewick::Draw()
{
    MarkDrawFrame();
    CScreenFrame* screen = GetScreenFrame();
    m_pComposition->ApplyBackBufferCount(uint32_t(screen->GetBackBufferCount() + 1));
    FlushPendingRedraw();

    const bool editorOpen = IsLevelEditorOpen();
    m_pComposition->BeginFrame(editorOpen);
    CDirtyRectFrame* composition = &m_pComposition->GetCompositionFrame();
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
    DrawWindows();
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

bool CBrinewick::IsMainMenuOpen()
{
    // The main menu comes with the front end's menus; until then it is never open.
    return false;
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

void CBrinewick::SetBackgroundImageSetting(int value)
{
    m_BackgroundImage = value;
    GetOptionsFile().WriteInt("Background Image", value);
}

void CBrinewick::SetBackgroundFishSetting(int value)
{
    m_BackgroundFish = value;
    GetOptionsFile().WriteInt("Background Fish", value);
}

void CBrinewick::SetAmbientMusicSetting(int value)
{
    m_AmbientMusic = value;
    GetOptionsFile().WriteInt("Ambient Music", value);
}

// Until the main menu exists there is no menu to fade in: the game starts without it.
void CBrinewick::ShowMainMenu(bool /*fadeIn*/)
{
    if (IsMainMenuOpen())
        return;
    if (m_pPlayfield)
        SetUpMainMenuScenery(m_pPlayfield);
    StartWithoutMainMenu();
}

void CBrinewick::StartWithoutMainMenu()
{
    if (!m_pPlayfield)
        return;
    CStats& stats = GetStats();
    if (stats.GetPlayerCount() == 0) {
        CPlayerStats* player = new (__FILE__, __LINE__) CPlayerStats;
        player->m_Name = kNewProfileName;
        stats.AddPlayer(player);
    }
    QueueNewGame(m_pPlayfield, 0);
}

// The pause menu comes with the front end's menus; until then nothing opens, whether the
// playfield could pause or not.
void CBrinewick::OpenPauseMenu()
{
}

int CBrinewick::ReplaceTrademarkText(CJString& text)
{
    return ::ReplaceTrademarkText(text);
}
