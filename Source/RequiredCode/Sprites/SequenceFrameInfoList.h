// The frame table of a compiled sequence file: one CFrameInfo per frame slot (where the frame
// lies in the sheet and its offsets, or an empty element for an absent frame) and the values of
// the sequence that the file's reader applies over those of the sequence's own text.
#pragma once

#include "Object.h"

#include <stdint.h>

class CPropertyArrayProperty;

class CFrameInfo : public CObject
{
    DECLARE_CLASS_INFO(CFrameInfo, CObject)

public:
                        CFrameInfo();
                        ~CFrameInfo() override;

    int32_t             m_Left;                 // the frame's rectangle in the sheet
    int32_t             m_Top;
    int32_t             m_Right;                // exclusive
    int32_t             m_Bottom;               // exclusive; the frame's height
    int32_t             m_UpperLeftXOffset;     // the frame's offsets
    int32_t             m_UpperLeftYOffset;
};

class CSequenceFrameInfoList : public CObject
{
    DECLARE_CLASS_INFO(CSequenceFrameInfoList, CObject)

public:
                        CSequenceFrameInfoList();
                        ~CSequenceFrameInfoList() override;

    uint32_t            GetInfoCount() const                    { return m_ChildCount; }
    // Null for an absent frame.
    CFrameInfo*         GetInfo(uint32_t index) const;
    // Appends an element; the list owns the info from now on (null: an empty element).
    void                AddInfo(CFrameInfo* info);

    uint32_t            m_WasRLE;               // the frames are run-length encoded when read
    uint32_t            m_Flags;                // the sequence's flags word
    uint32_t            m_BlitType;             // the sequence's blit type index
    float               m_FPS;                  // the sequence's frames per second

private:
    static CPropertyArrayProperty* SGetInfosProperty();

    uint32_t            m_ChildCount;
    CObject**           m_ChildList;            // owned elements, each a CFrameInfo or null
};
