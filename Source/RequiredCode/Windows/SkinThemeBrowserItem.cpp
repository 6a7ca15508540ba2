// The skin theme's picture in the asset browser: a sample frame window with a button, a check box,
// a static text and an edit field, built in the theme.
#include "SkinThemeBrowserItem.h"

#include "DirectoryTree.h"
#include "JButton.h"
#include "JCheckBox.h"
#include "JEdit.h"
#include "JFrameWindow.h"
#include "JStatic.h"
#include "OffsetClippedProxyFrame.h"
#include "ScreenWindow.h"
#include "ThemeSpecifier.h"

const float CSkinThemeBrowserItem::kRefreshSeconds = 0.25f;

CSkinThemeBrowserItem::CSkinThemeBrowserItem(CDirectoryTree* source, uint32_t index)
    : CImageBrowserItemBridge(source, index), m_ThemeIndex(int32_t(index)), m_pPreview(nullptr),
      m_RefreshCountdown(0.0f)
{
    BuildPreview();
}

CSkinThemeBrowserItem::~CSkinThemeBrowserItem()
{
    delete m_pPreview;
}

void CSkinThemeBrowserItem::BuildPreview()
{
    delete m_pPreview;
    m_pPreview = nullptr;

    // The theme is fetched from the list at every build, so an edited or reloaded one shows. The
    // specifier only hands its theme to the windows built with it; it is never in the tree.
    CThemeSpecifier specifier(m_ThemeIndex);
    CJFrameWindow* preview = new (__FILE__, __LINE__) CJFrameWindow(&specifier, CJString("Window"));

    CJButton* button = new (__FILE__, __LINE__) CJButton(preview, "Button");
    preview->AddChild(button, ePlaceClientTopLeft, nullptr, kDefaultMargin, kDefaultMargin, 0);
    CJCheckBox* checkBox = new (__FILE__, __LINE__) CJCheckBox(preview, "Check Box");
    preview->AddChild(checkBox, ePlaceRightOfPrevious, nullptr, kDefaultMargin, kDefaultMargin, 0);
    CJStatic* staticText = new (__FILE__, __LINE__) CJStatic(preview, "Static Text");
    preview->AddChild(staticText, ePlaceBelow, button, kDefaultMargin, kDefaultMargin, 0);
    CJEdit* edit = new (__FILE__, __LINE__) CJEdit(preview, CJString("Text Edit"));
    preview->AddChild(edit, ePlaceRightOfPrevious, nullptr, kDefaultMargin, kDefaultMargin, 0);

    m_pPreview = preview;
    m_RefreshCountdown = kRefreshSeconds;
}

void CSkinThemeBrowserItem::Draw(CFrameInterface* target, const CPoint& position)
{
    if (!target || !m_pPreview)
        return;
    COffsetClippedProxyFrame surface(target);
    surface.SetOffset(-position.x, -position.y);
    // Attached only for the draw: a sample left in the tree would be drawn, updated and clicked
    // as a window of the screen. Without a root window it is drawn on its own.
    CScreenWindow* root = CScreenWindow::GetInstance();
    if (root)
        root->AddChild(m_pPreview, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, 0);
    m_pPreview->MoveTo(position.x, position.y);
    m_pPreview->Draw(&surface);
    if (root)
        root->RemoveChild(m_pPreview);
}

void CSkinThemeBrowserItem::Animate(float seconds)
{
    m_RefreshCountdown -= seconds;
    if (m_RefreshCountdown <= 0.0f)
        BuildPreview();
    m_pPreview->Update(seconds);
}

void CSkinThemeBrowserItem::GetBounds(CRect& bounds)
{
    if (!m_pPreview)
        return;
    bounds.Set(-kBoundsMargin, -kBoundsMargin, m_pPreview->GetWidth() + kBoundsMargin,
               m_pPreview->GetHeight() + kBoundsMargin);
}

CImageBrowserItemBridge* CreateSkinThemeBrowserItem(CDirectoryTree* source, uint32_t index)
{
    return new (__FILE__, __LINE__) CSkinThemeBrowserItem(source, index);
}
