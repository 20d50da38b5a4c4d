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

// Tunes the allocator for a process that runs one job at a time and gives
// its memory back after each (ReturnFreedMemory): blocks of up to 32 MiB come
// from the heaps and are reused within the job, instead of each being mapped
// and its pages faulted in afresh, and nothing is given back while the job
// runs. Call once at start-up, before any thread is started.
void TuneAllocatorForJobs();

// Gives the free pages of every arena back to the system. Costs a walk of
// the heaps, so it is for after large blocks were freed.
void ReturnFreedMemory();

// ReturnFreedMemory when the arenas hold more than `kept_bytes` free: after a
// small job the next reuses the pages it freed instead of faulting in new
// ones, and a process never keeps more than that beyond what it uses.
void ReturnFreedMemoryBeyond(std::size_t kept_bytes);

// Whether the kernel may back this process's memory with transparent huge
// pages, for a PDF worker whose heap is marked for them: allowed while a job
// runs, refused while the worker is idle. An idle worker's heap is mostly
// pages it gave back, and the kernel's khugepaged fills a 2 MiB range in
// which a single page is still in use back up into a whole huge page, so
// that an idle worker grows, over minutes, towards the peak of its largest
// job.
void AllowHugePages(bool allowed);

}  // namespace imposer::server_main
