// Caches that hang off a frame as never-stored dynamic values, built on first use and kept until
// the frame goes: the largest alpha of a 32-bit frame. The cache does not follow later changes
// of the pixels; recompute it after changing them.
#pragma once

#include "Object.h"

#include <stdint.h>

class CFrameInterface;

class CMaxAlphaFrameProperty : public CObject
{
    DECLARE_CLASS_INFO(CMaxAlphaFrameProperty, CObject)

public:
                        CMaxAlphaFrameProperty();       // 255
                        ~CMaxAlphaFrameProperty() override;

    // 255 for frames not 32 bits deep; else the largest alpha byte of width x height pixels
    // read one after the other from plane 0 (0 without pixels).
    void                Compute(CFrameInterface* frame);

    uint32_t            m_MaxAlpha;
};

// The frame's "Max Alpha Frame Property", created and computed when the frame has none; null
// when the value held is of another class.
CMaxAlphaFrameProperty* GetMaxAlphaFrameProperty(CFrameInterface* frame);
// A fresh value replaces (and deletes) the old one and is computed; true.
bool                    RecomputeMaxAlphaFrameProperty(CFrameInterface* frame);
