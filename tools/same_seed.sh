#!/usr/bin/env bash
# Same seed, same game: runs two builds' games headless with the autoplay ("best") on the same
# seeds and compares, per seed, the run summaries (timings and memory figures left out), the
# log lines (memory figures and the video decoder's timing lines left out) and every file of the
# save folders byte for byte (the run logs named by their start time left out). Builds nothing.
#   tools/same_seed.sh BUILD_A BUILD_B [races] [seed...]      defaults: 30 races, seeds 1 to 5
# Extra velocrun options for both runs can be passed in SAME_SEED_ARGS. Exit status 0 when every
# seed matches, 1 when one differs, 2 on a usage error or a run that failed.
set -euo pipefail
[ $# -ge 2 ] || { sed -n '2,8p' "$0" >&2; exit 2; }
a=$1
b=$2
races=${3:-30}
shift $(($# < 3 ? $# : 3))
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1 2 3 4 5)
for build in "$a" "$b"; do
  [ -x "$build/velocrun" ] || { echo "same_seed: no $build/velocrun (build first)" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# Runs build $1 on seed $2 into folder $3; the two builds of a seed run side by side.
run() {
  mkdir -p "$3"
  # shellcheck disable=SC2086
  "$1/velocrun" --headless --autoplay best --races "$races" --seed "$2" --summary \
    --save-dir "$3/save" --log "$3/log.txt" ${SAME_SEED_ARGS:-} >"$3/summary.json" 2>"$3/stderr.txt"
}
# The figures of a summary that the seed decides: no timings, no memory.
figures() {
  sed -E 's/"(wall_seconds|frame_ms_[a-z0-9]+|work_ms_[a-z0-9]+|logic_ms_[a-z0-9]+|peak_rss_mb|anon_rss_mb)":[^,}]*,?//g' "$1"
}
# The log without its resident memory figures and the decoder's timing (it runs on its own thread).
log_lines() { grep -v '^VIDEO: ' "$1" | sed -E 's/, rss [0-9.]+ MB$//'; }

status=0
for seed in "${seeds[@]}"; do
  da="$work/a-$seed"
  db="$work/b-$seed"
  run "$a" "$seed" "$da" & pa=$!
  run "$b" "$seed" "$db" & pb=$!
  ca=0; cb=0
  wait "$pa" || ca=$?
  wait "$pb" || cb=$?
  if [ "$ca" -ne 0 ] || [ "$cb" -ne 0 ]; then
    echo "same_seed: seed $seed: a run failed (exit $ca and $cb)" >&2
    tail -n 5 "$da/stderr.txt" "$db/stderr.txt" >&2
    exit 2
  fi
  diffs=()
  if ! cmp -s <(figures "$da/summary.json") <(figures "$db/summary.json"); then
    diffs+=("summary")
    diff <(figures "$da/summary.json" | tr ',' '\n') <(figures "$db/summary.json" | tr ',' '\n') | head -n 10 >&2 || true
  fi
  if ! cmp -s <(log_lines "$da/log.txt") <(log_lines "$db/log.txt"); then
    diffs+=("log")
    diff <(log_lines "$da/log.txt") <(log_lines "$db/log.txt") | head -n 10 >&2 || true
  fi
  files_a=$(cd "$da/save" && find . -type f ! -name 'velocrun-*.log' | sort)
  files_b=$(cd "$db/save" && find . -type f ! -name 'velocrun-*.log' | sort)
  if [ "$files_a" != "$files_b" ]; then
    diffs+=("save files")
  else
    while IFS= read -r f; do
      [ -n "$f" ] || continue
      cmp -s "$da/save/$f" "$db/save/$f" || diffs+=("${f#./}")
    done <<<"$files_a"
  fi
  races_line=$(grep -o '"races":[0-9]*,"wins":[0-9]*,"losses":[0-9]*,"level":[0-9]*,"money":[0-9-]*' "$da/summary.json" || true)
  saved=$(echo "$files_a" | grep -c . || true)
  if [ ${#diffs[@]} -eq 0 ]; then
    echo "same_seed: seed $seed: same ($races_line; $(wc -l <"$da/log.txt") log lines; $saved save files)"
  else
    echo "same_seed: seed $seed: DIFFERENT: ${diffs[*]}"
    status=1
  fi
done
exit "$status"
