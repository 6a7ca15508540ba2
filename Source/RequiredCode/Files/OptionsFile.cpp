// Settings store, ".ini" import and registry emulation over small files in the per-user folder.
#include "OptionsFile.h"
#include "FolderFiles.h"

#include "Console.h"
#include "TrackedAllocator.h"
#include "HalUnix.h"
#include "PrintableText.h"

#include <ctype.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

COptionsFile& GetOptionsFile()
{
    static COptionsFile s_Options;
    return s_Options;
}

namespace {

const char kSourcePath[] = "Source/RequiredCode/OptionsFile";

// Paths of the store never exceed this; a longer one is refused, never cut into another name.
const uint32_t kPathSize = 1024;
// Integers and floats are read from at most this many bytes.
const uint32_t kNumberBytes = 511;
// ".ini" lines and registry values beyond these are damaged data, not settings.
const uint32_t kIniLineLength = 511;
const long     kRegistryValueLimit = 1 << 20;

const char kFlagCharacter = 1;

// A setting could not be written since the start (a folder that cannot be written, a full disk);
// whether the player was told already.
bool g_SettingSaveFailed = false;
bool g_SettingSaveFailureTold = false;

// The first setting since the start whose value file could not be read (its name, empty while
// none was found), the name that file was set aside under (empty when it could not be moved), and
// whether the player was told already.
CJString g_DamagedSetting;
CJString g_DamagedSettingSetAside;
bool     g_DamagedSettingTold = false;

// The escapes a "%" would be read as; a "%" followed by one of them is escaped itself.
bool StartsWithEscapeCode(const char* text)
{
    return strncmp(text, "25", 2) == 0 || strncmp(text, "2F", 2) == 0 ||
           strncmp(text, "5C", 2) == 0 || strncmp(text, "2E", 2) == 0;
}

// "." and ".." are escaped as a whole, each dot as "%2E". The other form of a text that is one of
// them (escaping: the text is a plain name, else an escaped one), or null.
const char* OtherFormOfWholeName(const char* text, bool escaping)
{
    static const char* const kForms[][2] = { { ".", "%2E" }, { "..", "%2E%2E" } };
    for (const auto& forms : kForms)
        if (strcmp(text, forms[escaping ? 0 : 1]) == 0)
            return forms[escaping ? 1 : 0];
    return nullptr;
}

// The text with its end into the buffer, or false when it does not fit.
bool CopyIfFits(const char* text, char* buffer, uint32_t size)
{
    if (strlen(text) >= size)
        return false;
    strcpy(buffer, text);
    return true;
}

bool IsBlank(char c)
{
    return c == '\t' || c == ' ' || c == '\r' || c == '\n';
}

// A text with every character 1 removed, in a buffer of its own.
class CFilteredName
{
public:
    explicit CFilteredName(const char* text)
    {
        uint32_t n = 0;
        for (; *text && n + 1 < sizeof(m_Text); ++text)
            if (*text != kFlagCharacter)
                m_Text[n++] = *text;
        m_Text[n] = 0;
        m_Complete = (*text == 0);
    }
    const char* GetText() const   { return m_Complete ? m_Text : nullptr; }  // null when too long

private:
    char        m_Text[kPathSize];
    bool        m_Complete;
};

// Folders of a file name, read as given; only a climb out of the store is refused.
bool IsSafeFileName(const char* file)
{
    if (!file || !*file || file[0] == '/' || file[0] == '\\')
        return false;
    const char* start = file;
    for (const char* p = file;; ++p) {
        if (*p == '/' || *p == '\\' || *p == 0) {
            if (p - start == 2 && start[0] == '.' && start[1] == '.')
                return false;
            if (*p == 0)
                return true;
            start = p + 1;
        }
    }
}

bool Append(char* path, uint32_t& length, const char* text)
{
    size_t add = strlen(text);
    if (length + add >= kPathSize)
        return false;
    memcpy(path + length, text, add + 1);
    length += (uint32_t)add;
    return true;
}

bool AppendEscaped(char* path, uint32_t& length, const char* name)
{
    char escaped[kPathSize];
    return EscapeSettingName(name, escaped, sizeof(escaped)) && Append(path, length, escaped);
}

// "<user>/INI/<file>/<section>" into folder; false when a name is refused or it does not fit.
bool BuildSectionFolder(char* folder, const char* file, const char* section)
{
    const char* user = GetUserDataFolder();
    if (!*user || !IsSafeFileName(file) || !section)
        return false;
    while (IsBlank(*section))
        ++section;
    uint32_t length = 0;
    folder[0] = 0;
    return Append(folder, length, user) && Append(folder, length, "/INI/") &&
           Append(folder, length, file) && Append(folder, length, "/") &&
           AppendEscaped(folder, length, section);
}

bool BuildValuePath(char* path, const char* file, const char* section, const char* key)
{
    if (!key || !BuildSectionFolder(path, file, section))
        return false;
    uint32_t length = (uint32_t)strlen(path);
    return Append(path, length, "/") && AppendEscaped(path, length, key);
}

// "<user>/Registry/<key path>", each component of the key path escaped as a setting name.
bool BuildRegistryKeyFolder(char* folder, const char* key)
{
    const char* user = GetUserDataFolder();
    if (!*user || !key)
        return false;
    uint32_t length = 0;
    folder[0] = 0;
    if (!Append(folder, length, user) || !Append(folder, length, "/Registry"))
        return false;
    char component[kPathSize];
    const char* p = key;
    while (*p) {
        size_t n = strcspn(p, "/\\");
        if (n >= sizeof(component))
            return false;
        if (n > 0) {
            memcpy(component, p, n);
            component[n] = 0;
            if (!Append(folder, length, "/") || !AppendEscaped(folder, length, component))
                return false;
        }
        p += n;
        if (*p)
            ++p;
    }
    return true;
}

bool BuildRegistryValuePath(char* path, const char* key, const char* valueName)
{
    if (!valueName || !BuildRegistryKeyFolder(path, key))
        return false;
    uint32_t length = (uint32_t)strlen(path);
    return Append(path, length, "/") && AppendEscaped(path, length, valueName);
}

// A path as the player and standard error are shown it: without the "./" of the program's own
// settings file's name, which says nothing to whoever reads it.
CJString ShownPath(const CJString& path)
{
    CJString shown(path);
    shown.ReplaceAll("/./", "/");
    return shown;
}

// A setting's name as the program knows it: the last component of its value path, unescaped.
void SettingNameOf(const char* valuePath, char (&name)[kPathSize])
{
    const char* slash = strrchr(valuePath, '/');
    if (!UnescapeSettingName(slash ? slash + 1 : valuePath, name, sizeof(name)))
        snprintf(name, sizeof(name), "%s", slash ? slash + 1 : valuePath);
}

// Notes the first damaged setting of the run for the player: its name and where what was damaged
// now lies.
void NoteDamagedSetting(const char* valuePath, bool moved, const CJString& setAside)
{
    if (g_DamagedSetting.IsNotEmpty())
        return;
    char name[kPathSize];
    SettingNameOf(valuePath, name);
    g_DamagedSetting = name;
    if (moved)
        g_DamagedSettingSetAside = ShownPath(setAside);
}

// A value's place (spelt as on disk) that holds what cannot be read as its file -- a folder, a
// pipe, a link to nothing, a file the user may not read -- is set aside under a free name, never
// deleted: it may hold the user's own data. Reads then give the default and the next write stores
// the value afresh, where before every start fell back to the default and every write failed.
// Said on standard error each time, to the player once a run. False when the place still holds it.
bool SetAsideUnreadableValue(const char* onDisk)
{
    CJString reason = WhyPathIsNoOrdinaryFile(onDisk);
    if (reason.IsEmpty())
        reason = WhyFileCannotBeRead(onDisk);
    if (reason.IsEmpty())
        return true;
    char name[kPathSize];
    SettingNameOf(onDisk, name);
    CJString setAside;
    const bool moved = SetAsideDamagedFile(onDisk, setAside);
    const int moveError = errno;
    const CJString shownName = PrintableText(CJString(name));
    const CJString shownPath = PrintableText(ShownPath(CJString(onDisk)));
    if (moved)
        fprintf(stderr, "The setting \"%s\" is damaged and was not read: %s. \"%s\" was renamed \"%s\"; its "
                        "default is used.\n",
                shownName.GetText(), reason.GetText(), shownPath.GetText(),
                PrintableText(ShownPath(setAside)).GetText());
    else
        fprintf(stderr, "The setting \"%s\" is damaged and was not read: %s. \"%s\" could not be renamed (%s); "
                        "its default is used and it cannot be saved.\n",
                shownName.GetText(), reason.GetText(), shownPath.GetText(), strerror(moveError));
    NoteDamagedSetting(onDisk, moved, setAside);
    return moved;
}

// A file (or anything else but a folder) standing where one of the store's folders should be --
// "INI" or "Registry" itself, a settings file's folder, a section, a registry key -- hides every
// value below it: reads give defaults and every write fails, which the player would take for a
// folder that cannot be written or a full disk. It is set aside under a free name, never deleted
// (it may be the user's own), so that the folders can be made again; said on standard error and
// to the player once a run as a damaged setting (the one whose read or write met it). `folder` is
// the folder the value at `valuePath` lives in. True when something in the way was moved.
bool SetAsideWhatStandsForAFolder(const char* folder, const char* valuePath)
{
    const char* user = GetUserDataFolder();
    const size_t userLength = strlen(user);
    char walked[kPathSize];
    if (!*user || strlen(folder) >= sizeof(walked) || strncmp(folder, user, userLength) != 0 ||
        folder[userLength] != '/')
        return false;
    strcpy(walked, folder);
    ResolvePathCase(walked);                    // the spelling on disk of what is there
    const bool registry = strncmp(walked + userLength, "/Registry", 9) == 0;
    for (size_t i = userLength + 1;; ++i) {
        if (walked[i] != '/' && walked[i] != 0)
            continue;
        const char end = walked[i];
        walked[i] = 0;
        const char* component = strrchr(walked, '/') + 1;
        struct stat status, target;
        if (strcmp(component, ".") != 0) {
            if (lstat(walked, &status) != 0)
                return false;                   // nothing there: nothing in the way below either
            const bool folderThere = S_ISDIR(status.st_mode) ||
                                     (S_ISLNK(status.st_mode) && stat(walked, &target) == 0 &&
                                      S_ISDIR(target.st_mode));
            if (!folderThere) {
                CJString reason = S_ISREG(status.st_mode) ? CJString("it is a file, not a folder")
                                                          : WhyPathIsNoOrdinaryFile(walked);
                if (reason.IsEmpty())
                    reason = "it is not a folder";
                CJString setAside;
                const bool moved = SetAsideDamagedFile(walked, setAside);
                const int moveError = errno;
                const CJString shownPath = ShownPath(CJString(walked)), shownAside = ShownPath(setAside);
                const char* kind = registry ? "registry" : "settings";
                if (moved)
                    fprintf(stderr, "The %s folder \"%s\" is damaged and was not read: %s. It was renamed \"%s\"; "
                                    "the %s below it are back to their defaults and are saved afresh.\n",
                            kind, PrintableText(shownPath).GetText(), reason.GetText(),
                            PrintableText(shownAside).GetText(), registry ? "values" : "settings");
                else
                    fprintf(stderr, "The %s folder \"%s\" is damaged and was not read: %s. It could not be renamed "
                                    "(%s); the %s below it keep their defaults and cannot be saved.\n",
                            kind, PrintableText(shownPath).GetText(), reason.GetText(), strerror(moveError),
                            registry ? "values" : "settings");
                NoteDamagedSetting(valuePath, moved, setAside);
                return moved;
            }
        }
        if (end == 0)
            return false;
        walked[i] = end;
    }
}

// The folder part of a value's path, into folder (kPathSize bytes).
void FolderOfValue(const char* path, char* folder)
{
    strcpy(folder, path);
    if (char* slash = strrchr(folder, '/'))
        *slash = 0;
}

// Reads at most `size` bytes of the value file; -1 when it cannot be opened.
int ReadValueFile(const char* path, char* buffer, uint32_t size)
{
    char resolved[kPathSize];
    strcpy(resolved, path);
    ResolvePathCase(resolved);
    if (!SetAsideUnreadableValue(resolved))
        return -1;
    FILE* f = fopen(resolved, "rb");
    if (!f && errno == ENOTDIR) {
        char folder[kPathSize];
        FolderOfValue(resolved, folder);
        SetAsideWhatStandsForAFolder(folder, resolved);
    }
    if (!f)
        return -1;
    size_t got = fread(buffer, 1, size, f);
    fclose(f);
    return (int)got;
}

// Replaces the value file in a folder that exists: the bytes go to a temporary file beside it,
// which is renamed over the old value only when every write and the close succeeded.
bool ReplaceValueFile(const char* folder, const char* path, const char* data, size_t count)
{
    char target[kPathSize];
    strcpy(target, path);
    ResolvePathCase(target);                        // an existing value of another case is replaced
    if (!SetAsideUnreadableValue(target))
        return false;

    char temp[kPathSize];
    if (snprintf(temp, sizeof(temp), "%s/.value-XXXXXX", folder) >= (int)sizeof(temp))
        return false;
    int fd = mkstemp(temp);
    if (fd < 0)
        return false;
    FILE* f = fdopen(fd, "wb");
    if (!f) {
        close(fd);
        unlink(temp);
        return false;
    }
    bool ok = fwrite(data, 1, count, f) == count;
    ok = (fclose(f) == 0) && ok;
    if (ok && rename(temp, target) == 0)
        return true;
    unlink(temp);
    return false;
}

// Creates the folder of the value (reusing folders of another case) and writes it there.
bool StoreValue(const char* folder, const char* path, const char* data, size_t count)
{
    char resolvedFolder[kPathSize];
    strcpy(resolvedFolder, folder);
    if (!CreateFolderPath(resolvedFolder) &&
        (!SetAsideWhatStandsForAFolder(folder, path) || !CreateFolderPath(resolvedFolder)))
        return false;
    ResolvePathCase(resolvedFolder);
    return ReplaceValueFile(resolvedFolder, path, data, count);
}

bool WriteSettingText(const char* file, const char* section, const char* key, const char* text)
{
    char folder[kPathSize], path[kPathSize];
    if (!BuildSectionFolder(folder, file, section) || !BuildValuePath(path, file, section, key)) {
        DebugPrint("A setting with a refused or overlong name was not saved");
        return false;
    }
    if (!StoreValue(folder, path, text, strlen(text))) {
        char message[kPathSize + 64];
        snprintf(message, sizeof(message), "Could not save the setting %s", path);
        DebugPrint(message);
        g_SettingSaveFailed = true;
        return false;
    }
    return true;
}

// The text of a number setting, or null when it has no value (missing or empty file).
const char* ReadNumberText(const char* file, const char* section, const char* key,
                           char (&text)[kNumberBytes + 1])
{
    char path[kPathSize];
    if (!BuildValuePath(path, file, section, key))
        return nullptr;
    int got = ReadValueFile(path, text, kNumberBytes);
    if (got <= 0)
        return nullptr;
    text[got] = 0;
    return text;
}

// ReadSettingString, answering whether a value file was read.
bool ReadSettingStringFrom(const char* file, const char* section, const char* key, char* buffer,
                           uint32_t size)
{
    if (!buffer || size == 0 || !section || !key)
        return false;
    CFilteredName filteredSection(section), filteredKey(key);
    char path[kPathSize];
    if (!filteredSection.GetText() || !filteredKey.GetText() ||
        !BuildValuePath(path, file, filteredSection.GetText(), filteredKey.GetText()))
        return false;

    // A default that carries the flag asks for the flag in front of every character read.
    bool flagged = memchr(buffer, kFlagCharacter, strnlen(buffer, size)) != nullptr;
    char* value = new (kSourcePath, __LINE__) char[size];
    int got = ReadValueFile(path, value, size - 1);
    if (got < 0) {
        delete[] value;
        return false;
    }
    uint32_t out = 0;
    for (int i = 0; i < got && out + 1 < size; ++i) {
        if (value[i] == kFlagCharacter)
            continue;
        if (flagged) {
            if (out + 2 >= size)
                break;
            buffer[out++] = kFlagCharacter;
        }
        buffer[out++] = value[i];
    }
    buffer[out] = 0;
    delete[] value;
    return true;
}

void TrimTrailingBlanks(char* text)
{
    size_t length = strlen(text);
    while (length > 1 && isspace((unsigned char)text[length - 1]))
        text[--length] = 0;
}

// Reads one ".ini" line after its first character; false when it was longer than a line may be
// (the rest of it is consumed). CR, LF or the end of the file ends a line.
bool ReadIniLine(FILE* f, int first, char* line, uint32_t& length)
{
    length = 0;
    bool fits = true;
    for (int c = first; c != EOF && c != '\r' && c != '\n'; c = getc(f)) {
        if (length < kIniLineLength)
            line[length++] = (char)c;
        else
            fits = false;
    }
    line[length] = 0;
    return fits;
}

void ImportIniLines(FILE* f, const char* name)
{
    char section[kIniLineLength + 1];
    bool inSection = false;
    char line[kIniLineLength + 1];
    for (;;) {
        int c;
        while ((c = getc(f)) != EOF && isspace(c)) {
        }
        if (c == EOF)
            return;
        bool sectionLine = (c == '[');
        if (sectionLine)
            c = getc(f);
        uint32_t length;
        // An overlong line is damaged: it is skipped whole rather than stored cut short.
        if (!ReadIniLine(f, c, line, length) || length == 0)
            continue;
        TrimTrailingBlanks(line);
        // Measured again: a zero byte in the line ends its text early, and
        // may leave nothing at all.
        length = (uint32_t)strlen(line);
        if (length == 0)
            continue;

        if (sectionLine) {
            if (line[length - 1] != ']')
                continue;                               // no closing bracket: not a section
            line[length - 1] = 0;
            TrimTrailingBlanks(line);
            strcpy(section, line);                      // leading blanks included
            inSection = true;
            continue;
        }
        if (line[0] == ';' || !inSection)
            continue;
        char* equals = strchr(line, '=');
        if (!equals || equals == line)
            continue;
        *equals = 0;
        char* value = equals + 1;
        TrimTrailingBlanks(line);
        while (isspace((unsigned char)*value))
            ++value;
        WriteSettingString(name, section, line, value);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Setting names on disk
// ---------------------------------------------------------------------------------------------

bool EscapeSettingName(const char* name, char* buffer, uint32_t size)
{
    if (!name || !*name || !buffer || size == 0)
        return false;
    if (const char* whole = OtherFormOfWholeName(name, true))
        return CopyIfFits(whole, buffer, size);
    uint32_t out = 0;
    for (const char* p = name; *p; ++p) {
        const char* piece = nullptr;
        if (*p == '/')
            piece = "%2F";
        else if (*p == '\\')
            piece = "%5C";
        else if (*p == '%' && StartsWithEscapeCode(p + 1))
            piece = "%25";
        uint32_t n = piece ? 3 : 1;
        if (out + n >= size)
            return false;
        if (piece)
            memcpy(buffer + out, piece, 3);
        else
            buffer[out] = *p;
        out += n;
    }
    buffer[out] = 0;
    return true;
}

bool UnescapeSettingName(const char* escaped, char* buffer, uint32_t size)
{
    if (!escaped || !*escaped || !buffer || size == 0)
        return false;
    if (const char* whole = OtherFormOfWholeName(escaped, false))
        return CopyIfFits(whole, buffer, size);
    uint32_t out = 0;
    for (const char* p = escaped; *p; ++p) {
        if (out + 1 >= size)
            return false;
        char c = *p;
        if (c == '%' && StartsWithEscapeCode(p + 1) && strncmp(p + 1, "2E", 2) != 0) {
            c = p[1] == '2' ? (p[2] == '5' ? '%' : '/') : '\\';
            p += 2;
        }
        buffer[out++] = c;
    }
    buffer[out] = 0;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Settings store
// ---------------------------------------------------------------------------------------------

int ReadSettingInt(const char* file, const char* section, const char* key, int defaultValue)
{
    char text[kNumberBytes + 1];
    return ReadNumberText(file, section, key, text) ? atoi(text) : defaultValue;
}

bool ReadSettingBool(const char* file, const char* section, const char* key, bool defaultValue)
{
    return ReadSettingInt(file, section, key, defaultValue ? 1 : 0) != 0;
}

float ReadSettingFloat(const char* file, const char* section, const char* key, float defaultValue)
{
    char text[kNumberBytes + 1];
    return ReadNumberText(file, section, key, text) ? (float)atof(text) : defaultValue;
}

void ReadSettingString(const char* file, const char* section, const char* key, char* buffer,
                       uint32_t size)
{
    ReadSettingStringFrom(file, section, key, buffer, size);
}

bool WriteSettingInt(const char* file, const char* section, const char* key, int value)
{
    char text[16];
    snprintf(text, sizeof(text), "%d", value);
    return WriteSettingText(file, section, key, text);
}

bool WriteSettingBool(const char* file, const char* section, const char* key, bool value)
{
    return WriteSettingInt(file, section, key, value ? 1 : 0);
}

bool WriteSettingFloat(const char* file, const char* section, const char* key, float value)
{
    char text[64];
    snprintf(text, sizeof(text), "%f", (double)value);
    return WriteSettingText(file, section, key, text);
}

bool WriteSettingString(const char* file, const char* section, const char* key, const char* text)
{
    if (!section || !key || !text)
        return false;
    CFilteredName filteredSection(section), filteredKey(key);
    if (!filteredSection.GetText() || !filteredKey.GetText())
        return false;
    size_t length = strlen(text);
    char* value = new (kSourcePath, __LINE__) char[length + 1];
    size_t n = 0;
    for (size_t i = 0; i < length; ++i)
        if (text[i] != kFlagCharacter)
            value[n++] = text[i];
    value[n] = 0;
    bool stored = WriteSettingText(file, filteredSection.GetText(), filteredKey.GetText(), value);
    delete[] value;
    return stored;
}

void ImportIniFile(const char* name)
{
    char path[PATH_MAX];
    if (!name || !GetResourceFolder(path, sizeof(path)))
        return;
    size_t length = strlen(path);
    int written = snprintf(path + length, sizeof(path) - length, "%s%s",
                           (length > 0 && path[length - 1] == '/') ? "" : "/", name);
    if (written < 0 || (size_t)written >= sizeof(path) - length)
        return;
    if (!ResolvePathCase(path))
        return;
    FILE* f = fopen(path, "rb");
    if (!f)
        return;
    ImportIniLines(f, name);
    fclose(f);
}

// ---------------------------------------------------------------------------------------------
// COptionsFile
// ---------------------------------------------------------------------------------------------

COptionsFile::COptionsFile()
{
    SetFile("./Config.INI");
    SetSection("Options");
}

COptionsFile::COptionsFile(const char* file, const char* section)
{
    SetFile(file);
    SetSection(section);
    ImportIniFile(m_File);
}

void COptionsFile::SetFile(const char* name)
{
    snprintf(m_File, sizeof(m_File), "%s", name ? name : "");
}

void COptionsFile::SetSection(const char* name)
{
    snprintf(m_Section, sizeof(m_Section), "%s", name ? name : "");
}

void COptionsFile::ReadString(const char* key, CJString& value) const
{
    CJString narrow;
    CJString::ToNarrowWithUnicodeHex(narrow, value);
    char buffer[256];
    snprintf(buffer, sizeof(buffer), "%s", narrow.GetText());
    // A missing value keeps the caller's whole text, even one longer than a stored value may be.
    if (!ReadSettingStringFrom(m_File, m_Section, key, buffer, sizeof(buffer)))
        return;
    value = buffer;
    value.DecodeUnicodeHex();
}

bool COptionsFile::WriteString(const char* key, const CJString& value) const
{
    return WriteStringIn(m_Section, key, value);
}

bool COptionsFile::WriteStringIn(const char* section, const char* key, const CJString& value) const
{
    CJString narrow;
    CJString::ToNarrowWithUnicodeHex(narrow, value);
    return WriteSettingString(m_File, section, key, narrow.GetText());
}

namespace {

// The stored text without the blanks and line ends around it; empty for a missing value.
CJString StoredNumberText(const char* file, const char* section, const char* key)
{
    char text[kNumberBytes + 1];
    CJString stored(ReadNumberText(file, section, key, text) ? text : "");
    stored.TrimLeft();
    stored.TrimRight();
    return stored;
}

} // namespace

bool TakeSettingsSaveFailedNotice()
{
    if (!g_SettingSaveFailed || g_SettingSaveFailureTold)
        return false;
    g_SettingSaveFailureTold = true;
    return true;
}

void ForgetSettingsSaveFailure()
{
    g_SettingSaveFailed = false;
    g_SettingSaveFailureTold = false;
    g_DamagedSetting.Empty();
    g_DamagedSettingSetAside.Empty();
    g_DamagedSettingTold = false;
}

bool TakeSettingDamagedNotice(CJString& setting, CJString& setAside)
{
    if (g_DamagedSetting.IsEmpty() || g_DamagedSettingTold)
        return false;
    g_DamagedSettingTold = true;
    setting = g_DamagedSetting;
    setAside = g_DamagedSettingSetAside;
    // What could not be moved cannot be saved over either, and a folder that refuses the move
    // refuses the other values' writes as well: the one box about it says so, and a failed save
    // is not told a second time.
    if (setAside.IsEmpty())
        g_SettingSaveFailureTold = true;
    return true;
}

void ReportUnusableSetting(const char* key, const char* stored, const char* used)
{
    // What can be shown of the stored value on one line.
    const unsigned int kShownCharacters = 40;
    fprintf(stderr, "The setting \"%s\" holds \"%s\", which cannot be used; %s is used instead.\n", key,
            PrintableText(CJString(stored), kShownCharacters).GetText(), used);
}

int COptionsFile::ReadCheckedInt(const char* key, int defaultValue, int minimum, int maximum, bool clamp) const
{
    const CJString stored = StoredNumberText(m_File, m_Section, key);
    if (stored.IsEmpty())
        return defaultValue;
    char* end = nullptr;
    errno = 0;
    const long value = strtol(stored.GetText(), &end, 10);
    int used = defaultValue;
    const bool number = end && *end == 0 && end != stored.GetText() && errno == 0;
    if (number && value >= minimum && value <= maximum)
        return int(value);
    if (number && clamp)
        used = value < minimum ? minimum : maximum;
    CJString usedText;
    usedText.Format("%d", used);
    ReportUnusableSetting(key, stored.GetText(), usedText.GetText());
    return used;
}

float COptionsFile::ReadCheckedFloat(const char* key, float defaultValue, float minimum, float maximum,
                                     bool clamp) const
{
    const CJString stored = StoredNumberText(m_File, m_Section, key);
    if (stored.IsEmpty())
        return defaultValue;
    char* end = nullptr;
    errno = 0;
    const float value = strtof(stored.GetText(), &end);
    float used = defaultValue;
    // Infinities and not-a-number are numbers to strtof, never to a setting.
    const bool number = end && *end == 0 && end != stored.GetText() && errno == 0 && value == value
                        && value > -3.0e38f && value < 3.0e38f;
    if (number && value >= minimum && value <= maximum)
        return value;
    if (number && clamp)
        used = value < minimum ? minimum : maximum;
    CJString usedText;
    usedText.Format("%g", double(used));
    ReportUnusableSetting(key, stored.GetText(), usedText.GetText());
    return used;
}

int   COptionsFile::ReadInt(const char* key, int defaultValue) const     { return ReadSettingInt(m_File, m_Section, key, defaultValue); }
bool  COptionsFile::ReadBool(const char* key, bool defaultValue) const   { return ReadSettingBool(m_File, m_Section, key, defaultValue); }
float COptionsFile::ReadFloat(const char* key, float defaultValue) const { return ReadSettingFloat(m_File, m_Section, key, defaultValue); }
bool  COptionsFile::WriteInt(const char* key, int value) const           { return WriteSettingInt(m_File, m_Section, key, value); }
bool  COptionsFile::WriteBool(const char* key, bool value) const         { return WriteSettingBool(m_File, m_Section, key, value); }
bool  COptionsFile::WriteFloat(const char* key, float value) const       { return WriteSettingFloat(m_File, m_Section, key, value); }

CJString COptionsFile::GetConfigIniPath()
{
    return CJString("./Config.INI");
}

CJString COptionsFile::GetConfigFilePath(const char* name, bool writable)
{
    CJString path;
    path.Format(writable ? "./%s.CFG" : "%sCD.INI", name);
    return path;
}

// ---------------------------------------------------------------------------------------------
// Registry emulation
// ---------------------------------------------------------------------------------------------

CJString RegistryReadString(const char* key, const char* valueName, bool* ok)
{
    if (ok)
        *ok = false;
    CJString value;
    char path[kPathSize];
    if (!BuildRegistryValuePath(path, key, valueName))
        return value;
    ResolvePathCase(path);
    if (!SetAsideUnreadableValue(path))
        return value;
    FILE* f = fopen(path, "rb");
    if (!f && errno == ENOTDIR) {
        char folder[kPathSize];
        FolderOfValue(path, folder);
        SetAsideWhatStandsForAFolder(folder, path);
    }
    if (!f)
        return value;
    struct stat st;
    if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kRegistryValueLimit) {
        uint32_t size = (uint32_t)st.st_size;
        if (size == 0) {
            if (ok)
                *ok = true;
        } else {
            char* text = value.GetBufferForOverwrite(size);
            size_t got = fread(text, 1, size, f);
            value.ReleaseBuffer((int)got);
            if (ok)
                *ok = (got == size);
        }
    }
    fclose(f);
    return value;
}

bool RegistryWriteString(const char* key, const char* valueName, const char* text)
{
    char folder[kPathSize], path[kPathSize];
    if (!text || !BuildRegistryKeyFolder(folder, key) ||
        !BuildRegistryValuePath(path, key, valueName))
        return false;
    size_t length = strlen(text);
    return StoreValue(folder, path, text, length) && length > 0;
}

int RegistryReadInt(const char* key, const char* valueName, bool* ok)
{
    if (ok)
        *ok = false;
    char path[kPathSize], text[kNumberBytes + 1];
    if (!BuildRegistryValuePath(path, key, valueName))
        return 0;
    int got = ReadValueFile(path, text, kNumberBytes);
    if (got <= 0)
        return 0;
    text[got] = 0;
    int value;
    if (sscanf(text, "%d", &value) != 1)
        return 0;
    if (ok)
        *ok = true;
    return value;
}

bool RegistryWriteInt(const char* key, const char* valueName, int value)
{
    char text[16];
    snprintf(text, sizeof(text), "%d", value);
    return RegistryWriteString(key, valueName, text);
}

bool RegistryKeyExists(const char* key)
{
    char folder[kPathSize];
    struct stat st;
    return BuildRegistryKeyFolder(folder, key) && ResolvePathCase(folder) &&
           stat(folder, &st) == 0 && S_ISDIR(st.st_mode);
}

void RegistryCreateKey(const char* key)
{
    char folder[kPathSize];
    if (BuildRegistryKeyFolder(folder, key))
        CreateFolderPath(folder);
}
