#pragma once
// Memory taken for a burst of large request bodies or documents goes back to
// the system once it is freed, so that a long-running process does not keep
// the peak of its busiest moment.
#include <cstddef>

namespace imposer::server_main {

// From this size on, a block is mapped from the system on its own and
// unmapped when freed.
inline constexpr std::size_t kLargeAllocationBytes = 256 << 10;

// Tunes the C library's allocator for a long-running server: blocks of
// kLargeAllocationBytes and more always get mappings of their own (its
// default raises that bound up to 32 MiB after the first large free, which
// lets large bodies settle in the per-thread arenas, where they stay), and
// free space at the top of a heap is given back early. Call once at start-up,
// before any thread is started.
void TuneAllocatorForServing();

// Gives the free pages of every arena back to the system. Costs a walk of
// the heaps, so it is for after large blocks were freed.
void ReturnFreedMemory();

}  // namespace imposer::server_main
