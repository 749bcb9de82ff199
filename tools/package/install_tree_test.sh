#!/usr/bin/env bash
# The install tree: `cmake --install` into a fresh prefix puts there exactly the files of
# packaging/install-files.txt and the game's content (the build's content folder without the
# drawing scripts, with the rendered stages); the executable holds no path of the source or
# build tree; the installed game runs from another working folder on its own content, and a
# lone executable with no content beside it stops with exit code 3 and says where it looked.
#   install_tree_test.sh BUILD SOURCE STAGE...
set -euo pipefail
build=$(realpath "$1")
src=$(realpath "$2")
shift 2
stages=("$@")
tmp=$(realpath "$(mktemp -d)")
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/opt/velocrun  # not /usr on purpose: nothing may depend on the prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

. "$src/tools/package/file_lists.sh"
installed_files "$prefix" > "$tmp/got"
expected_files "$build" "$src" "${stages[@]}" > "$tmp/want"
if ! diff -u "$tmp/want" "$tmp/got"; then
  echo "FAIL: the install tree differs from the expected list (- missing, + unexpected)"
  exit 1
fi
echo "ok: $(wc -l < "$tmp/got") files installed as expected"

objcopy -O binary --only-section=.rodata "$prefix/bin/velocrun" "$tmp/rodata"
for p in "$src" "$build"; do
  if grep -qaF "$p" "$tmp/rodata"; then
    echo "FAIL: the executable holds the path $p"
    exit 1
  fi
done
echo "ok: no source or build path in the executable"

mkdir -p "$tmp/elsewhere" "$tmp/save"
out=$(cd "$tmp/elsewhere" && "$prefix/bin/velocrun" --headless --frames 90 --seed 1 --save-dir "$tmp/save" --summary)
grep -q '"frames":90' <<< "$out" || { echo "FAIL: the installed game did not run 90 frames: $out"; exit 1; }
if grep -h "ERROR" "$tmp"/save/velocrun-*.log; then
  echo "FAIL: the installed game logged errors"
  exit 1
fi
[ -s "$tmp/save/profiles.dat" ] || { echo "FAIL: no profile saved"; exit 1; }
echo "ok: the installed game ran from another folder on its own content"

mkdir -p "$tmp/lonely"
cp "$prefix/bin/velocrun" "$tmp/lonely/"
set +e
msg=$(cd "$tmp" && lonely/velocrun --headless --frames 1 --save-dir "$tmp/save2" 2>&1)
rc=$?
set -e
[ "$rc" -eq 3 ] || { echo "FAIL: a game without content exited with $rc, not 3: $msg"; exit 1; }
grep -qF "no game content found (looked in $tmp/lonely/content, $tmp/share/velocrun)" <<< "$msg" ||
  { echo "FAIL: the missing content is not explained: $msg"; exit 1; }
echo "ok: without content the game stops with exit code 3 and names the folders it tried"
