// Fish kinds (fish style sheets): one species that can swim behind the board each. A kind names
// the behaviour prototype every fish of the kind runs a clone of, its name, information text and
// spawn-button icon for the fish collection screen, how many fish of it may be drawn at random
// between two resets, and how many completed levels unlock it. The kinds form the list "Fish
// Style Sheets" (files "<name>.FishStyleSheet.txt" below "Resources"); the list's sorted order is
// the unlock order.
#pragma once

#include "LocalizedTextTable.h"
#include "Object.h"
#include "ObjectArrayTemplate.h"
#include "Point.h"

#include <stdint.h>

class CSpriteAIBackground;

class CFishStyleSheet : public CObject
{
    DECLARE_CLASS_INFO(CFishStyleSheet, CObject)
public:
                        CFishStyleSheet();
                        ~CFishStyleSheet() override         { DestructOwnProperties(); }

    // The list's file pattern: items are "<name>.FishStyleSheet.txt".
    static const char*  GetFileExtensions()                 { return "FishStyleSheet.txt"; }

    // "AI": the prototype cloned onto every fish of the kind. Any scene behaviour (a class derived
    // from CSpriteAIBackground) is accepted, a CFishAI in practice; owned; null makes no fish.
    CSpriteAIBackground* m_pAI;
    CTranslatableString m_Name;                 // "Name"
    CTranslatableString m_Information;          // "Information"
    int32_t             m_IconSequence;         // "Icon for Spawn Button": sequence-list index
    float               m_IconScale;            // "Scale of Icon for Spawn Button": 0 to 2
    float               m_IconFrame;            // "Frame for Icon for Spawn Button": fraction 0 to 1
    CPoint              m_IconOffset;           // "Offset for Icon for Spawn Button": pixels
    uint32_t            m_LevelsRequiredToUnlock;   // "Levels Required to Unlock": beyond the kinds before it
    uint32_t            m_MaximumCount;         // "Maximum Count": random fish between resets; 0 unlimited
    uint32_t            m_LiveCount;            // random fish since the last reset; never stored
};

class CFishStyleSheetArray : public CObjectArrayTemplate<CFishStyleSheet, CFishStyleSheet>
{
public:
    // Registers the list with its folder at once.
                        CFishStyleSheetArray();

    // The number of kinds that so many completed levels unlock (a kind is unlocked when the running
    // sum of the requirements up to it is at most the levels); into *remainder (when given) the
    // levels beyond the last unlocked kind's threshold.
    uint32_t            GetUnlockedCount(uint32_t levelsCompleted, uint32_t* remainder = nullptr);
    // A random kind among those unlocked, counted as live: up to 200 draws of NextBelow(unlocked)
    // from g_RandomGeneratorA (the first kind even before any is unlocked) until one is below its
    // "Maximum Count" (or unlimited). When all 200 hit kinds at their maximum, the kind of the
    // last draw, not counted. Null for an empty list.
    CFishStyleSheet*    PickRandom(uint32_t levelsCompleted);
    // Every kind's live count back to 0, loading the kinds; nothing while the game shuts down.
    void                ResetLiveCounts();

    static constexpr uint32_t kMaxRandomDraws = 200;
};

// The one list of kinds, made (and registered with its folder) on the first call, destroyed at exit.
CFishStyleSheetArray*   GetFishStyleSheetArray();
