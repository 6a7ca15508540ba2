/*
 * Describes the test classes to the property system, tying a shown name to a member with its
 * default, limits, step or setter, so that an object editor can build rows for them. Constructors
 * of the concrete classes call ResetToDefaults, which puts these defaults over the member
 * initializers: "Equal" starts at 4, not 0. The save helpers share g_SavePath and g_pSaved.
 * StartSavingInNewFolder installs the hook and sets the path, the test points g_pSaved at its
 * object before saving, and StopSavingInFolder undoes both the hook and the pointer.
 */
#include "PropertyRowTestClasses.h"

#include "ArrayProperty.h"
#include "Formula.h"
#include "ObjectPointerProperty.h"
#include "ObjectNaming.h"
#include "ObjectReferenceProperty.h"
#include "PropertyTypes.h"
#include "ValueProperties.h"
#include "VirtualArray.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace rowtest {

namespace {

class CSlotNames : public CSimpleVirtualArray
{
public:
    // An index of 2 or more answers null instead of reading past the two names; GetCount must stay
    // in step with the array.
    const char*     GetName(uint32_t index) override    { static const char* n[] = { "North", "South" }; return index < 2 ? n[index] : nullptr; }
    CJString        GetNameString(uint32_t index) override { return CJString(GetName(index)); }
    uint32_t        GetCount() override                 { return 2; }
};

CSlotNames* SlotNames()
{
    // Built on the first call, so the list is ready whenever a class description asks for it, and
    // the pointer handed out stays good until the program exits.
    static CSlotNames s_List;
    return &s_List;
}

} // namespace

IMPLEMENT_ABSTRACT_CLASS_INFO(CRowShape, 1.0f)
{
    CLASS_PROPERTY(CJStringProperty, "Name", nullptr, m_Name, PROPERTY_SHOWN, "", nullptr);
    CLASS_PROPERTY(CIntProperty, "Size", nullptr, m_Size, PROPERTY_SHOWN, 3, nullptr, 0, 0);
}

IMPLEMENT_CLASS_INFO(CRoundRowShape, 1.0f)
{
    CLASS_PROPERTY(CIntProperty, "Radius", nullptr, m_Radius, PROPERTY_SHOWN, 5, nullptr, 0, 0);
}

IMPLEMENT_CLASS_INFO(CSquareRowShape, 1.0f)
{
}

IMPLEMENT_CLASS_INFO(CRowStranger, 1.0f)
{
    CLASS_PROPERTY(CIntProperty, "Value", nullptr, m_Value, PROPERTY_SHOWN, 0, nullptr, 0, 0);
}

IMPLEMENT_CLASS_INFO(CRowSample, 1.0f)
{
    CLASS_PROPERTY(CFloatProperty, "Level", nullptr, m_Level, PROPERTY_SHOWN, 0.0f, nullptr, 0.0f, 2.0f, 0.0f);
    CLASS_PROPERTY(CFloatProperty, "Angle", nullptr, m_Angle, PROPERTY_SHOWN, 0.0f, nullptr, 0.0f, 0.0f, 0.5f)
        ->SetFormula(&g_RadiansToDegreesFormula, "Degrees");
    CLASS_PROPERTY(CFloatProperty, "Fine", nullptr, m_Fine, PROPERTY_SHOWN, 0.0f, nullptr, 0.0f, 0.0f, 0.01f);
    CLASS_PROPERTY(CDoubleProperty, "Ratio", nullptr, m_Ratio, PROPERTY_SHOWN, 0.0, nullptr, 0.0, 0.0, 0.25);
    CLASS_PROPERTY(CIntProperty, "Count", "Fish", m_Count, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CIntProperty, "Capped", nullptr, m_Capped, PROPERTY_SHOWN, 0, nullptr, -5, 5);
    CLASS_PROPERTY(CIntProperty, "Equal", nullptr, m_Equal, PROPERTY_SHOWN, 4, nullptr, 4, 4);
    // The default 0 lies outside the limits 1 to 9999, so the row reaches it through the named
    // value and not by typing or stepping.
    CLASS_PROPERTY(CUintProperty, "Maximum Count", nullptr, m_MaximumCount, PROPERTY_SHOWN, 0, nullptr, 1, 9999)
        ->AddNamedValue(0, "Unlimited");
    CLASS_PROPERTY(CLongLongProperty, "Big", nullptr, m_Big, PROPERTY_SHOWN, 0LL, nullptr, 0LL, 0LL, 1LL);
    CLASS_PROPERTY(CBoolProperty, "Enabled", nullptr, m_Enabled, PROPERTY_SHOWN, 0, nullptr);
    // The mask 6 covers two bits, 2 and 4, so one check box stands for both.
    CLASS_PROPERTY(CBitProperty, "Bit", nullptr, m_Flags, 6u, PROPERTY_SHOWN, 0, nullptr);
    CLASS_PROPERTY(CBoolProperty, "Sticky", nullptr, m_Sticky, PROPERTY_SHOWN, 0, &CRowSample::SetSticky);
    CLASS_PROPERTY(CPStringProperty, "Label", nullptr, m_pLabel, PROPERTY_SHOWN, nullptr, nullptr);
    CLASS_PROPERTY(CJStringProperty, "Title", nullptr, m_Title, PROPERTY_SHOWN, "", nullptr);
    CLASS_CLASS_INFO_PROPERTY("Shape Class", m_pShapeClass, CRowShape::SGetClassInfo(), PROPERTY_SHOWN, nullptr);
    CLASS_PROPERTY(CColorProperty, "Color", nullptr, m_Color, PROPERTY_SHOWN, 10, 20, 30, 255, nullptr);
    CLASS_PROPERTY(CColorProperty, "Tint", nullptr, m_Tint, PROPERTY_SHOWN, 1, 2, 3, 4, nullptr)->SetHasAlpha(true);
    CLASS_PROPERTY(CPointProperty, "Spot", nullptr, m_Spot, PROPERTY_SHOWN, 3, -4, nullptr);
    CLASS_PROPERTY(CFPointProperty, "Where", nullptr, m_Where, PROPERTY_SHOWN, 0.5f, 1.5f, nullptr);
}

