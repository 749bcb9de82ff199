#!/usr/bin/env bash
# The package on a fresh Debian 12: in a minimal root of its own (debootstrap from the
# configured Debian mirror, kept in BUILD/package-root/ so that later runs start from a copy),
# `apt install ./velocrun_*.deb`, `velocrun` started headless by a user from their home,
# then `apt remove` and `dpkg --purge`: every file of the package is gone, the user's saves are
# untouched. Needs root for the chroot; exits 77 (skipped) without root, debootstrap or a
# reachable mirror.
#   package_root_test.sh BUILD     (after package_test.sh)
set -euo pipefail
build=$(realpath "$1")
skip() { echo "SKIPPED: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "needs root for chroot"
command -v debootstrap >/dev/null || skip "debootstrap is not installed"

cache=$build/package-root
work=$(realpath "$(mktemp -d)")
root=$work/root
cleanup() {
  for m in "$root/var/cache/apt/archives" "$root/proc"; do
    mountpoint -q "$m" 2>/dev/null && umount -l "$m"
  done
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT

# The package that package_test.sh made and checked.
deb=$(ls "$build"/package-test/velocrun_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { echo "FAIL: no package in $build/package-test/ (package_test.sh makes it)"; exit 1; }

# The mirror this machine installs from.
mirror=$(sed -n 's/^URIs: *\(http[^ ]*\/debian\)\/*$/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -1)
[ -n "$mirror" ] || mirror=$(sed -n 's/^deb \(http[^ ]*\/debian\)\/* bookworm .*/\1/p' /etc/apt/sources.list 2>/dev/null | head -1)
mirror=${mirror:-http://deb.debian.org/debian}

if [ ! -f "$cache/base/.complete" ]; then
  rm -rf --one-file-system "$cache/base"
  mkdir -p "$cache"
  echo "making a fresh Debian 12 root from $mirror (once per build folder)"
  debootstrap --variant=minbase bookworm "$cache/base" "$mirror" > "$cache/debootstrap.log" 2>&1 ||
    { tail -5 "$cache/debootstrap.log"; skip "debootstrap from $mirror failed (no mirror?)"; }
  touch "$cache/base/.complete"
fi
cp -a "$cache/base" "$root"
mkdir -p "$cache/archives/partial"
mount --bind "$cache/archives" "$root/var/cache/apt/archives"
mount -t proc proc "$root/proc"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }

in_root apt-get update -qq > "$work/apt.log" 2>&1 || { cat "$work/apt.log"; skip "the mirror cannot be reached"; }
# A download that fails is the network's fault (skipped); anything else is the package's.
if ! in_root apt-get install -y -qq --download-only "/tmp/$(basename "$deb")" >> "$work/apt.log" 2>&1; then
  cat "$work/apt.log"
  grep -qE "Failed to fetch|Could not resolve|Temporary failure" "$work/apt.log" && skip "the mirror cannot be reached"
  exit 1
fi
in_root apt-get install -y -qq "/tmp/$(basename "$deb")" >> "$work/apt.log" 2>&1 || { cat "$work/apt.log"; exit 1; }
echo "ok: apt installed $(basename "$deb") and its dependencies"
in_root dpkg -L velocrun | sort > "$work/files"

in_root useradd -m player
set +e
out=$(in_root su player -c 'cd ~ && velocrun --headless --frames 120 --seed 2 --summary' 2>&1)
rc=$?
set -e
[ "$rc" -eq 0 ] && grep -q '"frames":120' <<< "$out" || { echo "FAIL: velocrun exited with $rc: $out"; exit 1; }
saves=$root/home/player/.local/share/velocrun
[ -s "$saves/profiles.dat" ] || { echo "FAIL: no profile in the player's save folder"; ls -la "$saves"; exit 1; }
sum=$(cd "$saves" && find . -type f | sort | xargs sha256sum)
echo "ok: a user started velocrun; saves in ~/.local/share/velocrun: $(cd "$saves" && ls | tr '\n' ' ')"

# A package from a file is gone from apt's view once removed, so dpkg purges what is left.
for step in "apt-get remove -y -qq" "dpkg --purge"; do
  in_root $step velocrun >> "$work/apt.log" 2>&1 || { cat "$work/apt.log"; exit 1; }
  [ "$(cd "$saves" && find . -type f | sort | xargs sha256sum)" = "$sum" ] ||
    { echo "FAIL: $step changed the player's saves"; exit 1; }
done
left=()
while read -r f; do
  [ -f "$root$f" ] || [ -L "$root$f" ] && left+=("$f")
done < "$work/files"
[ ${#left[@]} -eq 0 ] || { echo "FAIL: files left after removal: ${left[*]}"; exit 1; }
[ ! -e "$root/usr/share/velocrun" ] || { echo "FAIL: /usr/share/velocrun left after removal"; exit 1; }
echo "ok: apt remove and dpkg --purge took every file of the package and left the saves alone"
