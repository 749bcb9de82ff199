#!/usr/bin/env bash
# Builds targets of a configured build folder with one progress line on a terminal (none in
# a log) and a one-line summary; the whole output goes to <build>/build.log and its errors
# are shown when the build fails.
#   tools/quiet_build.sh BUILD JOBS [TARGET...]     (no target: everything)
set -uo pipefail
build=$1
jobs=$2
shift 2
names=${*:-everything}
targets=()
[ $# -gt 0 ] && targets=(--target "$@")
log=$build/build.log
tty=0
[ -t 1 ] && tty=1
start=$(date +%s)
cmake --build "$build" -j "$jobs" "${targets[@]}" 2>&1 | tee "$log" | awk -v tty="$tty" '
  # "[ 42%] Building CXX object ..." and the stage renders ("[ 97%] Stage Countryside").
  match($0, /^\[ *[0-9]+%\]/) {
    pct = substr($0, RSTART + 1, RLENGTH - 2); gsub(/ /, "", pct)
    what = substr($0, RLENGTH + 2)
    if (what ~ /^Stage /) what = "rendering " tolower(substr(what, 1, 1)) substr(what, 2) " (once, a few minutes)"
    else if (what ~ /^Building/) what = "compiling"
    else if (what ~ /^Linking/) what = "linking"
    else next
    if (tty) printf "\r\033[Kbuild: %s %s", pct "%", what
    fflush()
  }
  END { if (tty) printf "\r\033[K" }'
rc=${PIPESTATUS[0]}
secs=$(( $(date +%s) - start ))
if [ "$rc" -ne 0 ]; then
  echo "build: FAILED after ${secs} s; the errors (the whole output is in $log):" >&2
  grep -E -A5 "error|Error [0-9]+|FAILED|undefined reference" "$log" | head -60 >&2
  exit "$rc"
fi
if grep -qE "^\[ *[0-9]+%\] (Building|Linking|Stage)" "$log"; then
  echo "build: done in ${secs} s ($names; output in $log)"
fi
