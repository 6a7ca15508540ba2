// What the front-end menu tests share: the playfield tests' small game (the set "Standard" of
// three boards, the player "Ann", a current playfield, recording cues) with a first set "!None"
// that no menu lists, the "Template" board, the cell pictures a board preview draws, the skin
// theme of the level picture and the toolkit over the classic theme with an 800 x 600 root; the
// menus' own options, a set of mice of a chosen count, and the windows a menu opens in its place.
#pragma once

#include "Game/Play/PlayfieldTestSupport.h"
#include "SkinThemeTestSupport.h"
#include "WindowTestSupport.h"

#include "AudioOptionsBrinewick.h"
#include "Flocktap.h"
#include "Frame.h"
#include "FrameList.h"
#include "FrameOverlayOptions.h"
#include "JButton.h"
#include "JMessageBox.h"
#include "JWindowClassicTheme.h"
#include "MenuWindow.h"
#include "NamedGeneralObject.h"
#include "Playfield.h"
#include "VideoOptionsBrinewick.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

namespace MenuTestSupport {

using BoardTestSupport::WriteTextFile;

inline CFrame* SolidPicture(int width, int height, const CPixelColor& color)
{
    CFrame* picture = new (__FILE__, __LINE__) CFrame;
    picture->Create(uint32_t(width), uint32_t(height), 32);
    picture->Fill(color);
    return picture;
}

inline void WriteSet(const std::string& path, const char* className, const std::string& lines = "")
{
    WriteTextFile(path, std::string(className) + "\r\n{\r\n" + lines + "}\r\n");
}

// A set naming the board "One" the given number of times, with extra lines.
inline void WriteBoardsSet(const std::string& path, int boards, const std::string& lines = "")
{
    std::string text = lines + "Board List=Array\r\n{\r\nItem Count=" + std::to_string(boards) + "\r\n";
    for (int i = 0; i < boards; ++i)
        text += "Board=Boards/One\r\n";
    text += "}\r\n";
    WriteSet(path, "CBoardSetSeparateFiles", text);
}

// A set of mice with a fixed number of mice (none at first) and none to read.
class CCountedMice : public CFlocktap
{
public:
    uint32_t    GetMouseCount() override            { return m_Count; }
    CTapling*   GetMouse(uint32_t) override         { return nullptr; }
    void        Redetect() override                 {}
    uint32_t    m_Count = 0;
};

// The quit requests waiting in the event queue, taken out of it.
inline int TakeQuitEvents()
{
    int count = 0;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_QUITMASK) == 1)
        ++count;
    return count;
}

// The main menu's and the fish's options as the shipped defaults, for the lists' first reading.
inline void WriteMenuOptions()
{
    BoardTestSupport::WriteGeneralObject("Main Menu Options", "CMainMenuOptions");
    BoardTestSupport::WriteGeneralObject("Zu Zode Options", "CMyFishOptions");
}

// The picture a fish of no known kind shows, and the named objects read afresh from their files.
inline void AddUnknownFishAndRereadObjects()
{
    GetFramesList()->AddEntry(SolidPicture(8, 8, CPixelColor(0, 0, 0, 255)), "Unknown Fish");
    CNamedGeneralObjectBase::SForgetAll();
}

class MenuTest : public PlayfieldTestSupport::PlayfieldTest
{
protected:
    void SetUp() override
    {
        WriteFilesBeforeStart();
        WriteSet("Resources/!None.QZT", "CBoardSetAllSeparateFiles");
        WriteTextFile("Resources/Boards/Template.BoardLayout.txt", "CBoardLayout\r\n{\r\nComment=pattern\r\nSize=3,2\r\n}\r\n");
        WriteTextFile("Resources/Refused.Audio.txt", "CPlayfieldRecordingCue\r\n{\r\nLabel=Refused\r\n}\r\n");
        Build("Power-up Not Earned=Refused\r\n");

        CFrameList* frames = GetFramesList();
        const CPixelColor box(120, 80, 40, 255);
        for (int i = 1; i <= 10; ++i) {
            const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
            frames->AddEntry(SolidPicture(40, 40, box), ("Box" + number).c_str());
            frames->AddEntry(SolidPicture(40, 40, box), ("Strong Box" + number).c_str());
            if (i <= 5)
                frames->AddEntry(SolidPicture(40, 40, box), ("Broken Box " + number).c_str());
        }
        for (const char* name : { "lockedOverlay", "DoublelockedOverlay", "NoMove" })
            frames->AddEntry(SolidPicture(40, 40, box), name);
        CBrinewickPlayfield::SForgetCellPictures();
        GetFrameOverlayOptionsList()->AddEntry(new (__FILE__, __LINE__) CFrameOverlayOptions, "Untested Level");

        SkinThemeTestSupport::WriteTestThemeFiles({ "BrinewickAffiliate" });
        GetSkinThemeList()->SetFolder("Skin Themes", "Resources/Skin Themes", 0);

        SetFrameBitDepth(32);
        FontTestSupport::PutFontFile("!default.ttf");
        RegisterFontFiles();
        m_Font.reset(new (__FILE__, __LINE__) CFont);
        m_Font->SetPointSize(12.0f);
        g_pDefaultWindowFont = m_Font.get();
        g_pDefaultSkinTheme = GetClassicSkinTheme();
        m_Root = new (__FILE__, __LINE__) WindowTestSupport::CProbeWindow(nullptr, "root");
        m_Root->SetRectXYWH(0, 0, 800, 600);
        m_Root->SetFocus(true);     // the screen's root has the focus: windows opened on it take it
    }

