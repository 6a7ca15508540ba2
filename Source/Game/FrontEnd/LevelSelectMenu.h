// "Select Level": the level of the selected level set at which a new game starts, with a small
// picture of the board and the level's records; a suspended game of the set is offered first.
#pragma once

#include "MenuWindow.h"

#include <stdint.h>

class CFrame;
class CJButton;
class CJFrameWindow;
class CJSlider;
class CJStatic;
class CWindowedBrowsableImage;

class CLevelSelectMenu : public CMenuWindow
{
public:
    explicit            CLevelSelectMenu(CJWindow* parent);
                        ~CLevelSelectMenu() override;           // the preview frame goes too

    // Asks the resume question once, and draws a pending picture when its delay has run out.
    void                Update(float seconds) override;
    // Up and Left step back, Down and Right forward, and are used up even at either end.
    int                 HandleKeyDown(int key) override;
    // The slider's change (code 1) chooses its level.
    void                OnChildNotify(CJWindow* sender, int code) override;

    // The texts, the slider, the records and Play's dimming for the level; the picture follows
    // 1/30 second after the last change.
    void                RefreshLevelInfo();
    void                DrawPreview();
    // Hides the menu behind the "Resume Game" question.
    void                AskResumeOrDelete();

    void                OnPreviousLevel();
    void                OnNextLevel();
    // A locked level (or a set without boards) plays the refusal cue; otherwise the game starts.
    void                OnPlay();
    void                OnCancel();
    void                OnResume();
    void                OnDeleteSuspendedGame();

    // Whether the level cannot be played: beyond the player's progress, or no such board.
    bool                IsLevelLocked(uint32_t level);

    uint32_t            GetLevelIndex() const                   { return m_LevelIndex; }
    bool                IsPreviewUpToDate() const               { return m_PreviewUpToDate != 0; }
    float               GetPreviewDelay() const                 { return m_PreviewDelay; }
    bool                WasResumeOffered() const                { return m_ResumeOffered != 0; }
    CFrame*             GetPreviewFrame() const                 { return m_pPreviewFrame; }
    CJStatic*           GetLevelLabel() const                   { return m_pLevelLabel; }
    CJStatic*           GetBestScoreLabel() const               { return m_pBestScoreLabel; }
    CJStatic*           GetPersonalScoreLabel() const           { return m_pPersonalScoreLabel; }
    CJStatic*           GetBestTimeLabel() const                { return m_pBestTimeLabel; }
    CJStatic*           GetPersonalTimeLabel() const            { return m_pPersonalTimeLabel; }
    CJButton*           GetPreviousButton() const               { return m_pPreviousButton; }
    CJButton*           GetNextButton() const                   { return m_pNextButton; }
    CJFrameWindow*      GetPictureFrame() const                 { return m_pPictureFrame; }
    CWindowedBrowsableImage* GetPicture() const                 { return m_pPicture; }
    CJSlider*           GetSlider() const                       { return m_pSlider; }
    CJButton*           GetPlayButton() const                   { return m_pPlayButton; }
    CJButton*           GetCancelButton() const                 { return m_pCancelButton; }

    static const int    kPictureWidth = 180;
    static const int    kPictureHeight = 150;

private:
    uint32_t            GetBoardCount();
    // Widens the menu around its middle when a record line is wider than the menu.
    void                WidenForRecordLines();

    CJStatic*           m_pLevelLabel;
    CJButton*           m_pPreviousButton;
    CWindowedBrowsableImage* m_pPicture;
    CJButton*           m_pNextButton;
    CJSlider*           m_pSlider;
    CJStatic*           m_pBestScoreLabel;
    CJStatic*           m_pPersonalScoreLabel;
    CJStatic*           m_pBestTimeLabel;
    CJStatic*           m_pPersonalTimeLabel;
    CJButton*           m_pPlayButton;
    CJButton*           m_pCancelButton;
    CFrame*             m_pPreviewFrame;        // owned; the picture window shows it
    int32_t             m_PreviewUpToDate;      // 0 while a redraw is pending
    float               m_PreviewDelay;         // seconds until the pending redraw
    int32_t             m_ResumeOffered;        // the question was asked
    uint32_t            m_LevelIndex;           // the board of the set, from 0
    CJFrameWindow*      m_pPictureFrame;        // the skinned frame around the picture
};
