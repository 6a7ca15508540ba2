// A check box drawn from pictures: box pictures for pressed, hover and normal, a tick picture,
// and a background per checked state behind the label. It behaves as the plain check box; a
// missing picture falls back to the plain drawing.
#pragma once

#include "JCheckBox.h"

class CJImageCheckBox : public CJCheckBox
{
public:
    explicit            CJImageCheckBox(CJWindow* parent);
                        CJImageCheckBox(CJWindow* parent, const CJString& text, CJButton* group = nullptr);

    void                DrawBoxPressed(CFrameInterface* frame, int x, int y) override;
    void                DrawBoxHover(CFrameInterface* frame, int x, int y) override;
    void                DrawBox(CFrameInterface* frame, int x, int y) override;
    void                DrawTick(CFrameInterface* frame, int x, int y) override;
    void                DrawLabel(CFrameInterface* frame) override;

    // ---- the image check box's own virtual operation ----------------------------------------
    // The box takes the largest box picture's width and height; the control becomes the box
    // plus the text wide and the box high. Without a box picture of positive width the plain
    // sizing stays.
    virtual void        SizeToImages();

    // The pictures are not owned; null removes one. The box setters resize the control, the
    // background setters do not.
    void                SetBoxImages(CFrame* pressed, CFrame* hover, CFrame* normal, CFrame* tick);
    void                SetPressedBoxImage(CFrame* picture);
    void                SetHoverBoxImage(CFrame* picture);
    void                SetNormalBoxImage(CFrame* picture);
    void                SetTickImage(CFrame* picture);
    void                SetBackgroundImages(CFrame* unchecked, CFrame* checked);
    void                SetUncheckedBackgroundImage(CFrame* picture)    { m_pUncheckedBackground = picture; }
    void                SetCheckedBackgroundImage(CFrame* picture)      { m_pCheckedBackground = picture; }

private:
    void                InitImageCheckBox();

    CFrame*             m_pPressedBox;
    CFrame*             m_pHoverBox;
    CFrame*             m_pNormalBox;
    CFrame*             m_pTick;
    CFrame*             m_pUncheckedBackground;    // backgrounds are drawn only while this is set
    CFrame*             m_pCheckedBackground;      // while checked; nothing when missing
};
