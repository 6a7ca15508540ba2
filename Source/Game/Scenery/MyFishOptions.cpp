// The Zu Zode screen's tuning object.
#include "MyFishOptions.h"

#include "FrameList.h"
#include "ListChoiceProperty.h"
#include "NamedGeneralObject.h"
#include "PropertyTypes.h"
#include "SequenceList.h"
#include "SkinTheme.h"
#include "ValueProperties.h"

// The class registers from this unit's static initialiser; the properties in the order of the
// object's file and editor.
IMPLEMENT_CLASS_INFO(CMyFishOptions, 0.0f)
{
    // Captions and help texts come in pairs: the "Name" property holds a button's caption, the
    // "Information" property its help. The text after kLocalizedString is the default that
    // ResetToDefaults puts into the member.
    CLASS_PROPERTY(CJStringProperty, "Empty Name", nullptr, m_EmptyName, PROPERTY_SHOWN, kLocalizedString, "Empty",
                   nullptr);
    // The default ends in a space, which is part of the text; a comparison with it has to include
    // that space.
    CLASS_PROPERTY(CJStringProperty, "Empty Information", nullptr, m_EmptyInformation, PROPERTY_SHOWN,
                   kLocalizedString, "Send the fish to a happy place and a slight change of the scenery ", nullptr);
    CLASS_PROPERTY(CJStringProperty, "Hide Buttons Name", nullptr, m_HideButtonsName, PROPERTY_SHOWN,
                   kLocalizedString, "Hide Buttons", nullptr);
    CLASS_PROPERTY(CJStringProperty, "Hide Buttons Information", nullptr, m_HideButtonsInformation, PROPERTY_SHOWN,
                   kLocalizedString, "It's like a screen saver only not", nullptr);
    CLASS_PROPERTY(CJStringProperty, "Main Menu Name", nullptr, m_MainMenuName, PROPERTY_SHOWN, kLocalizedString,
                   "Main Menu", nullptr);
    // Main Menu has one caption but two help texts. This one promises saved progress, so it fits
    // only while a game is running. The adjacent literals are joined by the language, which is why
    // "left " keeps its space before "off".
    CLASS_PROPERTY(CJStringProperty, "Main Menu Information With Game In Progress", nullptr,
                   m_MainMenuInformationWithGame, PROPERTY_SHOWN, kLocalizedString,
                   "Stop playing for now. Your progress will be saved and next time you will continue where you left "
                   "off",
                   nullptr);
    // A member of its own, so rewording the help for one situation leaves the other alone.
    CLASS_PROPERTY(CJStringProperty, "Main Menu Information No Game In Progress", nullptr, m_MainMenuInformationNoGame,
                   PROPERTY_SHOWN, kLocalizedString, "", nullptr);
    // The offer is not shown on this platform, but its properties stay registered. Taking one out
    // would drop it from the object's file and editor, and its text member would stay empty after
    // construction.
    CLASS_PROPERTY(CListProperty, "Screen Saver/Saver Install JWindow Skin Theme", nullptr, m_SaverInstallSkinTheme,
                   PROPERTY_SHOWN, GetSkinThemeList(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CJStringProperty, "Screen Saver/Saver Install Title", nullptr, m_SaverInstallTitle, PROPERTY_SHOWN,
                   kLocalizedString, "Zu Zode Screensaver", nullptr);
    CLASS_PROPERTY(CJStringProperty, "Screen Saver/Saver Install Name", nullptr, m_SaverInstallName, PROPERTY_SHOWN,
                   kLocalizedString, "Screensaver", nullptr);
    CLASS_PROPERTY(CJStringProperty, "Screen Saver/Saver Install Information", nullptr, m_SaverInstallInformation,
                   PROPERTY_SHOWN, kLocalizedString,
                   "Set your currently active screen saver to the Marlowind Zu Zode screen saver", nullptr);
    // Worded as a yes-or-no question, which the accept and cancel captions below answer; a change
    // to one of the three has to suit the others.
    CLASS_PROPERTY(CJStringProperty, "Screen Saver/Saver Install Confirmation", nullptr, m_SaverInstallConfirmation,
                   PROPERTY_SHOWN, kLocalizedString,
                   "Do you want to set the Marlowind Zu Zode screen as your screen saver?", nullptr);
    CLASS_PROPERTY(CJStringProperty, "Screen Saver/Saver Install Successful", nullptr, m_SaverInstallSuccessful,
                   PROPERTY_SHOWN, kLocalizedString, "Marlowind is now set as your current screen saver", nullptr);
    CLASS_PROPERTY(CJStringProperty, "Screen Saver/Saver Install Failure", nullptr, m_SaverInstallFailure,
                   PROPERTY_SHOWN, kLocalizedString, "Attempt to set screen saver failed", nullptr);
    CLASS_PROPERTY(CJStringProperty, "Screen Saver/Saver Install Accept", nullptr, m_SaverInstallAccept,
                   PROPERTY_SHOWN, kLocalizedString, "Yes Please", nullptr);
    CLASS_PROPERTY(CJStringProperty, "Screen Saver/Saver Install Cancel", nullptr, m_SaverInstallCancel,
                   PROPERTY_SHOWN, kLocalizedString, "No Thanks", nullptr);
    CLASS_PROPERTY(CJStringProperty, "Continue Name", nullptr, m_ContinueName, PROPERTY_SHOWN, kLocalizedString,
                   "Continue", nullptr);
    CLASS_PROPERTY(CJStringProperty, "Continue Information", nullptr, m_ContinueInformation, PROPERTY_SHOWN,
                   kLocalizedString, "Play the next level", nullptr);
    // Chooses from the same theme list as the installer window, but into a separate member, so the
    // two skins can differ.
    CLASS_PROPERTY(CListProperty, "JWindow Skin Theme", nullptr, m_SkinTheme, PROPERTY_SHOWN, GetSkinThemeList(),
                   nullptr, nullptr, 0);
    // SetHasAlpha is called on the property that the macro yields. The alpha matters here because
    // 0 switches the fill off. The main menu uses this colour as well, so a change shows up there
    // too.
    CLASS_PROPERTY(CColorProperty, "Hover Text Background", nullptr, m_HoverTextBackground, PROPERTY_SHOWN, 0, 0, 0,
                   255, nullptr)
        ->SetHasAlpha(true);
    // Carries its own alpha apart from the fill's, so a box can have an outline without a fill, or
    // the reverse.
    CLASS_PROPERTY(CColorProperty, "Hover Text Outline", nullptr, m_HoverTextOutline, PROPERTY_SHOWN, 0, 0, 0, 255,
                   nullptr)
        ->SetHasAlpha(true);
    // The picture members hold indexes into the frame list, not pointers, so a value means nothing
    // without GetFramesList.
    CLASS_PROPERTY(CListProperty, "Fish Buttons/Fish Button Hover", nullptr, m_FishButtonHover, PROPERTY_SHOWN,
                   GetFramesList(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Fish Buttons/Fish Button Active", nullptr, m_FishButtonActive, PROPERTY_SHOWN,
                   GetFramesList(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Fish Buttons/Fish Button Inactive", nullptr, m_FishButtonInactive, PROPERTY_SHOWN,
                   GetFramesList(), nullptr, nullptr, 0);
    // The one frame choice here that passes a name where its neighbours pass null.
    CLASS_PROPERTY(CListProperty, "Fish Buttons/Unknown Fish", nullptr, m_UnknownFish, PROPERTY_SHOWN,
                   GetFramesList(), "Unknown Fish", nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Fish Buttons/Fish Light On", nullptr, m_FishLightOn, PROPERTY_SHOWN,
                   GetFramesList(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Fish Buttons/Fish Light Off", nullptr, m_FishLightOff, PROPERTY_SHOWN,
                   GetFramesList(), nullptr, nullptr, 0);
    // Indexes the sequence list, unlike the pictures above. Looking this number up in the frame
    // list would fetch an unrelated entry.
    CLASS_PROPERTY(CListProperty, "Fish Buttons/Fish Unlocked", nullptr, m_FishUnlocked, PROPERTY_SHOWN,
                   GetSequenceList(), nullptr, nullptr, 0);
    // Whole pixels measured from the button's centre, so a button picture of another size may call
    // for other offsets.
    CLASS_PROPERTY(CIntProperty, "Fish Buttons/Spawn X Offset", nullptr, m_SpawnXOffset, PROPERTY_SHOWN, 40, nullptr,
                   0, 0);
    CLASS_PROPERTY(CIntProperty, "Fish Buttons/Spawn Y Offset", nullptr, m_SpawnYOffset, PROPERTY_SHOWN, 40, nullptr,
                   0, 0);
    CLASS_PROPERTY(CIntProperty, "Fish Buttons/Dot X Offset", nullptr, m_DotXOffset, PROPERTY_SHOWN, 40, nullptr, 0,
                   0);
    CLASS_PROPERTY(CIntProperty, "Fish Buttons/Dot Y Spacing", nullptr, m_DotYSpacing, PROPERTY_SHOWN, 10, nullptr,
                   0, 0);
    // Tints the picture of a locked kind, with an alpha that can be edited like those of the hover
    // colours.
    CLASS_PROPERTY(CColorProperty, "Fish Buttons/Disabled Color", nullptr, m_DisabledColor, PROPERTY_SHOWN, 0, 0, 0,
                   255, nullptr)
        ->SetHasAlpha(true);
    // The value is in seconds, so code that counts updates must convert it: at 60 updates a second
    // the default 2.0 is 120 updates.
    CLASS_PROPERTY(CFloatProperty, "Fish Buttons/Flash New Fish for", "Seconds", m_FlashNewFishFor, PROPERTY_SHOWN,
                   2.0f, nullptr, 0.0f, 0.0f, 0.0f);
    // Also seconds, but a delay rather than a duration; the default 3.0 is 180 updates at the same
    // rate.
    CLASS_PROPERTY(CFloatProperty, "Fish Buttons/Flash New Fish after", "Second delay", m_FlashNewFishAfter,
                   PROPERTY_SHOWN, 3.0f, nullptr, 0.0f, 0.0f, 0.0f);
}

// The texts start empty; the property defaults then fill every member.
CMyFishOptions::CMyFishOptions()
    : m_SaverInstallSkinTheme(0), m_SkinTheme(0), m_FishButtonHover(0), m_FishButtonActive(0),
      m_FishButtonInactive(0), m_UnknownFish(0), m_FishLightOn(0), m_FishLightOff(0), m_FishUnlocked(0),
      m_SpawnXOffset(0), m_SpawnYOffset(0), m_DotXOffset(0), m_DotYSpacing(0), m_FlashNewFishFor(0.0f),
      m_FlashNewFishAfter(0.0f)
{
    // Comes in the constructor body, when all members exist. The zeros of the initialiser list
    // last just until this call: m_SpawnXOffset goes from 0 to 40 and m_FlashNewFishFor from 0.0
    // to 2.0.
    ResetToDefaults();
}

CMyFishOptions* GetMyFishOptions()
{
    // Built on the first call, not at program start. The class registers in a static initialiser,
    // and the order of those between units is not fixed, so the first call belongs after static
    // initialisation. The name has to match that of the stored object exactly.
    static TNamedGeneralObject<CMyFishOptions> s_Options("Zu Zode Options");
    return s_Options.Get();
}
