/*
 * Registers the properties of three test classes and builds one filled-in object tree from them.
 * Each IMPLEMENT_CLASS_INFO body ties names to fields and gives their defaults; the root's body
 * covers arrays with and without header and wrapper, and one whose elements are named by CCompass.
 * MakeSampleRoot allocates the objects, resets each to its defaults and only then sets fields,
 * since a later reset would undo them. Held objects, shared references and a nested child all
 * occur in the tree, which the caller owns.
 */
#include "FuzzObjects.h"

#include "ArrayProperty.h"
#include "ObjectPointerProperty.h"
#include "ObjectReferenceProperty.h"
#include "PropertyTypes.h"
#include "ValueProperties.h"
#include "VirtualArray.h"

namespace fuzz {

namespace {

class CCompass : public CSimpleVirtualArray
{
public:
    const char* GetName(uint32_t index) override
    {
        static const char* const s_Names[] = { "North", "East", "South", "West" };
        return index < 4 ? s_Names[index] : nullptr;
    }
    CJString    GetNameString(uint32_t index) override { return CJString(GetName(index)); }
    uint32_t    GetCount() override                     { return 4; }
};

// One instance for the whole run, as the array property is given its address and may be used long
// after the registration.
CCompass* Compass()
{
    static CCompass s_Compass;
    return &s_Compass;
}

} // namespace

IMPLEMENT_CLASS_INFO(CFuzzLeaf, 1.0f)
{
    CLASS_PROPERTY(CIntProperty, "Value", nullptr, m_Value, PROPERTY_SHOWN, 0, nullptr, -1000, 1000);
    CLASS_PROPERTY(CJStringProperty, "Name", nullptr, m_Name, PROPERTY_SHOWN, "", nullptr);
    CLASS_REFERENCE_PROPERTY("Ref", m_pRef, PROPERTY_SHOWN, nullptr);
    CLASS_POINTER_PROPERTY("Child", m_pChild, PROPERTY_SHOWN, nullptr, nullptr);
}

IMPLEMENT_CLASS_INFO(CFuzzOtherLeaf, 1.0f)
{
    CLASS_PROPERTY(CFloatProperty, "Extra", nullptr, m_Extra, PROPERTY_SHOWN, 0.5f, nullptr, 0.0f, 2.0f, 0.1f);
    CLASS_PROPERTY(CPStringProperty, "Note", nullptr, m_pNote, PROPERTY_SHOWN, "note", nullptr);
}

IMPLEMENT_CLASS_INFO(CFuzzRoot, 1.0f)
{
    CLASS_POINTER_PROPERTY("Owned", m_pOwned, PROPERTY_SHOWN, nullptr, nullptr);
    CLASS_ARRAY_PROPERTY("Tiles", m_Tiles, PROPERTY_SHOWN, nullptr,
                         ELEMENT_POINTER_PROPERTY(CFuzzLeaf, "Tile", PROPERTY_SHOWN, nullptr));
    // Kept in a variable because the header has to be turned off on the element property, and the
    // wrapper on the array property. "Tiles" leaves both settings alone, so the two layouts are
    // covered.
    CPObjectProperty* flat = ELEMENT_POINTER_PROPERTY(CFuzzLeaf, "Flat Tile", PROPERTY_SHOWN, nullptr);
    flat->SetHeader(false);
    CLASS_ARRAY_PROPERTY("Flat Tiles", m_FlatTiles, PROPERTY_SHOWN, nullptr, flat)->SetWrapper(false);
    CLASS_ARRAY_PROPERTY("Slots", m_Slots, PROPERTY_SHOWN, Compass(),
                         ELEMENT_PROPERTY(CIntProperty, int32_t, "Slot", PROPERTY_SHOWN, 0, nullptr, 0, 0));
    CLASS_ARRAY_PROPERTY("Scores", m_Scores, PROPERTY_SHOWN, nullptr,
                         ELEMENT_PROPERTY(CIntProperty, int32_t, "Score", PROPERTY_SHOWN, 0, nullptr, 0, 0));
    CLASS_OBJECT_ARRAY_PROPERTY("Items", m_Items, PROPERTY_SHOWN, nullptr);
    CLASS_REFERENCE_PROPERTY("Ref", m_pRef, PROPERTY_SHOWN, nullptr);
    CLASS_PROPERTY(CJStringProperty, "Title", nullptr, m_Title, PROPERTY_SHOWN, "", nullptr);
    CLASS_PROPERTY(CBoolProperty, "Flag", nullptr, m_Flag, PROPERTY_SHOWN, 0u, nullptr);
    CLASS_PROPERTY(CUintProperty, "Count", nullptr, m_Count, PROPERTY_SHOWN, 0u, nullptr, 0u, 0u);
}

CFuzzRoot* MakeSampleRoot()
{
    CFuzzRoot* root = new (__FILE__, __LINE__) CFuzzRoot;
    root->ResetToDefaults();
    // A derived object behind a CFuzzLeaf pointer, so its actual class differs from the declared
    // one.
    CFuzzLeaf* owned = new (__FILE__, __LINE__) CFuzzOtherLeaf;
    owned->ResetToDefaults();
    owned->m_Value = 7;
    owned->m_Name = "owned";
    root->m_pOwned = owned;
    for (int i = 0; i < 2; ++i) {
        CFuzzLeaf* tile = new (__FILE__, __LINE__) CFuzzLeaf;
        tile->ResetToDefaults();
        tile->m_Value = i;
        tile->m_pRef = owned;
        root->m_Tiles.Add(tile);
        CFuzzLeaf* flatTile = new (__FILE__, __LINE__) CFuzzLeaf;
        flatTile->ResetToDefaults();
        flatTile->m_Value = 10 + i;
        root->m_FlatTiles.Add(flatTile);
    }
    root->m_Tiles[0]->m_pChild = new (__FILE__, __LINE__) CFuzzLeaf;
    root->m_Tiles[0]->m_pChild->ResetToDefaults();
    // The compass names fix this array's count, so its elements are set in place and not added:
    // with four of them, 0, 3, 6 and 9.
    for (uint32_t i = 0; i < root->m_Slots.GetCount(); ++i)
        root->m_Slots[i] = int32_t(i * 3);
    root->m_Scores.Add(5);
    root->m_Scores.Add(-2);
    root->m_pRef = root->m_Tiles[1];
    // The last letter lies beyond Latin-1, so the title cannot be held as one byte a letter.
    root->m_Title = CJString(u"Reef \u4E2D");
    root->m_Flag = 1;
    root->m_Count = 3;
    return root;
}

} // namespace fuzz
