// Console messages.
#include "Console.h"

#include <stdio.h>

// ===========================================================================
// Console messages
// ===========================================================================

void DebugPrint(const char* text)
{
    printf("DEBUG: %s\n", text);
}

void ShowSystemMessage(const char* title, const char* text)
{
    printf("SYSTEM MESSAGE: %s ... %s\n", title, text);
    // Most callers end the process right after; the text must not stay behind
    // in a buffer if they do so without flushing.
    fflush(stdout);
}
