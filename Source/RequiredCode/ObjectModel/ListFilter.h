// A filter with which a list property restricts the items its editor row and list boxes offer.
#pragma once

#include <stdint.h>

class CJString;
class CVirtualArray;

class CListFilter
{
public:
    virtual             ~CListFilter() {}
    // True when the item at the index of the list may be offered.
    virtual bool        Accept(CVirtualArray* list, uint32_t index) = 0;
    // True when the folder (of a list shown as a tree) may be offered; every folder by default.
    virtual bool        AcceptFolder(const CJString& path)      { (void)path; return true; }
};
