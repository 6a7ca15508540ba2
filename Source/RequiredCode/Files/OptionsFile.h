// The settings store: one small text file per value under the per-user folder, found by file,
// section and key as in a ".ini" file; the options-file accessor; the registry emulation.
#pragma once

#include "JString.h"

#include <stdint.h>

// ---------------------------------------------------------------------------------------------
// Settings store
//
// A value lives in "<user folder>/INI/<file>/<section>/<key>". The file name is the program's own
// and may name sub-folders ("./Marlowind.CFG"); it must not climb out with "..". Sections and keys
// are single components: a "/", a backslash, a "." or ".." name, or a "%" that would read as one
// of their escapes is written escaped ("%2F", "%5C", "%2E", "%25"), every other name unchanged.
// Leading blanks of a section are dropped. Character 1 is removed from the names, default and
// value of the string operations. Reads give the default when the value file is missing or empty;
// writes replace the value file through a temporary file and answer whether it was stored. What
// cannot be read as a value file under a value's name (a folder, a pipe, a link to nothing, a file
// the user may not read) is set aside as "<key>.damaged" by the read or write that meets it, and
// said (TakeSettingDamagedNotice); so is a file standing where one of the store's folders should
// be ("INI" itself, a file's folder, a section: "INI.damaged", ...), and the same holds for the
// registry's folders below.
// ---------------------------------------------------------------------------------------------

int         ReadSettingInt(const char* file, const char* section, const char* key, int defaultValue);
bool        ReadSettingBool(const char* file, const char* section, const char* key, bool defaultValue);
float       ReadSettingFloat(const char* file, const char* section, const char* key,
                             float defaultValue);
// The buffer holds the default on entry and is left alone when the value file is missing.
void        ReadSettingString(const char* file, const char* section, const char* key, char* buffer,
                              uint32_t size);

bool        WriteSettingInt(const char* file, const char* section, const char* key, int value);
bool        WriteSettingBool(const char* file, const char* section, const char* key, bool value);
bool        WriteSettingFloat(const char* file, const char* section, const char* key, float value);
bool        WriteSettingString(const char* file, const char* section, const char* key,
                               const char* text);

// The on-disk form of one section or key name, and back. False when the name is empty or the
// result does not fit the buffer.
bool        EscapeSettingName(const char* name, char* buffer, uint32_t size);
bool        UnescapeSettingName(const char* escaped, char* buffer, uint32_t size);

// True once a run, after a setting could not be written (its folder cannot be written, the disk is
// full): the program then tells the player that changed settings are not kept. Forget puts that
// back to the start, for tests.
bool        TakeSettingsSaveFailedNotice();
// True once a run, after a value's place was found holding what cannot be read as its file (a
// folder, a pipe, a link to nothing, a file the user may not read): that setting is back to its
// default. `setting` receives the first such setting's name, `setAside` the full path it was set
// aside under (empty when it could not be moved, so that the setting cannot be saved either; that
// notice then stands for a failed save as well, which TakeSettingsSaveFailedNotice no longer gives).
bool        TakeSettingDamagedNotice(CJString& setting, CJString& setAside);
// Forgets failed writes and damaged values, and that they were told (tests).
void        ForgetSettingsSaveFailure();

// The line on standard error for a stored setting that cannot be used: the key, the value as
// stored (printable, its first 40 characters) and the value used instead.
void        ReportUnusableSetting(const char* key, const char* stored, const char* used);

// Copies every value of the ".ini" file of that name in the resource folder into the store, under
// the same file name. Nothing happens when the file does not exist.
void        ImportIniFile(const char* name);

// ---------------------------------------------------------------------------------------------
// Options-file accessor: a file name and a section, so that callers name only the key.
// ---------------------------------------------------------------------------------------------

class COptionsFile
{
public:
                        COptionsFile();                             // "./Config.INI", "Options"
    // Binds the names and imports the ".ini" file of that name from the resource folder.
                        COptionsFile(const char* file, const char* section);

    void                SetFile(const char* name);                  // at most 255 characters kept
    void                SetSection(const char* name);
    const char*         GetFile() const                             { return m_File; }
    const char*         GetSection() const                          { return m_Section; }

    // The string's text is the default and stays when the key has no value; 16-bit text travels
    // through the store in its "UNICODE-HEX<...>" form. At most 255 bytes come back.
    void                ReadString(const char* key, CJString& value) const;
    bool                WriteString(const char* key, const CJString& value) const;
    bool                WriteStringIn(const char* section, const char* key, const CJString& value) const;

    int                 ReadInt(const char* key, int defaultValue) const;
    bool                ReadBool(const char* key, bool defaultValue) const;
    float               ReadFloat(const char* key, float defaultValue) const;
    // The reads of values the program cannot run on when they are spoilt (a hand edit, a damaged
    // store): a missing value is the default, silently; text that is not a number (blanks around
    // it aside) or does not fit gives the default; a number outside [minimum, maximum] gives the
    // default, or the nearest limit when clamp is set. Each replacement is said in one line on
    // standard error (ReportUnusableSetting); the store itself is left as it is.
    int                 ReadCheckedInt(const char* key, int defaultValue, int minimum, int maximum,
                                       bool clamp = false) const;
    float               ReadCheckedFloat(const char* key, float defaultValue, float minimum, float maximum,
                                         bool clamp = false) const;
    bool                WriteInt(const char* key, int value) const;
    bool                WriteBool(const char* key, bool value) const;
    bool                WriteFloat(const char* key, float value) const;

    static CJString     GetConfigIniPath();                         // "./Config.INI"
    // "./<name>.CFG" where the resource folder is writable, "<name>CD.INI" where it is not.
    static CJString     GetConfigFilePath(const char* name, bool writable);

private:
    char                m_File[256];        // settings file name, terminated
    char                m_Section[256];     // section name, terminated
};

// The program's options: "./Config.INI", section "Options", until the game framework names the
// file after the product while it starts.
COptionsFile&   GetOptionsFile();

// ---------------------------------------------------------------------------------------------
// Registry emulation: "<user folder>/Registry/<key path>/<value name>", the key path's
// backslashes becoming folders. Values are raw text or "%d" text.
// ---------------------------------------------------------------------------------------------

CJString    RegistryReadString(const char* key, const char* valueName, bool* ok = nullptr);
// False for an empty text, although its empty value file is stored.
bool        RegistryWriteString(const char* key, const char* valueName, const char* text);
int         RegistryReadInt(const char* key, const char* valueName, bool* ok = nullptr);
bool        RegistryWriteInt(const char* key, const char* valueName, int value);
bool        RegistryKeyExists(const char* key);
void        RegistryCreateKey(const char* key);
