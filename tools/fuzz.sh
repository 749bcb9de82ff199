#!/usr/bin/env bash
# Builds the loader fuzzers with clang (libFuzzer, address and undefined-behaviour sanitizers)
# and runs them: the save files (profiles.dat, sound.dat), the content templates and the news
# feed's files (newsinfo.dat as a server sends it, newsdata.dat).
# Usage: tools/fuzz.sh [runs] (default 1000000 each); extra arguments go to libFuzzer.
# FUZZ_OUT: where builds and corpora go (default build-fuzz/); FUZZ_ONLY: "loaders",
# "templates", "newsinfo", "newsdata", "settings", "inputscript" or "materials" to build and run
# just that one; FUZZ_JOBS: fuzz in that many processes at once (libFuzzer's -fork), each input
# counted once.
#
# Where the time went: a template input costs a few hundred small allocations (JSON parse, the
# value tree, the staged records), and under the address sanitizer's defaults each of them is
# filled (max_malloc_fill_size), records a deep stack (malloc_context_size) and, once freed, sits
# in a 256 MB quarantine, so new ones keep touching fresh pages (page faults). Those checks find
# nothing a loader bug would not also show without them, so they are turned down below: twice
# the inputs a second for the same findings. Of what was left (perf over a template run), a
# third went to JSON parsing: the library's document built and then copied into our values,
# an exception thrown for every malformed input, and the coverage callbacks on each character
# the lexer compares. Values are now built straight from the parser's events without throwing,
# and the template build leaves the lexer's comparisons untraced (below); the rest is
# libFuzzer's own bookkeeping of the loader's coverage.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${FUZZ_OUT:-$root/build-fuzz}"
only="${FUZZ_ONLY:-}"
runs="${1:-1000000}"
shift || true
jobs="${FUZZ_JOBS:-1}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-max_malloc_fill_size=0:quarantine_size_mb=8:malloc_context_size=4}"
fork=()
[[ "$jobs" -gt 1 ]] && fork=(-fork="$jobs" -ignore_crashes=0)
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$root")

# ---- save files ----
if [[ -z "$only" || "$only" == loaders ]]; then
mkdir -p "$out/corpus"
clang++ "${flags[@]}" \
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
"$out/loaders_fuzz" "${fork[@]}" -runs="$runs" -max_len=256 "$@" "$out/corpus"
fi

# ---- news feed files ----
# Only the codec is built: every input is read from memory, nothing is written.
news_sources=("$root/services/news_file.cpp" "$root/platform/base/byte_io.cpp" "$root/platform/base/files.cpp" "$root/platform/base/content_folder.cpp"
              "$root/platform/base/log.cpp")
if [[ -z "$only" || "$only" == newsinfo ]]; then
mkdir -p "$out/newsinfo-corpus"
clang++ "${flags[@]}" "$root/fuzz/news_info_fuzz.cpp" "${news_sources[@]}" -o "$out/newsinfo_fuzz"
# Seeds: an empty list, two entries (one of them this game's own, strings to trim), a record
# cut short, a six-byte length and one past the end.
python3 - "$out/newsinfo-corpus" <<'PY'
import struct, sys
d = sys.argv[1]
def s(b):
    b = b.encode() if isinstance(b, str) else b
    n, out = len(b), b''
    while n >= 0x80:
        out += bytes([n & 0x7F | 0x80]); n >>= 7
    return out + bytes([n]) + b
def rec(i, name):
    return struct.pack('<i', i) + s(name) + s('http://127.0.0.1/v/' + name) + s('') + s(' https://store/' + name + '\n')
