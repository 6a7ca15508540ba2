// The process-wide font list and its look-up by bare names.
#include "FontList.h"

#include "FontBrowserItem.h"

namespace {

// The folder part the list gives every font item.
const char kFontFolderPrefix[] = "Fonts/";

bool StartsWithFontFolder(const CJString& name)
{
    const uint32_t length = sizeof(kFontFolderPrefix) - 1;
    return name.GetLength() >= length && name.CompareNoCaseN(kFontFolderPrefix, length) == 0;
}

} // namespace

int32_t CFontList::FindIndex(const char* name, int32_t hint)
{
    return FindIndex(CJString(name ? name : ""), hint);
}

int32_t CFontList::FindIndex(const CJString& name, int32_t hint)
{
    typedef CObjectArrayTemplate<CFont, CFontFileConventions> CBase;
    const int32_t found = CBase::FindIndex(name, hint);
    if (found >= 0 && GetNameString(uint32_t(found)).CompareNoCase(name) == 0)
        return found;
    if (StartsWithFontFolder(name))
        return found;
    // The base search also matches the last part of a name, so "Small Blue" may have found
    // "Fonts/Old/Small Blue"; the item of the whole name "Fonts/Small Blue" comes first.
    CJString prefixed(kFontFolderPrefix);
    prefixed += name;
    const int32_t withFolder = CBase::FindIndex(prefixed, hint);
    if (withFolder >= 0 && GetNameString(uint32_t(withFolder)).CompareNoCase(prefixed) == 0)
        return withFolder;
    return found >= 0 ? found : withFolder;
}

CBrowserItemFactory CFontList::GetBrowserItemFactory()
{
    return &CreateFontBrowserItem;
}

CFontList* GetFontList()
{
    static CFontList s_List;
    return &s_List;
}

int32_t RegisterFontList()
{
    return GetFontList()->SetFolder("Fonts", "Resources|Fonts", 0);
}
