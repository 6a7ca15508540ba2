// The board transitions' tuning object and the channel settings.
#include "BoardTransitionOptions.h"

#include "NamedGeneralObject.h"
#include "OptionsFile.h"
#include "PropertyTypes.h"
#include "ValueProperties.h"

#include <optional>

// The class registers from this unit's static initialiser; the properties in the order of the
// object's file and editor.
IMPLEMENT_CLASS_INFO(CBoardTransitionOptions, 1.0f)
{
    // The quoted texts are the property's name and unit, while the value goes to the member named
    // after them. The number after PROPERTY_SHOWN is the default that ResetToDefaults puts into
    // that member, here half a second for one cell's whole fade.
    CLASS_PROPERTY(CFloatProperty, "Fade In Tile", "Secons", m_FadeInTile, PROPERTY_SHOWN, 0.5f, nullptr, 0.0f,
                   0.0f, 0.0f);
    // A fraction of one cell's fade, not a time. If progress runs evenly, the defaults start a
    // side neighbour at 0.2 of a 0.5 s fade, so 0.1 s after the cell itself. Changing the fade
    // time therefore changes the speed of the whole wave as well.
    CLASS_PROPERTY(CFloatProperty, "Spread To Neighbor Threshold", "fraction", m_SpreadToNeighborThreshold,
                   PROPERTY_SHOWN, 0.2f, nullptr, 0.0f, 0.0f, 0.0f);
    // With the defaults a diagonal neighbour starts after 0.3 * 0.5 = 0.15 s, sooner than the 0.2
    // s that two side steps would take. Above twice the side threshold the side steps would get
    // there first and this value would no longer shape the wave.
    CLASS_PROPERTY(CFloatProperty, "Spread To Diagonal Neighbor Threshold", "fraction",
                   m_SpreadToDiagonalNeighborThreshold, PROPERTY_SHOWN, 0.3f, nullptr, 0.0f, 0.0f, 0.0f);
    // Declared first in the class but registered fourth: the order of these lines is what counts
    // for the file, so moving a member in the header does not change it.
    CLASS_PROPERTY(CFloatProperty, "Delay After Last Move", "Seconds", m_DelayAfterLastMove, PROPERTY_SHOWN, 2.0f,
                   nullptr, 0.0f, 0.0f, 0.0f);
    CLASS_PROPERTY(CFloatProperty, "Fade In Level Complete Stats for", "Secons", m_FadeInLevelCompleteStatsFor,
                   PROPERTY_SHOWN, 0.5f, nullptr, 0.0f, 0.0f, 0.0f);
    CLASS_PROPERTY(CFloatProperty, "Delay Between Complete And Sats", "Secons", m_DelayBetweenCompleteAndStats,
                   PROPERTY_SHOWN, 2.0f, nullptr, 0.0f, 0.0f, 0.0f);
    CLASS_PROPERTY(CFloatProperty, "Delay Before Bonus Starts Couting", "Secons", m_DelayBeforeBonusStartsCounting,
                   PROPERTY_SHOWN, 1.0f, nullptr, 0.0f, 0.0f, 0.0f);
    // A rate, not a duration: at 200 a bonus of 300 seconds is counted in 1.5 s, and a larger
    // bonus takes proportionally longer.
    CLASS_PROPERTY(CFloatProperty, "Count Bonus Seconds Per Second", nullptr, m_CountBonusSecondsPerSecond,
                   PROPERTY_SHOWN, 200.0f, nullptr, 0.0f, 0.0f, 0.0f);
    CLASS_PROPERTY(CFloatProperty, "Delay Before Bonus Added To Score", "Secons", m_DelayBeforeBonusAddedToScore,
                   PROPERTY_SHOWN, 1.0f, nullptr, 0.0f, 0.0f, 0.0f);
    CLASS_PROPERTY(CFloatProperty, "Show Final Stats for", "Secons", m_ShowFinalStatsFor, PROPERTY_SHOWN, 2.0f,
                   nullptr, 0.0f, 0.0f, 0.0f);
    CLASS_PROPERTY(CJStringProperty, "Time Warning/Time Warning Title", nullptr, m_TimeWarningTitle, PROPERTY_SHOWN,
                   kLocalizedString, "One Minute Warning!", nullptr);
    CLASS_PROPERTY(CJStringProperty, "Time Warning/Time Warning Message", nullptr, m_TimeWarningMessage,
                   PROPERTY_SHOWN, kLocalizedString,
                   "If you run out of time, you lose an extra life!  You have %d[NumLives] extra lives left.", nullptr);
    // Spells the single life out in words, so unlike the general message it holds no %d
    // placeholder and needs no number filled in.
    CLASS_PROPERTY(CJStringProperty, "Time Warning/Time Warning 1 Life Message", nullptr, m_TimeWarningOneLifeMessage,
                   PROPERTY_SHOWN, kLocalizedString,
                   "If you run out of time, you lose an extra life!.  You have one extra life left.", nullptr);
    CLASS_PROPERTY(CJStringProperty, "Time Warning/Extend Time Button", nullptr, m_ExtendTimeButton, PROPERTY_SHOWN,
                   kLocalizedString, "Extend Time", nullptr);
    CLASS_PROPERTY(CJStringProperty, "Time Warning/Extend Time Info", nullptr, m_ExtendTimeInfo, PROPERTY_SHOWN,
                   kLocalizedString, "Exchange one extra life for an extra %d[ExtraMinutes] minues.", nullptr);
    CLASS_PROPERTY(CJStringProperty, "Time Warning/Continue Button", nullptr, m_ContinueButton, PROPERTY_SHOWN,
                   kLocalizedString, "Risk It", nullptr);
    // The two adjacent literals join into one string; the space that ends the first keeps "level"
    // and "over" apart.
    CLASS_PROPERTY(CJStringProperty, "Time Warning/Continue Info", nullptr, m_ContinueInfo, PROPERTY_SHOWN,
                   kLocalizedString,
                   "Continue without buying extra time.  If you run out of time, you will have to start the level "
                   "over.",
                   nullptr);
    CLASS_PROPERTY(CJStringProperty, "Time Warning/Skip Button", nullptr, m_SkipButton, PROPERTY_SHOWN,
                   kLocalizedString, "Skip Level", nullptr);
    CLASS_PROPERTY(CJStringProperty, "Time Warning/Skip Info", nullptr, m_SkipInfo, PROPERTY_SHOWN, kLocalizedString,
                   "Give up on this level and try the next one.  This option will use one extra life.", nullptr);
}