open(d + '/empty', 'wb').write(b'')
two = rec(7, ' Canyon Lantern\r\n') + rec(90, 'x' * 200)
open(d + '/two', 'wb').write(two)
open(d + '/cut', 'wb').write(two[:-3])
open(d + '/six-groups', 'wb').write(struct.pack('<i', 1) + b'\x81\x81\x81\x81\x81\x01')
open(d + '/past-end', 'wb').write(struct.pack('<i', 1) + b'\xff\xff\xff\xff\x0f')
PY
"$out/newsinfo_fuzz" "${fork[@]}" -runs="$runs" -max_len=8192 "$@" "$out/newsinfo-corpus"
fi
if [[ -z "$only" || "$only" == newsdata ]]; then
mkdir -p "$out/newsdata-corpus"
clang++ "${flags[@]}" "$root/fuzz/news_data_fuzz.cpp" "${news_sources[@]}" -o "$out/newsdata_fuzz"
printf '\001\000\000\000\002\000\000\000\001\001\000' > "$out/newsdata-corpus/state"
printf '\001\000\000\000\002' > "$out/newsdata-corpus/short"
"$out/newsdata_fuzz" "${fork[@]}" -runs="$runs" -max_len=64 "$@" "$out/newsdata-corpus"
fi

# ---- text files of our own: the settings file, input scripts, materials ----
# Each parser reads from memory: nothing is written per input.
json_sources=("$root/platform/templates/value.cpp" "$root/platform/base/log.cpp" "$root/platform/base/files.cpp" "$root/platform/base/content_folder.cpp")
if [[ -z "$only" || "$only" == settings ]]; then
mkdir -p "$out/settings-corpus"
clang++ "${flags[@]}" "$root/fuzz/settings_fuzz.cpp" "$root/platform/settings/settings.cpp" "${json_sources[@]}" \
  -o "$out/settings_fuzz"
cp "$root/content/Project/Settings.json" "$out/settings-corpus/shipped"
printf '{"newsFeedUrl": "http://127.0.0.1:8765", "n": 7, "b": true, "list": [1], "o": {}}' > "$out/settings-corpus/kinds"
printf '["k", "v"]' > "$out/settings-corpus/array"
"$out/settings_fuzz" "${fork[@]}" -runs="$runs" -max_len=4096 "$@" "$out/settings-corpus"
fi
if [[ -z "$only" || "$only" == inputscript ]]; then
mkdir -p "$out/inputscript-corpus"
clang++ "${flags[@]}" "$root/fuzz/input_script_fuzz.cpp" "$root"/platform/input/{input,scripted_input,scripted_input_json}.cpp \
  "${json_sources[@]}" "$root/platform/base/platform_id.cpp" "$root/fuzz/engine_stand_in.cpp" -o "$out/inputscript_fuzz"
cat > "$out/inputscript-corpus/all-kinds" <<'JSON'
{"pointer": "touch", "events": [{"frame": 0, "tap": [384, 512]}, {"frame": 3, "press": [10, 20]},
 {"frame": 4, "move": [30, 40], "pointer": "mouse"}, {"frame": 5, "release": [30, 40]},
 {"frame": 6, "drag": [[0, 0], [100, 100]], "frames": 10}, {"frame": 7, "touchBegin": [1, 2], "finger": 1},
 {"frame": 8, "keyDown": "Left"}, {"frame": 9, "keyUp": "Left"}, {"frame": 10, "key": "F1"},
 {"frame": 11, "text": "hé"}, {"frame": 12, "quit": true}]}
