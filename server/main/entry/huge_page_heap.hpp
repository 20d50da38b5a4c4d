#pragma once
// A PDF worker's heap in transparent huge pages.

namespace imposer::server_main {

// Has tcmalloc mark the memory it takes from the system for transparent huge
// pages (madvise MADV_HUGEPAGE): a job that builds an object graph of
// hundreds of MB then faults it in 2 MiB at a time rather than 4 KiB, which
// costs less than a fifth as much in processor time on this kind of job. The
// kernel still decides; without huge pages it falls back to small ones. Call
// once, before any thread is started, in a process that runs on tcmalloc.
void MapHeapWithHugePages();

}  // namespace imposer::server_main
