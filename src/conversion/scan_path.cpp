/*
 * Chooses the scan path once from the build, the processor and an environment variable that can
 * only narrow it.
 */
#include "conversion/scan_path.h"

#include <cstdlib>
#include <string>

namespace tarnwick::scan {

namespace {
Path widestAvailable() {
#ifdef TARNWICK_AVX2
    __builtin_cpu_init();
#ifdef TARNWICK_AVX512
    if (__builtin_cpu_supports("avx512bw")) {
        return Path::Avx512;
    }
#endif
    if (__builtin_cpu_supports("avx2")) {
        return Path::Avx2;
    }
#endif
    return Path::Plain;
}

// The path that TARNWICK_SCAN asks for, as wide as the processor allows.
Path choose() {
    Path path = widestAvailable();
    const char* const asked = std::getenv("TARNWICK_SCAN");
    const std::string name = asked != nullptr ? asked : "";
    // The enum runs from narrow to wide: "avx2" turns Avx512 into Avx2 but leaves Plain as it is,
    // so no unsupported path is chosen. Unset or other values change nothing.
    if (name == "plain") {
        path = Path::Plain;
    } else if (name == "avx2" && path > Path::Avx2) {
        path = Path::Avx2;
    }
    return path;
}
}  // namespace

Path chosenPath() {
    // Set on the first call, even with several threads calling; later changes to the variable have
    // no effect.
    static const Path path = choose();
    return path;
}

std::string_view pathName(Path path) {
    switch (path) {
        case Path::Avx512:
            return "AVX-512";
        case Path::Avx2:
            return "AVX2";
        case Path::Plain:
            break;
    }
#ifdef TARNWICK_SSE2
    return "plain (SSE2)";
#else
    return "plain";
#endif
}

}  // namespace tarnwick::scan
