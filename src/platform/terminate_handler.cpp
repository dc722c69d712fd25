// What ends the program when an exception escapes everything (no event
// handler catches it: the window layer's does for every message), linked
// into each program in place of libstdc++'s verbose handler. That one names
// the exception's type on the standard error stream, which a GUI program
// does not have, and for that carries the C++ name demangler: some 45 KB of
// each program. The end is the same: abort().
#include <cstdlib>

namespace __gnu_cxx {

[[noreturn]] void __verbose_terminate_handler() {
    std::abort();
}

}  // namespace __gnu_cxx
