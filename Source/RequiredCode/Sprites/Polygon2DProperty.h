// The property type of a CPolygon2D member: its text form ("%g, %g" pairs), its "POLY2D" binary
// form, copying and resetting to an optional default polygon. It has no editor row.
#pragma once

#include "Polygon2D.h"
#include "Property.h"

class CPolygon2DProperty : public CProperty
{
public:
    typedef CPolygon2D  ValueType;

    // The default polygon is not owned and must outlive the descriptor; null for none.
                        CPolygon2DProperty(const char* name, const char* units, uint32_t valueOffset,
                                           uint32_t valueSize, int32_t editMode, const CPolygon2D* defaultPolygon);
                        CPolygon2DProperty(const CPolygon2DProperty& other) = default;

    CProperty*          Clone() const override;
    bool                IsSimpleValue() const override              { return false; }
    void                CopyValue(void* destination, const void* source, const CProperty* sourceProperty) const override;
    bool                HasNativeLifetime() const override          { return true; }
    void                ConstructValue(void* object) const override;    // an empty polygon in raw storage
    void                DestructValue(void* object) const override;     // Free: empty again
    void                SetToDefault(void* object) const override;
    void                ValueToText(const void* object, CJString& out) const override;  // no text
    // With a default polygon the member is cleared first; otherwise the points are appended.
    bool                ReadText(void* object, const CJString& text, CFile* file) const override;
    void                WriteTextValue(const void* object, CFile& file) const override;
    void                WriteBinary(const void* object, CFile& file) const override;
    bool                ReadBinary(void* object, CFile& file) const override;
    // Empty polygons. The storage is released raw: array owners destruct the live elements
    // themselves and move the others as bytes, so running destructors here would free twice.
    void*               AllocateValueArray(uint32_t count, const char* file, int line) const override;

    const CPolygon2D*   GetDefault() const                          { return m_pDefault; }

private:
    CPolygon2DProperty& operator=(const CPolygon2DProperty&) = delete;

    const CPolygon2D*   m_pDefault;             // not owned; null for none
};
