// Point balloons: the points of a score rising from where they were won as a short-lived text
// that stays opaque for a share of its life and then fades out.
#pragma once

#include "JString.h"
#include "Object.h"
#include "Point.h"
#include "SpriteAIBackground.h"

#include <stdint.h>

class CFrameInterface;
class CSprite;
class CSpriteList;

// The balloons' tuning object ("Point Balloon Display Options" of the general objects).
class CPointBalloonDisplayOptions : public CObject
{
    DECLARE_CLASS_INFO(CPointBalloonDisplayOptions, CObject)
public:
                        CPointBalloonDisplayOptions();
                        ~CPointBalloonDisplayOptions() override { DestructOwnProperties(); }

    int32_t             m_FontToPrintWith;      // font-list index
    float               m_DisplayTime;          // seconds a balloon lives
    float               m_RemainOpaque;         // percent of the life at full opacity
    float               m_Speed;                // rising speed, pixels per second
    float               m_SpeedIncreasePerMultipleItems;    // extra ageing per newer balloon
    int32_t             m_MaxHeightToDrawAt;    // a balloon starts no lower than this y
};

// "Point Balloon Display Options", looked up once and class-checked at every call; a missing name
// or an item of another class ends the program.
CPointBalloonDisplayOptions* GetPointBalloonDisplayOptions();

// The behaviour of one balloon: its text, its remaining time and its place among the balloons
// made so far (the newer balloons there are, the faster it ages when the options ask for it).
class CPrintTextAI : public CSpriteAIBackground
{
    DECLARE_CLASS_INFO(CPrintTextAI, CSpriteAIBackground)
public:
    // Made by class name: no text, and the counter's current value as its serial number, so that
    // it ages like the newest balloon.
                        CPrintTextAI();
    // A balloon of the text: the balloon counter grows by one and its value becomes the serial.
    explicit            CPrintTextAI(const CJString& text);
                        ~CPrintTextAI() override            { DestructOwnProperties(); }

    // No slowing of the sprite; the remaining time starts at "Display Time".
    void                Init(CSprite* sprite) override;
    // One fixed step of 1/60 s of the balloon's own (possibly faster) time; below 0 the sprite
    // is flagged dead.
    void                Update(CSprite* sprite, uintptr_t argument) override;
    // The text over the sprite's frame, risen and faded by the time spent.
    void                Draw(CSprite* sprite, CFrameInterface* destination) override;

    // The opacity the text is drawn with now, in [0, 1]: 1 through the opaque share of the life,
    // then falling linearly to 0 at its end. A balloon with no fading share stays opaque.
    float               GetAlpha() const;
    // The y of the text's top for the sprite: the start line less the rise so far and the font's
    // point size (pointSize passed by the caller, who holds the font).
    int32_t             GetTextTop(const CSprite* sprite, int32_t pointSize) const;

    const CJString&     GetText() const                     { return m_Text; }
    float               GetRemainingTime() const            { return m_RemainingTime; }
    int32_t             GetSerialNumber() const             { return m_SerialNumber; }

    // The process-wide balloon counter: +1 for every balloon made with a text.
    static int32_t      SGetBalloonCounter();
    // Back to 0 (test seam).
    static void         SResetBalloonCounter();

private:
    CJString            m_Text;
    float               m_RemainingTime;        // seconds
    int32_t             m_SerialNumber;         // the counter's value when this balloon was made
};

// Makes a balloon of the text at the point (screen pixels) and puts it at the head of the front
// sprite list, which is drawn over the board. The sprite, owned by the list.
CSprite*                SpawnPointBalloon(const CFPoint& point, const CJString& text, CSpriteList* frontList);