    void TearDown() override
    {
        delete m_Root;
        m_Root = nullptr;
        PlayfieldTest::TearDown();
    }

    // Files a test needs in place before the lists are first read.
    virtual void WriteFilesBeforeStart() {}

    // The children of the root, front first, by their texts.
    std::string RootWindows()
    {
        std::string texts;
        for (CJWindow* w = m_Root->GetFirstChild(); w; w = w->GetNextSibling())
            texts += std::string(texts.empty() ? "" : "|") + w->GetTextCString();
        return texts;
    }

    // The front-most message box under the root, or null.
    CJMessageBox* FrontBox()
    {
        for (CJWindow* w = m_Root->GetFirstChild(); w; w = w->GetNextSibling())
            if (CJMessageBox* box = dynamic_cast<CJMessageBox*>(w))
                return box;
        return nullptr;
    }

    // A box's title, its text and its buttons' texts, joined by "|".
    static std::string Describe(CJMessageBox* box)
    {
        if (!box)
            return "<no box>";
        std::string text = box->GetTextCString();
        std::string label = box->GetLabel() ? box->GetLabel()->GetTextCString() : "";
        // Long texts are broken into lines at blanks.
        for (char& c : label)
            if (c == '\n')
                c = ' ';
        text += "|" + label;
        for (CJWindow* w = box->GetFirstChild(); w; w = w->GetNextSibling())
            if (dynamic_cast<CJButton*>(w))
                text += std::string("|[") + w->GetTextCString() + "]";
        return text;
    }

    // The box's button of that text, or null.
    static CJButton* BoxButton(CJMessageBox* box, const char* text)
    {
        for (CJWindow* w = box ? box->GetFirstChild() : nullptr; w; w = w->GetNextSibling())
            if (CJButton* button = dynamic_cast<CJButton*>(w))
                if (std::string(button->GetTextCString()) == text)
                    return button;
        return nullptr;
    }

    bool IsInTree(CJWindow* window)
    {
        for (CJWindow* w = m_Root->GetFirstChild(); w; w = w->GetNextSibling())
            if (w == window)
                return true;
        return false;
    }

    void UpdateRoot(float seconds = 0.01f)
    {
        m_Root->Update(seconds);
    }

    // Clicks the menu's button: a window of that class must open in front in the menu's place,
    // its way back leading to the menu. The window, or null (and a failure) when none opened.
    template <class TWindow>
    TWindow* OpenInPlaceOf(CMenuWindow* menu, CJButton* button)
    {
        button->Click();
        TWindow* window = dynamic_cast<TWindow*>(m_Root->GetFirstChild());
        EXPECT_NE(nullptr, window) << RootWindows();
        if (window) {
            EXPECT_EQ(menu, window->GetBackMenu());
        }
        return window;
    }

    // The menu's sound and display dialogs replace it, and it comes back when they close.
    template <class TMenu>
    void ExpectSoundAndDisplayDialogsInPlaceOf(TMenu* menu)
    {
        CAudioOptionsBrinewick* sound = OpenInPlaceOf<CAudioOptionsBrinewick>(menu, menu->GetAudioOptionButton());
        ASSERT_NE(nullptr, sound);
        delete sound;
        EXPECT_EQ(menu, m_Root->GetFirstChild());

        CVideoOptionsBrinewick* display = OpenInPlaceOf<CVideoOptionsBrinewick>(menu, menu->GetDisplayOptionButton());
        ASSERT_NE(nullptr, display);
        delete display;
        EXPECT_EQ(menu, m_Root->GetFirstChild());
    }

    CBlitTablesScope            m_Tables;
    std::unique_ptr<CFont>      m_Font;
    WindowTestSupport::CProbeWindow* m_Root = nullptr;
};

} // namespace MenuTestSupport
