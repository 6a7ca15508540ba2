// The video options dialog: its two pages, the Done button and the brightness slider's effect
// on the setting, the screen and the game.
#include "VideoOptions.h"

#include "GameBase.h"
#include "JButton.h"
#include "JSlider.h"
#include "JSolidWindow.h"
#include "JStatic.h"
#include "JTabControl.h"
#include "LocalizedString.h"
#include "Message.h"
#include "OptionsFile.h"
#include "ScreenFrame.h"

#include <math.h>

namespace {

CLocalizedString s_TitleText("Configure Video");
CLocalizedString s_GeneralText("General");
CLocalizedString s_InfoText("Info");
CLocalizedString s_BrightnessText("   Brightness:");
CLocalizedString s_PixelFormatText("Pixel Format:");
CLocalizedString s_BackBuffersText("Back Buffers:");
CLocalizedString s_VideoMemoryText("In Video memory");
CLocalizedString s_SystemMemoryText("In System memory");
CLocalizedString s_DoneText(" Done ");

const char kBrightnessKey[] = "Screen Brightness";
const char kLegacyColorModeKey[] = "Use Legacy Color Mode";
const int kAlignRight = 2;
const int kDoneButtonMarginUnits = 6;

// A page of the tab control: a plain solid window.
class CDialogPage : public CJSolidWindow
{
public:
    CDialogPage(CJWindow* parent, const CJString& title) : CJSolidWindow(parent, title) {}
};

CJStatic* NewRightAlignedLabel(CJWindow* parent, const CJString& text)
{
    CJStatic* label = new (__FILE__, __LINE__) CJStatic(parent, text);
    label->SetAlignment(kAlignRight);
    return label;
}

} // namespace

CVideoOptions::CVideoOptions(CJWindow* parent)
    : CMenuWindow(parent, s_TitleText.GetString()),
      m_pGeneralPage(nullptr),
      m_pInfoPage(nullptr),
      m_pTabControl(nullptr),
      m_pBrightnessLabel(nullptr),
      m_pBrightnessSlider(nullptr),
      m_pPixelFormatLabel(nullptr),
      m_pPixelFormatValue(nullptr),
      m_pBackBufferLabel(nullptr),
      m_pBackBufferValue(nullptr),
      m_pDoneButton(nullptr)
{
    BuildGeneralPage();
    BuildInfoPage();

    m_pTabControl = new (__FILE__, __LINE__) CJTabControl(this);
    m_pTabControl->AddPage(m_pGeneralPage);
    m_pTabControl->AddPage(m_pInfoPage);
    m_pTabControl->SelectPage(0, true);
    AddChild(m_pTabControl, ePlaceClientTopLeft);

    m_pDoneButton = new (__FILE__, __LINE__) CJButton(this, s_DoneText.GetString());
    AddChild(m_pDoneButton, ePlaceBelowCentered, m_pTabControl, kDefaultMargin, kDoneButtonMarginUnits);
    SetDefaultButton(m_pDoneButton);
    SetCancelButton(m_pDoneButton);
    AssignShortcutKeys();
}

CVideoOptions::~CVideoOptions()
{
    // The pages and controls are children and go with the window.
}

void CVideoOptions::BuildGeneralPage()
{
    m_pGeneralPage = new (__FILE__, __LINE__) CDialogPage(this, s_GeneralText.GetString());
    m_pBrightnessLabel = NewRightAlignedLabel(m_pGeneralPage, s_BrightnessText.GetString());
    m_pGeneralPage->AddChild(m_pBrightnessLabel, ePlaceClientTopLeft);

    m_pBrightnessSlider = new (__FILE__, __LINE__) CJSlider(m_pGeneralPage, kBrightnessSteps, 0);
    m_pGeneralPage->AddChild(m_pBrightnessSlider, ePlaceRightOf, m_pBrightnessLabel);
    // The page is not in the dialog yet: the slider's notice of its first value reaches nobody,
    // so opening the dialog writes nothing.
    const float brightness = GetOptionsFile().ReadFloat(kBrightnessKey, 1.0f);
    m_pBrightnessSlider->SetValue(uint32_t(SBrightnessToSliderValue(brightness)), 0);
    m_pBrightnessSlider->SetWidth(m_pBrightnessLabel->GetWidth());
    // A slider made wider than it was placed would hang over the page's edge.
    m_pGeneralPage->GrowToFitChild(m_pBrightnessSlider, kDefaultMargin);
}

