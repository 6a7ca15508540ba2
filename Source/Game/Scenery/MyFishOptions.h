// The Zu Zode screen's tuning object ("Zu Zode Options" of the general objects): the captions
// and help texts of its buttons, its skin, the hover box's colours and the fish buttons' pictures
// and placements. The main menu borrows the hover box's colours.
#pragma once

#include "LocalizedTextTable.h"
#include "Object.h"
#include "PixelColor.h"

#include <stdint.h>

class CMyFishOptions : public CObject
{
    DECLARE_CLASS_INFO(CMyFishOptions, CObject)
public:
                        CMyFishOptions();
                        ~CMyFishOptions() override          { DestructOwnProperties(); }

    CTranslatableString m_EmptyName;
    CTranslatableString m_EmptyInformation;
    CTranslatableString m_HideButtonsName;
    CTranslatableString m_HideButtonsInformation;
    CTranslatableString m_MainMenuName;
    CTranslatableString m_MainMenuInformationWithGame;  // Main Menu's help during a game
    CTranslatableString m_MainMenuInformationNoGame;    // and from the main menu
    // The screen-saver offer: stored, never shown (this platform has no screen-saver folder).
    int32_t             m_SaverInstallSkinTheme;
    CTranslatableString m_SaverInstallTitle;
    CTranslatableString m_SaverInstallName;
    CTranslatableString m_SaverInstallInformation;
    CTranslatableString m_SaverInstallConfirmation;
    CTranslatableString m_SaverInstallSuccessful;
    CTranslatableString m_SaverInstallFailure;
    CTranslatableString m_SaverInstallAccept;
    CTranslatableString m_SaverInstallCancel;
    CTranslatableString m_ContinueName;
    CTranslatableString m_ContinueInformation;
    int32_t             m_SkinTheme;                    // skin of the screen
    CPixelColor         m_HoverTextBackground;          // fill of the hover box; alpha 0: none
    CPixelColor         m_HoverTextOutline;             // its outline; alpha 0: none
    int32_t             m_FishButtonHover;              // frame-list indexes of the fish buttons' pictures
    int32_t             m_FishButtonActive;
    int32_t             m_FishButtonInactive;
    int32_t             m_UnknownFish;                  // a kind not yet seen
    int32_t             m_FishLightOn;
    int32_t             m_FishLightOff;
    int32_t             m_FishUnlocked;                 // sequence-list index
    int32_t             m_SpawnXOffset;                 // pixels from a button's centre
    int32_t             m_SpawnYOffset;
    int32_t             m_DotXOffset;
    int32_t             m_DotYSpacing;
    CPixelColor         m_DisabledColor;                // tint of a locked kind's picture
    float               m_FlashNewFishFor;              // seconds
    float               m_FlashNewFishAfter;            // seconds of delay
};

// "Zu Zode Options", looked up once and class-checked at every call; a missing name or an item of
// another class ends the program.
CMyFishOptions*         GetMyFishOptions();
