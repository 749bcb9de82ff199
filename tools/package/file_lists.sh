# Shared by the install and package tests (sourced).

# The files and links under a prefix, relative to it, sorted.
installed_files() {
  (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)
}

# What an install must hold: the fixed list, the build's content without drawing scripts and
# render leftovers, and each stage's video and template.
#   expected_files BUILD SOURCE STAGE...
expected_files() {
  local build=$1 src=$2
  shift 2
  {
    sed -e '/^#/d' -e '/^$/d' "$src/packaging/install-files.txt"
    (cd "$build/content" && find -L . -path ./Stages -prune -o -type f ! -name '*.py' -print |
      sed 's|^\./|share/velocrun/|')
    for s in "$@"; do
      echo "share/velocrun/Stages/$s.mp4"
      echo "share/velocrun/Stages/$s.json"
    done
  } | LC_ALL=C sort
}
