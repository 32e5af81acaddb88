#!/usr/bin/env bash
# Runs a test executable of the Windows build for CTest, wrapping the toolchain's emulator (Wine):
#   run_windows_test.sh WORK_DIR WINE PROGRAM.exe ARGUMENTS...
# with what the fixtures left in WORK_DIR (common.sh). A QtTest program on Windows writes its
# report to the debugger rather than to a pipe: a suite is given its report file (-o FILE,txt)
# and TARNWICK_TEST_REPORT names it here, so that it is shown once the suite ends, for CTest.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
load_fixture_facts "$1"
shift
report="${TARNWICK_TEST_REPORT:-}"
if [ -n "$report" ]; then
    rm -f "$report"
fi
"$@"
status=$?
if [ -n "$report" ]; then
    cat "$report" 2>/dev/null
fi
exit $status
