#!/usr/bin/env bash
# The night benchmark beside the peer engine: for each N, paired runs (holdout, then the peer) repeated
# REPEATS times; prints the medians of ms per frame, allocations per frame, whole-process peak
# memory, and holdout's shots and kills, with holdout's ratio to the peer.
#   bench/night_vs_peer.sh [REPEATS] [N...]      (defaults: 3, and 100 500 2000)
# holdout's figure is bench_night's own (frames only, load left out); the peer's is what its run.sh
# prints. The peer is skipped, with the reason, when it cannot run here (or NO_PEER is set), and above
# PEER_MAX_N zombies (default 2000: a run of its 4,000 takes over twenty minutes).
# BEFORE_BIN (with BEFORE_CONTENT, the content folder it ran with) adds an older build to each pair,
# so that a change is measured before and after on one machine in one run.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
bin=${BENCH_NIGHT:-$root/build/bench/bench/bench_night}
# The peer workload sits beside the checkout, in shared/peers/godot.
peer=${PEER_DIR:-$root/../shared/peers/godot}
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
    peer_reason="no peer workload at $peer (PEER_DIR)"
fi
[ -n "$peer_reason" ] && echo "night_vs_peer: peer skipped: $peer_reason"

median() { sort -g | awk '{v[NR] = $1} END {if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# holdout LABEL BINARY N [CONTENT]: one run, its figures appended to LABEL's lists.
holdout() {
    local label=$1 exe=$2 n=$3
    HOLDOUT_CONTENT_DIR=${4:-${HOLDOUT_CONTENT_DIR:-}} /usr/bin/time -f %M -o "$tmp/rss" \
        "$exe" --benchmark_filter="BM_Night/$n/" --benchmark_format=json > "$tmp/out.json" 2> /dev/null
    python3 -c 'import json,sys; b=json.load(open(sys.argv[1]))["benchmarks"][0]; print(b["ms_per_frame"], b["allocs_per_frame"], b.get("shots", -1), b.get("kills", -1))' \
        "$tmp/out.json" > "$tmp/fig"
    local ms allocs shots kills
    read -r ms allocs shots kills < "$tmp/fig"
    echo "$ms" >> "$tmp/${label}_ms_$n"
    echo "$allocs" >> "$tmp/${label}_alloc_$n"
    echo "$shots" >> "$tmp/${label}_shots_$n"
    echo "$kills" >> "$tmp/${label}_kills_$n"
    awk '{print $1 / 1024}' "$tmp/rss" >> "$tmp/${label}_rss_$n"
}

for n in $sizes; do
    for ((r = 0; r < repeats; r++)); do
        [ -n "${BEFORE_BIN:-}" ] && holdout before "$BEFORE_BIN" "$n" "${BEFORE_CONTENT:-}"
        holdout now "$bin" "$n"
        if [ -z "$peer_reason" ] && [ "$n" -le "${PEER_MAX_N:-2000}" ]; then
            line=$(/usr/bin/time -f %M -o "$tmp/rss" "$peer/run.sh" "$n" "$frames" | head -1)
            # The first field of that name: the line also has phys_script_ms_per_frame and others.
            echo "$line" | tr ' ' '\n' | sed -n 's/^ms_per_frame=//p' | head -1 >> "$tmp/p_ms_$n"
            awk '{print $1 / 1024}' "$tmp/rss" >> "$tmp/p_rss_$n"
        fi
    done
done

labels="now"
[ -n "${BEFORE_BIN:-}" ] && labels="before now"
printf '%-4s %-7s %11s %9s %8s %13s %20s %7s %6s\n' N build "holdout ms" "peer ms" ratio "allocs/frame" "peak RSS (MB) h/peer" shots kills
for n in $sizes; do
    pm=nan pr=nan
    if [ -s "$tmp/p_ms_$n" ]; then
        pm=$(median < "$tmp/p_ms_$n")
        pr=$(median < "$tmp/p_rss_$n")
    fi
    for l in $labels; do
        hm=$(median < "$tmp/${l}_ms_$n")
        ha=$(median < "$tmp/${l}_alloc_$n")
        hr=$(median < "$tmp/${l}_rss_$n")
        hs=$(median < "$tmp/${l}_shots_$n")
        hk=$(median < "$tmp/${l}_kills_$n")
        awk -v n="$n" -v l="$l" -v hm="$hm" -v pm="$pm" -v ha="$ha" -v hr="$hr" -v pr="$pr" -v hs="$hs" -v hk="$hk" 'BEGIN {
            ratio = (pm == "nan" || pm == 0) ? "-" : sprintf("%.2f", hm / pm)
            printf "%-4s %-7s %11.3f %9s %8s %13.1f %12.0f / %-5s %7d %6d\n", n, l, hm, (pm == "nan" ? "-" : pm), ratio, ha, hr, (pr == "nan" ? "-" : sprintf("%.0f", pr)), hs, hk
        }'
    done
done
echo "(medians of $repeats paired runs of $frames frames; load average at the end: $(cut -d' ' -f1-3 /proc/loadavg))"
