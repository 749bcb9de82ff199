#!/usr/bin/env bash
# Soak: many autoplay races in one headless process; prints the resident memory after an early
# race and after the last one, from the game's "RACE: N finished (...), rss X MB" lines.
#   tools/soak.sh [build-dir] [races] [seed] [early-race]     defaults: build 200 1 10
# Extra velocrun options can be passed in SOAK_ARGS. Exit status: the game's.
set -euo pipefail
build=${1:-build}
races=${2:-200}
seed=${3:-1}
early=${4:-10}
exe="$build/velocrun"
[ -x "$exe" ] || { echo "soak: no $exe (build first)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

start=$(date +%s.%N)
set +e
# shellcheck disable=SC2086
"$exe" --headless --autoplay best --races "$races" --seed "$seed" --summary \
  --save-dir "$work/save" --log "$work/log.txt" ${SOAK_ARGS:-} >"$work/summary.json" 2>"$work/stderr.txt"
code=$?
set -e
end=$(date +%s.%N)

rss_after() { sed -n "s/^RACE: $1 finished (.*), rss \([0-9.]*\) MB\$/\1/p" "$work/log.txt" | tail -n 1; }
finished=$(grep -c '^RACE: [0-9]* finished' "$work/log.txt" || true)
first=$(rss_after "$early")
last=$(rss_after "$finished")
echo "soak: $finished of $races races finished, seed $seed, $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }') s, exit $code"
echo "soak: rss after race $early: ${first:-?} MB"
echo "soak: rss after race $finished: ${last:-?} MB"
if [ -n "$first" ] && [ -n "$last" ]; then
  echo "soak: growth $(awk -v a="$first" -v b="$last" 'BEGIN { printf "%.1f", b - a }') MB over $((finished - early)) races"
fi
trend=""
for n in $(seq 25 25 "$finished"); do trend="$trend $n:$(rss_after "$n")"; done
[ -z "$trend" ] || echo "soak: rss (MB) by race:$trend"
echo "soak: summary $(sed 's/,"race_seconds":\[[^]]*\]//' "$work/summary.json")"
# Sanitizer reports (a sanitizer build) and the game's own error lines fail the soak.
pattern='runtime error|AddressSanitizer|LeakSanitizer|^ERROR'
if grep -qE "$pattern" "$work/stderr.txt"; then
  echo "soak: reports on stderr:" >&2
  grep -E "$pattern" "$work/stderr.txt" | head -n 20 >&2
  [ "$code" -ne 0 ] || code=1
fi
exit "$code"
