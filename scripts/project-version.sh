#!/usr/bin/env bash
# Prints Tarnwick's version as the top CMakeLists.txt gives it (project(Tarnwick VERSION …)).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sed -n 's/^project(Tarnwick VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt"
