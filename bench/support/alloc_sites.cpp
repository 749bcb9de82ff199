#include "bench/support/alloc_sites.h"

#include "tests/support/alloc_counter.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>


// Every heap allocation is counted at malloc's level (operator new, C libraries such as the
// physics library, and libc's own), on every thread; the main thread's separately, and while
// capture is on its call stacks are kept. operator new is also counted on its own.
namespace {

thread_local bool tMainThread = false;
thread_local bool tInCapture = false;
thread_local int tExcluded = 0;
std::atomic<uint64_t> gAllMallocs{0};
uint64_t gMainAllocs = 0;      // written by the main thread only
uint64_t gMainNews = 0;        // likewise
uint64_t gExcludedAllocs = 0;  // likewise
bool gCapture = false;

constexpr int kDepth = 40;
constexpr int kMaxStacks = 20000;
struct Stack {
  int depth;
  void* pc[kDepth];
};
Stack gStacks[kMaxStacks];
int gStackCount = 0;
uint64_t gStacksDropped = 0;

// Every malloc-level allocation passes here; it must not allocate (backtrace's first call
// does, which the capture flag keeps from recursing).
void noteMalloc() {
  gAllMallocs.fetch_add(1, std::memory_order_relaxed);
  if (!tMainThread || tInCapture) return;
  if (tExcluded) {
    ++gExcludedAllocs;
    return;
  }
  ++gMainAllocs;
  if (!gCapture) return;
  if (gStackCount == kMaxStacks) {
    ++gStacksDropped;
    return;
  }
  tInCapture = true;
  Stack& s = gStacks[gStackCount++];
  s.depth = backtrace(s.pc, kDepth);
  tInCapture = false;
}

// operator new (which then mallocs, and is counted there too).
void noteNew() {
  if (tMainThread && !tExcluded && !tInCapture) ++gMainNews;
}

const bool gHooked = (vrtest::gAllocationHook = &noteNew, true);

}  // namespace

// The C allocator, counted: glibc's own entry points do the work.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);

void* malloc(size_t n) {
  noteMalloc();
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
  noteMalloc();
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
  if (n) noteMalloc();
  return __libc_realloc(p, n);
}
void* memalign(size_t align, size_t n) {
  noteMalloc();
  return __libc_memalign(align, n);
}
void* aligned_alloc(size_t align, size_t n) {
  noteMalloc();
  return __libc_memalign(align, n);
}
int posix_memalign(void** out, size_t align, size_t n) {
  noteMalloc();
  void* p = __libc_memalign(align, n);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
}

namespace vrbench {

void markMainThread() { tMainThread = true; }
uint64_t allAllocations() { return gAllMallocs.load(std::memory_order_relaxed); }
uint64_t mainAllocations() { return gMainAllocs; }
uint64_t mainNewAllocations() { return gMainNews; }
uint64_t excludedAllocations() { return gExcludedAllocs; }
ExcludedStretch::ExcludedStretch() { ++tExcluded; }
ExcludedStretch::~ExcludedStretch() { --tExcluded; }
void setCapture(bool on) { gCapture = on; }

namespace {

namespace fs = std::filesystem;

std::string sourceRoot() { return std::string(VR_SOURCE_DIR) + "/"; }

struct Location {
  std::string function, file;  // file as addr2line prints it ("??" when unknown)
  int line = 0;
};

// Symbolises the main executable's return addresses (one addr2line for all of them); each
// address gets its chain of inlined locations, innermost first.
std::map<void*, std::vector<Location>> symbolise(const std::vector<void*>& pcs) {
  std::map<void*, std::vector<Location>> out;
  Dl_info self{};
  if (!dladdr(reinterpret_cast<void*>(&symbolise), &self) || !self.dli_fbase) return out;
  std::string list = fs::temp_directory_path() / ("vr_bench_pcs_" + std::to_string(getpid()));
  FILE* f = std::fopen(list.c_str(), "w");
  if (!f) return out;
  // Holds the addresses in the order they are written to the list, so the n-th address echoed by
  // addr2line belongs to mine[n].
  std::vector<void*> mine;
  for (void* pc : pcs) {
    Dl_info d{};
    // addr2line is given only the main executable, so addresses inside shared libraries are left
    // out of the result.
    if (!dladdr(pc, &d) || d.dli_fbase != self.dli_fbase) continue;
    // A return address points after the call; one byte back lands inside it.
    std::fprintf(f, "0x%lx\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(pc) -
                                                         reinterpret_cast<uintptr_t>(self.dli_fbase) - 1));
    mine.push_back(pc);
  }
  // Closing flushes the list, which addr2line is about to read.
  std::fclose(f);
  // The pid is spelled out because /proc/self would mean the process that opens it, not this one.
  // With -a each address is echoed ahead of its locations, which marks where the next group
  // begins.
  std::string cmd = "addr2line -a -C -f -i -e /proc/" + std::to_string(getpid()) + "/exe < " + list;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t idx = 0;
  std::vector<Location>* cur = nullptr;
  std::string pendingFunction;
  bool wantFunction = true;
  while (std::fgets(buf, sizeof buf, p)) {
    std::string line(buf);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.rfind("0x", 0) == 0 && line.find(' ') == std::string::npos && line.find(':') == std::string::npos) {
      cur = idx < mine.size() ? &out[mine[idx++]] : nullptr;
      wantFunction = true;
      continue;
    }
    if (!cur) continue;
    // After the address, lines come in pairs, function first and then file:line, one pair for each
    // inlined level.
    if (wantFunction) {
      pendingFunction = line;
      wantFunction = false;
      continue;
    }
    Location loc;
    loc.function = pendingFunction;
    size_t colon = line.rfind(':');
    loc.file = colon == std::string::npos ? line : line.substr(0, colon);
    loc.line = colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 1);
    cur->push_back(loc);
    wantFunction = true;
  }
  pclose(p);
  std::remove(list.c_str());
  return out;
}

}  // namespace

