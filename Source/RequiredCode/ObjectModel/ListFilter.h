// A filter that list boxes consult while they fill themselves from a list: which items and which
// folders are shown. Filters belong to whoever made them; list boxes and properties only point at
// them.
#pragma once

#include "JString.h"

#include <stdint.h>

class CVirtualArray;

class CListFilter
{
public:
    virtual                 ~CListFilter() = default;
    virtual bool            IsItemAllowed(CVirtualArray* array, uint32_t index) = 0;
    virtual bool            IsFolderAllowed(const CJString& path)   { (void)path; return true; }
};
