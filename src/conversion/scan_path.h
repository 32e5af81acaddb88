#pragma once

#include <string_view>

// The instruction sets the byte scans (byte_scan.h) may use, where the compiler can build
// functions for them and the processor is asked at run time.
#if defined(__SSE2__) || defined(_M_X64)
#define TARNWICK_SSE2 1
#endif
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define TARNWICK_AVX2 1
// AVX-512 (byte compares into mask registers) for the ADIF record scan, away from Windows,
// whose compilers do not align the stack for such registers.
#ifndef _WIN32
#define TARNWICK_AVX512 1
#endif
#endif

namespace tarnwick::scan {

// The widest scans at work, for the whole run: those of the widest instruction set that both
// this build and the processor have, or narrower ones when the environment variable
// TARNWICK_SCAN names them ("avx2", or "plain" for those without AVX), so that a machine with
// wider ones can measure and test the narrower. The bytes made are the same on every path.
enum class Path { Plain, Avx2, Avx512 };
Path chosenPath();
// "AVX-512", "AVX2" or "plain" (with "(SSE2)" where the plain scans use it).
std::string_view pathName(Path path);

}  // namespace tarnwick::scan
