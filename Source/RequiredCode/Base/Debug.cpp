// Clocks, path text and integer helpers.
#include "Debug.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

// ===========================================================================
// Clocks
// ===========================================================================

namespace {

int64_t ReadMonotonicMicroseconds()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// The millisecond ticks count from here. SDL 1.2 counts from SDL_Init and
// answers an unrelated base before it, which would make the ticks jump back
// once the program starts SDL; our own base is fixed from the first use.
int64_t GetTickBase()
{
    static const int64_t s_Base = ReadMonotonicMicroseconds();
    return s_Base;
}

// Fix the base while the process starts rather than at the first call.
[[maybe_unused]] const int64_t g_TickBaseAtStart = GetTickBase();

ClockSource s_ClockSource = nullptr;

// The monotonic clock, or the one a test drives.
int64_t ReadClock()
{
    const ClockSource source = __atomic_load_n(&s_ClockSource, __ATOMIC_RELAXED);
    return source ? source() : ReadMonotonicMicroseconds();
}

} // namespace

void SetClockSource(ClockSource source)
{
    __atomic_store_n(&s_ClockSource, source, __ATOMIC_RELAXED);
}

int64_t GetMicroseconds()
{
    return ReadClock();
}

int64_t GetMicrosecondFrequency()
{
    return 1000000;
}

uint32_t GetTickCount()
{
    return uint32_t((ReadClock() - GetTickBase()) / 1000);
}

uint32_t GetTicks24()
{
    return GetTickCount() & 0xFFFFFF;
}

// Waits in real time even under a test's clock, which may stand still.
void Sleep(uint32_t milliseconds)
{
    const int64_t end = ReadMonotonicMicroseconds() + int64_t(milliseconds) * 1000;
    while (ReadMonotonicMicroseconds() < end) {
    }
}

// ===========================================================================
// Path text
// ===========================================================================

static inline bool IsSeparatorChar(char c)
{
    return c == '/' || c == '\\';
}

const char* GetFileNamePart(const char* path)
{
    if (!path)
        return "In Path Name Null!";
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (IsSeparatorChar(*p))
            name = p + 1;
    return name;
}

char* GetFileNamePart(char* path)
{
    // A null path answers a constant text; only the const form may do that.
    if (!path)
        return nullptr;
    return const_cast<char*>(GetFileNamePart(static_cast<const char*>(path)));
}

void RemoveFileNamePart(char* path)
{
    *GetFileNamePart(path) = 0;
}

const char* GetFileExtension(const char* path)
{
    const char* name = GetFileNamePart(path);
    const char* dot = strrchr(name, '.');
    return dot ? dot : name + strlen(name);
}

char* GetFileExtension(char* path)
{
    return const_cast<char*>(GetFileExtension(static_cast<const char*>(path)));
}

void SetFileExtension(char* path, const char* extension)
{
    strcpy(GetFileExtension(path), extension);
}

static char* AppendWithSeparator(char* path, const char* name, char separator)
{
    size_t length = strlen(path);
    if (length > 0 && !IsSeparatorChar(path[length - 1]))
        path[length++] = separator;
    strcpy(path + length, name);
    return path + length;
}

char* AppendPathComponent(char* path, const char* name)
{
    return AppendWithSeparator(path, name, '/');
}

char* AppendPathComponentBackslash(char* path, const char* name)
{
    return AppendWithSeparator(path, name, '\\');
}

void AddTrailingBackslash(char* path)
{
    size_t length = strlen(path);
    if (length > 0 && !IsSeparatorChar(path[length - 1])) {
        path[length] = '\\';
        path[length + 1] = 0;
    }
}

void CombinePath(char* buffer, const char* folder, const char* name)
{
    if (buffer != folder)
        strcpy(buffer, folder);
    AppendPathComponent(buffer, name);
}

void CombinePathAndExtension(char* buffer, const char* folder, const char* name, const char* extension)
{
    CombinePath(buffer, folder, name);
    strcat(buffer, extension);
}

void CombinePathParts(char* buffer, const char* folder, const char* name, const char* part1,
                      const char* part2)
{
    CombinePath(buffer, folder, name);
    strcat(buffer, part1);
    strcat(buffer, part2);
}

void RemoveTrailingSlash(char* path)
{
    size_t length = strlen(path);
    if (length > 0 && IsSeparatorChar(path[length - 1]))
        path[length - 1] = 0;
}

void ClearString(char* buffer)
{
    buffer[0] = 0;
}

bool IsPathSeparator(const char* text)
{
    return IsSeparatorChar(text[0]);
}

// ===========================================================================
// Integer helpers
// ===========================================================================

int32_t MulDiv(int32_t a, int32_t b, int32_t c)
{
    if (c == 0)
        return -1;
    return int32_t(int64_t(a) * b / c);
}

int32_t MulDivShift(int32_t a, int32_t b, int32_t shift)
{
    if (b == 0)
        return -1;
    return int32_t(int64_t(a) * (int64_t(1) << shift) / b);
}

int32_t MulShift(int32_t a, int32_t b, int32_t shift)
{
    // In unsigned arithmetic so that overflow wraps instead of being undefined.
    return int32_t((uint32_t(a) * uint32_t(b)) << shift);
}

int CallFunctionPointer(void* object, int (*function)(void*))
{
    return function(object);
}
