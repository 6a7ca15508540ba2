// The command line's options with a value.
#include "CommandLineOption.h"

#include "HalUnix.h"
#include "JString.h"
#include "StringParse.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

namespace {

bool IsCommandLineBlank(char c)
{
    return c == '\t' || c == ' ' || c == '\r' || c == '\n';
}

} // namespace

bool GetCommandLineOption(const char* name, CJString& value)
{
    if (!name || !*name)
        return false;
    const char* p = FindNoCase(GetCommandLine(), name);
    if (!p)
        return false;
    p += strlen(name);
    while (IsCommandLineBlank(*p))
        ++p;
    if (*p == 0)
        return false;
    const char* end;
    if (*p == '"') {
        ++p;
        end = strchr(p, '"');
        if (!end)
            end = p + strlen(p);
    } else {
        end = p;
        while (*end && !IsCommandLineBlank(*end))
            ++end;
    }
    value.Assign(p, (unsigned int)(end - p));
    return true;
}

int GetCommandLineOptionInt(const char* name, int defaultValue)
{
    CJString value;
    if (!GetCommandLineOption(name, value))
        return defaultValue;
    char* end;
    errno = 0;
    long number = strtol(value.GetText(), &end, 10);
    // A number beyond an int is no value for it: cut down, it would be some other number.
    if (end == value.GetText() || errno == ERANGE || number < INT_MIN || number > INT_MAX)
        return defaultValue;
    return (int)number;
}
