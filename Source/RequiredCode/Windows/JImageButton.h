// A push button drawn from pictures, one per state (down, hover, disabled, normal), for painted
// interfaces. It behaves as a push button; without pictures its skin draws it as one.
#pragma once

#include "JButton.h"

class CJImageButton : public CJButton
{
public:
    // The picture states, the indices of the pictures.
    enum EImageState : int
    {
        eImageDown = 0,
        eImageHover = 1,
        eImageDisabled = 2,
        eImageNormal = 3,
        eImageStateCount = 4
    };

    explicit            CJImageButton(CJWindow* parent);
                        CJImageButton(CJWindow* parent, const CJString& text, CJButton* group = nullptr);
                        ~CJImageButton() override;

    void                Draw(COffsetClippedProxyFrame* frame) override;
    void                DrawFocusRect(CFrameInterface* frame, const CPixelColor& color) override;  // none

    // ---- the image button's own virtual operations, in their fixed order ---------------------
    virtual void        SetState(int state);
    // Grows the button to its largest picture (never shrinks it) and returns to the normal state.
    virtual void        SizeToImages();
    // The picture through "Normal" with its hot spot at (x, y).
    virtual void        DrawImage(CFrameInterface* frame, CFrame* picture, int x, int y);

    // Each stores the picture of its state (not owned; null removes it), then SizeToImages.
    void                SetDownImage(CFrame* picture);
    void                SetHoverImage(CFrame* picture);
    void                SetDisabledImage(CFrame* picture);
    void                SetNormalImage(CFrame* picture);

    // The state from the button's: run at every draw; a pending activation flash is consumed.
    void                UpdateState();
    int                 GetState() const                        { return m_State; }
    CFrame*             GetImage(int state) const               { return m_pImages[state]; }

private:
    void                InitImageButton();
    void                SetImage(int state, CFrame* picture);

    CFrame*             m_pImages[eImageStateCount];    // by picture state; not owned
    int                 m_State;                        // EImageState
};
