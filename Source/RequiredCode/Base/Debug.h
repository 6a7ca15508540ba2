// The small services every module above memory may use: clocks, path text in caller buffers and
// integer helpers.
#pragma once

#include <stddef.h>
#include <stdint.h>

// ---------------------------------------------------------------------------
// Clocks
// ---------------------------------------------------------------------------

int64_t     GetMicroseconds();                                 // monotonic clock, microseconds
int64_t     GetMicrosecondFrequency();                         // 1000000
// Milliseconds since the process started, from the monotonic clock. Wraps
// after about 49 days: compare two ticks by their signed difference.
uint32_t    GetTickCount();
uint32_t    GetTicks24();                                      // GetTickCount masked to 24 bits
void        Sleep(uint32_t milliseconds);                      // busy wait
// Tests drive the microsecond clock, and the millisecond ticks counted from it, with a source of
// their own (microseconds on the monotonic clock's scale); null restores the monotonic clock.
typedef int64_t (*ClockSource)();
void        SetClockSource(ClockSource source);

// ---------------------------------------------------------------------------
// Path text in caller buffers. "/" and backslash both separate; the caller
// provides room for whatever an operation appends.
// ---------------------------------------------------------------------------

const char* GetFileNamePart(const char* path);                 // after the last separator
char*       GetFileNamePart(char* path);
void        RemoveFileNamePart(char* path);                    // keeps the trailing separator
const char* GetFileExtension(const char* path);                // last "." of the name, or the terminator
char*       GetFileExtension(char* path);
void        SetFileExtension(char* path, const char* extension);   // extension given with its "."
char*       AppendPathComponent(char* path, const char* name);     // returns the appended name
char*       AppendPathComponentBackslash(char* path, const char* name);
void        AddTrailingBackslash(char* path);
void        CombinePath(char* buffer, const char* folder, const char* name);
void        CombinePathAndExtension(char* buffer, const char* folder, const char* name,
                                    const char* extension);
void        CombinePathParts(char* buffer, const char* folder, const char* name,
                             const char* part1, const char* part2);
void        RemoveTrailingSlash(char* path);
void        ClearString(char* buffer);
bool        IsPathSeparator(const char* text);

// ---------------------------------------------------------------------------
// Integer helpers: 64-bit intermediate, quotient truncated toward zero.
// ---------------------------------------------------------------------------

int32_t     MulDiv(int32_t a, int32_t b, int32_t c);           // a*b/c, -1 when c is 0
int32_t     MulDivShift(int32_t a, int32_t b, int32_t shift);  // (a<<shift)/b, -1 when b is 0
int32_t     MulShift(int32_t a, int32_t b, int32_t shift);     // (a*b)<<shift in 32 bits

// Calls the function with the object and returns its answer. Static
// initialisers run the modules' silent self-tests through it.
int         CallFunctionPointer(void* object, int (*function)(void*));
