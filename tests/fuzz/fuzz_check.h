#pragma once

#include <cstdio>
#include <cstdlib>

namespace tarnwick::test {

// Stops the fuzzer with a crash, which it reports with the input, when a check fails.
inline void require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "mismatch: %s\n", what);
        std::abort();
    }
}

}  // namespace tarnwick::test
