// Sanitizer builds give every pool block and tracked block its own malloc (no chunks, no guard
// bytes), so that the sanitizer sees every byte past a block. Tests of that layout itself (pool
// chunks, guard bytes, a freed address handed out again, running out of address space) do not
// apply there and say so.
#pragma once

#include <gtest/gtest.h>

// Pooled elements then reach the tracked allocator one by one, so its counter also counts what
// a pool would have handed out again without allocating.
#ifdef MARLOWIND_ONE_BLOCK_PER_MALLOC
constexpr bool kBlocksAreSeparate = true;
#else
constexpr bool kBlocksAreSeparate = false;
#endif

#ifdef MARLOWIND_ONE_BLOCK_PER_MALLOC
#define SKIP_WHEN_BLOCKS_ARE_SEPARATE() GTEST_SKIP() << "every block is its own malloc in this build"
#else
#define SKIP_WHEN_BLOCKS_ARE_SEPARATE() (void)0
#endif
