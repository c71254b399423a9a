#!/usr/bin/env bash
# The night benchmark beside the peer engine: for each N, paired runs (holdout, then the peer) repeated
# REPEATS times; prints the medians of ms per frame and of whole-process peak memory, and the ratio.
#   bench/night_vs_peer.sh [REPEATS] [N...]      (defaults: 3, and 100 500 2000)
# holdout's figure is bench_night's own (frames only, load left out); the peer's is what its run.sh
# prints. The peer is skipped, with the reason, when it cannot run here.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
bin=${BENCH_NIGHT:-$root/build/bench/bench/bench_night}
peer=${PEER_DIR:-$root/../../shared/peers/godot}
[ -d "$peer" ] || peer=/work/shared/peers/godot
frames=3000
repeats=${1:-3}
[ $# -gt 0 ] && shift
sizes=${*:-100 500 2000}

if [ ! -x "$bin" ]; then
    echo "night_vs_peer: $bin is not built (./dev bench --benchmark_filter=BM_Night builds it)" >&2
    exit 2
fi
peer_reason=""
if [ -n "${NO_PEER:-}" ]; then
    peer_reason="NO_PEER is set"
elif ! command -v godot3-server > /dev/null; then
    peer_reason="godot3-server is not installed (apt-get install godot3-server)"
elif [ ! -x "$peer/run.sh" ]; then
    peer_reason="no peer workload at $peer"
fi
[ -n "$peer_reason" ] && echo "night_vs_peer: peer skipped: $peer_reason"

median() { sort -g | awk '{v[NR] = $1} END {if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for n in $sizes; do
    for ((r = 0; r < repeats; r++)); do
        /usr/bin/time -f %M -o "$tmp/rss" "$bin" --benchmark_filter="BM_Night/$n/" --benchmark_format=json \
            > "$tmp/out.json" 2> /dev/null
        python3 -c 'import json,sys; b=json.load(open(sys.argv[1]))["benchmarks"][0]; print(b["ms_per_frame"], b["allocs_per_frame"])' \
            "$tmp/out.json" > "$tmp/fig"
        read -r ms allocs < "$tmp/fig"
        echo "$ms" >> "$tmp/h_ms_$n"
        echo "$allocs" >> "$tmp/h_alloc_$n"
        awk '{print $1 / 1024}' "$tmp/rss" >> "$tmp/h_rss_$n"
        if [ -z "$peer_reason" ]; then
            line=$(/usr/bin/time -f %M -o "$tmp/rss" "$peer/run.sh" "$n" "$frames" | head -1)
            echo "$line" | sed -n 's/.*ms_per_frame=\([0-9.]*\).*/\1/p' >> "$tmp/p_ms_$n"
            awk '{print $1 / 1024}' "$tmp/rss" >> "$tmp/p_rss_$n"
        fi
    done
done

printf '%-6s %12s %12s %10s %12s %22s\n' N "holdout ms" "peer ms" "ratio" "allocs/frame" "peak RSS holdout/peer"
for n in $sizes; do
    hm=$(median < "$tmp/h_ms_$n")
    ha=$(median < "$tmp/h_alloc_$n")
    hr=$(median < "$tmp/h_rss_$n")
    pm=- pr=- ratio=-
    if [ -z "$peer_reason" ]; then
        pm=$(median < "$tmp/p_ms_$n")
        pr=$(median < "$tmp/p_rss_$n")
        ratio=$(awk -v a="$hm" -v b="$pm" 'BEGIN {printf "%.2f", a / b}')
    fi
    printf '%-6s %12.3f %12s %10s %12.1f %14.0f / %s MB\n' "$n" "$hm" "$pm" "$ratio" "$ha" "$hr" "$(printf '%.0f' "$pr" 2>/dev/null || echo -)"
done
echo "(medians of $repeats paired runs, $frames frames each; machine load: $(cut -d' ' -f1-3 /proc/loadavg))"
