#!/usr/bin/env bash
# Times `tarnwick-cli log` and `tarnwick-cli split --adif` against `wc -l` on the same ADIF file
# (one read of the file), on two generated logs of 1,000,000 QSOs (or the count given): the
# generator's usual log and its wide one (--wide: 16 to 25 fields a record). Seven rounds, each
# running every command once in turn; the median time of each. Shows the peak memory of each
# (and of `log` on a log a tenth of the size: it does not grow with the number of records), the
# record scan that ran, and the inputs a second of both fuzzers (clang, AddressSanitizer and
# UBSan, 20 s each).
#
#   bash bench/run_bench.sh [QSO_COUNT]
#
# The record scan is the widest the processor has (AVX-512, AVX2 or plain); TARNWICK_SCAN=avx2
# or TARNWICK_SCAN=plain in the environment makes the narrower ones run. BENCH_BASELINE=FILE (a
# tarnwick-cli built from other sources) adds its `log` and `split --adif` to the same rounds,
# for a comparison under the same load.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
count="${1:-1000000}"
rounds=7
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

# The logs: log-N.adi (the generator's usual shape) and wide-N.adi, each also a tenth as long.
mkdir -p "$data_dir"
small=$((count / 10))
for shape in log wide; do
    for n in "$count" "$small"; do
        if [ ! -s "$data_dir/$shape-$n.adi" ]; then
            option=()
            [ "$shape" = wide ] && option=(--wide)
            "$build_dir/bin/adif_generator" "$n" "${option[@]}" >"$data_dir/$shape-$n.adi"
        fi
    done
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

# median SECONDS...: the middle one of the times given.
median() {
    printf "%s\n" "$@" | sort -g | awk '{ t[NR] = $1 } END { print NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}

# measure SHAPE TITLE: the table of one log.
measure() {
    local shape="$1" title="$2"
    mkdir "$shape"
    cp "$data_dir/$shape-$count.adi" "$shape/log.adi"
    cp "$data_dir/$shape-$small.adi" "$shape/small.adi"
    cd "$shape"
    cat log.adi small.adi >/dev/null  # into the page cache
    "$cli" log log.adi >/dev/null     # the LOG file for the first split

    local names=("wc -l" "tarnwick-cli log" "tarnwick-cli split --adif"
        "tarnwick-cli log (1/10 of the records)")
    local commands=("wc -l log.adi" "$cli log log.adi" "$cli split LOG.LOG --adif log.adi"
        "$cli log small.adi")
    if [ -n "${BENCH_BASELINE:-}" ]; then
        names+=("baseline log" "baseline split --adif")
        commands+=("$BENCH_BASELINE log log.adi" "$BENCH_BASELINE split LOG.LOG --adif log.adi")
    fi
    local -a times
    local i start end
    for _ in $(seq "$rounds"); do
        for i in "${!commands[@]}"; do
            start="${EPOCHREALTIME/,/.}"
            ${commands[$i]} >/dev/null 2>&1
            end="${EPOCHREALTIME/,/.}"
            times[$i]="${times[$i]:-} $(awk "BEGIN{printf \"%.6f\", $end - $start}")"
        done
    done
    local -a medians
    for i in "${!commands[@]}"; do
        # shellcheck disable=SC2086  # the times are words
        medians[$i]="$(median ${times[$i]})"
    done

    echo
    echo "$title: $count QSOs, $(stat -c %s log.adi) bytes; LOG file: $(stat -c %s LOG.LOG) bytes"
    printf "%-42s %10s %12s %10s\n" "" "median of $rounds" "of wc -l" "peak"
    for i in "${!commands[@]}"; do
        /usr/bin/time -f "%M" -o peak.txt ${commands[$i]} >/dev/null 2>&1
        awk -v name="${names[$i]}" -v s="${medians[$i]}" -v floor="${medians[0]}" \
            -v kb="$(cat peak.txt)" \
            'BEGIN { printf "%-42s %8.4f s %11.2fx %7.1f MB\n", name, s, s / floor, kb / 1024 }'
    done
    cd ..
}

# fuzz_rate NAME DICT SEEDS: inputs a second over 20 seconds from the seeds.
fuzz_rate() {
    local corpus runs
    corpus="$(mktemp -d)"
    runs="$("$fuzz_dir/bin/$1" -max_total_time=20 -max_len=8192 -dict="$here/tests/fuzz/$2" \
        "$corpus" "$here/tests/fuzz/$3" 2>&1 | awk '/^Done [0-9]+ runs in/ {print $2 / $5}')"
    rm -rf "$corpus"
    printf "%.0f" "$runs"
}

processor="$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)"
echo "$(date -u '+%Y-%m-%d %H:%M UTC'); $processor, $(nproc) cores;" \
    "load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Record scan: $("$build_dir/bin/scan_path")${TARNWICK_SCAN:+ (TARNWICK_SCAN=$TARNWICK_SCAN)}"
measure log "Generator's log"
measure wide "Wide log (--wide)"
echo
printf "%-42s %10s inputs/s (ASan+UBSan, 20 s, inputs up to 8 kB)\n" "conversion_fuzzer" \
    "$(fuzz_rate conversion_fuzzer adif.dict corpus)"
printf "%-42s %10s inputs/s (ASan+UBSan, 20 s, inputs up to 8 kB)\n" "ini_fuzzer" \
    "$(fuzz_rate ini_fuzzer ini.dict ini_corpus)"
