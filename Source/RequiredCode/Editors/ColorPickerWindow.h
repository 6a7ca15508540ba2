// The colour picker: a small "Color" window in which a colour is picked with the mouse from a
// hue-saturation field whose lightness a slider sets. Every pick goes into a swatch and, when the
// opener gave one, straight into a target colour (a member of the object being edited).
#pragma once

#include "JFrameWindow.h"
#include "PixelColor.h"

class CFrame;
class CJSlider;
class CJStatic;

// The field: hue from 0 at the left to 360 degrees at the right, saturation from 0 at the top to
// 1 at the bottom, all at one lightness. A press or a captured move over it picks.
class CHueGradientControl : public CJWindow
{
public:
    static const int    kWidth = 256;
    static const int    kHeight = 128;

    explicit            CHueGradientControl(CJWindow* parent);
                        ~CHueGradientControl() override;            // deletes the image

    void                Draw(COffsetClippedProxyFrame* frame) override;
    int                 OnMouseDrag(const CPoint& point, const CPoint& delta, unsigned buttons,
                                    CSequence*& cursor) override;
    CSequence*          GetCursor(const CPoint& point) override;

    // Draws every pixel of the image from its hue, saturation and the lightness (32,768
    // conversions): on construction and on each change of the lightness, never while picking.
    void                RebuildGradient();
    // Rebuilds only when the lightness changes.
    void                SetLightness(float lightness);

    float               GetHue() const                              { return m_Hue; }
    float               GetSaturation() const                       { return m_Saturation; }
    float               GetLightness() const                        { return m_Lightness; }
    CFrame*             GetImage() const                            { return m_pImage; }
    void                SetShowImage(bool show)                     { m_ShowImage = show; }

private:
    CFrame*             m_pImage;               // owned; kWidth x kHeight at the screen's depth
    float               m_Hue;                  // degrees, last picked
    float               m_Saturation;           // 0 to 1, last picked
    float               m_Lightness;            // 0 to 1, of the whole field
    bool                m_ShowImage;
};

// The swatch: a 20 x 20 square of the chosen colour.
class CSelectedColorControl : public CJWindow
{
public:
    explicit            CSelectedColorControl(CJWindow* parent);

    void                Draw(COffsetClippedProxyFrame* frame) override;

    const CPixelColor&  GetColor() const                            { return m_Color; }
    void                SetColor(const CPixelColor& color)          { m_Color = color; }

private:
    CPixelColor         m_Color;                // white until the first pick
};

class CColorPickerWindow : public CJFrameWindow
{
public:
    explicit            CColorPickerWindow(CJWindow* parent);

    void                OnChildNotify(CJWindow* sender, int code) override;

    // Remembers the target (not owned; null for none); a target's colour shows in the swatch.
    void                SetTargetColor(CPixelColor* target);
    // The colour of the field's hue, saturation and lightness: each channel x 255, truncated.
    CPixelColor         ComputeColor() const;

    CJStatic*           GetHueLabel() const                         { return m_pHueLabel; }
    CJStatic*           GetSaturationLabel() const                  { return m_pSaturationLabel; }
    CJStatic*           GetLightnessLabel() const                   { return m_pLightnessLabel; }
    CJSlider*           GetLightnessSlider() const                  { return m_pLightnessSlider; }
    CHueGradientControl* GetField() const                           { return m_pField; }
    CSelectedColorControl* GetSwatch() const                        { return m_pSwatch; }
    CPixelColor*        GetTargetColor() const                      { return m_pTargetColor; }

private:
    CJStatic*           m_pHueLabel;            // whole degrees of the last pick
    CJStatic*           m_pSaturationLabel;     // saturation x 255
    CJStatic*           m_pLightnessLabel;      // lightness x 255
    CJSlider*           m_pLightnessSlider;     // 0 to 128: lightness x 128
    CHueGradientControl* m_pField;
    CSelectedColorControl* m_pSwatch;
    CPixelColor*        m_pTargetColor;         // not owned; outlives the window (the picker is modal)
};

// The colour row's swatch: a picker on the member, modal in front of the object editor's parent
// (of the editor when it has none), centred.
CColorPickerWindow* OpenColorPickerOn(CJWindow* objectEditor, CPixelColor* target);