IMPLEMENT_CLASS_INFO(CRowItem, 1.0f)
{
    CLASS_PROPERTY(CIntProperty, "Weight", nullptr, m_Weight, PROPERTY_SHOWN, 1, nullptr, 0, 0);
    CLASS_PROPERTY(CIntProperty, "Depth", nullptr, m_Depth, PROPERTY_SHOWN, 0, nullptr, 0, 0);
}

IMPLEMENT_CLASS_INFO(CRowHolder, 1.0f)
{
    CLASS_POINTER_PROPERTY("Shape", m_pShape, PROPERTY_SHOWN, nullptr, nullptr);
    CLASS_REFERENCE_PROPERTY("Link", m_pLink, PROPERTY_SHOWN, nullptr);
    CLASS_OBJECT_ARRAY_PROPERTY("Items", m_Items, PROPERTY_SHOWN, nullptr);
    CLASS_ARRAY_PROPERTY("Scores", m_Scores, PROPERTY_SHOWN, nullptr,
                         ELEMENT_PROPERTY(CIntProperty, int32_t, "Score", PROPERTY_SHOWN, 0, nullptr, 0, 0));
    CLASS_ARRAY_PROPERTY("Named", m_Named, PROPERTY_SHOWN, SlotNames(),
                         ELEMENT_PROPERTY(CIntProperty, int32_t, "Named", PROPERTY_SHOWN, 0, nullptr, 0, 0));
}

IMPLEMENT_CLASS_INFO(CRowInlineHolder, 1.0f)
{
    CLASS_POINTER_PROPERTY("Inline Shape", m_pShape, PROPERTY_SHOWN, nullptr, nullptr)->SetInline(true);
}

std::string g_SavePath;
const CObject* g_pSaved = nullptr;

bool SavedObjectNameHook(const CObject* object, CJString* name)
{
    // Objects are matched by address, so a copy of the saved object is not filed here. False
    // leaves the name untouched.
    if (object != g_pSaved)
        return false;
    *name = g_SavePath.c_str();
    return true;
}

std::string StartSavingInNewFolder(const char* folderTemplate, const char* fileName)
{
    AddObjectNameHook(&SavedObjectNameHook);
    std::string name = folderTemplate;
    // mkdtemp overwrites the X's in place, which is why it works on a copy of the template:
    // "/tmp/rowsXXXXXX" might become "/tmp/rowsa1B2c3".
    const char* folder = mkdtemp(&name[0]);
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value;
    // after a failure the path is still put together.
    EXPECT_NE(nullptr, folder) << folderTemplate;
    g_SavePath = name + "/" + fileName;
    return name;
}

void StopSavingInFolder(const std::string& folder)
{
    RemoveAllObjectHooks();
    g_pSaved = nullptr;
    std::error_code ignored;
    // The overload with an error code reports trouble there instead of throwing, so a folder that
    // cannot be removed does not fail the test.
    std::filesystem::remove_all(folder, ignored);
}

} // namespace rowtest
