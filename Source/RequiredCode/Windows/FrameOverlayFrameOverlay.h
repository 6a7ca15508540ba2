// The picture overlay: a frame of the frame list stamped onto the picture being built, its hot
// spot at a position, colour 0 left transparent.
#pragma once

#include "FrameOverlayOptions.h"
#include "Point.h"

#include <stdint.h>

class CFrameOverlayFrameOverlay : public CFrameOverlayOverlay
{
    DECLARE_CLASS_INFO(CFrameOverlayFrameOverlay, CFrameOverlayOverlay)
public:
                        CFrameOverlayFrameOverlay();
                        ~CFrameOverlayFrameOverlay() override   { DestructOwnProperties(); }

    // The whole frame, not scaled, with "Transparent Mask"; the target clips.
    void                Draw(CFrameOverlayDrawContext& context) override;
    // A position read from a file is held within kFrameOverlayPositionLimit.
    void                PostRead(CGenericTypedCObjectPointer* place) override;

    int32_t             GetImageIndex() const               { return m_ImageIndex; }
    const CPoint&       GetPosition() const                 { return m_Position; }

private:
    int32_t             m_ImageIndex;       // frame list index
    CPoint              m_Position;         // where the picture's hot spot goes
};
