// The property type of a CFrame member embedded in a reflective object: the frame begins at a
// default size and depth filled with black, is copied with its owner, and is stored in object
// text files as hex rows and in binary streams as a compiled frame record.
#pragma once

#include "Property.h"

#include <stdint.h>

// Text form:   Picture=CFrame(2,1,32)
//              {
//                  FF000080FF000080
//              }
// Only depths 8, 16, 24 and 32 and sizes up to 65,535 are read; any other value is passed over
// and the member stays as it was.
//
// Declared as CLASS_PROPERTY(CFrameProperty, "Picture", nullptr, m_Picture, editMode, width,
// height, depth).
class CFrame;

class CFrameProperty : public CProperty
{
public:
    typedef CFrame      ValueType;

                        CFrameProperty(const char* name, const char* units, uint32_t valueOffset, uint32_t valueSize,
                                       int32_t editMode, int32_t defaultWidth, int32_t defaultHeight,
                                       int32_t defaultDepth);
                        CFrameProperty(const CFrameProperty& other) = default;
                        ~CFrameProperty() override;

    CProperty*          Clone() const override;
    bool                IsSimpleValue() const override              { return false; }
    void                CopyValue(void* destination, const void* source, const CProperty* sourceProperty) const override;
    bool                HasNativeLifetime() const override          { return true; }
    void                SetToDefault(void* object) const override;
    void                PostRead(void* object, bool referencesIgnored) const override;
    void                ValueToText(const void* object, CJString& out) const override;  // empty
    bool                ReadText(void* object, const CJString& text, CFile* file) const override;
    void                WriteTextValue(const void* object, CFile& file) const override;
    void                WriteBinary(const void* object, CFile& file) const override;
    bool                ReadBinary(void* object, CFile& file) const override;

    int32_t             m_DefaultWidth;
    int32_t             m_DefaultHeight;
    int32_t             m_DefaultDepth;

private:
    CFrameProperty&     operator=(const CFrameProperty&) = delete;
};
