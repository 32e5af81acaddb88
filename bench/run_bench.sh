#!/usr/bin/env bash
# Times `tarnwick-cli log` and `tarnwick-cli split --adif` on a generated log of 1,000,000 QSOs
# (or the count given) against `wc -l` on the same ADIF file (one read of the file), and shows
# the peak memory of each. Also runs `log` on a log a tenth of the size, to show that its memory
# does not grow with the number of records.
#
#   bash bench/run_bench.sh [QSO_COUNT]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
count="${1:-1000000}"
build_dir="${BENCH_BUILD_DIR:-$here/build-bench}"
data_dir="$here/bench/data"

"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTARNWICK_BUILD_GUI=OFF \
    -DTARNWICK_BUILD_TESTS=OFF >/dev/null
cli="$build_dir/bin/tarnwick-cli"

mkdir -p "$data_dir"
small=$((count / 10))
for n in "$count" "$small"; do
    if [ ! -s "$data_dir/log-$n.adi" ]; then
        "$build_dir/bin/adif_generator" "$n" >"$data_dir/log-$n.adi"
    fi
done
adif="$data_dir/log-$count.adi"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$adif" "$work/log.adi"
cp "$data_dir/log-$small.adi" "$work/small.adi"
cd "$work"
cat log.adi small.adi >/dev/null  # into the page cache

# best_of NAME COMMAND...: the best wall time of five runs, in seconds to the microsecond (the
# shell's clock around the command itself), and the peak memory of one more run, in kB.
best_of() {
    local name="$1" best="" start end seconds
    shift
    for _ in 1 2 3 4 5; do
        start="${EPOCHREALTIME/,/.}"
        "$@" >/dev/null 2>&1
        end="${EPOCHREALTIME/,/.}"
        seconds="$(awk "BEGIN{printf \"%.6f\", $end - $start}")"
        if [ -z "$best" ] || awk "BEGIN{exit !($seconds < $best)}"; then best="$seconds"; fi
    done
    /usr/bin/time -f "%M" -o peak.txt "$@" >/dev/null 2>&1
    echo "$name $best $(cat peak.txt)"
}

results="$(
    best_of "wc -l" wc -l log.adi
    best_of "tarnwick-cli log" "$cli" log log.adi
    best_of "tarnwick-cli split --adif" "$cli" split LOG.LOG --adif log.adi
    best_of "tarnwick-cli log (1/10 of the records)" "$cli" log small.adi
    best_of "tarnwick-cli --help (start-up only)" "$cli" --help
)"

echo "ADIF file: $count QSOs, $(stat -c %s log.adi) bytes; LOG file: $(stat -c %s LOG.LOG) bytes"
echo "$results" | awk '
    NR == 1 { floor = $(NF-1) }
    {
        seconds = $(NF-1); kb = $NF; $(NF-1) = ""; $NF = ""
        ratio = floor > 0 ? sprintf("%.2fx", seconds / floor) : "-"
        printf "%-42s %8.4f s  %8s of wc -l  peak %8.1f MB\n", $0, seconds, ratio, kb / 1024
    }'
