// The command line's options with a value, read from the text the platform keeps.
#pragma once

class CJString;

// The word after the name (blanks skipped), or the text between double quotes when it starts
// with one. Names are found ignoring case. False when the name is missing or nothing follows it.
bool        GetCommandLineOption(const char* name, CJString& value);
int         GetCommandLineOptionInt(const char* name, int defaultValue);
