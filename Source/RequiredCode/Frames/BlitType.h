// Blit types: the blend modes of blits. Each holds one blit function per pair of source and
// destination pixel formats; a frame's blit asks the type for the function of its pair and
// calls it with both rectangles clipped and in pixel coordinates.
#pragma once

#include "DynamicList.h"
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

    // Builds the channel, product and alpha level tables (ColorTables.h) that the pixel loops
    // read; the game base calls it once before anything is drawn. Building again gives the same
    // tables and keeps the level table. Returns 0.
    static int              SInitTables();

    // Stores the alpha, clamped to 0 to 1, with its byte (alpha x 255, halves away from zero)
    // and that byte's level.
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

// The named blend modes through which data objects choose a blit type: the "Blit Type" list
// properties offer these names and store the index. The indices are fixed (EBlitTypeIndex).
// The list lives with the frames, below the blend modes themselves, so that frame classes can
// name them; each value stays null until the layer that builds the blend mode binds its instance.
class CBlitTypeList : public CTypedDynamicList<CBlitType*>
{
public:
    // The single list, created with the seven names on first use and destroyed at exit.
    static CBlitTypeList&   Get();
    // Sets the instance behind a named entry; false (and nothing set) for a name not in the list.
    bool                    Bind(const char* name, CBlitType* instance);

                            CBlitTypeList(const CBlitTypeList&) = delete;

private:
                            CBlitTypeList() {}
    friend void             RegisterNamedBlitTypes(CBlitTypeList& list);
};

enum EBlitTypeIndex : int32_t
{
    BLIT_TYPE_NORMAL_SCALE          = 0,    // "Normal Scale"
    BLIT_TYPE_NORMAL                = 1,    // "Normal"
    BLIT_TYPE_TRANSPARENT_MASK      = 2,    // "Transparent Mask", the default of every "Blit Type"
    BLIT_TYPE_BLEND_BLACK_BIAS      = 3,    // "Blend Black Bias"
    BLIT_TYPE_BLEND_TEST_LIGHT      = 4,    // "Blend Test Light"
    BLIT_TYPE_BLIT_AS_SHADOW        = 5,    // "Blit As Shadow"
    BLIT_TYPE_BLEND_AMPLIFY_LIGHT   = 6,    // "Blend Amplify Light"
    BLIT_TYPE_NAMED_COUNT           = 7
};

// Enters the seven names in index order into an empty list (a list that already holds entries
// is left alone). CBlitTypeList::Get calls it when it creates the list.
void RegisterNamedBlitTypes(CBlitTypeList& list);
