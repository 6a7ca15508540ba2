// The process-wide shutting-down flag: set once the program has begun to end (the quit path, the
// game object's destructor) and never cleared, so that code running during the end can tell.
#pragma once

void        SetGameShuttingDown();
bool        IsGameShuttingDown();
