#include "LevelSetInstaller.h"

#include "Alerts.h"
#include "HalUnix.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

namespace {

// The names of the sets installed since the start (file names without ".qzt", as the players'
// records know a set) that the game has not taken yet.
CArray<CJString> g_InstalledNames;

// Replaces every "%20" by a space, again until none is left ("%2%200" gives one space).
void DecodeSpaces(char* name)
{
    for (char* found = strstr(name, "%20"); found; found = strstr(name, "%20")) {
        *found = ' ';
        memmove(found + 1, found + 3, strlen(found + 3) + 1);
    }
}

// The copy is written to a new, uniquely named file beside the destination and renamed into
// place only when every write and the close succeeded, so a failed copy never leaves a
// partial level set under the real name.
struct CTemporaryCopy
{
    char    m_Path[PATH_MAX];
    FILE*   m_pFile = nullptr;

    bool Open(const char* pattern)
    {
        snprintf(m_Path, sizeof m_Path, "%s", pattern);
        const int descriptor = mkstemp(m_Path);
        if (descriptor < 0)
            return false;
        m_pFile = fdopen(descriptor, "wb");
        if (!m_pFile) {
            close(descriptor);
            unlink(m_Path);
        }
        return m_pFile != nullptr;
    }

    // Copies in blocks of 4,096 bytes, closes, and renames into place; false leaves nothing.
    bool CopyFrom(FILE* source, const char* destination)
    {
        bool ok = true;
        char block[4096];
        for (;;) {
            const size_t count = fread(block, 1, sizeof block, source);
            if (count == 0)
                break;
            if (fwrite(block, count, 1, m_pFile) != 1) {
                ok = false;
                break;
            }
        }
        if (ferror(source) || !feof(source))
            ok = false;
        if (fclose(m_pFile) != 0)
            ok = false;
        m_pFile = nullptr;
        if (ok && rename(m_Path, destination) != 0)
            ok = false;
        if (!ok)
            unlink(m_Path);
        return ok;
    }
};

} // namespace

bool IsLevelSetPath(const char* path)
{
    const char* dot = path ? strrchr(path, '.') : nullptr;
    return dot && !strcasecmp(dot, ".qzt");
}

CJString JoinSwitchArguments(int count, const char* const* arguments, int skip)
{
    CJString text;
    bool first = true;
    for (int i = 1; i < count; ++i) {
        if ((skip > 0 && (i == skip || i == skip + 1)) || IsLevelSetPath(arguments[i]))
            continue;
        if (!first)
            text += " ";
        text += arguments[i];
        first = false;
    }
    return text;
}

void InstallLevelSet(const char* path)
{
    const char* userFolder = GetUserDataFolder();
    const char* slash = strrchr(path, '/');
    char name[PATH_MAX];
    if (snprintf(name, sizeof name, "%s", slash ? slash + 1 : path) >= int(sizeof name))
        name[0] = 0;
    DecodeSpaces(name);

    char displayName[PATH_MAX];
    memcpy(displayName, name, sizeof name);
    if (char* dot = strrchr(displayName, '.'))
        *dot = 0;

    // The installed test reads "\" as a folder separator, as every look-up of a data name does,
    // while the copy would keep it in the name: such a set would never be seen as installed and
    // would be copied again on every start. A name must also stay a single file in "Levels".
    if (strchr(name, '\\') || !strcmp(name, ".") || !strcmp(name, "..")) {
        ShowMessageAlert("The level set \"%s\" cannot be installed: its file name is not a plain name "
                         "(it holds a \"\\\" or names a folder).", name);
        return;
    }

    char levels[PATH_MAX], destination[PATH_MAX], temporaryPattern[PATH_MAX];
    const bool fits = userFolder[0] && name[0]
                      && snprintf(levels, sizeof levels, "%s/Levels", userFolder) < int(sizeof levels)
                      && snprintf(destination, sizeof destination, "%s/%s", levels, name) < int(sizeof destination)
                      && snprintf(temporaryPattern, sizeof temporaryPattern, "%s/.%s.XXXXXX", levels, name)
                             < int(sizeof temporaryPattern);
    if (!fits) {
        ShowMessageAlert("Could not open \"%s\" for writing!", name);
        return;
    }
    CreateFolderPath(levels);

    // A set counts as installed when a file of its name is there, whatever its case.
    if (PathExists(destination)) {
        ShowMessageAlert("The level set \"%s\" is already installed.", displayName);
        return;
    }
    if (!AskYesNoAlert("Would you like to install the level set \"%s\"?", displayName))
        return;

    FILE* source = fopen(path, "rb");
    if (!source) {
        ShowMessageAlert("Could not open \"%s\" for reading!", path);
        return;
    }
    CTemporaryCopy copy;
    if (!copy.Open(temporaryPattern)) {
        ShowMessageAlert("Could not open \"%s\" for writing!", destination);
        fclose(source);
        return;
    }
    const bool copied = copy.CopyFrom(source, destination);
    fclose(source);
    if (!copied)
        ShowMessageAlert("Copy of \"%s\" to \"%s\" failed!", path, destination);
    else
        ShowMessageAlert("The level set \"%s\" has been installed.", displayName);
    if (copied)
        g_InstalledNames.Add(CJString(displayName));
}

void TakeInstalledLevelSetNames(CArray<CJString>& names)
{
    for (uint32_t i = 0; i < g_InstalledNames.GetCount(); ++i)
        names.Add(g_InstalledNames[i]);
    g_InstalledNames.FreeMemory();
}
