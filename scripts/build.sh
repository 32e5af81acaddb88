#!/usr/bin/env bash
# Configures Tarnwick with the "dev" preset (CMakePresets.json) and builds it into build/, or into
# the folder given as the first argument; further arguments go to CMake.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$(realpath -m "${1:-$here/build}")"
shift || true
cd "$here"
cmake --preset dev -B "$build_dir" "$@"
cmake --build "$build_dir" --parallel "$(nproc)"
