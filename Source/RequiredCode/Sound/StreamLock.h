// The one lock of the sound layer: every stream's state, the shared transfer buffer and the
// readers' scratch pool are used only while holding it. Recursive, so that a service pass can
// run inside an operation that already holds it. It is never destroyed, so that a service thread
// still running at process exit never meets a dead lock.
#pragma once

#include <mutex>

std::recursive_mutex& GetStreamLock();

typedef std::lock_guard<std::recursive_mutex> CStreamLockGuard;
