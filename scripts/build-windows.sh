#!/usr/bin/env bash
# Cross-builds Tarnwick for 64-bit Windows into build-windows/ (or the folder given as the first
# argument): MinGW-w64 (cmake/mingw-w64-x86_64.cmake), Qt and libcurl from
# scripts/windows-deps.sh, which builds them once per machine. Further arguments name the
# targets to build (all when none).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:-$here/build-windows}"
shift || true
"$here/scripts/install-deps.sh"
prefixes="$("$here/scripts/windows-deps.sh" | tail -n 1)"
cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
    -DTARNWICK_WINDOWS_PREFIXES="$prefixes" --no-warn-unused-cli >/dev/null
targets=()
for target in "$@"; do
    targets+=(--target "$target")
done
cmake --build "$build_dir" --parallel "$(nproc)" "${targets[@]}"
