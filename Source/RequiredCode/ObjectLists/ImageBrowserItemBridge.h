// The base of the asset browser's pictures: one bridge draws one entry of a list's folder tree.
// The lists hand out their own kinds through their browser item factories; the browser sizes an
// entry's cell from GetBounds before anything is drawn, so the bounds must cover what Draw paints.
#pragma once

#include "MemoryPool.h"
#include "Point.h"
#include "Rect.h"

#include <stdint.h>

class CFrameInterface;
class CSequence;
class CVirtualTree;

class CImageBrowserItemBridge : public CPooledClassBase
{
public:
    // A null tree with node 0 stands for a picture made outside a tree (the preview of one item).
                        CImageBrowserItemBridge(CVirtualTree* tree, uint32_t node)
                            : m_pTree(tree), m_Node(node) {}
    virtual             ~CImageBrowserItemBridge() {}

    // Draws the picture with its reference point at the origin.
    virtual void        Draw(CFrameInterface* target, const CPoint& origin) = 0;
    // Advances an animation by the time step in seconds; still pictures do nothing.
    virtual void        Animate(float seconds) = 0;
    // True when the picture took the click; the point is relative to the reference point.
    virtual bool        HandleClick(int button, const CPoint& point)    { (void)button; (void)point; return false; }
    // The animation the picture shows, for pictures of animations; none here.
    virtual CSequence*  GetSequence()                                   { return nullptr; }
    // The picture's rectangle relative to the reference point (right and bottom exclusive).
    virtual void        GetBounds(CRect& bounds) = 0;

    CVirtualTree*       GetTree() const                                 { return m_pTree; }
    uint32_t            GetNode() const                                 { return m_Node; }

protected:
    CVirtualTree*       m_pTree;            // not owned; the tree's name of the node names the entry
    uint32_t            m_Node;             // item index for an item, a node handle for a folder
};
