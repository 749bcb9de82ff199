// Mesa's software driver leaks through libraries it unloads at exit, so the leak checker sees
// stacks it cannot name or suppress. Memory errors are still caught here; leaks are checked by
// every other test binary.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }
