/*
 * Lets the property system treat a polygon inside an object as one value: the overrides reach it
 * through Value<CPolygon2D> and pass the work on to CPolygon2D. ConstructValue has to run on raw
 * storage before the other operations, and DestructValue ends the value's use.
 */
#include "Polygon2DProperty.h"

#include "File.h"
#include "JString.h"
#include "TrackedAllocator.h"

#include <new>

CPolygon2DProperty::CPolygon2DProperty(const char* name, const char* units, uint32_t valueOffset,
                                       uint32_t valueSize, int32_t editMode, const CPolygon2D* defaultPolygon)
    : CProperty(name, units, valueOffset, valueSize, editMode), m_pDefault(defaultPolygon)
{
}

CProperty* CPolygon2DProperty::Clone() const
{
    // The copy constructor copies the m_pDefault pointer, so a clone shares the default polygon
    // with its source.
    return new (__FILE__, __LINE__) CPolygon2DProperty(*this);
}

void CPolygon2DProperty::CopyValue(void* destination, const void* source, const CProperty* sourceProperty) const
{
    // The source is read through its own property, since its offset may differ from this one's.
    Value<CPolygon2D>(destination).CopyFrom(sourceProperty->Value<CPolygon2D>(source));
}

void CPolygon2DProperty::ConstructValue(void* object) const
{
    new (GetValueAddress(object)) CPolygon2D();
}

void CPolygon2DProperty::DestructValue(void* object) const
{
    Value<CPolygon2D>(object).Free();
}

void CPolygon2DProperty::SetToDefault(void* object) const
{
    CPolygon2D& polygon = Value<CPolygon2D>(object);
    // Cleared first in either case, so without a default the polygon ends up empty.
    polygon.Free();
    if (m_pDefault)
        polygon.CopyFrom(*m_pDefault);
}

void CPolygon2DProperty::ValueToText(const void*, CJString&) const
{
}

bool CPolygon2DProperty::ReadText(void* object, const CJString& text, CFile*) const
{
    CPolygon2D& polygon = Value<CPolygon2D>(object);
    if (m_pDefault)
        polygon.Free();
    return polygon.ReadText(text.GetText());
}

void CPolygon2DProperty::WriteTextValue(const void* object, CFile& file) const
{
    CJString text;
    Value<CPolygon2D>(object).WriteText(text);
    file.WriteText(text.GetText());
    file.NewLine();
}

void CPolygon2DProperty::WriteBinary(const void* object, CFile& file) const
{
    Value<CPolygon2D>(object).WriteBinary(file);
}

bool CPolygon2DProperty::ReadBinary(void* object, CFile& file) const
{
    return Value<CPolygon2D>(object).ReadBinary(file);
}

void* CPolygon2DProperty::AllocateValueArray(uint32_t count, const char* file, int line) const
{
    uint8_t* storage = static_cast<uint8_t*>(CProperty::AllocateValueArray(count, file, line));
    // Elements are GetValueSize() bytes apart. Widening i to size_t before multiplying keeps large
    // offsets from wrapping at 32 bits.
    for (uint32_t i = 0; i < count; ++i)
        new (storage + size_t(i) * GetValueSize()) CPolygon2D();
    return storage;
}
