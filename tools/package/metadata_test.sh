#!/usr/bin/env bash
# The desktop entry and the AppStream metadata pass their validators (without network), and
# the metadata's launchable names the desktop entry that is installed.
#   metadata_test.sh PACKAGING_DIR
set -euo pipefail
dir=$1
id=example.velocrun.Velocrun
desktop-file-validate "$dir/$id.desktop"
appstreamcli validate --no-net "$dir/$id.metainfo.xml"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$dir/$id.metainfo.xml"
grep -qx "Icon=velocrun" "$dir/$id.desktop"
[ -f "$dir/icons/hicolor/64x64/apps/velocrun.png" ]