JSON
"$out/inputscript_fuzz" "${fork[@]}" -runs="$runs" -max_len=4096 "$@" "$out/inputscript-corpus"
fi
if [[ -z "$only" || "$only" == materials ]]; then
mkdir -p "$out/materials-corpus"
clang++ "${flags[@]}" "$root/fuzz/material_fuzz.cpp" "$root"/platform/render/material.cpp "$root"/platform/templates/*.cpp \
  "$root"/platform/scene/*.cpp "$root/platform/base/log.cpp" "$root/platform/base/files.cpp" "$root/platform/base/content_folder.cpp" \
  "$root/platform/math/quat.cpp" "$root/fuzz/texture_stand_in.cpp" -o "$out/materials_fuzz"
cp "$root"/content/Materials/*.json "$out/materials-corpus/"
printf '{"shader": "Lit", "blend": "Alpha", "color": [1, 0.5, 0, 1], "floats": {"_Glossiness": 0.5}, "colors": {"_EmissionColor": [1, 1, 1]}}' \
  > "$out/materials-corpus/all-keys"
"$out/materials_fuzz" "${fork[@]}" -runs="$runs" -max_len=4096 "$@" "$out/materials-corpus"
fi

# ---- templates ----
[[ -z "$only" || "$only" == templates ]] || exit 0
# The fuzzer serves every input from memory (split at NUL bytes into templates Fuzz/T0, T1, ...)
# and only reads the fixtures: nothing is written per input, nothing is left behind.
mkdir -p "$out/templates-corpus"
# The JSON text is parsed by the library: its lexer's every character comparison traced for
# libFuzzer cost a fifth of the time and told it nothing the dictionary does not (the material
# and input-script fuzzers take the parser with full tracing).
clang++ "${flags[@]/-fsanitize=fuzzer,/-fsanitize=fuzzer-no-link,}" -fno-sanitize-coverage=trace-cmp \
  -c "$root/platform/templates/value.cpp" -o "$out/templates_value.o"
clang++ "${flags[@]}" -DVR_TEST_FIXTURES="\"$root/tests/fixtures\"" \
  "$root/fuzz/templates_fuzz.cpp" "$out/templates_value.o" \
  $(ls "$root"/platform/templates/*.cpp | grep -v '/value\.cpp$') "$root"/platform/scene/*.cpp \
  "$root/platform/base/log.cpp" "$root/platform/base/files.cpp" "$root/platform/base/content_folder.cpp" "$root/platform/math/quat.cpp" \
  -o "$out/templates_fuzz"
# Seeds: every fixture template, good and bad, and inputs past each nesting limit (brackets,
# node levels, a chain of nested templates, a chain of tall ones, a cycle through two of them).
find "$root/tests/fixtures/templates" -name '*.json' -exec cp {} "$out/templates-corpus/" \;
cp "$root/content/Project/Layers.json" "$out/templates-corpus/Layers.json"
python3 - "$out/templates-corpus" <<'PY'
import sys
d = sys.argv[1]
def put(name, text):
    open(d + '/' + name, 'wb').write(text.encode())
put('deep-brackets', '{"name": "R", "components": [{"type": "TestRig", "fields": {"lanes": ' + '[' * 300 + ']' * 300 + '}}]}')
put('deep-children', '{"name": "n", "children": [' * 140 + '{"name": "n"}' + ']}' * 140)
chain = ['{"name": "T%d", "children": [{"name": "N", "template": "Fuzz/T%d"}]}' % (i, i + 1) for i in range(17)]
put('deep-chain', '\0'.join(chain + ['{"name": "T17"}']))
# Three templates 100 node levels tall, each nesting the next at its bottom: every file fits
# alone, the chain is past the node-level limit (compact, to fit -max_len).
tall = ['{"name":"n","children":[' * 99 + '{"name":"N","template":"Fuzz/T%d"}' % (i + 1) + ']}' * 99 for i in range(2)]
put('deep-tall-chain', '\0'.join(tall + ['{"name":"n","children":[' * 99 + '{"name":"N"}' + ']}' * 99]))
put('cycle', '{"name": "A", "children": [{"name": "B", "template": "Fuzz/T1"}]}\0'
             '{"name": "B", "children": [{"name": "A", "template": "Fuzz/T0"}]}')
put('nested', '{"name": "Top", "components": [{"type": "TestRig", "fields": {"body": {"node": "Car/Front/Left/Hub"}}}],'
              ' "children": [{"name": "Car", "template": "Nested/Car", "children": [{"template": "Fuzz/T1"}]}]}\0'
              '{"name": "Leaf", "components": [{"type": "TestSensor", "fields": {"owner": {"node": "."}}}]}')
PY
"$out/templates_fuzz" "${fork[@]}" -runs="$runs" -max_len=8192 -timeout=10 -dict="$root/fuzz/templates.dict" "$@" "$out/templates-corpus"
