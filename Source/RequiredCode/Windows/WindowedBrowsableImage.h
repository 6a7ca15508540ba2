// A window that shows one asset-browser picture (a frame, a running animation, a font sample, a
// theme preview...): it takes the picture's size, animates it on every update, draws it centred,
// can slide one picture out while the next slides in, and turns a left click into a command or
// a notice to its parent. Menus use it for preview pictures, editors for the edited object.
#pragma once

#include "JWindow.h"

#include <stdint.h>

class CCommand;
class CImageBrowserItemBridge;
class CObjectFileArray;

class CWindowedBrowsableImage : public CJWindow
{
public:
    // An empty window.
    explicit            CWindowedBrowsableImage(CJWindow* parent);
    // The picture of the named item, made by the list's registered browser-item factory; no
    // picture when the list is not registered, has no factory or holds no item of that name.
                        CWindowedBrowsableImage(CJWindow* parent, CObjectFileArray* list, const char* itemName);
    // The same for the item at the index; an index outside the list gives no picture.
                        CWindowedBrowsableImage(CJWindow* parent, CObjectFileArray* list, int32_t itemIndex);
                        ~CWindowedBrowsableImage() override;

    // Animates the picture and the outgoing one and advances a running slide; the children are
    // not updated.
    void                Update(float seconds) override;
    // The background (the text colour, when not transparent), then the picture and the outgoing
    // one; the children are not drawn.
    void                Draw(COffsetClippedProxyFrame* frame) override;
    // The picture's click first, then the command, then the parent notice (left button only).
    int                 HandleMouseDown(int button, const CPoint& point) override;

    // Takes the picture (or null) over and sizes the window to it: to its bounds, or 300 x 300
    // around 150, 150 when the picture has no extent (a right or bottom edge at or below -9999).
    void                SetImage(CImageBrowserItemBridge* item);
    CImageBrowserItemBridge* GetImage() const                   { return m_pItem; }
    // The current picture starts sliding out along x (direction +1: to the right) over the time;
    // the window shows no picture until the next SetImage, which brings the new one in.
    void                BeginTransition(float seconds, int direction);
    // Takes the command (or null) over; the previous one is deleted.
    void                SetCommand(CCommand* command);

    void                SetCentering(bool horizontally, bool vertically);
    // On: the picture's reference point goes to the point, whatever the centring.
    void                SetFixedPosition(bool on, int x = 0, int y = 0);
    void                SetNotifyParentOnClick(bool on)         { m_NotifyParentOnClick = on ? 1 : 0; }

    CImageBrowserItemBridge* GetOutgoingImage() const           { return m_pOutgoingItem; }
    const CRect&        GetImageBounds() const                  { return m_ItemBounds; }
    const CPoint&       GetDrawPosition() const                 { return m_DrawPosition; }
    float               GetProgress() const                     { return m_Progress; }
    // Where the picture's reference point goes at rest, in window coordinates.
    CPoint              GetRestingImagePosition() const;

    static const int    kNoExtent = -9999;          // a bounds edge at or below it: no extent
    static const int    kNoExtentSize = 300;

private:
    void                InitFields();
    void                MakeImage(CObjectFileArray* list, int32_t itemIndex);

    CImageBrowserItemBridge* m_pItem;               // owned; null when none
    CRect               m_ItemBounds;               // as the picture reported them when set
    CPoint              m_DrawPosition;             // window coordinates, before centring
    CImageBrowserItemBridge* m_pOutgoingItem;       // owned; null when no slide runs
    CPoint              m_OutgoingPosition;
    float               m_Progress;                 // 0 to 1; 1.0 when no slide runs
    float               m_Rate;                     // progress per second
    int32_t             m_Direction;                // +1 or -1 along x
    int32_t             m_CenterVertically;
    int32_t             m_CenterHorizontally;
    CPoint              m_FixedPosition;
    int32_t             m_UseFixedPosition;
    int32_t             m_NotifyParentOnClick;
    CCommand*           m_pCommand;                 // owned; null when none
};
