#!/usr/bin/env bash
# Times `tarnwick-cli log` and `tarnwick-cli split --adif` on a generated log of 1,000,000 QSOs
# (or the count given) against `wc -l` on the same ADIF file (one read of the file): five rounds,
# each running every command once in turn, and the best time of each. Shows the peak memory of
# each (and of `log` on a log a tenth of the size: it does not grow with the number of records)
# and the inputs a second of both fuzzers (clang, AddressSanitizer and UBSan, 20 s each).
#
#   bash bench/run_bench.sh [QSO_COUNT]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
count="${1:-1000000}"
build_dir="${BENCH_BUILD_DIR:-$here/build-bench}"
fuzz_dir="$here/build-fuzz"
data_dir="$here/bench/data"

"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTARNWICK_BUILD_GUI=OFF \
    -DTARNWICK_BUILD_TESTS=OFF >/dev/null
CC=clang CXX=clang++ cmake -S "$here" -B "$fuzz_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTARNWICK_BUILD_GUI=OFF -DTARNWICK_BUILD_BENCH=OFF -DTARNWICK_BUILD_FUZZERS=ON \
    -DTARNWICK_SANITIZE=address,undefined >/dev/null
cmake --build "$fuzz_dir" --target conversion_fuzzer ini_fuzzer --parallel "$(nproc)" >/dev/null
cli="$build_dir/bin/tarnwick-cli"

mkdir -p "$data_dir"
small=$((count / 10))
for n in "$count" "$small"; do
    if [ ! -s "$data_dir/log-$n.adi" ]; then
        "$build_dir/bin/adif_generator" "$n" >"$data_dir/log-$n.adi"
    fi
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$data_dir/log-$count.adi" "$work/log.adi"
cp "$data_dir/log-$small.adi" "$work/small.adi"
cd "$work"
cat log.adi small.adi >/dev/null  # into the page cache
"$cli" log log.adi >/dev/null      # the LOG file for the first split

names=("wc -l" "tarnwick-cli log" "tarnwick-cli split --adif" "tarnwick-cli log (1/10 of the records)")
commands=("wc -l log.adi" "$cli log log.adi" "$cli split LOG.LOG --adif log.adi" "$cli log small.adi")
declare -a best
for _ in 1 2 3 4 5; do
    for i in "${!commands[@]}"; do
        start="${EPOCHREALTIME/,/.}"
        ${commands[$i]} >/dev/null 2>&1
        end="${EPOCHREALTIME/,/.}"
        seconds="$(awk "BEGIN{printf \"%.6f\", $end - $start}")"
        if [ -z "${best[$i]:-}" ] || awk "BEGIN{exit !($seconds < ${best[$i]})}"; then
            best[$i]="$seconds"
        fi
    done
done

# fuzz_rate NAME DICT SEEDS: inputs a second over 20 seconds from the seeds.
fuzz_rate() {
    local corpus runs
    corpus="$(mktemp -d)"
    runs="$("$fuzz_dir/bin/$1" -max_total_time=20 -max_len=8192 -dict="$here/tests/fuzz/$2" \
        "$corpus" "$here/tests/fuzz/$3" 2>&1 | awk '/^Done [0-9]+ runs in/ {print $2 / $5}')"
    rm -rf "$corpus"
    printf "%.0f" "$runs"
}

echo "ADIF file: $count QSOs, $(stat -c %s log.adi) bytes; LOG file: $(stat -c %s LOG.LOG) bytes;" \
    "load average $(cut -d' ' -f1-3 /proc/loadavg)"
printf "%-42s %10s %12s %10s\n" "" "best of 5" "of wc -l" "peak"
for i in "${!commands[@]}"; do
    /usr/bin/time -f "%M" -o peak.txt ${commands[$i]} >/dev/null 2>&1
    awk -v name="${names[$i]}" -v s="${best[$i]}" -v floor="${best[0]}" -v kb="$(cat peak.txt)" \
        'BEGIN { printf "%-42s %8.4f s %11.2fx %7.1f MB\n", name, s, s / floor, kb / 1024 }'
done
printf "%-42s %10s inputs/s (ASan+UBSan, 20 s, inputs up to 8 kB)\n" "conversion_fuzzer" \
    "$(fuzz_rate conversion_fuzzer adif.dict corpus)"
printf "%-42s %10s inputs/s (ASan+UBSan, 20 s, inputs up to 8 kB)\n" "ini_fuzzer" \
    "$(fuzz_rate ini_fuzzer ini.dict ini_corpus)"
