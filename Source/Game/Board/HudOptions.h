// The tuning of the heads-up display: its pictures, fonts, offsets and timings (one object,
// "HUD Options" of the general objects), and the named places on the screen where it may sit
// (the position list), with the choice of the place for the board in play.
#pragma once

#include "Object.h"
#include "ObjectArrayTemplate.h"
#include "PixelColor.h"
#include "Point.h"

#include <stdint.h>

class CHudOptions : public CObject
{
    DECLARE_CLASS_INFO(CHudOptions, CObject)
public:
                        CHudOptions();
                        ~CHudOptions() override             { DestructOwnProperties(); }

    // List items are indexes into their lists; offsets are pixels from the HUD origin.
    int32_t             m_Background;                   // frame drawn with its hot spot at the origin
    int32_t             m_Fill;                         // sequence of the time display
    int32_t             m_ProgressScale;                // frame of the escalation scale
    int32_t             m_ProgressFrameRetractAmount;   // pixels the scale sits lower at escalation 0
    int32_t             m_ProgressFrameClipY;           // offset of the line below which the scale hides
    float               m_SecondsForProgressBarToExtend; // time to travel the whole scale
    int32_t             m_ProgressFont;                 // font of the points-per-box number
    CPoint              m_ProgressPosition;             // that number's offset (x: the text's centre)
    int32_t             m_ClearCursor;                  // sequence of the cursor while the power-up is selected
    int32_t             m_ClearPowerupHover;            // sequence of the charged icon under a cursor
    int32_t             m_ClearPowerupRecentlyCharged;  // sequence of the flash after charging
    int32_t             m_ClearPowerupCharged;          // sequence of the charged icon
    int32_t             m_ClearPowerupFilling;          // sequence of the charging icon; its bounds are the hit box
    int32_t             m_ClearPowerupBackground;       // sequence whose first frame lies under the uncharged icon
    CPoint              m_ClearPowerupPosition;         // offset of the power-up icon
    CPoint              m_AlternateClearPowerupPosition; // the offset for positions that ask for it
    int32_t             m_FrameOverlay;                 // overlay set with "%d[Score]", "%d[Level]", "%d[Lives]"
    CPoint              m_MenuButtonPosition;           // offset of the menu button's top centre
    int32_t             m_MenuButtonSkin;               // skin theme of the menu button
    CPixelColor         m_CompletedBoxBackgroundColor;  // fill behind completed boxes; alpha 0: none
    float               m_MinimumSecondsForNetToRecharge; // the shown charge rises at most 1/value a second
    float               m_NetFlashAfterRecharged;       // seconds of the flash after charging
};

// A named place for the HUD.
class CHudPosition : public CObject
{
    DECLARE_CLASS_INFO(CHudPosition, CObject)
public:
                        CHudPosition();
                        ~CHudPosition() override            { DestructOwnProperties(); }

    const CPoint&       GetPosition() const                 { return m_Position; }
    bool                UsesAlternateClearPowerupPosition() const { return m_UseAlternateClearPowerupPosition != 0; }

    // The list's file pattern: items are "<name>.HudPosition.txt".
    static const char*  GetFileExtensions()                 { return "HudPosition.txt"; }

private:
    uint32_t            m_UseAlternateClearPowerupPosition; // the power-up icon takes the alternate offset
    CPoint              m_Position;                     // the HUD origin on the screen, in pixels
};

// Every position under "Resources", named by its file name, sorted by name ignoring case.
class CHudPositionArray : public CObjectArrayTemplate<CHudPosition, CHudPosition>
{
public:
                        CHudPositionArray();
};

// "HUD Options" of the general objects, looked up once and class-checked at every call; a missing
// name, an object of another class or one that could not be loaded ends the program.
CHudOptions*            GetHudOptions();
// The one position list, made on the first call (the board layout's registration makes that call,
// so the list is registered with its folder before the game starts).
CHudPositionArray*      GetHudPositionArray();

// Where the HUD sits: the origin every offset of the options is added to, and the offset of the
// power-up icon that the position chooses.
struct CHudPlacement
{
    CPoint              m_Origin;
    CPoint              m_ClearPowerupOffset;
};

// The HUD's place for the board in play, for the HUD and the rectangles tutorials point at (those
// always pass endOfLevelPhase false). menuPosition is the board's "Menu Position"; in the
// end-of-level phase the position named
// "Special End Of Level Position" is used instead (looked up once, the first time it is needed; a
// list without it ends the program). An index outside the list selects the first position. An
// empty position list, or a position that could not be loaded, ends the program.
CHudPlacement           ChooseHudPlacement(int32_t menuPosition, bool endOfLevelPhase);

// Forgets the kept index of "Special End Of Level Position" (test seam).
void                    ForgetHudEndOfLevelPosition();
