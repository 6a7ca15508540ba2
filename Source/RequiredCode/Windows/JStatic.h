// Labels and group frames. A label shows its text on one line, line by line, or wrapped to a
// width, sizes itself to the text, offers its shortcut letter to the control behind it and shows
// the full text as a tool tip when it is cut. A static box is an etched frame or a separator line
// that may follow its parent's size.
#pragma once

#include "JWindow.h"

class CStaticTextSkin;

class CJStatic : public CJWindow
{
public:
    explicit            CJStatic(CJWindow* parent);
                        CJStatic(CJWindow* parent, const char* text);
                        CJStatic(CJWindow* parent, const CJString& text);
                        ~CJStatic() override;

    // ---- overridden window operations ---------------------------------------------------------
    void                Draw(COffsetClippedProxyFrame* frame) override;
    void                SetText(const CJString& text) override;
    void                SetFont(CFont* font) override;
    void                OnMouseHover(const CPoint& point) override;
    int                 WantsAutoShortcutKey() override;

    // ---- the label's own virtual operations, in their fixed order -----------------------------
    virtual void        SetAlignment(int alignment);            // 0 left, 1 centre, 2 right
    virtual void        SetTextKeepSize(const CJString& text);
    virtual void        SetFontKeepSize(CFont* font);

    // -1 for none; the text is measured again.
    void                SetWrapWidth(int wrapWidth, int maximumHeight);
    // The extra text follows the full text on a new line; in place shows the tip over the label
    // even when the text is not cut.
    void                SetToolTip(const CJString& extraText, int mode, int inPlace);
    void                SetAutoSize(int autoSize)               { m_AutoSize = autoSize; }

    int                 GetAlignment() const                    { return m_Alignment; }
    int                 GetWrapWidth() const                    { return m_WrapWidth; }
    int                 GetMaximumHeight() const                { return m_MaximumHeight; }
    bool                IsMultiLine() const                     { return m_MultiLine; }
    CStaticTextSkin*    GetSkin() const                         { return m_pSkin; }

private:
    void                InitStatic(const CJString& text);
    bool                IsTextCut();
    // The five layout options pass unchanged to the font's wrapped-text layout.
    int                 GetLayoutWidth() const;

    CJString            m_ExtraToolTip;
    int                 m_ToolTipMode;
    int                 m_ToolTipInPlace;
    bool                m_MultiLine;
    int                 m_AutoSize;
    int                 m_WrapWidth;
    int                 m_MaximumHeight;
    int                 m_Alignment;
    int                 m_LayoutOptions[5];
    CStaticTextSkin*    m_pSkin;
};

class CJStaticBox : public CJWindow
{
public:
    // A requested width or height of 0 fits that dimension to the parent, 1 pixel inside it.
                        CJStaticBox(CJWindow* parent, int width, int height);
                        ~CJStaticBox() override;

    void                Draw(COffsetClippedProxyFrame* frame) override;
    void                SetRect(const CRect& rect) override;

    void                FitToParent();

private:
    int                 m_RequestedWidth;
    int                 m_RequestedHeight;
};
