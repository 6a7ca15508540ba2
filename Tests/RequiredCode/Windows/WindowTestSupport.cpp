// The test theme and the toolkit state put back around every test of this binary.
#include "WindowTestSupport.h"

#include "TestIsolation.h"

namespace WindowTestSupport {

IMPLEMENT_CLASS_INFO(CTestSkinTheme, 0.0f)
{
}

void CTestSkinTheme::InitWindow(CJWindow* window, CJWindow* parent)
{
    ++m_InitCount;
    m_pLastWindow = window;
    m_pLastParent = parent;
    if (m_SetMargins != -1) {
        window->SetOuterMargin(m_SetMargins);
        window->SetSiblingSpacing(m_SetMargins);
    }
    if (m_TextRed != -1)
        window->SetTextColor(m_TextRed, 0, 0);
}

namespace {

class CTestButtonSkin : public CButtonSkin
{
public:
    using CButtonSkin::CButtonSkin;
    void Draw(CFrameInterface*) override {}
    void SizeToText() override {}
};

class CTestStaticSkin : public CStaticTextSkin
{
public:
    using CStaticTextSkin::CStaticTextSkin;
};

const bool s_Registered = TestIsolation::AddReset(ResetWindowToolkitState);

} // namespace

CButtonSkin* CTestSkinTheme::CreateButtonSkin(CJButton* button)
{
    return new (__FILE__, __LINE__) CTestButtonSkin(button);
}

CStaticTextSkin* CTestSkinTheme::CreateStaticTextSkin(CJStatic* staticText)
{
    return new (__FILE__, __LINE__) CTestStaticSkin(staticText);
}

CFrameWindowSkin* CTestSkinTheme::CreateFrameWindowSkin(CJFrameWindow*)
{
    return nullptr;     // the frame window is not part of these tests
}

} // namespace WindowTestSupport
