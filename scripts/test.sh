#!/usr/bin/env bash
# Installs what is missing, builds Tarnwick with its tests and runs every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" "$here/build"

# Fuzzing: LOG creation and splitting on generated input for about half a minute, in a clang
# build of its own; a crash, a hang or a difference from the reference code fails the tests.
# It runs before the tests, so that their summary closes the output.
fuzz_dir="$here/build-fuzz"
CC=clang CXX=clang++ cmake -S "$here" -B "$fuzz_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTARNWICK_BUILD_GUI=OFF -DTARNWICK_BUILD_BENCH=OFF -DTARNWICK_BUILD_FUZZERS=ON \
    -DTARNWICK_SANITIZE=address,undefined >/dev/null
cmake --build "$fuzz_dir" --target conversion_fuzzer --parallel "$(nproc)"
fuzz_corpus="$(mktemp -d)"
# The fuzzer writes its files in memory where it can.
TMPDIR="$([ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")" \
    "$fuzz_dir/bin/conversion_fuzzer" -max_total_time=30 -timeout=25 -print_final_stats=1 \
    -artifact_prefix="$fuzz_dir/" -dict="$here/tests/fuzz/adif.dict" \
    "$fuzz_corpus" "$here/tests/fuzz/corpus"
rm -rf "$fuzz_corpus"

# The Debian package, built in a folder of its own and checked (contents, validators, lintian,
# its programs started from the unpacked package).
"$here/scripts/check-package.sh" "$here/build-package"

cd "$here/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 -j "$(nproc)"

# The whole program and its tests built for Windows with MinGW-w64 and tried under Wine.
"$here/scripts/test-windows.sh"
