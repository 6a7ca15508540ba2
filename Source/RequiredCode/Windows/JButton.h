// The push button, base of every clickable control, and the resize grip of frame windows.
// A button tracks press and hover, runs its command (or tells its parent) when clicked, can
// repeat while held, start a drag, belong to a radio ring and show pictures instead of its text.
// Its theme's skin draws and sizes it from the state read through the accessors below.
#pragma once

#include "JWindow.h"

class CButtonSkin;
class CCommand;
class CFrame;
class CMessage;

class CJButton : public CJWindow
{
public:
    explicit            CJButton(CJWindow* parent);
                        CJButton(CJWindow* parent, const CJString& text, CJButton* group = nullptr);
                        CJButton(CJWindow* parent, const char* text, CJButton* group = nullptr);
                        ~CJButton() override;

    // ---- overridden window operations ---------------------------------------------------------
    void                Draw(COffsetClippedProxyFrame* frame) override;
    int                 IsDimmed() override;
    int                 HandleMouseDoubleClick(int button, const CPoint& point, bool& alsoPress) override;
    int                 HandleMouseDown(int button, const CPoint& point) override;
    int                 HandleMouseUp(int button, const CPoint& point) override;
    int                 HandleMouseRepeat(int button, const CPoint& point) override;
    int                 HandleMouseMove(const CPoint& point, const CPoint& delta, CSequence*& cursor) override;
    int                 HandleKeyDown(int key) override;
    int                 OnShortcutActivate() override;
    void                UpdateCommandStates() override;
    void                OnMouseHover(const CPoint& point) override;
    int                 WantsAutoShortcutKey() override;

    // ---- the button's own virtual operations, in their fixed order ----------------------------
    virtual bool        HandleSkinMessage(CMessage* message);
    virtual void        InitFromSkin();
    virtual void        SetTextAlignment(int alignment);
    virtual void        SetChecked(int checked);
    virtual int         IsChecked();
    virtual bool        WasClicked();
    virtual void        Click();
    virtual void        Activate();
    virtual bool        HitTestImage(const CPoint& point, CFrame* frame);
    virtual void        PlayClickSound();
    virtual void        OnMouseEnter();

    // ---- commands (owned; a previous one of the same kind is deleted) --------------------------
    void                SetCommand(CCommand* command);
    void                SetRightClickCommand(CCommand* command);
    void                SetDoubleClickCommand(CCommand* command);
    CCommand*           GetCommand() const                      { return m_pCommand; }

    // ---- pictures -----------------------------------------------------------------------------
    // With placeByHotSpot the button moves so that every picture's hot spot lands on (x, y) in
    // the parent.
    void                SetImages(CFrame* normal, CFrame* pressed, CFrame* hover, bool placeByHotSpot,
                                  int x, int y);
    void                SetImage(CFrame* frame, bool alternate, bool centre);
    void                SetDisabledImage(CFrame* frame)         { m_pDisabledImage = frame; }

    // ---- tool tips ----------------------------------------------------------------------------
    void                SetToolTip(const CJString* text, int mode);      // null: empty
    void                SetToolTipCString(const char* text, int mode);
    void                SetToolTipUnderlined(const CJString& text, int start, int mode, int length);
    void                SetToolTipUnderlined(const char* text, int start, int mode, int length);
    const CJString&     GetToolTip() const                      { return m_ToolTip; }
    int                 GetToolTipMode() const                  { return m_ToolTipMode; }
    int                 GetToolTipUnderlineStart() const        { return m_ToolTipUnderlineStart; }
    int                 GetToolTipUnderlineLength() const       { return m_ToolTipUnderlineLength; }

    // ---- plain settings -----------------------------------------------------------------------
    void                SetTextOverImage(int flag);
    void                SetAutoRepeat(int flag)                 { m_AutoRepeat = flag; }
    void                SetDraggable(int flag)                  { m_Draggable = flag; }
    void                SetUseHitMask(int flag)                 { m_UseHitMask = flag; }
    void                SetDimmed(int flag)                     { m_Dimmed = flag; }

    // ---- hit tests ----------------------------------------------------------------------------
    bool                HitTest(const CPoint& screenPoint);
    bool                HitTestClient(const CPoint& clientPoint);

    // ---- state read by skins and owners -------------------------------------------------------
    bool                IsPressed() const                       { return m_Pressed; }
    bool                IsPointerInside() const                 { return m_PointerInside; }
    bool                HasActivationFlash() const              { return m_ActivationFlash; }
    int                 GetTextAlignment() const                { return m_TextAlignment; }
    CJButton*           GetGroupLink() const                    { return m_pGroupLink; }
    CFrame*             GetNormalImage() const                  { return m_pNormalImage; }
    CFrame*             GetPressedImage() const                 { return m_pPressedImage; }
    CFrame*             GetHoverImage() const                   { return m_pHoverImage; }
    CFrame*             GetDisabledImage() const                { return m_pDisabledImage; }
    int                 IsCentreImage() const                   { return m_CentreImage; }
    int                 IsTextOverImage() const                 { return m_TextOverImage; }
    int                 IsAutoRepeat() const                    { return m_AutoRepeat; }
    int                 IsDraggable() const                     { return m_Draggable; }
    int                 UsesHitMask() const                     { return m_UseHitMask; }
    CButtonSkin*        GetSkin() const                         { return m_pSkin; }

protected:
    // The client point of a screen point, with the scroll offset added.
    CPoint              ToScrolledClient(const CPoint& screenPoint) const;
    // Tool tip from the window text when none is set: mode 1, underlined as given.
    void                ToolTipFromText(int underlineStart, int underlineLength);
    void                SetScrollPositionDirect(int x, int y);

    CPoint              m_PressPoint;
    int                 m_Draggable;
    int                 m_Dimmed;
    bool                m_Pressed;
    bool                m_PointerInside;
    bool                m_Clicked;
    bool                m_ActivationFlash;
    int                 m_Checked;
    int                 m_TextAlignment;
    CJButton*           m_pGroupLink;
    CFrame*             m_pNormalImage;
    CFrame*             m_pPressedImage;
    CFrame*             m_pHoverImage;
    CFrame*             m_pDisabledImage;
    int                 m_CentreImage;
    CJString            m_ToolTip;
    int                 m_ToolTipMode;
    int                 m_ToolTipUnderlineStart;
    int                 m_ToolTipUnderlineLength;
    int                 m_AutoRepeat;
    CCommand*           m_pCommand;
    CCommand*           m_pDoubleClickCommand;
    CCommand*           m_pRightClickCommand;
    int                 m_TextOverImage;
    int                 m_UseHitMask;
    CButtonSkin*        m_pSkin;

private:
    void                InitButton(CJButton* group);
    void                LeaveGroup();
};

// The grip in a frame window's bottom-right corner; dragging it resizes the parent. Its picture
// is the window font's glyph for U+2044.
class CJResize : public CJWindow
{
public:
    explicit            CJResize(CJWindow* parent);
                        ~CJResize() override;

    void                Draw(COffsetClippedProxyFrame* frame) override;
    CSequence*          GetCursor(const CPoint& point) override;
    // A left-button drag moves the parent frame window's right and bottom edges.
    int                 OnMouseDrag(const CPoint& point, const CPoint& delta, unsigned buttons,
                                    CSequence*& cursor) override;

    // The edges of the parent frame window's edge drag in progress (1 left, 2 top, 4 right,
    // 8 bottom); only that window writes and reads it.
    int                 GetEdgeMask() const                     { return m_EdgeMask; }
    void                SetEdgeMask(int mask)                   { m_EdgeMask = mask; }

    static const uint16_t kGripCharacter = 0x2044;
    static const int    kCursor = 11;           // in the toolkit's cursor table
    static const int    kDragCursor = 12;

private:
    int                 m_EdgeMask;
};
