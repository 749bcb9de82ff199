#!/usr/bin/env bash
# The Debian package, made by CPack as `make deb` makes it: it holds the same files as an
# install under /usr (and nothing else), its control data names the package, and every shared
# library the executable needs comes from a package that it declares (or from one that every
# Debian system has). The unpacked game runs from another folder on the package's content.
#   package_test.sh BUILD SOURCE STAGE...
set -euo pipefail
build=$(realpath "$1")
src=$(realpath "$2")
shift 2
tmp=$(realpath "$(mktemp -d)")
trap 'rm -rf "$tmp"' EXIT
. "$src/tools/package/file_lists.sh"

# Kept in BUILD/package-test/ for the test in a Debian root.
out=$build/package-test
rm -rf "$out"
(cd "$build" && cpack -G DEB -B "$out" > "$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; exit 1; }
rm -rf "$out/_CPack_Packages"
deb=$(ls "$out"/velocrun_*.deb)
echo "package: $(basename "$deb"), $(du -k "$deb" | cut -f1) kB"

dpkg-deb -x "$deb" "$tmp/root"
installed_files "$tmp/root/usr" > "$tmp/got"
expected_files "$build" "$src" "$@" > "$tmp/want"
if ! diff -u "$tmp/want" "$tmp/got"; then
  echo "FAIL: the package's files differ from the expected list (- missing, + unexpected)"
  exit 1
fi
stray=$(cd "$tmp/root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$stray" ] || { echo "FAIL: files outside /usr: $stray"; exit 1; }
echo "ok: $(wc -l < "$tmp/got") files, all under /usr, as expected"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = velocrun ] || { echo "FAIL: package name $(field Package)"; exit 1; }
depends=$(field Depends)
echo "depends: $depends"
# The package names of the Depends field, without versions or alternatives' bars.
declared=$(echo "$depends" | tr ',|' '\n\n' | sed 's/(.*)//; s/ //g' | sed '/^$/d' | sort -u)
missing=()
ldconfig -p > "$tmp/libraries"
for lib in $(readelf -d "$tmp/root/usr/bin/velocrun" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
  path=$(awk -v l="$lib" '$1 == l && /x86-64|AArch64|64bit/ { print $NF; exit }' "$tmp/libraries")
  [ -n "$path" ] || path=$(awk -v l="$lib" '$1 == l { print $NF; exit }' "$tmp/libraries")
  [ -n "$path" ] || { echo "FAIL: $lib is not on this system"; exit 1; }
  real=$(realpath "$path")
  pkg=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$real" 2>/dev/null || dpkg -S "/usr$path" 2>/dev/null ||
        dpkg -S "/usr$real" 2>/dev/null || true)
  pkg=$(echo "$pkg" | head -1 | cut -d: -f1)
  [ -n "$pkg" ] || { echo "FAIL: no package owns $path ($lib)"; exit 1; }
  grep -qx "$pkg" <<< "$declared" || missing+=("$lib ($pkg)")
done
for want in libgl1 fonts-dejavu-core fonts-wqy-microhei; do
  grep -qx "$want" <<< "$declared" || missing+=("$want (opened at run time)")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "FAIL: needed but not declared: ${missing[*]}"
  exit 1
fi
echo "ok: every library the executable needs is declared"

mkdir -p "$tmp/elsewhere" "$tmp/save"
out=$(cd "$tmp/elsewhere" && "$tmp/root/usr/bin/velocrun" --headless --frames 60 --save-dir "$tmp/save" --summary)
grep -q '"frames":60' <<< "$out" || { echo "FAIL: the unpacked game did not run: $out"; exit 1; }
version=$("$tmp/root/usr/bin/velocrun" --version)
[ "$version" = "velocrun $(field Version)" ] ||
  { echo "FAIL: --version does not print the package's version $(field Version)"; exit 1; }
echo "ok: the unpacked game runs and prints the package's version"
