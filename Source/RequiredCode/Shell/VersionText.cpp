// Version texts.
#include "VersionText.h"

#include "LocalizedString.h"

namespace {

// Joins the fixed version and build number with two localised words. One text is filled in through
// a number placeholder, the other is plainly appended piece by piece.
const char* const   kProductName = "Marlowind";
const char* const   kVersion = "1.3";
const int           kBuildNumber = 24;

CLocalizedString g_VersionWord("Version", "As in \"Marlowind Version 1.3 Build 24\"");
CLocalizedString g_BuildWord("Build", "As in \"1.3 Build 24\"; a %d in the translation receives the number");

} // namespace

CJString GetProductName()
{
    return CJString(kProductName);
}

bool GetVersionText(CJString& out)
{
    CJString line(kVersion);
    // With the word "Build" the template is "1.3 Build %d", which becomes "1.3 Build 24".
    line << " " << g_BuildWord.GetString() << " " << "%d";
    line.ReplaceFirst("%%", CJString("%"));
    CJString number;
    number.Format("%d", kBuildNumber);
    // The chain stops at the first replacement that succeeds, so the number goes in once.
    if (!line.ReplaceFirst("%d", number) && !line.ReplaceFirst("%u", number) && !line.ReplaceFirst("%i", number))
        return false;
    out = line;
    return true;
}

void GetFullVersionText(CJString& out)
{
    CJString text(kProductName);
    text << " " << g_VersionWord.GetString() << " " << kVersion << " " << g_BuildWord.GetString() << " "
         << kBuildNumber;
    out = text;
}
