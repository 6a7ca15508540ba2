// The tutorial cards the playfield and the heads-up display offer when a situation first arises:
// found by name, shown once, asked whether one is open, closed by their owner.
//
// Stand-in until the tutorial windows and the players' tutorial histories replace it: the names
// the game looks up map to fixed indexes (0 is no card), the cards seen are remembered for the
// run, and a shown card has no OK button and stays open until it is closed or another card
// replaces it. Nothing is drawn.
#pragma once

#include "Point.h"
#include "Rect.h"
#include "VirtualArray.h"

#include <stdint.h>

// The cards by name, sorted by name ignoring case; item 0 is never shown.
class CTutorialArray : public CSimpleVirtualArray
{
public:
                        CTutorialArray();

    const char*         GetName(uint32_t index) override;           // null past the end
    CJString            GetNameString(uint32_t index) override;
    uint32_t            GetCount() override;
    CJString            GetListName() override                      { return CJString("Tutorial"); }
};

// The open card as it was shown (test seam): where it points, or no point.
struct CShownTutorial
{
    int32_t             m_Index;        // -1: no card open
    bool                m_HasTarget;    // shown pointing at m_Point with m_Size
    CPoint              m_Point;
    CPoint              m_Size;
};

CTutorialArray*         GetTutorialArray();
// Whether the card was shown in this run.
bool                    HasTutorialBeenShown(int32_t index);
// Shows the card, pointing at the point (with the size) when one is given, unless it was shown
// before and force is not set; records it as shown and replaces any open card. Index 0 shows
// nothing; an index outside the list is a caller's error and shows nothing.
void                    ShowTutorialOnce(int32_t index, const CPoint* point, const CPoint* size, bool force);
// The same, pointing at the rectangle's centre with its size (halves rounded toward zero).
void                    ShowTutorialOnceForRect(int32_t index, const CRect& rect, bool force);
int32_t                 GetOpenTutorialIndex();                     // -1 when none is open
void                    CloseTutorialWindow();                      // nothing when none is open
bool                    IsTutorialShowingWithoutOkButton();         // every open card is one

const CShownTutorial&   GetShownTutorial();
// No card open, none seen (test seam).
void                    ForgetShownTutorials();
