// The shutting-down flag.
#include "GameShutdown.h"

namespace {

// Holds one flag that starts false and can only become true.
bool g_bGameShuttingDown = false;

} // namespace

void SetGameShuttingDown()
{
    g_bGameShuttingDown = true;
}

bool IsGameShuttingDown()
{
    return g_bGameShuttingDown;
}
