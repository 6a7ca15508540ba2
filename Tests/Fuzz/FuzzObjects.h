// A small family of reflective classes with every shape the object readers handle: a held
// object, arrays of held objects with and without the wrapper, a named array, an object array,
// references, text and nested children.
#pragma once

#include "ArrayPOD.h"
#include "JString.h"
#include "List.h"
#include "Object.h"

#include <stdint.h>

namespace fuzz {

class CFuzzLeaf : public CObject
{
    DECLARE_CLASS_INFO(CFuzzLeaf, CObject)
public:
    ~CFuzzLeaf() override           { DestructOwnProperties(); }

    int32_t         m_Value;
    CJString        m_Name;
    CObject*        m_pRef;
    CFuzzLeaf*      m_pChild;
};

class CFuzzOtherLeaf : public CFuzzLeaf
{
    DECLARE_CLASS_INFO(CFuzzOtherLeaf, CFuzzLeaf)
public:
    ~CFuzzOtherLeaf() override           { DestructOwnProperties(); }

    float           m_Extra;
    char*           m_pNote;
};

class CFuzzRoot : public CObject
{
    DECLARE_CLASS_INFO(CFuzzRoot, CObject)
public:
    ~CFuzzRoot() override           { DestructOwnProperties(); }

    CFuzzLeaf*              m_pOwned;
    CArrayPOD<CFuzzLeaf*>   m_Tiles;
    CArrayPOD<CFuzzLeaf*>   m_FlatTiles;
    CArrayPOD<int32_t>      m_Slots;        // one per compass point
    CArrayPOD<int32_t>      m_Scores;
    CArray<CFuzzLeaf>       m_Items;
    CObject*                m_pRef;
    CJString                m_Title;
    uint32_t                m_Flag;
    uint32_t                m_Count;
};

// A populated root, for seeds and for the bit-stream reference.
CFuzzRoot* MakeSampleRoot();

// The elements of the root's arrays without a names list (a names list fixes its own count). An
// array read from a file holds exactly the items the file gives, and every item takes at least
// one line of text or one byte of binary data, so this never exceeds what the input could give.
inline uint32_t CountReadItems(const CFuzzRoot* root)
{
    return root->m_Tiles.GetCount() + root->m_FlatTiles.GetCount() + root->m_Scores.GetCount() +
           root->m_Items.GetCount();
}

} // namespace fuzz
