// Blit types: the blend modes of blits. Each holds one blit function per pair of source and
// destination pixel formats; a frame's blit asks the type for the function of its pair and
// calls it with both rectangles clipped and in pixel coordinates.
#pragma once

#include "List.h"
#include "Palette.h"
#include "Rect.h"

#include <stdint.h>

class CBlitType;
class CFile;
class CFrameInterface;

// Both rectangles are in pixel coordinates of their own frames and already clipped. The result
// is handed back by the frame's unclipped blit.
typedef int (*BlitFunction)(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                            const CRect& destinationRect, CBlitType* blitType);

// One entry of a type's function table.
struct CBlitFuncInfo
{
    uint32_t        m_SourceBits;           // source bits per pixel: 8, 16, 24 or 32
    uint32_t        m_SourceStorage;        // source format & 0xE
    uint32_t        m_DestinationBits;
    uint32_t        m_DestinationStorage;   // destination format & 0xE
    BlitFunction    m_Function;
};

// The format bits that choose a blit function: depth (0x1E0) and storage (0xE).
const uint32_t BLIT_FORMAT_KEY_MASK = 0x1EE;
const uint32_t BLIT_STORAGE_MASK = 0xE;

// The shared instances of the concrete types are used by every caller: the look-up cache and
// the alpha are unguarded, and a caller that changes the alpha for one drawing sets it back.
class CBlitType
{
public:
                            CBlitType();
    virtual                 ~CBlitType() = 0;
                            CBlitType(const CBlitType&) = delete;
    CBlitType&              operator=(const CBlitType&) = delete;

    // The function for the pair of formats, or null; repeated asks for one pair search once.
    virtual BlitFunction    GetBlitFunction(CFrameInterface* source, CFrameInterface* destination);
    virtual CColorTable*    GetColorTable()                     { return &m_ColorTable; }
    virtual void            WriteState(CFile& stream);          // the alpha as a 4-byte float
    virtual void            ReadState(CFile& stream);           // 4 bytes through SetAlpha; nothing when short
    virtual bool            RequiresSameSize()                  { return true; }
    virtual bool            IsSpecial()                         { return false; }

    BlitFunction            FindBlitFunction(uint32_t sourceBits, uint32_t sourceStorage,
                                             uint32_t destinationBits, uint32_t destinationStorage) const;
    static uint32_t         SGetFormatPairKey(CFrameInterface* source, CFrameInterface* destination);

    // Stores the alpha with its byte (alpha x 255, halves away from zero) and that byte's level.
    void                    SetAlpha(float alpha);
    float                   GetAlpha() const                    { return m_Alpha; }
    int32_t                 GetAlphaByte() const                { return m_AlphaByte; }
    int32_t                 GetAlphaLevel() const               { return m_AlphaLevel; }
    uint32_t                GetFunctionCount() const            { return m_Functions.GetCount(); }

protected:
    // For constructors: the same four keys again replace the function.
    void                    AddBlitFunction(uint32_t sourceBits, uint32_t sourceStorage, uint32_t destinationBits,
                                            uint32_t destinationStorage, BlitFunction function);

    CColorTable             m_ColorTable;       // a palette or blend table the loops for 8-bit sources read
    CList<CBlitFuncInfo>    m_Functions;        // filled by the constructor of the concrete type
    float                   m_Alpha;            // opacity asked of the blit, 0 to 1
    int32_t                 m_AlphaLevel;       // GetAlphaLevelTable()[m_AlphaByte]
    int32_t                 m_AlphaByte;        // the alpha as 0 to 255
    uint32_t                m_CachedKey;        // format-pair key of the last look-up; 0 matches no frame with a depth
    BlitFunction            m_CachedFunction;   // result of the last look-up, null included
};
