// The "Configure Video" dialog: a brightness slider that writes "Screen Brightness" and applies
// it to the screen frame while it moves, and a page that tells how the screen is set up. The
// game's own video dialog derives from it and adds its controls to the first page.
#pragma once

#include "MenuWindow.h"

class CJButton;
class CJSlider;
class CJSolidWindow;
class CJStatic;
class CJTabControl;

class CVideoOptions : public CMenuWindow
{
public:
    explicit            CVideoOptions(CJWindow* parent);
                        ~CVideoOptions() override;

    // Done closes the dialog (nothing may touch it afterwards); a moved slider sets the
    // brightness. Everything else goes to the frame window.
    void                OnChildNotify(CJWindow* sender, int code) override;

    // Places the Done button again, centred below the tab control; subclasses call it after
    // they grew the pages.
    void                LayoutDoneButton();
    // The pixel-format value: "565" or "555", with " Legacy Mode" when the setting asks for
    // it. Does nothing without the pixel-format row (screens other than 16-bit).
    void                UpdatePixelFormatText();

    // The slider position of a brightness, and the brightness of a position (1.0 to 1.495).
    static int          SBrightnessToSliderValue(float brightness);
    static float        SSliderValueToBrightness(uint32_t value);

    CJSolidWindow*      GetGeneralPage() const                  { return m_pGeneralPage; }
    CJSolidWindow*      GetInfoPage() const                     { return m_pInfoPage; }
    CJTabControl*       GetTabControl() const                   { return m_pTabControl; }
    CJStatic*           GetBrightnessLabel() const              { return m_pBrightnessLabel; }
    CJSlider*           GetBrightnessSlider() const             { return m_pBrightnessSlider; }
    CJStatic*           GetPixelFormatLabel() const             { return m_pPixelFormatLabel; }
    CJStatic*           GetPixelFormatValue() const             { return m_pPixelFormatValue; }
    CJStatic*           GetBackBufferLabel() const              { return m_pBackBufferLabel; }
    CJStatic*           GetBackBufferValue() const              { return m_pBackBufferValue; }
    CJButton*           GetDoneButton() const                   { return m_pDoneButton; }

    static const uint32_t kBrightnessSteps = 100;   // slider positions 0 ... 99

protected:
    // All are children (or grandchildren) of the dialog and go with it.
    CJSolidWindow*      m_pGeneralPage;         // "General": the brightness row
    CJSolidWindow*      m_pInfoPage;            // "Info": pixel format and back buffers
    CJTabControl*       m_pTabControl;          // holds both pages, General first
    CJStatic*           m_pBrightnessLabel;
    CJSlider*           m_pBrightnessSlider;
    CJStatic*           m_pPixelFormatLabel;    // null unless the screen is 16-bit
    CJStatic*           m_pPixelFormatValue;    // null unless the screen is 16-bit
    CJStatic*           m_pBackBufferLabel;
    CJStatic*           m_pBackBufferValue;
    CJButton*           m_pDoneButton;          // default and cancel button

private:
    void                BuildGeneralPage();
    void                BuildInfoPage();
};
