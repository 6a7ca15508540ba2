// The game's start screen: a panel of buttons over the living scene, a hover box that shows the
// help text of the control under the mouse, an invisible click area over the welcome line, and the
// frame overlay (title art with the version, the channel logo, the welcome line) that the scene
// draws behind the windows while the menu exists.
#pragma once

#include "JButton.h"
#include "MenuWindow.h"

#include <stdint.h>

class CFadingTextControl;
class CFrame;
class CFrameInterface;
class CJFrameWindow;
class CMainMenuOptions;

// A button that reacts to clicks and shows its help text but never paints.
class CInvisableButton : public CJButton
{
public:
    explicit            CInvisableButton(CJWindow* parent);

    void                Draw(COffsetClippedProxyFrame*) override {}
    void                DrawFocusRect(CFrameInterface*, const CPixelColor&) override {}
};

class CMainMenu : public CMenuWindow
{
public:
    // Builds the whole menu (not opened); the parent carries the skin theme.
    explicit            CMainMenu(CJWindow* parent);
    // Gives up the status window and g_MainMenu, and has the screen drawn again.
                        ~CMainMenu() override;

    // The panel's caption follows the current player; the hover box stays the status window.
    // Back from a sub-menu (Options, the players, the high scores), the menu tells what was lost
    // meanwhile.
    void                Update(float seconds) override;
    void                OnVisibilityChanged(bool visible) override;
    // Brings the overlay back (redrawing the screen) after the credits hid it.
    void                Draw(COffsetClippedProxyFrame* frame) override;
    // Plain window routing: the menu cannot be dragged.
    int                 HandleMouseDown(int button, const CPoint& point) override;
    void                SetFocus(bool focus) override;
    void                OnChildNotify(CJWindow* sender, int code) override;

    // The overlay is left out (and the screen redrawn) until the menu next draws.
    void                HideFrameOverlay();
    bool                IsFrameOverlayShown() const         { return m_OverlayShown != 0; }
    // The overlay's version text, read once for the menu's life: the channel's suffix lives in a
    // settings file that nothing changes while the program runs, and the overlay is drawn each step.
    const CJString&     GetOverlayVersionText();

    // The button commands.
    void                OnPlay(bool timed);
    void                OnFlocktap();
    void                OnMyFish();
    void                OnOptions();
    void                OnExit();
    void                OnChangePlayer();

    CJFrameWindow*      GetPanel() const                    { return m_pPanel; }
    CJButton*           GetPlayButton() const               { return m_pPlayButton; }
    CJButton*           GetRelaxedPlayButton() const        { return m_pRelaxedPlayButton; }
    CInvisableButton*   GetChangePlayerArea() const         { return m_pChangePlayerArea; }
    CJButton*           GetFlocktapButton() const           { return m_pFlocktapButton; }
    CJButton*           GetZuZodeButton() const             { return m_pZuZodeButton; }
    CJButton*           GetOptionsButton() const            { return m_pOptionsButton; }
    CJButton*           GetExitButton() const               { return m_pExitButton; }
    CFadingTextControl* GetHoverInfo() const                { return m_pHoverInfo; }

private:
    void                BuildButtons(CMainMenuOptions* options);
    void                OpenSubMenuWithNotices(CMenuWindow* next);
    // The panel's caption: the current player's name, or "-".
    void                RefreshCaption();

    CJFrameWindow*      m_pPanel;               // child: the skinned panel of buttons
    CJButton*           m_pPlayButton;
    CJButton*           m_pRelaxedPlayButton;
    CInvisableButton*   m_pChangePlayerArea;    // child of the menu, over the welcome line
    CJButton*           m_pFlocktapButton;
    CJButton*           m_pZuZodeButton;
    CJButton*           m_pOptionsButton;
    CJButton*           m_pExitButton;
    CFadingTextControl* m_pHoverInfo;           // child of the menu; the screen's status window
    uint32_t            m_OverlayShown;         // 0 while the credits cover the screen
    CJString            m_VersionText;          // GetMainMenuVersionText once asked for
    bool                m_VersionTextRead;
    bool                m_Returned;             // shown again after a sub-menu: notices are due
};

// The open main menu, or null.
extern CMainMenu*       g_MainMenu;

// A new main menu in the skin of "JWindow Skin Theme", built but not opened.
CMainMenu*              CreateMainMenu();
// Closes (deletes) the open main menu at once; nothing without one.
void                    CloseMainMenu();
// The menu's overlay into the frame (the scene's draw), only while its overlay is shown: the
// title art with the version, the channel logo, and the welcome line while the menu itself is
// on the screen and a player exists.
void                    DrawMainMenuFrameOverlay(CMainMenu* menu, CFrameInterface* frame);

// "%s[Version]": the version text, then "-" and the channel's "Version Number Suffix" without a
// leading "-" of its own; the version text alone when the suffix is empty.
CJString                GetMainMenuVersionText();
CJString                JoinVersionText(const CJString& version, const CJString& suffix);
// The size the channel logo is drawn at: scaled down (never up) to fit the maximum, each side
// rounded half away from zero.
void                    ScaleChannelLogoSize(int width, int height, int maxWidth, int maxHeight, int& outWidth,
                                             int& outHeight);
// Forgets the channel logo (and that it was looked for), so that the next overlay draw reads it
// again (test seam; the game reads it once per run).
void                    ForgetChannelLogo();

// True when the multi-mouse input reports at least one mouse.
bool                    IsFlocktapAvailable();
// The modal box, owned by the window and centred on it, that explains multi-mouse play to a
// computer without the mice for it.
void                    ShowFlocktapUnavailableBox(CJWindow* owner);
// When the player records were found damaged and set aside at the start, says so once in a box
// over the owner (the first main menu); afterwards does nothing. Likewise, once a run, that a
// save of the records failed (said over the next main menu after it), that a setting's file could
// not be read and was set aside, and that a setting could not be saved; one box at a time, the next
// one over the next menu. A setting's file that could not even be set aside is one box, which
// says that settings may not be saved: no second box follows about a failed save.
// A screen shot that could not be written is said the same way, once a run, naming the folder.
void                    ShowUserFileNotices(CJWindow* owner);
// A screen shot (F10, F11) could not be written into the folder: said by ShowUserFileNotices over
// the next menu, once a run, for the following ones fail alike.
void                    NoteScreenShotNotSaved(const CJString& folder);
// Forgets a screen shot that failed and that it was said (test seam; the game says it once a run).
void                    ForgetScreenShotNotSaved();
// When level sets of the per-user "Levels" folder were found damaged and set aside since the last
// call, or the folder itself could not be read, says so once in a box over the owner (one box for
// all of them).
// True when a box opened.
bool                    ShowDamagedLevelSetsNotice(CJWindow* owner);
// Reads the level set at the index, which the lists may know by its kept summary alone: true when
// it can be played. One found damaged only now is set aside, leaves the lists, and is said at once
// over the owner, the screen the player is on (ShowDamagedLevelSetsNotice); `said`, when given,
// tells whether a box opened (a set deleted by hand is said on standard error only).
bool                    ReadLevelSetBeforePlay(uint32_t set, CJWindow* owner, bool* said = nullptr);

// The program never runs as a screen saver on this platform.
void*                   GetScreenSaverSession();
void                    ReleaseScreenSaverSession();
int                     SetSystemScreenSaver(const char* path);
