// A member that chooses an item of a named list or nothing at all: the index, or -1 for none,
// which is the default and is written as an empty value.
#pragma once

#include "JString.h"
#include "ListChoiceProperty.h"
#include "TrackedAllocator.h"

#include <stdint.h>

class COptionalListProperty : public CListProperty
{
public:
    using               CListProperty::CListProperty;

    CProperty*          Clone() const override
    {
        return new (__FILE__, __LINE__) COptionalListProperty(*this);
    }

    // Blank text is none; any other text names an item as for every list property.
    bool                ReadText(void* object, const CJString& text, CFile* file) const override
    {
        if (Trimmed(text).IsEmpty()) {
            Value<int32_t>(object) = -1;
            return true;
        }
        return CListProperty::ReadText(object, text, file);
    }

    void                ValueToText(const void* object, CJString& out) const override
    {
        if (Value<int32_t>(object) < 0)
            out.Empty();
        else
            CListProperty::ValueToText(object, out);
    }

    void                SetToDefault(void* object) const override   { Value<int32_t>(object) = -1; }
    bool                IsDefault(const void* object) const override { return Value<int32_t>(object) == -1; }

protected:
    // The text as an item's name is looked for: narrow, without the spaces around it.
    static CJString     Trimmed(const CJString& text)
    {
        CJString narrow(text);
        if (narrow.IsWide())
            narrow.MakeNarrow();
        narrow.TrimLeft();
        narrow.TrimRight();
        return narrow;
    }
};
