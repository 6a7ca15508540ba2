// The fixture of the control tests: the input fixture (root screen window, scripted mouse, test
// clock, sound recorder) with a button skin that records what it is asked, commands that count
// their runs and a dialog to put controls in.
#pragma once

#include "WindowTestSupport.h"

#include "Command.h"
#include "GamePlugIn.h"
#include "JButton.h"
#include "Message.h"
#include "ScreenWindowTestSupport.h"

#include <string>
#include <vector>

namespace ButtonTestSupport {

using WindowTestSupport::CProbeWindow;

// Sizes the button to its text plus 10 pixels each way, counts its calls and consumes the
// messages of one type.
class CRecordingButtonSkin : public CButtonSkin
{
public:
    CRecordingButtonSkin(CJButton* button, int* destroyed) : CButtonSkin(button), m_pDestroyed(destroyed) {}
    ~CRecordingButtonSkin() override
    {
        if (m_pDestroyed)
            ++*m_pDestroyed;
    }
    bool HandleMessage(CMessage* message) override
    {
        return message->IsType("Skin Test Message");
    }
    void Draw(CFrameInterface*) override
    {
        ++m_Draws;
        m_FlashSeen = m_pButton->HasActivationFlash();
    }
    void SizeToText() override
    {
        ++m_Sizings;
        CFont* font = m_pButton->GetFont();
        m_pButton->SetSize(font->GetTextWidth(m_pButton->GetText()) + 20, font->GetLineHeight() + 20);
    }

    int*    m_pDestroyed;
    int     m_Draws = 0;
    int     m_Sizings = 0;
    bool    m_FlashSeen = false;
};

class CButtonTestTheme : public WindowTestSupport::CTestSkinTheme
{
public:
    CButtonSkin* CreateButtonSkin(CJButton* button) override
    {
        CRecordingButtonSkin* skin = new (__FILE__, __LINE__) CRecordingButtonSkin(button, &m_SkinsDestroyed);
        m_pLastSkin = skin;
        return skin;
    }
    CRecordingButtonSkin*   m_pLastSkin = nullptr;
    int                     m_SkinsDestroyed = 0;
};

class CCountingCommand : public CCommand
{
public:
    explicit CCountingCommand(int* runs, int* deleted = nullptr) : m_pRuns(runs), m_pDeleted(deleted) {}
    ~CCountingCommand() override
    {
        if (m_pDeleted)
            ++*m_pDeleted;
    }
    void Execute() override
    {
        ++*m_pRuns;
        if (m_pTimes)
            m_pTimes->push_back(WindowTestSupport::g_InputTestNow);
    }
    bool IsEnabled() override           { return m_Enabled; }
    bool HasEnableCheck() override      { return m_HasCheck; }

    int*                    m_pRuns;
    int*                    m_pDeleted;
    std::vector<uint32_t>*  m_pTimes = nullptr;     // the test clock at each run
    bool                    m_Enabled = true;
    bool                    m_HasCheck = false;
};

// A parent that records hover notices and child notices.
class CHoverProbe : public CProbeWindow
{
public:
    using CProbeWindow::CProbeWindow;
    void OnMouseHover(const CPoint& point) override
    {
        m_Hovers.push_back(point);
        CProbeWindow::OnMouseHover(point);
    }
    std::vector<CPoint> m_Hovers;
};

// Controls in a dialog at (100, 50), 400 x 300, on the root screen window over the 800 x 600
// frame, with the test clock, the scripted mouse and the sound recorder of the input fixture.
class CControlTest : public WindowTestSupport::CScreenWindowTest
{
protected:
    void SetUp() override
    {
        CScreenWindowTest::SetUp();
        g_pDefaultSkinTheme = &m_ButtonTheme;
        m_pDialog = new (__FILE__, __LINE__) CHoverProbe(nullptr, "dialog");     // takes the button theme
        m_pDialog->SetRectXYWH(100, 50, 400, 300);
        m_pRoot->AddChild(m_pDialog, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    }

    // Adds the control to the dialog at (x, y) without growing the dialog.
    template <class T>
    T* Put(T* control, int x, int y)
    {
        m_pDialog->AddChild(control, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
        control->MoveTo(x, y);
        return control;
    }
    // A screen point (dx, dy) from the window's top-left.
    static CPoint At(CJWindow* window, int dx, int dy)
    {
        CPoint p;
        p.x = window->GetAbsoluteRect().left + dx;
        p.y = window->GetAbsoluteRect().top + dy;
        return p;
    }
    static int Move(CJWindow* window, const CPoint& point)
    {
        CSequence* cursor = nullptr;
        const CPoint delta;
        return window->HandleMouseMove(point, delta, cursor);
    }
    // One frame of the root with the mouse at the point.
    void FrameAt(const CPoint& point, uint32_t buttons, uint32_t advanceMs = 16)
    {
        Frame(point.x, point.y, buttons, advanceMs);
    }
    void DrawTree()
    {
        m_pRoot->DrawTree();
    }
    CPixelColor Color(int x, int y)
    {
        CPixelColor c;
        m_Screen.GetPixelColor(x, y, c);
        return c;
    }
    static void SetEditorOpen(CJWindow* editor) { SetLevelEditorWindow(editor); }

    CButtonTestTheme        m_ButtonTheme;
    CHoverProbe*            m_pDialog = nullptr;
};

} // namespace ButtonTestSupport
