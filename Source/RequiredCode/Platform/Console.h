// Console messages: the process's plain-text reports on standard output. The lowest layer has
// them so that even the allocator can report that memory ran out.
#pragma once

// ---------------------------------------------------------------------------
// Console messages
// ---------------------------------------------------------------------------

void        DebugPrint(const char* text);                      // "DEBUG: %s\n" on standard output
// Prints "SYSTEM MESSAGE: %s ... %s\n" and returns; a caller that treats the
// condition as fatal ends the process itself (exit code -1).
void        ShowSystemMessage(const char* title, const char* text);
