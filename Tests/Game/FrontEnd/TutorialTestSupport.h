// What the tests of the tutorial cards and of their callers share: the card files of every name the
// game looks up, the display options, a screen (a DejaVu font, the classic theme, an 800 x 600
// root) on which cards open, and the cards put back after every test.
#pragma once

#include "Game/Board/BoardTestSupport.h"
#include "FontTestSupport.h"
#include "WindowTestSupport.h"

#include "Font.h"
#include "FreeTypeFontFace.h"
#include "JWindowClassicTheme.h"
#include "PlayerStats.h"
#include "Stats.h"
#include "TestIsolation.h"
#include "Tutorials.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace TutorialTestSupport {

// Every card name the game looks up, after the unused first entry.
const char* const kCardNames[] = {
    "!None", "Flocktap", "Editor Intro", "Editor Help", "Zu Zode Continue", "Spawn Zu Zode", "Timer",
    "Power-up Shortcut Tip", "Swap to Match 3", "Stuck Section", "Locked Tile", "Undo Discovered", "Undo Avoided",
    "Wooden Boxes Are Special", "Boxes are broken", "Break This Box", "Try to beak boxes", "Power-up Ready",
    "Power-up Selected", "Power-up Not Charged",
};

// No card stays open into the next test, and the list reads its folder afresh.
inline const bool g_TutorialsReset = TestIsolation::AddReset([] {
    delete g_TutorialWindow;
    g_TutorialWindow = nullptr;
    SetTutorialWindowOpener(nullptr);
    CTutorialArray* cards = GetTutorialArray();
    cards->GetCount();
    cards->RemoveAll();
});

inline void WriteCard(const std::string& name, const std::string& lines)
{
    BoardTestSupport::WriteTextFile("Resources/" + name + ".Tutorial.txt", "CTutorial\r\n{\r\n" + lines + "}\r\n");
}

// A plain card for every name (a text, no picture; a continue button only when asked) and the
// display options with the extra lines; to be written before the lists start.
inline void WriteCards(bool withOkButton, const std::string& optionLines = "")
{
    for (const char* name : kCardNames)
        WriteCard(name, std::string("Text=") + name + "\r\nHas Ok Button=" + (withOkButton ? "1" : "0") + "\r\n");
    BoardTestSupport::WriteGeneralObject("Tutorial Display Options", "CTutorialDisplayOptions", optionLines);
}

inline int32_t Card(const char* name)
{
    return int32_t(GetTutorialArray()->FindIndexOrDie(name, -1));
}

// Every card counts as seen by the current player (nothing is saved): play without cards.
inline void MarkEveryCardSeen()
{
    CPlayerStats* player = GetStats().GetCurrentPlayer();
    if (!player)
        return;
    CTutorialHistory* history = GetTutorialHistory(player);
    for (uint32_t index = 1; index < GetTutorialArray()->GetCount(); ++index)
        if (!history->HasBeenDisplayed(int32_t(index)))
            history->m_TutorialIndexesHaveBeenDisplayed.Add(int32_t(index));
}

// The current player has seen no card.
inline void ForgetSeenCards()
{
    if (CPlayerStats* player = GetStats().GetCurrentPlayer())
        GetTutorialHistory(player)->m_TutorialIndexesHaveBeenDisplayed.SetCount(0);
}

// The point the open card was shown for; (-1, -1) when none is open or it points at nothing.
inline CPoint OpenCardTarget()
{
    CPoint target { -1, -1 };
    if (!g_TutorialWindow || !g_TutorialWindow->GetTarget(target))
        return CPoint { -1, -1 };
    return target;
}

// A screen for the cards: the window font, the classic theme and a root window that cards open on.
class CCardScreen
{
public:
    CCardScreen()
    {
        if (!g_pDefaultWindowFont) {
            FontTestSupport::PutFontFile("!default.ttf");
            RegisterFontFiles();
            m_Font.reset(new (__FILE__, __LINE__) CFont);
            m_Font->SetPointSize(12.0f);
            g_pDefaultWindowFont = m_Font.get();
        }
        if (!g_pDefaultSkinTheme) {
            g_pDefaultSkinTheme = GetClassicSkinTheme();
            m_SetTheme = true;
        }
        m_Root = new (__FILE__, __LINE__) WindowTestSupport::CProbeWindow(nullptr, "cards");
        m_Root->SetRectXYWH(0, 0, 800, 600);
        m_Root->SetFocus(true);
        SRoot() = m_Root;
        SetTutorialWindowOpener([](CJWindow* window) { SRoot()->OpenWindow(window, ePlaceNone); });
    }

    ~CCardScreen()
    {
        SetTutorialWindowOpener(nullptr);
        delete m_Root;
        SRoot() = nullptr;
        if (m_Font && g_pDefaultWindowFont == m_Font.get())
            g_pDefaultWindowFont = nullptr;
        if (m_SetTheme)
            g_pDefaultSkinTheme = nullptr;
    }

    CJWindow* GetRoot() const   { return m_Root; }
    void Update(float seconds)  { m_Root->Update(seconds); }

    // The open card fades out to its end (it goes with the root's update after it).
    void FinishClosing()
    {
        for (int update = 0; update < 200 && g_TutorialWindow && g_TutorialWindow->IsClosing(); ++update)
            Update(0.05f);
    }

    // The open card is closed with its close sound and has gone.
    void CloseCard()
    {
        CloseTutorialWindow();
        FinishClosing();
    }

private:
    static CJWindow*& SRoot()
    {
        static CJWindow* s_Root = nullptr;
        return s_Root;
    }

    std::unique_ptr<CFont> m_Font;
    CJWindow* m_Root = nullptr;
    bool m_SetTheme = false;
};

} // namespace TutorialTestSupport
