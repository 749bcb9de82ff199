#!/usr/bin/env bash
# Builds the save-file loader fuzzer with clang (libFuzzer, address and undefined-behaviour
# sanitizers) and runs it. Usage: tools/fuzz.sh [runs] (default 1000000); extra arguments go
# to libFuzzer. The build and the corpus live in build-fuzz/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build-fuzz"
runs="${1:-1000000}"
shift || true
mkdir -p "$out/corpus"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root" \
  "$root/fuzz/loaders_fuzz.cpp" \
  "$root/progress/profile_file.cpp" \
  "$root/services/sound_file.cpp" \
  "$root/platform/base/byte_io.cpp" \
  -o "$out/loaders_fuzz"
# Seeds: an empty file, a sound file, a new profile and one cut after the rating block.
printf '' > "$out/corpus/empty"
printf '\001\001' > "$out/corpus/sound"
python3 - "$out/corpus" <<'PY'
import struct, sys
d = sys.argv[1]
p = struct.pack('<i?i?iiiiiqi', 1, True, 0, True, 0, 0, 0, 0, 0, 0, 0) + bytes([1] + [0] * 24) \
    + bytes([0, 1, 0]) + struct.pack('<iiiiiiq', 0, 0, 0, 0, 0, 0, 638505940890000000)
open(d + '/profile', 'wb').write(p)
open(d + '/profile74', 'wb').write(p[:74])
PY
"$out/loaders_fuzz" -runs="$runs" -max_len=256 "$@" "$out/corpus"
