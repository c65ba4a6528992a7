// Linked into a build made with -finstrument-functions by
// tools/startup-order.sh: notes each function the program enters, once, in
// the order it first runs, and writes their addresses to $DRAFTPEN_ORDER_OUT
// (each 64 new ones, and at exit), after the hook's own address, from which
// the tool finds where the program was loaded.
#include <cstdio>
#include <cstdlib>

extern "C" {

void __cyg_profile_func_enter(void* function, void* caller);
void __cyg_profile_func_exit(void* function, void* caller);

namespace {

void* entered[65536];
unsigned count = 0;

__attribute__((no_instrument_function)) void writeOut() {
    const char* name = std::getenv("DRAFTPEN_ORDER_OUT");
    if (!name) return;
    std::FILE* out = std::fopen(name, "w");
    if (!out) return;
    std::fprintf(out, "%p\n", reinterpret_cast<void*>(&__cyg_profile_func_enter));
    for (unsigned i = 0; i < count; ++i) std::fprintf(out, "%p\n", entered[i]);
    std::fclose(out);
}

}  // namespace

__attribute__((no_instrument_function)) void __cyg_profile_func_enter(void* function, void*) {
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(writeOut);
    }
    for (unsigned i = 0; i < count; ++i)
        if (entered[i] == function) return;
    if (count == sizeof entered / sizeof entered[0]) return;
    entered[count++] = function;
    if (count % 64 == 0) writeOut();
}

__attribute__((no_instrument_function)) void __cyg_profile_func_exit(void*, void*) {}

}  // extern "C"
