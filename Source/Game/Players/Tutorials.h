// Tutorial cards: short explanations (a picture, a text, an optional continue button) shown the
// first time a player meets a feature. The cards are data (folder "Tutorial"); each player record
// remembers the cards its player has seen, so a card shows once per profile unless forced. One
// card window is open at a time; it fades in and out and can point at the thing it explains.
#pragma once

#include "ArrayPOD.h"
#include "JFrameWindow.h"
#include "LocalizedTextTable.h"
#include "Object.h"
#include "ObjectArrayTemplate.h"
#include "Point.h"
#include "Rect.h"

#include <stdint.h>

class CJButton;
class CJStatic;
class CPlayerStats;
class CPObjectProperty;
class CWindowedBrowsableImage;

class CTutorial : public CObject
{
    DECLARE_CLASS_INFO(CTutorial, CObject)
public:
                        CTutorial();
                        ~CTutorial() override;

    static const char*  GetFileExtensions()                 { return "Tutorial.txt"; }

    int32_t             m_Art;                  // sequence-list index; 0: no picture
    CTranslatableString m_Text;
    uint32_t            m_HasOkButton;          // a continue button, and the card is modal
};

// The cards, named by their file names; item 0 is never shown.
class CTutorialArray : public CObjectArrayTemplate<CTutorial, CTutorial>
{
public:
                        CTutorialArray();
};

CTutorialArray*         GetTutorialArray();

// The cards a player has seen, stored with the player's record by the cards' names.
class CTutorialHistory : public CObject
{
    DECLARE_CLASS_INFO(CTutorialHistory, CObject)
public:
                        CTutorialHistory();
                        ~CTutorialHistory() override;

    bool                HasBeenDisplayed(int32_t index) const;
    // Appends a new index and saves the statistics at once; a known one changes nothing.
    void                RecordDisplayed(int32_t index);
    // Entries that named a card the list no longer has were read as -1: they go.
    void                PostRead(CGenericTypedCObjectPointer* place) override;

    CArrayPOD<int32_t>  m_TutorialIndexesHaveBeenDisplayed;
};

// "Tutorial History": the dynamic property through which a player record holds its history.
CPObjectProperty*       GetTutorialHistoryProperty();
// The record's history; a record without one gets a new empty one (the record owns it).
CTutorialHistory*       GetTutorialHistory(CPlayerStats* player);

// The look and timing of the card window ("Tutorial Display Options" of the general objects).
class CTutorialDisplayOptions : public CObject
{
    DECLARE_CLASS_INFO(CTutorialDisplayOptions, CObject)
public:
                        CTutorialDisplayOptions();
                        ~CTutorialDisplayOptions() override;

    int32_t             m_SkinTheme;
    CTranslatableString m_ContinueText;
    float               m_ContinueDelay;        // seconds during which keys do not close a card
    uint32_t            m_MaximumTextWidth;
    uint32_t            m_HorizontalCenterPosition;
    uint32_t            m_VerticalCenterPosition;
    float               m_FadeInTime;
    int32_t             m_OpenSound;            // audio-list indexes
    float               m_FadeOutTime;
    int32_t             m_CloseSound;
    int32_t             m_BottomArrow;          // frame-list indexes
    int32_t             m_TopArrow;
};

// Looked up once by name; an item of another class ends the program.
CTutorialDisplayOptions* GetTutorialDisplayOptions();

class CTutorialWindow : public CJFrameWindow
{
public:
    // Builds the card and places it: centred on the display options' position without a point,
    // else above the target (below it when there is no room) with an arrow at the target.
                        CTutorialWindow(CJWindow* themeSpecifier, int32_t index, const CPoint* point,
                                        const CPoint* size);
                        ~CTutorialWindow() override;

    void                Update(float seconds) override;
    void                Draw(COffsetClippedProxyFrame* frame) override;
    // Every key is consumed; one closes the card once the continue delay has run out.
    int                 HandleKeyDown(int key) override;

    // Plays the close sound and fades out, once.
    void                StartClosing();

    int32_t             GetTutorialIndex() const            { return m_TutorialIndex; }
    bool                HasContinueButton() const           { return m_pContinueButton != nullptr; }
    bool                IsClosing() const                   { return m_Closing != 0; }
    float               GetContinueDelay() const            { return m_ContinueDelay; }
    CJButton*           GetContinueButton() const           { return m_pContinueButton; }
    CJStatic*           GetTextWindow() const               { return m_pText; }
    CWindowedBrowsableImage* GetPicture() const             { return m_pPicture; }
    int32_t             GetArrowFrame() const               { return m_ArrowFrame; }
    CPoint              GetArrowPosition() const            { return CPoint { m_ArrowX, m_ArrowY }; }
    // The point the card was shown for (test seam); false when it points at nothing.
    bool                GetTarget(CPoint& target) const     { target = m_Target; return m_HasTarget != 0; }

private:
    void                Place(const CPoint* point, const CPoint* size);

    CWindowedBrowsableImage* m_pPicture;        // child; null without art
    CJStatic*           m_pText;                // child
    CJButton*           m_pContinueButton;      // child; null without "Has Ok Button"
    float               m_ContinueDelay;
    uint32_t            m_Closing;
    int32_t             m_ArrowFrame;           // frame-list index; 0: none
    int32_t             m_ArrowX;               // the arrow's hot spot, window coordinates
    int32_t             m_ArrowY;
    int32_t             m_TutorialIndex;
    uint32_t            m_HasTarget;            // shown for a point
    CPoint              m_Target;
};

// The open card window, or null.
extern CTutorialWindow* g_TutorialWindow;

// Shows the card (pointing at the point, with the target's size, when given) unless the current
// player has seen it and force is not set; records it as seen first. Index 0, an index outside
// the list and a game without a current player show nothing.
void                    ShowTutorialOnce(int32_t index, const CPoint* point, const CPoint* size, bool force);
// The same, pointing at the rectangle's centre with its size (halves rounded toward zero).
void                    ShowTutorialOnceForRect(int32_t index, const CRect& rect, bool force);
// Replaces any open card at once (no fade, no sound) and opens this one.
void                    ShowTutorialWindow(int32_t index, const CPoint* point, const CPoint* size);
// Whether the current player has seen the card; false without a current player.
bool                    HasTutorialBeenShown(int32_t index);
bool                    IsTutorialShowingWithoutOkButton();
// Starts closing the open card (with its close sound), once.
void                    CloseTutorialWindow();
int32_t                 GetOpenTutorialIndex();                     // -1 when none is open
// The card of the name (-1 when the list has none), by the index kept from the last call while
// the list's entry there still bears the name: the list may be read again or edited while the
// game runs, and then it is looked up again and the new index (or -1) kept.
int32_t                 FindTutorialKept(const char* name, int32_t& kept);

// Where card windows open when there is no game screen (test seam); null: nowhere, the card is
// recorded but not shown.
void                    SetTutorialWindowOpener(void (*opener)(CJWindow* window));
