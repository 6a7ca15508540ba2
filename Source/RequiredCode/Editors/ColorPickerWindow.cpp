#include "ColorPickerWindow.h"

#include "BlitNormal.h"
#include "ColorPacking.h"
#include "Frame.h"
#include "JSlider.h"
#include "JStatic.h"
#include "OffsetClippedProxyFrame.h"
#include "Palette.h"

#include <string.h>

#include <initializer_list>

namespace {

const int kCursorOverField = 4;
const int kCursorPicking = 6;

const int kSwatchSize = 20;
const int kLabelWidth = CHueGradientControl::kWidth / 3;
// The slider's positions are lightness x 128: 0 (black) to 128 (white).
const uint32_t kLightnessSteps = 128;
const uint32_t kStartLightness = 64;
const int kPlacedRight = 640;               // the picker's right edge before its settings apply
const char kSettingsName[] = "ColorPickerWindow";

bool Inside(const CRect& r, const CPoint& p)
{
    return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
}

// A channel of 0 to 1 as a byte: x 255, truncated. Conversions stay in range; the clamp only
// keeps a rounding error from wrapping to the other end.
inline int ChannelToByte(float channel)
{
    const int value = int(channel * 255.0f);
    return value < 0 ? 0 : value > 255 ? 255 : value;
}

// The top edge of a control in its window's focus-border colour.
void DrawTopLine(CJWindow* window, COffsetClippedProxyFrame* frame)
{
    CRect line;
    line.Set(0, 0, window->GetWidth(), 1);
    frame->FillRect(line, window->GetFocusBorderColor());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CHueGradientControl
// ---------------------------------------------------------------------------------------------

CHueGradientControl::CHueGradientControl(CJWindow* parent)
    : CJWindow(parent, "~CHueGradientControl"), m_pImage(nullptr), m_Hue(0.0f), m_Saturation(0.0f),
      m_Lightness(0.5f), m_ShowImage(true)
{
    m_pImage = new (__FILE__, __LINE__) CFrame;
    m_pImage->Create(kWidth, kHeight, GetFrameBitDepth());
    SetSize(kWidth, kHeight);
    RebuildGradient();
}

CHueGradientControl::~CHueGradientControl()
{
    delete m_pImage;
    m_pImage = nullptr;
}

void CHueGradientControl::RebuildGradient()
{
    const int width = m_pImage->GetWidth();
    const int height = m_pImage->GetHeight();
    const int bytesPerPixel = m_pImage->GetBytesPerPixel();
    const size_t rowBytes = size_t(m_pImage->GetStride()) * size_t(bytesPerPixel);
    uint8_t* pixels = m_pImage->GetPixels();
    float hues[kWidth];
    for (int x = 0; x < width && x < kWidth; ++x)
        hues[x] = float(x) / float(width - 1) * 360.0f;
    // One pass over the image per depth, so that the depth is not asked again at every pixel.
    const int columns = width < kWidth ? width : kWidth;
    float channels[3 * kWidth];
    auto fill = [&](auto store) {
        for (int y = 0; y < height; ++y) {
            const float saturation = float(y) / float(height - 1);
            // The row's colours are converted together: the row shares saturation and lightness.
            HLSRowToRGB(hues, uint32_t(columns > 0 ? columns : 0), saturation, m_Lightness, channels);
            uint8_t* p = pixels + size_t(y) * rowBytes;
            const float* c = channels;
            for (int x = 0; x < columns; ++x, p += bytesPerPixel, c += 3)
                store(p, x, y, ChannelToByte(c[0]), ChannelToByte(c[1]), ChannelToByte(c[2]));
        }
    };
    switch (m_pImage->GetBitsPerPixel()) {
    case 32:
        fill([](uint8_t* p, int, int, int r, int g, int b) {
            p[0] = uint8_t(r);
            p[1] = uint8_t(g);
            p[2] = uint8_t(b);
            p[3] = 255;
        });
        break;
    case 24:
        fill([](uint8_t* p, int, int, int r, int g, int b) {
            p[0] = uint8_t(b);
            p[1] = uint8_t(g);
            p[2] = uint8_t(r);
        });
        break;
    case 16: {
        // The packing is the sum of each channel's own field (with or without the channel tables
        // built), so each channel's 256 fields are packed once here rather than at every pixel.
        uint16_t red[256], green[256], blue[256];
        for (uint32_t i = 0; i < 256; ++i) {
            red[i] = uint16_t(RGBTo565(i, 0, 0));
            green[i] = uint16_t(RGBTo565(0, i, 0));
            blue[i] = uint16_t(RGBTo565(0, 0, i));
        }
        fill([&](uint8_t* p, int, int, int r, int g, int b) {
            const uint16_t word = uint16_t(red[r] + green[g] + blue[b]);
            memcpy(p, &word, 2);
        });
        break;
    }
    default:
        // A palette frame: the nearest entry, found through the colour's own look-up.
        fill([this](uint8_t*, int x, int y, int r, int g, int b) {
            m_pImage->SetPixel(x, y, CPixelColor(r, g, b, 255));
        });
        break;
    }
}

void CHueGradientControl::SetLightness(float lightness)
{
    if (lightness == m_Lightness)
        return;
    m_Lightness = lightness;
    RebuildGradient();
}

void CHueGradientControl::Draw(COffsetClippedProxyFrame* frame)
{
    if (m_ShowImage)
        frame->BlitAt(m_pImage, 0, 0, &CBlitNormal::SInstance());
    DrawTopLine(this, frame);
}

int CHueGradientControl::OnMouseDrag(const CPoint& point, const CPoint& delta, unsigned buttons, CSequence*& cursor)
{
    if (!(buttons & 1) || !Inside(m_VisibleRect, point))
        return CJWindow::OnMouseDrag(point, delta, buttons, cursor);
    m_Saturation = float(point.y - m_AbsoluteRect.top) / float(GetHeight());
    m_Hue = float(point.x - m_AbsoluteRect.left) / float(GetWidth()) * 360.0f;
    NotifyParent(eNotifyChanged);
    cursor = GetCursorSequence(kCursorPicking);
    return 1;       // the press captures the mouse, so that the moves keep picking
}

CSequence* CHueGradientControl::GetCursor(const CPoint&)
{
    return GetCursorSequence(kCursorOverField);
}

// ---------------------------------------------------------------------------------------------
// CSelectedColorControl
// ---------------------------------------------------------------------------------------------

CSelectedColorControl::CSelectedColorControl(CJWindow* parent)
    : CJWindow(parent, "~CSelectedColorControl"), m_Color(255, 255, 255, 255)
{
    SetSize(kSwatchSize, kSwatchSize);
}

void CSelectedColorControl::Draw(COffsetClippedProxyFrame* frame)
{
    CRect all;
    all.Set(0, 0, GetWidth(), GetHeight());
    frame->FillRect(all, m_Color);
    DrawTopLine(this, frame);
}

// ---------------------------------------------------------------------------------------------
// CColorPickerWindow
// ---------------------------------------------------------------------------------------------

CColorPickerWindow::CColorPickerWindow(CJWindow* parent)
    : CJFrameWindow(parent, CJString("Color")), m_pHueLabel(nullptr), m_pSaturationLabel(nullptr),
      m_pLightnessLabel(nullptr), m_pLightnessSlider(nullptr), m_pField(nullptr), m_pSwatch(nullptr),
      m_pTargetColor(nullptr)
{
    AddCloseButton();

    // The three numbers share the width of the field above it, each keeping its place as its
    // text grows from "0" to "360" or "255".
    m_pHueLabel = new (__FILE__, __LINE__) CJStatic(this, "0");
    m_pSaturationLabel = new (__FILE__, __LINE__) CJStatic(this, "0");
    m_pLightnessLabel = new (__FILE__, __LINE__) CJStatic(this, "0");
    int placement = ePlaceClientTopLeft;
    for (CJStatic* label : { m_pHueLabel, m_pSaturationLabel, m_pLightnessLabel }) {
        label->SetAutoSize(0);
        label->SetWidth(kLabelWidth);
        AddChild(label, placement);
        placement = ePlaceRightOfPrevious;
    }
    for (CJStatic* label : { m_pHueLabel, m_pSaturationLabel, m_pLightnessLabel })
        label->SetAlignment(1);

    m_pField = new (__FILE__, __LINE__) CHueGradientControl(this);
    AddChild(m_pField, ePlaceBelow, m_pHueLabel);

    // Set before the slider joins the window, so that no notification arrives: the lightness
    // label keeps "0" until the slider moves.
    m_pLightnessSlider = new (__FILE__, __LINE__) CJSlider(this, kLightnessSteps + 1, 0);
    m_pLightnessSlider->SetValue(kStartLightness, 0);
    m_pLightnessSlider->SetWidth(m_pField->GetWidth());
    AddChild(m_pLightnessSlider, ePlaceBelowPrevious);

    m_pSwatch = new (__FILE__, __LINE__) CSelectedColorControl(this);
    AddChild(m_pSwatch, ePlaceRightOf, m_pField);
    m_pSwatch->SetColor(ComputeColor());

    CJStatic* hint = new (__FILE__, __LINE__) CJStatic(this, "Drag ");
    AddChild(hint, ePlaceBelow, m_pLightnessSlider);

    m_pHueLabel->SetAlignment(0);

    MoveTo(kPlacedRight - GetWidth(), 0);
    LoadWindowSettings(kSettingsName, 0);
}

void CColorPickerWindow::SetTargetColor(CPixelColor* target)
{
    m_pTargetColor = target;
    if (target)
        m_pSwatch->SetColor(*target);
}

CPixelColor CColorPickerWindow::ComputeColor() const
{
    float red, green, blue;
    HLSToRGB(m_pField->GetHue(), m_pField->GetSaturation(), m_pField->GetLightness(), red, green, blue);
    return CPixelColor(ChannelToByte(red), ChannelToByte(green), ChannelToByte(blue), 255);
}

void CColorPickerWindow::OnChildNotify(CJWindow* sender, int code)
{
    if (sender && sender == m_pField && code == eNotifyChanged) {
        m_pHueLabel->SetTextInt(int(m_pField->GetHue()));
        m_pSaturationLabel->SetTextInt(int(m_pField->GetSaturation() * 255.0f));
        const CPixelColor color = ComputeColor();
        m_pSwatch->SetColor(color);
        if (m_pTargetColor)
            *m_pTargetColor = color;
    } else if (sender && sender == m_pLightnessSlider && code == eNotifyChanged) {
        // The swatch and the target keep their colour until the next pick.
        const float lightness = float(m_pLightnessSlider->GetValue()) / float(kLightnessSteps);
        m_pField->SetLightness(lightness);
        m_pLightnessLabel->SetTextInt(int(lightness * 255.0f));
    }
    CJFrameWindow::OnChildNotify(sender, code);
}

CColorPickerWindow* OpenColorPickerOn(CJWindow* objectEditor, CPixelColor* target)
{
    CColorPickerWindow* picker = new (__FILE__, __LINE__) CColorPickerWindow(objectEditor);
    picker->SetTargetColor(target);
    objectEditor->OpenModalWindow(picker, ePlaceCentered);
    return picker;
}
