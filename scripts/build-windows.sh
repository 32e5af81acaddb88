#!/usr/bin/env bash
# Cross-builds Tarnwick for 64-bit Windows into build-windows/ (or the folder given as the first
# argument) with the "windows" preset (CMakePresets.json): MinGW-w64, Qt and libcurl from
# scripts/windows-deps.sh, which builds them once per machine. Further arguments name the
# targets to build (all when none). The tests compare with the Linux build in build/, or in
# $TARNWICK_LINUX_BUILD.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$(realpath -m "${1:-$here/build-windows}")"
shift || true
"$here/scripts/install-deps.sh"
prefixes="$("$here/scripts/windows-deps.sh" | tail -n 1)"
options=(-DTARNWICK_WINDOWS_PREFIXES="$prefixes")
if [ -n "${TARNWICK_LINUX_BUILD:-}" ]; then
    options+=(-DTARNWICK_LINUX_BUILD_DIR="$(realpath -m "$TARNWICK_LINUX_BUILD")")
fi
cd "$here"
cmake --preset windows -B "$build_dir" "${options[@]}" --no-warn-unused-cli >/dev/null
targets=()
for target in "$@"; do
    targets+=(--target "$target")
done
cmake --build "$build_dir" --parallel "$(nproc)" "${targets[@]}"