void reportSites(int top, const char* during) {
  constexpr size_t kChain = 5;
  if (gStackCount == 0) {
    std::printf("allocation sites in %s: none captured\n", during);
    return;
  }
  std::vector<void*> pcs;
  for (int i = 0; i < gStackCount; ++i)
    for (int d = 0; d < gStacks[i].depth; ++d) pcs.push_back(gStacks[i].pc[d]);
  std::sort(pcs.begin(), pcs.end());
  pcs.erase(std::unique(pcs.begin(), pcs.end()), pcs.end());
  std::map<void*, std::vector<Location>> where = symbolise(pcs);
  const std::string root = sourceRoot();
  auto ours = [&](const Location& l) {
    return l.file.rfind(root, 0) == 0 && l.file.find("/bench/") == std::string::npos &&
           l.file.find("/tests/support/") == std::string::npos;
  };
  std::map<std::string, int> sites;
  for (int i = 0; i < gStackCount; ++i) {
    std::vector<std::string> chain;
    for (int d = 0; d < gStacks[i].depth && chain.size() < kChain; ++d) {
      auto it = where.find(gStacks[i].pc[d]);
      if (it == where.end()) continue;
      for (const Location& l : it->second) {
        if (!ours(l) || chain.size() == kChain) continue;
        std::string s = l.file.substr(root.size()) + ":" + std::to_string(l.line);
        if (chain.empty()) s += " (" + l.function.substr(0, 80) + ")";
        // The first entry carries its function name, so a repeat is found by prefix: after
        // "a.cpp:12 (f)", a further "a.cpp:12" is skipped.
        if (chain.empty() || chain.back().rfind(s, 0) != 0) chain.push_back(s);
      }
    }
    std::string key = chain.empty() ? std::string("(no project frame)") : chain[0];
    for (size_t c = 1; c < chain.size(); ++c) key += "\n        <- " + chain[c];
    // The key is the chain's text, so stacks that differ only beyond its kChain entries count as
    // one site.
    ++sites[key];
  }
  std::vector<std::pair<int, std::string>> sorted;
  for (auto& [k, n] : sites) sorted.emplace_back(n, k);
  std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.first > b.first; });
  std::printf("allocation sites in %s (%d stacks%s):\n", during, gStackCount,
              gStacksDropped ? ", table full, more not kept" : "");
  for (int i = 0; i < int(sorted.size()) && i < top; ++i)
    std::printf("  %6d  %s\n", sorted[size_t(i)].first, sorted[size_t(i)].second.c_str());
}

}  // namespace vrbench
