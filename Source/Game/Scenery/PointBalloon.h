// Point balloons: the points of a score rising from where they were won.
//
// Stand-in until the balloon sprites replace it: a balloon is only recorded (its text and its
// point), so that play can be checked for what it would show. Nothing is drawn.
#pragma once

#include "JString.h"
#include "Point.h"

#include <stdint.h>

struct CPointBalloonRecord
{
    CFPoint             m_Point;        // screen pixels, as given
    CJString            m_Text;
};

// Starts a balloon showing the text at the point.
void                    SpawnPointBalloon(const CFPoint& point, const CJString& text);

// The balloons started since the last clear, oldest first (test seam).
uint32_t                GetSpawnedPointBalloonCount();
const CPointBalloonRecord& GetSpawnedPointBalloon(uint32_t index);
void                    ClearSpawnedPointBalloons();
