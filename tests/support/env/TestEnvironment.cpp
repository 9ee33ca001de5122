// What every test program and the programs it starts run with, whoever runs
// them: sanitizer reports with their stack, the system libraries' own leaks
// suppressed, and sound on SDL's dummy output so that no test plays on the
// machine's device. A variable set in the environment wins.
//
// The sanitizers read their options before any constructor runs, so the test
// program gives them through their default-options hooks; the environment
// carries the same options on to the child processes.
#include <cstdlib>

namespace {

constexpr const char* kUbsanOptions = "print_stacktrace=1:halt_on_error=1";
constexpr const char* kLsanOptions =
    "suppressions=" VLM_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0";

bool SetDefaults() {
    return ::setenv("UBSAN_OPTIONS", kUbsanOptions, 0) == 0 &&
           ::setenv("LSAN_OPTIONS", kLsanOptions, 0) == 0 &&
           ::setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;
}

const bool g_defaultsSet = SetDefaults();

} // namespace

extern "C" const char* __ubsan_default_options() {
    return kUbsanOptions;
}

extern "C" const char* __lsan_default_options() {
    return kLsanOptions;
}
