// A solid window whose background and caption a frame skin of its theme draws. It can be dragged
// by any free spot, resized by its edges or by a grip in its bottom-right corner, closed by a
// caption button and switched between opaque and transparent drawing by another.
#pragma once

#include "JSolidWindow.h"

class CFrameWindowSkin;
class CJButton;
class CJResize;
class CJToggleRadioButton;

// Edges of an edge drag, ORed.
enum EResizeEdge : int
{
    eResizeEdgeLeft     = 1,
    eResizeEdgeTop      = 2,
    eResizeEdgeRight    = 4,
    eResizeEdgeBottom   = 8
};

class CJFrameWindow : public CJSolidWindow
{
public:
    explicit            CJFrameWindow(CJWindow* parent);
                        CJFrameWindow(CJWindow* parent, const CJString& title);
                        ~CJFrameWindow() override;

    void                Draw(COffsetClippedProxyFrame* frame) override;
    // A press or double click inside never reaches the windows behind.
    int                 HandleMouseDoubleClick(int button, const CPoint& point, bool& alsoPress) override;
    int                 HandleMouseDown(int button, const CPoint& point) override;
    int                 HandleMouseUp(int button, const CPoint& point) override;
    // Moves the window by a free spot, or resizes it by the edge grabbed at the press.
    int                 OnMouseDrag(const CPoint& point, const CPoint& delta, unsigned buttons,
                                    CSequence*& cursor) override;
    void                OnChildNotify(CJWindow* sender, int code) override;
    bool                IsActive() override;
    // With a resize control, a size below the minimum is raised to it (written back into the
    // caller's rectangle); the caption buttons and the grip follow the corners.
    void                SetRect(const CRect& rect) override;
    int                 GetClientOffsetY() override;
    CSequence*          GetCursor(const CPoint& point) override;

    // The part of this window that its skin's background painted whole in the last picture and
    // paints whole in the next, over whatever lies beneath, in its drawing coordinates (as its
    // Draw's frame has them); false when there is none or it did not draw the background then
    // (through this class's DrawSkinBackground).
    bool                GetOpaqueArea(CRect& area);
    // The window tree's pictures, counted by the screen window as it starts drawing each.
    static void         SStartPicture()                         { ++s_Picture; }
    static uint32_t     SGetPicture()                           { return s_Picture; }
    bool                DrewBackgroundInPicture() const         { return m_BackgroundPicture == s_Picture; }

    // ---- the operations frame windows add ------------------------------------------------------
    virtual void        DrawSkinBackground(CFrameInterface* frame);
    virtual void        DrawSkinForeground(CFrameInterface* frame);
    virtual CFont*      GetCaptionFont();

    // Each adds its control once; later calls do nothing.
    void                AddCloseButton();
    void                AddResizeControl();
    void                AddTransparencyToggle();

    // The edges near a point given relative to the window's top-left corner.
    int                 HitTestResizeEdges(const CPoint& point);
    // Sets the rectangle; when the minimum size refused part of it, moves the dragged left or top
    // edge back so that the opposite edge stays, and the mouse with the dragged edge.
    void                ResizeByEdges(CRect& rect, int mask, CPoint& mouse);

    CJButton*           GetCloseButton() const                  { return m_pCloseButton; }
    CJResize*           GetResizeControl() const                { return m_pResizeControl; }
    CJToggleRadioButton* GetTransparencyToggle() const          { return m_pTransparencyToggle; }
    CFrameWindowSkin*   GetFrameSkin() const                    { return m_pFrameSkin; }
    bool                IsDraggable() const                     { return m_Draggable != 0; }
    void                SetDraggable(bool draggable)            { m_Draggable = draggable ? 1 : 0; }
    unsigned            GetMinimumWidth() const                 { return m_MinimumWidth; }
    unsigned            GetMinimumHeight() const                { return m_MinimumHeight; }
    void                SetMinimumSize(unsigned width, unsigned height)
                                                                { m_MinimumWidth = width; m_MinimumHeight = height; }

protected:
    void                Init();
    // The cursor of an edge mask: the resize cursors, the dragging ones while an edge is held;
    // null for a mask without a cursor.
    CSequence*          GetEdgeCursor(int mask, bool dragging);
    void                PlaceCaptionButtons();
    void                PlaceToggleBesideCloseButton();

    CJButton*           m_pCloseButton;
    CJResize*           m_pResizeControl;
    CJToggleRadioButton* m_pTransparencyToggle;
    int                 m_Draggable;
    unsigned            m_MinimumWidth;
    unsigned            m_MinimumHeight;
    CFrameWindowSkin*   m_pFrameSkin;
    uint32_t            m_BackgroundPicture;    // the picture in which the skin last drew the background

    static uint32_t     s_Picture;
};
