// Prints the byte scans that Tarnwick's conversion uses on this machine ("AVX-512", "AVX2" or
// "plain"), after the TARNWICK_SCAN environment variable, for bench/run_bench.sh.
#include "conversion/scan_path.h"

#include <cstdio>
#include <string>

int main() {
    const std::string name(tarnwick::scan::pathName(tarnwick::scan::chosenPath()));
    std::printf("%s\n", name.c_str());
    return 0;
}
