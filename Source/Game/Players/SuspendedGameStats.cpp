// The suspended game's property table.
#include "SuspendedGameStats.h"

#include "BoardLayout.h"
#include "ObjectPointerProperty.h"
#include "PropertyTypes.h"

// Ties the three fields a suspended game adds to CGameStats to their saved names and defaults; the
// constructor takes its starting values from this table.
IMPLEMENT_CLASS_INFO(CSuspendedGameStats, 1.0f)
{
    // A null board, the restart case, leaves no entry behind.
    CLASS_POINTER_PROPERTY("Board Layout", m_pBoardLayout, PROPERTY_SHOWN, nullptr, nullptr)->SetSaveWhenEmpty(false);
    CLASS_PROPERTY(CUintProperty, "Score at level start", nullptr, m_ScoreAtLevelStart, PROPERTY_SHOWN, 0u, nullptr,
                   0u, 0u);
    CLASS_PROPERTY(CUintProperty, "Level number", nullptr, m_LevelNumber, PROPERTY_SHOWN, 0u, nullptr, 0u, 0u);
}

CSuspendedGameStats::CSuspendedGameStats()
    : m_pBoardLayout(nullptr), m_ScoreAtLevelStart(0), m_LevelNumber(0)
{
    ResetToDefaults();
}
