#!/usr/bin/env bash
# Builds RAYDECK and starts it on its starter workspace (or on the folder given).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install-deps.sh" run
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAYDECK_TESTS=OFF >/dev/null
cmake --build "$here/build" -j"$(nproc)"
folder="${1:-${XDG_DATA_HOME:-$HOME/.local/share}/raydeck}"
mkdir -p "$folder"
cp -n "$here/build/share/raydeck/RAYDECK.fnt" "$here/build/share/raydeck/raydeck.hlp" "$folder/" 2>/dev/null || true
cd "$folder"
exec "$here/build/src/platform/sdl/raydeck"