// The texts start empty (their members are constructed before anything else runs); the property
// defaults then fill every member.
CBoardTransitionOptions::CBoardTransitionOptions()
    : m_DelayAfterLastMove(0.0f), m_FadeInTile(0.0f), m_SpreadToNeighborThreshold(0.0f),
      m_SpreadToDiagonalNeighborThreshold(0.0f), m_FadeInLevelCompleteStatsFor(0.0f),
      m_DelayBetweenCompleteAndStats(0.0f), m_DelayBeforeBonusStartsCounting(0.0f), m_CountBonusSecondsPerSecond(0.0f),
      m_DelayBeforeBonusAddedToScore(0.0f), m_ShowFinalStatsFor(0.0f)
{
    // Runs in the body because the members must be constructed before they are assigned. A member
    // without a CLASS_PROPERTY line above gets no default here, so a new float would stay at the
    // 0.0f of the initialiser list.
    ResetToDefaults();
}

CBoardTransitionOptions* GetBoardTransitionOptions()
{
    // Constructed on the first call rather than at program start, so the lookup does not depend on
    // the order in which the units' static initialisers run.
    static TNamedGeneralObject<CBoardTransitionOptions> s_Options("Board Transition Options");
    return s_Options.Get();
}

namespace {

// Kept until the process ends: readers may ask at any time.
std::optional<COptionsFile> g_ChannelSettings;

} // namespace

COptionsFile* GetChannelSettings()
{
    if (!g_ChannelSettings)
        g_ChannelSettings.emplace("Data2.dat", "Channel");
    // Points into the optional's own storage, so the pointer holds until ForgetChannelSettings
    // empties it.
    return &*g_ChannelSettings;
}

// Destroys the settings object, so a pointer obtained earlier from GetChannelSettings must not be
// used afterwards. Calling it before the settings were ever made does nothing.
void ForgetChannelSettings()
{
    g_ChannelSettings.reset();
}
