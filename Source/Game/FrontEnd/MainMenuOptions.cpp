// The main menu's tuning object.
#include "MainMenuOptions.h"

#include "FontList.h"
#include "Frame.h"
#include "FrameOverlayOptions.h"
#include "ListChoiceProperty.h"
#include "NamedGeneralObject.h"
#include "PropertyTypes.h"
#include "SkinTheme.h"
#include "ValueProperties.h"

// The class registers from this unit's static initialiser; the properties in the order of the
// object's file and editor.
IMPLEMENT_CLASS_INFO(CMainMenuOptions, 0.0f)
{
    // Registration order is also file and editor order, so moving an entry changes both. The
    // members hold plain int32_t indices into the lists named here, with no pointer kept.
    CLASS_PROPERTY(CListProperty, "JWindow Skin Theme", nullptr, m_SkinTheme, PROPERTY_SHOWN, GetSkinThemeList(),
                   nullptr, nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Frame Overlay", nullptr, m_FrameOverlay, PROPERTY_SHOWN,
                   GetFrameOverlayOptionsList(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Player Welcome Frame Overlay", nullptr, m_PlayerWelcomeFrameOverlay,
                   PROPERTY_SHOWN, GetFrameOverlayOptionsList(), nullptr, nullptr, 0);
    // With the default size below, the click area spans x 185 to 608 and y 0 to 75.
    CLASS_PROPERTY(CPointProperty, "Click To Charge Player Pos", nullptr, m_ChangePlayerPos, PROPERTY_SHOWN, 185, 0,
                   nullptr);
    CLASS_PROPERTY(CPointProperty, "Click To Charge Player Size", nullptr, m_ChangePlayerSize, PROPERTY_SHOWN, 423,
                   75, nullptr);
    // By default the hover box covers x 600 to 780 and y 250 to 330.
    CLASS_PROPERTY(CPointProperty, "Hover Info Pos", nullptr, m_HoverInfoPos, PROPERTY_SHOWN, 600, 250, nullptr);
    CLASS_PROPERTY(CPointProperty, "Hover Info Size", nullptr, m_HoverInfoSize, PROPERTY_SHOWN, 180, 80, nullptr);
    CLASS_PROPERTY(CListProperty, "Hover Info Font", nullptr, m_HoverInfoFont, PROPERTY_SHOWN, GetFontList(),
                   nullptr, nullptr, 0);
    CLASS_PROPERTY(CPointProperty, "First Button Position", nullptr, m_FirstButtonPosition, PROPERTY_SHOWN, 0, 0,
                   nullptr);
    CLASS_PROPERTY(CIntProperty, "Space Between Buttons", "Pixels", m_SpaceBetweenButtons, PROPERTY_SHOWN, 0,
                   nullptr, 0, 0);
    // The label and help text entries hold the English wording as the default and are marked
    // kLocalizedString.
    CLASS_PROPERTY(CJStringProperty, "Play Game", nullptr, m_PlayGame, PROPERTY_SHOWN, kLocalizedString,
                   "Play Game", nullptr);
    CLASS_PROPERTY(CJStringProperty, "Play Game Hover Text", nullptr, m_PlayGameHoverText, PROPERTY_SHOWN,
                   kLocalizedString, "Let the fun begin", nullptr);
    CLASS_PROPERTY(CJStringProperty, "Relaxed Play", nullptr, m_RelaxedPlay, PROPERTY_SHOWN, kLocalizedString,
                   "Relaxed Play", nullptr);
    CLASS_PROPERTY(CJStringProperty, "Relaxed Play Hover Text", nullptr, m_RelaxedPlayHoverText, PROPERTY_SHOWN,
                   kLocalizedString, "A slower paced more of play with no time presure", nullptr);
    CLASS_PROPERTY(CJStringProperty, "High Scores", nullptr, m_HighScores, PROPERTY_SHOWN, kLocalizedString,
                   "High Scores", nullptr);
    CLASS_PROPERTY(CJStringProperty, "Change Player", nullptr, m_ChangePlayer, PROPERTY_SHOWN, kLocalizedString,
                   "Change Player", nullptr);
    CLASS_PROPERTY(CJStringProperty, "Change Player Hover Text", nullptr, m_ChangePlayerHoverText, PROPERTY_SHOWN,
                   kLocalizedString, "Click to change the name of the player", nullptr);
    CLASS_PROPERTY(CJStringProperty, "Flocktap", nullptr, m_Flocktap, PROPERTY_SHOWN, kLocalizedString, "Flocktap",
                   nullptr);
    CLASS_PROPERTY(CJStringProperty, "Flocktap Hover Text", nullptr, m_FlocktapHoverText, PROPERTY_SHOWN,
                   kLocalizedString, "Multipler players join the fun on the same computer", nullptr);
    CLASS_PROPERTY(CJStringProperty, "Zu Zode", nullptr, m_ZuZode, PROPERTY_SHOWN, kLocalizedString, "Zu Zode",
                   nullptr);
    CLASS_PROPERTY(CJStringProperty, "Zu Zode Hover Text", nullptr, m_ZuZodeHoverText, PROPERTY_SHOWN,
                   kLocalizedString, "View all the fish you have discovered so far", nullptr);
    CLASS_PROPERTY(CJStringProperty, "Options", nullptr, m_Options, PROPERTY_SHOWN, kLocalizedString, "Options",
                   nullptr);
    CLASS_PROPERTY(CJStringProperty, "Options Hover Text", nullptr, m_OptionsHoverText, PROPERTY_SHOWN,
                   kLocalizedString, "Sound and Display settings, downloads, scores, level editor...", nullptr);
    CLASS_PROPERTY(CJStringProperty, "Exit", nullptr, m_Exit, PROPERTY_SHOWN, kLocalizedString, "Exit", nullptr);
    CLASS_PROPERTY(CJStringProperty, "Exit Hover Text", nullptr, m_ExitHoverText, PROPERTY_SHOWN, kLocalizedString,
                   "", nullptr);
    // Off by default.
    CLASS_PROPERTY(CBoolProperty, "Stretch All Buttons To Widest Width", nullptr, m_StretchAllButtons,
                   PROPERTY_SHOWN, 0u, nullptr);
    CLASS_PROPERTY(CIntProperty, "Window Y Position", nullptr, m_WindowYPosition, PROPERTY_SHOWN, 300, nullptr, 0,
                   0);
    // The logo is anchored by its bottom right corner, so a smaller logo moves its top left corner
    // and not this point. At the full default size of 200 by 61, the top left corner lies at (590,
    // 518).
    CLASS_PROPERTY(CPointProperty, "Channel Logo Bottom Right Position", nullptr, m_ChannelLogoBottomRight,
                   PROPERTY_SHOWN, 790, 579, nullptr);
    // This is a bound and not a target size: a 400 by 100 logo is halved to 200 by 50, while a 100
    // by 30 logo keeps its size.
    CLASS_PROPERTY(CPointProperty, "Channel Logo Max Size", nullptr, m_ChannelLogoMaxSize, PROPERTY_SHOWN, 200, 61,
                   nullptr);
}

// The texts start empty; the property defaults then fill every member.
CMainMenuOptions::CMainMenuOptions()
    : m_SkinTheme(0), m_FrameOverlay(0), m_PlayerWelcomeFrameOverlay(0), m_HoverInfoFont(0),
      m_SpaceBetweenButtons(0), m_StretchAllButtons(0), m_WindowYPosition(0), m_pChannelLogo(nullptr)
{
    // This must run in the body, when the string and point members are already constructed. It
    // replaces the zeros of the initialiser list, but the logo is not a registered property, so
    // its null stays until SetChannelLogo.
    ResetToDefaults();
}

// The logo has to be freed by hand because it is not among the registered properties.
CMainMenuOptions::~CMainMenuOptions()
{
    delete m_pChannelLogo;
    m_pChannelLogo = nullptr;
    // The property members are still alive here, since C++ destroys them only after this body
    // ends.
    DestructOwnProperties();
}

// The caller must not delete the frame after handing it over, and a pointer taken earlier from
// GetChannelLogo dangles once a different logo is set. Passing null just drops the current logo.
void CMainMenuOptions::SetChannelLogo(CFrame* logo)
{
    // Setting the logo that is already held must not delete it, or the member would keep a pointer
    // to a freed frame.
    if (logo != m_pChannelLogo)
        delete m_pChannelLogo;
    m_pChannelLogo = logo;
}

// The function-local static delays the lookup to the first call, so it does not depend on the
// order in which units run their static initialisers.
CMainMenuOptions* GetMainMenuOptions()
{
    static TNamedGeneralObject<CMainMenuOptions> s_Options("Main Menu Options");
    return s_Options.Get();
}
