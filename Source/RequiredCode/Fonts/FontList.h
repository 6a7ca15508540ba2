// The font list: every font of the game is an item of one object list, loaded from its
// "FONT.TXT" file below "Resources/Fonts" the first time it is asked for. Items keep the names
// the list gives them ("Fonts/Small Blue"); a font asked for by its bare name ("Small Blue") is
// found as well.
#pragma once

#include "Font.h"
#include "ObjectArrayTemplate.h"

#include <stdint.h>

// The file conventions of font items: one "<name>.FONT.TXT" object file each.
class CFontFileConventions
{
public:
    static const char*  GetFileExtensions()     { return "FONT.TXT"; }
};

class CFontList : public CObjectArrayTemplate<CFont, CFontFileConventions>
{
public:
    // Every look-up by name (FindIndexOrDie, IndexOfName and the list properties that store
    // fonts by name go through it) tries the name as given and then with "Fonts/" in front; an
    // item whose whole name matches wins over one found by the last part of its name only.
    int32_t             FindIndex(const char* name, int32_t hint) override;
    int32_t             FindIndex(const CJString& name, int32_t hint) override;
    // CreateFontBrowserItem: the asset browser previews a font by its "A".
    CBrowserItemFactory GetBrowserItemFactory() override;
};

// The process-wide font list, made on first use and destroyed at exit.
CFontList*  GetFontList();
// Gives the process-wide list its name "Fonts" and its folder "Resources|Fonts" (item names are
// relative to "Resources"); the start-up of the shell calls it once.
int32_t     RegisterFontList();
