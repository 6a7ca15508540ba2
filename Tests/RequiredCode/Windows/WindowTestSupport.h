// The toolkit fixture: an 800 x 600 32-bit frame, DejaVu Sans as the default window font, a small
// test theme as the default theme, and a probe window that records what the tree does to it.
#pragma once

#include "FontTestSupport.h"
#include "Font.h"
#include "Frame.h"
#include "JWindow.h"
#include "JWindowClassicTheme.h"
#include "OffsetClippedProxyFrame.h"
#include "SkinTheme.h"
#include "WindowSkin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace WindowTestSupport {

// Records every window it initialises; can set the margins and the text colour as a theme may.
class CTestSkinTheme : public CSkinTheme
{
    DECLARE_CLASS_INFO(CTestSkinTheme, CSkinTheme)
public:
                        ~CTestSkinTheme() override              { DestructOwnProperties(); }
    void                InitWindow(CJWindow* window, CJWindow* parent) override;
    CFrame*             GetWindowTexture(CJWindow* window) override     { (void)window; return m_pTexture; }
    CButtonSkin*        CreateButtonSkin(CJButton* button) override;
    CStaticTextSkin*    CreateStaticTextSkin(CJStatic* staticText) override;
    CFrameWindowSkin*   CreateFrameWindowSkin(CJFrameWindow* frameWindow) override;

    int                 m_InitCount = 0;
    CJWindow*           m_pLastWindow = nullptr;
    CJWindow*           m_pLastParent = nullptr;
    int                 m_SetMargins = -1;      // pixels, when not -1
    int                 m_TextRed = -1;         // sets the text colour (red only) when not -1
    CFrame*             m_pTexture = nullptr;
};

class CProbeWindow : public CJWindow
{
public:
    CProbeWindow(CJWindow* parent, const char* text, std::vector<std::string>* log = nullptr)
        : CJWindow(parent, text), m_pLog(log) {}
    ~CProbeWindow() override
    {
        if (m_pLog)
            m_pLog->push_back(std::string("delete ") + GetTextCString());
    }
    int OnCloseRequest() override
    {
        ++m_CloseRequests;
        if (m_Refuse)
            return 0;
        if (m_KeepButAnswerYes)
            return 1;
        return CJWindow::OnCloseRequest();
    }
    void OnVisibilityChanged(bool visible) override
    {
        ++m_VisibilityChanges;
        CJWindow::OnVisibilityChanged(visible);
    }
    void OnChildNotify(CJWindow* sender, int code) override
    {
        m_Notices.push_back({ sender, code });
        CJWindow::OnChildNotify(sender, code);
    }
    void SaveWindowSettings(const char* name, int withSize) override
    {
        if (m_pLog)
            m_pLog->push_back(std::string("save ") + (name ? name : ""));
        CJWindow::SaveWindowSettings(name, withSize);
    }
    void Update(float seconds) override
    {
        ++m_Updates;
        CJWindow::Update(seconds);
    }
    void Draw(COffsetClippedProxyFrame* frame) override
    {
        if (m_Fill) {
            CRect r;
            r.Set(0, 0, GetWidth(), GetHeight());
            frame->FillRect(r, m_FillColor);
        }
        if (m_pLog)
            m_pLog->push_back(std::string("draw ") + GetTextCString());
        CJWindow::Draw(frame);
    }

    std::vector<std::string>*               m_pLog;
    std::vector<std::pair<CJWindow*, int>>  m_Notices;
    int     m_CloseRequests = 0;
    int     m_VisibilityChanges = 0;
    int     m_Updates = 0;
    bool    m_Refuse = false;
    bool    m_KeepButAnswerYes = false;
    bool    m_Fill = false;
    CPixelColor m_FillColor { 255, 0, 0, 255 };
};

class CWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetFrameBitDepth(32);
        FontTestSupport::PutFontFile("!default.ttf");
        RegisterFontFiles();
        m_Font.reset(new (__FILE__, __LINE__) CFont);
        m_Font->SetPointSize(12.0f);
        g_pDefaultWindowFont = m_Font.get();
        g_pDefaultSkinTheme = &m_Theme;
        m_Screen.Create(800, 600, 32);
        m_Screen.Fill(CPixelColor(0, 0, 0, 0));
    }

    // A font whose character height is exactly the height asked for (found by trying sizes).
    static void SetCharHeight(CFont& font, int height)
    {
        for (float points = 2.0f; points < 80.0f; points += 0.25f) {
            font.SetPointSize(points);
            if (font.GetCharHeight() == height)
                return;
        }
        FAIL() << "no point size gives character height " << height;
    }

    // The children's texts, front to back.
    static std::string Order(CJWindow* parent)
    {
        std::string order;
        for (CJWindow* w = parent->GetFirstChild(); w; w = w->GetNextSibling())
            order += w->GetTextCString();
        return order;
    }

    const uint8_t* Pixel(int x, int y) { return FontTestSupport::Pixel32(m_Screen, x, y); }

    CBlitTablesScope    m_Tables;
    std::unique_ptr<CFont> m_Font;     // made after the font file is registered
    CTestSkinTheme      m_Theme;
    CFrame              m_Screen;
};

// A window test over the classic theme with a root window covering the 800 x 600 screen.
class CClassicRootTest : public CWindowTest
{
protected:
    void SetUp() override
    {
        CWindowTest::SetUp();
        g_pDefaultSkinTheme = GetClassicSkinTheme();
        m_Root = new (__FILE__, __LINE__) CProbeWindow(nullptr, "root");
        m_Root->SetRectXYWH(0, 0, 800, 600);
    }
    void TearDown() override
    {
        delete m_Root;
    }

    CProbeWindow*       m_Root = nullptr;
};

} // namespace WindowTestSupport
