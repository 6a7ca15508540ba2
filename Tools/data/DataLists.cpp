#include "DataLists.h"

#include "FontList.h"
#include "FrameFilter.h"
#include "FrameList.h"
#include "FrameOverlayOptions.h"
#include "FreeTypeFontFace.h"
#include "SequenceList.h"
#include "SkinTheme.h"
#include "StandAloneFrame.h"

CFrameList* GetUserInterfaceTextures()
{
    static CFrameList s_List(CStandAloneFrame::SGetClassInfo());
    return &s_List;
}

void RegisterDataLists()
{
    GetFramesList()->SetFolder("Frames", "Resources", 0);
    GetFrameOverlayOptionsList()->SetFolder(kFrameOverlayOptionsListName, "Resources", 0);
    RegisterFontFiles();
    RegisterFontList();
    GetSkinThemeList()->SetFolder("Skin Themes", "Resources", 0);
    GetSequenceList()->SetFolder("Sequences", "Resources", 0);
    CFrameFilter chain;
    chain.AddFilter(FRAME_FILTER_CHANGE_BIT_DEPTH_DITHER);
    GetUserInterfaceTextures()->SetFilterChain(chain);
    GetUserInterfaceTextures()->SetFolder("User Interface Textures", "Resources/Editor UI/Textures", 0);
}
