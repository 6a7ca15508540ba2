// The program's name, version and build number, fixed when it is built, and the texts that
// show them to the player.
#pragma once

#include "JString.h"

CJString    GetProductName();                       // "Marlowind"
// The version, a blank, the localised "Build", a blank and the build number ("1.3 Build 24"),
// built from a template so that a translation of "Build" may place the number itself. False,
// with out left alone, when the line ends up without a number placeholder.
bool        GetVersionText(CJString& out);
// The product name, a blank, the localised "Version", a blank and the version line with the
// build number appended directly.
void        GetFullVersionText(CJString& out);
