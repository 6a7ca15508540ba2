// Reflective classes whose rows the property-row tests drive: one member of every row kind, an
// abstract base with two concrete shapes for the pointer and class rows, and arrays.
#pragma once

#include "ArrayPOD.h"
#include "ClassInfo.h"
#include "FileFlags.h"
#include "JString.h"
#include "Object.h"
#include "ObjectFile.h"
#include "PixelColor.h"
#include "Point.h"

#include <gtest/gtest.h>

#include <stdint.h>

#include <memory>
#include <string>

namespace rowtest {

class CRowShape : public CObject
{
    DECLARE_CLASS_INFO(CRowShape, CObject)
public:
                        ~CRowShape() override { DestructOwnProperties(); }
    CJString            m_Name;
    int32_t             m_Size = 0;
};

class CRoundRowShape : public CRowShape
{
    DECLARE_CLASS_INFO(CRoundRowShape, CRowShape)
public:
                        CRoundRowShape() { ResetToDefaults(); }
                        ~CRoundRowShape() override { DestructOwnProperties(); }
    int32_t             m_Radius = 0;
};

class CSquareRowShape : public CRowShape
{
    DECLARE_CLASS_INFO(CSquareRowShape, CRowShape)
public:
                        CSquareRowShape() { ResetToDefaults(); }
                        ~CSquareRowShape() override { DestructOwnProperties(); }
};

// Not a shape: what a row of shapes must refuse.
class CRowStranger : public CObject
{
    DECLARE_CLASS_INFO(CRowStranger, CObject)
public:
                        CRowStranger() { ResetToDefaults(); }
                        ~CRowStranger() override { DestructOwnProperties(); }
    int32_t             m_Value = 0;
};

class CRowSample : public CObject
{
    DECLARE_CLASS_INFO(CRowSample, CObject)
public:
                        CRowSample() { ResetToDefaults(); }
                        ~CRowSample() override { DestructOwnProperties(); }
    void                SetSticky(uint32_t) { m_Sticky = 0; ++m_StickyCalls; }   // refuses every change

    float               m_Level = 0;            // 0 to 2, step 0
    float               m_Angle = 0;            // radians shown in degrees
    float               m_Fine = 0;             // step 0.01
    double              m_Ratio = 0;
    int32_t             m_Count = 0;            // no limits
    int32_t             m_Capped = 0;           // -5 to 5
    int32_t             m_Equal = 0;            // limits 4 and 4: none
    uint32_t            m_MaximumCount = 0;     // 1 to 9999, 0 "Unlimited"
    long long           m_Big = 0;
    uint32_t            m_Enabled = 0;
    uint32_t            m_Flags = 0;            // "Bit" owns the mask 6
    uint32_t            m_Sticky = 0;
    int                 m_StickyCalls = 0;
    char*               m_pLabel = nullptr;
    CJString            m_Title;
    CClassInfo*         m_pShapeClass = nullptr;
    CPixelColor         m_Color;
    CPixelColor         m_Tint;                 // with alpha
    CPoint              m_Spot;
    CFPoint             m_Where;
};

class CRowItem : public CObject
{
    DECLARE_CLASS_INFO(CRowItem, CObject)
public:
                        CRowItem() { ResetToDefaults(); }
                        ~CRowItem() override { DestructOwnProperties(); }
    int32_t             m_Weight = 0;
    int32_t             m_Depth = 0;
};

class CRowHolder : public CObject
{
    DECLARE_CLASS_INFO(CRowHolder, CObject)
public:
                        CRowHolder() { ResetToDefaults(); }
                        ~CRowHolder() override { DestructOwnProperties(); }
    CRowShape*          m_pShape = nullptr;     // owned
    CRowShape*          m_pLink = nullptr;      // a reference
    CArray<CRowItem>    m_Items;
    CArrayPOD<int32_t>  m_Scores;
    CArrayPOD<int32_t>  m_Named;                // one per name of the slot-name list
};

// Shows its shape inline: the shape's rows are rows of the holder's editor.
class CRowInlineHolder : public CObject
{
    DECLARE_CLASS_INFO(CRowInlineHolder, CObject)
public:
                        CRowInlineHolder() { ResetToDefaults(); }
                        ~CRowInlineHolder() override { DestructOwnProperties(); }
    CRowShape*          m_pShape = nullptr;
};

// The object name hook files one object, the one a test edits and saves, under a path of the
// test's choosing; every other object is left to the other hooks.
extern std::string      g_SavePath;
extern const CObject*   g_pSaved;
bool                    SavedObjectNameHook(const CObject* object, CJString* name);

// Files the test's object, through the hook above, as the named file in a new folder made under
// /tmp from the template ("/tmp/nameXXXXXX"); answers the folder.
std::string             StartSavingInNewFolder(const char* folderTemplate, const char* fileName);
// Takes the hooks away, forgets the saved object and removes the folder with all it holds.
void                    StopSavingInFolder(const std::string& folder);

// The file at g_SavePath read back as an object of the class; null, and a failure, when it holds
// none.
template <class T>
std::unique_ptr<T> ReadBackSaved()
{
    CObject* slot = nullptr;
    std::unique_ptr<CObject> loaded(LoadObjectFromFile(g_SavePath.c_str(), FILE_ABSOLUTE, false, &slot, false));
    std::unique_ptr<T> object(dynamic_cast<T*>(loaded.get()));
    if (object)
        loaded.release();
    EXPECT_NE(nullptr, object) << "no " << T::SGetClassInfo()->GetClassName() << " in " << g_SavePath;
    return object;
}

} // namespace rowtest
