#include "StreamLock.h"

std::recursive_mutex& GetStreamLock()
{
    // Never destroyed: a service thread may still take it while the process ends.
    static std::recursive_mutex* s_pLock = new std::recursive_mutex;
    return *s_pLock;
}
