// The main menu's "Options": the sound and display dialogs, the level editor, the high scores, the
// user's manual, the page of additional level sets and the credits. It keeps no settings itself.
#pragma once

#include "MenuWindow.h"

class CJButton;

class CBrinewickOptionsMenu : public CMenuWindow
{
public:
    // The level editor is offered, and the high scores enabled, only while a profile exists.
    explicit            CBrinewickOptionsMenu(CJWindow* parent);
                        ~CBrinewickOptionsMenu() override;

    // The base update; then, once the desktop's opener has given up on the manual it was asked to
    // show, the player is told as when it could not be started.
    void                Update(float seconds) override;

    // The button commands.
    void                OnAudioOptions();
    void                OnDisplayOptions();
    // An editable selected level set opens the editor in place of every menu; any other first
    // offers the editable sets, and choosing one comes back here.
    void                OnLevelEditor();
    void                OnHighScores();
    void                OnUsersManual();
    // Without an address a box explains the button; with one the page opens and the game ends.
    void                OnDownloadLevels();
    void                OnCredits();
    void                OnDone();

    CJButton*           GetAudioOptionButton() const            { return m_pAudioOptionButton; }
    CJButton*           GetDisplayOptionButton() const          { return m_pDisplayOptionButton; }
    CJButton*           GetLevelEditorButton() const            { return m_pLevelEditorButton; }
    CJButton*           GetHighScoresButton() const             { return m_pHighScoresButton; }
    CJButton*           GetUsersManualButton() const            { return m_pUsersManualButton; }
    CJButton*           GetDownloadLevelsButton() const         { return m_pDownloadLevelsButton; }
    CJButton*           GetCreditsButton() const                { return m_pCreditsButton; }
    CJButton*           GetDoneButton() const                   { return m_pDoneButton; }

private:
    void                ShowManualFailure();

    // All children of the menu.
    CJButton*           m_pAudioOptionButton;
    CJButton*           m_pDisplayOptionButton;
    CJButton*           m_pLevelEditorButton;   // null without a profile
    CJButton*           m_pHighScoresButton;    // disabled without a profile
    CJButton*           m_pUsersManualButton;
    CJButton*           m_pDownloadLevelsButton;
    CJButton*           m_pCreditsButton;
    CJButton*           m_pDoneButton;          // the default and the cancel button
    bool                m_ManualOpening;        // an opener was started for the manual and is watched
};

// The user's manual: "Documentation.htm" in the resource folder.
CJString                GetUsersManualPath();