void CVideoOptions::BuildInfoPage()
{
    m_pInfoPage = new (__FILE__, __LINE__) CDialogPage(this, s_InfoText.GetString());
    CScreenFrame* screen = GetScreenFrame();
    if (screen->GetBitsPerPixel() == 16) {
        m_pPixelFormatLabel = NewRightAlignedLabel(m_pInfoPage, s_PixelFormatText.GetString());
        m_pInfoPage->AddChild(m_pPixelFormatLabel, ePlaceClientTopLeft);
        // The placeholder gives the value its least width.
        m_pPixelFormatValue = new (__FILE__, __LINE__) CJStatic(m_pInfoPage, "xxxxxxxxx");
        m_pInfoPage->AddChild(m_pPixelFormatValue, ePlaceRightOf, m_pPixelFormatLabel);
        UpdatePixelFormatText();
    }

    m_pBackBufferLabel = NewRightAlignedLabel(m_pInfoPage, s_BackBuffersText.GetString());
    if (m_pPixelFormatLabel)
        m_pInfoPage->AddChild(m_pBackBufferLabel, ePlaceBelowRightAligned, m_pPixelFormatLabel);
    else
        m_pInfoPage->AddChild(m_pBackBufferLabel, ePlaceClientTopLeft);
    CJString buffers;
    buffers.Format("%d ", screen->GetBackBufferCount());
    buffers += (screen->AreBuffersInVideoMemory() ? s_VideoMemoryText : s_SystemMemoryText).GetString();
    m_pBackBufferValue = new (__FILE__, __LINE__) CJStatic(m_pInfoPage, buffers);
    m_pInfoPage->AddChild(m_pBackBufferValue, ePlaceRightOf, m_pBackBufferLabel);
    m_pInfoPage->AssignShortcutKeys();
}

void CVideoOptions::UpdatePixelFormatText()
{
    if (!m_pPixelFormatValue)
        return;
    CJString text(GetScreenFrame()->IsGreen6() ? "565" : "555");
    if (GetOptionsFile().ReadInt(kLegacyColorModeKey, 0) != 0)
        text += " Legacy Mode";
    m_pPixelFormatValue->SetText(text);
}

void CVideoOptions::LayoutDoneButton()
{
    m_pDoneButton->Place(ePlaceBelowCentered, m_pTabControl, kDefaultMargin, kDefaultMargin, 0);
}

void CVideoOptions::OnChildNotify(CJWindow* sender, int code)
{
    if (sender && sender == m_pDoneButton && code == eNotifyActivated) {
        OnCloseRequest();       // deletes the dialog: nothing may follow
        return;
    }
    if (sender && sender == m_pBrightnessSlider && code == eNotifyChanged) {
        const float brightness = SSliderValueToBrightness(m_pBrightnessSlider->GetValue());
        GetOptionsFile().WriteFloat(kBrightnessKey, brightness);
        GetScreenFrame()->SetBrightness(brightness);
        if (g_pGame) {
            CChangedGammaMessage message(brightness);
            g_pGame->HandleMessage(&message);
        }
    }
    CMenuWindow::OnChildNotify(sender, code);
}

float CVideoOptions::SSliderValueToBrightness(uint32_t value)
{
    return 1.0f + float(value) * 0.5f / 100.0f;
}

// Rounded, not truncated: most positions written by the slider read back a hair below their
// step (1.005 is stored as 1.00499...), and truncating would show the slider one step lower
// each time the dialog opens. Values outside the slider's range (a brightness set elsewhere,
// a damaged setting) show at the nearest end.
int CVideoOptions::SBrightnessToSliderValue(float brightness)
{
    const float position = floorf((brightness - 1.0f) * 200.0f + 0.5f);
    if (!(position >= 0.0f))
        return 0;
    if (position > float(kBrightnessSteps - 1))
        return int(kBrightnessSteps - 1);
    return int(position);
}
