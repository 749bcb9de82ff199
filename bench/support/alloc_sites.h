#pragma once
// Heap allocation counting for the benchmarks, at malloc's level (operator new included, and
// the C libraries that call malloc directly), with the call stacks of the counted ones kept
// and turned into a table of source sites. Its source file brings in the tests' allocation
// counter (which replaces the global operator new) and hooks into it, so a benchmark that
// links it must not include tests/support/alloc_counter.h itself.
#include <cstdint>

namespace vrbench {

// Marks the calling thread as the game's main thread (call first thing in main()).
void markMainThread();

// Allocations so far: of every thread, and of the main thread outside excluded stretches.
uint64_t allAllocations();
uint64_t mainAllocations();
// Of the main thread, those made through operator new (also counted in mainAllocations).
uint64_t mainNewAllocations();
// Of the main thread, inside excluded stretches (counted apart, never in the site table).
uint64_t excludedAllocations();

// While one lives, the main thread's allocations are counted apart: work that is no part of
// the frame being measured (a stand-in for the player, say).
class ExcludedStretch {
 public:
  ExcludedStretch();
  ~ExcludedStretch();
  ExcludedStretch(const ExcludedStretch&) = delete;
  ExcludedStretch& operator=(const ExcludedStretch&) = delete;
};

// While on, every counted main-thread allocation keeps its call stack (in a fixed table, so
// taking one allocates nothing).
void setCapture(bool on);

// Prints the `top` sites with the most captured allocations: the innermost project source
// line of each stack (outside bench/), with the project callers above it. `during` names the
// frames captured ("steady live frames").
void reportSites(int top, const char* during);

}  // namespace vrbench
