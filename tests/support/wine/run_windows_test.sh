#!/usr/bin/env bash
# Runs a program of the Windows build under Wine for CTest: the emulator of the test executables
# of a cross build for Windows (tests/CMakeLists.txt).
#   run_windows_test.sh WORK_DIR PROGRAM.exe ARGUMENTS...
# It runs with what the fixtures left in WORK_DIR (common.sh). A QtTest program on Windows
# writes its report to the debugger rather than to a pipe: a suite is given its report file
# (-o FILE,txt) and TARNWICK_TEST_REPORT names it here, so that it is shown once the suite ends,
# for CTest to read.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
load_fixture_facts "$1"
shift
report="${TARNWICK_TEST_REPORT:-}"
if [ -n "$report" ]; then
    rm -f "$report"
fi
"$wine" "$@"
status=$?
if [ -n "$report" ]; then
    cat "$report" 2>/dev/null
fi
exit $status
