#!/usr/bin/env bash
# Installs what is missing, builds Tarnwick with its tests and runs every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" "$here/build"

# Fuzzing, each target on generated input for about half a minute, in a clang build of its own;
# a crash, a hang or a difference from the reference code fails the tests. LOG creation and
# splitting (inputs of up to 8 kB: long lines, many records), then Tarnwick.ini, then the
# decoders of the loggers' network messages (seeded with the captured datagrams). It runs before
# the tests, so that their summary closes the output.
fuzz_dir="$here/build-fuzz"
(
    cd "$here"
    cmake --preset fuzz -B "$fuzz_dir" >/dev/null
    cmake --build --preset fuzz --parallel "$(nproc)"
)
fuzz() {  # fuzz NAME DICT SEEDS (SEEDS relative to tests/fuzz)
    local corpus
    corpus="$(mktemp -d)"
    "$fuzz_dir/bin/$1" -max_total_time=30 -timeout=25 -max_len=8192 -print_final_stats=1 \
        -artifact_prefix="$fuzz_dir/$1-" -dict="$here/tests/fuzz/$2" "$corpus" "$here/tests/fuzz/$3"
    rm -rf "$corpus"
}
fuzz conversion_fuzzer adif.dict corpus
fuzz ini_fuzzer ini.dict ini_corpus
fuzz sources_fuzzer sources.dict ../sources/fixtures

# The Debian package, built in a folder of its own and checked (contents, validators, lintian,
# its programs started from the unpacked package).
"$here/scripts/check-package.sh" "$here/build-package"

# The browser tests' npm packages (puppeteer-core) as tests/web/package-lock.json fixes them,
# installed with the machine's own npm when the lock file is newer than the last install.
web_tests="$here/tests/web"
if [ ! -f "$web_tests/node_modules/.package-lock.json" ] ||
    [ "$web_tests/package-lock.json" -nt "$web_tests/node_modules/.package-lock.json" ]; then
    npm ci --prefix "$web_tests" --no-audit --no-fund
fi

cd "$here"
ctest --preset dev -j "$(nproc)"

# The whole program and its tests built for Windows with MinGW-w64 and run under Wine by CTest.
"$here/scripts/test-windows.sh"
